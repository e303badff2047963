#pragma once
// The template sheet import of the current deductee editor. A workbook's sheet
// "Deductee_Addition" adds deductee rows to the challan chosen in the editor, each stored by the
// deductee save as an added row; a sheet "Deductee_Modification" (the layout the export for
// modification writes) modifies or deletes filed rows named by serial and challan.
//
// Each row is read, checked with its values filled in and only then stored: an addition row by
// the short check (ValidateDeducteeShort), a modification row by its checks
// (ModificationRowRefusal). The whole sheet is one transaction: the first row that is refused,
// or a sheet that cannot be read to its end, leaves nothing of the sheet stored.
//
// Window use (ImportTemplateSheet of frmTransFVU3):
//   TemplateImportHooks hooks;
//   hooks.beginAdd = [this] { BeginAddDeductee(); ...; return m_NewDDSrNo; };
//   const TemplateImportResult r = ImportTemplateWorkbook(db, id, {path, challan, g_FromDownloaded}, hooks);
//   switch (r.outcome) { ... }   // the messages of each outcome are the window's
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeValidation.h"
#include "platform/Database.h"
#include <QString>
#include <functional>
#include <optional>

namespace mendora {

struct TemplateImportRequest {
    QString path;
    QString challan;              // the challan chosen in the editor: it receives the added rows
    bool fromDownloaded = false;  // g_FromDownloaded
};

struct TemplateImportHooks {
    // Before each row of an addition sheet: the serial number the row takes (the editor's
    // BeginAddDeductee). Unset: AddedDeducteeSerial, the challan's rows deciding the first one.
    std::function<qint64()> beginAdd;
    // After each stored row of an addition sheet, with the count of rows stored so far.
    std::function<void(int added)> added;
    // Every few hundred rows read, with the count read so far.
    std::function<void(int rowsRead)> progress;
    // The question of an addition row whose tax deposited differs from its tax deducted.
    ValidationPresenter present = ShowValidationMessage;
};

struct TemplateImportResult {
    enum class Outcome {
        Imported,      // every row was stored (a sheet without rows included)
        CannotOpen,    // the file does not open as a workbook (error)
        WrongLayout,   // the first heading does not end with the form's tag
        NoDataSheet,   // the workbook has neither template sheet
        NoChallan,     // an addition sheet, but no challan to add to
        Stopped,       // a row was refused (refusal, stoppedAt): nothing of the sheet was stored
        Unreadable,    // the sheet could not be read to its end: nothing was stored (error)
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

// Reads the workbook at the request's path and stores its data sheet's rows, in one transaction.
// Throws DbError, naming the sheet row, when the database refuses a write (nothing is stored).
TemplateImportResult ImportTemplateWorkbook(Database& db, const DeducteeIdentity& id, const TemplateImportRequest& request,
                                            const TemplateImportHooks& hooks = {});

// What the editor adds to the message of a refused row.
QString TemplateStopMessage(int sheetRow);

} // namespace mendora
