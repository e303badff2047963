// What the challan editor reads and writes in the working database: the allocation to deductees,
// the number of an added challan, the save of a correction, delete and renumbering, and the
// stored correction and status of a challan.
#include "platform/Text.h"
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "challan/ChallanAllocation.h"
#include "challan/ChallanStatus.h"
#include "challan/ChallanStore.h"
#include "challan/ChallanValidation.h"
#include "session/EntryRules.h"

#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

struct Statement {
    FakeServices fakes;
    Session session;
    std::unique_ptr<FixtureDb> fx;

    // Builds the fixture for one statement, given as form, financial-year text and quarter.
    // `fakes` and `session` are constructed before this body runs, so `FixtureDb` receives a live
    // session. Members are destroyed in reverse order, so `fx` goes before the session it was
    // given.
    Statement(const TestHome& home, const QString& form, const QString& fyText, const QString& quarter)
    {
        fx = std::make_unique<FixtureDb>(home, session, form, fyText, quarter);
    }
    Database& db() { return fx->db(); }
    // The period handed to `SaveChallanCorrection` and `StoredCorrectionTotal`. `storedCorrection`
    // relies on it following the year given to the constructor.
    StatementPeriod period() const { return session.period(); }

    // Inserts a complete filed challan: section 194, paid 7 Aug 2011, 1000 of TDS and 1000 paid.
    // The entries of `more` are appended after these defaults, which is how `matchingIndicator`
    // adds its column. The period is stored as text.
    void filedChallan(int period, const ColumnValues& more = {})
    {
        ColumnValues v = {{S("Period"), QString::number(period)}, {S("TDSCD"), S("194")}, {S("CHLNDT"), QDate(2011, 8, 7)},
                          {S("TdsAmt"), 1000}, {S("AMTPAID"), 1000}};
        v += more;
        fx->row(S("Challan"), v);
    }
    // An added challan: its placeholder and its RChallan row marked "A".
    void addedChallan(int period, const QString& serial)
    {
        // Only the period is set, so every other column of the placeholder is Null.
        // `renumberKeepsFiledNumbers` tells added challans from filed ones by `CHLNDT IS NULL`.
        fx->row(S("Challan"), {{S("Period"), QString::number(period)}});
        fx->row(S("RChallan"), {{S("Period"), QString::number(period)}, {S("CHALLAN"), serial}, {S("TdsAmt"), 500},
                                {S("NILChln"), S("N")}, {S("vAvoMode"), S("A")}});
    }
    // Inserts a filed deductee row on a challan. `DocNo` is stored as text and `DDSrNo` as a
    // number, both from `docNo`. A null `QVariant` leaves `TaxAllot` Null.
    void tran(int docNo, int period, const QVariant& taxAllot)
    {
        fx->row(S("Tran"), {{S("Period"), QString::number(period)}, {S("DocNo"), QString::number(docNo)},
                            {S("DDSrNo"), docNo}, {S("TaxAllot"), taxAllot}});
    }
    // Inserts a deductee correction row with its mode letter: A added, U changed, D deleted. A
    // null amount leaves `TaxAllot` Null, which `allocationToDeductees` reads as "keep the filed
    // amount".
    void rtran(int docNo, int period, const char* mode, const QVariant& taxAllot)
    {
        fx->row(S("RTran"), {{S("Period"), QString::number(period)}, {S("DocNo"), QString::number(docNo)},
                             {S("DDSrNo"), docNo}, {S("Mode"), S(mode)}, {S("TaxAllot"), taxAllot}});
    }
    // Runs a query and renders each row as its cells joined by '|', with Null shown as "<null>",
    // so expectations compare as plain strings. Empty text renders as nothing, which is how "2|"
    // differs from "2|<null>" in `saveInOlderLayout`.
    QStringList dump(const QString& sql, const QVariantList& binds = {})
    {
        QStringList out;
        RowCursor q(db(), sql, binds);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.value(i).isNull() ? S("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Lists a table's periods in numeric order, because `CAST` puts "10" after "9", with ties kept
    // in insertion order by rowid. The table name is formatted into the SQL and is only ever given
    // a literal.
    QStringList periods(const char* table)
    {
        return dump(QStringLiteral("SELECT Period FROM %1 ORDER BY CAST(Period AS INTEGER), rowid").arg(S(table)));
    }
};

// A Correction column for the save.
CorrectedChallan correction()
{
    CorrectedChallan c;
    c.bookEntry = S("N");
    c.serialNo = S("12345");
    c.bsrCode = S("1234567");
    c.payDate = DateEntry::of(QDate(2011, 8, 15));
    c.section = S("194");
    c.tds = S("1000");
    c.surcharge = S("0");
    // Empty amounts such as this cess and `othAllocated` are saved as Null. The expected row in
    // `saveAddedChallan` shows `EduCess` and `OthsAllot` as <null>, while `TDSSUR` saved from "0"
    // stays 0.
    c.cess = S("");
    c.interest = S("25");
    c.others = S("0");
    c.fees = S("10");
    c.chequeNo = S("987654");
    c.nilIndicator = S("N");
    c.intAllocated = S("0");
    c.othAllocated = S("");
    c.minorHead = S("200");
    return c;
}

// Every column the save writes, in a fixed order, so one dumped line checks a whole `RChallan`
// row. `PAIDBY` receives the book-entry flag ("N" in `correction()`), and `AMTPAID` receives the
// total amount box rather than any single amount.
const char* kRChallanColumns = "SELECT Period, TDSCD, CHALLAN, TVOUCHER, TdsAmt, TDSSUR, EduCess, TDSINT, TDSOTH, AMTPAID,"
                               " CHLNDT, BSRCode, CHQNO, PAIDBY, IntAllot, OthsAllot, NILChln, Fees, MinorHead, vAvoMode"
                               " FROM RChallan ORDER BY rowid";

} // namespace

// Each slot builds its own `Statement` and so its own database, so no rows carry from one test to
// the next. Only the `TestHome` is shared across the slots.
class TestChallanStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The home is created once. Every `Statement` borrows it by reference, so it is reset only
    // after the last slot has run and its `Statement` is gone.
    void initTestCase() { m_home = std::make_unique<TestHome>(); }
    void cleanupTestCase() { m_home.reset(); }

    void allocationToDeductees_data();
    void allocationToDeductees();
    void allocationFigures();
    void nextNumber_data();
    void nextNumber();
    void saveAddedChallan();
    void saveModifiedChallan();
    void saveInOlderLayout();
    void saveRefusedValueStoresNothing();
    void deleteChecks_data();
    void deleteChecks();
    void deleteAndRenumber();
    void deleteHighestRenumbersNothing();
    void renumberKeepsFiledNumbers();
    void deleteFailureLeavesEverything();
    void deleteRefusesFiledChallan();
    void storedCorrection();
    void matchingIndicator();
    void lookupsBindTheirValues();
    void validationReadsAddedChallan();

private:
    std::unique_ptr<TestHome> m_home;
    // Defaults to a 26Q statement for 2011-2012 Q2. Tests of the older layout or of the fee pass
    // another year.
    std::unique_ptr<Statement> statement(const char* form = "26Q", const char* fy = "2011-2012", const char* q = "Q2")
    {
        return std::make_unique<Statement>(*m_home, S(form), S(fy), S(q));
    }
};

void TestChallanStore::allocationToDeductees_data()
{
    QTest::addColumn<QString>("corrections");   // docNo:mode:amount,... ("-" for Null)
    QTest::addColumn<QString>("expected");
    // Challan 1's filed rows hold 1000 + 500 = 1500. A deleted row 2 and an added row of 200 give
    // 1000 + 200 = 1200. A changed row with a Null amount keeps its filed 500. A new amount of 300
    // replaces it, giving 1300. In "every kind", row 1 keeps 1000, row 2 drops out and 200 + 50
    // are added, giving 1250.
    QTest::newRow("filed rows only") << "" << "1500";
    QTest::newRow("deleted and added row") << "2:D:0,9:A:200" << "1200";
    QTest::newRow("changed row keeping its amount") << "2:U:-" << "1500";
    QTest::newRow("changed row with a new amount") << "2:U:300" << "1300";
    QTest::newRow("every kind") << "1:U:-,2:D:0,9:A:200,10:A:50" << "1250";
}

void TestChallanStore::allocationToDeductees()
{
    QFETCH(QString, corrections);
    QFETCH(QString, expected);
    auto s = statement();
    s->filedChallan(1);
    s->filedChallan(2);
    s->tran(1, 1, 1000);
    s->tran(2, 1, 500);
    // This 7000 sits on challan 2 and must never appear in challan 1's sum.
    s->tran(3, 2, 7000);   // another challan's row
    for (const QString& c : corrections.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QStringList f = c.split(QLatin1Char(':'));
        // "-" gives a null `QVariant`, so `TaxAllot` is stored as Null, not 0.
        const QVariant amount = f[2] == QLatin1String("-") ? QVariant() : QVariant(f[2].toInt());
        if (f[1] == QLatin1String("A"))
            s->tran(f[0].toInt(), 1, QVariant());   // the placeholder of an added row carries no amount
        s->rtran(f[0].toInt(), 1, f[1].toLatin1().constData(), amount);
    }
    DbChallanLookups lookups(s->db());
    QCOMPARE(PlainNumber(lookups.allocatedToDeductees(S("1"))), expected);
    // A period with no challan and no deductee rows sums to 0 rather than failing.
    QCOMPARE(PlainNumber(lookups.allocatedToDeductees(S("5"))), S("0"));   // no rows
}

// With TDS of 1000 and interest of 40, all 40 of it allocated, the allocatable amount is 1000. The
// 300 fee leaves it unchanged. Allocated is the single `Tran` row of 600 on challan 3, and the
// balance is 1000 − 600 = 400.
void TestChallanStore::allocationFigures()
{
    auto s = statement();
    s->filedChallan(3);
    s->tran(1, 3, 600);
    ChallanBoxes b;
    b.submitted.tds = S("1000");
    b.submitted.interest = S("40");
    b.submitted.intAllocated = S("40");
    b.corrected.fees = S("300");   // the fee does not change the allocatable amount
    DbChallanLookups lookups(s->db());
    // The item text is taken by its number.
    const AllocationFigures f = ComputeChallanAllocation(lookups, b, S("03"));
    QCOMPARE(PlainNumber(f.allocatable), S("1000"));
    QCOMPARE(PlainNumber(f.allocated), S("600"));
    QCOMPARE(PlainNumber(f.balance), S("400"));
}

void TestChallanStore::nextNumber_data()
{
    QTest::addColumn<QString>("existing");
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<int>("floor");
    QTest::addColumn<int>("expected");
    // Without a download the floor is ignored: 1..7 gives 8. Downloaded, the next number is the
    // larger of last+1 and the floor: 7 gives 10, 12 gives 13. An empty table gives 1 whatever the
    // floor. "10" counts above "9", so 2,9,10 gives 11. 32767 is the last number handed out.
    QTest::newRow("1 to 7, not downloaded") << "1,2,3,4,5,6,7" << false << 10 << 8;
    QTest::newRow("last 7, floor 10") << "1,2,3,4,5,6,7" << true << 10 << 10;
    QTest::newRow("last 12, floor 10") << "1,12" << true << 10 << 13;
    QTest::newRow("empty, floor ignored") << "" << true << 10 << 1;
    QTest::newRow("numeric order") << "2,9,10" << false << 0 << 11;
    QTest::newRow("last number left") << "32766" << false << 0 << 32767;
}

void TestChallanStore::nextNumber()
{
    QFETCH(QString, existing);
    QFETCH(bool, downloaded);
    QFETCH(int, floor);
    QFETCH(int, expected);
    auto s = statement();
    for (const QString& p : existing.split(QLatin1Char(','), Qt::SkipEmptyParts))
        s->filedChallan(p.toInt());
    // The number is read from the `Challan` table alone, so filed rows are enough to set it up.
    QCOMPARE(NextChallanNumber(s->db(), downloaded, floor), expected);
}

void TestChallanStore::saveAddedChallan()
{
    auto s = statement();
    for (int p = 1; p <= 7; ++p)
        s->filedChallan(p);
    ChallanSaveInput in;
    in.addMode = true;
    in.boxes.corrected = correction();
    in.boxes.totalAmount = S("");   // Add empties the allocatable amount: 0 is stored
    // Seven filed challans make the added one number 8, which is also the value returned.
    QCOMPARE(SaveChallanCorrection(s->db(), s->period(), in), 8);
    QCOMPARE(s->dump(S(kRChallanColumns)),
             QStringList{S("8|194|12345|<null>|1000|0|<null>|25|0|0|2011-08-15|1234567|987654|N|0|<null>|N|10|200|A")});
    // The placeholder holds the number and nothing else.
    QCOMPARE(s->dump(S("SELECT Period, TDSCD, CHLNDT, TdsAmt, AMTPAID FROM Challan WHERE Period = '8'")),
             QStringList{S("8|<null>|<null>|<null>|<null>")});

    // Downloaded with a floor: the next one takes the floor.
    in.fromDownloaded = true;
    // The highest number is now 8, and the floor of 10 is above 8 + 1 = 9, so the save takes 10.
    in.serialFloor = 10;
    in.boxes.corrected.nilIndicator = S("");   // stored as the empty text, never Null
    QCOMPARE(SaveChallanCorrection(s->db(), s->period(), in), 10);
    // "|A" is an empty `NILChln` followed by mode A, as opposed to "<null>|A".
    QCOMPARE(s->dump(S("SELECT NILChln, vAvoMode FROM RChallan WHERE Period = '10'")), QStringList{S("|A")});
    // The new placeholder for 10 is the highest period in `Challan`.
    QCOMPARE(s->periods("Challan").last(), S("10"));
}

void TestChallanStore::saveModifiedChallan()
{
    auto s = statement();
    for (int p = 1; p <= 4; ++p)
        s->filedChallan(p);
    s->addedChallan(5, S("55555"));
    // Snapshot taken before any save, checked at the end to show that modifying leaves `Challan`
    // alone.
    const QStringList challanBefore = DumpTable(s->db(), S("Challan"), S("rowid"));

    ChallanSaveInput in;
    in.selectedItem = S("3");
    in.boxes.corrected = correction();
    in.boxes.totalAmount = S("1025");
    // Modifying returns the selected challan's own number. It creates an `RChallan` row with
    // `AMTPAID` taken from the total box (1025) and mode "M".
    QCOMPARE(SaveChallanCorrection(s->db(), s->period(), in), 3);
    QCOMPARE(s->dump(S("SELECT Period, AMTPAID, vAvoMode FROM RChallan WHERE Period = '3'")), QStringList{S("3|1025|M")});

    // A second save updates the same row and keeps "M".
    in.boxes.corrected.bsrCode = S("");
    // An emptied BSR code is stored as Null, while a TDS of "0" stays 0, so an empty box and a
    // zero stay apart.
    in.boxes.corrected.tds = S("0");
    QCOMPARE(SaveChallanCorrection(s->db(), s->period(), in), 3);
    QCOMPARE(s->dump(S("SELECT Period, BSRCode, TdsAmt, vAvoMode FROM RChallan WHERE Period = '3'")),
             QStringList{S("3|<null>|0|M")});

    // An added challan modified later stays "A".
    in.selectedItem = S("5");
    // Saving over added challan 5 replaces its serial 55555 with the correction's 12345.
    QCOMPARE(SaveChallanCorrection(s->db(), s->period(), in), 5);
    QCOMPARE(s->dump(S("SELECT CHALLAN, vAvoMode FROM RChallan WHERE Period = '5'")), QStringList{S("12345|A")});
    // Only rows 3 and 5 exist: the second save of 3 updated its row instead of adding one.
    QCOMPARE(s->dump(S("SELECT COUNT(*) FROM RChallan")), QStringList{S("2")});
    // Modifying never touches Challan.
    QCOMPARE(DumpTable(s->db(), S("Challan"), S("rowid")), challanBefore);
}

void TestChallanStore::saveInOlderLayout()
{
    // 2009-2010 uses the older layout.
    auto s = statement("26Q", "2009-2010", "Q3");
    s->filedChallan(1);
    ChallanSaveInput in;
    in.addMode = true;
    in.boxes.corrected = correction();
    in.boxes.corrected.section = S("");
    // The one filed challan is 1, so the added one is 2.
    QCOMPARE(SaveChallanCorrection(s->db(), s->period(), in), 2);
    // The older editor has no fee or minor head; its placeholder carries the section, an empty one included.
    QCOMPARE(s->dump(S("SELECT Fees, MinorHead, TDSCD FROM RChallan")), QStringList{S("<null>|<null>|<null>")});
    QCOMPARE(s->dump(S("SELECT Period, TDSCD FROM Challan WHERE Period = '2'")), QStringList{S("2|")});
}

void TestChallanStore::saveRefusedValueStoresNothing()
{
    auto s = statement();
    s->filedChallan(1);
    ChallanSaveInput in;
    in.addMode = true;
    in.boxes.corrected = correction();
    // The save throws, and neither a `Challan` placeholder nor an `RChallan` row is left behind.
    // The placeholder insert is undone together with the refused row.
    in.boxes.corrected.tds = S("12abc");   // pasted text the amount column refuses
    QVERIFY_THROWS_EXCEPTION(DbError, SaveChallanCorrection(s->db(), s->period(), in));
    QCOMPARE(s->periods("Challan"), QStringList{S("1")});
    QCOMPARE(s->periods("RChallan"), QStringList());

    // No number is left after 32767: nothing wraps round.
    s->filedChallan(32767);
    in.boxes.corrected.tds = S("10");
    QVERIFY_THROWS_EXCEPTION(DbError, SaveChallanCorrection(s->db(), s->period(), in));
    QCOMPARE(s->periods("RChallan"), QStringList());
    QCOMPARE(s->db().transactionDepth(), 0);
}

void TestChallanStore::deleteChecks_data()
{
    QTest::addColumn<int>("period");
    QTest::addColumn<QString>("refusal");
    // Added challan 8 has no deductee rows, so the only refusal-free row. Challan 9 has an added
    // `RTran` row. Challan 10 has only a `Tran` placeholder with a Null amount, and that still
    // counts as deductee details.
    QTest::newRow("added, no deductee rows") << 8 << "";
    QTest::newRow("added, with a corrected deductee row") << 9 << "This challan has deductee details";
    QTest::newRow("added, with a deductee placeholder only") << 10 << "This challan has deductee details";
    QTest::newRow("filed, no deductee rows") << 2 << "Deletion of challan is not allowed";
    // Filed challan 1 gets the deductee message rather than "not allowed", so the deductee check
    // decides first. Challan 3 is filed with an "M" correction row and is refused like an
    // untouched filed challan.
    QTest::newRow("filed, with filed rows") << 1 << "This challan has deductee details";
    QTest::newRow("modified filed challan") << 3 << "Deletion of challan is not allowed";
}

void TestChallanStore::deleteChecks()
{
    QFETCH(int, period);
    QFETCH(QString, refusal);
    auto s = statement();
    s->filedChallan(1);
    s->filedChallan(2);
    s->filedChallan(3);
    s->fx->row(S("RChallan"), {{S("Period"), S("3")}, {S("vAvoMode"), S("M")}});
    s->tran(1, 1, 100);
    s->addedChallan(8, S("1"));
    s->addedChallan(9, S("2"));
    s->addedChallan(10, S("3"));
    s->rtran(20, 9, "A", 50);
    s->tran(21, 10, QVariant());
    // The question is filled in even when a refusal is present; `refusal` is what separates the
    // two cases.
    const ChallanDeleteCheck check = CheckChallanDelete(s->db(), QString::number(period));
    QCOMPARE(check.question.text, S("Do you want to delete this challan"));
    QCOMPARE(check.question.buttons, MsgButtons::YesNoDefaultNo);
    QCOMPARE(check.question.icon, MsgIcon::Question);
    if (refusal.isEmpty()) {
        QVERIFY(!check.refusal);
    } else {
        QVERIFY(check.refusal);
        QCOMPARE(check.refusal->text, refusal);
        QCOMPARE(check.refusal->title, kDefaultTitle);
        QCOMPARE(check.refusal->icon, MsgIcon::Warning);
    }
}

void TestChallanStore::deleteAndRenumber()
{
    auto s = statement();
    for (int p = 1; p <= 7; ++p)
        s->filedChallan(p);
    s->tran(1, 7, 100);
    s->rtran(1, 7, "U", 90);
    s->addedChallan(8, S("88888"));
    s->addedChallan(9, S("99999"));
    s->addedChallan(10, S("10101"));
    s->tran(30, 9, QVariant());
    s->rtran(30, 9, "A", 40);
    s->tran(31, 10, QVariant());
    s->rtran(31, 10, "A", 50);

    // Deleting added challan 8 shifts added 9 and 10 down to 8 and 9. Their `RChallan` serials and
    // their `Tran` and `RTran` rows (docs 30, 31) move with them. Filed challan 7 and its doc 1
    // keep their period.
    DeleteChallan(s->db(), S("8"));
    QCOMPARE(s->periods("Challan"), (QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"}));
    QCOMPARE(s->dump(S("SELECT Period, CHALLAN FROM RChallan ORDER BY CAST(Period AS INTEGER)")),
             (QStringList{"8|99999", "9|10101"}));
    QCOMPARE(s->dump(S("SELECT DocNo, Period FROM Tran ORDER BY CAST(DocNo AS INTEGER)")), (QStringList{"1|7", "30|8", "31|9"}));
    QCOMPARE(s->dump(S("SELECT DocNo, Period, Mode FROM RTran ORDER BY CAST(DocNo AS INTEGER)")),
             (QStringList{"1|7|U", "30|8|A", "31|9|A"}));
    // The delete and renumber run in one transaction, which is closed afterwards.
    QCOMPARE(s->db().transactionDepth(), 0);
}

void TestChallanStore::deleteHighestRenumbersNothing()
{
    auto s = statement();
    s->filedChallan(1);
    s->addedChallan(2, S("2"));
    s->addedChallan(3, S("3"));
    // Nothing sits above 3, so only its own rows go.
    DeleteChallan(s->db(), S("3"));
    QCOMPARE(s->periods("Challan"), (QStringList{"1", "2"}));
    QCOMPARE(s->dump(S("SELECT Period, CHALLAN FROM RChallan")), QStringList{S("2|2")});
}

void TestChallanStore::renumberKeepsFiledNumbers()
{
    auto s = statement();
    s->filedChallan(1);
    s->filedChallan(4);
    for (int p : {2, 3, 5, 6})
        s->addedChallan(p, QString::number(p));
    // Filed 1 and 4, added 2, 3, 5 and 6, each with its number as serial. Deleting 2 moves 3→2,
    // 5→3 and 6→5, passing over 4. The Null `CHLNDT` marks 2, 3 and 5 as added placeholders.
    DeleteChallan(s->db(), S("2"));
    // The added challans close up into the free numbers; filed challan 4 keeps its number.
    QCOMPARE(s->dump(S("SELECT Period, CHALLAN FROM RChallan ORDER BY CAST(Period AS INTEGER)")),
             (QStringList{"2|3", "3|5", "5|6"}));
    QCOMPARE(s->dump(S("SELECT Period, CHLNDT IS NULL FROM Challan ORDER BY CAST(Period AS INTEGER)")),
             (QStringList{"1|0", "2|1", "3|1", "4|0", "5|1"}));
}

void TestChallanStore::deleteFailureLeavesEverything()
{
    auto s = statement();
    s->filedChallan(1);
    s->addedChallan(2, S("2"));
    s->addedChallan(3, S("3"));
    s->rtran(40, 3, "A", 10);
    // Any update of `RTran` is aborted, so moving challan 3's deductee row during the renumber
    // fails partway.
    s->fx->sql(S("CREATE TRIGGER refuse_move BEFORE UPDATE ON RTran BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QStringList challan = DumpTable(s->db(), S("Challan"), S("rowid"));
    const QStringList rchallan = DumpTable(s->db(), S("RChallan"), S("rowid"));
    const QStringList rtran = DumpTable(s->db(), S("RTran"), S("rowid"));
    // The failure surfaces as `DbError`. The comparisons below show the delete of challan 2 itself
    // was rolled back and no transaction stays open.
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteChallan(s->db(), S("2")));
    QCOMPARE(DumpTable(s->db(), S("Challan"), S("rowid")), challan);
    QCOMPARE(DumpTable(s->db(), S("RChallan"), S("rowid")), rchallan);
    QCOMPARE(DumpTable(s->db(), S("RTran"), S("rowid")), rtran);
    QCOMPARE(s->db().transactionDepth(), 0);
}

void TestChallanStore::deleteRefusesFiledChallan()
{
    auto s = statement();
    s->filedChallan(1);
    s->filedChallan(2);
    s->addedChallan(3, S("3"));
    // `DeleteChallan` enforces the same refusals as `CheckChallanDelete`, here for a filed challan
    // and then for an added one that has gained a deductee row.
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteChallan(s->db(), S("1")));
    s->rtran(50, 3, "A", 10);
    QVERIFY_THROWS_EXCEPTION(DbError, DeleteChallan(s->db(), S("3")));
    QCOMPARE(s->periods("Challan"), (QStringList{"1", "2", "3"}));
    QCOMPARE(s->periods("RChallan"), QStringList{S("3")});
}

void TestChallanStore::storedCorrection()
{
    auto s = statement("26Q", "2012-2013", "Q1");
    s->filedChallan(1);
    s->filedChallan(2);
    // A filed challan without an `RChallan` row has no stored correction.
    QVERIFY(!ReadChallanCorrection(s->db(), S("1")));
    s->fx->row(S("RChallan"), {{S("Period"), S("1")}, {S("TDSCD"), S("94C")}, {S("TdsAmt"), 1500.5}, {S("TDSSUR"), 0},
                               {S("EduCess"), QVariant()}, {S("TDSINT"), 10}, {S("TDSOTH"), 2}, {S("Fees"), 100},
                               {S("CHLNDT"), QDate(2012, 5, 4)}, {S("CHQNO"), 123456}, {S("PAIDBY"), S("N")},
                               {S("IntAllot"), 5}, {S("MinorHead"), S("200")}, {S("vAvoMode"), S("M")}});
    const auto c = ReadChallanCorrection(s->db(), S("1"));
    QVERIFY(c);
    QCOMPARE(c->section, S("94C"));
    // Amounts come back as text without trailing zeros, a Null cess as an empty string, and the
    // numeric cheque number as text.
    QCOMPARE(c->tds, S("1500.5"));
    QCOMPARE(c->surcharge, S("0"));
    QCOMPARE(c->cess, QString());
    QCOMPARE(c->chequeNo, S("123456"));
    QCOMPARE(c->payDate.state, DateEntry::State::Valid);
    QCOMPARE(c->payDate.date, QDate(2012, 5, 4));
    // `serialNo` and `nilIndicator` were not stored, so they read back empty.
    QCOMPARE(c->serialNo, QString());
    QCOMPARE(c->minorHead, S("200"));
    QCOMPARE(c->nilIndicator, QString());
    // For 2012-2013 the total is 1500.5 + 0 + 10 + 2 + 100 = 1612.5. For 2009-2010 the fee of 100
    // is left out, giving 1512.5.
    QCOMPARE(PlainNumber(StoredCorrectionTotal(*c, s->period())), S("1612.5"));
    QCOMPARE(PlainNumber(StoredCorrectionTotal(*c, StatementPeriod::make(S("26Q"), S("2009-2010"), S("Q1")))),
             S("1512.5"));
    // A Null date leaves the date box empty.
    s->fx->row(S("RChallan"), {{S("Period"), S("2")}, {S("vAvoMode"), S("M")}});
    QVERIFY(ReadChallanCorrection(s->db(), S("2"))->payDate.isEmpty());
}

void TestChallanStore::matchingIndicator()
{
    auto s = statement();
    s->filedChallan(1, {{S("ChallanMatchingIndicator"), S("M")}});
    s->filedChallan(2);
    // A stored "M" is returned as is. A Null column gives an empty string. A challan with no row
    // at all gives no value.
    QCOMPARE(ReadMatchingIndicator(s->db(), S("1")), std::optional<QString>(S("M")));
    QCOMPARE(ReadMatchingIndicator(s->db(), S("2")), std::optional<QString>(QString()));
    QCOMPARE(ReadMatchingIndicator(s->db(), S("3")), std::nullopt);
}

void TestChallanStore::lookupsBindTheirValues()
{
    auto s = statement();
    s->addedChallan(1, S("1"));
    DbChallanLookups lookups(s->db());
    // Text containing quotes, used as an item number.
    const QString hostile = S("1' OR '1'='1");
    // Every lookup below treats the quoted text as a plain period value: it matches no row, sums
    // to zero and reads as a non-existent challan. The delete check therefore refuses it the way
    // it refuses a filed challan.
    QVERIFY(lookups.isAddedChallan(S("1")));
    QVERIFY(!lookups.isAddedChallan(hostile));
    QVERIFY(lookups.hasCorrectionRow(S("1")));
    QVERIFY(!lookups.hasCorrectionRow(hostile));
    QCOMPARE(lookups.allocatedToDeductees(hostile), Money());
    const ChallanDeleteCheck check = CheckChallanDelete(s->db(), hostile);
    QVERIFY(check.refusal);
    QCOMPARE(check.refusal->text, S("Deletion of challan is not allowed"));
    QCOMPARE(ReadMatchingIndicator(s->db(), hostile), std::nullopt);
    QVERIFY(!ReadChallanCorrection(s->db(), hostile));
}

// The validation of a modified challan added in this correction asks for its details too.
void TestChallanStore::validationReadsAddedChallan()
{
    // Challan 2 is added, so an empty serial is refused for it. Filed challan 1 with the same
    // boxes passes. The date and format are passed explicitly.
    auto s = statement();
    s->filedChallan(1);
    s->addedChallan(2, S("22222"));
    DbChallanLookups lookups(s->db());
    ChallanValidationInput in;
    in.selectedItem = S("2");
    in.boxes.corrected = correction();
    in.boxes.corrected.serialNo = S("");
    const auto v = ValidateChallan(in, s->period(), S("A"), lookups, QDate(2026, 1, 1), S("dd/MM/yyyy"));
    QCOMPARE(v.result, ChallanValidation::Result::Refuse);
    QCOMPARE(v.messages.first().text, S("Serial No Can not Be Empty"));
    in.selectedItem = S("1");
    QCOMPARE(ValidateChallan(in, s->period(), S("A"), lookups, QDate(2026, 1, 1), S("dd/MM/yyyy")).result,
             ChallanValidation::Result::Pass);
}

QTEST_GUILESS_MAIN(TestChallanStore)
#include "tst_challanstore.moc"
