#pragma once
// Builds "^"-separated statement records for tests: set field k of an n-field record.
#include <QString>
#include <QStringList>

namespace mendora::test {

class TdsLine {
public:
    TdsLine(int fieldCount, int lineNo, const QString& type, int batchNo = 1);
    TdsLine& set(int k, const QString& value);   // 1-based; grows the record when k > size
    QString field(int k) const { return m_fields.value(k - 1); }
    int size() const { return int(m_fields.size()); }
    QString text() const { return m_fields.join(QLatin1Char('^')); }
    operator QString() const { return text(); }
private:
    QStringList m_fields;
};

// Writes lines to a file (CRLF) and returns its path.
QString WriteTdsFile(const QString& path, const QStringList& lines);

} // namespace mendora::test
