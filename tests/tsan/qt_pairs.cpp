// Wait conditions of Qt's destroyed on one thread after another thread woke them, nothing the
// sanitizer sees ordering the two:
//   thread-end  a thread of Qt's own ends (QThread's finishing wakes the threads that wait for it
//               on the QThread's wait condition), and the main thread, which sees it end only
//               through Qt (QThread::wait, under Qt's own lock), destroys the QThread: a pair the
//               report filter lists, left out with it and reported without it;
//   future-end  a thread of ours finishes a QPromise and lets it go, and the main thread then drops
//               the future's last reference: the wake is made through code of ours, and the report
//               is printed with the filter too (the background helper tells its end under the
//               lock its handle waits on, so that this does not arise).
// The waking thread is held, past the wake, until the main thread has destroyed the condition:
// the race is then seen whatever the speed of either thread (a thread already gone is no longer
// compared with). The relaxed flag only holds it; it orders nothing for the sanitizer.
#include <QFile>
#include <QFuture>
#include <QPromise>
#include <QThread>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

namespace {

std::atomic<int> g_step{0};   // 1: the waking thread is held; 2: it may end

void Hold()
{
    g_step.store(1, std::memory_order_relaxed);
    while (g_step.load(std::memory_order_relaxed) != 2)
        QThread::yieldCurrentThread();
}

void AwaitHeld()
{
    while (g_step.load(std::memory_order_relaxed) != 1)
        QThread::yieldCurrentThread();
}

// Held in the last destructor of the thread, which runs after Qt's end of a QThread.
struct HeldAtTheEnd {
    void use() {}
    ~HeldAtTheEnd() { Hold(); }
};
thread_local HeldAtTheEnd t_held;

// The threads of the process, as the system counts them.
int Threads()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    while (!status.atEnd()) {
        const QByteArray line = status.readLine();
        if (line.startsWith("Threads:"))
            return line.mid(8).trimmed().toInt();
    }
    return -1;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "future-end") == 0) {
        std::optional<QPromise<void>> promise(std::in_place);
        QFuture<void> future = promise->future();
        promise->start();
        std::thread worker([&promise] {
            promise->finish();
            promise.reset();
            Hold();
        });
        AwaitHeld();
        future = QFuture<void>();
        g_step.store(2, std::memory_order_relaxed);
        worker.join();
        return 0;
    }
    const int before = Threads();
    QThread* thread = QThread::create([] { t_held.use(); });
    thread->start();
    AwaitHeld();
    thread->wait();   // ended for Qt: returns at once
    delete thread;
    g_step.store(2, std::memory_order_relaxed);
    while (Threads() > before)
        QThread::yieldCurrentThread();
    return 0;
}
