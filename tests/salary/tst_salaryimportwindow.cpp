// The salary import window offscreen: the sheet check, the sheet read by the name chosen, the
// closing messages, the template, and Exit showing the calling editor again.
#include "Controls.h"
#include "ProgressWatch.h"
#include "RefusingFiles.h"
#include "WorkbookFiles.h"
#include "SalaryFixture.h"
#include "Settle.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "hub/frmRMain.h"
#include "platform/WorkbookMessages.h"
#include "platform/WorkbookWriter.h"
#include "salary/SalaryEditor.h"
#include "salary/SalaryListModel.h"
#include "salary/SalaryImport.h"
#include "salary/frmImportSalaryDetails.h"
#include "salary/frmSalary1819.h"
#include <QApplication>
#include <optional>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QWindow>

using namespace mendora;
using mendora::test::SalaryStatement;
using mendora::test::button;
using mendora::test::choose;
using mendora::test::shown;
using mendora::test::ownEnabled;
using mendora::test::ProgressWatch;
using mendora::test::Settle;
using mendora::test::RecordedMessage;

namespace {

// A workbook whose first sheet, active when it opens, is not the import sheet.
QString WriteWorkbook(const QString& folder, const QList<QVariantList>& salaryRows)
{
    const QString path = folder + QStringLiteral("/salary.xlsx");
    WorkbookWriter out(path);
    out.addSheet(QStringLiteral("Notes"));
    out.writeHeading({QStringLiteral("Action"), QStringLiteral("SalRecNo"), QStringLiteral("EmpPan")});
    out.writeRow(2, {QStringLiteral("Add"), QVariant(), QStringLiteral("NOTESHEET1")});
    out.addSheet(kSalaryImportSheet);
    out.writeHeading(SalaryImportHeadings());
    for (int k = 0; k < salaryRows.size(); ++k)
        out.writeRow(k + 2, salaryRows[k]);
    out.setActiveSheet(0);
    if (!out.close())
        qFatal("workbook not written");
    return path;
}

QVariantList AddRow(const QString& pan)
{
    return {QStringLiteral("Add"), QVariant(), pan, QVariant(), QStringLiteral("EMPLOYEE"), QStringLiteral("W"),
            QDate(2023, 4, 1), QVariant()};
}

// Clicks a button of the modal window in front once it shows.
void ClickInModal(const char* name)
{
    QTimer::singleShot(0, qApp, [name] {
        for (int tries = 0; tries < 100; ++tries) {
            if (auto* w = qobject_cast<frmImportSalaryDetails*>(QApplication::activeModalWidget())) {
                if (qstrcmp(name, "close") == 0)
                    w->close();
                else
                    button(w, name)->click();
                return;
            }
            QCoreApplication::processEvents();
        }
        qFatal("no import window");
    });
}

// The hub of the 24Q 2023-24 Q4 statement, shown with its editors; its first activation's
// Deductor Details (for a deductor of type O) opens nothing. `wiredDeductor` is the window it
// opens otherwise.
struct ShownHub {
    explicit ShownHub(Session& s)
    {
        HubWindows::clear();
        WireHubWindows();
        wiredDeductor = HubWindows::find(kFrmDeductor);
        HubWindows::add(kFrmDeductor, [](Session&, QWidget*) -> QWidget* { return nullptr; });
        hub = new frmRMain(s);
        mendora::test::setText(hub, "txtFormNo", QStringLiteral("24Q"));
        mendora::test::setText(hub, "txtFYear", QStringLiteral("2023-2024"));
        mendora::test::setText(hub, "txtQuarter", QStringLiteral("Q4"));
        hub->show();
        hub->ShowEditorFrame();
    }
    ~ShownHub()
    {
        delete hub.data();
        HubWindows::clear();
    }
    ShownHub(const ShownHub&) = delete;
    ShownHub& operator=(const ShownHub&) = delete;

    QPointer<frmRMain> hub;
    HubWindowFactory wiredDeductor;
};

// Leaves the import window the way named: "Exit" (a click on Ex&it), "Esc", or "close box" (the
// window manager's close request, which its close box and Alt+F4 both send).
void LeaveImport(QWidget* import, const QString& how)
{
    if (how == u"Exit")
        QTest::mouseClick(button(import, "btnImportExitSalary"), Qt::LeftButton);
    else if (how == u"Esc")
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    else
        import->windowHandle()->close();
}

const QString kTypePrompt = QStringLiteral("Please select new deductor type before proceeding");

// The salary editor shown, if any.
QWidget* VisibleEditor()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmSalary1819*>(w) && w->isVisible())
            return w;
    return nullptr;
}

// The road of a statement whose deductor is of type O: from the hub's salary editor through the
// import, left as named, and back. Each Deductor Details the type prompt opens is left by Esc.
struct TypeORoad {
    explicit TypeORoad(const QString& how) : how(how), shownHub((prepare(st), st.s)), hub(shownHub.hub) {}
    TypeORoad(const TypeORoad&) = delete;
    TypeORoad& operator=(const TypeORoad&) = delete;
    ~TypeORoad() { QFile::remove(st.home.file(QStringLiteral("ImpCorrection.txt"))); }

    static void prepare(SalaryStatement& st)
    {
        st.row(1, 1, QVariant());
        st.fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("O")}});
        st.home.writeFile(QStringLiteral("ImpCorrection.txt"), "");
    }

    // Once the hub's first activation has asked (opening nothing), the editor opened from the hub
    // and active; Deductor Details the window the program opens from then on.
    bool openEditor()
    {
        if (!QTest::qWaitForWindowExposed(hub)
            || !QTest::qWaitFor([this] { return st.fakes.messages.texts() == QStringList{kTypePrompt}; }))
            return false;
        st.fakes.messages.shown.clear();
        HubWindows::add(kFrmDeductor, shownHub.wiredDeductor);
        QTest::mouseClick(button(hub, "cmdSalaryDetails"), Qt::LeftButton);
        QWidget* editor = VisibleEditor();
        if (!editor)
            return false;
        editor->activateWindow();
        return QTest::qWaitForWindowActive(editor);
    }

    // Clicks the editor's import button and drives the road until the editor shows again with no
    // window over it; `leaving` runs once the import window is left, `deductorClosed` after each
    // Esc on Deductor Details, with their count. The poll goes on for what comes later.
    bool run()
    {
        QObject::connect(&poll, &QTimer::timeout, &poll, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (auto* import = qobject_cast<frmImportSalaryDetails*>(modal); import && !left) {
                if (QApplication::activeWindow() != import)
                    return;
                left = true;
                LeaveImport(import, how);
                if (leaving)
                    leaving();
            } else if (modal && modal->objectName() == QLatin1String("frmDeductor")) {
                QTest::keyClick(modal, Qt::Key_Escape);
                ++escaped;
                if (deductorClosed)
                    deductorClosed(escaped);
            }
        });
        poll.start(10);
        QTest::mouseClick(button(VisibleEditor(), "cmdImportSalary"), Qt::LeftButton);
        return QTest::qWaitFor([this] { return left && escaped > 0 && !QApplication::activeModalWidget() && VisibleEditor(); });
    }

    QString how;
    SalaryStatement st{QStringLiteral("2023-2024")};
    ShownHub shownHub;
    QPointer<frmRMain> hub;
    std::function<void()> leaving;
    std::function<void(int)> deductorClosed;
    bool left = false;
    int escaped = 0;
    QTimer poll;
};

} // namespace

class TestSalaryImportWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void opening();
    void invalidSheetName_data();
    void invalidSheetName();
    void skippedSheetsNamed_data();
    void skippedSheetsNamed();
    void typedPathReadAsBrowseReads_data();
    void typedPathReadAsBrowseReads();
    void importsTheSheetChosen();
    void failureReportsRowAndColumn_data();
    void failureReportsRowAndColumn();
    void cancelledOpening();
    void templateViewer();
    void exitReopensCaller_data();
    void exitReopensCaller();
    void editorRoundTrip();
    void hubWaitsBehindTheImport();
    void backToTheEditorInFront_data();
    void backToTheEditorInFront();
    void oneRoundWhateverTheActivationOrder_data();
    void oneRoundWhateverTheActivationOrder();
};

void TestSalaryImportWindow::opening()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    frmImportSalaryDetails w(st.s);
    QCOMPARE(w.windowTitle(), QStringLiteral("Import Salary Details"));
    QVERIFY(w.importEnabled());
    QVERIFY(shown(&w, "lblWait"));
    QCOMPARE(button(&w, "btnImportExitSalary")->text(), QStringLiteral("Ex&it"));
}

void TestSalaryImportWindow::invalidSheetName_data()
{
    QTest::addColumn<bool>("browse");
    QTest::addColumn<QString>("entry");
    QTest::newRow("no workbook chosen") << false << QString();
    QTest::newRow("the empty entry") << true << QString();
    QTest::newRow("another sheet") << true << QStringLiteral("Notes");
}

void TestSalaryImportWindow::invalidSheetName()
{
    QFETCH(bool, browse);
    QFETCH(QString, entry);
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    QTemporaryDir dir;
    const QString path = WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A"))});
    frmImportSalaryDetails w(st.s);
    if (browse) {
        st.fakes.dialogs.results.enqueue(path);
        button(&w, "btnBrowseSalary")->click();
        choose(&w, "cmbSheetSalary", entry);
    }
    button(&w, "btnImportSalary")->click();
    QCOMPARE(st.fakes.messages.shown.size(), 1);
    QCOMPARE(st.fakes.messages.shown[0].text, QStringLiteral("Invalid Sheet Name"));
    QCOMPARE(st.fakes.messages.shown[0].title, QStringLiteral("Challan Import"));
    QCOMPARE(st.fakes.messages.shown[0].icon, MsgIcon::Critical);
    QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary")).toInt(), 1);
}

// The sheets a workbook holds that are no worksheets are named under the list of sheets, and an
// import sheet among them is refused for what it is; a workbook listed after it names its own.
void TestSalaryImportWindow::skippedSheetsNamed_data()
{
    QTest::addColumn<test::SheetList>("sheets");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("note");      // empty: none shown
    QTest::addColumn<QString>("refusal");   // the import of the sheet offered last
    const QString invalid = QStringLiteral("Invalid Sheet Name");
    QTest::newRow("worksheets alone") << test::SheetList{{"Notes", "worksheet"}, {"Other", "worksheet"}} << QStringList{"", "Notes"}
                                      << QString() << invalid;
    QTest::newRow("the import sheet a chart")
        << test::SheetList{{"Notes", "worksheet"}, {"Salary_Corrected", "chartsheet"}} << QStringList{"", "Notes"}
        << "Not listed: \"Salary_Corrected\" (a chart): it holds no cells to import."
        << "The sheet \"Salary_Corrected\" of the workbook is a chart: it holds no cells to import.";
    QTest::newRow("the import sheet a macro sheet, in other letters")
        << test::SheetList{{"salary_corrected", "macrosheet"}, {"Notes", "worksheet"}} << QStringList{"", "Notes"}
        << "Not listed: \"salary_corrected\" (a macro sheet): it holds no cells to import."
        << "The sheet \"salary_corrected\" of the workbook is a macro sheet: it holds no cells to import.";
    QTest::newRow("other sheets skipped")
        << test::SheetList{{"Chart1", "chartsheet"}, {"Salary_Corrected", "worksheet"}, {"Dialog1", "dialogsheet"}}
        << QStringList{"", "Salary_Corrected"}
        << "Not listed: \"Chart1\" (a chart), \"Dialog1\" (a dialog sheet): they hold no cells to import." << QString();
}

void TestSalaryImportWindow::skippedSheetsNamed()
{
    QFETCH(test::SheetList, sheets);
    QFETCH(QStringList, offered);
    QFETCH(QString, note);
    QFETCH(QString, refusal);
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sheets.xlsx"));
    QVERIFY(test::WriteXlsxOfSheets(path, sheets));
    frmImportSalaryDetails w(st.s);
    auto* skipped = w.findChild<QLabel*>(QStringLiteral("lblSkippedSheets"));
    QVERIFY(skipped);
    QVERIFY(skipped->isHidden());
    st.fakes.dialogs.results.enqueue(path);
    button(&w, "btnBrowseSalary")->click();
    auto* list = w.findChild<QComboBox*>(QStringLiteral("cmbSheetSalary"));
    QStringList items;
    for (int k = 0; k < list->count(); ++k)
        items << list->itemText(k);
    QCOMPARE(items, offered);
    QCOMPARE(skipped->isHidden(), note.isEmpty());
    if (!note.isEmpty()) {
        QCOMPARE(skipped->text(), note);
        // Every line of it inside the window, above the commands.
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY2(skipped->height() >= skipped->heightForWidth(skipped->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(skipped->height()).arg(skipped->heightForWidth(skipped->width()))));
        QVERIFY(w.rect().contains(skipped->geometry()));
        QVERIFY(skipped->geometry().bottom() < button(&w, "btnImportSalary")->geometry().top());
    }
    if (!refusal.isEmpty()) {
        choose(&w, "cmbSheetSalary", offered.last());
        button(&w, "btnImportSalary")->click();
        QCOMPARE(st.fakes.messages.shown.size(), 1);
        QCOMPARE(st.fakes.messages.shown[0].text, refusal);
        QCOMPARE(st.fakes.messages.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary")).toInt(), 1);
    }
    // A workbook listed after it names its own sheets skipped: none.
    st.fakes.dialogs.results.enqueue(WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A"))}));
    button(&w, "btnBrowseSalary")->click();
    QVERIFY(skipped->isHidden());
}

void TestSalaryImportWindow::typedPathReadAsBrowseReads_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("said");   // empty: the sheets are offered, none chosen
    QTest::newRow("nothing there") << "nothing there"
                                   << "The file selected cannot be opened: the file does not exist";
    QTest::newRow("a folder") << "a folder" << "The file selected cannot be opened: it is a folder, not a file";
    QTest::newRow("no permission") << "no permission"
                                   << "The file selected cannot be opened: you have no permission to read the file";
    QTest::newRow("a text file named .xls") << "text"
                                            << "The file selected is not in proper EXCEL format: the file is not a workbook";
    QTest::newRow("a workbook whose reads fail")
        << "unreadable"
        << "The file selected cannot be opened: the file could not be read (the disk may be failing, or the file was"
           " moved or damaged: Input/output error)";
    QTest::newRow("a workbook") << "workbook" << QString();
}

// A path typed into the box, never browsed to, then Import: the file is read as Browse reads it and
// refused in the same words, in a box of the salary import's own; nothing is stored.
void TestSalaryImportWindow::typedPathReadAsBrowseReads()
{
    QFETCH(QString, file);
    QFETCH(QString, said);
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    QTemporaryDir dir;
    QString path = dir.filePath(QStringLiteral("salary.xls"));
    if (file == u"a folder") {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("salary.xls")));
    } else if (file == u"text" || file == u"no permission") {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("Action,SalRecNo\r\nAdd,1\r\n");
        f.close();
        if (file == u"no permission") {
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            if (f.open(QIODevice::ReadOnly))
                QSKIP("the permissions do not stop this user reading (root)");
        }
    } else if (file == u"workbook" || file == u"unreadable") {
        path = WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A"))});
    }
    frmImportSalaryDetails w(st.s);
    mendora::test::setText(&w, "txtFileNameSalary", path);
    {
        std::optional<mendora::test::RefusingReads> failing;
        if (file == u"unreadable")
            failing.emplace(0);
        button(&w, "btnImportSalary")->click();
    }

    QCOMPARE(st.fakes.messages.shown.size(), 1);
    const RecordedMessage m = st.fakes.messages.shown[0];
    QCOMPARE(m.icon, MsgIcon::Critical);
    if (said.isEmpty()) {
        QCOMPARE(m.text, QStringLiteral("Invalid Sheet Name"));
        QCOMPARE(mendora::test::entries(&w, "cmbSheetSalary"), (QStringList{QString(), kSalaryImportSheet, QStringLiteral("Notes")}));
    } else {
        QCOMPARE(m.text, said);
        QCOMPARE(m.title, kDefaultTitle);
        QCOMPARE(mendora::test::entries(&w, "cmbSheetSalary"), QStringList());
    }
    QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary")).toInt(), 1);
}

void TestSalaryImportWindow::importsTheSheetChosen()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    QTemporaryDir dir;
    const QString path = WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A")), AddRow(QStringLiteral("AAAPA0002A"))});
    frmImportSalaryDetails w(st.s);
    st.fakes.dialogs.results.enqueue(path);
    button(&w, "btnBrowseSalary")->click();
    auto* sheets = mendora::test::child<QComboBox>(&w, "cmbSheetSalary");
    QCOMPARE(sheets->count(), 3);
    QCOMPARE(sheets->itemText(0), QString());
    QCOMPARE(sheets->itemText(1), kSalaryImportSheet);
    QCOMPARE(sheets->itemText(2), QStringLiteral("Notes"));
    QCOMPARE(sheets->currentIndex(), -1);
    choose(&w, "cmbSheetSalary", kSalaryImportSheet);
    button(&w, "btnImportSalary")->click();
    QCOMPARE(st.fakes.messages.texts(), QStringList{QStringLiteral("2 - Records has been successfully imported. ")});
    // The rows of the sheet chosen, not of the sheet active in the workbook.
    QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary WHERE EmpPan LIKE 'AAAPA000%'")).toInt(), 2);
    QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary WHERE EmpPan = 'NOTESHEET1'")).toInt(), 0);
    QVERIFY(w.importEnabled());
    QVERIFY(!shown(&w, "lblWait"));
}

void TestSalaryImportWindow::failureReportsRowAndColumn_data()
{
    QTest::addColumn<bool>("damaged");
    QTest::addColumn<QString>("said");
    QTest::newRow("a refused value") << false
                                     << QStringLiteral("Row 3, column 8: \"31/02/2024\" is not a date\nNothing was imported.");
    // Damage found part-way through the sheet, after a row was read.
    QTest::newRow("damage part-way") << true << QString();
}

// Every refusal of the run is critical; nothing is stored and the window takes another run.
void TestSalaryImportWindow::failureReportsRowAndColumn()
{
    QFETCH(bool, damaged);
    QFETCH(QString, said);
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    QTemporaryDir dir;
    QVariantList bad = AddRow(QStringLiteral("AAAPA0002A"));
    if (!damaged)
        bad[7] = QStringLiteral("31/02/2024");
    const QString path = WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A")), bad});
    if (damaged)
        QVERIFY(mendora::test::XlsxPartChanged(path, QStringLiteral("xl/worksheets/sheet2.xml"), "<row r=\"3\"", "<c", "<<"));
    frmImportSalaryDetails w(st.s);
    st.fakes.dialogs.results.enqueue(path);
    button(&w, "btnBrowseSalary")->click();
    choose(&w, "cmbSheetSalary", kSalaryImportSheet);
    button(&w, "btnImportSalary")->click();
    QCOMPARE(st.fakes.messages.shown.size(), 1);
    const RecordedMessage& m = st.fakes.messages.shown[0];
    if (damaged)
        QVERIFY2(m.text.contains(QStringLiteral("damaged")) && m.text.endsWith(QStringLiteral("\nNothing was imported.")),
                 qPrintable(m.text));
    else
        QCOMPARE(m.text, said);
    QCOMPARE(m.icon, MsgIcon::Critical);
    QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary")).toInt(), 1);
    // The window takes another run.
    QVERIFY(w.importEnabled());
    QVERIFY(ownEnabled(&w, "btnImportSalary"));
}

// Both openings of a workbook slow to open (a large shared string table) show the progress
// window, and its Cancel ends them: Browse offers no sheet and says nothing; Import stores nothing
// and says so.
void TestSalaryImportWindow::cancelledOpening()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    QTemporaryDir dir;
    const QString slow = dir.filePath(QStringLiteral("slow.xlsx"));
    QVERIFY(mendora::test::XlsxLargeWorkbook(slow, kSalaryImportSheet, 1, 1, 4'000'000));
    frmImportSalaryDetails w(st.s);
    w.show();
    st.fakes.dialogs.results.enqueue(WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A"))}));
    button(&w, "btnBrowseSalary")->click();
    {
        st.fakes.clock.step = 100;   // a tenth of a second for each look at the clock: the reading is slow
        ProgressWatch progress(ProgressWatch::Then::Cancel);
        st.fakes.dialogs.results.enqueue(slow);
        button(&w, "btnBrowseSalary")->click();
        QVERIFY(progress.cancelClicked());
        QCOMPARE(progress.label(), QStringLiteral("Opening the workbook..."));
    }
    QCOMPARE(mendora::test::child<QComboBox>(&w, "cmbSheetSalary")->count(), 0);
    QVERIFY(st.fakes.messages.shown.isEmpty());

    // The sheet chosen from the workbook browsed to, then the box naming the slow one.
    st.fakes.dialogs.results.enqueue(dir.filePath(QStringLiteral("salary.xlsx")));
    button(&w, "btnBrowseSalary")->click();
    choose(&w, "cmbSheetSalary", kSalaryImportSheet);
    mendora::test::setText(&w, "txtFileNameSalary", slow);
    ProgressWatch progress(ProgressWatch::Then::Cancel);
    button(&w, "btnImportSalary")->click();
    QVERIFY(progress.cancelClicked());
    QCOMPARE(st.fakes.messages.texts(), QStringList{CancelledReadingMessage()});
    QCOMPARE(st.fakes.messages.shown[0].icon, kCancelledReadingIcon);
    QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary")).toInt(), 1);
    QVERIFY(w.importEnabled());
}

void TestSalaryImportWindow::templateViewer()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    frmImportSalaryDetails w(st.s);
    st.fakes.messages.answer(MsgAnswer::No);
    button(&w, "Command1")->click();
    QCOMPARE(st.fakes.messages.shown[0].text, QStringLiteral("Do you wish to view the Excel Template "));
    QCOMPARE(st.fakes.messages.shown[0].buttons, MsgButtons::YesNo);
    QVERIFY(st.fakes.desktop.opened.isEmpty());
    const QString file = st.home.writeFile(kSalaryImportTemplate, "template");
    button(&w, "Command1")->click();
    QCOMPARE(st.fakes.desktop.opened, QStringList{file});
    QFile::remove(file);
}

void TestSalaryImportWindow::exitReopensCaller_data()
{
    QTest::addColumn<QString>("caller");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reopened");
    QTest::addColumn<bool>("backToHub");
    QTest::newRow("frmSalary1314") << "frmSalary1314" << "btnImportExitSalary" << "frmSalary1314" << false;
    QTest::newRow("frmSalary1819") << "frmSalary1819" << "btnImportExitSalary" << "frmSalary1819" << false;
    QTest::newRow("frmSalary") << "frmSalary" << "btnImportExitSalary" << "frmSalary" << false;
    QTest::newRow("no salary editor") << "frmPan" << "btnImportExitSalary" << "" << true;
    QTest::newRow("close box") << "frmSalary1819" << "close" << "frmSalary1819" << false;
}

void TestSalaryImportWindow::exitReopensCaller()
{
    QFETCH(QString, caller);
    QFETCH(QString, how);
    QFETCH(QString, reopened);
    QFETCH(bool, backToHub);
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.s.g_SalaryCaller = caller;
    QString got;
    bool hub = false;
    const QByteArray name = how.toLatin1();
    ClickInModal(name.constData());
    RunSalaryImport(st.s, nullptr, [&](const QString& c) { got = c; }, [&] { hub = true; });
    QCOMPARE(got, reopened);
    QCOMPARE(hub, backToHub);
}

// From the editor's button through the hub wiring and back: the editor that called is closed and
// a freshly loaded one shows what the import wrote.
void TestSalaryImportWindow::editorRoundTrip()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    HubWindows::clear();
    WireHubWindows();
    st.home.writeFile(QStringLiteral("ImpCorrection.txt"), "");
    QPointer<QWidget> first = HubWindows::find(QStringLiteral("frmSalary1819"))(st.s, nullptr);
    QFile::remove(st.home.file(QStringLiteral("ImpCorrection.txt")));
    first->setAttribute(Qt::WA_DeleteOnClose);
    first->show();
    const int rowsBefore = static_cast<SalaryEditor*>(first.data())->listModel()->rowCount();

    QTemporaryDir dir;
    const QString path = WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A"))});
    // Polls for the import window: it opens once the editor's click has returned.
    QTimer poll;
    bool done = false;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* w = qobject_cast<frmImportSalaryDetails*>(QApplication::activeModalWidget());
        if (!w || done)
            return;
        done = true;
        poll.stop();
        st.fakes.dialogs.results.enqueue(path);
        button(w, "btnBrowseSalary")->click();
        choose(w, "cmbSheetSalary", kSalaryImportSheet);
        button(w, "btnImportSalary")->click();
        button(w, "btnImportExitSalary")->click();
    });
    poll.start(10);
    button(first, "cmdImportSalary")->click();
    QTRY_VERIFY(!first);
    frmSalary1819* again = nullptr;
    QTRY_VERIFY([&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* e = qobject_cast<frmSalary1819*>(w); e && e->isVisible())
                again = e;
        return again != nullptr;
    }());
    QVERIFY(done);
    QCOMPARE(st.s.g_SalaryCaller, QStringLiteral("frmSalary1819"));
    QCOMPARE(again->listModel()->rowCount(), rowsBefore + 1);
    delete again;
    HubWindows::clear();
}

// The import run from the hub's salary editor: a click on the hub while the workbook is read leaves
// the keyboard with the progress window, so that Esc cancels; the hub's activation (its counts and
// the deductor type prompt) waits for the import and runs once after it.
void TestSalaryImportWindow::hubWaitsBehindTheImport()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    st.fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("O")}});
    const QString prompt = QStringLiteral("Please select new deductor type before proceeding");
    QTemporaryDir dir;
    const QString slow = dir.filePath(QStringLiteral("slow.xlsx"));
    QVERIFY(mendora::test::XlsxLargeWorkbook(slow, kSalaryImportSheet, 1, 1, 4'000'000));
    const QString path = WriteWorkbook(dir.path(), {AddRow(QStringLiteral("AAAPA0001A"))});

    ShownHub shownHub(st.s);
    frmRMain* hub = shownHub.hub;
    QVERIFY(QTest::qWaitForWindowExposed(hub));
    QTRY_COMPARE(st.fakes.messages.texts(), QStringList{prompt});   // the first activation
    st.fakes.messages.shown.clear();
    auto* salaryAdded = mendora::test::child<QLabel>(hub, "LblSalAdd");
    const QString countBefore = salaryAdded->text();

    // The salary editor, modeless beside the hub, has been the active window.
    QTest::mouseClick(button(hub, "cmdSalaryDetails"), Qt::LeftButton);
    QPointer<QWidget> editor;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<frmSalary1819*>(w) && w->isVisible())
            editor = w;
    QVERIFY(editor);
    editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(editor));
    // A record the hub has not counted yet.
    st.row(2, 2, QStringLiteral("A"));
    const int stored = st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary")).toInt();

    st.fakes.clock.step = 100;   // a tenth of a second for each look at the clock: the reading is slow
    bool keyboardKept = false;
    QStringList messagesDuring;
    QString countDuring, countAfterImport;
    ProgressWatch progress([&](QWidget* window) {
        // A click on the hub's deductor button, and the window manager giving the hub the focus.
        QPushButton* deductor = button(hub, "cmdDeductor");
        QTest::mouseClick(hub->windowHandle(), Qt::LeftButton, {}, deductor->mapTo(hub, deductor->rect().center()));
        hub->activateWindow();
        Settle();
        keyboardKept = QGuiApplication::focusWindow() == window->windowHandle();
        messagesDuring = st.fakes.messages.texts();
        countDuring = salaryAdded->text();
        QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
    });
    QTimer poll;
    connect(&poll, &QTimer::timeout, this, [&] {
        auto* w = qobject_cast<frmImportSalaryDetails*>(QApplication::activeModalWidget());
        if (!w)
            return;
        poll.stop();
        st.fakes.dialogs.results.enqueue(path);
        button(w, "btnBrowseSalary")->click();
        choose(w, "cmbSheetSalary", kSalaryImportSheet);
        mendora::test::setText(w, "txtFileNameSalary", slow);
        button(w, "btnImportSalary")->click();
        countAfterImport = salaryAdded->text();
        w->close();   // the close box
    });
    poll.start(10);
    QTest::mouseClick(button(editor, "cmdImportSalary"), Qt::LeftButton);
    QTRY_VERIFY(!poll.isActive() && !QApplication::activeModalWidget());

    QVERIFY(progress.shown());
    QVERIFY(keyboardKept);
    QCOMPARE(messagesDuring, QStringList());
    QCOMPARE(countDuring, countBefore);
    QCOMPARE(countAfterImport, countBefore);
    QCOMPARE(st.db().scalar(QStringLiteral("SELECT count(*) FROM Salary")).toInt(), stored);
    // Brought up to date once the import window has closed, and once only.
    QTRY_COMPARE(salaryAdded->text(), QStringLiteral("Added: 1"));
    Settle();
    QCOMPARE(st.fakes.messages.texts(), (QStringList{CancelledReadingMessage(), prompt}));
}


void TestSalaryImportWindow::backToTheEditorInFront_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Exit") << QStringLiteral("Exit");
    QTest::newRow("Esc") << QStringLiteral("Esc");
    QTest::newRow("close box, Alt+F4") << QStringLiteral("close box");
}

// For a deductor of type O, leaving the import however it is closed shows the salary editor again
// and the hub's activation once: its type prompt with the Deductor Details over it; Esc there gives
// the keyboard back to the editor in front, not to the hub it covers: Alt+X then closes the editor,
// and the user is back at the hub, which asks once more.
void TestSalaryImportWindow::backToTheEditorInFront()
{
    QFETCH(QString, how);
    TypeORoad road(how);
    QVERIFY(road.openEditor());
    // The window manager gives the keyboard to the hub the import window belonged to.
    road.leaving = [&] { road.hub->activateWindow(); };
    QVERIFY(road.run());
    QPointer<QWidget> again = VisibleEditor();
    QTRY_COMPARE(QApplication::activeWindow(), again.data());
    // What the closing left queued (the window manager's activations) brings no second round.
    Settle();
    QCOMPARE(road.st.fakes.messages.texts(), QStringList{kTypePrompt});
    QCOMPARE(road.escaped, 1);
    QCOMPARE(QApplication::activeWindow(), again.data());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::AltModifier);
    QTRY_VERIFY(!again || !again->isVisible());
    QVERIFY(road.hub && road.hub->isVisible());
    QTRY_COMPARE(road.escaped, 2);
    Settle();
    QCOMPARE(road.st.fakes.messages.texts(), (QStringList{kTypePrompt, kTypePrompt}));
}

void TestSalaryImportWindow::oneRoundWhateverTheActivationOrder_data()
{
    // The windows the window manager activates, in order: as the import window closes, while the
    // type prompt is up, as Deductor Details closes (before the hub puts the editor in front), and
    // once the road is over.
    QTest::addColumn<QString>("how");
    QTest::addColumn<QStringList>("importClosing");
    QTest::addColumn<QStringList>("promptUp");
    QTest::addColumn<QStringList>("deductorClosing");
    QTest::addColumn<QStringList>("after");
    const QString hub = QStringLiteral("hub"), editor = QStringLiteral("editor");
    QTest::newRow("nothing delivered") << "Exit" << QStringList() << QStringList() << QStringList() << QStringList();
    QTest::newRow("editor after the hub") << "Exit" << QStringList{hub} << QStringList{hub, editor}
                                          << QStringList{hub, editor} << QStringList{editor};
    QTest::newRow("editor before the hub") << "Esc" << QStringList() << QStringList{editor, hub}
                                           << QStringList{editor, hub} << QStringList{hub};
    QTest::newRow("the hub again and again") << "close box" << QStringList{hub} << QStringList{editor, hub, editor, hub}
                                             << QStringList{hub} << QStringList{hub, editor, hub};
}

// For a deductor of type O, the road from the salary editor through the import and back asks for
// the type once and opens Deductor Details once, whatever activations the window system delivers
// on the way and in whatever order; the user's own return from the editor to the hub asks again,
// once.
void TestSalaryImportWindow::oneRoundWhateverTheActivationOrder()
{
    QFETCH(QString, how);
    QFETCH(QStringList, importClosing);
    QFETCH(QStringList, promptUp);
    QFETCH(QStringList, deductorClosing);
    QFETCH(QStringList, after);
    TypeORoad road(how);
    QVERIFY(road.openEditor());
    int deductors = 0;
    HubWindows::add(kFrmDeductor, [&deductors, real = road.shownHub.wiredDeductor](Session& s, QWidget* parent) {
        ++deductors;
        return real(s, parent);
    });
    auto deliver = [&](const QStringList& order) {
        for (const QString& name : order) {
            QWidget* w = name == u"hub" ? static_cast<QWidget*>(road.hub) : VisibleEditor();
            QVERIFY2(w, qPrintable(name));
            w->activateWindow();
            QVERIFY2(QTest::qWaitForWindowActive(w), qPrintable(name));
        }
    };
    bool promptSeen = false;
    road.st.fakes.messages.whileShown = [&](const RecordedMessage& m) {
        if (m.text == kTypePrompt && !std::exchange(promptSeen, true))
            deliver(promptUp);
    };
    road.leaving = [&] { deliver(importClosing); };
    road.deductorClosed = [&](int n) {
        if (n == 1)
            deliver(deductorClosing);
    };
    QVERIFY(road.run());
    QTRY_COMPARE(QApplication::activeWindow(), VisibleEditor());
    deliver(after);
    Settle();
    QCOMPARE(road.st.fakes.messages.texts(), QStringList{kTypePrompt});
    QCOMPARE(deductors, 1);
    QCOMPARE(road.escaped, 1);

    // The user works in the editor, then comes back to the hub: one more round, however many
    // activations follow.
    deliver({QStringLiteral("editor")});
    QTest::mouseClick(VisibleEditor(), Qt::LeftButton, {}, QPoint(2, 2));
    road.hub->activateWindow();
    QTRY_COMPARE(road.escaped, 2);
    deliver({QStringLiteral("editor"), QStringLiteral("hub"), QStringLiteral("editor")});
    Settle();
    QCOMPARE(road.st.fakes.messages.texts(), (QStringList{kTypePrompt, kTypePrompt}));
    QCOMPARE(deductors, 2);
}

QTEST_MAIN(TestSalaryImportWindow)
#include "tst_salaryimportwindow.moc"
