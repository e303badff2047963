// Opening statements from the hub end to end: file choice, import, reopening, a newer download,
// reset, and what the hub shows afterwards.
#include "platform/DateBox.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "session/Session.h"
#include "session/WorkingDatabase.h"
#include "hub/frmRMain.h"
#include "Controls.h"
#include "Fakes.h"
#include "HubStatements.h"
#include "RefusingDisk.h"
#include "RefusingFiles.h"
#include "TestHome.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTest>
#include <cerrno>
#include <optional>
#include <sys/stat.h>

using namespace mendora;
using namespace mendora::test;

namespace {

struct OpenFixture {
    // Writes the certificate file before the hub exists; missingCertificate removes it to see the
    // opening refused. Yes/no questions not answered explicitly get No. After the first activation
    // is let run, the recorded messages are cleared, so each test sees only the messages its own
    // actions cause.
    OpenFixture()
    {
        home.writeFile(QStringLiteral("NSDL-Root.cer"), "certificate");
        fakes.messages.defaultYesNo = MsgAnswer::No;
        hub = new frmRMain(session);
        hub->show();
        QTest::qWait(0);   // the first activation
        fakes.messages.shown.clear();
    }
    // The QPointer turns null once the hub has been destroyed elsewhere, as after close in
    // reopeningKeepsTheCorrections; deleting the null it then returns does nothing.
    ~OpenFixture() { delete hub.data(); }

    // Queues the path as the file dialog's next answer, then clicks CmdOrg. An empty path queues
    // nothing, and cancelledChoiceDoesNotReimport uses that as the case where nothing is chosen.
    void open(const QString& path)
    {
        if (!path.isEmpty())
            fakes.dialogs.results.enqueue(path);
        QTest::mouseClick(child<QPushButton>(hub, "CmdOrg"), Qt::LeftButton);
    }
    // Looks the label up by object name and reads its text; the label is taken to exist.
    QString label(const QString& name) { return hub->findChild<QLabel*>(name)->text(); }
    // Drains the recorded messages: returns their texts in the order shown and clears the record,
    // so the next call sees only later ones. Many tests call it just to discard what came before.
    QStringList messages()
    {
        QStringList out = fakes.messages.texts();
        fakes.messages.shown.clear();
        return out;
    }
    // One RTran row stands for one correction. It is read back as "Deleted: 1" in lblDedDel and as
    // a row count of 1. A rebuild or reset is seen when the count falls to 0.
    void addCorrection() { session.g_WorkDb.exec(QStringLiteral("INSERT INTO RTran (Period, DocNo, Mode) VALUES ('1', 3, 'D')")); }
    // A statement opened a second time (Reset All Changes shown) with one correction counted; its path.
    QString openedWithACorrection()
    {
        // The first opening imports the statement. The second reuses the working database, which
        // is what makes Reset visible. RefreshChangeCounts brings the inserted row into the label,
        // and the drain leaves no message behind for the caller.
        const QString path = Statement26Q(home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        open(path);
        open(path);
        addCorrection();
        hub->RefreshChangeCounts();
        messages();
        return path;
    }

    // Members are built in this order and destroyed in reverse. The destructor body deletes the
    // hub first, before the session, the fakes and the home folder it uses go away.
    TestHome home;
    FakeServices fakes;
    Session session;
    QPointer<frmRMain> hub;
};

// Shown when a statement of the same period but a newer download is chosen. It is compared
// exactly, including the \r\n breaks inside it.
const QString kNewerWarning =
    QStringLiteral("An earlier version of consolidated FVU file for this period is already available. \r\n"
                   "It is understood that you have downloaded a newer version of the file. Data in the newer "
                   "version \r\nwill be considered for correction and data in the older version will be ignored.");

// Two to the power 40 bytes, 1,099,511,627,776. It is passed as the room wherever a refusing disk
// or file layer should not refuse for want of space.
constexpr qint64 kAllTheRoom = qint64(1) << 40;

// Returns the whole file, or an empty array when it cannot be opened. A caller that compares two
// results must first check one is non-empty, or two unreadable files would compare equal.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstHubOpen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The fixture answers No to the invalid-PAN question, so the hub goes on with the statement as
    // imported. The financial year "202324" is shown as "2023-2024" and Q3 sets the session's
    // quarter start. A first opening hides Reset and leaves lblDedDel empty, as no correction
    // exists yet.
    void firstOpening()
    {
        OpenFixture f;
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(path);
        // The file dialog is asked with exactly one filter.
        QCOMPARE(f.fakes.dialogs.filters, QStringList{QStringLiteral("FVU File(*.tds)")});
        QCOMPARE(f.messages(), (QStringList{kReadOver, kInvalidPanQuestion}));
        QCOMPARE(child<QLineEdit>(f.hub, "txtOrgFVU")->text(), path);
        QCOMPARE(child<QLineEdit>(f.hub, "txtTan")->text(), kStatementTan);
        QCOMPARE(child<QLineEdit>(f.hub, "txtFormNo")->text(), QStringLiteral("26Q"));
        QCOMPARE(child<QLineEdit>(f.hub, "txtFYear")->text(), QStringLiteral("2023-2024"));
        QCOMPARE(child<QLineEdit>(f.hub, "txtQuarter")->text(), QStringLiteral("Q3"));
        QCOMPARE(child<QLineEdit>(f.hub, "txtRRRNo")->text(), QStringLiteral("111111111111111"));
        QCOMPARE(f.session.g_FY, QStringLiteral("202324"));
        QCOMPARE(f.session.g_QtrStart, QDate(2023, 10, 1));
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
        QVERIFY(!child<QWidget>(f.hub, "fmHelp")->isVisible());
        QVERIFY(!child<QPushButton>(f.hub, "cmdDelete")->isVisible());
        // For this 26Q third-quarter statement the salary button is repurposed as "Reasons For
        // Deduction", g_ReasonsMode is set and the PAN salary button is disabled;
        // fourthQuarterSalaryButtons checks the opposite case.
        QCOMPARE(child<QPushButton>(f.hub, "cmdSalaryDetails")->text(), QStringLiteral("Reasons For Deduction"));
        QVERIFY(child<QPushButton>(f.hub, "cmdSalaryDetails")->isEnabled());
        QVERIFY(!child<QPushButton>(f.hub, "cmdPanSalary")->isEnabled());
        QVERIFY(f.session.g_ReasonsMode);
        QCOMPARE(f.session.g_DeductorStatus, QStringLiteral("K"));
        QCOMPARE(f.session.g_RevDeductorStatus, QStringLiteral("K"));
        // The working database is open at the home folder's kDataName and already holds the Salary
        // table.
        QVERIFY(f.session.g_WorkDb.isOpen());
        QCOMPARE(f.session.g_WorkDbName, f.home.file(kDataName));
        QVERIFY(f.session.g_WorkDb.tableExists(QStringLiteral("Salary")));
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QString());
        QVERIFY(!child<QProgressBar>(f.hub, "pb1")->isVisible());
        QVERIFY(child<QPushButton>(f.hub, "CmdOrg")->isEnabled());
    }

    // Opening the same path twice makes Reset visible. The second opening reads the path back from
    // txtOrgFVU, as a user retyping it would.
    void importRunsWithTheHubDisabled()
    {
        OpenFixture f;
        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        f.messages();
        f.open(child<QLineEdit>(f.hub, "txtOrgFVU")->text());
        f.messages();

        // The import's closing message comes while it still runs: what the hub shows then.
        struct Probe : Messages {
            frmRMain* hub = nullptr;
            QStringList states;
            MsgAnswer show(const QString& text, const QString&, MsgIcon, MsgButtons buttons) override
            {
                if (text == kReadOver)
                    states << QStringLiteral("open %1 reset %2 exit %3 editors %4 bar %5 %6/%7 status %8")
                                  .arg(child<QPushButton>(hub, "CmdOrg")->isEnabled()).arg(child<QPushButton>(hub, "cmdDelete")->isEnabled()).arg(child<QPushButton>(hub, "cmdExit")->isEnabled())
                                  .arg(child<QWidget>(hub, "fmMain")->isEnabled()).arg(child<QProgressBar>(hub, "pb1")->isVisible()).arg(child<QProgressBar>(hub, "pb1")->value())
                                  .arg(child<QProgressBar>(hub, "pb1")->maximum()).arg(child<QLabel>(hub, "lblStatus")->text());
                return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoDefaultNo ? MsgAnswer::Yes : MsgAnswer::Ok;
            }
        } probe;
        probe.hub = f.hub;
        services().messages = &probe;
        QTest::mouseClick(child<QPushButton>(f.hub, "cmdDelete"), Qt::LeftButton);
        // The real fakes are put back before any check: a failing check returns at once, and the
        // global service must not be left pointing at the probe after it is gone.
        services().messages = &f.fakes.messages;
        QCOMPARE(probe.states,
                 QStringList{QStringLiteral("open 0 reset 0 exit 0 editors 0 bar 1 5/5 status Converting  Line No. :  5  of  5")});
        // Once the import ends, the buttons are enabled again and the bar is hidden.
        QVERIFY(child<QPushButton>(f.hub, "CmdOrg")->isEnabled());
        QVERIFY(child<QPushButton>(f.hub, "cmdDelete")->isEnabled());
        QVERIFY(child<QPushButton>(f.hub, "cmdExit")->isEnabled());
        QVERIFY(!child<QProgressBar>(f.hub, "pb1")->isVisible());
    }

    // A 24Q fourth-quarter statement keeps the button as "Salary Details" with both salary buttons
    // enabled and g_ReasonsMode off.
    void fourthQuarterSalaryButtons()
    {
        OpenFixture f;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("24Q"), QStringLiteral("201920"), QStringLiteral("Q4")).cd(1).dd(1, 1)
                                 .write(f.home, QStringLiteral("q4.tds"));
        f.open(path);
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
        QCOMPARE(child<QPushButton>(f.hub, "cmdSalaryDetails")->text(), QStringLiteral("Salary Details"));
        QVERIFY(child<QPushButton>(f.hub, "cmdSalaryDetails")->isEnabled());
        QVERIFY(child<QPushButton>(f.hub, "cmdPanSalary")->isEnabled());
        QVERIFY(!f.session.g_ReasonsMode);
    }

    // The same statement is opened again after a correction: kReused replaces kReadOver, and no
    // Backup folder appears, since nothing was rebuilt.
    void reopeningKeepsTheCorrections()
    {
        OpenFixture f;
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(path);
        f.messages();
        f.addCorrection();

        // The same file again: the database is reused, the question comes again (no close yet).
        f.open(path);
        QCOMPARE(f.messages(), (QStringList{kReused, kInvalidPanQuestion}));
        QVERIFY(child<QPushButton>(f.hub, "cmdDelete")->isVisible());
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));
        QVERIFY(!QFile::exists(f.home.file(QStringLiteral("Backup"))));

        // Closing the hub stamps the database; the next opening tells when it was corrected.
        QVERIFY(f.hub->close());
        // Waits until the QPointer turns null, that is, until the closed hub has been destroyed,
        // so the next opening runs in a fresh hub over the same session.
        QTRY_VERIFY(f.hub.isNull());
        // The fake clock is moved on before the new hub opens. The notice and mskCorrectionDate
        // still show the earlier date stamped when the hub closed, not this later clock value.
        f.fakes.clock.current = QDateTime(QDate(2026, 12, 20), QTime(9, 0));
        f.hub = new frmRMain(f.session);
        f.hub->show();
        QTest::qWait(0);
        f.messages();
        f.open(path);
        QCOMPARE(f.messages(),
                 (QStringList{kReused, QStringLiteral("You carried out corrections in this FVU on 12/12/2026 value. It is "
                                                      "understood that you are continuing the corrections.")}));
        QCOMPARE(child<DateBox>(f.hub, "mskCorrectionDate")->date(), QDate(2026, 12, 12));
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));

        // After a correction statement was written the notice warns instead.
        StampFileCreatedDate(f.session.g_WorkDb, QDateTime(QDate(2026, 12, 15), QTime(11, 0)));
        f.open(path);
        const QStringList shown = f.messages();
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last(), QStringLiteral("You had created correction statement for this FVU on 15/12/2026 value. \r\n"
                                              "For doing any further corrections you have to download consolidated FVU file from NSDL "
                                              "website. \r\nIf you continue corrections in this file, your correction statement maybe "
                                              "rejected."));
    }

    // g_RevDeductorStatus is set beforehand so the rebuild can be seen clearing it.
    void newerDownloadRebuildsWithBackup()
    {
        OpenFixture f;
        const QString first = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(first);
        f.messages();
        f.addCorrection();
        f.session.g_RevDeductorStatus = QStringLiteral("S");

        // Same PRN, newer file date: this is taken as a newer download of the same statement.
        const QString newer = Statement26Q(f.home, QStringLiteral("b.tds"), QStringLiteral("111111111111111"), QStringLiteral("05122026"));
        f.open(newer);
        // The working database is first reused, with its question. Then comes the warning, and
        // after the rebuild the question is asked again for the new import.
        QCOMPARE(f.messages(),
                 (QStringList{kReused, kInvalidPanQuestion,
                              QStringLiteral("An earlier version of consolidated FVU file for this period is already available. \r\n"
                                             "It is understood that you have downloaded a newer version of the file. Data in the newer "
                                             "version \r\nwill be considered for correction and data in the older version will be ignored."),
                              kInvalidPanQuestion}));
        const QString backup = f.home.file(QStringLiteral("Backup/ABCD01234E26QQ3-2324-C.bak"));
        QVERIFY(QFile::exists(backup));
        {
            Database old;
            QVERIFY(old.open(backup));
            QCOMPARE(old.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
        }
        QVERIFY(f.session.g_WorkDb.isOpen());
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 0);
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT DateCreation FROM VersionInfo")).toString(), QStringLiteral("05122026"));
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QString());
        QCOMPARE(f.session.g_DeductorStatus, QStringLiteral("K"));
        QVERIFY(f.session.g_RevDeductorStatus.isEmpty());
        QVERIFY(child<QPushButton>(f.hub, "cmdDelete")->isVisible());
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    // The backup before a rebuild on a disk that refuses it: the newer version is not taken, the
    // user is told why and that the earlier backup was kept, which it is, byte for byte, with
    // nothing of the failed copy beside it. Once the disk takes it, the newer version is taken.
    void refusedBackupKeepsTheEarlierOne_data()
    {
        // Each row gives the disk fault, the room it allows, the reason and the advice expected in
        // the message. The two room figures are 16 KB (16,384 bytes) and none.
        QTest::addColumn<RefusingDisk::Fault>("disk");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("todo");
        QTest::addColumn<bool>("throughLink");   // the backup a link into another folder, whose disk refuses
        QTest::newRow("disk full") << RefusingDisk::Fault::Full << qint64(16 * 1024)
                                   << QStringLiteral("the disk that holds the folder %1 is full.")
                                   << QStringLiteral("Make room on that disk, then try again.") << false;
        QTest::newRow("read-only folder") << RefusingDisk::Fault::ReadOnly << qint64(0)
                                          << QStringLiteral("the folder %1 is read-only, or you have no permission to write there.")
                                          << QStringLiteral("Make it writable, then try again.") << false;
        QTest::newRow("a link into a full disk") << RefusingDisk::Fault::Full << qint64(16 * 1024)
                                                 << QStringLiteral("the disk that holds the folder %1 is full.")
                                                 << QStringLiteral("Make room on that disk, then try again.") << true;
    }
    void refusedBackupKeepsTheEarlierOne()
    {
        QFETCH(RefusingDisk::Fault, disk);
        QFETCH(qint64, room);
        QFETCH(QString, why);
        QFETCH(QString, todo);
        QFETCH(bool, throughLink);
        OpenFixture f;
        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        // Makes the earlier backup the refused rebuild must leave untouched. It is taken before
        // addCorrection, so it holds no RTran row.
        QVERIFY(BackupWorkingDatabase(f.session));   // the backup of an earlier rebuild
        const QString backups = f.home.file(QStringLiteral("Backup"));
        const QString backup = backups + QStringLiteral("/ABCD01234E26QQ3-2324-C.bak");
        QString folder = backups;   // the folder of the file written, whose disk refuses
        // The backup is moved into a folder named "elsewhere" and a symbolic link is left at its
        // usual path. The refusing disk then sits under the link's target, and the message must
        // name that folder, not Backup.
        if (throughLink) {
            folder = f.home.file(QStringLiteral("elsewhere"));
            QVERIFY(QDir().mkpath(folder));
            QVERIFY(QFile::rename(backup, folder + QStringLiteral("/kept.bak")));
            QVERIFY(QFile::link(folder + QStringLiteral("/kept.bak"), backup));
        }
        // Checked non-empty so that the later byte comparison cannot pass with two unreadable
        // reads.
        const QByteArray earlier = Bytes(backup);
        QVERIFY(!earlier.isEmpty());
        f.addCorrection();
        f.messages();

        const QString newer = Statement26Q(f.home, QStringLiteral("b.tds"), QStringLiteral("111111111111111"), QStringLiteral("05122026"));
        const QString warning = QStringLiteral("An earlier version of consolidated FVU file for this period is already available. \r\n"
                                               "It is understood that you have downloaded a newer version of the file. Data in the newer "
                                               "version \r\nwill be considered for correction and data in the older version will be ignored.");
        {
            // The refusing disk is scoped to this one opening; leaving the block lifts the fault
            // for the second try.
            RefusingDisk refusing(folder, disk, room);
            f.open(newer);
            QVERIFY(refusing.refusals() > 0);
        }
        // The failure is shown as critical under the program's title. Its text names the refusing
        // folder and the kept backup in native separators.
        QCOMPARE(f.fakes.messages.shown.last().icon, MsgIcon::Critical);
        QCOMPARE(f.fakes.messages.shown.last().title, QStringLiteral("Mendora"));
        QCOMPARE(f.messages(),
                 (QStringList{kReused, kInvalidPanQuestion, warning,
                              QStringLiteral("The backup of the statement was not written, so the newer version was not taken: ")
                                  + why.arg(QDir::toNativeSeparators(folder)) + QStringLiteral("\nThe earlier backup ")
                                  + QDir::toNativeSeparators(backup)
                                  + QStringLiteral(" was kept as it was, and nothing else was changed. ") + todo}));
        QCOMPARE(Bytes(backup), earlier);
        // The folder holds exactly the one backup; Hidden and System are included so that a hidden
        // leftover of the failed copy would be counted.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{throughLink ? QStringLiteral("kept.bak") : QFileInfo(backup).fileName()});
        // The correction is still in the working database, and no statement is shown as open.
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());

        // With the disk sound, the same file now goes through without the failure message.
        f.open(newer);
        QCOMPARE(f.messages(), (QStringList{kReused, kInvalidPanQuestion, warning, kInvalidPanQuestion}));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
                 QStringList{throughLink ? QStringLiteral("kept.bak") : QFileInfo(backup).fileName()});
        {
            // The backup now holds one RTran row. The earlier backup had none, so this proves it
            // was rewritten from the working database before the rebuild emptied it.
            Database taken;
            QVERIFY(taken.open(backup));
            QCOMPARE(taken.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
        }
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 0);
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    // The working database's reads failing on the roads that open a statement: said as a read of
    // the working database (the backup's too, which only reads it), never in SQLite's words.
    void readFailuresSaidAsReads_data()
    {
        // Rows pick the road. Row one reopens the same file, with reads failing from the
        // invalid-PAN question on. Row two chooses a newer file, with reads failing from the
        // start. Row three fails from the newer-file warning on, so the first failing read is the
        // backup's.
        QTest::addColumn<bool>("newer");
        QTest::addColumn<QString>("from");   // the reads fail from this message on; empty: from the start
        QTest::addColumn<QString>("notDone");
        QTest::newRow("opening the statement again") << false << kInvalidPanQuestion
                                                     << QStringLiteral("The statement could not be opened");
        QTest::newRow("choosing a newer statement") << true << QString() << QStringLiteral("The statement could not be opened");
        QTest::newRow("the backup before a newer statement")
            << true << kNewerWarning
            << QStringLiteral("The backup of the statement was not written, so the newer version was not taken");
    }
    void readFailuresSaidAsReads()
    {
        QFETCH(bool, newer);
        QFETCH(QString, from);
        QFETCH(QString, notDone);
        OpenFixture f;
        const QString first = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(first);
        f.addCorrection();
        const QString chosen =
            newer ? Statement26Q(f.home, QStringLiteral("b.tds"), QStringLiteral("111111111111111"), QStringLiteral("05122026"))
                  : first;
        // The opening opens the working database again: its reads go through the refusing disk.
        RefusingDisk refusing(f.home.path(), RefusingDisk::Fault::ReadFails, from.isEmpty() ? 0 : kAllTheRoom);
        f.fakes.messages.whileShown = [&](const RecordedMessage& m) {
            if (m.text == from)
                refusing.setRoom(0);
        };
        // Drained after the callback is set, so only the opening's messages are compared.
        f.messages();
        f.open(chosen);
        QVERIFY(refusing.refusals() > 0);
        QCOMPARE(f.fakes.messages.shown.last().icon, MsgIcon::Critical);
        // Each road ends in the same read wording after its own opening clause, and no statement
        // is left shown as open.
        QCOMPARE(f.messages().last(),
                 notDone + QStringLiteral(": the working database could not be read (the disk may be failing, or the file was"
                                          " moved or damaged).\nNothing else was changed. Check the disk, then try again."));
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    // A newer statement whose rebuild the disk refuses: said, and the hub goes on with the
    // database that is open, showing its PRN, its statement file and its counts, not the newer
    // file's.
    void refusedRebuildShowsTheOpenDatabase()
    {
        OpenFixture f;
        const QString first = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(first);
        f.addCorrection();
        f.messages();
        // The newer file carries another PRN, 999999999999999. The hub still showing
        // 111111111111111 afterwards proves it kept the open database.
        const QString newer = Statement26Q(f.home, QStringLiteral("b.tds"), QStringLiteral("999999999999999"), QStringLiteral("05122026"));
        {
            // Writes refused by this object fail with ENOSPC, the no-space error, which the
            // message is expected to turn into "the disk ... is full".
            RefusingFiles full(0, false, ENOSPC);
            f.open(newer);
            QVERIFY(full.refusals() > 0);
        }
        QCOMPARE(f.messages(),
                 (QStringList{kReused, kInvalidPanQuestion, kNewerWarning,
                              QStringLiteral("The statement file was not imported: the disk that holds the folder %1 is full.\n"
                                             "Nothing else was changed. Make room on that disk, then try again.")
                                  .arg(QDir::toNativeSeparators(f.home.path()))}));
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
        QCOMPARE(child<QLineEdit>(f.hub, "txtRRRNo")->text(), QStringLiteral("111111111111111"));
        QCOMPARE(child<QLineEdit>(f.hub, "txtOrgFVU")->text(), first);
        // The session's statement path stays on the first file, along with the text box and the
        // correction count.
        QCOMPARE(f.session.g_StatementPath, first);
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
        // No partial file matching "*.part*" is left in the home folder.
        QVERIFY(QDir(f.home.path()).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // A first import into a program folder that does not take the new working database: said in
    // the words of every other road, naming the folder, never the file the import writes first.
    void importIntoAFolderThatRefuses_data()
    {
        // Each row gives the errno the refused writes fail with; the read-only row also refuses
        // new files in the home folder.
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("readOnlyFolder");
        QTest::addColumn<QString>("why");
        QTest::newRow("read-only folder") << int(EROFS) << true
                                          << QStringLiteral("the folder %1 is read-only, or you have no permission to write"
                                                            " there.\nNothing else was changed. Make it writable, then try again.");
        QTest::newRow("disk full") << int(ENOSPC) << false
                                   << QStringLiteral("the disk that holds the folder %1 is full.\nNothing else was changed. Make"
                                                     " room on that disk, then try again.");
    }
    void importIntoAFolderThatRefuses()
    {
        QFETCH(int, error);
        QFETCH(bool, readOnlyFolder);
        QFETCH(QString, why);
        OpenFixture f;
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        {
            RefusingFiles refusing(0, false, error);
            if (readOnlyFolder)
                refusing.refuseNewFilesIn(f.home.path());
            f.open(path);
            QVERIFY(refusing.refusals() > 0);
        }
        // The single message is critical. It names the home folder, never the first file the
        // import writes.
        QCOMPARE(f.fakes.messages.shown.value(0).icon, MsgIcon::Critical);
        QCOMPARE(f.messages(), QStringList{QStringLiteral("The statement file was not imported: ")
                                           + why.arg(QDir::toNativeSeparators(f.home.path()))});
        // No file with the working database's name prefix is left behind.
        QVERIFY(QDir(f.home.path()).entryList({QStringLiteral("ABCD*")}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());

        // With the refusal gone, the same file imports as a first opening does: kReadOver, then
        // the question.
        f.open(path);
        QCOMPARE(f.messages(), (QStringList{kReadOver, kInvalidPanQuestion}));
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    // A disk that refuses the working database's first writes (no room at all, or a single
    // page): the opening and the Reset say the disk is full, as every other write does; the Reset
    // keeps the corrections, and the statement opens whole once there is room.
    void firstWritesRefused_data()
    {
        QTest::addColumn<bool>("reset");
        QTest::addColumn<qint64>("room");
        // Each row sets whether Reset or a first opening meets the full disk, and its room: none,
        // or 4096 bytes, a single page.
        QTest::newRow("opening, no room") << false << qint64(0);
        QTest::newRow("opening, 4 KB") << false << qint64(4096);
        QTest::newRow("reset, no room") << true << qint64(0);
        QTest::newRow("reset, 4 KB") << true << qint64(4096);
    }
    void firstWritesRefused()
    {
        QFETCH(bool, reset);
        QFETCH(qint64, room);
        OpenFixture f;
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        // For the reset rows, the statement is opened twice so Reset shows, and the correction is
        // made visible in the counts before the disk fills.
        if (reset) {
            f.open(path);
            f.open(path);
            f.addCorrection();
            f.hub->RefreshChangeCounts();
        }
        f.messages();
        {
            RefusingDisk refusing(f.home.path(), RefusingDisk::Fault::Full, room);
            if (reset) {
                // Yes is queued so the reset goes ahead into the full disk.
                f.fakes.messages.answer(MsgAnswer::Yes);
                QTest::mouseClick(child<QPushButton>(f.hub, "cmdDelete"), Qt::LeftButton);
            } else {
                f.open(path);
            }
            QVERIFY(refusing.refusals() > 0);
        }
        QStringList shown = f.messages();
        if (reset)
            QCOMPARE(shown.takeFirst(), QStringLiteral("Do you want to Delete all Changes"));
        QCOMPARE(shown, QStringList{QStringLiteral("The statement file was not imported: the disk that holds the folder %1 is"
                                                   " full.\nNothing else was changed. Make room on that disk, then try again.")
                                        .arg(QDir::toNativeSeparators(f.home.path()))});
        QVERIFY(QDir(f.home.path()).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden).isEmpty());
        if (reset) {
            // A refused reset keeps the one correction.
            QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
            return;
        }
        // A refused first opening leaves no working database file, and a later opening with room
        // imports the statement whole.
        QVERIFY(QDir(f.home.path()).entryList({QStringLiteral("ABCD*")}, QDir::Files | QDir::Hidden).isEmpty());
        f.open(path);
        QCOMPARE(f.messages(), (QStringList{kReadOver, kInvalidPanQuestion}));
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    // The master database that cannot be read while the import copies it is said as that file's
    // failed read, not as the program folder's disk failing to take the write; nothing is kept, and
    // the next opening, with the master readable, imports the statement.
    void unreadableMasterSaidAsItsRead()
    {
        OpenFixture f;
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        const QString master = f.home.file(QStringLiteral("base.sys"));
        QVERIFY(QFile::exists(master));
        {
            // Room is kAllTheRoom, so only the refused reads of the master fail, with EIO.
            RefusingFiles refusing(kAllTheRoom, false, EIO);
            refusing.refuseReadsOf(master);
            f.open(path);
            // Exactly one refused read: the import stops at the first.
            QCOMPARE(refusing.refusals(), 1);
        }
        QCOMPARE(f.fakes.messages.shown.value(0).icon, MsgIcon::Critical);
        // The message names the master file as the one that could not be read, not the home
        // folder's disk.
        QCOMPARE(f.messages(),
                 QStringList{QStringLiteral("The working database was not created: the file %1 could not be read (the disk may be"
                                            " failing, or the file was moved or damaged).\nNothing else was changed. Check the"
                                            " disk, then try again.")
                                 .arg(QDir::toNativeSeparators(master))});
        QVERIFY(QDir(f.home.path()).entryList({QStringLiteral("ABCD*")}, QDir::Files | QDir::Hidden).isEmpty());
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());

        f.open(path);
        QCOMPARE(f.messages(), (QStringList{kReadOver, kInvalidPanQuestion}));
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    // What the stored identity cannot tell apart keeps the corrections: a Null never counts as a
    // difference, and a database without a VersionInfo row is never rebuilt.
    void storedIdentityThatCannotDifferKeepsTheCorrections_data()
    {
        // Each row gives the SQL run on the working database before a second file with another
        // PRN, 222222222222222, is chosen. It also gives that file's date and the messages
        // expected.
        QTest::addColumn<QString>("prepare");
        QTest::addColumn<QString>("fileDate");
        QTest::addColumn<QStringList>("messages");   // without a VersionInfo row the invalid-PAN list is not offered
        QTest::newRow("stored PRN Null") << "UPDATE VersionInfo SET OrgRRRNo=NULL" << "01122026"
                                         << QStringList{kReused, kInvalidPanQuestion};
        // With the VersionInfo row deleted, even a newer file date does not rebuild, and the
        // invalid-PAN question is not offered.
        QTest::newRow("no VersionInfo row") << "DELETE FROM VersionInfo" << "05122026" << QStringList{kReused};
    }
    void storedIdentityThatCannotDifferKeepsTheCorrections()
    {
        QFETCH(QString, prepare);
        QFETCH(QString, fileDate);
        QFETCH(QStringList, messages);
        OpenFixture f;
        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        f.addCorrection();
        f.session.g_WorkDb.exec(prepare);
        f.messages();

        f.open(Statement26Q(f.home, QStringLiteral("b.tds"), QStringLiteral("222222222222222"), fileDate));
        QCOMPARE(f.messages(), messages);
        // No Backup folder means no rebuild was started; the correction and its count stay.
        QVERIFY(!QFile::exists(f.home.file(QStringLiteral("Backup"))));
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));
    }

    // A consolidated file of two batches whose batch headers carry different PRNs: reopening the
    // same file keeps the corrections; a newer download of it is still taken for one.
    void twoBatchStatementReopensWithItsCorrections_data()
    {
        // The first row reopens the very same file. The second changes only the file date in the
        // header. The third changes only the first batch's previous PRN. Only the first must keep
        // the corrections.
        QTest::addColumn<QString>("secondFileDate");
        QTest::addColumn<QString>("secondPrevPrn");
        QTest::addColumn<bool>("rebuilt");
        QTest::newRow("the same file") << "01122026" << "000000000000000" << false;
        QTest::newRow("a newer download") << "05122026" << "000000000000000" << true;
        QTest::newRow("a newer previous PRN") << "01122026" << "333333333333333" << true;
    }
    void twoBatchStatementReopensWithItsCorrections()
    {
        QFETCH(QString, secondFileDate);
        QFETCH(QString, secondPrevPrn);
        QFETCH(bool, rebuilt);
        OpenFixture f;
        // Builds a two-batch statement. The file date goes into field 5 of the file header and the
        // previous PRN into field 9 of the first batch header. The second batch always carries PRN
        // 555555555555555 with previous PRN 444444444444444, so the two batches differ in PRN.
        auto statement = [&](const QString& name, const QString& fileDate, const QString& prevPrn) {
            const QString form = QStringLiteral("26Q"), fy = QStringLiteral("202324"), q = QStringLiteral("Q3");
            return StatementFile()
                .fh(2).set(5, fileDate)
                .bh(form, fy, q, 69, QStringLiteral("111111111111111")).set(9, prevPrn)
                .cd(1).dd(1, 1)
                .nextBatch()
                .bh(form, fy, q, 69, QStringLiteral("555555555555555")).set(9, QStringLiteral("444444444444444"))
                .cd(2).dd(2, 1)
                .write(f.home, name);
        };
        const QString path = statement(QStringLiteral("a.tds"), QStringLiteral("01122026"), QStringLiteral("000000000000000"));
        f.open(path);
        QVERIFY(f.session.g_WorkDb.isOpen());
        f.addCorrection();
        f.messages();

        // Only the unchanged row reopens the first path; the other rows write b.tds with their
        // changed value.
        f.open(secondFileDate == QLatin1String("01122026") && secondPrevPrn == QLatin1String("000000000000000")
                   ? path
                   : statement(QStringLiteral("b.tds"), secondFileDate, secondPrevPrn));
        const QStringList shown = f.messages();
        QCOMPARE(shown.value(0), kReused);
        // The backup exists exactly when a rebuild happened, and the correction count drops to 0
        // in just those rows.
        QCOMPARE(QFile::exists(f.home.file(QStringLiteral("Backup/ABCD01234E26QQ3-2324-C.bak"))), rebuilt);
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), rebuilt ? 0 : 1);
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    // A FIFO typed or chosen as the statement is refused at once, as a file that cannot be read.
    void fifoIsRefused()
    {
        OpenFixture f;
        const QString fifo = f.home.file(QStringLiteral("pipe.tds"));
        // Creates a named pipe with owner read and write. Opening a FIFO for reading blocks until
        // a writer appears, so a hub that tried to read it would hang this test instead of
        // refusing it.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        f.open(fifo);
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Invalid File\r\nThe file cannot be read.")});
        // No working database is opened, the help frame is shown and Open stays usable.
        QVERIFY(!f.session.g_WorkDb.isOpen());
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());
        QVERIFY(child<QWidget>(f.hub, "fmHelp")->isVisible());
        QVERIFY(child<QPushButton>(f.hub, "CmdOrg")->isEnabled());
    }

    // A file the import gives up on part-way, chosen while a statement is open: the hub shows
    // nothing of it as if it were open, and the message says where the file failed.
    void refusedFileShowsNothingOfIt_data()
    {
        // One row breaks a body record and the other the batch header.
        QTest::addColumn<bool>("headerFails");
        QTest::newRow("a record of the body") << false;
        QTest::newRow("the batch header") << true;
    }
    void refusedFileShowsNothingOfIt()
    {
        QFETCH(bool, headerFails);
        OpenFixture f;
        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
        f.messages();

        StatementFile broken;
        broken.fh(1).bh(QStringLiteral("26Q"), headerFails ? QStringLiteral("20X425") : QStringLiteral("202425"),
                        QStringLiteral("Q1"), 69, QStringLiteral("999999999999999"))
            .set(13, QStringLiteral("WXYZ98765Q")).set(19, QStringLiteral("REFUSED COMPANY"));
        broken.cd(1).dd(1, 1).dd(1, 2, 31);
        f.open(broken.write(f.home, QStringLiteral("b.tds")));

        const QStringList shown = f.messages();
        QCOMPARE(shown.size(), 1);
        // Exactly one message, and it names the failing line.
        QVERIFY2(shown[0].startsWith(headerFails ? QStringLiteral("Invalid File\r\nline 2: ")
                                                 : QStringLiteral("Invalid File\r\nline 5: The record has 31 fields")),
                 qPrintable(shown[0]));
        // None of the refused file's identity is shown. The earlier statement's identity is
        // cleared too, since the hub ends with nothing open.
        for (QLineEdit* box : {child<QLineEdit>(f.hub, "txtTan"), child<QLineEdit>(f.hub, "txtFormNo"), child<QLineEdit>(f.hub, "txtFYear"), child<QLineEdit>(f.hub, "txtQuarter"), child<QLineEdit>(f.hub, "txtRRRNo"),
                               child<QLineEdit>(f.hub, "txtPrevRRRNo")})
            QVERIFY2(box->text().isEmpty(), qPrintable(box->objectName() + QLatin1Char(' ') + box->text()));
        QVERIFY(child<QPlainTextEdit>(f.hub, "txtCoName")->toPlainText().isEmpty());
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());
        QVERIFY(child<QWidget>(f.hub, "fmHelp")->isVisible());
        QVERIFY(!f.session.g_WorkDb.isOpen());
        QVERIFY(f.session.g_FormNo.isEmpty());
        // No working database file is created under the refused statement's name.
        QVERIFY(!QFile::exists(f.home.file(QStringLiteral("WXYZ98765Q26QQ1-2425-C.data"))));

        // The statement opened before opens again as it was.
        f.open(f.home.file(QStringLiteral("a.tds")));
        // The first statement opens again by reusing its database.
        QCOMPARE(f.messages().value(0), kReused);
        QCOMPARE(child<QLineEdit>(f.hub, "txtTan")->text(), kStatementTan);
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    void resetAsksThenRebuilds()
    {
        OpenFixture f;
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(path);
        f.open(path);
        f.messages();
        f.addCorrection();
        f.hub->RefreshChangeCounts();
        QVERIFY(child<QPushButton>(f.hub, "cmdDelete")->isVisible());

        // No is queued first, to see the corrections survive a declined reset.
        f.fakes.messages.answer(MsgAnswer::No);
        QTest::mouseClick(child<QPushButton>(f.hub, "cmdDelete"), Qt::LeftButton);
        // Enter on the question keeps the corrections: No is its default button.
        QCOMPARE(f.fakes.messages.shown.value(0).buttons, MsgButtons::YesNoDefaultNo);
        // Declining shows only the question and leaves "Deleted: 1".
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Do you want to Delete all Changes")});
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));

        f.fakes.messages.answer(MsgAnswer::Yes);
        QTest::mouseClick(child<QPushButton>(f.hub, "cmdDelete"), Qt::LeftButton);
        // Accepting re-imports the statement: kReadOver and the question follow. The correction is
        // gone, the revised status is cleared, and Reset stays visible and enabled.
        QCOMPARE(f.messages(), (QStringList{QStringLiteral("Do you want to Delete all Changes"), kReadOver, kInvalidPanQuestion}));
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QString());
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 0);
        QVERIFY(f.session.g_RevDeductorStatus.isEmpty());
        QVERIFY(child<QPushButton>(f.hub, "cmdDelete")->isVisible());
        QVERIFY(child<QPushButton>(f.hub, "cmdDelete")->isEnabled());
    }

    void resetOfAnUnreadableFileKeepsTheDatabase()
    {
        OpenFixture f;
        const QString path = f.openedWithACorrection();

        // The statement file now breaks off in its last record.
        QStringList lines = ReadAllLines(path);
        // Cutting the last line to its first 20 characters makes the statement unreadable for the
        // reset's re-import.
        lines.last() = lines.last().left(20);
        QVERIFY(WriteAllLines(path, lines));
        f.fakes.messages.answer(MsgAnswer::Yes);
        QTest::mouseClick(child<QPushButton>(f.hub, "cmdDelete"), Qt::LeftButton);
        // Exactly one line-error message. The database stays open with its correction, as the
        // reset stops before replacing anything.
        QVERIFY(f.messages().filter(QStringLiteral("Invalid File\r\nline ")).size() == 1);
        QVERIFY(f.session.g_WorkDb.isOpen());
        QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
        QCOMPARE(f.label(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));
    }

    // Reset All Changes on a disk whose reads fail: a reset that changed nothing leaves the
    // statement open as it was; one after which the working database cannot be opened again says
    // that the statement was closed, and the hub shows none open.
    void resetOnAFailingDisk_data()
    {
        // The first row refuses the statement file's reads, and the reset then says so. The second
        // refuses the working database's reads on the home disk, so the statement cannot be
        // reopened after the reset.
        QTest::addColumn<bool>("databaseUnreadable");   // else the statement file's reads fail
        QTest::addColumn<QString>("said");
        QTest::newRow("the statement file's reads") << false << QStringLiteral("The statement file ");
        QTest::newRow("the working database's reads")
            << true
            << QStringLiteral("The statement was closed, as its working database could not be opened again: the working database"
                              " could not be read (the disk may be failing, or the file was moved or damaged).\nNothing else"
                              " was changed. Check the disk, then try again.");
    }
    void resetOnAFailingDisk()
    {
        QFETCH(bool, databaseUnreadable);
        QFETCH(QString, said);
        OpenFixture f;
        const QString path = f.openedWithACorrection();
        f.fakes.messages.answer(MsgAnswer::Yes);
        {
            // Only one of the two refusers is built, depending on the row. Both end with the
            // block, so the checks below run on a sound disk.
            std::optional<RefusingDisk> disk;
            std::optional<RefusingReads> reads;
            if (databaseUnreadable)
                disk.emplace(f.home.path(), RefusingDisk::Fault::ReadFails);
            else
                reads.emplace(0);
            QTest::mouseClick(child<QPushButton>(f.hub, "cmdDelete"), Qt::LeftButton);
            QVERIFY(databaseUnreadable ? disk->refusals() > 0 : reads->refusals() > 0);
        }
        const QStringList shown = f.messages();
        QVERIFY2(shown.size() >= 2 && shown.first() == QStringLiteral("Do you want to Delete all Changes")
                     && shown.last().startsWith(said),
                 qPrintable(shown.join(QLatin1Char('|'))));
        // "could not be opened" may appear only in the last message, so it is said once.
        for (const QString& text : shown)
            QVERIFY2(!text.contains(QStringLiteral("could not be opened")) || text == shown.last(), qPrintable(text));
        // The hub shows a statement open exactly when the working database is still open.
        QCOMPARE(f.session.g_WorkDb.isOpen(), !databaseUnreadable);
        QCOMPARE(child<QWidget>(f.hub, "fmMain")->isVisible(), !databaseUnreadable);
        QCOMPARE(child<QWidget>(f.hub, "fmHelp")->isVisible(), databaseUnreadable);
        QCOMPARE(child<QPushButton>(f.hub, "cmdDelete")->isVisible(), !databaseUnreadable);
        QCOMPARE(child<QLineEdit>(f.hub, "txtTan")->text(), databaseUnreadable ? QString() : kStatementTan);
        QCOMPARE(child<QLineEdit>(f.hub, "txtOrgFVU")->text(), databaseUnreadable ? QString() : path);
        QCOMPARE(child<QLineEdit>(f.hub, "txtRRRNo")->text(),
                 databaseUnreadable ? QString() : QStringLiteral("111111111111111"));
        if (!databaseUnreadable)
            QCOMPARE(f.session.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
        // Kept on the disk either way: the corrections are there when it is sound again.
        Database kept;
        QVERIFY(kept.open(f.home.file(kDataName)));
        QCOMPARE(kept.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
    }

    // A statement opened again from a program folder that takes no write: refused before any
    // word of continuing its corrections, and the hub shows no statement open (no path, TAN, PRN
    // or Reset), the working database as it was.
    void openingFromAReadOnlyFolderRefusedFirst()
    {
        OpenFixture f;
        const QString path = f.openedWithACorrection();
        {
            // The home folder becomes read-only for this opening only.
            RefusingDisk refusing(f.home.path(), RefusingDisk::Fault::ReadOnly);
            f.open(path);
            QVERIFY(refusing.refusals() > 0);
        }
        const QString database = QDir::toNativeSeparators(f.home.file(kDataName));
        // The message names the working database path in both of its clauses.
        QCOMPARE(f.messages(),
                 QStringList{QStringLiteral("The working database %1 could not be opened: the working database %1 is read-only, or"
                                            " you have no permission to write there.\nNothing else was changed. Make it"
                                            " writable, then try again.")
                                 .arg(database)});
        QVERIFY(!f.session.g_WorkDb.isOpen());
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());
        QVERIFY(child<QWidget>(f.hub, "fmHelp")->isVisible());
        QVERIFY(!child<QPushButton>(f.hub, "cmdDelete")->isVisible());
        // The hub shows no statement open: none of these boxes has text.
        for (const char* box : {"txtOrgFVU", "txtTan", "txtRRRNo", "txtPrevRRRNo"})
            QVERIFY2(child<QLineEdit>(f.hub, box)->text().isEmpty(), box);
        Database kept;
        QVERIFY(kept.open(f.home.file(kDataName)));
        QCOMPARE(kept.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);
    }

    void missingCertificate()
    {
        OpenFixture f;
        QFile::remove(f.home.file(QStringLiteral("NSDL-Root.cer")));
        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        const QList<RecordedMessage> shown = f.fakes.messages.shown;
        QCOMPARE(shown.size(), 1);
        // The message names the home path followed by a slash. Only this one message is shown, it
        // is critical, and no working database file is created.
        QCOMPARE(shown.first().text, QStringLiteral("NSDL-Root Certificate is missing from [") + f.home.path() + QStringLiteral("/] folder."));
        QCOMPARE(shown.first().title, QStringLiteral("Mendora"));
        QCOMPARE(shown.first().icon, MsgIcon::Critical);
        QVERIFY(!QFile::exists(f.home.file(kDataName)));
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    void cancelledChoiceDoesNotReimport()
    {
        OpenFixture f;
        // Nothing is queued for the dialog.
        f.open(QString());   // nothing chosen, nothing typed
        QVERIFY(f.messages().isEmpty());
        QVERIFY(!QFile::exists(f.home.file(kDataName)));

        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        f.messages();
        // With a statement open, a cancelled choice does not read it again. A second reading would
        // show Reset, so Reset staying hidden proves it did not happen.
        f.open(QString());   // the open statement is not read again
        QVERIFY(f.messages().isEmpty());
        QVERIFY(!child<QPushButton>(f.hub, "cmdDelete")->isVisible());
        QVERIFY(child<QWidget>(f.hub, "fmMain")->isVisible());
    }

    void openKeepsItsPlaceWhenResetShows()
    {
        OpenFixture f;
        auto* org = f.hub->findChild<QPushButton*>(QStringLiteral("CmdOrg"));
        auto* reset = f.hub->findChild<QPushButton*>(QStringLiteral("cmdDelete"));
        QVERIFY(!reset->isVisible());
        // The Open button's place before Reset ever shows.
        const QRect before = org->geometry();
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(path);
        f.open(path);
        QVERIFY(reset->isVisible());
        // Lets the layout settle after Reset appears before geometries are compared.
        QCoreApplication::processEvents();
        QCOMPARE(org->geometry(), before);
        // Reset appears beside Open without covering its earlier place.
        QVERIFY(!reset->geometry().intersects(before));
    }

    void importLeavesNoProgressBehind()
    {
        OpenFixture f;
        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        // After a finished import the status text is empty and the progress bar hidden.
        QCOMPARE(f.hub->findChild<QLabel*>(QStringLiteral("lblStatus"))->text(), QString());
        QVERIFY(!f.hub->findChild<QWidget*>(QStringLiteral("pb1"))->isVisible());
    }

    void enterClicksTheFocusedButton()
    {
        OpenFixture f;
        auto* help = f.hub->findChild<QPushButton*>(QStringLiteral("cmdHelp"));
        // The window must be active for the keyboard focus, and so the key clicks, to reach the
        // help button.
        f.hub->activateWindow();
        help->setFocus();
        QTest::keyClick(help, Qt::Key_Return);
        // Return and the keypad's Enter are each counted as a click, so help is opened twice.
        QTest::keyClick(help, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.fakes.desktop.opened.size(), 2);
        QVERIFY(f.fakes.desktop.opened.value(0).endsWith(QStringLiteral("help/RConcepts.html")));
    }

    void refusalEmptiesTheIdentityAndThePrns()
    {
        OpenFixture f;
        f.open(Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        f.messages();
        auto* prn = f.hub->findChild<QLineEdit*>(QStringLiteral("txtRRRNo"));
        auto* prevPrn = f.hub->findChild<QLineEdit*>(QStringLiteral("txtPrevRRRNo"));
        QCOMPARE(prn->text(), QStringLiteral("111111111111111"));
        // The enabled states are noted, to check the refusal does not change them.
        const bool prnEnabled = prn->isEnabled();
        const bool prevPrnEnabled = prevPrn->isEnabled();

        // A batch header with an empty PRN is refused with the proper-file message. Every identity
        // box and the company name then become empty.
        f.open(StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"), 69, QString())
                   .write(f.home, QStringLiteral("noprn.tds")));
        QCOMPARE(f.messages(), QStringList{QStringLiteral("Please Select The Proper File !!")});
        for (const char* name : {"txtTan", "txtFYear", "txtFormNo", "txtQuarter", "txtRRRNo", "txtPrevRRRNo"})
            QVERIFY2(f.hub->findChild<QLineEdit*>(QString::fromLatin1(name))->text().isEmpty(), name);
        QVERIFY(f.hub->findChild<QPlainTextEdit*>(QStringLiteral("txtCoName"))->toPlainText().isEmpty());
        QCOMPARE(prn->isEnabled(), prnEnabled);
        QCOMPARE(prevPrn->isEnabled(), prevPrnEnabled);
    }

    void refusedFileShowsTheGuidance()
    {
        OpenFixture f;
        // The same empty-PRN file as the first choice: refused, help shown, and no working
        // database file created.
        f.open(StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"), 69, QString())
                   .write(f.home, QStringLiteral("noprn.tds")));
        QVERIFY(!f.messages().isEmpty());
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());
        QVERIFY(child<QWidget>(f.hub, "fmHelp")->isVisible());
        QVERIFY(!QFile::exists(f.home.file(kDataName)));
    }

    // A database failure while the statement opens is told, not swallowed.
    void openingFailureIsReported()
    {
        OpenFixture f;
        const QString path = Statement26Q(f.home, QStringLiteral("a.tds"), QStringLiteral("111111111111111"));
        f.open(path);
        f.messages();
        // Dropping the table, rather than emptying it as
        // storedIdentityThatCannotDifferKeepsTheCorrections does, makes the reopening's reads
        // fail. That failure must end in a message, with no statement shown open.
        f.session.g_WorkDb.exec(QStringLiteral("DROP TABLE VersionInfo"));
        f.open(path);
        const QStringList shown = f.messages();
        QVERIFY2(!shown.isEmpty() && shown.last().startsWith(QStringLiteral("The statement could not be opened: ")),
                 qPrintable(shown.join(QLatin1Char('|'))));
        QVERIFY(!child<QWidget>(f.hub, "fmMain")->isVisible());
    }
};

// Creates the application object and runs every test slot in turn. The moc output is included here
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TstHubOpen)
#include "tst_hubopen.moc"
