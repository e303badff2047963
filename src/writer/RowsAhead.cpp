/*
 * Hands query rows from a reading thread to the using thread in batches, through a bounded queue.
 * The reader fills m_current through addRow(), and push() moves it into m_queue, waiting while
 * m_ahead batches are queued. The user takes the front with next() and returns it with done(),
 * which keeps its buffers in m_spare for beginBatch(). A batch marked last, carrying any
 * exception, ends the stream.
 */
#include "writer/RowsAhead.h"

#include <algorithm>

namespace mendora {

RowsAhead::RowsAhead(int width, int batchRows, int batchesAhead)
    : m_width(std::max(0, width)), m_batchRows(std::max(1, batchRows)), m_ahead(size_t(std::max(1, batchesAhead)))
{
    beginBatch();
}

// Setting m_stop under the lock wakes a reader blocked in push(), which then gets false; only
// after that is the thread joined.
RowsAhead::~RowsAhead()
{
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void RowsAhead::beginBatch()
{
    {
        std::lock_guard lock(m_mutex);
        if (!m_spare.empty()) {
            m_current = std::move(m_spare.back());
            m_spare.pop_back();
        } else {
            m_current = Batch{};
        }
    }
    // A recycled batch keeps its vector's capacity. The offsets are cleared because they index
    // this batch's own bytes.
    m_current.values.clear();
    m_current.values.reserve(size_t(m_batchRows) * size_t(m_width));
    m_current.bytes.resize(0);
    m_current.rows = 0;
    m_current.error = nullptr;
    m_current.last = false;
    m_offsets.clear();
}

void RowsAhead::start(std::function<void()> read)
{
    // Whether read() returns or throws, the rows still pending go out as the last batch, so the
    // using side sees the end.
    m_thread = std::thread([this, read = std::move(read)] {
        try {
            read();
            push(true, nullptr);
        } catch (...) {
            push(true, std::current_exception());
        }
    });
}

bool RowsAhead::addRow(const RowCursor& rows, int first)
{
    for (int i = 0; i < m_width; ++i) {
        DbValue v = rows.cell(first + i);
        if (v.kind == DbValue::Text || v.kind == DbValue::Blob) {
            // The database's buffer lasts only until the next step: the bytes are copied, and
            // pointed to once the batch is complete (the copy may still move as it grows).
            m_offsets.push_back(m_current.bytes.size());
            m_current.bytes.append(v.bytes, v.size);
            v.bytes = nullptr;
        }
        m_current.values.push_back(v);
    }
    // With 512 rows a batch, the 512th row completes it and push() hands it over.
    if (++m_current.rows < m_batchRows)
        return true;
    return push(false, nullptr);
}

bool RowsAhead::push(bool last, std::exception_ptr error)
{
    m_current.last = last;
    m_current.error = std::move(error);
    // Text pointers are set only now, from offsets recorded in the same order as the text and blob
    // values.
    const char* base = m_current.bytes.constData();
    auto offset = m_offsets.cbegin();
    for (DbValue& v : m_current.values)
        if (v.kind == DbValue::Text || v.kind == DbValue::Blob)
            v.bytes = base + *offset++;
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stop || m_queue.size() < m_ahead; });
        if (m_stop)
            return false;
        m_queue.push_back(std::move(m_current));
    }
    m_changed.notify_all();
    if (!last)
        beginBatch();
    return true;
}

const RowsAhead::Batch* RowsAhead::next()
{
    if (m_finished)
        return nullptr;
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_queue.empty(); });
    return &m_queue.front();   // a deque keeps its elements in place as others are added
}

void RowsAhead::done(const Batch* batch)
{
    std::exception_ptr error;
    {
        std::lock_guard lock(m_mutex);
        // A batch that is not the queue's front is ignored. At most m_ahead spares are kept, and
        // the error is rethrown only after the lock is released and the reader notified.
        if (m_queue.empty() || batch != &m_queue.front())
            return;
        Batch& front = m_queue.front();
        m_finished = front.last;
        error = front.error;
        if (m_spare.size() < m_ahead)
            m_spare.push_back(std::move(front));
        m_queue.pop_front();
    }
    m_changed.notify_all();
    if (error)
        std::rethrow_exception(error);
}

} // namespace mendora
