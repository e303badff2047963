// The wizard's challan step over a CHALLAN sheet written in the test: the rows stored in the wizard
// database, the serial numbers of refused rows, the rows kept for the list, and the error list file
// compared with a golden file.
#include "RefusingFiles.h"
#include "TestHome.h"
#include "platform/SqlScript.h"
#include "platform/WorkbookWriter.h"
#include "wizard/ChallanSheet.h"

#include <QtTest>
#include <cerrno>

using namespace mendora;
using namespace mendora::test;

namespace {

const QDate kToday(2026, 6, 15);

// Sheet columns A to Q; the rest stay empty.
QVariantList Row(const QStringList& texts)
{
    QVariantList out;
    for (const QString& t : texts)
        out << (t.isEmpty() ? QVariant() : QVariant(t));
    return out;
}

void WriteChallanBook(const QString& path, const QList<QStringList>& rows)
{
    WorkbookWriter out(path);
    QStringList headings;
    for (int c = 1; c <= kChallanColumns; ++c)
        headings << QStringLiteral("H%1").arg(c);
    QVERIFY(out.addSheet(QStringLiteral("CHALLAN")));
    QVERIFY(out.writeHeading(headings));
    for (int i = 0; i < rows.size(); ++i)
        if (!rows[i].isEmpty())
            QVERIFY2(out.writeRow(2 + i, Row(rows[i])), qPrintable(out.error().detail));
    QVERIFY2(out.close(), qPrintable(out.error().detail));
}

struct Run {
    ChallanSheetOutcome outcome;
    QList<QStringList> kept;
};

Run ReadBook(const TestHome& home, Database& db, const QString& book, const ChallanSheetOptions& options,
             const QString& errFile)
{
    Run run;
    WorkbookError werr;
    auto wb = Workbook::open(book, werr);
    if (!wb)
        throw std::runtime_error(werr.detail.toStdString());
    auto sheet = wb->sheet(0, werr);
    QString error;
    if (!OpenWizardDatabase(home.path(), db, &error))
        throw std::runtime_error(error.toStdString());
    ChallanRowValidator v(options.formNo, options.deductorCategory, options.today,
                          [&db](const QString& p) { return ChallanPeriodStored(db, p); });
    ChallanErrorList errors;
    if (!errors.open(errFile, &error))
        throw std::runtime_error(error.toStdString());
    run.outcome = ReadChallanSheet(*sheet, options, db, v, errors,
                                   [&run](const QStringList& cells, const ChallanRowValidator::Result& r) {
                                       if (r.hasError)
                                           run.kept << cells;
                                   });
    errors.finish(&error);
    return run;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestChallanSheet : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init();
    void goodAndBadRows();
    void goodSheetStoresEveryRow();
    void form24SectionAndTableMode();
    void databaseWithoutTemplate();
    void staleJournalOfAnEarlierRunDropped();
    void wizardDatabaseRefusedSaidAsTheRest_data();
    void wizardDatabaseRefusedSaidAsTheRest();
    void wizardDatabaseNotRecordedSaid();
    void upgradeWizardTables();

private:
    std::unique_ptr<TestHome> m_home;
};

void TestChallanSheet::init()
{
    m_home = std::make_unique<TestHome>(false);
    QString error;
    QVERIFY2(CreateDatabaseFromScript(SourcePath(QStringLiteral("resources/wizard.sql")), m_home->file("Form1.sys"), &error),
             qPrintable(error));
}

void TestChallanSheet::goodAndBadRows()
{
    const QString book = m_home->file("book.xlsx");
    WriteChallanBook(book, {
        {"1", "194", "900", "", "", "100", "", "1000", "00123", "0510308", "10/05/2026", "12345", "y"},
        {"2", "94K", "900", "", "", "", "", "900", "", "0510308", "10/05/2026", "12345"},
        {"3", "194", "900", "", "", "", "", "1000", "", "0510308", "11/05/2026", "12346"},
        {"3", "194", "900", "", "", "", "", "900", "", "0510308", "11/05/2026", "12346"},
        {"5", "194", "900", "", "", "", "", "900", "", "0510308", "31/02/2026", "12347"},
        {"6", "194", "", "", "", "", "", "0", "1", "1", "x", "1", "", "", "", "", "Y"},
        {},
        {"8", "194", "900", "", "", "", "", "900", "", "0510308", "10/05/2026", "12345"},
    });
    Database db;
    const QString errFile = m_home->file("bookErr.xls");
    const Run run = ReadBook(*m_home, db, book, {"26", "O", false, kToday}, errFile);
    QVERIFY2(run.outcome.failure.isEmpty(), qPrintable(run.outcome.failure));
    QCOMPARE(run.outcome.rowsRead, 6);   // reading stops at the empty serial number
    QCOMPARE(run.kept.size(), 4);

    const auto rows = db.rows(QStringLiteral("SELECT Period, TDSCD, AMTPAID, CHQNO, BSRCode, CHLNDT, CHALLAN, PAIDBY, "
                                             "NILChln, Remark, Bankadd FROM challan ORDER BY rowid"));
    QStringList got;
    for (const auto& r : rows)
        got << QStringList{r["Period"].toString(), r["TDSCD"].toString(), QString::number(r["AMTPAID"].toDouble()),
                           QString::number(r["CHQNO"].toDouble()), r["BSRCode"].toString(), r["CHLNDT"].toString(),
                           r["CHALLAN"].toString(), r["PAIDBY"].toString(), r["NILChln"].toString(),
                           r["Remark"].toString(), r["Bankadd"].toString()}.join(u'|');
    const QStringList expected{
        "000001|194|1000|123|0510308|10/05/2026|12345|Y|N|| ",   // good: stored, gone from the list
        "000002||0|0|||||||",                                       // invalid section: serial only
        "000003|194|1000|0|0510308|11/05/2026|12346|N|N|| ",      // total mismatch: stored and listed
        "000003||0|0|||||||",                                       // wrong serial: serial only
        "000005||0|0|||||||",                                       // 31/02 is no date: refused
        "000006|194|0|0||||N|Y|Y| ",                                // NIL challan: cells 8 to 11 emptied
    };
    QCOMPARE(got.join(u"\n"), expected.join(u"\n"));
    QCOMPARE(ReadAll(errFile), ReadAll(TestDataPath("wizard/challan_errors.golden")));
}

void TestChallanSheet::goodSheetStoresEveryRow()
{
    const QString book = m_home->file("good.xlsx");
    WriteChallanBook(book, {
        {"1", "194", "900", "", "", "100", "", "1000", "", "0510308", "10/05/2026", "12345"},
        {"2", "94C", "500", "", "", "", "", "500", "", "6390009", "12/05/2026", "77"},
    });
    Database db;
    const QString errFile = m_home->file("goodErr.xls");
    const Run run = ReadBook(*m_home, db, book, {"26", "C", false, kToday}, errFile);
    QVERIFY(run.outcome.failure.isEmpty());
    QVERIFY(run.kept.isEmpty());
    QCOMPARE(ReadAll(errFile), QByteArray());
    const auto rows = db.rows(QStringLiteral("SELECT Period, TDSCD, TdsAmt, TDSINT, AMTPAID, BSRCode, CHLNDT, CHALLAN "
                                             "FROM challan ORDER BY Period"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]["Period"].toString(), QString("000001"));
    QCOMPARE(rows[0]["TdsAmt"].toDouble(), 900.0);
    QCOMPARE(rows[0]["TDSINT"].toDouble(), 100.0);
    QCOMPARE(rows[1]["TDSCD"].toString(), QString("94C"));
    QCOMPARE(rows[1]["BSRCode"].toString(), QString("6390009"));
    QCOMPARE(rows[1]["CHLNDT"].toString(), QString("12/05/2026"));
    QCOMPARE(rows[1]["CHALLAN"].toString(), QString("77"));
    // a second run starts from an empty table
    const Run again = ReadBook(*m_home, db, book, {"26", "C", false, kToday}, errFile);
    QVERIFY(again.kept.isEmpty());
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM challan")).toInt(), 2);
}

void TestChallanSheet::form24SectionAndTableMode()
{
    const QString book = m_home->file("f24.xlsx");
    WriteChallanBook(book, {
        {"1", "whatever", "900", "", "", "", "", "900", "", "0510308", "10/05/2026", "12345"},
        {},
        {"2", "", "900", "", "", "", "", "900", "", "0510308", "10/05/2026", "12345"},
    });
    Database db;
    const Run run = ReadBook(*m_home, db, book, {"24", "C", true, kToday}, m_home->file("f24Err.xls"));
    QVERIFY(run.outcome.failure.isEmpty());
    QCOMPARE(run.outcome.rowsRead, 2);   // the row without a serial number is passed over
    QVERIFY(run.kept.isEmpty());
    const auto rows = db.rows(QStringLiteral("SELECT TDSCD FROM challan ORDER BY Period"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0]["TDSCD"].toString(), QString("92A"));
    QCOMPARE(rows[1]["TDSCD"].toString(), QString("92A"));
}

// Without the template an earlier run's wizard database is used, emptied; without both, nothing opens.
void TestChallanSheet::databaseWithoutTemplate()
{
    Database db;
    QString error;
    QVERIFY2(OpenWizardDatabase(m_home->path(), db, &error), qPrintable(error));
    SaveChallanPlaceholder(db, QStringLiteral("1"));
    db.close();
    QVERIFY(QFile::remove(m_home->file("Form1.sys")));
    QVERIFY2(OpenWizardDatabase(m_home->path(), db, &error), qPrintable(error));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM challan")).toInt(), 0);
    db.close();
    QVERIFY(QFile::remove(m_home->file("Form.sys")));
    error.clear();
    QVERIFY(!OpenWizardDatabase(m_home->path(), db, &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFile::exists(m_home->file("Form.sys")));
}

// An earlier run that stopped in the middle of a transaction left its hot journal beside
// Form.sys. The new copy of the template takes the place of Form.sys as a database: the journal
// goes first, so it is not played back into the copy (which would bring back the earlier run's
// pages, here a table the template does not have).
void TestChallanSheet::staleJournalOfAnEarlierRunDropped()
{
    const QString form = m_home->file("Form.sys");
    const QString journal = form + QStringLiteral("-journal");
    const QString kept = m_home->file("kept-journal");
    {
        Database db;
        QString error;
        QVERIFY2(OpenWizardDatabase(m_home->path(), db, &error), qPrintable(error));
        db.exec(QStringLiteral("CREATE TABLE Stale (x TEXT)"));
        db.begin();
        for (int i = 0; i < 3000; ++i)
            db.exec(QStringLiteral("INSERT INTO Stale VALUES (?)"), {QString(200, QLatin1Char('x'))});
        db.commit();
        // A small cache spills the transaction's pages: its journal is synced whole, as a crash finds it.
        db.exec(QStringLiteral("PRAGMA cache_size = 2"));
        db.begin();
        db.exec(QStringLiteral("DROP TABLE Stale"));
        for (int i = 0; i < 50; ++i)
            SaveChallanPlaceholder(db, QString::number(i + 1));
        QVERIFY(QFile::exists(journal));
        QVERIFY(QFile::copy(journal, kept));
        db.rollback();
        db.close();
    }
    QVERIFY(QFile::copy(kept, journal));
    Database db;
    QString error;
    QVERIFY2(OpenWizardDatabase(m_home->path(), db, &error), qPrintable(error));
    QVERIFY(!db.tableExists(QStringLiteral("Stale")));
    QCOMPARE(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM challan")).toInt(), 0);
    db.close();
    QVERIFY(!QFile::exists(journal));
}

// Form.sys that the disk does not take is said in the words of every other file: what was not
// made, the folder of the file written (behind a link, where it leads), what was kept.
void TestChallanSheet::wizardDatabaseRefusedSaidAsTheRest_data()
{
    QTest::addColumn<bool>("earlier");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("a full disk") << false << false;
    QTest::newRow("a full disk, an earlier Form.sys") << true << false;
    QTest::newRow("a link into a full disk") << true << true;
}

void TestChallanSheet::wizardDatabaseRefusedSaidAsTheRest()
{
    QFETCH(bool, earlier);
    QFETCH(bool, throughLink);
    const QString target = m_home->file("Form.sys");
    QString folder = m_home->path();
    if (throughLink) {
        folder = m_home->file("elsewhere");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::link(m_home->writeFile("elsewhere/wizard.sys", "an earlier wizard database"), target));
    } else if (earlier) {
        m_home->writeFile("Form.sys", "an earlier wizard database");
    }
    Database db;
    QString error;
    {
        RefusingFiles full(0, false, ENOSPC);
        QVERIFY(!OpenWizardDatabase(m_home->path(), db, &error));
        QVERIFY(full.refusals() > 0);
    }
    QCOMPARE(error, QStringLiteral("The wizard database %1 was not made from Form1.sys: the disk that holds the folder %2 is"
                                   " full.\n%3 Make room on that disk, then try again.")
                        .arg(QDir::toNativeSeparators(target), QDir::toNativeSeparators(folder),
                             earlier ? QStringLiteral("The earlier wizard database was kept as it was, and nothing else was"
                                                      " changed.")
                                     : QStringLiteral("Nothing else was changed.")));
    QVERIFY(!db.isOpen());
}

// A disk that failed to record the new wizard database in its folder: said as in place, not as
// an earlier one kept.
void TestChallanSheet::wizardDatabaseNotRecordedSaid()
{
    const QString target = m_home->writeFile("Form.sys", "an earlier wizard database");
    Database db;
    QString error;
    {
        RefusingFiles refusing(qint64(1) << 40, false, EIO);
        refusing.refuseFolderSyncs();
        QVERIFY(!OpenWizardDatabase(m_home->path(), db, &error));
        QCOMPARE(refusing.refusals(), 1);
    }
    QCOMPARE(error, NotRecordedSaid(target, m_home->path(), true));
    QVERIFY(!db.isOpen());
}

// An old wizard database whose payee table has add4 only gets the other eight columns with their
// types, keeps its rows, and takes values in the new columns at once; a second run changes nothing.
void TestChallanSheet::upgradeWizardTables()
{
    Database db;
    QString error;
    QVERIFY2(db.open(m_home->file("old.sys"), &error), qPrintable(error));
    db.exec(QStringLiteral("CREATE TABLE tran (Period TEXT(6), PAN TEXT(10))"));
    db.exec(QStringLiteral("CREATE TABLE challan (Period TEXT(6), TDSCD TEXT(3))"));
    db.exec(QStringLiteral("CREATE TABLE payee (Code TEXT(10), add4 TEXT(50))"));
    db.insert(QStringLiteral("payee"), {{QStringLiteral("Code"), QStringLiteral("P1")}, {QStringLiteral("add4"), QStringLiteral("Old Road")}});
    QCOMPARE(db.columns(QStringLiteral("challan")).size(), 2);   // the column types are known before the upgrade

    const auto columns = [&db] {
        QStringList out;
        for (const QString& table : {QStringLiteral("tran"), QStringLiteral("challan"), QStringLiteral("payee")})
            for (const ColumnInfo& c : db.columns(table))
                out << table + u'.' + c.name + u' ' + c.declType;
        return out;
    };
    const QStringList upgraded{
        "tran.Period TEXT(6)",      "tran.PAN TEXT(10)",          "tran.UpdMode TEXT(1)",       "tran.TaxAllot CURRENCY",
        "tran.DedDt DATE",          "challan.Period TEXT(6)",     "challan.TDSCD TEXT(3)",      "challan.IntAllot CURRENCY",
        "challan.OthsAllot CURRENCY", "challan.Remark TEXT(50)",  "challan.NILChln TEXT(1)",    "payee.Code TEXT(10)",
        "payee.add4 TEXT(50)",      "payee.StateCd TEXT(2)",
    };
    UpgradeWizardTables(db);
    QCOMPARE(columns(), upgraded);
    const QString schema = db.rows(QStringLiteral("SELECT group_concat(sql, ';') AS s FROM sqlite_master")).value(0).value("s").toString();

    // The new columns take typed values, and refuse what their type refuses.
    db.insert(QStringLiteral("challan"), {{QStringLiteral("Period"), QStringLiteral("000001")},
                                          {QStringLiteral("IntAllot"), QStringLiteral("12.5")},
                                          {QStringLiteral("NILChln"), QStringLiteral("Y")}});
    QVERIFY_THROWS_EXCEPTION(DbError, db.insert(QStringLiteral("challan"), {{QStringLiteral("NILChln"), QStringLiteral("YY")}}));

    UpgradeWizardTables(db);
    QCOMPARE(columns(), upgraded);
    QCOMPARE(db.rows(QStringLiteral("SELECT group_concat(sql, ';') AS s FROM sqlite_master")).value(0).value("s").toString(), schema);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM payee")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM payee WHERE Code = 'P1' AND add4 = 'Old Road' AND StateCd IS NULL")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM challan")).toInt(), 1);
    QCOMPARE(db.scalar(QStringLiteral("SELECT COUNT(*) FROM challan WHERE IntAllot = 12.5 AND NILChln = 'Y'")).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestChallanSheet)
#include "tst_challansheet.moc"
