// The salary editor from 2018-19 on statements of 2020-21 and 2023-24, driven through its
// controls: adding a record, a refused and a failed save, Modify and Cancel, Delete Entry and
// Undo Delete, the removal of an added record, the pop-up frames' Ok and Cancel, the list's
// colours, the access keys of every state and the hand-off to the salary import. Stored rows are
// compared column by column.
#include "Controls.h"
#include "RefusingDisk.h"
#include "SalaryFixture.h"
#include "SalaryTyping.h"
#include "Scrolled.h"
#include "salary/SalaryListModel.h"
#include "salary/frmSalary1819.h"
#include <QAbstractButton>
#include <QApplication>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QGroupBox>
#include <QTreeView>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// A statement with the editor open on it.
struct Editor {
    explicit Editor(const QString& fyText) : st(fyText) {}

    frmSalary1819& open()
    {
        w = std::make_unique<frmSalary1819>(st.s);
        w->show();
        QApplication::setActiveWindow(w.get());
        st.fakes.messages.shown.clear();
        return *w;
    }
    QWidget* ui() { return w.get(); }
    void click(const char* name) { ClickButton(ui(), name); }
    void type(const QString& box, const QString& text) { TypeIntoBox(ui(), box, text); }
    void enter(const SalaryEntry& e) { TypeSalaryEntry(ui(), e); }
    int rowOf(int salRecNo) { return w->listRowOfRecord(salRecNo); }
    QStringList messages() { return st.fakes.messages.texts(); }
    QMap<QString, QString> stored(int salRecNo)
    {
        return StoredRow(st.db(), QStringLiteral("SalRecNo = ?"), {salRecNo});
    }
    QList<QMap<QString, QString>> allRows()
    {
        QList<QMap<QString, QString>> out;
        for (const QVariantMap& r : st.db().rows(QStringLiteral("SELECT rowid FROM Salary ORDER BY rowid")))
            out << StoredRow(st.db(), QStringLiteral("rowid = ?"), {r.first()});
        return out;
    }

    SalaryStatement st;
    std::unique_ptr<frmSalary1819> w;
};

QString Caption(QWidget* w, const char* name) { return button(w, name)->text(); }

// Access keys of the shown controls: each caption one at most, no key twice.
QStringList KeyClashes(QWidget* window)
{
    QStringList out;
    QHash<QChar, QString> owner;
    for (auto* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window))
            continue;
        const QString t = b->text();
        for (qsizetype i = 0; i + 1 < t.size(); ++i) {
            if (t[i] != QLatin1Char('&'))
                continue;
            if (t[i + 1] == QLatin1Char('&')) {
                ++i;
                continue;
            }
            const QChar k = t[i + 1].toUpper();
            if (owner.contains(k))
                out << QStringLiteral("%1 and %2 share Alt+%3").arg(owner.value(k), b->objectName()).arg(k);
            owner.insert(k, b->objectName());
        }
    }
    return out;
}

const QStringList kYears{QStringLiteral("2020-2021"), QStringLiteral("2023-2024")};

void yearRows()
{
    QTest::addColumn<QString>("fyText");
    for (const QString& fy : kYears)
        QTest::newRow(qPrintable(fy)) << fy;
}

} // namespace

class TestSalaryEditor : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opensBrowsing_data() { yearRows(); }
    void opensBrowsing();
    void addRecord_data() { yearRows(); }
    void addRecord();
    void refusedSaveKeepsTheEntry_data() { yearRows(); }
    void refusedSaveKeepsTheEntry();
    void failedSaveKeepsTheEntry_data() { yearRows(); }
    void failedSaveKeepsTheEntry();
    void modifyAndCancel_data() { yearRows(); }
    void modifyAndCancel();
    void storedAmountLongerThanItsBox();
    void deleteEntryAndUndo_data() { yearRows(); }
    void deleteEntryAndUndo();
    void deleteEntryRefusedForForm26A();
    void deleteAddedRecord_data() { yearRows(); }
    void deleteAddedRecord();
    void frameCancelRestoresItsValues_data() { yearRows(); }
    void frameCancelRestoresItsValues();
    void accessKeysInEveryState();
    void importHandOff();
    void boxCheckOnEveryRoadToStore_data();
    void boxCheckOnEveryRoadToStore();
    void cancelDropsTheEntryUnchecked_data();
    void cancelDropsTheEntryUnchecked();
    void resetBoxCarriedIntoItsTotal_data() { yearRows(); }
    void resetBoxCarriedIntoItsTotal();
    void listOnADiskWhoseReadsFail();
};

void TestSalaryEditor::opensBrowsing()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    e.st.row(1, 3, QVariant());
    e.st.row(2, 4, QStringLiteral("A"));
    e.st.row(3, 5, QStringLiteral("D"));
    e.st.row(4, 6, QStringLiteral("F"));
    QWidget* w = &e.open();
    QCOMPARE(w->windowTitle(), QStringLiteral("Salary Details"));
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Browsing);
    QVERIFY(!ownEnabled(w, "FraSalary"));
    QVERIFY(!ownEnabled(w, "FraPerEmp"));
    QVERIFY(ownEnabled(w, "cmdAdd"));
    QVERIFY(ownEnabled(w, "cmdDeleteEntry"));
    QVERIFY(!ownEnabled(w, "cmdModify"));
    QVERIFY(!ownEnabled(w, "cmdDelete"));
    QVERIFY(!shown(w, "cmdImportSalary"));
    QVERIFY(shown(w, "cmbNewTaxRegime"));
    QCOMPARE(text(w, "cmbNewTaxRegime"), QStringLiteral("cmbNewTaxRegime"));
    QCOMPARE(Caption(w, "cmdDeleteEntry"), QStringLiteral("&Delete Entry "));
    for (const char* amount : {"txtTotSal", "txtGrossTotIn", "txtShorfall", "txt80tta_Qualifying", "txtGrossSalA"})
        QCOMPARE(text(w, amount), QStringLiteral("0"));
    QVERIFY(!child<QWidget>(w, "fraChapterVIA")->isVisible());
    QVERIFY(child<QWidget>(w, "FraSalary")->isVisible());

    // The list in record number order, coloured by Mode.
    SalaryListModel* m = e.w->listModel();
    QCOMPARE(m->rowCount(), 4);
    const struct { int row; QColor colour; bool bold; } rows[] = {
        {0, QColor(), false}, {1, QColor(255, 0, 255), true}, {2, QColor(255, 0, 0), true}, {3, QColor(), false}};
    for (const auto& r : rows) {
        QCOMPARE(m->cellText(r.row, 0), QString::number(r.row + 1));
        const QVariant fg = m->data(m->index(r.row, 2), Qt::ForegroundRole);
        QCOMPARE(fg.isValid() ? fg.value<QColor>() : QColor(), r.colour);
        const QVariant font = m->data(m->index(r.row, 4), Qt::FontRole);
        QCOMPARE(font.isValid() && font.value<QFont>().bold(), r.bold);
    }
    QCOMPARE(m->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Employee Name"));
}

// A new employee typed in and saved: the list shows the row in magenta, every column is as
// entered, and the screen keeps it.
void TestSalaryEditor::addRecord()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    const int year = e.st.s.firstYear();
    e.st.row(1, 3, QVariant());
    e.st.row(2, 4, QStringLiteral("D"));
    e.st.s.g_SalRecFloor = 10;
    QWidget* w = &e.open();

    e.click("cmdAdd");
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Adding);
    QCOMPARE(e.w->addTag(), QStringLiteral("Add"));
    QCOMPARE(e.w->modifyTag(), QStringLiteral("Mod"));
    QVERIFY(!e.w->modifyMode());
    QCOMPARE(Caption(w, "cmdAdd"), QStringLiteral("&Save"));
    QCOMPARE(Caption(w, "cmdModify"), QStringLiteral("&Cancel"));
    QVERIFY(ownEnabled(w, "FraSalary"));
    QVERIFY(!ownEnabled(w, "lstSalary"));
    QVERIFY(!ownEnabled(w, "cmdDeleteEntry"));

    SalaryEntry entry = NewEmployee(year);
    entry.main.first().second = QStringLiteral("abcpe1234f");   // the PAN box takes capitals
    for (auto& [box, text] : entry.main)
        if (box == QLatin1String("txtIncomeTax"))
            text = QStringLiteral("24x540");                     // a letter does not reach an amount
    e.enter(entry);
    QCOMPARE(text(w, "txtEmpPan"), QStringLiteral("ABCPE1234F"));
    QCOMPARE(text(w, "txtIncomeTax"), QStringLiteral("24540"));
    QCOMPARE(text(w, "txtTotSal"), QStringLiteral("850000"));
    QCOMPARE(text(w, "txtTotExamptions"), QStringLiteral("52400"));
    QCOMPARE(text(w, "txtTotTaxIncome"), QStringLiteral("560200"));
    QCOMPARE(text(w, "txtShorfall"), QStringLiteral("521.6"));

    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Record is Saved Successfully !")});
    QCOMPARE(e.st.fakes.messages.shown.first().icon, MsgIcon::Information);
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Browsing);
    QCOMPARE(Caption(w, "cmdAdd"), QStringLiteral("&Add"));
    QCOMPARE(Caption(w, "cmdModify"), QStringLiteral("&Modify"));
    QVERIFY(!ownEnabled(w, "cmdModify"));
    QVERIFY(ownEnabled(w, "cmdDeleteEntry"));
    QVERIFY(!ownEnabled(w, "FraSalary"));
    QVERIFY(ownEnabled(w, "lstSalary"));
    QCOMPARE(text(w, "txtEmpName"), QStringLiteral("Asha Rao"));

    COMPARE_ROW(e.stored(10), NewEmployeeRow(e.st.db(), year, 10, 5));
    const int row = e.rowOf(10);
    QCOMPARE(row, 2);
    SalaryListModel* m = e.w->listModel();
    QCOMPARE(m->data(m->index(row, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 255));
    QVERIFY(m->data(m->index(row, 0), Qt::FontRole).value<QFont>().bold());
    QCOMPARE(m->cellText(row, 1), QStringLiteral("ABCPE1234F"));
    QCOMPARE(m->cellText(row, 3), QStringLiteral("560200"));
}

// A save the checks refuse keeps the entry: the message, the focus on the box, the list locked,
// nothing stored; the record is saved once corrected.
void TestSalaryEditor::refusedSaveKeepsTheEntry()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    const int year = e.st.s.firstYear();
    e.st.row(1, 3, QVariant());
    QWidget* w = &e.open();
    const auto before = e.allRows();
    e.click("cmdAdd");
    SalaryEntry entry = NewEmployee(year);
    entry.main.removeIf([](const auto& b) { return b.first == QLatin1String("txtEmpName"); });
    e.enter(entry);
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Employee Name Should not be Blank !")});
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Adding);
    QCOMPARE(Caption(w, "cmdAdd"), QStringLiteral("&Save"));
    QVERIFY(!ownEnabled(w, "lstSalary"));
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "txtEmpName"));
    QCOMPARE(text(w, "txtEmpPan"), QStringLiteral("ABCPE1234F"));
    QCOMPARE(e.allRows(), before);

    // A refusal of a box in a pop-up frame shows that frame: an amount that is no number.
    e.type(QStringLiteral("txtEmpName"), QStringLiteral("Asha Rao"));
    e.click("cmdVIADetails");
    e.type(QStringLiteral("txt80g_Gross"), QStringLiteral("1O0"));
    e.click("cmdChapterVIACancel");
    QCOMPARE(text(w, "txt80g_Gross"), QStringLiteral("0"));   // Cancel put the frame back
    e.click("cmdVIADetails");
    e.type(QStringLiteral("txt80g_Gross"), QStringLiteral("1O0"));
    e.click("cmdChapterVIAOk");
    e.st.fakes.messages.shown.clear();
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Invalid amount in [80G Gross]")});
    QVERIFY(child<QWidget>(w, "fraChapterVIA")->isVisible());
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "txt80g_Gross"));
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Adding);
    QCOMPARE(e.allRows(), before);

    e.type(QStringLiteral("txt80g_Gross"), QStringLiteral("0"));
    e.click("cmdChapterVIAOk");
    e.st.fakes.messages.shown.clear();
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Record is Saved Successfully !")});
    COMPARE_ROW(e.stored(2), NewEmployeeRow(e.st.db(), year, 2, 4));
}

// A save the database fails is reported, never as a success, and the entry stays for another try.
void TestSalaryEditor::failedSaveKeepsTheEntry()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    const int year = e.st.s.firstYear();
    e.st.db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON Salary BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
    QWidget* w = &e.open();
    e.click("cmdAdd");
    e.enter(NewEmployee(year));
    e.click("cmdAdd");
    QCOMPARE(e.st.fakes.messages.shown.size(), 1);
    QVERIFY2(e.messages().first().contains(QLatin1String("could not carry out the request")), qPrintable(e.messages().first()));
    QVERIFY(!e.messages().first().contains(QLatin1String("disk full")));
    QVERIFY(!e.messages().contains(QStringLiteral("Record is Saved Successfully !")));
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Adding);
    QCOMPARE(Caption(w, "cmdAdd"), QStringLiteral("&Save"));
    QCOMPARE(text(w, "txtEmpName"), QStringLiteral("Asha Rao"));
    QVERIFY(e.allRows().isEmpty());

    e.st.db().exec(QStringLiteral("DROP TRIGGER refuse"));
    e.st.fakes.messages.shown.clear();
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Record is Saved Successfully !")});
    COMPARE_ROW(e.stored(1), NewEmployeeRow(e.st.db(), year, 1, 1));
}

// Modify works on the added record chosen when it was pressed, with the list locked; Cancel
// writes nothing; a saved modification keeps the record's numbers.
void TestSalaryEditor::modifyAndCancel()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    const int year = e.st.s.firstYear();
    e.st.row(1, 3, QVariant());
    e.st.row(5, 8, QStringLiteral("A"), {{"NewTaxRegime", year >= 2020 ? QVariant("Y") : QVariant()}});
    e.st.row(6, 9, QStringLiteral("A"));
    QWidget* w = &e.open();
    const auto before = e.allRows();

    // A filed record offers no Modify.
    e.w->clickListRow(e.rowOf(1));
    QVERIFY(!ownEnabled(w, "cmdModify"));
    QVERIFY(!ownEnabled(w, "cmdDelete"));
    QCOMPARE(Caption(w, "cmdDeleteEntry"), QStringLiteral("&Delete"));

    e.w->clickListRow(e.rowOf(5));
    QCOMPARE(text(w, "txtEmpName"), QStringLiteral("EMPLOYEE 5"));
    QCOMPARE(text(w, "cmbNewTaxRegime"), QStringLiteral("N"));
    QVERIFY(ownEnabled(w, "cmdModify"));
    QVERIFY(ownEnabled(w, "cmdDelete"));
    QVERIFY(!ownEnabled(w, "cmdDeleteEntry"));
    e.click("cmdModify");
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Modifying);
    QVERIFY(e.w->modifyMode());
    QVERIFY(!ownEnabled(w, "lstSalary"));
    QCOMPARE(text(w, "txtEmpName"), QStringLiteral("EMPLOYEE 5"));
    e.type(QStringLiteral("txtEmpName"), QStringLiteral("Changed Name"));

    // A click on the list changes nothing while the entry is open.
    e.w->clickListRow(e.rowOf(6));
    QCOMPARE(text(w, "txtEmpName"), QStringLiteral("Changed Name"));

    e.click("cmdModify");   // Cancel
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Browsing);
    QVERIFY(!e.w->modifyMode());
    QCOMPARE(Caption(w, "cmdModify"), QStringLiteral("&Modify"));
    QVERIFY(!ownEnabled(w, "cmdModify"));
    QVERIFY(ownEnabled(w, "cmdDeleteEntry"));
    QVERIFY(ownEnabled(w, "lstSalary"));
    QCOMPARE(text(w, "txtEmpName"), QString());
    QCOMPARE(e.allRows(), before);

    // Modified and saved: the same row, its numbers kept.
    e.w->clickListRow(e.rowOf(5));
    e.click("cmdModify");
    e.enter(NewEmployee(year));
    e.st.fakes.messages.shown.clear();
    e.click("cmdAdd");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Record is Saved Successfully !")});
    QMap<QString, QString> expected = NewEmployeeRow(e.st.db(), year, 5, 8);
    expected.insert(QStringLiteral("rectype"), QStringLiteral("SD"));
    expected.insert(QStringLiteral("batchno"), QStringLiteral("1"));
    COMPARE_ROW(e.stored(5), expected);
    QCOMPARE(e.allRows().size(), 3);
    QCOMPARE(e.allRows().value(2), before.value(2));   // the other added record is untouched
}

// Delete Entry marks a filed record "D" without a question; pressed again before a reload it
// changes nothing; after a reload it reads "&Undo Delete" and unmarks the record.
// A stored amount longer than its box is shown whole; typed over, the box takes no more than its
// 15 characters, also when a shorter record is shown after it.
void TestSalaryEditor::storedAmountLongerThanItsBox()
{
    Editor e(QStringLiteral("2023-2024"));
    e.st.row(5, 8, QStringLiteral("A"), {{"PTax16", 12345678901234.5}});
    e.st.row(6, 9, QStringLiteral("A"), {{"PTax16", 2500.0}});
    QWidget* w = &e.open();
    e.w->clickListRow(e.rowOf(5));
    const QString stored = text(w, "txtPtax");
    QVERIFY2(stored.size() > 15, qPrintable(stored));
    e.w->clickListRow(e.rowOf(6));
    QCOMPARE(text(w, "txtPtax"), QStringLiteral("2500"));
    e.click("cmdModify");
    QLineEdit* ptax = box(w, "txtPtax");
    ptax->setFocus();
    QTest::keyClick(ptax, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(ptax, QStringLiteral("12345678901234567890"));
    QCOMPARE(ptax->text(), QStringLiteral("123456789012345"));
}

void TestSalaryEditor::deleteEntryAndUndo()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    e.st.row(1, 3, QVariant());
    e.st.row(2, 4, QStringLiteral("F"));
    QWidget* w = &e.open();
    const auto filed = e.stored(1);

    e.w->clickListRow(e.rowOf(1));
    e.click("cmdDeleteEntry");
    QVERIFY(e.messages().isEmpty());
    QMap<QString, QString> marked = filed;
    marked.insert(QStringLiteral("mode"), QStringLiteral("D"));
    COMPARE_ROW(e.stored(1), marked);
    SalaryListModel* m = e.w->listModel();
    QCOMPARE(m->data(m->index(e.rowOf(1), 1), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QCOMPARE(Caption(w, "cmdDeleteEntry"), QStringLiteral("&Delete"));
    e.click("cmdDeleteEntry");
    COMPARE_ROW(e.stored(1), marked);

    e.w->clickListRow(e.rowOf(1));
    QCOMPARE(Caption(w, "cmdDeleteEntry"), QStringLiteral("&Undo Delete"));
    QCOMPARE(e.w->deleteEntryTag(), QStringLiteral("Del"));
    e.click("cmdDeleteEntry");
    QCOMPARE(Caption(w, "cmdDeleteEntry"), QStringLiteral("&Delete"));
    QCOMPARE(e.w->deleteEntryTag(), QString());
    COMPARE_ROW(e.stored(1), filed);
    QVERIFY(!m->data(m->index(e.rowOf(1), 1), Qt::ForegroundRole).isValid());

    // A locked record offers nothing.
    const auto locked = e.stored(2);
    e.w->clickListRow(e.rowOf(2));
    QVERIFY(!ownEnabled(w, "cmdDeleteEntry"));
    QVERIFY(!ownEnabled(w, "cmdModify"));
    QVERIFY(!ownEnabled(w, "cmdDelete"));
    COMPARE_ROW(e.stored(2), locked);
}

void TestSalaryEditor::deleteEntryRefusedForForm26A()
{
    Editor e(QStringLiteral("2023-2024"));
    e.st.row(1, 3, QVariant(), {{"EmpPan", "ABCPE1234F"}});
    e.st.fx.row(QStringLiteral("Tran"), {{"DocNo", "4"}, {"Period", "1"}, {"Pan", "ABCPE1234F"}, {"UpdMode", "F"}});
    e.open();
    const auto filed = e.stored(1);
    e.w->clickListRow(e.rowOf(1));
    e.click("cmdDeleteEntry");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Salary details cannot be deleted.")});
    QCOMPARE(e.st.fakes.messages.shown.first().icon, MsgIcon::Warning);
    COMPARE_ROW(e.stored(1), filed);
}

// Delete removes an added record after a question whose default is No; the added records after it
// close the gap of its line, filed records keep theirs.
void TestSalaryEditor::deleteAddedRecord()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    e.st.row(1, 3, QVariant());
    e.st.row(2, 4, QStringLiteral("D"));
    e.st.row(3, 5, QStringLiteral("A"));
    e.st.row(4, 6, QStringLiteral("A"));
    e.st.row(5, 10, QVariant());
    QWidget* w = &e.open();
    const auto rowsBefore = e.allRows();

    e.w->clickListRow(e.rowOf(3));
    e.st.fakes.messages.answer(MsgAnswer::No);
    e.click("cmdDelete");
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Do you want to Delete This record")});
    QCOMPARE(e.st.fakes.messages.shown.first().buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(e.allRows(), rowsBefore);

    e.st.fakes.messages.shown.clear();
    e.click("cmdDelete");   // answered Yes
    QCOMPARE(e.allRows().size(), 4);
    QVERIFY(e.stored(3).isEmpty());
    QCOMPARE(e.rowOf(3), -1);
    QCOMPARE(text(w, "txtEmpName"), QString());
    QMap<QString, QString> moved = rowsBefore.value(3);
    moved.insert(QStringLiteral("lineno"), QStringLiteral("5"));
    COMPARE_ROW(e.stored(4), moved);
    for (int filed : {0, 1, 4})
        COMPARE_ROW(e.stored(filed + 1), rowsBefore.value(filed));

    // Delete acts on the selected row only: with none selected it does nothing.
    e.st.fakes.messages.shown.clear();
    e.click("cmdDelete");
    QCOMPARE(e.allRows().size(), 4);
}

// Cancel in a frame puts back what the frame held when it was opened; Ok carries the total.
void TestSalaryEditor::frameCancelRestoresItsValues()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    const int year = e.st.s.firstYear();
    e.st.row(1, 3, QStringLiteral("A"), {{"SuperAnnuationName", "Staff Fund"}, {"SuperAnnuationAverageRate", 10.0},
                                         {"LandLordPAN1", "AAAPL1234C"}, {"LandLordName1", "Sita Devi"},
                                         {"80D", 5000.0}, {"80D_Gross", 5000.0}, {"TotalVIA", 5000.0},
                                         {"GrossSalaryA", 1000.0}, {"NewTaxRegime", year >= 2020 ? QVariant("Y") : QVariant()}});
    QWidget* w = &e.open();
    e.w->clickListRow(e.rowOf(1));
    e.click("cmdModify");

    e.click("cmdVIADetails");
    e.type(QStringLiteral("txt80d_Gross"), QStringLiteral("9000"));
    e.type(QStringLiteral("txt80d"), QStringLiteral("9000"));
    e.click("cmdChapterVIACancel");
    QCOMPARE(text(w, "txt80d"), QStringLiteral("5000"));
    QCOMPARE(text(w, "txt80d_Gross"), QStringLiteral("5000"));
    QCOMPARE(text(w, "txtGrossTotAmt"), QStringLiteral("5000"));
    e.click("cmdVIADetails");
    e.type(QStringLiteral("txt80e_Gross"), QStringLiteral("100"));
    e.type(QStringLiteral("txt80e"), QStringLiteral("100"));
    e.click("cmdChapterVIAOk");
    QCOMPARE(text(w, "txtGrossTotAmt"), QStringLiteral("5100"));

    e.click("cmdTaxDetails");
    e.type(QStringLiteral("txtGrossSalA"), QStringLiteral("2000"));
    e.click("cmdTaxDetCancel");
    QCOMPARE(text(w, "txtGrossSalA"), QStringLiteral("1000"));

    e.click("cmdAdditionalDetails");
    QVERIFY(ownEnabled(w, "fraAdditionalDetails"));
    QVERIFY(ownEnabled(w, "cmdOK"));
    QVERIFY(child<QWidget>(w, "fraAddiButtons")->isVisible());
    e.type(QStringLiteral("txtSuperAnnuation"), QStringLiteral("Other Fund"));
    e.type(QStringLiteral("txtLandLordName1"), QString());
    e.click("cmdCancel");
    QVERIFY(!child<QWidget>(w, "fraAdditionalDetails")->isVisible());
    QCOMPARE(text(w, "txtSuperAnnuation"), QStringLiteral("Staff Fund"));
    QCOMPARE(text(w, "txtLandLordName1"), QStringLiteral("Sita Devi"));

    // Cancel of an added record: nothing written, nothing left of the frames' changes.
    const auto before = e.allRows();
    e.click("cmdModify");
    QCOMPARE(e.allRows(), before);

    // Browsing, the additional details show the record and take no input.
    e.w->clickListRow(e.rowOf(1));
    e.click("cmdAdditionalDetails");
    QVERIFY(!ownEnabled(w, "fraAdditionalDetails"));
    QVERIFY(!ownEnabled(w, "cmdOK"));
    QVERIFY(ownEnabled(w, "cmdCancel"));
    QCOMPARE(text(w, "txtSuperAnnuation"), QStringLiteral("Staff Fund"));
    e.click("cmdCancel");
    QCOMPARE(text(w, "txtSuperAnnuation"), QStringLiteral("Staff Fund"));
}

// No two controls shown together share an access key, in any state of the editor.
void TestSalaryEditor::accessKeysInEveryState()
{
    Editor e(QStringLiteral("2023-2024"));
    e.st.row(1, 3, QStringLiteral("D"));
    QWidget* w = &e.open();
    QVERIFY2(KeyClashes(w).isEmpty(), qPrintable(KeyClashes(w).join(QStringLiteral("; "))));
    e.w->clickListRow(0);
    QVERIFY2(KeyClashes(w).isEmpty(), qPrintable(KeyClashes(w).join(QStringLiteral("; "))));
    e.click("cmdAdd");
    for (const char* frame : {"cmdTaxDetails", "cmdExamptionDetails", "cmdVIADetails", "cmdAdditionalDetails"}) {
        e.click(frame);
        QVERIFY2(KeyClashes(w).isEmpty(), qPrintable(QLatin1String(frame) + QLatin1String(": ") + KeyClashes(w).join(QStringLiteral("; "))));
    }
}

// The import button is shown by the marker file; it opens nothing until the import registers its
// opener, and then closes the editor and hands over with the caller's name.
void TestSalaryEditor::importHandOff()
{
    Editor e(QStringLiteral("2023-2024"));
    e.st.home.writeFile(QStringLiteral("ImpCorrection.txt"), "");
    QWidget* w = &e.open();
    QFile::remove(e.st.home.file(QStringLiteral("ImpCorrection.txt")));
    QVERIFY(shown(w, "cmdImportSalary"));
    e.click("cmdImportSalary");
    QVERIFY(w->isVisible());
    QCOMPARE(e.st.s.g_SalaryCaller, QString());

    QString caller;
    bool visibleWhenCalled = true;
    SetSalaryImportOpener([&](Session& s, QWidget*) {
        caller = s.g_SalaryCaller;
        visibleWhenCalled = w->isVisible();
    });
    e.click("cmdImportSalary");
    SetSalaryImportOpener({});
    QCOMPARE(caller, QStringLiteral("frmSalary1819"));
    QVERIFY(!visibleWhenCalled);
}

const QString k80CMessage = QStringLiteral("80C Deduction amount should not be greater than the 80C Gross Amount");

void TestSalaryEditor::boxCheckOnEveryRoadToStore_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("total");              // the Chapter VI-A total afterwards
    // A frame's Ok carries its total only when its values pass; a save's check carries the reset
    // box into the total, so that what a save stores adds up.
    const QString unchanged = QStringLiteral("175000");
    const QString carried = QStringLiteral("25000");
    QTest::newRow("Alt+O in the box") << QStringLiteral("Alt+O") << unchanged;
    // The press on Ok takes the focus from the box: the leaving check refuses, the press ends.
    QTest::newRow("Ok clicked") << QStringLiteral("Ok clicked") << unchanged;
    QTest::newRow("frame's Cancel pressed and released off, then Ok")
        << QStringLiteral("cmdChapterVIACancel released off, Ok") << unchanged;
    QTest::newRow("Exit pressed and released off, then Ok") << QStringLiteral("cmdExit released off, Ok") << unchanged;
    QTest::newRow("Exit right-clicked, then Save") << QStringLiteral("cmdExit right-clicked, Save") << carried;
    QTest::newRow("Cancel right-clicked, then Save") << QStringLiteral("cmdModify right-clicked, Save") << carried;
    // The access key leaves the box as a click on Save does: the leaving check refuses, no save runs.
    QTest::newRow("Alt+S in the box") << QStringLiteral("Alt+S") << unchanged;
}

// A deduction its box refuses (80C 500 over a gross of 100) is never carried or stored, whatever
// the road to the frame's Ok or to Save: the command (or the leaving check its press sets off)
// shows the box's message, resets the box and leaves the focus there, its frame shown.
void TestSalaryEditor::boxCheckOnEveryRoadToStore()
{
    QFETCH(QString, road);
    QFETCH(QString, total);
    Editor e(QStringLiteral("2020-2021"));
    QWidget* w = &e.open();
    e.click("cmdAdd");
    e.enter(NewEmployee(e.st.s.firstYear()));
    const QString unchangedTotal = QStringLiteral("175000");
    QCOMPARE(text(w, "txtGrossTotAmt"), unchangedTotal);
    e.click("cmdVIADetails");
    e.type(QStringLiteral("txt80C_Gross"), QStringLiteral("100"));
    e.type(QStringLiteral("txt80c"), QStringLiteral("500"));
    QWidget* box = child<QWidget>(w, "txt80c");
    QCOMPARE(QApplication::focusWidget(), box);
    QVERIFY(e.messages().isEmpty());

    const QString command = road.section(QLatin1Char(' '), 0, 0);
    if (road.contains(QLatin1String("released off"))) {
        QPushButton* b = button(w, qPrintable(command));
        QTest::mousePress(b, Qt::LeftButton);
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(-10, -10));
    } else if (road.contains(QLatin1String("right-clicked"))) {
        QTest::mouseClick(button(w, qPrintable(command)), Qt::RightButton);
    }
    if (road.startsWith(QLatin1String("Alt+"))) {
        QTest::keyClick(box, road.endsWith(QLatin1Char('O')) ? Qt::Key_O : Qt::Key_S, Qt::AltModifier);
        QTRY_VERIFY(!e.messages().isEmpty());   // the access key's click comes a moment later
    } else if (road.endsWith(QLatin1String("Ok")) || road.startsWith(QLatin1String("Ok"))) {
        e.click("cmdChapterVIAOk");
    } else {
        e.click("cmdAdd");
    }

    QCOMPARE(e.messages(), QStringList{k80CMessage});
    QCOMPARE(text(w, "txt80c"), QStringLiteral("0"));
    QCOMPARE(text(w, "txtGrossTotAmt"), total);
    QVERIFY(child<QWidget>(w, "fraChapterVIA")->isVisible());
    QCOMPARE(QApplication::focusWidget(), box);
    QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Adding);
    QVERIFY(e.allRows().isEmpty());
    // The frame's Cancel puts back its values and the total they made.
    e.click("cmdChapterVIACancel");
    QCOMPARE(text(w, "txtGrossTotAmt"), unchangedTotal);
}

void TestSalaryEditor::cancelDropsTheEntryUnchecked_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("messages");
    QTest::newRow("Cancel clicked") << QStringLiteral("cmdModify") << QStringList();
    QTest::newRow("Exit clicked") << QStringLiteral("cmdExit") << QStringList();
    // The frame's Cancel drops what the frame holds.
    QTest::newRow("the frame's Cancel clicked") << QStringLiteral("cmdChapterVIACancel") << QStringList();
    // The focus moving on within the entry still runs the check.
    QTest::newRow("Tab") << QStringLiteral("Tab") << QStringList{k80CMessage};
}

// Cancel drops the entry, the frame's Cancel the frame's values and Exit the window: leaving the
// box for any of them checks nothing.
void TestSalaryEditor::cancelDropsTheEntryUnchecked()
{
    QFETCH(QString, how);
    QFETCH(QStringList, messages);
    Editor e(QStringLiteral("2023-2024"));
    QWidget* w = &e.open();
    e.click("cmdAdd");
    e.click("cmdVIADetails");
    const QString grossOpened = text(w, "txt80C_Gross"), deductionOpened = text(w, "txt80c");
    e.type(QStringLiteral("txt80C_Gross"), QStringLiteral("100"));
    e.type(QStringLiteral("txt80c"), QStringLiteral("500"));
    QCOMPARE(QApplication::focusWidget(), child<QWidget>(w, "txt80c"));
    if (how == QLatin1String("Tab")) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    } else {
        if (how != QLatin1String("cmdChapterVIACancel"))
            QCOMPARE(Caption(w, qPrintable(how)), how == QLatin1String("cmdModify") ? QStringLiteral("&Cancel") : QStringLiteral("E&xit"));
        e.click(qPrintable(how));
    }
    QCOMPARE(e.messages(), messages);
    if (how == QLatin1String("cmdChapterVIACancel")) {
        QVERIFY(!child<QWidget>(w, "fraChapterVIA")->isVisible());
        QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Adding);
        QCOMPARE(text(w, "txt80c"), deductionOpened);
        QCOMPARE(text(w, "txt80C_Gross"), grossOpened);
    }
    if (how == QLatin1String("cmdModify"))
        QCOMPARE(e.w->entryState(), SalaryEditor::EntryState::Browsing);
    if (how == QLatin1String("cmdExit"))
        QVERIFY(!w->isVisible());
    QVERIFY(e.allRows().isEmpty());
}

// A record stored with a deduction above its gross (80C 500000 over 160000): the save's check
// resets the box, and the Chapter VI-A total and the income after it follow the box before
// anything is stored, through the frame's Cancel too; what is stored adds up.
void TestSalaryEditor::resetBoxCarriedIntoItsTotal()
{
    QFETCH(QString, fyText);
    Editor e(fyText);
    e.st.row(5, 8, QStringLiteral("A"),
             {{"80C", 500000.0}, {"80C_Gross", 160000.0}, {"80D", 25000.0}, {"80D_Gross", 25000.0},
              {"TotalVIA", 525000.0}, {"GrossTotIncome", 700000.0}, {"TotTaxIncome", 175000.0}});
    QWidget* w = &e.open();
    e.w->clickListRow(e.rowOf(5));
    e.click("cmdModify");
    e.click("cmdAdd");   // Save
    QCOMPARE(e.messages(), QStringList{k80CMessage});
    QCOMPARE(text(w, "txt80c"), QStringLiteral("0"));
    QCOMPARE(text(w, "txtGrossTotAmt"), QStringLiteral("25000"));
    QVERIFY(child<QWidget>(w, "fraChapterVIA")->isVisible());
    e.click("cmdChapterVIACancel");
    QCOMPARE(text(w, "txtGrossTotAmt"), QStringLiteral("25000"));
    e.st.fakes.messages.shown.clear();
    e.click("cmdAdd");   // Save
    QCOMPARE(e.messages(), QStringList{QStringLiteral("Record is Saved Successfully !")});

    const QMap<QString, QString> row = e.stored(5);
    double parts = 0;
    for (const char* c : {"80ccf", "other80c", "80c", "80ccc", "80ccd1", "80ccd1b", "80ccd2", "80d", "80e", "80g",
                          "80tta"})
        parts += row.value(QLatin1String(c)).toDouble();
    QCOMPARE(row.value(QStringLiteral("80c")), QStringLiteral("0"));
    QCOMPARE(row.value(QStringLiteral("totalvia")).toDouble(), parts);
    QCOMPARE(row.value(QStringLiteral("tottaxincome")).toDouble(),
             row.value(QStringLiteral("grosstotincome")).toDouble() - parts);
}

// A block of the list that cannot be read is drawn empty and said once, however often the list is
// painted and scrolled; with the disk sound again every record is read and drawn.
void TestSalaryEditor::listOnADiskWhoseReadsFail()
{
    Editor e(QStringLiteral("2020-2021"));
    {
        Transaction t(e.st.db());
        for (int k = 1; k <= 1000; ++k)
            e.st.row(k, k + 2, QVariant());
        t.commit();
    }
    const std::unique_ptr<RefusingDisk> disk =
        ReopenOnRefusingDisk(e.st.db(), QFileInfo(e.st.db().path()).absolutePath(), RefusingDisk::Fault::ReadFails);
    e.open();
    SalaryListModel* m = e.w->listModel();
    QCOMPARE(m->rowCount(), 1000);
    disk->setRoom(0);
    auto* list = child<QTreeView>(e.ui(), "lstSalary");
    PaintWhileScrolled(list, 10);
    QVERIFY(disk->refusals() > 0);
    QCOMPARE(e.messages().size(), 1);
    QVERIFY2(e.messages().first().startsWith(
                 QStringLiteral("Not every salary record could be listed: the working database could not be read")),
             qPrintable(e.messages().first()));
    QCOMPARE(m->cellText(999, 2), QString());

    disk->setRoom(qint64(1) << 40);
    list->viewport()->repaint();
    Settle();
    for (int row = 999; row >= 0; --row)
        QCOMPARE(m->cellText(row, 2), QStringLiteral("EMPLOYEE %1").arg(row + 1));
    QCOMPARE(e.messages().size(), 1);
}

QTEST_MAIN(TestSalaryEditor)
#include "tst_salaryeditor.moc"
