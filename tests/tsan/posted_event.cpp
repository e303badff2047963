// A promise finished on another thread tells the watcher on the main thread through an event that
// Qt Core makes on the finishing thread and posts to the main thread's queue, under Qt's own lock,
// which the sanitizer does not see. An application event filter on the main thread reads the
// event's type (inline code of Qt's header, compiled into this program): without tools/tsan.supp
// the read is reported as a race with the event's allocation; with it, nothing is.
//
// The relaxed flags only make the main thread deliver the event after it was posted, and the other
// thread end after that; they order nothing, here or for the sanitizer.
#include <QCoreApplication>
#include <QEvent>
#include <QFutureWatcher>
#include <QPromise>

#include <atomic>
#include <thread>

namespace {

class TypeReader : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::FutureCallOut)
            ++calls;
        return QObject::eventFilter(watched, e);
    }
    int calls = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    TypeReader reader;
    app.installEventFilter(&reader);
    QPromise<void> promise;
    QFutureWatcher<void> watcher;
    watcher.setFuture(promise.future());
    promise.start();
    std::atomic<bool> posted{false}, seen{false};
    std::thread other([&promise, &posted, &seen] {
        promise.finish();
        posted.store(true, std::memory_order_relaxed);
        while (!seen.load(std::memory_order_relaxed))
            std::this_thread::yield();
    });
    // The posted events delivered as a busy main thread delivers them, with no wait on the event
    // loop's wake-up (whose read the sanitizer would see as ordering).
    while (!posted.load(std::memory_order_relaxed))
        std::this_thread::yield();
    QCoreApplication::sendPostedEvents();
    seen.store(true, std::memory_order_relaxed);
    other.join();
    return reader.calls > 0 ? 0 : 1;
}
