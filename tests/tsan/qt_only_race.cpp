// A race both of whose accesses are made inside Qt Core: one thread reads into a buffer through
// QBuffer (the copy made inside Qt), the other copies that buffer with QByteArray::replace, and
// nothing orders the two (the flag is relaxed: it only makes the copy come after the read).
// Built twice: with the preset's report filter it is left out, without it it is reported.
#include <QBuffer>
#include <QByteArray>

#include <atomic>
#include <thread>

int main()
{
    constexpr qsizetype kSize = 64;
    char shared[kSize] = {};
    std::atomic<bool> filled{false};
    std::thread reader([&shared, &filled] {
        QByteArray source(kSize, 'r');
        QBuffer buffer(&source);
        buffer.open(QIODevice::ReadOnly);
        buffer.read(shared, kSize);
        filled.store(true, std::memory_order_relaxed);
    });
    while (!filled.load(std::memory_order_relaxed))
        std::this_thread::yield();
    QByteArray copy(kSize, '.');
    copy.replace(qsizetype(0), kSize, shared, kSize);
    reader.join();
    return copy.startsWith("rrr") ? 0 : 1;
}
