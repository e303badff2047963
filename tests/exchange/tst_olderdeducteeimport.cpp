// The older deductee editor's workbook import without a window: how the cells of one row fill the
// Correction boxes by the tags of their headings, and the import driving a recording controller.
#include "Fakes.h"
#include "TestHome.h"
#include "WorkbookFiles.h"
#include "exchange/OlderDeducteeImport.h"
#include "platform/WorkbookWriter.h"
#include "platform/WorkbookMessages.h"
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// Row 2 with the given cells by column.
SheetRow Row(const QList<std::pair<int, Cell>>& cells)
{
    SheetRow row;
    row.reset(2);
    for (const auto& [column, cell] : cells)
        row.set(column, cell);
    return row;
}

// A controller that records the calls and stores what it is given, refusing the rows whose
// name is "refuse".
class RecordingEntry : public older::DeducteeEntry {
public:
    bool beginAdd() override { calls << S("begin"); open = true; return true; }
    void fillCorrection(const FieldValues& v) override { current = v; }
    bool validateEdit() override { return current.text(S("txtRCoName")) != u"refuse"; }
    bool saveEdit() override
    {
        calls << S("save");
        if (!validateEdit())
            return false;
        stored << current.text(S("txtRCoName")) + (importing ? S("*") : S(""));
        open = false;
        return true;
    }
    void cancelEdit() override { calls << S("cancel"); open = false; }
    void setImporting(bool on) override { importing = on; }
    Money challanAmount() const override { return Money::fromRupees(1000); }
    Money deducteeTotal() override { return Money::fromRupees(400); }
    QStringList calls, stored;
    FieldValues current;
    bool open = false, importing = false;
};

const StatementPeriod k26Q = StatementPeriod::make(S("26Q"), S("2009-2010"), S("Q3"));
const StatementPeriod k24Q = StatementPeriod::make(S("24Q"), S("2009-2010"), S("Q3"));

} // namespace

class TestOlderDeducteeImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsCellsByTag_data();
    void readsCellsByTag();
    void laterColumnWins();
    void importDrivesTheController();
    void unreadableWorkbook();
    void cancelledReading_data();
    void cancelledReading();
    void headingOnlySheet_data();
    void headingOnlySheet();
};

void TestOlderDeducteeImport::readsCellsByTag_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<Cell>("cell");
    QTest::addColumn<QString>("box");     // empty: nothing filled
    QTest::addColumn<QString>("value");   // or the start of the problem
    QTest::addColumn<bool>("refused");
    QTest::newRow("indian grouping") << S("Amount (419)") << Cell::text(S("1,00,000")) << S("txtRGross") << S("100000") << false;
    QTest::newRow("western grouping") << S("Amount (318)") << Cell::text(S("12,345.50")) << S("txtRGross") << S("12345.5") << false;
    QTest::newRow("a number") << S("Paid (425)") << Cell::number(250.25) << S("txtRPaid") << S("250.25") << false;
    QTest::newRow("bad grouping refused, not cut") << S("Paid (425)") << Cell::text(S("1,00,0")) << S("txtRPaid")
                                                   << S("Column 3 (\"Paid (425)\"): \"1,00,0\" is not an amount") << true;
    QTest::newRow("words refused") << S("TDS (421)") << Cell::text(S("ten")) << S("txtRTds") << S("Column 3") << true;
    QTest::newRow("blank amount") << S("TDS (421)") << Cell() << S("txtRTds") << S("") << false;
    QTest::newRow("date cell") << S("Paid on (418)") << Cell::date(DaySerial(QDateTime(QDate(2009, 8, 15), QTime())))
                               << S("mskRPayDate") << S("15/08/2009") << false;
    QTest::newRow("date text") << S("Deducted (324)") << Cell::text(S("16/08/2009")) << S("mskRDEDDate") << S("16/08/2009") << false;
    QTest::newRow("blank code picks 1") << S("Code (415)") << Cell() << S("cmbRCode") << S("1") << false;
    QTest::newRow("code 2") << S("Code (415)") << Cell::number(2) << S("cmbRCode") << S("2") << false;
    QTest::newRow("code 3 refused") << S("Code (415)") << Cell::number(3) << S("cmbRCode") << S("Column 3") << true;
    QTest::newRow("blank reason") << S("Reason (428)") << Cell() << S("cmbRSpl") << S("") << false;
    QTest::newRow("blank book entry refused") << S("Book (420)") << Cell() << S("cmbRBookEntry") << S("Column 3") << true;
    QTest::newRow("pan ref by name") << S("pan reference") << Cell::text(S("R1")) << S("txtRPanRef") << S("R1") << false;
    QTest::newRow("gross by name") << S("Gross") << Cell::number(5000) << S("txtRPurchase") << S("5000") << false;
    QTest::newRow("tds by its first letters") << S("Tds deducted") << Cell::number(70) << S("txtRTds") << S("70") << false;
    QTest::newRow("A1's tag is no column") << S("Sr (414)") << Cell::number(1) << S("") << S("") << false;
    QTest::newRow("unknown heading") << S("Remarks") << Cell::text(S("x")) << S("") << S("") << false;
}

void TestOlderDeducteeImport::readsCellsByTag()
{
    QFETCH(QString, heading);
    QFETCH(Cell, cell);
    QFETCH(QString, box);
    QFETCH(QString, value);
    QFETCH(bool, refused);
    const QStringList headings = {S("Sr"), S("Blank"), heading};
    const older::DeducteeRowFill fill = older::ReadDeducteeRow(headings, Row({{3, cell}}), k26Q);
    if (refused) {
        QVERIFY2(fill.problem.startsWith(value), qPrintable(fill.problem));
        return;
    }
    QCOMPARE(fill.problem, QString());
    if (box.isEmpty()) {
        QVERIFY(fill.values.isEmpty());
        return;
    }
    QCOMPARE(fill.values.text(box), value);
}

// A later column overwrites what an earlier one filled; a heading read by its tag and by its first
// letters fills both boxes; column B and the columns after R (24Q) are never read.
void TestOlderDeducteeImport::laterColumnWins()
{
    QStringList headings(19, S("Remarks"));
    headings[1] = S("PAN (416)");   // column B
    headings[3] = S("PAN (416)");   // D
    headings[7] = S("PAN (315)");   // H
    headings[9] = S("Tds deposited (425)");   // J
    headings[18] = S("Name (417)");   // S
    const SheetRow row = Row({{2, Cell::text(S("BBBBB1111B"))}, {4, Cell::text(S("DDDDD1111D"))},
                              {8, Cell::text(S("HHHHH1111H"))}, {10, Cell::number(90)}, {19, Cell::text(S("Sam"))}});
    older::DeducteeRowFill fill = older::ReadDeducteeRow(headings, row, k24Q);
    QCOMPARE(fill.values.text(S("txtRPan")), S("HHHHH1111H"));
    QCOMPARE(fill.values.text(S("txtRPaid")), S("90"));
    QCOMPARE(fill.values.text(S("txtRTds")), S("90"));
    QVERIFY(!fill.values.has(S("txtRCoName")));   // column S is past R on 24Q
    fill = older::ReadDeducteeRow(headings, row, k26Q);
    QCOMPARE(fill.values.text(S("txtRCoName")), S("Sam"));
}

// Rows go one by one through add, fill, save; the refused one is cancelled and nothing after it
// is read. A failed check calls the controller not at all.
void TestOlderDeducteeImport::importDrivesTheController()
{
    FakeServices services;
    TestHome home;
    const QString path = home.file(S("rows.xlsx"));
    {
        WorkbookWriter out(path);
        out.addSheet(S("Deductee"));
        out.writeHeading({S("Sr (414)"), S("B"), S("Name (417)"), S("Book (420)")});
        out.writeRow(2, {1, QVariant(), S("one"), S("Y")});
        out.writeRow(3, {2, QVariant(), S("refuse"), S("Y")});
        out.writeRow(4, {3, QVariant(), S("three"), S("Y")});
        QVERIFY(out.close());
    }
    RecordingEntry entry;
    const older::WorkbookImportResult r = older::ImportDeducteeWorkbook(entry, k26Q, path);
    QCOMPARE(r.end, older::WorkbookImportEnd::RowRefused);
    QCOMPARE(r.refusedRow, 3);
    QCOMPARE(r.stored, 1);
    QVERIFY(r.message.contains(S("row 2 of the workbook (sheet row 3)")));
    QCOMPARE(entry.stored, QStringList({S("one*")}));   // saved while importing
    QCOMPARE(entry.calls, QStringList({S("begin"), S("save"), S("begin"), S("save"), S("cancel")}));
    QVERIFY(!entry.importing);
    QVERIFY(!entry.open);

    // Column O over the challan's room (1000 - 400): nothing is begun.
    const QString over = home.file(S("over.xlsx"));
    {
        WorkbookWriter out(over);
        out.addSheet(S("Deductee"));
        out.writeHeading({S("Sr (414)")});
        out.write(2, 15, S("6,0.5"));   // not an amount: counts nothing
        out.write(3, 15, S("600.01"));
        QVERIFY(out.close());
    }
    RecordingEntry none;
    QCOMPARE(older::ImportDeducteeWorkbook(none, k26Q, over).end, older::WorkbookImportEnd::ChallanExceeded);
    QVERIFY(none.calls.isEmpty());
}

void TestOlderDeducteeImport::unreadableWorkbook()
{
    FakeServices services;
    TestHome home;
    RecordingEntry entry;
    const older::WorkbookImportResult r = older::ImportDeducteeWorkbook(entry, k26Q, home.file(S("missing.xls")));
    QCOMPARE(r.end, older::WorkbookImportEnd::Unreadable);
    QCOMPARE(r.message, S(CannotOpenFile) + S(": the file does not exist"));
    QVERIFY(entry.calls.isEmpty());
}

// Cancel in the check that reads the whole sheet, or once rows are stored: the import ends as
// Cancelled with the count stored (for the caller to take back), no edit left open.
void TestOlderDeducteeImport::cancelledReading_data()
{
    QTest::addColumn<int>("goOn");     // progress calls answered "go on" before the Cancel
    QTest::addColumn<int>("stored");
    QTest::newRow("while checking") << 0 << 0;
    // A call every 256 rows: once in the check, then at row 256 of the rows stored.
    QTest::newRow("while storing") << 1 << 254;
}

void TestOlderDeducteeImport::cancelledReading()
{
    QFETCH(int, goOn);
    QFETCH(int, stored);
    FakeServices services;
    TestHome home;
    const QString path = home.file(S("many.xlsx"));
    {
        WorkbookWriter out(path);
        out.addSheet(S("Deductee"));
        out.writeHeading({S("Sr (414)"), S("B"), S("Name (417)"), S("Book (420)")});
        for (int r = 2; r <= 400; ++r)
            out.writeRow(r, {r - 1, QVariant(), QStringLiteral("row %1").arg(r), S("Y")});
        QVERIFY(out.close());
    }
    RecordingEntry entry;
    int calls = 0;
    const older::WorkbookImportResult r =
        older::ImportDeducteeWorkbook(entry, k26Q, path, [&calls, goOn](int) { return calls++ < goOn; });
    QCOMPARE(r.end, older::WorkbookImportEnd::Cancelled);
    QCOMPARE(r.message, CancelledReadingMessage());
    QCOMPARE(r.stored, stored);
    QCOMPARE(entry.stored.size(), stored);
    QVERIFY(!entry.importing);
    QVERIFY(!entry.open);
}

// A "Deductee" sheet of its heading row alone is read to its end for the total, then asked for
// its heading again: nothing to store, and the import completes.
void TestOlderDeducteeImport::headingOnlySheet_data()
{
    QTest::addColumn<QString>("format");
    QTest::newRow("xls") << S("xls");
    QTest::newRow("xlsx") << S("xlsx");
}

void TestOlderDeducteeImport::headingOnlySheet()
{
    QFETCH(QString, format);
    FakeServices services;
    TestHome home;
    const QString path = home.file(S("heading.") + format);
    if (format == u"xls") {
        QVERIFY(WriteFile(path, CompoundFile(BiffWorkbook(S("Deductee"), BiffLabel(0, 0, "Sr (414)") + BiffLabel(0, 2, "Name (417)")))));
    } else {
        WorkbookWriter out(path);
        out.addSheet(S("Deductee"));
        out.writeHeading({S("Sr (414)"), S("B"), S("Name (417)")});
        QVERIFY(out.close());
    }
    RecordingEntry entry;
    const older::WorkbookImportResult r = older::ImportDeducteeWorkbook(entry, k26Q, path);
    QCOMPARE(r.end, older::WorkbookImportEnd::Completed);
    QCOMPARE(r.message, S("Process Completed"));
    QCOMPARE(r.stored, 0);
    QVERIFY(entry.calls.isEmpty());
}

QTEST_GUILESS_MAIN(TestOlderDeducteeImport)
#include "tst_olderdeducteeimport.moc"
