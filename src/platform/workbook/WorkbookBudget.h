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
//
// What a piece holds is counted as allocated, not by its length: HeldBytes for a text, a
// BlockList's blocks for a table.
#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <vector>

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

// The bytes a block of `bytes` takes from the allocator: its own header, rounded up to its
// granule.
constexpr qint64 AllocatedBytes(qint64 bytes)
{
    return bytes <= 0 ? 0 : std::max<qint64>(32, (bytes + 8 + 15) / 16 * 16);
}

// What a text holds: its block, as large as its capacity (not its length), with the header and the
// terminating null that come with it. A text shared by several holders is one block.
inline qint64 HeldBytes(const QString& text)
{
    return text.capacity() > 0 ? AllocatedBytes(16 + (qint64(text.capacity()) + 1) * 2) : 0;
}
inline qint64 HeldBytes(const QByteArray& bytes)
{
    return bytes.capacity() > 0 ? AllocatedBytes(16 + qint64(bytes.capacity()) + 1) : 0;
}

// What one item of a list that grows by doubling holds: its place, and as much again kept free.
template <class T>
constexpr qint64 ListItemBytes()
{
    return 2 * qint64(sizeof(T));
}
// What one entry of a hash table holds beside what its key and value hold elsewhere: its node, with
// the room the table keeps free beside it, and its places in the table's index.
template <class Key, class Value>
constexpr qint64 HashEntryBytes()
{
    return 2 * qint64(sizeof(Key) + sizeof(Value)) + 4;
}

// A list of items kept in blocks of kPer that never move once made: it grows without copying what
// it holds, so that no step of its growth costs more than a block, and what it holds is its blocks.
// A run of items appended at once lies in one block (a run that does not fit in what is left of
// the last block starts a new one, the rest of the last unused).
//
//   if (!share.add(list.growth(n))) refuse;   // what appending a run of n takes, first
//   const size_t at = list.append(n);         // then list.at(at) .. list.at(at + n - 1)
template <class T, size_t kPer>
class BlockList {
public:
    static constexpr qint64 kBlockBytes = AllocatedBytes(qint64(kPer * sizeof(T))) + qint64(sizeof(std::unique_ptr<T[]>));

    // The number of places used, the unused ends of blocks included.
    size_t size() const { return m_size; }
    // The bytes that appending a run of `n` (1..kPer) items makes the list hold besides what it
    // holds now: a new block, or nothing.
    qint64 growth(size_t n = 1) const { return startsBlock(n) ? kBlockBytes : 0; }
    // Appends a run of `n` (1..kPer) default items; the place of its first.
    size_t append(size_t n = 1)
    {
        if (startsBlock(n)) {
            m_blocks.emplace_back(new T[kPer]());
            m_size = (m_blocks.size() - 1) * kPer;
        }
        const size_t at = m_size;
        m_size += n;
        return at;
    }
    void push_back(T item) { at(append(1)) = std::move(item); }
    T& at(size_t i) { return m_blocks[i / kPer][i % kPer]; }
    const T& at(size_t i) const { return m_blocks[i / kPer][i % kPer]; }
    T& operator[](size_t i) { return at(i); }
    const T& operator[](size_t i) const { return at(i); }
    void clear()
    {
        m_blocks = std::vector<std::unique_ptr<T[]>>();
        m_size = 0;
    }

private:
    bool startsBlock(size_t n) const { return m_blocks.empty() || m_size % kPer == 0 || m_size % kPer + n > kPer; }
    std::vector<std::unique_ptr<T[]>> m_blocks;
    size_t m_size = 0;
};

} // namespace mendora
