// Writes the spreadsheet templates of the program folder: the salary import template and the
// wizard's three templates.
#include "salary/SalaryTemplate.h"
#include "wizard/WelcomeChoices.h"
#include "wizard/WizardTemplates.h"
#include <QCoreApplication>
#include <QDir>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mktemplates <program folder>\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    QString error;
    bool ok = mendora::WriteSalaryImportTemplate(folder.filePath(mendora::kSalaryImportTemplate), &error);
    for (const QString& form : mendora::WizardTemplateForms())
        ok = ok && mendora::WriteWizardTemplate(form, folder.filePath(mendora::TemplateFileFor(form)), &error);
    if (!ok) {
        std::fprintf(stderr, "mktemplates: %s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
