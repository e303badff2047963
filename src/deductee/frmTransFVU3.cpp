#include "deductee/frmTransFVU3.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/EntryRules.h"
#include "deductee/PanCheck.h"
#include "deductee/PickLists.h"
#include "session/SharedRoutines.h"
#include "platform/DateBox.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QTimer>
#include <QFile>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mendora {

namespace {

// Column values of a table row, found by name whatever the case the schema spells it in.
// Row of platform/Database.h reads rows the same way (text() here is its plainText()); this
// class gives way to it when the window is split.
class RowValues {
public:
    RowValues() = default;
    explicit RowValues(const QVariantMap& row)
    {
        for (auto it = row.cbegin(); it != row.cend(); ++it)
            m_values.insert(it.key().toLower(), it.value());
    }
    QVariant value(const QString& column) const { return m_values.value(column.toLower()); }
    QString text(const QString& column) const { return PlainText(value(column)); }
    QString dateText(const QString& column) const
    {
        return PlainDate(value(column));
    }
    QDate date(const QString& column) const { return DateFromDb(value(column)); }
    bool isNull(const QString& column) const { const QVariant v = value(column); return !v.isValid() || v.isNull(); }
    bool isEmpty() const { return m_values.isEmpty(); }
private:
    QHash<QString, QVariant> m_values;
};

QString TrimUpper(const QString& s) { return VbTrim(s).toUpper(); }

const QColor kTipBackground(224, 255, 255);

} // namespace

frmTransFVU3::frmTransFVU3(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session)
{
    setObjectName(QStringLiteral("frmTransFVU3"));
    buildWindow();
    runOpening();
}

frmTransFVU3::~frmTransFVU3() = default;

// ---- building the window ------------------------------------------------------------------------

template <typename T>
T* frmTransFVU3::make(const char* name, QWidget* parent)
{
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLineEdit* frmTransFVU3::box(const char* name, int maxLength, QWidget* parent, bool rightAligned)
{
    QLineEdit* e = make<QLineEdit>(name, parent);
    if (maxLength > 0)
        e->setMaxLength(maxLength);
    if (rightAligned)
        e->setAlignment(Qt::AlignRight);
    return e;
}

QComboBox* frmTransFVU3::combo(const char* name, bool editable, QWidget* parent)
{
    QComboBox* c = make<QComboBox>(name, parent);
    c->setEditable(editable);
    c->setCurrentIndex(-1);
    return c;
}

QLabel* frmTransFVU3::label(const char* name, const QString& text, QWidget* parent)
{
    QLabel* l = make<QLabel>(name, parent);
    l->setText(text);
    return l;
}

void frmTransFVU3::buildWindow()
{
    setWindowTitle(QStringLiteral("Deductee Details "));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);

    auto* outer = new QVBoxLayout(this);
    fmMain = make<QFrame>("fmMain", this);
    outer->addWidget(fmMain);
    auto* mainRow = new QHBoxLayout(fmMain);

    // Left part: lists, totals, commands.
    auto* left = new QVBoxLayout;
    mainRow->addLayout(left, 1);
    QFont bold = font();
    bold.setBold(true);

    Label1 = label("Label1", QStringLiteral("Challan Grid"), fmMain);
    Label1->setFont(bold);
    Label1->setAlignment(Qt::AlignCenter);
    left->addWidget(Label1);
    lstChallan = make<QTreeWidget>("lstChallan", fmMain);
    lstChallan->setRootIsDecorated(false);
    lstChallan->setUniformRowHeights(true);
    lstChallan->setAllColumnsShowFocus(true);
    left->addWidget(lstChallan, 1);

    Label4 = label("Label4", QStringLiteral("Deductee Grid"), fmMain);
    Label4->setFont(bold);
    Label4->setAlignment(Qt::AlignCenter);
    left->addWidget(Label4);
    lstDeductee = make<QTreeView>("lstDeductee", fmMain);
    lstDeductee->setRootIsDecorated(false);
    lstDeductee->setUniformRowHeights(true);
    lstDeductee->setAllColumnsShowFocus(true);
    lstDeductee->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDeductee->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDeductee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_model = new DeducteeListModel(this);
    lstDeductee->setModel(m_model);
    left->addWidget(lstDeductee, 2);

    auto* pageRow = new QHBoxLayout;
    Label16 = label("Label16", QStringLiteral("Select For Next DD Records"), fmMain);
    Combo1 = combo("Combo1", true, fmMain);
    pageRow->addWidget(Label16);
    pageRow->addWidget(Combo1);
    pageRow->addStretch();
    left->addLayout(pageRow);
    Label16->hide();
    Combo1->hide();

    fmTotal = make<QGroupBox>("fmTotal", fmMain);
    auto* tot = new QGridLayout(fmTotal);
    auto totalBox = [&](const char* name, const char* labelName, const QString& caption, int r) {
        QLineEdit* e = box(name, 0, fmTotal, true);
        e->setEnabled(false);
        tot->addWidget(label(labelName, caption, fmTotal), r, 0);
        tot->addWidget(e, r, 1);
        return e;
    };
    txtTotAmt = totalBox("txtTotAmt", "lblTotAmt", QStringLiteral("Amount Paid as per Challan"), 0);
    txtAllocateAmt = totalBox("txtAllocateAmt", "lblAllocateAmt", QStringLiteral("Allocatable Amt "), 1);
    txtTotDed = totalBox("txtTotDed", "lblTotDed", QStringLiteral("Amount paid as Per Deductee"), 2);
    txtDedAnnexAmt = totalBox("txtDedAnnexAmt", "lblDedAnnexAmt", QStringLiteral("TIN Deductee annex Amt"), 3);
    txtNsdlBal = totalBox("txtNsdlBal", "lblNsdlBal", QStringLiteral("TIN Pending Balance"), 4);
    left->addWidget(fmTotal);

    auto* balRow = new QHBoxLayout;
    Label9 = label("Label9", QStringLiteral("Balance"), fmMain);
    txtBal = box("txtBal", 0, fmMain, true);
    txtBal->setReadOnly(true);
    balRow->addWidget(Label9);
    balRow->addWidget(txtBal);
    left->addLayout(balRow);

    frameValid69Help = make<QFrame>("frameValid69Help", fmMain);
    frameValid69Help->setFrameShape(QFrame::Box);
    {
        auto* v = new QVBoxLayout(frameValid69Help);
        Picture2 = label("Picture2",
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
                         frameValid69Help);
        cmdValid69OK = make<QPushButton>("cmdValid69OK", frameValid69Help);
        cmdValid69OK->setText(QStringLiteral("Ok"));
        v->addWidget(Picture2);
        v->addWidget(cmdValid69OK);
    }
    frameValid69Help->hide();
    left->addWidget(frameValid69Help);

    fmHelp = make<QFrame>("fmHelp", fmMain);
    fmHelp->setAutoFillBackground(true);
    {
        QPalette p = fmHelp->palette();
        p.setColor(QPalette::Window, kTipBackground);
        fmHelp->setPalette(p);
        auto* v = new QVBoxLayout(fmHelp);
        v->addWidget(label("lblHelp1", QStringLiteral("1. You may add, delete or update a deductee record"), fmHelp));
        v->addWidget(label("lblHelp2", QStringLiteral("2. Modification & Deletion is not allowed for 'F' flag entries"), fmHelp));
    }
    left->addWidget(fmHelp);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const QString& caption, QWidget* parent) {
        QPushButton* b = make<QPushButton>(name, parent);
        b->setText(caption);
        b->setAutoDefault(false);
        return b;
    };
    cmdHelp = button("cmdHelp", QStringLiteral("&Help"), fmMain);
    cmdAdd = button("cmdAdd", QStringLiteral("&Add"), fmMain);
    cmdModify = button("cmdModify", QStringLiteral("&Modify"), fmMain);
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), fmMain);
    cmdExit = button("cmdExit", QStringLiteral("E&xit"), fmMain);
    for (QPushButton* b : {cmdHelp, cmdAdd, cmdModify, cmdDelete, cmdExit})
        buttons->addWidget(b);
    left->addLayout(buttons);

    fraPassword = make<QFrame>("fraPassword", fmMain);
    {
        auto* h = new QHBoxLayout(fraPassword);
        h->addWidget(label("lblPassword", QStringLiteral("Enter a Password"), fraPassword));
        QLineEdit* pw = box("txtPassword", 0, fraPassword);
        pw->setEchoMode(QLineEdit::Password);
        h->addWidget(pw);
        h->addWidget(button("cmdPasswordOK", QStringLiteral("OK"), fraPassword));
    }
    fraPassword->hide();
    left->addWidget(fraPassword);

    // Right part: the edit screen.
    auto* right = new QVBoxLayout;
    mainRow->addLayout(right, 1);
    fmEdit = make<QGroupBox>("fmEdit", fmMain);
    fmEdit->setTitle(QStringLiteral("Deductee Details Screen"));
    right->addWidget(fmEdit);
    auto* g = new QGridLayout(fmEdit);
    int r = 0;
    Label43 = label("Label43", QStringLiteral("Submitted"), fmEdit);
    Label42 = label("Label42", QStringLiteral("Correction"), fmEdit);
    Label43->setFont(bold);
    Label42->setFont(bold);
    g->addWidget(Label43, r, 1);
    g->addWidget(Label42, r, 2);
    ++r;
    auto addRow = [&](QLabel* caption, QWidget* submitted, QWidget* correction) {
        if (caption) g->addWidget(caption, r, 0);
        if (submitted) g->addWidget(submitted, r, 1);
        if (correction) g->addWidget(correction, r, 2);
        ++r;
    };

    txtPan = box("txtPan", 10, fmEdit);
    txtRPan = box("txtRPan", 10, fmEdit);
    addRow(label("lblPan", QStringLiteral("PAN of Deductee"), fmEdit), txtPan, txtRPan);
    txtPanRef = box("txtPanRef", 10, fmEdit);
    txtRPanRef = box("txtRPanRef", 10, fmEdit);
    addRow(label("lblPanRef", QStringLiteral("PAN Ref."), fmEdit), txtPanRef, txtRPanRef);
    lblCode = label("lblCode", QStringLiteral("Deductee Code"), fmEdit);
    cmbCode = combo("cmbCode", true, fmEdit);
    cmbRCode = combo("cmbRCode", false, fmEdit);
    addRow(lblCode, cmbCode, cmbRCode);
    txtCoName = box("txtCoName", 75, fmEdit);
    txtRCoName = box("txtRCoName", 75, fmEdit);
    addRow(label("lblCoName", QStringLiteral("Name of the Deductee"), fmEdit), txtCoName, txtRCoName);
    mskPaidDate = box("mskPaidDate", 10, fmEdit);
    mskRPayDate = make<DateBox>("mskRPayDate", fmEdit);
    addRow(label("lblPaidDate", QStringLiteral("Date of Payment"), fmEdit), mskPaidDate, mskRPayDate);
    txtGross = box("txtGross", 10, fmEdit, true);
    txtRGross = box("txtRGross", 12, fmEdit, true);
    addRow(label("lblGross", QStringLiteral("Amount Paid / Credited"), fmEdit), txtGross, txtRGross);
    lblBookEntry = label("lblBookEntry", QStringLiteral("Book Entry"), fmEdit);
    cmbBookEntry = combo("cmbBookEntry", false, fmEdit);
    cmbRBookEntry = combo("cmbRBookEntry", false, fmEdit);
    addRow(lblBookEntry, cmbBookEntry, cmbRBookEntry);

    Frame1 = make<QFrame>("Frame1", fmEdit);
    {
        auto* fg = new QGridLayout(Frame1);
        fg->setContentsMargins(0, 0, 0, 0);
        int fr = 0;
        auto frameRow = [&](QLabel* caption, QWidget* a, QWidget* b) {
            fg->addWidget(caption, fr, 0);
            if (a) fg->addWidget(a, fr, 1);
            if (b) fg->addWidget(b, fr, 2);
            ++fr;
        };
        lblTds = label("lblTds", QStringLiteral("T.D.S"), Frame1);
        txtTax = box("txtTax", 10, Frame1, true);
        txtRTds = box("txtRTds", 15, Frame1, true);
        frameRow(lblTds, txtTax, txtRTds);
        txtSur = box("txtSur", 10, Frame1, true);
        txtRSurcharge = box("txtRSurcharge", 15, Frame1, true);
        frameRow(label("lblSur", QStringLiteral("Surcharge"), Frame1), txtSur, txtRSurcharge);
        txtEdu = box("txtEdu", 10, Frame1, true);
        txtREduCess = box("txtREduCess", 15, Frame1, true);
        frameRow(label("lblEdu", QStringLiteral("Education Cess"), Frame1), txtEdu, txtREduCess);
        Frame2 = make<QFrame>("Frame2", Frame1);
        Frame2->setFrameShape(QFrame::HLine);
        fg->addWidget(Frame2, fr++, 0, 1, 3);
        lblTotal = label("lblTotal", QStringLiteral("Total Tax Deducted"), Frame1);
        txtTot = box("txtTot", 16, Frame1, true);
        txtTot->setEnabled(false);
        frameRow(lblTotal, txtTot, nullptr);
        txtPaid = box("txtPaid", 10, Frame1, true);
        txtRPaid = box("txtRPaid", 15, Frame1, true);
        frameRow(label("lblPaid", QStringLiteral("Total Tax Deposited"), Frame1), txtPaid, txtRPaid);
    }
    g->addWidget(Frame1, r++, 0, 1, 3);

    lblDateofDed = label("lblDateofDed", QStringLiteral("Date of Deduction"), fmEdit);
    mskDeductDate = box("mskDeductDate", 10, fmEdit);
    mskRDEDDate = make<DateBox>("mskRDEDDate", fmEdit);
    addRow(lblDateofDed, mskDeductDate, mskRDEDDate);
    lblRate = label("lblRate", QStringLiteral("Rate of Tds"), fmEdit);
    txtRate = box("txtRate", 10, fmEdit, true);
    txtRRate = box("txtRRate", 7, fmEdit, true);
    addRow(lblRate, txtRate, txtRRate);
    cmbSpl = combo("cmbSpl", false, fmEdit);
    cmbRSpl = combo("cmbRSpl", false, fmEdit);
    addRow(label("lblSpl", QStringLiteral("Reason for Non. Ded."), fmEdit), cmbSpl, cmbRSpl);

    lblGrossing = label("lblGrossing", QStringLiteral("Grossing up Indicator"), fmEdit);
    cmbGrossingUp = combo("cmbGrossingUp", false, fmEdit);
    cmbRGrossingUp = combo("cmbRGrossingUp", false, fmEdit);
    txtPurchase = box("txtPurchase", 15, fmEdit, true);
    txtRPurchase = box("txtRPurchase", 15, fmEdit, true);
    {
        auto* s = new QHBoxLayout;
        s->addWidget(cmbGrossingUp);
        s->addWidget(txtPurchase);
        auto* c = new QHBoxLayout;
        c->addWidget(cmbRGrossingUp);
        c->addWidget(txtRPurchase);
        g->addWidget(lblGrossing, r, 0);
        g->addLayout(s, r, 1);
        g->addLayout(c, r, 2);
        ++r;
    }
    for (QWidget* w : std::initializer_list<QWidget*>{lblGrossing, cmbGrossingUp, cmbRGrossingUp, txtPurchase, txtRPurchase})
        w->hide();

    lblSecCode = label("lblSecCode", QStringLiteral("Section Code"), fmEdit);
    cmbTdsCode[0] = combo("cmbTdsCode(0)", true, fmEdit);
    cmbTdsCode[1] = combo("cmbTdsCode(1)", false, fmEdit);
    addRow(lblSecCode, cmbTdsCode[0], cmbTdsCode[1]);
    lblCert = label("lblCert", QStringLiteral("Certificate No.by AO"), fmEdit);
    txtCertNo = box("txtCertNo", 20, fmEdit, true);
    txtRCertNo = box("txtRCertNo", 20, fmEdit, true);
    addRow(lblCert, txtCertNo, txtRCertNo);
    lblItTdsRate = label("lblItTdsRate", QStringLiteral("TDS Rate is as per IT / DTAA"), fmEdit);
    cmbItTdsRate = combo("cmbItTdsRate", false, fmEdit);
    cmbrItTdsRate = combo("cmbrItTdsRate", false, fmEdit);
    addRow(lblItTdsRate, cmbItTdsRate, cmbrItTdsRate);
    lblNatureOfRemit = label("lblNatureOfRemit", QStringLiteral("Nature of remittance"), fmEdit);
    cmbNatureOfRemit = combo("cmbNatureOfRemit", false, fmEdit);
    cmbrNatureOfRemit = combo("cmbrNatureOfRemit", false, fmEdit);
    addRow(lblNatureOfRemit, cmbNatureOfRemit, cmbrNatureOfRemit);
    lbl15CA = label("lbl15CA", QStringLiteral("Unique ACK No 15CA"), fmEdit);
    txt15CA = box("txt15CA", 15, fmEdit, true);
    txtr15CA = box("txtr15CA", 15, fmEdit, true);
    addRow(lbl15CA, txt15CA, txtr15CA);
    lblCountryOfRemit = label("lblCountryOfRemit", QStringLiteral("Country of residence of deductee"), fmEdit);
    cmbCountryOfRemit = combo("cmbCountryOfRemit", false, fmEdit);
    cmbrCountryOfRemit = combo("cmbrCountryOfRemit", false, fmEdit);
    addRow(lblCountryOfRemit, cmbCountryOfRemit, cmbrCountryOfRemit);
    for (QWidget* w : std::initializer_list<QWidget*>{lblSecCode, cmbTdsCode[0], cmbTdsCode[1], lblCert, txtCertNo, txtRCertNo,
                                                      lblItTdsRate, cmbItTdsRate, cmbrItTdsRate, lblNatureOfRemit,
                                                      cmbNatureOfRemit, cmbrNatureOfRemit, lbl15CA, txt15CA, txtr15CA,
                                                      lblCountryOfRemit, cmbCountryOfRemit, cmbrCountryOfRemit})
        w->hide();

    lblIs115BAC = label("lblIs115BAC", QStringLiteral("Is 115 BAC?"), fmEdit);
    cmbIs115BAC = combo("cmbIs115BAC", true, fmEdit);
    addRow(lblIs115BAC, cmbIs115BAC, nullptr);
    lblIs115BAC->hide();
    cmbIs115BAC->hide();

    lblAdditionalDetail = label("lblAdditionalDetail", QStringLiteral("Additional Details"), fmEdit);
    cmdAdditionalDetails = button("cmdAdditionalDetails", QStringLiteral("Click for additional details"), fmEdit);
    addRow(lblAdditionalDetail, cmdAdditionalDetails, nullptr);

    lblExcess1cr4NF = label("lblExcess1cr4NF", QStringLiteral("Excess 1 Cr(U/S 4NF)"), fmEdit);
    lblLess1Crore = label("lblLess1Crore", QStringLiteral("20> and <1cr"), fmEdit);
    lblMore1Crore = label("lblMore1Crore", QStringLiteral("> 1cr"), fmEdit);
    lblLess1CroreR = label("lblLess1CroreR", QStringLiteral("20> and <1cr"), fmEdit);
    lblMore1CroreR = label("lblMore1CroreR", QStringLiteral("> 1cr"), fmEdit);
    txtLess1Crore = box("txtLess1Crore", 0, fmEdit);
    txtMore1Crore = box("txtMore1Crore", 0, fmEdit);
    txtMore1Crore->setText(QStringLiteral(" "));
    txtLess1CroreR = box("txtLess1CroreR", 0, fmEdit);
    txtMore1CroreR = box("txtMore1CroreR", 0, fmEdit);
    {
        auto pair = [](QWidget* a, QWidget* b, QWidget* c, QWidget* d) {
            auto* grid = new QGridLayout;
            grid->addWidget(a, 0, 0);
            grid->addWidget(b, 0, 1);
            grid->addWidget(c, 1, 0);
            grid->addWidget(d, 1, 1);
            return grid;
        };
        g->addWidget(lblExcess1cr4NF, r, 0);
        g->addLayout(pair(lblLess1Crore, lblMore1Crore, txtLess1Crore, txtMore1Crore), r, 1);
        g->addLayout(pair(lblLess1CroreR, lblMore1CroreR, txtLess1CroreR, txtMore1CroreR), r, 2);
        ++r;
    }
    lblExcess1cr = label("lblExcess1cr", QStringLiteral("Excess 1 Cr(U/S 94N)"), fmEdit);
    txtExcess1cr = box("txtExcess1cr", 0, fmEdit, true);
    txtRExcess1cr = box("txtRExcess1cr", 0, fmEdit, true);
    addRow(lblExcess1cr, txtExcess1cr, txtRExcess1cr);

    lblvalid70 = label("lblvalid70", QStringLiteral("6CO,6CP,6CQ,6CR"), fmEdit);
    lblLiabletotds = label("lblLiabletotds", QStringLiteral("Liable to tds"), fmEdit);
    lblChallanSrNo = label("lblChallanSrNo", QStringLiteral("Challan Sr No"), fmEdit);
    lblchallanPayDate = label("lblchallanPayDate", QStringLiteral("Challan Pay Date"), fmEdit);
    lblRLiabletotds = label("lblRLiabletotds", QStringLiteral("Liable to tds"), fmEdit);
    lblRChallanSrNo = label("lblRChallanSrNo", QStringLiteral("Challan Sr No"), fmEdit);
    lblRchallanPayDate = label("lblRchallanPayDate", QStringLiteral("Challan Pay Date"), fmEdit);
    txtLiableToTDS = box("txtLiableToTDS", 1, fmEdit);
    txtCHLNSrNo = box("txtCHLNSrNo", 10, fmEdit);
    MskdtChallanPymtDate = box("MskdtChallanPymtDate", 0, fmEdit);
    MskdtChallanPymtDate->setInputMask(QStringLiteral("99/99/9999"));
    txtRLiableToTDS = box("txtRLiableToTDS", 1, fmEdit);
    txtRCHLNSrNo = box("txtRCHLNSrNo", 10, fmEdit);
    MskdtRChallanPymtDate = box("MskdtRChallanPymtDate", 0, fmEdit);
    MskdtRChallanPymtDate->setInputMask(QStringLiteral("99/99/9999"));
    {
        auto triple = [](QWidget* a, QWidget* b, QWidget* c, QWidget* d, QWidget* e, QWidget* f) {
            auto* grid = new QGridLayout;
            grid->addWidget(a, 0, 0);
            grid->addWidget(b, 0, 1);
            grid->addWidget(c, 0, 2);
            grid->addWidget(d, 1, 0);
            grid->addWidget(e, 1, 1);
            grid->addWidget(f, 1, 2);
            return grid;
        };
        g->addWidget(lblvalid70, r, 0);
        g->addLayout(triple(lblLiabletotds, lblChallanSrNo, lblchallanPayDate, txtLiableToTDS, txtCHLNSrNo, MskdtChallanPymtDate), r, 1);
        g->addLayout(triple(lblRLiabletotds, lblRChallanSrNo, lblRchallanPayDate, txtRLiableToTDS, txtRCHLNSrNo,
                            MskdtRChallanPymtDate), r, 2);
        ++r;
    }

    lblReason = label("lblReason", QString(), fmEdit);
    lblReason->setAlignment(Qt::AlignRight);
    lblReason->setFont(bold);
    {
        QPalette p = lblReason->palette();
        p.setColor(QPalette::WindowText, Qt::red);
        lblReason->setPalette(p);
    }
    g->addWidget(lblReason, r++, 0, 1, 3);
    lblNoOfRecord = label("lblNoOfRecord", QString(), fmEdit);
    g->addWidget(lblNoOfRecord, r++, 0, 1, 3);

    // The additional-details frame lies over the edit screen.
    frmAdditionalDetail = make<QGroupBox>("frmAdditionalDetail", fmEdit);
    frmAdditionalDetail->setTitle(QStringLiteral("Additional Details"));
    {
        auto* ag = new QGridLayout(frmAdditionalDetail);
        int ar = 0;
        auto addRowA = [&](QLabel* caption, QWidget* a, QWidget* b) {
            ag->addWidget(caption, ar, 0);
            ag->addWidget(a, ar, 1);
            ag->addWidget(b, ar, 2);
            ++ar;
        };
        Label6 = label("Label6", QStringLiteral("Email id"), frmAdditionalDetail);
        txtEmailId = box("txtEmailId", 75, frmAdditionalDetail, true);
        txtREmailId = box("txtREmailId", 75, frmAdditionalDetail, true);
        addRowA(Label6, txtEmailId, txtREmailId);
        Label7 = label("Label7", QStringLiteral("Contact No."), frmAdditionalDetail);
        txtContact = box("txtContact", 15, frmAdditionalDetail, true);
        txtRContact = box("txtRContact", 15, frmAdditionalDetail, true);
        addRowA(Label7, txtContact, txtRContact);
        Label10 = label("Label10", QStringLiteral("Address"), frmAdditionalDetail);
        txtAddress = box("txtAddress", 150, frmAdditionalDetail, true);
        txtRAddress = box("txtRAddress", 150, frmAdditionalDetail, true);
        addRowA(Label10, txtAddress, txtRAddress);
        Label13 = label("Label13", QStringLiteral("TIN\\UIN"), frmAdditionalDetail);
        txtTIN = box("txtTIN", 25, frmAdditionalDetail, true);
        txtRTIN = box("txtRTIN", 25, frmAdditionalDetail, true);
        addRowA(Label13, txtTIN, txtRTIN);
        Label14 = label("Label14", QStringLiteral("Is Non-Resident"), frmAdditionalDetail);
        cmbTCS_NRI = combo("cmbTCS_NRI", false, frmAdditionalDetail);
        cmbRTCS_NRI = combo("cmbRTCS_NRI", false, frmAdditionalDetail);
        addRowA(Label14, cmbTCS_NRI, cmbRTCS_NRI);
        Label15 = label("Label15", QStringLiteral("Is Non-Resident having a PE"), frmAdditionalDetail);
        cmbTCS_NRI_PE = combo("cmbTCS_NRI_PE", false, frmAdditionalDetail);
        cmbRTCS_NRI_PE = combo("cmbRTCS_NRI_PE", false, frmAdditionalDetail);
        addRowA(Label15, cmbTCS_NRI_PE, cmbRTCS_NRI_PE);
        cmdAdditionalOK = button("cmdAdditionalOK", QStringLiteral("OK"), frmAdditionalDetail);
        ag->addWidget(cmdAdditionalOK, ar, 2);
    }
    frmAdditionalDetail->hide();
    g->addWidget(frmAdditionalDetail, 1, 0, r - 1, 3);
    g->setRowStretch(r, 1);

    auto* lower = new QHBoxLayout;
    cmdExport = button("cmdExport", QStringLiteral("Export for Modify"), fmMain);
    cmdValid69Help = button("cmdValid69Help", QStringLiteral("Valid 69 Help"), fmMain);
    cmdReadExcel = button("cmdReadExcel", QStringLiteral("Import From Excel"), fmMain);
    lower->addWidget(cmdExport);
    lower->addWidget(cmdValid69Help);
    lower->addWidget(cmdReadExcel);
    lower->addStretch();
    right->addLayout(lower);
    cmdExport->hide();
    cmdReadExcel->hide();

    // The spreadsheet exchange's workbook choice, outside the main frame.
    fmSelectExcel = make<QFrame>("fmSelectExcel", this);
    {
        auto* h = new QHBoxLayout(fmSelectExcel);
        h->addWidget(label("lblSelectExcel", QStringLiteral("Select Excel sheet"), fmSelectExcel));
        h->addWidget(box("txtExcelPath", 0, fmSelectExcel));
        h->addWidget(button("cmdBrowseExcel", QStringLiteral("...."), fmSelectExcel));
        h->addWidget(button("cmdExcelOk", QStringLiteral("&Ok"), fmSelectExcel));
        h->addWidget(button("cmdExcelCancel", QStringLiteral("&Cancel"), fmSelectExcel));
    }
    fmSelectExcel->hide();
    outer->addWidget(fmSelectExcel);

    // Read-only Submitted column.
    for (QWidget* w : std::initializer_list<QWidget*>{txtPan, txtPanRef, cmbCode, txtCoName, mskPaidDate, txtGross, cmbBookEntry,
                                                      txtTax, txtSur, txtEdu, txtPaid, mskDeductDate, txtRate, cmbSpl,
                                                      cmbGrossingUp, txtPurchase, cmbTdsCode[0], txtCertNo, cmbItTdsRate,
                                                      cmbNatureOfRemit, txt15CA, cmbCountryOfRemit, txtExcess1cr, txtLess1Crore,
                                                      txtMore1Crore, txtLiableToTDS, txtCHLNSrNo, MskdtChallanPymtDate,
                                                      txtEmailId, txtContact, txtAddress, txtTIN, cmbTCS_NRI, cmbTCS_NRI_PE})
        w->setEnabled(false);
    fmEdit->setEnabled(false);

    // Events.
    connect(cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(cmdHelp, &QPushButton::clicked, this, &frmTransFVU3::onHelp);
    connect(cmdValid69Help, &QPushButton::clicked, this, &frmTransFVU3::onValid69Help);
    connect(cmdValid69OK, &QPushButton::clicked, frameValid69Help, &QWidget::hide);
    connect(cmdAdditionalDetails, &QPushButton::clicked, frmAdditionalDetail, &QWidget::show);
    connect(cmdAdditionalOK, &QPushButton::clicked, frmAdditionalDetail, &QWidget::hide);
    connect(lstChallan, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onChallanCurrentChanged(current); });
    connect(lstChallan->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { lstChallan->sortItems(column, Qt::AscendingOrder); });
    connect(lstDeductee->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onDeducteeCurrentChanged(current.row()); });
    connect(lstDeductee->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_filling = true;
        m_model->sortByColumnText(column);
        m_filling = false;
    });
    connect(Combo1, &QComboBox::activated, this, [this](int) { onPageChosen(); });
    connect(cmdAdd, &QPushButton::clicked, this, &frmTransFVU3::onAddClicked);
    connect(cmdModify, &QPushButton::clicked, this, &frmTransFVU3::onModifyClicked);
    connect(cmdDelete, &QPushButton::clicked, this, &frmTransFVU3::onDeleteClicked);
    for (QLineEdit* e : {txtRCoName, txtRGross, txtRTds, txtRSurcharge, txtREduCess, txtRPaid, txtRRate, txtRContact})
        e->installEventFilter(this);
    txtRPan->installEventFilter(this);
    for (QComboBox* c : {cmbRSpl, cmbRGrossingUp, cmbrCountryOfRemit})
        c->installEventFilter(this);
    for (QLineEdit* e : {txtRTds, txtRSurcharge, txtREduCess})
        connect(e, &QLineEdit::textChanged, this, [this](const QString&) { recomputeTotal(); });
    connect(cmbRSpl, &QComboBox::currentIndexChanged, this, [this](int) { onCorrectedReasonChanged(); });
    for (QComboBox* c : cmbTdsCode)
        connect(c, &QComboBox::currentTextChanged, this, [this](const QString&) { onSectionChanged(); });
    connect(cmbrCountryOfRemit, &QComboBox::currentIndexChanged, this,
            [this](int) { onRemittanceChosen(cmbrCountryOfRemit, true); });
    connect(cmbrNatureOfRemit, &QComboBox::currentIndexChanged, this,
            [this](int) { onRemittanceChosen(cmbrNatureOfRemit, false); });
}

// ---- opening ------------------------------------------------------------------------------------------

void frmTransFVU3::runOpening()
{
    CenterForm(this);
    Database& db = m_session.g_WorkDb;
    try {
        m_session.g_ParameterYear = PlainText(db.scalar(QStringLiteral("SELECT Year FROM Parameter")));
    } catch (const DbError& e) {
        reportLoadFailure(QString(), e.message());
    }
    m_id = DeducteeIdentity::fromSession(m_session);
    fillPickLists();

    setChallanListColumns();
    fillChallanList();
    if (lstChallan->topLevelItemCount() > 0)
        LoadChallanDeductees(lstChallan->topLevelItem(0));
    setDeducteeListColumns();

    m_ReasonBSections = kReasonBSections;
    m_CertNoSections = kCertNoSections;
    OpeningScreen screen;
    screen.submittedReason = cmbSpl->currentText();
    screen.submittedSection = cmbTdsCode[0]->currentText();
    screen.correctedSection = cmbTdsCode[1]->currentText();
    screen.importMarkerExists = QFile::exists(JoinPath(ProgramFolder(), QStringLiteral("ImpCorrection.txt")));
    applyLayout(OpeningLayout(m_id, screen));
}

void frmTransFVU3::fillPickLists()
{
    auto fill = [](QComboBox* box, const QStringList& entries) {
        QSignalBlocker block(box);
        box->addItems(entries);
        box->setCurrentIndex(-1);
    };
    for (const QString& name : FixedComboNames())
        if (auto* box = findChild<QComboBox*>(name))
            fill(box, FixedComboEntries(name, m_id));
    if (SectionListBuilt(m_id)) {
        fill(cmbTdsCode[0], SectionCodes(m_id));
        fill(cmbTdsCode[1], SectionCodes(m_id));
    }
    if (RemittanceListsFilled(m_id)) {
        try {
            m_names.load(m_session.g_WorkDb);
            const QStringList natures = RemittanceNatures(m_session.g_WorkDb);
            const QStringList countries = RemittanceCountries(m_session.g_WorkDb);
            fill(cmbNatureOfRemit, natures);
            fill(cmbrNatureOfRemit, natures);
            fill(cmbCountryOfRemit, countries);
            fill(cmbrCountryOfRemit, countries);
        } catch (const DbError& e) {
            reportLoadFailure(QString(), e.message());
        }
    }
    fill(cmbIs115BAC, Is115BacEntries(m_id));
}

void frmTransFVU3::applyLayout(const ScreenLayout& layout)
{
    for (auto it = layout.settings.cbegin(); it != layout.settings.cend(); ++it) {
        const ControlSetting& s = it.value();
        QWidget* w = findChild<QWidget*>(it.key());
        if (!w)
            continue;
        if (s.visible)
            setShown(w, *s.visible);
        if (s.enabled)
            w->setEnabled(*s.enabled);
        if (s.caption) {
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(*s.caption);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(*s.caption);
            else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(*s.caption);
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (s.maxLength) e->setMaxLength(*s.maxLength);
            if (s.clear) {
                if (auto* d = qobject_cast<DateBox*>(e)) d->clearDate();
                else e->clear();
            }
            if (s.text) e->setText(*s.text);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            if (s.clear) setComboNone(c);
        }
        // Rows of a grid keep their places; a hidden row gives its room to the next.
    }
}

void frmTransFVU3::setShown(QWidget* w, bool shown)
{
    m_shown[w] = shown;
    w->setVisible(shown);
}

bool frmTransFVU3::isShown(QWidget* w) const
{
    auto it = m_shown.constFind(w);
    if (it != m_shown.cend())
        return it.value();
    return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

void frmTransFVU3::setChallanListColumns()
{
    lstChallan->setColumnCount(13);
    lstChallan->setHeaderLabels({QStringLiteral("Challan No"), QStringLiteral("Tds Code"), QStringLiteral("Amt Deposited"),
                                 QStringLiteral("Date of Deposit"), QStringLiteral("Challan"), QStringLiteral("Bsr"),
                                 QStringLiteral("Tds"), QStringLiteral("Sur"), QStringLiteral("EduCess"), QStringLiteral("int"),
                                 QStringLiteral("Other"), QStringLiteral("ChequeNo"), QStringLiteral("NilChln")});
    lstChallan->headerItem()->setTextAlignment(2, Qt::AlignRight);
    lstChallan->setColumnWidth(0, 50);
    lstChallan->setColumnWidth(1, 50);
    for (int c = 4; c < 13; ++c)
        lstChallan->setColumnHidden(c, true);
}

void frmTransFVU3::fillChallanList()
{
    QList<ChallanListItem> items;
    try {
        items = LoadChallanList(m_session.g_WorkDb);
    } catch (const DbError& e) {
        reportLoadFailure(QString(), e.message());
        return;
    }
    m_filling = true;
    for (const ChallanListItem& ci : items) {
        auto* item = new QTreeWidgetItem(lstChallan);
        item->setText(0, ci.period);
        for (int k = 1; k <= 12; ++k)
            item->setText(k, ci.subItems.value(k));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (lstChallan->topLevelItemCount() > 0)
        lstChallan->setCurrentItem(lstChallan->topLevelItem(0));
    m_filling = false;
}

void frmTransFVU3::setDeducteeListColumns()
{
    const bool remittance = m_id.hasRemittanceFields();
    m_model->setColumns(remittance);
    QHeaderView* h = lstDeductee->header();
    h->setSectionsClickable(true);
    lstDeductee->setColumnWidth(0, 50);
    lstDeductee->setColumnWidth(1, 133);
    lstDeductee->setColumnWidth(2, 67);
    lstDeductee->setColumnWidth(3, 67);
    for (int c = DeducteeListModel::visibleColumnCount(); c < m_model->columnCount(); ++c)
        lstDeductee->setColumnHidden(c, true);
}

// ---- deductee list -----------------------------------------------------------------------------------

QTreeWidgetItem* frmTransFVU3::selectedChallanItem() const
{
    return lstChallan->currentItem();
}

int frmTransFVU3::pageCount() const { return int(m_pages.size()); }

void frmTransFVU3::onChallanCurrentChanged(QTreeWidgetItem* item)
{
    if (m_filling || !item)
        return;
    LoadChallanDeductees(item);
}

void frmTransFVU3::reportLoadFailure(const QString& challan, const QString& error)
{
    QString text = challan.isEmpty() ? QStringLiteral("The statement could not be read: ")
                                     : QStringLiteral("The deductee rows of challan %1 could not be loaded: ").arg(challan);
    ShowFailure(DbError(error), text);
}

void frmTransFVU3::LoadChallanDeductees(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString challan = item->text(0);
    Database& db = m_session.g_WorkDb;
    m_ListLoading = true;
    m_SelectedChallan = challan;
    fmTotal->setTitle(QStringLiteral("For Challan No. ") + challan);
    try {
        const qint64 n = CountChallanRows(db, challan);
        if (n == 0) {
            cmdModify->setEnabled(false);
            cmdDelete->setEnabled(false);
            clearDetailArea();
        }
        m_filling = true;
        m_model->clear();
        m_filling = false;
        m_pages = ComputePages(n);
        Label16->setVisible(!m_pages.isEmpty());
        Combo1->setVisible(!m_pages.isEmpty());
        Combo1->clear();
        for (const PageRange& p : m_pages)
            Combo1->addItem(QString::number(p.srlNo));
        if (!m_pages.isEmpty()) {
            Combo1->setCurrentIndex(0);
            StorePages(db, m_pages);
        }
        fillPage(challan, 1, std::min(n, kDeducteePageRows));
        finishListLoad(challan);
    } catch (const DbError& e) {
        m_filling = false;
        reportLoadFailure(challan, e.message());
    }
    m_ListLoading = false;
}

void frmTransFVU3::LoadPage(int k)
{
    const QString challan = m_SelectedChallan;
    Database& db = m_session.g_WorkDb;
    fmTotal->setTitle(QStringLiteral("For Challan No. ") + challan);
    try {
        const qint64 n = CountChallanRows(db, challan);
        if (n == 0) {
            cmdModify->setEnabled(false);
            cmdDelete->setEnabled(false);
            clearDetailArea();
        }
        m_filling = true;
        m_model->clear();
        m_filling = false;
        if (auto page = ReadPage(db, k))
            fillPage(challan, page->first, page->last - page->first + 1);
        finishListLoad(challan);
    } catch (const DbError& e) {
        m_filling = false;
        reportLoadFailure(challan, e.message());
    }
    lstDeductee->setFocus();
}

void frmTransFVU3::onPageChosen()
{
    if (m_ListLoading)
        return;
    LoadPage(int(Val(Combo1->currentText())));
}

void frmTransFVU3::fillPage(const QString& challan, qint64 first, qint64 count)
{
    QList<DeducteeListRow> rows = LoadDeducteeRows(m_session.g_WorkDb, challan, first, count);
    m_filling = true;
    m_model->setRows(std::move(rows));
    m_filling = false;
    if (m_model->rowCount() > 0) {
        cmdModify->setEnabled(true);
        cmdDelete->setEnabled(true);
    }
}

void frmTransFVU3::finishListLoad(const QString& challan)
{
    Database& db = m_session.g_WorkDb;
    QTreeWidgetItem* item = selectedChallanItem();
    Frame1->setEnabled(!(item && item->text(12) == QLatin1String("Y")));
    colourDeducteeRows(challan);
    m_shownRow = -1;
    if (m_model->rowCount() > 0)
        selectListRow(0);
    showChallanTotals(challan);
    if (auto alloc = ChallanAllocatableAmount(db, challan))
        txtAllocateAmt->setText(PlainNumber(*alloc));
    const double balance = Val(txtAllocateAmt->text()) - Val(txtTotDed->text());
    txtBal->setText(PlainNumber(Money::fromDouble(balance)));
    m_OldTaxDeposited = Money::fromDouble(Val(!txtRPaid->text().isEmpty() ? txtRPaid->text() : txtPaid->text()));
}

void frmTransFVU3::selectListRow(int row)
{
    m_filling = true;
    const QModelIndex idx = m_model->index(row, 0);
    lstDeductee->selectionModel()->setCurrentIndex(idx, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_filling = false;
    ShowDeducteeRow(row);
}

void frmTransFVU3::onDeducteeCurrentChanged(int row)
{
    if (m_filling || row < 0)
        return;
    ShowDeducteeRow(row);
}

void frmTransFVU3::lstDeducteeRefresh()
{
    LoadChallanDeductees(selectedChallanItem());
}

void frmTransFVU3::clearDetailArea()
{
    for (QLineEdit* e : {txtPan, txtPanRef, txtCoName, mskPaidDate, txtGross, txtTax, txtSur, txtEdu, txtPaid, mskDeductDate,
                         txtRate, txtPurchase, txtRCoName, txtRPan, txtRGross, txtRPanRef, txtRTds, txtRSurcharge, txtREduCess,
                         txtRRate, txtRPaid, txtRPurchase, txtTot, txtCertNo, txtRCertNo, txt15CA, txtr15CA})
        e->clear();
    for (QComboBox* c : {cmbCode, cmbSpl, cmbGrossingUp, cmbRCode, cmbRSpl, cmbRGrossingUp, cmbTdsCode[0], cmbTdsCode[1],
                         cmbItTdsRate, cmbNatureOfRemit, cmbCountryOfRemit, cmbrItTdsRate, cmbrNatureOfRemit, cmbrCountryOfRemit})
        setComboNone(c);
    mskRDEDDate->clearDate();
    mskRPayDate->clearDate();
}

void frmTransFVU3::colourDeducteeRows(const QString& challan)
{
    m_model->setMarks(LoadCorrectionMarks(m_session.g_WorkDb, challan, m_model->serialRange()));
}

void frmTransFVU3::showChallanTotals(const QString& challan)
{
    QTreeWidgetItem* item = selectedChallanItem();
    if (item)
        txtTotAmt->setText(item->text(2));
    const ChallanTotals t = ComputeChallanTotals(m_session.g_WorkDb, challan);
    txtTotDed->setText(PlainNumber(t.deducteeTotal));
    if (t.pendingBalance) {
        txtNsdlBal->setText(PlainNumber(*t.pendingBalance));
        txtDedAnnexAmt->setText(PlainNumber(*t.annexAmount));
    }
}

// ---- row display ----------------------------------------------------------------------------------------

void frmTransFVU3::setComboNone(QComboBox* combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

void frmTransFVU3::setComboValue(QComboBox* combo, const QString& value)
{
    if (value.isEmpty()) {
        setComboNone(combo);
        return;
    }
    const int i = combo->findText(value, Qt::MatchExactly);
    if (i >= 0) {
        combo->setCurrentIndex(i);
    } else {
        setComboNone(combo);
        if (combo->isEditable())
            combo->setEditText(value);
    }
}

void frmTransFVU3::ShowDeducteeRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_shownRow = row;
    Database& db = m_session.g_WorkDb;
    const QString challan = m_SelectedChallan;
    const QString serial = m_model->serialText(row);
    const bool is27Q = m_id.is27Q();
    try {
        const std::optional<QVariantMap> stored = FindCorrection(db, challan, serial);
        const RowValues corr(stored.value_or(QVariantMap()));
        const bool added = db.firstRow(QStringLiteral("SELECT 1 FROM RTran WHERE DDSrNo = ? AND Period = ? AND Mode = 'A'"),
                                       {Val(serial), challan}).has_value();
        const RowValues tran = added ? RowValues() : RowValues(LoadTranRow(db, m_model->rowAt(row).rowId));

        // Submitted column.
        if (!added) {
            txtPan->setText(tran.text(QStringLiteral("Pan")));
            txtPanRef->setText(tran.text(QStringLiteral("PanRef")));
            setComboValue(cmbCode, tran.text(QStringLiteral("Status")));
            txtCoName->setText(tran.text(QStringLiteral("PartyName")));
            mskPaidDate->setText(tran.dateText(QStringLiteral("DocDt")));
            txtGross->setText(tran.text(QStringLiteral("DocAmt")));
            txtTot->setText(tran.text(QStringLiteral("TdsAmt")));
            txtTax->setText(tran.text(QStringLiteral("GrossAmt")));
            txtSur->setText(tran.text(QStringLiteral("SurAmt")));
            txtEdu->setText(tran.text(QStringLiteral("EduCess")));
            txtPaid->setText(tran.text(QStringLiteral("TaxAllot")));
            mskDeductDate->setText(tran.dateText(QStringLiteral("DedDt")));
            txtRate->setText(tran.text(QStringLiteral("TdsRate")));
            QString spl = tran.text(QStringLiteral("SplSection"));
            if (spl == QLatin1String("L"))
                spl.clear();
            setComboValue(cmbSpl, spl);
            const QString grossing = tran.text(QStringLiteral("GrossingUp"));
            setComboValue(cmbGrossingUp, VbTrim(grossing).isEmpty() ? QString() : grossing);
            txtPurchase->setText(tran.text(QStringLiteral("PostedTds")));
            setComboValue(cmbBookEntry, tran.text(QStringLiteral("PaidCr")));
            if (m_id.from(2013)) {
                setComboValue(cmbTdsCode[0], tran.text(QStringLiteral("Section")));
                txtCertNo->setText(tran.text(QStringLiteral("CertNo")));
            }
            if (m_id.hasRemittanceFields()) {
                setComboValue(cmbItTdsRate, tran.text(QStringLiteral("ItTdsRate")));
                setComboValue(cmbNatureOfRemit, m_names.nature(tran.text(QStringLiteral("NatureOfRemit"))));
                txt15CA->setText(tran.text(QStringLiteral("15CA")));
                setComboValue(cmbCountryOfRemit, m_names.country(tran.text(QStringLiteral("CountryOfRemit"))));
            }
            if (is27Q && m_id.hasAdditionalDetails()) {
                txtEmailId->setText(tran.text(QStringLiteral("EmailIdDeductee")));
                txtContact->setText(tran.text(QStringLiteral("ContactDeductee")));
                txtAddress->setText(tran.text(QStringLiteral("AddressDeductee")));
                txtTIN->setText(tran.text(QStringLiteral("TINDeductee")));
            }
            if (m_id.is26Q27QFrom2019Q2())
                txtExcess1cr->setText(tran.text(QStringLiteral("Excess1cr")));
            if (m_id.is26Q27QFrom2020Q2()) {
                txtLess1Crore->setText(tran.text(QStringLiteral("Less1Crore")));
                txtMore1Crore->setText(tran.text(QStringLiteral("More1Crore")));
            }
        } else {
            emptyColumn({txtPan, txtPanRef, txtCoName, mskPaidDate, txtGross, txtTax, txtSur, txtEdu, txtPaid, mskDeductDate,
                         txtRate, txtPurchase, txtEmailId, txtContact, txtAddress, txtTIN},
                        {cmbCode, cmbGrossingUp, cmbBookEntry, cmbSpl}, 0);
        }

        // Correction column, emptied then loaded.
        emptyColumn({txtRCoName, txtRPan, txtRGross, txtRPanRef, txtRTds, txtRSurcharge, txtREduCess, txtRRate, txtRPaid,
                     txtRPurchase, txtRExcess1cr, txtLess1CroreR, txtMore1CroreR, txtRLiableToTDS, txtRCHLNSrNo, txtREmailId,
                     txtRContact, txtRAddress, txtRTIN},
                    {cmbRCode, cmbRSpl, cmbRGrossingUp, cmbRBookEntry}, 1);
        mskRDEDDate->clearDate();
        mskRPayDate->clearDate();

        cmdAdd->setEnabled(true);
        cmdModify->setEnabled(true);
        cmdDelete->setText(QStringLiteral("&Delete"));
        cmdDelete->setEnabled(!IsRowLocked(db, challan, serial));

        const QString mode = corr.text(QStringLiteral("Mode"));
        if (stored && mode == QLatin1String("D")) {
            cmdModify->setEnabled(false);
            cmdDelete->setText(QStringLiteral("&UnDelete"));
        } else if (stored) {
            txtRCoName->setText(corr.text(QStringLiteral("PartyName")));
            mskRDEDDate->setDate(corr.date(QStringLiteral("DedDt")));
            txtRPan->setText(corr.text(QStringLiteral("Pan")));
            txtRGross->setText(corr.text(QStringLiteral("DocAmt")));
            txtRPanRef->setText(corr.text(QStringLiteral("PanRef")));
            if (!corr.isNull(QStringLiteral("Status")) && !m_id.isForm("24Q"))
                setComboValue(cmbRCode, corr.text(QStringLiteral("Status")));
            if (!corr.isNull(QStringLiteral("PaidCr")) && !m_id.isForm("24Q"))
                setComboValue(cmbRBookEntry, corr.text(QStringLiteral("PaidCr")));
            mskRPayDate->setDate(corr.date(QStringLiteral("DocDt")));
            txtRTds->setText(corr.text(QStringLiteral("GrossAmt")));
            txtRSurcharge->setText(corr.text(QStringLiteral("SurAmt")));
            txtREduCess->setText(corr.text(QStringLiteral("EduCess")));
            txtRRate->setText(corr.text(QStringLiteral("TdsRate")));
            setComboValue(cmbRSpl, corr.text(QStringLiteral("SplSection")));
            txtRPaid->setText(corr.text(QStringLiteral("TaxAllot")));
            txtRPurchase->setText(corr.text(QStringLiteral("PostedTds")));
            if (is27Q)
                setComboValue(cmbRGrossingUp, corr.text(QStringLiteral("GrossingUp")));
            if (m_id.from(2013)) {
                setComboValue(cmbTdsCode[1], corr.text(QStringLiteral("RSection")));
                txtRCertNo->setText(corr.text(QStringLiteral("RCertNo")));
                if (is27Q) {
                    setComboValue(cmbrItTdsRate, corr.text(QStringLiteral("RItTdsRate")));
                    const QString nature = corr.text(QStringLiteral("RNatureOfRemit"));
                    setComboValue(cmbrNatureOfRemit, nature.isEmpty() ? QString() : m_names.nature(nature));
                    txtr15CA->setText(corr.text(QStringLiteral("R15CA")));
                    // The country is chosen by its code, whatever the list's order.
                    const QString country = corr.text(QStringLiteral("RCountryOfRemit"));
                    setComboValue(cmbrCountryOfRemit, country.isEmpty() ? QString() : m_names.country(country));
                }
                txtREmailId->setText(corr.text(QStringLiteral("REmailIdDeductee")));
                txtRContact->setText(corr.text(QStringLiteral("RContactDeductee")));
                txtRAddress->setText(corr.text(QStringLiteral("RAddressDeductee")));
                txtRTIN->setText(corr.text(QStringLiteral("RTINDeductee")));
                frmAdditionalDetail->hide();
                if (m_id.is26Q27QFrom2019Q2())
                    txtRExcess1cr->setText(corr.text(QStringLiteral("RExcess1cr")));
                if (m_id.is27EQFrom2019Q2() && IsLiableToTdsSection(cmbTdsCode[1]->currentText())) {
                    txtRLiableToTDS->setText(corr.text(QStringLiteral("RLiableToTDS")));
                    if (txtRLiableToTDS->text() == QLatin1String("Y")) {
                        txtRCHLNSrNo->setText(corr.text(QStringLiteral("RCHLNSrNo")));
                        MskdtRChallanPymtDate->setText(corr.dateText(QStringLiteral("RChallanPymtDate")));
                    }
                }
                if (m_id.is26Q27QFrom2020Q2()) {
                    txtLess1CroreR->setText(corr.text(QStringLiteral("RLess1Crore")));
                    txtMore1CroreR->setText(corr.text(QStringLiteral("RMore1Crore")));
                }
                auto flag = [](QComboBox* c, const QString& v) {
                    const int i = v.isEmpty() ? 0 : (v == QLatin1String("Y") ? 1 : 2);
                    c->setCurrentIndex(i < c->count() ? i : -1);
                };
                flag(cmbRTCS_NRI, corr.text(QStringLiteral("IsRNRI_TCS")));
                flag(cmbRTCS_NRI_PE, corr.text(QStringLiteral("IsRPE_NRI_TCS")));
            }
        }
        updateAdditionalDetails(!added, tran.isEmpty() ? QVariantMap() : LoadTranRow(db, m_model->rowAt(row).rowId));
    } catch (const DbError& e) {
        reportLoadFailure(challan, e.message());
    }
    m_OldTaxDeposited = Money::fromDouble(Val(!txtRPaid->text().isEmpty() ? txtRPaid->text() : txtPaid->text()));
}

void frmTransFVU3::emptyColumn(std::initializer_list<QLineEdit*> boxes, std::initializer_list<QComboBox*> combos, int column)
{
    const bool submitted = column == 0;
    for (QLineEdit* e : boxes)
        e->clear();
    for (QComboBox* c : combos)
        setComboNone(c);
    if (m_id.from(2013)) {
        setComboNone(cmbTdsCode[column]);
        (submitted ? txtCertNo : txtRCertNo)->clear();
        if (m_id.hasRemittanceFields()) {
            setComboNone(submitted ? cmbItTdsRate : cmbrItTdsRate);
            setComboNone(submitted ? cmbNatureOfRemit : cmbrNatureOfRemit);
            setComboNone(submitted ? cmbCountryOfRemit : cmbrCountryOfRemit);
            (submitted ? txt15CA : txtr15CA)->clear();
        }
    }
    QComboBox* const flags[2] = {submitted ? cmbTCS_NRI : cmbRTCS_NRI, submitted ? cmbTCS_NRI_PE : cmbRTCS_NRI_PE};
    for (QComboBox* c : flags)
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

void frmTransFVU3::updateAdditionalDetails(bool filedRow, const QVariantMap& tranRow)
{
    const QString filed = TrimUpper(cmbSpl->currentText());
    const QString corrected = TrimUpper(cmbRSpl->currentText());
    // The filed reason counts as well as the corrected one.
    const QString reason = filed == QLatin1String("C") ? filed : corrected;
    applyLayout(AdditionalDetailsLayout(reason, m_id));
    if (m_id.is27EQ() && m_id.hasAdditionalDetails() && reason == QLatin1String("C") && filedRow) {
        const RowValues tran(tranRow);
        auto flag = [](QComboBox* box, const QString& v) {
            box->setCurrentIndex(v.isEmpty() ? (box->count() > 0 ? 0 : -1) : box->findText(v));
        };
        flag(cmbTCS_NRI, tran.text(QStringLiteral("IsNRI_TCS")));
        flag(cmbTCS_NRI_PE, tran.text(QStringLiteral("IsPE_NRI_TCS")));
    }
}

// ---- rules of the pick boxes --------------------------------------------------------------------------

void frmTransFVU3::onCorrectedReasonChanged()
{
    if (auto hint = ReasonHint(cmbRSpl->currentText(), m_id))
        lblReason->setText(*hint);
    applyLayout(AdditionalDetailsLayout(cmbRSpl->currentText(), m_id));
}

void frmTransFVU3::onSectionChanged()
{
    applyLayout(SectionRowsLayout(cmbTdsCode[0]->currentText(), cmbTdsCode[1]->currentText()));
}

void frmTransFVU3::onRemittanceChosen(QComboBox* box, bool country)
{
    const QString name = box->currentText();
    const QString code = country ? m_names.countryCode(name) : m_names.natureCode(name);
    if (!code.isEmpty())
        box->setProperty("Tag", code);
    box->setToolTip(name);
}

// ---- small commands --------------------------------------------------------------------------------

void frmTransFVU3::onHelp()
{
    services().desktop->openFile(JoinPath(ProgramFolder(), QStringLiteral("help/RDeductee.html")));
}

void frmTransFVU3::onValid69Help()
{
    frameValid69Help->show();
    frameValid69Help->raise();
}

} // namespace mendora

namespace mendora {

// ---- correction entry ----------------------------------------------------------------------------------

namespace {
const QString kAddCaption = QStringLiteral("&Add");
const QString kSaveCaption = QStringLiteral("&Save");
const QString kModifyCaption = QStringLiteral("&Modify");
const QString kCancelCaption = QStringLiteral("&Cancel");
const QString kDeleteCaption = QStringLiteral("&Delete");
} // namespace

void frmTransFVU3::setEditState(EditState state)
{
    m_state = state;
    const bool editing = state != EditState::Browse;
    cmdAdd->setText(editing ? kSaveCaption : kAddCaption);
    cmdModify->setText(editing ? kCancelCaption : kModifyCaption);
    fmEdit->setEnabled(editing);
    lstChallan->setEnabled(!editing);
    lstDeductee->setEnabled(!editing);
    if (editing) {
        cmdModify->setEnabled(true);
        cmdDelete->setEnabled(false);
    } else {
        updateRowCommands();
    }
}

bool frmTransFVU3::shownRowLocked()
{
    if (m_shownRow < 0 || m_shownRow >= m_model->rowCount())
        return false;
    return IsRowLocked(m_session.g_WorkDb, m_SelectedChallan, m_model->serialText(m_shownRow));
}

// Delete follows the row on screen: never for a row locked by Form 26A, nor without a row.
void frmTransFVU3::updateRowCommands()
{
    const bool hasRow = m_shownRow >= 0 && m_shownRow < m_model->rowCount();
    try {
        cmdDelete->setEnabled(hasRow && !shownRowLocked());
    } catch (const DbError&) {
        cmdDelete->setEnabled(false);
    }
}

void frmTransFVU3::onAddClicked()
{
    if (m_state == EditState::Browse)
        startAdd();
    else
        saveEdit();
}

void frmTransFVU3::onModifyClicked()
{
    if (m_state == EditState::Browse)
        startModify();
    else
        cancelEdit();
}

void frmTransFVU3::startAdd()
{
    if (!selectedChallanItem())
        return;
    m_AddMode = true;
    setEditState(EditState::Adding);
    ClearDeducteeFields();
    try {
        m_NewDDSrNo = NextDeducteeSerial(m_session.g_WorkDb, m_SelectedChallan, m_model->rowCount() == 0,
                                         m_session.g_FromDownloaded);
    } catch (const DbError& e) {
        reportLoadFailure(m_SelectedChallan, e.message());
        cancelEdit();
        return;
    }
    setCorrectionBoxesForRow(true);
    // The corrected nature list starts with an empty entry while adding.
    {
        QSignalBlocker block(cmbrNatureOfRemit);
        cmbrNatureOfRemit->clear();
        IgnoreDbFailure("an unreadable nature list leaves the box empty; the row can still be saved", [&] {
            const QStringList natures = RemittanceNatures(m_session.g_WorkDb);
            if (!natures.isEmpty()) {
                cmbrNatureOfRemit->addItem(QString());
                cmbrNatureOfRemit->addItems(natures);
            }
        });
        cmbrNatureOfRemit->setCurrentIndex(-1);
    }
    txtRPan->setFocus();
    m_OldTaxDeposited = Money();
}

// The correction boxes a row opens, decided afresh from the row on screen every time.
void frmTransFVU3::setCorrectionBoxesForRow(bool adding)
{
    const bool is24Q = m_id.isForm("24Q");
    const bool before2013 = !m_id.from(2013);
    for (QWidget* w : std::initializer_list<QWidget*>{txtRPan, txtRPanRef, txtRCoName, mskRPayDate, mskRDEDDate, txtRGross,
                                                      Frame1, txtRTds, txtRSurcharge, txtREduCess, txtRPaid, txtRRate, cmbRSpl,
                                                      txtRPurchase, cmbTdsCode[1], txtRCertNo, cmbrItTdsRate,
                                                      cmbrNatureOfRemit, txtr15CA, cmbrCountryOfRemit, cmbRGrossingUp})
        w->setEnabled(true);
    cmbRCode->setEnabled(!is24Q);
    cmbRBookEntry->setEnabled(!is24Q && before2013);
    QTreeWidgetItem* challan = selectedChallanItem();
    if (challan && challan->text(12) == QLatin1String("Y"))
        Frame1->setEnabled(false);
    if (adding)
        return;

    const QString reason = TrimUpper(cmbSpl->currentText());
    const QString pan = txtPan->text();
    if (reason == QLatin1String("C")) {
        const bool panWord = IsPanWord(pan);
        cmbRBookEntry->setEnabled(!panWord && before2013 && !is24Q);
        for (QWidget* w : std::initializer_list<QWidget*>{txtRTds, txtRSurcharge, txtREduCess, cmbRGrossingUp})
            w->setEnabled(panWord);
        cmbRSpl->setEnabled(panWord);
        txtRPurchase->setEnabled(!panWord);
        txtRCertNo->setEnabled(!panWord);
    }
    if (pan.isEmpty() || IsPanWord(pan)) {
        txtRPan->setEnabled(true);
        txtRPan->setFocus();
    } else {
        txtRPan->setEnabled(false);
        if (reason != QLatin1String("C")) {
            if (!is24Q)
                cmbRCode->setFocus();
            else
                txtRCoName->setFocus();
        }
    }
}

void frmTransFVU3::startModify()
{
    if (m_shownRow < 0)
        return;
    m_AddMode = false;
    setEditState(EditState::Modifying);
    setCorrectionBoxesForRow(false);
}

void frmTransFVU3::cancelEdit()
{
    m_AddMode = false;
    setEditState(EditState::Browse);
    frmAdditionalDetail->hide();
    // The stored row is shown again; nothing typed stays on screen.
    if (m_shownRow >= 0 && m_shownRow < m_model->rowCount())
        ShowDeducteeRow(m_shownRow);
    else
        ClearDeducteeFields();
    updateRowCommands();
}

DeducteeScreenValues frmTransFVU3::screenValues() const
{
    DeducteeScreenValues s;
    s.pan = txtPan->text();
    s.gross = txtGross->text();
    s.tax = txtTax->text();
    s.total = txtTot->text();
    s.paid = txtPaid->text();
    s.rate = txtRate->text();
    s.reason = cmbSpl->currentText();
    s.section = cmbTdsCode[0]->currentText();
    s.nature = cmbNatureOfRemit->currentText();
    s.country = cmbCountryOfRemit->currentText();
    s.rPan = txtRPan->text();
    s.rPanRef = txtRPanRef->text();
    s.rCode = cmbRCode->currentText();
    s.rName = txtRCoName->text();
    s.rPayDate = DateEntry::fromText(mskRPayDate->text());
    s.rGross = txtRGross->text();
    s.rBookEntry = cmbRBookEntry->currentText();
    s.rBookEntryEnabled = !cmbRBookEntry->testAttribute(Qt::WA_ForceDisabled);
    s.rTds = txtRTds->text();
    s.rPaid = txtRPaid->text();
    s.rDedDate = DateEntry::fromText(mskRDEDDate->text());
    s.rRate = txtRRate->text();
    s.rReason = cmbRSpl->currentText();
    s.rPurchase = txtRPurchase->text();
    s.rSection = cmbTdsCode[1]->currentText();
    s.rCertNo = txtRCertNo->text();
    s.rNature = cmbrNatureOfRemit->currentText();
    s.rNatureEnabled = !cmbrNatureOfRemit->testAttribute(Qt::WA_ForceDisabled);
    s.rCountry = cmbrCountryOfRemit->currentText();
    s.rLess1Crore = txtLess1CroreR->text();
    s.rMore1Crore = txtMore1CroreR->text();
    s.rEmail = txtREmailId->text();
    s.rNri = cmbRTCS_NRI->currentText();
    s.rNriPe = cmbRTCS_NRI_PE->currentText();
    s.rLiableToTds = txtRLiableToTDS->text();
    s.rChallanSrNo = txtRCHLNSrNo->text();
    s.rChallanPayDate = DateEntry::fromText(MskdtRChallanPymtDate->text());
    s.totalAmount = txtTotAmt->text();
    s.totalDeducted = txtTotDed->text();
    s.allocatable = txtAllocateAmt->text();
    if (QTreeWidgetItem* c = selectedChallanItem()) {
        s.challan = c->text(0);
        s.challanSection = c->text(1);
    }
    if (m_shownRow >= 0 && m_shownRow < m_model->rowCount()) {
        s.ddSrNo = m_model->serialText(m_shownRow);
        s.docNo = m_model->rowAt(m_shownRow).docNo;
    }
    s.addMode = m_AddMode;
    s.oldTaxDeposited = m_OldTaxDeposited;
    return s;
}

DeducteeCorrectionInput frmTransFVU3::correctionInput() const
{
    DeducteeCorrectionInput in;
    in.challan = m_SelectedChallan;
    in.addMode = m_AddMode;
    if (m_AddMode) {
        in.ddSrNo = m_NewDDSrNo;
    } else if (m_shownRow >= 0 && m_shownRow < m_model->rowCount()) {
        in.ddSrNo = qint64(Val(m_model->serialText(m_shownRow)));
        in.docNo = m_model->rowAt(m_shownRow).docNo;
    }
    in.rCode = cmbRCode->currentText();
    in.rName = txtRCoName->text();
    in.rPan = txtRPan->text();
    in.rPanRef = txtRPanRef->text();
    in.rGross = txtRGross->text();
    in.rPayDate = mskRPayDate->date();
    in.rRate = txtRRate->text();
    in.rTds = txtRTds->text();
    in.rSurcharge = txtRSurcharge->text();
    in.rCess = txtREduCess->text();
    in.total = txtTot->text();
    in.rPaid = txtRPaid->text();
    in.rDedDate = mskRDEDDate->date();
    in.rBookEntry = cmbRBookEntry->currentText();
    in.bookEntryEnabled = !cmbRBookEntry->testAttribute(Qt::WA_ForceDisabled);
    in.rReason = cmbRSpl->currentText();
    in.rPurchase = txtRPurchase->text();
    in.rGrossingUp = cmbRGrossingUp->currentText();
    in.grossingUpShown = isShown(cmbRGrossingUp);
    in.rEmail = txtREmailId->text();
    in.rContact = txtRContact->text();
    in.rAddress = txtRAddress->text();
    in.rTin = txtRTIN->text();
    in.rNri = cmbRTCS_NRI->currentText();
    in.rNriPe = cmbRTCS_NRI_PE->currentText();
    in.rSection = cmbTdsCode[1]->currentText();
    in.rCertNo = txtRCertNo->text();
    in.rItTdsRate = cmbrItTdsRate->currentText();
    in.rNatureText = cmbrNatureOfRemit->currentText();
    in.rNatureCode = cmbrNatureOfRemit->property("Tag").toString();
    in.r15CA = txtr15CA->text();
    in.rCountryText = cmbrCountryOfRemit->currentText();
    in.rCountryCode = cmbrCountryOfRemit->property("Tag").toString();
    in.rExcess1cr = txtRExcess1cr->text();
    in.rLess1Crore = txtLess1CroreR->text();
    in.rMore1Crore = txtMore1CroreR->text();
    in.rLiableToTds = txtRLiableToTDS->text();
    in.rChallanSrNo = txtRCHLNSrNo->text();
    in.rChallanPayDate = MskdtRChallanPymtDate->text();
    in.is115BacShown = isShown(cmbIs115BAC);
    in.is115Bac = cmbIs115BAC->currentText();
    return in;
}

void frmTransFVU3::saveEdit()
{
    DbDeducteeLookups lookups(m_session.g_WorkDb);
    ValidationOutcome out;
    try {
        out = ValidateDeducteeRecord(screenValues(), m_id, lookups);
    } catch (const DbError& e) {
        ShowFailure(e);
        return;
    }
    txtRPan->setText(out.correctedPan);
    if (out.totalsRecomputed) {
        txtTotDed->setText(PlainNumber(out.totalDeducted));
        txtAllocateAmt->setText(PlainNumber(out.allocatable));
        txtBal->setText(PlainNumber(out.balance));
    }
    if (!out.passed) {
        if (out.refusal)
            ShowValidationMessage(*out.refusal);
        if (!out.focus.isEmpty())
            if (auto* w = findChild<QWidget*>(out.focus))
                w->setFocus();
        return;
    }
    if (!SaveDeducteeRecord())
        return;
    setEditState(EditState::Browse);
    if (m_AddMode)
        m_OldTaxDeposited = Money();
}

bool frmTransFVU3::SaveDeducteeRecord()
{
    try {
        SaveDeducteeCorrection(m_session.g_WorkDb, m_id, correctionInput());
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The correction was not saved: "));
        return false;
    }
    ShowMessage(QStringLiteral("Record Updated Successfully"), kDefaultTitle, MsgIcon::Information);
    LoadChallanDeductees(selectedChallanItem());
    return true;
}

SavedCorrection frmTransFVU3::AddRowFromValues(DeducteeCorrectionInput values)
{
    values.challan = m_SelectedChallan;
    values.addMode = true;
    if (values.ddSrNo <= 0)
        values.ddSrNo = NextImportSerial();
    SavedCorrection saved = SaveDeducteeCorrection(m_session.g_WorkDb, m_id, values);
    m_ImportNextSrNo = saved.ddSrNo + 1;
    return saved;
}

qint64 frmTransFVU3::NextImportSerial()
{
    const qint64 next = NextDeducteeSerial(m_session.g_WorkDb, m_SelectedChallan, false, false);
    m_ImportNextSrNo = std::max(m_ImportNextSrNo, next);
    return m_ImportNextSrNo;
}

void frmTransFVU3::ClearDeducteeFields()
{
    for (QLineEdit* e : {txtPan, txtPanRef, txtCoName, mskPaidDate, txtGross, txtTax, txtSur, txtEdu, txtPaid, mskDeductDate,
                         txtRate, txtRCoName, txtPurchase, txtCertNo, txtRPan, txtRPanRef, txtRGross, txtRTds, txtRSurcharge,
                         txtREduCess, txtRPaid, txtRRate, txtRPurchase, txtNsdlBal, txtDedAnnexAmt, txtRCertNo, txt15CA, txtr15CA,
                         txtREmailId, txtRContact, txtRAddress, txtRTIN, txtExcess1cr, txtRExcess1cr, txtLess1Crore,
                         txtMore1CroreR, txtTot, txtTIN})
        e->clear();
    for (QComboBox* c : {cmbCode, cmbSpl, cmbTdsCode[0], cmbRCode, cmbRSpl, cmbTdsCode[1], cmbItTdsRate, cmbNatureOfRemit,
                         cmbCountryOfRemit, cmbrItTdsRate, cmbrNatureOfRemit, cmbrCountryOfRemit})
        setComboNone(c);
    mskRPayDate->clearDate();
    mskRDEDDate->clearDate();
    for (QComboBox* c : {cmbRTCS_NRI, cmbRTCS_NRI_PE})
        c->setCurrentIndex(c->count() > 0 ? 0 : -1);
    txtTot->clear();
}

// ---- delete and undelete ------------------------------------------------------------------------------

void frmTransFVU3::onDeleteClicked()
{
    if (m_shownRow < 0 || m_shownRow >= m_model->rowCount() || !selectedChallanItem())
        return;
    if (cmdDelete->text() == kDeleteCaption)
        deleteRow();
    else
        undeleteRow();
}

void frmTransFVU3::deleteRow()
{
    Database& db = m_session.g_WorkDb;
    const bool extras = m_id.hasRemittanceFields();
    try {
        // A row locked by Form 26A is never deleted, whatever the button's state.
        if (shownRowLocked()) {
            cmdDelete->setEnabled(false);
            return;
        }
        if (extras) {
            fmEdit->setEnabled(true);
            cmbrCountryOfRemit->setEnabled(true);
            if (cmbrCountryOfRemit->currentText().isEmpty()) {
                ShowMessage(QStringLiteral("Update [Country of residence of Deductee] and then Delete the record."), kDefaultTitle,
                            MsgIcon::Critical);
                return;
            }
            if (cmbrNatureOfRemit->currentText().isEmpty()) {
                ShowMessage(QStringLiteral("Update [Nature of remittance] and then Delete the record."), kDefaultTitle,
                            MsgIcon::Critical);
                return;
            }
        }
        fmEdit->setEnabled(false);
        if (ShowMessage(QStringLiteral("Do you want to Delete This record"), kDefaultTitle, MsgIcon::Question,
                        MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        std::optional<DeleteExtras> more;
        if (extras)
            more = DeleteExtras{cmbrCountryOfRemit->property("Tag").toString(), cmbrNatureOfRemit->property("Tag").toString(),
                                txtREmailId->text(), txtRContact->text(), txtRAddress->text(), txtRTIN->text()};
        const DeducteeListRow& row = m_model->rowAt(m_shownRow);
        const DeleteOutcome outcome = DeleteDeductee(db, m_id, m_SelectedChallan, qint64(Val(m_model->serialText(m_shownRow))),
                                                     row.docNo, more);
        if (outcome == DeleteOutcome::MarkedDeleted)
            ShowMessage(QStringLiteral("Deletion of deductee is not allowed as per FVU 4.1. [Amount Paid / Credited],[TDS],[Rate of TDS] ")
                            + QStringLiteral("will be set to 0 and deductee will be marked as Modified."),
                        kDefaultTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The deductee row was not deleted: "));
        return;
    }
    LoadChallanDeductees(selectedChallanItem());
}

void frmTransFVU3::undeleteRow()
{
    Database& db = m_session.g_WorkDb;
    try {
        const std::optional<Money> amount = DeletedRowAmount(db, m_model->rowAt(m_shownRow).docNo);
        if (amount && amount->toDouble() + Val(txtTotDed->text()) > Val(txtTotAmt->text())) {
            ShowMessage(QStringLiteral("TDS  Deposited for this challan has been Used for Other transactions."), kDefaultTitle,
                        MsgIcon::Critical);
            return;
        }
        if (ShowMessage(QStringLiteral("Do you want to UnDelete This record"), kDefaultTitle, MsgIcon::Question,
                        MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        UndeleteDeductee(db, m_SelectedChallan, qint64(Val(m_model->serialText(m_shownRow))));
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The deductee row was not restored: "));
        return;
    }
    LoadChallanDeductees(selectedChallanItem());
}

// ---- entry rules of the correction boxes ---------------------------------------------------------------

void frmTransFVU3::recomputeTotal()
{
    TaxBoxes b{txtRTds->text(), txtTax->text(), txtRSurcharge->text(), txtSur->text(), txtREduCess->text(), txtEdu->text()};
    txtTot->setText(PlainNumber(TotalTaxDeducted(b)));
}

bool frmTransFVU3::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut && m_state != EditState::Browse) {
        QString target;
        if (watched == cmbRSpl)
            target = FocusAfterReason(isShown(cmbRGrossingUp), m_id);
        else if (watched == cmbRGrossingUp)
            target = FocusAfterGrossingUp(m_id);
        else if (watched == cmbrCountryOfRemit)
            target = FocusAfterCountry();
        if (!target.isEmpty())
            if (auto* w = findChild<QWidget*>(target))
                QTimer::singleShot(0, w, [w] { w->setFocus(); });
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress && box != txtRPan) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString typed = key->text();
        int code = typed.isEmpty() ? 0 : typed.at(0).unicode();
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
            code = 13;
        if (box == txtRCoName)
            return !NameKeyAllowed(code);
        if (typed.isEmpty() && code != 13)
            return false;   // navigation and editing keys
        int filtered = code;
        FilterNumericKey(filtered, true);
        if (filtered == 0)
            return true;
        if (box == txtRGross)
            return !GrossKeyAllowed(box->text());
        if (filtered == '.' && box != txtRGross && box != txtRRate)
            return !PointKeyAllowed(box->text());
        return false;
    }
    if (event->type() == QEvent::FocusOut) {
        if (box == txtRPan) {
            if (OpensReasonCRow(txtRPan->text(), txtPan->text(), TrimUpper(cmbSpl->currentText()))) {
                for (QWidget* w : std::initializer_list<QWidget*>{txtRPanRef, cmbRCode, txtRCoName, mskRPayDate, Frame1, txtRGross,
                                                                  txtRTds, txtRSurcharge, txtREduCess, txtRPaid, mskRDEDDate,
                                                                  txtRRate})
                    w->setEnabled(true);
                cmbRBookEntry->setEnabled(!m_id.from(2013));
            }
        } else if (box == txtRTds || box == txtRSurcharge || box == txtREduCess || box == txtRPaid) {
            if (auto message = AmountLeaveMessage(box->text(), box == txtRPaid)) {
                ShowMessage(*message);
                QTimer::singleShot(0, box, [box] { box->setFocus(); });
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mendora
