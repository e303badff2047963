#pragma once
// The correction hub: statement file choice, identity, change counts, editor buttons, exit.
// The window lays out the controls and forwards to its HubController, which holds the workflows.
#include "hub/HubController.h"
#include "hub/HubPrompt.h"
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace mendora {

class DateBox;
class Session;

class frmRMain : public QWidget, private HubView {
    Q_OBJECT
public:
    explicit frmRMain(Session& session, QWidget* parent = nullptr);
    ~frmRMain() override;

    // One activation: counts, then the online version check. Runs on the first show, after each
    // modal editor closes and when the user comes back from a modeless window; never nested.
    // Asked while a workbook is read under its progress window, it waits for the reading and the
    // windows in front of the hub to end, then runs once, however often it was asked.
    void Activate();
    // Runs `road`, a modal window that a modeless one closed to hand over to (the salary import),
    // once that window has gone. The road's end is the return to the hub: one activation follows,
    // whatever the window system activates on the way.
    void RunFromModeless(std::function<void()> road);
    // Recounts the corrections into the count labels.
    void RefreshChangeCounts();
    // Shows the editor frame with the salary buttons of the statement's form and quarter.
    void ShowEditorFrame();
    // Opens the window the routing names; nothing when no window of that name is registered.
    void OpenEditor(const EditorRoute& route);
    // Applies the answer of the version check to the notice label and "<<".
    void ApplyVersionResult(const VersionCheckResult& result);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // HubView
    void showState() override;
    void focus(HubFocus target) override;
    bool openEditor(const EditorRoute& route) override;
    void showProgress() override;
    void showBusy(bool busy) override;
    HubPromptFacts promptFacts() const override;
    void promptLater(HubPromptAction when) override;

    void buildControls();
    QWidget* buildFileGroup();
    QWidget* buildIdentityGroup();
    QWidget* buildEditorGroup();
    QWidget* buildHelpFrame();
    void orderTabs();
    void connectControls();
    void prompt(HubPromptEvent event) { m_controller.prompt(event); }
    // A command of the hub: what is owed is asked first.
    std::function<void()> command(std::function<void()> run);

    Session& m_session;
    HubController m_controller;
    bool m_shownOnce = false;
    QHash<QString, QPointer<QWidget>> m_modeless;
    // The modeless window last shown or active: of those shown, the one in front (they all stand
    // over the hub).
    QPointer<QWidget> m_frontModeless;
    QObject* m_inputWatch = nullptr;

    QGroupBox* fmFVU = nullptr;
    QLineEdit* txtOrgFVU = nullptr;
    QPushButton* CmdOrg = nullptr;
    QPushButton* cmdDelete = nullptr;
    QCheckBox* chkDownloadedFVU = nullptr;
    QLabel* lblFVUVersion = nullptr;
    QProgressBar* pb1 = nullptr;
    QGroupBox* fmFirst = nullptr;
    QLineEdit* txtTan = nullptr;
    QLineEdit* txtFYear = nullptr;
    QLineEdit* txtFormNo = nullptr;
    QLineEdit* txtQuarter = nullptr;
    QPlainTextEdit* txtCoName = nullptr;
    QLineEdit* txtRRRNo = nullptr;
    QLineEdit* txtPrevRRRNo = nullptr;
    DateBox* mskDate = nullptr;
    DateBox* mskCorrectionDate = nullptr;
    QCheckBox* chkCancel = nullptr;
    QLabel* lblStatus = nullptr;
    QGroupBox* fmMain = nullptr;
    QPushButton* cmdCreate = nullptr;
    QPushButton* cmdDeductor = nullptr;
    QPushButton* cmdChallan = nullptr;
    QPushButton* cmdDeductee = nullptr;
    QPushButton* cmdPan = nullptr;
    QPushButton* cmdSalaryDetails = nullptr;
    QPushButton* cmdPanSalary = nullptr;
    QHash<QString, QLabel*> m_countLabels;
    QFrame* fmHelp = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblUpgradeDetails = nullptr;
    QPushButton* cmdBlog = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace mendora
