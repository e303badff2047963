#include "platform/IniText.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstring>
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

// One group line or key line of the text, with where its parts lie. `from` is where the reading
// of it started (blank and comment lines before it included), `end` the end of the physical line
// it ends on (its comment included, its line end not), `next` past that line end.
struct Entry {
    bool group = false;
    qsizetype from = 0;
    qsizetype end = 0;
    qsizetype next = 0;
    QByteArrayView name;   // the group's name or the key, as written
    // A key's value: from past the blanks after "=" to a comment or the line's end (`contentEnd`),
    // or to the blanks before them (`valueEnd`): the bytes a change rewrites.
    qsizetype valueBegin = 0, valueEnd = 0, contentEnd = 0;
};

// One line of the text as the reader takes it, from where its content starts (or from the start
// of a value, where no quote is open: a line goes on from there as from its start).
struct Line {
    qsizetype contentEnd = 0;   // where its comment or its line end starts
    qsizetype end = 0;          // where its last physical line ends
    qsizetype next = 0;         // past its line end
    qsizetype equals = -1;      // its first "=" outside quotes
    bool openQuote = false;     // a quote still open at the end of the text
};

// A line ends at a line end outside quotes, its comment at a ";" outside quotes; a backslash before
// a line end goes on with the next line.
Line ScanLine(QByteArrayView t, qsizetype p)
{
    const qsizetype n = t.size();
    Line line;
    bool quoted = false;
    bool comment = false;
    qsizetype q = p;
    for (; q < n; ++q) {
        const char c = t[q];
        if (c == '\\') {
            q += q + 2 < n && t[q + 1] == '\r' && t[q + 2] == '\n' ? 2 : 1;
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
    line.end = comment ? EndOfPhysicalLine(t, line.contentEnd) : line.contentEnd;
    line.next = line.end + LineEndSize(t, line.end);
    line.openQuote = quoted;
    return line;
}

// The group lines and key lines of a text, in order, from a place where a line starts; blank
// lines, comment lines and lines without "=" are passed over. A group's name runs from "[" to the
// first "]" of its line. What an entry is depends on its own bytes alone (and on the start of the
// text, for a byte-order mark, and its end, for a line that runs to it): where two texts hold the
// same bytes from a place on, read from there they give the same entries.
class Entries {
public:
    explicit Entries(QByteArrayView text, qsizetype from = 0) : m_t(text), m_at(from) {}

    // Where the next entry is looked for.
    qsizetype position() const { return m_at; }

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
            const Line line = ScanLine(m_t, p);
            m_at = line.next;
            e = Entry();
            e.from = start;
            e.end = line.end;
            e.next = line.next;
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
    QByteArrayView m_t;
    qsizetype m_at = 0;
};

// What raw bytes hold: nothing but ASCII, UTF-8, no UTF-8 at all (each byte a Latin-1 character), or
// UTF-8 beside bytes that are none. Fed in runs: a character may be split between two.
class Utf8Check {
public:
    enum class Result { Ascii, Utf8, Latin1, Mixed };

    void feed(QByteArrayView bytes)
    {
        for (const char c : bytes) {
            const uchar b = uchar(c);
            if (m_need > 0) {
                if ((b & 0xC0) == 0x80 && b >= m_low && b <= m_high) {
                    m_low = 0x80;
                    m_high = 0xBF;
                    if (--m_need == 0)
                        m_utf8 = true;
                    continue;
                }
                m_need = 0;   // cut short: the bytes before are none, this one starts afresh
                m_invalid = true;
            }
            if (b < 0x80)
                continue;
            m_low = 0x80;
            m_high = 0xBF;
            if (b >= 0xC2 && b <= 0xDF) {
                m_need = 1;
            } else if (b >= 0xE0 && b <= 0xEF) {
                m_need = 2;
                m_low = b == 0xE0 ? 0xA0 : 0x80;   // no overlong form
                m_high = b == 0xED ? 0x9F : 0xBF;  // no surrogate
            } else if (b >= 0xF0 && b <= 0xF4) {
                m_need = 3;
                m_low = b == 0xF0 ? 0x90 : 0x80;
                m_high = b == 0xF4 ? 0x8F : 0xBF;  // nothing past U+10FFFF
            } else {
                m_invalid = true;
            }
        }
    }
    Result result() const
    {
        const bool invalid = m_invalid || m_need > 0;
        if (!invalid)
            return m_utf8 ? Result::Utf8 : Result::Ascii;
        return m_utf8 ? Result::Mixed : Result::Latin1;
    }

private:
    int m_need = 0;
    uchar m_low = 0x80, m_high = 0xBF;
    bool m_utf8 = false;      // a whole UTF-8 character beyond ASCII met
    bool m_invalid = false;   // a byte that is no part of one met
};

// Bytes as text: UTF-8 where they are UTF-8, else each byte a Latin-1 character.
QString TextOfBytes(QByteArrayView bytes)
{
    Utf8Check check;
    check.feed(bytes);
    switch (check.result()) {
    case Utf8Check::Result::Ascii:
    case Utf8Check::Result::Latin1:
        return QString::fromLatin1(bytes);
    case Utf8Check::Result::Utf8:
    case Utf8Check::Result::Mixed:
        break;
    }
    return QString::fromUtf8(bytes);
}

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

// A name that is what it says: ASCII with no "%" or "\" in it.
bool PlainName(QByteArrayView raw)
{
    for (const char c : raw)
        if (uchar(c) >= 0x80 || c == '%' || c == '\\')
            return false;
    return true;
}

// A key or group as written: UTF-8 (or Latin-1, where its bytes are no UTF-8), "\" parting groups,
// "%XX" a character up to U+00FF and "%UXXXX" a UTF-16 unit.
QString DecodedName(QByteArrayView raw)
{
    raw = raw.trimmed();
    if (PlainName(raw))
        return QString::fromLatin1(raw);
    const QString s = TextOfBytes(raw);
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
bool Whole(QStringView name)
{
    return !name.isEmpty() && !name.startsWith(u'/') && !name.endsWith(u'/') && !name.contains(u"//");
}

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

// Which lines give one key: under each group, the part of the key a line's name must give. A name
// is decoded only under a group the key can be in, and only when it is not plain.
class KeyMatch {
public:
    explicit KeyMatch(const QString& wanted) : m_wanted(wanted) { enter(QString()); }

    void enterGroup(QByteArrayView raw) { enter(GroupName(raw)); }
    // The group lines are under: nothing for one no key can be named under.
    const std::optional<QString>& group() const { return m_group; }
    bool gives(QByteArrayView rawKey) const
    {
        if (!m_possible)
            return false;
        const QByteArrayView trimmed = rawKey.trimmed();
        if (PlainName(trimmed))
            return QLatin1StringView(trimmed) == m_rest;
        const QString name = DecodedName(rawKey);
        return Whole(name) && name == m_rest;
    }

private:
    void enter(std::optional<QString> group)
    {
        m_group = std::move(group);
        m_possible = false;
        if (!m_group)
            return;
        if (m_group->isEmpty()) {
            m_possible = true;
            m_rest = m_wanted;
        } else if (m_wanted.size() > m_group->size() + 1 && m_wanted.startsWith(*m_group) && m_wanted[m_group->size()] == u'/') {
            m_possible = true;
            m_rest = QStringView(m_wanted).sliced(m_group->size() + 1);
        }
    }

    const QString& m_wanted;
    std::optional<QString> m_group;
    bool m_possible = false;
    QStringView m_rest;
};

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
// bytes are read by one decoder for the whole value (UTF-8, or Latin-1), its runs between escapes
// and quotes handed to it one by one. `check`, where given, is fed the runs.
QStringList ValueItems(QByteArrayView raw, QStringDecoder::Encoding encoding, Utf8Check* check = nullptr)
{
    QStringDecoder decoder(encoding);
    QStringList items;
    QString item;
    QByteArray run;
    qsizetype trailingBlanks = 0;
    bool quoted = false;
    bool quotedItem = false;
    bool skipBlanks = true;
    const auto flush = [&] {
        if (!run.isEmpty()) {
            if (check)
                check->feed(run);
            item += decoder.decode(run);
        }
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
        || fields(u"@Rect(", 4) || fields(u"@Size(", 2) || fields(u"@Point(", 2);
}

IniSetting SettingOf(QByteArrayView raw)
{
    Utf8Check check;
    QStringList items = ValueItems(raw, QStringDecoder::Utf8, &check);
    switch (check.result()) {
    case Utf8Check::Result::Ascii:
    case Utf8Check::Result::Utf8:
        break;
    case Utf8Check::Result::Latin1:
        items = ValueItems(raw, QStringDecoder::Latin1);
        break;
    case Utf8Check::Result::Mixed:
        return {IniSetting::Kind::MixedEncoding, {}};
    }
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
    if (s == u"@Invalid()")
        return {IniSetting::Kind::NoValue, {}};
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

bool Same(const IniSetting& a, const IniSetting& b) { return a.kind == b.kind && a.texts == b.texts; }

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

// The bytes a key line's value is read from: up to its comment or its line end.
QByteArrayView ValueBytes(QByteArrayView t, const Entry& e) { return t.sliced(e.valueBegin, e.contentEnd - e.valueBegin); }

// Two entries that read alike: a group line or a key line both, with the same name and value bytes.
bool SameEntry(QByteArrayView a, const Entry& e, QByteArrayView b, const Entry& f)
{
    return e.group == f.group && e.name == f.name && (e.group || ValueBytes(a, e) == ValueBytes(b, f));
}

// A new line's place, and where the reading of the text is checked from.
struct Insertion {
    qsizetype at = 0;       // where the bytes go in the earlier text
    qsizetype from = 0;     // a place before it where the reading of a line starts
    int kept = 0;           // the entries read from `from` before the new ones: 0 or 1
    bool withGroup = false; // a group line before the key line
    QByteArray bytes;
};

// Whether the text with the insertion reads as the earlier one with one key line added (after a
// group line of the key's group, where one is added), the key the value: read from `from`, where
// the two agree, entry by entry beside the earlier text until the two are in step again (the same
// bytes from the same place of a line on) or both at their end.
bool ReadsWithAdded(QByteArrayView before, QByteArrayView after, const Insertion& in, const QString& wanted,
                    const QString& ownGroup, const IniSetting& expected)
{
    const qsizetype delta = after.size() - before.size();
    Entries a(before, in.from), b(after, in.from);
    Entry e, f;
    for (int i = 0; i < in.kept; ++i)
        if (!a.next(e) || !b.next(f) || !SameEntry(before, e, after, f))
            return false;
    KeyMatch match(wanted);
    if (in.withGroup) {
        if (!b.next(f) || !f.group)
            return false;
        match.enterGroup(f.name);
        if (match.group() != ownGroup)
            return false;
    } else if (!ownGroup.isEmpty()) {
        match.enterGroup(EscapedGroup(ownGroup));   // the line goes among the lines of its group
    }
    if (!b.next(f) || f.group || !match.gives(f.name) || !Same(SettingOf(ValueBytes(after, f)), expected))
        return false;
    for (;;) {
        if (a.position() >= in.at && b.position() == a.position() + delta)
            return true;
        const bool more = a.next(e);
        if (more != b.next(f))
            return false;
        if (!more)
            return true;
        if (!SameEntry(before, e, after, f))
            return false;
    }
}

} // namespace

IniSetting IniValue(QByteArrayView text, const QString& key)
{
    const QString wanted = NormalKey(key);
    KeyMatch match(wanted);
    Entries entries(text);
    Entry e;
    std::optional<Entry> found;
    qsizetype foundDepth = -1;
    while (entries.next(e)) {
        if (e.group) {
            match.enterGroup(e.name);
        } else if (match.gives(e.name) && match.group()->size() >= foundDepth) {
            // "[a]" "b\c=" and "[a\b]" "c=" give one key: the line under the deeper group counts,
            // wherever it stands; under one group, the last.
            found = e;
            foundDepth = match.group()->size();
        }
    }
    if (!found)
        return {};
    return SettingOf(ValueBytes(text, *found));
}

std::optional<QByteArray> IniWithValue(QByteArrayView text, const QString& key, QStringView value)
{
    const QStringList parts = key.split(u'/', Qt::SkipEmptyParts);
    const QString wanted = parts.join(u'/');
    const QString ownGroup = parts.size() > 1 ? parts.front() : QString();
    const QByteArray written = EscapedValue(value);
    const IniSetting expected{IniSetting::Kind::Text, {value.toString()}};

    // Each line that gives the key has its value rewritten as the text is copied; each is read back
    // from the start of its value (no quote is open there) once the copy holds its whole line: it
    // ends where it ended before, and its value reads as the one written.
    QByteArray out;
    qsizetype size = 0;   // of the copy so far (`out` is larger)
    const auto put = [&](const char* bytes, qsizetype n) {
        if (size + n > out.size())
            out.resize(std::max(size + n, out.size() + out.size() / 2));
        std::memcpy(out.data() + size, bytes, size_t(n));
        size += n;
    };
    qsizetype copied = 0;
    struct Rewritten {
        qsizetype valueBegin = -1;   // in the copy
        qsizetype shift = 0;         // from the earlier text to the copy, past the value
        qsizetype contentEnd = 0, end = 0, next = 0;   // of its line, in the earlier text
    } pending;
    QByteArray readBack;   // the last value bytes read back as the value: those again need no reading
    const auto readsBack = [&] {
        if (pending.valueBegin < 0)
            return true;
        const QByteArrayView copy(out.constData(), size);
        const Line line = ScanLine(copy, pending.valueBegin);
        if (line.contentEnd != pending.contentEnd + pending.shift || line.end != pending.end + pending.shift
            || line.next != pending.next + pending.shift)
            return false;
        const QByteArrayView bytes = copy.sliced(pending.valueBegin, line.contentEnd - pending.valueBegin);
        if (bytes != readBack) {
            if (!Same(SettingOf(bytes), expected))
                return false;
            readBack = bytes.toByteArray();
        }
        return true;
    };

    // Where a new line can go: after the last line of the key's group, after that group's last
    // group line, at the start of the text (a key outside a group), before the first group line,
    // and at the end. (`from` of none: -1.)
    struct Place {
        qsizetype from = -1, end = -1;
    } lastOfGroup, groupLine, firstGroup, last;
    KeyMatch match(wanted);
    bool own = ownGroup.isEmpty();   // the lines are under the key's group
    Entries entries(text);
    Entry e;
    while (entries.next(e)) {
        if (e.group) {
            match.enterGroup(e.name);
            own = match.group() == ownGroup;
            if (firstGroup.from < 0)
                firstGroup = {e.from, e.end};
            if (own)
                groupLine = {e.from, e.end};
        } else if (match.gives(e.name)) {
            if (pending.valueBegin < 0)
                out.resize(text.size() + written.size());
            put(text.data() + copied, e.valueBegin - copied);
            if (!readsBack())
                return std::nullopt;
            pending.valueBegin = size;
            put(written.constData(), written.size());
            pending.shift = size - e.valueEnd;
            pending.contentEnd = e.contentEnd;
            pending.end = e.end;
            pending.next = e.next;
            copied = e.valueEnd;
        }
        if (own)
            lastOfGroup = {e.from, e.end};
        last.from = e.from;
    }
    if (pending.valueBegin >= 0) {
        put(text.data() + copied, text.size() - copied);
        if (!readsBack())
            return std::nullopt;
        out.truncate(size);
        return out;
    }

    const QByteArray eol = LineEndOf(text);
    const QStringList keyParts = parts.size() > 1 ? parts.mid(1) : parts;
    const QByteArray line = EscapedKey(keyParts) + '=' + written;
    const QByteArray groupLines = '[' + EscapedGroup(ownGroup) + ']' + eol + line + eol;
    const qsizetype bom = text.startsWith(QByteArrayView(kByteOrderMark)) ? 3 : 0;
    QList<Insertion> places;
    if (lastOfGroup.from >= 0)
        places.append({lastOfGroup.end, lastOfGroup.from, 1, false, eol + line});
    if (groupLine.from >= 0 && groupLine.from != lastOfGroup.from)
        places.append({groupLine.end, groupLine.from, 1, false, eol + line});
    {
        QByteArray end;
        if (text.size() > bom) {
            if (!IsLineEnd(text.back()))
                end += eol;
            end += eol;
        }
        places.append({text.size(), std::max<qsizetype>(last.from, 0), last.from >= 0 ? 1 : 0, true, end + groupLines});
    }
    if (ownGroup.isEmpty())
        places.append({bom, 0, 0, false, line + eol});
    if (firstGroup.from >= 0)
        places.append({std::max(firstGroup.from, bom), firstGroup.from, 0, true, groupLines});
    for (const Insertion& in : places) {
        QByteArray changed;
        changed.reserve(text.size() + in.bytes.size());
        changed.append(text.first(in.at)).append(in.bytes).append(text.sliced(in.at));
        if (ReadsWithAdded(text, changed, in, wanted, ownGroup, expected))
            return changed;
    }
    return std::nullopt;
}

} // namespace mendora
