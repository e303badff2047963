/*
 * Writes the wizard's blank template workbooks, whose sheets hold only a heading row.
 * WriteWizardTemplate picks the deductee headings from the form text, then adds CHALLAN with the
 * shared challan headings, DEDUCTEE and DEDUCTOR, plus SALARY for Form 24Q, and closes the file.
 * The first failing step skips everything after it, and the writer's message is returned.
 */
#include "wizard/WizardTemplates.h"
#include "platform/WorkbookWriter.h"
#include "wizard/ChallanSheet.h"

namespace mendora {

namespace {

// The deductee rows of the non-salary forms, and of Form 24Q (employees, no section or rate).
const QStringList kDeducteeHeadings{
    "Challan Serial No. (CHALLAN SrNo.)", "Deductee Serial No.", "Correction Mode (U / A / D)",
    "Deductee Code (01 Company / 02 Other)", "Last PAN", "PAN of the Deductee", "PAN Reference No.",
    "Name of the Deductee", "Section Code", "Amount Paid / Credited", "Date of Payment / Credit (dd/mm/yyyy)",
    "TDS", "Surcharge", "Education Cess", "Total Tax Deducted", "Last Total Tax Deducted", "Total Tax Deposited",
    "Last Total Tax Deposited", "Date of Deduction (dd/mm/yyyy)", "Rate of Deduction", "Paid by Book Entry (Y / N)",
    "Grossing Up (27Q: Y / N)", "Reason for Lower / No Deduction"};

// These 23 headings serve Form 27EQ and meet the same 23-field minimum as the deductee headings.
const QStringList kCollecteeHeadings{
    "Challan Serial No. (CHALLAN SrNo.)", "Collectee Serial No.", "Correction Mode (U / A / D)",
    "Collectee Code (01 Company / 02 Other)", "Last PAN", "PAN of the Collectee", "PAN Reference No.",
    "Name of the Collectee", "Collection Code", "Total Value of Purchase", "Amount Received / Debited",
    "Date of Receipt / Debit (dd/mm/yyyy)", "TCS", "Surcharge", "Education Cess", "Total Tax Collected",
    "Last Total Tax Collected", "Total Tax Deposited", "Last Total Tax Deposited",
    "Date of Collection (dd/mm/yyyy)", "Rate of Collection", "Paid by Book Entry (Y / N)",
    "Reason for Lower / No Collection"};

// These 18 headings serve Form 24Q, whose DEDUCTEE sheet Verify accepts with 18 fields.
const QStringList kEmployeeHeadings{
    "Challan Serial No. (CHALLAN SrNo.)", "Deductee Serial No.", "Correction Mode (U / A / D)",
    "Employee Serial No.", "Last PAN", "PAN of the Employee", "PAN Reference No.", "Name of the Employee",
    "Amount Paid / Credited", "Date of Payment / Credit (dd/mm/yyyy)", "TDS", "Surcharge", "Education Cess",
    "Total Tax Deducted", "Last Total Tax Deducted", "Total Tax Deposited", "Last Total Tax Deposited",
    "Date of Deduction (dd/mm/yyyy)"};

// Verify finds the DEDUCTOR sheet only by name and sets no field minimum for it.
const QStringList kDeductorHeadings{
    "TAN", "PAN of the Deductor", "Name of the Deductor", "Branch / Division", "Address 1", "Address 2",
    "Address 3", "Address 4", "Address 5", "State", "PIN Code", "E-mail", "STD Code", "Telephone",
    "Deductor Type (Govt. / Others)", "Name of the Responsible Person", "Designation of the Responsible Person",
    "Responsible Person's E-mail", "Responsible Person's Telephone", "Original PRN", "Last PRN"};

// Written only for Form 24Q; Verify refuses a SALARY sheet in a workbook of any other form.
const QStringList kSalaryHeadings{
    "Employee Serial No.", "PAN of the Employee", "PAN Reference No.", "Name of the Employee",
    "Category (W / S / G)", "Employed From (dd/mm/yyyy)", "Employed To (dd/mm/yyyy)", "Taxable Salary",
    "Entertainment Allowance 16(ii)", "Professional Tax 16(iii)", "Income Chargeable under Salaries",
    "Other Income Reported", "Gross Total Income", "Deduction under Section 80C",
    "Deductions under Other Sections of Chapter VI-A", "Total Deductions under Chapter VI-A",
    "Total Taxable Income", "Income Tax on Total Income", "Surcharge", "Education Cess",
    "Relief under Section 89", "Net Tax Payable", "Total Tax Deducted", "Shortfall / Excess"};

// The headings are written only when the sheet was added; a false from either call fails the
// template.
bool Sheet(WorkbookWriter& out, const QString& name, const QStringList& headings)
{
    return out.addSheet(name) && out.writeHeading(headings);
}

} // namespace

// There is no Form 27Q entry because TemplateFileFor maps 27Q to the same non-salary file as 26Q.
const QStringList& WizardTemplateForms()
{
    static const QStringList forms{QStringLiteral("Form 24Q"), QStringLiteral("Form 27EQ"), QStringLiteral("Form 26Q")};
    return forms;
}

bool WriteWizardTemplate(const QString& formText, const QString& path, QString* error)
{
    const bool salary = formText == u"Form 24Q";
    // Form 24Q takes the employee headings, Form 27EQ the collectee headings, and any other text
    // the deductee headings.
    const QStringList& deductees = salary ? kEmployeeHeadings
                                          : formText == u"Form 27EQ" ? kCollecteeHeadings : kDeducteeHeadings;
    WorkbookWriter out(path);
    bool ok = Sheet(out, QStringLiteral("CHALLAN"), ChallanSheetHeadings())
        && Sheet(out, QStringLiteral("DEDUCTEE"), deductees) && Sheet(out, QStringLiteral("DEDUCTOR"), kDeductorHeadings);
    // SALARY comes last, after the three shared sheets.
    if (ok && salary)
        ok = Sheet(out, QStringLiteral("SALARY"), kSalaryHeadings);
    // close() runs only when every sheet was written, and a failure to close also fails the
    // template.
    ok = ok && out.close();
    // `error` may be null, in which case the message is simply dropped.
    if (!ok && error)
        *error = out.error().message;
    return ok;
}

} // namespace mendora
