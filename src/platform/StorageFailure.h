#pragma once
// A read or write the system refused, in the user's words: the disk is full, the place is
// read-only, the disk failed to take a write, or a file could not be read. The database layer and
// the file writers tell the fault from the error they met; every road that stores, writes or
// reads says it with StorageFailureMessage.
#include <QString>

struct sqlite3;

namespace mendora {

enum class StorageFault {
    None,          // not a refusal of the disk (a wrong value, a damaged database, ...)
    DiskFull,      // no room left on the disk (or the quota, or the database's own ceiling)
    ReadOnly,      // a read-only disk or folder, or no permission to write there
    WriteFailed,   // the disk failed to take the write
    ReadFailed,    // a file could not be opened or read: the disk failed, or the file is gone
};

// `resultCode` as SQLite reports it (extended or primary); `systemError` the errno that SQLite
// recorded with it (sqlite3_system_errno), which tells a refused write from a failing disk.
StorageFault StorageFaultOfSqlite(int resultCode, int systemError = 0);
// The fault of the last failure on a connection.
StorageFault StorageFaultOfConnection(sqlite3* db);
// The errno of a failed write (open, write, flush, mkdir, chmod, rename), or else the system's
// text of it (the reason a QFile gives).
StorageFault StorageFaultOfErrno(int error, const QString& systemText = QString());

// The message of a write refused for `fault`: `notDone` says what was not stored or written
// ("The correction was not saved"), `place` what the write went to ("the working database", a
// folder); then what did not change (by default: nothing else) and what to do.
QString StorageFailureMessage(const QString& notDone, StorageFault fault, const QString& place,
                              const QString& unchanged = QString());

// The place a database write goes to, as StorageFailureMessage names it.
QString WorkingDatabasePlace();
// A file's folder as StorageFailureMessage names it.
QString FolderPlace(const QString& filePath);
// A folder as StorageFailureMessage names it.
QString FolderPlaceOf(const QString& folder);

} // namespace mendora
