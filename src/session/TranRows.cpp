#include "session/TranRows.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "session/LineNumbers.h"
#include "session/PartyBuckets.h"
#include "session/TranWriting.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>

namespace mendora {

namespace {

thread_local TranBulk* t_bulk = nullptr;

const QString kTran = QStringLiteral("Tran");

std::shared_ptr<KeptStatement> Kept(Database& db, const char* sql, int parameters)
{
    return KeptWhileWriting(db, kTran, sql, parameters);
}

struct Placed {
    QString docNo;
    QVariant name, pan;
};

std::optional<Placed> PlacedOf(Database& db, qint64 rowId)
{
    KeptStatement::Loan q = Kept(db, "SELECT DocNo, PartyName, Pan FROM Tran WHERE rowid = ?", 1)->lend();
    q->bindInteger(0, rowId);
    if (!q.next())
        return std::nullopt;
    return Placed{q->cell(0).variantText(), q->cell(1).variant(), q->cell(2).variant()};
}

// Runs a statement on one row, its rowid the last parameter, the others bound by `bind`.
template <class Bind>
void RunOnRow(Database& db, const char* sql, qint64 rowId, Bind bind)
{
    const int parameters = int(std::count(sql, sql + std::strlen(sql), '?'));
    KeptStatement::Loan q = Kept(db, sql, parameters)->lend();
    bind(*q);
    q->bindInteger(parameters - 1, rowId);
    q.run();
}

qint64 LargestRowId(Database& db)
{
    KeptStatement::Loan q = Kept(db, "SELECT MAX(rowid) FROM Tran", 0)->lend();
    return q.next() ? q->cell(0).variant().toLongLong() : 0;
}

} // namespace

// --- single rows ---

std::shared_ptr<KeptStatement> TranRowStatement(Database& db, const QStringList& columns)
{
    const TranWriting writing(db);
    return db.keptInsert(kTran, columns);
}

void TranRowStored(Database& db, const QString& docNo)
{
    const TranWriting writing(db);
    if (TranBulk* bulk = TranBulk::of(db)) {
        bulk->m_stored = bulk->m_storedAny = true;
        const double v = Val(docNo);
        if (bulk->m_next > 0 && v >= double(bulk->m_next) && v < double(kLastLineNumber))
            bulk->m_next = qint64(std::trunc(v)) + 1;
        return;
    }
    // Taken before the line-number record's own insert moves it on.
    const qint64 rowId = db.lastInsertRowId();
    LineNumberStored(db, docNo);
    PartyRowStored(db, rowId);
}

qint64 NextTranLineNumber(Database& db)
{
    const TranWriting writing(db);
    TranBulk* bulk = TranBulk::of(db);
    if (!bulk)
        return NextLineNumberOf(db);
    if (bulk->m_next == 0 || bulk->m_next >= kLastLineNumber || !LineNumberFree(db, bulk->m_next)) {
        // The record read once, after the rows stored so far; then counted on from it, each
        // number proved free as it is given (a row another program wrote reads the record again).
        bulk->catchUp();
        bulk->m_next = NextLineNumberOf(db);
    }
    return bulk->m_next;
}

// A change of one row's place: the records are made whole for what a bulk stored before it (the
// change reads them) and the row's place is read; after it, a bulk reads the next number again,
// and goes on after the rows there are now (a removal of the last row frees its rowid, which the
// next row stored takes again).
struct TranRowChange {
    static void begin(Database& db)
    {
        if (TranBulk* bulk = TranBulk::of(db))
            bulk->catchUp();
    }
    static std::optional<Placed> begin(Database& db, qint64 rowId)
    {
        begin(db);
        return PlacedOf(db, rowId);
    }
    static void end(Database& db)
    {
        if (TranBulk* bulk = TranBulk::of(db)) {
            bulk->m_next = 0;
            bulk->m_after = LargestRowId(db);
        }
    }
};

void RemoveTranRow(Database& db, qint64 rowId)
{
    const TranWriting writing(db);
    const std::optional<Placed> placed = TranRowChange::begin(db, rowId);
    if (!placed)
        return;
    RunOnRow(db, "DELETE FROM Tran WHERE rowid = ?", rowId, [](TypedStatement&) {});
    LineNumberRemoved(db, placed->docNo);
    PartyRowRemoved(db, placed->name, placed->pan);
    TranRowChange::end(db);
}

void SetTranSerial(Database& db, qint64 rowId, qint64 serial)
{
    const TranWriting writing(db);
    RunOnRow(db, "UPDATE Tran SET DDSrNo = ? WHERE rowid = ?", rowId, [serial](TypedStatement& q) { q.bindWhole(0, serial); });
}

TranRenumbering::TranRenumbering(Database& db) : m_db(db)
{
    m_db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TranRenumbered (Row INTEGER PRIMARY KEY, Period TEXT, DDSrNo,"
                             " Old TEXT, OldV DOUBLE, DocNo TEXT, NewV DOUBLE)"));
    m_db.exec(QStringLiteral("DELETE FROM temp.TranRenumbered"));
}

TranRenumbering::~TranRenumbering() { m_db.tryExec(QStringLiteral("DROP TABLE IF EXISTS temp.TranRenumbered")); }

QString TranRenumbering::table() { return QStringLiteral("temp.TranRenumbered"); }

qint64 TranRenumbering::give(const Moved& row)
{
    const TranWriting writing(m_db);
    // Counted on from the number given before, each proved free, a block of numbers at a time; one
    // a row holds (written by another program above the record) is passed over, the record read
    // again past it.
    constexpr qint64 kBlock = 1024;
    qint64 n = m_given == 0 ? NextTranLineNumber(m_db) : m_given + 1;
    for (;;) {
        if (n > kLastLineNumber)
            throw NoLineNumberLeft();
        if (n <= m_freeTo)
            break;
        qint64 to = std::min(n + kBlock - 1, kLastLineNumber);
        for (qint64 ten = 10; ten <= to; ten *= 10)
            if (n < ten)
                to = std::min(to, ten - 1);
        const std::optional<qint64> held = FirstLineNumberHeld(m_db, n, to);
        m_freeTo = held ? *held - 1 : to;
        if (held && *held == n)
            n = std::max(n + 1, NextTranLineNumber(m_db));
    }
    if (!m_store)
        m_store = Kept(m_db,
                       "INSERT OR IGNORE INTO temp.TranRenumbered (Row, Period, DDSrNo, Old, OldV, DocNo, NewV)"
                       " VALUES (?1, ?2, ?3, ?4, val(?4), ?5, ?6)",
                       6);
    KeptStatement::Loan q = m_store->lend();
    q->bindInteger(0, row.rowId);
    q->bindValue(1, row.period);
    q->bindValue(2, row.serial);
    q->bindValue(3, row.docNo);
    q->bindText(4, QString::number(n));
    q->bindNumber(5, double(n));
    q.run();
    if (q->changes() == 0)
        return 0;
    m_given = n;
    return n;
}

void TranRenumbering::apply()
{
    const TranWriting writing(m_db);
    Transaction t(m_db);
    TranRowChange::begin(m_db);
    // Neither a row's name nor its PAN moves: the party record has nothing to follow.
    // Driven by the moves, each row sought by its rowid (a join would read the whole of Tran).
    m_db.exec(QStringLiteral("UPDATE main.Tran SET DocNo = (SELECT m.DocNo FROM temp.TranRenumbered m WHERE m.Row = Tran.rowid)"
                             " WHERE rowid IN (SELECT Row FROM temp.TranRenumbered)"));
    LineNumbersMoved(m_db, table());
    TranRowChange::end(m_db);
    t.commit();
}

void MoveTranChallan(Database& db, const QString& from, const QString& to)
{
    // Neither record depends on a row's challan.
    const TranWriting writing(db);
    KeptStatement::Loan q = Kept(db, "UPDATE Tran SET Period = ? WHERE Period = ?", 2)->lend();
    q->bindText(0, to);
    q->bindText(1, from);
    q.run();
}

// --- the statement import ---

std::unique_ptr<TypedInsert> FiledTranRows(Database& db, const QStringList& columns)
{
    // Prepared with the right, which it keeps wherever the import steps it.
    const TranWriting writing(db);
    return std::make_unique<TypedInsert>(db, kTran, columns);
}

void FiledTranRowsStored(Database& db, const FiledLineNumbers& filed)
{
    const TranWriting writing(db);
    RecordLineNumbers(db, filed);
    ForgetPartyBuckets(db);
}

// --- the records kept beside Tran ---

bool MakePartyRecord(Database& db, const std::function<bool(int)>& progress)
{
    const TranWriting writing(db);
    return MakePartyBuckets(db, progress);
}

qint64 ProvePartyRecordBucket(Database& db, const PartyBucket& bucket, const PartyBucketRange& range)
{
    const TranWriting writing(db);
    return ProvePartyBucket(db, bucket, range);
}

void DropPartyRecordBucket(Database& db, qint64 rowId)
{
    const TranWriting writing(db);
    DropPartyBucket(db, rowId);
}

bool CheckLineRecord(Database& db, const std::function<void(int)>& progress)
{
    const TranWriting writing(db);
    return CheckLineNumbers(db, progress);
}

// --- bulk roads ---

TranBulk::TranBulk(Database& db)
    : m_db(db), m_outer(t_bulk), m_after(LargestRowId(db)), m_first(m_after), m_unwinding(std::uncaught_exceptions())
{
    t_bulk = this;
}

TranBulk::~TranBulk()
{
    // Opened and closed in order on one thread.
    if (t_bulk == this)
        t_bulk = m_outer;
    if (m_finished || !m_storedAny || std::uncaught_exceptions() > m_unwinding || !m_db.isOpen())
        return;
    // A road that stored rows and ended without finish(), a fault of the program. Where the rows
    // are kept, their records are made whole with them, in the transaction that holds them (kept
    // or taken back together), and the fault is told once they are committed; a road that took
    // its rows back has nothing to tell.
    try {
        const TranWriting writing(m_db);
        if (LargestRowId(m_db) <= m_first)
            return;
        Transaction t(m_db);
        catchUp();
        t.commit();
        m_db.whenCommitted([] {
            ProgramFault(QStringLiteral("A bulk road stored Tran rows and ended without TranBulk::finish(); their records "
                                        "were made whole at its end."));
        });
    } catch (const DbError& e) {
        ProgramFault(QStringLiteral("A bulk road stored Tran rows and ended without TranBulk::finish(); their records "
                                    "could not be made whole: %1")
                         .arg(e.message()));
    } catch (...) {
        // An end cannot throw; the records are proved where they are read.
        ProgramFault(QStringLiteral("A bulk road stored Tran rows and ended without TranBulk::finish(); their records "
                                    "could not be made whole."));
    }
}

TranBulk* TranBulk::of(Database& db)
{
    for (TranBulk* b = t_bulk; b; b = b->m_outer)
        if (&b->m_db == &db)
            return b;
    return nullptr;
}

void TranBulk::catchUp()
{
    if (!m_stored)
        return;
    LineNumbersStoredAfter(m_db, m_after);
    PartiesStoredAfter(m_db, m_after);
    m_after = LargestRowId(m_db);
    m_stored = false;
}

void TranBulk::finish()
{
    const TranWriting writing(m_db);
    Transaction t(m_db);
    catchUp();
    t.commit();
    m_finished = true;
    if (t_bulk == this)
        t_bulk = m_outer;
}

} // namespace mendora
