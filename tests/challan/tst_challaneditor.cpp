// The challan editor windows on fixture statements of 2009-10, 2011-12, 2012-13 and 2013-14: the
// layout and year gates, the list and its marks, how the two columns fill, the nil challan rule,
// and the commands (add, modify, cancel, delete, exit), each checked against the rows it leaves.
#include "Controls.h"
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "TwoScreens.h"
#include "hub/HubRouting.h"
#include "challan/ChallanSections.h"
#include "challan/frmChallanDetails.h"
#include "hub/HubWindows.h"
#include "platform/DateBox.h"
#include "platform/Text.h"
#include "session/SharedWidgets.h"
#include "writer/ChallanRecords.h"
#include "writer/CreateFile.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// Turns a UTF-8 literal into a QString; every column name and expected text below goes through it.
QString S(const char* s) { return QString::fromUtf8(s); }

// The columns with some of them given other values or added.
ColumnValues With(ColumnValues v, const ColumnValues& more)
{
    // Each pair of more overrides the column of that name in v, or is appended when v has none. So
    // With({{A,1},{B,2}}, {{B,5},{C,7}}) gives {{A,1},{B,5},{C,7}}, and a name given twice in more
    // ends with its last value.
    for (const auto& m : more) {
        auto it = std::find_if(v.begin(), v.end(), [&m](const auto& c) { return c.first == m.first; });
        if (it != v.end())
            it->second = m.second;
        else
            v.append(m);
    }
    return v;
}

// FyText(2011) gives "2011-2012", the financial-year text the fixture statement is made with.
QString FyText(int firstYear) { return QStringLiteral("%1-%2").arg(firstYear).arg(firstYear + 1); }

// One fixture statement for one test. It is built in the constructor, filled with filed(), added()
// and tran(), and then shown with open(); every later helper reads the window w or its database.
struct Editor {
    // Tests read the window's messages, and the files and addresses it opened, from fakes.messages
    // and fakes.desktop, and they set fakes.messages.answer before a command that asks a question.
    FakeServices fakes;
    Session session;
    std::unique_ptr<FixtureDb> fx;
    // Declared after fx, so the window is destroyed before the fixture database and the session it
    // works on.
    std::unique_ptr<ChallanDetailsWindow> w;
    // The first year of the financial year: 2009 and before opens the older window, and this year
    // dates every fixture challan.
    int year = 0;

    Editor(const TestHome& home, int firstYear, const QString& form = S("26Q"), const QString& quarter = S("Q2"))
        : year(firstYear)
    {
        // Built in the body, against a session already constructed, with the given form, year text
        // and quarter.
        fx = std::make_unique<FixtureDb>(home, session, form, FyText(firstYear), quarter);
        // A default deductor status for the session; addRefused replaces it to test the refusal of
        // additions.
        session.g_RevDeductorStatus = S("A");
    }
    Database& db() { return fx->db(); }

    // A filed challan with every column, deposited on 7 August of the first year.
    void filed(int period, const ColumnValues& more = {})
    {
        // The filed amounts agree with each other: 1000 TDS + 30 cess + 10 interest + 100 fee =
        // AMTPAID 1140. columnsFill expects a filed total of 1040 in years without a fee box and
        // 1140 with one, and the list shows the 1140.
        ColumnValues v = {{S("Period"), QString::number(period)}, {S("TDSCD"), S("194")}, {S("CHALLAN"), S("10001")},
                          {S("BSRCode"), S("0510308")},          {S("CHLNDT"), QDate(year, 8, 7)},
                          {S("TdsAmt"), 1000},                    {S("TDSSUR"), 0},
                          {S("EduCess"), 30},                     {S("TDSINT"), 10},
                          {S("TDSOTH"), 0},                       {S("Fees"), 100},
                          {S("AMTPAID"), 1140},                   {S("CHQNO"), 123456},
                          {S("PAIDBY"), S("N")},                  {S("IntAllot"), 0},
                          {S("OthsAllot"), 0},                    {S("MinorHead"), S("200")},
                          {S("DeducteeAnnexAmt"), 2500}};
        fx->row(S("Challan"), With(v, more));
    }
    // A challan added in this correction: its placeholder and its RChallan row.
    void added(int period, const ColumnValues& more = {})
    {
        // The Challan placeholder holds the period alone, the same shape a saved addition leaves
        // (see addThenSave).
        fx->row(S("Challan"), {{S("Period"), QString::number(period)}});
        // vAvoMode A marks the correction as an addition: the list shows such a row in magenta,
        // and only such rows can be deleted.
        ColumnValues v = {{S("Period"), QString::number(period)}, {S("TDSCD"), S("194")}, {S("CHALLAN"), S("55555")},
                          {S("TdsAmt"), 700},   {S("TDSSUR"), 0},    {S("EduCess"), 0}, {S("TDSINT"), 0},
                          {S("TDSOTH"), 0},     {S("NILChln"), S("N")}, {S("vAvoMode"), S("A")}};
        fx->row(S("RChallan"), With(v, more));
    }
    void tran(int docNo, int period, double taxAllot)
    {
        // A deductee row allocating taxAllot to the challan of its period, with docNo also used as
        // DDSrNo; the tests sum these into txtTotDed per challan.
        fx->row(S("Tran"), {{S("Period"), QString::number(period)}, {S("DocNo"), QString::number(docNo)},
                            {S("DDSrNo"), docNo}, {S("TaxAllot"), taxAllot}});
    }
    ChallanDetailsWindow* open()
    {
        // The window class follows the year: frmChallanDetails up to 2009 and
        // frmChallanDetailsFVU3 after; layoutByYear checks the object name.
        if (year <= 2009)
            w = std::make_unique<frmChallanDetails>(session);
        else
            w = std::make_unique<frmChallanDetailsFVU3>(session);
        w->show();
        w->activateWindow();
        // The focus checks need an active window. A failed wait only warns, so the later
        // comparisons are what report the failure.
        if (!QTest::qWaitForWindowActive(w.get()))
            qWarning("the editor did not become active");
        return w.get();
    }
    QTreeWidget* list() { return child<QTreeWidget>(w.get(), "lstChallan"); }
    // The column's texts in the list's current order, so after a header click this returns the
    // sorted order.
    QStringList listed(int column = 0)
    {
        QStringList out;
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            out << list()->topLevelItem(i)->text(column);
        return out;
    }
    void select(const QString& challan)
    {
        // Matches on column 0. When several rows match, the last becomes current; no match leaves
        // the selection as it was.
        for (int i = 0; i < list()->topLevelItemCount(); ++i)
            if (list()->topLevelItem(i)->text(0) == challan)
                list()->setCurrentItem(list()->topLevelItem(i));
    }
    void click(const char* name) { QTest::mouseClick(button(w.get(), name), Qt::LeftButton); }
    // Select-all and then typed keys: the text replaces the box's content and passes through the
    // box's key filters as a user's typing would, so a filtered box can end up holding less than
    // was typed.
    void type(const char* name, const QString& text)
    {
        QLineEdit* e = box(w.get(), name);
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, text);
    }
    // The widget's own enabled setting, not whether its parents are enabled, so a box inside a
    // disabled frame can still count as enabled.
    bool enabled(const char* name) { return ownEnabled(w.get(), name); }
    // Runs the SQL and flattens each row into its cells joined by |, with a null written as
    // <null>. For example, a placeholder read for four columns gives "3|<null>|<null>|<null>".
    QStringList dump(const QString& sql)
    {
        QStringList out;
        RowCursor q(db(), sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.value(i).isNull() ? S("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList periods(const char* table)
    {
        // Period is stored as text, so the cast makes "10" follow "9"; rowid keeps rows of one
        // period in insertion order.
        return dump(QStringLiteral("SELECT Period FROM %1 ORDER BY CAST(Period AS INTEGER), rowid").arg(S(table)));
    }
    // The controls of the edit frame that take input now, by their own setting.
    QStringList enabledControls()
    {
        QStringList on;
        // Only the names ChallanModeControls lists for the session's period are read; a name with
        // no widget in this window is skipped rather than failing.
        for (const QString& name : ChallanModeControls(session.period()))
            if (QWidget* c = w->findChild<QWidget*>(name); c && ownEnabled(c))
                on << name;
        return on;
    }
};

// The correction boxes a nil challan empties. nilRuleOnScreen adds txtRFees from 2012-13, and for
// 2013-14 it leaves txtRChequeNo out of the boxes that reopen.
const QStringList kNilBoxes = {S("txtRSerialNo"), S("txtRTdsAmt"), S("txtRSurcharge"),   S("txtREduCess"),
                               S("txtRInterest"), S("txtROthers"), S("txtRBsrCode"),     S("txtRChequeNo"),
                               S("txtRIntAsPerDed"), S("txtROthAsPerDed")};

} // namespace

// Each test function builds its own Editor on the shared TestHome, so no statement or window
// carries over from one test to the next.
class TestChallanEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // One TestHome serves the whole run; each Editor makes its fixture under it.
    void initTestCase() { m_home = std::make_unique<TestHome>(); }
    void cleanupTestCase() { m_home.reset(); }

    void layoutByYear_data();
    void layoutByYear();
    void hubOpensBothWindows();
    void emptyStatement();
    void colours();
    void sortsByColumnText();
    void columnsFill_data();
    void columnsFill();
    void addedChallanAfterFiled();
    void matchingStatus_data();
    void matchingStatus();
    void nilRuleOnScreen_data();
    void nilRuleOnScreen();
    void nilOnSelectionWhileAdding();
    void addThenSave();
    void addRefused_data();
    void addRefused();
    void addKeepsItsModeOnAFailedSave();
    void modifyByStatus_data();
    void modifyByStatus();
    void modifyMatchedStoresAllocations();
    void filedCodeOutsideTheLists_data();
    void filedCodeOutsideTheLists();
    void saveSettlesNilAndEmpties();
    void saveSetsRefusedAllocationsToZero();
    void cancelReloads();
    void saveShowsTheAllocationOfItsChallan();
    void deleteAddedChallan();
    void deleteRefusals();
    void exitWhileEditing();
    void escapeAndClosedAddition();
    void keyFilters_data();
    void keyFilters();
    void chequeBoxMovesToSave();
    void closingCommandTakesTheFocus_data();
    void closingCommandTakesTheFocus();
    void tabFollowsTheScreen_data();
    void tabFollowsTheScreen();
    void helpAndLink();
    void saveLaysOutNoTextAgain();

private:
    std::unique_ptr<TestHome> m_home;
};

// ---- layout -----------------------------------------------------------------------------------------------------

void TestChallanEditor::layoutByYear_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("codeHeader");
    QTest::addColumn<QString>("tdsCaption");
    QTest::addColumn<QString>("bsrCaption");
    QTest::addColumn<QString>("allocatedCaption");
    QTest::addColumn<QStringList>("enabledAtLoad");   // of the year-gated controls
    QTest::addColumn<QStringList>("submitted");       // the filed values each list row carries
    // The filed (Submitted) boxes in screen order; the rows below join these parts into the list
    // each year expects.
    const QStringList base = {S("txtBookEntry"), S("txtChallanNo"), S("txtTVoucher"), S("txtBsrCode"), S("mskDepo")};
    const QStringList amounts = {S("txtTds"), S("txtSurcharge"), S("txtEduCess"), S("txtInterest")};
    const QStringList tail = {S("txtOthers"), S("txtchequeNo"), S("txtIntAsPerDed"), S("txtOthAsPerDed")};
    // Up to 2012-13 the filed section combo sits between the base boxes and the amounts; the 2013
    // row leaves it out.
    const QStringList withSection = base + QStringList{S("cmbTdsCode(0)")} + amounts;
    // Captions are compared character for character: the older window reads "BSR Code" and "as
    // per", the newer one "BSR Code " and "as  per".
    QTest::newRow("2009 older") << 2009 << "26Q" << "frmChallanDetails" << "Tds Code" << "TDS  " << "BSR Code"
                                << "Amt allocated as per deductee:"
                                << QStringList{"Label23(9)", "cmbTdsCode(1)", "txtRChequeNo"} << withSection + tail;
    QTest::newRow("2011") << 2011 << "26Q" << "frmChallanDetailsFVU3" << "Tds Code" << "TDS  " << "BSR Code "
                          << "Amt allocated as  per deductee:"
                          << QStringList{"Label23(9)", "cmbTdsCode(1)", "txtRChequeNo"} << withSection + tail;
    // A Form 27EQ statement in the same window shows collection captions in place of the deduction
    // ones.
    QTest::newRow("2011 27EQ") << 2011 << "27EQ" << "frmChallanDetailsFVU3" << "Tcs Code" << "TCS  (403)" << "BSR Code "
                               << "Amt allocated as  per deductee:"
                               << QStringList{"Label23(9)", "cmbTdsCode(1)", "txtRChequeNo"} << withSection + tail;
    // From 2012-13 the fee label and box open at load, and txtFees joins the filed boxes after the
    // amounts.
    QTest::newRow("2012") << 2012 << "26Q" << "frmChallanDetailsFVU3" << "Tds Code" << "TDS  " << "BSR Code "
                          << "Amt allocated as  per deductee:"
                          << QStringList{"Label23(9)", "cmbTdsCode(1)", "lblFees", "txtRFees", "txtRChequeNo"}
                          << withSection + QStringList{S("txtFees")} + tail;
    // For 2013-14 neither section combo nor the correction cheque box is open at load, while the
    // minor-head label and box are, and txtMinorHead is the last filed box.
    QTest::newRow("2013") << 2013 << "26Q" << "frmChallanDetailsFVU3" << "Tds Code" << "TDS  " << "BSR Code "
                          << "Amt allocated as  per deductee:"
                          << QStringList{"lblFees", "txtRFees", "lblMinorHead", "txtRminorHead"}
                          << base + amounts + QStringList{S("txtFees")} + tail + QStringList{S("txtMinorHead")};
}

void TestChallanEditor::layoutByYear()
{
    QFETCH(int, year);
    QFETCH(QString, form);
    QFETCH(QString, window);
    QFETCH(QString, codeHeader);
    QFETCH(QString, tdsCaption);
    QFETCH(QString, bsrCaption);
    QFETCH(QString, allocatedCaption);
    QFETCH(QStringList, enabledAtLoad);
    QFETCH(QStringList, submitted);
    Editor e(*m_home, year, form);
    // One filed challan, so that the list has a row whose carried data can be checked.
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    QCOMPARE(w->objectName(), window);
    QCOMPARE(w->windowTitle(), S("Challan Details"));
    QCOMPARE(e.list()->columnCount(), 4);
    QCOMPARE(e.list()->headerItem()->text(1), codeHeader);
    QCOMPARE(e.list()->headerItem()->text(2), S("Amt Deposited"));
    QCOMPARE(text(w, "lblTds"), tdsCaption);
    QCOMPARE(text(w, "Label23(1)"), bsrCaption);
    QCOMPARE(text(w, "lblTotDed"), allocatedCaption);
    // The filed boxes come from the window's layout data and the session's period.
    QCOMPARE(ChallanSubmittedBoxes(w->layoutData(), e.session.period()), submitted);
    // Each list row carries one filed value per filed box in its UserRole data.
    QCOMPARE(e.list()->topLevelItem(0)->data(0, Qt::UserRole).toStringList().size(), submitted.size());

    const bool older = year <= 2009;
    // Fee, minor head and the Import button exist only in the newer window; Import is created
    // there but kept hidden.
    QCOMPARE(w->findChild<QWidget*>(S("txtRFees")) != nullptr, !older);
    QCOMPARE(w->findChild<QWidget*>(S("txtRminorHead")) != nullptr, !older);
    QCOMPARE(w->findChild<QWidget*>(S("cmdImport")) != nullptr, !older);
    if (!older)
        QVERIFY(!shown(w, "cmdImport"));
    // The year-gated controls: three shared by both windows, plus four more in the newer one. Both
    // lists are sorted, so only the set of open controls is compared.
    QStringList gated = {S("Label23(9)"), S("cmbTdsCode(1)"), S("txtRChequeNo")};
    if (!older)
        gated << S("lblFees") << S("txtRFees") << S("lblMinorHead") << S("txtRminorHead");
    QStringList on;
    for (const QString& name : gated)
        if (ownEnabled(w->findChild<QWidget*>(name)))
            on << name;
    on.sort();
    enabledAtLoad.sort();
    QCOMPARE(on, enabledAtLoad);

    // Browsing: the edit frame is closed and the list in use.
    QCOMPARE(w->mode(), ChallanMode::Browsing);
    QVERIFY(!ownEnabled(w, "fmEdit") && ownEnabled(w, "lstChallan"));
    QCOMPARE(button(w, "cmdAdd")->text(), S("&Add"));
    QCOMPARE(button(w, "cmdModify")->text(), S("&Modify"));
    // The correction total is never among the controls that take input.
    QVERIFY(!w->flags().enabled.contains(S("txtRTot")));
    // The window fits a 1280 by 720 screen, title bar included.
    QVERIFY2(w->frameGeometry().width() <= 1280 && w->frameGeometry().height() <= 680,
             qPrintable(QStringLiteral("%1x%2").arg(w->frameGeometry().width()).arg(w->frameGeometry().height())));
}

void TestChallanEditor::hubOpensBothWindows()
{
    // The registry is cleared first so that only WireHubWindows' entries are looked up, and again
    // at the end so that no other test finds them.
    HubWindows::clear();
    WireHubWindows();
    // For each key, the factory must build a dialog whose object name is that key: the 2011 Editor
    // serves the newer window and the 2009 one the older.
    for (const auto& [name, year] : {std::pair{kFrmChallanDetailsFVU3, 2011}, std::pair{kFrmChallanDetails, 2009}}) {
        Editor e(*m_home, year);
        const HubWindowFactory factory = HubWindows::find(name);
        QVERIFY(factory);
        // The built window is owned here and, declared after the Editor, is deleted before it at
        // the end of each pass.
        std::unique_ptr<QWidget> w(factory(e.session, nullptr));
        QCOMPARE(w->objectName(), name);
        QVERIFY(qobject_cast<QDialog*>(w.get()));
    }
    HubWindows::clear();
}

void TestChallanEditor::emptyStatement()
{
    // With no challans only Add is usable, the edit frame stays closed and every total box is
    // empty, while the 2013-14 gates still hold at load (minor head open, cheque closed). A click
    // on the disabled Modify leaves the window Browsing.
    Editor e(*m_home, 2013);
    ChallanDetailsWindow* w = e.open();
    QCOMPARE(e.list()->topLevelItemCount(), 0);
    QVERIFY(!button(w, "cmdModify")->isEnabled());
    QVERIFY(!button(w, "cmdDelete")->isEnabled());
    QVERIFY(button(w, "cmdAdd")->isEnabled());
    QVERIFY(!ownEnabled(w, "fmEdit"));
    for (const char* b : {"txtTds", "txtRTdsAmt", "txtTotAmt", "txtBal", "txtNsdlBal"})
        QCOMPARE(text(w, b), QString());
    QVERIFY(e.enabled("txtRminorHead") && !e.enabled("txtRChequeNo"));
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Browsing);
}

void TestChallanEditor::colours()
{
    Editor e(*m_home, 2011);
    e.filed(1);
    e.filed(2);
    e.filed(3);
    e.added(4);
    // Challan 2 gets a correction marked M and must show blue and bold; challan 4 is an addition
    // (A) in magenta and bold; challans 1 and 3 keep the default, with no brush and no bold.
    e.fx->row(S("RChallan"), {{S("Period"), S("2")}, {S("TdsAmt"), 900}, {S("vAvoMode"), S("M")}});
    // A correction of a challan the list does not hold changes nothing.
    e.fx->row(S("RChallan"), {{S("Period"), S("9")}, {S("vAvoMode"), S("A")}});
    e.open();
    QCOMPARE(e.listed(), (QStringList{"1", "2", "3", "4"}));
    const QColor blue(0, 0, 255), magenta(255, 0, 255);
    // All four columns of a row share the same colour and weight.
    for (int c = 0; c < 4; ++c) {
        QTreeWidgetItem* modified = e.list()->topLevelItem(1);
        QTreeWidgetItem* addedItem = e.list()->topLevelItem(3);
        QTreeWidgetItem* plain = e.list()->topLevelItem(0);
        QCOMPARE(modified->foreground(c).color(), blue);
        QVERIFY(modified->font(c).bold());
        QCOMPARE(addedItem->foreground(c).color(), magenta);
        QVERIFY(addedItem->font(c).bold());
        QCOMPARE(plain->foreground(c).style(), Qt::NoBrush);
        QVERIFY(!plain->font(c).bold());
    }
}

void TestChallanEditor::sortsByColumnText()
{
    Editor e(*m_home, 2012);
    // Inserted from 12 down to 1, yet the window lists them by number.
    for (int p = 12; p >= 1; --p)
        e.filed(p, {{S("TdsAmt"), p * 100}});
    e.open();
    QCOMPARE(e.listed(), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}));
    // A header click sorts by text, putting "10", "11" and "12" between "1" and "2"; the second
    // click keeps that ascending order rather than reversing it.
    Q_EMIT e.list()->header()->sectionClicked(0);
    QCOMPARE(e.listed(), (QStringList{"1", "10", "11", "12", "2", "3", "4", "5", "6", "7", "8", "9"}));
    Q_EMIT e.list()->header()->sectionClicked(0);   // the same order again
    QCOMPARE(e.listed().at(1), S("10"));
    // A refill after a save stands in the order of the numbers again.
    e.click("cmdModify");
    e.type("txtRBookEntry", S("N"));
    e.type("txtRTdsAmt", S("100"));
    // While editing, cmdAdd reads Save; here it stores the modification of challan 1, and the
    // window refills its list.
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    QCOMPARE(e.listed().mid(0, 3), (QStringList{"1", "2", "3"}));
}

// ---- the two columns -----------------------------------------------------------------------------------------------

void TestChallanEditor::columnsFill_data()
{
    // The totals trace from filed() and columnsFill's correction row. Filed: 1000 + 30 + 10 =
    // 1040, and the fee of 100 from 2012-13 gives 1140. Corrected: 1200 + 36 = 1236, with the null
    // interest counting nothing, and the corrected fee of 50 from 2012-13 gives 1286. The stored
    // total for 2011-12 already counts that 50 although the screen's total does not; for 2009-10
    // it does not.
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("filedSection");
    QTest::addColumn<QString>("filedFee");
    QTest::addColumn<QString>("filedMinorHead");
    QTest::addColumn<QString>("filedTotal");
    QTest::addColumn<QString>("correctedTotal");
    QTest::addColumn<QString>("storedTotal");
    QTest::newRow("2009 older") << 2009 << "194" << "" << "" << "1040" << "1236" << "1236";
    QTest::newRow("2011") << 2011 << "194" << "" << "" << "1040" << "1236" << "1286";
    QTest::newRow("2012") << 2012 << "194" << "100" << "" << "1140" << "1286" << "1286";
    // For 2013-14 the filed section reads empty, and the filed minor head 200 shows.
    QTest::newRow("2013") << 2013 << "" << "100" << "200" << "1140" << "1286" << "1286";
}

void TestChallanEditor::columnsFill()
{
    QFETCH(int, year);
    QFETCH(QString, filedSection);
    QFETCH(QString, filedFee);
    QFETCH(QString, filedMinorHead);
    QFETCH(QString, filedTotal);
    QFETCH(QString, correctedTotal);
    QFETCH(QString, storedTotal);
    Editor e(*m_home, year);
    e.filed(1);
    // Challan 2's TdsAmt becomes 5000, but its AMTPAID stays the 1140 from filed().
    e.filed(2, {{S("TdsAmt"), 5000}});
    // Challan 1's correction differs from the filed values everywhere. Its interest is null, so
    // the filed 10 stays in the totals.
    e.fx->row(S("RChallan"), {{S("Period"), S("1")},       {S("TDSCD"), S("94C")},     {S("CHALLAN"), S("20002")},
                              {S("BSRCode"), S("0510309")}, {S("CHLNDT"), QDate(year, 9, 1)},
                              {S("TdsAmt"), 1200},          {S("TDSSUR"), 0},           {S("EduCess"), 36},
                              {S("TDSINT"), QVariant()},    {S("TDSOTH"), 0},           {S("Fees"), 50},
                              {S("CHQNO"), 654321},         {S("PAIDBY"), S("N")},      {S("IntAllot"), 5},
                              {S("OthsAllot"), 0},          {S("MinorHead"), S("400")}, {S("vAvoMode"), S("M")}});
    // Deductee rows: 300 + 200 are allocated to challan 1, and 999 to challan 2.
    e.tran(1, 1, 300);
    e.tran(2, 1, 200);
    e.tran(3, 2, 999);
    ChallanDetailsWindow* w = e.open();
    const bool older = year <= 2009;

    // The list: number, section, amount and date as stored.
    QCOMPARE(e.listed(1), (QStringList{"194", "194"}));
    // The amount column is the filed AMTPAID, 1140 for both rows, not challan 2's 5000 of TDS.
    QCOMPARE(e.listed(2), (QStringList{"1140", "1140"}));
    QCOMPARE(e.listed(3).first(), QDate(year, 8, 7).toString(S("dd/MM/yyyy")));

    // Submitted: the first challan's filed values.
    QCOMPARE(child<QGroupBox>(w, "fmTotals")->title(), S("For Challan No 1"));
    QCOMPARE(text(w, "txtChallanNo"), S("10001"));
    QCOMPARE(text(w, "txtBsrCode"), S("0510308"));
    QCOMPARE(text(w, "mskDepo"), QDate(year, 8, 7).toString(S("dd/MM/yyyy")));
    QCOMPARE(text(w, "cmbTdsCode(0)"), filedSection);
    QCOMPARE(text(w, "txtTds"), S("1000"));
    QCOMPARE(text(w, "txtEduCess"), S("30"));
    QCOMPARE(text(w, "txtchequeNo"), S("123456"));
    QCOMPARE(text(w, "txtBookEntry"), S("N"));
    // 1040 or 1140 by year, as columnsFill_data traces.
    QCOMPARE(text(w, "txtTot"), filedTotal);
    if (!older) {
        QCOMPARE(text(w, "txtFees"), filedFee);
        QCOMPARE(text(w, "txtMinorHead"), filedMinorHead);
    }
    // Correction: the stored RChallan row, the cheque number included.
    QCOMPARE(text(w, "cmbTdsCode(1)"), S("94C"));
    QCOMPARE(text(w, "txtRSerialNo"), S("20002"));
    QCOMPARE(text(w, "txtRBsrCode"), S("0510309"));
    QCOMPARE(child<DateBox>(w, "mskRPayDate")->date(), QDate(year, 9, 1));
    QCOMPARE(text(w, "txtRTdsAmt"), S("1200"));
    // A null in RChallan shows as an empty box, not as 0.
    QCOMPARE(text(w, "txtRInterest"), QString());
    QCOMPARE(text(w, "txtRChequeNo"), S("654321"));
    QCOMPARE(text(w, "txtRIntAsPerDed"), S("5"));
    QCOMPARE(text(w, "txtRTot"), correctedTotal);
    QCOMPARE(PlainNumber(w->storedCorrectionTotal()), storedTotal);
    if (!older) {
        QCOMPARE(text(w, "txtRFees"), S("50"));
        QCOMPARE(text(w, "txtRminorHead"), S("400"));
    }
    // The totals: the corrected amounts where given, less the allocated; the deductees' share.
    QCOMPARE(text(w, "txtTotAmt"), S("1241"));   // the filed interest stands where none is corrected
    QCOMPARE(text(w, "txtTotDed"), S("500"));
    // 741 = 1241 less the 500 of challan 1's deductee rows.
    QCOMPARE(text(w, "txtBal"), S("741"));
    // filed() sets no PendingBalance, so this box reads 0; matchingStatus shows it filled.
    QCOMPARE(text(w, "txtNsdlBal"), S("0"));
    QCOMPARE(text(w, "txtDedAnnexAmt"), S("2500"));
    // A filed challan keeps the nil indicator at N and hidden, and shows the short matching status
    // in its place.
    QCOMPARE(text(w, "cmbNilChln"), S("N"));
    QVERIFY(!shown(w, "cmbNilChln") && !shown(w, "lblNilChallan") && shown(w, "lblChallanMatchingIndicatorS"));
    QVERIFY(!button(w, "cmdDelete")->isEnabled());

    // The second challan has no correction: an empty Correction column; the stored total stays.
    e.select(S("2"));
    QCOMPARE(child<QGroupBox>(w, "fmTotals")->title(), S("For Challan No 2"));
    QCOMPARE(text(w, "txtTds"), S("5000"));
    QCOMPARE(text(w, "txtRTdsAmt"), QString());
    QCOMPARE(text(w, "cmbTdsCode(1)"), QString());
    QVERIFY(child<DateBox>(w, "mskRPayDate")->isEmptyDate());
    // A challan with no correction totals 0, not an empty box.
    QCOMPARE(text(w, "txtRTot"), S("0"));
    // 999 from challan 2's own deductee row.
    QCOMPARE(text(w, "txtTotDed"), S("999"));
    QCOMPARE(PlainNumber(w->storedCorrectionTotal()), storedTotal);
}

void TestChallanEditor::addedChallanAfterFiled()
{
    Editor e(*m_home, 2012);
    // Challan 1 carries a voucher and book entry Y, so its filed values are visibly present before
    // the selection changes.
    e.filed(1, {{S("TVOUCHER"), S("12345")}, {S("PAIDBY"), S("Y")}});
    e.added(2, {{S("TdsAmt"), 0}});
    ChallanDetailsWindow* w = e.open();
    QCOMPARE(text(w, "txtTVoucher"), S("12345"));
    e.select(S("2"));
    // An added challan has no filed values, so every filed box, the section combo included, must
    // read empty.
    for (const char* b : {"txtChallanNo", "txtBsrCode", "mskDepo", "txtTds", "txtSurcharge", "txtEduCess", "txtInterest",
                          "txtOthers", "txtchequeNo", "txtBookEntry", "txtTVoucher", "txtIntAsPerDed", "txtOthAsPerDed",
                          "txtFees", "txtMinorHead", "cmbTdsCode(0)"})
        QVERIFY2(text(w, b).isEmpty(), b);
    QCOMPARE(text(w, "txtRSerialNo"), S("55555"));
    // For an addition the nil indicator and its label show and the matching status hides, the
    // reverse of a filed challan; only an addition enables Delete.
    QVERIFY(shown(w, "cmbNilChln") && shown(w, "lblNilChallan") && !shown(w, "lblChallanMatchingIndicatorS"));
    QVERIFY(button(w, "cmdDelete")->isEnabled());
    // Outside an addition a challan of nothing still shows "N".
    QCOMPARE(text(w, "cmbNilChln"), S("N"));
    QCOMPARE(text(w, "txtRTdsAmt"), S("0"));
}

void TestChallanEditor::matchingStatus_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QString>("longStatus");
    QTest::addColumn<QString>("shortStatus");
    QTest::addColumn<bool>("matched");
    const QString withSection = S("Challan Matched. Only Section / Interest allocated / other Amt allocated can be modified.");
    // M for 2013-14 leaves Section out of the matched message, as that year's window has no
    // section; 2012-13 and 2009-10 keep it.
    QTest::newRow("2013 M") << 2013 << true << "M"
                            << "Challan Matched. Only Interest allocated / other Amt allocated can be modified."
                            << "Challan Matched." << true;
    QTest::newRow("2012 M") << 2012 << true << "M" << withSection << "Challan Matched." << true;
    QTest::newRow("2009 M") << 2009 << true << "M" << withSection << "Challan Matched." << true;
    // One status in both labels.
    QTest::newRow("2011 P") << 2011 << true << "P" << "Challan Provisionally Booked. Editing not allowed"
                            << "Challan Provisionally Booked." << true;
    // The indicator is case-sensitive: a lower-case m reads as not matched.
    QTest::newRow("2011 lower-case m") << 2011 << true << "m" << "Challan Not Matched" << "Challan Unmatched." << false;
    QTest::newRow("2009 unmatched") << 2009 << true << "U" << "Challan Unmatched" << "Challan Unmatched." << false;
    // Without a downloaded statement the indicator is ignored: both labels are empty and the
    // challan is not matched, even for M.
    QTest::newRow("2011 not downloaded") << 2011 << false << "M" << "" << "" << false;
}

void TestChallanEditor::matchingStatus()
{
    QFETCH(int, year);
    QFETCH(bool, downloaded);
    QFETCH(QString, indicator);
    QFETCH(QString, longStatus);
    QFETCH(QString, shortStatus);
    QFETCH(bool, matched);
    Editor e(*m_home, year);
    e.session.g_FromDownloaded = downloaded;
    // PendingBalance 12.5 must show unchanged in every row, whatever the status.
    e.filed(1, {{S("ChallanMatchingIndicator"), indicator}, {S("PendingBalance"), 12.5}});
    ChallanDetailsWindow* w = e.open();
    QCOMPARE(text(w, "lblChallanMatchingIndicator"), longStatus);
    QCOMPARE(text(w, "lblChallanMatchingIndicatorS"), shortStatus);
    QCOMPARE(w->challanMatched(), matched);
    QCOMPARE(text(w, "txtNsdlBal"), S("12.5"));
    // A filed challan can be modified but never deleted, matched or not.
    QVERIFY(!button(w, "cmdDelete")->isEnabled());
    QVERIFY(button(w, "cmdModify")->isEnabled());
}

// ---- the nil challan rule -------------------------------------------------------------------------------------------

void TestChallanEditor::nilRuleOnScreen_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QStringList>("enabledOnN");
    QTest::addColumn<QStringList>("disabledOnN");
    // On returning to N the nil boxes reopen in every year. 2011-12 keeps fee and minor head
    // closed, 2012-13 opens the fee, and 2013-14 opens fee and minor head but keeps the cheque box
    // closed.
    QTest::newRow("2009 older") << 2009 << kNilBoxes << QStringList{};
    QTest::newRow("2011") << 2011 << kNilBoxes << QStringList{"txtRFees", "txtRminorHead"};
    QTest::newRow("2012") << 2012 << kNilBoxes + QStringList{"txtRFees"} << QStringList{"txtRminorHead"};
    QStringList without = kNilBoxes;
    without.removeAll(S("txtRChequeNo"));
    QTest::newRow("2013") << 2013 << without + QStringList{"txtRFees", "txtRminorHead"} << QStringList{"txtRChequeNo"};
}

void TestChallanEditor::nilRuleOnScreen()
{
    QFETCH(int, year);
    QFETCH(QStringList, enabledOnN);
    QFETCH(QStringList, disabledOnN);
    Editor e(*m_home, year);
    e.filed(1);
    // An added challan being modified may change its indicator.
    e.added(2, {{S("BSRCode"), S("0510308")}, {S("TVOUCHER"), S("123")}, {S("PAIDBY"), S("N")}, {S("IntAllot"), 4},
                {S("Fees"), 9}, {S("MinorHead"), S("200")}, {S("CHLNDT"), QDate(year, 8, 9)}});
    ChallanDetailsWindow* w = e.open();
    e.select(S("2"));
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Modifying);
    QVERIFY(e.enabled("cmbNilChln"));
    // Entering Modify raises no message.
    QVERIFY(!e.fakes.messages.shown.size());

    // Y empties every nil box, and the fee too from 2012-13; it also zeroes the correction total.
    choose(w, "cmbNilChln", S("Y"));
    QStringList emptied = kNilBoxes;
    if (year >= 2012)
        emptied << S("txtRFees");
    // Each emptied box must also be closed, apart from the two allocated amounts.
    for (const QString& b : emptied) {
        QVERIFY2(text(w, b.toLatin1().constData()).isEmpty(), qPrintable(b));
        // The allocated amounts stay open while modifying.
        if (b != QLatin1String("txtRIntAsPerDed") && b != QLatin1String("txtROthAsPerDed"))
            QVERIFY2(!e.enabled(b.toLatin1().constData()), qPrintable(b));
    }
    QCOMPARE(text(w, "txtRTot"), S("0"));
    // Balance and total amount go empty rather than 0.
    QCOMPARE(text(w, "txtBal"), QString());
    QCOMPARE(text(w, "txtTotAmt"), QString());
    // The book entry, voucher, section and date keep their values.
    QCOMPARE(text(w, "txtRBookEntry"), S("N"));
    QCOMPARE(text(w, "txtRTVoucher"), S("123"));
    QCOMPARE(text(w, "cmbTdsCode(1)"), S("194"));
    QCOMPARE(child<DateBox>(w, "mskRPayDate")->date(), QDate(year, 8, 9));
    if (year >= 2013)
        QCOMPARE(text(w, "txtRminorHead"), S("200"));

    // Back to N, the year's gates apply again, but the emptied values do not return and the date
    // stays editable.
    choose(w, "cmbNilChln", S("N"));
    for (const QString& b : enabledOnN)
        QVERIFY2(e.enabled(b.toLatin1().constData()), qPrintable(b));
    for (const QString& b : disabledOnN)
        QVERIFY2(!e.enabled(b.toLatin1().constData()), qPrintable(b));
    QCOMPARE(text(w, "txtRTdsAmt"), QString());   // nothing comes back
    QVERIFY(!child<DateBox>(w, "mskRPayDate")->isReadOnly());
}

void TestChallanEditor::nilOnSelectionWhileAdding()
{
    // After an Add is cancelled addMode stays true, so selecting challan 2, an addition with TDS
    // 0, shows it as nil (Y) with an empty TDS box. addedChallanAfterFiled shows the same kind of
    // row as N and 0 when no addition has been started. A filed challan still shows N.
    Editor e(*m_home, 2011);
    e.filed(1);
    e.added(2, {{S("TdsAmt"), 0}});
    ChallanDetailsWindow* w = e.open();
    e.click("cmdAdd");
    QCOMPARE(w->mode(), ChallanMode::Adding);
    e.click("cmdModify");   // Cancel: the addition stays the window's last kind of edit
    QCOMPARE(w->mode(), ChallanMode::Browsing);
    QVERIFY(w->addMode());
    e.select(S("2"));
    QCOMPARE(text(w, "cmbNilChln"), S("Y"));
    QCOMPARE(text(w, "txtRTdsAmt"), QString());
    e.select(S("1"));
    QCOMPARE(text(w, "cmbNilChln"), S("N"));
}

// ---- commands ---------------------------------------------------------------------------------------------------------

void TestChallanEditor::addThenSave()
{
    Editor e(*m_home, 2011);
    e.filed(1);
    e.filed(2);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdAdd");
    // Add switches the commands to Save and Cancel, opens the edit frame, closes the list and
    // focuses the book entry.
    QCOMPARE(w->mode(), ChallanMode::Adding);
    QCOMPARE(button(w, "cmdAdd")->text(), S("&Save"));
    QCOMPARE(button(w, "cmdModify")->text(), S("&Cancel"));
    QVERIFY(ownEnabled(w, "fmEdit") && !ownEnabled(w, "lstChallan"));
    QCOMPARE(w->focusWidget(), child<QWidget>(w, "txtRBookEntry"));
    QVERIFY(shown(w, "cmbNilChln") && !shown(w, "lblChallanMatchingIndicatorS"));
    // A new challan starts as not nil, with 0 in the amount and allocated boxes, and with the
    // filed boxes and totals empty.
    QCOMPARE(text(w, "cmbNilChln"), S("N"));
    QCOMPARE(text(w, "txtTds"), QString());
    QCOMPARE(text(w, "txtRTdsAmt"), S("0"));
    QCOMPARE(text(w, "txtRIntAsPerDed"), S("0"));
    QCOMPARE(text(w, "txtTotAmt"), QString());
    QVERIFY(!button(w, "cmdDelete")->isEnabled());

    e.type("txtRBookEntry", S("N"));
    e.type("txtRSerialNo", S("12345"));
    e.type("txtRBsrCode", S("1234567"));
    child<DateBox>(w, "mskRPayDate")->setDate(QDate(2011, 8, 15));
    choose(w, "cmbTdsCode(1)", S("194"));
    e.type("txtRTdsAmt", S("1000"));
    e.type("txtRInterest", S("25"));
    e.type("txtRChequeNo", S("987654"));
    // The correction total follows the typing: 1000 TDS + 25 interest = 1025.
    QCOMPARE(text(w, "txtRTot"), S("1025"));
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    QCOMPARE(e.fakes.messages.shown.last().icon, MsgIcon::Information);

    // The new challan takes period 3, the one after the two filed challans, and is stored with
    // AMTPAID 0, the date as 2011-08-15 and mode A.
    QCOMPARE(e.dump(S("SELECT Period, TDSCD, CHALLAN, TdsAmt, TDSINT, CHLNDT, BSRCode, CHQNO, PAIDBY, NILChln, AMTPAID,"
                      " vAvoMode FROM RChallan")),
             QStringList{S("3|194|12345|1000|25|2011-08-15|1234567|987654|N|N|0|A")});
    // The placeholder holds the number alone.
    QCOMPARE(e.dump(S("SELECT Period, TDSCD, CHLNDT, AMTPAID FROM Challan WHERE Period = '3'")),
             QStringList{S("3|<null>|<null>|<null>")});
    // After the save the window browses again, lists the new challan in the addition colour and
    // shows challan 1 in the totals frame.
    QCOMPARE(w->mode(), ChallanMode::Browsing);
    QCOMPARE(button(w, "cmdAdd")->text(), S("&Add"));
    QCOMPARE(e.listed(), (QStringList{"1", "2", "3"}));
    QCOMPARE(e.list()->topLevelItem(2)->foreground(0).color(), QColor(255, 0, 255));
    QCOMPARE(child<QGroupBox>(w, "fmTotals")->title(), S("For Challan No 1"));
}

void TestChallanEditor::addRefused_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("status");
    // Three deductor statuses across the three window years, one of them empty; each is refused
    // the same way.
    QTest::newRow("2013, government") << 2013 << "A";
    QTest::newRow("2011, company") << 2011 << "K";
    QTest::newRow("2009, no type") << 2009 << "";
}

void TestChallanEditor::addRefused()
{
    QFETCH(int, year);
    QFETCH(QString, status);
    Editor e(*m_home, year);
    e.session.g_RevDeductorStatus = status;
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdAdd");
    // The refusal is a critical message. The window stays Browsing on challan 1's filed values,
    // and no addition is recorded.
    QCOMPARE(e.fakes.messages.texts(),
             QStringList{S("Addition of new Challans in Correction Statement(s) has been discontinued.")});
    QCOMPARE(e.fakes.messages.shown.first().icon, MsgIcon::Critical);
    QCOMPARE(w->mode(), ChallanMode::Browsing);
    QCOMPARE(text(w, "txtTds"), S("1000"));
    QVERIFY(!w->addMode());
}

void TestChallanEditor::addKeepsItsModeOnAFailedSave()
{
    Editor e(*m_home, 2012);
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdAdd");
    e.type("txtRBookEntry", S("N"));
    e.type("txtRTdsAmt", S("400"));
    // A Save without a section stops on that check: a message, the window still Adding with the
    // typed 400, the focus on the correction section combo, and no RChallan row.
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Section Code Can not Be Empty")});
    QCOMPARE(w->mode(), ChallanMode::Adding);
    QCOMPARE(text(w, "txtRTdsAmt"), S("400"));
    QCOMPARE(w->focusWidget(), child<QWidget>(w, "cmbTdsCode(1)"));
    QVERIFY(e.dump(S("SELECT * FROM RChallan")).isEmpty());
}

void TestChallanEditor::modifyByStatus_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("indicator");
    QTest::addColumn<QStringList>("enabled");
    QTest::addColumn<bool>("dateLocked");
    // Each row's expected open controls are built from these groups; the date box counts as open
    // even where it is read-only (dateLocked).
    const QStringList allocated = {S("txtRIntAsPerDed"), S("txtROthAsPerDed")};
    const QStringList all = {S("txtRBookEntry"), S("txtRSerialNo"), S("txtRTVoucher"), S("txtRBsrCode"),
                             S("txtRTdsAmt"),   S("txtRSurcharge"), S("txtREduCess"), S("txtRInterest"),
                             S("txtROthers"),   S("txtRIntAsPerDed"), S("txtROthAsPerDed"), S("mskRPayDate")};
    const QStringList section = {S("Label23(9)"), S("cmbTdsCode(1)")};
    QTest::addColumn<QString>("focus");   // the box Modify puts the focus on
    // A matched challan (M here, P and O in the rows below) opens only the allocated amounts, the
    // read-only date, the fee label where the year has one, and the section where the year has
    // one; the focus lands on the first of these.
    QTest::newRow("2012 matched") << 2012 << "M" << section + allocated + QStringList{"mskRPayDate", "lblFees"} << true
                                  << "cmbTdsCode(1)";
    // For 2013-14 O counts as matched, and with no section the focus goes to the allocated
    // interest.
    QTest::newRow("2013 matched") << 2013 << "O"
                                  << allocated + QStringList{"mskRPayDate", "lblFees", "lblMinorHead"} << true
                                  << "txtRIntAsPerDed";
    QTest::newRow("2009 matched") << 2009 << "P" << section + allocated + QStringList{"mskRPayDate"} << true
                                  << "cmbTdsCode(1)";
    // An unmatched challan opens every amount and identity box, the section and the cheque, and
    // the focus starts at the book entry.
    QTest::newRow("2011 unmatched") << 2011 << "U" << all + section + QStringList{"txtRChequeNo"} << false
                                    << "txtRBookEntry";
    // From 2013-14 a challan has no cheque number or section, whatever its status.
    QTest::newRow("2013 unmatched") << 2013 << "U"
                                    << all + QStringList{"lblFees", "txtRFees", "lblMinorHead", "txtRminorHead"}
                                    << false << "txtRBookEntry";
    QTest::newRow("2009 unmatched") << 2009 << "U" << all + section + QStringList{"txtRChequeNo"} << false
                                    << "txtRBookEntry";
    // No status: the book entry of the older window stays closed.
    QStringList older = all + section + QStringList{"txtRChequeNo"};
    older.removeAll(S("txtRBookEntry"));
    // In the older window with no status the book entry stays closed, so the focus starts at the
    // serial number.
    QTest::newRow("2009 no status") << 2009 << "" << older << false << "txtRSerialNo";
    QTest::newRow("2012 no status") << 2012 << ""
                                    << all + section + QStringList{"txtRChequeNo", "lblFees", "txtRFees"} << false
                                    << "txtRBookEntry";
}

void TestChallanEditor::modifyByStatus()
{
    QFETCH(int, year);
    QFETCH(QString, indicator);
    QFETCH(QStringList, enabled);
    QFETCH(bool, dateLocked);
    QFETCH(QString, focus);
    Editor e(*m_home, year);
    // A downloaded statement, so that the indicator counts.
    e.session.g_FromDownloaded = true;
    e.filed(1, {{S("ChallanMatchingIndicator"), indicator}});
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Modifying);
    QVERIFY(w->focusWidget());
    QCOMPARE(w->focusWidget()->objectName(), focus);
    QVERIFY(!w->addMode());
    QCOMPARE(button(w, "cmdModify")->text(), S("&Cancel"));
    // Both sides are sorted, so only the set of open controls is compared.
    QStringList on = e.enabledControls();
    on.sort();
    enabled.sort();
    QCOMPARE(on, enabled);
    // A locked date is read-only and left out of the Tab order; an unlocked one is neither.
    QCOMPARE(child<DateBox>(w, "mskRPayDate")->isReadOnly(), dateLocked);
    QCOMPARE(bool(child<DateBox>(w, "mskRPayDate")->focusPolicy() & Qt::TabFocus), !dateLocked);
    QVERIFY(!e.enabled("txtRTot"));
    QVERIFY(!button(w, "cmdDelete")->isEnabled());
}

void TestChallanEditor::modifyMatchedStoresAllocations()
{
    Editor e(*m_home, 2012);
    e.session.g_FromDownloaded = true;
    e.filed(1, {{S("ChallanMatchingIndicator"), S("M")}});
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    QCOMPARE(w->focusWidget(), child<QWidget>(w, "cmbTdsCode(1)"));
    e.type("txtRIntAsPerDed", S("5"));
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    // Only the allocated interest was typed, so the stored row has TdsAmt and OthsAllot null,
    // IntAllot 5, AMTPAID 1040, nil N and mode M.
    QCOMPARE(e.dump(S("SELECT Period, TdsAmt, IntAllot, OthsAllot, AMTPAID, NILChln, vAvoMode FROM RChallan")),
             QStringList{S("1|<null>|5|<null>|1040|N|M")});
    // A modification adds no Challan row, unlike an addition.
    QCOMPARE(e.periods("Challan"), QStringList{S("1")});
    // The modified challan turns blue in the list.
    QCOMPARE(e.list()->topLevelItem(0)->foreground(0).color(), QColor(0, 0, 255));
}

void TestChallanEditor::filedCodeOutsideTheLists_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("chosen");    // the Correction list's choice; empty: left alone
    QTest::addColumn<QString>("stored");    // RChallan's section code and allocated interest
    QTest::addColumn<QString>("written");   // field 21 of the challan's CD record
    // A code left alone stores null in RChallan, yet the written record keeps the filed 6CE; a
    // chosen B is both stored and written.
    QTest::newRow("2012-13 section left alone") << 2012 << "" << "<null>|0" << "6CE";
    QTest::newRow("2012-13 a letter chosen") << 2012 << "B" << "B|0" << "B";
    QTest::newRow("2009-10 section left alone") << 2009 << "" << "<null>|0" << "6CE";
    QTest::newRow("2009-10 a letter chosen") << 2009 << "B" << "B|0" << "B";
}

// A Form 27EQ challan filed under a code the lists do not hold ("6CE", of the earlier collection
// codes): both lists show it first; with the balance at 0, a save that changes only an allocated
// amount goes through and the written record keeps the code, and a letter chosen replaces it.
// Another challan shows the form's lists alone.
void TestChallanEditor::filedCodeOutsideTheLists()
{
    QFETCH(int, year);
    QFETCH(QString, chosen);
    QFETCH(QString, stored);
    QFETCH(QString, written);
    Editor e(*m_home, year, S("27EQ"), S("Q2"));
    e.session.g_FromDownloaded = true;
    // Challan 1 is allocated in full (a balance of 0): 1030 to its deductee, 10 of interest.
    e.filed(1, {{S("TDSCD"), S("6CE")}, {S("ChallanMatchingIndicator"), S("M")}, {S("IntAllot"), 10}});
    e.tran(1, 1, 1030);
    e.filed(2, {{S("TDSCD"), S("A")}, {S("ChallanMatchingIndicator"), S("M")}});
    ChallanDetailsWindow* w = e.open();
    // The filed 1000 + 30 + 10 = 1040, less the 1030 and 10 allocated, leaves 0.
    QCOMPARE(text(w, "txtBal"), S("0"));
    const QStringList codes = ChallanSectionCodes(e.session.period());
    QCOMPARE(text(w, "cmbTdsCode(0)"), S("6CE"));
    // The filed code leads both lists; the correction list also ends with an empty entry and
    // starts with that entry selected.
    QCOMPARE(entries(w, "cmbTdsCode(0)"), QStringList{S("6CE")} + codes);
    QCOMPARE(entries(w, "cmbTdsCode(1)"), QStringList{S("6CE")} + codes + QStringList{QString()});
    QCOMPARE(text(w, "cmbTdsCode(1)"), QString());

    e.click("cmdModify");
    if (!chosen.isEmpty())
        choose(w, "cmbTdsCode(1)", chosen);
    // The allocated interest goes from 10 to 0, which the balance allows, so the save is accepted.
    e.type("txtRIntAsPerDed", S("0"));
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    QCOMPARE(e.dump(S("SELECT TDSCD, IntAllot FROM RChallan WHERE Period = '1'")), QStringList{stored});
    // After the save the filed combo still shows 6CE, and the correction combo shows the choice,
    // or stays empty when left alone.
    QCOMPARE(text(w, "cmbTdsCode(0)"), S("6CE"));
    QCOMPARE(text(w, "cmbTdsCode(1)"), chosen);

    // A writer run for this statement with correction type C2, so that the CD records it writes
    // can be read back.
    WriterState ws(e.session);
    ws.correctionType = S("C2");
    ws.lineNo = 2;
    SelectChallanBatch(ws, S("C2"));
    WriteChallanRecords(ws, 1);
    QStringList section;   // field 21 of each CD record
    // Lines are split on ^; section 1 holds the record type, and section 20, counting from 0, is
    // field 21.
    for (const QString& line : ws.lines)
        if (line.section(QLatin1Char('^'), 1, 1) == QLatin1String("CD"))
            section << line.section(QLatin1Char('^'), 20, 20);
    QCOMPARE(section, QStringList{written});

    // Challan 2's filed code A is one of the form's own codes, so both lists hold the form's codes
    // only, with no leading entry.
    e.select(S("2"));
    QCOMPARE(text(w, "cmbTdsCode(0)"), S("A"));
    QCOMPARE(entries(w, "cmbTdsCode(0)"), codes);
    QCOMPARE(entries(w, "cmbTdsCode(1)"), codes + QStringList{QString()});
}

// An unmatched challan modified to a total of 0 becomes a nil challan at Save, with the nil
// rule's emptying: what was typed in the emptied boxes is gone before any later check.
void TestChallanEditor::saveSettlesNilAndEmpties()
{
    Editor e(*m_home, 2011);
    e.session.g_FromDownloaded = true;
    e.filed(1, {{S("ChallanMatchingIndicator"), S("U")}});
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Modifying);
    // All five amounts are cleared, so the correction total becomes 0.
    for (const char* amount : {"txtRTdsAmt", "txtRSurcharge", "txtREduCess", "txtRInterest", "txtROthers"})
        box(w, amount)->clear();
    // Values typed into boxes the nil rule empties, which the save must discard.
    e.type("txtRSerialNo", S("123"));
    e.type("txtRBsrCode", S("7654321"));
    e.type("txtRChequeNo", S("555"));
    e.type("txtRIntAsPerDed", S("100"));
    e.type("txtROthAsPerDed", S("40"));
    // Before Save the balance still shows a value.
    QVERIFY(!text(w, "txtBal").isEmpty());
    e.click("cmdAdd");
    QCOMPARE(child<QComboBox>(w, "cmbNilChln")->currentText(), S("Y"));
    for (const QString& name : kNilBoxes + QStringList{S("txtTotAmt"), S("txtBal")})
        QVERIFY2(text(w, name.toLatin1().constData()).isEmpty(), qPrintable(name));
    // The nil challan's date is not the quarter's last day: the save stops there.
    QCOMPARE(e.fakes.messages.texts(),
             QStringList{S("For Nil Challan [Date on which tax deposited] should be last date of quarter.")});
    // The failed save keeps the window Modifying and stores nothing.
    QCOMPARE(w->mode(), ChallanMode::Modifying);
    QVERIFY(e.dump(S("SELECT Period FROM RChallan")).isEmpty());
}

// Allocated amounts the balance cannot hold are reported, then set back to "0".
void TestChallanEditor::saveSetsRefusedAllocationsToZero()
{
    Editor e(*m_home, 2012);
    e.session.g_FromDownloaded = true;
    e.filed(1, {{S("ChallanMatchingIndicator"), S("U")}});
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    e.type("txtRBookEntry", S("N"));
    e.type("txtRTdsAmt", S("1000"));
    // With no deductee rows, the balance is 1000 typed TDS + the filed 30 cess and 10 interest =
    // 1040, so 2000 and 1500 both exceed it.
    e.type("txtRIntAsPerDed", S("2000"));
    e.type("txtROthAsPerDed", S("1500"));
    e.click("cmdAdd");
    // Both refusals are reported, interest first.
    QCOMPARE(e.fakes.messages.texts(), (QStringList{S("Interest Allocated cannot be greater then balance"),
                                                    S("Other Allocated amount cannot be greater then balance")}));
    QCOMPARE(text(w, "txtRIntAsPerDed"), S("0"));
    QCOMPARE(text(w, "txtROthAsPerDed"), S("0"));
    // The typed TDS stays; only the refused allocations are reset.
    QCOMPARE(text(w, "txtRTdsAmt"), S("1000"));
    QCOMPARE(w->mode(), ChallanMode::Modifying);
    QVERIFY(e.dump(S("SELECT Period FROM RChallan")).isEmpty());
}

void TestChallanEditor::cancelReloads()
{
    Editor e(*m_home, 2013);
    e.filed(1);
    // Challan 1 has a stored correction of 1500 TDS and no cess.
    e.fx->row(S("RChallan"), {{S("Period"), S("1")}, {S("TdsAmt"), 1500}, {S("PAIDBY"), S("N")}, {S("vAvoMode"), S("M")}});
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    e.type("txtRTdsAmt", S("9"));
    e.type("txtREduCess", S("7"));
    // Cancel (cmdModify while editing) drops the typed 9 and 7 and reloads the stored row.
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Browsing);
    QCOMPARE(text(w, "txtRTdsAmt"), S("1500"));
    QCOMPARE(text(w, "txtREduCess"), QString());
    QCOMPARE(text(w, "txtTds"), S("1000"));
    // 1500 corrected + the filed 30 cess and 10 interest = 1540; with no deductee rows the balance
    // equals it.
    QCOMPARE(text(w, "txtTotAmt"), S("1540"));
    QCOMPARE(text(w, "txtBal"), S("1540"));
    QVERIFY(!ownEnabled(w, "fmEdit") && ownEnabled(w, "lstChallan"));
    QCOMPARE(button(w, "cmdAdd")->text(), S("&Add"));
    // Cancel asks nothing and reports nothing.
    QVERIFY(e.fakes.messages.shown.isEmpty());
}

// After a save the totals frame shows the saved challan's allocation (the amount its check read),
// and each challan selected later its own.
void TestChallanEditor::saveShowsTheAllocationOfItsChallan()
{
    Editor e(*m_home, 2012);
    e.session.g_FromDownloaded = true;
    e.filed(1);
    e.filed(2);
    e.tran(1, 1, 300.25);
    e.tran(2, 1, 199.75);
    e.tran(3, 2, 999);
    // An RTran row for document 2 with mode U. The 400 expected after the save is 300.25 + 99.75,
    // this row's amount in place of the Tran row's 199.75.
    e.fx->row(S("RTran"), {{S("Period"), S("1")}, {S("DocNo"), S("2")}, {S("DDSrNo"), 2}, {S("Mode"), S("U")},
                           {S("TaxAllot"), 99.75}});
    ChallanDetailsWindow* w = e.open();
    e.select(S("1"));
    e.click("cmdModify");
    e.type("txtRBookEntry", S("N"));
    e.type("txtRTdsAmt", S("1200"));
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    // 400 is allocated; 1240 = 1200 typed + the filed 30 and 10; 840 = 1240 − 400.
    QCOMPARE(text(w, "txtTotDed"), S("400"));
    QCOMPARE(text(w, "txtTotAmt"), S("1240"));
    QCOMPARE(text(w, "txtBal"), S("840"));
    e.select(S("2"));
    // Challan 2 shows its own 999 and keeps it through a Modify and Cancel; challan 1 then shows
    // 400 again.
    QCOMPARE(text(w, "txtTotDed"), S("999"));
    e.click("cmdModify");
    e.click("cmdModify");   // Cancel
    QCOMPARE(text(w, "txtTotDed"), S("999"));
    e.select(S("1"));
    QCOMPARE(text(w, "txtTotDed"), S("400"));
}

void TestChallanEditor::deleteAddedChallan()
{
    Editor e(*m_home, 2011);
    e.filed(1);
    e.filed(2);
    e.added(3);
    // Two additions: challan 3, and challan 4 with number 44444 and a deductee row.
    e.added(4, {{S("CHALLAN"), S("44444")}});
    e.fx->row(S("RTran"), {{S("Period"), S("4")}, {S("DocNo"), S("90")}, {S("DDSrNo"), 1}, {S("Mode"), S("A")},
                           {S("TaxAllot"), 10}});
    ChallanDetailsWindow* w = e.open();
    QVERIFY(!button(w, "cmdDelete")->isEnabled());   // a filed challan
    e.select(S("3"));
    QVERIFY(button(w, "cmdDelete")->isEnabled());

    // The first confirmation is answered No, and all four challans remain.
    e.fakes.messages.answer(MsgAnswer::No);
    e.click("cmdDelete");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Do you want to delete this challan")});
    QCOMPARE(e.fakes.messages.shown.first().buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(e.periods("Challan"), (QStringList{"1", "2", "3", "4"}));

    e.click("cmdDelete");   // Yes
    // Deleting challan 3 renumbers the later addition: its Challan, RChallan (44444) and RTran
    // rows move from period 4 to 3.
    QCOMPARE(e.periods("Challan"), (QStringList{"1", "2", "3"}));
    QCOMPARE(e.dump(S("SELECT Period, CHALLAN FROM RChallan")), QStringList{S("3|44444")});
    QCOMPARE(e.periods("RTran"), QStringList{S("3")});
    QCOMPARE(e.listed(), (QStringList{"1", "2", "3"}));
    // The list selects its first challan again, and so does the edit frame.
    QCOMPARE(e.list()->currentItem()->text(0), S("1"));
    QCOMPARE(child<QGroupBox>(w, "fmTotals")->title(), S("For Challan No 1"));
    QCOMPARE(text(w, "txtChallanNo"), S("10001"));
    // Challan 1 is filed, so Delete is disabled again.
    QVERIFY(!button(w, "cmdDelete")->isEnabled());
}

void TestChallanEditor::deleteRefusals()
{
    Editor e(*m_home, 2012);
    e.filed(1);
    e.added(2);
    // A deductee row on added challan 2 blocks its deletion.
    e.fx->row(S("RTran"), {{S("Period"), S("2")}, {S("DocNo"), S("90")}, {S("DDSrNo"), 1}, {S("Mode"), S("A")}});
    ChallanDetailsWindow* w = e.open();
    e.select(S("2"));
    e.click("cmdDelete");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("This challan has deductee details")});
    QCOMPARE(e.periods("Challan"), (QStringList{"1", "2"}));

    // While an edit is open the challan cannot be deleted under it.
    e.click("cmdModify");
    // Delete is disabled while Modifying and stays disabled after Exit closes the edit.
    QVERIFY(!button(w, "cmdDelete")->isEnabled());
    e.click("cmdExit");
    QCOMPARE(w->mode(), ChallanMode::EditClosed);
    QVERIFY(!button(w, "cmdDelete")->isEnabled());
}

void TestChallanEditor::exitWhileEditing()
{
    Editor e(*m_home, 2012);
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    e.type("txtRBookEntry", S("N"));
    e.type("txtRTdsAmt", S("2000"));
    // Exit while modifying only closes the edit. The window stays with list and frame both
    // disabled and Save offered; the typed 2000 is kept and nothing is stored.
    e.click("cmdExit");
    QVERIFY(w->isVisible());
    QCOMPARE(w->mode(), ChallanMode::EditClosed);
    QVERIFY(!ownEnabled(w, "fmEdit") && !ownEnabled(w, "lstChallan"));
    QCOMPARE(button(w, "cmdAdd")->text(), S("&Save"));
    QCOMPARE(button(w, "cmdModify")->text(), S("&Modify"));
    QCOMPARE(text(w, "txtRTdsAmt"), S("2000"));
    QVERIFY(e.dump(S("SELECT * FROM RChallan")).isEmpty());

    // Modify opens the frame again on the typed values; Exit closes it again; Save stores them.
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Modifying);
    QCOMPARE(text(w, "txtRTdsAmt"), S("2000"));
    e.click("cmdExit");
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    // The save stores the typed amount with mode M, and the window browses again.
    QCOMPARE(e.dump(S("SELECT Period, TdsAmt, PAIDBY, vAvoMode FROM RChallan")), QStringList{S("1|2000|N|M")});
    QCOMPARE(w->mode(), ChallanMode::Browsing);
    QVERIFY(ownEnabled(w, "lstChallan"));

    // Exit while Browsing closes the window with Rejected.
    e.click("cmdExit");
    QVERIFY(!w->isVisible());
    QCOMPARE(w->result(), int(QDialog::Rejected));
}

void TestChallanEditor::escapeAndClosedAddition()
{
    Editor e(*m_home, 2011);
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdAdd");
    e.type("txtRSerialNo", S("777"));
    // Esc in a box closes the addition rather than the window.
    QTest::keyClick(box(w, "txtRSerialNo"), Qt::Key_Escape);
    QCOMPARE(w->mode(), ChallanMode::EditClosed);
    QVERIFY(w->isVisible());
    // Modify takes up the closed addition again: it never turns into a change of challan 1.
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Adding);
    QVERIFY(w->addMode());
    QCOMPARE(text(w, "txtRSerialNo"), S("777"));
    // Two Escapes in a row close the window, and the addition is never stored.
    QTest::keyClick(w, Qt::Key_Escape);
    QTest::keyClick(w, Qt::Key_Escape);
    QVERIFY(!w->isVisible());
    QVERIFY(e.dump(S("SELECT * FROM RChallan")).isEmpty());
}

// ---- typing -------------------------------------------------------------------------------------------------------------

void TestChallanEditor::keyFilters_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    // In typed, a backspace character sends Backspace, < sends Home and 0x7f sends Delete; every
    // other character is typed. Amounts drop letters, dots and the minus sign, so 12a.3-4 leaves
    // 1234.
    QTest::newRow("amount takes digits only") << 2012 << "txtRTdsAmt" << "" << "12a.3-4" << "1234";
    // Amount boxes hold at most 13 digits: a 13th is taken, a 14th refused, and a full box can
    // still be shortened.
    QTest::newRow("12 digits take a 13th") << 2012 << "txtRSurcharge" << "123456789012" << "3" << "1234567890123";
    QTest::newRow("13 digits take no more") << 2012 << "txtRInterest" << "1234567890123" << "4" << "1234567890123";
    QTest::newRow("13 digits can be shortened") << 2012 << "txtROthers" << "1234567890123" << "\b" << "123456789012";
    // Home and then Delete removes the first digit of a full box.
    QTest::newRow("13 digits, Delete at the start") << 2012 << "txtRTdsAmt" << "1234567890123" << "<\x7f" << "234567890123";
    // Fee and allocated boxes refuse a further digit at 13 characters.
    QTest::newRow("fee capped") << 2012 << "txtRFees" << "9999999999999" << "1" << "9999999999999";
    QTest::newRow("allocated capped") << 2012 << "txtROthAsPerDed" << "1000000000000" << "5" << "1000000000000";
    // The serial number keeps at most 5 digits, so 12x345678 leaves 12345; the cheque box keeps 15
    // digits.
    QTest::newRow("serial: digits up to 5") << 2012 << "txtRSerialNo" << "" << "12x345678" << "12345";
    QTest::newRow("cheque: 15 digits") << 2012 << "txtRChequeNo" << "" << "1234567890123456789" << "123456789012345";
    // Book entry and minor head take any key.
    QTest::newRow("book entry takes any key") << 2012 << "txtRBookEntry" << "" << "y" << "y";
    QTest::newRow("minor head takes any key") << 2013 << "txtRminorHead" << "" << "2a0" << "2a0";
}

void TestChallanEditor::keyFilters()
{
    QFETCH(int, year);
    QFETCH(QString, box);
    QFETCH(QString, before);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    Editor e(*m_home, year);
    // An added challan, so that Modify opens it with its boxes enabled.
    e.added(1);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    QLineEdit* b = mendora::test::box(w, box.toLatin1().constData());
    QVERIFY(ownEnabled(b));
    b->setText(before);
    b->setFocus();
    // The cursor goes to the end with nothing selected, so typed characters are appended to
    // before.
    b->end(false);
    for (QChar c : typed) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(b, Qt::Key_Backspace);
        else if (c == QLatin1Char('<'))
            QTest::keyClick(b, Qt::Key_Home);
        else if (c == QChar(0x7f))   // as an X server sends it, with its character
            QTest::sendKeyEvent(QTest::Click, b, Qt::Key_Delete, QString(c), Qt::NoModifier);
        else
            QTest::keyClicks(b, QString(c));
    }
    QCOMPARE(b->text(), after);
}

void TestChallanEditor::chequeBoxMovesToSave()
{
    Editor e(*m_home, 2011);
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    QLineEdit* cheque = box(w, "txtRChequeNo");
    cheque->setFocus();
    // While Modifying, Tab from the cheque box moves on to Save; QTRY_COMPARE retries until the
    // focus gets there.
    QTest::keyClick(cheque, Qt::Key_Tab);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(button(w, "cmdAdd")));

    // While adding, the focus goes where the user sends it.
    e.click("cmdModify");
    e.click("cmdAdd");
    QCOMPARE(w->mode(), ChallanMode::Adding);
    cheque->setFocus();
    QTest::keyClick(cheque, Qt::Key_Tab);
    QCoreApplication::processEvents();
    QVERIFY(QApplication::focusWidget() != button(w, "cmdAdd"));
}

void TestChallanEditor::closingCommandTakesTheFocus_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("box");       // a box whose leaving moves the focus on to Save
    QTest::addColumn<QString>("command");   // Exit, or Modify reading "&Cancel"
    QTest::addColumn<bool>("releasedOff");  // pressed and released off the button
    // Two years, each with its box, times the two commands, times clicked or released off the
    // button: eight rows.
    for (const auto& [year, name] : {std::pair{2011, "txtRChequeNo"}, std::pair{2013, "txtRminorHead"}})
        for (const char* command : {"cmdExit", "cmdModify"})
            for (bool off : {false, true})
                QTest::newRow(qPrintable(S("%1 %2 %3").arg(S(name), S(command), off ? S("pressed off") : S("clicked"))))
                    << year << S(name) << S(command) << off;
}

// Leaving a box for a command that closes the edit (Exit) or drops it (Cancel) runs no leaving
// rule: the focus stays on the command pressed, released on it or off it, and is not sent on to
// Save.
void TestChallanEditor::closingCommandTakesTheFocus()
{
    QFETCH(int, year);
    QFETCH(QString, box);
    QFETCH(QString, command);
    QFETCH(bool, releasedOff);
    Editor e(*m_home, year);
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    e.click("cmdModify");
    QCOMPARE(w->mode(), ChallanMode::Modifying);
    QLineEdit* left = mendora::test::box(w, qPrintable(box));
    // A real click gives the box the focus, so that leaving it is a genuine focus change.
    QTest::mouseClick(left, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), left);

    QPushButton* pressed = button(w, qPrintable(command));
    // 20 pixels left of the button and halfway down: a release there is not a click.
    const QPoint off(-20, pressed->height() / 2);
    QTest::mousePress(pressed, Qt::LeftButton);
    if (releasedOff)
        QTest::mouseMove(pressed, off);
    QTest::mouseRelease(pressed, Qt::LeftButton, {}, releasedOff ? off : pressed->rect().center());
    QCoreApplication::processEvents();
    // A release off the button leaves the window Modifying, a click on Exit closes the edit, and a
    // click on Cancel returns to Browsing. In every case the pressed button keeps the focus, no
    // message shows and nothing is stored.
    QCOMPARE(w->mode(), releasedOff ? ChallanMode::Modifying
                                    : command == S("cmdExit") ? ChallanMode::EditClosed : ChallanMode::Browsing);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(pressed));
    QVERIFY(e.fakes.messages.shown.isEmpty());
    QVERIFY(e.dump(S("SELECT * FROM RChallan")).isEmpty());
}

void TestChallanEditor::tabFollowsTheScreen_data()
{
    QTest::addColumn<int>("year");
    QTest::newRow("2009 older") << 2009;
    QTest::newRow("2012") << 2012;
    QTest::newRow("2013") << 2013;
}

// Tab walks the Correction column down the screen, the nil indicator in its line, then the buttons.
void TestChallanEditor::tabFollowsTheScreen()
{
    QFETCH(int, year);
    Editor e(*m_home, year);
    e.filed(1);
    ChallanDetailsWindow* w = e.open();
    QStringList expected = {S("txtRBookEntry"), S("txtRSerialNo"), S("txtRTVoucher"), S("txtRBsrCode"), S("mskRPayDate"),
                            S("cmbTdsCode(1)"), S("txtRTdsAmt"),   S("txtRSurcharge"), S("txtREduCess"), S("txtRInterest")};
    // Fee and minor head exist only in the newer window.
    if (year > 2009)
        expected << S("txtRFees");
    expected << S("txtROthers") << S("txtRTot") << S("txtRChequeNo") << S("cmbNilChln") << S("txtRIntAsPerDed")
             << S("txtROthAsPerDed");
    if (year > 2009)
        expected << S("txtRminorHead");
    expected << S("cmdHelp") << S("cmdAdd") << S("cmdModify") << S("cmdDelete") << S("cmdExit");
    QStringList chain;
    QWidget* first = child<QWidget>(w, "txtRBookEntry");
    QWidget* at = first;
    // Walks the whole focus chain once from the book entry, recording each expected name the first
    // time it is met, so only the relative order of the expected names is compared.
    do {
        if (expected.contains(at->objectName()) && !chain.contains(at->objectName()))
            chain << at->objectName();
        at = at->nextInFocusChain();
    } while (at != first);
    QCOMPARE(chain, expected);
}

void TestChallanEditor::helpAndLink()
{
    Editor e(*m_home, 2011);
    ChallanDetailsWindow* w = e.open();
    // Help opens a single local file ending in /help/RChallan.html; Label7 opens a single address
    // and is styled as a link, with a hand cursor and an underline.
    e.click("cmdHelp");
    QCOMPARE(e.fakes.desktop.opened.size(), 1);
    QVERIFY(QDir::fromNativeSeparators(e.fakes.desktop.opened.first()).endsWith(S("/help/RChallan.html")));
    QTest::mouseClick(child<QLabel>(w, "Label7"), Qt::LeftButton);
    QCOMPARE(e.fakes.desktop.urls.size(), 1);
    QVERIFY(e.fakes.desktop.urls.first().endsWith(S("/TIN/JSP/tds/linktoUnAuthorizedInput.jsp")));
    QCOMPARE(child<QLabel>(w, "Label7")->cursor().shape(), Qt::PointingHandCursor);
    QVERIFY(child<QLabel>(w, "Label7")->font().underline());
}

// A save that changes none of the window's wrapping texts nor its size lays out none of them again
// (paints included), and its row of totals arranges nothing again.
void TestChallanEditor::saveLaysOutNoTextAgain()
{
    Editor e(*m_home, 2011);
    e.filed(1);
    e.filed(2);
    ChallanDetailsWindow* w = e.open();
    e.select(S("1"));
    QCoreApplication::processEvents();
    // The three wrapping labels whose layouts are counted; the totals group's parent must be a
    // WrappingRow, whose arrangements are counted too.
    const QList<WrappingLabel*> labels = {child<WrappingLabel>(w, "Label5"), child<WrappingLabel>(w, "Label6"),
                                          child<WrappingLabel>(w, "lblChallanMatchingIndicator")};
    const auto* row = dynamic_cast<const WrappingRow*>(child<QWidget>(w, "fmTotals")->parentWidget());
    QVERIFY(row);
    // One count per label, with the row's count last.
    const auto counts = [&] {
        QList<int> out;
        for (const WrappingLabel* l : labels)
            out << l->layoutsForTest();
        return out << row->arrangementsForTest();
    };
    // Taken after the first selection and its events have settled, so that only the save itself
    // could change the counts.
    const QList<int> before = counts();
    const QSize size = w->size();
    e.click("cmdModify");
    e.type("txtRBookEntry", S("N"));
    e.type("txtRTdsAmt", S("900"));
    e.click("cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    // A forced repaint, since paints count as layouts too.
    w->repaint();
    QCoreApplication::processEvents();
    QCOMPARE(w->size(), size);
    QCOMPARE(counts(), before);
}

// On a screen of 1280x720, the size the window must fit.
int main(int argc, char** argv) { return RunOnScreens<TestChallanEditor>(argc, argv, {QSize(1280, 720)}); }
#include "tst_challaneditor.moc"
