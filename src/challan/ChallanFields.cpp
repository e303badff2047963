/*
 * Turns the challan edit frame's box texts into amounts and running totals, and derives the
 * Correction column's rules from the statement period. BoxAmount is the one text-to-money path
 * that the totals, the nil indicator and the allocation code share. NilChallanRule and
 * ChallanCorrectionBoxRules return object names and flags that the window applies, so nothing here
 * touches a widget.
 */
#include "challan/ChallanFields.h"
#include "challan/ChallanScreen.h"
#include "platform/Text.h"
#include "session/EntryRules.h"
#include "platform/Vb.h"
#include <algorithm>
#include <cmath>

namespace mendora {

namespace {

QStringList names(std::initializer_list<const char*> list)
{
    QStringList out;
    for (const char* n : list)
        out << L(n);
    return out;
}

} // namespace

Money BoxAmount(const QString& text)
{
    // The highest amount an amount column holds, in rupees.
    constexpr double kLimit = 922337203685477.0;
    // Val takes the leading number, so "12abc" gives 12 and text without a number gives 0.
    double v = Val(text);
    // A NaN becomes 0 instead of going on to the clamp and the conversion.
    if (std::isnan(v))
        return Money();
    // Clamping keeps fromDouble in range: a value of 1e20 is stored as the limit, and -1e20 as its
    // negative.
    v = std::clamp(v, -kLimit, kLimit);
    return Money::fromDouble(v);
}

ChallanRunningTotals ComputeChallanTotals(const ChallanBoxes& b, const StatementPeriod& p)
{
    const SubmittedChallan& s = b.submitted;
    const CorrectedChallan& c = b.corrected;
    ChallanRunningTotals t;
    t.submitted = BoxAmount(s.tds) + BoxAmount(s.surcharge) + BoxAmount(s.cess) + BoxAmount(s.interest)
                  + BoxAmount(s.others);
    t.corrected = BoxAmount(c.tds) + BoxAmount(c.surcharge) + BoxAmount(c.cess) + BoxAmount(c.interest)
                  + BoxAmount(c.others);
    // The fee joins both totals only from 2012 on, so a fee typed for an earlier period changes
    // neither total.
    if (p.from(2012)) {
        t.submitted += BoxAmount(s.fees);
        t.corrected += BoxAmount(c.fees);
    }
    return t;
}

NilRuleEffect NilChallanRule(const QString& nilText, const StatementPeriod& p)
{
    const bool older = p.olderLayout();
    NilRuleEffect e;
    if (nilText == QLatin1String("Y")) {
        e.disabled = names({"txtRSerialNo", "txtRTdsAmt", "txtRSurcharge", "txtREduCess", "txtRInterest", "txtROthers",
                            "txtTotAmt", "txtRBsrCode", "txtRChequeNo", "txtRIntAsPerDed", "txtROthAsPerDed"});
        // Emptied starts as a copy of the disabled list, so every disabled box is also emptied;
        // txtBal is emptied but never disabled.
        e.emptied = e.disabled;
        e.emptied << L("txtBal");
        // The fee box exists only in the newer layout, so it is touched only there and from 2012
        // on.
        if (!older && p.from(2012)) {
            e.disabled << L("txtRFees");
            e.emptied << L("txtRFees");
        }
        return e;
    }
    e.enabled = names({"txtRSerialNo", "txtRTdsAmt", "txtRSurcharge", "txtREduCess", "txtRInterest", "txtROthers",
                       "txtRBsrCode"});
    // The cheque number box opens for the older layout or before 2013; otherwise it is disabled
    // even when the challan is not nil.
    if (older || !p.from(2013))
        e.enabled << L("txtRChequeNo");
    else
        e.disabled << L("txtRChequeNo");
    // Only the non-nil branch unlocks the pay date; choosing "Y" leaves its lock as it was.
    e.unlockPayDate = true;
    e.enabled << L("txtRIntAsPerDed") << L("txtROthAsPerDed");
    if (!older && p.from(2012))
        e.enabled << L("txtRFees");
    if (!older && p.from(2013))
        e.enabled << L("txtRminorHead");
    return e;
}

QString NilIndicatorOnSelection(const ChallanBoxes& b, const Money& correctedTotal, bool addMode)
{
    const Money sum = BoxAmount(b.totalAmount) + BoxAmount(b.corrected.interest) + BoxAmount(b.corrected.others)
                      + BoxAmount(b.submitted.interest) + BoxAmount(b.submitted.others);
    // The && terms bind before ?:, so all three conditions must hold for "Y".
    return sum.isZero() && correctedTotal.isZero() && addMode ? L("Y") : L("N");
}

QList<CorrectionBoxRule> ChallanCorrectionBoxRules(const StatementPeriod& p)
{
    // The boxes typed into, as the window's grid declares them: not the date, the section or the total.
    static const QStringList kAnyKey = names({"txtRBookEntry", "txtRminorHead"});
    static const QStringList kCapped = names({"txtRTdsAmt", "txtRSurcharge", "txtREduCess", "txtRInterest", "txtRFees",
                                              "txtROthers", "txtRIntAsPerDed", "txtROthAsPerDed"});
    // The rules follow the tables of the window drawn for the period, so the older layout yields
    // no fee or minor head rule.
    const ChallanWindowLayout& layout =
        ChallanLayout(p.olderLayout() ? ChallanWindowKind::Older : ChallanWindowKind::Newer);
    QList<CorrectionBoxRule> rules;
    for (const FieldTable& table : ChallanTables(layout))
        for (const FieldRow& row : table) {
            const QString name = L(row.correctedBox);
            // Only typed text boxes are kept; txtRTot is skipped because its value is computed.
            if (row.correctedKind != BoxKind::Text || name == QLatin1String("txtRTot"))
                continue;
            QString caption = L(row.caption);
            // For 27EQ the TDS box carries the TCS caption in place of the table's.
            if (name == QLatin1String("txtRTdsAmt") && p.is27EQ())
                caption = L("TCS  (403)");
            // Every box except the book entry and minor head takes only digits; only the amount
            // boxes listed in kCapped are capped.
            rules.append({name, caption, row.maxLength, !kAnyKey.contains(name), kCapped.contains(name)});
        }
    return rules;
}

// The same measure as the deductee editor's gross amount box: the number written with its sign
// position must fit in 13 characters.
bool ChallanAmountKeyAllowed(const QString& boxText) { return GrossKeyAllowed(boxText); }

} // namespace mendora
