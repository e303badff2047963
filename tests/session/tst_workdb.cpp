// Working database files: names, renames of older names, the master copy, stamps, backup, lock file.
#include "platform/Database.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "session/WorkingDatabase.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include <QDir>
#include <QFile>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// A database file in the program folder whose Parameter row holds the year (no row for an empty year).
void MakeDataFile(const TestHome& home, const QString& name, const QString& year)
{
    // The master copy gives the file the program's layout, so a Parameter table is there for the
    // year to go into.
    QFile::copy(home.masterPath(), home.file(name));
    Database db;
    QVERIFY(db.open(home.file(name)));
    // An empty year leaves Parameter without rows, the case the rename must pass over because it
    // has no year to name the file by.
    if (!year.isEmpty())
        db.insert(QStringLiteral("Parameter"), {{QStringLiteral("Year"), year}});
}

// Takes data files with either case of extension, and backups, sorted so the comparison does not
// hang on the folder's order; journals are not listed, so the stale one is checked on its own.
QStringList FilesIn(const TestHome& home)
{
    QStringList f = QDir(home.path()).entryList({QStringLiteral("*.data"), QStringLiteral("*.DATA"), QStringLiteral("*.bak")}, QDir::Files);
    f.sort();
    return f;
}

} // namespace

class TstWorkDb : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Traced: TAN ABCD12345E, form 26Q and quarter Q3 are joined as they stand, 2023-2024 gives
    // -2324 from the last two digits of each year, and -C follows; passing false as the fifth
    // argument leaves out the -C.
    void workingDatabaseName()
    {
        QCOMPARE(WorkingDatabaseName(QStringLiteral("ABCD12345E"), QStringLiteral("26Q"), QStringLiteral("Q3"), QStringLiteral("2023-2024")),
                 QStringLiteral("ABCD12345E26QQ3-2324-C.data"));
        QCOMPARE(WorkingDatabaseName(QStringLiteral("ABCD01234E"), QStringLiteral("27EQ"), QStringLiteral("Q1"), QStringLiteral("2019-2020"), false),
                 QStringLiteral("ABCD01234E27EQQ1-1920.data"));
    }

    // Only names of 15 or 16 characters before the extension, ending .data in either case, are of
    // the old shape: the 14- and 17-character names and the .bak are kept as they are.
    void renameOldDataFiles()
    {
        TestHome home;
        MakeDataFile(home, QStringLiteral("ABCD12345E26QQ3.data"), QStringLiteral("2023-2024"));
        MakeDataFile(home, QStringLiteral("ABCD12345E24QQ4.DATA"), QStringLiteral("2012-2013"));
        MakeDataFile(home, QStringLiteral("ABCD12345E27EQQ1.data"), QStringLiteral("2019-2020"));   // 16 characters
        MakeDataFile(home, QStringLiteral("ABCD12345E26Q3.data"), QStringLiteral("2023-2024"));     // 14
        MakeDataFile(home, QStringLiteral("ABCD12345E27EQQ1X.data"), QStringLiteral("2023-2024"));   // 17
        MakeDataFile(home, QStringLiteral("ABCD12345E26QQ2.bak"), QStringLiteral("2023-2024"));     // other extension
        MakeDataFile(home, QStringLiteral("ABCD12345E26QQ1.data"), QString());                      // no Parameter row
        home.writeFile(QStringLiteral("ABCD12345E26QQ4.data"), "not a database");
        // The new name is taken: left alone.
        MakeDataFile(home, QStringLiteral("WXYZ12345E26QQ3.data"), QStringLiteral("2023-2024"));
        MakeDataFile(home, QStringLiteral("WXYZ12345E26QQ3-2324.data"), QStringLiteral("2023-2024"));
        // A year that is no year of digits names nothing (its characters would have made "-/./..data").
        MakeDataFile(home, QStringLiteral("EFGH12345E26QQ3.data"), QStringLiteral("20/.-20/."));
        // A journal left under a new name would be taken as the renamed file's: it goes first.
        const QString stale = home.writeFile(QStringLiteral("ABCD12345E26QQ3-2324.data-journal"), "a stale journal");

        // Three renamed: 26QQ3 with 2023-2024, 24QQ4 with 2012-2013 (its .DATA comes out as .data)
        // and 27EQQ1 with 2019-2020; the file without a Parameter row, the one that is not a
        // database, the one whose new name is taken and the one with the odd year stay.
        QCOMPARE(RenameOldDataFiles(), 3);
        QCOMPARE(FilesIn(home), (QStringList{
            QStringLiteral("ABCD12345E24QQ4-1213.data"), QStringLiteral("ABCD12345E26Q3.data"),
            QStringLiteral("ABCD12345E26QQ1.data"), QStringLiteral("ABCD12345E26QQ2.bak"),
            QStringLiteral("ABCD12345E26QQ3-2324.data"), QStringLiteral("ABCD12345E26QQ4.data"),
            QStringLiteral("ABCD12345E27EQQ1-1920.data"), QStringLiteral("ABCD12345E27EQQ1X.data"),
            QStringLiteral("EFGH12345E26QQ3.data"),
            QStringLiteral("WXYZ12345E26QQ3-2324.data"), QStringLiteral("WXYZ12345E26QQ3.data")}));
        // A second run renames none: the files left under old names are refused for the same
        // reasons, and the new names are no longer of the old length.
        QCOMPARE(RenameOldDataFiles(), 0);
        // The journal under the new name is gone, so the renamed database is not read with it.
        QVERIFY(!QFile::exists(stale));
        // The renamed file is the same database, its Parameter year still in it.
        Database renamed;
        QVERIFY(renamed.open(home.file(QStringLiteral("ABCD12345E26QQ3-2324.data"))));
        QCOMPARE(renamed.scalar(QStringLiteral("SELECT Year FROM Parameter")).toString(), QStringLiteral("2023-2024"));
    }

    // Each stamp is tried on a VersionInfo with no row and with a row already there.
    void stamps_data()
    {
        QTest::addColumn<bool>("corrections");   // which stamp
        QTest::addColumn<bool>("hasRow");
        QTest::newRow("corrections, no row") << true << false;
        QTest::newRow("corrections, row") << true << true;
        QTest::newRow("file created, no row") << false << false;
        QTest::newRow("file created, row") << false << true;
    }
    void stamps()
    {
        QFETCH(bool, corrections);
        QFETCH(bool, hasRow);
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        if (hasRow)
            fx.row(QStringLiteral("VersionInfo"), {{QStringLiteral("OrgRRRNo"), QStringLiteral("111")},
                                                   {QStringLiteral("PrevRRRNo"), QStringLiteral("222")},
                                                   {QStringLiteral("DateCreation"), QStringLiteral("01012024")}});
        // The time carries 123 milliseconds, but the stored value below has none: the stamp is
        // kept to the second.
        const QDateTime at(QDate(2024, 3, 5), QTime(16, 7, 8, 123));
        QVERIFY(corrections ? StampCorrectionsMadeDate(fx.db(), at) : StampFileCreatedDate(fx.db(), at));
        const QString v = QStringLiteral("2024-03-05T16:07:08");
        // With no row, the stamp makes one whose other columns are null; with a row, its columns
        // are kept and only the stamp's own date is set, the other date staying null.
        const QString id = hasRow ? QStringLiteral("OrgRRRNo=111|PrevRRRNo=222|DateCreation=01012024")
                                  : QStringLiteral("OrgRRRNo=<null>|PrevRRRNo=<null>|DateCreation=<null>");
        QCOMPARE(DumpTable(fx.db(), QStringLiteral("VersionInfo")),
                 QStringList{id + (corrections ? QStringLiteral("|CorrectionsMadeDate=%1|FileCreatedDate=<null>").arg(v)
                                               : QStringLiteral("|CorrectionsMadeDate=<null>|FileCreatedDate=%1").arg(v))});
    }

    // Run twice on the same working database, with a Challan row added between; the copy must show
    // both rows, so the second backup replaced the first.
    void backupOverwritesTheEarlierOne()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"),
                     QStringLiteral("ABCD12345E26QQ3-2324-C.data"));
        fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}});
        QString error;
        QVERIFY2(BackupWorkingDatabase(s, &error), qPrintable(error));
        // The backup sits in the Backup folder under the working file's name, .data turned to
        // .bak.
        const QString bak = home.file(QStringLiteral("Backup/ABCD12345E26QQ3-2324-C.bak"));
        QCOMPARE(BackupPathFor(s.g_WorkDbName), bak);
        fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("2")}});
        QVERIFY(BackupWorkingDatabase(s, &error));
        Database copy;
        QVERIFY(copy.open(bak));
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM Challan")).toInt(), 2);
    }

    // The identity that names a working database file.
    void namingIdentity_data()
    {
        // A TAN, form, quarter and year that may name a working database file.
        QTest::addColumn<QString>("tan");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<bool>("names");
        // Each refused row differs from an accepted one in one part: path characters, small
        // letters, a TAN of nine, an unknown quarter, a sign or a five-digit year.
        QTest::newRow("26Q") << "ABCD12345E" << "26Q" << "Q3" << "2023-2024" << true;
        QTest::newRow("27EQ") << "ABCD12345E" << "27EQ" << "Q4" << "2009-2010" << true;
        QTest::newRow("TAN ../ABCD123") << "../ABCD123" << "26Q" << "Q3" << "2023-2024" << false;
        QTest::newRow("TAN with a backslash") << "ABCD\\2345E" << "26Q" << "Q3" << "2023-2024" << false;
        QTest::newRow("TAN in small letters") << "abcd12345e" << "26Q" << "Q3" << "2023-2024" << false;
        QTest::newRow("TAN of nine") << "ABCD1234E" << "26Q" << "Q3" << "2023-2024" << false;
        QTest::newRow("form /../ESC") << "ABCD12345E" << "/../ESC" << "Q3" << "2023-2024" << false;
        QTest::newRow("form 24q") << "ABCD12345E" << "24q" << "Q3" << "2023-2024" << false;
        QTest::newRow("quarter Q4e11") << "ABCD12345E" << "26Q" << "Q4e11" << "2023-2024" << false;
        QTest::newRow("quarter Q0") << "ABCD12345E" << "26Q" << "Q0" << "2023-2024" << false;
        QTest::newRow("year with a sign") << "ABCD12345E" << "26Q" << "Q3" << "+201-202" << false;
        QTest::newRow("year of five digits") << "ABCD12345E" << "26Q" << "Q3" << "9999-10000" << false;
    }
    void namingIdentity()
    {
        QFETCH(QString, tan);
        QFETCH(QString, form);
        QFETCH(QString, quarter);
        QFETCH(QString, fyText);
        // QTEST compares the result with the row's names column.
        QTEST(IsWorkingDatabaseIdentity(tan, form, quarter, fyText), "names");
    }

    // The backup holds names and PANs: its folder and file are owner-only from their creation.
    void backupIsOwnerOnly()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"),
                     QStringLiteral("ABCD12345E26QQ3-2324-C.data"));
        QString error;
        QVERIFY2(BackupWorkingDatabase(s, &error), qPrintable(error));
        // Every group and other bit; masked with these, a file open only to its owner leaves
        // nothing.
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
            | QFileDevice::WriteOther | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        QCOMPARE(QFile::permissions(home.file(QStringLiteral("Backup"))) & others, QFileDevice::Permissions());
        QCOMPARE(QFile::permissions(BackupPathFor(s.g_WorkDbName)) & others, QFileDevice::Permissions());
    }

    // The lock file is the working name with .ldb in place of .data; an empty file counts, since
    // only its presence is asked.
    void lockFile()
    {
        TestHome home;
        Session s;
        s.g_WorkDbName = home.file(QStringLiteral("ABCD12345E26QQ3-2324-C.data"));
        QVERIFY(!IsLockFilePresent(s));
        home.writeFile(QStringLiteral("ABCD12345E26QQ3-2324-C.ldb"), "");
        QVERIFY(IsLockFilePresent(s));
    }

    void newDatabaseWithoutMaster()
    {
        // The home is made without the master, so there is nothing to copy from.
        TestHome home(false);
        FakeServices fakes;
        Session s;
        s.setIdentity(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        const QString target = home.file(QStringLiteral("ABCD12345E24QQ4-2324-C.data"));
        // Refused with one critical message under the default title, no file left at the target
        // and the session's database still closed.
        QVERIFY(!CreateWorkingDatabase(s, target));
        QCOMPARE(fakes.messages.shown.size(), 1);
        QCOMPARE(fakes.messages.shown[0].text, QStringLiteral("System file is missing"));
        QCOMPARE(fakes.messages.shown[0].title, kDefaultTitle);
        QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Critical);
        QVERIFY(!QFile::exists(target));
        QVERIFY(!s.g_WorkDb.isOpen());
    }

    void newDatabaseCopyFails()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        s.setIdentity(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
        // The target's folder does not exist, so the copy fails; the message names the working
        // database and nothing is opened.
        QVERIFY(!CreateWorkingDatabase(s, home.file(QStringLiteral("no such folder/ABCD12345E26QQ1-2324-C.data"))));
        QCOMPARE(fakes.messages.shown.size(), 1);
        QVERIFY(fakes.messages.shown[0].text.startsWith(QStringLiteral("The working database ")));
        QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Critical);
        QVERIFY(!s.g_WorkDb.isOpen());
    }

    void newDatabaseFromMaster()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        s.setIdentity(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        const QString target = home.file(QStringLiteral("ABCD12345E24QQ4-2324-C.data"));
        // An older file of the same name is in the way; the new database must replace it.
        home.writeFile(QStringLiteral("ABCD12345E24QQ4-2324-C.data"), "an older file of the same name");
        QVERIFY(CreateWorkingDatabase(s, target));
        QVERIFY(fakes.messages.shown.isEmpty());
        QCOMPARE(s.g_WorkDbName, target);
        QVERIFY(s.g_WorkDb.isOpen());
        // The master's layout and rows came over: a column of Salary and the 15 rows of
        // RemittNatureNew, which the text file had not.
        QVERIFY(s.g_WorkDb.columnExists(QStringLiteral("Salary"), QStringLiteral("OtherSplAllowance")));
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RemittNatureNew")).toInt(), 15);
        // The new file is not readable by group or others.
        QCOMPARE(QFile::permissions(target) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), QFileDevice::Permissions());
    }
};

QTEST_GUILESS_MAIN(TstWorkDb)
#include "tst_workdb.moc"
