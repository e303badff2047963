#pragma once
// The statement identity as the deductee editor's rules read it is the statement period: form,
// year, quarter, the deductor row's year and the quarter dates, a plain value so that the rules
// run without a Session (tests, the spreadsheet exchange).
#include "session/StatementPeriod.h"

namespace mendora {

using DeducteeIdentity = StatementPeriod;

} // namespace mendora
