// The hub's workflows without a window: a recording view stands in for frmRMain.
#include "hub/HubController.h"
#include "hub/HubPrompt.h"
#include "hub/HubWindows.h"
#include "platform/Database.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "HubStatements.h"

#include <QFile>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// What the controller asked of its window.
struct RecordingView : HubView {
    // Counts every request to redraw, so a test can check the controller asked for one.
    void showState() override { ++shown; }
    // Keeps every focus request in order; the tests read focused.last() to see where the
    // controller left the focus after a workflow.
    void focus(HubFocus target) override { focused.append(target); }
    // Stands in for showing an editor: it records the route, and a modal route runs the test's
    // onOpen handler as if the window were on screen.
    bool openEditor(const EditorRoute& route) override
    {
        // Each entry is the window name plus " modal" or " modeless", so tests compare opened with
        // strings built the same way, such as kFrmTransFVU3 + " modal".
        opened.append(route.window + (route.modal ? QStringLiteral(" modal") : QStringLiteral(" modeless")));
        // Reports the window as shown only for a modal route with a handler that returns true; a
        // modeless route, or a test that set no onOpen, reads as not shown.
        return route.modal && onOpen && onOpen(route);
    }
    // Counts progress requests; opensAStatement only checks that at least one came while a file
    // was read.
    void showProgress() override { ++progress; }

    int shown = 0;
    int progress = 0;
    QList<HubFocus> focused;
    QStringList opened;
    std::function<bool(const EditorRoute&)> onOpen;   // a modal window shown; empty: none registered
};

// Bundles what each controller test needs: a test home, fake services, a session, the recording
// view and the controller over them. Members are built in declaration order, so hub comes last,
// after the session and view it holds references to.
struct Hub {
    Hub()
    {
        // Every hub starts with this file already present in the test home.
        home.writeFile(QStringLiteral("NSDL-Root.cer"), "certificate");
        // Any Yes/No question the controller asks is answered No unless a test sets another answer
        // first, as countsKeepTheChangesFlag does before the reset.
        fakes.messages.defaultYesNo = MsgAnswer::No;
    }
    // Clears HubWindows after each test, since createFileChecksThenWrites registers a writer
    // there.
    ~Hub() { HubWindows::clear(); }
    // Queues the path as the next answer of the file dialog, then starts the open, so the
    // controller's file chooser returns this path.
    void open(const QString& path)
    {
        fakes.dialogs.results.enqueue(path);
        hub.openStatement();
    }
    // Returns the messages shown since the last call and forgets them, so each check sees only
    // what the step just before it said.
    QStringList messages()
    {
        QStringList out = fakes.messages.texts();
        fakes.messages.shown.clear();
        return out;
    }

    TestHome home;
    FakeServices fakes;
    Session session;
    RecordingView view;
    // Declared last, so session and view already exist when the controller is built with them.
    HubController hub{session, view};
};

// A state or step as the transition table writes it: "Owed", "Owed+Later", "Asking+Activate".
const QStringList kPromptStates = {"Idle", "Worked", "Owed", "AfterReading", "HandingOver", "Asking"};
// Indexed by the int value of HubPromptAction, so its order must follow that enum; index 0 is
// None, which StepText never prints.
const QStringList kPromptActions = {"", "Activate", "Later", "AwaitReading"};

// Turns a step into the table's notation: the state name alone, or state + '+' + action. For
// example, state 5 with action 1 gives "Asking+Activate". value() yields an empty string for an
// index out of range, so an unknown enum value shows up as a mismatch, not a crash.
QString StepText(const HubPromptStep& step)
{
    const QString state = kPromptStates.value(int(step.state));
    return step.action == HubPromptAction::None ? state : state + u'+' + kPromptActions.value(int(step.action));
}

} // namespace

class TstHubController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each state of the hub's prompt under each event: the next state and what is asked. A row per
    // event and what the hub is then; the columns are the states in kPromptStates' order.
    void promptTransitions_data()
    {
        // The event is stored as an int and cast back in promptTransitions; reading and free are
        // the two conditions passed with it.
        QTest::addColumn<int>("event");
        QTest::addColumn<bool>("reading");
        QTest::addColumn<bool>("free");
        QTest::addColumn<QStringList>("next");
        using E = HubPromptEvent;
        // Each row gives the six next steps as one space-separated string, split here into a list
        // in kPromptStates' order.
        const auto row = [](const char* name, E event, bool reading, bool free, const char* next) {
            QTest::newRow(name) << int(event) << reading << free << QString::fromLatin1(next).split(u' ');
        };
        //                                                      Idle Worked Owed AfterReading HandingOver Asking
        row("modeless input", E::ModelessInput, false, true,
            "Worked Worked Owed AfterReading HandingOver Asking");
        row("hub activated", E::HubActivated, false, true,
            "Idle Owed+Later Owed+Later AfterReading HandingOver Asking");
        row("modeless ended", E::ModelessEnded, false, true,
            "Owed+Later Owed+Later Owed AfterReading HandingOver Asking");
        // Whatever the state, the start of a road hands over.
        row("road starts", E::RoadStarts, false, true,
            "HandingOver HandingOver HandingOver HandingOver HandingOver HandingOver");
        row("road ends", E::RoadEnds, false, true,
            "Idle Worked Owed AfterReading Owed+Later Asking");
        // Asked gives the same answers with a window in front as without (the next row), so only
        // reading changes its outcome.
        row("asked", E::Asked, false, true,
            "Asking+Activate Asking+Activate Asking+Activate Asking+Activate HandingOver Asking");
        row("asked, a window in front", E::Asked, false, false,
            "Asking+Activate Asking+Activate Asking+Activate Asking+Activate HandingOver Asking");
        row("asked while reading", E::Asked, true, true,
            "AfterReading+AwaitReading AfterReading+AwaitReading AfterReading+AwaitReading AfterReading HandingOver Asking");
        row("modal ended", E::ModalEnded, false, true,
            "Asking+Activate Asking+Activate Asking+Activate Asking+Activate HandingOver+Activate Asking");
        row("modal ended while reading", E::ModalEnded, true, false,
            "Asking+Activate Asking+Activate Asking+Activate Asking+Activate HandingOver+Activate Asking");
        // Here free decides it: with no window in front, Worked and Owed ask at once; with one in
        // front (the next row), they become Owed and wait.
        row("command starts", E::CommandStarts, false, true,
            "Idle Asking+Activate Asking+Activate AfterReading HandingOver Asking");
        row("command starts, a window in front", E::CommandStarts, false, false,
            "Idle Owed Owed AfterReading HandingOver Asking");
        row("command starts while reading", E::CommandStarts, true, true,
            "Idle AfterReading+AwaitReading AfterReading+AwaitReading AfterReading HandingOver Asking");
        row("free", E::Free, false, true,
            "Idle Worked Asking+Activate Asking+Activate HandingOver Asking");
        row("free, a window in front", E::Free, false, false,
            "Idle Worked Owed Owed HandingOver Asking");
        row("free while reading", E::Free, true, true,
            "Idle Worked AfterReading+AwaitReading AfterReading HandingOver Asking");
        // Only Asking leaves its state when an activation ends; it returns to Idle.
        row("activation ends", E::ActivationEnds, false, true,
            "Idle Worked Owed AfterReading HandingOver Idle");
        // Closing returns every state to Idle with nothing asked.
        row("closed", E::Closed, false, true,
            "Idle Idle Idle Idle Idle Idle");
    }
    void promptTransitions()
    {
        QFETCH(int, event);
        QFETCH(bool, reading);
        QFETCH(bool, free);
        QFETCH(QStringList, next);
        // Guards against a malformed row: a row without exactly six entries fails here, so the
        // comparison below never lines up the wrong columns.
        QCOMPARE(next.size(), kPromptStates.size());
        QStringList got;
        for (int state = 0; state < kPromptStates.size(); ++state)
            got << StepText(NextHubPrompt(HubPrompt(state), HubPromptEvent(event), {.reading = reading, .free = free}));
        QCOMPARE(got, next);
    }

    // The controller asks as the table says: an activation asked for while one runs (a modal
    // window it opened closing, Activate) runs no other; once it has run, the next one does.
    void activationRunsOnce()
    {
        Hub h;
        FixtureDb db(h.home, h.session, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
        // A filed deductor status of "C" makes activate() ask for a new deductor type, and that
        // opens the deductor editor modally, so onOpen runs.
        db.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("C")}});
        int nested = 0;
        HubPrompt during = HubPrompt::Idle;
        // Inside the modal window, this records the prompt state, tries a nested activation, then
        // reports the modal ending, just as a real window closing would.
        h.view.onOpen = [&](const EditorRoute&) {
            during = h.hub.promptState();
            h.hub.activate();
            h.hub.prompt(HubPromptEvent::ModalEnded);
            ++nested;
            return true;
        };
        h.hub.activate();
        // One call means the nested activate() opened no second editor.
        QCOMPARE(nested, 1);
        QCOMPARE(during, HubPrompt::Asking);
        QCOMPARE(h.hub.promptState(), HubPrompt::Idle);
        QCOMPARE(h.messages(), QStringList{QStringLiteral("Please select new deductor type before proceeding")});
        // With the first activation over, a new one runs again and reaches onOpen a second time.
        h.hub.activate();
        QCOMPARE(nested, 2);
    }

    void opensAStatement()
    {
        Hub h;
        // Before any file is opened, the creation date defaults to the fake clock's today.
        QCOMPARE(h.hub.fields().creationDate, h.fakes.clock.today());
        QVERIFY(h.session.g_FromDownloaded);
        const QString path = Statement26Q(h.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        h.open(path);
        // A first open says the file was read, then asks about invalid PANs; Hub answers No by
        // default, so no list is written.
        QCOMPARE(h.messages(), (QStringList{kReadOver, kInvalidPanQuestion}));
        const HubFields& f = h.hub.fields();
        QCOMPARE(f.statementPath, path);
        QCOMPARE(f.tan, kStatementTan);
        QCOMPARE(f.formNo, QStringLiteral("26Q"));
        QCOMPARE(f.fyText, QStringLiteral("2023-2024"));
        // The quarter comes from the statement file itself (Q3), not from any earlier default.
        QCOMPARE(f.quarter, QStringLiteral("Q3"));
        QCOMPARE(f.rrrNo, QStringLiteral("111111111111111"));
        const HubControls& c = h.hub.controls();
        QVERIFY(c.mainVisible);
        QVERIFY(!c.helpVisible);
        QVERIFY(!c.deleteVisible);
        QVERIFY(!c.importRunning);
        QVERIFY(!c.prnEnabled);
        QCOMPARE(c.salaryCaption, QStringLiteral("Reasons For Deduction"));
        QVERIFY(c.statusText.isEmpty());
        QVERIFY(h.view.progress > 0);
        QCOMPARE(h.view.focused.last(), HubFocus::Create);
        QVERIFY(h.session.g_WorkDb.isOpen());
        QVERIFY(h.session.g_ReasonsMode);

        // The same file again shows the reset; a cancelled choice of the open statement reads nothing.
        h.open(path);
        QCOMPARE(h.messages(), (QStringList{kReused, kInvalidPanQuestion}));
        QVERIFY(h.hub.controls().deleteVisible);
        // Nothing is queued in the dialog, so the choice counts as cancelled: nothing is read or
        // said, and the focus returns to the path box.
        h.hub.openStatement();
        QVERIFY(h.messages().isEmpty());
        QCOMPARE(h.view.focused.last(), HubFocus::StatementPath);
    }

    // A refused file empties the identity, in the session as well, and shows the guidance.
    void refusedFileEmptiesTheIdentity()
    {
        Hub h;
        h.open(Statement26Q(h.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        h.messages();
        // Builds a statement whose batch header leaves its last field empty, which the hub refuses
        // after a good file was open.
        h.open(StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"), 69, QString())
                   .write(h.home, QStringLiteral("noprn.tds")));
        QCOMPARE(h.messages(), QStringList{QStringLiteral("Please Select The Proper File !!")});
        const HubFields& f = h.hub.fields();
        // Every identity field must be empty; QVERIFY2 prints any leftover text.
        for (const QString& text : {f.tan, f.formNo, f.fyText, f.quarter, f.coName, f.rrrNo, f.prevRrrNo})
            QVERIFY2(text.isEmpty(), qPrintable(text));
        // The refusal clears the session's copies too, not only the fields on screen.
        QVERIFY(h.session.g_FormNo.isEmpty());
        QVERIFY(h.session.g_FYText.isEmpty());
        QVERIFY(h.hub.controls().helpVisible);
    }

    // Whatever fails in the working database while a statement opens is told: what failed and the
    // database's own error, or for a file that is not a database, that it is damaged in plain
    // words; the editor frame stays hidden.
    void openingFailureIsTold_data()
    {
        QTest::addColumn<QString>("plant");
        QTest::addColumn<QString>("told");
        QTest::newRow("not a database") << "garbage"
                                        << "The statement could not be opened: the working database is damaged: it can be read, but it"
                                           " is not a whole database.\nNothing else was changed.";
        // The engine's words go to the log; the user reads the place that failed.
        QTest::newRow("a table gone") << "DROP TABLE VersionInfo"
                                      << "The statement could not be opened: the working database could not carry out the"
                                         " request.\nNothing else was changed.";
    }
    void openingFailureIsTold()
    {
        QFETCH(QString, plant);
        QFETCH(QString, told);
        Hub h;
        const QString path = Statement26Q(h.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        h.open(path);
        h.messages();
        const QString database = h.home.file(kDataName);
        // "garbage" swaps the working database for 4096 bytes of 'x': a file that can be read but
        // is not a database. The database is closed first so the file can be removed.
        if (plant == QLatin1String("garbage")) {
            h.session.g_WorkDb.close();
            QVERIFY(QFile::remove(database));
            h.home.writeFile(kDataName, QByteArray(4096, 'x'));
        } else {
            // Any other plant is SQL run against the open working database, such as dropping a
            // table the opening needs.
            h.session.g_WorkDb.exec(plant);
        }
        h.open(path);
        const QList<RecordedMessage> shown = h.fakes.messages.shown;
        QVERIFY(!shown.isEmpty());
        const RecordedMessage& m = shown.last();
        // The text must start with the expected sentence; anything after it is allowed, but the
        // engine's raw "no such table" text is not (checked below).
        QVERIFY2(m.text.startsWith(told), qPrintable(m.text));
        QVERIFY2(m.text.size() >= told.size(), qPrintable(m.text));
        QVERIFY2(!m.text.contains(QLatin1String("no such table")), qPrintable(m.text));
        QCOMPARE(m.title, QStringLiteral("Mendora"));
        QCOMPARE(m.icon, MsgIcon::Critical);
        // After the failure, the editor frame stays hidden.
        QVERIFY(!h.hub.controls().mainVisible);
    }

    // The counts set the changes flag; it stays when the corrections go (a reset keeps it too).
    void countsKeepTheChangesFlag()
    {
        Hub h;
        const QString path = Statement26Q(h.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        h.open(path);
        QVERIFY(!h.hub.changesMade());
        // Inserts one correction row with Mode 'D' straight into the database; the next activation
        // counts it as a deletion.
        h.session.g_WorkDb.exec(QStringLiteral("INSERT INTO RTran (Period, DocNo, Mode) VALUES ('1', 3, 'D')"));
        h.hub.activate();
        QCOMPARE(h.hub.controls().counts.value(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));
        QVERIFY(h.hub.changesMade());

        // Reopening the same file leaves the changes flag set until the reset below.
        h.open(path);
        h.messages();
        // Answers Yes to the reset question, which comes first among the messages.
        h.fakes.messages.answer(MsgAnswer::Yes);
        h.hub.resetAllChanges();
        QCOMPARE(h.messages().value(0), QStringLiteral("Do you want to Delete all Changes"));
        QVERIFY(h.hub.controls().counts.value(QStringLiteral("lblDedDel")).isEmpty());
        QVERIFY(h.hub.controls().deleteEnabled);
        // The counts are gone, but changesMade and askBeforeReset stay true after the reset.
        QVERIFY(h.hub.changesMade());
        QVERIFY(h.hub.askBeforeReset());
    }

    // A modal editor is followed by an activation (a recount), a modeless one is not; the
    // deductor type prompt opens the deductor editor without a nested activation.
    void editorsAndActivations()
    {
        Hub h;
        FixtureDb db(h.home, h.session, QStringLiteral("24Q"), QStringLiteral("2019-2020"), QStringLiteral("Q4"));
        EnsureSalaryTable(h.session);
        // Sets the identity through the controller's setters instead of opening a file, then shows
        // the editor frame directly.
        h.hub.setTan(QStringLiteral("ABCD12345E"));
        h.hub.setFormNo(QStringLiteral("24Q"));
        h.hub.setFyText(QStringLiteral("2019-2020"));
        h.hub.setQuarter(QStringLiteral("Q4"));
        h.hub.showEditorFrame();
        // While a modal editor is open, this adds a row to RTran, standing in for an edit the user
        // made there.
        h.view.onOpen = [&](const EditorRoute&) {
            db.sql(QStringLiteral("INSERT INTO RTran (DocNo, Mode) VALUES (7, 'A')"));
            return true;
        };
        // For 2019-2020, the Deductee button routes to the FVU3 window modally, and the activation
        // after it recounts: "Added: 1".
        h.hub.editorButton(HubEditorButton::Deductee);
        QCOMPARE(h.view.opened, QStringList{kFrmTransFVU3 + QStringLiteral(" modal")});
        QCOMPARE(h.hub.controls().counts.value(QStringLiteral("lblDedAdd")), QStringLiteral("Added: 1"));

        db.sql(QStringLiteral("DELETE FROM RTran"));
        // Salary details for 24Q 2019-2020 open modeless, so no recount follows: the count still
        // says "Added: 1" though RTran was emptied.
        h.hub.editorButton(HubEditorButton::SalaryDetails);
        QCOMPARE(h.view.opened.last(), kFrmSalary1819 + QStringLiteral(" modeless"));
        QCOMPARE(h.hub.controls().counts.value(QStringLiteral("lblDedAdd")), QStringLiteral("Added: 1"));

        h.view.opened.clear();
        // A filed status of "C" turns the next activation into the deductor type prompt; the
        // deductor editor is the only window opened.
        db.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("C")}});
        h.hub.activate();
        QCOMPARE(h.view.opened, QStringList{kFrmDeductor + QStringLiteral(" modal")});
        QCOMPARE(h.messages(), QStringList{QStringLiteral("Please select new deductor type before proceeding")});
        // Opening the deductor editor hands it the TAN set on the hub.
        QCOMPARE(h.session.g_DeductorTan, QStringLiteral("ABCD12345E"));
    }

    // The checks before writing move the focus; once they pass, the writer of the year runs and
    // its window opens modeless.
    void createFileChecksThenWrites()
    {
        Hub h;
        FixtureDb db(h.home, h.session, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
        // Filed status "A" and a ten-character responsible PAN, so neither the deductor type check
        // nor the PAN check stops the writing below.
        db.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("A")}, {QStringLiteral("TANRegNo"), QStringLiteral("ABCDE1234F")}});
        h.hub.setTan(QStringLiteral("ABCD12345E"));
        h.hub.setFyText(QStringLiteral("2023-2024"));
        int written = 0;
        // Registers the writer for the FVU3 window, which 2023-2024 routes to; it counts its runs
        // and sets a batch count.
        HubWindows::addCreateFile(kFrmCreateFileFVU3, [&](Session& s) {
            ++written;
            s.g_BatchCount = 1;
        });
        // With no PRN set, the first check moves the focus to the PRN box and nothing is written.
        h.hub.createCorrectionFile();
        QCOMPARE(h.view.focused.last(), HubFocus::Prn);
        QCOMPARE(written, 0);

        h.hub.setRrrNo(QStringLiteral("111"));
        h.hub.setCreationDate(false, QDate());
        // With the PRN filled, the empty creation date stops it next and takes the focus.
        h.hub.createCorrectionFile();
        QCOMPARE(h.view.focused.last(), HubFocus::CreationDate);
        QCOMPARE(written, 0);

        h.hub.setCreationDate(false, QDate(2024, 2, 10));
        // Clears any messages left from the failed attempts before the run that passes.
        h.messages();
        h.hub.createCorrectionFile();
        QCOMPARE(written, 1);
        // Once the checks pass, the PRN is copied into the session before the writer runs.
        QCOMPARE(h.session.g_RRRNo, QStringLiteral("111"));
        QCOMPARE(h.view.opened, QStringList{kFrmCreateFileFVU3 + QStringLiteral(" modeless")});
    }

    void helpLinksAndClosing()
    {
        Hub h;
        // Help opens help/RConcepts.html from the test home through the desktop service.
        h.hub.openHelp();
        QCOMPARE(h.fakes.desktop.opened, QStringList{h.home.file(QStringLiteral("help/RConcepts.html"))});
        // The fixed PRN put in the box is 15 characters long.
        h.hub.putFixedPrn();
        QCOMPARE(h.hub.fields().rrrNo.size(), 15);
        h.hub.openStatusPage();
        QVERIFY(h.fakes.desktop.urls.value(0).endsWith(QStringLiteral("/TIN/JSP/tds/linktoUnAuthorizedInput.jsp")));

        h.open(Statement26Q(h.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        // Closing a hub with a statement open succeeds and closes the working database.
        QVERIFY(h.hub.close());
        QVERIFY(!h.session.g_WorkDb.isOpen());
        Database check;
        // Opens the database file separately to check the stamp close() wrote:
        // CorrectionsMadeDate, compared by its first ten characters with today in ISO form
        // (yyyy-MM-dd).
        QVERIFY(check.open(h.home.file(kDataName)));
        QCOMPARE(check.scalar(QStringLiteral("SELECT CorrectionsMadeDate FROM VersionInfo")).toString().left(10),
                 h.fakes.clock.today().toString(Qt::ISODate));
    }
};

// Runs without a GUI application object; the recording view takes the window's place.
QTEST_GUILESS_MAIN(TstHubController)
#include "tst_hubcontroller.moc"
