#include "platform/SqlScript.h"
#include <QFile>

namespace mendora {

QStringList SplitSqlScript(const QString& script)
{
    QStringList out;
    QString current;
    bool inQuote = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        if (!inQuote && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        for (QChar c : line)
            if (c == QLatin1Char('\'')) inQuote = !inQuote;
        current += line + QLatin1Char('\n');
        if (!inQuote && line.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = current.trimmed();
            s.chop(1);
            if (!s.trimmed().isEmpty()) out.append(s.trimmed());
            current.clear();
        }
    }
    if (!current.trimmed().isEmpty())
        out.append(current.trimmed());
    return out;
}

bool CreateDatabaseFromScript(const QString& scriptPath, const QString& outPath, QString* error)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Cannot read %1: %2").arg(scriptPath, f.errorString());
        return false;
    }
    const QString script = QString::fromUtf8(f.readAll());
    QFile::remove(outPath);
    Database db;
    if (!db.open(outPath, error))
        return false;
    try {
        Transaction t(db);
        for (const QString& s : SplitSqlScript(script))
            db.exec(s);
        t.commit();
    } catch (const DbError& e) {
        if (error) *error = e.message();
        db.close();
        QFile::remove(outPath);
        return false;
    }
    db.close();
    return true;
}

} // namespace mendora
