/*
 * Checks StatementPeriod, the value built from a form number, a financial-year text and a quarter
 * text, against the dates, year answers and named gates expected of it. It also checks that a
 * Session given the same three texts through setIdentity yields the same period through period().
 * Most slots are data-driven: each slot ending in _data declares columns and rows, and Qt Test
 * runs the slot of the same name once per row, reading values with QFETCH or comparing them
 * directly with QTEST. Some cases change Session fields such as g_FY, g_QtrEnd or g_ParameterYear
 * after setIdentity and before period(), to show which values the period takes from the session as
 * they stand. Year texts are read in several spellings, and the financial and assessment year
 * codes they give are checked again in the batch header written from the session.
 */
#include "session/Session.h"
#include "session/StatementYears.h"
#include "session/StatementPeriod.h"
#include "writer/BatchHeader.h"
#include <QTest>
#include <limits>

using namespace mendora;

namespace {
// Builds a QString from a Latin-1 literal, so the checks can pass form numbers, years and quarters
// without repeating QString::fromLatin1 each time.
QString S(const char* s) { return QString::fromLatin1(s); }
} // namespace

// Each private slot is a test case found through moc; a slot named x_data supplies the rows that
// slot x runs over.
class TstPeriod : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The rows count quarters from April: Q1 runs from April to June of the first year, Q3 from
    // October to December, and Q4 from January to March of the closing year. An empty quarter
    // gives quarter 0 with null quarter dates, and an empty year text gives year 0 with every date
    // null.
    void identity_data()
    {
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<int>("firstYear");
        QTest::addColumn<int>("quarterNumber");
        QTest::addColumn<QDate>("fyStart");
        QTest::addColumn<QDate>("qtrStart");
        QTest::addColumn<QDate>("qtrEnd");
        QTest::newRow("2023-24 Q1") << "2023-2024" << "Q1" << 2023 << 1 << QDate(2023, 4, 1) << QDate(2023, 4, 1)
                                    << QDate(2023, 6, 30);
        QTest::newRow("2023-24 Q3") << "2023-2024" << "Q3" << 2023 << 3 << QDate(2023, 4, 1) << QDate(2023, 10, 1)
                                    << QDate(2023, 12, 31);
        QTest::newRow("Q4 in the second year") << "2019-2020" << "Q4" << 2019 << 4 << QDate(2019, 4, 1)
                                               << QDate(2020, 1, 1) << QDate(2020, 3, 31);
        QTest::newRow("no quarter") << "2019-2020" << "" << 2019 << 0 << QDate(2019, 4, 1) << QDate() << QDate();
        QTest::newRow("nothing") << "" << "" << 0 << 0 << QDate() << QDate() << QDate();
        // Texts no statement is accepted with still convert without overflowing.
        QTest::newRow("quarter Q4e11") << "2019-2020" << "Q4e11" << 2019 << std::numeric_limits<int>::max() << QDate(2019, 4, 1)
                                       << QDate(2020, 1, 1) << QDate(2020, 3, 31);
        // The quarter number is held to the int range, Q4e11 becoming the largest int and Q-9e99
        // the smallest, yet both rows expect the fourth quarter's dates of 2019-2020.
        QTest::newRow("quarter Q-9e99") << "2019-2020" << "Q-9e99" << 2019 << std::numeric_limits<int>::min() << QDate(2019, 4, 1)
                                        << QDate(2020, 1, 1) << QDate(2020, 3, 31);
        // This quarter crosses into 2100, so its start and end must come from the closing year's
        // own four digits and not from adding to a two-digit year.
        QTest::newRow("2099-2100 Q4") << "2099-2100" << "Q4" << 2099 << 4 << QDate(2099, 4, 1) << QDate(2100, 1, 1)
                                      << QDate(2100, 3, 31);
        // The year text 9e99 is expected to read as the largest int, and the expected dates are
        // built from that same value, so the comparison follows whatever QDate makes of such a
        // year.
        const int farYear = std::numeric_limits<int>::max();
        QTest::newRow("year 9e99") << "9e99-9e99" << "Q1" << farYear << 1 << QDate(farYear, 4, 1) << QDate(farYear, 4, 1)
                                   << QDate(farYear, 6, 30);
    }
    // Builds the period once directly through make, with no parameter year, and once through a
    // Session, so both routes must agree on the year, the quarter and the dates.
    void identity()
    {
        QFETCH(QString, fyText);
        QFETCH(QString, quarter);
        QFETCH(int, firstYear);
        QFETCH(int, quarterNumber);
        QFETCH(QDate, fyStart);
        QFETCH(QDate, qtrStart);
        QFETCH(QDate, qtrEnd);
        const StatementPeriod p = StatementPeriod::make(S("26Q"), fyText, quarter);
        QCOMPARE(p.formNo(), S("26Q"));
        QCOMPARE(p.firstYear(), firstYear);
        QCOMPARE(p.quarter(), quarterNumber);
        QCOMPARE(p.quarterText(), quarter);
        QCOMPARE(p.fyStart(), fyStart);
        QCOMPARE(p.qtrStart(), qtrStart);
        QCOMPARE(p.qtrEnd(), qtrEnd);
        QCOMPARE(p.parameterYear(), fyText);   // defaults to the financial year

        // Made from a Session with the same identity, the period is the same.
        Session s;
        // The session receives the same form, year and quarter texts; period() must then give back
        // the same first year, quarter number and quarter end, and the session's own firstYear
        // must agree.
        s.setIdentity(S("26Q"), fyText, quarter);
        const StatementPeriod q = s.period();
        QCOMPARE(q.firstYear(), firstYear);
        QCOMPARE(q.quarter(), quarterNumber);
        QCOMPARE(q.qtrEnd(), qtrEnd);
        QCOMPARE(s.firstYear(), firstYear);
    }

    // Every spelling of a statement's years gives the same first and closing year, over the turns
    // of both centuries.
    // Every spelling of every year's text, read by the one reader: the first and closing years,
    // the dates, and the financial and assessment years of the session and of the batch header.
    void yearsOfStatements_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("closing");
        QTest::addColumn<QString>("fyCode");
        QTest::addColumn<QString>("ayCode");
        // Pads the last two digits of a year with a leading zero: 2009 gives "09" and 2100 gives
        // "00", which is how the century turns are spelt in the codes.
        const auto two = [](int year) { return QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0')); };
        // For each year from 1999 to 2099 three spellings are added. For 2023 these are
        // "2023-2024", "2023-24" and "202324", and all three expect first year 2023, closing year
        // 2024, financial code "202324" and assessment code "202425", one year later.
        for (int year = 1999; year <= 2099; ++year) {
            const QString fy = QString::number(year) + two(year + 1);
            const QString ay = QString::number(year + 1) + two(year + 2);
            QTest::addRow("%d-%d", year, year + 1)
                << QStringLiteral("%1-%2").arg(year).arg(year + 1) << year << year + 1 << fy << ay;
            QTest::addRow("%d-%s", year, qPrintable(two(year + 1)))
                << QStringLiteral("%1-%2").arg(year).arg(two(year + 1)) << year << year + 1 << fy << ay;
            QTest::addRow("%d%s", year, qPrintable(two(year + 1)))
                << QStringLiteral("%1%2").arg(year).arg(two(year + 1)) << year << year + 1 << fy << ay;
        }
        // A lone four-digit year is read as the first year, and the closing year and both codes
        // follow from it as they do for the full spellings.
        QTest::newRow("first year only") << "2023" << 2023 << 2024 << "202324" << "202425";
        QTest::newRow("nothing") << "" << 0 << 0 << "" << "";
    }
    void yearsOfStatements()
    {
        QFETCH(QString, text);
        QFETCH(int, first);
        QFETCH(int, closing);
        QFETCH(QString, fyCode);
        QFETCH(QString, ayCode);
        QCOMPARE(StatementPeriod::firstYearOf(text), first);
        QCOMPARE(ClosingYearOf(text), closing);
        Session s;
        s.setIdentity(S("26Q"), text, S("Q4"));
        QCOMPARE(s.g_FY, fyCode);
        QCOMPARE(s.g_AYCode, ayCode);
        // The empty text has codes to compare but no dates, so the check stops before the date and
        // header comparisons.
        if (text.isEmpty())
            return;
        // The financial year starts on 1 April of the first year, and because the quarter is Q4
        // the quarter ends on 31 March of the closing year.
        QCOMPARE(s.g_FYStart, QDate(first, 4, 1));
        QCOMPARE(s.g_QtrEnd, QDate(closing, 3, 31));
        // Fields 16 and 17 of the batch header.
        WriterState w(s);
        // Writes one batch header into the writer's lines. Its fields are joined by '^', so after
        // splitting, field 16 sits at index 15 and field 17 at index 16.
        WriteBatchHeader(w, 1, S("C9"));
        // value() gives an empty string for a line or a field that is not there, so a short header
        // fails the comparison instead of reading out of range.
        const QStringList fields = w.lines.value(0).split(QLatin1Char('^'));
        QCOMPARE(fields.value(15), ayCode);
        QCOMPARE(fields.value(16), fyCode);
    }

    // The years past the turn of the century, spelt out.
    void yearsAtTheCentury_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("fyCode");
        QTest::addColumn<QString>("ayCode");
        // For 2099-2100 the closing year's digits "00" follow the first year, and the assessment
        // year moves on into 2100, giving "210001".
        QTest::newRow("2098-99") << "2098-2099" << "209899" << "209900";
        QTest::newRow("2099-00") << "2099-2100" << "209900" << "210001";
        QTest::newRow("1999-00") << "1999-2000" << "199900" << "200001";
    }
    // QTEST compares each session field with the named column of the current row, so the expected
    // codes need no QFETCH.
    void yearsAtTheCentury()
    {
        QFETCH(QString, text);
        Session s;
        s.setIdentity(S("26Q"), text, S("Q3"));
        QTEST(s.g_FY, "fyCode");
        QTEST(s.g_AYCode, "ayCode");
    }

    // The quarter end set on the session after setIdentity, 15 September rather than the last day
    // of a quarter, and a parameter year that differs from the financial year both reach the
    // period unchanged, so period() carries these session values as they stand.
    void fromSessionKeepsItsDatesAndParameterYear()
    {
        Session s;
        s.setIdentity(S("27Q"), S("2020-2021"), S("Q2"));
        s.g_ParameterYear = S("2023-2024");
        s.g_QtrEnd = QDate(2020, 9, 15);
        const StatementPeriod p = s.period();
        QCOMPARE(p.qtrEnd(), QDate(2020, 9, 15));
        QCOMPARE(p.parameterYear(), S("2023-2024"));
        QVERIFY(p.parameterYearFrom2023());
    }

    // In these rows upTo(2012) holds for every year up to 2012-13 and for no year, while
    // olderLayout holds only for 2009-10 and for no year.
    void yearQuestions_data()
    {
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<bool>("from2019");
        QTest::addColumn<bool>("upTo2012");
        QTest::addColumn<bool>("from2019InQ2On");     // fromInQuarters(2019, 2)
        QTest::addColumn<bool>("from2014Q3Counted");  // fromQuarterOf(2014, 3)
        QTest::addColumn<bool>("olderLayout");
        QTest::newRow("2009-10") << "2009-2010" << "Q4" << false << true << false << false << true;
        QTest::newRow("2010-11") << "2010-2011" << "Q1" << false << true << false << false << false;
        QTest::newRow("2012-13") << "2012-2013" << "Q4" << false << true << false << false << false;
        QTest::newRow("2013-14") << "2013-2014" << "Q4" << false << false << false << false << false;
        QTest::newRow("2014-15 Q2") << "2014-2015" << "Q2" << false << false << false << false << false;
        // fromQuarterOf(2014, 3) counts in time order: 2014-15 Q2 comes before the mark, Q3
        // reaches it, and 2015-16 Q1 lies past it.
        QTest::newRow("2014-15 Q3") << "2014-2015" << "Q3" << false << false << false << true << false;
        QTest::newRow("2015-16 Q1") << "2015-2016" << "Q1" << false << false << false << true << false;
        QTest::newRow("2019-20 Q1") << "2019-2020" << "Q1" << true << false << false << true << false;
        QTest::newRow("2019-20 Q2") << "2019-2020" << "Q2" << true << false << true << true << false;
        // Year and quarter are compared each on its own: quarter 1 of a later year stays out.
        QTest::newRow("2020-21 Q1") << "2020-2021" << "Q1" << true << false << false << true << false;
        QTest::newRow("2020-21 Q4") << "2020-2021" << "Q4" << true << false << true << true << false;
        // No year counts as before every year.
        QTest::newRow("no year") << "" << "" << false << true << false << false << true;
    }
    // Every period here uses form 26Q, so only the year and the quarter decide these answers.
    void yearQuestions()
    {
        QFETCH(QString, fyText);
        QFETCH(QString, quarter);
        const StatementPeriod p = StatementPeriod::make(S("26Q"), fyText, quarter);
        QTEST(p.from(2019), "from2019");
        QTEST(p.upTo(2012), "upTo2012");
        QTEST(p.fromInQuarters(2019, 2), "from2019InQ2On");
        QTEST(p.fromQuarterOf(2014, 3), "from2014Q3Counted");
        QTEST(p.olderLayout(), "olderLayout");
    }

    // The gates that several places ask, by form, year and quarter.
    void namedGates_data()
    {
        // In these rows the remittance fields appear for 27Q from 2013-14, and additional details
        // for 27Q from 2016-17 and for 27EQ from 2017-18. Salary details appear only for 24Q in
        // Q4, and the new regime column only for 24Q in Q3 and Q4 of 2020-21.
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fyText");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<bool>("remittance");
        QTest::addColumn<bool>("additional");
        QTest::addColumn<bool>("excess2019");   // is26Q27QFrom2019Q2
        QTest::addColumn<bool>("turnover2020"); // is26Q27QFrom2020Q2
        QTest::addColumn<bool>("liable2019");   // is27EQFrom2019Q2
        QTest::addColumn<bool>("salaryDetails");
        QTest::addColumn<bool>("regimeColumn");
        QTest::newRow("27Q 2012-13") << "27Q" << "2012-2013" << "Q2" << false << false << false << false << false << false << false;
        QTest::newRow("27Q 2013-14") << "27Q" << "2013-2014" << "Q2" << true << false << false << false << false << false << false;
        QTest::newRow("27Q 2016-17") << "27Q" << "2016-2017" << "Q1" << true << true << false << false << false << false << false;
        QTest::newRow("27EQ 2016-17") << "27EQ" << "2016-2017" << "Q1" << false << false << false << false << false << false << false;
        QTest::newRow("27EQ 2017-18") << "27EQ" << "2017-2018" << "Q1" << false << true << false << false << false << false << false;
        QTest::newRow("27EQ 2019-20 Q1") << "27EQ" << "2019-2020" << "Q1" << false << true << false << false << false << false << false;
        QTest::newRow("27EQ 2019-20 Q2") << "27EQ" << "2019-2020" << "Q2" << false << true << false << false << true << false << false;
        QTest::newRow("26Q 2016-17") << "26Q" << "2016-2017" << "Q3" << false << false << false << false << false << false << false;
        QTest::newRow("26Q 2019-20 Q1") << "26Q" << "2019-2020" << "Q1" << false << false << false << false << false << false << false;
        QTest::newRow("26Q 2019-20 Q2") << "26Q" << "2019-2020" << "Q2" << false << false << true << false << false << false << false;
        // This row is false for excess2019 although 2019-20 Q2 is true, so that gate also compares
        // the year and the quarter each on its own.
        QTest::newRow("26Q 2020-21 Q1") << "26Q" << "2020-2021" << "Q1" << false << false << false << false << false << false << false;
        // The 2020 gate opens here in Q3 of 2020-21, together with the 2019 gate.
        QTest::newRow("26Q 2020-21 Q3") << "26Q" << "2020-2021" << "Q3" << false << false << true << true << false << false << false;
        QTest::newRow("27Q 2021-22 Q2") << "27Q" << "2021-2022" << "Q2" << true << true << true << true << false << false << false;
        QTest::newRow("24Q 2019-20 Q4") << "24Q" << "2019-2020" << "Q4" << false << false << false << false << false << true << false;
        QTest::newRow("24Q 2020-21 Q3") << "24Q" << "2020-2021" << "Q3" << false << false << false << false << false << false << true;
        QTest::newRow("24Q 2020-21 Q4") << "24Q" << "2020-2021" << "Q4" << false << false << false << false << false << true << true;
        // Without a quarter, even the 24Q gates that hold in Q3 and Q4 of the same year are false.
        QTest::newRow("24Q 2020-21 no quarter") << "24Q" << "2020-2021" << "" << false << false << false << false << false << false << false;
    }
    void namedGates()
    {
        QFETCH(QString, form);
        QFETCH(QString, fyText);
        QFETCH(QString, quarter);
        const StatementPeriod p = StatementPeriod::make(form, fyText, quarter);
        QTEST(p.hasRemittanceFields(), "remittance");
        QTEST(p.hasAdditionalDetails(), "additional");
        QTEST(p.is26Q27QFrom2019Q2(), "excess2019");
        QTEST(p.is26Q27QFrom2020Q2(), "turnover2020");
        QTEST(p.is27EQFrom2019Q2(), "liable2019");
        QTEST(p.hasSalaryDetails(), "salaryDetails");
        QTEST(p.hasNewTaxRegimeColumn(), "regimeColumn");
    }

    // The schema upgrades pass every year gate when g_FY does not begin with four digits.
    void unreadableYear_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<bool>("from2013");
        QTest::addColumn<bool>("fromOrUnreadable2013");
        QTest::newRow("2012") << "201213" << false << false;
        QTest::newRow("2013") << "201314" << true << true;
        QTest::newRow("letters") << "20x213" << false << true;
        QTest::newRow("empty") << "" << false << true;
        QTest::newRow("short") << "201" << false << true;
    }
    void unreadableYear()
    {
        QFETCH(QString, fy);
        Session s;
        // The identity sets 2012-2013 first, then g_FY is replaced, so the answers show that
        // period() reads its year from g_FY: "201213" gives 2012 and "201314" gives 2013.
        s.setIdentity(S("24Q"), S("2012-2013"), S("Q4"));
        s.g_FY = fy;
        const StatementPeriod p = s.period();
        QTEST(p.from(2013), "from2013");
        QTEST(p.fromOrUnreadable(2013), "fromOrUnreadable2013");
    }

    // Parameter.Year is compared as text with "2023-2024".
    void parameterYear_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<bool>("from2023");
        QTest::newRow("2023-2024") << "2023-2024" << true;
        QTest::newRow("2025-2026") << "2025-2026" << true;
        QTest::newRow("2022-2023") << "2022-2023" << false;
        // As text, "2023" is a prefix of "2023-2024" and so sorts before it, which is why it does
        // not count as from 2023.
        QTest::newRow("2023 alone") << "2023" << false;
    }
    void parameterYear()
    {
        QFETCH(QString, year);
        // Uses the make overload with a fourth argument, the parameter year, in place of the
        // default, which is the financial year.
        QTEST(StatementPeriod::make(S("27Q"), S("2019-2020"), S("Q1"), year).parameterYearFrom2023(), "from2023");
    }

    void firstYearOfText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("year");
        QTest::newRow("year text") << "2009-2010" << 2009;
        // The compact six-digit spelling yields its first four digits as the year.
        QTest::newRow("compact") << "201011" << 2010;
        // An empty text gives year 0, the same value the "nothing" rows of the other tables
        // expect.
        QTest::newRow("empty") << "" << 0;
    }
    void firstYearOfText()
    {
        QFETCH(QString, text);
        QTEST(StatementPeriod::firstYearOf(text), "year");
    }
};

// QTEST_GUILESS_MAIN supplies main with a non-GUI application object, and the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TstPeriod)
#include "tst_period.moc"
