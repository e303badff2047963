// Times the deductee editor on a challan of 450,000 rows: opening on its first page, then each
// page of 200,000 rows. Target: under 2 s each. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_deductee_paging [rows]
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

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 450000;
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2020-2021"), QStringLiteral("Q2"));
    fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), QStringLiteral("2020-2021")}});
    fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("TdsAmt"), 1e9}});
    QElapsedTimer t;
    t.start();
    fx.db().exec(QStringLiteral(
                     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                     " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, DedDt, DocAmt, TdsAmt, TaxAllot)"
                     " SELECT 1, '1', CAST(x AS TEXT), x, 'Deductee number ' || x, 'ABCPE1234F', '2020-07-15',"
                     " x * 10.5, x * 1.05, x * 1.05 FROM c"),
                 {rows});
    for (int i = 1; i <= 1000; ++i)
        fx.db().exec(QStringLiteral("INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, Mode, TaxAllot) VALUES (1, '1', ?, ?, 'U', 1)"),
                     {QString::number(i * 400), i * 400});
    std::printf("generated %lld rows in %lld ms\n", static_cast<long long>(rows), static_cast<long long>(t.elapsed()));

    bool ok = true;
    auto report = [&ok](const char* what, qint64 ms) {
        std::printf("%-28s %6lld ms %s\n", what, static_cast<long long>(ms), ms < 2000 ? "ok" : "OVER 2 s");
        ok = ok && ms < 2000;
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
    return ok ? 0 : 1;
}
