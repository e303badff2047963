/*
 * Builds and drives the wizard's first step. A stacked widget holds the spreadsheet selection
 * surface, the page of correction types and statement identity, the challan page and a closing
 * frame. showPages brings one to the front from a set of flags: the closing frame first, then the
 * challan page, then the first page, else the selection surface. Form_Load fills the lists and
 * runs a date check that can end the wizard at once; Next then moves through the pages as
 * NextStepFor decides from the checked boxes. The dialog shares WizardState with the later steps
 * and holds the challan and deductee column lists, which Cancel and the close box clear while
 * releasing the workbook.
 */
#include "wizard/frmWelcome.h"
#include "platform/AppVersion.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace mendora {

namespace {

QCheckBox* MakeCheck(const char* name, const QString& caption, QWidget* parent)
{
    auto* c = new QCheckBox(caption, parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

QFrame* MakeFrame(const char* name, QWidget* parent, QFrame::Shape shape = QFrame::NoFrame)
{
    auto* f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setFrameShape(shape);
    return f;
}

// A round status lamp of one colour, hidden until a check shows it.
QLabel* MakeLamp(const char* name, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    // The lamp is one font line across; the circle is inset by half a pixel so its antialiased
    // outline is not cut at the pixmap's edge.
    const int d = l->fontMetrics().height();
    QPixmap pm(d, d);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The outline is the fill colour darkened by a factor of 1.6.
    p.setPen(colour.darker(160));
    p.setBrush(colour);
    p.drawEllipse(QRectF(0.5, 0.5, d - 1.0, d - 1.0));
    p.end();
    l->setPixmap(pm);
    l->hide();
    return l;
}

} // namespace

frmWelcome::frmWelcome(WizardState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state), m_challans(WizChallanColumns()), m_deductees(WizDeducteeColumns())
{
    setObjectName(QStringLiteral("frmWelcome"));
    setWindowTitle(QStringLiteral("Step 1 of 4"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    buildWindow();
    // Form_Load fills lists and calls the change handlers, so every control must be built first.
    Form_Load();
}

frmWelcome::~frmWelcome() = default;

// ---- building the window ------------------------------------------------------------------------

void frmWelcome::buildWindow()
{
    auto* outer = new QVBoxLayout(this);
    m_pages = new QStackedWidget(this);
    // m_surface is kept so showPages can fall back to it when no page flag is set.
    m_surface = buildSurface();
    m_pages->addWidget(m_surface);
    m_pages->addWidget(buildFirstPage());
    m_pages->addWidget(buildChallanPage());
    // fmClose is brought to the front when Next chooses the closing page.
    fmClose = MakeFrame("fmClose", this);
    m_pages->addWidget(fmClose);
    // On a small screen the pages scroll; the buttons under them stay in view.
    outer->addWidget(ScrollingContent(m_pages, this), 1);

    fraSep = MakeFrame("fraSep", this, QFrame::HLine);
    fraSep->setFrameShadow(QFrame::Sunken);
    outer->addWidget(fraSep);
    outer->addWidget(buildButtonRow());
}

QWidget* frmWelcome::buildSurface()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("fraExcel"));
    auto* v = new QVBoxLayout(w);

    Label5 = MakeLabel("Label5", QStringLiteral("  Select and Verify the EXCEL file containing TDS data  >"), w);
    QFont bold = Label5->font();
    bold.setBold(true);
    Label5->setFont(bold);
    Label5->setAutoFillBackground(true);
    QPalette banner = Label5->palette();
    banner.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
    banner.setColor(QPalette::WindowText, Qt::white);
    Label5->setPalette(banner);
    Label5->setMinimumHeight(Label5->fontMetrics().height() * 2);
    v->addWidget(Label5);

    // Two instruction labels, lblDetails(0) and lblDetails(1), in italics and the highlight
    // colour; Form_Load fills their text.
    for (int i = 0; i < 2; ++i) {
        auto* l = MakeWrappingLabel(QStringLiteral("lblDetails(%1)").arg(i), QString(), w);
        QFont italic = l->font();
        italic.setItalic(true);
        l->setFont(italic);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, p.color(QPalette::Highlight));
        l->setPalette(p);
        lblDetails[size_t(i)] = l;
        v->addWidget(l);
    }

    auto* grid = new QGridLayout;
    Label1 = MakeLabel("Label1", QStringLiteral(" Select MS Excel File  "), w);
    txtFileName = new QLineEdit(w);
    txtFileName->setObjectName(QStringLiteral("txtFileName"));
    // Wide enough for about 70 average characters of path.
    txtFileName->setMinimumWidth(txtFileName->fontMetrics().averageCharWidth() * 70);
    cmdSelect = MakeButton("cmdSelect", QStringLiteral("<<"), w);
    // Fixed to the text's width plus 24 pixels, so the button does not stretch with its column.
    cmdSelect->setFixedWidth(cmdSelect->fontMetrics().horizontalAdvance(QStringLiteral("<<")) + 24);
    Label1->setBuddy(txtFileName);
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(txtFileName, 0, 1);
    grid->addWidget(cmdSelect, 0, 2);
    // The box keeps its width, its "<<" beside it, whatever the width of the largest page.
    grid->setColumnStretch(3, 1);

    Label16 = MakeLabel("Label16", QStringLiteral("Govt/ Others "), w);
    cmbStatus = new QComboBox(w);
    cmbStatus->setObjectName(QStringLiteral("cmbStatus"));
    Label16->setBuddy(cmbStatus);
    grid->addWidget(Label16, 1, 0);
    grid->addWidget(cmbStatus, 1, 1, Qt::AlignLeft);

    auto* templ = new QHBoxLayout;
    // A flat tool button with a stock icon; Image1_Click offers the template for the chosen form.
    Image1 = new QToolButton(w);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoRaise(true);
    Image1->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    Image1->setToolTip(QStringLiteral("To open MS Excel  Template Files"));
    Label7 = MakeLabel("Label7", QStringLiteral("View Template"), w);
    templ->addWidget(Image1);
    templ->addWidget(Label7);
    templ->addStretch();
    grid->addLayout(templ, 2, 1);
    v->addLayout(grid);
    v->addStretch();

    connect(cmdSelect, &QPushButton::clicked, this, &frmWelcome::cmdSelect_Click);
    connect(Image1, &QToolButton::clicked, this, &frmWelcome::Image1_Click);
    return w;
}

QWidget* frmWelcome::buildFirstPage()
{
    fmMain = MakeFrame("fmMain", this);
    auto* h = new QHBoxLayout(fmMain);

    auto* left = new QVBoxLayout;
    Label13 = MakeLabel("Label13", QStringLiteral("Prepare Correction Statement for"), fmMain);
    QFont bold = Label13->font();
    bold.setBold(true);
    Label13->setFont(bold);
    left->addWidget(Label13);
    Frame2 = MakeFrame("Frame2", fmMain, QFrame::StyledPanel);
    auto* f2 = new QVBoxLayout(Frame2);
    chkC1 = MakeCheck("chkC1", QStringLiteral("C1 - Deductors Details"), Frame2);
    ChkC2 = MakeCheck("ChkC2", QStringLiteral("C2 - Deductors and / or  Challan"), Frame2);
    chkC3 = MakeCheck("chkC3", QStringLiteral("C3-  Deductor and/or Challan and/or Deductee"), Frame2);
    f2->addWidget(chkC1);
    f2->addWidget(ChkC2);
    f2->addWidget(chkC3);
    left->addWidget(Frame2);
    chkC5 = MakeCheck("chkC5", QStringLiteral("C5-  PAN"), fmMain);
    chkC9 = MakeCheck("chkC9", QStringLiteral("C9 - Addition of a challan"), fmMain);
    left->addWidget(chkC5);
    left->addWidget(chkC9);
    Frame3 = MakeFrame("Frame3", fmMain, QFrame::StyledPanel);
    auto* f3 = new QVBoxLayout(Frame3);
    chkY = MakeCheck("chkY", QStringLiteral("Y  - Cancellation of Statement"), Frame3);
    f3->addWidget(chkY);
    left->addWidget(Frame3);
    left->addStretch();
    h->addLayout(left);
    h->addSpacing(24);

    fmFirst = MakeFrame("fmFirst", fmMain, QFrame::StyledPanel);
    auto* g = new QGridLayout(fmFirst);
    // Each row makes the label the box's buddy and keeps the box at its own width, aligned left.
    auto addRow = [g](int row, QLabel* label, QWidget* box) {
        label->setBuddy(box);
        g->addWidget(label, row, 0);
        g->addWidget(box, row, 1, Qt::AlignLeft);
    };
    CmbFinYear = new QComboBox(fmFirst);
    CmbFinYear->setObjectName(QStringLiteral("CmbFinYear"));
    addRow(0, MakeLabel("Label6", QStringLiteral("Financial Year  "), fmFirst), CmbFinYear);
    txtAY = new QLineEdit(fmFirst);
    txtAY->setObjectName(QStringLiteral("txtAY"));
    // Read-only: CmbFinYear_Change fills it from the chosen year.
    txtAY->setEnabled(false);
    txtAY->setFixedWidth(txtAY->fontMetrics().horizontalAdvance(QStringLiteral("0000-00")) + 16);
    addRow(1, MakeLabel("Label9", QStringLiteral("Asst. Year"), fmFirst), txtAY);
    cmbTdsCode = new QComboBox(fmFirst);
    cmbTdsCode->setObjectName(QStringLiteral("cmbTdsCode"));
    addRow(2, MakeLabel("Label2(0)", QStringLiteral("Select Form  "), fmFirst), cmbTdsCode);
    lblQtr = MakeLabel("lblQtr", QStringLiteral("Select Quarter "), fmFirst);
    cmbQtr = new QComboBox(fmFirst);
    cmbQtr->setObjectName(QStringLiteral("cmbQtr"));
    addRow(3, lblQtr, cmbQtr);
    // The quarter row starts hidden; showPages shows it while m_quarterShown is set.
    lblQtr->hide();
    cmbQtr->hide();
    // Room for the longest entries, so that an empty list at the start keeps its width.
    const int comboText = cmbTdsCode->fontMetrics().horizontalAdvance(QStringLiteral("Form 27EQ 2005-2006"));
    for (QComboBox* c : {CmbFinYear, cmbTdsCode, cmbQtr})
        c->setMinimumWidth(comboText);

    Label3 = MakeWrappingLabel("Label3",
                               QStringLiteral(" Form 27Q - Payment to     Non Residents.           Form 24Q- Salaries .  "
                                              "From 27EQ-TCS               Form 26Q -Other than above"),
                               fmFirst);
    Label3->setFrameShape(QFrame::Box);
    Label3->setAutoFillBackground(true);
    QPalette lp = Label3->palette();
    lp.setColor(QPalette::Window, lp.color(QPalette::Base));
    Label3->setPalette(lp);
    Label3->setFixedWidth(Label3->fontMetrics().averageCharWidth() * 28);
    // Label3 spans the first four rows in a third column beside the year, assessment year, form
    // and quarter boxes.
    g->addWidget(Label3, 0, 2, 4, 1, Qt::AlignTop);

    const char* prnLabels[4][2] = {{"Label14", "Original PRN No."}, {"Label15", "Last PRN No"}, {"Label17", "TAN"},
                                   {"Label18", "Company Name"}};
    const int prnWidth = fontMetrics().averageCharWidth() * 40;
    // Four boxes, Text1 to Text4, on rows 4 to 7 and spanning columns 1 and 2; prnBoxes keeps them
    // in that order.
    for (int i = 0; i < 4; ++i) {
        auto* box = new QLineEdit(fmFirst);
        box->setObjectName(QStringLiteral("Text%1").arg(i + 1));
        box->setMinimumWidth(prnWidth);
        prnBoxes[size_t(i)] = box;
        auto* label = MakeLabel(prnLabels[i][0], QString::fromLatin1(prnLabels[i][1]), fmFirst);
        label->setBuddy(box);
        g->addWidget(label, 4 + i, 0);
        g->addWidget(box, 4 + i, 1, 1, 2);
    }
    g->setRowStretch(8, 1);
    h->addWidget(fmFirst, 0, Qt::AlignTop);
    h->addStretch();

    // C1, C2 and C3 act as one group through chkC_Click; C5, C9 and Y are checked on their own.
    for (QCheckBox* c : {chkC1, ChkC2, chkC3})
        connect(c, &QCheckBox::clicked, this, [this, c]() { chkC_Click(c); });
    // activated fires only on a user's choice, not on setCurrentIndex, so Form_Load calls these
    // handlers itself.
    connect(CmbFinYear, &QComboBox::activated, this, &frmWelcome::CmbFinYear_Change);
    connect(cmbTdsCode, &QComboBox::activated, this, &frmWelcome::cmbTdsCode_Click);
    return fmMain;
}

QWidget* frmWelcome::buildButtonRow()
{
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    lblVersion = MakeLabel("lblVersion", QString(), w);
    h->addWidget(lblVersion);
    h->addStretch();
    // Three lamps, red, yellow and green, each hidden when built.
    shapeRed = MakeLamp("shapeRed", QColor(0xE0, 0x30, 0x30), w);
    ShapeYellow = MakeLamp("ShapeYellow", QColor(0xF0, 0xD0, 0x20), w);
    ShapeGreen = MakeLamp("ShapeGreen", QColor(0x30, 0xB0, 0x40), w);
    h->addWidget(shapeRed);
    h->addWidget(ShapeYellow);
    h->addWidget(ShapeGreen);
    h->addSpacing(12);

    cmdRead = MakeButton("cmdRead", QStringLiteral("&Verify"), w);
    cmdRead->setToolTip(QStringLiteral("To verify if the Excel File you have selected is in proper format"));
    cmdRead->setDefault(true);
    cmdNext = MakeButton("cmdNext", QStringLiteral("&Next"), w);
    cmdNext->setToolTip(QStringLiteral("To proceed to next step"));
    cmdCancel = MakeButton("cmdCancel", QStringLiteral("&Cancel"), w);
    cmdCancel->setToolTip(QStringLiteral("Exit Pallaquin"));
    cmdHelp1 = MakeButton("cmdHelp1", QStringLiteral("&Help"), w);
    cmdHelp1->setToolTip(QStringLiteral("To proceed to next step"));
    for (QPushButton* b : {cmdRead, cmdNext, cmdCancel, cmdHelp1})
        h->addWidget(b);

    connect(cmdRead, &QPushButton::clicked, this, &frmWelcome::cmdRead_Click);
    connect(cmdNext, &QPushButton::clicked, this, &frmWelcome::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmWelcome::cmdCancel_Click);
    connect(cmdHelp1, &QPushButton::clicked, this, &frmWelcome::cmdHelp1_Click);
    return w;
}

// ---- the load -----------------------------------------------------------------------------------

void frmWelcome::Form_Load()
{
    lblVersion->setText(VersionLabelText());
    cmbStatus->addItems(StatusEntries());
    cmbStatus->setCurrentIndex(0);
    // Verify stays hidden, and the first page is put in front of the selection surface until Next
    // moves on.
    m_readShown = false;
    m_mainShown = true;
    showPages();
    // Set before the date check; while it is true, the challan step lists only rows with findings.
    m_state.g_WizDayFirst = true;

    const QDate today = Today();
    // WizardEnds closes the dialog at once; Stopped leaves it open with the year, form and quarter
    // lists empty.
    m_loadOutcome = RunShortDateCheck(today);
    if (m_loadOutcome == LoadOutcome::WizardEnds) {
        endWizard();
        return;
    }
    if (m_loadOutcome == LoadOutcome::Stopped)
        return;

    cmbTdsCode->addItems(FormEntries());
    // The default entry is found by its text; the handler is then called by hand, as
    // setCurrentIndex does not emit activated.
    cmbTdsCode->setCurrentIndex(cmbTdsCode->findText(kDefaultFormEntry));
    // The year list is still empty here, so quarter visibility is computed from an empty year text
    // and recomputed by CmbFinYear_Change below.
    cmbTdsCode_Click();
    cmbQtr->addItems(QuarterEntries());
    const QString quarter = QuarterForMonth(today.month());
    // A month with no quarter leaves the list with no selection (-1), which the workbook checks
    // receive as an empty quarter text.
    cmbQtr->setCurrentIndex(quarter.isEmpty() ? -1 : cmbQtr->findText(quarter));
    CmbFinYear->addItems(YearEntries());
    // The first year is chosen, and its assessment year and quarter row are set through the same
    // handler a user's choice runs.
    CmbFinYear->setCurrentIndex(0);
    CmbFinYear_Change();
    for (int i = 0; i < 2; ++i)
        lblDetails[size_t(i)]->setText(InstructionText(i));
    CenterForm(this);
}

// ---- pages ----------------------------------------------------------------------------------------

void frmWelcome::showPages()
{
    // Precedence: closing page, then challan page, then first page, then the selection surface.
    QWidget* front = m_surface;
    if (m_closingShown)
        front = fmClose;
    else if (m_challanShown)
        front = fmC2;
    else if (m_mainShown)
        front = fmMain;
    m_pages->setCurrentWidget(front);
    // On the challan page's right side, fmC3 takes the place of the challan values while
    // m_deducteeShown is set.
    if (m_challanRight)
        m_challanRight->setCurrentWidget(m_deducteeShown ? static_cast<QWidget*>(fmC3) : m_challanValues);
    // Verify, the modify button and the quarter row follow their flags on every call.
    cmdRead->setVisible(m_readShown);
    if (cmdModifyDed)
        cmdModifyDed->setVisible(m_modifyDedShown);
    lblQtr->setVisible(m_quarterShown);
    cmbQtr->setVisible(m_quarterShown);
}

CorrectionChoice frmWelcome::choice() const
{
    // A snapshot of the six boxes, read by NextStepFor in cmdNext_Click.
    CorrectionChoice c;
    c.c1 = chkC1->isChecked();
    c.c2 = ChkC2->isChecked();
    c.c3 = chkC3->isChecked();
    c.c5 = chkC5->isChecked();
    c.c9 = chkC9->isChecked();
    c.y = chkY->isChecked();
    return c;
}

void frmWelcome::chkC_Click(QCheckBox* clicked)
{
    // Unchecking needs nothing, so all three may end unchecked; checking one clears the other two.
    // Example: C1 checked, then C3 clicked: C1 is cleared and C3 stays.
    if (!clicked->isChecked())
        return;
    for (QCheckBox* c : {chkC1, ChkC2, chkC3})
        if (c != clicked)
            c->setChecked(false);
}

void frmWelcome::CmbFinYear_Change()
{
    const QString ay = AssessmentYearFor(CmbFinYear->currentText());
    // A null assessment year keeps whatever txtAY already shows.
    if (!ay.isNull())
        txtAY->setText(ay);
    // A new year can change whether a quarter is asked, so the quarter row is decided again.
    cmbTdsCode_Click();
}

void frmWelcome::cmbTdsCode_Click()
{
    // Decided from the year's text only; the chosen form is not looked at.
    m_quarterShown = QuarterAsked(CmbFinYear->currentText());
    showPages();
}

void frmWelcome::cmdNext_Click()
{
    const CorrectionChoice c = choice();
    const NextStep step = NextStepFor(c, m_challanShown);
    // With nothing chosen the warning is shown and the pages stay as they are.
    if (step == NextStep::NothingChosen) {
        ShowMessage(kNothingChosenMessage, kDefaultTitle, MsgIcon::Warning);
        return;
    }
    // Every other step leaves the first page; if no other page flag is set, the selection surface
    // takes its place.
    m_mainShown = false;
    switch (step) {
    case NextStep::ClosingPage:
        m_closingShown = true;
        cmdCancel->setText(QStringLiteral("&Create"));
        break;
    // No page flag is set here, so showPages falls back to the selection surface unless the
    // challan or closing page was set before.
    case NextStep::FirstPageHidden:
        // The spreadsheet selection group is in view: Verify checks what it names.
        m_readShown = true;
        break;
    case NextStep::ChallanPage:
        m_challanShown = true;
        // Verify checks the statement files this page names.
        m_readShown = true;
        SetWizChallanColumns();
        break;
    case NextStep::NothingChosen:
        break;
    }
    // The modify button follows C3, except after FirstPageHidden or on the closing page with C1
    // checked, where it keeps its earlier state.
    if (!(step == NextStep::ClosingPage && c.c1) && step != NextStep::FirstPageHidden)
        m_modifyDedShown = c.c3;
    showPages();
}

// ---- the template viewer, help and the end -------------------------------------------------------

void frmWelcome::Image1_Click()
{
    const QString form = cmbTdsCode->currentText();
    // Only Yes opens the template; the form's list text picks both the question and the file.
    if (ShowMessage(TemplateQuestion(form), kDefaultTitle, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    OpenFileOrSay(ProgramPath(TemplateFileFor(form)));
}

void frmWelcome::cmdHelp1_Click()
{
    OpenFileOrSay(ProgramPath(kHelpPage));
}

void frmWelcome::cmdCancel_Click() { endWizard(); }

void frmWelcome::endWizard()
{
    // The workbook is released and both column lists emptied; m_ended then keeps closeEvent from
    // ending the wizard a second time.
    m_state.releaseWorkbook();
    m_challans.clear();
    m_deductees.clear();
    m_ended = true;
    QDialog::done(QDialog::Rejected);
}

// Esc does nothing; only Cancel and the close box end the wizard.
void frmWelcome::reject() {}

void frmWelcome::closeEvent(QCloseEvent* event)
{
    // A close after endWizard has already run only accepts the event.
    if (!m_ended)
        endWizard();
    event->accept();
}

} // namespace mendora
