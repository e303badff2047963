#include "exchange/CorrectionLayouts.h"

namespace mendora {

namespace {
using In = DeducteeScreenValues;
constexpr auto T = CellKind::Text;
constexpr auto U = CellKind::UpperText;
constexpr auto A = CellKind::Amount;
constexpr auto R = CellKind::Rate;
constexpr auto D = CellKind::Date;
constexpr auto All = ColumnGate::Always;
} // namespace

const QList<CorrectionColumn>& CorrectionColumns()
{
    // column, label, kind, sheet columns of 24Q, 26Q, 27Q, gate, the save's input
    static const QList<CorrectionColumn> columns = {
        {"PanRef", "PAN Ref.", U, 4, 4, 4, All, &In::rPanRef},
        {"Pan", "PAN of Deductee", U, 6, 7, 6, All, &In::rPan},
        {"PartyName", "Name of the Deductee", T, 7, 8, 7, All, &In::rName},
        {"RSection", "Section Code", T, 0, 0, 8, ColumnGate::From2013, &In::rSection},
        {"DocDt", "Date of Payment", D, 9, 10, 9, All, nullptr, &In::rPayDate},
        {"DedDt", "Date of Deduction", D, 10, 17, 16, All, nullptr, &In::rDedDate},
        {"DocAmt", "Amount Paid / Credited", A, 11, 11, 10, All, &In::rGross},
        {"GrossAmt", "T.D.S", A, 12, 12, 11, All, &In::rTds},
        {"SurAmt", "Surcharge", A, 13, 13, 12, All, &In::rSurcharge},
        {"EduCess", "Education Cess", A, 14, 14, 13, All, &In::rCess},
        {"TaxAllot", "Total Tax Deposited", A, 16, 16, 15, All, &In::rPaid},
        // On Form 24Q this column holds the employee serial number: nothing is taken.
        {"TdsRate", "Rate of Tds", R, 0, 18, 17, All, &In::rRate},
        {"SplSection", "Reason for Non. Ded.", T, 18, 19, 18, All, &In::rReason},
        {"RCertNo", "Certificate No.by AO", T, 0, 0, 19, ColumnGate::From2013, &In::rCertNo},
        {"RItTdsRate", "Rate as per IT Act", T, 0, 0, 20, ColumnGate::Remittance, &In::rItTdsRate},
        {"R15CA", "15CA", T, 0, 0, 22, ColumnGate::Remittance, &In::r15CA},
        {"REmailIdDeductee", "Email", T, 0, 0, 25, All, &In::rEmail},
        {"RContactDeductee", "Contact", T, 0, 0, 26, All, &In::rContact},
        {"RAddressDeductee", "Address", T, 0, 0, 27, All, &In::rAddress},
        {"RTINDeductee", "TIN\\UIN", T, 0, 0, 28, All, &In::rTin},
    };
    return columns;
}

std::optional<CorrectionLayout> CorrectionLayoutFor(const QString& formNo)
{
    int form = -1;
    if (formNo == QLatin1String("24Q")) form = 0;
    else if (formNo == QLatin1String("26Q")) form = 1;
    else if (formNo == QLatin1String("27Q")) form = 2;
    if (form < 0)
        return std::nullopt;
    CorrectionLayout layout;
    layout.formNo = formNo;
    for (const CorrectionColumn& c : CorrectionColumns()) {
        const int sheetColumn = form == 0 ? c.sheetColumn24Q : form == 1 ? c.sheetColumn26Q : c.sheetColumn27Q;
        if (sheetColumn > 0)
            layout.columns.append({&c, sheetColumn});
    }
    return layout;
}

QString OperationMode(const QString& word)
{
    if (word == QLatin1String("Add") || word == QLatin1String("A")) return QStringLiteral("A");
    if (word == QLatin1String("Modify") || word == QLatin1String("U")) return QStringLiteral("U");
    if (word == QLatin1String("Delete") || word == QLatin1String("D")) return QStringLiteral("D");
    return QString();
}

} // namespace mendora
