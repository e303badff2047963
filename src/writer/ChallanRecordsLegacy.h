#pragma once
// The older composition of the challan record, by the old deductor status letters: "O" (others)
// fills the bank challan fields, "C" (government) the transfer voucher fields. 38 fields, no year
// gates, no fees, no part in the CSI rule.
#include "writer/WriterState.h"

namespace mendora {

// One CD record per row of w.challanList, each followed by its DD records in C5, C3 and C9.
// Throws WriterError naming a challan whose number or filed date is missing where the record
// needs it.
void WriteChallanRecordsLegacy(WriterState& w, int batchNo);

} // namespace mendora
