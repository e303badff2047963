#pragma once
// The parties of a statement (the distinct name and PAN pairs of Tran, in that order, Null first)
// counted in buckets of consecutive parties, so that the PAN editor's list knows how many parties
// there are and where any page of them starts without stepping through the index to it.
//
// TranPartyBuckets holds one row per bucket: the key of its first party (Name, Pan) and how many
// parties it holds (Parties). The first bucket starts at the list's start and has a Null key;
// every other bucket starts at a key with neither part Null, as a comparison never finds a Null.
// The writer of Tran rows (session/TranRows) keeps the counts where it stores or removes a row: a
// row that brings a new party, or takes the last row of one, counts in the bucket its key falls
// in, and a bucket grown past its ceiling is dealt again from its own parties. The record is made
// in one pass where it is first needed (the PAN editor), not by the import.
#include <QList>
#include <functional>
#include <optional>
#include <QVariant>

namespace mendora {

class Database;

// Parties per bucket when the record is made, and the size past which a bucket is dealt again.
inline constexpr qint64 kPartiesPerBucket = 400;
inline constexpr qint64 kPartiesPerBucketAtMost = 8 * kPartiesPerBucket;

// Told the share of the rows read (0 to 1000) as the record is made, every few thousand parties;
// false stops the making, which leaves the database as it was.
using PartyCountProgress = std::function<bool(int permille)>;

// Makes the record (and the index of Tran it reads) from the rows present, in one transaction,
// with `perBucket` parties in a bucket, whatever stood under its name set aside first. Returns
// false when `progress` stopped it. Throws DbError.
bool RecordPartyBuckets(Database& db, qint64 perBucket = kPartiesPerBucket, const PartyCountProgress& progress = {});
// Whether the record can be used as ReadPartyBuckets reads it: its table, columns and indexes as
// this program makes them (session/TranRecords), one first bucket, every count a whole number not
// below 0. The one judgement of the record. Throws DbError when a read fails.
bool PartyBucketsSound(Database& db);
// Makes the record anew (a reader found none it can use): false where `progress` stopped it or the
// database takes no change, which keeps what it had: the list then steps through the index.
bool MakePartyBuckets(Database& db, const PartyCountProgress& progress = {});
// Makes the record where it cannot be used (PartyBucketsSound); leaves a sound one as it is.
// Returns whether a sound record is there after it.
bool KeepPartyBuckets(Database& db, const PartyCountProgress& progress = {});
// Drops the triggers an earlier build kept the counts by (on opening).
void DropPartyTriggers(Database& db);
// Drops the record (a statement stored anew counts its parties where they are first needed).
// Throws DbError.
void ForgetPartyBuckets(Database& db);

// The writer of Tran rows alone calls these, in its transaction; each does nothing while no
// record is kept, and sets aside a record that cannot be used or whose upkeep fails (the caller's
// work goes on). Throw DbError only where the database takes no change at all.
// A row was stored (`rowId`), or one of the key was removed.
void PartyRowStored(Database& db, qint64 rowId);
void PartyRowRemoved(Database& db, const QVariant& name, const QVariant& pan);
// Every row after `rowId` was stored since (a bulk road's end): their new parties counted at once.
void PartiesStoredAfter(Database& db, qint64 rowId);

struct PartyBucket {
    qint64 rowId = 0;
    qint64 before = 0;   // parties in the buckets before it, as the record counts them
    qint64 parties = 0;  // as the record counts them
};

// The buckets in key order, when the record is sound (PartyBucketsSound); nullopt when it is not
// (the caller reads the list without it). The counts are as the record says them: the
// reader proves each bucket it reads by (ProvePartyBucket). Throws DbError when a read fails.
std::optional<QList<PartyBucket>> ReadPartyBuckets(Database& db, qint64* parties);
// The first key of a bucket; both Null for the first one. Throws DbError.
void PartyBucketKey(Database& db, qint64 rowId, QVariant& name, QVariant& pan);

// --- the record proved where it is read -----------------------------------------------------------

// A bucket's first key (both parts) and the next bucket's; an empty list for the list's start and
// its end.
struct PartyBucketRange {
    QVariantList from;
    QVariantList to;
};

// The parties a bucket holds by the rows: those at or after its first key and before the next
// bucket's, in the list's order (a key with a Null part before every key of its name), read through
// the index over the bucket's own range. When the record counts the bucket otherwise, the count is
// written into it; a database that takes no change keeps the record as it was, and the caller goes
// on with the count returned. Throws DbError when a read fails.
qint64 ProvePartyBucket(Database& db, const PartyBucket& bucket, const PartyBucketRange& range);

// Takes a bucket out of the record (one whose first key a comparison cannot find, a Null PAN):
// the bucket before it holds its parties from then on. A database that takes no change keeps it.
void DropPartyBucket(Database& db, qint64 rowId);

} // namespace mendora
