// Dates and times as numbers and as text (see Dates.h).
#include "platform/Dates.h"

#include <QLocale>
#include <QTimeZone>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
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

// --- ISO 8601 written, and read from bytes or from a text ---

// yyyy-mm-dd of a date of years 1 to 9999; returns the end.
template <class Char>
Char* PutIsoDate(Char* at, const QDate& date)
{
    at = PutDigits(at, date.year(), 4);
    *at++ = Char('-');
    at = PutDigits(at, date.month(), 2);
    *at++ = Char('-');
    return PutDigits(at, date.day(), 2);
}

template <class Char>
using View = std::basic_string_view<Char>;

template <class Char>
bool IsAsciiDigit(Char c)
{
    return c >= Char('0') && c <= Char('9');
}

// Punctuation as Unicode counts it; of bytes only ASCII's, a byte beyond being part of a longer
// character.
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

bool IsPunctuation(char16_t c) { return c < 0x80 ? IsPunctuation(char(c)) : QChar::isPunct(char32_t(c)); }

// ASCII digits alone (at least one), as a whole number that fits.
template <class Char>
bool Digits(View<Char> v, quint64& out)
{
    if (v.empty())
        return false;
    quint64 n = 0;
    for (const Char c : v) {
        if (!IsAsciiDigit(c))
            return false;
        const quint64 digit = quint64(c - Char('0'));
        if (n > (std::numeric_limits<quint64>::max() - digit) / 10)
            return false;
        n = n * 10 + digit;
    }
    out = n;
    return true;
}

// The first ten characters as a date "yyyy-mm-dd" (years 1 to 9999).
template <class Char>
bool IsoDate(View<Char> v, CalendarDate& date)
{
    quint64 year = 0, month = 0, day = 0;
    if (v.size() < 10 || !IsPunctuation(v[4]) || !IsPunctuation(v[7]) || !Digits(v.substr(0, 4), year)
        || !Digits(v.substr(5, 2), month) || !Digits(v.substr(8, 2), day) || !IsCalendarDate(qint64(year), qint64(month), qint64(day)))
        return false;
    date = CalendarDate{int(year), int(month), int(day)};
    return true;
}

template <class Char>
std::optional<QDate> IsoQDate(View<Char> v)
{
    CalendarDate d;
    if (!IsoDate(v, d))
        return std::nullopt;
    return QDate(d.year, d.month, d.day);
}

std::optional<QDate> IsoQDate(QStringView text) { return IsoQDate(View<char16_t>(text.utf16(), size_t(text.size()))); }

// A whole number with blanks around it allowed, as a zone's hours and minutes are taken.
template <class Char>
bool SpacedInt(View<Char> v, quint64& out)
{
    auto blank = [](Char c) { return c == Char(' ') || (c >= Char('\t') && c <= Char('\r')); };
    while (!v.empty() && blank(v.front()))
        v.remove_prefix(1);
    while (!v.empty() && blank(v.back()))
        v.remove_suffix(1);
    return Digits(v, out) && out <= quint64(std::numeric_limits<int>::max());
}

// A zone's offset: a sign, then "hh", "hhmm", "hh:mm" (hours below 24, minutes below 60).
template <class Char>
bool IsoOffset(View<Char> v)
{
    if (v.size() < 2 || v.size() > 6 || (v[0] != Char('+') && v[0] != Char('-')))
        return false;
    const View<Char> time = v.substr(1);
    const size_t colon = time.find(Char(':'));
    const size_t hours = colon == View<Char>::npos ? 2 : colon;
    const size_t minutesAt = colon == View<Char>::npos ? 2 : colon + 1;
    quint64 hour = 0, minute = 0;
    if (!SpacedInt(time.substr(0, std::min(hours, time.size())), hour) || hour > 23)
        return false;
    const View<Char> minutes = time.substr(std::min(minutesAt, time.size()));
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
template <class Char>
bool IsoTime(View<Char> v, qint64& ms, bool& endOfDay)
{
    endOfDay = false;
    View<Char> tail;
    bool fractional = false;
    if (const size_t dot = v.find(Char('.')); dot != View<Char>::npos) {
        tail = v.substr(dot + 1);
        if (tail.find(Char('.')) != View<Char>::npos)
            return false;
        v = v.substr(0, dot);
        fractional = true;
    } else if (const size_t comma = v.find(Char(',')); comma != View<Char>::npos) {
        tail = v.substr(comma + 1);
        v = v.substr(0, comma);
        fractional = true;
    }
    quint64 digits = 0;
    if (tail.find(Char(',')) != View<Char>::npos || (fractional && !Digits(tail, digits)))
        return false;
    double fraction = fractional ? double(digits) * TenthPower(tail.size()) : 0.0;
    if (v.size() < 2 || v.size() > 8)
        return false;
    quint64 hour = 0, minute = 0, second = 0;
    if (!Digits(v.substr(0, 2), hour) || hour > 24)
        return false;
    if (v.size() > 2) {
        if (v[2] != Char(':') || v.size() <= 4 || !Digits(v.substr(3, 2), minute) || minute >= 60)
            return false;
    } else if (fractional) {
        fraction *= 60;
        minute = quint64(fraction);
        fraction -= double(minute);
    }
    if (v.size() > 5) {
        if (v[5] != Char(':') || v.size() != 8 || !Digits(v.substr(6, 2), second) || second >= 60)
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
template <class Char>
bool IsoTimeInZone(View<Char> v, qint64& ms, bool& endOfDay)
{
    if (!v.empty() && (v.back() == Char('Z') || v.back() == Char('z'))) {
        v.remove_suffix(1);
    } else {
        size_t sign = v.size();
        while (sign > 0 && v[sign - 1] != Char('+') && v[sign - 1] != Char('-'))
            --sign;
        if (sign > 0) {
            if (!IsoOffset(v.substr(sign - 1)))
                return false;
            v = v.substr(0, sign - 1);
        }
    }
    return IsoTime(v, ms, endOfDay);
}

// What an ISO spelling holds, read from its start.
struct IsoSpelling {
    enum Kind { None, Date, DateTime, Time } kind = None;
    qint64 day = 0;          // Date, DateTime: the day of the date as written
    qint64 ms = 0;           // DateTime, Time: milliseconds into the day
    bool endOfDay = false;   // DateTime, Time: the time is "24:00", the next day's start
    bool digitAfter = false; // Date: a digit follows the date
};

template <class Char>
IsoSpelling ReadIso(View<Char> v)
{
    IsoSpelling read;
    if (CalendarDate date; IsoDate(v, date)) {
        read.kind = IsoSpelling::Date;
        read.day = DayOfDate(date.year, date.month, date.day);
        if (v.size() > 10) {
            const Char t = v[10];
            if (v.size() > 11 && (t == Char('T') || t == Char('t') || t == Char(' '))
                && IsoTimeInZone(v.substr(11), read.ms, read.endOfDay))
                read.kind = IsoSpelling::DateTime;
            else
                read.digitAfter = IsAsciiDigit(t);
        }
        return read;
    }
    if (v.size() >= 5 && v[2] == Char(':') && IsoTimeInZone(v, read.ms, read.endOfDay))
        read.kind = IsoSpelling::Time;
    return read;
}

// --- a time as a format shows it ---

// 10^n, exact for n up to 22.
double TenPower(int n)
{
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    return n >= 0 && n <= 22 ? kPowers[n] : std::pow(10.0, double(n));
}

// The number to 15 significant digits, as the spreadsheet takes a number before it shows it: the
// binary neighbour of a decimal is that decimal (45.6745 stored as 45.674499999999995 is 45.6745).
double Significant(double x)
{
    const double a = std::fabs(x);
    if (a == 0 || !std::isfinite(a) || a >= 0x1p41 || a == std::floor(a))
        return x;
    const int e = 14 - int(std::floor(std::log10(a)));
    const double taken = e >= 0 ? std::round(a * TenPower(e)) / TenPower(e) : std::round(a / TenPower(-e)) * TenPower(-e);
    return std::isfinite(taken) ? std::copysign(taken, x) : x;
}

// x in units of 10^-decimals, rounded half away from zero: to whole units as it stands, to
// decimals once taken to 15 significant digits (0.995 seconds is 1.00 to two decimals), as the
// spreadsheet rounds.
double RoundedUnits(double x, int decimals)
{
    return decimals == 0 ? std::round(x) : std::round(Significant(x * TenPower(decimals)));
}

// What a format shows of a time, counted once by the one rule: the whole seconds (an elapsed
// time's all of them, a clock's those into its day) and the fraction of a second in units of
// 10^-digits; for a clock also the day its time falls in.
struct TimeCount {
    qint64 seconds = 0;
    qint64 fraction = 0;
    double day = 0;
};

// An elapsed time: |number| in seconds rounded once to the fraction's digits, the larger units
// left to be cut from it.
TimeCount ElapsedCount(double number, int digits)
{
    const double units = RoundedUnits(std::fabs(number) * 86400.0, digits);
    const qint64 scale = qint64(TenPower(digits));
    const qint64 n = qint64(units);
    return {n / scale, n % scale, 0};
}

// A clock: the time of day of `number` (after the day it falls in, taken to 15 digits), cut to
// the second once taken to the nanosecond (fewer digits for a later day, as its number holds
// fewer); its fraction rounded to its digits, but never into the next second.
TimeCount ClockCount(double number, int digits)
{
    TimeCount count;
    count.day = std::floor(Significant(number));
    const double time = number - count.day;
    if (!(time > 0 && time < 1))
        return count;
    const double raw = time * 86400.0;
    const double magnitude = std::fabs(number);
    const int decimals = magnitude >= 1 ? std::clamp(10 - int(std::ceil(std::log10(magnitude))), 2, 9) : 9;
    double seconds = RoundedUnits(raw, decimals) / TenPower(decimals);
    if (seconds >= 86400.0)
        seconds = raw;
    count.seconds = std::min<qint64>(qint64(seconds), 86399);
    if (digits > 0) {
        const double rest = seconds - double(count.seconds);
        const double scale = TenPower(digits);
        double f = RoundedUnits(rest, digits);
        if (f >= scale)
            f = std::floor(rest * scale);
        count.fraction = qint64(std::clamp(f, 0.0, scale - 1));
    }
    return count;
}

QDateTime DateTimeOfDay(qint64 day, qint64 ms)
{
    const CalendarDate d = DateOfDay(day);
    return QDateTime(QDate(d.year, d.month, d.day), QTime::fromMSecsSinceStartOfDay(int(ms)), QTimeZone::utc());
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

double CalendarDays(double dayNumber, bool in1904)
{
    const double whole = std::floor(dayNumber);
    const double days = whole >= 61 || whole == 0 ? dayNumber : whole > 0 ? dayNumber + 1 : dayNumber + 2;
    return in1904 ? days - 1462 : days;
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
    int seconds = 0;
    if (ms != 0) {
        const double whole = std::floor(number);
        // The day the time falls in once the number is taken to 15 digits, and the clock's time.
        const TimeCount clock = ClockCount(number, 0);
        seconds = int(clock.seconds);
        const qint64 count = clock.day > whole ? (whole == -1 ? 1 : qint64(whole) + 1) : qint64(whole);
        day = count >= 1 && count < 60 ? count + 1 : count < 0 ? count + 2 : count;
    }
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

bool TimeLayout::elapsed() const
{
    return std::any_of(parts.begin(), parts.end(), [](const Part& p) { return p.elapsed; });
}

const TimeLayout& TimeLayout::standard(bool elapsed)
{
    auto make = [](bool counted) {
        TimeLayout layout;
        layout.parts = {{Piece::Hours, 2, counted, {}, {}}, {Piece::Text, 1, false, QStringLiteral(":"), {}},
                        {Piece::Minutes, 2, false, {}, {}}, {Piece::Text, 1, false, QStringLiteral(":"), {}},
                        {Piece::Seconds, 2, false, {}, {}}};
        return layout;
    };
    static const TimeLayout clock = make(false), counted = make(true);
    return elapsed ? counted : clock;
}

QString TimeShown(double number, const TimeLayout& layout)
{
    using Piece = TimeLayout::Piece;
    if (!std::isfinite(number))
        return QString();
    const std::vector<TimeLayout::Part>& parts = layout.parts;
    // The largest unit counted on, the digits of a second shown, and whether the hours go by twelve.
    constexpr qint64 kHour = 3600, kMinute = 60, kSecond = 1;
    qint64 top = 0;
    int digits = 0;
    bool twelve = false;
    for (const TimeLayout::Part& p : parts) {
        if (p.elapsed)
            top = std::max(top, p.piece == Piece::Hours ? kHour : p.piece == Piece::Minutes ? kMinute : kSecond);
        if (p.piece == Piece::Fraction)
            digits = std::max(digits, std::min<int>(p.width, 3));
        twelve = twelve || p.piece == Piece::AmPm;
    }
    // A clock shows the time of day of any number; units counted on, those of day numbers alone.
    if (top != 0 && std::fabs(number) > kLastDayNumber)
        return QString();
    const TimeCount count = top != 0 ? ElapsedCount(number, digits) : ClockCount(std::fabs(number), digits);
    // Each unit below the one counted on wraps at the next, and one above it shows nothing left;
    // under a clock the hours wrap at a day.
    auto field = [&](qint64 size, qint64 wrap) {
        return top == size ? count.seconds / size : top != 0 && size > top ? 0 : count.seconds / size % wrap;
    };
    const qint64 hours = field(kHour, 24), minutes = field(kMinute, 60), seconds = field(kSecond, 60);
    QString out;
    out.reserve(16);
    if (layout.signShown && number < 0 && (count.seconds != 0 || count.fraction != 0))
        out += u'-';
    char16_t buffer[24];
    auto put = [&](qint64 n, int width) { out.append(reinterpret_cast<const QChar*>(buffer), PutDigits(buffer, n, width) - buffer); };
    for (const TimeLayout::Part& p : parts) {
        switch (p.piece) {
        case Piece::Hours:
            put(twelve && !p.elapsed ? (hours % 12 == 0 ? 12 : hours % 12) : hours, p.width);
            break;
        case Piece::Minutes:
            put(minutes, p.width);
            break;
        case Piece::Seconds:
            put(seconds, p.width);
            break;
        case Piece::Fraction: {
            const int width = std::min<int>(p.width, 3);
            put(count.fraction / qint64(TenPower(digits - width)), width);
            break;
        }
        case Piece::AmPm:
            out += hours % 24 < 12 ? p.text : p.other;
            break;
        case Piece::Text:
            out += p.text;
            break;
        }
    }
    return out;
}

// --- ISO 8601 ---

bool ParseIsoDateTime(std::string_view v, double& dayNumber)
{
    const IsoSpelling read = ReadIso(v);
    switch (read.kind) {
    case IsoSpelling::Date:
        if (read.digitAfter)
            return false;
        dayNumber = DayNumberOf(read.day, 0);
        return true;
    case IsoSpelling::DateTime:
        dayNumber = DayNumberOf(read.day + (read.endOfDay ? 1 : 0), read.ms);
        return true;
    case IsoSpelling::Time:
        dayNumber = (read.endOfDay ? 1.0 : 0.0) + double(read.ms) / double(kMsPerDay);
        return true;
    case IsoSpelling::None:
        break;
    }
    return false;
}

bool ReadIsoDate(std::string_view text, CalendarDate& date) { return IsoDate(text, date); }

bool IsoDateDayFirstChars(std::string_view text, char (&out)[8])
{
    // IsoDate's reading, done once on the bytes: the digits are checked and moved as they stand,
    // and the year counted only when the day may be past the month's end.
    if (text.size() < 10 || !(text[4] == '-' || IsPunctuation(text[4])) || !(text[7] == '-' || IsPunctuation(text[7])))
        return false;
    const char* c = text.data();
    const auto digit = [](char ch) { return unsigned(static_cast<unsigned char>(ch)) - unsigned('0'); };
    const unsigned y0 = digit(c[0]), y1 = digit(c[1]), y2 = digit(c[2]), y3 = digit(c[3]);
    const unsigned m0 = digit(c[5]), m1 = digit(c[6]), d0 = digit(c[8]), d1 = digit(c[9]);
    if ((y0 > 9) | (y1 > 9) | (y2 > 9) | (y3 > 9) | (m0 > 9) | (m1 > 9) | (d0 > 9) | (d1 > 9))
        return false;
    const unsigned day = d0 * 10 + d1, month = m0 * 10 + m1;
    if (day == 0 || month - 1 > 11 || (y0 | y1 | y2 | y3) == 0)
        return false;
    if (day > 28 && !IsCalendarDate(y0 * 1000 + y1 * 100 + y2 * 10 + y3, month, day))
        return false;
    std::memcpy(out, c + 8, 2);
    std::memcpy(out + 2, c + 5, 2);
    std::memcpy(out + 4, c, 4);
    return true;
}

QDateTime ReadIsoDateTime(QStringView text)
{
    const IsoSpelling read = ReadIso(View<char16_t>(text.utf16(), size_t(text.size())));
    if (read.kind != IsoSpelling::DateTime)
        return QDateTime();
    return DateTimeOfDay(read.day + (read.endOfDay ? 1 : 0), read.ms);
}

void IsoDateChars(const QDate& date, char (&iso)[10]) { PutIsoDate(iso, date); }

QString IsoDateText(const QDate& date)
{
    if (date.year() < 1 || date.year() > 9999)
        return date.toString(Qt::ISODate);
    char iso[10];
    IsoDateChars(date, iso);
    return QString::fromLatin1(iso, 10);
}

QString IsoDateTimeText(const QDateTime& when)
{
    if (!when.isValid())
        return QString();
    const QDate date = when.date();
    if (date.year() < 1 || date.year() > 9999)
        return when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    char16_t text[19];
    char16_t* end = PutIsoDate(text, date);
    *end++ = u'T';
    end = PutTime(end, when.time().msecsSinceStartOfDay() / 1000);
    return QString(reinterpret_cast<const QChar*>(text), end - text);
}

// --- day numbers as Qt's dates ---

QDateTime DateTimeOfDayNumber(double number)
{
    qint64 day = 0, ms = 0;
    if (!SplitDayNumber(number, day, ms))
        return QDateTime();
    return DateTimeOfDay(day, ms);
}

QVariant DayNumberValue(double number)
{
    const QDateTime dt = DateTimeOfDayNumber(number);
    if (!dt.isValid())
        return number;
    if (dt.time() == QTime(0, 0) && dt.date() != QDate(1899, 12, 30))
        return dt.date();
    return dt;
}

QDateTime FromDaySerial(double serial)
{
    return serial >= 0 ? DateTimeOfDayNumber(serial) : QDateTime();
}

double DaySerial(const QDateTime& when)
{
    if (!when.isValid())
        return 0;
    const QDate d = when.date();
    return DayNumberOf(DayOfDate(d.year(), d.month(), d.day()), when.time().msecsSinceStartOfDay());
}

// --- dates shown and typed ---

QString FormatDate(const QDate& date, QStringView pattern)
{
    if (!date.isValid())
        return QString();
    if (date.year() >= 1 && date.year() <= 9999) {
        char16_t text[10];
        const CalendarDate parts{date.year(), date.month(), date.day()};
        const char16_t* end = nullptr;
        if (pattern == u"ddmmyyyy" || pattern == u"dd/mm/yyyy") {
            end = PutDayFirst(text, parts, pattern.size() == 10 ? u'/' : u'\0');
        } else if (pattern == u"yyyymmdd") {
            end = PutDigits(PutDigits(PutDigits(text, parts.year, 4), parts.month, 2), parts.day, 2);
        }
        if (end)
            return QString(reinterpret_cast<const QChar*>(text), end - text);
    }
    if (pattern == u"ddmmyyyy")
        return date.toString(QStringLiteral("ddMMyyyy"));
    if (pattern == u"dd/mm/yyyy")
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    if (pattern == u"yyyymmdd")
        return date.toString(QStringLiteral("yyyyMMdd"));
    if (pattern == u"yyyy-mm-dd")
        return date.toString(Qt::ISODate);
    return date.toString(pattern.toString());
}

void DayFirstChars(const CalendarDate& date, char (&out)[8])
{
    PutDigits(PutDigits(PutDigits(out, date.day, 2), date.month, 2), date.year, 4);
}

QString ShortDateText(const QDate& date, const QString& format)
{
    // The system's day, month and year letters read as Qt's; the C locale keeps digits plain.
    return QLocale::c().toString(date, format);
}

std::optional<int> DayFirstYear(QStringView digits)
{
    while (!digits.isEmpty() && digits.back().isSpace())
        digits.chop(1);
    if (digits.size() != 4 && (digits.isEmpty() || digits.size() > 2))
        return std::nullopt;
    int year = 0;
    for (const QChar c : digits) {
        if (!IsAsciiDigit(c.unicode()))
            return std::nullopt;
        year = year * 10 + (c.unicode() - u'0');
    }
    if (digits.size() <= 2)
        year += year < 30 ? 2000 : 1900;
    return year > 0 ? std::optional<int>(year) : std::nullopt;
}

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
        return IsoQDate(t);
    } else {
        QChar sep;
        for (QChar c : t) if (c == u'/' || c == u'-' || c == u'.') { sep = c; break; }
        if (sep.isNull()) return std::nullopt;
        auto parts = t.split(sep);
        if (parts.size() != 3) return std::nullopt;
        for (auto p : parts) if (!allDigits(p) || p.size() > 4) return std::nullopt;
        if (parts[0].size() > 2 || parts[1].size() > 2) return std::nullopt;
        const std::optional<int> year = DayFirstYear(parts[2]);
        if (!year) return std::nullopt;
        d = parts[0].toInt(); m = parts[1].toInt(); y = *year;
    }
    QDate date(y, m, d);
    if (!date.isValid()) return std::nullopt;
    return date;
}

// --- the financial year ---

DaySpan FinancialYearDays(int firstYear, int closingYear)
{
    return {QDate(firstYear, 4, 1), QDate(closingYear, 3, 31)};
}

DaySpan QuarterDays(int firstYear, int closingYear, QStringView quarter)
{
    if (quarter == u"Q1")
        return {QDate(firstYear, 4, 1), QDate(firstYear, 6, 30)};
    if (quarter == u"Q2")
        return {QDate(firstYear, 7, 1), QDate(firstYear, 9, 30)};
    if (quarter == u"Q3")
        return {QDate(firstYear, 10, 1), QDate(firstYear, 12, 31)};
    return {QDate(closingYear, 1, 1), QDate(closingYear, 3, 31)};
}

QDate DateFromDb(const QVariant& v)
{
    if (v.isNull() || !v.isValid()) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    QString s = v.toString();
    if (s.isEmpty()) return QDate();
    if (const std::optional<QDate> iso = IsoQDate(s)) return *iso;
    auto p = ParseDayFirst(s);
    return p ? *p : QDate();
}

} // namespace mendora
