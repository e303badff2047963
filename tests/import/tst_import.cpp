// The import of whole statement files: the database each form gives (against golden dumps),
// every refusal with its message and nothing left behind, reuse of an existing database.
#include "import/ImportDriver.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "session/WorkingDatabase.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "RefusingFiles.h"
#include "StatementFile.h"
#include "TdsLine.h"
#include "TestHome.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTest>
#include <sys/stat.h>

using namespace mendora;
using namespace mendora::test;

namespace {

const QString kTan = kStatementTan;

// The tables an import fills, as text.
QStringList DumpImport(Database& db)
{
    QStringList out;
    for (const char* table : {"VersionInfo", "Parameter", "Challan", "Tran", "Salary"}) {
        const QString t = QString::fromLatin1(table);
        if (!db.tableExists(t)) continue;
        out << QStringLiteral("## ") + t;
        out << DumpTable(db, t, QStringLiteral("rowid"));
    }
    return out;
}

QStringList DataFiles(const TestHome& home)
{
    QStringList names = QDir(home.path()).entryList({QStringLiteral("*.data"), QStringLiteral("*.part")}, QDir::Files);
    return names;
}

// Every file and folder under a folder, as paths relative to it.
QStringList Everything(const QString& folder)
{
    QStringList out;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

// The import as the hub runs it: the outcome said once it is known.
ImportResult ImportAndSay(Session& s, const ImportRequest& r)
{
    const ImportResult result = ImportConsolidatedStatement(s, r);
    SayImportOutcome(result);
    return result;
}

ImportResult Import(Session& s, const QString& path, bool reset = false)
{
    ImportRequest r;
    r.path = path;
    r.reset = reset;
    return ImportAndSay(s, r);
}

} // namespace

class TstImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void statementsAgainstGoldenDumps_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("golden");
        QTest::addColumn<QString>("dbName");
        QTest::newRow("24Q Q4 with salary records")
            << StatementFile().fh(1).bh(QStringLiteral("24Q"), QStringLiteral("201920"), QStringLiteral("Q4"))
                   .cd(1).dd(1, 1, 35).dd(1, 2, 35)
                   .sd().sub(QStringLiteral("S16"), QStringLiteral("16(ia)"), QStringLiteral("50000.00"), 7)
                   .sub(QStringLiteral("C6A"), QStringLiteral("80CCE"), QStringLiteral("150000"))
                   .sub(QStringLiteral("C6A"), QStringLiteral("80C"), QStringLiteral("120000"))
                   .sub(QStringLiteral("C6A"), QStringLiteral("80G"), QStringLiteral("5000"))
                   .sd().sub(QStringLiteral("S16"), QStringLiteral("16(iii)"), QStringLiteral("2400.00"), 7)
                   .lines
            << QStringLiteral("import/24Q-Q4-1920.txt") << QStringLiteral("ABCD01234E24QQ4-1920-C.data");
        QTest::newRow("26Q Q2 2020")
            << StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202021"), QStringLiteral("Q2"))
                   .cd(1).dd(1, 1).dd(1, 2).cd(2).dd(2, 1).lines
            << QStringLiteral("import/26Q-Q2-2021.txt") << QStringLiteral("ABCD01234E26QQ2-2021-C.data");
        QTest::newRow("27Q Q1 2016")
            << StatementFile().fh(1).bh(QStringLiteral("27Q"), QStringLiteral("201617"), QStringLiteral("Q1"), 71)
                   .cd(1).dd(1, 1, 43).lines
            << QStringLiteral("import/27Q-Q1-1617.txt") << QStringLiteral("ABCD01234E27QQ1-1617-C.data");
        QTest::newRow("27EQ Q3 2017")
            << StatementFile().fh(1).bh(QStringLiteral("27EQ"), QStringLiteral("201718"), QStringLiteral("Q3"))
                   .cd(1).dd(1, 1, 45).set(44, QStringLiteral("Y")).set(45, QStringLiteral("N")).lines
            << QStringLiteral("import/27EQ-Q3-1718.txt") << QStringLiteral("ABCD01234E27EQQ3-1718-C.data");
        QTest::newRow("several batches")
            << StatementFile().fh(2).bh(QStringLiteral("26Q"), QStringLiteral("201213"), QStringLiteral("Q4"))
                   .cd(1, 40).dd(1, 1, 32).nextBatch()
                   .bh(QStringLiteral("26Q"), QStringLiteral("201213"), QStringLiteral("Q4"), 69, QStringLiteral("555555555555555"))
                   .cd(2, 40).dd(2, 1, 32).lines
            << QStringLiteral("import/26Q-batches-1213.txt") << QStringLiteral("ABCD01234E26QQ4-1213-C.data");
    }
    void statementsAgainstGoldenDumps()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, golden);
        QFETCH(QString, dbName);
        TestHome home;
        FakeServices fakes;
        Session s;
        QStringList progress;
        ImportRequest r;
        r.path = WriteTdsFile(home.file(QStringLiteral("statement.tds")), lines);
        r.progress = [&](qint64 n, qint64 total, const QString& text) {
            QCOMPARE(total, qint64(lines.size()));
            QCOMPARE(n, qint64(progress.size() + 1));
            progress << text;
        };
        const ImportResult result = ImportAndSay(s, r);
        QVERIFY2(result.outcome == ImportOutcome::Imported, qPrintable(result.failure));
        QCOMPARE(result.fileAccepted, std::optional<bool>(true));
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Data Reading Successfully Over")});
        QCOMPARE(progress.value(2), QStringLiteral("Converting  Line No. :  3  of  %1").arg(lines.size()));
        QCOMPARE(DataFiles(home), QStringList{dbName});
        QCOMPARE(QFileInfo(s.g_WorkDbName).fileName(), dbName);
        QVERIFY(s.g_WorkDb.isOpen());

        const QStringList dump = DumpImport(s.g_WorkDb);
        const QString goldenPath = TestDataPath(golden);
        if (qEnvironmentVariableIsSet("MENDORA_WRITE_GOLDEN")) {
            QDir().mkpath(QFileInfo(goldenPath).path());
            WriteAllLines(goldenPath, dump);
        }
        bool ok = false;
        const QStringList expected = ReadAllLines(goldenPath, &ok);
        QVERIFY2(ok, qPrintable(goldenPath));
        for (int i = 0; i < std::max(dump.size(), expected.size()); ++i)
            QCOMPARE(dump.value(i), expected.value(i));
    }

    void identityAndHandOver()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                 .cd(1).dd(1, 1).write(home);
        const ImportResult r = Import(s, path);
        QCOMPARE(int(r.outcome), int(ImportOutcome::Imported));
        QVERIFY(r.identitySet);
        QCOMPARE(r.identity.tan, kTan);
        QCOMPARE(r.identity.formNo, QStringLiteral("26Q"));
        QCOMPARE(r.identity.fyText, QStringLiteral("2023-2024"));
        QCOMPARE(r.identity.quarter, QStringLiteral("Q3"));
        QCOMPARE(r.identity.coName, QStringLiteral("Acme Traders"));
        QCOMPARE(r.identity.rrrNo, QStringLiteral("123456789012345"));
        QVERIFY(r.identity.prnFromFile);
        QCOMPARE(r.statementFileDate, QStringLiteral("01122026"));
        QCOMPARE(r.versionCaption, QStringLiteral("Selected FVU was validated with version 8.5"));
        QCOMPARE(s.g_FY, QStringLiteral("202324"));
        QCOMPARE(s.g_Quarter, QStringLiteral("Q3"));
        QCOMPARE(s.g_BatchFYText, QStringLiteral("2023-2024"));
        QCOMPARE(s.g_BatchTan, kTan);
        QCOMPARE(s.g_ConsolidatedFileRef, QStringLiteral("CONS-REF-9"));
        QCOMPARE(s.g_ValidatorJar, QStringLiteral("\\Valid92.jar"));
        QCOMPARE(s.g_ValidatorVersion, QStringLiteral("9.2"));
        QVERIFY(s.g_NewFileLayout);
        QVERIFY(s.g_FromDownloaded);
        QCOMPARE(s.g_ChallanSerialFloor, qint64(3));
        QCOMPARE(s.g_SalRecFloor, qint64(10));
        QCOMPARE(s.g_BatchDeductorStatus, QStringLiteral("K"));
        QCOMPARE(s.g_StatementFileCount, 1);
        QVERIFY(!s.g_ImportRunning);
    }

    void textsAndIndexesOfTheDatabase()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString name = QStringLiteral("Zo\u00eb \u20ac Traders ") + QString(55, u'\u00e9');   // 75 characters
        const QString path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                 .cd(1).dd(1, 1).set(13, name).dd(1, 2).write(home);
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Imported));
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT PartyName FROM Tran ORDER BY rowid")).toString(), name);

        // The indexes are those of the master, built again after the rows were stored; the parties
        // are counted where they are first needed, not here.
        const QString indexes = QStringLiteral("SELECT name, sql FROM %1sqlite_master WHERE type = 'index' AND sql IS NOT NULL"
                                               " ORDER BY name");
        const auto built = s.g_WorkDb.rows(indexes.arg(QString()));
        s.g_WorkDb.attach(home.masterPath(), QStringLiteral("master"));
        const auto master = s.g_WorkDb.rows(indexes.arg(QStringLiteral("master.")));
        QVERIFY(!master.isEmpty());
        QCOMPARE(built, master);
        QVERIFY(!s.g_WorkDb.tableExists(QStringLiteral("TranPartyBuckets")));
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Tran INDEXED BY idxTranDocNo WHERE DocNo = '5'")).toInt(), 1);

        // The filed line numbers are recorded once the rows are in: an added deductee takes the next.
        QCOMPARE(DumpTable(s.g_WorkDb, QStringLiteral("TranLineRecord")), QStringList{QStringLiteral("Number=5|Added=<null>|DocNo=5")});
    }

    void validatorByYear_data()
    {
        QTest::addColumn<QString>("fy17");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("jar");
        QTest::addColumn<bool>("newLayout");
        QTest::newRow("2009, 2.126") << "200910" << "FVU2.126" << "\\Valid2188.jar" << false;
        QTest::newRow("2009, 2.13") << "200910" << "FVU2.13" << "\\Valid2188.jar" << true;
        QTest::newRow("2010, 2.126") << "201011" << "FVU2.126" << "\\Valid92.jar" << true;
    }
    void validatorByYear()
    {
        QFETCH(QString, fy17);
        QFETCH(QString, version);
        QFETCH(QString, jar);
        QFETCH(bool, newLayout);
        TestHome home;
        FakeServices fakes;
        Session s;
        StatementFile f;
        f.fh(1).bh(QStringLiteral("26Q"), fy17, QStringLiteral("Q1"));
        f.lines[0] = TdsLine(18, 1, QStringLiteral("FH")).set(9, QStringLiteral("1")).set(12, version).text();
        QCOMPARE(int(Import(s, f.write(home)).outcome), int(ImportOutcome::Imported));
        QCOMPARE(s.g_ValidatorJar, jar);
        QCOMPARE(s.g_NewFileLayout, newLayout);
    }

    void refusalsLeaveNoDatabase_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("accepted");   // -1: unchanged, 0, 1
        QTest::addColumn<QString>("where");  // "Invalid File" names the line and the reason below it
        const QString structure = QStringLiteral("Downloaded Consolidated file  structure has undergone change. Request  for the  latest consolidated file before proceeding. ");
        const QString invalid = QStringLiteral("Invalid File");
        const QString mismatch = QStringLiteral("Can't convert. Mismatch in Total Batches.\r\nFile : ");
        const int refused = int(ImportOutcome::Refused), failed = int(ImportOutcome::Failed);
        const QString fy = QStringLiteral("202324"), q = QStringLiteral("Q3"), form = QStringLiteral("26Q");
        QTest::newRow("batch header of 70 fields")
            << StatementFile().fh(1).bh(form, fy, q, 70).lines << structure << refused << 0 << QString();
        QTest::newRow("bh in small letters, 70 fields")
            << StatementFile().fh(1).bh(form, fy, q, 70).lines.replaceInStrings(QStringLiteral("^BH^"), QStringLiteral("^bh ^"))
            << structure << refused << 0 << QString();
        QTest::newRow("no PRN")
            << StatementFile().fh(1).bh(form, fy, q, 69, QString()).lines << QStringLiteral("Please Select The Proper File !!")
            << refused << 0 << QString();
        QTest::newRow("single line") << StatementFile().fh(1).lines << invalid << failed << -1 << "line 2: missing";
        QTest::newRow("file header of 14 fields")
            << StatementFile().raw(TdsLine(14, 1, QStringLiteral("FH")).text()).bh(form, fy, q).lines << invalid << failed << -1
            << "line 1: The record has 14 fields; field 15 is read.";
        QTest::newRow("year of line 2 no number")
            << StatementFile().fh(1).bh(form, QStringLiteral("20X324"), q).lines << invalid << failed << -1
            << "line 2: The financial year \"20X324\" does not begin with a year.";
        QTest::newRow("no batches declared")
            << StatementFile().fh(0).bh(form, fy, q).cd(1).lines << mismatch << failed << 1 << QString();
        QTest::newRow("one batch declared, two present")
            << StatementFile().fh(1).bh(form, fy, q).cd(1).nextBatch().bh(form, fy, q).cd(2).lines << mismatch << failed << 1
            << QString();
        QTest::newRow("bad record in the last batch")
            << StatementFile().fh(2).bh(form, fy, q).cd(1).dd(1, 1).nextBatch().bh(form, fy, q).cd(2).dd(2, 1, 31).lines
            << invalid << failed << 1 << "line 7: The record has 31 fields;";
        QTest::newRow("empty line at the end")
            << StatementFile().fh(1).bh(form, fy, q).cd(1).raw(QString()).lines << invalid << failed << 1
            << "line 4: the line has no \"^\" between fields.";
        QTest::newRow("sub-record before any salary record")
            << StatementFile().fh(1).bh(QStringLiteral("24Q"), QStringLiteral("201920"), QStringLiteral("Q4"))
                   .sub(QStringLiteral("C6A"), QStringLiteral("80C"), QStringLiteral("1")).lines
            << invalid << failed << 1 << "line 3: No salary detail record before this C6A record.";
    }
    void refusalsLeaveNoDatabase()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, message);
        QFETCH(int, outcome);
        QFETCH(int, accepted);
        QFETCH(QString, where);
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = WriteTdsFile(home.file(QStringLiteral("statement.tds")), lines);
        const ImportResult r = Import(s, path);
        QCOMPARE(int(r.outcome), outcome);
        QCOMPARE(fakes.messages.texts().size(), 1);
        QVERIFY2(fakes.messages.texts().value(0).startsWith(message), qPrintable(fakes.messages.texts().value(0)));
        if (!where.isEmpty())
            QVERIFY2(fakes.messages.texts().value(0).startsWith(message + QStringLiteral("\r\n") + where),
                     qPrintable(fakes.messages.texts().value(0)));
        QCOMPARE(r.fileAccepted, accepted < 0 ? std::optional<bool>() : std::optional<bool>(accepted == 1));
        QCOMPARE(DataFiles(home), QStringList());
        QVERIFY(!s.g_WorkDb.isOpen());
        QVERIFY(!s.g_ImportRunning);
        if (message.startsWith(QLatin1String("Downloaded"))) {
            QVERIFY(r.clearPath);
            QCOMPARE(fakes.messages.shown[0].title, QStringLiteral("Mendora"));
        }
        if (message.startsWith(QLatin1String("Please"))) {
            QCOMPARE(fakes.messages.shown[0].title, QStringLiteral("Error"));
            QVERIFY(r.identitySet);
            QCOMPARE(r.identity.tan, QString());
            QCOMPARE(s.g_FormNo, QString());
        }
        if (message.startsWith(QLatin1String("Can't")))
            QCOMPARE(fakes.messages.texts()[0], message + path);

        // The same file chosen again is examined again, never taken as an existing database.
        fakes.messages.shown.clear();
        QCOMPARE(int(Import(s, path).outcome), outcome);
        QVERIFY(!fakes.messages.texts().contains(QStringLiteral("Corrections already made for this FVU File")));
    }

    // Batch header fields that name the working database, as an attacker would set them: the
    // file is refused before any file is named, and nothing is left in the folder or outside it.
    void hostileIdentityLeavesNothingAnywhere_data()
    {
        QTest::addColumn<QString>("tan");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("fy17");
        const QString form = QStringLiteral("26Q"), q = QStringLiteral("Q3"), fy = QStringLiteral("202324");
        QTest::newRow("TAN ../ABCD123") << "../ABCD123" << form << q << fy;
        QTest::newRow("TAN ..\\ABCD123") << "..\\ABCD123" << form << q << fy;
        QTest::newRow("TAN of a folder, form /../../../../ESC") << kTan << "/../../../../ESC" << q << "201920";
        QTest::newRow("TAN of a folder, form /../ESC") << kTan << "/../ESC" << q << fy;
        QTest::newRow("TAN of a folder, quarter leading out") << kTan << form << "Q3/../../x" << fy;
        QTest::newRow("TAN in small letters") << "abcd01234e" << form << q << fy;
        QTest::newRow("TAN of eleven characters") << "ABCD01234EF" << form << q << fy;
        QTest::newRow("TAN with a line break") << "ABCD0\r234E" << form << q << fy;
        QTest::newRow("form in small letters") << kTan << "26q" << q << fy;
        QTest::newRow("form of no statement") << kTan << "25Q" << q << fy;
        QTest::newRow("quarter Q4e11") << kTan << form << "Q4e11" << fy;
        QTest::newRow("quarter Q5") << kTan << form << "Q5" << fy;
        QTest::newRow("year with a sign") << kTan << form << q << "+20120";
        QTest::newRow("year of five digits after it") << kTan << form << q << "999900";
    }
    void hostileIdentityLeavesNothingAnywhere()
    {
        QFETCH(QString, tan);
        QFETCH(QString, form);
        QFETCH(QString, quarter);
        QFETCH(QString, fy17);
        TestHome home;
        FakeServices fakes;
        Session s;
        QVERIFY(QDir().mkpath(home.file(kTan)));   // a subfolder named like the TAN
        StatementFile f;
        f.fh(1).bh(form, fy17, quarter).set(13, tan).cd(1).dd(1, 1);
        const QString path = f.write(home);
        const QStringList before = Everything(home.path());
        // Where the name made of these fields would have put the database.
        const QString fyText = fy17.left(4) + QLatin1Char('-') + QString::number(int(Val(fy17.left(4))) + 1);
        const QString escaped = QDir::cleanPath(home.path() + QLatin1Char('/')
                                                + WorkingDatabaseName(tan, form, quarter, fyText).replace(u'\\', u'/'));

        const ImportResult r = Import(s, path);
        QCOMPARE(int(r.outcome), int(ImportOutcome::Failed));
        QCOMPARE(fakes.messages.texts().size(), 1);
        QVERIFY2(fakes.messages.texts()[0].startsWith(QStringLiteral("Invalid File\r\nline 2: ")), qPrintable(fakes.messages.texts()[0]));
        QVERIFY(!r.fileAccepted.has_value());
        QVERIFY(!r.identitySet);
        QVERIFY(s.g_WorkDbName.isEmpty());
        QVERIFY(!s.g_WorkDb.isOpen());
        QCOMPARE(Everything(home.path()), before);
        QVERIFY2(!QFileInfo::exists(escaped), qPrintable(escaped));
        QVERIFY(!QFileInfo::exists(escaped + QStringLiteral(".part")));
    }

    // A path that is not a regular file is refused like a file that cannot be read, at once.
    void onlyRegularFilesAreRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << "fifo";
        QTest::newRow("folder") << "folder";
        QTest::newRow("endless device") << "/dev/zero";
        QTest::newRow("link to the endless device") << "link";
    }
    void onlyRegularFilesAreRead()
    {
        QFETCH(QString, kind);
        TestHome home;
        FakeServices fakes;
        Session s;
        QString path = home.file(QStringLiteral("statement.tds"));
        if (kind == QLatin1String("fifo"))
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else if (kind == QLatin1String("folder"))
            QVERIFY(QDir().mkpath(path));
        else if (kind == QLatin1String("link"))
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), path));
        else
            path = kind;
        const ImportResult r = Import(s, path);
        QCOMPARE(int(r.outcome), int(ImportOutcome::Failed));
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Invalid File\r\nThe file cannot be read.")});
        QVERIFY(!r.fileAccepted.has_value());
        QCOMPARE(DataFiles(home), QStringList());
    }

    // A value that a currency or whole-number column cannot hold fails its record with "Invalid
    // File"; nothing is stored with its sign flipped or cut to another amount.
    void overflowingValuesFailTheFile_data()
    {
        QTest::addColumn<QStringList>("lines");
        const QString form = QStringLiteral("26Q"), fy = QStringLiteral("202324"), q = QStringLiteral("Q3");
        const QString sixteen = QStringLiteral("1000000000000000");
        auto statement = [&] { StatementFile f; f.fh(1).bh(form, fy, q).cd(1).dd(1, 1); return f; };
        QTest::newRow("DD 14 of sixteen digits") << statement().set(14, sixteen).lines;
        QTest::newRow("DD 14 negative") << statement().set(14, QLatin1Char('-') + sixteen).lines;
        QTest::newRow("DD 14 in exponent form") << statement().set(14, QStringLiteral("1E15")).lines;
        QTest::newRow("DD 14 beyond a double") << statement().set(14, QStringLiteral("1e999")).lines;
        QTest::newRow("DD 22 of sixteen digits") << statement().set(22, sixteen).lines;
        QTest::newRow("DD 5 beyond a long") << statement().set(5, QStringLiteral("99999999999")).lines;
        QTest::newRow("CD 22 of sixteen digits")
            << StatementFile().fh(1).bh(form, fy, q).cd(1).set(22, sixteen).dd(1, 1).lines;
        QTest::newRow("CD 4 beyond a double") << StatementFile().fh(1).bh(form, fy, q).cd(1).set(4, QStringLiteral("1e999")).lines;
        QTest::newRow("FH 9 of 987654321098765 batches")
            << StatementFile().fh(1).set(9, QStringLiteral("987654321098765")).bh(form, fy, q).cd(1).lines;
    }
    void overflowingValuesFailTheFile()
    {
        QFETCH(QStringList, lines);
        TestHome home;
        FakeServices fakes;
        Session s;
        const ImportResult r = Import(s, WriteTdsFile(home.file(QStringLiteral("statement.tds")), lines));
        QCOMPARE(int(r.outcome), int(ImportOutcome::Failed));
        QCOMPARE(fakes.messages.texts().size(), 1);
        QVERIFY2(fakes.messages.texts()[0].startsWith(QStringLiteral("Invalid File\r\nline ")), qPrintable(fakes.messages.texts()[0]));
        QCOMPARE(DataFiles(home), QStringList());
    }

    // A field quoted in the refusal is cut: a crafted file cannot fill the screen with its message.
    void refusalQuotesAFieldShort()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        StatementFile f;
        f.fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3")).cd(1).dd(1, 1).set(13, QString(100000, QLatin1Char('A')));
        QCOMPARE(int(Import(s, f.write(home)).outcome), int(ImportOutcome::Failed));
        QCOMPARE(fakes.messages.texts().size(), 1);
        const QString shown = fakes.messages.texts()[0];
        QVERIFY2(shown.startsWith(QStringLiteral("Invalid File\r\nline 4: ")), qPrintable(shown.left(80)));
        QVERIFY(shown.contains(QStringLiteral("AAAA")));
        QVERIFY(shown.endsWith(QStringLiteral("...")));
        QVERIFY2(shown.size() < 400, qPrintable(shown.left(80)));
    }

    void amountsAtTheEdgeAreStored()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                 .cd(1).dd(1, 1).set(14, QStringLiteral("100000000000000")).set(22, QStringLiteral("-100000000000000"))
                                 .write(home);
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Imported));
        const Row row(*s.g_WorkDb.firstRow(QStringLiteral("SELECT GrossAmt, DocAmt FROM Tran")));
        QCOMPARE(row.money(QStringLiteral("GrossAmt")), Money::fromRupees(100000000000000));
        QCOMPARE(row.money(QStringLiteral("DocAmt")), Money::fromRupees(-100000000000000));
    }

    // What a killed import or reset left (<name>.data.part and its journal) goes at the next opening.
    void leftoversOfAKilledImportGoAtTheNextOpening()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                 .cd(1).dd(1, 1).write(home);
        const QString part = QStringLiteral("ABCD01234E26QQ3-2324-C.data.part");
        auto leaveLeftovers = [&] {
            home.writeFile(part, QByteArray(4096, 'x'));
            home.writeFile(part + QStringLiteral("-journal"), QByteArray(4096, 'j'));
        };
        leaveLeftovers();
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Imported));
        QVERIFY(!QFile::exists(home.file(part)));
        QVERIFY(!QFile::exists(home.file(part + QStringLiteral("-journal"))));
        s.g_WorkDb.close();

        leaveLeftovers();
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Reused));
        QVERIFY(!QFile::exists(home.file(part)));
        QVERIFY(!QFile::exists(home.file(part + QStringLiteral("-journal"))));
        QCOMPARE(DataFiles(home), QStringList{QStringLiteral("ABCD01234E26QQ3-2324-C.data")});
    }

    // A reset puts the new database in the old one's place by one rename; it is owner-only.
    void resetReplacesTheDatabaseInPlace()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                 .cd(1).dd(1, 1).write(home);
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Imported));
        s.g_WorkDb.exec(QStringLiteral("INSERT INTO RTran (Period, DocNo, Mode) VALUES ('1', '4', 'D')"));
        const QString dbPath = s.g_WorkDbName;
        s.g_WorkDb.close();

        // While the new database is read, the old one is still there, whole.
        QStringList seen;
        ImportRequest r;
        r.path = path;
        r.reset = true;
        r.progress = [&](qint64, qint64, const QString&) {
            Database old;
            seen << (old.open(dbPath) ? old.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toString() : QStringLiteral("gone"));
        };
        QCOMPARE(int(ImportConsolidatedStatement(s, r).outcome), int(ImportOutcome::Imported));
        QVERIFY(!seen.isEmpty());
        QCOMPARE(seen.count(QStringLiteral("1")), seen.size());
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toInt(), 0);
        QCOMPARE(DataFiles(home), QStringList{QStringLiteral("ABCD01234E26QQ3-2324-C.data")});
        QCOMPARE(QFile::permissions(dbPath) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                               | QFileDevice::WriteOther), QFileDevice::Permissions());
    }

    void nothingToReadOrBusy()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        ImportResult r = Import(s, QString());
        QCOMPARE(int(r.outcome), int(ImportOutcome::NoFile));
        QVERIFY(!r.fileAccepted.has_value());
        s.g_ImportRunning = true;
        r = Import(s, StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3")).write(home));
        QCOMPARE(int(r.outcome), int(ImportOutcome::Busy));
        QCOMPARE(DataFiles(home), QStringList());
        QVERIFY(fakes.messages.texts().isEmpty());
    }

    void missingMaster()
    {
        TestHome home(false);
        FakeServices fakes;
        Session s;
        const ImportResult r = Import(s, StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3")).write(home));
        QCOMPARE(int(r.outcome), int(ImportOutcome::Failed));
        QCOMPARE(r.fileAccepted, std::optional<bool>(true));
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("System file is missing")});
        QCOMPARE(DataFiles(home), QStringList());
    }

    void reimportReusesTheDatabase()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("27Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                 .cd(1).dd(1, 1).write(home);
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Imported));
        const QString dbPath = s.g_WorkDbName;
        s.g_WorkDb.exec(QStringLiteral("INSERT INTO RTran (Period, DocNo, Mode) VALUES ('1', '4', 'D')"));
        s.g_WorkDb.exec(QStringLiteral("DELETE FROM RemittNatureNew WHERE rowid > 7"));   // 7 rows: replaced by the master's
        s.g_WorkDb.close();
        fakes.messages.shown.clear();

        ImportResult r = Import(s, path);
        QCOMPARE(int(r.outcome), int(ImportOutcome::Reused));
        QVERIFY(r.showReset);
        QCOMPARE(r.fileAccepted, std::optional<bool>(true));
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Corrections already made for this FVU File")});
        QCOMPARE(s.g_WorkDbName, dbPath);
        Database db;
        QVERIFY(db.open(dbPath));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toInt(), 1);
        QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM RemittNatureNew")).toInt() > 8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM RemittNatureNew WHERE Code = '072'")).toInt(), 1);
        db.close();

        // A reset always builds a new database; the corrections are gone.
        QFile::remove(dbPath);
        r = Import(s, path, true);
        QCOMPARE(int(r.outcome), int(ImportOutcome::Imported));
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toInt(), 0);
    }

    // After a restart the statement's kept database is opened again: the salary record and
    // challan floors of its batch header hold as after the first reading, and they never carry
    // over to a statement whose header gives none.
    void salaryRecordFloorAfterARestart()
    {
        TestHome home;
        FakeServices fakes;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("24Q"), QStringLiteral("202324"), QStringLiteral("Q4"))
                                 .cd(1).dd(1, 1).write(home);
        {
            Session first;
            QCOMPARE(int(Import(first, path).outcome), int(ImportOutcome::Imported));
            QCOMPARE(first.g_SalRecFloor, qint64(10));
            QCOMPARE(first.g_ChallanSerialFloor, qint64(3));
            first.g_WorkDb.close();
        }
        Session restarted;
        QCOMPARE(restarted.g_SalRecFloor, qint64(0));
        QCOMPARE(int(Import(restarted, path).outcome), int(ImportOutcome::Reused));
        QCOMPARE(restarted.g_SalRecFloor, qint64(10));
        QCOMPARE(restarted.g_ChallanSerialFloor, qint64(3));

        StatementFile other;
        other.fh(1).bh(QStringLiteral("24Q"), QStringLiteral("202223"), QStringLiteral("Q4")).set(43, QString()).set(14, QString())
            .cd(1).dd(1, 1);
        QCOMPARE(int(Import(restarted, other.write(home, QStringLiteral("other.tds"))).outcome), int(ImportOutcome::Imported));
        QCOMPARE(restarted.g_SalRecFloor, qint64(0));
        QCOMPARE(restarted.g_ChallanSerialFloor, qint64(0));
    }

    void bothNameFormsWarn()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        const QString path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3")).write(home);
        home.writeFile(QStringLiteral("ABCD01234E26QQ3-2324.data"), QByteArray());
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Imported));   // only the older form: no warning
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Data Reading Successfully Over")});
        s.g_WorkDb.close();
        fakes.messages.shown.clear();
        QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Reused));
        QCOMPARE(fakes.messages.texts(),
                 (QStringList{QStringLiteral("For this statement both original FVU & consolidated FVU files are present. Please be careful in file selection."),
                              QStringLiteral("Corrections already made for this FVU File")}));
    }

    // A read of the statement file that fails (a failing disk, a file moved away) is never taken
    // as its end: the file is refused as unreadable, nothing is kept, and the next opening on a
    // sound disk reads it whole. The header pass, the count of lines and the reading pass each
    // read the whole file, so `room` places the failure in one of them.
    void unreadableFileIsRefused_data()
    {
        QTest::addColumn<int>("pass");     // 0 header pass, 1 count of lines, 2 reading pass
        QTest::addColumn<int>("within");   // bytes of that pass read before the failure
        QTest::addColumn<int>("reset");
        QTest::newRow("first block of the header pass") << 0 << 0 << 0;
        QTest::newRow("count of lines") << 1 << 0 << 0;
        QTest::newRow("first block of the reading pass") << 2 << 0 << 0;
        QTest::newRow("middle of a line") << 2 << -1 << 0;
        QTest::newRow("middle of a line, at a reset") << 2 << -1 << 1;
    }
    void unreadableFileIsRefused()
    {
        QFETCH(int, pass);
        QFETCH(int, within);
        QFETCH(int, reset);
        TestHome home;
        FakeServices fakes;
        Session s;
        const StatementFile file = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3"))
                                       .cd(1).dd(1, 1).dd(1, 2).dd(1, 3).cd(2).dd(2, 1);
        const QString path = file.write(home);
        const qint64 size = QFileInfo(path).size();
        if (within < 0) {
            // Half-way through the fifth line: what was read before the failure ends with part of a record.
            const qsizetype fifth = file.lines.mid(0, 4).join(QStringLiteral("\r\n")).size() + 2;
            within = int(fifth + file.lines[4].size() / 2);
        }
        if (reset) {
            QCOMPARE(int(Import(s, path).outcome), int(ImportOutcome::Imported));
            s.g_WorkDb.close();
            fakes.messages.shown.clear();
        }
        const QStringList before = DataFiles(home);
        {
            RefusingReads disk(pass * size + within);
            const ImportResult r = Import(s, path, reset);
            QVERIFY(disk.refusals() > 0);
            QCOMPARE(int(r.outcome), int(ImportOutcome::Failed));
            QCOMPARE(int(r.refusal), int(ImportRefusal::Unreadable));
            QCOMPARE(fakes.messages.texts().size(), 1);
            const QString said = fakes.messages.texts()[0];
            QVERIFY2(said.startsWith(QStringLiteral("The statement file %1 could not be read: the disk may be failing, or the "
                                                    "file was moved").arg(path)),
                     qPrintable(said));
            QVERIFY2(said.contains(reset ? QStringLiteral("the working database %1 is as it was").arg(s.g_WorkDbName)
                                         : QStringLiteral("no working database was kept")),
                     qPrintable(said));
            QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Critical);
            QCOMPARE(DataFiles(home), before);
            QVERIFY(!s.g_WorkDb.isOpen());
        }
        fakes.messages.shown.clear();
        QCOMPARE(int(Import(s, path, reset).outcome), int(ImportOutcome::Imported));
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("Data Reading Successfully Over")});
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Challan")).toInt(), 2);
        QCOMPARE(s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 4);
    }

    void automaticRebuildEndsWithoutItsMessage()
    {
        TestHome home;
        FakeServices fakes;
        Session s;
        ImportRequest r;
        r.path = StatementFile().fh(1).bh(QStringLiteral("26Q"), QStringLiteral("202324"), QStringLiteral("Q3")).write(home);
        r.reset = true;
        r.askBeforeReset = false;
        QCOMPARE(int(ImportAndSay(s, r).outcome), int(ImportOutcome::Imported));
        QVERIFY(fakes.messages.texts().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstImport)
#include "tst_import.moc"
