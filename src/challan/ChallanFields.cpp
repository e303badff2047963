#include "challan/ChallanFields.h"
#include "deductee/EntryRules.h"
#include "platform/Vb.h"
#include <algorithm>
#include <cmath>

namespace mendora {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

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
    double v = Val(text);
    if (std::isnan(v))
        return Money();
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
        e.emptied = e.disabled;
        e.emptied << L("txtBal");
        if (!older && p.from(2012)) {
            e.disabled << L("txtRFees");
            e.emptied << L("txtRFees");
        }
        return e;
    }
    e.enabled = names({"txtRSerialNo", "txtRTdsAmt", "txtRSurcharge", "txtREduCess", "txtRInterest", "txtROthers",
                       "txtRBsrCode"});
    if (older || !p.from(2013))
        e.enabled << L("txtRChequeNo");
    else
        e.disabled << L("txtRChequeNo");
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
    return sum.isZero() && correctedTotal.isZero() && addMode ? L("Y") : L("N");
}

QList<CorrectionBoxRule> ChallanCorrectionBoxRules(const StatementPeriod& p)
{
    const bool older = p.olderLayout();
    QList<CorrectionBoxRule> rules = {
        {L("txtRBookEntry"), L("Book Entry"), 1, false, false},
        {L("txtRSerialNo"), L("Challan Serial No."), 5, true, false},
        {L("txtRTVoucher"), L("Transfer Voucher No"), 9, true, false},
        {L("txtRBsrCode"), older ? L("BSR Code") : L("BSR Code "), 7, true, false},
        {L("txtRTdsAmt"), p.is27EQ() ? L("TCS  (403)") : L("TDS  "), 13, true, true},
        {L("txtRSurcharge"), older ? L("Surcharge") : L("Surcharge "), 13, true, true},
        {L("txtREduCess"), L("Education Cess "), 13, true, true},
        {L("txtRInterest"), L("Interest"), 13, true, true},
    };
    if (!older)
        rules.append({L("txtRFees"), L("Fee"), 13, true, true});
    rules.append({L("txtROthers"), L("Others "), 13, true, true});
    rules.append({L("txtRChequeNo"), L("Cheque No / DD No. "), 15, true, false});
    rules.append({L("txtRIntAsPerDed"), L("Interest Allocated"), 13, true, true});
    rules.append({L("txtROthAsPerDed"), L("Other Amt Allocated"), 13, true, true});
    if (!older)
        rules.append({L("txtRminorHead"), L("Minor Head (200/400)"), 3, false, false});
    return rules;
}

// The same measure as the deductee editor's gross amount box: the number written with its sign
// position must fit in 13 characters.
bool ChallanAmountKeyAllowed(const QString& boxText) { return GrossKeyAllowed(boxText); }

} // namespace mendora
