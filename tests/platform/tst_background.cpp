// The background helper: work runs on another thread of the helper's own pool, starts whatever the
// pool already runs, hands back its progress and end the Qt way and its result, failure and cancel
// through its handle, and is waited for before what it uses is let go.
#include "platform/Background.h"
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <stdexcept>

using namespace mendora;

class TstBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Progress and end reach a watcher on the asking thread as queued signals: nothing polls. The
    // result is there to take once the end is told, and is taken once.
    void reportsProgressAndResult()
    {
        QThread* workedOn = nullptr;
        QSemaphore watched;
        BackgroundWork<int> work = RunInBackground<int>([&](QPromise<void>& promise) {
            watched.acquire();
            workedOn = QThread::currentThread();
            promise.setProgressRange(0, 5);
            for (int i = 1; i <= 5; ++i)
                promise.setProgressValue(i);
            return 42;
        });
        QFutureWatcher<void> watcher;
        QList<int> progress;
        QList<QThread*> signalledOn;
        connect(&watcher, &QFutureWatcherBase::progressValueChanged, this, [&](int value) {
            progress << value;
            signalledOn << QThread::currentThread();
        });
        QEventLoop loop;
        bool finished = false;
        bool endedWhenTold = false;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, [&] {
            finished = true;
            endedWhenTold = work.isFinished();
            loop.quit();
        });
        watcher.setFuture(work.future());
        watched.release();
        if (!finished)
            loop.exec();
        QVERIFY(endedWhenTold);
        QCOMPARE(work.take(), std::optional<int>(42));
        QVERIFY(workedOn && workedOn != QThread::currentThread());
        QCOMPARE(work.take(), std::nullopt);
        // Values between may be merged; the last is always told.
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 5);
        QCOMPARE(signalledOn.count(QThread::currentThread()), signalledOn.size());
    }

    // cancel() reaches the work, which stops; a result it gives after it is not kept.
    void cancelReachesTheWork()
    {
        QSemaphore started;
        bool sawCancel = false;
        BackgroundWork<int> work = RunInBackground<int>([&](QPromise<void>& promise) {
            started.release();
            while (!promise.isCanceled())
                QThread::yieldCurrentThread();
            sawCancel = true;
            return 1;
        });
        QFutureWatcher<void> watcher;
        bool toldCanceled = false;
        connect(&watcher, &QFutureWatcherBase::canceled, this, [&] { toldCanceled = true; });
        QEventLoop loop;
        bool finished = false;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, [&] { finished = true; loop.quit(); });
        watcher.setFuture(work.future());
        started.acquire();
        work.cancel();
        work.wait();
        if (!finished)
            loop.exec();
        QVERIFY(sawCancel);
        QVERIFY(work.future().isCanceled());
        QVERIFY(toldCanceled);
        QCOMPARE(work.take(), std::nullopt);
    }

    // What the work throws is the handle's, thrown again where the result is taken.
    void aFailureIsTheHandles()
    {
        BackgroundWork<int> work = RunInBackground<int>([](QPromise<void>&) -> int { throw std::runtime_error("no room"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, work.take());
    }

    // Work whose handle was let go still runs to its end, and the pool waits for it: what
    // it wrote is there to read once that returns.
    void droppedWorkIsWaitedFor()
    {
        QSemaphore go;
        int written = 0;
        RunInBackground<void>([&](QPromise<void>&) {
            go.acquire();
            written = 7;
        });
        go.release();
        QVERIFY(BackgroundPool()->waitForDone(300000));
        QCOMPARE(written, 7);
    }

    // Work that waits on other background work never waits for a thread: on the helper's own pool,
    // two works that each wait until both have started run at once. Should the pool not start the
    // second beside the first, this fails once the bound is past (it only turns a hang into a
    // failure) instead of hanging.
    void startsWhateverThePoolRuns()
    {
        QSemaphore started;
        QSemaphore go;
        auto both = [&](QPromise<void>&) {
            started.release();
            go.acquire();
        };
        BackgroundWork<void> first = RunInBackground<void>(both);
        BackgroundWork<void> second = RunInBackground<void>(both);
        const bool ranTogether = started.tryAcquire(2, 300000);
        go.release(2);
        first.wait();
        second.wait();
        QVERIFY(ranTogether);
    }
};

QTEST_GUILESS_MAIN(TstBackground)
#include "tst_background.moc"
