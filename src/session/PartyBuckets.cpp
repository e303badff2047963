#include "session/PartyBuckets.h"
#include "platform/Database.h"
#include "session/TranWriting.h"
#include "session/TranRecords.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <string>

namespace mendora {

namespace {

const QString kTable = QStringLiteral("TranPartyBuckets");

// The record as this program makes it, with the index of Tran it reads.
const RecordShape kShape{"TranPartyBuckets",
                         {"Name", "Pan", "Parties"},
                         {{"idxTranPartyBuckets", "TranPartyBuckets", {"Name", "Pan", "Parties"}, false, false},
                          {"idxTranParty", "Tran", {"PartyName", "Pan"}, false, false}}};

std::shared_ptr<KeptStatement> Kept(Database& db, const char* sql, int parameters)
{
    return KeptWhileWriting(db, kTable, sql, parameters);
}

// The one judgement of the record: its shape, and one first bucket, the list's start (a key of
// two Nulls). The counts are proved where they are read (a count not a whole number, or below 0,
// makes the record unusable there too).
RecordState Judge(Database& db)
{
    const RecordState state = JudgeRecord(db, kShape);
    if (state != RecordState::Usable)
        return state;
    try {
        // Kept: the record is judged again at every row a writer stores.
        KeptStatement::Loan q =
            Kept(db, "SELECT count(*) FROM (SELECT 1 FROM TranPartyBuckets WHERE Name IS NULL AND Pan IS NULL LIMIT 2)", 0)->lend();
        return q.next() && q->cell(0).integer == 1 ? RecordState::Usable : RecordState::Unusable;
    } catch (const DbError& e) {
        if (!RecordUnreadable(e))
            throw;
        return RecordState::Unusable;
    }
}

bool CountUsable(const DbValue& n) { return n.kind == DbValue::Integer && n.integer >= 0; }

template <class Upkeep>
void KeepUp(Database& db, Upkeep upkeep, UpkeepWrites writes = UpkeepWrites::Many)
{
    KeepRecordUp(db, kShape, Judge(db), upkeep, writes);
}

// The triggers an earlier build kept the counts by; the writer of Tran rows keeps them now.
const char* const kTriggers[] = {"trgTranPartyAdded", "trgTranPartyRemoved", "trgTranPartyRenamed"};

// The bucket a key falls in: the one with the largest first key not after it. A whole key is
// placed by the row-value comparison of two whole keys. A key with a Null PAN sorts before every
// key of its name, which no such comparison finds: the buckets of earlier names hold it. A key
// before every bucket's, or with a Null name, is in the first. (For a whole key the comparison has
// already found any bucket of an earlier name, so the second look is made for a Null PAN alone.)
QString BucketOf(const char* name, const char* pan)
{
    return QStringLiteral(
               "COALESCE((SELECT rowid FROM TranPartyBuckets WHERE (Name, Pan) <= (%1, %2)"
               " ORDER BY Name DESC, Pan DESC LIMIT 1),"
               " CASE WHEN %2 IS NULL THEN (SELECT rowid FROM TranPartyBuckets WHERE Name < %1"
               " ORDER BY Name DESC, Pan DESC LIMIT 1) END,"
               " (SELECT rowid FROM TranPartyBuckets WHERE Name IS NULL AND Pan IS NULL))")
        .arg(QLatin1String(name), QLatin1String(pan));
}

void BindKey(TypedStatement& q, const QVariant& name, const QVariant& pan)
{
    q.bindValue(0, name);
    q.bindValue(1, pan);
}

qint64 BucketOf(Database& db, const QVariant& name, const QVariant& pan)
{
    static const QByteArray sql = (QStringLiteral("SELECT ") + BucketOf("?1", "?2")).toUtf8();
    KeptStatement::Loan q = Kept(db, sql.constData(), 2)->lend();
    BindKey(*q, name, pan);
    if (!q.next() || q->cell(0).isNull())
        throw DbError(QStringLiteral("The party list's record has no first bucket."));
    return q->cell(0).integer;
}

// Whether a row of the party other than `except` is left.
bool PartyHeld(Database& db, const QVariant& name, const QVariant& pan, qint64 except)
{
    KeptStatement::Loan q =
        Kept(db, "SELECT 1 FROM Tran WHERE PartyName IS ?1 AND Pan IS ?2 AND rowid <> ?3 LIMIT 1", 3)->lend();
    BindKey(*q, name, pan);
    q->bindInteger(2, except);
    return q.next();
}

struct Bucket {
    QVariant name, pan;
    qint64 parties = 0;
};

// One part of a party's key as the engine holds it, kept from row to row without a new
// allocation; the same as another as GROUP BY finds it (Nulls together, 1 and 1.0 together, texts
// and blobs by their bytes).
class KeyPart {
public:
    bool same(const DbValue& v) const
    {
        switch (v.kind) {
        case DbValue::Null: return m_kind == DbValue::Null;
        case DbValue::Integer:
            return (m_kind == DbValue::Integer && m_integer == v.integer) || (m_kind == DbValue::Real && m_real == double(v.integer));
        case DbValue::Real:
            return (m_kind == DbValue::Real && m_real == v.real) || (m_kind == DbValue::Integer && double(m_integer) == v.real);
        case DbValue::Text:
        case DbValue::Blob:
            return m_kind == v.kind && m_bytes.size() == size_t(v.size) && std::memcmp(m_bytes.data(), v.bytes, m_bytes.size()) == 0;
        }
        return false;
    }
    void take(const DbValue& v)
    {
        m_kind = v.kind;
        m_integer = v.integer;
        m_real = v.real;
        if (v.kind == DbValue::Text || v.kind == DbValue::Blob)
            m_bytes.assign(v.bytes, size_t(v.size));
    }

private:
    DbValue::Kind m_kind = DbValue::Null;
    qint64 m_integer = 0;
    double m_real = 0;
    std::string m_bytes;
};

// Rows of Tran in the order of the index told apart by party: those of one party come one after
// the other, and a party starts where a row's key is not the one before it (as GROUP BY tells
// keys apart, which copies every key it compares).
class PartyStarts {
public:
    // Whether the row of this key starts a party.
    bool starts(const DbValue& name, const DbValue& pan)
    {
        if (m_started && m_name.same(name) && m_pan.same(pan))
            return false;
        m_started = true;
        m_name.take(name);
        m_pan.take(pan);
        return true;
    }

private:
    bool m_started = false;
    KeyPart m_name, m_pan;
};

// The parties of `keys` (in key order) dealt into buckets of `perBucket`, the first one starting
// with `first`: a bucket ends after its share, at the next key a comparison can find. With
// `grouped`, each row of `keys` is a party, and a third column, when there is one, is where the
// parties read end (a key from which on they belong to the next bucket); without, `keys` are rows
// of Tran in the index's order, those of one party one after the other, and the share of `rows`
// read is told to `progress` every few thousand rows. Nullopt when `progress` says stop.
std::optional<QList<Bucket>> Deal(RowCursor& keys, qint64 perBucket, Bucket first, bool grouped,
                                  const PartyCountProgress& progress = {}, qint64 rows = 0)
{
    constexpr qint64 kRowsBetween = 4096;
    QList<Bucket> buckets{std::move(first)};
    PartyStarts parties;
    qint64 read = 0;
    while (keys.next()) {
        if (grouped) {
            if (keys.columnCount() > 2 && keys.cell(2).integer != 0)
                break;
        } else {
            if (++read % kRowsBetween == 0 && progress
                && !progress(int(std::min<qint64>(999, read * 1000 / std::max<qint64>(rows, 1)))))
                return std::nullopt;
            if (!parties.starts(keys.cell(0), keys.cell(1)))
                continue;
        }
        if (buckets.last().parties >= perBucket && !keys.cell(0).isNull() && !keys.cell(1).isNull())
            buckets.append(Bucket{keys.value(0), keys.value(1), 0});
        ++buckets.last().parties;
    }
    return buckets;
}

void Store(Database& db, const QList<Bucket>& buckets)
{
    for (const Bucket& b : buckets)
        db.exec(QStringLiteral("INSERT INTO TranPartyBuckets (Name, Pan, Parties) VALUES (?, ?, ?)"), {b.name, b.pan, b.parties});
}

// A bucket grown past its ceiling is dealt again from its own parties, those from its first key up
// to the next bucket's (in the order of the index, Null first).
void Split(Database& db, qint64 rowId)
{
    QVariant name, pan;
    PartyBucketKey(db, rowId, name, pan);
    const auto next = name.isNull()
                          ? db.firstRow(QStringLiteral("SELECT Name, Pan FROM TranPartyBuckets WHERE Name IS NOT NULL"
                                                       " ORDER BY Name, Pan LIMIT 1"))
                          : db.firstRow(QStringLiteral("SELECT Name, Pan FROM TranPartyBuckets WHERE (Name, Pan) > (?, ?)"
                                                       " ORDER BY Name, Pan LIMIT 1"),
                                        {name, pan});
    // Read in the index's order from the bucket's first key; the reading ends at the next bucket's
    // (a key with a Null part compares as Null, which is never the end: it sorts before that key).
    QString sql = QStringLiteral("SELECT PartyName, Pan, COALESCE((PartyName, Pan) >= (?, ?), 0) FROM Tran");
    QVariantList binds{next ? next->value(QStringLiteral("Name")) : QVariant(), next ? next->value(QStringLiteral("Pan")) : QVariant()};
    if (!name.isNull()) {
        sql += QStringLiteral(" WHERE PartyName >= ? AND (PartyName > ? OR Pan >= ?)");
        binds << name << name << pan;
    }
    sql += QStringLiteral(" GROUP BY PartyName, Pan ORDER BY PartyName, Pan");
    QList<Bucket> buckets;
    {
        RowCursor keys(db, sql, binds);
        buckets = *Deal(keys, kPartiesPerBucket, Bucket{name, pan, 0}, true);
    }
    db.exec(QStringLiteral("UPDATE TranPartyBuckets SET Parties = ? WHERE rowid = ?"), {buckets.first().parties, rowId});
    Store(db, buckets.mid(1));
}

// The bucket's count moved by `change`; returns the count now.
qint64 Counted(Database& db, qint64 bucket, qint64 change)
{
    // Written, then read back by its rowid: a RETURNING clause would gather its row into a table of
    // its own on every run, dearer than the update itself.
    {
        KeptStatement::Loan u = Kept(db, "UPDATE TranPartyBuckets SET Parties = Parties + ?1 WHERE rowid = ?2", 2)->lend();
        u->bindInteger(0, change);
        u->bindInteger(1, bucket);
        u.run();
    }
    KeptStatement::Loan q = Kept(db, "SELECT Parties FROM TranPartyBuckets WHERE rowid = ?1", 1)->lend();
    q->bindInteger(0, bucket);
    if (!q.next())
        throw DbError(QStringLiteral("The party list's record has no bucket %1.").arg(bucket));
    if (!CountUsable(q->cell(0)))
        throw DbError(QStringLiteral("The party list's record counts bucket %1 otherwise than in whole parties.").arg(bucket));
    return q->cell(0).integer;
}

// One more party (or one fewer) in the bucket of the key; a bucket grown past its ceiling is split.
void Count(Database& db, const QVariant& name, const QVariant& pan, int change)
{
    const qint64 bucket = BucketOf(db, name, pan);
    const qint64 parties = Counted(db, bucket, change);
    // A bucket grown past its ceiling is dealt again. Where it cannot be (a run of parties with no
    // PAN, as added deductees' rows are, starts no bucket), it is tried again only after another
    // bucket's share has come in: never a pass over the bucket on every row stored.
    if (change > 0 && parties > kPartiesPerBucketAtMost && (parties - kPartiesPerBucketAtMost - 1) % kPartiesPerBucket == 0) {
        // Its writes kept or taken back together (the count's own upkeep has no savepoint).
        Transaction t(db);
        Split(db, bucket);
        t.commit();
    }
}

} // namespace

bool RecordPartyBuckets(Database& db, qint64 perBucket, const PartyCountProgress& progress)
{
    const TranWriting writing(db);
    if (progress && !progress(0))
        return false;
    Transaction t(db);
    for (const char* trigger : kTriggers)
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
    SetRecordAside(db, kShape);
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idxTranParty ON Tran (PartyName, Pan)"));
    db.exec(QStringLiteral("CREATE TABLE TranPartyBuckets (Name, Pan, Parties INTEGER)"));
    db.exec(QStringLiteral("CREATE INDEX idxTranPartyBuckets ON TranPartyBuckets (Name, Pan, Parties)"));
    db.invalidateSchema();
    // Every row read once in the index's order, its party told from the one before it here (the
    // engine's grouping copies every key it compares); the share told is of the rows read, the
    // largest rowid standing for their number.
    const qint64 rows = progress ? db.scalar(QStringLiteral("SELECT MAX(rowid) FROM Tran")).toLongLong() : 0;
    std::optional<QList<Bucket>> buckets;
    {
        RowCursor keys(db, QStringLiteral("SELECT PartyName, Pan FROM Tran INDEXED BY idxTranParty ORDER BY PartyName, Pan"));
        buckets = Deal(keys, perBucket, Bucket(), false, progress, rows);
    }
    if (!buckets)
        return false;
    Store(db, *buckets);
    t.commit();
    return true;
}

void DropPartyTriggers(Database& db)
{
    const TranWriting writing(db);
    for (const char* trigger : kTriggers)
        db.tryExec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
}

void ForgetPartyBuckets(Database& db)
{
    const TranWriting writing(db);
    Transaction t(db);
    SetRecordAside(db, kShape);
    t.commit();
}

void PartyRowStored(Database& db, qint64 rowId)
{
    const TranWriting writing(db);
    KeepUp(db, [&] {
        QVariant name, pan;
        {
            KeptStatement::Loan q = Kept(db, "SELECT PartyName, Pan FROM Tran WHERE rowid = ?", 1)->lend();
            q->bindInteger(0, rowId);
            if (!q.next())
                return;
            name = q->cell(0).variant();
            pan = q->cell(1).variant();
        }
        if (!PartyHeld(db, name, pan, rowId))
            Count(db, name, pan, 1);
    }, UpkeepWrites::One);
}

void PartyRowRemoved(Database& db, const QVariant& name, const QVariant& pan)
{
    const TranWriting writing(db);
    KeepUp(db, [&] {
        if (!PartyHeld(db, name, pan, 0))
            Count(db, name, pan, -1);
    }, UpkeepWrites::One);
}

void PartiesStoredAfter(Database& db, qint64 rowId)
{
    const TranWriting writing(db);
    // Each new party once, at its first row (none of its key before it), read by the rowids of the
    // rows stored (not the whole party index in its order), its bucket found and counted here: the
    // rows stored are never sorted, by party or by bucket. The counts held are one a bucket.
    KeepUp(db, [&] {
        QHash<qint64, qint64> placed;
        {
            RowCursor q(db, QStringLiteral("SELECT %1 FROM Tran n NOT INDEXED WHERE rowid > ?1 AND NOT EXISTS (SELECT 1 FROM Tran o"
                                           " WHERE o.PartyName IS n.PartyName AND o.Pan IS n.Pan AND o.rowid < n.rowid)")
                                .arg(BucketOf("n.PartyName", "n.Pan")),
                        {rowId});
            while (q.next())
                if (!q.cell(0).isNull())
                    ++placed[q.cell(0).integer];
        }
        QList<qint64> grown;
        for (auto it = placed.cbegin(); it != placed.cend(); ++it)
            if (Counted(db, it.key(), it.value()) > kPartiesPerBucketAtMost)
                grown << it.key();
        std::sort(grown.begin(), grown.end());
        for (qint64 bucket : std::as_const(grown))
            Split(db, bucket);
    });
}

bool PartyBucketsSound(Database& db)
{
    qint64 parties = 0;
    return ReadPartyBuckets(db, &parties).has_value();
}

bool KeepPartyBuckets(Database& db, const PartyCountProgress& progress)
{
    if (!db.tableExists(QStringLiteral("Tran")) || !db.columnExists(QStringLiteral("Tran"), QStringLiteral("PartyName"))
        || !db.columnExists(QStringLiteral("Tran"), QStringLiteral("Pan")))
        return false;
    if (PartyBucketsSound(db))
        return true;
    return MakePartyBuckets(db, progress);
}

bool MakePartyBuckets(Database& db, const PartyCountProgress& progress)
{
    try {
        return RecordPartyBuckets(db, kPartiesPerBucket, progress);
    } catch (const DbError&) {
        // A database that takes no change (read-only, full) keeps what it had, set aside or not:
        // the list then reads the parties from its start, and the record is made at its next need.
        return false;
    }
}

std::optional<QList<PartyBucket>> ReadPartyBuckets(Database& db, qint64* parties)
{
    // As the record is judged (Judge), and every count a whole number not below 0. (A key with a
    // Null PAN is found where it is read.)
    if (Judge(db) != RecordState::Usable)
        return std::nullopt;
    QList<PartyBucket> out;
    qint64 before = 0;
    try {
        RowCursor q(db, QStringLiteral("SELECT rowid, Parties FROM TranPartyBuckets ORDER BY Name, Pan"));
        while (q.next()) {
            const DbValue n = q.cell(1);
            if (!CountUsable(n))
                return std::nullopt;
            out.append(PartyBucket{q.cell(0).integer, before, n.integer});
            before += n.integer;
        }
    } catch (const DbError& e) {
        if (!RecordUnreadable(e))
            throw;
        return std::nullopt;
    }
    if (out.isEmpty())
        return std::nullopt;
    *parties = before;
    return out;
}

void PartyBucketKey(Database& db, qint64 rowId, QVariant& name, QVariant& pan)
{
    RowCursor q(db, QStringLiteral("SELECT Name, Pan FROM TranPartyBuckets WHERE rowid = ?"), {rowId});
    if (!q.next())
        throw DbError(QStringLiteral("The party list's record has no bucket %1.").arg(rowId));
    name = q.value(0);
    pan = q.value(1);
}

// --- the record proved where it is read -----------------------------------------------------------

namespace {

// Whether the party of a row of Tran is before a bucket's first key `to` (a key with a Null part
// compares as Null: before it). Nullopt when the row is gone.
std::optional<bool> PartyBefore(Database& db, qint64 rowId, const QVariantList& to)
{
    KeptStatement::Loan q = Kept(db, "SELECT NOT COALESCE((PartyName, Pan) >= (?1, ?2), 0) FROM Tran WHERE rowid = ?3", 3)->lend();
    BindKey(*q, to.value(0), to.value(1));
    q->bindInteger(2, rowId);
    if (!q.next())
        return std::nullopt;
    return q->cell(0).integer != 0;
}

// Whether the bucket holds as many parties as the record says: its last one, counted from its first
// key, is before the next bucket's key, and the one after it is not (or there is none). The rows
// from its first key are read in the index's order up to the first of the party after its last,
// their parties told apart here (the engine's grouping would copy every key it compares), with no
// test on each row: the key `from` bounds two ranges of the index, its own name's and the names
// after it, and only those two parties are compared with the next key, each by one of its rows.
bool BucketCountHolds(Database& db, const PartyBucket& bucket, const PartyBucketRange& range)
{
    const qint64 n = bucket.parties;
    PartyStarts starts;
    qint64 parties = 0;
    qint64 last = 0;    // a row of the bucket's last party
    qint64 after = 0;   // a row of the party after it
    // Reads the rows of a range; false once the party after the bucket's last is found.
    const auto read = [&](KeptStatement::Loan& q) {
        while (q.next()) {
            if (!starts.starts(q->cell(0), q->cell(1)))
                continue;
            if (++parties == n) {
                last = q->cell(2).integer;
            } else if (parties > n) {
                after = q->cell(2).integer;
                return false;
            }
        }
        return true;
    };
    if (range.from.isEmpty()) {
        KeptStatement::Loan q = Kept(db, "SELECT PartyName, Pan, rowid FROM Tran ORDER BY PartyName, Pan", 0)->lend();
        read(q);
    } else {
        bool more = false;
        {
            KeptStatement::Loan q =
                Kept(db, "SELECT PartyName, Pan, rowid FROM Tran WHERE PartyName = ?1 AND Pan >= ?2 ORDER BY Pan", 2)->lend();
            BindKey(*q, range.from.value(0), range.from.value(1));
            more = read(q);
        }
        if (more) {
            KeptStatement::Loan q = Kept(db, "SELECT PartyName, Pan, rowid FROM Tran WHERE PartyName > ?1 ORDER BY PartyName, Pan", 1)->lend();
            q->bindValue(0, range.from.value(0));
            read(q);
        }
    }
    if (parties < n)
        return false;
    // The list's end: every party is before it.
    if (range.to.isEmpty())
        return parties == n;
    if (n > 0 && PartyBefore(db, last, range.to) != std::optional(true))
        return false;
    return parties == n || PartyBefore(db, after, range.to) == std::optional(false);
}

} // namespace

qint64 ProvePartyBucket(Database& db, const PartyBucket& bucket, const PartyBucketRange& range)
{
    const TranWriting writing(db);
    if (BucketCountHolds(db, bucket, range))
        return bucket.parties;
    // A party is in the bucket when it is at or after `from` and not at or after `to`. A party
    // whose PAN is Null sorts before every other of its name, and no comparison with `to` finds it:
    // one of the next key's name is counted here, unless the bucket itself starts at that name.
    // The name of `to` bounds the range, so that the index is read over the bucket alone.
    QStringList where;
    QVariantList binds;
    if (!range.from.isEmpty()) {
        where << QStringLiteral("(PartyName, Pan) >= (?, ?)");
        binds << range.from;
    }
    if (!range.to.isEmpty()) {
        where << QStringLiteral("PartyName <= ?");
        binds << range.to.first();
    }
    QString sql = QStringLiteral("SELECT count(*) FROM (SELECT PartyName, Pan FROM Tran%1 GROUP BY PartyName, Pan)")
                      .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    if (!range.to.isEmpty()) {
        sql += QStringLiteral(" WHERE NOT COALESCE((PartyName, Pan) >= (?, ?), 0)");
        binds << range.to;
        // The Null names come first, and no comparison with a name finds them.
        if (range.from.isEmpty())
            sql = QStringLiteral("SELECT (%1) + (SELECT count(*) FROM (SELECT 1 FROM Tran WHERE PartyName IS NULL GROUP BY Pan))")
                      .arg(sql);
    }
    const qint64 parties = db.scalar(sql, binds).toLongLong();
    if (parties != bucket.parties) {
        try {
            KeepUp(db, [&] { db.exec(QStringLiteral("UPDATE TranPartyBuckets SET Parties = ? WHERE rowid = ?"), {parties, bucket.rowId}); });
        } catch (const DbError&) {
            // A database that takes no change: the list goes on with the count it proved, and the
            // record, kept as it was, is proved again where it is next read.
        }
    }
    return parties;
}

void DropPartyBucket(Database& db, qint64 rowId)
{
    const TranWriting writing(db);
    try {
        KeepUp(db, [&] { db.exec(QStringLiteral("DELETE FROM TranPartyBuckets WHERE rowid = ?"), {rowId}); });
    } catch (const DbError&) {
        // As a count the database does not take (ProvePartyBucket): the list goes on without it.
    }
}

} // namespace mendora
