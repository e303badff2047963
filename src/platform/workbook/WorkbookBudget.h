#pragma once
// The memory an open workbook lets its readers hold, in bytes, across everything they keep:
// shared strings, the cells of the rows at hand, rows buffered out of order. Each Workbook has one
// (its figure is limits::kWorkbookBytes in WorkbookFormats.h); a reader that would go past it
// refuses the file as damaged.
//
//   BudgetShare share(&budget);            // gives back what it holds when it goes
//   if (!share.add(bytes)) refuse;         // nothing taken when the budget has not that much left
//   share.remove(bytes);                   // a piece let go
//   share.clear();                         // all of it let go
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <utility>

namespace mendora {

class WorkbookBudget {
public:
    explicit WorkbookBudget(qint64 total) : m_total(total) {}
    WorkbookBudget(const WorkbookBudget&) = delete;
    WorkbookBudget& operator=(const WorkbookBudget&) = delete;

    // Takes `bytes`; false, with nothing taken, when fewer are left.
    bool take(qint64 bytes)
    {
        if (bytes <= 0)
            return true;
        qint64 used = m_used.load(std::memory_order_relaxed);
        do {
            if (bytes > m_total - used)
                return false;
        } while (!m_used.compare_exchange_weak(used, used + bytes, std::memory_order_relaxed));
        return true;
    }
    // Gives back bytes taken earlier.
    void give(qint64 bytes)
    {
        if (bytes > 0)
            m_used.fetch_sub(bytes, std::memory_order_relaxed);
    }
    qint64 total() const { return m_total; }
    qint64 used() const { return m_used.load(std::memory_order_relaxed); }
    qint64 left() const { return m_total - used(); }

private:
    const qint64 m_total;
    std::atomic<qint64> m_used{0};
};

// A holder's part of a budget: the bytes it holds now, taken from the budget in steps of kStep so
// that a holder that grows and shrinks by small pieces seldom touches the budget. Without a budget
// it only counts. A move hands the bytes over with the budget; a copy counts the same bytes
// against no budget.
class BudgetShare {
public:
    static constexpr qint64 kStep = 64 << 10;

    BudgetShare() = default;
    explicit BudgetShare(WorkbookBudget* budget) : m_budget(budget) {}
    ~BudgetShare() { clear(); }
    BudgetShare(const BudgetShare& other) : m_bytes(other.m_bytes) {}
    BudgetShare& operator=(const BudgetShare& other)
    {
        if (this != &other) {
            clear();
            m_budget = nullptr;
            m_bytes = other.m_bytes;
        }
        return *this;
    }
    BudgetShare(BudgetShare&& other) noexcept
        : m_budget(other.m_budget), m_bytes(std::exchange(other.m_bytes, 0)), m_taken(std::exchange(other.m_taken, 0)) {}
    BudgetShare& operator=(BudgetShare&& other) noexcept
    {
        if (this != &other) {
            clear();
            m_budget = other.m_budget;
            m_bytes = std::exchange(other.m_bytes, 0);
            m_taken = std::exchange(other.m_taken, 0);
        }
        return *this;
    }

    // Counts against `budget` from now on; what is held is given back to the budget before.
    void bind(WorkbookBudget* budget)
    {
        clear();
        m_budget = budget;
    }
    WorkbookBudget* budget() const { return m_budget; }

    // Holds `bytes` more; false, with nothing more held, when the budget has not that much left.
    bool add(qint64 bytes)
    {
        if (bytes <= 0)
            return true;
        const qint64 want = m_bytes + bytes;
        if (m_budget && want > m_taken) {
            const qint64 stepped = (want + kStep - 1) / kStep * kStep;
            if (m_budget->take(stepped - m_taken))
                m_taken = stepped;
            else if (m_budget->take(want - m_taken))
                m_taken = want;
            else
                return false;
        }
        m_bytes = want;
        return true;
    }
    // Holds `bytes` fewer.
    void remove(qint64 bytes)
    {
        m_bytes = std::max<qint64>(0, m_bytes - std::max<qint64>(0, bytes));
        if (m_budget && m_taken - m_bytes > 2 * kStep) {
            const qint64 keep = (m_bytes + kStep - 1) / kStep * kStep;
            m_budget->give(m_taken - keep);
            m_taken = keep;
        }
    }
    // Holds nothing.
    void clear()
    {
        if (m_budget)
            m_budget->give(m_taken);
        m_taken = 0;
        m_bytes = 0;
    }
    qint64 bytes() const { return m_bytes; }

private:
    WorkbookBudget* m_budget = nullptr;
    qint64 m_bytes = 0;   // held
    qint64 m_taken = 0;   // taken from the budget: at least m_bytes
};

} // namespace mendora
