#pragma once
// The export for modification: a challan's filed deductee rows written into a new modification
// workbook (the sheet "Deductee_Modification" with its heading row), ready for the corrected
// columns and the action, and for the template import to read back.
//
// Every export writes a fresh file: nothing of an earlier export or of an older file at the path
// stays in it. Rows are streamed from the database to the file; the challan is never held.
#include "deductee/DeducteeWorkbooks.h"
#include "platform/Database.h"
#include "platform/Workbook.h"
#include "session/StatementPeriod.h"
#include <QString>

namespace mendora {


// Writes the filed rows of the challan, in serial order, into a new workbook at `path` (replacing
// any file there). The rows of deductees added in this correction are left out; corrections of
// filed rows do not show: the sheet holds the rows as filed. A database that cannot be read, or a
// file that cannot be written, is said in the result (no file is left at the path then; the
// message says that an earlier one was removed first).
ModificationExportResult WriteModificationWorkbook(Database& db, const StatementPeriod& period, const QString& challan,
                                                   const QString& path);

} // namespace mendora
