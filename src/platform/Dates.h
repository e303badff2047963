#pragma once
// Dates and times as numbers and as text, in one place: the days of the calendar counted, the
// spreadsheet's day numbers in both date systems of a workbook, the ISO 8601 spellings (the
// database's and a workbook's dates written as text) and the forms dates are shown and typed in
// (dd/mm/yyyy, ddmmyyyy, hh:mm:ss). What writes into a caller's buffer never allocates.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <optional>
#include <string_view>
#include <vector>

namespace mendora {

// --- days of the calendar ---------------------------------------------------------------------
// Days of the (proleptic) Gregorian calendar, counted from 30/12/1899 as day 0.

inline constexpr qint64 kMsPerDay = 86400000;

struct CalendarDate {
    int year = 0, month = 0, day = 0;
};
// Whether year-month-day is a date of years 1 to 9999.
bool IsCalendarDate(qint64 year, qint64 month, qint64 day);
// The day of a date (any date the calendar has, valid or not by IsCalendarDate), and back.
qint64 DayOfDate(qint64 year, int month, int day);
CalendarDate DateOfDay(qint64 day);

// --- the spreadsheet's day numbers ------------------------------------------------------------
// A day number is a date and time as one number, a fraction being the time of day. A workbook
// in the 1900 date system counts 1 as 01/01/1900 and has a 29/02/1900 that never was (60, read as
// 28/02/1900), so that from 61 (01/03/1900) on its numbers are the days after 30/12/1899; a number
// below 1 is a time alone (on day 0). A workbook in the 1904 date system counts 0 as 01/01/1904.
//
// A date cell holds the 1900 count, extended below it for the days it cannot hold (a date
// written as text, t="d"): -1 is 31/12/1899, -2 30/12/1899, and so on back to 01/01/0001.

// A workbook's number under a date or time format as the 1900 count holds it: a 1904 workbook's
// dates are 1462 days on; a time or a duration (a format showing no day, month or year) is the same
// number in both systems.
inline double DayNumber1900(double number, bool from1904, bool timeOnly)
{
    return from1904 && !timeOnly ? number + 1462 : number;
}
// The day number of the day `day`, `ms` milliseconds into it (below kMsPerDay). Day 0 gives a
// time alone.
double DayNumberOf(qint64 day, qint64 ms);
// A date cell's day number as the days of the calendar from 30/12/1899 (from 01/01/1904 in a 1904
// workbook), as the spreadsheet counts a date it reads as text: from 01/03/1900 on and for a time
// alone the 1900 count itself, one more from 01/01/1900 to 28/02/1900, two more before 1900.
double CalendarDays(double dayNumber, bool in1904);
// A day number split into its day and the milliseconds into it (rounded to the millisecond);
// false for what is not a finite number from 01/01/0001 to 01/01/10000.
bool SplitDayNumber(double number, qint64& day, qint64& ms);
// The day number as a date cell shows it: "dd/mm/yyyy", with " hh:mm:ss" when it has a time, or
// "hh:mm:ss" alone for a time alone. The time is the clock's of TimeShown, cut to the second
// (00:00:45.5 is 00:00:45), never into the next day (23:59:59.6 is 23:59:59), on the day it falls
// in once taken to 15 significant digits. Writes at most kDayNumberChars characters into `out` and gives
// their count; 0 when SplitDayNumber refuses the number.
inline constexpr int kDayNumberChars = 20;
int WriteDayNumber(double number, char16_t* out);
// How a section of a time-only format lays a time out (see TimeShown): its pieces in order.
struct TimeLayout {
    enum class Piece : quint8 {
        Hours, Minutes, Seconds,   // `width` digits at least; `elapsed` ([h], [mm], [ss]): counted on
        Fraction,                  // of a second, `width` digits (1 to 3)
        AmPm,                      // `text` the morning's marker, `other` the afternoon's
        Text,                      // `text` as it stands
    };
    struct Part {
        Piece piece = Piece::Text;
        quint8 width = 1;
        bool elapsed = false;
        QString text, other;
    };
    std::vector<Part> parts;
    // Whether a negative number's sign is shown before the pieces: a format's first section shows
    // it, a later one (chosen for the number by its sign or a condition) shows the number without.
    bool signShown = true;

    // Whether a piece counts the time on past the next larger unit ([h], [mm], [ss]).
    bool elapsed() const;
    // "hh:mm:ss", and "[hh]:mm:ss" when `elapsed`.
    static const TimeLayout& standard(bool elapsed);
};
// A number as a section of a time-only format shows it, as the spreadsheet shows it. A fraction of
// a second is rounded from the seconds taken to 15 significant digits (45.6745 seconds stored as
// 45.674499... is 45.675 under ss.000), whole seconds as they stand.
// Under an elapsed format it is rounded once, to the second or to the fraction's digits shown, and
// then every larger unit is cut, the largest shown counting on ("3600:00" for 2.5 under [mm]:ss;
// 23:59:30 is 23:59 under [h]:mm, 23:59:59.5 is 24:00:00 under [h]:mm:ss, 0.995 seconds 00:00:01.00
// under [hh]:mm:ss.00). Under a clock its time of day is cut to the whole second (23:59:59.9995 is
// 23:59:59 under hh:mm:ss) and its fraction rounded to its digits, but never into the next second
// (45.999 is 45.99 under ss.00). A negative number keeps its sign where the layout shows it
// ("-06:00:00"). A clock shows the time of day of any finite number, however large ("00:00" for
// 1e300 under mm:ss); a unit above the one counted on shows 0 ("00" for the minutes under [ss] mm).
// An empty text for what is not a finite number, or an elapsed time further from 0 than
// 01/01/10000 (which the spreadsheet shows as no time).
QString TimeShown(double number, const TimeLayout& layout);

// --- ISO 8601 ---------------------------------------------------------------------------------
// One reader takes every ISO spelling, from bytes (UTF-8) or from a text:
//  - a date "yyyy-mm-dd": years 1 to 9999, any punctuation between its fields;
//  - after the date, 'T' or a blank, then a time "hh[:mm[:ss]]" with a fraction of its last field
//    after '.' or ','; "24:00" is the next day's start. A zone after the time ("Z", "+05:30",
//    "-0800") is read past: the fields count as written, with no zone looked up;
//  - a time alone ("06:00:00").
// The functions below take from it what their callers need.

// A date or time as an .xlsx date cell writes it (t="d"), as the day number of a date cell: the
// date, with its time when one follows. A date followed by what is no time is the date alone,
// unless a digit follows it. A time alone is a time of day. False when it is none of these.
bool ParseIsoDateTime(std::string_view text, double& dayNumber);

// The date in the first ten characters, whatever follows them.
bool ReadIsoDate(std::string_view text, CalendarDate& date);
// The date ReadIsoDate reads, as "ddmmyyyy", written into `out` straight from the digits; false
// (and `out` untouched) where ReadIsoDate refuses. The statement writer's path for stored dates.
bool IsoDateDayFirstChars(std::string_view text, char (&out)[8]);
// A date followed by a time, and nothing after but a zone, as written; invalid for any other text.
QDateTime ReadIsoDateTime(QStringView text);

// A date of years 1 to 9999 as "yyyy-MM-dd" (the database's form), written into `iso`.
void IsoDateChars(const QDate& date, char (&iso)[10]);
// The same as a text; a date outside those years as QDate::toString(Qt::ISODate) gives it.
QString IsoDateText(const QDate& date);
// A date-time as "yyyy-MM-ddTHH:mm:ss" (the database's form: to the second, the fraction cut);
// outside years 1 to 9999 as QDateTime::toString gives that pattern; "" for an invalid one.
QString IsoDateTimeText(const QDateTime& when);

// --- day numbers as Qt's dates ---------------------------------------------------------------

// The date-time of a date cell's day number (UTC: the fields as counted); invalid when it holds none.
QDateTime DateTimeOfDayNumber(double number);
// A date cell's value: a QDate for a date without a time, a QDateTime for one with a time or for a
// time alone (on 30/12/1899); the number itself when it holds no date.
QVariant DayNumberValue(double number);
// The day number a date cell holds for a date-time (the 1900 date system as the spreadsheet
// program counts it: 1 = 01/01/1900, 61 = 01/03/1900), and the date-time of a number as the
// spreadsheet takes it, which has none before 30/12/1899.
double DaySerial(const QDateTime& when);
QDateTime FromDaySerial(double serial);

// --- dates shown and typed ------------------------------------------------------------------

// VB Format of a date for the patterns "ddmmyyyy", "dd/mm/yyyy" and "yyyymmdd" (VB's mm means
// month here). An invalid date gives "".
QString FormatDate(const QDate& date, QStringView pattern);
// "ddmmyyyy" of a date of years 1 to 9999, written into `out`.
void DayFirstChars(const CalendarDate& date, char (&out)[8]);

// A date in a short-date format of the system's kind, its letters read as Qt's ("dd/MM/yyyy",
// "M/d/yyyy", "dd/MMM/yyyy"): the Locale stand-in's format. Digits and names as the C locale has them.
QString ShortDateText(const QDate& date, const QString& format);

// The year of a date typed day-first, from the digits of its year (blanks after them passed over):
// four as they stand (from 0001), one or two in 1930..2029 like VB; none for any other text.
std::optional<int> DayFirstYear(QStringView digits);

// Day-first date parsing: "d/m/yyyy", "dd-mm-yyyy", "dd.mm.yyyy", "ddmmyyyy" and ISO "yyyy-mm-dd".
// Two-digit years are taken as 1930..2029 like VB. Anything else, or an impossible date, gives nullopt.
std::optional<QDate> ParseDayFirst(QStringView text);

// --- the financial year ------------------------------------------------------------------------
// A financial year runs from 1 April of its first year to 31 March of its closing year (the next
// one, unless a statement's texts say otherwise); its quarters are April to June, July to
// September and October to December of the first year, and January to March of the closing year.

struct DaySpan {
    QDate first, last;
};
DaySpan FinancialYearDays(int firstYear, int closingYear);
// The quarter "Q1", "Q2" or "Q3"; any other text (Q4, or none) is January to March.
DaySpan QuarterDays(int firstYear, int closingYear, QStringView quarter);

// Reads a date stored in the database (ISO text, QDate or QDateTime); Null or '' give an invalid QDate.
QDate DateFromDb(const QVariant& v);

} // namespace mendora
