// The deductee editor's template sheets: the add state of an added row, the template sheet import
// with its messages and its end (the list on the row imported last, the editor closed), a refused
// row that leaves the editor open with nothing stored, and the export for modification.
#include "TemplateFixture.h"
#include "deductee/DeducteeFixture.h"
#include "exchange/ExchangeWorkbooks.h"
#include "exchange/ModificationSheet.h"
#include "exchange/TemplateImport.h"
#include "platform/Paths.h"
#include "platform/WorkbookMessages.h"
#include <QTableView>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>

using namespace mendora;
using namespace mendora::test;

// Registers MsgAnswer with Qt's meta-type system so it can be a QTest data column and be fetched
// with QFETCH in refusedRowKeepsEditorOpen.
Q_DECLARE_METATYPE(mendora::MsgAnswer)

namespace {

// Challan 1 with serials 1 and 2, challan 2 with serial 1; a 26Q statement of 2020-21, quarter 2.
void FillStatement(Statement& s)
{
    // These three stored rows are why the tests skip the first three Tran rows and expect three of
    // them after a refused import.
    s.challan(S("1"), {{S("TdsAmt"), 5000}});
    s.challan(S("2"), {{S("TdsAmt"), 500}});
    s.fullTran(10, 1, S("First"), 100);
    s.fullTran(11, 2, S("Second"), 200);
    s.tran(S("2"), 20, 1, S("Other"), 50);
}

// Twelve headings for columns 1 to 12 of an addition sheet, in the order that Addition fills its
// cells.
const QStringList kHeadings = {S("Deductee Sr. No. (412)"), S("PAN Ref. No. (413)"), S("Deductee Code (414)"),
                               S("PAN of Deductee (415)"), S("Name of Deductee (416)"), S("Date of Payment (418)"),
                               S("Amount Paid (419)"), S("TDS"), S("Total Tax Deposited (420)"),
                               S("Date of Deduction (422)"), S("Rate (423)"), S("Reason for Non-deduction")};

// Builds one addition row keyed by column: 1000 paid, 100 deducted and 100 deposited at rate 10.
// Column 2 stays empty, and column 12 is empty unless a reason is passed. A test sets column 9 to
// 90 when it needs the mismatch question.
Cells Addition(int srNo, const QString& name, const QVariant& reason = QVariant())
{
    return Cells{{1, srNo}, {3, 2}, {4, S("ABCPE7777Q")}, {5, name}, {6, QDate(2020, 8, 10)}, {7, 1000}, {8, 100},
                 {9, 100}, {10, QDate(2020, 8, 11)}, {11, 10}, {12, reason}};
}

// Every call writes the same file name in the statement's home, so a later call replaces the
// workbook of an earlier one.
QString TemplateBook(Statement& s, const QList<SheetContent>& sheets)
{
    return WriteWorkbook(s.home.file(S("template.xlsx")), sheets, 0);
}

// The editor with the import frame open on the workbook.
void ChooseWorkbook(frmTransFVU3& w, const QString& path)
{
    // The click comes first, so the path goes into the box of the frame it opens. A null path
    // leaves the box empty, which is the "no path" case of refusedWorkbooks.
    button(&w, "cmdReadExcel")->click();
    setText(&w, "txtExcelSheet", path);
}

// Columns 1, 2 and 6 always get the serial, challan and action, and they override the same keys in
// more. Other cells come from more, such as column 10 for the name and column 8 for the PAN.
Cells ModRow(const QVariant& action, int serial, const QString& challan, Cells more = {})
{
    more[1] = serial;
    more[2] = challan;
    more[6] = action;
    return more;
}

} // namespace

// Each slot builds its own Statement and window. Only cancelledKeepsEditorOpen swaps the installed
// workbooks, and it puts the plain exchange back when it ends.
class TestTemplateWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The editors reach the exchange as app's wiring installs it.
    void initTestCase() { SetDeducteeWorkbooks(ExchangeWorkbooks()); }
    void beginAddDeductee();
    void additionSheet();
    void modificationSheet_data();
    void modificationSheet();
    void refusedRowKeepsEditorOpen_data();
    void refusedRowKeepsEditorOpen();
    void cancelledKeepsEditorOpen();
    void refusedWorkbooks_data();
    void refusedWorkbooks();
    void otherSheetNameChangesNothing();
    void exportForModify();
};

void TestTemplateWindow::beginAddDeductee()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    // Showing row 1 first gives the boxes content, so the later check can show that
    // BeginAddDeductee leaves them as they were.
    showRow(&w, 1);
    const QString shownName = text(&w, "txtCoName");
    w.BeginAddDeductee();
    QCOMPARE(editState(w), frmTransFVU3::EditState::Adding);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Save"));
    QCOMPARE(button(&w, "cmdModify")->text(), S("&Cancel"));
    QVERIFY(button(&w, "cmdModify")->isEnabled());
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    // While adding, both lists are off and only the edit frame takes input, with focus on txtRPan.
    QVERIFY(!ownEnabled(&w, "lstChallan"));
    QVERIFY(!ownEnabled(&w, "lstDeductee"));
    QVERIFY(ownEnabled(&w, "fmEdit"));
    QVERIFY(ownEnabled(&w, "txtRPan"));
    QCOMPARE(w.focusWidget(), child<QWidget>(&w, "txtRPan"));
    // The boxes stay as they are: the import fills them.
    QCOMPARE(text(&w, "txtCoName"), shownName);
    // Beginning an add writes nothing to RTran.
    QVERIFY(s.rtranRows().isEmpty());
}

void TestTemplateWindow::additionSheet()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    s.home.writeFile(S("ImpCorrection.txt"), "");
    frmTransFVU3 w(s.session);
    w.show();
    // Challan 1 is current, so the added rows join it and take serials 3 and 4 after its stored 1
    // and 2, whatever serials the sheet gives.
    QCOMPARE(selectedChallan(&w), S("1"));
    ChooseWorkbook(w, TemplateBook(s, {AdditionSheetOf(kHeadings, {Addition(1, S("Added One")), Addition(2, S("Added Two"))})}));
    w.ImportTemplateSheet();

    // The import ends with exactly one message, which has no title and an information icon.
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("Process Completed")});
    QCOMPARE(s.fakes.messages.shown[0].title, QString());
    QCOMPARE(s.fakes.messages.shown[0].icon, MsgIcon::Information);
    // mid(3) skips the three rows that FillStatement stored, leaving only the two rows of the
    // sheet.
    QCOMPARE(s.tranRows().mid(3), (QStringList{S("21|3|Added One|2020-08-11"), S("22|4|Added Two|2020-08-11")}));
    // Each added row also gets an RTran record with mode A and TaxAllot 100, the TDS value of the
    // sheet.
    QCOMPARE(s.dump(S("SELECT DDSrNo, Mode, TaxAllot FROM RTran ORDER BY DDSrNo")),
             (QStringList{S("3|A|100"), S("4|A|100")}));
    // The label keeps the count 2 but is hidden once the import ends.
    QCOMPARE(text(&w, "lblNoOfRecord"), S("  Records Imported are  2"));
    QVERIFY(!shown(&w, "lblNoOfRecord"));
    QVERIFY(!shown(&w, "fmSelectExcel"));
    // The list reloaded on the row added last, the commands back to browsing; the editor closed.
    QCOMPARE(editState(w), frmTransFVU3::EditState::Browse);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Add"));
    QCOMPARE(button(&w, "cmdModify")->text(), S("&Modify"));
    QVERIFY(button(&w, "cmdModify")->isEnabled());
    // Four rows: challan 1's two stored rows plus the two added. The current row is 3, the last,
    // "Added Two".
    QCOMPARE(listModel(&w)->rowCount(), 4);
    QCOMPARE(child<QTableView>(&w, "lstDeductee")->currentIndex().row(), 3);
    QCOMPARE(text(&w, "txtRCoName"), S("Added Two"));
    QVERIFY(!w.isVisible());
    // The import closes the dialog without accepting it, so the result is Rejected.
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TestTemplateWindow::modificationSheet_data()
{
    QTest::addColumn<QString>("challan");
    QTest::addColumn<int>("currentRow");   // of challan 1's list, after the import
    // Serial 2 of challan 1 is the second row of the shown list, so the current row moves to 1.
    QTest::newRow("a row of the challan shown") << S("1") << 1;
    // Not put into challan 1's list: the list shows that challan's rows as stored.
    QTest::newRow("a row of another challan") << S("2") << 0;
}

void TestTemplateWindow::modificationSheet()
{
    QFETCH(QString, challan);
    QFETCH(int, currentRow);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    // Challan 1 uses serial 2 so the modified row is not the first in the list. Challan 2 has only
    // serial 1.
    const int serial = challan == u"1" ? 2 : 1;
    ChooseWorkbook(w, TemplateBook(s, {ModificationSheetOf(s.session.period(),
                                                       {ModRow(S("Modify"), serial, challan, {{10, S("Renamed")}})})}));
    w.ImportTemplateSheet();
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("Process Completed")});
    // A single RTran record with mode U. Its Period column holds the challan, for example
    // "2|1|U|Renamed".
    QCOMPARE(s.dump(S("SELECT Period, DDSrNo, Mode, PartyName FROM RTran")),
             QStringList{challan + S("|%1|U|Renamed").arg(serial)});
    QCOMPARE(selectedChallan(&w), S("1"));
    // A modification adds no rows, so challan 1's list keeps its two.
    QCOMPARE(listModel(&w)->rowCount(), 2);
    QCOMPARE(child<QTableView>(&w, "lstDeductee")->currentIndex().row(), currentRow);
    QVERIFY(!w.isVisible());
}

void TestTemplateWindow::refusedRowKeepsEditorOpen_data()
{
    QTest::addColumn<bool>("addition");
    QTest::addColumn<QVariant>("reason");     // of the second addition row
    QTest::addColumn<MsgAnswer>("answer");    // to the question, when asked
    QTest::addColumn<QStringList>("messages");
    // Row 3 of the sheet is the second data row, the one each case spoils. The stop message always
    // comes last.
    const QString stop = S("Row 3 of the sheet was not imported. Nothing of the sheet has been stored.");
    // Flag C in column 12 on a row whose PAN "ABCPE7777Q" is well formed is refused by the row's
    // check, with no question asked.
    QTest::newRow("addition row refused by its check")
        << true << QVariant(S("C")) << MsgAnswer::Yes << QStringList{S("Flag is C applicable to invalid PAN only."), stop};
    // "mismatch" is not stored as a reason. The test clears column 12 and sets column 9 to 90, so
    // deposited differs from deducted and the question is asked and answered No.
    QTest::newRow("addition row: the question answered No")
        << true << QVariant(S("mismatch")) << MsgAnswer::No
        << QStringList{S("Total tax deposited is not matching with Total tax deducted\r\n of deductee Serial No.  '2'"
                         " Do you want to continue?"),
                       stop};
    // An invalid reason selects the PAN "BAD" for the second modification row.
    QTest::newRow("modification row refused by its check") << false << QVariant() << MsgAnswer::Yes
                                                           << QStringList{S("Invalid PAN"), stop};
    // Refused by its row and column before it reaches the database, which would refuse it too.
    QTest::newRow("a text longer than its column")
        << false << QVariant(S("long")) << MsgAnswer::Yes
        << QStringList{S("Column 10: \"%1\" is longer than 75 characters.").arg(QString(80, QLatin1Char('N'))),
                       S("Row 3 of the sheet was not imported. Nothing of the sheet has been stored.")};
}

void TestTemplateWindow::refusedRowKeepsEditorOpen()
{
    QFETCH(bool, addition);
    QFETCH(QVariant, reason);
    QFETCH(MsgAnswer, answer);
    QFETCH(QStringList, messages);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    SheetContent sheet;
    if (addition) {
        Cells second = Addition(2, S("Refused"), reason);
        // Turns the mismatch case into 90 deposited against 100 deducted, with no reason, so the
        // question is asked.
        if (reason.toString() == u"mismatch") {
            second[9] = 90;
            second[12] = QVariant();
        }
        sheet = AdditionSheetOf(kHeadings, {Addition(1, S("First Added")), second});
    } else {
        // Only the "long" case gets the 80-character name. The others get "Ok", so the PAN is what
        // decides their outcome.
        const QVariant name = reason.toString() == u"long" ? QVariant(QString(80, QLatin1Char('N'))) : QVariant(S("Ok"));
        sheet = ModificationSheetOf(s.session.period(),
                                    {ModRow(S("Modify"), 1, S("1"), {{10, S("Stored First")}}),
                                     ModRow(S("Modify"), 2, S("1"), {{8, reason.isValid() ? S("ABCPE1234F") : S("BAD")},
                                                                     {10, name}})});
    }
    const QString path = TemplateBook(s, {sheet});
    ChooseWorkbook(w, path);
    // The fake gives this answer to the mismatch question. The other cases pass Yes.
    s.fakes.messages.answer(answer);
    w.ImportTemplateSheet();

    const QStringList texts = s.fakes.messages.texts();
    // The count is checked first, with all texts joined for the failure report. Each text is then
    // matched only by its expected start.
    QVERIFY2(texts.size() == messages.size(), qPrintable(texts.join(QLatin1Char('|'))));
    for (int k = 0; k < messages.size(); ++k)
        QVERIFY2(texts[k].startsWith(messages[k]), qPrintable(texts[k]));
    // The first row is valid but is not stored either: RTran stays empty and Tran keeps its three
    // rows.
    QVERIFY(s.rtranRows().isEmpty());
    QCOMPARE(s.tranRows().size(), 3);
    // The editor stays, browsing, with the frame open on the path for another try.
    QVERIFY(w.isVisible());
    QCOMPARE(editState(w), frmTransFVU3::EditState::Browse);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Add"));
    QVERIFY(ownEnabled(&w, "lstChallan"));
    QVERIFY(shown(&w, "fmSelectExcel"));
    QCOMPARE(text(&w, "txtExcelSheet"), path);
    QVERIFY(!shown(&w, "lblNoOfRecord"));
    // While the frame stays open, all three command buttons stay disabled.
    for (const char* name : {"cmdAdd", "cmdModify", "cmdDelete"})
        QVERIFY2(!button(&w, name)->isEnabled(), name);
}

// Cancel while the rows of an addition sheet are being added: nothing of the sheet stays, the
// add the rows began ends, and the window says the reading was cancelled.
void TestTemplateWindow::cancelledKeepsEditorOpen()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    DeducteeWorkbooks workbooks = ExchangeWorkbooks();
    int added = 0;
    workbooks.importTemplate = [&added](Database& db, const DeducteeIdentity& id, const TemplateImportRequest& request,
                                        const TemplateImportHooks& hooks) {
        // hooks is const, so a copy carries the replaced callbacks. The lambdas capture hooks by
        // reference, which holds only during this call to ImportTemplateWorkbook.
        TemplateImportHooks cancelling = hooks;
        // Records the count from each added report and still passes it on to the window's own
        // hook.
        cancelling.added = [&added, &hooks](int n) {
            added = n;
            hooks.added(n);
        };
        // Returns true until the first added report and false from then on, which this test treats
        // as the user cancelling.
        cancelling.reading = [&added](int) { return added == 0; };   // Cancel once rows are added
        return ImportTemplateWorkbook(db, id, request, cancelling);
    };
    SetDeducteeWorkbooks(workbooks);
    // Reinstalls the plain exchange however the slot ends, including an early return from a failed
    // check.
    const auto restore = qScopeGuard([] { SetDeducteeWorkbooks(ExchangeWorkbooks()); });
    frmTransFVU3 w(s.session);
    w.show();
    QList<Cells> rows;
    // 300 rows with serials 1 to 300 and names "Added 1" to "Added 300".
    for (int k = 1; k <= 300; ++k)
        rows.append(Addition(k, QStringLiteral("Added %1").arg(k)));
    const QString path = TemplateBook(s, {AdditionSheetOf(kHeadings, rows)});
    ChooseWorkbook(w, path);
    w.ImportTemplateSheet();

    // The cancel came after rows were added, yet nothing stays in RTran or Tran, and no
    // transaction is left open.
    QVERIFY(added > 0);
    QCOMPARE(s.fakes.messages.texts(), QStringList{CancelledReadingMessage()});
    QCOMPARE(s.fakes.messages.shown[0].icon, kCancelledReadingIcon);
    QVERIFY(s.rtranRows().isEmpty());
    QCOMPARE(s.tranRows().size(), 3);
    QCOMPARE(s.db().transactionDepth(), 0);
    QVERIFY(w.isVisible());
    QCOMPARE(editState(w), frmTransFVU3::EditState::Browse);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Add"));
    QVERIFY(shown(&w, "fmSelectExcel"));
    QCOMPARE(text(&w, "txtExcelSheet"), path);
    QVERIFY(!shown(&w, "lblNoOfRecord"));
}

void TestTemplateWindow::refusedWorkbooks_data()
{
    QTest::addColumn<QString>("firstHeading");   // "" : no path at all
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("pathKept");
    QTest::newRow("no path") << QString() << QString() << S("Please Select a Excel Sheet") << true;
    // A first heading without the "(412)" tag is refused, and the box is cleared.
    QTest::newRow("first heading without the tag") << S("Serial") << kModificationSheet << S("Select Correct Excel Sheet")
                                                   << false;
    // A sheet named "Deductees" is not a template sheet, so the workbook is refused and the box is
    // cleared.
    QTest::newRow("no template sheet") << S("Serial (412)") << S("Deductees") << S("Wrong Excel File") << false;
}

void TestTemplateWindow::refusedWorkbooks()
{
    QFETCH(QString, firstHeading);
    QFETCH(QString, sheetName);
    QFETCH(QString, message);
    QFETCH(bool, pathKept);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    // QApplication::focusWidget reports focus only inside the active window, so the window is made
    // active for the focus check.
    QApplication::setActiveWindow(&w);
    // A null heading means no workbook and an empty path. Otherwise the sheet holds the single
    // heading, no rows, and the given sheet name.
    const QString path = firstHeading.isNull() ? QString() : TemplateBook(s, {AdditionSheetOf({firstHeading}, {}, sheetName)});
    ChooseWorkbook(w, path);
    w.ImportTemplateSheet();
    QCOMPARE(s.fakes.messages.texts(), QStringList{message});
    QCOMPARE(s.fakes.messages.shown[0].title, kDefaultTitle);
    QCOMPARE(s.fakes.messages.shown[0].buttons, MsgButtons::Ok);
    // The path stays in the box only in the "no path" case, where it was empty anyway.
    QCOMPARE(text(&w, "txtExcelSheet"), pathKept ? path : QString());
    QCOMPARE(QApplication::focusWidget(), box(&w, "txtExcelSheet"));
    QVERIFY(w.isVisible());
}

void TestTemplateWindow::otherSheetNameChangesNothing()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    w.BeginAddDeductee();
    // Refreshing the list for either of these sheet names leaves the add in progress.
    w.lstDeducteeRefresh(S("Deductees"));
    w.lstDeducteeRefresh(S("deductee_addition"));
    QCOMPARE(editState(w), frmTransFVU3::EditState::Adding);
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Save"));
}

void TestTemplateWindow::exportForModify()
{
    // A 24Q statement, unlike the 26Q statements of the import tests.
    Statement s(S("24Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    const QString path = ProgramPath(kModificationWorkbook);
    // A file with other content already has the workbook's name, and the export writes its sheet
    // in its place.
    s.home.writeFile(kModificationWorkbook, "an earlier file");
    w.ExportForModify();
    // The export opens the file once with the desktop and shows no message.
    QCOMPARE(s.fakes.desktop.opened, QStringList{path});
    QVERIFY(s.fakes.messages.shown.isEmpty());
    const SheetContent sheet = ReadSheetContent(path);
    QCOMPARE(sheet.name, kModificationSheet);
    QCOMPARE(sheet.rows.value(1).value(1).toString(), S("Deductee Serial No. (313)"));
    // Row 1 holds the headings, and rows 2 and 3 hold challan 1's two rows. Column 9 carries the
    // name, so row 3 reads "Second".
    QCOMPARE(sheet.rows.keys(), (QList<int>{1, 2, 3}));
    QCOMPARE(sheet.rows.value(3).value(9).toString(), S("Second"));

    // Another challan: its rows alone.
    QTreeWidget* challans = child<QTreeWidget>(&w, "lstChallan");
    // The second top-level item is challan 2, so the next export holds its single row, "Other".
    challans->setCurrentItem(challans->topLevelItem(1));
    w.ExportForModify();
    QCOMPARE(ReadSheetContent(path).rows.keys(), (QList<int>{1, 2}));
    QCOMPARE(ReadSheetContent(path).rows.value(2).value(9).toString(), S("Other"));
}

QTEST_MAIN(TestTemplateWindow)
#include "tst_templatewindow.moc"
