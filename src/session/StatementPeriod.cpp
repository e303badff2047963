/*
 * Derives a statement's years from its year text: ClosingYearOf, which both year-code builders
 * call, and StatementPeriod, copied field by field from a Session; make fills a scratch Session
 * and reads it through fromSession, so tests and the program read alike.
 */
#include "session/StatementPeriod.h"
#include "session/StatementYears.h"
#include "platform/Vb.h"
#include "session/Session.h"
#include <algorithm>
#include <limits>

namespace mendora {

int StatementPeriod::firstYearOf(const QString& yearText) { return ValInt(yearText.left(4)); }

int ClosingYearOf(const QString& yearText)
{
    return ClosingYearOf(StatementPeriod::firstYearOf(yearText), QStringView(yearText).mid(4));
}

int ClosingYearOf(int firstYear, QStringView rest)
{
    // Widened to 64 bits so that first + 1 and the century step cannot overflow before the clamp
    // at the end.
    const qint64 first = firstYear;
    if (rest.startsWith(u'-'))
        rest = rest.mid(1);
    if (first == 0 && rest.isEmpty())
        return 0;   // no year at all
    qint64 closing = first + 1;
    // Two digits take the first year's century: 2019 with "20" gives 2020; 2099 with "00" gives
    // 2000, not after 2099, so 2100.
    if (rest.size() == 2 && rest[0].isDigit() && rest[1].isDigit()) {
        closing = first - first % 100 + rest.toInt();
        if (closing <= first)
            closing += 100;
    } else if (!rest.isEmpty()) {
        return ValInt(rest.toString());
    }
    return int(std::clamp<qint64>(closing, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

namespace {
// Adding 100 before the second modulo keeps a negative year's digits non-negative: -5 gives "95".
QString LastTwoDigits(qint64 year) { return QStringLiteral("%1").arg((year % 100 + 100) % 100, 2, 10, QLatin1Char('0')); }
} // namespace

QString FinancialYearCode(const QString& yearText)
{
    return yearText.left(4) + LastTwoDigits(ClosingYearOf(yearText));
}

QString AssessmentYearCode(const QString& yearText)
{
    return QString::number(qint64(StatementPeriod::firstYearOf(yearText)) + 1)
        + LastTwoDigits(qint64(ClosingYearOf(yearText)) + 1);
}

StatementPeriod StatementPeriod::fromSession(const Session& s)
{
    StatementPeriod p;
    p.m_form = s.g_FormNo;
    const QString head = s.g_FY.left(4);
    p.m_firstYear = firstYearOf(head);
    // Only exactly four digits count as readable; fromOrUnreadable lets anything else pass.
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
