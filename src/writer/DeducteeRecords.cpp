#include "writer/DeducteeRecords.h"

namespace mendora {

void WriteDeducteeRecords(WriterState&, int, int)
{
}

} // namespace mendora
