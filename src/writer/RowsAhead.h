#pragma once
#include "platform/Database.h"

#include <QByteArray>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace mendora {

// Reads the rows of a query on a thread of its own, a few batches ahead of the thread that
// composes them: the database steps while the rows before are being composed. Memory stays
// bounded whatever the number of rows (a few batches of `width` values a row).
//
// The reading function steps its cursor and hands each row to addRow(); what it throws reaches
// the using thread after the rows read before it. While the reading runs, the using thread must
// not use the cursor's database connection (the destructor waits for the reading to end).
class RowsAhead {
public:
    struct Batch {
        std::vector<DbValue> values;   // `rows` rows of `width` values; texts point into `bytes`
        QByteArray bytes;
        int rows = 0;
        std::exception_ptr error;      // the reading stopped with this, after the rows
        bool last = false;
    };

    explicit RowsAhead(int width, int batchRows = 512, int batchesAhead = 4);
    ~RowsAhead();
    RowsAhead(const RowsAhead&) = delete;
    RowsAhead& operator=(const RowsAhead&) = delete;

    void start(std::function<void()> read);
    // Reading side: the cursor's values from column `first` on, `width` of them, as the next row.
    // False when the using side has gone: stop reading.
    bool addRow(const RowCursor& rows, int first);
    // Using side: the next batch (waits for it), nullptr after the last. Hand each back with
    // done(), which throws what ended the reading.
    const Batch* next();
    void done(const Batch* batch);

private:
    bool push(bool last, std::exception_ptr error);
    void beginBatch();

    const int m_width;
    const int m_batchRows;
    const size_t m_ahead;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<Batch> m_queue;
    std::vector<Batch> m_spare;   // batches handed back, kept for their buffers
    Batch m_current;
    std::vector<qsizetype> m_offsets;   // where each text of m_current starts in its bytes
    bool m_stop = false;
    bool m_finished = false;
    std::thread m_thread;
};

} // namespace mendora
