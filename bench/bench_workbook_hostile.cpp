// Reads crafted .xlsx and .xls workbooks whose cost multiplies past the reader's per-item ceilings, each in
// a process of its own, and reports how each ends (read or refused), its time and its peak memory;
// for the shapes that unpack to gigabytes, also the time from a Cancel to the reader's stop.
//   bench_workbook_hostile              makes every shape in a temporary folder and reads each
//   bench_workbook_hostile read <file>  reads one workbook: every row, every cell's text
//   bench_workbook_hostile read-all <file>  the same, for every sheet of the workbook
//   bench_workbook_hostile make <folder>    only makes every shape, in that folder
//   bench_workbook_hostile cancel <file> <ms>   the same, cancelled at the first progress call after <ms>
//   bench_workbook_hostile challan <file>   the challan import of the workbook into a 26Q statement
//   bench_workbook_hostile make-large <file> <rows> <columns>   only makes a large workbook of numbers
// Each reading also reports the longest stretch between two progress calls (from the start to the
// first and from the last to the end included), in milliseconds, the work its meter counted, and
// the processor time each unit of it took. Each shape is read kRuns times; at the end, the dearest
// shape's nanoseconds a unit (the least of its runs, so that a run slowed by other work on the
// machine does not count) are set against the median of all shapes that did at least a progress
// call's work.
#include "BenchSupport.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "WorkbookFiles.h"
#include "challan/ChallanImport.h"
#include "session/Session.h"
#include "platform/Workbook.h"
#include "platform/workbook/WorkbookFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

// The largest resident size of this process since it started its program, in KiB (the peak the
// system counts for a started process begins at its parent's).
long PeakSinceStartKb()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return PeakMemoryKb();
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    return PeakMemoryKb();
}

// The longest time between two progress calls, the start and the end counting as calls.
class Gaps {
public:
    Gaps() { m_clock.start(); }
    void call()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longest = std::max(m_longest, now - m_last);
        m_last = now;
    }
    double longestMs()
    {
        call();
        return double(m_longest) / 1e6;
    }

private:
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

// The processor time this process has used, in nanoseconds.
qint64 CpuNs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

int Read(const QString& path, qint64 cancelAfterMs, bool allSheets = false)
{
    const long baseKb = PeakSinceStartKb();
    const qint64 cpuStart = CpuNs();
    QElapsedTimer t;
    t.start();
    qint64 cancelledAt = -1;
    int calls = 0;
    Gaps gaps;
    auto progress = [&](int) {
        ++calls;
        gaps.call();
        if (cancelAfterMs >= 0 && t.elapsed() >= cancelAfterMs) {
            cancelledAt = t.elapsed();
            return false;
        }
        return true;
    };
    WorkbookError error;
    auto book = Workbook::open(path, error, progress);
    qint64 rows = 0, cells = 0;
    int refusedSheets = 0;
    for (int s = 0; book && s < (allSheets ? book->sheetCount() : 1); ++s) {
        auto sheet = book->sheet(s, error);
        if (sheet) {
            sheet->setProgress(progress);
            while (const SheetRow* row = sheet->nextRow()) {
                ++rows;
                for (int c = 1; c <= row->size(); ++c)
                    cells += row->cell(c).isEmpty() ? 0 : 1;
            }
            error = sheet->error();
        }
        if (error)
            ++refusedSheets;
        if (error.kind == WorkbookError::Kind::Cancelled)
            break;
    }
    if (allSheets && book)
        std::printf("sheets=%d refused_sheets=%d ", int(book->sheetCount()), refusedSheets);
    const qint64 ms = t.elapsed();
    std::printf("%-28s %-9s rows=%lld cells=%lld ms=%lld peak_kb=%ld base_kb=%ld progress_calls=%d",
                qPrintable(QFileInfo(path).completeBaseName()), error ? "refused" : "read", static_cast<long long>(rows),
                static_cast<long long>(cells), static_cast<long long>(ms), PeakSinceStartKb(), baseKb, calls);
    if (cancelledAt >= 0)
        std::printf(" stop_after_cancel_ms=%lld", static_cast<long long>(ms - cancelledAt));
    std::printf(" longest_gap_ms=%.0f", gaps.longestMs());
    if (book) {
        const qint64 work = book->workMeter().used();
        std::printf(" work=%lld longest_work=%lld ns_per_unit=%.2f", static_cast<long long>(work),
                    static_cast<long long>(book->workMeter().longestStretch()),
                    work > 0 ? double(CpuNs() - cpuStart) / double(work) : 0.0);
    }
    std::printf(" (%s)\n", qPrintable(error.detail));
    return 0;
}

// The challan import of the workbook, as the window runs it, into a 26Q statement.
int Challan(const QString& path)
{
    FakeServices services;
    TestHome home;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2013-14"), QStringLiteral("Q2"),
                 QStringLiteral("hostile-C.data"));
    const long baseKb = PeakSinceStartKb();
    int calls = 0;
    Gaps gaps;
    ChallanImportInput in;
    in.path = path;
    in.progress = [&](int) {
        ++calls;
        gaps.call();
        return true;
    };
    QElapsedTimer t;
    t.start();
    const ChallanImportResult result = ImportChallanWorkbook(fx.db(), session.period(), in);
    const std::optional<ValidationMessage> message = ChallanImportMessage(result);
    std::printf("%-28s challan   outcome=%d stored=%d ms=%lld peak_kb=%ld base_kb=%ld progress_calls=%d longest_gap_ms=%.0f (%s)\n",
                qPrintable(QFileInfo(path).completeBaseName()), int(result.outcome), result.stored,
                static_cast<long long>(t.elapsed()), PeakSinceStartKb(), baseKb, calls, gaps.longestMs(),
                qPrintable(message ? message->text.simplified() : result.error));
    return 0;
}

// Runs this program again as RunSelf does, its output passed on and kept.
int RunSelfKeeping(const QStringList& args, QByteArray& output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QCoreApplication::applicationFilePath(), args);
    while (p.waitForReadyRead(-1)) {
        const QByteArray more = p.readAll();
        std::fwrite(more.constData(), 1, size_t(more.size()), stdout);
        std::fflush(stdout);
        output += more;
    }
    p.waitForFinished(-1);
    return p.exitCode();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"read")
        return Read(args[2], -1);
    if (args.size() == 3 && args[1] == u"read-all")
        return Read(args[2], -1, true);
    if (args.size() == 4 && args[1] == u"cancel")
        return Read(args[2], args[3].toLongLong());
    if (args.size() == 3 && args[1] == u"challan")
        return Challan(args[2]);
    if (args.size() == 5 && args[1] == u"make-large")
        return XlsxLargeWorkbook(args[2], QStringLiteral("Sheet1"), args[3].toLongLong(), args[4].toInt()) ? 0 : 1;

    QTemporaryDir temporary;
    const bool makeOnly = args.size() == 3 && args[1] == u"make";
    const QDir dir(makeOnly ? args[2] : temporary.path());
    auto file = [&](const char* name) { return dir.filePath(QString::fromLatin1(name) + QStringLiteral(".xlsx")); };
    struct Shape {
        QString path;
        bool made;
        qint64 cancelAfterMs;   // -1: read to the end
        bool allSheets = false;
        bool challan = false;   // read on the challan import too
    };
    QList<Shape> shapes = {
        {file("string-in-1000-cells"), XlsxSharedStringInCells(file("string-in-1000-cells"), 1000, 1 << 20), -1},
        {file("string-in-3000-cells"), XlsxSharedStringInCells(file("string-in-3000-cells"), 3000, 1 << 20), -1},
        {file("a1-60m-times"), XlsxRepeatedReference(file("a1-60m-times"), 60000000), -1},
        {file("60000-relationships"), XlsxManyRelationships(file("60000-relationships"), 60000, 1 << 20), -1},
        {file("sheet-past-4gib"), XlsxSheetWithoutRows(file("sheet-past-4gib"), limits::kPartBytes + (1 << 20)), -1},
        {file("sheet-4gib-no-rows"), XlsxSheetWithoutRows(file("sheet-4gib-no-rows"), limits::kPartBytes - 1024), 2000},
        {file("2gib-rows-without-r"), XlsxRowsWithoutNumber(file("2gib-rows-without-r"), 0, (qint64(2) << 30) / 26), -1},
        {file("2gib-rows-without-r"), true, 300},
        {file("rows-past-last"), XlsxRowsWithoutNumber(file("rows-past-last"), 1048576, 10), -1},
        // Shapes whose cost grew with the square of what they state, and a legitimate large read
        // packed as far as the reader takes, cancelled.
        {file("tag-100000-attributes"), XlsxTagAttributes(file("tag-100000-attributes"), 100000), -1},
        {file("tag-350000-attributes"), XlsxTagAttributes(file("tag-350000-attributes"), 350000), -1},
        {file("root-200000-prefixes"), XlsxDeclaredPrefixes(file("root-200000-prefixes"), 0, 200000, 20000), -1},
        {file("48-levels-100000-prefixes"), XlsxDeclaredPrefixes(file("48-levels-100000-prefixes"), 48, 100000, 20000), -1},
        {file("2978-end-records"), XlsxEndRecords(file("2978-end-records"), 2978, 10000), -1},
        {file("65536-colliding-names"), XlsxCollidingNames(file("65536-colliding-names"), 65536), -1},
        {file("65536-sheets-one-part"), XlsxSheetsOnePart(file("65536-sheets-one-part"), 65536, 2000), -1, true},
        {file("9-long-strings-in-turn"), XlsxLongStringsInTurn(file("9-long-strings-in-turn"), 9, 1 << 20, 1 << 20), -1},
        {file("strings-4gib-empty"), XlsxEmptyElementsAfterString(file("strings-4gib-empty"), (qint64(4) << 30) - (1 << 20)), -1},
        {file("1gib-packed-100"), XlsxPackedFiller(file("1gib-packed-100"), qint64(1) << 30, false), -1},
        {file("1gib-packed-100"), true, 300},
    };
    // .xls: a long shared string in many cells; long shared strings named in turn; a string
    // table followed by ten million CONTINUE records; sheets that would read one stretch of the
    // stream again (read all of them); Excel 5/95 sheets stating large rectangles, and a full one.
    auto xls = [&](const char* name, const QByteArray& bytes, bool allSheets = false) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".xls"));
        return Shape{path, WriteFile(path, bytes), -1, allSheets};
    };
    shapes += {
        xls("xls-backwards-string-20000", XlsBackwardsSharedString(20000, 65535)),
        xls("xls-one-cell-20000-times", XlsOneCellRepeated(20000, 65535)),
        xls("xls95-dimension-after-cell", Xls95Stated(1, 65535, 256, true)),
        xls("xls95-8-dimension-after-cell", Xls95Stated(8, 65535, 64, true)),
        xls("xls95-10-sheets-at-ceiling", Xls95Stated(10, 65535, 64, false)),
        xls("xls95-40-sheets-at-ceiling", Xls95Stated(40, 65535, 64, false)),
        xls("xls95-1-sheet-at-ceiling", Xls95Stated(1, 65535, 64, false)),
        xls("xls95-5-sheets-at-ceiling", Xls95Stated(5, 65535, 64, false)),
        xls("xls-17-strings-in-turn", XlsLongStringsAlternating(17, 65535, 65536, 8)),
        xls("xls-sst-10m-continues", XlsStringTableThenContinues(10000000)),
        xls("xls-65536-sheets-one-place", XlsSheetsAtOneOffset(65536, 2000), true),
        xls("xls-65536-nested-sheets", XlsNestedSubstreams(65536), true),
        xls("xls95-full-sheet", Xls95FullWidth(16384)),
    };
    // .xls shapes whose work the meter counts, each also through the challan import: a CODEPAGE
    // record repeated (a decoder made for each, once); compound files whose header names every
    // sector as the allocation table's, or whose directory chain runs through the whole file;
    // sheet records naming places inside filler records, from each of which a sheet reads the
    // same cells (read all of them).
    const QByteArray road = "Challan_Addition";
    const QByteArray roadStream = BiffWorkbook(QString::fromLatin1(road), BiffLabel(0, 0, "Sr") + BiffNumber(1, 0, 1));
    auto metered = [&](const char* name, const QByteArray& bytes, bool allSheets = false) {
        Shape shape = xls(name, bytes, allSheets);
        shape.challan = true;
        return shape;
    };
    auto sparse = [&](const char* name, const std::function<bool(const QString&)>& write) {
        const QString path = dir.filePath(QString::fromLatin1(name) + QStringLiteral(".xls"));
        return Shape{path, write(path), -1, false, true};
    };
    shapes += {
        metered("xls95-codepage-54936-60000", Xls95RepeatedCodePage(54936, 60000, "\xD6\xD0\xCE\xC4", road)),
        metered("xls95-codepage-54936-2m", Xls95RepeatedCodePage(54936, 2000000, "\xD6\xD0\xCE\xC4", road)),
        sparse("xls-fat-everywhere-1gib",
               [&](const QString& path) { return WriteXlsFatEverywhere(path, qint64(1) << 30, roadStream); }),
        sparse("xls-directory-chain-768mib",
               [&](const QString& path) { return WriteXlsLongDirectoryChain(path, qint64(768) << 20, roadStream); }),
        metered("xls-256-offsets-in-filler", XlsSheetOffsetsInFiller(256, 1 << 20, road), true),
        metered("xls-16384-offsets-in-filler", XlsSheetOffsetsInFiller(16384, 1 << 20, road), true),
    };
    // Excel 5/95 sheets of ordinary shape, for timing the reader against an earlier one (these
    // read before the full sheet could be).
    if (makeOnly)
        shapes += {xls("xls95-65000x12", Xls95Sheet(65000, 12)), xls("xls95-65000x12-no-dates", Xls95Sheet(65000, 12, false)),
                   xls("xls95-4096x256", Xls95Sheet(4096, 256))};
    // Parts in UTF-16 (names holding characters whose code holds the byte of '>' or '<'), tags
    // that cost by their attributes against the same bytes in one, a token at the ceiling given in
    // many pieces, each on the reader and the challan import; and a full sheet of numbers.
    {
        const QString sheet = kChallanImportSheet;
        auto road = [&](const char* name, bool made) { return Shape{file(name), made, -1, false, true}; };
        shapes += {
            road("utf16-100000-attributes", XlsxUtf16TagAttributes(file("utf16-100000-attributes"), 100000, sheet)),
            road("utf16-100000-ns-20000-rows", XlsxUtf16Declarations(file("utf16-100000-ns-20000-rows"), 100000, 20000, sheet)),
            road("utf16-string-le", XlsxUtf16SharedString(file("utf16-string-le"), false, sheet)),
            road("utf16-string-be", XlsxUtf16SharedString(file("utf16-string-be"), true, sheet)),
            road("20000-rows-128-attributes", XlsxRowsOfAttributes(file("20000-rows-128-attributes"), 20000, 128, false, sheet)),
            road("20000-rows-1-long-attribute", XlsxRowsOfAttributes(file("20000-rows-1-long-attribute"), 20000, 128, true, sheet)),
            road("token-at-ceiling", XlsxLongToken(file("token-at-ceiling"), limits::kTokenBytes - 40, 1000, sheet)),
            road("1048576x4-dates-as-text", XlsxDateCells(file("1048576x4-dates-as-text"), sheet, 1048576, 4)),
            Shape{file("1048576x20"), XlsxLargeWorkbook(file("1048576x20"), sheet, 1048576, 20), -1},
        };
    }
    int rc = 0;
    constexpr int kRuns = 3;
    struct Cost {
        QString shape;
        double nsPerUnit;
    };
    QList<Cost> costs;
    for (const Shape& s : shapes) {
        if (makeOnly) {
            rc |= s.made ? 0 : 1;
            continue;
        }
        if (!s.made) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(s.path));
            rc = 1;
            continue;
        }
        std::printf("file_kb=%lld ", static_cast<long long>(QFileInfo(s.path).size() / 1024));
        std::fflush(stdout);
        double least = -1;
        for (int run = 0; run < kRuns; ++run) {
            if (run > 0)
                std::printf("           ");
            QByteArray output;
            rc |= s.cancelAfterMs < 0
                      ? RunSelfKeeping({s.allSheets ? QStringLiteral("read-all") : QStringLiteral("read"), s.path}, output)
                      : RunSelfKeeping({QStringLiteral("cancel"), s.path, QString::number(s.cancelAfterMs)}, output);
            const qsizetype work = output.indexOf(" work="), cost = output.indexOf(" ns_per_unit=");
            if (work >= 0 && cost >= 0 && output.mid(work + 6).split(' ').value(0).toLongLong() >= WorkMeter::kPace) {
                const double ns = output.mid(cost + 13).split(' ').value(0).toDouble();
                least = least < 0 ? ns : std::min(least, ns);
            }
        }
        if (least >= 0)
            costs.append({QFileInfo(s.path).completeBaseName(), least});
        if (s.challan)
            rc |= RunSelf({QStringLiteral("challan"), s.path});
    }
    if (!costs.isEmpty()) {
        std::sort(costs.begin(), costs.end(), [](const Cost& a, const Cost& b) { return a.nsPerUnit < b.nsPerUnit; });
        const qsizetype n = costs.size();
        const double median = n % 2 ? costs[n / 2].nsPerUnit : (costs[n / 2 - 1].nsPerUnit + costs[n / 2].nsPerUnit) / 2;
        std::printf("ns_per_unit over %lld shapes: cheapest %.2f (%s), median %.2f, dearest %.2f (%s) = %.2f x the median\n",
                    static_cast<long long>(n), costs.first().nsPerUnit, qPrintable(costs.first().shape), median,
                    costs.last().nsPerUnit, qPrintable(costs.last().shape), median > 0 ? costs.last().nsPerUnit / median : 0.0);
    }
    return rc;
}
