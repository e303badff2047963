// Every road that replaces a file, on a disk that fails to record the folder after the new file
// took its place: the words name the file that is in place, say whether it took an earlier one's
// place, name what the road removed before it, and never say that nothing else changed when
// something did; what the disk holds afterwards is what they say.
#include "FileSizeLimit.h"
#include "RefusingFiles.h"
#include "writer/WriterFixture.h"
#include "exchange/ModificationExport.h"
#include "hub/HubStatements.h"
#include "hub/frmRMain.h"
#include "import/ImportDriver.h"
#include "platform/Database.h"
#include "platform/Services.h"
#include "platform/SqlScript.h"
#include "session/InvalidPanReport.h"
#include "session/WorkingDatabase.h"
#include "wizard/ChallanSheet.h"
#include "writer/CreateFile.h"
#include "Controls.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>
#include <cerrno>
#include <sys/mount.h>

using namespace mendora;
using namespace mendora::test;

namespace {

QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

qint64 Corrections(const QString& database)
{
    Database db;
    return db.open(database) ? db.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toLongLong() : -1;
}

// The files of a folder that a replacement leaves beside its file when it is not whole.
QStringList Parts(const QString& folder)
{
    return QDir(folder).entryList({QStringLiteral("*.part*")}, QDir::Files | QDir::Hidden);
}

// A disk that fails to record the folder of every file put in place, after the first `passed`.
class FolderSyncFails : public RefusingFiles {
public:
    explicit FolderSyncFails(int passed = 0) : RefusingFiles(qint64(1) << 40, false, EIO) { refuseFolderSyncs(passed); }
};

const QString kNewerWarning =
    QStringLiteral("An earlier version of consolidated FVU file for this period is already available. \r\n"
                   "It is understood that you have downloaded a newer version of the file. Data in the newer "
                   "version \r\nwill be considered for correction and data in the older version will be ignored.");

} // namespace

class TstReplacementRoads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void folderNotRecordedSaidTruly_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("earlier");
        for (const char* road : {"the settings", "the correction statement", "the statement import",
                                 "the statement import's copy of the master", "the backup before a newer statement",
                                 "the invalid PAN list", "the wizard database", "the challan error list",
                                 "the modification export"}) {
            QTest::addRow("%s, over an earlier file", road) << QString::fromLatin1(road) << true;
            QTest::addRow("%s, with no earlier file", road) << QString::fromLatin1(road) << false;
        }
    }
    void folderNotRecordedSaidTruly()
    {
        QFETCH(QString, road);
        QFETCH(bool, earlier);
        if (road == u"the settings")
            settings(earlier);
        else if (road == u"the correction statement")
            correctionStatement(earlier);
        else if (road.startsWith(u"the statement import"))
            statementImport(earlier, road.endsWith(u"master"));
        else if (road == u"the backup before a newer statement")
            backup(earlier);
        else if (road == u"the invalid PAN list")
            invalidPanList(earlier);
        else if (road == u"the wizard database")
            wizardDatabase(earlier);
        else if (road == u"the challan error list")
            challanErrorList(earlier);
        else
            modificationExport(earlier);
    }

    // A settings change the disk refuses, at the lock file or at the new file, is said by its cause
    // as every other write says it: a full disk named full (as the system's own limit refuses it too),
    // a failing disk, a read-only folder, a folder that is not there (a link into it included), or a
    // folder in the lock file's place. The settings stay as they were and nothing is left beside them.
    void settingsChangeSaidByItsCause_data()
    {
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("said");   // %1 the settings file, %2 the program folder
        const QString kept = QStringLiteral("\nThe earlier settings were kept as they were, and nothing else was changed. ");
        const QString full = QStringLiteral("The settings file %1 was not written: the disk that holds the folder %2 is full.")
                           + kept + QStringLiteral("Make room on that disk, then try again.");
        QTest::newRow("a full disk at the lock") << "lock full" << full;
        QTest::newRow("a full disk at the new file") << "new file full" << full;
        QTest::newRow("a full disk at the new file, as the system refuses it") << "new file past the limit" << full;
        QTest::newRow("a failing disk at the new file")
            << "new file failing"
            << QStringLiteral("The settings file %1 was not written: the disk that holds the folder %2 failed to take the write"
                              " (it may be failing or no longer connected).")
                   + kept + QStringLiteral("Check the disk, then try again.");
        QTest::newRow("a read-only folder at the new file")
            << "new file read-only"
            << QStringLiteral("The settings file %1 was not written: the folder %2 is read-only, or you have no permission to"
                              " write there.")
                   + kept + QStringLiteral("Make it writable, then try again.");
        QTest::newRow("a folder gone at the new file")
            << "new file folder gone"
            << QStringLiteral("The settings file %1 was not written: the folder %2 is not there (it was moved, renamed or"
                              " removed, or the disk that holds it is not connected).")
                   + kept + QStringLiteral("Put the folder back, then try again.");
        QTest::newRow("a link into a missing folder")
            << "link into a missing folder"
            << QStringLiteral("The settings file %1 was not written: the folder %2/gone is not there (it was moved, renamed"
                              " or removed, or the disk that holds it is not connected).\nNothing else was changed. Put the"
                              " folder back, then try again.");
        QTest::newRow("a folder in the lock file's place")
            << "lock folder"
            << QStringLiteral("The settings file %1 was not written: a folder %1.lock is in the way of the lock file; move or"
                              " remove it, then try again.\nThe earlier settings were kept as they were, and nothing else was"
                              " changed.");
    }
    void settingsChangeSaidByItsCause()
    {
        QFETCH(QString, cause);
        QFETCH(QString, said);
        TestHome home(false);
        FakeServices fakes;
        installCoreServices();
        const QString ini = home.file(QStringLiteral("Mendora.ini"));
        QByteArray earlier("[Network]\nBlog=https://blog.example.test/\n");
        while (earlier.size() < 4096)
            earlier += "; a line the earlier settings hold\n";
        if (cause == u"link into a missing folder")
            QVERIFY(QFile::link(home.file(QStringLiteral("gone/Mendora.ini")), ini));
        else
            home.writeFile(QStringLiteral("Mendora.ini"), earlier);
        if (cause == u"lock folder")
            QVERIFY(QDir().mkpath(ini + QStringLiteral(".lock")));
        QString failure;
        bool stored = true;
        {
            std::optional<FileSizeLimit> limit;
            std::optional<RefusingFiles> refusing;
            if (cause == u"lock full")
                limit.emplace(8);   // less than the lock file holds
            else if (cause == u"new file past the limit")
                limit.emplace(1024);   // more than the lock file holds, less than the settings
            if (limit)
                QVERIFY(limit->set());
            if (cause == u"new file full")
                refusing.emplace(0, false, ENOSPC);
            else if (cause == u"new file failing")
                refusing.emplace(0, false, EIO);
            else if (cause == u"new file read-only" || cause == u"new file folder gone")
                refusing.emplace(qint64(1) << 40, false, cause == u"new file read-only" ? EROFS : ENOENT);
            if (cause == u"new file read-only" || cause == u"new file folder gone")
                refusing->refuseNewFilesIn(home.path());
            stored = services().settings->setValue(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), &failure);
            if (refusing)
                QVERIFY(refusing->refusals() > 0);
        }
        QVERIFY(!stored);
        QCOMPARE(failure, QString(said).replace(QStringLiteral("%1"), QDir::toNativeSeparators(ini))
                              .replace(QStringLiteral("%2"), QDir::toNativeSeparators(home.path())));
        if (cause != u"link into a missing folder")
            QCOMPARE(Bytes(ini), earlier);
        QStringList left = QDir(home.path()).entryList({QStringLiteral("Mendora.ini*")}, QDir::AllEntries | QDir::Hidden | QDir::System);
        QStringList expected{QStringLiteral("Mendora.ini")};
        if (cause == u"lock folder")
            expected << QStringLiteral("Mendora.ini.lock");
        QCOMPARE(left, expected);
    }

    // A settings change on a disk the system itself finds full: a small disk in memory (tmpfs) that
    // holds the settings, behind a link, with no room left, or room for the lock file only. The full
    // disk is named full at the lock and at the new file alike, the settings stay as they were and
    // nothing is left beside them. Making such a disk needs the administrator's rights; without them
    // the rows are skipped (the rows above meet a full disk through the system's file size limit).
    void settingsChangeOnAFullDisk_data()
    {
        QTest::addColumn<qint64>("room");   // bytes left free on the disk
        QTest::newRow("full at the lock") << qint64(0);
        QTest::newRow("full at the new file") << qint64(4096);
    }
    void settingsChangeOnAFullDisk()
    {
        QFETCH(qint64, room);
        TestHome home(false);
        FakeServices fakes;
        installCoreServices();
        const QString disk = home.file(QStringLiteral("disk"));
        QVERIFY(QDir().mkpath(disk));
        const QByteArray where = QFile::encodeName(disk);
        if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "size=256k,mode=0700") != 0)
            QSKIP("No disk in memory could be made here: that needs the administrator's rights.");
        const auto unmount = qScopeGuard([where] { ::umount2(where.constData(), MNT_DETACH); });
        QByteArray earlier("[Network]\nBlog=https://blog.example.test/\n");
        while (earlier.size() < 16384)
            earlier += "; a line the earlier settings hold\n";
        const QString file = home.writeFile(QStringLiteral("disk/Mendora.ini"), earlier);
        const QString ini = home.file(QStringLiteral("Mendora.ini"));
        QVERIFY(QFile::link(file, ini));
        {
            // The disk filled a page at a time, then as much given back as the row leaves free.
            QFile filler(disk + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray page(4096, 'x');
            while (filler.write(page) == page.size()) {
            }
            QVERIFY(filler.size() > room);
            QVERIFY(filler.resize(filler.size() - room));
        }
        QString failure;
        QVERIFY(!services().settings->setValue(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), &failure));
        QCOMPARE(failure, QStringLiteral("The settings file %1 was not written: the disk that holds the folder %2 is full.\nThe"
                                         " earlier settings were kept as they were, and nothing else was changed. Make room on"
                                         " that disk, then try again.")
                              .arg(QDir::toNativeSeparators(ini), QDir::toNativeSeparators(disk)));
        QCOMPARE(Bytes(file), earlier);
        QCOMPARE(QDir(disk).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name),
                 (QStringList{QStringLiteral("Mendora.ini"), QStringLiteral("filler")}));
    }

private:
    void settings(bool earlier)
    {
        TestHome home(false);
        FakeServices fakes;
        installCoreServices();
        const QString ini = home.file(QStringLiteral("Mendora.ini"));
        if (earlier)
            home.writeFile(QStringLiteral("Mendora.ini"), "[Network]\nBlog=https://blog.example.test/\n");
        QString failure;
        {
            FolderSyncFails refusing;
            QVERIFY(!services().settings->setValue(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), &failure));
            QCOMPARE(refusing.refusals(), 1);
        }
        QCOMPARE(failure, NotRecordedSaid(ini, home.path(), earlier));
        QCOMPARE(services().settings->value(QStringLiteral("Locale/ShortDate")), QStringLiteral("dd/MM/yyyy"));
        QCOMPARE(services().settings->value(QStringLiteral("Network/Blog")),
                 earlier ? QStringLiteral("https://blog.example.test/") : QString());
        QCOMPARE(Parts(home.path()), QStringList());
    }

    // The writer removes the statement's earlier outputs before it writes: the words name each.
    void correctionStatement(bool earlier)
    {
        WriterFixture f;
        f.nameCorrected();
        WriterState w(f.s);
        SelectDeductorRow(w);
        SetOutputPaths(w);
        const QString folder = QFileInfo(w.txtPath).path();
        QStringList removed;
        if (earlier) {
            QVERIFY(QDir().mkpath(folder));
            for (const QString& output : {w.txtPath, w.htmlPath, w.fvuPath}) {
                QFile file(output);
                QVERIFY(file.open(QIODevice::WriteOnly) && file.write("an earlier output") > 0);
                removed << output;
            }
        }
        {
            FolderSyncFails refusing;
            QVERIFY(!CreateFile(w));
            QCOMPARE(refusing.refusals(), 1);
        }
        QCOMPARE(f.fakes.messages.texts(), QStringList{NotRecordedSaid(w.txtPath, folder, false, removed)});
        QVERIFY(Bytes(w.txtPath).startsWith("1^FH^"));
        QVERIFY(!QFileInfo::exists(w.htmlPath));
        QVERIFY(!QFileInfo::exists(w.fvuPath));
        QCOMPARE(Parts(folder), QStringList());
    }

    // The new working database put in place is kept and named; a copy of the master the disk
    // failed to record goes with the import, and the earlier working database stays.
    void statementImport(bool earlier, bool copyOfTheMaster)
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                 .cd(1).dd(1, 1).write(home);
        const QString database = home.file(kDataName);
        if (earlier) {
            ImportRequest first;
            first.path = path;
            QCOMPARE(int(ImportConsolidatedStatement(s, first).outcome), int(ImportOutcome::Imported));
            s.g_WorkDb.exec(QStringLiteral("INSERT INTO RTran (Period, DocNo, Mode) VALUES ('1', '4', 'D')"));
            s.g_WorkDb.close();
        }
        const QByteArray before = Bytes(database);
        ImportRequest request;
        request.path = path;
        request.reset = earlier;
        {
            FolderSyncFails refusing(copyOfTheMaster ? 0 : 1);
            SayImportOutcome(ImportConsolidatedStatement(s, request));
            QCOMPARE(refusing.refusals(), 1);
        }
        s.g_WorkDb.close();
        if (copyOfTheMaster) {
            QCOMPARE(fakes.messages.texts(),
                     QStringList{QStringLiteral("The statement file was not imported: the disk that holds the folder %1 failed"
                                                " to take the write (it may be failing or no longer connected).\nNothing else"
                                                " was changed. Check the disk, then try again.")
                                     .arg(QDir::toNativeSeparators(home.path()))});
            QCOMPARE(Bytes(database), before);
            if (earlier)
                QCOMPARE(Corrections(database), qint64(1));
        } else {
            QCOMPARE(fakes.messages.texts(), QStringList{NotRecordedSaid(database, home.path(), earlier)});
            QCOMPARE(Corrections(database), qint64(0));
        }
        QCOMPARE(Parts(home.path()), QStringList());
    }

    // The hub backs up the working database before it takes a newer statement.
    void backup(bool earlier)
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        home.writeFile(QStringLiteral("NSDL-Root.cer"), "certificate");
        fakes.messages.defaultYesNo = MsgAnswer::No;
        frmRMain hub(s);
        hub.show();
        QTest::qWait(0);   // the first activation
        const auto open = [&](const QString& statement) {
            fakes.dialogs.results.enqueue(statement);
            QTest::mouseClick(child<QPushButton>(&hub, "CmdOrg"), Qt::LeftButton);
        };
        open(Statement26Q(home, QStringLiteral("a.tds"), QStringLiteral("111111111111111")));
        const QString backup = BackupPathFor(s.g_WorkDbName);
        const QString backups = QFileInfo(backup).path();
        if (earlier)
            QVERIFY(BackupWorkingDatabase(s));   // the backup of an earlier rebuild, before the correction
        s.g_WorkDb.exec(QStringLiteral("INSERT INTO RTran (Period, DocNo, Mode) VALUES ('1', 3, 'D')"));
        const QString newer = Statement26Q(home, QStringLiteral("b.tds"), QStringLiteral("111111111111111"), QStringLiteral("05122026"));
        fakes.messages.shown.clear();
        {
            FolderSyncFails refusing;
            open(newer);
            QCOMPARE(refusing.refusals(), 1);
        }
        QCOMPARE(fakes.messages.texts(),
                 (QStringList{kReused, kInvalidPanQuestion, kNewerWarning, NotRecordedSaid(backup, backups, earlier)}));
        QCOMPARE(Corrections(backup), qint64(1));
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran")).toInt(), 1);   // the newer one not taken
        QCOMPARE(Parts(backups), QStringList());
    }

    void invalidPanList(bool earlier)
    {
        InvalidPanStatement st(1);
        const QString list = st.home.file(QStringLiteral("InValidPAN.xls"));
        if (earlier)
            st.home.writeFile(QStringLiteral("InValidPAN.xls"), "an earlier list");
        {
            FolderSyncFails refusing;
            st.fakes.messages.answer(MsgAnswer::Yes);
            ReportInvalidPans(st.f.db());
            QCOMPARE(refusing.refusals(), 1);
        }
        QCOMPARE(st.fakes.messages.shown.size(), 2);
        QCOMPARE(st.fakes.messages.shown.at(1).text, NotRecordedSaid(list, st.home.path(), earlier));
        QCOMPARE(Bytes(list), QByteArray("PartyName\tPAN\r\nParty 1\t\r\n"));
        QVERIFY(st.fakes.desktop.opened.isEmpty());
    }

    void wizardDatabase(bool earlier)
    {
        TestHome home(false);
        FakeServices fakes;
        QString error;
        QVERIFY2(CreateDatabaseFromScript(SourcePath(QStringLiteral("resources/wizard.sql")), home.file(QStringLiteral("Form1.sys")),
                                          &error),
                 qPrintable(error));
        const QString target = home.file(QStringLiteral("Form.sys"));
        if (earlier)
            home.writeFile(QStringLiteral("Form.sys"), "an earlier wizard database");
        Database db;
        {
            FolderSyncFails refusing;
            QVERIFY(!OpenWizardDatabase(home.path(), db, &error));
            QCOMPARE(refusing.refusals(), 1);
        }
        QCOMPARE(error, NotRecordedSaid(target, home.path(), earlier));
        QCOMPARE(Bytes(target), Bytes(home.file(QStringLiteral("Form1.sys"))));
        QCOMPARE(Parts(home.path()), QStringList());
    }

    void challanErrorList(bool earlier)
    {
        TestHome home(false);
        FakeServices fakes;
        const QString path = home.file(QStringLiteral("ChallanErrors.xls"));
        if (earlier)
            home.writeFile(QStringLiteral("ChallanErrors.xls"), "an earlier list");
        QString error;
        {
            FolderSyncFails refusing;
            ChallanErrorList list;
            QVERIFY(list.open(path, &error));
            list.add(QStringLiteral("CHALLAN\t2\tSection\t19X\tInvalid section"));
            QVERIFY(!list.finish(&error));
            QCOMPARE(refusing.refusals(), 1);
        }
        QCOMPARE(error, NotRecordedSaid(path, home.path(), earlier));
        QVERIFY(Bytes(path).contains("Invalid section"));
        QCOMPARE(Parts(home.path()), QStringList());
    }

    // The export removes an earlier export of the name before it writes: the words name it.
    void modificationExport(bool earlier)
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        FixtureDb f(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        f.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("TDSCD"), QStringLiteral("194")}});
        const QString path = home.file(QStringLiteral("export.xlsx"));
        if (earlier)
            home.writeFile(QStringLiteral("export.xlsx"), "an earlier export");
        ModificationExportResult r;
        {
            FolderSyncFails refusing;
            r = WriteModificationWorkbook(f.db(), s.period(), QStringLiteral("1"), path);
            QCOMPARE(refusing.refusals(), 1);
        }
        QVERIFY(!r.written);
        QCOMPARE(r.error.message, NotRecordedSaid(path, home.path(), false, earlier ? QStringList{path} : QStringList()));
        QVERIFY(Bytes(path).startsWith("PK"));
        QCOMPARE(Parts(home.path()), QStringList());
    }
};

QTEST_MAIN(TstReplacementRoads)
#include "tst_replacementroads.moc"
