/*
 * Shows the outcome of writing a correction file and lets the user validate it, open the
 * validation report, open Form 27A and open the output folder. RunWriterWindow reuses the loaded
 * window of a kind or builds one, then calls its CreateFile, which runs the writer held in
 * m_writer. The first time the writer reaches its output-opened hook, the window is centred,
 * WriterWindowLoadSteps runs and a one-second timer starts calling refreshStatus. refreshStatus
 * rebuilds the path label and the report caption from the validation outputs found for m_writer.
 * Two WriterWindowKind constants set the captions and the two behaviour flags that differ between
 * kinds.
 */
#include "writer/ValidatedFileWindow.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "writer/CreateFile.h"
#include "writer/frmCSIFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace mendora {

namespace {

// The loaded window of each kind, by the kind's name.
QHash<QString, QPointer<ValidatedFileWindow>>& loadedWindows()
{
    // There is one entry per kind name. A QPointer turns null when its window is destroyed, so a
    // deleted window counts as not loaded even while its entry stays.
    static QHash<QString, QPointer<ValidatedFileWindow>> windows;
    return windows;
}

// A label of the window: centred and wrapped; a caption may be rich text.
QLabel* makeLabel(const QString& name, const QString& caption, QWidget* parent)
{
    QLabel* l = MakeLabel(name, caption, parent, Qt::AutoText);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    return l;
}

// The notice labels: italic, highlighted text on the desktop colour.
void noticeStyle(QLabel* l)
{
    QFont f = l->font();
    f.setItalic(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    // The background colour is fixed, while the text takes the palette's HighlightedText colour.
    p.setColor(QPalette::Window, QColor(0x00, 0x80, 0x80));
    p.setColor(QPalette::WindowText, p.color(QPalette::HighlightedText));
    l->setPalette(p);
}

const QColor kDarkBlue(0x00, 0x00, 0x80);

} // namespace

// Fields in order are the object name, the Form 27A caption, the launch caption and the two flags.
// "F&ind" takes i as its access key because "&Form 27A" already holds F.
const WriterWindowKind kNewerWriterWindow{
    QStringLiteral("frmCreateFileFVU3"), QStringLiteral("&Form 27A"), QStringLiteral("F&ind vAVO  File"),
    /*offerInvalidPans*/ true, /*reportMissingReport*/ true};

// The older window has no access key on its Form 27A button, so Find keeps its "F". It offers no
// list of PANs not found, and its report button opens nothing, silently, before a report exists.
const WriterWindowKind kOlderWriterWindow{
    QStringLiteral("frmCreateFile"), QStringLiteral("Form 27A"), QStringLiteral("&Find vAVO  File"),
    /*offerInvalidPans*/ false, /*reportMissingReport*/ false};

// A fixed-size, non-modal top-level window. Its controls are built here, but centring and the load
// steps wait for CreateFile.
ValidatedFileWindow::ValidatedFileWindow(Session& session, const WriterWindowKind& kind, QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session), m_kind(kind), m_writer(session)
{
    setObjectName(kind.name);
    setWindowTitle(QStringLiteral("Validated File"));
    setModal(false);
    buildControls();
}

ValidatedFileWindow::~ValidatedFileWindow() = default;

ValidatedFileWindow* ValidatedFileWindow::loaded(const WriterWindowKind& kind)
{
    // value() of an absent kind gives an empty QPointer, so the result is nullptr for a kind never
    // loaded or one whose window was deleted.
    return loadedWindows().value(kind.name).data();
}

void ValidatedFileWindow::buildControls()
{
    auto* outer = new QVBoxLayout(this);

    m_Label14 = makeLabel(QStringLiteral("Label14"),
                          QStringLiteral("    FVU File is stored in the following Name. Please copy the same in CD/ Floppy"), this);
    noticeStyle(m_Label14);
    outer->addWidget(m_Label14);

    m_lbleTdsFilePath = makeLabel(QStringLiteral("lbleTdsFilePath"), QString(), this);
    QFont bold = m_lbleTdsFilePath->font();
    bold.setBold(true);
    m_lbleTdsFilePath->setFont(bold);
    m_lbleTdsFilePath->setMinimumHeight(33);
    outer->addWidget(m_lbleTdsFilePath);

    m_Label15 = makeLabel(QStringLiteral("Label15"),
                          QStringLiteral("Form27A file is stored in the following path. Please Print the same and sign."), this);
    noticeStyle(m_Label15);
    outer->addWidget(m_Label15);

    m_lblForm27APath = makeLabel(QStringLiteral("lblForm27APath"), QString(), this);
    m_lblForm27APath->setFont(bold);
    m_lblForm27APath->setMinimumHeight(33);
    outer->addWidget(m_lblForm27APath);

    outer->addSpacing(60);
    auto* row = new QHBoxLayout;
    m_Command1 = MakeButton(QStringLiteral("Command1"), QStringLiteral("&Validate vAVO File"),
                            this, QStringLiteral("This will run File Validation Utility provided by NSDL."));
    m_cmdErrorFile = MakeButton(QStringLiteral("cmdErrorFile"), kErrorFileCaption,
                                this, QStringLiteral("To view the Error/ Response file created by File Validation Utility "));
    m_cmdForm27a = MakeButton(QStringLiteral("cmdForm27a"), m_kind.form27ACaption,
                              this, QStringLiteral("To open Form 27A file for Printing"));
    m_cmdLaunch = MakeButton(QStringLiteral("cmdLaunch"), m_kind.launchCaption, this,
                             QStringLiteral("This will take you to the folder where vAVO file is created. This file needs "
                                            "to be copied to  a  CD/ Floppy"));
    for (QPushButton* b : {m_Command1, m_cmdErrorFile, m_cmdForm27a, m_cmdLaunch}) {
        b->setMinimumWidth(116);
        row->addWidget(b);
    }
    outer->addLayout(row);

    m_lblStatus = makeLabel(QStringLiteral("lblStatus"), QStringLiteral("Please wait. File is creating.."), this);
    m_lblStatus->setStyleSheet(QStringLiteral("background: #ffffc0; font-weight: bold;"));
    // Stays hidden until the writer's output-opened hook shows it, and is hidden again when
    // CreateFile returns.
    m_lblStatus->hide();
    outer->addWidget(m_lblStatus);

    outer->addStretch();
    auto* exitRow = new QHBoxLayout;
    exitRow->addStretch();
    m_cmdExit = MakeButton(QStringLiteral("cmdExit"), QStringLiteral("E&xit"), this);
    exitRow->addWidget(m_cmdExit);
    outer->addLayout(exitRow);

    // The timer is only created here. loadSteps starts it, and Command1_Click pauses it around the
    // validation dialog.
    m_Timer2 = new QTimer(this);
    m_Timer2->setObjectName(QStringLiteral("Timer2"));
    m_Timer2->setInterval(1000);
    connect(m_Timer2, &QTimer::timeout, this, &ValidatedFileWindow::refreshStatus);

    connect(m_Command1, &QPushButton::clicked, this, &ValidatedFileWindow::Command1_Click);
    connect(m_cmdErrorFile, &QPushButton::clicked, this, &ValidatedFileWindow::cmdErrorFile_Click);
    connect(m_cmdForm27a, &QPushButton::clicked, this, &ValidatedFileWindow::cmdForm27a_Click);
    connect(m_cmdLaunch, &QPushButton::clicked, this, &ValidatedFileWindow::cmdLaunch_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &ValidatedFileWindow::cmdExit_Click);

    // The report button follows m_errorFileEnabled, which only Command1_Click sets to true, after
    // a validation dialog whose start did not fail.
    applyButtonStates();
}

void ValidatedFileWindow::applyButtonStates() { m_cmdErrorFile->setEnabled(m_errorFileEnabled); }

void ValidatedFileWindow::loadSteps()
{
    // m_loaded is set first, so later CreateFile calls on the same window skip these steps.
    m_loaded = true;
    CenterForm(this);
    WriterWindowLoadSteps(m_session, m_kind.offerInvalidPans);
    refreshStatus();
    m_Timer2->start();
}

bool ValidatedFileWindow::CreateFile()
{
    // The hook is replaced on each call. repaint paints the status label immediately instead of
    // scheduling a paint for the event loop.
    m_writer.onOutputOpened = [this](WriterState&) {
        if (!m_loaded)
            loadSteps();
        m_lblStatus->show();
        m_lblStatus->raise();
        m_lblStatus->repaint();
    };
    // Qualified so that the free function is called, not this member of the same name.
    const bool written = mendora::CreateFile(m_writer);
    m_lblStatus->hide();
    // Paths are shown only when the file was written.
    if (written)
        showWrittenPaths();
    return written;
}

void ValidatedFileWindow::showWrittenPaths()
{
    // Form 27A is the utility's PDF; it exists once a validation run has written it.
    m_lblForm27APath->setText(QDir::toNativeSeparators(m_writer.form27APath));
    refreshStatus();
}

void ValidatedFileWindow::refreshStatus()
{
    const ValidationStatus st = StatusForOutputs(FindValidationOutputs(m_writer), QDir::toNativeSeparators(m_writer.fvuPath));
    m_cmdErrorFile->setText(st.reportCaption);
    // The error list is removed only when the status asks for it, a path is set and the file
    // exists.
    if (st.deleteErrorList && !m_writer.errPath.isEmpty() && QFileInfo::exists(m_writer.errPath))
        QFile::remove(m_writer.errPath);
    QPalette p = m_lbleTdsFilePath->palette();
    p.setColor(QPalette::WindowText, st.uploadFileShown ? kDarkBlue : QColor(Qt::black));
    m_lbleTdsFilePath->setPalette(p);
    // CRLF pairs become single line breaks for the label.
    m_lbleTdsFilePath->setText(QString(st.statusText).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

void ValidatedFileWindow::Command1_Click()
{
    const std::optional<QString> jar = ValidatorJarPath(m_session);
    // Without a jar path, the method returns with no message of its own.
    if (!jar)
        return;
    if (!QFileInfo(*jar).isFile()) {
        ShowMessage(QStringLiteral("Can't Validate e-TDS file.Validation Utility is not present"),
                    QStringLiteral("Pallaquin"), MsgIcon::Information);
        return;
    }
    // Paused while the modal dialog runs, so that refreshStatus does not poll during it.
    m_Timer2->stop();
    frmCSIFile dialog(m_session, this);
    dialog.exec();
    // A utility that could not start was reported by the dialog; the refresh stays paused until a
    // later run starts normally.
    if (dialog.startFailed())
        return;
    if (RunningProgram* p = dialog.validationProgram()) {
        // When the utility's process finishes, refreshStatus runs at once, while the timer keeps
        // polling as well.
        m_validation = p;
        // The utility's end is followed through its process: the status catches up at once.
        connect(p, &RunningProgram::finished, this, &ValidatedFileWindow::refreshStatus);
    }
    m_Timer2->start();
    m_errorFileEnabled = true;
    applyButtonStates();
    refreshStatus();
}

void ValidatedFileWindow::cmdErrorFile_Click()
{
    const QString report = ReportToOpen(m_writer);
    if (!QFileInfo(report).isFile()) {
        // The older kind returns silently when no report exists.
        if (m_kind.reportMissingReport)
            ShowMessage(QStringLiteral("File not found"), kDefaultTitle, MsgIcon::Information);
        return;
    }
    OpenFileOrSay(report);
}

void ValidatedFileWindow::cmdForm27a_Click()
{
    const QString& path = m_writer.form27APath;
    if (!QFileInfo(path).isFile()) {
        ShowMessage(FileNotFoundText(path), kDefaultTitle, MsgIcon::Information);
        return;
    }
    OpenFileOrSay(path);
}

void ValidatedFileWindow::cmdLaunch_Click()
{
    // Opens the subfolder named after g_FormNo under the output folder.
    OpenFolderOrSay(JoinPath(m_writer.outFolder, m_session.g_FormNo));
}

void ValidatedFileWindow::cmdExit_Click() { close(); }

void ValidatedFileWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape goes through close(), like Exit, instead of QDialog's default handling, which rejects
    // the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

ValidatedFileWindow* RunWriterWindow(Session& session, const WriterWindowKind& kind,
                                     const std::function<ValidatedFileWindow*()>& makeWindow)
{
    ValidatedFileWindow* w = ValidatedFileWindow::loaded(kind);
    const bool fresh = !w;
    if (fresh) {
        w = makeWindow();
        // Registered before CreateFile runs, so loaded() finds the window during the write.
        loadedWindows().insert(kind.name, w);
    }
    w->CreateFile();
    // For example, a fresh window with g_BatchCount 0 after writing is deleted, its registry
    // pointer turns null and nullptr is returned. An already loaded window stays open, but the
    // caller still gets nullptr.
    if (session.g_BatchCount != 0)
        return w;
    if (fresh)
        delete w;
    return nullptr;
}

} // namespace mendora
