// The checks before a salary record is saved: ValidateSalaryRecord of the three editors (each
// older editor stops where its checks end), CheckNoNegativeTotals and the PAN checks.
#include "salary/SalaryValidation.h"
#include <QtTest>

using namespace mendora;

// Registers MsgIcon with the meta-type system so that it can serve as a QTest data column and be
// read with QFETCH.
Q_DECLARE_METATYPE(mendora::MsgIcon)

namespace {

// A fixed today keeps the date checks independent of the day the tests run. 12/12/2026 lies after
// the last quarter end of every year validate_data uses (31/03/2025 for 2024-25), so no row trips
// the rule against future dates.
const QDate kToday(2026, 12, 12);
// These are the frames an outcome lists to open for boxes in the additional details frame and in
// Chapter VI-A.
const QStringList kAdditional{"fraAdditionalDetails", "fraAddiButtons"};
const QStringList kChapterVIA{"fraChapterVIA"};

// Each write is "box=text", split at the first '='. The text may be empty, which clears a box, and
// may itself contain '='. Writes are applied in order, so a later write to the same box overwrites
// an earlier one.
void apply(SalaryScreen& screen, const QStringList& writes)
{
    for (const QString& w : writes) {
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        screen.setText(w.left(eq), w.mid(eq + 1));
    }
}

// A record that passes every check of its year: employee, category, the whole financial year
// as the period of employment, everything else empty.
SalaryScreen validScreen(const QString& form, const QString& fyText)
{
    // Quarter Q4 puts the quarter end at 31 March of the second year, the latest date a period of
    // employment may reach (31/03/2019 for 2018-19).
    SalaryScreen screen(StatementPeriod::make(form, fyText, QStringLiteral("Q4")));
    // The first year is read from the first four characters: 2018 from "2018-2019".
    const int year = fyText.left(4).toInt();
    // The employment period runs from 01/04 of the first year to 31/03 of the next, the whole
    // year. Flag N and regime Y go with a well-formed PAN.
    apply(screen, {"txtEmpPan=ABCPE1234F", "txtEmpName=Asha Rao", "cmbCategory=W",
                   QStringLiteral("mskFromDate=01/04/%1").arg(year), QStringLiteral("mskToDate=31/03/%1").arg(year + 1),
                   "cmbYNHigerRate=N", "cmbNewTaxRegime=Y"});
    return screen;
}

// A superannuation fund that passes its checks.
const QStringList kFund{"txtSuperAnnuation=Staff Fund", "txtPrincipalAndIntfrmSuperAnnuation=1000",
                        "txtAverageRate=10", "txtAmtTaxDeducted=100", "mskFrom=01/04/2018", "mskTo=31/03/2019"};

} // namespace

class TestSalaryValidation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validate_data();
    void validate();
    void employmentNotInTheFuture_data();
    void employmentNotInTheFuture();
    void noNegativeTotals_data();
    void noNegativeTotals();
    void panChecks_data();
    void panChecks();
};

void TestSalaryValidation::validate_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("message");   // "" when the record passes
    QTest::addColumn<MsgIcon>("icon");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("frames");

    // Pass rows default to form 24Q and expect no message, MsgIcon::None, no focus and no frames.
    const auto pass = [](const char* name, const char* fy, const QStringList& writes, const char* form = "24Q") {
        QTest::newRow(name) << QString::fromLatin1(form) << QString::fromLatin1(fy) << writes << QString()
                            << MsgIcon::None << QString() << QStringList();
    };
    // Fail rows are always 24Q. A focus of "" means the check names no box, and frames defaults to
    // none.
    const auto fail = [](const char* name, const char* fy, const QStringList& writes, const char* message,
                         MsgIcon icon, const char* focus, const QStringList& frames = {}) {
        QTest::newRow(name) << QStringLiteral("24Q") << QString::fromLatin1(fy) << writes
                            << QString::fromLatin1(message) << icon << QString::fromLatin1(focus) << frames;
    };
    using I = MsgIcon;

    // Identity and period of employment.
    pass("valid 2018-19", "2018-2019", {});
    // With all five identity boxes empty, only the PAN is reported, so the PAN is checked first.
    fail("empty PAN before everything", "2018-2019",
         {"txtEmpPan=", "txtEmpName=", "cmbCategory=", "mskFromDate=", "mskToDate="},
         "PAN Number Should not be Blank !", I::Information, "txtEmpPan");
    fail("empty name", "2018-2019", {"txtEmpName="}, "Employee Name Should not be Blank !", I::Information,
         "txtEmpName");
    fail("no category", "2018-2019", {"cmbCategory="}, "Category Should not be Blank !", I::Information,
         "cmbCategory");
    fail("no from date", "2018-2019", {"mskFromDate="}, "Please Enter the Date !", I::Information, "mskFromDate");
    // The date mask's placeholder alone counts as no date.
    fail("mask only from date", "2018-2019", {"mskFromDate=__/__/____"}, "Please Enter the Date !", I::Information,
         "mskFromDate");
    fail("no to date", "2018-2019", {"mskToDate="}, "Please Enter the Date !", I::Information, "mskToDate");
    // A fourth letter D, a lower-case fourth letter and an eight-character PAN are each refused
    // with a Warning.
    fail("holder letter D", "2018-2019", {"txtEmpPan=ABCDE1234F"}, "Invalid PAN", I::Warning, "txtEmpPan");
    fail("small holder letter", "2018-2019", {"txtEmpPan=ABCpE1234F"}, "Invalid PAN", I::Warning, "txtEmpPan");
    fail("short PAN", "2018-2019", {"txtEmpPan=ABCPE123"}, "Invalid PAN", I::Warning, "txtEmpPan");
    // The word in lower case passes the PAN check and also the flag check with flag N. PANNOTAVBL
    // in capitals with N fails below, so the flag rule matches only the capitals.
    pass("PAN word in small letters", "2018-2019", {"txtEmpPan=pannotavbl"});
    // The reference must be exactly ten characters: eleven fails and ten passes.
    fail("PAN reference of 11", "2018-2019", {"txtPanRef=ABCDEFGHIJK"}, "Pan. Ref. No. should be 10 Letters",
         I::Warning, "txtPanRef");
    pass("PAN reference of 10", "2018-2019", {"txtPanRef=ABCDEFGHIJ"});
    // The from date must lie between 01/04 of the first year and the quarter end. 31/03/2018 is a
    // day early, 31/03/2019 is the last day allowed and 01/04/2019 is a day late.
    fail("from before the year", "2018-2019", {"mskFromDate=31/03/2018"}, "Invalid Date", I::Warning, "mskFromDate");
    pass("from at the quarter end", "2018-2019", {"mskFromDate=31/03/2019"});
    fail("from after the quarter end", "2018-2019", {"mskFromDate=01/04/2019"}, "Invalid Date", I::Warning,
         "mskFromDate");
    // 31/02 is not a calendar date, and a half-typed mask is treated as invalid rather than empty.
    fail("from not a date", "2018-2019", {"mskFromDate=31/02/2019"}, "Invalid Date", I::Warning, "mskFromDate");
    fail("from half typed", "2018-2019", {"mskFromDate=12/0_/2018"}, "Invalid Date", I::Warning, "mskFromDate");
    // The to date has the same bounds as the from date.
    fail("to before the year", "2018-2019", {"mskToDate=31/03/2018"}, "Invalid Date", I::Warning, "mskToDate");
    fail("to after the quarter end", "2018-2019", {"mskToDate=01/04/2019"}, "Invalid Date", I::Warning, "mskToDate");
    // When both dates are out of range, only the from date is reported.
    fail("both invalid, from first", "2018-2019", {"mskFromDate=01/04/2019", "mskToDate=01/04/2019"},
         "Invalid Date", I::Warning, "mskFromDate");
    // A from date later than the to date passes: the two dates are not compared with each other.
    pass("from later than to", "2018-2019", {"mskFromDate=01/03/2019", "mskToDate=01/05/2018"});

    // Total taxable income within 10 of gross total income less Chapter VI-A.
    pass("taxable income 10 above", "2018-2019", {"txtGrossTotIn=1000", "txtTotTaxIncome=1010"});
    fail("taxable income 10.01 above", "2018-2019", {"txtGrossTotIn=1000", "txtTotTaxIncome=1010.01"},
         "Invalid Total Tax Income. It can be +/- 10 only ", I::None, "txtTotTaxIncome");
    pass("taxable income 10 below", "2018-2019", {"txtGrossTotIn=1000", "txtTotTaxIncome=990"});
    fail("taxable income 10.01 below", "2018-2019", {"txtGrossTotIn=1000", "txtTotTaxIncome=989.99"},
         "Invalid Total Tax Income. It can be +/- 10 only ", I::None, "txtTotTaxIncome");
    // Chapter VI-A is deducted first: 5000 − 1000 = 4000, so 4010 passes and 4010.01 fails.
    pass("with Chapter VI-A, 10 above", "2018-2019",
         {"txtGrossTotIn=5000", "txtGrossTotAmt=1000", "txtTotTaxIncome=4010"});
    fail("with Chapter VI-A, 10.01 above", "2018-2019",
         {"txtGrossTotIn=5000", "txtGrossTotAmt=1000", "txtTotTaxIncome=4010.01"},
         "Invalid Total Tax Income. It can be +/- 10 only ", I::None, "txtTotTaxIncome");

    // Higher-rate flag and the taxable income limit.
    const char* flag = "Flag for Tax Deducted at Higher Rate should be [Y] as valid PAN is not entered";
    // A PAN word in place of a PAN requires the higher-rate flag Y: N fails, and so does an empty
    // flag.
    fail("PANNOTAVBL flag N", "2018-2019", {"txtEmpPan=PANNOTAVBL", "cmbYNHigerRate=N"}, flag, I::Warning,
         "cmbYNHigerRate");
    fail("PANAPPLIED flag unset", "2019-2020", {"txtEmpPan=PANAPPLIED", "cmbYNHigerRate="}, flag, I::Warning,
         "cmbYNHigerRate");
    // PANINVALID with Y passes, and so does the lower-case word with N.
    pass("PANINVALID flag Y", "2018-2019", {"txtEmpPan=PANINVALID", "cmbYNHigerRate=Y"});
    pass("small PAN word flag N", "2018-2019", {"txtEmpPan=panapplied", "cmbYNHigerRate=N"});
    // Gross total income is capped at 999999999 inclusive. One paisa more fails, with the focus on
    // taxable income rather than on the box typed.
    pass("taxable income at the limit", "2018-2019", {"txtGrossTotIn=999999999"});
    fail("taxable income above the limit", "2018-2019", {"txtGrossTotIn=999999999.01"},
         "Taxable Income should be less than or equal to 999999999", I::Critical, "txtTotTaxIncome");
    // The cap applies only to 24Q; the same text passes in 26Q.
    pass("taxable income limit only for 24Q", "2018-2019", {"txtGrossTotIn=999999999.01"}, "26Q");

    // Superannuation fund.
    fail("fund with every amount 0", "2018-2019", {"txtSuperAnnuation=Staff Fund", "txtAverageRate=0"},
         "[Principal and interest from Superannuation fund] should not be blank", I::Critical,
         "txtPrincipalAndIntfrmSuperAnnuation", kAdditional);
    fail("fund without rate", "2018-2019", {"txtSuperAnnuation=Staff Fund", "txtPrincipalAndIntfrmSuperAnnuation=1"},
         "[Average rate] should not be blank", I::Critical, "txtAverageRate", kAdditional);
    fail("fund without tax deducted", "2018-2019",
         {"txtSuperAnnuation=Staff Fund", "txtPrincipalAndIntfrmSuperAnnuation=1", "txtAverageRate=5"},
         "[Amount of tax deducted] should not be blank", I::Critical, "txtAmtTaxDeducted", kAdditional);
    fail("fund without from date", "2018-2019",
         {"txtSuperAnnuation=Staff Fund", "txtPrincipalAndIntfrmSuperAnnuation=1", "txtAverageRate=5",
          "txtAmtTaxDeducted=1"},
         "[Contributed From Date] should not be blank", I::Critical, "mskFrom", kAdditional);
    // The copy of kFund has its to-date text removed, which leaves "mskTo=" and so an empty to
    // date.
    fail("fund without to date", "2018-2019", QStringList(kFund).replaceInStrings("31/03/2019", ""),
         "[Contributed To Date] should not be blank", I::Critical, "mskTo", kAdditional);
    pass("fund complete", "2018-2019", kFund);
    // The later mskTo overrides the one in kFund, making from and to the same day, which passes. A
    // to date a year before the from date fails, with the focus on the from date.
    pass("fund contributed on one day", "2018-2019", kFund + QStringList{"mskTo=01/04/2018"});
    fail("fund to before from", "2018-2019", kFund + QStringList{"mskTo=31/03/2018"},
         "[Contributed From Date] should be less than or equal to [Contributed To Date]", I::Critical, "mskFrom",
         kAdditional);
    // A name made of blanks counts as no fund, and with every amount 0 nothing is required.
    pass("no fund, every amount 0", "2018-2019", {"txtSuperAnnuation=   ", "txtPrincipalAndIntfrmSuperAnnuation=0"});
    // Without a fund, any rate makes the name required; even a rate of 101 reports the missing
    // name rather than the range.
    fail("no fund, a rate", "2018-2019", {"txtAverageRate=5"},
         "[Name of the Supper Annuation Fund] can not be blank", I::Critical, "txtSuperAnnuation", kAdditional);
    fail("no fund, a rate above 100", "2018-2019", {"txtAverageRate=101"},
         "[Name of the Supper Annuation Fund] can not be blank", I::Critical, "txtSuperAnnuation", kAdditional);
    // The rate limit is 100 inclusive; 100.01 fails.
    pass("fund rate 100", "2018-2019", kFund + QStringList{"txtAverageRate=100"});
    fail("fund rate above 100", "2018-2019", kFund + QStringList{"txtAverageRate=100.01"},
         "SuperAnnuation [Average rate] should be less than or equal to 100%", I::Critical, "txtAverageRate",
         kAdditional);
    // A to date that is not a calendar date gives an outcome unlike the other fund checks: the
    // text "13Type mismatch", icon None, no focus, no frames, and, as validate checks, a title
    // other than kDefaultTitle.
    QTest::newRow("fund contribution date no date")
        << "24Q" << "2018-2019" << (kFund + QStringList{"mskTo=31/02/2019"}) << "13Type mismatch" << I::None << ""
        << QStringList();

    // Lenders, then landlords, row by row.
    fail("lender 4 without name", "2018-2019", {"txtLenderPAN4=ABCPE1234F"}, "LenderName cannot be blank",
         I::Critical, "txtLenderName4", kAdditional);
    // For lender row 1, a name without a PAN puts the focus on the name box; for row 2 it goes to
    // the PAN box.
    fail("lender 1 without PAN", "2018-2019", {"txtLenderName1=State Bank"}, "LenderPAN cannot be blank", I::Critical,
         "txtLenderName1", kAdditional);
    fail("lender 2 without PAN", "2018-2019", {"txtLenderName2=State Bank"}, "LenderPAN cannot be blank", I::Critical,
         "txtLenderPAN2", kAdditional);
    // The PAN word, lower-case letters and ten blanks are all refused for a lender, while
    // government in lower case passes.
    fail("lender PAN word", "2018-2019", {"txtLenderPAN1=PANNOTAVBL", "txtLenderName1=Bank"},
         "Invalid PAN in [LenderPAN]", I::Critical, "txtLenderPAN1", kAdditional);
    fail("lender small letters", "2018-2019", {"txtLenderPAN3=abcpe1234f", "txtLenderName3=Bank"},
         "Invalid PAN in [LenderPAN]", I::Critical, "txtLenderPAN3", kAdditional);
    fail("lender PAN of blanks", "2018-2019", {"txtLenderPAN1=          ", "txtLenderName1=Bank"},
         "Invalid PAN in [LenderPAN]", I::Critical, "txtLenderPAN1", kAdditional);
    pass("lender government", "2018-2019", {"txtLenderPAN1=government", "txtLenderName1=Treasury"});
    // Both landlord texts here pass the landlord PAN check.
    pass("landlords with words", "2018-2019",
         {"txtLandLordPAN1=OTHERVALUE", "txtLandLordName1=A", "txtLandLordPAN2=NonResdent", "txtLandLordName2=B"});
    fail("landlord PAN word", "2018-2019", {"txtLandLordPAN1=PANNOTAVBL", "txtLandLordName1=Owner"},
         "Invalid PAN in [LandLordPAN]", I::Critical, "txtLandLordPAN1", kAdditional);
    // A name made of blanks counts as blank. Landlord row 1 without a PAN focuses the PAN box.
    fail("landlord 3 without name", "2018-2019", {"txtLandLordPAN3=ABCPE1234F", "txtLandLordName3=  "},
         "LandLordName cannot be blank", I::Critical, "txtLandLordName3", kAdditional);
    fail("landlord 1 without PAN", "2018-2019", {"txtLandLordName1=Owner"}, "LandlordPAN cannot be blank",
         I::Critical, "txtLandLordPAN1", kAdditional);
    // Both rows have an invalid PAN and the lender is reported, so all lender rows are checked
    // before any landlord row.
    fail("lenders before landlords", "2018-2019", {"txtLandLordPAN1=XX", "txtLenderPAN4=XX"},
         "Invalid PAN in [LenderPAN]", I::Critical, "txtLenderPAN4", kAdditional);
    // Lender 1's missing name is reported before lender 2's bad PAN, so each row is checked in
    // full before the next.
    fail("rows in order", "2018-2019", {"txtLenderPAN1=ABCPE1234F", "txtLenderPAN2=XX"}, "LenderName cannot be blank",
         I::Critical, "txtLenderName1", kAdditional);

    // Amount limits.
    const char* group = "Total of [80C] +[80CCC]+[80CCD(1)] should not be greater then 150000";
    // The three boxes are summed against 150000: 100000 + 30000 + 20000 = 150000 passes, and
    // 20000.01 in the last box fails. The outcome opens Chapter VI-A but names no box.
    pass("80C group at 150000", "2018-2019", {"txt80c=100000", "txt80ccc=30000", "txt80cccd1=20000"});
    QTest::newRow("80C group above 150000")
        << "24Q" << "2018-2019" << QStringList{"txt80c=100000", "txt80ccc=30000", "txt80cccd1=20000.01"}
        << group << I::Critical << "" << kChapterVIA;
    // 80C alone at 150000.00 reaches the group limit exactly and passes; one paisa more fails.
    pass("80C alone at 150000.00", "2020-2021", {"txt80c=150000.00"});
    QTest::newRow("80C alone at 150000.01")
        << "24Q" << "2020-2021" << QStringList{"txt80c=150000.01"} << group << I::Critical << "" << kChapterVIA;
    // The standard deduction cap depends on the year: 40000 in 2018-19 and 50000 in 2019-20, while
    // 60000 passes in 2020-21.
    pass("standard deduction 40000 in 2018-19", "2018-2019", {"txtStdDed=40000"});
    fail("standard deduction 40000.01 in 2018-19", "2018-2019", {"txtStdDed=40000.01"},
         "[Standard Deduction] should not be greater then 40000", I::Critical, "");
    fail("standard deduction 45000 in 2018-19", "2018-2019", {"txtStdDed=45000"},
         "[Standard Deduction] should not be greater then 40000", I::Critical, "");
    pass("standard deduction 50000 in 2019-20", "2019-2020", {"txtStdDed=50000"});
    fail("standard deduction 60000 in 2019-20", "2019-2020", {"txtStdDed=60000"},
         "[Standard Deduction] should not be greater then 50000", I::Critical, "");
    pass("standard deduction 60000 in 2020-21", "2020-2021", {"txtStdDed=60000"});
    // House property income may go as low as −200000 inclusive.
    pass("house property at -200000", "2018-2019", {"txtOtherSource=-200000"});
    fail("house property at -200000.01", "2018-2019", {"txtOtherSource=-200000.01"},
         "[Income - House property (352)] should not be less then -200000", I::Critical, "");
    // 80CCG is capped at 25000 inclusive.
    pass("80CCG at 25000", "2018-2019", {"txt80ccg=25000"});
    fail("80CCG above 25000", "2018-2019", {"txt80ccg=25000.01"}, "[80CCG] should not be greater then 25000",
         I::Critical, "");

    const char* r25000 = "[Rebate under section 87A(369)] should not be greater then 25000";
    const char* r12500 = "[Rebate under section 87A(369)] should not be greater then 12500";
    const char* r2500 = "[Rebate under section 87A(369)] should not be greater then 2500";
    // Income tax of 30000 keeps net tax from going negative for every rebate tested, so only the
    // rebate cap can fail.
    const QString tax = QStringLiteral("txtIncomeTax=30000");
    // In 2023-24 the cap is 25000 with regime Y or an empty regime, and 12500 with N. A regime
    // text other than these shows no cap, even at 30000.
    pass("2023-24 new regime 25000", "2023-2024", {tax, "cmbNewTaxRegime=Y", "txtRebate=25000"});
    fail("2023-24 new regime 25000.01", "2023-2024", {tax, "cmbNewTaxRegime=Y", "txtRebate=25000.01"}, r25000,
         I::Critical, "");
    pass("2023-24 regime unset 25000", "2023-2024", {tax, "cmbNewTaxRegime=", "txtRebate=25000"});
    fail("2023-24 old regime 25000", "2023-2024", {tax, "cmbNewTaxRegime=N", "txtRebate=25000"}, r12500,
         I::Critical, "");
    pass("2023-24 old regime 12500", "2023-2024", {tax, "cmbNewTaxRegime=N", "txtRebate=12500"});
    pass("2023-24 other regime text", "2023-2024", {tax, "cmbNewTaxRegime=cmbNewTaxRegime", "txtRebate=30000"});
    // 2024-25 keeps the 12500 cap for N.
    fail("2024-25 old regime 12501", "2024-2025", {tax, "cmbNewTaxRegime=N", "txtRebate=12501"}, r12500,
         I::Critical, "");
    // 2022-23 caps the rebate at 12500 under either regime.
    fail("2022-23 new regime 12500.01", "2022-2023", {tax, "cmbNewTaxRegime=Y", "txtRebate=12500.01"}, r12500,
         I::Critical, "");
    fail("2022-23 old regime 12500.01", "2022-2023", {tax, "cmbNewTaxRegime=N", "txtRebate=12500.01"}, r12500,
         I::Critical, "");
    // 2019-20 caps the rebate at 12500 and 2018-19 at 2500.
    pass("2019-20 rebate 12500", "2019-2020", {tax, "txtRebate=12500"});
    fail("2019-20 rebate 12500.01", "2019-2020", {tax, "txtRebate=12500.01"}, r12500, I::Critical, "");
    pass("2018-19 rebate 2500", "2018-2019", {tax, "txtRebate=2500"});
    fail("2018-19 rebate 2500.01", "2018-2019", {tax, "txtRebate=2500.01"}, r2500, I::Critical, "");
    // Net tax of exactly 0 passes: 100 of tax less 100 of relief. A relief of 1 against a tax of 0
    // gives −1, which fails.
    pass("net tax 0", "2018-2019", {"txtIncomeTax=100", "txtRelief=100"});
    fail("net tax -1", "2018-2019", {"txtIncomeTax=0", "txtRelief=1"},
         "[Net Inc.Tax (373)=[368+370+371-(369+372)]] should not be less then zero", I::Critical, "");

    // Where each generation stops: up to 2012-13 after the taxable income tolerance,
    // 2013-14 to 2017-18 after the landlord rows.
    pass("1213 PAN word without flag", "2012-2013", {"txtEmpPan=PANNOTAVBL", "cmbYNHigerRate="});
    // The oldest editor takes its base from total salary, so 1000 with 1010.01 of taxable income
    // fails. 2010-11 uses the same editor, and there 1010 passes.
    fail("1213 tolerance", "2012-2013", {"txtTotSal=1000", "txtTotTaxIncome=1010.01"},
         "Invalid Total Tax Income. It can be +/- 10 only ", I::None, "txtTotTaxIncome");
    pass("1213 tolerance at 10", "2010-2011", {"txtTotSal=1000", "txtTotTaxIncome=1010"});
    // The oldest editor stops after the tolerance, so the income cap, the fund checks and the net
    // tax check are not applied.
    pass("1213 taxable income above the limit", "2012-2013", {"txtTotSal=1000000000"});
    pass("1213 fund not checked", "2012-2013", {"txtSuperAnnuation=Staff Fund"});
    pass("1213 negative net tax", "2012-2013", {"txtRelief=1"});
    // The 2013-14 editor applies the flag rule, the income cap and the fund checks.
    fail("1314 PAN word flag N", "2014-2015", {"txtEmpPan=PANNOTAVBL", "cmbYNHigerRate=N"}, flag, I::Warning,
         "cmbYNHigerRate");
    fail("1314 taxable income above the limit", "2014-2015", {"txtTotSal=1000000000"},
         "Taxable Income should be less than or equal to 999999999", I::Critical, "txtTotTaxIncome");
    fail("1314 fund", "2013-2014", {"txtSuperAnnuation=Staff Fund"},
         "[Principal and interest from Superannuation fund] should not be blank", I::Critical,
         "txtPrincipalAndIntfrmSuperAnnuation", kAdditional);
    // It checks lender rows in 2015-16, and landlord rows up to row 4 in 2017-18.
    fail("1314 lender rows before 2016-17", "2015-2016", {"txtLenderName1=Bank"}, "LenderPAN cannot be blank",
         I::Critical, "txtLenderName1", kAdditional);
    fail("1314 last landlord", "2017-2018", {"txtLandLordName4=Owner"}, "LandlordPAN cannot be blank", I::Critical,
         "txtLandLordPAN4", kAdditional);
    // It stops after the landlord rows, so the 80C group, the house property floor and net tax all
    // pass. 2018-19 does apply the group limit.
    pass("1314 80C above the group limit", "2014-2015", {"txtTotSal=1000000", "txt80c=200000"});
    pass("1314 house property below -200000", "2016-2017", {"txtTotSal=1000000", "txtOtherSource=-300000"});
    pass("1314 negative net tax", "2016-2017", {"txtRelief=1"});
    fail("1819 80C above the group limit", "2018-2019", {"txt80c=200000"}, group, I::Critical, "", kChapterVIA);
}

void TestSalaryValidation::validate()
{
    QFETCH(QString, form);
    QFETCH(QString, fyText);
    QFETCH(QStringList, writes);
    QFETCH(QString, message);
    QFETCH(MsgIcon, icon);
    QFETCH(QString, focus);
    QFETCH(QStringList, frames);

    // Each row starts from the valid screen and applies its writes on top, so a row only has to
    // name the boxes it changes.
    SalaryScreen screen = validScreen(form, fyText);
    apply(screen, writes);
    // kToday is passed instead of the real date.
    const SalaryCheckOutcome out = ValidateSalaryRecord(screen, kToday);
    if (message.isEmpty()) {
        // A pass row that fails prints the message it received.
        QVERIFY2(out.passed, out.message ? qPrintable(out.message->text) : "");
        QVERIFY(!out.message);
        return;
    }
    QVERIFY(!out.passed);
    QVERIFY(out.message);
    QCOMPARE(out.message->text, message);
    QCOMPARE(out.message->icon, icon);
    // Each failing row expects only an Ok button.
    QCOMPARE(out.message->buttons, MsgButtons::Ok);
    // A message starting with 13 carries its own title; every other message carries the default
    // title.
    QCOMPARE(out.message->title, message.startsWith(QLatin1String("13")) ? QStringLiteral("Pallaquin") : kDefaultTitle);
    QCOMPARE(out.focus, focus);
    QCOMPARE(out.frames, frames);
}

void TestSalaryValidation::employmentNotInTheFuture_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("passes");
    // Today is 15/01/2026. For either box, a date equal to today passes and the next day fails.
    QTest::newRow("from today") << "mskFromDate" << "15/01/2026" << true;
    QTest::newRow("from tomorrow") << "mskFromDate" << "16/01/2026" << false;
    QTest::newRow("to today") << "mskToDate" << "15/01/2026" << true;
    QTest::newRow("to tomorrow") << "mskToDate" << "16/01/2026" << false;
}

void TestSalaryValidation::employmentNotInTheFuture()
{
    QFETCH(QString, box);
    QFETCH(QString, date);
    QFETCH(bool, passes);
    // 2025-26: the quarter ends on 31/03/2026, after today.
    SalaryScreen screen = validScreen(QStringLiteral("24Q"), QStringLiteral("2025-2026"));
    // The valid screen's to date, 31/03/2026, is after today and would fail by itself, so it is
    // moved to 01/01/2026 before the box under test is set.
    screen.setText(QStringLiteral("mskToDate"), QStringLiteral("01/01/2026"));
    screen.setText(box, date);
    // Today is passed explicitly, so the result does not depend on the real date.
    const SalaryCheckOutcome out = ValidateSalaryRecord(screen, QDate(2026, 1, 15));
    QCOMPARE(out.passed, passes);
    if (!passes) {
        QCOMPARE(out.message->text, QStringLiteral("Invalid Date"));
        QCOMPARE(out.focus, box);
    }
}

void TestSalaryValidation::noNegativeTotals_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QStringList>("frames");
    const char* chargeable = "Income Chargable should not be -ve";
    const char* gross = "Gross Total Income should not be -ve";
    const char* taxable = "Total Tax Income should not be -ve";
    // Zeros give no negative total.
    QTest::newRow("zeros") << "2019-2020" << QStringList{"txtTotSal=0"} << "" << "" << QStringList();
    // txtPtax of 100 with no salary drives all three totals negative. Only income chargeable is
    // reported, so it is checked first, with the focus on total salary.
    QTest::newRow("all three negative") << "2019-2020" << QStringList{"txtPtax=100"} << chargeable << "txtTotSal"
                                        << QStringList();
    // A negative other-source income makes gross total income negative, and the focus goes to that
    // box.
    QTest::newRow("gross total income") << "2019-2020" << QStringList{"txtOtherSource=-5"} << gross
                                        << "txtOtherSource" << QStringList();
    // Chapter VI-A of 10 against no income makes taxable income negative. The newest editor
    // focuses 80C and opens the Chapter VI-A frame; the 2013-14 editor focuses the same box with
    // no frame.
    QTest::newRow("taxable income, newest editor")
        << "2019-2020" << QStringList{"txtGrossTotAmt=10"} << taxable << "txt80c" << kChapterVIA;
    QTest::newRow("taxable income, 2013-14 editor")
        << "2014-2015" << QStringList{"txt80c=10"} << taxable << "txt80c" << QStringList();
    // The text 12-3 in taxable income is reported as negative.
    QTest::newRow("minus inside the text") << "2019-2020" << QStringList{"txtTotTaxIncome=12-3"} << taxable << "txt80c"
                                           << kChapterVIA;
    // The oldest editor checks income chargeable too: salary of 100 less 200.
    QTest::newRow("income chargeable, oldest editor")
        << "2011-2012" << QStringList{"txtTotSal=100", "txtPtax=200"} << chargeable << "txtTotSal" << QStringList();
    // Relief above tax makes net tax negative, but this check does not look at net tax.
    QTest::newRow("negative net tax is not a total") << "2019-2020" << QStringList{"txtRelief=5"} << "" << ""
                                                     << QStringList();
}

void TestSalaryValidation::noNegativeTotals()
{
    QFETCH(QString, fyText);
    QFETCH(QStringList, writes);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(QStringList, frames);
    SalaryScreen screen = validScreen(QStringLiteral("24Q"), fyText);
    apply(screen, writes);
    // CheckNoNegativeTotals is called on its own, without the other checks.
    const SalaryCheckOutcome out = CheckNoNegativeTotals(screen);
    // A pass and an empty expected message go together.
    QCOMPARE(out.passed, message.isEmpty());
    if (message.isEmpty())
        return;
    QCOMPARE(out.message->text, message);
    QCOMPARE(out.message->icon, MsgIcon::Critical);
    QCOMPARE(out.message->title, kDefaultTitle);
    QCOMPARE(out.focus, focus);
    QCOMPARE(out.frames, frames);
}

void TestSalaryValidation::panChecks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("employee");
    QTest::addColumn<bool>("lender");
    // An empty text passes both checks.
    QTest::newRow("empty") << "" << true << true;
    QTest::newRow("well formed") << "ABCPE1234F" << true << true;
    // A holder letter D, lower-case letters and a digit in the last place each fail both checks.
    QTest::newRow("holder D") << "ABCDE1234F" << false << false;
    QTest::newRow("small letters") << "abcpe1234f" << false << false;
    QTest::newRow("digit in 10") << "ABCPE12345" << false << false;
    // GOVERNMENT in either case, and OTHERVALUE, are valid only for lenders and landlords.
    QTest::newRow("GOVERNMENT") << "GOVERNMENT" << false << true;
    QTest::newRow("government") << "government" << false << true;
    QTest::newRow("OTHERVALUE") << "OTHERVALUE" << false << true;
    // NONRESIDENT is valid for neither.
    QTest::newRow("NONRESIDENT") << "NONRESIDENT" << false << false;
    // PANNOTAVBL in either case is valid only for an employee.
    QTest::newRow("PANNOTAVBL") << "PANNOTAVBL" << true << false;
    QTest::newRow("pannotavbl") << "pannotavbl" << true << false;
    // Ten blanks fail both checks.
    QTest::newRow("ten blanks") << "          " << false << false;
}

void TestSalaryValidation::panChecks()
{
    QFETCH(QString, text);
    QFETCH(bool, employee);
    QFETCH(bool, lender);
    // Landlords follow the same rule as lenders, so one expected value serves both.
    QCOMPARE(IsValidEmployeePan(text), employee);
    QCOMPARE(IsValidLenderPan(text), lender);
    QCOMPARE(IsValidLandlordPan(text), lender);
}

// Runs the validation tests without a GUI application; the moc include compiles the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(TestSalaryValidation)
#include "tst_salaryvalidation.moc"
