#pragma once
// The deductee correction workbook import of the current deductee editor: each row of the
// workbook's active sheet adds, modifies or deletes one deductee row of one challan and is stored
// in RTran (with the placeholder Tran row of an added deductee) by the correction writer, each
// value as the workbook gives it: none of the correction screen's checks is applied.
//
// The whole import is one transaction: a workbook that cannot be read to its end, or a database
// failure, leaves nothing stored. A row that cannot be taken as it stands (an amount or date that
// does not read, a deductee or challan the statement lacks) is refused with its reason and the
// other rows go on. Running the same workbook again adds no deductee twice.
#include "deductee/DeducteeWorkbooks.h"
#include "platform/Database.h"
#include "session/StatementPeriod.h"
#include <QList>
#include <QString>
#include <functional>

namespace mendora {


// Reads the workbook at `path` with the layout of the statement's form and stores its rows, all in
// one transaction. `progress`, when given, hears the share of the sheet read (in thousandths) every
// few hundred rows; returning false cancels the import, which then stores nothing. Throws DbError
// when the database refuses a write (nothing is stored).
CorrectionImportResult ImportCorrectionWorkbook(Database& db, const StatementPeriod& period, const QString& path,
                                                const std::function<bool(int permille)>& progress = {});

// The messages that close an import: the refusal for another form or a file that does not open,
// or the count of rows read followed, when rows were refused or found added already, by their list.
void ReportCorrectionImport(const CorrectionImportResult& result, const QString& formNo);

// An import that has refused more rows than this stops there, with nothing stored.
inline constexpr int kMostRefusedRows = 1000;
QString TooManyRefusedMessage(int sheetRow);

// The texts, also for tests.
QString CompletionMessage(int rowsRead);
QString WrongFormMessage(const QString& formNo);
// The list of refused rows and of rows added already; empty when there is none.
QString RefusalMessage(const CorrectionImportResult& result);

} // namespace mendora
