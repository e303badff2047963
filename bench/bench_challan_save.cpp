// The challan window's save of a modified challan with many deductee rows under it: the challan
// list of a 26Q statement, challan 1 holding `rows` filed rows (a few of them corrected), its
// correction saved `saves` times (Modify, a new TDS amount, Save). Pair it by instructions: two runs
// at one size with different `saves` give the cost of one save; two sizes, its cost per row.
//   QT_QPA_PLATFORM=offscreen bench_challan_save [rows [saves]]
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null bench_challan_save 50000 1   (and 3)
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "challan/frmChallanDetails.h"
#include "OtherProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50000;
    const int saves = argc > 2 ? QByteArray(argv[2]).toInt() : 3;
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2012-2013"), QStringLiteral("Q2"));
    session.g_FromDownloaded = true;
    session.g_RevDeductorStatus = QStringLiteral("A");
    Database& db = fx.db();
    db.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 3)"
                           " INSERT INTO Challan (Period, TDSCD, CHALLAN, BSRCode, CHLNDT, TdsAmt, TDSSUR, EduCess, TDSINT,"
                           " TDSOTH, Fees, AMTPAID, CHQNO, PAIDBY, IntAllot, OthsAllot, MinorHead, DeducteeAnnexAmt)"
                           " SELECT CAST(x AS TEXT), '194', CAST(10000 + x AS TEXT), '0510308', '2012-08-07', 1e9, 0,"
                           " 0, 0, 0, 0, 1e9, 100000 + x, 'N', 0, 0, '200', 0 FROM c"));
    // Most rows under challan 1, a few under the others; amounts in ten-thousandths.
    OtherProgram(db).exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                           " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, TaxAllot)"
                           " SELECT 1, CASE WHEN x % 100 = 0 THEN CAST(2 + x % 2 AS TEXT) ELSE '1' END, CAST(x AS TEXT), x,"
                           " 'Deductee ' || x, 'ABCPE1234F', (x % 1000) * 0.25 + 0.0001 FROM c"),
            {rows + rows / 99});
    db.exec(QStringLiteral("INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, Mode, TaxAllot)"
                           " SELECT 1, Period, DocNo, DDSrNo, 'U', TaxAllot + 1 FROM Tran WHERE Period = '1' AND DDSrNo % 997 = 1"));
    const qint64 under = db.scalar(QStringLiteral("SELECT count(*) FROM Tran WHERE Period = '1'")).toLongLong();

    frmChallanDetailsFVU3 w(session);
    w.show();
    QTreeWidget* list = child<QTreeWidget>(&w, "lstChallan");
    list->setCurrentItem(list->topLevelItem(0));
    QElapsedTimer t;
    t.start();
    for (int k = 0; k < saves; ++k) {
        QTest::mouseClick(button(&w, "cmdModify"), Qt::LeftButton);
        const auto type = [&w](const char* name, const QString& text) {
            QLineEdit* b = box(&w, name);
            b->setFocus();
            b->selectAll();
            QTest::keyClicks(b, text);
        };
        type("txtRBookEntry", QStringLiteral("N"));
        type("txtRTdsAmt", QString::number(900000000 + k));
        QTest::mouseClick(button(&w, "cmdAdd"), Qt::LeftButton);
    }
    const qint64 ms = t.elapsed();
    const QStringList said = fakes.messages.texts();
    const int saved = int(said.count(QStringLiteral("Record Updated Successfully")));
    std::printf("%lld rows under the challan: %d saves in %lld ms (%d saved)\n", static_cast<long long>(under), saves,
                static_cast<long long>(ms), saved);
    if (saved != saves) {
        std::printf("not saved: %s\n", qPrintable(said.join(QStringLiteral(" | "))));
        return 1;
    }
    return 0;
}
