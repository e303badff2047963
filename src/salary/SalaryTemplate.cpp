/*
 * Writes the salary import template workbook: one sheet named by kSalaryImportSheet with the
 * import headings, and on failure passes the writer's error message to the caller.
 */
#include "salary/SalaryTemplate.h"
#include "platform/WorkbookWriter.h"
#include "salary/SalaryImport.h"

namespace mendora {

bool WriteSalaryImportTemplate(const QString& path, QString* error)
{
    WorkbookWriter out(path);
    const bool ok = out.addSheet(kSalaryImportSheet) && out.writeHeading(SalaryImportHeadings()) && out.close();
    if (!ok && error)
        *error = out.error().message;
    return ok;
}

} // namespace mendora
