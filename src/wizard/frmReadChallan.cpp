/*
 * Builds and runs the wizard's challan step. The window stacks a progress frame over a grid page.
 * Form_Activate is queued after each programmatic show: it opens the wizard database and the error
 * list, then DisplayRecords hands the workbook's challan sheet to ReadChallanSheet with a
 * ChallanRowValidator. Each row read comes back through showRow, which refreshes the counters and
 * appends to two ChallanGridModel instances, the visible grid and a hidden findings grid.
 * WizardState supplies the workbook, sheet index, form and deductor category, and takes back the
 * read count and the challan total. The error list is opened before the reading and finished after
 * it, whatever the outcome.
 */
#include "wizard/frmReadChallan.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/WorkbookMessages.h"
#include "platform/WorkbookProgress.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"

#include <QAbstractTableModel>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>
#include <vector>

namespace mendora {

// The rows a grid of the step shows: texts by column, and the columns of a row marked invalid.
class ChallanGridModel : public QAbstractTableModel {
public:
    // The headings may be fewer than the columns; headerData then falls back to Qt's default for
    // the rest, as the findings grid does with no headings at all.
    ChallanGridModel(QStringList headings, int columns, QObject* parent)
        : QAbstractTableModel(parent), m_headings(std::move(headings)), m_columns(columns)
    {
    }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override
    {
        // A flat table: only the invisible root has rows, so a view never gets children under a
        // row.
        return parent.isValid() ? 0 : int(m_rows.size());
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override { return parent.isValid() ? 0 : m_columns; }

    QVariant data(const QModelIndex& index, int role) const override
    {
        // An index past the stored rows yields no data for any role.
        if (!index.isValid() || size_t(index.row()) >= m_rows.size())
            return {};
        const Row& row = m_rows[size_t(index.row())];
        // A row with fewer texts than the column count shows empty cells after its last text.
        if (role == Qt::DisplayRole)
            return index.column() < row.cells.size() ? row.cells[index.column()] : QString();
        // Bit n of marks colours column n, so only the first 32 columns can be marked. Example:
        // marks 36 (bits 2 and 5) colours columns 2 and 5 of that row.
        if (role == Qt::BackgroundRole && index.column() < 32 && (row.marks >> index.column()) & 1u)
            return QColor(255, 255, 0);
        return {};
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_headings.size())
            return m_headings[section];
        return QAbstractTableModel::headerData(section, orientation, role);
    }

    void clear()
    {
        // A full reset, so attached views drop every row at once rather than one by one.
        beginResetModel();
        m_rows.clear();
        endResetModel();
    }

    void append(QStringList cells, quint32 marks = 0)
    {
        // Rows only ever go in at the end; the begin/end pair tells views of exactly one new row
        // at index n.
        const int n = int(m_rows.size());
        beginInsertRows(QModelIndex(), n, n);
        m_rows.push_back(Row{std::move(cells), marks});
        endInsertRows();
    }

private:
    // One grid row: its cell texts, and one bit per column found invalid.
    struct Row {
        QStringList cells;
        quint32 marks = 0;
    };
    QStringList m_headings;
    int m_columns;
    std::vector<Row> m_rows;
};

namespace {

// The grid's 25 columns: the sheet's 21 and four that stay empty and unseen.
QStringList ChallanHeadings()
{
    return ChallanSheetHeadings() + QStringList{"Error", "Value", "Col. name", "Row No."};
}
// The column count given to the challan model; setUpGrids hides every column from kChallanColumns
// up to it.
constexpr int kGridColumns = 25;

// A small square of one colour (legend and counter marks).
QLabel* MakeSquare(const char* name, const QColor& colour, QWidget* parent)
{
    auto* l = new QLabel(parent);
    // A null name leaves the object name unset, as for the unnamed squares beside the counters.
    if (name)
        l->setObjectName(QString::fromLatin1(name));
    // The side is two thirds of a font line, e.g. a 15-pixel line gives a 10-pixel square.
    const int d = l->fontMetrics().height() * 2 / 3;
    l->setFixedSize(d, d);
    // Auto-fill paints the palette's Window colour, set below, as the face of the square.
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Box);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, colour);
    l->setPalette(p);
    return l;
}

// A read-only table: no editing, no selection, no row numbers, rows one font line plus 6 pixels
// high.
QTableView* MakeGrid(const char* name, QAbstractItemModel* model, QWidget* parent)
{
    auto* g = new QTableView(parent);
    g->setObjectName(QString::fromLatin1(name));
    g->setModel(model);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::NoSelection);
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 6);
    g->verticalHeader()->hide();
    return g;
}

// The counters of findings with the captions beside them, in ChallanCounter order.
struct CounterCaption {
    const char* name;
    const char* caption;
    bool marked;   // a small square stands before it
};
// Indexed by ChallanCounter's value, so entries must stay in that enum's order; buildGridPage
// reaches each one through kCounterOrder.
constexpr std::array<CounterCaption, size_t(ChallanCounter::Count)> kCounterCaptions{{
    {"lblChlnSrNo", "  Sr No.", true},
    {"lblSection", " Section :", true},
    {"lblAmt", " TDS Amt:", true},
    {"lblTotTDS", " Total TDS:", true},
    {"lblOthrAmt", " Wrong Amount :", true},
    {"lblChqno", " Chq No:", true},
    {"lblBSRCode", "BSR Code", true},
    {"lblChlnNo", " Chln No :", true},
    {"lblDate", " Date :", true},
    {"lblAmtMismatch", " Amt mismatch:", true},
    {"lblNILInd", "NIL Indicator", false},
    {"lblMode", "Correction Mode", false},
}};
// Their places in the box, as the box lists them.
constexpr std::array<ChallanCounter, size_t(ChallanCounter::Count)> kCounterOrder{
    ChallanCounter::Section, ChallanCounter::TdsAmt,   ChallanCounter::Date,        ChallanCounter::TotalTds,
    ChallanCounter::ChqNo,   ChallanCounter::ChlnNo,   ChallanCounter::BsrCode,     ChallanCounter::WrongAmt,
    ChallanCounter::SrNo,    ChallanCounter::AmtMismatch, ChallanCounter::NilInd,   ChallanCounter::Mode,
};

// The texts Form_Activate shows when the reading lists no rows.
const QString kNoErrorMessage = QStringLiteral("No Error Found in Challan Sheet");
const QString kNilQuestion = QStringLiteral("Do you want to Create NIL Return");
const QString kEnterChallansMessage = QStringLiteral("Please enter Challan Details and try again");
// Resolved under the program folder by ProgramPath when Help is pressed.
const QString kHelpPage = QStringLiteral("help/Challan.html");

} // namespace

// The flags give a title bar with a close box; Form_Load runs once here, while the reading waits
// for Form_Activate on each show.
frmReadChallan::frmReadChallan(WizardState& state, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_state(state)
{
    setObjectName(QStringLiteral("frmReadChallan"));
    setWindowTitle(QStringLiteral("Step 2 of 4 - Challan"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    // Form_Load sets the state of controls, so the window must be built first.
    buildWindow();
    Form_Load();
}

frmReadChallan::~frmReadChallan() = default;

// ---- building the window ------------------------------------------------------------------------

void frmReadChallan::buildWindow()
{
    // Layout order: heading, rule, the stacked body taking the spare height, rule, buttons.
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(buildHeading());
    Line2 = new QFrame(this);
    Line2->setObjectName(QStringLiteral("Line2"));
    Line2->setFrameShape(QFrame::HLine);
    Line2->setFrameShadow(QFrame::Sunken);
    outer->addWidget(Line2);

    // Kept out of view, as the step's own note.
    lblDetails0 = MakeLabel("lblDetails(0)", QString(), this);
    lblDetails0->hide();

    // The progress frame and the grid page share this space; showBody picks between them by
    // m_coverShown.
    m_body = new QStackedWidget(this);
    m_body->addWidget(buildProgressFrame());
    m_gridPage = buildGridPage();
    m_body->addWidget(m_gridPage);
    outer->addWidget(m_body, 1);

    // The findings, one row each; the error list file is what the user reads.
    m_errorModel = new ChallanGridModel(QStringList(), 5, this);
    // flxError is never added to a layout and is hidden at once.
    flxError = MakeGrid("flxError", m_errorModel, this);
    flxError->hide();

    fraSep = new QFrame(this);
    fraSep->setObjectName(QStringLiteral("fraSep"));
    fraSep->setFrameShape(QFrame::HLine);
    fraSep->setFrameShadow(QFrame::Sunken);
    outer->addWidget(fraSep);
    outer->addWidget(buildButtonRow());
}

QWidget* frmReadChallan::buildHeading()
{
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    Label5 = MakeLabel("Label5", QStringLiteral("   Reading and Validating Challan Details >>>"), w);
    lblExcelFile = MakeLabel("lblExcelFile", QString(), w);
    lblExcelFile->setFrameShape(QFrame::Box);
    lblExcelFile->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblExcelFile->setMinimumWidth(lblExcelFile->fontMetrics().averageCharWidth() * 40);
    // An ignored width keeps a long workbook path from widening the window; Form_Activate elides
    // the text to the width the label is given.
    lblExcelFile->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    // Both labels get the bold white-on-blue banner look and a height of two font lines.
    for (QLabel* l : {Label5, lblExcelFile}) {
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setAutoFillBackground(true);
        QPalette banner = l->palette();
        banner.setColor(QPalette::Window, QColor(0x3A, 0x6E, 0xA5));
        banner.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(banner);
        l->setMinimumHeight(l->fontMetrics().height() * 2);
    }
    h->addWidget(Label5);
    h->addWidget(lblExcelFile, 1);
    return w;
}

QWidget* frmReadChallan::buildProgressFrame()
{
    fmChallan = new QFrame(this);
    fmChallan->setObjectName(QStringLiteral("fmChallan"));
    fmChallan->setFrameShape(QFrame::StyledPanel);
    auto* g = new QGridLayout(fmChallan);
    Label8 = MakeLabel("Label8", QStringLiteral("Reading Serial No :"), fmChallan);
    lblSrNo = MakeLabel("lblSrNo", QStringLiteral("0"), fmChallan);
    Label9 = MakeLabel("Label9", QStringLiteral("Total Challan Amount :"), fmChallan);
    lblTdsAmt = MakeLabel("lblTdsAmt", QStringLiteral("0"), fmChallan);
    // Room for the largest total an amount can reach.
    const int valueWidth = fontMetrics().horizontalAdvance(QStringLiteral("000000000000000.0000")) + 8;
    for (QLabel* v : {lblSrNo, lblTdsAmt}) {
        v->setMinimumWidth(valueWidth);
        QFont bold = v->font();
        bold.setBold(true);
        v->setFont(bold);
    }
    // Stretching row 0, row 3, column 0 and column 3 keeps the two label pairs centred in the
    // frame.
    g->setRowStretch(0, 1);
    g->setColumnStretch(0, 1);
    g->addWidget(Label8, 1, 1, Qt::AlignRight);
    g->addWidget(lblSrNo, 1, 2);
    g->addWidget(Label9, 2, 1, Qt::AlignRight);
    g->addWidget(lblTdsAmt, 2, 2);
    g->setRowStretch(3, 1);
    g->setColumnStretch(3, 1);
    return fmChallan;
}

QWidget* frmReadChallan::buildGridPage()
{
    auto* w = new QWidget(this);
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);

    // kGridColumns columns, headed by the sheet's headings plus four trailing ones.
    m_challanModel = new ChallanGridModel(ChallanHeadings(), kGridColumns, this);
    flxChallan = MakeGrid("flxChallan", m_challanModel, w);
    // At least about 130 average characters wide and 14 font lines high.
    flxChallan->setMinimumSize(fontMetrics().averageCharWidth() * 130, fontMetrics().height() * 14);
    v->addWidget(flxChallan, 1);

    auto* legend = new QHBoxLayout;
    Label6 = MakeSquare("Label6", QColor(255, 255, 128), w);
    Label7 = MakeLabel("Label7", QStringLiteral(" : Columns having invalid entries"), w);
    legend->addWidget(Label6);
    legend->addWidget(Label7);
    legend->addStretch();
    v->addLayout(legend);

    Shape1 = new QFrame(w);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameShape(QFrame::Box);
    auto* box = new QVBoxLayout(Shape1);
    Label4 = MakeLabel("Label4", QStringLiteral("The count of records having error is :"), Shape1);
    QFont bold = Label4->font();
    bold.setBold(true);
    Label4->setFont(bold);
    box->addWidget(Label4);
    auto* g = new QGridLayout;
    g->setHorizontalSpacing(6);
    // The counter squares use the palette's highlight colour, unlike the fixed-colour legend
    // square.
    const QColor highlight = palette().color(QPalette::Highlight);
    const int countWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000")) + 4;
    // Four counters per grid row: i / 4 gives the row and (i % 4) * 4 the first of four columns
    // (square, caption, value, spacer). Example: i = 5 (ChlnNo) goes to row 1, columns 4 to 7; the
    // 12 counters fill three rows.
    for (size_t i = 0; i < kCounterOrder.size(); ++i) {
        const size_t k = size_t(kCounterOrder[i]);
        const CounterCaption& c = kCounterCaptions[k];
        const int row = int(i / 4), col = int(i % 4) * 4;
        if (c.marked)
            g->addWidget(MakeSquare(nullptr, highlight, Shape1), row, col);
        g->addWidget(MakeLabel(QString(), QString::fromLatin1(c.caption), Shape1), row, col + 1);
        auto* value = MakeLabel(c.name, QStringLiteral("0"), Shape1);
        value->setMinimumWidth(countWidth);
        // Stored by counter value k, not by place i, so showCounters can index the labels by
        // ChallanCounter.
        counterLabels[k] = value;
        g->addWidget(value, row, col + 2);
        g->setColumnMinimumWidth(col + 3, 12);
    }
    // Column 15, the last spacer, takes the spare width and keeps the counters packed to the left.
    g->setColumnStretch(15, 1);
    box->addLayout(g);
    v->addWidget(Shape1);
    return w;
}

QWidget* frmReadChallan::buildButtonRow()
{
    auto* w = new QWidget(this);
    auto* h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    lblVersion = MakeLabel("lblVersion", QString(), w);
    lblFY = MakeLabel("lblFY", QString(), w);
    h->addWidget(lblVersion);
    h->addWidget(lblFY);
    h->addStretch();
    // As the default button, Enter presses Next while it is enabled.
    cmdNext = MakeButton("cmdNext", QStringLiteral("&Next "), w, QStringLiteral("To proceed to next step"));
    cmdNext->setDefault(true);
    cmdCancel = MakeButton("cmdCancel", QStringLiteral("&Cancel"), w, QStringLiteral("To exit Pallaquin"));
    cmdHelp1 = MakeButton("cmdHelp1", QStringLiteral("&Help"), w, QStringLiteral("To proceed to next step"));
    for (QPushButton* b : {cmdNext, cmdCancel, cmdHelp1})
        h->addWidget(b);
    connect(cmdNext, &QPushButton::clicked, this, &frmReadChallan::cmdNext_Click);
    connect(cmdCancel, &QPushButton::clicked, this, &frmReadChallan::cmdCancel_Click);
    connect(cmdHelp1, &QPushButton::clicked, this, &frmReadChallan::cmdHelp1_Click);
    return w;
}

void frmReadChallan::Form_Load()
{
    // Next stays disabled until a reading succeeds; m_coverShown is still true, so the progress
    // frame is in front.
    lblVersion->clear();
    lblFY->clear();
    setNextEnabled(false);
    showBody();
    CenterForm(this);
}

// ---- state shown ---------------------------------------------------------------------------------

void frmReadChallan::setNextEnabled(bool enabled)
{
    // m_nextEnabled keeps the state last given to the button.
    m_nextEnabled = enabled;
    cmdNext->setEnabled(m_nextEnabled);
}

void frmReadChallan::showBody()
{
    // The progress frame covers the grid page until Form_Activate has listed rows.
    m_body->setCurrentWidget(m_coverShown ? static_cast<QWidget*>(fmChallan) : m_gridPage);
}

void frmReadChallan::setUpGrids()
{
    // Both models are emptied before each run so rows of an earlier run are not mixed in; columns
    // past the sheet's own are hidden.
    m_challanModel->clear();
    m_errorModel->clear();
    for (int c = 0; c < kGridColumns; ++c)
        flxChallan->setColumnHidden(c, c >= kChallanColumns);
}

void frmReadChallan::showCounters(const ChallanRowValidator& validator)
{
    // m_ReadCount keeps the last count for readCount() and for the label Form_Activate sets after
    // the reading.
    m_ReadCount = validator.readCount();
    lblSrNo->setText(QString::number(m_ReadCount));
    lblTdsAmt->setText(PlainNumber(validator.challanTotal()));
    // Labels are indexed by ChallanCounter value, matching how buildGridPage stored them.
    for (size_t k = 0; k < counterLabels.size(); ++k)
        counterLabels[k]->setText(QString::number(validator.count(ChallanCounter(k))));
    // The reading does not yield: the progress is painted on the spot, a few times a second.
    if (!m_sincePaint.isValid() || m_sincePaint.elapsed() >= 100) {
        // An invalidated timer paints on the first call; calls at 0, 40, 90 and 130 ms paint at 0
        // and 130 ms. repaint paints at once, where update would wait for an event loop the
        // reading does not return to.
        lblSrNo->repaint();
        lblTdsAmt->repaint();
        m_sincePaint.start();
    }
}

void frmReadChallan::showRow(const ChallanRowValidator& validator, const QStringList& cells,
                             const ChallanRowValidator::Result& result)
{
    // The counters are refreshed for every row, including rows that are not listed.
    showCounters(validator);
    // Rows without findings leave the grid only when the first step found a day-first date format.
    if (!result.hasError && m_state.g_WizDayFirst)
        return;
    // Each finding sets its column's bit and adds a findings row of five texts (sheet name, the
    // row's first cell, the caption, the cell's value, the message), matching the findings grid's
    // five columns. Example: findings in columns 2 and 5 give marks 36.
    quint32 marks = 0;
    for (const ChallanFinding& f : result.findings) {
        marks |= 1u << f.column;
        m_errorModel->append({QStringLiteral("Challan"), cells.value(0), f.caption, cells.value(f.column), f.message});
    }
    // With g_WizDayFirst false, rows without findings are listed too, with no cell marked.
    m_challanModel->append(cells, marks);
}

// ---- the step ------------------------------------------------------------------------------------

void frmReadChallan::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only shows made by the program run the step; a show from the window system, such as a
    // restore, does not. Queuing lets the show finish and the window paint before the blocking
    // reading starts.
    if (!event->spontaneous())
        QMetaObject::invokeMethod(this, &frmReadChallan::Form_Activate, Qt::QueuedConnection);
}

void frmReadChallan::Form_Activate()
{
    // No run starts while one is going (processEvents below can deliver events), after the wizard
    // has ended, or once the window is hidden again.
    if (m_ended || m_running || !isVisible())
        return;
    // Shown again after Next with the rows of a run still listed: the step is not run twice.
    if (m_challanModel->rowCount() >= 2) {
        hide();
        return;
    }
    // The guard clears m_running on every return below.
    m_running = true;
    const auto done = qScopeGuard([this] { m_running = false; });

    setNextEnabled(false);
    setWindowIcon(WelcomeIcon());
    lblDetails0->setText(QStringLiteral(" In this step TDS Challan entries will be read. If any invalid ")
                         + QStringLiteral(" wrong entries found , the same will appear in the table below :"));
    CenterForm(this);
    // A long path keeps its start and its file name; the whole path is in the tip.
    const int room = lblExcelFile->contentsRect().width() - 2 * lblExcelFile->fontMetrics().averageCharWidth();
    // Eliding uses the width the layout gave the label, less two average characters of margin.
    lblExcelFile->setText(lblExcelFile->fontMetrics().elidedText(m_state.g_WizExcelFile, Qt::ElideMiddle, room));
    lblExcelFile->setToolTip(m_state.g_WizExcelFile);
    lblExcelFile->repaint();
    // Lets the heading and the cleared grids paint before the reading blocks the event loop.
    QCoreApplication::processEvents();

    setUpGrids();
    QString error;
    // A failed open leaves Next disabled; the window stays open for Cancel.
    if (!OpenWizardDatabase(ProgramFolder(), m_db, &error)) {
        ShowMessage(error, QStringLiteral("Mendora"), MsgIcon::Critical);
        return;
    }
    // The error list is opened before the reading, which writes each finding as it is found.
    if (!m_errors.open(m_state.g_WizErrFile, &error)) {
        // The message asks the user to close the error list file; the step stops with Next
        // disabled.
        ShowMessage(QStringLiteral("Plese close ") + m_state.g_WizErrFile + QStringLiteral(" and try again"),
                    kDefaultTitle, MsgIcon::Critical);
        return;
    }
    // The error list is finished even after a failed or cancelled reading; a failure to finish is
    // shown but does not stop a successful reading.
    const bool read = DisplayRecords();
    if (!m_errors.finish(&error))
        ShowMessage(error);
    if (!read)
        return;

    // No row listed: while g_WizDayFirst is set this means no row had findings. Next is enabled,
    // and only a zero challan total leads on to the NIL return question.
    if (m_challanModel->rowCount() == 0) {
        ShowMessage(kNoErrorMessage, kDefaultTitle, MsgIcon::Information);
        setNextEnabled(true);
        cmdNext->setFocus();
        lblSrNo->setText(QString::number(m_ReadCount));
        lblSrNo->repaint();
        if (!m_state.g_ChallanTotal.isZero())
            return;
        // Yes keeps Next enabled for a NIL return; No disables it until challans are entered and
        // the step is run again.
        if (ShowMessage(kNilQuestion, kDefaultTitle, MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
            return;
        ShowMessage(kEnterChallansMessage);
        setNextEnabled(false);
        return;
    }
    // Rows are listed, so the grid page replaces the progress frame.
    m_coverShown = false;
    showBody();
    setNextEnabled(true);
}

bool frmReadChallan::DisplayRecords()
{
    // The grid stays disabled during the reading and after any failure; only a completed reading
    // enables it again.
    flxChallan->setEnabled(false);
    WorkbookError werr;
    std::unique_ptr<SheetReader> sheet;
    // No workbook or a negative sheet index means no challan sheet was found by the first step's
    // checks.
    if (m_state.g_WizWorkbook && m_state.g_WizChallanSheet >= 0)
        sheet = m_state.g_WizWorkbook->sheet(m_state.g_WizChallanSheet, werr);
    else
        werr = WorkbookError::make(WorkbookError::Kind::NotFound, QStringLiteral("no verified workbook is open"),
                                   QStringLiteral("no verified workbook is open"));
    if (!sheet) {
        // The detailed reason is preferred; the short message is used when no reason is given.
        ShowFailure(DbError(werr.reason.isEmpty() ? werr.message : werr.reason),
                    QStringLiteral("The challan sheet could not be read: "));
        return false;
    }

    ChallanSheetOptions options;
    options.formNo = m_state.g_FormNo;
    options.deductorCategory = m_state.g_DeductorCategory;
    // tableMode follows the first step's large-sheet flag for challans.
    options.tableMode = m_state.g_WizManyChallans;
    options.today = Today();
    // Each run counts afresh: the serial numbers are checked against the rows of this reading.
    ChallanRowValidator validator(options.formNo, options.deductorCategory, options.today,
                                  [this](const QString& period) { return ChallanPeriodStored(m_db, period); });
    // Invalidating the timer makes the next showCounters paint at once, showing zeros before the
    // first row.
    m_sincePaint.invalidate();
    showCounters(validator);
    ChallanSheetOutcome outcome;
    {
        // A Cancel ends the reading: nothing of the run is stored.
        WorkbookProgress progress(this, QStringLiteral("Reading the challans of the workbook..."));
        sheet->setProgress(progress.callback());
        // Every row read and checked is passed to showRow with its cells and its result.
        const auto onRow = [this, &validator](const QStringList& cells, const ChallanRowValidator::Result& result) {
            showRow(validator, cells, result);
        };
        outcome = ReadChallanSheet(*sheet, options, m_db, validator, m_errors, onRow);
    }
    showCounters(validator);
    // Count and total are written back before the outcome is checked, so a cancelled or failed run
    // leaves its partial figures in the state.
    m_state.g_WizChallanCount = validator.readCount();
    m_state.g_ChallanTotal = validator.challanTotal();
    if (outcome.cancelled) {
        ShowCancelledReading();
        return false;
    }
    if (!outcome.failure.isEmpty()) {
        ShowFailure(DbError(outcome.failure, outcome.failureFault),
                    QStringLiteral("The challan sheet was not read; nothing was stored: "));
        return false;
    }
    // Columns are sized to the listed rows only after a full reading.
    flxChallan->resizeColumnsToContents();
    flxChallan->setEnabled(true);
    return true;
}

// ---- buttons and the end -------------------------------------------------------------------------

void frmReadChallan::cmdNext_Click() { hide(); }

void frmReadChallan::cmdHelp1_Click()
{
    OpenFileOrSay(ProgramPath(kHelpPage));
}

void frmReadChallan::cmdCancel_Click() { endWizard(); }

void frmReadChallan::endWizard()
{
    // nullptr: a failure to finish the error list goes unreported when the wizard ends.
    m_errors.finish(nullptr);
    // Workbook and database are let go before the dialog closes; m_ended then stops Form_Activate
    // and closeEvent from acting again.
    m_state.releaseWorkbook();
    m_db.close();
    m_ended = true;
    QDialog::done(QDialog::Rejected);
}

// Esc calls reject(); left empty, it keeps the dialog open.
void frmReadChallan::reject() {}

void frmReadChallan::closeEvent(QCloseEvent* event)
{
    // A close box press goes through endWizard once; after Cancel it only accepts the event.
    if (!m_ended)
        endWizard();
    event->accept();
}

} // namespace mendora
