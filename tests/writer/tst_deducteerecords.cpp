/*
 * Tests WriteDeducteeRecords by building filed deductee rows in Tran and correction rows in RTran
 * for one challan in a fixture database. Each test then runs the writer for a batch and challan
 * period and checks the '^'-separated lines it appends to WriterState. A Statement bundles the
 * session, the fixture database and the writer state, positioned so that the first record it
 * writes gets line number 5. The data-driven record test shapes one filed row and one correction
 * row from "Col=value" strings through SetColumns, then checks chosen 1-based fields and the field
 * count. Other tests compare whole records, the running person and amount totals, the order by
 * DDSrNo, and the WriterError raised for a missing or ambiguous filed row or a failed write.
 */
#include "writer/DeducteeRecords.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "platform/TextFile.h"
#include "OtherProgram.h"
#include <QDir>
#include <QTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// "Col=value;Col=value" ("~" is Null) set on the row of a DocNo. A value the column's declared
// size refuses (a reason written with blanks around it) goes in as it stands.
void SetColumns(Database& db, const QString& table, const QString& docNo, const QString& assignments)
{
    // Empty parts are skipped, so an empty assignment string (most data rows) issues no UPDATE at
    // all, and a trailing ';' is harmless.
    for (const QString& a : assignments.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // Only the first '=' splits column from value, so the value keeps any later '=' and its
        // own blanks: "SplSection= none " gives column SplSection and value " none ".
        const qsizetype eq = a.indexOf(QLatin1Char('='));
        const QString column = a.left(eq);
        const QString text = a.mid(eq + 1);
        // "~" becomes a null QVariant, which binds as SQL NULL. Any other text is passed on as a
        // string, including an empty one.
        const QVariant value = text == u"~" ? QVariant() : QVariant(text);
        // As the typed writer converts it; a value it refuses as it stands (a file may hold anything).
        QVariant stored = value;
        try {
            // When convertForColumn throws DbError, stored keeps the raw text assigned just above,
            // so a case can put a value into the row that the column's conversion would refuse.
            stored = db.convertForColumn(table, column, value);
        } catch (const DbError&) {
        }
        // The table and column go through SqlName, while the value and DocNo are bound. The WHERE
        // uses DocNo alone, so every row of that DocNo in the table is updated, whatever its
        // challan or serial.
        const QString sql = QStringLiteral("UPDATE %1 SET %2 = ? WHERE DocNo = ?").arg(SqlName(table), SqlName(column));
        // WrittenByTheOneWriter(table) chooses whether the statement runs through OtherProgram(db)
        // or straight on db. Both paths run the same SQL with the same bound values.
        if (WrittenByTheOneWriter(table))
            OtherProgram(db).exec(sql, {stored, docNo});   // the filed row, as the statement's file gave it
        else
            db.exec(sql, {stored, docNo});
    }
}

// Financial-year text from its first year: FyText(2023) gives "2023-2024". It names the fixture's
// year and, by default, the session's parameter year.
QString FyText(int startYear) { return QStringLiteral("%1-%2").arg(startYear).arg(startYear + 1); }

// A statement with one challan (Period 1) and a writer positioned after its CD record (line 4).
struct Statement {
    // Held by reference: the TestHome must outlive the Statement, which the test class ensures by
    // keeping one for the whole run.
    TestHome& home;
    Session session;
    std::unique_ptr<FixtureDb> fx;
    // Built from session, so session must stay declared above w. Members are constructed in
    // declaration order, and moving w first would hand it a session not yet constructed.
    WriterState w{session};

    Statement(TestHome& h, const QString& form, int startYear, const QString& quarter, const QString& batch,
              const QString& parameterYear = QString())
        : home(h)
    {
        // The fixture is built in the body, after home is bound, from the form, the year text and
        // the quarter. Every tran and rtran row goes through it.
        fx = std::make_unique<FixtureDb>(home, session, form, FyText(startYear), quarter);
        // An empty parameterYear means the statement's own year. The "older deductor year" case
        // passes "2022-2023" against a 2023 statement.
        session.g_ParameterYear = parameterYear.isEmpty() ? FyText(startYear) : parameterYear;
        // The batch ("C3", "C5" or "C9") is what selects the kind of record the writer produces.
        w.correctionType = batch;
        // The writer numbers each record lineNo + 1 and leaves lineNo at the last number used.
        // From 4, one record is numbered "5" and lineNo ends at 5, as record() checks.
        w.lineNo = 4;
        // A fixed challan date. The "24Q C3 Q1" case expects it back verbatim as field 25,
        // "05072023".
        w.challanDate = QStringLiteral("05072023");
    }
    // The session's work database. The fixture and the writer are both built on this same session,
    // so rows written here are the rows the writer reads.
    Database& db() { return session.g_WorkDb; }

    // Every row is put in challan 1 (Glcd 1, Period "1"). The case's values are appended after the
    // keys.
    void tran(const QString& docNo, int srNo, const ColumnValues& values = {})
    {
        ColumnValues all = {{"Glcd", 1}, {"Period", "1"}, {"DocNo", docNo}, {"DDSrNo", srNo}};
        all.append(values);
        fx->row(QStringLiteral("Tran"), all);
    }
    // The same keys as tran plus Mode, so a correction pairs with its filed row through DocNo and
    // DDSrNo within challan 1.
    void rtran(const QString& docNo, int srNo, const QString& mode, const ColumnValues& values = {})
    {
        ColumnValues all = {{"Glcd", 1}, {"Period", "1"}, {"DocNo", docNo}, {"DDSrNo", srNo}, {"Mode", mode}};
        all.append(values);
        fx->row(QStringLiteral("RTran"), all);
    }
    // A filed deductee row with ordinary values.
    void filedRow(const QString& docNo = QStringLiteral("101"), int srNo = 1)
    {
        // These values are the defaults the record cases fall back on. For example, DocDt
        // 2020-04-10 surfaces as field 23 "10042020", DedDt as "11042020", and TdsRate 10 as field
        // 7 "10" on 24Q.
        tran(docNo, srNo, {{"Status", "2"}, {"Pan", "ABCPE1234F"}, {"PartyName", "Ravi Kumar"},
                           {"GrossAmt", 1000}, {"SurAmt", 0}, {"EduCess", 0}, {"TdsAmt", 1000}, {"TaxAllot", 1000},
                           {"DocAmt", 10000}, {"DocDt", QDate(2020, 4, 10)}, {"DedDt", QDate(2020, 4, 11)},
                           {"TdsRate", 10}, {"Section", "94C"}, {"GrossingUp", "N"}});
    }
    // The second argument, 2, comes back as field 3 of each record, and period selects the
    // challan. Passing 2 instead of 1 writes nothing (see otherChallans). The returned list is
    // everything in w.lines, not just this call's output.
    QStringList write(int period = 1)
    {
        // Records are appended to w.lines and w.lineNo advances, so a second call on the same
        // Statement would add to the earlier lines.
        WriteDeducteeRecords(w, 2, period);
        return w.lines;
    }
};

// Fields joined into a record; the list is padded with empty fields up to the given count.
QString Record(QStringList fields, int count)
{
    while (fields.size() < count) fields.append(QString());
    // With padding first, Record({"a"}, 3) yields "a^^", i.e. three fields, the last two empty.
    return fields.join(QLatin1Char('^'));
}

} // namespace

// Qt Test runs the private slots in declaration order. initTestCase and cleanupTestCase bracket
// all of them, and each *_data slot feeds the slot of the same name once per row.
class TstDeducteeRecords : public QObject {
    Q_OBJECT
    std::unique_ptr<TestHome> m_home;

private Q_SLOTS:
    // One TestHome serves every test. Each Statement makes its own fixture inside it.
    void initTestCase() { m_home = std::make_unique<TestHome>(); }
    // Released after the last test so the home's teardown runs before the process exits.
    void cleanupTestCase() { m_home.reset(); }

    // One row of one challan, by form, year, quarter, batch and mode: the length of the record
    // and the fields that the case changes. Filed row: see Statement::filedRow; the correction
    // row holds only its keys and mode unless the case sets more.
    void record_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("batch");
        // Empty mode on a C5 row stores NULL in Tran.Mode. For C3 and C9 it becomes the correction
        // row's Mode.
        QTest::addColumn<QString>("mode");          // RTran.Mode (C3, C9); Tran.Mode (C5)
        QTest::addColumn<QString>("parameterYear"); // empty: the statement's own year
        QTest::addColumn<QString>("filed");         // Tran columns set on the filed row
        QTest::addColumn<QString>("revised");       // RTran columns set on the correction row
        QTest::addColumn<int>("count");             // fields of the record, 0: not checked
        QTest::addColumn<QString>("expect");        // "k=v|k=v"

        // The lambda turns its C strings into QStrings in column order. expect is read as UTF-8.
        auto row = [](const char* name, const char* form, int year, const char* q, const char* batch, const char* mode,
                       const char* py, const char* filed, const char* revised, int count, const char* expect) {
            QTest::newRow(name) << QString(form) << year << QString(q) << QString(batch) << QString(mode) << QString(py)
                                << QString(filed) << QString(revised) << count << QString::fromUtf8(expect);
        };
        // --- record lengths ------------------------------------------------------------------------
        row("24Q C3 Q1", "24Q", 2023, "Q1", "C3", "U", "", "", "", 54, "7=10|8=|25=05072023|26=|54=");
        row("26Q C3 Q1", "26Q", 2019, "Q1", "C3", "U", "", "", "RExcess1cr=5", 54, "43=|8=2|26=10.0000");
        row("26Q C9 2012", "26Q", 2012, "Q1", "C9", "A", "", "", "", 54, "6=O|18=|28=N|33=|34=");
        row("26Q C3 Q2 no amounts", "26Q", 2019, "Q2", "C3", "U", "", "", "", 54, "43=|44=|45=");
        // Revised amounts come back with two decimals: 150000 gives "150000.00" and 12500000.5
        // gives "12500000.50".
        row("26Q C3 Q2 amounts", "26Q", 2020, "Q2", "C3", "U", "", "",
            "RExcess1cr=150000;RLess1Crore=2500000;RMore1Crore=12500000.5", 54,
            "42=|43=150000.00|44=2500000.00|45=12500000.50|46=");
        // For C5, record() sets PartyRef ABCPX9999Z on the filed row, and field 10 carries that
        // reference. These cases expect 48 fields.
        row("24Q C5", "24Q", 2023, "Q4", "C5", "", "", "", "", 48, "10=ABCPX9999Z|18=1000.00|20=1000.00|48=");
        row("26Q C5 2022", "26Q", 2022, "Q2", "C5", "", "", "", "", 48, "");
        row("26Q C5 2023", "26Q", 2023, "Q1", "C5", "", "", "", "", 54, "");
        row("26Q C5 2012", "26Q", 2012, "Q3", "C5", "", "", "", "", 48, "");
        row("27EQ C5 2022-2023", "27EQ", 2022, "Q1", "C5", "", "", "", "", 48, "");
        row("27EQ C5 2023-2024", "27EQ", 2023, "Q1", "C5", "", "", "", "", 54, "49=");
        row("27Q C5 2012", "27Q", 2012, "Q1", "C5", "", "", "", "", 48, "");
        row("27Q C5 2014", "27Q", 2014, "Q2", "C5", "", "", "", "", 54, "35=|38=");
        // For 27Q C5 the expected width follows the year: 48 for 2012, 54 for 2014 and 2020, and
        // 60 for 2016 to 2019.
        row("27Q C5 2016 Q1", "27Q", 2016, "Q1", "C5", "", "", "", "", 60, "");
        row("27Q C5 2018 Q3", "27Q", 2018, "Q3", "C5", "", "", "", "", 60, "");
        row("27Q C5 2019 Q1", "27Q", 2019, "Q1", "C5", "", "", "", "", 60, "");
        row("27Q C5 2020 Q2", "27Q", 2020, "Q2", "C5", "", "", "", "", 54, "");
        row("27Q C3 2012", "27Q", 2012, "Q2", "C3", "U", "", "", "", 54, "27=N|28=N|35=|38=");
        row("27Q C3 2014", "27Q", 2014, "Q3", "C3", "U", "", "", "", 64, "38=00|43=|64=");
        row("27Q C3 2016 Q1", "27Q", 2016, "Q1", "C3", "U", "", "", "", 54, "");
        row("27Q C3 D 2017 Q2", "27Q", 2017, "Q2", "C3", "D", "", "", "", 54, "6=U|39=");
        row("27Q C9 A 2016 Q1", "27Q", 2016, "Q1", "C9", "A", "", "", "", 54, "6=O");
        row("27Q C3 2023 Q1", "27Q", 2023, "Q1", "C3", "U", "", "", "", 54, "48=|49=N|50=|54=");
        row("27Q C3 2023 Q1 older deductor year", "27Q", 2023, "Q1", "C3", "U", "2022-2023", "", "", 54, "49=");
        row("27Q C3 2020 Q2 no amounts", "27Q", 2020, "Q2", "C3", "U", "", "", "", 54, "53=");
        // Revised section 4NF on a 2020 Q2 27Q record lengthens it to 59 fields, with the three
        // turnover amounts in fields 53, 58 and 59.
        row("27Q C3 2020 Q2 4NF", "27Q", 2020, "Q2", "C3", "U", "", "",
            "RSection=4NF;RExcess1cr=150000;RLess1Crore=2500000;RMore1Crore=12500000.5", 59,
            "52=|53=150000.00|57=|58=2500000.00|59=12500000.50");
        // Without 4NF the record is 58 fields. Field 57 keeps "2500000.5" as typed, while a zero
        // RMore1Crore leaves field 58 empty.
        row("27Q C3 2020 Q2 plain amount", "27Q", 2020, "Q2", "C3", "U", "", "",
            "RLess1Crore=2500000.5;RMore1Crore=0", 58, "56=|57=2500000.5|58=");
        // An added correction with no PAN is expected to give 55 fields. With a PAN, or
        // PANNOTAVBL, it gives 54.
        row("27Q C3 A no PAN", "27Q", 2021, "Q3", "C3", "A", "", "", "", 55, "");
        row("27Q C3 A with PAN", "27Q", 2021, "Q3", "C3", "A", "", "", "Pan=ABCPQ5555R", 54, "10=ABCPQ5555R");
        row("27Q C3 A PANNOTAVBL", "27Q", 2021, "Q3", "C3", "A", "", "", "Pan=PANNOTAVBL", 54, "");
        row("27EQ C3 2023", "27EQ", 2023, "Q1", "C3", "U", "", "", "", 54, "48=|49=N|50=");
        row("27EQ C9 2023", "27EQ", 2023, "Q1", "C9", "A", "", "", "", 54, "49=");
        row("27EQ C3 2012", "27EQ", 2012, "Q1", "C3", "U", "", "LiableToTDS=Y;CHLNSrNo=7;IsNRI_TCS=Y", "", 54,
            "31=|33=|35=|36=");

        // --- mode ----------------------------------------------------------------------------------
        row("mode D written U", "26Q", 2023, "Q1", "C3", "D", "", "", "", 54, "6=U");
        row("mode A", "26Q", 2023, "Q1", "C3", "A", "", "", "", 54, "6=A|9=|11=|18=|20=");
        // UpdMode=F on the filed row overrides the correction's mode, both for U here and for D in
        // the next case.
        row("mode F for U", "26Q", 2023, "Q1", "C3", "U", "", "UpdMode=F", "", 54, "6=F");
        row("mode F for D", "26Q", 2023, "Q1", "C3", "D", "", "UpdMode=F", "", 54, "6=F");
        // For C5 the filed UpdMode is not expected in field 6, which stays empty along with fields
        // 7 to 9, 13 and 17.
        row("mode C5", "26Q", 2023, "Q1", "C5", "", "", "UpdMode=F", "", 54, "6=|7=|8=|9=|13=|17=");
        // --- PANs ----------------------------------------------------------------------------------
        row("last PAN corrected", "26Q", 2023, "Q1", "C3", "U", "", "PartyRef=ABCPX9999Z", "", 54,
            "9=ABCPX9999Z|10=ABCPX9999Z");
        row("last PAN short correction", "26Q", 2023, "Q1", "C3", "U", "", "PartyRef=ABCP", "", 54,
            "9=ABCPE1234F|10=ABCPE1234F");
        // The same PartyRef on a C9 batch is expected to leave the filed PAN in fields 9 and 10.
        row("C9 ignores PAN correction", "26Q", 2012, "Q1", "C9", "U", "", "PartyRef=ABCPX9999Z", "", 54,
            "9=ABCPE1234F|10=ABCPE1234F");
        // Field 11 is expected to take the filed PanRef and field 12 the revised one, while field
        // 10 takes the revised PAN.
        row("revised PAN", "26Q", 2023, "Q1", "C3", "U", "", "PanRef=R1", "Pan=ABCPQ5555R;PanRef=R2", 54,
            "9=ABCPE1234F|10=ABCPQ5555R|11=R1|12=R2");
        row("D row filed PAN reference", "26Q", 2023, "Q1", "C3", "D", "", "PanRef=R1", "PanRef=R2", 54, "12=R1");
        // --- name ----------------------------------------------------------------------------------
        row("name revised", "26Q", 2023, "Q1", "C3", "U", "", "", "PartyName=Ravi K. Sharma", 54, "13=Ravi K. Sharma");
        row("name two letters", "26Q", 2023, "Q1", "C3", "U", "", "", "PartyName=RK", 54, "13=Ravi Kumar");
        row("name blanks", "26Q", 2023, "Q1", "C3", "U", "", "", "PartyName=   ", 54, "13=Ravi Kumar");
        row("name line end", "26Q", 2023, "Q1", "C3", "U", "", "", "PartyName=Ravi Sharma\r\n", 54, "13=Ravi Sharma");
        row("name inner tab", "26Q", 2023, "Q1", "C3", "U", "", "", "PartyName= Ravi\tSharma\t", 54, "13= Ravi\tSharma");
        row("name only line ends", "26Q", 2023, "Q1", "C3", "U", "", "", "PartyName=\r\n\t", 54, "13=Ravi Kumar");
        // --- amounts -------------------------------------------------------------------------------
        row("tax total", "26Q", 2023, "Q1", "C3", "U", "", "", "GrossAmt=1000;SurAmt=100;EduCess=44", 54,
            "14=1000.00|15=100.00|16=44.00|17=1144.00|18=1000.00|19=1000.00");
        // The revised DocAmt 6000.555 is expected as "6000.56" in field 22, and the filed
        // PostedTds as field 21.
        row("purchase 27EQ", "27EQ", 2023, "Q1", "C3", "U", "", "PostedTds=5000", "DocAmt=6000.555", 54,
            "21=5000.00|22=6000.56");
        // --- dates ---------------------------------------------------------------------------------
        row("deduction date revised", "26Q", 2023, "Q1", "C3", "U", "", "", "DedDt=2023-06-15", 54, "23=10042020|24=15062023");
        // With no tax, field 24 is expected empty, except on 27Q without a PAN or with PANNOTAVBL.
        // There it keeps the filed "11042020", even over a revised DedDt.
        row("deduction date no tax", "26Q", 2023, "Q1", "C3", "U", "", "", "GrossAmt=0", 54, "17=0.00|24=");
        row("deduction date 27Q no tax no PAN", "27Q", 2023, "Q1", "C3", "U", "", "", "GrossAmt=0", 54, "24=11042020");
        row("deduction date 27Q no tax PAN", "27Q", 2023, "Q1", "C3", "U", "", "", "GrossAmt=0;Pan=ABCPQ5555R", 54, "24=");
        row("deduction date 27Q no tax PANNOTAVBL", "27Q", 2023, "Q1", "C3", "U", "", "", "GrossAmt=0;Pan=PANNOTAVBL;DedDt=2023-06-15", 54, "24=11042020");
        row("deduction date D row", "26Q", 2023, "Q1", "C3", "D", "", "", "", 54, "24=");
        row("deduction date C5 27Q", "27Q", 2023, "Q1", "C5", "", "", "Pan=PANNOTAVBL", "", 60, "24=11042020");
        // --- grossing up, book entry --------------------------------------------------------------------
        row("grossing up 2012", "27Q", 2012, "Q1", "C3", "U", "", "", "GrossingUp=Y", 54, "27=Y");
        row("grossing up 2013 Q1", "27Q", 2013, "Q1", "C3", "U", "", "", "GrossingUp=Y", 64, "27=");
        row("grossing up 2013 Q3", "27Q", 2013, "Q3", "C3", "U", "", "", "GrossingUp=Y", 64, "27=Y");
        row("grossing up 2013 Q3 filed only", "27Q", 2013, "Q3", "C3", "U", "", "", "", 64, "27=");
        row("grossing up C5 Q3", "27Q", 2018, "Q3", "C5", "", "", "GrossingUp=Y", "", 60, "27=Y");
        // Book entry in field 28 is expected only for a 26Q U row of 2012. A D row, a 24Q form or
        // 2013 leave it empty.
        row("paid by book entry", "26Q", 2012, "Q1", "C3", "U", "", "PaidCr=N", "PaidCr=Y", 54, "28=Y");
        row("book entry D row", "26Q", 2012, "Q1", "C3", "D", "", "", "PaidCr=Y", 54, "28=");
        row("book entry 24Q", "24Q", 2012, "Q1", "C3", "U", "", "", "PaidCr=Y", 54, "28=");
        row("book entry 2013", "26Q", 2013, "Q1", "C3", "U", "", "", "PaidCr=Y", 54, "28=");
        // --- 24Q serial ------------------------------------------------------------------------------
        row("24Q serial zero", "24Q", 2023, "Q1", "C3", "U", "", "", "TdsRate=0", 54, "7=");
        row("24Q serial D row", "24Q", 2023, "Q1", "C3", "D", "", "", "", 54, "7=");
        row("24Q serial round number", "24Q", 2023, "Q1", "C3", "U", "", "TdsRate=100000", "", 54, "7=100000");
        row("24Q serial revised", "24Q", 2023, "Q1", "C3", "U", "", "", "TdsRate=3000000", 54, "7=3000000");
        // --- reason and certificate ----------------------------------------------------------------------
        row("reason filed L", "26Q", 2023, "Q1", "C3", "U", "", "SplSection=L", "", 54, "30=");
        row("reason filed A", "26Q", 2023, "Q1", "C3", "U", "", "SplSection=A", "", 54, "30=A");
        row("reason none", "26Q", 2023, "Q1", "C3", "U", "", "SplSection=A", "SplSection= none ", 54, "30=");
        row("reason revised", "26Q", 2023, "Q1", "C3", "U", "", "SplSection=A", "SplSection=B", 54, "30=B");
        row("certificate filed", "26Q", 2023, "Q1", "C3", "U", "", "CertNo=C1", "", 54, "34=C1");
        // A revised reason without a revised certificate number empties field 34. A D row keeps
        // the filed number, while a C9 D row takes the revised one.
        row("certificate reason without number", "26Q", 2023, "Q1", "C3", "U", "", "CertNo=C1", "SplSection=A", 54, "34=");
        row("certificate revised", "26Q", 2023, "Q1", "C3", "U", "", "CertNo=C1", "SplSection=A;RCertNo=C2", 54, "34=C2");
        row("certificate D row", "26Q", 2023, "Q1", "C3", "D", "", "CertNo=C1", "RCertNo=C2", 54, "34=C1");
        row("certificate C9 D row", "26Q", 2013, "Q1", "C9", "D", "", "CertNo=C1", "RCertNo=C2", 54, "34=C2");
        // --- section -------------------------------------------------------------------------------
        row("section filed", "26Q", 2023, "Q1", "C3", "U", "", "", "", 54, "33=94C");
        row("section revised", "26Q", 2023, "Q1", "C3", "U", "", "", "RSection=94J", 54, "33=94J");
        // On 27EQ a three-character section is expected as its last letter, "6CE" giving "E". A
        // two-character section stays as it is.
        row("section 27EQ three characters", "27EQ", 2023, "Q1", "C3", "U", "", "Section=6CE", "", 54, "33=E");
        row("section 27EQ two characters", "27EQ", 2023, "Q1", "C3", "U", "", "Section=6C", "", 54, "33=6C");
        // --- 27EQ collectee fields -------------------------------------------------------------------
        row("27EQ flags 2017", "27EQ", 2017, "Q1", "C3", "U", "", "IsNRI_TCS=N", "IsRNRI_TCS=Y;IsRPE_NRI_TCS=N", 54, "31=Y|32=N");
        row("27EQ flags D row", "27EQ", 2017, "Q1", "C3", "D", "", "IsNRI_TCS=N;IsPE_NRI_TCS=Y", "IsRNRI_TCS=Y", 54, "31=N|32=Y");
        row("27EQ flags 2016", "27EQ", 2016, "Q1", "C3", "U", "", "", "IsRNRI_TCS=Y", 54, "31=");
        // Revised liability replaces the filed one with its challan serial and date ("2023-05-01"
        // giving "01052023"). A revised "N" empties fields 36 and 37.
        row("27EQ liable", "27EQ", 2023, "Q1", "C3", "U", "", "LiableToTDS=Y;CHLNSrNo=00123;ChallanPymtDate=2023-04-30", "", 54,
            "35=Y|36=00123|37=30042023");
        row("27EQ liable revised", "27EQ", 2023, "Q1", "C3", "U", "", "LiableToTDS=N;CHLNSrNo=00123",
            "RLiableToTDS=Y;RCHLNSrNo=9;RChallanPymtDate=2023-05-01", 54, "35=Y|36=9|37=01052023");
        row("27EQ not liable", "27EQ", 2023, "Q1", "C3", "U", "", "LiableToTDS=Y;CHLNSrNo=00123", "RLiableToTDS=N", 54,
            "35=N|36=|37=");
        // --- 27Q remittance and contact ---------------------------------------------------------------------
        row("nature revised", "27Q", 2020, "Q1", "C3", "U", "", "NatureOfRemit=027", "RNatureOfRemit=016", 54, "36=16");
        row("nature filed", "27Q", 2020, "Q1", "C3", "U", "", "NatureOfRemit=016", "", 54, "36=016");
        row("nature revised text", "27Q", 2020, "Q1", "C3", "U", "", "", "RNatureOfRemit=ABC", 54, "36=0");
        // The country is expected padded to two digits: none gives "00" and 5 gives "05", while
        // 105 stays "105".
        row("country none", "27Q", 2020, "Q1", "C3", "U", "", "", "", 54, "38=00");
        row("country filed", "27Q", 2020, "Q1", "C3", "U", "", "CountryOfRemit=5", "", 54, "38=05");
        row("country revised", "27Q", 2020, "Q1", "C3", "U", "", "CountryOfRemit=5", "RCountryOfRemit=105", 54, "38=105");
        row("rate and 15CA", "27Q", 2020, "Q1", "C3", "U", "", "ItTdsRate=A;15CA=F1", "R15CA=F2", 54, "35=A|37=F2");
        // A contact of "0" is expected as an empty field 40. A revised contact and TIN replace the
        // filed ones.
        row("contact zero", "27Q", 2020, "Q1", "C3", "U", "", "ContactDeductee=0;EmailIdDeductee=a@b.in", "", 54,
            "39=a@b.in|40=");
        row("contact revised", "27Q", 2020, "Q1", "C3", "U", "", "ContactDeductee=0", "RContactDeductee=98450;RTINDeductee=T9", 54,
            "40=98450|42=T9");
        row("contact C5", "27Q", 2020, "Q1", "C5", "", "", "ContactDeductee=98450", "", 60, "36=|38=|40=");
    }

    void record()
    {
        QFETCH(QString, form);
        QFETCH(int, year);
        QFETCH(QString, quarter);
        QFETCH(QString, batch);
        QFETCH(QString, mode);
        QFETCH(QString, parameterYear);
        QFETCH(QString, filed);
        QFETCH(QString, revised);
        QFETCH(int, count);
        QFETCH(QString, expect);

        // A fresh Statement per data row, so no row left by an earlier case can be read.
        Statement st(*m_home, form, year, quarter, batch, parameterYear);
        // The one filed row, DocNo 101 and serial 1, that every case reads.
        st.filedRow();
        if (batch == u"C5") {
            // For C5 there is no correction row. Every Tran row gets PartyRef ABCPX9999Z, and Mode
            // is NULL when the case gives none.
            st.db().exec(QStringLiteral("UPDATE Tran SET PartyRef = 'ABCPX9999Z', Mode = ?"), {mode.isEmpty() ? QVariant() : QVariant(mode)});
        } else {
            // For C3 and C9, the correction row shares the filed row's DocNo and serial, so the
            // writer pairs them.
            st.rtran(QStringLiteral("101"), 1, mode);
            SetColumns(st.db(), QStringLiteral("RTran"), QStringLiteral("101"), revised);
        }
        // The filed columns are applied last, so a case naming PartyRef or Mode on a C5 row
        // overrides the blanket UPDATE above.
        SetColumns(st.db(), QStringLiteral("Tran"), QStringLiteral("101"), filed);

        const QStringList lines = st.write();
        // Exactly one record is expected, since there is one filed row and at most one correction.
        QCOMPARE(lines.size(), 1);
        const QStringList f = lines[0].split(QLatin1Char('^'));
        // The first five fields are fixed here: line number 4 + 1, "DD", the second argument 2,
        // then "1" and the serial 1.
        QCOMPARE(f.value(0), QStringLiteral("5"));
        QCOMPARE(f.value(1), QStringLiteral("DD"));
        QCOMPARE(f.value(2), QStringLiteral("2"));
        QCOMPARE(f.value(3), QStringLiteral("1"));
        QCOMPARE(f.value(4), QStringLiteral("1"));
        // A count of 0 skips the width check.
        if (count)
            QCOMPARE(f.size(), count);
        for (const QString& e : expect.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const qsizetype eq = e.indexOf(QLatin1Char('='));
            // The key is 1-based, so it indexes f[k - 1].
            const int k = e.left(eq).toInt();
            // A key past the record's end fails with its own message instead of indexing out of
            // range.
            QVERIFY2(k <= f.size(), qPrintable(QStringLiteral("field %1 missing").arg(k)));
            // Comparing "k=value" strings makes a failure show the field number along with both
            // values.
            QCOMPARE(QStringLiteral("%1=%2").arg(k).arg(f[k - 1]), e);
        }
        // One record moves lineNo from 4 to 5.
        QCOMPARE(st.w.lineNo, 5);
    }

    // Form 26Q, 2023-24: an updated, a deleted and an added deductee of one challan.
    void golden26QC3()
    {
        Statement st(*m_home, QStringLiteral("26Q"), 2023, QStringLiteral("Q3"), QStringLiteral("C3"));
        st.tran("20", 1, {{"Status", "2"}, {"Pan", "ABCPE1234F"}, {"PartyName", "Ravi Kumar"}, {"GrossAmt", 1000},
                          {"SurAmt", 0}, {"EduCess", 0}, {"TdsAmt", 1000}, {"TaxAllot", 1000}, {"DocAmt", 10000},
                          {"DocDt", QDate(2023, 10, 5)}, {"DedDt", QDate(2023, 10, 5)}, {"TdsRate", 10}, {"Section", "94C"}});
        st.tran("21", 2, {{"Status", "1"}, {"Pan", "AAACB1234C"}, {"PartyName", "Bharat Traders"}, {"GrossAmt", 500},
                          {"SurAmt", 0}, {"EduCess", 0}, {"TdsAmt", 500}, {"TaxAllot", 500}, {"DocAmt", 5000},
                          {"DocDt", QDate(2023, 11, 10)}, {"DedDt", QDate(2023, 11, 10)}, {"TdsRate", 10},
                          {"Section", "94J"}, {"CertNo", "LDC77"}});
        // The added deductee needs a Tran row with its DocNo and serial, since a correction
        // without one raises WriterError (see missingFiledRow).
        st.tran("900", 3);   // placeholder of the added deductee
        // Stored out of serial order: the records follow DDSrNo.
        st.rtran("900", 3, "A", {{"Status", "2"}, {"Pan", "PANNOTAVBL"}, {"PartyName", "New Party"}, {"GrossAmt", 300},
                                 {"SurAmt", 0}, {"EduCess", 0}, {"TaxAllot", 300}, {"DocAmt", 3000},
                                 {"DocDt", QDate(2023, 12, 1)}, {"DedDt", QDate(2023, 12, 1)}, {"TdsRate", 10},
                                 {"RSection", "94C"}});
        // The deleted deductee's amounts are zeroed. Its record writes "0.00" amounts, keeps the
        // filed rate and certificate, and leaves field 24 empty.
        st.rtran("21", 2, "D", {{"GrossAmt", 0}, {"SurAmt", 0}, {"EduCess", 0}, {"TaxAllot", 0}, {"DocAmt", 0}});
        // Only GrossAmt and DocAmt are revised. The remaining amounts and dates are expected from
        // the filed row (field 18 "1000.00").
        st.rtran("20", 1, "U", {{"GrossAmt", 1200}, {"DocAmt", 12000}});
        // Starting at 5, the three records are numbered 6, 7 and 8.
        st.w.lineNo = 5;
        WriteDeducteeRecords(st.w, 2, 1);

        // The added record is expected with an empty field 9 and empty fields 18 and 20, unlike
        // the updated one.
        const QStringList expected = {
            Record({"6", "DD", "2", "1", "1", "U", "", "2", "ABCPE1234F", "ABCPE1234F", "", "", "Ravi Kumar",
                    "1200.00", "0.00", "0.00", "1200.00", "1000.00", "1000.00", "1000.00", "", "12000.00",
                    "05102023", "05102023", "", "10.0000", "", "", "", "", "", "", "94C", ""}, 54),
            Record({"7", "DD", "2", "1", "2", "U", "", "1", "AAACB1234C", "AAACB1234C", "", "", "Bharat Traders",
                    "0.00", "0.00", "0.00", "0.00", "500.00", "0.00", "500.00", "", "0.00",
                    "10112023", "", "", "10.0000", "", "", "", "", "", "", "94J", "LDC77"}, 54),
            Record({"8", "DD", "2", "1", "3", "A", "", "2", "", "PANNOTAVBL", "", "", "New Party",
                    "300.00", "0.00", "0.00", "300.00", "", "300.00", "", "", "3000.00",
                    "01122023", "01122023", "", "10.0000", "", "", "", "", "", "", "94C", ""}, 54),
        };
        QCOMPARE(st.w.lines, expected);
        QCOMPARE(st.w.lineNo, 8);
        QCOMPARE(st.w.noPersonC3, 3);
        // 1500 equals field 17 summed over the three records: 1200 + 0 + 300.
        QCOMPARE(st.w.tdsAmtC3, Money::fromRupees(1500));     // the D row's 0.00 counts too
        // 15000 equals field 22 summed: 12000 + 0 + 3000.
        QCOMPARE(st.w.grossAmtC3, Money::fromRupees(15000));  // but not its amount paid
        QCOMPARE(st.w.noPersonC9, 0);
    }

    // Form 27Q, 2020-21, second quarter: remittance, contact and turnover amounts of section 4NF.
    void golden27QTurnover()
    {
        // A 2020 Q2 27Q statement with a revised 4NF section, so the record runs to 59 fields.
        Statement st(*m_home, QStringLiteral("27Q"), 2020, QStringLiteral("Q2"), QStringLiteral("C3"));
        st.tran("40", 1, {{"Status", "2"}, {"Pan", "AAAPZ1234K"}, {"PartyName", "John Smith"}, {"GrossAmt", 2000},
                          {"SurAmt", 0}, {"EduCess", 80}, {"TdsAmt", 2080}, {"TaxAllot", 2080}, {"DocAmt", 20000},
                          {"DocDt", QDate(2020, 8, 14)}, {"DedDt", QDate(2020, 8, 14)}, {"TdsRate", 10.4},
                          {"Section", "195"}, {"GrossingUp", "N"}, {"ItTdsRate", "A"}, {"NatureOfRemit", "027"},
                          {"CountryOfRemit", "5"}, {"EmailIdDeductee", "john@example.com"}, {"ContactDeductee", "0"},
                          {"AddressDeductee", "1 High St, London"}, {"TINDeductee", "UK123"}});
        st.rtran("40", 1, "U", {{"RSection", "4NF"}, {"RNatureOfRemit", "016"}, {"RExcess1cr", 150000},
                                {"RLess1Crore", 2500000}, {"RMore1Crore", 12500000.25}});
        // Starting at 2 gives line number "3", and the second argument 1 comes back as field 3.
        st.w.lineNo = 2;
        WriteDeducteeRecords(st.w, 1, 1);

        // Expected here: field 36 "16" from the revised "016", field 38 "05" from "5", and field
        // 40 empty from contact "0".
        QStringList fields = {"3", "DD", "1", "1", "1", "U", "", "2", "AAAPZ1234K", "AAAPZ1234K", "", "", "John Smith",
                              "2000.00", "0.00", "80.00", "2080.00", "2080.00", "2080.00", "2080.00", "", "20000.00",
                              "14082020", "14082020", "", "10.4000", "", "", "", "", "", "", "4NF", "",
                              "A", "16", "", "05", "john@example.com", "", "1 High St, London", "UK123"};
        while (fields.size() < 52) fields.append(QString());
        // Field 53 holds RExcess1cr. Fields 54 to 57 are empty, and fields 58 and 59 hold the two
        // turnover amounts.
        fields << "150000.00" << "" << "" << "" << "" << "2500000.00" << "12500000.25";
        QCOMPARE(st.w.lines, QStringList{fields.join(QLatin1Char('^'))});
        QCOMPARE(fields.size(), 59);
    }

    // Form 27EQ, 2023-24: purchase value, collectee flags, section letter, and field 49.
    void golden27EQ()
    {
        // The 27EQ record takes section "6CE" as "E", and PostedTds together with DocAmt as fields
        // 21 and 22.
        Statement st(*m_home, QStringLiteral("27EQ"), 2023, QStringLiteral("Q1"), QStringLiteral("C3"));
        st.tran("60", 1, {{"Status", "1"}, {"Pan", "AABCS1234D"}, {"PartyName", "Scrap Buyers Ltd"}, {"GrossAmt", 100},
                          {"SurAmt", 0}, {"EduCess", 0}, {"TdsAmt", 100}, {"TaxAllot", 100}, {"PostedTds", 10000},
                          {"DocAmt", 10000}, {"DocDt", QDate(2023, 5, 2)}, {"DedDt", QDate(2023, 5, 2)},
                          {"TdsRate", 1}, {"Section", "6CE"}, {"IsNRI_TCS", "N"}, {"IsPE_NRI_TCS", "N"},
                          {"LiableToTDS", "Y"}, {"CHLNSrNo", "00123"}, {"ChallanPymtDate", QDate(2023, 4, 30)},
                          {"Is115BAC", "Y"}});
        st.rtran("60", 1, "U", {{"DocAmt", 12000}, {"PostedTds", 12000}, {"IsRNRI_TCS", "Y"}, {"IsRPE_NRI_TCS", "N"},
                                {"SplSection", "A"}, {"RCertNo", "CERT123"}});
        st.w.lineNo = 1;
        WriteDeducteeRecords(st.w, 1, 1);

        QStringList fields = {"2", "DD", "1", "1", "1", "U", "", "1", "AABCS1234D", "AABCS1234D", "", "",
                              "Scrap Buyers Ltd", "100.00", "0.00", "0.00", "100.00", "100.00", "100.00", "100.00",
                              "12000.00", "12000.00", "02052023", "02052023", "", "1.0000", "", "", "", "A", "Y", "N",
                              "E", "CERT123", "Y", "00123", "30042023", ""};
        while (fields.size() < 48) fields.append(QString());
        // Padding to 48 and appending makes "N" field 49. Record then pads to 54.
        fields << "N";
        QCOMPARE(st.w.lines, QStringList{Record(fields, 54)});
    }

    // A PAN correction (C5): the corrected PAN and the filed tax; rows without one are left out.
    void goldenC5()
    {
        Statement st(*m_home, QStringLiteral("26Q"), 2022, QStringLiteral("Q2"), QStringLiteral("C5"));
        // Serial 4 with a PartyRef. The PANNOTAVBL in Pan is expected nowhere in the record, with
        // field 10 carrying the reference.
        st.tran("70", 4, {{"Status", "2"}, {"Pan", "PANNOTAVBL"}, {"PartyRef", "ABCPD1234E"}, {"PartyName", "Asha Devi"},
                          {"GrossAmt", 450}, {"TdsAmt", 450}, {"TaxAllot", 450}, {"DocAmt", 4500},
                          {"DocDt", QDate(2022, 8, 1)}, {"DedDt", QDate(2022, 8, 1)}, {"TdsRate", 10}});
        // Serial 5 has no PartyRef, and no record is expected for it.
        st.tran("71", 5, {{"Pan", "AAACB1234C"}, {"TdsAmt", 10}});
        // Serial 2 is stored with Mode A. Its record is expected with only the reference in field
        // 10, and comes first because of its serial.
        st.tran("69", 2, {{"Pan", "AAACB1234C"}, {"PartyRef", "AAACB1234D"}, {"TdsAmt", 20}, {"TaxAllot", 20}, {"Mode", "A"}});
        st.w.lineNo = 10;
        WriteDeducteeRecords(st.w, 1, 1);

        const QStringList expected = {
            Record({"11", "DD", "1", "1", "2", "", "", "", "", "AAACB1234D", "", "", "", "", "", "", "", "", "", ""}, 48),
            Record({"12", "DD", "1", "1", "4", "", "", "", "", "ABCPD1234E", "", "", "", "", "", "", "", "450.00", "",
                    "450.00"}, 48),
        };
        QCOMPARE(st.w.lines, expected);
        // Only the two written rows are counted, in the C5 total. The C3 counters stay at their
        // initial values.
        QCOMPARE(st.w.noPersonC5, 2);
        QCOMPARE(st.w.noPersonC3, 0);
        QCOMPARE(st.w.tdsAmtC3, Money());
    }

    // Added challan (C9): every record "O", no last tax, sums of the C9 batch.
    void addedChallan()
    {
        // Batch C9 with the second argument 3, which comes back as field 3 of each record.
        Statement st(*m_home, QStringLiteral("26Q"), 2012, QStringLiteral("Q4"), QStringLiteral("C9"));
        // Filed rows holding only keys, needed for the two added corrections to find a filed row.
        st.tran("500", 1);
        st.tran("501", 2);
        st.rtran("500", 1, "A", {{"Status", "2"}, {"Pan", "ABCPE1234F"}, {"PartyName", "Ravi Kumar"},
                                 {"GrossAmt", 100}, {"SurAmt", 10}, {"EduCess", 3}, {"TaxAllot", 113},
                                 {"DocAmt", 1130}, {"DocDt", QDate(2013, 1, 5)}, {"DedDt", QDate(2013, 1, 5)}, {"TdsRate", 10}});
        st.rtran("501", 2, "A", {{"Status", "2"}, {"Pan", "ABCPQ5555R"}, {"PartyName", "Sita Ram"},
                                 {"GrossAmt", 50}, {"SurAmt", 0}, {"EduCess", 0}, {"TaxAllot", 50},
                                 {"DocAmt", 500.5}, {"DocDt", QDate(2013, 2, 5)}, {"DedDt", QDate(2013, 2, 5)}, {"TdsRate", 10}});
        WriteDeducteeRecords(st.w, 3, 1);

        QCOMPARE(st.w.lines.size(), 2);
        for (const QString& line : st.w.lines) {
            const QStringList f = line.split(QLatin1Char('^'));
            QCOMPARE(f.size(), 54);
            // Field 6 is "O" and field 18 is empty for every added-challan record, and field 28 is
            // "N".
            QCOMPARE(f[5], QStringLiteral("O"));
            QCOMPARE(f[17], QString());
            QCOMPARE(f[27], QStringLiteral("N"));
        }
        QCOMPARE(st.w.lines[0].split(QLatin1Char('^')).mid(13, 4), (QStringList{"100.00", "10.00", "3.00", "113.00"}));
        QCOMPARE(st.w.noPersonC9, 2);
        // 163 is the sum of the two TaxAllot values, 113 + 50.
        QCOMPARE(st.w.tdsAmtC9, Money::fromRupees(163));
        // The gross total is given in raw Money units and covers DocAmt 1130 and 500.5.
        QCOMPARE(st.w.grossAmtC9, Money::fromRaw(16305000));
        QCOMPARE(st.w.noPersonC3, 0);
    }

    // A correction whose filed row is gone stops the run naming it; no record is written for it.
    void missingFiledRow()
    {
        Statement st(*m_home, QStringLiteral("26Q"), 2023, QStringLiteral("Q1"), QStringLiteral("C3"));
        st.filedRow(QStringLiteral("101"), 1);
        st.rtran(QStringLiteral("101"), 1, QStringLiteral("U"));
        // Serial 2 names DocNo 777, which has no Tran row in challan 1.
        st.rtran(QStringLiteral("777"), 2, QStringLiteral("A"), {{"PartyName", "Lost Party"}});
        st.rtran(QStringLiteral("101"), 3, QStringLiteral("U"));
        try {
            WriteDeducteeRecords(st.w, 2, 1);
            QFAIL("no error for the missing filed row");
        } catch (const WriterError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("777")), qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("challan 1")));
        }
        // The serial 1 record written before the failure stays, and serial 3 is never reached, so
        // lineNo stops at 5.
        QCOMPARE(st.w.lines.size(), 1);
        QCOMPARE(st.w.lineNo, 5);
    }

    // Records follow the serials whatever order the corrections were stored in; a filed row of the
    // same DocNo in another challan is not the filed row.
    void serialOrderAndFiledRowOfTheChallan()
    {
        Statement st(*m_home, QStringLiteral("26Q"), 2023, QStringLiteral("Q1"), QStringLiteral("C3"));
        st.filedRow(QStringLiteral("101"), 1);
        st.filedRow(QStringLiteral("102"), 2);
        st.filedRow(QStringLiteral("103"), 3);
        // The same DocNo 102 in challan 2 with a different PAN and name. Every record is expected
        // with the challan 1 values, so this row must not be matched.
        st.fx->row(QStringLiteral("Tran"), {{"Glcd", 1}, {"Period", "2"}, {"DocNo", "102"}, {"DDSrNo", 2},
                                            {"Pan", "ZZZPZ9999Z"}, {"PartyName", "Other Challan"}});
        // Corrections stored as serials 3, 1, 2. The records are expected numbered 5 to 7, with
        // field 5 giving serials 1 to 3.
        st.rtran(QStringLiteral("103"), 3, QStringLiteral("U"));
        st.rtran(QStringLiteral("101"), 1, QStringLiteral("U"));
        st.rtran(QStringLiteral("102"), 2, QStringLiteral("D"));
        const QStringList lines = st.write();
        QCOMPARE(lines.size(), 3);
        for (int i = 0; i < 3; ++i) {
            const QStringList f = lines[i].split(QLatin1Char('^'));
            QCOMPARE(f[0], QString::number(5 + i));
            QCOMPARE(f[4], QString::number(1 + i));
            QCOMPARE(f[8], QStringLiteral("ABCPE1234F"));
            QCOMPARE(f[12], QStringLiteral("Ravi Kumar"));
        }
        QCOMPARE(st.w.noPersonC3, 3);
    }

    // A write that fails while rows are still being read ahead stops the reading and reports the
    // failure (no hang, nothing read after the end).
    void writeFailureStopsTheReading()
    {
        Statement st(*m_home, QStringLiteral("26Q"), 2023, QStringLiteral("Q1"), QStringLiteral("C3"));
        {
            // The 3000 pairs are inserted inside a FixtureDb::Batch scope, which closes before the
            // writer reads them.
            FixtureDb::Batch rows(*st.fx);
            for (int i = 1; i <= 3000; ++i) {
                st.filedRow(QString::number(1000 + i), i);
                st.rtran(QString::number(1000 + i), i, QStringLiteral("U"));
            }
        }
        // A LineWriter on a path that is never opened, so the first record's write fails.
        LineWriter never(QDir(m_home->path()).filePath(QStringLiteral("never-opened.txt")));
        st.w.out = &never;
        // keepLines is cleared so the records are not expected in w.lines.
        st.w.keepLines = false;
        try {
            WriteDeducteeRecords(st.w, 2, 1);
            QFAIL("no error for a file that cannot be written");
        } catch (const WriterError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Could not write to")), qPrintable(e.message()));
        }
        // One person is counted, from the first record, and none after the failed write.
        QCOMPARE(st.w.noPersonC3, 1);
    }

    // A correction whose DocNo names two filed rows of the challan cannot say which it corrects.
    void twoFiledRows()
    {
        Statement st(*m_home, QStringLiteral("26Q"), 2023, QStringLiteral("Q1"), QStringLiteral("C3"));
        st.filedRow(QStringLiteral("101"), 1);
        st.filedRow(QStringLiteral("102"), 2);
        // DocNo 102 has two filed rows in challan 1, at serials 2 and 3. The serial 2 correction
        // is expected to be rejected with the DocNo, challan and serial in the message.
        st.filedRow(QStringLiteral("102"), 3);
        st.rtran(QStringLiteral("101"), 1, QStringLiteral("U"));
        st.rtran(QStringLiteral("102"), 2, QStringLiteral("U"));
        try {
            WriteDeducteeRecords(st.w, 2, 1);
            QFAIL("no error for two filed rows");
        } catch (const WriterError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("102 (challan 1, deductee serial no. 2) has more than one filed deductee row")),
                     qPrintable(e.message()));
        }
    }

    // The lock of Form 26A is the filed row's own: another row of the challan with the serial does not lend it.
    void lockOfTheFiledRow_data()
    {
        QTest::addColumn<QString>("lockedDocNo");
        QTest::addColumn<QString>("mode");
        QTest::newRow("filed row locked") << "101" << "F";
        QTest::newRow("other row of the serial locked") << "102" << "U";
        QTest::newRow("nothing locked") << "" << "U";
    }
    void lockOfTheFiledRow()
    {
        QFETCH(QString, lockedDocNo);
        QFETCH(QString, mode);
        Statement st(*m_home, QStringLiteral("26Q"), 2023, QStringLiteral("Q1"), QStringLiteral("C3"));
        st.filedRow(QStringLiteral("101"), 1);
        // Both filed rows have serial 1 but different DocNos. The correction for 101 is expected
        // to write one record without the two-filed-row error.
        st.filedRow(QStringLiteral("102"), 1);
        // UpdMode=F locks only the DocNo named, and field 6 becomes "F" only when that DocNo is
        // 101.
        if (!lockedDocNo.isEmpty())
            SetColumns(st.db(), QStringLiteral("Tran"), lockedDocNo, QStringLiteral("UpdMode=F"));
        st.rtran(QStringLiteral("101"), 1, QStringLiteral("U"));
        const QStringList lines = st.write();
        QCOMPARE(lines.size(), 1);
        QCOMPARE(lines[0].split(QLatin1Char('^')).value(5), mode);
    }

    // Only the rows of the challan asked for are written; a challan without corrections writes nothing.
    void otherChallans()
    {
        Statement st(*m_home, QStringLiteral("26Q"), 2023, QStringLiteral("Q1"), QStringLiteral("C3"));
        st.filedRow();
        st.rtran(QStringLiteral("101"), 1, QStringLiteral("U"));
        // Period 2 has no rows: nothing is written, lineNo stays at 4, and the counters stay at
        // zero.
        WriteDeducteeRecords(st.w, 2, 2);
        QVERIFY(st.w.lines.isEmpty());
        QCOMPARE(st.w.lineNo, 4);
        QCOMPARE(st.w.noPersonC3, 0);
    }
};

// A main that runs TstDeducteeRecords without a GUI application. The .moc include supplies the
// Q_OBJECT code for a class defined in this .cpp.
QTEST_GUILESS_MAIN(TstDeducteeRecords)
#include "tst_deducteerecords.moc"
