#pragma once
// A write the system refused, in the user's words: the disk is full, or the place cannot be
// written to. The database layer and the file writers tell the fault from the error they met;
// every road that stores or writes says it with StorageFailureMessage.
#include <QString>

namespace mendora {

enum class StorageFault {
    None,          // not a refusal of the disk (a wrong value, a damaged database, ...)
    DiskFull,      // no room left on the disk (or the quota, or the database's own ceiling)
    NotWritable,   // read-only, no permission, or the disk failed to take the write
};

StorageFault StorageFaultOfSqlite(int resultCode);
StorageFault StorageFaultOfErrno(int error);

// The message of a write refused for `fault`: `notDone` says what was not stored or written
// ("The correction was not saved"), `place` what the write went to ("the working database", a
// folder); then what did not change (by default: nothing else) and what to do.
QString StorageFailureMessage(const QString& notDone, StorageFault fault, const QString& place,
                              const QString& unchanged = QString());

// The place a database write goes to, as StorageFailureMessage names it.
QString WorkingDatabasePlace();
// A file's folder as StorageFailureMessage names it.
QString FolderPlace(const QString& filePath);

} // namespace mendora
