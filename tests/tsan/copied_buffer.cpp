// A race between two threads of ours over a buffer of ours: the main thread copies it into a new
// QByteArray (a copy made inside Qt Core) while the other thread fills it, with nothing to order
// the two (the flag is relaxed, so the sanitizer sees no ordering either: it only makes the copy
// come after the filling). The other thread fills the buffer by its own writes ("ours") or by
// QByteArray::replace, a copy made inside Qt too ("qt"): both accesses are then Qt's memcpy, the
// race still ours.
#include <QByteArray>

#include <atomic>
#include <cstring>
#include <thread>

int main(int argc, char** argv)
{
    const bool throughQt = argc > 1 && std::strcmp(argv[1], "qt") == 0;
    constexpr qsizetype kSize = 64;
    QByteArray shared(kSize, '.');
    char* bytes = shared.data();   // detached here, before the threads
    std::atomic<bool> filled{false};
    std::thread filler([&shared, bytes, &filled, throughQt] {
        if (throughQt) {
            const QByteArray row(kSize, 'a');
            shared.replace(qsizetype(0), kSize, row.constData(), kSize);
        } else {
            for (qsizetype i = 0; i < kSize; ++i)
                bytes[i] = 'a';
        }
        filled.store(true, std::memory_order_relaxed);
    });
    while (!filled.load(std::memory_order_relaxed))
        std::this_thread::yield();
    const QByteArray copy(bytes, kSize);
    filler.join();
    return copy.startsWith("aaa") ? 0 : 1;
}
