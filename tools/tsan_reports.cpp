// Linked into every program of the tsan preset. ThreadSanitizer asks it about each report before
// printing it; a report is left out only when it is a race between two accesses made inside Qt or
// GLib that match one of the pairs listed below, each judged harmless on its own.
//
// Debian's Qt and GLib are not built with the sanitizer. Their own loads and stores go unseen, and
// their locks (QMutex, QThread::wait, the posted events' queue) and reference counts work on
// atomics and futexes the sanitizer cannot see, but the C library calls they make (new and delete,
// malloc and free, memcpy and memmove, the pthread calls of a QWaitCondition) are watched all the
// same, without what orders them. Between two such calls the sanitizer reports races that Qt
// orders itself.
//
// Of a call into Qt the sanitizer keeps one frame: the place in Qt's library that called the C
// library (uninstrumented code keeps no frames of its own), above the frames of the program, the
// inline code of Qt's headers compiled into it among them. A side of a pair names the C library
// call made, the function of Qt's that made it, and the calls right below it that it was reached
// through, frame by frame, so that nothing of ours comes between the access and what was judged;
// or it says that the thread is one of Qt's own, with no frame of the program at all. A report is
// left out when its two accesses match the two sides of a pair. Everything else is printed,
// whatever Qt calls sit above our frames: a race of ours on data handed to Qt on two threads (a
// buffer of ours copied by Qt on one thread and written, by us or by Qt, on another), a stack that
// cannot be told (its earlier access's history lost), a report of any other kind, a pair not
// judged yet.
//
// The suppressions file cannot say "both": a report is suppressed when either access matches an
// entry. tools/tsan.supp keeps the reports with a frame of ours judged one by one; tests/tsan checks
// both lists.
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
int __tsan_get_report_thread(void* report, uintptr_t idx, int* tid, uint64_t* os_id, int* running, const char** name,
                             int* parent_tid, void** trace, uintptr_t trace_size);
void __sanitizer_symbolize_pc(void* pc, const char* fmt, char* out_buf, size_t out_buf_size);
}

namespace {

// One access of a pair. `calls`: the C library calls it may be ("malloc|operator new"), nullptr
// for any (the sanitizer leaves the call out of some stacks). `frames`: the function of Qt's
// library that made it, then the calls right below it, as the symbolizer names them (parameters
// left out); a function without a name is given by its library ("@libQt6Test"), kAnyOfQt is any
// function of Qt's libraries; kAlone, last, says the stack ends there: a thread of Qt's own, on
// which no code of ours runs. `thread`: the start of the name of the thread it is made on (the
// system keeps 15 characters of it), nullptr for any.
struct Side {
    const char* calls;
    const char* frames[4];
    const char* thread = nullptr;
};

constexpr const char* kAlone = "";
constexpr const char* kAnyOfQt = "*";

struct Pair {
    Side first, second;
};

// The pairs judged harmless, each with its reason.
constexpr Pair kQtPairs[] = {
    // A thread of Qt's own ends (QThread's finishing, Qt Test's watchdog among them): it wakes the
    // threads that wait for it on the QThread's QWaitCondition, which the thread that saw it end
    // under Qt's lock (QThread::wait, a futex the sanitizer does not see) then destroys.
    {{"pthread_cond_destroy|pthread_mutex_destroy", {"QWaitCondition::~QWaitCondition"}},
     {"pthread_cond_broadcast|pthread_mutex_lock|pthread_mutex_unlock", {"QWaitCondition::wakeAll", kAlone}}},
    // Qt Test's watchdog: its thread waits on a condition of its own inside Qt Test; the test's
    // end deletes the watchdog once its thread has ended (QThread::wait again).
    {{"operator delete", {"QTest::qRun"}}, {"pthread_cond_wait|pthread_cond_timedwait", {"@libQt6Test", kAlone}}},
    // An event Qt Core makes on one thread (a queued call, a future's call-out to its watcher) and
    // posts to another thread's queue under Qt's lock: that thread takes it from the queue under
    // the same lock, delivers it and deletes it in Qt's loop over the posted events.
    {{"operator new|malloc", {"@libQt6Core"}}, {nullptr, {"QCoreApplicationPrivate::sendPostedEvents"}}},
    // Qt's network access runs on a thread of its own (QNetworkAccessManager's), on which no code
    // of ours runs: what Qt makes for a request on the thread that asks (the request copied, the
    // objects it moves to that thread, the events it posts there, its GLib main context's wake-up
    // descriptor) is handed over under Qt's and GLib's locks and used and let go there. Nothing of
    // ours reaches that thread but through Qt: a GET hands it no data of ours.
    {{nullptr, {kAnyOfQt}}, {nullptr, {kAnyOfQt, kAlone}, "QNetworkAccessM"}},
};

bool StartsWith(const char* text, const char* prefix)
{
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

const char* BaseName(const char* path)
{
    const char* slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

// A frame as the symbolizer tells it.
struct Frame {
    char function[512];
    char module[512];
};

bool IsRuntime(const Frame& frame)
{
    for (const char* runtime : {"libtsan.so", "libc.so", "libstdc++.so", "libgcc_s.so", "libm.so", "ld-linux"})
        if (StartsWith(BaseName(frame.module), runtime))
            return true;
    return false;
}

bool IsQtLibrary(const Frame& frame)
{
    const char* name = BaseName(frame.module);
    return StartsWith(name, "libQt6") || StartsWith(name, "libglib-2.0.so") || std::strstr(frame.module, "/qt6/plugins/");
}

// Whether the frame is the function `name` (its parameters, when told, left aside), or a function
// without a name in the library "@name".
bool IsFunction(const Frame& frame, const char* name)
{
    if (name == kAnyOfQt)
        return IsQtLibrary(frame);
    if (name[0] == '@') {
        const bool unnamed = !frame.function[0] || std::strcmp(frame.function, "??") == 0
                             || std::strcmp(frame.function, "<null>") == 0;
        return unnamed && StartsWith(BaseName(frame.module), name + 1);
    }
    const size_t n = std::strlen(name);
    return std::strncmp(frame.function, name, n) == 0 && (frame.function[n] == '\0' || frame.function[n] == '(');
}

// Whether `function` is one of the calls "a|b|c" (the sanitizer's interceptor of one among them).
bool IsOneOf(const char* function, const char* calls)
{
    if (StartsWith(function, "__interceptor_"))
        function += std::strlen("__interceptor_");
    for (const char* at = calls;;) {
        const char* bar = std::strchr(at, '|');
        const size_t n = bar ? size_t(bar - at) : std::strlen(at);
        if (std::strncmp(function, at, n) == 0 && (function[n] == '\0' || function[n] == '('))
            return true;
        if (!bar)
            return false;
        at = bar + 1;
    }
}

// The stack of one access, its inline frames told apart, up to kFrames of them.
class Stack {
public:
    bool read(void* report, int mop, int threads)
    {
        m_count = 0;
        m_thread[0] = '\0';
        void* trace[kFrames] = {};
        int tid = 0, size = 0, write = 0, atomic = 0;
        void* address = nullptr;
        if (!__tsan_get_report_mop(report, uintptr_t(mop), &tid, &address, &size, &write, &atomic, trace, kFrames))
            return false;
        for (int t = 0; t < threads; ++t) {
            int id = 0, running = 0, parent = 0;
            uint64_t os = 0;
            const char* name = nullptr;
            void* created[1] = {};
            if (__tsan_get_report_thread(report, uintptr_t(t), &id, &os, &running, &name, &parent, created, 1)
                && id == tid && name) {
                std::strncpy(m_thread, name, sizeof m_thread - 1);
                m_thread[sizeof m_thread - 1] = '\0';
            }
        }
        void* previous = nullptr;
        for (void* pc : trace) {
            if (!pc)
                break;
            // The frames inlined at one place repeat its address: it is told once, all of them.
            if (pc == previous)
                continue;
            previous = pc;
            if (!add(pc))
                break;
        }
        return m_count > 0;
    }

    // Whether the access matches `side`: the C library call, then the frames, from the first
    // below the runtime, which is in Qt's library.
    bool matches(const Side& side) const
    {
        if (side.thread && !StartsWith(m_thread, side.thread))
            return false;
        int k = 0;
        while (k < m_count && IsRuntime(m_frames[k]))
            ++k;
        if (k == m_count || !IsQtLibrary(m_frames[k]))
            return false;
        // The call is the runtime's last frame, the one Qt called.
        if (side.calls && (k == 0 || !IsOneOf(m_frames[k - 1].function, side.calls)))
            return false;
        for (const char* name : side.frames) {
            if (!name)
                return true;
            if (!*name)
                return k == m_count;
            if (k == m_count || !IsFunction(m_frames[k], name))
                return false;
            ++k;
        }
        return true;
    }

private:
    static constexpr int kFrames = 64;

    bool add(void* pc)
    {
        // Each inline frame as "function\1module", one after another, an empty one last.
        char told[8192] = {};
        __sanitizer_symbolize_pc(pc, "%f\1%m", told, sizeof told - 1);
        for (const char* at = told; *at && at < told + sizeof told; at += std::strlen(at) + 1) {
            if (m_count == kFrames)
                return false;
            Frame& frame = m_frames[m_count++];
            std::memset(&frame, 0, sizeof frame);
            char* fields[] = {frame.function, frame.module};
            const char* field = at;
            for (char* into : fields) {
                const char* end = std::strchr(field, '\1');
                const size_t n = end ? size_t(end - field) : std::strlen(field);
                std::memcpy(into, field, n < sizeof frame.function - 1 ? n : sizeof frame.function - 1);
                if (!end)
                    break;
                field = end + 1;
            }
        }
        return true;
    }

    Frame m_frames[kFrames];
    int m_count = 0;
    char m_thread[64] = {};   // the name of the thread that made the access, "" when it has none
};

bool Listed(const Stack& a, const Stack& b)
{
    for (const Pair& pair : kQtPairs)
        if ((a.matches(pair.first) && b.matches(pair.second)) || (a.matches(pair.second) && b.matches(pair.first)))
            return true;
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
        || mops != 2 || !description || std::strcmp(description, "data-race") != 0)
        return false;
    static Stack first, second;   // large: kept off the stack of the thread that reports
    return first.read(report, 0, threads) && second.read(report, 1, threads) && Listed(first, second);
}

} // namespace __tsan
