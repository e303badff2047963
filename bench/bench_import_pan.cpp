// A consolidated statement imported, then the PAN editor opened on it (deductee-PAN mode, its first
// screen painted): the first listing of the parties, which makes whatever record of them it pages
// by where the import did not. Each step is counted apart by callgrind:
//   QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0 valgrind --tool=callgrind --instr-atstart=no
//       --callgrind-out-file=/tmp/ip.%p bench_import_pan <file.tds>
// (the "desc: Trigger: Client Request: import" and "…: listing" parts), or timed natively. A
// statement: bench_tds_generator 26q <out.tds> <deductees>.
#include "CallgrindMarks.h"
#include "Fakes.h"
#include "TestHome.h"
#include "import/ImportDriver.h"
#include "pan/frmPan.h"
#include "session/Session.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdio>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

[[gnu::noinline, gnu::noclone]] bool MeasuredImport(Session& s, const QString& path)
{
    ImportRequest r;
    r.path = path;
    r.progress = [](qint64, qint64, const ImportLineText&) {};
    return ImportConsolidatedStatement(s, r).outcome == ImportOutcome::Imported;
}

[[gnu::noinline, gnu::noclone]] std::unique_ptr<frmPan> MeasuredListing(Session& s)
{
    auto w = std::make_unique<frmPan>(s, PanMode::DeducteePan);
    w->show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    return w;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_import_pan <file.tds>\n");
        return 2;
    }
    const QString path = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    TestHome home;
    FakeServices fakes;
    Session s;
    CALLGRIND_START_INSTRUMENTATION;
    QElapsedTimer t;
    t.start();
    CALLGRIND_ZERO_STATS;
    const bool imported = MeasuredImport(s, path);
    CALLGRIND_DUMP_STATS_AT("import");
    const qint64 importMs = t.elapsed();
    if (!imported) {
        std::fprintf(stderr, "the import failed\n");
        return 1;
    }
    t.restart();
    CALLGRIND_ZERO_STATS;
    std::unique_ptr<frmPan> w = MeasuredListing(s);
    CALLGRIND_DUMP_STATS_AT("listing");
    const qint64 listingMs = t.elapsed();
    const QAbstractItemView* list = w->findChild<QAbstractItemView*>(QStringLiteral("lstDeductee"));
    std::printf("import: %lld ms; first listing: %lld ms, %d parties listed\n", static_cast<long long>(importMs),
                static_cast<long long>(listingMs), list ? list->model()->rowCount() : -1);
    return 0;
}
