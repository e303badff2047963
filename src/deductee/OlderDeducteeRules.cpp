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
#include <QSqlQuery>
#include <cmath>

namespace mendora::older {

namespace {

const QString kVavo = QStringLiteral("vAvo");
const QString kMendora = QStringLiteral("Mendora");

// A box read as a number: its leading number, as an amount.
Money amount(const QString& text) { return Money::fromDouble(Val(text)); }

} // namespace

// ---- the correction boxes --------------------------------------------------------------------

const QList<BoxRule>& BoxRules()
{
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
    for (const BoxRule& r : BoxRules())
        if (r.box == box)
            return r;
    return std::nullopt;
}

int BoxKey(const QString& box, const QString& text, int keyCode)
{
    const auto rule = BoxRuleOf(box);
    return rule ? ApplyKeyRule(rule->key, text, keyCode) : keyCode;
}

std::optional<QString> LeaveMessage(const QString& box, const QString& text)
{
    const auto rule = BoxRuleOf(box);
    if (!rule || rule->leave == LeaveCheck::None)
        return std::nullopt;
    return AmountLeaveMessage(text, rule->leave == LeaveCheck::PaidDecimals);
}

Money TotalTaxDeducted(const TaxBoxes& boxes) { return mendora::TotalTaxDeducted(boxes, 0); }

// ---- validation before a save ----------------------------------------------------------------

namespace {

class Validator : ValidationSteps {
public:
    Validator(const DeducteeScreenValues& s, const StatementPeriod& p, DeducteeLookups& db,
              const ValidationPresenter& present)
        : ValidationSteps(s, db, present), p(p)
    {
        rPan = s.rPan.toUpper();
        out.correctedPan = s.rPan;   // upper-cased once the PAN checks are reached
    }

    ValidationOutcome run()
    {
        out.passed = check();
        return out;
    }

private:
    const StatementPeriod& p;
    QString rPan;

    // The corrected reason, else the filed one, trimmed and in capitals.
    QString effectiveReason() const
    {
        const QString r = VbTrim(s.rReason).toUpper();
        return r.isEmpty() ? VbTrim(s.reason).toUpper() : r;
    }

    // RequireText: the text as it stands (not trimmed) must not be empty.
    bool require(bool empty, const char* caption, const char* control)
    {
        return empty ? refuse(L(caption) + QStringLiteral(" Can not Be Empty"), kVavo, MsgIcon::Warning, L(control))
                     : true;
    }

    bool check();
    bool requiredBoxes();
    bool challanAmount();
    bool form26ALock();
};

bool Validator::check()
{
    const bool f24 = p.is24Q();
    if (!amountChecks(f24))
        return false;
    const Money total = amount(s.total);

    out.correctedPan = rPan;
    if (!rPan.isEmpty() && !IsValidPan(rPan, PanRules::deductee()))
        return refuse(L("Invalid PAN"), kDefaultTitle, MsgIcon::Warning, L("txtRPan"));
    if (!s.rPanRef.isEmpty() && s.rPanRef.size() != 10)
        return refuse(L("Pan. Ref. No. should be 10 Letters"), kDefaultTitle, MsgIcon::Warning, L("txtRPanRef"));
    if ((f24 || p.is26Q()) && IsPanWord(rPan) && s.rPanRef.isEmpty())
        return refuse(L("Pan. Ref. No. should not be empty"), kDefaultTitle, MsgIcon::Warning, L("txtRPanRef"));

    if (!correctionDates(p) || !requiredBoxes())
        return false;

    const Money gross = amount(s.rGross);
    if (f24 && gross > Money::fromRupees(999999999))
        return refuse(L("Amount Paid/ Credited value should be less then or equal to 999999999 "), kVavo,
                      MsgIcon::Warning, L("txtRGross"));
    if (f24 && gross < total)
        return refuse(L("Total Tax deducted amount should be less than or equal to value of Amount paid/ credited"),
                      kDefaultTitle, MsgIcon::Critical);
    if (!challanAmount())
        return false;

    if (s.rReason == QLatin1String("B") && !ReasonBAllowedFor(s.challanSection, kReasonBSections))
        return refuse(L("Nil rate is not applicable for ") + s.challanSection, kDefaultTitle, MsgIcon::None);
    if (effectiveReason() == QLatin1String("T")) {
        if (s.challanSection != QLatin1String("94C"))
            return refuse(L("Tdscode must be 94C."), kDefaultTitle, MsgIcon::Information);
        if (amount(s.rTds) > Money())
            return refuse(L("Tds Amount must be zero."), kDefaultTitle, MsgIcon::Information);
    }

    // A warning only: the save may still go on.
    if (!adding()) {
        const QString pan = s.pan.isEmpty() ? rPan : s.pan;
        const auto valid = db.filedPanValid(s.ddSrNo, s.challan, pan);
        if (valid && !*valid)
            present(ValidationMessage{
                L("PAN is invalid. PAN is not present in Income Tax Database, Update PAN in PAN Deduction screen"),
                kMendora, MsgIcon::Critical, MsgButtons::Ok});
    }

    if (!challanBalance())
        return false;
    if (gross.isZero())
        return refuse(L("Zero is not allowed in [Amount Paid/Credited]."), kDefaultTitle, MsgIcon::Critical);

    const bool none = s.rReason == QLatin1String("NONE");
    if ((none || s.rReason.isEmpty()) && db.isNilChallan(s.challan))
        return refuse(none ? L("Nil challans/transfer vouchers the remarks for lower or non-deduction should be valid")
                           : L("Nil challans/transfer vouchers the remarks for lower or non-deduction is mandatory"),
                      kVavo, MsgIcon::Warning);

    if (adding())
        return true;
    return form26ALock();
}

bool Validator::requiredBoxes()
{
    const bool f24 = p.is24Q();
    const bool addedEarlier = !adding() && db.isAddedRow(s.ddSrNo, s.challan);
    if (!f24 && s.rBookEntryEnabled && !require(s.rBookEntry.isEmpty(), "Book Entry", "cmbRBookEntry"))
        return false;
    // A filed row being modified keeps its filed values where a box is left empty.
    if (!adding() && !addedEarlier)
        return true;
    if (!require(s.rPan.isEmpty(), "PAN", "txtRPan"))
        return false;
    if (!f24
        && (!require(s.rCode.isEmpty(), "Deductee Code", "cmbRCode")
            || !require(s.rBookEntry.isEmpty(), "Book Entry", "cmbRBookEntry")))
        return false;
    if (!require(s.rName.isEmpty(), "Name of the Dedctee", "txtRCoName")
        || !require(s.rPayDate.isEmpty(), "Date of Payment", "mskRPayDate")
        || !require(s.rGross.isEmpty(), "Amount Paid", "txtRGross"))
        return false;
    const bool reasonB = s.rReason == QLatin1String("B");
    if (!reasonB && effectiveReason() != QLatin1String("T")
        && !require(s.rDedDate.isEmpty(), "Date of Deduction", "mskRDEDDate"))
        return false;
    if (f24)
        return require(s.rRate.isEmpty(), "Employee Serial No.", "txtRRate");
    if (!reasonB)
        return require(s.rRate.isEmpty(), "Rate of Tds", "txtRRate");
    return true;
}

bool Validator::challanAmount()
{
    // While modifying, the row's present tax deposited (corrected, else filed) gives way to the new
    // one; a row whose tax deposited is missing on both sides counts for nothing in the total.
    Money total = amount(s.totalDeducted) + amount(s.rPaid);
    if (!adding())
        total -= db.currentTaxDeposited(s.docNo).value_or(Money());
    if (total > amount(s.totalAmount))
        return refuse(L("Total Tax Deposited should not be more than the Challan Amount."), kDefaultTitle,
                      MsgIcon::Critical, L("txtRPaid"));
    return true;
}

bool Validator::form26ALock()
{
    if (!p.is24Q() && !p.is26Q() && !p.is27EQ())
        return true;
    const auto locked = db.form26ALockedRow(s.ddSrNo, s.challan);
    if (!locked)
        return true;
    const QString newPan = VbTrim(rPan).toUpper();
    if (!newPan.isEmpty() && newPan != VbTrim(locked->pan).toUpper())
        return refuse(L("Update in 'PAN of Employee/Deductee/Party' is not allowed as 26A has been submitted for "
                        "this PAN"),
                      kMendora, MsgIcon::Information);
    const Money total = amount(s.total);
    if (!total.isZero() && total != amount(locked->tdsAmt))
        return refuse(L("Update in 'Total Income Tax Deducted at Source' is not allowed as 26A has been submitted for "
                        "this PAN"),
                      kMendora, MsgIcon::Information);
    return true;
}

} // namespace

ValidationOutcome ValidateDeducteeRecord(const DeducteeScreenValues& screen, const StatementPeriod& period,
                                         DeducteeLookups& lookups, const ValidationPresenter& present)
{
    return Validator(screen, period, lookups, present).run();
}

// ---- the deductee list ---------------------------------------------------------------------

namespace {
enum ListColumn { kDedDt = 2, kDocDt = 8, kSplSection = 14 };
}

const QStringList& ListColumns()
{
    static const QStringList columns = {
        L("DDSrNo"),  L("PartyName"), L("DedDt"),    L("Pan"),       L("DocAmt"),     L("TdsAmt"),     L("PanRef"),
        L("Status"),  L("DocDt"),     L("GrossAmt"), L("SurAmt"),    L("EduCess"),    L("TdsRate"),    L("PaidCr"),
        L("SplSection"), L("TaxAllot"), L("DocNo"),  L("GrossingUp"), L("PostedTds")};
    return columns;
}

QString ListCellText(int column, const QVariant& value)
{
    if (column == kDedDt || column == kDocDt) {
        const QDate d = DateFromDb(value);
        if (d.isValid())
            return FormatDate(d, u"dd/mm/yyyy");
    }
    const QString text = NullToEmpty(value);
    if (column == kSplSection && text == QLatin1String("L"))
        return QString();
    return text;
}

namespace {

// The row lstDeducteeRefresh appends, with its rowid first: with one row in the challan that
// row, with more the row of the serial just added.
QSqlQuery RefreshRow(Database& db, const QString& challan, qint64 newDDSrNo)
{
    const QString select = QStringLiteral("SELECT rowid, ") + ListColumns().join(QStringLiteral(", "))
                           + QStringLiteral(" FROM Tran WHERE Period = ?");
    return CountChallanRows(db, challan) < 2
               ? db.exec(select + QStringLiteral(" ORDER BY rowid LIMIT 1"), {challan})
               : db.exec(select + QStringLiteral(" AND DDSrNo = ? ORDER BY rowid LIMIT 1"), {challan, newDDSrNo});
}

} // namespace

std::optional<QStringList> RefreshRowValues(Database& db, const QString& challan, qint64 newDDSrNo)
{
    QSqlQuery q = RefreshRow(db, challan, newDDSrNo);
    if (!q.next())
        return std::nullopt;
    QStringList values;
    for (int i = 0; i < ListColumns().size(); ++i)
        values.append(ListCellText(i, q.value(i + 1)));
    return values;
}

std::optional<qint64> RefreshRowId(Database& db, const QString& challan, qint64 newDDSrNo)
{
    QSqlQuery q = RefreshRow(db, challan, newDDSrNo);
    if (!q.next())
        return std::nullopt;
    return q.value(0).toLongLong();
}

} // namespace mendora::older
