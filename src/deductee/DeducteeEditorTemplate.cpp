// The deductee editor's template sheets: the export for modification of the selected challan,
// the template sheet import with the add state of each added row, and the list after the import.
// The export is the click of the hidden cmdExport; nothing shows that button or starts the import.
#include "deductee/DeducteeEditor.h"
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeWorkbooks.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderDeducteeRules.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/WorkbookMessages.h"
#include "platform/WorkbookProgress.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace mendora {

namespace {

void KeepPainting() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

} // namespace

void DeducteeEditor::ExportForModify()
{
    // The export needs a challan.
    QTreeWidgetItem* challan = selectedChallanItem();
    if (!challan)
        return;
    const DeducteeWorkbooks& workbooks = InstalledDeducteeWorkbooks();
    if (!workbooks.exportForModification)
        return;
    const QString path = ProgramPath(kModificationWorkbook);
    ModificationExportResult result;
    try {
        WaitCursor busy;
        result = workbooks.exportForModification(m_session.g_WorkDb, m_id, challan->text(0), path);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The deductees were not exported: "));
        return;
    }
    if (!result.written) {
        ShowMessage(result.error.message, kDefaultTitle, MsgIcon::Critical);
        return;
    }
    OpenFileOrSay(path);
}

void DeducteeEditor::BeginAddDeductee()
{
    QTreeWidgetItem* challan = selectedChallanItem();
    if (!challan)
        return;
    // "&Save" and "&Cancel", Modify on, Delete off, both lists off, the edit frame on.
    setEditState(EditState::Adding);
    m_AddMode = true;
    ui->txtRPan->setEnabled(true);
    ui->txtRPan->setFocus();
}

void DeducteeEditor::ImportTemplateSheet()
{
    const DeducteeWorkbooks& workbooks = InstalledDeducteeWorkbooks();
    if (!workbooks.importTemplate)
        return;
    if (ui->txtExcelSheet->text().isEmpty()) {
        ShowMessage(QStringLiteral("Please Select a Excel Sheet"));
        ui->txtExcelSheet->setFocus();
        return;
    }
    QLabel* count = ui->lblNoOfRecord;
    m_NewDDSrNo = 0;
    m_Importing = false;
    QTreeWidgetItem* challan = selectedChallanItem();
    const TemplateImportRequest request{ui->txtExcelSheet->text(), challan ? challan->text(0) : QString(),
                                        m_session.g_FromDownloaded, m_model->rowCount() == 0};
    TemplateImportHooks hooks;
    hooks.beginAdd = [this] {
        BeginAddDeductee();
        m_Importing = true;
    };
    hooks.added = [this, count](int added) {
        // The row passed its check: an added row has no tax deposited before it.
        m_OldTaxDeposited = Money();
        setShown(count, true);
        count->setText(QStringLiteral("  Records Imported are  ") + QString::number(added));
        if (added % 100 == 0)
            KeepPainting();
    };
    hooks.progress = [](int) { KeepPainting(); };

    TemplateImportResult result;
    try {
        WaitCursor busy;
        WorkbookProgress progress(this, QStringLiteral("Reading the deductee rows of the workbook..."));
        hooks.reading = progress.callback();
        result = workbooks.importTemplate(m_session.g_WorkDb, m_id, request, hooks);
    } catch (const DbError& e) {
        stopTemplateImport();
        ShowFailure(e, QStringLiteral("The sheet was not imported; nothing was stored: "));
        return;
    }
    m_ImportSheet = result.sheet;
    m_NewDDSrNo = result.lastAddedSerial;
    m_ImportSrNo = result.lastSrNo;
    m_ImportPeriod = result.lastChallan;
    m_ImportDDSrNo = result.lastSerial;

    using Outcome = TemplateImportResult::Outcome;
    auto refuseWorkbook = [this](const QString& message) {
        ShowMessage(message);
        ui->txtExcelSheet->clear();
        ui->txtExcelSheet->setFocus();
    };
    switch (result.outcome) {
    case Outcome::Cancelled:
    case Outcome::Unreadable:
        // Nothing of the sheet was stored: an add the rows read before began ends with them.
        if (m_Importing)
            stopTemplateImport();
        [[fallthrough]];
    case Outcome::CannotOpen:
        if (result.outcome == Outcome::Cancelled)
            ShowCancelledReading();
        else
            ShowMessage(result.error, kDefaultTitle, MsgIcon::Critical);
        ui->txtExcelSheet->setFocus();
        return;
    case Outcome::WrongLayout:
        refuseWorkbook(QStringLiteral("Select Correct Excel Sheet"));
        return;
    case Outcome::NoDataSheet:
        refuseWorkbook(result.error.isEmpty() ? QStringLiteral("Wrong Excel File") : result.error);
        return;
    case Outcome::NoChallan:
        ShowMessage(QStringLiteral("There is no challan to add the deductees to."), kDefaultTitle, MsgIcon::Warning);
        return;
    case Outcome::Stopped:
        stopTemplateImport();
        if (result.refusal)
            ShowValidationMessage(*result.refusal);
        ShowMessage(workbooks.templateStopMessage(result.stoppedAt), kDefaultTitle, MsgIcon::Information);
        return;
    case Outcome::Imported:
        break;
    }
    lstDeducteeRefresh(m_ImportSheet);
    setShown(ui->fmSelectExcel, false);
    ShowMessage(QStringLiteral("Process Completed"), QString(), MsgIcon::Information);
    setShown(count, false);
    m_Importing = false;
    reject();
}

// A refused row or a failed write: nothing was stored. The add in progress is cancelled; the frame
// stays open for another try, its commands off as the frame wants them.
void DeducteeEditor::stopTemplateImport()
{
    if (m_state != EditState::Browse)
        cancelEdit();
    m_Importing = false;
    setShown(ui->lblNoOfRecord, false);
    for (QPushButton* b : {ui->cmdAdd, ui->cmdModify, ui->cmdDelete})
        b->setEnabled(false);
}

void DeducteeEditor::lstDeducteeRefresh(const QString& strWorkSheetName)
{
    QString challan;
    qint64 serial = 0;
    if (strWorkSheetName == kAdditionSheet) {
        QTreeWidgetItem* item = selectedChallanItem();
        if (!item)
            return;
        challan = item->text(0);
        serial = m_NewDDSrNo;
    } else if (strWorkSheetName == kModificationSheet) {
        challan = m_ImportPeriod;
        serial = m_ImportDDSrNo;
    } else {
        return;
    }
    std::optional<QStringList> row;
    try {
        row = older::RefreshRowValues(m_session.g_WorkDb, challan, serial);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee rows of challan %1 could not be loaded").arg(challan), e);
        return;
    }
    if (!row)
        return;   // no such row: the list and the commands stay as they are

    m_AddMode = false;
    setEditState(EditState::Browse);
    ui->cmdModify->setEnabled(true);
    // The selected challan's rows as stored, with their colours and totals; the imported row is
    // shown in its place when it belongs to that challan, never in another challan's list.
    LoadChallanDeductees(selectedChallanItem());
    if (challan != m_SelectedChallan)
        return;
    const QString docNo = row->value(int(older::ListColumns().indexOf(QStringLiteral("DocNo"))));
    try {
        for (int k = 0; k < m_model->rowCount(); ++k) {
            if (m_model->rowAt(k).docNo() == docNo) {
                selectListRow(k);
                ui->lstDeductee->scrollTo(m_model->index(k, 0));
                break;
            }
        }
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The imported row could not be found in the list"), e);
    }
}

} // namespace mendora
