#pragma once
// The growth of a test process's memory while a piece of work runs.
#include <QFile>
#include <QtGlobal>

// Under a sanitizer the allocator is the sanitizer's own, which mallinfo2 does not see.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define MENDORA_TEST_SANITIZER_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define MENDORA_TEST_SANITIZER_ALLOCATOR 1
#endif
#endif

#if defined(__SANITIZE_THREAD__)
#define MENDORA_TEST_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define MENDORA_TEST_TSAN 1
#endif
#endif

#ifdef MENDORA_TEST_SANITIZER_ALLOCATOR
#include <cstddef>
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace mendora::test {

// The growth of the process's memory while a piece of work runs.
class MemoryGrowth {
public:
    MemoryGrowth()
    {
        QFile reset(QStringLiteral("/proc/self/clear_refs"));
        if (reset.open(QIODevice::WriteOnly))
            reset.write("5");
        m_startKb = Status("VmRSS:");
        m_startAllocated = Allocated();
    }
    // Its resident size's high-water mark since the start of the work (where the system can reset
    // the mark) less the size it started at, in MiB.
    long mb() const { return (Status("VmHWM:") - m_startKb) / 1024; }
    // The growth of what the allocator has handed out and not had back, in MiB: the blocks held
    // now, each as large as it was asked for (but see kRoundedUp; under a sanitizer, without the redzones and
    // the freed blocks it keeps back, which the resident size includes).
    double heldMb() const { return double(Allocated() - m_startAllocated) / (1 << 20); }
    // How much more than asked for heldMb() may say: the thread sanitizer's allocator counts a
    // block at its size class, up to a quarter more.
#ifdef MENDORA_TEST_TSAN
    static constexpr double kRoundedUp = 1.25;
#else
    static constexpr double kRoundedUp = 1.0;
#endif

private:
    static long Status(const char* field)
    {
        QFile f(QStringLiteral("/proc/self/status"));
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (line.startsWith(field))
                return line.mid(qsizetype(qstrlen(field))).trimmed().split(' ').value(0).toLong();
        return 0;
    }
    static qint64 Allocated()
    {
#ifdef MENDORA_TEST_SANITIZER_ALLOCATOR
        return qint64(__sanitizer_get_current_allocated_bytes());
#else
        const struct mallinfo2 info = mallinfo2();
        return qint64(info.uordblks + info.hblkhd);
#endif
    }
    long m_startKb = 0;
    qint64 m_startAllocated = 0;
};

} // namespace mendora::test
