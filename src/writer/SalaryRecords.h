#pragma once
#include "writer/WriterState.h"

namespace mendora {

// C4: the SD records of w.salaryRows (added and deleted salary rows), with S16 and C6A after added rows.
void WriteSalaryRecords(WriterState& w);
// C5 salary part: one record per employee PAN correction of w.salaryRows.
void WriteSalaryPanRecords(WriterState& w);

} // namespace mendora
