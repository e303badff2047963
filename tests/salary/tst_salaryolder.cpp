// The two older salary editors, frmSalary (up to 2012-13) and frmSalary1314 (2013-14 to 2017-18),
// on statements of 2009-10, 2012-13, 2014-15 and 2016-17, driven through their controls: the
// captions and the boxes each year enables, bounded typing, the columns of a saved record,
// Delete Entry with and without the Form 26A check, the Add refusal of 2013-14, the import
// button's year, the hand-off to the import and a date typed after a click into its empty box.
#include "Controls.h"
#include "SalaryFixture.h"
#include "SalaryTyping.h"
#include "salary/frmSalary.h"
#include "salary/frmSalary1314.h"
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// A statement with the editor of its year open on it.
struct OlderEditor {
    // Only the statement is built here. No window exists until open() or openUpto1213() is called.
    explicit OlderEditor(const QString& fyText) : st(fyText) {}

    // Picks the editor by the statement's first year: 2013 and later get frmSalary1314, earlier
    // years get frmSalary. For example, "2014-2015" gives frmSalary1314. The window is made active
    // so key clicks reach its key handling. Messages shown so far are cleared, so a test sees only
    // those raised after opening.
    SalaryEditor& open()
    {
        if (st.s.firstYear() >= 2013)
            w = std::make_unique<frmSalary1314>(st.s);
        else
            w = std::make_unique<frmSalary>(st.s);
        w->show();
        QApplication::setActiveWindow(w.get());
        st.fakes.messages.shown.clear();
        return *w;
    }
    // The frmSalary window whatever the year (the hub never opens it from 2013-14).
    SalaryEditor& openUpto1213()
    {
        w = std::make_unique<frmSalary>(st.s);
        w->show();
        st.fakes.messages.shown.clear();
        return *w;
    }
    QWidget* ui() { return w.get(); }
    // Uses the same 2013 threshold as open(), so a test's expectations follow the window that was
    // actually built.
    bool newer() const { return st.s.firstYear() >= 2013; }
    void click(const char* name) { ClickButton(ui(), name); }
    void type(const QString& box, const QString& text) { TypeIntoBox(ui(), box, text); }
    QStringList messages() { return st.fakes.messages.texts(); }
    QMap<QString, QString> stored(int salRecNo) { return StoredRow(st.db(), QStringLiteral("SalRecNo = ?"), {salRecNo}); }

    // Declared before w, so w is destroyed first and the window never outlives the statement whose
    // session it was opened on.
    SalaryStatement st;
    std::unique_ptr<SalaryEditor> w;
};

QString Caption(QWidget* w, const char* name) { return button(w, name)->text(); }

// Four years, two for each editor, so each test using this data runs both editors on two years.
void years()
{
    QTest::addColumn<QString>("fyText");
    for (const char* fy : {"2009-2010", "2012-2013", "2014-2015", "2016-2017"})
        QTest::newRow(fy) << QString::fromLatin1(fy);
}

} // namespace

class TestSalaryOlder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void screenOfTheYear_data();
    void screenOfTheYear();
    void additionalDetailsFramesByYear_data();
    void additionalDetailsFramesByYear();
    void boundedTyping_data();
    void boundedTyping();
    void pasteKeyBounded_data();
    void pasteKeyBounded();
    void disabled80ccfShowsAndSaves();
    void savedRecordColumns_data() { years(); }
    void savedRecordColumns();
    void recordDisplay_data() { years(); }
    void recordDisplay();
    void deleteEntry_data();
    void deleteEntry();
    void addRefusedFor1314Statement();
    void importButton_data();
    void importButton();
    void dateTypedAfterAClick();
};

void TestSalaryOlder::screenOfTheYear_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("panCaption");
    QTest::addColumn<QString>("label25");
    QTest::addColumn<bool>("deduction80ccf");
    QTest::addColumn<QStringList>("categories");
    QTest::addColumn<QString>("shortfallCaption");
    const QStringList wsg{"W", "S", "G"};
    const QStringList wsgo{"W", "S", "G", "O"};
    // The rows change the 80CCF label to 80CCG and add category "O" at 2012-13. From 2014-15 they
    // switch to frmSalary1314, with its renumbered PAN and shortfall captions. Only 2009-10 leaves
    // the 80CCF box disabled.
    QTest::newRow("2009-10") << "2009-2010" << "frmSalary" << "Employee Pan (328)" << "80CCF  (337)" << false << wsg
                             << "Short. / Exc. (347)=(345)-(346)";
    QTest::newRow("2010-11") << "2010-2011" << "frmSalary" << "Employee Pan (328)" << "80CCF  (337)" << true << wsg
                             << "Short. / Exc. (347)=(345)-(346)";
    QTest::newRow("2012-13") << "2012-2013" << "frmSalary" << "Employee Pan (328)" << "80CCG  (337)" << true << wsgo
                             << "Short. / Exc. (347)=(345)-(346)";
    QTest::newRow("2014-15") << "2014-2015" << "frmSalary1314" << "Employee Pan (329)" << "80CCG  (337)" << true << wsgo
                             << "Short. / Exc. (352)=(348)-(351)";
    QTest::newRow("2016-17") << "2016-2017" << "frmSalary1314" << "Employee Pan (329)" << "80CCG  (337)" << true << wsgo
                             << "Short. / Exc. (352)=(348)-(351)";
}

// Captions, the 80CCF/80CCG box and its label, the categories offered, and the boxes and buttons
// each editor has; every amount box reads "0" on opening.
void TestSalaryOlder::screenOfTheYear()
{
    QFETCH(QString, fyText);
    QFETCH(QString, window);
    QFETCH(QString, panCaption);
    QFETCH(QString, label25);
    QFETCH(bool, deduction80ccf);
    QFETCH(QStringList, categories);
    QFETCH(QString, shortfallCaption);
    OlderEditor e(fyText);
    QWidget* w = &e.open();
    QCOMPARE(w->objectName(), window);
    QCOMPARE(w->windowTitle(), QStringLiteral("Salary Details"));
    QCOMPARE(text(w, "lblEmpPan"), panCaption);
    QCOMPARE(text(w, "Label25"), label25);
    QCOMPARE(text(w, "lblShorfall"), shortfallCaption);
    QCOMPARE(ownEnabled(w, "txt80ccf"), deduction80ccf);
    QCOMPARE(entries(w, "cmbCategory"), categories);
    QVERIFY(!ownEnabled(w, "FraSalary"));
    QCOMPARE(Caption(w, "cmdAdd"), QStringLiteral("&Add"));
    QCOMPARE(text(w, "txt80ccf"), QStringLiteral("0"));
    QCOMPARE(text(w, "txtShorfall"), QStringLiteral("0"));

    const bool newer = e.newer();
    // Each control named here must exist exactly when the editor is frmSalary1314. The next loop
    // checks that controls of a later editor exist in neither.
    for (const char* only1314 : {"txtTaxableAmt", "txtReportedAmt", "txtDedSource", "txtReportedTaxSrc",
                                 "cmbYNHigerRate", "cmdAdditionalDetails", "fraAdditionalDetails", "txtLandLordPAN1"})
        QVERIFY2(bool(w->findChild<QWidget*>(QString::fromLatin1(only1314))) == newer, only1314);
    for (const char* only1819 : {"txtStdDed", "txtRebate", "cmbNewTaxRegime", "txt80ccg", "cmdVIADetails", "fraExamptions"})
        QVERIFY2(!w->findChild<QWidget*>(QString::fromLatin1(only1819)), only1819);
    if (newer) {
        QCOMPARE(text(w, "lblTotSal"), QStringLiteral("Total Salary (333+334=335)"));
        QCOMPARE(text(w, "lblYNHigerRate"),
                 QStringLiteral("Wheather Tax Deducted at higher rate due to non  furnishing of PAN by deductee   [353]"));
        QCOMPARE(text(w, "txtDedSource"), QStringLiteral("0"));
    } else {
        QCOMPARE(text(w, "lblTotSal"), QStringLiteral("Total Salary (332)"));
        QCOMPARE(text(w, "lblNetIncome"), QStringLiteral("Net Inc.Tax (345)=(341)+(342)+(343)-(344)"));
    }
}

void TestSalaryOlder::additionalDetailsFramesByYear_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<bool>("parties");
    QTest::newRow("2014-15") << "2014-2015" << false;
    QTest::newRow("2016-17") << "2016-2017" << true;
}

// While a record is added the superannuation boxes take input; the landlord and lender frames
// only from 2016-17.
void TestSalaryOlder::additionalDetailsFramesByYear()
{
    QFETCH(QString, fyText);
    QFETCH(bool, parties);
    OlderEditor e(fyText);
    QWidget* w = &e.open();
    // Add comes before the frame button, so the frame opens in the adding state and its boxes can
    // be checked for input.
    e.click("cmdAdd");
    e.click("cmdAdditionalDetails");
    auto* frame = child<QGroupBox>(w, "fraAdditionalDetails");
    QVERIFY(frame->isVisible());
    QVERIFY(frame->isEnabled());
    QVERIFY(child<QWidget>(w, "txtSuperAnnuation")->isEnabled());
    QCOMPARE(child<QWidget>(w, "fraLandlordDetails")->isEnabled(), parties);
    QCOMPARE(child<QWidget>(w, "fraLenderDetails")->isEnabled(), parties);
    QCOMPARE(text(w, "lblNote"),
             QStringLiteral("Note :- Landlord And Lender Details are applicable from Financial Year 2016-17 onwards"));
    // OK closes the frame, so it must be hidden afterwards.
    e.click("cmdOK");
    QVERIFY(!frame->isVisible());
}

void TestSalaryOlder::boundedTyping_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    // With a large salary: Chapter VI-A deductions stop at the year's limit, a key that would pass
    // it is dropped; every box stops at its length.
    QTest::newRow("2009-10 80C") << "2009-2010" << "txt80c" << "1000001" << "100000";
    QTest::newRow("2012-13 80C") << "2012-2013" << "txt80c" << "1000001" << "100000";
    QTest::newRow("2012-13 80CCG") << "2012-2013" << "txt80ccf" << "250001" << "25000";
    QTest::newRow("2014-15 80C") << "2014-2015" << "txt80c" << "1500001" << "150000";
    QTest::newRow("2016-17 80C") << "2016-2017" << "txt80c" << "1500001" << "150000";
    QTest::newRow("2016-17 80CCG") << "2016-2017" << "txt80ccf" << "250001" << "25000";
    QTest::newRow("2009-10 letters") << "2009-2010" << "txtIncomeTax" << "12a3" << "123";
    QTest::newRow("2012-13 salary length") << "2012-2013" << "txtTotSal" << "123456789012" << "1234567890";
    QTest::newRow("2014-15 taxable length") << "2014-2015" << "txtTaxableAmt" << "123456789012" << "1234567890";
    QTest::newRow("2016-17 other income sign") << "2016-2017" << "txtOtherSource" << "-500" << "-500";
    QTest::newRow("2016-17 PAN upper-cased") << "2016-2017" << "txtEmpPan" << "abcpe1234f" << "ABCPE1234F";
}

void TestSalaryOlder::boundedTyping()
{
    QFETCH(QString, fyText);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    OlderEditor e(fyText);
    QWidget* w = &e.open();
    e.click("cmdAdd");
    // A large salary is typed first, so only the deduction limit or the box length bounds the box
    // under test. It is skipped when the salary box is itself under test.
    if (box != QLatin1String("txtTotSal"))
        e.type(QStringLiteral("txtTotSal"), QStringLiteral("9999999"));
    e.type(box, typed);
    QCOMPARE(text(w, qPrintable(box)), shown);
}

void TestSalaryOlder::pasteKeyBounded_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("incomeTax");
    QTest::addColumn<QString>("shown");
    // The surcharge 500 stays bounded by the income tax: over it, Ctrl+V is refused like every
    // control key; within it, the paste goes through.
    QTest::newRow("2009-10 over the bound") << "2009-2010" << "100" << "500";
    QTest::newRow("2014-15 over the bound") << "2014-2015" << "100" << "500";
    QTest::newRow("2014-15 within the bound") << "2014-2015" << "1000" << "5007";
}

// Ctrl+V reaches the bound test through the window's key handling, as the control code 22.
void TestSalaryOlder::pasteKeyBounded()
{
    QFETCH(QString, fyText);
    QFETCH(QString, incomeTax);
    QFETCH(QString, shown);
    OlderEditor e(fyText);
    QWidget* w = &e.open();
    e.click("cmdAdd");
    e.type(QStringLiteral("txtTotSal"), QStringLiteral("9999999"));
    // The income tax is first raised to 1000, so the surcharge of 500 is accepted. It is then
    // lowered to the row's value. The surcharge keeps its 500, as the next lines confirm.
    e.type(QStringLiteral("txtIncomeTax"), QStringLiteral("1000"));
    e.type(QStringLiteral("txtSurcharge"), QStringLiteral("500"));
    e.type(QStringLiteral("txtIncomeTax"), incomeTax);
    QCOMPARE(text(w, "txtIncomeTax"), incomeTax);
    QCOMPARE(text(w, "txtSurcharge"), QStringLiteral("500"));

    // With income tax 100 the surcharge of 500 is over its bound, so Ctrl+V is refused and it
    // stays "500". With 1000 the key passes and the clipboard "7" is pasted after the existing
    // text, giving "5007".
    QGuiApplication::clipboard()->setText(QStringLiteral("7"));
    auto* surcharge = child<QLineEdit>(w, "txtSurcharge");
    // Focus and a cursor at the end with nothing selected make the paste append rather than
    // replace the text.
    surcharge->setFocus(Qt::TabFocusReason);
    surcharge->end(false);
    QTest::keyClick(surcharge, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(surcharge->text(), shown);
}

// Before 2010-11 the 80CCF box is disabled, yet it shows the stored value and the save writes
// what it shows.
void TestSalaryOlder::disabled80ccfShowsAndSaves()
{
    OlderEditor e(QStringLiteral("2009-2010"));
    // Record 5 is stored with an 80CCF of 5000, which the year's disabled box must still show and
    // save back.
    e.st.row(5, 8, QStringLiteral("A"),
             {{"80CCF", 5000.0}, {"IncomeFromSalary", 550000.0}, {"TotalVIA", 5000.0}, {"TotTaxIncome", 545000.0},
              {"NetIncome", 12500.0}, {"TotAmtOfTax", 12500.0}});
    QWidget* w = &e.open();
    // Clicking the record's row in the list loads its values into the boxes.
    e.w->clickListRow(e.w->listRowOfRecord(5));
    QVERIFY(!ownEnabled(w, "txt80ccf"));
    QCOMPARE(text(w, "txt80ccf"), QStringLiteral("5000"));

    e.click("cmdModify");
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Modifying);
    QVERIFY(!ownEnabled(w, "txt80ccf"));
    e.type(QStringLiteral("txtEmpName"), QStringLiteral("Changed Name"));
    // While modifying, Add saves the record, as the success message shows.
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Record is Saved Successfully !")});
    QCOMPARE(e.stored(5).value(QStringLiteral("80ccf")), QStringLiteral("5000"));
    QCOMPARE(e.stored(5).value(QStringLiteral("empname")), QStringLiteral("Changed Name"));
}

// A new record typed into the editor and saved: every column of the stored row.
void TestSalaryOlder::savedRecordColumns()
{
    QFETCH(QString, fyText);
    OlderEditor e(fyText);
    e.st.row(40, 7, QVariant());
    QWidget* w = &e.open();
    const int year = e.st.s.firstYear();
    const bool newer = e.newer();
    const bool has80ccf = year >= 2010;
    e.click("cmdAdd");
    // Dates are typed as dd/mm/yyyy and expected in the row as yyyy-mm-dd.
    QList<QPair<QString, QString>> main{
        {"txtEmpPan", "ABCPE1234F"},
        {"txtPanRef", "R1"},
        {"txtEmpName", "Asha Rao"},
        {"cmbCategory", "S"},
        {"mskFromDate", QStringLiteral("01/04/%1").arg(year)},
        {"mskToDate", QStringLiteral("31/03/%1").arg(year + 1)},
        {"txtTotSal", "600000"},
        {"txtPtax", "2400"},
        {"txt80c", "100000"},
        {"txtOtherAmt", "5000"},
        {"txtIncomeTax", "28760"},
        {"txtEduCess", "862.8"},
        {"txtTotTaxDed", "29622.8"},
    };
    if (has80ccf)
        main << QPair<QString, QString>{"txt80ccf", "5000"};
    if (newer)
        main << QPair<QString, QString>{"txtTaxableAmt", "600000"} << QPair<QString, QString>{"txtDedSource", "29622.8"};
    for (const auto& [box, value] : main)
        e.type(box, value);
    if (newer) {
        // The 2014-15 frames take no typing; their boxes stay empty.
        TypeIntoFrame(w, "cmdAdditionalDetails",
                      year >= 2016 ? QList<QPair<QString, QString>>{{"txtLandLordPAN1", "AAAPL1234C"},
                                                                     {"txtLandLordName1", "Sita Devi"}}
                                   : QList<QPair<QString, QString>>{},
                      "cmdOK");
    }
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Record is Saved Successfully !")});
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Browsing);

    // Chapter VI-A is 100000 (80C) + 5000 (other) + 5000 (80CCF) = 110000, or 105000 without
    // 80CCF. Income from salary is 600000 - 2400 = 597600, so the taxable income is 597600 -
    // 110000 = 487600, or 492600. Net tax is 28760 + 862.8 = 29622.8.
    const QString via = has80ccf ? QStringLiteral("110000") : QStringLiteral("105000");
    const QString taxable = has80ccf ? QStringLiteral("487600") : QStringLiteral("492600");
    QMap<QString, QString> set{
        {"LineNo", "8"}, {"SalRecNo", "41"}, {"Mode", "A"}, {"EmpPan", "ABCPE1234F"}, {"PanRefNo", "R1"},
        {"EmpName", "Asha Rao"}, {"EmpCategory", "S"},
        {"EmpFromDate", QStringLiteral("%1-04-01").arg(year)}, {"EmpToDate", QStringLiteral("%1-03-31").arg(year + 1)},
        {"TolSalary", "600000"}, {"EntnAllowance", "0"}, {"PTax16", "2400"}, {"IncomeCharge", "2400"},
        {"IncomeFromSalary", "597600"}, {"IncomeOther", "0"}, {"GrossTotIncome", "597600"}, {"80C", "100000"},
        {"Other80C", "5000"}, {"TotalVIA", via}, {"TotTaxIncome", taxable}, {"IncomeTax", "28760"},
        {"Surcharge", "0"}, {"EduCess", "862.8"}, {"IncomeTaxRel", "0"}, {"NetIncome", "29622.8"},
        {"TotAmtOfTax", "29622.8"}, {"SortfallTax", "0"}};
    // Before 2010-11 the disabled box saves the "0" it shows.
    set.insert(QStringLiteral("80CCF"), has80ccf ? QStringLiteral("5000") : QStringLiteral("0"));
    // Only frmSalary1314 writes the taxable, reported, higher-rate and superannuation columns.
    // frmSalary writes RecType and BatchNo instead.
    if (newer) {
        set.insert(QStringLiteral("taxableAmt"), QStringLiteral("600000"));
        set.insert(QStringLiteral("reportedAmt"), QStringLiteral("0"));
        set.insert(QStringLiteral("TotAmtTaxDed"), QStringLiteral("29622.8"));
        set.insert(QStringLiteral("RepAmtTaxDed"), QStringLiteral("0"));
        set.insert(QStringLiteral("TaxDedHigerRate"), QStringLiteral("N"));
        set.insert(QStringLiteral("SuperAnnuationName"), QString());
        set.insert(QStringLiteral("PrincipalAndIntfrmSuperAnnuation"), QStringLiteral("0"));
        set.insert(QStringLiteral("SuperAnnuationAverageRate"), QStringLiteral("0"));
        set.insert(QStringLiteral("SuperAnnuationAmtTaxDeducted"), QStringLiteral("0"));
        // From 2016-17 all sixteen landlord and lender columns are written empty. The first
        // landlord then gets the typed PAN and name.
        if (year >= 2016) {
            for (const char* group : {"LandLordPAN", "LandLordName", "LenderPAN", "LenderName"})
                for (int n = 1; n <= 4; ++n)
                    set.insert(QString::fromLatin1(group) + QString::number(n), QString());
            set.insert(QStringLiteral("LandLordPAN1"), QStringLiteral("AAAPL1234C"));
            set.insert(QStringLiteral("LandLordName1"), QStringLiteral("Sita Devi"));
        }
    } else {
        set.insert(QStringLiteral("RecType"), QStringLiteral("SD"));
        set.insert(QStringLiteral("BatchNo"), QStringLiteral("1"));
    }
    COMPARE_ROW(e.stored(41), NullRow(e.st.db(), set));
    // The saved record must also appear in the editor's list.
    QVERIFY(e.w->listRowOfRecord(41) >= 0);
}

// A stored record shown in the boxes: the category as the year offers it, a Null 80CCF as "0",
// the landlords only from 2016-17.
void TestSalaryOlder::recordDisplay()
{
    QFETCH(QString, fyText);
    OlderEditor e(fyText);
    const int year = e.st.s.firstYear();
    // A Null 80CCF is stored so the display of "0" for Null can be checked.
    ColumnValues more{{"80CCF", QVariant()}, {"IncomeTaxRel", 0.0}, {"NetIncome", 12500.0}, {"TotAmtOfTax", 12500.0},
                      {"SortfallTax", 0.0}, {"taxableAmt", 600000.0}, {"reportedAmt", 0.0}, {"TotAmtTaxDed", 12500.0},
                      {"RepAmtTaxDed", 0.0}, {"TaxDedHigerRate", "N"}};
    if (year >= 2016)
        more << QPair<QString, QVariant>{"LandLordPAN1", "AAAPL1234C"} << QPair<QString, QVariant>{"LandLordName1", "Sita Devi"};
    e.st.row(1, 1, QVariant(), more);
    QWidget* w = &e.open();
    e.w->clickListRow(e.w->listRowOfRecord(1));
    QCOMPARE(text(w, "txtEmpPan"), QStringLiteral("AAAPE0001E"));
    // The same stored category shows as "O" from 2011-12 and as "W" before.
    QCOMPARE(text(w, "cmbCategory"), year >= 2011 ? QStringLiteral("O") : QStringLiteral("W"));
    QCOMPARE(text(w, "txt80ccf"), QStringLiteral("0"));
    QCOMPARE(text(w, "txtTotSal"), QStringLiteral("600000"));
    QCOMPARE(text(w, "txtTotTaxIncome"), QStringLiteral("500000"));
    QCOMPARE(Caption(w, "cmdDeleteEntry"), QStringLiteral("&Delete"));
    if (e.newer()) {
        QCOMPARE(text(w, "txtTaxableAmt"), QStringLiteral("600000"));
        QCOMPARE(text(w, "cmbYNHigerRate"), QStringLiteral("N"));
        // The frame is opened to read the landlord box, then cancelled so Add below starts with it
        // closed.
        e.click("cmdAdditionalDetails");
        QCOMPARE(text(w, "txtLandLordPAN1"), year >= 2016 ? QStringLiteral("AAAPL1234C") : QString());
        e.click("cmdCancel");
    }
    // Add after a display: every amount box reads "0".
    e.click("cmdAdd");
    QCOMPARE(text(w, "txtTotSal"), QStringLiteral("0"));
    QCOMPARE(text(w, "txtTotTaxIncome"), QStringLiteral("0"));
    if (e.newer()) {
        QCOMPARE(text(w, "txtTaxableAmt"), QStringLiteral("0"));
        QCOMPARE(text(w, "cmbYNHigerRate"), QStringLiteral("N"));
    }
}

void TestSalaryOlder::deleteEntry_data() { years(); }

// Delete Entry marks a filed record deleted and Undo Delete takes the mark back. frmSalary marks it
// even when the employee has a Form 26A filed; frmSalary1314 refuses it then.
void TestSalaryOlder::deleteEntry()
{
    QFETCH(QString, fyText);
    OlderEditor e(fyText);
    // Record 2's PAN matches a Tran row with UpdMode "F", which is the case that frmSalary1314
    // refuses to delete.
    e.st.row(1, 1, QVariant());
    e.st.row(2, 2, QVariant(), {{"EmpPan", "ABCPE1234F"}});
    e.st.fx.row(QStringLiteral("Tran"), {{"DocNo", "4"}, {"Period", "1"}, {"Pan", "ABCPE1234F"}, {"UpdMode", "F"}});
    QWidget* w = &e.open();

    e.w->clickListRow(e.w->listRowOfRecord(1));
    e.click("cmdDeleteEntry");
    QCOMPARE(e.stored(1).value("mode"), QStringLiteral("D"));
    // The row is clicked again so the button's caption reflects the new mark.
    e.w->clickListRow(e.w->listRowOfRecord(1));
    QCOMPARE(Caption(w, "cmdDeleteEntry"), QStringLiteral("&Undo Delete"));
    e.click("cmdDeleteEntry");
    // StoredRow gives "<null>" for a Null column, so Undo Delete clears the mode rather than
    // writing a value.
    QCOMPARE(e.stored(1).value("mode"), QStringLiteral("<null>"));
    QVERIFY(e.messages().isEmpty());

    e.w->clickListRow(e.w->listRowOfRecord(2));
    e.click("cmdDeleteEntry");
    if (e.newer()) {
        QCOMPARE(e.messages(), QStringList{QStringLiteral("Salary details cannot be deleted.")});
        QCOMPARE(e.stored(2).value("mode"), QStringLiteral("<null>"));
    } else {
        QVERIFY(e.messages().isEmpty());
        QCOMPARE(e.stored(2).value("mode"), QStringLiteral("D"));
    }
}

// frmSalary refuses to add to the fourth-quarter Form 24Q statement of 2013-14.
void TestSalaryOlder::addRefusedFor1314Statement()
{
    OlderEditor e(QStringLiteral("2013-2014"));
    // frmSalary is opened directly, because open() would pick frmSalary1314 for 2013-14.
    QWidget* w = &e.openUpto1213();
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Salary details cannot be added in this version.")});
    // The refusal is a critical message titled with the application's name.
    QCOMPARE(e.st.fakes.messages.shown.first().title, QStringLiteral("Mendora"));
    QCOMPARE(e.st.fakes.messages.shown.first().icon, MsgIcon::Critical);
    // The editor stays browsing and Add keeps its caption, so no record entry has begun.
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Browsing);
    QCOMPARE(Caption(w, "cmdAdd"), QStringLiteral("&Add"));
}

void TestSalaryOlder::importButton_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("caller");
    QTest::newRow("2009-10") << "2009-2010" << false << "frmSalary";
    QTest::newRow("2010-11") << "2010-2011" << false << "frmSalary";
    QTest::newRow("2011-12") << "2011-2012" << true << "frmSalary";
    QTest::newRow("2012-13") << "2012-2013" << true << "frmSalary";
    QTest::newRow("2014-15") << "2014-2015" << true << "frmSalary1314";
    QTest::newRow("2016-17") << "2016-2017" << true << "frmSalary1314";
}

// The import button shows with the marker file, takes clicks from 2011-12, and hands over to
// the import with the editor's own name.
void TestSalaryOlder::importButton()
{
    QFETCH(QString, fyText);
    QFETCH(bool, enabled);
    QFETCH(QString, caller);
    OlderEditor e(fyText);
    // The marker file is read while the editor opens. It is removed straight afterwards, so the
    // editor opened at the end sees none.
    e.st.home.writeFile(QStringLiteral("ImpCorrection.txt"), "");
    QWidget* w = &e.open();
    QFile::remove(e.st.home.file(QStringLiteral("ImpCorrection.txt")));
    QVERIFY(shown(w, "cmdImportSalary"));
    QCOMPARE(ownEnabled(w, "cmdImportSalary"), enabled);
    if (!enabled)
        return;
    QString seen;
    // The import opener is replaced by one that records the caller name the editor left in the
    // session. It is reset before any check, so a failing comparison leaves no stub behind.
    SetSalaryImportOpener([&](Session& s, QWidget*) { seen = s.g_SalaryCaller; });
    e.click("cmdImportSalary");
    SetSalaryImportOpener({});
    QCOMPARE(seen, caller);
    // The editor hides itself once it hands over to the import.
    QVERIFY(!w->isVisible());

    // A second editor on the same year, opened without the marker, must hide the button.
    OlderEditor without(fyText);
    QVERIFY(!shown(&without.open(), "cmdImportSalary"));
}

// "From Date" of a new record: a click at the far right of the empty box, then the date's digits.
void TestSalaryOlder::dateTypedAfterAClick()
{
    OlderEditor e(QStringLiteral("2016-2017"));
    QWidget* w = &e.open();
    e.click("cmdAdd");
    auto* from = child<QLineEdit>(w, "mskFromDate");
    QVERIFY(from->isEnabled() && from->displayText() == QStringLiteral("__/__/____"));
    // The click lands 3 pixels from the right edge, past the placeholder. The digits still fill
    // the date from its first position, and the mask supplies the slashes.
    QTest::mouseClick(from, Qt::LeftButton, {}, QPoint(from->width() - 3, from->height() / 2));
    QTest::keyClicks(from, QStringLiteral("01042016"));
    QCOMPARE(from->displayText(), QStringLiteral("01/04/2016"));
}

QTEST_MAIN(TestSalaryOlder)
#include "tst_salaryolder.moc"
