#pragma once
// The one writer of Tran's rows and of the columns that place one (DocNo, Period, DDSrNo,
// PartyName, Pan): every road (the statement import, the correction writer and through it the
// editors, the workbook imports and the PAN editor's reasons, the opening's mending) stores,
// removes and moves Tran rows here. The records kept beside Tran, the line numbers
// (session/LineNumbers) and the party buckets (session/PartyBuckets), follow each write here, in the
// caller's transaction. No trigger in the file keeps them: a trigger would run in every program
// that writes Tran and cost every row of every bulk road, and its body would call functions only
// this program registers; what another program writes is caught where the records are read.
//
// A bulk road opens a TranBulk: the rows it stores pay no upkeep of their own, and its end brings
// both records up to date in one pass over the rows stored since it opened.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>

namespace mendora {

class Database;
class KeptStatement;
class TypedInsert;
struct FiledLineNumbers;
struct TranRowChange;

// The statement that stores an added deductee's Tran row with these columns; after each run,
// TranRowStored is called with the row's line number.
std::shared_ptr<KeptStatement> TranRowStatement(Database& db, const QStringList& columns);
void TranRowStored(Database& db, const QString& docNo);
// The line number an added deductee takes (session/LineNumbers; within a TranBulk, after the
// rows it stored). Throws DbError.
qint64 NextTranLineNumber(Database& db);
// Removes the row. Throws DbError.
void RemoveTranRow(Database& db, qint64 rowId);
// The row's serial. Throws DbError.
void SetTranSerial(Database& db, qint64 rowId, qint64 serial);
// Rows given new line numbers together (the opening's mend of numbers two rows hold). Each row
// given in turn takes the next number no row holds in any spelling, after the one given before it;
// apply() moves them all in one statement and keeps the line record up once for all of them.
// While it lives, the moves are in the connection's table named by table() (Row, the rowid;
// Period and DDSrNo, the row's; Old, the number before; DocNo, the number given), which a caller
// may read to follow them. Throws
// DbError.
class TranRenumbering {
public:
    explicit TranRenumbering(Database& db);
    ~TranRenumbering();
    TranRenumbering(const TranRenumbering&) = delete;
    TranRenumbering& operator=(const TranRenumbering&) = delete;
    static QString table();
    // A row as its caller read it within the transaction that applies the moves.
    struct Moved {
        qint64 rowId = 0;
        QVariant period;
        QVariant serial;
        QVariant docNo;
    };
    // The number the row takes; a row given before takes none (0).
    qint64 give(const Moved& row);
    void apply();

private:
    Database& m_db;
    qint64 m_given = 0;
    qint64 m_freeTo = 0;   // numbers after m_given up to it proved free
    std::shared_ptr<KeptStatement> m_store;
};

// Every row of a challan moves to its new number. Throws DbError.
void MoveTranChallan(Database& db, const QString& from, const QString& to);

// The statement import: the statement that stores every filed row of a new statement, and, after
// the last, the records made for them (the line numbers the import took; the parties are counted
// where they are first needed). Throw DbError.
std::unique_ptr<TypedInsert> FiledTranRows(Database& db, const QStringList& columns);
void FiledTranRowsStored(Database& db, const FiledLineNumbers& filed);

// --- the records kept beside Tran, made, checked and corrected where they are needed ---

// The PAN editor's list found no party record it can use: it is made anew, `progress` told the
// share read (false stops it). False where stopped or where the database takes no change (the list
// then reads the parties from its start).
bool MakePartyRecord(Database& db, const std::function<bool(int permille)>& progress = {});
// The list proved a bucket against the rows (session/PartyBuckets): the count it found, written
// into the record where it differs; a bucket no comparison finds taken out.
struct PartyBucket;
struct PartyBucketRange;
qint64 ProvePartyRecordBucket(Database& db, const PartyBucket& bucket, const PartyBucketRange& range);
void DropPartyRecordBucket(Database& db, qint64 rowId);
// On opening: the record of line numbers made where it is missing or cannot be used, and read
// again from the rows where it disagrees with them (session/LineNumbers). Returns whether it was
// read from the rows. Throws DbError.
bool CheckLineRecord(Database& db, const std::function<void(int permille)>& progress = {});

// The rows a bulk road stores from its opening to finish(): the records follow at finish(), in one
// pass over the rows stored since the opening, in a transaction of its own (nested in the road's,
// when finish() comes before the road commits, so that the rows and their records are kept
// together). A bulk left without finish() (a road whose work was rolled back) brings nothing up
// to date. One whose rows are kept without it (finish() forgotten) is a ProgramFault, which a
// test meets: its end makes their records whole with them and tells the fault once they are
// committed.
class TranBulk {
public:
    explicit TranBulk(Database& db);
    ~TranBulk();
    TranBulk(const TranBulk&) = delete;
    TranBulk& operator=(const TranBulk&) = delete;
    // Throws DbError.
    void finish();

private:
    friend void TranRowStored(Database&, const QString&);
    friend qint64 NextTranLineNumber(Database&);
    friend struct TranRowChange;
    friend void MoveTranChallan(Database&, const QString&, const QString&);
    static TranBulk* of(Database& db);
    // The records made whole for the rows stored so far; the bulk goes on after them.
    void catchUp();

    Database& m_db;
    TranBulk* m_outer;
    qint64 m_after = 0;           // the largest rowid when the bulk opened, caught up, or a row went
    qint64 m_next = 0;            // the next line number; 0 until read
    bool m_stored = false;        // a row stored since m_after
    qint64 m_first = 0;           // the largest rowid when the bulk opened
    bool m_storedAny = false;     // a row stored since the bulk opened
    bool m_finished = false;
    int m_unwinding = 0;          // exceptions on their way when the bulk opened
};

} // namespace mendora
