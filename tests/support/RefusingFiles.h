#pragma once
// A file layer that refuses, as a full or read-only disk does (failing with errno set): the writes
// after the first `room` bytes, the flush at the close, the making of one folder (or making it
// private, when it is there already), with refuseNewFilesIn every file made in one folder, with
// refuseSyncs every sync of a file's bytes (a failing disk), with refuseFolderSyncs every sync of a
// folder, with refuseRenames every rename, and
// with refuseReadsOf every read of one file that is copied or read back (refuseReadsIn: of every
// file in a folder; a failing disk under it).
// It is under every file the program writes through platform/Files while it lives.
#include "platform/Files.h"
#include "platform/TextFile.h"
#include <QDir>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace mendora::test {

// What every road says of a replacement whose new file `target` is in place (in the place of an
// earlier file of its name, or of none) but whose folder the disk failed to record (a folder's sync
// refused with EIO); `removed` the earlier files the road removed before it.
inline QString NotRecordedSaid(const QString& target, const QString& folder, bool earlier = false,
                               const QStringList& removed = QStringList())
{
    QString kept = QStringLiteral("Nothing else was changed.");
    if (!removed.isEmpty()) {
        QStringList names;
        for (const QString& path : removed)
            names << QDir::toNativeSeparators(path);
        const QString last = names.takeLast();
        kept = (names.isEmpty() ? QStringLiteral("The earlier file %1 had been removed first").arg(last)
                                : QStringLiteral("The earlier files %1 and %2 had been removed first")
                                      .arg(names.join(QStringLiteral(", ")), last))
             + QStringLiteral("; nothing else was changed.");
    }
    return QStringLiteral("The new file %1 %2, but the disk failed to record it (%3).\nThe disk that holds the folder %4"
                          " may be failing or no longer connected: the new file may be lost if the computer stops before"
                          " the disk recovers. %5 Check the disk, then try again.")
        .arg(QDir::toNativeSeparators(target),
             earlier ? QStringLiteral("took the place of the earlier one") : QStringLiteral("is in place"),
             QString::fromLocal8Bit(std::strerror(EIO)), QDir::toNativeSeparators(folder), kept);
}

class RefusingFiles : public FileLayer {
public:
    RefusingFiles(qint64 room, bool refuseFlush, int error, const QString& folder = QString())
        : m_room(room), m_refuseFlush(refuseFlush), m_error(error), m_folder(QFile::encodeName(folder))
    {
        m_before = InstallFileLayer(this);
    }
    ~RefusingFiles() override { InstallFileLayer(m_before); }
    RefusingFiles(const RefusingFiles&) = delete;
    RefusingFiles& operator=(const RefusingFiles&) = delete;

    void refuseNewFilesIn(const QString& folder) { m_newFilesFolder = QFileInfo(folder).absoluteFilePath(); }
    void refuseSyncs() { m_refuseSync = true; }
    // Every sync of a folder (a disk that fails to record a rename), after the first `passed`.
    void refuseFolderSyncs(int passed = 0)
    {
        m_refuseFolderSync = true;
        m_folderSyncsPassed = passed;
    }
    void refuseRenames() { m_refuseRename = true; }
    void refuseReadsOf(const QString& path) { m_unreadable = QFileInfo(path).absoluteFilePath(); }
    // Every read of a file in one folder.
    void refuseReadsIn(const QString& folder) { m_unreadableFolder = QFileInfo(folder).absoluteFilePath(); }
    // How many calls it refused.
    int refusals() const { return m_refusals; }

    bool open(QFile& file, QIODevice::OpenMode mode) override
    {
        if (!m_newFilesFolder.isEmpty() && QFileInfo(file.fileName()).absolutePath() == m_newFilesFolder)
            return refuse(), false;
        return FileLayer::open(file, mode);
    }
    qint64 write(QFile& file, const char* data, qint64 size) override
    {
        if (m_room < size)
            return refuse(), -1;
        m_room -= size;
        return file.write(data, size);
    }
    bool flush(QFile& file) override
    {
        if (m_refuseFlush)
            return refuse(), false;
        return file.flush();
    }
    qint64 read(QFile& file, char* data, qint64 size) override
    {
        if ((!m_unreadable.isEmpty() && QFileInfo(file.fileName()).absoluteFilePath() == m_unreadable)
            || (!m_unreadableFolder.isEmpty() && QFileInfo(file.fileName()).absolutePath() == m_unreadableFolder))
            return refuse(), -1;
        return FileLayer::read(file, data, size);
    }
    int sync(int descriptor) override
    {
        // A folder's sync passes unless asked: only the file's bytes fail to reach the disk.
        struct stat st;
        const bool folder = ::fstat(descriptor, &st) == 0 && S_ISDIR(st.st_mode);
        if (folder && m_refuseFolderSync && m_folderSyncsPassed > 0) {
            --m_folderSyncsPassed;
            return FileLayer::sync(descriptor);
        }
        if (folder ? m_refuseFolderSync : m_refuseSync && S_ISREG(st.st_mode))
            return refuse(), -1;
        return FileLayer::sync(descriptor);
    }
    int rename(const QByteArray& from, const QByteArray& to) override
    {
        return m_refuseRename ? (refuse(), -1) : FileLayer::rename(from, to);
    }
    int makeFolder(const QByteArray& path, unsigned mode) override
    {
        return path == m_folder ? (refuse(), -1) : FileLayer::makeFolder(path, mode);
    }
    int setMode(const QByteArray& path, unsigned mode) override
    {
        return path == m_folder ? (refuse(), -1) : FileLayer::setMode(path, mode);
    }

private:
    void refuse()
    {
        ++m_refusals;
        errno = m_error;
    }
    FileLayer* m_before = nullptr;
    qint64 m_room;
    bool m_refuseFlush;
    int m_error;
    QByteArray m_folder;
    QString m_newFilesFolder;
    QString m_unreadable;
    QString m_unreadableFolder;
    bool m_refuseSync = false;
    bool m_refuseFolderSync = false;
    int m_folderSyncsPassed = 0;
    bool m_refuseRename = false;
    int m_refusals = 0;
};

} // namespace mendora::test

namespace mendora::test {

// What a caller that needs a setting says when the settings file `ini` cannot be read.
inline QString SettingsUnreadSaid(const QString& ini)
{
    return QStringLiteral("The settings were not used: the file %1 could not be read (the disk may be failing, or the file"
                          " was moved or damaged).\nNothing was done with the program's defaults in their place, and"
                          " nothing was changed. Check the disk, then try again.")
        .arg(QDir::toNativeSeparators(ini));
}

// Reads of text files that fail as a failing disk does: `room` bytes are read (a read that reaches
// past them gives what is left of them, as a read cut short by a bad sector does), then every read
// fails with `error`. A read at the end of a file reads nothing and is not refused. With
// refuseOpens every open fails instead, as one without permission does (EACCES), whoever runs it.
class RefusingReads : public FileReads {
public:
    explicit RefusingReads(qint64 room, int error = EIO) : m_room(room), m_error(error) { m_before = InstallFileReads(this); }
    ~RefusingReads() override { InstallFileReads(m_before); }
    RefusingReads(const RefusingReads&) = delete;
    RefusingReads& operator=(const RefusingReads&) = delete;

    int refusals() const { return m_refusals; }
    void refuseOpens(int error) { m_openError = error; }

    bool open(QFile& file) override
    {
        if (m_openError == 0)
            return FileReads::open(file);
        ++m_refusals;
        errno = m_openError;
        return false;
    }
    qint64 read(QFile& file, char* data, qint64 size) override
    {
        if (file.pos() >= file.size())
            return 0;
        if (m_room <= 0) {
            ++m_refusals;
            errno = m_error;
            return -1;
        }
        const qint64 n = file.read(data, qMin(size, m_room));
        if (n > 0)
            m_room -= n;
        return n;
    }

private:
    FileReads* m_before = nullptr;
    qint64 m_room;
    int m_error;
    int m_openError = 0;
    int m_refusals = 0;
};

} // namespace mendora::test
