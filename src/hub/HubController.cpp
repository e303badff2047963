/*
 * Drives the hub window of a correction statement. It keeps the identity fields and control states
 * that the view shows through showState, and it runs the activation prompt, the opening of a
 * statement file, the reset of all changes, the writing of a correction file and the closing of
 * the hub. Opening runs the consolidated import and reopens the working database. It then either
 * rebuilds from a newer download, after a backup, or reloads the deductor type and the change
 * counts. The session's g_WorkDb is shared by every step: the import and the reset close it, and
 * openWorkingDatabase opens it again. Database failures arrive as DbError and end in
 * showNoStatement or a message.
 */
#include "hub/HubController.h"
#include "hub/ChangeCounts.h"
#include "hub/HubWindows.h"
#include "hub/OpeningSteps.h"
#include "hub/WritingChecks.h"
#include "deductee/CorrectionWriter.h"
#include "import/ImportDriver.h"
#include "platform/AppVersion.h"
#include "platform/Database.h"
#include "platform/Dates.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/StorageFailure.h"
#include "session/InvalidPanReport.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"
#include "session/WorkingDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QScopedValueRollback>

namespace mendora {

namespace {

// Put into the original PRN box by a right click on Help.
const QString kFixedPrn = QStringLiteral("123456789012345");

// Placed before the error text when opening or resetting fails.
const QString kOpeningFailed = QStringLiteral("The statement could not be opened: ");

// The backup before a rebuild failed: nothing was rebuilt, and the earlier backup (a failed copy
// never replaces it) is as it was.
QString BackupFailureMessage(const QString& backup, bool earlierBackup, const QString& error, StorageFault fault)
{
    const QString notDone = QStringLiteral("The backup of the statement was not written, so the newer version was not taken");
    const QString kept = earlierBackup ? QStringLiteral("The earlier backup %1 was kept as it was, and nothing else was changed.")
                                             .arg(QDir::toNativeSeparators(backup))
                                       : QStringLiteral("Nothing else was changed.");
    // A read that failed, or a page that came back damaged, is the working database's: the backup
    // only reads it.
    const bool read = fault == StorageFault::ReadFailed || fault == StorageFault::Damaged;
    // The place named in the message depends on the fault: the working database for a failed or
    // damaged read, otherwise the backup's folder.
    return StorageFailureMessage(notDone, fault, read ? WorkingDatabasePlace() : FolderPlace(backup), kept, error);
}

} // namespace

HubController::HubController(Session& session, HubView& view) : m_session(session), m_view(view)
{
    // A new hub starts with today as the creation date and a downloaded statement, in both its
    // fields and the session.
    m_fields.creationDate = Today();
    m_fields.downloaded = true;
    m_session.g_FromDownloaded = true;
}

void HubController::setCreationDate(bool empty, const QDate& date)
{
    m_fields.creationDateEmpty = empty;
    m_fields.creationDate = date;
}

void HubController::setFormNo(const QString& formNo)
{
    // An unchanged value is not passed on, so repeated sets do not reach the session. The same
    // holds for the year and the quarter below.
    if (formNo == m_fields.formNo)
        return;
    m_fields.formNo = formNo;
    m_session.setFormNo(formNo);
}

void HubController::setFyText(const QString& fyText)
{
    if (fyText == m_fields.fyText)
        return;
    m_fields.fyText = fyText;
    m_session.setFinancialYear(fyText);
}

void HubController::setQuarter(const QString& quarter)
{
    if (quarter == m_fields.quarter)
        return;
    m_fields.quarter = quarter;
    m_session.setQuarter(quarter);
}

// --- activation -----------------------------------------------------------------------------------

void HubController::prompt(HubPromptEvent event)
{
    // The next state and action come from the prompt state machine, given the view's facts. The
    // state is stored before acting, so that the ActivationEnds event fed back by runActivation
    // meets the new state.
    const HubPromptStep step = NextHubPrompt(m_prompt, event, m_view.promptFacts());
    m_prompt = step.state;
    switch (step.action) {
    case HubPromptAction::None:
        break;
    case HubPromptAction::Activate:
        runActivation();
        break;
    case HubPromptAction::Later:
    case HubPromptAction::AwaitReading:
        m_view.promptLater(step.action);
        break;
    }
}

void HubController::runActivation()
{
    // The guard feeds ActivationEnds back even when the counts or the version check throw.
    const auto ended = qScopeGuard([this] { prompt(HubPromptEvent::ActivationEnds); });
    refreshChangeCounts();
    startVersionCheck();
}

void HubController::refreshChangeCounts()
{
    Database& db = m_session.g_WorkDb;
    bool prompt = false;
    // If the deductor type cannot be read, no choice is asked for.
    IgnoreDbFailure("an unreadable deductor type asks for no new one; the counts below report the database",
                    [&] { prompt = DeductorTypeNeedsChoice(db); });
    if (prompt) {
        ShowMessage(QStringLiteral("Please select new deductor type before proceeding"));
        // The deductor editor works on the TAN shown in the hub.
        m_session.g_DeductorTan = m_fields.tan;
        // Shown without a following activation: the prompt returns at the next one.
        m_view.openEditor({kFrmDeductor, true});
    }

    // Cleared first so that labels without a positive count show empty.
    m_controls.counts.clear();
    const ChangeCountResult counts = CountChanges(db);
    for (const ChangeCount& c : counts.counts)
        m_controls.counts.insert(c.label, c.text);
    // A count can only turn changes made on; nothing here turns it off.
    if (counts.changesMade)
        m_changesMade = true;
    m_view.showState();
}

void HubController::startVersionCheck()
{
    // Only one check runs at a time; the callback clears the flag.
    if (m_versionCheckRunning)
        return;
    // An upgrade label still showing "#" is hidden while the check runs.
    if (m_controls.upgradeText == QLatin1String("#")) {
        m_controls.upgradeVisible = false;
        m_view.showState();
    }
    const std::optional<QString> page = VersionPageAddress();
    // Without a page address no check starts and the flag stays clear.
    if (!page)
        return;
    m_versionCheckRunning = true;
    CheckOnlineVersion(*page, VersionNumberText(), this, [this](const VersionCheckResult& r) {
        m_versionCheckRunning = false;
        applyVersionResult(r);
    });
}

void HubController::applyVersionResult(const VersionCheckResult& r)
{
    // A current version hides the upgrade label and keeps the rest as it was.
    if (r.outcome == VersionOutcome::Current) {
        m_controls.upgradeVisible = false;
        m_view.showState();
        return;
    }
    m_controls.upgradeText = r.text;
    m_controls.upgradeVisible = true;
    m_view.showState();
    // Only a page that clearly names a newer version blocks the opening of statements.
    if (r.outcome != VersionOutcome::OldVersion)
        return;
    ShowMessage(QStringLiteral("Your are using old version! Upgrade the version before ")
                    + QStringLiteral("creating vAvo correction statement"),
                kDefaultTitle, MsgIcon::Critical, MsgButtons::Ok);
    // Set only for OldVersion; other outcomes show their text without disabling anything.
    m_controls.orgDisabledForOldVersion = true;
    m_view.showState();
}

// --- editors --------------------------------------------------------------------------------------

void HubController::editorButton(HubEditorButton button)
{
    openEditor(RouteEditorButton(button, m_session, m_fields.tan, m_fields.formNo, m_fields.fyText));
}

void HubController::openEditor(const EditorRoute& route)
{
    if (route.window.isEmpty())
        return;
    if (m_view.openEditor(route) && route.modal)
        prompt(HubPromptEvent::ModalEnded);
}

void HubController::showEditorFrame()
{
    m_controls.mainVisible = true;
    m_controls.helpVisible = false;
    // The salary buttons and the reasons mode follow the form and quarter. A caption is replaced
    // only when one is given.
    const SalaryButtons b = SalaryButtonsFor(m_fields.formNo, m_fields.quarter);
    m_controls.salaryEnabled = b.salaryEnabled;
    m_controls.panSalaryEnabled = b.panSalaryEnabled;
    if (!b.salaryCaption.isEmpty())
        m_controls.salaryCaption = b.salaryCaption;
    m_session.g_ReasonsMode = b.reasonsMode;
    m_view.showState();
    m_view.focus(HubFocus::Create);
}

void HubController::setCancel(bool cancel)
{
    m_fields.cancel = cancel;
    HubControls& c = m_controls;
    // Cancelling disables every editor button and shows the reasons caption on the salary button.
    if (cancel) {
        c.deductorEnabled = c.deducteeEnabled = c.challanEnabled = c.panEnabled = c.panSalaryEnabled = false;
        c.salaryCaption = kReasonsCaption;
        c.salaryEnabled = false;
    } else {
        c.deductorEnabled = c.deducteeEnabled = c.challanEnabled = c.panEnabled = true;
        // 24Q Q4 gets the salary details caption and the PAN salary button. Other statements
        // enable the salary button but keep its caption and leave the PAN salary button as it was.
        if (m_fields.formNo == QLatin1String("24Q") && m_fields.quarter == QLatin1String("Q4")) {
            c.salaryCaption = kSalaryDetailsCaption;
            c.salaryEnabled = true;
            c.panSalaryEnabled = true;
        } else {
            c.salaryEnabled = true;
        }
    }
    m_view.showState();
}

// --- opening a statement, reset ---------------------------------------------------------------------

void HubController::setImportRunning(bool running)
{
    m_controls.importRunning = running;
    m_view.showState();
}

void HubController::showWork(qint64 done, qint64 total, const QString& text)
{
    m_controls.progressShown = true;
    // The maximum is at least 1, so a total of 0 still gives a usable bar with maximum 1.
    m_controls.progressMaximum = qMax<qint64>(total, 1);
    m_controls.progressValue = done;
    m_controls.statusText = text;
    m_view.showProgress();
}

// Opens the statement's working database again; a database that is missing or cannot be opened
// is a failure the user is told about, naming the file and the database's error.
void HubController::openWorkingDatabase()
{
    Database& db = m_session.g_WorkDb;
    // Closed first, so a failure below leaves the database closed rather than open on the old
    // file.
    db.close();
    const QString name = m_session.g_WorkDbName;
    // An empty name is reported the same way as a missing file.
    if (name.isEmpty() || !QFile::exists(name))
        throw DbError(QStringLiteral("the working database %1 is missing.").arg(QDir::toNativeSeparators(name)));
    QString error;
    StorageFault fault = StorageFault::None;
    if (!db.open(name, &error, &fault))
        throw DbError(QStringLiteral("the working database %1 cannot be opened. %2").arg(QDir::toNativeSeparators(name), error),
                      fault);
}

void HubController::showOpenStatement()
{
    Session& s = m_session;
    // The path is shown only while the working database is the one last opened from it. After a
    // rebuild that failed, for example, the box is left empty.
    const QString path = m_opened.database == s.g_WorkDbName ? m_opened.statementPath : QString();
    m_fields.statementPath = path;
    s.g_StatementPath = path;
    m_fields.rrrNo.clear();
    m_fields.prevRrrNo.clear();
    // The PRNs are cleared first so that a failed read leaves them empty rather than stale.
    IgnoreDbFailure("PRNs that cannot be read leave the boxes empty; the counts after them report the database",
                    [&] { StoredStatementPrns(s.g_WorkDb, m_fields.rrrNo, m_fields.prevRrrNo); });
    m_view.showState();
}

void HubController::showNoStatement()
{
    // The database is closed and the session identity emptied before the hub forgets the opened
    // pair.
    m_session.g_WorkDb.close();
    m_session.setIdentity(QString(), QString(), QString());
    m_session.g_StatementPath.clear();
    m_opened = {};
    clearIdentity();
    m_fields.statementPath.clear();
    m_controls.deleteVisible = false;
    m_controls.mainVisible = false;
    m_controls.helpVisible = true;
    m_view.showState();
}

void HubController::clearIdentity()
{
    // The setters pass the empty values on to the session.
    setTan(QString());
    setFyText(QString());
    setFormNo(QString());
    setQuarter(QString());
    m_fields.coName.clear();
    m_fields.rrrNo.clear();
    m_fields.prevRrrNo.clear();
}

ImportResult HubController::runImport(bool reset)
{
    ImportRequest request;
    request.path = m_fields.statementPath;
    request.downloaded = m_fields.downloaded;
    request.reset = reset;
    request.askBeforeReset = m_askBeforeReset;
    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    // Progress reaches the window only on the last line or when 100 ms have passed since the last
    // repaint. Lines arriving every 30 ms are shown about every fourth line.
    request.progress = [this, &sinceRepaint](qint64 line, qint64 lineCount, const ImportLineText& text) {
        // The window shows the progress a few times a second; the controls that start work are disabled.
        if (line != lineCount && sinceRepaint.elapsed() < 100)
            return;
        sinceRepaint.restart();
        showWork(line, lineCount, text);
    };
    // The bar stays hidden until the import reports its first progress.
    m_controls.progressShown = false;
    m_controls.progressValue = -1;
    setImportRunning(true);
    ImportResult r;
    {
        // The guard re-enables the controls even when the import or its message throws.
        const auto done = qScopeGuard([this] {
            m_controls.statusText.clear();
            setImportRunning(false);
        });
        r = ImportConsolidatedStatement(m_session, request);
        // Said while the hub still shows the finished reading, its controls disabled.
        SayImportOutcome(r);
    }

    // An identity set with all three of form, TAN and year empty marks a refused file.
    if (r.identitySet && r.identity.formNo.isEmpty() && r.identity.tan.isEmpty() && r.identity.fyText.isEmpty()) {
        // A refused file empties the identity boxes and both PRNs (a stale PRN must not reach a
        // file) and leaves the PRN boxes' enabled state as it was.
        clearIdentity();
    } else if (r.identitySet) {
        const StatementIdentity& id = r.identity;
        setFormNo(id.formNo);
        setTan(id.tan);
        setFyText(id.fyText);
        setQuarter(id.quarter);
        m_fields.coName = id.coName;
        // PRNs replace the boxes only when the file supplied them; otherwise the typed PRNs stay.
        if (id.prnFromFile) {
            m_fields.rrrNo = id.rrrNo;
            m_fields.prevRrrNo = id.prevRrrNo;
        }
        // The PRN boxes stay editable only when the file gave no PRNs.
        m_controls.prnEnabled = !id.prnFromFile;
    }
    if (r.clearPath)
        m_fields.statementPath.clear();
    if (r.showReset)
        m_controls.deleteVisible = true;
    if (r.fileAccepted)
        m_fileAccepted = *r.fileAccepted;
    m_statementFileDate = r.statementFileDate;
    m_controls.versionCaption = r.versionCaption;
    m_view.showState();
    if (r.clearPath)
        m_view.focus(HubFocus::StatementPath);
    return r;
}

void HubController::openStatement()
{
    // Ignored while an import runs, so a second import cannot start over it.
    if (m_controls.importRunning)
        return;
    // Without a dialog service the choice counts as cancelled.
    const QString chosen = services().dialogs
        ? services().dialogs->openFile(QString(), QString(), QStringLiteral("FVU File(*.tds)"))
        : QString();
    if (!chosen.isEmpty()) {
        m_fields.statementPath = chosen;
        m_view.showState();
    } else {
        m_view.focus(HubFocus::StatementPath);
        // A cancelled choice goes on only with a path typed into the box, never re-reading the
        // statement that is open.
        const QString typed = m_fields.statementPath;
        // An empty box, or the path of the statement already open, ends the opening without a
        // message.
        if (typed.trimmed().isEmpty() || (m_session.g_WorkDb.isOpen() && typed == m_session.g_StatementPath))
            return;
    }

    QString programFolder = ProgramFolder();
    if (!programFolder.endsWith(QLatin1Char('/')))
        programFolder += QLatin1Char('/');
    // The import is not started without the certificate file in the program folder.
    if (!QFile::exists(programFolder + QStringLiteral("NSDL-Root.cer"))) {
        ShowMessage(QStringLiteral("NSDL-Root Certificate is missing from [") + programFolder + QStringLiteral("] folder."),
                    QStringLiteral("Mendora"), MsgIcon::Critical);
        return;
    }
    // Hidden before the import; runImport shows it again when the import reports showReset. The
    // rebuild test below uses it to recognise a statement opened before.
    m_controls.deleteVisible = false;
    m_view.showState();
    if (runImport(false).outcome == ImportOutcome::Failed) {
        // A file the import gave up on part-way is not open, and the statement opened before may
        // already be closed: the hub shows neither, only its help frame.
        showNoStatement();
        return;
    }
    // A file the import did not accept leaves the help frame showing and opens nothing.
    if (!m_fileAccepted) {
        m_controls.helpVisible = true;
        m_view.showState();
        return;
    }
    m_controls.mainVisible = false;
    m_view.showState();

    Session& s = m_session;
    Database& db = s.g_WorkDb;
    try {
        openWorkingDatabase();
        CorrectionWriter::MendedLineNumbers mended;
        {
            // The line numbers of every row are read again where the record of them is missing
            // (a statement an earlier release imported) or disagrees with the rows: shown on the
            // bar as they are read, the controls that start work disabled meanwhile.
            m_view.showBusy(true);
            bool working = false;
            // The progress state is undone only if a callback actually ran. The busy state is
            // always cleared.
            const auto idle = qScopeGuard([this, &working] {
                if (working) {
                    m_controls.progressShown = false;
                    m_controls.progressValue = -1;
                    m_controls.statusText.clear();
                    setImportRunning(false);
                }
                m_view.showBusy(false);
            });
            // Builds one progress callback per phase with its own text; its first call disables
            // the controls. The phases report in thousandths, so 500 shows half the bar.
            const auto onTheBar = [this, &working](const QString& text) {
                return [this, &working, text](int permille) {
                    if (!working) {
                        working = true;
                        setImportRunning(true);
                    }
                    showWork(permille, 1000, text);
                };
            };
            RunOpeningList(s, onTheBar(QStringLiteral("Reading the line numbers of the deductee rows...")));
            mended = CorrectionWriter::MendSharedLineNumbers(db, onTheBar(QStringLiteral("Giving the added deductees new line numbers...")));
        }
        // The user is told only when some line numbers were changed.
        if (!mended.isEmpty())
            ShowMessageWithDetail(mended.text, mended.detail, kDefaultTitle, MsgIcon::Information);
        ReportInvalidPans(db);

        // A statement opened before, from a file whose PRNs or creation date differ: a newer download.
        bool rebuilt = false;
        if (m_controls.deleteVisible
            && IsNewerDownload(db, m_fields.rrrNo, m_fields.prevRrrNo, m_statementFileDate)) {
            // The reset below runs without its question. The old value returns when this block
            // ends.
            QScopedValueRollback<bool> noQuestion(m_askBeforeReset, false);
            rebuilt = true;
            ShowMessage(QStringLiteral("An earlier version of consolidated FVU file for this period is already available. ")
                            + QStringLiteral("\r\n")
                            + QStringLiteral("It is understood that you have downloaded a newer version of the file. Data in the newer version ")
                            + QStringLiteral("\r\n")
                            + QStringLiteral("will be considered for correction and data in the older version will be ignored."),
                        kDefaultTitle, MsgIcon::Warning);
            const QString backup = BackupPathFor(s.g_WorkDbName);
            const bool earlierBackup = QFileInfo::exists(backup);
            QString error;
            StorageFault fault = StorageFault::None;
            // When the backup fails, nothing is reset: the user is told, and the statement is
            // shown as open.
            if (!BackupWorkingDatabase(s, &error, &fault)) {
                ShowMessage(BackupFailureMessage(backup, earlierBackup, error, fault), QStringLiteral("Mendora"),
                            MsgIcon::Critical);
                showOpenStatement();
                return;
            }
            // The reset reloads the deductor types and the counts itself.
            resetSteps();
        } else if (m_controls.deleteVisible && !m_controls.prnEnabled) {
            // The same file again: the boxes show the PRNs its import kept, not line 2's.
            StoredStatementPrns(db, m_fields.rrrNo, m_fields.prevRrrNo);
            m_view.showState();
        }

        EnsureSalaryTable(s);
        // A rebuild already loaded the deductor types and the counts through the reset.
        if (!rebuilt) {
            LoadDeductorStatus(s, true);
            refreshChangeCounts();
        }

        const CorrectionDates dates = ReadCorrectionDates(db);
        if (dates.found) {
            auto d = [](const QDate& date) { return FormatDate(date, u"dd/mm/yyyy"); };
            // A recorded file creation date takes precedence over the date of corrections;
            // remittance natures are added only when corrections are continued.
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
            // The date of corrections is shown whichever message was given.
            if (dates.correctionsMade.isValid()) {
                m_fields.correctionDate = dates.correctionsMade;
                m_view.showState();
            }
        }
    } catch (const DbError& e) {
        // Any database failure while opening leaves no statement open and shows the help frame.
        showNoStatement();
        ShowFailure(e, kOpeningFailed);
        return;
    }
    // Recorded only after a full opening; showOpenStatement compares against this pair.
    m_opened = {s.g_WorkDbName, m_fields.statementPath};
    showEditorFrame();
}

void HubController::resetAllChanges()
{
    try {
        resetSteps();
    } catch (const DbError& e) {
        ShowFailure(e, kOpeningFailed);
    }
}

void HubController::resetSteps()
{
    // Any answer but Yes keeps every change, and the default button is No.
    if (m_askBeforeReset
        && ShowMessage(QStringLiteral("Do you want to Delete all Changes"), kDefaultTitle, MsgIcon::Question,
                       MsgButtons::YesNoDefaultNo)
            != MsgAnswer::Yes)
        return;
    Session& s = m_session;
    Database& db = s.g_WorkDb;
    // Closed so that the import can replace the database file.
    db.close();
    bool rebuilt = false;
    {
        m_controls.deleteEnabled = false;
        m_view.showState();
        // The delete button is disabled while the import runs and enabled again even if it throws.
        const auto enable = qScopeGuard([this] {
            m_controls.deleteEnabled = true;
            m_view.showState();
        });
        // The import builds the new database beside the old one and replaces it only when complete.
        rebuilt = runImport(true).outcome == ImportOutcome::Imported;
        if (rebuilt)
            ReportInvalidPans(db);
    }
    try {
        // Reopened whatever the import's outcome.
        openWorkingDatabase();
    } catch (const DbError& e) {
        // Whatever the import did, the statement is not open now: the hub says so and shows none.
        showNoStatement();
        ShowFailure(e, QStringLiteral("The statement was closed, as its working database could not be opened again: "));
        return;
    }
    // After a rebuild the new pair is recorded. Otherwise showOpenStatement restores the path and
    // the stored PRNs.
    if (rebuilt)
        m_opened = {s.g_WorkDbName, m_fields.statementPath};
    else
        showOpenStatement();
    // Each step of the reset ignores its failure and the next one runs.
    IgnoreDbFailure("the reset list's statements are skipped when they fail", [&] { RunResetList(s); });
    IgnoreDbFailure("the reset goes on without the filed deductor type", [&] { LoadFiledDeductorStatus(s); });
    // A rebuilt statement has no corrected deductor type.
    if (rebuilt) {
        s.g_RevDeductorStatus.clear();
    } else {
        // The corrections were kept: the corrected deductor type stands.
        IgnoreDbFailure("the reset goes on without the corrected deductor type", [&] { LoadRevisedDeductorStatus(s); });
    }
    // The counts are refreshed after every step of the reset, whether or not it failed.
    refreshChangeCounts();
}

// --- writing ------------------------------------------------------------------------------------------

void HubController::createCorrectionFile()
{
    WritingInputs in;
    in.rrrNo = m_fields.rrrNo;
    in.prevRrrNo = m_fields.prevRrrNo;
    in.tan = m_fields.tan;
    in.fyText = m_fields.fyText;
    in.dateEmpty = m_fields.creationDateEmpty;
    in.date = m_fields.creationDate;
    in.cancel = m_fields.cancel;
    in.changesMade = m_changesMade;
    // A failing check shows its error and writes nothing.
    WritingCheck check = WritingCheck::Stop;
    try {
        check = CheckBeforeWriting(m_session, in);
    } catch (const DbError& e) {
        ShowFailure(e);
        return;
    }
    // Only Proceed goes on to write; every other result focuses a box, opens the deductor editor
    // or stops.
    switch (check) {
    case WritingCheck::FocusPrn:
        m_view.focus(HubFocus::Prn);
        return;
    case WritingCheck::FocusDate:
        m_view.focus(HubFocus::CreationDate);
        return;
    case WritingCheck::ChooseDeductorType:
        openEditor({kFrmDeductor, true});
        return;
    case WritingCheck::Stop:
        return;
    case WritingCheck::Proceed:
        break;
    }
    // The writer window depends on the financial year. A writer that has no create function does
    // nothing.
    const QString writer = WriterWindowFor(m_fields.fyText);
    const HubCreateFile createFile = HubWindows::findCreateFile(writer);
    if (!createFile)
        return;
    // Zeroed so that a create function that writes nothing leaves 0, and the writer window is then
    // not opened.
    m_session.g_BatchCount = 0;
    createFile(m_session);
    if (m_session.g_BatchCount == 0)
        return;
    openEditor({writer, false});
}

// --- links and help -------------------------------------------------------------------------------------

void HubController::openHelp()
{
    OpenFileOrSay(ProgramPath(QStringLiteral("help/RConcepts.html")));
}

void HubController::putFixedPrn()
{
    // The PRN is set only in the hub's field; it reaches the session only when a file is written.
    m_fields.rrrNo = kFixedPrn;
    m_view.showState();
}

void HubController::openBlog() { OpenBlog(); }

void HubController::openStatusPage()
{
    if (const std::optional<QString> page = TinStatusPageAddress())
        OpenUrlOrSay(*page);
}

// --- closing --------------------------------------------------------------------------------------------

bool HubController::close()
{
    // The hub refuses to close while an import runs.
    if (m_controls.importRunning)
        return false;
    Database& db = m_session.g_WorkDb;
    if (db.isOpen()) {
        // An open statement gets the current time as its corrections date before it is closed.
        StampCorrectionsMadeDate(db, Now());
        db.close();
    }
    return true;
}

} // namespace mendora
