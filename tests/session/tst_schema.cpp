// The master layout, the upgrade lists run on opening and reset, the Salary table by year and
// the remittance natures.
#include "platform/Database.h"
#include "platform/SqlScript.h"
#include "session/PartyBuckets.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "FixtureDb.h"
#include "SchemaTestUtil.h"
#include "TestHome.h"
#include "OtherProgram.h"
#include <QTest>
#include <algorithm>

using namespace mendora;
using namespace mendora::test;

namespace {

// Columns of the working database by name, with the type each must have: a Jet
// type, or the kind a master column must hold ("text", "number", "money", "date").
struct Expected {
    // Names one table. The same table may appear in several entries, each adding its own columns
    // to the check, as Challan, RChallan, Tran and RTran do with a shared list plus their own.
    const char* table;
    // Pairs are separated by spaces, with each name and type joined at the first colon; the type
    // is either a Jet type such as TEXT(15) or one of the four kinds, and TypeFits tells whether a
    // declared type matches it.
    const char* columns;   // "name:type name:type ..."
};

// Shared by Parameter and RParameter, which must carry the same columns with the same types.
const char* const kDeductorColumns =
    "cocode:text Year:text adddt:date opdt:date cldt:date tan:text coname:text branch:text "
    "add1:text add2:text add3:text add4:text add5:text state:text pin:text Coemailid:text Costdcode:text "
    "Cotelno:text Status:text pan:text person:text desig:text padd1:text padd2:text padd3:text padd4:text "
    "padd5:text pstate:text ppin:text pemailid:text PMobileNo:TEXT(10) pstdcode:text ptelno:text "
    "StateGovt:text PAOCode:text DDOCode:text Ministry:text OtherMinistry:text PAORegNo:text DDORegNo:text "
    "TANRegNo:TEXT(12) AINNo:TEXT(10) DedSTDNoAlt:TEXT(10) DedTelNoAlt:TEXT(10) DedEmailAlt:TEXT(75) "
    "ResPerSTDNoAlt:TEXT(10) ResPerTelNoAlt:TEXT(10) ResPerEmailAlt:TEXT(75) GSTN:TEXT(15)";

// Shared by Challan and RChallan, each of which adds further columns in a second entry of its own
// below.
const char* const kChallanCommon =
    "Period:text TDSCD:text CHALLAN:text TVOUCHER:TEXT(15) BSRCode:text CHLNDT:date TdsAmt:money "
    "TDSSUR:money EduCess:money TDSINT:money TDSOTH:money Fees:CURRENCY AMTPAID:money CHQNO:number "
    "PAIDBY:text NILChln:text IntAllot:money OthsAllot:money MinorHead:TEXT(10)";

// Shared by Tran and RTran; the second entry for each adds its own columns, RTran's mostly under
// names that begin with R.
const char* const kTranCommon =
    "Glcd:number Period:text DocNo:text DDSrNo:number Status:number PartyName:text Pan:text PanRef:text "
    "DocAmt:money DocDt:date DedDt:date GrossAmt:money SurAmt:money EduCess:money TdsAmt:money "
    "TaxAllot:money TdsRate:number PostedTds:money GrossingUp:text PaidCr:text SplSection:text Mode:text "
    "Is115BAC:TEXT(1)";

// masterHasEveryColumnThePartsName checks every entry against the fixture database, reporting each
// column that is absent or of the wrong type.
const Expected kExpected[] = {
    {"Parameter", kDeductorColumns},
    {"RParameter", kDeductorColumns},
    {"Challan", kChallanCommon},
    {"Challan", "ChallanMatchingIndicator:TEXT(3) ExpectedDedLineNumber:LONG PendingBalance:CURRENCY "
                "DeducteeAnnexAmt:CURRENCY"},
    {"RChallan", kChallanCommon},
    {"RChallan", "IntAllot:CURRENCY OthsAllot:CURRENCY vAvoMode:text"},
    {"Tran", kTranCommon},
    {"Tran", "UpdMode:text PartyRef:text IsPanValid:YESNO PanChangedCounter:INTEGER Section:TEXT(3) "
             "CertNo:TEXT(20) ItTdsRate:TEXT(1) NatureOfRemit:TEXT(3) CountryOfRemit:TEXT(3) 15CA:TEXT(15) "
             "EmailIdDeductee:TEXT(75) ContactDeductee:TEXT(15) AddressDeductee:TEXT(150) TINDeductee:TEXT(25) "
             "IsNRI_TCS:TEXT(1) IsPE_NRI_TCS:TEXT(1) Excess1cr:CURRENCY Less1Crore:CURRENCY More1Crore:CURRENCY "
             "LiableToTDS:TEXT(1) CHLNSrNo:TEXT(10) ChallanPymtDate:DATE"},
    {"RTran", kTranCommon},
    {"RTran", "RCertNo:TEXT(20) RSection:TEXT(3) RItTdsRate:TEXT(1) RNatureOfRemit:TEXT(3) "
              "RCountryOfRemit:TEXT(3) R15CA:TEXT(15) REmailIdDeductee:TEXT(75) RContactDeductee:TEXT(15) "
              "RAddressDeductee:TEXT(150) RTINDeductee:TEXT(25) IsRNRI_TCS:TEXT(1) IsRPE_NRI_TCS:TEXT(1) "
              "RExcess1cr:CURRENCY RLess1Crore:CURRENCY RMore1Crore:CURRENCY RLiableToTDS:TEXT(1) "
              "RCHLNSrNo:TEXT(10) RChallanPymtDate:DATE"},
    {"Payee", "glcd:text acname:text pan1:text pan2:text SrNo:number"},
    {"RemittNatureNew", "Code:text Nature:text"},
    {"RemittCountry", "Code:text Country:text"},
    {"RemittNature", "Code:text Nature:text"},
    {"RangeDD", "SrlNo:INTEGER frmLng:CURRENCY toLng:CURRENCY"},
};

// Compares a declared column type with an expected one after uppercasing it and removing its
// spaces, so "Text (75)" counts as TEXT(75). The kind text needs a length, so a bare TEXT fails;
// money and date need CURRENCY and DATE exactly; number accepts LONG, INTEGER, DOUBLE or CURRENCY.
// Any other expected value is a Jet type matched whole without regard to case, so TEXT(10) fits
// "text(10)" but not TEXT(15).
bool TypeFits(const QString& declared, const QString& expected)
{
    const QString d = declared.toUpper().remove(QLatin1Char(' '));
    if (expected == QLatin1String("text")) return d.startsWith(QLatin1String("TEXT("));
    if (expected == QLatin1String("money")) return d == QLatin1String("CURRENCY");
    if (expected == QLatin1String("date")) return d == QLatin1String("DATE");
    if (expected == QLatin1String("number"))
        return d == QLatin1String("LONG") || d == QLatin1String("INTEGER") || d == QLatin1String("DOUBLE")
            || d == QLatin1String("CURRENCY");
    return d == expected.toUpper();
}

// Salary columns in the order they are created.
const char* const kSalaryCreate =
    "LineNo RecType BatchNo SalRecNo Mode EmpPan PanRefNo EmpName EmpCategory EmpFromDate EmpToDate TolSalary "
    "EntnAllowance PTax16 IncomeCharge IncomeFromSalary IncomeOther GrossTotIncome 80C Other80C TotalVIA "
    "TotTaxIncome IncomeTax Surcharge EduCess IncomeTaxRel NetIncome TotAmtOfTax SortfallTax NewPAN";
// Added after the created columns in every year, so even 2012-13 expects them.
const char* const kSalaryEveryYear =
    "80CCF IsPanValid PanChangedCounter taxableAmt reportedAmt TotAmtTaxDed RepAmtTaxDed TaxDedHigerRate";
// Expected for 2016-17 and later in the rows below but not for 2012-13. It comes after the
// every-year group and before the 2016 group, and that order counts because column lists are
// compared in order.
const char* const kSalary2013 =
    "SuperAnnuationName SuperAnnuationContributionFrom SuperAnnuationContributionTo "
    "PrincipalAndIntfrmSuperAnnuation SuperAnnuationAverageRate SuperAnnuationAmtTaxDeducted";
// Expected from 2016-17 on, directly after the 2013 group.
const char* const kSalary2016 =
    "LandLordPAN1 LandLordPAN2 LandLordPAN3 LandLordPAN4 LandLordName1 LandLordName2 LandLordName3 "
    "LandLordName4 LenderPAN1 LenderPAN2 LenderPAN3 LenderPAN4 LenderName1 LenderName2 LenderName3 LenderName4";
// Expected from 2018-19 on; 2023-24 adds OtherSplAllowance after this group, and 2024-25 adds
// OtherIncome12BAA as well.
const char* const kSalary2018 =
    "GrossSalaryA ValueOfPerquisitesB ProfitsInLieuOfSalaryC StdDed TravelConcession Gratuity "
    "CommutedValuePension LeaveEncashment HRA AmtOtherExemption 80CCC 80CCD1 80CCD1B 80CCD2 80D 80E 80G 80TTA "
    "TotAmtOfExemption OtherIncome Rebate87 Other_Gross Other_Qualifying 80C_Gross 80CCC_Gross 80CCD1_Gross "
    "80CCD1B_Gross 80CCD2_Gross 80D_Gross 80E_Gross 80G_Gross 80G_Qualifying 80TTA_Gross 80TTA_Qualifying";

// Splits at single spaces and skips empty parts, so a doubled or trailing space adds no empty
// name.
QStringList Words(const char* text) { return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Takes the list by value and lowercases each entry, so column names are compared without regard
// to case while their order still counts.
QStringList Lower(QStringList l)
{
    for (QString& s : l) s = s.toLower();
    return l;
}

} // namespace

// Each case builds its own TestHome and Session. Cases using FixtureDb check the current layout,
// while those that open old.data run MakeOldLayout first and then the opening or reset list over
// it.
class TstSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void masterHasEveryColumnThePartsName()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
        Database& db = fx.db();
        QStringList missing;
        for (const Expected& e : kExpected) {
            const QString table = QString::fromLatin1(e.table);
            for (const QString& item : Words(e.columns)) {
                // section(':', 0, 0) takes the name before the first colon and section(':', 1)
                // everything after it, so a type such as TEXT(10) stays whole.
                const QString name = item.section(QLatin1Char(':'), 0, 0);
                const QString type = item.section(QLatin1Char(':'), 1);
                // Every absent column and wrong type is collected into one list, so a single
                // failure message names all of them at once.
                if (!db.columnExists(table, name))
                    missing.append(table + QLatin1Char('.') + name + QStringLiteral(" (missing)"));
                else if (!TypeFits(db.declaredType(table, name), type))
                    missing.append(QStringLiteral("%1.%2 is %3, wanted %4")
                                       .arg(table, name, db.declaredType(table, name), type));
            }
        }
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QStringLiteral("; "))));

        // VersionInfo: exactly five columns, in this order.
        QCOMPARE(Lower(ColumnNames(db, QStringLiteral("VersionInfo"))),
                 Lower(Words("OrgRRRNo PrevRRRNo DateCreation CorrectionsMadeDate FileCreatedDate")));
        // Salary is not part of the master; EnsureSalaryTable creates it later with the columns
        // its year needs.
        QVERIFY(!db.tableExists(QStringLiteral("Salary")));

        // Lookup rows, and duplicates allowed in RemittNatureNew.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM RemittNatureNew")).toInt(), 8);
        QCOMPARE(db.scalar(QStringLiteral("SELECT Nature FROM RemittNatureNew WHERE Code = '49'")).toString(),
                 QStringLiteral("ROYALTY"));
        QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM RemittCountry")).toInt() > 0);
        db.exec(QStringLiteral("INSERT INTO RemittNatureNew (Code, Nature) VALUES ('49', 'again')"));

        // The indexes of the list lookups.
        const QStringList indexed = {QStringLiteral("Tran:Period,DDSrNo"), QStringLiteral("Tran:DocNo"),
                                     QStringLiteral("RTran:Period,DDSrNo"), QStringLiteral("RTran:DocNo,Period,Mode,TaxAllot"),
                                     QStringLiteral("Challan:Period"), QStringLiteral("RChallan:Period")};
        QStringList found;
        for (const QVariantMap& ix : db.rows(QStringLiteral("SELECT name, tbl_name FROM sqlite_master WHERE type = 'index'"))) {
            QStringList cols;
            for (const QVariantMap& c : db.rows(QStringLiteral("SELECT name FROM pragma_index_info(?)"), {ix.value(QStringLiteral("name"))}))
                cols.append(c.value(QStringLiteral("name")).toString());
            found.append(ix.value(QStringLiteral("tbl_name")).toString() + QLatin1Char(':') + cols.join(QLatin1Char(',')));
        }
        // Only presence is checked, so other indexes may exist beside these.
        for (const QString& i : indexed)
            QVERIFY2(found.contains(i), qPrintable(i));
    }

    // EnsureRangeDDTable run on a table that already holds a row leaves exactly that one row, so
    // it neither drops the table nor adds rows to it.
    void rangeDDCreationIsHarmless()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
        fx.row(QStringLiteral("RangeDD"), {{QStringLiteral("SrlNo"), 1}, {QStringLiteral("frmLng"), 1}, {QStringLiteral("toLng"), 500}});
        EnsureRangeDDTable(fx.db());
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM RangeDD")).toInt(), 1);
    }

    void csvLoading()
    {
        // The input mixes CRLF line ends, a quoted field holding a comma, doubled quotes and a
        // blank line; the expected rows have the quotes undone and the blank line dropped.
        QCOMPARE(ParseCsv(QStringLiteral("Code,Name\r\n1,\"A, \"\"quoted\"\" name\"\r\n\r\n2,B")),
                 (QList<QStringList>{{QStringLiteral("Code"), QStringLiteral("Name")},
                                     {QStringLiteral("1"), QStringLiteral("A, \"quoted\" name")},
                                     {QStringLiteral("2"), QStringLiteral("B")}}));
        // A row with a wrong number of fields or a value its column refuses fails the build of the master.
        TestHome home(false);
        // The code 1234 has four characters, more than the TEXT(3) of L.Code, so loading this file
        // must fail.
        home.writeFile(QStringLiteral("bad.csv"), "Code,Name\n1234,X\n");
        home.writeFile(QStringLiteral("m.sql"), "CREATE TABLE L (Code TEXT(3), Name TEXT(10));\n"
                                                "LOAD CSV 'bad.csv' INTO L (Code, Name);\n");
        QString error;
        // The failed build names the column in its error and leaves no x.sys file behind.
        QVERIFY(!CreateDatabaseFromScript(home.file(QStringLiteral("m.sql")), home.file(QStringLiteral("x.sys")), &error));
        QVERIFY(error.contains(QStringLiteral("L.Code")));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("x.sys"))));
    }

    void ensureSalaryTable_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QStringList>("columns");
        // The base is the created and every-year columns; each later row adds the groups its year
        // passes, in order, so 2018-19 adds the 2013, 2016 and 2018 groups.
        const QStringList base = Words(kSalaryCreate) + Words(kSalaryEveryYear);
        QTest::newRow("2012-13") << "2012-2013" << base;
        QTest::newRow("2016-17") << "2016-2017" << base + Words(kSalary2013) + Words(kSalary2016);
        QTest::newRow("2018-19") << "2018-2019" << base + Words(kSalary2013) + Words(kSalary2016) + Words(kSalary2018);
        QTest::newRow("2023-24") << "2023-2024"
                                 << base + Words(kSalary2013) + Words(kSalary2016) + Words(kSalary2018)
                                        + QStringList{QStringLiteral("OtherSplAllowance")};
        QTest::newRow("2024-25") << "2024-2025"
                                 << base + Words(kSalary2013) + Words(kSalary2016) + Words(kSalary2018)
                                        + QStringList{QStringLiteral("OtherSplAllowance"), QStringLiteral("OtherIncome12BAA")};
    }
    void ensureSalaryTable()
    {
        QFETCH(QString, fy);
        QFETCH(QStringList, columns);
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("24Q"), fy, QStringLiteral("Q4"));
        // EnsureSalaryTable reads Parameter.Year and stores it in g_ParameterYear, as the
        // comparison below checks.
        fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), fy}});
        EnsureSalaryTable(s);
        QCOMPARE(Lower(ColumnNames(fx.db(), QStringLiteral("Salary"))), Lower(columns));
        QCOMPARE(s.g_ParameterYear, fy);
        // Three types are checked, one per kind: an amount as CURRENCY, a name as TEXT(75) and a
        // flag as YESNO.
        QCOMPARE(fx.db().declaredType(QStringLiteral("Salary"), QStringLiteral("80C")).toUpper(), QStringLiteral("CURRENCY"));
        QCOMPARE(fx.db().declaredType(QStringLiteral("Salary"), QStringLiteral("EmpName")).toUpper(), QStringLiteral("TEXT(75)"));
        QCOMPARE(fx.db().declaredType(QStringLiteral("Salary"), QStringLiteral("IsPanValid")).toUpper(), QStringLiteral("YESNO"));

        // A second call must leave the schema unchanged, so the function can run again on a table
        // it has already brought up to date.
        const QStringList before = SchemaOf(fx.db());
        EnsureSalaryTable(s);
        QCOMPARE(SchemaOf(fx.db()), before);
    }

    void salaryYearGateWithoutDigitsRunsEveryGroup()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("24Q"), QStringLiteral("2012-2013"), QStringLiteral("Q4"));
        // With a financial year that does not begin with four digits every year group runs, so
        // both the 2016 columns and the latest ones appear although the identity is 2012-13.
        s.g_FY = QStringLiteral("20x213");
        EnsureSalaryTable(s);
        QVERIFY(fx.db().columnExists(QStringLiteral("Salary"), QStringLiteral("OtherIncome12BAA")));
        QVERIFY(fx.db().columnExists(QStringLiteral("Salary"), QStringLiteral("LenderName4")));
    }

    void parameterYearGatesRTran115BAC_data()
    {
        QTest::addColumn<QString>("year");       // Parameter.Year; empty: no row
        QTest::addColumn<QString>("previous");   // g_ParameterYear before
        QTest::addColumn<bool>("added");
        QTest::addColumn<QString>("after");
        QTest::newRow("2023-2024") << "2023-2024" << "" << true << "2023-2024";
        QTest::newRow("later year") << "2025-2026" << "" << true << "2025-2026";
        // A Parameter row wins over the earlier g_ParameterYear: 2022-2023 replaces 2024-2025, and
        // RTran gets no Is115BAC.
        QTest::newRow("earlier year") << "2022-2023" << "2024-2025" << false << "2022-2023";
        // With no Parameter row the previous value is kept, and it alone decides whether RTran
        // gets Is115BAC.
        QTest::newRow("no row keeps a qualifying value") << "" << "2024-2025" << true << "2024-2025";
        QTest::newRow("no row keeps an earlier value") << "" << "2019-2020" << false << "2019-2020";
    }
    void parameterYearGatesRTran115BAC()
    {
        QFETCH(QString, year);
        QFETCH(QString, previous);
        QFETCH(bool, added);
        QFETCH(QString, after);
        TestHome home(false);
        Session s;
        // old.data is opened in the session's own database and given the old layout, so
        // EnsureSalaryTable works on it through the session.
        QVERIFY(s.g_WorkDb.open(home.file(QStringLiteral("old.data"))));
        MakeOldLayout(s.g_WorkDb, false);
        s.setIdentity(QStringLiteral("24Q"), QStringLiteral("2022-2023"), QStringLiteral("Q4"));
        if (!year.isEmpty())
            s.g_WorkDb.exec(QStringLiteral("INSERT INTO Parameter (Year) VALUES (?)"), {year});
        s.g_ParameterYear = previous;
        EnsureSalaryTable(s);
        QCOMPARE(s.g_ParameterYear, after);
        QCOMPARE(s.g_WorkDb.columnExists(QStringLiteral("RTran"), QStringLiteral("Is115BAC")), added);
    }

    void openingListOnOldDatabase_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<bool>("remittance");     // RTran revised and Tran 27Q columns
        QTest::addColumn<bool>("newTaxRegime");
        // In these rows the remittance columns arrive from 2013-14 whatever the form, and
        // Salary.NewTaxRegime only for 24Q 2020-21.
        QTest::newRow("26Q 2012-13") << "26Q" << "2012-2013" << false << false;
        QTest::newRow("26Q 2013-14") << "26Q" << "2013-2014" << true << false;
        QTest::newRow("24Q 2019-20") << "24Q" << "2019-2020" << true << false;
        QTest::newRow("24Q 2020-21") << "24Q" << "2020-2021" << true << true;
        QTest::newRow("27Q 2021-22") << "27Q" << "2021-2022" << true << false;
    }
    void openingListOnOldDatabase()
    {
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(bool, remittance);
        QFETCH(bool, newTaxRegime);
        TestHome home(false);
        Session s;
        QVERIFY(s.g_WorkDb.open(home.file(QStringLiteral("old.data"))));
        Database& db = s.g_WorkDb;
        MakeOldLayout(db);
        s.setIdentity(form, fy, QStringLiteral("Q1"));
        RunOpeningList(s);

        // These columns must appear whatever the form and year, Tran.Is115BAC among them.
        for (const char* c : {"Challan.TVoucher", "RChallan.TVoucher", "RChallan.IntAllot", "RChallan.OthsAllot",
                              "Challan.ChallanMatchingIndicator", "Challan.ExpectedDedLineNumber", "Parameter.PMobileNo",
                              "RParameter.PMobileNo", "Parameter.TANRegNo", "RParameter.ResPerEmailAlt", "Challan.Fees",
                              "RChallan.MinorHead", "Tran.CertNo", "Tran.Is115BAC", "Tran.Section", "RTran.REmailIdDeductee",
                              "Tran.TINDeductee", "Parameter.GSTN", "RParameter.GSTN", "RTran.IsRPE_NRI_TCS",
                              "Tran.IsPE_NRI_TCS"}) {
            const QString t = QString::fromLatin1(c).section(QLatin1Char('.'), 0, 0);
            QVERIFY2(db.columnExists(t, QString::fromLatin1(c).section(QLatin1Char('.'), 1)), c);
        }
        // After the upgrade ExpectedDedLineNumber is LONG and RAddressDeductee is TEXT(150), the
        // types the master declares.
        QCOMPARE(db.declaredType(QStringLiteral("Challan"), QStringLiteral("ExpectedDedLineNumber")).toUpper(), QStringLiteral("LONG"));
        QCOMPARE(db.declaredType(QStringLiteral("RTran"), QStringLiteral("RAddressDeductee")).toUpper(), QStringLiteral("TEXT(150)"));
        for (const char* c : {"RCertNo", "RSection", "RItTdsRate", "RNatureOfRemit", "R15CA", "RCountryOfRemit"})
            QCOMPARE(db.columnExists(QStringLiteral("RTran"), QString::fromLatin1(c)), remittance);
        for (const char* c : {"ItTdsRate", "NatureOfRemit", "15CA", "CountryOfRemit"})
            QCOMPARE(db.columnExists(QStringLiteral("Tran"), QString::fromLatin1(c)), remittance);
        QCOMPARE(db.columnExists(QStringLiteral("Salary"), QStringLiteral("NewTaxRegime")), newTaxRegime);
        // The opening list leaves VersionInfo with the same five columns, in the same order, as
        // the master.
        QCOMPARE(Lower(ColumnNames(db, QStringLiteral("VersionInfo"))),
                 Lower(Words("OrgRRRNo PrevRRRNo DateCreation CorrectionsMadeDate FileCreatedDate")));

        // Running the list a second time must change nothing, so it can run on every opening.
        const QStringList before = SchemaOf(db);
        RunOpeningList(s);
        QCOMPARE(SchemaOf(db), before);
    }

    void openingListOnNewDatabaseChangesNothing()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        // The database is brought to the state the program leaves it in: Salary with NewTaxRegime,
        // a VersionInfo row and the party buckets recorded. Neither list may then change the
        // schema or the stored OrgRRRNo.
        EnsureSalaryTable(s);
        AddMissingColumns(fx.db(), {{"Salary", "NewTaxRegime", "TEXT(1)"}});
        fx.row(QStringLiteral("VersionInfo"), {{QStringLiteral("OrgRRRNo"), QStringLiteral("123456789012345")}});
        RecordPartyBuckets(fx.db());   // as the PAN editor leaves a database
        const QStringList before = SchemaOf(fx.db());
        RunOpeningList(s);
        RunResetList(s);
        QCOMPARE(SchemaOf(fx.db()), before);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT OrgRRRNo FROM VersionInfo")).toString(), QStringLiteral("123456789012345"));
    }

    // A database made before the indexes of corrected PANs, of reason "A", of corrections by line
    // number with their amounts gets them on opening (the narrower line number index goes), and
    // the lookups go through them; tables without those columns are left alone. One made before
    // the record of its filed line numbers gets it, over the rows it holds, in place of the
    // indexes of line numbers an earlier build kept.
    void openingListAddsTheCorrectedPanIndex()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
        Database& db = fx.db();
        // The four indexes the opening list is expected to create.
        const QString exists = QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE name IN ('idxTranPartyRef', 'idxRTranReasonA', 'idxRTranDocTax',"
            " 'idxTranPeriodDoc')");
        const QString narrow = QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'idxRTranDocNo'");
        const QString lineIndexes =
            QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN ('idxTranLineNumber', 'idxTranOtherLineNumber')");
        // The fixture already holds all four, no narrow DocNo index and neither line number index.
        QCOMPARE(db.scalar(exists).toInt(), 4);
        QCOMPARE(db.scalar(narrow).toInt(), 0);
        QCOMPARE(db.scalar(lineIndexes).toInt(), 0);
        // Three rows with line numbers 10, 20 and 30, so the highest filed number is 30.
        for (int k = 1; k <= 3; ++k)
            fx.row(QStringLiteral("Tran"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("DDSrNo"), k},
                                            {QStringLiteral("DocNo"), QString::number(k * 10)}});
        // The record is dropped through OtherProgram, then the line number indexes and the narrow
        // index are created and the four indexes dropped, giving the older layout the opening list
        // must upgrade.
        OtherProgram(db).exec(QStringLiteral("DROP TABLE TranLineRecord"));
        db.exec(QStringLiteral("CREATE INDEX idxTranLineNumber ON Tran (CAST(DocNo AS INTEGER))"
                               " WHERE DocNo NOT GLOB '*[^0-9]*'"));
        db.exec(QStringLiteral("CREATE INDEX idxTranOtherLineNumber ON Tran (DocNo) WHERE DocNo GLOB '*[^0-9]*'"));
        db.exec(QStringLiteral("DROP INDEX idxTranPeriodDoc"));
        db.exec(QStringLiteral("DROP INDEX idxTranPartyRef"));
        db.exec(QStringLiteral("DROP INDEX idxRTranReasonA"));
        db.exec(QStringLiteral("DROP INDEX idxRTranDocTax"));
        db.exec(QStringLiteral("CREATE INDEX idxRTranDocNo ON RTran (DocNo)"));
        RunOpeningList(s);
        QCOMPARE(db.scalar(exists).toInt(), 4);
        QCOMPARE(db.scalar(narrow).toInt(), 0);
        QCOMPARE(db.scalar(lineIndexes).toInt(), 0);
        // Number is 30, the highest DocNo among the rows, and Added is null because no row counts
        // as added.
        const QStringList filedTop = {QStringLiteral("Number=30|Added=<null>|DocNo=30")};
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineRecord")), filedTop);
        // Opened again, a record that agrees with the rows stays as it is; one whose highest no row
        // holds, or whose next number a row holds (rows another program removed or added), is read
        // again from the rows.
        RunOpeningList(s);
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineRecord")), filedTop);
        // No row holds 31, so the record is read again from the rows and returns to 30.
        OtherProgram(db).exec(QStringLiteral("UPDATE TranLineRecord SET Number = 31, DocNo = '31'"));
        RunOpeningList(s);
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineRecord")), filedTop);
        // The record says 29 and a row with 29 is added, but 30, the next number, is also held, so
        // the record is read again and gives 30.
        OtherProgram(db).exec(QStringLiteral("UPDATE TranLineRecord SET Number = 29, DocNo = '29'"));
        fx.row(QStringLiteral("Tran"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("DDSrNo"), 4},
                                        {QStringLiteral("DocNo"), QStringLiteral("29")}});
        RunOpeningList(s);
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineRecord")), filedTop);
        // A record an earlier release keeps under the earlier name in its own shape (the last row
        // read and the highest number up to it) is left to it; one this release's earlier builds
        // kept under that name in another shape goes, so that the earlier release makes its own.
        OtherProgram(db).exec(QStringLiteral("CREATE TABLE TranLineNumbers (UpToRow LONG, Top DOUBLE)"));
        OtherProgram(db).exec(QStringLiteral("INSERT INTO TranLineNumbers VALUES (3, 31)"));
        db.invalidateSchema();
        RunOpeningList(s);
        // The earlier release's shape is kept with its values, Top 31, even though 31 is not the
        // rows' highest.
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineNumbers")), QStringList{QStringLiteral("UpToRow=3|Top=31")});
        OtherProgram(db).exec(QStringLiteral("DROP TABLE TranLineNumbers"));
        // The same name in the Number and Added shape is dropped, while TranLineRecord keeps its
        // record.
        OtherProgram(db).exec(QStringLiteral("CREATE TABLE TranLineNumbers (Number DOUBLE, Added LONG)"));
        db.invalidateSchema();
        RunOpeningList(s);
        QVERIFY(!db.tableExists(QStringLiteral("TranLineNumbers")));
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineRecord")), filedTop);
        // Each query is paired with text its plan must contain. The + before u.Period keeps SQLite
        // from using that column for an index lookup, so the join must go through the DocNo
        // indexes; the trailing space in "idxTranPeriod " keeps idxTranPeriodDoc from matching.
        const QList<QPair<QString, QString>> uses = {
            {QStringLiteral("SELECT 1 FROM Challan WHERE Period IN (SELECT Period FROM Tran WHERE PartyRef IS NOT NULL)"),
             QStringLiteral("idxTranPartyRef")},
            {QStringLiteral("SELECT count(*) FROM Tran WHERE Period = '1' AND PartyRef IS NOT NULL"), QStringLiteral("idxTranPartyRef")},
            {QStringLiteral("SELECT count(*) FROM RTran WHERE SplSection='A' AND RCertNo IS NULL"), QStringLiteral("idxRTranReasonA")},
            {QStringLiteral("SELECT rowid FROM RTran WHERE DocNo = '7'"), QStringLiteral("idxRTranDocTax")},
            {QStringLiteral("SELECT count(*) FROM Tran t LEFT JOIN RTran u ON u.DocNo = t.DocNo AND +u.Period = t.Period"
                            " WHERE t.Period = '1' AND u.Mode = 'U' AND u.TaxAllot > 0"),
             QStringLiteral("COVERING INDEX idxRTranDocTax")},
            {QStringLiteral("SELECT count(*) FROM Tran t LEFT JOIN RTran u ON u.DocNo = t.DocNo AND +u.Period = t.Period"
                            " WHERE t.Period = '1' AND t.DocNo IS NOT NULL AND t.TaxAllot > 0"),
             QStringLiteral("COVERING INDEX idxTranPeriodDoc")},
            // The total in two parts, and the line number that splits it.
            {QStringLiteral("SELECT count(*) FROM Tran t LEFT JOIN RTran u ON u.DocNo = t.DocNo AND +u.Period = t.Period"
                            " WHERE t.Period = '1' AND t.DocNo IS NOT NULL AND t.DocNo >= '5'"),
             QStringLiteral("COVERING INDEX idxTranPeriodDoc (Period=? AND DocNo>?)")},
            {QStringLiteral("SELECT DocNo FROM Tran WHERE Period = '1' AND DocNo IS NOT NULL ORDER BY DocNo LIMIT 1 OFFSET 9"),
             QStringLiteral("COVERING INDEX idxTranPeriodDoc")},
            {QStringLiteral("SELECT TaxAllot FROM Tran WHERE DocNo IS NULL AND +Period = '1'"), QStringLiteral("idxTranDocNo")},
            // The list's order by line number keeps its own index.
            {QStringLiteral("SELECT rowid, DocNo FROM Tran WHERE Period = '1' ORDER BY DDSrNo, rowid"),
             QStringLiteral("idxTranPeriod ")}};
        // EXPLAIN QUERY PLAN returns one row per step; their detail texts are joined with spaces
        // and searched for the expected text, and a failure shows the whole plan.
        for (const auto& [sql, index] : uses) {
            QStringList plan;
            for (const QVariantMap& step : db.rows(QStringLiteral("EXPLAIN QUERY PLAN ") + sql))
                plan.append(step.value(QStringLiteral("detail")).toString());
            QVERIFY2(plan.join(u' ').contains(index), qPrintable(plan.join(u';')));
        }

        TestHome oldHome(false);
        Session old;
        QVERIFY(old.g_WorkDb.open(oldHome.file(QStringLiteral("old.data"))));
        MakeOldLayout(old.g_WorkDb);
        // A 2013-14 database in the old layout is opened as well, and it must get neither
        // idxTranPartyRef nor idxRTranReasonA.
        old.setIdentity(QStringLiteral("26Q"), QStringLiteral("2013-2014"), QStringLiteral("Q1"));
        RunOpeningList(old);
        QCOMPARE(old.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name IN"
                                                    " ('idxTranPartyRef', 'idxRTranReasonA')")).toInt(), 0);
    }

    // Where the line numbers are read again from every row on opening (a statement an earlier
    // release imported has no record of this release's), the rows are read a range of rowids at a
    // time and the share read is told after each: the record is the one pass's, the added rows
    // counted apart, and rowids another program left far apart cost no more ranges than rows.
    void lineNumbersReadAgainWithProgress_data()
    {
        QTest::addColumn<QString>("rows");       // "range N" rows 1..N, line number = rowid; or rowids, ","
        QTest::addColumn<int>("reports");        // the least number of shares told
        QTest::addColumn<QStringList>("record");
        // Rowids 1 to 300000 with the last row's DocNo changed to 7 make the highest filed number
        // 299999. The row in period 2 holding 900001, with a matching RTran row of mode A, is the
        // one counted as added and gives the record's first row.
        QTest::newRow("rows in many ranges")
            << "range 300000" << 4
            << QStringList{QStringLiteral("Number=900001|Added=1|DocNo=900001"), QStringLiteral("Number=299999|Added=<null>|DocNo=299999")};
        // Seven rowids spread across the 64-bit range. Each line number is the rowid's last three
        // digits, except that 1000000000000000 holds 999999 and 1000000000000001 holds 9999999999;
        // the record's highest is 999999, so the ten-digit number does not count.
        QTest::newRow("rowids far apart")
            << "-9000000000000000000,-5,1,70000,1000000000000000,1000000000000001,9223372036854775807" << 2
            << QStringList{QStringLiteral("Number=900001|Added=1|DocNo=900001"), QStringLiteral("Number=999999|Added=<null>|DocNo=999999")};
    }
    void lineNumbersReadAgainWithProgress()
    {
        QFETCH(QString, rows);
        QFETCH(int, reports);
        QFETCH(QStringList, record);
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
        Database& db = fx.db();
        // A range row is built in one recursive insert, with rowid, DDSrNo and DocNo all taken
        // from the same counter x.
        if (rows.startsWith(u"range ")) {
            OtherProgram(db).exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                                   " INSERT INTO Tran (rowid, Period, DDSrNo, DocNo) SELECT x, '1', x, CAST(x AS TEXT) FROM c"),
                    {rows.mid(6).toLongLong()});
            // The highest filed number is not the last row's.
            OtherProgram(db).exec(QStringLiteral("UPDATE Tran SET DocNo = '7' WHERE rowid = (SELECT MAX(rowid) FROM Tran)"));
        } else {
            for (const QString& r : rows.split(u',')) {
                // The largest line number that counts at the largest rowid but one.
                const qint64 rowId = r.toLongLong();
                // Beside them, the one number past those that count (the next would not fit).
                const QString docNo = rowId == 1000000000000000LL ? QStringLiteral("999999")
                                      : rowId == 1000000000000001LL ? QStringLiteral("9999999999")
                                                                  : QString::number(qAbs(rowId) % 1000);
                // DDSrNo is the rowid's absolute value modulo 100000: 70000 keeps 70000 and -5
                // gives 5.
                OtherProgram(db).exec(QStringLiteral("INSERT INTO Tran (rowid, Period, DDSrNo, DocNo) VALUES (?, '1', ?, ?)"),
                        {rowId, qAbs(rowId) % 100000, docNo});
            }
        }
        // An added deductee with the highest number of all, counted apart.
        OtherProgram(db).exec(QStringLiteral("INSERT INTO Tran (Period, DDSrNo, DocNo) VALUES ('2', 1, '900001')"));
        db.exec(QStringLiteral("INSERT INTO RTran (Period, DDSrNo, DocNo, Mode) VALUES ('2', 1, '900001', 'A')"));
        OtherProgram(db).exec(QStringLiteral("DROP TABLE TranLineRecord"));
        db.invalidateSchema();
        QList<int> told;
        // The callback receives the share read so far in thousandths, so each report made while
        // the rows are read again can be counted.
        RunOpeningList(s, [&told](int permille) { told << permille; });
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineRecord")), record);
        QVERIFY2(told.size() >= reports, qPrintable(QString::number(told.size())));
        // The upper bound allows one report per listed rowid, plus one, plus 300000/65536 (that is
        // 4), plus one: at most 6 for the range row and 12 for the seven rowids.
        QVERIFY(told.size() <= rows.count(u',') + 1 + 300000 / 65536 + 1);
        // The shares must never go down, and the last one is 1000, the whole.
        QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
        QCOMPARE(told.last(), 1000);
        // Opened again, the record agrees with the rows: nothing is read again.
        told.clear();
        RunOpeningList(s, [&told](int permille) { told << permille; });
        // On the second opening the record agrees with the rows, so nothing is read and no share
        // is reported at all.
        QVERIFY(told.isEmpty());
        QCOMPARE(DumpTable(db, QStringLiteral("TranLineRecord")), record);
    }

    void versionInfoRepair_data()
    {
        QTest::addColumn<QString>("layout");
        // Each layout holds the five VersionInfo columns among the older Version, Dated and Detail
        // columns, or with the two date stamps swapped.
        QTest::newRow("old columns first") << "Version TEXT(10), Dated DATE, Detail TEXT(50), OrgRRRNo TEXT(20), "
                                              "PrevRRRNo TEXT(20), DateCreation TEXT(10), CorrectionsMadeDate DATE, FileCreatedDate DATE";
        QTest::newRow("old columns between") << "OrgRRRNo TEXT(20), Version TEXT(10), PrevRRRNo TEXT(20), Dated DATE, "
                                                "DateCreation TEXT(10), Detail TEXT(50), CorrectionsMadeDate DATE, FileCreatedDate DATE";
        QTest::newRow("stamps out of order") << "Version TEXT(10), Dated DATE, Detail TEXT(50), PrevRRRNo TEXT(20), "
                                                "OrgRRRNo TEXT(20), DateCreation TEXT(10), FileCreatedDate DATE, CorrectionsMadeDate DATE";
    }
    void versionInfoRepair()
    {
        QFETCH(QString, layout);
        TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("old.data"))));
        db.exec(QStringLiteral("CREATE TABLE VersionInfo (%1)").arg(layout));
        // One row is stored before the repair, and the checks below expect the repaired table to
        // be empty.
        db.exec(QStringLiteral("INSERT INTO VersionInfo (Version, OrgRRRNo) VALUES ('1.0', '111')"));
        db.invalidateSchema();
        // RepairVersionInfo works on a bare Database, with no Session around it.
        RepairVersionInfo(db);
        QCOMPARE(Lower(ColumnNames(db, QStringLiteral("VersionInfo"))),
                 Lower(Words("OrgRRRNo PrevRRRNo DateCreation CorrectionsMadeDate FileCreatedDate")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM VersionInfo")).toInt(), 0);
        QCOMPARE(db.declaredType(QStringLiteral("VersionInfo"), QStringLiteral("CorrectionsMadeDate")).toUpper(), QStringLiteral("DATE"));
    }

    void resetListAddsOnlyItsStatements()
    {
        TestHome home(false);
        Session s;
        QVERIFY(s.g_WorkDb.open(home.file(QStringLiteral("old.data"))));
        Database& db = s.g_WorkDb;
        MakeOldLayout(db);
        s.setIdentity(QStringLiteral("24Q"), QStringLiteral("2021-2022"), QStringLiteral("Q4"));
        // The first list names columns the reset list must add for 24Q 2021-22, and the second
        // names columns it must not add.
        RunResetList(s);
        for (const char* c : {"Challan.TVoucher", "RChallan.TVoucher", "Parameter.TANRegNo", "RParameter.AINNo",
                              "Challan.Fees", "RChallan.MinorHead", "RTran.RCertNo", "Tran.15CA", "RTran.RTINDeductee",
                              "Tran.EmailIdDeductee", "Tran.IsNRI_TCS", "RTran.IsRNRI_TCS", "Tran.Is115BAC"})
            QVERIFY2(db.columnExists(QString::fromLatin1(c).section(QLatin1Char('.'), 0, 0),
                                     QString::fromLatin1(c).section(QLatin1Char('.'), 1)), c);
        for (const char* c : {"RChallan.IntAllot", "Challan.ChallanMatchingIndicator", "Parameter.PMobileNo",
                              "VersionInfo.OrgRRRNo", "Parameter.GSTN", "RParameter.GSTN", "Tran.Section", "Salary.NewTaxRegime"})
            QVERIFY2(!db.columnExists(QString::fromLatin1(c).section(QLatin1Char('.'), 0, 0),
                                      QString::fromLatin1(c).section(QLatin1Char('.'), 1)), c);
        // After the reset list VersionInfo keeps three columns, where the opening list gives five.
        QCOMPARE(ColumnNames(db, QStringLiteral("VersionInfo")).size(), 3);
    }

    void remittanceNaturesOnlyWhenMissing()
    {
        TestHome home;
        Session s;
        FixtureDb fx(home, s, QStringLiteral("27Q"), QStringLiteral("2023-2024"), QStringLiteral("Q2"));
        AddRemittanceNatures(fx.db());
        // The second call adds nothing: the count of 15 is the master's 8 rows plus the seven
        // codes 066 to 072, each present once.
        AddRemittanceNatures(fx.db());
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM RemittNatureNew")).toInt(), 15);
        const QList<QVariantMap> rows = fx.db().rows(QStringLiteral(
            "SELECT Code, count(*) AS n FROM RemittNatureNew WHERE Code BETWEEN '066' AND '072' GROUP BY Code ORDER BY Code"));
        QCOMPARE(rows.size(), 7);
        for (const QVariantMap& r : rows) QCOMPARE(r.value(QStringLiteral("n")).toInt(), 1);
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT Nature FROM RemittNatureNew WHERE Code = '072'")).toString(),
                 QStringLiteral("Long-Term Capital Gains arising from Transfer of bond or Global Depository referred sec 115AC"));
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT Nature FROM RemittNatureNew WHERE Code = '070'")).toString(),
                 QStringLiteral("SHORT TERM CAPITAL GAINS U/S 111A"));
        // One code present already: only the others are added.
        fx.db().exec(QStringLiteral("DELETE FROM RemittNatureNew WHERE Code <> '068'"));
        // After every row but 068 is deleted, the call adds only the six codes that are absent,
        // giving 7; the master's other rows are not added back.
        AddRemittanceNatures(fx.db());
        QCOMPARE(fx.db().scalar(QStringLiteral("SELECT count(*) FROM RemittNatureNew")).toInt(), 7);
    }
};

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
