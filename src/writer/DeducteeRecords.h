#pragma once
#include "writer/WriterState.h"

namespace mendora {

// Writes the DD records of one challan (batches C3, C5 and C9); with deltas, sums what they change
// in the challan record (the caller then holds them until it has written that record).
// challanPeriod is the challan's Period read as a whole number.
// Returns the number of records written.
qint64 WriteDeducteeRecords(WriterState& w, int batchNo, int challanPeriod, ChallanDeltas* deltas = nullptr);

} // namespace mendora
