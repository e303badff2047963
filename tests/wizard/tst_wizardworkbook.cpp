// The workbook mode of the wizard's Verify over workbooks written in the test: the identity taken
// from the first page's choices, the sheets found and their column counts, the large-sheet flags,
// the marker files, workbooks that cannot be read, and a second Verify starting clean.
#include "TestHome.h"
#include "WorkbookFiles.h"
#include "platform/WorkbookWriter.h"
#include "wizard/WorkbookVerify.h"

#include <QtTest>
#include <stdexcept>

using namespace mendora;
using namespace mendora::test;

// A sheet of `columns` headings and `rows` data rows (each with its first cell filled).
struct Sheet {
    // Kept in the letter case written, so the rows below can check that sheet names are matched in
    // any case.
    QString name;
    // Headings are written as Col1, Col2 and so on up to this count in the heading row; a count of
    // 0 writes no headings.
    int columns = 0;
    // Data rows go below the heading. The default of 1 gives each sheet one filled row;
    // largeSheets passes 0 for heading-only sheets and 1,001 or more for large ones.
    int rows = 1;
};
// Registers Sheet so that QList<Sheet> can be a column of the QTest data tables in sheets_data.
Q_DECLARE_METATYPE(Sheet)

namespace {

// Writes the sheets in the order given. Data row r gets the value r+1 in its first cell, starting
// on row 2, so {"CHALLAN", 21, 3} yields headings Col1..Col21 and first cells 1, 2 and 3 on rows 2
// to 4. Any writer failure throws with the writer's detail, so a broken fixture stops the test
// rather than being passed to Verify. The path is returned unchanged so a call can both write the
// book and name it.
QString WriteBook(const QString& path, const QList<Sheet>& sheets)
{
    WorkbookWriter out(path);
    for (const Sheet& s : sheets) {
        QStringList headings;
        for (int c = 1; c <= s.columns; ++c)
            headings << QStringLiteral("Col%1").arg(c);
        // writeHeading runs only after addSheet succeeded; either failure throws.
        if (!out.addSheet(s.name) || !out.writeHeading(headings))
            throw std::runtime_error(out.error().detail.toStdString());
        for (int r = 0; r < s.rows; ++r)
            if (!out.write(2 + r, 1, r + 1))
                throw std::runtime_error(out.error().detail.toStdString());
    }
    // A failing close also throws, so only a fully closed workbook reaches Verify.
    if (!out.close())
        throw std::runtime_error(out.error().detail.toStdString());
    return path;
}

// Fixes the year at 2005-2006, the quarter at Q2 and the category at Others; only the file and the
// form vary, and a test may change a field such as quarterText afterwards.
WorkbookVerifyInput Input(const QString& file, const QString& form = QStringLiteral("Form 26Q"))
{
    // The fields are set in the order year, form, quarter, category, file, the same order the
    // tests use for their own inputs.
    return WorkbookVerifyInput{QStringLiteral("2005-2006"), form, QStringLiteral("Q2"), QStringLiteral("Others"), file};
}

// Both steps of Verify, as the window runs them.
WorkbookVerifyResult Verify(const WorkbookVerifyInput& in, const QString& programFolder, WizardState& state)
{
    // The first step checks the page's choices and fills the identity. A non-empty message is a
    // refusal, returned before any workbook is opened.
    WorkbookVerifyResult r = PrepareWorkbookVerify(in, state);
    if (!r.message.isEmpty())
        return r;
    // Only after an accepted page is the workbook read; the program folder is where the marker
    // files of markerFiles are looked for.
    return CheckWorkbookSheets(in, programFolder, state);
}

// 21 CHALLAN columns and 23 DEDUCTEE columns are the least accepted for the forms other than 24Q;
// sheets_data refuses 20 and 22.
const Sheet kChallan{QStringLiteral("CHALLAN"), 21};
const Sheet kDeductee{QStringLiteral("DEDUCTEE"), 23};

} // namespace

class TstWizardWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The wizard's own identity, taken from the first page's choices.
    void identityFromChoices()
    {
        // A fresh state for each test, so nothing from an earlier Verify can satisfy the checks.
        WizardState state;
        const WorkbookVerifyInput in{QStringLiteral("2005-2006"), QStringLiteral("Form 27EQ"), QStringLiteral("Q3"),
                                     QStringLiteral("Govt."), QStringLiteral("/data/book.xls")};
        QVERIFY(PrepareWorkbookVerify(in, state).message.isEmpty());
        QCOMPARE(state.g_WizExcelFile, QStringLiteral("/data/book.xls"));
        QCOMPARE(state.g_WizFinYear, QStringLiteral("2005-2006"));
        // g_FY is the start year followed by the last two digits of the end year ("2005-2006"
        // gives "200506"), and the assessment year code is one year later, "200607".
        QCOMPARE(state.g_FY, QStringLiteral("200506"));
        QCOMPARE(state.g_AYCode, QStringLiteral("200607"));
        QCOMPARE(state.g_WizFYStart, QDate(2005, 4, 1));
        QCOMPARE(state.g_WizFYEnd, QDate(2006, 3, 31));
        // "Form 27EQ" gives "27E", while formsAndQuarters shows "Form 26Q" giving "26".
        QCOMPARE(state.g_FormNo, QStringLiteral("27E"));
        QCOMPARE(state.g_Quarter, QStringLiteral("Q3"));
        // Q3 runs from 1 October to 31 December of the year's first calendar year.
        QCOMPARE(state.g_QtrStart, QDate(2005, 10, 1));
        QCOMPARE(state.g_QtrEndCopy, QDate(2005, 12, 31));
        // The category "Govt." gives "C"; formsAndQuarters shows "Others" giving "O".
        QCOMPARE(state.g_DeductorCategory, QStringLiteral("C"));
    }

    // The wizard's year choice gives the year's first and last days at the turns of both centuries.
    void yearsOfTheChoice_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        // The first and last rows span the turn of a century (2000 and 2100), so the end year must
        // be read from the text and not built from two digits.
        QTest::newRow("1999-2000") << "1999-2000" << QDate(1999, 4, 1) << QDate(2000, 3, 31);
        QTest::newRow("2005-2006") << "2005-2006" << QDate(2005, 4, 1) << QDate(2006, 3, 31);
        QTest::newRow("2099-2100") << "2099-2100" << QDate(2099, 4, 1) << QDate(2100, 3, 31);
    }
    void yearsOfTheChoice()
    {
        QFETCH(QString, year);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        WizardState state;
        const WorkbookVerifyInput in{year, QStringLiteral("Form 24Q"), QStringLiteral("Q4"), QStringLiteral("Others"),
                                     QStringLiteral("/data/book.xls")};
        QVERIFY(PrepareWorkbookVerify(in, state).message.isEmpty());
        QCOMPARE(state.g_WizFYStart, start);
        QCOMPARE(state.g_WizFYEnd, end);
        // Q4 ends on the year's last day, so the quarter end matches the year end in every row.
        QCOMPARE(state.g_QtrEndCopy, end);
    }

    void formsAndQuarters_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QDate>("start");
        QTest::addColumn<QDate>("end");
        QTest::newRow("26Q Q1") << "Form 26Q" << "Q1" << "26" << QDate(2005, 4, 1) << QDate(2005, 6, 30);
        QTest::newRow("27Q Q2") << "Form 27Q" << "Q2" << "27" << QDate(2005, 7, 1) << QDate(2005, 9, 30);
        // Q4 falls in the next calendar year: 1 January to 31 March 2006.
        QTest::newRow("24Q Q4") << "Form 24Q" << "Q4" << "24" << QDate(2006, 1, 1) << QDate(2006, 3, 31);
        // An unknown form text still passes the first step, with an empty form code; the quarter
        // dates do not depend on the form.
        QTest::newRow("another form text") << "Form 99Q" << "Q1" << "" << QDate(2005, 4, 1) << QDate(2005, 6, 30);
    }
    void formsAndQuarters()
    {
        QFETCH(QString, form);
        QFETCH(QString, quarter);
        QFETCH(QString, code);
        QFETCH(QDate, start);
        QFETCH(QDate, end);
        WizardState state;
        WorkbookVerifyInput in = Input(QStringLiteral("/x/b.xls"), form);
        in.quarterText = quarter;
        QVERIFY(PrepareWorkbookVerify(in, state).message.isEmpty());
        QCOMPARE(state.g_FormNo, code);
        QCOMPARE(state.g_QtrStart, start);
        QCOMPARE(state.g_QtrEndCopy, end);
        QCOMPARE(state.g_DeductorCategory, QStringLiteral("O"));
    }

    // The page's own refusals, before the workbook is touched.
    void choicesRefused_data()
    {
        QTest::addColumn<QString>("year");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Only a missing year names a control to focus; the other refusals leave focus empty. The
        // trailing spaces in the messages are part of the exact comparison.
        QTest::newRow("no year") << "" << "/x/b.xls" << "Q1" << "Please select Financial Year" << "CmbFinYear";
        QTest::newRow("no workbook") << "2005-2006" << "" << "Q1" << "Please select the Excel file " << "";
        QTest::newRow("no quarter") << "2005-2006" << "/x/b.xls" << "" << "Please select Qtr " << "";
    }
    void choicesRefused()
    {
        QFETCH(QString, year);
        QFETCH(QString, file);
        QFETCH(QString, quarter);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        WizardState state;
        const WorkbookVerifyResult r =
            PrepareWorkbookVerify({year, QStringLiteral("Form 26Q"), quarter, QStringLiteral("Others"), file}, state);
        // Every refusal in these rows has ok false and a Warning icon.
        QVERIFY(!r.ok);
        QCOMPARE(r.message.text, message);
        QCOMPARE(r.message.icon, MsgIcon::Warning);
        QCOMPARE(r.focus, focus);
    }

    // The sheets a workbook must have, by form, and their least column counts.
    void sheets_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QList<Sheet>>("sheets");
        QTest::addColumn<QString>("message");
        // The icon is carried as an int and compared as an int in sheets.
        QTest::addColumn<int>("icon");
        const Sheet deductor{QStringLiteral("DEDUCTOR"), 5};
        const Sheet salary{QStringLiteral("SALARY"), 30};
        const Sheet deductee24{QStringLiteral("DEDUCTEE"), 18};
        const QString ok = QStringLiteral("Verified OK");
        const int none = int(MsgIcon::None), critical = int(MsgIcon::Critical);
        // DEDUCTOR is optional: the next row passes without it.
        QTest::newRow("26Q with the least columns") << "Form 26Q" << QList<Sheet>{kChallan, kDeductee, deductor} << ok << none;
        QTest::newRow("26Q without DEDUCTOR") << "Form 26Q" << QList<Sheet>{kDeductee, kChallan} << ok << none;
        // Names match in any case. A DEDUCTOR of 1 column passes, and a DEDUCTEE of 30 columns
        // shows that more than the least count is accepted.
        QTest::newRow("sheet names in any case")
            << "Form 27Q" << QList<Sheet>{{"Challan", 21}, {"deductee", 30}, {"Deductor", 1}} << ok << none;
        // Only whole names count: Notes and CHALLAN2 are passed over, and the sheets may come in
        // any order.
        QTest::newRow("other sheets are passed over")
            << "Form 26Q" << QList<Sheet>{{"Notes", 2}, kChallan, {"CHALLAN2", 1}, kDeductee} << ok << none;
        QTest::newRow("24Q") << "Form 24Q" << QList<Sheet>{kChallan, deductee24, salary} << ok << none;
        // One column fewer than kChallan is refused with a Critical icon.
        QTest::newRow("CHALLAN of 20 columns") << "Form 26Q" << QList<Sheet>{{"CHALLAN", 20}, kDeductee}
                                               << "Pls Check your Challan WorkSheet It must be as per RevisedTemplate" << critical;
        QTest::newRow("DEDUCTEE of 22 columns") << "Form 26Q" << QList<Sheet>{kChallan, {"DEDUCTEE", 22}}
                                                << "Pls Check your Deductee worksheet It must be as per Template" << critical;
        // For 24Q the DEDUCTEE least count is 18, so 17 is refused; this message differs from the
        // 26Q one by a full stop and a trailing space.
        QTest::newRow("24Q DEDUCTEE of 17 columns") << "Form 24Q" << QList<Sheet>{kChallan, {"DEDUCTEE", 17}, salary}
                                                    << "Pls Check your Deductee worksheet. It must be as per Template " << critical;
        // A SALARY sheet is refused in any form other than 24Q, and this refusal wins even when
        // SALARY comes before CHALLAN and DEDUCTEE.
        QTest::newRow("SALARY in a 26Q workbook, before the others")
            << "Form 26Q" << QList<Sheet>{salary, kChallan, kDeductee}
            << "Pls check your Form Selection. Your Excel File contains the 'SALARY' Sheet" << critical;
        QTest::newRow("SALARY in a 27EQ workbook")
            << "Form 27EQ" << QList<Sheet>{kChallan, kDeductee, salary}
            << "Pls check your Form Selection. Your Excel File contains the 'SALARY' Sheet" << critical;
        QTest::newRow("no CHALLAN") << "Form 26Q" << QList<Sheet>{kDeductee, deductor} << "Worksheet Challan not found" << critical;
        QTest::newRow("no DEDUCTEE") << "Form 26Q" << QList<Sheet>{kChallan} << "Worksheet Deductee not found" << critical;
        // When both sheets are missing, the CHALLAN message is the one given.
        QTest::newRow("neither") << "Form 26Q" << QList<Sheet>{deductor} << "Worksheet Challan not found" << critical;
        QTest::newRow("24Q without SALARY") << "Form 24Q" << QList<Sheet>{kChallan, deductee24} << "Worksheet Salary not found" << critical;
        // A sheet of 256 columns is refused with an Information icon, not a Critical one, and the
        // message names the column letter after which columns must be deleted: W for CHALLAN, AD
        // for SALARY.
        QTest::newRow("CHALLAN of 256 columns")
            << "Form 26Q" << QList<Sheet>{{"CHALLAN", 256}, kDeductee}
            << "Pls Open your Excel File. Delete the Columns After 'W'.\r\nSave the Excel File. Then Try again" << int(MsgIcon::Information);
        QTest::newRow("24Q SALARY of 256 columns")
            << "Form 24Q" << QList<Sheet>{kChallan, deductee24, {"SALARY", 256}}
            << "Pls Open your Excel File. Delete the Columns After 'AD'.\r\nSave the Excel File. Then Try again" << int(MsgIcon::Information);
    }
    void sheets()
    {
        QFETCH(QString, form);
        QFETCH(QList<Sheet>, sheets);
        QFETCH(QString, message);
        QFETCH(int, icon);
        // The home folder holds both the written workbook and the program folder passed to Verify.
        TestHome home(false);
        // The space in the name carries into the side files checked below, e.g. "tds dataErr.xls".
        const QString path = WriteBook(home.file(QStringLiteral("tds data.xlsx")), sheets);
        WizardState state;
        const WorkbookVerifyResult r = Verify(Input(path, form), home.path(), state);
        QCOMPARE(r.message.text, message);
        QCOMPARE(int(r.message.icon), icon);
        QCOMPARE(r.message.title, QStringLiteral("Tallisk"));
        // ok is true exactly when the message is "Verified OK".
        QCOMPARE(r.ok, message == u"Verified OK");
        if (r.ok) {
            QVERIFY(state.g_WizWorkbook);
            // The sheet fields are indexes into sheetNames; the name is upper-cased because the
            // rows write names in several cases.
            QCOMPARE(state.g_WizWorkbook->sheetNames()[state.g_WizChallanSheet].toUpper(), QStringLiteral("CHALLAN"));
            QCOMPARE(state.g_WizWorkbook->sheetNames()[state.g_WizDeducteeSheet].toUpper(), QStringLiteral("DEDUCTEE"));
            // A SALARY index of 0 or more is set only for 24Q workbooks.
            QCOMPARE(state.g_WizSalarySheet >= 0, form == u"Form 24Q");
            // Side files sit beside the workbook, named after its base name with a suffix, and end
            // in .xls even though the workbook is .xlsx.
            QCOMPARE(state.g_WizErrFile, home.file(QStringLiteral("tds dataErr.xls")));
            QCOMPARE(state.g_WizResponseFile, home.file(QStringLiteral("tds dataResponse.xls")));
            // On success the focus moves to cmdNext.
            QCOMPARE(r.focus, QStringLiteral("cmdNext"));
        } else {
            // A refused workbook is closed.
            QVERIFY(!state.g_WizWorkbook);
            QCOMPARE(state.g_WizChallanSheet, -1);
        }
    }

    // A sheet the wizard needs that the workbook holds as a chart or macro sheet is refused for
    // what it is, whatever its letter case; one it does not hold at all is said missing.
    void sheetsThatAreNoWorksheets_data()
    {
        // SheetList pairs a sheet name with its kind, so non-worksheet sheets can be written.
        QTest::addColumn<SheetList>("sheets");
        QTest::addColumn<QString>("message");
        QTest::newRow("CHALLAN a chart")
            << SheetList{{"Notes", "worksheet"}, {"Challan", "chartsheet"}}
            << "The sheet \"Challan\" of the workbook is a chart: it holds no cells to import.";
        QTest::newRow("CHALLAN a macro sheet")
            << SheetList{{"CHALLAN", "macrosheet"}, {"Notes", "worksheet"}}
            << "The sheet \"CHALLAN\" of the workbook is a macro sheet: it holds no cells to import.";
        // A chart that is not a needed sheet is not reported; the missing CHALLAN is reported
        // instead.
        QTest::newRow("another chart, no CHALLAN")
            << SheetList{{"Notes", "worksheet"}, {"Chart1", "chartsheet"}}
            << "Worksheet Challan not found";
    }
    void sheetsThatAreNoWorksheets()
    {
        QFETCH(SheetList, sheets);
        QFETCH(QString, message);
        TestHome home(false);
        const QString path = home.file(QStringLiteral("charts.xlsx"));
        // The workbook here is written with the kinds given, not through WriteBook.
        QVERIFY(WriteXlsxOfSheets(path, sheets));
        WizardState state;
        const WorkbookVerifyResult r = Verify(Input(path), home.path(), state);
        QVERIFY(!r.ok);
        QCOMPARE(r.message.text, message);
        QCOMPARE(r.message.icon, MsgIcon::Critical);
        QVERIFY(!state.g_WizWorkbook);
    }

    // A CHALLAN sheet is large from 1,001 rows, a DEDUCTEE sheet from 1,002.
    void largeSheets_data()
    {
        QTest::addColumn<int>("challanRows");
        QTest::addColumn<int>("deducteeRows");
        QTest::addColumn<bool>("manyChallans");
        QTest::addColumn<bool>("manyDeductees");
        // Row counts are data rows below the heading. 1,000 CHALLAN rows are not large but 1,001
        // are, while a DEDUCTEE sheet needs 1,002.
        QTest::newRow("small") << 3 << 3 << false << false;
        QTest::newRow("1,000 and 1,001") << 1000 << 1001 << false << false;
        QTest::newRow("1,001 and 1,002") << 1001 << 1002 << true << true;
        // Sheets holding only a heading row still verify, and neither is large.
        QTest::newRow("heading rows only") << 0 << 0 << false << false;
    }
    void largeSheets()
    {
        QFETCH(int, challanRows);
        QFETCH(int, deducteeRows);
        QFETCH(bool, manyChallans);
        QFETCH(bool, manyDeductees);
        TestHome home(false);
        const QString path = WriteBook(home.file(QStringLiteral("b.xlsx")),
                                       {{"CHALLAN", 21, challanRows}, {"DEDUCTEE", 23, deducteeRows}});
        WizardState state;
        QVERIFY(Verify(Input(path), home.path(), state).ok);
        QCOMPARE(state.g_WizManyChallans, manyChallans);
        QCOMPARE(state.g_WizManyDeductees, manyDeductees);
    }

    // A marker file in the program folder has every sheet read as a large one.
    void markerFiles_data()
    {
        QTest::addColumn<QString>("marker");
        QTest::newRow("Dao.txt") << "Dao.txt";
        QTest::newRow("Dao.ini") << "Dao.ini";
    }
    void markerFiles()
    {
        QFETCH(QString, marker);
        TestHome home(false);
        // An empty file is enough; only its presence in the program folder matters.
        home.writeFile(marker, QByteArray());
        // kChallan and kDeductee hold one data row each, so both flags can come only from the
        // marker.
        const QString path = WriteBook(home.file(QStringLiteral("b.xlsx")), {kChallan, kDeductee});
        WizardState state;
        QVERIFY(Verify(Input(path), home.path(), state).ok);
        QVERIFY(state.g_WizManyChallans);
        QVERIFY(state.g_WizManyDeductees);
    }

    // Files that do not open as workbooks: the message of their kind, then the reader's reason.
    void unreadableFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");
        const QString format = QStringLiteral("The Excel File contains Invalid Formula references or formatting error \r\n"
                                              "Please check the Excel File");
        // An empty content means no file is written, so none.xls does not exist.
        QTest::newRow("missing") << QByteArray() << QString::fromLatin1(CannotOpenFile) << "the file does not exist";
        QTest::newRow("a text file") << QByteArray("1^FH^NS1\r\n") << format << "the file is not a workbook";
        // The content is 26 bytes long (4 leading bytes plus 22 of text), so the reported byte 26
        // is the file's end.
        QTest::newRow("a damaged archive") << QByteArray("PK\x03\x04 not really a workbook") << format
                                           << "the file is damaged or incomplete where it ends, at byte 26, before its directory";
    }
    void unreadableFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        TestHome home(false);
        // The empty-content case points at a path that is never created.
        const QString path = content.isEmpty() ? home.file(QStringLiteral("none.xls"))
                                               : home.writeFile(QStringLiteral("bad.xls"), content);
        WizardState state;
        const WorkbookVerifyResult r = Verify(Input(path), home.path(), state);
        QVERIFY(!r.ok);
        // The message of the file's kind and the reader's reason are joined with ": ".
        QCOMPARE(r.message.text, message + QStringLiteral(": ") + reason);
        QCOMPARE(r.message.icon, MsgIcon::Critical);
        QVERIFY(!state.g_WizWorkbook);
    }

    // Every Verify starts clean: the earlier workbook is closed, its flags and sheets are gone
    // and the counters are zero.
    void secondVerifyStartsClean()
    {
        TestHome home(false);
        const QString big = WriteBook(home.file(QStringLiteral("big.xlsx")),
                                      {{"CHALLAN", 21, 1001}, {"DEDUCTEE", 23, 1002}, {"DEDUCTOR", 3}});
        const QString small = WriteBook(home.file(QStringLiteral("small.xlsx")), {kDeductee, kChallan});
        WizardState state;
        QVERIFY(Verify(Input(big), home.path(), state).ok);
        QVERIFY(state.g_WizManyChallans);
        QCOMPARE(state.g_WizDeductorSheet, 2);
        // The counters are set by hand so the second Verify can be seen resetting them to zero.
        state.g_WizChallanCount = 12;
        state.g_WizCounter2 = 4;

        QVERIFY(Verify(Input(small), home.path(), state).ok);
        QVERIFY(!state.g_WizManyChallans);
        QVERIFY(!state.g_WizManyDeductees);
        QCOMPARE(state.g_WizDeductorSheet, -1);
        // In the small book DEDUCTEE comes first, so CHALLAN is at index 1.
        QCOMPARE(state.g_WizChallanSheet, 1);
        QCOMPARE(state.g_WizWorkbook->path(), small);
        QCOMPARE(state.g_WizChallanCount, 0);
        QCOMPARE(state.g_WizCounter2, 0);

        // A refusal of the page itself also leaves nothing of the last workbook.
        WorkbookVerifyInput noFile = Input(QString());
        QVERIFY(!Verify(noFile, home.path(), state).ok);
        QVERIFY(!state.g_WizWorkbook);
        QCOMPARE(state.g_WizChallanSheet, -1);
        // The side file names from the last workbook are cleared as well.
        QVERIFY(state.g_WizErrFile.isEmpty());
    }

    void sideFiles_data()
    {
        QTest::addColumn<QString>("workbook");
        QTest::addColumn<QString>("errFile");
        QTest::newRow("in a folder") << "/data/tds/book.xls" << "/data/tds/bookErr.xls";
        QTest::newRow("at the root") << "/book.xls" << "/bookErr.xls";
        // Only the last extension is replaced: q1.2005.xls gives q1.2005Err.xls.
        QTest::newRow("two dots") << "/data/q1.2005.xls" << "/data/q1.2005Err.xls";
        // With no extension, the suffix is simply appended.
        QTest::newRow("no extension") << "/data/book" << "/data/bookErr.xls";
    }
    void sideFiles()
    {
        QFETCH(QString, workbook);
        QFETCH(QString, errFile);
        // WizardSideFile takes the workbook path and the suffix to put in place of its extension.
        QCOMPARE(WizardSideFile(workbook, QStringLiteral("Err.xls")), errFile);
    }
};

// Builds the test program's main, which runs each private slot; each slot ending in _data supplies
// the rows for the slot of the same name.
QTEST_MAIN(TstWizardWorkbook)
#include "tst_wizardworkbook.moc"
