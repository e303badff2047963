#pragma once
// The correction hub: statement file choice, identity, change counts, editor buttons, exit.
#include "hub/HubRouting.h"
#include "hub/VersionCheck.h"
#include <QHash>
#include <QPointer>
#include <QWidget>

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
struct ImportResult;

class frmRMain : public QWidget {
    Q_OBJECT
public:
    explicit frmRMain(Session& session, QWidget* parent = nullptr);
    ~frmRMain() override;

    // Recounts the corrections into the count labels; asks for a new deductor type while the
    // stored type is "C" or "O".
    void RefreshChangeCounts();

    // One activation: counts, then the online version check. Runs on the first show, after each
    // modal editor closes and when the user comes back from a modeless window; never nested.
    void Activate();

    // Opening a statement from "<<": file choice, import, upgrades, invalid-PAN list, rebuild on a
    // newer download, counts, notices, editor frame.
    void OpenStatement();

    // "Reset All Changes": the statement imported again into a new working database. The old
    // database is replaced only when the new one was built.
    void ResetAllChanges();

    // "&Create vAvo File": the checks before writing, the writer of the statement's year, its window.
    void CreateCorrectionFile();

    // Shows the editor frame with the salary buttons of the statement's form and quarter
    // (the end of an opening).
    void ShowEditorFrame();

    // Opens the window the routing names; nothing when no window of that name is registered.
    void OpenEditor(const EditorRoute& route);

    // Applies the answer of the version check to the notice label and "<<".
    void ApplyVersionResult(const VersionCheckResult& result);

    // Fields shared with the opening, the import, the reset and the checks before writing.
    bool m_AskBeforeReset = true;
    bool m_ChangesMade = false;
    bool m_FileAccepted = false;
    QString m_StatementFileDate;

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void applyState();
    void editorButtonClicked(HubEditorButton button);
    void chkCancel_Click();
    void cmdHelp_Click();
    void cmdBlog_Click();
    void Label5_Click();
    void startVersionCheck();
    ImportResult runImport(bool reset);
    void clearIdentityBoxes();
    void setImportRunning(bool running);
    bool openWorkingDatabase();

    Session& m_session;

    // Control state, decided here and pushed to the widgets by applyState().
    struct State {
        bool deleteVisible = false;
        bool mainVisible = false;
        bool helpVisible = true;
        bool orgDisabledForOldVersion = false;
        bool upgradeVisible = true;
        QString upgradeText = QStringLiteral("#");
        bool createEnabled = true, deductorEnabled = true, challanEnabled = true, deducteeEnabled = true;
        bool panEnabled = true, salaryEnabled = true, panSalaryEnabled = true;
        QString salaryCaption = QStringLiteral("&Salary Details");
        bool importRunning = false;
        bool progressShown = false;     // the bar shows from the first progress report of an import
        bool deleteEnabled = true;
        bool prnEnabled = true;
    } m_state;

    bool m_inActivation = false;
    bool m_shownOnce = false;
    bool m_backFromModeless = false;
    bool m_versionCheckRunning = false;
    QHash<QString, QPointer<QWidget>> m_modeless;

public:
    // Controls, named as the windows of the application know them.
    QGroupBox* fmFVU = nullptr;
    QLabel* Label4 = nullptr;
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
    QHash<QString, QLabel*> countLabels;
    QFrame* fmHelp = nullptr;
    QLabel* Label5 = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblUpgradeDetails = nullptr;
    QPushButton* cmdBlog = nullptr;
    QPushButton* cmdHelp = nullptr;
    QPushButton* cmdExit = nullptr;
};

} // namespace mendora
