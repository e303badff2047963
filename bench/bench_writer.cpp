// Times the correction statement writer (CreateFile) beside the import of the same statement,
// with every deductee row corrected through the deductee save, and reports the writer's peak memory.
//   bench_writer                          writes two 26Q statements with bench_tds_generator: 100,000
//                                         deductee rows in 20 challans, and 450,000 rows in one
//                                         challan; prepares and compares on both
//   bench_writer [--runs N] <file.tds>...  prepares and compares on the given statements
//   bench_writer prepare <file.tds> <home> imports into the program folder <home> (laid out when
//                                         new) and corrects every deductee row; not timed
//   bench_writer write <file.tds> <home>   opens the prepared statement of <home> and writes it
//   bench_writer import <file.tds>         the import alone, in a temporary program folder
// A comparison runs the import and the writer in turn, each in a process of its own, N times (3 by
// default), and reports the medians of the times and of the processor times (user and system, of
// the whole process). Aims: writing takes no longer than importing, its processor time at most 0.7
// of the import's (so that on one processor, `taskset -c 0 bench_writer`, writing still takes no
// longer), and the writer's peak memory (of its whole process) stays under 200 MB. The exit status
// is 1 when an aim is missed.
#include "BenchSupport.h"
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeSave.h"
#include "import/ImportDriver.h"
#include "platform/Database.h"
#include "platform/SqlScript.h"
#include "session/Session.h"
#include "writer/CreateFile.h"
#include "Fakes.h"
#include "TestHome.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

// The processor time of this process so far, user and system, in milliseconds.
long CpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000L + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000L;
}

qint64 Count(Database& db, const char* table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(table))).toLongLong();
}

// A program folder that lasts beyond this process: resources/ laid out and base.sys built once.
bool LayOutHome(const QString& home)
{
    qputenv("MENDORA_HOME", QFile::encodeName(home));
    if (QFileInfo::exists(QDir(home).filePath(QStringLiteral("base.sys"))))
        return true;
    const QString resources = SourcePath(QStringLiteral("resources"));
    QDirIterator it(resources, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString target = QDir(home).filePath(QDir(resources).relativeFilePath(f));
        QDir().mkpath(QFileInfo(target).path());
        QFile::copy(f, target);
    }
    QString error;
    if (!CreateDatabaseFromScript(SourcePath(QStringLiteral("resources/master.sql")), QDir(home).filePath(QStringLiteral("base.sys")), &error)) {
        std::fprintf(stderr, "cannot build base.sys: %s\n", qPrintable(error));
        return false;
    }
    return true;
}

ImportResult Import(Session& s, const QString& path, bool reset)
{
    ImportRequest r;
    r.path = path;
    r.reset = reset;
    return ImportConsolidatedStatement(s, r);
}

int RunImport(const QString& path)
{
    TestHome home;
    FakeServices fakes;
    Session s;
    QElapsedTimer t;
    t.start();
    const ImportResult result = Import(s, path, true);
    const qint64 ms = t.elapsed();
    if (result.outcome != ImportOutcome::Imported) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.failure));
        return 1;
    }
    std::printf("import rows=%lld ms=%lld cpu_ms=%ld peak_kb=%ld\n", static_cast<long long>(Count(s.g_WorkDb, "Tran")),
                static_cast<long long>(ms), CpuMs(), PeakMemoryKb());
    return 0;
}

// Imports the statement anew and corrects every deductee row as the editor's save stores a
// modification: a larger payment and tax, the other boxes left blank.
int RunPrepare(const QString& path, const QString& home)
{
    if (!LayOutHome(home))
        return 1;
    FakeServices fakes;
    Session s;
    QElapsedTimer t;
    t.start();
    const ImportResult result = Import(s, path, true);
    if (result.outcome != ImportOutcome::Imported) {
        std::fprintf(stderr, "import failed: %s\n", qPrintable(result.failure));
        return 1;
    }
    Database& db = s.g_WorkDb;
    const DeducteeIdentity id = DeducteeIdentity::fromSession(s);
    qint64 corrected = 0;
    {
        Transaction tx(db);
        RowCursor q(db, QStringLiteral("SELECT Period, DDSrNo, DocNo, DocAmt, GrossAmt FROM Tran ORDER BY rowid"));
        while (q.next()) {
            DeducteeScreenValues in;
            in.challan = q.value(0).toString();
            in.ddSrNo = q.value(1).toString();
            in.docNo = q.value(2).toString();
            const Money gross = Money::fromVariantOrZero(q.value(3)) + Money::fromRupees(1000);
            const Money tax = Money::fromVariantOrZero(q.value(4)) + Money::fromRupees(20);
            in.rGross = gross.toString(2);
            in.rTds = tax.toString(2);
            in.total = in.rTds;
            in.rPaid = in.rTds;
            SaveDeducteeCorrection(db, id, in);
            ++corrected;
        }
        tx.commit();
    }
    std::printf("prepared %s: %lld deductee rows in %lld challans, %lld corrected, in %lld ms\n",
                qPrintable(QFileInfo(path).fileName()), static_cast<long long>(Count(db, "Tran")),
                static_cast<long long>(Count(db, "Challan")), static_cast<long long>(corrected),
                static_cast<long long>(t.elapsed()));
    return 0;
}

int RunWrite(const QString& path, const QString& home)
{
    if (!LayOutHome(home))
        return 1;
    FakeServices fakes;
    Session s;
    // The statement's working database exists: the import keeps it and the hub opens it.
    const ImportResult result = Import(s, path, false);
    if (result.outcome != ImportOutcome::Reused || !s.g_WorkDb.open(s.g_WorkDbName)) {
        std::fprintf(stderr, "%s has not been prepared in %s\n", qPrintable(path), qPrintable(home));
        return 1;
    }
    s.g_FileCreationDate = QDate(2024, 2, 10);
    WriterState w(s);
    QElapsedTimer t;
    t.start();
    const bool written = CreateFile(w);
    const qint64 ms = t.elapsed();
    if (!written) {
        std::fprintf(stderr, "not written: %s\n", qPrintable(fakes.messages.texts().join(QStringLiteral(" | "))));
        return 1;
    }
    const long cpuMs = CpuMs();   // the writing process, before the lines are counted
    qint64 lines = 0;
    {
        QFile f(w.txtPath);
        if (f.open(QIODevice::ReadOnly))
            for (QByteArray chunk; !(chunk = f.read(1 << 20)).isEmpty();)
                lines += chunk.count('\n');
    }
    std::printf("write rows=%lld lines=%lld batches=%d ms=%lld cpu_ms=%ld peak_kb=%ld\n",
                static_cast<long long>(Count(s.g_WorkDb, "RTran")), static_cast<long long>(lines), s.g_BatchCount,
                static_cast<long long>(ms), cpuMs, PeakMemoryKb());
    return 0;
}

QString RunChild(const QStringList& args)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), args);
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

double Field(const QString& report, const QString& key)
{
    for (const QString& part : report.split(QRegularExpression(QStringLiteral("\\s+"))))
        if (part.startsWith(key + QLatin1Char('='))) return part.mid(key.size() + 1).toDouble();
    return 0;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Prepares the statement in a program folder of its own, then runs the import and the writer in
// turn and reports the medians.
bool Compare(const QString& path, int runs)
{
    QTemporaryDir home;
    const QString prepared = RunChild({QStringLiteral("prepare"), path, home.path()});
    std::printf("%s", qPrintable(prepared));
    if (!prepared.startsWith(QLatin1String("prepared"))) return false;
    QList<double> importMs, writeMs, ratios, cpuRatios, peaksKb;
    for (int i = 0; i < runs; ++i) {
        const QString import = RunChild({QStringLiteral("import"), path});
        const QString write = RunChild({QStringLiteral("write"), path, home.path()});
        std::printf("  %s  %s", qPrintable(import.trimmed()), qPrintable(write));
        importMs << Field(import, QStringLiteral("ms"));
        writeMs << Field(write, QStringLiteral("ms"));
        ratios << writeMs.last() / std::max(1.0, importMs.last());
        cpuRatios << Field(write, QStringLiteral("cpu_ms")) / std::max(1.0, Field(import, QStringLiteral("cpu_ms")));
        peaksKb << Field(write, QStringLiteral("peak_kb"));
    }
    const double ratio = Median(ratios), cpuRatio = Median(cpuRatios), peakMb = Median(peaksKb) / 1024.0;
    std::printf("%s: median of %d runs: import %.0f ms, write %.0f ms, write/import %.2fx (aim <= 1.0x), "
                "processor time write/import %.2fx (aim <= 0.7x), writer peak memory %.0f MB (aim < 200 MB)\n",
                qPrintable(QFileInfo(path).fileName()), runs, Median(importMs), Median(writeMs), ratio, cpuRatio, peakMb);
    std::fflush(stdout);
    return ratio <= 1.0 && cpuRatio <= 0.7 && peakMb < 200;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    auto absolute = [](const QString& p) { return QFileInfo(p).absoluteFilePath(); };
    if (args.size() == 2 && args[0] == QLatin1String("import")) return RunImport(absolute(args[1]));
    if (args.size() == 3 && args[0] == QLatin1String("prepare")) return RunPrepare(absolute(args[1]), absolute(args[2]));
    if (args.size() == 3 && args[0] == QLatin1String("write")) return RunWrite(absolute(args[1]), absolute(args[2]));
    int runs = 3;
    if (args.size() >= 2 && args[0] == QLatin1String("--runs")) {
        runs = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    for (const QString& a : {QStringLiteral("import"), QStringLiteral("prepare"), QStringLiteral("write")})
        if (args.contains(a)) {
            std::fprintf(stderr, "usage: bench_writer [--runs N] [<file.tds> ...] | import <file.tds> | "
                                 "prepare <file.tds> <home> | write <file.tds> <home>\n");
            return 2;
        }
    QTemporaryDir generated;
    if (args.isEmpty()) {
        const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_tds_generator");
        const QList<QStringList> statements = {
            {QStringLiteral("26q"), generated.filePath(QStringLiteral("26Q-100k.tds")), QStringLiteral("100000"), QStringLiteral("20")},
            {QStringLiteral("26q"), generated.filePath(QStringLiteral("26Q-450k-one-challan.tds")), QStringLiteral("450000"), QStringLiteral("1")}};
        for (const QStringList& g : statements) {
            if (QProcess::execute(generator, g) != 0) {
                std::fprintf(stderr, "%s could not write %s\n", qPrintable(generator), qPrintable(g[1]));
                return 1;
            }
            args << g[1];
        }
    }
    bool met = true;
    for (const QString& file : args)
        met = Compare(absolute(file), runs) && met;
    return met ? 0 : 1;
}
