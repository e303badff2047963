/*
 * Builds the table of workbook operations the deductee editors call through. It fills each entry
 * with this exchange's function: the modification export, the template import and its stop
 * message, the correction import and its report, and the older-form import.
 */
#include "exchange/ExchangeWorkbooks.h"
#include "exchange/CorrectionImport.h"
#include "exchange/ModificationExport.h"
#include "exchange/OlderDeducteeImport.h"
#include "exchange/TemplateImport.h"

namespace mendora {

DeducteeWorkbooks ExchangeWorkbooks()
{
    DeducteeWorkbooks w;
    w.exportForModification = WriteModificationWorkbook;
    w.importTemplate = ImportTemplateWorkbook;
    w.templateStopMessage = TemplateStopMessage;
    w.importCorrection = ImportCorrectionWorkbook;
    w.reportCorrectionImport = ReportCorrectionImport;
    w.importOlderWorkbook = older::ImportDeducteeWorkbook;
    return w;
}

} // namespace mendora
