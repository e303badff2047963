// The opening of the PAN editor (deductee-PAN mode) on a Form 26Q whose every deductee row is a
// party of its own: the window built, shown and its first screen painted (`view` 1), then the
// list's scroll bar dragged to its middle (2) or its end (3) and that screen painted. Pair it by instructions: a run with `view` 0 makes the statement only, so that the
// difference of two runs at one size is the opening; two sizes show how it grows with the parties,
// and the three views what a jump costs beside the first page.
//   QT_QPA_PLATFORM=offscreen bench_pan_open [parties [view]]
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null bench_pan_open 1000000 1   (and 0, 2, 3)
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "pan/frmPan.h"
#include "session/PartyBuckets.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 parties = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int view = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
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
        // The parties counted, as the import counts them after storing the rows.
        RecordPartyBuckets(fx.db());
        tr.commit();
    }
    if (view == 0) {
        std::printf("%lld parties made\n", static_cast<long long>(parties));
        return 0;
    }
    QElapsedTimer t;
    t.start();
    frmPan w(session, PanMode::DeducteePan);
    auto* list = w.findChild<QTableView*>(QStringLiteral("lstDeductee"));
    if (!list)
        return 1;
    w.show();
    QCoreApplication::processEvents();
    if (view > 1) {
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(view == 3 ? bar->maximum() : bar->maximum() / 2);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    std::printf("%lld parties: opened in %lld ms, %d listed, row %d at the top: %s\n", static_cast<long long>(parties),
                static_cast<long long>(t.elapsed()), list->model()->rowCount(), top.row(),
                qPrintable(top.data().toString()));
    return 0;
}
