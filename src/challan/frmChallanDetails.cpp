/*
 * Shows a statement's challans in a list on one side and, on the other, the selected challan's
 * submitted values beside an editable correction column, with totals, allocation figures and
 * matching status under the list. Building creates every widget, indexes each named child in
 * m_controls, and wires box edits to the running totals and the buttons to the commands; load then
 * fills the nil list and the challan list, marks corrected challans and shows the current one.
 * Selecting a challan reads its matching indicator, stored correction, allocation and TIN figures
 * from the work database. applyFlags turns the mode (Browsing, Adding, Modifying, EditClosed), the
 * selection and the status into captions and enabled controls, and most state changes end by
 * calling it. Outside Browsing, Add acts as Save: save runs ValidateChallan, applies the screen
 * changes it reports, and stores the correction and reloads only on Pass or on a Yes to its
 * question.
 */
#include "challan/frmChallanDetails.h"
#include "challan/ChallanAllocation.h"
#include "challan/ChallanSections.h"
#include "challan/ChallanStatus.h"
#include "challan/ChallanStore.h"
#include "challan/ChallanValidation.h"
#include "challan/frmImport.h"
#include "platform/DateBox.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "session/FieldGrid.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "session/TabOrder.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace mendora {

namespace {

// Twips of the original form as pixels of a 96 dpi screen.
int Pixels(int twips) { return twips / 15; }

// Disabled, so a total can only be written by code (showAllocation, recomputeTotals, save) and
// never typed.
QLineEdit* MakeTotalBox(const char* name, QWidget* parent)
{
    QLineEdit* e = MakeNamed<QLineEdit>(name, parent);
    e->setAlignment(Qt::AlignRight);
    e->setEnabled(false);
    // Wide enough for a 13-digit amount with its paise and sign.
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("-9999999999999.99")) + 16);
    return e;
}

// A widget's font is a value: it is copied, changed and set back, which also marks bold as set on
// this widget rather than inherited.
void SetBold(QWidget* w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}

// Only WindowText changes, so the red shows on labels; other roles keep their colours.
void SetTextColour(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// applyFlags compares m_shortStatus with this text exactly; a status differing even in its final
// full stop does not count as unmatched.
const QString kUnmatchedShort = QStringLiteral("Challan Unmatched.");

// The amount boxes whose change reruns the totals.
const char* const kTotalledBoxes[] = {"txtTds",      "txtSurcharge",  "txtEduCess",  "txtInterest",
                                      "txtOthers",   "txtFees",       "txtRTdsAmt",  "txtRSurcharge",
                                      "txtREduCess", "txtRInterest",  "txtROthers",  "txtRFees"};

} // namespace

// m_tables and m_submittedBoxes are computed from m_layout and m_period, so those two must be
// declared, and therefore initialised, before them in the class.
ChallanDetailsWindow::ChallanDetailsWindow(Session& session, ChallanWindowKind kind, QWidget* parent)
    : QDialog(parent), m_session(session), m_layout(ChallanLayout(kind)), m_period(session.period()),
      m_tables(ChallanTables(m_layout)), m_submittedBoxes(ChallanSubmittedBoxes(m_layout, m_period))
{
    setObjectName(L(m_layout.name));
    // load uses the widgets, the m_controls index and the connections made here, so it has to come
    // second.
    buildWindow();
    load();
}

ChallanDetailsWindow::~ChallanDetailsWindow() = default;

// ---- building the window -------------------------------------------------------------------------------

void ChallanDetailsWindow::buildWindow()
{
    setWindowTitle(QStringLiteral("Challan Details"));
    // A fixed-size dialog with only a title and a close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    if (m_layout.boldWindow)
        SetBold(this);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(4, 4, 4, 4);
    fmC2 = MakeNamed<QFrame>("fmC2", this);
    auto* sides = new QHBoxLayout(fmC2);
    sides->setContentsMargins(4, 4, 4, 4);
    sides->addWidget(buildListSide());
    sides->addWidget(buildEditSide(), 1);
    // On a small screen the sides scroll; the commands stay in view under them.
    outer->addWidget(ScrollingContent(fmC2, this), 1);
    outer->addLayout(buildCommands());

    // Taken after all three parts are built, so the boxes FieldGrid creates are indexed as well;
    // an unnamed widget is left out, and where two widgets share a name the one found later
    // replaces the earlier.
    for (QWidget* w : findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            m_controls.insert(w->objectName(), w);
    m_boxes = FieldControls(this, m_tables);
    // Tab runs down the Correction column, through the nil indicator in its line, to the buttons.
    QList<QWidget*> tabOrder = CorrectionColumn(this, m_layout.upperRows);
    tabOrder << cmbNilChln;
    tabOrder += CorrectionColumn(this, m_layout.lowerRows);
    tabOrder << cmdImport << cmdHelp << cmdAdd << cmdModify << cmdDelete << cmdExit;
    SetTabChain(tabOrder);

    // These widgets are created by the rows of the FieldGrid and are only reachable by their
    // names.
    cmbTdsCode[0] = qobject_cast<QComboBox*>(m_controls.value(L("cmbTdsCode(0)")));
    cmbTdsCode[1] = qobject_cast<QComboBox*>(m_controls.value(L("cmbTdsCode(1)")));
    mskRPayDate = qobject_cast<DateBox*>(m_controls.value(L("mskRPayDate")));

    // Typing rules of the correction boxes.
    for (const CorrectionBoxRule& rule : ChallanCorrectionBoxRules(m_period))
        if (rule.digitsOnly || rule.capped)
            if (QWidget* w = m_controls.value(rule.name)) {
                // The value stored is whether the box is capped; eventFilter checks it before the
                // 13-digit limit and leaves digit filtering to every box in the map.
                m_keyRules.insert(w, rule.capped);
                w->installEventFilter(this);
            }
    // Watched only for FocusOut, so that leaving them can move the focus on to Save.
    for (const char* name : {"txtRChequeNo", "txtRminorHead", "cmbNilChln"})
        if (QWidget* w = m_controls.value(L(name)))
            w->installEventFilter(this);
    // The link label gets its clicks through eventFilter.
    Label7->installEventFilter(this);

    // Every keystroke in one of these boxes reruns both running totals; a name that is missing or
    // is not a line edit is skipped.
    for (const char* name : kTotalledBoxes)
        if (auto* e = qobject_cast<QLineEdit*>(m_controls.value(L(name))))
            connect(e, &QLineEdit::textChanged, this, &ChallanDetailsWindow::recomputeTotals);
    // Only a change made by the user arrives here: setNil blocks this signal while it sets the
    // combo itself, so the handler cannot recurse.
    connect(cmbNilChln, &QComboBox::currentTextChanged, this, [this](const QString& text) { setNil(text, true); });
    // LoadChallanList fills with signals blocked, so after a fill this does not fire and every
    // caller calls SelectChallanItem itself.
    connect(lstChallan, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current) { SelectChallanItem(current); });
    connect(lstChallan->header(), &QHeaderView::sectionClicked, this, &ChallanDetailsWindow::onSortColumn);
    // cmdImport exists only when the layout asks for it and is null otherwise.
    if (cmdImport)
        connect(cmdImport, &QPushButton::clicked, this, &ChallanDetailsWindow::onImport);
    connect(cmdHelp, &QPushButton::clicked, this, &ChallanDetailsWindow::onHelp);
    connect(cmdAdd, &QPushButton::clicked, this, &ChallanDetailsWindow::onAdd);
    connect(cmdModify, &QPushButton::clicked, this, &ChallanDetailsWindow::onModify);
    connect(cmdDelete, &QPushButton::clicked, this, &ChallanDetailsWindow::onDelete);
    connect(cmdExit, &QPushButton::clicked, this, &ChallanDetailsWindow::onExit);
}

QWidget* ChallanDetailsWindow::buildListSide()
{
    auto* side = new QWidget(fmC2);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);

    // The list side holds, top to bottom, the caption, the challan list, the totals beside the
    // matching status and balance, and the cyan help frame.
    Label3 = MakeLabel("Label3", QStringLiteral("Challan Grid"), side, Qt::AutoText);
    Label3->setAlignment(Qt::AlignCenter);
    SetBold(Label3);
    v->addWidget(Label3);

    lstChallan = MakeNamed<QTreeWidget>("lstChallan", side);
    QFont listFont = lstChallan->font();
    listFont.setBold(false);
    lstChallan->setFont(listFont);
    lstChallan->setRootIsDecorated(false);
    lstChallan->setUniformRowHeights(true);
    lstChallan->setAllColumnsShowFocus(true);
    lstChallan->setSelectionMode(QAbstractItemView::SingleSelection);
    // The rows stay in the order the database returns them; only a header click sorts them.
    lstChallan->setSortingEnabled(false);
    lstChallan->header()->setSectionsClickable(true);
    lstChallan->header()->setStretchLastSection(false);
    // The columns depend on the statement's period, and the same list sets the right-aligned
    // headers and, later, the least widths.
    const QList<ChallanListColumn> columns = ChallanListColumns(m_period);
    QStringList headers;
    for (const ChallanListColumn& c : columns)
        headers << c.header;
    lstChallan->setHeaderLabels(headers);
    for (int i = 0; i < columns.size(); ++i)
        if (columns[i].rightAligned)
            lstChallan->headerItem()->setTextAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    lstChallan->setMinimumSize(Pixels(5025), Pixels(m_layout.listHeightTwips));
    v->addWidget(lstChallan, 1);

    // The totals, and the matching status with the balance beside them, or under them where the
    // window is narrow.
    auto* totalsRow = new WrappingRow(side);
    fmTotals = MakeNamed<QGroupBox>("fmTotals", side);
    auto* grid = new QGridLayout(fmTotals);
    txtTotAmt = MakeTotalBox("txtTotAmt", fmTotals);
    txtTotDed = MakeTotalBox("txtTotDed", fmTotals);
    txtDedAnnexAmt = MakeTotalBox("txtDedAnnexAmt", fmTotals);
    txtNsdlBal = MakeTotalBox("txtNsdlBal", fmTotals);
    // The allocated amount's caption comes from the layout; the others are fixed.
    const QPair<const char*, QLineEdit*> totals[] = {{"Allocatable Amt :", txtTotAmt},
                                                      {m_layout.allocatedCaption, txtTotDed},
                                                      {"TIN Deductee annex Amt :", txtDedAnnexAmt},
                                                      {"TIN Pending Balance :", txtNsdlBal}};
    int r = 0;
    for (const auto& [caption, box] : totals) {
        auto* l = new QLabel(L(caption), fmTotals);
        // The label is named after its box with the leading "txt" dropped, e.g. "txtTotAmt" gives
        // "lblTotAmt".
        l->setObjectName(QStringLiteral("lbl") + box->objectName().mid(3));
        grid->addWidget(l, r, 0);
        grid->addWidget(box, r++, 1);
    }
    totalsRow->add(fmTotals, 1);

    auto* statusColumn = new QWidget(totalsRow);
    auto* status = new QVBoxLayout(statusColumn);
    status->setContentsMargins(0, 0, 0, 0);
    lblChallanMatchingIndicator = MakeWrappingLabel("lblChallanMatchingIndicator", QString(), side);
    lblChallanMatchingIndicator->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblChallanMatchingIndicator->setMinimumWidth(Pixels(2100));
    lblChallanMatchingIndicator->setMinimumHeight(Pixels(1050));
    SetTextColour(lblChallanMatchingIndicator, Qt::red);
    // Where the whole window is already bold this is skipped.
    if (!m_layout.boldWindow)
        SetBold(lblChallanMatchingIndicator);
    status->addWidget(lblChallanMatchingIndicator, 1);
    auto* balance = new QHBoxLayout;
    balance->addWidget(MakeLabel("lblBal", QStringLiteral("Balance"), side, Qt::AutoText));
    txtBal = MakeTotalBox("txtBal", side);
    balance->addWidget(txtBal, 1);
    status->addLayout(balance);
    totalsRow->add(statusColumn);
    v->addWidget(totalsRow);

    fmHelp = MakeNamed<QFrame>("fmHelp", side);
    // Without auto-fill the frame would not paint the Window colour set below.
    fmHelp->setAutoFillBackground(true);
    QPalette cyan = fmHelp->palette();
    cyan.setColor(QPalette::Window, QColor(128, 255, 255));
    fmHelp->setPalette(cyan);
    auto* help = new QVBoxLayout(fmHelp);
    // One phrase a line; where the window is narrow, a line that does not fit wraps.
    Label5 = MakeWrappingLabel("Label5", QStringLiteral("1. You may add a new challan. Deletion of challan is not allowed"), fmHelp);
    Label6 = MakeWrappingLabel("Label6",
                               QStringLiteral("2. Update of the challan is allowed:\n"
                                              "For all the fields if challan status is \"Unmatched\"\n"
                                              "For only section code/ Interest allocated / other Amt allocated\n"
                                              "if challan status is \"Matched\" or \"Provisionally Booked\""),
                               fmHelp);
    for (QLabel* l : {Label5, Label6})
        help->addWidget(l);
    auto* link = new QHBoxLayout;
    // Underline and pointing cursor make it look like a link; onTinLink runs when the mouse is
    // released over it.
    Label7 = MakeLabel("Label7", QStringLiteral("Click here"), fmHelp, Qt::AutoText);
    QFont underlined = Label7->font();
    underlined.setUnderline(true);
    Label7->setFont(underlined);
    Label7->setCursor(Qt::PointingHandCursor);
    Label8 = MakeLabel("Label8", QStringLiteral("to verify"), fmHelp, Qt::AutoText);
    link->addWidget(Label7);
    link->addWidget(Label8);
    link->addStretch(1);
    help->addLayout(link);
    v->addWidget(fmHelp);
    return side;
}

QWidget* ChallanDetailsWindow::buildEditSide()
{
    auto* side = new QWidget(fmC2);
    auto* v = new QVBoxLayout(side);
    v->setContentsMargins(0, 0, 0, 0);

    fmEdit = MakeNamed<QGroupBox>("fmEdit", side);
    fmEdit->setTitle(QStringLiteral("Challan Detail Screen"));
    Label30 = MakeLabel("Label30", QStringLiteral("Submitted"), fmEdit, Qt::AutoText);
    Label42 = MakeLabel("Label42", QStringLiteral("Correction"), fmEdit, Qt::AutoText);
    Label30->setAlignment(Qt::AlignCenter);
    Label42->setAlignment(Qt::AlignCenter);

    // The nil indicator's line: its caption, or the short matching status in its place.
    auto* nilCaption = new QWidget(fmEdit);
    auto* nilRow = new QHBoxLayout(nilCaption);
    nilRow->setContentsMargins(0, 0, 0, 0);
    lblNilChallan = MakeLabel("lblNilChallan", QStringLiteral("Nil Challan Indicator"), nilCaption, Qt::AutoText);
    lblChallanMatchingIndicatorS = MakeLabel("lblChallanMatchingIndicatorS", QString(), nilCaption, Qt::AutoText);
    SetBold(lblChallanMatchingIndicatorS);
    SetTextColour(lblChallanMatchingIndicatorS, Qt::red);
    nilRow->addWidget(lblNilChallan);
    nilRow->addWidget(lblChallanMatchingIndicatorS);
    nilRow->addStretch(1);
    cmbNilChln = MakeNamed<QComboBox>("cmbNilChln", fmEdit);

    FieldGrid grid(fmEdit);
    // The nil line has no submitted control, hence the null in its middle column.
    grid.addHeadings(Label30, Label42).addRows(m_layout.upperRows).addLine(nilCaption, nullptr, cmbNilChln)
        .addRows(m_layout.lowerRows);
    // Wide enough for a 13-digit amount with its paise.
    const int amountWidth = fmEdit->fontMetrics().horizontalAdvance(QStringLiteral("-9999999999999.99")) + 16;
    // The amount width wins where the layout's width is too narrow for the widest amount.
    grid.setColumnWidths(0, std::max(Pixels(m_layout.boxWidthTwips), amountWidth));
    grid.layout()->setVerticalSpacing(3);
    // The rows at the top of the frame, whatever height the list side gives it.
    grid.layout()->setRowStretch(grid.lineCount(), 1);
    v->addWidget(fmEdit, 1);
    return side;
}

QLayout* ChallanDetailsWindow::buildCommands()
{
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(4, 0, 4, 4);
    buttons->addStretch(1);
    // Hidden, but onImport is still connected to it when it exists.
    if (m_layout.importButton) {
        // The spreadsheet import's button, not shown.
        cmdImport = MakeButton("cmdImport", QStringLiteral("&Import"), this);
        cmdImport->setVisible(false);
        buttons->addWidget(cmdImport);
    }
    cmdHelp = MakeButton("cmdHelp", QStringLiteral("&Help"), this);
    cmdAdd = MakeButton("cmdAdd", QStringLiteral("&Add"), this);
    cmdModify = MakeButton("cmdModify", QStringLiteral("&Modify"), this);
    cmdDelete = MakeButton("cmdDelete", QStringLiteral("&Delete"), this);
    cmdExit = MakeButton("cmdExit", QStringLiteral("E&xit"), this);
    // While a box of the edit can hold the focus, Exit closes the edit and Modify reads "&Cancel".
    MarkClosingCommand(cmdExit);
    MarkClosingCommand(cmdModify);
    for (QPushButton* b : {cmdHelp, cmdAdd, cmdModify, cmdDelete, cmdExit})
        buttons->addWidget(b);
    return buttons;
}

// ---- load ------------------------------------------------------------------------------------------------

void ChallanDetailsWindow::load()
{
    {
        // Adding the first item makes it current and would emit currentTextChanged, which would
        // run setNil with emptying; the block prevents that.
        QSignalBlocker block(cmbNilChln);
        cmbNilChln->addItems({L("N"), L("Y")});
    }
    // Without emptying, so m_nil starts as "N" and applyFlags has a value to work from.
    setNil(L("N"), false);
    showSectionLists(QString(), QString());
    // Order matters: the fill blocks signals, HighlightChangedChallans needs the items, and the
    // selection of the first item has to be shown explicitly.
    LoadChallanList();
    HighlightChangedChallans();
    SelectChallanItem(lstChallan->currentItem());
    // For 27EQ statements the amount line is relabelled for collected tax.
    if (m_period.is27EQ())
        setText(L("lblTds"), QStringLiteral("TCS  (403)"));
    applyFlags();
    // Sized once the first challan shows, so that the window takes the room its values ask for.
    CenterForm(this);
}

// ---- the challan list -------------------------------------------------------------------------------------

void ChallanDetailsWindow::LoadChallanList()
{
    // Clearing and refilling would otherwise change the current item once for every row.
    QSignalBlocker block(lstChallan);
    lstChallan->clear();
    lstChallan->setSortingEnabled(false);
    QList<QTreeWidgetItem*> items;
    // When the read fails, the rows read before the failure are still added.
    try {
        ReadChallanList(m_session.g_WorkDb, m_layout, m_period, [&items](const ChallanListRow& row) {
            auto* item = new QTreeWidgetItem(QStringList{row.period, row.section, row.amount, row.depositDate});
            item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
            // The submitted values travel with the item; SelectChallanItem reads them back by
            // position.
            item->setData(0, Qt::UserRole, row.submitted);
            items.append(item);
        });
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The challans could not be listed: "));
    }
    lstChallan->addTopLevelItems(items);
    // An empty list leaves no current item, and the following SelectChallanItem then clears the
    // edit side.
    if (!items.isEmpty())
        lstChallan->setCurrentItem(items.first());
}

void ChallanDetailsWindow::HighlightChangedChallans()
{
    // Where several rows share a challan number only the first one is marked.
    QHash<QString, QTreeWidgetItem*> byNumber;
    for (int i = 0; i < lstChallan->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = lstChallan->topLevelItem(i);
        if (!byNumber.contains(item->text(0)))
            byNumber.insert(item->text(0), item);
    }
    QList<QPair<QString, QString>> marks;
    try {
        // When the read fails, marks stay empty but the column widths below are still set.
        marks = ReadChallanMarks(m_session.g_WorkDb);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The corrected challans could not be marked: "));
    }
    QFont bold = lstChallan->font();
    bold.setBold(true);
    for (const auto& [period, mode] : marks) {
        QTreeWidgetItem* item = byNumber.value(period);
        if (!item)
            continue;
        // The colour depends on the correction mode stored for the challan.
        const QColor colour = QColor::fromRgb(ChallanMarkColour(mode));
        for (int c = 0; c < lstChallan->columnCount(); ++c) {
            item->setFont(c, bold);
            item->setForeground(c, colour);
        }
    }
    // Wide enough for the widest value of each column in bold, whichever rows hold them.
    const QFontMetrics metrics(bold);
    const QString widest[] = {QStringLiteral("32767"), QStringLiteral("194"), QStringLiteral("-99999999999999.99"),
                              QStringLiteral("00/00/0000")};
    const QList<ChallanListColumn> columns = ChallanListColumns(m_period);
    // Each column takes the largest of its sample text in bold plus 16, the layout's width when it
    // gives one, and its fitted contents plus 8.
    for (int i = 0; i < columns.size(); ++i) {
        lstChallan->resizeColumnToContents(i);
        int least = metrics.horizontalAdvance(widest[i]) + 16;
        if (columns[i].widthTwips > 0)
            least = std::max(least, Pixels(columns[i].widthTwips));
        lstChallan->setColumnWidth(i, std::max(least, lstChallan->columnWidth(i) + 8));
    }
}

// Sorting is by text, so a column of numbers puts "10" before "9".
void ChallanDetailsWindow::onSortColumn(int column)
{
    // By the column's text; the next fill restores the order of the challan numbers.
    lstChallan->sortItems(column, Qt::AscendingOrder);
}

// ---- selection ---------------------------------------------------------------------------------------------

void ChallanDetailsWindow::SelectChallanItem(QTreeWidgetItem* item, const std::optional<AllocationRead>& known)
{
    // No challan: both columns and all totals are emptied.
    if (!item) {
        clearSelection();
        return;
    }
    Database& db = m_session.g_WorkDb;
    const QString challan = item->text(0);
    const bool downloaded = m_session.g_FromDownloaded;
    try {
        std::optional<QString> indicator;
        // The matching indicator is read only for downloaded statements; otherwise SelectChallan
        // receives none.
        if (downloaded)
            indicator = ReadMatchingIndicator(db, challan);
        // SelectChallan decides from the challan, its deposit date and the indicator whether it is
        // matched, which captions and statuses show, and whether it may be deleted.
        const ChallanSelection sel = SelectChallan(challan, item->text(3), downloaded, indicator, m_period);
        m_ChallanMatched = sel.matched;
        fmTotals->setTitle(sel.totalsCaption);

        // Cleared first, so a challan without filed values shows an empty submitted column rather
        // than the previous challan's.
        m_boxes.clear(FieldColumn::Filed);
        FieldValues filed;
        if (sel.filed) {
            // Texts pair with m_submittedBoxes by position; a missing entry gives an empty string.
            const QStringList texts = item->data(0, Qt::UserRole).toStringList();
            for (qsizetype i = 0; i < m_submittedBoxes.size(); ++i)
                filed.set(m_submittedBoxes[i], texts.value(i));
        }
        const std::optional<FieldValues> stored = ReadStoredCorrection(db, m_layout, challan);
        // The section lists are rebuilt from the filed and stored section codes before any value
        // is set, because rebuilding clears the combos; the reverse order would lose the codes.
        showSectionLists(filed.text(L("cmbTdsCode(0)")), stored ? stored->text(L("cmbTdsCode(1)")) : QString());
        if (sel.filed)
            m_boxes.set(filed, FieldColumn::Filed);
        m_deletable = sel.deleteEnabled;
        m_nilShown = sel.nilShown;
        m_shortStatusShown = sel.shortStatusShown;

        // The correction is loaded before the allocation, since showAllocation reads the boxes,
        // and the nil indicator is decided last from the boxes and the corrected total.
        LoadChallanCorrection(stored);
        showAllocation(challan, known);
        const ChallanBoxes b = boxes();
        setNil(NilIndicatorOnSelection(b, ComputeChallanTotals(b, m_period).corrected, m_AddMode), true);

        // When SelectChallan writes no status, both status labels keep their earlier text.
        if (sel.statusWritten) {
            m_longStatus = sel.longStatus;
            m_shortStatus = sel.shortStatus;
            lblChallanMatchingIndicator->setText(m_longStatus);
            lblChallanMatchingIndicatorS->setText(m_shortStatus);
        }
        // TIN figures are written only when they exist, otherwise the earlier values remain.
        if (const std::optional<TinFigures> tin = ReadTinFigures(db, challan)) {
            txtNsdlBal->setText(tin->pendingBalance);
            txtDedAnnexAmt->setText(tin->annexAmount);
        }
    } catch (const DbError& e) {
        // On failure the frame may show part of the challan; the flags are still refreshed below.
        ShowFailure(e, QStringLiteral("Challan %1 could not be shown: ").arg(challan));
    }
    applyFlags();
}

void ChallanDetailsWindow::clearSelection()
{
    // The selection's state is reset first, so applyFlags sees nothing to delete or match.
    m_ChallanMatched = false;
    m_deletable = false;
    showSectionLists(QString(), QString());
    m_boxes.clear(FieldColumn::Filed);
    m_boxes.clear(FieldColumn::Corrected);
    for (QLineEdit* e : {txtTotAmt, txtTotDed, txtBal, txtNsdlBal, txtDedAnnexAmt})
        e->clear();
    // Writes the running totals from the now empty boxes.
    recomputeTotals();
    applyFlags();
}

void ChallanDetailsWindow::LoadChallanCorrection(const std::optional<FieldValues>& stored)
{
    // When there is no stored correction, m_StoredCorrectionTotal keeps its previous value.
    m_boxes.clear(FieldColumn::Corrected);
    if (stored) {
        m_boxes.set(*stored, FieldColumn::Corrected);
        m_StoredCorrectionTotal =
            StoredCorrectionTotal(CorrectedChallanFrom(m_boxes.values()), m_period);
    }
    recomputeTotals();
}

void ChallanDetailsWindow::showSectionLists(const QString& filed, const QString& stored)
{
    // Which entries each combo offers depends on the period and on the two codes passed in.
    const ChallanSectionLists lists = SectionListsShowing(m_period, filed, stored);
    for (auto [combo, entries] : {std::pair{cmbTdsCode[0], lists.submitted}, std::pair{cmbTdsCode[1], lists.correction}}) {
        QStringList shown;
        for (int i = 0; i < combo->count(); ++i)
            shown << combo->itemText(i);
        QSignalBlocker block(combo);
        // Entries are replaced only when they differ; the combo is cleared in either case, with
        // its signals blocked for both.
        if (shown != entries) {
            combo->clear();
            combo->addItems(entries);
        }
        ClearCombo(combo);
    }
}

void ChallanDetailsWindow::showAllocation(const QString& challan, const std::optional<AllocationRead>& known)
{
    // A known allocation read is passed in, so the lookups can use it instead of reading it again.
    DbChallanLookups lookups(m_session.g_WorkDb, known);
    const AllocationFigures f = ComputeChallanAllocation(lookups, boxes(), challan);
    txtTotAmt->setText(PlainNumber(f.allocatable));
    txtTotDed->setText(PlainNumber(f.allocated));
    txtBal->setText(PlainNumber(f.balance));
    recomputeTotals();
}

// ---- the boxes ----------------------------------------------------------------------------------------------

ChallanBoxes ChallanDetailsWindow::boxes()
{
    // The field values are joined by the nil combo and the three totals, which FieldControls does
    // not hold.
    FieldValues v = m_boxes.values();
    v.set(L("cmbNilChln"), cmbNilChln->currentText());
    v.set(L("txtTotAmt"), txtTotAmt->text());
    v.set(L("txtTotDed"), txtTotDed->text());
    v.set(L("txtBal"), txtBal->text());
    // Whether the pay date is locked depends on the flags of the last applyFlags.
    return ChallanBoxesFrom(v, m_flags.payDateLocked);
}

QString ChallanDetailsWindow::selectedChallan() const
{
    const QTreeWidgetItem* item = lstChallan->currentItem();
    // Empty when nothing is current.
    return item ? item->text(0) : QString();
}

void ChallanDetailsWindow::setText(const QString& name, const QString& text)
{
    // An unknown name is ignored.
    if (QWidget* w = m_controls.value(name))
        SetControlText(w, text);
}

void ChallanDetailsWindow::recomputeTotals()
{
    // Submitted and corrected totals are always recomputed together from the whole box set.
    const ChallanRunningTotals t = ComputeChallanTotals(boxes(), m_period);
    setText(L("txtTot"), PlainNumber(t.submitted));
    setText(L("txtRTot"), PlainNumber(t.corrected));
}

void ChallanDetailsWindow::setNil(const QString& text, bool emptyBoxes)
{
    {
        // Blocked so that this call does not come back through the combo's signal.
        QSignalBlocker block(cmbNilChln);
        SetComboText(cmbNilChln, text);
    }
    // Read back from the combo rather than taken from text, so m_nil always matches what the combo
    // shows.
    m_nil = cmbNilChln->currentText();
    // Only a choice made by the user or a selection empties the boxes of the nil rule; load,
    // startAdd and save pass false.
    if (emptyBoxes)
        for (const QString& name : NilChallanRule(m_nil, m_period).emptied)
            setText(name, QString());
    applyFlags();
}

void ChallanDetailsWindow::ClearChallanFields()
{
    for (const auto& [name, text] : ClearedChallanFields(m_period))
        setText(name, text);
}

void ChallanDetailsWindow::applyFlags()
{
    ChallanEditState s;
    s.mode = m_mode;
    s.addMode = m_AddMode;
    s.hasSelection = lstChallan->currentItem() != nullptr;
    s.deletable = m_deletable;
    s.matched = m_ChallanMatched;
    // Unmatched is decided by comparing the short status text, not by m_ChallanMatched.
    s.unmatched = m_shortStatus == kUnmatchedShort;
    s.nil = m_nil;
    m_flags = DecideChallanEditFlags(s, m_period);

    cmdAdd->setText(m_flags.addCaption);
    cmdModify->setText(m_flags.modifyCaption);
    cmdModify->setEnabled(m_flags.modifyEnabled);
    cmdDelete->setEnabled(m_flags.deleteEnabled);
    fmEdit->setEnabled(m_flags.editEnabled);
    lstChallan->setEnabled(m_flags.listEnabled);
    for (const QString& name : ChallanModeControls(m_period))
        if (QWidget* w = m_controls.value(name))
            w->setEnabled(m_flags.enabled.contains(name));
    // Read-only rather than disabled, so the locked date stays readable.
    mskRPayDate->setReadOnly(m_flags.payDateLocked);
    // Tab passes over the date while it is locked.
    mskRPayDate->setFocusPolicy(m_flags.payDateLocked ? Qt::ClickFocus : Qt::StrongFocus);
    lblNilChallan->setVisible(m_nilShown);
    cmbNilChln->setVisible(m_nilShown);
    lblChallanMatchingIndicatorS->setVisible(m_shortStatusShown);
}

void ChallanDetailsWindow::focusIfPossible(QWidget* w)
{
    // A hidden or disabled widget would refuse or lose the focus, so it is skipped.
    if (w && w->isEnabled() && w->isVisible())
        w->setFocus();
}

void ChallanDetailsWindow::focusLater(QWidget* w)
{
    // Deferred to the event loop, so it runs after the focus change in progress; with w as context
    // the call is dropped if w is destroyed first.
    QTimer::singleShot(0, w, [this, w] { focusIfPossible(w); });
}

// ---- commands -------------------------------------------------------------------------------------------------

void ChallanDetailsWindow::onAdd()
{
    // Add starts an addition in Browsing and saves in every other mode.
    if (m_mode == ChallanMode::Browsing)
        startAdd();
    else
        save();
}

void ChallanDetailsWindow::startAdd()
{
    // Some periods and deductor statuses refuse additions; the refusal is shown and nothing
    // changes.
    if (const auto refusal = ChallanAdditionRefusal(m_period, m_session.g_RevDeductorStatus)) {
        ShowMessage(refusal->text, refusal->title, refusal->icon, refusal->buttons);
        return;
    }
    m_mode = ChallanMode::Adding;
    m_AddMode = true;
    showSectionLists(QString(), QString());
    // The boxes and two totals are cleared; the balance keeps its text.
    ClearChallanFields();
    txtTotDed->clear();
    txtTotAmt->clear();
    m_nilShown = true;
    m_shortStatusShown = false;
    m_ChallanMatched = false;
    // "N" without emptying, since ClearChallanFields has already set the boxes.
    setNil(L("N"), false);
    focusIfPossible(m_controls.value(L("txtRBookEntry")));
}

void ChallanDetailsWindow::save()
{
    Database& db = m_session.g_WorkDb;
    ChallanValidationInput in;
    in.boxes = boxes();
    in.selectedItem = selectedChallan();
    in.addMode = m_AddMode;
    in.matched = m_ChallanMatched;
    in.longStatus = m_longStatus;
    in.shortStatus = m_shortStatus;
    in.storedCorrectionTotal = m_StoredCorrectionTotal;
    // Defaults to Refuse, so a failed check saves nothing.
    ChallanValidation v;
    // Kept past the check, so that after saving its allocation read can be passed to
    // SelectChallanItem.
    DbChallanLookups lookups(db);
    try {
        v = ValidateChallan(in, m_period, m_session.g_RevDeductorStatus, lookups);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The challan could not be checked: "));
        return;
    }
    // Without emptying here: the boxes to empty come from v.emptied, applied next.
    if (v.nilIndicator)
        setNil(*v.nilIndicator, false);
    for (const QString& name : v.emptied)
        setText(name, QString());
    if (v.totalDeducted)
        txtTotDed->setText(PlainNumber(*v.totalDeducted));
    // Every message is shown before the after-message texts are set and before the focus moves.
    for (const ValidationMessage& m : v.messages)
        ShowMessage(m.text, m.title, m.icon, m.buttons);
    for (const auto& [name, text] : v.afterMessages)
        setText(name, text);
    if (!v.focus.isEmpty())
        focusIfPossible(m_controls.value(v.focus));
    // The box the refusal is about shows, wherever the focus went.
    if (!v.concerns.isEmpty())
        BringIntoView(m_controls.value(v.concerns));
    // A refusal stays in the edit, with the focus and view set above.
    if (v.result == ChallanValidation::Result::Refuse)
        return;
    // Ask saves only on Yes; any other answer keeps the edit open.
    if (v.result == ChallanValidation::Result::Ask
        && ShowMessage(v.question->text, v.question->title, v.question->icon, v.question->buttons) != MsgAnswer::Yes)
        return;

    ChallanSaveInput save;
    // Read again, so the nil indicator, emptied boxes and refreshed total from the check are what
    // gets saved.
    save.boxes = boxes();
    save.addMode = m_AddMode;
    save.selectedItem = selectedChallan();
    save.fromDownloaded = m_session.g_FromDownloaded;
    save.serialFloor = m_session.g_ChallanSerialFloor;
    try {
        SaveChallanCorrection(db, m_period, save);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The challan was not saved: "));
        return;
    }
    m_mode = ChallanMode::Browsing;
    // After saving the list is refilled and marked again, and the edit returns to Browsing.
    LoadChallanList();
    HighlightChangedChallans();
    // The save changes no deductee row: the allocation the check read stands.
    SelectChallanItem(lstChallan->currentItem(), lookups.allocationRead());
    ShowMessage(QStringLiteral("Record Updated Successfully"), kDefaultTitle, MsgIcon::Information);
}

void ChallanDetailsWindow::onModify()
{
    // In Adding or Modifying the button cancels; from Browsing or a closed edit it starts
    // modifying.
    if (m_mode == ChallanMode::Browsing || m_mode == ChallanMode::EditClosed)
        startModify();
    else
        cancelEdit();
}

void ChallanDetailsWindow::startModify()
{
    if (m_mode == ChallanMode::EditClosed && m_AddMode) {
        // The closed edit was a new challan: it opens again as one, never as a change of the
        // challan the list selects.
        m_mode = ChallanMode::Adding;
        applyFlags();
        focusIfPossible(m_controls.value(L("txtRBookEntry")));
        return;
    }
    // Switching to Modifying drops add mode, so the save changes the selected challan.
    m_mode = ChallanMode::Modifying;
    m_AddMode = false;
    applyFlags();
    // With nil "Y" the boxes before the pay date are emptied, so the edit starts at the date.
    QWidget* first = m_nil != QLatin1String("Y") ? m_controls.value(L("txtRBookEntry")) : mskRPayDate;
    if (m_ChallanMatched || !typable(first)) {
        // A matched challan keeps most of its boxes: the focus goes to the first it lets change.
        first = nullptr;
        for (const QString& name : ChallanModeControls(m_period))
            if (typable(m_controls.value(name))) {
                first = m_controls.value(name);
                break;
            }
    }
    focusIfPossible(first);
}

bool ChallanDetailsWindow::typable(QWidget* w) const
{
    // Labels never take typing, and a control counts only when the flags enable its name.
    if (!w || qobject_cast<QLabel*>(w) || !m_flags.enabled.contains(w->objectName()))
        return false;
    // A locked date is enabled but still not typable.
    return !(w == mskRPayDate && m_flags.payDateLocked);
}

void ChallanDetailsWindow::cancelEdit()
{
    // The boxes are cleared first, so whatever the reselection does not fill ends up empty.
    ClearChallanFields();
    m_mode = ChallanMode::Browsing;
    QTreeWidgetItem* item = lstChallan->currentItem();
    // The mode is already Browsing, so the reselection refreshes the flags with it.
    SelectChallanItem(item);   // which shows its allocation
    applyFlags();
}

void ChallanDetailsWindow::onDelete()
{
    const QString challan = selectedChallan();
    if (challan.isEmpty())
        return;
    Database& db = m_session.g_WorkDb;
    try {
        // CheckChallanDelete gives either a refusal, shown on its own, or a question whose Yes
        // deletes.
        const ChallanDeleteCheck check = CheckChallanDelete(db, challan);
        if (check.refusal) {
            ShowMessage(check.refusal->text, check.refusal->title, check.refusal->icon, check.refusal->buttons);
            return;
        }
        const ValidationMessage& q = check.question;
        if (ShowMessage(q.text, q.title, q.icon, q.buttons) != MsgAnswer::Yes)
            return;
        DeleteChallan(db, challan);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The challan was not deleted: "));
        return;
    }
    LoadChallanList();
    HighlightChangedChallans();
    // The list now selects its first challan; the edit frame follows it.
    SelectChallanItem(lstChallan->currentItem());
}

void ChallanDetailsWindow::onExit()
{
    // An open edit only closes and keeps its values; a second Exit closes the window.
    if (m_mode == ChallanMode::Adding || m_mode == ChallanMode::Modifying) {
        // The edit closes and keeps what was typed, for Save or Modify.
        m_mode = ChallanMode::EditClosed;
        applyFlags();
        return;
    }
    reject();
}

void ChallanDetailsWindow::onImport()
{
    {
        // Scoped so the import dialog is destroyed before the list is reloaded.
        frmImport import(m_session, this);
        import.exec();
    }
    // The imported challans join the list.
    LoadChallanList();
    HighlightChangedChallans();
    SelectChallanItem(lstChallan->currentItem());
}

void ChallanDetailsWindow::onHelp()
{
    // The help page lies under the program's own folder.
    OpenFileOrSay(ProgramPath(QStringLiteral("\\help\\RChallan.html")));
}

void ChallanDetailsWindow::onTinLink()
{
    // Nothing happens when no status page address is known.
    if (const std::optional<QString> page = TinStatusPageAddress())
        OpenUrlOrSay(*page);
}

// ---- events ---------------------------------------------------------------------------------------------------------

void ChallanDetailsWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape without modifiers goes through Exit, so an open edit closes rather than the dialog;
    // when Exit is disabled, Escape does nothing.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (cmdExit->isEnabled())
            cmdExit->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ChallanDetailsWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The link label is handled first, and its events still reach the dialog's handling.
    if (watched == Label7) {
        if (event->type() == QEvent::MouseButtonRelease)
            onTinLink();
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::FocusOut) {
        // Only a focus change to another widget of this window counts, not a switch to another
        // window.
        const bool left = watched->isWidgetType()
                          && LeftWithinWindow(static_cast<QWidget*>(watched), *static_cast<QFocusEvent*>(event));
        const QString name = watched->objectName();
        // Leaving the last box of an edit moves on to Save.
        if (left
            && ((name == QLatin1String("txtRChequeNo") && !m_AddMode) || name == QLatin1String("txtRminorHead")
                || (name == QLatin1String("cmbNilChln") && m_layout.kind == ChallanWindowKind::Older)))
            focusLater(cmdAdd);
        return QDialog::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress && m_keyRules.contains(watched)) {
        auto* box = qobject_cast<QLineEdit*>(watched);
        const QString typed = static_cast<QKeyEvent*>(event)->text();
        // Keys with no text, such as arrows and Home, pass untouched.
        if (!box || typed.isEmpty())
            return false;   // moving and editing keys
        int code = typed.at(0).unicode();
        if (code == 127 || code == 27)
            return false;   // Delete; Escape, which the window's Exit answers
        const int key = code;
        // FilterNumericKey may change code; when it leaves 0 the key is swallowed.
        FilterNumericKey(code, false);
        if (code == 0)
            return true;
        // A capped box holding 13 digits takes no more, but can still be shortened.
        if (m_keyRules.value(watched) && key != '\b' && !ChallanAmountKeyAllowed(box->text()))
            return true;
        return false;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace mendora
