#pragma once
// What the PAN and reason editor shows, read from the working database page by page: the party
// list (optionally narrowed by a search) and the rows of one party, with the values typed over
// them kept apart until they are saved. A statement may hold a million deductee rows, so neither
// list is ever read whole: a page is read when it is first shown and only a bounded number of
// pages is kept.
#include "pan/PanRules.h"
#include "platform/Database.h"
#include "platform/PagedRows.h"
#include "session/PartyBuckets.h"
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>

namespace mendora {

// Rows held in memory per page, and pages kept before the least recently used one is dropped.
inline constexpr int kPanPageRows = 200;
inline constexpr int kPanPagesKept = 64;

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
// page does. Any program may have written Tran without keeping the buckets, so a bucket is proved
// against the rows the first time a page depends on its count (a page in the bucket after it or
// across its end; the last bucket, a page in it); one that disagrees is counted again, the list's
// length changes by the difference there (takeChanges), and
// the page is found again. A search, employee mode, and a database without a whole record read the
// list a page at a time from its start, and learn its length as they go (readMore).
class PartyList {
public:
    PartyList(Database& db, PanMode mode);

    // Lists every party (an empty search) or those whose name or PAN contains the search text,
    // taken literally. The marks are off after either. Throws DbError when a read fails: readMore
    // goes on from there.
    void fill(const QString& search = QString());
    // fill as a view asks for it, a failure said as a paint's (readMoreShown).
    bool fillShown(const QObject* context, const QString& search);
    // The parties found so far, and whether that is the whole list.
    qint64 known() const { return m_known; }
    bool complete() const { return m_complete; }
    // Whether the list is paged by the party buckets (else it is read from its start).
    bool pagedByBuckets() const { return m_keyed; }
    // Whether the whole list of a deductee mode read the record of party buckets and found none it
    // can page by (missing, or not to be trusted): it is read from its start until one is made.
    bool wantsBuckets() const { return m_wantsBuckets; }
    // Reads on: the record of a filled list whose reading failed, else the next page of a list
    // read from its start (throws DbError).
    void readMore();
    // Every party of the list (read to its end first).
    qint64 count();
    const PartyItem& at(qint64 index);   // throws DbError
    // The item as a paint draws it: nullptr when it cannot be read now (PagedRows).
    const PartyItem* shown(const QObject* context, qint64 index);
    // readMore as a view asks for it, under the same rule: false when it failed or waits.
    bool readMoreShown(const QObject* context);
    bool readsWait() const { return m_rows.paused(); }
    // Who says a failed read of a paint.
    void reportFailuresTo(ReadFailureReport report) { m_rows.reportFailuresTo(std::move(report)); }

    // Where the list's length changed as it was read (a bucket counted again): `rows` items
    // inserted at `at` (removed from it when below 0), in the order they changed. Taken once.
    struct Change {
        qint64 at = 0;
        qint64 rows = 0;
    };
    QList<Change> takeChanges() { return std::exchange(m_changes, {}); }
    bool changed() const { return !m_changes.isEmpty(); }

    // Draws the parties that hold a correction from now on. A party once marked stays marked
    // until the list is filled again. Returns the items read so far whose marks this may change,
    // rising: every one when the marks were off; after a save of `saved`'s rows only those of its
    // name and PAN (an employee with two records is two items).
    QList<qint64> markCorrected(const PartyItem* saved = nullptr);
    bool isMarked(qint64 index);   // throws DbError
    // Whether an item read (at or shown) is drawn marked.
    bool isMarked(qint64 index, const PartyItem& item) const;

private:
    void reset(const QString& search);
    // What the list learnt of a bucket as it read pages in it, by the bucket's rowid.
    struct BucketRead {
        bool proven = false;
        bool keyRead = false;
        QVariant name, pan;
    };
    QList<PartyItem> readPage(qint64 page);
    QList<PartyItem> readKeyedPage(qint64 page);
    // The bucket the item at `index` falls in.
    qsizetype bucketOf(qint64 index) const;
    // Proves a bucket against the rows once; true when it was counted again.
    bool prove(qsizetype bucket);
    // Proves the buckets from `from` to `to` (their first keys and the one after), up to the first
    // that moves; true when one did. The count of `except` is left to the read of the page that
    // goes through its end (its key is proved here all the same).
    bool proveAll(qsizetype from, qsizetype to, qsizetype except = -1);
    // Whether the bucket's count was proved since the list was filled.
    bool proven(qsizetype bucket) const;
    // Proves the buckets the list's length relies on.
    void proveEnd();
    // Takes out a bucket (not the first) whose key no comparison finds; true when it did.
    bool dropUnfound(qsizetype bucket);
    // The bucket's first key (read once); valid until another bucket's is read.
    const BucketRead& keyOf(qsizetype bucket);
    // Up to `limit` items from the condition `from` on (binds added), after `skip`; with the key
    // of the item after them in `next` when there is one and `next` is given.
    // A bucket's count proved by a page's read: the bucket's last party is the page's item `at`
    // - 1 (the page read one item further when `at` is its length); `holds` when that item is
    // before `next` (the next bucket's first key; empty: the list's end) and the one after it, if
    // any, is not.
    struct BucketEnd {
        qint64 at = 0;
        QVariantList next;
        bool holds = false;
    };
    QList<PartyItem> readRows(const QString& from, QVariantList binds, qint64 limit, qint64 skip,
                              std::optional<PageStart>* next = nullptr, BucketEnd* bucketEnd = nullptr);
    QString fromSql(qint64 page, QVariantList& binds, qint64& skip) const;
    QString filterSql() const;
    QVariantList filterBinds() const;
    void noteMark(qint64 index, const PartyItem& item);

    Database& m_db;
    PanMode m_mode;
    QString m_like;            // the LIKE pattern of the search; empty: no search
    bool m_started = false;    // the list's first read was made
    bool m_keyed = false;      // paged by the buckets, which m_buckets hold
    bool m_wantsBuckets = false;
    QList<PartyBucket> m_buckets;
    QHash<qint64, BucketRead> m_bucketsRead;
    QList<PageStart> m_starts; // read from the start: where each page found so far starts
    qint64 m_known = 0;
    bool m_complete = true;
    QList<Change> m_changes;
    bool m_marksOn = false;
    QHash<qint64, bool> m_sticky;   // items seen marked since the list was filled
    PagedRows<PartyItem> m_rows;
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
    // The row as a paint draws it: nullptr when it cannot be read now (PagedRows).
    const PanGridRow* shown(const QObject* context, qint64 index) { return m_rows.shown(context, index); }
    // Who says a failed read of a paint.
    void reportFailuresTo(ReadFailureReport report) { m_rows.reportFailuresTo(std::move(report)); }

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
    PagedRows<PanGridRow> m_rows;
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
