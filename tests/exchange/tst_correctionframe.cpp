// The "Import From Excel" frame of the deductee editor: the marker file that shows its button,
// the frame over the correction screen, the workbook choice, the import of each form, Cancel.
#include "CorrectionFixture.h"
#include "deductee/DeducteeFixture.h"
#include "exchange/ExchangeWorkbooks.h"
#include "platform/DateBox.h"
#include "platform/WorkbookMessages.h"
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// Gives the statement one challan and two filed deductees. The challan is period "1" under section
// 194, with 5000 of tax. The deductees sit at serials 1 and 2, with document numbers 10 and 11.
// The Modify workbook and the list checks below rely on exactly these rows.
void FillStatement(Statement& s)
{
    s.fx->row(S("Challan"), {{S("Period"), S("1")}, {S("TDSCD"), S("194")}, {S("TdsAmt"), 5000}, {S("TDSSUR"), 0},
                             {S("EduCess"), 0}, {S("TDSINT"), 0}, {S("TDSOTH"), 0}, {S("IntAllot"), 0}, {S("OthsAllot"), 0}});
    s.fullTran(10, 1, S("First"), 100);
    s.fullTran(11, 2, S("Second"), 200);
}

// The sheet column of the amount paid: 10 on Form 27Q, 11 on the others.
int PaidColumn(const QString& form) { return form == u"27Q" ? 10 : 11; }

// A workbook with the form sheet of `welcomeForm` and a Modify row of deductee 2 of challan 1.
QString ModifyWorkbook(Statement& s, const QString& welcomeForm, const QString& form)
{
    // The welcome sheet carries "<form> corrections" for the form check and comes first; the
    // deductee sheet comes second. The trailing 1 equals the deductee sheet's index, as the 0 does
    // in the one-sheet workbooks below. Serial 2 of challan "1" is document 11, so the expected
    // RTran row starts 11|2|U and carries 2500 as the amount paid.
    return WriteWorkbook(s.home.file(S("corrections.xlsx")),
                         {WelcomeSheet(welcomeForm + S(" corrections")),
                          DeducteeSheet({Cells{{1, S("Modify")}, {2, 2}, {3, S("1")}, {PaidColumn(form), 2500}}})},
                         1);
}

// QAbstractButton::click() acts on an enabled button whether or not it is shown, so tests that
// write no marker file still open the frame this way.
void OpenFrame(frmTransFVU3& w) { button(&w, "cmdReadExcel")->click(); }

} // namespace

// Drives frmTransFVU3 as a user would: it clicks named buttons and types into named boxes. It
// checks the dialogs through the fakes and the stored rows through the statement's dumps.
class TestCorrectionFrame : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The editors reach the exchange as app's wiring installs it.
    void initTestCase() { SetDeducteeWorkbooks(ExchangeWorkbooks()); }
    void markerShowsButton_data();
    void markerShowsButton();
    void frameOpensOverTheScreenAndCancels();
    void emptyPathRefused();
    void browseFillsThePath();
    void importOfEachForm_data();
    void importOfEachForm();
    void failureStoresNothing();
    void fullDiskSaidPlainly();
    void refusingDiskSaidPlainly_data();
    void refusingDiskSaidPlainly();
    void pendingAddTakesAFreeSerial();
};

void TestCorrectionFrame::markerShowsButton_data()
{
    QTest::addColumn<bool>("marker");
    QTest::newRow("marker file") << true;
    QTest::newRow("no marker file") << false;
}

// Only the presence of ImpCorrection.txt in the statement's home counts, since the file is written
// empty. It is written before the editor is built and shown, and the button's visibility is read
// right after.
void TestCorrectionFrame::markerShowsButton()
{
    QFETCH(bool, marker);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    if (marker)
        s.home.writeFile(S("ImpCorrection.txt"), "");
    frmTransFVU3 w(s.session);
    w.show();
    QCOMPARE(shown(&w, "cmdReadExcel"), marker);
    // The caption is the same in both cases; only the visibility follows the marker.
    QCOMPARE(button(&w, "cmdReadExcel")->text(), S("Import From Excel"));
    // Neither the frame nor its count label shows when the editor opens.
    QVERIFY(!shown(&w, "fmSelectExcel"));
    QVERIFY(!shown(&w, "lblNoOfRecord"));
}

// Opening the frame clears any path left in the box and disables Add, Modify and Delete. Cancel
// hides the frame, clears the path again and enables the three buttons, all without a message.
void TestCorrectionFrame::frameOpensOverTheScreenAndCancels()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    s.home.writeFile(S("ImpCorrection.txt"), "");
    frmTransFVU3 w(s.session);
    w.show();
    // Selecting the first list row enables Delete, so the check after opening shows the frame
    // disables a button that was on, not one already off.
    showRow(&w, 0);
    QVERIFY(button(&w, "cmdDelete")->isEnabled());
    // Text put in the box before the frame opens, to show that opening empties it.
    setText(&w, "txtExcelSheet", S("left over"));

    OpenFrame(w);
    QWidget* frame = child<QWidget>(&w, "fmSelectExcel");
    QVERIFY(shown(frame));
    QVERIFY(frame->isVisible());
    QCOMPARE(text(&w, "txtExcelSheet"), S(""));
    QCOMPARE(text(&w, "lblSelectExcelSheet"), S("Select Excel sheet"));
    QCOMPARE(button(&w, "cmdBrowse")->text(), S("...."));
    QCOMPARE(button(&w, "cmdOk")->text(), S("&Ok"));
    QCOMPARE(button(&w, "cmdCancel")->text(), S("&Cancel"));
    for (const char* name : {"cmdAdd", "cmdModify", "cmdDelete"})
        QVERIFY2(!button(&w, name)->isEnabled(), name);
    // In front of the correction screen, inside the window, its controls usable.
    QWidget* edit = child<QWidget>(&w, "fmEdit");
    // Both rectangles are mapped into the window's coordinates so they can be compared. The frame
    // must overlap the edit area and lie wholly inside the window.
    const QRect editRect(edit->mapTo(&w, QPoint(0, 0)), edit->size());
    const QRect frameRect(frame->mapTo(&w, QPoint(0, 0)), frame->size());
    QVERIFY(editRect.intersects(frameRect));
    QVERIFY(w.rect().contains(frameRect));
    QVERIFY(box(&w, "txtExcelSheet")->isEnabled());
    // childAt at the frame's centre must return the frame or one of its descendants, which holds
    // only if no other widget covers the frame at that point.
    QCOMPARE(w.childAt(frameRect.center()) == frame || frame->isAncestorOf(w.childAt(frameRect.center())), true);
    QVERIFY(!shown(&w, "lblNoOfRecord"));

    // A path is typed and then Cancel is pressed: the box is emptied, so the next opening starts
    // blank.
    QTest::keyClicks(box(&w, "txtExcelSheet"), S("/somewhere/book.xls"));
    button(&w, "cmdCancel")->click();
    QVERIFY(!shown(frame));
    QCOMPARE(text(&w, "txtExcelSheet"), S(""));
    for (const char* name : {"cmdAdd", "cmdModify", "cmdDelete"})
        QVERIFY2(button(&w, name)->isEnabled(), name);
    QVERIFY(s.fakes.messages.shown.isEmpty());
}

// No marker file is written here, yet the frame still opens through the hidden button. Ok with an
// empty box gives one message and moves the focus to the path box.
void TestCorrectionFrame::emptyPathRefused()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    // QApplication::focusWidget reports the focus of the active window, so the editor is made
    // active before the focus check.
    QApplication::setActiveWindow(&w);
    OpenFrame(w);
    // Focus is put on Ok first, so the comparison below shows that the refusal moves it to the
    // path box.
    button(&w, "cmdOk")->setFocus();
    button(&w, "cmdOk")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("Please Select a Excel Sheet")});
    QCOMPARE(s.fakes.messages.shown[0].title, kDefaultTitle);
    QCOMPARE(s.fakes.messages.shown[0].buttons, MsgButtons::Ok);
    QCOMPARE(QApplication::focusWidget(), box(&w, "txtExcelSheet"));
    // The refused path leaves RTran untouched.
    QVERIFY(s.rtranRows().isEmpty());

    // A path of blanks is no empty path: it is tried, and is no workbook.
    s.fakes.messages.shown.clear();
    // Blanks are not trimmed. The path is tried as given and fails with the reader's no-such-file
    // text rather than the empty-path prompt.
    setText(&w, "txtExcelSheet", S("   "));
    button(&w, "cmdOk")->click();
    QCOMPARE(s.fakes.messages.texts().size(), 1);
    QCOMPARE(s.fakes.messages.texts()[0], QString::fromLatin1(CannotOpenFile) + S(": the file does not exist"));
}

// The fake file dialog hands back queued answers in order. With the queue empty, the second click
// stands for a cancelled dialog.
void TestCorrectionFrame::browseFillsThePath()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    OpenFrame(w);
    s.fakes.dialogs.results.enqueue(S("/data/corrections.xls"));
    button(&w, "cmdBrowse")->click();
    QCOMPARE(text(&w, "txtExcelSheet"), S("/data/corrections.xls"));
    // One filter is offered, for .xls only, though the workbooks typed into the box in these tests
    // are .xlsx.
    QCOMPARE(s.fakes.dialogs.filters, QStringList{S("*.xls (*.xls)")});
    // Cancelling the dialog keeps the path.
    button(&w, "cmdBrowse")->click();
    QCOMPARE(text(&w, "txtExcelSheet"), S("/data/corrections.xls"));
}

// Each row gives the statement's form, the form written into the welcome sheet, and the messages
// and RTran rows expected after Ok. On 27EQ nothing is shown or stored. A welcome sheet of another
// form gives the refusal that names the statement's form.
void TestCorrectionFrame::importOfEachForm_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("welcome");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("rtran");
    const QStringList imported = {S("1 - Records has been successfully imported. ")};
    // The one row the Modify workbook leaves: document 11, serial 2, mode U and 2500 in the amount
    // column, with N in one column and null in the rest.
    const QStringList modified = {S("11|2|U|<null>|<null>|<null>|<null>|2500|<null>|<null>|<null>|<null>|<null>|<null>|"
                                    "<null>|<null>|N|<null>|<null>|<null>")};
    QTest::newRow("24Q") << S("24Q") << S("24Q") << imported << modified;
    QTest::newRow("26Q") << S("26Q") << S("26Q") << imported << modified;
    QTest::newRow("27Q") << S("27Q") << S("27Q") << imported << modified;
    QTest::newRow("27EQ: nothing happens") << S("27EQ") << S("27EQ") << QStringList() << QStringList();
    QTest::newRow("workbook of another form") << S("24Q") << S("26Q") << QStringList{S("Please Select Valid File Format for 24Q")}
                                              << QStringList();
}

// The workbook is written after the frame opens and its path is typed in, the same route a user
// takes.
void TestCorrectionFrame::importOfEachForm()
{
    QFETCH(QString, form);
    QFETCH(QString, welcome);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, rtran);
    Statement s(form, S("2020-2021"), S("Q2"));
    FillStatement(s);
    s.home.writeFile(S("ImpCorrection.txt"), "");
    frmTransFVU3 w(s.session);
    w.show();
    // Column 1 of both list rows, taken before the import, to show that the import leaves the list
    // as it was.
    const QStringList listBefore = {listModel(&w)->cellText(0, 1), listModel(&w)->cellText(1, 1)};
    OpenFrame(w);
    // The welcome form and the statement's form differ only in the mismatch row. The statement's
    // form alone picks the paid column: 10 on 27Q, 11 otherwise.
    const QString path = ModifyWorkbook(s, welcome, form);
    QTest::keyClicks(box(&w, "txtExcelSheet"), path);
    button(&w, "cmdOk")->click();

    QCOMPARE(s.fakes.messages.texts(), messages);
    QCOMPARE(s.rtranRows(), rtran);
    // The frame stays with its path, the entry buttons stay disabled, the list as it was.
    QVERIFY(shown(&w, "fmSelectExcel"));
    QCOMPARE(text(&w, "txtExcelSheet"), path);
    for (const char* name : {"cmdAdd", "cmdModify", "cmdDelete"})
        QVERIFY2(!button(&w, name)->isEnabled(), name);
    QCOMPARE(listModel(&w)->rowCount(), 2);
    QCOMPARE((QStringList{listModel(&w)->cellText(0, 1), listModel(&w)->cellText(1, 1)}), listBefore);
}

// The trigger aborts any UPDATE of RTran, so only a second write to a row stored earlier in the
// same import fails. The editor catches what ImportCorrectionWorkbook throws (the import test's
// failureStoresNothing expects a DbError from it) and shows it as Critical. The first row's insert
// goes back with the rest.
void TestCorrectionFrame::failureStoresNothing()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    s.fx->sql(S("CREATE TRIGGER refuse BEFORE UPDATE ON RTran BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    frmTransFVU3 w(s.session);
    w.show();
    OpenFrame(w);
    // The second row changes the first row's correction: the database refuses it.
    setText(&w, "txtExcelSheet",
            WriteWorkbook(s.home.file(S("twice.xlsx")),
                          {DeducteeSheet({Cells{{1, S("U")}, {2, 1}, {3, S("1")}, {11, 10}},
                                          Cells{{1, S("U")}, {2, 1}, {3, S("1")}, {11, 20}}})},
                          0));
    button(&w, "cmdOk")->click();
    QCOMPARE(s.fakes.messages.shown.size(), 1);
    QVERIFY(s.fakes.messages.texts()[0].startsWith(S("The workbook was not imported; nothing was stored: ")));
    QCOMPARE(s.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QVERIFY(s.rtranRows().isEmpty());
    // Depth 0 shows that the import's transaction was closed after the failure rather than left
    // open.
    QCOMPARE(s.db().transactionDepth(), 0);
}

// The working database's disk full on the way (the database held at the pages it has): the user
// is told so in plain words, nothing of the workbook is stored, and once there is room the same
// workbook imports.
void TestCorrectionFrame::fullDiskSaidPlainly()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    QList<Cells> rows;
    // Adds 398 more filed deductees at serials 3 to 400, with document numbers 13 to 410. Each
    // gets a U row that renames it and sets its amount, so storing the workbook needs more pages
    // than the database has.
    for (int serial = 3; serial <= 400; ++serial) {
        s.fullTran(serial + 10, serial, S("Deductee %1").arg(serial), 100);
        rows << Cells{{1, S("U")}, {2, serial}, {3, S("1")}, {8, S("Renamed %1").arg(serial)}, {11, 1000 + serial}};
    }
    const QString book = WriteWorkbook(s.home.file(S("many.xlsx")), {DeducteeSheet(rows)}, 0);
    const QStringList tranBefore = s.tranRows();
    frmTransFVU3 w(s.session);
    w.show();
    OpenFrame(w);
    setText(&w, "txtExcelSheet", book);
    // Setting max_page_count to the current page_count lets the database keep what it holds but
    // grow no further. The first write that needs a new page therefore fails as a full disk.
    const qint64 pages = s.db().scalar(S("PRAGMA page_count")).toLongLong();
    s.db().exec(S("PRAGMA max_page_count = %1").arg(pages));
    button(&w, "cmdOk")->click();
    QCOMPARE(s.fakes.messages.texts(),
             QStringList{S("The workbook was not imported; nothing was stored: the disk that holds the working database is"
                           " full.\nNothing else was changed. Make room on that disk, then try again.")});
    QCOMPARE(s.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QVERIFY(s.rtranRows().isEmpty());
    // Tran is compared whole, since the filed rows must come through the rollback unchanged.
    QCOMPARE(s.tranRows(), tranBefore);
    QCOMPARE(s.db().transactionDepth(), 0);

    // Raises the cap far above what the import needs, and the same workbook then imports: 400 − 3
    // + 1 = 398 rows.
    s.db().exec(S("PRAGMA max_page_count = 1073741823"));
    s.fakes.messages.shown.clear();
    setText(&w, "txtExcelSheet", book);
    button(&w, "cmdOk")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("398 - Records has been successfully imported. ")});
    QCOMPARE(s.rtranRows().size(), 398);
}

// The working database's disk failing its reads, or its quota reached, as the workbook is stored:
// said for what it is, never in SQLite's words; nothing of the workbook is stored.
void TestCorrectionFrame::refusingDiskSaidPlainly_data()
{
    QTest::addColumn<RefusingDisk::Fault>("fault");
    QTest::addColumn<QString>("said");
    QTest::newRow("reads failing") << RefusingDisk::Fault::ReadFails
                                   << S("the working database could not be read (the disk may be failing, or the file was moved"
                                        " or damaged).\nNothing else was changed. Check the disk, then try again.");
    QTest::newRow("quota") << RefusingDisk::Fault::Quota
                           << S("the disk that holds the working database is full.\nNothing else was changed. Make room on"
                                " that disk, then try again.");
}

// The database is reopened on a RefusingDisk of the given kind before the editor is built. Room is
// cut to 0 only after the frame is open and the path is typed, so the editor's own loading is not
// refused.
void TestCorrectionFrame::refusingDiskSaidPlainly()
{
    QFETCH(RefusingDisk::Fault, fault);
    QFETCH(QString, said);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    const QStringList tranBefore = s.tranRows();
    const QString book = WriteWorkbook(s.home.file(S("one.xlsx")),
                                       {DeducteeSheet({Cells{{1, S("U")}, {2, 1}, {3, S("1")}, {11, 1500}}})}, 0);
    const std::unique_ptr<RefusingDisk> disk = s.reopenOnRefusingDisk(fault);
    frmTransFVU3 w(s.session);
    w.show();
    OpenFrame(w);
    setText(&w, "txtExcelSheet", book);
    disk->setRoom(0);
    button(&w, "cmdOk")->click();
    // At least one refusal shows that the import's writes actually reached the refusing disk.
    QVERIFY(disk->refusals() > 0);
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("The workbook was not imported; nothing was stored: ") + said});
    QCOMPARE(s.fakes.messages.shown[0].icon, MsgIcon::Critical);
    // Room is given back before the checks below read the database, so the checks themselves are
    // not refused.
    disk->setRoom(qint64(1) << 40);
    QVERIFY(s.rtranRows().isEmpty());
    QCOMPARE(s.tranRows(), tranBefore);
    QCOMPARE(s.db().transactionDepth(), 0);
}

// An add is left in progress while the workbook adds a deductee. The import takes serial 3 and
// document 12. Saving the pending add afterwards takes serial 4 and document 13, so the two do not
// meet at one serial.
void TestCorrectionFrame::pendingAddTakesAFreeSerial()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    FillStatement(s);
    frmTransFVU3 w(s.session);
    w.show();
    button(&w, "cmdAdd")->click();   // the add in progress would take serial 3
    QCOMPARE(editState(w), frmTransFVU3::EditState::Adding);

    OpenFrame(w);
    setText(&w, "txtExcelSheet",
            WriteWorkbook(s.home.file(S("add.xlsx")),
                          {DeducteeSheet({Cells{{1, S("Add")}, {3, S("1")}, {8, S("Imported")}, {11, 1000}, {16, 100}}})}, 0));
    button(&w, "cmdOk")->click();
    QCOMPARE(s.fakes.messages.texts(), QStringList{S("1 - Records has been successfully imported. ")});
    // This Cancel closes the frame; the editor is back in the add it was in.
    button(&w, "cmdCancel")->click();
    // The add goes on: Save and Cancel usable, Delete not.
    QVERIFY(button(&w, "cmdAdd")->isEnabled());
    QVERIFY(button(&w, "cmdModify")->isEnabled());
    QVERIFY(!button(&w, "cmdDelete")->isEnabled());

    QTest::keyClicks(box(&w, "txtRPan"), S("abcpz9876k"));
    choose(&w, "cmbRCode", S("1"));
    QTest::keyClicks(child<QWidget>(&w, "txtRCoName"), S("Typed"));
    child<DateBox>(&w, "mskRPayDate")->setDate(QDate(2020, 8, 15));
    child<DateBox>(&w, "mskRDEDDate")->setDate(QDate(2020, 8, 15));
    QTest::keyClicks(box(&w, "txtRGross"), S("5000"));
    QTest::keyClicks(box(&w, "txtRRate"), S("10"));
    QTest::keyClicks(box(&w, "txtRTds"), S("500"));
    QTest::keyClicks(box(&w, "txtRPaid"), S("500"));
    choose(&w, "cmbTdsCode(1)", S("194"));
    // With an add in progress, cmdAdd acts as the save button.
    button(&w, "cmdAdd")->click();
    QCOMPARE(s.fakes.messages.texts().last(), S("Record Updated Successfully"));
    // Tran holds the two filed rows, the imported row with no payment date, and the typed row
    // dated 15 August 2020. RTran holds the imported and typed rows as A rows.
    QCOMPARE(s.tranRows(), (QStringList{S("10|1|First|2020-08-10"), S("11|2|Second|2020-08-10"), S("12|3|Imported|<null>"),
                                        S("13|4|Typed|2020-08-15")}));
    QCOMPARE(s.dump(S("SELECT DocNo, DDSrNo, Mode, PartyName FROM RTran ORDER BY DDSrNo")),
             (QStringList{S("12|3|A|Imported"), S("13|4|A|Typed")}));
}

// QTEST_MAIN builds a QApplication, which the editor's widgets need.
QTEST_MAIN(TestCorrectionFrame)
#include "tst_correctionframe.moc"
