#pragma once
// What the records kept beside Tran (session/LineNumbers, session/PartyBuckets) share: the one
// judgement of whether a record's table and indexes are as this program makes them, and the
// setting aside of one that is not. A record is never a reason to refuse the user's work: one
// that cannot be used, or whose upkeep fails, is set aside in the caller's transaction and made
// again where it is next needed. Only those two units, called by session/TranRows, use these.
#include "platform/Database.h"
#include <QString>
#include <initializer_list>
#include <vector>

namespace mendora {

struct RecordIndex {
    const char* name;
    const char* table;   // the record's own table, or Tran
    std::vector<const char*> columns;
    bool unique = false;
    bool partial = false;
};

struct RecordShape {
    const char* table;
    std::vector<const char*> columns;   // each there (others may be added beside them)
    std::vector<RecordIndex> indexes;
};

enum class RecordState { Missing, Usable, Unusable };

// The record's table and each of its indexes (name, table, columns in order, unique and partial)
// as the shape says: Missing when its table is not there, Unusable when anything else differs or
// cannot be read (RecordUnreadable). The contents are proved where they are read. Throws DbError
// when the disk fails the read.
RecordState JudgeRecord(Database& db, const RecordShape& shape);

// Whether a failed read of a record is the record's own (damaged pages, or a statement its shape
// refused): the record cannot be used. Any other failure (a disk that fails the read) is the
// caller's to say, as every read's is.
bool RecordUnreadable(const DbError& failure);

// Drops the record's table (its own indexes with it), in the caller's transaction. Throws DbError.
void SetRecordAside(Database& db, const RecordShape& shape);

// How an upkeep writes: Many statements, or at most One of its own (any more in savepoints of
// their own), which the engine takes back whole where it fails, so it needs no savepoint.
enum class UpkeepWrites { Many, One };

// Runs a record's upkeep, as the record was judged (JudgeRecord, or a unit's judgement built on
// it): nothing while there is no record, the record set aside when it cannot be used, else the
// upkeep in a savepoint of the caller's transaction (none for an upkeep of One write), a failure
// of which takes back what the upkeep wrote and sets the record aside. The caller's work goes on
// either way. A database that takes no change at all throws from the setting aside, as the
// caller's own write would.
template <class Upkeep>
void KeepRecordUp(Database& db, const RecordShape& shape, RecordState state, Upkeep upkeep,
                  UpkeepWrites writes = UpkeepWrites::Many);


template <class Upkeep>
void KeepRecordUp(Database& db, const RecordShape& shape, RecordState state, Upkeep upkeep, UpkeepWrites writes)
{
    if (state == RecordState::Missing)
        return;
    if (state == RecordState::Usable) {
        const int depth = db.transactionDepth();
        try {
            if (writes == UpkeepWrites::One) {
                upkeep();
                return;
            }
            Transaction t(db);
            upkeep();
            t.commit();
            return;
        } catch (const DbError& e) {
            // The caller's transaction is lost: its own failure is the one to say. An upkeep of
            // One write without a savepoint sets the record aside only for the record's own
            // failures: the disk's may have ended the transaction, and are the caller's to say.
            if (db.transactionDepth() < depth || (writes == UpkeepWrites::One && !RecordUnreadable(e)))
                throw;
        }
    }
    Transaction t(db);
    SetRecordAside(db, shape);
    t.commit();
}

} // namespace mendora
