// Reads a large .xlsx and a large .xls the way the imports do (every row of the active sheet,
// every cell's text) and reports the time and the peak memory of each reading.
//   bench_workbook [xlsx-rows [xls-rows]]   makes both files (100,000 and 65,000 rows by default)
//                                           in a temporary folder and reads each in a process of
//                                           its own
//   bench_workbook read <file>              reads one workbook row by row
//   bench_workbook table <file>             reads one workbook as a table (mixed columns as text)
//   bench_workbook make <file.xlsx> <rows>  only makes the .xlsx
//   bench_workbook texts [rows [file]]      makes an .xlsx of `rows` rows (1,048,576 by default) of
//                                           five cells, each a shared string of its own (kept as
//                                           `file` when given, to be read by another build), and
//                                           reads it row by row in a process of its own, reporting
//                                           also the longest wait between two progress calls and
//                                           what the reader counted as held
// The .xlsx is written with shared strings, as the spreadsheet program writes one; the .xls is
// written by make_bench_xls.py beside this file, which needs python3-xlwt (apt-get install
// python3-xlwt); without it the .xls part is skipped.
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

#include <cstdio>
#include <cstdlib>

using namespace mendora;
using namespace mendora::bench;

namespace {

bool MakeXlsx(const QString& path, int rows)
{
    lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* welcome = workbook_add_worksheet(book, "Welcome");
    worksheet_write_string(welcome, 2, 6, "26Q deductee corrections", nullptr);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Deductee");
    worksheet_activate(sheet);
    lxw_format* dateFormat = workbook_add_format(book);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    const char* headings[] = {"SrNo (412)", "PAN Ref (413)", "Code (414)", "PAN (415)", "Name (416)", "Section",
                              "Paid on (418)", "Amount (419)", "Tax deposited (420)", "Rate (423)",
                              "Reason for Non-deduction", "Amount as text"};
    for (int c = 0; c < 12; ++c)
        worksheet_write_string(sheet, 0, lxw_col_t(c), headings[c], nullptr);
    const QDate base(2024, 4, 1);
    char text[64];
    for (int r = 1; r <= rows; ++r) {
        worksheet_write_number(sheet, r, 0, r, nullptr);
        std::snprintf(text, sizeof text, "REF%07d", r);
        worksheet_write_string(sheet, r, 1, text, nullptr);
        worksheet_write_number(sheet, r, 2, 1 + r % 2, nullptr);
        std::snprintf(text, sizeof text, "ABCDE%04dF", r % 10000);
        worksheet_write_string(sheet, r, 3, text, nullptr);
        std::snprintf(text, sizeof text, "Deductee number %d", r);
        worksheet_write_string(sheet, r, 4, text, nullptr);
        worksheet_write_string(sheet, r, 5, "194C", nullptr);
        QDate d = base.addDays(r % 365);
        lxw_datetime when{d.year(), d.month(), d.day(), 0, 0, 0};
        worksheet_write_datetime(sheet, r, 6, &when, dateFormat);
        worksheet_write_number(sheet, r, 7, r * 1.25, nullptr);
        worksheet_write_number(sheet, r, 8, double(qRound64(r * 1.25)) / 100.0, nullptr);
        worksheet_write_number(sheet, r, 9, 1.0, nullptr);
        if (r % 50 == 0)
            worksheet_write_string(sheet, r, 10, "A", nullptr);
        std::snprintf(text, sizeof text, "%d.00", r);
        worksheet_write_string(sheet, r, 11, text, nullptr);
    }
    return workbook_close(book) == LXW_NO_ERROR;
}

int Read(const QString& path, bool asTable)
{
    const long baseKb = PeakMemoryKb();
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
    std::printf("%-5s %-5s rows=%lld file_kb=%lld open_ms=%lld total_ms=%lld rows_per_s=%.0f peak_kb=%ld base_kb=%ld chars=%lld\n",
                qPrintable(QFileInfo(path).suffix()), asTable ? "table" : "rows", static_cast<long long>(rows),
                static_cast<long long>(QFileInfo(path).size() / 1024), static_cast<long long>(openMs),
                static_cast<long long>(t.elapsed()), rows * 1000.0 / double(std::max<qint64>(1, t.elapsed())),
                PeakMemoryKb(), baseKb, static_cast<long long>(chars));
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && (args[1] == u"read" || args[1] == u"table"))
        return Read(args[2], args[1] == u"table");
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
    int rc = RunSelf({QStringLiteral("read"), xlsx}) | RunSelf({QStringLiteral("table"), xlsx});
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
