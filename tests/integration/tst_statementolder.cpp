// A Form 26Q statement of 2009-10 from the consolidated file to the correction statement in the
// older layout: a deductee row corrected in the older deductee editor (frmTrans), the file written
// by "&Create vAvo File" on the older writer's window (frmCreateFile) and validated there with
// the older utility.
#include "Controls.h"
#include "EndToEnd.h"
#include "deductee/frmTrans.h"
#include "deductor/DeductorSave.h"
#include "hub/HubRouting.h"
#include "writer/ValidationRun.h"
#include <QTableView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

using namespace mendora;
using namespace mendora::test;

namespace {

// One challan of the third quarter of 2009-10 with two deductee rows (lines 4 and 5), validated
// with the given utility version, the responsible person's PAN in BH field 59.
StatementFile Statement2009(const QString& fvuVersion = QStringLiteral("FVU8.5"),
                            const QString& responsiblePan = QStringLiteral("ABCPS1234K"))
{
    StatementFile f;
    f.fh(1).set(12, fvuVersion)
        .bh(QStringLiteral("26Q"), QStringLiteral("200910"), QStringLiteral("Q3")).set(59, responsiblePan)
        .cd(1).set(18, QStringLiteral("07122009"))
        .dd(1, 1).set(23, QStringLiteral("15112009")).set(24, QStringLiteral("15112009"))
        .dd(1, 2).set(23, QStringLiteral("20112009")).set(24, QStringLiteral("20112009"));
    return f;
}

} // namespace

class tst_statementolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deducteeCorrectedAndWritten();
    void cancellationCarriesTheCheckedResponsiblePan();
};

void tst_statementolder::deducteeCorrectedAndWritten()
{
    EndToEnd e(Statement2009());
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    QCOMPARE(child<QLineEdit>(e.hub, "txtFYear")->text(), QStringLiteral("2009-2010"));
    QCOMPARE(e.s.g_ValidatorJar, QStringLiteral("\\Valid2188.jar"));
    QCOMPARE(e.s.g_ValidatorVersion, QStringLiteral("2.188"));
    e.fakes.messages.shown.clear();

    {
        frmTrans w(e.s);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* list = child<QTableView>(&w, "lstDeductee");
        QCOMPARE(list->model()->rowCount(), 2);
        list->setCurrentIndex(list->model()->index(1, 0));
        button(&w, "cmdModify")->click();
        QTest::keyClicks(box(&w, "txtRGross"), QStringLiteral("25000"));
        QTest::keyClicks(box(&w, "txtRTds"), QStringLiteral("500"));
        QTest::keyClicks(box(&w, "txtRPaid"), QStringLiteral("500"));
        choose(&w, "cmbRBookEntry", QStringLiteral("N"));
        button(&w, "cmdAdd")->click();   // Save
        QCOMPARE(e.fakes.messages.texts(), QStringList{QStringLiteral("Record Updated Successfully")});
    }

    const QStringList lines = e.writeStatement();
    const QStringList expected = {
        Record(18, {{1, "1"}, {2, "FH"}, {3, "NS1"}, {4, "C"}, {5, "10022024"}, {6, "1"}, {7, "D"}, {8, kStatementTan},
                    {9, "1"}, {10, QStringLiteral("Norvick-Mendora") + VersionDigits()}, {18, "CONS-REF-9"}}),
        // C3: the challan's deposit in field 47
        Record(72, {{1, "2"}, {2, "BH"}, {3, "1"}, {4, "1"}, {5, "26Q"}, {6, "C3"}, {7, "0"}, {8, "123456789012345"},
                    {9, "000000000000000"}, {12, kStatementTan}, {13, kStatementTan}, {16, "201011"}, {17, "200910"},
                    {18, "Q3"}, {19, "Acme Traders"}, {26, "19"}, {32, "K"}, {47, "1500.00"}, {51, "N"},
                    {59, "ABCPS1234K"}}),
        // the challan as filed; its deductee total falls by 500 (1000 filed, 500 corrected)
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "N"}, {7, "0"}, {11, "00042"}, {12, "00042"},
                    {15, "0510001"}, {16, "0510001"}, {17, "07122009"}, {18, "07122009"}, {27, "1500.00"},
                    {28, "1500.00"}, {29, "-500.00"}, {30, "-500.00"}, {31, "0.00"}, {32, "0.00"}, {33, "-500.00"},
                    {34, "0.00"}, {35, "0.00"}, {37, "N"}}),
        // serial 2 updated: tax and deposit 500 (filed 1000), amount paid 25000
        Record(54, {{1, "4"}, {2, "DD"}, {3, "1"}, {4, "1"}, {5, "2"}, {6, "U"}, {8, "2"}, {9, "AAAPA1234A"},
                    {10, "AAAPA1234A"}, {13, "Payee 2"}, {14, "500.00"}, {15, "0.00"}, {16, "0.00"}, {17, "500.00"},
                    {18, "1000.00"}, {19, "500.00"}, {20, "1000.00"}, {22, "25000.00"}, {23, "20112009"},
                    {24, "20112009"}, {26, "2.0000"}, {28, "N"}}),
    };
    COMPARE_STATEMENT(lines, expected);

    // The hub shows the older writer's window; its validation runs the older utility.
    ValidatedFileWindow* w = frmCreateFile::loaded();
    QVERIFY(w);
    QVERIFY(!frmCreateFileFVU3::loaded());
    QVERIFY(w->isVisible());
    QVERIFY(QFileInfo(child<QLabel>(w, "lblForm27APath")->text()).fileName() == "27A_ABCD01234E_26Q_Q3_200910.pdf");
    e.home.writeFile(QStringLiteral("Valid2188.jar"), "jar");
    e.fakes.programs.onStart = [&](const StartedProgram& p) {
        QFile fvu(p.arguments.at(4));
        QVERIFY(fvu.open(QIODevice::WriteOnly));
    };
    e.fakes.messages.shown.clear();
    QTest::mouseClick(button(w, "Command1"), Qt::LeftButton);
    QVERIFY(e.fakes.messages.shown.isEmpty());
    QCOMPARE(e.fakes.programs.started.size(), 1);
    const QStringList args = e.fakes.programs.started.at(0).arguments;
    QCOMPARE(args, (QStringList{"-jar", e.home.file("Valid2188.jar"), e.s.g_OutputTxtPath, e.s.g_ErrorHtmlPath,
                                UploadFilePath(e.s.g_OutputTxtPath), "0", "2.188", "1", "", e.statementPath}));
    QCOMPARE(child<QLabel>(w, "lbleTdsFilePath")->text(), QDir::toNativeSeparators(UploadFilePath(e.s.g_OutputTxtPath)));
}

// Validated by the older utility, the statement's batch header gives no responsible person's
// PAN; the one entered in the deductor editor passes the hub's check and goes into the
// cancellation's batch header.
void tst_statementolder::cancellationCarriesTheCheckedResponsiblePan()
{
    EndToEnd e(Statement2009(QStringLiteral("FVU2.120"), QString()));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    QVERIFY(!e.s.g_NewFileLayout);
    QCOMPARE(NullToEmpty(e.s.g_WorkDb.scalar(QStringLiteral("SELECT TANRegNo FROM Parameter"))), QString());

    // Without the PAN the hub refuses to write.
    e.fakes.messages.shown.clear();
    QCOMPARE(e.createFile(true), 0);
    QCOMPARE(e.fakes.messages.texts(), QStringList{QStringLiteral("Please enter Responsible Person PAN number in Deductor")});

    e.s.g_DeductorTan = child<QLineEdit>(e.hub, "txtTan")->text();
    DeductorScreen screen = LoadDeductor(e.s).screen;
    screen.setText(QStringLiteral("txtResponsiblePersonPAN"), QStringLiteral("ABCPS1234K"));
    SaveDeductorChanges(e.s, screen);
    e.fakes.messages.shown.clear();

    const QStringList lines = e.writeStatement(true);
    QCOMPARE(lines.size(), 2);
    const QStringList bh = lines[1].split(QLatin1Char('^'));
    QCOMPARE(bh.value(5), QStringLiteral("Y"));
    QCOMPARE(bh.value(58), QStringLiteral("ABCPS1234K"));   // field 59
    // The cancellation reports the deductor as filed otherwise.
    QCOMPARE(bh.value(18), QStringLiteral("Acme Traders"));
}

QTEST_MAIN(tst_statementolder)
#include "tst_statementolder.moc"
