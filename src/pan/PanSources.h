#pragma once
// What the PAN and reason editor shows, read from the working database page by page: the party
// list (optionally narrowed by a search) and the rows of one party, with the values typed over
// them kept apart until they are saved. A statement may hold a million deductee rows, so neither
// list is ever read whole: a page is read when it is first shown and only a bounded number of
// pages is kept.
#include "pan/PanRules.h"
#include "platform/Database.h"
#include "session/PartyBuckets.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace mendora {

// Rows held in memory per page, and pages kept before the least recently used one is dropped.
inline constexpr int kPanPageRows = 200;
inline constexpr int kPanPagesKept = 64;

// Pages of rows numbered from 0, read on demand; the oldest page goes when too many are held.
template <typename Row> class PageCache {
public:
    void clear()
    {
        m_pages.clear();
        m_age.clear();
        m_clock = 0;
    }
    const QList<Row>* find(qint64 page)
    {
        auto it = m_pages.find(page);
        if (it == m_pages.end())
            return nullptr;
        m_age[page] = ++m_clock;
        return &*it;
    }
    const QList<Row>* peek(qint64 page) const
    {
        auto it = m_pages.constFind(page);
        return it == m_pages.cend() ? nullptr : &*it;
    }
    const QList<Row>& put(qint64 page, QList<Row> rows)
    {
        if (m_pages.size() >= kPanPagesKept) {
            qint64 oldest = -1;
            quint64 age = ~quint64(0);
            for (auto it = m_age.cbegin(); it != m_age.cend(); ++it)
                if (it.value() < age) { age = it.value(); oldest = it.key(); }
            m_pages.remove(oldest);
            m_age.remove(oldest);
        }
        m_age[page] = ++m_clock;
        return *m_pages.insert(page, std::move(rows));
    }
    QList<qint64> pages() const { return m_pages.keys(); }
    QList<Row>* edit(qint64 page)
    {
        auto it = m_pages.find(page);
        return it == m_pages.end() ? nullptr : &*it;
    }

private:
    QHash<qint64, QList<Row>> m_pages;
    QHash<qint64, quint64> m_age;
    quint64 m_clock = 0;
};

// --- the party list -------------------------------------------------------------------------------

struct PartyItem {
    QString name;              // as listed ("" for Null)
    QString pan;
    QString salRecNo;          // employee mode: the salary record number
    qint64 salaryRowId = 0;    // employee mode: the Salary row the item stands for
    bool nameIsNull = false;   // the stored name or PAN is Null (the item then finds no rows)
    bool panIsNull = false;
    bool corrected = false;    // holds a correction (read only while the marks are on)
};

// Where a page of a list starts: the key of its first item (deductee modes: the party's name and
// PAN, either of which may be Null; employee mode and the grid: the row).
struct PageStart {
    bool first = true;   // the list's own start
    QVariant name, pan;
    qint64 rowId = 0;
};

// Deductee modes: one item per distinct name and PAN of Tran, in name and PAN order. Employee
// mode: one item per filed salary record (Mode Null), in the table's order, so an employee with
// two records is listed twice.
//
// The whole list of a deductee mode is counted and paged by the party buckets (PartyBuckets.h): a
// page is read from the first key of the bucket its first party falls in, skipping fewer parties
// than a bucket holds, so that opening the list and a page anywhere in it cost what the first
// page does. A search, employee mode, and a database without a sound record find where each page
// starts instead, stepping a page at a time through the index, and count the list so.
class PartyList {
public:
    PartyList(Database& db, PanMode mode);

    // Lists every party (an empty search) or those whose name or PAN contains the search text,
    // taken literally. The marks are off after either. Throws DbError when a read fails: the
    // pages found before it stay listed, and readMore goes on from there.
    void fill(const QString& search = QString());
    // The parties whose page was found so far, and whether that is the whole list.
    qint64 known() const { return m_known; }
    bool complete() const { return m_complete; }
    // Whether the list is paged by the party buckets (else it steps through the index).
    bool pagedByBuckets() const { return m_keyed; }
    // Goes on finding the pages from where a failed read stopped, to the end (throws DbError).
    void readMore();
    // Every party of the list (read to its end first when a failed read left it short).
    qint64 count();
    const PartyItem& at(qint64 index);   // throws DbError
    // The item when its page is held, without reading; else nullptr.
    const PartyItem* peek(qint64 index) const;

    // Draws the parties that hold a correction from now on. A party once marked stays marked
    // until the list is filled again.
    void markCorrected();
    bool isMarked(qint64 index);

private:
    QList<PartyItem> readPage(qint64 page);
    // A page of the whole list read by the buckets; nullopt when they disagree with the rows.
    std::optional<QList<PartyItem>> readKeyedPage(qint64 page);
    // Up to `limit` items from the condition `from` on (binds added), after `skip`; with the raw
    // key of each in `keys` (deductee modes).
    QList<PartyItem> readRows(const QString& from, QVariantList binds, qint64 limit, qint64 skip,
                              QList<QVariantList>* keys = nullptr);
    // The query of the list's keys from the start of `page` on (binds added), and how many items
    // after that start it must skip.
    QString keysFrom(qint64 page, QVariantList& binds, qint64& skip) const;
    QString fromSql(qint64 page, QVariantList& binds, qint64& skip) const;
    QString filterSql() const;
    QVariantList filterBinds() const;

    Database& m_db;
    PanMode m_mode;
    QString m_like;            // the LIKE pattern of the search; empty: no search
    QList<PageStart> m_starts; // where each page found so far starts (when stepping)
    bool m_tryKeyed = false;   // the list is paged by the buckets once they are read
    bool m_keyed = false;      // it is: m_buckets hold them
    QList<PartyBucket> m_buckets;
    qint64 m_known = 0;
    bool m_complete = true;
    bool m_marksOn = false;
    QHash<qint64, bool> m_sticky;   // items seen marked since the list was filled
    PageCache<PartyItem> m_pages;
};

// The LIKE pattern that finds a text anywhere, with "\" as the escape of "%", "_" and itself.
QString ContainsPattern(const QString& text);

// --- the rows of one party ------------------------------------------------------------------------

struct PanGridRow {
    qint64 rowId = 0;          // Tran row (deductee modes) or Salary row (employee mode)
    QString key;               // column 0: DocNo or SalRecNo
    QString date;              // column 1
    QString amount;            // column 2
    QString filed;             // column 3: filed PAN or filed reason, as shown
    QString corrected;         // column 4 as stored and shown
    QString certificate;       // column 5 as stored
    QVariant correctedStored;  // the stored new PAN or reason, Null kept apart from ""
    bool panValid = false;     // IsPanValid is True
    QVariant panChangedCounter;
    QString updMode;           // Tran.UpdMode ("F": Form 26A submitted)
    // Reasons mode: the row's correction (RTran) and its section code.
    qint64 correctionRowId = 0;
    QString correctionMode;    // RTran.Mode
    QVariant correctionSection;   // RTran.RSection
    QString section;           // Tran.Section (from 2013-14) or the challan's TDSCD (before)
    QString tranSection;       // Tran.Section

    bool deleted() const { return correctionMode == QLatin1String("D"); }
};

class PanGridSource {
public:
    PanGridSource(Database& db, PanMode mode, const StatementPeriod& period);

    // The rows of a party: deductee modes by its name and PAN, employee mode its salary record.
    void open(const PartyItem& party);
    void close();
    void reload();   // reads the rows again (after a save); finds where each page starts
    bool isOpen() const { return m_open; }
    const PartyItem& party() const { return m_party; }
    qint64 count() const { return m_count; }
    const PanGridRow& at(qint64 index);   // throws DbError
    // The row when its page is held, without reading; else nullptr.
    const PanGridRow* peek(qint64 index) const;

    // Every row in grid order, read in chunks so that the callback may write to the database;
    // stops when it returns false.
    void forEach(const std::function<bool(qint64 index, const PanGridRow& row)>& f) const;

    PanMode mode() const { return m_mode; }
    const StatementPeriod& period() const { return m_period; }

private:
    QList<PanGridRow> read(qint64 afterRowId, qint64 offset, int limit) const;

    Database& m_db;
    PanMode m_mode;
    StatementPeriod m_period;
    PartyItem m_party;
    bool m_open = false;
    qint64 m_count = 0;
    QList<qint64> m_starts;   // each page starts after this row (0: the first page)
    PageCache<PanGridRow> m_pages;
};

// --- values typed over the grid ---------------------------------------------------------------------

// The values typed into the new-PAN / Correction and certificate columns, and the F3 repeats
// (a value copied into every later row). A repeat is kept as one rule, not as a copy per row.
class PanGridEdits {
public:
    explicit PanGridEdits(PanMode mode) : m_mode(mode) {}
    void clear();
    bool isEmpty() const { return m_cells.isEmpty() && m_repeats.isEmpty(); }

    void set(qint64 row, int column, const QString& value);
    // F3: the value goes into `column` of every row after `fromRow` that takes a repeat.
    void repeatBelow(qint64 fromRow, int column, const QString& value);
    // The first save pass shows the new PANs of the rows it tested in capitals, stored ones too.
    void upperCaseThrough(qint64 lastRow, int column);

    // The value a cell shows: the latest typed or repeated value, else the stored one.
    QString value(qint64 row, int column, const PanGridRow& stored) const;
    // Whether anything was typed or repeated into the cell.
    bool touched(qint64 row, int column, const PanGridRow& stored) const;

    // Rows an F3 repeat reaches: PAN modes, rows whose new PAN is not locked and whose counter is
    // present; reasons mode, every row that is not marked deleted.
    bool takesRepeat(const PanGridRow& row) const;

private:
    struct Entry {
        QString value;
        quint64 seq = 0;
    };
    struct Repeat {
        qint64 fromRow;
        int column;
        QString value;
        quint64 seq;
    };
    std::optional<Entry> latest(qint64 row, int column, const PanGridRow& stored) const;

    PanMode m_mode;
    QHash<QPair<qint64, int>, Entry> m_cells;
    QList<Repeat> m_repeats;
    quint64 m_seq = 0;
    QHash<int, qint64> m_capitalsThrough;   // by column: the stored values of rows up to it in capitals
};

} // namespace mendora
