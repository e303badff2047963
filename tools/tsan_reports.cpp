// Linked into every program of the tsan preset. ThreadSanitizer asks it about each report before
// printing it; a report is left out when every access in it was made inside Qt or GLib.
//
// Debian's Qt and GLib are not built with the sanitizer. Their own loads and stores go unseen, and
// their locks (QMutex, the thread pool's queue, GLib's GMutex) wait on futexes the sanitizer cannot
// see, but the C library calls they make (new and delete, malloc and free, memcpy and memmove, the
// pthread calls of a QWaitCondition) are watched all the same, without the locks that order them.
// Between two such calls the sanitizer reports races the library orders itself: Qt's thread pool
// handing a task to a pooled thread and deleting it there, its lists of waiting threads, Qt Gui's
// painting split over that pool, a QWaitCondition destroyed after its thread has ended, GLib's
// slice allocator.
//
// An access counts as made inside Qt or GLib when the first frame of its stack below the sanitizer
// and the C and C++ runtime is in one of their libraries (Qt's plugins included). A report with an
// access made by our own code, or by a C library call of ours, is printed whatever the other side
// is: a buffer of ours copied by Qt on one thread while another of our threads writes it is a race
// of ours. What stays unseen is a race both of whose accesses Qt or GLib makes through the C
// library, a buffer of ours handed to Qt on two threads at once included.
//
// The suppressions file cannot say "both": a report is suppressed when either access matches an
// entry, `race_top:` sees the C library call itself as the top frame, `race:` matches a frame
// anywhere in a stack (Qt calling our code included), and the frames in question mostly have no
// name in Debian's Qt. tools/tsan.supp keeps the reports judged one by one.
//
// OnReport is the runtime's own hook for a program to take reports; the __tsan_get_report_*
// calls are its interface for debuggers. This file is not itself instrumented.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>

extern "C" {
int __tsan_get_report_data(void* report, const char** description, int* count, int* stack_count, int* mop_count,
                           int* loc_count, int* mutex_count, int* thread_count, int* unique_tid_count,
                           void** sleep_trace, uintptr_t trace_size);
int __tsan_get_report_mop(void* report, uintptr_t idx, int* tid, void** addr, int* size, int* write, int* atomic,
                          void** trace, uintptr_t trace_size);
void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out_buf, size_t out_buf_size);
}

namespace {

enum class Place { Runtime, QtOrGlib, Elsewhere };

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

Place PlaceOf(void* pc)
{
    char module[512] = {};
    __sanitizer_symbolize_pc(pc, "%m", module, sizeof module);
    const char* slash = std::strrchr(module, '/');
    const char* name = slash ? slash + 1 : module;
    for (const char* runtime : {"libtsan.so", "libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux"})
        if (StartsWith(name, runtime))
            return Place::Runtime;
    if (StartsWith(name, "libQt6") || StartsWith(name, "libglib-2.0.so") || std::strstr(module, "/qt6/plugins/"))
        return Place::QtOrGlib;
    return Place::Elsewhere;
}

bool MadeInsideQtOrGlib(void* report, int mop)
{
    constexpr int kFrames = 64;
    void* trace[kFrames] = {};
    int tid = 0, size = 0, write = 0, atomic = 0;
    void* address = nullptr;
    if (!__tsan_get_report_mop(report, uintptr_t(mop), &tid, &address, &size, &write, &atomic, trace, kFrames))
        return false;
    for (void* pc : trace) {
        if (!pc)
            return false;   // a stack that cannot be told: printed
        switch (PlaceOf(pc)) {
        case Place::Runtime:
            continue;
        case Place::QtOrGlib:
            return true;
        case Place::Elsewhere:
            return false;
        }
    }
    return false;
}

} // namespace

namespace __tsan {

struct ReportDesc;

bool OnReport(const ReportDesc* rep, bool suppressed)
{
    if (suppressed)
        return true;
    void* report = const_cast<ReportDesc*>(rep);
    const char* description = nullptr;
    int count = 0, stacks = 0, mops = 0, locations = 0, mutexes = 0, threads = 0, tids = 0;
    void* sleep[1] = {};
    if (!__tsan_get_report_data(report, &description, &count, &stacks, &mops, &locations, &mutexes, &threads, &tids,
                                sleep, 1)
        || mops == 0)
        return false;
    for (int m = 0; m < mops; ++m)
        if (!MadeInsideQtOrGlib(report, m))
            return false;
    return true;
}

} // namespace __tsan
