#pragma once
// "Validated File": the window of the correction statement writer. The writing run loads it
// (its load steps run once per window, while the first run writes), the hub then shows it
// modeless; from it the user runs the validation utility and opens its reports.
#include "platform/Services.h"
#include "session/Session.h"
#include "writer/ValidationRun.h"
#include "writer/WriterState.h"
#include <QDialog>
#include <QPointer>

class QLabel;
class QPushButton;
class QTimer;

namespace mendora {

class frmCreateFileFVU3 : public QDialog {
    Q_OBJECT
public:
    explicit frmCreateFileFVU3(Session& session, QWidget* parent = nullptr);
    ~frmCreateFileFVU3() override;

    // The writer window that is loaded, or nullptr. The window deletes itself when it closes.
    static frmCreateFileFVU3* loaded();
    // The loaded window, or a new one (not yet shown).
    static frmCreateFileFVU3* instance(Session& session, QWidget* parent = nullptr);

    // Writes the correction statement; g_BatchCount tells the caller whether to show the window.
    bool CreateFile();

    // The window's load steps; they run once per window, the first time a writing run opens its file.
    void loadSteps();
    bool isLoaded() const { return m_loaded; }

    WriterState& writerState() { return m_writer; }
    // Shows the paths of the last writing run (Form 27A path) and refreshes the status.
    void showWrittenPaths();
    // One tick of the status refresh.
    void refreshStatus();
    // The validation utility of the last run, while it runs (nullptr otherwise).
    RunningProgram* validationProgram() const { return m_validation; }

protected:
    void keyPressEvent(QKeyEvent* event) override;   // Esc presses Exit
    // The statement writer and the session part of the load steps; a writer of other record
    // layouts shows its run on this window by replacing them.
    virtual bool writeStatement(WriterState& w);
    virtual void windowLoadSteps();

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
// the loaded writer window, or on a new one. Returns the window to show modeless, or nullptr when
// nothing was written (g_BatchCount 0; a window made for the run is deleted again).
frmCreateFileFVU3* RunCreateFileFVU3(Session& session, QWidget* parent = nullptr);

} // namespace mendora
