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
// The work's making, its run, its result and its end pass from thread to thread under locks of
// this helper (std::mutex), not through Qt's thread pool and futures, which order them inside
// Qt's own library where ThreadSanitizer does not see it: a race of ours would hide among the
// reports of those orderings. So does the work's use of its future's shared state: the work tells
// its end through the promise and lets the promise go under the lock that the handle's wait and
// its letting go take, so that whichever thread drops the state's last reference has seen it.
#include <QFuture>
#include <QObject>
#include <QPromise>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace mendora {

// The threads background work runs on. A work is started at once: on a thread that waits for
// work, or else on a thread started for it, whatever the others run. A thread kept waits for the
// next work; the pool's end waits for all work started and ends its threads.
class BackgroundThreads : public QObject {
public:
    struct Task {
        virtual ~Task() = default;
        virtual void run() = 0;   // must not throw
    };

    explicit BackgroundThreads(QObject* parent = nullptr);
    ~BackgroundThreads() override;
    BackgroundThreads(const BackgroundThreads&) = delete;
    BackgroundThreads& operator=(const BackgroundThreads&) = delete;

    void start(std::unique_ptr<Task> task);
    // Waits until every work started has ended (its handle kept or not), or for at most `msecs`
    // when not -1: true when none is left. What the work did is then seen as done here.
    bool waitForDone(int msecs = -1);

private:
    void serve();

    std::mutex m_mutex;
    std::condition_variable m_ready;   // to the threads waiting for work
    std::condition_variable m_none;    // no work left
    std::deque<std::unique_ptr<Task>> m_queue;
    std::vector<std::thread> m_threads;
    int m_waiting = 0;   // threads waiting for work
    int m_running = 0;   // work started, not yet ended
    bool m_closing = false;
};

// The pool background work runs on; it belongs to the application, which waits for its work as
// it ends.
BackgroundThreads* BackgroundPool();

namespace detail {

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

// A work started by RunInBackground. Dropping the handle leaves the work running (cancel() first
// asks it to stop); its result is then let go when it ends.
template <class T>
class BackgroundWork {
public:
    using Taken = std::conditional_t<std::is_void_v<T>, void, std::optional<T>>;

    BackgroundWork() = default;
    BackgroundWork(BackgroundWork&&) noexcept = default;
    BackgroundWork& operator=(BackgroundWork&& other) noexcept
    {
        if (this != &other) {
            release();
            m_future = std::move(other.m_future);
            m_end = std::move(other.m_end);
        }
        return *this;
    }
    ~BackgroundWork() { release(); }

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
    // Runs `f(ended)` apart from the work's end: wholly before the work tells it (`ended` false),
    // or wholly after (true; also once the result was taken). What `f` does through Qt with the
    // work's future (a watcher that lets it go drops the events the end posted to it, and maybe
    // the future's last reference) is then ordered with the end where ThreadSanitizer sees it, not
    // only under Qt's own locks.
    template <class F>
    void apartFromItsEnd(F&& f) const
    {
        if (!m_end) {
            f(true);
            return;
        }
        std::lock_guard lock(m_end->mutex);
        f(m_end->done);
    }
    // Waits for the work's end and hands its result over, once: nothing when the work was
    // cancelled or the result taken before. What the work threw is thrown here.
    Taken take()
    {
        wait();
        std::shared_ptr<detail::WorkEnd<T>> end = std::exchange(m_end, {});
        release();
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

    // Lets go of the future under the work's lock: whichever of this and the work's end drops
    // the future's state last then sees the other's use of it.
    void release()
    {
        if (m_end) {
            std::lock_guard lock(m_end->mutex);
            m_future = {};
        } else {
            m_future = {};
        }
        m_end.reset();
    }

    QFuture<void> m_future;
    std::shared_ptr<detail::WorkEnd<T>> m_end;
};

namespace detail {

template <class T, class Work>
class BackgroundTask : public BackgroundThreads::Task {
public:
    BackgroundTask(Work work, QPromise<void> promise, std::shared_ptr<WorkEnd<T>> end)
        : m_work(std::move(work)), m_promise(std::in_place, std::move(promise)), m_end(std::move(end))
    {
    }

    void run() override
    {
        std::optional<typename WorkEnd<T>::Result> result;
        std::exception_ptr failure;
        try {
            if constexpr (std::is_void_v<T>) {
                (*m_work)(*m_promise);
                result = true;
            } else
                result.emplace((*m_work)(*m_promise));
        } catch (...) {
            failure = std::current_exception();
        }
        // What the work holds is let go before its end is told.
        m_work.reset();
        if (m_promise->isCanceled())
            result.reset();
        // Told the Qt way and the promise let go before the handle can see the end: past its
        // wait, nothing of this thread touches the future's state any more.
        std::lock_guard lock(m_end->mutex);
        m_end->result = std::move(result);
        m_end->failure = std::move(failure);
        m_promise->finish();
        m_promise.reset();
        m_end->done = true;
        m_end->ended.notify_all();
    }

private:
    std::optional<Work> m_work;
    std::optional<QPromise<void>> m_promise;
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
    BackgroundPool()->start(
        std::make_unique<detail::BackgroundTask<T, Work>>(std::move(work), std::move(promise), handle.m_end));
    return handle;
}

} // namespace mendora
