/*
 * Runs the checks a salary record must pass before it is saved, reading every value from a
 * SalaryScreen's box texts. SalaryChecks walks fixed groups of checks in order and returns the
 * first refusal, which carries the message, the box to focus and the frames to show so that box
 * can be reached. The screen's generation decides how far the walk goes: Upto1213 stops after
 * identity and totals, From1314 stops after lenders and landlords, and other generations go on to
 * the amount limits. CheckNoNegativeTotals is a separate check of three totals, and the PAN
 * validators choose the rule set for each kind of PAN.
 */
#include "salary/SalaryValidation.h"
#include "platform/Text.h"
#include "session/DateEntry.h"
#include "session/PanCheck.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include <limits>

namespace mendora {

namespace {

// The frames shown with superannuation and lender or landlord refusals, so that the focus box
// inside them can be reached.
const QStringList kAdditionalFrames = {QStringLiteral("fraAdditionalDetails"), QStringLiteral("fraAddiButtons")};
const QStringList kChapterVIAFrame = {QStringLiteral("fraChapterVIA")};

// The limits of single amount boxes, by the statement's first year and, for the rebate, the
// employee's tax regime (cmbNewTaxRegime), checked in this order; the first one broken refuses.
enum class Regime { Any, NewOrBlank, Old };
// One limit row, applied when the first year lies within fromYear..toYear and the regime matches.
// For example, first year 2019 matches only the second txtStdDed row, so 50001 in txtStdDed
// refuses and 50000 passes.
struct AmountLimit {
    const char* box;
    const char* label;
    int fromYear, toYear;   // first years, both included
    Regime regime;
    int rupees;
    // Only the house-property row sets this, with -200000, so a loss beyond -200000 (such as
    // -200001) refuses.
    bool floor;             // the amount may not be less (else: not greater)
};
// Sentinel years: with kAnyYear as fromYear and kOnward as toYear, the year tests in amountLimits
// never skip the row.
constexpr int kAnyYear = std::numeric_limits<int>::min();
constexpr int kOnward = std::numeric_limits<int>::max();
constexpr const char* kStdDed = "[Standard Deduction]";
constexpr const char* kRebate = "[Rebate under section 87A(369)]";
// Rows for the same box split by year or regime. From 2023 a regime of Y or blank gives a rebate
// limit of 25000 and N gives 12500; a regime text that is none of these matches neither row.
constexpr AmountLimit kAmountLimits[] = {
    {"txtStdDed", kStdDed, 2018, 2018, Regime::Any, 40000, false},
    {"txtStdDed", kStdDed, 2019, 2019, Regime::Any, 50000, false},
    {"txtOtherSource", "[Income - House property (352)]", kAnyYear, kOnward, Regime::Any, -200000, true},
    {"txt80ccg", "[80CCG]", kAnyYear, kOnward, Regime::Any, 25000, false},
    {"txtRebate", kRebate, 2023, kOnward, Regime::NewOrBlank, 25000, false},
    {"txtRebate", kRebate, 2023, kOnward, Regime::Old, 12500, false},
    {"txtRebate", kRebate, 2019, 2022, Regime::Any, 12500, false},
    {"txtRebate", kRebate, 2018, 2018, Regime::Any, 2500, false},
};

// Builds a failed outcome with the default title and an Ok button; an empty focus names no box,
// and empty frames show none.
SalaryCheckOutcome refuse(const QString& text, MsgIcon icon, const QString& focus = {},
                          const QStringList& frames = {})
{
    SalaryCheckOutcome out;
    out.passed = false;
    out.message = ValidationMessage{text, kDefaultTitle, icon, MsgButtons::Ok};
    out.focus = focus;
    out.frames = frames;
    return out;
}

// Holds references to the screen and its period, so it must not outlive the screen;
// ValidateSalaryRecord uses it only as a temporary.
class SalaryChecks {
public:
    SalaryChecks(const SalaryScreen& screen, const QDate& today)
        : s(screen), p(screen.period()), today(today)
    {
    }

    // Each group returns a refusal or nothing; the first refusal ends the walk, and a default
    // outcome is returned when every group in reach has nothing to refuse.
    SalaryCheckOutcome run()
    {
        if (auto refusal = identityAndTotals())
            return *refusal;
        if (s.generation() == SalaryGeneration::Upto1213)
            return {};
        if (auto refusal = higherRateAndLimit())
            return *refusal;
        if (auto refusal = superannuation())
            return *refusal;
        if (auto refusal = lendersAndLandlords())
            return *refusal;
        if (s.generation() == SalaryGeneration::From1314)
            return {};
        if (auto refusal = amountLimits())
            return *refusal;
        return {};
    }

private:
    using Refusal = std::optional<SalaryCheckOutcome>;

    const SalaryScreen& s;
    const StatementPeriod& p;
    // The caller's day, against which the employment dates must not lie in the future.
    QDate today;

    QString text(const char* box) const { return s.text(L(box)); }
    Money value(const char* box) const { return s.value(L(box)); }
    DateEntry date(const char* box) const { return DateEntry::fromText(text(box)); }

    Refusal identityAndTotals() const;
    Refusal employmentDate(const char* box) const;
    Refusal higherRateAndLimit() const;
    Refusal superannuation() const;
    Refusal lendersAndLandlords() const;
    Refusal amountLimits() const;
};

SalaryChecks::Refusal SalaryChecks::identityAndTotals() const
{
    // The blank checks come before the PAN validity check, so an empty PAN gives the blank message
    // rather than "Invalid PAN".
    if (text("txtEmpPan").isEmpty())
        return refuse(L("PAN Number Should not be Blank !"), MsgIcon::Information, L("txtEmpPan"));
    if (text("txtEmpName").isEmpty())
        return refuse(L("Employee Name Should not be Blank !"), MsgIcon::Information, L("txtEmpName"));
    if (text("cmbCategory").isEmpty())
        return refuse(L("Category Should not be Blank !"), MsgIcon::Information, L("cmbCategory"));
    if (date("mskFromDate").isEmpty())
        return refuse(L("Please Enter the Date !"), MsgIcon::Information, L("mskFromDate"));
    if (date("mskToDate").isEmpty())
        return refuse(L("Please Enter the Date !"), MsgIcon::Information, L("mskToDate"));
    if (!IsValidEmployeePan(text("txtEmpPan")))
        return refuse(L("Invalid PAN"), MsgIcon::Warning, L("txtEmpPan"));
    // Only a text longer than 10 characters refuses; a shorter one passes.
    if (text("txtPanRef").size() > 10)
        return refuse(L("Pan. Ref. No. should be 10 Letters"), MsgIcon::Warning, L("txtPanRef"));
    // The period of employment lies in the financial year up to the quarter's end and not in the
    // future; the From date is not compared with the To date.
    if (auto refusal = employmentDate("mskFromDate"))
        return refusal;
    if (auto refusal = employmentDate("mskToDate"))
        return refusal;

    // Worked example: gross total income 500000 less deductions 150000 gives 350000. A taxable
    // income of 350008 differs by 8 and passes, 350011 differs by 11 and refuses, and a difference
    // of exactly 10 passes.
    const Money computed = SalaryDifference(value("txtGrossTotIn"), value("txtGrossTotAmt"));
    Money difference = SalaryDifference(value("txtTotTaxIncome"), computed);
    if (difference < Money())
        difference = -difference;
    if (difference > Money::fromRupees(10))
        return refuse(L("Invalid Total Tax Income. It can be +/- 10 only "), MsgIcon::None, L("txtTotTaxIncome"));
    return std::nullopt;
}

SalaryChecks::Refusal SalaryChecks::employmentDate(const char* box) const
{
    const DateEntry d = date(box);
    // A date is refused when it is not valid, after the quarter's end, after today, or before the
    // financial year's start.
    const bool invalid = d.state != DateEntry::State::Valid || d.date > p.qtrEnd() || d.date > today
                         || d.date < p.fyStart();
    if (invalid)
        return refuse(L("Invalid Date"), MsgIcon::Warning, L(box));
    return std::nullopt;
}

SalaryChecks::Refusal SalaryChecks::higherRateAndLimit() const
{
    const QString higherRate = text("cmbYNHigerRate");
    // When the PAN text is one IsPanWord accepts, a higher-rate flag of N or blank refuses; a
    // blank flag counts as N.
    if (IsPanWord(text("txtEmpPan")) && (higherRate == QLatin1String("N") || higherRate.isEmpty()))
        return refuse(L("Flag for Tax Deducted at Higher Rate should be [Y] as valid PAN is not entered"),
                      MsgIcon::Warning, L("cmbYNHigerRate"));
    // Applies only to 24Q statements; exactly 999999999 passes.
    if (p.is24Q() && value("txtTotTaxIncome") > Money::fromRupees(999999999))
        return refuse(L("Taxable Income should be less than or equal to 999999999"), MsgIcon::Critical,
                      L("txtTotTaxIncome"));
    return std::nullopt;
}

SalaryChecks::Refusal SalaryChecks::superannuation() const
{
    const auto fail = [](const char* message, const char* focus) {
        return refuse(L(message), MsgIcon::Critical, L(focus), kAdditionalFrames);
    };
    // The fund name is trimmed, so a name of spaces alone counts as no name.
    const bool named = !VbTrim(text("txtSuperAnnuation")).isEmpty();
    const Money principal = value("txtPrincipalAndIntfrmSuperAnnuation");
    const Money rate = value("txtAverageRate");
    const Money taxDeducted = value("txtAmtTaxDeducted");
    // With a name, the three amounts and both dates are required in this order; a zero amount
    // counts as blank, since an empty amount box reads as 0.
    if (named) {
        if (principal.isZero())
            return fail("[Principal and interest from Superannuation fund] should not be blank",
                        "txtPrincipalAndIntfrmSuperAnnuation");
        if (rate.isZero())
            return fail("[Average rate] should not be blank", "txtAverageRate");
        if (taxDeducted.isZero())
            return fail("[Amount of tax deducted] should not be blank", "txtAmtTaxDeducted");
        if (date("mskFrom").isEmpty())
            return fail("[Contributed From Date] should not be blank", "mskFrom");
        if (date("mskTo").isEmpty())
            return fail("[Contributed To Date] should not be blank", "mskTo");
    } else if (principal > Money() || rate > Money() || taxDeducted > Money()) {
        return fail("[Name of the Supper Annuation Fund] can not be blank", "txtSuperAnnuation");
    }
    // Runs whether or not a fund is named: 100 passes, 100.01 refuses.
    if (rate > Money::fromRupees(100))
        return fail("SuperAnnuation [Average rate] should be less than or equal to 100%", "txtAverageRate");
    if (named) {
        const DateEntry from = date("mskFrom");
        const DateEntry to = date("mskTo");
        // A contribution date that is no date cannot be compared: the error box, and no save.
        if (from.state != DateEntry::State::Valid || to.state != DateEntry::State::Valid) {
            SalaryCheckOutcome out;
            out.passed = false;
            out.message = ValidationMessage{ErrorBoxText(13, L("Type mismatch")), QStringLiteral("Pallaquin"),
                                            MsgIcon::None, MsgButtons::Ok};
            return out;
        }
        // Equal dates pass; only a To date before the From date refuses.
        if (to.date < from.date)
            return fail("[Contributed From Date] should be less than or equal to [Contributed To Date]", "mskFrom");
    }
    return std::nullopt;
}

SalaryChecks::Refusal SalaryChecks::lendersAndLandlords() const
{
    struct Kind {
        const char* prefix;   // box names: txt<prefix>PAN<n>, txt<prefix>Name<n>
        bool lender;
        const char* invalidPan;
        const char* nameBlank;
        const char* panBlank;
    };
    const Kind kinds[] = {
        {"Lender", true, "Invalid PAN in [LenderPAN]", "LenderName cannot be blank", "LenderPAN cannot be blank"},
        {"LandLord", false, "Invalid PAN in [LandLordPAN]", "LandLordName cannot be blank",
         "LandlordPAN cannot be blank"},
    };
    for (const Kind& k : kinds) {
        // Four rows for each kind, all lender rows before any landlord row; the first refusal ends
        // the walk.
        for (int n = 1; n <= 4; ++n) {
            const QString panBox = QStringLiteral("txt%1PAN%2").arg(L(k.prefix)).arg(n);
            const QString nameBox = QStringLiteral("txt%1Name%2").arg(L(k.prefix)).arg(n);
            const QString pan = s.text(panBox);
            const bool nameBlank = VbTrim(s.text(nameBox)).isEmpty();
            // An untrimmed non-empty PAN is validated first and then needs a name beside it.
            if (!pan.isEmpty()) {
                const bool valid = k.lender ? IsValidLenderPan(pan) : IsValidLandlordPan(pan);
                if (!valid)
                    return refuse(L(k.invalidPan), MsgIcon::Critical, panBox, kAdditionalFrames);
                if (nameBlank)
                    return refuse(L(k.nameBlank), MsgIcon::Critical, nameBox, kAdditionalFrames);
            }
            // A name whose PAN is blank after trimming refuses.
            if (!nameBlank && VbTrim(pan).isEmpty()) {
                // The first lender row sends the focus to its name box.
                const QString focus = k.lender && n == 1 ? nameBox : panBox;
                return refuse(L(k.panBlank), MsgIcon::Critical, focus, kAdditionalFrames);
            }
        }
    }
    return std::nullopt;
}

SalaryChecks::Refusal SalaryChecks::amountLimits() const
{
    const auto over = [](const char* message, const QStringList& frames = {}) {
        return refuse(L(message), MsgIcon::Critical, QString(), frames);
    };
    const int year = p.firstYear();
    // For example, 100000 + 40000 + 20000 = 160000 exceeds 150000 and refuses, while a total of
    // exactly 150000 passes; the Chapter VI-A frame is shown and no box is focused.
    if (SalarySum({value("txt80c"), value("txt80ccc"), value("txt80cccd1")}) > Money::fromRupees(150000))
        return over("Total of [80C] +[80CCC]+[80CCD(1)] should not be greater then 150000", kChapterVIAFrame);
    const QString regime = text("cmbNewTaxRegime");
    const auto regimeIs = [&regime](Regime r) {
        switch (r) {
        case Regime::Any: return true;
        case Regime::NewOrBlank: return regime == QLatin1String("Y") || regime.isEmpty();
        case Regime::Old: return regime == QLatin1String("N");
        }
        return false;
    };
    // Example: first year 2024 with regime N skips the NewOrBlank rebate row and the two older
    // rebate rows, so only the 12500 rebate limit applies.
    for (const AmountLimit& l : kAmountLimits) {
        if (year < l.fromYear || year > l.toYear || !regimeIs(l.regime))
            continue;
        const Money amount = value(l.box);
        const Money limit = Money::fromRupees(l.rupees);
        if (l.floor ? amount < limit : amount > limit)
            return refuse(QStringLiteral("%1 should not be %2 then %3")
                              .arg(QLatin1String(l.label), QLatin1String(l.floor ? "less" : "greater"))
                              .arg(l.rupees),
                          MsgIcon::Critical, QString(), {});
    }

    // Checked last, after every single-box limit.
    if (value("txtNetIncome") < Money())
        return over("[Net Inc.Tax (373)=[368+370+371-(369+372)]] should not be less then zero");
    return std::nullopt;
}

} // namespace

// Employee PANs use the salary rule set; lender and landlord PANs share one other rule set.
bool IsValidEmployeePan(const QString& text) { return IsValidPan(text, PanRules::salary()); }
bool IsValidLenderPan(const QString& text) { return IsValidPan(text, PanRules::lenderLandlord()); }
bool IsValidLandlordPan(const QString& text) { return IsValidPan(text, PanRules::lenderLandlord()); }

SalaryCheckOutcome ValidateSalaryRecord(const SalaryScreen& screen, const QDate& today)
{
    return SalaryChecks(screen, today).run();
}

// Detects a negative total by a '-' anywhere in its text, not by its value, and refuses on the
// first of the three found. The focus goes to the listed box rather than to the negative total
// itself.
SalaryCheckOutcome CheckNoNegativeTotals(const SalaryScreen& screen)
{
    const struct {
        const char* box;
        const char* message;
        const char* focus;
    } totals[] = {
        {"txtIncomeChargable", "Income Chargable should not be -ve", "txtTotSal"},
        {"txtGrossTotIn", "Gross Total Income should not be -ve", "txtOtherSource"},
        {"txtTotTaxIncome", "Total Tax Income should not be -ve", "txt80c"},
    };
    for (const auto& t : totals) {
        if (!screen.text(L(t.box)).contains(QLatin1Char('-')))
            continue;
        // In the newest editor the 80C box lies in the Chapter VI-A frame, which is shown so
        // that the focus can reach it.
        const bool inChapterVIA = screen.generation() == SalaryGeneration::From1819
                                  && QLatin1String(t.focus) == QLatin1String("txt80c");
        return refuse(L(t.message), MsgIcon::Critical, L(t.focus), inChapterVIA ? kChapterVIAFrame : QStringList());
    }
    return {};
}

} // namespace mendora
