#pragma once
// The exchange's operations as the deductee editors call them (deductee/DeducteeWorkbooks.h):
//   SetDeducteeWorkbooks(ExchangeWorkbooks());   // app's wiring, and tests of the editors' frames
#include "deductee/DeducteeWorkbooks.h"

namespace mendora {

DeducteeWorkbooks ExchangeWorkbooks();

} // namespace mendora
