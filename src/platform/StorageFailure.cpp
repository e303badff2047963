#include "platform/StorageFailure.h"
#include "platform/Files.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace mendora {

namespace {

// The errors by which the system refuses a write outright, whatever call met them.
StorageFault RefusalOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return StorageFault::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return StorageFault::ReadOnly;
    default:
        return StorageFault::None;
    }
}

// The errors of a read the disk failed (those SQLite's own unix layer reads as a failing disk).
bool IsFailedRead(int error) { return error == EIO || error == ENXIO || error == ERANGE; }

// The last errno of a file of a connection, as the file keeps it: 0 when it has none.
int LastErrnoOf(sqlite3_file* file)
{
    int error = 0;
    if (file && file->pMethods && file->pMethods->xFileControl(file, SQLITE_FCNTL_LAST_ERRNO, &error) != SQLITE_OK)
        error = 0;
    return error;
}

// The errno of the failed read behind a damaged page of a connection, or 0: the database file's
// own, or its journal's.
int FailedReadOf(sqlite3* db)
{
    for (int file : {SQLITE_FCNTL_FILE_POINTER, SQLITE_FCNTL_JOURNAL_POINTER}) {
        sqlite3_file* f = nullptr;
        if (sqlite3_file_control(db, "main", file, &f) == SQLITE_OK)
            if (const int error = LastErrnoOf(f); IsFailedRead(error))
                return error;
    }
    return 0;
}

} // namespace

StorageFault StorageFaultOfSqlite(int resultCode, int systemError)
{
    const int primary = resultCode & 0xff;
    switch (primary) {
    case SQLITE_FULL:
        return StorageFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return StorageFault::ReadOnly;
    case SQLITE_CORRUPT:
        return IsFailedRead(systemError) ? StorageFault::ReadFailed : StorageFault::Damaged;
    case SQLITE_NOTADB:
        return StorageFault::Damaged;
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        break;
    default:
        return StorageFault::None;
    }
    if (resultCode == SQLITE_IOERR_NOMEM)
        return StorageFault::None;
    if (resultCode == SQLITE_IOERR_READ || resultCode == SQLITE_IOERR_SHORT_READ || resultCode == SQLITE_IOERR_CORRUPTFS)
        return StorageFault::ReadFailed;
    // A file SQLite could not make (a journal in a read-only folder) or write: the system's error
    // says why; what is left is a file that could not be opened, or a disk that failed to take
    // the write.
    if (const StorageFault refused = RefusalOfErrno(systemError); refused != StorageFault::None)
        return refused;
    return primary == SQLITE_CANTOPEN ? StorageFault::ReadFailed : StorageFault::WriteFailed;
}

StorageFault StorageFaultOfConnection(sqlite3* db)
{
    if (!db)
        return StorageFault::None;
    const int code = sqlite3_extended_errcode(db);
    // SQLite records no system error with a damaged page: the file it was read from keeps it.
    return StorageFaultOfSqlite(code, (code & 0xff) == SQLITE_CORRUPT ? FailedReadOf(db) : sqlite3_system_errno(db));
}

StorageFault StorageFaultOfErrno(int error, const QString& systemText)
{
    if (error == EIO)
        return StorageFault::WriteFailed;
    if (error == ENOENT)
        return StorageFault::FolderMissing;
    if (const StorageFault refused = RefusalOfErrno(error); refused != StorageFault::None || systemText.isEmpty())
        return refused;
    for (int e : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, EIO, ENOENT})
        if (systemText == QString::fromLocal8Bit(std::strerror(e)))
            return StorageFaultOfErrno(e);
    return StorageFault::None;
}

namespace {

// What did not change, after the files removed first: "The earlier file a had been removed first;
// nothing else was changed." / "The earlier files a, b and c had been removed first. <unchanged>"
QString KeptText(const QStringList& removed, const QString& unchanged)
{
    if (removed.isEmpty())
        return unchanged.isEmpty() ? QStringLiteral("Nothing else was changed.") : unchanged;
    QStringList names;
    for (const QString& path : removed)
        names.append(QDir::toNativeSeparators(path));
    const QString last = names.takeLast();
    const QString lead = names.isEmpty() ? QStringLiteral("The earlier file %1 had been removed first").arg(last)
                                         : QStringLiteral("The earlier files %1 and %2 had been removed first")
                                               .arg(names.join(QStringLiteral(", ")), last);
    return unchanged.isEmpty() ? lead + QStringLiteral("; nothing else was changed.") : lead + QStringLiteral(". ") + unchanged;
}

} // namespace

QString RefusalText(const QString& notDone, const QString& cause, const QString& unchanged, const QString& todo)
{
    QString what = notDone.trimmed();
    while (what.endsWith(u':') || what.endsWith(u'.'))
        what.chop(1);
    return what + QStringLiteral(": ") + cause + QStringLiteral(".\n") + unchanged + u' ' + todo;
}

QString StorageFailureMessage(const QString& notDone, StorageFault fault, const QString& place, const QString& unchanged,
                              const QString& reason, const QStringList& removedFirst)
{
    QString what = notDone.trimmed();
    while (what.endsWith(u':') || what.endsWith(u'.'))
        what.chop(1);
    if (what.isEmpty())
        what = QStringLiteral("Nothing was stored");
    const QString kept = KeptText(removedFirst, unchanged);
    const QString checkTheDisk = QStringLiteral("Check the disk, then try again.");
    switch (fault) {
    case StorageFault::None:
        return reason.trimmed().isEmpty() ? QStringLiteral("%1.\n%2").arg(what, kept)
                                          : QStringLiteral("%1: %2\n%3").arg(what, reason.trimmed(), kept);
    case StorageFault::DiskFull:
        return RefusalText(what, QStringLiteral("the disk that holds %1 is full").arg(place), kept,
                           QStringLiteral("Make room on that disk, then try again."));
    case StorageFault::ReadFailed:
        return RefusalText(what, place + QStringLiteral(" could not be read (the disk may be failing, or the file was moved or"
                                                        " damaged)"),
                           kept, checkTheDisk);
    case StorageFault::WriteFailed:
        return RefusalText(what,
                           QStringLiteral("the disk that holds %1 failed to take the write (it may be failing or no longer"
                                          " connected)")
                               .arg(place),
                           kept, checkTheDisk);
    case StorageFault::Damaged:
        return RefusalText(what, place + QStringLiteral(" is damaged: it can be read, but it is not a whole database"), kept,
                           QStringLiteral("Use a copy of it from a backup, or open the statement file again to build it anew."));
    case StorageFault::NotRecorded: {
        QString done = reason.trimmed();
        if (done.isEmpty())
            done = QStringLiteral("the new file is in place, but the disk failed to record it");
        done[0] = done[0].toUpper();
        // What was kept does not hold: the new file is in place. What was removed before it does.
        return QStringLiteral("%1.\nThe disk that holds %2 may be failing or no longer connected: the new file may be lost if"
                              " the computer stops before the disk recovers. %3 Check the disk, then try again.")
            .arg(done, place, KeptText(removedFirst, QString()));
    }
    case StorageFault::FolderMissing:
        return RefusalText(what,
                           place + QStringLiteral(" is not there (it was moved, renamed or removed, or the disk that holds it"
                                                  " is not connected)"),
                           kept, QStringLiteral("Put the folder back, then try again."));
    case StorageFault::ReadOnly:
        break;
    }
    return RefusalText(what, place + QStringLiteral(" is read-only, or you have no permission to write there"), kept,
                       QStringLiteral("Make it writable, then try again."));
}

QString WorkingDatabasePlace() { return QStringLiteral("the working database"); }

QString WorkingDatabasePlace(const QString& path)
{
    return QStringLiteral("the working database %1").arg(QDir::toNativeSeparators(path));
}

QString FolderPlace(const QString& filePath) { return FolderPlaceOf(QFileInfo(FileBehindLinks(filePath)).absolutePath()); }

QString FolderPlaceOf(const QString& folder)
{
    // The folder the disk holds: where its links lead.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    const QString named = canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
    return QStringLiteral("the folder %1").arg(QDir::toNativeSeparators(named));
}

} // namespace mendora
