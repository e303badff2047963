#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeEditorVariant.h"
#include "deductee/EditorWidgets.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "session/FieldGrid.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "session/TabOrder.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace mendora {

using namespace editorui;

namespace {

const QColor kLightGreen(192, 255, 192);

const QString kValid69Table =
    QStringLiteral("<b>Reason for No Deduction Under Relevant Section as per Valid69.Jar</b>"
                   "<table border=1 cellspacing=0 cellpadding=3>"
                   "<tr><th>Form</th><th>Section</th><th>Reason flag</th><th></th></tr>"
                   "<tr><td>26Q</td><td>94A</td><td>D</td><td rowspan=7>Where TOTAL TDS=0</td></tr>"
                   "<tr><td>26Q</td><td>4NF</td><td>M</td></tr>"
                   "<tr><td>26Q</td><td>BA1, BA2</td><td>O</td></tr>"
                   "<tr><td>26Q</td><td>all sections</td><td>E</td></tr>"
                   "<tr><td>27Q</td><td>all sections</td><td>G</td></tr>"
                   "<tr><td>27Q</td><td>4NF</td><td>M</td></tr>"
                   "<tr><td>27Q</td><td>BA1, BA2, BA3</td><td>O</td></tr></table>");

} // namespace

void DeducteeEditorUi::build(QDialog* window, const DeducteeEditorVariant& v)
{
    window->setWindowTitle(v.windowTitle);
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    window->setFont(f);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(2, 2, 2, 2);
    fmMain = MakeNamed<QFrame>("fmMain", nullptr);
    auto* mainRow = new QHBoxLayout(fmMain);
    mainRow->setContentsMargins(4, 4, 4, 4);
    QWidget* listPane = buildListPane(fmMain, v);
    mainRow->addWidget(listPane);
    mainRow->addWidget(buildEditPane(fmMain, v));
    // On a small screen the panes scroll; the commands stay in view under them.
    outer->addWidget(ScrollingContent(fmMain, window), 1);
    outer->addLayout(buildCommands(window, v));
    // The older screen's access-code frame and workbook choice stand over the panes.
    if (v.compactScreen) {
        buildPasswordFrame(listPane, v);
        buildWorkbookChoice(window, v);
    }

    findRowBoxes(window, v);
    fmEdit->setEnabled(false);
    if (!v.compactScreen)
        buildWorkbookChoice(fmMain, v);
    orderTabs(window, v);
}

// Tab runs down the Correction column: the rows, on the newer screen the "Is 115 BAC?" answer, the
// additional details with the boxes of their frame and the rows of the section codes; then the
// buttons under the edit screen and the commands.
void DeducteeEditorUi::orderTabs(QDialog* window, const DeducteeEditorVariant& v)
{
    const DeducteeRowTables& rows = v.rows;
    QList<QWidget*> order = CorrectionColumn(window, {rows.edit, rows.tax, rows.taxTotals, rows.later});
    if (v.remittanceScreen) {
        order << cmbIs115BAC << cmdAdditionalDetails;
        order += CorrectionColumn(window, rows.additional);
        order << cmdAdditionalOK;
        order += CorrectionColumn(window, rows.sections);
        order << cmdExport << cmdValid69Help << cmdReadExcel;
    }
    order << cmdHelp << cmdAdd << cmdModify << cmdDelete << cmdExit;
    if (v.compactScreen)
        order << cmdReadExcel;
    SetTabChain(order);
}

QWidget* DeducteeEditorUi::buildListPane(QWidget* parent, const DeducteeEditorVariant& v)
{
    auto* pane = new QWidget(parent);
    auto* left = new QVBoxLayout(pane);
    left->setContentsMargins(0, 0, 0, 0);
    lstChallan = AddChallanList(pane, left);
    lstDeductee = AddDeducteeList(pane, left);
    if (v.compactScreen) {
        // The window keeps its size: the lists show four challans and nine deductee rows, and scroll.
        auto rowsHigh = [](auto* view, int rows) {
            return view->header()->sizeHint().height() + rows * (view->fontMetrics().height() + 4) + 2 * view->frameWidth();
        };
        lstChallan->setFixedHeight(rowsHigh(lstChallan, 4));
        lstDeductee->setFixedHeight(rowsHigh(lstDeductee, 9));
    }
    if (v.pagedList) {
        auto* pageRow = new QHBoxLayout;
        Label16 = MakeLabel("Label16", QStringLiteral("Select For Next DD Records"), pane, Qt::AutoText);
        Combo1 = MakeNamed<QComboBox>("Combo1", pane);
        Combo1->setEditable(true);
        pageRow->addWidget(Label16);
        pageRow->addWidget(Combo1);
        pageRow->addStretch();
        left->addLayout(pageRow);
        Label16->hide();
        Combo1->hide();
    }

    const TotalsPanel totals = AddTotalsPanel(pane, left);
    fmTotal = totals.fmTotal;
    txtTotAmt = totals.txtTotAmt;
    txtAllocateAmt = totals.txtAllocateAmt;
    txtTotDed = totals.txtTotDed;
    txtDedAnnexAmt = totals.txtDedAnnexAmt;
    txtNsdlBal = totals.txtNsdlBal;
    txtBal = totals.txtBal;
    if (v.compactScreen) {
        txtBal->setEnabled(false);
        if (auto* grid = qobject_cast<QGridLayout*>(fmTotal->layout())) {
            grid->setVerticalSpacing(2);
            grid->setContentsMargins(6, 2, 6, 4);
        }
    }

    if (v.remittanceScreen) {
        // Shown over the lists, outside the layout, so that nothing else moves (DeducteeEditor).
        frameValid69Help = MakeNamed<QFrame>("frameValid69Help", pane);
        frameValid69Help->setFrameShape(QFrame::Box);
        frameValid69Help->setAutoFillBackground(true);
        auto* box = new QVBoxLayout(frameValid69Help);
        box->addWidget(MakeLabel("Picture2", kValid69Table, frameValid69Help, Qt::AutoText));
        cmdValid69OK = MakeButton("cmdValid69OK", QStringLiteral("Ok"), frameValid69Help);
        box->addWidget(cmdValid69OK);
        frameValid69Help->hide();
        CoverControls(frameValid69Help);
    }

    auto* fmHelp = MakeNamed<QFrame>("fmHelp", pane);
    fmHelp->setAutoFillBackground(true);
    {
        QPalette p = fmHelp->palette();
        p.setColor(QPalette::Window, v.helpBackground);
        fmHelp->setPalette(p);
        auto* lines = new QVBoxLayout(fmHelp);
        // A label without a buddy shows its text as it stands: one "&".
        lines->addWidget(MakeLabel(v.helpLabels.at(0), QStringLiteral("1. You may add, delete or update a deductee record"),
                                   fmHelp, Qt::AutoText));
        lines->addWidget(MakeLabel(v.helpLabels.at(1),
                                   QStringLiteral("2. Modification & Deletion is not allowed for 'F' flag entries"), fmHelp,
                                   Qt::AutoText));
        for (const QString& hidden : v.hiddenHelpLabels)
            MakeLabel(hidden, QString(), fmHelp, Qt::AutoText)->hide();
    }
    left->addWidget(fmHelp);

    if (!v.compactScreen)
        buildPasswordFrame(pane, v);
    return pane;
}

// The commands, under the panes: right-aligned on the older screen, from the left on the newer one,
// where the edit screen's own buttons stand at the right.
QLayout* DeducteeEditorUi::buildCommands(QDialog* window, const DeducteeEditorVariant& v)
{
    auto* buttons = new QHBoxLayout;
    cmdHelp = MakeButton("cmdHelp", QStringLiteral("&Help"), window);
    cmdAdd = MakeButton("cmdAdd", QStringLiteral("&Add"), window);
    cmdModify = MakeButton("cmdModify", QStringLiteral("&Modify"), window);
    cmdDelete = MakeButton("cmdDelete", QStringLiteral("&Delete"), window);
    cmdExit = MakeButton("cmdExit", QStringLiteral("E&xit"), window);
    // Exit closes the window, and Modify reads "&Cancel" whenever a box of the edit screen is open.
    MarkClosingCommand(cmdExit);
    MarkClosingCommand(cmdModify);
    if (v.compactScreen)
        buttons->addStretch();
    for (QPushButton* b : {cmdHelp, cmdAdd, cmdModify, cmdDelete, cmdExit})
        buttons->addWidget(b);
    if (v.compactScreen) {
        cmdReadExcel = MakeButton("cmdReadExcel", QStringLiteral("Read From Excel"), window);
        buttons->addWidget(cmdReadExcel);
        cmdReadExcel->hide();
    }
    if (!v.compactScreen)
        buttons->addStretch();
    if (v.remittanceScreen) {
        // The edit screen's own buttons, at the right under it.
        cmdExport = MakeButton("cmdExport", QStringLiteral("Export for Modify"), window);
        cmdValid69Help = MakeButton("cmdValid69Help", QStringLiteral("Valid 69 Help"), window);
        cmdReadExcel = MakeButton("cmdReadExcel", QStringLiteral("Import From Excel"), window);
        for (QPushButton* b : {cmdExport, cmdValid69Help, cmdReadExcel})
            buttons->addWidget(b);
        cmdExport->hide();
        cmdReadExcel->hide();
    }
    buttons->setContentsMargins(4, 0, 4, 2);
    return buttons;
}

// The access-code frame: on the older screen over the totals panel, in front of it, so that
// nothing else moves; on the newer one, where nothing shows it, at the foot of the list pane.
void DeducteeEditorUi::buildPasswordFrame(QWidget* listPane, const DeducteeEditorVariant& v)
{
    fraPassword = MakeNamed<QFrame>("fraPassword", listPane);
    auto* row = new QHBoxLayout;
    row->addWidget(MakeLabel("lblPassword", QStringLiteral("Enter a Password"), fraPassword, Qt::AutoText));
    txtPassword = MakeNamed<QLineEdit>("txtPassword", fraPassword);
    txtPassword->setEchoMode(QLineEdit::Password);
    row->addWidget(txtPassword);
    cmdPassOK = MakeButton("cmdPassOK", QStringLiteral("OK"), fraPassword);
    row->addWidget(cmdPassOK);
    fraPassword->hide();
    if (!v.compactScreen) {
        fraPassword->setLayout(row);
        listPane->layout()->addWidget(fraPassword);
        return;
    }
    // Borderless, the totals hidden under it; its line in the middle, the box as wide as an amount's.
    txtPassword->setFixedWidth(boxWidthFor(txtPassword, kAmountSample));
    row->addStretch(1);
    auto* column = new QVBoxLayout(fraPassword);
    column->addStretch(1);
    column->addLayout(row);
    column->addStretch(1);
    fraPassword->setAutoFillBackground(true);
    StandOver(fraPassword, fmTotal, [](const QRect& totals) { return totals; });
}

QWidget* DeducteeEditorUi::buildEditPane(QWidget* parent, const DeducteeEditorVariant& v)
{
    const DeducteeRowTables& rows = v.rows;
    auto* pane = new QWidget(parent);
    auto* right = new QVBoxLayout(pane);
    right->setContentsMargins(0, 0, 0, 0);
    fmEdit = MakeNamed<QGroupBox>("fmEdit", pane);
    fmEdit->setTitle(QStringLiteral("Deductee Details Screen"));
    right->addWidget(fmEdit);

    const int captions = captionWidth(fmEdit, rows.all(), v.moreCaptions);
    const int values = EditValueWidth(fmEdit);

    FieldGrid grid(fmEdit);
    Frame1 = AddEditRows(grid, fmEdit, rows.edit, rows.tax, rows.taxTotals, rows.later, captions, values);

    if (v.remittanceScreen) {
        cmbIs115BAC = MakeNamed<QComboBox>("cmbIs115BAC", fmEdit);
        cmbIs115BAC->setEditable(true);
        cmbIs115BAC->setCurrentIndex(-1);
        grid.addLine(MakeLabel("lblIs115BAC", QStringLiteral("Is 115 BAC?"), fmEdit, Qt::AutoText), cmbIs115BAC);
        cmdAdditionalDetails = MakeButton("cmdAdditionalDetails", QStringLiteral("Click for additional details"), fmEdit);
        grid.addLine(MakeLabel("lblAdditionalDetail", QStringLiteral("Additional Details"), fmEdit, Qt::AutoText),
                     cmdAdditionalDetails);
        grid.addRows(rows.sections);
    }

    lblReason = MakeLabel("lblReason", QString(), fmEdit, Qt::AutoText);
    {
        QFont bold = boldOf(lblReason);
        if (v.compactScreen) {
            bold.setPointSize(9);
            lblReason->setAlignment(Qt::AlignCenter);
        } else {
            lblReason->setAlignment(Qt::AlignRight);
        }
        lblReason->setFont(bold);
        QPalette p = lblReason->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lblReason->setPalette(p);
    }
    grid.addSpanning(lblReason);
    grid.setColumnWidths(captions, values);

    if (v.remittanceScreen) {
        // The additional-details frame lies over the rows of the edit screen.
        frmAdditionalDetail = MakeNamed<QGroupBox>("frmAdditionalDetail", fmEdit);
        frmAdditionalDetail->setTitle(QStringLiteral("Additional Details"));
        frmAdditionalDetail->setAutoFillBackground(true);
        {
            FieldGrid more(frmAdditionalDetail);
            more.addRows(rows.additional);
            cmdAdditionalOK = MakeButton("cmdAdditionalOK", QStringLiteral("OK"), frmAdditionalDetail);
            more.addLine(nullptr, nullptr, cmdAdditionalOK);
            more.layout()->setRowStretch(more.lineCount(), 1);
        }
        frmAdditionalDetail->hide();
        grid.layout()->addWidget(frmAdditionalDetail, 1, 0, grid.lineCount() - 1, 3);
        CoverControls(frmAdditionalDetail);   // over the rows of the grid
    }
    grid.layout()->setRowStretch(grid.lineCount(), 1);

    right->addStretch();
    return pane;
}

// The choice of a workbook: the older screen's under the panes, a child of the window; the newer
// screen's over the edit screen, in front of it, not in a layout: a child of the panes' frame, so
// that it moves with the edit screen as the panes scroll, and the disabled edit screen leaves it
// enabled.
void DeducteeEditorUi::buildWorkbookChoice(QWidget* parent, const DeducteeEditorVariant& v)
{
    fmSelectExcel = MakeNamed<QFrame>("fmSelectExcel", parent);
    fmSelectExcel->setFrameShape(QFrame::Box);
    fmSelectExcel->setAutoFillBackground(true);
    fmSelectExcel->hide();
    auto* label = MakeLabel("lblSelectExcelSheet", QStringLiteral("Select Excel sheet"), fmSelectExcel, Qt::AutoText);
    txtExcelSheet = MakeNamed<QLineEdit>("txtExcelSheet", fmSelectExcel);
    cmdBrowse = MakeButton("cmdBrowse", QStringLiteral("...."), fmSelectExcel);
    cmdOk = MakeButton("cmdOk", QStringLiteral("&Ok"), fmSelectExcel);
    cmdCancel = MakeButton("cmdCancel", QStringLiteral("&Cancel"), fmSelectExcel);
    const QFontMetrics fm = txtExcelSheet->fontMetrics();
    // The path with its "...." on one line, Ok and Cancel under it.
    auto* lines = new QGridLayout(fmSelectExcel);
    lines->addWidget(label, 0, 0);
    lines->addWidget(txtExcelSheet, 0, 1);
    lines->addWidget(cmdBrowse, 0, 2);
    auto* buttons = new QHBoxLayout;
    if (!v.compactScreen) {
        // Not used by the import; hidden by the opening layout.
        lblNoOfRecord = MakeLabel("lblNoOfRecord", QString(), fmSelectExcel, Qt::AutoText);
        buttons->addWidget(lblNoOfRecord);
    }
    buttons->addStretch(1);
    buttons->addWidget(cmdOk);
    buttons->addWidget(cmdCancel);
    lines->addLayout(buttons, 1, 0, 1, 3);
    lines->setColumnStretch(1, 1);
    if (v.compactScreen) {
        // At the foot of the edit screen, in front of its last rows and as wide as it.
        txtExcelSheet->setMinimumWidth(fm.horizontalAdvance(QString(20, QLatin1Char('W'))));
        QFrame* frame = fmSelectExcel;
        StandOver(frame, fmEdit, [frame](const QRect& edit) {
            const int inset = 6;
            const int room = frame->parentWidget()->width();
            const QSize wanted = frame->sizeHint();
            const int w = std::min(std::max(edit.width() - 2 * inset, wanted.width()), room);
            const int x = std::clamp(edit.left() + inset, 0, room - w);
            const int y = std::max(edit.bottom() - inset - wanted.height(), edit.top());
            return QRect(x, y, w, wanted.height());
        });
        return;
    }
    // Along the top of the edit screen, as wide as it: the challan list beside it stays in view,
    // and two lines let it stand whole over an edit screen of the least width.
    QFrame* frame = fmSelectExcel;
    StandOver(frame, fmEdit, [frame](const QRect& edit) {
        return QRect(edit.left(), edit.top(), edit.width(), frame->sizeHint().height());
    });
    QPalette p = fmSelectExcel->palette();
    p.setColor(QPalette::Window, kLightGreen);
    fmSelectExcel->setPalette(p);
    // Room for a file name; a long path scrolls in the box.
    txtExcelSheet->setMinimumWidth(fm.averageCharWidth() * 16);
}

void DeducteeEditorUi::findRowBoxes(QDialog* w, const DeducteeEditorVariant& v)
{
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
    find(cmbSpl, "cmbSpl");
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
    find(txtRPanRef, "txtRPanRef");
    find(txtRPurchase, "txtRPurchase");
    find(mskRPayDate, "mskRPayDate");
    find(mskRDEDDate, "mskRDEDDate");
    if (v.remittanceScreen) {
        find(txtRCertNo, "txtRCertNo");
        find(txtr15CA, "txtr15CA");
        find(txtREmailId, "txtREmailId");
        find(txtRContact, "txtRContact");
        find(txtRAddress, "txtRAddress");
        find(txtRTIN, "txtRTIN");
        find(cmbrItTdsRate, "cmbrItTdsRate");
        find(cmbrNatureOfRemit, "cmbrNatureOfRemit");
        find(cmbrCountryOfRemit, "cmbrCountryOfRemit");
        find(cmbTdsCode[0], "cmbTdsCode(0)");
        find(cmbTdsCode[1], "cmbTdsCode(1)");
        find(cmbNatureOfRemit, "cmbNatureOfRemit");
        find(cmbCountryOfRemit, "cmbCountryOfRemit");
        // The filed 4NF box starts holding one blank.
        if (auto* more = w->findChild<QLineEdit*>(QStringLiteral("txtMore1Crore")))
            more->setText(QStringLiteral(" "));
    }
    if (v.compactScreen) {
        // The grey total box.
        QPalette p = txtTot->palette();
        p.setColor(QPalette::Base, QColor(0xE0, 0xE0, 0xE0));
        txtTot->setPalette(p);
    }
    SizeNameBoxes(w, EditValueWidth(fmEdit));
}

} // namespace mendora
