/*
 * Holds each thread's current read stop and lets SQLite interrupt a connection's statements once
 * that flag is set.
 */
#include "platform/ReadAhead.h"

#include <sqlite3.h>

namespace mendora {

namespace {
thread_local ReadStop t_currentStop;

// SQLite's progress handler: a non-zero answer interrupts the statement running.
int StopAsked(void* flag) { return static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed) ? 1 : 0; }
} // namespace

ReadStopScope::ReadStopScope(ReadStop stop) : m_previous(std::exchange(t_currentStop, std::move(stop))) {}

ReadStopScope::~ReadStopScope() { t_currentStop = std::move(m_previous); }

ReadStop ReadStopScope::current() { return t_currentStop; }

void StopReadsWhenAsked(Database& reader, const ReadStop& stop)
{
    // The handler keeps only the raw flag pointer, so stop must outlive the connection's use of
    // it.
    if (sqlite3* h = reader.handle(); h && stop)
        sqlite3_progress_handler(h, 1000, &StopAsked, stop.get());
}

} // namespace mendora
