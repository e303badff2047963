// A race between two threads of ours through a copy made inside Qt Core: one thread writes a
// buffer, the other copies it with QByteArray::replace, and nothing orders the two (the flag is
// relaxed, so the sanitizer sees no ordering either; it only makes the copy come after the
// writes). The suppressions must leave this reported.
#include <QByteArray>

#include <atomic>
#include <thread>

int main()
{
    constexpr qsizetype kSize = 64;
    char shared[kSize] = {};
    std::atomic<bool> written{false};
    std::thread writer([&shared, &written] {
        for (int i = 0; i < kSize; ++i)
            shared[i] = char('a' + i % 26);
        written.store(true, std::memory_order_relaxed);
    });
    while (!written.load(std::memory_order_relaxed))
        std::this_thread::yield();
    QByteArray copy(kSize, '.');
    copy.replace(qsizetype(0), kSize, shared, kSize);
    writer.join();
    return copy.startsWith("abc") ? 0 : 1;
}
