// The opening of the PAN editor (deductee-PAN mode) on a Form 26Q whose every deductee row is a
// party of its own: the window built, shown and its first screen painted (`view` 1), then the
// list's scroll bar dragged to its middle (2) or its end (3) and that screen painted. Pair it by instructions: a run with `view` 0 makes the statement only, so that the
// difference of two runs at one size is the opening; two sizes show how it grows with the parties,
// and the three views what a jump costs beside the first page. Callgrind counts the opening and the
// jump alone with --toggle-collect='*MeasuredOpening*'.
// With "grown", 10,000 parties are first added in one name range, the middle of the list, each
// stored as the editors store an added deductee's row (the party counts kept as each is stored):
// the opening after them (1) and a screen of that range (2) against those of a run without.
//   QT_QPA_PLATFORM=offscreen bench_pan_open [parties [view [grown]]]
//   valgrind --tool=callgrind --callgrind-out-file=/dev/null bench_pan_open 1000000 1   (and 0, 2, 3)
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "pan/frmPan.h"
#include "platform/Database.h"
#include "session/PartyBuckets.h"
#include "session/TranRows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTableView>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

namespace {

// Opens the window, drags the list to its middle (view 2) or end (3) and paints; the row at the top.
Q_NEVER_INLINE QString MeasuredOpening(Session& session, int view, int* listed)
{
    frmPan w(session, PanMode::DeducteePan);
    auto* list = w.findChild<QTableView*>(QStringLiteral("lstDeductee"));
    if (!list)
        return QString();
    w.show();
    QCoreApplication::processEvents();
    if (view > 1) {
        QScrollBar* bar = list->verticalScrollBar();
        bar->setValue(view == 3 ? bar->maximum() : bar->maximum() / 2);
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    const QModelIndex top = list->indexAt(QPoint(1, 1));
    *listed = list->model()->rowCount();
    return QStringLiteral("row %1 at the top: %2").arg(top.row()).arg(top.data().toString());
}

// 10,000 parties in the name range just after the middle party's, each row stored by the writer of
// Tran rows as an added deductee's is.
void GrowOneRange(Database& db, qint64 parties)
{
    const QStringList columns = {QStringLiteral("Glcd"), QStringLiteral("Period"), QStringLiteral("DocNo"),
                                 QStringLiteral("DDSrNo"), QStringLiteral("PartyName"), QStringLiteral("Pan")};
    Transaction tr(db);
    const auto statement = TranRowStatement(db, columns);
    for (qint64 k = 0; k < 10000; ++k) {
        const QString docNo = QString::number(parties + 1 + k);
        {
            KeptStatement::Loan q = statement->lend();
            q->bindWhole(0, 1);
            q->bindText(1, QStringLiteral("1"));
            q->bindText(2, docNo);
            q->bindWhole(3, parties + 1 + k);
            q->bindText(4, QStringLiteral("Deductee Number %1 %2").arg(parties / 2, 7, 10, QLatin1Char('0')).arg(k, 5, 10, QLatin1Char('0')));
            q->bindText(5, QStringLiteral("ABCPG%1F").arg(k % 10000, 4, 10, QLatin1Char('0')));
            q.run();
        }
        TranRowStored(db, docNo);
    }
    tr.commit();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 parties = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int view = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
    const bool grown = argc > 3 && QByteArray(argv[3]) == "grown";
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
        // The parties counted, as the PAN editor counts them where it first lists them.
        RecordPartyBuckets(fx.db());
        tr.commit();
    }
    if (grown)
        GrowOneRange(fx.db(), parties);
    if (view == 0) {
        std::printf("%lld parties made\n", static_cast<long long>(parties));
        return 0;
    }
    QElapsedTimer t;
    t.start();
    int listed = 0;
    const QString top = MeasuredOpening(session, view, &listed);
    if (top.isEmpty())
        return 1;
    std::printf("%lld parties%s: opened in %lld ms, %d listed, %s\n", static_cast<long long>(parties),
                grown ? " and 10,000 grown in one range" : "", static_cast<long long>(t.elapsed()), listed,
                qPrintable(top));
    return 0;
}
