/*
 * resetVerify rebuilds the state from its defaults, which also drops any open workbook, and keeps
 * the two load values; releaseWorkbook marks every sheet as not found.
 */
#include "wizard/WizardState.h"

namespace mendora {

void WizardState::resetVerify()
{
    const bool dayFirst = g_WizDayFirst;
    const int mode = g_WizExcelMode;
    *this = WizardState();
    g_WizDayFirst = dayFirst;
    g_WizExcelMode = mode;
}

void WizardState::releaseWorkbook()
{
    g_WizWorkbook.reset();
    g_WizChallanSheet = g_WizDeducteeSheet = g_WizDeductorSheet = g_WizSalarySheet = -1;
}

} // namespace mendora
