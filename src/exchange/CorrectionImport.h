#pragma once
// The deductee correction workbook import of the current deductee editor: each row of the
// workbook's active sheet adds, modifies or deletes one deductee row of one challan and is stored
// in RTran (with the placeholder Tran row of an added deductee) through the deductee save.
//
// The whole import is one transaction: a workbook that cannot be read to its end, or a database
// failure, leaves nothing stored. A row that cannot be taken as it stands (an amount or date that
// does not read, a deductee or challan the statement lacks) is refused with its reason and the
// other rows go on. Running the same workbook again adds no deductee twice.
#include "platform/Database.h"
#include "session/StatementPeriod.h"
#include <QList>
#include <QString>
#include <functional>

namespace mendora {

struct RefusedRow {
    int row = 0;        // the sheet row
    QString reason;
};

struct CorrectionImportResult {
    enum class Outcome {
        Imported,      // the rows were read and stored
        NoLayout,      // the form has no workbook layout (27EQ): nothing was done
        WrongForm,     // the "Welcome" sheet names another form
        CannotOpen,    // the file does not open as a workbook
        Unreadable,    // the workbook could not be read to its end, or more than kMostRefusedRows rows
                       // were refused; nothing was stored
    };
    Outcome outcome = Outcome::Imported;
    // Rows read, from row 2 down to the first row without an operation word; rows with another
    // word and refused rows included (the closing count).
    int rowsRead = 0;
    int added = 0, modified = 0, deleted = 0;
    int skipped = 0;          // another operation word
    int alreadyAdded = 0;     // Add rows found added already (an earlier run of the workbook)
    QList<RefusedRow> refused;
    QString error;            // CannotOpen, Unreadable: what went wrong
};

// Reads the workbook at `path` with the layout of the statement's form and stores its rows, all in
// one transaction. `progress`, when given, is called with the rows read so far every few hundred
// rows. Throws DbError when the database refuses a write (nothing is stored).
CorrectionImportResult ImportCorrectionWorkbook(Database& db, const StatementPeriod& period, const QString& path,
                                                const std::function<void(int rowsRead)>& progress = {});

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
