#pragma once
// A temporary program folder for one test: sets MENDORA_HOME, lays out resources/ and builds
// base.sys from master.sql with the same code as the build.
#include <QString>
#include <QTemporaryDir>

namespace mendora::test {

class TestHome {
public:
    explicit TestHome(bool withMaster = true);
    ~TestHome();
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const;
    QString masterPath() const { return file(QStringLiteral("base.sys")); }
    // Copies a file from tests/data into the program folder (or to a given name).
    QString copyData(const QString& dataName, const QString& targetName = QString()) const;
    QString writeFile(const QString& relative, const QByteArray& content) const;
private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious = false;
};

QString SourcePath(const QString& relative);   // a file of the source tree
QString TestDataPath(const QString& relative); // a file under tests/data

} // namespace mendora::test
