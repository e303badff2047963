/*
 * The hub window of the correction statement. It builds and lays out the controls, forwards every
 * click and typed text to its HubController, and repaints the controls from the controller's
 * fields and controls state in showState. It opens the editors that the routing names: modal ones
 * run in a loop of their own, and modeless ones are tracked by window name so they can be raised
 * again, watched for activation and closing, and closed before the hub closes. User input,
 * activation, unblocking and the start and end of commands reach prompt as HubPromptEvent values,
 * while promptFacts and promptLater tell that logic when the hub is free.
 */
#include "hub/frmRMain.h"
#include "hub/ChangeCounts.h"
#include "hub/HubWindows.h"
#include "platform/AppVersion.h"
#include "platform/DateBox.h"
#include "platform/Services.h"
#include "platform/WorkbookProgress.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "session/TabOrder.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace mendora {

namespace {

QLineEdit* IdentityBox(const QString& name, QWidget* parent)
{
    // Identity boxes are disabled: their text comes only from the controller, through showState.
    auto* box = MakeNamed<QLineEdit>(name, parent);
    box->setEnabled(false);
    return box;
}

// Sets a box's text only when it differs: a box the user is typing into keeps its cursor.
void Show(QLineEdit* box, const QString& text)
{
    if (box->text() != text)
        box->setText(text);
}

// Hands each press and key the user gives a widget of the application to `onInput`, with the
// widget's window. A modifier pressed alone is no input: the Alt of Alt+Tab reaches the window
// left, whose window manager takes the Tab.
class UserInputWatch : public QObject {
public:
    UserInputWatch(QObject* parent, std::function<void(QWidget*)> onInput) : QObject(parent), m_onInput(std::move(onInput)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Only mouse presses and key presses count; releases, moves and a modifier pressed alone
        // do not.
        const bool input = e->type() == QEvent::MouseButtonPress
                           || (e->type() == QEvent::KeyPress && !IsModifierAlone(*static_cast<QKeyEvent*>(e)));
        // The callback gets the top-level window of the widget, so a press on any child of a
        // modeless editor matches that editor.
        if (input && watched->isWidgetType())
            m_onInput(static_cast<QWidget*>(watched)->window());
        // Returns false so every event still reaches its widget; the filter only observes.
        return false;
    }

private:
    std::function<void(QWidget*)> m_onInput;
};

} // namespace

frmRMain::frmRMain(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session), m_controller(session, *this)
{
    setObjectName(QStringLiteral("frmRMain"));
    setWindowTitle(QStringLiteral("Correction Statement"));
    // The hub deletes itself when it closes; the destructor then takes the application-wide filter
    // off.
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();

    lblVersion->setText(VersionLabelText());
    // These colours replace the navy that buildEditorGroup gave every count label.
    m_countLabels.value(QStringLiteral("lblChlnAdded"))->setStyleSheet(QStringLiteral("color: #ff00ff;"));
    m_countLabels.value(QStringLiteral("lblDedAdd"))->setStyleSheet(QStringLiteral("color: #ff00ff;"));
    m_countLabels.value(QStringLiteral("lblDedDel"))->setStyleSheet(QStringLiteral("color: #ff0000;"));
    chkDownloadedFVU->hide();
    // showState runs before connectControls, so filling the boxes from the controller does not go
    // back to the controller through the textChanged handlers.
    showState();
    connectControls();
    CenterForm(this);
    // Input in a tracked modeless editor is reported as ModelessInput; input in the hub or in any
    // untracked window is not.
    m_inputWatch = new UserInputWatch(this, [this](QWidget* window) {
        for (const QPointer<QWidget>& w : std::as_const(m_modeless))
            if (w && w == window)
                prompt(HubPromptEvent::ModelessInput);
    });
    // Installed on the application object, the filter sees the events of every object, which is
    // why the destructor must remove it.
    QCoreApplication::instance()->installEventFilter(m_inputWatch);
}

frmRMain::~frmRMain()
{
    // instance() can be null during shutdown, and then there is nothing to remove the filter from.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeEventFilter(m_inputWatch);
}

void frmRMain::Activate() { prompt(HubPromptEvent::Asked); }

void frmRMain::RunFromModeless(std::function<void()> road)
{
    // The window that handed over has ended and the user's work in it led here: neither is a
    // return while the road runs; its end is.
    prompt(HubPromptEvent::RoadStarts);
    // The road runs on the next turn of the event loop, after the handing window has finished its
    // own handler.
    QTimer::singleShot(0, this, [this, road = std::move(road)] {
        // The road may close and delete the hub; the QPointer is then null and RoadEnds is not
        // sent.
        const QPointer<frmRMain> self(this);
        road();
        if (self)
            prompt(HubPromptEvent::RoadEnds);
    });
}

HubPromptFacts frmRMain::promptFacts() const
{
    // Free: shown, and no window in front (the import's own window, its closing message, a modal
    // editor); the window in front going sends WindowUnblocked.
    return {.reading = WorkbookProgress::running(), .free = isVisible() && !QApplication::activeModalWidget()};
}

void frmRMain::promptLater(HubPromptAction when)
{
    // AwaitReading defers Free until the workbook reading has finished; any other action defers it
    // only to the next turn of the event loop.
    if (when == HubPromptAction::AwaitReading)
        WorkbookProgress::afterwards(this, [this] { prompt(HubPromptEvent::Free); });
    else
        QTimer::singleShot(0, this, [this] { prompt(HubPromptEvent::Free); });
}

std::function<void()> frmRMain::command(std::function<void()> run)
{
    // Every wrapped command reports CommandStarts before it runs, whatever triggered the click.
    return [this, run = std::move(run)] {
        prompt(HubPromptEvent::CommandStarts);
        run();
    };
}

// Entry points for other windows; each one only forwards to the controller.
void frmRMain::RefreshChangeCounts() { m_controller.refreshChangeCounts(); }
void frmRMain::ShowEditorFrame() { m_controller.showEditorFrame(); }
void frmRMain::OpenEditor(const EditorRoute& route) { m_controller.openEditor(route); }
void frmRMain::ApplyVersionResult(const VersionCheckResult& result) { m_controller.applyVersionResult(result); }

// --- layout ---------------------------------------------------------------------------------------

QWidget* frmRMain::buildFileGroup()
{
    fmFVU = new QGroupBox(QStringLiteral("FVU File Selection"), this);
    fmFVU->setObjectName(QStringLiteral("fmFVU"));
    QLabel* caption = MakeLabel(QStringLiteral("Label4"), QStringLiteral("Consolidated Downloaded FVU File"), fmFVU);
    txtOrgFVU = MakeNamed<QLineEdit>(QStringLiteral("txtOrgFVU"), fmFVU);
    CmdOrg = MakeButton(QStringLiteral("CmdOrg"), QStringLiteral("<<"), fmFVU);
    CmdOrg->setFixedWidth(40);
    cmdDelete = MakeButton(QStringLiteral("cmdDelete"), QStringLiteral("Reset All Changes"), fmFVU);
    chkDownloadedFVU = new QCheckBox(QStringLiteral("Consolidated FVU file downloded from TIN web site"), fmFVU);
    chkDownloadedFVU->setObjectName(QStringLiteral("chkDownloadedFVU"));
    lblFVUVersion = MakeNamed<QLabel>(QStringLiteral("lblFVUVersion"), fmFVU);
    // showState sets this label's text but never shows it.
    lblFVUVersion->hide();
    auto* v = new QVBoxLayout(fmFVU);
    auto* row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(txtOrgFVU, 1);
    row->addWidget(CmdOrg);
    v->addLayout(row);
    // The reset button has a row of its own: "<<" never moves when it shows.
    auto* row2 = new QHBoxLayout;
    row2->addWidget(chkDownloadedFVU);
    row2->addWidget(lblFVUVersion);
    row2->addStretch(1);
    row2->addWidget(cmdDelete);
    v->addLayout(row2);
    return fmFVU;
}

QWidget* frmRMain::buildIdentityGroup()
{
    fmFirst = MakeNamed<QGroupBox>(QStringLiteral("fmFirst"), this);
    txtTan = IdentityBox(QStringLiteral("txtTan"), fmFirst);
    txtFYear = IdentityBox(QStringLiteral("txtFYear"), fmFirst);
    txtFormNo = IdentityBox(QStringLiteral("txtFormNo"), fmFirst);
    txtQuarter = IdentityBox(QStringLiteral("txtQuarter"), fmFirst);
    txtCoName = MakeNamed<QPlainTextEdit>(QStringLiteral("txtCoName"), fmFirst);
    txtCoName->setEnabled(false);
    // Twice a line box's height gives room for a company name that wraps onto a second line.
    txtCoName->setFixedHeight(txtTan->sizeHint().height() * 2);
    txtRRRNo = MakeNamed<QLineEdit>(QStringLiteral("txtRRRNo"), fmFirst);
    // PRNs are capped at 15 characters.
    txtRRRNo->setMaxLength(15);
    InstallNumericKeyFilter(txtRRRNo, false);
    txtPrevRRRNo = MakeNamed<QLineEdit>(QStringLiteral("txtPrevRRRNo"), fmFirst);
    txtPrevRRRNo->setMaxLength(15);
    InstallNumericKeyFilter(txtPrevRRRNo, false);
    mskDate = MakeNamed<DateBox>(QStringLiteral("mskDate"), fmFirst);
    mskCorrectionDate = MakeNamed<DateBox>(QStringLiteral("mskCorrectionDate"), fmFirst);
    // Read-only but still clickable; the palette below gives it the disabled text colour, so it
    // looks like the identity boxes.
    mskCorrectionDate->setReadOnly(true);
    mskCorrectionDate->setFocusPolicy(Qt::ClickFocus);   // Tab passes over a read-only box
    {
        QPalette p = mskCorrectionDate->palette();
        p.setColor(QPalette::Text, p.color(QPalette::Disabled, QPalette::Text));
        mskCorrectionDate->setPalette(p);
    }
    chkCancel = new QCheckBox(QStringLiteral("Cancellation Of Statement"), fmFirst);
    chkCancel->setObjectName(QStringLiteral("chkCancel"));
    chkCancel->hide();

    // Two captioned boxes a row; the company name has a row of its own after the second.
    auto* g = new QGridLayout(fmFirst);
    const struct {
        const char* caption;
        QWidget* box;
    } cells[] = {
        {"TAN", txtTan},
        {"Financial Year  ", txtFYear},
        {"Form No", txtFormNo},
        {"Quarter", txtQuarter},
        {"Original PRN No.", txtRRRNo},
        {"Previous PRN No.", txtPrevRRRNo},
        {"File Creation Date", mskDate},
        {"Last Modified Date ", mskCorrectionDate},
    };
    for (int i = 0; i < int(std::size(cells)); ++i) {
        // Row is i/2, moved down one from the fifth cell on: cells 0-3 fill rows 0-1 and cells 4-7
        // fill rows 3-4, which leaves row 2 for the company name. Column 0 or 2 takes the caption
        // and the next column the box. For example, i=5 (Previous PRN) gives row 3, caption in
        // column 2 and box in column 3.
        const int row = i / 2 + (i >= 4 ? 1 : 0), column = (i % 2) * 2;
        g->addWidget(MakeLabel(QString(), QString::fromLatin1(cells[i].caption), fmFirst), row, column);
        g->addWidget(cells[i].box, row, column + 1);
    }
    g->addWidget(MakeLabel(QString(), QStringLiteral("Company Name"), fmFirst), 2, 0, Qt::AlignTop);
    g->addWidget(txtCoName, 2, 1, 1, 3);
    // Row 5 lies below the last pair of cells; the hidden checkbox spans all four columns.
    g->addWidget(chkCancel, 5, 0, 1, 4);
    // Only the box columns stretch, so the captions keep their natural width.
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    return fmFirst;
}

QWidget* frmRMain::buildEditorGroup()
{
    fmMain = MakeNamed<QGroupBox>(QStringLiteral("fmMain"), this);
    cmdCreate = MakeButton(QStringLiteral("cmdCreate"), QStringLiteral("&Create vAvo File"), fmMain);
    cmdDeductor = MakeButton(QStringLiteral("cmdDeductor"), QStringLiteral("&Deductor Details"), fmMain);
    cmdChallan = MakeButton(QStringLiteral("cmdChallan"), QStringLiteral("Ch&allan Details"), fmMain);
    cmdDeductee = MakeButton(QStringLiteral("cmdDeductee"), QStringLiteral("Deduc&tee Details"), fmMain);
    cmdPan = MakeButton(QStringLiteral("cmdPan"), QStringLiteral("&PAN - Deduction"), fmMain);
    cmdSalaryDetails = MakeButton(QStringLiteral("cmdSalaryDetails"), m_controller.controls().salaryCaption, fmMain);
    cmdPanSalary = MakeButton(QStringLiteral("cmdPanSalary"), QStringLiteral("PAN - Sa&lary"), fmMain);

    QFont countFont(QStringLiteral("Arial"));
    countFont.setPointSizeF(8.25);
    countFont.setBold(true);
    // Each count label is stored in m_countLabels under its name; showState later fills every one
    // of them from the controller's counts.
    for (const QString& name : ChangeCountLabels()) {
        auto* l = MakeNamed<QLabel>(name, fmMain);
        l->setAlignment(Qt::AlignCenter);
        l->setFont(countFont);
        l->setStyleSheet(QStringLiteral("color: #000080;"));
        // The minimum height keeps an empty count line from collapsing, so the buttons across the
        // row stay level.
        l->setMinimumHeight(QFontMetrics(countFont).height());
        m_countLabels.insert(name, l);
    }
    QFont small = countFont;
    small.setPointSizeF(6.75);
    m_countLabels.value(QStringLiteral("lblPanMod"))->setFont(small);

    // Each column: up to three count lines, then its button.
    struct Column {
        QPushButton* button;
        const char* labels[3];
    };
    // Label slots are rows 0-2 and the button is row 3; a nullptr leaves its cell empty, so the
    // last label of each column sits directly above the button.
    const Column columns[] = {
        {cmdDeductor, {nullptr, nullptr, "lblDeductor"}},
        {cmdChallan, {nullptr, "lblChlnAdded", "lblChlnMOd"}},
        {cmdDeductee, {"lblDedAdd", "lblDedMod", "lblDedDel"}},
        {cmdPan, {nullptr, nullptr, "lblPanMod"}},
        {cmdSalaryDetails, {"LblSalDel", "LblSalAdd", "LblDedReasonMod"}},
        {cmdPanSalary, {nullptr, nullptr, "lblPanSal"}},
    };
    auto* g = new QGridLayout(fmMain);
    g->setVerticalSpacing(2);
    int c = 0;
    for (const Column& col : columns) {
        for (int r = 0; r < 3; ++r)
            if (col.labels[r])
                g->addWidget(m_countLabels.value(QString::fromLatin1(col.labels[r])), r, c);
        g->addWidget(col.button, 3, c);
        g->setColumnStretch(c, 1);
        ++c;
    }
    // The salary button's caption changes with the statement; it keeps room for the longer one.
    cmdSalaryDetails->setMinimumWidth(cmdSalaryDetails->fontMetrics().horizontalAdvance(kReasonsCaption) + 24);
    auto* createRow = new QHBoxLayout;
    createRow->addStretch(1);
    cmdCreate->setMinimumWidth(180);
    createRow->addWidget(cmdCreate);
    createRow->addStretch(1);
    // Row 4 is an 8-pixel gap. Row 5 centres cmdCreate across every column: c is 6 after the loop.
    g->addItem(new QSpacerItem(0, 8), 4, 0);
    g->addLayout(createRow, 5, 0, 1, c);
    return fmMain;
}

QWidget* frmRMain::buildHelpFrame()
{
    fmHelp = MakeNamed<QFrame>(QStringLiteral("fmHelp"), this);
    fmHelp->setAutoFillBackground(true);
    QPalette p = fmHelp->palette();
    p.setColor(QPalette::Window, QColor(224, 255, 255));
    fmHelp->setPalette(p);
    Label5 = MakeLabel(QStringLiteral("Label5"), QStringLiteral("Click here"), fmHelp);
    QFont f = Label5->font();
    f.setBold(true);
    f.setUnderline(true);
    Label5->setFont(f);
    Label5->setCursor(Qt::PointingHandCursor);
    // The hub filters this label's presses; a left press opens the status page in eventFilter.
    Label5->installEventFilter(this);
    auto* v = new QVBoxLayout(fmHelp);
    auto* line1 = new QHBoxLayout;
    line1->setSpacing(4);
    line1->addWidget(MakeLabel(QString(), QStringLiteral("1. Ensure that your original vavo statement has been accepted. "), fmHelp));
    line1->addWidget(Label5);
    line1->addWidget(MakeLabel(QString(), QStringLiteral("to verify"), fmHelp));
    line1->addStretch(1);
    v->addLayout(line1);
    v->addWidget(MakeLabel(QString(), QStringLiteral("2. Ensure that you select proper FVU file in which corrections are to be made"), fmHelp));
    auto* line3 = MakeWrappingLabel(QString(),
                                    QStringLiteral("3. TAN, Form No, Quarter No, Financial Year and Assessment Year cannot be edited. "
                                                   "If any of them is wrong, the statement has to be cancelled."),
                                    fmHelp);
    v->addWidget(line3);
    v->addStretch(1);
    return fmHelp;
}

void frmRMain::buildControls()
{
    QWidget* fileGroup = buildFileGroup();
    QWidget* identityGroup = buildIdentityGroup();
    lblStatus = MakeNamed<QLabel>(QStringLiteral("lblStatus"), this);
    pb1 = MakeNamed<QProgressBar>(QStringLiteral("pb1"), this);
    pb1->hide();

    auto* body = new QWidget(this);
    auto* bodyGrid = new QGridLayout(body);
    bodyGrid->setContentsMargins(0, 0, 0, 0);
    // The editor group and the help frame share one grid cell; showState shows at most one of them
    // at a time.
    bodyGrid->addWidget(buildEditorGroup(), 0, 0);
    bodyGrid->addWidget(buildHelpFrame(), 0, 0);

    lblVersion = MakeNamed<QLabel>(QStringLiteral("lblVersion"), this);
    lblUpgradeDetails = MakeNamed<QLabel>(QStringLiteral("lblUpgradeDetails"), this);
    // Plain text, so a caption that contains markup characters is shown as it is.
    lblUpgradeDetails->setTextFormat(Qt::PlainText);
    lblUpgradeDetails->setStyleSheet(QStringLiteral("color: white; background-color: red; font-weight: bold; padding: 1px 4px;"));
    lblUpgradeDetails->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cmdBlog = MakeButton(QStringLiteral("cmdBlog"), QString(), this);
    cmdBlog->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    cmdBlog->setToolTip(QStringLiteral("Blog"));
    cmdHelp = MakeButton(QStringLiteral("cmdHelp"), QStringLiteral("&Help"), this);
    // The hub filters this button's presses; a right press puts the fixed PRN in eventFilter.
    cmdHelp->installEventFilter(this);
    cmdExit = MakeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblVersion);
    bottom->addWidget(lblUpgradeDetails);
    bottom->addStretch(1);
    bottom->addWidget(cmdBlog);
    bottom->addWidget(cmdHelp);
    bottom->addWidget(cmdExit);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fileGroup);
    v->addWidget(identityGroup);
    // The import's progress: its text and bar on one row that keeps its height.
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(lblStatus);
    statusRow->addWidget(pb1, 1);
    auto* statusLine = new QWidget(this);
    statusLine->setLayout(statusRow);
    statusRow->setContentsMargins(0, 0, 0, 0);
    // Fixed to the bar's height, so the row keeps its height whether pb1 is shown or hidden.
    statusLine->setFixedHeight(pb1->sizeHint().height());
    v->addWidget(statusLine);
    v->addWidget(body, 1);
    v->addLayout(bottom);

    // The editor frame and the guidance share their place, which keeps the room of either hidden:
    // the window keeps one size whichever shows.
    for (QWidget* page : {static_cast<QWidget*>(fmMain), static_cast<QWidget*>(fmHelp)}) {
        QSizePolicy keep = page->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        page->setSizePolicy(keep);
    }
    // The help frame starts hidden; showState decides which page shows from then on.
    fmHelp->hide();
    // The tab chain can be set only once every widget in it exists.
    orderTabs();
}

void frmRMain::orderTabs()
{
    // The disabled identity boxes and the company name are left out of the chain.
    const QList<QWidget*> order = {txtOrgFVU, CmdOrg,      cmdDelete,  txtRRRNo,         txtPrevRRRNo, mskDate,
                                   mskCorrectionDate, cmdCreate, cmdDeductor, cmdChallan, cmdDeductee, cmdPan,
                                   cmdSalaryDetails, cmdPanSalary, cmdBlog, cmdHelp, cmdExit};
    SetTabChain(order);
}

// Every control forwards to the controller; the boxes pass on what they take, typed or set.
void frmRMain::connectControls()
{
    HubController& c = m_controller;
    // The commands that open windows ask what is owed first, however they were given (a click on
    // the hub while it was not active, an access key).
    connect(CmdOrg, &QPushButton::clicked, this, command([&c] { c.openStatement(); }));
    connect(cmdDelete, &QPushButton::clicked, this, command([&c] { c.resetAllChanges(); }));
    connect(cmdCreate, &QPushButton::clicked, this, command([&c] { c.createCorrectionFile(); }));
    const QList<QPair<QPushButton*, HubEditorButton>> editors = {
        {cmdDeductor, HubEditorButton::Deductor},   {cmdChallan, HubEditorButton::Challan},
        {cmdDeductee, HubEditorButton::Deductee},   {cmdPan, HubEditorButton::Pan},
        {cmdPanSalary, HubEditorButton::PanSalary}, {cmdSalaryDetails, HubEditorButton::SalaryDetails},
    };
    for (const auto& [button, editor] : editors)
        connect(button, &QPushButton::clicked, this, command([&c, editor] { c.editorButton(editor); }));
    // clicked fires only on a user action, so the setChecked calls in showState never reach
    // setCancel.
    connect(chkCancel, &QCheckBox::clicked, this, [&c](bool checked) { c.setCancel(checked); });
    connect(cmdHelp, &QPushButton::clicked, this, [&c] { c.openHelp(); });
    connect(cmdBlog, &QPushButton::clicked, this, [&c] { c.openBlog(); });
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape clicks the blog button.
    connect(esc, &QShortcut::activated, cmdBlog, &QPushButton::click);

    // textChanged also fires for the setText calls in showState, which hand the controller its own
    // values back; Show avoids this when the text is unchanged.
    connect(txtOrgFVU, &QLineEdit::textChanged, this, [&c](const QString& t) { c.setStatementPath(t); });
    connect(txtTan, &QLineEdit::textChanged, this, [&c](const QString& t) { c.setTan(t); });
    connect(txtFormNo, &QLineEdit::textChanged, this, [&c](const QString& t) { c.setFormNo(t); });
    connect(txtFYear, &QLineEdit::textChanged, this, [&c](const QString& t) { c.setFyText(t); });
    connect(txtQuarter, &QLineEdit::textChanged, this, [&c](const QString& t) { c.setQuarter(t); });
    connect(txtCoName, &QPlainTextEdit::textChanged, this, [this] { m_controller.setCompanyName(txtCoName->toPlainText()); });
    connect(txtRRRNo, &QLineEdit::textChanged, this, [&c](const QString& t) { c.setRrrNo(t); });
    connect(txtPrevRRRNo, &QLineEdit::textChanged, this, [&c](const QString& t) { c.setPrevRrrNo(t); });
    // Both the empty flag and the date are passed, since a partly typed box is neither empty nor a
    // valid date.
    connect(mskDate, &QLineEdit::textChanged, this, [this] { m_controller.setCreationDate(mskDate->isEmptyDate(), mskDate->date()); });
}

// --- the controller's state on the controls -------------------------------------------------------

void frmRMain::showState()
{
    const HubFields& f = m_controller.fields();
    Show(txtOrgFVU, f.statementPath);
    chkDownloadedFVU->setChecked(f.downloaded);
    Show(txtTan, f.tan);
    Show(txtFYear, f.fyText);
    Show(txtFormNo, f.formNo);
    Show(txtQuarter, f.quarter);
    if (txtCoName->toPlainText() != f.coName)
        txtCoName->setPlainText(f.coName);
    Show(txtRRRNo, f.rrrNo);
    Show(txtPrevRRRNo, f.prevRrrNo);
    // A date half typed is the box's own until it is a date.
    if (f.creationDateEmpty && !mskDate->isEmptyDate())
        mskDate->clearDate();
    else if (!f.creationDateEmpty && f.creationDate.isValid() && mskDate->date() != f.creationDate)
        mskDate->setDate(f.creationDate);
    // Unlike the creation date, this box takes an invalid correction date too, clearing any date
    // it showed.
    if (mskCorrectionDate->date() != f.correctionDate)
        mskCorrectionDate->setDate(f.correctionDate);
    chkCancel->setChecked(f.cancel);

    const HubControls& s = m_controller.controls();
    cmdDelete->setVisible(s.deleteVisible);
    // While an import runs, reset, open, the editor frame and Exit are all disabled.
    cmdDelete->setEnabled(s.deleteEnabled && !s.importRunning);
    CmdOrg->setEnabled(!s.orgDisabledForOldVersion && !s.importRunning);
    pb1->setVisible(s.importRunning && s.progressShown);
    // A negative progress value resets the bar; otherwise values above INT_MAX are clamped,
    // because QProgressBar takes int.
    if (s.progressValue < 0) {
        pb1->reset();
    } else {
        pb1->setMaximum(int(qMin<qint64>(s.progressMaximum, INT_MAX)));
        pb1->setValue(int(qMin<qint64>(s.progressValue, INT_MAX)));
    }
    lblStatus->setText(s.statusText);
    lblFVUVersion->setText(s.versionCaption);
    fmMain->setVisible(s.mainVisible);
    fmMain->setEnabled(!s.importRunning);
    cmdExit->setEnabled(!s.importRunning);
    txtRRRNo->setEnabled(s.prnEnabled);
    txtPrevRRRNo->setEnabled(s.prnEnabled);
    // The guidance takes the editor frame's place while no statement is shown.
    fmHelp->setVisible(s.helpVisible && !s.mainVisible);
    lblUpgradeDetails->setText(s.upgradeText);
    lblUpgradeDetails->setVisible(s.upgradeVisible);
    cmdCreate->setEnabled(s.createEnabled);
    cmdDeductor->setEnabled(s.deductorEnabled);
    cmdChallan->setEnabled(s.challanEnabled);
    cmdDeductee->setEnabled(s.deducteeEnabled);
    cmdPan->setEnabled(s.panEnabled);
    cmdSalaryDetails->setEnabled(s.salaryEnabled);
    // The caption is set on every repaint, so it follows the form and quarter of the statement
    // shown.
    cmdSalaryDetails->setText(s.salaryCaption);
    cmdPanSalary->setEnabled(s.panSalaryEnabled);
    // Each label takes the count stored under its own name; a name missing from counts gives an
    // empty label.
    for (auto it = m_countLabels.cbegin(); it != m_countLabels.cend(); ++it)
        it.value()->setText(s.counts.value(it.key()));
}

void frmRMain::showProgress()
{
    showState();
    // Repaints, then lets pending paint and timer events run while user input stays queued, so a
    // long import shows its progress without the user acting in the hub meanwhile.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void frmRMain::showBusy(bool busy)
{
    // Override cursors stack, so each showBusy(true) needs its own showBusy(false).
    if (busy)
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::restoreOverrideCursor();
}

void frmRMain::focus(HubFocus target)
{
    switch (target) {
    case HubFocus::StatementPath: txtOrgFVU->setFocus(); break;
    case HubFocus::Prn: txtRRRNo->setFocus(); break;
    case HubFocus::CreationDate: mskDate->setFocus(); break;
    case HubFocus::Create: cmdCreate->setFocus(); break;
    }
}

// --- activation -----------------------------------------------------------------------------------

void frmRMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Only the first show sends Activate, on the next turn of the event loop, once the window is
    // on screen.
    if (!m_shownOnce) {
        m_shownOnce = true;
        QTimer::singleShot(0, this, &frmRMain::Activate);
    }
}

bool frmRMain::event(QEvent* e)
{
    if (e->type() == QEvent::WindowActivate)
        prompt(HubPromptEvent::HubActivated);
    else if (e->type() == QEvent::WindowUnblocked)
        QTimer::singleShot(0, this, [this] { prompt(HubPromptEvent::Free); });
    return QWidget::event(e);
}

bool frmRMain::eventFilter(QObject* watched, QEvent* e)
{
    // Only a hide the application causes, as close() does, counts as an editor's end; a
    // spontaneous hide from the window system does not.
    if (e->type() == QEvent::WindowActivate || (e->type() == QEvent::Hide && !e->spontaneous())) {
        for (const QPointer<QWidget>& w : std::as_const(m_modeless)) {
            if (!w || w != watched)
                continue;
            if (e->type() == QEvent::WindowActivate)
                m_frontModeless = w;
            else
                prompt(HubPromptEvent::ModelessEnded);   // closed: the user is back at the hub
        }
    } else if (watched == cmdHelp && e->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            m_controller.putFixedPrn();
    } else if (watched == Label5 && e->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            m_controller.openStatusPage();
    }
    // The base filter is always called, so these events still reach their widgets.
    return QWidget::eventFilter(watched, e);
}

// --- editors ----------------------------------------------------------------------------------------

bool frmRMain::openEditor(const EditorRoute& route)
{
    if (!route.modal) {
        // A modeless window already open is brought to the front.
        if (QPointer<QWidget> open = m_modeless.value(route.window); open) {
            open->show();
            open->raise();
            open->activateWindow();
            m_frontModeless = open;
            // Returns true only after a modal editor has run and closed.
            return false;
        }
    }
    const HubWindowFactory factory = HubWindows::find(route.window);
    if (!factory)
        return false;
    QWidget* w = factory(m_session, this);
    if (!w)
        return false;
    // A factory may return a child widget; the window flag makes it top-level.
    if (!w->isWindow())
        w->setWindowFlag(Qt::Window, true);

    if (!route.modal) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The hub watches it for activation and hide, through eventFilter.
        w->installEventFilter(this);
        // Inserting under the same name replaces the entry of an earlier window of that name.
        m_modeless.insert(route.window, w);
        w->show();
        m_frontModeless = w;
        return false;
    }

    QPointer<QWidget> guard(w);
    w->setWindowModality(Qt::ApplicationModal);
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->exec();
    } else {
        // A window that is not a dialog runs in a local loop, which ends when WA_DeleteOnClose
        // destroys it on closing.
        w->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop loop;
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        w->show();
        loop.exec();
    }
    // A dialog still alive after exec is deleted here; a window already destroyed leaves the guard
    // null, and deleting null does nothing.
    delete guard.data();
    // The keyboard goes to the window the user sees in front: a modeless window of the hub stands
    // over it, though the closed window belonged to the hub.
    if (m_frontModeless && m_frontModeless->isVisible()) {
        m_frontModeless->raise();
        m_frontModeless->activateWindow();
    }
    return true;
}

// --- closing --------------------------------------------------------------------------------------------

void frmRMain::closeEvent(QCloseEvent* e)
{
    // The hub refuses to close while an import runs.
    if (m_controller.controls().importRunning) {
        e->ignore();
        return;
    }
    // The editors left open work on the database that is about to close: they go first.
    for (const QPointer<QWidget>& w : std::as_const(m_modeless))
        if (w)
            w->close();
    // A modeless editor that refused its own close keeps the hub open.
    for (const QPointer<QWidget>& w : std::as_const(m_modeless))
        if (w && w->isVisible()) {
            e->ignore();
            return;
        }
    // The controller may also refuse, and then the hub stays open.
    if (!m_controller.close()) {
        e->ignore();
        return;
    }
    // Closed is sent only once the close is going through.
    prompt(HubPromptEvent::Closed);
    QWidget::closeEvent(e);
}

} // namespace mendora
