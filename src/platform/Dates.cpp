// Dates and times as numbers and as text (see Dates.h).
#include "platform/Dates.h"

#include <QDateTime>
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>

namespace mendora {

namespace {

// Days from 01/01/1970 to 30/12/1899, day 0 of the count.
constexpr qint64 kDayZeroFrom1970 = -25569;
// The day numbers a date cell can hold: 01/01/0001 (counted back from 01/01/1900) to 01/01/10000.
constexpr double kFirstDayNumber = -693595.0;
constexpr double kLastDayNumber = 2958466.0;

// Writes n as `width` digits at least; returns the end.
template <class Char>
Char* PutDigits(Char* at, qint64 n, int width)
{
    Char digits[20];
    int count = 0;
    do {
        digits[count++] = Char('0' + n % 10);
        n /= 10;
    } while (n > 0);
    while (count < width)
        digits[count++] = Char('0');
    while (count > 0)
        *at++ = digits[--count];
    return at;
}

// dd/mm/yyyy (`separator` between the fields, or none) of a date of years 1 to 9999.
char16_t* PutDayFirst(char16_t* at, const CalendarDate& date, char16_t separator)
{
    at = PutDigits(at, date.day, 2);
    if (separator)
        *at++ = separator;
    at = PutDigits(at, date.month, 2);
    if (separator)
        *at++ = separator;
    return PutDigits(at, date.year, 4);
}

char16_t* PutTime(char16_t* at, qint64 seconds)
{
    at = PutDigits(at, seconds / 3600, 2);
    *at++ = u':';
    at = PutDigits(at, seconds / 60 % 60, 2);
    *at++ = u':';
    return PutDigits(at, seconds % 60, 2);
}

// --- ISO 8601 read from the bytes ---

bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

// Punctuation of ASCII, as Unicode counts it.
bool IsPunctuation(char c)
{
    switch (c) {
    case '!': case '"': case '#': case '%': case '&': case '\'': case '(': case ')': case '*': case ',': case '-':
    case '.': case '/': case ':': case ';': case '?': case '@': case '[': case '\\': case ']': case '_': case '{':
    case '}':
        return true;
    default:
        return false;
    }
}

// Digits alone (at least one), as a whole number that fits.
bool Digits(std::string_view v, quint64& out)
{
    if (v.empty() || !IsAsciiDigit(v.front()))
        return false;
    const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), out);
    return error == std::errc() && end == v.data() + v.size();
}

// The first ten bytes as a date "yyyy-mm-dd" (years 1 to 9999): its day.
bool IsoDay(std::string_view v, qint64& days)
{
    quint64 year = 0, month = 0, day = 0;
    if (v.size() < 10 || !IsPunctuation(v[4]) || !IsPunctuation(v[7]) || !Digits(v.substr(0, 4), year)
        || !Digits(v.substr(5, 2), month) || !Digits(v.substr(8, 2), day) || !IsCalendarDate(qint64(year), qint64(month), qint64(day)))
        return false;
    days = DayOfDate(qint64(year), int(month), int(day));
    return true;
}

// A whole number with blanks around it allowed, as a zone's hours and minutes are taken.
bool SpacedInt(std::string_view v, quint64& out)
{
    auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!v.empty() && blank(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && blank(v.back()))
        v.remove_suffix(1);
    return Digits(v, out) && out <= quint64(std::numeric_limits<int>::max());
}

// A zone's offset: a sign, then "hh", "hhmm", "hh:mm" (hours below 24, minutes below 60).
bool IsoOffset(std::string_view v)
{
    if (v.size() < 2 || v.size() > 6 || (v[0] != '+' && v[0] != '-'))
        return false;
    const std::string_view time = v.substr(1);
    const size_t colon = time.find(':');
    const size_t hours = colon == std::string_view::npos ? 2 : colon;
    const size_t minutesAt = colon == std::string_view::npos ? 2 : colon + 1;
    quint64 hour = 0, minute = 0;
    if (!SpacedInt(time.substr(0, std::min(hours, time.size())), hour) || hour > 23)
        return false;
    const std::string_view minutes = time.substr(std::min(minutesAt, time.size()));
    return minutes.empty() || (SpacedInt(minutes, minute) && minute <= 59);
}

// The powers of a tenth, as a fraction's digits are scaled.
double TenthPower(size_t n)
{
    static const auto kPowers = [] {
        std::array<double, 24> p{};
        for (size_t k = 0; k < p.size(); ++k)
            p[k] = std::pow(0.1, double(k));
        return p;
    }();
    return n < kPowers.size() ? kPowers[n] : std::pow(0.1, double(n));
}

// A time "hh[:mm[:ss]]" with a fraction of its last field: milliseconds into the day, and whether
// it is "24:00", the end of the day.
bool IsoTime(std::string_view v, qint64& ms, bool& endOfDay)
{
    endOfDay = false;
    std::string_view tail;
    bool fractional = false;
    if (const size_t dot = v.find('.'); dot != std::string_view::npos) {
        tail = v.substr(dot + 1);
        if (tail.find('.') != std::string_view::npos)
            return false;
        v = v.substr(0, dot);
        fractional = true;
    } else if (const size_t comma = v.find(','); comma != std::string_view::npos) {
        tail = v.substr(comma + 1);
        v = v.substr(0, comma);
        fractional = true;
    }
    quint64 digits = 0;
    if (tail.find(',') != std::string_view::npos || (fractional && !Digits(tail, digits)))
        return false;
    double fraction = fractional ? double(digits) * TenthPower(tail.size()) : 0.0;
    if (v.size() < 2 || v.size() > 8)
        return false;
    quint64 hour = 0, minute = 0, second = 0;
    if (!Digits(v.substr(0, 2), hour) || hour > 24)
        return false;
    if (v.size() > 2) {
        if (v[2] != ':' || v.size() <= 4 || !Digits(v.substr(3, 2), minute) || minute >= 60)
            return false;
    } else if (fractional) {
        fraction *= 60;
        minute = quint64(fraction);
        fraction -= double(minute);
    }
    if (v.size() > 5) {
        if (v[5] != ':' || v.size() != 8 || !Digits(v.substr(6, 2), second) || second >= 60)
            return false;
    } else if (fractional) {
        fraction *= 60;
        second = quint64(fraction);
        fraction -= double(second);
    }
    int milliseconds = fractional ? qRound(1000 * fraction) : 0;
    if (milliseconds == 1000) {
        milliseconds = 0;
        if (++second == 60) {
            second = 0;
            if (++minute == 60) {
                minute = 0;
                ++hour;
            }
        }
    }
    if (hour == 24 && minute == 0 && second == 0 && milliseconds == 0) {
        endOfDay = true;
        hour = 0;
    }
    if (hour > 23)
        return false;
    ms = qint64(((hour * 60 + minute) * 60 + second) * 1000) + milliseconds;
    return true;
}

// A time with a zone after it, or none.
bool IsoTimeInZone(std::string_view v, qint64& ms, bool& endOfDay)
{
    if (!v.empty() && (v.back() == 'Z' || v.back() == 'z')) {
        v.remove_suffix(1);
    } else if (const size_t sign = v.find_last_of("+-"); sign != std::string_view::npos) {
        if (!IsoOffset(v.substr(sign)))
            return false;
        v = v.substr(0, sign);
    }
    return IsoTime(v, ms, endOfDay);
}


} // namespace

// --- days of the calendar ---

bool IsCalendarDate(qint64 year, qint64 month, qint64 day)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return false;
    static constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return day <= kMonthDays[month - 1] + (month == 2 && leap ? 1 : 0);
}

qint64 DayOfDate(qint64 year, int month, int day)
{
    // Counted in eras of 400 years from 01/03/0000, so that a leap day ends its year.
    year -= month <= 2;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    return era * 146097 + yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear - 719468 - kDayZeroFrom1970;
}

CalendarDate DateOfDay(qint64 day)
{
    const qint64 z = day + kDayZeroFrom1970 + 719468;
    const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
    const qint64 dayOfEra = z - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 monthFromMarch = (5 * dayOfYear + 2) / 153;
    CalendarDate date;
    date.day = int(dayOfYear - (153 * monthFromMarch + 2) / 5 + 1);
    date.month = int(monthFromMarch < 10 ? monthFromMarch + 3 : monthFromMarch - 9);
    date.year = int(yearOfEra + era * 400 + (date.month <= 2 ? 1 : 0));
    return date;
}

// --- the spreadsheet's day numbers ---

double DayNumberOf(qint64 day, qint64 ms)
{
    // 01/01/1900 (day 2) to 28/02/1900 are 1 to 59; the days before 01/01/1900 but day 0 are
    // counted back from it.
    if (day >= 2 && day < 61)
        day -= 1;
    else if (day == 1 || day < 0)
        day -= 2;
    return double(day) + double(ms) / double(kMsPerDay);
}

bool SplitDayNumber(double number, qint64& day, qint64& ms)
{
    if (!std::isfinite(number) || number < kFirstDayNumber || number > kLastDayNumber)
        return false;
    const double whole = std::floor(number);
    ms = std::llround((number - whole) * double(kMsPerDay));
    qint64 count = qint64(whole);
    if (ms >= kMsPerDay) {
        ms -= kMsPerDay;
        count = count == -1 ? 1 : count + 1;   // 31/12/1899 goes on to 01/01/1900
    }
    // 1 to 59 run from 01/01/1900; 60 is the 29/02/1900 that never was, taken as 28/02/1900.
    if (count >= 1 && count < 60)
        day = count + 1;
    else if (count < 0)
        day = count + 2;
    else
        day = count;
    return true;
}

int WriteDayNumber(double number, char16_t* out)
{
    qint64 day = 0, ms = 0;
    if (!SplitDayNumber(number, day, ms))
        return 0;
    // Shown to the second, as the program rounds it, but never past the day's last second.
    const int seconds = int(std::min<qint64>((ms + 500) / 1000, 86399));
    char16_t* end = out;
    if (day == 0 && number >= 0 && seconds != 0)
        return int(PutTime(end, seconds) - out);
    end = PutDayFirst(end, DateOfDay(day), u'/');
    if (seconds != 0) {
        *end++ = u' ';
        end = PutTime(end, seconds);
    }
    return int(end - out);
}

int WriteTimeNumber(double number, bool elapsed, char16_t* out)
{
    if (!std::isfinite(number) || std::fabs(number) > kLastDayNumber)
        return 0;
    const double magnitude = std::fabs(number);
    qint64 seconds = 0;
    if (elapsed) {
        seconds = (std::llround(magnitude * double(kMsPerDay)) + 500) / 1000;
    } else {
        const qint64 ms = std::llround((magnitude - std::floor(magnitude)) * double(kMsPerDay));
        seconds = std::min<qint64>((ms + 500) / 1000, 86399);
    }
    char16_t* end = out;
    if (number < 0 && seconds != 0)
        *end++ = u'-';
    return int(PutTime(end, seconds) - out);
}

// --- ISO 8601 ---

bool ParseIsoDateTime(std::string_view v, double& dayNumber)
{
    qint64 day = 0, ms = 0;
    bool endOfDay = false;
    if (IsoDay(v, day)) {
        if (v.size() > 10) {
            const char t = v[10];
            if (v.size() > 11 && (t == 'T' || t == 't' || t == ' ') && IsoTimeInZone(v.substr(11), ms, endOfDay)) {
                dayNumber = DayNumberOf(day + (endOfDay ? 1 : 0), ms);
                return true;
            }
            if (IsAsciiDigit(t))
                return false;
        }
        dayNumber = DayNumberOf(day, 0);
        return true;
    }
    if (v.size() < 5 || v[2] != ':' || !IsoTimeInZone(v, ms, endOfDay))
        return false;
    dayNumber = (endOfDay ? 1.0 : 0.0) + double(ms) / double(kMsPerDay);
    return true;
}

void IsoDateChars(const QDate& date, char (&iso)[10])
{
    char* at = PutDigits(iso, date.year(), 4);
    *at++ = '-';
    at = PutDigits(at, date.month(), 2);
    *at++ = '-';
    PutDigits(at, date.day(), 2);
}

QString IsoDateText(const QDate& date)
{
    if (date.year() < 1 || date.year() > 9999)
        return date.toString(Qt::ISODate);
    char iso[10];
    IsoDateChars(date, iso);
    return QString::fromLatin1(iso, 10);
}

// --- dates shown and typed ---

QString FormatDate(const QDate& date, QStringView pattern)
{
    if (!date.isValid())
        return QString();
    const bool dayFirst = pattern == u"ddmmyyyy" || pattern == u"dd/mm/yyyy";
    if (dayFirst && date.year() >= 1 && date.year() <= 9999) {
        char16_t text[10];
        const CalendarDate parts{date.year(), date.month(), date.day()};
        const char16_t* end = PutDayFirst(text, parts, pattern.size() == 10 ? u'/' : u'\0');
        return QString(reinterpret_cast<const QChar*>(text), end - text);
    }
    if (pattern == u"ddmmyyyy")
        return date.toString(QStringLiteral("ddMMyyyy"));
    if (pattern == u"dd/mm/yyyy")
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    if (pattern == u"yyyy-mm-dd")
        return date.toString(Qt::ISODate);
    return date.toString(pattern.toString());
}

static int twoDigitYear(int y) { return y < 30 ? 2000 + y : 1900 + y; }

std::optional<QDate> ParseDayFirst(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    auto allDigits = [](QStringView s) {
        if (s.isEmpty()) return false;
        for (QChar c : s) if (!c.isDigit()) return false;
        return true;
    };
    int d = 0, m = 0, y = 0;
    if (t.size() == 8 && allDigits(t)) {
        d = t.left(2).toInt(); m = t.mid(2, 2).toInt(); y = t.mid(4, 4).toInt();
    } else if (t.size() >= 10 && t[4] == u'-' && allDigits(t.left(4))) {
        QDate iso = QDate::fromString(t.left(10).toString(), Qt::ISODate);
        if (!iso.isValid()) return std::nullopt;
        return iso;
    } else {
        QChar sep;
        for (QChar c : t) if (c == u'/' || c == u'-' || c == u'.') { sep = c; break; }
        if (sep.isNull()) return std::nullopt;
        auto parts = t.split(sep);
        if (parts.size() != 3) return std::nullopt;
        for (auto p : parts) if (!allDigits(p) || p.size() > 4) return std::nullopt;
        if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;
        d = parts[0].toInt(); m = parts[1].toInt(); y = parts[2].toInt();
        if (parts[2].size() <= 2) y = twoDigitYear(y);
        else if (parts[2].size() != 4) return std::nullopt;
    }
    QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

QDate DateFromDb(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    QString s = v.toString();
    if (s.isEmpty()) return QDate();
    // The stored form "YYYY-MM-DD" (a date-time has more after it) read without a parser.
    if (s.size() >= 10 && s[4] == u'-' && s[7] == u'-' && (s.size() == 10 || s[10] == u'T' || s[10] == u' ')) {
        int digits[8];
        int k = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
            const char16_t c = s[i].unicode();
            if (c < u'0' || c > u'9') break;
            digits[k++] = c - u'0';
        }
        if (k == 8) {
            const QDate d(digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3], digits[4] * 10 + digits[5],
                          digits[6] * 10 + digits[7]);
            if (d.isValid()) return d;
        }
    }
    QDate iso = QDate::fromString(s.left(10), Qt::ISODate);
    if (iso.isValid()) return iso;
    auto p = ParseDayFirst(s);
    return p ? *p : QDate();
}

} // namespace mendora
