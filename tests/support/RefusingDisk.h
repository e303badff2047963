#pragma once
// A disk that refuses, as SQLite sees it. Every database connection opened while a RefusingDisk
// lives reads and writes through it, and its files in one folder fail as on a full, read-only or
// failing disk: with the result SQLite's own layer gives there and the system's error beside it.
// Connections opened meanwhile may outlive it; their files are the real disk's again then.
#include <QString>
#include <memory>

namespace mendora {
class Database;
}

namespace mendora::test {

class RefusingDisk {
public:
    // As SQLite's own unix layer gives them; the file keeps the system's error as its last one.
    enum class Fault {
        Full,         // a write: SQLITE_FULL (ENOSPC)
        Quota,        // a write past the user's quota: SQLITE_IOERR_WRITE (EDQUOT)
        ReadOnly,     // a write, or a file made: SQLITE_IOERR_WRITE, SQLITE_CANTOPEN (EROFS)
        WriteFails,   // a write: SQLITE_IOERR_WRITE (EIO)
        ReadFails,    // a read: SQLITE_IOERR_CORRUPTFS (EIO), which a statement meets as SQLITE_CORRUPT
    };
    // The disk takes `room` bytes (written, or read for ReadFails) before it refuses.
    RefusingDisk(const QString& folder, Fault fault, qint64 room = 0);
    ~RefusingDisk();
    RefusingDisk(const RefusingDisk&) = delete;
    RefusingDisk& operator=(const RefusingDisk&) = delete;
    // What it takes from now on: room made, or none left.
    void setRoom(qint64 room);
    // How many reads, writes and openings it refused.
    int refusals() const;
};

// `db` (a working database in `folder`) closed and opened again on a disk that takes everything
// until its room is set (RefusingDisk::setRoom), then refuses as `fault` says.
std::unique_ptr<RefusingDisk> ReopenOnRefusingDisk(Database& db, const QString& folder, RefusingDisk::Fault fault);

} // namespace mendora::test
