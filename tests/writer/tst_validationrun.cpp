/*
 * Exercises the writer's validated-file windows, the validation command they build and the CSI
 * file dialog, driving each through a WriterFixture whose f.fakes record messages, started
 * programs, desktop opens, settings and the clock. Most tests first call RunCreateFileFVU3 or
 * RunCreateFile to write the statement and load the window, then click its buttons and check what
 * the recorded services saw. Started programs are usually only recorded, and an onStart hook
 * writes the files the utility would leave, so the window's status refresh can be checked without
 * Java. One test swaps in the real program runner to follow an actual child process, and another
 * reads settings through the real core services before putting the recorded runner back.
 */
#include "Controls.h"
#include "RefusingFiles.h"
#include "WriterFixture.h"
#include "platform/Paths.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "writer/Form27A.h"
#include "writer/ValidationRun.h"
#include "writer/frmCSIFile.h"
#include "writer/frmCreateFile.h"
#include "writer/frmCreateFileFVU3.h"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace mendora;
using namespace mendora::test;

namespace {

// Creates any missing parent folders first, so callers can name files in folders that do not exist
// yet. A failed open records the failure and returns from this helper only; the calling test keeps
// running, and later checks that depend on the file fail on their own.
void touch(const QString& path, const QByteArray& content = "x")
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
}

// A statement with a deductor correction (one C1 batch), ready for the writing run.
struct WindowFixture : WriterFixture {
    // Registers a Parameter row and an RParameter row whose person column differs; that difference
    // is what the writer turns into the single batch later tests count. The jar setting carries a
    // leading backslash, yet the commands in these tests expect the jar as home/Valid92.jar, so
    // ValidationCommand resolves it against a folder. Statement path, TAN and year text feed the
    // utility's last argument, the Form 27A name and the CSI download argument.
    WindowFixture()
    {
        deductor(QStringLiteral("Parameter"));
        deductor(QStringLiteral("RParameter"), {{"person", "new person"}});
        s.g_ValidatorJar = QStringLiteral("\\Valid92.jar");
        s.g_ValidatorVersion = QStringLiteral("9.2");
        s.g_StatementPath = home.file(QStringLiteral("in/MUMA12345B.tds"));
        s.g_BatchTan = QStringLiteral("MUMA12345B");
        s.g_BatchFYText = QStringLiteral("2023-2024");
    }
    // Without this file Command1 reports that the utility is not present and starts nothing, as
    // missingJar shows; tests that expect a started program call it first.
    void jar() { touch(home.file(QStringLiteral("Valid92.jar"))); }
};

// The same on a statement of 2009-10, with the older utility the import chose for it.
struct OlderWindowFixture : WriterFixture {
    // Form 26Q, year 2009-2010 and Q3 make the writer choose frmCreateFile instead of
    // frmCreateFileFVU3. The jar and version set below are the ones the older window is later
    // checked to pass.
    OlderWindowFixture() : WriterFixture(QStringLiteral("26Q"), QStringLiteral("2009-2010"), QStringLiteral("Q3"))
    {
        deductor(QStringLiteral("Parameter"));
        deductor(QStringLiteral("RParameter"), {{"person", "new person"}});
        s.g_ValidatorJar = QStringLiteral("\\Valid2188.jar");
        s.g_ValidatorVersion = QStringLiteral("2.188");
        s.g_StatementPath = home.file(QStringLiteral("in/MUMA12345B.tds"));
        s.g_BatchTan = QStringLiteral("MUMA12345B");
        s.g_BatchFYText = QStringLiteral("2009-2010");
    }
};

// Closes the window made by a test, whoever owns it.
struct WindowGuard {
    // Holds whatever window a test gets back; deleting a null pointer does nothing, so tests whose
    // run refuses need no special case.
    ValidatedFileWindow* w = nullptr;
    // Deleting in the destructor closes the window even when a QVERIFY or QCOMPARE leaves the test
    // early. Each test declares the guard after its fixture, so the window is destroyed before the
    // session and database it reads.
    ~WindowGuard() { delete w; }
};

} // namespace

// Each private slot is one test run by QTest; a slot named X_data fills the rows that its X
// counterpart then runs once per row through QFETCH.
class TstValidationRun : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- status refresh -------------------------------------------------------------------------
    void statusForOutputs_data()
    {
        // The three booleans say which outputs exist: response report, error report and upload
        // file. In the rows, the caption turns to the response file whenever the response report
        // exists. The text is the upload path whenever the upload exists, otherwise the errors
        // note when the error report exists, otherwise the not-yet note. The blue flag follows the
        // upload file alone.
        QTest::addColumn<bool>("html");
        QTest::addColumn<bool>("errHtml");
        QTest::addColumn<bool>("fvu");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blue");
        const QString notYet = "FVU file is not yet created.\r\nClick on Validate vAvo File to Create FVU File";
        const QString errors = "Errors Found During Validation.\r\nClick Open Error File for Details";
        const QString fvu = "/out/26QCQ3.fvu";
        // Worked row: "both reports" has response and error reports but no upload, so the caption
        // is the response file, the text is the errors note and no blue path is shown.
        QTest::newRow("nothing") << false << false << false << "&Error File" << notYet << false;
        QTest::newRow("error report") << false << true << false << "&Error File" << errors << false;
        QTest::newRow("response report only") << true << false << false << "&Response File" << notYet << false;
        QTest::newRow("both reports") << true << true << false << "&Response File" << errors << false;
        QTest::newRow("upload file") << false << false << true << "&Error File" << fvu << true;
        QTest::newRow("upload and error report") << false << true << true << "&Error File" << fvu << true;
        QTest::newRow("upload and response") << true << false << true << "&Response File" << fvu << true;
        QTest::newRow("all") << true << true << true << "&Response File" << fvu << true;
    }
    void statusForOutputs()
    {
        QFETCH(bool, html);
        QFETCH(bool, errHtml);
        QFETCH(bool, fvu);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(bool, blue);
        const ValidationStatus st = StatusForOutputs({html, errHtml, fvu}, QStringLiteral("/out/26QCQ3.fvu"));
        QCOMPARE(st.reportCaption, caption);
        QCOMPARE(st.statusText, text);
        QCOMPARE(st.uploadFileShown, blue);
        // This ties deleteErrorList to the response report alone: the error list is dropped
        // whenever a response report exists, whatever the other two files say.
        QCOMPARE(st.deleteErrorList, html);
    }

    // --- the utility's command --------------------------------------------------------------------
    void validationCommand()
    {
        WindowFixture f;
        Session& s = f.s;
        // The upload path is never set on the session; the command derives it from the txt path by
        // swapping the extension, so .../26QCQ3.txt becomes .../26QCQ3.fvu as the fifth argument
        // (index 4).
        s.g_OutputTxtPath = "/data/Out.txtCo202324/Revised/26Q/26QCQ3.txt";
        s.g_ErrorHtmlPath = "/data/Out.txtCo202324/Revised/26Q/26QCQ3err.Html";
        s.g_CsiFilePath.clear();
        s.g_CurDir = ProgramFolder();
        std::optional<ProgramCommand> made = ValidationCommand(s);
        QVERIFY(made);
        ProgramCommand c = *made;
        QCOMPARE(c.program, QStringLiteral("java"));
        QCOMPARE(c.workingFolder, f.home.path());
        // Argument layout relied on by later tests: index 1 the jar, 2 the txt file, 3 the error
        // HTML, 4 the upload file, 6 the validator version, 8 the CSI path (empty when none was
        // chosen) and 9 the statement. Indexes 5 and 7 hold the fixed values this test expects.
        QCOMPARE(c.arguments, (QStringList{"-jar", f.home.file("Valid92.jar"), s.g_OutputTxtPath, s.g_ErrorHtmlPath,
                                           "/data/Out.txtCo202324/Revised/26Q/26QCQ3.fvu", "0", "9.2", "1", "",
                                           s.g_StatementPath}));

        // The Java command and the jar folder are settings.
        f.fakes.settings.setValue(kJavaCommandSetting, "/opt/jre/bin/java");
        // With both settings present, the program becomes the configured command and the jar is
        // joined to the configured folder instead of the home folder; the jar's name still comes
        // from g_ValidatorJar.
        f.fakes.settings.setValue(kValidatorFolderSetting, "/opt/fvu");
        // Blanks around the CSI path are kept: the command passes it at index 8 exactly as stored.
        s.g_CsiFilePath = " /csi/MUMA12345B.csi ";
        made = ValidationCommand(s);
        QVERIFY(made);
        c = *made;
        QCOMPARE(c.program, QStringLiteral("/opt/jre/bin/java"));
        QCOMPARE(c.arguments.at(1), QStringLiteral("/opt/fvu/Valid92.jar"));
        QCOMPARE(c.arguments.at(8), QStringLiteral(" /csi/MUMA12345B.csi "));
    }

    // --- CSI download program ---------------------------------------------------------------------
    void csiDownloadArgument_data()
    {
        // The expected argument is the TAN, the first of April of the year's opening half, an end
        // date as day~month~year, then a fixed suffix. The end date is the given day until 30 June
        // of the closing year and is capped there after: the 29 June and 30 June rows pass through
        // unchanged, and the row two years on still yields 30 June.
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("argument");
        QTest::newRow("before 30 June: today") << QDate(2024, 3, 5) << "MUMA12345B~01~04~2023~05~03~2024~Mendora";
        QTest::newRow("29 June") << QDate(2024, 6, 29) << "MUMA12345B~01~04~2023~29~06~2024~Mendora";
        QTest::newRow("30 June") << QDate(2024, 6, 30) << "MUMA12345B~01~04~2023~30~06~2024~Mendora";
        QTest::newRow("years later") << QDate(2026, 1, 2) << "MUMA12345B~01~04~2023~30~06~2024~Mendora";
    }
    void csiDownloadArgument()
    {
        QFETCH(QDate, today);
        QFETCH(QString, argument);
        QCOMPARE(CsiDownloadArgument("MUMA12345B", "2023-2024", today), argument);
    }

    // --- load steps: invalid-PAN offer --------------------------------------------------------------
    void invalidPanOffer()
    {
        WindowFixture f;
        // Builds one Tran row from defaults (period 1, a well-formed PAN, a party name from the
        // document number), then overlays the changes, so each call below states only what its
        // case needs. DDSrNo is the document number as an integer.
        auto deductee = [&](const QString& docNo, const ColumnValues& changes) {
            f.fx->row("Tran", WriterFixture::merged({{"Period", "1"}, {"DocNo", docNo}, {"DDSrNo", docNo.toInt()},
                                                     {"PartyName", "PARTY " + docNo}, {"Pan", "AAAPA1234A"}},
                                                    changes));
        };
        // Rows 10 and 14 are the ones counted: 11 is invalid but has a PartyRef correction, 12 is
        // valid, and 13 is invalid but has an RTran row with mode A. Row 14's null Pan is listed
        // with an empty PAN column.
        deductee("10", {{"IsPanValid", false}, {"PartyName", "NOT FOUND"}, {"Pan", "AAAPZ1111Z"}});
        deductee("11", {{"IsPanValid", false}, {"PartyRef", "AAAPY2222Y"}});   // corrected
        deductee("12", {{"IsPanValid", true}});
        deductee("13", {{"IsPanValid", false}});                              // added deductee
        f.tran("RTran", "1", "13", {{"Mode", "A"}});
        deductee("14", {{"IsPanValid", false}, {"PartyName", "ALSO"}, {"Pan", QVariant()}});
        QCOMPARE(WriterInvalidPanCount(f.db()), 2);

        // The answer is queued before the load steps, so the Yes/No question resolves without a
        // modal loop; No leaves no list on disk.
        f.fakes.messages.answer(MsgAnswer::No);
        WriterWindowLoadSteps(f.s);
        QCOMPARE(f.fakes.messages.texts(),
                 QStringList{"2 PAN's not found in Income Tax Database. Do you want to see the list of such records ?"});
        QCOMPARE(f.fakes.messages.shown.at(0).title, QStringLiteral("Mendora"));
        QVERIFY(!QFile::exists(f.home.file("InValidPAN.xls")));

        f.fakes.messages.answer(MsgAnswer::Yes);
        // On Yes the list is written as tab-separated text with CRLF line ends, a header and one
        // line per counted row, then handed to the desktop to open. The current directory ends up
        // set to the home folder.
        WriterWindowLoadSteps(f.s);
        QFile list(f.home.file("InValidPAN.xls"));
        QVERIFY(list.open(QIODevice::ReadOnly));
        QCOMPARE(list.readAll(), QByteArray("PartyName\tPAN\r\nNOT FOUND\tAAAPZ1111Z\r\nALSO\t\r\n"));
        QCOMPARE(f.fakes.desktop.opened, QStringList{list.fileName()});
        QCOMPARE(f.s.g_CurDir, f.home.path());
    }

    void noInvalidPanNoQuestion()
    {
        WindowFixture f;
        // One valid row means WriterInvalidPanCount finds nothing, and the load steps then ask no
        // question at all.
        f.tran("Tran", "1", "12", {{"IsPanValid", true}});
        WriterWindowLoadSteps(f.s);
        QVERIFY(f.fakes.messages.shown.isEmpty());
    }

    // --- writing run on the window ------------------------------------------------------------------
    void writingRunLoadsTheWindowOnce()
    {
        WindowFixture f;
        f.tran("Tran", "1", "10", {{"IsPanValid", false}});
        f.fakes.messages.answer(MsgAnswer::No);
        // Set beforehand to show that the run resets it to false even when an earlier run left it
        // true.
        f.s.g_CsiRequired = true;   // left by an earlier run
        WindowGuard g;
        // RunCreateFileFVU3 both writes the file and loads the window; the load steps, with their
        // PAN question, run before the success message, as the order of texts below shows.
        g.w = RunCreateFileFVU3(f.s);
        QVERIFY(g.w);
        QCOMPARE(frmCreateFileFVU3::loaded(), g.w);
        QVERIFY(g.w->isLoaded());
        QVERIFY(!f.s.g_CsiRequired);
        QCOMPARE(f.s.g_BatchCount, 1);
        QCOMPARE(f.fakes.messages.texts(),
                 (QStringList{"1 PAN's not found in Income Tax Database. Do you want to see the list of such records ?",
                              "File Successfully Created"}));
        // The file-created stamp.
        QCOMPARE(f.db().scalar("SELECT FileCreatedDate FROM VersionInfo").toString(),
                 f.fakes.clock.current.toString(Qt::ISODate));
        // VersionInfo holds exactly one row after the run, stamped with the recorded clock's time
        // in ISO form, with OrgRRRNo left null.
        QCOMPARE(f.db().scalar("SELECT COUNT(*) FROM VersionInfo").toInt(), 1);
        QVERIFY(f.db().scalar("SELECT OrgRRRNo FROM VersionInfo").isNull());

        const WriterState& w = g.w->writerState();
        // Form 27A is named as the validation utility writes it, beside the statement.
        const QString utilityForm27A = QFileInfo(w.txtPath).path() + QStringLiteral("/27A_MUMA12345B_26Q_Q3_202324.pdf");
        QCOMPARE(w.form27APath, utilityForm27A);
        // Labels show native separators, so on Windows this text differs from w.form27APath in its
        // slashes.
        QCOMPARE(child<QLabel>(g.w, "lblForm27APath")->text(), QDir::toNativeSeparators(utilityForm27A));
        QCOMPARE(child<QLabel>(g.w, "lbleTdsFilePath")->text(),
                 QStringLiteral("FVU file is not yet created.\nClick on Validate vAvo File to Create FVU File"));
        QPushButton* report = child<QPushButton>(g.w, "cmdErrorFile");
        QCOMPARE(report->text(), QStringLiteral("&Error File"));
        QVERIFY(!report->isEnabled());
        QVERIFY(!child<QLabel>(g.w, "lblStatus")->isVisibleTo(g.w));
        // Timer2 ticks each second from load onward; later tests use whether it is active to tell
        // if the window is paused.
        QCOMPARE(g.w->findChild<QTimer*>("Timer2")->interval(), 1000);
        QVERIFY(g.w->findChild<QTimer*>("Timer2")->isActive());

        // A second run on the loaded window does not repeat the load steps.
        f.fakes.messages.shown.clear();
        // A second call returns the same window and shows only the success message: the PAN
        // question belongs to the load steps, which run once per loaded window.
        QCOMPARE(RunCreateFileFVU3(f.s), g.w);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"File Successfully Created"});
    }

    void hubWiring()
    {
        WindowFixture f;
        // The looked-up functions are still called after HubWindows::clear(), so the test holds
        // its own copies; clearing straight away leaves no registrations behind for other tests.
        WireHubWindows();
        HubCreateFile createFile = HubWindows::findCreateFile(kFrmCreateFileFVU3);
        HubWindowFactory window = HubWindows::find(kFrmCreateFileFVU3);
        HubWindows::clear();
        QVERIFY(createFile && window);
        createFile(f.s);
        QCOMPARE(f.s.g_BatchCount, 1);
        WindowGuard g;
        g.w = frmCreateFileFVU3::loaded();
        QVERIFY(g.w);
        // The factory hands back the already loaded window rather than making another.
        QCOMPARE(window(f.s, nullptr), static_cast<QWidget*>(g.w));
    }

    void refusedRunLoadsNoWindow()
    {
        WindowFixture f;
        // With no RParameter rows there is no change to write, so the run refuses with a message,
        // writes no batch and loads no window.
        f.db().exec("DELETE FROM RParameter");
        QVERIFY(!RunCreateFileFVU3(f.s));
        QVERIFY(!frmCreateFileFVU3::loaded());
        QCOMPARE(f.s.g_BatchCount, 0);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"No Changes has been made.Cannot Create vAvo File"});
    }

    // --- validation run -------------------------------------------------------------------------------
    void validationWithoutCsi_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::newRow("utility accepts the statement") << true;
        QTest::newRow("utility finds errors") << false;
    }
    void validationWithoutCsi()
    {
        QFETCH(bool, accepted);
        WindowFixture f;
        f.jar();
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        QVERIFY(g.w);
        const WriterState& w = g.w->writerState();
        // errPath is a different file from errHtmlPath; leaving one from an earlier run shows that
        // an accepted run removes it while a run with errors keeps it.
        touch(w.errPath);   // an error list of an earlier run
        f.fakes.messages.shown.clear();
        // The fake utility writes what the real one would.
        f.fakes.programs.onStart = [&](const StartedProgram& p) {
            if (accepted) {
                touch(p.arguments.at(4));                                                     // .fvu
                touch(p.arguments.at(2).left(p.arguments.at(2).size() - 4) + ".Html");       // response
            } else {
                touch(p.arguments.at(3));                                                     // err.Html
            }
        };

        QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
        QCOMPARE(f.fakes.programs.started.size(), 1);
        const StartedProgram& p = f.fakes.programs.started.at(0);
        QCOMPARE(p.program, QStringLiteral("java"));
        QCOMPARE(p.arguments, (QStringList{"-jar", f.home.file("Valid92.jar"), w.txtPath, w.errHtmlPath, w.fvuPath,
                                           "0", "9.2", "1", "", f.s.g_StatementPath}));
        QCOMPARE(p.workingFolder, f.home.path());
        // A run without CSI shows no dialog: the writing run left g_CsiRequired false, so the CSI
        // path stays empty and nothing counts as cancelled.
        QVERIFY(f.fakes.messages.shown.isEmpty());
        QVERIFY(f.s.g_CsiFilePath.isEmpty());
        QVERIFY(!f.s.g_CsiCancelled);

        QPushButton* report = child<QPushButton>(g.w, "cmdErrorFile");
        QVERIFY(report->isEnabled());
        QVERIFY(g.w->findChild<QTimer*>("Timer2")->isActive());
        QLabel* status = child<QLabel>(g.w, "lbleTdsFilePath");
        if (accepted) {
            QCOMPARE(status->text(), QDir::toNativeSeparators(w.fvuPath));
            // An accepted run paints the upload path in RGB (0,0,128); with errors the text stays
            // black.
            QCOMPARE(status->palette().color(QPalette::WindowText), QColor(0, 0, 128));
            QCOMPARE(report->text(), QStringLiteral("&Response File"));
            QVERIFY(!QFile::exists(w.errPath));   // the response report replaces the error list
        } else {
            QCOMPARE(status->text(), QStringLiteral("Errors Found During Validation.\nClick Open Error File for Details"));
            QCOMPARE(status->palette().color(QPalette::WindowText), QColor(Qt::black));
            QCOMPARE(report->text(), QStringLiteral("&Error File"));
            QVERIFY(QFile::exists(w.errPath));
        }
        QTest::mouseClick(report, Qt::LeftButton);
        // The report button opens the response HTML after acceptance and the error HTML otherwise,
        // matching its caption.
        QCOMPARE(f.fakes.desktop.opened, QStringList{accepted ? w.htmlPath : w.errHtmlPath});
    }

    void validationFollowsTheUtilityProcess()
    {
        // A stand-in utility run as a real program with the same arguments.
        WindowFixture f;
        f.jar();
        // The script exits with 2 unless its first argument is -jar, sleeps so the run ends after
        // the click returns, then writes the upload file at $5 and the response report beside the
        // txt file at $3, the same positions the recorded runs use. It needs /bin/sh to run.
        const QString script = f.home.writeFile("fakefvu.sh",
                                                "#!/bin/sh\n"
                                                "[ \"$1\" = -jar ] || exit 2\n"
                                                "sleep 0.2\n"
                                                "echo upload > \"$5\"\n"
                                                "echo report > \"${3%.txt}.Html\"\n");
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // The script replaces java through the command setting, so it receives exactly the
        // arguments the window builds.
        f.fakes.settings.setValue(kJavaCommandSetting, script);
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        QVERIFY(g.w);

        // installCoreServices replaces every service; saving them first and restoring all but
        // programs keeps messages, settings and the desktop recorded while the child process is
        // real.
        Services saved = services();
        installCoreServices();
        Programs* real = services().programs;
        services() = saved;
        services().programs = real;
        QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
        // validationProgram() exposes the running utility so its finished signal can be awaited;
        // the status is checked only after the wait, because the click returns while the script
        // still sleeps.
        RunningProgram* utility = g.w->validationProgram();
        QVERIFY(utility);
        QSignalSpy ended(utility, &RunningProgram::finished);
        // Waits up to ten seconds. The recorded runner goes back right after; the first argument
        // of finished is the exit code, 0 here.
        QVERIFY(ended.wait(10000));
        services().programs = &f.fakes.programs;
        QCOMPARE(ended.at(0).at(0).toInt(), 0);
        QCOMPARE(child<QLabel>(g.w, "lbleTdsFilePath")->text(), QDir::toNativeSeparators(g.w->writerState().fvuPath));
        QCOMPARE(child<QPushButton>(g.w, "cmdErrorFile")->text(), QStringLiteral("&Response File"));
    }

    void validationWithCsiFromTheWindow()
    {
        WindowFixture f;
        f.jar();
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        // Set after the writing run, which clears it, so the click below takes the route through
        // the CSI dialog.
        f.s.g_CsiRequired = true;   // as the challan records leave it
        QString shownTitle;
        // The zero-delay timer fires inside the dialog's modal event loop once the click below has
        // opened it; that click does not return until the dialog closes. If no frmCSIFile is the
        // active modal widget the lambda does nothing, and the empty shownTitle then fails the
        // test. A failing QVERIFY here only leaves the lambda.
        QTimer::singleShot(0, [&]() {
            auto* d = qobject_cast<frmCSIFile*>(QApplication::activeModalWidget());
            if (!d) return;
            shownTitle = d->windowTitle();
            QVERIFY(!g.w->findChild<QTimer*>("Timer2")->isActive());   // paused while the dialog is open
            child<QLineEdit>(d, "txtBrowes")->setText("/csi/MUMA12345B.csi");
            QTest::mouseClick(child<QPushButton>(d, "cmdValidate"), Qt::LeftButton);
        });
        QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
        QCOMPARE(shownTitle, QStringLiteral("Challan Input File (CSI File) selection"));
        QCOMPARE(f.fakes.programs.started.size(), 1);
        // The path typed in the dialog reaches the utility at index 8, and Timer2 runs again once
        // the dialog has closed.
        QCOMPARE(f.fakes.programs.started.at(0).arguments.at(8), QStringLiteral("/csi/MUMA12345B.csi"));
        QVERIFY(g.w->findChild<QTimer*>("Timer2")->isActive());
        QVERIFY(child<QPushButton>(g.w, "cmdErrorFile")->isEnabled());
    }

    // The Java command and the jar folder are settings: when Mendora.ini cannot be read, the
    // utility is not looked for or run with the defaults in their place, and the file is named.
    void settingsUnreadSaid()
    {
        WindowFixture f;
        f.jar();
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        // The real core services read settings from disk, which RefusingReads can then refuse;
        // programs go back to the recorded runner so nothing starts for real.
        installCoreServices();
        services().programs = &f.fakes.programs;
        // SettingsUnreadSaid names this file, so its path is what the expected message contains.
        const QString ini = f.home.writeFile(QStringLiteral("Mendora.ini"), "[Validation]\nJavaCommand=/opt/jre/bin/java\n");
        f.fakes.messages.shown.clear();
        {
            // While failing is alive reads are refused, as refusals() counts. ValidationCommand
            // then gives no command and says so once, and the window's button does the same
            // instead of falling back to java and the home folder.
            RefusingReads failing(0);
            QVERIFY(!ValidationCommand(f.s));
            QCOMPARE(f.fakes.messages.texts(), QStringList{SettingsUnreadSaid(ini)});
            f.fakes.messages.shown.clear();
            QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
            QVERIFY(failing.refusals() > 0);
        }
        // After the scope ends exactly one message remains, from the click, and no program was
        // recorded.
        QCOMPARE(f.fakes.messages.texts(), QStringList{SettingsUnreadSaid(ini)});
        QVERIFY(f.fakes.programs.started.isEmpty());

        // The dialog that starts the utility reads them again.
        f.fakes.messages.shown.clear();
        {
            RefusingReads failing(0);
            // No button is clicked, yet exec ends on its own: the dialog's start attempt fails on
            // the refused settings, so it rejects with startFailed set and the same single
            // message.
            frmCSIFile d(f.s);
            QCOMPARE(d.exec(), int(QDialog::Rejected));
            QVERIFY(d.startFailed());
        }
        QCOMPARE(f.fakes.messages.texts(), QStringList{SettingsUnreadSaid(ini)});
        QVERIFY(f.fakes.programs.started.isEmpty());
    }

    void missingJar()
    {
        WindowFixture f;
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        f.fakes.messages.shown.clear();
        QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
        // A missing jar is reported with its own title and an Information icon; the window keeps
        // ticking and the report button stays disabled.
        QCOMPARE(f.fakes.messages.texts(), QStringList{"Can't Validate e-TDS file.Validation Utility is not present"});
        QCOMPARE(f.fakes.messages.shown.at(0).title, QStringLiteral("Pallaquin"));
        QCOMPARE(f.fakes.messages.shown.at(0).icon, MsgIcon::Information);
        QVERIFY(f.fakes.programs.started.isEmpty());
        QVERIFY(g.w->findChild<QTimer*>("Timer2")->isActive());
        QVERIFY(!child<QPushButton>(g.w, "cmdErrorFile")->isEnabled());
    }

    void javaCannotStart()
    {
        WindowFixture f;
        f.jar();
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        f.fakes.messages.shown.clear();
        // Here the jar exists but the runner refuses to start anything: the message is Critical
        // under the default title, and Timer2 ends stopped, so a failed start leaves the window
        // paused where a missing jar did not.
        f.fakes.programs.canStart = false;
        QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"Please Install Java RunTime File and try again"});
        QCOMPARE(f.fakes.messages.shown.at(0).icon, MsgIcon::Critical);
        QCOMPARE(f.fakes.messages.shown.at(0).title, kDefaultTitle);
        QVERIFY(!child<QPushButton>(g.w, "cmdErrorFile")->isEnabled());
        QVERIFY(!g.w->findChild<QTimer*>("Timer2")->isActive());
    }

    // --- the older writer's window (statements up to 2009-10) ---------------------------------------
    void olderWindowRunAndValidation()
    {
        OlderWindowFixture f;
        // This row would prompt on the newer window; the older window asks nothing and writes no
        // list, so only the success message shows.
        f.tran("Tran", "1", "10", {{"IsPanValid", false}});   // no list of PANs not found is offered
        f.s.g_CsiRequired = true;                              // left by an earlier run
        WindowGuard g;
        g.w = RunCreateFile(f.s);
        QVERIFY(g.w);
        QCOMPARE(frmCreateFile::loaded(), g.w);
        QVERIFY(!frmCreateFileFVU3::loaded());
        QCOMPARE(g.w->objectName(), QStringLiteral("frmCreateFile"));
        QCOMPARE(g.w->windowTitle(), QStringLiteral("Validated File"));
        QVERIFY(g.w->isLoaded());
        QVERIFY(!f.s.g_CsiRequired);
        QCOMPARE(f.s.g_CurDir, f.home.path());
        QCOMPARE(f.s.g_BatchCount, 1);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"File Successfully Created"});
        QVERIFY(!QFile::exists(f.home.file("InValidPAN.xls")));

        const WriterState& w = g.w->writerState();
        QCOMPARE(child<QPushButton>(g.w, "cmdForm27a")->text(), QStringLiteral("Form 27A"));
        QCOMPARE(child<QPushButton>(g.w, "cmdLaunch")->text(), QStringLiteral("&Find vAVO  File"));
        // Form 27A is the utility's PDF in the older layout.
        QVERIFY(w.form27APath.endsWith("/26Q/27A_MUMA12345B_26Q_Q3_200910.pdf"));
        QCOMPARE(child<QLabel>(g.w, "lblForm27APath")->text(), QDir::toNativeSeparators(w.form27APath));
        QCOMPARE(child<QLabel>(g.w, "lbleTdsFilePath")->text(),
                 QStringLiteral("FVU file is not yet created.\nClick on Validate vAvo File to Create FVU File"));
        QVERIFY(!child<QPushButton>(g.w, "cmdErrorFile")->isEnabled());
        QVERIFY(g.w->findChild<QTimer*>("Timer2")->isActive());

        // Missing jar: the older utility's jar is looked for.
        f.fakes.messages.shown.clear();
        // Valid2188.jar does not exist yet, so the older window reports the same missing utility
        // as the newer one.
        QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"Can't Validate e-TDS file.Validation Utility is not present"});
        QCOMPARE(f.fakes.messages.shown.at(0).title, QStringLiteral("Pallaquin"));
        QVERIFY(f.fakes.programs.started.isEmpty());

        // Report button before any report: nothing opens and nothing is said.
        f.fakes.messages.shown.clear();
        // The button is enabled by hand; with no report on disk the older window opens nothing and
        // says nothing, where the newer one says "File not found".
        child<QPushButton>(g.w, "cmdErrorFile")->setEnabled(true);
        QTest::mouseClick(child<QPushButton>(g.w, "cmdErrorFile"), Qt::LeftButton);
        QVERIFY(f.fakes.messages.shown.isEmpty());
        QVERIFY(f.fakes.desktop.opened.isEmpty());
        // Form 27A before the utility wrote it: "File not found", and the file looked for.
        QTest::mouseClick(child<QPushButton>(g.w, "cmdForm27a"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"File not found\n" + QDir::toNativeSeparators(w.form27APath)});
        QCOMPARE(f.fakes.messages.shown.at(0).title, kDefaultTitle);
        QVERIFY(f.fakes.desktop.opened.isEmpty());

        // The fake utility of 2.188 writes the upload file, its response report and Form 27A.
        touch(f.home.file("Valid2188.jar"));
        touch(w.errPath);
        f.fakes.messages.shown.clear();
        f.fakes.programs.onStart = [&](const StartedProgram& p) {
            touch(p.arguments.at(4));
            touch(p.arguments.at(2).left(p.arguments.at(2).size() - 4) + ".Html");
            touch(w.form27APath);
        };
        QTest::mouseClick(child<QPushButton>(g.w, "Command1"), Qt::LeftButton);
        QCOMPARE(f.fakes.programs.started.size(), 1);
        const StartedProgram& p = f.fakes.programs.started.at(0);
        // The older utility gets the same argument layout, with its own jar and version 2.188.
        QCOMPARE(p.arguments, (QStringList{"-jar", f.home.file("Valid2188.jar"), w.txtPath, w.errHtmlPath, w.fvuPath,
                                           "0", "2.188", "1", "", f.s.g_StatementPath}));
        QVERIFY(f.fakes.messages.shown.isEmpty());
        QCOMPARE(child<QLabel>(g.w, "lbleTdsFilePath")->text(), QDir::toNativeSeparators(w.fvuPath));
        QPushButton* report = child<QPushButton>(g.w, "cmdErrorFile");
        QVERIFY(report->isEnabled());
        QCOMPARE(report->text(), QStringLiteral("&Response File"));
        QVERIFY(!QFile::exists(w.errPath));
        QTest::mouseClick(report, Qt::LeftButton);
        QTest::mouseClick(child<QPushButton>(g.w, "cmdForm27a"), Qt::LeftButton);
        QCOMPARE(f.fakes.desktop.opened, (QStringList{w.htmlPath, w.form27APath}));
        QTest::mouseClick(child<QPushButton>(g.w, "cmdLaunch"), Qt::LeftButton);
        // The folder button opens the output folder's 26Q subfolder, joined with JoinPath.
        QCOMPARE(f.fakes.desktop.folders, QStringList{JoinPath(w.outFolder, "26Q")});

        // A second run on the loaded window.
        f.fakes.messages.shown.clear();
        // As on the newer window, a second run reuses the loaded window without repeating the load
        // steps.
        QCOMPARE(RunCreateFile(f.s), g.w);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"File Successfully Created"});
    }

    void olderWindowFromTheHub()
    {
        OlderWindowFixture f;
        WireHubWindows();
        HubCreateFile createFile = HubWindows::findCreateFile(kFrmCreateFile);
        HubWindowFactory window = HubWindows::find(kFrmCreateFile);
        HubWindows::clear();
        QVERIFY(createFile && window);
        // The year text alone picks the window: 2009-2010 maps to the older one.
        QCOMPARE(WriterWindowFor(QStringLiteral("2009-2010")), kFrmCreateFile);
        createFile(f.s);
        QCOMPARE(f.s.g_BatchCount, 1);
        WindowGuard g;
        g.w = frmCreateFile::loaded();
        QVERIFY(g.w);
        QCOMPARE(window(f.s, nullptr), static_cast<QWidget*>(g.w));

        // Nothing to write: no window.
        delete g.w;
        g.w = nullptr;
        f.db().exec("DELETE FROM RParameter");
        QVERIFY(!RunCreateFile(f.s));
        QVERIFY(!frmCreateFile::loaded());
    }

    // --- report, Form 27A and folder buttons ---------------------------------------------------------
    void reportAndForm27AButtons()
    {
        WindowFixture f;
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        const WriterState& w = g.w->writerState();
        f.fakes.messages.shown.clear();

        const QString utilityForm27A = QFileInfo(w.txtPath).path() + QStringLiteral("/27A_MUMA12345B_26Q_Q3_202324.pdf");
        const QString notFound = "File not found\n" + QDir::toNativeSeparators(utilityForm27A);
        QTest::mouseClick(child<QPushButton>(g.w, "cmdForm27a"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.texts(), QStringList{notFound});
        QCOMPARE(f.fakes.messages.shown.at(0).icon, MsgIcon::Information);
        // An RTF made from the Form 27A template is not the utility's Form 27A.
        touch(Form27AOutputPath(utilityForm27A));
        f.fakes.messages.shown.clear();
        QTest::mouseClick(child<QPushButton>(g.w, "cmdForm27a"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.texts(), QStringList{notFound});
        QVERIFY(f.fakes.desktop.opened.isEmpty());
        // The PDF the utility writes opens.
        touch(utilityForm27A);
        QTest::mouseClick(child<QPushButton>(g.w, "cmdForm27a"), Qt::LeftButton);
        QCOMPARE(f.fakes.desktop.opened, QStringList{utilityForm27A});

        // The report button checks that the report exists before opening it.
        f.fakes.messages.shown.clear();
        f.fakes.desktop.opened.clear();
        // On the newer window a missing report gives a bare "File not found" without the path,
        // unlike the Form 27A button.
        child<QPushButton>(g.w, "cmdErrorFile")->setEnabled(true);
        QTest::mouseClick(child<QPushButton>(g.w, "cmdErrorFile"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"File not found"});
        QVERIFY(f.fakes.desktop.opened.isEmpty());

        QTest::mouseClick(child<QPushButton>(g.w, "cmdLaunch"), Qt::LeftButton);
        QCOMPARE(f.fakes.desktop.folders, QStringList{JoinPath(w.outFolder, "26Q")});

        g.w->show();
        QTest::keyClick(g.w, Qt::Key_Escape);
        QVERIFY(!g.w->isVisible());
    }

    // What the desktop does not open is named in a message, its full path on a line of its own.
    void refusedOpenNamesIt_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("Form 27A") << QStringLiteral("cmdForm27a");
        QTest::newRow("report") << QStringLiteral("cmdErrorFile");
        QTest::newRow("output folder") << QStringLiteral("cmdLaunch");
    }

    void refusedOpenNamesIt()
    {
        QFETCH(QString, control);
        WindowFixture f;
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        const WriterState& w = g.w->writerState();
        // Both files exist so each button reaches the desktop, which then refuses; the folder
        // button needs no file.
        touch(w.form27APath);
        touch(w.htmlPath);
        f.fakes.desktop.refuse = true;
        f.fakes.messages.shown.clear();
        QPushButton* b = child<QPushButton>(g.w, qPrintable(control));
        // Enabled by hand because the report button starts disabled before any validation.
        b->setEnabled(true);
        QTest::mouseClick(b, Qt::LeftButton);
        // File and folder requests are pooled since each button uses a different desktop call;
        // exactly one request and one message are expected.
        const QStringList asked = f.fakes.desktop.opened + f.fakes.desktop.folders;
        QCOMPARE(asked.size(), 1);
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        // The native path must be a whole line of the message, not just part of one.
        QVERIFY2(f.fakes.messages.shown[0].text.split(u'\n').contains(QDir::toNativeSeparators(asked[0])),
                 qPrintable(f.fakes.messages.shown[0].text));
    }

    // --- CSI dialog ---------------------------------------------------------------------------------
    void csiRequired()
    {
        WindowFixture f;
        f.s.g_CsiRequired = true;
        f.s.g_OutputTxtPath = f.home.file("out/26QCQ3.txt");
        f.s.g_ErrorHtmlPath = f.home.file("out/26QCQ3err.Html");
        f.s.g_CsiFilePath = "stale";
        // Constructing the dialog resets the session: the stale CSI path is cleared and
        // g_CsiCancelled set, so closing without validating counts as cancelled.
        frmCSIFile d(f.s);
        QCOMPARE(d.windowTitle(), QStringLiteral("Challan Input File (CSI File) selection"));
        QVERIFY(f.s.g_CsiFilePath.isEmpty());
        QVERIFY(f.s.g_CsiCancelled);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(child<QWidget>(&d, "FraCSI")->isVisible());
        QVERIFY(!child<QWidget>(&d, "fraWait")->isVisible());

        QLineEdit* path = child<QLineEdit>(&d, "txtBrowes");
        // Empty and all-blank paths are both refused, so blanks are ignored for this check even
        // though the path later goes on untrimmed.
        for (const QString& blank : {QString(), QStringLiteral("   ")}) {
            path->setText(blank);
            f.fakes.messages.shown.clear();
            QTest::mouseClick(child<QPushButton>(&d, "cmdValidate"), Qt::LeftButton);
            QCOMPARE(f.fakes.messages.texts(), QStringList{"Select CSI File to Continue."});
            QCOMPARE(f.fakes.messages.shown.at(0).title, QStringLiteral("vAvo"));
            QCOMPARE(f.fakes.messages.shown.at(0).icon, MsgIcon::Critical);
            QVERIFY(f.fakes.programs.started.isEmpty());
            QVERIFY(d.isVisible());
        }

        // Enter in the path box presses "Download CSI File" (here: no download program).
        f.fakes.messages.shown.clear();
        path->setFocus();
        // Return triggers the download button, which fails because no Captcha.exe exists in the
        // home folder.
        QTest::keyClick(path, Qt::Key_Return);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"Captcha file is not found in this machine."});
        QCOMPARE(f.fakes.messages.shown.at(0).title, QStringLiteral("Mendora"));

        // Esc does nothing.
        QTest::keyClick(&d, Qt::Key_Escape);
        QVERIFY(d.isVisible());

        // A path with blanks around it goes to the utility as typed; the dialog closes once it started.
        path->setText(" /csi/MUMA12345B.csi ");
        // Validation passes the typed path untrimmed to the utility and to g_CsiFilePath, keeps
        // g_CsiRequired set, and accepts the dialog once the program has started. The upload path
        // at index 4 derives from g_OutputTxtPath set above.
        QTest::mouseClick(child<QPushButton>(&d, "cmdValidate"), Qt::LeftButton);
        QCOMPARE(f.fakes.programs.started.size(), 1);
        QCOMPARE(f.fakes.programs.started.at(0).arguments.at(8), QStringLiteral(" /csi/MUMA12345B.csi "));
        QCOMPARE(f.fakes.programs.started.at(0).arguments.at(4), f.home.file("out/26QCQ3.fvu"));
        QCOMPARE(f.s.g_CsiFilePath, QStringLiteral(" /csi/MUMA12345B.csi "));
        QVERIFY(!f.s.g_CsiCancelled);
        QVERIFY(f.s.g_CsiRequired);
        QCOMPARE(d.result(), int(QDialog::Accepted));
        QVERIFY(!d.isVisible());
    }

    void browse()
    {
        WindowFixture f;
        f.s.g_CsiRequired = true;
        frmCSIFile d(f.s);
        d.show();
        QLineEdit* path = child<QLineEdit>(&d, "txtBrowes");
        QPushButton* browse = child<QPushButton>(&d, "cmdBrowes");
        path->setText("typed");
        // No result is queued, so the file dialog reports a cancel and the typed text stays.
        QTest::mouseClick(browse, Qt::LeftButton);   // cancelled before any choice: the box stays
        QCOMPARE(path->text(), QStringLiteral("typed"));
        QCOMPARE(f.fakes.dialogs.filters, QStringList{"CSI File (*.csi)"});
        f.fakes.dialogs.results.enqueue("/csi/a.csi");
        QTest::mouseClick(browse, Qt::LeftButton);
        QCOMPARE(path->text(), QStringLiteral("/csi/a.csi"));
        path->setText("other");
        // A cancel after a choice puts the last chosen file back, discarding what was typed since.
        QTest::mouseClick(browse, Qt::LeftButton);   // cancelled: the dialog's last file name comes back
        QCOMPARE(path->text(), QStringLiteral("/csi/a.csi"));
    }

    void csiDownloadProgram()
    {
        WindowFixture f;
        f.s.g_CsiRequired = true;
        // The recorded clock supplies today's date for the download argument.
        f.fakes.clock.current = QDateTime(QDate(2024, 3, 5), QTime(11, 0));
        const QString captcha = f.home.file("Captcha.exe");
        touch(captcha);
        frmCSIFile d(f.s);
        d.show();
        QPushButton* download = child<QPushButton>(&d, "cmdCSIFile");
        QPushButton* validate = child<QPushButton>(&d, "cmdValidate");
        QPushButton* cancel = child<QPushButton>(&d, "cmdCancelDownload");
        QVERIFY(!cancel->isVisible());

        // The download starts the Captcha.exe in the home folder with the single argument
        // CsiDownloadArgument builds for this clock.
        QTest::mouseClick(download, Qt::LeftButton);
        QCOMPARE(f.fakes.programs.started.size(), 1);
        QCOMPARE(f.fakes.programs.started.at(0).program, captcha);
        QCOMPARE(f.fakes.programs.started.at(0).arguments, QStringList{"MUMA12345B~01~04~2023~05~03~2024~Mendora"});
        // The dialog waits without blocking; the user cannot validate meanwhile but can cancel.
        QVERIFY(d.downloadProgram());
        QVERIFY(!validate->isEnabled());
        QVERIFY(cancel->isVisible());
        // finish(0) ends the first download; the dialog reacts to the program's end by enabling
        // validation, hiding cancel and clearing downloadProgram().
        f.fakes.programs.running.at(0)->finish(0);
        QVERIFY(validate->isEnabled());
        QVERIFY(!cancel->isVisible());
        QVERIFY(!d.downloadProgram());

        QTest::mouseClick(download, Qt::LeftButton);
        FakeRunningProgram* second = f.fakes.programs.running.at(1);
        // Cancel stops the running second download and enables validation right away.
        QTest::mouseClick(cancel, Qt::LeftButton);
        QVERIFY(!second->running);
        QVERIFY(validate->isEnabled());

        // Exit after a download leaves no trace.
        QTest::mouseClick(child<QPushButton>(&d, "cmdExit"), Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Rejected));
        QVERIFY(f.s.g_CsiFilePath.isEmpty());
        QCOMPARE(f.fakes.programs.started.size(), 2);

        // The download program is a setting.
        f.fakes.settings.setValue(kCsiDownloadProgramSetting, "/nowhere/fetchcsi");
        frmCSIFile d2(f.s);
        d2.show();
        f.fakes.messages.shown.clear();
        QTest::mouseClick(child<QPushButton>(&d2, "cmdCSIFile"), Qt::LeftButton);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"Captcha file is not found in this machine."});
        QCOMPARE(f.fakes.programs.started.size(), 2);
    }

    void links()
    {
        WindowFixture f;
        f.s.g_CsiRequired = true;
        frmCSIFile d(f.s);
        d.show();
        QLabel* notes = child<QLabel>(&d, "lblNsdlSite");
        QVERIFY(notes->text().endsWith("/download/e-tds/key_features_fvu_3.6.doc"));
        // Both labels send URLs to the desktop in click order; the download link's address comes
        // from OltasPageAddress().
        QTest::mouseClick(notes, Qt::LeftButton);
        QTest::mouseClick(child<QLabel>(&d, "lblDownloadCSI"), Qt::LeftButton);
        QCOMPARE(f.fakes.desktop.urls, (QStringList{notes->text(), OltasPageAddress().value()}));
        QVERIFY(OltasPageAddress().value().endsWith("/oltas/index.html"));
    }

    // With MENDORA_GRAB_DIR set, saves pictures of the two windows (for looking at them).
    void grabPictures()
    {
        // Skipped unless the environment variable names a folder, so ordinary runs save no
        // pictures.
        const QString dir = qEnvironmentVariable("MENDORA_GRAB_DIR");
        if (dir.isEmpty())
            QSKIP("MENDORA_GRAB_DIR not set");
        WindowFixture f;
        WindowGuard g;
        g.w = RunCreateFileFVU3(f.s);
        g.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(g.w));
        QVERIFY(g.w->grab().save(dir + "/validated-file.png"));
        f.s.g_CsiRequired = true;
        frmCSIFile d(f.s);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QVERIFY(d.grab().save(dir + "/csi-file.png"));
    }
};

// Builds main(), which creates the application object and runs every test slot; the moc include
// below supplies the meta-object code Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(TstValidationRun)
#include "tst_validationrun.moc"
