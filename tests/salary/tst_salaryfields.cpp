// The salary editors' FieldRow tables: generation by year, the year gates, and every column
// the catalogue names against the Salary table the year's schema creates.
#include "FixtureDb.h"
#include "TestHome.h"
#include "salary/SalaryFields.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include <QSet>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

// Registering SalaryGeneration as a metatype lets it serve as a QTest data column and be read back
// with QFETCH in generationByYear.
Q_DECLARE_METATYPE(mendora::SalaryGeneration)

class TestSalaryFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One TestHome serves every test function. Only columnsExistInYearTable uses it, through
    // FixtureDb, and cleanupTestCase releases it after the last function.
    void initTestCase() { m_home = std::make_unique<TestHome>(); }
    void cleanupTestCase() { m_home.reset(); }
    void generationByYear_data();
    void generationByYear();
    void boxesUniquePerEditor();
    void columnsExistInYearTable_data();
    void columnsExistInYearTable();
    void yearGates_data();
    void yearGates();
    void reports80CCF_data();
    void reports80CCF();
    void keyRulesOfTheGenerations();

private:
    std::unique_ptr<TestHome> m_home;
};

// The rows sit on both sides of each generation boundary. 2012-13 is the last Upto1213 year and
// 2013-14 the first From1314. 2017-18 is the last From1314 year and 2018-19 the first From1819.
// Each generation also names the editor form that shows it.
void TestSalaryFields::generationByYear_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<SalaryGeneration>("generation");
    QTest::addColumn<QString>("editor");
    QTest::newRow("2009-10") << "2009-2010" << SalaryGeneration::Upto1213 << "frmSalary";
    QTest::newRow("2012-13") << "2012-2013" << SalaryGeneration::Upto1213 << "frmSalary";
    QTest::newRow("2013-14") << "2013-2014" << SalaryGeneration::From1314 << "frmSalary1314";
    QTest::newRow("2017-18") << "2017-2018" << SalaryGeneration::From1314 << "frmSalary1314";
    QTest::newRow("2018-19") << "2018-2019" << SalaryGeneration::From1819 << "frmSalary1819";
    QTest::newRow("2024-25") << "2024-2025" << SalaryGeneration::From1819 << "frmSalary1819";
}

void TestSalaryFields::generationByYear()
{
    QFETCH(QString, fyText);
    QFETCH(SalaryGeneration, generation);
    QFETCH(QString, editor);
    // Form and quarter stay fixed at 24Q and Q4, so only the financial year decides the generation
    // here.
    const auto period = StatementPeriod::make(QStringLiteral("24Q"), fyText, QStringLiteral("Q4"));
    QCOMPARE(SalaryGenerationFor(period), generation);
    QCOMPARE(SalaryEditorName(generation), editor);
}

// For each generation, box names must be unique and start with txt, cmb or msk. Saved column names
// must be unique without regard to case.
void TestSalaryFields::boxesUniquePerEditor()
{
    for (auto g : {SalaryGeneration::Upto1213, SalaryGeneration::From1314, SalaryGeneration::From1819}) {
        QSet<QString> boxes;
        QSet<QString> columns;
        for (const FieldRow& f : SalaryFields(g)) {
            const QString box = QLatin1String(f.correctedBox), column = QLatin1String(f.correctedColumn);
            QVERIFY2(!boxes.contains(box), qPrintable(box));
            boxes.insert(box);
            QVERIFY2(box.startsWith(QLatin1String("txt")) || box.startsWith(QLatin1String("cmb"))
                         || box.startsWith(QLatin1String("msk")),
                     qPrintable(box));
            // A box without a column is still checked for a unique name and a valid prefix, but it
            // adds nothing to the column set.
            if (column.isEmpty())
                continue;
            // Columns are compared in lower case, so two boxes whose columns differ only in case,
            // such as "80C" and "80c", fail here.
            QVERIFY2(!columns.contains(column.toLower()), qPrintable(column));
            columns.insert(column.toLower());
        }
        // txtEmpPan must exist in every generation, and an unknown box name must give a null
        // pointer rather than a row.
        QVERIFY(FindSalaryField(g, QStringLiteral("txtEmpPan")));
        QVERIFY(!FindSalaryField(g, QStringLiteral("txtNoSuchBox")));
    }
    // What each generation lacks.
    QVERIFY(!FindSalaryField(SalaryGeneration::Upto1213, QStringLiteral("txtTaxableAmt")));
    QVERIFY(!FindSalaryField(SalaryGeneration::Upto1213, QStringLiteral("cmbYNHigerRate")));
    QVERIFY(!FindSalaryField(SalaryGeneration::Upto1213, QStringLiteral("txtSuperAnnuation")));
    QVERIFY(!FindSalaryField(SalaryGeneration::From1314, QStringLiteral("txtStdDed")));
    QVERIFY(!FindSalaryField(SalaryGeneration::From1314, QStringLiteral("txt80ccg")));
    QVERIFY(!FindSalaryField(SalaryGeneration::From1819, QStringLiteral("txt80ccf")));
    // The newest generation has no txt80ccf box. Its txt80ccg box saves to the same 80CCF column
    // that the From1314 txt80ccf box uses.
    QCOMPARE(QString::fromLatin1(FindSalaryField(SalaryGeneration::From1819, QStringLiteral("txt80ccg"))->correctedColumn), QStringLiteral("80CCF"));
    QCOMPARE(QString::fromLatin1(FindSalaryField(SalaryGeneration::From1314, QStringLiteral("txt80ccf"))->correctedColumn), QStringLiteral("80CCF"));
}

// These years cover all three generations and the years on each side of the gates that yearGates
// tests.
void TestSalaryFields::columnsExistInYearTable_data()
{
    QTest::addColumn<QString>("fyText");
    for (const char* fy : {"2010-2011", "2012-2013", "2013-2014", "2015-2016", "2016-2017", "2018-2019", "2020-2021",
                           "2023-2024", "2024-2025"})
        QTest::newRow(fy) << QString::fromLatin1(fy);
}

// Every column of a box the statement uses exists in its Salary table; a box whose gate keeps it
// out of the year names a column that the year's table does not have.
void TestSalaryFields::columnsExistInYearTable()
{
    QFETCH(QString, fyText);
    // Each data row gets its own Session and fixture. The fixture opens the year's 24Q Q4 data
    // file, for example salary-2016-2017-C.data.
    Session session;
    FixtureDb fixture(*m_home, session, QStringLiteral("24Q"), fyText, QStringLiteral("Q4"),
                      QStringLiteral("salary-%1-C.data").arg(fyText));
    EnsureSalaryTable(session);
    RunOpeningList(session);
    // The period is read back from the session after the table and opening-list steps, not rebuilt
    // from fyText.
    const StatementPeriod period = session.period();
    int checked = 0;
    for (const FieldRow& f : SalaryFields(SalaryGenerationFor(period))) {
        const QString box = QLatin1String(f.correctedBox), column = QLatin1String(f.correctedColumn);
        // A box that saves no column has nothing to look up in the Salary table.
        if (column.isEmpty())
            continue;
        const bool exists = fixture.db().columnExists(QStringLiteral("Salary"), column);
        // A box the period admits must find its column, and each such box is counted. A box kept
        // out by its gate must have no column in that year's table. A box that is not admitted and
        // has no gate is not checked at all.
        if (f.admits(period)) {
            QVERIFY2(exists, qPrintable(box + QLatin1String(" -> ") + column));
            ++checked;
        } else if (f.gate) {
            QVERIFY2(!exists, qPrintable(box + QLatin1String(" -> ") + column));
        }
    }
    // The count makes sure the loop really compared columns; an empty field list or a year
    // admitting almost nothing would fail here.
    QVERIFY(checked > 20);
}

// "applies" is what admits() must return and "enabled" is what TakesTyping() must return. Most
// gates are tested as a pair of years on either side of the boundary. The 26Q row shows the regime
// gate also depends on the form, not only on the year.
void TestSalaryFields::yearGates_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("box");
    QTest::addColumn<bool>("applies");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("landlord 2015") << "24Q" << "2015-2016" << "txtLandLordPAN1" << false << false;
    QTest::newRow("landlord 2016") << "24Q" << "2016-2017" << "txtLandLordPAN1" << true << true;
    QTest::newRow("lender name 2015") << "24Q" << "2015-2016" << "txtLenderName4" << false << false;
    QTest::newRow("superannuation 2013") << "24Q" << "2013-2014" << "txtSuperAnnuation" << true << true;
    QTest::newRow("regime 2019") << "24Q" << "2019-2020" << "cmbNewTaxRegime" << false << false;
    QTest::newRow("regime 2020") << "24Q" << "2020-2021" << "cmbNewTaxRegime" << true << true;
    QTest::newRow("regime 26Q") << "26Q" << "2020-2021" << "cmbNewTaxRegime" << false << false;
    QTest::newRow("special allowance 2022") << "24Q" << "2022-2023" << "txtOtherSplAllowance" << false << false;
    QTest::newRow("special allowance 2023") << "24Q" << "2023-2024" << "txtOtherSplAllowance" << true << true;
    // Before 2010-11 the 80CCF box is disabled but shows and saves its column.
    QTest::newRow("80CCF 2009") << "24Q" << "2009-2010" << "txt80ccf" << true << false;
    QTest::newRow("80CCF 2010") << "24Q" << "2010-2011" << "txt80ccf" << true << true;
    QTest::newRow("employee PAN") << "24Q" << "2005-2006" << "txtEmpPan" << true << true;
}

void TestSalaryFields::yearGates()
{
    QFETCH(QString, form);
    QFETCH(QString, fyText);
    QFETCH(QString, box);
    QFETCH(bool, applies);
    QFETCH(bool, enabled);
    const auto period = StatementPeriod::make(form, fyText, QStringLiteral("Q4"));
    // QVERIFY stops the row before f is dereferenced when the box is missing from that generation.
    const FieldRow* f = FindSalaryField(SalaryGenerationFor(period), box);
    QVERIFY(f);
    QCOMPARE(f->admits(period), applies);
    QCOMPARE(TakesTyping(*f, period), enabled);
}

// 80CCF reporting is true for 2011-12. For 2012-13 it turns off only for 24Q in Q4, staying on in
// Q3 and for 26Q. It is off for 2013-14. The result depends on form and quarter as well as year.
void TestSalaryFields::reports80CCF_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("quarter");
    QTest::addColumn<bool>("reports80CCF");
    QTest::newRow("2011-12 24Q Q4") << "24Q" << "2011-2012" << "Q4" << true;
    QTest::newRow("2012-13 24Q Q4") << "24Q" << "2012-2013" << "Q4" << false;
    QTest::newRow("2012-13 24Q Q3") << "24Q" << "2012-2013" << "Q3" << true;
    QTest::newRow("2012-13 26Q Q4") << "26Q" << "2012-2013" << "Q4" << true;
    QTest::newRow("2013-14 24Q Q4") << "24Q" << "2013-2014" << "Q4" << false;
}

void TestSalaryFields::reports80CCF()
{
    QFETCH(QString, form);
    QFETCH(QString, fyText);
    QFETCH(QString, quarter);
    QFETCH(bool, reports80CCF);
    QCOMPARE(StatementPeriod::make(form, fyText, quarter).reports80CCF(), reports80CCF);
}

void TestSalaryFields::keyRulesOfTheGenerations()
{
    // The lambda dereferences the found row, so every box it is asked about must exist in the
    // given generation.
    const auto rule = [](SalaryGeneration g, const char* box) { return FindSalaryField(g, QLatin1String(box))->keys; };
    // The newest editor bounds nothing while typing; the older ones bound nine boxes.
    for (const FieldRow& f : SalaryFields(SalaryGeneration::From1819))
        QVERIFY2(f.keys != KeyRule::NumberBounded, f.correctedBox);
    // Exactly nine From1314 boxes are bounded numbers; adding or dropping one changes this count.
    int bounded = 0;
    for (const FieldRow& f : SalaryFields(SalaryGeneration::From1314))
        bounded += f.keys == KeyRule::NumberBounded ? 1 : 0;
    QCOMPARE(bounded, 9);
    QCOMPARE(rule(SalaryGeneration::From1819, "txtStdDed"), KeyRule::Any);
    QCOMPARE(rule(SalaryGeneration::From1819, "txtOtherSource"), KeyRule::Signed);
    QCOMPARE(rule(SalaryGeneration::Upto1213, "txtOtherSource"), KeyRule::Signed);
    QCOMPARE(rule(SalaryGeneration::From1314, "txtEmpPan"), KeyRule::PanLetters);
    QCOMPARE(rule(SalaryGeneration::From1314, "txtTotSal"), KeyRule::Number);
    // The same total-salary box is computed in the newest editor but typed in From1314.
    QCOMPARE(FindSalaryField(SalaryGeneration::From1819, QStringLiteral("txtTotSal"))->fill, BoxFill::Computed);
    QCOMPARE(FindSalaryField(SalaryGeneration::From1314, QStringLiteral("txtTotSal"))->fill, BoxFill::Typed);
    // The shortfall box allows 11 characters in the oldest editor and 15 in From1314.
    QCOMPARE(FindSalaryField(SalaryGeneration::Upto1213, QStringLiteral("txtShorfall"))->maxLength, 11);
    QCOMPARE(FindSalaryField(SalaryGeneration::From1314, QStringLiteral("txtShorfall"))->maxLength, 15);
}

QTEST_GUILESS_MAIN(TestSalaryFields)
#include "tst_salaryfields.moc"
