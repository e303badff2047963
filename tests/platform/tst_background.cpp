// The background helper: work runs on another thread, starts whatever the pool already runs, and
// hands back its progress, result, failure and cancel the Qt way.
#include "platform/Background.h"
#include <QEventLoop>
#include <QFutureWatcher>
#include <QSemaphore>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <atomic>
#include <stdexcept>

using namespace mendora;

class TstBackground : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Progress and result reach a watcher on the asking thread as queued signals: nothing polls.
    void reportsProgressAndResult()
    {
        QThread* workedOn = nullptr;
        QSemaphore watched;
        QFuture<int> future = RunInBackground<int>([&](QPromise<int>& promise) {
            watched.acquire();
            workedOn = QThread::currentThread();
            promise.setProgressRange(0, 5);
            for (int i = 1; i <= 5; ++i)
                promise.setProgressValue(i);
            promise.addResult(42);
        });
        QFutureWatcher<int> watcher;
        QList<int> progress;
        QList<QThread*> signalledOn;
        connect(&watcher, &QFutureWatcherBase::progressValueChanged, this, [&](int value) {
            progress << value;
            signalledOn << QThread::currentThread();
        });
        QEventLoop loop;
        bool finished = false;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, [&] { finished = true; loop.quit(); });
        watcher.setFuture(future);
        watched.release();
        if (!finished)
            loop.exec();
        QVERIFY(workedOn && workedOn != QThread::currentThread());
        QCOMPARE(future.result(), 42);
        // Values between may be merged; the last is always told.
        QVERIFY(!progress.isEmpty());
        QCOMPARE(progress.last(), 5);
        QCOMPARE(signalledOn.count(QThread::currentThread()), signalledOn.size());
    }

    // cancel() reaches the work, which stops; a result it gives after it is not kept.
    void cancelReachesTheWork()
    {
        QSemaphore started;
        std::atomic<bool> sawCancel{false};
        QFuture<int> future = RunInBackground<int>([&](QPromise<int>& promise) {
            started.release();
            while (!promise.isCanceled())
                QThread::yieldCurrentThread();
            sawCancel = true;
            promise.addResult(1);
        });
        QFutureWatcher<int> watcher;
        bool toldCanceled = false;
        connect(&watcher, &QFutureWatcherBase::canceled, this, [&] { toldCanceled = true; });
        QEventLoop loop;
        bool finished = false;
        connect(&watcher, &QFutureWatcherBase::finished, &loop, [&] { finished = true; loop.quit(); });
        watcher.setFuture(future);
        started.acquire();
        future.cancel();
        future.waitForFinished();
        if (!finished)
            loop.exec();
        QVERIFY(sawCancel);
        QVERIFY(future.isCanceled());
        QCOMPARE(future.resultCount(), 0);
        QVERIFY(toldCanceled);
    }

    // What the work throws is the future's, thrown again where the result is taken.
    void aFailureIsTheFutures()
    {
        QFuture<int> future = RunInBackground<int>([](QPromise<int>&) { throw std::runtime_error("no room"); });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, future.result());
    }

    // Work that waits on other background work never waits for a thread: with one thread in the
    // pool, and that one busy, the second work starts at once.
    void startsWhateverThePoolRuns()
    {
        QThreadPool* pool = QThreadPool::globalInstance();
        const int before = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore secondRan;
        QFuture<void> first = RunInBackground<void>([&](QPromise<void>&) { secondRan.acquire(); });
        QFuture<void> second = RunInBackground<void>([&](QPromise<void>&) { secondRan.release(); });
        first.waitForFinished();
        second.waitForFinished();
        pool->setMaxThreadCount(before);
        QVERIFY(first.isFinished() && second.isFinished());
    }
};

QTEST_GUILESS_MAIN(TstBackground)
#include "tst_background.moc"
