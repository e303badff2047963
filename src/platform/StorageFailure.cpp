#include "platform/StorageFailure.h"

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
    case SQLITE_IOERR:
    case SQLITE_CANTOPEN:
        break;
    default:
        return StorageFault::None;
    }
    // A file SQLite could not make (a journal in a read-only folder) or write: the system's error
    // says why; what is left is a read that failed, a file that could not be opened, or a disk
    // that failed to take the write.
    if (const StorageFault refused = RefusalOfErrno(systemError); refused != StorageFault::None)
        return refused;
    if (primary == SQLITE_CANTOPEN || resultCode == SQLITE_IOERR_READ || resultCode == SQLITE_IOERR_SHORT_READ)
        return StorageFault::ReadFailed;
    return StorageFault::WriteFailed;
}

StorageFault StorageFaultOfConnection(sqlite3* db)
{
    return db ? StorageFaultOfSqlite(sqlite3_extended_errcode(db), sqlite3_system_errno(db)) : StorageFault::None;
}

StorageFault StorageFaultOfErrno(int error, const QString& systemText)
{
    if (error == EIO)
        return StorageFault::WriteFailed;
    if (const StorageFault refused = RefusalOfErrno(error); refused != StorageFault::None || systemText.isEmpty())
        return refused;
    for (int e : {ENOSPC, EDQUOT, EFBIG, EACCES, EPERM, EROFS, EIO})
        if (systemText == QString::fromLocal8Bit(std::strerror(e)))
            return StorageFaultOfErrno(e);
    return StorageFault::None;
}

QString StorageFailureMessage(const QString& notDone, StorageFault fault, const QString& place, const QString& unchanged)
{
    QString what = notDone.trimmed();
    while (what.endsWith(u':') || what.endsWith(u'.'))
        what.chop(1);
    if (what.isEmpty())
        what = QStringLiteral("Nothing was stored");
    const QString kept = unchanged.isEmpty() ? QStringLiteral("Nothing else was changed.") : unchanged;
    switch (fault) {
    case StorageFault::DiskFull:
        return QStringLiteral("%1: the disk that holds %2 is full.\n%3 Make room on that disk, then try again.")
            .arg(what, place, kept);
    case StorageFault::ReadFailed:
        return QStringLiteral("%1: %2 could not be read (the disk may be failing, or the file was moved or damaged).\n"
                              "%3 Check the disk, then try again.")
            .arg(what, place, kept);
    case StorageFault::WriteFailed:
        return QStringLiteral("%1: the disk that holds %2 failed to take the write (it may be failing or no longer"
                              " connected).\n%3 Check the disk, then try again.")
            .arg(what, place, kept);
    case StorageFault::ReadOnly:
    case StorageFault::None:
        break;
    }
    return QStringLiteral("%1: %2 is read-only, or you have no permission to write there.\n%3 Make it writable, then"
                          " try again.")
        .arg(what, place, kept);
}

QString WorkingDatabasePlace() { return QStringLiteral("the working database"); }

QString FolderPlace(const QString& filePath) { return FolderPlaceOf(QFileInfo(filePath).absolutePath()); }

QString FolderPlaceOf(const QString& folder)
{
    return QStringLiteral("the folder %1").arg(QDir::toNativeSeparators(QDir::cleanPath(QDir(folder).absolutePath())));
}

} // namespace mendora
