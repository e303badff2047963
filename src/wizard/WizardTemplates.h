#pragma once
// The wizard's template workbooks that ship in the program folder, one per kind of form: the
// sheets CHALLAN (columns A to U), DEDUCTEE and DEDUCTOR, and SALARY for Form 24Q, each with its
// headings in row 1, so that a copy filled from row 2 passes the wizard's Verify.
#include <QString>
#include <QStringList>

namespace mendora {

// One form's list text for each template ("Form 24Q", "Form 27EQ", "Form 26Q"); the file of each
// is TemplateFileFor(form).
const QStringList& WizardTemplateForms();

// Writes the template of the form's list text to `path`. False with `error` set on failure.
bool WriteWizardTemplate(const QString& formText, const QString& path, QString* error);

} // namespace mendora
