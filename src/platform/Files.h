#pragma once
// File operations for files that hold a statement's names and PANs: created readable by their
// owner only from the first byte, replaced by one rename, read only when they are regular files.
#include <QFile>
#include <QString>

namespace mendora {

// Opens a file for writing, creating it owner-only (0600); an existing file is made owner-only
// before it is opened, so not even its truncation is readable by others.
bool OpenOwnerOnly(QFile& file, QIODevice::OpenMode mode, QString* error = nullptr);
// Creates a folder owner-only (0700) when it is missing; its parent must exist.
bool MakeOwnerOnlyFolder(const QString& path, QString* error = nullptr);
// Makes `path` and every folder between `root` and it, creating the missing ones: all of them
// owner-only (0700), those that were there already included. `root` itself is left as it is;
// a path outside `root` is created level by level owner-only without changing existing folders.
bool MakeOwnerOnlyPath(const QString& root, const QString& path, QString* error = nullptr);
// Copies a file to a new owner-only file, replacing one of that name.
bool CopyOwnerOnly(const QString& from, const QString& to, QString* error = nullptr);
// Renames `from` to `to`, replacing `to` in one step: at every moment one of the two is whole.
bool ReplaceFile(const QString& from, const QString& to, QString* error = nullptr);
// A regular file, or a link to one (not a folder, FIFO, device or socket, which a reader would
// wait on or read without end).
bool IsRegularFile(const QString& path);

} // namespace mendora
