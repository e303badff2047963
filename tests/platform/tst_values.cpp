/*
 * Checks the program's value conversions against fixed expectations. Covered are text to number
 * (Val, ValInt, ValInt64), day numbers and ISO or day-first date spellings, Money parsing,
 * rounding, saturation and text, number-to-text compared digit for digit with QString::number(v,
 * 'g', 15), Format patterns, text files, names joined to a folder, and the case-blind Row reader.
 * Each slot with a _data twin is table-driven: QTest runs it once per row, and QFETCH pulls that
 * row's columns. The slots share no state; textFiles works in a TestHome folder of its own, and
 * datesAgainstTheCalendar takes its rows from a file under the test data path.
 */
#include "platform/Database.h"
#include "platform/Dates.h"
#include "platform/Money.h"
#include "platform/Paths.h"
#include "platform/Text.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "TestHome.h"
#include <QFile>
#include <QRandomGenerator>
#include <QTest>
#include <bit>
#include <cmath>
#include <limits>

using namespace mendora;

namespace {
// Views the array's bytes without copying, as the date readers taking std::string_view need. The
// view is good only while the array lives, which is why each caller keeps its QByteArray in a
// named local first.
std::string_view Bytes(const QByteArray& text) { return std::string_view(text.constData(), size_t(text.size())); }
} // namespace

// Each private slot is one test case; a slot named x_data supplies the rows its slot x runs over.
class TstValues : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Val reads the longest number at the start of a text and gives 0 where none begins, as the
    // letters and empty rows show.
    void val_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("leading number") << "12abc" << 12.0;
        // A comma ends the number, so "1,500.00" gives 1, while a blank inside is skipped, so "1
        // 500" gives 1500.
        QTest::newRow("comma stops") << "1,500.00" << 1.0;
        QTest::newRow("inner blank skipped") << "1 500" << 1500.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("negative") << "-5" << -5.0;
        QTest::newRow("point first") << ".5" << 0.5;
        QTest::newRow("letters") << "abc" << 0.0;
        // A second point ends the number as a comma does: "1.2.3" reads as 1.2.
        QTest::newRow("second point stops") << "1.2.3" << 1.2;
        // &H starts a hexadecimal number: 1F is 16 + 15 = 31.
        QTest::newRow("hex") << "&H1F" << 31.0;
        QTest::newRow("exponent") << "1e3x" << 1000.0;
        QTest::newRow("leading zeros") << "0007" << 7.0;
        // An exponent past the double range gives infinity with the sign read, and one below it
        // gives 0, rather than a failure.
        QTest::newRow("beyond a double") << "1e999" << std::numeric_limits<double>::infinity();
        QTest::newRow("negative beyond a double") << "-12.5e400" << -std::numeric_limits<double>::infinity();
        QTest::newRow("below a double") << "0.001e-400" << 0.0;
        // Twenty F digits are 2^80 - 1, past any 64-bit integer. As a double that expected value
        // rounds to 2^80, so the reading must not wrap or stop at 64 bits.
        QTest::newRow("hex of many digits") << "&HFFFFFFFFFFFFFFFFFFFF" << std::ldexp(1.0, 80) - 1;
    }
    void val()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        // QCOMPARE on doubles allows a tiny relative difference and matches infinities of the same
        // sign.
        QCOMPARE(Val(text), expected);
    }

    // Day numbers, their text and the ISO and day-first spellings against a table that Python's
    // datetime worked out (tests/data/dates/make_dates.py): every day around the start of the
    // spreadsheet's count, the ends of the calendar, the last instants of days, random days and
    // times from 0001 to 9999, and the same dates in the 1904 system.
    void datesAgainstTheCalendar_data()
    {
        QTest::addColumn<QString>("iso");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("day");
        QTest::addColumn<QString>("number1904");
        // Each line holds five tab-separated fields in column order: the ISO spelling, its day
        // number, the shown text, the day count, and the 1904-system number. The day count is
        // empty for a time alone, and the 1904 number is empty where there is none.
        QFile table(test::TestDataPath(QStringLiteral("dates/dates.tsv")));
        QVERIFY(table.open(QIODevice::ReadOnly | QIODevice::Text));
        int line = 0;
        while (!table.atEnd()) {
            // chopped(1) drops the newline readLine keeps, so the last field carries no line end
            // into the split.
            const QStringList fields = QString::fromLatin1(table.readLine()).chopped(1).split(u'\t');
            QVERIFY(fields.size() == 5);
            bool ok = false;
            const double number = fields[1].toDouble(&ok);
            QVERIFY(ok);
            // The row name starts with a running count, so two lines with the same spelling still
            // get distinct names.
            QTest::addRow("%d %s", ++line, qPrintable(fields[0])) << fields[0] << number << fields[2] << fields[3] << fields[4];
        }
        // A missing or short table would otherwise pass with few rows; fewer than a thousand lines
        // fails the data step.
        QVERIFY(line > 1000);
    }
    void datesAgainstTheCalendar()
    {
        QFETCH(QString, iso);
        QFETCH(double, number);
        QFETCH(QString, shown);
        QFETCH(QString, day);
        QFETCH(QString, number1904);
        const QByteArray spelling = iso.toLatin1();
        double read = 0;
        // The spelling goes in as bytes, the form a sheet cell gives it, and must read as exactly
        // the table's day number.
        QVERIFY(ParseIsoDateTime(Bytes(spelling), read));
        QCOMPARE(read, number);
        // WriteDayNumber fills a stack buffer of kDayNumberChars UTF-16 units and returns how many
        // it wrote; the lambda wraps just those in a QString.
        auto text = [](double n) {
            char16_t out[kDayNumberChars];
            return QString(reinterpret_cast<const QChar*>(out), WriteDayNumber(n, out));
        };
        QCOMPARE(text(number), shown);
        if (day.isEmpty()) {   // a time alone: the same number in both systems
            QCOMPARE(DayNumber1900(number, true, true), number);
            return;
        }
        const QDate date = QDate::fromString(iso.left(10), Qt::ISODate);
        QVERIFY(date.isValid());
        QVERIFY(IsCalendarDate(date.year(), date.month(), date.day()));
        // DayOfDate and DateOfDay must be inverses on the table's day count. SplitDayNumber must
        // cut the full number to that same whole day; its milliseconds are not checked here.
        QCOMPARE(DayOfDate(date.year(), date.month(), date.day()), day.toLongLong());
        const CalendarDate back = DateOfDay(day.toLongLong());
        QCOMPARE(QDate(back.year, back.month, back.day), date);
        qint64 splitDay = 0, ms = 0;
        QVERIFY(SplitDayNumber(number, splitDay, ms));
        QCOMPARE(splitDay, day.toLongLong());
        QCOMPARE(IsoDateText(date), iso.left(10));
        // The shown text starts with dd/mm/yyyy, so dropping its slashes gives the ddmmyyyy form,
        // and dropping the ISO dashes gives yyyymmdd.
        QCOMPARE(FormatDate(date, u"dd/mm/yyyy"), shown.left(10));
        QCOMPARE(FormatDate(date, u"ddmmyyyy"), shown.left(10).remove(u'/'));
        QCOMPARE(FormatDate(date, u"yyyymmdd"), iso.left(10).remove(u'-'));
        // ParseDayFirst must take both the slashed day-first text and the full ISO spelling, time
        // included, to the same date.
        QCOMPARE(ParseDayFirst(shown.left(10)), std::optional<QDate>(date));
        QCOMPARE(ParseDayFirst(iso), std::optional<QDate>(date));
        QCOMPARE(DateFromDb(iso), date);
        CalendarDate stored;
        // The byte-level paths must agree: ReadIsoDate then DayFirstChars, and
        // IsoDateDayFirstChars straight from the bytes, each write eight characters ddmmyyyy with
        // no terminating nul. That is why QLatin1String is given the length 8.
        QVERIFY(ReadIsoDate(Bytes(spelling), stored));
        char ddmmyyyy[8];
        DayFirstChars(stored, ddmmyyyy);
        QCOMPARE(QLatin1String(ddmmyyyy, 8), shown.left(10).remove(u'/'));
        char written[8];
        QVERIFY(IsoDateDayFirstChars(Bytes(spelling), written));
        QCOMPARE(QLatin1String(written, 8), QLatin1String(ddmmyyyy, 8));
        // Where the table has a 1904-system number, converting it with the last argument false
        // must give a number whose text is the same shown text.
        if (!number1904.isEmpty())
            QCOMPARE(text(DayNumber1900(number1904.toDouble(), true, false)), shown);
    }

    // One ISO spelling as each of its readers takes it: a workbook's date cell (the day number; an
    // invalid QVariant where it is refused), a date read back from the database, the text a date
    // column stores ("" where it refuses it) and a date typed day-first.
    void isoSpellings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("number");
        QTest::addColumn<QDate>("fromDb");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QDate>("typed");
        // Builds the expected cell value from the day count and the milliseconds of the time. For
        // example, 10:20:30 is (10*60+20)*60+30 = 37230 s, passed as 37230000 ms.
        auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0, int ms = 0) {
            return QVariant(DayNumberOf(DayOfDate(y, m, d), ((h * 60 + min) * 60 + s) * 1000 + ms));
        };
        const QDate day(2024, 1, 5);
        // A default QVariant is invalid and marks a spelling the cell reader must refuse.
        const QVariant refused;
        QTest::newRow("date") << "2024-01-05" << at(2024, 1, 5) << day << "2024-01-05" << day;
        QTest::newRow("date-time") << "2024-01-05T10:20:30" << at(2024, 1, 5, 10, 20, 30) << day << "2024-01-05T10:20:30" << day;
        QTest::newRow("blank and minutes") << "2024-01-05 10:20" << at(2024, 1, 5, 10, 20) << day << "2024-01-05T10:20:00" << day;
        // Lower-case t and z are taken. The cell keeps the half second (500 ms), while the stored
        // text drops it.
        QTest::newRow("small letters, a fraction cut")
            << "2024-01-05t10:20:30.5z" << at(2024, 1, 5, 10, 20, 30, 500) << day << "2024-01-05T10:20:30" << day;
        // A zone offset is accepted but does not move the time: 10+05:30 stays 10:00.
        QTest::newRow("hour and a zone") << "2024-01-05T10+05:30" << at(2024, 1, 5, 10) << day << "2024-01-05T10:00:00" << day;
        // A decimal comma after the minutes is a fraction of a minute: 0.25 of 60 s is 15 s.
        QTest::newRow("fraction of a minute") << "2024-01-05T10:20,25" << at(2024, 1, 5, 10, 20, 15) << day
                                              << "2024-01-05T10:20:15" << day;
        // 24:00 becomes the start of the 6th for the cell and the stored text, while DateFromDb
        // and ParseDayFirst still give the 5th.
        QTest::newRow("end of the day") << "2024-01-05T24:00" << at(2024, 1, 6) << day << "2024-01-06T00:00:00" << day;
        // Slashes and dots between the date parts are taken by the cell reader and DateFromDb. The
        // date column and ParseDayFirst differ between the two spellings.
        QTest::newRow("other punctuation") << "2024/01/05 10:20" << at(2024, 1, 5, 10, 20) << day << "2024-01-05T10:20:00"
                                           << QDate();
        QTest::newRow("dotted date") << "2024.01.05" << at(2024, 1, 5) << day << "" << QDate();
        // Text after the date that is no valid time leaves the date standing for the cell and the
        // stored text, instead of refusing the whole spelling.
        QTest::newRow("no time after the date") << "2024-01-05Tnoon" << at(2024, 1, 5) << day << "2024-01-05" << day;
        QTest::newRow("hour past the day") << "2024-01-05T25:00" << at(2024, 1, 5) << day << "2024-01-05" << day;
        // A digit straight after the day is refused by the cell reader only; the other readers
        // still find the 5th.
        QTest::newRow("digit after the date") << "2024-01-051" << refused << day << "2024-01-05" << day;
        // Blanks around the spelling are refused by the cell reader only.
        QTest::newRow("blanks around") << " 2024-01-05T10:20 " << refused << day << "2024-01-05T10:20:00" << day;
        QTest::newRow("impossible day") << "2024-02-30" << refused << QDate() << "" << QDate();
        QTest::newRow("leap day") << "2000-02-29" << at(2000, 2, 29) << QDate(2000, 2, 29) << "2000-02-29" << QDate(2000, 2, 29);
        // 2100 is a century year not divisible by 400, so unlike 2000 it has no 29 February.
        QTest::newRow("no leap day in a century") << "2100-02-29" << refused << QDate() << "" << QDate();
        QTest::newRow("31st of a short month") << "2024-04-31" << refused << QDate() << "" << QDate();
        QTest::newRow("month 13") << "2024-13-01" << refused << QDate() << "" << QDate();
        QTest::newRow("day 0") << "2024-01-00" << refused << QDate() << "" << QDate();
        QTest::newRow("year 0") << "0000-01-01" << refused << QDate() << "" << QDate();
        // A time alone is a fraction of a day, 37230 / 86400 ≈ 0.4309, and gives no date to the
        // other readers.
        QTest::newRow("time alone") << "10:20:30" << QVariant((10 * 3600 + 20 * 60 + 30) / 86400.0) << QDate() << "" << QDate();
        // The cell reader refuses the day-first spelling, while the database, column and typed
        // readers take it as the 5th of January.
        QTest::newRow("day first") << "05/01/2024" << refused << day << "2024-01-05" << day;
        // En dashes are not ASCII hyphens; of the readers, only DateFromDb takes them.
        QTest::newRow("dashes beyond ASCII") << QString::fromUtf8("2024\u201301\u201305") << refused << day << "" << QDate();
    }
    void isoSpellings()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, number);
        QFETCH(QDate, fromDb);
        QFETCH(QString, stored);
        QFETCH(QDate, typed);
        const QByteArray utf8 = text.toUtf8();
        double read = 0;
        // An invalid expected QVariant means the cell reader must refuse; otherwise its number
        // must match the row's.
        const bool readAsCell = ParseIsoDateTime(Bytes(utf8), read);
        QCOMPARE(readAsCell, number.isValid());
        if (readAsCell)
            QCOMPARE(read, number.toDouble());
        QCOMPARE(DateFromDb(text), fromDb);
        QVariant out;
        QString reason;
        // The date column conversion must succeed exactly where the row gives a stored text.
        QCOMPARE(ConvertToJetType(QStringLiteral("DATE"), text, &out, &reason), !stored.isEmpty());
        if (!stored.isEmpty())
            QCOMPARE(out.toString(), stored);
        // value_or(QDate()) turns a refused spelling into an invalid date, so it compares directly
        // with the row's QDate.
        QCOMPARE(ParseDayFirst(text).value_or(QDate()), typed);
        // A statement writes a stored date from its bytes as it would from the date read back.
        CalendarDate fromBytes;
        char written[8] = {};
        // IsoDateDayFirstChars and ReadIsoDate must accept and refuse the same spellings. written
        // starts zeroed, so a refused spelling leaves known bytes.
        QCOMPARE(IsoDateDayFirstChars(Bytes(utf8), written), ReadIsoDate(Bytes(utf8), fromBytes));
        if (ReadIsoDate(Bytes(utf8), fromBytes)) {
            char ddmmyyyy[8];
            DayFirstChars(fromBytes, ddmmyyyy);
            // Whenever the bytes read as a date, it must be the date DateFromDb gives, written as
            // ddmmyyyy.
            QCOMPARE(QLatin1String(ddmmyyyy, 8), FormatDate(fromDb, u"ddmmyyyy"));
            QCOMPARE(QLatin1String(written, 8), QLatin1String(ddmmyyyy, 8));
        }
    }

    // Dates and date-times as a date column stores them and as a statement binds them.
    void datesAsStored_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("bound");
        QTest::newRow("date") << QVariant(QDate(2024, 1, 5)) << "2024-01-05" << "2024-01-05";
        // Years below 1000 are padded to four digits in both forms.
        QTest::newRow("early year") << QVariant(QDate(999, 3, 4)) << "0999-03-04" << "0999-03-04";
        // A date-time at midnight is stored as a date alone but bound with its time.
        QTest::newRow("midnight") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(0, 0))) << "2024-01-05" << "2024-01-05T00:00:00";
        // Milliseconds are dropped, not rounded: 30.999 s stays 30 in both forms.
        QTest::newRow("time, its fraction cut") << QVariant(QDateTime(QDate(2024, 1, 5), QTime(10, 20, 30, 999)))
                                               << "2024-01-05T10:20:30" << "2024-01-05T10:20:30";
    }
    void datesAsStored()
    {
        QFETCH(QVariant, value);
        QVariant out;
        QString reason;
        QVERIFY(ConvertToJetType(QStringLiteral("DATE"), value, &out, &reason));
        QTEST(out.toString(), "stored");
        // Database::bindable gives the value a statement binds, checked here as text.
        QTEST(Database::bindable(value).toString(), "bound");
    }

    void moneyRounding_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("expected");
        // Half to even takes 2.5 to 2, 3.5 to 4 and -2.5 to -2, where half away from zero gives 3
        // and -3.
        QTest::newRow("2.5 even") << "2.5" << 0 << int(Rounding::HalfEven) << "2";
        QTest::newRow("3.5 even") << "3.5" << 0 << int(Rounding::HalfEven) << "4";
        QTest::newRow("-2.5 even") << "-2.5" << 0 << int(Rounding::HalfEven) << "-2";
        QTest::newRow("2.5 away") << "2.5" << 0 << int(Rounding::HalfAwayFromZero) << "3";
        QTest::newRow("-2.5 away") << "-2.5" << 0 << int(Rounding::HalfAwayFromZero) << "-3";
        // The parsed amount holds 2.345 exactly in ten-thousandths, so the modes differ at the
        // second decimal: 2.34 to even, 2.35 away from zero.
        QTest::newRow("2.345 2dp even") << "2.345" << 2 << int(Rounding::HalfEven) << "2.34";
        QTest::newRow("2.345 2dp away") << "2.345" << 2 << int(Rounding::HalfAwayFromZero) << "2.35";
        QTest::newRow("truncate") << "9.99" << 0 << int(Rounding::Truncate) << "9";
    }
    void moneyRounding()
    {
        QFETCH(QString, amount);
        QFETCH(int, decimals);
        QFETCH(int, mode);
        QFETCH(QString, expected);
        auto m = Money::parse(amount);
        QVERIFY(m);
        // The amount is rounded and then printed with the same decimals and mode, so the text
        // shows that rounding unchanged.
        QCOMPARE(m->rounded(decimals, Rounding(mode)).toString(decimals, Rounding(mode)), expected);
    }

    void moneyParseAndSum()
    {
        QVERIFY(!Money::parse(QString()));
        QVERIFY(!Money::parse(QStringLiteral("abc")));
        // A grouping comma is refused outright, not skipped or read as a point.
        QVERIFY(!Money::parse(QStringLiteral("1,500")));
        // Blanks around the amount are trimmed, and raw counts ten-thousandths: 12.50 is 125000.
        QCOMPARE(Money::parse(QStringLiteral(" 12.50 "))->raw(), 125000);
        // A fifth decimal is rounded half to even in ten-thousandths: 0.5 goes to 0 and 1.5 to 2.
        QCOMPARE(Money::parse(QStringLiteral("0.00005"))->raw(), 0);   // half to even
        QCOMPARE(Money::parse(QStringLiteral("0.00015"))->raw(), 2);
        Money sum;
        const Money cent = *Money::parse(QStringLiteral("0.01"));
        // 200000 cents add up to exactly 2000 rupees, since each cent is a raw count of 100 and
        // the sum stays an integer.
        for (int i = 0; i < 200000; ++i) sum += cent;
        QCOMPARE(sum, Money::fromRupees(2000));
        // 0.1 + 0.2 as a double is 0.30000000000000004; fromDouble and two decimals give 0.30.
        QCOMPARE(Money::fromDouble(0.1 + 0.2).toString(2), QStringLiteral("0.30"));
        // percentOf takes the given percentage of the amount: 10 percent of 1000 is 100.
        QCOMPARE(Money::fromRupees(1000).percentOf(*Money::parse(QStringLiteral("10"))), Money::fromRupees(100));
        // A whole number read from the database past what an amount holds stops at the edge.
        const Money edge = Money::fromRupees(Money::kSaturationRupees);
        // Values past the edge clamp to it with their sign kept, rather than wrap or fail. This
        // covers a qlonglong of 1e18, its negative, an unsigned value beyond qint64, and a double
        // 1e18.
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(1000000000000000000LL))), std::optional<Money>(edge));
        QCOMPARE(Money::fromVariant(QVariant(qlonglong(-1000000000000000000LL))), std::optional<Money>(-edge));
        QCOMPARE(Money::fromVariant(QVariant(qulonglong(18000000000000000000ULL))), std::optional<Money>(edge));
        QCOMPARE(Money::fromVariant(QVariant(1e18)), std::optional<Money>(edge));
    }

    // Amounts as text: fixed decimals, no grouping, '-' for negatives, up to the ten-thousandth.
    void moneyText_data()
    {
        QTest::addColumn<qint64>("raw");
        QTest::addColumn<int>("decimals");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << 2 << "0.00";
        QTest::newRow("whole") << qint64(15000000) << 2 << "1500.00";
        // 15005000 ten-thousandths is 1500.5; at no decimals it prints 1500, and at one decimal
        // 1500.5.
        QTest::newRow("no decimals") << qint64(15005000) << 0 << "1500";
        QTest::newRow("one decimal") << qint64(15005000) << 1 << "1500.5";
        QTest::newRow("four decimals") << qint64(12345) << 4 << "1.2345";
        // Asking for more than four decimals still prints four, the ten-thousandth being all an
        // amount holds.
        QTest::newRow("more than four") << qint64(12345) << 6 << "1.2345";
        // -50 is -0.0050. At two decimals -49 becomes zero and prints with no minus sign.
        QTest::newRow("below a rupee") << qint64(-50) << 4 << "-0.0050";
        QTest::newRow("rounds to zero") << qint64(-49) << 2 << "0.00";
        QTest::newRow("at the edge") << qint64(Money::kSaturationRupees * 10000) << 2 << "100000000000000.00";
        // The qint64 minimum must print in full, though its magnitude is beyond qint64's range.
        QTest::newRow("most negative") << std::numeric_limits<qint64>::min() << 4 << "-922337203685477.5808";
    }
    void moneyText()
    {
        QFETCH(qint64, raw);
        QFETCH(int, decimals);
        QTEST(Money::fromRaw(raw).toString(decimals), "expected");
    }

    void format_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.00") << 1234.5 << "0.00" << "1234.50";
        // Leading # places print digits only where the value has them, so 0 still prints as 0.00
        // through the one 0 before the point.
        QTest::newRow("hash family") << 1234567.891 << "#############0.00" << "1234567.89";
        QTest::newRow("hash zero") << 0.0 << "#############0.00" << "0.00";
        QTest::newRow("negative") << -12.345 << "0.00" << "-12.35";
        QTest::newRow("00") << 7.0 << "00" << "07";
        // A value wider than the zeros is not cut: 123 with 00 prints all three digits.
        QTest::newRow("00 wide") << 123.0 << "00" << "123";
        QTest::newRow("000000") << 42.0 << "000000" << "000042";
        QTest::newRow("0.0000") << 2.5 << "0.0000" << "2.5000";
        // A # after the point counts as a decimal place, so 12.5 prints with four decimals.
        QTest::newRow("#0.#000") << 12.5 << "#0.#000" << "12.5000";
    }
    void format()
    {
        QFETCH(double, value);
        QFETCH(QString, pattern);
        QFETCH(QString, expected);
        QCOMPARE(Format(value, pattern), expected);
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("dd/mm/yyyy") << "05/04/2023" << QDate(2023, 4, 5);
        QTest::newRow("ddmmyyyy") << "31032024" << QDate(2024, 3, 31);
        QTest::newRow("d/m/yyyy") << "1/2/2020" << QDate(2020, 2, 1);
        QTest::newRow("dashes") << "15-08-2019" << QDate(2019, 8, 15);
        QTest::newRow("iso") << "2024-01-31" << QDate(2024, 1, 31);
        QTest::newRow("impossible") << "31/02/2024" << QDate();
        QTest::newRow("zeros") << "00000000" << QDate();
        QTest::newRow("blank") << "        " << QDate();
        QTest::newRow("text") << "abc" << QDate();
        // One- and two-digit years are taken into a century: 23 gives 2023, 30 gives 1930 and 5
        // gives 2005.
        QTest::newRow("two-digit year") << "01/04/23" << QDate(2023, 4, 1);
        QTest::newRow("two-digit year of the 1900s") << "1/4/30" << QDate(1930, 4, 1);
        QTest::newRow("one-digit year") << "31/03/5" << QDate(2005, 3, 31);
        // Three-digit years and year 0 are refused.
        QTest::newRow("three-digit year") << "01/04/202" << QDate();
        QTest::newRow("year 0") << "01/04/0000" << QDate();
        // Digits other than ASCII ones are not read as a year.
        QTest::newRow("year in other digits") << QString::fromUtf8("01/04/\u0662\u0663") << QDate();
    }
    void dates()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        auto d = ParseDayFirst(text);
        QCOMPARE(d.value_or(QDate()), expected);
        if (expected.isValid()) {
            // Each date read must round-trip through FormatDate, whose mm is the month as QDate's
            // MM is.
            QCOMPARE(FormatDate(*d, u"ddmmyyyy"), expected.toString(QStringLiteral("ddMMyyyy")));
            QCOMPARE(FormatDate(*d, u"dd/mm/yyyy"), expected.toString(QStringLiteral("dd/MM/yyyy")));
        }
    }

    void textFiles()
    {
        test::TestHome home(false);
        const QString path = home.file(QStringLiteral("t.txt"));
        // WriteAllLines ends each line with CR LF and writes a single-byte encoding, as the
        // expected bytes show: the euro sign as 0x80 and é as 0xE9.
        QVERIFY(WriteAllLines(path, {QStringLiteral("a^b"), QString::fromUtf16(u"\u20AC\u00E9")}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("a^b\r\n\x80\xE9\r\n"));
        f.close();
        // A file mixing LF and CR LF, with no final line end, reads as three lines with ok set.
        home.writeFile(QStringLiteral("lf.txt"), "x\ny\r\nz");
        bool ok = false;
        QCOMPARE(ReadAllLines(home.file(QStringLiteral("lf.txt")), &ok), (QStringList{"x", "y", "z"}));
        QVERIFY(ok);
        // Reading the written file back restores the euro sign and é, so reading and writing use
        // the same encoding.
        QCOMPARE(ReadAllLines(path), (QStringList{"a^b", QString::fromUtf16(u"\u20AC\u00E9")}));
    }

    // Every conversion of a value to text, side by side on the same values.
    void valuesAsText_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("cstr");
        QTest::addColumn<QString>("plain");
        QTest::newRow("null") << QVariant() << "" << "";
        // A double variant built from its type alone gives empty text, as a null one does.
        QTest::newRow("invalid") << QVariant(QMetaType::fromType<double>()) << "" << "";
        QTest::newRow("zero") << QVariant(0.0) << "0" << "0";
        // Negative zero prints as 0, without a sign.
        QTest::newRow("negative zero") << QVariant(-0.0) << "0" << "0";
        QTest::newRow("whole") << QVariant(1500.0) << "1500" << "1500";
        // A million prints in full, not with an exponent.
        QTest::newRow("a million, no exponent") << QVariant(1000000.0) << "1000000" << "1000000";
        QTest::newRow("fraction") << QVariant(1234.5) << "1234.5" << "1234.5";
        // CStr keeps the digits (1.23456), while PlainText rounds to four decimals (1.2346).
        QTest::newRow("five decimals") << QVariant(1.23456) << "1.23456" << "1.2346";
        QTest::newRow("negative") << QVariant(-12.25) << "-12.25" << "-12.25";
        QTest::newRow("integer") << QVariant(42) << "42" << "42";
        QTest::newRow("large integer") << QVariant(qint64(123456789012LL)) << "123456789012" << "123456789012";
        // A Money value prints without trailing zeros: 250.5, not 250.5000.
        QTest::newRow("money") << QVariant::fromValue(Money::fromRupees(250) + Money::fromDouble(0.5)) << "250.5" << "250.5";
        // A date prints day-first with slashes in both conversions.
        QTest::newRow("date") << QVariant(QDate(2023, 4, 1)) << "01/04/2023" << "01/04/2023";
        // Text passes through as it is, leading zeros kept.
        QTest::newRow("text") << QVariant(QStringLiteral("0012")) << "0012" << "0012";
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << "" << "";
    }
    void valuesAsText()
    {
        QFETCH(QVariant, value);
        QTEST(CStr(value), "cstr");
        QTEST(PlainText(value), "plain");
    }

    // Numbers as text have the digits QString::number(v, 'g', 15) gives, exact halfway cases
    // (16 significant digits ending in 5) rounded away from zero as it rounds them.
    void numberText_data()
    {
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("a seventh") << 1.0 / 7;
        QTest::newRow("large over 7") << 123456789.0 / 7;
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2;
        QTest::newRow("1e15") << 1e15;
        // Around 1e15 the 'g' text turns from plain digits to an exponent: 999999999999999 has 15
        // digits, while 1e15 + 1 needs 16.
        QTest::newRow("just below 1e15") << 999999999999999.0;
        QTest::newRow("1e15 + 1") << 1e15 + 1;
        QTest::newRow("1e16") << 1e16;
        QTest::newRow("1e21") << 1e21;
        QTest::newRow("1e23") << 1e23;
        QTest::newRow("1e-5") << 1e-5;
        QTest::newRow("0.0001") << 0.0001;
        QTest::newRow("0.000001") << 0.000001;
        QTest::newRow("18 digits") << 123456789012345678.0;
        QTest::newRow("negative zero") << -0.0;
        QTest::newRow("negative") << -1234.5678;
        QTest::newRow("small negative") << -0.05;
        QTest::newRow("amount of 16 digits") << 99999999999999.99;
        // The smallest and largest denormals and normals, and the largest double, take the decimal
        // exponent to its extremes.
        QTest::newRow("smallest denormal") << std::numeric_limits<double>::denorm_min();
        QTest::newRow("largest denormal") << std::numeric_limits<double>::min() - std::numeric_limits<double>::denorm_min();
        QTest::newRow("smallest normal") << std::numeric_limits<double>::min();
        QTest::newRow("largest double") << std::numeric_limits<double>::max();
        // Infinities and NaN must be spelled as QString::number spells them.
        QTest::newRow("infinity") << inf;
        QTest::newRow("minus infinity") << -inf;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN();
        // Halfway cases: to the even digit they would round down.
        QTest::newRow("halfway whole, even") << 1234567890123445.0;
        // Here both rounding rules agree: dropping the final 5 after a 5 gives 6 either way.
        QTest::newRow("halfway whole, odd") << 1234567890123455.0;
        QTest::newRow("halfway whole times ten") << 12345678901234450.0;
        // 0.3125 is 5/16, so this value is exact in binary and has 16 significant digits ending in
        // 5.
        QTest::newRow("halfway fraction") << 123456789012.3125;
        QTest::newRow("halfway fraction, negative") << -123456789012.3125;
        // 13 / 2^20 is exactly 1.239776611328125e-5, sixteen significant digits ending in 5.
        QTest::newRow("halfway small") << 13.0 / (1 << 20);
        // Rounding away the half carries through all fifteen nines, so the text becomes 1e+15.
        QTest::newRow("halfway up to 1e15") << 999999999999999.5;
        // Doubles here are 0.25 apart, so the value is held as ...445.25, just above halfway, and
        // must round up.
        QTest::newRow("17 digits near halfway") << 1234567890123445.2;
    }
    void numberText()
    {
        QFETCH(double, value);
        // value + 0.0 turns -0.0 into +0.0, so the expected text for negative zero is 0, not -0.
        QCOMPARE(NumberText(value), QString::number(value + 0.0, 'g', 15));
        QCOMPARE(CStr(value), QString::number(value + 0.0, 'g', 15));
    }

    void numberTextRandomSample_data()
    {
        QTest::addColumn<int>("kind");
        QTest::newRow("any bits") << 0;
        QTest::newRow("amounts over 7") << 1;
        QTest::newRow("up to six decimals") << 2;
        QTest::newRow("halfway at 15 digits") << 3;
    }
    void numberTextRandomSample()
    {
        QFETCH(int, kind);
        // A fixed seed for each kind draws the same 20000 values on every run, so any failure
        // repeats.
        QRandomGenerator random(20240401u + quint32(kind));
        for (int i = 0; i < 20000; ++i) {
            double v = 0;
            switch (kind) {
            case 0:
                do {
                    // Any 64 bits taken as a double reach every exponent. Infinities and NaNs are
                    // drawn again, since numberText covers their texts.
                    v = std::bit_cast<double>(random.generate64());
                } while (!std::isfinite(v));
                break;
            case 1:
                // Whole numbers below 2^40 divided by 7 give repeating fractions that fill all 15
                // digits.
                v = double(random.bounded(qint64(1) << 40)) / 7;
                break;
            case 2:
                // A signed 50-bit integer over 10^1 to 10^6 gives decimal amounts of one to six
                // places, which binary cannot hold exactly.
                v = double(random.bounded(qint64(1) << 50) - (qint64(1) << 49)) / std::pow(10.0, 1 + random.bounded(6));
                break;
            default: {
                // m / 2^k with m * 5^k of 16 digits: an odd m in the range that gives them.
                const int k = 1 + int(random.bounded(22));
                double five = std::pow(5.0, k);
                const qint64 low = qint64(std::ceil(1e15 / five)), high = qint64(std::floor(1e16 / five));
                const qint64 m = (low + random.bounded(high - low)) | 1;
                // m stays below 2e15, within a double's exact integers, so ldexp produces the
                // intended value exactly.
                v = std::ldexp(double(m), -k) * (random.bounded(2) ? -1 : 1);
                break;
            }
            }
            // The first mismatch fails with the value at 17 significant digits, enough to name the
            // double exactly.
            const QString expected = QString::number(v + 0.0, 'g', 15);
            if (NumberText(v) != expected)
                QFAIL(qPrintable(QStringLiteral("%1 gives %2, not %3").arg(v, 0, 'g', 17).arg(NumberText(v), expected)));
        }
    }

    void str_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // Str puts a blank where a minus would go for values of zero or more, and drops the 0
        // before the point.
        QTest::newRow("positive") << 1500.0 << " 1500";
        QTest::newRow("zero") << 0.0 << " 0";
        QTest::newRow("negative") << -12.5 << "-12.5";
        QTest::newRow("below one") << 0.5 << " .5";
        QTest::newRow("twelve digits") << 123456789012.0 << " 123456789012";
    }
    void str()
    {
        QFETCH(double, value);
        QTEST(Str(value), "expected");
    }

    void plainNumber_data()
    {
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QString>("expected");
        // PlainNumber drops the amount's trailing zeros, and the point too when nothing follows
        // it.
        QTest::newRow("whole") << "1500.0000" << "1500";
        QTest::newRow("trailing zeros") << "1500.5000" << "1500.5";
        QTest::newRow("four decimals") << "0.1234" << "0.1234";
        QTest::newRow("zero") << "0" << "0";
        QTest::newRow("negative") << "-7.25" << "-7.25";
    }
    void plainNumber()
    {
        QFETCH(QString, amount);
        const auto m = Money::parse(amount);
        QVERIFY(m);
        QTEST(PlainNumber(*m), "expected");
    }

    void plainDate_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("iso text") << QVariant(QStringLiteral("2019-07-31")) << "31/07/2019";
        QTest::newRow("date") << QVariant(QDate(2019, 7, 31)) << "31/07/2019";
        QTest::newRow("null") << QVariant() << "";
        // Text that is no ISO date comes back unchanged, an impossible ISO date included. A valid
        // ISO date at the start is shown day-first even with more after it.
        QTest::newRow("no date") << QVariant(QStringLiteral("31072019x")) << "31072019x";
        QTest::newRow("date-time text") << QVariant(QStringLiteral("2019-07-31T10:20:30")) << "31/07/2019";
        QTest::newRow("impossible iso date") << QVariant(QStringLiteral("2019-02-30")) << "2019-02-30";
        QTest::newRow("iso date with more") << QVariant(QStringLiteral("2019-07-31x")) << "31/07/2019";
    }
    void plainDate()
    {
        QFETCH(QVariant, value);
        QTEST(PlainDate(value), "expected");
    }

    // Whole numbers from texts never overflow their integer: beyond its range they give its end.
    void truncatedWholes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asInt");
        QTest::addColumn<qint64>("asInt64");
        const int intMax = std::numeric_limits<int>::max(), intMin = std::numeric_limits<int>::min();
        const qint64 maxLong = std::numeric_limits<qint64>::max(), minLong = std::numeric_limits<qint64>::min();
        // 4e11 is beyond int, so ValInt stops at int's maximum, while ValInt64 holds it exactly.
        QTest::newRow("quarter number of Q4e11") << "4e11" << intMax << qint64(400000000000);
        QTest::newRow("negative beyond int") << "-4e11" << intMin << qint64(-400000000000);
        // 1E+30 and 1e999, which Val reads as infinity, pass both ends and stop at each integer's
        // limit.
        QTest::newRow("period of 1E+30") << "1E+30" << intMax << maxLong;
        QTest::newRow("-1E+30") << "-1E+30" << intMin << minLong;
        QTest::newRow("beyond a double") << "1e999" << intMax << maxLong;
        // Fractions are cut toward zero, not rounded: 12.9 gives 12 and -12.9 gives -12.
        QTest::newRow("truncated") << "12.9" << 12 << qint64(12);
        QTest::newRow("truncated toward zero") << "-12.9" << -12 << qint64(-12);
        // Text with no leading number gives 0 for both.
        QTest::newRow("no number") << "Q4" << 0 << qint64(0);
        // int's maximum itself is within range and must come back unchanged.
        QTest::newRow("int's end itself") << "2147483647" << intMax << qint64(intMax);
    }
    void truncatedWholes()
    {
        QFETCH(QString, text);
        QFETCH(int, asInt);
        QFETCH(qint64, asInt64);
        QCOMPARE(ValInt(text), asInt);
        QCOMPARE(ValInt64(text), asInt64);
    }

    void wholeNumbersBeyondAmountsFormat()
    {
        // Whole-number Format pads with zeros after the sign, so -7 with 000 gives -007.
        QCOMPARE(Format(qint64(7), u"00"), QStringLiteral("07"));
        QCOMPARE(Format(qint64(-7), u"000"), QStringLiteral("-007"));
        // 99999999999999999 has 17 digits, past an amount and past a double's exact integers, yet
        // must print every digit.
        QCOMPARE(Format(qint64(99999999999999999), u"0000"), QStringLiteral("99999999999999999"));
        // The qint64 minimum must print in full with a pattern narrower than it.
        QCOMPARE(Format(std::numeric_limits<qint64>::min(), u"00"), QStringLiteral("-9223372036854775808"));
        QCOMPARE(Format(qint64(1234), u"0.00"), QStringLiteral("1234.00"));
    }

    // An amount beyond the edge is no amount: nothing converts it silently to another one.
    void amountsWithinTheEdge_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("held");
        // 1e14 rupees is the edge itself and is held. Half a rupee more, exact as a double since
        // doubles near 1e14 are 1/64 apart, is refused.
        QTest::newRow("the edge") << 1e14 << true;
        QTest::newRow("the negative edge") << -1e14 << true;
        QTest::newRow("beyond the edge") << 100000000000000.5 << false;
        QTest::newRow("sixteen digits") << 1e15 << false;
        QTest::newRow("negative sixteen digits") << -1e15 << false;
        QTest::newRow("beyond a currency") << 1e19 << false;
        QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << false;
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << false;
    }
    void amountsWithinTheEdge()
    {
        QFETCH(double, value);
        QFETCH(bool, held);
        const std::optional<Money> m = Money::fromDoubleWithin(value);
        QCOMPARE(m.has_value(), held);
        if (held) {
            // A held value gives back the very double it came from and is within the limit.
            QCOMPARE(m->toDouble(), value);
            QVERIFY(m->isWithinLimit());
        }
        // fromRaw accepts one ten-thousandth past the edge, but that amount is no longer within
        // the limit.
        QVERIFY(!(Money::fromRaw(Money::kSaturationRupees * 10000 + 1).isWithinLimit()));
    }

    // Names built from statement or user text stay in the folder they are joined to.
    void plainNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plain");
        // Dots and blanks inside a name are allowed. The names . and .., the empty name, paths
        // with either slash, an absolute path, a carriage return and a NUL are refused.
        QTest::newRow("working database") << "ABCD01234E26QQ3-2324-C.data" << true;
        QTest::newRow("with blanks and dots") << "A.B. Ltd..x" << true;
        QTest::newRow("parent") << ".." << false;
        QTest::newRow("self") << "." << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("TAN ../ABCD123") << "../ABCD12326QQ3-2324-C.data" << false;
        QTest::newRow("TAN ..\\ABCD123") << "..\\ABCD12326QQ3-2324-C.data" << false;
        QTest::newRow("form /../../../../ESC") << "ABCD01234E/../../../../ESCQ3-1920-C.data" << false;
        QTest::newRow("absolute") << "/etc/passwd" << false;
        QTest::newRow("carriage return") << "HEADPOST\rOFFICE201920" << false;
        QTest::newRow("nul") << QString(QChar(0)) + QStringLiteral("x") << false;
    }
    void plainNames()
    {
        QFETCH(QString, name);
        QFETCH(bool, plain);
        QCOMPARE(IsPlainName(name), plain);
        // PathInFolder gives an empty string for a refused name; for an accepted one it gives the
        // folder, a slash and the name unchanged.
        const QString path = PathInFolder(QStringLiteral("/home/p"), name);
        QCOMPARE(path.isEmpty(), !plain);
        if (plain)
            QCOMPARE(path, QStringLiteral("/home/p/") + name);
    }

    // The one case-blind row reader.
    void rowReader()
    {
        const QVariantMap map{{QStringLiteral("DocAmt"), 1000000.0},
                              {QStringLiteral("RSection"), QStringLiteral("94N")},
                              {QStringLiteral("dedDt"), QStringLiteral("2020-08-15")},
                              {QStringLiteral("Pan"), QVariant()},
                              {QStringLiteral("TdsRate"), 2.5}};
        // Row looks up columns ignoring case, as the differently cased names in the checks below
        // show.
        const Row r(map);
        QVERIFY(!r.isEmpty());
        QVERIFY(Row().isEmpty());
        // A double of a million reads as the text 1000000, with no exponent or decimals.
        QCOMPARE(r.text(QStringLiteral("docamt")), QStringLiteral("1000000"));
        QCOMPARE(r.text(QStringLiteral("rsection")), QStringLiteral("94N"));
        // An ISO date text in a column reads back as a QDate.
        QCOMPARE(r.date(QStringLiteral("DedDt")), QDate(2020, 8, 15));
        QCOMPARE(r.plainText(QStringLiteral("TDSRATE")), QStringLiteral("2.5"));
        QVERIFY(r.holds(QStringLiteral("RSECTION")));
        QVERIFY(!r.holds(QStringLiteral("Pan")));         // Null
        QVERIFY(!r.holds(QStringLiteral("Missing")));     // older layout without the column
        QCOMPARE(r.text(QStringLiteral("Missing")), QString());
        // money on a null column gives a zero Money, not a failure.
        QCOMPARE(r.money(QStringLiteral("Pan")), Money());
        QCOMPARE(r.money(QStringLiteral("DocAmt")), Money::fromRupees(1000000));
        QCOMPARE(r.whole(QStringLiteral("TdsRate")), qint64(2));   // half to even
        // RowValue does the same case-blind lookup on the map itself, giving an invalid QVariant
        // for a missing key.
        QCOMPARE(RowValue(map, QStringLiteral("RSECTION")).toString(), QStringLiteral("94N"));
        QVERIFY(!RowValue(map, QStringLiteral("Missing")).isValid());
    }
};

// Creates a core application without a GUI, then runs every slot of TstValues.
QTEST_GUILESS_MAIN(TstValues)
#include "tst_values.moc"
