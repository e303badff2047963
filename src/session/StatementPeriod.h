#pragma once
// The statement's period as the rules ask it: form, first year of the financial year, quarter
// and the dates. Made once from the Session (or from plain texts in tests and imports); every
// year or form gate asked in more than one place is one named question here, so no caller
// compares year texts by hand.
#include <QDate>
#include <QString>

namespace mendora {

class Session;

class StatementPeriod {
public:
    StatementPeriod() = default;
    // From g_FormNo, g_FYText and g_Quarter (and the Session's dates).
    static StatementPeriod fromSession(const Session& s);
    // From the form, "YYYY-YYYY" and "Q1".."Q4"; the dates follow.
    static StatementPeriod make(const QString& formNo, const QString& fyText, const QString& quarter);

    const QString& formNo() const { return m_form; }
    int firstYear() const { return m_firstYear; }  // 0 when no year is set
    int quarter() const { return m_quarter; }      // 1..4, 0 when none
    QDate fyStart() const { return m_fyStart; }
    QDate qtrStart() const { return m_qtrStart; }
    QDate qtrEnd() const { return m_qtrEnd; }

    // --- form ---------------------------------------------------------------------------
    bool isForm(const char* form) const { return m_form == QLatin1String(form); }
    bool is24Q() const { return isForm("24Q"); }
    bool is26Q() const { return isForm("26Q"); }
    bool is27Q() const { return isForm("27Q"); }
    bool is27EQ() const { return isForm("27EQ"); }
    bool isTcs() const { return is27EQ(); }

    // --- year -----------------------------------------------------------------------------
    // The first year of the financial year is `year` or later ("from 2013-14": from(2013)).
    bool from(int year) const { return m_firstYear >= year; }
    // The first year is `year` or earlier ("up to 2012-13": upTo(2012)).
    bool upTo(int year) const { return m_firstYear > 0 && m_firstYear <= year; }
    // Statements up to 2009-10 use the older editors and the older record layouts.
    bool olderLayout() const { return upTo(2009); }
    // From `year`, quarter `q` on, counted over years and quarters ("2019-20 Q2 on").
    bool fromQuarter(int year, int q) const
    {
        return m_firstYear > year || (m_firstYear == year && m_quarter >= q);
    }
    bool isQ4() const { return m_quarter == 4; }

    // --- gates asked by several areas -------------------------------------------------------
    // 24Q, fourth quarter: the statement carries salary detail records.
    bool hasSalaryDetails() const { return is24Q() && isQ4(); }
    // 26Q and 27Q from 2019-20 quarter 2 on.
    bool is26Q27QFrom2019Q2() const { return (is26Q() || is27Q()) && fromQuarter(2019, 2); }
    // The Chapter VI-A amount kept in the 80CCF column is still reported as section 80CCF (limit
    // 20000): statements up to 2012-13, except the fourth quarter of Form 24Q for 2012-13, which
    // already reports it as 80CCG (limit 25000).
    bool reports80CCF() const { return upTo(2012) && !(is24Q() && m_firstYear == 2012 && isQ4()); }

private:
    QString m_form;
    int m_firstYear = 0;
    int m_quarter = 0;
    QDate m_fyStart;
    QDate m_qtrStart;
    QDate m_qtrEnd;
};

} // namespace mendora
