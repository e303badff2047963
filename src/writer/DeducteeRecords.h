#pragma once
#include "writer/WriterState.h"

namespace mendora {

// Writes the DD records of one challan (batches C3, C5 and C9), right after its CD record.
// challanPeriod is the challan's Period read as a whole number.
void WriteDeducteeRecords(WriterState& w, int batchNo, int challanPeriod);

} // namespace mendora
