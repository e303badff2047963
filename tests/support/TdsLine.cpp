/*
 * Holds a record's fields as strings, seeded with line number, type and batch, grown on demand,
 * and writes finished lines to a file.
 */
#include "TdsLine.h"
#include "platform/TextFile.h"

namespace mendora::test {

TdsLine::TdsLine(int fieldCount, int lineNo, const QString& type, int batchNo)
{
    for (int i = 0; i < fieldCount; ++i) m_fields.append(QString());
    if (fieldCount >= 1) m_fields[0] = QString::number(lineNo);
    if (fieldCount >= 2) m_fields[1] = type;
    if (fieldCount >= 3) m_fields[2] = QString::number(batchNo);
}

TdsLine& TdsLine::set(int k, const QString& value)
{
    while (m_fields.size() < k) m_fields.append(QString());
    // k must be at least 1; the loop above fills any gap up to k with empty fields.
    m_fields[k - 1] = value;
    return *this;
}

QString WriteTdsFile(const QString& path, const QStringList& lines)
{
    WriteAllLines(path, lines);
    return path;
}

} // namespace mendora::test
