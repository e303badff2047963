// Validation of a deductee correction: a row per check, with the exact message, title, icon and
// focus, against a screen that passes every check until a row changes it.
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "deductee/DeducteeValidation.h"
#include <QtTest>

using namespace mendora;

namespace {

// Answers every database question of the validation from public fields that apply() sets through
// the db.* overrides. The defaults let baseScreen() pass: the current deposit 100 matches the
// screen, the allocatable 100000 leaves a positive balance, the nature is on the new list, the
// challan is not nil, and no Form 26A row is locked.
class FakeLookups : public DeducteeLookups {
public:
    // Returned by isAddedRow for any key. Set to true, an unmodified screen must still give a PAN
    // ("added earlier row PAN").
    bool added = false;
    // Equals baseScreen's oldTaxDeposited and paid of 100, so the base row shows no change in the
    // amount deposited.
    std::optional<Money> current = Money::fromRupees(100);
    // Empty by default, so no PAN status notice is shown. The override db.panValid=0 shows the
    // notice but still passes, and db.panValid=1 shows nothing.
    std::optional<bool> panValid;
    // Returned as the deductee total, which outcomeCarriesPanAndTotals reads back as totalDeducted
    // of 100.
    Money total = Money::fromRupees(100);
    // The allocatable challan amount. db.alloc=50 with a paid amount of 100 drives the balance
    // negative, so the row is refused.
    std::optional<Money> alloc = Money::fromRupees(100000);
    // In the 24Q penal-rate rows the 1989 refusal appears only when this is true.
    bool hasAdded = false;
    bool natureOk = true;
    bool nil = false;
    // Empty means no Form 26A lock. The override db.locked=PAN|amount fills it.
    std::optional<Form26ALockedRow> locked;
    QString deductor = QStringLiteral("K");
    // Collects each nature passed to natureInNewList, in call order.
    QStringList naturesLooked;

    // Each override ignores its key arguments, so one field answers for every challan, row, PAN or
    // section the validation asks about.
    bool isAddedRow(const QString&, const QString&) override { return added; }
    std::optional<Money> currentTaxDeposited(const QString&) override { return current; }
    std::optional<bool> filedPanValid(const QString&, const QString&, const QString&) override { return panValid; }
    Money deducteeTotal(const QString&) override { return total; }
    std::optional<Money> allocatableAmount(const QString&) override { return alloc; }
    bool challanHasAddedRows(const QString&) override { return hasAdded; }
    bool natureInNewList(const QString& n) override { naturesLooked << n; return natureOk; }
    bool isNilChallan(const QString&) override { return nil; }
    std::optional<Form26ALockedRow> form26ALockedRow(const QString&, const QString&) override { return locked; }
    QString deductorStatus() override { return deductor; }
};

// A modification of a filed 26Q row (amount 1000 at 10 %, tax 100) that passes every check.
DeducteeScreenValues baseScreen()
{
    // Gross 1000 at rate 10 gives tax 100, and total, paid and old deposit are all 100, so the
    // deducted and deposited amounts agree. The challan amount of 100000 stays above the 100
    // deposited. Of the corrected r-fields only rGross is set, so rows fill the rest through
    // overrides.
    DeducteeScreenValues s;
    s.pan = "ABCPE1234F";
    s.gross = "1000";
    s.tax = "100";
    s.total = "100";
    s.paid = "100";
    s.rate = "10";
    s.section = "194";
    s.rGross = "1000";
    s.totalAmount = "100000";
    s.totalDeducted = "100";
    s.allocatable = "100000";
    s.challan = "1";
    s.challanSection = "194";
    s.ddSrNo = "1";
    s.docNo = "5";
    // Enters the balance as the old deposit. outcomeCarriesPanAndTotals traces allocatable minus
    // deducted plus this minus rPaid: 1000 - 100 + 40 - 30 = 910.
    s.oldTaxDeposited = Money::fromRupees(100);
    return s;
}

// A new row with every required field filled.
const char* const kAdd = "add=1;rPan=ABCPE1234F;rCode=1;rName=X;rPayDate=15/07/2021;rGross=1000;rDedDate=15/07/2021;"
                         "rRate=10;rTds=100;rPaid=100;rSection=194;gross=;tax=;paid=;rate=;section=;old=0";

// Applies a "key=value;key=value" string in order, so a later key wins. For example, kAdd +
// ";rPan=" clears the PAN that kAdd filled. Flags are true only for "1", money goes through
// Money::parse, and an unknown key stops the run through qFatal so that a mistyped key cannot pass
// silently.
void apply(DeducteeScreenValues& s, FakeLookups& db, const QString& overrides)
{
    // Pointer-to-member table, so one assignment serves every text field. An empty value such as
    // "rGross=" blanks the box.
    static const QHash<QString, QString DeducteeScreenValues::*> texts = {
        {"pan", &DeducteeScreenValues::pan}, {"gross", &DeducteeScreenValues::gross},
        {"tax", &DeducteeScreenValues::tax}, {"total", &DeducteeScreenValues::total},
        {"paid", &DeducteeScreenValues::paid}, {"rate", &DeducteeScreenValues::rate},
        {"reason", &DeducteeScreenValues::reason}, {"section", &DeducteeScreenValues::section},
        {"nature", &DeducteeScreenValues::nature}, {"country", &DeducteeScreenValues::country},
        {"rPan", &DeducteeScreenValues::rPan}, {"rPanRef", &DeducteeScreenValues::rPanRef},
        {"rCode", &DeducteeScreenValues::rCode}, {"rName", &DeducteeScreenValues::rName},
        {"rGross", &DeducteeScreenValues::rGross}, {"rBookEntry", &DeducteeScreenValues::rBookEntry},
        {"rTds", &DeducteeScreenValues::rTds}, {"rPaid", &DeducteeScreenValues::rPaid},
        {"rRate", &DeducteeScreenValues::rRate}, {"rReason", &DeducteeScreenValues::rReason},
        {"rPurchase", &DeducteeScreenValues::rPurchase}, {"rSection", &DeducteeScreenValues::rSection},
        {"rCertNo", &DeducteeScreenValues::rCertNo}, {"rNature", &DeducteeScreenValues::rNature},
        {"rCountry", &DeducteeScreenValues::rCountry}, {"rLess1Crore", &DeducteeScreenValues::rLess1Crore},
        {"rMore1Crore", &DeducteeScreenValues::rMore1Crore}, {"rEmail", &DeducteeScreenValues::rEmail},
        {"rNri", &DeducteeScreenValues::rNri}, {"rNriPe", &DeducteeScreenValues::rNriPe},
        {"rLiableToTds", &DeducteeScreenValues::rLiableToTds}, {"rChallanSrNo", &DeducteeScreenValues::rChallanSrNo},
        {"totalAmount", &DeducteeScreenValues::totalAmount}, {"totalDeducted", &DeducteeScreenValues::totalDeducted},
        {"challanSection", &DeducteeScreenValues::challanSection},
        {"importSheet", &DeducteeScreenValues::importSheet}, {"importSrNo", &DeducteeScreenValues::importSrNo},
    };
    // Dates go through DateEntry::fromText, so blank masks like "__/__/____" and impossible dates
    // like 31/02/2021 reach the validation as typed.
    static const QHash<QString, DateEntry DeducteeScreenValues::*> dates = {
        {"rPayDate", &DeducteeScreenValues::rPayDate}, {"rDedDate", &DeducteeScreenValues::rDedDate},
        {"rChallanPayDate", &DeducteeScreenValues::rChallanPayDate}};
    // Dereferences the parse result without checking it, so every money override must hold a
    // parseable amount.
    const auto money = [](const QString& v) { return *Money::parse(v); };
    // SkipEmptyParts lets overrides end in ';' (the penal prefix does) and lets kAdd be joined
    // with ";...".
    for (const QString& item : overrides.split(';', Qt::SkipEmptyParts)) {
        // The key is the text before the first '='. The value is everything after it, so a value
        // may itself hold '='.
        const QString key = item.section('=', 0, 0);
        const QString value = item.section('=', 1);
        // Text fields are tried first, then dates, then the special keys.
        if (texts.contains(key)) s.*texts.value(key) = value;
        else if (dates.contains(key)) s.*dates.value(key) = DateEntry::fromText(value);
        else if (key == "add") s.addMode = value == "1";
        else if (key == "old") s.oldTaxDeposited = money(value);
        else if (key == "rBookEntryEnabled") s.rBookEntryEnabled = value == "1";
        else if (key == "rNatureEnabled") s.rNatureEnabled = value == "1";
        else if (key == "db.added") db.added = value == "1";
        else if (key == "db.current") db.current = money(value);
        else if (key == "db.panValid") db.panValid = value == "1";
        else if (key == "db.alloc") db.alloc = money(value);
        else if (key == "db.hasAdded") db.hasAdded = value == "1";
        else if (key == "db.natureOk") db.natureOk = value == "1";
        else if (key == "db.nil") db.nil = value == "1";
        else if (key == "db.deductor") db.deductor = value;
        else if (key == "db.locked") db.locked = Form26ALockedRow{value.section('|', 0, 0), value.section('|', 1)};
        else qFatal("unknown override %s", qPrintable(key));
    }
}

// Maps the icon column's one-letter code to MsgIcon. An empty or unknown code means no icon.
MsgIcon iconOf(const QString& code)
{
    if (code == "!") return MsgIcon::Warning;
    if (code == "x") return MsgIcon::Critical;
    if (code == "i") return MsgIcon::Information;
    return MsgIcon::None;
}

struct Run {
    ValidationOutcome out;
    QStringList shown;   // questions and notices, in order
    FakeLookups db;
};

// Runs the validation; `answers` holds Y/N for the questions in turn (Yes when exhausted).
Run validate(const QString& form, int year, int quarter, const QString& overrides, const QString& answers = {})
{
    // Each call builds a fresh screen and a fresh fake, so no row leaks into the next.
    Run r;
    DeducteeScreenValues s = baseScreen();
    // A 27Q screen needs a nature and a country. Filling them here lets 27Q rows pass unless they
    // clear them, as "nature blank" and "country required" do.
    if (form == "27Q") {
        s.nature = "Others";
        s.country = "Afghanistan";
    }
    // Runs after the 27Q defaults so overrides can replace or blank them.
    apply(s, r.db, overrides);
    // The year is written as a financial year "2021-2022" and the quarter as "Q2".
    const DeducteeIdentity id = DeducteeIdentity::make(form, QStringLiteral("%1-%2").arg(year).arg(year + 1),
                                                       QStringLiteral("Q%1").arg(quarter));
    // Index of the next unused answer, advanced only by questions.
    int answer = 0;
    // Records every message text. Only YesNo messages consume an answer: 'N' gives No, while any
    // other letter or a used-up answer string gives Yes. Other buttons get Ok and leave the index
    // alone.
    const auto present = [&](const ValidationMessage& m) {
        r.shown << m.text;
        if (m.buttons != MsgButtons::YesNo)
            return MsgAnswer::Ok;
        return answer < answers.size() && answers.at(answer++) == 'N' ? MsgAnswer::No : MsgAnswer::Yes;
    };
    // The refusal returns in the outcome, not through present. Rows such as "C with a valid PAN"
    // show a question in r.shown and then carry a separate refusal.
    r.out = ValidateDeducteeRecord(s, id, r.db, present);
    return r;
}

// Column order must match the order row() streams values: answers comes before message here,
// although row() takes it later as a parameter.
void addColumns()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QString>("overrides");
    QTest::addColumn<QString>("answers");
    QTest::addColumn<QString>("message");   // "" : passes; "-": refused without a message (question answered No)
    QTest::addColumn<QString>("title");     // "" : default title
    QTest::addColumn<QString>("icon");      // "!" exclamation, "x" critical, "i" information, "" none
    QTest::addColumn<QString>("focus");
    QTest::addColumn<QString>("shown");     // questions and notices shown, "|"-joined
}

// Shared body of both data-driven slots. The shown messages are compared first, so questions asked
// before a refusal are checked too.
void checkRow()
{
    QFETCH(QString, form);
    QFETCH(int, year);
    QFETCH(int, quarter);
    QFETCH(QString, overrides);
    QFETCH(QString, answers);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(QString, focus);
    QFETCH(QString, shown);
    const Run r = validate(form, year, quarter, overrides, answers);
    QCOMPARE(r.shown.join('|'), shown);
    if (message.isEmpty()) {
        // An empty message column means the record must pass. Any refusal text is printed to show
        // why it did not.
        QVERIFY2(r.out.passed, r.out.refusal ? qPrintable(r.out.refusal->text) : "refused without message");
        return;
    }
    QVERIFY(!r.out.passed);
    // "-" means refused with no refusal message, which is how a No answer to a question ends.
    if (message == "-") {
        QVERIFY(!r.out.refusal);
    } else {
        QVERIFY(r.out.refusal);
        QCOMPARE(r.out.refusal->text, message);
        // An empty title column means kDefaultTitle. Other titles must match exactly.
        QCOMPARE(r.out.refusal->title, title.isEmpty() ? kDefaultTitle : title);
        QCOMPARE(r.out.refusal->icon, iconOf(icon));
        // Refusals offer only Ok. Questions reach present instead.
        QCOMPARE(r.out.refusal->buttons, MsgButtons::Ok);
        // Every refusal names the box it is about (the one that takes the focus, where one does),
        // which the window brings into view.
        QVERIFY2(!r.out.concerns.isEmpty(), "the refusal names no box");
        // The concerned box is compared only where the row names a focus. Rows without one just
        // need some box named.
        if (!focus.isEmpty())
            QCOMPARE(r.out.concerns, focus);
    }
    // Also runs for "-" rows. "import question No" leaves the focus on txtRPaid, while "C rate
    // 19.99 No" leaves none.
    QCOMPARE(r.out.focus, focus);
}

// Trailing defaults let most rows give only the message. Values are streamed in addColumns' order,
// with answers moved ahead of message.
void row(const char* name, const QString& form, int year, int quarter, const QString& overrides,
         const QString& message, const QString& title = {}, const QString& icon = {}, const QString& focus = {},
         const QString& answers = {}, const QString& shown = {})
{
    QTest::newRow(name) << form << year << quarter << overrides << answers << message << title << icon << focus
                        << shown;
}

// need("PAN") gives "PAN Can not Be Empty", the required-field text.
QString need(const char* caption) { return QString::fromLatin1(caption) + " Can not Be Empty"; }

} // namespace

// Two data-driven slots share checkRow over their _data tables. The other two check the totals in
// the outcome and the database-backed lookups against a fixture.
class TestDeducteeValidation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fieldChecks_data();
    void fieldChecks() { checkRow(); }
    void sectionChecks_data();
    void sectionChecks() { checkRow(); }
    void outcomeCarriesPanAndTotals();
    void databaseLookups();

private:
    // Held for the test object's lifetime. No slot here refers to it by name.
    test::FakeServices m_services;
};

void TestDeducteeValidation::fieldChecks_data()
{
    addColumns();
    const QString add = kAdd;
    // Every other row differs from this one only by its overrides.
    row("base passes", "26Q", 2021, 2, "", "");
    // amounts and rate
    row("filed amount below total", "26Q", 2021, 2, "rGross=;gross=50", "Invalid Tds Amt", "", "!", "txtRTds");
    row("corrected amount below total", "26Q", 2021, 2, "rGross=50", "Invalid Amount Paid/Credited", "", "!",
        "txtRGross");
    // Purchase amounts pass at 12 digits (999999999999) and are refused at 13 (1000000000000) with
    // a critical icon.
    row("purchase 12 digits", "26Q", 2021, 2, "rPurchase=999999999999", "");
    row("purchase 13 digits", "26Q", 2021, 2, "rPurchase=1000000000000", "Invalid Purchase Amount", "", "x",
        "txtRPurchase");
    // A rate of 100 is refused with no icon. 99.99 passes when gross 100 and totals of 99.99 keep
    // the tax consistent with the rate.
    row("rate 100", "26Q", 2021, 2, "rRate=100", "Rate should be less than 100", "", "", "txtRRate");
    row("rate 99.99", "26Q", 2021, 2, "rGross=100;rRate=99.99;total=99.99;paid=99.99", "");
    // On 24Q the rate box holds the employee serial, as "new 24Q row serial" shows, so 100 is
    // accepted.
    row("24Q serial 100", "24Q", 2021, 2, "rRate=100", "");
    // PAN
    row("malformed PAN", "26Q", 2021, 2, "rPan=ABCDE1234F", "Invalid PAN", "", "!", "txtRPan");
    // Lower-case PANs are accepted. outcomeCarriesPanAndTotals shows the outcome returns them
    // upper-cased.
    row("lower-case PAN upper-cased", "26Q", 2021, 2, "rPan=abcpe1234f", "");
    // With a filed reason of C, PANNOTAVBL is refused, while PANAPPLIED (even in lower case) asks
    // instead for a 10-letter reference number.
    row("PANNOTAVBL on filed C", "26Q", 2021, 2, "rPan=PANNOTAVBL;reason=C", "Invalid PAN", "", "!", "txtRPan");
    row("PANAPPLIED on filed C needs ref", "26Q", 2021, 2, "rPan=panapplied;reason=C",
        "Pan. Ref. No. should not be empty", "", "!", "txtRPanRef");
    row("PAN ref length", "26Q", 2021, 2, "rPanRef=ABC", "Pan. Ref. No. should be 10 Letters", "", "!", "txtRPanRef");
    // dates
    row("payment on quarter end", "26Q", 2021, 2, "rPayDate=30/09/2021", "");
    row("payment after quarter end", "26Q", 2021, 2, "rPayDate=01/10/2021", "Invalid Date", "", "!", "mskRPayDate");
    row("payment before year", "26Q", 2021, 2, "rPayDate=31/03/2021", "Invalid Date", "", "!", "mskRPayDate");
    row("payment in future", "26Q", 2026, 3, "rPayDate=13/12/2026", "Invalid Date", "", "!", "mskRPayDate");
    row("payment not a date", "26Q", 2021, 2, "rPayDate=31/02/2021", "Invalid Date", "", "!", "mskRPayDate");
    // A deduction date must fall on or after the quarter's first day (01/07/2021), but may fall
    // after its end.
    row("deduction on quarter start", "26Q", 2021, 2, "rDedDate=01/07/2021", "");
    row("deduction before quarter", "26Q", 2021, 2, "rDedDate=30/06/2021", "Invalid Date", "", "!", "mskRDEDDate");
    row("deduction after quarter", "26Q", 2021, 2, "rDedDate=15/10/2021", "");
    // required fields
    row("book entry", "26Q", 2012, 2, "rBookEntryEnabled=1", need("Book Entry"), "vAvo", "!", "cmbRBookEntry");
    // Each required-field row blanks one kAdd field. Because a later key wins, the rest of the new
    // row stays complete.
    row("new row passes", "26Q", 2021, 2, add, "");
    row("new row PAN", "26Q", 2021, 2, add + ";rPan=", need("PAN"), "vAvo", "!", "txtRPan");
    // A row that the lookup reports as added earlier needs a PAN even when add mode is off.
    row("added earlier row PAN", "26Q", 2021, 2, "db.added=1", need("PAN"), "vAvo", "!", "txtRPan");
    row("new row code", "26Q", 2021, 2, add + ";rCode=", need("Deductee Code"), "vAvo", "!", "cmbRCode");
    row("new row name", "26Q", 2021, 2, add + ";rName=", need("Name of the Dedctee"), "vAvo", "!", "txtRCoName");
    row("new row payment date", "26Q", 2021, 2, add + ";rPayDate=__/__/____", need("Date of Payment"), "vAvo", "!",
        "mskRPayDate");
    row("new row amount", "26Q", 2021, 2, add + ";rGross=;total=0", need("Amount Paid"), "vAvo", "!", "txtRGross");
    row("new row deduction date", "26Q", 2021, 2, add + ";rDedDate=", need("Date of Deduction"), "vAvo", "!",
        "mskRDEDDate");
    // Reason B frees a new row from both the deduction date and the rate.
    row("new row B needs no date, no rate", "26Q", 2021, 2, add + ";rDedDate=;rRate=;rReason=B", "");
    row("new row rate", "26Q", 2021, 2, add + ";rRate=", need("Rate of Tds"), "vAvo", "!", "txtRRate");
    row("new 24Q row serial", "24Q", 2021, 2, add + ";rRate=", need("Employee Serial No."), "vAvo", "!", "txtRRate");
    // amount limits and the challan amount
    row("24Q amount limit", "24Q", 2021, 2, "rGross=1000000000",
        "Amount Paid/ Credited value should be less then or equal to 999999999 ", "vAvo", "!");
    row("24Q amount below total", "24Q", 2021, 2, "rGross=50",
        "Total Tax deducted amount should be less than or equal to value of Amount paid/ credited", "", "x");
    // Both rows are refused against a challan amount of 150: the added row pays 100 (from kAdd)
    // and the modified row pays 200.
    row("added row over challan", "26Q", 2021, 2, add + ";totalAmount=150",
        "Total Tax Deposited should not be more than the Challan Amount.", "", "x", "txtRPaid");
    row("modified row over challan", "26Q", 2021, 2, "rPaid=200;total=200;totalAmount=150",
        "Total Tax Deposited should not be more than the Challan Amount.", "", "x", "txtRPaid");
    // nil rate and deposit
    row("B on 94C challan", "26Q", 2021, 2, "rReason=B;challanSection=94C", "Nil rate is not applicable for 94C");
    row("B on 94A challan", "26Q", 2021, 2, "rReason=B;challanSection=94A", "");
    // Paid 90 against deducted 100 is refused with an information icon and focus on the paid box.
    row("deposit differs", "26Q", 2021, 2, "rPaid=90", "Total tax deposited is not matching with Total tax deducted.",
        "Mendora", "i", "txtRPaid");
    // For an imported row the mismatch becomes a question naming import serial 7. Answering N
    // refuses the row with no message.
    row("import question No", "26Q", 2021, 2, "rPaid=90;importSheet=Deductee_Addition;importSrNo=7", "-", "", "",
        "txtRPaid", "N",
        "Total tax deposited is not matching with Total tax deducted\r\n of deductee Serial No.  '7' Do you want to "
        "continue?");
    // reason T
    row("T 2012 on 94J challan", "26Q", 2012, 2, "rReason=T;challanSection=94J", "Tdscode must be 94C.", "", "i");
    row("T 2012 TDS", "26Q", 2012, 2, "rReason=T;challanSection=;rTds=5", "Tds Amount must be zero.", "", "i");
    row("T 2013 corrected 94C with TDS", "26Q", 2013, 2, "rReason=t;rSection=94C;rTds=5", "Tds Amount must be zero.",
        "", "i");
    row("T 2013 filed 194", "26Q", 2013, 2, "rReason=T", "Tdscode must be 94C.", "", "i");
    row("T 2013 filed 94C", "26Q", 2013, 2, "rReason=T;section=94C;rTds=5", "");
    // reason C
    row("C without tax", "26Q", 2021, 2, "rReason=C;tax=0;rTds=0", "Tds Amount must be greater than zero.", "", "i");
    // certificate number
    row("A needs certificate", "26Q", 2021, 2, "rReason=A",
        "[Certificate No.by AO] is compulsory if [Reason for Non. Ded.] is 'A'.", "", "i");
    row("certificate with C", "26Q", 2021, 2, "rReason=C;rCertNo=X",
        "if [Reason for Non. Ded.] is 'A' / 'B' then [Certificate No.by AO] is mandatory. ", "Mendora", "i");
    row("A certificate length", "26Q", 2021, 2, "rReason=A;rCertNo=ABC",
        "Certificate No.by AO cannot be less then 10 digits.", "Mendora", "i");
    row("certificate not for 94N", "26Q", 2021, 2, "rReason=A;rCertNo=ABCDEFGHIJ;rSection=94N",
        "[Certificate No.by AO] is not allowed for this section code", "Mendora", "i");
    row("certificate for 94J", "26Q", 2021, 2, "rReason=A;rCertNo=ABCDEFGHIJ;section=94J", "");
    // In 2012 a certificate with reason C is not checked. Only the rate question appears, and an
    // empty answer string counts as Yes.
    row("certificate before 2013 unchecked", "26Q", 2012, 2, "rReason=C;rCertNo=X;rPan=PANNOTAVBL;rPanRef=ABCDEFGHIJ", "", "", "", "", "",
        "Flag is C and rate is less than 20%. Do you want to continue?");
    // With reason B, a certificate is refused through 2015 Q2 and accepted from 2015 Q3. From then
    // on it must be 10 characters and start with G or H.
    row("B certificate 2014", "26Q", 2014, 4, "rReason=B;rCertNo=G123456789",
        "if [Reason for Non. Ded.] is 'A' then [Certificate No.by AO] is mandatory. ", "Mendora", "i");
    row("B certificate 2015 Q2", "26Q", 2015, 2, "rReason=B;rCertNo=G123456789",
        "if [Reason for Non. Ded.] is 'A' then [Certificate No.by AO] is mandatory. ", "Mendora", "i");
    row("B certificate 2015 Q3", "26Q", 2015, 3, "rReason=B;rCertNo=G123456789", "");
    row("B certificate length", "26Q", 2021, 2, "rReason=B;rCertNo=G12345", "Certificate No. should be 10 characters",
        "Mendora", "i");
    row("B certificate G/H", "26Q", 2021, 2, "rReason=B;rCertNo=X123456789",
        "Certificate number should begin with G or H followed by 9 digits", "Mendora", "i");
    // variance of the tax against the rate
    row("variance 1000 at 10%: 89", "26Q", 2021, 2, "total=89;paid=89", "Invalid tax deducted Amt. Variance in TDS Amt.");
    row("variance 1000 at 10%: 90", "26Q", 2021, 2, "total=90;paid=90", "");
    row("variance 50 at 10%: 3", "26Q", 2021, 2, "rGross=50;total=3;paid=3",
        "Invalid tax deducted Amt. Variance in TDS Amt.");
    row("variance 50 at 10%: floor 4", "26Q", 2021, 2, "rGross=50;total=4;paid=4", "");
    row("variance 40 at 10%: 0", "26Q", 2021, 2, "rGross=40;total=0;paid=0", "");
    row("variance not for T", "26Q", 2013, 2, "rReason=T;section=94C;total=0;paid=0", "");
    // PAN status notice
    row("PAN status notice", "26Q", 2021, 2, "db.panValid=0", "", "", "", "", "",
        "PAN is invalid. PAN is not present in Income Tax Database, Update PAN in PAN Deduction screen");
    row("PAN status valid", "26Q", 2021, 2, "db.panValid=1", "");
    // challan balance
    row("balance negative", "26Q", 2021, 2, "db.alloc=50;rPaid=100",
        "Increase in [Total Tax Deposited] is greater then [TIN Pending Balance] ", "Mendora", "x");
    // 24Q penal rate
    const QString penal = "rReason=C;rPan=PANNOTAVBL;rGross=10000;tax=1990;";
    const QString penalText = "Please verify your TDS calculations as:\r\n      >> Transaction without PAN, where \r\n"
                              "             TDS is not at Penal Rate. \r\n"
                              "             Including Tolerance limit of Rs 10(+/-).";
    row("24Q C at 1990", "24Q", 2021, 2, penal + "total=1990;paid=1990;db.hasAdded=1", "");
    row("24Q C at 1989", "24Q", 2021, 2, penal + "total=1989;paid=1989;db.hasAdded=1", penalText, "Mendora", "x");
    row("24Q C at 1989, no added rows", "24Q", 2021, 2, penal + "total=1989;paid=1989", "");
    // reason C and rate below 20
    const QString cWord = "rReason=C;rPan=PANNOTAVBL;rPanRef=ABCDEFGHIJ;total=200;paid=200;rRate=19.99";
    const QString cQuestion = "Flag is C and rate is less than 20%. Do you want to continue?";
    row("C rate 19.99 No", "26Q", 2021, 2, cWord, "-", "", "", "", "N", cQuestion);
    row("C rate 19.99 Yes", "26Q", 2021, 2, cWord, "", "", "", "", "Y", cQuestion);
    row("C rate 20 not asked", "26Q", 2021, 2, "rReason=C;rPan=PANNOTAVBL;rPanRef=ABCDEFGHIJ;total=200;paid=200;rRate=20",
        "");
    // PAN words and the amount
    row("PAN word without C", "26Q", 2021, 2, "rPan=PANAPPLIED;rPanRef=ABCDEFGHIJ",
        "If [Reason for Non. Ded.] is other than C.\r\n'PANAPPLIED/PANNOTAVBL/PANINVALID' in [PAN of Deductee] field "
        "is not allowed.",
        "", "x");
    row("PAN word under 4LC", "26Q", 2021, 2, "rPan=PANAPPLIED;rPanRef=ABCDEFGHIJ;section=4LC", "");
    row("PAN word on 27EQ", "27EQ", 2016, 2, "rPan=PANAPPLIED", "");
    // A blank corrected amount here hits the zero-amount refusal. This is the same refusal
    // outcomeCarriesPanAndTotals expects after totals are recomputed.
    row("zero amount", "26Q", 2021, 2, "rGross=", "Zero is not allowed in [Amount Paid/Credited].", "", "x");
}

void TestDeducteeValidation::sectionChecks_data()
{
    addColumns();
    const QString add = kAdd;
    const QString cQuestion = "Flag is C and rate is less than 20%. Do you want to continue?";
    // reason S
    row("S 2012 26Q challan 194", "26Q", 2012, 2, "rReason=S", "Tdscode must be 94J.", "vAvo", "!");
    row("S 2012 27Q challan 94E", "27Q", 2012, 2, "rReason=S;challanSection=94E", "Tdscode must be 195.", "vAvo", "!");
    row("S 2012 26Q challan 94J", "26Q", 2012, 2, "rReason=S;challanSection=94J;rDedDate=15/07/2012;rTds=0",
        "Date of Decuction must be blank.", "vAvo", "!");
    row("S 2013 filed 94J ends the group", "26Q", 2013, 2, "rReason=S;section=94J;rDedDate=15/07/2013;rTds=0", "");
    row("S 2013 corrected 94J", "26Q", 2013, 2, "rReason=S;rSection=94J;rDedDate=15/07/2013",
        "Date of Decuction must be blank.", "vAvo", "!");
    row("S 2013 sections 194", "26Q", 2013, 2, "rReason=S", "Tdscode must be 94J.", "vAvo", "!");
    // A filed reason of S alone triggers the same section check.
    row("S filed reason", "26Q", 2013, 2, "reason=S", "Tdscode must be 94J.", "vAvo", "!");
    row("S 2013 27Q", "27Q", 2013, 2, "rReason=S;section=94E", "Tdscode must be 195.", "vAvo", "!");
    // reason codes of 2020
    row("D 26Q 2020", "26Q", 2020, 2, "rReason=D", "Tdscode must be 94A", "vAvo", "!");
    row("D 26Q 2020 on 94A", "26Q", 2020, 2, "rReason=D;rSection=94A", "");
    row("D 27Q 2020", "27Q", 2020, 2, "rReason=D", "");
    row("M 26Q 2019", "26Q", 2019, 2, "rReason=M", "");
    row("M 26Q 2020", "26Q", 2020, 2, "rReason=M", "Tdscode must be 4NF", "vAvo", "!");
    row("M 26Q 2020 filed 4NF", "26Q", 2020, 2, "rReason=M;section=4NF", "");
    row("N 27Q 2020", "27Q", 2020, 2, "rReason=N", "Tdscode must be 94N", "vAvo", "!");
    row("O 26Q 2020", "26Q", 2020, 2, "rReason=O;rSection=BA3", "Tdscode must be BA1 Or BA2", "vAvo", "!");
    row("O 27Q 2020", "27Q", 2020, 2, "rReason=O", "Tdscode must be BA1 or BA2 or BA3", "vAvo", "!");
    row("O 27Q 2020 BA3", "27Q", 2020, 2, "rReason=O;rSection=BA3", "");
    // 4NF turnover
    const QString nf = "rSection=4NF;rate=0;rGross=";
    row("4NF at 2,000,000", "26Q", 2021, 2, nf + "2000000", "");
    row("4NF above 2,000,000", "26Q", 2021, 2, nf + "2000001", "Check the value for 20> and <1cr", "vAvo", "!",
        "txtLess1CroreR");
    row("4NF below 1 crore with 0", "27Q", 2021, 2, nf + "5000000;rLess1Crore=0", "Check the value for 20> and <1cr",
        "vAvo", "!", "txtLess1CroreR");
    row("4NF below 1 crore filled", "26Q", 2021, 2, nf + "5000000;rLess1Crore=5000000", "");
    row("4NF at 10,000,000", "26Q", 2021, 2, nf + "10000000", "");
    row("4NF above 10,000,000", "26Q", 2021, 2, nf + "10000001", "Check the value for >1cr", "vAvo", "!",
        "txtMore1CroreR");
    // 4LC and the deductor type
    row("4LC company", "27Q", 2021, 2, "rSection=4LC;db.deductor=K", "");
    row("4LC branch", "27Q", 2021, 2, "rSection=4LC;db.deductor=M", "");
    row("4LC other type", "27Q", 2021, 2, "rSection=4LC;db.deductor=A",
        "4LC is applicable for Company  and Branch of company", "vAvo", "!");
    row("4LC on 26Q", "26Q", 2021, 2, "rSection=4LC;db.deductor=A", "");
    // nature and country of 27Q
    const QString natureText = "Nature of remittance has to be changed as per the new list provided by NSDL. Click on "
                               "Help to view the list of corrected [Nature of Remittances].";
    // From 2013 an old nature is refused, with focus only when the nature box is enabled. Before
    // 2013 it passes.
    row("old nature", "27Q", 2021, 2, "db.natureOk=0", natureText, "vAvo", "!");
    row("old nature, box enabled", "27Q", 2021, 2, "db.natureOk=0;rNatureEnabled=1", natureText, "vAvo", "!",
        "cmbrNatureOfRemit");
    row("old nature before 2013", "27Q", 2012, 2, "db.natureOk=0", "");
    // A blank nature is refused outright. An added row is judged by rNature instead.
    row("nature blank", "27Q", 2021, 2, "nature=", "Nature of remittance cannot be blank.", "Mendora", "x");
    row("added row nature blank", "27Q", 2021, 2, add + ";db.natureOk=0;country=;rCountry=India",
        "Nature of remittance cannot be blank.", "Mendora", "x");
    row("added row nature given", "27Q", 2021, 2, add + ";db.natureOk=0;rNature=Others;country=;rCountry=India", "");
    // A new row needs a section, with focus going to cmbTdsCode(1).
    row("section required when adding", "26Q", 2021, 2, add + ";rSection=", need("Section Code"), "vAvo", "!",
        "cmbTdsCode(1)");
    row("country required", "27Q", 2021, 2, "country=", need("Country of residence of deductee"), "vAvo", "!",
        "cmbrCountryOfRemit");
    // nil challans
    row("nil challan blank reason", "26Q", 2021, 2, "db.nil=1",
        "Nil challans/transfer vouchers the remarks for lower or non-deduction is mandatory", "vAvo", "!");
    row("nil challan NONE", "26Q", 2021, 2, "db.nil=1;rReason=NONE",
        "Nil challans/transfer vouchers the remarks for lower or non-deduction should be valid", "vAvo", "!");
    row("nil challan reason A", "26Q", 2021, 2, "db.nil=1;rReason=A;rCertNo=ABCDEFGHIJ", "");
    // reason C and the PAN
    row("C with a valid PAN", "26Q", 2021, 2, "rReason=C;rPan=ABCPE1234F", "Flag is C applicable to invalid PAN only.",
        "Mendora", "x", "", "", cQuestion);
    row("C with a blank PAN", "26Q", 2021, 2, "rReason=C", "Flag is C applicable to invalid PAN only.", "Mendora", "x",
        "", "", cQuestion);
    row("C with PANNOTAVBL", "26Q", 2021, 2, "rReason=C;rPan=PANNOTAVBL;rPanRef=ABCDEFGHIJ", "", "", "", "", "",
        cQuestion);
    row("C on 27EQ", "27EQ", 2016, 2, "rReason=C;rPan=ABCPE1234F", "");
    // payment-date cut-offs
    row("2AA on 01/06/2015", "26Q", 2015, 1, "rSection=2AA;rPayDate=01/06/2015", "");
    row("2AA on 31/05/2015", "26Q", 2015, 1, "rSection=2AA;rPayDate=31/05/2015",
        "Section Code 2AA is applicable where the date of payment to deductee is on or after 01/06/2015.", "Mendora",
        "x");
    row("2AA with a blank payment date", "26Q", 2015, 1, "rSection=2AA", "");
    row("LBC on 31/05/2016", "27Q", 2016, 1, "rSection=LBC;rPayDate=31/05/2016",
        "Section Code LBC is applicable where the date of payment to deductee is on or after 01/06/2016.", "Mendora",
        "x");
    row("M on 27EQ on 31/05/2016", "27EQ", 2016, 1, "rSection=M;rPayDate=31/05/2016",
        "Section Code L / M / N is applicable where the date of payment to deductee is on or after 01/06/2016.",
        "Mendora", "x");
    // e-mail of 27Q
    row("bad e-mail", "27Q", 2021, 2, "rEmail=a@b", "Invalid  eMail ID", "", "x");
    row("good e-mail", "27Q", 2021, 2, "rEmail=a@b.in", "");
    // Form 26A lock
    row("26A lock, other PAN", "26Q", 2021, 2, "db.locked=ABCPE1234F|100;rPan=ABCPE9999F",
        "Update in 'PAN of Employee/Deductee/Party' is not allowed as 26A has been submitted for this PAN", "Mendora",
        "i");
    row("26A lock, same PAN in small letters", "26Q", 2021, 2, "db.locked=ABCPE1234F|100;rPan=abcpe1234f", "");
    row("26A lock, other total", "26Q", 2021, 2, "db.locked=ABCPE1234F|50",
        "Update in 'Total Income Tax Deducted at Source' is not allowed as 26A has been submitted for this PAN",
        "Mendora", "i");
    row("26A lock, total 0", "24Q", 2021, 2, "db.locked=ABCPE1234F|50;total=0;paid=0", "");
    row("26A lock not while adding", "26Q", 2021, 2, add + ";db.locked=ABCPE1234F|50", "");
    row("26A lock not on 27Q", "27Q", 2021, 2, "db.locked=ABCPE1234F|50", "");
    // 26Q from 2017: the cut-off is the year's first day, which the date check already guards
    row("4IC on 01/04/2017", "26Q", 2017, 1, "rSection=4IC;rPayDate=01/04/2017", "");
    row("4IC before the year", "26Q", 2017, 1, "rSection=4IC;rPayDate=31/03/2017", "Invalid Date", "", "!",
        "mskRPayDate");
    // 27EQ from 2017
    const QString lowRate = "This transactions has [Reason for Non.] as 'C' and [Rate] is less than 5%. Do you want "
                            "to continue?";
    // On 27EQ from 2017, reason C below 5 % asks a question, and answering Yes still lets later
    // checks refuse. The non-resident flags must then be blank with a valid PAN, and filled for a
    // PAN word. The permanent-establishment flag is required for a non-resident and must be blank
    // otherwise.
    row("27EQ C low rate No", "27EQ", 2017, 2, "rPan=PANNOTAVBL;rReason=C;rRate=4;rNri=N", "-", "", "", "", "N",
        lowRate);
    row("27EQ C low rate Yes", "27EQ", 2017, 2, "rPan=PANNOTAVBL;rReason=C;rRate=4;rNri=N", "", "", "", "", "Y",
        lowRate);
    row("27EQ question then later checks", "27EQ", 2017, 2, "rPan=PANNOTAVBL;rReason=C;rRate=4",
        "[Is Non-Resident] cannot be blank.", "", "x", "", "Y", lowRate);
    row("27EQ NRI with valid PAN", "27EQ", 2017, 2, "rPan=ABCPE1234F;rNri=Y",
        "[Is Non-Resident] should be blank if valid PAN is entered.", "Mendora", "x");
    row("27EQ PE with valid PAN", "27EQ", 2017, 2, "rPan=ABCPE1234F;rNriPe=N",
        "[Is Non-Resident having a PE] should be blank if valid PAN is entered.", "Mendora", "x");
    row("27EQ filed PAN word, NRI blank", "27EQ", 2017, 2, "pan=PANNOTAVBL",
        "[Is Non-Resident] cannot be blank.", "", "x");
    row("27EQ NRI without PE", "27EQ", 2017, 2, "rPan=PANNOTAVBL;rNri=Y",
        "[Is Non-Resident having a PE] cannot be blank if the party is NRI.", "", "x");
    row("27EQ not NRI with PE", "27EQ", 2017, 2, "rPan=PANNOTAVBL;rNri=N;rNriPe=Y",
        "[Is Non-Resident having a PE] should be blank if party is not a NRI.", "", "x");
    // In 2016 these 27EQ flags are not checked.
    row("27EQ 2016 not checked", "27EQ", 2016, 2, "rPan=ABCPE1234F;rNri=Y", "");
    // 6CO to 6CR
    row("6CO liable without challan", "27EQ", 2019, 2, "rSection=6CO;rLiableToTds=Y", "Please Enter challan No", "",
        "!", "txtRCHLNSrNo");
    row("6CR liable without date", "27EQ", 2019, 2, "rSection=6CR;rLiableToTds=Y;rChallanSrNo=5", "Invalid Date", "",
        "!", "MskdtRChallanPymtDate");
    row("6CQ liable complete", "27EQ", 2019, 2, "rSection=6CQ;rLiableToTds=Y;rChallanSrNo=5;rChallanPayDate=01/08/2019",
        "");
    row("6CO liable in small letters", "27EQ", 2019, 2, "rSection=6CO;rLiableToTds=y", "");
}

// A late refusal still returns the upper-cased PAN and the totals. Allocatable 1000 comes from the
// lookup and deducted 100 from the fake total, so the balance is 1000 - 100 + 40 - 30 = 910.
void TestDeducteeValidation::outcomeCarriesPanAndTotals()
{
    // a later refusal still hands back the upper-cased PAN and the recomputed totals
    Run r = validate("26Q", 2021, 2, "rPan=abcpe1234f;rGross=;rate=0;old=40;rPaid=30;total=30;db.alloc=1000");
    QVERIFY(!r.out.passed);
    QCOMPARE(r.out.refusal->text, QStringLiteral("Zero is not allowed in [Amount Paid/Credited]."));
    QCOMPARE(r.out.correctedPan, QStringLiteral("ABCPE1234F"));
    QVERIFY(r.out.totalsRecomputed);
    QCOMPARE(r.out.totalDeducted, Money::fromRupees(100));
    QCOMPARE(r.out.allocatable, Money::fromRupees(1000));
    QCOMPARE(r.out.balance, Money::fromRupees(1000 - 100 + 40 - 30));

    // no challan row: the allocatable amount on screen stands
    r = validate("26Q", 2021, 2, "");
    QVERIFY(r.out.passed);
    // Reset after the first validate, which ran with its own fresh fake. Once the lookup has no
    // challan row, the 500 on screen is used.
    r.db.alloc.reset();
    DeducteeScreenValues s = baseScreen();
    s.allocatable = "500";
    // Called directly with a callback that answers every message Yes.
    const auto out = ValidateDeducteeRecord(s, DeducteeIdentity::make("26Q", "2021-2022", "Q2"), r.db,
                                            [](const ValidationMessage&) { return MsgAnswer::Yes; });
    QCOMPARE(out.allocatable, Money::fromRupees(500));

    // an early refusal leaves the totals alone
    r = validate("26Q", 2021, 2, "rRate=100");
    QVERIFY(!r.out.totalsRecomputed);
}

// Fills a fixture database for 26Q 2021-2022 Q2 and checks each DbDeducteeLookups answer against
// hand-worked totals.
void TestDeducteeValidation::databaseLookups()
{
    test::TestHome home;
    Session session;
    test::FixtureDb fx(home, session, "26Q", "2021-2022", "Q2");
    fx.row("Challan", {{"Period", "1"}, {"TdsAmt", 1000}, {"TDSSUR", 10}, {"EduCess", 40}, {"TDSINT", 5},
                       {"TDSOTH", 7}, {"IntAllot", 5}, {"OthsAllot", 2}});
    fx.row("RChallan", {{"Period", "1"}, {"TdsAmt", 2000}, {"NILChln", "Y"}});
    // Challan 2 has no revised row and no part amounts beyond TdsAmt, so its allocatable amount is
    // just 300.
    fx.row("Challan", {{"Period", "2"}, {"TdsAmt", 300}});   // other parts Null
    // filed rows of challan 1: 100 (unchanged), 200 (updated to 250), 300 (deleted), 400 (updated, amount kept)
    fx.row("Tran", {{"Period", "1"}, {"DocNo", "11"}, {"DDSrNo", 1}, {"TaxAllot", 100}, {"Pan", "ABCPE1234F"},
                    {"IsPanValid", false}});
    fx.row("Tran", {{"Period", "1"}, {"DocNo", "12"}, {"DDSrNo", 2}, {"TaxAllot", 200}, {"Pan", "ABCPE1234G"},
                    {"UpdMode", "F"}, {"TdsAmt", 200}});
    fx.row("Tran", {{"Period", "1"}, {"DocNo", "13"}, {"DDSrNo", 3}, {"TaxAllot", 300}});
    fx.row("Tran", {{"Period", "1"}, {"DocNo", "14"}, {"DDSrNo", 4}, {"TaxAllot", 400}});
    fx.row("Tran", {{"Period", "1"}, {"DocNo", "15"}, {"DDSrNo", 5}, {"PartyName", "added"}});
    fx.row("RTran", {{"Period", "1"}, {"DocNo", "12"}, {"DDSrNo", 2}, {"Mode", "U"}, {"TaxAllot", 250}});
    fx.row("RTran", {{"Period", "1"}, {"DocNo", "13"}, {"DDSrNo", 3}, {"Mode", "D"}, {"TaxAllot", 0}});
    fx.row("RTran", {{"Period", "1"}, {"DocNo", "14"}, {"DDSrNo", 4}, {"Mode", "U"}});
    fx.row("RTran", {{"Period", "1"}, {"DocNo", "15"}, {"DDSrNo", 5}, {"Mode", "A"}, {"TaxAllot", 50}});
    fx.row("RemittNatureNew", {{"Code", "072"}, {"Nature", "Owner's share"}});
    fx.row("Parameter", {{"Year", "2021-2022"}, {"Status", "A"}});

    // Lookups read the fixture at call time, as the later RParameter row shows by changing
    // deductorStatus.
    DbDeducteeLookups db(fx.db());
    // 100 + 300 (filed, not updated; 11, 13 and the placeholder 15) - 300 (deleted) + 50 (added) + 250 + 400 (updated)
    QCOMPARE(db.deducteeTotal("1"), Money::fromRupees(800));
    // revised tax 2000 + 10 + 40 + 5 + 7 - 5 - 2
    QCOMPARE(db.allocatableAmount("1"), std::optional<Money>(Money::fromRupees(2055)));
    // parts missing on both sides count 0
    QCOMPARE(db.allocatableAmount("2"), std::optional<Money>(Money::fromRupees(300)));
    // An unknown challan gives no amount rather than zero.
    QVERIFY(!db.allocatableAmount("9"));
    // Row 12 is updated to 250. Row 14 is updated without a TaxAllot, so its filed 400 stands.
    QCOMPARE(db.currentTaxDeposited("12"), std::optional<Money>(Money::fromRupees(250)));
    QCOMPARE(db.currentTaxDeposited("14"), std::optional<Money>(Money::fromRupees(400)));
    QVERIFY(!db.currentTaxDeposited("99"));
    // Serial 5 on challan 1 is revised with mode A, so it counts as added. Serial 2 is revised
    // with mode U, so it does not.
    QVERIFY(db.isAddedRow("5", "1"));
    QVERIFY(!db.isAddedRow("2", "1"));
    // Challan 1 holds the mode A row and challan 2 holds none.
    QVERIFY(db.challanHasAddedRows("1"));
    QVERIFY(!db.challanHasAddedRows("2"));
    // The answer is the filed IsPanValid for serial 1 when the PAN matches. Any other PAN gives no
    // answer.
    QCOMPARE(db.filedPanValid("1", "1", "ABCPE1234F"), std::optional<bool>(false));
    QVERIFY(!db.filedPanValid("1", "1", "OTHER"));
    // Challan 1's revised row carries NILChln Y. Challan 2 has no revised row.
    QVERIFY(db.isNilChallan("1"));
    QVERIFY(!db.isNilChallan("2"));
    // Only the exact nature text matches. "Owner" alone is not found.
    QVERIFY(db.natureInNewList("Owner's share"));
    QVERIFY(!db.natureInNewList("Owner"));
    // Serial 2, filed with UpdMode F, returns its PAN and TDS of 200. Serial 1 has no UpdMode and
    // returns nothing.
    const auto locked = db.form26ALockedRow("2", "1");
    QVERIFY(locked);
    QCOMPARE(locked->pan, QStringLiteral("ABCPE1234G"));
    QCOMPARE(Money::parse(locked->tdsAmt), std::optional<Money>(Money::fromRupees(200)));
    QVERIFY(!db.form26ALockedRow("1", "1"));
    // Parameter gives A until an RParameter row is added, after which its K is returned.
    QCOMPARE(db.deductorStatus(), QStringLiteral("A"));
    fx.row("RParameter", {{"Status", "K"}});
    QCOMPARE(db.deductorStatus(), QStringLiteral("K"));
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestDeducteeValidation)
#include "tst_deducteevalidation.moc"
