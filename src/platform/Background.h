#pragma once
// The one way work runs off the thread that asks for it. The work runs on a thread of the
// background pool (which the application waits for as it ends), started at once whatever else
// the pool runs: work that waits on other work in the background never waits for a thread. It
// comes back the Qt way: a QFutureWatcher on the asking thread set to future() gets its progress
// and its end as queued signals; cancel() asks the work to stop, which the work sees through its
// promise (isCanceled()). Its result is taken once, from the handle, once the work has ended.
//
//   BackgroundWork<int> sum = RunInBackground<int>([](QPromise<void>& promise) {
//       for (int i = 0; i < n && !promise.isCanceled(); ++i) { ...; promise.setProgressValue(i); }
//       return total;
//   });
//   ... watcher.setFuture(sum.future()); on its finished(): std::optional<int> total = sum.take();
//
// An exception the work throws is the handle's, rethrown where the result is taken.
//
// The work's making, its run, its result and its end are handed from thread to thread by locks of
// this file (std::mutex), not by Qt's pool and futures alone: Qt orders them too, but inside its
// own libraries, which ThreadSanitizer does not see, and a race of ours would hide among the
// reports of those orderings.
#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>
#include <QRunnable>
#include <QThreadPool>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>
#include <type_traits>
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

namespace detail {

// The work started and not yet ended, whatever became of its handle. A work's start passes this
// lock after the work was made and before the pool has it, and its run passes it before it looks
// at the work: what the starting thread did before is seen as done on the pool's thread.
struct RunningWork {
    std::mutex mutex;
    std::condition_variable none;
    int count = 0;
};

inline RunningWork& Running()
{
    static RunningWork running;
    return running;
}

// What the work hands back, under a lock of its own: its end, its result and what it threw.
template <class T>
struct WorkEnd {
    using Result = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::optional<Result> result;   // nothing when the work was cancelled
    std::exception_ptr failure;
};

} // namespace detail

// Waits until every work started in the background has ended (its handle kept or not), or for at
// most `msecs` when not -1: true when none is left. What the work did is then seen as done here.
inline bool WaitForBackground(int msecs = -1)
{
    detail::RunningWork& running = detail::Running();
    std::unique_lock lock(running.mutex);
    if (msecs < 0) {
        running.none.wait(lock, [&running] { return running.count == 0; });
        return true;
    }
    return running.none.wait_for(lock, std::chrono::milliseconds(msecs), [&running] { return running.count == 0; });
}

// A work started by RunInBackground. Dropping the handle leaves the work running (cancel() first
// asks it to stop); its result is then let go when it ends.
template <class T>
class BackgroundWork {
public:
    using Taken = std::conditional_t<std::is_void_v<T>, void, std::optional<T>>;

    BackgroundWork() = default;

    bool isValid() const { return bool(m_end); }
    // For a QFutureWatcher: the work's progress, its cancel and its end. Its end is told once the
    // result can be taken without waiting.
    QFuture<void> future() const { return m_future; }
    void cancel() { m_future.cancel(); }

    bool isFinished() const
    {
        if (!m_end)
            return true;
        std::lock_guard lock(m_end->mutex);
        return m_end->done;
    }
    // Returns once the work has ended: nothing it touches is in use any more.
    void wait() const
    {
        if (!m_end)
            return;
        std::unique_lock lock(m_end->mutex);
        m_end->ended.wait(lock, [this] { return m_end->done; });
    }
    // Waits for the work's end and hands its result over, once: nothing when the work was
    // cancelled or the result taken before. What the work threw is thrown here.
    Taken take()
    {
        wait();
        std::shared_ptr<detail::WorkEnd<T>> end = std::exchange(m_end, {});
        m_future = {};
        if (!end) {
            if constexpr (std::is_void_v<T>)
                return;
            else
                return std::nullopt;
        }
        std::lock_guard lock(end->mutex);
        if (end->failure)
            std::rethrow_exception(std::exchange(end->failure, {}));
        if constexpr (!std::is_void_v<T>)
            return std::exchange(end->result, std::nullopt);
    }

private:
    template <class R, class Work>
    friend BackgroundWork<R> RunInBackground(Work work);

    QFuture<void> m_future;
    std::shared_ptr<detail::WorkEnd<T>> m_end;
};

namespace detail {

template <class T, class Work>
class BackgroundTask : public QRunnable {
public:
    BackgroundTask(Work work, QPromise<void> promise, std::shared_ptr<WorkEnd<T>> end)
        : m_work(std::move(work)), m_promise(std::move(promise)), m_end(std::move(end))
    {
    }

    void run() override
    {
        RunningWork& running = Running();
        {
            // Nothing of the task is looked at before this: its making is seen as done.
            std::lock_guard lock(running.mutex);
        }
        {
            std::shared_ptr<WorkEnd<T>> end = std::move(m_end);
            QPromise<void> promise = std::move(m_promise);
            std::optional<typename WorkEnd<T>::Result> result;
            std::exception_ptr failure;
            try {
                if constexpr (std::is_void_v<T>) {
                    (*m_work)(promise);
                    result = true;
                } else
                    result.emplace((*m_work)(promise));
            } catch (...) {
                failure = std::current_exception();
            }
            // What the work holds is let go before its end is told.
            m_work.reset();
            if (promise.isCanceled())
                result.reset();
            {
                std::lock_guard lock(end->mutex);
                end->result = std::move(result);
                end->failure = std::move(failure);
                end->done = true;
                end->ended.notify_all();
            }
            promise.finish();
        }
        std::lock_guard lock(running.mutex);
        if (--running.count == 0)
            running.none.notify_all();
    }

private:
    std::optional<Work> m_work;
    QPromise<void> m_promise;
    std::shared_ptr<WorkEnd<T>> m_end;
};

} // namespace detail

// Starts `work(QPromise<void>&)` in the background; it returns the result (T), or nothing for void.
template <class T, class Work>
BackgroundWork<T> RunInBackground(Work work)
{
    BackgroundWork<T> handle;
    handle.m_end = std::make_shared<detail::WorkEnd<T>>();
    QPromise<void> promise;
    handle.m_future = promise.future();
    promise.start();
    auto* task = new detail::BackgroundTask<T, Work>(std::move(work), std::move(promise), handle.m_end);
    {
        detail::RunningWork& running = detail::Running();
        std::lock_guard lock(running.mutex);
        ++running.count;
    }
    BackgroundPool()->start(task);
    return handle;
}

} // namespace mendora
