#include "deductee/DeducteeEditorUi.h"
#include "deductee/EditorWidgets.h"
#include "deductee/DeducteeScreen.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "session/FieldGrid.h"
#include "session/SharedWidgets.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mendora {

using namespace editorui;

void DeducteeEditorUi::build(QDialog* window)
{
    window->setWindowTitle(QStringLiteral("Deductee Details "));
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    window->setFont(f);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(2, 2, 2, 2);
    fmMain = MakeNamed<QFrame>("fmMain", nullptr);
    auto* mainRow = new QHBoxLayout(fmMain);
    mainRow->setContentsMargins(4, 4, 4, 4);
    mainRow->addWidget(buildListPane(fmMain));
    mainRow->addWidget(buildEditPane(fmMain));
    outer->addWidget(ScrollingContent(fmMain, window), 1);

    findRowBoxes(window);
    fmEdit->setEnabled(false);
}

QWidget* DeducteeEditorUi::buildListPane(QWidget* parent)
{
    auto* pane = new QWidget(parent);
    auto* left = new QVBoxLayout(pane);
    left->setContentsMargins(0, 0, 0, 0);

    lstChallan = AddChallanList(pane, left);
    lstDeductee = AddDeducteeList(pane, left);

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

    const TotalsPanel totals = AddTotalsPanel(pane, left);
    fmTotal = totals.fmTotal;
    txtTotAmt = totals.txtTotAmt;
    txtAllocateAmt = totals.txtAllocateAmt;
    txtTotDed = totals.txtTotDed;
    txtDedAnnexAmt = totals.txtDedAnnexAmt;
    txtNsdlBal = totals.txtNsdlBal;
    txtBal = totals.txtBal;

    frameValid69Help = MakeNamed<QFrame>("frameValid69Help", pane);
    frameValid69Help->setFrameShape(QFrame::Box);
    {
        auto* v = new QVBoxLayout(frameValid69Help);
        v->addWidget(MakeLabel("Picture2",
                           QStringLiteral("<b>Reason for No Deduction Under Relevant Section as per Valid69.Jar</b>"
                                          "<table border=1 cellspacing=0 cellpadding=3>"
                                          "<tr><th>Form</th><th>Section</th><th>Reason flag</th><th></th></tr>"
                                          "<tr><td>26Q</td><td>94A</td><td>D</td><td rowspan=7>Where TOTAL TDS=0</td></tr>"
                                          "<tr><td>26Q</td><td>4NF</td><td>M</td></tr>"
                                          "<tr><td>26Q</td><td>BA1, BA2</td><td>O</td></tr>"
                                          "<tr><td>26Q</td><td>all sections</td><td>E</td></tr>"
                                          "<tr><td>27Q</td><td>all sections</td><td>G</td></tr>"
                                          "<tr><td>27Q</td><td>4NF</td><td>M</td></tr>"
                                          "<tr><td>27Q</td><td>BA1, BA2, BA3</td><td>O</td></tr></table>"),
                           frameValid69Help, Qt::AutoText));
        cmdValid69OK = MakeButton("cmdValid69OK", QStringLiteral("Ok"), frameValid69Help);
        v->addWidget(cmdValid69OK);
    }
    frameValid69Help->hide();
    left->addWidget(frameValid69Help);

    auto* fmHelp = MakeNamed<QFrame>("fmHelp", pane);
    fmHelp->setAutoFillBackground(true);
    {
        QPalette p = fmHelp->palette();
        p.setColor(QPalette::Window, kTipBackground);
        fmHelp->setPalette(p);
        auto* v = new QVBoxLayout(fmHelp);
        v->addWidget(MakeLabel("lblHelp1", QStringLiteral("1. You may add, delete or update a deductee record"), fmHelp, Qt::AutoText));
        v->addWidget(MakeLabel("lblHelp2", QStringLiteral("2. Modification & Deletion is not allowed for 'F' flag entries"), fmHelp, Qt::AutoText));
    }
    left->addWidget(fmHelp);

    auto* buttons = new QHBoxLayout;
    cmdHelp = MakeButton("cmdHelp", QStringLiteral("&Help"), pane);
    cmdAdd = MakeButton("cmdAdd", QStringLiteral("&Add"), pane);
    cmdModify = MakeButton("cmdModify", QStringLiteral("&Modify"), pane);
    cmdDelete = MakeButton("cmdDelete", QStringLiteral("&Delete"), pane);
    cmdExit = MakeButton("cmdExit", QStringLiteral("E&xit"), pane);
    for (QPushButton* b : {cmdHelp, cmdAdd, cmdModify, cmdDelete, cmdExit})
        buttons->addWidget(b);
    left->addLayout(buttons);

    auto* fraPassword = MakeNamed<QFrame>("fraPassword", pane);
    {
        auto* h = new QHBoxLayout(fraPassword);
        h->addWidget(MakeLabel("lblPassword", QStringLiteral("Enter a Password"), fraPassword, Qt::AutoText));
        auto* pw = MakeNamed<QLineEdit>("txtPassword", fraPassword);
        pw->setEchoMode(QLineEdit::Password);
        h->addWidget(pw);
        h->addWidget(MakeButton("cmdPassOK", QStringLiteral("OK"), fraPassword));
    }
    fraPassword->hide();
    left->addWidget(fraPassword);
    return pane;
}

QWidget* DeducteeEditorUi::buildEditPane(QWidget* parent)
{
    const DeducteeRowTables& rows = DeducteeRows();
    auto* pane = new QWidget(parent);
    auto* right = new QVBoxLayout(pane);
    right->setContentsMargins(0, 0, 0, 0);
    fmEdit = MakeNamed<QGroupBox>("fmEdit", pane);
    fmEdit->setTitle(QStringLiteral("Deductee Details Screen"));
    right->addWidget(fmEdit);

    const int captions = captionWidth(fmEdit, rows.all(), {"Is 115 BAC?", "Additional Details"});
    const int values = EditValueWidth(fmEdit);

    FieldGrid grid(fmEdit);
    Frame1 = AddEditRows(grid, fmEdit, rows.edit, rows.tax, rows.taxTotals, rows.later, captions, values);

    cmbIs115BAC = MakeNamed<QComboBox>("cmbIs115BAC", fmEdit);
    cmbIs115BAC->setEditable(true);
    cmbIs115BAC->setCurrentIndex(-1);
    grid.addLine(MakeLabel("lblIs115BAC", QStringLiteral("Is 115 BAC?"), fmEdit, Qt::AutoText), cmbIs115BAC);
    cmdAdditionalDetails = MakeButton("cmdAdditionalDetails", QStringLiteral("Click for additional details"), fmEdit);
    grid.addLine(MakeLabel("lblAdditionalDetail", QStringLiteral("Additional Details"), fmEdit, Qt::AutoText), cmdAdditionalDetails);
    grid.addRows(rows.sections);

    lblReason = MakeLabel("lblReason", QString(), fmEdit, Qt::AutoText);
    lblReason->setAlignment(Qt::AlignRight);
    lblReason->setFont(boldOf(lblReason));
    {
        QPalette p = lblReason->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lblReason->setPalette(p);
    }
    grid.addSpanning(lblReason);
    grid.setColumnWidths(captions, values);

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
    grid.layout()->setRowStretch(grid.lineCount(), 1);

    auto* lower = new QHBoxLayout;
    auto* cmdExport = MakeButton("cmdExport", QStringLiteral("Export for Modify"), pane);
    cmdValid69Help = MakeButton("cmdValid69Help", QStringLiteral("Valid 69 Help"), pane);
    auto* cmdReadExcel = MakeButton("cmdReadExcel", QStringLiteral("Import From Excel"), pane);
    lower->addWidget(cmdExport);
    lower->addWidget(cmdValid69Help);
    lower->addWidget(cmdReadExcel);
    lower->addStretch();
    right->addLayout(lower);
    right->addStretch();
    cmdExport->hide();
    cmdReadExcel->hide();
    return pane;
}

void DeducteeEditorUi::findRowBoxes(QDialog* w)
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
    find(txtRPanRef, "txtRPanRef");
    find(txtRGross, "txtRGross");
    find(txtRTds, "txtRTds");
    find(txtRSurcharge, "txtRSurcharge");
    find(txtREduCess, "txtREduCess");
    find(txtRPaid, "txtRPaid");
    find(txtRRate, "txtRRate");
    find(txtRPurchase, "txtRPurchase");
    find(txtRCertNo, "txtRCertNo");
    find(txtr15CA, "txtr15CA");
    find(txtREmailId, "txtREmailId");
    find(txtRContact, "txtRContact");
    find(txtRAddress, "txtRAddress");
    find(txtRTIN, "txtRTIN");
    find(txtRCoName, "txtRCoName");
    find(mskRPayDate, "mskRPayDate");
    find(mskRDEDDate, "mskRDEDDate");
    find(cmbRCode, "cmbRCode");
    find(cmbRBookEntry, "cmbRBookEntry");
    find(cmbRSpl, "cmbRSpl");
    find(cmbRGrossingUp, "cmbRGrossingUp");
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
    SizeNameBoxes(w, EditValueWidth(fmEdit));
}

void DeducteeEditorUi::sizeChallanColumns() { SizeChallanColumns(lstChallan); }

void DeducteeEditorUi::sizeDeducteeColumns() { SizeDeducteeColumns(lstDeductee); }

} // namespace mendora
