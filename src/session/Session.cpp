/*
 * Keeps the session's identity variables in step: the form number, the year texts and codes
 * derived from the financial year text, and the year and quarter dates. setFinancialYear calls
 * setQuarter with the stored g_Quarter, so the quarter text must be stored before the year is set.
 * That way the quarter dates always follow the current year text.
 */
#include "session/Session.h"
#include "session/StatementYears.h"
#include "platform/Dates.h"

namespace mendora {

Session::Session() = default;

void Session::setIdentity(const QString& formNo, const QString& fyText, const QString& quarter)
{
    setFormNo(formNo);
    g_Quarter = quarter;      // the year rule reruns the quarter rule with the new text
    setFinancialYear(fyText);
    // With an empty year, setFinancialYear returns before it reaches setQuarter, so the quarter is
    // applied here instead.
    if (fyText.trimmed().isEmpty())
        setQuarter(quarter);
}

void Session::setFormNo(const QString& formNo) { g_FormNo = formNo; }

void Session::setFinancialYear(const QString& fyText)
{
    // Blank text clears the year fields but leaves the quarter dates as they were.
    if (fyText.trimmed().isEmpty()) {
        g_FYText.clear();
        g_FY.clear();
        g_AYCode.clear();
        g_FYStart = QDate();
        return;
    }
    g_FYText = fyText;
    g_FY = FinancialYearCode(fyText);
    g_AYCode = AssessmentYearCode(fyText);
    setQuarter(g_Quarter);   // and the year's first day
}

void Session::setQuarter(const QString& quarter)
{
    g_Quarter = quarter;
    const int y1 = StatementPeriod::firstYearOf(g_FYText);
    const int y2 = ClosingYearOf(g_FYText);
    g_FYStart = FinancialYearDays(y1, y2).first;   // none without a year
    // Cleared first, so an empty quarter leaves all three invalid; g_QtrEndCopy always equals
    // g_QtrEnd after this call.
    g_QtrStart = QDate();
    g_QtrEnd = QDate();
    g_QtrEndCopy = QDate();
    if (quarter.trimmed().isEmpty())
        return;
    const DaySpan days = QuarterDays(y1, y2, quarter);
    g_QtrStart = days.first;
    g_QtrEnd = days.last;
    g_QtrEndCopy = g_QtrEnd;
}

void Session::clearIdentity()
{
    g_FormNo.clear();
    setFinancialYear(QString());
    // Needed because setFinancialYear with empty text does not clear the quarter or its dates.
    setQuarter(QString());
}

int Session::firstYear() const { return period().firstYear(); }

} // namespace mendora
