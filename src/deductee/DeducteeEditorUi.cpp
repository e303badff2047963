#include "deductee/DeducteeEditorUi.h"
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

namespace {

const QColor kTipBackground(224, 255, 255);

// The widest contents the lists and boxes must show whole.
const QString kAmountSample = QStringLiteral("9999999999999.99");
const QString kPanSample = QStringLiteral("WWWWW9999W");
const QString kDateSample = QStringLiteral("00/00/0000");
const QString kSerialSample = QStringLiteral("9999999");
const QString kSectionSample = QStringLiteral("194LBC");

template <typename T> T* make(const char* name, QWidget* parent)
{
    T* w = new T(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(const char* name, const QString& text, QWidget* parent)
{
    QLabel* l = make<QLabel>(name, parent);
    l->setText(text);
    return l;
}

QLineEdit* totalBox(const char* name, QWidget* parent)
{
    QLineEdit* e = make<QLineEdit>(name, parent);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent)
{
    QPushButton* b = make<QPushButton>(name, parent);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}

QFont boldOf(const QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// Width of a text box that shows the sample whole: its text, the box's inner margins and frame.
int boxWidthFor(const QWidget* w, const QString& sample)
{
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    return w->fontMetrics().horizontalAdvance(sample) + 2 * frame + 12;
}

// Width of a list column that shows the sample and the header whole.
int columnWidthFor(const QTreeView* view, int column, const QString& sample, int atLeast)
{
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const int content = view->fontMetrics().horizontalAdvance(sample) + 2 * margin + 6;
    return std::max({atLeast, content, view->header()->sectionSizeHint(column) + 6});
}

int captionWidth(const QWidget* w, const FieldTables& tables, std::initializer_list<const char*> more)
{
    int widest = 0;
    for (const FieldTable& t : tables)
        for (const FieldRow& row : t)
            widest = std::max(widest, w->fontMetrics().horizontalAdvance(QString::fromLatin1(row.caption)));
    for (const char* c : more)
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(QString::fromLatin1(c)));
    return widest + 8;
}

} // namespace

void DeducteeEditorUi::build(QDialog* window)
{
    window->setWindowTitle(QStringLiteral("Deductee Details "));
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    window->setFont(f);

    auto* outer = new QVBoxLayout(window);
    outer->setContentsMargins(2, 2, 2, 2);
    fmMain = make<QFrame>("fmMain", nullptr);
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

    QLabel* Label1 = label("Label1", QStringLiteral("Challan Grid"), pane);
    Label1->setFont(boldOf(Label1));
    Label1->setAlignment(Qt::AlignCenter);
    left->addWidget(Label1);
    lstChallan = make<QTreeWidget>("lstChallan", pane);
    lstChallan->setRootIsDecorated(false);
    lstChallan->setUniformRowHeights(true);
    lstChallan->setAllColumnsShowFocus(true);
    left->addWidget(lstChallan, 1);

    QLabel* Label4 = label("Label4", QStringLiteral("Deductee Grid"), pane);
    Label4->setFont(boldOf(Label4));
    Label4->setAlignment(Qt::AlignCenter);
    left->addWidget(Label4);
    lstDeductee = make<QTreeView>("lstDeductee", pane);
    lstDeductee->setRootIsDecorated(false);
    lstDeductee->setUniformRowHeights(true);
    lstDeductee->setAllColumnsShowFocus(true);
    lstDeductee->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDeductee->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDeductee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDeductee->setTextElideMode(Qt::ElideRight);
    left->addWidget(lstDeductee, 2);

    auto* pageRow = new QHBoxLayout;
    Label16 = label("Label16", QStringLiteral("Select For Next DD Records"), pane);
    Combo1 = make<QComboBox>("Combo1", pane);
    Combo1->setEditable(true);
    pageRow->addWidget(Label16);
    pageRow->addWidget(Combo1);
    pageRow->addStretch();
    left->addLayout(pageRow);
    Label16->hide();
    Combo1->hide();

    fmTotal = make<QGroupBox>("fmTotal", pane);
    auto* tot = new QGridLayout(fmTotal);
    int line = 0;
    auto total = [&](const char* name, const char* labelName, const QString& caption) {
        QLineEdit* e = totalBox(name, fmTotal);
        e->setEnabled(false);
        e->setMinimumWidth(boxWidthFor(e, kAmountSample));
        tot->addWidget(label(labelName, caption, fmTotal), line, 0);
        tot->addWidget(e, line++, 1);
        return e;
    };
    txtTotAmt = total("txtTotAmt", "lblTotAmt", QStringLiteral("Amount Paid as per Challan"));
    txtAllocateAmt = total("txtAllocateAmt", "lblAllocateAmt", QStringLiteral("Allocatable Amt "));
    txtTotDed = total("txtTotDed", "lblTotDed", QStringLiteral("Amount paid as Per Deductee"));
    txtDedAnnexAmt = total("txtDedAnnexAmt", "lblDedAnnexAmt", QStringLiteral("TIN Deductee annex Amt"));
    txtNsdlBal = total("txtNsdlBal", "lblNsdlBal", QStringLiteral("TIN Pending Balance"));
    left->addWidget(fmTotal);

    auto* balRow = new QHBoxLayout;
    txtBal = totalBox("txtBal", pane);
    txtBal->setReadOnly(true);
    txtBal->setFocusPolicy(Qt::ClickFocus);   // Tab passes over a read-only box
    txtBal->setMinimumWidth(boxWidthFor(txtBal, kAmountSample));
    balRow->addWidget(label("Label9", QStringLiteral("Balance"), pane));
    balRow->addWidget(txtBal);
    left->addLayout(balRow);

    frameValid69Help = make<QFrame>("frameValid69Help", pane);
    frameValid69Help->setFrameShape(QFrame::Box);
    {
        auto* v = new QVBoxLayout(frameValid69Help);
        v->addWidget(label("Picture2",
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
                           frameValid69Help));
        cmdValid69OK = button("cmdValid69OK", QStringLiteral("Ok"), frameValid69Help);
        v->addWidget(cmdValid69OK);
    }
    frameValid69Help->hide();
    left->addWidget(frameValid69Help);

    auto* fmHelp = make<QFrame>("fmHelp", pane);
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
    cmdHelp = button("cmdHelp", QStringLiteral("&Help"), pane);
    cmdAdd = button("cmdAdd", QStringLiteral("&Add"), pane);
    cmdModify = button("cmdModify", QStringLiteral("&Modify"), pane);
    cmdDelete = button("cmdDelete", QStringLiteral("&Delete"), pane);
    cmdExit = button("cmdExit", QStringLiteral("E&xit"), pane);
    for (QPushButton* b : {cmdHelp, cmdAdd, cmdModify, cmdDelete, cmdExit})
        buttons->addWidget(b);
    left->addLayout(buttons);

    auto* fraPassword = make<QFrame>("fraPassword", pane);
    {
        auto* h = new QHBoxLayout(fraPassword);
        h->addWidget(label("lblPassword", QStringLiteral("Enter a Password"), fraPassword));
        auto* pw = make<QLineEdit>("txtPassword", fraPassword);
        pw->setEchoMode(QLineEdit::Password);
        h->addWidget(pw);
        h->addWidget(button("cmdPasswordOK", QStringLiteral("OK"), fraPassword));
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
    fmEdit = make<QGroupBox>("fmEdit", pane);
    fmEdit->setTitle(QStringLiteral("Deductee Details Screen"));
    right->addWidget(fmEdit);

    const int captions = captionWidth(fmEdit, rows.all(), {"Is 115 BAC?", "Additional Details"});
    // Wide enough for an amount, a PAN, and a name of 75 characters over five lines.
    const int values = std::max({boxWidthFor(fmEdit, kAmountSample), boxWidthFor(fmEdit, kPanSample),
                                 fmEdit->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('N')))});

    FieldGrid grid(fmEdit);
    grid.layout()->setVerticalSpacing(2);
    grid.addHeadings(label("Label43", QStringLiteral("Submitted"), fmEdit), label("Label42", QStringLiteral("Correction"), fmEdit));
    grid.addRows(rows.edit);

    Frame1 = make<QFrame>("Frame1", fmEdit);
    {
        FieldGrid tax(Frame1);
        tax.layout()->setContentsMargins(0, 0, 0, 0);
        tax.layout()->setVerticalSpacing(2);
        tax.layout()->setHorizontalSpacing(grid.layout()->horizontalSpacing());
        tax.addRows(rows.tax);
        auto* Frame2 = make<QFrame>("Frame2", Frame1);
        Frame2->setFrameShape(QFrame::HLine);
        tax.addSpanning(Frame2);
        tax.addRows(rows.taxTotals);
        tax.setColumnWidths(captions, values);
    }
    grid.addSpanning(Frame1);
    grid.addRows(rows.later);

    cmbIs115BAC = make<QComboBox>("cmbIs115BAC", fmEdit);
    cmbIs115BAC->setEditable(true);
    cmbIs115BAC->setCurrentIndex(-1);
    grid.addLine(label("lblIs115BAC", QStringLiteral("Is 115 BAC?"), fmEdit), cmbIs115BAC);
    cmdAdditionalDetails = button("cmdAdditionalDetails", QStringLiteral("Click for additional details"), fmEdit);
    grid.addLine(label("lblAdditionalDetail", QStringLiteral("Additional Details"), fmEdit), cmdAdditionalDetails);
    grid.addRows(rows.sections);

    lblReason = label("lblReason", QString(), fmEdit);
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
    frmAdditionalDetail = make<QGroupBox>("frmAdditionalDetail", fmEdit);
    frmAdditionalDetail->setTitle(QStringLiteral("Additional Details"));
    frmAdditionalDetail->setAutoFillBackground(true);
    {
        FieldGrid more(frmAdditionalDetail);
        more.addRows(rows.additional);
        cmdAdditionalOK = button("cmdAdditionalOK", QStringLiteral("OK"), frmAdditionalDetail);
        more.addLine(nullptr, nullptr, cmdAdditionalOK);
        more.layout()->setRowStretch(more.lineCount(), 1);
    }
    frmAdditionalDetail->hide();
    grid.layout()->addWidget(frmAdditionalDetail, 1, 0, grid.lineCount() - 1, 3);
    grid.layout()->setRowStretch(grid.lineCount(), 1);

    auto* lower = new QHBoxLayout;
    auto* cmdExport = button("cmdExport", QStringLiteral("Export for Modify"), pane);
    cmdValid69Help = button("cmdValid69Help", QStringLiteral("Valid 69 Help"), pane);
    auto* cmdReadExcel = button("cmdReadExcel", QStringLiteral("Import From Excel"), pane);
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
    // A name of 75 characters wraps over five lines.
    for (const char* name : {"txtCoName", "txtRCoName"})
        if (auto* box = w->findChild<MultiLineBox*>(QString::fromLatin1(name)))
            box->setVisibleLines(5);
}

void DeducteeEditorUi::sizeChallanColumns()
{
    QTreeWidget* l = lstChallan;
    l->setColumnWidth(0, columnWidthFor(l, 0, kSerialSample, 50));
    l->setColumnWidth(1, columnWidthFor(l, 1, kSectionSample, 50));
    l->setColumnWidth(2, columnWidthFor(l, 2, kAmountSample, 0));
    l->setColumnWidth(3, columnWidthFor(l, 3, kDateSample, 0));
    int width = 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l);
    for (int c = 0; c < 4; ++c)
        width += l->columnWidth(c);
    l->setMinimumWidth(width);
}

void DeducteeEditorUi::sizeDeducteeColumns()
{
    QTreeView* l = lstDeductee;
    QHeaderView* h = l->header();
    h->setStretchLastSection(false);
    // The name takes what the other columns leave, at least the width of twenty characters.
    h->setSectionResizeMode(1, QHeaderView::Stretch);
    const int name = std::max(133, l->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('N'))));
    h->setMinimumSectionSize(std::min(h->minimumSectionSize(), name));
    l->setColumnWidth(0, columnWidthFor(l, 0, kSerialSample, 50));
    l->setColumnWidth(2, columnWidthFor(l, 2, kDateSample, 67));
    l->setColumnWidth(3, columnWidthFor(l, 3, kPanSample, 67));
    l->setColumnWidth(4, columnWidthFor(l, 4, kAmountSample, 0));
    l->setColumnWidth(5, columnWidthFor(l, 5, kAmountSample, 0));
    int width = 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l) + name;
    for (int c : {0, 2, 3, 4, 5})
        width += l->columnWidth(c);
    l->setMinimumWidth(width);
}

} // namespace mendora
