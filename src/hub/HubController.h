#pragma once
// The hub's workflows without a window: opening a statement (certificate, import, opening list,
// invalid PANs, a newer download, counts, notices), the reset, the checks before writing, the
// editor buttons, the activation and the version check. The controller keeps the hub's fields and
// the state of its controls; a view (the hub window) shows them, moves the focus and opens the
// editors. Messages and questions go through ShowMessage, the file choice through services().dialogs.
#include "hub/HubPrompt.h"
#include "hub/HubRouting.h"
#include "hub/VersionCheck.h"
#include <QDate>
#include <QHash>
#include <QObject>
#include <QString>

namespace mendora {

class Session;
struct ImportResult;

enum class HubFocus { StatementPath, Prn, CreationDate, Create };

// What the controller asks of the window that shows it.
class HubView {
public:
    virtual ~HubView() = default;
    // The fields or the control state changed: the controls show them.
    virtual void showState() = 0;
    virtual void focus(HubFocus target) = 0;
    // Opens the window the route names; a modal one returns once it has closed. True when a modal
    // window was shown.
    virtual bool openEditor(const EditorRoute& route) = 0;
    // The import reported progress: the controls show it and events other than input run.
    virtual void showProgress() = 0;
    // Work on the window's thread that may be slow (the opening's checks) starts, or ends: the
    // window shows a wait cursor meanwhile.
    virtual void showBusy(bool /*busy*/) {}
    // What the hub is as an event of the activation's state comes.
    virtual HubPromptFacts promptFacts() const { return {}; }
    // The activation's state is looked at again (HubController::prompt(Free)) once the events
    // waiting have run (Later) or once the workbook's reading has ended (AwaitReading).
    virtual void promptLater(HubPromptAction /*when*/) {}
};

// The texts and dates the hub's boxes hold.
struct HubFields {
    QString statementPath;            // txtOrgFVU
    bool downloaded = true;           // chkDownloadedFVU
    QString tan, fyText, formNo, quarter, coName;
    QString rrrNo, prevRrrNo;         // txtRRRNo, txtPrevRRRNo
    bool creationDateEmpty = false;   // mskDate holds nothing
    QDate creationDate;               // mskDate; invalid when it holds no date
    QDate correctionDate;             // mskCorrectionDate; invalid: empty
    bool cancel = false;              // chkCancel
};

// The state of the hub's controls, decided by the controller.
struct HubControls {
    bool deleteVisible = false;
    bool deleteEnabled = true;
    bool mainVisible = false;
    bool helpVisible = true;
    bool orgDisabledForOldVersion = false;
    bool upgradeVisible = true;
    QString upgradeText = QStringLiteral("#");
    bool createEnabled = true, deductorEnabled = true, challanEnabled = true, deducteeEnabled = true;
    bool panEnabled = true, salaryEnabled = true, panSalaryEnabled = true;
    QString salaryCaption = QStringLiteral("&Salary Details");
    bool prnEnabled = true;
    bool importRunning = false;
    bool progressShown = false;       // the bar shows from the first progress report of an import
    qint64 progressValue = -1;        // -1: the bar is reset
    qint64 progressMaximum = 100;
    QString statusText;               // lblStatus
    QString versionCaption;           // lblFVUVersion
    QHash<QString, QString> counts;   // count label -> its text; a label not named is empty
};

class HubController : public QObject {
public:
    HubController(Session& session, HubView& view);

    const HubFields& fields() const { return m_fields; }
    const HubControls& controls() const { return m_controls; }
    bool changesMade() const { return m_changesMade; }
    bool askBeforeReset() const { return m_askBeforeReset; }

    // What the boxes take, typed or set; the form, year and quarter go to the session as well.
    void setStatementPath(const QString& path) { m_fields.statementPath = path; }
    void setRrrNo(const QString& prn) { m_fields.rrrNo = prn; }
    void setPrevRrrNo(const QString& prn) { m_fields.prevRrrNo = prn; }
    void setCreationDate(bool empty, const QDate& date);
    void setTan(const QString& tan) { m_fields.tan = tan; }
    void setFormNo(const QString& formNo);
    void setFyText(const QString& fyText);
    void setQuarter(const QString& quarter);
    void setCompanyName(const QString& name) { m_fields.coName = name; }

    // One activation: counts, then the online version check; never nested (Asked).
    void activate() { prompt(HubPromptEvent::Asked); }
    // The one place the activation's state changes: the step the event makes, and its action.
    void prompt(HubPromptEvent event);
    HubPrompt promptState() const { return m_prompt; }
    // Recounts the corrections; asks for a new deductor type while the stored type is "C" or "O".
    void refreshChangeCounts();
    void applyVersionResult(const VersionCheckResult& result);

    // "<<": file choice, import, opening list, invalid PANs, a newer download, counts, notices.
    void openStatement();
    // "Reset All Changes": the statement imported again into a new working database.
    void resetAllChanges();
    // "&Create vAvo File": the checks before writing, the writer of the statement's year, its window.
    void createCorrectionFile();
    // The editor frame with the salary buttons of the statement's form and quarter.
    void showEditorFrame();
    void editorButton(HubEditorButton button);
    // Opens the window the route names; an activation follows a modal one.
    void openEditor(const EditorRoute& route);
    // "Cancellation Of Statement" ticked or cleared.
    void setCancel(bool cancel);

    void openHelp();
    void putFixedPrn();   // a right click on Help
    void openBlog();
    void openStatusPage();

    // The hub closes: false while an import runs; else the open statement is stamped and closed.
    bool close();

private:
    void runActivation();
    void startVersionCheck();
    ImportResult runImport(bool reset);
    void resetSteps();
    void openWorkingDatabase();
    // After a rebuild that did not happen: the PRNs and statement path of the database that is
    // open, not those of the file that was to replace it.
    void showOpenStatement();
    // No statement open: the database closed, the identity, path and PRNs emptied, Reset hidden,
    // the help frame in place of the editors'.
    void showNoStatement();
    void clearIdentity();
    void setImportRunning(bool running);
    // The bar and the status label show work on the window's thread (the import, the opening's
    // recount); events other than input run.
    void showWork(qint64 done, qint64 total, const QString& text);

    Session& m_session;
    HubView& m_view;
    HubFields m_fields;
    HubControls m_controls;
    bool m_askBeforeReset = true;
    bool m_changesMade = false;
    bool m_fileAccepted = false;
    QString m_statementFileDate;
    // The statement file of the working database the hub opened last (none when not known).
    struct Opened {
        QString database;
        QString statementPath;
    } m_opened;
    // When the activation runs: set by a modeless window's end, by a road's end or by the hub's
    // activation after the user worked in a modeless window, answered by the activation.
    // Activations the window system delivers on their own owe nothing: their number and order
    // differ from one window manager to another.
    HubPrompt m_prompt = HubPrompt::Idle;
    bool m_versionCheckRunning = false;
};

} // namespace mendora
