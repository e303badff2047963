/*
 * Makes, replaces and locks the program's files through a replaceable FileLayer (real system calls
 * by default, swapped by InstallFileLayer), so every open, mode change, sync and rename can be
 * intercepted. FileReplacement writes new contents to a ".part" file beside the file behind any
 * links, flushes it, takes on the earlier file's owner, group and mode when asked, syncs, renames
 * it over the target and syncs the folder. Any failure removes the part and keeps the first
 * message with a StorageFault. FileChangeLock guards a file with a QLockFile beside it, and
 * ScratchFile keeps a temporary file in the system's temp folder, both reporting errors the same
 * way.
 */
#include "platform/Files.h"
#include <QCoreApplication>
#include <QDir>
#include <QRandomGenerator>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mendora {

namespace {

// The permissions FileLayer::open asks for when it creates a file: reading and writing for the
// owner alone.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileLayer g_realFiles;
// The layer in use; FileReplacement and ScratchFile copy this pointer when constructed, so
// installing another layer leaves objects already made on the one they started with.
FileLayer* g_fileLayer = &g_realFiles;

} // namespace

bool FileLayer::open(QFile& file, QIODevice::OpenMode mode) { return file.open(mode, kOwnerOnly); }

int FileLayer::makeFolder(const QByteArray& path, unsigned mode) { return ::mkdir(path.constData(), mode_t(mode)); }

int FileLayer::setMode(const QByteArray& path, unsigned mode) { return ::chmod(path.constData(), mode_t(mode)); }

int FileLayer::setFileMode(int descriptor, unsigned mode) { return ::fchmod(descriptor, mode_t(mode)); }

int FileLayer::setFileOwner(int descriptor, unsigned owner, unsigned group)
{
    return ::fchown(descriptor, uid_t(owner), gid_t(group));
}

int FileLayer::sync(int descriptor) { return ::fsync(descriptor); }

int FileLayer::rename(const QByteArray& from, const QByteArray& to) { return std::rename(from.constData(), to.constData()); }

// A null layer puts the real one back; the previous layer is returned so a caller can reinstall it
// afterwards.
FileLayer* InstallFileLayer(FileLayer* layer)
{
    FileLayer* before = g_fileLayer;
    g_fileLayer = layer ? layer : &g_realFiles;
    return before;
}

FileLayer& CurrentFileLayer() { return *g_fileLayer; }

// NewOnly fails if anything already has the name. errno is cleared first so a refusal that sets
// none falls back to Qt's message, and restored after the message is built so the caller still
// sees the refusal's errno.
bool CreateOwnerOnlyFile(const QString& path, QString* error)
{
    QFile file(path);
    errno = 0;
    if (!g_fileLayer->open(file, QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const int why = errno;
        if (error) *error = why != 0 ? systemError(why) : file.errorString();
        errno = why;
        return false;
    }
    file.close();
    return true;
}

bool MakeOwnerOnlyFolder(const QString& path, QString* error)
{
    // A folder already there is accepted with its mode as it stands.
    if (QFileInfo(path).isDir())
        return true;
    if (g_fileLayer->makeFolder(QFile::encodeName(path), S_IRWXU) != 0) {
        const int refused = errno;
        // Another process may have made the folder between the check above and mkdir; a folder
        // there now counts as success.
        if (QFileInfo(path).isDir())
            return true;
        if (error) *error = QStringLiteral("Cannot create the folder %1: %2").arg(QDir::toNativeSeparators(path), systemError(refused));
        errno = refused;
        return false;
    }
    return true;
}

bool MakeOwnerOnlyPath(const QString& root, const QString& path, QString* error, QString* refused)
{
    const QString top = QDir::cleanPath(QDir(root).absolutePath());
    const QString target = QDir::cleanPath(QDir(path).absolutePath());
    // The target itself equal to the root is not inside, and then there are no levels anyway.
    const bool inside = target.startsWith(top + QLatin1Char('/'));
    // The levels from the top (or from the file system's root) down to the target.
    QStringList levels;
    // Walks up from the target to the root, an empty path or the file system's root (whose parent
    // is itself). Example: root /a, path /a/b/c gives /a/b then /a/b/c; a target outside the root
    // gives every level below "/".
    for (QString at = target; at != top && !at.isEmpty() && at != QFileInfo(at).path(); at = QFileInfo(at).path())
        levels.prepend(at);
    for (const QString& level : levels) {
        const bool existed = QFileInfo(level).isDir();
        // On a refusal, `refused` names the parent, the folder that would not take the new one.
        if (!MakeOwnerOnlyFolder(level, error)) {
            const int why = errno;
            if (refused) *refused = QFileInfo(level).path();
            errno = why;
            return false;
        }
        // Folders that already existed are made owner-only only within the root; those outside it,
        // and new ones, keep their mode.
        if (existed && inside && g_fileLayer->setMode(QFile::encodeName(level), S_IRWXU) != 0) {
            const int why = errno;
            if (error)
                *error = QStringLiteral("Cannot make the folder %1 private: %2").arg(QDir::toNativeSeparators(level), systemError(why));
            if (refused) *refused = level;
            errno = why;
            return false;
        }
    }
    return true;
}

// "data.db" gives "data.db.part": the part sits in the target's own folder, so the final rename
// stays on one file system.
QString PartPathOf(const QString& finalPath) { return finalPath + QStringLiteral(".part"); }

// A path that is no link comes back unchanged, and a resolvable link gives its canonical path.
QString FileBehindLinks(const QString& path)
{
    if (!QFileInfo(path).isSymLink())
        return path;
    if (const QString canonical = QFileInfo(path).canonicalFilePath(); !canonical.isEmpty())
        return canonical;
    // A link to a file not there yet: where the chain leads (a loop is left as it is).
    QString at = path;
    // A chain is followed for at most 40 hops; a chain still a link after that gives the path it
    // started from.
    for (int hop = 0; hop < 40 && QFileInfo(at).isSymLink(); ++hop)
        at = QFileInfo(at).symLinkTarget();
    return QFileInfo(at).isSymLink() ? path : at;
}

QStringList DatabaseCompanionPaths(const QString& path)
{
    // The journal, write-ahead log and shared-memory files kept beside a database under these
    // suffixes.
    return {path + QStringLiteral("-journal"), path + QStringLiteral("-wal"), path + QStringLiteral("-shm")};
}

namespace {

// The rename reaches the disk with the folder: 0, or the errno of a disk that failed to take it.
// A file system that cannot sync a folder (or open one for it) has nothing more to give: the file
// is in place either way.
int SyncFolderOf(FileLayer& layer, const QString& path)
{
    const QString folder = QFileInfo(path).absolutePath();
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    errno = 0;
    const int synced = layer.sync(descriptor);
    // errno is read before close, which may change it.
    const int why = errno;
    ::close(descriptor);
    return synced == 0 || why == EINVAL || why == ENOTSUP || why == EROFS ? 0 : why;
}

QString Native(const QString& path) { return QDir::toNativeSeparators(path); }

// The mode bits the user's umask takes from a new file, read where the system shows them: setting
// the umask to learn it would change it for a moment for every thread that makes a file.
mode_t CurrentUmask()
{
    // Read from the process's status file; when that cannot be opened, read or parsed, 022 is
    // taken.
    const int descriptor = ::open("/proc/self/status", O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return 022;
    char buffer[4096];
    const ssize_t n = ::read(descriptor, buffer, sizeof buffer - 1);
    ::close(descriptor);
    if (n <= 0)
        return 022;
    const QByteArrayView status(buffer, n);
    const qsizetype at = status.indexOf("\nUmask:");
    if (at < 0)
        return 022;
    bool ok = false;
    const qsizetype end = status.indexOf('\n', at + 1);
    // The value follows "\nUmask:" (seven characters) and is read as octal: "0022" gives 022; only
    // the permission bits are kept.
    const uint mask = status.sliced(at + 7, (end < 0 ? n : end) - at - 7).trimmed().toUInt(&ok, 8);
    return ok ? mode_t(mask & 0777) : mode_t(022);
}

QString UserName(uid_t user)
{
    struct passwd entry;
    struct passwd* found = nullptr;
    char buffer[4096];
    // A fixed buffer; when the lookup fails or finds no entry, the message names the number
    // instead.
    if (::getpwuid_r(user, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->pw_name);
    return QStringLiteral("the user number %1").arg(user);
}

QString GroupName(gid_t group)
{
    struct group entry;
    struct group* found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(group, &entry, buffer, sizeof buffer, &found) == 0 && found)
        return QString::fromLocal8Bit(found->gr_name);
    return QStringLiteral("number %1").arg(group);
}

} // namespace

bool RenameDatabaseFile(const QString& from, const QString& to, QString* error)
{
    // A dangling link is not reported by exists(), so links are checked for separately; either one
    // refuses with EEXIST.
    if (QFileInfo(to).exists() || QFileInfo(to).isSymLink()) {
        if (error) *error = QStringLiteral("%1 is there already").arg(Native(to));
        errno = EEXIST;
        return false;
    }
    // Companion files left at the new name are removed first, so only the renamed file stands
    // there; the source's own companions are not moved.
    for (const QString& companion : DatabaseCompanionPaths(to))
        QFile::remove(companion);
    if (g_fileLayer->rename(QFile::encodeName(from), QFile::encodeName(to)) != 0) {
        const int why = errno;
        if (error) *error = systemError(why);
        errno = why;
        return false;
    }
    // An old file's new name: one the disk loses is given again at the next start.
    SyncFolderOf(*g_fileLayer, to);
    return true;
}

// Links are resolved once, here: the part is made beside the file they lead to, and the rename
// replaces that file, leaving the link itself in place.
FileReplacement::FileReplacement(const QString& path, Kind kind, Access access)
    : m_path(path), m_target(FileBehindLinks(path)), m_part(PartPathOf(m_target)), m_kind(kind), m_access(access),
      m_layer(g_fileLayer)
{
}

QString FileReplacement::failedPlace() const
{
    // The target itself when the check in open() found it closed to writing, the unreadable source
    // of copyFrom, otherwise the target's folder.
    if (m_earlierRefused)
        return QStringLiteral("the file %1").arg(Native(m_target));
    return m_unread.isEmpty() ? FolderPlace(m_target) : QStringLiteral("the file %1").arg(Native(m_unread));
}

FileReplacement::~FileReplacement()
{
    // An uncommitted replacement leaves the target untouched and its part removed.
    if (!m_committed)
        removePart();
}

void RemoveDatabaseFile(const QString& path)
{
    // Failures to remove are not reported; files that are not there are passed over.
    QFile::remove(path);
    for (const QString& companion : DatabaseCompanionPaths(path))
        QFile::remove(companion);
}

void FileReplacement::removePart()
{
    m_file.close();
    RemoveDatabaseFile(m_part);
}

// Only the first failure's message and fault are kept; every call still removes the part. The
// message is errno's text when given, else `reason`, else a general one.
bool FileReplacement::refused(int error, const QString& reason)
{
    if (!m_failed) {
        m_failed = true;
        m_error = error != 0 ? systemError(error) : !reason.isEmpty() ? reason : QStringLiteral("the file could not be written");
        m_fault = StorageFaultOfErrno(error, m_error);
    }
    removePart();
    return false;
}

void FileReplacement::abandon() { removePart(); }

bool FileReplacement::open()
{
    // A part left from an earlier attempt is removed first, since the part is made NewOnly below;
    // the reset state lets one object be opened again.
    removePart();
    m_failed = false;
    m_earlierRefused = false;
    m_unread.clear();
    m_notKept.clear();
    // A shared file's mode says who may change it: one the user may not write stays as it is.
    if (m_access == Access::AsEarlier && IsRegularFile(m_target)
        && ::faccessat(AT_FDCWD, QFile::encodeName(m_target).constData(), W_OK, AT_EACCESS) != 0) {
        const int why = errno;
        if (StorageFaultOfErrno(why) == StorageFault::ReadOnly) {
            m_earlierRefused = true;
            return refused(why, QString());
        }
    }
    m_file.setFileName(m_part);
    errno = 0;
    if (!m_layer->open(m_file, QIODevice::WriteOnly | QIODevice::NewOnly)) {
        const int why = errno;
        // What stands in the way is named: the user has to move it.
        if (QFileInfo(m_part).isDir())
            return refused(0, QStringLiteral("a folder %1 is in the way of the new file; move or remove that folder")
                                  .arg(Native(m_part)));
        const StorageFault fault = StorageFaultOfErrno(why, m_file.errorString());
        // A refusal the classifier cannot place gets a message naming the part file and the
        // system's reason.
        if (fault == StorageFault::None)
            return refused(0, QStringLiteral("the new file %1 could not be made: %2")
                                  .arg(Native(m_part), why != 0 ? systemError(why) : m_file.errorString()));
        return refused(why, m_file.errorString());
    }
    return true;
}

bool FileReplacement::copyFrom(const QString& source)
{
    // The source is opened before the part is made, so an unreadable source leaves no part behind.
    QFile in(source);
    auto unreadable = [&](int why) {
        const QString reason = why != 0 ? systemError(why) : in.errorString();
        refused(0, QStringLiteral("%1 could not be read: %2").arg(Native(source), reason));
        // Set after refused(), so a read failure is always ReadFailed, whatever the classifier
        // made of the message.
        m_fault = StorageFault::ReadFailed;
        m_unread = source;
        return false;
    };
    errno = 0;
    if (!in.open(QIODevice::ReadOnly))
        return unreadable(errno);
    if (!open())
        return false;
    QByteArray block(kFileBlock, Qt::Uninitialized);
    for (;;) {
        errno = 0;
        const qint64 n = m_layer->read(in, block.data(), block.size());
        if (n < 0)
            return unreadable(errno);
        // End of the source; the caller still has to commit.
        if (n == 0)
            return true;
        if (!write(QByteArrayView(block.constData(), n)))
            return false;
    }
}

// An empty part, closed; commit() reopens it read-only to sync it.
bool FileReplacement::create()
{
    if (!open())
        return false;
    m_file.close();
    return true;
}

bool FileReplacement::write(QByteArrayView bytes)
{
    // After any failure nothing more is written, so a chain open() && write() && commit() stops at
    // its first refusal.
    if (m_failed)
        return false;
    errno = 0;
    // A short write counts as a failure.
    if (m_layer->write(m_file, bytes.data(), bytes.size()) != bytes.size())
        return refused(errno, m_file.errorString());
    return true;
}

bool FileReplacement::commit()
{
    if (m_failed)
        return false;
    // The part's bytes reach the disk before its name is the file's: a crash after the rename
    // finds the new file whole.
    errno = 0;
    if (m_file.isOpen()) {
        if (!m_layer->flush(m_file))
            return refused(errno, m_file.errorString());
    } else {
        // After create() the part is closed; it is reopened to have a descriptor for the owner,
        // mode and sync below.
        m_file.setFileName(m_part);
        if (!m_file.open(QIODevice::ReadOnly))
            return refused(errno, m_file.errorString());
    }
    // Owner, group and mode are taken while the part is still under its own name, so the target
    // never shows the part's owner-only mode.
    if (m_access == Access::AsEarlier && !takeEarlierAccess())
        return false;
    if (m_layer->sync(m_file.handle()) != 0)
        return refused(errno, QString());
    m_file.close();
    // The target's companions are removed so none is left beside the new database under its name.
    if (m_kind == Kind::Database)
        for (const QString& companion : DatabaseCompanionPaths(m_target))
            QFile::remove(companion);
    // Checked before the rename, only to word the message below.
    const bool earlier = QFileInfo::exists(m_target);
    if (m_layer->rename(QFile::encodeName(m_part), QFile::encodeName(m_target)) != 0) {
        const int why = errno;
        if (StorageFaultOfErrno(why) == StorageFault::None)
            return refused(0, QStringLiteral("the new file could not take the place of %1: %2")
                                  .arg(Native(m_target), systemError(why)));
        return refused(why, QString());
    }
    // From here the part no longer exists under its name, so the destructor must not remove it.
    m_committed = true;
    // The new file is in place, but may not stay there: said, not passed over.
    if (const int why = SyncFolderOf(*m_layer, m_target); why != 0) {
        // The replacement has happened, yet commit() reports failure with the NotRecorded fault.
        m_failed = true;
        m_error = QStringLiteral("the new file %1 %2, but the disk failed to record it (%3)")
                      .arg(Native(m_target),
                           earlier ? QStringLiteral("took the place of the earlier one") : QStringLiteral("is in place"),
                           systemError(why));
        m_fault = StorageFault::NotRecorded;
        return false;
    }
    return true;
}

bool FileReplacement::takeEarlierAccess()
{
    const int part = m_file.handle();
    struct stat now;
    if (::fstat(part, &now) != 0)
        return refused(errno, QString());
    struct stat earlier;
    if (::stat(QFile::encodeName(m_target).constData(), &earlier) != 0 || !S_ISREG(earlier.st_mode)) {
        // A new file: what the user's files get.
        errno = 0;
        if (m_layer->setFileMode(part, 0666 & ~CurrentUmask()) != 0)
            return refused(errno, QString());
        return true;
    }
    bool ownerKept = now.st_uid == earlier.st_uid;
    bool groupKept = now.st_gid == earlier.st_gid;
    // Giving the earlier owner and group at once; if the owner cannot be given, the earlier group
    // alone is tried with the owner kept.
    if (!ownerKept && m_layer->setFileOwner(part, earlier.st_uid, earlier.st_gid) == 0)
        ownerKept = groupKept = true;
    if (!groupKept && m_layer->setFileOwner(part, FileLayer::kKeep, earlier.st_gid) == 0)
        groupKept = true;
    // Set-user and set-group bits are dropped when the file now belongs to someone else.
    mode_t mode = earlier.st_mode & 07777;
    if (!ownerKept || !groupKept)
        mode &= ~mode_t(S_ISUID | S_ISGID);
    // A group the file could not keep is given no more than everyone else has.
    if (!groupKept)
        mode = (mode & ~mode_t(S_IRWXG)) | ((mode & S_IRWXO) << 3);
    errno = 0;
    if (m_layer->setFileMode(part, mode) != 0)
        return refused(errno, QString());
    QStringList notKept;
    if (!ownerKept)
        notKept << QStringLiteral("it now belongs to you (%1), no longer to %2: only an administrator can give a file to"
                                  " another user")
                       .arg(UserName(now.st_uid), UserName(earlier.st_uid));
    if (!groupKept)
        notKept << QStringLiteral("its group is now %1, no longer %2, which you are not a member of, and that group may do"
                                  " with it only what everyone may")
                       .arg(GroupName(now.st_gid), GroupName(earlier.st_gid));
    // What could not be kept, joined by "; " for the caller's message; empty when all was kept.
    m_notKept = notKept.join(QStringLiteral("; "));
    return true;
}

FileChangeLock::FileChangeLock(const QString& path)
    : m_path(path), m_lock(FileBehindLinks(path) + QStringLiteral(".lock"))
{
}

bool FileChangeLock::acquire(int waitMs)
{
    // What no holder made is said at once, not waited on as another's lock.
    const QFileInfo in(m_lock.fileName());
    if (in.isSymLink() || (in.exists() && !IsRegularFile(m_lock.fileName()))) {
        m_fault = StorageFault::None;
        const QString thing = in.isSymLink() ? QStringLiteral("a link %1")
                              : in.isDir()   ? QStringLiteral("a folder %1")
                                             : QStringLiteral("%1, which is no file,");
        m_error = thing.arg(Native(m_lock.fileName())) + QStringLiteral(" is in the way of the lock file; move or remove it,"
                                                                        " then try again.");
        return false;
    }
    // A lock its holder left behind when it stopped is taken over.
    m_lock.setStaleLockTime(30000);
    // Waits up to `waitMs` for the lock.
    if (m_lock.tryLock(waitMs))
        return true;
    switch (m_lock.error()) {
    // The lock is held by another process.
    case QLockFile::LockFailedError:
        m_fault = StorageFault::None;
        m_error = QStringLiteral("another program (another copy of Mendora, perhaps) is changing %1; try again when it is"
                                 " done.")
                      .arg(Native(FileBehindLinks(m_path)));
        break;
    default: {
        // The lock says no more than "permission" or "unknown": a file made beside it, through the
        // file layer as every other write, meets the refusal and is named by the same classifier.
        FileReplacement probe(m_lock.fileName());
        // The probe's part is the lock file's name with ".part", written with one block and always
        // abandoned, so it never replaces anything.
        const bool made = probe.open() && probe.write(QByteArray(kFileBlock, '\n'));
        probe.abandon();
        if (!made && probe.fault() != StorageFault::None) {
            m_fault = probe.fault();
            m_error = probe.errorString();
        } else {
            // When the probe succeeds or gives no fault, QLockFile's own error decides:
            // PermissionError is ReadOnly, anything else WriteFailed.
            m_fault = m_lock.error() == QLockFile::PermissionError ? StorageFault::ReadOnly : StorageFault::WriteFailed;
            m_error = QStringLiteral("the lock file %1 could not be made").arg(Native(m_lock.fileName()));
        }
        break;
    }
    }
    return false;
}

QString FileChangeLock::failedPlace() const { return FolderPlace(m_lock.fileName()); }

bool ReplaceFileContents(const QString& path, QByteArrayView bytes, QString* error, StorageFault* fault)
{
    // One whole replacement; the steps stop at the first refusal.
    FileReplacement out(path);
    const bool ok = out.open() && out.write(bytes) && out.commit();
    // The message and fault are handed back whether or not it succeeded.
    if (error) *error = out.errorString();
    if (fault) *fault = out.fault();
    return ok;
}

ScratchFile::ScratchFile() : m_layer(g_fileLayer) {}

ScratchFile::~ScratchFile()
{
    m_file.close();
    // A failed open() clears the name, so nothing is removed then.
    if (!m_file.fileName().isEmpty())
        QFile::remove(m_file.fileName());
}

bool ScratchFile::refused(int error, StorageFault fault)
{
    m_error = error != 0 ? systemError(error) : !m_file.errorString().isEmpty() ? m_file.errorString()
                                                                              : QStringLiteral("the file could not be made");
    // A fault passed in wins over the one the classifier reads from the message.
    m_fault = fault != StorageFault::None ? fault : StorageFaultOfErrno(error, m_error);
    return false;
}

QString ScratchFile::failedPlace() const
{
    return m_read ? QStringLiteral("the file %1").arg(Native(path())) : FolderPlaceOf(m_folder);
}

bool ScratchFile::open()
{
    // The temp folder is recorded for failedPlace before any attempt.
    m_folder = QDir::tempPath();
    // A name nobody has: taken only when the file is made new under it.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The name is the process id and a random 64-bit number in base 36.
        m_file.setFileName(QDir(m_folder).filePath(QStringLiteral("mendora-%1-%2.scratch")
                                                       .arg(QCoreApplication::applicationPid())
                                                       .arg(QRandomGenerator::global()->generate64(), 0, 36)));
        errno = 0;
        if (m_layer->open(m_file, QIODevice::ReadWrite | QIODevice::NewOnly))
            return true;
        // Only a name already taken leads to another try, at most 100 in all; any other refusal
        // ends at once.
        if (errno != EEXIST)
            break;
    }
    const int why = errno;
    m_file.setFileName(QString());
    return refused(why);
}

bool ScratchFile::write(QByteArrayView bytes)
{
    errno = 0;
    if (m_layer->write(m_file, bytes.data(), bytes.size()) != bytes.size())
        return refused(errno);
    return true;
}

bool ScratchFile::rewind()
{
    errno = 0;
    // Buffered writes are flushed before seeking back, so reading from the start sees all that was
    // written.
    if (!m_layer->flush(m_file) || !m_file.seek(0))
        return refused(errno);
    return true;
}

qint64 ScratchFile::read(char* data, qint64 size)
{
    errno = 0;
    const qint64 n = m_layer->read(m_file, data, size);
    if (n < 0) {
        // A failed read points failedPlace at the file instead of its folder.
        m_read = true;
        refused(errno, StorageFault::ReadFailed);
    }
    // -1 after a refusal, 0 at the end of the file.
    return n;
}

bool IsRegularFile(const QString& path)
{
    struct stat st;
    // stat follows links, so a link to a regular file counts; a missing path gives false.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace mendora
