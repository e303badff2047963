#pragma once
// The salary import template that ships in the program folder: a workbook whose only sheet,
// "Salary_Corrected", carries the import's 96 headings in row 1, ready to be filled from row 2.
#include <QString>

namespace mendora {

inline const QString kSalaryImportTemplate = QStringLiteral("SalaryImportDataFinalTemplate.xlsx");

// Writes the template to `path`. False with `error` set when it could not be written.
bool WriteSalaryImportTemplate(const QString& path, QString* error);

} // namespace mendora
