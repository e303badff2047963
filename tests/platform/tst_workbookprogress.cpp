// The progress window of a long read shows itself once the work has gone on for a moment by the
// steady clock, whatever happens to the time of day meanwhile.
#include "platform/WorkbookProgress.h"
#include "Fakes.h"
#include "ProgressWatch.h"

#include <QTest>

using namespace mendora;
using namespace mendora::test;

class TstWorkbookProgress : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shownAfterAMomentOfSteadyTime_data()
    {
        QTest::addColumn<qint64>("step");       // milliseconds each look at the clock finds gone by
        QTest::addColumn<qint64>("setBy");      // seconds the time of day is set by once the work runs
        QTest::addColumn<bool>("shown");
        QTest::newRow("slow work") << qint64(100) << qint64(0) << true;
        QTest::newRow("slow work, time of day set back") << qint64(100) << qint64(-3600) << true;
        QTest::newRow("quick work") << qint64(0) << qint64(0) << false;
        QTest::newRow("quick work, time of day set forward") << qint64(0) << qint64(3600) << false;
    }
    void shownAfterAMomentOfSteadyTime()
    {
        QFETCH(qint64, step);
        QFETCH(qint64, setBy);
        QFETCH(bool, shown);
        FakeServices fakes;
        fakes.clock.step = step;
        ProgressWatch watch;
        WorkbookProgress progress(nullptr, QStringLiteral("Reading the workbook..."));
        fakes.clock.current = fakes.clock.current.addSecs(setBy);
        const auto report = progress.callback();
        for (int permille = 100; permille <= 1000; permille += 100)
            QVERIFY(report(permille));
        QCOMPARE(watch.shown(), shown);
    }
};

QTEST_MAIN(TstWorkbookProgress)
#include "tst_workbookprogress.moc"
