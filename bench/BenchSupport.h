#pragma once
// What the benchmarks share: the peak memory of the process, its CPU time and a sheet read alone.
#include "platform/Database.h"
#include "platform/Workbook.h"
#include "session/LineNumbers.h"
#include "session/PartyBuckets.h"
#include "session/TranRows.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QProcess>
#include <QStringList>
#include <QString>
#include <sys/resource.h>

#include <cstdio>
#include <memory>
#include <ctime>

namespace mendora::bench {

// Challans 1 to `challans` of a statement and `filed` filed deductee rows dealt over them in turn
// (row k: challan 1 + k % challans, serial 1 + k / challans, line number k + 1), filed as an import
// leaves them.
inline void FillDeducteeStatement(Database& db, int filed, int challans)
{
    Transaction t(db);
    for (int c = 1; c <= challans; ++c)
        db.insert(QStringLiteral("Challan"), {{QStringLiteral("Period"), QString::number(c)}});
    // Stored as the import stores a statement's rows, through the writer of Tran's rows.
    const std::unique_ptr<TypedInsert> tran = FiledTranRows(
        db, {QStringLiteral("Glcd"), QStringLiteral("Period"), QStringLiteral("DocNo"), QStringLiteral("DDSrNo"),
             QStringLiteral("Status"), QStringLiteral("PartyName"), QStringLiteral("Pan"), QStringLiteral("DocAmt"),
             QStringLiteral("DocDt"), QStringLiteral("DedDt"), QStringLiteral("GrossAmt"), QStringLiteral("TaxAllot"),
             QStringLiteral("TdsRate")});
    const QDate paid(2023, 4, 10);
    FiledLineNumbers lineNumbers;
    for (int k = 0; k < filed; ++k) {
        tran->run({1, QString::number(1 + k % challans), QString::number(k + 1), 1 + k / challans, 1,
                  QStringLiteral("Filed party %1").arg(k), QStringLiteral("ABCPE%1F").arg(k % 10000, 4, 10, QLatin1Char('0')),
                  1000.0 + k, paid, paid, 100.0, 100.0, 10.0});
        lineNumbers.take(k + 1);
    }
    // Their line numbers, as the import records them after storing them, and their parties, as the
    // PAN editor counts them where it first lists them.
    FiledTranRowsStored(db, lineNumbers);
    RecordPartyBuckets(db);
    t.commit();
}

// Runs this program again with other arguments, so that each measured step has a peak memory of its own.
inline int RunSelf(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    return p.exitCode();
}

// The largest resident size the process has had, in KiB.
inline long PeakMemoryKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

// The CPU time the process has used so far, in milliseconds: on a machine shared with other work,
// a steadier figure than the time that passed.
inline qint64 CpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// The reader's time alone for a sheet of the workbook (by name; empty: the active one): every row
// up to the first whose column 1 is empty, columns 1..lastColumn read as text, nothing stored.
// -1 when the workbook does not open.
inline qint64 ReadSheetOnly(const QString& path, const QString& sheetName, int lastColumn, int* rowsRead)
{
    QElapsedTimer t;
    t.start();
    WorkbookError error;
    auto book = Workbook::open(path, error);
    if (!book)
        return -1;
    auto sheet = book->sheet(sheetName.isEmpty() ? book->activeSheet() : book->indexOf(sheetName), error);
    qint64 characters = 0;
    int n = 0;
    for (int r = 2;; ++r) {
        const SheetRow* row = sheet->row(r);
        if (!row || row->cell(1).isEmpty())
            break;
        ++n;
        for (int c = 1; c <= lastColumn; ++c)
            characters += row->cell(c).text().size();
    }
    *rowsRead = n;
    std::fprintf(stderr, "(%lld characters)\n", static_cast<long long>(characters));
    return t.elapsed();
}

} // namespace mendora::bench
