#include "platform/SheetReadAhead.h"

#include <new>
#include <utility>

namespace mendora {

SheetReadAhead::SheetReadAhead(std::unique_ptr<SheetReader> sheet, std::function<bool(int permille)> progress)
    : m_sheet(std::move(sheet)), m_progress(std::move(progress)), m_batches(kBatches)
{
    for (int b = 0; b < kBatches; ++b) {
        m_batches[b].rows.resize(kBatchRows);
        m_batches[b].marks.resize(kBatchRows);
        for (SheetRow& row : m_batches[b].rows)
            m_sheet->bindRow(row);
        m_free.push_back(b);
    }
    m_sheet->bindRow(m_next);
    m_mark = m_sheet->mark();
    // Called on the reading thread, where the reader reaches a progress call: the call is handed
    // to the taker with the rows read before it. The reader's own share of the work decides when.
    m_sheet->setProgress([this](int permille) { return handOver(permille); });
    m_reading = RunInBackground<void>([this](QPromise<void>&) { read(); });
}

SheetReadAhead::~SheetReadAhead()
{
    stop();
}

void SheetReadAhead::stop()
{
    if (!m_reading.isValid())
        return;
    {
        std::lock_guard lock(m_mutex);
        m_stop.store(true);
    }
    m_toReader.notify_one();
    // The reading thread's last touch of this (its last notify included) is done once this returns.
    m_reading.take();
}

bool SheetReadAhead::takeFree()
{
    std::unique_lock lock(m_mutex);
    m_toReader.wait(lock, [this] { return !m_free.empty() || m_stop.load(); });
    if (m_stop.load())
        return false;
    m_filling = m_free.front();
    m_free.pop_front();
    lock.unlock();
    // The rows the taker had of this batch are let go as they are read over, on this thread,
    // with the rest of the budget's accounting.
    m_batches[m_filling].count = 0;
    m_batches[m_filling].call = kNoCall;
    return true;
}

bool SheetReadAhead::handOver(int call)
{
    if (m_stop.load() || m_filling < 0)
        return false;
    m_batches[m_filling].call = call;
    {
        std::lock_guard lock(m_mutex);
        m_full.push_back(std::exchange(m_filling, -1));
    }
    m_toTaker.notify_one();
    return takeFree();
}

void SheetReadAhead::read()
{
    try {
        if (takeFree()) {
            for (;;) {
                if (m_batches[m_filling].count == kBatchRows && !handOver(kNoCall))
                    break;
                // A progress call inside may hand the batch over and take another: the row read
                // goes to the batch being filled once it is whole.
                if (!m_sheet->nextRowInto(m_next))
                    break;
                Batch& batch = m_batches[m_filling];
                std::swap(batch.rows[batch.count], m_next);
                batch.marks[batch.count] = m_sheet->mark();
                ++batch.count;
            }
        }
    } catch (const std::bad_alloc&) {
        // Nothing leaves this thread: a failure is the reading's failure.
        failReading(QStringLiteral("there is not enough memory to read the workbook"));
    } catch (...) {
        failReading(QString());
    }
    if (m_filling >= 0) {
        // What the last batch does not fill is let go now.
        Batch& batch = m_batches[m_filling];
        for (int i = batch.count; i < kBatchRows; ++i)
            batch.rows[i].reset(0);
        m_next.reset(0);
    }
    {
        std::lock_guard lock(m_mutex);
        if (m_filling >= 0)
            m_full.push_back(std::exchange(m_filling, -1));
        m_done = true;
    }
    m_toTaker.notify_one();
}

void SheetReadAhead::failReading(const QString& reason)
{
    std::lock_guard lock(m_mutex);
    m_failure = WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("the sheet could not be read on"), reason);
}

bool SheetReadAhead::reportProgress(int permille)
{
    if (!m_progress || m_progress(permille))
        return true;
    m_error = WorkbookError::make(WorkbookError::Kind::Cancelled, QStringLiteral("cancelled"));
    stop();
    return false;
}

bool SheetReadAhead::takeBatch()
{
    if (m_current >= 0) {
        // The reader's progress call after the rows of the batch at hand, made before any row
        // read after it is given.
        const int call = std::exchange(m_batches[m_current].call, kNoCall);
        if (call != kNoCall && !reportProgress(call))
            return false;
    }
    std::unique_lock lock(m_mutex);
    if (m_current >= 0) {
        m_free.push_back(m_current);
        m_current = -1;
        m_toReader.notify_one();
    }
    // Only the reader's work wakes this: a row, a progress call, the end or a failure.
    m_toTaker.wait(lock, [this] { return !m_full.empty() || m_done; });
    if (m_full.empty()) {
        // Done, and nothing more filled: the reader has ended; a failure is now its to tell.
        m_ended = true;
        m_error = m_failure ? m_failure : m_sheet->error();
        return false;
    }
    m_current = m_full.front();
    m_full.pop_front();
    m_at = 0;
    return true;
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
        // The plain reader has read this row, and no further.
        m_mark = m_batches[m_current].marks[m_at];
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
    if (m_ended)
        return true;   // read to the end of the sheet, its checks made on the way
    // What the reading thread read past the mark, and its progress calls, the plain reader never
    // made: neither is given, and a failure there is not this sheet's.
    stop();
    for (Batch& batch : m_batches) {
        for (SheetRow& row : batch.rows)
            row.reset(0);
        batch.count = 0;
    }
    m_next.reset(0);
    m_current = -1;
    m_ended = true;
    m_sheet->setProgress([this](int permille) { return !m_progress || m_progress(permille); });
    if (!m_sheet->finishFrom(m_mark))
        m_error = m_sheet->error();
    return !m_error;
}

const WorkbookError& SheetReadAhead::error() const
{
    return m_error;
}

} // namespace mendora
