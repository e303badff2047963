#pragma once
// The work an open workbook makes its readers do, beside the memory it lets them hold
// (WorkbookBudget). Work is counted in units of about one byte read from the file, inflated, or
// scanned by a parser, each time it is done: a sheet read twice pays twice. A step whose cost grows
// faster than the bytes it reads (a decoder built, a table rebuilt, attributes checked against one
// another) charges what it really does. The ceiling is a fixed multiple of the workbook's own size
// (the file's bytes and what its parts unpack to); a reading past it is refused. The progress call
// comes from here, every kPace units, so that no stretch of any reading goes long without one and
// Cancel is always within reach.
//
//   meter.addSize(bytes);                        // the file, then each part as it is unpacked
//   WorkMeter::Pace pace(&meter, [&] { return progress(permille()); });   // while a reading runs
//   if (!meter.charge(n)) return fail(meter.error());                      // refused or cancelled
#include "platform/workbook/WorkbookError.h"

#include <QtGlobal>
#include <algorithm>
#include <functional>
#include <utility>

namespace mendora {

class WorkMeter {
public:
    // Units a workbook may cost for each byte of its size, and what any workbook may cost however
    // small it is: a reading of every sheet, with its used range and a table over it, costs a
    // small part of that.
    static constexpr qint64 kPerByte = 256;
    static constexpr qint64 kFloor = qint64(256) << 20;
    // Units between two progress calls: a few hundredths of a second of the slowest work counted.
    static constexpr qint64 kPace = qint64(4) << 20;

    WorkMeter() = default;
    WorkMeter(const WorkMeter&) = delete;
    WorkMeter& operator=(const WorkMeter&) = delete;

    // The workbook holds `bytes` more: the ceiling grows by kPerByte for each.
    void addSize(qint64 bytes)
    {
        if (bytes > 0)
            m_size = std::min(m_size + bytes, kMaxSize);
    }
    qint64 size() const { return m_size; }
    qint64 ceiling() const { return kFloor + m_size * kPerByte; }
    qint64 used() const { return m_used; }

    // Counts `units` of work. False when the work passes the ceiling (from then on every charge is
    // refused) or when the progress call due now cancels; error() tells which.
    bool charge(qint64 units)
    {
        if (m_readFailed)
            return false;
        if (units > 0)
            m_used = std::min(m_used + units, kMaxUsed);
        if (m_used > ceiling()) {
            m_error = WorkbookError::make(
                WorkbookError::Kind::Damaged,
                QStringLiteral("reading the workbook takes more work than a workbook of %1 bytes may").arg(m_size),
                QStringLiteral("the workbook is too large to read"));
            return false;
        }
        if (m_used >= m_nextPace)
            return pace();
        return true;
    }
    const WorkbookError& error() const { return m_error; }

    // A read of the workbook's file failed (see WorkbookFile): `failure` is its refusal from now
    // on, and no more work is taken.
    void refuseRead(const WorkbookError& failure)
    {
        if (!m_readFailed)
            m_error = failure;
        m_readFailed = true;
    }
    bool readFailed() const { return m_readFailed; }

    // The most units counted between two progress calls so far (for tests).
    qint64 longestStretch() const { return std::max(m_longest, m_used - m_lastPace); }

    // Units counted since the last progress call.
    qint64 sincePace() const { return m_used - m_lastPace; }
    // Goes on with the progress calls as if `since` units had been counted since the last one: a
    // reading taken up again from a point it went past (see SheetReader::finishFrom) gets the calls
    // it would have had from there. What was counted stays counted.
    void resumePace(qint64 since)
    {
        m_longest = std::max(m_longest, m_used - m_lastPace);
        m_lastPace = m_used - since;
        m_nextPace = m_lastPace + kPace;
    }

    // Who is told of progress while a reading runs: set for the reading's time and put back after,
    // so that a reading inside another (a used range read on a reader of its own) reports through
    // its own call and the outer one's comes back after.
    class Pace {
    public:
        Pace(WorkMeter* meter, std::function<bool()> call) : m_meter(meter)
        {
            if (m_meter)
                m_previous = std::exchange(m_meter->m_call, std::move(call));
        }
        ~Pace()
        {
            if (m_meter)
                m_meter->m_call = std::move(m_previous);
        }
        Pace(const Pace&) = delete;
        Pace& operator=(const Pace&) = delete;

    private:
        WorkMeter* m_meter;
        std::function<bool()> m_previous;
    };

private:
    bool pace()
    {
        m_longest = std::max(m_longest, m_used - m_lastPace);
        m_lastPace = m_used;
        m_nextPace = m_used + kPace;
        if (m_call && !m_call()) {
            m_error = WorkbookError::make(WorkbookError::Kind::Cancelled, QStringLiteral("cancelled"));
            return false;
        }
        return true;
    }

    static constexpr qint64 kMaxSize = qint64(1) << 44;
    static constexpr qint64 kMaxUsed = qint64(1) << 62;
    qint64 m_size = 0;
    qint64 m_used = 0;
    qint64 m_nextPace = kPace;
    qint64 m_lastPace = 0;
    qint64 m_longest = 0;
    std::function<bool()> m_call;
    WorkbookError m_error;
    bool m_readFailed = false;
};

} // namespace mendora
