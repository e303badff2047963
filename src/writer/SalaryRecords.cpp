#include "writer/SalaryRecords.h"

namespace mendora {

void WriteSalaryRecords(WriterState&)
{
}

void WriteSalaryPanRecords(WriterState&)
{
}

} // namespace mendora
