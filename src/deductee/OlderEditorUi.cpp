/*
 * Builds the older deductee editor's window. On the left, a list pane holds the challan and
 * deductee lists, the totals, a help frame and the command buttons. On the right, an edit pane is
 * laid out from older::EditPanelRows(). build() must keep its order: findRowBoxes looks up, by
 * object name, boxes that AddEditRows created, and fmEdit stays disabled after building. The
 * spreadsheet controls are created hidden and appended to layouts that already exist.
 */
#include "deductee/OlderEditorUi.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderDeducteeScreen.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "session/FieldGrid.h"
#include "session/SharedWidgets.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mendora {

using namespace editorui;

void OlderEditorUi::build(QDialog* window)
{
    window->setWindowTitle(QStringLiteral("Deductee Details"));
    // A fixed-size dialog with only a title and a close button.
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    window->setFont(f);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(2, 2, 2, 2);
    // Built without a parent and handed to ScrollingContent together with the window.
    fmMain = MakeNamed<QFrame>("fmMain", nullptr);
    auto* mainRow = new QHBoxLayout(fmMain);
    mainRow->setContentsMargins(4, 4, 4, 4);
    QWidget* listPane = buildListPane(fmMain);
    mainRow->addWidget(listPane);
    mainRow->addWidget(buildEditPane(fmMain));
    outer->addWidget(ScrollingContent(fmMain, window), 1);
    // Needs listPane's layout to exist, so it runs after buildListPane; fmSelectExcel lands on the
    // outer layout below the scrolling content.
    buildSpreadsheetControls(window, listPane);

    // Runs last because the row boxes exist only once buildEditPane has run, and SizeNameBoxes
    // reads fmEdit's width.
    findRowBoxes(window);
    fmEdit->setEnabled(false);
}

QWidget* OlderEditorUi::buildListPane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* left = new QVBoxLayout(pane);
    left->setContentsMargins(0, 0, 0, 0);
    lstChallan = AddChallanList(pane, left);
    lstDeductee = AddDeducteeList(pane, left);
    // The window keeps its size: the lists show four challans and nine deductee rows, and scroll.
    auto rowsHigh = [](QTreeView* v, int rows) {
        // Header height, plus rows times (font height + 4), plus both frame borders. Example: a
        // 20-pixel header, 13-pixel font and 1-pixel frame give 20 + 4 × 17 + 2 = 90 for four
        // rows.
        return v->header()->sizeHint().height() + rows * (v->fontMetrics().height() + 4) + 2 * v->frameWidth();
    };
    lstChallan->setFixedHeight(rowsHigh(lstChallan, 4));
    lstDeductee->setFixedHeight(rowsHigh(lstDeductee, 9));

    const TotalsPanel totals = AddTotalsPanel(pane, left);
    // The totals panel's boxes are kept as members; txtBal is shown but disabled.
    fmTotal = totals.fmTotal;
    txtTotAmt = totals.txtTotAmt;
    txtAllocateAmt = totals.txtAllocateAmt;
    txtTotDed = totals.txtTotDed;
    txtDedAnnexAmt = totals.txtDedAnnexAmt;
    txtNsdlBal = totals.txtNsdlBal;
    txtBal = totals.txtBal;
    txtBal->setEnabled(false);
    // Spacing is tightened only when the totals frame uses a grid layout.
    if (auto* grid = qobject_cast<QGridLayout*>(fmTotal->layout())) {
        grid->setVerticalSpacing(2);
        grid->setContentsMargins(6, 2, 6, 4);
    }

    auto* fmHelp = MakeNamed<QFrame>("fmHelp", pane);
    fmHelp->setAutoFillBackground(true);
    {
        QPalette p = fmHelp->palette();
        p.setColor(QPalette::Window, QColor(0x80, 0xFF, 0xFF));
        fmHelp->setPalette(p);
        auto* v = new QVBoxLayout(fmHelp);
        v->addWidget(MakeLabel("Label5", QStringLiteral("1. You may add, delete or update a deductee record"), fmHelp, Qt::AutoText));
        // A label without a buddy shows its text as it stands: one "&".
        v->addWidget(MakeLabel("lblFflag", QStringLiteral("2. Modification & Deletion is not allowed for 'F' flag entries"), fmHelp, Qt::AutoText));
        // Created as hidden children of fmHelp with empty text and kept out of its layout.
        for (const char* hidden : {"Label6", "Label7"})
            MakeLabel(hidden, QString(), fmHelp, Qt::AutoText)->hide();
    }
    left->addWidget(fmHelp);

    auto* buttons = new QHBoxLayout;
    cmdHelp = MakeButton("cmdHelp", QStringLiteral("&Help"), pane);
    cmdAdd = MakeButton("cmdAdd", QStringLiteral("&Add"), pane);
    cmdModify = MakeButton("cmdModify", QStringLiteral("&Modify"), pane);
    cmdDelete = MakeButton("cmdDelete", QStringLiteral("&Delete"), pane);
    cmdExit = MakeButton("cmdExit", QStringLiteral("E&xit"), pane);
    cmdReadExcel = MakeButton("cmdReadExcel", QStringLiteral("Read From Excel"), pane);
    buttons->addStretch();
    for (QPushButton* b : {cmdHelp, cmdAdd, cmdModify, cmdDelete, cmdExit, cmdReadExcel})
        buttons->addWidget(b);
    // Laid out with the other commands but hidden at first.
    cmdReadExcel->hide();
    left->addLayout(buttons);
    return pane;
}

QWidget* OlderEditorUi::buildEditPane(QWidget* parent)
{
    const older::EditPanelTables& rows = older::EditPanelRows();
    auto* pane = new QWidget(parent);
    auto* right = new QVBoxLayout(pane);
    right->setContentsMargins(0, 0, 0, 0);
    fmEdit = MakeNamed<QGroupBox>("fmEdit", pane);
    fmEdit->setTitle(QStringLiteral("Deductee Details Screen"));
    right->addWidget(fmEdit);

    // The captions of every form (27EQ's are the longest).
    const int captions = captionWidth(fmEdit, rows.all(), {"Collectee Code", "Date of Collection", "Total Tax Collected",
                                                            "Grossingup Indicator", "Value of Purchase"});
    // The caption column is sized for the longest captions of any form, so the captions that
    // OpeningLayout sets per form fit. The value width is the same one SizeNameBoxes uses later.
    const int values = EditValueWidth(fmEdit);

    FieldGrid grid(fmEdit);
    // Returns the Frame1 box holding the tax rows; the four tables are passed in the frame order
    // of EditPanelTables.
    Frame1 = AddEditRows(grid, fmEdit, rows.edit, rows.tax, rows.taxTotals, rows.later, captions, values);

    lblReason = MakeLabel("lblReason", QString(), fmEdit, Qt::AutoText);
    lblReason->setAlignment(Qt::AlignCenter);
    {
        QFont bold = lblReason->font();
        bold.setPointSize(9);
        bold.setBold(true);
        lblReason->setFont(bold);
        QPalette p = lblReason->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lblReason->setPalette(p);
    }
    grid.addSpanning(lblReason);
    grid.setColumnWidths(captions, values);
    // A stretch row after the last line keeps the rows at the top of fmEdit.
    grid.layout()->setRowStretch(grid.lineCount(), 1);
    right->addStretch();
    return pane;
}

// The spreadsheet exchange's controls: the access-code frame over the totals, the hidden
// "Read From Excel" (built with the commands) and the workbook choice on the window itself.
void OlderEditorUi::buildSpreadsheetControls(QDialog* window, QWidget* listPane)
{
    // Built hidden and appended to the list pane's layout after the buttons.
    fraPassword = MakeNamed<QFrame>("fraPassword", listPane);
    {
        auto* h = new QHBoxLayout(fraPassword);
        h->addWidget(MakeLabel("lblPassword", QStringLiteral("Enter a Password"), fraPassword, Qt::AutoText));
        txtPassword = MakeNamed<QLineEdit>("txtPassword", fraPassword);
        // The typed code is masked.
        txtPassword->setEchoMode(QLineEdit::Password);
        h->addWidget(txtPassword);
        cmdPassOK = MakeButton("cmdPassOK", QStringLiteral("OK"), fraPassword);
        h->addWidget(cmdPassOK);
    }
    fraPassword->hide();
    listPane->layout()->addWidget(fraPassword);

    fmSelectExcel = MakeNamed<QFrame>("fmSelectExcel", window);
    auto* h = new QHBoxLayout(fmSelectExcel);
    h->addWidget(MakeLabel("lblSelectExcelSheet", QStringLiteral("Select Excel sheet"), fmSelectExcel, Qt::AutoText));
    txtExcelSheet = MakeNamed<QLineEdit>("txtExcelSheet", fmSelectExcel);
    h->addWidget(txtExcelSheet, 1);
    cmdBrowse = MakeButton("cmdBrowse", QStringLiteral("...."), fmSelectExcel);
    cmdOk = MakeButton("cmdOk", QStringLiteral("&Ok"), fmSelectExcel);
    cmdCancel = MakeButton("cmdCancel", QStringLiteral("&Cancel"), fmSelectExcel);
    for (QPushButton* b : {cmdBrowse, cmdOk, cmdCancel})
        h->addWidget(b);
    fmSelectExcel->hide();
    window->layout()->addWidget(fmSelectExcel);
}

void OlderEditorUi::findRowBoxes(QDialog* w)
{
    // Finds each box by object name anywhere under the window. A missing name leaves the member
    // null, and only Q_ASSERT checks it, which is compiled out in release builds.
    auto find = [w]<typename T>(T*& into, const char* name) {
        into = w->findChild<T*>(QString::fromLatin1(name));
        Q_ASSERT(into);
    };
    find(txtPan, "txtPan");
    find(txtTax, "txtTax");
    find(txtSur, "txtSur");
    find(txtEdu, "txtEdu");
    find(txtTot, "txtTot");
    find(txtPaid, "txtPaid");
    find(txtRPan, "txtRPan");
    find(txtRGross, "txtRGross");
    find(txtRTds, "txtRTds");
    find(txtRSurcharge, "txtRSurcharge");
    find(txtREduCess, "txtREduCess");
    find(txtRPaid, "txtRPaid");
    find(txtRRate, "txtRRate");
    find(txtRCoName, "txtRCoName");
    find(cmbRCode, "cmbRCode");
    find(cmbRBookEntry, "cmbRBookEntry");
    find(cmbRSpl, "cmbRSpl");
    find(cmbRGrossingUp, "cmbRGrossingUp");
    // The grey total box.
    QPalette p = txtTot->palette();
    p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
    txtTot->setPalette(p);
    // Gives the name boxes the same value width that buildEditPane used for the grid.
    SizeNameBoxes(w, EditValueWidth(fmEdit));
}

} // namespace mendora
