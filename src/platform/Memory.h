#pragma once
#include <QtGlobal>

namespace mendora {

// Asks the system to back the whole 2 MB stretches of a large block, reserved and not yet
// written, with huge pages: the block is then filled at a dozen page faults in place of
// thousands, which on a virtual machine cost as much as the rows written into it. The memory
// and its contents are the same either way; a system without huge pages ignores the request.
void PreferHugePages(const void* data, qsizetype bytes);

} // namespace mendora
