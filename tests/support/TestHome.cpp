/*
 * Gives each test a private program home: MENDORA_HOME points at its folder, the resources tree is
 * copied in, and a master database can be built from its script. The destructor puts the variable
 * back, and copyData and writeFile place further files under the home.
 */
#include "TestHome.h"
#include "platform/SqlScript.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <stdexcept>

namespace mendora::test {

QString SourcePath(const QString& relative) { return QDir(QStringLiteral(MENDORA_SOURCE_DIR)).filePath(relative); }
QString TestDataPath(const QString& relative) { return QDir(QStringLiteral(MENDORA_TEST_DATA)).filePath(relative); }

static void copyTree(const QString& from, const QString& to)
{
    QDir src(from);
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString f = it.next();
        const QString target = QDir(to).filePath(src.relativeFilePath(f));
        QDir().mkpath(QFileInfo(target).path());
        // QFile::copy does not overwrite, so a file already at the target is kept.
        QFile::copy(f, target);
    }
}

TestHome::TestHome(bool withMaster)
{
    // Whether the variable was set is kept apart from its value, so one set to empty is restored
    // as set rather than removed.
    m_hadPrevious = qEnvironmentVariableIsSet("MENDORA_HOME");
    m_previous = qgetenv("MENDORA_HOME");
    qputenv("MENDORA_HOME", m_dir.path().toLocal8Bit());
    copyTree(SourcePath(QStringLiteral("resources")), m_dir.path());
    if (withMaster) {
        QString error;
        // Built only after the resources are copied; a failed build throws out of the constructor.
        if (!CreateDatabaseFromScript(SourcePath(QStringLiteral("resources/master.sql")), masterPath(), &error))
            throw std::runtime_error(("cannot build base.sys: " + error).toStdString());
    }
}

TestHome::~TestHome()
{
    if (m_hadPrevious) qputenv("MENDORA_HOME", m_previous);
    else qunsetenv("MENDORA_HOME");
}

QString TestHome::file(const QString& relative) const { return QDir(m_dir.path()).filePath(relative); }

QString TestHome::copyData(const QString& dataName, const QString& targetName) const
{
    const QString target = file(targetName.isEmpty() ? QFileInfo(dataName).fileName() : targetName);
    QDir().mkpath(QFileInfo(target).path());
    // Removed first because QFile::copy will not replace an existing file.
    QFile::remove(target);
    QFile::copy(TestDataPath(dataName), target);
    // Owner read and write, so the test can change the copy even when the data file was read-only.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

QString TestHome::writeFile(const QString& relative, const QByteArray& content) const
{
    const QString target = file(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile f(target);
    // If the file cannot be opened, nothing is written, but the path is still returned.
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
    return target;
}

} // namespace mendora::test
