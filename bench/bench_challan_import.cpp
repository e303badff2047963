// Times the challan workbook import at growing sizes, beside the same work done on the SQLite C
// API directly, to show that a row's cost does not grow with the rows already stored.
//   bench_challan_import [rows...]   workbooks of the given rows (2,500 5,000 10,000 20,000 by
//                                    default) imported into a 26Q statement of 2013-14 holding 50
//                                    filed challans
// For each size: the import (reading, every row's checks, one transaction) and the baseline (the
// same workbook read through the same reader, each row's Challan placeholder and RChallan row
// inserted with two prepared statements in one transaction), each in a fresh copy of the
// statement; microseconds per row, their ratio and the peak memory. Aims: the import's time per
// row at the largest size within 1.5x of the smallest size's, and within 10x of the baseline.
// The exit status is 1 when an aim is missed.
#include "DatabaseTestAccess.h"
#include "BenchSupport.h"
#include "challan/ChallanImport.h"
#include "platform/Database.h"
#include "platform/WorkbookWriter.h"
#include "session/Session.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

const QString kForm = QStringLiteral("26Q"), kYear = QStringLiteral("2013-14"), kQuarter = QStringLiteral("Q2");

bool WriteWorkbook(const QString& path, int rows)
{
    WorkbookWriter out(path);
    out.addSheet(kChallanImportSheet);
    out.writeHeading({QStringLiteral("Sr"), QStringLiteral("TDS")});
    for (int r = 0; r < rows; ++r) {
        const bool book = r % 10 == 9;
        const QVariantList v = {r + 1, 1000 + r, 0, 30, 10, 100, 0, 1140 + r, book ? QStringLiteral("Y") : QStringLiteral("N"),
                                QStringLiteral("0510308"), QStringLiteral("%1").arg(10000 + r % 90000, 5, 10, QLatin1Char('0')),
                                QDate(2013, 7, 1).addDays(r % 90), book ? QVariant() : QVariant(QStringLiteral("200")), 0, 0,
                                QStringLiteral("N")};
        if (!out.writeRow(r + 2, v))
            return false;
    }
    return out.close();
}

void FileChallans(FixtureDb& fx)
{
    for (int k = 1; k <= 50; ++k)
        fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QString::number(k)},
                                           {QStringLiteral("CHLNDT"), QDate(2013, 7, 1)},
                                           {QStringLiteral("TdsAmt"), 500.0}});
}

// The baseline: the rows read through the reader, stored with prepared statements.
qint64 Baseline(sqlite3* db, const QString& path, int* stored)
{
    QElapsedTimer t;
    t.start();
    WorkbookError error;
    auto book = Workbook::open(path, error);
    auto sheet = book ? book->sheet(book->indexOf(kChallanImportSheet), error) : nullptr;
    if (!sheet)
        return -1;
    sqlite3_stmt* placeholder = nullptr;
    sqlite3_stmt* challan = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO Challan (Period) VALUES (?)", -1, &placeholder, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO RChallan (Period, TdsAmt, TDSSUR, EduCess, TDSINT, Fees, TDSOTH, PAIDBY, BSRCode,"
                       " CHALLAN, CHLNDT, MinorHead, IntAllot, OthsAllot, NILChln, vAvoMode)"
                       " VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,'A')",
                       -1, &challan, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    int next = 51;
    *stored = 0;
    for (int r = 2;; ++r) {
        const SheetRow* row = sheet->row(r);
        if (!row || row->cell(1).isEmpty())
            break;
        const QByteArray period = QByteArray::number(next++);
        sqlite3_reset(placeholder);
        sqlite3_bind_text(placeholder, 1, period.constData(), int(period.size()), SQLITE_TRANSIENT);
        sqlite3_step(placeholder);
        sqlite3_reset(challan);
        sqlite3_bind_text(challan, 1, period.constData(), int(period.size()), SQLITE_TRANSIENT);
        for (int c = 2; c <= 7; ++c)
            sqlite3_bind_double(challan, c, row->cell(c).number());
        const int texts[] = {9, 10, 11};
        for (int k = 0; k < 3; ++k) {
            const QByteArray v = row->cell(texts[k]).text().toUtf8();
            sqlite3_bind_text(challan, 8 + k, v.constData(), int(v.size()), SQLITE_TRANSIENT);
        }
        const QByteArray date = row->cell(12).dateTime().date().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(challan, 11, date.constData(), int(date.size()), SQLITE_TRANSIENT);
        const QByteArray minor = row->cell(13).text().toUtf8();
        sqlite3_bind_text(challan, 12, minor.constData(), int(minor.size()), SQLITE_TRANSIENT);
        sqlite3_bind_double(challan, 13, row->cell(14).number());
        sqlite3_bind_double(challan, 14, row->cell(15).number());
        sqlite3_bind_text(challan, 15, "N", 1, SQLITE_STATIC);
        if (sqlite3_step(challan) != SQLITE_DONE) {
            std::fprintf(stderr, "baseline insert: %s\n", sqlite3_errmsg(db));
            return -1;
        }
        ++*stored;
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(placeholder);
    sqlite3_finalize(challan);
    return t.nsecsElapsed() / 1000;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::vector<int> sizes;
    for (int k = 1; k < argc; ++k)
        sizes.push_back(std::atoi(argv[k]));
    if (sizes.empty())
        sizes = {2500, 5000, 10000, 20000};
    FakeServices services;
    TestHome home;

    std::printf("%8s %12s %12s %14s %14s %7s\n", "rows", "import ms", "baseline ms", "import us/row", "baseline us/row",
                "ratio");
    double firstPerRow = 0, lastPerRow = 0, worstRatio = 0;
    bool allStored = true;
    for (size_t k = 0; k < sizes.size(); ++k) {
        const int rows = sizes[k];
        const QString path = home.file(QStringLiteral("challans-%1.xlsx").arg(rows));
        if (!WriteWorkbook(path, rows)) {
            std::fprintf(stderr, "cannot write the workbook\n");
            return 2;
        }
        qint64 importUs = 0, baseUs = 0;
        int stored = 0, baseStored = 0;
        {
            Session session;
            FixtureDb fx(home, session, kForm, kYear, kQuarter, QStringLiteral("import-%1-C.data").arg(rows));
            FileChallans(fx);
            ChallanImportInput in;
            in.path = path;
            QElapsedTimer t;
            t.start();
            const ChallanImportResult result = ImportChallanWorkbook(fx.db(), session.period(), in);
            importUs = t.nsecsElapsed() / 1000;
            stored = result.stored;
            if (result.outcome != ChallanImportResult::Outcome::Imported)
                std::fprintf(stderr, "import ended %d at row %d: %s%s\n", int(result.outcome), result.refusedRow,
                             qPrintable(result.refusal.text), qPrintable(result.error));
        }
        {
            Session session;
            FixtureDb fx(home, session, kForm, kYear, kQuarter, QStringLiteral("base-%1-C.data").arg(rows));
            FileChallans(fx);
            baseUs = Baseline(DatabaseTestAccess::handle(fx.db()), path, &baseStored);
        }
        const double perRow = double(importUs) / rows, basePerRow = double(baseUs) / rows;
        const double ratio = perRow / std::max(basePerRow, 0.001);
        std::printf("%8d %12.1f %12.1f %14.1f %14.1f %6.1fx\n", rows, importUs / 1000.0, baseUs / 1000.0, perRow, basePerRow,
                    ratio);
        allStored = allStored && stored == rows && baseStored == rows;
        if (k == 0)
            firstPerRow = perRow;
        lastPerRow = perRow;
        worstRatio = std::max(worstRatio, ratio);
    }
    const double growth = lastPerRow / std::max(firstPerRow, 0.001);
    std::printf("time per row, largest over smallest: %.2fx; worst ratio to the baseline: %.1fx\n", growth, worstRatio);
    std::printf("peak memory:    %6ld MB\n", PeakMemoryKb() / 1024);
    const bool met = allStored && growth <= 1.5 && worstRatio <= 10;
    std::printf(met ? "aim met\n" : "aim missed\n");
    return met ? 0 : 1;
}
