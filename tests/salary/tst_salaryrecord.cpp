// One salary record between the Salary table and the screen: numbering and columns of a save,
// the regime inversion and the columns by year, amounts converted before they are stored, the
// load with its Nulls, removing an added record and marking a filed one, and the record list.
#include "SalaryFixture.h"
#include "salary/SalaryList.h"
#include "salary/SalaryRecord.h"
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// The screen of a new record with the entry typed in: the main frame first, then each frame's
// boxes and its Ok.
void enter(SalaryScreen& screen, const SalaryEntry& e)
{
    // Clearing comes before zeroing, and both come before any typing, so every box the entry
    // leaves alone starts from the same state whatever an earlier load put on the screen.
    ClearSalaryScreen(screen);
    ZeroSalaryAmounts(screen);
    for (const auto& [box, text] : e.main)
        screen.setText(box, text);
    // Each frame pairs the list of boxes typed into it with the total its Ok applies. The
    // additional details frame has no total, so its boxes are typed without one. The references
    // bind to the entry's own lists, so the table lives only as long as e.
    const struct {
        const QList<QPair<QString, QString>>& boxes;
        std::optional<SalaryScreen::FrameTotal> total;
    } frames[] = {{e.taxable, SalaryScreen::FrameTotal::Taxable},
                  {e.exemptions, SalaryScreen::FrameTotal::Exemptions},
                  {e.chapterVIA, SalaryScreen::FrameTotal::ChapterVIA},
                  {e.additional, std::nullopt}};
    // The frames are worked in a fixed order: taxable, exemptions, Chapter VI-A, then additional.
    // Each total is applied only after that frame's boxes are typed, so it is worked out from the
    // values just entered.
    for (const auto& f : frames) {
        for (const auto& [box, text] : f.boxes)
            screen.setText(box, text);
        if (f.total)
            screen.applyFrameTotal(*f.total);
    }
}

// Saves the screen as a new record: passing no row id makes the save add a row. A floor of 0 sets
// no floor. The numbering rows show the floor raising the record number only when the table
// already has rows.
SalarySaveOutcome saveNew(SalaryStatement& st, SalaryScreen& screen, qint64 floor = 0)
{
    return SaveSalaryRecord(st.db(), screen, floor, std::nullopt);
}

// Counts the Salary rows that match a raw SQL condition appended to the query. The default
// condition "1" is always true, so a call without a condition counts every row.
qint64 count(Database& db, const QString& where = QStringLiteral("1"))
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Salary WHERE ") + where).toLongLong();
}

} // namespace

// Each slot that has a _data partner runs once for every row that function adds; the others run
// once. Each test builds its own SalaryStatement, so no state passes from one test to the next.
class TestSalaryRecord : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void newRecordColumns_data();
    void newRecordColumns();
    void numbering_data();
    void numbering();
    void modifiedRowKeepsItsNumbers();
    void modifyingARowThatIsNoLongerAddedWritesNothing();
    void regimeInversion_data();
    void regimeInversion();
    void amountsConvertedBeforeStoring_data();
    void amountsConvertedBeforeStoring();
    void failedSaveWritesNothing();
    void loadShowsNullsAsZeroOrEmpty();
    void loadRegimeAndCategory_data();
    void loadRegimeAndCategory();
    void loadOfAGoneRowLeavesTheScreenCleared();
    void savedRecordLoadsBack();
    void deleteAddedKeepsFiledLines();
    void markAndUndo_data();
    void markAndUndo();
    void listKeysAndTexts();
};

// The years straddle the two column changes checked below: 2018-19 comes before the regime column
// and 2020-21 is its first year. 2022-23 is the last year without the special allowance, 2023-24
// its first, and 2024-25 follows both.
void TestSalaryRecord::newRecordColumns_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::newRow("2018-19") << "2018-2019";
    QTest::newRow("2020-21") << "2020-2021";
    QTest::newRow("2022-23") << "2022-2023";
    QTest::newRow("2023-24") << "2023-2024";
    QTest::newRow("2024-25") << "2024-2025";
}

// Every column of a new row, by the statement's year: the regime from 2020-21, the special
// allowance from 2023-24; the columns the save never writes stay Null.
void TestSalaryRecord::newRecordColumns()
{
    QFETCH(QString, fyText);
    SalaryStatement st(fyText);
    const int year = st.s.firstYear();
    st.row(1, 7, QVariant());
    SalaryScreen screen(st.s.period());
    enter(screen, NewEmployee(year));
    // The allowance box is typed as 0 in every year. In years before 2023-24 the expected row
    // still leaves that column Null, as the comment above says.
    screen.setText(QStringLiteral("txtOtherSplAllowance"), QStringLiteral("0"));
    const SalarySaveOutcome out = saveNew(st, screen);
    QVERIFY(out.check.passed);
    QCOMPARE(out.salRecNo, 2);
    QCOMPARE(out.lineNo, 8);
    // NewEmployeeRow builds the whole expected column map from the year and the two numbers. A
    // column written wrongly, or written where it should stay Null, fails this comparison.
    COMPARE_ROW(StoredRow(st.db(), QStringLiteral("rowid = ?"), {out.rowId}), NewEmployeeRow(st.db(), year, 2, 8));
}

void TestSalaryRecord::numbering_data()
{
    QTest::addColumn<QList<QPoint>>("rows");   // (SalRecNo, LineNo) of the rows there
    QTest::addColumn<qint64>("floor");
    QTest::addColumn<qint64>("salRecNo");
    QTest::addColumn<qint64>("lineNo");
    // With no rows, the record and the line are both 1 even though the floor is 100: the floor
    // does not apply to an empty table.
    QTest::newRow("empty table, floor above") << QList<QPoint>() << qint64(100) << qint64(1) << qint64(1);
    // The highest record is 40 and the floor is 100, so the record number is raised to the floor,
    // 100. The line is still the highest line plus one: 44 + 1 = 45.
    QTest::newRow("up to 40, floor 100") << QList<QPoint>{{1, 5}, {40, 44}} << qint64(100) << qint64(100) << qint64(45);
    // Floor 0 sets no floor, so the record number is the highest plus one: 40 + 1 = 41.
    QTest::newRow("up to 40, no floor") << QList<QPoint>{{1, 5}, {40, 44}} << qint64(0) << qint64(41) << qint64(45);
    // A floor equal to the highest plus one changes nothing: both give 41.
    QTest::newRow("up to 40, floor 41") << QList<QPoint>{{1, 5}, {40, 44}} << qint64(41) << qint64(41) << qint64(45);
    // The line follows the highest LineNo in the table, 90 + 1 = 91. It does not follow the line
    // of the row with the highest record number, which is 12.
    QTest::newRow("line after the highest line") << QList<QPoint>{{3, 90}, {40, 12}} << qint64(0) << qint64(41)
                                                 << qint64(91);
}

void TestSalaryRecord::numbering()
{
    QFETCH(QList<QPoint>, rows);
    QFETCH(qint64, floor);
    QFETCH(qint64, salRecNo);
    QFETCH(qint64, lineNo);
    SalaryStatement st(QStringLiteral("2023-2024"));
    // Each point seeds a filed row, with x as its SalRecNo and y as its LineNo.
    for (const QPoint& r : rows)
        st.row(r.x(), r.y(), QVariant());
    SalaryScreen screen(st.s.period());
    enter(screen, NewEmployee(2023));
    const SalarySaveOutcome out = saveNew(st, screen, floor);
    QVERIFY(out.check.passed);
    QCOMPARE(out.salRecNo, salRecNo);
    QCOMPARE(out.lineNo, lineNo);
    // StoredRow gives the row's columns as text keyed by lower-case column name. The numbers are
    // therefore compared as decimal strings, and a new row must carry mode A.
    const auto stored = StoredRow(st.db(), QStringLiteral("rowid = ?"), {out.rowId});
    QCOMPARE(stored.value(QStringLiteral("salrecno")), QString::number(salRecNo));
    QCOMPARE(stored.value(QStringLiteral("lineno")), QString::number(lineNo));
    QCOMPARE(stored.value(QStringLiteral("mode")), QStringLiteral("A"));
}

// A modification writes over the added row: its numbers, its type and batch, its new PAN stay; an
// emptied reference number is stored as Null; no row is added.
void TestSalaryRecord::modifiedRowKeepsItsNumbers()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    // One filed row and one added row exist, so the final count of 2 shows that the modification
    // inserted nothing.
    st.row(1, 5, QVariant());
    // The added row is seeded with a reference number and a new PAN, the two values that the
    // modification treats differently.
    const qint64 added = st.row(7, 9, QStringLiteral("A"), {{"PanRefNo", "REF0000001"}, {"NewPan", "NEWPE1234K"}});
    SalaryScreen screen(st.s.period());
    // The load must report the row as Added; the next test shows that a row that is not added
    // cannot be saved over.
    QCOMPARE(LoadSalaryRecord(st.db(), screen, added), std::optional<SalaryRowMode>(SalaryRowMode::Added));
    QCOMPARE(screen.text(QStringLiteral("txtPanRef")), QStringLiteral("REF0000001"));
    enter(screen, NewEmployee(2023));   // the user retypes every box; the reference number stays empty
    const SalarySaveOutcome out = SaveSalaryRecord(st.db(), screen, 100, added);
    QVERIFY(out.check.passed);
    QCOMPARE(out.rowId, added);
    QCOMPARE(count(st.db()), 2);
    // Apart from the keys set below, the row must hold exactly what a new employee's save writes,
    // which includes Null for the emptied reference number.
    QMap<QString, QString> expected = NewEmployeeRow(st.db(), 2023, 7, 9);
    // The record type and the batch come from the seeded row and are not overwritten; NewPan also
    // keeps its seeded value.
    expected.insert(QStringLiteral("rectype"), QStringLiteral("SD"));
    expected.insert(QStringLiteral("batchno"), QStringLiteral("1"));
    expected.insert(QStringLiteral("newpan"), QStringLiteral("NEWPE1234K"));
    COMPARE_ROW(StoredRow(st.db(), QStringLiteral("rowid = ?"), {added}), expected);
}

void TestSalaryRecord::modifyingARowThatIsNoLongerAddedWritesNothing()
{
    // A row with Null mode is a filed row, not an added one.
    SalaryStatement st(QStringLiteral("2023-2024"));
    const qint64 filed = st.row(1, 5, QVariant());
    const auto before = StoredRow(st.db(), QStringLiteral("rowid = ?"), {filed});
    SalaryScreen screen(st.s.period());
    enter(screen, NewEmployee(2023));
    // Saving over a filed row throws DbError instead of writing. The unchanged row and the count
    // of 1 show that neither an update nor an insert took place.
    QVERIFY_THROWS_EXCEPTION(DbError, SaveSalaryRecord(st.db(), screen, 0, filed));
    COMPARE_ROW(StoredRow(st.db(), QStringLiteral("rowid = ?"), {filed}), before);
    QCOMPARE(count(st.db()), 1);
}

void TestSalaryRecord::regimeInversion_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QString>("screenText");
    QTest::addColumn<QString>("stored");   // "<null>": not written
    // Before 2020-21 the save writes no regime column, whatever the box holds, so the stored value
    // stays Null.
    QTest::newRow("2019-20: not written") << "2019-2020" << "N" << "<null>";
    // The stored value inverts the screen: Y on screen stores an empty text, and an empty box also
    // stores an empty text.
    QTest::newRow("2020-21 Y") << "2020-2021" << "Y" << "";
    QTest::newRow("2020-21 empty") << "2020-2021" << "" << "";
    // N on screen stores Y.
    QTest::newRow("2020-21 N") << "2020-2021" << "N" << "Y";
    // The box still showing its own name, its text when nothing was chosen, is neither Y nor
    // empty, so it stores Y just as N does.
    QTest::newRow("2020-21 nothing chosen") << "2020-2021" << "cmbNewTaxRegime" << "Y";
    QTest::newRow("2023-24 N") << "2023-2024" << "N" << "Y";
}

void TestSalaryRecord::regimeInversion()
{
    QFETCH(QString, fyText);
    QFETCH(QString, screenText);
    QFETCH(QString, stored);
    SalaryStatement st(fyText);
    SalaryScreen screen(st.s.period());
    enter(screen, NewEmployee(st.s.firstYear()));
    screen.setText(QStringLiteral("cmbNewTaxRegime"), screenText);
    const SalarySaveOutcome out = saveNew(st, screen);
    QVERIFY(out.check.passed);
    const auto row = StoredRow(st.db(), QStringLiteral("rowid = ?"), {out.rowId});
    // A Null column is missing from StoredRow's map, so the "<null>" default stands for Null and
    // keeps it apart from an empty text.
    QCOMPARE(row.value(QStringLiteral("newtaxregime"), QStringLiteral("<null>")), stored);
}

void TestSalaryRecord::amountsConvertedBeforeStoring_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");    // "" when refused
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("frames");
    // An empty amount box is stored as 0, not as an empty text or Null.
    QTest::newRow("empty rebate stores 0") << "txtRebate" << "" << "Rebate87" << "0" << "" << QStringList();
    QTest::newRow("empty reported amount stores 0") << "txtReportedAmt" << "" << "reportedAmt" << "0" << ""
                                                    << QStringList();
    // The letter O inside 16O000 means the text is not a number, so the save is refused. The
    // refusal names the box's label, focuses the box and lists the Chapter VI-A frame that shows
    // it.
    QTest::newRow("gross with letters refused") << "txt80C_Gross" << "16O000" << "80C_Gross" << ""
                                                << "Invalid amount in [80C Gross]" << QStringList{"fraChapterVIA"};
    // A second decimal point also means the text is not a number.
    QTest::newRow("two points refused") << "txtRebate" << "1.2.3" << "Rebate87" << ""
                                        << "Invalid amount in [Rebate under section 87A(369)]" << QStringList();
    // Decimals are stored as typed: all four places of 1234.5678 are kept.
    QTest::newRow("decimals kept") << "txt80tta_Gross" << "1234.5678" << "80TTA_Gross" << "1234.5678" << ""
                                   << QStringList();
    // The standard deduction is stored as its value: the number its text begins with.
    QTest::newRow("value of a text") << "txtStdDed" << "40000abc" << "StdDed" << "40000" << "" << QStringList();
    // A date box with a placeholder still in it is refused like a bad amount. The frames listed
    // are the additional details frame and its button frame.
    QTest::newRow("half-typed contribution date") << "mskFrom" << "12/0_/2023" << "SuperAnnuationContributionFrom"
                                                  << "" << "Invalid date in [Contributed From Date]"
                                                  << QStringList{"fraAdditionalDetails", "fraAddiButtons"};
}

// No text goes into an amount column: a box saved as its text holds a number (empty: 0) or the
// save is refused with the box named, before anything is written.
void TestSalaryRecord::amountsConvertedBeforeStoring()
{
    QFETCH(QString, box);
    QFETCH(QString, text);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    QFETCH(QStringList, frames);
    SalaryStatement st(QStringLiteral("2023-2024"));
    SalaryScreen screen(st.s.period());
    enter(screen, NewEmployee(2023));
    screen.setText(box, text);
    const SalarySaveOutcome out = saveNew(st, screen);
    if (message.isEmpty()) {
        QVERIFY(out.check.passed);
        const auto row = StoredRow(st.db(), QStringLiteral("rowid = ?"), {out.rowId});
        // Column names are looked up in lower case, as StoredRow keys them.
        QCOMPARE(row.value(column.toLower()), stored);
        return;
    }
    QVERIFY(!out.check.passed);
    // A refused save carries a Critical message, the box to focus and the frames to open for it.
    QCOMPARE(out.check.message->text, message);
    QCOMPARE(out.check.message->icon, MsgIcon::Critical);
    QCOMPARE(out.check.focus, box);
    QCOMPARE(out.check.frames, frames);
    // The refusal comes before any write, so the table, empty at the start, still has no row.
    QCOMPARE(count(st.db()), 0);
}

// A value the table refuses rolls the whole save back.
void TestSalaryRecord::failedSaveWritesNothing()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    // A seeded row is present so that the count after the failure shows the table exactly as it
    // was: one row, none added.
    st.row(1, 5, QVariant());
    SalaryScreen screen(st.s.period());
    enter(screen, NewEmployee(2023));
    screen.setText(QStringLiteral("txtPanRef"), QStringLiteral("ABCDEFGHIJK"));   // 11 characters into Text(10)
    // The 11-character reference reaches the database, which refuses it. The save then throws
    // DbError instead of returning an outcome.
    QVERIFY_THROWS_EXCEPTION(DbError, saveNew(st, screen));
    QCOMPARE(count(st.db()), 1);
    // The screen keeps what was typed after the failure, so the entry is not lost.
    QCOMPARE(screen.text(QStringLiteral("txtEmpName")), QStringLiteral("Asha Rao"));
}

// A record whose columns are Null shows "0" in its amounts and empty texts and dates, to the end.
void TestSalaryRecord::loadShowsNullsAsZeroOrEmpty()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    // The row is inserted directly through the fixture with only its two numbers, so every other
    // column, Mode included, is Null.
    st.fx.row(QStringLiteral("Salary"), {{"SalRecNo", 3}, {"LineNo", 4}});
    // rowIdOf finds the row by its record number, 3.
    const qint64 rowId = st.rowIdOf(3);
    SalaryScreen screen(st.s.period());
    // The higher-rate box is set before the load, so the check below shows that the load empties
    // it rather than leaving it as it was.
    screen.setText(QStringLiteral("cmbYNHigerRate"), QStringLiteral("Y"));
    // A Null Mode loads as a filed record.
    QCOMPARE(LoadSalaryRecord(st.db(), screen, rowId), std::optional<SalaryRowMode>(SalaryRowMode::Filed));
    // Every box in the 2018-19 field table is checked, not only the boxes whose columns were
    // written.
    for (const FieldRow& f : SalaryFields(SalaryGeneration::From1819)) {
        const QString box = QLatin1String(f.correctedBox);
        const bool amount = IsSalaryAmount(f);
        // A Null regime column shows Y on screen, the same as a stored empty text in the next
        // test.
        if (box == QLatin1String("cmbNewTaxRegime")) {
            QCOMPARE(screen.text(box), QStringLiteral("Y"));
        } else if (amount || box == QLatin1String("txtTotExamptions")) {
            QVERIFY2(SalaryAmount(screen.text(box)).isZero() && !screen.text(box).isEmpty(), qPrintable(box));
        } else {
            QVERIFY2(screen.text(box).isEmpty(), qPrintable(box + QLatin1String("=") + screen.text(box)));
        }
    }
}

void TestSalaryRecord::loadRegimeAndCategory_data()
{
    QTest::addColumn<QString>("fyText");
    // The regime is a QVariant so that a row can store Null as well as text.
    QTest::addColumn<QVariant>("regime");
    QTest::addColumn<QString>("regimeShown");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("categoryShown");
    QTest::addColumn<QString>("allowanceShown");
    // A stored Y shows N and a stored N shows Y; category W is shown as stored.
    QTest::newRow("opted out") << "2023-2024" << QVariant("Y") << "N" << "W" << "W" << "750";
    QTest::newRow("N") << "2023-2024" << QVariant("N") << "Y" << "S" << "S" << "750";
    // An empty regime shows Y, and the lower-case w shows as W.
    QTest::newRow("empty") << "2023-2024" << QVariant("") << "Y" << "w" << "W" << "750";
    // A Null regime also shows Y, and the stored category X shows as W.
    QTest::newRow("Null") << "2023-2024" << QVariant() << "Y" << "X" << "W" << "750";
    // Any other stored regime text, here Q, shows N, and an empty category stays empty.
    QTest::newRow("other text") << "2023-2024" << QVariant("Q") << "N" << "" << "" << "750";
    // Before 2020-21 the regime box keeps its text; before 2023-24 the allowance shows 0.
    QTest::newRow("2019-20") << "2019-2020" << QVariant() << "cmbNewTaxRegime" << "G" << "G" << "0";
    // In 2022-23 the regime is inverted as in later years. No allowance is seeded, so the box
    // shows 0.
    QTest::newRow("2022-23") << "2022-2023" << QVariant("Y") << "N" << "O" << "O" << "0";
}

void TestSalaryRecord::loadRegimeAndCategory()
{
    QFETCH(QString, fyText);
    QFETCH(QVariant, regime);
    QFETCH(QString, regimeShown);
    QFETCH(QString, category);
    QFETCH(QString, categoryShown);
    QFETCH(QString, allowanceShown);
    SalaryStatement st(fyText);
    // The category is seeded in every year. The regime is seeded only from 2020 and the special
    // allowance only from 2023, the same years in which the save writes those columns.
    ColumnValues more{{"EmpCategory", category}};
    if (st.s.firstYear() >= 2020)
        more.append({QStringLiteral("NewTaxRegime"), regime});
    if (st.s.firstYear() >= 2023)
        more.append({QStringLiteral("OtherSplAllowance"), 750.0});
    const qint64 rowId = st.row(1, 2, QVariant(), more);
    SalaryScreen screen(st.s.period());
    // The regime box starts with kRegimeInitialText, so the 2019-20 row can check that the load
    // leaves it untouched.
    screen.setText(QStringLiteral("cmbNewTaxRegime"), kRegimeInitialText);
    // LoadSalaryRecord returns an empty optional when it finds no row, so this only checks that
    // the row was loaded.
    QVERIFY(LoadSalaryRecord(st.db(), screen, rowId));
    QCOMPARE(screen.text(QStringLiteral("cmbNewTaxRegime")), regimeShown);
    QCOMPARE(screen.text(QStringLiteral("cmbCategory")), categoryShown);
    QCOMPARE(screen.text(QStringLiteral("txtOtherSplAllowance")), allowanceShown);
    // With no other exemption stored, the exemptions total shows the allowance alone: 750, or 0
    // before 2023-24.
    QCOMPARE(screen.text(QStringLiteral("txtTotExamptions")), allowanceShown);
}

void TestSalaryRecord::loadOfAGoneRowLeavesTheScreenCleared()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    // A seeded row gets a name built from its record number, here EMPLOYEE 1.
    const qint64 rowId = st.row(1, 2, QVariant());
    SalaryScreen screen(st.s.period());
    // The first load fills the screen, so the later checks show that a failed load clears what was
    // there.
    QVERIFY(LoadSalaryRecord(st.db(), screen, rowId));
    QCOMPARE(screen.text(QStringLiteral("txtEmpName")), QStringLiteral("EMPLOYEE 1"));
    st.db().exec(QStringLiteral("DELETE FROM Salary"));
    // With the row deleted, the load returns an empty optional.
    QVERIFY(!LoadSalaryRecord(st.db(), screen, rowId));
    // Both boxes that the first load filled are empty again, so no stale record stays on the
    // screen after the failure.
    QCOMPARE(screen.text(QStringLiteral("txtEmpName")), QString());
    QCOMPARE(screen.text(QStringLiteral("txtEmpPan")), QString());
}

// What a save stores, a load shows again box by box.
void TestSalaryRecord::savedRecordLoadsBack()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    SalaryScreen screen(st.s.period());
    enter(screen, NewEmployee(2023));
    const SalarySaveOutcome out = saveNew(st, screen);
    QVERIFY(out.check.passed);
    // A second screen is loaded, so the texts are compared between two objects, not read back from
    // the same one.
    SalaryScreen loaded(st.s.period());
    // A row that has just been saved loads as an added record.
    QCOMPARE(LoadSalaryRecord(st.db(), loaded, out.rowId), std::optional<SalaryRowMode>(SalaryRowMode::Added));
    for (const FieldRow& f : SalaryFields(SalaryGeneration::From1819)) {
        const QString box = QLatin1String(f.correctedBox);
        // The saved screen's text is the expected value, subject to the two adjustments below.
        QString expected = screen.text(box);
        // In this round trip the loaded higher-rate box is expected to show N.
        if (box == QLatin1String("cmbYNHigerRate"))
            expected = QStringLiteral("N");
        // The superannuation amounts are not zeroed for a new record: left empty, they are stored as 0.
        if (expected.isEmpty() && f.store == StoreRule::Amount)
            expected = QStringLiteral("0");
        // A mismatch names the box and gives both texts.
        QVERIFY2(loaded.text(box) == expected,
                 qPrintable(QStringLiteral("%1: \"%2\" after the load, \"%3\" saved").arg(box, loaded.text(box), expected)));
    }
}

// An added record removed: the added records after it close the gap of its line; filed records,
// deleted-marked ones included, keep their lines, and no record number changes.
void TestSalaryRecord::deleteAddedKeepsFiledLines()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 3, QVariant());
    // Record 2 is marked deleted (Mode D) and counts as filed, so its line must stay.
    st.row(2, 4, QStringLiteral("D"));
    st.row(3, 5, QStringLiteral("A"));
    const qint64 removed = st.row(4, 6, QStringLiteral("A"));
    st.row(5, 7, QStringLiteral("A"));
    st.row(6, 9, QVariant());   // a filed line above the added ones
    // The delete returns true for an added row.
    QVERIFY(DeleteAddedSalaryRecord(st.db(), removed));
    const auto lines = st.db().rows(QStringLiteral("SELECT SalRecNo, LineNo FROM Salary ORDER BY SalRecNo"));
    QStringList got;
    for (const QVariantMap& r : lines)
        got << Cell(RowValue(r, QStringLiteral("SalRecNo"))) + QLatin1Char(':') + Cell(RowValue(r, QStringLiteral("LineNo")));
    QCOMPARE(got, (QStringList{"1:3", "2:4", "3:5", "5:6", "6:9"}));

    // A filed record is never removed.
    const qint64 filed = st.rowIdOf(1);
    // A filed row returns false and stays in the table.
    QVERIFY(!DeleteAddedSalaryRecord(st.db(), filed));
    // Deleting the same row a second time returns false, because it is gone.
    QVERIFY(!DeleteAddedSalaryRecord(st.db(), removed));
    // Six rows less the one removed leave five.
    QCOMPARE(count(st.db()), 5);
}

void TestSalaryRecord::markAndUndo_data()
{
    // The mode is a QVariant so that Null (filed) and the empty text (locked) can be told apart.
    QTest::addColumn<QVariant>("mode");
    QTest::addColumn<bool>("form26A");
    QTest::addColumn<int>("markResult");
    QTest::addColumn<QString>("afterMark");
    QTest::addColumn<bool>("undone");
    QTest::addColumn<QString>("afterUndo");
    // The expected results travel through the data columns as ints.
    const int marked = int(SalaryMarkResult::Marked);
    const int refused = int(SalaryMarkResult::Form26ASubmitted);
    const int none = int(SalaryMarkResult::NotApplicable);
    // A filed row is marked D, and the undo sets it back to Null.
    QTest::newRow("filed") << QVariant() << false << marked << "D" << true << "<null>";
    // A Tran row with the employee's PAN makes the mark return Form26ASubmitted. The Mode stays
    // Null, and the undo, finding no D to undo, returns false.
    QTest::newRow("filed, Form 26A submitted") << QVariant() << true << refused << "<null>" << false << "<null>";
    // Mode F and the empty Mode are both locked: neither the mark nor the undo applies, and the
    // Mode is left as it was.
    QTest::newRow("locked F") << QVariant("F") << false << none << "F" << false << "F";
    QTest::newRow("locked empty") << QVariant("") << false << none << "" << false << "";
    // An added row is not marked either; its Mode stays A.
    QTest::newRow("added") << QVariant("A") << false << none << "A" << false << "A";
}

void TestSalaryRecord::markAndUndo()
{
    QFETCH(QVariant, mode);
    QFETCH(bool, form26A);
    QFETCH(int, markResult);
    QFETCH(QString, afterMark);
    QFETCH(bool, undone);
    QFETCH(QString, afterUndo);
    SalaryStatement st(QStringLiteral("2023-2024"));
    // The row carries a fixed employee PAN so that the Tran row below can match it or not.
    const qint64 rowId = st.row(1, 2, mode, {{"EmpPan", "ABCPE1234F"}});
    // A Tran row is always present, and only its Pan decides the case: the row's own PAN when
    // form26A is set, an unrelated PAN otherwise. UpdMode F and Period 1 are the same in both
    // cases.
    st.fx.row(QStringLiteral("Tran"), {{"DocNo", "4"}, {"Period", "1"}, {"Pan", form26A ? "ABCPE1234F" : "ZZZPZ9999Z"},
                                      {"UpdMode", "F"}});
    // Re-reads Mode from the table after each call, so the checks see what was actually stored.
    const auto modeNow = [&]() { return StoredRow(st.db(), QStringLiteral("rowid = ?"), {rowId}).value(QStringLiteral("mode")); };
    // The mark is checked before the undo. Each row's undo either reverses what its mark did or
    // finds nothing to undo.
    QCOMPARE(int(MarkSalaryRecordDeleted(st.db(), rowId)), markResult);
    QCOMPARE(modeNow(), afterMark);
    QCOMPARE(UndoSalaryRecordDelete(st.db(), rowId), undone);
    QCOMPARE(modeNow(), afterUndo);
}

// The list: every row in record number order (stored order among equal numbers) with its Mode,
// and the shown texts of any block of rows.
void TestSalaryRecord::listKeysAndTexts()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    // Four rows are seeded out of record-number order: a (20, added), b (3, filed, with a taxable
    // income and a Null tax), c (3, marked deleted) and d (7, empty Mode).
    const qint64 a = st.row(20, 1, QStringLiteral("A"));
    const qint64 b = st.row(3, 2, QVariant(), {{"TotTaxIncome", 1234.5}, {"IncomeTax", QVariant()}});
    const qint64 c = st.row(3, 3, QStringLiteral("D"));
    const qint64 d = st.row(7, 4, QStringLiteral(""));
    const QList<SalaryListKey> keys = ReadSalaryListKeys(st.db());
    QList<qint64> ids;
    QList<SalaryRowMode> modes;
    for (const SalaryListKey& k : keys) {
        ids << k.rowId;
        modes << k.mode;
    }
    // The keys are sorted by record number: 3, 3, 7, 20. b comes before c, though both are 3,
    // because b was stored first.
    QCOMPARE(ids, (QList<qint64>{b, c, d, a}));
    // Null Mode maps to Filed, D to Deleted, the empty text to Locked and A to Added.
    QCOMPARE(modes, (QList<SalaryRowMode>{SalaryRowMode::Filed, SalaryRowMode::Deleted, SalaryRowMode::Locked,
                                          SalaryRowMode::Added}));
    // Texts are read for a chosen list of row ids, one of which, 999, matches no row.
    const QList<SalaryListRow> rows = ReadSalaryListRows(st.db(), {a, b, 999});
    // There is one entry per requested id, including the missing one, in the order asked: a comes
    // before b even though b has the lower record number.
    QCOMPARE(rows.size(), 3);
    QCOMPARE(rows[0].recNo, QStringLiteral("20"));
    // a's PAN and name are the fixture's values for record 20.
    QCOMPARE(rows[0].pan, QStringLiteral("AAAPE0020E"));
    QCOMPARE(rows[0].name, QStringLiteral("EMPLOYEE 20"));
    // b's 1234.5 shows with no trailing zeros, and its Null tax shows as an empty text.
    QCOMPARE(rows[1].taxableIncome, QStringLiteral("1234.5"));
    QCOMPARE(rows[1].tax, QString());
    // The unknown id gives an entry whose texts are empty.
    QCOMPARE(rows[2].recNo, QString());
}

// Runs the test object without a GUI application; the moc include compiles the Q_OBJECT class
// declared in this file.
QTEST_GUILESS_MAIN(TestSalaryRecord)
#include "tst_salaryrecord.moc"
