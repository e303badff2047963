#pragma once
// File operations for files that hold a statement's names and PANs: created readable by their
// owner only from the first byte, replaced by one rename, read only when they are regular files.
#include <QFile>
#include <QString>

namespace mendora {

// The layer the writers' bytes and folders pass through to the disk: the real one writes them; a
// test puts in one that refuses as a full or read-only disk does (failing with errno set).
class FileLayer {
public:
    virtual ~FileLayer() = default;
    virtual qint64 write(QFile& file, const char* data, qint64 size) { return file.write(data, size); }
    virtual bool flush(QFile& file) { return file.flush(); }
    // mkdir and chmod: 0, or -1 with errno set.
    virtual int makeFolder(const QByteArray& path, unsigned mode);
    virtual int setMode(const QByteArray& path, unsigned mode);
};
// Puts `layer` under every LineWriter made from now on and every folder made or made private
// (nullptr: the real one); returns the one it replaces.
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
// Copies a file to a new owner-only file, replacing one of that name.
bool CopyOwnerOnly(const QString& from, const QString& to, QString* error = nullptr);
// The name a file is written under, beside the one it replaces, until it is whole.
QString PartPathOf(const QString& finalPath);
// Renames `from` to `to`, replacing `to` in one step: at every moment one of the two is whole.
// On failure errno is the system's reason.
bool ReplaceFile(const QString& from, const QString& to, QString* error = nullptr);
// A regular file, or a link to one (not a folder, FIFO, device or socket, which a reader would
// wait on or read without end).
bool IsRegularFile(const QString& path);

} // namespace mendora
