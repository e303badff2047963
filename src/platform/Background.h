#pragma once
// The one way work runs off the thread that asks for it. The work runs on a thread of the
// background pool (which the application waits for as it ends), started at once whatever else
// the pool runs: work that waits on other work in the background never waits for a thread. What it
// gives comes back the Qt way, through the QFuture returned: a QFutureWatcher on the asking thread
// gets its progress, its result and its end as queued signals; cancel() on the future asks the
// work to stop, which the work sees through its promise (isCanceled()).
//
//   QFuture<int> sum = RunInBackground<int>([](QPromise<int>& promise) {
//       for (int i = 0; i < n && !promise.isCanceled(); ++i) { ...; promise.setProgressValue(i); }
//       promise.addResult(total);
//   });
//
// An exception the work throws is the future's (rethrown where its result is taken).
#include <QFuture>
#include <QPromise>
#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>
#include <limits>
#include <exception>
#include <memory>
#include <utility>

namespace mendora {

// The pool background work runs on: it has no limit of threads, so that work never waits for a
// thread, and it belongs to the application, which waits for its work as it ends.
inline QThreadPool* BackgroundPool()
{
    static QPointer<QThreadPool> pool;
    if (!pool) {
        pool = new QThreadPool(QCoreApplication::instance());
        pool->setMaxThreadCount(std::numeric_limits<int>::max());
    }
    return pool;
}

template <class T, class Work>
QFuture<T> RunInBackground(Work work)
{
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    BackgroundPool()->start([promise, work = std::move(work)]() mutable {
        try {
            work(*promise);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        promise->finish();
    });
    return future;
}

} // namespace mendora
