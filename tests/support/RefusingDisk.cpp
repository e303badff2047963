/*
 * Puts a counting, refusing layer between SQLite and its default file layer. installOnce copies
 * the default VFS a single time and replaces only its opening and last-error lookup. Each
 * RefusingDisk then fills the shared g_refusing state and registers the copy as the default, so
 * connections opened afterwards get File headers whose methods forward to the real file held
 * behind each header. Reads or writes of files opened in the folder under the current RefusingDisk
 * draw on its room, and once the room runs short they fail with the SQLite result and errno the
 * fault names. Destruction turns refusing off and makes the real layer the default again.
 */
#include "RefusingDisk.h"
#include "platform/Database.h"

#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <stdexcept>
#include <sqlite3.h>

namespace mendora::test {

namespace {

struct Refusing {
    bool on = false;
    QByteArray folder;   // ends with '/'
    RefusingDisk::Fault fault = RefusingDisk::Fault::Full;
    // Bytes still taken in the refused direction, and a refused call takes none: room 100 lets a
    // 64-byte write through, refuses the next 64-byte one and leaves 36.
    qint64 room = 0;
    // Counts every refusal since the latest constructor, which resets it to 0.
    int refusals = 0;
    // The errno of the latest refusal, which diskLastError reports while refusing is on.
    int systemError = 0;
    // A generation number: the first RefusingDisk makes it 1 and the next makes it 2, so a file
    // opened with inFolderOf 1 passes straight through once the second is installed.
    int installed = 0;   // which RefusingDisk: files opened under an earlier one are not its
};
Refusing g_refusing;
// The default VFS found at the first install, also the sign that installOnce has already run.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
sqlite3_io_methods g_methods;

// The real disk's file follows ours in the space SQLite gives each file.
struct File {
    sqlite3_file base;
    int inFolderOf;   // the RefusingDisk in whose folder the file is, 0 for none
    int lastError;    // the errno of the last read or write refused, as the unix layer keeps it
    // The real file starts right after this header, which holds because szOsFile gives SQLite room
    // for both.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real(); }
// Only reads and non-full writes hand their file in, so a Full refusal or a refused opening leaves
// the file's lastError as it was.
int refuse(int result, int error, sqlite3_file* f = nullptr)
{
    ++g_refusing.refusals;
    g_refusing.systemError = error;
    if (f)
        reinterpret_cast<File*>(f)->lastError = error;
    errno = error;
    return result;
}
// Whether the disk refuses to move `size` bytes of the file in this direction; what it takes is
// counted off its room.
bool refused(sqlite3_file* f, bool reading, qint64 size)
{
    // Files outside the folder, files from an earlier disk, and calls in the direction the fault
    // does not touch always pass: for ReadFails only reads are counted, and for every other fault
    // only writes.
    if (!g_refusing.on || reinterpret_cast<File*>(f)->inFolderOf != g_refusing.installed
        || reading != (g_refusing.fault == RefusingDisk::Fault::ReadFails))
        return false;
    if (g_refusing.room < size)
        return true;
    g_refusing.room -= size;
    return false;
}

int fileClose(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
int fileRead(sqlite3_file* f, void* into, int size, sqlite3_int64 at)
{
    if (refused(f, true, size))
        return refuse(SQLITE_IOERR_CORRUPTFS, EIO, f);
    return real(f)->pMethods->xRead(real(f), into, size, at);
}
int fileWrite(sqlite3_file* f, const void* from, int size, sqlite3_int64 at)
{
    if (refused(f, false, size)) {
        switch (g_refusing.fault) {
        case RefusingDisk::Fault::Full:
            return refuse(SQLITE_FULL, ENOSPC);
        case RefusingDisk::Fault::Quota:
            return refuse(SQLITE_IOERR_WRITE, EDQUOT, f);
        case RefusingDisk::Fault::ReadOnly:
            return refuse(SQLITE_IOERR_WRITE, EROFS, f);
        // WriteFails breaks to the EIO refusal below; ReadFails never reaches this switch, since
        // refused passes every write under it.
        case RefusingDisk::Fault::WriteFails:
        case RefusingDisk::Fault::ReadFails:
            break;
        }
        return refuse(SQLITE_IOERR_WRITE, EIO, f);
    }
    return real(f)->pMethods->xWrite(real(f), from, size, at);
}
int fileTruncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
int fileSync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
int fileLock(sqlite3_file* f, int lock) { return real(f)->pMethods->xLock(real(f), lock); }
int fileUnlock(sqlite3_file* f, int lock) { return real(f)->pMethods->xUnlock(real(f), lock); }
int fileReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
int fileControl(sqlite3_file* f, int op, void* arg)
{
    // Lets SQLite's error reporting see the refused call's errno; before any refusal the question
    // goes to the real file.
    if (op == SQLITE_FCNTL_LAST_ERRNO && reinterpret_cast<File*>(f)->lastError != 0) {
        *static_cast<int*>(arg) = reinterpret_cast<File*>(f)->lastError;
        return SQLITE_OK;
    }
    return real(f)->pMethods->xFileControl(real(f), op, arg);
}
int fileSectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
int fileCharacteristics(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }
int fileShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return real(f)->pMethods->xShmMap(real(f), page, size, extend, out);
}
int fileShmLock(sqlite3_file* f, int offset, int n, int flags) { return real(f)->pMethods->xShmLock(real(f), offset, n, flags); }
void fileShmBarrier(sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); }
int fileShmUnmap(sqlite3_file* f, int deleting) { return real(f)->pMethods->xShmUnmap(real(f), deleting); }
int fileFetch(sqlite3_file* f, sqlite3_int64 at, int size, void** out) { return real(f)->pMethods->xFetch(real(f), at, size, out); }
int fileUnfetch(sqlite3_file* f, sqlite3_int64 at, void* p) { return real(f)->pMethods->xUnfetch(real(f), at, p); }

int diskOpen(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags)
{
    auto* file = reinterpret_cast<File*>(f);
    const bool inFolder = g_refusing.on && name && QByteArray(name).startsWith(g_refusing.folder);
    file->inFolderOf = inFolder ? g_refusing.installed : 0;
    file->lastError = 0;
    // Cleared first so that, when the real open fails without methods, SQLite does not call back
    // into this file's close.
    f->pMethods = nullptr;
    // A read-only disk with no room also refuses to create files in the folder, before the real
    // layer is touched.
    if (inFolder && g_refusing.fault == RefusingDisk::Fault::ReadOnly && g_refusing.room <= 0 && (flags & SQLITE_OPEN_CREATE))
        return refuse(SQLITE_CANTOPEN, EROFS);
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    // Only a file the real layer set up gets the forwarding methods; otherwise pMethods stays
    // null.
    if (file->real()->pMethods)
        f->pMethods = &g_methods;
    return rc;
}

int diskLastError(sqlite3_vfs*, int size, char* text)
{
    // While refusing is on, the last refusal's errno comes ahead of the real layer's own error.
    if (g_refusing.on && g_refusing.systemError)
        return g_refusing.systemError;
    return g_real->xGetLastError(g_real, size, text);
}

void installOnce()
{
    if (g_real)
        return;
    g_real = sqlite3_vfs_find(nullptr);
    g_methods = {3, fileClose, fileRead, fileWrite, fileTruncate, fileSync, fileSize, fileLock, fileUnlock,
                 fileReserved, fileControl, fileSectorSize, fileCharacteristics, fileShmMap, fileShmLock,
                 fileShmBarrier, fileShmUnmap, fileFetch, fileUnfetch};
    // Everything else is the real disk's.
    g_vfs = *g_real;
    g_vfs.pNext = nullptr;
    // Given its own name, so it is a separate entry from the real layer in SQLite's list.
    g_vfs.zName = "mendora-refusing";
    // If the real layer needs 120 bytes per file, SQLite gives each file sizeof(File) plus 120.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.xOpen = diskOpen;
    g_vfs.xGetLastError = diskLastError;
}

} // namespace

RefusingDisk::RefusingDisk(const QString& folder, Fault fault, qint64 room)
{
    installOnce();
    const QFileInfo info(folder);
    // An existing folder is resolved to its canonical path, and one not yet made is cleaned to an
    // absolute path; diskOpen then matches the names SQLite opens against it by prefix.
    const QString path = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    // Resets the counts and starts the next generation, so files still open from an earlier disk
    // are not refused by this one.
    g_refusing = Refusing{true, QFile::encodeName(path) + '/', fault, room, 0, 0, g_refusing.installed + 1};
    // Made the default, so only connections opened from now on without a named VFS read and write
    // through it.
    sqlite3_vfs_register(&g_vfs, 1);
}

RefusingDisk::~RefusingDisk()
{
    // Files opened meanwhile keep the forwarding methods; with refusing off, every call passes
    // straight through.
    g_refusing.on = false;
    sqlite3_vfs_register(g_real, 1);
}

void RefusingDisk::setRoom(qint64 room) { g_refusing.room = room; }

int RefusingDisk::refusals() const { return g_refusing.refusals; }

std::unique_ptr<RefusingDisk> ReopenOnRefusingDisk(Database& db, const QString& folder, RefusingDisk::Fault fault)
{
    const QString path = db.path();
    db.close();
    // 1 << 40 bytes, 1099511627776, takes everything a test writes until setRoom lowers it; the
    // disk exists before the reopen, so the new connection uses it.
    auto disk = std::make_unique<RefusingDisk>(folder, fault, qint64(1) << 40);
    if (!db.open(path))
        throw std::runtime_error("the working database did not open again");
    return disk;
}

} // namespace mendora::test
