#include "platform/IniText.h"

#include <QList>
#include <QStringList>
#include <cctype>

namespace mendora {

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsSpecial(char c) { return c == '\n' || c == '\r' || c == '"' || c == ';' || c == '=' || c == '\\'; }

// One line of the text as the settings' reader takes it: a quoted value may run over a line end, a
// backslash carries a line on, and a ';' outside quotes starts a comment.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;      // of its content, a comment left out
    qsizetype equals = -1;  // the first '=' outside quotes
};

// The next line from `pos` on, `pos` moved past it; false at the end of the text.
bool NextLine(QByteArrayView data, qsizetype& pos, Line& line)
{
    const qsizetype n = data.size();
    bool inQuotes = false;
    line.equals = -1;
    qsizetype start = pos;
    while (start < n && IsSpace(data[start]))
        ++start;
    qsizetype i = start;
    while (i < n) {
        char ch = data[i];
        while (!IsSpecial(ch)) {
            if (++i == n)
                goto done;
            ch = data[i];
        }
        ++i;
        if (ch == '=') {
            if (!inQuotes && line.equals < 0)
                line.equals = i - 1;
        } else if (ch == '\n' || ch == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        } else if (ch == '\\') {
            if (i < n) {
                const char escaped = data[i++];
                if (i < n) {
                    const char after = data[i];
                    if ((escaped == '\n' && after == '\r') || (escaped == '\r' && after == '\n'))
                        ++i;
                }
            }
        } else if (ch == '"') {
            inQuotes = !inQuotes;
        } else {   // ';'
            if (i == start + 1) {
                while (i < n && data[i] != '\n' && data[i] != '\r')
                    ++i;
                while (i < n && IsSpace(data[i]))
                    ++i;
                start = i;
            } else if (!inQuotes) {
                --i;
                goto done;
            }
        }
    }
done:
    pos = i;
    line.start = start;
    line.end = i;
    return i > start;
}

// A key or group as written ("Group\Sub", "%20", "%U00e9") in the settings' own spelling.
QString UnescapedKey(QByteArrayView bytes)
{
    const QString decoded = QString::fromUtf8(bytes);
    QString out;
    const qsizetype size = decoded.size();
    for (qsizetype i = 0; i < size;) {
        const QChar ch = decoded[i];
        if (ch == QLatin1Char('\\')) {
            out += QLatin1Char('/');
            ++i;
            continue;
        }
        if (ch != QLatin1Char('%') || i == size - 1) {
            out += ch;
            ++i;
            continue;
        }
        qsizetype first = i + 1;
        int digits = 2;
        if (decoded[first] == QLatin1Char('U')) {
            ++first;
            digits = 4;
        }
        bool ok = false;
        const ushort code = first + digits <= size ? QStringView(decoded).sliced(first, digits).toUShort(&ok, 16) : 0;
        if (!ok) {
            out += QLatin1Char('%');
            ++i;
            continue;
        }
        out += QChar(code);
        i = first + digits;
    }
    return out;
}

QByteArray EscapedKey(QStringView key)
{
    static const char hex[] = "0123456789ABCDEF";
    QByteArray out;
    for (const QChar qc : key) {
        const char16_t ch = qc.unicode();
        if (ch == u'/') {
            out += '\\';
        } else if ((ch >= u'a' && ch <= u'z') || (ch >= u'A' && ch <= u'Z') || (ch >= u'0' && ch <= u'9') || ch == u'_'
                   || ch == u'-' || ch == u'.') {
            out += char(ch);
        } else if (ch <= 0xFF) {
            out += '%';
            out += hex[ch / 16];
            out += hex[ch % 16];
        } else {
            out += "%U";
            for (int shift = 12; shift >= 0; shift -= 4)
                out += hex[(ch >> shift) & 0xF];
        }
    }
    return out;
}

// "a//b/" -> "a/b".
QString NormalKey(const QString& key) { return key.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/')); }

// The group a section line opens ("" for General), with its trailing '/'.
QString SectionPrefix(QByteArrayView data, const Line& line)
{
    QByteArrayView inside = data.sliced(line.start + 1, line.end - line.start - 1);
    if (const qsizetype close = inside.indexOf(']'); close >= 0)
        inside = inside.first(close);
    inside = inside.trimmed();
    if (inside.compare("general", Qt::CaseInsensitive) == 0)
        return QString();
    if (inside.compare("%general", Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(inside.sliced(1)) + QLatin1Char('/');
    return UnescapedKey(inside) + QLatin1Char('/');
}

void ChopTrailingSpaces(QString& text, qsizetype limit)
{
    qsizetype n = text.size();
    while (n > limit && (text[n - 1] == QLatin1Char(' ') || text[n - 1] == QLatin1Char('\t')))
        --n;
    text.truncate(n);
}

// A value as written: quotes, escapes, and commas outside quotes that part a list.
QVariant UnescapedValue(QByteArrayView str)
{
    static const char codes[][2] = {{'a', '\a'}, {'b', '\b'}, {'f', '\f'}, {'n', '\n'},  {'r', '\r'}, {'t', '\t'},
                                    {'v', '\v'}, {'"', '"'},  {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringList list;
    bool isList = false, inQuotes = false, quoted = false;
    QString text;
    const qsizetype n = str.size();
    qsizetype i = 0;
    auto skipSpaces = [&] {
        while (i < n && (str[i] == ' ' || str[i] == '\t'))
            ++i;
    };
    skipSpaces();
    qsizetype chopLimit = 0;
    // A number of an escape, in base 16 or 8, up to the first character that is not a digit of it.
    auto number = [&](int base) {
        char16_t value = 0;
        for (; i < n; ++i) {
            const char c = str[i];
            int digit = -1;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (base == 16 && c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else if (base == 16 && c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            if (digit < 0 || digit >= base)
                break;
            value = char16_t(value * base + digit);
        }
        text += QChar(value);
        chopLimit = text.size();
    };
    while (i < n) {
        const char c = str[i];
        if (c == '\\') {
            ++i;
            if (i >= n)
                break;
            const char e = str[i++];
            bool coded = false;
            for (const auto& code : codes) {
                if (e == code[0]) {
                    text += QLatin1Char(code[1]);
                    coded = true;
                    break;
                }
            }
            if (coded) {
                chopLimit = text.size();
                continue;
            }
            if (e == 'x') {
                if (i < n && std::isxdigit(static_cast<unsigned char>(str[i]))) {
                    number(16);
                    continue;
                }
            } else if (e >= '0' && e <= '7') {
                --i;
                number(8);
                continue;
            } else if ((e == '\n' || e == '\r') && i < n && (str[i] == '\n' || str[i] == '\r') && str[i] != e) {
                ++i;
            }
            chopLimit = text.size();
        } else if (c == '"') {
            ++i;
            quoted = true;
            inQuotes = !inQuotes;
            if (!inQuotes) {
                skipSpaces();
                chopLimit = text.size();
            }
        } else if (c == ',' && !inQuotes) {
            if (!quoted)
                ChopTrailingSpaces(text, chopLimit);
            isList = true;
            list << text;
            text.clear();
            quoted = false;
            ++i;
            skipSpaces();
            chopLimit = 0;
        } else {
            qsizetype j = i + 1;
            while (j < n && str[j] != '\\' && str[j] != '"' && str[j] != ',')
                ++j;
            text += QString::fromUtf8(str.sliced(i, j - i));
            i = j;
        }
    }
    if (!quoted)
        ChopTrailingSpaces(text, chopLimit);
    if (isList)
        return list << text;
    // The marks the settings give a value that is not plain text.
    if (text.startsWith(QLatin1String("@@")))
        return text.mid(1);
    if (text == QLatin1String("@Invalid()"))
        return QVariant();
    if (text.startsWith(QLatin1String("@ByteArray(")) && text.endsWith(QLatin1Char(')')))
        return text.mid(11, text.size() - 12).toUtf8();
    if (text.startsWith(QLatin1String("@String(")) && text.endsWith(QLatin1Char(')')))
        return text.mid(8, text.size() - 9);
    return text;
}

QByteArray EscapedValue(const QVariant& value)
{
    QString str = value.toString();
    if (str.startsWith(QLatin1Char('@')))
        str.prepend(QLatin1Char('@'));
    QByteArray out;
    bool needsQuotes = false;
    bool escapeNextIfDigit = false;
    for (const QChar qc : std::as_const(str)) {
        const char16_t ch = qc.unicode();
        if (ch == u';' || ch == u',' || ch == u'=')
            needsQuotes = true;
        const bool hexDigit = (ch >= u'0' && ch <= u'9') || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
        if (escapeNextIfDigit && hexDigit) {
            out += "\\x" + QByteArray::number(ch, 16);
            continue;
        }
        escapeNextIfDigit = false;
        switch (ch) {
        case u'\0': out += "\\0"; escapeNextIfDigit = true; break;
        case u'\a': out += "\\a"; break;
        case u'\b': out += "\\b"; break;
        case u'\f': out += "\\f"; break;
        case u'\n': out += "\\n"; break;
        case u'\r': out += "\\r"; break;
        case u'\t': out += "\\t"; break;
        case u'\v': out += "\\v"; break;
        case u'"':
        case u'\\':
            out += '\\';
            out += char(ch);
            break;
        default:
            if (ch <= 0x1F) {
                out += "\\x" + QByteArray::number(ch, 16);
                escapeNextIfDigit = true;
            } else {
                out += QStringView(&qc, 1).toUtf8();
            }
        }
    }
    if (needsQuotes || out.startsWith(' ') || out.endsWith(' '))
        out = '"' + out + '"';
    return out;
}

// Each key line of the text with the full key it gives.
struct KeyLine {
    Line line;
    QString key;
    QString section;   // the group prefix it is under, as read
    qsizetype sectionLine = -1;   // where that section's header starts, -1 before any
};

QList<KeyLine> KeyLines(QByteArrayView data)
{
    QList<KeyLine> out;
    QString prefix;
    qsizetype sectionAt = -1;
    qsizetype pos = 0;
    Line line;
    while (NextLine(data, pos, line)) {
        if (data[line.start] == '[') {
            prefix = SectionPrefix(data, line);
            sectionAt = line.start;
            continue;
        }
        if (line.equals < 0)
            continue;
        qsizetype keyEnd = line.equals;
        while (keyEnd > line.start && (data[keyEnd - 1] == ' ' || data[keyEnd - 1] == '\t'))
            --keyEnd;
        out.append({line, NormalKey(prefix + UnescapedKey(data.sliced(line.start, keyEnd - line.start))), prefix, sectionAt});
    }
    return out;
}

// After the line that ends at `end`: where the next line starts, with the line end in use.
qsizetype AfterLineEnd(QByteArrayView data, qsizetype end)
{
    const qsizetype lf = data.indexOf('\n', end);
    return lf < 0 ? data.size() : lf + 1;
}

} // namespace

QVariant IniValue(QByteArrayView text, const QString& key)
{
    const QString wanted = NormalKey(key);
    QVariant found;
    for (const KeyLine& k : KeyLines(text)) {
        if (k.key == wanted)
            found = UnescapedValue(text.sliced(k.line.equals + 1, k.line.end - k.line.equals - 1));
    }
    return found;
}

QByteArray IniWithValue(QByteArrayView text, const QString& key, const QVariant& value)
{
    const QString wanted = NormalKey(key);
    const qsizetype slash = wanted.indexOf(QLatin1Char('/'));
    const QString group = slash < 0 ? QStringLiteral("General") : wanted.left(slash);
    const QString name = slash < 0 ? wanted : wanted.mid(slash + 1);
    const QByteArray escaped = EscapedValue(value);
    const QByteArray lineEnd = text.contains("\r\n") ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\n");
    const QString groupPrefix = slash < 0 ? QString() : group + QLatin1Char('/');

    const QList<KeyLine> lines = KeyLines(text);
    QByteArray out;
    qsizetype copied = 0;
    bool replaced = false;
    for (const KeyLine& k : lines) {
        if (k.key != wanted)
            continue;
        out.append(text.sliced(copied, k.line.equals + 1 - copied));
        out += escaped;
        // The blanks before a comment that follows the value stay with the comment.
        qsizetype end = k.line.end;
        while (end > k.line.equals + 1 && (text[end - 1] == ' ' || text[end - 1] == '\t'))
            --end;
        copied = end;
        replaced = true;
    }
    if (replaced)
        return out.append(text.sliced(copied));

    const QByteArray newLine = EscapedKey(name) + '=' + escaped + lineEnd;
    // At the end of the last run of the key's group: after its last key line, or its header.
    qsizetype at = -1;
    for (const KeyLine& k : lines) {
        if (k.section == groupPrefix && k.sectionLine >= 0)
            at = AfterLineEnd(text, k.line.end);
    }
    if (at < 0) {
        qsizetype pos = 0;
        Line line;
        while (NextLine(text, pos, line)) {
            if (text[line.start] == '[' && SectionPrefix(text, line) == groupPrefix)
                at = AfterLineEnd(text, line.end);
        }
    }
    if (at >= 0) {
        out = text.first(at).toByteArray();
        if (at == text.size() && !out.isEmpty() && !out.endsWith('\n'))
            out += lineEnd;
        return out.append(newLine).append(text.sliced(at));
    }
    out = text.toByteArray();
    if (!out.isEmpty()) {
        if (!out.endsWith('\n'))
            out += lineEnd;
        out += lineEnd;
    }
    const QByteArray header = group == QLatin1String("General") && slash >= 0 ? QByteArrayLiteral("%General")
                                                                             : EscapedKey(group);
    return out.append('[').append(header).append(']').append(lineEnd).append(newLine);
}

} // namespace mendora
