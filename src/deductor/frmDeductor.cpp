/*
 * The deductor details dialog. A stacked widget holds the main page and the two detail frames, and
 * the page shown is the last entry of m_frontFrames, or the main page when that list is empty.
 * Values pass from the controls through ReadDeductorBoxes into a DeductorScreen and back through
 * showScreen. Type and ministry choices, checks and saving are left to the deductor functions.
 * Each state change ends in applyState, which pushes m_editing, m_loadFailed and the two shown
 * flags to the controls. Modify first switches to editing; a second click validates and saves.
 */
#include "deductor/frmDeductor.h"
#include "deductor/DeductorLists.h"
#include "deductor/DeductorSave.h"
#include "deductor/DeductorValidation.h"
#include "deductor/DeductorWidgets.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "session/Session.h"
#include "session/FieldGrid.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "session/TabOrder.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace mendora {

frmDeductor::frmDeductor(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session)
{
    setObjectName(QStringLiteral("frmDeductor"));
    setWindowTitle(QStringLiteral("Deductor Details"));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    // The controls must exist before Form_Load, which fills them and reads them back by name.
    buildControls();
    Form_Load();
}

frmDeductor::~frmDeductor() = default;

bool frmDeductor::ColumnInvalidHash(const QString& mname, int mRow, int mCol) const
{
    return mendora::ColumnInvalidHash(mname, mRow, mCol);
}

// ---- building the window ------------------------------------------------------------------------------

void frmDeductor::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    outer->addWidget(m_stack);
    m_mainPage = buildMainPage();
    fraGovt = buildGovtFrame();
    fraAlternateInfo = buildAltFrame();
    m_stack->addWidget(m_mainPage);
    m_stack->addWidget(fraGovt);
    m_stack->addWidget(fraAlternateInfo);

    // The boxes were made by AddFrameRows, so their pointers are found here by object name rather
    // than kept at creation.
    cmbStatus = findChild<QComboBox*>(QStringLiteral("cmbStatus"));
    cmbMinistry = findChild<QComboBox*>(QStringLiteral("cmbMinistry"));
    txtPan = findChild<QLineEdit*>(QStringLiteral("txtPan"));
    txtOtherMinistry = findChild<QLineEdit*>(QStringLiteral("txtOtherMinistry"));
    // Each type carries the character code of its letter.
    for (int i = 0; i < cmbStatus->count(); ++i)
        cmbStatus->setItemData(i, int(DeductorTypes().at(i).letter.unicode()));

    // Shown and hidden by the type and ministry handling without moving anything else.
    for (QWidget* w : {static_cast<QWidget*>(cmdAdditional), static_cast<QWidget*>(txtOtherMinistry)}) {
        // The widgets keep their space in the layout while hidden, so showing them never shifts
        // the rows around them.
        QSizePolicy p = w->sizePolicy();
        p.setRetainSizeWhenHidden(true);
        w->setSizePolicy(p);
    }

    // Tab goes down the company's column, then down the responsible person's.
    QList<QWidget*> order = CorrectionColumn(this, DeductorCompanyRows());
    order += CorrectionColumn(this, DeductorPersonRows());
    order << cmdAdditional << cmdAltInfo << cmdModify << cmdExit << cmdHelp;
    SetTabChain(order);

    connect(cmbStatus, &QComboBox::currentIndexChanged, this, [this](int) {
        // The handler receives the type-table position read from the item data rather than the
        // list index it was given, so a refilled list still names the right type.
        if (!m_filling)
            cmbStatus_Click(screenValues().index(QStringLiteral("cmbStatus")));
    });
    connect(cmbMinistry, &QComboBox::currentIndexChanged, this, [this](int i) {
        // The ministry list is never refilled, so its plain index is passed on.
        if (!m_filling)
            cmbMinistry_Click(i);
    });
    connect(cmdAdditional, &QPushButton::clicked, this, &frmDeductor::cmdAdditional_Click);
    connect(cmdAltInfo, &QPushButton::clicked, this, &frmDeductor::cmdAltInfo_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmDeductor::cmdExit_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmDeductor::cmdHelp_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmDeductor::cmdModify_Click);
    connect(cmdGovt, &QPushButton::clicked, this, &frmDeductor::cmdGovt_Click);
    connect(cmdOKAlt, &QPushButton::clicked, this, &frmDeductor::cmdOKAlt_Click);
    // Focus leaving the PAN box is caught in eventFilter, which capitalises the text.
    txtPan->installEventFilter(this);
}

QWidget* frmDeductor::buildMainPage()
{
    auto* page = new QWidget(this);
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(0, 0, 0, 0);

    fmC1 = new QFrame(page);
    fmC1->setObjectName(QStringLiteral("fmC1"));
    fmC1->setFrameShape(QFrame::StyledPanel);
    // On a small screen the details scroll; the commands stay in view under them.
    v->addWidget(ScrollingContent(fmC1, page), 1);
    auto* g = new QGridLayout(fmC1);
    g->setHorizontalSpacing(8);
    g->setVerticalSpacing(4);

    QFont bold = font();
    bold.setBold(true);
    QLabel* company = MakeLabel(QString(), QStringLiteral("Details of Company"), fmC1);
    QLabel* person = MakeLabel(QString(), QStringLiteral("Responsible Person"), fmC1);
    company->setFont(bold);
    person->setFont(bold);
    g->addWidget(company, 0, 1);
    // The person's heading spans columns 2 and 3, over that column's captions and boxes.
    g->addWidget(person, 0, 2, 1, 2);

    // The company's column and the responsible person's; the note under the type list.
    const auto finish = [&bold](const FieldRow& row, QWidget* box, QLabel* caption) {
        FinishDeductorBox(row, box, caption);
        if (caption && box->objectName() == QLatin1String("cmbStatus"))
            caption->setFont(bold);
    };
    // AddFrameRows returns the next free grid row. The note takes that row and the detail buttons
    // the one after it.
    int line = AddFrameRows(g, 1, fmC1->objectName(), DeductorFrames(), DeductorAllRows(), fmC1, finish,
                            FrameRules::of(m_session.period()));
    QLabel* note = MakeLabel(QStringLiteral("lblNote"), QStringLiteral("Please ensure that you have selected correct status"), fmC1);
    note->setFont(bold);
    note->setStyleSheet(QStringLiteral("color: #ff0000;"));
    g->addWidget(note, line++, 1, 1, 3);

    // cmdAdditional and cmdAltInfo sit inside fmC1, so they are disabled with it outside editing,
    // and the detail frames can be opened only while editing.
    cmdAdditional = MakeButton("cmdAdditional", QStringLiteral("&Additional Govt Details"), fmC1);
    // Not "&Alternate Information": Alt+A belongs to the button beside it.
    cmdAltInfo = MakeButton("cmdAltInfo", QStringLiteral("A&lternate Information"), fmC1);
    auto* detailButtons = new QHBoxLayout;
    detailButtons->addWidget(cmdAdditional);
    detailButtons->addWidget(cmdAltInfo);
    detailButtons->addStretch(1);
    g->addLayout(detailButtons, line, 1, 1, 3);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);

    auto* commands = new QHBoxLayout;
    cmdHelp = MakeButton("cmdHelp", QStringLiteral("&Help"), page);
    cmdModify = MakeButton("cmdModify", QStringLiteral("&Modify"), page);
    cmdExit = MakeButton("cmdExit", QStringLiteral("E&xit"), page);
    commands->addWidget(cmdHelp);
    commands->addStretch(1);
    commands->addWidget(cmdModify);
    commands->addWidget(cmdExit);
    v->addLayout(commands);
    return page;
}

QGroupBox* frmDeductor::buildGovtFrame()
{
    QGroupBox* frame = BuildGovtFrame(this, m_session.period());
    // BuildGovtFrame returns only the frame, so its OK button is looked up inside it by name.
    cmdGovt = frame->findChild<QPushButton*>(QStringLiteral("cmdGovt"));
    return frame;
}

QGroupBox* frmDeductor::buildAltFrame()
{
    const FieldFrame* alternate = FindFrame(DeductorFrames(), QStringLiteral("fraAlternateInfo"));
    auto* frame = new QGroupBox(QString::fromLatin1(alternate->title), this);
    frame->setObjectName(QString::fromLatin1(alternate->name));
    auto* v = new QVBoxLayout(frame);
    auto* g = new QGridLayout;
    v->addLayout(g);
    AddFrameRows(g, 0, frame->objectName(), DeductorFrames(), DeductorAllRows(), frame, FinishDeductorBox,
                 FrameRules::of(m_session.period()));
    g->setColumnStretch(1, 1);
    v->addStretch(1);
    auto* ok = new QHBoxLayout;
    cmdOKAlt = MakeButton("cmdOKAlt", QStringLiteral("&OK"), frame);
    ok->addStretch(1);
    ok->addWidget(cmdOKAlt);
    v->addLayout(ok);
    return frame;
}

// ---- load and state -----------------------------------------------------------------------------------

void frmDeductor::Form_Load()
{
    CenterForm(this);
    try {
        // On a read failure, m_loadFailed later keeps Modify disabled in both modes.
        m_stored = LoadDeductor(m_session);
    } catch (const DbError& e) {
        // Nothing may be saved over a row the window could not show.
        m_loadFailed = true;
        m_stored = DeductorLoad{};
        m_stored.screen = EmptyDeductorScreen();
        // The stored type is taken as the session's current revised letter, since no stored row
        // could be read.
        m_stored.revStatus = m_session.g_RevDeductorStatus;
        ShowFailure(e, QStringLiteral("The deductor details could not be read: "));
    }
    showScreen(m_stored.screen);
    // Whether Additional Govt Details shows depends on the session's revised letter, not on the
    // screen values.
    m_additionalShown = AdditionalGovtDetailsShown(m_session.g_RevDeductorStatus);
    m_otherMinistryShown = OtherMinistryShown(m_stored.screen);
    applyState();
}

DeductorScreen frmDeductor::screenValues() const { return ReadDeductorBoxes(this); }

// The list's entry of the type at that position of the type table; none when the list, refilled,
// does not hold it.
void frmDeductor::selectStatusType(int typeIndex)
{
    const QString letter = DeductorTypeLetter(typeIndex);
    // An empty letter gives -1, and so does a letter missing from a refilled list, because
    // findData returns -1. Either way no entry is selected.
    cmbStatus->setCurrentIndex(letter.isEmpty() ? -1 : cmbStatus->findData(int(letter.at(0).unicode())));
}

void frmDeductor::RefillStatusList(const QString& letter)
{
    // The guard keeps clear() and addItem() from firing cmbStatus_Click, and it restores the old
    // flag when the scope ends, even on an exception.
    QScopedValueRollback<bool> guard(m_filling, true);
    cmbStatus->clear();
    for (int i : RefilledStatusTypes(letter))
        cmbStatus->addItem(DeductorTypes().at(i).caption, int(DeductorTypes().at(i).letter.unicode()));
}

void frmDeductor::showScreen(const DeductorScreen& screen)
{
    // Setting the controls from stored values must not run the type or ministry handling.
    QScopedValueRollback<bool> guard(m_filling, true);
    for (const FieldTable& table : DeductorRows())
        for (const FieldRow& row : table) {
            const QString box = QString::fromLatin1(row.correctedBox);
            QWidget* w = findChild<QWidget*>(box);
            if (auto* c = qobject_cast<QComboBox*>(w)) {
                // The type list is set through its letters, because the screen holds a type-table
                // position, not a list position.
                if (c == cmbStatus)
                    selectStatusType(screen.index(box));
                else
                    c->setCurrentIndex(screen.index(box));
            } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
                SetStoredText(e, screen.text(box));
            }
        }
}

QString frmDeductor::frontFrame() const
{
    return m_frontFrames.isEmpty() ? QString() : m_frontFrames.last()->objectName();
}

void frmDeductor::applyState()
{
    // Outside editing, every box and both detail buttons are disabled, but Modify, Exit and Help
    // stay usable.
    fmC1->setEnabled(m_editing);
    cmdModify->setText(m_editing ? QStringLiteral("&Save") : QStringLiteral("&Modify"));
    cmdExit->setText(m_editing ? QStringLiteral("&Cancel") : QStringLiteral("E&xit"));
    // After a failed load, Modify stays disabled in both modes, so no save can write over the
    // unread row.
    cmdModify->setEnabled(!m_loadFailed);
    cmdAdditional->setVisible(m_additionalShown);
    txtOtherMinistry->setVisible(m_otherMinistryShown);
    // A detail frame in front covers the whole window: only its own controls take keys and clicks.
    m_stack->setCurrentWidget(m_frontFrames.isEmpty() ? m_mainPage : m_frontFrames.last());
}

void frmDeductor::bringForward(QWidget* frame)
{
    // Removing before appending moves an open frame to the front instead of listing it twice. For
    // example, [fraGovt, fraAlternateInfo] becomes [fraAlternateInfo, fraGovt] when fraGovt is
    // brought forward.
    m_frontFrames.removeAll(frame);
    m_frontFrames.append(frame);
    applyState();
}

void frmDeductor::hideFrame(QWidget* frame)
{
    // The frame below it, or the main page when none is left, takes its place.
    m_frontFrames.removeAll(frame);
    applyState();
}

// ---- lists and buttons --------------------------------------------------------------------------------

void frmDeductor::cmbStatus_Click(int index)
{
    DeductorScreen screen = screenValues();
    // The revised letter is read from the session after the choice has been handed to
    // ChooseDeductorType.
    ChooseDeductorType(m_session, screen, index);
    m_additionalShown = AdditionalGovtDetailsShown(m_session.g_RevDeductorStatus);
    applyState();
}

void frmDeductor::cmbMinistry_Click(int index)
{
    DeductorScreen screen = screenValues();
    // Only the other-ministry text is written back from the changed copy; the other boxes are left
    // as they are.
    ChooseMinistry(screen, index);
    txtOtherMinistry->setText(screen.text(QStringLiteral("txtOtherMinistry")));
    m_otherMinistryShown = OtherMinistryShown(screen);
    applyState();
}

void frmDeductor::cmdAdditional_Click() { bringForward(fraGovt); }

void frmDeductor::cmdAltInfo_Click() { bringForward(fraAlternateInfo); }

void frmDeductor::undoTypeChoice()
{
    DeductorScreen screen = screenValues();
    // The screen copy receives the stored choice. Only the type list is then set from it, under
    // the guard, so the restore does not count as a new choice.
    UndoTypeChoice(m_session, screen, m_stored);
    {
        QScopedValueRollback<bool> guard(m_filling, true);
        selectStatusType(screen.index(QStringLiteral("cmbStatus")));
    }
    m_additionalShown = AdditionalGovtDetailsShown(m_session.g_RevDeductorStatus);
}

void frmDeductor::cmdExit_Click()
{
    if (m_editing) {
        // Cancel: the typed texts stay on screen, an unsaved type choice is taken back.
        m_editing = false;
        undoTypeChoice();
        applyState();
        return;
    }
    // close() runs closeEvent; with m_editing already false, nothing is undone a second time.
    close();
}

void frmDeductor::cmdHelp_Click()
{
    OpenFileOrSay(JoinPath(ProgramFolder(), QStringLiteral("help/RDeductor.html")));
}

void frmDeductor::cmdModify_Click()
{
    if (!m_editing) {
        m_editing = true;
        m_additionalShown = AdditionalGovtDetailsShown(m_session.g_RevDeductorStatus);
        applyState();
        return;
    }
    // A PAN typed is taken as leaving its box takes it, also while the focus is still in the box;
    // a stored one is checked as it stands.
    if (txtPan->isModified())
        txtPan_LostFocus();
    // This is the member check, which calls the free chain and acts on its result.
    if (!ValidateDeductor())
        return;
    saveChanges();
}

void frmDeductor::saveChanges()
{
    try {
        // On a failed save, the window stays in editing, so the typed values can be saved again.
        SaveDeductorChanges(m_session, screenValues(), &m_stored);
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The deductor details were not saved: "));
        return;
    }
    m_editing = false;
    applyState();
}

void frmDeductor::refuse(const DeductorRefusal& r)
{
    ShowValidationMessage(r.message);
    // Any frame name other than fraGovt's raises fraAlternateInfo.
    if (!r.showFrame.isEmpty())
        bringForward(r.showFrame == fraGovt->objectName() ? static_cast<QWidget*>(fraGovt) : fraAlternateInfo);
    // The frame is raised before the focus moves, so a box in that frame is visible and can take
    // the focus; a hidden or disabled box is left alone.
    if (QWidget* w = r.focus.isEmpty() ? nullptr : findChild<QWidget*>(r.focus); w && w->isVisibleTo(this) && w->isEnabledTo(this))
        w->setFocus();
}

bool frmDeductor::ValidateDeductor()
{
    const DeductorValidation v = mendora::ValidateDeductor(m_session, screenValues());
    // Frames whose own check passed are hidden before any refusal is shown.
    for (const QString& frame : v.hideFrames)
        hideFrame(frame == fraGovt->objectName() ? static_cast<QWidget*>(fraGovt) : fraAlternateInfo);
    if (v.refusal) {
        refuse(*v.refusal);
        return false;
    }
    return true;
}

void frmDeductor::cmdGovt_Click()
{
    // The government check uses the session's revised letter, the same one the save chain checks.
    if (const auto r = CheckGovernmentDetails(m_session.g_RevDeductorStatus, screenValues())) {
        refuse(*r);
        return;
    }
    hideFrame(fraGovt);
}

void frmDeductor::cmdOKAlt_Click()
{
    if (const auto r = CheckAlternateInfo(screenValues())) {
        refuse(*r);
        return;
    }
    hideFrame(fraAlternateInfo);
}

// ---- keys and closing ---------------------------------------------------------------------------------

bool frmDeductor::eventFilter(QObject* watched, QEvent* e)
{
    // The event is still passed to the base filter, so the focus change goes ahead.
    if (watched == txtPan && e->type() == QEvent::FocusOut)
        txtPan_LostFocus();
    return QDialog::eventFilter(watched, e);
}

// The deductor's PAN in capitals.
void frmDeductor::txtPan_LostFocus()
{
    // Writing only when the capitals differ leaves the text untouched otherwise. setText also
    // clears the box's modified flag.
    if (const QString upper = txtPan->text().toUpper(); upper != txtPan->text())
        txtPan->setText(upper);
}

// Esc clicks Exit/Cancel.
void frmDeductor::reject() { cmdExit_Click(); }

void frmDeductor::closeEvent(QCloseEvent* e)
{
    // Closing unsaved, in either mode, takes back a type chosen since the last save.
    if (m_editing) {
        m_editing = false;
        undoTypeChoice();
        applyState();
    }
    // done(Rejected) ends the dialog's run with a Rejected result, however it was closed.
    e->accept();
    QDialog::done(QDialog::Rejected);
}

} // namespace mendora
