#pragma once
// A read or write the system refused, in the user's words: the disk is full, the place is
// read-only, the disk failed to take a write, a file could not be read, or a database is damaged.
// The database layer and the file writers tell the fault from the error they met; every road that
// stores, writes or reads says it with StorageFailureMessage.
#include <QString>
#include <QStringList>

struct sqlite3;

namespace mendora {

enum class StorageFault {
    None,          // not a fault of the storage (a wrong value, a statement of ours that failed, ...)
    DiskFull,      // no room left on the disk (or the quota, or the database's own ceiling)
    ReadOnly,      // a read-only disk or folder, or no permission to write there
    WriteFailed,   // the disk failed to take the write
    ReadFailed,    // a file could not be opened or read: the disk failed, or the file is gone
    Damaged,       // a file that reads, but is not a database or not a whole one
    NotRecorded,   // a new file took the earlier one's place, but the disk failed to record that
    FolderMissing, // the folder a new file goes in is not there (moved, removed, or its disk gone)
};

// The one classifier of SQLite's failures. `resultCode` as SQLite reports it (extended or
// primary); `systemError` the errno that SQLite recorded with it: sqlite3_system_errno for a
// failed open, read or write, and for a page that came back damaged the last errno of the file it
// was read from (a read the disk failed reaches a statement as a damaged page).
StorageFault StorageFaultOfSqlite(int resultCode, int systemError = 0);
// The fault of the last failure on a connection, the system's error included.
StorageFault StorageFaultOfConnection(sqlite3* db);
// The errno of a failed write (open, write, flush, mkdir, chmod, rename), or else the system's
// text of it (the reason a QFile gives). A write that finds no folder to go in (ENOENT) is a
// missing folder: a write makes its file, never needs it there.
StorageFault StorageFaultOfErrno(int error, const QString& systemText = QString());

// The message of a store, write or read that failed: `notDone` says what was not stored or
// written ("The correction was not saved"), `place` what it went to ("the working database", a
// folder); then the files removed before it (`removedFirst`, a writer's earlier outputs), what did
// not change (by default: nothing else) and what to do. A failure that is not the storage's (None)
// is said with `reason` instead. A replacement whose new file is already in place (NotRecorded) is
// said from its `reason` (the replacement's errorString): neither the lead nor what was kept
// holds then, only the files removed before it.
QString StorageFailureMessage(const QString& notDone, StorageFault fault, const QString& place,
                              const QString& unchanged = QString(), const QString& reason = QString(),
                              const QStringList& removedFirst = QStringList());

// The words of a refusal in the shape all of them have: "<notDone>: <cause>.", then on a line of
// its own what did not change and what to do.
QString RefusalText(const QString& notDone, const QString& cause, const QString& unchanged, const QString& todo);

// The place a database write goes to, as StorageFailureMessage names it; with the file's path
// where the user may need to find it.
QString WorkingDatabasePlace();
QString WorkingDatabasePlace(const QString& path);
// A file's folder as StorageFailureMessage names it: the folder of the file its links lead to,
// itself named where its links lead, so that the disk named is the one that holds the file.
QString FolderPlace(const QString& filePath);
// A folder as StorageFailureMessage names it (where its links lead).
QString FolderPlaceOf(const QString& folder);

} // namespace mendora
