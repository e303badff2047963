// The windows' own steps as a user takes them, on one screen of a given size: the challan editor
// opened (built, shown and painted), a challan's correction made there (Modify, its values typed,
// Save), a deductee added (Add, its values typed, Save) and a deductee modified (Modify, its amounts
// typed, Save) in the deductee editor, each with the paints it causes. The statement is
// a 26Q of `rows` filed deductee rows over three challans. One step a run: the setup is not counted,
// the step runs inside MeasuredStep, which callgrind can be told to count alone; the program prints
// the step's wall and CPU time. It builds against any tree whose windows and test support carry
// the same names (the release before included), so that two builds can be paired by instructions.
// Run offscreen, with the fonts ./test uses and a fixed hash seed:
//   export QT_QPA_PLATFORM=offscreen FONTCONFIG_FILE=$PWD/tools/fonts.conf QT_HASH_SEED=0
//   bench_window_steps <challan-open|challan-save|deductee-add|deductee-modify> [rows [WIDTHxHEIGHT]]
// and under callgrind, counting the step alone:
//   valgrind --tool=callgrind --collect-atstart=no --toggle-collect='*MeasuredStep*'
//            --callgrind-out-file=/tmp/steps.out bench_window_steps challan-save 100000 1024x768
#include "BenchSupport.h"
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "challan/frmChallanDetails.h"
#include "deductee/frmTransFVU3.h"
#include "platform/DateBox.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

constexpr int kChallans = 3;

// Every event the step caused (paints, layouts, queued calls) run through.
void Drain()
{
    for (int round = 0; round < 4; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

[[gnu::noinline]] void MeasuredStep(const std::function<void()>& step)
{
    step();
    Drain();
}

void Type(QWidget* w, const char* name, const QString& text)
{
    QLineEdit* b = box(w, name);
    b->setFocus();
    b->selectAll();
    QTest::keyClicks(b, text);
}

struct Run {
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx{home, session, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q1")};
    std::unique_ptr<QWidget> window;

    explicit Run(int rows)
    {
        session.g_FromDownloaded = true;
        session.g_RevDeductorStatus = QStringLiteral("A");
        Database& db = fx.db();
        fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), QStringLiteral("2023-2024")}});
        FillDeducteeStatement(db, rows, kChallans);
        // Challans that hold every row's tax, as a bank booked them.
        db.exec(QStringLiteral("UPDATE Challan SET TDSCD = '194C', CHALLAN = CAST(10000 + Period AS TEXT), BSRCode = '0510308',"
                               " CHLNDT = '2023-05-07', TdsAmt = 1e9, TDSSUR = 0, EduCess = 0, TDSINT = 0, TDSOTH = 0, Fees = 0,"
                               " AMTPAID = 1e9, CHQNO = 100000 + Period, PAIDBY = 'N', IntAllot = 0, OthsAllot = 0,"
                               " MinorHead = '200', DeducteeAnnexAmt = 0"));
        db.exec(QStringLiteral("UPDATE Tran SET Section = '94C', TdsAmt = TaxAllot, PaidCr = TaxAllot"));
    }
};

// The editor opened and shown, its first challan chosen.
template <typename Editor> QWidget* OpenOnFirstChallan(Run& run)
{
    run.window = std::make_unique<Editor>(run.session);
    run.window->show();
    Drain();
    auto* challans = child<QTreeWidget>(run.window.get(), "lstChallan");
    challans->setCurrentItem(challans->topLevelItem(0));
    Drain();
    return run.window.get();
}

int Fail(Run& run, const char* what)
{
    std::printf("%s; messages: %s\n", what, qPrintable(run.fakes.messages.texts().join(QStringLiteral(" | "))));
    return 1;
}

int RunStep(const QString& step, int rows)
{
    Run run(rows);
    std::function<void()> measured;
    QString expected;   // the last message the step must leave
    if (step == u"challan-open") {
        measured = [&run] {
            run.window = std::make_unique<frmChallanDetailsFVU3>(run.session);
            run.window->show();
        };
    } else if (step == u"challan-save") {
        QWidget* w = OpenOnFirstChallan<frmChallanDetailsFVU3>(run);
        // Modify, the corrected values typed, Save.
        measured = [w] {
            QTest::mouseClick(button(w, "cmdModify"), Qt::LeftButton);
            Type(w, "txtRBookEntry", QStringLiteral("N"));
            Type(w, "txtRTdsAmt", QStringLiteral("900000000"));
            Type(w, "txtRminorHead", QStringLiteral("200"));
            QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
        };
        expected = QStringLiteral("Record Updated Successfully");
    } else if (step == u"deductee-add" || step == u"deductee-modify") {
        QWidget* w = OpenOnFirstChallan<frmTransFVU3>(run);
        auto* list = child<QTableView>(w, "lstDeductee");
        list->setCurrentIndex(list->model()->index(0, 0));
        Drain();
        if (step == u"deductee-add") {
            // Add, a new deductee's values typed, Save.
            measured = [w] {
                QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
                QTest::keyClicks(box(w, "txtRPan"), QStringLiteral("AAAPD4567D"));
                choose(w, "cmbRCode", QStringLiteral("2"));
                QTest::keyClicks(child<QWidget>(w, "txtRCoName"), QStringLiteral("DINESH RAO"));
                child<DateBox>(w, "mskRPayDate")->setDate(QDate(2023, 5, 10));
                child<DateBox>(w, "mskRDEDDate")->setDate(QDate(2023, 5, 10));
                QTest::keyClicks(box(w, "txtRGross"), QStringLiteral("20000"));
                QTest::keyClicks(box(w, "txtRRate"), QStringLiteral("2"));
                QTest::keyClicks(box(w, "txtRTds"), QStringLiteral("400"));
                QTest::keyClicks(box(w, "txtRPaid"), QStringLiteral("400"));
                choose(w, "cmbTdsCode(1)", QStringLiteral("94C"));
                QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
            };
        } else {
            // Modify the first deductee, its amounts typed, Save.
            measured = [w] {
                QTest::mouseClick(button(w, "cmdModify"), Qt::LeftButton);
                Type(w, "txtRGross", QStringLiteral("2000"));
                Type(w, "txtRTds", QStringLiteral("200"));
                Type(w, "txtRPaid", QStringLiteral("200"));
                QTest::mouseClick(button(w, "cmdAdd"), Qt::LeftButton);
            };
        }
        expected = QStringLiteral("Record Updated Successfully");
    } else {
        std::printf("no step %s\n", qPrintable(step));
        return 2;
    }
    const int before = int(run.fakes.messages.texts().size());
    QElapsedTimer t;
    t.start();
    const qint64 cpu = CpuMs();
    MeasuredStep(measured);
    const qint64 cpuMs = CpuMs() - cpu;
    const qint64 ms = t.elapsed();
    const QStringList said = run.fakes.messages.texts().mid(before);
    if (!expected.isEmpty() && said.value(said.size() - 1) != expected)
        return Fail(run, "the step did not end as it should");
    if (expected.isEmpty() && !said.isEmpty())
        return Fail(run, "the step said something");
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    std::printf("%s, %d rows, %dx%d: %lld ms, CPU %lld ms; window %dx%d\n", qPrintable(step), rows, screen.width(),
                screen.height(), static_cast<long long>(ms), static_cast<long long>(cpuMs), run.window->width(),
                run.window->height());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::printf("bench_window_steps <challan-open|challan-save|deductee-add|deductee-modify> [rows [WIDTHxHEIGHT]]\n");
        return 2;
    }
    const QString step = QString::fromLatin1(argv[1]);
    const int rows = argc > 2 ? std::atoi(argv[2]) : 10000;
    QSize size(1024, 768);
    if (argc > 3) {
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)$")).match(QString::fromLatin1(argv[3]));
        if (!m.hasMatch())
            return 2;
        size = QSize(m.captured(1).toInt(), m.captured(2).toInt());
    }
    // One offscreen screen of that size.
    QTemporaryDir dir;
    QFile config(dir.filePath(QStringLiteral("screen.json")));
    if (!config.open(QIODevice::WriteOnly))
        return 1;
    config.write(QStringLiteral(R"({"screens": [{"name": "Screen0", "x": 0, "y": 0, "width": %1, "height": %2, )"
                                R"("logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(size.width())
                     .arg(size.height())
                     .toLatin1());
    config.close();
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + config.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    return RunStep(step, rows);
}
