// The deductee editor of statements up to 2009-10 (frmTrans) on 24Q, 26Q, 27Q and 27EQ statements
// of 2009-10: its captions and lists by form and quarter, add and save, modify, cancel, delete of
// filed and added rows, undelete, each checked against the Tran and RTran rows it leaves, and the
// controller calls of the workbook import.
#include "DeducteeFixture.h"
#include "Scrolled.h"
#include "deductee/OlderDeducteeListModel.h"
#include "deductee/frmTrans.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "OtherProgram.h"

#include <QTableView>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

using namespace mendora;
using namespace mendora::test;

namespace {

// Returns the model behind lstDeductee cast to OlderDeducteeListModel; qFatal stops the whole run
// when the view holds any other model, so every helper below can use the pointer without a null
// check.
OlderDeducteeListModel* olderModel(QWidget* w)
{
    auto* m = qobject_cast<OlderDeducteeListModel*>(child<QTableView>(w, "lstDeductee")->model());
    if (!m) qFatal("lstDeductee has no older deductee model");
    return m;
}

// A click on row `row` of the deductee list.
void pick(QWidget* w, int row)
{
    // Moves the current index to column 0 of the given row, which is how the editor learns of a
    // new selection; the tests rely on this alone to load the filed and corrected boxes of that
    // row.
    child<QTableView>(w, "lstDeductee")->setCurrentIndex(olderModel(w)->index(row, 0));
}

// Reads the editor's "editState" property; the tests below see Browse, Adding and Modifying
// through it.
frmTrans::EditState state(const frmTrans& w) { return w.property("editState").value<frmTrans::EditState>(); }

// A date inside the given quarter of 2009-10.
QDate inQuarter(const QString& quarter)
{
    // "Q2" gives mid(1) = "2", so q = 2 and the date is 2009-08-15; Q1 gives 2009-05-15 and Q3
    // 2009-11-15, while Q4 falls in the next calendar year as 2010-02-15, since 3 * 4 + 2 would be
    // month 14.
    const int q = quarter.mid(1).toInt();
    return q == 4 ? QDate(2010, 2, 15) : QDate(2009, 3 * q + 2, 15);
}

// Challan 1 of 100000 with the filed rows 1 and 2 (DocNo 10 and 11, tax deposited 100 and 200).
void FillStatement(Statement& s, const QString& section = S("194"))
{
    // The challan and both rows share one date inside the statement's quarter, so every row lies
    // within the period being edited.
    const QDate date = inQuarter(s.session.g_Quarter);
    // All tax parts but TdsAmt are 0, so the challan amount is exactly 100000; the PendingBalance
    // of 40 and DeducteeAnnexAmt of 300 are the figures listsAndTotals reads back in txtNsdlBal
    // and txtDedAnnexAmt.
    s.fx->row(S("Challan"), {{S("Period"), S("1")}, {S("TDSCD"), section}, {S("CHLNDT"), date}, {S("TdsAmt"), 100000},
                             {S("TDSSUR"), 0}, {S("EduCess"), 0}, {S("TDSINT"), 0}, {S("TDSOTH"), 0}, {S("IntAllot"), 0},
                             {S("OthsAllot"), 0}, {S("PendingBalance"), 40}, {S("DeducteeAnnexAmt"), 300}});
    // k = 0 stores DocNo 10, serial 1, "First", 100; k = 1 stores DocNo 11, serial 2, "Second",
    // 200, so the deducted total of challan 1 starts at 300. Status is 0 on 24Q and 1 on the other
    // forms.
    for (int k = 0; k < 2; ++k)
        s.tran(S("1"), 10 + k, 1 + k, k == 0 ? S("First") : S("Second"), 100.0 * (k + 1),
               {{S("DocDt"), date}, {S("DedDt"), date}, {S("Status"), s.session.g_FormNo == QLatin1String("24Q") ? 0 : 1},
                {S("TdsRate"), 10}, {S("PaidCr"), S("N")}});
}

QStringList rtran(Statement& s)
{
    // Orders by DocNo cast to an integer, so DocNo 106 comes after 12 rather than before it; the
    // expected strings show the columns joined by '|' with <null> for NULL, in the order of this
    // SELECT.
    return s.dump(S("SELECT DocNo, DDSrNo, Mode, Status, PartyName, Pan, DocAmt, DocDt, DedDt, GrossAmt, SurAmt, EduCess,"
                    " TdsAmt, TaxAllot, TdsRate, PaidCr, SplSection, GrossingUp, PostedTds, REmailIdDeductee"
                    " FROM RTran ORDER BY CAST(DocNo AS INTEGER)"));
}

// The four forms each data-driven slot runs over.
const char* const kForms[] = {"24Q", "26Q", "27Q", "27EQ"};

} // namespace

// Each slot ending in _data feeds rows to the slot of the same name without the suffix; every slot
// builds its own Statement, so no slot depends on the rows another one left.
class TestOlderDeducteeEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void captionsByForm_data();
    void captionsByForm();
    void reasonListByQuarter_data();
    void reasonListByQuarter();
    void opensFromTheHub();
    void listsAndTotals();
    void addThenSave_data();
    void addThenSave();
    void modifyAndCancel();
    void deleteFiledRow_data();
    void deleteFiledRow();
    void deleteAddedSerialFive();
    void undelete();
    void lockedRowNeverDeleted();
    void saveWithoutDocNoRefused();
    void amountBoxRules();
    void importController();
    void refreshAppendsTheAddedRow();
    void sortByHeader();
    void largeChallanReadByBlocks();
    void listOnADiskWhoseReadsFail_data();
    void listOnADiskWhoseReadsFail();
};

void TestOlderDeducteeEditor::captionsByForm_data()
{
    QTest::addColumn<QString>("form");
    // lblCode|lblTds|lblDateofDed|lblRate|lblTotal|lblGrossing (shown) | grossing-up shown | purchase shown
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<bool>("grossing");
    QTest::addColumn<bool>("purchase");
    // The filed code list is "0" alone on 24Q and "1", "2" on the other forms.
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("24Q") << S("24Q")
        << QStringList{S("Deductee Code"), S("T.D.S"), S("Date of Deduction"), S("Emp. Sr.No"), S("Total Tax Deducted"), S("")}
        << false << false << QStringList{S("0")};
    QTest::newRow("26Q") << S("26Q")
        << QStringList{S("Deductee Code"), S("T.D.S"), S("Date of Deduction"), S("Rate of Tds"), S("Total Tax Deducted"), S("")}
        << false << false << QStringList{S("1"), S("2")};
    QTest::newRow("27Q") << S("27Q")
        << QStringList{S("Deductee Code"), S("T.D.S"), S("Date of Deduction"), S("Rate of Tds"), S("Total Tax Deducted"),
                       S("Grossingup Indicator")}
        << true << false << QStringList{S("1"), S("2")};
    QTest::newRow("27EQ") << S("27EQ")
        << QStringList{S("Collectee Code"), S("T.C.S"), S("Date of Collection"), S("Rate of TCS"), S("Total Tax Collected"),
                       S("Value of Purchase")}
        << false << true << QStringList{S("1"), S("2")};
}

// Runs every form on the Q2 statement of 2009-10 and checks the captions, which boxes are shown,
// the code lists and which boxes are open in Browse state.
void TestOlderDeducteeEditor::captionsByForm()
{
    QFETCH(QString, form);
    QFETCH(QStringList, captions);
    QFETCH(bool, grossing);
    QFETCH(bool, purchase);
    QFETCH(QStringList, codes);
    Statement s(form, S("2009-2010"), S("Q2"));
    FillStatement(s);
    frmTrans w(s.session);
    QCOMPARE(w.windowTitle(), S("Deductee Details"));
    // Same order as the first five captions of the data row.
    const char* labels[] = {"lblCode", "lblTds", "lblDateofDed", "lblRate", "lblTotal"};
    for (int i = 0; i < 5; ++i)
        QCOMPARE(text(&w, labels[i]), captions.at(i));
    // lblGrossing is shown only on 27Q (grossing-up) and 27EQ (purchase value); its text is
    // compared only then, since the 24Q and 26Q rows leave its caption empty.
    QCOMPARE(shown(&w, "lblGrossing"), grossing || purchase);
    if (grossing || purchase)
        QCOMPARE(text(&w, "lblGrossing"), captions.at(5));
    QCOMPARE(shown(&w, "cmbGrossingUp"), grossing);
    QCOMPARE(shown(&w, "cmbRGrossingUp"), grossing);
    QCOMPARE(shown(&w, "txtPurchase"), purchase);
    QCOMPARE(shown(&w, "txtRPurchase"), purchase);
    QCOMPARE(entries(&w, "cmbCode"), codes);
    // Unlike cmbCode, the corrected code list is the same for every form and ends in an empty
    // entry.
    QCOMPARE(entries(&w, "cmbRCode"), QStringList({S("1"), S("2"), S("")}));
    QCOMPARE(entries(&w, "cmbSpl"), QStringList({S(""), S("A"), S("B"), S("T"), S("L")}));
    // On 24Q the corrected code and book entry stay closed; on the other forms they open, while
    // the filed boxes stay closed on every form.
    const bool f24 = form == QLatin1String("24Q");
    for (const char* box : {"cmbRCode", "cmbRBookEntry"})
        QCOMPARE(ownEnabled(&w, box), !f24);
    for (const char* box : {"cmbCode", "cmbBookEntry"})
        QVERIFY(!ownEnabled(&w, box));
    // The hidden controls of the spreadsheet exchange.
    for (const char* hidden : {"fraPassword", "cmdReadExcel", "fmSelectExcel", "Label6", "Label7"})
        QVERIFY2(!shown(&w, hidden), hidden);
    // The edit frame stays closed until Add or Modify is pressed.
    QVERIFY(!ownEnabled(&w, "fmEdit"));
    QCOMPARE(text(&w, "lblFflag"), S("2. Modification & Deletion is not allowed for 'F' flag entries"));
}

// Four quarters times five rows each, twenty rows in all: the four forms of 2009-10 plus 26Q of
// 2008-09.
void TestOlderDeducteeEditor::reasonListByQuarter_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fy");
    QTest::addColumn<QString>("quarter");
    QTest::addColumn<bool>("transporter");
    for (const char* q : {"Q1", "Q2", "Q3", "Q4"}) {
        // String order makes "Q3" and "Q4" the later quarters, so "26Q 2009-10 Q3" expects the
        // extra reason "T" while "26Q 2008-09 Q3" and "27Q 2009-10 Q3" do not.
        const bool later = QLatin1String(q) >= QLatin1String("Q3");
        for (const char* form : kForms)
            QTest::newRow(qPrintable(QStringLiteral("%1 2009-10 %2").arg(QLatin1String(form), QLatin1String(q))))
                << S(form) << S("2009-2010") << S(q) << (later && QLatin1String(form) == QLatin1String("26Q"));
        QTest::newRow(qPrintable(QStringLiteral("26Q 2008-09 %1").arg(QLatin1String(q))))
            << S("26Q") << S("2008-2009") << S(q) << false;
    }
}

// The corrected reason list gains "T" only for transporter rows; the filed reason list stays the
// same five entries whatever the form, year or quarter.
void TestOlderDeducteeEditor::reasonListByQuarter()
{
    QFETCH(QString, form);
    QFETCH(QString, fy);
    QFETCH(QString, quarter);
    QFETCH(bool, transporter);
    Statement s(form, fy, quarter);
    frmTrans w(s.session);
    const QStringList expected = transporter ? QStringList{S(""), S("A"), S("B"), S("T"), S("NONE")}
                                             : QStringList{S(""), S("A"), S("B"), S("NONE")};
    QCOMPARE(entries(&w, "cmbRSpl"), expected);
    QCOMPARE(entries(&w, "cmbSpl"), QStringList({S(""), S("A"), S("B"), S("T"), S("L")}));
    // The hint follows the corrected reason.
    QCOMPARE(text(&w, "lblReason"), S(""));
    // Each choice of the corrected reason rewrites lblReason at once: NONE removes the reason, the
    // empty entry keeps it, B names the Nil Rate reason.
    choose(&w, "cmbRSpl", S("NONE"));
    QCOMPARE(text(&w, "lblReason"), S("Reason for Non-Ded will be removed"));
    choose(&w, "cmbRSpl", S(""));
    QCOMPARE(text(&w, "lblReason"), S("Reason for Non-Ded will not change"));
    choose(&w, "cmbRSpl", S("B"));
    QCOMPARE(text(&w, "lblReason"), S("Nil Rate"));
}

// The hub's deductee button opens this editor for 2009-10 and earlier.
void TestOlderDeducteeEditor::opensFromTheHub()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q3"));
    // Clears the window registry before wiring so only the factories WireHubWindows registers are
    // found, and clears it again after taking the factory so no other slot sees them; the copied
    // factory stays usable.
    HubWindows::clear();
    WireHubWindows();
    const HubWindowFactory factory = HubWindows::find(kFrmTrans);
    HubWindows::clear();
    QVERIFY(factory);
    // Built with no parent, the window is owned by the unique_ptr and deleted when the slot ends.
    std::unique_ptr<QWidget> w(factory(s.session, nullptr));
    QVERIFY(qobject_cast<frmTrans*>(w.get()));
    // Routing the Deductee button for 26Q of 2009-2010 must name the same window the factory
    // builds.
    QCOMPARE(RouteEditorButton(HubEditorButton::Deductee, s.session, S("TAN"), S("26Q"), S("2009-2010")).window, kFrmTrans);
}

void TestOlderDeducteeEditor::listsAndTotals()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    // Challans are stored as 1, then 10, then 2, so the list order can only come from numeric
    // sorting.
    FillStatement(s);
    // Challan 10 after 2 in numeric order; a nil challan of 0 without a flag.
    s.fx->row(S("Challan"), {{S("Period"), S("10")}, {S("TDSCD"), S("194")}, {S("TdsAmt"), 0}, {S("TDSSUR"), 0},
                             {S("EduCess"), 0}, {S("TDSINT"), 0}, {S("TDSOTH"), 0}});
    s.fx->row(S("Challan"), {{S("Period"), S("2")}, {S("TDSCD"), S("194")}, {S("TdsAmt"), 50}, {S("TDSSUR"), 0},
                             {S("EduCess"), 0}, {S("TDSINT"), 0}, {S("TDSOTH"), 0}});
    s.tran(S("10"), 20, 1, S("Nil row"), 0);
    // Row 2 corrected: its tax deposited 250 in place of 200.
    s.rtran(S("1"), 11, 2, S("U"), {{S("TaxAllot"), 250}});
    frmTrans w(s.session);
    auto* challans = child<QTreeWidget>(&w, "lstChallan");
    // Numeric order puts challan 2 second and challan 10 last, where "10" would precede "2" as
    // text.
    QCOMPARE(challans->topLevelItemCount(), 3);
    QCOMPARE(challans->topLevelItem(1)->text(0), S("2"));
    // Challan 10, whose stored amounts are all 0, shows "Y" in column 12 although its row sets no
    // flag.
    QCOMPARE(challans->topLevelItem(2)->text(12), S("Y"));
    QCOMPARE(challans->topLevelItem(0)->text(2), S("100000"));

    // Challan 1 is selected when the window opens, so the totals are its own.
    QCOMPARE(child<QGroupBox>(&w, "fmTotal")->title(), S("For Challan No. 1"));
    QCOMPARE(text(&w, "txtTotAmt"), S("100000"));
    // 350 is 100 of row 1 plus the corrected 250 of row 2, which takes the place of its filed 200;
    // the balance 99650 is 100000 less 350.
    QCOMPARE(text(&w, "txtTotDed"), S("350"));
    QCOMPARE(text(&w, "txtAllocateAmt"), S("100000"));
    QCOMPARE(text(&w, "txtBal"), S("99650"));
    QCOMPARE(text(&w, "txtNsdlBal"), S("40"));
    QCOMPARE(text(&w, "txtDedAnnexAmt"), S("300"));
    QCOMPARE(olderModel(&w)->rowCount(), 2);
    QCOMPARE(text(&w, "txtCoName"), S("First"));
    QCOMPARE(text(&w, "txtTot"), S("100"));
    // The row carrying a U correction is drawn blue.
    QCOMPARE(olderModel(&w)->data(olderModel(&w)->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));

    pick(&w, 1);
    // The corrected box shows 250 and the filed box 200; oldTaxDeposited keeps the corrected
    // figure, the one a later change is weighed against.
    QCOMPARE(text(&w, "txtRPaid"), S("250"));
    QCOMPARE(text(&w, "txtPaid"), S("200"));
    QCOMPARE(w.property("oldTaxDeposited").value<Money>(), Money::fromRupees(250));

    // The nil challan closes the amount lines.
    challans->setCurrentItem(challans->topLevelItem(2));
    QVERIFY(!ownEnabled(&w, "Frame1"));
    QCOMPARE(text(&w, "txtCoName"), S("Nil row"));
    // Challan 2 has no rows: the list empties, Modify and Delete close, the boxes clear, the total
    // falls to 0 and Frame1 opens again.
    challans->setCurrentItem(challans->topLevelItem(1));
    QCOMPARE(olderModel(&w)->rowCount(), 0);
    QVERIFY(!button(&w, "cmdModify")->isEnabled());
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    QCOMPARE(text(&w, "txtCoName"), S(""));
    QCOMPARE(text(&w, "txtTotDed"), S("0"));
    QVERIFY(ownEnabled(&w, "Frame1"));
}

void TestOlderDeducteeEditor::addThenSave_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("section");
    // Against the dump columns, the 5000 typed in txtRGross lands in DocAmt and the 500 of txtRTds
    // in GrossAmt; TdsAmt 515 is 500 + 10 + 5, and DocNo 12 with serial 3 follow the filed 10/11
    // and 1/2.
    QTest::addColumn<QString>("row");   // the RTran row as rtran() dumps it
    // On 24Q the code and book entry are never chosen, so Status stays Null and PaidCr is "N"; the
    // other forms store Status 1 and PaidCr "Y".
    QTest::newRow("24Q") << S("24Q") << S("92B")
        << S("12|3|A|<null>|New party|ABCPZ9876K|5000|2009-08-15|2009-08-15|500|10|5|515|515|7|N||<null>|0|<null>");
    QTest::newRow("26Q") << S("26Q") << S("194")
        << S("12|3|A|1|New party|ABCPZ9876K|5000|2009-08-15|2009-08-15|500|10|5|515|515|7|Y||<null>|0|<null>");
    // Only 27Q stores the grossing-up "N".
    QTest::newRow("27Q") << S("27Q") << S("195")
        << S("12|3|A|1|New party|ABCPZ9876K|5000|2009-08-15|2009-08-15|500|10|5|515|515|7|Y||N|0|<null>");
    // Only 27EQ stores the purchase value 20000, in PostedTds; the other forms store 0 there.
    QTest::newRow("27EQ") << S("27EQ") << S("A")
        << S("12|3|A|1|New party|ABCPZ9876K|5000|2009-08-15|2009-08-15|500|10|5|515|515|7|Y||<null>|20000|<null>");
}

void TestOlderDeducteeEditor::addThenSave()
{
    QFETCH(QString, form);
    QFETCH(QString, section);
    QFETCH(QString, row);
    Statement s(form, S("2009-2010"), S("Q2"));
    // The section changes with the form: 92B, 194, 195 or A.
    FillStatement(s, section);
    frmTrans w(s.session);
    w.show();
    const bool f24 = form == QLatin1String("24Q");

    // Add turns Add into Save and Modify into Cancel, closes Delete and the challan list, and
    // clears the filed boxes, as an addition has no filed row.
    button(&w, "cmdAdd")->click();
    QCOMPARE(state(w), frmTrans::EditState::Adding);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Save"));
    QCOMPARE(button(&w, "cmdModify")->text(), S("&Cancel"));
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    QVERIFY(!child<QWidget>(&w, "lstChallan")->isEnabled());
    QCOMPARE(text(&w, "txtCoName"), S(""));
    // An addition has no earlier tax deposited, so the property holds an empty Money.
    QCOMPARE(w.property("oldTaxDeposited").value<Money>(), Money());

    // A required box left empty keeps the edit open and stores nothing.
    QTest::keyClicks(box(&w, "txtRPan"), S("abcpz9876k"));
    // With only the PAN given, the save shows one message titled "vAvo", stays in Adding and
    // writes no RTran row.
    button(&w, "cmdAdd")->click();
    QCOMPARE(s.fakes.messages.shown.size(), 1);
    QCOMPARE(s.fakes.messages.shown.first().title, S("vAvo"));
    QCOMPARE(state(w), frmTrans::EditState::Adding);
    QVERIFY(rtran(s).isEmpty());

    // The corrected code and book entry are closed on 24Q, so they are chosen only on the other
    // forms.
    if (!f24) {
        choose(&w, "cmbRCode", S("1"));
        choose(&w, "cmbRBookEntry", S("Y"));
    }
    if (form == QLatin1String("27Q"))
        choose(&w, "cmbRGrossingUp", S("N"));
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("New party"));
    child<DateBox>(&w, "mskRPayDate")->setDate(QDate(2009, 8, 15));
    child<DateBox>(&w, "mskRDEDDate")->setDate(QDate(2009, 8, 15));
    QTest::keyClicks(box(&w, "txtRGross"), S("5000"));
    QTest::keyClicks(box(&w, "txtRRate"), S("7"));
    QTest::keyClicks(box(&w, "txtRTds"), S("500"));
    QTest::keyClicks(box(&w, "txtRSurcharge"), S("10"));
    QTest::keyClicks(box(&w, "txtREduCess"), S("5"));
    QTest::keyClicks(box(&w, "txtRPaid"), S("515"));
    if (form == QLatin1String("27EQ"))
        QTest::keyClicks(box(&w, "txtRPurchase"), S("20000"));
    // txtTot follows the typed boxes: 500 TDS + 10 surcharge + 5 cess = 515; the 515 of txtRPaid
    // plays no part in it.
    QCOMPARE(box(&w, "txtTot")->text(), S("515"));
    // Clears the earlier refusal so that only the success message is left to compare.
    s.fakes.messages.shown.clear();
    button(&w, "cmdAdd")->click();

    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Record Updated Successfully")}));
    QCOMPARE(s.fakes.messages.shown.first().icon, MsgIcon::None);
    QCOMPARE(state(w), frmTrans::EditState::Browse);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Add"));
    QCOMPARE(button(&w, "cmdModify")->text(), S("&Modify"));
    QVERIFY(button(&w, "cmdDelete")->isEnabled());
    QVERIFY(!ownEnabled(&w, "fmEdit"));
    // The save also writes a Tran row for the new serial, with DocNo 12, serial 3, the name and
    // the deduction date.
    QCOMPARE(s.tranRows().last(), S("12|3|New party|2009-08-15"));
    QCOMPARE(rtran(s), QStringList({row}));
    // The list is loaded again: the new row in magenta, the totals with its tax.
    QCOMPARE(olderModel(&w)->rowCount(), 3);
    QCOMPARE(olderModel(&w)->cellText(2, 1), S("New party"));
    QCOMPARE(olderModel(&w)->data(olderModel(&w)->index(2, 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    // 815 is the earlier 300 plus the 515 just added.
    QCOMPARE(text(&w, "txtTotDed"), S("815"));
}

// A modification stores only what the user gave; Cancel drops what was typed, and the row shows
// again as stored, so that a Modify after it starts from the stored values.
void TestOlderDeducteeEditor::modifyAndCancel()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    frmTrans w(s.session);
    w.show();
    // The focus checks below need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    pick(&w, 1);
    button(&w, "cmdModify")->click();
    QCOMPARE(state(w), frmTrans::EditState::Modifying);
    // Row 1 is "Second", DocNo 11.
    QVERIFY(!ownEnabled(box(&w, "txtRPan")));   // a filed PAN stays closed
    QVERIFY(child<QWidget>(&w, "cmbRCode")->hasFocus());
    setText(&w, "txtRCoName", S("Typed"));
    // Cancel goes back to Browse, clears the typed name, shows the filed row again and writes
    // nothing.
    button(&w, "cmdModify")->click();   // Cancel
    QCOMPARE(state(w), frmTrans::EditState::Browse);
    QCOMPARE(text(&w, "txtRCoName"), S(""));
    QCOMPARE(text(&w, "txtCoName"), S("Second"));
    QVERIFY(rtran(s).isEmpty());

    // Cancel after Add shows the selected row again, not the typed values.
    button(&w, "cmdAdd")->click();
    setText(&w, "txtRCoName", S("Dropped"));
    button(&w, "cmdModify")->click();
    QCOMPARE(text(&w, "txtCoName"), S("Second"));
    QCOMPARE(text(&w, "txtRCoName"), S(""));

    button(&w, "cmdModify")->click();
    // 212 is the 200 of the row plus the 12 typed as surcharge.
    QTest::keyClicks(box(&w, "txtRSurcharge"), S("12"));
    QCOMPARE(text(&w, "txtTot"), S("212"));
    QTest::keyClicks(box(&w, "txtRGross"), S("2000"));
    choose(&w, "cmbRBookEntry", S("N"));
    button(&w, "cmdAdd")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Record Updated Successfully")}));
    // What was given; TdsAmt stays Null with the TDS box blank.
    QCOMPARE(rtran(s), QStringList({S("11|2|U|<null>|<null>|<null>|2000|<null>|<null>|<null>|12|<null>|<null>|<null>|<null>|"
                                      "N|<null>|<null>|<null>|<null>")}));
    // After the save the row is drawn blue like any U correction.
    QCOMPARE(olderModel(&w)->data(olderModel(&w)->index(1, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));

    // A PAN word opens the PAN box.
    OtherProgram(s.db()).exec(S("UPDATE Tran SET Pan = 'PANINVALID' WHERE DocNo = '10'"));
    // Going through row 1 before row 0 changes the selection twice, so row 0 is loaded again with
    // the new PAN.
    pick(&w, 1);
    pick(&w, 0);
    button(&w, "cmdModify")->click();
    // With that PAN stored, Modify opens the PAN box and puts the focus in it rather than in
    // cmbRCode.
    QVERIFY(ownEnabled(box(&w, "txtRPan")));
    QVERIFY(box(&w, "txtRPan")->hasFocus());
}

void TestOlderDeducteeEditor::deleteFiledRow_data()
{
    QTest::addColumn<QString>("form");
    for (const char* form : kForms)
        QTest::newRow(form) << S(form);
}

// Deleting a filed row replaces its correction by a deletion row of zero amounts and says why.
void TestOlderDeducteeEditor::deleteFiledRow()
{
    // Runs on Q3 for every form; the earlier U correction of DocNo 11 lets the slot check that it
    // is replaced, not kept beside the new row.
    QFETCH(QString, form);
    Statement s(form, S("2009-2010"), S("Q3"));
    FillStatement(s);
    s.rtran(S("1"), 11, 2, S("U"), {{S("PartyName"), S("Earlier correction")}});
    frmTrans w(s.session);
    w.show();
    pick(&w, 1);
    const QStringList before = rtran(s);

    // Answering No to the question leaves RTran exactly as it was; the question defaults to No.
    s.fakes.messages.answer(MsgAnswer::No);
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Do you want to Delete This record")}));
    QCOMPARE(s.fakes.messages.shown.last().buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(rtran(s), before);

    button(&w, "cmdDelete")->click();   // Yes
    QCOMPARE(s.fakes.messages.texts().last(),
             S("Deletion of deductee is not allowed as per FVU 2.137. [Amount Paid / Credited],[TDS],[Rate of TDS] will be set "
               "to 0 and deductee will be marked as Modified."));
    QCOMPARE(s.fakes.messages.shown.last().icon, MsgIcon::Information);
    // The U row becomes one D row: its earlier name is gone and DocAmt, GrossAmt, SurAmt, EduCess,
    // TdsAmt, TaxAllot and TdsRate are all 0.
    QCOMPARE(rtran(s), QStringList({S("11|2|D|<null>|<null>|<null>|0|<null>|<null>|0|0|0|0|0|0|<null>|<null>|<null>|<null>|"
                                      "<null>")}));
    // The filed Tran rows stay; only RTran records the deletion.
    QCOMPARE(s.tranRows().size(), 2);
    // Only row 1's 100 still counts toward the total.
    QCOMPARE(text(&w, "txtTotDed"), S("100"));
    // Column 2 of the deleted row is drawn red.
    QCOMPARE(olderModel(&w)->data(olderModel(&w)->index(1, 2), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    pick(&w, 1);
    // A deleted row offers UnDelete in place of Delete, closes Modify and shows no corrected
    // values.
    QCOMPARE(button(&w, "cmdDelete")->text(), S("&UnDelete"));
    QVERIFY(!button(&w, "cmdModify")->isEnabled());
    QCOMPARE(text(&w, "txtRCoName"), S(""));
}

// Deleting the added row of serial 5 closes up the added rows 6 and 7, in Tran and in RTran.
void TestOlderDeducteeEditor::deleteAddedSerialFive()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    // Filed rows with serials 3 and 4 (DocNo 12 and 13) carry 10 each.
    s.tran(S("1"), 12, 3, S("Third"), 10);
    s.tran(S("1"), 13, 4, S("Fourth"), 10);
    // Stored out of serial order: the renumbering follows the serials.
    for (int serial : {7, 5, 6}) {
        const QString doc = QString::number(100 + serial);
        s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), doc}, {S("DDSrNo"), serial},
                              {S("PartyName"), S("Added %1").arg(serial)}});
        s.rtran(S("1"), 100 + serial, serial, S("A"), {{S("PartyName"), S("Added %1").arg(serial)}, {S("TaxAllot"), 5}});
    }
    frmTrans w(s.session);
    w.show();
    // Row 4 is serial 5, as the list follows serials and not the order of storage.
    pick(&w, 4);
    QCOMPARE(text(&w, "txtRCoName"), S("Added 5"));
    QCOMPARE(text(&w, "txtCoName"), S(""));   // an added row has no filed values
    // An added row takes only the confirmation, without the message a filed row gets.
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Do you want to Delete This record")}));
    // The DocNo values stay while the serials close up: 106 becomes serial 5 and 107 serial 6, and
    // 105 is gone from both tables.
    QCOMPARE(s.dump(S("SELECT DocNo, DDSrNo, PartyName FROM Tran WHERE CAST(DocNo AS INTEGER) > 100 ORDER BY DocNo")),
             QStringList({S("106|5|Added 6"), S("107|6|Added 7")}));
    QCOMPARE(s.dump(S("SELECT DocNo, DDSrNo, Mode FROM RTran ORDER BY DocNo")),
             QStringList({S("106|5|A"), S("107|6|A")}));
    QCOMPARE(olderModel(&w)->rowCount(), 6);
    QCOMPARE(olderModel(&w)->cellText(4, 1), S("Added 6"));
    // 330 is 100 + 200 + 10 + 10 of the filed rows plus 5 + 5 of the two added rows left.
    QCOMPARE(text(&w, "txtTotDed"), S("330"));
}

void TestOlderDeducteeEditor::undelete()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    // A D row of DocNo 11 with zero tax deposited and zero amount.
    s.rtran(S("1"), 11, 2, S("D"), {{S("TaxAllot"), 0}, {S("DocAmt"), 0}});
    frmTrans w(s.session);
    w.show();
    pick(&w, 1);
    QCOMPARE(button(&w, "cmdDelete")->text(), S("&UnDelete"));
    // The deleted row counts 0, so only row 1's 100 is left.
    QCOMPARE(text(&w, "txtTotDed"), S("100"));

    s.fakes.messages.answer(MsgAnswer::No);
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Do you want to UnDelete This record")}));
    QCOMPARE(s.fakes.messages.shown.last().buttons, MsgButtons::YesNoDefaultNo);
    // No leaves the D row stored.
    QCOMPARE(rtran(s).size(), 1);
    button(&w, "cmdDelete")->click();   // Yes
    // UnDelete removes the D row outright, so row 2's filed 200 counts again: 100 + 200 = 300.
    QVERIFY(rtran(s).isEmpty());
    QCOMPARE(text(&w, "txtTotDed"), S("300"));
    QCOMPARE(button(&w, "cmdDelete")->text(), S("&Delete"));

    // The row's filed tax counts again: a challan that cannot hold it refuses.
    s.rtran(S("1"), 11, 2, S("D"), {{S("TaxAllot"), 0}});
    // Lowers the challan to 250, below the 300 the two rows would make together.
    s.db().exec(S("UPDATE Challan SET TdsAmt = 250"));
    // A new window reads the lowered challan; undeleting would raise the total past 250, so it is
    // refused with a message and the D row stays.
    frmTrans full(s.session);
    pick(&full, 1);
    s.fakes.messages.shown.clear();
    button(&full, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("TDS  Deposited for this challan has been Used for Other transactions.")}));
    QCOMPARE(rtran(s).size(), 1);
}

// A row of Form 26A is never deleted, also after a save whose reload shows it first.
void TestOlderDeducteeEditor::lockedRowNeverDeleted()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    // The F flag is set on DocNo 10, row 0, which is the row shown as the window opens.
    s.db().exec(S("UPDATE Tran SET UpdMode = 'F' WHERE DocNo = '10'"));
    frmTrans w(s.session);
    w.show();
    // An F row may be modified but never deleted.
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    QVERIFY(button(&w, "cmdModify")->isEnabled());
    button(&w, "cmdModify")->click();
    setText(&w, "txtRCoName", S("Renamed"));
    setText(&w, "txtRGross", S("1000"));
    choose(&w, "cmbRBookEntry", S("N"));
    button(&w, "cmdAdd")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Record Updated Successfully")}));
    // The reload after the save shows row 0 again, and Delete must stay closed for it.
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    pick(&w, 1);
    // The next row carries no flag, so Delete opens for it.
    QVERIFY(button(&w, "cmdDelete")->isEnabled());
}

// A correction is never stored without the DocNo that ties it to its row.
void TestOlderDeducteeEditor::saveWithoutDocNoRefused()
{
    {
        Statement s(S("26Q"), S("2009-2010"), S("Q2"));
        FillStatement(s);
        // Clears the DocNo of serial 2 behind the editor's back.
        OtherProgram(s.db()).exec(S("UPDATE Tran SET DocNo = NULL WHERE DDSrNo = 2"));
        frmTrans w(s.session);
        pick(&w, 1);
        button(&w, "cmdModify")->click();
        setText(&w, "txtRCoName", S("Renamed"));
        setText(&w, "txtRGross", S("1000"));
        choose(&w, "cmbRBookEntry", S("N"));
        button(&w, "cmdAdd")->click();
        QCOMPARE(s.fakes.messages.shown.size(), 1);
        // Refused with one message; the edit stays open in Modifying and nothing reaches RTran.
        QVERIFY(s.fakes.messages.texts().first().startsWith(S("The correction was not saved")));
        QCOMPARE(state(w), frmTrans::EditState::Modifying);
        QVERIFY(rtran(s).isEmpty());
    }
    {
        // An addition whose serial a Tran row already holds.
        Statement s(S("26Q"), S("2009-2010"), S("Q2"));
        FillStatement(s);
        DeducteeScreenValues in;
        in.challan = S("1");
        in.addMode = true;
        // An addition takes the previous serial plus 1, so previous = 1 asks for serial 2, which
        // the filed row "Second" already holds; the save throws DbError and writes nothing.
        in.serialRule.previous = 1;
        in.rName = S("Clash");
        QVERIFY_THROWS_EXCEPTION(DbError, SaveDeducteeCorrection(s.db(), DeducteeIdentity::make(S("26Q"), S("2009-2010"), S("Q2")),
                                                                 in, kOlderEditorSave));
        QVERIFY(rtran(s).isEmpty());
        QCOMPARE(s.tranRows().size(), 2);

        // One transaction: a value the correction row cannot take (a PAN of eleven characters)
        // takes the placeholder row with it.
        in.serialRule = {};
        in.rPan = S("ABCPE1234FX");
        QVERIFY_THROWS_EXCEPTION(DbError, SaveDeducteeCorrection(s.db(), DeducteeIdentity::make(S("26Q"), S("2009-2010"), S("Q2")),
                                                                 in, kOlderEditorSave));
        QVERIFY(rtran(s).isEmpty());
        // Still two Tran rows: the Tran row made for the addition is undone together with the
        // refused RTran row.
        QCOMPARE(s.tranRows().size(), 2);
    }
}

void TestOlderDeducteeEditor::amountBoxRules()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    frmTrans w(s.session);
    w.show();
    // The focus moves below need the window to be active.
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Modify on row 0, the row selected as the window opens.
    button(&w, "cmdModify")->click();
    QLineEdit* tds = box(&w, "txtRTds");
    tds->setFocus();
    QTest::keyClicks(tds, S("12a.5.-"));
    // The box keeps only the digits and the first point, so "12a.5.-" becomes "12.5".
    QCOMPARE(tds->text(), S("12.5"));   // letters, a second point and the minus sign are dropped
    // 12.5 is shown as 13.
    QCOMPARE(text(&w, "txtTot"), S("13"));   // rounded to whole rupees
    auto* name = child<MultiLineBox>(&w, "txtRCoName");
    name->setFocus();
    QTest::keyClicks(name, S("Ab"));
    // Return in the name box adds no line break to it.
    QTest::keyClick(name, Qt::Key_Return);
    QCOMPARE(name->text(), S("Ab"));
    // Leaving the tax deposited with three decimals.
    QLineEdit* paid = box(&w, "txtRPaid");
    paid->setFocus();
    QTest::keyClicks(paid, S("100.555"));
    // Moving the focus away is what checks the three decimals and shows the message.
    box(&w, "txtRRate")->setFocus();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Please enter maximum 2 digits after decimal places")}));
    QCOMPARE(text(&w, "txtTot"), S("13"));   // the tax deposited does not count in it
}

// What the workbook import calls: an addition, its values, then a silent save; later additions
// take the previous serial plus 1 without reading the database; a refused row stays open.
void TestOlderDeducteeEditor::importController()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    frmTrans w(s.session);
    // The editor is driven here through its older::DeducteeEntry side, as the workbook import
    // drives it.
    older::DeducteeEntry& entry = w;
    // Challan 1 holds 100000 and its two rows 100 + 200 = 300.
    QCOMPARE(entry.challanAmount(), Money::fromRupees(100000));
    QCOMPARE(entry.deducteeTotal(), Money::fromRupees(300));
    // Builds the boxes of one row; every row shares the PAN, code, dates, amount, rate and TDS,
    // only the name and tax deposited change, and the dates are given as dd/MM/yyyy text.
    auto row = [](const QString& name, const QString& paid) {
        FieldValues v;
        for (const auto& [box, value] : {std::pair{"txtRPan", "ABCPZ9876K"}, {"cmbRCode", "1"}, {"cmbRBookEntry", "N"},
                                         {"mskRPayDate", "15/08/2009"}, {"mskRDEDDate", "16/08/2009"}, {"txtRGross", "1000"},
                                         {"txtRRate", "10"}, {"txtRTds", "100"}})
            v.set(S(box), S(value));
        v.set(S("txtRCoName"), name);
        v.set(S("txtRPaid"), paid);
        return v;
    };
    QVERIFY(entry.beginAdd());
    // A second beginAdd during an open addition returns false.
    QVERIFY(!entry.beginAdd());   // one addition at a time
    entry.fillCorrection(row(S("Imported one"), S("100")));
    // 100 from the TDS box alone, as no surcharge or cess is given.
    QCOMPARE(text(&w, "txtTot"), S("100"));
    QVERIFY(entry.validateEdit());
    // In importing mode a good save shows no message; the flag is set back at the end of the slot.
    entry.setImporting(true);
    QVERIFY(entry.saveEdit());
    // The second addition follows the first without a reload and still gets serial 4.
    QVERIFY(entry.beginAdd());
    entry.fillCorrection(row(S("Imported two"), S("100")));
    QVERIFY(entry.saveEdit());
    QVERIFY(s.fakes.messages.shown.isEmpty());
    // mskRDEDDate feeds DedDt of Tran (2009-08-16) while mskRPayDate feeds DocDt of RTran
    // (2009-08-15).
    QCOMPARE(s.dump(S("SELECT DocNo, DDSrNo, PartyName, DedDt FROM Tran WHERE CAST(DocNo AS INTEGER) > 11 ORDER BY DocNo")),
             QStringList({S("12|3|Imported one|2009-08-16"), S("13|4|Imported two|2009-08-16")}));
    QCOMPARE(s.dump(S("SELECT DDSrNo, Mode, Pan, DocDt, TaxAllot FROM RTran ORDER BY DocNo")),
             QStringList({S("3|A|ABCPZ9876K|2009-08-15|100"), S("4|A|ABCPZ9876K|2009-08-15|100")}));

    // A row the checks refuse: its message, the edit still open, nothing stored; then cancelled.
    QVERIFY(entry.beginAdd());
    // 200000 is more than the challan's 100000, so the save fails and its message is shown even in
    // importing mode.
    entry.fillCorrection(row(S("Too much"), S("200000")));
    QVERIFY(!entry.saveEdit());
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Total Tax Deposited should not be more than the Challan Amount.")}));
    QCOMPARE(state(w), frmTrans::EditState::Adding);
    // cancelEdit returns to Browse; the two rows stored before are all that RTran holds.
    entry.cancelEdit();
    QCOMPARE(state(w), frmTrans::EditState::Browse);
    QCOMPARE(rtran(s).size(), 2);
    entry.setImporting(false);
}

// lstDeducteeRefresh appends the row of the serial just added and refreshes the totals.
void TestOlderDeducteeEditor::refreshAppendsTheAddedRow()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    frmTrans w(s.session);
    older::DeducteeEntry& entry = w;
    QVERIFY(entry.beginAdd());
    FieldValues v;
    // No TDS box is given; the tax deposited is 50.
    for (const auto& [b, value] : {std::pair{"txtRPan", "ABCPZ9876K"}, {"cmbRCode", "1"}, {"cmbRBookEntry", "N"},
                                   {"txtRCoName", "Appended"}, {"mskRPayDate", "15/08/2009"}, {"mskRDEDDate", "15/08/2009"},
                                   {"txtRGross", "1000"}, {"txtRRate", "10"}, {"txtRPaid", "50"}})
        v.set(S(b), S(value));
    entry.fillCorrection(v);
    entry.setImporting(true);
    QVERIFY(entry.saveEdit());
    // The silent save leaves the list as it was, with the two filed rows.
    QCOMPARE(olderModel(&w)->rowCount(), 2);   // a silent save reloads nothing
    // lstDeducteeRefresh appends serial 3 and sets the total to 300 + 50 = 350.
    w.lstDeducteeRefresh();
    QCOMPARE(olderModel(&w)->rowCount(), 3);
    QCOMPARE(olderModel(&w)->cellText(2, 1), S("Appended"));
    QCOMPARE(text(&w, "txtTotDed"), S("350"));
}

// A header orders the rows by the text of its column; a reload returns to serial order.
void TestOlderDeducteeEditor::sortByHeader()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    // A third row with DocAmt 1000; row 0 is set to 200 below.
    s.tran(S("1"), 12, 3, S("Third"), 10, {{S("DocAmt"), 1000}});
    s.db().exec(S("UPDATE Tran SET DocAmt = 200 WHERE DocNo = '10'"));
    frmTrans w(s.session);
    w.show();
    pick(&w, 1);
    // Emits the header signal directly, as a click on column 4 would.
    child<QTableView>(&w, "lstDeductee")->horizontalHeader()->sectionClicked(4);
    // Texts, not numbers: "1000" before "200".
    QStringList amounts;
    for (int r = 0; r < 3; ++r)
        amounts << olderModel(&w)->cellText(r, 4);
    // The amounts sort as text, so "1000" comes before "200" and "200" before "2000".
    QCOMPARE(amounts, QStringList({S("1000"), S("200"), S("2000")}));
    // Sorting leaves the selected "Second" on screen although its row has moved.
    QCOMPARE(text(&w, "txtCoName"), S("Second"));   // the row on screen stays
    // Sorting by the name column puts "First" first and "Third" last.
    child<QTableView>(&w, "lstDeductee")->horizontalHeader()->sectionClicked(1);
    QCOMPARE(olderModel(&w)->cellText(0, 1), S("First"));
    QCOMPARE(olderModel(&w)->cellText(2, 1), S("Third"));
}

// A challan of many rows: the list holds their keys and reads the rows a block at a time, in
// serial order, wherever the view looks.
void TestOlderDeducteeEditor::largeChallanReadByBlocks()
{
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    {
        // The rows go in inside one Batch scope, closed before the window opens.
        FixtureDb::Batch rows(*s.fx);
        // Stored from serial 3000 down to 3, so a list in serial order cannot come from the order
        // of storage.
        for (int serial = 3000; serial >= 3; --serial)
            s.tran(S("1"), 100 + serial, serial, S("Party %1").arg(serial), 1);
    }
    frmTrans w(s.session);
    OlderDeducteeListModel* m = olderModel(&w);
    // 2 filed rows plus 2998 added make 3000.
    QCOMPARE(m->rowCount(), 3000);
    QCOMPARE(m->cellText(2999, 1), S("Party 3000"));
    QCOMPARE(m->cellText(1, 1), S("Second"));
    // Column 0 holds the serial: row 1500 is serial 1501.
    QCOMPARE(m->cellText(1500, 0), S("1501"));
    pick(&w, 2600);
    QCOMPARE(text(&w, "txtCoName"), S("Party 2601"));
    // 3298 is 300 from the first two rows plus 1 for each of the 2998 others.
    QCOMPARE(text(&w, "txtTotDed"), S("3298"));
}

void TestOlderDeducteeEditor::listOnADiskWhoseReadsFail_data()
{
    QTest::addColumn<qint64>("room");
    QTest::newRow("from the first paint") << qint64(0);
    // The names give the two cases: refusals from the first paint, or only after 128 KB.
    QTest::newRow("after 128 KB, while scrolled") << qint64(128 << 10);
}

// A block of the list that cannot be read is drawn empty and said once, however often the list is
// painted and scrolled; it is not kept, so that with the disk sound again every row is read and
// drawn, and the window can be left.
void TestOlderDeducteeEditor::listOnADiskWhoseReadsFail()
{
    QFETCH(qint64, room);
    Statement s(S("26Q"), S("2009-2010"), S("Q2"));
    FillStatement(s);
    {
        FixtureDb::Batch rows(*s.fx);
        for (int serial = 3; serial <= 3000; ++serial)
            s.tran(S("1"), 100 + serial, serial, S("Party %1").arg(serial), 1);
    }
    const std::unique_ptr<RefusingDisk> disk = s.reopenOnRefusingDisk(RefusingDisk::Fault::ReadFails);
    frmTrans w(s.session);
    auto* list = child<QTableView>(&w, "lstDeductee");
    OlderDeducteeListModel* m = olderModel(&w);
    // All 3000 rows are counted before refusals start.
    QCOMPARE(m->rowCount(), 3000);
    disk->setRoom(room);
    w.show();
    PaintWhileScrolled(list, 20);
    QVERIFY(disk->refusals() > 0);
    // However many reads fail while painting and scrolling, one message is shown.
    QCOMPARE(s.fakes.messages.texts().size(), 1);
    QVERIFY2(s.fakes.messages.texts().first().startsWith(
                 S("Not every deductee could be listed: the working database could not be read")),
             qPrintable(s.fakes.messages.texts().first()));
    QVERIFY(s.fakes.messages.texts().first().contains(S("Nothing was changed.")));
    // The rows read before the disk refused stay (the first block was read as the window opened).
    int drawn = 0;
    for (int row = 0; row < 3000; ++row)
        drawn += m->cellText(row, 1).isEmpty() ? 0 : 1;
    // At least 256 rows are drawn when refusals start at once and 512 after 128 KB, yet never all
    // 3000.
    QVERIFY2(drawn >= (room > 0 ? 512 : 256) && drawn < 3000, qPrintable(QString::number(drawn)));
    QCOMPARE(s.fakes.messages.texts().size(), 1);

    // A room this large ends the refusals; the repaint and Settle let the failed blocks be read
    // again.
    disk->setRoom(qint64(1) << 40);
    list->viewport()->repaint();
    Settle();
    // Row r holds "Party r+1" for every added row, so no empty block was kept from the failures.
    for (int row = 2999; row >= 2; --row)
        QCOMPARE(m->cellText(row, 1), S("Party %1").arg(row + 1));
    QCOMPARE(m->cellText(0, 1), S("First"));
    // Recovery shows no second message.
    QCOMPARE(s.fakes.messages.texts().size(), 1);
    // cmdExit still hides the window after the failed reads.
    QTest::mouseClick(child<QPushButton>(&w, "cmdExit"), Qt::LeftButton);
    QVERIFY(!w.isVisible());
}

QTEST_MAIN(TestOlderDeducteeEditor)
#include "tst_olderdeducteeeditor.moc"
