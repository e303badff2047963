// The challan row checks of the wizard: each column's rules as a table of cells and the finding
// they give, and whole rows for the tests across columns (total, NIL indicator, mode, serials).
#include "wizard/ChallanRowCheck.h"

#include <QtTest>
#include <set>

using namespace mendora;

namespace {

// A fixed today given to every validator: "16/06/2026" is then one day in the future and gives
// "Future Date", while "15/06/2026" passes.
const QDate kToday(2026, 6, 15);

// A row that passes every check for Form 26Q, serial `serial`.
QStringList GoodRow(int serial = 1)
{
    // Twenty-one cells, columns 0 to 20. The amounts in columns 2 and 5 (900 and 100) add up to
    // the 1000 in column 7, so the total check finds nothing. Columns 13 to 20 stay empty, so no
    // correction mode applies.
    QStringList row{QString::number(serial), "194", "900", "", "", "100", "", "1000", "123", "0510308",
                    "10/05/2026", "12345", "N", "", "", "", "", "", "", "", ""};
    return row;
}

} // namespace

// QTest runs each private slot as a test. column_data feeds its rows to column, one run per row.
class TestChallanRowCheck : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void column_data();
    void column();
    void serialNumbers();
    void nilChallan();
    void correctionModeU();
    void totalMismatchIsStored();
    void errorLine();
};

// Each row changes one cell of GoodRow. An empty caption means the row must pass. "rejected" tells
// findings that refuse the row from those that only mark it. Here every bad date except an empty
// or future one is a finding that does not refuse the row.
void TestChallanRowCheck::column_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("category");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("caption");   // empty: no finding
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("rejected");

    const QString tds = " TDS (403)";
    QTest::newRow("serial 01 on row 1") << "26" << "O" << 0 << "01" << "" << "" << false;
    QTest::newRow("serial 1.0") << "26" << "O" << 0 << "1.0" << "" << "" << false;
    QTest::newRow("serial 2 on row 1") << "26" << "O" << 0 << "2" << "Serial No. (401)" << "Wrong Challan Serial No. " << true;
    QTest::newRow("serial with letter") << "26" << "O" << 0 << "1a" << "Serial No. (401)" << "Wrong Challan Serial No. " << true;
    QTest::newRow("section 94K on 26") << "26" << "O" << 1 << "94K" << "Section Code" << "Invalid Section" << true;
    QTest::newRow("section lower case") << "26" << "O" << 1 << "94a" << "Section Code" << "Invalid Section" << true;
    QTest::newRow("section 94E on 27") << "27" << "O" << 1 << "94E" << "" << "" << false;
    QTest::newRow("section 27E letter") << "27E" << "O" << 1 << "H" << "" << "" << false;
    QTest::newRow("form 24 any section") << "24" << "O" << 1 << "xyz" << "" << "" << false;
    QTest::newRow("tds leading blank") << "26" << "O" << 2 << " 900" << tds << "Wrong Amt" << true;
    QTest::newRow("tds inner blank") << "26" << "O" << 2 << "9 00" << tds << "Wrong Amt" << true;
    QTest::newRow("tds trailing blank") << "26" << "O" << 2 << "900 " << "" << "" << false;
    QTest::newRow("tds decimals") << "26" << "O" << 2 << "100.50" << tds << "Wrong Amt" << true;
    QTest::newRow("tds zero decimals") << "26" << "O" << 2 << "100.00" << "" << "" << false;
    QTest::newRow("tds negative") << "26" << "O" << 2 << "-5" << tds << "Wrong Amt" << true;
    QTest::newRow("surcharge text") << "26" << "O" << 3 << "abc" << "  Surcharge (404)" << "Wrong Amt" << true;
    QTest::newRow("interest allot") << "26" << "O" << 14 << "x" << "Interest Allocated" << "Wrong Amt" << true;
    QTest::newRow("others allot") << "26" << "O" << 15 << "-1" << "Other Amt Allocated" << "Wrong Amt" << true;
    QTest::newRow("cheque 16 digits") << "26" << "O" << 8 << "1234567890123456" << "Cheque No / DD No.   (409)" << "Wrong ChqNo. / DD No." << true;
    QTest::newRow("cheque 15 digits") << "26" << "O" << 8 << "123456789012345" << "" << "" << false;
    QTest::newRow("bsr empty") << "26" << "O" << 9 << "" << "BSR Code (410)" << "Wrong BSR Code" << true;
    QTest::newRow("bsr 8 digits") << "26" << "O" << 9 << "12345678" << "BSR Code (410)" << "Wrong BSR Code" << true;
    QTest::newRow("challan no 6 digits, O") << "26" << "O" << 11 << "123456" << "Transfer Voucher/ Challan Serial No. (412)" << "Wrong Chln/TransferNo" << true;
    QTest::newRow("challan no 6 digits, C") << "26" << "C" << 11 << "123456" << "" << "" << false;
    const QString dateCap = "Date on Which Tax Deposited (411)";
    QTest::newRow("date empty") << "26" << "O" << 10 << "" << dateCap << "Invalid Date" << true;
    QTest::newRow("date day 32") << "26" << "O" << 10 << "32/01/2026" << dateCap << "Invalid Date" << false;
    QTest::newRow("date month 13") << "26" << "O" << 10 << "01/13/2026" << dateCap << "Invalid Date" << false;
    QTest::newRow("date dashes") << "26" << "O" << 10 << "01-05-2026" << dateCap << "Invalid Date" << false;
    QTest::newRow("date 31 Feb") << "26" << "O" << 10 << "31/02/2026" << dateCap << "Invalid Date" << false;
    QTest::newRow("date garbage") << "26" << "O" << 10 << "ab/cd/efgh" << dateCap << "Invalid Date" << false;
    QTest::newRow("date short") << "26" << "O" << 10 << "1" << dateCap << "Invalid Date" << false;
    QTest::newRow("date future") << "26" << "O" << 10 << "16/06/2026" << dateCap << "Future Date" << true;
    QTest::newRow("date today") << "26" << "O" << 10 << "15/06/2026" << "" << "" << false;
    QTest::newRow("mode X") << "26" << "O" << 13 << "x" << "Correction Mode" << "Wrong Correction Mode" << true;
    QTest::newRow("mode a") << "26" << "O" << 13 << " a " << "" << "" << false;
}

void TestChallanRowCheck::column()
{
    QFETCH(QString, form);
    QFETCH(QString, category);
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, caption);
    QFETCH(QString, message);
    QFETCH(bool, rejected);

    // No lookup of stored serials is given, so no serial can be found as a duplicate here.
    ChallanRowValidator v(form, category, kToday, {});
    QStringList row = GoodRow();
    row[column] = text;
    auto r = v.validate(row);
    // the total against its parts has its own test
    std::erase_if(r.findings, [](const ChallanFinding& f) { return f.counter == ChallanCounter::AmtMismatch; });
    if (caption.isEmpty()) {
        QVERIFY2(r.findings.empty(), qPrintable(r.findings.empty() ? QString() : r.findings.front().message));
        QVERIFY(!r.rejected);
        return;
    }
    // A bad cell must give exactly one finding, placed at that cell's column.
    QCOMPARE(int(r.findings.size()), 1);
    QCOMPARE(r.findings[0].column, column);
    QCOMPARE(r.findings[0].caption, caption);
    QCOMPARE(r.findings[0].message, message);
    QVERIFY(r.hasError);
    QCOMPARE(r.rejected, rejected);
}

void TestChallanRowCheck::serialNumbers()
{
    std::set<QString> stored;
    // The lookup answers from the set that the test fills, standing in for the serials already
    // stored.
    ChallanRowValidator v("26", "O", kToday, [&](const QString& p) { return stored.count(p) > 0; });
    QStringList row = GoodRow(1);
    QVERIFY(v.validate(row).findings.empty());
    stored.insert(ChallanPeriod(row[0]));
    // The period key is the serial padded to six digits, the form in which serials are stored and
    // looked up.
    QCOMPARE(ChallanPeriod("7"), QString("000007"));
    // a repeated 1 on the second row is wrong (not its running number)
    row = GoodRow(1);
    auto r = v.validate(row);
    QCOMPARE(r.findings.at(0).message, QString("Wrong Challan Serial No. "));
    // the third row says 3, but 3 is already stored: duplicate
    stored.insert("000003");
    row = GoodRow(3);
    // Serial 3 is the expected running number for the third row, so the only finding left is the
    // stored copy of 3.
    r = v.validate(row);
    QCOMPARE(r.findings.at(0).message, QString("Duplicate Challan Serial No. "));
    // Both serial findings are counted. Every row is read, and each of the three totals of 1000
    // adds to the challan total of 3000, even on rows with findings.
    QCOMPARE(v.count(ChallanCounter::SrNo), 2);
    QCOMPARE(v.readCount(), 3);
    QCOMPARE(v.challanTotal(), Money::fromRupees(3000));
}

// A NIL challan has zero or empty amounts and a NIL indicator that passes with its blank and lower
// case. Its bad date gives no finding.
void TestChallanRowCheck::nilChallan()
{
    ChallanRowValidator v("26", "O", kToday, {});
    QStringList row = GoodRow();
    row[2] = "0";
    row[5] = "";
    row[7] = "0";
    row[16] = " y";
    row[10] = "not a date";
    auto r = v.validate(row);
    QVERIFY(r.findings.empty());
    // validate changes the row it is given: a passing NIL challan has cells 8 to 11 emptied.
    for (int c = 8; c <= 11; ++c)
        QVERIFY(row[c].isEmpty());
    // a NIL challan with an amount, and a normal one without
    row = GoodRow(2);
    // A NIL indicator on a row with amounts is a finding that refuses the row.
    row[16] = "Y";
    r = v.validate(row);
    QCOMPARE(r.findings.at(0).message, QString("Wrong NIL Indicator"));
    QVERIFY(r.rejected);
    row = GoodRow(3);
    row[2] = "";
    row[5] = "";
    row[7] = "0";
    // A row with no amounts and no NIL indicator gives its only finding at the indicator column.
    // Both cases add to the NilInd count.
    r = v.validate(row);
    QCOMPARE(int(r.findings.size()), 1);
    QCOMPARE(r.findings.at(0).column, 16);
    QCOMPARE(v.count(ChallanCounter::NilInd), 2);
}

void TestChallanRowCheck::correctionModeU()
{
    ChallanRowValidator v("26", "O", kToday, {});
    QStringList row = GoodRow();
    // A lower-case "u" is taken as mode U, which requires the last BSR, date, challan number and
    // total in cells 17 to 20.
    row[13] = "u";
    const auto r = v.validate(row);
    // empty last BSR, date, challan number and a zero last total are all findings, in this order
    QCOMPARE(int(r.findings.size()), 4);
    QCOMPARE(r.findings[0].message, QString("Wrong Last BSR Code"));
    QCOMPARE(r.findings[1].caption, QString("Last Date of 'Bank Challan No./Tfr Voucher No.'"));
    QCOMPARE(r.findings[2].message, QString("Wrong Last Chln/TransferNo"));
    QCOMPARE(r.findings[3].caption, QString("Last Total of Deposit Amount"));
    // The four findings are counted under shared counters: two under ChlnNo and one under
    // TotalTds.
    QCOMPARE(v.count(ChallanCounter::ChlnNo), 2);
    QCOMPARE(v.count(ChallanCounter::TotalTds), 1);
    row = GoodRow(2);
    // With all four last values given, mode U passes.
    row[13] = "U";
    row[17] = "12345";
    row[18] = "0510308";
    row[19] = "01/04/2026";
    row[20] = "500";
    QVERIFY(v.validate(row).findings.empty());
}

void TestChallanRowCheck::totalMismatchIsStored()
{
    ChallanRowValidator v("26", "O", kToday, {});
    QStringList row = GoodRow();
    row[5] = "";
    // An emptied interest cell leaves 900 against the 1000 total. The mismatch marks the row as in
    // error, but the row is not refused, so it is still stored.
    const auto r = v.validate(row);
    QCOMPARE(int(r.findings.size()), 1);
    QCOMPARE(r.findings[0].message, QString("Total Amt Mismatch"));
    QVERIFY(r.hasError);
    QVERIFY(!r.rejected);
    QCOMPARE(v.count(ChallanCounter::AmtMismatch), 1);
}

void TestChallanRowCheck::errorLine()
{
    QStringList row = GoodRow();
    row[9] = "x";
    const ChallanFinding f{9, "BSR Code (410)", "Wrong BSR Code", ChallanCounter::BsrCode};
    // A tab-separated line: the word Challan, the serial from cell 0, the finding's caption, the
    // text of the finding's cell, then its message.
    QCOMPARE(ChallanRowValidator::ErrorLine(row, f), QString("Challan\t1\tBSR Code (410)\tx\tWrong BSR Code"));
}

// The tests run without a GUI application. The moc file is included because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestChallanRowCheck)
#include "tst_challanrowcheck.moc"
