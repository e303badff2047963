// The record readers of the consolidated statement: each record type on both sides of its gates.
#include "import/PartyRegister.h"
#include "import/ImportSchema.h"
#include "import/StatementRecords.h"
#include "session/SchemaUpgrades.h"
#include "FixtureDb.h"
#include "TdsLine.h"
#include "TestHome.h"
#include <QTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// One program folder (and master) for every case; each case gets its own working database.
TestHome& Home()
{
    // A function-local static, built on the first call and shared by every case in the process.
    static TestHome home;
    return home;
}

// A new working database for one statement identity, with a reader on it.
struct Statement {
    // The order matters. The fixture makes the database file, the new layout flag is set, and the
    // salary table and import upgrades run inside one transaction that is committed. Only then is
    // the reader built on the finished schema. The date text given to the reader is what
    // batchHeaderDeductorRow finds in VersionInfo.DateCreation.
    Statement(const QString& form, const QString& fyText, const QString& quarter, bool downloaded = true)
    {
        // The count is shared by every Statement in the process, so the files are case1-C.data,
        // case2-C.data and so on, and no two cases write to one file.
        static int count = 0;
        fx = std::make_unique<FixtureDb>(Home(), s, form, fyText, quarter, QStringLiteral("case%1-C.data").arg(++count));
        // Set before the upgrades run; batchHeaderLayouts sets it back to false afterwards to read
        // the older layout.
        s.g_NewFileLayout = true;
        Transaction t(s.g_WorkDb);
        EnsureSalaryTable(s);
        RunImportSchemaUpgrades(s);
        t.commit();
        // Called after the commit, once the upgrades have added their columns and tables.
        s.g_WorkDb.invalidateSchema();
        reader = std::make_unique<StatementReader>(s, s.g_WorkDb, downloaded, QStringLiteral("01122026"));
    }
    Database& db() { return s.g_WorkDb; }
    // Rows come back in rowid order, so rows[0] is the first record read. The test code relies on
    // this when it compares rows by index.
    QList<QVariantMap> rows(const QString& table) { return db().rows(QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(SqlName(table))); }
    Session s;
    // Members are destroyed in reverse order: reader first, then the fixture, then the Session the
    // other two were given.
    std::unique_ptr<FixtureDb> fx;
    std::unique_ptr<StatementReader> reader;
};

// Splits a built line at '^' into the field list the reader's methods take.
QStringList F(const TdsLine& line) { return line.text().split(QLatin1Char('^')); }

// A batch header that passes with the default 69 fields. Field 17 "202324" gives opening date
// 2023-04-01 and closing date 2024-03-31. Fields 8 and 9 come back as VersionInfo OrgRRRNo and
// PrevRRRNo.
TdsLine Bh(int fields = 69)
{
    TdsLine l(fields, 2, QStringLiteral("BH"));
    l.set(5, QStringLiteral("26Q")).set(8, QStringLiteral("123456789012345")).set(9, QStringLiteral("987654321098765"))
        .set(13, QStringLiteral("ABCD01234E")).set(17, QStringLiteral("202324")).set(18, QStringLiteral("Q3"))
        .set(19, QStringLiteral("Acme Traders")).set(32, QStringLiteral("K")).set(33, QStringLiteral("R. Person"));
    return l;
}

// A challan record with 41 fields, enough for every year tested. Dates are DDMMYYYY: field 18
// "07012024" is the form that challanRow shows stored as a YYYY-MM-DD date.
TdsLine Cd(int fields = 41)
{
    TdsLine l(fields, 3, QStringLiteral("CD"));
    l.set(4, QStringLiteral("1")).set(21, QStringLiteral("194C")).set(22, QStringLiteral("1000.00"))
        .set(27, QStringLiteral("1000.00")).set(18, QStringLiteral("07012024"));
    return l;
}

TdsLine Dd(int fields = 46)
{
    TdsLine l(fields, 4, QStringLiteral("DD"));
    l.set(4, QStringLiteral("1")).set(5, QStringLiteral("1")).set(13, QStringLiteral("Payee One"))
        .set(22, QStringLiteral("50000.00")).set(17, QStringLiteral("500.00"));
    return l;
}

// The listed amount fields are set to "0" because the reader refuses some empty ones;
// salaryRefusals shows an empty field 13 is refused. Fields 11 and 12 come back as 2019-04-01 and
// 2020-03-31.
TdsLine Sd(int fields, int lineNo)
{
    TdsLine l(fields, lineNo, QStringLiteral("SD"));
    l.set(4, QString::number(lineNo)).set(11, QStringLiteral("01042019")).set(12, QStringLiteral("31032020"));
    for (int k : {13, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29, 30}) l.set(k, QStringLiteral("0"));
    return l;
}

// Field 6 carries the section code and field 7 the amount. The field count decides whether fields
// 8 and 9 exist at all.
TdsLine Sub(const QString& type, int fields, const QString& code, const QString& amount)
{
    TdsLine l(fields, 99, type);
    return l.set(6, code).set(7, amount);
}

// True only if read throws RecordError or DbError. Any other exception escapes and fails the test,
// and a read that returns normally gives false.
bool Refuses(const std::function<void()>& read)
{
    try { read(); } catch (const RecordError&) { return true; } catch (const DbError&) { return true; }
    return false;
}

} // namespace

// Each slot builds its own Statement, so no case sees rows from another. Results are read back
// from the tables rather than from the reader.
class TstRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- BH --------------------------------------------------------------------------------------
    void batchHeaderDeductorRow()
    {
        Statement st(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        TdsLine bh = Bh();
        // Field 43 sets g_SalRecFloor and field 14 sets g_ChallanSerialFloor on the session.
        // Fields 26 and 40 end in the state and pstate columns.
        bh.set(13, QString()).set(19, QString()).set(32, QString()).set(33, QString())   // always written, also empty
            .set(20, QStringLiteral("   "))                 // blank: the column keeps its default
            .set(21, QStringLiteral(" Main Road "))         // stored with its blanks
            .set(26, QStringLiteral("99")).set(40, QStringLiteral("99"))
            .set(43, QStringLiteral("77")).set(48, QStringLiteral("9876543210"))
            .set(14, QStringLiteral("5"));
        st.reader->readBatchHeader(F(bh));
        const auto rows = st.rows(QStringLiteral("Parameter"));
        QCOMPARE(rows.size(), 1);
        const QVariantMap p = rows[0];
        // cocode and Year come from field 17: "202324" gives 2023 and 2023-2024. The century test
        // shows Year follows the field rather than the session's year.
        QCOMPARE(p["cocode"].toString(), QStringLiteral("2023"));
        QCOMPARE(p["Year"].toString(), QStringLiteral("2023-2024"));
        QCOMPARE(p["opdt"].toString(), QStringLiteral("2023-04-01"));
        QCOMPARE(p["adddt"].toString(), QStringLiteral("2024-03-31"));
        QCOMPARE(p["cldt"].toString(), QStringLiteral("2024-03-31"));
        // The four texts emptied above must be stored as empty strings, not Null, unlike the blank
        // field 20 that leaves branch Null.
        for (const char* c : {"tan", "coname", "Status", "person"}) {
            QVERIFY2(!p[c].isNull(), c);
            QCOMPARE(p[c].toString(), QString());
        }
        QVERIFY(p["branch"].isNull());
        QCOMPARE(p["add1"].toString(), QStringLiteral(" Main Road "));
        QCOMPARE(p["state"].toString(), QStringLiteral("99"));
        QCOMPARE(p["pstate"].toString(), QStringLiteral("99"));
        QCOMPARE(p["PMobileNo"].toString(), QStringLiteral("9876543210"));
        QCOMPARE(st.s.g_SalRecFloor, qint64(77));
        QCOMPARE(st.s.g_ChallanSerialFloor, qint64(5));

        // VersionInfo is written only because the reader was built with downloaded true;
        // batchHeaderNotDownloaded shows the other case.
        const auto vi = st.rows(QStringLiteral("VersionInfo"));
        QCOMPARE(vi.size(), 1);
        QCOMPARE(vi[0]["OrgRRRNo"].toString(), QStringLiteral("123456789012345"));
        QCOMPARE(vi[0]["PrevRRRNo"].toString(), QStringLiteral("987654321098765"));
        QCOMPARE(vi[0]["DateCreation"].toString(), QStringLiteral("01122026"));
    }

    // Field 17: 1 April of the year in characters 1 to 4, 31 March of the first year after it that
    // ends in characters 5 and 6; the deductor row is added on the closing date.
    void batchHeaderYears_data()
    {
        // Worked cases of the rule above. "201922" closes 2022-03-31, three years on. "199900" and
        // "209900" close in 2000 and 2100, the first later year ending in 00. Four characters, or
        // a blank fifth, give the next year.
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("closing");
        QTest::newRow("turn of the century") << "199900" << "1999-04-01" << "2000-03-31";
        QTest::newRow("turn of the next century") << "209900" << "2099-04-01" << "2100-03-31";
        QTest::newRow("closing year as written") << "201922" << "2019-04-01" << "2022-03-31";
        QTest::newRow("no closing digits: the next year") << "2019" << "2019-04-01" << "2020-03-31";
        QTest::newRow("a blank for the closing digits") << "2019 " << "2019-04-01" << "2020-03-31";
    }
    void batchHeaderYears()
    {
        QFETCH(QString, field);
        Statement st(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        st.reader->readBatchHeader(F(Bh().set(17, field)));
        const QVariantMap p = st.rows(QStringLiteral("Parameter")).value(0);
        // QTEST compares with the data column of the given name; adddt and cldt both hold the
        // closing date.
        QTEST(p["opdt"].toString(), "opening");
        QTEST(p["adddt"].toString(), "closing");
        QTEST(p["cldt"].toString(), "closing");
    }

    // The years of every statement from 1999-00 to 2099-00, as a table: each batch header adds its
    // deductor row.
    void batchHeaderYearsOfACentury()
    {
        // One reader takes 101 batch headers, 1999 to 2099, and each adds its own Parameter row.
        // The stored rows are compared as one list, in insertion order, with the list built here.
        Statement st(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        QStringList expected;
        for (int year = 1999; year <= 2099; ++year) {
            // The closing suffix is (year + 1) % 100, padded to two digits: 1999 gives "00", 2009
            // gives "10" and 2099 gives "00", whose closing year must be 2100.
            const QString two = QStringLiteral("%1").arg((year + 1) % 100, 2, 10, QLatin1Char('0'));
            st.reader->readBatchHeader(F(Bh().set(17, QString::number(year) + two)));
            expected << QStringLiteral("%1-%2: opening %1-04-01, added %3-03-31, closing %3-03-31").arg(year).arg(two).arg(year + 1);
        }
        QStringList stored;
        for (const QVariantMap& p : st.rows(QStringLiteral("Parameter")))
            stored << QStringLiteral("%1-%2: opening %3, added %4, closing %5")
                          .arg(p["cocode"].toString(), p["Year"].toString().right(2), p["opdt"].toString(), p["adddt"].toString(),
                               p["cldt"].toString());
        QCOMPARE(stored, expected);
    }

    // Accepted lengths and what each stores. The older layout stores neither group even with 69
    // fields. The newer layout stores the government fields from 61 fields and the long-record
    // fields from 69. A 71-field line is accepted and still stores both.
    void batchHeaderLayouts_data()
    {
        QTest::addColumn<bool>("newLayout");
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("government");   // 54-58, 60, 61
        QTest::addColumn<bool>("longRecord");   // 59, 63-69
        QTest::newRow("older layout stores none") << false << 69 << false << false;
        QTest::newRow("newer, 61 fields") << true << 61 << true << false;
        QTest::newRow("newer, 62 fields") << true << 62 << true << false;
        QTest::newRow("newer, 69 fields") << true << 69 << true << true;
        QTest::newRow("newer, 71 fields") << true << 71 << true << true;
    }
    void batchHeaderLayouts()
    {
        QFETCH(bool, newLayout);
        QFETCH(int, fields);
        QFETCH(bool, government);
        QFETCH(bool, longRecord);
        Statement st(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        // The Statement constructor set the flag to true; this row's value replaces it before
        // anything is read.
        st.s.g_NewFileLayout = newLayout;
        TdsLine bh = Bh(fields);
        // Every field from 54 up to the last one present, at most 69, is given a value. A 61-field
        // line fills 54 to 61, and a 71-field line fills 54 to 69.
        for (int k = 54; k <= std::min(fields, 69); ++k) bh.set(k, QStringLiteral("1"));
        st.reader->readBatchHeader(F(bh));
        const QVariantMap p = st.rows(QStringLiteral("Parameter")).value(0);
        // Two columns stand for each group; a column is checked only for being Null or not.
        QCOMPARE(!p["StateGovt"].isNull(), government);
        QCOMPARE(!p["DDORegNo"].isNull(), government);
        QCOMPARE(!p["TANRegNo"].isNull(), longRecord);
        QCOMPARE(!p["AINNo"].isNull(), longRecord);
    }

    void batchHeaderNotDownloaded()
    {
        // With downloaded false, the Parameter row is still written, but VersionInfo is not, and
        // field 14 "9" does not replace the floor of 3 set on the session.
        Statement st(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"), false);
        st.s.g_ChallanSerialFloor = 3;
        st.reader->readBatchHeader(F(Bh().set(14, QStringLiteral("9"))));
        QCOMPARE(st.rows(QStringLiteral("Parameter")).size(), 1);
        QCOMPARE(st.rows(QStringLiteral("VersionInfo")).size(), 0);
        QCOMPARE(st.s.g_ChallanSerialFloor, qint64(3));
    }

    void batchHeaderTwiceKeepsTheLastPrns()
    {
        // Each header adds a Parameter row, but VersionInfo keeps a single row holding the last
        // header's field 8. prevRrrNo() returns the last field 9.
        Statement st(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        st.reader->readBatchHeader(F(Bh()));
        st.reader->readBatchHeader(F(Bh().set(8, QStringLiteral("222")).set(9, QStringLiteral("111"))));
        QCOMPARE(st.rows(QStringLiteral("Parameter")).size(), 2);
        const auto vi = st.rows(QStringLiteral("VersionInfo"));
        QCOMPARE(vi.size(), 1);
        QCOMPARE(vi[0]["OrgRRRNo"].toString(), QStringLiteral("222"));
        QCOMPARE(st.reader->prevRrrNo(), QStringLiteral("111"));
    }

    void batchHeaderRefusals_data()
    {
        // Field-count refusals go with batchHeaderLayouts: the newer layout takes 61, 62, 69 and
        // 71 fields but refuses 60 and 64. The floors must be whole numbers in range: 77 in field
        // 43 is stored, 3000000000 is refused. Field 17 needs a readable year above 0 and either
        // none, or two closing digits. Field 15 must not exceed ten characters.
        QTest::addColumn<QString>("line");
        QTest::newRow("47 fields") << Bh(47).text();
        QTest::newRow("newer layout, 60 fields") << Bh(60).text();
        QTest::newRow("newer layout, 64 fields reads 69") << Bh(64).text();
        QTest::newRow("serial floor not a number") << Bh().set(14, QStringLiteral("1A")).text();
        QTest::newRow("serial floor beyond 16 bits") << Bh().set(14, QStringLiteral("40000")).text();
        QTest::newRow("salary floor beyond 32 bits") << Bh().set(43, QStringLiteral("3000000000")).text();
        QTest::newRow("year gives no date") << Bh().set(17, QStringLiteral("20AB24")).text();
        QTest::newRow("year 0") << Bh().set(17, QStringLiteral("000001")).text();
        QTest::newRow("one closing digit") << Bh().set(17, QStringLiteral("20232")).text();
        QTest::newRow("text too long") << Bh().set(15, QStringLiteral("ABCDE1234FG")).text();
    }
    void batchHeaderRefusals()
    {
        QFETCH(QString, line);
        Statement st(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        bool refused = false;
        try { st.reader->readBatchHeader(line.split(u'^')); } catch (const RecordError&) { refused = true; } catch (const DbError&) { refused = true; }
        QVERIFY(refused);
        // A refused header leaves no Parameter row.
        QCOMPARE(st.rows(QStringLiteral("Parameter")).size(), 0);
    }

    // --- CD --------------------------------------------------------------------------------------
    void challanRow()
    {
        // Four challans read into one table. The first covers every stored column, the second and
        // third the voucher cases, and the last a serial that must stay digits.
        Statement st(QStringLiteral("26Q"), QStringLiteral("2013-2014"), QStringLiteral("Q1"));
        // Field 4 "0007" is stored as Period "7". Field 36 "1 23" becomes cheque number 123 with
        // the blank dropped. Fields 8, 9, 38, 40 and 41 give the matching line, matching
        // indicator, pending balance, fees and minor head.
        st.reader->readChallan(F(Cd().set(4, QStringLiteral("0007")).set(12, QStringLiteral("00042")).set(37, QStringLiteral("y"))
                                      .set(14, QStringLiteral("T9")).set(18, QStringLiteral("05062024"))
                                      .set(22, QStringLiteral("1,500.00")).set(36, QStringLiteral("1 23"))
                                      .set(8, QStringLiteral("12")).set(9, QStringLiteral("M")).set(38, QStringLiteral("10.50"))
                                      .set(40, QStringLiteral("200")).set(41, QStringLiteral("200"))));
        // With "Y" in field 37, field 12 goes to TVOUCHER and CHALLAN stays Null. Field 14 is not
        // used when field 12 has a value. A date of eight blanks is stored as Null, and field 6 as
        // a single blank is kept as it is, while the unset field 6 of the first row gives "N".
        st.reader->readChallan(F(Cd().set(4, QStringLiteral("8")).set(6, QStringLiteral(" ")).set(12, QStringLiteral("V1"))
                                      .set(37, QStringLiteral("Y")).set(14, QStringLiteral("ignored")).set(18, QStringLiteral("        "))));
        // A serial of "x" is stored as Period "0". With field 12 empty, TVOUCHER takes field 14
        // "TV3".
        st.reader->readChallan(F(Cd().set(4, QStringLiteral("x")).set(14, QStringLiteral("TV3")).set(37, QStringLiteral("Y"))));
        st.reader->readChallan(F(Cd().set(4, QStringLiteral("1000000"))));
        const auto rows = st.rows(QStringLiteral("Challan"));
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0]["Period"].toString(), QStringLiteral("7"));
        QCOMPARE(rows[0]["NILChln"].toString(), QStringLiteral("N"));
        QCOMPARE(rows[0]["CHALLAN"].toString(), QStringLiteral("00042"));   // lower-case y is a bank challan
        QVERIFY(rows[0]["TVOUCHER"].isNull());
        // PAIDBY keeps field 37 exactly as written, lower case included.
        QCOMPARE(rows[0]["PAIDBY"].toString(), QStringLiteral("y"));
        QCOMPARE(rows[0]["CHLNDT"].toString(), QStringLiteral("2024-06-05"));
        QCOMPARE(rows[0]["TdsAmt"].toDouble(), 1.0);
        QCOMPARE(rows[0]["CHQNO"].toDouble(), 123.0);
        QCOMPARE(rows[0]["ExpectedDedLineNumber"].toInt(), 12);
        QCOMPARE(rows[0]["ChallanMatchingIndicator"].toString(), QStringLiteral("M"));
        QCOMPARE(rows[0]["PendingBalance"].toDouble(), 10.5);
        QCOMPARE(rows[0]["Fees"].toDouble(), 200.0);
        QCOMPARE(rows[0]["MinorHead"].toString(), QStringLiteral("200"));
        QVERIFY(rows[0]["DeducteeAnnexAmt"].isNull());

        QCOMPARE(rows[1]["NILChln"].toString(), QStringLiteral(" "));
        QCOMPARE(rows[1]["TVOUCHER"].toString(), QStringLiteral("V1"));
        QVERIFY(rows[1]["CHALLAN"].isNull());
        QVERIFY(rows[1]["CHLNDT"].isNull());

        QCOMPARE(rows[2]["Period"].toString(), QStringLiteral("0"));
        QCOMPARE(rows[2]["TVOUCHER"].toString(), QStringLiteral("TV3"));
        QCOMPARE(rows[2]["TDSOTH"].toDouble(), 0.0);
        QCOMPARE(rows[3]["Period"].toString(), QStringLiteral("1000000"));   // digits, not 1e+06
    }

    // One row per gate: fees from 2012-13, minor head from 2013-14, and the matching fields 8 and
    // 9 only when the reader was built as downloaded.
    void challanGates_data()
    {
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<bool>("fees");
        QTest::addColumn<bool>("minorHead");
        QTest::addColumn<bool>("matching");
        QTest::newRow("2011") << QStringLiteral("2011-2012") << true << false << false << true;
        QTest::newRow("2012") << QStringLiteral("2012-2013") << true << true << false << true;
        QTest::newRow("2013") << QStringLiteral("2013-2014") << true << true << true << true;
        QTest::newRow("not downloaded") << QStringLiteral("2013-2014") << false << true << true << false;
    }
    void challanGates()
    {
        QFETCH(QString, fyText);
        QFETCH(bool, downloaded);
        QFETCH(bool, fees);
        QFETCH(bool, minorHead);
        QFETCH(bool, matching);
        Statement st(QStringLiteral("26Q"), fyText, QStringLiteral("Q1"), downloaded);
        // Fields 8, 9, 40 and 41 all hold values, so a Null column means the reader skipped that
        // field for this year or download state.
        st.reader->readChallan(F(Cd().set(8, QStringLiteral("4")).set(9, QStringLiteral("P"))
                                      .set(40, QStringLiteral("100")).set(41, QStringLiteral("800"))));
        const QVariantMap c = st.rows(QStringLiteral("Challan")).value(0);
        QCOMPARE(!c["Fees"].isNull(), fees);
        QCOMPARE(!c["MinorHead"].isNull(), minorHead);
        QCOMPARE(!c["ExpectedDedLineNumber"].isNull(), matching);
        QCOMPARE(!c["ChallanMatchingIndicator"].isNull(), matching);
    }

    // Minimum lengths by year: 37 fields are refused in 2011-12 and 38 are accepted, 39 are
    // refused in 2012-13, and 40 are refused in 2013-14. The default of 41 passes in each year. A
    // date must be a real calendar date, and fields 38, 8 and 40 must parse as amount, number and
    // amount; "1,000" is refused in field 40.
    void challanRefusals_data()
    {
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<QString>("line");
        QTest::newRow("37 fields") << QStringLiteral("2011-2012") << Cd(37).text();
        QTest::newRow("38 fields enough before 2012") << QStringLiteral("2011-2012") << QString();
        QTest::newRow("39 fields in 2012") << QStringLiteral("2012-2013") << Cd(39).text();
        QTest::newRow("40 fields in 2013") << QStringLiteral("2013-2014") << Cd(40).text();
        QTest::newRow("date of 31 February") << QStringLiteral("2013-2014") << Cd().set(18, QStringLiteral("31022024")).text();
        QTest::newRow("pending balance not an amount") << QStringLiteral("2013-2014") << Cd().set(38, QStringLiteral("ten")).text();
        QTest::newRow("expected line not a number") << QStringLiteral("2013-2014") << Cd().set(8, QStringLiteral("A1")).text();
        QTest::newRow("fee not an amount") << QStringLiteral("2013-2014") << Cd().set(40, QStringLiteral("1,000")).text();
    }
    void challanRefusals()
    {
        QFETCH(QString, fyText);
        QFETCH(QString, line);
        Statement st(QStringLiteral("26Q"), fyText, QStringLiteral("Q1"));
        // An empty line marks the passing case: 38 fields in 2011-12 must add exactly one row.
        if (line.isEmpty()) {   // the shortest record that passes
            st.reader->readChallan(F(Cd(38)));
            QCOMPARE(st.rows(QStringLiteral("Challan")).size(), 1);
            return;
        }
        bool refused = false;
        try { st.reader->readChallan(line.split(u'^')); } catch (const RecordError&) { refused = true; } catch (const DbError&) { refused = true; }
        QVERIFY(refused);
        // A refused challan leaves no Challan row.
        QCOMPARE(st.rows(QStringLiteral("Challan")).size(), 0);
    }

    // --- DD --------------------------------------------------------------------------------------
    void deducteeRow()
    {
        // Three 32-field deductee records in 2012-13. Fields 1 and 4 differ in handling: "0057"
        // becomes DocNo "57", while "0003" stays Period "0003".
        Statement st(QStringLiteral("26Q"), QStringLiteral("2012-2013"), QStringLiteral("Q1"));
        // Field 6 " O " leaves UpdMode Null, and field 24 of blanks leaves DedDt Null. Field 14 "1
        // 500" gives 1500 with the blank dropped. Field 28 " Null " leaves PaidCr Null. Field 31
        // "y" gives IsPanValid 1, and field 10 of blanks leaves Pan Null.
        st.reader->readDeductee(F(Dd(32).set(1, QStringLiteral("0057")).set(4, QStringLiteral("0003")).set(6, QStringLiteral(" O "))
                                      .set(23, QStringLiteral("05062024")).set(24, QStringLiteral("        "))
                                      .set(14, QStringLiteral("1 500")).set(15, QStringLiteral("1,500.00")).set(26, QStringLiteral("10"))
                                      .set(27, QStringLiteral("N")).set(28, QStringLiteral(" Null ")).set(31, QStringLiteral("y"))
                                      .set(10, QStringLiteral("   ")).set(30, QStringLiteral("A"))));
        // Field 6 "F" is kept as UpdMode, and field 31 "N" gives IsPanValid 0. Field 32 "2" is
        // stored as PanChangedCounter, while the first row, with no field 32 value, leaves it
        // Null.
        st.reader->readDeductee(F(Dd(32).set(6, QStringLiteral("F")).set(24, QStringLiteral("05062024"))
                                      .set(28, QStringLiteral("N")).set(31, QStringLiteral("N")).set(32, QStringLiteral("2"))));
        // Field 6 is left unset here, and rows[2] shows that gives an empty UpdMode, not Null,
        // unlike " O " in the first record.
        st.reader->readDeductee(F(Dd(32).set(1, QStringLiteral("1100000")).set(31, QStringLiteral("  "))));
        const auto rows = st.rows(QStringLiteral("Tran"));
        QCOMPARE(rows.size(), 3);
        const QVariantMap& a = rows[0];
        QCOMPARE(a["Glcd"].toInt(), 1);
        QCOMPARE(a["DocNo"].toString(), QStringLiteral("57"));
        QCOMPARE(a["Period"].toString(), QStringLiteral("0003"));
        QVERIFY(a["UpdMode"].isNull());
        QCOMPARE(a["DocDt"].toString(), QStringLiteral("2024-06-05"));
        QVERIFY(a["DedDt"].isNull());
        QCOMPARE(a["GrossAmt"].toDouble(), 1500.0);
        QCOMPARE(a["SurAmt"].toDouble(), 1.0);
        QCOMPARE(a["TdsRate"].toDouble(), 10.0);
        QCOMPARE(a["GrossingUp"].toString(), QStringLiteral("N"));
        QVERIFY(a["PaidCr"].isNull());
        QVERIFY(a["PostedTds"].isNull());
        QVERIFY(a["Pan"].isNull());
        QCOMPARE(a["SplSection"].toString(), QStringLiteral("A"));
        QCOMPARE(a["IsPanValid"].toInt(), 1);
        QVERIFY(a["PanChangedCounter"].isNull());

        QCOMPARE(rows[1]["UpdMode"].toString(), QStringLiteral("F"));
        QCOMPARE(rows[1]["DedDt"].toString(), QStringLiteral("2024-06-05"));
        QCOMPARE(rows[1]["PaidCr"].toString(), QStringLiteral("N"));
        QCOMPARE(rows[1]["IsPanValid"].toInt(), 0);
        QCOMPARE(rows[1]["PanChangedCounter"].toInt(), 2);
        QCOMPARE(rows[2]["DocNo"].toString(), QStringLiteral("1100000"));   // digits, not 1.1e+06
        QVERIFY(!rows[2]["UpdMode"].isNull());
        QCOMPARE(rows[2]["UpdMode"].toString(), QString());
        QVERIFY(rows[2]["DocDt"].isNull());
        QCOMPARE(rows[2]["IsPanValid"].toInt(), 0);   // a blank PAN status leaves no, not Null
    }

    void deducteeTextsOfAnyCharacter()
    {
        // Texts are measured in characters, whatever their bytes in the database.
        Statement st(QStringLiteral("26Q"), QStringLiteral("2012-2013"), QStringLiteral("Q1"));
        // 74 copies of é plus one € is 75 characters and is accepted. One more character is
        // refused, matching the 76-character name refused in deducteeRefusals, though these
        // characters take more than one byte each in UTF-8.
        const QString name = QString(74, u'\u00e9') + QStringLiteral("\u20ac");
        st.reader->readDeductee(F(Dd(32).set(13, name).set(28, QStringLiteral("\u00ff"))));
        // The refused record adds nothing, so the table holds only the first row.
        QVERIFY(Refuses([&] { st.reader->readDeductee(F(Dd(32).set(13, name + QStringLiteral("\u00e9")))); }));
        const auto rows = st.rows(QStringLiteral("Tran"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["PartyName"].toString(), name);
        QCOMPARE(rows[0]["PaidCr"].toString(), QStringLiteral("\u00ff"));
    }

    // Fields 34 to 46 always hold values, and each row says which columns the reader must fill and
    // which it must leave Null for that form, year and quarter. For 26Q, for example, Excess1cr is
    // read in 2019-20 Q2 but not in Q1 of 2019-20 or 2020-21. For 24Q, only Section is filled from
    // this range.
    void deducteeGates_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QStringList>("filled");   // columns given a value
        QTest::addColumn<QStringList>("empty");    // columns left Null
        const QStringList remit = {QStringLiteral("ItTdsRate"), QStringLiteral("NatureOfRemit"), QStringLiteral("15CA"), QStringLiteral("CountryOfRemit")};
        const QStringList contact = {QStringLiteral("EmailIdDeductee"), QStringLiteral("ContactDeductee"), QStringLiteral("AddressDeductee"), QStringLiteral("TINDeductee")};
        const QStringList crore = {QStringLiteral("Less1Crore"), QStringLiteral("More1Crore")};
        QTest::newRow("26Q 2012: no section") << "26Q" << "2012-2013" << "Q2" << QStringList() << QStringList{"Section", "CertNo"} + remit;
        QTest::newRow("26Q 2013: section, certificate") << "26Q" << "2013-2014" << "Q2" << QStringList{"Section", "CertNo"} << remit;
        QTest::newRow("27Q 2015: remittance, no contact") << "27Q" << "2015-2016" << "Q1" << remit << contact;
        QTest::newRow("27Q 2016: remittance and contact") << "27Q" << "2016-2017" << "Q1" << remit + contact << QStringList();
        QTest::newRow("27EQ 2016: no NRI") << "27EQ" << "2016-2017" << "Q1" << QStringList{"PostedTds"} << QStringList{"IsNRI_TCS", "IsPE_NRI_TCS", "GrossingUp"};
        QTest::newRow("27EQ 2017: NRI") << "27EQ" << "2017-2018" << "Q1" << QStringList{"PostedTds", "IsNRI_TCS", "IsPE_NRI_TCS"} << QStringList{"GrossingUp", "Excess1cr"};
        QTest::newRow("26Q 2019 Q1: no Excess1cr") << "26Q" << "2019-2020" << "Q1" << QStringList() << QStringList{"Excess1cr"} + crore;
        QTest::newRow("26Q 2019 Q2: Excess1cr") << "26Q" << "2019-2020" << "Q2" << QStringList{"Excess1cr"} << crore;
        QTest::newRow("26Q 2020 Q1: none") << "26Q" << "2020-2021" << "Q1" << QStringList() << QStringList{"Excess1cr"} + crore;
        QTest::newRow("27Q 2020 Q3: all three") << "27Q" << "2020-2021" << "Q3" << QStringList{"Excess1cr"} + crore << QStringList();
        QTest::newRow("24Q 2020: none of 36-46") << "24Q" << "2020-2021" << "Q3" << QStringList{"Section"} << remit + contact + crore + QStringList{"Excess1cr", "PostedTds"};
    }
    void deducteeGates()
    {
        QFETCH(QString, form);
        QFETCH(QString, fyText);
        QFETCH(QString, quarter);
        QFETCH(QStringList, filled);
        QFETCH(QStringList, empty);
        Statement st(form, fyText, quarter);
        TdsLine dd = Dd(46);
        const char* values[] = {"94C", "CERT1", "A", "021", "15CA-1", "005", "a@b.in", "98765", "Addr", "TIN1", "100", "200", "300"};
        // values[k - 34] maps field 34 to "94C" and field 46 to "300"; the 13 entries cover fields
        // 34 to 46 exactly.
        for (int k = 34; k <= 46; ++k) dd.set(k, QString::fromLatin1(values[k - 34]));
        // For 27EQ, fields 44 and 45 are given Y and N in place of "100" and "200".
        if (form == QLatin1String("27EQ")) dd.set(44, QStringLiteral("Y")).set(45, QStringLiteral("N"));
        dd.set(21, QStringLiteral("750.00")).set(27, QStringLiteral("Y")).set(7, QStringLiteral("12")).set(26, QStringLiteral("2"));
        st.reader->readDeductee(F(dd));
        const QVariantMap t = st.rows(QStringLiteral("Tran")).value(0);
        for (const QString& c : filled) QVERIFY2(!t[c].isNull(), qPrintable(c));
        for (const QString& c : empty) QVERIFY2(t[c].isNull(), qPrintable(c));
        // The rate comes from different fields by form: 24Q stores field 7 "12", the other forms
        // store field 26 "2". For 27EQ, field 21 "750.00" ends in PostedTds.
        QCOMPARE(t["TdsRate"].toDouble(), form == QLatin1String("24Q") ? 12.0 : 2.0);
        if (form == QLatin1String("27EQ")) QCOMPARE(t["PostedTds"].toDouble(), 750.0);
    }

    // Minimum lengths: 32 fields pass in 2012-13 (deducteeRow) but 31 are refused, and each later
    // row is one field short for its form, year and quarter. A date of zeros is refused, though
    // blanks are stored as Null. An unreadable date, a non-number count, a malformed amount or a
    // 76-character name are refused too.
    void deducteeRefusals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("line");
        QTest::newRow("31 fields") << "26Q" << "2012-2013" << "Q1" << Dd(31).text();
        QTest::newRow("34 fields in 2013") << "26Q" << "2013-2014" << "Q1" << Dd(34).text();
        QTest::newRow("27Q 42 fields in 2016") << "27Q" << "2016-2017" << "Q1" << Dd(42).text();
        QTest::newRow("27EQ 44 fields in 2017") << "27EQ" << "2017-2018" << "Q1" << Dd(44).text();
        QTest::newRow("26Q 43 fields in 2019 Q2") << "26Q" << "2019-2020" << "Q2" << Dd(43).text();
        QTest::newRow("26Q 45 fields in 2020 Q2") << "26Q" << "2020-2021" << "Q2" << Dd(45).text();
        QTest::newRow("deduction date of zeros") << "26Q" << "2012-2013" << "Q1" << Dd(32).set(24, QStringLiteral("00000000")).text();
        QTest::newRow("payment date no date") << "26Q" << "2012-2013" << "Q1" << Dd(32).set(23, QStringLiteral("3206")).text();
        QTest::newRow("PAN change count not a number") << "26Q" << "2012-2013" << "Q1" << Dd(32).set(32, QStringLiteral("two")).text();
        QTest::newRow("Excess1cr not an amount") << "26Q" << "2019-2020" << "Q2" << Dd(44).set(44, QStringLiteral("1,00")).text();
        QTest::newRow("name too long") << "26Q" << "2012-2013" << "Q1" << Dd(32).set(13, QString(76, u'N')).text();
    }
    void deducteeRefusals()
    {
        QFETCH(QString, form);
        QFETCH(QString, fyText);
        QFETCH(QString, quarter);
        QFETCH(QString, line);
        Statement st(form, fyText, quarter);
        bool refused = false;
        try { st.reader->readDeductee(line.split(u'^')); } catch (const RecordError&) { refused = true; } catch (const DbError&) { refused = true; }
        QVERIFY(refused);
        // A refused deductee leaves no Tran row.
        QCOMPARE(st.rows(QStringLiteral("Tran")).size(), 0);
    }

    // --- SD, S16, C6A ---------------------------------------------------------------------------
    void salaryRow()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2019-2020"), QStringLiteral("Q4"));
        // Field 5 "F" gives Mode "F", and field 7 of blanks leaves EmpPan Null. Field 9 keeps its
        // blanks, and field 31 " y " gives IsPanValid 1. Field 36 "12 000" gives 12000. Field 62
        // is a DDMMYYYY date, field 68 feeds GrossSalaryA, and field 72 of blanks gives Gratuity
        // 0.
        st.reader->readSalaryDetail(F(Sd(80, 5).set(5, QStringLiteral("F")).set(7, QStringLiteral("   "))
                                          .set(9, QStringLiteral(" Ravi ")).set(13, QStringLiteral("500000.00"))
                                          .set(31, QStringLiteral(" y ")).set(32, QStringLiteral("1"))
                                          .set(36, QStringLiteral("12 000")).set(39, QStringLiteral("N"))
                                          .set(62, QStringLiteral("01042019")).set(64, QStringLiteral("5x"))
                                          .set(68, QStringLiteral("400000")).set(72, QStringLiteral("  "))
                                          .set(80, QStringLiteral("999"))));
        // Field 5 must be exactly "F": "f" here and " F" in the next record both leave Mode Null.
        // Field 31 "X" gives IsPanValid 0.
        st.reader->readSalaryDetail(F(Sd(80, 6).set(5, QStringLiteral("f")).set(31, QStringLiteral("X"))));
        st.reader->readSalaryDetail(F(Sd(80, 7).set(5, QStringLiteral(" F"))));
        // The Salary rows are checked only after finish(). The refusal tests call finish() inside
        // Refuses, so a refusal there may come from either call.
        st.reader->finish();
        const auto rows = st.rows(QStringLiteral("Salary"));
        QCOMPARE(rows.size(), 3);
        const QVariantMap& a = rows[0];
        QCOMPARE(a["LineNo"].toInt(), 5);
        QCOMPARE(a["RecType"].toString(), QStringLiteral("SD"));
        QCOMPARE(a["Mode"].toString(), QStringLiteral("F"));
        QVERIFY(a["EmpPan"].isNull());
        QCOMPARE(a["EmpName"].toString(), QStringLiteral(" Ravi "));
        QCOMPARE(a["EmpFromDate"].toString(), QStringLiteral("2019-04-01"));
        QCOMPARE(a["EmpToDate"].toString(), QStringLiteral("2020-03-31"));
        QCOMPARE(a["TolSalary"].toDouble(), 500000.0);
        QCOMPARE(a["IsPanValid"].toInt(), 1);
        QCOMPARE(a["PanChangedCounter"].toInt(), 1);
        QCOMPARE(a["taxableAmt"].toDouble(), 0.0);        // empty field 35
        QCOMPARE(a["reportedAmt"].toDouble(), 12000.0);
        QCOMPARE(a["TaxDedHigerRate"].toString(), QStringLiteral("N"));
        QCOMPARE(a["SuperAnnuationContributionFrom"].toString(), QStringLiteral("2019-04-01"));
        QVERIFY(a["SuperAnnuationContributionTo"].isNull());
        QCOMPARE(a["PrincipalAndIntfrmSuperAnnuation"].toDouble(), 5.0);
        QVERIFY(!a["LandLordPAN1"].isNull());
        QCOMPARE(a["LandLordPAN1"].toString(), QString());
        QCOMPARE(a["GrossSalaryA"].toDouble(), 400000.0);
        QVERIFY(a["ValueOfPerquisitesB"].isNull());       // empty: Null, not 0
        QVERIFY(!a["Gratuity"].isNull());                 // blanks: 0
        QCOMPARE(a["Gratuity"].toDouble(), 0.0);
        QVERIFY(a["EntnAllowance"].isNull());
        QVERIFY(rows[1]["Mode"].isNull());
        QCOMPARE(rows[1]["IsPanValid"].toInt(), 0);
        QVERIFY(rows[2]["Mode"].isNull());
        QCOMPARE(rows[2]["IsPanValid"].toInt(), 0);
    }

    // Minimum lengths by year: 39 fields from 2015-16, 66 from 2016-17, 79 from 2018-19, and 81
    // from 2023-24, where 80 is refused. In 2022-23, 79 fields still pass.
    void salaryYears_data()
    {
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<int>("fields");
        QTest::addColumn<bool>("stored");
        QTest::newRow("2015: 39 fields") << QStringLiteral("2015-2016") << 39 << true;
        QTest::newRow("2015: 38 fields") << QStringLiteral("2015-2016") << 38 << false;
        QTest::newRow("2016: 66 fields") << QStringLiteral("2016-2017") << 66 << true;
        QTest::newRow("2016: 65 fields") << QStringLiteral("2016-2017") << 65 << false;
        QTest::newRow("2018: 79 fields") << QStringLiteral("2018-2019") << 79 << true;
        QTest::newRow("2018: 78 fields") << QStringLiteral("2018-2019") << 78 << false;
        QTest::newRow("2022: field 81 not read") << QStringLiteral("2022-2023") << 79 << true;
        QTest::newRow("2023: 80 fields") << QStringLiteral("2023-2024") << 80 << false;
        QTest::newRow("2023: 81 fields") << QStringLiteral("2023-2024") << 81 << true;
    }
    void salaryYears()
    {
        QFETCH(QString, fyText);
        QFETCH(int, fields);
        QFETCH(bool, stored);
        Statement st(QStringLiteral("24Q"), fyText, QStringLiteral("Q4"));
        TdsLine sd = Sd(fields, 3);
        // Fields 68 up to the last present, at most 81, are set to 10. These give the Rebate87 and
        // OtherSplAllowance values checked below.
        for (int k = 68; k <= std::min(fields, 81); ++k) sd.set(k, QStringLiteral("10"));
        // Field 42 gets a PAN whenever the line has it, so LandLordPAN1 shows whether the year
        // reads that field: Null before 2016, set from 2016.
        if (fields >= 42) sd.set(42, QStringLiteral("ABCDE1234F"));
        QCOMPARE(Refuses([&] { st.reader->readSalaryDetail(F(sd)); st.reader->finish(); }), !stored);
        const auto rows = st.rows(QStringLiteral("Salary"));
        QCOMPARE(rows.size(), stored ? 1 : 0);
        if (!stored) return;
        // The year is the first four characters of the year text: "2018-2019" gives 2018.
        const int year = fyText.left(4).toInt();
        QCOMPARE(rows[0]["LandLordPAN1"].isNull(), year < 2016);
        if (year >= 2018) QCOMPARE(rows[0]["Rebate87"].toDouble(), 10.0);
        if (year >= 2023) QCOMPARE(rows[0]["OtherSplAllowance"].toDouble(), 10.0);
    }

    void salaryRefusals_data()
    {
        QTest::addColumn<QString>("line");
        // Each line is a passing 80-field record with one field spoiled. " ABCDE1234F" is 11
        // characters with its blank and is refused, and field 63 of blanks is refused where DD
        // dates of blanks are stored as Null.
        QTest::newRow("empty total salary") << Sd(80, 3).set(13, QString()).text();
        QTest::newRow("empty employment start") << Sd(80, 3).set(11, QString()).text();
        QTest::newRow("line number not a number") << Sd(80, 3).set(1, QStringLiteral("3a")).text();
        QTest::newRow("PAN longer with its blanks") << Sd(80, 3).set(7, QStringLiteral(" ABCDE1234F")).text();
        QTest::newRow("contribution date of blanks") << Sd(80, 3).set(63, QStringLiteral("  ")).text();
        QTest::newRow("empty batch number") << Sd(80, 3).set(3, QString()).text();
    }
    void salaryRefusals()
    {
        QFETCH(QString, line);
        Statement st(QStringLiteral("24Q"), QStringLiteral("2019-2020"), QStringLiteral("Q4"));
        QVERIFY(Refuses([&] { st.reader->readSalaryDetail(line.split(u'^')); st.reader->finish(); }));
        // A refused salary record leaves no Salary row.
        QCOMPARE(st.rows(QStringLiteral("Salary")).size(), 0);
    }

    void salarySubRecords()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2020-2021"), QStringLiteral("Q4"));
        StatementReader& r = *st.reader;
        // Before any salary detail there is no row to attach to, so both kinds of sub-record are
        // refused.
        QVERIFY(Refuses([&] { r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 9, QStringLiteral("80X"), QStringLiteral("1")))); }));
        QVERIFY(Refuses([&] { r.readSalarySubRecord(F(Sub(QStringLiteral("S16"), 7, QStringLiteral("16(ii)"), QStringLiteral("1")))); }));
        r.readSalaryDetail(F(Sd(80, 3)));
        // An S16 code "16(ii)" ends in EntnAllowance, and C6A codes end in their own columns.
        r.readSalarySubRecord(F(Sub(QStringLiteral("S16"), 7, QStringLiteral("16(ii)"), QStringLiteral("2400.00"))));
        r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 7, QStringLiteral("80CCE"), QStringLiteral("150000"))));
        // Fields 8 and 9, when present, give the _Gross and _Qualifying columns: 80G "10", "20",
        // "30" gives 10, 20 and 30.
        r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 9, QStringLiteral("80C"), QStringLiteral("120000")).set(8, QStringLiteral("130000"))));
        r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 9, QStringLiteral("80G"), QStringLiteral("10")).set(8, QStringLiteral("20")).set(9, QStringLiteral("30"))));
        // OTHERS ends in Other80C, and its missing fields 8 and 9 are stored as 0, not Null.
        r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 9, QStringLiteral("OTHERS"), QStringLiteral("5"))));
        // An empty amount for 80D is stored as 0; the same for 80CCF and 16(ia) is refused.
        r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 9, QStringLiteral("80D"), QString())));
        // A code of no section needs no field 7 (Sub would add one).
        r.readSalarySubRecord(F(TdsLine(6, 99, QStringLiteral("C6A")).set(6, QStringLiteral("80c"))));
        // The upper-case "16(IA)" sets nothing: StdDed of the first row stays Null.
        r.readSalarySubRecord(F(TdsLine(6, 99, QStringLiteral("S16")).set(6, QStringLiteral("16(IA)"))));
        r.readChallan(F(Cd()));   // another record between: the sub-records still go to the last salary row
        r.readSalarySubRecord(F(Sub(QStringLiteral("S16"), 7, QStringLiteral("16(iii)"), QStringLiteral("200"))));
        QVERIFY(Refuses([&] { r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 9, QStringLiteral("80CCF"), QString()))); }));
        // A C6A record of 8 fields is refused, so 80TTA stays Null.
        QVERIFY(Refuses([&] { r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 8, QStringLiteral("80TTA"), QStringLiteral("1")))); }));
        QVERIFY(Refuses([&] { r.readSalarySubRecord(F(Sub(QStringLiteral("S16"), 7, QStringLiteral("16(ia)"), QStringLiteral("")))); }));
        // A new salary detail ends the first row; the 16(ia) after it sets StdDed on the second
        // row only.
        r.readSalaryDetail(F(Sd(80, 20)));
        r.readSalarySubRecord(F(Sub(QStringLiteral("S16"), 7, QStringLiteral("16(ia)"), QStringLiteral("50000"))));
        r.finish();
        const auto rows = st.rows(QStringLiteral("Salary"));
        QCOMPARE(rows.size(), 2);
        const QVariantMap& a = rows[0];
        QCOMPARE(a["EntnAllowance"].toDouble(), 2400.0);
        QCOMPARE(a["PTax16"].toDouble(), 200.0);
        QCOMPARE(a["80C"].toDouble(), 120000.0);          // "80CCE" then "80C": the last wins
        QCOMPARE(a["80C_Gross"].toDouble(), 130000.0);
        QCOMPARE(a["80G"].toDouble(), 10.0);
        QCOMPARE(a["80G_Gross"].toDouble(), 20.0);
        QCOMPARE(a["80G_Qualifying"].toDouble(), 30.0);
        QCOMPARE(a["Other80C"].toDouble(), 5.0);
        QCOMPARE(a["Other_Gross"].toDouble(), 0.0);
        QCOMPARE(a["Other_Qualifying"].toDouble(), 0.0);
        QVERIFY(!a["80D"].isNull());
        QCOMPARE(a["80D"].toDouble(), 0.0);
        QVERIFY(a["StdDed"].isNull());
        QVERIFY(a["80TTA"].isNull());
        QCOMPARE(rows[1]["StdDed"].toDouble(), 50000.0);
        QVERIFY(rows[1]["EntnAllowance"].isNull());
    }

    void salarySubRecordYears()
    {
        // In 2017-18 a 66-field salary detail is enough. A 7-field C6A is read, but the 9-field
        // C6A and the 16(ia) code that pass in 2020-21 are refused.
        Statement st(QStringLiteral("24Q"), QStringLiteral("2017-2018"), QStringLiteral("Q4"));
        StatementReader& r = *st.reader;
        TdsLine sd = Sd(66, 4);
        r.readSalaryDetail(F(sd));
        r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 7, QStringLiteral("80C"), QStringLiteral("100"))));   // field 8 not read
        QVERIFY(Refuses([&] { r.readSalarySubRecord(F(Sub(QStringLiteral("C6A"), 9, QStringLiteral("80G"), QStringLiteral("1")))); }));
        QVERIFY(Refuses([&] { r.readSalarySubRecord(F(Sub(QStringLiteral("S16"), 7, QStringLiteral("16(ia)"), QStringLiteral("1")))); }));
        r.finish();
        QCOMPARE(st.rows(QStringLiteral("Salary")).value(0)["80C"].toDouble(), 100.0);
    }

    void salaryRowOfARepeatedLineNumber()
    {
        // Two salary records with one line number: the sub-records complete the first row with it.
        Statement st(QStringLiteral("24Q"), QStringLiteral("2019-2020"), QStringLiteral("Q4"));
        StatementReader& r = *st.reader;
        r.readSalaryDetail(F(Sd(80, 8)));
        r.readSalaryDetail(F(Sd(80, 8).set(4, QStringLiteral("2"))));
        // This sub-record follows the second record with line number 8, yet rows[0] gets
        // EntnAllowance 7 and rows[1] stays Null.
        r.readSalarySubRecord(F(Sub(QStringLiteral("S16"), 7, QStringLiteral("16(ii)"), QStringLiteral("7"))));
        r.finish();
        const auto rows = st.rows(QStringLiteral("Salary"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]["EntnAllowance"].toDouble(), 7.0);
        QVERIFY(rows[1]["EntnAllowance"].isNull());
    }

    // --- party register --------------------------------------------------------------------------
    void partyCodes()
    {
        // Codes are the name's first letter in upper case plus a four-digit count. The first name
        // gives A0001, and a lower-case second name gives A0002. Repeating the first name with a
        // blank PAN finds A0001 again, but the same name with a PAN gives a new code A0003. A name
        // starting with O starts its own count at O0001.
        Statement st(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        Database& db = st.db();
        QCOMPARE(FindOrAddPayee(st.s, db, QStringLiteral("Anand"), QStringLiteral("7"), QString(), QString()), QStringLiteral("A0001"));
        QCOMPARE(FindOrAddPayee(st.s, db, QStringLiteral("arun"), QString(), QString(), QString()), QStringLiteral("A0002"));
        QCOMPARE(FindOrAddPayee(st.s, db, QStringLiteral("Anand"), QString(), QStringLiteral("  "), QString()), QStringLiteral("A0001"));
        QCOMPARE(FindOrAddPayee(st.s, db, QStringLiteral("Anand"), QString(), QStringLiteral("ABCDE1234F"), QStringLiteral("AB CDE 1234G")),
                 QStringLiteral("A0003"));
        QCOMPARE(FindOrAddPayee(st.s, db, QStringLiteral("O'Neil"), QString(), QString(), QString()), QStringLiteral("O0001"));
        // Codes A12 and A999999 do not have four digits after the letter, and NextPartyCode still
        // gives A0004 after them. NextPartyCode adds no row: the six rows are four from
        // FindOrAddPayee and two from this insert.
        db.exec(QStringLiteral("INSERT INTO Payee (glcd, acname) VALUES ('A12', 'x'), ('A999999', 'y')"));
        QCOMPARE(NextPartyCode(db, QStringLiteral("anil")), QStringLiteral("A0004"));
        const auto rows = st.rows(QStringLiteral("Payee"));
        QCOMPARE(rows.size(), 6);
        // The first payee keeps the "7" given as its second argument in SrNo.
        QCOMPARE(rows[0]["SrNo"].toInt(), 7);
        // rows[2] is A0003. pan1 is the third argument as given, and pan2 is the fourth with its
        // blanks removed: "AB CDE 1234G" gives "ABCDE1234G".
        QCOMPARE(rows[2]["pan2"].toString(), QStringLiteral("ABCDE1234G"));
        QCOMPARE(rows[2]["pan1"].toString(), QStringLiteral("ABCDE1234F"));
    }
};

// Builds a main that runs every private slot of TstRecords under a QCoreApplication.
QTEST_GUILESS_MAIN(TstRecords)
#include "tst_records.moc"
