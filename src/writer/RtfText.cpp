/*
 * Keeps an RTF source beside its visible text. parse() walks the source once, building m_plain
 * and, for each of its characters, the source range it came from. findWhole() searches that text.
 * replacePlain() maps a found span back through the ranges, replaces that stretch of source with
 * escaped text and reparses, so the two stay in step after every edit.
 */
#include "writer/RtfText.h"
#include "platform/TextFile.h"

#include <QSet>

namespace mendora {

void RtfText::setSource(const QString& source)
{
    m_source = source;
    parse();
}

void RtfText::parse()
{
    m_plain.clear();
    m_ranges.clear();
    static const QSet<QString> skipped = {QStringLiteral("fonttbl"), QStringLiteral("colortbl"), QStringLiteral("stylesheet"),
                                          QStringLiteral("info"), QStringLiteral("pict"), QStringLiteral("header"),
                                          QStringLiteral("footer")};
    // Each group starts with its parent's skip state. \* or a listed destination as the group's
    // first control word hides the group's text until its closing brace.
    QList<bool> skipStack{false};
    bool groupStart = false;
    int ucSkip = 1;
    const QString& s = m_source;
    int i = 0;
    auto emit = [&](QChar c, int from, int to) {
        if (!skipStack.last()) {
            m_plain.append(c);
            m_ranges.append({from, to});
        }
    };
    while (i < s.size()) {
        const QChar c = s[i];
        if (c == u'{') {
            skipStack.append(skipStack.last());
            groupStart = true;
            ++i;
            continue;
        }
        if (c == u'}') {
            if (skipStack.size() > 1) skipStack.removeLast();
            groupStart = false;
            ++i;
            continue;
        }
        if (c == u'\\') {
            const int start = i;
            if (i + 1 >= s.size()) { ++i; continue; }
            const QChar n = s[i + 1];
            if (n == u'\\' || n == u'{' || n == u'}') {
                emit(n, start, i + 2);
                i += 2;
                groupStart = false;
                continue;
            }
            if (n == u'\'') {
                // \'hh spans four source characters, and its two hex digits are decoded as one
                // Cp1252 byte.
                const int code = s.mid(i + 2, 2).toInt(nullptr, 16);
                emit(DecodeCp1252(QByteArray(1, char(code))).at(0), start, i + 4);
                i += 4;
                groupStart = false;
                continue;
            }
            if (n == u'*') {
                skipStack.last() = true;
                i += 2;
                continue;
            }
            if (!n.isLetter()) {   // other control symbols (\~, \-, \_ ...)
                if (n == u'~') emit(QChar(0xA0), start, i + 2);
                i += 2;
                groupStart = false;
                continue;
            }
            int j = i + 1;
            while (j < s.size() && s[j].isLetter()) ++j;
            const QString word = s.mid(i + 1, j - i - 1);
            int k = j;
            // A parameter is an optional minus sign or digit followed by digits, and one space
            // after the word belongs to it.
            if (k < s.size() && (s[k] == u'-' || s[k].isDigit())) {
                ++k;
                while (k < s.size() && s[k].isDigit()) ++k;
            }
            const QString param = s.mid(j, k - j);
            if (k < s.size() && s[k] == u' ') ++k;
            if (groupStart && skipped.contains(word)) skipStack.last() = true;
            groupStart = false;
            if (word == QLatin1String("par") || word == QLatin1String("line")) emit(QLatin1Char('\n'), start, k);
            else if (word == QLatin1String("tab")) emit(QLatin1Char('\t'), start, k);
            else if (word == QLatin1String("uc")) ucSkip = param.toInt();
            else if (word == QLatin1String("u")) {
                int code = param.toInt();
                if (code < 0) code += 65536;
                int end = k;
                for (int skip = 0; skip < ucSkip && end < s.size() && s[end] != u'\\' && s[end] != u'{' && s[end] != u'}'; ++skip) ++end;
                emit(QChar(code), start, end);
                k = end;
            }
            i = k;
            continue;
        }
        // Raw line breaks in the source carry no text.
        if (c == u'\r' || c == u'\n') { ++i; continue; }
        groupStart = false;
        emit(c, i, i + 1);
        ++i;
    }
}

int RtfText::findWhole(const QString& word) const
{
    int from = 0;
    while (true) {
        const int pos = int(m_plain.indexOf(word, from, Qt::CaseInsensitive));
        if (pos < 0) return -1;
        const int after = pos + int(word.size());
        // Only the character after the match is checked: "@Pname" passes over "@Pname1" but would
        // match within "x@Pname".
        if (after >= m_plain.size() || !m_plain[after].isLetterOrNumber()) return pos;
        from = pos + 1;
    }
}

void RtfText::replacePlain(int pos, int length, const QString& value)
{
    // A span running past the text does nothing. The replaced stretch runs from the first
    // character's start to the last one's end, so control words inside it go too.
    if (pos < 0 || length <= 0 || pos + length > m_ranges.size()) return;
    const int start = m_ranges[pos].first;
    const int end = m_ranges[pos + length - 1].second;
    m_source.replace(start, end - start, escape(value));
    parse();
}

QString RtfText::escape(const QString& value)
{
    QString out;
    for (QChar c : value) {
        const char16_t u = c.unicode();
        if (c == u'\\' || c == u'{' || c == u'}') { out += u'\\'; out += c; }
        else if (c == u'\n') out += QStringLiteral("\\par ");
        else if (c == u'\t') out += QStringLiteral("\\tab ");
        else if (c == u'\r') continue;
        else if (u < 0x80) out += c;
        else {
            const QByteArray b = EncodeCp1252(QString(c));
            if (b != "?") out += QStringLiteral("\\'%1").arg(static_cast<unsigned char>(b[0]), 2, 16, QLatin1Char('0'));
            else out += QStringLiteral("\\u%1?").arg(int(static_cast<int16_t>(u)));
        }
    }
    return out;
}

} // namespace mendora
