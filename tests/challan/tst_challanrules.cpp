// Rules of the challan editor that need no database: section lists, running totals, the nil
// challan rule, box limits, matching statuses and selection states, and the allocation check.
#include "platform/Text.h"
#include "challan/ChallanAllocation.h"
#include "challan/ChallanFields.h"
#include "challan/ChallanSections.h"
#include "challan/ChallanStatus.h"
#include "session/EntryRules.h"
#include <QtTest>

using namespace mendora;

namespace {

// Table-driven QtTest cases: each slot named X runs once for every row that X_data adds, and reads
// the row's columns by name through QFETCH. The helpers build a StatementPeriod from a form, a
// starting year and a quarter, and turn comma-joined expectations into string lists. Box values go
// into ChallanBoxes as plain strings. Numeric results are turned into text by PlainNumber, so each
// expected string checks both the value and how it is printed.
QString S(const char* s) { return QString::fromUtf8(s); }
// Builds the financial-year label from its first year, so 2011 becomes "2011-2012".
QString fyOf(int year) { return QStringLiteral("%1-%2").arg(year).arg(year + 1); }
// The quarter defaults to 1, so periodOf("26Q", 2013) uses "2013-2014" and "Q1"; only the section
// and selection cases pass a quarter.
StatementPeriod periodOf(const QString& form, int year, int quarter = 1)
{
    return StatementPeriod::make(form, fyOf(year), QStringLiteral("Q%1").arg(quarter));
}
// An empty string must give an empty list, because QString::split on "" returns one empty entry,
// and empty expected columns would then never match.
QStringList split(const QString& s) { return s.isEmpty() ? QStringList() : s.split(QLatin1Char(',')); }

} // namespace

// Every slot except boxRules has a matching _data slot, and QtTest calls that data slot first to
// fill the rows.
class TestChallanRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sectionLists_data();
    void sectionLists();
    void sectionListsShowing_data();
    void sectionListsShowing();
    void totals_data();
    void totals();
    void nilRule_data();
    void nilRule();
    void nilOnSelection_data();
    void nilOnSelection();
    void boxRules();
    void amountKeyCap_data();
    void amountKeyCap();
    void matchingStatus_data();
    void matchingStatus();
    void selection_data();
    void selection();
    void allocatableAmount_data();
    void allocatableAmount();
    void allocationFits_data();
    void allocationFits();
};

// The rows mark where each form's list grows: 26Q gains 2AA from 2010, 27Q gains 4LB in 2011 and
// 4LC from 2012, and 24Q is the same in 2009 and 2010.
void TestChallanRules::sectionLists_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QString>("codes");
    // These base lists are shared by several rows, and expected lists are compared in order, so
    // their order is part of the rule.
    const QString f26 = S("193,194,94A,94B,4BB,94C,94D,4EE,94F,94G,94H,94I,94J,94L");
    const QString f27 = S("94E,195,96A,96B,96C,96D");
    const QString letters = S("A,B,C,D,E,F,G,H,I");
    QTest::newRow("26Q 2010") << "26Q" << 2010 << 1 << f26 + S(",2AA");
    QTest::newRow("26Q 2023") << "26Q" << 2023 << 4 << f26 + S(",2AA");
    QTest::newRow("26Q 2009 older") << "26Q" << 2009 << 2 << f26;
    QTest::newRow("27Q 2010") << "27Q" << 2010 << 1 << f27;
    QTest::newRow("27Q 2011") << "27Q" << 2011 << 1 << f27 + S(",4LB");
    QTest::newRow("27Q 2012") << "27Q" << 2012 << 1 << f27 + S(",4LB,4LC");
    QTest::newRow("27Q 2013") << "27Q" << 2013 << 3 << f27 + S(",4LB,4LC");
    QTest::newRow("27Q 2009 older") << "27Q" << 2009 << 4 << f27;
    QTest::newRow("24Q 2010") << "24Q" << 2010 << 4 << "92A,92B";
    QTest::newRow("24Q 2009 older") << "24Q" << 2009 << 4 << "92A,92B";
    // For 27EQ the quarter decides: 2011 Q4 and 2012 Q1 keep nine letters, while 2012 Q2 and every
    // later row add J and K.
    QTest::newRow("27EQ 2011 Q4") << "27EQ" << 2011 << 4 << letters;
    QTest::newRow("27EQ 2012 Q1") << "27EQ" << 2012 << 1 << letters;
    QTest::newRow("27EQ 2012 Q2") << "27EQ" << 2012 << 2 << letters + S(",J,K");
    QTest::newRow("27EQ 2013 Q1") << "27EQ" << 2013 << 1 << letters + S(",J,K");
    QTest::newRow("27EQ 2009 older") << "27EQ" << 2009 << 4 << letters;
}

void TestChallanRules::sectionLists()
{
    QFETCH(QString, form);
    QFETCH(int, year);
    QFETCH(int, quarter);
    QFETCH(QString, codes);
    const StatementPeriod p = periodOf(form, year, quarter);
    // QCOMPARE on QStringList checks each entry in turn, so both the content and the order of the
    // section codes must match.
    QCOMPARE(ChallanSectionCodes(p), split(codes));
    // The Correction list is the same with one empty entry last; the Submitted one has none.
    QCOMPARE(CorrectionSectionCodes(p), split(codes) << QString());
    // Together with the line above, this fixes the one difference between the lists: the empty
    // entry appears only in the Correction list.
    QVERIFY(!ChallanSectionCodes(p).contains(QString()));
}

// A filed or stored code that is not in the form's list is put in front so it can be shown; a code
// already in the list, such as B or C, adds nothing.
void TestChallanRules::sectionListsShowing_data()
{
    QTest::addColumn<QString>("filed");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("submittedFirst");    // entries before the form's codes
    QTest::addColumn<QString>("correctionFirst");
    QTest::newRow("codes of the list") << "B" << "C" << "" << "";
    QTest::newRow("nothing filed or stored") << "" << "" << "" << "";
    QTest::newRow("filed code outside") << "6CE" << "" << "6CE" << "6CE";
    // The same code filed and stored appears once in the Correction list, not twice.
    QTest::newRow("filed and stored the same") << "6CE" << "6CE" << "6CE" << "6CE";
    QTest::newRow("filed outside, a letter stored") << "6CE" << "B" << "6CE" << "6CE";
    // The Submitted list takes only the filed code, while the Correction list takes the filed code
    // and then the stored one: "6CE,6CF".
    QTest::newRow("both outside") << "6CE" << "6CF" << "6CE" << "6CE,6CF";
    QTest::newRow("stored code outside") << "B" << "6CF" << "" << "6CF";
    // "b" is not found among the capital letters, so it is added like any outside code; the lookup
    // is case-sensitive.
    QTest::newRow("case matters") << "b" << "" << "b" << "b";
}

void TestChallanRules::sectionListsShowing()
{
    QFETCH(QString, filed);
    QFETCH(QString, stored);
    QFETCH(QString, submittedFirst);
    QFETCH(QString, correctionFirst);
    // 27EQ for 2012 Q2 lists A to K, so B and C are inside the list and 6CE and 6CF are not.
    const StatementPeriod p = periodOf(S("27EQ"), 2012, 2);
    const ChallanSectionLists lists = SectionListsShowing(p, filed, stored);
    // The expected list is the extras followed by the unchanged form list; for "both outside" the
    // Correction list is 6CE, 6CF, A…K, then the empty entry.
    QCOMPARE(lists.submitted, split(submittedFirst) + ChallanSectionCodes(p));
    QCOMPARE(lists.correction, split(correctionFirst) + CorrectionSectionCodes(p));
}

// Each list gives tds, surcharge, cess, interest, others and fee in that order, and totals()
// assigns them by that index.
void TestChallanRules::totals_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("submitted");   // tds, surcharge, cess, interest, others, fee
    QTest::addColumn<QStringList>("corrected");
    QTest::addColumn<QString>("submittedTotal");
    QTest::addColumn<QString>("correctedTotal");
    const QStringList empty{"", "", "", "", "", ""};
    QTest::newRow("all empty") << 2013 << empty << empty << "0" << "0";
    QTest::newRow("decimal filed amounts") << 2011 << QStringList{"1000", "", "", "50.5", "", ""} << empty << "1050.5" << "0";
    // The five parts are added together: 1+2+3+4+5 gives 15, and 10+20+30+40+50 gives 150.
    QTest::newRow("five parts") << 2011 << QStringList{"1", "2", "3", "4", "5", ""}
                                << QStringList{"10", "20", "30", "40", "50", ""} << "15" << "150";
    // In 2011 the fees 7 and 9 are left out, so both totals stay at 100; the 2012 row counts them,
    // giving 107 and 109.
    QTest::newRow("fee left out in 2011") << 2011 << QStringList{"100", "", "", "", "", "7"}
                                          << QStringList{"100", "", "", "", "", "9"} << "100" << "100";
    QTest::newRow("fee counted from 2012") << 2012 << QStringList{"100", "", "", "", "", "7"}
                                           << QStringList{"100", "", "", "", "", "9"} << "107" << "109";
    // Only the leading number of each box counts: "12abc" is 12 and "x" is 0; " 5" is 5 and
    // "1.5.5" is 1.5, and since the 2013 fee counts, the corrected total is 6.5.
    QTest::newRow("leading numbers") << 2013 << QStringList{"12abc", "x", "", "", "", ""}
                                     << QStringList{" 5", "", "", "", "", "1.5.5"} << "12" << "6.5";
}

void TestChallanRules::totals()
{
    QFETCH(int, year);
    QFETCH(QStringList, submitted);
    QFETCH(QStringList, corrected);
    QFETCH(QString, submittedTotal);
    QFETCH(QString, correctedTotal);
    ChallanBoxes b;
    SubmittedChallan& s = b.submitted;
    CorrectedChallan& c = b.corrected;
    // The comma operators run these assignments left to right as one statement.
    s.tds = submitted[0], s.surcharge = submitted[1], s.cess = submitted[2], s.interest = submitted[3];
    s.others = submitted[4], s.fees = submitted[5];
    c.tds = corrected[0], c.surcharge = corrected[1], c.cess = corrected[2], c.interest = corrected[3];
    c.others = corrected[4], c.fees = corrected[5];
    // The allocated amounts never count.
    s.intAllocated = c.intAllocated = S("999");
    s.othAllocated = c.othAllocated = S("888");
    // The form is always 26Q and the quarter Q1, so only the year changes, and it decides whether
    // the fee counts.
    const ChallanRunningTotals t = ComputeChallanTotals(b, periodOf(S("26Q"), year));
    QCOMPARE(PlainNumber(t.submitted), submittedTotal);
    QCOMPARE(PlainNumber(t.corrected), correctedTotal);
}

// Y disables the eleven boxes and empties them plus txtBal, and adds txtRFees from 2012. N enables
// them instead and unlocks the pay date. In 2013 N also disables txtRChequeNo and enables
// txtRminorHead.
void TestChallanRules::nilRule_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("disabled");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<QString>("emptied");
    QTest::addColumn<bool>("unlock");
    // This holds every box the Y rows disable. The N rows enable each of them except txtTotAmt,
    // which the check below never allows to be enabled.
    const QString eleven = S("txtRSerialNo,txtRTdsAmt,txtRSurcharge,txtREduCess,txtRInterest,txtROthers,txtTotAmt,"
                             "txtRBsrCode,txtRChequeNo,txtRIntAsPerDed,txtROthAsPerDed");
    const QString six = S("txtRSerialNo,txtRTdsAmt,txtRSurcharge,txtREduCess,txtRInterest,txtROthers,txtRBsrCode");
    QTest::newRow("Y 2011") << 2011 << "Y" << eleven << "" << eleven + S(",txtBal") << false;
    QTest::newRow("Y 2012 with fee") << 2012 << "Y" << eleven + S(",txtRFees") << ""
                                     << eleven + S(",txtBal,txtRFees") << false;
    QTest::newRow("Y 2009 older") << 2009 << "Y" << eleven << "" << eleven + S(",txtBal") << false;
    QTest::newRow("N 2011") << 2011 << "N" << ""
                            << six + S(",txtRChequeNo,txtRIntAsPerDed,txtROthAsPerDed") << "" << true;
    QTest::newRow("N 2012") << 2012 << "N" << ""
                            << six + S(",txtRChequeNo,txtRIntAsPerDed,txtROthAsPerDed,txtRFees") << "" << true;
    QTest::newRow("N 2013") << 2013 << "N" << "txtRChequeNo"
                            << six + S(",txtRIntAsPerDed,txtROthAsPerDed,txtRFees,txtRminorHead") << "" << true;
    QTest::newRow("N 2009 older") << 2009 << "N" << ""
                                  << six + S(",txtRChequeNo,txtRIntAsPerDed,txtROthAsPerDed") << "" << true;
    // An empty choice and a lower-case "y" give the same result as N for their year, so only an
    // exact capital Y means nil.
    QTest::newRow("nothing chosen acts as N") << 2013 << "" << "txtRChequeNo"
                                              << six + S(",txtRIntAsPerDed,txtROthAsPerDed,txtRFees,txtRminorHead")
                                              << "" << true;
    QTest::newRow("lower-case y is not Y") << 2011 << "y" << ""
                                           << six + S(",txtRChequeNo,txtRIntAsPerDed,txtROthAsPerDed") << "" << true;
}

void TestChallanRules::nilRule()
{
    QFETCH(int, year);
    QFETCH(QString, text);
    QFETCH(QString, disabled);
    QFETCH(QString, enabled);
    QFETCH(QString, emptied);
    QFETCH(bool, unlock);
    const NilRuleEffect e = NilChallanRule(text, periodOf(S("26Q"), year));
    // The three lists are compared in order, so the order of box names returned by NilChallanRule
    // is part of the contract.
    QCOMPARE(e.disabled, split(disabled));
    QCOMPARE(e.enabled, split(enabled));
    QCOMPARE(e.emptied, split(emptied));
    QCOMPARE(e.unlockPayDate, unlock);
    // txtTotAmt is never enabled, and the book entry, voucher, section, date and minor head keep their texts.
    QVERIFY(!e.enabled.contains(S("txtTotAmt")));
    // This runs for every row, including Y rows that empty many boxes, so these five names are
    // never among the emptied ones.
    for (const char* kept : {"txtRBookEntry", "txtRTVoucher", "cmbTdsCode(1)", "mskRPayDate", "txtRminorHead"})
        QVERIFY(!e.emptied.contains(S(kept)));
}

// When adding, the indicator is "Y" only if the total amount, filed interest, corrected others and
// corrected total are all empty or zero. When modifying, it is "N" even with every box empty.
void TestChallanRules::nilOnSelection_data()
{
    QTest::addColumn<bool>("addMode");
    QTest::addColumn<QString>("totalAmount");
    QTest::addColumn<QString>("interest");    // Submitted interest
    QTest::addColumn<QString>("rOthers");     // Correction others
    QTest::addColumn<QString>("rTds");        // makes the corrected total
    QTest::addColumn<QString>("expected");
    QTest::newRow("adding, all nothing") << true << "" << "" << "" << "" << "Y";
    // Zeros count the same as empty boxes, so this row also gives "Y".
    QTest::newRow("adding, zeros") << true << "0" << "0" << "0" << "0" << "Y";
    QTest::newRow("modifying, all nothing") << false << "" << "" << "" << "" << "N";
    QTest::newRow("adding, allocatable amount") << true << "10" << "" << "" << "" << "N";
    QTest::newRow("adding, filed interest") << true << "" << "5" << "" << "" << "N";
    QTest::newRow("adding, corrected others") << true << "" << "" << "5" << "" << "N";
    // rTds reaches the rule only through the corrected total, which nilOnSelection computes from
    // the same boxes.
    QTest::newRow("adding, corrected total") << true << "" << "" << "" << "100" << "N";
}

void TestChallanRules::nilOnSelection()
{
    QFETCH(bool, addMode);
    QFETCH(QString, totalAmount);
    QFETCH(QString, interest);
    QFETCH(QString, rOthers);
    QFETCH(QString, rTds);
    QFETCH(QString, expected);
    ChallanBoxes b;
    b.totalAmount = totalAmount;
    b.submitted.interest = interest;
    b.corrected.others = rOthers;
    b.corrected.tds = rTds;
    const StatementPeriod p = periodOf(S("26Q"), 2011);
    // The corrected total comes from ComputeChallanTotals for 26Q 2011, so a corrected TDS of 100
    // makes that total 100 and turns the answer to "N".
    QCOMPARE(NilIndicatorOnSelection(b, ComputeChallanTotals(b, p).corrected, addMode), expected);
}

void TestChallanRules::boxRules()
{
    // The pointer refers into the list passed in. It stays valid because the list is a named
    // local, or a temporary that lasts until the end of the full expression.
    auto find = [](const QList<CorrectionBoxRule>& rules, const char* name) -> const CorrectionBoxRule* {
        for (const CorrectionBoxRule& r : rules)
            if (r.name == QLatin1String(name))
                return &r;
        return nullptr;
    };
    const QList<CorrectionBoxRule> newer = ChallanCorrectionBoxRules(periodOf(S("26Q"), 2013));
    // 14 = book entry, serial, voucher, cheque, minor head, the eight amount boxes and the BSR
    // code. The 2009 list drops the fee and minor head, giving 12.
    QCOMPARE(newer.size(), 14);
    const CorrectionBoxRule* book = find(newer, "txtRBookEntry");
    QVERIFY(book && book->maxLength == 1 && !book->digitsOnly && !book->capped);
    const CorrectionBoxRule* serial = find(newer, "txtRSerialNo");
    QVERIFY(serial && serial->maxLength == 5 && serial->digitsOnly && !serial->capped);
    const CorrectionBoxRule* voucher = find(newer, "txtRTVoucher");
    QVERIFY(voucher && voucher->maxLength == 9 && voucher->digitsOnly);
    const CorrectionBoxRule* cheque = find(newer, "txtRChequeNo");
    QVERIFY(cheque && cheque->maxLength == 15 && cheque->digitsOnly && !cheque->capped);
    const CorrectionBoxRule* head = find(newer, "txtRminorHead");
    QVERIFY(head && head->maxLength == 3 && !head->digitsOnly && head->caption == S("Minor Head (200/400)"));
    // Every amount box shares one rule: at most 13 characters, digits only, and capped by value.
    // QVERIFY2 reports the failing box name.
    for (const char* amount : {"txtRTdsAmt", "txtRSurcharge", "txtREduCess", "txtRInterest", "txtRFees", "txtROthers",
                               "txtRIntAsPerDed", "txtROthAsPerDed"}) {
        const CorrectionBoxRule* r = find(newer, amount);
        QVERIFY2(r && r->maxLength == 13 && r->digitsOnly && r->capped, amount);
    }
    // Captions are compared exactly, spaces included: "BSR Code " ends in a space in 2013 but not
    // in 2009, and "TDS  " has two trailing spaces.
    QCOMPARE(find(newer, "txtRBsrCode")->caption, S("BSR Code "));
    QCOMPARE(find(newer, "txtRTdsAmt")->caption, S("TDS  "));
    // The same box is captioned for TCS with "(403)" when the form is 27EQ.
    QCOMPARE(find(ChallanCorrectionBoxRules(periodOf(S("27EQ"), 2013)), "txtRTdsAmt")->caption, S("TCS  (403)"));

    const QList<CorrectionBoxRule> older = ChallanCorrectionBoxRules(periodOf(S("26Q"), 2009));
    QCOMPARE(older.size(), 12);
    QVERIFY(!find(older, "txtRFees") && !find(older, "txtRminorHead"));
    QCOMPARE(find(older, "txtRBsrCode")->caption, S("BSR Code"));
    QCOMPARE(find(older, "txtRSurcharge")->caption, S("Surcharge"));
}

// The cap is judged by the box's numeric value, not its length. "0000000000001" has 13 characters
// but is worth 1, so another key is allowed, and "99abc" reads as 99.
void TestChallanRules::amountKeyCap_data()
{
    QTest::addColumn<QString>("boxText");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("empty") << "" << true;
    // A 12-digit value still accepts a 13th digit, while a 13-digit value blocks any further key.
    QTest::newRow("12 digits take a 13th") << "123456789012" << true;
    QTest::newRow("13 digits take nothing") << "1234567890123" << false;
    QTest::newRow("leading zeros count by value") << "0000000000001" << true;
    QTest::newRow("pasted text by its leading number") << "99abc" << true;
}

void TestChallanRules::amountKeyCap()
{
    QFETCH(QString, boxText);
    QFETCH(bool, allowed);
    QCOMPARE(ChallanAmountKeyAllowed(boxText), allowed);
}

// The long text for M names the section up to 2012 and leaves it out from 2013. O has its own long
// text but the short text "Challan Matched.", and P is counted as matched.
void TestChallanRules::matchingStatus_data()
{
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("longText");
    QTest::addColumn<QString>("shortText");
    QTest::addColumn<bool>("matched");
    const QString withSection = S("Challan Matched. Only Section / Interest allocated / other Amt allocated can be modified.");
    const QString withoutSection = S("Challan Matched. Only Interest allocated / other Amt allocated can be modified.");
    const QString over = S("Challan OverBooked. Only Section/Interest allocated/other Amt allocated can be modified.");
    const QString provisional = S("Challan Provisionally Booked. Editing not allowed");
    QTest::newRow("M 2013") << "M" << 2013 << withoutSection << "Challan Matched." << true;
    QTest::newRow("M 2023") << "M" << 2023 << withoutSection << "Challan Matched." << true;
    QTest::newRow("M 2012") << "M" << 2012 << withSection << "Challan Matched." << true;
    QTest::newRow("M 2009 older") << "M" << 2009 << withSection << "Challan Matched." << true;
    QTest::newRow("P 2012") << "P" << 2012 << provisional << "Challan Provisionally Booked." << true;
    QTest::newRow("P 2009 older") << "P" << 2009 << provisional << "Challan Provisionally Booked." << true;
    QTest::newRow("O 2013") << "O" << 2013 << over << "Challan Matched." << true;
    QTest::newRow("O 2009 older") << "O" << 2009 << over << "Challan Matched." << true;
    // Only capital M means matched; "m" falls through to the unmatched texts, like U.
    QTest::newRow("m is unmatched") << "m" << 2013 << "Challan Not Matched" << "Challan Unmatched." << false;
    QTest::newRow("U 2011") << "U" << 2011 << "Challan Not Matched" << "Challan Unmatched." << false;
    // For U, the long text is "Challan Not Matched" in 2011 but "Challan Unmatched" in 2009, while
    // the short text stays the same.
    QTest::newRow("U 2009 older") << "U" << 2009 << "Challan Unmatched" << "Challan Unmatched." << false;
    QTest::newRow("empty 2013") << "" << 2013 << "" << "" << false;
    QTest::newRow("empty 2009 older") << "" << 2009 << "" << "" << false;
}

void TestChallanRules::matchingStatus()
{
    QFETCH(QString, indicator);
    QFETCH(int, year);
    QFETCH(QString, longText);
    QFETCH(QString, shortText);
    QFETCH(bool, matched);
    const MatchingStatus s = MatchingStatusOf(indicator, periodOf(S("26Q"), year));
    QCOMPARE(s.longText, longText);
    QCOMPARE(s.shortText, shortText);
    QCOMPARE(s.matched, matched);
    // Any non-empty indicator blocks deletion, including the unmatched "U" and "m", while an empty
    // one never does.
    QCOMPARE(s.blocksDelete, !indicator.isEmpty());
}

void TestChallanRules::selection_data()
{
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QString>("depositDate");
    QTest::addColumn<QString>("indicator");   // "<none>": no Challan row
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("nilShown");
    QTest::addColumn<bool>("statusWritten");
    QTest::addColumn<QString>("shortStatus");
    QTest::addColumn<bool>("matched");
    // Without a download nothing is written and the status is empty, even when the row holds M.
    QTest::newRow("not downloaded, filed") << false << "15/08/2011" << "M" << false << false << false << "" << false;
    QTest::newRow("not downloaded, added") << false << "" << "" << true << true << false << "" << false;
    QTest::newRow("downloaded, M") << true << "15/08/2011" << "M" << false << false << true << "Challan Matched." << true;
    QTest::newRow("downloaded, P") << true << "15/08/2011" << "P" << false << false << true << "Challan Provisionally Booked." << true;
    QTest::newRow("downloaded, unmatched") << true << "15/08/2011" << "X" << false << false << true
                                           << "Challan Unmatched." << false;
    QTest::newRow("downloaded, empty, added") << true << "" << "" << true << true << true << "" << false;
    // Only added challans can be deleted: a filed one keeps Delete off without a status too.
    QTest::newRow("downloaded, empty, filed") << true << "15/08/2011" << "" << false << false << true << "" << false;
    // An added challan with an indicator still shows the nil choice because it is not filed, but
    // Delete stays off because the indicator is not empty.
    QTest::newRow("downloaded, status on an added one") << true << "" << "U" << false << true << true
                                                       << "Challan Unmatched." << false;
    // With no Challan row, a downloaded challan acts like an added one that was never downloaded:
    // Delete on, nil shown, nothing written.
    QTest::newRow("downloaded, no row") << true << "" << "<none>" << true << true << false << "" << false;
}

void TestChallanRules::selection()
{
    QFETCH(bool, downloaded);
    QFETCH(QString, depositDate);
    QFETCH(QString, indicator);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, nilShown);
    QFETCH(bool, statusWritten);
    QFETCH(QString, shortStatus);
    QFETCH(bool, matched);
    // std::optional(indicator) deduces std::optional<QString> through class template argument
    // deduction, so both branches of the conditional share one type.
    const std::optional<QString> ind = indicator == QLatin1String("<none>") ? std::nullopt : std::optional(indicator);
    // The challan number "7" is used only to build the totals caption checked next.
    const ChallanSelection sel = SelectChallan(S("7"), depositDate, downloaded, ind, periodOf(S("26Q"), 2011));
    QCOMPARE(sel.totalsCaption, S("For Challan No 7"));
    QCOMPARE(sel.filed, !depositDate.isEmpty());
    QCOMPARE(sel.deleteEnabled, deleteEnabled);
    QCOMPARE(sel.nilShown, nilShown);
    // Across every row, the short status is shown exactly when the nil choice is hidden.
    QCOMPARE(sel.shortStatusShown, !nilShown);
    QCOMPARE(sel.statusWritten, statusWritten);
    QCOMPARE(sel.shortStatus, shortStatus);
    QCOMPARE(sel.matched, matched);
}

// The expected amount is tds+surcharge+cess+interest+others minus both allocated amounts. A
// non-empty correction replaces its filed part: 1000+10+5+20+15−20−5 = 1025.
void TestChallanRules::allocatableAmount_data()
{
    QTest::addColumn<QStringList>("submitted");   // tds, surcharge, cess, interest, others, intAllocated, othAllocated, fee
    QTest::addColumn<QStringList>("corrected");
    QTest::addColumn<QString>("expected");
    const QStringList none{"", "", "", "", "", "", "", ""};
    QTest::newRow("filed values") << QStringList{"1000", "10", "5", "20", "15", "20", "5", ""} << none << "1025";
    // The corrected TDS 2000 replaces 1000 and the corrected othAllocated "0" replaces 5:
    // 2000+10+5+20+15−20−0 = 2030.
    QTest::newRow("corrections replace filed parts")
        << QStringList{"1000", "10", "5", "20", "15", "20", "5", ""}
        << QStringList{"2000", "", "", "", "", "", "0", ""} << "2030";
    // A correction of "0" is not empty, so it replaces the filed 1000 and the result is 0 rather
    // than 1000.
    QTest::newRow("a correction of 0 counts 0") << QStringList{"1000", "", "", "", "", "", "", ""}
                                                << QStringList{"0", "", "", "", "", "", "", ""} << "0";
    QTest::newRow("the fee is no part") << QStringList{"1000", "", "", "", "", "", "", "300"}
                                        << QStringList{"", "", "", "", "", "", "", "400"} << "1000";
    // Nothing keeps the result at zero or above: 100 − 150 gives −50.
    QTest::newRow("negative when more is allocated") << QStringList{"100", "", "", "", "", "150", "", ""} << none << "-50";
}

void TestChallanRules::allocatableAmount()
{
    QFETCH(QStringList, submitted);
    QFETCH(QStringList, corrected);
    QFETCH(QString, expected);
    ChallanBoxes b;
    SubmittedChallan& s = b.submitted;
    CorrectedChallan& c = b.corrected;
    s.tds = submitted[0], s.surcharge = submitted[1], s.cess = submitted[2], s.interest = submitted[3];
    s.others = submitted[4], s.intAllocated = submitted[5], s.othAllocated = submitted[6], s.fees = submitted[7];
    c.tds = corrected[0], c.surcharge = corrected[1], c.cess = corrected[2], c.interest = corrected[3];
    c.others = corrected[4], c.intAllocated = corrected[5], c.othAllocated = corrected[6], c.fees = corrected[7];
    QCOMPARE(PlainNumber(AllocatableAmount(b)), expected);
}

// Here the balance is the total minus the allocated amount, and the corrected int and oth
// allocated must fit in it. With 1000 filed and 900 allocated, 100 fits and 101 does not.
void TestChallanRules::allocationFits_data()
{
    QTest::addColumn<QString>("shortStatus");
    QTest::addColumn<QString>("tds");      // Submitted TDS: the filed total
    QTest::addColumn<QString>("rTds");     // Correction TDS: the corrected total
    QTest::addColumn<QString>("allocated");
    QTest::addColumn<QString>("rInt");
    QTest::addColumn<QString>("rOth");
    QTest::addColumn<bool>("fits");
    // With nothing, or only zeros, corrected as allocated, the check passes even though 0 − 900
    // leaves no balance.
    QTest::newRow("nothing allocated, no balance") << "" << "0" << "" << "900" << "" << "" << true;
    QTest::newRow("zeros allocated") << "Challan Matched." << "0" << "" << "900" << "0" << "0" << true;
    QTest::newRow("matched, fits exactly") << "Challan Matched." << "1000" << "" << "900" << "100" << "0" << true;
    QTest::newRow("matched, one over") << "Challan Matched." << "1000" << "" << "900" << "101" << "0" << false;
    // With a matched status the filed 1000 is used and the 5000 is ignored: 60+50 = 110 exceeds
    // 100, so the check fails.
    QTest::newRow("matched ignores the corrected total") << "Challan Matched." << "1000" << "5000" << "900" << "60"
                                                         << "50" << false;
    // Without a status the corrected total is used when one is given: 1100 − 900 = 200 covers 150,
    // but with no corrected total 150 exceeds 100.
    QTest::newRow("no status, no corrected total") << "" << "1000" << "" << "900" << "150" << "" << false;
    QTest::newRow("no status, corrected total") << "" << "1000" << "1100" << "900" << "150" << "" << true;
    // An unmatched status also uses the corrected total: 950 − 900 = 50 is one short of 51.
    QTest::newRow("unmatched, corrected total") << "Challan Unmatched." << "1000" << "950" << "900" << "" << "51"
                                                << false;
}

void TestChallanRules::allocationFits()
{
    QFETCH(QString, shortStatus);
    QFETCH(QString, tds);
    QFETCH(QString, rTds);
    QFETCH(QString, allocated);
    QFETCH(QString, rInt);
    QFETCH(QString, rOth);
    QFETCH(bool, fits);
    ChallanBoxes b;
    b.submitted.tds = tds;
    b.corrected.tds = rTds;
    b.corrected.intAllocated = rInt;
    b.corrected.othAllocated = rOth;
    b.submitted.intAllocated = S("100000");   // the Submitted allocated amounts do not enter the check
    // Only the TDS boxes hold amounts, so the filed total equals tds and the corrected total
    // equals rTds.
    const ChallanRunningTotals totals = ComputeChallanTotals(b, periodOf(S("26Q"), 2013));
    // The short status is passed as text, so it must match the exact short strings from
    // MatchingStatusOf, such as "Challan Matched.".
    QCOMPARE(AllocationFitsBalance(b, totals, shortStatus, BoxAmount(allocated)), fits);
}

QTEST_GUILESS_MAIN(TestChallanRules)
#include "tst_challanrules.moc"
