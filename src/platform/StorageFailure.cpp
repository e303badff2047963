#include "platform/StorageFailure.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <sqlite3.h>

namespace mendora {

StorageFault StorageFaultOfSqlite(int resultCode)
{
    switch (resultCode & 0xff) {
    case SQLITE_FULL:
        return StorageFault::DiskFull;
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_IOERR:
        return StorageFault::NotWritable;
    default:
        return StorageFault::None;
    }
}

StorageFault StorageFaultOfErrno(int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return StorageFault::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
    case EIO:
        return StorageFault::NotWritable;
    default:
        return StorageFault::None;
    }
}

QString StorageFailureMessage(const QString& notDone, StorageFault fault, const QString& place, const QString& unchanged)
{
    QString what = notDone.trimmed();
    while (what.endsWith(u':') || what.endsWith(u'.'))
        what.chop(1);
    if (what.isEmpty())
        what = QStringLiteral("Nothing was stored");
    const QString kept = unchanged.isEmpty() ? QStringLiteral("Nothing else was changed.") : unchanged;
    if (fault == StorageFault::DiskFull)
        return QStringLiteral("%1: the disk that holds %2 is full.\n%3 Make room on that disk, then try again.")
            .arg(what, place, kept);
    return QStringLiteral("%1: %2 cannot be written to (the disk is read-only or failing, or you have no permission to"
                          " write there).\n%3 Make it writable, then try again.")
        .arg(what, place, kept);
}

QString WorkingDatabasePlace() { return QStringLiteral("the working database"); }

QString FolderPlace(const QString& filePath)
{
    return QStringLiteral("the folder %1").arg(QDir::toNativeSeparators(QFileInfo(filePath).absolutePath()));
}

} // namespace mendora
