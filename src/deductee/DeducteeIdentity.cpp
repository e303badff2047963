/*
 * Builds a statement period from a Session, either a given one or a fresh one set from form
 * number, year text and quarter, and reads the first year and the quarter number back out of its
 * texts.
 */
#include "deductee/DeducteeIdentity.h"
#include "platform/Vb.h"
#include "session/Session.h"

namespace mendora {

DeducteeIdentity DeducteeIdentity::fromSession(const Session& s)
{
    DeducteeIdentity id;
    id.formNo = s.g_FormNo;
    id.fy = s.g_FY;
    id.fyText = s.g_FYText;
    id.quarter = s.g_Quarter;
    id.parameterYear = s.g_ParameterYear;
    id.fyStart = s.g_FYStart;
    id.qtrStart = s.g_QtrStart;
    id.qtrEnd = s.g_QtrEnd;
    return id;
}

DeducteeIdentity DeducteeIdentity::make(const QString& formNo, const QString& fyText, const QString& quarter,
                                        const QString& parameterYear)
{
    Session s;
    s.setIdentity(formNo, fyText, quarter);
    // An empty parameter year falls back to the year text.
    s.g_ParameterYear = parameterYear.isEmpty() ? fyText : parameterYear;
    return fromSession(s);
}

int DeducteeIdentity::firstYear() const { return int(Val(fy.left(4))); }

int DeducteeIdentity::quarterNumber() const { return int(Val(quarter.mid(1))); }

} // namespace mendora
