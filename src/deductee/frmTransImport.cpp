// The older deductee editor's spreadsheet exchange: the access-code frame that a right-button
// press on "&Add" opens, the "Read From Excel" button it shows, the choice of the workbook and
// its import through the editor's own controller (deductee/DeducteeWorkbooks.h).
#include "deductee/DeducteeWorkbooks.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderEditorUi.h"
#include "deductee/frmTrans.h"
#include "platform/Services.h"
#include "session/Session.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

namespace mendora {

namespace {

// The wait cursor for as long as the import runs.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void frmTrans::connectImportControls()
{
    OlderEditorUi& u = *ui;
    u.cmdAdd->installEventFilter(this);
    connect(u.cmdPassOK, &QPushButton::clicked, this, &frmTrans::onPassOkClicked);
    connect(u.cmdReadExcel, &QPushButton::clicked, this, &frmTrans::onReadExcelClicked);
    connect(u.cmdBrowse, &QPushButton::clicked, this, &frmTrans::onBrowseClicked);
    connect(u.cmdOk, &QPushButton::clicked, this, &frmTrans::onImportOk);
    connect(u.cmdCancel, &QPushButton::clicked, this, &frmTrans::onImportCancel);
}

// A press of the right button alone, on "&Add" or "&Save", opens the access-code frame.
bool frmTrans::onAddPressed(QEvent* event)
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

void frmTrans::onPassOkClicked()
{
    editorui::AccessCodeOk(ui->fraPassword, ui->txtPassword, ui->cmdReadExcel);
}

void frmTrans::onReadExcelClicked()
{
    OlderEditorUi& u = *ui;
    u.fmSelectExcel->show();
    u.txtExcelSheet->clear();
    for (QPushButton* b : {u.cmdAdd, u.cmdModify, u.cmdDelete})
        b->setEnabled(false);
    u.txtExcelSheet->setFocus();
}

void frmTrans::onBrowseClicked()
{
    const QString file = services().dialogs->openFile(QString(), QString(), QStringLiteral("*.xls (*.xls)"));
    // A cancelled choice keeps the path typed or chosen before.
    if (!file.isEmpty())
        ui->txtExcelSheet->setText(file);
}

// The entry commands as browsing allows them: Add, Modify for a row on screen, Delete as the row
// allows it.
void frmTrans::restoreEntryCommands()
{
    OlderEditorUi& u = *ui;
    u.cmdAdd->setEnabled(true);
    u.cmdModify->setEnabled(hasShownRow());
    updateRowCommands();
}

void frmTrans::onImportCancel()
{
    ui->fmSelectExcel->hide();
    ui->txtExcelSheet->clear();
    if (m_state == EditState::Browse)
        restoreEntryCommands();
}

void frmTrans::onImportOk()
{
    using End = older::WorkbookImportEnd;
    const DeducteeWorkbooks& workbooks = InstalledDeducteeWorkbooks();
    if (!workbooks.importOlderWorkbook)
        return;
    OlderEditorUi& u = *ui;
    const QString path = u.txtExcelSheet->text();
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select a Excel Sheet"));
        u.txtExcelSheet->setFocus();
        return;
    }
    older::WorkbookImportResult result;
    {
        WaitCursor wait;
        result = workbooks.importOlderWorkbook(*this, m_id, path);
    }
    switch (result.end) {
    case End::ChallanExceeded:
        ShowMessage(result.message, kDefaultTitle, result.icon);
        u.fmSelectExcel->hide();
        u.cmdReadExcel->hide();
        restoreEntryCommands();
        u.cmdExit->setEnabled(true);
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
        return;
    case End::Completed:
        u.fmSelectExcel->hide();
        ShowMessage(result.message);
        accept();
        return;
    }
}

} // namespace mendora
