// Reads a large .xlsx and a large .xls the way the imports do (every row of the active sheet,
// every cell's text) and reports the time and the peak memory of each reading. The .xlsx's reading is
// also measured against its floor (bench_workbook_floor beside this program: the parts inflated and
// tokenized, nothing done with them), by CPU time, in the same run.
//   bench_workbook [xlsx-rows [xls-rows]]   makes both files (100,000 and 65,000 rows by default)
//                                           in a temporary folder and reads each in a process of
//                                           its own
//   bench_workbook read <file>              reads one workbook row by row
//   bench_workbook floor <file.xlsx> [pairs] runs the floor and `read` in turn, each in a process of
//                                           its own (5 pairs by default), and reports the median of
//                                           the pairs' ratios
//   bench_workbook table <file>             reads one workbook as a table (mixed columns as text)
//   bench_workbook make <file.xlsx> <rows>  only makes the .xlsx
//   bench_workbook texts [rows [file]]      makes an .xlsx of `rows` rows (1,048,576 by default) of
//                                           five cells, each a shared string of its own (kept as
//                                           `file` when given, to be read by another build), and
//                                           reads it row by row in a process of its own, reporting
//                                           also the longest wait between two progress calls and
//                                           what the reader counted as held
// The .xlsx is written with shared strings, as the spreadsheet program writes one: 20 columns, 3 texts
// unique to each row, 4 texts from small sets, 2 dates and 11 numbers (whole, in cents, and ones a
// formula would leave, such as r/7). The .xls is written by make_bench_xls.py beside this file, which
// needs python3-xlwt (apt-get install python3-xlwt); without it the .xls part is skipped.
// Exit status 1 on a failure, or when the .xlsx's rows are read in more than kFloorAim times the
// floor's CPU time.
#include "BenchSupport.h"
#include "WorkbookFiles.h"
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sys/resource.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <vector>

using namespace mendora;
using namespace mendora::bench;

namespace {

// The reading of every cell's text, as a multiple of the floor's CPU time, that the .xlsx's rows are
// held to.
constexpr double kFloorAim = 1.75;

bool MakeXlsx(const QString& path, int rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* welcome = workbook_add_worksheet(book, "Welcome");
    worksheet_write_string(welcome, 2, 6, "26Q deductee corrections", nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Deductee");
    worksheet_activate(sheet);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    const char* headings[] = {"SrNo (412)", "PAN Ref (413)", "Code (414)", "Name (416)", "Section",
                              "Paid on (418)", "Amount (419)", "Tax deposited (420)", "Rate (423)",
                              "Reason for Non-deduction", "Amount as text", "Deducted on (422)", "State",
                              "Deductee type", "Cess", "Share", "Gross", "Net", "Paid", "Month"};
    const int columns = int(std::size(headings));
    for (int c = 0; c < columns; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings[c], nullptr);
    const char* sections[] = {"194C", "194J", "194H", "194I", "194A"};
    const char* reasons[] = {"A", "B", "T", "Y"};
    const char* states[] = {"Maharashtra", "Karnataka", "Tamil Nadu", "Gujarat", "Delhi", "Kerala", "Punjab", "Assam"};
    const char* types[] = {"Company", "Individual", "Firm"};
    const double rates[] = {1.0, 2.0, 0.75, 10.0};
    const QDate base(2024, 4, 1);
    auto writeDate = [&](int r, int c, QDate d) {
        lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, lxw_row_t(r), lxw_col_t(c), &when, dateFormat);
    };
    char text[64];
    for (int r = 1; r <= rows; ++r) {
        const double amount = r * 1.25;
        const double tax = double(qRound64(amount)) / 100.0;
        worksheet_write_number(sheet, r, 0, r, nullptr);
        std::snprintf(text, sizeof text, "REF%07d", r);
        worksheet_write_string(sheet, r, 1, text, nullptr);
        worksheet_write_number(sheet, r, 2, 1 + r % 2, nullptr);
        std::snprintf(text, sizeof text, "Deductee number %d", r);
        worksheet_write_string(sheet, r, 3, text, nullptr);
        worksheet_write_string(sheet, r, 4, sections[r % 5], nullptr);
        writeDate(r, 5, base.addDays(r % 365));
        worksheet_write_number(sheet, r, 6, amount, nullptr);
        worksheet_write_number(sheet, r, 7, tax, nullptr);
        worksheet_write_number(sheet, r, 8, rates[r % 4], nullptr);
        worksheet_write_string(sheet, r, 9, reasons[r % 4], nullptr);
        std::snprintf(text, sizeof text, "%d.00", r);
        worksheet_write_string(sheet, r, 10, text, nullptr);
        writeDate(r, 11, base.addDays(r % 365 + r % 30));
        worksheet_write_string(sheet, r, 12, states[r % 8], nullptr);
        worksheet_write_string(sheet, r, 13, types[r % 3], nullptr);
        worksheet_write_number(sheet, r, 14, tax * 0.04, nullptr);
        worksheet_write_number(sheet, r, 15, r / 7.0, nullptr);
        worksheet_write_number(sheet, r, 16, amount * 1.18, nullptr);
        worksheet_write_number(sheet, r, 17, amount - tax, nullptr);
        worksheet_write_number(sheet, r, 18, r * 1000.0 + 0.5, nullptr);
        worksheet_write_number(sheet, r, 19, 1 + r % 12, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

int Read(const QString& path, bool asTable)
{
    const long baseKb = PeakMemoryKb();
    const qint64 cpuStart = CpuMs();
    QElapsedTimer t;
    t.start();
    WorkbookError error;
    auto book = Workbook::open(path, error);
    if (!book) {
        std::fprintf(stderr, "%s: %s (%s)\n", qPrintable(path), qPrintable(error.message), qPrintable(error.detail));
        return 1;
    }
    const qint64 openMs = t.elapsed();
    qint64 rows = 0, chars = 0;
    if (asTable) {
        auto table = book->table(book->activeSheet(), TableReader::Values::AsText, error);
        if (!table) {
            std::fprintf(stderr, "table: %s\n", qPrintable(error.detail));
            return 1;
        }
        while (table->next()) {
            ++rows;
            for (const QVariant& v : table->record())
                chars += v.toString().size();
        }
        if (table->error()) {
            std::fprintf(stderr, "table: %s\n", qPrintable(table->error().detail));
            return 1;
        }
    } else {
        auto sheet = book->sheet(book->activeSheet(), error);
        if (!sheet) {
            std::fprintf(stderr, "sheet: %s\n", qPrintable(error.detail));
            return 1;
        }
        for (int r = 2;; ++r) {
            const SheetRow* row = sheet->row(r);
            if (!row) {
                std::fprintf(stderr, "row %d: %s\n", r, qPrintable(sheet->error().detail));
                return 1;
            }
            if (row->cell(1).isEmpty())
                break;
            ++rows;
            for (int c = 1; c <= row->size(); ++c)
                chars += row->cell(c).text().size();
        }
    }
    const qint64 cpuMs = CpuMs() - cpuStart;
    std::printf("%-5s %-5s rows=%lld file_kb=%lld open_ms=%lld total_ms=%lld cpu_ms=%lld rows_per_s=%.0f peak_kb=%ld base_kb=%ld chars=%lld\n",
                qPrintable(QFileInfo(path).suffix()), asTable ? "table" : "rows", static_cast<long long>(rows),
                static_cast<long long>(QFileInfo(path).size() / 1024), static_cast<long long>(openMs),
                static_cast<long long>(t.elapsed()), static_cast<long long>(cpuMs),
                rows * 1000.0 / double(std::max<qint64>(1, t.elapsed())), PeakMemoryKb(), baseKb,
                static_cast<long long>(chars));
    return 0;
}

// Reads every row of the first sheet, each cell's text, with the progress call on from the opening.
int ReadTexts(const QString& path)
{
    const long baseKb = PeakMemoryKb();
    QElapsedTimer t, sinceCall;
    t.start();
    sinceCall.start();
    qint64 longestGap = 0, calls = 0;
    auto progress = [&](int) {
        longestGap = std::max(longestGap, sinceCall.restart());
        ++calls;
        return true;
    };
    WorkbookError error;
    auto book = Workbook::open(path, error, progress);
    if (!book) {
        std::fprintf(stderr, "%s: %s (%s)\n", qPrintable(path), qPrintable(error.message), qPrintable(error.detail));
        return 1;
    }
    const qint64 openMs = t.elapsed();
    const qint64 counted = book->memoryBudget().used();
    auto sheet = book->sheet(0, error);
    if (!sheet) {
        std::fprintf(stderr, "sheet: %s\n", qPrintable(error.detail));
        return 1;
    }
    sheet->setProgress(progress);
    qint64 rows = 0, chars = 0;
    while (const SheetRow* row = sheet->nextRow()) {
        ++rows;
        for (int c = 1; c <= row->size(); ++c)
            chars += row->cell(c).text().size();
    }
    if (sheet->error()) {
        std::fprintf(stderr, "row %lld: %s\n", static_cast<long long>(rows + 1), qPrintable(sheet->error().detail));
        return 1;
    }
    longestGap = std::max(longestGap, sinceCall.elapsed());
    std::printf("texts rows=%lld file_kb=%lld open_ms=%lld total_ms=%lld counted_kb=%lld peak_kb=%ld base_kb=%ld "
                "progress_calls=%lld longest_gap_ms=%lld chars=%lld\n",
                static_cast<long long>(rows), static_cast<long long>(QFileInfo(path).size() / 1024),
                static_cast<long long>(openMs), static_cast<long long>(t.elapsed()), static_cast<long long>(counted / 1024),
                PeakMemoryKb(), baseKb, static_cast<long long>(calls), static_cast<long long>(longestGap),
                static_cast<long long>(chars));
    return 0;
}

// Runs a program and gives the figure after "cpu_ms=" in what it prints (passed on); -1 when it fails.
double ChildCpuMs(const QString& program, const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return -1;
    const QByteArray out = p.readAllStandardOutput();
    std::printf("  %s", out.constData());
    const qsizetype at = out.indexOf("cpu_ms=");
    return at < 0 ? -1 : out.mid(at + 7).split(' ').value(0).toDouble();
}

// The floor and the reading of every row in turn; true when the median ratio is within the aim.
bool AgainstFloor(const QString& path, int pairs)
{
    std::vector<double> ratios;
    for (int i = 0; i < pairs; ++i) {
        const double floorMs = ChildCpuMs(QCoreApplication::applicationDirPath() + QStringLiteral("/bench_workbook_floor"), {path});
        const double readMs = ChildCpuMs(QCoreApplication::applicationFilePath(), {QStringLiteral("read"), path});
        if (floorMs <= 0 || readMs <= 0) {
            std::fprintf(stderr, "%s: the floor or the reading failed\n", qPrintable(path));
            return false;
        }
        ratios.push_back(readMs / floorMs);
    }
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    const double median = n % 2 ? ratios[n / 2] : (ratios[n / 2 - 1] + ratios[n / 2]) / 2;
    std::printf("%s: rows read as text / floor by CPU time: median of %d pairs %.2fx (%.2fx to %.2fx; aim <= %.2fx)%s\n",
                qPrintable(QFileInfo(path).fileName()), pairs, median, ratios.front(), ratios.back(), kFloorAim,
                median <= kFloorAim ? "" : ", aim missed");
    std::fflush(stdout);
    return median <= kFloorAim;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && (args[1] == u"read" || args[1] == u"table"))
        return Read(args[2], args[1] == u"table");
    if ((args.size() == 3 || args.size() == 4) && args[1] == u"floor")
        return AgainstFloor(args[2], args.size() == 4 ? std::max(1, args[3].toInt()) : 5) ? 0 : 1;
    if (args.size() == 4 && args[1] == u"make")
        return MakeXlsx(args[2], args[3].toInt()) ? 0 : 1;
    if (args.size() == 3 && args[1] == u"read-texts")
        return ReadTexts(args[2]);
    if (args.size() >= 2 && args[1] == u"texts") {
        const qint64 rows = args.size() > 2 ? args[2].toLongLong() : 1048576;
        QTemporaryDir dir;
        const QString path = args.size() > 3 ? args[3] : dir.filePath(QStringLiteral("texts.xlsx"));
        if (!mendora::test::XlsxDistinctTexts(path, rows, 5)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
        return RunSelf({QStringLiteral("read-texts"), path});
    }
    const int xlsxRows = args.size() > 1 ? args[1].toInt() : 100000;
    const int xlsRows = args.size() > 2 ? args[2].toInt() : 65000;
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("bench.xlsx"));
    const QString xls = dir.filePath(QStringLiteral("bench.xls"));
    // Made in a process of its own: a process's peak memory passes on to the processes it starts.
    QProcess make;
    make.setProcessChannelMode(QProcess::ForwardedChannels);
    make.start(QCoreApplication::applicationFilePath(), {QStringLiteral("make"), xlsx, QString::number(xlsxRows)});
    if (!make.waitForFinished(-1) || make.exitCode() != 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(xlsx));
        return 1;
    }
    int rc = RunSelf({QStringLiteral("floor"), xlsx}) | RunSelf({QStringLiteral("table"), xlsx});
    QProcess python;
    python.setProcessChannelMode(QProcess::ForwardedChannels);
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(MENDORA_BENCH_DIR "/make_bench_xls.py"), QString::number(xlsRows), xls});
    if (!python.waitForFinished(-1) || python.exitCode() != 0) {
        std::printf("xls skipped: make_bench_xls.py needs /usr/bin/python3 with python3-xlwt\n");
        return rc;
    }
    return rc | RunSelf({QStringLiteral("read"), xls}) | RunSelf({QStringLiteral("table"), xls});
}
