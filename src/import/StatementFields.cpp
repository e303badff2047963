/*
 * Reads the fields of a Windows-1252 statement line without decoding them. Fields splits a line
 * into views, or keeps its own encoded copy of texts built in code, and the free functions each
 * convert one view. Each quick path accepts only plain byte forms and passes anything else to the
 * text conversion of the same name in the record readers, so both routes give the same result.
 * Views from split point into the caller's line and go stale with it; views from assign point into
 * m_storage until the next assign.
 */
#include "import/StatementFields.h"
#include "import/StatementRecords.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"

#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <cstring>

namespace mendora::tds {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The Unicode code points of Windows-1252 bytes 0x80..0x9F.
const char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

Bytes TrimBlanks(Bytes s)
{
    // Only spaces are removed; tabs and other blanks stay, matching the blanks-only trim of the
    // texts.
    size_t b = 0, e = s.size();
    while (b < e && s[b] == ' ') ++b;
    while (e > b && s[e - 1] == ' ') --e;
    return s.substr(b, e - b);
}

} // namespace

// --- fields ------------------------------------------------------------------------------------

void Fields::split(Bytes line)
{
    m_views.clear();
    const char* p = line.data();
    const char* const end = p + line.size();
    for (;;) {
        // Each caret ends a field and the bytes after the last caret form the final one, so "a^^b"
        // gives three fields with an empty middle one, and an empty line gives one empty field.
        const void* caret = std::memchr(p, '^', size_t(end - p));
        if (!caret) {
            m_views.emplace_back(p, size_t(end - p));
            return;
        }
        const char* c = static_cast<const char*>(caret);
        m_views.emplace_back(p, size_t(c - p));
        p = c + 1;
    }
}

void Fields::assign(const QStringList& texts)
{
    m_views.clear();
    m_storage.clear();
    // End offsets are recorded first and the views are built only after every append, because an
    // append can move m_storage's buffer and leave earlier views pointing at freed bytes.
    QList<qsizetype> ends;
    for (const QString& t : texts) {
        m_storage += EncodeCp1252(t);
        ends.append(m_storage.size());
    }
    qsizetype begin = 0;
    for (qsizetype e : ends) {
        m_views.emplace_back(m_storage.constData() + begin, size_t(e - begin));
        begin = e;
    }
}

QStringList Fields::texts() const
{
    QStringList out;
    out.reserve(size());
    for (Bytes v : m_views)
        out.append(Text(v));
    return out;
}

Bytes Field(const Fields& fields, int k)
{
    // k counts from 1 like the record layout, so Field(f, 1) is f[0]; a short record throws
    // instead of reading past the views.
    if (k < 1 || k > fields.size())
        throw RecordError(QStringLiteral("The record has %1 fields; field %2 is read.").arg(fields.size()).arg(k));
    return fields[k - 1];
}

QString Text(Bytes field)
{
    // fromRawData wraps the bytes without copying them; the decoded QString owns its own
    // characters, so the wrapper does not outlive this call.
    return DecodeCp1252(QByteArray::fromRawData(field.data(), qsizetype(field.size())));
}

bool IsBlank(Bytes field)
{
    for (char c : field)
        if (c != ' ') return false;
    return true;
}

bool TrimmedIs(Bytes field, Bytes word) { return TrimBlanks(field) == word; }

bool TrimmedIsUpper(Bytes field, Bytes upperWord)
{
    const Bytes t = TrimBlanks(field);
    // A field with non-ASCII bytes is decoded and upper-cased as text, because the byte loop below
    // folds only a to z.
    if (!IsAscii(t))
        return VbTrim(Text(field)).toUpper() == Text(upperWord);
    if (t.size() != upperWord.size())
        return false;
    for (size_t i = 0; i < t.size(); ++i) {
        // Subtracting 32 turns ASCII a..z into A..Z; the word must already be in capitals, so "
        // null " matches "NULL".
        const char c = t[i] >= 'a' && t[i] <= 'z' ? char(t[i] - 32) : t[i];
        if (c != upperWord[i]) return false;
    }
    return true;
}

// --- numbers -----------------------------------------------------------------------------------

bool PlainDecimal(Bytes f)
{
    size_t i = 0;
    // Accepts an optional minus, at least one digit, then optionally a point followed by at least
    // one digit: "-12.50" passes, while "12.", ".5", "+3" and " 3" do not.
    if (i < f.size() && f[i] == '-') ++i;
    const size_t wholeStart = i;
    while (i < f.size() && IsDigit(f[i])) ++i;
    if (i == wholeStart) return false;
    if (i == f.size()) return true;
    if (f[i] != '.') return false;
    const size_t fracStart = ++i;
    while (i < f.size() && IsDigit(f[i])) ++i;
    return i > fracStart && i == f.size();
}

bool PlainDouble(Bytes f, double* value)
{
    if (!PlainDecimal(f)) return false;
    // The minus is skipped before from_chars and applied afterwards, so "-0.0" gives negative
    // zero.
    const bool negative = f[0] == '-';
    const char* first = f.data() + (negative ? 1 : 0);
    double d = 0;
    const auto r = std::from_chars(first, f.data() + f.size(), d);
    // Bytes that from_chars leaves unread, or a value out of range, return false so that the
    // caller converts the text in full.
    if (r.ec != std::errc() || r.ptr != f.data() + f.size()) return false;
    *value = negative ? -d : d;
    return true;
}

bool PlainAmount(Bytes f, qint64* tenThousandths)
{
    if (!PlainDecimal(f)) return false;
    size_t i = f[0] == '-' ? 1 : 0;
    const bool negative = i == 1;
    qint64 whole = 0;
    int wholeDigits = 0;
    // At most 11 whole digits and 4 decimals, so whole * 10000 + frac stays far inside qint64; a
    // longer field returns false. Example: "-12.5" gives whole 12 and frac 5, which is scaled to
    // 5000, so raw is 125000 and the result is -125000.
    for (; i < f.size() && f[i] != '.'; ++i, ++wholeDigits) {
        if (wholeDigits == 11) return false;
        whole = whole * 10 + (f[i] - '0');
    }
    qint64 frac = 0;
    int fracDigits = 0;
    if (i < f.size()) {
        for (++i; i < f.size(); ++i, ++fracDigits) {
            if (fracDigits == 4) return false;
            frac = frac * 10 + (f[i] - '0');
        }
    }
    for (int k = fracDigits; k < 4; ++k) frac *= 10;
    const qint64 raw = whole * 10000 + frac;
    *tenThousandths = negative ? -raw : raw;
    return true;
}

bool WholeDigits(double value, char (&buffer)[24], Bytes* digits)
{
    // The negated comparison also rejects NaN. Values of 1e15 or more, or with a fraction, return
    // false; otherwise to_chars of the long long writes plain digits, so 1e6 gives "1000000".
    if (!(std::fabs(value) < 1e15) || std::trunc(value) != value) return false;
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(value));
    *digits = Bytes(buffer, size_t(r.ptr - buffer));
    return true;
}

// Tries the plain form first. Otherwise it reads the bytes as Val does: whitespace anywhere is
// dropped, &H and &O read hexadecimal and octal, and anything else reads as sign, digits, point,
// digits and an optional exponent.
double Number(Bytes text)
{
    double plain;
    if (PlainDouble(text, &plain))
        return plain;
    // Val on the bytes: the characters it reads are all ASCII.
    QVarLengthArray<char, 64> s;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
            s.append(c);
    auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; };
    // "&H1F" gives 31. Reading stops at the first character that is not a digit of the base, and
    // "&H" alone gives 0.
    if (s.size() >= 2 && s[0] == '&') {
        const char k = upper(s[1]);
        const int base = k == 'H' ? 16 : (k == 'O' ? 8 : 0);
        if (base) {
            double v = 0;   // a double: any number of digits grows without overflowing
            for (qsizetype i = 2; i < s.size(); ++i) {
                const char c = upper(s[i]);
                const int d = IsDigit(c) ? c - '0' : (c >= 'A' && c <= 'F' ? c - 'A' + 10 : 99);
                if (d >= base) break;
                v = v * base + d;
            }
            return v;
        }
    }
    QVarLengthArray<char, 64> num;
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    bool digits = false;
    while (i < s.size() && IsDigit(s[i])) { num.append(s[i++]); digits = true; }
    if (i < s.size() && s[i] == '.') {
        num.append('.');
        ++i;
        while (i < s.size() && IsDigit(s[i])) { num.append(s[i++]); digits = true; }
    }
    // Without a digit before or after the point, as in "-" or ".", the result is 0.
    if (!digits)
        return 0.0;
    // D counts as an exponent letter like E; a letter with no digits after it is dropped, so "12E"
    // gives 12 and "1D3" gives 1000.
    if (i < s.size() && (upper(s[i]) == 'E' || upper(s[i]) == 'D')) {
        qsizetype j = i + 1;
        QVarLengthArray<char, 16> exp;
        exp.append('e');
        if (j < s.size() && (s[j] == '-' || s[j] == '+'))
            exp.append(s[j++]);
        bool expDigits = false;
        while (j < s.size() && IsDigit(s[j])) { exp.append(s[j++]); expDigits = true; }
        if (expDigits)
            num.append(exp.constData(), exp.size());
    }
    if (num.front() == '.')   // from_chars wants a digit before the point
        num.insert(num.begin(), '0');
    double value = 0.0;
    const auto r = std::from_chars(num.constData(), num.constData() + num.size(), value);
    if (r.ec == std::errc::result_out_of_range)   // rare: Val of the text says what it is
        return Val(Text(text));
    return negative ? -value : value;
}

qint64 WholeNumber(Bytes field, qint64 min, qint64 max)
{
    double d;
    if (PlainDouble(field, &d)) {
        // nearbyint rounds half to even in the default rounding mode, as the text version does:
        // "2.5" gives 2 and "3.5" gives 4. A value out of range, or a field that is not plain,
        // goes to the text version, which converts the other forms and throws for the refusals.
        const double r = std::nearbyint(d);
        if (r >= double(min) && r <= double(max))
            return qint64(r);
    }
    return WholeNumber(Text(field), min, max);   // the refusals and the other forms
}

QDate DayMonthYear(Bytes field, bool yearToEnd)
{
    // Eight digits read as ddmmyyyy, so "31032024" gives 31 March 2024. Without yearToEnd a longer
    // field uses its first eight characters; with yearToEnd only exactly eight take this path,
    // because the text version then reads every character after the fourth as the year.
    if (field.size() == 8 || (!yearToEnd && field.size() > 8)) {
        bool digits = true;
        for (size_t i = 0; i < 8; ++i) digits = digits && IsDigit(field[i]);
        if (digits) {
            auto two = [&](size_t i) { return (field[i] - '0') * 10 + (field[i + 1] - '0'); };
            // An impossible day such as "31022024" makes an invalid QDate and falls through, so
            // the text version decides the refusal.
            const QDate d(two(4) * 100 + two(6), two(2), two(0));
            if (d.isValid())
                return d;
        }
    }
    return DayMonthYear(Text(field), yearToEnd);   // the refusals and the other forms
}

// --- text --------------------------------------------------------------------------------------

bool IsAscii(Bytes field)
{
    for (char c : field)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

void AppendUtf8(Bytes field, std::string& out)
{
    // Each byte becomes one code point: bytes 0x80..0x9F through kHigh, which is indexed by byte
    // minus 0x80, and every other byte as itself. Every such point is below 0x10000, so three
    // bytes are enough. Example: 0xE9 gives C3 A9.
    for (char ch : field) {
        const unsigned char c = static_cast<unsigned char>(ch);
        char16_t u = c;
        if (c >= 0x80 && c < 0xA0) u = kHigh[c - 0x80];
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
}

} // namespace mendora::tds
