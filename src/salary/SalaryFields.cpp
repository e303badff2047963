/*
 * Holds, as static tables of FieldRow, the boxes of three generations of salary editor. Each row
 * gives a box's caption, the column it maps to, its widget name and length limit, its allowed
 * keys, its store rule, its list source, and its frame plus a line/pair/span place inside that
 * frame. SalaryGenerationFor maps a StatementPeriod to a generation, SalaryEditorName names that
 * generation's editor, and SalaryFields returns the generation's rows as one list joined from the
 * tables below in their fixed order. FindSalaryField, SalaryCaption and IsSalaryAmount then answer
 * per-box questions against those rows. The only shared state is the function-local statics, built
 * on first use and then only read. The gate, typingGate and list functions are only stored in rows
 * here; they take the period when a caller invokes them.
 */
#include "salary/SalaryFields.h"
#include "salary/SalaryRecord.h"
#include "session/SharedRoutines.h"

namespace mendora {

namespace {

// ---- gates ---------------------------------------------------------------------------------------

bool from2010(const StatementPeriod& p) { return p.from(2010); }
// Gate set on all sixteen landlord and lender rows of kParties, so each of those boxes turns on
// StatementPeriod::from(2016). from2010 above is used once, as the typingGate of the 80CCF box in
// the oldest editor, not as a gate.
bool from2016(const StatementPeriod& p) { return p.from(2016); }
// Form 24Q statements only.
bool form24QFrom(const StatementPeriod& p, int year) { return p.from(year) && p.is24Q() && p.quarter() >= 1; }
// Gate of the New Tax Regime list in the newest editor. It passes only when all three tests in
// form24QFrom hold: from(2020), is24Q(), and quarter() of at least 1. A statement that is not 24Q,
// or a 24Q one whose quarter() is 0 or below, fails whatever its year.
bool regime24Q(const StatementPeriod& p) { return form24QFrom(p, 2020); }
// Same three tests with 2023 as the year. It gates only the other special allowance row (346A) in
// the exemption frame of the newest editor. The row stays in the SalaryFields list for every
// period; the gate is just stored with it.
bool specialAllowance24Q(const StatementPeriod& p) { return form24QFrom(p, 2023); }

// Frame name shared by most rows of the three main tables. The employment dates use FraPerEmp
// instead, and the additional detail rows use their own fra... frames, so a row's line and pair
// numbers only have meaning together with its frame string.
constexpr const char* kMain = "FraSalary";

// ---- lists -----------------------------------------------------------------------------------------

const QStringList& yesNo(const StatementPeriod&)
{
    // Built once on first call and never changed. The period argument is ignored, so every period
    // gets the same two entries, "Y" at index 0 and "N" at index 1.
    static const QStringList entries{QStringLiteral("Y"), QStringLiteral("N")};
    // Returning a reference works only because the list is static; a local list here would leave
    // the caller with a dangling reference.
    return entries;
}
// List source for the Y/N boxes: the higher-rate deduction list (store rule TextOrN) in the two
// newer editors and the New Tax Regime list (NotYes) in the newest. Only the entries function is
// given here, unlike kCategories, which also supplies an index function.
const FieldList kYesNo{yesNo};

// The employee categories: "W", "S", "G", and "O" from 2011-12. A stored letter that is none of
// them shows as "W".
const QStringList& categories(const StatementPeriod& p)
{
    // All four letters in display order. A list box index is a position in this list, so
    // reordering it would change which entry any given index picks.
    static const QStringList withOther{QStringLiteral("W"), QStringLiteral("S"), QStringLiteral("G"), QStringLiteral("O")};
    // Built from the first three entries of withOther, so both lists share the same order, W, S,
    // G, and a given index means the same letter in either. Statics of one function are set up in
    // declaration order, so withOther already exists here.
    static const QStringList withoutOther = withOther.first(3);
    // The same from(2011) test picks the list here and the second argument of SalaryCategoryText
    // in categoryOf, so the index found there always refers to the list this returns for that
    // period. Example: a period failing from(2011) gets three entries, so index 3 never fits it.
    return p.from(2011) ? withOther : withoutOther;
}
int categoryOf(const QVariant& stored, const StatementPeriod& p)
{
    // Turns the stored value into text with NullToEmpty, passes it through SalaryCategoryText, and
    // returns its position in the period's list. QStringList::indexOf gives -1 for text absent
    // from the list. Narrowing qsizetype to int loses nothing, since the list holds at most four
    // entries.
    return int(categories(p).indexOf(SalaryCategoryText(NullToEmpty(stored), p.from(2011))));
}
// Category list source used by the category row of all three editors: the first function gives the
// entries, and the second maps a stored value to an entry index.
const FieldList kCategories{categories, categoryOf};
// Short alias for the list box kind used by the category and higher-rate Y/N rows. The New Tax
// Regime row uses BoxKind::EditableList instead.
constexpr BoxKind kList = BoxKind::List;
// Short alias for the plain number key rule. Other amount rows use NumberBounded, and the box
// named txtOtherSource uses Signed in all three editors.
constexpr KeyRule kNum = KeyRule::Number;

// ---- the rows, in the order the load and the save read them ----------------------------------------

// frmSalary: one screen of two columns.
const FieldRow kUpto1213[] = {
    {.caption = "Employee Pan (328)", .correctedColumn = "EmpPan", .correctedBox = "txtEmpPan", .maxLength = 10,
     .captionName = "lblEmpPan", .keys = KeyRule::PanLetters, .store = StoreRule::Text, .frame = kMain},
    {.caption = "Pan.Ref", .correctedColumn = "PanRefNo", .correctedBox = "txtPanRef", .maxLength = 10,
     .captionName = "lblPanRef", .store = StoreRule::TextOrNull, .frame = kMain, .pair = 1},
    {.caption = "Name of Employee (329)", .correctedColumn = "EmpName", .correctedBox = "txtEmpName", .maxLength = 75,
     .captionName = "lblEmpName", .store = StoreRule::TextIfFilled, .frame = kMain, .line = 1, .span = 2},
    {.caption = "Category (330)", .correctedColumn = "EmpCategory", .correctedBox = "cmbCategory",
     .captionName = "lblCategory", .correctedKind = kList, .store = StoreRule::TextIfFilled, .list = &kCategories, .frame = kMain, .line = 2},
    {.caption = "From Date (331)", .correctedColumn = "EmpFromDate", .correctedBox = "mskFromDate",
     .captionName = "lblFromDate", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "FraPerEmp"},
    {.caption = "To Date (331)", .correctedColumn = "EmpToDate", .correctedBox = "mskToDate",
     .captionName = "lblToDate", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "FraPerEmp",
     .pair = 1},
    {.caption = "Total Salary (332)", .correctedColumn = "TolSalary", .correctedBox = "txtTotSal", .maxLength = 10,
     .captionName = "lblTotSal", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount, .emptyToZero = true,
     .frame = kMain, .line = 3},
    {.caption = "Entertainment Allowance (333)", .correctedColumn = "EntnAllowance", .correctedBox = "txtEntAllowance",
     .maxLength = 10, .captionName = "lblEntAllowance", .rightAligned = true, .keys = KeyRule::NumberBounded,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 3, .pair = 1},
    {.caption = "Ptax (333)", .correctedColumn = "PTax16", .correctedBox = "txtPtax", .maxLength = 10,
     .captionName = "lblPtax", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 4},
    {.caption = "Inc.Char.-Sal (334)=(332)-(333)", .correctedColumn = "IncomeFromSalary",
     .correctedBox = "txtIncomeChargable", .maxLength = 10, .captionName = "lblIncomeChargable", .rightAligned = true,
     .fill = BoxFill::Computed, .store = StoreRule::Amount, .frame = kMain, .line = 4, .pair = 1},
    {.caption = "Income - Other Sources (335)", .correctedColumn = "IncomeOther", .correctedBox = "txtOtherSource",
     .maxLength = 11, .captionName = "lblOtherSource", .rightAligned = true, .keys = KeyRule::Signed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 5},
    {.caption = "Gro.Tot. Inc. (336)=(334)+(335)", .correctedColumn = "GrossTotIncome", .correctedBox = "txtGrossTotIn",
     .maxLength = 14, .captionName = "lblGrossTotIn", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .frame = kMain, .line = 5, .pair = 1},
    {.caption = "80C, 80CCC and 80CCD (337)", .correctedColumn = "80C", .correctedBox = "txt80c", .maxLength = 14,
     .captionName = "lbl80c", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 6},
    {.caption = "80CCF  (337)", .correctedColumn = "80CCF", .correctedBox = "txt80ccf", .maxLength = 14,
     .captionName = "Label25", .rightAligned = true, .typingGate = from2010, .keys = KeyRule::NumberBounded,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 6, .pair = 1},
    {.caption = "Any Other Amount - DED VIA (338)", .correctedColumn = "Other80C", .correctedBox = "txtOtherAmt",
     .maxLength = 14, .captionName = "lblOtherAmt", .rightAligned = true, .keys = KeyRule::NumberBounded,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 7},
    {.caption = "Gross total Under VI A (339)", .correctedColumn = "TotalVIA", .correctedBox = "txtGrossTotAmt",
     .maxLength = 14, .captionName = "lblGrossTotAmt", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 7, .pair = 1},
    {.caption = "Tot.Tax. Inc. (340)=(336)-(339)", .correctedColumn = "TotTaxIncome", .correctedBox = "txtTotTaxIncome",
     .maxLength = 14, .captionName = "lblTotTaxIncome", .rightAligned = true, .fill = BoxFill::TypedTotal, .keys = kNum,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 8},
    {.caption = "Income Tax on Total Income (341)", .correctedColumn = "IncomeTax", .correctedBox = "txtIncomeTax",
     .maxLength = 14, .captionName = "lblIncomeTax", .rightAligned = true, .keys = KeyRule::NumberBounded,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 8, .pair = 1},
    {.caption = "Surcharge (342)", .correctedColumn = "Surcharge", .correctedBox = "txtSurcharge", .maxLength = 14,
     .captionName = "lblSurcharge", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 9},
    {.caption = "Edu Cess (343)", .correctedColumn = "EduCess", .correctedBox = "txtEduCess", .maxLength = 14,
     .captionName = "lblEduCess", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 9, .pair = 1},
    {.caption = "Relief U/S 89 (344)", .correctedColumn = "IncomeTaxRel", .correctedBox = "txtRelief", .maxLength = 14,
     .captionName = "lblRelief", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 10},
    {.caption = "Net Inc.Tax (345)=(341)+(342)+(343)-(344)", .correctedColumn = "NetIncome",
     .correctedBox = "txtNetIncome", .maxLength = 14, .captionName = "lblNetIncome", .rightAligned = true,
     .fill = BoxFill::Computed, .store = StoreRule::Amount, .frame = kMain, .line = 10, .pair = 1},
    {.caption = "Total Tax Deducted (346)", .correctedColumn = "TotAmtOfTax", .correctedBox = "txtTotTaxDed",
     .maxLength = 14, .captionName = "lblTotTaxDed", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 11},
    {.caption = "Short. / Exc. (347)=(345)-(346)", .correctedColumn = "SortfallTax", .correctedBox = "txtShorfall",
     .maxLength = 11, .captionName = "lblShorfall", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .frame = kMain, .line = 11, .pair = 1},
};

// frmSalary1314: the main frame; the additional details follow.
const FieldRow kFrom1314[] = {
    {.caption = "Employee Pan (329)", .correctedColumn = "EmpPan", .correctedBox = "txtEmpPan", .maxLength = 10,
     .captionName = "lblEmpPan", .keys = KeyRule::PanLetters, .store = StoreRule::Text, .frame = kMain},
    {.caption = "Pan.Ref", .correctedColumn = "PanRefNo", .correctedBox = "txtPanRef", .maxLength = 10,
     .captionName = "lblPanRef", .store = StoreRule::TextOrNull, .frame = kMain, .pair = 1},
    {.caption = "Name of Employee (330)", .correctedColumn = "EmpName", .correctedBox = "txtEmpName", .maxLength = 75,
     .captionName = "lblEmpName", .store = StoreRule::TextIfFilled, .frame = kMain, .line = 1, .span = 2},
    {.caption = "Category (331)", .correctedColumn = "EmpCategory", .correctedBox = "cmbCategory",
     .captionName = "lblCategory", .correctedKind = kList, .store = StoreRule::TextIfFilled, .list = &kCategories, .frame = kMain, .line = 2},
    {.caption = "From Date (332)", .correctedColumn = "EmpFromDate", .correctedBox = "mskFromDate",
     .captionName = "lblFromDate", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "FraPerEmp"},
    {.caption = "To Date (332)", .correctedColumn = "EmpToDate", .correctedBox = "mskToDate",
     .captionName = "lblToDate", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "FraPerEmp",
     .pair = 1},
    {.caption = "Taxable amount  (333)", .correctedColumn = "taxableAmt", .correctedBox = "txtTaxableAmt",
     .maxLength = 10, .captionName = "lblTaxableAmt", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .frame = kMain, .line = 3},
    {.caption = "Reported Taxable (334)", .correctedColumn = "reportedAmt", .correctedBox = "txtReportedAmt",
     .maxLength = 10, .captionName = "lblReportedAmt", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .frame = kMain, .line = 3, .pair = 1},
    {.caption = "Total Salary (333+334=335)", .correctedColumn = "TolSalary", .correctedBox = "txtTotSal",
     .maxLength = 10, .captionName = "lblTotSal", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 4},
    {.caption = "Entertainment Allowance (336)", .correctedColumn = "EntnAllowance", .correctedBox = "txtEntAllowance",
     .maxLength = 10, .captionName = "lblEntAllowance", .rightAligned = true, .keys = KeyRule::NumberBounded,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 4, .pair = 1},
    {.caption = "Ptax (337)", .correctedColumn = "PTax16", .correctedBox = "txtPtax", .maxLength = 10,
     .captionName = "lblPtax", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 5},
    {.caption = "Inc.Char.-Sal (338)=(335)-(336+337)", .correctedColumn = "IncomeFromSalary",
     .correctedBox = "txtIncomeChargable", .maxLength = 10, .captionName = "lblIncomeChargable", .rightAligned = true,
     .fill = BoxFill::Computed, .store = StoreRule::Amount, .frame = kMain, .line = 5, .pair = 1},
    {.caption = "Income - Other Sources (339)", .correctedColumn = "IncomeOther", .correctedBox = "txtOtherSource",
     .maxLength = 11, .captionName = "lblOtherSource", .rightAligned = true, .keys = KeyRule::Signed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 6},
    {.caption = "Gro.Tot. Inc. (340)=(338)+(339)", .correctedColumn = "GrossTotIncome", .correctedBox = "txtGrossTotIn",
     .maxLength = 14, .captionName = "lblGrossTotIn", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .frame = kMain, .line = 6, .pair = 1},
    {.caption = "80C, 80CCC and 80CCD (341)", .correctedColumn = "80C", .correctedBox = "txt80c", .maxLength = 14,
     .captionName = "lbl80c", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 7},
    {.caption = "80CCF  (341)", .correctedColumn = "80CCF", .correctedBox = "txt80ccf", .maxLength = 14,
     .captionName = "Label25", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 7, .pair = 1},
    {.caption = "Any Other Amount - DED VIA (338)", .correctedColumn = "Other80C", .correctedBox = "txtOtherAmt",
     .maxLength = 14, .captionName = "lblOtherAmt", .rightAligned = true, .keys = KeyRule::NumberBounded,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 8},
    {.caption = "Gross total Under VI A (342)", .correctedColumn = "TotalVIA", .correctedBox = "txtGrossTotAmt",
     .maxLength = 14, .captionName = "lblGrossTotAmt", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 8, .pair = 1},
    {.caption = "Tot.Tax. Inc. (343)=(341)-(342)", .correctedColumn = "TotTaxIncome", .correctedBox = "txtTotTaxIncome",
     .maxLength = 14, .captionName = "lblTotTaxIncome", .rightAligned = true, .fill = BoxFill::TypedTotal, .keys = kNum,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 9},
    {.caption = "Income Tax on Total Income (345)", .correctedColumn = "IncomeTax", .correctedBox = "txtIncomeTax",
     .maxLength = 14, .captionName = "lblIncomeTax", .rightAligned = true, .keys = KeyRule::NumberBounded,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 9, .pair = 1},
    {.caption = "Surcharge ", .correctedColumn = "Surcharge", .correctedBox = "txtSurcharge", .maxLength = 14,
     .captionName = "lblSurcharge", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 10},
    {.caption = "Edu Cess (346)", .correctedColumn = "EduCess", .correctedBox = "txtEduCess", .maxLength = 14,
     .captionName = "lblEduCess", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 10, .pair = 1},
    {.caption = "Relief U/S 89 (347)", .correctedColumn = "IncomeTaxRel", .correctedBox = "txtRelief", .maxLength = 14,
     .captionName = "lblRelief", .rightAligned = true, .keys = KeyRule::NumberBounded, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 11},
    {.caption = "Net Inc.Tax (348)=(345)+(346)+(347)", .correctedColumn = "NetIncome", .correctedBox = "txtNetIncome",
     .maxLength = 14, .captionName = "lblNetIncome", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .frame = kMain, .line = 11, .pair = 1},
    {.caption = "Total Tax Deducted at source(349)", .correctedColumn = "TotAmtTaxDed", .correctedBox = "txtDedSource",
     .maxLength = 10, .captionName = "lblDedSource", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .frame = kMain, .line = 12},
    {.caption = "Reported Tax Deducted at source (350)", .correctedColumn = "RepAmtTaxDed",
     .correctedBox = "txtReportedTaxSrc", .maxLength = 10, .captionName = "lblReportedTaxSrc", .rightAligned = true,
     .keys = kNum, .store = StoreRule::Amount, .frame = kMain, .line = 12, .pair = 1},
    {.caption = "Total Tax Deducted (351=349+350)", .correctedColumn = "TotAmtOfTax", .correctedBox = "txtTotTaxDed",
     .maxLength = 14, .captionName = "lblTotTaxDed", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 13},
    {.caption = "Short. / Exc. (352)=(348)-(351)", .correctedColumn = "SortfallTax", .correctedBox = "txtShorfall",
     .maxLength = 15, .captionName = "lblShorfall", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .frame = kMain, .line = 13, .pair = 1},
    {.caption = "Wheather Tax Deducted at higher rate due to non  furnishing of PAN by deductee   [353]",
     .correctedColumn = "TaxDedHigerRate", .correctedBox = "cmbYNHigerRate", .captionName = "lblYNHigerRate",
     .correctedKind = kList, .store = StoreRule::TextOrN, .list = &kYesNo, .frame = kMain, .line = 14, .span = 2},
};

// frmSalary1819: the main frame, then its taxable amount, exemption and Chapter VI-A frames.
const FieldRow kFrom1819[] = {
    {.caption = "Employee Pan (331)", .correctedColumn = "EmpPan", .correctedBox = "txtEmpPan", .maxLength = 10,
     .captionName = "lblEmpPan", .keys = KeyRule::PanLetters, .store = StoreRule::Text, .frame = kMain},
    {.caption = "Pan.Ref", .correctedColumn = "PanRefNo", .correctedBox = "txtPanRef", .maxLength = 10,
     .captionName = "lblPanRef", .store = StoreRule::TextOrNull, .frame = kMain, .pair = 1},
    {.caption = "Name of Employee (332)", .correctedColumn = "EmpName", .correctedBox = "txtEmpName", .maxLength = 75,
     .captionName = "lblEmpName", .store = StoreRule::TextIfFilled, .frame = kMain, .line = 1, .span = 3},
    {.caption = "Category (333)", .correctedColumn = "EmpCategory", .correctedBox = "cmbCategory",
     .captionName = "lblCategory", .correctedKind = kList, .store = StoreRule::TextIfFilled, .list = &kCategories, .frame = kMain, .pair = 2},
    {.caption = "From Date (334)", .correctedColumn = "EmpFromDate", .correctedBox = "mskFromDate",
     .captionName = "lblFromDate", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "FraPerEmp"},
    {.caption = "To Date (334)", .correctedColumn = "EmpToDate", .correctedBox = "mskToDate",
     .captionName = "lblToDate", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "FraPerEmp",
     .pair = 1},
    {.caption = "Total Salary  (338 + 339)", .correctedColumn = "TolSalary", .correctedBox = "txtTotSal",
     .maxLength = 15, .captionName = "lblTotSal", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 3, .pair = 2},
    {.caption = "Entertainment Allowance", .correctedColumn = "EntnAllowance", .correctedBox = "txtEntAllowance",
     .maxLength = 15, .captionName = "lblEntAllowance", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 4, .pair = 1},
    {.caption = "Ptax ", .correctedColumn = "PTax16", .correctedBox = "txtPtax", .maxLength = 15,
     .captionName = "lblPtax", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount, .emptyToZero = true,
     .frame = kMain, .line = 4, .pair = 2},
    {.caption = "Standard Deduction", .correctedColumn = "StdDed", .correctedBox = "txtStdDed", .maxLength = 15,
     .captionName = "lblStdDed", .rightAligned = true, .store = StoreRule::Amount, .frame = kMain, .line = 5},
    {.caption = "Rebate under section 87A(369)", .correctedColumn = "Rebate87", .correctedBox = "txtRebate",
     .maxLength = 15, .captionName = "lblRebate", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = kMain, .line = 7, .pair = 2},
    {.caption = "Income - Other Sources (354)", .correctedColumn = "OtherIncome",
     .correctedBox = "txtOtherThenHPSource", .maxLength = 11, .captionName = "lblOtherThenHPSource",
     .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText, .frame = kMain, .line = 6},
    {.caption = "Inc.Char.-Sal (351) = TotSal - Ent.Allow - PTAX - StdDed - Tot Exempt Income",
     .correctedColumn = "IncomeFromSalary", .correctedBox = "txtIncomeChargable", .maxLength = 15,
     .captionName = "lblIncomeChargable", .rightAligned = true, .fill = BoxFill::Computed, .store = StoreRule::Amount,
     .frame = kMain, .line = 5, .pair = 1},
    {.caption = "Income - House property (352)", .correctedColumn = "IncomeOther", .correctedBox = "txtOtherSource",
     .maxLength = 11, .captionName = "lblOtherSource", .rightAligned = true, .keys = KeyRule::Signed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 5, .pair = 2},
    {.caption = "Gro.Tot. Inc. (355)=(351 + 352 + 354)", .correctedColumn = "GrossTotIncome",
     .correctedBox = "txtGrossTotIn", .maxLength = 14, .captionName = "lblGrossTotIn", .rightAligned = true,
     .fill = BoxFill::Computed, .store = StoreRule::Amount, .frame = kMain, .line = 6, .pair = 1},
    {.caption = "Gross total Under VI A (366)", .correctedColumn = "TotalVIA", .correctedBox = "txtGrossTotAmt",
     .maxLength = 14, .captionName = "lblGrossTotAmt", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 6, .pair = 2},
    {.caption = "Tot.Tax. Inc. (367)=(355)-(366)", .correctedColumn = "TotTaxIncome", .correctedBox = "txtTotTaxIncome",
     .maxLength = 14, .captionName = "lblTotTaxIncome", .rightAligned = true, .fill = BoxFill::TypedTotal, .keys = kNum,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 7},
    {.caption = "Income Tax on Total Income (368)", .correctedColumn = "IncomeTax", .correctedBox = "txtIncomeTax",
     .maxLength = 15, .captionName = "lblIncomeTax", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .emptyToZero = true, .frame = kMain, .line = 7, .pair = 1},
    {.caption = "Surcharge  [370]", .correctedColumn = "Surcharge", .correctedBox = "txtSurcharge", .maxLength = 15,
     .captionName = "lblSurcharge", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount, .emptyToZero = true,
     .frame = kMain, .line = 8},
    {.caption = "Edu Cess (371)", .correctedColumn = "EduCess", .correctedBox = "txtEduCess", .maxLength = 15,
     .captionName = "lblEduCess", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount, .emptyToZero = true,
     .frame = kMain, .line = 8, .pair = 1},
    {.caption = "Relief U/S 89 (372)", .correctedColumn = "IncomeTaxRel", .correctedBox = "txtRelief", .maxLength = 15,
     .captionName = "lblRelief", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount, .emptyToZero = true,
     .frame = kMain, .line = 8, .pair = 2},
    {.caption = "Net Inc.Tax (373)=[368+370+371-(369+372)]", .correctedColumn = "NetIncome",
     .correctedBox = "txtNetIncome", .maxLength = 15, .captionName = "lblNetIncome", .rightAligned = true,
     .fill = BoxFill::Computed, .store = StoreRule::Amount, .frame = kMain, .line = 9},
    {.caption = "Total Tax Deducted (376=374+375)", .correctedColumn = "TotAmtOfTax", .correctedBox = "txtTotTaxDed",
     .maxLength = 15, .captionName = "lblTotTaxDed", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .emptyToZero = true, .frame = kMain, .line = 10},
    {.caption = "Short. / Exc. (377)= [373 - 376]", .correctedColumn = "SortfallTax", .correctedBox = "txtShorfall",
     .maxLength = 15, .captionName = "lblShorfall", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .frame = kMain, .line = 10, .pair = 1},
    {.caption = "Taxable amount  (338)", .correctedColumn = "taxableAmt", .correctedBox = "txtTaxableAmt",
     .maxLength = 15, .captionName = "lblTaxableAmt", .rightAligned = true, .fill = BoxFill::Computed,
     .store = StoreRule::Amount, .frame = kMain, .line = 3},
    {.caption = "Reported Taxable (339)", .correctedColumn = "reportedAmt", .correctedBox = "txtReportedAmt",
     .maxLength = 15, .captionName = "lblReportedAmt", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .frame = kMain, .line = 3, .pair = 1},
    {.caption = "Total Tax Deducted at source(374)", .correctedColumn = "TotAmtTaxDed", .correctedBox = "txtDedSource",
     .maxLength = 15, .captionName = "lblDedSource", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .frame = kMain, .line = 9, .pair = 1},
    {.caption = "Reported TDS by prev Empr(375)", .correctedColumn = "RepAmtTaxDed",
     .correctedBox = "txtReportedTaxSrc", .maxLength = 15, .captionName = "lblReportedTaxSrc", .rightAligned = true,
     .keys = kNum, .store = StoreRule::Amount, .frame = kMain, .line = 9, .pair = 2},
    {.caption = "Wheather Tax Deducted at higher rate due to non  furnishing of PAN by deductee ",
     .correctedColumn = "TaxDedHigerRate", .correctedBox = "cmbYNHigerRate", .captionName = "lblYNHigerRate",
     .correctedKind = kList, .store = StoreRule::TextOrN, .list = &kYesNo, .frame = kMain, .line = 10, .pair = 2},
    {.caption = "New Tax Regime", .correctedColumn = "NewTaxRegime", .correctedBox = "cmbNewTaxRegime",
     .gate = regime24Q, .captionName = "lblNewTaxRegime", .correctedKind = BoxKind::EditableList,
     .store = StoreRule::NotYes, .list = &kYesNo, .frame = kMain, .line = 2, .pair = 2},
    {.caption = "Tot amt exemption u/s10 (340+341+342+343+344+346) ", .correctedBox = "txtTotExamptions",
     .maxLength = 15, .captionName = "lblTotExamptions", .rightAligned = true, .fill = BoxFill::Computed,
     .frame = kMain, .line = 4},
    {.caption = "Gross Salary sec.17(1) [335]", .correctedColumn = "GrossSalaryA", .correctedBox = "txtGrossSalA",
     .maxLength = 15, .captionName = "lblGrossSalA", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraTaxDetails"},
    {.caption = "Value of perquisites sec.17(2) [336]", .correctedColumn = "ValueOfPerquisitesB",
     .correctedBox = "txtPerquisitesB", .maxLength = 15, .captionName = "lblPerquisitesB", .rightAligned = true,
     .keys = kNum, .store = StoreRule::AmountText, .frame = "fraTaxDetails", .pair = 1},
    {.caption = " Profits in lieu of salary sec. 17(3) [337]", .correctedColumn = "ProfitsInLieuOfSalaryC",
     .correctedBox = "txtProfitsInLieuC", .maxLength = 15, .captionName = "lblProfitsInLieuC", .rightAligned = true,
     .keys = kNum, .store = StoreRule::AmountText, .frame = "fraTaxDetails", .pair = 2},
    {.caption = "Travel concession/assistance [sec10(5)] [340]", .correctedColumn = "TravelConcession",
     .correctedBox = "txtTravel", .maxLength = 15, .captionName = "lblTravel", .rightAligned = true, .keys = kNum,
     .store = StoreRule::AmountText, .frame = "fraExamptions"},
    {.caption = "Death-cum-retirement gratuity [sec10(10)] [341]", .correctedColumn = "Gratuity",
     .correctedBox = "txtGratuity", .maxLength = 15, .captionName = "lblGratuity", .rightAligned = true, .keys = kNum,
     .store = StoreRule::AmountText, .frame = "fraExamptions", .pair = 1},
    {.caption = "Commuted value of pension [sec10(10A)] [342]", .correctedColumn = "CommutedValuePension",
     .correctedBox = "txtPension", .maxLength = 15, .captionName = "lblPension", .rightAligned = true, .keys = kNum,
     .store = StoreRule::AmountText, .frame = "fraExamptions", .pair = 2},
    {.caption = "Cash equivalent of leave salary encashment [343]", .correctedColumn = "LeaveEncashment",
     .correctedBox = "txtLeaveEncash", .maxLength = 15, .captionName = "lblLeaveEncash", .rightAligned = true,
     .keys = kNum, .store = StoreRule::AmountText, .frame = "fraExamptions", .line = 1},
    {.caption = "House rent allowance [section 10(13A)] [344]", .correctedColumn = "HRA", .correctedBox = "txtHRA",
     .maxLength = 15, .captionName = "lblHRA", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraExamptions", .line = 1, .pair = 1},
    {.caption = "Amount of any other exemption under sec 10 [346]", .correctedColumn = "AmtOtherExemption",
     .correctedBox = "txtOtherSec", .maxLength = 15, .captionName = "lblOtherSec", .rightAligned = true, .keys = kNum,
     .store = StoreRule::AmountText, .frame = "fraExamptions", .line = 1, .pair = 2},
    {.caption = "Other special allowance [section 10(14)] [346A]", .correctedColumn = "OtherSplAllowance",
     .correctedBox = "txtOtherSplAllowance", .maxLength = 15, .gate = specialAllowance24Q,
     .captionName = "lblOtherSplAllowance", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraExamptions", .line = 2},
    {.caption = "80CCG Deductible", .correctedColumn = "80CCF", .correctedBox = "txt80ccg", .maxLength = 15,
     .captionName = "lbl80ccg", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText, .emptyToZero = true,
     .frame = "fraChapterVIA", .line = 10},
    {.caption = "Any Other Amount - DED VIA ", .correctedColumn = "Other80C", .correctedBox = "txtOtherAmt",
     .maxLength = 15, .captionName = "lblOtherAmt", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .emptyToZero = true, .frame = "fraChapterVIA"},
    {.caption = "80C Deductible", .correctedColumn = "80C", .correctedBox = "txt80c", .maxLength = 15,
     .captionName = "lbl80c", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText, .emptyToZero = true,
     .frame = "fraChapterVIA", .line = 1},
    {.caption = "80CCC Deductible", .correctedColumn = "80CCC", .correctedBox = "txt80ccc", .maxLength = 15,
     .captionName = "lbl80ccc", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 2},
    {.caption = "80CCD(1) Deductible", .correctedColumn = "80CCD1", .correctedBox = "txt80cccd1", .maxLength = 15,
     .captionName = "lbl80cccd1", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 3},
    {.caption = "80CCD(1B) Deductible", .correctedColumn = "80CCD1B", .correctedBox = "txt80ccd1b", .maxLength = 15,
     .captionName = "lbl80ccd1b", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 4},
    {.caption = "80CCD(2) Deductible", .correctedColumn = "80CCD2", .correctedBox = "txt80ccd2", .maxLength = 15,
     .captionName = "lbl80ccd2", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 5},
    {.caption = "80D Deductible", .correctedColumn = "80D", .correctedBox = "txt80d", .maxLength = 15,
     .captionName = "lbl80d", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 6},
    {.caption = "80E Deductible", .correctedColumn = "80E", .correctedBox = "txt80e", .maxLength = 15,
     .captionName = "lbl80e", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 7},
    {.caption = "80G Deductible", .correctedColumn = "80G", .correctedBox = "txt80g", .maxLength = 15,
     .captionName = "lbl80g", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 8},
    {.caption = "80TTA Deductible", .correctedColumn = "80TTA", .correctedBox = "txt80tta", .maxLength = 15,
     .captionName = "lbl80tta", .rightAligned = true, .keys = kNum, .store = StoreRule::AmountText,
     .frame = "fraChapterVIA", .line = 9},
    {.caption = "Other Gross", .correctedColumn = "Other_Gross", .correctedBox = "txtOther_Gross",
     .captionName = "lblOther_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .pair = 1},
    {.caption = "Other Qualifying", .correctedColumn = "Other_Qualifying", .correctedBox = "txtOther_Qual",
     .captionName = "lblOther_Qual", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .pair = 2},
    {.caption = "80C Gross", .correctedColumn = "80C_Gross", .correctedBox = "txt80C_Gross",
     .captionName = "lbl80C_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 1, .pair = 1},
    {.caption = "80CCC Gross", .correctedColumn = "80CCC_Gross", .correctedBox = "txt80CCC_Gross",
     .captionName = "lbl80CCC_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 2, .pair = 1},
    {.caption = "80CCD(1) Gross", .correctedColumn = "80CCD1_Gross", .correctedBox = "txt80cccd1_Gross",
     .captionName = "lbl80cccd1_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 3, .pair = 1},
    {.caption = "80CCD(1B) Gross", .correctedColumn = "80CCD1B_Gross", .correctedBox = "txt80ccd1b_Gross",
     .captionName = "lbl80ccd1b_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 4, .pair = 1},
    {.caption = "80CCD(2) Gross", .correctedColumn = "80CCD2_Gross", .correctedBox = "txt80ccd2_Gross",
     .captionName = "lbl80ccd2_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 5, .pair = 1},
    {.caption = "80D Gross", .correctedColumn = "80D_Gross", .correctedBox = "txt80d_Gross",
     .captionName = "lbl80d_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 6, .pair = 1},
    {.caption = "80E Gross", .correctedColumn = "80E_Gross", .correctedBox = "txt80e_Gross",
     .captionName = "lbl80e_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 7, .pair = 1},
    {.caption = "80G Gross", .correctedColumn = "80G_Gross", .correctedBox = "txt80g_Gross",
     .captionName = "lbl80g_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 8, .pair = 1},
    {.caption = "80G Qualifying", .correctedColumn = "80G_Qualifying", .correctedBox = "txt80g_Qualifying",
     .captionName = "lbl80g_Qualifying", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 8,
     .pair = 2},
    {.caption = "80TTA Gross", .correctedColumn = "80TTA_Gross", .correctedBox = "txt80tta_Gross",
     .captionName = "lbl80tta_Gross", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 9, .pair = 1},
    {.caption = "80TTA Qualifying", .correctedColumn = "80TTA_Qualifying", .correctedBox = "txt80tta_Qualifying",
     .captionName = "lbl80tta_Qualifying", .store = StoreRule::AmountText, .frame = "fraChapterVIA", .line = 9,
     .pair = 2},
};

// The additional details of the two newer editors: the superannuation fund, whose tax deducted
// box takes one more character in the newest editor, then the landlords and lenders (2016-17 on).
const FieldRow kSuperAnnuation[] = {
    {.caption = "Name of the Super Annuation fund", .correctedColumn = "SuperAnnuationName",
     .correctedBox = "txtSuperAnnuation", .maxLength = 75, .captionName = "lblSuperAnnuation", .store = StoreRule::Text,
     .frame = "fraSuperAnnuation", .span = 2},
    {.caption = "Contributed From Date", .correctedColumn = "SuperAnnuationContributionFrom", .correctedBox = "mskFrom",
     .captionName = "lblFrom", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "fraSuperAnnuation",
     .line = 1},
    {.caption = "Contributed To Date", .correctedColumn = "SuperAnnuationContributionTo", .correctedBox = "mskTo",
     .captionName = "lblTo", .correctedKind = BoxKind::Date, .store = StoreRule::Date, .frame = "fraSuperAnnuation",
     .line = 1, .pair = 1},
    {.caption = "Principal and interest from Superannuation fund",
     .correctedColumn = "PrincipalAndIntfrmSuperAnnuation", .correctedBox = "txtPrincipalAndIntfrmSuperAnnuation",
     .maxLength = 14, .captionName = "lblPrincipalAndIntfrmSuperAnnuation", .rightAligned = true, .keys = kNum,
     .store = StoreRule::Amount, .frame = "fraSuperAnnuation", .pair = 2},
    {.caption = "Average rate", .correctedColumn = "SuperAnnuationAverageRate", .correctedBox = "txtAverageRate",
     .maxLength = 14, .captionName = "lblAverageRate", .rightAligned = true, .keys = kNum, .store = StoreRule::Amount,
     .frame = "fraSuperAnnuation", .line = 1, .pair = 2},
};

// The superannuation tax deducted, frmSalary1314.
const FieldRow kTaxDeducted1314[] = {
    {.caption = "Amount of tax deducted ", .correctedColumn = "SuperAnnuationAmtTaxDeducted",
     .correctedBox = "txtAmtTaxDeducted", .maxLength = 14, .captionName = "lblAmtTaxDeducted", .rightAligned = true,
     .keys = kNum, .store = StoreRule::Amount, .frame = "fraSuperAnnuation", .line = 2},
};

// The superannuation tax deducted, frmSalary1819.
const FieldRow kTaxDeducted1819[] = {
    {.caption = "Amount of tax deducted ", .correctedColumn = "SuperAnnuationAmtTaxDeducted",
     .correctedBox = "txtAmtTaxDeducted", .maxLength = 15, .captionName = "lblAmtTaxDeducted", .rightAligned = true,
     .keys = kNum, .store = StoreRule::Amount, .frame = "fraSuperAnnuation", .line = 2},
};

// Landlords and lenders, each a PAN under "PAN" and a name under "Name".
const FieldRow kParties[] = {
    {.caption = "PAN", .correctedColumn = "LandLordPAN1", .correctedBox = "txtLandLordPAN1", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails"},
    {.caption = "PAN", .correctedColumn = "LandLordPAN2", .correctedBox = "txtLandLordPAN2", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails", .line = 1},
    {.caption = "PAN", .correctedColumn = "LandLordPAN3", .correctedBox = "txtLandLordPAN3", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails", .line = 2},
    {.caption = "PAN", .correctedColumn = "LandLordPAN4", .correctedBox = "txtLandLordPAN4", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails", .line = 3},
    {.caption = "Name", .correctedColumn = "LandLordName1", .correctedBox = "txtLandLordName1", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails", .pair = 1, .span = 3},
    {.caption = "Name", .correctedColumn = "LandLordName2", .correctedBox = "txtLandLordName2", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails", .line = 1, .pair = 1, .span = 3},
    {.caption = "Name", .correctedColumn = "LandLordName3", .correctedBox = "txtLandLordName3", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails", .line = 2, .pair = 1, .span = 3},
    {.caption = "Name", .correctedColumn = "LandLordName4", .correctedBox = "txtLandLordName4", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLandlordDetails", .line = 3, .pair = 1, .span = 3},
    {.caption = "PAN", .correctedColumn = "LenderPAN1", .correctedBox = "txtLenderPAN1", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails"},
    {.caption = "PAN", .correctedColumn = "LenderPAN2", .correctedBox = "txtLenderPAN2", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails", .line = 1},
    {.caption = "PAN", .correctedColumn = "LenderPAN3", .correctedBox = "txtLenderPAN3", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails", .line = 2},
    {.caption = "PAN", .correctedColumn = "LenderPAN4", .correctedBox = "txtLenderPAN4", .maxLength = 10,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails", .line = 3},
    {.caption = "Name", .correctedColumn = "LenderName1", .correctedBox = "txtLenderName1", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails", .pair = 1, .span = 3},
    {.caption = "Name", .correctedColumn = "LenderName2", .correctedBox = "txtLenderName2", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails", .line = 1, .pair = 1, .span = 3},
    {.caption = "Name", .correctedColumn = "LenderName3", .correctedBox = "txtLenderName3", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails", .line = 2, .pair = 1, .span = 3},
    {.caption = "Name", .correctedColumn = "LenderName4", .correctedBox = "txtLenderName4", .maxLength = 75,
     .gate = from2016, .store = StoreRule::Text, .frame = "fraLenderDetails", .line = 3, .pair = 1, .span = 3},
};

// Flattens several row tables into one list. It copies the tables in the order given and, inside
// each table, the rows in their array order. That order is the load and save order, so the order
// SalaryFields passes matters: main table, superannuation, tax deducted row, then parties.
QList<FieldRow> joined(std::initializer_list<FieldTable> tables)
{
    // Starts empty, so an empty initializer list yields an empty list.
    QList<FieldRow> rows;
    // Each table is read only through its begin and end, and its rows are appended as one block.
    for (const FieldTable& t : tables)
        rows.append(QList<FieldRow>(t.begin(), t.end()));
    // Returned by value; SalaryFields keeps each result in a static, so each joined list is built
    // only once.
    return rows;
}

} // namespace

// Picks the editor generation from the statement period, using StatementPeriod::from alone. The
// tests run from newest to oldest and the first that passes wins, so a period that passes
// from(2018) gets From1819 whatever from(2013) says.
SalaryGeneration SalaryGenerationFor(const StatementPeriod& period)
{
    if (period.from(2018))
        return SalaryGeneration::From1819;
    // Reached only when from(2018) failed. Example: a period that passes from(2013) but not
    // from(2018) gets From1314, the editor whose rows include superannuation and party details.
    if (period.from(2013))
        return SalaryGeneration::From1314;
    // Any period failing both tests falls to the single-screen editor, whose rows come from
    // kUpto1213 alone.
    return SalaryGeneration::Upto1213;
}

// Maps each generation to the editor name used in the table comments above, one name per
// enumerator.
QString SalaryEditorName(SalaryGeneration generation)
{
    switch (generation) {
    case SalaryGeneration::Upto1213: return QStringLiteral("frmSalary");
    case SalaryGeneration::From1314: return QStringLiteral("frmSalary1314");
    case SalaryGeneration::From1819: return QStringLiteral("frmSalary1819");
    }
    // Reached only for a value outside the three enumerators; the result is then an empty QString.
    return {};
}

// Returns the joined row list for a generation by reference to a function-local static. The
// reference stays valid for the rest of the program, which is what lets FindSalaryField hand out
// pointers into it. C++ runs each static's initialisation once, even with concurrent first
// callers.
const QList<FieldRow>& SalaryFields(SalaryGeneration generation)
{
    // All three declarations come before the switch, so the first call builds all three lists,
    // whatever generation it asks for. The oldest editor has no additional detail tables.
    static const QList<FieldRow> upto1213 = joined({kUpto1213});
    // The middle editor's main rows, then the superannuation rows, the tax deducted row with a
    // 14-character limit, and the landlord and lender rows, in that order.
    static const QList<FieldRow> from1314 = joined({kFrom1314, kSuperAnnuation, kTaxDeducted1314, kParties});
    // Differs from the list above only in its main table and in the tax deducted row, whose
    // maxLength is 15 instead of 14. The superannuation and party arrays are the same ones in both
    // lists.
    static const QList<FieldRow> from1819 = joined({kFrom1819, kSuperAnnuation, kTaxDeducted1819, kParties});
    // Each case hands back the stored static list itself, never a new copy.
    switch (generation) {
    case SalaryGeneration::Upto1213: return upto1213;
    case SalaryGeneration::From1314: return from1314;
    // From1819 breaks out instead of returning, so it and any value outside the enumerators both
    // reach the final return.
    case SalaryGeneration::From1819: break;
    }
    // Shared result for From1819 and any unlisted value: the newest editor's rows.
    return from1819;
}

// Looks up a row by its widget name, matching correctedBox exactly, with case counting, by a
// linear scan of the generation's list. The first match is returned, so a later row with the same
// box name could never be found here. The pointer points into SalaryFields' static list and is
// never freed by the caller.
const FieldRow* FindSalaryField(SalaryGeneration generation, const QString& box)
{
    // Iterates by const reference, so &f below is the address of the element stored in the static
    // list, not of a loop copy.
    for (const FieldRow& f : SalaryFields(generation)) {
        // correctedBox is a narrow C string, wrapped as QLatin1String to compare with the QString.
        // Example: "txt80ccg" finds the 80CCG Deductible row for From1819 but nothing for
        // From1314, whose box is txt80ccf.
        if (box == QLatin1String(f.correctedBox))
            return &f;
    }
    // No row in this generation has that box name; callers must check for null before using the
    // result.
    return nullptr;
}

// Returns the caption to show for a row. Stored captions are UTF-8 C strings, converted on each
// call. Only the txt80ccf box, and only in the two older editors, gets a caption that depends on
// the period; reports80CCF decides between its two texts.
QString SalaryCaption(SalaryGeneration generation, const FieldRow& row, const StatementPeriod& period)
{
    // Early return for the newest editor and for every other box. Example: From1314 with the total
    // salary row returns "Total Salary (333+334=335)" unchanged, while From1314 with txt80ccf goes
    // on to the period test below.
    if (generation == SalaryGeneration::From1819 || QLatin1String(row.correctedBox) != QLatin1String("txt80ccf"))
        return QString::fromUtf8(row.caption);
    // Up to 2012-13 the box holds the 80CCF deduction, but the fourth quarter of Form 24Q for
    // 2012-13 and every later statement ask for 80CCG.
    return period.reports80CCF() ? QStringLiteral("80CCF  (337)") : QStringLiteral("80CCG  (337)");
}

// True only for rows stored as Amount or AmountText, the two money store rules in these tables.
// Text, date, Y/N and the other store rules give false. Example: the rebate row (AmountText) and
// the total salary row (Amount) both count, and the employee name row (TextIfFilled) does not.
bool IsSalaryAmount(const FieldRow& row) { return row.store == StoreRule::Amount || row.store == StoreRule::AmountText; }

} // namespace mendora
