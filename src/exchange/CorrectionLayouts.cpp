/*
 * Builds the column layouts of the correction workbooks from one shared table. Each entry gives a
 * caption, a cell kind and a sheet column for each of 24Q, 26Q and 27Q, where 0 means that form
 * has no such column. CorrectionLayoutFor keeps the entries present on the given form and pairs
 * each with the writer's field for its screen box. OperationMode turns the word in the operation
 * cell into a mode letter for the importer.
 */
#include "exchange/CorrectionLayouts.h"

namespace mendora {

namespace {
using In = DeducteeScreenValues;
constexpr auto T = CellKind::Text;
constexpr auto U = CellKind::UpperText;
constexpr auto A = CellKind::Amount;
constexpr auto R = CellKind::Rate;
constexpr auto D = CellKind::Date;
} // namespace

// The table is a function-local static, built once, and every LayoutColumn points into it. Its
// entries therefore outlive any layout made from them.
const QList<CorrectionColumn>& CorrectionColumns()
{
    // label, kind, sheet columns of 24Q, 26Q, 27Q, the box
    static const QList<CorrectionColumn> columns = {
        {"PAN Ref.", U, 4, 4, 4, &In::rPanRef},
        {"PAN of Deductee", U, 6, 7, 6, &In::rPan},
        {"Name of the Deductee", T, 7, 8, 7, &In::rName},
        {"Section Code", T, 0, 0, 8, &In::rSection},
        {"Date of Payment", D, 9, 10, 9, nullptr, &In::rPayDate},
        {"Date of Deduction", D, 10, 17, 16, nullptr, &In::rDedDate},
        {"Amount Paid / Credited", A, 11, 11, 10, &In::rGross},
        {"T.D.S", A, 12, 12, 11, &In::rTds},
        {"Surcharge", A, 13, 13, 12, &In::rSurcharge},
        {"Education Cess", A, 14, 14, 13, &In::rCess},
        {"Total Tax Deposited", A, 16, 16, 15, &In::rPaid},
        // On Form 24Q this column holds the employee serial number: nothing is taken.
        {"Rate of Tds", R, 0, 18, 17, &In::rRate},
        {"Reason for Non. Ded.", T, 18, 19, 18, &In::rReason},
        {"Certificate No.by AO", T, 0, 0, 19, &In::rCertNo},
        {"Rate as per IT Act", T, 0, 0, 20, &In::rItTdsRate},
        {"15CA", T, 0, 0, 22, &In::r15CA},
        {"Email", T, 0, 0, 25, &In::rEmail},
        {"Contact", T, 0, 0, 26, &In::rContact},
        {"Address", T, 0, 0, 27, &In::rAddress},
        {"TIN\\UIN", T, 0, 0, 28, &In::rTin},
    };
    return columns;
}

std::optional<CorrectionLayout> CorrectionLayoutFor(const QString& formNo)
{
    int form = -1;
    if (formNo == QLatin1String("24Q")) form = 0;
    else if (formNo == QLatin1String("26Q")) form = 1;
    else if (formNo == QLatin1String("27Q")) form = 2;
    // Any other form gets no layout, so the importer stops with the NoLayout outcome before it
    // opens the workbook.
    if (form < 0)
        return std::nullopt;
    CorrectionLayout layout;
    layout.formNo = formNo;
    for (const CorrectionColumn& c : CorrectionColumns()) {
        // For example, "Rate of Tds" has 0 on 24Q and is left out of that layout, while on 27Q it
        // is read from sheet column 17.
        const int sheetColumn = form == 0 ? c.sheetColumn24Q : form == 1 ? c.sheetColumn26Q : c.sheetColumn27Q;
        // The date entries have no text box, so their writer field comes from their date member.
        if (sheetColumn > 0)
            layout.columns.append({&c, sheetColumn, c.text ? CorrectionFieldOf(c.text) : CorrectionFieldOf(c.date)});
    }
    return layout;
}

QString OperationMode(const QString& word)
{
    // The words are matched exactly, so "add" or " Add" gives an empty mode, and the importer
    // counts that row as skipped.
    if (word == QLatin1String("Add") || word == QLatin1String("A")) return QStringLiteral("A");
    if (word == QLatin1String("Modify") || word == QLatin1String("U")) return QStringLiteral("U");
    if (word == QLatin1String("Delete") || word == QLatin1String("D")) return QStringLiteral("D");
    return QString();
}

} // namespace mendora
