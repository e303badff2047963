// The opening of the PAN editor (deductee-PAN mode) on a Form 26Q whose every deductee row is a
// party of its own: the window built, shown and its first screen painted. Pair it by
// instructions: a run with `open` 0 makes the statement only, so that the difference of two runs at
// one size is the opening; two sizes show how it grows with the parties.
//   QT_QPA_PLATFORM=offscreen bench_pan_open [parties [open]]
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null bench_pan_open 1000000 1   (and 0)
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "pan/frmPan.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 parties = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const bool open = argc > 2 ? QByteArray(argv[2]).toInt() != 0 : true;
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
    fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), QStringLiteral("2015-2016")}});
    fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("TDSCD"), QStringLiteral("194C")}});
    {
        Transaction tr(fx.db());
        fx.db().exec(QStringLiteral(
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                         " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, DocDt, DocAmt, TdsAmt, TaxAllot,"
                         " IsPanValid, PanChangedCounter, Section)"
                         " SELECT 1, '1', CAST(x AS TEXT), x, 'Deductee Number ' || substr('0000000' || x, -7),"
                         " 'ABCP' || char(65 + x % 26) || substr('0000' || (x % 9973), -4) || 'F',"
                         " '2015-07-15', 105, 10.5, 10.5, 1, 0, '194C' FROM c"),
                     {parties});
        fx.db().exec(QStringLiteral("UPDATE Tran SET PartyRef = 'ABCPZ9999Z' WHERE rowid % 997 = 0"));
        tr.commit();
    }
    if (!open) {
        std::printf("%lld parties made\n", static_cast<long long>(parties));
        return 0;
    }
    QElapsedTimer t;
    t.start();
    frmPan w(session, PanMode::DeducteePan);
    w.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const auto* list = w.findChild<QTableView*>(QStringLiteral("lstDeductee"));
    std::printf("%lld parties: opened in %lld ms, %d listed\n", static_cast<long long>(parties),
                static_cast<long long>(t.elapsed()), list ? list->model()->rowCount() : -1);
    return 0;
}
