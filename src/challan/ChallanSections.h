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

// Both lists while one challan is shown. A filed code the lists do not hold (one of an earlier
// scheme, such as "6CE" on Form 27EQ) comes first in both, and a stored correction the Correction
// list does not hold first in that one: the challan shows its codes, and a save that leaves the
// section alone keeps them.
struct ChallanSectionLists {
    QStringList submitted;
    QStringList correction;
};
ChallanSectionLists SectionListsShowing(const StatementPeriod& period, const QString& filed, const QString& stored);

} // namespace mendora
