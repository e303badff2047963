/*
 * Builds paths below the program folder and checks names before joining them to folders.
 */
#include "platform/Paths.h"
#include <QCoreApplication>
#include <QDir>

namespace mendora {

QString ProgramFolder()
{
    // The environment variable wins, then the executable's folder once an application object
    // exists, else the working folder.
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
    // Leading separators are dropped so the piece stays below base: "\\help\\x.html" gives
    // base/help/x.html.
    while (r.startsWith(QLatin1Char('/')))
        r.remove(0, 1);
    if (r.isEmpty())
        return base;
    return QDir(base).filePath(r);
}

QString ProgramPath(const QString& relative) { return JoinPath(ProgramFolder(), relative); }

bool IsPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == u'/' || c == u'\\' || c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    return true;
}

QString PathInFolder(const QString& folder, const QString& name)
{
    // An empty string marks a rejected name.
    return IsPlainName(name) ? QDir(folder).filePath(name) : QString();
}

} // namespace mendora
