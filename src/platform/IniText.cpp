#include "platform/IniText.h"

#include <QStringDecoder>
#include <algorithm>
#include <optional>

namespace mendora {

namespace {

constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

int HexDigit(char16_t c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The bytes of a line end at `at`: 2 for CR LF, 1 for LF or a lone CR, 0 for none.
qsizetype LineEndSize(QByteArrayView t, qsizetype at)
{
    if (at >= t.size() || !IsLineEnd(t[at]))
        return 0;
    return t[at] == '\r' && at + 1 < t.size() && t[at + 1] == '\n' ? 2 : 1;
}

qsizetype EndOfPhysicalLine(QByteArrayView t, qsizetype at)
{
    while (at < t.size() && !IsLineEnd(t[at]))
        ++at;
    return at;
}

// One group line or key line of the text, with where its parts lie. `end` is the end of the
// physical line the entry ends on (its comment included, its line end not).
struct Entry {
    bool group = false;
    qsizetype end = 0;
    QByteArrayView name;   // the group's name or the key, as written
    // A key's value: from past the blanks after "=" to a comment or the line's end (`contentEnd`),
    // or to the blanks before them (`valueEnd`): the bytes a change rewrites.
    qsizetype valueBegin = 0, valueEnd = 0, contentEnd = 0;
};

// The group lines and key lines of a text, in order; blank lines, comment lines and lines without
// "=" are passed over. A line ends at a line end outside quotes, its comment at a ";" outside
// quotes; a backslash before a line end goes on with the next line. A group's name runs from "["
// to the first "]" of its line.
class Entries {
public:
    explicit Entries(QByteArrayView text) : m_t(text) {}

    bool next(Entry& e)
    {
        const qsizetype n = m_t.size();
        while (m_at < n) {
            // A byte-order mark before the first line is passed over; a key on that line is
            // named from the mark on, which its reading drops (with no blank before the key dropped).
            const qsizetype start = m_at;
            qsizetype p = m_at == 0 && m_t.startsWith(QByteArrayView(kByteOrderMark)) ? 3 : m_at;
            while (p < n && IsBlank(m_t[p]))
                ++p;
            if (p == n || IsLineEnd(m_t[p]) || m_t[p] == ';') {
                const qsizetype end = EndOfPhysicalLine(m_t, p);
                m_at = end + LineEndSize(m_t, end);
                continue;
            }
            const Line line = scan(p);
            m_at = line.end + LineEndSize(m_t, line.end);
            e = Entry();
            e.end = line.end;
            if (m_t[p] == '[') {
                qsizetype close = p + 1;
                while (close < line.contentEnd && m_t[close] != ']')
                    ++close;
                e.group = true;
                e.name = m_t.sliced(p + 1, close - p - 1);
                return true;
            }
            if (line.equals < 0)
                continue;
            e.name = m_t.sliced(start, line.equals - start);
            e.valueBegin = line.equals + 1;
            while (e.valueBegin < line.contentEnd && IsBlank(m_t[e.valueBegin]))
                ++e.valueBegin;
            e.contentEnd = line.contentEnd;
            e.valueEnd = line.contentEnd;
            // A quote still open at the end of the text keeps the blanks before it.
            while (!line.openQuote && e.valueEnd > e.valueBegin && IsBlank(m_t[e.valueEnd - 1]))
                --e.valueEnd;
            return true;
        }
        return false;
    }

private:
    struct Line {
        qsizetype contentEnd = 0;   // where its comment or its line end starts
        qsizetype end = 0;          // where its last physical line ends
        qsizetype equals = -1;      // its first "=" outside quotes
        bool openQuote = false;     // a quote still open at the end of the text
    };

    Line scan(qsizetype p) const
    {
        const qsizetype n = m_t.size();
        Line line;
        bool quoted = false;
        bool comment = false;
        qsizetype q = p;
        for (; q < n; ++q) {
            const char c = m_t[q];
            if (c == '\\') {
                q += q + 2 < n && m_t[q + 1] == '\r' && m_t[q + 2] == '\n' ? 2 : 1;
                continue;
            }
            if (quoted) {
                quoted = c != '"';
                continue;
            }
            if (IsLineEnd(c))
                break;
            if (c == '"') {
                quoted = true;
            } else if (c == ';') {
                comment = true;
                break;
            } else if (c == '=' && line.equals < 0) {
                line.equals = q;
            }
        }
        line.contentEnd = std::min(q, n);
        line.end = comment ? EndOfPhysicalLine(m_t, line.contentEnd) : line.contentEnd;
        line.openQuote = quoted;
        return line;
    }

    QByteArrayView m_t;
    qsizetype m_at = 0;
};

// The character that `count` characters from `at` give as a number, read as Qt's settings read
// it (hexadecimal; blanks around it, a "+" or "0x" before it allowed); nothing when they give none.
std::optional<QChar> EscapedUnit(const QString& s, qsizetype at, qsizetype count)
{
    if (at + count > s.size())
        return std::nullopt;
    bool number = false;
    const uint unit = QStringView(s).sliced(at, count).toUInt(&number, 16);
    return number ? std::optional<QChar>(QChar(char16_t(unit))) : std::nullopt;
}

// A key or group as written: UTF-8, "\" parting groups, "%XX" a character up to U+00FF and "%UXXXX"
// a UTF-16 unit.
QString DecodedName(QByteArrayView raw)
{
    const QString s = QString::fromUtf8(raw.trimmed());
    QString out;
    out.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        std::optional<QChar> unit;
        if (c == u'\\') {
            out += u'/';
        } else if (c == u'%' && i + 1 < s.size() && s[i + 1] == u'U' && (unit = EscapedUnit(s, i + 2, 4))) {
            out += *unit;
            i += 5;
        } else if (c == u'%' && (unit = EscapedUnit(s, i + 1, 2))) {
            out += *unit;
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// A name whose parts are all there: "a/b", never "", "/a", "a//b" or "a/".
bool Whole(const QString& name) { return !name.isEmpty() && !name.split(u'/').contains(QString()); }

// A group's name as the keys under it are named: "" for the keys outside a group; nothing for a
// group whose name has a part missing ("[]", "[a\]"): no key under it can be named.
std::optional<QString> GroupName(QByteArrayView raw)
{
    if (raw.trimmed().compare(QByteArrayView("general"), Qt::CaseInsensitive) == 0)
        return QString();
    const QString name = DecodedName(raw);
    if (!Whole(name))
        return std::nullopt;
    // "General" itself is written "%General", so that its keys stay apart from those outside a group.
    if (name.size() == 8 && name.startsWith(u'%') && name.mid(1).compare(u"general", Qt::CaseInsensitive) == 0)
        return name.mid(1);
    return name;
}

// "a//b/" and "/a/b" name the key "a/b".
QString NormalKey(const QString& key) { return key.split(u'/', Qt::SkipEmptyParts).join(u'/'); }

// The key a line gives under its group; nothing when it cannot be named.
std::optional<QString> FullKey(const std::optional<QString>& group, QByteArrayView rawKey)
{
    const QString key = DecodedName(rawKey);
    if (!group || !Whole(key))
        return std::nullopt;
    return group->isEmpty() ? key : *group + u'/' + key;
}

// The escapes of a value: "\" and what follows it at `at`; appends what they give to `out`, returns
// where the value goes on. An escape it does not know gives nothing; a line end after "\" goes on
// with the next line.
qsizetype Unescape(QByteArrayView raw, qsizetype at, QString& out)
{
    const qsizetype n = raw.size();
    if (at + 1 >= n)
        return n;
    const char c = raw[at + 1];
    if (IsLineEnd(c))
        return at + 1 + LineEndSize(raw, at + 1);
    const auto number = [&](int base) {
        qsizetype k = base == 16 ? at + 2 : at + 1;
        char16_t unit = 0;
        bool any = false;
        for (; k < n; ++k) {
            const int d = HexDigit(char16_t(uchar(raw[k])));
            if (d < 0 || d >= base)
                break;
            unit = char16_t(unit * base + d);   // as many digits as follow, the last 16 bits kept
            any = true;
        }
        if (any)
            out += QChar(unit);
        return k;
    };
    switch (c) {
    case 'a': out += u'\a'; break;
    case 'b': out += u'\b'; break;
    case 'f': out += u'\f'; break;
    case 'n': out += u'\n'; break;
    case 'r': out += u'\r'; break;
    case 't': out += u'\t'; break;
    case 'v': out += u'\v'; break;
    case '\\': case '"': case '\'': case '?': out += QLatin1Char(c); break;
    case 'x': return number(16);
    default:
        if (c >= '0' && c <= '7')
            return number(8);
        break;
    }
    return at + 2;
}

// The items of a value as written (commas outside quotes part them). Blanks before an item and
// after a closing quote are passed over, blanks at the end of an item without quotes dropped; raw
// bytes are read as UTF-8 by one decoder for the whole value, its runs between escapes and quotes
// handed to it one by one.
QStringList ValueItems(QByteArrayView raw)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    QStringList items;
    QString item;
    QByteArray run;
    qsizetype trailingBlanks = 0;
    bool quoted = false;
    bool quotedItem = false;
    bool skipBlanks = true;
    const auto flush = [&] {
        if (!run.isEmpty())
            item += utf8.decode(run);
        run.clear();
    };
    const auto endItem = [&] {
        flush();
        if (!quotedItem)
            item.chop(trailingBlanks);
        items.append(item);
        item.clear();
        trailingBlanks = 0;
        quotedItem = false;
    };
    for (qsizetype i = 0; i < raw.size();) {
        const char c = raw[i];
        if (!quoted && skipBlanks && IsBlank(c)) {
            ++i;
            continue;
        }
        skipBlanks = false;
        if (c == '\\') {
            flush();
            i = Unescape(raw, i, item);
            trailingBlanks = 0;
        } else if (c == '"') {
            flush();
            quoted = !quoted;
            quotedItem = true;
            skipBlanks = !quoted;
            trailingBlanks = 0;
            ++i;
        } else if (c == ',' && !quoted) {
            endItem();
            skipBlanks = true;
            ++i;
        } else {
            run += c;
            trailingBlanks = !quoted && IsBlank(c) ? trailingBlanks + 1 : 0;
            ++i;
        }
    }
    endItem();
    return items;
}

// A text that starts with "@" and a type's name is a value of that type, written as text.
bool NamesAnotherType(const QString& s)
{
    if (!s.startsWith(u'@') || s.startsWith(u"@@") || !s.endsWith(u')'))
        return false;
    // A rectangle, size or point: its numbers parted by single blanks, no other ")" among them.
    const auto fields = [&](QStringView prefix, qsizetype count) {
        if (!s.startsWith(prefix))
            return false;
        const QStringView inside = QStringView(s).sliced(prefix.size(), s.size() - prefix.size() - 1);
        return !inside.contains(u')') && inside.count(u' ') == count - 1;
    };
    return s.startsWith(u"@ByteArray(") || s.startsWith(u"@Variant(") || s.startsWith(u"@DateTime(")
        || s == u"@Invalid()" || fields(u"@Rect(", 4) || fields(u"@Size(", 2) || fields(u"@Point(", 2);
}

IniSetting SettingOf(QByteArrayView raw)
{
    const QStringList items = ValueItems(raw);
    IniSetting v;
    if (items.size() > 1) {
        v.kind = IniSetting::Kind::List;
        for (const QString& item : items) {
            if (item.startsWith(u'@') && !item.startsWith(u"@@"))
                return {IniSetting::Kind::Other, {}};
            v.texts.append(item.startsWith(u'@') ? item.mid(1) : item);
        }
        return v;
    }
    const QString& s = items.front();
    if (NamesAnotherType(s))
        return {IniSetting::Kind::Other, {}};
    v.kind = IniSetting::Kind::Text;
    if (s.startsWith(u"@@"))
        v.texts = {s.mid(1)};
    else if (s.startsWith(u"@String(") && s.endsWith(u')'))
        v.texts = {s.sliced(8, s.size() - 9)};
    else
        v.texts = {s};
    return v;
}

// --- writing -------------------------------------------------------------------------------

QByteArray Hex(char16_t unit, int width = 0)
{
    return QByteArray::number(unit, 16).toUpper().rightJustified(width, '0');
}

// A key's part or a group as the layout writes it: letters, digits, "_", "-" and "." as they
// are, every other character escaped.
QByteArray EscapedName(QStringView name)
{
    QByteArray out;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' || u == '-' || u == '.')
            out += char(u);
        else if (u < 0x100)
            out += '%' + Hex(u, 2);
        else
            out += "%U" + Hex(u, 4);
    }
    return out;
}

QByteArray EscapedKey(const QStringList& parts)
{
    QByteArray out;
    for (const QString& part : parts) {
        if (!out.isEmpty())
            out += '\\';
        out += EscapedName(part);
    }
    return out;
}

QByteArray EscapedGroup(const QString& group)
{
    if (group.isEmpty())
        return "General";
    if (group == u"General")
        return "%General";
    QByteArray name = EscapedName(group);
    // Any other spelling of "general" would read as the keys outside a group: its first letter escaped.
    if (group.compare(u"general", Qt::CaseInsensitive) == 0)
        name = '%' + Hex(group[0].unicode(), 2) + name.mid(1);
    return name;
}

// A value as the layout writes it: quoted where blanks at its ends, a comma or a ";" would
// otherwise be lost; "\", quotes and control characters escaped; the rest as UTF-8.
QByteArray EscapedValue(QStringView value)
{
    QByteArray body;
    if (value.startsWith(u'@'))
        body += '@';
    bool afterNumber = false;   // a hex digit after "\x.." would be read as part of it
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char16_t u = value[i].unicode();
        const bool pair = QChar::isHighSurrogate(u) && i + 1 < value.size() && value[i + 1].isLowSurrogate();
        const auto number = [&](char16_t unit) {
            body += "\\x" + QByteArray::number(unit, 16);
            afterNumber = true;
        };
        if (pair) {
            body += value.sliced(i, 2).toUtf8();
            ++i;
            afterNumber = false;
            continue;
        }
        if (QChar::isSurrogate(u) || u == 0xFEFF || (afterNumber && HexDigit(u) >= 0)) {
            number(u);   // a half pair has no UTF-8; a byte-order mark could be taken for one
            continue;
        }
        afterNumber = false;
        switch (u) {
        case '\a': body += "\\a"; continue;
        case '\b': body += "\\b"; continue;
        case '\t': body += "\\t"; continue;
        case '\n': body += "\\n"; continue;
        case '\v': body += "\\v"; continue;
        case '\f': body += "\\f"; continue;
        case '\r': body += "\\r"; continue;
        case '\\': body += "\\\\"; continue;
        case '"': body += "\\\""; continue;
        default: break;
        }
        if (u < 0x20)
            number(u);
        else
            body += QStringView(value.sliced(i, 1)).toUtf8();
    }
    const bool quote = value.startsWith(u' ') || value.endsWith(u' ') || value.contains(u',') || value.contains(u';');
    return quote ? '"' + body + '"' : body;
}

QByteArray LineEndOf(QByteArrayView text)
{
    for (qsizetype i = 0; i < text.size(); ++i)
        if (IsLineEnd(text[i]))
            return text.sliced(i, LineEndSize(text, i)).toByteArray();
    return "\n";
}

} // namespace

IniSetting IniValue(QByteArrayView text, const QString& key)
{
    const QString wanted = NormalKey(key);
    Entries entries(text);
    Entry e;
    std::optional<QString> group = QString();   // before the first group: the keys outside a group
    std::optional<Entry> found;
    qsizetype foundDepth = -1;
    while (entries.next(e)) {
        if (e.group) {
            group = GroupName(e.name);
        } else if (FullKey(group, e.name) == wanted && group->size() >= foundDepth) {
            // "[a]" "b\c=" and "[a\b]" "c=" give one key: the line under the deeper group counts,
            // wherever it stands; under one group, the last.
            found = e;
            foundDepth = group->size();
        }
    }
    if (!found)
        return {};
    return SettingOf(text.sliced(found->valueBegin, found->contentEnd - found->valueBegin));
}

QByteArray IniWithValue(QByteArrayView text, const QString& key, QStringView value)
{
    const QStringList parts = key.split(u'/', Qt::SkipEmptyParts);
    const QString wanted = parts.join(u'/');
    const QString ownGroup = parts.size() > 1 ? parts.front() : QString();
    const QByteArray written = EscapedValue(value);

    QList<std::pair<qsizetype, qsizetype>> values;   // the spans of the values that give the key
    qsizetype groupEnd = -1;   // the end of the last line of the key's group, where a new line goes
    Entries entries(text);
    Entry e;
    std::optional<QString> group = QString();   // before the first group: the keys outside a group
    while (entries.next(e)) {
        if (e.group)
            group = GroupName(e.name);
        else if (FullKey(group, e.name) == wanted)
            values.append({e.valueBegin, e.valueEnd});
        if (group == ownGroup)
            groupEnd = e.end;
    }

    QByteArray out = text.toByteArray();
    if (!values.isEmpty()) {
        for (auto it = values.crbegin(); it != values.crend(); ++it)
            out.replace(it->first, it->second - it->first, written);
        return out;
    }
    const QByteArray eol = LineEndOf(text);
    const QStringList keyParts = parts.size() > 1 ? parts.mid(1) : parts;
    const QByteArray line = EscapedKey(keyParts) + '=' + written;
    if (groupEnd >= 0)
        return out.insert(groupEnd, eol + line);
    if (!out.isEmpty() && out != kByteOrderMark) {
        if (!IsLineEnd(out.back()))
            out += eol;
        out += eol;
    }
    return out + '[' + EscapedGroup(ownGroup) + ']' + eol + line + eol;
}

} // namespace mendora
