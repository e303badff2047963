/*
 * Holds the salary editor's boxes as texts keyed by box name and keeps the derived totals in step.
 * Every write that changes a text runs changed(), which rewrites the boxes computed from it, and
 * those writes cascade in turn. Each public call opens a Collect that gathers every box touched
 * during the whole cascade, so the window knows which controls to refresh. Amounts are summed in
 * 128 bits and then held at the saturation edge. The newest editor resets a Chapter VI-A deduction
 * that exceeds its limit and keeps it in m_resetUncarried until its frame total is carried again
 * by applyFrameTotal or carryResets.
 */
#include "platform/Text.h"
#include "salary/SalaryScreen.h"
#include "session/EntryRules.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include <algorithm>
#include <cmath>

namespace mendora {

namespace {

// Amounts are held within Money's saturation edge, so that sums and differences of a few of them
// stay inside the 64-bit range; a result beyond that is held at the edge.
constexpr int64_t kEdgeRaw = Money::kSaturationRupees * 10000;

Money clamped(__int128 raw)
{
    // By kEdgeRaw's definition a rupee is 10,000 raw units. Any result past the edge, on either
    // side, is held exactly at the edge.
    return Money::fromRaw(static_cast<int64_t>(std::clamp<__int128>(raw, -kEdgeRaw, kEdgeRaw)));
}

// The subtraction is widened to 128 bits first, so a - b cannot overflow before it is clamped.
Money minus(const Money& a, const Money& b) { return clamped(static_cast<__int128>(a.raw()) - b.raw()); }

bool isOneOf(const QString& box, std::initializer_list<const char*> names)
{
    // Box names are compared exactly, case included.
    return std::any_of(names.begin(), names.end(), [&](const char* n) { return box == QLatin1String(n); });
}

// A deduction of the newest editor compared with its gross or qualifying amount on leaving it.
struct ChapterVIATest {
    // The box compared when it is left, the box it may not exceed (other), and the refusal text
    // (message).
    const char* tested;
    const char* other;
    const char* message;
};

// In the order of the comparisons: a deduction with two rows is compared with its gross amount
// first and with its qualifying amount only when that passes.
const ChapterVIATest kChapterVIATests[] = {
    {"txtOtherAmt", "txtOther_Gross", "Other Deduction amount should not be greater than the Other Gross Amount"},
    {"txtOther_Qual", "txtOther_Gross", "Other Qualifying amount should not be greater than Gross Amount"},
    {"txt80c", "txt80C_Gross", "80C Deduction amount should not be greater than the 80C Gross Amount"},
    {"txt80ccc", "txt80CCC_Gross", "80ccc Deduction amount should not be greater than the 80ccc Gross Amount"},
    {"txt80cccd1", "txt80cccd1_Gross", "80CCD1 Deduction amount should not be greater than the 80CCD1 Gross Amount"},
    {"txt80ccd1b", "txt80ccd1b_Gross",
     "80CCD1B Deduction amount should not be greater than the 80CCD1B Gross Amount"},
    {"txt80ccd2", "txt80ccd2_Gross", "80CCD2 Deduction amount should not be greater than the 80CCD2 Gross Amount"},
    {"txt80d", "txt80d_Gross", "80D Deduction amount should not be greater than the 80D Gross Amount"},
    {"txt80e", "txt80e_Gross", "80E Deduction amount should not be greater than the 80E Gross Amount"},
    {"txt80g", "txt80g_Gross", "80G Deduction amount should not be greater than the 80G Gross Amount"},
    {"txt80g_Qualifying", "txt80g_Gross", "80G Qualifying amount should not be greater than 80G Gross Amount"},
    {"txt80tta", "txt80tta_Gross", "80tta Deduction amount should not be greater than the 80tta Gross Amount"},
    {"txt80tta", "txt80tta_Qualifying",
     "80tta Deduction amount should not be greater than the 80tta Qualifying Amount"},
    {"txt80tta_Qualifying", "txt80tta_Gross", "80tta Qualifying amount should not be greater than 80tta Gross Amount"},
};

// The boxes each frame's Ok adds into its total.
const std::initializer_list<const char*> kTaxableParts = {"txtGrossSalA", "txtPerquisitesB", "txtProfitsInLieuC"};
// Summed both by applyFrameTotal and directly by chargeableIncome for txtTotExamptions.
const std::initializer_list<const char*> kExemptionParts = {"txtTravel", "txtGratuity", "txtPension", "txtLeaveEncash",
                                                           "txtHRA", "txtOtherSec", "txtOtherSplAllowance"};
const std::initializer_list<const char*> kChapterVIAParts = {"txt80ccg", "txtOtherAmt", "txt80c", "txt80ccc",
                                                            "txt80cccd1", "txt80ccd1b", "txt80ccd2", "txt80d",
                                                            "txt80e", "txt80g", "txt80tta"};

std::initializer_list<const char*> PartsOf(SalaryScreen::FrameTotal total)
{
    switch (total) {
    case SalaryScreen::FrameTotal::Taxable: return kTaxableParts;
    case SalaryScreen::FrameTotal::Exemptions: return kExemptionParts;
    case SalaryScreen::FrameTotal::ChapterVIA: break;
    }
    // ChapterVIA, and any value outside the enum, takes the Chapter VI-A parts.
    return kChapterVIAParts;
}

} // namespace

Money SalaryAmount(const QString& text) { return TypedAmount(text); }

QString SalaryAmountText(const Money& value) { return PlainNumber(value); }

Money SalarySum(std::initializer_list<Money> values)
{
    // The total is clamped once at the end, so a running sum that overshoots and comes back in
    // range is not held. For example, edge + edge - edge gives the edge.
    __int128 total = 0;
    for (const Money& m : values)
        total += m.raw();
    return clamped(total);
}

Money SalaryDifference(const Money& a, const Money& b) { return minus(a, b); }

// Collects the boxes changed during one public call; nested calls add to the outer list.
class SalaryScreen::Collect {
public:
    // Only the first Collect on a screen is outer and installs its list. A nested Collect leaves
    // the pointer alone, so the writes go to the outer list and the nested result() stays empty;
    // only the outermost result counts.
    explicit Collect(SalaryScreen& screen) : m_screen(screen), m_outer(screen.m_changes == nullptr)
    {
        if (m_outer)
            m_screen.m_changes = &m_list;
    }
    ~Collect()
    {
        // Only the outer Collect clears the pointer, so m_changes never outlives the call that set
        // it.
        if (m_outer)
            m_screen.m_changes = nullptr;
    }
    Collect(const Collect&) = delete;
    Collect& operator=(const Collect&) = delete;

    void add(const QString& box) { m_list.append(box); }
    QStringList result() const
    {
        // Duplicates are dropped and the order of first touch is kept: txtTotSal,
        // txtIncomeChargable, txtTotSal gives txtTotSal, txtIncomeChargable.
        QStringList out;
        for (const QString& box : m_list) {
            if (!out.contains(box))
                out.append(box);
        }
        return out;
    }

private:
    SalaryScreen& m_screen;
    bool m_outer;
    QStringList m_list;
};

SalaryScreen::SalaryScreen(SalaryGeneration generation, const StatementPeriod& period)
    : m_generation(generation), m_period(period)
{
}

SalaryScreen::SalaryScreen(const StatementPeriod& period) : SalaryScreen(SalaryGenerationFor(period), period) {}

QStringList SalaryScreen::setText(const QString& box, const QString& text)
{
    Collect collect(*this);
    // Typing into a box clears its reset mark, so carryResets will not recompute a frame total on
    // its account.
    m_resetUncarried.remove(box);
    write(box, text);
    return collect.result();
}

void SalaryScreen::write(const QString& box, const QString& text)
{
    // An unchanged text records nothing and runs no rules. This is what ends cascades that come
    // back to a box, such as the re-entry in chargeableIncome.
    if (m_texts.value(box) == text)
        return;
    m_texts.insert(box, text);
    if (m_changes)
        m_changes->append(box);
    // The rules run after the insert so that they read the new text.
    changed(box);
}

void SalaryScreen::writeAmount(const char* box, const Money& value) { write(L(box), SalaryAmountText(value)); }

Money SalaryScreen::sumOf(std::initializer_list<const char*> boxes) const
{
    __int128 total = 0;
    for (const char* box : boxes)
        total += v(box).raw();
    return clamped(total);
}

// The change rules: each derived box follows the boxes it is computed from.
void SalaryScreen::changed(const QString& box)
{
    // Each box triggers at most one branch, and each derived write recurses. For example,
    // txtTaxableAmt rewrites txtTotSal, which runs chargeableIncome, then txtGrossTotIn, then
    // txtTotTaxIncome.
    if (m_generation == SalaryGeneration::From1819) {
        if (isOneOf(box, {"txtTaxableAmt", "txtReportedAmt"}))
            writeAmount("txtTotSal", sumOf({"txtTaxableAmt", "txtReportedAmt"}));
        else if (isOneOf(box, {"txtTotSal", "txtEntAllowance", "txtPtax", "txtStdDed", "txtTotExamptions"}))
            chargeableIncome();
        else if (isOneOf(box, {"txtIncomeChargable", "txtOtherSource", "txtOtherThenHPSource"}))
            writeAmount("txtGrossTotIn", sumOf({"txtIncomeChargable", "txtOtherSource", "txtOtherThenHPSource"}));
        else if (isOneOf(box, {"txtGrossTotIn", "txtGrossTotAmt"}))
            writeAmount("txtTotTaxIncome", minus(v("txtGrossTotIn"), v("txtGrossTotAmt")));
        else if (isOneOf(box, {"txtIncomeTax", "txtSurcharge", "txtEduCess", "txtRebate", "txtRelief"}))
            netIncomeTax();
        else if (isOneOf(box, {"txtDedSource", "txtReportedTaxSrc"}))
            writeAmount("txtTotTaxDed", sumOf({"txtDedSource", "txtReportedTaxSrc"}));
        else if (isOneOf(box, {"txtNetIncome", "txtTotTaxDed"}))
            writeAmount("txtShorfall", minus(v("txtNetIncome"), v("txtTotTaxDed")));
        return;
    }
    // The two older editors: total salary and total tax deducted are typed; the Chapter VI-A
    // boxes stand on the main screen and feed their total at once.
    if (isOneOf(box, {"txtTotSal", "txtEntAllowance", "txtPtax"}))
        chargeableIncome();
    else if (isOneOf(box, {"txtIncomeChargable", "txtOtherSource"}))
        writeAmount("txtGrossTotIn", sumOf({"txtIncomeChargable", "txtOtherSource"}));
    else if (isOneOf(box, {"txt80c", "txt80ccf", "txtOtherAmt"}))
        writeAmount("txtGrossTotAmt", sumOf({"txt80c", "txt80ccf", "txtOtherAmt"}));
    else if (isOneOf(box, {"txtGrossTotIn", "txtGrossTotAmt"}))
        writeAmount("txtTotTaxIncome", minus(v("txtGrossTotIn"), v("txtGrossTotAmt")));
    else if (isOneOf(box, {"txtIncomeTax", "txtSurcharge", "txtEduCess", "txtRelief"}))
        netIncomeTax();
    else if (isOneOf(box, {"txtNetIncome", "txtTotTaxDed"}))
        writeAmount("txtShorfall", minus(v("txtNetIncome"), v("txtTotTaxDed")));
}

void SalaryScreen::chargeableIncome()
{
    if (m_generation != SalaryGeneration::From1819) {
        // Example: total salary 500,000, professional tax 2,500 and entertainment 0 give
        // chargeable income 497,500.
        writeAmount("txtIncomeChargable", minus(v("txtTotSal"), sumOf({"txtPtax", "txtEntAllowance"})));
        return;
    }
    // Writing the exemption total runs this rule again; that inner run writes the same two texts,
    // which the outer run then finds unchanged.
    writeAmount("txtTotExamptions", sumOf(kExemptionParts));
    // Example: total salary 800,000, professional tax 2,500, entertainment 0, standard deduction
    // 50,000 and exemptions 20,000 give 727,500.
    writeAmount("txtIncomeChargable",
                minus(v("txtTotSal"), sumOf({"txtPtax", "txtEntAllowance", "txtStdDed", "txtTotExamptions"})));
}

void SalaryScreen::netIncomeTax()
{
    const Money tax = sumOf({"txtIncomeTax", "txtSurcharge", "txtEduCess"});
    // Example: income tax 10,000, surcharge 0, cess 400 and rebate 10,000 give a net 400 in the
    // newest editor. The older editors subtract relief only.
    const Money less = m_generation == SalaryGeneration::From1819 ? sumOf({"txtRebate", "txtRelief"}) : v("txtRelief");
    writeAmount("txtNetIncome", minus(tax, less));
}

QStringList SalaryScreen::procChargeableIncome()
{
    Collect collect(*this);
    // The public form of the rule: it returns every box the cascade rewrote.
    chargeableIncome();
    return collect.result();
}

QStringList SalaryScreen::ComputeNetIncomeTax()
{
    Collect collect(*this);
    netIncomeTax();
    return collect.result();
}

QString SalaryScreen::totalBox(FrameTotal which)
{
    switch (which) {
    case FrameTotal::Taxable: return QStringLiteral("txtTaxableAmt");
    case FrameTotal::Exemptions: return QStringLiteral("txtTotExamptions");
    case FrameTotal::ChapterVIA: break;
    }
    // The Chapter VI-A total, and any value outside the enum, writes txtGrossTotAmt.
    return QStringLiteral("txtGrossTotAmt");
}

QStringList SalaryScreen::applyFrameTotal(FrameTotal which)
{
    Collect collect(*this);
    for (const char* part : PartsOf(which))
        m_resetUncarried.remove(L(part));
    // When the sum equals the total box's current text, write records nothing and the total is not
    // listed as changed.
    write(totalBox(which), SalaryAmountText(sumOf(PartsOf(which))));
    return collect.result();
}

QStringList SalaryScreen::carryResets()
{
    Collect collect(*this);
    // Only frames with at least one reset part are recomputed, in the order Taxable, Exemptions,
    // Chapter VI-A.
    for (FrameTotal total : {FrameTotal::Taxable, FrameTotal::Exemptions, FrameTotal::ChapterVIA}) {
        const auto parts = PartsOf(total);
        if (std::any_of(parts.begin(), parts.end(), [this](const char* b) { return m_resetUncarried.contains(L(b)); }))
            applyFrameTotal(total);
    }
    return collect.result();
}

int SalaryScreen::filterKey(const QString& box, int keyCode) const
{
    const FieldRow* field = FindSalaryField(m_generation, box);
    const KeyRule rule = field ? field->keys : KeyRule::Any;
    // A result of 0 means the key rule dropped the key. Only number-bounded boxes go on to the
    // bound test.
    const int key = ApplyKeyRule(rule, text(box), keyCode);
    if (rule != KeyRule::NumberBounded || key == 0)
        return key;
    // The candidate is the text with the character appended, wherever the caret stands; a control
    // key adds nothing, so it is judged by the value the box already has.
    const bool control = keyCode >= 0 && keyCode <= 26;
    QString candidate = text(box);
    if (!control)
        candidate += QChar(key);
    // Example: txt80c holding "14999" and a typed '9' gives 149,999 against the 150,000 limit, so
    // the key passes. A further '9' would give 1,499,999 and the key returns 0.
    return boundBroken(box, SalaryAmount(candidate)) ? 0 : key;
}

// The bounds of the older editors' typed amounts: fixed limits and the boxes they may not exceed.
bool SalaryScreen::boundBroken(const QString& box, const Money& candidate) const
{
    const auto sum = [](std::initializer_list<Money> values) { return SalarySum(values); };
    if (box == QLatin1String("txt80c")) {
        // The txt80c limit is 150,000 when m_period.from(2014) holds, else 100,000. Each bound
        // also checks that the three Chapter VI-A boxes together stay within txtGrossTotIn.
        const Money limit = Money::fromRupees(m_period.from(2014) ? 150000 : 100000);
        return candidate > limit || sum({candidate, v("txt80ccf"), v("txtOtherAmt")}) > v("txtGrossTotIn");
    }
    if (box == QLatin1String("txt80ccf")) {
        // The txt80ccf limit is 20,000 when reports80CCF() holds, else 25,000.
        const Money limit = Money::fromRupees(m_period.reports80CCF() ? 20000 : 25000);
        return candidate > limit || sum({v("txt80c"), candidate, v("txtOtherAmt")}) > v("txtGrossTotIn");
    }
    if (box == QLatin1String("txtOtherAmt"))
        return sum({v("txt80c"), v("txt80ccf"), candidate}) > v("txtGrossTotIn");
    if (box == QLatin1String("txtEntAllowance"))
        return sum({v("txtPtax"), candidate}) > v("txtTotSal");
    if (box == QLatin1String("txtPtax"))
        return sum({v("txtEntAllowance"), candidate}) > v("txtTotSal");
    if (box == QLatin1String("txtIncomeTax"))
        return candidate > v("txtTotTaxIncome");
    if (box == QLatin1String("txtSurcharge") || box == QLatin1String("txtEduCess"))
        return candidate > v("txtIncomeTax");
    if (box == QLatin1String("txtRelief"))
        return candidate > sum({v("txtIncomeTax"), v("txtSurcharge"), v("txtEduCess")});
    return false;
}

SalaryScreen::LeaveResult SalaryScreen::leave(const QString& box)
{
    Collect collect(*this);
    const FieldRow* field = FindSalaryField(m_generation, box);
    // An emptyToZero box left empty becomes "0" before the check; the write runs the change rules
    // too.
    if (field && field->emptyToZero && text(box).isEmpty())
        write(box, QStringLiteral("0"));
    LeaveResult result;
    // check runs nested inside this Collect, so its changes land in leave's list; only its message
    // is taken from it.
    result.message = check(box).message;
    result.changed = collect.result();
    return result;
}

SalaryScreen::LeaveResult SalaryScreen::check(const QString& box)
{
    Collect collect(*this);
    LeaveResult result;
    if (m_generation == SalaryGeneration::From1819)
        result.message = chapterVIATest(box);
    result.changed = collect.result();
    return result;
}

std::optional<SalaryScreen::Refusal> SalaryScreen::checkBoxes(const QStringList& boxes, Totals totals)
{
    for (const QString& box : boxes) {
        LeaveResult r = check(box);
        if (!r.message)
            continue;
        // When totals are carried, the reset deduction's frame total is recomputed at once, and
        // its changes are merged with those of the check.
        if (totals == Totals::Carried) {
            Collect collect(*this);
            for (const QString& b : r.changed)
                collect.add(b);
            carryResets();
            r.changed = collect.result();
        }
        // Stops at the first box refused; the boxes after it are not checked.
        return Refusal{box, std::move(r)};
    }
    return std::nullopt;
}

// Both amounts are compared as whole rupees, halves rounded to the even neighbour; a text that
// begins with no number counts as 0, as everywhere on the screen.
std::optional<ValidationMessage> SalaryScreen::chapterVIATest(const QString& box)
{
    // Example: a deduction of 150,000.50 rounds to 150,000 and is not above a gross of 150,000, so
    // it passes. A deduction of 150,001.50 rounds to 150,002 and is refused.
    const auto whole = [this](const char* b) { return v(b).rounded(0, Rounding::HalfEven); };
    for (const ChapterVIATest& test : kChapterVIATests) {
        // A box can appear in several rows, as txt80tta does. The first failing row returns, so
        // its qualifying comparison runs only when the gross comparison passed.
        if (box != QLatin1String(test.tested))
            continue;
        if (whole(test.tested) > whole(test.other)) {
            // The reset box is not among the newest editor's change rules, so the frame total
            // keeps its old value. The mark added next records that the total still has to be
            // carried.
            write(box, QStringLiteral("0"));
            m_resetUncarried.insert(box);
            return ValidationMessage{L(test.message), kSalaryExeTitle, MsgIcon::Critical, MsgButtons::Ok};
        }
    }
    return std::nullopt;
}

} // namespace mendora
