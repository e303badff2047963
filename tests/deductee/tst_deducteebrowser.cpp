// The deductee editor's browsing: challan list, deductee list with colours, totals, paging and
// the display of one row, on fixture statements of Forms 26Q, 27Q and 27EQ.
#include "DeducteeFixture.h"
#include "Settle.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "platform/DateBox.h"
#include "OtherProgram.h"

#include <QApplication>
#include <QTableView>
#include <QComboBox>
#include <algorithm>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>

using namespace mendora;
using namespace mendora::test;

namespace {

// Rows of challan 1 for the 26Q statement: a filed row, a modified one, a deleted one, a locked
// one and an added one (with its placeholder), listed by serial whatever the insertion order.
void Fill26Q(Statement& s)
{
    s.challan(S("1"), {{S("TdsAmt"), 5000}, {S("TDSSUR"), 0}, {S("EduCess"), 0}, {S("TDSINT"), 100}, {S("TDSOTH"), 0},
                       {S("IntAllot"), 100}, {S("OthsAllot"), 0}, {S("PendingBalance"), 250.5}});
    s.challan(S("2"), {{S("TdsAmt"), 700}, {S("NILChln"), S("Y")}});
    s.tran(S("1"), 12, 3, S("Third"), 300, {{S("UpdMode"), S("F")}});
    s.tran(S("1"), 10, 1, S("First"), 1000, {{S("SplSection"), S("A")}, {S("Section"), S("194")}});
    s.tran(S("1"), 11, 2, S("Second"), 200);
    s.tran(S("1"), 13, 4, S("Fourth"), 400);
    s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("20")}, {S("DDSrNo"), 5},
                          {S("PartyName"), S("Old name")}, {S("DedDt"), QDate(2020, 8, 1)}});
    s.rtran(S("1"), 10, 1, S("U"), {{S("TaxAllot"), 1500}, {S("PartyName"), S("First corrected")}});
    s.rtran(S("1"), 11, 2, S("D"), {{S("TaxAllot"), 0}, {S("DocAmt"), 0}});
    s.rtran(S("1"), 20, 5, S("A"), {{S("PartyName"), S("Added party")}, {S("Pan"), S("ABCPA9999Q")}, {S("TaxAllot"), 50},
                                    {S("DocAmt"), 500}, {S("GrossAmt"), 50}, {S("DedDt"), QDate(2020, 8, 1)}});
}

} // namespace

class TestDeducteeBrowser : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pages_data();
    void pages();
    void pageTableRoundTrip();
    void challanAmounts();
    void challanTotals();
    void challanTotalExact_data();
    void challanTotalExact();
    void listTextsOfStoredValues();
    void refilledListKeepsTexts_data();
    void refilledListKeepsTexts();
    void correctionMarksOfAPage_data();
    void correctionMarksOfAPage();
    void pageMarksAsTheTextKeys_data();
    void pageMarksAsTheTextKeys();
    void pageSerialRangeAsTheRows_data();
    void pageSerialRangeAsTheRows();
    void window26QListAndColours();
    void window26QRowStates_data();
    void window26QRowStates();
    void window26QNilChallanAndEmpty();
    void window27QRemittance();
    void window27EQCaptions();
    void windowPaging();
    void windowLargeChallanUnderAPage_data();
    void windowLargeChallanUnderAPage();
    void largeChallanTotalsFollowTheRows();
    void loadFailureIsReported();
    void smallCommandsAndHub();
    void valid69PictureByKeyboard();
    void additionalDetails();
};

// ---- core ----------------------------------------------------------------------------------------

void TestDeducteeBrowser::pages_data()
{
    QTest::addColumn<qint64>("rows");
    QTest::addColumn<QList<PageRange>>("expected");
    QTest::newRow("200000 not paged") << qint64(200000) << QList<PageRange>{};
    QTest::newRow("200001") << qint64(200001) << QList<PageRange>{{1, 1, 200000}, {2, 200001, 200001}};
    QTest::newRow("400000 exact multiple") << qint64(400000) << QList<PageRange>{{1, 1, 200000}, {2, 200001, 400000}};
    QTest::newRow("450000") << qint64(450000)
                            << QList<PageRange>{{1, 1, 200000}, {2, 200001, 400000}, {3, 400001, 450000}};
}

void TestDeducteeBrowser::pages()
{
    QFETCH(qint64, rows);
    QFETCH(QList<PageRange>, expected);
    QCOMPARE(ComputePages(rows), expected);
}

void TestDeducteeBrowser::pageTableRoundTrip()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    StorePages(s.db(), ComputePages(450000));
    QCOMPARE(DumpTable(s.db(), S("RangeDD"), S("SrlNo")),
             QStringList({S("SrlNo=1|frmLng=1|toLng=200000"), S("SrlNo=2|frmLng=200001|toLng=400000"),
                          S("SrlNo=3|frmLng=400001|toLng=450000")}));
    StorePages(s.db(), ComputePages(200001));
    QCOMPARE(ReadPage(s.db(), 2), std::optional<PageRange>(PageRange{2, 200001, 200001}));
    QVERIFY(!ReadPage(s.db(), 3));
}

void TestDeducteeBrowser::challanAmounts()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    for (int p = 12; p >= 1; --p)
        s.challan(QString::number(p), {{S("TdsAmt"), 10}, {S("TDSSUR"), 1}, {S("EduCess"), 0.5}, {S("TDSINT"), 2},
                                        {S("TDSOTH"), 0}, {S("IntAllot"), 2}, {S("OthsAllot"), 0}});
    // Challan 13: an added challan, only its placeholder in Challan.
    s.challan(S("13"));
    s.challan(S("14"), {{S("NILChln"), S("N")}});
    // Corrected tax only: the other parts stay as filed.
    s.fx->row(S("RChallan"), {{S("Period"), S("2")}, {S("TdsAmt"), 99}});
    // Interest missing on both sides: counts 0 instead of wiping the amount.
    s.fx->row(S("RChallan"), {{S("Period"), S("13")}, {S("TdsAmt"), 40}, {S("TDSSUR"), 2}});

    const QList<ChallanListItem> items = LoadChallanList(s.db());
    QStringList periods;
    for (const auto& i : items) periods << i.period;
    QCOMPARE(periods.mid(0, 12), QStringList({S("1"), S("2"), S("3"), S("4"), S("5"), S("6"), S("7"), S("8"), S("9"),
                                              S("10"), S("11"), S("12")}));
    QCOMPARE(items[0].subItems[2], S("13.5"));
    QCOMPARE(items[0].subItems[3], S("07/07/2020"));
    QCOMPARE(items[0].subItems[12], S("N"));
    QCOMPARE(items[1].subItems[2], S("102.5"));
    QCOMPARE(items[12].subItems[2], S("42"));
    QCOMPARE(items[12].subItems[12], S("N"));
    QCOMPARE(items[13].subItems[2], S("0"));
    QCOMPARE(items[13].subItems[12], S("N"));   // filed flag kept though the amount is 0
    QCOMPARE(ChallanAmount(s.db(), S("2")), Money::fromRaw(1025000));
    QCOMPARE(ChallanAllocatableAmount(s.db(), S("2")), std::optional<Money>(Money::fromRupees(100) + Money::fromRaw(5000)));
    QCOMPARE(ChallanAllocatableAmount(s.db(), S("13")), std::optional<Money>(Money::fromRupees(42)));
    QVERIFY(!ChallanAllocatableAmount(s.db(), S("99")));
}

// The amounts of a challan's rows, stored as REALs, sum to the exact Money of their texts, whole and
// in parts, with a modification in place of its row's filed amount.
void TestDeducteeBrowser::challanTotalExact_data()
{
    QTest::addColumn<QStringList>("amounts");   // one filed row each
    QTest::addColumn<QString>("modified");      // the first row's modified amount; empty: none
    QTest::addColumn<QString>("total");
    QTest::newRow("tenths a double does not hold") << S("0.1,0.2,0.7,0.3").split(u',') << QString() << S("1.3");
    QTest::newRow("ten-thousandths") << S("0.0001,0.0001,0.0001,1234.5678").split(u',') << QString() << S("1234.5681");
    QTest::newRow("negative and zero") << S("-5.0005,5.0005,0,19.9999").split(u',') << QString() << S("19.9999");
    QTest::newRow("large") << S("99999999999.9999,99999999999.9999,0.0002").split(u',') << QString()
                           << S("200000000000");
    QTest::newRow("modified") << S("0.3,0.3,0.3").split(u',') << S("0.0001") << S("0.6001");
    // Few rows corrected: the filed amounts summed whole, the corrected row's replaced.
    QTest::newRow("modified among many") << S("0.3,0.3,0.3,0.3,0.3").split(u',') << S("0.0001") << S("1.2001");
    QTest::newRow("modified to a larger amount") << S("0.7,1.1").split(u',') << S("1000000.0007") << S("1000001.1007");
}

void TestDeducteeBrowser::challanTotalExact()
{
    QFETCH(QStringList, amounts);
    QFETCH(QString, modified);
    QFETCH(QString, total);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"));
    for (int k = 0; k < amounts.size(); ++k)
        s.tran(S("1"), k + 1, k + 1, S("Deductee"), amounts[k].toDouble());
    if (!modified.isEmpty())
        s.rtran(S("1"), 1, 1, S("U"), {{S("TaxAllot"), modified.toDouble()}});
    const std::optional<Money> expected = Money::parse(total);
    QVERIFY(expected);
    QCOMPARE(ComputeChallanTotals(s.db(), S("1")).deducteeTotal, *expected);
    for (qint64 rows : {2, 3, 4})
        QCOMPARE(ComputeChallanTotalsInParts(s.db(), S("1"), rows).deducteeTotal, *expected);
}

void TestDeducteeBrowser::challanTotals()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Fill26Q(s);
    // A modification of a row of another challan with the same serial does not count here.
    s.tran(S("2"), 30, 1, S("Other challan"), 70);
    // Read in two parts, split at each place among the rows (or not at all), the totals are the
    // same as read whole.
    QStringList differences;
    const auto ComputeChallanTotals = [&differences](Database& db, const QString& challan) {
        const ChallanTotals whole = mendora::ComputeChallanTotals(db, challan);
        for (qint64 rows : {2, 3, 4, 5, 6, 7, 8, 1000}) {
            const ChallanTotals parts = ComputeChallanTotalsInParts(db, challan, rows);
            if (parts.deducteeTotal != whole.deducteeTotal || parts.pendingBalance != whole.pendingBalance
                || parts.annexAmount != whole.annexAmount)
                differences << S("challan %1 in parts, split after %2 rows: %3, whole: %4")
                                   .arg(challan).arg(rows / 2)
                                   .arg(PlainNumber(parts.deducteeTotal), PlainNumber(whole.deducteeTotal));
        }
        return whole;
    };
    const ChallanTotals t = ComputeChallanTotals(s.db(), S("1"));
    // filed 1000+200+300+400 without the "U" row = 900; less deleted 200 = 700; added 50; modified 1500.
    QCOMPARE(PlainNumber(t.deducteeTotal), S("2250"));
    QCOMPARE(PlainNumber(*t.pendingBalance), S("250.5"));
    QCOMPARE(PlainNumber(*t.annexAmount), S("0"));
    // A modification that left the amount blank counts the filed amount.
    s.db().exec(S("UPDATE RTran SET TaxAllot = NULL WHERE DocNo = '10'"));
    QCOMPARE(PlainNumber(ComputeChallanTotals(s.db(), S("1")).deducteeTotal), S("1750"));
    // A row without a DocNo counts as filed, here and nowhere else.
    OtherProgram(s.db()).exec(S("INSERT INTO Tran (Glcd, Period, DDSrNo, TaxAllot) VALUES (1, '1', 40, 25.25), (1, '2', 40, 1000)"));
    QCOMPARE(PlainNumber(ComputeChallanTotals(s.db(), S("1")).deducteeTotal), S("1775.25"));
    QCOMPARE(PlainNumber(ComputeChallanTotals(s.db(), S("7")).deducteeTotal), S("0"));
    QVERIFY(!ComputeChallanTotals(s.db(), S("7")).pendingBalance);
    QVERIFY2(differences.isEmpty(), qPrintable(differences.join(u'\n')));
    // Counted up to a number of rows: 6 in challan 1.
    for (qint64 most : {1, 5, 6, 7})
        QCOMPARE(CountChallanRows(s.db(), S("1"), most), std::min<qint64>(most, 6));
    QCOMPARE(CountChallanRows(s.db(), S("7"), 1), 0);
}

// The list's name, date and PAN of each row of a page, whatever the stored value (Null, a number,
// a text that is no date, text beyond Latin-1): the same texts as the values read one by one,
// read in a page and by keys.
void TestDeducteeBrowser::listTextsOfStoredValues()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    const QList<QVariantList> stored = {
        {S("Plain name"), S("ABCPE1234F"), S("2020-07-15")},
        {QVariant(), QVariant(), QVariant()},
        {12345, 7.5, S("15/07/2020")},
        {S("Ünïcödé नाम"), S(""), S("2020-02-30")},
        {S(""), S("PANNOTAVBL"), 44000},
        {S("Last row"), S("ZZZPZ9999Z"), S("2021-03-31")}};
    for (int k = 0; k < stored.size(); ++k)
        OtherProgram(s.db()).exec(S("INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, DedDt) VALUES (1, '1', ?, ?, ?, ?, ?)"),
                    {QString::number(k + 1), k + 1, stored[k][0], stored[k][1], stored[k][2]});
    const QList<DeducteeListRow> page = LoadDeducteeRows(s.db(), S("1"), 1, 100);
    QCOMPARE(page.size(), stored.size());
    QList<qint64> keys;
    for (const DeducteeListRow& r : page)
        keys.append(r.rowId);
    std::reverse(keys.begin(), keys.end());
    QList<DeducteeListRow> byKeys = LoadDeducteeRowsById(s.db(), keys);
    std::reverse(byKeys.begin(), byKeys.end());
    QCOMPARE(byKeys.size(), stored.size());
    for (int k = 0; k < stored.size(); ++k) {
        const auto one = s.db().firstRow(S("SELECT PartyName, Pan, DedDt FROM Tran WHERE rowid = ?"), {page[k].rowId});
        QVERIFY(one);
        const QStringList want = {one->value(S("PartyName")).toString(), PlainDate(one->value(S("DedDt"))),
                                  one->value(S("Pan")).toString()};
        for (const QList<DeducteeListRow>* rows : {&page, static_cast<const QList<DeducteeListRow>*>(&byKeys)})
            for (int column = 1; column <= 3; ++column)
                QCOMPARE(DeducteeListText(rows->at(k), column, nullptr), want[column - 1]);
    }
}

void TestDeducteeBrowser::refilledListKeepsTexts_data()
{
    QTest::addColumn<bool>("inParts");
    QTest::newRow("in one pass") << false;
    QTest::newRow("in two halves at once") << true;
}

// A list refilled page after page in the storage of the page before: its rows, their DocNo of
// every stored kind among them, read as the values read one by one; a row read out of the list
// before a refill keeps its texts; a failing fill leaves the list empty. Read in two halves, the
// rows are the same, in the same order, also when the page asks for more rows than there are.
void TestDeducteeBrowser::refilledListKeepsTexts()
{
    QFETCH(bool, inParts);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    const QVariantList docNos = {S("D-1"), QVariant(), 12345, S("Ünïcödé"), S(""), 7.5};
    for (int k = 0; k < docNos.size(); ++k)
        OtherProgram(s.db()).exec(S("INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan) VALUES (1, '1', ?, ?, ?, ?)"),
                    {docNos[k], k + 1, S("Party %1").arg(k + 1), S("ABCPE%1F").arg(1000 + k)});
    DeducteeListModel m;
    auto fill = [&](qint64 first, qint64 count) {
        m.refillRows([&](QList<DeducteeListRow>& rows, const std::shared_ptr<QByteArray>& texts) {
            if (inParts)
                LoadDeducteeRowsInParts(s.db(), S("1"), first, count, rows, texts);
            else
                LoadDeducteeRows(s.db(), S("1"), first, count, rows, texts);
        });
    };
    auto verifyRows = [&](qint64 first) {
        for (int k = 0; k < m.rowCount(); ++k) {
            const DeducteeListRow r = m.rowAt(k);
            const auto one = s.db().firstRow(S("SELECT DocNo, PartyName, Pan FROM Tran WHERE rowid = ?"), {r.rowId});
            QVERIFY(one);
            QCOMPARE(r.ddSrNo.toLongLong(), first + k);
            QCOMPARE(r.docNo(), one->value(S("DocNo")).toString());
            QCOMPARE(r.docNo().isNull(), one->value(S("DocNo")).isNull());
            QCOMPARE(m.cellText(k, 1), one->value(S("PartyName")).toString());
            QCOMPARE(m.cellText(k, 3), one->value(S("Pan")).toString());
        }
    };
    fill(1, 3);
    QCOMPARE(m.rowCount(), 3);
    const DeducteeListRow held = m.rowAt(0);
    fill(4, 3);
    QCOMPARE(m.rowCount(), 3);
    verifyRows(4);
    QCOMPARE(held.partyName(), S("Party 1"));
    QCOMPARE(held.docNo(), S("D-1"));
    QCOMPARE(held.pan(), S("ABCPE1000F"));
    // No row held outside now: the texts' block is written over.
    fill(1, 6);
    QCOMPARE(m.rowCount(), 6);
    verifyRows(1);
    m.clear();
    fill(2, 2);
    QCOMPARE(m.rowCount(), 2);
    verifyRows(2);
    fill(3, 9);
    QCOMPARE(m.rowCount(), 4);
    verifyRows(3);
    fill(1, 1);
    QCOMPARE(m.rowCount(), 1);
    verifyRows(1);

    bool failed = false;
    try {
        m.refillRows([&](QList<DeducteeListRow>& rows, const std::shared_ptr<QByteArray>& texts) {
            LoadDeducteeRows(s.db(), S("1"), 1, 6, rows, texts);
            throw DbError(S("failed"));
        });
    } catch (const DbError&) {
        failed = true;
    }
    QVERIFY(failed);
    QCOMPARE(m.rowCount(), 0);
}

// The marks of a page are those of its serials; the last correction row of a serial wins.
// List rows holding only these serials.
static QList<DeducteeListRow> RowsOfSerials(const QVariantList& serials)
{
    QList<DeducteeListRow> rows;
    for (const QVariant& v : serials) {
        DeducteeListRow r;
        r.ddSrNo = v;
        rows.append(r);
    }
    return rows;
}

void TestDeducteeBrowser::correctionMarksOfAPage_data()
{
    QTest::addColumn<QVariantList>("serials");   // the serials the page lists
    QTest::addColumn<QStringList>("expected");   // "serial=mode:name", by serial
    QTest::newRow("first serials") << QVariantList{qint64(1), qint64(2), qint64(3)}
                                   << QStringList{S("1=U:First"), S("3=D:")};
    QTest::newRow("later serials") << QVariantList{qint64(4), qint64(5), qint64(7)}
                                   << QStringList{S("5=U:Second try"), S("7=A:Added")};
    QTest::newRow("a Null serial") << QVariantList{QVariant(), qint64(9)} << QStringList{S("=U:No serial")};
    QTest::newRow("no rows") << QVariantList{} << QStringList{};
    QTest::newRow("a serial that is no number") << QVariantList{S("x")} << QStringList{S("1=U:First"), S("3=D:"),
                                                                                      S("5=U:Second try"), S("7=A:Added"),
                                                                                      S("=U:No serial")};
}

void TestDeducteeBrowser::correctionMarksOfAPage()
{
    QFETCH(QVariantList, serials);
    QFETCH(QStringList, expected);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.rtran(S("1"), 10, 1, S("U"), {{S("PartyName"), S("First")}});
    s.rtran(S("1"), 12, 3, S("D"));
    s.rtran(S("1"), 14, 5, S("U"), {{S("PartyName"), S("First try")}});
    s.rtran(S("1"), 14, 5, S("U"), {{S("PartyName"), S("Second try")}});
    s.rtran(S("1"), 16, 7, S("A"), {{S("PartyName"), S("Added")}});
    s.rtran(S("2"), 18, 2, S("U"), {{S("PartyName"), S("Other challan")}});
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("19")}, {S("Mode"), S("U")},
                           {S("PartyName"), S("No serial")}});
    const QList<DeducteeListRow> rows = RowsOfSerials(serials);
    const QHash<QString, CorrectionMark> marks = LoadCorrectionMarks(s.db(), S("1"), SerialRangeOf(rows));
    QStringList got;
    for (auto it = marks.cbegin(); it != marks.cend(); ++it)
        got << it.key() + S("=") + it->mode + S(":") + it->partyName;
    got.sort();
    expected.sort();
    QCOMPARE(got, expected);
    if (serials.isEmpty())
        QVERIFY(SerialRangeOf(rows).isEmpty());
}

// The marks a page holds by serial value show what the marks keyed by the serial's text show.
void TestDeducteeBrowser::pageMarksAsTheTextKeys_data()
{
    QTest::addColumn<QVariantList>("serials");   // the serials the page lists
    QTest::newRow("a run of whole serials") << QVariantList{qint64(1), qint64(2), qint64(3), qint64(5), qint64(7)};
    QTest::newRow("gaps and the last correction") << QVariantList{qint64(5), qint64(40), qint64(1000000)};
    QTest::newRow("a Null serial") << QVariantList{QVariant(), qint64(3)};
    QTest::newRow("a real number") << QVariantList{7.0, qint64(8)};
    QTest::newRow("texts and a real number") << QVariantList{S("3"), S("x"), 7.0, S("007")};
}

void TestDeducteeBrowser::pageMarksAsTheTextKeys()
{
    QFETCH(QVariantList, serials);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    struct Correction { int docNo; int serial; const char* mode; const char* name; };
    for (const Correction& c : {Correction{10, 1, "U", "First"}, Correction{12, 3, "D", ""},
                                Correction{14, 5, "A", "Added first"}, Correction{14, 5, "U", "Then updated"},
                                Correction{16, 7, "A", "Added"}, Correction{17, 1000000, "D", ""},
                                Correction{18, 2, "X", "Not shown"}})
        s.rtran(S("1"), c.docNo, c.serial, S(c.mode), {{S("PartyName"), S(c.name)}});
    // Serials that are no whole number, as a file from outside may hold them.
    for (const char* serial : {"x", "007"})
        s.db().exec(S("INSERT INTO RTran (Glcd, Period, DocNo, Mode, DDSrNo) VALUES (1, '1', '19', 'U', ?)"), {S(serial)});
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("20")}, {S("Mode"), S("A")},
                           {S("PartyName"), S("No serial")}});
    const QList<DeducteeListRow> rows = RowsOfSerials(serials);
    const SerialRange range = SerialRangeOf(rows);
    const QHash<QString, CorrectionMark> byText = LoadCorrectionMarks(s.db(), S("1"), range);
    const PageMarks marks = PageMarks::load(s.db(), S("1"), range);
    for (const DeducteeListRow& r : rows) {
        const CorrectionMark* want = ShownMark(byText, PlainText(r.ddSrNo));
        const CorrectionMark* got = marks.shown(r.ddSrNo);
        QVERIFY2(bool(want) == bool(got), qPrintable(PlainText(r.ddSrNo)));
        if (want) {
            QCOMPARE(got->mode, want->mode);
            QCOMPARE(DeducteeListText(r, 1, got), DeducteeListText(r, 1, want));
        }
    }
}

// The serials of a page read from the database span what the page's rows span.
void TestDeducteeBrowser::pageSerialRangeAsTheRows_data()
{
    QTest::addColumn<QVariantList>("serials");   // the challan's serials
    QTest::addColumn<qint64>("first");
    QTest::addColumn<qint64>("count");
    const QVariantList whole{qint64(4), qint64(1), qint64(9), qint64(2), qint64(7)};
    QTest::newRow("the whole challan") << whole << qint64(1) << qint64(5);
    QTest::newRow("a middle page") << whole << qint64(2) << qint64(2);
    QTest::newRow("past the end") << whole << qint64(6) << qint64(3);
    QTest::newRow("Null serials first") << QVariantList{QVariant(), qint64(3), QVariant()} << qint64(1) << qint64(2);
    QTest::newRow("after the Nulls") << QVariantList{QVariant(), qint64(3), qint64(5)} << qint64(2) << qint64(2);
    QTest::newRow("reals") << QVariantList{7.5, qint64(8), 2.25} << qint64(1) << qint64(3);
    QTest::newRow("a text last") << QVariantList{S("x"), qint64(8), qint64(2)} << qint64(2) << qint64(2);
    QTest::newRow("only texts") << QVariantList{S("x"), S("y")} << qint64(1) << qint64(2);
    QTest::newRow("a page shorter than asked") << whole << qint64(4) << qint64(5);
    QTest::newRow("a text after the page") << QVariantList{qint64(1), qint64(2), qint64(3), S("x")} << qint64(1) << qint64(2);
    QTest::newRow("a short page ending in a text") << QVariantList{qint64(1), S("x")} << qint64(1) << qint64(5);
}

void TestDeducteeBrowser::pageSerialRangeAsTheRows()
{
    QFETCH(QVariantList, serials);
    QFETCH(qint64, first);
    QFETCH(qint64, count);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    int docNo = 100;
    for (const QVariant& serial : serials)
        OtherProgram(s.db()).exec(S("INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo) VALUES (1, '1', ?, ?)"), {QString::number(++docNo), serial});
    OtherProgram(s.db()).exec(S("INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo) VALUES (1, '2', '1', 1000)"));
    const SerialRange rows = SerialRangeOf(LoadDeducteeRows(s.db(), S("1"), first, count));
    const SerialRange read = PageSerialRange(s.db(), S("1"), first, count);
    QCOMPARE(read.first, rows.first);
    QCOMPARE(read.last, rows.last);
    QCOMPARE(read.withNull, rows.withNull);
    QCOMPARE(read.wholeChallan, rows.wholeChallan);
}

// ---- window --------------------------------------------------------------------------------------

void TestDeducteeBrowser::window26QListAndColours()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Fill26Q(s);
    frmTransFVU3 w(s.session);

    auto* challans = child<QTreeWidget>(&w, "lstChallan");
    QCOMPARE(challans->topLevelItemCount(), 2);
    QCOMPARE(challans->topLevelItem(0)->text(2), S("5100"));
    QCOMPARE(challans->headerItem()->text(0), S("Challan No"));
    QVERIFY(challans->isColumnHidden(4));

    auto* list = child<QTableView>(&w, "lstDeductee");
    DeducteeListModel* m = listModel(&w);
    QCOMPARE(m->columnCount(), 20);
    QStringList headers;
    for (int c = 0; c < 6; ++c) headers << m->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
    QCOMPARE(headers, QStringList({S("Sr No"), S("Name of the Party"), S("Date"), S("PAN"), S("Amount"), S("T.D.S")}));
    QVERIFY(list->isColumnHidden(6) && !list->isColumnHidden(5));

    QCOMPARE(m->rowCount(), 5);
    QStringList serials, names;
    for (int r = 0; r < 5; ++r) {
        serials << m->cellText(r, 0);
        names << m->cellText(r, 1);
    }
    QCOMPARE(serials, QStringList({S("1"), S("2"), S("3"), S("4"), S("5")}));
    QCOMPARE(names.last(), S("Added party"));   // an added row shows the name of its correction
    QCOMPARE(m->cellText(0, 2), S("15/07/2020"));
    QCOMPARE(m->cellText(0, 4), S("10000"));

    auto colour = [&](int r, int c) { return m->data(m->index(r, c), Qt::ForegroundRole).value<QColor>(); };
    auto bold = [&](int r, int c) { return m->data(m->index(r, c), Qt::FontRole).value<QFont>().bold(); };
    QCOMPARE(colour(0, 0), QColor(0, 0, 255));
    QCOMPARE(colour(1, 2), QColor(255, 0, 0));
    QCOMPARE(colour(4, 1), QColor(255, 0, 255));
    QVERIFY(bold(4, 0) && bold(0, 2));
    QVERIFY(!m->data(m->index(0, 3), Qt::ForegroundRole).isValid());   // only the first three columns
    QVERIFY(!m->data(m->index(2, 0), Qt::ForegroundRole).isValid());   // no correction

    // Totals panel of challan 1.
    QCOMPARE(child<QGroupBox>(&w, "fmTotal")->title(), S("For Challan No. 1"));
    QCOMPARE(text(&w, "txtTotAmt"), S("5100"));
    QCOMPARE(text(&w, "txtTotDed"), S("2250"));
    QCOMPARE(text(&w, "txtAllocateAmt"), S("5000"));
    QCOMPARE(text(&w, "txtBal"), S("2750"));
    QCOMPARE(text(&w, "txtNsdlBal"), S("250.5"));
    QCOMPARE(text(&w, "txtDedAnnexAmt"), S("0"));

    // Sorting by name orders the texts; a reload returns to serial order.
    list->horizontalHeader()->sectionClicked(1);
    QCOMPARE(m->cellText(0, 1), S("Added party"));
    w.lstDeducteeRefresh();
    QCOMPARE(m->cellText(0, 0), S("1"));
    QVERIFY(s.fakes.messages.shown.isEmpty());
}

void TestDeducteeBrowser::window26QRowStates_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("deleteCaption");
    QTest::addColumn<bool>("deleteEnabled");
    QTest::addColumn<bool>("modifyEnabled");
    QTest::addColumn<QString>("submittedName");
    QTest::addColumn<QString>("correctedName");
    QTest::addColumn<QString>("oldTaxDeposited");
    QTest::newRow("modified") << 0 << S("&Delete") << true << true << S("First") << S("First corrected") << S("1500");
    QTest::newRow("deleted") << 1 << S("&UnDelete") << true << false << S("Second") << S("") << S("200");
    QTest::newRow("locked F") << 2 << S("&Delete") << false << true << S("Third") << S("") << S("300");
    QTest::newRow("filed") << 3 << S("&Delete") << true << true << S("Fourth") << S("") << S("400");
    QTest::newRow("added") << 4 << S("&Delete") << true << true << S("") << S("Added party") << S("50");
}

void TestDeducteeBrowser::window26QRowStates()
{
    QFETCH(int, row);
    QFETCH(QString, deleteCaption);
    QFETCH(bool, deleteEnabled);
    QFETCH(bool, modifyEnabled);
    QFETCH(QString, submittedName);
    QFETCH(QString, correctedName);
    QFETCH(QString, oldTaxDeposited);

    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Fill26Q(s);
    frmTransFVU3 w(s.session);
    // Show another row first so that nothing carries over from it.
    showRow(&w, row == 0 ? 1 : 0);
    showRow(&w, row);

    auto* del = child<QPushButton>(&w, "cmdDelete");
    QCOMPARE(del->text(), deleteCaption);
    QCOMPARE(del->isEnabled(), deleteEnabled);
    QCOMPARE(child<QPushButton>(&w, "cmdModify")->isEnabled(), modifyEnabled);
    QCOMPARE(text(&w, "txtCoName"), submittedName);
    QCOMPARE(text(&w, "txtRCoName"), correctedName);
    QCOMPARE(PlainNumber(mendora::test::oldTaxDeposited(w)), oldTaxDeposited);
    if (row == 0) {
        QCOMPARE(child<QComboBox>(&w, "cmbSpl")->currentText(), S("A"));
        QCOMPARE(child<QComboBox>(&w, "cmbTdsCode(0)")->currentText(), S("194"));
        QCOMPARE(text(&w, "mskPaidDate"), S("14/07/2020"));
        QCOMPARE(text(&w, "txtRPaid"), S("1500"));
    }
    if (row == 4) {
        QCOMPARE(child<DateBox>(&w, "mskRDEDDate")->date(), QDate(2020, 8, 1));
        QCOMPARE(text(&w, "txtRPan"), S("ABCPA9999Q"));
        QCOMPARE(text(&w, "txtPan"), S(""));
    }
}

void TestDeducteeBrowser::window26QNilChallanAndEmpty()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Fill26Q(s);
    frmTransFVU3 w(s.session);
    auto* frame = child<QWidget>(&w, "Frame1");
    QVERIFY(ownEnabled(frame));
    auto* challans = child<QTreeWidget>(&w, "lstChallan");
    challans->setCurrentItem(challans->topLevelItem(1));   // nil challan without rows
    QCOMPARE(selectedChallan(&w), S("2"));
    QVERIFY(!ownEnabled(frame));
    QCOMPARE(listModel(&w)->rowCount(), 0);
    QVERIFY(!child<QPushButton>(&w, "cmdModify")->isEnabled());
    QVERIFY(!child<QPushButton>(&w, "cmdDelete")->isEnabled());
    QCOMPARE(text(&w, "txtCoName"), S(""));
    QCOMPARE(text(&w, "txtTotDed"), S("0"));
    QCOMPARE(PlainNumber(oldTaxDeposited(w)), S("0"));
    QVERIFY(!shown(&w, "Combo1"));
    challans->setCurrentItem(challans->topLevelItem(0));
    QVERIFY(ownEnabled(frame));
}

void TestDeducteeBrowser::window27QRemittance()
{
    Statement s(S("27Q"), S("2013-2014"), S("Q3"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    s.db().exec(S("DELETE FROM RemittCountry"));
    // The country list is incomplete: the code picks the country, not its place in the list.
    s.fx->row(S("RemittCountry"), {{S("Code"), S("015")}, {S("Country"), S("Australia")}});
    s.fx->row(S("RemittCountry"), {{S("Code"), S("098")}, {S("Country"), S("Far Land")}});
    s.tran(S("1"), 1, 1, S("Non resident"), 100,
           {{S("NatureOfRemit"), S("16")}, {S("CountryOfRemit"), S("15")}, {S("15CA"), S("ACK1")}, {S("Section"), S("195")},
            {S("ItTdsRate"), S("A")}});
    s.rtran(S("1"), 1, 1, S("U"), {{S("RNatureOfRemit"), S("27")}, {S("RCountryOfRemit"), S("098")}});
    frmTransFVU3 w(s.session);

    QCOMPARE(listModel(&w)->columnCount(), 24);
    QCOMPARE(listModel(&w)->headerData(21, Qt::Horizontal, Qt::DisplayRole).toString(), S("NatureOfRemit"));
    QCOMPARE(child<QComboBox>(&w, "cmbNatureOfRemit")->currentText(), S("DIVIDEND"));
    QCOMPARE(child<QComboBox>(&w, "cmbCountryOfRemit")->currentText(), S("Australia"));
    QCOMPARE(child<QComboBox>(&w, "cmbrNatureOfRemit")->currentText(), S("INTEREST PAYMENT"));
    QCOMPARE(child<QComboBox>(&w, "cmbrNatureOfRemit")->property("Tag").toString(), S("27"));
    QCOMPARE(child<QComboBox>(&w, "cmbrCountryOfRemit")->currentText(), S("Far Land"));
    QCOMPARE(child<QComboBox>(&w, "cmbrCountryOfRemit")->property("Tag").toString(), S("098"));
    QCOMPARE(text(&w, "txt15CA"), S("ACK1"));
    QVERIFY(shown(&w, "lblNatureOfRemit"));
    QVERIFY(shown(&w, "cmbGrossingUp"));
    QVERIFY(!shown(&w, "lblIs115BAC"));
}

void TestDeducteeBrowser::window27EQCaptions()
{
    Statement s(S("27EQ"), S("2021-2022"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    s.tran(S("1"), 1, 1, S("Collectee"), 100, {{S("Section"), S("6CE")}, {S("PostedTds"), 12345}});
    frmTransFVU3 w(s.session);
    QCOMPARE(child<QLabel>(&w, "lblCode")->text(), S("Collectee Code"));
    QCOMPARE(child<QLabel>(&w, "lblTds")->text(), S("T.C.S"));
    QCOMPARE(child<QLabel>(&w, "lblDateofDed")->text(), S("Date of Collection"));
    QCOMPARE(child<QLabel>(&w, "lblRate")->text(), S("Rate of TCS"));
    QCOMPARE(child<QLabel>(&w, "lblTotal")->text(), S("Total Tax Collected"));
    QCOMPARE(child<QLabel>(&w, "lblGrossing")->text(), S("Value of Purchase"));
    QVERIFY(shown(&w, "txtPurchase"));
    QVERIFY(!shown(&w, "cmbGrossingUp"));
    QCOMPARE(text(&w, "txtPurchase"), S("12345"));
    QCOMPARE(child<QComboBox>(&w, "cmbTdsCode(0)")->currentText(), S("6CE"));
    QCOMPARE(listModel(&w)->columnCount(), 20);
}

void TestDeducteeBrowser::windowPaging()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 1000}});
    s.challan(S("2"), {{S("TdsAmt"), 1000}});
    // 200,001 rows, inserted in reverse serial order.
    OtherProgram(s.db()).exec(S("WITH RECURSIVE c(x) AS (SELECT 200001 UNION ALL SELECT x - 1 FROM c WHERE x > 1)"
                  " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, TaxAllot)"
                  " SELECT 1, '1', CAST(x AS TEXT), x, 'Party ' || x, 1 FROM c"));
    s.tran(S("2"), 300000, 1, S("Small"), 5);
    s.rtran(S("1"), 200001, 200001, S("U"), {{S("TaxAllot"), 3}});
    s.rtran(S("1"), 5, 5, S("D"), {{S("TaxAllot"), 0}});
    frmTransFVU3 w(s.session);

    DeducteeListModel* m = listModel(&w);
    auto* pager = child<QComboBox>(&w, "Combo1");
    QCOMPARE(m->rowCount(), 200000);
    QCOMPARE(m->cellText(0, 0), S("1"));
    QCOMPARE(pager->count(), 2);
    QCOMPARE(pager->currentText(), S("1"));
    QVERIFY(shown(pager) && shown(&w, "Label16"));
    QCOMPARE(DumpTable(s.db(), S("RangeDD"), S("SrlNo")),
             QStringList({S("SrlNo=1|frmLng=1|toLng=200000"), S("SrlNo=2|frmLng=200001|toLng=200001")}));
    // The correction on page 2 counts in the total but marks nothing on page 1; the deletion on
    // page 1 marks its row.
    // The totals follow the first page of so large a challan, the balance line with them.
    QTRY_COMPARE(text(&w, "txtTotDed"), S("200002"));
    QCOMPARE(text(&w, "txtBal"), S("-199002"));
    QCOMPARE(m->data(m->index(4, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    QVERIFY(!m->data(m->index(5, 0), Qt::ForegroundRole).isValid());
    QVERIFY(!m->data(m->index(199999, 0), Qt::ForegroundRole).isValid());

    pager->setCurrentIndex(1);
    pager->activated(1);
    QCOMPARE(m->rowCount(), 1);
    QCOMPARE(m->cellText(0, 0), S("200001"));
    QCOMPARE(text(&w, "txtCoName"), S("Party 200001"));
    QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    QCOMPARE(PlainNumber(oldTaxDeposited(w)), S("3"));

    // A small challan hides the selector and leaves the page table.
    auto* challans = child<QTreeWidget>(&w, "lstChallan");
    challans->setCurrentItem(challans->topLevelItem(1));
    QCOMPARE(m->rowCount(), 1);
    QVERIFY(!shown(pager));
    QCOMPARE(DumpTable(s.db(), S("RangeDD")).size(), 2);
}

void TestDeducteeBrowser::windowLargeChallanUnderAPage_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("serialStep");
    QTest::newRow("19,999 rows") << 19999 << 1;
    QTest::newRow("20,000 rows, read beside") << 20000 << 1;
    QTest::newRow("20,001 rows") << 20001 << 1;
    QTest::newRow("20,000 rows, serials far apart") << 20000 << 100000;
}

// A challan of fewer rows than a page, its totals and marks read beside its rows from 20,000
// rows on: every row listed, the marks of its first and last serial (also when serials are too
// far apart to be held by place), the totals, no page selector.
void TestDeducteeBrowser::windowLargeChallanUnderAPage()
{
    QFETCH(int, rows);
    QFETCH(int, serialStep);
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 100000}});
    OtherProgram(s.db()).exec(S("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                  " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, TaxAllot)"
                  " SELECT 1, '1', CAST(x AS TEXT), x * ?, 'Party ' || x, 1 FROM c"),
                {rows, serialStep});
    const qint64 last = qint64(rows) * serialStep;
    s.rtran(S("1"), 1, serialStep, S("U"), {{S("TaxAllot"), 3}});
    s.rtran(S("1"), rows, int(last), S("D"), {{S("TaxAllot"), 0}});
    // A correction beyond the challan's last serial marks no row.
    s.rtran(S("1"), rows + 1, int(last) + 1, S("U"), {{S("TaxAllot"), 5}});
    frmTransFVU3 w(s.session);

    DeducteeListModel* m = listModel(&w);
    QCOMPARE(m->rowCount(), rows);
    QCOMPARE(m->cellText(rows - 1, 0), QString::number(last));
    QCOMPARE(m->data(m->index(0, 0), Qt::ForegroundRole).value<QColor>(), QColor(0, 0, 255));
    QVERIFY(!m->data(m->index(1, 0), Qt::ForegroundRole).isValid());
    QCOMPARE(m->data(m->index(rows - 1, 0), Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
    // Every row at 1, the first at 3, the last deleted; from 20,000 rows on they follow the rows.
    QTRY_COMPARE(text(&w, "txtTotDed"), QString::number(rows + 1));
    QCOMPARE(text(&w, "txtBal"), QString::number(100000 - rows - 1));
    QVERIFY(!shown(&w, "Combo1"));
    QCOMPARE(DumpTable(s.db(), S("RangeDD")).size(), 0);
}

// The totals of a large challan come after its rows. Whatever reads or clears the totals panel
// before they come takes them first; a challan chosen meanwhile shows its own.
void TestDeducteeBrowser::largeChallanTotalsFollowTheRows()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"), {{S("TdsAmt"), 100000}, {S("PendingBalance"), 7.5}});
    s.challan(S("2"), {{S("TdsAmt"), 700}});
    OtherProgram(s.db()).exec(S("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 30000)"
                  " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, TaxAllot)"
                  " SELECT 1, '1', CAST(x AS TEXT), x, 'Party ' || x, 1 FROM c"));
    s.rtran(S("1"), 1, 1, S("U"), {{S("TaxAllot"), 3}});
    s.tran(S("2"), 40000, 1, S("Small"), 5);
    {
        // The total asked for at once is the challan's, and the panel shows it from then on.
        frmTransFVU3 w(s.session);
        QCOMPARE(text(&w, "txtTotDed"), QString());
        QCOMPARE(PlainNumber(w.deducteeTotal()), S("30002"));
        QCOMPARE(text(&w, "txtTotDed"), S("30002"));
        QCOMPARE(text(&w, "txtBal"), S("69998"));
        Settle();
        QCOMPARE(text(&w, "txtTotDed"), S("30002"));
    }
    {
        // A new row clears the row's boxes of the panel; the totals coming later do not refill them.
        frmTransFVU3 w(s.session);
        child<QPushButton>(&w, "cmdAdd")->click();
        QCOMPARE(text(&w, "txtTotDed"), S("30002"));
        Settle();
        QCOMPARE(text(&w, "txtNsdlBal"), QString());
    }
    {
        // Challan 2 chosen before challan 1's totals came.
        frmTransFVU3 w(s.session);
        auto* challans = child<QTreeWidget>(&w, "lstChallan");
        challans->setCurrentItem(challans->topLevelItem(1));
        QCOMPARE(text(&w, "txtTotDed"), S("5"));
        Settle();
        QCOMPARE(text(&w, "txtTotDed"), S("5"));
        QCOMPARE(text(&w, "txtBal"), S("695"));
    }
    QVERIFY(s.fakes.messages.shown.isEmpty());
}

void TestDeducteeBrowser::loadFailureIsReported()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    s.challan(S("1"));
    s.db().exec(S("DROP TABLE RTran"));
    frmTransFVU3 w(s.session);
    QVERIFY(!s.fakes.messages.shown.isEmpty());
    QCOMPARE(s.fakes.messages.shown.first().icon, MsgIcon::Critical);
    QVERIFY(s.fakes.messages.shown.first().text.contains(S("challan 1")));
}

// The help picture by keyboard: it opens with "Ok" in the focus, so that Return closes it; Esc
// closes the picture alone, and only then the editor.
void TestDeducteeBrowser::valid69PictureByKeyboard()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Fill26Q(s);
    frmTransFVU3 w(s.session);
    w.show();
    w.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* picture = child<QWidget>(&w, "frameValid69Help");
    QPushButton* help = button(&w, "cmdValid69Help");
    QPushButton* ok = button(&w, "cmdValid69OK");

    help->setFocus();
    QTest::keyClick(help, Qt::Key_Return);
    QVERIFY(picture->isVisible());
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Return);
    QVERIFY(!picture->isVisible());
    QCOMPARE(QApplication::focusWidget(), help);

    QTest::keyClick(help, Qt::Key_Space);
    QVERIFY(picture->isVisible());
    QCOMPARE(QApplication::focusWidget(), ok);
    QTest::keyClick(ok, Qt::Key_Escape);
    QVERIFY(!picture->isVisible());
    QVERIFY(w.isVisible());
    QCOMPARE(QApplication::focusWidget(), help);

    // With the picture closed, Esc is the editor's Exit.
    QTest::keyClick(help, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
}

void TestDeducteeBrowser::smallCommandsAndHub()
{
    Statement s(S("26Q"), S("2020-2021"), S("Q2"));
    Fill26Q(s);
    frmTransFVU3 w(s.session);
    child<QPushButton>(&w, "cmdHelp")->click();
    QCOMPARE(s.fakes.desktop.opened.size(), 1);
    QVERIFY(s.fakes.desktop.opened.first().endsWith(S("help/RDeductee.html")));
    QVERIFY(!shown(&w, "frameValid69Help"));
    child<QPushButton>(&w, "cmdValid69Help")->click();
    QVERIFY(!child<QWidget>(&w, "frameValid69Help")->isHidden());
    child<QPushButton>(&w, "cmdValid69OK")->click();
    QVERIFY(child<QWidget>(&w, "frameValid69Help")->isHidden());

    // The hub's "&Deduc&tee Details" reaches this window for statements from 2010-11.
    HubWindows::clear();
    WireHubWindows();
    const HubWindowFactory factory = HubWindows::find(kFrmTransFVU3);
    QVERIFY(factory);
    std::unique_ptr<QWidget> opened(factory(s.session, nullptr));
    QVERIFY(qobject_cast<frmTransFVU3*>(opened.get()));
    HubWindows::clear();
}

void TestDeducteeBrowser::additionalDetails()
{
    {
        Statement s(S("27Q"), S("2016-2017"), S("Q1"));
        s.challan(S("1"), {{S("TdsAmt"), 1000}});
        s.tran(S("1"), 1, 1, S("Penal"), 100, {{S("SplSection"), S("C")}, {S("EmailIdDeductee"), S("x@y.in")}});
        s.tran(S("1"), 2, 2, S("Lower"), 100, {{S("SplSection"), S("A")}});
        frmTransFVU3 w(s.session);
        QVERIFY(shown(&w, "cmdAdditionalDetails"));
        QVERIFY(!shown(&w, "cmbTCS_NRI"));
        QCOMPARE(text(&w, "txtEmailId"), S("x@y.in"));
        showRow(&w, 1);
        QVERIFY(!shown(&w, "cmdAdditionalDetails"));
    }
    {
        Statement s(S("27EQ"), S("2017-2018"), S("Q1"));
        s.challan(S("1"), {{S("TdsAmt"), 1000}});
        s.tran(S("1"), 1, 1, S("Collectee"), 100,
               {{S("SplSection"), S("A")}, {S("IsNRI_TCS"), S("Y")}, {S("IsPE_NRI_TCS"), S("N")}});
        s.rtran(S("1"), 1, 1, S("U"), {{S("SplSection"), S("C")}});
        frmTransFVU3 w(s.session);
        // The opening decides by the filed reason alone; showing the row again weighs the corrected one too.
        QVERIFY(!shown(&w, "lblAdditionalDetail"));
        w.lstDeducteeRefresh();
        QVERIFY(shown(&w, "lblAdditionalDetail"));
        QVERIFY(!shown(&w, "txtEmailId"));
        QCOMPARE(child<QComboBox>(&w, "cmbTCS_NRI")->currentText(), S("Y"));
        QCOMPARE(child<QComboBox>(&w, "cmbTCS_NRI_PE")->currentText(), S("N"));
        QCOMPARE(child<QLabel>(&w, "lblReason")->text(), S("Penal Rate"));
    }
}

QTEST_MAIN(TestDeducteeBrowser)
#include "tst_deducteebrowser.moc"
