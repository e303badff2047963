#include "platform/Vb.h"
#include <QVarLengthArray>
#include <charconv>
#include <cmath>
#include <algorithm>
#include <limits>
#include <string_view>

namespace mendora {

static bool isSkippable(QChar c) { return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r'; }

// A number of digits, point and exponent that a double cannot hold: infinite when it is huge (a
// conversion to an amount or a whole number then refuses or limits it, never takes it as 0),
// 0 when it is tiny.
static double beyondADouble(std::string_view number)
{
    const size_t e = number.find('e');
    const std::string_view mantissa = number.substr(0, e);
    long long exponent = 0;
    if (e != std::string_view::npos) {
        size_t k = e + 1;
        bool negative = false;
        if (k < number.size() && (number[k] == '-' || number[k] == '+'))
            negative = number[k++] == '-';
        for (; k < number.size(); ++k)
            exponent = std::min(exponent * 10 + (number[k] - '0'), 1000000000LL);
        if (negative)
            exponent = -exponent;
    }
    const size_t point = std::min(mantissa.find('.'), mantissa.size());
    const size_t lead = mantissa.find_first_not_of("0.");
    if (lead == std::string_view::npos)
        return 0.0;
    // The power of ten of the first significant digit.
    const long long magnitude = lead < point ? (long long)(point - lead) - 1 : -(long long)(lead - point);
    return exponent + magnitude > 0 ? std::numeric_limits<double>::infinity() : 0.0;
}

double Val(QStringView text)
{
    // The significant characters (blanks anywhere skipped); short fields stay on the stack.
    QVarLengthArray<char16_t, 64> s;
    for (QChar c : text)
        if (!isSkippable(c))
            s.append(c.unicode());
    auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    if (s.size() >= 2 && s[0] == u'&') {
        const char16_t k = upper(s[1]);
        const int base = k == u'H' ? 16 : (k == u'O' ? 8 : 0);
        if (base) {
            double v = 0;   // a double: any number of digits grows without overflowing
            for (qsizetype i = 2; i < s.size(); ++i) {
                const char16_t c = upper(s[i]);
                const int d = isDigit(c) ? c - u'0' : (c >= u'A' && c <= u'F' ? c - u'A' + 10 : 99);
                if (d >= base) break;
                v = v * base + d;
            }
            return v;
        }
    }
    QVarLengthArray<char, 64> num;
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
        negative = s[i++] == u'-';
    bool digits = false;
    while (i < s.size() && isDigit(s[i])) { num.append(char(s[i++])); digits = true; }
    if (i < s.size() && s[i] == u'.') {
        num.append('.');
        ++i;
        while (i < s.size() && isDigit(s[i])) { num.append(char(s[i++])); digits = true; }
    }
    if (!digits)
        return 0.0;
    if (i < s.size() && (upper(s[i]) == u'E' || upper(s[i]) == u'D')) {
        qsizetype j = i + 1;
        QVarLengthArray<char, 16> exp;
        exp.append('e');
        if (j < s.size() && (s[j] == u'-' || s[j] == u'+'))
            exp.append(char(s[j++]));
        bool expDigits = false;
        while (j < s.size() && isDigit(s[j])) { exp.append(char(s[j++])); expDigits = true; }
        if (expDigits)
            num.append(exp.constData(), exp.size());
    }
    double value = 0.0;
    const char* first = num.constData();
    if (num.front() == '.') {   // from_chars wants a digit before the point
        num.insert(num.begin(), '0');
        first = num.constData();
    }
    const auto r = std::from_chars(first, first + num.size(), value);
    if (r.ec == std::errc::result_out_of_range)
        value = beyondADouble(std::string_view(first, size_t(num.size())));
    return negative ? -value : value;
}

template <typename Int>
static Int truncated(double value)
{
    if (std::isnan(value))
        return 0;
    // The ends as doubles: the upper one rounds up to 2^63 (or 2^31 + 0), so compare with >=.
    constexpr double low = double(std::numeric_limits<Int>::min());
    constexpr double high = double(std::numeric_limits<Int>::max());
    if (value <= low)
        return std::numeric_limits<Int>::min();
    if (value >= high)
        return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

int TruncatedInt(double value) { return truncated<int>(value); }
qint64 TruncatedInt64(double value) { return truncated<qint64>(value); }

static int decimalsOf(QStringView pattern, bool* wholeOnly)
{
    qsizetype dot = pattern.indexOf(u'.');
    *wholeOnly = dot < 0;
    return dot < 0 ? 0 : int(pattern.size() - dot - 1);
}

QString Format(const Money& value, QStringView pattern, Rounding mode)
{
    bool wholeOnly = false;
    int decimals = decimalsOf(pattern, &wholeOnly);
    if (wholeOnly) {
        int width = int(pattern.count(u'0'));
        qint64 whole = divideRounded(value.raw(), 10000, mode);
        QString s = QString::number(whole < 0 ? -whole : whole).rightJustified(width, u'0');
        return whole < 0 ? u'-' + s : s;
    }
    QString s = value.toString(decimals, mode);
    // Leading zero digits demanded by the integer part ("00.00" style) are not used; "#0" and "0" give one digit.
    return s;
}

QString Format(double value, QStringView pattern, Rounding mode)
{
    return Format(Money::fromDouble(value), pattern, mode);
}

QString Format(qint64 value, QStringView pattern)
{
    bool wholeOnly = false;
    decimalsOf(pattern, &wholeOnly);
    if (wholeOnly) {
        // Straight from the number: a whole number beyond an amount's range still writes its digits.
        const int width = int(pattern.count(u'0'));
        const quint64 magnitude = value < 0 ? 0 - quint64(value) : quint64(value);
        const QString s = QString::number(magnitude).rightJustified(width, u'0');
        return value < 0 ? u'-' + s : s;
    }
    return Format(Money::fromDouble(double(value)), pattern, Rounding::HalfAwayFromZero);
}

QString VbTrim(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s[b] == u' ') ++b;
    while (e > b && s[e - 1] == u' ') --e;
    return s.mid(b, e - b).toString();
}

bool IsNumeric(QStringView s)
{
    QStringView t = s.trimmed();
    if (t.isEmpty()) return false;
    int i = 0;
    if (t[0] == u'-' || t[0] == u'+') ++i;
    bool digits = false, dot = false;
    for (; i < t.size(); ++i) {
        if (t[i].isDigit()) digits = true;
        else if (t[i] == u'.' && !dot) dot = true;
        else break;
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
        bool ed = false;
        while (i < t.size() && t[i].isDigit()) { ++i; ed = true; }
        if (!ed) return false;
    }
    return i == t.size();
}

} // namespace mendora
