#pragma once
// The deductee editors' spreadsheet exchange as the editors see it: the sheets, what an import or
// export is asked and what it answers, and the operations themselves. The exchange area builds on
// deductee's core and does the work; app's wiring installs its operations here
// (SetDeducteeWorkbooks(ExchangeWorkbooks()), exchange/ExchangeWorkbooks.h), so that the editors
// reach them without including exchange.
#include "deductee/DeducteeIdentity.h"
#include "platform/Services.h"
#include "platform/Workbook.h"
#include "session/StatementPeriod.h"
#include "session/ValidationMessage.h"
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace mendora {

class Database;

// ---- the template sheets ------------------------------------------------------------------------

inline const QString kModificationSheet = QStringLiteral("Deductee_Modification");
inline const QString kAdditionSheet = QStringLiteral("Deductee_Addition");
// The workbook the export writes into the program folder.
inline const QString kModificationWorkbook = QStringLiteral("Template_Deductee_Modifcation_New.xlsx");

struct ModificationExportResult {
    bool written = false;
    int rows = 0;            // deductee rows written (sheet rows 2 on)
    WorkbookError error;     // when the file could not be written
};

struct TemplateImportRequest {
    QString path;
    QString challan;              // the challan chosen in the editor: it receives the added rows
    bool fromDownloaded = false;  // g_FromDownloaded
    bool listEmpty = false;       // the editor's deductee list shows no row (the first added row takes 1)
};

struct TemplateImportHooks {
    // Before each row of an addition sheet: the editor's add state (BeginAddDeductee).
    std::function<void()> beginAdd;
    // After each stored row of an addition sheet, with the count of rows stored so far.
    std::function<void(int added)> added;
    // Every few hundred rows read, with the count read so far.
    std::function<void(int rowsRead)> progress;
    // The reading of the workbook, its opening included (see SheetReader::setProgress): false
    // cancels, and nothing of the sheet is stored.
    std::function<bool(int permille)> reading;
    // The question of an addition row whose tax deposited differs from its tax deducted.
    ValidationPresenter present = ShowValidationMessage;
};

struct TemplateImportResult {
    enum class Outcome {
        Imported,      // every row was stored (a sheet without rows included)
        CannotOpen,    // the file does not open as a workbook (error)
        WrongLayout,   // the first heading does not end with the form's tag
        NoDataSheet,   // the workbook has neither template sheet (error: the one it has that is no worksheet)
        NoChallan,     // an addition sheet, but no challan to add to
        Stopped,       // a row was refused (refusal, stoppedAt): nothing of the sheet was stored
        Unreadable,    // the sheet could not be read to its end: nothing was stored (error)
        Cancelled,     // the reading was cancelled: nothing was stored
    };
    Outcome outcome = Outcome::Imported;
    QString sheet;                // the data sheet's name (m_ImportSheet)
    int rowsRead = 0;
    int added = 0, modified = 0, deleted = 0;
    int passedOver = 0;           // modification rows whose action is neither Modify nor Delete
    qint64 lastAddedSerial = 0;   // m_NewDDSrNo: the serial of the row added last, 0 for none
    QString lastSrNo;             // m_ImportSrNo: the sheet serial of the addition row read last
    QString lastChallan;          // m_ImportPeriod: the challan of the modification row read last
    qint64 lastSerial = 0;        // m_ImportDDSrNo: its deductee serial
    int stoppedAt = 0;            // Stopped: the sheet row
    // Stopped: the message that refused the row; absent when a question was answered No.
    std::optional<ValidationMessage> refusal;
    QString error;                // CannotOpen, Unreadable
};

// ---- the correction workbook --------------------------------------------------------------------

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
        Cancelled,     // the reading was cancelled: nothing was stored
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

namespace older {

// ---- the older editor's workbook ----------------------------------------------------------------

class DeducteeEntry;

// The setting that holds the code which shows "Read From Excel", and its value when unset.
inline constexpr const char* kImportCodeSetting = "Exchange/DeducteeImportCode";
inline constexpr const char* kDefaultImportCode = "QuBinta";

// Whether the typed text, blanks around it removed, is the access code (letter case counts);
// nothing when the settings cannot be read (the reason shown: SettingToUse).
std::optional<bool> AccessCodeAccepted(const QString& typed);

enum class WorkbookImportEnd {
    Completed,         // every data row stored
    Unreadable,        // the workbook does not open, or a sheet cannot be read
    ChallanExceeded,   // the sheet's tax deposited would take the challan past its amount
    WrongLayout,       // cell A1 has not the form's tag
    NoDeducteeSheet,   // no worksheet named "Deductee"
    CannotAdd,         // no challan selected, or an entry already open
    RowRefused,        // a row could not be read or the editor's checks refused it
    Cancelled,         // the reading was cancelled: the caller undoes the rows stored (`stored`)
};

struct WorkbookImportResult {
    WorkbookImportEnd end = WorkbookImportEnd::Completed;
    int stored = 0;        // rows stored
    int refusedRow = 0;    // sheet row of the refused row (RowRefused), else 0
    QString message;       // to show; the checks' own messages have been shown already
    MsgIcon icon = MsgIcon::None;
};

} // namespace older

// ---- the operations -----------------------------------------------------------------------------

struct DeducteeWorkbooks {
    // WriteModificationWorkbook
    std::function<ModificationExportResult(Database& db, const StatementPeriod& period, const QString& challan,
                                           const QString& path)>
        exportForModification;
    // ImportTemplateWorkbook, and TemplateStopMessage for a refused row
    std::function<TemplateImportResult(Database& db, const DeducteeIdentity& id, const TemplateImportRequest& request,
                                       const TemplateImportHooks& hooks)>
        importTemplate;
    std::function<QString(int sheetRow)> templateStopMessage;
    // ImportCorrectionWorkbook, and ReportCorrectionImport for its closing messages
    std::function<CorrectionImportResult(Database& db, const StatementPeriod& period, const QString& path,
                                         const std::function<bool(int permille)>& progress)>
        importCorrection;
    std::function<void(const CorrectionImportResult& result, const QString& formNo)> reportCorrectionImport;
    // older::ImportDeducteeWorkbook
    std::function<older::WorkbookImportResult(older::DeducteeEntry& entry, const StatementPeriod& period,
                                              const QString& path, const std::function<bool(int permille)>& progress)>
        importOlderWorkbook;
};

// Installs the operations; until then the editors' exchange commands do nothing.
void SetDeducteeWorkbooks(DeducteeWorkbooks workbooks);
const DeducteeWorkbooks& InstalledDeducteeWorkbooks();

} // namespace mendora
