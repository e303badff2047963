#include "platform/Paths.h"
#include <QCoreApplication>
#include <QDir>

namespace mendora {

QString ProgramFolder()
{
    QByteArray home = qgetenv("MENDORA_HOME");
    if (!home.isEmpty())
        return QDir::cleanPath(QString::fromLocal8Bit(home));
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString JoinPath(const QString& base, const QString& relative)
{
    QString r = relative;
    r.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    if (r.isEmpty())
        return base;
    return QDir(base).filePath(r);
}

QString ProgramPath(const QString& relative) { return JoinPath(ProgramFolder(), relative); }

} // namespace mendora
