#pragma once
#include "writer/WriterState.h"

namespace mendora {

// Writes the BH record of a batch (71 fields, each followed by "^"). lineNo must already be
// advanced for it; for C2, C3 and C9 g_ChallanTotal holds the batch's deposit total.
void WriteBatchHeader(WriterState& w, int batchNo, const QString& correctionType);

} // namespace mendora
