#pragma once
// File operations for files that hold a statement's names and PANs: created readable by their
// owner only from the first byte, replaced whole by one rename, read only when they are regular
// files.
#include "platform/StorageFailure.h"
#include <QByteArrayView>
#include <QFile>
#include <QString>
#include <QStringList>

namespace mendora {

// The layer the writers' bytes and folders pass through to the disk: the real one writes them; a
// test puts in one that refuses as a full or read-only disk does (failing with errno set).
class FileLayer {
public:
    virtual ~FileLayer() = default;
    virtual qint64 write(QFile& file, const char* data, qint64 size) { return file.write(data, size); }
    virtual bool flush(QFile& file) { return file.flush(); }
    // Opens a file for writing, a new one owner-only (0600); false with errno set.
    virtual bool open(QFile& file, QIODevice::OpenMode mode);
    // mkdir, chmod, fsync and rename: 0, or -1 with errno set.
    virtual int makeFolder(const QByteArray& path, unsigned mode);
    virtual int setMode(const QByteArray& path, unsigned mode);
    virtual int sync(int descriptor);
    virtual int rename(const QByteArray& from, const QByteArray& to);
};
// Puts `layer` under every LineWriter and FileReplacement made from now on, every folder made or
// made private and every file renamed (nullptr: the real one); returns the one it replaces.
FileLayer* InstallFileLayer(FileLayer* layer);
FileLayer& CurrentFileLayer();

// Opens a file for writing, creating it owner-only (0600); an existing file is made owner-only
// before it is opened, so not even its truncation is readable by others.
bool OpenOwnerOnly(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);
// Creates a folder owner-only (0700) when it is missing; its parent must exist. On failure errno
// is the system's reason.
bool MakeOwnerOnlyFolder(const QString& path, QString* error = nullptr);
// Makes `path` and every folder between `root` and it, creating the missing ones: all of them
// owner-only (0700), those that were there already included. `root` itself is left as it is;
// a path outside `root` is created level by level owner-only without changing existing folders.
// On failure errno is the system's reason and `refused` the folder it refused: the one that could
// not be made private, or the one a new folder could not be made in.
bool MakeOwnerOnlyPath(const QString& root, const QString& path, QString* error = nullptr, QString* refused = nullptr);
// Copies a file to a new owner-only file, replacing one of that name. On failure errno is the
// system's reason.
bool CopyOwnerOnly(const QString& from, const QString& to, QString* error = nullptr);
// The name a file is written under, beside the one it replaces, until it is whole.
QString PartPathOf(const QString& finalPath);
// Renames `from` to `to`, replacing `to` in one step: at every moment one of the two is whole.
// On failure errno is the system's reason.
bool ReplaceFile(const QString& from, const QString& to, QString* error = nullptr);
// What SQLite keeps beside a database file and takes as part of it when it opens the file: its
// rollback journal, its write-ahead log and their shared memory.
QStringList DatabaseCompanionPaths(const QString& path);
// Removes a database file with its companions.
void RemoveDatabaseFile(const QString& path);

// A file a user relies on, replaced whole: the new one is written beside it (PartPathOf), put on
// the disk, and renamed over the earlier one, then the folder is synced; at every moment one of
// the two is there whole. Before the rename, what would be taken as part of the new file goes: a
// database's journal, log and shared memory left by the earlier one. Until commit() the earlier
// file is as it was; a replacement that fails or is given up removes what it wrote.
//
//   FileReplacement out(path);
//   bool ok = out.open() && out.write(bytes) && out.commit();   // else out.fault(), out.errorString()
//
// Another writer (SQLite, the workbook writer) fills the part that create() makes.
class FileReplacement {
public:
    enum class Kind { Plain, Database };
    explicit FileReplacement(const QString& path, Kind kind = Kind::Plain);
    ~FileReplacement();   // not committed: abandon()
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    const QString& path() const { return m_path; }
    const QString& partPath() const { return m_part; }
    // A new empty owner-only part, in place of whatever an earlier replacement left there; open()
    // keeps it open for write() (file()), create() closes it for another writer.
    bool open();
    bool create();
    QFile& file() { return m_file; }
    bool write(QByteArrayView bytes);
    // Puts the part in the place of the file; false when the earlier file stays.
    bool commit();
    // Removes the part; the earlier file stays.
    void abandon();

    // After a failure: the system's reason, and whether the disk refused it.
    QString errorString() const { return m_error; }
    StorageFault fault() const { return m_fault; }

private:
    // Keeps the first failure and removes the part; false.
    bool refused(int error, const QString& reason);
    void removePart();

    QString m_path;
    QString m_part;
    Kind m_kind;
    FileLayer* m_layer;
    QFile m_file;
    bool m_committed = false;
    bool m_failed = false;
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
