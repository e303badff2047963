#pragma once
// The workbook import of the deductee editor of statements up to 2009-10 (frmTrans): each data
// row of the worksheet "Deductee" becomes one added deductee of the selected challan, entered
// through the editor's own controller (older::DeducteeEntry), so that it gets the serial, the
// checks and the rows of an addition typed by hand. The import writes nothing itself.
//
// The worksheet: row 1 holds the headings, each ending with the column number of the statement
// form in parentheses ("(416)" for the deductee's PAN); columns C to R (24Q) or C to S are read by
// their headings, column O is the tax deposited summed by the challan check, and data rows run
// from row 2 down to the first row whose column A is blank.
//
//   if (older::AccessCodeAccepted(typed) != true) refuse;   // nothing: the settings were not read (said)
//   Transaction t(db);
//   const older::WorkbookImportResult r = older::ImportDeducteeWorkbook(entry, period, path, progress);
//   if (r.end != older::WorkbookImportEnd::Cancelled) t.commit();
//   show r.message with r.icon; then act on r.end
#include "deductee/DeducteeWorkbooks.h"
#include "deductee/OlderDeducteeScreen.h"
#include "platform/Services.h"
#include "platform/Workbook.h"
#include "session/FieldRows.h"
#include "session/StatementPeriod.h"
#include <QString>
#include <QStringList>

namespace mendora::older {

// Runs the checks (challan amount, the tag of A1, the "Deductee" sheet, in this order) and then
// imports the rows, stopping at the first row refused; the rows before it stay stored.
// `progress` hears of the reading, the opening included (see SheetReader::setProgress); false from
// it ends the import as Cancelled, and the caller, who holds the database, rolls back the rows
// stored by then (run the import inside a transaction).
WorkbookImportResult ImportDeducteeWorkbook(DeducteeEntry& entry, const StatementPeriod& period, const QString& path,
                                            const std::function<bool(int permille)>& progress = {});

// The Correction boxes that one data row fills, by the headings of row 1 (headings[c - 1] is
// the heading of column c). `problem` tells why a cell cannot be taken; the row is then refused.
struct DeducteeRowFill {
    FieldValues values;
    QString problem;
};
DeducteeRowFill ReadDeducteeRow(const QStringList& headings, const SheetRow& row, const StatementPeriod& period);

// The last sheet column read: R on Form 24Q, S on the others.
int LastImportColumn(const StatementPeriod& period);

} // namespace mendora::older
