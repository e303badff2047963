#include "session/StatementPeriod.h"
#include "platform/Vb.h"
#include "session/Session.h"
#include <algorithm>

namespace mendora {

int StatementPeriod::firstYearOf(const QString& yearText) { return ValInt(yearText.left(4)); }

StatementPeriod StatementPeriod::fromSession(const Session& s)
{
    StatementPeriod p;
    p.m_form = s.g_FormNo;
    const QString head = s.g_FY.left(4);
    p.m_firstYear = firstYearOf(head);
    p.m_yearReadable = head.size() == 4 && std::all_of(head.cbegin(), head.cend(), [](QChar c) { return c.isDigit(); });
    p.m_quarterText = s.g_Quarter;
    p.m_quarter = ValInt(s.g_Quarter.mid(1));   // "Q4e11" is held, never overflows
    p.m_parameterYear = s.g_ParameterYear;
    p.m_fyStart = s.g_FYStart;
    p.m_qtrStart = s.g_QtrStart;
    p.m_qtrEnd = s.g_QtrEnd;
    return p;
}

StatementPeriod StatementPeriod::make(const QString& formNo, const QString& fyText, const QString& quarter,
                                      const QString& parameterYear)
{
    Session s;
    s.setIdentity(formNo, fyText, quarter);
    s.g_ParameterYear = parameterYear.isEmpty() ? fyText : parameterYear;
    return fromSession(s);
}

} // namespace mendora
