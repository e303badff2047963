// Times the deductee correction workbook import against reading the same workbook's cells alone.
//   bench_correction_import [rows [filed [copy]]]   a 26Q statement of `filed` deductee rows (200,000 by
//                                            default) in ten challans and a workbook of `rows`
//                                            correction rows (50,000 by default): six in ten
//                                            Modify, three Add, one Delete
// Reports the reading alone (every row of the active sheet down to the first blank operation word,
// the text of each cell of the layout), the first import, a second import of the same workbook
// (which adds nothing) and the peak memory; with `copy`, the statement after both imports is
// written there (to compare the stored rows of two builds). Aim: each import within twice the reading. The exit
// status is 1 when the aim is missed.
#include "BenchSupport.h"
#include "exchange/CorrectionImport.h"
#include "platform/Database.h"
#include "platform/WorkbookWriter.h"
#include "session/Session.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

constexpr int kChallans = 10;
constexpr int kLastColumn = 19;   // the 26Q layout ends with the reason in column 19

void FillStatement(Database& db, int filed)
{
    Transaction t(db);
    for (int c = 1; c <= kChallans; ++c)
        db.insert(QStringLiteral("Challan"), {{QStringLiteral("Period"), QString::number(c)}});
    TypedInsert tran(db, QStringLiteral("Tran"),
                     {QStringLiteral("Glcd"), QStringLiteral("Period"), QStringLiteral("DocNo"), QStringLiteral("DDSrNo"),
                      QStringLiteral("Status"), QStringLiteral("PartyName"), QStringLiteral("Pan"), QStringLiteral("DocAmt"),
                      QStringLiteral("DocDt"), QStringLiteral("DedDt"), QStringLiteral("GrossAmt"), QStringLiteral("TaxAllot"),
                      QStringLiteral("TdsRate")});
    const QDate paid(2023, 4, 10);
    for (int k = 0; k < filed; ++k)
        tran.run({1, QString::number(1 + k % kChallans), QString::number(k + 1), 1 + k / kChallans, 1,
                  QStringLiteral("Filed party %1").arg(k), QStringLiteral("ABCPE%1F").arg(k % 10000, 4, 10, QLatin1Char('0')),
                  1000.0 + k, paid, paid, 100.0, 100.0, 10.0});
    t.commit();
}

bool WriteWorkbook(const QString& path, int rows, int filed)
{
    WorkbookWriter out(path);
    out.addSheet(QStringLiteral("Welcome"));
    out.write(3, 7, QStringLiteral("26Q deductee corrections"));
    out.addSheet(QStringLiteral("Deductee"));
    QStringList headings;
    for (int c = 1; c <= kLastColumn; ++c)
        headings.append(QStringLiteral("Column %1").arg(c));
    out.writeHeading(headings);
    const int perChallan = filed / kChallans;
    const QDate base(2023, 4, 1);
    for (int r = 0; r < rows; ++r) {
        const int kind = r % 10;   // 0-5 Modify, 6-8 Add, 9 Delete
        const QString word = kind < 6 ? QStringLiteral("Modify") : kind < 9 ? QStringLiteral("Add") : QStringLiteral("Delete");
        const QDate day = base.addDays(r % 90);
        QVariantList v = {word, 1 + (r / kChallans) % perChallan, QString::number(1 + r % kChallans),
                          QStringLiteral("REF%1").arg(r), QVariant(), QVariant(),
                          QStringLiteral("ABCPE%1K").arg(r % 10000, 4, 10, QLatin1Char('0')),
                          QStringLiteral("Deductee number %1").arg(r), QVariant(), day,
                          // every fifth amount typed as text with separators
                          r % 5 == 0 ? QVariant(QStringLiteral("1,%1.50").arg(r % 1000, 3, 10, QLatin1Char('0'))) : QVariant(1000.5 + r),
                          100.05, 0.0, 4.0, QVariant(), 104.05, day, 10.0, r % 50 == 0 ? QStringLiteral("A") : QString()};
        if (!out.writeRow(r + 2, v))
            return false;
    }
    out.setActiveSheet(1);
    return out.close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 50000;
    const int filed = argc > 2 ? std::atoi(argv[2]) : 200000;
    FakeServices services;
    TestHome home;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1"));
    FillStatement(fx.db(), filed);
    const QString path = home.file(QStringLiteral("corrections.xlsx"));
    if (!WriteWorkbook(path, rows, filed)) {
        std::fprintf(stderr, "cannot write the workbook\n");
        return 2;
    }

    int read = 0;
    qint64 cpu = CpuMs();
    const qint64 readMs = ReadSheetOnly(path, QString(), kLastColumn, &read);
    const qint64 readCpu = CpuMs() - cpu;
    QElapsedTimer t;
    t.start();
    cpu = CpuMs();
    const CorrectionImportResult first = ImportCorrectionWorkbook(fx.db(), session.period(), path);
    const qint64 firstMs = t.elapsed();
    const qint64 firstCpu = CpuMs() - cpu;
    t.restart();
    cpu = CpuMs();
    const CorrectionImportResult second = ImportCorrectionWorkbook(fx.db(), session.period(), path);
    const qint64 secondMs = t.elapsed();
    const qint64 secondCpu = CpuMs() - cpu;

    if (argc > 3 && !fx.db().backupTo(QString::fromLocal8Bit(argv[3])))
        std::fprintf(stderr, "cannot write the copy\n");
    std::printf("workbook of %d rows, statement of %d filed deductee rows\n", rows, filed);
    std::printf("reading alone:  %6lld ms (%d rows)\n", static_cast<long long>(readMs), read);
    std::printf("first import:   %6lld ms (%.1fx) added %d, modified %d, deleted %d, refused %lld\n",
                static_cast<long long>(firstMs), double(firstMs) / double(std::max<qint64>(readMs, 1)), first.added,
                first.modified, first.deleted, static_cast<long long>(first.refused.size()));
    std::printf("second import:  %6lld ms (%.1fx) added %d, already added %d\n", static_cast<long long>(secondMs),
                double(secondMs) / double(std::max<qint64>(readMs, 1)), second.added, second.alreadyAdded);
    std::printf("CPU time: reading %lld ms, first import %lld ms (%.1fx), second import %lld ms (%.1fx)\n",
                static_cast<long long>(readCpu), static_cast<long long>(firstCpu),
                double(firstCpu) / double(std::max<qint64>(readCpu, 1)), static_cast<long long>(secondCpu),
                double(secondCpu) / double(std::max<qint64>(readCpu, 1)));
    std::printf("peak memory:    %6ld MB\n", PeakMemoryKb() / 1024);
    const bool met = first.rowsRead == read && firstMs <= 2 * readMs && secondMs <= 2 * readMs;
    std::printf(met ? "aim met\n" : "aim missed\n");
    return met ? 0 : 1;
}
