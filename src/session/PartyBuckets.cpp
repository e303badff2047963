#include "session/PartyBuckets.h"
#include "platform/Database.h"

namespace mendora {

namespace {

const QString kTable = QStringLiteral("TranPartyBuckets");
const char* const kTriggers[] = {"trgTranPartyAdded", "trgTranPartyRemoved", "trgTranPartyRenamed"};

// The bucket a key falls in: the one with the largest first key not after it. A key with a Null
// part sorts before every key of its name (or before every name), so only the row-value
// comparison of two whole keys may find it; else the buckets of earlier names; else the first.
QString BucketOf(const char* name, const char* pan)
{
    return QStringLiteral(
               "COALESCE((SELECT rowid FROM TranPartyBuckets WHERE (Name, Pan) <= (%1, %2)"
               " ORDER BY Name DESC, Pan DESC LIMIT 1),"
               " (SELECT rowid FROM TranPartyBuckets WHERE Name < %1 ORDER BY Name DESC, Pan DESC LIMIT 1),"
               " (SELECT rowid FROM TranPartyBuckets WHERE Name IS NULL))")
        .arg(QLatin1String(name), QLatin1String(pan));
}

// No row of the party is left, other than the row `except` (0: none).
QString PartyGone(const char* name, const char* pan, const char* except = nullptr)
{
    QString sql = QStringLiteral("NOT EXISTS (SELECT 1 FROM Tran WHERE PartyName IS %1 AND Pan IS %2")
                      .arg(QLatin1String(name), QLatin1String(pan));
    if (except)
        sql += QStringLiteral(" AND rowid <> %1").arg(QLatin1String(except));
    return sql + QLatin1Char(')');
}

QString Count(const char* name, const char* pan, const char* change, const QString& when)
{
    return QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties %1 WHERE rowid = %2 AND %3;")
        .arg(QLatin1String(change), BucketOf(name, pan), when);
}

QStringList TriggerSql()
{
    return {
        QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON Tran BEGIN %2 END")
            .arg(QLatin1String(kTriggers[0]), Count("NEW.PartyName", "NEW.Pan", "+ 1",
                                                    PartyGone("NEW.PartyName", "NEW.Pan", "NEW.rowid"))),
        QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON Tran BEGIN %2 END")
            .arg(QLatin1String(kTriggers[1]), Count("OLD.PartyName", "OLD.Pan", "- 1", PartyGone("OLD.PartyName", "OLD.Pan"))),
        QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF PartyName, Pan ON Tran"
                       " WHEN OLD.PartyName IS NOT NEW.PartyName OR OLD.Pan IS NOT NEW.Pan BEGIN %2 %3 END")
            .arg(QLatin1String(kTriggers[2]), Count("OLD.PartyName", "OLD.Pan", "- 1", PartyGone("OLD.PartyName", "OLD.Pan")),
                 Count("NEW.PartyName", "NEW.Pan", "+ 1", PartyGone("NEW.PartyName", "NEW.Pan", "NEW.rowid"))),
    };
}

bool TriggersKept(Database& db)
{
    QVariantList names;
    for (const char* t : kTriggers)
        names << QString::fromLatin1(t);
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'trigger' AND lower(tbl_name) = 'tran'"
                                    " AND name IN (?, ?, ?)"),
                     names)
               .toInt()
           == 3;
}

bool Kept(Database& db)
{
    return db.tableExists(kTable) && db.columnExists(kTable, QStringLiteral("Parties")) && TriggersKept(db);
}

struct Bucket {
    QVariant name, pan;
    qint64 parties = 0;
};

} // namespace

void RecordPartyBuckets(Database& db, qint64 perBucket)
{
    Transaction t(db);
    for (const char* trigger : kTriggers)
        db.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(QLatin1String(trigger)));
    db.exec(QStringLiteral("DROP TABLE IF EXISTS TranPartyBuckets"));
    db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idxTranParty ON Tran (PartyName, Pan)"));
    db.exec(QStringLiteral("CREATE TABLE TranPartyBuckets (Name, Pan, Parties INTEGER)"));
    db.exec(QStringLiteral("CREATE INDEX idxTranPartyBuckets ON TranPartyBuckets (Name, Pan, Parties)"));
    db.invalidateSchema();
    // A bucket ends after its share of parties, at the next key a comparison can find.
    QList<Bucket> buckets{Bucket()};
    {
        RowCursor keys(db, QStringLiteral("SELECT PartyName, Pan FROM Tran GROUP BY PartyName, Pan ORDER BY PartyName, Pan"));
        while (keys.next()) {
            if (buckets.last().parties >= perBucket && !keys.cell(0).isNull() && !keys.cell(1).isNull())
                buckets.append(Bucket{keys.value(0), keys.value(1), 0});
            ++buckets.last().parties;
        }
    }
    for (const Bucket& b : std::as_const(buckets))
        db.exec(QStringLiteral("INSERT INTO TranPartyBuckets (Name, Pan, Parties) VALUES (?, ?, ?)"), {b.name, b.pan, b.parties});
    for (const QString& sql : TriggerSql())
        db.exec(sql);
    db.invalidateSchema();
    t.commit();
}

void KeepPartyBuckets(Database& db)
{
    IgnoreDbFailure("the party buckets only speed the PAN editor's list up; without them it steps through the index",
                    [&db] {
                        if (!db.tableExists(QStringLiteral("Tran")) || !db.columnExists(QStringLiteral("Tran"), QStringLiteral("PartyName"))
                            || !db.columnExists(QStringLiteral("Tran"), QStringLiteral("Pan")))
                            return;
                        if (Kept(db) && db.scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = 'idxTranParty'")).isValid()) {
                            const auto counts = db.firstRow(QStringLiteral(
                                "SELECT MIN(Parties) AS least, MAX(Parties) AS most,"
                                " (SELECT count(*) FROM TranPartyBuckets WHERE Name IS NULL) AS firsts FROM TranPartyBuckets"));
                            if (counts && counts->value(QStringLiteral("firsts")).toLongLong() == 1
                                && counts->value(QStringLiteral("least")).toLongLong() >= 0
                                && counts->value(QStringLiteral("most")).toLongLong() <= kPartiesPerBucketAtMost)
                                return;
                        }
                        RecordPartyBuckets(db);
                    });
}

std::optional<QList<PartyBucket>> ReadPartyBuckets(Database& db, qint64* parties)
{
    if (!db.tableExists(kTable) || !db.columnExists(kTable, QStringLiteral("Parties")))
        return std::nullopt;
    // The first bucket, and only it, starts the list (a Null name, which sorts first); every count
    // is a whole number not below 0. (A key with a Null PAN is found where it is read.)
    if (db.scalar(QStringLiteral("SELECT count(*) FROM TranPartyBuckets WHERE Name IS NULL")).toLongLong() != 1)
        return std::nullopt;
    QList<PartyBucket> out;
    qint64 before = 0;
    RowCursor q(db, QStringLiteral("SELECT rowid, Parties FROM TranPartyBuckets ORDER BY Name, Pan"));
    while (q.next()) {
        const DbValue n = q.cell(1);
        if (n.kind != DbValue::Integer || n.integer < 0)
            return std::nullopt;
        out.append(PartyBucket{q.cell(0).integer, before, n.integer});
        before += n.integer;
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

// Whether the bucket holds as many parties as the record says: its last one, counted from its first
// key, is before the next bucket's key, and the one after it is not. Reads the bucket's parties
// once, discarding them as it goes.
bool BucketCountHolds(Database& db, const PartyBucket& bucket, const PartyBucketRange& range)
{
    QVariantList binds;
    QString sql = QStringLiteral("SELECT %1 FROM (SELECT PartyName, Pan FROM Tran%2 GROUP BY PartyName, Pan"
                                 " ORDER BY PartyName, Pan LIMIT ? OFFSET ?)");
    const QString before = range.to.isEmpty() ? QStringLiteral("1") : QStringLiteral("NOT COALESCE((PartyName, Pan) >= (?, ?), 0)");
    binds << range.to;
    QString from;
    if (!range.from.isEmpty()) {
        from = QStringLiteral(" WHERE (PartyName, Pan) >= (?, ?)");
        binds << range.from;
    }
    const bool empty = bucket.parties == 0;
    binds << (empty ? 1 : 2) << (empty ? 0 : bucket.parties - 1);
    RowCursor q(db, sql.arg(before, from), binds);
    if (!empty && !(q.next() && q.cell(0).integer != 0))
        return false;
    return !(q.next() && q.cell(0).integer != 0);
}

} // namespace

qint64 ProvePartyBucket(Database& db, const PartyBucket& bucket, const PartyBucketRange& range)
{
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
    if (parties != bucket.parties)
        IgnoreDbFailure("the party list goes on with the count it found; the record is proved again where it is next read",
                        [&] {
                            db.exec(QStringLiteral("UPDATE TranPartyBuckets SET Parties = ? WHERE rowid = ?"),
                                    {parties, bucket.rowId});
                        });
    return parties;
}

void DropPartyBucket(Database& db, qint64 rowId)
{
    IgnoreDbFailure("the party list goes on without the bucket; the record is proved again where it is next read",
                    [&] { db.exec(QStringLiteral("DELETE FROM TranPartyBuckets WHERE rowid = ?"), {rowId}); });
}

} // namespace mendora
