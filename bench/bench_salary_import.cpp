// Times the salary workbook import against reading the same workbook's cells alone.
//   bench_salary_import [rows [filed]]   a 24Q statement of 2023-24 with `filed` salary records
//                                        (50,000 by default) and a workbook of `rows` rows
//                                        (20,000 by default): nineteen in twenty Add, one Delete
// Reports the reading alone (every row down to the first blank action, the text of each of the
// 96 cells), the import (one transaction) and the peak memory. Aim: the import within ten times
// the reading, that is of the same order. The exit status is 1 when the aim is missed.
#include "BenchSupport.h"
#include "platform/Database.h"
#include "platform/WorkbookWriter.h"
#include "salary/SalaryImport.h"
#include "session/SchemaUpgrades.h"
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

void FillStatement(Database& db, int filed)
{
    Transaction t(db);
    TypedInsert salary(db, QStringLiteral("Salary"),
                       {QStringLiteral("LineNo"), QStringLiteral("SalRecNo"), QStringLiteral("RecType"), QStringLiteral("EmpPan"),
                        QStringLiteral("EmpName"), QStringLiteral("TolSalary")});
    for (int k = 0; k < filed; ++k)
        salary.run({k + 5, k + 1, QStringLiteral("SD"), QStringLiteral("ABCPE%1F").arg(k % 10000, 4, 10, QLatin1Char('0')),
                    QStringLiteral("Employee %1").arg(k), 600000.0 + k});
    t.commit();
}

bool WriteWorkbook(const QString& path, int rows, int filed)
{
    WorkbookWriter out(path);
    out.addSheet(kSalaryImportSheet);
    out.writeHeading(SalaryImportHeadings());
    const QDate from(2023, 4, 1), to(2024, 3, 31);
    for (int r = 0; r < rows; ++r) {
        QVariantList v(kSalaryImportColumns);
        if (r % 20 == 19) {
            v[0] = QStringLiteral("Delete");
            v[1] = 1 + (r * 7) % filed;
        } else {
            v[0] = QStringLiteral("Add");
            v[2] = QStringLiteral("ABCPE%1K").arg(r % 10000, 4, 10, QLatin1Char('0'));
            v[4] = QStringLiteral("Employee added %1").arg(r);
            v[5] = QStringLiteral("W");
            v[6] = from;
            v[7] = r % 3 == 0 ? QVariant(QStringLiteral("31/03/2024")) : QVariant(to);
            for (const SalaryImportColumn& c : SalaryImportLayout())
                if (c.kind == SalaryCellKind::Amount)
                    v[c.sheetColumn - 1] = c.sheetColumn % 4 == 0 ? QVariant(QStringLiteral("%1.50").arg(r)) : QVariant(1000.0 + r);
            v[74] = QStringLiteral("N");
        }
        if (!out.writeRow(r + 2, v))
            return false;
    }
    return out.close();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int rows = argc > 1 ? std::atoi(argv[1]) : 20000;
    const int filed = argc > 2 ? std::atoi(argv[2]) : 50000;
    FakeServices services;
    TestHome home;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
    EnsureSalaryTable(session);
    RunOpeningList(session);
    fx.db().invalidateSchema();
    FillStatement(fx.db(), filed);
    const QString path = home.file(QStringLiteral("salary.xlsx"));
    if (!WriteWorkbook(path, rows, filed)) {
        std::fprintf(stderr, "cannot write the workbook\n");
        return 2;
    }

    int read = 0;
    const qint64 readMs = ReadSheetOnly(path, kSalaryImportSheet, kSalaryImportColumns, &read);
    QElapsedTimer t;
    t.start();
    WorkbookError error;
    auto book = Workbook::open(path, error);
    auto sheet = book ? book->sheet(book->indexOf(kSalaryImportSheet), error) : nullptr;
    if (!sheet) {
        std::fprintf(stderr, "cannot read the workbook\n");
        return 2;
    }
    const SalaryImportResult result = ImportSalaryRows(fx.db(), *sheet, 0);
    const qint64 importMs = t.elapsed();

    std::printf("workbook of %d rows, statement of %d salary records\n", rows, filed);
    std::printf("reading alone:  %6lld ms (%d rows)\n", static_cast<long long>(readMs), read);
    std::printf("import:         %6lld ms (%.1fx) added %d, marked deleted %d%s\n", static_cast<long long>(importMs),
                double(importMs) / double(std::max<qint64>(readMs, 1)), result.added, result.marked,
                result.failure ? qPrintable(QStringLiteral(", failed: ") + SalaryImportFailureMessage(*result.failure)) : "");
    std::printf("peak memory:    %6ld MB\n", PeakMemoryKb() / 1024);
    const bool met = !result.failure && result.added + result.marked == read && importMs <= 10 * readMs;
    std::printf(met ? "aim met\n" : "aim missed\n");
    return met ? 0 : 1;
}
