#pragma once
// The template sheet import of the current deductee editor. A workbook's sheet
// "Deductee_Addition" adds deductee rows to the challan chosen in the editor, each stored by the
// deductee save as an added row; a sheet "Deductee_Modification" (the layout the export for
// modification writes) modifies or deletes filed rows named by serial and challan.
//
// Each row is read, checked with its values filled in and only then stored: an addition row by
// the short check (ValidateDeducteeShort), a modification row by its checks
// (ModificationRowRefusal). The whole sheet is one transaction: the first row that is refused,
// or a sheet that cannot be read to its end, leaves nothing of the sheet stored.
//
// Window use (ImportTemplateSheet of frmTransFVU3):
//   TemplateImportHooks hooks;
//   hooks.beginAdd = [this] { BeginAddDeductee(); ... };
//   const TemplateImportResult r = ImportTemplateWorkbook(db, id, {path, challan, g_FromDownloaded, listEmpty}, hooks);
//   switch (r.outcome) { ... }   // the messages of each outcome are the window's
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeWorkbooks.h"
#include "platform/Database.h"
#include <QString>
#include <functional>
#include <optional>

namespace mendora {


// Reads the workbook at the request's path and stores its data sheet's rows, in one transaction.
// Throws DbError, naming the sheet row, when the database refuses a write (nothing is stored).
TemplateImportResult ImportTemplateWorkbook(Database& db, const DeducteeIdentity& id, const TemplateImportRequest& request,
                                            const TemplateImportHooks& hooks = {});

// What the editor adds to the message of a refused row.
QString TemplateStopMessage(int sheetRow);

} // namespace mendora
