#include "platform/SheetReadAhead.h"

#include <chrono>
#include <new>
#include <system_error>

namespace mendora {

SheetReadAhead::SheetReadAhead(std::unique_ptr<SheetReader> sheet, std::function<bool(int permille)> progress)
    : m_sheet(std::move(sheet)), m_progress(std::move(progress)), m_batches(kBatches)
{
    for (int b = 0; b < kBatches; ++b) {
        m_batches[b].rows.resize(kBatchRows);
        for (SheetRow& row : m_batches[b].rows)
            m_sheet->bindRow(row);
        m_free.push_back(b);
    }
    // Called on the reading thread: it only notes how far the reading is, and stops it when told.
    m_sheet->setProgress([this](int permille) {
        m_permille.store(permille, std::memory_order_relaxed);
        return !m_stop.load(std::memory_order_relaxed);
    });
    try {
        m_thread = std::thread([this] { read(); });
    } catch (const std::system_error&) {
        // No thread to read on: a failure of the reading like any other, told at the first row.
        m_failure = WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("no thread to read the sheet on"),
                                        QStringLiteral("the system has no room for another thread"));
        m_done = true;
    }
}

SheetReadAhead::~SheetReadAhead()
{
    stop();
}

void SheetReadAhead::stop()
{
    if (!m_thread.joinable())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop.store(true);
    }
    m_toReader.notify_one();
    m_thread.join();
}

void SheetReadAhead::read()
{
    try {
        for (;;) {
            int b;
            {
                std::unique_lock lock(m_mutex);
                m_toReader.wait(lock, [this] { return !m_free.empty() || m_stop.load() || m_finish; });
                if (m_stop.load())
                    break;
                if (m_finish) {
                    lock.unlock();
                    m_sheet->finish();
                    break;
                }
                b = m_free.front();
                m_free.pop_front();
            }
            // The rows the taker had of this batch are let go here, on this thread, with the
            // rest of the budget's accounting.
            Batch& batch = m_batches[b];
            batch.count = 0;
            bool more = true;
            while (batch.count < kBatchRows) {
                if (!m_sheet->nextRowInto(batch.rows[batch.count])) {
                    more = false;
                    break;
                }
                ++batch.count;
            }
            for (int i = batch.count; i < kBatchRows; ++i)
                batch.rows[i].reset(0);
            {
                std::lock_guard lock(m_mutex);
                m_full.push_back(b);
                m_done = !more;
            }
            m_toTaker.notify_one();
            if (!more)
                return;
        }
    } catch (const std::bad_alloc&) {
        // Nothing leaves this thread: a failure is the reading's failure.
        failReading(QStringLiteral("there is not enough memory to read the workbook"));
    } catch (...) {
        failReading(QString());
    }
    {
        std::lock_guard lock(m_mutex);
        m_done = true;
    }
    m_toTaker.notify_one();
}

void SheetReadAhead::failReading(const QString& reason)
{
    std::lock_guard lock(m_mutex);
    m_failure = WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("the sheet could not be read on"), reason);
}

bool SheetReadAhead::reportProgress()
{
    m_sinceProgress = 0;
    if (!m_progress || m_progress(m_permille.load(std::memory_order_relaxed)))
        return true;
    m_error = WorkbookError::make(WorkbookError::Kind::Cancelled, QStringLiteral("cancelled"));
    stop();
    return false;
}

bool SheetReadAhead::takeBatch()
{
    std::unique_lock lock(m_mutex);
    if (m_current >= 0) {
        m_free.push_back(m_current);
        m_current = -1;
        m_toReader.notify_one();
    }
    while (m_full.empty() && !m_done) {
        if (m_toTaker.wait_for(lock, std::chrono::milliseconds(kWaitMs)) == std::cv_status::timeout) {
            lock.unlock();
            if (!reportProgress())
                return false;
            lock.lock();
        }
    }
    if (m_full.empty()) {
        // Done, and nothing more filled: the reader has ended; a failure is now its to tell.
        m_ended = true;
        m_error = m_failure ? m_failure : m_sheet->error();
        return false;
    }
    m_current = m_full.front();
    m_full.pop_front();
    m_at = 0;
    lock.unlock();
    m_sinceProgress += m_batches[m_current].count;
    return m_sinceProgress < 256 || reportProgress();
}

const SheetRow* SheetReadAhead::row(int r)
{
    if (m_error)
        return nullptr;
    while (!m_ended) {
        if (m_current < 0 || m_at >= m_batches[m_current].count) {
            if (!takeBatch()) {
                if (m_error)
                    return nullptr;
                break;
            }
            continue;
        }
        const SheetRow& next = m_batches[m_current].rows[m_at];
        if (next.number() < r) {
            ++m_at;
            continue;
        }
        if (next.number() == r)
            return &next;
        break;
    }
    m_blank.reset(r);
    return &m_blank;
}

bool SheetReadAhead::finish()
{
    if (m_error)
        return false;
    std::unique_lock lock(m_mutex);
    m_finish = true;
    m_toReader.notify_one();
    while (!m_done) {
        if (m_toTaker.wait_for(lock, std::chrono::milliseconds(kWaitMs)) == std::cv_status::timeout) {
            lock.unlock();
            if (!reportProgress())
                return false;
            lock.lock();
        }
    }
    m_ended = true;
    m_error = m_failure ? m_failure : m_sheet->error();
    return !m_error;
}

const WorkbookError& SheetReadAhead::error() const
{
    return m_error;
}

} // namespace mendora
