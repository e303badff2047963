// Schema step of the import: which groups run for form, year and quarter, and what they add.
#include "import/ImportSchema.h"
#include "platform/Database.h"
#include "session/Session.h"
#include "../session/SchemaTestUtil.h"
#include "TestHome.h"
#include "OtherProgram.h"
#include <QTest>

using namespace mendora;
using namespace mendora::test;

// Tests two entry points. ImportSchemaGroups maps a statement's form, year and quarter to a list
// of group numbers. RunImportSchemaUpgrades runs on a database built by MakeOldLayout; the test
// then checks it column by column and runs it a second time to show the schema does not change
// again.
class TstImportSchema : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each row gives form, year text, quarter and the exact list expected. QCOMPARE on a
    // QList<int> also checks order. Group 8 is in every row here, and 27Q 2019-20 Q2 gets the
    // most, five groups.
    void groups_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QList<int>>("groups");
        QTest::newRow("26Q 2012-13") << "26Q" << "2012-2013" << "Q1" << QList<int>{2, 8};
        QTest::newRow("27Q 2019-20 Q2") << "27Q" << "2019-2020" << "Q2" << QList<int>{1, 2, 3, 4, 8};
        QTest::newRow("27EQ 2010-11") << "27EQ" << "2010-2011" << "Q1" << QList<int>{2, 5, 8};
        QTest::newRow("24Q 2020-21") << "24Q" << "2020-2021" << "Q3" << QList<int>{1, 2, 6, 8};
        QTest::newRow("24Q 2019-20") << "24Q" << "2019-2020" << "Q4" << QList<int>{1, 2, 8};
        QTest::newRow("26Q 2018-19") << "26Q" << "2018-2019" << "Q4" << QList<int>{1, 2, 8};
    }
    void groups()
    {
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QList<int>, groups);
        // The Session gets nothing but its identity before ImportSchemaGroups is called, and no
        // database is opened.
        Session s;
        s.setIdentity(form, fy, quarter);
        QCOMPARE(ImportSchemaGroups(s), groups);
    }

    // Each row lists columns, written Table.Column, that the upgrade must create for that form and
    // year, and columns it must not create. The quarter is fixed at Q2 in the test, so rows differ
    // only by form and year. For example, Salary.NewTaxRegime is expected for 24Q 2020-21 but must
    // be absent for 26Q 2012-13.
    void upgradesOldLayout_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QStringList>("added");
        QTest::addColumn<QStringList>("absent");
        QTest::newRow("26Q 2012-13") << "26Q" << "2012-2013"
            << QStringList{"Tran.EmailIdDeductee", "RTran.IsRNRI_TCS", "Parameter.GSTN", "Tran.Is115BAC",
                           "Challan.TVoucher", "RChallan.TVoucher", "Challan.PendingBalance", "Tran.IsPanValid",
                           "Tran.PanChangedCounter"}
            << QStringList{"Tran.ItTdsRate", "Tran.Excess1cr", "Tran.LiableToTDS", "Salary.NewTaxRegime"};
        QTest::newRow("27Q 2019-20") << "27Q" << "2019-2020"
            << QStringList{"Tran.15CA", "RTran.R15CA", "Tran.Excess1cr", "RTran.RExcess1cr", "Tran.Less1Crore",
                           "RTran.RMore1Crore"}
            << QStringList{"Tran.LiableToTDS", "Salary.NewTaxRegime"};
        QTest::newRow("27EQ 2010-11") << "27EQ" << "2010-2011"
            << QStringList{"Tran.LiableToTDS", "Tran.ChallanPymtDate", "RTran.RCHLNSrNo"}
            << QStringList{"Tran.ItTdsRate", "Tran.Excess1cr"};
        QTest::newRow("24Q 2020-21") << "24Q" << "2020-2021"
            << QStringList{"Salary.NewTaxRegime", "Tran.CountryOfRemit"}
            << QStringList{"Tran.Excess1cr", "Tran.LiableToTDS"};
    }
    void upgradesOldLayout()
    {
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QStringList, added);
        QFETCH(QStringList, absent);
        TestHome home(false);
        Session s;
        QVERIFY(s.g_WorkDb.open(home.file(QStringLiteral("old.data"))));
        Database& db = s.g_WorkDb;
        MakeOldLayout(db);
        // One Tran row with CertNo 'CERT1' is inserted before the upgrade, so the change to CertNo
        // can later be checked to keep stored values.
        OtherProgram(db).exec(QStringLiteral("INSERT INTO Tran (DocNo, CertNo) VALUES ('3', 'CERT1')"));
        s.setIdentity(form, fy, QStringLiteral("Q2"));
        RunImportSchemaUpgrades(s);
        // section() splits at the first dot: "RTran.IsRNRI_TCS" gives table RTran and column
        // IsRNRI_TCS. QVERIFY2 prints the name that failed.
        for (const QString& c : added)
            QVERIFY2(db.columnExists(c.section(QLatin1Char('.'), 0, 0), c.section(QLatin1Char('.'), 1)), qPrintable(c));
        for (const QString& c : absent)
            QVERIFY2(!db.columnExists(c.section(QLatin1Char('.'), 0, 0), c.section(QLatin1Char('.'), 1)), qPrintable(c));
        QVERIFY(db.tableExists(QStringLiteral("RangeDD")));

        // From 2013-14 the certificate number becomes TEXT(20) and keeps its value.
        const bool from2013 = fy >= QLatin1String("2013");
        // from2013 is a string comparison: "2012-2013" >= "2013" is false, so TEXT(10) is
        // expected, while "2019-2020" and "2020-2021" expect TEXT(20).
        QCOMPARE(db.declaredType(QStringLiteral("Tran"), QStringLiteral("CertNo")).toUpper(),
                 from2013 ? QStringLiteral("TEXT(20)") : QStringLiteral("TEXT(10)"));
        QCOMPARE(db.scalar(QStringLiteral("SELECT CertNo FROM Tran WHERE DocNo = '3'")).toString(), QStringLiteral("CERT1"));
        QVERIFY(!db.columnExists(QStringLiteral("Tran"), QStringLiteral("CertNo1")));

        // SchemaOf is taken after the first run; a second RunImportSchemaUpgrades must leave it
        // identical, so every upgrade step has to be repeatable on an upgraded database.
        const QStringList before = SchemaOf(db);
        RunImportSchemaUpgrades(s);
        QCOMPARE(SchemaOf(db), before);
    }
};

// QTEST_GUILESS_MAIN makes a main that runs every private slot of TstImportSchema under a
// QCoreApplication.
QTEST_GUILESS_MAIN(TstImportSchema)
#include "tst_importschema.moc"
