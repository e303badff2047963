// Correction entry on the deductee editor: add, modify, cancel, delete and undelete, each checked
// against the Tran and RTran rows it leaves.
#include "DeducteeFixture.h"
#include "deductee/DeducteeSave.h"
#include "deductee/frmTrans.h"
#include "platform/DateBox.h"
#include "writer/DeducteeRecords.h"
#include "writer/WriterState.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <functional>

using namespace mendora;
using namespace mendora::test;

namespace {

// 26Q, 2020-21, second quarter: challan 1 of 5000 with two filed rows.
void FillChallan(Statement& s)
{
    // Period "1" is the challan key that the rows written next are filed under, and the fixture
    // passes it to later calls as the challan S("1"). The challan's tax of 5000 is well above the
    // 300 the two rows below hold, so adding or restoring a row here does not run out of deposit.
    s.fx->row(S("Challan"), {{S("Period"), S("1")}, {S("TDSCD"), S("194")}, {S("TdsAmt"), 5000}, {S("TDSSUR"), 0},
                             {S("EduCess"), 0}, {S("TDSINT"), 0}, {S("TDSOTH"), 0}, {S("IntAllot"), 0}, {S("OthsAllot"), 0}});
    // fullTran takes the DocNo, the serial, the party name and the amount. The rows read back as
    // "10|1|First|2020-08-10" and "11|2|Second|2020-08-10". Their amounts, 100 and 200, add to the
    // 300 that deleteAndUndelete reads from txtTotDed.
    s.fullTran(10, 1, S("First"), 100);
    s.fullTran(11, 2, S("Second"), 200);
}

// 26Q, second quarter of the year: challan 1 of 5000 with one filed row.
std::unique_ptr<Statement> OneRowStatement(int firstYear)
{
    // Builds the year text from one number: 2020 gives "2020-2021", the spelling the other tests
    // use. The statement goes back on the heap, so a caller can keep it alive for as long as the
    // editor shown over its session.
    auto s = std::make_unique<Statement>(S("26Q"), QStringLiteral("%1-%2").arg(firstYear).arg(firstYear + 1), S("Q2"));
    s->challan(S("1"), {{S("TdsAmt"), 5000}});
    // One filed row under challan "1": DocNo 10, serial 1, amount 100. It is enough for the editor
    // to have a row to show, modify or add after.
    s->tran(S("1"), 10, 1, S("Filed"), 100);
    return s;
}

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills a table that the
// same-named test reads row by row with QFETCH, running once per row.
class TestDeducteeCorrection : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void addRefusedThenSaved();
    void saveOnADiskThatRefuses_data();
    void saveOnADiskThatRefuses();
    void modifyThenCancel();
    void modifyWithBlankedBox();
    void modifyOpensReasonCBoxes_data();
    void modifyOpensReasonCBoxes();
    void nilChallanReasonCOpensAmounts_data();
    void nilChallanReasonCOpensAmounts();
    void tabRunsDownCorrectionColumn_data();
    void tabRunsDownCorrectionColumn();
    void leavingCheckWithinTheWindowOnly_data();
    void leavingCheckWithinTheWindowOnly();
    void saveRunsEachBoxCheck_data();
    void saveRunsEachBoxCheck();
    void oneRefusalForOneClick_data();
    void oneRefusalForOneClick();
    void tabWhileBrowsingStopsOnShownControls_data();
    void tabWhileBrowsingStopsOnShownControls();
    void deleteAndUndelete();
    void deleteAddedRowRenumbers();
    void lockedRowStaysUndeletable();
    void nextSerial_data();
    void nextSerial();
    void exchangeHook();
    void regimeFlag_data();
    void regimeFlag();
    void savedColumns_data();
    void savedColumns();
    void delete27QAsksCountryAndNature();
    void undeleteOverDeposit();
    void entryRules();
    void writerLinesOfCorrections();
    void typedInsertStoresAsDatabaseInsert();
};

// Add opens an empty entry. A Save with only the PAN typed is refused and stays in Adding. A Save
// after every required box is filled stores a new row, with DocNo 12 and serial 3, in both Tran
// and RTran.
void TestDeducteeCorrection::addRefusedThenSaved()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    frmTransFVU3 w(s.session);
    w.show();

    // Add relabels the two buttons, so cmdAdd now means Save and cmdModify means Cancel. Every
    // later click on cmdAdd during an entry is a Save.
    button(&w, "cmdAdd")->click();
    QCOMPARE(editState(w), frmTransFVU3::EditState::Adding);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Save"));
    QCOMPARE(button(&w, "cmdModify")->text(), S("&Cancel"));
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    QVERIFY(!child<QWidget>(&w, "lstDeductee")->isEnabled());
    QCOMPARE(text(&w, "txtCoName"), S(""));

    // The PAN is typed in lower case. The stored RTran row holds ABCPZ9876K, so the save
    // upper-cases it.
    QTest::keyClicks(box(&w, "txtRPan"), S("abcpz9876k"));
    button(&w, "cmdAdd")->click();
    // The refused Save shows exactly one message, leaves the editor in Adding and writes no RTran
    // row. The entry typed so far is kept for the next attempt.
    QCOMPARE(s.fakes.messages.shown.size(), 1);   // a required box is empty
    QCOMPARE(editState(w), frmTransFVU3::EditState::Adding);
    QVERIFY(s.rtranRows().isEmpty());

    choose(&w, "cmbRCode", S("1"));
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("New party"));
    child<DateBox>(&w, "mskRPayDate")->setDate(QDate(2020, 8, 15));
    child<DateBox>(&w, "mskRDEDDate")->setDate(QDate(2020, 8, 15));
    QTest::keyClicks(box(&w, "txtRGross"), S("5000"));
    QTest::keyClicks(box(&w, "txtRRate"), S("10"));
    QTest::keyClicks(box(&w, "txtRTds"), S("500"));
    QTest::keyClicks(box(&w, "txtRPaid"), S("500"));
    choose(&w, "cmbTdsCode(1)", S("194"));
    // The total follows the TDS box as it is typed: 500 of TDS, with surcharge and cess left
    // empty, gives 500.
    QCOMPARE(box(&w, "txtTot")->text(), S("500"));
    button(&w, "cmdAdd")->click();

    QCOMPARE(s.fakes.messages.texts().last(), S("Record Updated Successfully"));
    QCOMPARE(editState(w), frmTransFVU3::EditState::Browse);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Add"));
    // The new Tran row takes the next DocNo after 10 and 11, and the next serial after 1 and 2.
    // Its date is the pay date typed, 15 Aug 2020, while the filed rows keep their 10 Aug.
    QCOMPARE(s.tranRows(), QStringList({S("10|1|First|2020-08-10"), S("11|2|Second|2020-08-10"),
                                        S("12|3|New party|2020-08-15")}));
    // The correction row is a mode "A" row for DocNo 12 and serial 3. It carries the upper-cased
    // PAN, the gross 5000, both dates as entered, the TDS and paid 500, the rate 10 and section
    // 194.
    QCOMPARE(s.rtranRows(),
             QStringList({S("12|3|A|1|New party|ABCPZ9876K||5000|2020-08-15|2020-08-15|500|0|0|500|500|10|N||194|<null>")}));
    // The list gains a third row, and its second column shows the new party's name.
    QCOMPARE(listModel(&w)->rowCount(), 3);
    QCOMPARE(listModel(&w)->cellText(2, 1), S("New party"));
}

// A save the working database's disk refuses, its first write a step of a prepared statement:
// said for what it is, in plain words; nothing is stored, and once the disk takes it the same
// save goes through.
void TestDeducteeCorrection::saveOnADiskThatRefuses_data()
{
    // Each row names the fault the disk raises and the one message the refused save must show for
    // it.
    QTest::addColumn<RefusingDisk::Fault>("fault");
    QTest::addColumn<QString>("said");
    // The messages differ by fault. A read that fails is reported as "could not be checked" rather
    // than "not saved", and each message ends with the step that lets the user try again.
    QTest::newRow("journal refused") << RefusingDisk::Fault::ReadOnly
                                     << S("The correction was not saved: the working database is read-only, or you have no"
                                          " permission to write there.\nNothing else was changed. Make it writable, then try again.");
    QTest::newRow("quota") << RefusingDisk::Fault::Quota
                           << S("The correction was not saved: the disk that holds the working database is full.\nNothing else"
                                " was changed. Make room on that disk, then try again.");
    QTest::newRow("reads failing") << RefusingDisk::Fault::ReadFails
                                   << S("The correction could not be checked: the working database could not be read (the disk"
                                        " may be failing, or the file was moved or damaged).\nNothing else was changed. Check"
                                        " the disk, then try again.");
}

// A Modify whose first write is refused by the disk. Exactly one critical message is shown and
// nothing is stored. The editor stays in Modifying, so the same Save goes through once the disk
// has room.
void TestDeducteeCorrection::saveOnADiskThatRefuses()
{
    QFETCH(RefusingDisk::Fault, fault);
    QFETCH(QString, said);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    // The refusing disk is held for the whole test, so setRoom and refusals stay callable while
    // the editor writes through it.
    const std::unique_ptr<RefusingDisk> disk = s.reopenOnRefusingDisk(fault);
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 0);
    button(&w, "cmdModify")->click();
    setText(&w, "txtRCoName", S("Renamed"));
    box(&w, "txtRGross")->setText(S("1000"));
    // Messages from opening and modifying are dropped, so only what the refused Save shows is
    // compared below.
    s.fakes.messages.shown.clear();
    // With no room left on the disk, the Save's first write is refused.
    disk->setRoom(0);
    button(&w, "cmdAdd")->click();
    // At least one refusal proves the Save reached the disk and failed there, rather than being
    // stopped by an earlier check.
    QVERIFY(disk->refusals() > 0);
    QCOMPARE(s.fakes.messages.texts(), QStringList{said});
    QCOMPARE(s.fakes.messages.shown[0].icon, MsgIcon::Critical);
    // One shifted into a 64-bit value gives 2^40 bytes, so every write that follows is taken.
    // Shifting a plain int by 40 would overflow.
    disk->setRoom(qint64(1) << 40);
    // The refused save left no partial correction behind.
    QVERIFY(s.rtranRows().isEmpty());

    // The entry is still open with its typed values, so the second click below is the same Save,
    // not a new entry.
    QCOMPARE(editState(w), frmTransFVU3::EditState::Modifying);
    s.fakes.messages.shown.clear();
    button(&w, "cmdAdd")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("Record Updated Successfully")});
    QCOMPARE(s.rtranRows().size(), 1);
}

// Modify followed by Cancel on row 2. The typed name is thrown away, the stored row is shown
// again, Delete opens once more, and nothing is written or shown.
void TestDeducteeCorrection::modifyThenCancel()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 1);
    button(&w, "cmdModify")->click();
    QCOMPARE(editState(w), frmTransFVU3::EditState::Modifying);
    // Row 2 was filed with a real PAN, so its correction PAN box stays closed during Modify.
    QVERIFY(!ownEnabled(box(&w, "txtRPan")));   // a real filed PAN is not corrected here
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("Typed"));
    // While modifying, cmdModify is the Cancel button.
    button(&w, "cmdModify")->click();
    QCOMPARE(editState(w), frmTransFVU3::EditState::Browse);
    // Row 2 has no RTran row, so its correction name box is empty again. The filed name still
    // shows in txtCoName.
    QCOMPARE(text(&w, "txtRCoName"), S(""));   // the stored row is shown again
    QCOMPARE(text(&w, "txtCoName"), S("Second"));
    QVERIFY(button(&w, "cmdDelete")->isEnabled());
    QVERIFY(s.rtranRows().isEmpty());
    QVERIFY(s.fakes.messages.shown.isEmpty());
}

// A correction row already stored for DocNo 10 is modified again, and a second row is modified for
// the first time. Each save rewrites whole RTran rows, and the test compares them field by field.
void TestDeducteeCorrection::modifyWithBlankedBox()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("10")}, {S("DDSrNo"), 1}, {S("Mode"), S("U")},
                           {S("PanRef"), S("REFNO12345")}, {S("PartyName"), S("Corrected")}});
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 0);
    // On opening a row, the editor fills the correction boxes from the stored RTran row, here its
    // PAN reference.
    QCOMPARE(box(&w, "txtRPanRef")->text(), S("REFNO12345"));
    button(&w, "cmdModify")->click();
    box(&w, "txtRPanRef")->clear();
    setText(&w, "txtRCoName", S("Corrected again"));
    box(&w, "txtRGross")->setText(S("1000"));
    // A single success message: the blanked reference did not stop the save.
    button(&w, "cmdAdd")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Record Updated Successfully")}));
    // The blanked reference is Null again (the filed value stands); the mode stays "U".
    QCOMPARE(s.rtranRows(), QStringList({S("10|1|U|<null>|Corrected again|<null>|<null>|1000|<null>|<null>|<null>|<null>|<null>|"
                                           "<null>|<null>|<null>|<null>|<null>|<null>|<null>")}));

    // A first modification of the other row begins a "U" row.
    showRow(&w, 1);
    // Row 2 had no correction row, so this Modify starts from empty correction boxes. The name and
    // gross typed here are its only values.
    button(&w, "cmdModify")->click();
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("Renamed"));
    QTest::keyClicks(box(&w, "txtRGross"), S("2000"));
    button(&w, "cmdAdd")->click();
    // The new row is mode "U" and holds only the name and the gross. Every other correction column
    // stays Null.
    QCOMPARE(s.rtranRows().last(), S("11|2|U|<null>|Renamed|<null>|<null>|2000|<null>|<null>|<null>|<null>|<null>|<null>|"
                                      "<null>|<null>|<null>|<null>|<null>|<null>"));
}

void TestDeducteeCorrection::modifyOpensReasonCBoxes_data()
{
    // filedPan is the PAN of the row under test. panWord says whether that PAN is one of the three
    // upper-case words that open the reason box.
    QTest::addColumn<QString>("filedPan");
    QTest::addColumn<bool>("panWord");
    QTest::newRow("real PAN") << S("AAACV4321K") << false;
    QTest::newRow("empty PAN") << S("") << false;
    QTest::newRow("PANAPPLIED") << S("PANAPPLIED") << true;
    QTest::newRow("PANINVALID") << S("PANINVALID") << true;
    QTest::newRow("PANNOTAVBL") << S("PANNOTAVBL") << true;
    // The match is case-sensitive: "panapplied" is treated as an ordinary PAN, so the reason box
    // stays closed and the purchase box opens.
    QTest::newRow("lower-case word is a PAN") << S("panapplied") << false;
}

// Modify of a filed reason-"C" row: a PAN word opens the reason and closes the purchase; any
// other PAN closes the reason and opens the purchase. The tax, the grossing-up and the
// certificate stay open either way, also after a Modify of a row of the other kind.
void TestDeducteeCorrection::modifyOpensReasonCBoxes()
{
    QFETCH(QString, filedPan);
    QFETCH(bool, panWord);
    Statement s(S("26Q"), S("2019-2020"), S("Q3"));
    s.challan(S("1"), {{S("TdsAmt"), 5000}});
    // Row 0 always has the opposite kind of PAN. It is modified and cancelled first, so the checks
    // below also show that the boxes it opened or closed do not carry over to row 1.
    const QString otherPan = panWord ? S("AAACV4321K") : S("PANAPPLIED");
    s.tran(S("1"), 10, 1, S("Other"), 100, {{S("SplSection"), S("C")}, {S("Pan"), otherPan}});
    s.tran(S("1"), 11, 2, S("Reason C"), 100, {{S("SplSection"), S("C")}, {S("Pan"), filedPan}});
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 0);
    button(&w, "cmdModify")->click();
    // The second click on cmdModify cancels the entry, returning to Browse before row 1 is shown.
    button(&w, "cmdModify")->click();   // Cancel
    showRow(&w, 1);
    // The reason combo in browse mode shows row 1's filed reason "C".
    QCOMPARE(text(&w, "cmbSpl"), S("C"));
    button(&w, "cmdModify")->click();
    QCOMPARE(editState(w), frmTransFVU3::EditState::Modifying);
    // These tax, grossing-up, certificate, gross, rate and section boxes are open whatever the
    // PAN.
    for (const char* name : {"txtRTds", "txtRSurcharge", "txtREduCess", "cmbRGrossingUp", "txtRCertNo", "txtRGross",
                             "txtRRate", "cmbTdsCode(1)"})
        QVERIFY2(ownEnabled(&w, name), name);
    // The reason box and the purchase box are opposites: a PAN word opens the reason, and any
    // other PAN opens the purchase.
    QCOMPARE(ownEnabled(&w, "cmbRSpl"), panWord);
    QCOMPARE(ownEnabled(&w, "txtRPurchase"), !panWord);
    // The correction PAN box is open when nothing was filed or when a PAN word was filed. A real
    // PAN, upper- or lower-case, keeps it closed.
    QCOMPARE(ownEnabled(&w, "txtRPan"), filedPan.isEmpty() || panWord);
    QVERIFY(!ownEnabled(&w, "cmbRBookEntry"));   // from 2013-14 on
}

void TestDeducteeCorrection::nilChallanReasonCOpensAmounts_data()
{
    QTest::addColumn<bool>("modify");   // else Add
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("pan");
    QTest::addColumn<bool>("open");
    // Both reason-"C" rows open the amounts frame, whatever their PAN. A reason-"A" row and an Add
    // keep it closed.
    QTest::newRow("modify reason C, real PAN") << true << S("C") << S("AAACV4321K") << true;
    QTest::newRow("modify reason C, PANNOTAVBL") << true << S("C") << S("PANNOTAVBL") << true;
    QTest::newRow("modify reason A") << true << S("A") << S("AAACV4321K") << false;
    QTest::newRow("add") << false << S("C") << S("AAACV4321K") << false;
}

// A nil challan keeps the amounts frame closed, except for the modification of a reason-"C" row,
// which opens it with its tax boxes.
void TestDeducteeCorrection::nilChallanReasonCOpensAmounts()
{
    QFETCH(bool, modify);
    QFETCH(QString, reason);
    QFETCH(QString, pan);
    QFETCH(bool, open);
    Statement s(S("26Q"), S("2019-2020"), S("Q3"));
    // A nil challan: no tax, and NILChln set to "Y".
    s.challan(S("1"), {{S("TdsAmt"), 0}, {S("NILChln"), S("Y")}});
    s.tran(S("1"), 10, 1, S("Reason row"), 0, {{S("SplSection"), reason}, {S("Pan"), pan}});
    s.tran(S("1"), 11, 2, S("Other row"), 0, {{S("SplSection"), S("A")}});
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 0);
    // In Browse, the amounts frame is closed before any entry starts.
    QVERIFY(!ownEnabled(&w, "Frame1"));
    button(&w, modify ? "cmdModify" : "cmdAdd")->click();
    QCOMPARE(ownEnabled(&w, "Frame1"), open);
    // Each tax box is enabled on its own in every row. Whether it takes input follows Frame1
    // alone, because a Qt widget is disabled whenever its parent is.
    for (const char* name : {"txtRTds", "txtRSurcharge", "txtREduCess", "txtRPaid"}) {
        QVERIFY2(ownEnabled(&w, name), name);
        QCOMPARE(box(&w, name)->isEnabled(), open);
    }
    // The modification of another row of the challan closes them again.
    button(&w, "cmdModify")->click();   // Cancel
    // Row 1 is a reason-"A" row, so modifying it after the cancel closes Frame1 again. The frame's
    // state is worked out per Modify, not kept from the row before.
    showRow(&w, 1);
    button(&w, "cmdModify")->click();
    QVERIFY(!ownEnabled(&w, "Frame1"));
}

void TestDeducteeCorrection::tabRunsDownCorrectionColumn_data()
{
    QTest::addColumn<QString>("form");
    // The year decides which editor ShowEditor opens and which boxes are in the path.
    QTest::addColumn<QString>("year");      // the first year; up to 2009 the older editor
    QTest::addColumn<bool>("modify");       // else Add
    QTest::addColumn<QString>("reason");    // of the filed row
    QTest::addColumn<QString>("pan");       // of the filed row
    QTest::addColumn<QStringList>("path");  // the boxes Tab visits from the first, then the button it ends on

    // The boxes of the correction column, in screen order. Each data row joins the groups that
    // apply to its form, year and PAN.
    const QStringList head = {S("txtRPan"), S("txtRPanRef"), S("cmbRCode"), S("txtRCoName"), S("mskRPayDate"), S("txtRGross")};
    const QStringList tax = {S("txtRTds"), S("txtRSurcharge"), S("txtREduCess"), S("txtRPaid"), S("mskRDEDDate"), S("txtRRate")};
    const QStringList section = {S("cmbTdsCode(1)"), S("txtRCertNo")};
    const QStringList remittance = {S("cmbrItTdsRate"), S("cmbrNatureOfRemit"), S("txtr15CA"), S("cmbrCountryOfRemit")};
    // The same head without cmbRCode, for the 24Q rows, whose path never passes that box.
    const QStringList noCode = {S("txtRPan"), S("txtRPanRef"), S("txtRCoName"), S("mskRPayDate"), S("txtRGross")};
    const QString pan = S("ABCPE1234F");
    const QString spl = S("cmbRSpl"), book = S("cmbRBookEntry"), grossing = S("cmbRGrossingUp");
    // The buttons: under the edit screen (the newer editor), and Save, where leaving the reason,
    // the grossing-up or the country sends the focus.
    const QString help69 = S("cmdValid69Help"), save = S("cmdAdd");

    // From 2013 the book entry stays closed; the section and certificate rows follow the reason.
    QTest::newRow("26Q 2020 add") << S("26Q") << S("2020") << false << S("") << pan
                                  << head + tax + QStringList{spl} + section + QStringList{help69};
    // In a modify of a row filed with a real PAN, head.mid(2) drops txtRPan and txtRPanRef, so Tab
    // starts at cmbRCode.
    QTest::newRow("26Q 2020 modify") << S("26Q") << S("2020") << true << S("") << pan
                                     << head.mid(2) + tax + QStringList{spl} + section + QStringList{help69};
    QTest::newRow("24Q 2020 add") << S("24Q") << S("2020") << false << S("") << pan
                                  << noCode + tax + QStringList{spl} + section + QStringList{help69};
    // Reason "C" with a real PAN: the PAN and the reason stay closed.
    QTest::newRow("26Q 2019 modify reason C") << S("26Q") << S("2019") << true << S("C") << pan
                                              << head.mid(1) + tax + section + QStringList{help69};
    QTest::newRow("27Q 2013 add") << S("27Q") << S("2013") << false << S("") << pan
                                  << head + tax + QStringList{spl, grossing} + section + remittance + QStringList{save};
    // PANNOTAVBL with reason "C" opens the PAN box again, so the whole head is in the path, as in
    // an Add.
    QTest::newRow("27Q 2017 modify reason C PANNOTAVBL")
        << S("27Q") << S("2017") << true << S("C") << S("PANNOTAVBL")
        << head + tax + QStringList{spl, grossing} + section + remittance + QStringList{save};
    // A 27EQ entry from 2023 adds the purchase box after the reason, and cmbIs115BAC before the
    // help button.
    QTest::newRow("27EQ 2023 add") << S("27EQ") << S("2023") << false << S("") << pan
                                   << head + tax + QStringList{spl, S("txtRPurchase")} + section
                                          + QStringList{S("cmbIs115BAC"), help69};
    // Before 2013: the book entry is open but for 24Q, and the reason sends the focus to Save.
    QTest::newRow("26Q 2012 add") << S("26Q") << S("2012") << false << S("") << pan
                                  << head + QStringList{book} + tax + QStringList{spl, save};
    // noCode.mid(2) leaves txtRCoName, mskRPayDate and txtRGross: a 24Q modify with a real PAN
    // skips both PAN boxes.
    QTest::newRow("24Q 2012 modify") << S("24Q") << S("2012") << true << S("") << pan
                                     << noCode.mid(2) + tax + QStringList{spl, save};
    // The older editor.
    QTest::newRow("older 26Q 2009 add") << S("26Q") << S("2009") << false << S("") << pan
                                        << head + QStringList{book} + tax + QStringList{spl, save};
    QTest::newRow("older 24Q 2008 modify") << S("24Q") << S("2008") << true << S("") << pan
                                           << noCode.mid(2) + tax + QStringList{spl, save};
    QTest::newRow("older 27Q 2009 add") << S("27Q") << S("2009") << false << S("") << pan
                                        << head + QStringList{book} + tax + QStringList{spl, grossing, save};
    QTest::newRow("older 27EQ 2009 modify") << S("27EQ") << S("2009") << true << S("") << pan
                                            << head.mid(2) + QStringList{book} + tax + QStringList{spl, save};
}

// Real Tab keys from the first open Correction box: the focus runs down the Correction column,
// over the boxes that are hidden or closed, and never into a Submitted box, until a button.
void TestDeducteeCorrection::tabRunsDownCorrectionColumn()
{
    QFETCH(QString, form);
    QFETCH(QString, year);
    QFETCH(bool, modify);
    QFETCH(QString, reason);
    QFETCH(QString, pan);
    QFETCH(QStringList, path);
    // The first year alone decides the editor. For example, 2009 builds "2009-2010" and opens the
    // older editor.
    const int first = year.toInt();
    Statement s(form, QStringLiteral("%1-%2").arg(first).arg(first + 1), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 5000}});
    s.tran(S("1"), 10, 1, S("Filed"), 100, {{S("SplSection"), reason}, {S("Pan"), pan}});
    const std::unique_ptr<QDialog> w = ShowEditor(s, first);
    showRow(w.get(), 0);
    button(w.get(), modify ? "cmdModify" : "cmdAdd")->click();
    // Lets the focus set by the click settle before the starting box is focused by hand.
    QCoreApplication::processEvents();

    // Focus can land on an unnamed inner widget of a composite box. Walking up to the nearest
    // named ancestor reports the box itself, the name the path lists.
    auto focused = [] {
        QWidget* f = QApplication::focusWidget();
        while (f && f->objectName().isEmpty())
            f = f->parentWidget();
        return f ? f->objectName() : QString();
    };
    // Every button on the editor. The walk ends at the first one reached, as each path ends with a
    // button.
    const QSet<QString> buttons = {S("cmdExport"), S("cmdValid69Help"), S("cmdReadExcel"), S("cmdHelp"),
                                   S("cmdAdd"),    S("cmdModify"),      S("cmdDelete"),    S("cmdExit")};
    child<QWidget>(w.get(), qPrintable(path.first()))->setFocus(Qt::TabFocusReason);
    QStringList visited = {focused()};
    // The size bound stops a path that never reaches a button. At most path.size() + 1 stops are
    // collected, so the comparison fails with a list instead of looping forever.
    while (!buttons.contains(visited.last()) && visited.size() <= path.size()) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCoreApplication::processEvents();
        visited << focused();
    }
    // Joined texts are compared, so a failure prints both whole paths side by side.
    QCOMPARE(visited.join(QLatin1Char(' ')), path.join(QLatin1Char(' ')));
    // Tabbing across empty boxes triggers no leaving check and no message.
    QVERIFY(s.fakes.messages.shown.isEmpty());
}

void TestDeducteeCorrection::leavingCheckWithinTheWindowOnly_data()
{
    QTest::addColumn<int>("year");       // the first year; up to 2009 the older editor
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("how");    // how the box loses the focus
    QTest::addColumn<QString>("message");   // shown for 12.345 left in the box; "" none

    // The two amount boxes answer 12.345 with different texts. txtRPaid has its own wording.
    const QString decimals = S("Only 2 decimal places are allowed");
    const QString paid = S("Please enter maximum 2 digits after decimal places");
    // 2009 takes the older editor and 2020 the newer. Each pairs with two boxes and eight ways of
    // leaving, so there are 32 rows in all.
    for (int year : {2009, 2020}) {
        const QString editor = year < 2010 ? S("older ") : S("newer ");
        for (const char* name : {"txtRTds", "txtRPaid"}) {
            const QString b = S(name);
            const QString at = editor + b + S(" ");
            // The window closes, the entry is dropped, or another window takes the focus.
            for (const char* how : {"Esc", "Alt+X", "close box", "Exit clicked", "Cancel clicked", "window switch"})
                QTest::newRow(qPrintable(at + S(how))) << year << b << S(how) << S("");
            // The focus moves on within the window.
            const QString shown = b == S("txtRPaid") ? paid : decimals;
            QTest::newRow(qPrintable(at + S("Tab"))) << year << b << S("Tab") << shown;
            QTest::newRow(qPrintable(at + S("another box clicked"))) << year << b << S("another box clicked") << shown;
        }
    }
}

// A box's leaving check answers a move of the focus to another control of the editor only: with
// 12.345 typed into an amount box, closing the window by keys or mouse, cancelling the entry or
// switching to another window shows nothing; Tab or a click on another box still shows the check.
void TestDeducteeCorrection::leavingCheckWithinTheWindowOnly()
{
    QFETCH(int, year);
    QFETCH(QString, box);
    QFETCH(QString, how);
    QFETCH(QString, message);
    // The statement is declared before the editor, so it is destroyed after it, and the editor's
    // session outlives the window.
    const std::unique_ptr<Statement> statement = OneRowStatement(year);
    Statement& s = *statement;
    const std::unique_ptr<QDialog> w = ShowEditor(s, year);
    QTest::mouseClick(button(w.get(), "cmdAdd"), Qt::LeftButton);
    QLineEdit* amount = mendora::test::box(w.get(), qPrintable(box));
    // A real click gives the amount box the focus. The check under test runs when that focus is
    // lost.
    QTest::mouseClick(amount, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), amount);
    QTest::keyClicks(amount, S("12.345"));
    QCOMPARE(amount->text(), S("12.345"));

    // A separate top-level window, declared outside the branch so it lives until the checks at the
    // end. Only the "window switch" case shows it.
    QWidget other;
    if (how == S("Esc")) {
        QTest::keyClick(amount, Qt::Key_Escape);
    } else if (how == S("Alt+X")) {
        QTest::keyClick(amount, Qt::Key_X, Qt::AltModifier);
    } else if (how == S("close box")) {
        w->close();
    } else if (how == S("Exit clicked")) {
        QTest::mouseClick(button(w.get(), "cmdExit"), Qt::LeftButton);
    } else if (how == S("Cancel clicked")) {
        // Once an entry is open, cmdModify is labelled Cancel, and a click on it must return the
        // editor to Browse.
        QCOMPARE(button(w.get(), "cmdModify")->text(), S("&Cancel"));
        QTest::mouseClick(button(w.get(), "cmdModify"), Qt::LeftButton);
        QCOMPARE(w->property("editState").value<DeducteeEditor::EditState>(), DeducteeEditor::EditState::Browse);
    } else if (how == S("window switch")) {
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
    } else if (how == S("Tab")) {
        QTest::keyClick(amount, Qt::Key_Tab);
    } else {
        // The remaining case clicks another box of the same window.
        QTest::mouseClick(mendora::test::box(w.get(), "txtRGross"), Qt::LeftButton);
    }
    if (how == S("Alt+X"))   // the shortcut's click comes a moment later
        QTRY_VERIFY(!w->isVisible());
    if (how == S("Esc") || how == S("close box") || how == S("Exit clicked"))
        QVERIFY(!w->isVisible());
    // Delivers the focus-out event before the messages are read.
    QCoreApplication::processEvents();

    QCOMPARE(s.fakes.messages.texts(), message.isEmpty() ? QStringList() : QStringList{message});
    if (!message.isEmpty())
        QTRY_COMPARE(QApplication::focusWidget(), amount);   // the check keeps the focus in the box
    // No way of leaving stores anything. The amount was never saved, since no Save was clicked.
    QVERIFY(s.rtranRows().isEmpty());
}

void TestDeducteeCorrection::saveRunsEachBoxCheck_data()
{
    QTest::addColumn<int>("year");       // the first year; up to 2009 the older editor
    QTest::addColumn<bool>("adding");    // Add, else Modify of the filed row
    QTest::addColumn<QString>("box");
    // Each typed value has three decimals, so only the two-decimal check can refuse it. 500.000 is
    // refused even though its extra digit is zero.
    QTest::addColumn<QString>("typed");  // too many decimals, a number every other check takes
    QTest::addColumn<QString>("road");   // how Save is reached from the box

    // Seven roads, with two years, Add and Modify, and three boxes, make 84 rows.
    const char* const roads[] = {"Alt+S",          "Save clicked",      "Cancel pressed off", "Exit pressed off",
                                 "Cancel right-clicked", "Exit right-clicked", "box menu then Alt+S"};
    for (int year : {2009, 2020})
        for (bool adding : {true, false})
            for (const auto& [name, typed] : {std::pair{"txtRSurcharge", "0.001"}, std::pair{"txtRTds", "500.001"},
                                              std::pair{"txtRPaid", "500.000"}})
                for (const char* road : roads)
                    QTest::newRow(qPrintable(S("%1 %2 %3 %4").arg(year < 2010 ? S("older") : S("newer"),
                                                                  adding ? S("add") : S("modify"), S(name), S(road))))
                        << year << adding << S(name) << S(typed) << S(road);
}

// Whatever road leads to Save, the save runs each box's leaving check on the text it would store:
// an amount with three decimals is refused with the box's own message, the box takes the focus and
// nothing is stored, also when the focus went first to a closing command, which runs no leaving
// check; the access key leaves the box as a click on Save does.
void TestDeducteeCorrection::saveRunsEachBoxCheck()
{
    QFETCH(int, year);
    QFETCH(bool, adding);
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, road);
    const std::unique_ptr<Statement> statement = LargeChallanStatement(year);
    Statement& s = *statement;
    const std::unique_ptr<QDialog> w = ShowEditor(s, year);
    if (!adding)
        showRow(w.get(), 0);
    QTest::mouseClick(button(w.get(), adding ? "cmdAdd" : "cmdModify"), Qt::LeftButton);
    // Runs after the entry is opened and before the amount box is clicked. The typed amount below
    // replaces whatever this left in that box, since its text is selected first.
    FillCorrection(w.get(), year, adding);
    // Reads the edit state through the editor's property, so the same lambda serves both editors.
    const auto state = [&w] { return w->property("editState").value<DeducteeEditor::EditState>(); };
    const DeducteeEditor::EditState editing = adding ? DeducteeEditor::EditState::Adding : DeducteeEditor::EditState::Modifying;
    QCOMPARE(state(), editing);
    QLineEdit* amount = mendora::test::box(w.get(), qPrintable(box));
    QTest::mouseClick(amount, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), amount);
    // Selecting the whole text makes the typed value replace the box's text rather than extend it.
    amount->selectAll();
    QTest::keyClicks(amount, typed);
    QCOMPARE(amount->text(), typed);
    // Typing alone shows nothing. The only check that can answer is the one the road to Save
    // triggers.
    QVERIFY(s.fakes.messages.shown.isEmpty());
    // Snapshots of both tables, compared at the end to show the refusal stored nothing.
    const QStringList tran = s.tranRows();
    const QStringList rtran = s.rtranRows();

    QPushButton* save = button(w.get(), "cmdAdd");
    // The Exit roads press on cmdExit. The others, including Cancel, press on cmdModify, which is
    // labelled Cancel during an entry.
    QPushButton* command = button(w.get(), road.startsWith(S("Exit")) ? "cmdExit" : "cmdModify");
    // A point 20 pixels left of the button, outside it. Releasing there gives the command the
    // focus but never its click, since a Qt button clicks only on a release over itself.
    const QPoint off(-20, command->height() / 2);
    if (road.endsWith(S("pressed off"))) {
        QTest::mousePress(command, Qt::LeftButton);
        // The press has already moved the focus out of the amount box to the command, which runs
        // no leaving check, before Save is clicked.
        QCOMPARE(QApplication::focusWidget(), command);
        QTest::mouseMove(command, off);
        QTest::mouseRelease(command, Qt::LeftButton, {}, off);
        QTest::mouseClick(save, Qt::LeftButton);
    } else if (road.endsWith(S("right-clicked"))) {
        // A right click also gives the command the focus, but a push button clicks only for the
        // left button, so the command does not run.
        QTest::mouseClick(command, Qt::RightButton);
        QCOMPARE(QApplication::focusWidget(), command);
        QTest::mouseClick(save, Qt::LeftButton);
    } else if (road == S("Save clicked")) {
        QTest::mouseClick(save, Qt::LeftButton);
    } else {
        if (road.startsWith(S("box menu"))) {
            // A keyboard context menu on the amount box: its popup takes input for a moment
            // without the box's focus being lost for good.
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, amount->rect().center(), amount->mapToGlobal(amount->rect().center()));
            QApplication::sendEvent(amount, &menu);
            const QPointer<QWidget> popup = QApplication::activePopupWidget();
            QVERIFY(popup);
            QTest::keyClick(popup, Qt::Key_Escape);
            // QPointer becomes null once the popup is destroyed, so this waits for the menu to be
            // gone.
            QTRY_VERIFY(!popup);
            // The offscreen platform leaves no window active once the menu is gone; a desktop gives
            // the editor back its activation.
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
            QCOMPARE(QApplication::focusWidget(), amount);
        }
        // Alt+S triggers the Save button's mnemonic, from the "&Save" label, without moving the
        // mouse.
        QTest::keyClick(amount, Qt::Key_S, Qt::AltModifier);
    }
    QTRY_VERIFY(!s.fakes.messages.shown.isEmpty());   // the mnemonic's click comes a moment later
    QCoreApplication::processEvents();

    // The expected text depends on the box, as in leavingCheckWithinTheWindowOnly.
    const QString message = box == S("txtRPaid") ? S("Please enter maximum 2 digits after decimal places")
                                                 : S("Only 2 decimal places are allowed");
    QCOMPARE(s.fakes.messages.texts(), QStringList{message});
    // The refusal puts the focus back into the box that holds the bad amount.
    QTRY_COMPARE(QApplication::focusWidget(), amount);
    QCOMPARE(state(), editing);
    // The entry is left as typed: the box keeps its three decimals, and both tables are unchanged.
    QCOMPARE(amount->text(), typed);
    QCOMPARE(s.tranRows(), tran);
    QCOMPARE(s.rtranRows(), rtran);
}

// The older editor and the newer.
void TestDeducteeCorrection::oneRefusalForOneClick_data() { tabWhileBrowsingStopsOnShownControls_data(); }

// The press on Save moves the focus out of a box its leaving check refuses; Enter closes the
// message while the button is held; the release over Save then runs nothing: one message, the
// focus in the box, nothing stored.
void TestDeducteeCorrection::oneRefusalForOneClick()
{
    QFETCH(int, year);
    const std::unique_ptr<Statement> statement = LargeChallanStatement(year);
    Statement& s = *statement;
    const std::unique_ptr<QDialog> w = ShowEditor(s, year);
    showRow(w.get(), 0);
    QTest::mouseClick(button(w.get(), "cmdModify"), Qt::LeftButton);
    FillCorrection(w.get(), year, false);
    // Only the surcharge box gets a bad value, 0.004. The other boxes keep what FillCorrection
    // left.
    QLineEdit* surcharge = box(w.get(), "txtRSurcharge");
    QTest::mouseClick(surcharge, Qt::LeftButton);
    surcharge->selectAll();
    QTest::keyClicks(surcharge, S("0.004"));
    const QStringList tran = s.tranRows();
    const QStringList rtran = s.rtranRows();

    ClickPressEnter(button(w.get(), "cmdAdd"), s.fakes.messages);
    QCoreApplication::processEvents();
    // Press and release together show exactly one message. A second one would mean the release
    // over Save ran the save again.
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("Only 2 decimal places are allowed")});
    QTRY_COMPARE(QApplication::focusWidget(), surcharge);
    // The refused Save leaves the entry open in Modifying, with the surcharge as typed.
    QCOMPARE(w->property("editState").value<DeducteeEditor::EditState>(), DeducteeEditor::EditState::Modifying);
    QCOMPARE(surcharge->text(), S("0.004"));
    QCOMPARE(s.tranRows(), tran);
    QCOMPARE(s.rtranRows(), rtran);
}

void TestDeducteeCorrection::tabWhileBrowsingStopsOnShownControls_data()
{
    QTest::addColumn<int>("year");
    // The older editor, chosen by a first year up to 2009.
    QTest::newRow("older") << 2009;
    QTest::newRow("newer") << 2020;
}

// While browsing, every stop of the Tab cycle is a control on the screen, named, never the frame
// that scrolls the window's content.
void TestDeducteeCorrection::tabWhileBrowsingStopsOnShownControls()
{
    QFETCH(int, year);
    const std::unique_ptr<Statement> s = OneRowStatement(year);
    const std::unique_ptr<QDialog> w = ShowEditor(*s, year);
    // The Tab walk starts from the challan list.
    child<QWidget>(w.get(), "lstChallan")->setFocus(Qt::TabFocusReason);
    QStringList stops;
    // Thirty Tab presses, each stop checked as it comes. The failure text carries the stops so
    // far.
    for (int k = 0; k < 30; ++k) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* f = QApplication::focusWidget();
        QVERIFY(f);
        // An unnamed stop is recorded by its class name, so a failure shows which kind of widget
        // took the focus.
        const QString name = f->objectName().isEmpty() ? QString::fromLatin1(f->metaObject()->className()) : f->objectName();
        stops << name;
        // A stop must be in this window, visible, named, and not a scroll area.
        QVERIFY2(f->window() == w.get() && f->isVisible() && !f->objectName().isEmpty() && !qobject_cast<QScrollArea*>(f),
                 qPrintable(stops.join(S(" "))));
    }
    // Within those thirty presses the cycle must reach both the deductee list and cmdExit.
    QVERIFY(stops.contains(S("lstDeductee")));
    QVERIFY(stops.contains(S("cmdExit")));
}

// Row 2 already has a mode "U" correction. Deleting it turns that row into a "D" row, and
// undeleting it removes the correction row altogether.
void TestDeducteeCorrection::deleteAndUndelete()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("11")}, {S("DDSrNo"), 2}, {S("Mode"), S("U")},
                           {S("PartyName"), S("Earlier correction")}});
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 1);
    const QStringList before = s.rtranRows();

    // The first question is answered No, so nothing is changed.
    s.fakes.messages.answer(MsgAnswer::No);
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Do you want to Delete This record")}));
    QCOMPARE(s.rtranRows(), before);

    button(&w, "cmdDelete")->click();   // Yes
    // Yes leads to the FVU notice: the row is not removed but zeroed and marked.
    QCOMPARE(s.fakes.messages.texts().last(),
             S("Deletion of deductee is not allowed as per FVU 4.1. [Amount Paid / Credited],[TDS],[Rate of TDS] will be set to 0 "
               "and deductee will be marked as Modified."));
    // The single row is now mode "D". The earlier name is gone, and the amount, TDS and rate
    // columns are 0.
    QCOMPARE(s.rtranRows(), QStringList({S("11|2|D|<null>|<null>|<null>|<null>|0|<null>|<null>|0|0|0|0|0|0|<null>|<null>|"
                                           "<null>|<null>")}));
    // Both filed Tran rows remain, so a deletion touches RTran only.
    QCOMPARE(s.tranRows().size(), 2);
    // The total now counts only row 1's 100. Row 2's 200 is left out while it is deleted.
    QCOMPARE(box(&w, "txtTotDed")->text(), S("100"));

    showRow(&w, 1);
    // A deleted row relabels Delete as UnDelete.
    QCOMPARE(button(&w, "cmdDelete")->text(), S("&UnDelete"));
    s.fakes.messages.answer(MsgAnswer::No);
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts().last(), S("Do you want to UnDelete This record"));
    // Answering No to the UnDelete leaves the "D" row in place.
    QCOMPARE(s.rtranRows().size(), 1);
    button(&w, "cmdDelete")->click();   // Yes
    QVERIFY(s.rtranRows().isEmpty());   // back as filed, the earlier correction gone too
    // The total is back to 100 + 200.
    QCOMPARE(box(&w, "txtTotDed")->text(), S("300"));
}

// Deleting a row that was added as a correction removes it from both tables, and moves the added
// rows after it down by one serial.
void TestDeducteeCorrection::deleteAddedRowRenumbers()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.fx->row(S("Challan"), {{S("Period"), S("1")}, {S("TDSCD"), S("194")}, {S("TdsAmt"), 5000}});
    for (int serial = 1; serial <= 40; ++serial)
        s.fullTran(serial, serial, S("Filed %1").arg(serial), 10);
    // Written from serial 43 down to 41, so their insertion order differs from their serial order.
    // DocNo is 100 plus the serial, so 141 to 143.
    for (int serial = 43; serial >= 41; --serial) {
        const QString doc = QString::number(100 + serial);
        s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), doc}, {S("DDSrNo"), serial},
                              {S("PartyName"), S("Added %1").arg(serial)}});
        s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), doc}, {S("DDSrNo"), serial},
                               {S("Mode"), S("A")}, {S("PartyName"), S("Added %1").arg(serial)}, {S("TaxAllot"), 5}});
    }
    frmTransFVU3 w(s.session);
    w.show();
    // Index 40 is the 41st row in the list, the first added one, as the name check confirms.
    showRow(&w, 40);
    QCOMPARE(text(&w, "txtRCoName"), S("Added 41"));
    // An added row is deleted after the plain confirmation only. No FVU notice follows, unlike a
    // filed row.
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Do you want to Delete This record")}));
    // DocNo 141 is gone. 142 and 143 now carry serials 41 and 42, and their date stays Null.
    QCOMPARE(s.tranRows().mid(40), QStringList({S("142|41|Added 42|<null>"), S("143|42|Added 43|<null>")}));
    QCOMPARE(s.dump(S("SELECT DocNo, DDSrNo, Mode FROM RTran ORDER BY DocNo")),
             QStringList({S("142|41|A"), S("143|42|A")}));
    // 40 filed rows plus the 2 added rows that remain.
    QCOMPARE(listModel(&w)->rowCount(), 42);
}

void TestDeducteeCorrection::lockedRowStaysUndeletable()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    // UpdMode 'F' on DocNo 11 marks row 2.
    s.db().exec(S("UPDATE Tran SET UpdMode = 'F' WHERE DocNo = '11'"));
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 1);
    // Row 2 has Delete closed while browsing, and still closed after a Modify and Cancel. The
    // state is worked out again from the row each time, and row 1 opens it.
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    button(&w, "cmdModify")->click();
    button(&w, "cmdModify")->click();   // Cancel
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    showRow(&w, 0);
    QVERIFY(button(&w, "cmdDelete")->isEnabled());
}

void TestDeducteeCorrection::nextSerial_data()
{
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QVariant>("expected");
    QTest::addColumn<qint64>("serial");
    // A downloaded statement takes the larger of the expected number and one past the highest
    // serial: 57 beats 41, while 12 loses to 41. A Null expected number, or a statement not
    // downloaded, gives 41.
    QTest::newRow("expected higher") << true << QVariant(57) << qint64(57);
    QTest::newRow("expected lower") << true << QVariant(12) << qint64(41);
    QTest::newRow("expected null") << true << QVariant() << qint64(41);
    QTest::newRow("not downloaded") << false << QVariant(57) << qint64(41);
}

void TestDeducteeCorrection::nextSerial()
{
    QFETCH(bool, downloaded);
    QFETCH(QVariant, expected);
    QFETCH(qint64, serial);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.fx->row(S("Challan"), {{S("Period"), S("1")}, {S("ExpectedDedLineNumber"), expected}});
    // Serial 40 sits on DocNo 9 and serial 3 on DocNo 10. The next serial follows the highest
    // serial, not the row with the highest DocNo.
    s.fullTran(9, 40, S("Last"), 1);
    s.fullTran(10, 3, S("Earlier"), 1);
    QCOMPARE(CorrectionWriter::AddedSerial(s.db(), S("1"), {std::nullopt, false, downloaded}), serial);
    // With the second field true, the result is 1, even though serials 3 and 40 are taken.
    QCOMPARE(CorrectionWriter::AddedSerial(s.db(), S("1"), {std::nullopt, true, false}), qint64(1));
    // The next DocNo follows the highest DocNo, 10, so it is "11".
    QCOMPARE(CorrectionWriter::NextLineNumber(s.db()), S("11"));
}

void TestDeducteeCorrection::exchangeHook()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    frmTransFVU3 w(s.session);
    // Serials 1 and 2 are taken, so an import would number its next row 3.
    QCOMPARE(w.NextImportSerial(), qint64(3));
    DeducteeScreenValues in;
    in.rName = S("Imported");
    in.rPan = S("abcpe1111f");
    in.rGross = S("100");
    in.rDedDate = DateEntry::of(QDate(2020, 8, 1));
    // Adds a row from screen values without any clicks. The returned serial and the next import
    // serial move on together.
    const SavedCorrection saved = w.AddRowFromValues(in);
    QCOMPARE(saved.ddSrNo, qint64(3));
    QCOMPARE(w.NextImportSerial(), qint64(4));
    // The import path stores the row without showing any message.
    QVERIFY(s.fakes.messages.shown.isEmpty());
    QCOMPARE(s.tranRows().last(), S("12|3|Imported|2020-08-01"));
    // The stored row is mode "A" with the upper-cased PAN and gross 100. TaxAllot is 0 when no TDS
    // is given, and PaidCr is "N".
    QCOMPARE(s.dump(S("SELECT Mode, Pan, DocAmt, TaxAllot, PaidCr FROM RTran")), QStringList({S("A|ABCPE1111F|100|0|N")}));
}

void TestDeducteeCorrection::regimeFlag_data()
{
    QTest::addColumn<bool>("shown");
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QStringList>("flags");
    // The flag is written to the saved Tran row only: Yes gives "Y", No or an empty answer gives
    // "N", and a hidden question leaves it Null.
    QTest::newRow("shown yes") << true << S("Yes") << QStringList({S("Y"), S("<null>")});
    QTest::newRow("shown no") << true << S("No") << QStringList({S("N"), S("<null>")});
    QTest::newRow("shown empty") << true << S("") << QStringList({S("N"), S("<null>")});
    QTest::newRow("hidden") << false << S("Yes") << QStringList({S("<null>"), S("<null>")});
}

void TestDeducteeCorrection::regimeFlag()
{
    QFETCH(bool, shown);
    QFETCH(QString, answer);
    QFETCH(QStringList, flags);
    Statement s(S("27Q"), S("2023-2024"), S("Q3"));
    // Two rows of the same PAN and dates: only the row being saved carries the answer.
    s.fullTran(10, 1, S("First"), 100);
    // The twin has the same PAN and the same amount but DocNo 11. Its Null flag shows the answer
    // is not copied to similar rows.
    s.fullTran(11, 2, S("Twin"), 100);
    DeducteeScreenValues in;
    in.challan = S("1");
    in.ddSrNo = S("1");
    in.docNo = S("10");
    in.rName = S("Renamed");
    in.is115BacShown = shown;
    in.is115Bac = answer;
    // Saves straight from screen values, without the editor, with the identity built from form,
    // year and quarter.
    SaveDeducteeCorrection(s.db(), DeducteeIdentity::make(S("27Q"), S("2023-2024"), S("Q3")), in);
    QCOMPARE(s.dump(S("SELECT Is115BAC FROM Tran ORDER BY DocNo")), flags);
    // The answer reaches Tran only. RTran's Is115BAC stays Null in every row.
    QCOMPARE(s.dump(S("SELECT Is115BAC FROM RTran")), QStringList({S("<null>")}));
}

void TestDeducteeCorrection::savedColumns_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("quarter");
    QTest::addColumn<bool>("adding");
    QTest::addColumn<bool>("existing");   // an earlier correction row (Mode "A") with every column below set
    QTest::addColumn<QString>("boxes");   // box=text;...
    // Mode|Status|DocAmt|TdsAmt|PaidCr|PartyName|RSection|RExcess1cr|RLess1Crore|RMore1Crore|RLiableToTDS|RCHLNSrNo|RChallanPymtDate
    QTest::addColumn<QString>("row");
    // The last six columns all Null, for rows whose turnover, liability and challan columns are
    // untouched.
    const QString nulls = S("<null>|<null>|<null>|<null>|<null>|<null>");
    // With no income-tax part, the total is not written: DocAmt and TdsAmt stay Null, and only the
    // section 194 is stored.
    QTest::newRow("modify, every box blank") << S("26Q") << S("2020-2021") << S("Q2") << false << false
        << S("total=150;rSection=194")
        << S("U|<null>|<null>|<null>|<null>|<null>|194|<null>|<null>|<null>|<null>|<null>|<null>");
    // With rTds, rGross and rCode given, Status is 2 and DocAmt is 1000. TdsAmt takes the total of
    // 150, not the rTds of 100.
    QTest::newRow("modify, income-tax part writes the total") << S("26Q") << S("2020-2021") << S("Q2") << false
        << false << S("total=150;rTds=100;rGross=1000;rCode=2;rSection=194")
        << S("U|2|1000|150|<null>|<null>|194|<null>|<null>|<null>|<null>|<null>|<null>");
    QTest::newRow("modify, book entry enabled") << S("26Q") << S("2012-2013") << S("Q2") << false << false
        << S("bookEntryEnabled=1;rBookEntry=Y")
        << S("U|<null>|<null>|<null>|Y|<null>|<null>|") + nulls;
    // When the book entry box is open but blank, PaidCr is stored as an empty string rather than
    // Null.
    QTest::newRow("modify, book entry enabled and blank") << S("26Q") << S("2012-2013") << S("Q2") << false << false
        << S("bookEntryEnabled=1")
        << S("U|<null>|<null>|<null>||<null>|<null>|") + nulls;
    // An Add with blank boxes fills in defaults: Status 1, DocAmt and TdsAmt 0, PaidCr "N", and an
    // empty party name.
    QTest::newRow("add, blank boxes") << S("26Q") << S("2020-2021") << S("Q2") << true << false
        << S("rSection=194;rCode=1")
        << S("A|1|0|0|N||194|<null>|<null>|<null>|<null>|<null>|<null>");
    // Under BA1 in 26Q, blank turnover boxes are stored as 0. Under 94N in 27Q, the next row shows
    // them left Null.
    QTest::newRow("turnover blank under BA1") << S("26Q") << S("2020-2021") << S("Q2") << false << false
        << S("rSection=BA1")
        << S("U|<null>|<null>|<null>|<null>|<null>|BA1|<null>|0|0|<null>|<null>|<null>");
    QTest::newRow("turnover blank under 94N") << S("27Q") << S("2020-2021") << S("Q2") << false << false
        << S("rSection=94N;rLess1Crore=;rMore1Crore=")
        << S("U|<null>|<null>|<null>|<null>|<null>|94N|<null>|<null>|<null>|<null>|<null>|<null>");
    QTest::newRow("turnover and excess given") << S("26Q") << S("2020-2021") << S("Q3") << false << false
        << S("rSection=4NF;rLess1Crore=2500000;rMore1Crore=12000000;rExcess1cr=150")
        << S("U|<null>|<null>|<null>|<null>|<null>|4NF|150|2500000|12000000|<null>|<null>|<null>");
    // In quarter 1, or in a year before 2019, the existing "A" row keeps its 7, 5, 6, "Y", "9" and
    // date, and its mode stays "A".
    QTest::newRow("quarter 1 leaves the gated columns") << S("26Q") << S("2020-2021") << S("Q1") << false << true
        << S("rSection=BA1")
        << S("A|<null>|<null>|<null>|Y|<null>|BA1|7|5|6|Y|9|2020-05-01");
    QTest::newRow("before 2019 leaves the gated columns") << S("26Q") << S("2018-2019") << S("Q3") << false << true
        << S("rSection=BA1;rExcess1cr=150")
        << S("A|<null>|<null>|<null>|Y|<null>|BA1|7|5|6|Y|9|2020-05-01");
    // Section 6CO: an Add stores Null liability even with "N" given. A Modify stores "N", and a
    // blank liability on a Modify is stored as 0.
    QTest::newRow("27EQ 6CO not liable, added") << S("27EQ") << S("2019-2020") << S("Q3") << true << false
        << S("rSection=6CO;rLiableToTds=N;rCode=1")
        << S("A|1|0|0|N||6CO|<null>|<null>|<null>|<null>|<null>|<null>");
    QTest::newRow("27EQ 6CO not liable, modified") << S("27EQ") << S("2019-2020") << S("Q3") << false << false
        << S("rSection=6CO;rLiableToTds=N")
        << S("U|<null>|<null>|<null>|<null>|<null>|6CO|<null>|<null>|<null>|N|<null>|<null>");
    QTest::newRow("27EQ 6CO blank, modified") << S("27EQ") << S("2019-2020") << S("Q3") << false << false
        << S("rSection=6CO")
        << S("U|<null>|<null>|<null>|<null>|<null>|6CO|<null>|<null>|<null>|0|<null>|<null>");
    // Section 6CR liable: a blank challan serial is stored as 0, and the date typed as 15/11/2019
    // is stored as 2019-11-15.
    QTest::newRow("27EQ 6CR liable, added") << S("27EQ") << S("2019-2020") << S("Q3") << true << false
        << S("rSection=6CR;rLiableToTds=Y;rChallanSrNo=;rChallanPayDate=15/11/2019;rCode=1")
        << S("A|1|0|0|N||6CR|<null>|<null>|<null>|Y|0|2019-11-15");
    // In quarter 1 none of the liability or challan columns are written, even when given.
    QTest::newRow("27EQ 6CO in quarter 1") << S("27EQ") << S("2019-2020") << S("Q1") << false << false
        << S("rSection=6CO;rLiableToTds=Y;rChallanSrNo=4;rChallanPayDate=15/05/2019")
        << S("U|<null>|<null>|<null>|<null>|<null>|6CO|<null>|<null>|<null>|<null>|<null>|<null>");
}

void TestDeducteeCorrection::savedColumns()
{
    QFETCH(QString, form);
    QFETCH(QString, fyText);
    QFETCH(QString, quarter);
    QFETCH(bool, adding);
    QFETCH(bool, existing);
    QFETCH(QString, boxes);
    QFETCH(QString, row);
    Statement s(form, fyText, quarter);
    s.fullTran(10, 1, S("Filed"), 100);
    if (existing)
        s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("10")}, {S("DDSrNo"), 1},
                               {S("Mode"), S("A")}, {S("PaidCr"), S("Y")}, {S("RExcess1cr"), 7},
                               {S("RLess1Crore"), 5}, {S("RMore1Crore"), 6}, {S("RLiableToTDS"), S("Y")},
                               {S("RCHLNSrNo"), S("9")}, {S("RChallanPymtDate"), QDate(2020, 5, 1)}});
    DeducteeScreenValues in;
    in.challan = S("1");
    in.addMode = adding;
    if (!adding)
        in.ddSrNo = S("1");
    // An Add has no DocNo yet. A Modify names the filed row 10 with serial 1.
    in.docNo = adding ? QString() : S("10");
    // Maps each key in the data text to a pointer to a QString member, so one assignment through
    // .* serves every text box.
    const QHash<QString, QString DeducteeScreenValues::*> texts = {
        {S("total"), &DeducteeScreenValues::total}, {S("rTds"), &DeducteeScreenValues::rTds},
        {S("rGross"), &DeducteeScreenValues::rGross}, {S("rCode"), &DeducteeScreenValues::rCode},
        {S("rBookEntry"), &DeducteeScreenValues::rBookEntry}, {S("rSection"), &DeducteeScreenValues::rSection},
        {S("rExcess1cr"), &DeducteeScreenValues::rExcess1cr}, {S("rLess1Crore"), &DeducteeScreenValues::rLess1Crore},
        {S("rMore1Crore"), &DeducteeScreenValues::rMore1Crore},
        {S("rLiableToTds"), &DeducteeScreenValues::rLiableToTds},
        {S("rChallanSrNo"), &DeducteeScreenValues::rChallanSrNo}};
    // Pairs are split on ';'. section(…, 1) takes everything after the first '=', so
    // "rLess1Crore=" gives an empty value.
    for (const QString& item : boxes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString key = item.section(QLatin1Char('='), 0, 0), value = item.section(QLatin1Char('='), 1);
        if (key == S("bookEntryEnabled"))
            in.rBookEntryEnabled = value == S("1");
        else if (key == S("rChallanPayDate"))
            in.rChallanPayDate = DateEntry::fromText(value);
        else if (texts.contains(key))
            in.*texts.value(key) = value;
        else
            qFatal("unknown box %s", qPrintable(key));
    }
    SaveDeducteeCorrection(s.db(), DeducteeIdentity::make(form, fyText, quarter), in);
    // Exactly one RTran row must result, holding the expected values.
    QCOMPARE(s.dump(S("SELECT Mode, Status, DocAmt, TdsAmt, PaidCr, PartyName, RSection, RExcess1cr, RLess1Crore,"
                      " RMore1Crore, RLiableToTDS, RCHLNSrNo, RChallanPymtDate FROM RTran")),
             QStringList({row}));
}

// Deleting a 27Q row first asks for the country, then the nature of remittance, each with a
// critical message and fmEdit opened. Once both are given, the delete stores a "D" row.
void TestDeducteeCorrection::delete27QAsksCountryAndNature()
{
    Statement s(S("27Q"), S("2013-2014"), S("Q3"));
    s.fx->row(S("Challan"), {{S("Period"), S("1")}, {S("TDSCD"), S("195")}, {S("TdsAmt"), 5000}});
    // The filed row carries section 195 and codes 16 for nature and 15 for country.
    s.fullTran(10, 1, S("Non resident"), 100, {{S("Section"), S("195")}, {S("NatureOfRemit"), S("16")}, {S("CountryOfRemit"), S("15")}});
    frmTransFVU3 w(s.session);
    w.show();
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Update [Country of residence of Deductee] and then Delete the record.")}));
    QCOMPARE(s.fakes.messages.shown.last().icon, MsgIcon::Critical);
    // The refusal opens the edit frame, so the missing value can be entered.
    QVERIFY(ownEnabled(child<QWidget>(&w, "fmEdit")));
    choose(&w, "cmbrCountryOfRemit", S("Australia"));
    button(&w, "cmdDelete")->click();
    QCOMPARE(s.fakes.messages.texts().last(), S("Update [Nature of remittance] and then Delete the record."));
    // The second refusal still stores nothing.
    QVERIFY(s.rtranRows().isEmpty());
    choose(&w, "cmbrNatureOfRemit", S("DIVIDEND"));
    QTest::keyClicks(box(&w, "txtREmailId"), S("a@b.in"));
    button(&w, "cmdDelete")->click();
    // The delete goes through and closes fmEdit again.
    QVERIFY(!ownEnabled(child<QWidget>(&w, "fmEdit")));
    // The "D" row stores the country and nature codes 15 and 16, the e-mail typed, and an empty
    // contact.
    QCOMPARE(s.dump(S("SELECT Mode, RCountryOfRemit, RNatureOfRemit, REmailIdDeductee, RContactDeductee FROM RTran")),
             QStringList({S("D|15|16|a@b.in|")}));
}

void TestDeducteeCorrection::undeleteOverDeposit()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    // The challan deposit is only 250, against the rows' 100 and 200.
    s.fx->row(S("Challan"), {{S("Period"), S("1")}, {S("TDSCD"), S("194")}, {S("TdsAmt"), 250}});
    s.fullTran(10, 1, S("First"), 100);
    s.fullTran(11, 2, S("Second"), 200);
    // A deletion whose row holds no amount weighs the filed amount.
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("11")}, {S("DDSrNo"), 2}, {S("Mode"), S("D")}});
    frmTransFVU3 w(s.session);
    w.show();
    showRow(&w, 1);
    QCOMPARE(button(&w, "cmdDelete")->text(), S("&UnDelete"));
    button(&w, "cmdDelete")->click();
    // The undelete is refused with this message, and the "D" row stays.
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("TDS  Deposited for this challan has been Used for Other transactions.")}));
    QCOMPARE(s.rtranRows().size(), 1);
}

void TestDeducteeCorrection::entryRules()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    frmTransFVU3 w(s.session);
    w.show();
    // The window must be active for setFocus to move the focus and deliver the focus-out event
    // that the check answers.
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    showRow(&w, 0);
    button(&w, "cmdModify")->click();
    QLineEdit* tds = box(&w, "txtRTds");
    tds->setFocus();
    // The letter and the second point are dropped as they are typed. "12a.3.45" becomes "12.345".
    QTest::keyClicks(tds, S("12a.3.45"));
    QCOMPARE(tds->text(), S("12.345"));
    // The total rounds 12.345 to two places, giving 12.35.
    QCOMPARE(box(&w, "txtTot")->text(), S("12.35"));
    // Moving the focus to the surcharge box runs the TDS box's leaving check on 12.345.
    box(&w, "txtRSurcharge")->setFocus();
    QCOMPARE(s.fakes.messages.texts(), QStringList({S("Only 2 decimal places are allowed")}));
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("Name"));
    // Return in the name box leaves its text unchanged.
    QTest::keyClick(child<QWidget>(&w, "txtRCoName"), Qt::Key_Return);
    QCOMPARE(text(&w, "txtRCoName"), S("Name"));
    // The gross box drops the letter, so "1x0" becomes "10".
    QTest::keyClicks(box(&w, "txtRGross"), S("1x0"));
    QCOMPARE(box(&w, "txtRGross")->text(), S("10"));
}

// The deductee records that the writer makes of corrections entered on the screen.
void TestDeducteeCorrection::writerLinesOfCorrections()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillChallan(s);
    frmTransFVU3 w(s.session);
    w.show();
    // Modify row 1, delete row 2, add row 3.
    showRow(&w, 0);
    // Row 1 is modified with a new name and a gross of 1000.
    button(&w, "cmdModify")->click();
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("First corrected"));
    QTest::keyClicks(box(&w, "txtRGross"), S("1000"));
    button(&w, "cmdAdd")->click();
    showRow(&w, 1);
    // Row 2 is deleted, with the fake's default answer to the confirmation.
    button(&w, "cmdDelete")->click();
    // A new row is added with code 2 and two different dates, so the pay and deduction dates can
    // be told apart in the record.
    button(&w, "cmdAdd")->click();
    QTest::keyClicks(box(&w, "txtRPan"), S("ABCPZ9876K"));
    choose(&w, "cmbRCode", S("2"));
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("New party"));
    child<DateBox>(&w, "mskRPayDate")->setDate(QDate(2020, 8, 15));
    child<DateBox>(&w, "mskRDEDDate")->setDate(QDate(2020, 8, 16));
    QTest::keyClicks(box(&w, "txtRGross"), S("5000"));
    QTest::keyClicks(box(&w, "txtRRate"), S("10"));
    QTest::keyClicks(box(&w, "txtRTds"), S("500"));
    QTest::keyClicks(box(&w, "txtRPaid"), S("500"));
    choose(&w, "cmbTdsCode(1)", S("194"));
    button(&w, "cmdAdd")->click();
    // There is one RTran row for each of the modify, the delete and the add.
    QCOMPARE(s.rtranRows().size(), 3);

    WriterState ws(s.session);
    ws.correctionType = S("C3");
    ws.lineNo = 4;
    ws.challanDate = S("07082020");
    WriteDeducteeRecords(ws, 2, 1);
    // Each record ends with twenty empty '^'-separated fields.
    const QString tail = QString(20, QLatin1Char('^'));
    // The records are '^'-separated with dates as ddmmyyyy: 15 Aug 2020 becomes 15082020. The
    // deleted row is written with mode "U" and mostly 0.00 amounts, as the FVU notice in
    // deleteAndUndelete says. The added row is "A" with code 2.
    QCOMPARE(ws.lines,
             QStringList({S("5^DD^2^1^1^U^^1^ABCPE1234F^ABCPE1234F^^^First corrected^100.00^^^100.00^100.00^100.00^100.00^^"
                            "1000.00^10082020^10082020^^10.0000^^^^^^^194^") + tail,
                          S("6^DD^2^1^2^U^^1^ABCPE1234F^ABCPE1234F^^^Second^0.00^0.00^0.00^0.00^200.00^0.00^200.00^^0.00^"
                            "10082020^^^0.0000^^^^^^^194^") + tail,
                          S("7^DD^2^1^3^A^^2^^ABCPZ9876K^^^New party^500.00^0.00^0.00^500.00^^500.00^^^5000.00^15082020^"
                            "16082020^^10.0000^^^^^^^194^") + tail}));
}

// Defines main for this class. The test defined below is still run with the others, because the
// class declaration lists it.
QTEST_MAIN(TestDeducteeCorrection)
// An insert prepared once for its columns (TypedInsert) stores each value exactly as
// Database::insert stores it (type and value), and refuses what it refuses, storing nothing of the
// refused row.
void TestDeducteeCorrection::typedInsertStoresAsDatabaseInsert()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Database& db = s.db();
    // Three rows with different value types for the same columns: doubles, Money, a fractional
    // serial, a comma-formatted string, empty strings, Nulls, a very large double and a bool. Mode
    // "A", "U" and "D" tells them apart when read back.
    const QList<ColumnValues> rows = {
        {{S("Period"), S("1")}, {S("DocNo"), S("7")}, {S("DDSrNo"), 3}, {S("Mode"), S("A")}, {S("PartyName"), S("Name")},
         {S("DocAmt"), 1234.5678}, {S("TdsRate"), 7.5}, {S("DedDt"), QDate(2020, 7, 15)}, {S("TaxAllot"), QVariant::fromValue(Money::fromDouble(10.25))}},
        {{S("Period"), S("1")}, {S("DocNo"), S("8")}, {S("DDSrNo"), 2.6}, {S("Mode"), S("U")}, {S("PartyName"), QVariant()},
         {S("DocAmt"), S("1,000.50")}, {S("TdsRate"), S("")}, {S("DedDt"), S("2020-07-16")}, {S("TaxAllot"), 0}},
        {{S("Period"), S("1")}, {S("DocNo"), S("9")}, {S("DDSrNo"), qint64(4)}, {S("Mode"), S("D")}, {S("PartyName"), S("")},
         {S("DocAmt"), 1e20}, {S("TdsRate"), QVariant()}, {S("DedDt"), QVariant()}, {S("TaxAllot"), true}}};
    // SQLite's quote() shows each stored value's type as well as its value: text is quoted,
    // numbers are bare, and Null is NULL. Two insert paths match only if both agree.
    auto stored = [&db](const QString& mode) {
        return db.rows(S("SELECT quote(DocNo), quote(DDSrNo), quote(PartyName), quote(DocAmt), quote(TdsRate),"
                         " quote(DedDt), quote(TaxAllot) FROM RTran WHERE Mode = ? ORDER BY rowid"), {mode});
    };
    // A statement prepared once for the columns of a row, as an import keeps it.
    auto kept = [&db](const ColumnValues& row) {
        QStringList columns;
        QVariantList values;
        for (const auto& [column, value] : row) {
            columns.append(column);
            values.append(value);
        }
        auto insert = std::make_shared<TypedInsert>(db, S("RTran"), columns);
        return std::make_pair(insert, values);
    };
    // The refusal (empty: none) and the rows one way of inserting leaves.
    auto attempt = [&](const ColumnValues& row, const std::function<void()>& insert) {
        QString refusal;
        try {
            insert();
        } catch (const DbError& e) {
            refusal = e.message();
        }
        // row[3] is the Mode pair, the key stored() selects on.
        const QList<QVariantMap> left = stored(row[3].second.toString());
        db.exec(S("DELETE FROM RTran"));
        return std::make_pair(refusal, left);
    };
    for (const ColumnValues& row : rows) {
        const auto plain = attempt(row, [&] { db.insert(S("RTran"), row); });
        const auto viaKept = attempt(row, [&] {
            const auto [insert, values] = kept(row);
            insert->run(values);
        });
        // Both paths must refuse or accept alike and leave the same stored values. An accepted row
        // is stored exactly once, and a refused one leaves no row at all.
        QCOMPARE(viaKept.first.isEmpty(), plain.first.isEmpty());
        QCOMPARE(viaKept.second, plain.second);
        QCOMPARE(plain.second.size(), plain.first.isEmpty() ? 1 : 0);
    }
    // The kept statement is used again for the same columns.
    const auto [insert, values] = kept(rows[0]);
    insert->run(values);
    insert->run(values);
    QCOMPARE(stored(S("A")).size(), 2);
}

#include "tst_deducteecorrection.moc"
