// What a user opens from the windows: the page every Help button opens and the template every
// template viewer opens are in the built program folder; what the desktop does not open is named
// in a message; a template, filled and imported, is taken as the import expects (the salary
// import; the wizard's Verify and challan step).
#include "Windows.h"
#include "platform/Paths.h"
#include "platform/SqlScript.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "salary/SalaryFixture.h"
#include "salary/SalaryImport.h"
#include "salary/SalaryTemplate.h"
#include "session/InvalidPanReport.h"
#include "wizard/WelcomeChoices.h"
#include "wizard/WizardTemplates.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// The program folder the build lays out (build/<preset>/program).
QString BuiltProgramFile(const QString& relative)
{
    // MENDORA_PROGRAM_DIR must expand to a string literal for QStringLiteral; relative paths
    // resolve against that folder, not the test's own program folder.
    return QDir(QStringLiteral(MENDORA_PROGRAM_DIR)).filePath(relative);
}

// A path the program opened, relative to the test's program folder.
QString Shipped(const TestHome& home, const QString& opened)
{
    // Normalises separators and cleans the path before making it relative, so a native or dotted
    // path the fake desktop recorded compares as, for example, help/RConcepts.html.
    return QDir(home.path()).relativeFilePath(QDir::cleanPath(QDir::fromNativeSeparators(opened)));
}

// The templates written into the test's program folder by the code the build runs.
void WriteTemplates(const TestHome& home)
{
    // A template that cannot be written ends the whole run through qFatal rather than failing one
    // row.
    QString error;
    if (!WriteSalaryImportTemplate(home.file(kSalaryImportTemplate), &error))
        qFatal("%s", qPrintable(error));
    // One template per wizard form, each under the file name TemplateFileFor gives that form.
    for (const QString& form : WizardTemplateForms())
        if (!WriteWizardTemplate(form, home.file(TemplateFileFor(form)), &error))
            qFatal("%s", qPrintable(error));
}

// Row 1 of every sheet of a workbook, by sheet name in workbook order.
QList<QPair<QString, QStringList>> SheetHeadings(const QString& path)
{
    WorkbookError error;
    const std::unique_ptr<Workbook> book = Workbook::open(path, error);
    if (!book)
        qFatal("%s: %s", qPrintable(path), qPrintable(error.detail));
    QList<QPair<QString, QStringList>> out;
    for (int i = 0; i < book->sheetCount(); ++i) {
        std::unique_ptr<SheetReader> sheet = book->sheet(i, error);
        // A sheet that cannot be read and a sheet with no row 1 both end the run.
        const SheetRow* row = sheet ? sheet->row(1) : nullptr;
        if (!row)
            qFatal("%s: no row 1", qPrintable(book->sheetNames()[i]));
        QStringList headings;
        // Cells are numbered from 1, so columns 1 to size() are read.
        for (int c = 1; c <= row->size(); ++c)
            headings << row->cell(c).text();
        // Assumes sheetNames() lists the sheets in the same order as sheet(i) opens them.
        out.append({book->sheetNames()[i], headings});
    }
    return out;
}

// A template filled as a user fills it: the same sheets and headings, and on one sheet values
// from row 2, each placed under the heading that names it.
QString FillTemplate(const QString& templ, const QString& target, const QString& sheet,
                     const QList<QList<QPair<QString, QVariant>>>& rows)
{
    WorkbookWriter out(target);
    // Every sheet and its headings are copied from the template so the filled book has the same
    // shape; only the sheet named by sheet also gets values.
    for (const auto& [name, headings] : SheetHeadings(templ)) {
        if (!out.addSheet(name) || !out.writeHeading(headings))
            qFatal("%s", qPrintable(out.error().message));
        if (name != sheet)
            continue;
        for (int r = 0; r < rows.size(); ++r) {
            for (const auto& [heading, value] : rows[r]) {
                // indexOf returns -1 for an absent heading, which + 1 turns into 0, hence the
                // check below; a heading at index 1 lands in column 2.
                const int column = int(headings.indexOf(heading)) + 1;
                if (column == 0)
                    qFatal("no heading %s", qPrintable(heading));
                // Entry r of rows goes to sheet row r + 2, just under the heading row.
                if (!out.write(r + 2, column, value))
                    qFatal("%s", qPrintable(out.error().message));
            }
        }
    }
    // Writing ends only at close, and its failure also ends the run.
    if (!out.close())
        qFatal("%s", qPrintable(out.error().message));
    return target;
}

// A real left-button click on the named button, as a user would give it.
void Press(QWidget* w, const char* name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }

} // namespace

class TstProgramFolder : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every window the hub opens, the wizard's pages, the writer windows and the imports: what
    // their Help buttons open, and that it ships.
    void helpPagesShip_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("page");   // empty: the window has no Help button
        const QString older = QStringLiteral("2009-2010");
        const QString newer = QStringLiteral("2020-2021");
        const QString q2 = QStringLiteral("Q2");
        const QString q4 = QStringLiteral("Q4");
        const QString q26 = QStringLiteral("26Q");
        const QString q24 = QStringLiteral("24Q");
        const struct { const char* row; QString window, form, fy, quarter, page; } windows[] = {
            {"splash", QStringLiteral("frmSplash"), q26, newer, q2, {}},
            {"hub", QStringLiteral("frmRMain"), q26, newer, q2, QStringLiteral("help/RConcepts.html")},
            {"deductor", kFrmDeductor, q26, newer, q2, QStringLiteral("help/RDeductor.html")},
            {"challan, older", kFrmChallanDetails, q26, older, q2, QStringLiteral("help/RChallan.html")},
            {"challan", kFrmChallanDetailsFVU3, q26, newer, q2, QStringLiteral("help/RChallan.html")},
            {"deductee, older", kFrmTrans, q26, older, q2, QStringLiteral("help/RDeductee.html")},
            {"deductee", kFrmTransFVU3, q26, newer, q2, QStringLiteral("help/RDeductee.html")},
            {"deductee PANs", QStringLiteral("frmPan deductee"), q26, newer, q2, QStringLiteral("help/RPan.html")},
            {"employee PANs", QStringLiteral("frmPan employee"), q24, newer, q4, QStringLiteral("help/RPan.html")},
            {"reasons", QStringLiteral("frmPan reasons"), q26, newer, q2, QStringLiteral("help/RPan.html")},
            {"salary, 2012-13", kFrmSalary, q24, QStringLiteral("2012-2013"), q4, {}},
            {"salary, 2016-17", kFrmSalary1314, q24, QStringLiteral("2016-2017"), q4, {}},
            {"salary, 2023-24", kFrmSalary1819, q24, QStringLiteral("2023-2024"), q4, {}},
            {"salary import", QStringLiteral("frmImportSalaryDetails"), q24, newer, q4, {}},
            {"challan import", QStringLiteral("frmImport"), q26, newer, q2, {}},
            {"writer", kFrmCreateFileFVU3, q26, newer, q2, {}},
            {"older writer", kFrmCreateFile, q26, older, q2, {}},
            {"csi", QStringLiteral("frmCSIFile"), q26, newer, q2, {}},
            {"wizard first page", QStringLiteral("frmWelcome first page"), q26, newer, q2, QStringLiteral("help/verify.html")},
            {"wizard challan page", QStringLiteral("frmWelcome challan page"), q26, newer, q2, QStringLiteral("help/verify.html")},
            {"wizard deductee page", QStringLiteral("frmWelcome deductee page"), q26, newer, q2, QStringLiteral("help/verify.html")},
            {"wizard spreadsheet group", QStringLiteral("frmWelcome spreadsheet group"), q26, newer, q2,
             QStringLiteral("help/verify.html")},
            {"wizard challan step", QStringLiteral("frmReadChallan"), q26, newer, q2, QStringLiteral("help/Challan.html")},
        };
        for (const auto& w : windows)
            QTest::newRow(w.row) << w.window << w.form << w.fy << w.quarter << w.page;
    }

    void helpPagesShip()
    {
        QFETCH(QString, window);
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QString, page);
        // Rows for 24Q open at quarter Q4, all others at Q2; h.fakes.desktop records every file
        // the window asks the desktop to open.
        WindowHome h(form, fy, quarter);
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        QVERIFY2(w, "the hub opens nothing here");

        // Every Help button of the window, shown or not.
        const QList<QAbstractButton*> buttons = w->findChildren<QAbstractButton*>();
        // Clicks every button whose name starts with cmdHelp, such as cmdHelp1, hidden or not,
        // since click() does not need the button to be visible.
        for (QAbstractButton* b : buttons)
            if (b->objectName().startsWith(u"cmdHelp"))
                b->click();
        // Each opened path is made relative to the test's own program folder before comparing.
        QStringList opened;
        for (const QString& path : std::as_const(h.fakes.desktop.opened))
            opened << Shipped(h.home, path);
        // A window with a Help button must open exactly its one page, and a window without one
        // must open nothing; two Help buttons opening the same page would also fail here.
        QCOMPARE(opened, page.isEmpty() ? QStringList() : QStringList{page});
        // Each opened page must also exist in the built program folder, not only in the test's.
        for (const QString& relative : std::as_const(opened))
            QVERIFY2(QFileInfo(BuiltProgramFile(relative)).isFile(), qPrintable(relative + " is not in the program folder"));
    }

    // A file or page the desktop does not open is named in a message, so that the user can open it
    // by hand: the file's full path, or the address, on a line of its own. Opened, nothing is said.
    void openersNameWhatTheDesktopRefuses_data()
    {
        QTest::addColumn<QString>("window");    // as OpenWindow names it; empty: the invalid-PAN list
        QTest::addColumn<QString>("control");   // the button or link clicked
        QTest::addColumn<QString>("target");    // a file of the program folder, or the end of an address
        QTest::addColumn<bool>("missing");      // the file is removed first
        const QString q26 = QStringLiteral("26Q");
        const struct { const char* row; QString window, control, target; bool missing; } rows[] = {
            {"hub Help", QStringLiteral("frmRMain"), QStringLiteral("cmdHelp"), QStringLiteral("help/RConcepts.html"), false},
            {"hub blog", QStringLiteral("frmRMain"), QStringLiteral("cmdBlog"), QStringLiteral("blog.example.test/"), false},
            {"hub status page", QStringLiteral("frmRMain"), QStringLiteral("Label5"),
             QStringLiteral("/TIN/JSP/tds/linktoUnAuthorizedInput.jsp"), false},
            {"deductor Help", kFrmDeductor, QStringLiteral("cmdHelp"), QStringLiteral("help/RDeductor.html"), false},
            {"deductor Help, page missing", kFrmDeductor, QStringLiteral("cmdHelp"), QStringLiteral("help/RDeductor.html"), true},
            {"challan Help", kFrmChallanDetailsFVU3, QStringLiteral("cmdHelp"), QStringLiteral("help/RChallan.html"), false},
            {"challan status page", kFrmChallanDetailsFVU3, QStringLiteral("Label7"),
             QStringLiteral("/TIN/JSP/tds/linktoUnAuthorizedInput.jsp"), false},
            {"deductee Help", kFrmTransFVU3, QStringLiteral("cmdHelp"), QStringLiteral("help/RDeductee.html"), false},
            {"PAN Help", QStringLiteral("frmPan deductee"), QStringLiteral("cmdHelp"), QStringLiteral("help/RPan.html"), false},
            {"wizard Help", QStringLiteral("frmWelcome first page"), QStringLiteral("cmdHelp1"), QStringLiteral("help/verify.html"), false},
            {"wizard template", QStringLiteral("frmWelcome first page"), QStringLiteral("Image1"),
             QStringLiteral("Template0506 Non salary.xlsx"), false},
            {"salary template", QStringLiteral("frmImportSalaryDetails"), QStringLiteral("Command1"),
             QStringLiteral("SalaryImportDataFinalTemplate.xlsx"), false},
            {"salary template missing", QStringLiteral("frmImportSalaryDetails"), QStringLiteral("Command1"),
             QStringLiteral("SalaryImportDataFinalTemplate.xlsx"), true},
            {"CSI challan page", QStringLiteral("frmCSIFile"), QStringLiteral("lblDownloadCSI"), QStringLiteral("/oltas/index.html"), false},
            {"CSI notes", QStringLiteral("frmCSIFile"), QStringLiteral("lblNsdlSite"), QStringLiteral("/key_features_fvu_3.6.doc"), false},
            {"invalid-PAN list", QString(), QString(), QStringLiteral("InValidPAN.xls"), false},
        };
        for (const auto& r : rows)
            QTest::newRow(r.row) << r.window << r.control << r.target << r.missing;
    }

    void openersNameWhatTheDesktopRefuses()
    {
        QFETCH(QString, window);
        QFETCH(QString, control);
        QFETCH(QString, target);
        QFETCH(bool, missing);
        // Every row uses the same form, year and quarter, whatever window it opens.
        WindowHome h(QStringLiteral("26Q"), QStringLiteral("2020-2021"), QStringLiteral("Q2"));
        // The templates are written first, so the template viewers find a file to open.
        WriteTemplates(h.home);
        // The hub's blog button takes its address from this setting.
        h.fakes.settings.setValue(QStringLiteral("Network/Blog"), QStringLiteral("https://blog.example.test/"));
        h.session.g_CsiRequired = true;
        WizardState wizard;
        std::unique_ptr<QWidget> w;
        // Rows without a window name open no window; open() then offers the invalid-PAN list
        // straight from the database.
        if (!window.isEmpty()) {
            w = OpenWindow(window, h, wizard);
            QVERIFY(w);
            w->show();
        }
        const auto open = [&] {
            if (!w) {
                // QVERIFY returns from the lambda only, so a failure here is recorded while the
                // test function continues.
                QVERIFY(OfferInvalidPanList(h.db.db(), 1, QStringLiteral("IsPanValid=0")));
                return;
            }
            auto* clicked = w->findChild<QWidget*>(control);
            QVERIFY(clicked);
            // Buttons are clicked through click(); any other control, such as a label, gets a
            // mouse click for its own handler.
            if (auto* b = qobject_cast<QAbstractButton*>(clicked))
                b->click();
            else
                QTest::mouseClick(clicked, Qt::LeftButton);
        };
        // Every request so far: the files opened and the addresses sent to the desktop.
        const auto asked = [&] { return h.fakes.desktop.opened + h.fakes.desktop.urls; };

        // Opened: only the questions that come before (the template viewers, the list) are shown.
        h.fakes.messages.shown.clear();
        open();
        // Exactly one file or address is asked for.
        QCOMPARE(asked().size(), 1);
        for (const RecordedMessage& m : std::as_const(h.fakes.messages.shown))
            QCOMPARE(m.buttons, MsgButtons::YesNo);
        // Remembers how many questions came before the opening, so the refused run can expect that
        // many plus one message.
        const int questions = int(h.fakes.messages.shown.size());

        // Refused: the message names it on a line of its own.
        const QString name = asked().first();
        // The first request must end with the row's target, a file path or the end of an address.
        QVERIFY2(name.endsWith(target), qPrintable(name));
        // For a missing row the file is deleted before the second try, so the message should begin
        // "File not found".
        if (missing)
            QVERIFY(QFile::remove(name));
        // From here the fake desktop refuses every request.
        h.fakes.desktop.refuse = true;
        h.fakes.messages.shown.clear();
        open();
        // A refused request is still recorded, so two requests stand after the second try.
        QCOMPARE(asked().size(), 2);
        QCOMPARE(h.fakes.messages.shown.size(), questions + 1);
        const RecordedMessage said = h.fakes.messages.shown.last();
        // With no file opened at all, the request was an address, and the message should show it
        // as asked; a file should appear as the native path of target in the test's folder.
        const bool page = h.fakes.desktop.opened.isEmpty();
        const QString expected = page ? name : QDir::toNativeSeparators(h.home.file(target));
        // Splitting on newlines checks that the name stands on a line of its own.
        QVERIFY2(said.text.split(u'\n').contains(expected), qPrintable(said.text));
        QCOMPARE(said.title, kDefaultTitle);
        QCOMPARE(said.buttons, MsgButtons::Ok);
        // The "File not found" prefix appears exactly when the file was removed.
        QCOMPARE(said.text.startsWith(u"File not found\n"), missing);
    }

    // The template viewers open the templates of the program folder, and the build ships them.
    void templatesShip_data()
    {
        QTest::addColumn<QString>("form");   // empty: the salary import's viewer
        QTest::addColumn<QString>("file");
        QTest::newRow("salary import") << QString() << QStringLiteral("SalaryImportDataFinalTemplate.xlsx");
        QTest::newRow("24Q") << QStringLiteral("Form 24Q") << QStringLiteral("Template0506 salary.xlsx");
        QTest::newRow("27EQ") << QStringLiteral("Form 27EQ") << QStringLiteral("Template0506 TCS.xlsx");
        QTest::newRow("26Q") << QStringLiteral("Form 26Q") << QStringLiteral("Template0506 Non salary.xlsx");
        QTest::newRow("27Q") << QStringLiteral("Form 27Q") << QStringLiteral("Template0506 Non salary.xlsx");
    }

    void templatesShip()
    {
        QFETCH(QString, form);
        QFETCH(QString, file);
        // One home serves both the salary viewer and the wizard rows.
        WindowHome h(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        WriteTemplates(h.home);
        // Fixes the fake clock, so which period the wizard preselects does not depend on the day
        // the test runs.
        h.fakes.clock.current = QDateTime(QDate(2026, 7, 10), QTime(9, 0));
        // An empty form selects the salary import's viewer; any other row chooses that form on the
        // wizard's first page.
        if (form.isEmpty()) {
            frmImportSalaryDetails w(h.session);
            button(&w, "Command1")->click();
        } else {
            WizardState wizard;
            frmWelcome w(wizard);
            choose(&w, "cmbTdsCode", form);
            // The viewer's click handler is called directly instead of clicking the image.
            w.Image1_Click();
        }
        QCOMPARE(h.fakes.desktop.opened.size(), 1);
        // The viewer opens exactly the template the row names, inside the test's folder.
        QCOMPARE(Shipped(h.home, h.fakes.desktop.opened[0]), file);
        QVERIFY2(QFileInfo(BuiltProgramFile(file)).isFile(), qPrintable(file + " is not in the program folder"));
        // What ships is what the code writes.
        QCOMPARE(SheetHeadings(BuiltProgramFile(file)), SheetHeadings(h.home.file(file)));
    }

    // The salary template, filled with one row, is imported by the salary import.
    void salaryTemplateRoundTrip()
    {
        mendora::test::SalaryStatement st(QStringLiteral("2023-2024"));
        QString error;
        // The template is written where the program looks for it, so the viewer opens that same
        // path.
        const QString templ = ProgramPath(kSalaryImportTemplate);
        QVERIFY2(WriteSalaryImportTemplate(templ, &error), qPrintable(error));
        frmImportSalaryDetails w(st.s);
        button(&w, "Command1")->click();
        QCOMPARE(st.fakes.desktop.opened, QStringList{templ});
        // Messages raised so far are dropped, so the count message is the first one the import
        // shows.
        st.fakes.messages.shown.clear();

        const auto sheets = SheetHeadings(templ);
        QCOMPARE(sheets.size(), 1);
        QCOMPARE(sheets[0].first, kSalaryImportSheet);
        // One sheet, named kSalaryImportSheet, with kSalaryImportColumns headings.
        QCOMPARE(sheets[0].second.size(), kSalaryImportColumns);

        // The temporary folder and the filled workbook in it are deleted at the end of the test.
        QTemporaryDir dir;
        // One employee row with eight headed values; every other column stays empty.
        const QString filled = FillTemplate(templ, dir.filePath(QStringLiteral("salary.xlsx")), kSalaryImportSheet,
                                            {{{QStringLiteral("Action (Add / Delete)"), QStringLiteral("Add")},
                                              {QStringLiteral("EmpPan"), QStringLiteral("AAAPZ1234Z")},
                                              {QStringLiteral("EmpName"), QStringLiteral("NEW EMPLOYEE")},
                                              {QStringLiteral("EmpCategory"), QStringLiteral("W")},
                                              {QStringLiteral("EmpFromDate"), QDate(2023, 4, 1)},
                                              {QStringLiteral("EmpToDate"), QDate(2024, 3, 31)},
                                              {QStringLiteral("GrossSalaryA"), 720000},
                                              {QStringLiteral("TotAmtTaxDed"), 15600}}});
        // The fake file dialog returns the filled workbook on the next browse.
        st.fakes.dialogs.results.enqueue(filled);
        button(&w, "btnBrowseSalary")->click();
        choose(&w, "cmbSheetSalary", kSalaryImportSheet);
        button(&w, "btnImportSalary")->click();
        // The first message shown is the import count for one row.
        QCOMPARE(st.fakes.messages.texts().value(0), SalaryImportCountMessage(1));
        const auto rows = st.db().rows(QStringLiteral("SELECT EmpPan, EmpName, EmpCategory, EmpFromDate, EmpToDate, "
                                                      "GrossSalaryA, TotAmtTaxDed, Mode FROM Salary"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["EmpPan"].toString(), QStringLiteral("AAAPZ1234Z"));
        QCOMPARE(rows[0]["EmpName"].toString(), QStringLiteral("NEW EMPLOYEE"));
        QCOMPARE(rows[0]["EmpCategory"].toString(), QStringLiteral("W"));
        // Dates come back as year-month-day text.
        QCOMPARE(rows[0]["EmpFromDate"].toString(), QStringLiteral("2023-04-01"));
        QCOMPARE(rows[0]["EmpToDate"].toString(), QStringLiteral("2024-03-31"));
        QCOMPARE(rows[0]["GrossSalaryA"].toDouble(), 720000.0);
        QCOMPARE(rows[0]["TotAmtTaxDed"].toDouble(), 15600.0);
        // The "Add" action is stored as Mode A.
        QCOMPARE(rows[0]["Mode"].toString(), QStringLiteral("A"));
    }

    // Each wizard template passes Verify as it ships; with a challan row filled in, it passes
    // Verify again and the challan step stores the row.
    void wizardTemplateRoundTrip_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("stored");   // the section the challan step keeps
        QTest::newRow("26Q") << QStringLiteral("Form 26Q") << QStringLiteral("194") << QStringLiteral("194");
        QTest::newRow("27Q") << QStringLiteral("Form 27Q") << QStringLiteral("195") << QStringLiteral("195");
        QTest::newRow("27EQ") << QStringLiteral("Form 27EQ") << QStringLiteral("A") << QStringLiteral("A");
        // For 24Q the challan step keeps section 192 as 92B; the other forms keep the section as
        // given.
        QTest::newRow("24Q") << QStringLiteral("Form 24Q") << QStringLiteral("192") << QStringLiteral("92B");
    }

    void wizardTemplateRoundTrip()
    {
        QFETCH(QString, form);
        QFETCH(QString, section);
        QFETCH(QString, stored);
        TestHome home(false);
        FakeServices fakes;
        fakes.clock.current = QDateTime(QDate(2026, 7, 10), QTime(9, 0));   // the first quarter is preselected
        QString error;
        // The wizard's database is built from the SQL script in the source tree.
        QVERIFY2(CreateDatabaseFromScript(SourcePath(QStringLiteral("resources/wizard.sql")), home.file("Form1.sys"), &error),
                 qPrintable(error));
        WriteTemplates(home);

        WizardState state;
        state.g_WizExcelMode = 1;
        frmWelcome first(state);
        first.show();
        choose(&first, "cmbTdsCode", form);
        // The template this viewer opens is the same file fed to Verify below.
        first.Image1_Click();
        QCOMPARE(fakes.desktop.opened.size(), 1);
        const QString templ = fakes.desktop.opened[0];
        fakes.messages.shown.clear();
        // The check box is clicked at (4, 4), near its top-left corner, instead of at its centre,
        // where mouseClick clicks by default.
        QTest::mouseClick(child<QCheckBox>(&first, "chkC9"), Qt::LeftButton, {}, QPoint(4, 4));
        Press(&first, "cmdNext");

        // The template as it ships.
        fakes.dialogs.results.enqueue(templ);
        // cmdSelect takes the queued dialog result as the file to verify.
        Press(&first, "cmdSelect");
        Press(&first, "cmdRead");
        QCOMPARE(fakes.messages.texts(), QStringList{"Verified OK"});
        fakes.messages.shown.clear();

        // Filled with one challan.
        const QString filled = FillTemplate(templ, home.file(QStringLiteral("tds.xlsx")), QStringLiteral("CHALLAN"),
                                            {{{QStringLiteral("SrNo."), 1},
                                              {QStringLiteral("Section"), section},
                                              {QStringLiteral("TDS Amt"), 900},
                                              {QStringLiteral("Interest"), 100},
                                              {QStringLiteral("TotalTDS"), 1000},
                                              {QStringLiteral("BankBSR"), QStringLiteral("0510308")},
                                              {QStringLiteral("Date"), QStringLiteral("10/05/2026")},
                                              {QStringLiteral("ChallanNo"), QStringLiteral("12345")}}});
        // The filled workbook is queued as the next file the dialog returns.
        fakes.dialogs.results.enqueue(filled);
        Press(&first, "cmdSelect");
        Press(&first, "cmdRead");
        QCOMPARE(fakes.messages.texts(), QStringList{"Verified OK"});

        // Messages were not cleared after the second Verify, so the challan step's message is the
        // second recorded, at index 1.
        frmReadChallan step(state);
        step.show();
        // Pending events are processed before the check, so what the step starts once shown has
        // already run.
        QCoreApplication::processEvents();
        QCOMPARE(fakes.messages.texts().value(1), QStringLiteral("No Error Found in Challan Sheet"));
        Database db;
        // The stored challans are read from Form.sys, not from Form1.sys, the database built from
        // the script.
        QVERIFY2(db.open(home.file(QStringLiteral("Form.sys")), &error), qPrintable(error));
        const auto rows = db.rows(QStringLiteral("SELECT Period, TDSCD, TdsAmt, TDSINT, AMTPAID, BSRCode, CHLNDT, CHALLAN FROM challan"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0]["Period"].toString(), QStringLiteral("000001"));
        QCOMPARE(rows[0]["TDSCD"].toString(), stored);
        QCOMPARE(rows[0]["TdsAmt"].toDouble(), 900.0);
        QCOMPARE(rows[0]["TDSINT"].toDouble(), 100.0);
        QCOMPARE(rows[0]["AMTPAID"].toDouble(), 1000.0);
        QCOMPARE(rows[0]["BSRCode"].toString(), QStringLiteral("0510308"));
        QCOMPARE(rows[0]["CHALLAN"].toString(), QStringLiteral("12345"));
    }
};

QTEST_MAIN(TstProgramFolder)
#include "tst_programfolder.moc"
