#pragma once
// File operations for files that hold a statement's names and PANs: created readable by their
// owner only from the first byte, replaced whole by one rename, read only when they are regular
// files. Every file the program writes for a user is written, copied or renamed here alone.
#include "platform/StorageFailure.h"
#include <QByteArrayView>
#include <QFile>
#include <QLockFile>
#include <QString>
#include <QStringList>

namespace mendora {

// The block a file is read or copied in. It stays under the allocator's threshold for blocks of
// their own: freeing a larger one raises that threshold for the rest of the run, and the buffers
// allocated after it then stay in the heap.
constexpr qsizetype kFileBlock = 64 << 10;

// The layer the writers' bytes and folders pass through to the disk: the real one writes them; a
// test puts in one that refuses as a full or read-only disk does (failing with errno set).
class FileLayer {
public:
    virtual ~FileLayer() = default;
    virtual qint64 write(QFile& file, const char* data, qint64 size) { return file.write(data, size); }
    // A read of a file being copied: the bytes read, 0 at its end, -1 with errno set.
    virtual qint64 read(QFile& file, char* data, qint64 size) { return file.read(data, size); }
    virtual bool flush(QFile& file) { return file.flush(); }
    // Opens a file for writing, a new one owner-only (0600); false with errno set.
    virtual bool open(QFile& file, QIODevice::OpenMode mode);
    // mkdir, chmod, fchmod, fchown, fsync and rename: 0, or -1 with errno set. setFileOwner leaves
    // an owner or group of kKeep as it is.
    virtual int makeFolder(const QByteArray& path, unsigned mode);
    virtual int setMode(const QByteArray& path, unsigned mode);
    virtual int setFileMode(int descriptor, unsigned mode);
    static constexpr unsigned kKeep = unsigned(-1);
    virtual int setFileOwner(int descriptor, unsigned owner, unsigned group);
    virtual int sync(int descriptor);
    virtual int rename(const QByteArray& from, const QByteArray& to);
};
// Puts `layer` under every LineWriter and FileReplacement made from now on, every folder made or
// made private and every file renamed (nullptr: the real one); returns the one it replaces.
FileLayer* InstallFileLayer(FileLayer* layer);
FileLayer& CurrentFileLayer();

// Creates a new empty file owner-only (0600); false when it is there already or cannot be made,
// with errno the system's reason.
bool CreateOwnerOnlyFile(const QString& path, QString* error = nullptr);
// Creates a folder owner-only (0700) when it is missing; its parent must exist. On failure errno
// is the system's reason.
bool MakeOwnerOnlyFolder(const QString& path, QString* error = nullptr);
// Makes `path` and every folder between `root` and it, creating the missing ones: all of them
// owner-only (0700), those that were there already included. `root` itself is left as it is;
// a path outside `root` is created level by level owner-only without changing existing folders.
// On failure errno is the system's reason and `refused` the folder it refused: the one that could
// not be made private, or the one a new folder could not be made in.
bool MakeOwnerOnlyPath(const QString& root, const QString& path, QString* error = nullptr, QString* refused = nullptr);
// The name a file is written under, beside the one it replaces, until it is whole.
QString PartPathOf(const QString& finalPath);
// The file a path names: the one its links lead to (where they lead, when it is missing), or the
// path itself.
QString FileBehindLinks(const QString& path);
// What SQLite keeps beside a database file and takes as part of it when it opens the file: its
// rollback journal, its write-ahead log and their shared memory.
QStringList DatabaseCompanionPaths(const QString& path);
// Removes a database file with its companions.
void RemoveDatabaseFile(const QString& path);
// Gives a database file a new name that no file has yet; companions left under the new name go
// first (SQLite would take them as the renamed file's). On failure errno is the system's reason.
bool RenameDatabaseFile(const QString& from, const QString& to, QString* error = nullptr);

// A file a user relies on, replaced whole: the new one is written beside it (PartPathOf), put on
// the disk, and renamed over the earlier one, then the folder is synced; at every moment one of
// the two is there whole. Before the rename, what would be taken as part of the new file goes: a
// database's journal, log and shared memory left by the earlier one. Until commit() the earlier
// file is as it was; a replacement that fails or is given up removes what it wrote. A path that is
// a link stays one: the file it leads to is the one replaced (target()).
//
//   FileReplacement out(path);
//   bool ok = out.open() && out.write(bytes) && out.commit();   // else out.fault(), out.errorString()
//   bool ok = out.copyFrom(source) && out.commit();             // else also out.unreadSource()
//
// Another writer (SQLite, the workbook writer) fills the part that create() makes.
//
// A file that others share (Access::AsEarlier: the settings) is no statement's: the new one takes
// the earlier one's mode, owner and group where the system lets it (a new one the mode the user's
// umask gives), and one the user may not write is not replaced: the earlier file's mode says who
// may change it. Where the owner or group cannot be kept, the new file is the user's and its group
// is given no more than others have; ownershipNotKept() says so after the commit.
class FileReplacement {
public:
    enum class Kind { Plain, Database };
    enum class Access { OwnerOnly, AsEarlier };
    explicit FileReplacement(const QString& path, Kind kind = Kind::Plain, Access access = Access::OwnerOnly);
    ~FileReplacement();   // not committed: abandon()
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const QString& path() const { return m_path; }
    const QString& target() const { return m_target; }
    const QString& partPath() const { return m_part; }
    // A new empty owner-only part, in place of whatever an earlier replacement left there; open()
    // keeps it open for write() (file()), create() closes it for another writer.
    bool open();
    bool create();
    QFile& file() { return m_file; }
    bool write(QByteArrayView bytes);
    // open() and write() the bytes of `source`; a read of it that fails is its fault, said as
    // such (unreadSource()), not the disk's that takes the copy.
    bool copyFrom(const QString& source);
    // Puts the part in the place of the file; false when the earlier file stays, or when the new
    // one took its place but the disk failed to record that (fault() NotRecorded).
    bool commit();
    // Removes the part; the earlier file stays.
    void abandon();

    // After a failure: the system's reason, and whether the disk refused it.
    QString errorString() const { return m_error; }
    StorageFault fault() const { return m_fault; }
    // The source of copyFrom() when it could not be read; empty when the failure was the write's.
    const QString& unreadSource() const { return m_unread; }
    // Where the failure happened, as StorageFailureMessage names it: the source that could not be
    // read, the earlier file the user may not change, or the folder that did not take the file.
    QString failedPlace() const;
    // After a commit with Access::AsEarlier: what of the earlier file the new one could not keep
    // (its owner, its group), in the user's words ("it now belongs to you (b), no longer to a: ...");
    // empty when it kept them.
    QString ownershipNotKept() const { return m_notKept; }

private:
    // Keeps the first failure and removes the part; false.
    bool refused(int error, const QString& reason);
    void removePart();
    // Gives the part the earlier file's owner, group and mode (Access::AsEarlier); false when the
    // mode could not be set.
    bool takeEarlierAccess();

    QString m_path;
    QString m_target;
    QString m_part;
    QString m_unread;
    Kind m_kind;
    Access m_access;
    FileLayer* m_layer;
    QFile m_file;
    bool m_committed = false;
    bool m_failed = false;
    bool m_earlierRefused = false;   // the earlier file is one the user may not change
    QString m_notKept;
    QString m_error;
    StorageFault m_fault = StorageFault::None;
};

// The lock two running copies of the program take before they change a file that both may change
// (the settings): `<file>.lock` beside the file its links lead to, held from before the file is read
// until it is replaced, as Qt's own settings hold theirs. Released when it goes.
class FileChangeLock {
public:
    explicit FileChangeLock(const QString& path);
    // Waits up to `waitMs` for another holder; false when the lock could not be had.
    bool acquire(int waitMs = 5000);
    // After a failure: why (another holder, or a folder in the lock file's place: fault None), and
    // where: the folder the lock file goes in. A lock file the system refuses is said by the fault a
    // file made beside it through the file layer meets, as every other write says it.
    QString errorString() const { return m_error; }
    StorageFault fault() const { return m_fault; }
    QString failedPlace() const;

private:
    QString m_path;
    QLockFile m_lock;
    QString m_error;
    StorageFault m_fault = StorageFault::None;
};

// A file the program writes and reads back itself, never a user's: made owner-only and new in the
// system's temporary folder, removed when done with. Its writes and reads pass through the file
// layer like every other file's.
class ScratchFile {
public:
    ScratchFile();
    ~ScratchFile();   // removes the file
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;

    bool open();
    bool write(QByteArrayView bytes);
    // Reads from the start again.
    bool rewind();
    // The bytes read, 0 at its end, -1 when the read failed.
    qint64 read(char* data, qint64 size);
    QString path() const { return m_file.fileName(); }
    // After a failure: the system's reason, the fault, and the folder or file it concerns, as
    // StorageFailureMessage names it.
    QString errorString() const { return m_error; }
    StorageFault fault() const { return m_fault; }
    QString failedPlace() const;

private:
    bool refused(int error, StorageFault fault = StorageFault::None);
    FileLayer* m_layer;
    QFile m_file;
    QString m_folder;
    bool m_read = false;   // the failure was a read's
    QString m_error;
    StorageFault m_fault = StorageFault::None;
};

// Replaces a file with these bytes (FileReplacement); false with the reason and the fault.
bool ReplaceFileContents(const QString& path, QByteArrayView bytes, QString* error = nullptr,
                         StorageFault* fault = nullptr);
// A regular file, or a link to one (not a folder, FIFO, device or socket, which a reader would
// wait on or read without end).
bool IsRegularFile(const QString& path);

} // namespace mendora
