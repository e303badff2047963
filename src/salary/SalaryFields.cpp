#include "salary/SalaryFields.h"

namespace mendora {

namespace {

using E = BoxEntry;
using K = SalaryKeyRule;

const QString kMain = QStringLiteral("FraSalary");
const QString kPeriod = QStringLiteral("FraPerEmp");

struct Builder {
    QList<SalaryField> fields;
    QString frame = kMain;

    Builder& in(const QString& f) { frame = f; return *this; }
    Builder& add(const char* box, const char* column, int maxLength, E entry, K keys, bool emptyToZero = false,
                 int fromYear = 0, bool only24Q = false)
    {
        fields.append(SalaryField{QString::fromLatin1(box), QString::fromLatin1(column), frame, maxLength, entry, keys,
                                  emptyToZero, fromYear, only24Q});
        return *this;
    }
};

// Employee, category and period of employment: the same in every editor.
void addIdentity(Builder& b)
{
    b.in(kMain)
        .add("txtEmpPan", "EmpPan", 10, E::Typed, K::Pan)
        .add("txtPanRef", "PanRefNo", 10, E::Typed, K::Any)
        .add("txtEmpName", "EmpName", 75, E::Typed, K::Any)
        .add("cmbCategory", "EmpCategory", 0, E::List, K::Any);
    b.in(kPeriod)
        .add("mskFromDate", "EmpFromDate", 0, E::Date, K::Any)
        .add("mskToDate", "EmpToDate", 0, E::Date, K::Any);
    b.in(kMain);
}

// Superannuation fund, landlords and lenders (2013-14 on); the tax deducted box takes one more
// character in the newest editor.
void addAdditionalDetails(Builder& b, int taxDeductedLength)
{
    b.in(QStringLiteral("fraSuperAnnuation"))
        .add("txtSuperAnnuation", "SuperAnnuationName", 75, E::Typed, K::Any)
        .add("mskFrom", "SuperAnnuationContributionFrom", 0, E::Date, K::Any)
        .add("mskTo", "SuperAnnuationContributionTo", 0, E::Date, K::Any)
        .add("txtPrincipalAndIntfrmSuperAnnuation", "PrincipalAndIntfrmSuperAnnuation", 14, E::Typed, K::Numeric)
        .add("txtAverageRate", "SuperAnnuationAverageRate", 14, E::Typed, K::Numeric)
        .add("txtAmtTaxDeducted", "SuperAnnuationAmtTaxDeducted", taxDeductedLength, E::Typed, K::Numeric);
    const struct { const char* frame; const char* prefix; } groups[] = {
        {"fraLandlordDetails", "LandLord"},
        {"fraLenderDetails", "Lender"},
    };
    for (const auto& g : groups) {
        b.in(QString::fromLatin1(g.frame));
        for (const char* part : {"PAN", "Name"}) {
            for (int n = 1; n <= 4; ++n) {
                const QByteArray column = QByteArray(g.prefix) + part + QByteArray::number(n);
                const QByteArray box = "txt" + column;
                b.add(box.constData(), column.constData(), part[0] == 'P' ? 10 : 75, E::Typed, K::Any, false, 2016);
            }
        }
    }
    b.in(kMain);
}

QList<SalaryField> fieldsFrom1819()
{
    Builder b;
    addIdentity(b);
    b.add("txtTotSal", "TolSalary", 15, E::Computed, K::Any, true)
        .add("txtEntAllowance", "EntnAllowance", 15, E::Typed, K::Numeric, true)
        .add("txtPtax", "PTax16", 15, E::Typed, K::Numeric, true)
        .add("txtStdDed", "StdDed", 15, E::Typed, K::Any)
        .add("txtRebate", "Rebate87", 15, E::Typed, K::Numeric)
        .add("txtOtherThenHPSource", "OtherIncome", 11, E::Typed, K::Numeric)
        .add("txtIncomeChargable", "IncomeFromSalary", 15, E::Computed, K::Any)
        .add("txtOtherSource", "IncomeOther", 11, E::Typed, K::Signed, true)
        .add("txtGrossTotIn", "GrossTotIncome", 14, E::Computed, K::Any)
        .add("txtGrossTotAmt", "TotalVIA", 14, E::Computed, K::Any, true)
        .add("txtTotTaxIncome", "TotTaxIncome", 14, E::ComputedEditable, K::Numeric, true)
        .add("txtIncomeTax", "IncomeTax", 15, E::Typed, K::Numeric, true)
        .add("txtSurcharge", "Surcharge", 15, E::Typed, K::Numeric, true)
        .add("txtEduCess", "EduCess", 15, E::Typed, K::Numeric, true)
        .add("txtRelief", "IncomeTaxRel", 15, E::Typed, K::Numeric, true)
        .add("txtNetIncome", "NetIncome", 15, E::Computed, K::Any)
        .add("txtTotTaxDed", "TotAmtOfTax", 15, E::Computed, K::Any, true)
        .add("txtShorfall", "SortfallTax", 15, E::Computed, K::Any)
        .add("txtTaxableAmt", "taxableAmt", 15, E::Computed, K::Any)
        .add("txtReportedAmt", "reportedAmt", 15, E::Typed, K::Numeric)
        .add("txtDedSource", "TotAmtTaxDed", 15, E::Typed, K::Numeric)
        .add("txtReportedTaxSrc", "RepAmtTaxDed", 15, E::Typed, K::Numeric)
        .add("cmbYNHigerRate", "TaxDedHigerRate", 0, E::List, K::Any)
        .add("cmbNewTaxRegime", "NewTaxRegime", 0, E::List, K::Any, false, 2020, true)
        .add("txtTotExamptions", "", 15, E::Computed, K::Any);

    b.in(QStringLiteral("fraTaxDetails"))
        .add("txtGrossSalA", "GrossSalaryA", 15, E::Typed, K::Numeric)
        .add("txtPerquisitesB", "ValueOfPerquisitesB", 15, E::Typed, K::Numeric)
        .add("txtProfitsInLieuC", "ProfitsInLieuOfSalaryC", 15, E::Typed, K::Numeric);

    b.in(QStringLiteral("fraExamptions"))
        .add("txtTravel", "TravelConcession", 15, E::Typed, K::Numeric)
        .add("txtGratuity", "Gratuity", 15, E::Typed, K::Numeric)
        .add("txtPension", "CommutedValuePension", 15, E::Typed, K::Numeric)
        .add("txtLeaveEncash", "LeaveEncashment", 15, E::Typed, K::Numeric)
        .add("txtHRA", "HRA", 15, E::Typed, K::Numeric)
        .add("txtOtherSec", "AmtOtherExemption", 15, E::Typed, K::Numeric)
        .add("txtOtherSplAllowance", "OtherSplAllowance", 15, E::Typed, K::Numeric, false, 2023, true);

    b.in(QStringLiteral("fraChapterVIA"))
        .add("txt80ccg", "80CCF", 15, E::Typed, K::Numeric, true)
        .add("txtOtherAmt", "Other80C", 15, E::Typed, K::Numeric, true)
        .add("txt80c", "80C", 15, E::Typed, K::Numeric, true)
        .add("txt80ccc", "80CCC", 15, E::Typed, K::Numeric)
        .add("txt80cccd1", "80CCD1", 15, E::Typed, K::Numeric)
        .add("txt80ccd1b", "80CCD1B", 15, E::Typed, K::Numeric)
        .add("txt80ccd2", "80CCD2", 15, E::Typed, K::Numeric)
        .add("txt80d", "80D", 15, E::Typed, K::Numeric)
        .add("txt80e", "80E", 15, E::Typed, K::Numeric)
        .add("txt80g", "80G", 15, E::Typed, K::Numeric)
        .add("txt80tta", "80TTA", 15, E::Typed, K::Numeric)
        .add("txtOther_Gross", "Other_Gross", 0, E::Typed, K::Any)
        .add("txtOther_Qual", "Other_Qualifying", 0, E::Typed, K::Any)
        .add("txt80C_Gross", "80C_Gross", 0, E::Typed, K::Any)
        .add("txt80CCC_Gross", "80CCC_Gross", 0, E::Typed, K::Any)
        .add("txt80cccd1_Gross", "80CCD1_Gross", 0, E::Typed, K::Any)
        .add("txt80ccd1b_Gross", "80CCD1B_Gross", 0, E::Typed, K::Any)
        .add("txt80ccd2_Gross", "80CCD2_Gross", 0, E::Typed, K::Any)
        .add("txt80d_Gross", "80D_Gross", 0, E::Typed, K::Any)
        .add("txt80e_Gross", "80E_Gross", 0, E::Typed, K::Any)
        .add("txt80g_Gross", "80G_Gross", 0, E::Typed, K::Any)
        .add("txt80g_Qualifying", "80G_Qualifying", 0, E::Typed, K::Any)
        .add("txt80tta_Gross", "80TTA_Gross", 0, E::Typed, K::Any)
        .add("txt80tta_Qualifying", "80TTA_Qualifying", 0, E::Typed, K::Any);

    addAdditionalDetails(b, 15);
    return b.fields;
}

// The amount boxes the two older editors share, from total salary to the shortfall.
void addOlderAmounts(Builder& b, int salaryLength, int shortfallLength)
{
    b.add("txtTotSal", "TolSalary", salaryLength, E::Typed, K::Numeric, true)
        .add("txtEntAllowance", "EntnAllowance", salaryLength, E::Typed, K::Bounded, true)
        .add("txtPtax", "PTax16", salaryLength, E::Typed, K::Bounded, true)
        .add("txtIncomeChargable", "IncomeFromSalary", salaryLength, E::Computed, K::Any)
        .add("txtOtherSource", "IncomeOther", 11, E::Typed, K::Signed, true)
        .add("txtGrossTotIn", "GrossTotIncome", 14, E::Computed, K::Any)
        .add("txt80c", "80C", 14, E::Typed, K::Bounded, true)
        .add("txt80ccf", "80CCF", 14, E::Typed, K::Bounded, true)
        .add("txtOtherAmt", "Other80C", 14, E::Typed, K::Bounded, true)
        .add("txtGrossTotAmt", "TotalVIA", 14, E::Computed, K::Any, true)
        .add("txtTotTaxIncome", "TotTaxIncome", 14, E::ComputedEditable, K::Numeric, true)
        .add("txtIncomeTax", "IncomeTax", 14, E::Typed, K::Bounded, true)
        .add("txtSurcharge", "Surcharge", 14, E::Typed, K::Bounded, true)
        .add("txtEduCess", "EduCess", 14, E::Typed, K::Bounded, true)
        .add("txtRelief", "IncomeTaxRel", 14, E::Typed, K::Bounded, true)
        .add("txtNetIncome", "NetIncome", 14, E::Computed, K::Any)
        .add("txtTotTaxDed", "TotAmtOfTax", 14, E::Typed, K::Numeric, true)
        .add("txtShorfall", "SortfallTax", shortfallLength, E::Computed, K::Any);
}

QList<SalaryField> fieldsFrom1314()
{
    Builder b;
    addIdentity(b);
    b.add("txtTaxableAmt", "taxableAmt", 10, E::Typed, K::Numeric)
        .add("txtReportedAmt", "reportedAmt", 10, E::Typed, K::Numeric);
    addOlderAmounts(b, 10, 15);
    // The tax deducted and the tax reported stand before the total tax deducted.
    Builder taxes;
    taxes.add("txtDedSource", "TotAmtTaxDed", 10, E::Typed, K::Numeric)
        .add("txtReportedTaxSrc", "RepAmtTaxDed", 10, E::Typed, K::Numeric);
    const qsizetype at = b.fields.size() - 2;   // before txtTotTaxDed and txtShorfall
    b.fields.insert(at, taxes.fields.at(1));
    b.fields.insert(at, taxes.fields.at(0));
    b.add("cmbYNHigerRate", "TaxDedHigerRate", 0, E::List, K::Any);
    addAdditionalDetails(b, 14);
    return b.fields;
}

QList<SalaryField> fieldsUpto1213()
{
    Builder b;
    addIdentity(b);
    addOlderAmounts(b, 10, 11);
    // The 80CCF box is disabled for statements before 2010-11.
    for (SalaryField& f : b.fields) {
        if (f.box == QLatin1String("txt80ccf"))
            f.fromYear = 2010;
    }
    return b.fields;
}

} // namespace

SalaryGeneration SalaryGenerationFor(const StatementPeriod& period)
{
    if (period.from(2018))
        return SalaryGeneration::From1819;
    if (period.from(2013))
        return SalaryGeneration::From1314;
    return SalaryGeneration::Upto1213;
}

QString SalaryEditorName(SalaryGeneration generation)
{
    switch (generation) {
    case SalaryGeneration::Upto1213: return QStringLiteral("frmSalary");
    case SalaryGeneration::From1314: return QStringLiteral("frmSalary1314");
    case SalaryGeneration::From1819: return QStringLiteral("frmSalary1819");
    }
    return {};
}

const QList<SalaryField>& SalaryFields(SalaryGeneration generation)
{
    static const QList<SalaryField> upto1213 = fieldsUpto1213();
    static const QList<SalaryField> from1314 = fieldsFrom1314();
    static const QList<SalaryField> from1819 = fieldsFrom1819();
    switch (generation) {
    case SalaryGeneration::Upto1213: return upto1213;
    case SalaryGeneration::From1314: return from1314;
    case SalaryGeneration::From1819: break;
    }
    return from1819;
}

const SalaryField* FindSalaryField(SalaryGeneration generation, const QString& box)
{
    for (const SalaryField& f : SalaryFields(generation)) {
        if (f.box == box)
            return &f;
    }
    return nullptr;
}

bool FieldApplies(const SalaryField& field, const StatementPeriod& period)
{
    if (field.fromYear > 0 && !period.from(field.fromYear))
        return false;
    if (field.only24Q && !(period.is24Q() && period.quarter() >= 1))
        return false;
    return true;
}

} // namespace mendora
