// The deductee editor's "Import From Excel" frame: the choice of a correction workbook and its
// import (deductee/DeducteeWorkbooks.h). The button that opens the frame is shown only when the
// marker file lies in the program folder (the opening layout).
#include "deductee/frmTransFVU3.h"
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeWorkbooks.h"
#include "platform/Services.h"
#include "platform/WorkbookProgress.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"

#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

namespace mendora {

namespace {

const QColor kLightGreen(192, 255, 192);

// The wait cursor for as long as the import runs.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
};

} // namespace

void frmTransFVU3::buildImportFrame()
{
    // Over the correction screen, in front of it, not in a layout: a child of the window, so that
    // the disabled edit screen leaves it enabled.
    fmSelectExcel = new QFrame(this);
    fmSelectExcel->setObjectName(QStringLiteral("fmSelectExcel"));
    fmSelectExcel->setFrameShape(QFrame::Box);
    fmSelectExcel->setAutoFillBackground(true);
    QPalette p = fmSelectExcel->palette();
    p.setColor(QPalette::Window, kLightGreen);
    fmSelectExcel->setPalette(p);
    auto* row = new QHBoxLayout(fmSelectExcel);
    row->addWidget(MakeLabel(QStringLiteral("lblSelectExcelSheet"), QStringLiteral("Select Excel sheet"), fmSelectExcel, Qt::AutoText));
    txtExcelSheet = new QLineEdit(fmSelectExcel);
    txtExcelSheet->setObjectName(QStringLiteral("txtExcelSheet"));
    txtExcelSheet->setMinimumWidth(txtExcelSheet->fontMetrics().horizontalAdvance(QString(40, QLatin1Char('W'))));
    row->addWidget(txtExcelSheet, 1);
    auto* cmdBrowse = MakeButton(QStringLiteral("cmdBrowse"), QStringLiteral("...."), fmSelectExcel);
    auto* cmdOk = MakeButton(QStringLiteral("cmdOk"), QStringLiteral("&Ok"), fmSelectExcel);
    auto* cmdCancel = MakeButton(QStringLiteral("cmdCancel"), QStringLiteral("&Cancel"), fmSelectExcel);
    row->addWidget(cmdBrowse);
    row->addWidget(cmdOk);
    row->addWidget(cmdCancel);
    // Not used by the import; hidden by the opening layout.
    row->addWidget(MakeLabel(QStringLiteral("lblNoOfRecord"), QString(), fmSelectExcel, Qt::AutoText));
    fmSelectExcel->hide();

    connect(findChild<QPushButton*>(QStringLiteral("cmdReadExcel")), &QPushButton::clicked, this,
            &frmTransFVU3::onReadExcelClicked);
    connect(cmdBrowse, &QPushButton::clicked, this, &frmTransFVU3::onBrowseWorkbook);
    connect(cmdOk, &QPushButton::clicked, this, &frmTransFVU3::onImportOk);
    connect(cmdCancel, &QPushButton::clicked, this, &frmTransFVU3::onImportCancel);
}

void frmTransFVU3::onReadExcelClicked()
{
    // Along the top of the correction screen, as wide as it.
    const QRect edit(ui->fmEdit->mapTo(this, QPoint(0, 0)), ui->fmEdit->size());
    const QSize wanted = fmSelectExcel->sizeHint();
    const int w = std::min(std::max(edit.width(), wanted.width()), width());
    const int x = std::clamp(edit.left(), 0, width() - w);
    fmSelectExcel->setGeometry(x, std::max(edit.top(), 0), w, wanted.height());
    setShown(fmSelectExcel, true);
    fmSelectExcel->raise();
    fmSelectExcel->repaint();
    txtExcelSheet->clear();
    for (QPushButton* b : {ui->cmdAdd, ui->cmdModify, ui->cmdDelete})
        b->setEnabled(false);
    txtExcelSheet->setFocus();
}

void frmTransFVU3::onBrowseWorkbook()
{
    const QString file = services().dialogs->openFile(QString(), QString(), QStringLiteral("*.xls (*.xls)"));
    // A cancelled choice keeps the path typed or chosen before.
    if (!file.isEmpty())
        txtExcelSheet->setText(file);
}

void frmTransFVU3::onImportCancel()
{
    setShown(fmSelectExcel, false);
    txtExcelSheet->clear();
    ui->cmdAdd->setEnabled(true);
    ui->cmdModify->setEnabled(true);
    // Delete as the entry state and the row on screen allow it.
    if (m_state == EditState::Browse)
        updateRowCommands();
    else
        ui->cmdDelete->setEnabled(false);
}

void frmTransFVU3::onImportOk()
{
    const QString& form = m_session.g_FormNo;
    if (form == u"24Q")
        ImportForm_24Q();
    else if (form == u"26Q")
        ImportForm_26Q();
    else if (form == u"27Q")
        ImportForm_27Q();
}

void frmTransFVU3::ImportForm_24Q() { importWorkbook(); }
void frmTransFVU3::ImportForm_26Q() { importWorkbook(); }
void frmTransFVU3::ImportForm_27Q() { importWorkbook(); }

void frmTransFVU3::importWorkbook()
{
    const DeducteeWorkbooks& workbooks = InstalledDeducteeWorkbooks();
    if (!workbooks.importCorrection)
        return;
    const QString path = txtExcelSheet->text();
    if (path.isEmpty()) {
        ShowMessage(QStringLiteral("Please Select a Excel Sheet"));
        txtExcelSheet->setFocus();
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
    // An add in progress takes a serial after the rows the import added to its challan.
    if (m_state == EditState::Adding && result.added > 0) {
        try {
            m_NewDDSrNo = std::max(m_NewDDSrNo, NextDeducteeSerial(m_session.g_WorkDb, m_SelectedChallan,
                                                                   m_model->rowCount() == 0, m_session.g_FromDownloaded));
        } catch (const DbError& e) {
            reportLoadFailure(m_SelectedChallan, e.message());
        }
    }
    workbooks.reportCorrectionImport(result, m_session.g_FormNo);
}

} // namespace mendora
