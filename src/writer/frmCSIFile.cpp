/*
 * Runs the modal CSI file step before validation: the user types or browses to a .csi file, or
 * fetches one with an external download program, and Validate then starts the validation utility
 * from the session's ValidationCommand. A single Frame value drives every control through
 * applyState: Choosing opens the path box, buttons and links; Downloading keeps them closed while
 * a cancel button waits on the download program; Waiting swaps the form for a please-wait panel.
 * The session carries the outcome in g_CsiFilePath, g_CurDir and g_CsiCancelled, which stays true
 * until a start succeeds. When the session requires no CSI file, exec starts the utility without
 * showing the dialog. The validation program is parented to the application object and deleted
 * once it finishes, while the download program belongs to the dialog and is killed when the dialog
 * closes or is destroyed.
 */
#include "writer/frmCSIFile.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "writer/ValidationRun.h"
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace mendora {

namespace {

// Bold captions are not underlined and the others are; all are blue with a pointing hand. A QLabel
// emits no click, so callers install the dialog as the label's event filter, and eventFilter turns
// a mouse release into the click.
QLabel* makeLink(const QString& name, const QString& caption, bool bold, QWidget* parent)
{
    QLabel* l = MakeLabel(name, caption, parent, Qt::AutoText);
    QFont f = l->font();
    f.setUnderline(!bold);
    f.setBold(bold);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: blue;"));
    l->setCursor(Qt::PointingHandCursor);
    return l;
}

} // namespace

frmCSIFile::frmCSIFile(Session& session, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      m_session(session)
{
    setObjectName(QStringLiteral("frmCSIFile"));
    setWindowTitle(QStringLiteral("Challan Input File (CSI File) selection"));
    setModal(true);
    buildControls();

    // Load.
    m_session.g_CsiFilePath.clear();
    // Reset before anything can run, so closing with Exit or the title-bar button leaves no path
    // and a cancelled flag in the session; only a successful start in validate clears the flag.
    m_session.g_CsiCancelled = true;
    m_frame = Frame::Choosing;
    applyState();
    CenterForm(this);
}

// m_download is a QPointer, so it reads null once the download program object is gone, and only a
// program still held is killed.
frmCSIFile::~frmCSIFile()
{
    if (m_download)
        m_download->kill();
}

void frmCSIFile::buildControls()
{
    auto* outer = new QVBoxLayout(this);

    m_fraWait = new QFrame(this);
    m_fraWait->setObjectName(QStringLiteral("fraWait"));
    m_fraWait->setFrameShape(QFrame::StyledPanel);
    auto* waitLayout = new QVBoxLayout(m_fraWait);
    m_lblWait = MakeLabel(QStringLiteral("lblWait"), QStringLiteral("File Validation in process please wait.."), m_fraWait, Qt::AutoText);
    QFont waitFont(QStringLiteral("Tahoma"), 12);
    waitFont.setBold(true);
    m_lblWait->setFont(waitFont);
    m_lblWait->setStyleSheet(QStringLiteral("color: #8080ff;"));
    m_lblWait->setAlignment(Qt::AlignCenter);
    waitLayout->addWidget(m_lblWait);
    outer->addWidget(m_fraWait);

    m_FraCSI = new QFrame(this);
    m_FraCSI->setObjectName(QStringLiteral("FraCSI"));
    m_FraCSI->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(m_FraCSI);
    grid->addWidget(MakeLabel(QStringLiteral("Label40"), QStringLiteral("Challan Input File Name with Path"), m_FraCSI, Qt::AutoText), 0, 0);
    m_txtBrowes = new QLineEdit(m_FraCSI);
    m_txtBrowes->setObjectName(QStringLiteral("txtBrowes"));
    m_txtBrowes->setMinimumWidth(232);
    grid->addWidget(m_txtBrowes, 0, 1, 1, 2);
    m_cmdBrowes = MakeButton(QStringLiteral("cmdBrowes"), QStringLiteral("&Browse"), m_FraCSI);
    grid->addWidget(m_cmdBrowes, 0, 3);

    QLabel* msg = MakeLabel(QStringLiteral("lblMsg"),
                            QStringLiteral("Note : Selection of  Challan Input File ( CSI file ) is mandatory"), m_FraCSI, Qt::AutoText);
    msg->setStyleSheet(QStringLiteral("color: red;"));
    grid->addWidget(msg, 1, 0, 1, 4);

    grid->addWidget(MakeLabel(QStringLiteral("lblNote"), QStringLiteral("View Release Notes : "), m_FraCSI, Qt::AutoText), 2, 0);
    m_lblNsdlSite = makeLink(QStringLiteral("lblNsdlSite"), ValidatorNotesCaption(), false, m_FraCSI);
    // Clicks on this link reach eventFilter; the download link below is wired the same way.
    m_lblNsdlSite->installEventFilter(this);
    grid->addWidget(m_lblNsdlSite, 2, 1, 1, 3);

    m_lblDownloadCSI = makeLink(QStringLiteral("lblDownloadCSI"), QStringLiteral("Download Challan Input File"), true, m_FraCSI);
    m_lblDownloadCSI->installEventFilter(this);
    grid->addWidget(m_lblDownloadCSI, 3, 0);

    auto* buttons = new QHBoxLayout;
    m_cmdCSIFile = MakeButton(QStringLiteral("cmdCSIFile"), QStringLiteral("Download CSI File"), m_FraCSI);
    m_cmdCSIFile->setDefault(true);   // Enter in the path box presses it
    m_cmdValidate = MakeButton(QStringLiteral("cmdValidate"), QStringLiteral("&Validate"), m_FraCSI);
    m_cmdExit = MakeButton(QStringLiteral("cmdExit"), QStringLiteral("&Exit"), m_FraCSI);
    buttons->addWidget(m_cmdCSIFile);
    buttons->addWidget(m_cmdValidate);
    buttons->addWidget(m_cmdExit);
    grid->addLayout(buttons, 3, 1, 1, 3);

    // Shown while the CSI download program runs; the wait can be cancelled.
    m_lblDownloadWait = MakeLabel(QStringLiteral("lblDownloadWait"),
                                  QStringLiteral("Waiting for the CSI download program to finish.."), m_FraCSI, Qt::AutoText);
    m_cmdCancelDownload = MakeButton(QStringLiteral("cmdCancelDownload"), QStringLiteral("&Cancel Download"), m_FraCSI);
    grid->addWidget(m_lblDownloadWait, 4, 0, 1, 3);
    grid->addWidget(m_cmdCancelDownload, 4, 3);
    outer->addWidget(m_FraCSI);

    connect(m_cmdBrowes, &QPushButton::clicked, this, &frmCSIFile::cmdBrowes_Click);
    connect(m_cmdCSIFile, &QPushButton::clicked, this, &frmCSIFile::cmdCSIFile_Click);
    connect(m_cmdValidate, &QPushButton::clicked, this, &frmCSIFile::cmdValidate_Click);
    connect(m_cmdExit, &QPushButton::clicked, this, &frmCSIFile::cmdExit_Click);
    connect(m_cmdCancelDownload, &QPushButton::clicked, this, &frmCSIFile::cmdCancelDownload_Click);
}

void frmCSIFile::applyState()
{
    // Recomputes every control from m_frame alone, so each state change just sets m_frame and
    // calls this. Downloading keeps the CSI frame visible but disables the seven inputs below and
    // shows the cancel row; Waiting hides the whole frame behind the wait panel.
    const bool waiting = m_frame == Frame::Waiting;
    const bool downloading = m_frame == Frame::Downloading;
    m_fraWait->setVisible(waiting);
    m_FraCSI->setVisible(!waiting);
    const bool choosing = m_frame == Frame::Choosing;
    // Path box, Browse, the three buttons and both links are open only while Choosing, so no
    // second download or validation can begin during either wait.
    for (QWidget* w : {static_cast<QWidget*>(m_txtBrowes), static_cast<QWidget*>(m_cmdBrowes),
                       static_cast<QWidget*>(m_cmdCSIFile), static_cast<QWidget*>(m_cmdValidate),
                       static_cast<QWidget*>(m_cmdExit), static_cast<QWidget*>(m_lblDownloadCSI),
                       static_cast<QWidget*>(m_lblNsdlSite)})
        w->setEnabled(choosing);
    m_lblDownloadWait->setVisible(downloading);
    m_cmdCancelDownload->setVisible(downloading);
    m_cmdCancelDownload->setEnabled(downloading);
}

// With a CSI file required, the dialog runs normally and its buttons set the result. Otherwise
// validate skips the path check and tries the start at once; the dialog is never shown, and the
// result is set by hand so callers read it the same way.
int frmCSIFile::exec()
{
    if (m_session.g_CsiRequired)
        return QDialog::exec();
    // No CSI file to ask for: the utility starts straight away.
    const bool started = validate();
    setResult(started ? Accepted : Rejected);
    return result();
}

void frmCSIFile::cmdBrowes_Click()
{
    // An empty name puts back the last file chosen during this dialog's life, when there was one,
    // and returns the focus to the box.
    const QString name = services().dialogs->openFile(QStringLiteral("Challan Input File (CSI File) selection"),
                                                      QString(), QStringLiteral("CSI File (*.csi)"));
    if (!name.isEmpty()) {
        m_lastChosen = name;
        m_txtBrowes->setText(name);
        return;
    }
    if (!m_lastChosen.isEmpty())
        m_txtBrowes->setText(m_lastChosen);
    m_txtBrowes->setFocus();
}

// A started utility accepts, and a failed start rejects, closing the dialog. A missing path makes
// validate return false without setting m_startFailed, so the dialog stays open for another try.
void frmCSIFile::cmdValidate_Click()
{
    if (validate())
        accept();
    else if (m_startFailed)
        reject();
}

// Returns true only once the validation utility is running. The path is checked and stored first,
// the Waiting panel is shown before the start, and g_CsiCancelled is cleared last, so every
// failure leaves the session marked cancelled. A missing command fails without a message here,
// while a program that cannot be started gets one; both failures set m_startFailed.
bool frmCSIFile::validate()
{
    Session& s = m_session;
    if (s.g_CsiRequired) {
        if (m_txtBrowes->text().trimmed().isEmpty()) {
            ShowMessage(QStringLiteral("Select CSI File to Continue."), QStringLiteral("vAvo"), MsgIcon::Critical);
            m_cmdBrowes->setFocus();
            return false;
        }
        s.g_CsiFilePath = m_txtBrowes->text();
    }
    m_frame = Frame::Waiting;
    applyState();
    s.g_CurDir = ProgramFolder();

    const std::optional<ProgramCommand> cmd = ValidationCommand(s);
    if (!cmd) {
        m_startFailed = true;
        return false;
    }
    // Owned by the application object: the utility runs on when the dialog and the window close.
    RunningProgram* p = services().programs->start(cmd->program, cmd->arguments, cmd->workingFolder,
                                                   QCoreApplication::instance());
    if (!p) {
        m_startFailed = true;
        ShowMessage(QStringLiteral("Please Install Java RunTime File and try again"), kDefaultTitle, MsgIcon::Critical);
        return false;
    }
    // The program is the context of its own connection, so it schedules its own deletion when it
    // finishes, whether or not the dialog still exists.
    connect(p, &RunningProgram::finished, p, &QObject::deleteLater);
    // Held in a QPointer, so validationProgram reads null after that deletion.
    m_validation = p;
    s.g_CsiCancelled = false;
    return true;
}

void frmCSIFile::cmdExit_Click() { reject(); }

void frmCSIFile::cmdCSIFile_Click()
{
    // A click that arrives during either wait is ignored.
    if (m_frame != Frame::Choosing)
        return;
    const std::optional<QString> found = CsiDownloadProgramPath();
    // With no program path available, the click ends without a message.
    if (!found)
        return;
    const QString& program = *found;
    if (!QFileInfo(program).isFile()) {
        ShowMessage(QStringLiteral("Captcha file is not found in this machine."), QStringLiteral("Mendora"),
                    MsgIcon::Information);
        return;
    }
    // The download program gets one argument built from g_BatchTan, g_BatchFYText and Today(), and
    // runs from the program folder with the dialog as its parent.
    const QString argument = CsiDownloadArgument(m_session.g_BatchTan, m_session.g_BatchFYText, Today());
    RunningProgram* p = services().programs->start(program, {argument}, ProgramFolder(), this);
    if (!p) {
        ShowMessage(QStringLiteral("The CSI download program could not be started."), QStringLiteral("Mendora"),
                    MsgIcon::Warning);
        return;
    }
    m_download = p;
    // Its end, normal or not, returns the dialog to Choosing through downloadEnded.
    connect(p, &RunningProgram::finished, this, &frmCSIFile::downloadEnded);
    m_frame = Frame::Downloading;
    applyState();
}

// Safe to call twice: the first call drops the program, and the second finds m_download null.
// deleteLater is used rather than delete because this runs inside the program's own finished
// signal. The state goes back to Choosing only from Downloading, so a call while Waiting or
// Choosing changes nothing on screen.
void frmCSIFile::downloadEnded()
{
    if (m_download) {
        m_download->disconnect(this);
        m_download->deleteLater();
        m_download = nullptr;
    }
    if (m_frame == Frame::Downloading) {
        m_frame = Frame::Choosing;
        applyState();
        m_cmdBrowes->setFocus();
    }
}

// Disconnecting before kill keeps a finished signal raised by the kill from reaching
// downloadEnded, so the direct call below does the cleanup once. With no download running this
// does nothing, and closeEvent relies on that.
void frmCSIFile::cmdCancelDownload_Click()
{
    if (!m_download)
        return;
    RunningProgram* p = m_download;
    p->disconnect(this);
    p->kill();
    downloadEnded();
}

void frmCSIFile::lblDownloadCSI_Click()
{
    if (const std::optional<QString> page = OltasPageAddress())
        OpenUrlOrSay(*page);
}

// The address is read again, and the caption made to say what was read: the address, or that the
// setting cannot be used (the reason then shown).
void frmCSIFile::lblNsdlSite_Click()
{
    const std::optional<QString> notes = ValidatorNotesAddress();
    m_lblNsdlSite->setText(notes ? *notes : kValidatorNotesUnusable);
    if (notes)
        OpenUrlOrSay(*notes);
}

// Only a mouse release on one of the two links, and only while Choosing, counts as a click. It is
// consumed so that the label does nothing more with it; everything else, including releases during
// a wait, goes on to QDialog.
bool frmCSIFile::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_frame == Frame::Choosing) {
        if (watched == m_lblDownloadCSI) {
            lblDownloadCSI_Click();
            return true;
        }
        if (watched == m_lblNsdlSite) {
            lblNsdlSite_Click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Esc is consumed here because QDialog would otherwise reject on it and close the dialog without
// Exit; other keys, Enter included, keep QDialog's handling.
void frmCSIFile::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void frmCSIFile::closeEvent(QCloseEvent* event)
{
    // Closing the dialog while the CSI download program runs ends that program.
    cmdCancelDownload_Click();
    QDialog::closeEvent(event);
}

} // namespace mendora
