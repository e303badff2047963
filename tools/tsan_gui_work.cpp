// Linked into every program of the tsan preset beside tools/tsan_reports.cpp: the work Qt Gui hands
// to Qt's global thread pool runs at once on the thread that hands it.
//
// Qt Gui splits the conversion, scaling and filling of a large image (a window's painting among
// them) into pieces, hands each to the global pool as a function (QThreadPool::start) and waits for
// them all. The function, the task Qt makes of it and the pool's queue are made on the painting
// thread and destroyed on a pooled thread under Qt's own locks, which the sanitizer does not see,
// so it reports each such hand-off; and a pooled thread that gets the processor late (a loaded
// machine) reports an access whose stack the painting thread has long overwritten (its history
// keeps its latest accesses only). Such a report cannot be told from a race of ours and is printed.
//
// Run on the thread that hands it, the work is the same and every access it makes is that
// thread's, with a stack kept; a race of ours with it is still reported (with the one thread's
// stack in place of a pooled one's). Qt Gui calls this overload from its own library, so the
// program's definition is the one it reaches; Qt Core's own calls stay inside Qt Core.
// tests/tsan checks that no pooled thread does Qt Gui's work.
#include <QRunnable>
#include <QThreadPool>

#include <functional>
#include <utility>

void QThreadPool::start(std::function<void()> functionToRun, int priority)
{
    if (this == QThreadPool::globalInstance()) {
        functionToRun();
        return;
    }
    // Any other pool: as Qt's own overload, through the one that takes a task.
    start(QRunnable::create(std::move(functionToRun)), priority);
}
