// The salary screens' amounts: the chains of derived totals of the three editors, the key rules
// (numeric, signed, PAN and the older editors' bounds), the "0" of a box left empty and the
// Chapter VI-A comparisons of the newest editor.
#include "salary/SalaryScreen.h"
#include <QtTest>

using namespace mendora;

namespace {

// Every test builds its screen here, so each period is for Form 24Q; only the year text changes,
// and the rows named 1819, 1314 and 1213 rely on that text to pick which editor's rules the screen
// runs.
SalaryScreen screenFor(const QString& fyText, const QString& quarter = QStringLiteral("Q4"))
{
    // The Q4 default matters to the 80CCF/80CCG rows, whose 25000 bound is stated for 2012-13 Q4
    // of Form 24Q and later.
    return SalaryScreen(StatementPeriod::make(QStringLiteral("24Q"), fyText, quarter));
}

// Writes "box=text" entries in order, each running its change rules.
void apply(SalaryScreen& screen, const QStringList& writes)
{
    for (const QString& w : writes) {
        // The split is at the first '=', so a later '=' stays in the text, and a write such as
        // "txtRebate=" sets an empty text.
        const qsizetype eq = w.indexOf(QLatin1Char('='));
        // Each write goes through setText, so its change rules run before the next write; the
        // order of the list is the order the rules see.
        screen.setText(w.left(eq), w.mid(eq + 1));
    }
}

// Types a text into a box character by character, as the window hands each change over.
QStringList type(SalaryScreen& screen, const QString& box, const QString& text)
{
    QStringList changed;
    // Typing starts from what the box already holds, so the characters are appended, not typed
    // over.
    QString current = screen.text(box);
    for (QChar c : text) {
        current += c;
        // For "12.5" this writes "1", "12", "12." and "12.5" in turn, and each call returns the
        // boxes that write changed.
        for (const QString& b : screen.setText(box, current)) {
            // A box is kept once, at its first change, so the result lists boxes in the order they
            // first moved, however many characters moved them again.
            if (!changed.contains(b))
                changed.append(b);
        }
    }
    return changed;
}

} // namespace

// Each private slot is a Qt Test case; a slot named X_data supplies the rows, and X runs once for
// each row.
class TestSalaryAmounts : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void amountValue_data();
    void amountValue();
    void chains_data();
    void chains();
    void reportedAmountCarriedThrough();
    void rewritingTheSameTextIsNoChange();
    void exemptionsEnterOnTheNextRun();
    void totalTaxableIncomeOverwritten();
    void frameTotals();
    void amountsBeyondTheRangeHeldAtTheEdge();
    void keyRules_data();
    void keyRules();
    void boundedKeys_data();
    void boundedKeys();
    void emptyToZero_data();
    void emptyToZero();
    void chapterVIA_data();
    void chapterVIA();
    void chapterVIAOnlyInTheNewestEditor();
    void resetCarriedUntilItsFrameIsDone_data();
    void resetCarriedUntilItsFrameIsDone();
};

// The rows show how SalaryAmount reads a text: leading blanks are skipped, reading stops at a
// second point, at a minus that is not first or at a comma, and a text with no number, or an empty
// one, is 0.
void TestSalaryAmounts::amountValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("value");
    QTest::newRow("empty") << "" << "0";
    QTest::newRow("plain") << "112.5" << "112.5";
    QTest::newRow("leading blanks") << "  42" << "42";
    QTest::newRow("second point") << "1.2.3" << "1.2";
    QTest::newRow("minus inside") << "12-3" << "12";
    QTest::newRow("negative") << "-5000" << "-5000";
    QTest::newRow("thousands separator") << "1,500" << "1";
    QTest::newRow("no number") << "abc" << "0";
    QTest::newRow("four decimals") << "0.0001" << "0.0001";
}

void TestSalaryAmounts::amountValue()
{
    QFETCH(QString, text);
    QFETCH(QString, value);
    // The value goes through SalaryAmount and back through SalaryAmountText, so the expected
    // column is the formatted text, e.g. "1.2.3" reads as 1.2 and prints as "1.2".
    QCOMPARE(SalaryAmountText(SalaryAmount(text)), value);
}

// Each row gives "box=text" writes and "box=text" checks; a check with nothing after '=' means the
// chain never wrote that box and it is still empty.
void TestSalaryAmounts::chains_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QStringList>("expected");

    // 100 taxable plus 12.5 reported gives 112.5 for the total salary, and with nothing else typed
    // the same 112.5 runs through income chargeable, gross total income and total taxable income.
    QTest::newRow("1819 taxable and reported")
        << "2019-2020" << QStringList{"txtTaxableAmt=100", "txtReportedAmt=12.5"}
        << QStringList{"txtTotSal=112.5", "txtIncomeChargable=112.5", "txtGrossTotIn=112.5", "txtTotTaxIncome=112.5"};
    // The row expects exactly "0.3", so the sum must not show a binary floating-point remainder.
    QTest::newRow("1819 decimals exact")
        << "2019-2020" << QStringList{"txtTaxableAmt=0.1", "txtReportedAmt=0.2"} << QStringList{"txtTotSal=0.3"};
    // HRA and travel are written before the taxable amount, so their 10500.25 is already in the
    // total when the later writes run: 500000 - 10500.25 - 2400 - 50000 - 0 = 437099.75.
    QTest::newRow("1819 deductions under section 16 and exemptions")
        << "2020-2021"
        << QStringList{"txtHRA=10000", "txtTravel=500.25", "txtTaxableAmt=500000", "txtEntAllowance=0",
                       "txtPtax=2400", "txtStdDed=50000"}
        << QStringList{"txtTotExamptions=10500.25", "txtIncomeChargable=437099.75", "txtGrossTotIn=437099.75"};
    // A standard deduction with no number counts as 0, leaving 1000 chargeable.
    QTest::newRow("1819 standard deduction text without number")
        << "2019-2020" << QStringList{"txtTaxableAmt=1000", "txtStdDed=abc"}
        << QStringList{"txtIncomeChargable=1000"};
    // 300000 + (-50000) + 1000.5 = 251000.5; a negative other-sources amount lowers the total.
    QTest::newRow("1819 house property and other sources")
        << "2019-2020"
        << QStringList{"txtTaxableAmt=300000", "txtOtherSource=-50000", "txtOtherThenHPSource=1000.5"}
        << QStringList{"txtGrossTotIn=251000.5", "txtTotTaxIncome=251000.5"};
    // 120 - 125 = -5; neither net tax nor shortfall is held at zero.
    QTest::newRow("1819 net tax below the rebate")
        << "2019-2020" << QStringList{"txtIncomeTax=120", "txtRebate=125"}
        << QStringList{"txtNetIncome=-5", "txtShorfall=-5"};
    // Net tax is 10000 + 1000 + 440 - 0 - 500 = 10940, tax deducted is 9000 + 1000 = 10000, so the
    // shortfall is 940.
    QTest::newRow("1819 net tax and shortfall")
        << "2019-2020"
        << QStringList{"txtIncomeTax=10000", "txtSurcharge=1000", "txtEduCess=440", "txtRebate=0", "txtRelief=500",
                       "txtDedSource=9000", "txtReportedTaxSrc=1000"}
        << QStringList{"txtNetIncome=10940", "txtTotTaxDed=10000", "txtShorfall=940"};
    // In this editor an 80D amount typed on its own leaves the Chapter VI-A total empty, so total
    // taxable income stays 1000.
    QTest::newRow("1819 chapter VI-A typed but not carried")
        << "2019-2020" << QStringList{"txtTaxableAmt=1000", "txt80d=250"}
        << QStringList{"txtGrossTotAmt=", "txtTotTaxIncome=1000"};

    // 50000 - 2500 - 5000 = 42500 chargeable, less 5000 gives 37500; the deductions add to 10000 +
    // 500 + 0.5 = 10500.5, so 37500 - 10500.5 = 26999.5.
    QTest::newRow("1314 income chain")
        << "2014-2015"
        << QStringList{"txtTotSal=50000", "txtPtax=2500", "txtEntAllowance=5000", "txtOtherSource=-5000",
                       "txt80c=10000", "txt80ccf=500", "txtOtherAmt=0.5"}
        << QStringList{"txtIncomeChargable=42500", "txtGrossTotIn=37500", "txtGrossTotAmt=10500.5",
                       "txtTotTaxIncome=26999.5"};
    // 10000 + 0 + 300 = 10300 net tax, and 10300 - 9000 = 1300 shortfall.
    QTest::newRow("1314 net tax")
        << "2015-2016" << QStringList{"txtIncomeTax=10000", "txtSurcharge=0", "txtEduCess=300", "txtTotTaxDed=9000"}
        << QStringList{"txtNetIncome=10300", "txtShorfall=1300"};
    // Relief is subtracted: 10000 + 300 - 500 = 9800.
    QTest::newRow("1314 relief")
        << "2015-2016" << QStringList{"txtIncomeTax=10000", "txtEduCess=300", "txtRelief=500"}
        << QStringList{"txtNetIncome=9800"};
    // In this editor the total salary and total tax deducted are typed, so writing their parts
    // leaves them and the shortfall empty.
    QTest::newRow("1314 total salary and tax deducted are typed")
        << "2016-2017" << QStringList{"txtTaxableAmt=100", "txtReportedAmt=50", "txtDedSource=10"}
        << QStringList{"txtTotSal=", "txtTotTaxDed=", "txtShorfall="};
    // 40000 - 50000 = -10000 is kept negative through to total taxable income.
    QTest::newRow("1213 loss from other sources")
        << "2012-2013" << QStringList{"txtTotSal=40000", "txtOtherSource=-50000"}
        << QStringList{"txtIncomeChargable=40000", "txtGrossTotIn=-10000", "txtTotTaxIncome=-10000"};
    // "12-3" reads as 12, so 100 + 12 = 112.
    QTest::newRow("1213 other sources with a minus inside")
        << "2011-2012" << QStringList{"txtTotSal=100", "txtOtherSource=12-3"} << QStringList{"txtGrossTotIn=112"};
}

// Only the boxes a row lists are checked; any other box the chain touched is not looked at.
void TestSalaryAmounts::chains()
{
    QFETCH(QString, fyText);
    QFETCH(QStringList, writes);
    QFETCH(QStringList, expected);
    SalaryScreen screen = screenFor(fyText);
    apply(screen, writes);
    for (const QString& e : expected) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        QCOMPARE(screen.text(e.left(eq)), e.mid(eq + 1));
    }
}

void TestSalaryAmounts::reportedAmountCarriedThrough()
{
    SalaryScreen screen = screenFor(QStringLiteral("2018-2019"));
    // These boxes are written as 0 before the typing starts, so the typed characters run their
    // rules against text rather than empty boxes.
    for (const char* box : {"txtTotSal", "txtEntAllowance", "txtPtax", "txtStdDed", "txtGrossTotAmt", "txtOtherSource",
                            "txtOtherThenHPSource"})
        screen.setText(QLatin1String(box), QStringLiteral("0"));
    screen.setText(QStringLiteral("txtTaxableAmt"), QStringLiteral("100"));
    // The result merges the changes of all four partial texts, in the order each box first
    // changed.
    const QStringList changed = type(screen, QStringLiteral("txtReportedAmt"), QStringLiteral("12.5"));
    QCOMPARE(screen.text(QStringLiteral("txtTotSal")), QStringLiteral("112.5"));
    QCOMPARE(screen.text(QStringLiteral("txtIncomeChargable")), QStringLiteral("112.5"));
    QCOMPARE(screen.text(QStringLiteral("txtGrossTotIn")), QStringLiteral("112.5"));
    QCOMPARE(screen.text(QStringLiteral("txtTotTaxIncome")), QStringLiteral("112.5"));
    // The exemption total is written again with the text it holds: no change.
    QCOMPARE(changed,
             (QStringList{"txtReportedAmt", "txtTotSal", "txtIncomeChargable", "txtGrossTotIn", "txtTotTaxIncome"}));
}

// setText reports a box only when its text really changes, and recomputing totals that already
// hold their values reports nothing.
void TestSalaryAmounts::rewritingTheSameTextIsNoChange()
{
    SalaryScreen screen = screenFor(QStringLiteral("2019-2020"));
    screen.setText(QStringLiteral("txtTaxableAmt"), QStringLiteral("100"));
    // Writing the text a box already holds returns an empty list.
    QCOMPARE(screen.setText(QStringLiteral("txtTaxableAmt"), QStringLiteral("100")), QStringList());
    // procChargeableIncome writes the exemption total, which runs it again: each box is reported once.
    screen.setText(QStringLiteral("txtGratuity"), QStringLiteral("40"));
    // The gratuity of 40 is in the exemption total, and writing that total runs this computation
    // again, yet each box is still listed once.
    const QStringList changed = screen.procChargeableIncome();
    QCOMPARE(changed, (QStringList{"txtTotExamptions", "txtIncomeChargable", "txtGrossTotIn", "txtTotTaxIncome"}));
    // 100 - 40 = 60.
    QCOMPARE(screen.text(QStringLiteral("txtIncomeChargable")), QStringLiteral("60"));
    // A second run finds every box already right and returns nothing.
    QCOMPARE(screen.procChargeableIncome(), QStringList());
    // Net tax of the older editors has no rebate term.
    SalaryScreen older = screenFor(QStringLiteral("2016-2017"));
    older.setText(QStringLiteral("txtIncomeTax"), QStringLiteral("500"));
    older.setText(QStringLiteral("txtRebate"), QStringLiteral("100"));
    // The older net tax stays 500 whatever the rebate holds.
    QCOMPARE(older.text(QStringLiteral("txtNetIncome")), QStringLiteral("500"));
    // Recomputing finds 500 already there, so nothing is listed.
    QCOMPARE(older.ComputeNetIncomeTax(), QStringList());
}

// Changing an exemption alone does not move the exemption total; the total and income chargeable
// catch up on the next run of the chain.
void TestSalaryAmounts::exemptionsEnterOnTheNextRun()
{
    SalaryScreen screen = screenFor(QStringLiteral("2019-2020"));
    screen.setText(QStringLiteral("txtTaxableAmt"), QStringLiteral("100000"));
    screen.setText(QStringLiteral("txtPtax"), QStringLiteral("0"));
    // Only the HRA box itself is reported, so income chargeable keeps 100000.
    QCOMPARE(screen.setText(QStringLiteral("txtHRA"), QStringLiteral("5000")), QStringList{"txtHRA"});
    QCOMPARE(screen.text(QStringLiteral("txtIncomeChargable")), QStringLiteral("100000"));
    // This write runs the chain: the exemption total becomes 5000 and income chargeable 100000 -
    // 5000 - 2500 = 92500.
    screen.setText(QStringLiteral("txtPtax"), QStringLiteral("2500"));
    QCOMPARE(screen.text(QStringLiteral("txtTotExamptions")), QStringLiteral("5000"));
    QCOMPARE(screen.text(QStringLiteral("txtIncomeChargable")), QStringLiteral("92500"));
}

// In each editor a typed total taxable income is kept until a later chain writes it again.
void TestSalaryAmounts::totalTaxableIncomeOverwritten()
{
    for (const char* fy : {"2019-2020", "2014-2015", "2011-2012"}) {
        SalaryScreen screen = screenFor(QLatin1String(fy));
        screen.setText(QStringLiteral("txtTotSal"), QStringLiteral("1000"));
        screen.setText(QStringLiteral("txtTaxableAmt"), QStringLiteral("1000"));
        QCOMPARE(screen.text(QStringLiteral("txtTotTaxIncome")), QStringLiteral("1000"));
        // The typed 990 is kept, and only the typed box is reported changed.
        QCOMPARE(screen.setText(QStringLiteral("txtTotTaxIncome"), QStringLiteral("990")),
                 QStringList{"txtTotTaxIncome"});
        // The next change of the Chapter VI-A total computes it again.
        screen.setText(QStringLiteral("txtGrossTotAmt"), QStringLiteral("100"));
        // 1000 less the Chapter VI-A total of 100 gives 900, replacing the typed 990.
        QCOMPARE(screen.text(QStringLiteral("txtTotTaxIncome")), QStringLiteral("900"));
    }
    // In the older editors a deduction recomputes the total at once.
    SalaryScreen older = screenFor(QStringLiteral("2012-2013"));
    older.setText(QStringLiteral("txtTotSal"), QStringLiteral("1000"));
    older.setText(QStringLiteral("txtTotTaxIncome"), QStringLiteral("5"));
    // In the oldest editor the 80C write alone recomputes the total at once: 1000 - 1 = 999,
    // replacing the typed 5.
    older.setText(QStringLiteral("txt80c"), QStringLiteral("1"));
    QCOMPARE(older.text(QStringLiteral("txtTotTaxIncome")), QStringLiteral("999"));
}

// In the newest editor a frame's boxes feed their total only when applyFrameTotal runs, as a
// frame's Ok does.
void TestSalaryAmounts::frameTotals()
{
    SalaryScreen screen = screenFor(QStringLiteral("2023-2024"));
    apply(screen, {"txtGrossSalA=100", "txtPerquisitesB=50", "txtProfitsInLieuC=0.5", "txtReportedAmt=0"});
    // Writing the section 17 parts leaves the taxable amount empty until the frame total is
    // applied.
    QCOMPARE(screen.text(QStringLiteral("txtTaxableAmt")), QString());
    screen.applyFrameTotal(SalaryScreen::FrameTotal::Taxable);
    // 100 + 50 + 0.5 = 150.5, and with 0 reported the total salary is 150.5 too.
    QCOMPARE(screen.text(QStringLiteral("txtTaxableAmt")), QStringLiteral("150.5"));
    QCOMPARE(screen.text(QStringLiteral("txtTotSal")), QStringLiteral("150.5"));

    apply(screen, {"txtTravel=10", "txtGratuity=1", "txtPension=2", "txtLeaveEncash=3", "txtHRA=4", "txtOtherSec=5",
                   "txtOtherSplAllowance=6"});
    // The returned list begins with the exemption total, the box the frame writes first.
    const QStringList changed = screen.applyFrameTotal(SalaryScreen::FrameTotal::Exemptions);
    QCOMPARE(changed.first(), QStringLiteral("txtTotExamptions"));
    // 10 + 1 + 2 + 3 + 4 + 5 + 6 = 31, and 150.5 - 31 = 119.5 chargeable, with the empty deduction
    // boxes counted as 0.
    QCOMPARE(screen.text(QStringLiteral("txtTotExamptions")), QStringLiteral("31"));
    QCOMPARE(screen.text(QStringLiteral("txtIncomeChargable")), QStringLiteral("119.5"));

    // The eleven deductible amounts, not the gross or qualifying ones.
    screen.applyFrameTotal(SalaryScreen::FrameTotal::ChapterVIA);
    // With every deduction box empty the applied total is written as "0", not left empty.
    QCOMPARE(screen.text(QStringLiteral("txtGrossTotAmt")), QStringLiteral("0"));
    apply(screen, {"txt80ccg=1", "txtOtherAmt=2", "txt80c=3", "txt80ccc=4", "txt80cccd1=5", "txt80ccd1b=6",
                   "txt80ccd2=7", "txt80d=8", "txt80e=9", "txt80g=10", "txt80tta=11.5", "txt80C_Gross=1000",
                   "txt80g_Qualifying=1000"});
    // Typing deductions alone leaves total taxable income at 119.5.
    QCOMPARE(screen.text(QStringLiteral("txtTotTaxIncome")), QStringLiteral("119.5"));
    screen.applyFrameTotal(SalaryScreen::FrameTotal::ChapterVIA);
    // The eleven amounts add to 1 + 2 + … + 10 + 11.5 = 66.5, and the 1000 gross and qualifying
    // entries are left out, so 119.5 - 66.5 = 53.
    QCOMPARE(screen.text(QStringLiteral("txtGrossTotAmt")), QStringLiteral("66.5"));
    QCOMPARE(screen.text(QStringLiteral("txtTotTaxIncome")), QStringLiteral("53"));
}

// Amounts are held at 100000000000000 at most: the sum of two 999999999999999 amounts shows that
// edge, and a 1e300 standard deduction takes the whole salary, leaving 0.
void TestSalaryAmounts::amountsBeyondTheRangeHeldAtTheEdge()
{
    SalaryScreen screen = screenFor(QStringLiteral("2019-2020"));
    apply(screen, {"txtStdDed=1e300", "txtTaxableAmt=999999999999999", "txtReportedAmt=999999999999999"});
    QCOMPARE(screen.text(QStringLiteral("txtTotSal")), QStringLiteral("100000000000000"));
    QCOMPARE(screen.text(QStringLiteral("txtIncomeChargable")), QStringLiteral("0"));
    screen.setText(QStringLiteral("txtStdDed"), QStringLiteral("-1e300"));
    // With the deduction at -1e300 the result is held at the same upper edge, not grown past it.
    QCOMPARE(screen.text(QStringLiteral("txtIncomeChargable")), QStringLiteral("100000000000000"));
}

// filterKey returns the key to pass on, 0 to swallow it, or another key, as when a small PAN
// letter comes back as a capital.
void TestSalaryAmounts::keyRules_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("passed");
    // The capital the PAN rows expect back.
    const int A = 'A';
    QTest::newRow("numeric digit") << "2019-2020" << "txtPtax" << int('7') << int('7');
    QTest::newRow("numeric letter") << "2019-2020" << "txtPtax" << int('a') << 0;
    QTest::newRow("numeric point") << "2019-2020" << "txtIncomeTax" << int('.') << int('.');
    QTest::newRow("numeric minus") << "2019-2020" << "txtIncomeTax" << int('-') << 0;
    // Escape (27) is swallowed in a numeric box, while backspace (8) passes.
    QTest::newRow("numeric escape") << "2019-2020" << "txtIncomeTax" << 27 << 0;
    QTest::newRow("numeric backspace") << "2019-2020" << "txtIncomeTax" << 8 << 8;
    QTest::newRow("numeric gross amount of section 17") << "2019-2020" << "txtGrossSalA" << int('x') << 0;
    // Total taxable income may be typed over, but only as an unsigned number.
    QTest::newRow("total taxable income numeric") << "2019-2020" << "txtTotTaxIncome" << int('-') << 0;
    QTest::newRow("standard deduction any") << "2019-2020" << "txtStdDed" << int('x') << int('x');
    QTest::newRow("gross box any") << "2019-2020" << "txt80C_Gross" << int('-') << int('-');
    QTest::newRow("lender PAN any") << "2019-2020" << "txtLenderPAN1" << int('a') << int('a');
    QTest::newRow("signed minus") << "2019-2020" << "txtOtherSource" << int('-') << int('-');
    QTest::newRow("signed point") << "2019-2020" << "txtOtherSource" << int('.') << int('.');
    QTest::newRow("signed letter") << "2019-2020" << "txtOtherSource" << int('e') << 0;
    // Key 22 passes in a signed box; the bounded rows treat 22 as a paste.
    QTest::newRow("signed control") << "2014-2015" << "txtOtherSource" << 22 << 22;
    QTest::newRow("signed older") << "2011-2012" << "txtOtherSource" << int('-') << int('-');
    QTest::newRow("pan small letter") << "2019-2020" << "txtEmpPan" << int('a') << A;
    QTest::newRow("pan capital") << "2014-2015" << "txtEmpPan" << A << A;
    QTest::newRow("pan digit") << "2011-2012" << "txtEmpPan" << int('5') << int('5');
    QTest::newRow("pan minus") << "2019-2020" << "txtEmpPan" << int('-') << 0;
    QTest::newRow("pan point") << "2014-2015" << "txtEmpPan" << int('.') << 0;
    QTest::newRow("pan double quote") << "2019-2020" << "txtEmpPan" << int('"') << 0;
    QTest::newRow("pan apostrophe") << "2019-2020" << "txtEmpPan" << int('\'') << 0;
    QTest::newRow("pan backtick") << "2019-2020" << "txtEmpPan" << int('`') << 0;
    // A PAN box lets '#' and a blank through while it swallows both quote marks, the backtick,
    // minus and point.
    QTest::newRow("pan number sign") << "2019-2020" << "txtEmpPan" << int('#') << int('#');
    QTest::newRow("pan blank") << "2019-2020" << "txtEmpPan" << int(' ') << int(' ');
    QTest::newRow("pan backspace") << "2019-2020" << "txtEmpPan" << 8 << 8;
    QTest::newRow("older taxable amount numeric") << "2014-2015" << "txtTaxableAmt" << int('x') << 0;
    QTest::newRow("superannuation rate numeric") << "2014-2015" << "txtAverageRate" << int('%') << 0;
}

// The screen is const here, so filterKey only judges the key and leaves the boxes as they are.
void TestSalaryAmounts::keyRules()
{
    QFETCH(QString, fyText);
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(int, passed);
    const SalaryScreen screen = screenFor(fyText);
    QCOMPARE(screen.filterKey(box, key), passed);
}

// A bounded box judges a key by the text it would make, against a bound from the year and from
// other boxes; each row sets those boxes up first.
void TestSalaryAmounts::boundedKeys_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");

    // A total salary of 10000000 keeps the gross-total-income bound out of the way, so only the
    // year's bound decides.
    const QStringList bigIncome{"txtTotSal=10000000"};
    // 80C: 100000 for every year up to 2013-14, then 150000; and within the gross total income.
    QTest::newRow("80C 2012-13 reaches 100000") << "2012-2013" << (bigIncome + QStringList{"txt80c=10000"}) << "txt80c"
                                                << int('0') << true;
    QTest::newRow("80C 2012-13 beyond 100000") << "2012-2013" << (bigIncome + QStringList{"txt80c=100000"})
                                               << "txt80c" << int('0') << false;
    // "100000." is still worth 100000, so the point passes, while "100000.5" in the next row is
    // over.
    QTest::newRow("80C 2013-14 at 100000 then point") << "2013-2014" << (bigIncome + QStringList{"txt80c=100000"})
                                                      << "txt80c" << int('.') << true;
    QTest::newRow("80C 2013-14 100000.5") << "2013-2014" << (bigIncome + QStringList{"txt80c=100000."}) << "txt80c"
                                          << int('5') << false;
    // From 2014-15 the bound is 150000: "15000" plus '0' passes, plus '1' makes 150001 and is
    // refused.
    QTest::newRow("80C 2014-15 reaches 150000") << "2014-2015" << (bigIncome + QStringList{"txt80c=15000"})
                                                << "txt80c" << int('0') << true;
    QTest::newRow("80C 2014-15 beyond 150000") << "2014-2015" << (bigIncome + QStringList{"txt80c=15000"})
                                               << "txt80c" << int('1') << false;
    // The income of 5000 is the tighter bound here: "500" plus '1' is 5001.
    QTest::newRow("80C over the gross total income") << "2014-2015" << QStringList{"txtTotSal=5000", "txt80c=500"}
                                                     << "txt80c" << int('1') << false;
    // With nothing typed the gross total income is 0, so 0 passes and 1 does not.
    QTest::newRow("80C zero against zero income") << "2014-2015" << QStringList{} << "txt80c" << int('0') << true;
    QTest::newRow("80C one against zero income") << "2014-2015" << QStringList{} << "txt80c" << int('1') << false;
    // In 2016-17 the bound is 150000, and the expected refusal matches the text "1500002" the
    // digit would make.
    QTest::newRow("80C typed over a selection") << "2016-2017" << (bigIncome + QStringList{"txt80c=150000"})
                                                << "txt80c" << int('2') << false;
    // Backspace is judged by the current value: 150000 is over the 100000 bound and refused,
    // though the shortened 15000 would be within.
    QTest::newRow("80C backspace over the bound") << "2013-2014" << (bigIncome + QStringList{"txt80c=150000"})
                                                  << "txt80c" << 8 << false;
    QTest::newRow("80C backspace within") << "2013-2014" << (bigIncome + QStringList{"txt80c=1500"}) << "txt80c" << 8
                                          << true;
    QTest::newRow("80C letter") << "2013-2014" << bigIncome << "txt80c" << int('k') << false;
    QTest::newRow("80C escape") << "2013-2014" << bigIncome << "txt80c" << 27 << false;

    // 80CCF / 80CCG: 20000 up to 2011-12, 25000 for 2012-13 Q4 of Form 24Q and later.
    QTest::newRow("80CCF 2011-12 reaches 20000") << "2011-2012" << (bigIncome + QStringList{"txt80ccf=2000"})
                                                 << "txt80ccf" << int('0') << true;
    QTest::newRow("80CCF 2011-12 20001") << "2011-2012" << (bigIncome + QStringList{"txt80ccf=2000"}) << "txt80ccf"
                                         << int('1') << false;
    // From 2012-13 the bound is 25000, and the 2015-16 row shows it still holds then.
    QTest::newRow("80CCG 2012-13 reaches 25000") << "2012-2013" << (bigIncome + QStringList{"txt80ccf=2500"})
                                                 << "txt80ccf" << int('0') << true;
    QTest::newRow("80CCG 2012-13 25001") << "2012-2013" << (bigIncome + QStringList{"txt80ccf=2500"}) << "txt80ccf"
                                         << int('1') << false;
    QTest::newRow("80CCG 2015-16 25001") << "2015-2016" << (bigIncome + QStringList{"txt80ccf=2500"}) << "txt80ccf"
                                         << int('1') << false;

    // Other Chapter VI-A: only within the gross total income.
    const QStringList full{"txtTotSal=120000", "txt80c=100000", "txt80ccf=20000"};
    QTest::newRow("other deduction zero at the income") << "2011-2012" << full << "txtOtherAmt" << int('0') << true;
    QTest::newRow("other deduction above the income") << "2011-2012" << full << "txtOtherAmt" << int('1') << false;

    // Deductions under section 16 within the total salary.
    const QStringList salary{"txtTotSal=50000", "txtPtax=2500"};
    QTest::newRow("entertainment up to the difference") << "2014-2015" << (salary + QStringList{"txtEntAllowance=4750"})
                                                        << "txtEntAllowance" << int('0') << true;
    QTest::newRow("entertainment above the difference")
        << "2014-2015" << (salary + QStringList{"txtEntAllowance=4750"}) << "txtEntAllowance" << int('1') << false;
    // 47500 + "250" with '1' appended = 47500 + 2501 = 50001, over the 50000 salary.
    QTest::newRow("professional tax above the difference")
        << "2011-2012" << QStringList{"txtTotSal=50000", "txtEntAllowance=47500", "txtPtax=250"} << "txtPtax"
        << int('1') << false;

    // Tax boxes.
    QTest::newRow("income tax up to the taxable income")
        << "2014-2015" << QStringList{"txtTotSal=1000", "txtIncomeTax=100"} << "txtIncomeTax" << int('0') << true;
    QTest::newRow("income tax above the taxable income")
        << "2014-2015" << QStringList{"txtTotSal=1000", "txtIncomeTax=100"} << "txtIncomeTax" << int('1') << false;
    const QStringList tax{"txtTotSal=100000", "txtIncomeTax=1000"};
    // Surcharge and cess are each bounded by the income tax of 1000: 1000 passes, 1001 is refused.
    QTest::newRow("surcharge equal to the tax") << "2014-2015" << (tax + QStringList{"txtSurcharge=100"})
                                                << "txtSurcharge" << int('0') << true;
    QTest::newRow("surcharge above the tax") << "2014-2015" << (tax + QStringList{"txtSurcharge=100"})
                                             << "txtSurcharge" << int('1') << false;
    QTest::newRow("cess above the tax") << "2012-2013" << (tax + QStringList{"txtEduCess=100"}) << "txtEduCess"
                                        << int('1') << false;
    // "5" plus '9' is 59, within the tax of 100.
    QTest::newRow("surcharge judged as appended") << "2014-2015"
                                                  << QStringList{"txtTotSal=1000", "txtIncomeTax=100", "txtSurcharge=5"}
                                                  << "txtSurcharge" << int('9') << true;
    // "90" plus '5' is 905, over 100.
    QTest::newRow("surcharge appended beyond the tax")
        << "2014-2015" << QStringList{"txtTotSal=1000", "txtIncomeTax=100", "txtSurcharge=90"} << "txtSurcharge"
        << int('5') << false;
    // The surcharge of 500 was typed while the tax was 1000; once the tax is 100, backspace is
    // refused because the current 500 is over.
    QTest::newRow("surcharge backspace after the tax was lowered")
        << "2014-2015" << QStringList{"txtTotSal=1000", "txtIncomeTax=1000", "txtSurcharge=500", "txtIncomeTax=100"}
        << "txtSurcharge" << 8 << false;
    // A paste (22) is judged by the current 5, which is within 100.
    QTest::newRow("paste judged by the current value")
        << "2014-2015" << QStringList{"txtTotSal=1000", "txtIncomeTax=100", "txtSurcharge=5"} << "txtSurcharge" << 22
        << true;
    // Relief is bounded by tax, surcharge and cess together: 100 + 10 + 3 = 113, so "113" passes
    // and "114" does not.
    const QStringList relief{"txtTotSal=100000", "txtIncomeTax=100", "txtSurcharge=10", "txtEduCess=3"};
    QTest::newRow("relief up to tax, surcharge and cess") << "2012-2013" << (relief + QStringList{"txtRelief=11"})
                                                          << "txtRelief" << int('3') << true;
    QTest::newRow("relief above them") << "2012-2013" << (relief + QStringList{"txtRelief=11"}) << "txtRelief"
                                       << int('4') << false;
}

void TestSalaryAmounts::boundedKeys()
{
    QFETCH(QString, fyText);
    QFETCH(QStringList, setup);
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(bool, accepted);
    SalaryScreen screen = screenFor(fyText);
    apply(screen, setup);
    // The bounded boxes pass a key unchanged or swallow it; they never return another key.
    QCOMPARE(screen.filterKey(box, key), accepted ? key : 0);
}

// Leaving some boxes empty writes "0" into them, others stay empty; only a truly empty text
// counts, so blanks are kept.
void TestSalaryAmounts::emptyToZero_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    QTest::newRow("1819 professional tax") << "2019-2020" << "txtPtax" << "" << "0";
    QTest::newRow("1819 blanks stay") << "2019-2020" << "txtPtax" << "  " << "  ";
    QTest::newRow("1819 rebate stays empty") << "2019-2020" << "txtRebate" << "" << "";
    QTest::newRow("1819 other sources stay empty") << "2019-2020" << "txtOtherThenHPSource" << "" << "";
    QTest::newRow("1819 total tax deducted") << "2019-2020" << "txtTotTaxDed" << "" << "0";
    QTest::newRow("1819 80CCG") << "2019-2020" << "txt80ccg" << "" << "0";
    QTest::newRow("1819 80D stays empty") << "2019-2020" << "txt80d" << "" << "";
    QTest::newRow("1819 reported amount stays empty") << "2019-2020" << "txtReportedAmt" << "" << "";
    QTest::newRow("1314 80C") << "2015-2016" << "txt80c" << "" << "0";
    QTest::newRow("1314 total tax deducted") << "2015-2016" << "txtTotTaxDed" << "" << "0";
    QTest::newRow("1314 tax deducted at source stays empty") << "2015-2016" << "txtDedSource" << "" << "";
    QTest::newRow("1213 relief") << "2010-2011" << "txtRelief" << "" << "0";
    QTest::newRow("1213 chapter VI-A total") << "2010-2011" << "txtGrossTotAmt" << "" << "0";
    QTest::newRow("1213 income chargeable stays empty") << "2010-2011" << "txtIncomeChargable" << "" << "";
    QTest::newRow("1213 filled box untouched") << "2010-2011" << "txtTotSal" << "12" << "12";
}

void TestSalaryAmounts::emptyToZero()
{
    QFETCH(QString, fyText);
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, after);
    SalaryScreen screen = screenFor(fyText);
    // Writing 7 first makes the write of before a real change even when before is empty, as a
    // fresh box already is.
    screen.setText(box, QStringLiteral("7"));
    screen.setText(box, before);
    const auto result = screen.leave(box);
    QCOMPARE(screen.text(box), after);
    QVERIFY(!result.message);
    // A box is listed changed only when leaving rewrote its text.
    QCOMPARE(result.changed.contains(box), before != after);
}

// On leaving a deduction box, the newest editor compares it with its gross, and for some sections
// its qualifying amount; on failure it shows a message and resets the box to "0".
void TestSalaryAmounts::chapterVIA_data()
{
    QTest::addColumn<QStringList>("setup");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("after");

    const QString m80c = QStringLiteral("80C Deduction amount should not be greater than the 80C Gross Amount");
    QTest::newRow("80C equal") << QStringList{"txt80C_Gross=150", "txt80c=150"} << "txt80c" << "" << "150";
    QTest::newRow("80C one above") << QStringList{"txt80C_Gross=150", "txt80c=151"} << "txt80c" << m80c << "0";
    // Both sides are rounded to whole rupees before comparing, halves to even: 100.4 is 100 and
    // passes, 100.6 is 101 and fails.
    QTest::newRow("100.4 rounds down") << QStringList{"txt80C_Gross=100", "txt80c=100.4"} << "txt80c" << ""
                                       << "100.4";
    QTest::newRow("100.6 rounds up") << QStringList{"txt80C_Gross=100", "txt80c=100.6"} << "txt80c" << m80c << "0";
    // 2.5 rounds to 2, within 2; 3.5 rounds to 4, over 3; and a gross of 2.5 rounds to 2, under 3.
    QTest::newRow("2.5 to the even 2") << QStringList{"txt80C_Gross=2", "txt80c=2.5"} << "txt80c" << "" << "2.5";
    QTest::newRow("3.5 to the even 4") << QStringList{"txt80C_Gross=3", "txt80c=3.5"} << "txt80c" << m80c << "0";
    QTest::newRow("gross 2.5 is 2") << QStringList{"txt80C_Gross=2.5", "txt80c=3"} << "txt80c" << m80c << "0";
    // A gross with no number counts as 0, so any positive deduction fails.
    QTest::newRow("gross without number") << QStringList{"txt80C_Gross=abc", "txt80c=1"} << "txt80c" << m80c << "0";
    // An empty deduction against an empty gross raises no message but still becomes "0".
    QTest::newRow("80C empty becomes 0") << QStringList{"txt80C_Gross=", "txt80c="} << "txt80c" << "" << "0";
    QTest::newRow("other deduction empty") << QStringList{"txtOther_Gross=0", "txtOtherAmt="} << "txtOtherAmt" << ""
                                           << "0";
    QTest::newRow("other deduction above")
        << QStringList{"txtOther_Gross=10", "txtOtherAmt=11"} << "txtOtherAmt"
        << "Other Deduction amount should not be greater than the Other Gross Amount" << "0";
    QTest::newRow("other qualifying above")
        << QStringList{"txtOther_Gross=10", "txtOther_Qual=11"} << "txtOther_Qual"
        << "Other Qualifying amount should not be greater than Gross Amount" << "0";
    QTest::newRow("80CCC above") << QStringList{"txt80CCC_Gross=1", "txt80ccc=2"} << "txt80ccc"
                                 << "80ccc Deduction amount should not be greater than the 80ccc Gross Amount" << "0";
    // No gross is written for these sections, so it counts as 0 and a deduction of 2 is over.
    QTest::newRow("80CCD1 above") << QStringList{"txt80cccd1=2"} << "txt80cccd1"
                                  << "80CCD1 Deduction amount should not be greater than the 80CCD1 Gross Amount"
                                  << "0";
    QTest::newRow("80CCD1B above") << QStringList{"txt80ccd1b=2"} << "txt80ccd1b"
                                   << "80CCD1B Deduction amount should not be greater than the 80CCD1B Gross Amount"
                                   << "0";
    QTest::newRow("80CCD2 above") << QStringList{"txt80ccd2=2"} << "txt80ccd2"
                                  << "80CCD2 Deduction amount should not be greater than the 80CCD2 Gross Amount"
                                  << "0";
    QTest::newRow("80D above") << QStringList{"txt80d=2"} << "txt80d"
                               << "80D Deduction amount should not be greater than the 80D Gross Amount" << "0";
    QTest::newRow("80E above") << QStringList{"txt80e=2"} << "txt80e"
                               << "80E Deduction amount should not be greater than the 80E Gross Amount" << "0";
    // 80G is compared with its gross only: 500 passes though the qualifying amount is 100.
    QTest::newRow("80G within gross, above qualifying")
        << QStringList{"txt80g_Gross=1000", "txt80g_Qualifying=100", "txt80g=500"} << "txt80g" << "" << "500";
    QTest::newRow("80G above") << QStringList{"txt80g_Gross=1000", "txt80g=1001"} << "txt80g"
                               << "80G Deduction amount should not be greater than the 80G Gross Amount" << "0";
    QTest::newRow("80G qualifying above") << QStringList{"txt80g_Gross=10", "txt80g_Qualifying=20"}
                                          << "txt80g_Qualifying"
                                          << "80G Qualifying amount should not be greater than 80G Gross Amount" << "0";
    // 80TTA is compared with both; when it exceeds both, the gross message is the one shown.
    QTest::newRow("80TTA above gross and qualifying")
        << QStringList{"txt80tta_Gross=100", "txt80tta_Qualifying=50", "txt80tta=200"} << "txt80tta"
        << "80tta Deduction amount should not be greater than the 80tta Gross Amount" << "0";
    QTest::newRow("80TTA above qualifying only")
        << QStringList{"txt80tta_Gross=100", "txt80tta_Qualifying=50", "txt80tta=60"} << "txt80tta"
        << "80tta Deduction amount should not be greater than the 80tta Qualifying Amount" << "0";
    QTest::newRow("80TTA within both")
        << QStringList{"txt80tta_Gross=100", "txt80tta_Qualifying=50", "txt80tta=50"} << "txt80tta" << "" << "50";
    QTest::newRow("80TTA qualifying above")
        << QStringList{"txt80tta_Gross=100", "txt80tta_Qualifying=101"} << "txt80tta_Qualifying"
        << "80tta Qualifying amount should not be greater than 80tta Gross Amount" << "0";
    // 80CCG has no comparison, so 30000 stays.
    QTest::newRow("80CCG is not compared") << QStringList{"txt80ccg=30000"} << "txt80ccg" << "" << "30000";
    // Leaving a gross box compares nothing, even when its deduction is above it.
    QTest::newRow("gross box left is not compared") << QStringList{"txt80C_Gross=1", "txt80c=5"} << "txt80C_Gross"
                                                    << "" << "1";
}

void TestSalaryAmounts::chapterVIA()
{
    QFETCH(QStringList, setup);
    QFETCH(QString, box);
    QFETCH(QString, message);
    QFETCH(QString, after);
    // Every row runs in the 2021-22 editor, one that has these comparisons.
    SalaryScreen screen = screenFor(QStringLiteral("2021-2022"));
    apply(screen, setup);
    const auto result = screen.leave(box);
    QCOMPARE(screen.text(box), after);
    if (message.isEmpty()) {
        QVERIFY(!result.message);
        return;
    }
    QVERIFY(result.message);
    QCOMPARE(result.message->text, message);
    // Every failure message uses the salary title, a critical icon and an Ok button, and lists the
    // reset box as changed.
    QCOMPARE(result.message->title, kSalaryExeTitle);
    QCOMPARE(result.message->icon, MsgIcon::Critical);
    QCOMPARE(result.message->buttons, MsgButtons::Ok);
    QVERIFY(result.changed.contains(box));
}

void TestSalaryAmounts::chapterVIAOnlyInTheNewestEditor()
{
    // Neither older editor compares on leaving, so 500 over a gross of 1 is kept without a
    // message.
    for (const char* fy : {"2014-2015", "2011-2012"}) {
        SalaryScreen screen = screenFor(QLatin1String(fy));
        apply(screen, {"txtTotSal=100000", "txt80C_Gross=1", "txt80c=500"});
        const auto result = screen.leave(QStringLiteral("txt80c"));
        QVERIFY(!result.message);
        QCOMPARE(screen.text(QStringLiteral("txt80c")), QStringLiteral("500"));
    }
}

void TestSalaryAmounts::resetCarriedUntilItsFrameIsDone_data()
{
    // An empty text means nothing follows, "Ok" applies the frame total, and any other text is one
    // write.
    QTest::addColumn<QString>("then");      // what follows the leaving check's reset of 80C
    QTest::addColumn<QString>("total");     // the Chapter VI-A total a save then stores
    QTest::newRow("nothing") << QString() << QStringLiteral("25000");
    // Ok applies the frame total with 80C at 0, giving 0 + 25000 = 25000 before the carry runs.
    QTest::newRow("the frame's Ok") << QStringLiteral("Ok") << QStringLiteral("25000");
    // The frame's Cancel puts back the 80C and the total it made.
    QTest::newRow("the frame's Cancel") << QStringLiteral("txt80c=150000") << QStringLiteral("175000");
    // A deduction typed counts only from its frame's Ok.
    QTest::newRow("typed again") << QStringLiteral("txt80c=100") << QStringLiteral("175000");
}

// A deduction its leaving check resets (80C 500000 over a gross of 160000) leaves the Chapter VI-A
// total of 175000 behind: until its frame's Ok or Cancel, or a value typed again, a save's
// carrying of the resets brings the total to what the deductions add up to.
void TestSalaryAmounts::resetCarriedUntilItsFrameIsDone()
{
    QFETCH(QString, then);
    QFETCH(QString, total);
    SalaryScreen screen = screenFor(QStringLiteral("2020-2021"));
    // 80C of 150000 is within its 160000 gross and 80D of 25000 within its gross, so the frame
    // total below is 175000.
    apply(screen, {"txtGrossTotIn=700000", "txt80C_Gross=160000", "txt80c=150000", "txt80d_Gross=25000", "txt80d=25000"});
    screen.applyFrameTotal(SalaryScreen::FrameTotal::ChapterVIA);
    apply(screen, {"txt80c=500000"});
    // 500000 is over the 160000 gross, so leaving shows a message and resets 80C to 0, but the
    // Chapter VI-A total still holds 175000.
    QVERIFY(screen.leave(QStringLiteral("txt80c")).message);
    QCOMPARE(screen.text(QStringLiteral("txtGrossTotAmt")), QStringLiteral("175000"));
    if (then == QLatin1String("Ok"))
        screen.applyFrameTotal(SalaryScreen::FrameTotal::ChapterVIA);
    else if (!then.isEmpty())
        apply(screen, {then});

    // carryResets brings a pending reset into the total: with nothing after, 0 + 25000 = 25000.
    const QStringList changed = screen.carryResets();
    QCOMPARE(screen.text(QStringLiteral("txtGrossTotAmt")), total);
    // In every row total taxable income ends as 700000 less the stored Chapter VI-A total.
    QCOMPARE(screen.value(QStringLiteral("txtTotTaxIncome")), Money::fromRupees(700000) - screen.value(QStringLiteral("txtGrossTotAmt")));
    // When anything followed the reset, the carry has nothing left to write: after Ok the total is
    // already 25000, and after a write the reset is no longer pending.
    QCOMPARE(changed.isEmpty(), !then.isEmpty());
    // A second carry finds nothing, so a reset is carried once at most.
    QVERIFY(screen.carryResets().isEmpty());
}

// The test runs under a QCoreApplication with no GUI, so SalaryScreen is driven without any
// window.
QTEST_GUILESS_MAIN(TestSalaryAmounts)
#include "tst_salaryamounts.moc"
