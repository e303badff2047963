/*
 * Holds the single column table that both the modification export and the template import go by,
 * and builds the sheet's heading row from it. Each entry gives a sheet column and its heading, the
 * Tran column the export writes and how, and the RTran column a Modify row sets and how its cell
 * is read. Cells and headings are placed by column number, so column c lands at index c - 1. The
 * first heading carries the form's tag, which lets the import tell the layout.
 */
#include "exchange/ModificationSheet.h"

namespace mendora {

// The 26Q/27Q check comes first. A period that is neither gets an empty tag, and then the first
// heading gets no tag.
QString TemplateFormTag(const StatementPeriod& period)
{
    if (period.is26Qor27Q())
        return QStringLiteral("(412)");
    if (period.is24Q())
        return QStringLiteral("(313)");
    return QString();
}

// The table is built once, on the first call, and the same list is returned by reference to every
// caller. Positions in the list do not place cells; each entry's column number does.
const QList<ModificationColumn>& ModificationSheetColumns()
{
    using E = ExportAs;
    using V = SheetValue;
    // column, heading, Tran column and how it is written, RTran column and how its cell is read
    static const QList<ModificationColumn> columns = {
        {1, "Deductee Serial No.", "DDSrNo", E::Stored, nullptr, V::Whole},
        {2, "Challan Serial No.", "Period", E::Stored, nullptr, V::Text},
        {3, "PAN Ref. No.", "PanRef", E::Stored, "PanRef", V::Text},
        {4, "GL Code", "Glcd", E::Stored, nullptr, V::Text},
        {5, "Deductee Code (Corrected)", nullptr, E::None, "Status", V::Whole},
        {6, "Action (Modify / Delete)", nullptr, E::None, nullptr, V::Text},
        {7, "PAN of Deductee", "Pan", E::Stored, nullptr, V::Text},
        {8, "PAN of Deductee (Corrected)", nullptr, E::None, "Pan", V::Text},
        {9, "Name of the Deductee", "PartyName", E::Stored, nullptr, V::Text},
        {10, "Name of the Deductee (Corrected)", nullptr, E::None, "PartyName", V::Text},
        {11, "Section Code", "Section", E::Stored, nullptr, V::Text},
        {13, "Date of Payment", "DocDt", E::Stored, nullptr, V::Date},
        {14, "Date of Payment (Corrected)", nullptr, E::None, "DocDt", V::Date},
        {15, "Amount Paid / Credited", "DocAmt", E::Number, nullptr, V::Amount},
        {16, "Amount Paid / Credited (Corrected)", nullptr, E::None, "DocAmt", V::Amount},
        {17, "TDS", "GrossAmt", E::Number, nullptr, V::Amount},
        {18, "TDS (Corrected)", nullptr, E::None, "GrossAmt", V::Amount},
        {19, "Surcharge", "SurAmt", E::Number, nullptr, V::Amount},
        {20, "Surcharge (Corrected)", nullptr, E::None, "SurAmt", V::Amount},
        {21, "Education Cess", "EduCess", E::Number, nullptr, V::Amount},
        {22, "Education Cess (Corrected)", nullptr, E::None, "EduCess", V::Amount},
        {23, "TDS + Surcharge + Education Cess", nullptr, E::TaxSum, nullptr, V::Amount},
        {24, "Total Tax Deposited (Corrected)", nullptr, E::None, "TaxAllot", V::Amount},
        {25, "Total Tax Deducted", "TdsAmt", E::Number, nullptr, V::Amount},
        {26, "Total Tax Deducted (Corrected)", nullptr, E::None, "TdsAmt", V::Amount},
        {27, "Date of Deduction", "DedDt", E::Stored, nullptr, V::Date},
        {28, "Date of Deduction (Corrected)", nullptr, E::None, "DedDt", V::Date},
        {29, "Rate of TDS", "TdsRate", E::Stored, nullptr, V::Rate},
        {30, "Rate of TDS (Corrected)", nullptr, E::None, "TdsRate", V::Rate},
        {31, "Reason for Non-deduction", "SplSection", E::Stored, nullptr, V::Text},
        {32, "Reason for Non-deduction (Corrected)", nullptr, E::None, "SplSection", V::Text},
        {33, "Certificate No. by AO", "CertNo", E::Stored, nullptr, V::Text},
    };
    return columns;
}

QStringList ModificationHeadings(const StatementPeriod& period)
{
    // The list starts as ModificationColumnNo::Last - 1 (33) empty texts, so a column number with
    // no table entry keeps a blank heading.
    QStringList headings(ModificationColumnNo::Last - 1);
    for (const ModificationColumn& c : ModificationSheetColumns())
        headings[c.column - 1] = QString::fromLatin1(c.heading);
    // The import tells the form's layout by the tag at the end of the first heading.
    const QString tag = TemplateFormTag(period);
    // Example: on Form 24Q the first heading becomes "Deductee Serial No. (313)".
    if (!tag.isEmpty())
        headings[0] += QLatin1Char(' ') + tag;
    return headings;
}

} // namespace mendora
