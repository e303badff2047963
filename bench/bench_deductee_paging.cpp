// Times the deductee editor on a challan of 450,000 rows: opening on its first page, then each
// page of 200,000 rows, in two cases:
//   - 1,000 rows corrected (aim: under 2 s each);
//   - every row corrected, as after a bulk correction of the challan (aim: under 1 s each).
// Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_deductee_paging [rows] [few|all]
// Without a case both run, each on a statement of its own. The exit status is 1 when an aim is missed.
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/frmTransFVU3.h"

#include <QApplication>
#include <QComboBox>
#include <QTreeView>
#include <QElapsedTimer>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

namespace {

bool RunCase(qint64 rows, bool allCorrected)
{
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2020-2021"), QStringLiteral("Q2"));
    fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), QStringLiteral("2020-2021")}});
    fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("TdsAmt"), 1e9}});
    QElapsedTimer t;
    t.start();
    {
        Transaction tx(fx.db());
        fx.db().exec(QStringLiteral(
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                         " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, DedDt, DocAmt, TdsAmt, TaxAllot)"
                         " SELECT 1, '1', CAST(x AS TEXT), x, 'Deductee number ' || x, 'ABCPE1234F', '2020-07-15',"
                         " x * 10.5, x * 1.05, x * 1.05 FROM c"),
                     {rows});
        if (allCorrected) {
            // Every row modified as the deductee save stores it: the boxes changed, Null for the rest.
            fx.db().exec(QStringLiteral(
                "INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, Mode, PartyName, DocAmt, GrossAmt, TdsAmt, TaxAllot)"
                " SELECT 1, Period, DocNo, DDSrNo, 'U', PartyName || ' corrected', DocAmt + 100, TdsAmt + 1,"
                " TdsAmt + 1, TaxAllot + 1 FROM Tran WHERE Period = '1' ORDER BY DDSrNo"));
        } else {
            for (int i = 1; i <= 1000; ++i)
                fx.db().exec(QStringLiteral("INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, Mode, TaxAllot) VALUES (1, '1', ?, ?, 'U', 1)"),
                             {QString::number(i * 400), i * 400});
        }
        tx.commit();
    }
    const qint64 corrections = fx.db().scalar(QStringLiteral("SELECT count(*) FROM RTran")).toLongLong();
    const qint64 aimMs = allCorrected ? 1000 : 2000;
    std::printf("%s: generated %lld rows, %lld corrected, in %lld ms (aim: under %lld ms each)\n",
                allCorrected ? "every row corrected" : "few rows corrected", static_cast<long long>(rows),
                static_cast<long long>(corrections), static_cast<long long>(t.elapsed()), static_cast<long long>(aimMs));

    bool ok = true;
    auto report = [&](const char* what, qint64 ms) {
        std::printf("  %-26s %6lld ms %s\n", what, static_cast<long long>(ms), ms < aimMs ? "ok" : "OVER");
        ok = ok && ms < aimMs;
    };
    t.restart();
    frmTransFVU3 w(session);
    report("open on first page", t.elapsed());
    auto* pager = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    const QAbstractItemModel* list = w.findChild<QTreeView*>(QStringLiteral("lstDeductee"))->model();
    std::printf("  rows listed: %d, pages: %d\n", list->rowCount(), pager->count());
    for (int k = 0; k < pager->count(); ++k) {
        t.restart();
        pager->setCurrentIndex(k);
        Q_EMIT pager->activated(k);
        const QByteArray what = "page " + QByteArray::number(k + 1);
        report(what.constData(), t.elapsed());
        std::printf("  rows listed: %d\n", list->rowCount());
    }
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 450000;
    const QByteArray which = argc > 2 ? QByteArray(argv[2]) : QByteArray();
    bool ok = true;
    if (which.isEmpty() || which == "few")
        ok = RunCase(rows, false) && ok;
    if (which.isEmpty() || which == "all")
        ok = RunCase(rows, true) && ok;
    return ok ? 0 : 1;
}
