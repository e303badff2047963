// The salary import's rows: the action words, numbering, cell readings, the editor's delete rules
// and the run as one transaction.
#include "SalaryFixture.h"
#include "salary/SalaryImport.h"
#include <QTest>

using namespace mendora;
using mendora::test::SalaryStatement;
using mendora::test::StoredRow;

namespace {

// A sheet held in memory, one list of cells per row from row 2 (row 1, the headings, is empty).
// `failAt` makes the reader fail when it reaches that row.
class FakeSheet : public SheetReader {
public:
    // A failAt of 0 never matches, because numbered rows start at 2.
    explicit FakeSheet(QList<QList<Cell>> rows, int failAt = 0) : m_rows(std::move(rows)), m_failAt(failAt) {}

protected:
    // The sheet row number is the list index plus 2, so list entry 0 is row 2. With failAt 3, the
    // second list fails with a Damaged error and nothing after it is read. Cells go in by 1-based
    // column, and empty ones are left out. A row with no non-empty cell is skipped rather than
    // returned, so only running out of rows or the failing row returns false.
    bool fetch(SheetRow& out) override
    {
        while (m_next < m_rows.size()) {
            const int number = m_next + 2;
            // m_next moves past the row before the failure check, so a later fetch would carry on
            // after the damaged row.
            const QList<Cell>& cells = m_rows[m_next++];
            if (number == m_failAt) {
                fail(WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("damaged sheet")));
                return false;
            }
            out.reset(number);
            for (int c = 0; c < cells.size(); ++c)
                if (!cells[c].isEmpty())
                    out.set(c + 1, cells[c]);
            if (out.size() > 0)
                return true;
        }
        return false;
    }
    // Going back to the first row always succeeds, so the importer can read the rows again.
    bool rewind() override { m_next = 0; return true; }
    // The copy starts again from row 2 with the same rows and the same failing row, and leaves the
    // error argument untouched.
    std::unique_ptr<SheetReader> reopen(WorkbookError&) const override
    {
        return std::make_unique<FakeSheet>(m_rows, m_failAt);
    }

private:
    QList<QList<Cell>> m_rows;
    int m_failAt = 0;
    int m_next = 0;
};

Cell T(const QString& s) { return Cell::text(s); }
Cell N(double d) { return Cell::number(d); }

// An "Add" row for an employee; `set` puts cells by sheet column.
QList<Cell> AddRow(const QString& pan, const QList<QPair<int, Cell>>& set = {}, const QString& word = QStringLiteral("Add"))
{
    QList<Cell> row(kSalaryImportColumns);
    row[0] = T(word);
    row[2] = T(pan);
    row[4] = T(QStringLiteral("EMPLOYEE ") + pan);
    row[5] = T(QStringLiteral("Senior"));
    row[6] = Cell::date(DaySerial(QDateTime(QDate(2023, 4, 1), QTime(0, 0))));
    row[7] = T(QStringLiteral("31/03/2024"));
    for (int c : {12, 14, 15, 25, 28, 64, 65, 70, 73})
        row[c - 1] = N(1000 + c);
    row[15] = T(QStringLiteral("2400"));
    for (const auto& [column, cell] : set)
        row[column - 1] = cell;
    return row;
}

QList<Cell> DeleteRow(const Cell& record, const QString& word = QStringLiteral("Delete"))
{
    // Only columns 1 and 2 are filled: the action word and the record number it refers to.
    return {T(word), record};
}


// The condition is pasted into the SQL as written. The default "1" counts every Salary row.
qint64 Count(Database& db, const QString& where = QStringLiteral("1"))
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM Salary WHERE ") + where).toLongLong();
}

} // namespace

class TestSalaryImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void words_data();
    void words();
    void numbering_data();
    void numbering();
    void addedRowColumns();
    void blankCells();
    void deleteFollowsEditor();
    void refusedRowRollsBack_data();
    void refusedRowRollsBack();
    void olderYear_data();
    void olderYear();
    void rowsEndAtBlankAction();
    void unreadableSheet();
    void messages();
    void layout();
};

// Only the exact words "Add", "A", "Delete" and "D" act. Lower case, a trailing blank or any other
// word such as PAN_Update is counted as passed and stores nothing.
void TestSalaryImport::words_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("added");
    QTest::addColumn<int>("marked");
    QTest::addColumn<int>("passed");
    QTest::newRow("Add") << "Add" << 1 << 0 << 0;
    QTest::newRow("A") << "A" << 1 << 0 << 0;
    QTest::newRow("add") << "add" << 0 << 0 << 1;
    QTest::newRow("Add with a blank") << "Add " << 0 << 0 << 1;
    QTest::newRow("Delete") << "Delete" << 0 << 1 << 0;
    QTest::newRow("D") << "D" << 0 << 1 << 0;
    QTest::newRow("delete") << "delete" << 0 << 0 << 1;
    QTest::newRow("PAN_Update") << "PAN_Update" << 0 << 0 << 1;
}

void TestSalaryImport::words()
{
    QFETCH(QString, word);
    QFETCH(int, added);
    QFETCH(int, marked);
    QFETCH(int, passed);
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(5, 10, QVariant());
    QList<Cell> row = AddRow(QStringLiteral("ABCPE1234F"), {}, word);
    // Column 2 points delete words at record 5, so they have an existing record to act on.
    row[1] = N(5);   // the record a delete word deletes
    FakeSheet sheet({row});
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    QVERIFY2(!r.failure, qPrintable(r.failure ? SalaryImportFailureMessage(*r.failure) : QString()));
    QCOMPARE(r.added, added);
    QCOMPARE(r.marked, marked);
    QCOMPARE(r.passed, passed);
    // Deleting record 5, whose mode is null, marks it 'D' and keeps it, so `marked` and not
    // `removed` goes up.
    QCOMPARE(Count(st.db(), QStringLiteral("Mode = 'A'")), qint64(added));
    QCOMPARE(Count(st.db(), QStringLiteral("Mode = 'D' AND SalRecNo = 5")), qint64(marked));
}

void TestSalaryImport::numbering_data()
{
    QTest::addColumn<bool>("emptyTable");
    QTest::addColumn<qint64>("floor");
    QTest::addColumn<QList<int>>("records");   // record numbers the two added rows get
    QTest::addColumn<QList<int>>("lines");
    QTest::newRow("after the maximum") << false << qint64(0) << QList<int>{26, 27} << QList<int>{41, 42};
    QTest::newRow("floor below") << false << qint64(20) << QList<int>{26, 27} << QList<int>{41, 42};
    QTest::newRow("floor above") << false << qint64(100) << QList<int>{100, 101} << QList<int>{41, 42};
    QTest::newRow("empty table") << true << qint64(0) << QList<int>{1, 2} << QList<int>{1, 2};
    QTest::newRow("empty table, floor set") << true << qint64(100) << QList<int>{1, 100} << QList<int>{1, 2};
}

void TestSalaryImport::numbering()
{
    QFETCH(bool, emptyTable);
    QFETCH(qint64, floor);
    QFETCH(QList<int>, records);
    QFETCH(QList<int>, lines);
    SalaryStatement st(QStringLiteral("2023-2024"));
    if (!emptyTable) {
        // The maxima come from different rows: the highest line is not the highest record.
        st.row(25, 30, QVariant());
        st.row(12, 40, QVariant());
    }
    QList<QList<Cell>> rows{AddRow(QStringLiteral("AAAPA0001A"))};
    // The delete between the adds marks record 12 and takes no number, so the second add still
    // gets 27 and 42.
    if (!emptyTable)
        rows.append(DeleteRow(N(12)));   // a delete uses no number
    rows.append(AddRow(QStringLiteral("AAAPA0002A")));
    FakeSheet sheet(rows);
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, floor);
    QVERIFY(!r.failure);
    QCOMPARE(r.added, 2);
    for (int k = 0; k < 2; ++k) {
        // Rows are found by their PAN. StoredRow's keys are lower-case column names.
        const auto row = StoredRow(st.db(), QStringLiteral("EmpPan = ?"), {QStringLiteral("AAAPA000%1A").arg(k + 1)});
        QCOMPARE(row.value("salrecno"), QString::number(records[k]));
        QCOMPARE(row.value("lineno"), QString::number(lines[k]));
    }
}

void TestSalaryImport::addedRowColumns()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    // Record 1 already exists, so the added row becomes record 2.
    st.row(1, 1, QVariant());
    QList<Cell> row = AddRow(QStringLiteral("ABCPE1234F"),
                             {{4, T("REF1")},
                              {9, N(800000)},
                              {30, T("FUND")},
                              {31, T("01/04/2023")},
                              {32, Cell::date(DaySerial(QDateTime(QDate(2024, 3, 31), QTime(0, 0))))},
                              {34, T(" 7.5 ")},
                              {43, N(150000.125)},
                              {75, T("Y")},
                              {78, T("AAAPL1234C")},
                              {96, N(2500)}});
    FakeSheet sheet({row});
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    QVERIFY(!r.failure);
    const auto stored = StoredRow(st.db(), QStringLiteral("SalRecNo = 2"), {});
    // The import sets mode A, record type SD and batch 1 itself. The category keeps only the first
    // letter of "Senior". A text date and a date serial are both stored as ISO dates. " 7.5 " is
    // stored trimmed, and the fraction in 150000.125 is kept.
    QCOMPARE(stored.value("mode"), QStringLiteral("A"));
    QCOMPARE(stored.value("rectype"), QStringLiteral("SD"));
    QCOMPARE(stored.value("batchno"), QStringLiteral("1"));
    QCOMPARE(stored.value("panrefno"), QStringLiteral("REF1"));
    QCOMPARE(stored.value("empcategory"), QStringLiteral("S"));   // the first letter
    QCOMPARE(stored.value("empfromdate"), QStringLiteral("2023-04-01"));
    QCOMPARE(stored.value("emptodate"), QStringLiteral("2024-03-31"));
    QCOMPARE(stored.value("grosssalarya"), QStringLiteral("800000"));
    QCOMPARE(stored.value("ptax16"), QStringLiteral("2400"));
    QCOMPARE(stored.value("superannuationcontributionfrom"), QStringLiteral("2023-04-01"));
    QCOMPARE(stored.value("superannuationcontributionto"), QStringLiteral("2024-03-31"));
    QCOMPARE(stored.value("superannuationaveragerate"), QStringLiteral("7.5"));
    QCOMPARE(stored.value("80c"), QStringLiteral("150000.125"));
    QCOMPARE(stored.value("taxdedhigerrate"), QStringLiteral("Y"));
    QCOMPARE(stored.value("landlordpan1"), QStringLiteral("AAAPL1234C"));
    QCOMPARE(stored.value("othersplallowance"), QStringLiteral("2500"));
    // The columns the import leaves without a value.
    for (const char* c : {"incomecharge", "80ccf", "newpan", "ispanvalid", "panchangedcounter", "newtaxregime"})
        QVERIFY2(stored.value(QLatin1String(c)) == u"<null>", c);
}

void TestSalaryImport::blankCells()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    // Blank dates, blank amounts (also those older sheets keep as text), a blank rate.
    QList<Cell> row = AddRow(QStringLiteral("ABCPE1234F"), {{7, Cell()}, {8, T("  ")}, {16, Cell()}, {18, Cell()}});
    FakeSheet sheet({row});
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    QVERIFY2(!r.failure, qPrintable(r.failure ? SalaryImportFailureMessage(*r.failure) : QString()));
    const auto stored = StoredRow(st.db(), QStringLiteral("SalRecNo = 2"), {});
    QCOMPARE(stored.value("empfromdate"), QStringLiteral("<null>"));
    QCOMPARE(stored.value("emptodate"), QStringLiteral("<null>"));
    QCOMPARE(stored.value("superannuationcontributionfrom"), QStringLiteral("<null>"));
    QCOMPARE(stored.value("ptax16"), QStringLiteral("<null>"));
    QCOMPARE(stored.value("travelconcession"), QStringLiteral("<null>"));
    QCOMPARE(stored.value("superannuationaveragerate"), QStringLiteral("0"));
    QCOMPARE(stored.value("taxdedhigerrate"), QStringLiteral("<null>"));
}

void TestSalaryImport::deleteFollowsEditor()
{
    // Record 1 has a null mode, so a delete marks it. Record 2 is already 'D' and is left as it
    // is, even with its number given as the text "2". Record 3 was added ('A'), so a delete
    // removes it. The added row becomes record 5, one past 4, and the last row removes it again.
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    st.row(2, 2, QStringLiteral("D"));   // marked already: nothing to do
    st.row(3, 3, QStringLiteral("A"));
    st.row(4, 4, QStringLiteral("A"));
    FakeSheet sheet({DeleteRow(N(1)), DeleteRow(T("2"), QStringLiteral("D")), DeleteRow(N(3)),
                     AddRow(QStringLiteral("AAAPA0001A")), DeleteRow(N(5))});
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    QVERIFY2(!r.failure, qPrintable(r.failure ? SalaryImportFailureMessage(*r.failure) : QString()));
    QCOMPARE(r.marked, 1);
    QCOMPARE(r.removed, 2);   // the added record 3, and record 5 that this run added
    QCOMPARE(r.added, 1);
    QCOMPARE(StoredRow(st.db(), QStringLiteral("SalRecNo = 1"), {}).value("mode"), QStringLiteral("D"));
    QCOMPARE(StoredRow(st.db(), QStringLiteral("SalRecNo = 2"), {}).value("mode"), QStringLiteral("D"));
    QCOMPARE(Count(st.db(), QStringLiteral("SalRecNo = 3")), qint64(0));
    // The added record after the removed one closed up its line; the run's own record went again.
    QCOMPARE(StoredRow(st.db(), QStringLiteral("SalRecNo = 4"), {}).value("lineno"), QStringLiteral("3"));
    QCOMPARE(Count(st.db()), qint64(3));
}

// Each row gives the sheet column named in the failure and its exact reason. Record 8 (mode F) and
// record 9 (empty-text mode) are locked, unlike a null mode. Record 7's PAN matches the Tran row
// the test adds. Two rows share record number 6. A PAN of 11 characters breaks the 10-character
// limit of column 3.
void TestSalaryImport::refusedRowRollsBack_data()
{
    QTest::addColumn<QList<Cell>>("refused");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("reason");
    QTest::newRow("unknown record number") << DeleteRow(N(99)) << 2 << "there is no salary record 99";
    QTest::newRow("record number with letters") << DeleteRow(T("7abc")) << 2 << "\"7abc\" is not a record number";
    QTest::newRow("record number with a fraction") << DeleteRow(N(7.5)) << 2 << "\"7.5\" is not a record number";
    QTest::newRow("blank record number") << DeleteRow(Cell()) << 2 << "no record number to delete";
    QTest::newRow("locked record") << DeleteRow(N(8)) << 2 << "salary record 8 is locked and cannot be deleted";
    QTest::newRow("locked with an empty mode") << DeleteRow(N(9)) << 2 << "salary record 9 is locked and cannot be deleted";
    QTest::newRow("Form 26A submitted") << DeleteRow(N(7)) << 2
                                        << "salary record 7 cannot be deleted: Form 26A was submitted for its employee";
    QTest::newRow("two records numbered alike") << DeleteRow(N(6)) << 2 << "more than one salary record is numbered 6";
    QTest::newRow("amount that is no number") << AddRow(QStringLiteral("AAAPA0003A"), {{16, T("two")}}) << 16
                                              << "\"two\" is not an amount";
    QTest::newRow("date that is no date") << AddRow(QStringLiteral("AAAPA0003A"), {{8, T("31/02/2024")}}) << 8
                                          << "\"31/02/2024\" is not a date";
    QTest::newRow("text too long") << AddRow(QStringLiteral("AAAPA0003AX")) << 3 << "EmpPan: text longer than 10 characters";
    QTest::newRow("error value") << AddRow(QStringLiteral("AAAPA0003A"), {{14, Cell::error("#N/A")}}) << 14
                                 << "the cell holds the error #N/A";
}

void TestSalaryImport::refusedRowRollsBack()
{
    QFETCH(QList<Cell>, refused);
    QFETCH(int, column);
    QFETCH(QString, reason);
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(5, 5, QVariant());
    st.row(6, 6, QVariant());
    st.row(6, 7, QVariant());
    st.row(7, 8, QVariant(), {{"EmpPan", "ABCPE1234F"}});
    st.row(8, 9, QStringLiteral("F"));
    st.row(9, 10, QString(""));
    st.fx.row(QStringLiteral("Tran"), {{"DocNo", "4"}, {"Period", "1"}, {"Pan", "ABCPE1234F"}, {"UpdMode", "F"}});
    // Earlier rows of the run add and delete; the refused row is row 4.
    FakeSheet sheet({AddRow(QStringLiteral("AAAPA0001A")), DeleteRow(N(5)), refused, AddRow(QStringLiteral("AAAPA0002A"))});
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    QVERIFY(r.failure);
    QCOMPARE(r.failure->row, 4);
    QCOMPARE(r.failure->column, column);
    QCOMPARE(r.failure->reason, reason);
    // The counts come back as zero, although row 2 had already been added before the refusal.
    QCOMPARE(r.added, 0);
    // Nothing of the run stays.
    QCOMPARE(Count(st.db()), qint64(6));
    QCOMPARE(Count(st.db(), QStringLiteral("Mode = 'D' OR Mode = 'A'")), qint64(0));
}

// A refusedColumn of 0 means the row imports. In 2015-16, column 9 may hold 0 and column 17 the
// text "0.00", but 500 in column 9 is refused. Landlord column 78 passes in 2016-17 but not in
// 2014-15. Column 30 fails in 2012-13 and column 96 fails in 2022-23, the same years the yearGates
// rows keep those boxes out.
void TestSalaryImport::olderYear_data()
{
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<QList<Cell>>("row");
    QTest::addColumn<int>("refusedColumn");   // 0: imported
    QTest::newRow("2015-16, later columns blank or zero")
        << "2015-2016" << AddRow(QStringLiteral("AAAPA0001A"), {{9, N(0)}, {17, T("0.00")}}) << 0;
    QTest::newRow("2015-16, gross salary given") << "2015-2016" << AddRow(QStringLiteral("AAAPA0001A"), {{9, N(500)}}) << 9;
    QTest::newRow("2016-17, landlord given") << "2016-2017" << AddRow(QStringLiteral("AAAPA0001A"), {{78, T("AAAPL1234C")}}) << 0;
    QTest::newRow("2014-15, landlord given") << "2014-2015" << AddRow(QStringLiteral("AAAPA0001A"), {{78, T("AAAPL1234C")}}) << 78;
    QTest::newRow("2012-13, superannuation name") << "2012-2013" << AddRow(QStringLiteral("AAAPA0001A"), {{30, T("FUND")}}) << 30;
    QTest::newRow("2012-13, plain row") << "2012-2013" << AddRow(QStringLiteral("AAAPA0001A")) << 0;
    QTest::newRow("2022-23, special allowance") << "2022-2023" << AddRow(QStringLiteral("AAAPA0001A"), {{96, N(10)}}) << 96;
}

void TestSalaryImport::olderYear()
{
    QFETCH(QString, fyText);
    QFETCH(QList<Cell>, row);
    QFETCH(int, refusedColumn);
    SalaryStatement st(fyText);
    st.row(1, 1, QVariant());
    FakeSheet sheet({row});
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    if (refusedColumn == 0) {
        QVERIFY2(!r.failure, qPrintable(r.failure ? SalaryImportFailureMessage(*r.failure) : QString()));
        QCOMPARE(StoredRow(st.db(), QStringLiteral("SalRecNo = 2"), {}).value("empname"), QStringLiteral("EMPLOYEE AAAPA0001A"));
    } else {
        QVERIFY(r.failure);
        QCOMPARE(r.failure->row, 2);
        QCOMPARE(r.failure->column, refusedColumn);
        QVERIFY(r.failure->reason.contains(u"is not part of the salary details"));
        // Only the seeded record 1 remains after a refused row.
        QCOMPARE(Count(st.db()), qint64(1));
    }
}

void TestSalaryImport::rowsEndAtBlankAction()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    // A heading-only sheet imports nothing.
    FakeSheet none({});
    QCOMPARE(ImportSalaryRows(st.db(), none, 0).added, 0);
    // Row 3 has no action: row 4 is never read, though it would be refused.
    QList<Cell> noAction = AddRow(QStringLiteral("AAAPA0002A"));
    // The row keeps its other cells, so FakeSheet still returns it. The import ends at the empty
    // action cell and never reaches the delete of unknown record 99.
    noAction[0] = Cell();
    FakeSheet sheet({AddRow(QStringLiteral("AAAPA0001A")), noAction, DeleteRow(N(99))});
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    QVERIFY(!r.failure);
    QCOMPARE(r.added, 1);
    QCOMPARE(Count(st.db()), qint64(2));
}

void TestSalaryImport::unreadableSheet()
{
    SalaryStatement st(QStringLiteral("2023-2024"));
    st.row(1, 1, QVariant());
    // A failAt of 3 makes the second row fail. The first row's addition is rolled back, leaving
    // only the seeded record.
    FakeSheet sheet({AddRow(QStringLiteral("AAAPA0001A")), AddRow(QStringLiteral("AAAPA0002A"))}, 3);
    const SalaryImportResult r = ImportSalaryRows(st.db(), sheet, 0);
    QVERIFY(r.failure);
    // The row asked for is not where the damage is: the reader's reason names that, when it can.
    QCOMPARE(SalaryImportFailureMessage(*r.failure),
             QString::fromLatin1(NotProperFormat) + QStringLiteral(": the file is damaged or incomplete\nNothing was imported."));
    QCOMPARE(r.added, 0);
    QCOMPARE(Count(st.db()), qint64(1));
}

void TestSalaryImport::messages()
{
    // The success message is matched word for word, trailing blank included.
    QCOMPARE(SalaryImportCountMessage(2), QStringLiteral("2 - Records has been successfully imported. "));
    QCOMPARE(SalaryImportFailureMessage({4, 16, QStringLiteral("\"two\" is not an amount")}),
             QStringLiteral("Row 4, column 16: \"two\" is not an amount\nNothing was imported."));
    // With column 0 the failure message names only the row.
    QCOMPARE(SalaryImportFailureMessage({5, 0, QStringLiteral("damaged")}), QStringLiteral("Row 5: damaged\nNothing was imported."));
}

void TestSalaryImport::layout()
{
    // Columns 3 to 96, each once, skipping those the layout does not read.
    QList<int> seen;
    // Columns 1 and 2, the action word and the record number, are not part of the layout. The rest
    // must appear in ascending order, each once.
    for (const SalaryImportColumn& c : SalaryImportLayout())
        seen.append(c.sheetColumn);
    QList<int> expected;
    for (int c = 3; c <= 96; ++c)
        if (!QList<int>{29, 36, 37, 38, 48, 76, 77, 86, 87}.contains(c))
            expected.append(c);
    QCOMPARE(seen, expected);
    // There is one heading per sheet column, 96 in all, and a heading's index is its column minus
    // 1. Index 15 is column 16, the PTax16 amount that AddRow fills with "2400".
    const QStringList headings = SalaryImportHeadings();
    QCOMPARE(headings.size(), 96);
    QCOMPARE(headings[15], QStringLiteral("PTax16"));
    QCOMPARE(headings[95], QStringLiteral("OtherSplAllowance"));
}

QTEST_GUILESS_MAIN(TestSalaryImport)
#include "tst_salaryimport.moc"
