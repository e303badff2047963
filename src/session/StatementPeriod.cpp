#include "session/StatementPeriod.h"
#include "session/Session.h"

namespace mendora {

namespace {

int leadingDigits(const QString& text, int count)
{
    int value = 0;
    int seen = 0;
    for (QChar c : text) {
        if (seen == count || !c.isDigit())
            break;
        value = value * 10 + c.digitValue();
        ++seen;
    }
    return seen == count ? value : 0;
}

int quarterOf(const QString& quarter)
{
    if (quarter.size() == 2 && quarter.at(0) == QLatin1Char('Q') && quarter.at(1) >= QLatin1Char('1')
        && quarter.at(1) <= QLatin1Char('4'))
        return quarter.at(1).digitValue();
    return 0;
}

} // namespace

StatementPeriod StatementPeriod::make(const QString& formNo, const QString& fyText, const QString& quarter)
{
    StatementPeriod p;
    p.m_form = formNo;
    p.m_firstYear = leadingDigits(fyText, 4);
    p.m_quarter = quarterOf(quarter);
    if (p.m_firstYear > 0) {
        const int y = p.m_firstYear;
        p.m_fyStart = QDate(y, 4, 1);
        switch (p.m_quarter) {
        case 1: p.m_qtrStart = QDate(y, 4, 1); p.m_qtrEnd = QDate(y, 6, 30); break;
        case 2: p.m_qtrStart = QDate(y, 7, 1); p.m_qtrEnd = QDate(y, 9, 30); break;
        case 3: p.m_qtrStart = QDate(y, 10, 1); p.m_qtrEnd = QDate(y, 12, 31); break;
        case 4: p.m_qtrStart = QDate(y + 1, 1, 1); p.m_qtrEnd = QDate(y + 1, 3, 31); break;
        default: break;
        }
    }
    return p;
}

StatementPeriod StatementPeriod::fromSession(const Session& s)
{
    StatementPeriod p = make(s.g_FormNo, s.g_FYText, s.g_Quarter);
    // The Session's dates are the ones the hub set; keep them where it has them.
    if (s.g_FYStart.isValid()) p.m_fyStart = s.g_FYStart;
    if (s.g_QtrStart.isValid()) p.m_qtrStart = s.g_QtrStart;
    if (s.g_QtrEnd.isValid()) p.m_qtrEnd = s.g_QtrEnd;
    return p;
}

} // namespace mendora
