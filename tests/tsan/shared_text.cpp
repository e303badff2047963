// Two threads each drop their own copy of one shared text, without a race: the reference count is
// atomic, and the thread that drops the last reference frees the text after the other's decrement
// (acquire and release on the count). The sanitizer sees that ordering only when both decrements
// are compiled into this program. With "variant" the main thread's copy is held in a QVariant,
// whose destructor (compiled into Qt Core, not watched) makes the last decrement and frees the
// text: the other thread's decrement then looks unordered with the free and a race is reported.
// With "string" the same copy is a QString, dropped by inline code: nothing is reported.
//
// The relaxed flag only makes the other thread drop its copy first; it orders nothing, here or
// for the sanitizer.
#include <QString>
#include <QVariant>

#include <atomic>
#include <cstring>
#include <optional>
#include <thread>

int main(int argc, char** argv)
{
    const bool inVariant = argc > 1 && std::strcmp(argv[1], "variant") == 0;
    QString text(300, QLatin1Char('x'));
    std::optional<QVariant> variant;
    std::optional<QString> string;
    if (inVariant)
        variant.emplace(text);
    else
        string.emplace(text);

    std::atomic<bool> dropped{false};
    std::thread other([&dropped, own = std::move(text)]() mutable {
        own = QString();
        dropped.store(true, std::memory_order_relaxed);
    });
    while (!dropped.load(std::memory_order_relaxed))
        std::this_thread::yield();
    variant.reset();   // the last reference: the text is freed here
    string.reset();
    other.join();
    return 0;
}
