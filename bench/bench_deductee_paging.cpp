// Times the deductee editor on a challan of 450,000 rows: opening on its first page, then each
// page of 200,000 rows, in two cases:
//   - 1,000 rows corrected (aim: under 2 s each);
//   - every row corrected, as after a bulk correction of the challan (aim: under 0.5 s each).
// Beside each figure: a raw read of the same rows through the SQLite C API in the same run (the
// page's listed columns and its corrections, each value taken as the database holds it), and the
// ratio to it. The peak memory of the process closes each case.
// Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_deductee_paging [rows] [few|all]
// Without a case both run, each on a statement of its own. The exit status is 1 when an aim is missed.
#include "BenchSupport.h"
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/frmTransFVU3.h"
#include "OtherProgram.h"

#include <QTableView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTreeView>
#include <QElapsedTimer>
#include <QLineEdit>
#include <sqlite3.h>
#include <sys/resource.h>

#include <cstdio>

using namespace mendora;
using namespace mendora::test;

namespace {

long PeakMemoryKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The rows of one page read straight through the C API on a connection of its own: the list's
// columns of `count` rows from the 1-based position `first`, then the corrections of their serials.
// Returns the milliseconds taken; every value is read (texts and numbers summed so that no read
// is left out).
qint64 RawPageRead(const QString& path, qint64 first, qint64 count)
{
    QElapsedTimer t;
    t.start();
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK)
        return -1;
    qint64 bytes = 0;
    double numbers = 0;
    qint64 low = 0, high = 0;
    auto run = [&](const char* sql, auto bind, bool serials) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
            return;
        bind(stmt);
        const int columns = sqlite3_column_count(stmt);
        bool firstRow = true;
        while (sqlite3_step(stmt) == SQLITE_ROW) {
            for (int c = 0; c < columns; ++c) {
                if (sqlite3_column_type(stmt, c) == SQLITE_TEXT)
                    bytes += sqlite3_column_bytes(stmt, c), bytes += sqlite3_column_text(stmt, c)[0];
                else
                    numbers += sqlite3_column_double(stmt, c);
            }
            if (serials) {
                const qint64 serial = sqlite3_column_int64(stmt, 1);
                low = firstRow ? serial : std::min(low, serial);
                high = firstRow ? serial : std::max(high, serial);
                firstRow = false;
            }
        }
        sqlite3_finalize(stmt);
    };
    run("SELECT rowid, DDSrNo, DocNo, PartyName, DedDt, Pan, DocAmt, TdsAmt FROM Tran WHERE Period = '1'"
        " ORDER BY DDSrNo, rowid LIMIT ? OFFSET ?",
        [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, count); sqlite3_bind_int64(st, 2, first - 1); }, true);
    run("SELECT DDSrNo, Mode, PartyName FROM RTran WHERE Period = '1' AND DDSrNo BETWEEN ? AND ? ORDER BY DDSrNo, rowid",
        [&](sqlite3_stmt* st) { sqlite3_bind_int64(st, 1, low); sqlite3_bind_int64(st, 2, high); }, false);
    sqlite3_close(db);
    const qint64 ms = t.elapsed();
    if (bytes < 0 || numbers < 0)
        std::printf("(negative sums)\n");
    return ms;
}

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
        OtherProgram(fx.db()).exec(QStringLiteral(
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
    const qint64 aimMs = allCorrected ? 500 : 2000;
    std::printf("%s: generated %lld rows, %lld corrected, in %lld ms (aim: under %lld ms each)\n",
                allCorrected ? "every row corrected" : "few rows corrected", static_cast<long long>(rows),
                static_cast<long long>(corrections), static_cast<long long>(t.elapsed()), static_cast<long long>(aimMs));

    bool ok = true;
    // The raw read of the same page is taken right after each figure.
    // Beside the time passed, the CPU time of the process (steadier on a shared machine), for the
    // figure and for its raw read.
    qint64 cpu = 0;
    auto report = [&](const char* what, qint64 ms, qint64 first, qint64 count, qint64 cpuMs) {
        const qint64 rawCpu = bench::CpuMs();
        const qint64 raw = RawPageRead(fx.path(), first, count);
        std::printf("  %-26s %6lld ms %-4s  raw C-API read of its rows %5lld ms  ratio %.2fx"
                    "  (CPU %lld ms, raw %lld ms)\n",
                    what, static_cast<long long>(ms), ms < aimMs ? "ok" : "OVER", static_cast<long long>(raw),
                    double(ms) / double(std::max<qint64>(raw, 1)), static_cast<long long>(cpuMs),
                    static_cast<long long>(bench::CpuMs() - rawCpu));
        ok = ok && ms < aimMs;
    };
    t.restart();
    cpu = bench::CpuMs();
    frmTransFVU3 w(session);
    const qint64 openMs = t.elapsed();
    const qint64 openCpu = bench::CpuMs() - cpu;
    // A large challan's totals follow its first page, read beside it.
    const auto* totalBox = w.findChild<QLineEdit*>(QStringLiteral("txtTotDed"));
    while (totalBox->text().isEmpty() && t.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const qint64 totalsMs = t.elapsed();
    const qint64 totalsCpu = bench::CpuMs() - cpu;
    report("open on first page", openMs, 1, std::min<qint64>(rows, kDeducteePageRows), openCpu);
    std::printf("  totals shown %6lld ms after the opening began (CPU %lld ms), total %s\n",
                static_cast<long long>(totalsMs), static_cast<long long>(totalsCpu),
                totalBox->text().isEmpty() ? "NEVER SHOWN" : qPrintable(totalBox->text()));
    ok = ok && !totalBox->text().isEmpty();
    auto* pager = w.findChild<QComboBox*>(QStringLiteral("Combo1"));
    const QAbstractItemModel* list = w.findChild<QTableView*>(QStringLiteral("lstDeductee"))->model();
    std::printf("  rows listed: %d, pages: %d\n", list->rowCount(), pager->count());
    for (int k = 0; k < pager->count(); ++k) {
        t.restart();
        cpu = bench::CpuMs();
        pager->setCurrentIndex(k);
        Q_EMIT pager->activated(k);
        const QByteArray what = "page " + QByteArray::number(k + 1);
        const qint64 ms = t.elapsed();
        report(what.constData(), ms, qint64(k) * kDeducteePageRows + 1, kDeducteePageRows, bench::CpuMs() - cpu);
        std::printf("  rows listed: %d\n", list->rowCount());
    }
    std::printf("  peak memory %ld MB\n", PeakMemoryKb() / 1024);
    {
        // Where the opening's time goes: the same reads again, one by one (after the peak memory,
        // which they would raise).
        QElapsedTimer part;
        part.start();
        const QList<DeducteeListRow> firstRows = LoadDeducteeRows(fx.db(), QStringLiteral("1"), 1, kDeducteePageRows);
        const qint64 rowsMs = part.restart();
        const PageMarks marks = PageMarks::load(fx.db(), QStringLiteral("1"), SerialRangeOf(firstRows));
        const qint64 marksMs = part.restart();
        const ChallanTotals totals = ComputeChallanTotals(fx.db(), QStringLiteral("1"));
        const qint64 totalsMs = part.restart();
        const ChallanTotals inParts = ComputeChallanTotalsInParts(fx.db(), QStringLiteral("1"), rows);
        const qint64 partsMs = part.restart();
        std::printf("  the opening's reads alone: rows %lld ms, marks %lld ms, challan totals %lld ms (%s),"
                    " in two parts %lld ms (%s)\n",
                    static_cast<long long>(rowsMs), static_cast<long long>(marksMs), static_cast<long long>(totalsMs),
                    qPrintable(totals.deducteeTotal.toString(2)), static_cast<long long>(partsMs),
                    qPrintable(inParts.deducteeTotal.toString(2)));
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
