#include "platform/Background.h"

#include <QCoreApplication>
#include <QPointer>
#include <chrono>

namespace mendora {

BackgroundThreads::BackgroundThreads(QObject* parent) : QObject(parent) {}

BackgroundThreads::~BackgroundThreads()
{
    {
        std::lock_guard lock(m_mutex);
        m_closing = true;
    }
    m_ready.notify_all();
    // Each thread runs what is left before it ends.
    for (std::thread& thread : m_threads)
        thread.join();
}

void BackgroundThreads::start(std::unique_ptr<Task> task)
{
    std::lock_guard lock(m_mutex);
    m_queue.push_back(std::move(task));
    ++m_running;
    // A thread that waits takes one work of the queue once woken: while there are fewer of them
    // than work queued, the work gets a thread of its own.
    if (m_waiting >= int(m_queue.size())) {
        m_ready.notify_one();
        return;
    }
    try {
        m_threads.emplace_back([this] { serve(); });
    } catch (...) {
        m_queue.pop_back();
        --m_running;
        throw;
    }
}

bool BackgroundThreads::waitForDone(int msecs)
{
    std::unique_lock lock(m_mutex);
    if (msecs < 0) {
        m_none.wait(lock, [this] { return m_running == 0; });
        return true;
    }
    return m_none.wait_for(lock, std::chrono::milliseconds(msecs), [this] { return m_running == 0; });
}

void BackgroundThreads::serve()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        if (m_queue.empty()) {
            if (m_closing)
                return;
            ++m_waiting;
            m_ready.wait(lock, [this] { return !m_queue.empty() || m_closing; });
            --m_waiting;
            continue;
        }
        std::unique_ptr<Task> task = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        task->run();
        task.reset();
        lock.lock();
        if (--m_running == 0)
            m_none.notify_all();
    }
}

BackgroundThreads* BackgroundPool()
{
    static QPointer<BackgroundThreads> pool;
    if (!pool)
        pool = new BackgroundThreads(QCoreApplication::instance());
    return pool;
}

} // namespace mendora
