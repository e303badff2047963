#pragma once
// The record list of the salary editors, read for a statement of any size: the keys of every
// row in SalRecNo order (rowid and Mode, a few bytes a row), and the shown texts of a block of
// rows when the list needs them.
#include "salary/SalaryRecord.h"
#include <QList>
#include <QString>

namespace mendora {

class Database;

struct SalaryListKey {
    qint64 rowId = 0;
    SalaryRowMode mode = SalaryRowMode::Filed;
};

// Every Salary row, ordered by SalRecNo (rows of one number in the order they were stored).
// Throws DbError.
QList<SalaryListKey> ReadSalaryListKeys(Database& db);

// The columns of the list: "Sr. No.", "PAN", "Employee Name", "Taxable income", "Tax".
struct SalaryListRow {
    QString recNo, pan, name, taxableIncome, tax;
};
// The texts of the rows, in the order of rowIds; a row that is gone gives empty texts.
// Throws DbError.
QList<SalaryListRow> ReadSalaryListRows(Database& db, const QList<qint64>& rowIds);

} // namespace mendora
