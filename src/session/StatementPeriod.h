#pragma once
// The statement's period as the rules ask it: form, first year of the financial year, quarter,
// the deductor row's year and the dates. Made once from the Session (or from plain texts in
// tests); every year or form gate asked in more than one place is one named question here, so
// no caller reads or compares year texts by hand.
//
// The first year is the whole number in the first four characters of g_FY (2019 for "201920")
// and the quarter the number in g_Quarter after its first character (2 for "Q2"); a year gate
// compares these numbers, each on its own: "from 2019, quarter 2 or later" does not hold in
// quarter 1 of 2020-21.
#include <QDate>
#include <QString>

namespace mendora {

class Session;

class StatementPeriod {
public:
    StatementPeriod() = default;
    // From g_FormNo, g_FY, g_Quarter, g_ParameterYear and the Session's dates.
    static StatementPeriod fromSession(const Session& s);
    // From the form, "YYYY-YYYY" and "Q1".."Q4" as the hub sets them (the dates follow); the
    // deductor row's year defaults to the financial year.
    static StatementPeriod make(const QString& formNo, const QString& fyText, const QString& quarter,
                                const QString& parameterYear = QString());
    // The first year of a year text such as "2019-2020" or "201920" (0 when it has none).
    static int firstYearOf(const QString& yearText);

    const QString& formNo() const { return m_form; }
    int firstYear() const { return m_firstYear; }     // 0 when no year is set
    int quarter() const { return m_quarter; }         // 0 when none
    const QString& quarterText() const { return m_quarterText; }
    const QString& parameterYear() const { return m_parameterYear; }   // Parameter.Year, "YYYY-YYYY"
    QDate fyStart() const { return m_fyStart; }
    QDate qtrStart() const { return m_qtrStart; }
    QDate qtrEnd() const { return m_qtrEnd; }

    // --- form -----------------------------------------------------------------------------
    bool isForm(const char* form) const { return m_form == QLatin1String(form); }
    bool is24Q() const { return isForm("24Q"); }
    bool is26Q() const { return isForm("26Q"); }
    bool is27Q() const { return isForm("27Q"); }
    bool is27EQ() const { return isForm("27EQ"); }
    bool is26Qor27Q() const { return is26Q() || is27Q(); }

    // --- year and quarter ---------------------------------------------------------------------
    // The first year is `year` or later ("from 2013-14": from(2013)).
    bool from(int year) const { return m_firstYear >= year; }
    // The first year is `year` or earlier; no year at all counts as earlier.
    bool upTo(int year) const { return m_firstYear <= year; }
    // From `year` on, and in each such year only from quarter `q` on.
    bool fromInQuarters(int year, int q) const { return from(year) && m_quarter >= q; }
    // Quarter `q` of `year` and every quarter after it, counted over the years ("2014-15 Q3 on").
    bool fromQuarterOf(int year, int q) const
    {
        return m_firstYear > year || (m_firstYear == year && m_quarter >= q);
    }
    bool isQ4() const { return m_quarter == 4; }
    // The schema upgrades' year test: a g_FY that does not begin with four digits passes it, so
    // that every column group is added.
    bool fromOrUnreadable(int year) const { return !m_yearReadable || from(year); }

    // --- gates asked in several places ---------------------------------------------------------
    // Statements up to 2009-10 use the older editors, writer and validation utility.
    static bool olderLayout(int firstYear) { return firstYear <= 2009; }
    bool olderLayout() const { return olderLayout(m_firstYear); }
    // 24Q, fourth quarter: the statement carries salary detail records.
    bool hasSalaryDetails() const { return is24Q() && isQ4(); }
    // 27Q from 2013-14: rate under the act, nature and country of remittance, 15CA.
    bool hasRemittanceFields() const { return is27Q() && from(2013); }
    // 27Q from 2016-17 and 27EQ from 2017-18: the deductee's additional details of reason "C"
    // (contacts of 27Q, non-resident flags of 27EQ).
    bool hasAdditionalDetails() const { return (is27Q() && from(2016)) || (is27EQ() && from(2017)); }
    // 26Q and 27Q from 2019-20, quarters 2 to 4: the amount in excess of one crore (94N).
    bool is26Q27QFrom2019Q2() const { return is26Qor27Q() && fromInQuarters(2019, 2); }
    // 26Q and 27Q from 2020-21, quarters 2 to 4: the turnover amounts below and above one crore.
    bool is26Q27QFrom2020Q2() const { return is26Qor27Q() && fromInQuarters(2020, 2); }
    // 27EQ from 2019-20, quarters 2 to 4: liable-to-TDS flag and challan of sections 6CO to 6CR.
    bool is27EQFrom2019Q2() const { return is27EQ() && fromInQuarters(2019, 2); }
    // Parameter.Year not below "2023-2024", compared as text: the regime flag of 115BAC.
    bool parameterYearFrom2023() const { return m_parameterYear >= QLatin1String("2023-2024"); }
    // 24Q from 2020-21 (or a year that cannot be read) with a quarter: Salary has NewTaxRegime.
    bool hasNewTaxRegimeColumn() const { return is24Q() && fromOrUnreadable(2020) && m_quarter >= 1; }
    // The Chapter VI-A amount kept in the 80CCF column is still reported as section 80CCF (limit
    // 20000): statements up to 2012-13, except the fourth quarter of Form 24Q for 2012-13, which
    // already reports it as 80CCG (limit 25000).
    bool reports80CCF() const { return upTo(2012) && !(is24Q() && m_firstYear == 2012 && isQ4()); }

private:
    QString m_form;
    int m_firstYear = 0;
    bool m_yearReadable = false;
    int m_quarter = 0;
    QString m_quarterText;
    QString m_parameterYear;
    QDate m_fyStart;
    QDate m_qtrStart;
    QDate m_qtrEnd;
};

} // namespace mendora
