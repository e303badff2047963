#include "writer/CsiPage.h"
#include "writer/Form27A.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "platform/TextFile.h"
#include <QDir>
#include <QFile>
#include <QTest>

using namespace mendora;

class TstPeriphery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void stateCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("7") << "7" << "DADRA & NAGAR HAVELI";
        QTest::newRow("07") << "07" << "DADRA & NAGAR HAVELI";
        QTest::newRow("99") << "99" << "99-FOR NRI";
        QTest::newRow("38") << "38" << "--";
        QTest::newRow("empty") << "" << "--";
        QTest::newRow("name") << "MAHARASHTRA" << "--";
        QTest::newRow("19") << "19" << "MAHARASHTRA";
    }
    void stateCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(StateCode(code), name);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("plain");
        QTest::newRow("letter case ignored") << "Name: @Pname\\par" << "@PName" << "Name: R. K. Iyer\n";
        QTest::newRow("first occurrence only") << "@TAN and @TAN" << "@TAN" << "R. K. Iyer and @TAN";
        QTest::newRow("at the very start") << "@PName." << "@PName" << "R. K. Iyer.";
        QTest::newRow("prefix is not a match") << "I, @PName1 / @PName" << "@PName" << "I, @PName1 / R. K. Iyer";
        QTest::newRow("split by formatting") << "x @Co{\\b Name} y" << "@CoName" << "x R. K. Iyer y";
        QTest::newRow("missing") << "nothing here" << "@TAN" << "nothing here";
    }
    void placeholders()
    {
        QFETCH(QString, body);
        QFETCH(QString, placeholder);
        QFETCH(QString, plain);
        Form27ABuilder b;
        b.document().setSource(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 ") + body + QStringLiteral("}"));
        b.replacePlaceholder(placeholder, QStringLiteral("R. K. Iyer"));
        QCOMPARE(b.document().plainText(), plain);
    }

    void valuesAreEscapedForRtf()
    {
        Form27ABuilder b;
        b.document().setSource(QStringLiteral("{\\rtf1\\ansi Name: @CoName}"));
        const QString evil = QStringLiteral("A{\\b} & Caf\u00e9 \u20b9");
        b.replacePlaceholder(QStringLiteral("@CoName"), evil);
        QCOMPARE(b.document().plainText(), QStringLiteral("Name: ") + evil);
        QVERIFY(b.document().source().contains(QStringLiteral("A\\{\\\\b\\}")));
    }

    void builtInTemplateHoldsThePersonPlaceholders()
    {
        Form27ABuilder b;
        for (const char* p : {"@PName", "@PName1", "@PName2", "@PState", "@From", "@To", "@TodayDate"})
            QVERIFY2(b.document().findWhole(QLatin1String(p)) >= 0, p);
        QCOMPARE(b.document().findWhole(QStringLiteral("@Branch")), -1);
    }

    void shippedTemplateHoldsEveryPlaceholder()
    {
        bool ok = false;
        const QString rtf = ReadAllLines(test::SourcePath(QStringLiteral("resources/RFormat.sys")), &ok).join(QLatin1Char('\n'));
        QVERIFY(ok);
        RtfText doc(rtf);
        for (const char* p : {"@From", "@To", "@TAN", "@PAN", "@Branch", "@mForm", "@FinYear", "@AssYear", "@RRRNo", "@CoName",
                              "@Type", "@CoAdd1", "@CoAdd2", "@CoAdd3", "@CoAdd4", "@CoAdd5", "@CoState", "@CoPin", "@CoPhone",
                              "@Coemail", "@PName", "@PName1", "@PName2", "@PAdd1", "@PAdd2", "@PAdd3", "@PAdd4", "@PAdd5",
                              "@PState", "@PPin", "@PPhone", "@Pemail", "@Designation", "@Place", "@TodayDate", "@ChlnAmtC2",
                              "@NoPersonC3", "@GrossAmtC3", "@TdsAmtC3", "@ChlnAmtC3", "@NoPersonC4", "@NoPersonC5",
                              "@NoPersonC9", "@GrossAmtC9", "@TdsAmtC9", "@ChlnAmtC9"})
            QVERIFY2(doc.findWhole(QLatin1String(p)) >= 0, p);
    }

    void outputPathMatchesContent()
    {
        QCOMPARE(Form27AOutputPath(QStringLiteral("/x/Revised/26Q/27A_ABCD12345E_26Q_Q3_202324.pdf")),
                 QStringLiteral("/x/Revised/26Q/27A_ABCD12345E_26Q_Q3_202324.rtf"));
    }

    void csiTemplateMarkers_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");
        QTest::newRow("before 30 June") << QDate(2024, 6, 29) << "ABCD12345E 01/04/2023-29/06/2024 01/04/2023-29/06/2024";
        QTest::newRow("after 30 June") << QDate(2024, 7, 1) << "ABCD12345E 01/04/2023-01/07/2024 01/04/2023-01/07/2024";
    }
    void csiTemplateMarkers()
    {
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        const QString tmpl = QStringLiteral("TAN_OF_DEDUCTOR T_FROM_DT_DD/T_FROM_DT_MM/T_FROM_DT_YY-T_TO_DT_DD/T_TO_DT_MM/T_TO_DT_YY "
                                            "H_FROM_DT_DD/H_FROM_DT_MM/H_FROM_DT_YY-H_TO_DT_DD/H_TO_DT_MM/H_TO_DT_YY");
        QCOMPARE(FillCsiDownloadTemplate(tmpl, QStringLiteral("ABCD12345E"), QStringLiteral("2023-2024"), today), expected);
        QCOMPARE(FillCsiDownloadTemplate(QStringLiteral("tan_of_deductor <b>"), QStringLiteral("AB<CD"), QStringLiteral("2023-2024"), today),
                 QStringLiteral("tan_of_deductor <b>"));
    }

    void csiPagePreparation()
    {
        test::TestHome home(false);
        const QString out = home.file(QStringLiteral("out"));
        QDir().mkpath(out);
        home.writeFile(QStringLiteral("out/ABCD12345E.csi"), "tan alone");
        home.writeFile(QStringLiteral("out/ABCD12345E_1.CSI"), "old");
        home.writeFile(QStringLiteral("out/abcd12345eX.csi"), "old, lower case");
        home.writeFile(QStringLiteral("out/ZZZZ12345E_1.csi"), "other TAN");
        home.writeFile(QStringLiteral("Temp_CsiDownload.htm"), "<p>TAN_OF_DEDUCTOR</p>");
        const auto r = PrepareCsiDownloadPage(home.path(), out, QStringLiteral("ABCD12345E"), QStringLiteral("2023-2024"), QDate(2024, 5, 2));
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFile::exists(home.file(QStringLiteral("out/ABCD12345E.csi"))));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("out/ABCD12345E_1.CSI"))));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("out/abcd12345eX.csi"))));
        QVERIFY(QFile::exists(home.file(QStringLiteral("out/ZZZZ12345E_1.csi"))));
        QCOMPARE(r.pagePath, home.file(QStringLiteral("CsiDownload.htm")));
        QFile page(r.pagePath);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), QByteArray("<p>ABCD12345E</p>"));

        QFile::remove(home.file(QStringLiteral("Temp_CsiDownload.htm")));
        const auto empty = PrepareCsiDownloadPage(home.path(), out, QStringLiteral("ABCD12345E"), QStringLiteral("2023-2024"), QDate(2024, 5, 2));
        QVERIFY(empty.ok);
        QVERIFY(QFile::exists(home.file(QStringLiteral("Temp_CsiDownload.htm"))));
    }
};

QTEST_GUILESS_MAIN(TstPeriphery)
#include "tst_periphery.moc"
