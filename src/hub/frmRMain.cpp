#include "hub/frmRMain.h"
#include "hub/OpeningSteps.h"
#include "platform/DateBox.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "import/ImportDriver.h"
#include "platform/AppVersion.h"
#include "hub/ChangeCounts.h"
#include "hub/HubWindows.h"
#include "session/InvalidPanReport.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"
#include "hub/WritingChecks.h"
#include "session/SharedWidgets.h"
#include "session/WorkingDatabase.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QShortcut>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

namespace mendora {

namespace {

// Put into the original PRN box by a right click on Help.
const QString kFixedPrn = QStringLiteral("123456789012345");

const QColor kDarkBlue(0, 0, 128);
const QColor kMagenta(255, 0, 255);
const QColor kRed(255, 0, 0);

QLineEdit* IdentityBox(const QString& name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEnabled(false);
    return box;
}

} // namespace

frmRMain::frmRMain(Session& session, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint),
      m_session(session)
{
    setObjectName(QStringLiteral("frmRMain"));
    setWindowTitle(QStringLiteral("Correction Statement"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildControls();

    // Load.
    lblVersion->setText(VersionLabelText());
    mskDate->setDate(services().clock ? services().clock->today() : QDate::currentDate());
    countLabels.value(QStringLiteral("lblChlnAdded"))->setStyleSheet(QStringLiteral("color: #ff00ff;"));
    countLabels.value(QStringLiteral("lblDedAdd"))->setStyleSheet(QStringLiteral("color: #ff00ff;"));
    countLabels.value(QStringLiteral("lblDedDel"))->setStyleSheet(QStringLiteral("color: #ff0000;"));
    m_ChangesMade = false;
    m_AskBeforeReset = true;
    chkDownloadedFVU->setChecked(true);
    chkDownloadedFVU->hide();
    m_session.g_FromDownloaded = true;
    applyState();
    CenterForm(this);
}

frmRMain::~frmRMain() = default;

void frmRMain::buildControls()
{
    // --- statement file -------------------------------------------------------------------
    fmFVU = new QGroupBox(QStringLiteral("FVU File Selection"), this);
    fmFVU->setObjectName(QStringLiteral("fmFVU"));
    Label4 = MakeLabel(QString(), QStringLiteral("Consolidated Downloaded FVU File"), fmFVU);
    Label4->setObjectName(QStringLiteral("Label4"));
    txtOrgFVU = new QLineEdit(fmFVU);
    txtOrgFVU->setObjectName(QStringLiteral("txtOrgFVU"));
    CmdOrg = MakeButton(QStringLiteral("CmdOrg"), QStringLiteral("<<"), fmFVU);
    CmdOrg->setFixedWidth(40);
    cmdDelete = MakeButton(QStringLiteral("cmdDelete"), QStringLiteral("Reset All Changes"), fmFVU);
    chkDownloadedFVU = new QCheckBox(QStringLiteral("Consolidated FVU file downloded from TIN web site"), fmFVU);
    chkDownloadedFVU->setObjectName(QStringLiteral("chkDownloadedFVU"));
    lblFVUVersion = new QLabel(fmFVU);
    lblFVUVersion->setObjectName(QStringLiteral("lblFVUVersion"));
    lblFVUVersion->hide();
    pb1 = new QProgressBar(this);
    pb1->setObjectName(QStringLiteral("pb1"));
    pb1->hide();
    {
        auto* v = new QVBoxLayout(fmFVU);
        auto* row = new QHBoxLayout;
        row->addWidget(Label4);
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
    }

    // --- statement identity and dates ---------------------------------------------------------
    fmFirst = new QGroupBox(this);
    fmFirst->setObjectName(QStringLiteral("fmFirst"));
    txtTan = IdentityBox(QStringLiteral("txtTan"), fmFirst);
    txtFYear = IdentityBox(QStringLiteral("txtFYear"), fmFirst);
    txtFormNo = IdentityBox(QStringLiteral("txtFormNo"), fmFirst);
    txtQuarter = IdentityBox(QStringLiteral("txtQuarter"), fmFirst);
    txtCoName = new QPlainTextEdit(fmFirst);
    txtCoName->setObjectName(QStringLiteral("txtCoName"));
    txtCoName->setEnabled(false);
    txtCoName->setFixedHeight(txtTan->sizeHint().height() * 2);
    txtRRRNo = new QLineEdit(fmFirst);
    txtRRRNo->setObjectName(QStringLiteral("txtRRRNo"));
    txtRRRNo->setMaxLength(15);
    InstallNumericKeyFilter(txtRRRNo, false);
    txtPrevRRRNo = new QLineEdit(fmFirst);
    txtPrevRRRNo->setObjectName(QStringLiteral("txtPrevRRRNo"));
    txtPrevRRRNo->setMaxLength(15);
    InstallNumericKeyFilter(txtPrevRRRNo, false);
    mskDate = new DateBox(fmFirst);
    mskDate->setObjectName(QStringLiteral("mskDate"));
    mskCorrectionDate = new DateBox(fmFirst);
    mskCorrectionDate->setObjectName(QStringLiteral("mskCorrectionDate"));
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
    {
        auto* g = new QGridLayout(fmFirst);
        g->addWidget(MakeLabel(QString(), QStringLiteral("TAN"), fmFirst), 0, 0);
        g->addWidget(txtTan, 0, 1);
        g->addWidget(MakeLabel(QString(), QStringLiteral("Financial Year  "), fmFirst), 0, 2);
        g->addWidget(txtFYear, 0, 3);
        g->addWidget(MakeLabel(QString(), QStringLiteral("Form No"), fmFirst), 1, 0);
        g->addWidget(txtFormNo, 1, 1);
        g->addWidget(MakeLabel(QString(), QStringLiteral("Quarter"), fmFirst), 1, 2);
        g->addWidget(txtQuarter, 1, 3);
        g->addWidget(MakeLabel(QString(), QStringLiteral("Company Name"), fmFirst), 2, 0, Qt::AlignTop);
        g->addWidget(txtCoName, 2, 1, 1, 3);
        g->addWidget(MakeLabel(QString(), QStringLiteral("Original PRN No."), fmFirst), 3, 0);
        g->addWidget(txtRRRNo, 3, 1);
        g->addWidget(MakeLabel(QString(), QStringLiteral("Previous PRN No."), fmFirst), 3, 2);
        g->addWidget(txtPrevRRRNo, 3, 3);
        g->addWidget(MakeLabel(QString(), QStringLiteral("File Creation Date"), fmFirst), 4, 0);
        g->addWidget(mskDate, 4, 1);
        g->addWidget(MakeLabel(QString(), QStringLiteral("Last Modified Date "), fmFirst), 4, 2);
        g->addWidget(mskCorrectionDate, 4, 3);
        g->addWidget(chkCancel, 5, 0, 1, 4);
        g->setColumnStretch(1, 1);
        g->setColumnStretch(3, 1);
    }
    lblStatus = new QLabel(this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));

    // --- editor buttons and their counts --------------------------------------------------------
    fmMain = new QGroupBox(this);
    fmMain->setObjectName(QStringLiteral("fmMain"));
    cmdCreate = MakeButton(QStringLiteral("cmdCreate"), QStringLiteral("&Create vAvo File"), fmMain);
    cmdDeductor = MakeButton(QStringLiteral("cmdDeductor"), QStringLiteral("&Deductor Details"), fmMain);
    cmdChallan = MakeButton(QStringLiteral("cmdChallan"), QStringLiteral("Ch&allan Details"), fmMain);
    cmdDeductee = MakeButton(QStringLiteral("cmdDeductee"), QStringLiteral("Deduc&tee Details"), fmMain);
    cmdPan = MakeButton(QStringLiteral("cmdPan"), QStringLiteral("&PAN - Deduction"), fmMain);
    cmdSalaryDetails = MakeButton(QStringLiteral("cmdSalaryDetails"), m_state.salaryCaption, fmMain);
    cmdPanSalary = MakeButton(QStringLiteral("cmdPanSalary"), QStringLiteral("PAN - Sa&lary"), fmMain);
    {
        QFont countFont(QStringLiteral("Arial"));
        countFont.setPointSizeF(8.25);
        countFont.setBold(true);
        for (const QString& name : ChangeCountLabels()) {
            auto* l = new QLabel(fmMain);
            l->setObjectName(name);
            l->setAlignment(Qt::AlignCenter);
            l->setFont(countFont);
            l->setStyleSheet(QStringLiteral("color: #000080;"));
            l->setMinimumHeight(QFontMetrics(countFont).height());
            countLabels.insert(name, l);
        }
        QFont small = countFont;
        small.setPointSizeF(6.75);
        countLabels.value(QStringLiteral("lblPanMod"))->setFont(small);

        // Each column: up to three count lines, then its button.
        struct Column {
            QPushButton* button;
            const char* labels[3];
        };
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
                    g->addWidget(countLabels.value(QString::fromLatin1(col.labels[r])), r, c);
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
        g->addItem(new QSpacerItem(0, 8), 4, 0);
        g->addLayout(createRow, 5, 0, 1, c);
    }

    // --- guidance --------------------------------------------------------------------------------
    fmHelp = new QFrame(this);
    fmHelp->setObjectName(QStringLiteral("fmHelp"));
    fmHelp->setAutoFillBackground(true);
    {
        QPalette p = fmHelp->palette();
        p.setColor(QPalette::Window, QColor(224, 255, 255));
        fmHelp->setPalette(p);
        Label5 = new QLabel(QStringLiteral("Click here"), fmHelp);
        Label5->setObjectName(QStringLiteral("Label5"));
        QFont f = Label5->font();
        f.setBold(true);
        f.setUnderline(true);
        Label5->setFont(f);
        Label5->setCursor(Qt::PointingHandCursor);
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
        auto* line3 = MakeLabel(QString(), QStringLiteral("3. TAN, Form No, Quarter No, Financial Year and Assessment Year cannot be edited. "
                                                  "If any of them is wrong, the statement has to be cancelled."),
                                   fmHelp);
        line3->setWordWrap(true);
        v->addWidget(line3);
        v->addStretch(1);
    }

    // --- bottom row --------------------------------------------------------------------------------
    lblVersion = new QLabel(this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblUpgradeDetails = new QLabel(this);
    lblUpgradeDetails->setObjectName(QStringLiteral("lblUpgradeDetails"));
    lblUpgradeDetails->setTextFormat(Qt::PlainText);
    lblUpgradeDetails->setStyleSheet(QStringLiteral("color: white; background-color: red; font-weight: bold; padding: 1px 4px;"));
    lblUpgradeDetails->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    cmdBlog = MakeButton(QStringLiteral("cmdBlog"), QString(), this);
    cmdBlog->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    cmdBlog->setToolTip(QStringLiteral("Blog"));
    cmdHelp = MakeButton(QStringLiteral("cmdHelp"), QStringLiteral("&Help"), this);
    cmdHelp->installEventFilter(this);
    cmdExit = MakeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), this);

    // --- window -----------------------------------------------------------------------------------
    auto* body = new QWidget(this);
    auto* bodyGrid = new QGridLayout(body);
    bodyGrid->setContentsMargins(0, 0, 0, 0);
    bodyGrid->addWidget(fmMain, 0, 0);
    bodyGrid->addWidget(fmHelp, 0, 0);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(lblVersion);
    bottom->addWidget(lblUpgradeDetails);
    bottom->addStretch(1);
    bottom->addWidget(cmdBlog);
    bottom->addWidget(cmdHelp);
    bottom->addWidget(cmdExit);

    auto* v = new QVBoxLayout(this);
    v->addWidget(fmFVU);
    v->addWidget(fmFirst);
    // The import's progress: its text and bar on one row that keeps its height.
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(lblStatus);
    statusRow->addWidget(pb1, 1);
    auto* statusLine = new QWidget(this);
    statusLine->setLayout(statusRow);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusLine->setFixedHeight(pb1->sizeHint().height());
    v->addWidget(statusLine);
    v->addWidget(body, 1);
    v->addLayout(bottom);

    // The window keeps the size it has with the editor frame shown.
    fmHelp->hide();
    lblUpgradeDetails->setText(QStringLiteral("#"));
    const QSize withMain = v->totalSizeHint();
    fmMain->hide();
    fmHelp->show();
    const QSize withHelp = v->totalSizeHint();
    setFixedSize(qMax(withMain.width(), 640), qMax(withMain.height(), withHelp.height()));

    setTabOrder(txtOrgFVU, CmdOrg);
    setTabOrder(CmdOrg, cmdDelete);
    setTabOrder(cmdDelete, txtRRRNo);
    setTabOrder(txtRRRNo, txtPrevRRRNo);
    setTabOrder(txtPrevRRRNo, mskDate);
    setTabOrder(mskDate, mskCorrectionDate);
    setTabOrder(mskCorrectionDate, cmdCreate);
    setTabOrder(cmdCreate, cmdDeductor);
    setTabOrder(cmdDeductor, cmdChallan);
    setTabOrder(cmdChallan, cmdDeductee);
    setTabOrder(cmdDeductee, cmdPan);
    setTabOrder(cmdPan, cmdSalaryDetails);
    setTabOrder(cmdSalaryDetails, cmdPanSalary);
    setTabOrder(cmdPanSalary, cmdBlog);
    setTabOrder(cmdBlog, cmdHelp);
    setTabOrder(cmdHelp, cmdExit);

    // --- events ----------------------------------------------------------------------------------
    connect(CmdOrg, &QPushButton::clicked, this, &frmRMain::OpenStatement);
    connect(cmdDelete, &QPushButton::clicked, this, &frmRMain::ResetAllChanges);
    connect(cmdCreate, &QPushButton::clicked, this, &frmRMain::CreateCorrectionFile);
    connect(cmdDeductor, &QPushButton::clicked, this, [this]() { editorButtonClicked(HubEditorButton::Deductor); });
    connect(cmdChallan, &QPushButton::clicked, this, [this]() { editorButtonClicked(HubEditorButton::Challan); });
    connect(cmdDeductee, &QPushButton::clicked, this, [this]() { editorButtonClicked(HubEditorButton::Deductee); });
    connect(cmdPan, &QPushButton::clicked, this, [this]() { editorButtonClicked(HubEditorButton::Pan); });
    connect(cmdPanSalary, &QPushButton::clicked, this, [this]() { editorButtonClicked(HubEditorButton::PanSalary); });
    connect(cmdSalaryDetails, &QPushButton::clicked, this, [this]() { editorButtonClicked(HubEditorButton::SalaryDetails); });
    connect(chkCancel, &QCheckBox::clicked, this, &frmRMain::chkCancel_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmRMain::cmdHelp_Click);
    connect(cmdBlog, &QPushButton::clicked, this, &frmRMain::cmdBlog_Click);
    connect(cmdExit, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, cmdBlog, &QPushButton::click);

    connect(txtFormNo, &QLineEdit::textChanged, this, [this](const QString& t) { m_session.setFormNo(t); });
    connect(txtFYear, &QLineEdit::textChanged, this, [this](const QString& t) { m_session.setFinancialYear(t); });
    connect(txtQuarter, &QLineEdit::textChanged, this, [this](const QString& t) { m_session.setQuarter(t); });
}

void frmRMain::applyState()
{
    const State& s = m_state;
    cmdDelete->setVisible(s.deleteVisible);
    cmdDelete->setEnabled(s.deleteEnabled && !s.importRunning);
    CmdOrg->setEnabled(!s.orgDisabledForOldVersion && !s.importRunning);
    pb1->setVisible(s.importRunning && s.progressShown);
    fmMain->setVisible(s.mainVisible);
    fmMain->setEnabled(!s.importRunning);
    cmdExit->setEnabled(!s.importRunning);
    txtRRRNo->setEnabled(s.prnEnabled);
    txtPrevRRRNo->setEnabled(s.prnEnabled);
    // The guidance takes the editor frame's place while no statement is shown.
    fmHelp->setVisible(s.helpVisible && !s.mainVisible);
    lblUpgradeDetails->setText(s.upgradeText);
    lblUpgradeDetails->setVisible(s.upgradeVisible);
    lblUpgradeDetails->adjustSize();
    cmdCreate->setEnabled(s.createEnabled);
    cmdDeductor->setEnabled(s.deductorEnabled);
    cmdChallan->setEnabled(s.challanEnabled);
    cmdDeductee->setEnabled(s.deducteeEnabled);
    cmdPan->setEnabled(s.panEnabled);
    cmdSalaryDetails->setEnabled(s.salaryEnabled);
    cmdSalaryDetails->setText(s.salaryCaption);
    cmdPanSalary->setEnabled(s.panSalaryEnabled);
}

// --- activation -----------------------------------------------------------------------------------

void frmRMain::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!m_shownOnce) {
        m_shownOnce = true;
        QTimer::singleShot(0, this, &frmRMain::Activate);
    }
}

bool frmRMain::event(QEvent* e)
{
    // Coming back from a modeless window of the application is an activation; coming back from a
    // message box or another program is not.
    if (e->type() == QEvent::WindowActivate && m_backFromModeless) {
        m_backFromModeless = false;
        QTimer::singleShot(0, this, &frmRMain::Activate);
    }
    return QWidget::event(e);
}

bool frmRMain::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::WindowActivate) {
        for (const QPointer<QWidget>& w : std::as_const(m_modeless))
            if (w && w == watched)
                m_backFromModeless = true;
    } else if (watched == cmdHelp && e->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::RightButton)
            txtRRRNo->setText(kFixedPrn);
    } else if (watched == Label5 && e->type() == QEvent::MouseButtonPress) {
        if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
            Label5_Click();
    }
    return QWidget::eventFilter(watched, e);
}

void frmRMain::Activate()
{
    if (m_inActivation)
        return;
    QScopedValueRollback<bool> guard(m_inActivation, true);
    RefreshChangeCounts();
    startVersionCheck();
}

void frmRMain::RefreshChangeCounts()
{
    Database& db = m_session.g_WorkDb;
    bool prompt = false;
    IgnoreDbFailure("an unreadable deductor type asks for no new one; the counts below report the database",
                    [&] { prompt = DeductorTypeNeedsChoice(db); });
    if (prompt) {
        ShowMessage(QStringLiteral("Please select new deductor type before proceeding"));
        m_session.g_DeductorTan = txtTan->text();
        // Shown without a following activation: the prompt returns at the next one.
        QScopedValueRollback<bool> guard(m_inActivation, true);
        OpenEditor({kFrmDeductor, true});
    }

    for (QLabel* l : std::as_const(countLabels))
        l->setText(QString());
    const ChangeCountResult counts = CountChanges(db);
    for (const ChangeCount& c : counts.counts)
        if (QLabel* l = countLabels.value(c.label))
            l->setText(c.text);
    if (counts.changesMade)
        m_ChangesMade = true;
}

void frmRMain::startVersionCheck()
{
    if (m_versionCheckRunning)
        return;
    if (m_state.upgradeText == QLatin1String("#")) {
        m_state.upgradeVisible = false;
        applyState();
    }
    m_versionCheckRunning = true;
    CheckOnlineVersion(VersionPageAddress(), VersionNumberText(), this, [this](const VersionCheckResult& r) {
        m_versionCheckRunning = false;
        ApplyVersionResult(r);
    });
}

void frmRMain::ApplyVersionResult(const VersionCheckResult& r)
{
    if (r.outcome == VersionOutcome::Current) {
        m_state.upgradeVisible = false;
        applyState();
        return;
    }
    m_state.upgradeText = r.text;
    m_state.upgradeVisible = true;
    applyState();
    // Only a page that clearly names a newer version blocks the opening of statements.
    if (r.outcome != VersionOutcome::OldVersion)
        return;
    ShowMessage(QStringLiteral("Your are using old version! Upgrade the version before ")
                    + QStringLiteral("creating vAvo correction statement"),
                kDefaultTitle, MsgIcon::Critical, MsgButtons::Ok);
    m_state.orgDisabledForOldVersion = true;
    applyState();
}

// --- editors ----------------------------------------------------------------------------------------

void frmRMain::editorButtonClicked(HubEditorButton button)
{
    OpenEditor(RouteEditorButton(button, m_session, txtTan->text(), txtFormNo->text(), txtFYear->text()));
}

void frmRMain::OpenEditor(const EditorRoute& route)
{
    if (route.window.isEmpty())
        return;
    if (!route.modal) {
        // A modeless window already open is brought to the front.
        if (QPointer<QWidget> open = m_modeless.value(route.window); open) {
            open->show();
            open->raise();
            open->activateWindow();
            return;
        }
    }
    const HubWindowFactory factory = HubWindows::find(route.window);
    if (!factory)
        return;
    QWidget* w = factory(m_session, this);
    if (!w)
        return;
    if (!w->isWindow())
        w->setWindowFlag(Qt::Window, true);

    if (!route.modal) {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->installEventFilter(this);
        m_modeless.insert(route.window, w);
        w->show();
        return;
    }

    QPointer<QWidget> guard(w);
    w->setWindowModality(Qt::ApplicationModal);
    if (auto* dialog = qobject_cast<QDialog*>(w)) {
        dialog->exec();
    } else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        QEventLoop loop;
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
        w->show();
        loop.exec();
    }
    delete guard.data();
    Activate();
}

void frmRMain::ShowEditorFrame()
{
    m_state.mainVisible = true;
    m_state.helpVisible = false;
    const SalaryButtons b = SalaryButtonsFor(txtFormNo->text(), txtQuarter->text());
    m_state.salaryEnabled = b.salaryEnabled;
    m_state.panSalaryEnabled = b.panSalaryEnabled;
    if (!b.salaryCaption.isEmpty())
        m_state.salaryCaption = b.salaryCaption;
    m_session.g_ReasonsMode = b.reasonsMode;
    applyState();
    cmdCreate->setFocus();
}

// --- opening a statement, reset ------------------------------------------------------------------------

void frmRMain::setImportRunning(bool running)
{
    m_state.importRunning = running;
    applyState();
}

bool frmRMain::openWorkingDatabase()
{
    Database& db = m_session.g_WorkDb;
    db.close();
    if (m_session.g_WorkDbName.isEmpty() || !QFile::exists(m_session.g_WorkDbName))
        return false;
    return db.open(m_session.g_WorkDbName);
}

ImportResult frmRMain::runImport(bool reset)
{
    ImportRequest request;
    request.path = txtOrgFVU->text();
    request.downloaded = chkDownloadedFVU->isChecked();
    request.reset = reset;
    request.askBeforeReset = m_AskBeforeReset;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    request.progress = [this, &sinceRepaint](qint64 line, qint64 lineCount, const ImportLineText& text) {
        // The window is repainted a few times a second; the controls that start work are disabled.
        if (line != lineCount && sinceRepaint.elapsed() < 100)
            return;
        sinceRepaint.restart();
        if (!m_state.progressShown) {
            m_state.progressShown = true;
            pb1->setVisible(m_state.importRunning);
        }
        pb1->setMaximum(int(qMin<qint64>(qMax<qint64>(lineCount, 1), INT_MAX)));
        pb1->setValue(int(qMin<qint64>(line, INT_MAX)));
        lblStatus->setText(text);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    m_state.progressShown = false;
    pb1->reset();
    setImportRunning(true);
    const ImportResult r = ImportConsolidatedStatement(m_session, request);
    setImportRunning(false);
    lblStatus->clear();

    if (r.identitySet && r.identity.formNo.isEmpty() && r.identity.tan.isEmpty() && r.identity.fyText.isEmpty()) {
        // A refused file empties the identity boxes and both PRNs (a stale PRN must not reach a
        // file) and leaves the PRN boxes' enabled state as it was.
        clearIdentityBoxes();
    } else if (r.identitySet) {
        const StatementIdentity& id = r.identity;
        txtFormNo->setText(id.formNo);
        txtTan->setText(id.tan);
        txtFYear->setText(id.fyText);
        txtQuarter->setText(id.quarter);
        txtCoName->setPlainText(id.coName);
        if (r.identity.prnFromFile) {
            txtRRRNo->setText(id.rrrNo);
            txtPrevRRRNo->setText(id.prevRrrNo);
        }
        m_state.prnEnabled = !id.prnFromFile;
    }
    if (r.clearPath) {
        txtOrgFVU->clear();
        txtOrgFVU->setFocus();
    }
    if (r.showReset)
        m_state.deleteVisible = true;
    if (r.fileAccepted)
        m_FileAccepted = *r.fileAccepted;
    m_StatementFileDate = r.statementFileDate;
    lblFVUVersion->setText(r.versionCaption);
    applyState();
    return r;
}

void frmRMain::clearIdentityBoxes()
{
    txtTan->clear();
    txtFYear->clear();
    txtFormNo->clear();
    txtQuarter->clear();
    txtCoName->clear();
    txtRRRNo->clear();
    txtPrevRRRNo->clear();
}

void frmRMain::OpenStatement()
{
    if (m_state.importRunning)
        return;
    const QString chosen = services().dialogs
        ? services().dialogs->openFile(QString(), QString(), QStringLiteral("FVU File(*.tds)"))
        : QString();
    if (!chosen.isEmpty()) {
        txtOrgFVU->setText(chosen);
    } else {
        txtOrgFVU->setFocus();
        // A cancelled choice goes on only with a path typed into the box, never re-reading the
        // statement that is open.
        const QString typed = txtOrgFVU->text();
        if (typed.trimmed().isEmpty() || (m_session.g_WorkDb.isOpen() && typed == m_session.g_StatementPath))
            return;
    }

    QString programFolder = ProgramFolder();
    if (!programFolder.endsWith(QLatin1Char('/')))
        programFolder += QLatin1Char('/');
    const QString statementFolder = QFileInfo(txtOrgFVU->text().trimmed().toUpper()).path();
    if (!QFile::exists(programFolder + QStringLiteral("NSDL-Root.cer"))) {
        ShowMessage(QStringLiteral("NSDL-Root Certificate is missing from [") + programFolder + QStringLiteral("] folder."),
                    QStringLiteral("Mendora"), MsgIcon::Critical);
        return;
    }
    m_state.deleteVisible = false;
    applyState();
    if (runImport(false).outcome == ImportOutcome::Failed) {
        // A file the import gave up on part-way is not open, and the statement opened before may
        // already be closed: the hub shows neither, only its help frame.
        m_session.g_WorkDb.close();
        m_session.setIdentity(QString(), QString(), QString());
        clearIdentityBoxes();
        m_state.mainVisible = false;
        m_state.helpVisible = true;
        applyState();
        return;
    }
    if (!m_FileAccepted) {
        m_state.helpVisible = true;
        applyState();
        return;
    }
    m_state.mainVisible = false;
    applyState();

    Session& s = m_session;
    Database& db = s.g_WorkDb;
    try {
        if (!openWorkingDatabase())
            return;
        RunOpeningList(s);
        ReportInvalidPans(db);

        // A statement opened before, from a file whose PRNs or creation date differ: a newer download.
        bool rebuilt = false;
        if (m_state.deleteVisible
            && IsNewerDownload(db, txtRRRNo->text(), txtPrevRRRNo->text(), m_StatementFileDate)) {
            m_AskBeforeReset = false;
            rebuilt = true;
            ShowMessage(QStringLiteral("An earlier version of consolidated FVU file for this period is already available. ")
                            + QStringLiteral("\r\n")
                            + QStringLiteral("It is understood that you have downloaded a newer version of the file. Data in the newer version ")
                            + QStringLiteral("\r\n")
                            + QStringLiteral("will be considered for correction and data in the older version will be ignored."),
                        kDefaultTitle, MsgIcon::Warning);
            if (!BackupWorkingDatabase(s)) {
                m_AskBeforeReset = true;
                ShowMessage(QStringLiteral("[ ") + statementFolder
                                + QStringLiteral(" ] does not have full rights. Please assign full rights to this folder"),
                            QStringLiteral("Mendora"), MsgIcon::Critical);
                return;
            }
            ResetAllChanges();
            m_AskBeforeReset = true;
        } else if (m_state.deleteVisible && !m_state.prnEnabled) {
            // The same file again: the boxes show the PRNs its import kept, not line 2's.
            QString rrrNo = txtRRRNo->text(), prevRrrNo = txtPrevRRRNo->text();
            StoredStatementPrns(db, rrrNo, prevRrrNo);
            txtRRRNo->setText(rrrNo);
            txtPrevRRRNo->setText(prevRrrNo);
        }

        EnsureSalaryTable(s);
        if (!rebuilt) {
            LoadDeductorStatus(s, true);
            RefreshChangeCounts();
        }

        const CorrectionDates dates = ReadCorrectionDates(db);
        if (dates.found) {
            auto d = [](const QDate& date) { return date.toString(QStringLiteral("dd/MM/yyyy")); };
            if (dates.fileCreated.isValid()) {
                ShowMessage(QStringLiteral("You had created correction statement for this FVU on ") + d(dates.fileCreated)
                                + QStringLiteral(" value. ") + QStringLiteral("\r\n")
                                + QStringLiteral("For doing any further corrections you have to download consolidated FVU file from NSDL website. ")
                                + QStringLiteral("\r\n")
                                + QStringLiteral("If you continue corrections in this file, your correction statement maybe rejected."),
                            kDefaultTitle, MsgIcon::Information);
            } else if (dates.correctionsMade.isValid()) {
                ShowMessage(QStringLiteral("You carried out corrections in this FVU on ") + d(dates.correctionsMade)
                                + QStringLiteral(" value. ") + QStringLiteral("It is understood that you are continuing the corrections."),
                            kDefaultTitle, MsgIcon::Warning);
                AddRemittanceNatures(db);
            }
            if (dates.correctionsMade.isValid())
                mskCorrectionDate->setDate(dates.correctionsMade);
        }
    } catch (const DbError& e) {
        ShowFailure(e, QStringLiteral("The statement could not be opened: "));
        return;
    }
    ShowEditorFrame();
}

void frmRMain::ResetAllChanges()
{
    if (m_AskBeforeReset
        && ShowMessage(QStringLiteral("Do you want to Delete all Changes"), kDefaultTitle, MsgIcon::Question,
                       MsgButtons::YesNoDefaultNo)
            != MsgAnswer::Yes)
        return;
    Session& s = m_session;
    Database& db = s.g_WorkDb;
    db.close();
    m_state.deleteEnabled = false;
    applyState();
    // The import builds the new database beside the old one and replaces it only when complete.
    const ImportResult r = runImport(true);
    const bool rebuilt = r.outcome == ImportOutcome::Imported;
    if (rebuilt)
        ReportInvalidPans(db);
    m_state.deleteEnabled = true;
    applyState();
    if (!openWorkingDatabase())
        return;
    // Each step of the reset ignores its failure and the next one runs.
    IgnoreDbFailure("the reset list's statements are skipped when they fail", [&] { RunResetList(s); });
    IgnoreDbFailure("the reset goes on without the filed deductor type", [&] { LoadFiledDeductorStatus(s); });
    if (rebuilt) {
        s.g_RevDeductorStatus.clear();
    } else {
        // The corrections were kept: the corrected deductor type stands.
        IgnoreDbFailure("the reset goes on without the corrected deductor type", [&] { LoadRevisedDeductorStatus(s); });
    }
    RefreshChangeCounts();
}

void frmRMain::CreateCorrectionFile()
{
    WritingInputs in;
    in.rrrNo = txtRRRNo->text();
    in.prevRrrNo = txtPrevRRRNo->text();
    in.tan = txtTan->text();
    in.fyText = txtFYear->text();
    in.dateEmpty = mskDate->isEmptyDate();
    in.date = mskDate->date();
    in.cancel = chkCancel->isChecked();
    in.changesMade = m_ChangesMade;
    WritingCheck check = WritingCheck::Stop;
    try {
        check = CheckBeforeWriting(m_session, in);
    } catch (const DbError& e) {
        ShowFailure(e);
        return;
    }
    switch (check) {
    case WritingCheck::FocusPrn:
        txtRRRNo->setFocus();
        return;
    case WritingCheck::FocusDate:
        mskDate->setFocus();
        return;
    case WritingCheck::ChooseDeductorType:
        OpenEditor({kFrmDeductor, true});
        return;
    case WritingCheck::Stop:
        return;
    case WritingCheck::Proceed:
        break;
    }
    const QString writer = WriterWindowFor(txtFYear->text());
    const HubCreateFile createFile = HubWindows::findCreateFile(writer);
    if (!createFile)
        return;
    m_session.g_BatchCount = 0;
    createFile(m_session);
    if (m_session.g_BatchCount == 0)
        return;
    OpenEditor({WriterWindowFor(txtFYear->text()), false});
}

void frmRMain::chkCancel_Click()
{
    State& s = m_state;
    if (chkCancel->isChecked()) {
        s.deductorEnabled = s.deducteeEnabled = s.challanEnabled = s.panEnabled = s.panSalaryEnabled = false;
        s.salaryCaption = kReasonsCaption;
        s.salaryEnabled = false;
    } else {
        s.deductorEnabled = s.deducteeEnabled = s.challanEnabled = s.panEnabled = true;
        if (txtFormNo->text() == QLatin1String("24Q") && txtQuarter->text() == QLatin1String("Q4")) {
            s.salaryCaption = kSalaryDetailsCaption;
            s.salaryEnabled = true;
            s.panSalaryEnabled = true;
        } else {
            s.salaryEnabled = true;
        }
    }
    applyState();
}

// --- links and help -------------------------------------------------------------------------------------

void frmRMain::cmdHelp_Click()
{
    if (services().desktop)
        services().desktop->openFile(ProgramPath(QStringLiteral("help/RConcepts.html")));
}

void frmRMain::cmdBlog_Click() { OpenBlog(); }

void frmRMain::Label5_Click()
{
    if (services().desktop)
        services().desktop->openUrl(TinStatusPageAddress());
}

// --- closing --------------------------------------------------------------------------------------------

void frmRMain::closeEvent(QCloseEvent* e)
{
    if (m_state.importRunning) {
        e->ignore();
        return;
    }
    // The editors left open work on the database that is about to close: they go first.
    for (const QPointer<QWidget>& w : std::as_const(m_modeless))
        if (w)
            w->close();
    for (const QPointer<QWidget>& w : std::as_const(m_modeless))
        if (w && w->isVisible()) {
            e->ignore();
            return;
        }
    Database& db = m_session.g_WorkDb;
    if (db.isOpen()) {
        StampCorrectionsMadeDate(db, services().clock ? services().clock->now() : QDateTime::currentDateTime());
        db.close();
    }
    QWidget::closeEvent(e);
}

} // namespace mendora
