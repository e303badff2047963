// Rules of the deductee editor of statements up to 2009-10: the correction boxes (keys, leaving,
// the total tax deducted), the checks before a save, each with its exact text, and the
// database side: look-ups with bound values, challan totals, undelete and the refreshed row.
#include "platform/Text.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/DeducteeSave.h"
#include "deductee/OlderDeducteeRules.h"
#include "platform/Vb.h"
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

// Registers MsgIcon with Qt's meta-type system so a value of it can be held in a QVariant.
Q_DECLARE_METATYPE(mendora::MsgIcon)

namespace {

// Turns a UTF-8 literal into a QString; every text the tests build or compare goes through it.
QString S(const char* s) { return QString::fromUtf8(s); }

// Stands in for the database look-ups the older validation asks. Each answer is a public field
// that a case sets through the "db." keys of apply(). The defaults agree with baseScreen(), so an
// untouched case passes every check.
class FakeLookups : public DeducteeLookups {
public:
    bool added = false;
    // The deposit the row has now; std::nullopt (from "db.current=") stands for no such row, which
    // the challan-amount check counts as nothing.
    std::optional<Money> current = Money::fromRupees(100);
    // Empty by default, so no PAN status warning is raised unless a case sets "db.panValid".
    std::optional<bool> panValid;
    Money total = Money::fromRupees(100);
    // The allocatable amount read from the challan. std::nullopt (from "db.alloc=") makes
    // validation fall back to the screen's allocatable box, as the "no challan row" balance case
    // shows.
    std::optional<Money> alloc = Money::fromRupees(100000);
    bool nil = false;
    // Empty means no Form 26A row for the PAN; "db.locked=PAN|total" fills it.
    std::optional<Form26ALockedRow> locked;

    // Each override ignores its arguments, so one answer holds for any challan, row or PAN the
    // validation asks about.
    bool isAddedRow(const QString&, const QString&) override { return added; }
    std::optional<Money> currentTaxDeposited(const QString&) override { return current; }
    std::optional<bool> filedPanValid(const QString&, const QString&, const QString&) override { return panValid; }
    Money deducteeTotal(const QString&) override { return total; }
    std::optional<Money> allocatableAmount(const QString&) override { return alloc; }
    // Fixed answers: no added rows on the challan, and every nature is in the new list; no case
    // changes them.
    bool challanHasAddedRows(const QString&) override { return false; }
    bool natureInNewList(const QString&) override { return true; }
    bool isNilChallan(const QString&) override { return nil; }
    std::optional<Form26ALockedRow> form26ALockedRow(const QString&, const QString&) override { return locked; }
    QString deductorStatus() override { return S("K"); }
};

// A modification of a filed row (amount 1000, tax 100) on a challan of section 194 that passes
// every check.
DeducteeScreenValues baseScreen()
{
    // A filed row of 1000 with tax 100. Corrected amount 1000 is at least the total 100, and rate
    // 10 is below 100. The challan amount and allocatable are both 100000, well above every
    // deposit the cases use.
    DeducteeScreenValues s;
    s.pan = S("ABCPE1234F");
    s.gross = S("1000");
    s.tax = S("100");
    s.total = S("100");
    s.paid = S("100");
    s.rate = S("10");
    s.rGross = S("1000");
    s.totalAmount = S("100000");
    s.totalDeducted = S("100");
    s.allocatable = S("100000");
    s.challan = S("1");
    s.challanSection = S("194");
    s.ddSrNo = S("1");
    s.docNo = S("5");
    // Equal to rPaid, so a plain modification neither raises nor lowers the deposit. The balance
    // is then allocatable minus the deductee total, for example 100000 - 100 + 100 - 100.
    s.oldTaxDeposited = Money::fromRupees(100);
    return s;
}

// A new row with every required box filled, dated inside 2009-10 Q2.
const char* const kAdd = "add=1;rPan=ABCPE1234F;rCode=1;rBookEntry=N;rName=X;rPayDate=15/08/2009;rGross=1000;"
                         "rDedDate=15/08/2009;rRate=10;rTds=100;rPaid=100;gross=;tax=;paid=;rate=;old=0";

// One validation case: the screen, the fake look-up answers, the form and the day taken as today.
// The default today lies long after 2009, so no date is in the future unless "today=" is given.
struct Case {
    DeducteeScreenValues screen = baseScreen();
    FakeLookups db;
    QString form = S("26Q");
    QDate today = QDate(2026, 12, 12);
};

// Applies overrides written as "key=value;key=value" to a Case. Keys found in the table replace
// the text of a screen box. Other keys set dates, flags, amounts or fake answers, and any other
// key aborts the run so a misspelt key cannot pass unnoticed.
void apply(Case& c, const QString& overrides)
{
    using V = DeducteeScreenValues;
    // Member pointers let one assignment serve every plain text box; the value is stored as typed,
    // so "rPan=abcpe1234f" stays lower case until validation changes it.
    static const QHash<QString, QString V::*> texts = {
        {S("pan"), &V::pan},           {S("gross"), &V::gross},         {S("tax"), &V::tax},
        {S("total"), &V::total},       {S("paid"), &V::paid},           {S("rate"), &V::rate},
        {S("reason"), &V::reason},     {S("rPan"), &V::rPan},           {S("rPanRef"), &V::rPanRef},
        {S("rCode"), &V::rCode},       {S("rName"), &V::rName},         {S("rGross"), &V::rGross},
        {S("rBookEntry"), &V::rBookEntry}, {S("rTds"), &V::rTds},       {S("rPaid"), &V::rPaid},
        {S("rRate"), &V::rRate},       {S("rReason"), &V::rReason},     {S("rPurchase"), &V::rPurchase},
        {S("totalAmount"), &V::totalAmount}, {S("totalDeducted"), &V::totalDeducted},
        {S("allocatable"), &V::allocatable}, {S("challanSection"), &V::challanSection},
    };
    // Dereferences the parsed amount, so every money override has to be text Money::parse accepts.
    const auto money = [](const QString& v) { return *Money::parse(v); };
    // SkipEmptyParts makes an empty override string change nothing and ignores a trailing ';'.
    for (const QString& item : overrides.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0);
        // section(1) takes everything after the first '=', so a value may itself contain '='.
        const QString value = item.section(QLatin1Char('='), 1);
        // Flag keys count only "1" as true, so "db.panValid=0" sets false rather than leaving it
        // empty. "db.locked=ABCPE1234F|100" splits at the first '|' into PAN "ABCPE1234F" and
        // total "100", each kept as text without trimming.
        if (texts.contains(key)) c.screen.*texts.value(key) = value;
        else if (key == S("rPayDate")) c.screen.rPayDate = DateEntry::fromText(value);
        else if (key == S("rDedDate")) c.screen.rDedDate = DateEntry::fromText(value);
        else if (key == S("add")) c.screen.addMode = value == S("1");
        else if (key == S("old")) c.screen.oldTaxDeposited = money(value);
        else if (key == S("rBookEntryEnabled")) c.screen.rBookEntryEnabled = value == S("1");
        else if (key == S("form")) c.form = value;
        else if (key == S("today")) c.today = *ParseDayFirst(value);
        else if (key == S("db.added")) c.db.added = value == S("1");
        else if (key == S("db.current")) c.db.current = value.isEmpty() ? std::nullopt : std::optional(money(value));
        else if (key == S("db.panValid")) c.db.panValid = value == S("1");
        else if (key == S("db.total")) c.db.total = money(value);
        else if (key == S("db.alloc")) c.db.alloc = value.isEmpty() ? std::nullopt : std::optional(money(value));
        else if (key == S("db.nil")) c.db.nil = value == S("1");
        else if (key == S("db.locked"))
            c.db.locked = Form26ALockedRow{value.section(QLatin1Char('|'), 0, 0), value.section(QLatin1Char('|'), 1)};
        else qFatal("unknown override %s", qPrintable(key));
    }
}

// Maps the one-character icon codes of validation_data to MsgIcon; "" and any unknown code give
// None.
MsgIcon iconOf(const QString& code)
{
    if (code == S("!")) return MsgIcon::Warning;
    if (code == S("x")) return MsgIcon::Critical;
    if (code == S("i")) return MsgIcon::Information;
    return MsgIcon::None;
}

// Runs the older validation on a 2009-10 Q2 statement; shown warnings are collected.
ValidationOutcome validate(Case& c, QStringList* warnings = nullptr)
{
    // A fresh set of fake services per call, with the clock at the case's today at 10:00; the
    // "after today" date cases compare against it.
    FakeServices fakes;
    fakes.clock.current = QDateTime(c.today, QTime(10, 0));
    // Always year 2009-2010, quarter Q2, so the quarter ends on 30/09/2009 and the year starts on
    // 01/04/2009, as the date cases show.
    const StatementPeriod period = StatementPeriod::make(c.form, S("2009-2010"), S("Q2"));
    // Every message shown during validation is answered Ok. When a list is given, each is recorded
    // as "text|title", which is the form panStatusWarning expects.
    return older::ValidateDeducteeRecord(c.screen, period, c.db, [warnings](const ValidationMessage& m) {
        if (warnings) *warnings << m.text + QLatin1Char('|') + m.title;
        return MsgAnswer::Ok;
    });
}

// The values with `more` taking the place of a column already given.
ColumnValues merged(ColumnValues v, const ColumnValues& more)
{
    // Replaces a column already present and appends a new one, keeping the first list's order. For
    // example {Period=1, TDSCD=194} merged with {TDSCD=94C, TdsAmt=5} gives {Period=1, TDSCD=94C,
    // TdsAmt=5}.
    for (const auto& m : more) {
        auto it = std::find_if(v.begin(), v.end(), [&m](const auto& e) { return e.first == m.first; });
        if (it != v.end())
            it->second = m.second;
        else
            v.append(m);
    }
    return v;
}

// One statement of 2009-10 in a temporary program folder.
struct Statement {
    // home and session are declared before fx, so they are built before the fixture that uses them
    // and destroyed after it.
    TestHome home;
    FakeServices fakes;
    Session session;
    std::unique_ptr<FixtureDb> fx;

    explicit Statement(const QString& form = S("26Q"))
    {
        // The fixture opens a statement of the given form for 2009-2010 Q2 in the temporary
        // folder.
        fx = std::make_unique<FixtureDb>(home, session, form, S("2009-2010"), S("Q2"));
        fakes.clock.current = QDateTime(QDate(2010, 1, 15), QTime(10, 0));
    }
    Database& db() { return fx->db(); }
    // Adds a Challan row of section 194 dated 07/08/2009 for the period; more columns override or
    // extend it, and the Statement is returned so calls chain.
    Statement& challan(const QString& period, const ColumnValues& more = {})
    {
        ColumnValues v = {{S("Period"), period}, {S("TDSCD"), S("194")}, {S("CHLNDT"), QDate(2009, 8, 7)}};
        fx->row(S("Challan"), merged(v, more));
        return *this;
    }
    // Adds a filed Tran row. TdsAmt and TaxAllot both take taxAllot, so a null QVariant leaves
    // both Null, which marks the placeholder of an added row.
    Statement& tran(const QString& period, const QString& docNo, int serial, const QVariant& taxAllot,
                    const ColumnValues& more = {})
    {
        ColumnValues v = {{S("Glcd"), 1},          {S("Period"), period},        {S("DocNo"), docNo},
                          {S("DDSrNo"), serial},   {S("PartyName"), S("Party")}, {S("Pan"), S("ABCPE1234F")},
                          {S("DedDt"), QDate(2009, 8, 15)}, {S("DocAmt"), 1000}, {S("TdsAmt"), taxAllot},
                          {S("TaxAllot"), taxAllot}};
        fx->row(S("Tran"), merged(v, more));
        return *this;
    }
    // Adds a correction row in RTran for a Tran row; mode is "A", "U" or "D" in these tests, and
    // TaxAllot or DocAmt come through more.
    Statement& rtran(const QString& period, const QString& docNo, int serial, const QString& mode,
                     const ColumnValues& more = {})
    {
        ColumnValues v = {{S("Glcd"), 1}, {S("Period"), period}, {S("DocNo"), docNo}, {S("DDSrNo"), serial},
                          {S("Mode"), mode}};
        fx->row(S("RTran"), merged(v, more));
        return *this;
    }
};

} // namespace

// Qt Test runs each slot in turn; a slot ending in _data supplies the rows for the slot of the
// same name.
class TestOlderDeductee : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void boxRules_data();
    void boxRules();
    void boxKey_data();
    void boxKey();
    void leaveMessage_data();
    void leaveMessage();
    void totalTaxDeducted_data();
    void totalTaxDeducted();
    void validation_data();
    void validation();
    void validationKeepsWhatItChanged();
    void panStatusWarning();
    void lookupsBindTheirValues();
    void nullChallanPartKeepsAllocatable();
    void challanTotals_data();
    void challanTotals();
    void undelete_data();
    void undelete();
    void refreshRow();
};

// ---- the correction boxes --------------------------------------------------------------------

void TestOlderDeductee::boxRules_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("maxLength");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("leave");
    QTest::addColumn<bool>("recomputes");
    // Enum values are cast to int so the columns need no registered types.
    const auto row = [](const char* box, int len, KeyRule k, older::LeaveCheck l, bool r) {
        QTest::newRow(box) << S(box) << len << int(k) << int(l) << r;
    };
    using LC = older::LeaveCheck;
    // The three revised tax boxes share one rule set and are the only ones that recompute the
    // total.
    row("txtRTds", 15, KeyRule::NumberPoint, LC::Decimals, true);
    row("txtRSurcharge", 15, KeyRule::NumberPoint, LC::Decimals, true);
    row("txtREduCess", 15, KeyRule::NumberPoint, LC::Decimals, true);
    // The paid box has its own leave check, whose messages differ from the tax boxes'.
    row("txtRPaid", 15, KeyRule::NumberPoint, LC::PaidDecimals, false);
    row("txtRGross", 12, KeyRule::NumberLength, LC::None, false);
    row("txtRRate", 7, KeyRule::Number, LC::None, false);
    row("txtRCoName", 75, KeyRule::NoEnter, LC::None, false);
    row("txtTax", 10, KeyRule::Any, LC::None, false);
    row("txtSur", 10, KeyRule::Any, LC::None, false);
    row("txtEdu", 10, KeyRule::Any, LC::None, false);
}

void TestOlderDeductee::boxRules()
{
    QFETCH(QString, box);
    QFETCH(int, maxLength);
    QFETCH(int, key);
    QFETCH(int, leave);
    QFETCH(bool, recomputes);
    const auto rule = older::BoxRuleOf(box);
    QVERIFY(rule);
    QCOMPARE(rule->maxLength, maxLength);
    QCOMPARE(int(rule->key), key);
    QCOMPARE(int(rule->leave), leave);
    QCOMPARE(rule->recomputesTotal, recomputes);
    // Exactly ten boxes have rules, the ten rows above.
    QCOMPARE(older::BoxRules().size(), 10);
    QVERIFY(!older::BoxRuleOf(S("txtRPan")));   // no rule of its own in this editor
    QVERIFY(!older::BoxRuleOf(S("txtRContact")));
}

void TestOlderDeductee::boxKey_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("result");
    // A key result of 0 means the key is dropped; any other result is the key let through.
    const int point = '.';
    for (const char* box : {"txtRTds", "txtRSurcharge", "txtREduCess", "txtRPaid"}) {
        const auto name = [box](const char* what) { return (S(box) + S(": ") + S(what)).toUtf8(); };
        // A point is allowed after twelve digits but not after thirteen, and never as a second
        // point in the four tax and paid boxes.
        QTest::newRow(name("point after twelve digits").constData()) << S(box) << S("123456789012") << point << point;
        QTest::newRow(name("point after thirteen digits").constData()) << S(box) << S("1234567890123") << point << 0;
        QTest::newRow(name("second point").constData()) << S(box) << S("12.5") << point << 0;
        QTest::newRow(name("point into an empty box").constData()) << S(box) << S("") << point << point;
        // Digits pass even after a point; letters, minus and comma are dropped.
        QTest::newRow(name("digit").constData()) << S(box) << S("12.5") << int('7') << int('7');
        QTest::newRow(name("letter").constData()) << S(box) << S("12") << int('a') << 0;
        QTest::newRow(name("minus").constData()) << S(box) << S("12") << int('-') << 0;
        QTest::newRow(name("comma").constData()) << S(box) << S("12") << int(',') << 0;
        // Backspace (8) and Ctrl+V (22) pass, while Escape (27) is dropped.
        QTest::newRow(name("backspace").constData()) << S(box) << S("12") << 8 << 8;
        QTest::newRow(name("ctrl-v").constData()) << S(box) << S("12") << 22 << 22;
        QTest::newRow(name("esc").constData()) << S(box) << S("12") << 27 << 0;
    }
    // The gross box has no point rule, so a second point passes.
    QTest::newRow("txtRGross: point, no point rule") << S("txtRGross") << S("12.5") << point << point;
    QTest::newRow("txtRGross: digit") << S("txtRGross") << S("123456789012") << int('3') << int('3');
    QTest::newRow("txtRGross: letter") << S("txtRGross") << S("12") << int('x') << 0;
    QTest::newRow("txtRGross: backspace") << S("txtRGross") << S("12") << 8 << 8;
    // Once the text is already thirteen characters even backspace is refused in this box.
    QTest::newRow("txtRGross: over-long text drops backspace") << S("txtRGross") << S("1234567890123") << 8 << 0;
    // The rate box lets a second point through.
    QTest::newRow("txtRRate: second point") << S("txtRRate") << S("12.5") << point << point;
    QTest::newRow("txtRRate: letter") << S("txtRRate") << S("12") << int('%') << 0;
    // The name box drops only Enter (13); letters and Tab (9) pass.
    QTest::newRow("txtRCoName: enter") << S("txtRCoName") << S("Name") << 13 << 0;
    QTest::newRow("txtRCoName: letter") << S("txtRCoName") << S("Name") << int('x') << int('x');
    QTest::newRow("txtRCoName: tab") << S("txtRCoName") << S("Name") << 9 << 9;
    // The old tax boxes accept anything, and a box without a rule returns the key unchanged.
    QTest::newRow("txtTax: letter") << S("txtTax") << S("") << int('x') << int('x');
    QTest::newRow("txtRPan: no rule") << S("txtRPan") << S("") << int('-') << int('-');
}

void TestOlderDeductee::boxKey()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, result);
    // BoxKey gives back the key to keep, or 0 to drop it.
    QCOMPARE(older::BoxKey(box, text, key), result);
}

void TestOlderDeductee::leaveMessage_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString before = S("Please enter maximum 12 digits before decimal places");
    const QString places = S("Please enter decimal places");
    // The paid box reports too many decimals with its own text; the three tax boxes share another.
    for (const char* box : {"txtRTds", "txtRSurcharge", "txtREduCess", "txtRPaid"}) {
        const bool paid = S(box) == S("txtRPaid");
        const QString after = paid ? S("Please enter maximum 2 digits after decimal places")
                                   : S("Only 2 decimal places are allowed");
        const auto name = [box](const char* what) { return (S(box) + S(": ") + S(what)).toUtf8(); };
        // An empty box leaves without a message.
        QTest::newRow(name("empty").constData()) << S(box) << S("") << QString();
        // A trailing point with no decimals asks for decimal places, as does a lone point.
        QTest::newRow(name("only a point").constData()) << S(box) << S(".") << places;
        QTest::newRow(name("100 and a point").constData()) << S(box) << S("100.") << places;
        QTest::newRow(name("100.5").constData()) << S(box) << S("100.5") << QString();
        QTest::newRow(name("100.50").constData()) << S(box) << S("100.50") << QString();
        // Three decimals are refused, while one or two pass.
        QTest::newRow(name("100.555").constData()) << S(box) << S("100.555") << after;
        // Thirteen digits before the point are refused whether or not decimals follow, while
        // twelve pass.
        QTest::newRow(name("thirteen digits").constData()) << S(box) << S("1234567890123") << before;
        QTest::newRow(name("thirteen digits and decimals").constData()) << S(box) << S("1234567890123.55") << before;
        QTest::newRow(name("twelve digits").constData()) << S(box) << S("123456789012") << QString();
        // Only the parts on either side of the first point are weighed, so "1.2.345" leaves
        // without a message.
        QTest::newRow(name("third part not examined").constData()) << S(box) << S("1.2.345") << QString();
    }
    // Boxes with LeaveCheck::None never give a message, even for text the tax boxes would refuse.
    QTest::newRow("txtRGross: no check") << S("txtRGross") << S("100.555") << QString();
    QTest::newRow("txtRRate: no check") << S("txtRRate") << S("1.") << QString();
    QTest::newRow("txtRCoName: no check") << S("txtRCoName") << S(".") << QString();
}

void TestOlderDeductee::leaveMessage()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, message);
    // An absent message compares as the empty string, which is what the passing rows expect.
    QCOMPARE(older::LeaveMessage(box, text).value_or(QString()), message);
}

void TestOlderDeductee::totalTaxDeducted_data()
{
    QTest::addColumn<QStringList>("boxes");   // txtRTds, txtTax, txtRSurcharge, txtSur, txtREduCess, txtEdu
    QTest::addColumn<QString>("total");
    const auto row = [](const char* name, QStringList b, const char* total) {
        QTest::newRow(name) << b << S(total);
    };
    // Each revised box that holds text wins over its submitted box, and its number is rounded to
    // rupees. Here 1234.5 becomes 1235, the empty revised surcharge falls back to the submitted
    // 10.25 unrounded, and revised cess 0 counts 0, so 1235 + 10.25 + 0 = 1245.25.
    row("revised TDS rounded to rupees", {S("1234.5"), S("1000.40"), S(""), S("10.25"), S("0"), S("0")}, "1245.25");
    // With every revised box empty the submitted amounts add as they are: 100.75 + 1.25 + 3.5 =
    // 105.5.
    row("all revised empty: submitted unrounded", {S(""), S("100.75"), S(""), S("1.25"), S(""), S("3.5")}, "105.5");
    // A revised 0 still counts as given, so the submitted 500 is ignored; only the submitted 50
    // surcharge adds.
    row("revised 0 beats a larger submitted", {S("0"), S("500"), S(""), S("50"), S(""), S("")}, "50");
    // Text that is no number counts 0 yet still hides the submitted 500.
    row("revised without a number counts 0", {S("abc"), S("500"), S(""), S(""), S(""), S("")}, "0");
    // Halves round up: 0.5 gives 1 and 2.5 gives 3, while 1234.49 and 0.3 round down.
    row("revised 0.5 gives 1", {S("0.5"), S("9"), S(""), S(""), S(""), S("")}, "1");
    row("revised 2.5 gives 3, halves up", {S("2.5"), S(""), S(""), S(""), S(""), S("")}, "3");
    row("revised 1234.49 gives 1234", {S("1234.49"), S(""), S(""), S(""), S(""), S("")}, "1234");
    row("revised 0.3 counts 0", {S("0.3"), S("9"), S(""), S(""), S(""), S("")}, "0");
    // 10.5 + 1.5 + 0.5 round to 11 + 2 + 1 = 14.
    row("every revised box rounded", {S("10.5"), S(""), S("1.5"), S(""), S("0.5"), S("")}, "14");
    // Fifteen nines come back as 100000000000000 rather than their own value.
    row("fifteen digits saturate", {S("999999999999999"), S(""), S(""), S(""), S(""), S("")}, "100000000000000");
}

void TestOlderDeductee::totalTaxDeducted()
{
    QFETCH(QStringList, boxes);
    QFETCH(QString, total);
    const TaxBoxes b{boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5]};
    // PlainNumber shows the Money without trailing zeros, as the expected totals such as "50" and
    // "105.5" show.
    QCOMPARE(PlainNumber(older::TotalTaxDeducted(b)), total);
}

// ---- validation before a save ----------------------------------------------------------------

void TestOlderDeductee::validation_data()
{
    QTest::addColumn<QString>("overrides");
    QTest::addColumn<QString>("text");    // "" when every check passes
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("icon");    // "!" exclamation, "x" critical, "i" information, "" none
    QTest::addColumn<QString>("focus");
    // The three titles the refusals carry: the default one, and the two literal titles kept as
    // they stand.
    const QString T = kDefaultTitle, V = S("vAvo"), M = S("Mendora");
    // A passing row expects no text, title, icon or focus.
    const auto pass = [](const char* name, const QString& o) {
        QTest::newRow(name) << o << QString() << QString() << QString() << QString();
    };
    const auto refuse = [](const char* name, const QString& o, const char* text, const QString& title,
                           const char* icon, const char* focus = "") {
        QTest::newRow(name) << o << S(text) << title << S(icon) << S(focus);
    };
    const QString add = S(kAdd);

    // Both starting screens pass, so each refusing row differs from them only by its overrides.
    pass("base modification", S(""));
    pass("base addition", add);

    // The amount paid against the total tax deducted
    refuse("amount paid: filed amount below the total", S("rGross=;gross=99.99"), "Invalid Tds Amt", T, "!", "txtRTds");
    // The corrected amount is weighed against the total: 99.99 is refused and 100 passes, so equal
    // is enough.
    refuse("amount paid: corrected amount 0.01 below the total", S("rGross=99.99"), "Invalid Amount Paid/Credited", T,
           "!", "txtRGross");
    pass("amount paid: corrected amount equal to the total", S("rGross=100"));
    // On 24Q the same shortfall is refused with the 24Q limit's critical message and no focus.
    refuse("amount paid: 24Q corrected amount weighed by the 24Q limit", S("form=24Q;rGross=99"),
           "Total Tax deducted amount should be less than or equal to value of Amount paid/ credited", T, "x");
    // Value of purchase
    refuse("purchase: purchase of 13 digits", S("rPurchase=1000000000000"), "Invalid Purchase Amount", T, "x",
           "txtRPurchase");
    pass("purchase: purchase of 12 digits", S("rPurchase=999999999999.99"));
    // Rate
    refuse("rate: rate of 100", S("rRate=100"), "Rate should be less than 100", T, "", "txtRRate");
    pass("rate: rate of 99.99", S("rRate=99.99"));
    // On 24Q the rate box holds the employee serial, which has no upper limit.
    pass("rate: 24Q serial number unlimited", S("form=24Q;rRate=100000"));
    // The corrected PAN, upper-cased first
    pass("PAN: PAN in small letters", S("rPan=abcpe1234f"));
    // A fourth letter D is refused where the base's P passes, and so is a PAN one character short.
    refuse("PAN: fourth letter D", S("rPan=ABCDE1234F"), "Invalid PAN", T, "!", "txtRPan");
    refuse("PAN: nine characters", S("rPan=ABCPE1234"), "Invalid PAN", T, "!", "txtRPan");
    // PAN reference length
    refuse("PAN reference: reference of 9", S("rPanRef=123456789"), "Pan. Ref. No. should be 10 Letters", T, "!",
           "txtRPanRef");
    pass("PAN reference: reference of 10", S("rPanRef=1234567890"));
    // A PAN word needs a reference on 24Q and 26Q
    refuse("PAN word: 26Q PANNOTAVBL", S("rPan=PANNOTAVBL"), "Pan. Ref. No. should not be empty", T, "!", "txtRPanRef");
    refuse("PAN word: 24Q panapplied", S("form=24Q;rPan=panapplied"), "Pan. Ref. No. should not be empty", T, "!",
           "txtRPanRef");
    pass("PAN word: 27Q PANINVALID", S("form=27Q;rPan=PANINVALID"));
    pass("PAN word: 26Q PANNOTAVBL with reference", S("rPan=PANNOTAVBL;rPanRef=1234567890"));
    // Date of payment
    pass("payment date: payment on the quarter's end", S("rPayDate=30/09/2009"));
    refuse("payment date: payment after the quarter", S("rPayDate=01/10/2009"), "Invalid Date", T, "!", "mskRPayDate");
    refuse("payment date: payment before the year", S("rPayDate=31/03/2009"), "Invalid Date", T, "!", "mskRPayDate");
    refuse("payment date: payment after today", S("rPayDate=15/09/2009;today=14/09/2009"), "Invalid Date", T, "!",
           "mskRPayDate");
    pass("payment date: payment today", S("rPayDate=14/09/2009;today=14/09/2009"));
    refuse("payment date: payment not a date", S("rPayDate=31/02/2009"), "Invalid Date", T, "!", "mskRPayDate");
    // Date of deduction
    pass("deduction date: deduction after the quarter", S("rDedDate=15/11/2009"));
    refuse("deduction date: deduction before the quarter", S("rDedDate=30/06/2009"), "Invalid Date", T, "!",
           "mskRDEDDate");
    refuse("deduction date: deduction before the year", S("rDedDate=01/03/2009"), "Invalid Date", T, "!",
           "mskRDEDDate");
    refuse("deduction date: deduction after today", S("rDedDate=15/11/2009;today=14/11/2009"), "Invalid Date", T, "!",
           "mskRDEDDate");
    refuse("deduction date: deduction not a date", S("rDedDate=99/99/2009"), "Invalid Date", T, "!", "mskRDEDDate");
    // Required boxes
    pass("required: filed row: empty boxes keep the filed values", S("rName=;rPan="));
    // A row the database reports as added is held to the required boxes even without add mode on
    // the screen.
    refuse("required: added row modified: PAN", S("db.added=1"), "PAN Can not Be Empty", V, "!", "txtRPan");
    // An enabled book entry must be filled on a filed row too, except on 24Q.
    refuse("required: enabled book entry on a filed row", S("rBookEntryEnabled=1"), "Book Entry Can not Be Empty", V,
           "!", "cmbRBookEntry");
    pass("required: 24Q enabled book entry", S("form=24Q;rBookEntryEnabled=1"));
    // Each required box of an addition, emptied one at a time, gives its own message, all under
    // the same title.
    refuse("required: PAN", add + S(";rPan="), "PAN Can not Be Empty", V, "!", "txtRPan");
    refuse("required: deductee code", add + S(";rCode="), "Deductee Code Can not Be Empty", V, "!", "cmbRCode");
    refuse("required: book entry though disabled", add + S(";rBookEntry="), "Book Entry Can not Be Empty", V, "!",
           "cmbRBookEntry");
    refuse("required: name", add + S(";rName="), "Name of the Dedctee Can not Be Empty", V, "!", "txtRCoName");
    refuse("required: date of payment", add + S(";rPayDate="), "Date of Payment Can not Be Empty", V, "!",
           "mskRPayDate");
    // The total is set to 0 so that the empty amount is the only fault left.
    refuse("required: amount paid", add + S(";rGross=;total=0"), "Amount Paid Can not Be Empty", V, "!", "txtRGross");
    refuse("required: date of deduction", add + S(";rDedDate="), "Date of Deduction Can not Be Empty", V, "!",
           "mskRDEDDate");
    refuse("required: rate", add + S(";rRate="), "Rate of Tds Can not Be Empty", V, "!", "txtRRate");
    // On 24Q the empty rate box is reported as the employee serial.
    refuse("required: 24Q employee serial", add + S(";form=24Q;rRate="), "Employee Serial No. Can not Be Empty", V, "!",
           "txtRRate");
    // On 24Q neither the deductee code nor the book entry is required.
    pass("required: 24Q without code and book entry", add + S(";form=24Q;rCode=;rBookEntry="));
    // Reason B waives the deduction date and the rate; a lower-case b does not.
    pass("required: reason B without deduction date and rate", add + S(";rReason=B;rDedDate=;rRate="));
    refuse("required: reason b is not B", add + S(";rReason=b;rDedDate="), "Date of Deduction Can not Be Empty", V, "!",
           "mskRDEDDate");
    // A filed reason T waives the deduction date; section 94C and TDS 0 keep the reason T checks
    // from refusing.
    pass("required: filed reason T without deduction date", add + S(";reason=T;rDedDate=;challanSection=94C;rTds=0"));
    // Form 24Q limits
    pass("24Q limit: 24Q amount of 999999999", S("form=24Q;rGross=999999999"));
    refuse("24Q limit: 24Q amount above 999999999", S("form=24Q;rGross=999999999.01"),
           "Amount Paid/ Credited value should be less then or equal to 999999999 ", V, "!", "txtRGross");
    refuse("24Q limit: 24Q amount below the total", S("form=24Q;rGross=50"),
           "Total Tax deducted amount should be less than or equal to value of Amount paid/ credited", T, "x");
    // Challan amount
    pass("challan amount: addition reaching the challan amount", add + S(";totalDeducted=99900"));
    refuse("challan amount: addition over the challan amount", add + S(";totalDeducted=99900.01"),
           "Total Tax Deposited should not be more than the Challan Amount.", T, "x", "txtRPaid");
    // For a modification the present deposit is taken out first: 100000 - 100 + 100 = 100000
    // passes, and rPaid 100.01 goes over.
    pass("challan amount: modification replaces the row's deposit", S("totalDeducted=100000;rPaid=100"));
    refuse("challan amount: modification over the challan amount", S("totalDeducted=100000;rPaid=100.01"),
           "Total Tax Deposited should not be more than the Challan Amount.", T, "x", "txtRPaid");
    // With no present deposit nothing is taken out: 100000 - 0 + 1 = 100001 is over, where the
    // default 100 would give 99901.
    refuse("challan amount: a missing present deposit counts nothing", S("totalDeducted=100000;rPaid=1;db.current="),
           "Total Tax Deposited should not be more than the Challan Amount.", T, "x", "txtRPaid");
    // Reason B
    refuse("reason B: reason B on 94C", S("rReason=B;challanSection=94C"), "Nil rate is not applicable for 94C", T, "");
    refuse("reason B: reason B on 2AA", S("rReason=B;challanSection=2AA"), "Nil rate is not applicable for 2AA", T, "");
    pass("reason B: reason B on 194", S("rReason=B;challanSection=194"));
    pass("reason B: reason B on 94A", S("rReason=B;challanSection=94A"));
    pass("reason B: reason B without a section", S("rReason=B;challanSection="));
    // Reason T
    refuse("reason T: reason T on 94J", S("rReason=T;challanSection=94J"), "Tdscode must be 94C.", T, "i");
    refuse("reason T: reason T without a section", S("rReason= t ;challanSection="), "Tdscode must be 94C.", T, "i");
    // Under reason T the revised TDS must be zero or empty.
    refuse("reason T: reason T with TDS", S("rReason=T;challanSection=94C;rTds=1"), "Tds Amount must be zero.", T, "i");
    pass("reason T: reason T with TDS 0", S("rReason=T;challanSection=94C;rTds=0"));
    pass("reason T: reason T with TDS empty", S("rReason=T;challanSection=94C"));
    // A filed reason T is checked like a corrected one.
    refuse("reason T: filed reason T counts", S("reason=T;challanSection=94J"), "Tdscode must be 94C.", T, "i");
    // The PAN status is a warning only (panStatusWarning)
    pass("PAN status: filed PAN invalid still saves", S("db.panValid=0"));
    // Balance
    refuse("balance: balance below 0", S("db.alloc=100;rPaid=100.01"),
           "Increase in [Total Tax Deposited] is greater then [TIN Pending Balance] ", M, "x");
    pass("balance: balance of 0", S("db.alloc=100;rPaid=100"));
    // With no challan row the box's 50 is used: 50 - 100 + 100 - 100 = -50 is refused.
    refuse("balance: no challan row: the box's allocatable amount", S("db.alloc=;allocatable=50;rPaid=100"),
           "Increase in [Total Tax Deposited] is greater then [TIN Pending Balance] ", M, "x");
    // Zero amount paid
    refuse("zero amount: filed row with the amount left empty", S("rGross="),
           "Zero is not allowed in [Amount Paid/Credited].", T, "x");
    // On 24Q the empty amount meets the 24Q limit against the total 100 first; with a total of 0
    // it reaches the zero check.
    refuse("zero amount: 24Q refused by its limit first", S("form=24Q;rGross="),
           "Total Tax deducted amount should be less than or equal to value of Amount paid/ credited", T, "x");
    refuse("zero amount: 24Q amount left empty with no tax", S("form=24Q;rGross=;total=0"),
           "Zero is not allowed in [Amount Paid/Credited].", T, "x");
    // Nil challans
    refuse("nil challan: NONE on a nil challan", S("rReason=NONE;db.nil=1"),
           "Nil challans/transfer vouchers the remarks for lower or non-deduction should be valid", V, "!");
    refuse("nil challan: no reason on a nil challan", S("db.nil=1"),
           "Nil challans/transfer vouchers the remarks for lower or non-deduction is mandatory", V, "!");
    pass("nil challan: a reason on a nil challan", S("rReason=A;db.nil=1"));
    // An addition ends here
    pass("addition: addition skips the Form 26A lock", add + S(";db.locked=XYZPE1234Q|5"));
    // Form 26A lock
    refuse("Form 26A: different PAN", S("rPan=ABCPF1234F;db.locked=ABCPE1234F|100"),
           "Update in 'PAN of Employee/Deductee/Party' is not allowed as 26A has been submitted for this PAN", M, "i");
    pass("Form 26A: same PAN in small letters", S("rPan=abcpe1234f;db.locked= ABCPE1234F |100"));
    // It also bars a change of total, but a total of 0 is let through.
    refuse("Form 26A: different total", S("total=150;db.locked=ABCPE1234F|100"),
           "Update in 'Total Income Tax Deducted at Source' is not allowed as 26A has been submitted for this PAN", M,
           "i");
    pass("Form 26A: total of 0", S("total=0;db.locked=ABCPE1234F|100"));
    // The totals are compared as amounts, so "100.0000" equals 100.
    pass("Form 26A: same total", S("total=100;db.locked=ABCPE1234F|100.0000"));
    // The lock holds for 24Q and 27EQ as for 26Q; 27Q is not locked.
    refuse("Form 26A: 24Q", S("form=24Q;total=150;rGross=1000;db.locked=ABCPE1234F|100"),
           "Update in 'Total Income Tax Deducted at Source' is not allowed as 26A has been submitted for this PAN", M,
           "i");
    refuse("Form 26A: 27EQ", S("form=27EQ;rPan=ABCPF1234F;db.locked=ABCPE1234F|100"),
           "Update in 'PAN of Employee/Deductee/Party' is not allowed as 26A has been submitted for this PAN", M, "i");
    pass("Form 26A: 27Q not locked", S("form=27Q;rPan=ABCPF1234F;total=150;db.locked=ABCPE1234F|100"));
}

void TestOlderDeductee::validation()
{
    QFETCH(QString, overrides);
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(QString, icon);
    QFETCH(QString, focus);
    Case c;
    // Each row starts from baseScreen and the default fake answers, changed only by its overrides.
    apply(c, overrides);
    const ValidationOutcome out = validate(c);
    // An empty expected text means the row must pass with no refusal; on failure the refusal's
    // text is printed.
    if (text.isEmpty()) {
        QVERIFY2(out.passed, qPrintable(out.refusal ? out.refusal->text : S("no message")));
        QVERIFY(!out.refusal);
        return;
    }
    QVERIFY(!out.passed);
    QVERIFY(out.refusal);
    QCOMPARE(out.refusal->text, text);
    QCOMPARE(out.refusal->title, title);
    QCOMPARE(out.refusal->icon, iconOf(icon));
    // Every refusal offers only the Ok button.
    QCOMPARE(out.refusal->buttons, MsgButtons::Ok);
    QCOMPARE(out.focus, focus);
    // Every refusal names the box it is about (the one that takes the focus, where one does), which
    // the window brings into view.
    QCOMPARE(out.concerns, focus.isEmpty() ? out.concerns : focus);
    // Applies also to refusals without focus, such as the 24Q limit, which must still name a box.
    QVERIFY2(!out.concerns.isEmpty(), "the refusal names no box");
}

void TestOlderDeductee::validationKeepsWhatItChanged()
{
    // The PAN is upper-cased once the PAN checks are reached, whatever follows.
    Case early;
    // The rate is refused before the PAN checks, so the PAN stays as typed and the totals are not
    // recomputed.
    apply(early, S("rPan=abcpe1234f;rRate=100"));
    const ValidationOutcome beforePan = validate(early);
    QVERIFY(!beforePan.passed);
    QCOMPARE(beforePan.correctedPan, S("abcpe1234f"));
    QVERIFY(!beforePan.totalsRecomputed);
    Case atPan;
    // The short reference is refused after the PAN step, so the upper-cased PAN is kept.
    apply(atPan, S("rPan=abcpe1234f;rPanRef=1"));
    const ValidationOutcome refused = validate(atPan);
    QCOMPARE(refused.refusal->text, S("Pan. Ref. No. should be 10 Letters"));
    QCOMPARE(refused.correctedPan, S("ABCPE1234F"));

    // From the balance on, the recomputed totals stay on screen even after a later refusal:
    // Allocatable - deductee total + the row's old deposit - the new deposit.
    Case late;
    // Here 1000 - 700 + 100 - 250 = 150, and the nil challan with no reason refuses afterwards.
    apply(late, S("db.alloc=1000;db.total=700;old=100;rPaid=250;db.nil=1"));
    const ValidationOutcome out = validate(late);
    QVERIFY(!out.passed);
    QCOMPARE(out.refusal->text,
             S("Nil challans/transfer vouchers the remarks for lower or non-deduction is mandatory"));
    QVERIFY(out.totalsRecomputed);
    QCOMPARE(out.totalDeducted, Money::fromRupees(700));
    QCOMPARE(out.allocatable, Money::fromRupees(1000));
    QCOMPARE(out.balance, Money::fromRupees(150));

    // The widest box cannot overflow the amounts: fifteen digits of TDS are refused.
    Case wide;
    apply(wide, S("total=999999999999999"));
    // The fifteen-digit total is above the corrected amount of 1000, so the amount check refuses
    // it.
    QCOMPARE(validate(wide).refusal->text, S("Invalid Amount Paid/Credited"));
}

void TestOlderDeductee::panStatusWarning()
{
    QStringList warnings;
    // Recorded as "text|title", the form validate() gives each shown message.
    const QString text =
        S("PAN is invalid. PAN is not present in Income Tax Database, Update PAN in PAN Deduction screen|Mendora");

    Case modify;
    apply(modify, S("db.panValid=0"));
    // An invalid filed PAN is shown once and the save still passes.
    QVERIFY(validate(modify, &warnings).passed);
    QCOMPARE(warnings, QStringList{text});

    // Shown before a later refusal.
    warnings.clear();
    Case refusedLater;
    // The warning is shown before the nil challan refusal ends the checks.
    apply(refusedLater, S("db.panValid=0;db.nil=1"));
    QVERIFY(!validate(refusedLater, &warnings).passed);
    QCOMPARE(warnings, QStringList{text});

    // Not while adding, nor for a valid PAN.
    warnings.clear();
    Case add;
    // Neither an addition nor a valid PAN shows it; both runs share the list, which stays empty.
    apply(add, S(kAdd) + S(";db.panValid=0"));
    QVERIFY(validate(add, &warnings).passed);
    Case valid;
    apply(valid, S("db.panValid=1"));
    QVERIFY(validate(valid, &warnings).passed);
    QVERIFY(warnings.isEmpty());
}

// ---- the database side -------------------------------------------------------------------------

void TestOlderDeductee::lookupsBindTheirValues()
{
    // Apostrophes in the challan, the line number and the PAN reach every look-up as values.
    Statement st;
    // The apostrophe in the challan, document number and PAN would break any look-up that pasted
    // them into SQL text.
    const QString challan = S("7'1");
    // Every part is given, so the challan amount is 1000.
    st.challan(challan, {{S("TdsAmt"), 1000}, {S("TDSSUR"), 0}, {S("EduCess"), 0}, {S("TDSINT"), 0},
                         {S("TDSOTH"), 0}, {S("IntAllot"), 0}, {S("OthsAllot"), 0}});
    // The filed row of document 9' has tax 100, and its PAN is marked invalid, which raises the
    // one warning.
    st.tran(challan, S("9'"), 1, 100, {{S("Pan"), S("O'BRIEN12A")}, {S("IsPanValid"), false}, {S("UpdMode"), S("F")}});
    // A Null-tax placeholder whose RTran row with mode A allots 300, so the deductee total is 100
    // + 300.
    st.tran(challan, S("10'"), 2, QVariant());
    st.rtran(challan, S("10'"), 2, S("A"), {{S("TaxAllot"), 300}});
    DbDeducteeLookups lookups(st.db());
    const StatementPeriod period = StatementPeriod::fromSession(st.session);

    DeducteeScreenValues s = baseScreen();
    s.challan = challan;
    s.docNo = S("9'");
    s.pan = S("O'BRIEN12A");
    // A total of 150 against the filed 100 is what the Form 26A check refuses below.
    s.total = S("150");
    s.totalAmount = S("1000");
    s.totalDeducted = S("400");
    QStringList warnings;
    const auto collect = [&warnings](const ValidationMessage& m) {
        warnings << m.text;
        return MsgAnswer::Ok;
    };
    ValidationOutcome out = older::ValidateDeducteeRecord(s, period, lookups, collect);
    QCOMPARE(warnings.size(), 1);                              // the filed PAN is reported invalid
    QCOMPARE(out.totalDeducted, Money::fromRupees(400));       // filed 100 + added 300
    QCOMPARE(out.allocatable, Money::fromRupees(1000));
    // The Form 26A row was found.
    QCOMPARE(out.refusal->text, S("Update in 'Total Income Tax Deducted at Source' is not allowed as 26A has been "
                                  "submitted for this PAN"));

    // The added row: its required boxes are checked.
    s.ddSrNo = S("2");
    s.docNo = S("10'");
    s.rPan.clear();
    out = older::ValidateDeducteeRecord(s, period, lookups, collect);
    QCOMPARE(out.refusal->text, S("PAN Can not Be Empty"));

    // A corrected nil challan.
    st.fx->row(S("RChallan"), {{S("Period"), challan}, {S("NilChln"), S("Y")}, {S("vAvoMode"), S("M")}});
    s = baseScreen();
    s.challan = challan;
    s.docNo = S("9'");
    s.total = S("100");
    s.totalAmount = S("1000");
    s.totalDeducted = S("400");
    out = older::ValidateDeducteeRecord(s, period, lookups, collect);
    QCOMPARE(out.refusal->text,
             S("Nil challans/transfer vouchers the remarks for lower or non-deduction is mandatory"));
}

void TestOlderDeductee::nullChallanPartKeepsAllocatable()
{
    // The interest part is Null on both sides: it counts 0 instead of emptying the allocatable
    // Amount (which would refuse every save with the balance message).
    Statement st;
    // TDSINT is left Null in the Challan row: 900 + 50 + 50 + Null still gives the challan amount
    // 1000.
    st.challan(S("1"), {{S("TdsAmt"), 900}, {S("TDSSUR"), 50}, {S("EduCess"), 50}, {S("TDSOTH"), 0},
                        {S("IntAllot"), 0}, {S("OthsAllot"), 0}});
    st.tran(S("1"), S("5"), 1, 100);
    DbDeducteeLookups lookups(st.db());
    QCOMPARE(ChallanAmount(st.db(), S("1")), Money::fromRupees(1000));
    DeducteeScreenValues s = baseScreen();
    s.totalAmount = S("1000");
    // The box says 0, so the allocatable of 1000 comes from the look-up and not from the screen.
    s.allocatable = S("0");
    s.rPaid = S("200");
    const ValidationOutcome out =
        older::ValidateDeducteeRecord(s, StatementPeriod::fromSession(st.session), lookups, [](const auto&) {
            return MsgAnswer::Ok;
        });
    QVERIFY2(out.passed, qPrintable(out.refusal ? out.refusal->text : QString()));
    QCOMPARE(out.allocatable, Money::fromRupees(1000));
    QCOMPARE(out.balance, Money::fromRupees(800));   // 1000 - 100 + the row's old 100 - the new 200
}

void TestOlderDeductee::challanTotals_data()
{
    QTest::addColumn<QString>("corrections");   // rows of RTran: docNo:mode:taxAllot, "" for Null
    QTest::addColumn<QString>("total");
    // Filed rows 400 + 200 = 600; the Null placeholder adds nothing.
    QTest::newRow("filed rows only") << S("") << S("600");
    // Deleting document 11 drops its 200: 600 - 200 = 400.
    QTest::newRow("deleted row drops its filed tax") << S("11:D:0") << S("400");
    // An update replaces 200 with 50: 400 + 50 = 450; a Null update keeps the filed 200.
    QTest::newRow("update replaces the filed tax") << S("11:U:50") << S("450");
    QTest::newRow("update leaving the tax Null keeps it") << S("11:U:") << S("600");
    // The added row's 75 joins the 600 once.
    QTest::newRow("added row counts once") << S("20:A:75") << S("675");
    // Document 30 belongs to challan 2, so its update leaves challan 1 at 600.
    QTest::newRow("update of another challan's row") << S("30:U:1") << S("600");
}

void TestOlderDeductee::challanTotals()
{
    QFETCH(QString, corrections);
    QFETCH(QString, total);
    Statement st;
    st.challan(S("1"), {{S("PendingBalance"), 12.5}});
    st.challan(S("2"));
    st.tran(S("1"), S("10"), 1, 400);
    st.tran(S("1"), S("11"), 2, 200);
    st.tran(S("1"), S("20"), 3, QVariant());   // placeholder of an added row
    st.tran(S("2"), S("30"), 1, 70);
    for (const QString& c : corrections.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = c.split(QLatin1Char(':'));
        // Document 30 is the only row on challan 2.
        const QString period = f[0] == S("30") ? S("2") : S("1");
        // Correction rows get serial 0; an empty allotment becomes Null.
        st.rtran(period, f[0], 0, f[1], {{S("TaxAllot"), f[2].isEmpty() ? QVariant() : QVariant(f[2].toDouble())}});
    }
    const ChallanTotals t = ComputeChallanTotals(st.db(), S("1"));
    QCOMPARE(PlainNumber(t.deducteeTotal), total);
    // The 12.5 given as challan 1's PendingBalance comes back as raw 125000.
    QCOMPARE(t.pendingBalance, std::optional<Money>(Money::fromRaw(125000)));
    QCOMPARE(t.annexAmount, std::optional<Money>(Money()));   // Null shows as 0
    // Challan 3 has no Challan row: its total is 0 and it has no pending balance.
    QCOMPARE(PlainNumber(ComputeChallanTotals(st.db(), S("3")).deducteeTotal), S("0"));
    QVERIFY(!ComputeChallanTotals(st.db(), S("3")).pendingBalance);   // no row: the boxes keep their text
}

void TestOlderDeductee::undelete_data()
{
    QTest::addColumn<double>("otherTax");
    QTest::addColumn<bool>("refused");
    // Challan of 1000; the deleted row filed 600. The other row's 400 fills it exactly.
    QTest::newRow("back within the challan") << 400.0 << false;
    // 600 + 400.01 = 1000.01 goes over the challan by a paisa; 1000.5 is over even without the
    // deleted row.
    QTest::newRow("back over the challan by its filed tax") << 400.01 << true;
    QTest::newRow("total already over the challan") << 1000.5 << true;
}

void TestOlderDeductee::undelete()
{
    QFETCH(double, otherTax);
    QFETCH(bool, refused);
    Statement st;
    // Every part but TdsAmt is 0, so the challan amount is 1000.
    st.challan(S("1"), {{S("TdsAmt"), 1000}, {S("TDSSUR"), 0}, {S("EduCess"), 0}, {S("TDSINT"), 0}, {S("TDSOTH"), 0}});
    st.tran(S("1"), S("10"), 1, 600);
    st.tran(S("1"), S("11"), 2, otherTax);
    // The correction row deletes document 10, which filed 600.
    st.rtran(S("1"), S("10"), 1, S("D"), {{S("TaxAllot"), 0}, {S("DocAmt"), 0}});
    // Asks whether serial 1, document 10, of challan 1 may come back; it is refused once the other
    // rows' tax plus 600 exceeds the challan.
    const auto refusal = UndeleteRefusal(st.db(), S("1"), 1, S("10"));
    QCOMPARE(bool(refusal), refused);
    if (refusal) {
        QCOMPARE(refusal->text, S("TDS  Deposited for this challan has been Used for Other transactions."));
        QCOMPARE(refusal->title, kDefaultTitle);
        QCOMPARE(refusal->icon, MsgIcon::Critical);
    }
}

void TestOlderDeductee::refreshRow()
{
    Statement st;
    st.challan(S("1"));
    st.challan(S("2"));
    st.challan(S("3"));
    // Fills the columns the refreshed row shows.
    st.tran(S("1"), S("10"), 1, 100.5,
            {{S("PanRef"), S("REF")}, {S("Status"), 1}, {S("DocDt"), QDate(2009, 8, 14)}, {S("GrossAmt"), 100.5},
             {S("SurAmt"), 0}, {S("TdsRate"), 10.5}, {S("PaidCr"), S("N")}, {S("SplSection"), S("L")},
             {S("PostedTds"), 1500}});
    st.tran(S("2"), S("20"), 1, 10);
    st.tran(S("2"), S("21"), 2, 20, {{S("SplSection"), S("A")}});
    st.tran(S("2"), S("22"), 3, 30);

    // One row: that row, with dates day first, Nulls empty and reason "L" empty.
    const auto one = older::RefreshRowValues(st.db(), S("1"), 7);
    QVERIFY(one);
    QCOMPARE(one->size(), 19);
    // Nineteen cells in ListColumns order; index 14 is the reason, where "L" shows empty, and
    // index 16 holds the document number.
    QCOMPARE(*one, QStringList({S("1"), S("Party"), S("15/08/2009"), S("ABCPE1234F"), S("1000"), S("100.5"), S("REF"),
                                S("1"), S("14/08/2009"), S("100.5"), S("0"), S(""), S("10.5"), S("N"), S(""),
                                S("100.5"), S("10"), S(""), S("1500")}));
    // Two or more: the row of the new serial.
    const auto second = older::RefreshRowValues(st.db(), S("2"), 2);
    QVERIFY(second);
    QCOMPARE(second->at(0), S("2"));
    QCOMPARE(second->at(14), S("A"));
    QCOMPARE(second->at(16), S("21"));
    // No row of serial 9 among the three, and challan 3 has no rows: both give nothing.
    QVERIFY(!older::RefreshRowValues(st.db(), S("2"), 9));   // no row of that serial: nothing to append
    QVERIFY(!older::RefreshRowValues(st.db(), S("3"), 1));   // no row at all
    QCOMPARE(older::ListColumns().size(), 19);
    // In column 14 both Null and "L" show empty; in column 13 "L" stays as it is.
    QCOMPARE(older::ListCellText(14, QVariant()), S(""));
    QCOMPARE(older::ListCellText(14, S("L")), S(""));
    QCOMPARE(older::ListCellText(13, S("L")), S("L"));
}

// Runs the tests with a non-GUI application object.
QTEST_GUILESS_MAIN(TestOlderDeductee)
#include "tst_olderdeductee.moc"
