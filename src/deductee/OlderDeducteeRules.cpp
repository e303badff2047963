/*
 * Holds the rules of the older deductee editor that need no window. A static table maps correction
 * box names to key, length and leave rules, and BoxKey and LeaveMessage look these up by name. A
 * Validator built on ValidationSteps runs the pre-save checks in a fixed order and stops at the
 * first refusal. The list helpers turn Tran values into list text and find the row to append after
 * an addition. RefreshRowValues and RefreshRowId both build their query through RefreshRow, so the
 * text and the key always describe the same row.
 */
#include "deductee/OlderDeducteeRules.h"
#include "deductee/ValidationSteps.h"
#include "deductee/DeducteeBrowse.h"
#include "platform/Text.h"
#include "session/PanCheck.h"
#include "deductee/PickLists.h"
#include "platform/Database.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include <cmath>

namespace mendora::older {

namespace {

// Title of the refusal for a nil challan whose corrected reason is blank or NONE; every other
// refusal here uses kDefaultTitle.
const QString kVavo = QStringLiteral("vAvo");

// A box read as a number: its leading number, as an amount.
Money amount(const QString& text) { return Money::fromDouble(Val(text)); }

} // namespace

// ---- the correction boxes --------------------------------------------------------------------

const QList<BoxRule>& BoxRules()
{
    // Built once on first call and shared by reference. Only the first three rows (TDS, surcharge,
    // cess) recompute txtTot. Only those three and txtRPaid carry a leave check. The three
    // Submitted tax boxes take any key.
    static const QList<BoxRule> rules = {
        {L("txtRTds"), 15, KeyRule::NumberPoint, LeaveCheck::Decimals, true},
        {L("txtRSurcharge"), 15, KeyRule::NumberPoint, LeaveCheck::Decimals, true},
        {L("txtREduCess"), 15, KeyRule::NumberPoint, LeaveCheck::Decimals, true},
        {L("txtRPaid"), 15, KeyRule::NumberPoint, LeaveCheck::PaidDecimals, false},
        {L("txtRGross"), 12, KeyRule::NumberLength, LeaveCheck::None, false},
        {L("txtRRate"), 7, KeyRule::Number, LeaveCheck::None, false},
        {L("txtRCoName"), 75, KeyRule::NoEnter, LeaveCheck::None, false},
        {L("txtTax"), 10, KeyRule::Any, LeaveCheck::None, false},
        {L("txtSur"), 10, KeyRule::Any, LeaveCheck::None, false},
        {L("txtEdu"), 10, KeyRule::Any, LeaveCheck::None, false},
    };
    return rules;
}

std::optional<BoxRule> BoxRuleOf(const QString& box)
{
    // Linear search by exact object name; a copy of the matching rule is returned, and if a name
    // appeared twice the first row would win.
    for (const BoxRule& r : BoxRules())
        if (r.box == box)
            return r;
    return std::nullopt;
}

int BoxKey(const QString& box, const QString& text, int keyCode)
{
    const auto rule = BoxRuleOf(box);
    // A box with no rule gets its key code back unchanged, so every key press can be routed
    // through here.
    return rule ? ApplyKeyRule(rule->key, text, keyCode) : keyCode;
}

std::optional<QString> LeaveMessage(const QString& box, const QString& text)
{
    const auto rule = BoxRuleOf(box);
    // Only the four amount boxes get past this test; txtRPaid is told apart by the flag so it gets
    // the paid-amount wording.
    if (!rule || rule->leave == LeaveCheck::None)
        return std::nullopt;
    return AmountLeaveMessage(text, rule->leave == LeaveCheck::PaidDecimals);
}

// Forwards to the shared routine, passing 0 as its second argument.
Money TotalTaxDeducted(const TaxBoxes& boxes) { return mendora::TotalTaxDeducted(boxes, 0); }

// ---- validation before a save ----------------------------------------------------------------

namespace {

// Inherited privately, so run() is the only entry point; check() returns false at the first step
// that refuses, and run() hands back out with passed set from that result.
class Validator : ValidationSteps {
public:
    using ValidationSteps::ValidationSteps;

    ValidationOutcome run()
    {
        // Set before check() so that a refusal inside amountChecks still returns a PAN, namely the
        // raw screen value.
        out.correctedPan = s.rPan;   // upper-cased once the PAN checks are reached
        out.passed = check();
        return out;
    }

private:
    const StatementPeriod& p = period;

    // The corrected reason, else the filed one, trimmed and in capitals.
    QString effectiveReason() const
    {
        // Example: rReason " t " gives "T"; a blank rReason with a filed reason "b" gives "B".
        const QString r = VbTrim(s.rReason).toUpper();
        return r.isEmpty() ? VbTrim(s.reason).toUpper() : r;
    }

    bool check();
    bool requiredBoxes();
    bool challanAmount();
};

bool Validator::check()
{
    const bool f24 = p.is24Q();
    if (!amountChecks(f24))
        return false;
    // The challan total, read once and used only by grossLimits below.
    const Money total = amount(s.total);

    // Refreshed from the base's rPan after amountChecks, replacing the raw screen value that run()
    // stored.
    out.correctedPan = rPan;
    // An empty corrected PAN skips the format test here; requiredBoxes decides whether a PAN is
    // needed at all.
    if (!rPan.isEmpty() && !IsValidPan(rPan, PanRules::deductee()))
        return refuse(L("Invalid PAN"), kDefaultTitle, MsgIcon::Warning, L("txtRPan"));
    if (!panRefChecks(f24 || p.is26Q()))
        return false;

    if (!correctionDates() || !requiredBoxes())
        return false;

    const Money gross = amount(s.rGross);
    if (!grossLimits(f24, gross, total, L("txtRGross")) || !challanAmount())
        return false;

    // Reason B is tested on the raw corrected reason only, whereas reason T below falls back to
    // the filed reason through effectiveReason().
    if (s.rReason == QLatin1String("B") && !ReasonBAllowedFor(s.challanSection, kReasonBSections))
        return refuse(L("Nil rate is not applicable for ") + s.challanSection, kDefaultTitle, MsgIcon::None, {},
                      L("cmbRSpl"));
    // For T the challan section must be exactly 94C, and any corrected TDS above zero is refused.
    if (effectiveReason() == QLatin1String("T")) {
        if (s.challanSection != QLatin1String("94C"))
            return refuse(L("Tdscode must be 94C."), kDefaultTitle, MsgIcon::Information, {}, L("cmbRSpl"));
        if (amount(s.rTds) > Money())
            return refuse(L("Tds Amount must be zero."), kDefaultTitle, MsgIcon::Information, {}, L("txtRTds"));
    }

    // A warning only: the save may still go on.
    filedPanNotice(s.pan.isEmpty() ? rPan : s.pan);

    // Runs before the zero-amount test, so the recomputed totals reach the outcome even when the
    // row is then refused for a zero gross amount.
    if (!challanBalance())
        return false;
    if (gross.isZero())
        return refuse(L("Zero is not allowed in [Amount Paid/Credited]."), kDefaultTitle, MsgIcon::Critical, {},
                      L("txtRGross"));

    const bool none = s.rReason == QLatin1String("NONE");
    // Both blank and NONE are refused only on a nil challan, with different wording: blank means
    // the remark is missing, NONE means it is not a valid one.
    if ((none || s.rReason.isEmpty()) && db.isNilChallan(s.challan))
        return refuse(none ? L("Nil challans/transfer vouchers the remarks for lower or non-deduction should be valid")
                           : L("Nil challans/transfer vouchers the remarks for lower or non-deduction is mandatory"),
                      kVavo, MsgIcon::Warning, {}, L("cmbRSpl"));

    // The last step; its result is the result of the whole run.
    return form26ALock();
}

bool Validator::requiredBoxes()
{
    const bool f24 = p.is24Q();
    // A row that is not a new addition but is marked in the database as added to this challan is
    // checked like an addition.
    const bool addedEarlier = !adding() && db.isAddedRow(s.ddSrNo, s.challan);
    // Book entry is checked for every non-24Q edit whose box is enabled, before the early return
    // for filed rows.
    if (!f24 && s.rBookEntryEnabled && !require(s.rBookEntry, "Book Entry", L("cmbRBookEntry")))
        return false;
    // A filed row being modified keeps its filed values where a box is left empty.
    if (!adding() && !addedEarlier)
        return true;
    if (!require(s.rPan, "PAN", L("txtRPan")))
        return false;
    // Form 24Q asks for neither a deductee code nor a book entry.
    if (!f24
        && (!require(s.rCode, "Deductee Code", L("cmbRCode"))
            || !require(s.rBookEntry, "Book Entry", L("cmbRBookEntry"))))
        return false;
    if (!require(s.rName, "Name of the Dedctee", L("txtRCoName"))
        || !requireDate(s.rPayDate, "Date of Payment", L("mskRPayDate"))
        || !require(s.rGross, "Amount Paid", L("txtRGross")))
        return false;
    // Reason B excuses the deduction date and, outside 24Q, the rate. On 24Q txtRRate holds the
    // employee serial and is always required. Reason T excuses only the deduction date.
    const bool reasonB = s.rReason == QLatin1String("B");
    if (!reasonB && effectiveReason() != QLatin1String("T")
        && !requireDate(s.rDedDate, "Date of Deduction", L("mskRDEDDate")))
        return false;
    if (f24)
        return require(s.rRate, "Employee Serial No.", L("txtRRate"));
    if (!reasonB)
        return require(s.rRate, "Rate of Tds", L("txtRRate"));
    return true;
}

bool Validator::challanAmount()
{
    // While modifying, the row's present tax deposited (corrected, else filed) gives way to the new
    // one; a row whose tax deposited is missing on both sides counts for nothing in the total.
    Money total = amount(s.totalDeducted) + amount(s.rPaid);
    // An addition has no present deposit to take out.
    if (!adding())
        total -= db.currentTaxDeposited(s.docNo).value_or(Money());
    // Example: deducted 1,000 plus new paid 300 minus present deposit 200 gives 1,100. That passes
    // against a challan of 1,100 and is refused against 1,050.
    if (total > amount(s.totalAmount))
        return refuse(L("Total Tax Deposited should not be more than the Challan Amount."), kDefaultTitle,
                      MsgIcon::Critical, L("txtRPaid"));
    return true;
}

} // namespace

ValidationOutcome ValidateDeducteeRecord(const DeducteeScreenValues& screen, const StatementPeriod& period,
                                         DeducteeLookups& lookups, const ValidationPresenter& present)
{
    // A new Validator for each call; nothing is kept between saves.
    return Validator(screen, period, lookups, present).run();
}

// ---- the deductee list ---------------------------------------------------------------------

namespace {
// Positions in ListColumns() of the three columns whose text is treated specially.
enum ListColumn { kDedDt = 2, kDocDt = 8, kSplSection = 14 };
}

const QStringList& ListColumns()
{
    // The order is both the SELECT list of RefreshRow and the index that ListCellText uses. Moving
    // a name shifts kDedDt, kDocDt and kSplSection.
    static const QStringList columns = {
        L("DDSrNo"),  L("PartyName"), L("DedDt"),    L("Pan"),       L("DocAmt"),     L("TdsAmt"),     L("PanRef"),
        L("Status"),  L("DocDt"),     L("GrossAmt"), L("SurAmt"),    L("EduCess"),    L("TdsRate"),    L("PaidCr"),
        L("SplSection"), L("TaxAllot"), L("DocNo"),  L("GrossingUp"), L("PostedTds")};
    return columns;
}

QString ListCellText(int column, const QVariant& value)
{
    // A date column whose value does not parse as a date falls through and shows its plain text.
    if (column == kDedDt || column == kDocDt) {
        const QDate d = DateFromDb(value);
        if (d.isValid())
            return FormatDate(d, u"dd/mm/yyyy");
    }
    const QString text = NullToEmpty(value);
    // Example: "L" in SplSection shows as "", while "L" in any other column shows as it stands.
    if (column == kSplSection && text == QLatin1String("L"))
        return QString();
    return text;
}

namespace {

// The row lstDeducteeRefresh appends, with its rowid first: with one row in the challan that
// row, with more the row of the serial just added.
struct RefreshQuery {
    QString sql;
    QVariantList binds;
};
RefreshQuery RefreshRow(Database& db, const QString& challan, qint64 newDDSrNo)
{
    // The challan is bound to the Period column.
    const QString select = QStringLiteral("SELECT rowid, ") + ListColumns().join(QStringLiteral(", "))
                           + QStringLiteral(" FROM Tran WHERE Period = ?");
    // With fewer than two rows, the first row by rowid is taken whatever newDDSrNo is, and a
    // challan with no rows yields none. With two or more rows, only a row whose DDSrNo equals
    // newDDSrNo is taken, the lowest rowid if several match.
    return CountChallanRows(db, challan) < 2
               ? RefreshQuery{select + QStringLiteral(" ORDER BY rowid LIMIT 1"), {challan}}
               : RefreshQuery{select + QStringLiteral(" AND DDSrNo = ? ORDER BY rowid LIMIT 1"), {challan, newDDSrNo}};
}

} // namespace

std::optional<QStringList> RefreshRowValues(Database& db, const QString& challan, qint64 newDDSrNo)
{
    const RefreshQuery r = RefreshRow(db, challan, newDDSrNo);
    RowCursor q(db, r.sql, r.binds);
    // No matching row means nothing is appended.
    if (!q.next())
        return std::nullopt;
    QStringList values;
    for (int i = 0; i < ListColumns().size(); ++i)
        values.append(ListCellText(i, q.value(i + 1)));
    return values;
}

std::optional<qint64> RefreshRowId(Database& db, const QString& challan, qint64 newDDSrNo)
{
    const RefreshQuery r = RefreshRow(db, challan, newDDSrNo);
    RowCursor q(db, r.sql, r.binds);
    if (!q.next())
        return std::nullopt;
    // Column 0 is the rowid that the SELECT puts first.
    return q.value(0).toLongLong();
}

} // namespace mendora::older
