#pragma once
// A sheet read in the background (RunInBackground), ahead of the thread that takes its rows: that thread's own
// work on each row (a database write) then runs while the next rows are read, not after.
//
//   SheetReadAhead ahead(std::move(sheet), progress);
//   for (int r = 2;; ++r) {
//       const SheetRow* row = ahead.row(r);
//       if (!row) { show ahead.error().message; break; }   // damaged part-way, or cancelled
//       ...
//   }
//
// The reading thread fills a few batches of rows, each row counted against the workbook's budget
// as the reader's own row is, and hands them over a batch at a time; a batch taken is handed back
// when the next one is taken, and only the reading thread empties it. `progress` is called on the
// taking thread only (it may drive a window), once for each call the reader makes before a row
// given or the end of the sheet reached (every few hundred rows, and each time the work meter
// reaches its pace, a stretch without rows included), with the share of the sheet read then, and
// between the same rows as the reader would make it: the batch at hand is handed over with the
// call, waking the taker if it waits. False from it cancels (error() Cancelled) and stops the
// reading at its next call. So the calls are counted by the work done, whatever the speed of
// either thread; the reader keeps at most a few calls ahead, and those it made past the rows
// given are never made (see finish()).
#include "platform/Background.h"
#include "platform/Workbook.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace mendora {

class SheetReadAhead {
public:
    static constexpr int kBatchRows = 64;
    static constexpr int kBatches = 3;

    // Starts reading `sheet` (the reader's own progress call is replaced). The workbook must
    // outlive this, and the reader is used by nothing else meanwhile.
    SheetReadAhead(std::unique_ptr<SheetReader> sheet, std::function<bool(int permille)> progress);
    // Stops the reading and waits for it, which ends within a progress step of the reader.
    ~SheetReadAhead();
    SheetReadAhead(const SheetReadAhead&) = delete;
    SheetReadAhead& operator=(const SheetReadAhead&) = delete;

    // Row r as SheetReader::row gives it, for r rising from one call to the next (or asked again):
    // a row the file does not hold comes back without cells, and nullptr when the sheet cannot be
    // read past the rows given (error() tells why). Good until the next call.
    const SheetRow* row(int r);
    // Ends the reading once the taker takes no more rows, as SheetReader::finish would had the
    // reader read no further than the rows given: the reading thread is stopped and what it read
    // past them let go, the rest is read on this thread from where the plain reader would stand,
    // with its progress calls. False, with error() set, when the sheet is damaged or the reading
    // is cancelled.
    bool finish();
    const WorkbookError& error() const;

private:
    struct Batch {
        std::vector<SheetRow> rows;
        std::vector<SheetReader::Mark> marks;   // where the reader stood once each row was read
        int count = 0;
        int call = kNoCall;   // the reader's progress call after the batch's rows: its share read
    };
    static constexpr int kNoCall = -2;
    void read();
    // On the reading thread: hands the batch being filled to the taker, with the progress call the
    // reader makes now when `call` is not kNoCall, and takes a batch handed back to fill; false
    // when the reading is to stop.
    bool handOver(int call);
    bool takeFree();
    void failReading(const QString& reason);
    bool reportProgress(int permille);
    // Hands back the batch at hand and takes the next; false once the reading is done and all it
    // filled taken, or when the taker cancels (m_error then set when it failed or was cancelled).
    bool takeBatch();
    void stop();

    std::unique_ptr<SheetReader> m_sheet;
    std::function<bool(int)> m_progress;
    std::vector<Batch> m_batches;

    std::mutex m_mutex;
    std::condition_variable m_toReader;
    std::condition_variable m_toTaker;
    std::deque<int> m_full;   // batches filled, in order, for the taker
    std::deque<int> m_free;   // batches handed back, for the reader to empty and fill
    bool m_done = false;      // the reader gives nothing more (end or failure); m_sheet->error() tells
    WorkbookError m_failure;  // what failed in the reading thread outside the reader
    std::atomic<bool> m_stop{false};

    // The reading thread's side.
    int m_filling = -1;   // the batch being filled
    SheetRow m_next;      // the row being read, put in the batch once read whole

    // The taker's side.
    int m_current = -1;   // the batch at hand
    int m_at = 0;         // its next row
    bool m_ended = false;   // the reading is done, and all it filled taken
    SheetReader::Mark m_mark;   // where the plain reader would stand: after the last row looked at
    WorkbookError m_error;  // why the reading ended, once it did; Cancelled when the taker cancelled
    SheetRow m_blank;
    BackgroundWork<void> m_reading;   // until it has ended
};

} // namespace mendora
