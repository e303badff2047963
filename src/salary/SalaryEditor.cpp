/*
 * A dialog for browsing and entering salary records: a list of the stored records on the left, a
 * main frame of entry boxes with pop-up frames stacked over it, and command buttons on the right.
 * The SalaryScreen member holds every box's text, and the widgets only mirror it. Typing goes
 * through typed() into the screen, and showBoxes writes back each box the screen reports as
 * changed, with m_syncing set so the write does not come back as typing. The editor moves between
 * Browsing, Adding and Modifying. applyState rebuilds the captions and enabled controls from that
 * state and from the flags set by setRecordButtons and endEntry, so it runs after each change to
 * them. Each database call catches DbError and shows a failure message instead of letting it pass
 * on.
 */
#include "salary/SalaryEditor.h"
#include "platform/Database.h"
#include "platform/DateBox.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "salary/SalaryListModel.h"
#include "salary/SalaryValidation.h"
#include "session/FieldGrid.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"

#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QTreeView>
#include <QVBoxLayout>

namespace mendora {

namespace {

// A function-local static, so every editor shares one opener. It stays empty until
// SetSalaryImportOpener is called, and cmdImportSalary_Click does nothing while it is empty.
SalaryImportOpener& importOpener()
{
    static SalaryImportOpener opener;
    return opener;
}

// Boxes that show an amount: those saved as one and the computed totals.
bool showsAmount(const FieldRow& f) { return IsSalaryAmount(f) || f.fill != BoxFill::Typed; }

// The total a pop-up frame's Ok carries into the main frame.
std::optional<SalaryScreen::FrameTotal> frameTotal(const char* frame)
{
    // Compares by name, so any frame not listed here has no total. fraAdditionalDetails is one of
    // these, and its Ok and Cancel carry only its boxes.
    const QLatin1String name(frame);
    if (name == QLatin1String("fraTaxDetails"))
        return SalaryScreen::FrameTotal::Taxable;
    if (name == QLatin1String("fraExamptions"))
        return SalaryScreen::FrameTotal::Exemptions;
    if (name == QLatin1String("fraChapterVIA"))
        return SalaryScreen::FrameTotal::ChapterVIA;
    return std::nullopt;
}

void setBoldTitle(QGroupBox* frame)
{
    // Qt passes a widget's font to its children unless they set their own, so the buttons placed
    // in these frames are given the normal font back through setNormalFont.
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
}

// Children of a bold-titled frame keep the normal font.
void setNormalFont(QWidget* w, const QFont& normal) { w->setFont(normal); }

} // namespace

// Editors copy the opener when Import is clicked, so a new opener applies to later clicks.
void SetSalaryImportOpener(SalaryImportOpener opener) { importOpener() = std::move(opener); }

QList<FieldFrame> SalaryAdditionalFrames()
{
    return {
        {.name = "fraAdditionalDetails", .title = "Additional Details", .pairs = 2},
        {.name = "fraSuperAnnuation", .title = "SuperAnnuation Details", .pairs = 3, .captionChars = 26, .leastCaptionChars = 20,
         .within = "fraAdditionalDetails", .span = 2},
        {.name = "fraLandlordDetails", .title = "Landlord Details", .pairs = 4, .table = true,
         .within = "fraAdditionalDetails", .line = 1},
        {.name = "fraLenderDetails", .title = "Lender Details", .pairs = 4, .table = true,
         .within = "fraAdditionalDetails", .line = 1, .pair = 1},
    };
}

PopupFrame SalaryAdditionalPopup()
{
    // With inputOnlyWhileEntering set, applyState disables the frame's input while browsing.
    // openPopup then fills it from the record on screen instead.
    return {.frame = "fraAdditionalDetails", .openButton = "cmdAdditionalDetails", .openCaption = "Additional Details",
            .okButton = "cmdOK", .okCaption = "Ok", .cancelButton = "cmdCancel", .cancelCaption = "Cancel",
            .buttonsFrame = "fraAddiButtons",
            .note = "Note :- Landlord And Lender Details are applicable from Financial Year 2016-17 onwards",
            .inputOnlyWhileEntering = true};
}

QStringList SalaryHelpTexts()
{
    return {
        QStringLiteral("1. You may add or delete a salary record"),
        QStringLiteral("2. No update of a salary record is allowed. Hence to do so, delete and add a new record"),
        QStringLiteral("3. Modification & Deletion is not allowed for 'F' flag entries"),
    };
}

SalaryEditor::SalaryEditor(Session& session, SalaryEditorLayout layout, QWidget* parent)
    : QDialog(parent), m_session(session), m_layout(std::move(layout)), m_screen(session.period())
{
    // Runs first because RefreshSalaryList, showAllBoxes and applyState below use the list, boxes
    // and buttons it creates.
    buildWindow();

    // On opening: the list, the category entries (built with the box), zeros, the import button,
    // the regime box of 2020-21 on.
    RefreshSalaryList();
    // These texts go into the screen only; the widgets show them at showAllBoxes below.
    for (auto it = m_layout.initialTexts.cbegin(); it != m_layout.initialTexts.cend(); ++it)
        m_screen.setText(it.key(), it.value());
    ZeroSalaryAmounts(m_screen);
    showAllBoxes();
    // Enabled when importFromYear is 0 (no year set) or the statement's period starts from that
    // year on. The button is shown only when ImpCorrection.txt exists in the program's folder.
    cmdImportSalary->setEnabled(m_layout.importFromYear == 0 || m_screen.period().from(m_layout.importFromYear));
    cmdImportSalary->setVisible(QFile::exists(ProgramPath(QStringLiteral("ImpCorrection.txt"))));
    const bool regime = m_screen.period().from(2020);
    if (QWidget* box = m_boxes.value(QStringLiteral("cmbNewTaxRegime"))) {
        box->setVisible(regime);
        if (QWidget* caption = findChild<QWidget*>(QStringLiteral("lblNewTaxRegime")))
            caption->setVisible(regime);
    }
    // applyState copies this caption onto the Delete Entry button, so it must be set before that
    // call.
    m_deleteEntryCaption = QStringLiteral("&Delete Entry ");
    applyState();
    CenterForm(this);
}

SalaryEditor::~SalaryEditor()
{
    // The controls outlive this object's members while the dialog is taken down.
    for (QWidget* box : std::as_const(m_boxes))
        DropBoxRules(box);
}

// --- building --------------------------------------------------------------------------------

// Sizes and signals of a box FieldGrid has built; the caption of the statement.
void SalaryEditor::finishBox(const FieldRow& row, QWidget* w, QLabel* caption)
{
    const QString box = QLatin1String(row.correctedBox);
    // For example, with a '9' 7 pixels wide an amount box is 7 × 15 + 14 = 119 pixels and a date
    // box is at least 86. With a 'W' 11 pixels wide, a box of maxLength 6 is 11 × 6 + 14 = 80.
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('9'));
    const int letter = fontMetrics().horizontalAdvance(QLatin1Char('W'));
    if (caption)
        caption->setText(SalaryCaption(m_screen.generation(), row, m_screen.period()));
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        // The lists are at least four characters wide, whatever their entries.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(4);
        // An editable list is at least as wide as its initial text, plus 40 pixels.
        if (c->isEditable())
            c->setMinimumWidth(fontMetrics().horizontalAdvance(m_layout.initialTexts.value(box)) + 40);
        // currentTextChanged also fires when showBoxes sets the list, hence the m_syncing check.
        // Line edits below use textEdited, which Qt emits only for the user's edits.
        connect(c, &QComboBox::currentTextChanged, this, [this, box](const QString& text) {
            if (!m_syncing)
                typed(box, text);
        });
    } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
        // Amounts show their 15 digits; the gross and qualifying amounts, which take any text, stand left.
        if (qobject_cast<DateBox*>(w))
            e->setMinimumWidth(digit * 10 + 16);
        else if (showsAmount(row))
            e->setFixedWidth(digit * 15 + 14);
        else if (row.maxLength > 0 && row.maxLength <= 10)
            e->setFixedWidth(letter * row.maxLength + 14);
        else {
            // Free text (no maxLength, or one over 10) gets at least twenty letters and may grow
            // with the window.
            e->setMinimumWidth(letter * 20);
            e->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        connect(e, &QLineEdit::textEdited, this, [this, box](const QString& text) { typed(box, text); });
    }
    // m_boxes finds a box by name. m_boxOrder keeps the order of creation, and saveRecord and
    // closePopup check boxes in that order.
    m_boxes.insert(box, w);
    m_boxOrder.append(box);
}

void SalaryEditor::buildWindow()
{
    setObjectName(m_layout.windowName);
    setWindowTitle(m_layout.caption);
    // A sizable window gets minimize and maximize buttons and never shrinks below its layout's
    // minimum. Any other window stays at a fixed size.
    if (m_layout.sizable)
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint);
    else
        setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);

    // The left side (scrolling content, then the pop-up buttons) takes all extra width, and the
    // command column keeps its own width.
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(8, 6, 8, 8);
    if (m_layout.sizable)
        outer->setSizeConstraint(QLayout::SetMinimumSize);
    // On a small screen the list and the frames scroll; the commands stay in view beside them.
    auto* side = new QVBoxLayout;
    side->setSpacing(4);
    auto* content = new QWidget(this);
    auto* left = new QVBoxLayout(content);
    left->setContentsMargins(0, 0, 0, 0);
    left->setSpacing(4);
    auto* right = new QVBoxLayout;
    side->addWidget(ScrollingContent(content, this), 1);
    outer->addLayout(side, 1);
    outer->addLayout(right);

    auto* title = new QLabel(m_layout.caption, this);
    title->setObjectName(QStringLiteral("lblSalaryDetails"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    left->addWidget(title);

    // The record list.
    lstSalary = new QTreeView(this);
    lstSalary->setObjectName(QStringLiteral("lstSalary"));
    lstSalary->setRootIsDecorated(false);
    lstSalary->setUniformRowHeights(true);
    lstSalary->setItemsExpandable(false);
    lstSalary->setAllColumnsShowFocus(true);
    lstSalary->setSelectionMode(QAbstractItemView::SingleSelection);
    lstSalary->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstSalary->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstSalary->setSortingEnabled(false);
    // The model gets two callbacks: one reads the rows for a list of ids from the work database,
    // the other reports a failed read. RefreshSalaryList gives the model its keys.
    m_model = new SalaryListModel(
        [this](const QList<qint64>& ids) { return ReadSalaryListRows(m_session.g_WorkDb, ids); },
        [](const DbError& e) { ShowReadFailure(e, QStringLiteral("Not every salary record could be listed:")); }, this);
    lstSalary->setModel(m_model);
    // SetSalaryListColumns: PAN 1650 twips, name 3000 twips; the others a width of their own.
    lstSalary->header()->setStretchLastSection(false);
    // Widths are in pixels for the five columns, and the last column does not stretch.
    lstSalary->setColumnWidth(0, 70);
    lstSalary->setColumnWidth(1, 110);
    lstSalary->setColumnWidth(2, 200);
    lstSalary->setColumnWidth(3, 120);
    lstSalary->setColumnWidth(4, 110);
    // The list is listLines lines of text tall. For example, a 15-pixel line and 8 lines give 120
    // pixels.
    lstSalary->setFixedHeight(fontMetrics().height() * m_layout.listLines);
    left->addWidget(lstSalary);
    // A record loads when the user selects its row (a click or the arrow keys); the list taking
    // the focus only marks a current row, which loads nothing.
    connect(lstSalary->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                // Selections made by code (selectListRowOf, under m_syncing) load nothing, and
                // neither does a selection cleared to nothing.
                if (m_syncing || selected.indexes().isEmpty())
                    return;
                const int row = selected.indexes().first().row();
                // The click that made this selection also emits clicked. Remembering the row lets
                // that handler skip it, so one click loads the record once.
                m_skipClickRow = row;
                LoadSalaryRecord(row);
            });
    connect(lstSalary, &QTreeView::clicked, this, [this](const QModelIndex& index) {
        if (!index.isValid())
            return;
        // A later click on the row that is already selected changes no selection, so it reaches
        // LoadSalaryRecord here and reads the record again.
        if (index.row() == m_skipClickRow) {
            m_skipClickRow = -1;
            return;
        }
        LoadSalaryRecord(index.row());
    });

    // The main frame with the pop-up frames over it.
    auto* holder = new QWidget(this);
    // Index 0 holds the main frame and pop-up i sits at index i + 1. openPopup, closePopup and
    // focusBox rely on this numbering.
    m_frames = new QStackedLayout(holder);
    m_frames->setContentsMargins(0, 0, 0, 0);
    const FieldTable rows = SalaryFields(m_screen.generation());
    const FinishBox finish = [this](const FieldRow& row, QWidget* box, QLabel* caption) { finishBox(row, box, caption); };
    // The screen judges the keys (the bounds of the older editors' amounts) and the leaving of a box.
    FrameRules rules{.period = m_screen.period(),
                     .typedKey = [this](const FieldRow& row, int keyCode) {
                         // Each key typed into a box is passed to the screen under the box's
                         // corrected name, and the screen's answer is returned.
                         return m_screen.filterKey(QLatin1String(row.correctedBox), keyCode);
                     },
                     .left = [this](const FieldRow& row) { return this->left(QLatin1String(row.correctedBox)); }};
    FraSalary = BuildFrame(QStringLiteral("FraSalary"), m_layout.frames, rows, holder, finish, rules);
    // The frame may not be present, in which case this is null and applyState passes it by.
    FraPerEmp = FraSalary->findChild<QGroupBox*>(QStringLiteral("FraPerEmp"));
    m_frames->addWidget(FraSalary);
    for (int i = 0; i < m_layout.popups.size(); ++i) {
        // The lists m_popupPages, m_popupFrames, m_popupOk, m_popupCancel, m_popupSnapshot and
        // m_popupTotalSnapshot all grow together here, so a pop-up's index means the same entry in
        // each.
        const PopupFrame& popup = m_layout.popups[i];
        const PopupPage page = BuildPopup(popup, m_layout.frames, rows, holder, finish, rules);
        connect(page.ok, &QPushButton::clicked, this, [this, i]() { closePopup(i, true); });
        connect(page.cancel, &QPushButton::clicked, this, [this, i]() { closePopup(i, false); });
        // Maps each box of the frame to its pop-up. A box named by two pop-ups keeps the later
        // one.
        for (const QString& box : FrameBoxes(m_layout.frames, rows, QLatin1String(popup.frame)))
            m_boxPopup.insert(box, i);
        m_popupPages << page.page;
        m_popupFrames << page.frame;
        m_popupOk << page.ok;
        m_popupCancel << page.cancel;
        m_popupSnapshot << QHash<QString, QString>();
        m_popupTotalSnapshot << std::nullopt;
        m_frames->addWidget(page.page);
    }
    m_frames->setCurrentIndex(0);
    left->addWidget(holder);

    auto* popupButtons = new QHBoxLayout;
    for (int i = 0; i < m_layout.popups.size(); ++i) {
        // m_popupOpen is filled in the same order, so closePopup can give the focus back to button
        // i.
        QPushButton* open = MakeButton(QLatin1String(m_layout.popups[i].openButton), QLatin1String(m_layout.popups[i].openCaption),
                                       this, QString(), EnterPress::AsDialogDecides);
        connect(open, &QPushButton::clicked, this, [this, i]() { openPopup(i); });
        m_popupOpen << open;
        popupButtons->addWidget(open);
    }
    // These buttons sit below the scrolling content, outside it, so they stay in view.
    side->addLayout(popupButtons);

    // The commands.
    const QFont normal = font();
    auto* submitted = new QGroupBox(QStringLiteral("Submitted"), this);
    submitted->setObjectName(QStringLiteral("Frame2"));
    setBoldTitle(submitted);
    auto* submittedColumn = new QVBoxLayout(submitted);
    cmdDeleteEntry = MakeButton(QStringLiteral("cmdDeleteEntry"), QStringLiteral("&Delete Entry "), submitted, QString(), EnterPress::AsDialogDecides);
    setNormalFont(cmdDeleteEntry, normal);
    submittedColumn->addWidget(cmdDeleteEntry);
    right->addWidget(submitted);

    auto* added = new QGroupBox(QStringLiteral("New Record"), this);
    added->setObjectName(QStringLiteral("Frame1"));
    setBoldTitle(added);
    auto* addedColumn = new QVBoxLayout(added);
    cmdAdd = MakeButton(QStringLiteral("cmdAdd"), QStringLiteral("&Add"), added, QString(), EnterPress::AsDialogDecides);
    cmdModify = MakeButton(QStringLiteral("cmdModify"), QStringLiteral("&Modify"), added, QString(), EnterPress::AsDialogDecides);
    // It reads "&Cancel" whenever a record is being entered, and then drops it.
    MarkClosingCommand(cmdModify);
    // "&Delete" would share its key with Delete Entry.
    cmdDelete = MakeButton(QStringLiteral("cmdDelete"), QStringLiteral("De&lete"), added, QString(), EnterPress::AsDialogDecides);
    cmdImportSalary = MakeButton(QStringLiteral("cmdImportSalary"), QStringLiteral("Import Salary Details"), added, QString(), EnterPress::AsDialogDecides);
    for (QPushButton* b : {cmdAdd, cmdModify, cmdDelete, cmdImportSalary}) {
        setNormalFont(b, normal);
        addedColumn->addWidget(b);
    }
    right->addWidget(added);

    auto* help = new QFrame(this);
    help->setObjectName(QStringLiteral("fmHelp"));
    help->setFrameShape(QFrame::Box);
    help->setAutoFillBackground(true);
    // The selector names the frame itself. Labels are QFrames too, and a plain QFrame rule would
    // colour each help label.
    help->setStyleSheet(QStringLiteral("QFrame#fmHelp { background-color: rgb(128, 255, 255); }"));
    auto* helpColumn = new QVBoxLayout(help);
    for (int i = 0; i < m_layout.helpTexts.size(); ++i) {
        // Lines of about twenty-five characters, fewer where the window is narrow.
        auto* text = MakeWrappingLabel(QStringLiteral("lblHelp%1").arg(i + 1), m_layout.helpTexts[i], help, 25);
        helpColumn->addWidget(text);
    }
    right->addWidget(help);
    right->addStretch(1);
    // Exit is the only way out of the dialog, because keyPressEvent swallows Escape.
    cmdExit = MakeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), this, QString(), EnterPress::AsDialogDecides);
    MarkClosingCommand(cmdExit);
    right->addWidget(cmdExit);

    connect(cmdAdd, &QPushButton::clicked, this, &SalaryEditor::cmdAdd_Click);
    connect(cmdModify, &QPushButton::clicked, this, &SalaryEditor::cmdModify_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &SalaryEditor::cmdDelete_Click);
    connect(cmdDeleteEntry, &QPushButton::clicked, this, &SalaryEditor::cmdDeleteEntry_Click);
    connect(cmdImportSalary, &QPushButton::clicked, this, &SalaryEditor::cmdImportSalary_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
}

// --- the screen and the controls ---------------------------------------------------------------

void SalaryEditor::showBoxes(const QStringList& boxes, const QString& except)
{
    // The old flag is restored rather than cleared, so a nested call leaves an outer sync still
    // guarded.
    const bool wasSyncing = m_syncing;
    m_syncing = true;
    for (const QString& box : boxes) {
        // The box being typed in is not written back, so its text and cursor stay as the user left
        // them.
        if (box == except)
            continue;
        QWidget* w = m_boxes.value(box);
        if (!w)
            continue;
        const QString text = m_screen.text(box);
        if (auto* combo = qobject_cast<QComboBox*>(w)) {
            SetComboText(combo, text);
            // A list shows only its entries: the screen holds what it shows.
            if (!combo->isEditable() && combo->currentText() != text)
                m_screen.setText(box, combo->currentText());
        } else if (auto* edit = qobject_cast<QLineEdit*>(w)) {
            // A box that already shows the text is left untouched.
            if (edit->text() != text)
                SetStoredText(edit, text);
        }
    }
    m_syncing = wasSyncing;
}

void SalaryEditor::showAllBoxes() { showBoxes(m_boxes.keys()); }

void SalaryEditor::typed(const QString& box, const QString& text)
{
    if (m_syncing)
        return;
    // setText returns the boxes whose text it changed, such as the totals derived from this one.
    showBoxes(m_screen.setText(box, text), box);
}

bool SalaryEditor::left(const QString& box)
{
    // Returns true when leaving the box raised no message. Any boxes the leave changed are shown
    // either way.
    const SalaryScreen::LeaveResult r = m_screen.leave(box);
    showBoxes(r.changed);
    if (r.message)
        ShowValidationMessage(*r.message);
    return !r.message;
}

void SalaryEditor::keyPressEvent(QKeyEvent* event)
{
    // Escape does not close the editor; only Exit does.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // QDialog would otherwise take Escape as a reject and close the window.
    QDialog::keyPressEvent(event);
}

void SalaryEditor::showOutcome(const SalaryCheckOutcome& out)
{
    if (out.message)
        ShowValidationMessage(*out.message);
    // The outcome's frames let focusBox open the pop-up that holds the box in question.
    focusBox(out.focus, out.frames);
}

bool SalaryEditor::boxesPass(const QStringList& boxes, SalaryScreen::Totals totals)
{
    // The first box the screen refuses is the one reported. Its changes are shown, its message is
    // given and the focus goes to it; later boxes are not reported.
    const std::optional<SalaryScreen::Refusal> refusal = m_screen.checkBoxes(boxes, totals);
    if (!refusal)
        return true;
    showBoxes(refusal->result.changed);
    ShowValidationMessage(*refusal->result.message);
    focusBox(refusal->box, {});
    return false;
}

void SalaryEditor::focusBox(const QString& box, const QStringList& frames)
{
    int popup = -1;
    for (const QString& frame : frames) {
        // When several frames are named, the last one that belongs to a pop-up wins. Otherwise the
        // pop-up is found from the box itself.
        if (const int p = popupOf(frame); p >= 0)
            popup = p;
    }
    if (popup < 0 && !box.isEmpty())
        popup = popupHolding(box);
    if (popup >= 0) {
        // A pop-up already in view is not opened again, because openPopup would take new snapshots
        // and overwrite what Cancel puts back.
        if (m_frames->currentIndex() != popup + 1)
            openPopup(popup);
    } else if (!box.isEmpty()) {
        // A box of the main frame brings the main frame back. An empty box with no pop-up frame
        // leaves the view as it is.
        m_frames->setCurrentIndex(0);
    }
    if (QWidget* w = m_boxes.value(box))
        w->setFocus(Qt::OtherFocusReason);
}

// --- the list -----------------------------------------------------------------------------------

void SalaryEditor::RefreshSalaryList()
{
    try {
        m_model->setKeys(ReadSalaryListKeys(m_session.g_WorkDb));
    } catch (const DbError& e) {
        // After a failed read the list shows nothing rather than stale keys.
        m_model->setKeys({});
        ShowFailure(e, QStringLiteral("The salary records could not be listed."));
    }
    // Selects the row of the record on screen again, or clears the selection when that record is
    // no longer listed.
    selectListRowOf(m_onScreen);
}

void SalaryEditor::selectListRowOf(std::optional<qint64> rowId)
{
    const bool wasSyncing = m_syncing;
    // Under m_syncing the selectionChanged handler loads nothing, so putting the selection back
    // does not reload the record.
    m_syncing = true;
    const int row = rowId ? m_model->rowOf(*rowId) : -1;
    if (row >= 0) {
        const QModelIndex index = m_model->index(row, 0);
        lstSalary->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        lstSalary->scrollTo(index);
    } else {
        lstSalary->selectionModel()->clear();
    }
    // Resetting the remembered row keeps a later click on it from being skipped.
    m_skipClickRow = -1;
    m_syncing = wasSyncing;
}

std::optional<qint64> SalaryEditor::selectedRowId() const
{
    const QModelIndex current = lstSalary->selectionModel()->currentIndex();
    // A current index without a selected row counts as no selection.
    if (!current.isValid() || !lstSalary->selectionModel()->isRowSelected(current.row(), QModelIndex()))
        return std::nullopt;
    return m_model->keyAt(current.row()).rowId;
}

int SalaryEditor::listRowOfRecord(qint64 salRecNo) const
{
    const QString text = QString::number(salRecNo);
    // Compares each row's first-column text with the number written in decimal. For example, 42
    // matches a cell reading "42", not "042". Returns the first such row, or -1.
    for (int row = 0; row < m_model->rowCount(); ++row) {
        if (m_model->cellText(row, 0) == text)
            return row;
    }
    return -1;
}

void SalaryEditor::clickListRow(int row)
{
    const QModelIndex index = m_model->index(row, 0);
    // If this changes the selection, the selection handler loads the row and marks it skipped, and
    // the clicked signal emitted next does nothing. If the row was already selected, the clicked
    // signal does the loading. Either way the record loads once.
    lstSalary->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    Q_EMIT lstSalary->clicked(index);
}

void SalaryEditor::LoadSalaryRecord(int row)
{
    // Nothing loads while a record is being entered, or for a row out of range.
    if (m_state != EntryState::Browsing || row < 0 || row >= m_model->rowCount())
        return;
    const qint64 rowId = m_model->keyAt(row).rowId;
    std::optional<SalaryRowMode> mode;
    try {
        // The qualified name calls the database loader, not this member of the same name.
        mode = mendora::LoadSalaryRecord(m_session.g_WorkDb, m_screen, rowId);
    } catch (const DbError& e) {
        // After a failed load the widgets are brought in line with whatever the screen holds.
        showAllBoxes();
        ShowFailure(e, QStringLiteral("The salary record could not be loaded."));
        return;
    }
    // An empty mode leaves no record on screen, which Modify and the pop-ups check.
    m_onScreen = mode ? std::optional<qint64>(rowId) : std::nullopt;
    showAllBoxes();
    // The three exemption boxes follow the regime chosen in the loaded record.
    setExemptionsOpen(OldRegimeExemptionsOpen(m_screen.text(QStringLiteral("cmbNewTaxRegime")), false));
    // Without a mode the button flags from the previous record stay as they were.
    if (mode)
        setRecordButtons(*mode);
    applyState();
}

// --- states and commands --------------------------------------------------------------------------

void SalaryEditor::setRecordButtons(SalaryRowMode mode)
{
    switch (mode) {
    case SalaryRowMode::Deleted:
        // The "Del" tag is what cmdDeleteEntry_Click tests to undo the deletion instead of marking
        // one.
        m_deleteEntryCaption = QStringLiteral("&Undo Delete");
        m_deleteEntryTag = QStringLiteral("Del");
        m_deleteEntryEnabled = true;
        m_modifyEnabled = m_deleteEnabled = false;
        break;
    case SalaryRowMode::Filed:
        m_deleteEntryCaption = QStringLiteral("&Delete");
        m_deleteEntryTag.clear();
        m_deleteEntryEnabled = true;
        m_modifyEnabled = m_deleteEnabled = false;
        break;
    case SalaryRowMode::Added:
        // The Added case leaves the Delete Entry caption and tag as they were.
        m_deleteEntryEnabled = false;
        m_modifyEnabled = m_deleteEnabled = true;
        break;
    case SalaryRowMode::Locked:
    case SalaryRowMode::Modified:
        m_deleteEntryEnabled = false;
        m_modifyEnabled = m_deleteEnabled = false;
        break;
    }
}

void SalaryEditor::applyState()
{
    const bool entering = m_state != EntryState::Browsing;
    // While a record is entered, Add becomes Save and Modify becomes Cancel.
    cmdAdd->setText(entering ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    cmdModify->setText(entering ? QStringLiteral("&Cancel") : QStringLiteral("&Modify"));
    cmdModify->setEnabled(entering || m_modifyEnabled);
    cmdDelete->setEnabled(m_deleteEnabled);
    cmdDeleteEntry->setText(m_deleteEntryCaption);
    cmdDeleteEntry->setEnabled(m_deleteEntryEnabled);
    // The list is disabled while entering, so selecting a row cannot load a record over the entry.
    lstSalary->setEnabled(!entering);
    FraSalary->setEnabled(entering);
    if (FraPerEmp)
        FraPerEmp->setEnabled(entering);
    // A frame's Ok carries its total only into a record being entered.
    for (int i = 0; i < m_layout.popups.size(); ++i) {
        m_popupOk[i]->setEnabled(entering);
        if (m_layout.popups[i].inputOnlyWhileEntering)
            m_popupFrames[i]->setEnabled(entering);
    }
}

void SalaryEditor::cmdAdd_Click()
{
    if (m_state != EntryState::Browsing) {
        // In entry the Add button is Save.
        saveRecord();
        return;
    }
    if (m_layout.addRefusedYear > 0) {
        const StatementPeriod& p = m_screen.period();
        // Refused for a period with salary details that is both from and up to addRefusedYear.
        if (p.hasSalaryDetails() && p.from(m_layout.addRefusedYear) && p.upTo(m_layout.addRefusedYear)) {
            ShowMessage(QStringLiteral("Salary details cannot be added in this version."), QStringLiteral("Mendora"),
                        MsgIcon::Critical);
            return;
        }
    }
    // A new record starts from a cleared screen with zeroed amounts and no list row selected. It
    // has no target, so the save adds it rather than overwriting one.
    m_state = EntryState::Adding;
    m_ModifyMode = false;
    m_target.reset();
    m_deleteEntryEnabled = false;
    ClearSalaryScreen(m_screen);
    ZeroSalaryAmounts(m_screen);
    m_onScreen.reset();
    selectListRowOf(std::nullopt);
    showAllBoxes();
    applyState();
    m_frames->setCurrentIndex(0);
    if (QWidget* pan = m_boxes.value(QStringLiteral("txtEmpPan")))
        pan->setFocus(Qt::OtherFocusReason);
}

void SalaryEditor::cmdModify_Click()
{
    if (m_state != EntryState::Browsing) {
        // Cancel: nothing is written.
        endEntry();
        // Cancel drops both the entry and the record that was on screen, leaving nothing loaded.
        ClearSalaryScreen(m_screen);
        m_onScreen.reset();
        selectListRowOf(std::nullopt);
        showAllBoxes();
        applyState();
        return;
    }
    // Modify binds the entry to the added record selected now.
    const std::optional<qint64> rowId = selectedRowId();
    // Modify applies only to the selected row when that row is the record on screen.
    if (!rowId || rowId != m_onScreen)
        return;
    try {
        // The mode is read again from the database, and only an Added record may be modified.
        if (SalaryRowModeAt(m_session.g_WorkDb, *rowId) != SalaryRowMode::Added)
            return;
    } catch (const DbError& e) {
        ShowFailure(e);
        return;
    }
    m_state = EntryState::Modifying;
    m_ModifyMode = true;
    // saveRecord passes this row to the save, so the stored record is overwritten instead of a new
    // one added.
    m_target = rowId;
    applyState();
    m_frames->setCurrentIndex(0);
    if (QWidget* pan = m_boxes.value(QStringLiteral("txtEmpPan")))
        pan->setFocus(Qt::OtherFocusReason);
}

void SalaryEditor::saveRecord()
{
    // Whatever road leads here (Alt+S leaves the focus in its box, a closing command takes it
    // without a check), every value meets its box's check before anything is stored, and the
    // totals take any box a check reset.
    if (!boxesPass(m_boxOrder, SalaryScreen::Totals::Carried))
        return;
    // The totals take up any box that the checks above reset.
    showBoxes(m_screen.carryResets());
    SalaryCheckOutcome out = ValidateSalaryRecord(m_screen, Today());
    if (out.passed)
        out = CheckNoNegativeTotals(m_screen);
    if (!out.passed) {
        showOutcome(out);
        return;
    }
    SalarySaveOutcome saved;
    try {
        // The target is passed only in Modify mode; otherwise the save adds a new record.
        saved = SaveSalaryRecord(m_session.g_WorkDb, m_screen, m_session.g_SalRecFloor,
                                 m_ModifyMode ? m_target : std::nullopt);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The salary record was not saved."));
        return;
    }
    // The save can still refuse the record after it reaches the database, and the entry then stays
    // open.
    if (!saved.check.passed) {
        showOutcome(saved.check);
        return;
    }
    showAllBoxes();
    ShowMessage(QStringLiteral("Record is Saved Successfully !"), kDefaultTitle, MsgIcon::Information);
    // Set before RefreshSalaryList, so the list selects the saved record's row.
    m_onScreen = saved.rowId;
    endEntry();
    RefreshSalaryList();
    applyState();
}

void SalaryEditor::endEntry()
{
    // After an entry ends, Modify stays disabled until a record is loaded again, and Delete Entry
    // is enabled.
    m_state = EntryState::Browsing;
    m_ModifyMode = false;
    m_target.reset();
    m_modifyEnabled = false;
    m_deleteEntryEnabled = true;
}

void SalaryEditor::cmdDelete_Click()
{
    const std::optional<qint64> rowId = selectedRowId();
    if (m_state != EntryState::Browsing || !rowId)
        return;
    // The question's default answer is No, so Enter does not delete.
    if (ShowMessage(QStringLiteral("Do you want to Delete This record"), kDefaultTitle, MsgIcon::Question,
                    MsgButtons::YesNoDefaultNo)
        != MsgAnswer::Yes)
        return;
    try {
        DeleteAddedSalaryRecord(m_session.g_WorkDb, *rowId);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The salary record was not deleted."));
    }
    // The list is read again and the screen cleared whether or not the delete went through.
    m_onScreen.reset();
    RefreshSalaryList();
    ClearSalaryScreen(m_screen);
    showAllBoxes();
}

void SalaryEditor::cmdDeleteEntry_Click()
{
    const std::optional<qint64> rowId = selectedRowId();
    if (m_state != EntryState::Browsing || !rowId)
        return;
    try {
        // With the tag set, the loaded record is one marked deleted: the mark is taken back and
        // the button reads Delete again.
        if (m_deleteEntryTag == QLatin1String("Del")) {
            m_deleteEntryCaption = QStringLiteral("&Delete");
            m_deleteEntryTag.clear();
            UndoSalaryRecordDelete(m_session.g_WorkDb, *rowId);
        } else if (MarkSalaryRecordDeleted(m_session.g_WorkDb, *rowId, m_layout.deleteEntryChecksForm26A)
                   == SalaryMarkResult::Form26ASubmitted) {
            // The mark is refused once Form 26A has been submitted, and only that case is told to
            // the user.
            ShowMessage(QStringLiteral("Salary details cannot be deleted."), kDefaultTitle, MsgIcon::Warning);
        }
    } catch (const DbError& e) {
        ShowFailure(e);
    }
    // The selection goes back to the record on screen without reloading it.
    RefreshSalaryList();
    applyState();
}

void SalaryEditor::cmdImportSalary_Click()
{
    // The opener is copied before anything else.
    const SalaryImportOpener opener = importOpener();
    if (!opener)
        return;
    m_session.g_SalaryCaller = SalaryEditorName(m_screen.generation());
    // The parent is held by a QPointer, which reads null if the parent is destroyed before the
    // opener runs.
    QPointer<QWidget> hub = parentWidget();
    // The session is taken into a local before close(), so the opener is called without reading
    // this dialog's members.
    Session& session = m_session;
    close();
    opener(session, hub.data());
}

// --- pop-up frames ------------------------------------------------------------------------------

int SalaryEditor::popupOf(const QString& frame) const
{
    for (int i = 0; i < m_layout.popups.size(); ++i) {
        const PopupFrame& p = m_layout.popups[i];
        // A frame matches a pop-up either by the frame itself or by its buttons frame.
        if (frame == QLatin1String(p.frame) || (p.buttonsFrame && frame == QLatin1String(p.buttonsFrame)))
            return i;
    }
    return -1;
}

// Returns -1 for a box that no pop-up holds, that is, a box of the main frame.
int SalaryEditor::popupHolding(const QString& box) const { return m_boxPopup.value(box, -1); }

void SalaryEditor::setExemptionsOpen(bool open)
{
    m_exemptionsOpen = open;
    for (const char* box : {"txtTravel", "txtHRA", "txtOtherSec"}) {
        if (QWidget* w = m_boxes.value(L(box)))
            w->setEnabled(open);
    }
}

void SalaryEditor::openPopup(int index)
{
    const PopupFrame& p = m_layout.popups[index];
    const bool entering = m_state != EntryState::Browsing;
    // The exemptions frame enables its three boxes by the regime chosen, each time it opens.
    if (QLatin1String(p.frame) == QLatin1String("fraExamptions"))
        setExemptionsOpen(OldRegimeExemptionsOpen(m_screen.text(QStringLiteral("cmbNewTaxRegime")), true));
    // While browsing, a frame that takes input only while entering shows the stored additional
    // details of the record on screen.
    if (p.inputOnlyWhileEntering && !entering && m_onScreen) {
        try {
            LoadAdditionalDetails(m_session.g_WorkDb, m_screen, *m_onScreen);
        } catch (const DbError& e) {
            ShowFailure(e);
        }
        showAllBoxes();
    }
    // The landlord and lender frames take input for the years that have them.
    for (const char* group : {"fraLandlordDetails", "fraLenderDetails"}) {
        // The landlord and lender groups take input only for periods from 2016 on.
        if (auto* g = m_popupFrames[index]->findChild<QGroupBox*>(L(group)))
            g->setEnabled(m_screen.period().from(2016));
    }
    // applyState sets the frame's enabled state again to match the state of entry.
    applyState();

    // What Cancel puts back: the frame's boxes and its total, which a save's check may have
    // carried meanwhile.
    QHash<QString, QString> snapshot;
    // Snapshot of this pop-up's boxes, kept for Cancel to put back.
    for (auto it = m_boxPopup.cbegin(); it != m_boxPopup.cend(); ++it) {
        if (it.value() == index)
            snapshot.insert(it.key(), m_screen.text(it.key()));
    }
    m_popupSnapshot[index] = snapshot;
    const auto total = frameTotal(p.frame);
    // Frames without a total keep no total snapshot.
    m_popupTotalSnapshot[index] = total ? std::optional(m_screen.text(SalaryScreen::totalBox(*total))) : std::nullopt;
    // Pop-up i is shown at stack index i + 1.
    m_frames->setCurrentIndex(index + 1);
}

void SalaryEditor::closePopup(int index, bool ok)
{
    if (ok) {
        // Alt+O hides the frame with the focus still in a box: the frame's values meet their
        // boxes' checks before its total is carried.
        QStringList boxes;
        for (const QString& box : std::as_const(m_boxOrder))
            if (m_boxPopup.value(box, -1) == index)
                boxes << box;
        // A refused box keeps the frame open with the focus on that box.
        if (!boxesPass(boxes))
            return;
        // The frame's total is carried into the main frame, along with every box the screen
        // changes as a result.
        if (const auto total = frameTotal(m_layout.popups[index].frame))
            showBoxes(m_screen.applyFrameTotal(*total));
    } else {
        // Each box is put back through the screen, so any box derived from it follows.
        const QHash<QString, QString>& snapshot = m_popupSnapshot[index];
        for (auto it = snapshot.cbegin(); it != snapshot.cend(); ++it)
            showBoxes(m_screen.setText(it.key(), it.value()));
        const auto total = frameTotal(m_layout.popups[index].frame);
        // The total is put back after the boxes, so it ends as it was when the frame opened,
        // whatever restoring the boxes did to it.
        if (total && m_popupTotalSnapshot[index])
            showBoxes(m_screen.setText(SalaryScreen::totalBox(*total), *m_popupTotalSnapshot[index]));
    }
    m_frames->setCurrentIndex(0);
    // The focus returns to the button that opened this pop-up.
    m_popupOpen[index]->setFocus(Qt::OtherFocusReason);
}

} // namespace mendora
