// Times the opening of the challan editor on a statement of 2,000 challans (a tenth of them
// corrected, each with deductee rows): the load that lists, marks and shows the first challan.
// Target: under 1 s. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_challan_editor [challans]
#include "Controls.h"
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "challan/frmChallanDetails.h"
#include "OtherProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTreeWidget>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

// Returns 0 when the editor's constructor takes under 1000 ms and 1 otherwise; the time to select
// a challan is printed but does not affect the result.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The challan count comes from the first argument, 2000 by default; any text that is not a
    // number parses to 0.
    const qint64 challans = argc > 1 ? QByteArray(argv[1]).toLongLong() : 2000;
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2012-2013"), QStringLiteral("Q2"));
    session.g_FromDownloaded = true;
    QElapsedTimer t;
    t.start();
    Database& db = fx.db();
    // Challans 1..N are made in one statement. Period is x as text, and ChallanMatchingIndicator
    // cycles with x % 3: x=3 gives 'M', x=4 gives 'U', x=5 gives NULL.
    db.exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                           " INSERT INTO Challan (Period, TDSCD, CHALLAN, BSRCode, CHLNDT, TdsAmt, TDSSUR, EduCess, TDSINT,"
                           " TDSOTH, Fees, AMTPAID, CHQNO, PAIDBY, IntAllot, OthsAllot, ChallanMatchingIndicator,"
                           " PendingBalance, DeducteeAnnexAmt)"
                           " SELECT CAST(x AS TEXT), '194', CAST(10000 + x AS TEXT), '0510308', '2012-08-07', x * 100.5, 0,"
                           " x * 3, 10, 0, 0, x * 103.5 + 10, 100000 + x, 'N', 0, 0,"
                           " CASE x % 3 WHEN 0 THEN 'M' WHEN 1 THEN 'U' ELSE NULL END, x, x * 2 FROM c"),
            {challans});
    // Twenty deductee rows are made per challan and dealt over periods by (x % challans) + 1. With
    // 2000 challans, x=1 goes to period 2 and x=2000 to period 1.
    OtherProgram(db).exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                           " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, TaxAllot)"
                           " SELECT 1, CAST((x % ?) + 1 AS TEXT), CAST(x AS TEXT), x, 'Deductee ' || x, 'ABCPE1234F', 10"
                           " FROM c"),
            {challans * 20, challans});
    // Corrections go to the periods whose number ends in 1 (1, 11, 21 and so on), a tenth of all
    // challans.
    db.exec(QStringLiteral("INSERT INTO RChallan (Period, TDSCD, TdsAmt, NILChln, vAvoMode)"
                           " SELECT Period, '194C', TdsAmt + 1, 'N', 'M' FROM Challan WHERE CAST(Period AS INTEGER) % 10 = 1"));
    // Generating the data is timed apart, so it stays out of the editor's figure.
    std::printf("generated %lld challans in %lld ms\n", static_cast<long long>(challans), static_cast<long long>(t.elapsed()));

    t.restart();
    // Only construction is timed, so the load that lists and marks the challans must happen inside
    // the constructor.
    frmChallanDetailsFVU3 w(session);
    const qint64 ms = t.elapsed();
    QTreeWidget* list = child<QTreeWidget>(&w, "lstChallan");
    std::printf("open the editor %6lld ms %s (%d challans listed)\n", static_cast<long long>(ms),
                ms < 1000 ? "ok" : "OVER 1 s", list->topLevelItemCount());
    t.restart();
    // Selects the last listed challan.
    w.SelectChallanItem(list->topLevelItem(list->topLevelItemCount() - 1));
    std::printf("select the last   %6lld ms\n", static_cast<long long>(t.elapsed()));
    return ms < 1000 ? 0 : 1;
}
