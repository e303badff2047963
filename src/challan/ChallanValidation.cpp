/*
 * Checks a challan's Correction column before a save and returns a verdict: pass, refuse with
 * messages and a box to focus, or ask a Yes/No question. A private Validator copies the boxes,
 * derives the running totals, and runs numbered rules in order. The first failing rule ends the
 * run, and finish chooses between pass and ask only when every rule passed. The first rule may
 * settle the nil indicator and empty the nil boxes in the copy, which every later rule then sees.
 * The two entry points differ only in where today's date and the short date format come from.
 */
#include "challan/ChallanValidation.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include <QHash>

namespace mendora {

namespace {

// Message titles used by some refusals in place of kDefaultTitle.
const QString kVavo = QStringLiteral("vAvo");
const QString kMendora = QStringLiteral("Mendora");

class Validator {
public:
    // b, s and c refer into the copy bx rather than the caller's boxes, so what emptyForNil clears
    // is seen by every rule. This works because bx is declared, and therefore initialised, before
    // them.
    Validator(const ChallanValidationInput& in, const StatementPeriod& p, const QString& revDeductorStatus,
              ChallanLookups& lookups, const QDate& today, const QString& shortDateFormat,
              const QString& formatUnread = QString())
        : in(in), bx(in.boxes), b(bx), s(bx.submitted), c(bx.corrected), p(p), rev(revDeductorStatus),
          db(lookups), today(today), dateFormat(shortDateFormat), formatUnread(formatUnread)
    {
        older = p.olderLayout();
        // The totals are taken once here and recomputed only by emptyForNil.
        totals = ComputeChallanTotals(b, p);
        totalDeducted = BoxAmount(b.totalDeducted);
        nil = c.nilIndicator;
    }

    // rules returns false at the first refusal, which has already filled out. finish runs only
    // when nothing refused.
    ChallanValidation run()
    {
        if (rules())
            finish();
        return out;
    }

private:
    const ChallanValidationInput& in;
    ChallanBoxes bx;   // the boxes as the rules see them: the input, less what the nil rule empties
    const ChallanBoxes& b;
    const SubmittedChallan& s;
    const CorrectedChallan& c;
    const StatementPeriod& p;
    const QString& rev;
    ChallanLookups& db;
    QDate today;
    QString dateFormat;
    QString formatUnread;   // why the date format could not be read: the rule that writes a date says it

    // Each refusal overwrites the verdict, messages, focus and concerned box in out.
    ChallanValidation out;
    bool older = false;
    ChallanRunningTotals totals;
    Money totalDeducted;   // txtTotDed as the rules see it
    QString nil;           // cmbNilChln as the rules see it

    bool adding() const { return in.addMode; }
    // The newer editor's gates on the first year; the older editor serves only years before them.
    bool before2013() const { return older || !p.from(2013); }

    // A refusal, the focus going to `focus`; it concerns the box `concerns`, else the focused one.
    bool refuse(const QString& text, const QString& title, MsgIcon icon, const char* focus = nullptr,
                const char* concerns = nullptr)
    {
        // Replaces any earlier messages with a single OK message. concerns falls back to the
        // focus, which is empty when no focus is given. The method returns false so a rule can
        // return it directly.
        out.result = ChallanValidation::Result::Refuse;
        out.messages = {ValidationMessage{text, title, icon, MsgButtons::Ok}};
        out.focus = focus ? L(focus) : QString();
        out.concerns = concerns ? L(concerns) : out.focus;
        return false;
    }
    bool refuse(const char* text, const QString& title, MsgIcon icon, const char* focus = nullptr,
                const char* concerns = nullptr)
    {
        return refuse(L(text), title, icon, focus, concerns);
    }
    // RequireText: a box with no character at all is refused with its caption.
    bool require(bool empty, const char* caption, const char* control)
    {
        // The caption is joined to " Can not Be Empty", for example "Serial No Can not Be Empty",
        // under the vAvo title.
        return empty ? refuse(L(caption) + QStringLiteral(" Can not Be Empty"), kVavo, MsgIcon::Warning, control) : true;
    }
    bool require(const QString& text, const char* caption, const char* control)
    {
        return require(text.isEmpty(), caption, control);
    }

    void emptyForNil();
    bool rules();
    bool bookEntryRules();
    bool dateRules();
    bool addedChallanRules();
    bool allocationRules();
    void finish();
};

bool Validator::rules()
{
    // 1. A modified challan without a department status is a nil challan when its corrected
    //    total is 0. Settling it as the user's choice would: "Y" empties the nil rule's boxes.
    if (!adding() && !in.matched) {
        // out.nilIndicator is set only when the settled value differs from the combo, but nil
        // takes the settled value either way, so later rules follow it.
        const QString settled = totals.corrected.isZero() ? L("Y") : L("N");
        if (settled != nil) {
            out.nilIndicator = settled;
            if (settled == QLatin1String("Y"))
                emptyForNil();
        }
        nil = settled;
    }

    // 2. The book entry flag.
    const bool bookEntryChecked = older ? !in.matched && !c.bookEntry.isEmpty()
                                        : !in.matched && nil == QLatin1String("N");
    // The older editor checks the flag only when one is typed. The newer editor checks it whenever
    // the challan is unmatched and not nil, so an empty flag is refused there.
    if (bookEntryChecked && c.bookEntry != QLatin1String("Y") && c.bookEntry != QLatin1String("N")) {
        return older ? refuse("Book Entry can be Y or N", kDefaultTitle, MsgIcon::None, nullptr, "txtRBookEntry")
                     : refuse("Book Entry can be Y or N", kMendora, MsgIcon::Information, nullptr, "txtRBookEntry");
    }

    // 3. The minor head, from 2013-14: 200 or 400 for a bank challan, else none.
    if (!older && !in.matched && p.from(2013)) {
        const QString head = VbTrim(c.minorHead);
        // A bank challan (not nil, book entry "N") needs 200 or 400 after trimming. Every other
        // challan, whether nil or a book entry, must leave the minor head blank.
        if (nil == QLatin1String("N") && c.bookEntry == QLatin1String("N")) {
            if (head != QLatin1String("200") && head != QLatin1String("400"))
                return refuse("Minor Head can be 200 or 400 ", kMendora, MsgIcon::Information, nullptr, "txtRminorHead");
        } else if (!head.isEmpty()) {
            return refuse("Minor Head should be blank", kMendora, MsgIcon::Information, nullptr, "txtRminorHead");
        }
    }

    if (!bookEntryRules())
        return false;

    // 5. A bank challan has no transfer voucher.
    if ((s.bookEntry.isEmpty() || c.bookEntry == QLatin1String("N")) && VbTrim(c.bookEntry).toUpper() != QLatin1String("Y")
        && !c.voucher.isEmpty())
        return refuse("Tfr Voucher must be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRTVoucher");

    // 6. The allocatable amount must cover what the deductees have been allocated.
    const bool allocationChecked = older ? !adding() && !in.shortStatus.isEmpty()
                                               && in.shortStatus != QLatin1String("Challan Unmatched.")
                                         : !adding() && in.longStatus != QLatin1String("Challan Not Matched");
    // Checked only for a modified challan the department knows of: the older editor reads the
    // short status, the newer one the long status. The allocated amount computed here replaces
    // totalDeducted for the balance rule and is also returned in out.
    if (allocationChecked) {
        const AllocationFigures f = ComputeChallanAllocation(db, b, in.selectedItem);
        totalDeducted = f.allocated;
        out.totalDeducted = f.allocated;
        if (f.allocatable < f.allocated)
            return refuse("Allocatable amt. should not be less than allocated amt", kDefaultTitle, MsgIcon::Critical,
                          "txtRTdsAmt", "txtRTdsAmt");
    }

    if (!dateRules())
        return false;

    // 8, 9. Serial number or voucher; the length of the BSR code.
    if (!c.voucher.isEmpty() && !c.serialNo.isEmpty())
        return refuse("Provide either Challan Sr No / T Voucher No", kDefaultTitle, MsgIcon::None, nullptr,
                      "txtRTVoucher");
    // The BSR length is checked only when a code is typed. For example, a six-character code is
    // refused.
    if (!c.bsrCode.isEmpty() && c.bsrCode.size() != 7)
        return refuse("Invalid BSR", kDefaultTitle, MsgIcon::None, nullptr, "txtRBsrCode");

    // These rules apply both while adding and when the selected challan was added earlier, as the
    // lookups report.
    if ((adding() || db.isAddedChallan(in.selectedItem)) && !addedChallanRules())
        return false;

    // 11. Book entries are for government deductors.
    if (rev != QLatin1String("S") && rev != QLatin1String("A") && c.bookEntry.toUpper() == QLatin1String("Y"))
        return refuse("'Y' is allowed only for Central & State Government Deductor", kDefaultTitle, MsgIcon::Critical,
                      "txtRBookEntry");

    // 12. A nil challan is dated the last day of the quarter; an empty date is not that day.
    if (nil == QLatin1String("Y") && !b.payDateLocked
        && !(c.payDate.state == DateEntry::State::Valid && c.payDate.date == p.qtrEnd()))
        return refuse("For Nil Challan [Date on which tax deposited] should be last date of quarter.", kDefaultTitle,
                      MsgIcon::Critical, "mskRPayDate");

    // 13. The section code.
    const bool noBalance = BoxAmount(b.balance).isZero();
    // Up to 2012-13, or in the older editor, an unchanged section on a challan with no balance is
    // refused as if no section were given.
    const bool sameSection = c.section == s.section && before2013() && noBalance;
    // A matched challan with no section, no allocations, no balance and no correction row has
    // nothing to save.
    const bool nothingToChange = in.matched && c.section.isEmpty() && c.intAllocated.isEmpty()
                                 && c.othAllocated.isEmpty() && noBalance && !db.hasCorrectionRow(in.selectedItem);
    if (sameSection || nothingToChange)
        return refuse("Please Enter Valid Section-Code", kDefaultTitle, MsgIcon::Critical, "cmbTdsCode(1)");

    // The allocation rules come last, so their multi-message refusal is reached only after every
    // single-message rule has passed.
    return allocationRules();
}

void Validator::emptyForNil()
{
    // Maps the nil rule's box names to strings in the copy. A name without an entry is still
    // reported in out.emptied, but nothing is cleared for it here.
    const QHash<QString, QString*> texts = {
        {L("txtRSerialNo"), &bx.corrected.serialNo},   {L("txtRTdsAmt"), &bx.corrected.tds},
        {L("txtRSurcharge"), &bx.corrected.surcharge}, {L("txtREduCess"), &bx.corrected.cess},
        {L("txtRInterest"), &bx.corrected.interest},   {L("txtROthers"), &bx.corrected.others},
        {L("txtTotAmt"), &bx.totalAmount},             {L("txtRBsrCode"), &bx.corrected.bsrCode},
        {L("txtRChequeNo"), &bx.corrected.chequeNo},   {L("txtRIntAsPerDed"), &bx.corrected.intAllocated},
        {L("txtROthAsPerDed"), &bx.corrected.othAllocated}, {L("txtBal"), &bx.balance},
        {L("txtRFees"), &bx.corrected.fees},
    };
    for (const QString& name : NilChallanRule(L("Y"), p).emptied) {
        if (QString* text = texts.value(name))
            text->clear();
        out.emptied << name;
    }
    // The totals are recomputed so later rules see the emptied amounts.
    totals = ComputeChallanTotals(bx, p);
}

// 4. A book entry challan carries the accounts office's code and voucher, no serial or cheque.
bool Validator::bookEntryRules()
{
    if (c.bookEntry != QLatin1String("Y"))
        return true;
    // The older editor wants BSR, serial and cheque blank. The newer one instead requires a
    // seven-character BSR code and a five-character voucher.
    if (older) {
        if (!c.bsrCode.isEmpty())
            return refuse("BSR Code must be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRBsrCode");
        if (!c.serialNo.isEmpty())
            return refuse("Challan No must be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRSerialNo");
        if (!c.chequeNo.isEmpty())
            return refuse("Chq No must be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRChequeNo");
        return true;
    }
    if (VbTrim(c.bsrCode).isEmpty())
        return refuse("BSR Code cannot be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRBsrCode");
    if (c.bsrCode.size() != 7)
        return refuse("BSR Code length is 7", kDefaultTitle, MsgIcon::None, nullptr, "txtRBsrCode");
    if (VbTrim(c.voucher).isEmpty())
        return refuse("Transfer Voucher No cannot be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRTVoucher");
    if (c.voucher.size() != 5)
        return refuse("Transfer Voucher No length is 5", kDefaultTitle, MsgIcon::None, nullptr, "txtRTVoucher");
    if (!c.serialNo.isEmpty())
        return refuse("Challan No must be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRSerialNo");
    // From 2013-14, a cheque number is allowed together with a book entry.
    if (!p.from(2013) && !c.chequeNo.isEmpty())
        return refuse("Chq No must be blank", kDefaultTitle, MsgIcon::None, nullptr, "txtRChequeNo");
    return true;
}

// 7. The deposit date: a date, not before the bound of its kind of challan, not after today.
bool Validator::dateRules()
{
    const DateEntry& date = c.payDate;
    // An empty date passes here. For an added non-nil challan, addedChallanRules requires it.
    if (date.isEmpty())
        return true;
    if (date.state != DateEntry::State::Valid)
        return refuse("Invalid Date", kDefaultTitle, MsgIcon::None, "mskRPayDate");
    const QDate d = date.date;
    const QDate fyStart = p.fyStart();
    // The bound for a bank challan is the first day FinancialYearDays gives for the year before
    // the statement's year.
    const QDate previousYear = FinancialYearDays(fyStart.year() - 1, fyStart.year()).first;
    const bool bankN = c.bookEntry == QLatin1String("N");
    const bool bookY = c.bookEntry == QLatin1String("Y");
    const auto beforePreviousYear = [&] {
        return refuse(L("Date cannot less than ") + FormatDate(previousYear, u"dd/mm/yyyy"), kVavo, MsgIcon::Warning,
                      "mskRPayDate");
    };
    const auto beforeYearStart = [&] {
        // The date would be written in a format that stands in for the user's: the save stops with why.
        if (!formatUnread.isEmpty())
            return refuse(formatUnread, kSettingUnusedTitle, MsgIcon::Critical);
        return refuse(L("Date cannot less than ") + ShortDateText(fyStart, dateFormat), kVavo, MsgIcon::Warning,
                      "mskRPayDate");
    };
    // While adding, a bank challan ("N") may go back to the previous year's bound, but a book
    // entry ("Y") only to the start of this year. A flag that is neither "Y" nor "N" has no lower
    // bound.
    if (adding()) {
        if (bankN && d < previousYear)
            return beforePreviousYear();
        if (bookY && d < fyStart)
            return beforeYearStart();
    } else {
        // While modifying, the filed flag "N" sets the earlier bound. After that, the older editor
        // re-checks the corrected "N" against the same bound, and the newer one applies the
        // year-start bound to a corrected "Y".
        if (s.bookEntry == QLatin1String("N") && d < previousYear)
            return beforePreviousYear();
        if (older) {
            if (bankN && d < previousYear)
                return beforePreviousYear();
        } else if (bookY && d < fyStart) {
            return beforeYearStart();
        }
    }
    // A date equal to today passes.
    if (d > today)
        return refuse("Date cannot Exceed the System Date", kDefaultTitle, MsgIcon::Warning, "mskRPayDate");
    return true;
}

// 10. An added challan carries every detail, and a deposit unless it is a nil challan.
bool Validator::addedChallanRules()
{
    if (!require(nil, "Nil Challan Indicator", "cmbNilChln"))
        return false;
    if (before2013() && !require(c.section, "Section Code", "cmbTdsCode(1)"))
        return false;
    // Any nil value other than "N" skips the deposit details.
    if (nil != QLatin1String("N"))
        return true;
    const bool bank = c.bookEntry != QLatin1String("Y");
    // Anything but a "Y" flag counts as a bank challan and needs a serial number and a BSR code.
    if (bank && !(require(c.serialNo, "Serial No", "txtRSerialNo") && require(c.bsrCode, "BSR Code", "txtRBsrCode")))
        return false;
    // The first empty box in this order is the one reported.
    if (!require(c.payDate.isEmpty(), "Date of Payment", "mskRPayDate") || !require(c.tds, "Tds Amount", "txtRTdsAmt")
        || !require(c.surcharge, "Surcharge", "txtRSurcharge") || !require(c.cess, "Education Cess", "txtREduCess")
        || !require(c.interest, "Interest", "txtRInterest") || !require(c.others, "Others", "txtROthers")
        || !require(c.intAllocated, "Interest Allocated", "txtRIntAsPerDed")
        || !require(c.othAllocated, "Other Amt Allocated", "txtROthAsPerDed"))
        return false;
    if (bank && before2013() && !require(c.chequeNo, "Cheque No", "txtRChequeNo"))
        return false;
    // The fee counts here only from 2012-13 in the newer editor. For example, TDS 0 and a fee of
    // 100 in 2011-12 still total 0 and are refused.
    Money deposit = BoxAmount(c.tds) + BoxAmount(c.surcharge) + BoxAmount(c.cess) + BoxAmount(c.interest)
                    + BoxAmount(c.others);
    if (!older && p.from(2012))
        deposit += BoxAmount(c.fees);
    if (deposit.isZero())
        return refuse("Total Tax Deposited Cannot be 0", kDefaultTitle, MsgIcon::Warning, "txtRTdsAmt");
    return true;
}

// 14, 15. The allocated amounts and the increase of a modified challan against its balance.
bool Validator::allocationRules()
{
    if (adding())
        return true;
    // On failure, each positive allocated amount gets its own message and is reset to "0" after
    // the messages. The refusal concerns the interest box unless only the other allocation is
    // positive.
    if (!AllocationFitsBalance(b, totals, in.shortStatus, totalDeducted)) {
        // Each positive amount is reported and set back to "0".
        out.result = ChallanValidation::Result::Refuse;
        out.messages.clear();
        out.concerns = BoxAmount(c.intAllocated) > Money() || BoxAmount(c.othAllocated) <= Money() ? L("txtRIntAsPerDed")
                                                                                                 : L("txtROthAsPerDed");
        if (BoxAmount(c.intAllocated) > Money()) {
            out.messages.append({L("Interest Allocated cannot be greater then balance"), kDefaultTitle});
            out.afterMessages.append({L("txtRIntAsPerDed"), L("0")});
        }
        if (BoxAmount(c.othAllocated) > Money()) {
            out.messages.append({L("Other Allocated amount cannot be greater then balance"), kDefaultTitle});
            out.afterMessages.append({L("txtROthAsPerDed"), L("0")});
        }
        return false;
    }
    // Only a challan whose short status is non-empty and not unmatched is checked against the
    // pending balance.
    if (!in.shortStatus.isEmpty() && in.shortStatus != QLatin1String("Challan Unmatched.")) {
        // For example, total 1000, deducted 800, and a corrected total of 1500 against a stored
        // 1200 give an increase of 200 + 300 = 500. It is refused when the balance is below 500.
        const Money increase = (BoxAmount(b.totalAmount) - totalDeducted) + (totals.corrected - in.storedCorrectionTotal);
        if (BoxAmount(b.balance) < increase)
            return refuse("Increase in [Amt allocated as per deductee] is greater then [TIN Pending Balance] ",
                          kDefaultTitle, MsgIcon::None, nullptr, "txtRTot");
    }
    return true;
}

// 16. A modified challan without a department status and with nothing deposited is saved only on Yes.
void Validator::finish()
{
    if (in.matched || adding() || !totals.corrected.isZero()) {
        out.result = ChallanValidation::Result::Pass;
        return;
    }
    // Reaching Ask means rule 1 has already settled the nil indicator to "Y", since the same zero
    // corrected total drives both decisions.
    out.result = ChallanValidation::Result::Ask;
    out.question = ValidationMessage{L("TDS Deposited amount is 0.00. Do you want to Save this record?"), kDefaultTitle,
                                     MsgIcon::Information, MsgButtons::YesNo};
}

} // namespace

ChallanValidation ValidateChallan(const ChallanValidationInput& input, const StatementPeriod& period,
                                  const QString& revDeductorStatus, ChallanLookups& lookups, const QDate& today,
                                  const QString& shortDateFormat)
{
    // With today's date and the format passed in, formatUnread stays empty, so the year-start
    // refusal always names the date.
    return Validator(input, period, revDeductorStatus, lookups, today, shortDateFormat).run();
}

ChallanValidation ValidateChallan(const ChallanValidationInput& input, const StatementPeriod& period,
                                  const QString& revDeductorStatus, ChallanLookups& lookups)
{
    const Services& sv = services();
    QString unread;
    // Without a locale service the format falls back to dd/MM/yyyy and unread stays empty.
    // Otherwise the locale may fill unread, which turns the year-start date refusal into that
    // reason text.
    const QString format = sv.locale ? sv.locale->shortDateFormat(&unread) : QStringLiteral("dd/MM/yyyy");
    return Validator(input, period, revDeductorStatus, lookups, Today(), format, unread).run();
}

} // namespace mendora
