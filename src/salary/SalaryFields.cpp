#include "salary/SalaryFields.h"
#include <initializer_list>
#include <utility>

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
                                  emptyToZero, fromYear, only24Q, QString(), SalarySave::None});
        return *this;
    }
};

// Captions and save rules, set by box name after the boxes are built.
struct Describe {
    const char* box;
    const char* caption;
    SalarySave save;
};

void describe(QList<SalaryField>& fields, std::initializer_list<Describe> rows)
{
    for (const Describe& d : rows) {
        for (SalaryField& f : fields) {
            if (f.box != QLatin1String(d.box))
                continue;
            if (d.caption)
                f.caption = QString::fromUtf8(d.caption);
            f.save = d.save;
        }
    }
}

// Captions by box name, leaving the save rules as they are.
void caption(QList<SalaryField>& fields, std::initializer_list<std::pair<const char*, const char*>> rows)
{
    for (const auto& [box, text] : rows) {
        for (SalaryField& f : fields) {
            if (f.box == QLatin1String(box))
                f.caption = QString::fromUtf8(text);
        }
    }
}

// The landlord and lender boxes stand under the column headings "PAN" and "Name".
void captionParties(QList<SalaryField>& fields)
{
    for (SalaryField& f : fields) {
        if (f.frame == QLatin1String("fraLandlordDetails") || f.frame == QLatin1String("fraLenderDetails"))
            f.caption = f.column.contains(QLatin1String("PAN")) ? QStringLiteral("PAN") : QStringLiteral("Name");
    }
}

// The save rule of every box of a frame that has no rule of its own yet.
void saveFrameAs(QList<SalaryField>& fields, const QString& frame, SalarySave save)
{
    for (SalaryField& f : fields) {
        if (f.frame == frame && f.save == SalarySave::None && !f.column.isEmpty())
            f.save = save;
    }
}

// The identity boxes and the additional details are saved alike in every editor; an older editor
// writes every other amount as its value.
void describeCommon(QList<SalaryField>& fields)
{
    using S = SalarySave;
    describe(fields, {
        {"txtEmpPan", nullptr, S::Text},
        {"txtPanRef", nullptr, S::TextOrNull},
        {"txtEmpName", nullptr, S::TextIfFilled},
        {"cmbCategory", nullptr, S::TextIfFilled},
        {"mskFromDate", nullptr, S::Date},
        {"mskToDate", nullptr, S::Date},
        {"cmbYNHigerRate", nullptr, S::HigherRate},
        {"txtSuperAnnuation", nullptr, S::Text},
        {"mskFrom", nullptr, S::Date},
        {"mskTo", nullptr, S::Date},
        {"txtPrincipalAndIntfrmSuperAnnuation", nullptr, S::Amount},
        {"txtAverageRate", nullptr, S::Amount},
        {"txtAmtTaxDeducted", nullptr, S::Amount},
    });
    for (const char* frame : {"fraLandlordDetails", "fraLenderDetails"})
        saveFrameAs(fields, QString::fromLatin1(frame), S::Text);
}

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

    using S = SalarySave;
    describeCommon(b.fields);
    describe(b.fields, {
        {"txtEmpPan", "Employee Pan (331)", S::Text},
        {"txtPanRef", "Pan.Ref", S::TextOrNull},
        {"txtEmpName", "Name of Employee (332)", S::TextIfFilled},
        {"cmbCategory", "Category (333)", S::TextIfFilled},
        {"mskFromDate", "From Date (334)", S::Date},
        {"mskToDate", "To Date (334)", S::Date},
        {"txtTotSal", "Total Salary  (338 + 339)", S::Amount},
        {"txtEntAllowance", "Entertainment Allowance", S::Amount},
        {"txtPtax", "Ptax ", S::Amount},
        {"txtStdDed", "Standard Deduction", S::Amount},
        {"txtRebate", "Rebate under section 87A(369)", S::AmountText},
        {"txtOtherThenHPSource", "Income - Other Sources (354)", S::AmountText},
        {"txtIncomeChargable", "Inc.Char.-Sal (351) = TotSal - Ent.Allow - PTAX - StdDed - Tot Exempt Income", S::Amount},
        {"txtOtherSource", "Income - House property (352)", S::Amount},
        {"txtGrossTotIn", "Gro.Tot. Inc. (355)=(351 + 352 + 354)", S::Amount},
        {"txtGrossTotAmt", "Gross total Under VI A (366)", S::Amount},
        {"txtTotTaxIncome", "Tot.Tax. Inc. (367)=(355)-(366)", S::Amount},
        {"txtIncomeTax", "Income Tax on Total Income (368)", S::Amount},
        {"txtSurcharge", "Surcharge  [370]", S::Amount},
        {"txtEduCess", "Edu Cess (371)", S::Amount},
        {"txtRelief", "Relief U/S 89 (372)", S::Amount},
        {"txtNetIncome", "Net Inc.Tax (373)=[368+370+371-(369+372)]", S::Amount},
        {"txtTotTaxDed", "Total Tax Deducted (376=374+375)", S::Amount},
        {"txtShorfall", "Short. / Exc. (377)= [373 - 376]", S::Amount},
        {"txtTaxableAmt", "Taxable amount  (338)", S::Amount},
        {"txtReportedAmt", "Reported Taxable (339)", S::Amount},
        {"txtDedSource", "Total Tax Deducted at source(374)", S::Amount},
        {"txtReportedTaxSrc", "Reported TDS by prev Empr(375)", S::Amount},
        {"cmbYNHigerRate", "Wheather Tax Deducted at higher rate due to non  furnishing of PAN by deductee ",
         S::HigherRate},
        {"cmbNewTaxRegime", "New Tax Regime", S::RegimeInverted},
        {"txtTotExamptions", "Tot amt exemption u/s10 (340+341+342+343+344+346) ", S::None},
        {"txtGrossSalA", "Gross Salary sec.17(1) [335]", S::AmountText},
        {"txtPerquisitesB", "Value of perquisites sec.17(2) [336]", S::AmountText},
        {"txtProfitsInLieuC", " Profits in lieu of salary sec. 17(3) [337]", S::AmountText},
        {"txtTravel", "Travel concession/assistance [sec10(5)] [340]", S::AmountText},
        {"txtGratuity", "Death-cum-retirement gratuity [sec10(10)] [341]", S::AmountText},
        {"txtPension", "Commuted value of pension [sec10(10A)] [342]", S::AmountText},
        {"txtLeaveEncash", "Cash equivalent of leave salary encashment [343]", S::AmountText},
        {"txtHRA", "House rent allowance [section 10(13A)] [344]", S::AmountText},
        {"txtOtherSec", "Amount of any other exemption under sec 10 [346]", S::AmountText},
        {"txtOtherSplAllowance", "Other special allowance [section 10(14)] [346A]", S::AmountText},
        {"txt80ccg", "80CCG Deductible", S::AmountText},
        {"txtOtherAmt", "Any Other Amount - DED VIA ", S::AmountText},
        {"txt80c", "80C Deductible", S::AmountText},
        {"txt80ccc", "80CCC Deductible", S::AmountText},
        {"txt80cccd1", "80CCD(1) Deductible", S::AmountText},
        {"txt80ccd1b", "80CCD(1B) Deductible", S::AmountText},
        {"txt80ccd2", "80CCD(2) Deductible", S::AmountText},
        {"txt80d", "80D Deductible", S::AmountText},
        {"txt80e", "80E Deductible", S::AmountText},
        {"txt80g", "80G Deductible", S::AmountText},
        {"txt80tta", "80TTA Deductible", S::AmountText},
        {"txtOther_Gross", "Other Gross", S::AmountText},
        {"txtOther_Qual", "Other Qualifying", S::AmountText},
        {"txt80C_Gross", "80C Gross", S::AmountText},
        {"txt80CCC_Gross", "80CCC Gross", S::AmountText},
        {"txt80cccd1_Gross", "80CCD(1) Gross", S::AmountText},
        {"txt80ccd1b_Gross", "80CCD(1B) Gross", S::AmountText},
        {"txt80ccd2_Gross", "80CCD(2) Gross", S::AmountText},
        {"txt80d_Gross", "80D Gross", S::AmountText},
        {"txt80e_Gross", "80E Gross", S::AmountText},
        {"txt80g_Gross", "80G Gross", S::AmountText},
        {"txt80g_Qualifying", "80G Qualifying", S::AmountText},
        {"txt80tta_Gross", "80TTA Gross", S::AmountText},
        {"txt80tta_Qualifying", "80TTA Qualifying", S::AmountText},
        {"txtSuperAnnuation", "Name of the Super Annuation fund", S::Text},
        {"mskFrom", "Contributed From Date", S::Date},
        {"mskTo", "Contributed To Date", S::Date},
        {"txtPrincipalAndIntfrmSuperAnnuation", "Principal and interest from Superannuation fund", S::Amount},
        {"txtAverageRate", "Average rate", S::Amount},
        {"txtAmtTaxDeducted", "Amount of tax deducted ", S::Amount},
    });
    captionParties(b.fields);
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
    describeCommon(b.fields);
    saveFrameAs(b.fields, kMain, SalarySave::Amount);
    caption(b.fields, {
        {"txtEmpPan", "Employee Pan (329)"},
        {"txtPanRef", "Pan.Ref"},
        {"txtEmpName", "Name of Employee (330)"},
        {"cmbCategory", "Category (331)"},
        {"mskFromDate", "From Date (332)"},
        {"mskToDate", "To Date (332)"},
        {"txtTaxableAmt", "Taxable amount  (333)"},
        {"txtReportedAmt", "Reported Taxable (334)"},
        {"txtTotSal", "Total Salary (333+334=335)"},
        {"txtEntAllowance", "Entertainment Allowance (336)"},
        {"txtPtax", "Ptax (337)"},
        {"txtIncomeChargable", "Inc.Char.-Sal (338)=(335)-(336+337)"},
        {"txtOtherSource", "Income - Other Sources (339)"},
        {"txtGrossTotIn", "Gro.Tot. Inc. (340)=(338)+(339)"},
        {"txt80c", "80C, 80CCC and 80CCD (341)"},
        {"txt80ccf", "80CCF  (341)"},
        {"txtOtherAmt", "Any Other Amount - DED VIA (338)"},
        {"txtGrossTotAmt", "Gross total Under VI A (342)"},
        {"txtTotTaxIncome", "Tot.Tax. Inc. (343)=(341)-(342)"},
        {"txtIncomeTax", "Income Tax on Total Income (345)"},
        {"txtSurcharge", "Surcharge "},
        {"txtEduCess", "Edu Cess (346)"},
        {"txtRelief", "Relief U/S 89 (347)"},
        {"txtNetIncome", "Net Inc.Tax (348)=(345)+(346)+(347)"},
        {"txtDedSource", "Total Tax Deducted at source(349)"},
        {"txtReportedTaxSrc", "Reported Tax Deducted at source (350)"},
        {"txtTotTaxDed", "Total Tax Deducted (351=349+350)"},
        {"txtShorfall", "Short. / Exc. (352)=(348)-(351)"},
        {"cmbYNHigerRate", "Wheather Tax Deducted at higher rate due to non  furnishing of PAN by deductee   [353]"},
        {"txtSuperAnnuation", "Name of the Super Annuation fund"},
        {"mskFrom", "Contributed From Date"},
        {"mskTo", "Contributed To Date"},
        {"txtPrincipalAndIntfrmSuperAnnuation", "Principal and interest from Superannuation fund"},
        {"txtAverageRate", "Average rate"},
        {"txtAmtTaxDeducted", "Amount of tax deducted "},
    });
    captionParties(b.fields);
    return b.fields;
}

QList<SalaryField> fieldsUpto1213()
{
    Builder b;
    addIdentity(b);
    addOlderAmounts(b, 10, 11);
    // The 80CCF box is disabled for statements before 2010-11; it still shows and saves its column.
    for (SalaryField& f : b.fields) {
        if (f.box == QLatin1String("txt80ccf"))
            f.enabledFromYear = 2010;
    }
    describeCommon(b.fields);
    saveFrameAs(b.fields, kMain, SalarySave::Amount);
    caption(b.fields, {
        {"txtEmpPan", "Employee Pan (328)"},
        {"txtPanRef", "Pan.Ref"},
        {"txtEmpName", "Name of Employee (329)"},
        {"cmbCategory", "Category (330)"},
        {"mskFromDate", "From Date (331)"},
        {"mskToDate", "To Date (331)"},
        {"txtTotSal", "Total Salary (332)"},
        {"txtEntAllowance", "Entertainment Allowance (333)"},
        {"txtPtax", "Ptax (333)"},
        {"txtIncomeChargable", "Inc.Char.-Sal (334)=(332)-(333)"},
        {"txtOtherSource", "Income - Other Sources (335)"},
        {"txtGrossTotIn", "Gro.Tot. Inc. (336)=(334)+(335)"},
        {"txt80c", "80C, 80CCC and 80CCD (337)"},
        {"txt80ccf", "80CCF  (337)"},
        {"txtOtherAmt", "Any Other Amount - DED VIA (338)"},
        {"txtGrossTotAmt", "Gross total Under VI A (339)"},
        {"txtTotTaxIncome", "Tot.Tax. Inc. (340)=(336)-(339)"},
        {"txtIncomeTax", "Income Tax on Total Income (341)"},
        {"txtSurcharge", "Surcharge (342)"},
        {"txtEduCess", "Edu Cess (343)"},
        {"txtRelief", "Relief U/S 89 (344)"},
        {"txtNetIncome", "Net Inc.Tax (345)=(341)+(342)+(343)-(344)"},
        {"txtTotTaxDed", "Total Tax Deducted (346)"},
        {"txtShorfall", "Short. / Exc. (347)=(345)-(346)"},
    });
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

QString SalaryCaption(SalaryGeneration generation, const SalaryField& field, const StatementPeriod& period)
{
    if (generation == SalaryGeneration::From1819 || field.box != QLatin1String("txt80ccf"))
        return field.caption;
    // Up to 2012-13 the box holds the 80CCF deduction, but the fourth quarter of Form 24Q for
    // 2012-13 and every later statement ask for 80CCG.
    return period.reports80CCF() ? QStringLiteral("80CCF  (337)") : QStringLiteral("80CCG  (337)");
}

QStringList SalaryCategoryEntries(const StatementPeriod& period)
{
    QStringList entries{QStringLiteral("W"), QStringLiteral("S"), QStringLiteral("G")};
    if (period.from(2011))
        entries << QStringLiteral("O");
    return entries;
}

bool FieldApplies(const SalaryField& field, const StatementPeriod& period)
{
    if (field.fromYear > 0 && !period.from(field.fromYear))
        return false;
    if (field.only24Q && !(period.is24Q() && period.quarter() >= 1))
        return false;
    return true;
}

bool FieldEnabled(const SalaryField& field, const StatementPeriod& period)
{
    return FieldApplies(field, period) && (field.enabledFromYear == 0 || period.from(field.enabledFromYear));
}

} // namespace mendora
