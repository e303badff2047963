// The checks of the challan editor's Save, one row per rule, with the exact message, title, icon
// and focus of each refusal, for the editor from 2010-11 and the older one up to 2009-10.
#include "Fakes.h"
#include "challan/ChallanStatus.h"
#include "challan/ChallanValidation.h"
#include <QtTest>
#include <functional>

using namespace mendora;
using namespace mendora::test;
using Result = ChallanValidation::Result;

namespace {

// Converts a UTF-8 literal to a `QString` for the expected messages, titles and box names.
QString S(const char* s) { return QString::fromUtf8(s); }

// Gives the same fixed answers whatever challan is asked about. The default of 900 equals the
// allocated box of `modifying`, so only cases that change `allocated` see a difference.
class FakeLookups : public ChallanLookups {
public:
    Money allocatedToDeductees(const QString&) override { return allocated; }
    bool isAddedChallan(const QString&) override { return added; }
    bool hasCorrectionRow(const QString&) override { return hasRow; }
    Money allocated = Money::fromRupees(900);
    bool added = false;
    bool hasRow = false;
};

// One validation call's inputs. `rev` "A" lets a book entry pass, while "K" is refused by rule 11.
// Today is fixed at 12 Dec 2026 and the format at dd/MM/yyyy, so the date rules and their messages
// do not depend on the clock or the locale.
struct Scenario {
    ChallanValidationInput in;
    StatementPeriod period;
    QString rev = S("A");
    FakeLookups lookups;
    QDate today = QDate(2026, 12, 12);

    CorrectedChallan& c() { return in.boxes.corrected; }
    SubmittedChallan& s() { return in.boxes.submitted; }
    // Passes today and the format explicitly. `servicesGiveTodayAndFormat` covers the overload
    // that takes them from the services instead.
    ChallanValidation run() { return ValidateChallan(in, period, rev, lookups, today, S("dd/MM/yyyy")); }
};

// For example, `periodOf(2011)` is form 26Q, "2011-2012", "Q2". Quarter 2 of 2011 ends on 30 Sep
// 2011, the date the nil-challan cases use.
StatementPeriod periodOf(int year, int quarter = 2, const char* form = "26Q")
{
    return StatementPeriod::make(S(form), QStringLiteral("%1-%2").arg(year).arg(year + 1), QStringLiteral("Q%1").arg(quarter));
}
DateEntry date(int y, int m, int d) { return DateEntry::of(QDate(y, m, d)); }

// A complete bank challan being added: every rule passes.
Scenario adding(int year)
{
    Scenario sc;
    sc.period = periodOf(year);
    sc.in.addMode = true;
    CorrectedChallan& c = sc.c();
    c.nilIndicator = S("N");
    c.bookEntry = S("N");
    c.serialNo = S("12345");
    c.bsrCode = S("1234567");
    c.payDate = date(year, 8, 15);
    c.section = S("194");
    c.tds = S("1000");
    c.surcharge = c.cess = c.interest = c.others = c.fees = S("0");
    c.intAllocated = c.othAllocated = S("0");
    // A cheque number is filled only before 2013 and a minor head only from 2013, the two spans in
    // which rules 10 and 3 require them.
    c.chequeNo = year < 2013 ? S("123456") : QString();
    c.minorHead = year >= 2013 ? S("200") : QString();
    return sc;
}

// A book-entry challan being added by a government deductor: every rule passes.
Scenario bookEntry(int year)
{
    Scenario sc = adding(year);
    CorrectedChallan& c = sc.c();
    c.bookEntry = S("Y");
    c.voucher = S("12345");
    // A book entry has a five-digit voucher and no serial, cheque or minor head. The BSR code is
    // kept from 2010, where rule 4 requires seven digits, and emptied up to 2009, where the older
    // rule requires it blank.
    c.serialNo.clear();
    c.chequeNo.clear();
    c.minorHead.clear();
    if (year <= 2009)
        c.bsrCode.clear();
    return sc;
}

// A filed challan of a statement without statuses, modified: every rule passes.
Scenario modifying(int year)
{
    Scenario sc;
    sc.period = periodOf(year);
    // The submitted boxes are the filed values. The corrected ones carry only the nil and
    // book-entry flags, TDS and, from 2013, the minor head. No status text is set. The totals box
    // of 1000, allocated 900 and balance 100 agree with one another.
    SubmittedChallan& s = sc.s();
    s.bookEntry = S("N");
    s.section = S("194");
    s.tds = S("1000");
    s.serialNo = S("11111");
    s.bsrCode = S("7654321");
    CorrectedChallan& c = sc.c();
    c.nilIndicator = S("N");
    c.bookEntry = S("N");
    c.tds = S("1000");
    c.minorHead = year >= 2013 ? S("200") : QString();
    sc.in.boxes.totalAmount = S("1000");
    sc.in.boxes.totalDeducted = S("900");
    sc.in.boxes.balance = S("100");
    return sc;
}

// A filed challan the department reports as matched, its interest allocated corrected: every rule passes.
Scenario matched(int year)
{
    Scenario sc = modifying(year);
    sc.in.matched = true;
    // The long text comes from `MatchingStatusOf` for "M". TDS and the book-entry flag are
    // emptied, and the 50 of interest allocated fits within the balance of 100.
    sc.in.longStatus = MatchingStatusOf(S("M"), sc.period).longText;
    sc.in.shortStatus = S("Challan Matched.");
    CorrectedChallan& c = sc.c();
    c.bookEntry.clear();
    c.tds.clear();
    c.minorHead.clear();
    c.intAllocated = S("50");
    return sc;
}

// One row of the table. `texts` lists every message expected, in order. `title` and `icon` must
// hold for each of them, and `focus` is the box expected to take the focus, empty for none.
struct Case {
    const char* name;
    std::function<Scenario()> make;
    Result result;
    QStringList texts;   // the messages shown, or the question asked
    QString title;
    MsgIcon icon = MsgIcon::None;
    QString focus;
};

// The lambda captures `base`, `year` and `change` by value and builds a fresh `Scenario` on every
// call, so no case can alter another's starting point.
template <typename F> std::function<Scenario()> with(Scenario (*base)(int), int year, F change)
{
    return [=] {
        Scenario sc = base(year);
        change(sc);
        return sc;
    };
}
std::function<Scenario()> plain(Scenario (*base)(int), int year) { return [=] { return base(year); }; }

// The three titles refusals appear under. Which one a rule uses is part of what each row checks.
const QString kApp = kDefaultTitle;
const QString kVavo = S("vAvo");
const QString kMendora = S("Mendora");

QList<Case> cases()
{
    const QString quarterRule = S("For Nil Challan [Date on which tax deposited] should be last date of quarter.");
    const QString sectionRule = S("Please Enter Valid Section-Code");
    const QString increase = S("Increase in [Amt allocated as per deductee] is greater then [TIN Pending Balance] ");
    // Rows are grouped under the numbered rules. A case named "older" uses 2009, the editor up to
    // 2009-10. The "tomorrow" and "today" rows test against the fixed 12 Dec 2026.
    return {
        // Complete challans pass.
        {"added bank challan 2011", plain(adding, 2011), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"added bank challan 2013", plain(adding, 2013), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"added bank challan older", plain(adding, 2009), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"added book entry 2011", plain(bookEntry, 2011), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"added book entry older", plain(bookEntry, 2009), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"modified filed challan", plain(modifying, 2013), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"matched challan", plain(matched, 2013), Result::Pass, {}, {}, MsgIcon::None, {}},

        // 1, 12, 16: a modified challan with a total of 0 becomes a nil challan.
        {"1 nil from a zero total, no quarter-end date", with(modifying, 2013, [](Scenario& sc) {
             // With TDS emptied, every corrected amount of `modifying` is empty, so the total is 0
             // and the challan is settled as nil. The pay date is empty, not the quarter's last
             // day, so rule 12 refuses and focuses the date.
             sc.c().tds.clear();
             sc.c().minorHead.clear();
         }), Result::Refuse, {quarterRule}, kApp, MsgIcon::Critical, "mskRPayDate"},
        {"16 zero total asks", with(modifying, 2013, [](Scenario& sc) {
             sc.c().tds.clear();
             sc.c().minorHead.clear();
             // 30 Sep 2013 is the last day of 2013-2014 Q2, so the date passes and the zero total
             // ends in the Yes/No question instead.
             sc.c().payDate = date(2013, 9, 30);
         }), Result::Ask, {"TDS Deposited amount is 0.00. Do you want to Save this record?"}, kApp,
         MsgIcon::Information, {}},
        {"16 matched zero total passes", with(matched, 2013, [](Scenario& sc) {
             sc.c().intAllocated.clear();
             sc.lookups.hasRow = true;
             // A matched challan with nothing left allocated is not made nil. A stored correction
             // row and a total of 900 also keep rule 13 from refusing; compare "13 matched,
             // nothing changed".
             sc.in.boxes.totalAmount = S("900");
         }), Result::Pass, {}, {}, MsgIcon::None, {}},

        // 2. Book entry flag.
        {"2 empty book entry", with(adding, 2011, [](Scenario& sc) { sc.c().bookEntry.clear(); }), Result::Refuse,
         {"Book Entry can be Y or N"}, kMendora, MsgIcon::Information, {}},
        {"2 lower-case n", with(modifying, 2011, [](Scenario& sc) { sc.c().bookEntry = S("n"); }), Result::Refuse,
         {"Book Entry can be Y or N"}, kMendora, MsgIcon::Information, {}},
        {"2 older: empty book entry passes", with(adding, 2009, [](Scenario& sc) { sc.c().bookEntry.clear(); }),
         Result::Pass, {}, {}, MsgIcon::None, {}},
        {"2 older: X", with(adding, 2009, [](Scenario& sc) { sc.c().bookEntry = S("X"); }), Result::Refuse,
         {"Book Entry can be Y or N"}, kApp, MsgIcon::None, {}},

        // 3. Minor head from 2013-14.
        {"3 minor head 300", with(adding, 2013, [](Scenario& sc) { sc.c().minorHead = S("300"); }), Result::Refuse,
         {"Minor Head can be 200 or 400 "}, kMendora, MsgIcon::Information, {}},
        {"3 minor head blank", with(adding, 2013, [](Scenario& sc) { sc.c().minorHead.clear(); }), Result::Refuse,
         {"Minor Head can be 200 or 400 "}, kMendora, MsgIcon::Information, {}},
        {"3 minor head ' 200' trimmed", with(adding, 2013, [](Scenario& sc) { sc.c().minorHead = S(" 200"); }),
         Result::Pass, {}, {}, MsgIcon::None, {}},
        {"3 minor head 400", with(adding, 2013, [](Scenario& sc) { sc.c().minorHead = S("400"); }), Result::Pass, {}, {},
         MsgIcon::None, {}},
        {"3 book entry with minor head", with(bookEntry, 2013, [](Scenario& sc) { sc.c().minorHead = S("200"); }),
         Result::Refuse, {"Minor Head should be blank"}, kMendora, MsgIcon::Information, {}},
        {"3 minor head before 2013 not checked", with(adding, 2012, [](Scenario& sc) { sc.c().minorHead = S("999"); }),
         Result::Pass, {}, {}, MsgIcon::None, {}},

        // 4. Book entry challans.
        {"4 BSR blank", with(bookEntry, 2011, [](Scenario& sc) { sc.c().bsrCode = S("   "); }), Result::Refuse,
         {"BSR Code cannot be blank"}, kApp, MsgIcon::None, {}},
        {"4 BSR of 6", with(bookEntry, 2011, [](Scenario& sc) { sc.c().bsrCode = S("123456"); }), Result::Refuse,
         {"BSR Code length is 7"}, kApp, MsgIcon::None, {}},
        {"4 voucher blank", with(bookEntry, 2011, [](Scenario& sc) { sc.c().voucher.clear(); }), Result::Refuse,
         {"Transfer Voucher No cannot be blank"}, kApp, MsgIcon::None, {}},
        {"4 voucher of 4", with(bookEntry, 2011, [](Scenario& sc) { sc.c().voucher = S("1234"); }), Result::Refuse,
         {"Transfer Voucher No length is 5"}, kApp, MsgIcon::None, {}},
        {"4 serial number", with(bookEntry, 2011, [](Scenario& sc) { sc.c().serialNo = S("1"); }), Result::Refuse,
         {"Challan No must be blank"}, kApp, MsgIcon::None, {}},
        {"4 cheque before 2013", with(bookEntry, 2011, [](Scenario& sc) { sc.c().chequeNo = S("1"); }), Result::Refuse,
         {"Chq No must be blank"}, kApp, MsgIcon::None, {}},
        {"4 cheque from 2013 not checked", with(bookEntry, 2013, [](Scenario& sc) { sc.c().chequeNo = S("1"); }),
         Result::Pass, {}, {}, MsgIcon::None, {}},
        {"4 older: BSR", with(bookEntry, 2009, [](Scenario& sc) { sc.c().bsrCode = S("1234567"); }), Result::Refuse,
         {"BSR Code must be blank"}, kApp, MsgIcon::None, {}},
        {"4 older: serial", with(bookEntry, 2009, [](Scenario& sc) { sc.c().serialNo = S("1"); }), Result::Refuse,
         {"Challan No must be blank"}, kApp, MsgIcon::None, {}},
        {"4 older: cheque", with(bookEntry, 2009, [](Scenario& sc) { sc.c().chequeNo = S("1"); }), Result::Refuse,
         {"Chq No must be blank"}, kApp, MsgIcon::None, {}},
        {"4 older: no voucher rule", with(bookEntry, 2009, [](Scenario& sc) { sc.c().voucher = S("1"); }), Result::Pass,
         {}, {}, MsgIcon::None, {}},

        // 5. A bank challan has no voucher.
        {"5 voucher on a bank challan", with(adding, 2011, [](Scenario& sc) { sc.c().voucher = S("12345"); }),
         Result::Refuse, {"Tfr Voucher must be blank"}, kApp, MsgIcon::None, {}},

        // 6. Allocatable against allocated amount.
        {"6 allocated more than allocatable", with(modifying, 2011, [](Scenario& sc) {
             // 5000 allocated against 1000 allocatable refuses and focuses the TDS box.
             sc.lookups.allocated = Money::fromRupees(5000);
         }), Result::Refuse, {"Allocatable amt. should not be less than allocated amt"}, kApp, MsgIcon::Critical,
         "txtRTdsAmt"},
        {"6 not for an unmatched challan", with(modifying, 2011, [](Scenario& sc) {
             sc.lookups.allocated = Money::fromRupees(5000);
             // An unmatched status switches rule 6 off.
             sc.in.longStatus = S("Challan Not Matched");
             sc.in.shortStatus = S("Challan Unmatched.");
         }), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"6 older: only with a matched status", with(modifying, 2009, [](Scenario& sc) {
             // 2009 has no statuses, so rule 6 does not apply at all.
             sc.lookups.allocated = Money::fromRupees(5000);
         }), Result::Pass, {}, {}, MsgIcon::None, {}},

        // 7. Deposit date.
        {"7 not a date", with(adding, 2023, [](Scenario& sc) { sc.c().payDate = DateEntry::fromText(S("31/02/2023")); }),
         Result::Refuse, {"Invalid Date"}, kApp, MsgIcon::None, "mskRPayDate"},
        {"7 bank challan before 01/04 of the year before", with(adding, 2023, [](Scenario& sc) {
             // In 2023-2024 a bank challan may date from 01/04/2022, one year before the
             // statement's year. 31/03/2022 is a day too early.
             sc.c().payDate = date(2022, 3, 31);
         }), Result::Refuse, {"Date cannot less than 01/04/2022"}, kVavo, MsgIcon::Warning, "mskRPayDate"},
        {"7 bank challan on 01/04 of the year before", with(adding, 2023, [](Scenario& sc) {
             sc.c().payDate = date(2022, 4, 1);
         }), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"7 book entry before the year", with(bookEntry, 2023, [](Scenario& sc) { sc.c().payDate = date(2023, 3, 31); }),
         Result::Refuse, {"Date cannot less than 01/04/2023"}, kVavo, MsgIcon::Warning, "mskRPayDate"},
        {"7 book entry on the year's first day", with(bookEntry, 2023, [](Scenario& sc) {
             // A book entry may only date from the statement year's first day, 01/04/2023.
             sc.c().payDate = date(2023, 4, 1);
         }), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"7 modified, filed bank challan", with(modifying, 2023, [](Scenario& sc) { sc.c().payDate = date(2022, 3, 31); }),
         Result::Refuse, {"Date cannot less than 01/04/2022"}, kVavo, MsgIcon::Warning, "mskRPayDate"},
        {"7 modified into a book entry", with(modifying, 2023, [](Scenario& sc) {
             sc.c().bookEntry = S("Y");
             sc.c().bsrCode = S("1234567");
             sc.c().voucher = S("12345");
             sc.c().minorHead.clear();
             // The corrected flag Y applies the book-entry limit, even though the filed challan
             // was a bank challan.
             sc.c().payDate = date(2023, 3, 31);
         }), Result::Refuse, {"Date cannot less than 01/04/2023"}, kVavo, MsgIcon::Warning, "mskRPayDate"},
        {"7 newer: modified into a bank challan", with(modifying, 2010, [](Scenario& sc) {
             sc.s().bookEntry = S("Y");
             // Filed as a book entry, corrected to a bank challan: the 2010 editor accepts
             // 31/03/2009, a day before the one-year-earlier limit, while the 2009 editor below
             // refuses 31/03/2008 against 01/04/2008.
             sc.c().payDate = date(2009, 3, 31);
         }), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"7 older: modified into a bank challan", with(modifying, 2009, [](Scenario& sc) {
             sc.s().bookEntry = S("Y");
             sc.c().payDate = date(2008, 3, 31);
         }), Result::Refuse, {"Date cannot less than 01/04/2008"}, kVavo, MsgIcon::Warning, "mskRPayDate"},
        {"7 tomorrow", with(adding, 2026, [](Scenario& sc) { sc.c().payDate = date(2026, 12, 13); }), Result::Refuse,
         {"Date cannot Exceed the System Date"}, kApp, MsgIcon::Warning, "mskRPayDate"},
        {"7 today", with(adding, 2026, [](Scenario& sc) { sc.c().payDate = date(2026, 12, 12); }), Result::Pass, {}, {},
         MsgIcon::None, {}},

        // 8, 9.
        {"8 serial and voucher", with(matched, 2013, [](Scenario& sc) {
             sc.c().serialNo = S("1");
             // Rule 8 is reached through a matched challan, where rules 4 and 5 do not stop the
             // pair first.
             sc.c().voucher = S("12345");
         }), Result::Refuse, {"Provide either Challan Sr No / T Voucher No"}, kApp, MsgIcon::None, {}},
        {"9 BSR of 5", with(adding, 2011, [](Scenario& sc) { sc.c().bsrCode = S("12345"); }), Result::Refuse,
         {"Invalid BSR"}, kApp, MsgIcon::None, {}},

        // 10. Details of an added challan.
        {"10 no nil indicator", with(adding, 2011, [](Scenario& sc) { sc.c().nilIndicator.clear(); }), Result::Refuse,
         {"Nil Challan Indicator Can not Be Empty"}, kVavo, MsgIcon::Warning, "cmbNilChln"},
        {"10 no section before 2013", with(adding, 2011, [](Scenario& sc) { sc.c().section.clear(); }), Result::Refuse,
         {"Section Code Can not Be Empty"}, kVavo, MsgIcon::Warning, "cmbTdsCode(1)"},
        {"10 no section from 2013", with(adding, 2013, [](Scenario& sc) { sc.c().section.clear(); }), Result::Pass, {}, {},
         MsgIcon::None, {}},
        {"10 older: no section", with(adding, 2009, [](Scenario& sc) { sc.c().section.clear(); }), Result::Refuse,
         {"Section Code Can not Be Empty"}, kVavo, MsgIcon::Warning, "cmbTdsCode(1)"},
        {"10 no serial", with(adding, 2011, [](Scenario& sc) { sc.c().serialNo.clear(); }), Result::Refuse,
         {"Serial No Can not Be Empty"}, kVavo, MsgIcon::Warning, "txtRSerialNo"},
        {"10 no BSR", with(adding, 2011, [](Scenario& sc) { sc.c().bsrCode.clear(); }), Result::Refuse,
         {"BSR Code Can not Be Empty"}, kVavo, MsgIcon::Warning, "txtRBsrCode"},
        {"10 no date", with(adding, 2011, [](Scenario& sc) { sc.c().payDate = {}; }), Result::Refuse,
         {"Date of Payment Can not Be Empty"}, kVavo, MsgIcon::Warning, "mskRPayDate"},
        {"10 no others", with(adding, 2011, [](Scenario& sc) { sc.c().others.clear(); }), Result::Refuse,
         {"Others Can not Be Empty"}, kVavo, MsgIcon::Warning, "txtROthers"},
        {"10 no other amount allocated", with(adding, 2011, [](Scenario& sc) { sc.c().othAllocated.clear(); }),
         Result::Refuse, {"Other Amt Allocated Can not Be Empty"}, kVavo, MsgIcon::Warning, "txtROthAsPerDed"},
        {"10 no cheque before 2013", with(adding, 2011, [](Scenario& sc) { sc.c().chequeNo.clear(); }), Result::Refuse,
         {"Cheque No Can not Be Empty"}, kVavo, MsgIcon::Warning, "txtRChequeNo"},
        {"10 nothing deposited", with(adding, 2011, [](Scenario& sc) { sc.c().tds = S("0"); }), Result::Refuse,
         {"Total Tax Deposited Cannot be 0"}, kApp, MsgIcon::Warning, "txtRTdsAmt"},
        {"10 fee alone in 2011", with(adding, 2011, [](Scenario& sc) {
             sc.c().tds = S("0");
             // In 2011 a fee alone does not count as tax deposited.
             sc.c().fees = S("5");
         }), Result::Refuse, {"Total Tax Deposited Cannot be 0"}, kApp, MsgIcon::Warning, "txtRTdsAmt"},
        {"10 fee alone from 2012", with(adding, 2012, [](Scenario& sc) {
             sc.c().tds = S("0");
             // From 2012 the fee of 5 counts, so the deposit is no longer 0.
             sc.c().fees = S("5");
         }), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"10 modified added challan", with(modifying, 2011, [](Scenario& sc) { sc.lookups.added = true; }),
         Result::Refuse, {"Section Code Can not Be Empty"}, kVavo, MsgIcon::Warning, "cmbTdsCode(1)"},
        {"10 modified added challan, no serial", with(modifying, 2011, [](Scenario& sc) {
             // When the lookup reports the modified challan as added, the added-challan checks of
             // rule 10 apply. The empty section is reported first, and once it is filled the
             // serial is reported next.
             sc.lookups.added = true;
             sc.c().section = S("194");
         }), Result::Refuse, {"Serial No Can not Be Empty"}, kVavo, MsgIcon::Warning, "txtRSerialNo"},
        {"10 nil challan needs no amounts", with(adding, 2011, [](Scenario& sc) {
             CorrectedChallan& c = sc.c();
             c.nilIndicator = S("Y");
             c.serialNo = c.bsrCode = c.chequeNo = c.tds = c.surcharge = c.cess = c.interest = c.others = QString();
             c.intAllocated = c.othAllocated = QString();
             // With Y and the quarter's last day, none of the amounts, serial, BSR or cheque are
             // required.
             c.payDate = date(2011, 9, 30);
         }), Result::Pass, {}, {}, MsgIcon::None, {}},

        // 11. Book entries are for government deductors.
        {"11 book entry of a company", with(bookEntry, 2011, [](Scenario& sc) { sc.rev = S("K"); }), Result::Refuse,
         {"'Y' is allowed only for Central & State Government Deductor"}, kApp, MsgIcon::Critical, "txtRBookEntry"},
        {"11 lower-case y reaching the rule", with(matched, 2013, [](Scenario& sc) {
             sc.rev = S("K");
             // In a matched challan rule 2 does not stop a lower-case "y". It reaches rule 11,
             // which refuses it for `rev` "K".
             sc.c().bookEntry = S("y");
         }), Result::Refuse, {"'Y' is allowed only for Central & State Government Deductor"}, kApp, MsgIcon::Critical,
         "txtRBookEntry"},

        // 12. Nil challan date.
        {"12 nil challan a day early", with(adding, 2011, [](Scenario& sc) {
             sc.c().nilIndicator = S("Y");
             // 29 Sep 2011 is one day before the quarter end.
             sc.c().payDate = date(2011, 9, 29);
         }), Result::Refuse, {quarterRule}, kApp, MsgIcon::Critical, "mskRPayDate"},
        {"12 locked date not checked", with(adding, 2011, [](Scenario& sc) {
             sc.c().nilIndicator = S("Y");
             sc.c().payDate = date(2011, 9, 29);
             // A locked date box skips rule 12.
             sc.in.boxes.payDateLocked = true;
         }), Result::Pass, {}, {}, MsgIcon::None, {}},

        // 13. Section code.
        {"13 same section, no balance", with(modifying, 2012, [](Scenario& sc) {
             sc.c().section = S("194");
             // Section unchanged and nothing left in the balance: 2012 and 2009 refuse, while 2013
             // passes.
             sc.in.boxes.balance = S("0");
         }), Result::Refuse, {sectionRule}, kApp, MsgIcon::Critical, "cmbTdsCode(1)"},
        {"13 same section from 2013", with(modifying, 2013, [](Scenario& sc) {
             sc.c().section = S("194");
             sc.in.boxes.balance = S("0");
         }), Result::Pass, {}, {}, MsgIcon::None, {}},
        {"13 older: same section", with(modifying, 2009, [](Scenario& sc) {
             sc.c().section = S("194");
             sc.in.boxes.balance = S("0");
         }), Result::Refuse, {sectionRule}, kApp, MsgIcon::Critical, "cmbTdsCode(1)"},
        {"13 matched, nothing changed", with(matched, 2013, [](Scenario& sc) {
             sc.c().intAllocated.clear();
             sc.in.boxes.balance = S("0");
         }), Result::Refuse, {sectionRule}, kApp, MsgIcon::Critical, "cmbTdsCode(1)"},
        {"13 matched with a stored correction", with(matched, 2013, [](Scenario& sc) {
             sc.c().intAllocated.clear();
             sc.in.boxes.balance = S("0");
             sc.in.boxes.totalAmount = S("900");
             // A stored correction row and a total of 900 let a matched challan with a zero
             // balance pass rule 13.
             sc.lookups.hasRow = true;
         }), Result::Pass, {}, {}, MsgIcon::None, {}},

        // 14. Allocated amounts against the balance: both notices, and the values stay.
        {"14 unmatched: interest and other over the balance", with(modifying, 2013, [](Scenario& sc) {
             sc.in.longStatus = S("Challan Not Matched");
             sc.in.shortStatus = S("Challan Unmatched.");
             sc.c().intAllocated = S("100");
             // Both allocated amounts are reported in one refusal, interest first, with no focus.
             sc.c().othAllocated = S("50");
         }), Result::Refuse,
         {"Interest Allocated cannot be greater then balance", "Other Allocated amount cannot be greater then balance"},
         kApp, MsgIcon::None, {}},
        {"14 matched: interest over the filed balance", with(matched, 2013, [](Scenario& sc) {
             sc.c().tds = S("2000");
             // 101 is one more than the balance box of 100, and only the interest is reported.
             sc.c().intAllocated = S("101");
         }), Result::Refuse, {"Interest Allocated cannot be greater then balance"}, kApp, MsgIcon::None, {}},
        {"14 matched: other amount over the filed balance", with(matched, 2013, [](Scenario& sc) {
             sc.c().tds = S("2000");
             sc.c().intAllocated = S("0");
             // Interest is 0 here, so only the other amount is reported.
             sc.c().othAllocated = S("101");
         }), Result::Refuse, {"Other Allocated amount cannot be greater then balance"}, kApp, MsgIcon::None, {}},

        // 15. Increase against the balance.
        {"15 increase over the balance", with(matched, 2013, [](Scenario& sc) {
             sc.c().tds = S("1200");
             // A corrected 1200 against a stored total of 1000 is a rise of 200, more than the
             // balance of 100. With 1200 stored there is no rise.
             sc.in.storedCorrectionTotal = Money::fromRupees(1000);
         }), Result::Refuse, {increase}, kApp, MsgIcon::None, {}},
        {"15 increase within the balance", with(matched, 2013, [](Scenario& sc) {
             sc.c().tds = S("1200");
             sc.in.storedCorrectionTotal = Money::fromRupees(1200);
         }), Result::Pass, {}, {}, MsgIcon::None, {}},
    };
}

} // namespace

class TestChallanValidation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rules_data();
    void rules();
    void nilIndicatorSettled();
    void settledNilEmptiesItsBoxes_data();
    void settledNilEmptiesItsBoxes();
    void refusedAllocationsSetToZero();
    void allocatedAmountRefreshed();
    void servicesGiveTodayAndFormat();
};

// Each row carries only its position in `cases()`, with the case name as the row tag.
void TestChallanValidation::rules_data()
{
    QTest::addColumn<int>("index");
    const QList<Case> all = cases();
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name) << i;
}

void TestChallanValidation::rules()
{
    QFETCH(int, index);
    // `cases()` is rebuilt for each row, and `make` builds a fresh scenario, so a run cannot leave
    // anything behind for the next one.
    const Case k = cases().at(index);
    Scenario sc = k.make();
    const ChallanValidation v = sc.run();
    QCOMPARE(v.result, k.result);
    QCOMPARE(v.focus, k.focus);
    // A question comes without messages, with Yes/No buttons, the case's title and icon, and the
    // expected focus.
    if (k.result == Result::Ask) {
        QVERIFY(v.messages.isEmpty());
        QVERIFY(v.question);
        QCOMPARE(QStringList{v.question->text}, k.texts);
        QCOMPARE(v.question->title, k.title);
        QCOMPARE(v.question->icon, k.icon);
        QCOMPARE(v.question->buttons, MsgButtons::YesNo);
        return;
    }
    QVERIFY(!v.question);
    // Every refusal names the box it is about (the one that takes the focus, where one does), which
    // the window brings into view.
    if (k.result == Result::Refuse && !v.messages.isEmpty()) {
        QVERIFY2(!v.concerns.isEmpty(), "the refusal names no box");
        QVERIFY2(v.focus.isEmpty() || v.concerns == v.focus, qPrintable(v.concerns));
    }
    QStringList texts;
    // Every message of a refusal shares the case's title and icon and offers only Ok.
    for (const ValidationMessage& m : v.messages) {
        texts << m.text;
        QCOMPARE(m.title, k.title);
        QCOMPARE(m.icon, k.icon);
        QCOMPARE(m.buttons, MsgButtons::Ok);
    }
    QCOMPARE(texts, k.texts);
}

void TestChallanValidation::nilIndicatorSettled()
{
    // A modified challan without a status: the corrected total settles the indicator.
    Scenario zero = modifying(2011);
    // Emptying TDS leaves a total of 0, so "Y" is settled.
    zero.c().tds.clear();
    QCOMPARE(zero.run().nilIndicator, std::optional<QString>(S("Y")));
    Scenario some = modifying(2011);
    // A total of 1000 with the indicator "Y" is settled back to "N".
    some.c().nilIndicator = S("Y");
    QCOMPARE(some.run().nilIndicator, std::optional<QString>(S("N")));
    // Already right, matched, or being added: nothing to change.
    QCOMPARE(modifying(2011).run().nilIndicator, std::nullopt);
    QCOMPARE(matched(2013).run().nilIndicator, std::nullopt);
    Scenario add = adding(2011);
    // Add mode settles nothing, even with every amount at 0.
    add.c().tds = add.c().surcharge = S("0");
    QCOMPARE(add.run().nilIndicator, std::nullopt);
}

void TestChallanValidation::settledNilEmptiesItsBoxes_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("emptied");
    // The order of the names is part of the check. 2012 appends the fee box at the end, and 2009
    // empties the same boxes as 2011.
    const QStringList eleven = {S("txtRSerialNo"), S("txtRTdsAmt"),   S("txtRSurcharge"),  S("txtREduCess"),
                                S("txtRInterest"), S("txtROthers"),   S("txtTotAmt"),      S("txtRBsrCode"),
                                S("txtRChequeNo"), S("txtRIntAsPerDed"), S("txtROthAsPerDed"), S("txtBal")};
    QTest::newRow("2011") << 2011 << eleven;
    QTest::newRow("2012, with the fee") << 2012 << eleven + QStringList{S("txtRFees")};
    QTest::newRow("2009, older window") << 2009 << eleven;
}

// Settling "Y" empties the nil rule's boxes before the later rules look at them: a short BSR
// code, a serial number with a voucher and an allocation over the balance no longer stop the
// save, which ends in the question for a total of 0.
void TestChallanValidation::settledNilEmptiesItsBoxes()
{
    QFETCH(int, year);
    QFETCH(QStringList, emptied);
    Scenario sc = modifying(year);
    sc.in.longStatus = S("Challan Not Matched");
    sc.in.shortStatus = S("Challan Unmatched.");
    CorrectedChallan& c = sc.c();
    c.tds.clear();
    c.minorHead.clear();
    c.bookEntry.clear();
    // Each of these values would otherwise refuse: serial with voucher (rule 8), a five-digit BSR
    // (rule 9), and 500 and 400 allocated against a balance of 100 (rule 14). The pay date is the
    // quarter end, so rule 12 passes.
    c.serialNo = S("123");
    c.voucher = S("12345");
    c.bsrCode = S("12345");
    c.chequeNo = S("999");
    c.intAllocated = S("500");
    c.othAllocated = S("400");
    c.payDate = DateEntry::of(sc.period.qtrEnd());
    const ChallanValidation v = sc.run();
    QCOMPARE(v.nilIndicator, std::optional<QString>(S("Y")));
    QCOMPARE(v.emptied, emptied);
    QVERIFY(v.messages.isEmpty());
    QVERIFY(v.afterMessages.isEmpty());
    QCOMPARE(v.result, Result::Ask);

    // Settling "N" empties nothing.
    Scenario some = modifying(year);
    some.c().nilIndicator = S("Y");
    QCOMPARE(some.run().nilIndicator, std::optional<QString>(S("N")));
    // A total of 1000 leaves nothing to empty.
    QVERIFY(some.run().emptied.isEmpty());
}

// Each allocated amount the balance cannot hold is reported and set back to "0" after its notice.
void TestChallanValidation::refusedAllocationsSetToZero()
{
    using Texts = QList<QPair<QString, QString>>;
    Scenario both = modifying(2013);
    both.in.longStatus = S("Challan Not Matched");
    both.in.shortStatus = S("Challan Unmatched.");
    both.c().intAllocated = S("100");
    both.c().othAllocated = S("50");
    ChallanValidation v = both.run();
    QCOMPARE(v.result, Result::Refuse);
    QCOMPARE(v.messages.size(), 2);
    // Each refused allocation becomes a pair of box name and "0", interest before other, applied
    // once its notice has been shown.
    QCOMPARE(v.afterMessages, (Texts{{S("txtRIntAsPerDed"), S("0")}, {S("txtROthAsPerDed"), S("0")}}));

    Scenario other = matched(2013);
    // TDS of 2000 keeps rule 15 quiet, so only the other amount of 101 is refused and reset.
    other.c().tds = S("2000");
    other.c().intAllocated = S("0");
    other.c().othAllocated = S("101");
    v = other.run();
    QCOMPARE(v.result, Result::Refuse);
    QCOMPARE(v.afterMessages, (Texts{{S("txtROthAsPerDed"), S("0")}}));

    // Passing, or stopped by another rule: nothing is set.
    QVERIFY(matched(2013).run().afterMessages.isEmpty());
}

void TestChallanValidation::allocatedAmountRefreshed()
{
    Scenario sc = modifying(2011);
    // For a modified challan the allocated amount comes from the lookup, 950, rather than the
    // box's 900.
    sc.lookups.allocated = Money::fromRupees(950);
    QCOMPARE(sc.run().totalDeducted, std::optional<Money>(Money::fromRupees(950)));
    // Not recomputed for an added challan or an unmatched one.
    QCOMPARE(adding(2011).run().totalDeducted, std::nullopt);
    // An unmatched status leaves the allocated amount as it is.
    sc.in.longStatus = S("Challan Not Matched");
    QCOMPARE(sc.run().totalDeducted, std::nullopt);
}

void TestChallanValidation::servicesGiveTodayAndFormat()
{
    // The overload without today and format takes them from the services: 10 Jan 2024 and
    // dd-MM-yyyy. This shows in the limit printed as 01-04-2023.
    FakeServices fakes;
    fakes.clock.current = QDateTime(QDate(2024, 1, 10), QTime(9, 0));
    fakes.locale.format = S("dd-MM-yyyy");
    Scenario sc = bookEntry(2023);
    sc.c().payDate = date(2023, 3, 31);
    ChallanValidation v = ValidateChallan(sc.in, sc.period, sc.rev, sc.lookups);
    QCOMPARE(v.messages.first().text, S("Date cannot less than 01-04-2023"));
    // 11 Jan 2024 is a day after the fake clock's date, so it is refused. The clock's own date
    // passes.
    sc.c().payDate = date(2024, 1, 11);
    v = ValidateChallan(sc.in, sc.period, sc.rev, sc.lookups);
    QCOMPARE(v.messages.first().text, S("Date cannot Exceed the System Date"));
    sc.c().payDate = date(2024, 1, 10);
    QCOMPARE(ValidateChallan(sc.in, sc.period, sc.rev, sc.lookups).result, Result::Pass);
}

QTEST_GUILESS_MAIN(TestChallanValidation)
#include "tst_challanvalidation.moc"
