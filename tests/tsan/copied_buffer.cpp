// A race between two threads of ours over a buffer that the main thread copies inside Qt Core
// (QByteArray::replace) while the other thread fills it, with nothing to order the two (the flag
// is relaxed, so the sanitizer sees no ordering either: it only makes the copy come after the
// filling). The other thread fills the buffer by its own writes ("ours") or by reading into it
// through QBuffer, a copy made inside Qt too ("qt").
#include <QBuffer>
#include <QByteArray>

#include <atomic>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    const bool throughQt = argc > 1 && std::strcmp(argv[1], "qt") == 0;
    constexpr qsizetype kSize = 64;
    char shared[kSize] = {};
    std::atomic<bool> filled{false};
    std::thread filler([&shared, &filled, throughQt] {
        if (throughQt) {
            QByteArray source(kSize, 'a');
            QBuffer buffer(&source);
            buffer.open(QIODevice::ReadOnly);
            buffer.read(shared, kSize);
        } else {
            for (qsizetype i = 0; i < kSize; ++i)
                shared[i] = 'a';
        }
        filled.store(true, std::memory_order_relaxed);
    });
    while (!filled.load(std::memory_order_relaxed))
        std::this_thread::yield();
    QByteArray copy(kSize, '.');
    copy.replace(qsizetype(0), kSize, shared, kSize);
    filler.join();
    return copy.startsWith("aaa") ? 0 : 1;
}
