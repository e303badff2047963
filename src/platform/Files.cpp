#include "platform/Files.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace mendora {

namespace {

constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString systemError(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

FileLayer g_realFiles;
FileLayer* g_fileLayer = &g_realFiles;

} // namespace

int FileLayer::makeFolder(const QByteArray& path, unsigned mode) { return ::mkdir(path.constData(), mode_t(mode)); }

int FileLayer::setMode(const QByteArray& path, unsigned mode) { return ::chmod(path.constData(), mode_t(mode)); }

FileLayer* InstallFileLayer(FileLayer* layer)
{
    FileLayer* before = g_fileLayer;
    g_fileLayer = layer ? layer : &g_realFiles;
    return before;
}

FileLayer& CurrentFileLayer() { return *g_fileLayer; }

bool OpenOwnerOnly(QFile& file, QIODevice::OpenMode mode, QString* error)
{
    if (file.exists() && !file.setPermissions(kOwnerOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    if (!file.open(mode, kOwnerOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

bool MakeOwnerOnlyFolder(const QString& path, QString* error)
{
    if (QFileInfo(path).isDir())
        return true;
    if (g_fileLayer->makeFolder(QFile::encodeName(path), S_IRWXU) != 0) {
        const int refused = errno;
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
    const bool inside = target.startsWith(top + QLatin1Char('/'));
    // The levels from the top (or from the file system's root) down to the target.
    QStringList levels;
    for (QString at = target; at != top && !at.isEmpty() && at != QFileInfo(at).path(); at = QFileInfo(at).path())
        levels.prepend(at);
    for (const QString& level : levels) {
        const bool existed = QFileInfo(level).isDir();
        if (!MakeOwnerOnlyFolder(level, error)) {
            const int why = errno;
            if (refused) *refused = QFileInfo(level).path();
            errno = why;
            return false;
        }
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

bool CopyOwnerOnly(const QString& from, const QString& to, QString* error)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly)) {
        if (error) *error = source.errorString();
        return false;
    }
    QFile::remove(to);
    QFile target(to);
    if (!OpenOwnerOnly(target, QIODevice::WriteOnly | QIODevice::NewOnly, error))
        return false;
    QByteArray block;
    while (!(block = source.read(1 << 20)).isEmpty()) {
        if (target.write(block) != block.size()) {
            if (error) *error = target.errorString();
            target.close();
            QFile::remove(to);
            return false;
        }
    }
    const bool ok = source.error() == QFileDevice::NoError && target.flush();
    if (!ok && error)
        *error = source.error() != QFileDevice::NoError ? source.errorString() : target.errorString();
    target.close();
    if (!ok)
        QFile::remove(to);
    return ok;
}

QString PartPathOf(const QString& finalPath) { return finalPath + QStringLiteral(".part"); }

bool ReplaceFile(const QString& from, const QString& to, QString* error)
{
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0) {
        const int why = errno;
        if (error) *error = systemError(why);
        errno = why;
        return false;
    }
    return true;
}

bool IsRegularFile(const QString& path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace mendora
