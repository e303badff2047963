#pragma once
// An RTF document held as its source text, with the plain text it shows, so that a piece of the
// plain text can be found and replaced in the source.
#include <QList>
#include <QPair>
#include <QString>

namespace mendora {

class RtfText {
public:
    explicit RtfText(const QString& source = QString()) { setSource(source); }
    void setSource(const QString& source);
    const QString& source() const { return m_source; }
    const QString& plainText() const { return m_plain; }
    // Position in the plain text of the first whole occurrence of `word` (letter case ignored; the
    // occurrence must not run on into a letter or digit), or -1.
    int findWhole(const QString& word) const;
    // Replaces plain-text characters [pos, pos+length) by `value` (escaped for RTF).
    void replacePlain(int pos, int length, const QString& value);
    static QString escape(const QString& value);
private:
    void parse();
    QString m_source;
    QString m_plain;
    QList<QPair<int, int>> m_ranges;   // per plain character: source [start, end)
};

} // namespace mendora
