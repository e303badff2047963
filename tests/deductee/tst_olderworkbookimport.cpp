// The older deductee editor's spreadsheet exchange (frmTrans): the access-code frame behind a
// right-button press on "&Add", the checks of "Read From Excel" in their order, and the import of
// the "Deductee" sheet row by row through the editor's own add, checks and save.
#include "DeducteeFixture.h"
#include "WorkbookFiles.h"
#include "deductee/frmTrans.h"
#include "exchange/ExchangeWorkbooks.h"
#include "exchange/OlderDeducteeImport.h"
#include "platform/WorkbookWriter.h"
#include "session/PartyBuckets.h"

#include "platform/WorkbookMessages.h"
#include <QLayout>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>

using namespace mendora;
using namespace mendora::test;

namespace {

using Cells = QMap<int, QVariant>;   // by column number

// The headings of a 26Q, 27Q or 27EQ sheet: column A marks the row, B is never read.
const QStringList kHeadings = {
    S("Sr. No."),                 S("Not read"),         S("Deductee Code (415)"),  S("PAN of the Deductee (416)"),
    S("Name of the Deductee (417)"), S("Date of Payment (418)"), S("Amount Paid (419)"), S("Book Entry (420)"),
    S("TDS (421)"),               S("Surcharge (422)"),  S("Education Cess (423)"), S("PAN Ref"),
    S("Rate (427)"),              S("Date of Deduction (426)"), S("Total Tax Deposited (425)"), S("Reason (428)"),
};

// One data row: serial in A, then the boxes; `paid` goes to column O.
Cells DataRow(int serial, const QString& name, const QVariant& gross, const QVariant& paid)
{
    return Cells{{1, serial},        {3, 1},           {4, S("ABCPZ9876K")}, {5, name},
                 {6, QDate(2009, 8, 15)}, {7, gross},  {8, S("N")},          {9, paid},
                 {10, 0},            {11, 0},          {13, 10},             {14, QDate(2009, 8, 16)},
                 {15, paid}};
}

struct Sheet {
    QString name;
    QString a1;               // the first heading
    QList<Cells> rows;        // from row 2
    QMap<int, Cells> extra;   // more cells by row number
};

QString WriteBook(const QString& path, const QList<Sheet>& sheets, int active = 0)
{
    WorkbookWriter out(path);
    for (const Sheet& sheet : sheets) {
        if (!out.addSheet(sheet.name))
            qFatal("%s", qPrintable(out.error().detail));
        QStringList headings = kHeadings;
        headings[0] = sheet.a1;
        out.writeHeading(headings);
        QMap<int, Cells> rows = sheet.extra;
        for (int k = 0; k < sheet.rows.size(); ++k)
            rows[2 + k] = sheet.rows[k];
        for (auto row = rows.cbegin(); row != rows.cend(); ++row)
            for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
                out.write(row.key(), cell.key(), cell.value());
    }
    if (!out.setActiveSheet(active) || !out.close())
        qFatal("%s", qPrintable(out.error().detail));
    return path;
}

// A 2009-10 statement, quarter 2: challan 1 of `challanAmount` with filed rows 1 and 2 that
// deposit `deposited` between them.
std::unique_ptr<Statement> MakeStatement(const QString& form, int challanAmount, double deposited)
{
    auto s = std::make_unique<Statement>(form, S("2009-2010"), S("Q2"));
    s->fx->row(S("Challan"), {{S("Period"), S("1")}, {S("TDSCD"), S("194")}, {S("CHLNDT"), QDate(2009, 8, 20)},
                              {S("TdsAmt"), challanAmount}, {S("TDSSUR"), 0}, {S("EduCess"), 0}, {S("TDSINT"), 0},
                              {S("TDSOTH"), 0}, {S("IntAllot"), 0}, {S("OthsAllot"), 0}});
    for (int k = 0; k < 2; ++k)
        s->tran(S("1"), 10 + k, 1 + k, k == 0 ? S("First") : S("Second"), deposited / 2,
                {{S("DocDt"), QDate(2009, 8, 15)}, {S("DedDt"), QDate(2009, 8, 15)},
                 {S("Status"), form == QLatin1String("24Q") ? 0 : 1}, {S("TdsRate"), 10}, {S("PaidCr"), S("N")}});
    return s;
}

// Opens the access-code frame, gives the code and opens the workbook frame.
void OpenWorkbookFrame(frmTrans& w)
{
    QTest::mousePress(button(&w, "cmdAdd"), Qt::RightButton);
    box(&w, "txtPassword")->setText(S("QuBinta"));
    button(&w, "cmdPassOK")->click();
    button(&w, "cmdReadExcel")->click();
}

void RunImport(frmTrans& w, const QString& path)
{
    box(&w, "txtExcelSheet")->setText(path);
    button(&w, "cmdOk")->click();
}

QStringList Stored(Statement& s)
{
    return s.dump(S("SELECT DDSrNo, Mode, PartyName, Pan, DocAmt, DocDt, DedDt, TaxAllot, PaidCr FROM RTran ORDER BY DocNo"));
}

} // namespace

class TestOlderWorkbookImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The editors reach the exchange as app's wiring installs it.
    void initTestCase() { SetDeducteeWorkbooks(ExchangeWorkbooks()); }
    void accessCode_data();
    void accessCode();
    void rightButtonOnly();
    void challanBoundary_data();
    void challanBoundary();
    void checksInOrder_data();
    void checksInOrder();
    void deducteeSheetThatIsNoWorksheet_data();
    void deducteeSheetThatIsNoWorksheet();
    void emptyPathAndCancel();
    void cancelWhileAdding();
    void threeRowsSecondRefused();
    void amountRefusedByItsBox_data();
    void amountRefusedByItsBox();
    void allRowsStoredThenCloses();
    void keyboardAfterTheStop_data();
    void keyboardAfterTheStop();
    void cancelledTakesBackTheRows();
};

void TestOlderWorkbookImport::accessCode_data()
{
    QTest::addColumn<QString>("setting");   // the stored code; null: none stored
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("as it is") << QString() << S("QuBinta") << true;
    QTest::newRow("blanks around it") << QString() << S("  QuBinta ") << true;
    QTest::newRow("small letters") << QString() << S("qubinta") << false;
    QTest::newRow("capitals") << QString() << S("QUBINTA") << false;
    QTest::newRow("a blank inside") << QString() << S("Qu Binta") << false;
    QTest::newRow("empty") << QString() << S("") << false;
    QTest::newRow("stored code") << S("Other7") << S(" Other7") << true;
    QTest::newRow("default once another is stored") << S("Other7") << S("QuBinta") << false;
}

void TestOlderWorkbookImport::accessCode()
{
    QFETCH(QString, setting);
    QFETCH(QString, typed);
    QFETCH(bool, accepted);
    auto s = MakeStatement(S("26Q"), 100000, 300);
    if (!setting.isNull())
        s->fakes.settings.values.insert(S("Exchange/DeducteeImportCode"), setting);
    frmTrans w(s->session);
    w.show();
    QVERIFY(!shown(&w, "fraPassword"));
    QVERIFY(!shown(&w, "cmdReadExcel"));
    QVERIFY(!shown(&w, "fmSelectExcel"));

    QTest::mousePress(button(&w, "cmdAdd"), Qt::RightButton);
    QVERIFY(shown(&w, "fraPassword"));
    QCOMPARE(box(&w, "txtPassword")->echoMode(), QLineEdit::Password);
    box(&w, "txtPassword")->setText(typed);
    button(&w, "cmdPassOK")->click();
    QCOMPARE(shown(&w, "cmdReadExcel"), accepted);
    QCOMPARE(shown(&w, "fraPassword"), !accepted);
    if (accepted) {
        QVERIFY(s->fakes.messages.shown.isEmpty());
        QCOMPARE(text(&w, "txtPassword"), S(""));
    } else {
        QCOMPARE(s->fakes.messages.texts(), QStringList({S("Invalid Password! Please try again!")}));
        QCOMPARE(text(&w, "txtPassword"), typed);   // kept for another try
    }
    // Never shown anywhere but the masked box.
    for (const auto& m : s->fakes.messages.shown)
        QVERIFY(!m.text.contains(S("QuBinta")));
}

// A left click is Add; only the right button alone opens the frame (also on "&Save").
void TestOlderWorkbookImport::rightButtonOnly()
{
    auto s = MakeStatement(S("26Q"), 100000, 300);
    frmTrans w(s->session);
    w.show();
    QTest::mouseClick(button(&w, "cmdAdd"), Qt::LeftButton);
    QVERIFY(!shown(&w, "fraPassword"));
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Save"));
    QTest::mousePress(button(&w, "cmdAdd"), Qt::RightButton);
    QVERIFY(shown(&w, "fraPassword"));
}

void TestOlderWorkbookImport::challanBoundary_data()
{
    QTest::addColumn<double>("deposited");   // by the challan's rows
    QTest::addColumn<bool>("passes");
    QTest::newRow("equal to the challan") << 15000.0 << true;
    QTest::newRow("one rupee over") << 15001.0 << false;
    QTest::newRow("one paisa over") << 15000.01 << false;
    QTest::newRow("well over") << 16000.0 << false;
}

// A challan of 20,000; column O sums 5,000 (3,000 and a text "2,000"), also from a row below the
// first blank column A, which is not imported.
void TestOlderWorkbookImport::challanBoundary()
{
    QFETCH(double, deposited);
    QFETCH(bool, passes);
    auto s = MakeStatement(S("26Q"), 20000, deposited);
    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    const QString path = WriteBook(s->home.file(S("b.xlsx")),
                                   {{S("Deductee"), S("Sr. No. (414)"), {}, {{2, Cells{{15, 3000}}}, {5, Cells{{15, S("2,000")}}}}}});
    RunImport(w, path);
    if (passes) {
        QCOMPARE(s->fakes.messages.texts(), QStringList({S("Process Completed")}));
        QCOMPARE(w.result(), int(QDialog::Accepted));
    } else {
        QCOMPARE(s->fakes.messages.texts(), QStringList({S("Total Tax Deposited should not be more than the Challan Amount.")}));
        QCOMPARE(s->fakes.messages.shown.first().icon, MsgIcon::Critical);
        QVERIFY(!shown(&w, "fmSelectExcel"));
        QVERIFY(!shown(&w, "cmdReadExcel"));   // the code must be given again
        QVERIFY(button(&w, "cmdAdd")->isEnabled());
        QVERIFY(button(&w, "cmdModify")->isEnabled());
        QVERIFY(w.isVisible());
    }
    QVERIFY(Stored(*s).isEmpty());
}

void TestOlderWorkbookImport::checksInOrder_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("columnO");       // column O of row 2; 10,000 takes the challan over
    QTest::addColumn<QString>("a1");
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<QString>("message");
    const QString over = S("Total Tax Deposited should not be more than the Challan Amount.");
    const QString layout = S("Select Correct Excel Sheet");
    const QString wrong = S("Wrong Excel File");
    const QString done = S("Process Completed");
    QTest::newRow("all three fail: the challan first") << S("26Q") << 10000 << S("Sr (999)") << S("deductee") << over;
    QTest::newRow("tag and sheet fail: the tag") << S("26Q") << 0 << S("Sr (999)") << S("deductee") << layout;
    QTest::newRow("challan and tag fail") << S("27Q") << 10000 << S("Sr (313)") << S("Deductee") << over;
    QTest::newRow("sheet only") << S("26Q") << 0 << S("Sr (414)") << S("deductee") << wrong;
    QTest::newRow("24Q with the 26Q tag") << S("24Q") << 0 << S("Sr (414)") << S("Deductee") << layout;
    QTest::newRow("24Q tag") << S("24Q") << 0 << S("Sr (313)") << S("Deductee") << done;
    QTest::newRow("27EQ takes any A1") << S("27EQ") << 0 << S("anything") << S("Deductee") << done;
    QTest::newRow("27EQ without the sheet") << S("27EQ") << 0 << S("anything") << S("Other") << wrong;
}

void TestOlderWorkbookImport::checksInOrder()
{
    QFETCH(QString, form);
    QFETCH(int, columnO);
    QFETCH(QString, a1);
    QFETCH(QString, sheetName);
    QFETCH(QString, message);
    auto s = MakeStatement(form, 10000, 300);
    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    const QString path = WriteBook(s->home.file(S("c.xlsx")), {{sheetName, a1, {}, {{2, Cells{{15, columnO}}}}}});
    RunImport(w, path);
    QCOMPARE(s->fakes.messages.texts(), QStringList({message}));
    if (message == S("Select Correct Excel Sheet") || message == S("Wrong Excel File")) {
        QVERIFY(shown(&w, "fmSelectExcel"));
        QCOMPARE(text(&w, "txtExcelSheet"), S(""));
        QVERIFY(!button(&w, "cmdAdd")->isEnabled());
    }
    QVERIFY(Stored(*s).isEmpty());
}

// A "Deductee" sheet the workbook holds as a chart or macro sheet is refused for what it is, before
// the front sheet is looked at, and the workbook can be chosen again; its name is matched in its
// letter case, as a worksheet's is.
void TestOlderWorkbookImport::deducteeSheetThatIsNoWorksheet_data()
{
    QTest::addColumn<SheetList>("sheets");
    QTest::addColumn<QString>("message");
    QTest::newRow("a chart") << SheetList{{"Notes", "worksheet"}, {"Deductee", "chartsheet"}}
                             << S("The sheet \"Deductee\" of the workbook is a chart: it holds no cells to import.");
    QTest::newRow("a macro sheet") << SheetList{{"Deductee", "macrosheet"}, {"Notes", "worksheet"}}
                                   << S("The sheet \"Deductee\" of the workbook is a macro sheet: it holds no cells to import.");
    QTest::newRow("in other letters") << SheetList{{"Notes", "worksheet"}, {"deductee", "chartsheet"}}
                                      << S("Select Correct Excel Sheet");
}

void TestOlderWorkbookImport::deducteeSheetThatIsNoWorksheet()
{
    QFETCH(SheetList, sheets);
    QFETCH(QString, message);
    auto s = MakeStatement(S("26Q"), 10000, 300);
    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    const QString path = s->home.file(S("charts.xlsx"));
    QVERIFY(test::WriteXlsxOfSheets(path, sheets));
    RunImport(w, path);
    QCOMPARE(s->fakes.messages.texts(), QStringList({message}));
    QVERIFY(shown(&w, "fmSelectExcel"));
    QCOMPARE(text(&w, "txtExcelSheet"), S(""));
    QVERIFY(Stored(*s).isEmpty());
}

void TestOlderWorkbookImport::emptyPathAndCancel()
{
    auto s = MakeStatement(S("26Q"), 100000, 300);
    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    QVERIFY(shown(&w, "fmSelectExcel"));
    // The frame and the access-code frame keep the window within a 1280x720 screen.
    QTest::mousePress(button(&w, "cmdAdd"), Qt::RightButton);
    w.layout()->activate();
    QVERIFY2(w.frameGeometry().height() <= 720 && w.frameGeometry().width() <= 1280,
             qPrintable(QStringLiteral("%1x%2").arg(w.frameGeometry().width()).arg(w.frameGeometry().height())));
    QVERIFY(!button(&w, "cmdAdd")->isEnabled());
    QVERIFY(!button(&w, "cmdModify")->isEnabled());
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
    RunImport(w, S(""));
    QCOMPARE(s->fakes.messages.texts(), QStringList({S("Please Select a Excel Sheet")}));
    box(&w, "txtExcelSheet")->setText(S("/some/path.xls"));
    button(&w, "cmdCancel")->click();
    QVERIFY(!shown(&w, "fmSelectExcel"));
    QCOMPARE(text(&w, "txtExcelSheet"), S(""));
    QVERIFY(shown(&w, "cmdReadExcel"));
    // The commands come back with a click on a deductee, the one on screen or another.
    auto* list = child<QTableView>(&w, "lstDeductee");
    for (int row : {0, 1}) {
        for (const char* name : {"cmdAdd", "cmdModify", "cmdDelete"})
            QVERIFY2(!button(&w, name)->isEnabled(), name);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 1)).center());
        QCOMPARE(text(&w, "txtCoName"), row == 0 ? S("First") : S("Second"));
        for (const char* name : {"cmdAdd", "cmdModify", "cmdDelete"})
            QVERIFY2(button(&w, name)->isEnabled(), name);
        button(&w, "cmdReadExcel")->click();
        button(&w, "cmdCancel")->click();
    }
}

// Cancelled while an addition is open: the lists are closed, so Save and Cancel come back at once.
void TestOlderWorkbookImport::cancelWhileAdding()
{
    auto s = MakeStatement(S("26Q"), 100000, 300);
    frmTrans w(s->session);
    w.show();
    button(&w, "cmdAdd")->click();
    OpenWorkbookFrame(w);
    for (const char* name : {"cmdAdd", "cmdModify", "cmdDelete"})
        QVERIFY2(!button(&w, name)->isEnabled(), name);
    button(&w, "cmdCancel")->click();
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Save"));
    QVERIFY(button(&w, "cmdAdd")->isEnabled());
    QVERIFY(button(&w, "cmdModify")->isEnabled());
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());
}

// Three rows, the second without a name: the first is stored (its amount typed "1,00,000" read
// whole), the second is refused by the editor's checks and its message names it, the third is
// never read; the editor stays open and browsing.
void TestOlderWorkbookImport::threeRowsSecondRefused()
{
    auto s = MakeStatement(S("26Q"), 100000, 300);
    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    const QString path = WriteBook(
        s->home.file(S("rows.xlsx")),
        {{S("Other"), S("x"), {}, {}},
         {S("Deductee"), S("Sr. No. (414)"),
          {DataRow(1, S("Imported one"), S("1,00,000"), 100), DataRow(2, S(""), 5000, 100),
           DataRow(3, S("Imported three"), 5000, 100)},
          {}}},
        0);
    RunImport(w, path);
    QCOMPARE(Stored(*s), QStringList({S("3|A|Imported one|ABCPZ9876K|100000|2009-08-15|2009-08-16|100|N")}));
    const QStringList messages = s->fakes.messages.texts();
    QCOMPARE(messages.size(), 2);   // the check's own message, then where the import stopped
    QVERIFY2(messages.last().contains(S("row 2 of the workbook (sheet row 3)")), qPrintable(messages.last()));
    QVERIFY(messages.last().contains(S("Rows stored before it: 1.")));
    QVERIFY(w.isVisible());
    QCOMPARE(w.property("editState").value<frmTrans::EditState>(), frmTrans::EditState::Browse);
    QVERIFY(!shown(&w, "fmSelectExcel"));
    QVERIFY(button(&w, "cmdAdd")->isEnabled());

    // A later addition by hand takes the next serial by the usual rule.
    button(&w, "cmdAdd")->click();
    QCOMPARE(button(&w, "cmdAdd")->text(), S("&Save"));
}

void TestOlderWorkbookImport::amountRefusedByItsBox_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<double>("amount");
    QTest::addColumn<QString>("message");
    QTest::newRow("TDS") << 9 << 100.001 << S("Only 2 decimal places are allowed");
    QTest::newRow("surcharge") << 10 << 0.001 << S("Only 2 decimal places are allowed");
    QTest::newRow("tax deposited") << 15 << 100.001 << S("Please enter maximum 2 digits after decimal places");
}

// The import stores through the editor's save, which checks each box as leaving it would: an
// amount of three decimals stops the import at its row with the box's own message.
void TestOlderWorkbookImport::amountRefusedByItsBox()
{
    QFETCH(int, column);
    QFETCH(double, amount);
    QFETCH(QString, message);
    auto s = MakeStatement(S("26Q"), 100000, 300);
    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    Cells refused = DataRow(2, S("Three decimals"), 5000, 100);
    refused[column] = amount;
    RunImport(w, WriteBook(s->home.file(S("decimals.xlsx")),
                           {{S("Deductee"), S("Sr. No. (414)"),
                             {DataRow(1, S("Imported one"), 5000, 100), refused, DataRow(3, S("Imported three"), 5000, 100)},
                             {}}}));
    QCOMPARE(Stored(*s), QStringList({S("3|A|Imported one|ABCPZ9876K|5000|2009-08-15|2009-08-16|100|N")}));
    const QStringList messages = s->fakes.messages.texts();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.first(), message);
    QVERIFY2(messages.last().contains(S("row 2 of the workbook (sheet row 3)")), qPrintable(messages.last()));
}

void TestOlderWorkbookImport::keyboardAfterTheStop_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("a row the editor refuses") << S("row refused");
    QTest::newRow("an amount its box refuses") << S("amount refused");
    QTest::newRow("over the challan") << S("challan exceeded");
}

// Read From Excel reached by mouse and keys; once the import stops and its message is closed, the
// keyboard is with the command row: Enter there starts an addition at once.
void TestOlderWorkbookImport::keyboardAfterTheStop()
{
    QFETCH(QString, stop);
    auto s = MakeStatement(S("26Q"), stop == S("challan exceeded") ? 300 : 100000, 300);
    frmTrans w(s->session);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    QTest::mousePress(button(&w, "cmdAdd"), Qt::RightButton);
    QTest::keyClicks(box(&w, "txtPassword"), S("QuBinta"));
    QTest::keyClick(box(&w, "txtPassword"), Qt::Key_Return);
    QTest::mouseClick(button(&w, "cmdReadExcel"), Qt::LeftButton);
    Cells refused = DataRow(2, stop == S("row refused") ? S("") : S("Three decimals"), 5000, 100);
    if (stop == S("amount refused"))
        refused[10] = 0.001;
    const QString path = WriteBook(s->home.file(S("stop.xlsx")),
                                   {{S("Deductee"), S("Sr. No. (414)"), {DataRow(1, S("Imported one"), 5000, 100), refused}, {}}});
    QLineEdit* pathBox = box(&w, "txtExcelSheet");
    QCOMPARE(QApplication::focusWidget(), pathBox);
    QTest::keyClicks(pathBox, path);
    QTest::mouseClick(button(&w, "cmdOk"), Qt::LeftButton);
    QVERIFY(!s->fakes.messages.shown.isEmpty());
    QVERIFY(!shown(&w, "fmSelectExcel"));
    QCoreApplication::processEvents();

    QCOMPARE(QApplication::focusWidget(), button(&w, "cmdAdd"));
    QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Return);   // where the keyboard is
    QCOMPARE(w.property("editState").value<frmTrans::EditState>(), frmTrans::EditState::Adding);
}

// Every row stored with consecutive serials, silently; "Process Completed" closes the editor.
void TestOlderWorkbookImport::allRowsStoredThenCloses()
{
    auto s = MakeStatement(S("26Q"), 100000, 300);
    RecordPartyBuckets(s->db());
    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    Sheet sheet{S("Deductee"), S("Sr. No. (414)"),
                {DataRow(1, S("One"), 1000, 100), DataRow(2, S("Two"), S("12,345.50"), 50)}, {}};
    // A row below the first blank column A is not imported.
    sheet.extra[5] = DataRow(9, S("Below"), 1000, 10);
    RunImport(w, WriteBook(s->home.file(S("all.xlsx")), {sheet}));
    QCOMPARE(s->fakes.messages.texts(), QStringList({S("Process Completed")}));
    QCOMPARE(Stored(*s), QStringList({S("3|A|One|ABCPZ9876K|1000|2009-08-15|2009-08-16|100|N"),
                                      S("4|A|Two|ABCPZ9876K|12345.5|2009-08-15|2009-08-16|50|N")}));
    QCOMPARE(w.result(), int(QDialog::Accepted));
    // The records beside the rows follow them, made up at the import's end: the line numbers the
    // two took, and their parties counted.
    QCOMPARE(s->db().scalar(S("SELECT group_concat(Number || ':' || COALESCE(Added, '-'), ' ') FROM"
                              " (SELECT Number, Added FROM TranLineRecord ORDER BY Number)")).toString(),
             S("11.0:- 12.0:1 13.0:1"));
    QCOMPARE(s->db().scalar(S("SELECT SUM(Parties) FROM TranPartyBuckets")).toInt(),
             s->db().scalar(S("SELECT count(*) FROM (SELECT 1 FROM Tran GROUP BY PartyName, Pan)")).toInt());
}

// Cancel once rows have been stored (the editor stores each as it goes): the window takes back
// every row of the import, says so, and stays browsing with the workbook frame open.
void TestOlderWorkbookImport::cancelledTakesBackTheRows()
{
    auto s = MakeStatement(S("26Q"), 100000, 300);
    DeducteeWorkbooks workbooks = ExchangeWorkbooks();
    int storedAtCancel = 0;
    workbooks.importOlderWorkbook = [&s, &storedAtCancel](older::DeducteeEntry& entry, const StatementPeriod& period,
                                                          const QString& path, const std::function<bool(int)>&) {
        return older::ImportDeducteeWorkbook(entry, period, path, [&s, &storedAtCancel](int) {
            storedAtCancel = s->db().scalar(S("SELECT COUNT(*) FROM RTran")).toInt();
            return storedAtCancel == 0;
        });
    };
    SetDeducteeWorkbooks(workbooks);
    const auto restore = qScopeGuard([] { SetDeducteeWorkbooks(ExchangeWorkbooks()); });

    frmTrans w(s->session);
    w.show();
    OpenWorkbookFrame(w);
    Sheet sheet{S("Deductee"), S("Sr. No. (414)"), {}, {}};
    for (int k = 1; k <= 300; ++k)
        sheet.rows.append(DataRow(k, QStringLiteral("Party %1").arg(k), 1000, 10));
    RunImport(w, WriteBook(s->home.file(S("many.xlsx")), {sheet}));
    QVERIFY(storedAtCancel > 0);
    QCOMPARE(s->fakes.messages.texts(), QStringList({CancelledReadingMessage()}));
    QCOMPARE(s->fakes.messages.shown[0].icon, kCancelledReadingIcon);
    QCOMPARE(Stored(*s), QStringList());
    QCOMPARE(s->db().transactionDepth(), 0);
    QVERIFY(w.isVisible());
    QCOMPARE(w.property("editState").value<frmTrans::EditState>(), frmTrans::EditState::Browse);
    QVERIFY(shown(&w, "fmSelectExcel"));
}

QTEST_MAIN(TestOlderWorkbookImport)
#include "tst_olderworkbookimport.moc"
