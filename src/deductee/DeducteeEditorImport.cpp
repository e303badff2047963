// The deductee editor's spreadsheet exchange: the access-code frame (on the older screen a
// right-button press on "&Add" opens it), the workbook frame that "Read From Excel" or "Import
// From Excel" opens, the choice of the workbook, and its import: the older workbook through the
// editor's own correction entry, the correction workbook of the newer editor as a whole
// (deductee/DeducteeWorkbooks.h).
#include "deductee/DeducteeEditor.h"
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeEditorVariant.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeWorkbooks.h"
#include "deductee/EditorWidgets.h"
#include "platform/Services.h"
#include "platform/WorkbookMessages.h"
#include "platform/WorkbookProgress.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "session/Session.h"
#include "session/TranRows.h"

#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>

namespace mendora {

void DeducteeEditor::connectImportControls()
{
    DeducteeEditorUi& u = *ui;
    if (m_v.compactScreen)
        u.cmdAdd->installEventFilter(this);
    connect(u.cmdPassOK, &QPushButton::clicked, this,
            [this] { editorui::AccessCodeOk(ui->fraPassword, ui->txtPassword, ui->cmdReadExcel); });
    // Return in the code's box is its OK.
    connect(u.txtPassword, &QLineEdit::returnPressed, u.cmdPassOK, &QPushButton::click);
    connect(u.cmdReadExcel, &QPushButton::clicked, this, &DeducteeEditor::onReadExcelClicked);
    connect(u.cmdBrowse, &QPushButton::clicked, this, &DeducteeEditor::onBrowseWorkbook);
    connect(u.cmdOk, &QPushButton::clicked, this, &DeducteeEditor::onImportOk);
    connect(u.cmdCancel, &QPushButton::clicked, this, &DeducteeEditor::onImportCancel);
}

// A press of the right button alone, on "&Add" or "&Save", opens the access-code frame.
bool DeducteeEditor::onAddPressed(QEvent* event)
{
    if (event->type() != QEvent::MouseButtonPress)
        return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    if (press->button() != Qt::RightButton || press->buttons() != Qt::RightButton)
        return false;
    ui->fraPassword->show();
    ui->txtPassword->setFocus();
    return true;
}

void DeducteeEditor::onReadExcelClicked()
{
    DeducteeEditorUi& u = *ui;
    if (m_v.compactScreen) {
        u.fmSelectExcel->show();
    } else {
        setShown(u.fmSelectExcel, true);
        u.fmSelectExcel->raise();
        u.fmSelectExcel->repaint();
    }
    u.txtExcelSheet->clear();
    for (QPushButton* b : {u.cmdAdd, u.cmdModify, u.cmdDelete})
        b->setEnabled(false);
    m_entryCommandsHeld = true;
    u.txtExcelSheet->setFocus();
    // The whole frame, Ok and Cancel with it, where the window scrolls across.
    BringIntoView(u.fmSelectExcel);
}

void DeducteeEditor::onBrowseWorkbook()
{
    const QString file = services().dialogs->openFile(QString(), QString(), QStringLiteral("*.xls (*.xls)"));
    // A cancelled choice keeps the path typed or chosen before.
    if (!file.isEmpty())
        ui->txtExcelSheet->setText(file);
}

// The entry commands as browsing allows them: Add, Modify for a row on screen, Delete as the row
// allows it.
void DeducteeEditor::restoreEntryCommands()
{
    m_entryCommandsHeld = false;
    ui->cmdAdd->setEnabled(true);
    ui->cmdModify->setEnabled(hasShownRow());
    updateRowCommands();
}

void DeducteeEditor::onImportCancel()
{
    DeducteeEditorUi& u = *ui;
    setShown(u.fmSelectExcel, false);
    u.txtExcelSheet->clear();
    if (m_v.compactScreen) {
        // Browsing, the commands stay off until a deductee is clicked (onDeducteeClicked); with
        // an entry open the lists are closed, so its Save and Cancel come back now.
        if (m_state != EditState::Browse) {
            m_entryCommandsHeld = false;
            u.cmdAdd->setEnabled(true);
            u.cmdModify->setEnabled(true);
        }
        return;
    }
    m_entryCommandsHeld = false;
    u.cmdAdd->setEnabled(true);
    u.cmdModify->setEnabled(true);
    // Delete as the entry state and the row on screen allow it.
    if (m_state == EditState::Browse)
        updateRowCommands();
    else
        u.cmdDelete->setEnabled(false);
}

void DeducteeEditor::onImportOk()
{
    if (m_v.compactScreen) {
        importOlderWorkbook();
        return;
    }
    const QString& form = m_session.g_FormNo;
    if (form == u"24Q")
        ImportForm_24Q();
    else if (form == u"26Q")
        ImportForm_26Q();
    else if (form == u"27Q")
        ImportForm_27Q();
}

// The older workbook, row by row through the correction entry (older::DeducteeEntry).
void DeducteeEditor::importOlderWorkbook()
{
    using End = older::WorkbookImportEnd;
    const DeducteeWorkbooks& workbooks = InstalledDeducteeWorkbooks();
    if (!workbooks.importOlderWorkbook)
        return;
    DeducteeEditorUi& u = *ui;
    const QString path = u.txtExcelSheet->text();
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select a Excel Sheet"));
        u.txtExcelSheet->setFocus();
        return;
    }
    older::WorkbookImportResult result;
    try {
        WaitCursor wait;
        WorkbookProgress progress(this, QStringLiteral("Reading the deductee rows of the workbook..."));
        // The rows are stored one by one as the entry saves them; a cancelled reading takes back
        // those stored before it. The records beside Tran follow the added rows in one pass at
        // the end, with them.
        TranBulk bulk(m_session.g_WorkDb);
        Transaction rows(m_session.g_WorkDb);
        result = workbooks.importOlderWorkbook(*this, m_id, path, progress.callback());
        if (result.end != End::Cancelled) {
            bulk.finish();
            rows.commit();
        }
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The workbook was not imported"), e);
        return;
    }
    switch (result.end) {
    case End::Cancelled:
        if (result.stored > 0)
            LoadChallanDeductees(selectedChallanItem());
        ShowCancelledReading();
        u.txtExcelSheet->setFocus();
        return;
    case End::ChallanExceeded:
        ShowMessage(result.message, kDefaultTitle, result.icon);
        u.fmSelectExcel->hide();
        u.cmdReadExcel->hide();
        restoreEntryCommands();
        u.cmdExit->setEnabled(true);
        // The frame that had the keyboard is gone: the command row takes it.
        u.cmdAdd->setFocus();
        return;
    case End::WrongLayout:
    case End::NoDeducteeSheet:
    case End::Unreadable:
        ShowMessage(result.message, kDefaultTitle, result.icon);
        u.txtExcelSheet->clear();
        u.txtExcelSheet->setFocus();
        return;
    case End::CannotAdd:
        ShowMessage(result.message, kDefaultTitle, result.icon);
        return;
    case End::RowRefused:
        // The rows stored before it are shown, the entry commands are back.
        u.fmSelectExcel->hide();
        LoadChallanDeductees(selectedChallanItem());
        restoreEntryCommands();
        ShowMessage(result.message, kDefaultTitle, result.icon);
        u.cmdAdd->setFocus();
        return;
    case End::Completed:
        u.fmSelectExcel->hide();
        ShowMessage(result.message);
        accept();
        return;
    }
}

void DeducteeEditor::ImportForm_24Q() { importWorkbook(); }
void DeducteeEditor::ImportForm_26Q() { importWorkbook(); }
void DeducteeEditor::ImportForm_27Q() { importWorkbook(); }

// The correction workbook of the newer editor, read and stored as a whole.
void DeducteeEditor::importWorkbook()
{
    const DeducteeWorkbooks& workbooks = InstalledDeducteeWorkbooks();
    if (!workbooks.importCorrection)
        return;
    const QString path = ui->txtExcelSheet->text();
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select a Excel Sheet"));
        ui->txtExcelSheet->setFocus();
        return;
    }
    CorrectionImportResult result;
    try {
        WaitCursor wait;
        WorkbookProgress progress(this, QStringLiteral("Reading the deductee rows of the workbook..."));
        result = workbooks.importCorrection(m_session.g_WorkDb, m_id, path, progress.callback());
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The workbook was not imported; nothing was stored: "));
        return;
    }
    // An add in progress is numbered when it is saved: after the rows the import added.
    workbooks.reportCorrectionImport(result, m_session.g_FormNo);
}

} // namespace mendora
