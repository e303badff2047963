// The deductee editor on a statement as the import stored it: the filed rows are listed, the
// corrections typed into the window pass its checks against the imported challan, and the
// correction statement carries them.
#include "Controls.h"
#include "EndToEnd.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/frmTransFVU3.h"
#include <QTableView>
#include <QComboBox>
#include <QLineEdit>
#include <QTreeView>
#include <QTreeWidget>

using namespace mendora;
using namespace mendora::test;

namespace {

// Reaches the deductee list's model through the table named lstDeductee; qobject_cast yields null
// if that table holds a model of another type.
DeducteeListModel* listModel(QWidget* w) { return qobject_cast<DeducteeListModel*>(child<QTableView>(w, "lstDeductee")->model()); }
// Selects a deductee by making column 0 of that row the table's current index.
void showRow(QWidget* w, int row) { child<QTableView>(w, "lstDeductee")->setCurrentIndex(listModel(w)->index(row, 0)); }

} // namespace

class tst_deducteeeditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void correctionsTypedIntoTheEditor();
};

void tst_deducteeeditor::correctionsTypedIntoTheEditor()
{
    // Starts from the stored statement file; e.s is the session every window and check below
    // reads.
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    {
        frmTransFVU3 w(e.s);
        w.show();
        auto* challans = child<QTreeWidget>(&w, "lstChallan");
        QCOMPARE(challans->topLevelItemCount(), 2);
        // Choosing the first of the two challans fills the deductee list with that challan's three
        // filed rows.
        challans->setCurrentItem(challans->topLevelItem(0));
        QCOMPARE(listModel(&w)->rowCount(), 3);
        QCOMPARE(listModel(&w)->cellText(0, 1), QStringLiteral("RAMESH KUMAR"));
        // Messages raised while opening are dropped, so the comparison below sees only those the
        // edits raise.
        e.fakes.messages.shown.clear();

        // SURESH PATEL deleted, RAMESH KUMAR's payment raised, a new deductee added to challan 1.
        showRow(&w, 1);
        // The fake message box answers Yes to the delete confirmation that the click raises.
        e.fakes.messages.answer(MsgAnswer::Yes);
        // Per the second expected message, Delete keeps the filed row, sets its amounts and rate
        // to 0 and marks it modified, which is why the list and the written statement still hold
        // it.
        button(&w, "cmdDelete")->click();
        showRow(&w, 0);
        button(&w, "cmdModify")->click();
        box(&w, "txtRGross")->setText(QStringLiteral("60000"));
        box(&w, "txtRTds")->setText(QStringLiteral("1200"));
        box(&w, "txtRPaid")->setText(QStringLiteral("1200"));
        // The first Add saves the modification, the first "Record Updated Successfully"; the
        // second Add starts an empty entry for the new deductee.
        button(&w, "cmdAdd")->click();
        button(&w, "cmdAdd")->click();
        QTest::keyClicks(box(&w, "txtRPan"), QStringLiteral("AAAPD4567D"));
        choose(&w, "cmbRCode", QStringLiteral("2"));
        QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), QStringLiteral("DINESH RAO"));
        child<DateBox>(&w, "mskRPayDate")->setDate(QDate(2023, 12, 10));
        child<DateBox>(&w, "mskRDEDDate")->setDate(QDate(2023, 12, 10));
        QTest::keyClicks(box(&w, "txtRGross"), QStringLiteral("20000"));
        QTest::keyClicks(box(&w, "txtRRate"), QStringLiteral("2"));
        QTest::keyClicks(box(&w, "txtRTds"), QStringLiteral("400"));
        QTest::keyClicks(box(&w, "txtRPaid"), QStringLiteral("400"));
        choose(&w, "cmbTdsCode(1)", QStringLiteral("94C"));
        // This Add saves the new deductee and gives the second "Record Updated Successfully".
        button(&w, "cmdAdd")->click();
        QCOMPARE(e.fakes.messages.texts(),
                 (QStringList{QStringLiteral("Do you want to Delete This record"),
                              QStringLiteral("Deletion of deductee is not allowed as per FVU 4.1. [Amount Paid / Credited],[TDS],"
                                             "[Rate of TDS] will be set to 0 and deductee will be marked as Modified."),
                              QStringLiteral("Record Updated Successfully"),
                              QStringLiteral("Record Updated Successfully")}));
        // Three filed rows plus the added one: the deleted row stays listed.
        QCOMPARE(listModel(&w)->rowCount(), 4);
    }

    const QStringList lines = e.writeStatement();
    QCOMPARE(lines.size(), 6);   // FH, BH, CD, three DD records and nothing for challan 2
    // Sections 0 to 21 of the modified row: it is marked U, the new 1200.00 stands in sections 13,
    // 16 and 18, the filed 1000.00 in 17 and 19, and the new gross 60000.00 in 21.
    QCOMPARE(lines[3].section(QLatin1Char('^'), 0, 21), QStringLiteral("4^DD^1^1^1^U^^2^AAAPA1234A^AAAPA1234A^^^RAMESH KUMAR^"
                                                                       "1200.00^0.00^0.00^1200.00^1000.00^1200.00^1000.00^^60000.00"));
    // The deleted row is also marked U, with every new amount 0.00 and the filed 1500.00 kept in
    // sections 17 and 19.
    QCOMPARE(lines[4].section(QLatin1Char('^'), 0, 21), QStringLiteral("5^DD^1^1^2^U^^2^AAAPB2345B^AAAPB2345B^^^SURESH PATEL^"
                                                                       "0.00^0.00^0.00^0.00^1500.00^0.00^1500.00^^0.00"));
    // The added row is marked A, has no filed PAN in section 8 and carries the typed rate as
    // 2.0000 and the section code 94C.
    COMPARE_RECORD(lines[5], Fields({"6", "DD", "1", "1", "4", "A", "", "2", "", "AAAPD4567D", "", "", "DINESH RAO", "400.00",
                                     "0.00", "0.00", "400.00", "", "400.00", "", "", "20000.00", "10122023", "10122023", "",
                                     "2.0000", "", "", "", "", "", "", "94C", ""},
                                    20));
    // challan 1's annexure changes by -1500 + 200 + 400
    QCOMPARE(lines[2].section(QLatin1Char('^'), 28, 32), QStringLiteral("-900.00^-900.00^0.00^0.00^-900.00"));
}

QTEST_MAIN(tst_deducteeeditor)
#include "tst_deducteeeditor.moc"
