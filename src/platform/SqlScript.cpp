/*
 * Builds a fresh database file from a script: the script is cut into statements, and each one
 * either loads a CSV file through TypedInsert or is run as SQL, all inside one transaction under a
 * writer scope. SplitSqlScript and ParseCsv are plain text scanners that track whether they are
 * inside a quote. On any DbError the half-built file is closed and removed.
 */
#include "platform/SqlScript.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace mendora {

QStringList SplitSqlScript(const QString& script)
{
    QStringList out;
    QString current;
    bool inQuote = false;
    const QStringList lines = script.split(QLatin1Char('\n'));
    // The quote state carries across lines, so a ';' ending a line inside a multi-line quoted text
    // does not end the statement.
    for (QString line : lines) {
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        // Only whole lines starting with "--" are dropped, and only outside a quote.
        if (!inQuote && line.trimmed().startsWith(QLatin1String("--")))
            continue;
        // A doubled '' toggles twice, so 'it''s' leaves the state where it was.
        for (QChar c : line)
            if (c == QLatin1Char('\'')) inQuote = !inQuote;
        current += line + QLatin1Char('\n');
        if (!inQuote && line.trimmed().endsWith(QLatin1Char(';'))) {
            QString s = current.trimmed();
            // Drops the closing ';'. A line holding only ";" leaves an empty statement, which is
            // skipped.
            s.chop(1);
            if (!s.trimmed().isEmpty()) out.append(s.trimmed());
            current.clear();
        }
    }
    // Text after the last ';' is kept as a final statement.
    if (!current.trimmed().isEmpty())
        out.append(current.trimmed());
    return out;
}

QList<QStringList> ParseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // `any` marks a row as begun even when its fields are empty: a line "," gives two empty
    // fields, while an empty line gives no row.
    bool inQuote = false, any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (inQuote) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('"')) { field += c; ++i; }
                else inQuote = false;
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) { inQuote = true; any = true; }
        else if (c == QLatin1Char(',')) { row.append(field); field.clear(); any = true; }
        else if (c == QLatin1Char('\r')) { }
        else if (c == QLatin1Char('\n')) {
            if (any || !field.isEmpty()) { row.append(field); rows.append(row); }
            row.clear(); field.clear(); any = false;
        } else { field += c; any = true; }
    }
    // A last line without a newline still yields its row.
    if (any || !field.isEmpty()) { row.append(field); rows.append(row); }
    return rows;
}

// "LOAD CSV 'file' INTO Table (Col1, Col2)": rows of a CSV file (first line a header) into a table.
static bool runLoadCsv(Database& db, const QString& statement, const QString& baseDir)
{
    static const QRegularExpression re(
        QStringLiteral("^LOAD\\s+CSV\\s+'([^']+)'\\s+INTO\\s+(\\w+)\\s*\\(([^)]*)\\)\\s*$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(statement);
    if (!m.hasMatch())
        return false;
    // A relative path is taken from the script's folder.
    const QString path = QDir(baseDir).filePath(m.captured(1));
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("Cannot read %1: %2").arg(path, f.errorString()));
    QStringList columns;
    for (const QString& c : m.captured(3).split(QLatin1Char(',')))
        columns.append(c.trimmed());
    QList<QStringList> rows = ParseCsv(QString::fromUtf8(f.readAll()));
    // The header is dropped; the column names come from the statement, not from the header.
    if (!rows.isEmpty()) rows.removeFirst();
    TypedInsert ins(db, m.captured(2), columns);
    for (const QStringList& r : rows) {
        if (r.size() != columns.size())
            throw DbError(QStringLiteral("%1: row \"%2\" has %3 fields, expected %4")
                              .arg(path, r.join(QLatin1Char(','))).arg(r.size()).arg(columns.size()));
        QVariantList values;
        for (const QString& v : r) values.append(v);
        ins.run(values);
    }
    return true;
}

bool CreateDatabaseFromScript(const QString& scriptPath, const QString& outPath, QString* error)
{
    QFile f(scriptPath);
    if (!f.open(QIODevice::ReadOnly)) {
        if (error) *error = QStringLiteral("Cannot read %1: %2").arg(scriptPath, f.errorString());
        return false;
    }
    const QString script = QString::fromUtf8(f.readAll());
    // Removed first so that the script builds on an empty database.
    QFile::remove(outPath);
    Database db;
    if (!db.open(outPath, error))
        return false;
    try {
        // The script lays out every table, the records kept beside Tran among them.
        const Database::WriterScope layout(db, WriterKey());
        Transaction t(db);
        const QString baseDir = QFileInfo(scriptPath).absolutePath();
        for (const QString& s : SplitSqlScript(script))
            if (!runLoadCsv(db, s, baseDir))
                db.exec(s);
        t.commit();
    } catch (const DbError& e) {
        if (error) *error = e.message();
        // Closed before the removal so that the file is no longer held open.
        db.close();
        QFile::remove(outPath);
        return false;
    }
    db.close();
    return true;
}

} // namespace mendora
