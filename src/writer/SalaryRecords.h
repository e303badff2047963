#pragma once
// Salary records of a Form 24Q correction statement: the SD records of batch C4 (added and
// deleted salary rows, each added row followed by its S16 and C6A sub-records) and the SD
// records of the employee PAN corrections in batch C5.
#include "writer/WriterState.h"
#include <QList>
#include <QString>

namespace mendora {

// The query of w.salaryRowsQuery for batch C4: every Salary row whose Mode is "A" (added) or "D"
// (deleted), in LineNo order (SalRecNo breaks ties).
QString SelectSalaryRowsC4();
// The query of w.salaryRowsQuery for the salary part of batch C5: filed rows (Mode Null, not "")
// that carry a corrected PAN in NewPan, in SalRecNo order.
QString SelectSalaryPanRowsC5();

// The section 16 and chapter VI-A amounts of one added row, as the sub-records report them.
// Amounts a start year does not report stay 0 (they then count for nothing).
struct SalaryAmounts {
    Money entnAllowance, pTax16, c80C, other80C, c80CCF;     // every year
    Money stdDed;                                            // from 2018 on
    Money c80CCC, c80CCD1, c80CCD1B, c80CCD2, c80D, c80E, c80G, c80TTA;
    Money otherGross, otherQualifying;
    Money c80CGross, c80CCCGross, c80CCD1Gross, c80CCD1BGross, c80CCD2Gross, c80DGross, c80EGross, c80GGross;
    Money c80GQualifying, c80TTAGross, c80TTAQualifying;
};
// Reads the amounts of a Salary row (column names in any case) for the statement's start year.
SalaryAmounts ReadSalaryAmounts(const Row& r, const StatementPeriod& period);

// One sub-record before it is numbered: section text and its amounts, already formatted
// (gross and qualifying empty where the record has none).
struct SalarySubRecord {
    QString section;
    QString amount;
    QString gross;
    QString qualifying;
};
// The S16 and C6A records that the amounts call for, in writing order. The SD record's counts
// (fields 15 and 21) are the sizes of these lists.
QList<SalarySubRecord> SalaryS16Entries(const Session& s, const SalaryAmounts& a);
QList<SalarySubRecord> SalaryC6AEntries(const Session& s, const SalaryAmounts& a);

// C4: one SD record per row of w.salaryRowsQuery (SelectSalaryRowsC4), read one at a time, 88 fields from start year 2013
// (80 before); an added row's record is followed by its S16 and then its C6A records. Advances
// lineNo per line and noPersonC4 per row; batchNo must hold the C4 batch number.
void WriteSalaryRecords(WriterState& w);
// The S16 / C6A records of one added row, numbered on from lineNo, serials from 1.
void WriteS16Records(WriterState& w, qint64 salRecNo, const SalaryAmounts& a);
void WriteC6ARecords(WriterState& w, qint64 salRecNo, const SalaryAmounts& a);
// C5 salary part: one SD record per row of w.salaryRowsQuery (SelectSalaryPanRowsC5) carrying the new
// PAN and the filed gross total income (88 fields; 79 in the older layout). Advances lineNo and noPersonC5 per row.
void WriteSalaryPanRecords(WriterState& w);

} // namespace mendora
