#pragma once
// The section codes a challan may carry (collection codes on Form 27EQ), by form and, for the
// editor of 2010-11 on, by year and quarter. The Correction list ends with an empty entry, which
// leaves the corrected code empty.
#include "session/StatementPeriod.h"
#include <QStringList>

namespace mendora {

// Entries of cmbTdsCode(0), the Submitted list.
QStringList ChallanSectionCodes(const StatementPeriod& period);
// Entries of cmbTdsCode(1), the Correction list: the same codes and one empty entry last.
QStringList CorrectionSectionCodes(const StatementPeriod& period);

} // namespace mendora
