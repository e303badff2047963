#pragma once
// The older editor's list is the one deductee list holding keys (DeducteeListModel.h).
#include "deductee/DeducteeListModel.h"

namespace mendora {

using OlderDeducteeListModel = DeducteeListModel;

} // namespace mendora
