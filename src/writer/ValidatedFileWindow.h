#pragma once
// "Validated File": the window of the correction statement writers (frmCreateFileFVU3 from
// 2010-11, frmCreateFile up to 2009-10). The writing run loads it (its load steps run once per
// window, while the first run writes), the hub then shows it modeless; from it the user runs the
// validation utility and opens its reports. What sets the two writers' windows apart is data
// (WriterWindowKind); the record layout itself follows the statement's year (RecordLayout.h).
#include "platform/Services.h"
#include "session/Session.h"
#include "writer/ValidationRun.h"
#include "writer/WriterState.h"
#include <QDialog>
#include <QPointer>
#include <functional>

class QLabel;
class QPushButton;
class QTimer;

namespace mendora {

// What sets one writer's window apart from the other's.
struct WriterWindowKind {
    QString name;                 // the window's object name
    QString form27ACaption;       // caption of cmdForm27a
    QString launchCaption;        // caption of cmdLaunch
    bool offerInvalidPans;        // the load steps offer the list of PANs not found
    bool reportMissingReport;     // the report button says "File not found" when there is no report
};

extern const WriterWindowKind kNewerWriterWindow;   // frmCreateFileFVU3
extern const WriterWindowKind kOlderWriterWindow;   // frmCreateFile

class ValidatedFileWindow : public QDialog {
    Q_OBJECT
public:
    ValidatedFileWindow(Session& session, const WriterWindowKind& kind, QWidget* parent = nullptr);
    ~ValidatedFileWindow() override;

    // The window of this kind that is loaded, or nullptr. The window deletes itself when it closes.
    static ValidatedFileWindow* loaded(const WriterWindowKind& kind);
    const WriterWindowKind& kind() const { return m_kind; }

    // Writes the correction statement; g_BatchCount tells the caller whether to show the window.
    bool CreateFile();

    // The window's load steps; they run once per window, the first time a writing run opens its file.
    void loadSteps();
    bool isLoaded() const { return m_loaded; }

    const WriterState& writerState() const { return m_writer; }
    // Shows the paths of the last writing run (Form 27A path) and refreshes the status.
    void showWrittenPaths();
    // One tick of the status refresh.
    void refreshStatus();
    // The validation utility of the last run, while it runs (nullptr otherwise).
    RunningProgram* validationProgram() const { return m_validation; }

protected:
    void keyPressEvent(QKeyEvent* event) override;   // Esc presses Exit

private Q_SLOTS:
    void Command1_Click();
    void cmdErrorFile_Click();
    void cmdForm27a_Click();
    void cmdLaunch_Click();
    void cmdExit_Click();

private:
    void buildControls();
    void applyButtonStates();

    Session& m_session;
    const WriterWindowKind& m_kind;
    WriterState m_writer;
    bool m_loaded = false;
    bool m_errorFileEnabled = false;
    QPointer<RunningProgram> m_validation;

    QLabel* m_Label14 = nullptr;
    QLabel* m_lbleTdsFilePath = nullptr;
    QLabel* m_Label15 = nullptr;
    QLabel* m_lblForm27APath = nullptr;
    QLabel* m_lblStatus = nullptr;
    QPushButton* m_Command1 = nullptr;
    QPushButton* m_cmdErrorFile = nullptr;
    QPushButton* m_cmdForm27a = nullptr;
    QPushButton* m_cmdLaunch = nullptr;
    QPushButton* m_cmdExit = nullptr;
    QTimer* m_Timer2 = nullptr;
};

// The writing run of the hub's "&Create vAvo File" (after the hub's checks): writes the statement on
// the loaded window of the kind, or on a new one that makeWindow builds. Returns the window to show
// modeless, or nullptr when nothing was written (g_BatchCount 0; a window made for the run is
// deleted again).
ValidatedFileWindow* RunWriterWindow(Session& session, const WriterWindowKind& kind,
                                     const std::function<ValidatedFileWindow*()>& makeWindow);

} // namespace mendora
