// The PAN and reason editor's database side: the party list (pages, search, marks), the rows of a
// party, the save's refusals and what the save writes into Tran, Salary and RTran.
#include "PanFixture.h"
#include "RefusingDisk.h"
#include "deductee/CorrectionWriter.h"
#include "pan/PanSave.h"
#include "session/SchemaUpgrades.h"
#include "session/TranRows.h"
#include "OtherProgram.h"
#include <QTest>

#include <optional>

using namespace mendora;
using namespace mendora::test;

// Registered so PanMode can serve as a QTest data column.
Q_DECLARE_METATYPE(mendora::PanMode)

namespace {

// One party's grid as the editor holds it: the source reads the rows and the edits hold what was
// typed, both in the same mode. The constructor opens the first list item with the given name;
// st.party stops the test with qFatal when there is none.
struct Grid {
    PanGridSource source;
    PanGridEdits edits;
    Grid(PanStatement& st, PanMode mode, const QString& partyName)
        : source(st.db(), mode, st.period()), edits(mode)
    {
        source.open(st.party(mode, partyName));
    }
    // Typing goes into the corrected column unless a column is given, as the certificate cases do.
    void type(qint64 row, const QString& value, int column = kColCorrected) { edits.set(row, column, value); }
};

// A refusal is flattened into one line so a table can compare it whole: text, row, "moves" when
// firstPass is set and "stays" otherwise, then the title and the icon as a number. It gives
// "passes" when CheckPanGrid returns nothing, and otherwise something like "Invalid Pan row 2
// moves Tallisk 2".
QString Refused(PanStatement& st, Grid& g)
{
    const std::optional<PanSaveRefusal> r = CheckPanGrid(st.db(), g.source, g.edits);
    if (!r)
        return QStringLiteral("passes");
    return QStringLiteral("%1 row %2 %3 %4 %5")
        .arg(r->text)
        .arg(r->row)
        .arg(r->firstPass ? QStringLiteral("moves") : QStringLiteral("stays"))
        .arg(r->title)
        .arg(int(r->icon));
}

} // namespace

class TstPanSave : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // --- the party list ---------------------------------------------------------------------------

    void partyListAcrossPages()
    {
        // 7 and 450 share no factor, so (x * 7) % 450 takes each value from 0 to 449 exactly twice
        // over x = 1..900, since x and x + 450 give the same value. That makes 450 parties of two
        // rows each; the row added after them has a Null PAN, so the list holds 451.
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        // 450 parties of two rows each, stored out of order, and a party with a Null PAN.
        OtherProgram(st.db()).exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 900)"
            " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan) SELECT 1, '1', CAST(x AS TEXT), x,"
            " 'PARTY ' || substr('000' || ((x * 7) % 450), -3), 'AAACB' || substr('000' || ((x * 7) % 450), -4) || 'C' FROM c"));
        st.tran(QStringLiteral("901"), QStringLiteral("ADDED ROW"), QVariant());
        PartyList list(st.db(), PanMode::DeducteePan);
        list.fill();
        QCOMPARE(list.count(), 451);
        QStringList seen;
        for (qint64 i = 0; i < list.count(); ++i)
            seen << list.at(i).name + QLatin1Char('/') + list.at(i).pan;
        // "ADDED ROW" sorts before every "PARTY" name, and its Null PAN shows as empty text after
        // the slash.
        QCOMPARE(seen.first(), QStringLiteral("ADDED ROW/"));
        QCOMPARE(seen.at(1), QStringLiteral("PARTY 000/AAACB0000C"));
        QCOMPARE(seen.last(), QStringLiteral("PARTY 449/AAACB0449C"));
        QStringList sorted = seen;
        // Everything after the first item must already be in name order.
        std::sort(sorted.begin() + 1, sorted.end());
        QCOMPARE(seen, sorted);
        // Read from the end backwards: each page counted from the start gives the same items.
        PartyList again(st.db(), PanMode::DeducteePan);
        // A second list, read from its last item back, must rebuild every page with the same
        // items, so what a page holds does not depend on which pages were read before it.
        again.fill();
        for (qint64 i = again.count() - 1; i >= 0; --i)
            QCOMPARE(again.at(i).name + QLatin1Char('/') + again.at(i).pan, seen.at(i));
        // A party with a Null PAN finds no rows.
        PanGridSource grid(st.db(), PanMode::DeducteePan, st.period());
        // The party with the Null PAN opens an empty grid. PARTY 000, made by x = 450 and x = 900,
        // opens two rows.
        grid.open(list.at(0));
        QCOMPARE(grid.count(), 0);
        grid.open(list.at(1));
        QCOMPARE(grid.count(), 2);
    }

    // Filled, the whole list knows its length from the party buckets, and a page is read by its
    // bucket when first asked for, in any order. A search is a list of its own, read from its
    // start a page at a time: it learns its length as it is read.
    void partyListFindsItsPages()
    {
        // Names run from PARTY 001 to PARTY 451 in insert order, taken from x padded to three
        // digits, so list position i holds PARTY i+1.
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        OtherProgram(st.db()).exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 451)"
            " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan) SELECT 1, '1', CAST(x AS TEXT), x,"
            " 'PARTY ' || substr('000' || x, -3), 'AAACB' || substr('000' || x, -4) || 'C' FROM c"));
        // The buckets are kept before the list is filled, which is what lets the whole list be
        // paged by them.
        KeepPartyBuckets(st.db());
        PartyList list(st.db(), PanMode::DeducteePan);
        list.fill();
        QVERIFY(list.pagedByBuckets());
        QCOMPARE(list.known(), 451);
        QVERIFY(list.complete());
        QCOMPARE(list.count(), 451);
        // Items are asked for out of order, the last first. Position 451, one past the end, gives
        // an empty name.
        QCOMPARE(list.at(450).name, QStringLiteral("PARTY 451"));
        QCOMPARE(list.at(200).name, QStringLiteral("PARTY 201"));
        QCOMPARE(list.at(0).name, QStringLiteral("PARTY 001"));
        QCOMPARE(list.at(451).name, QString());
        // "PARTY 03" matches PARTY 030 to 039. These ten parties fit in the first page, so the
        // search is complete at once.
        list.fill(QStringLiteral("PARTY 03"));
        QCOMPARE(list.known(), 10);
        QVERIFY(list.complete());
        QCOMPARE(list.at(9).name, QStringLiteral("PARTY 039"));
        // "PARTY" matches all 451 parties, more than one page. At first only one page is known,
        // yet count() still gives 451 and a far position can be read.
        list.fill(QStringLiteral("PARTY"));
        QVERIFY(!list.pagedByBuckets());
        QCOMPARE(list.known(), kPanPageRows);
        QVERIFY(!list.complete());
        QCOMPARE(list.count(), 451);
        QCOMPARE(list.at(400).name, QStringLiteral("PARTY 401"));
        QCOMPARE(list.at(3).name, QStringLiteral("PARTY 004"));
    }

    // Null sorts before every name and PAN and no comparison finds it: pages that start at a
    // Null name or PAN still list every party once, in order, whichever page is read first.
    void partyListPagesStartingAtNull_data()
    {
        QTest::addColumn<PanMode>("mode");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("pan");
        // Each name and PAN is an SQL expression over x, spliced into the 900-row insert below. In
        // the first case, x up to 300 gives 300 parties with Null names and distinct PANs. In the
        // second, every even x has a Null PAN, spread over three names. In the third, every PAN is
        // Null and every third name is.
        const PanMode d = PanMode::DeducteePan, r = PanMode::Reasons, e = PanMode::EmployeePan;
        QTest::newRow("Null names over a page") << d << "CASE WHEN x <= 300 THEN NULL ELSE 'P' || (x % 200) END"
                                                << "'AAACB' || substr('0000' || x, -4) || 'C'";
        QTest::newRow("Null PANs over a page") << r << "'P' || (x % 3)"
                                               << "CASE WHEN x % 2 = 0 THEN NULL ELSE 'AAACB' || substr('0000' || x, -4) || 'C' END";
        QTest::newRow("employees, Null names") << e << "CASE WHEN x % 3 = 0 THEN NULL ELSE 'P' || (x % 7) END"
                                               << "NULL";
    }
    void partyListPagesStartingAtNull()
    {
        QFETCH(PanMode, mode);
        QFETCH(QString, name);
        QFETCH(QString, pan);
        // The employee case needs a 24Q statement of 2023-24 with a Salary table; the others use
        // 26Q of 2015-16.
        PanStatement st(mode == PanMode::EmployeePan ? QStringLiteral("24Q") : QStringLiteral("26Q"),
                        mode == PanMode::EmployeePan ? QStringLiteral("2023-2024") : QStringLiteral("2015-2016"));
        QString all;
        if (mode == PanMode::EmployeePan) {
            // The first salary call makes the Salary table. Its record is then deleted, so only
            // the 900 generated records remain.
            st.salary(1, QStringLiteral("FIRST"), QVariant());
            st.db().exec(QStringLiteral("DELETE FROM Salary"));
            st.db().exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 900)"
                                        " INSERT INTO Salary (SalRecNo, LineNo, EmpName, EmpPan) SELECT x, x, %1, %2 FROM c")
                             .arg(name, pan));
            // Employees are listed one item per Salary record whose Mode is Null, in rowid order,
            // so the expected lines are not grouped.
            all = QStringLiteral("SELECT COALESCE(EmpName, '<null>') || '/' || COALESCE(EmpPan, '<null>') FROM Salary"
                                 " WHERE Mode IS NULL ORDER BY rowid");
        } else {
            OtherProgram(st.db()).exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 900)"
                                        " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan)"
                                        " SELECT 1, '1', CAST(x AS TEXT), x, %1, %2 FROM c")
                             .arg(name, pan));
            // Deductee parties are one item per distinct name and PAN, ordered by both. SQLite
            // sorts Null first, and that is where the list must place a Null key.
            all = QStringLiteral("SELECT COALESCE(PartyName, '<null>') || '/' || COALESCE(Pan, '<null>') FROM Tran"
                                 " GROUP BY PartyName, Pan ORDER BY PartyName, Pan");
        }
        KeepPartyBuckets(st.db());
        QStringList expected;
        for (const QString& line : st.dump(all))
            expected << line;
        // The data must span more than two pages, so pages after the first are read too.
        QVERIFY(expected.size() > 2 * kPanPageRows);
        // The Null flags are used rather than the text, matching the COALESCE in the expected
        // query, so a Null and an empty value are told apart.
        auto shown = [](const PartyItem& p) {
            return (p.nameIsNull ? QStringLiteral("<null>") : p.name) + QLatin1Char('/')
                   + (p.panIsNull ? QStringLiteral("<null>") : p.pan);
        };
        PartyList list(st.db(), mode);
        list.fill();
        QCOMPARE(list.count(), expected.size());
        // Read from the last item back, later pages are read before the pages that lead to them.
        for (qint64 i = list.count() - 1; i >= 0; --i)
            QCOMPARE(shown(list.at(i)), expected.at(i));
    }

    // The whole list is paged by the party buckets. The writer of Tran rows keeps them on every road
    // (the deductee editor's adds and removals, and any other road's rows): after its writes the
    // record counts every bucket as the rows do, before anything reads it. Whatever else wrote Tran
    // (another program's statements) and whatever the record then says, each bucket is proved where
    // a page is read in it and counted again when it disagrees: read from the end back, the list is
    // the plain ordered query's. A record missing or unsound is made again where the list is opened;
    // until then the list is read from its start.
    void partyListPagedByBuckets_data()
    {
        // Writes, ";" between them: "add NAME" and "remove SERIAL" (the editor's save of an added
        // deductee, whose PAN is Null, and its removal; "_" a name never typed), "insert NAME PAN"
        // and "delete NAME" (another road's rows, through the writer), "other-insert NAME PAN",
        // "other-delete NAME" and "other-rename NAME NEW" (another program's statements),
        // "dropfirst K" / "other-dropfirst K" (the rows of the party that starts bucket K go),
        // "forget" (a database made before the record), "miscount" / "belowzero" (a count
        // changed), "open" (the list opened again); "bulk" ... "end": the writes between stored
        // by a bulk road, whose end brings the record up to date at once.
        QTest::addColumn<QString>("writes");
        QTest::addColumn<bool>("paged");     // by the buckets, not by stepping
        QTest::addColumn<bool>("counted");   // every bucket counted right by the writes themselves
        QTest::addColumn<bool>("dealt");     // and none past its ceiling
        // These first cases write only through the editor and the writer of Tran rows, so the
        // writes themselves count every bucket right and leave none past its ceiling.
        QTest::newRow("as the import leaves it") << "" << true << true << true;
        QTest::newRow("a new party added") << "add NEWCO" << true << true << true;
        QTest::newRow("a row added to a party") << "add P0100;add P0100;insert P0101 AAACB0001C" << true << true << true;
        QTest::newRow("a name never typed") << "add _;add _;insert _ AAACB0001C" << true << true << true;
        QTest::newRow("an added party removed") << "add NEWCO;add ZED;remove 901" << true << true << true;
        QTest::newRow("a row of a party removed, the party stays") << "add P0100;add P0100;remove 901" << true << true << true;
        QTest::newRow("the first party of a bucket gone") << "dropfirst 2;add P0250;dropfirst 5" << true << true << true;
        QTest::newRow("parties deleted") << "delete P0100;delete P0300" << true << true << true;
        // Parties added in one name range: their bucket is dealt again where it grows.
        QStringList grown;
        for (qint64 k = 0; k <= kPartiesPerBucketAtMost; ++k)
            grown << QStringLiteral("insert P0400-%1 AAACB0001C").arg(k, 5, 10, QLatin1Char('0'));
        QTest::newRow("a bucket grown past its ceiling") << grown.join(QLatin1Char(';')) << true << true << true;
        // Added deductees (no PAN) past the ceiling in one name range: no bucket can start among
        // them, so theirs stays past it; the record is still sound, and no opening counts again.
        QStringList unsplit;
        // These ceiling + 101 names in one range all carry a Null PAN ("_"). The record stays
        // sound, but that bucket's count stays past the ceiling, so dealt is false.
        for (qint64 k = 0; k <= kPartiesPerBucketAtMost + 100; ++k)
            unsplit << QStringLiteral("insert NEWCO-%1 _").arg(k, 5, 10, QLatin1Char('0'));
        QTest::newRow("added parties past the ceiling, no PAN among them") << unsplit.join(QLatin1Char(';')) << true << true
                                                                          << false;
        // A bulk's new parties, each counted once however many rows it stores of them, in the
        // buckets their keys fall in: before every bucket's key, a Null name or PAN, between and
        // after the others; rows of parties there before count nothing.
        QTest::newRow("a bulk road's rows")
            << "bulk;insert NEWCO AAACB9999C;insert NEWCO AAACB9999C;insert P0100 AAACB0001C;insert A0 AAACB0003C;"
               "insert _ AAACB0002C;insert _ AAACB0002C;insert P0250 _;insert P0250 _;insert P0250X AAACB0001C;"
               "insert ZZZZ AAACB0004C;insert P0101 AAACB0001C;end"
            << true << true << true;
        // Here NEWCO is removed inside the bulk and stored again, and ZED is deleted after the
        // bulk has ended; each must still be counted once.
        QTest::newRow("a bulk road's rows, removed and added again")
            << "bulk;insert NEWCO AAACB9999C;delete NEWCO;insert NEWCO AAACB9999C;insert ZED _;end;delete ZED" << true << true
            << true;
        // Two ranges, P0400- and A-, each run one past the ceiling and are stored in one bulk, so
        // finish must deal two buckets again.
        QStringList bulkGrown{QStringLiteral("bulk")};
        for (qint64 k = 0; k <= kPartiesPerBucketAtMost; ++k)
            bulkGrown << QStringLiteral("insert P0400-%1 AAACB0001C").arg(k, 5, 10, QLatin1Char('0'))
                      << QStringLiteral("insert A-%1 AAACB0001C").arg(k, 5, 10, QLatin1Char('0'));
        bulkGrown << QStringLiteral("end");
        QTest::newRow("a bulk road's rows past the ceiling in two buckets") << bulkGrown.join(QLatin1Char(';')) << true
                                                                            << true << true;
        // Another program's statements bypass the writer, so the record can disagree with the rows
        // and counted is false. The list must still page by the buckets and list every party,
        // recounting each bucket where it disagrees.
        QTest::newRow("another program's rows")
            << "other-rename P0100 ZZZ;other-rename P0101 P0102;other-delete P0300;add OTHER;other-insert NEWCO AAACB9999C"
            << true << false << true;
        QTest::newRow("the first party of a bucket gone in another program") << "other-dropfirst 2;add P0250;other-dropfirst 5"
                                                                             << true << false << true;
        QTest::newRow("another program's rows, opened") << "add OTHER;other-insert NEWCO AAACB9999C;open" << true << false << true;
        // With the record dropped, opening makes it again before the list is read, so the list is
        // paged and counted right. Without an open, as in the next case, the list reads from its
        // start and is not paged.
        QTest::newRow("a database made before the record, opened") << "forget;add OTHER;insert NEWCO AAACB9999C;open" << true << true << true;
        QTest::newRow("a database made before the record") << "forget;add OTHER" << false << false << true;
        // A count one too high leaves the record in use, to be recounted where a page is read. A
        // count below 0 makes the record unsound, so the list is not paged until an open makes it
        // again.
        QTest::newRow("a count wrong") << "miscount" << true << false << true;
        QTest::newRow("a count below 0") << "belowzero" << false << false << true;
        QTest::newRow("a count below 0, opened") << "belowzero;open" << true << true << true;
    }
    void partyListPagedByBuckets()
    {
        QFETCH(QString, writes);
        QFETCH(bool, paged);
        QFETCH(bool, counted);
        QFETCH(bool, dealt);
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        Database& db = st.db();
        // 900 rows of about 640 parties, Null names and PANs among them, in small buckets.
        OtherProgram(db).exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 900)"
            " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan) SELECT 1, '1', CAST(x AS TEXT), x,"
            " CASE WHEN x % 97 = 0 THEN NULL ELSE 'P' || substr('0000' || (x % 700), -4) END,"
            " CASE WHEN x % 13 = 0 THEN NULL ELSE 'AAACB' || substr('0000' || (x % 5), -4) || 'C' END FROM c"));
        // The record is made once over the imported rows, before any write, so each write below
        // meets a record it must keep.
        RecordPartyBuckets(db, 50);
        // The statement the CorrectionWriter saves into: 26Q, 2015-16, Q4, the same as the
        // PanStatement.
        const DeducteeIdentity id = DeducteeIdentity::make(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q4"));
        // "_" in a write stands for Null, for a name or a PAN.
        auto nullable = [](const QString& v) { return v == u"_" ? QVariant() : QVariant(v); };
        // Rows removed through the writer of Tran rows, as any road removes them.
        auto removeRows = [&db](const QString& where, const QVariantList& binds) {
            // The count of rows removed lets dropfirst check that the bucket's first party had
            // rows to remove.
            int n = 0;
            for (const QVariantMap& r : db.rows(QStringLiteral("SELECT rowid FROM Tran WHERE ") + where, binds)) {
                RemoveTranRow(db, r.value(QStringLiteral("rowid")).toLongLong());
                ++n;
            }
            return n;
        };
        // The first key of the bucket at this place in the record.
        auto firstKey = [&db](int bucket) {
            // OFFSET picks the bucket by its place in the record ordered by Name and Pan; a place
            // past the last bucket gives an empty list.
            const auto first = db.firstRow(QStringLiteral("SELECT Name, Pan FROM TranPartyBuckets ORDER BY Name, Pan LIMIT 1 OFFSET ?"),
                                           {bucket});
            return first ? QVariantList{first->value(QStringLiteral("Name")), first->value(QStringLiteral("Pan"))} : QVariantList();
        };
        std::optional<TranBulk> bulk;
        for (const QString& write : writes.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QStringList w = write.split(QLatin1Char(' '));
            if (w[0] == u"bulk") {
                // Writes between "bulk" and "end" go through the same roads below while the
                // TranBulk is alive; finish then brings the record up to date.
                bulk.emplace(db);
                continue;
            }
            if (w[0] == u"end") {
                bulk->finish();
                bulk.reset();
                continue;
            }
            // Another program's writes, made while the program holds no transaction.
            if (w[0] == u"other-insert") {
                // These writes run outside the writer. Every other-insert stores Period '2' and
                // DocNo '5001', and the record hears nothing of them.
                OtherProgram(db).exec(QStringLiteral("INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan)"
                                                     " VALUES (1, '2', '5001', 2, ?, ?)"),
                                      {nullable(w[1]), w[2]});
                continue;
            }
            if (w[0] == u"other-delete") {
                OtherProgram(db).exec(QStringLiteral("DELETE FROM Tran WHERE PartyName = ?"), {w[1]});
                continue;
            }
            if (w[0] == u"other-rename") {
                OtherProgram(db).exec(QStringLiteral("UPDATE Tran SET PartyName = ? WHERE PartyName = ?"), {w[2], w[1]});
                continue;
            }
            if (w[0] == u"other-dropfirst") {
                const QVariantList key = firstKey(w[1].toInt());
                // The key is matched with "=", so it only finds rows when the bucket starts at a
                // party whose name and PAN are not Null. The check makes sure rows were found
                // before they are deleted.
                QVERIFY(db.scalar(QStringLiteral("SELECT count(*) FROM Tran WHERE PartyName = ? AND Pan = ?"), key).toInt() > 0);
                OtherProgram(db).exec(QStringLiteral("DELETE FROM Tran WHERE PartyName = ? AND Pan = ?"), key);
                continue;
            }
            if (w[0] == u"forget" || w[0] == u"miscount" || w[0] == u"belowzero") {
                // forget drops the record, miscount adds one to the bucket with rowid 3, and
                // belowzero sets that bucket's count to -1.
                OtherProgram(db).exec(w[0] == u"forget"     ? QStringLiteral("DROP TABLE TranPartyBuckets")
                                      : w[0] == u"miscount" ? QStringLiteral("UPDATE TranPartyBuckets SET Parties = Parties + 1 WHERE rowid = 3")
                                                            : QStringLiteral("UPDATE TranPartyBuckets SET Parties = -1 WHERE rowid = 3"));
                continue;
            }
            // Each remaining write is its own transaction, committed at the end of its step.
            Transaction t(db);
            CorrectionWriter editor(db, id);
            if (w[0] == u"add") {
                // An added deductee of challan 1 that never has a PAN; its name is set only when
                // it is not "_".
                DeducteeScreenValues in;
                in.challan = QStringLiteral("1");
                in.addMode = true;
                if (w[1] != u"_")
                    in.rName = w[1];
                editor.save(in);
            } else if (w[0] == u"remove") {
                // The row is found by challan "1" and the serial given, the way the editor removes
                // a row.
                editor.remove(editor.target(QStringLiteral("1"), w[1].toLongLong()));
            } else if (w[0] == u"insert") {
                const QStringList columns = {QStringLiteral("Glcd"), QStringLiteral("Period"), QStringLiteral("DocNo"),
                                             QStringLiteral("DDSrNo"), QStringLiteral("PartyName"), QStringLiteral("Pan")};
                // The row is bound through the writer's kept statement, and TranRowStored is then
                // called with its DocNo, the way any road reports an insert to the writer.
                KeptStatement::Loan q = TranRowStatement(db, columns)->lend();
                q->bindWhole(0, 1);
                q->bindText(1, QStringLiteral("2"));
                q->bindText(2, QStringLiteral("5000"));
                q->bindWhole(3, 1);
                q->bindValue(4, nullable(w[1]));
                q->bindValue(5, nullable(w[2]));
                q.run();
                TranRowStored(db, QStringLiteral("5000"));
            } else if (w[0] == u"delete") {
                removeRows(QStringLiteral("PartyName = ?"), {w[1]});
            } else if (w[0] == u"dropfirst") {
                QVERIFY(removeRows(QStringLiteral("PartyName = ? AND Pan = ?"), firstKey(w[1].toInt())) > 0);
            } else if (w[0] == u"open") {
                // open runs KeepPartyBuckets inside the step's transaction.
                KeepPartyBuckets(db);
            } else {
                QFAIL(qPrintable(write));
            }
            t.commit();
        }
        // The cached schema is dropped so the reads below see a table that forget dropped or open
        // made again.
        db.invalidateSchema();
        // No bucket is left past its ceiling, or counted otherwise than the rows count it, by the
        // writes themselves (each bucket proved here finds the count it holds).
        if (counted) {
            // Each bucket's range runs from where the previous one ended to the first key of the
            // next bucket, read with PartyBucketKey; the last bucket is left open at its end. For
            // example, the first bucket runs from an empty key to bucket 1's first key, and
            // ProvePartyBucket must find exactly the count the record holds.
            QVERIFY(PartyBucketsSound(db));
            if (dealt)
                QVERIFY(db.scalar(QStringLiteral("SELECT MAX(Parties) FROM TranPartyBuckets")).toLongLong() <= kPartiesPerBucketAtMost);
            qint64 parties = 0;
            const auto buckets = ReadPartyBuckets(db, &parties);
            QVERIFY(buckets);
            QVariantList from;
            for (qsizetype b = 0; b < buckets->size(); ++b) {
                PartyBucketRange range{from, {}};
                if (b + 1 < buckets->size()) {
                    QVariant name, pan;
                    PartyBucketKey(db, buckets->at(b + 1).rowId, name, pan);
                    range.to = {name, pan};
                }
                QCOMPARE(ProvePartyBucket(db, buckets->at(b), range), buckets->at(b).parties);
                from = range.to;
            }
        }

        const QStringList expected = st.dump(QStringLiteral(
            "SELECT COALESCE(PartyName, '<null>') || '/' || COALESCE(Pan, '<null>') FROM Tran"
            " GROUP BY PartyName, Pan ORDER BY PartyName, Pan"));
        // The expected list must span more than three pages, so reading back from the end reads
        // several pages out of order.
        QVERIFY(expected.size() > 3 * kPanPageRows);
        auto shown = [](const PartyItem& p) {
            return (p.nameIsNull ? QStringLiteral("<null>") : p.name) + QLatin1Char('/')
                   + (p.panIsNull ? QStringLiteral("<null>") : p.pan);
        };
        PartyList list(db, PanMode::DeducteePan);
        list.fill();
        // This pass only reads, last item first, so every page is read before the pages that lead
        // to it and each bucket is proved there; the next pass compares the items.
        for (qint64 i = list.count() - 1; i >= 0; --i)
            list.at(i);
        // paged is compared only after every page has been read.
        QCOMPARE(list.pagedByBuckets(), paged);
        QStringList seen;
        for (qint64 i = 0; i < list.count(); ++i)
            seen << shown(list.at(i));
        QCOMPARE(seen, expected);
    }

    // A read failing as the list is read leaves what was found before it listed (a search reads
    // a page at a time from its start; the whole list reads its buckets at once), and says so;
    // the next read with the disk sound finds the rest, and every party is listed once.
    void partyListReadsOnAfterAFailedRead_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("partly");   // some pages found before the failure
        // With room 64 << 10, a search reads some pages from its start before the disk refuses.
        // With room 0, the whole list's read of its buckets fails before any item is known.
        QTest::newRow("a search, half-way") << "PARTY" << qint64(64 << 10) << true;
        QTest::newRow("every party, the buckets unread") << "" << qint64(0) << false;
    }
    void partyListReadsOnAfterAFailedRead()
    {
        QFETCH(QString, search);
        QFETCH(qint64, room);
        QFETCH(bool, partly);
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        // 7 and 3000 share no factor, so (x * 7) % 3000 + 1 gives every number from 1 to 3000
        // once, out of order; x = 1 names PARTY 000008. PartyName pads to six digits as the SQL
        // does, so PartyName(i + 1) is the name at position i.
        AddParties(st, 3000);
        KeepPartyBuckets(st.db());
        // The database is reopened on a disk that fails reads; setRoom decides how much may be
        // read before it does.
        const std::unique_ptr<RefusingDisk> disk = st.reopenOnRefusingDisk(RefusingDisk::Fault::ReadFails);
        disk->setRoom(room);
        PartyList list(st.db(), PanMode::DeducteePan);
        try {
            list.fill(search);
            // readMore runs until the list is complete. If nothing throws, the disk never failed
            // and the test fails.
            while (!list.complete())
                list.readMore();
            QFAIL("the reading did not fail");
        } catch (const DbError& e) {
            QCOMPARE(e.fault(), StorageFault::ReadFailed);
        }
        // After the failure the list keeps what it had found, fewer than all 3000, and knows it is
        // not complete.
        QVERIFY(disk->refusals() > 0);
        QCOMPARE(list.known() > 0, partly);
        QVERIFY(list.known() < 3000);
        QVERIFY(!list.complete());
        // Reading on while the disk still refuses throws again and leaves the list incomplete.
        QVERIFY_THROWS_EXCEPTION(DbError, list.readMore());
        QVERIFY(!list.complete());
        // With room of 1 << 40 the disk stops refusing, and count() gives all 3000. Every seventh
        // item from the end is checked to be in its place.
        disk->setRoom(qint64(1) << 40);
        QCOMPARE(list.count(), 3000);
        QVERIFY(list.complete());
        for (qint64 i = 2999; i >= 0; i -= 7)
            QCOMPARE(list.at(i).name, PartyName(i + 1));
    }

    void search_data()
    {
        QTest::addColumn<PanMode>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names");
        const PanMode d = PanMode::DeducteePan, e = PanMode::EmployeePan;
        // Search matches part of the name or of the PAN, ignoring case. %, _ and * match only
        // themselves, so "A_B" does not find "AXB LTD". Blanks around the text are dropped, and
        // blank text lists every party. The order is by character: "A. SHARMA", "AXB LTD", "A_B
        // LTD" follow '.', 'X', '_'.
        QTest::newRow("part of a name") << d << "sharma" << QStringList{"A. SHARMA", "RAM SHARMA"};
        QTest::newRow("part of a PAN") << d << "9999" << QStringList{"D'SOUZA & CO"};
        QTest::newRow("apostrophe") << d << "D'SOU" << QStringList{"D'SOUZA & CO"};
        QTest::newRow("percent is literal") << d << "100%" << QStringList{"100% PURE"};
        QTest::newRow("underscore is literal") << d << "A_B" << QStringList{"A_B LTD"};
        QTest::newRow("star is literal") << d << "*" << QStringList{};
        QTest::newRow("blanks around") << d << "  RAM " << QStringList{"RAM SHARMA"};
        QTest::newRow("empty lists all") << d << "  " << QStringList{"100% PURE", "A. SHARMA", "AXB LTD", "A_B LTD", "D'SOUZA & CO", "RAM SHARMA"};
        // Employees are listed one item per Salary record, in record order; EMP GONE, whose Mode
        // is "D", is not listed.
        QTest::newRow("employees by name") << e << "emp" << QStringList{"EMP ONE", "EMP TWO", "EMP ONE"};
        QTest::newRow("employees by PAN") << e << "ABCPE0002" << QStringList{"EMP TWO"};
    }
    void search()
    {
        QFETCH(PanMode, mode);
        QFETCH(QString, text);
        QFETCH(QStringList, names);
        // Both modes use 2023-24. The Tran rows are stored in every case, and the employee list
        // does not show them.
        PanStatement st(mode == PanMode::EmployeePan ? QStringLiteral("24Q") : QStringLiteral("26Q"), QStringLiteral("2023-2024"));
        st.tran(QStringLiteral("1"), QStringLiteral("RAM SHARMA"), QStringLiteral("ABCPS1234A"));
        st.tran(QStringLiteral("2"), QStringLiteral("A. SHARMA"), QStringLiteral("ABCPS1234B"));
        st.tran(QStringLiteral("3"), QStringLiteral("D'SOUZA & CO"), QStringLiteral("ABCPS9999C"));
        st.tran(QStringLiteral("4"), QStringLiteral("100% PURE"), QStringLiteral("ABCPS1234D"));
        st.tran(QStringLiteral("5"), QStringLiteral("A_B LTD"), QStringLiteral("ABCPS1234E"));
        st.tran(QStringLiteral("6"), QStringLiteral("AXB LTD"), QStringLiteral("ABCPS1234F"));
        if (mode == PanMode::EmployeePan) {
            st.salary(1, QStringLiteral("EMP ONE"), QStringLiteral("ABCPE0001A"));
            st.salary(2, QStringLiteral("EMP TWO"), QStringLiteral("ABCPE0002A"));
            st.salary(3, QStringLiteral("EMP ONE"), QStringLiteral("ABCPE0001A"));   // a second record: listed twice
            st.salary(4, QStringLiteral("EMP GONE"), QStringLiteral("ABCPE0004A"), {{"Mode", "D"}});
        }
        PartyList list(st.db(), mode);
        list.fill(text);
        QStringList got;
        for (qint64 i = 0; i < list.count(); ++i)
            got << list.at(i).name;
        QCOMPARE(got, names);
    }

    void marks()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        // PartyRef holds a new PAN already saved for the row. REASONED has an RTran row in mode U,
        // DELETED one in mode D.
        st.tran(QStringLiteral("1"), QStringLiteral("D'SOUZA"), QStringLiteral("AAACB1234C"), {{"PartyRef", "AAACB1234D"}});
        st.tran(QStringLiteral("2"), QStringLiteral("PLAIN"), QStringLiteral("AAACB1234E"));
        st.tran(QStringLiteral("3"), QStringLiteral("REASONED"), QStringLiteral("AAACB1234F"));
        st.rtran(QStringLiteral("3"), QStringLiteral("U"), {{"SplSection", "A"}});
        st.tran(QStringLiteral("4"), QStringLiteral("DELETED"), QStringLiteral("AAACB1234G"));
        st.rtran(QStringLiteral("4"), QStringLiteral("D"), {{"SplSection", "A"}});

        PartyList pans(st.db(), PanMode::DeducteePan);
        pans.fill();
        // No item is marked until markCorrected is called.
        QVERIFY(!pans.isMarked(0));
        pans.markCorrected();
        QStringList marked;
        for (qint64 i = 0; i < pans.count(); ++i)
            if (pans.isMarked(i)) marked << pans.at(i).name;
        // In the PAN list only the party with a PartyRef is marked.
        QCOMPARE(marked, QStringList{"D'SOUZA"});
        // A mark stays while the list is not filled again, even when the correction is gone.
        st.db().exec(QStringLiteral("UPDATE Tran SET PartyRef = NULL"));
        // With PartyRef cleared, marking again leaves D'SOUZA marked. Filling the list again, here
        // with a search, drops the marks.
        pans.markCorrected();
        QVERIFY(pans.isMarked(0));
        pans.fill(QStringLiteral("D'"));
        QVERIFY(!pans.isMarked(0));

        PartyList reasons(st.db(), PanMode::Reasons);
        reasons.fill();
        reasons.markCorrected();
        marked.clear();
        for (qint64 i = 0; i < reasons.count(); ++i)
            if (reasons.isMarked(i)) marked << reasons.at(i).name;
        // In the reasons list the party whose RTran row is in mode U is marked; the one in mode D
        // is not.
        QCOMPARE(marked, QStringList{"REASONED"});
    }

    void employeeMarksAndRows()
    {
        PanStatement st(QStringLiteral("24Q"), QStringLiteral("2023-2024"));
        // Record 7 has a NewPan and a PAN marked invalid. Record 9 has the same name and PAN but
        // no NewPan.
        st.salary(7, QStringLiteral("ASHA"), QStringLiteral("ABCPA0007A"), {{"NewPan", "ABCPA0007B"}, {"IsPanValid", false}});
        st.salary(8, QStringLiteral("RAVI"), QStringLiteral("ABCPR0008A"));
        st.salary(9, QStringLiteral("ASHA"), QStringLiteral("ABCPA0007A"));
        PartyList list(st.db(), PanMode::EmployeePan);
        list.fill();
        list.markCorrected();
        // The employee list follows record order, not name order: ASHA 7, RAVI 8, ASHA 9. The last
        // is marked because it shares name and PAN with record 7.
        QCOMPARE(list.count(), 3);
        QVERIFY(list.isMarked(0));
        QVERIFY(!list.isMarked(1));
        QVERIFY(list.isMarked(2));   // the same name and PAN
        QCOMPARE(list.at(2).salRecNo, QStringLiteral("9"));
        PanGridSource grid(st.db(), PanMode::EmployeePan, st.period());
        // The grid opens one record, so ASHA's first item shows a single row even though her name
        // has two records.
        grid.open(list.at(0));
        QCOMPARE(grid.count(), 1);
        // key is SalRecNo, date is EmpFromDate as dd/MM/yyyy, amount is GrossTotIncome (500000 +
        // 7), filed is EmpPan, corrected is NewPan and panValid is IsPanValid.
        const PanGridRow& r = grid.at(0);
        QCOMPARE(r.key, QStringLiteral("7"));
        QCOMPARE(r.date, QStringLiteral("01/04/2023"));
        QCOMPARE(r.amount, QStringLiteral("500007"));
        QCOMPARE(r.filed, QStringLiteral("ABCPA0007A"));
        QCOMPARE(r.corrected, QStringLiteral("ABCPA0007B"));
        QVERIFY(!r.panValid);
    }

    void gridRowsAcrossPages()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        // Even x go to BIG, so its 2500 rows have keys 2, 4, ... 5000, and row i has key 2 × (i +
        // 1); row 1999 is DocNo 4000. Every row's filed reason is "L".
        OtherProgram(st.db()).exec(QStringLiteral(
            "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 5000)"
            " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, DocAmt, SplSection)"
            " SELECT 1, '1', CAST(x AS TEXT), x, CASE WHEN x % 2 = 0 THEN 'BIG' ELSE 'OTHER' END, 'AAACB1234C', x, 'L' FROM c"));
        st.rtran(QStringLiteral("4000"), QStringLiteral("U"), {{"SplSection", "B"}});
        st.rtran(QStringLiteral("4000"), QStringLiteral("U"), {{"SplSection", "T"}});   // the first one counts
        Grid g(st, PanMode::Reasons, QStringLiteral("BIG"));
        QCOMPARE(g.source.count(), 2500);
        QCOMPARE(g.source.at(2499).key, QStringLiteral("5000"));
        QCOMPARE(g.source.at(0).key, QStringLiteral("2"));
        QCOMPARE(g.source.at(1999).key, QStringLiteral("4000"));
        QCOMPARE(g.source.at(1999).corrected, QStringLiteral("B"));
        QCOMPARE(g.source.at(1999).filed, QString());   // "L" shows empty
        qint64 n = 0;
        // The callback returns false on a key out of place and counts only rows in place, so n
        // reaching 2500 means every row came in order.
        g.source.forEach([&](qint64 i, const PanGridRow& r) {
            if (r.key != QString::number(2 * (i + 1))) return false;
            ++n;
            return true;
        });
        QCOMPARE(n, 2500);
    }

    // --- the save's refusals -------------------------------------------------------------------------

    void refusals_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<PanMode>("mode");
        QTest::addColumn<QStringList>("typed");   // column 4 (and after "/" column 5) of rows 0, 1, 2
        QTest::addColumn<QString>("refusal");
        const PanMode d = PanMode::DeducteePan, r = PanMode::Reasons, e = PanMode::EmployeePan;
        const QString y15 = QStringLiteral("2015-2016"), y14 = QStringLiteral("2014-2015");
        // Typed new PANs are checked as capitals, so small letters pass, and an empty cell is not
        // checked. Row 0's "aaacb1234x" passes while the nine-character PAN in row 2 is refused
        // with that row number.
        QTest::newRow("new PANs pass") << "26Q" << y15 << d << QStringList{"aaacb1234x", "", "AAAPB1234X"} << "passes";
        QTest::newRow("nine characters in row 3") << "26Q" << y15 << d << QStringList{"aaacb1234x", "", "AAACB1234"}
                                                  << "Invalid Pan row 2 moves Tallisk 2";
        QTest::newRow("24Q holder C") << "24Q" << y15 << d << QStringList{"AAACB1234X", "", ""} << "Invalid Pan row 0 moves Tallisk 2";
        QTest::newRow("24Q holder P") << "24Q" << y15 << d << QStringList{"AAAPB1234X", "", ""} << "passes";
        QTest::newRow("marker word") << "26Q" << y15 << d << QStringList{"PANNOTAVBL", "", ""} << "Invalid Pan row 0 moves Tallisk 2";
        // The 26A refusal stays on row 1, the 94J row whose Tran UpdMode is "F"; a new PAN typed
        // on row 0 instead passes. PAN checks come first, so a bad PAN on row 2 is reported before
        // the 26A row.
        QTest::newRow("26A with a new PAN") << "26Q" << y15 << d << QStringList{"", "AAACB1234X", ""}
                                            << "Update in 'PAN of Employee' is not allowed as 26A has been submitted for this PAN row 1 stays Mendora 1";
        QTest::newRow("26A without a new PAN") << "26Q" << y15 << d << QStringList{"AAACB1234X", "", ""} << "passes";
        QTest::newRow("PAN refusal before 26A") << "26Q" << y15 << d << QStringList{"", "AAACB1234X", "bad"}
                                                << "Invalid Pan row 2 moves Tallisk 2";
        // Reasons are checked on 2014-15. S is refused on the 94C row and passes on the 195 row;
        // on the 94J row it meets the 26A refusal. A needs a certificate and a certificate needs
        // A, so B with a certificate, or a certificate alone, is refused while B alone passes.
        QTest::newRow("S on 94C") << "26Q" << y14 << r << QStringList{"S", "", ""} << "Flag 'S' is not applicable for 1000 row 0 moves Tallisk 0";
        QTest::newRow("S on 195") << "26Q" << y14 << r << QStringList{"", "", "s"} << "passes";
        QTest::newRow("S on 94J") << "26Q" << y14 << r << QStringList{"", "S", ""}
                                  << "Update in 'PAN of Employee' is not allowed as 26A has been submitted for this PAN row 1 stays Mendora 1";
        QTest::newRow("A without certificate") << "26Q" << y14 << r << QStringList{"", "", "A"} << "Certificate No. cannot be blank! row 2 stays Mendora 1";
        QTest::newRow("A with certificate") << "26Q" << y14 << r << QStringList{"", "", "A/CERT1"} << "passes";
        QTest::newRow("B with certificate") << "26Q" << y14 << r << QStringList{"B/CERT1", "", ""} << "Flag A is mandatory for AO certificate No. row 0 stays Mendora 1";
        QTest::newRow("certificate alone") << "26Q" << y14 << r << QStringList{"/CERT1", "", ""} << "Flag A is mandatory for AO certificate No. row 0 stays Mendora 1";
        QTest::newRow("B without certificate") << "26Q" << y14 << r << QStringList{"B", "", ""} << "passes";
        QTest::newRow("S checked before certificates") << "26Q" << y14 << r << QStringList{"S", "", "B/X"}
                                                       << "Flag 'S' is not applicable for 1000 row 0 moves Tallisk 0";
        // Before 2013-14 the challan's section decides; there is no certificate.
        QTest::newRow("2012-13 S on a 195 challan") << "26Q" << "2012-2013" << r << QStringList{"S", "", ""} << "passes";
        // Each reason the save writes meets the check of its box, as leaving the box does.
        QTest::newRow("2011-12 S is no reason") << "26Q" << "2011-2012" << r << QStringList{"", "", "S"}
                                                << "Not a valid reason row 2 moves Tallisk 0";
        // The save checks the same letters as leaving the box: partial NONE and R before 2018-19
        // are "Not a valid reason", while A alone passes in 2011-12, where there is no
        // certificate.
        QTest::newRow("partial NONE") << "26Q" << y14 << r << QStringList{"", "NON", ""} << "Not a valid reason row 1 moves Tallisk 0";
        QTest::newRow("R before 2018-19") << "26Q" << y15 << r << QStringList{"R", "", ""} << "Not a valid reason row 0 moves Tallisk 0";
        QTest::newRow("R from 2018-19") << "26Q" << "2018-2019" << r << QStringList{"R", "", ""} << "passes";
        QTest::newRow("2011-12 A alone") << "26Q" << "2011-2012" << r << QStringList{"A", "", ""} << "passes";
        // For employees the 26A check goes by PAN: the Salary record shares ABCPE1234F with the
        // 94J Tran row whose UpdMode is "F", so its new PAN is refused.
        QTest::newRow("employee 26A by PAN") << "24Q" << "2023-2024" << e << QStringList{"ABCPE1234X"}
                                             << "Update in 'PAN of Employee' is not allowed as 26A has been submitted for this PAN row 0 stays Mendora 1";
        QTest::newRow("employee holder C") << "24Q" << "2023-2024" << e << QStringList{"ABCCE1234X"} << "Invalid Pan row 0 moves Tallisk 2";
    }
    void refusals()
    {
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(PanMode, mode);
        QFETCH(QStringList, typed);
        QFETCH(QString, refusal);
        PanStatement st(form, fy);
        st.challan(QStringLiteral("1"), QStringLiteral("195"));
        // Three rows of one party: 94C, 94J with Form 26A submitted, 195.
        st.tran(QStringLiteral("1"), QStringLiteral("PARTY"), QStringLiteral("ABCPE1234F"), {{"Section", "94C"}});
        st.tran(QStringLiteral("2"), QStringLiteral("PARTY"), QStringLiteral("ABCPE1234F"), {{"Section", "94J"}, {"UpdMode", "F"}});
        st.tran(QStringLiteral("3"), QStringLiteral("PARTY"), QStringLiteral("ABCPE1234F"), {{"Section", "195"}});
        if (mode == PanMode::EmployeePan)
            st.salary(1, QStringLiteral("PARTY"), QStringLiteral("ABCPE1234F"));
        Grid g(st, mode, QStringLiteral("PARTY"));
        for (int i = 0; i < typed.size(); ++i) {
            // A cell reads "reason/certificate". An empty reason types nothing, while a
            // certificate after "/" is typed even when it is empty.
            const QStringList cells = typed[i].split(QLatin1Char('/'));
            if (!cells[0].isEmpty()) g.type(i, cells[0]);
            if (cells.size() > 1) g.type(i, cells[1], kColCertificate);
        }
        QCOMPARE(Refused(st, g), refusal);
    }

    // --- what the save writes ---------------------------------------------------------------------------

    void savesDeducteePans()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        st.tran(QStringLiteral("1"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"), {{"PartyRef", "AAACB9999C"}});
        st.tran(QStringLiteral("2"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        st.tran(QStringLiteral("3"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        st.tran(QStringLiteral("4"), QStringLiteral("OTHER"), QStringLiteral("AAACB1234C"));
        Grid g(st, PanMode::DeducteePan, QStringLiteral("PARTY"));
        g.type(0, QString());                  // a PAN saved earlier is removed
        g.type(1, QStringLiteral("aaacb1111c"));
        SavePanGrid(st.db(), g.source, g.edits);
        // The typed "aaacb1111c" is saved in capitals. The untyped row 3 keeps a Null PartyRef,
        // OTHER is outside the grid, and a PAN save writes no RTran row.
        QCOMPARE(st.partyRefs(), (QStringList{"1|<null>", "2|AAACB1111C", "3|<null>", "4|<null>"}));
        QVERIFY(st.rtranRows().isEmpty());
    }

    void savesEmployeePan()
    {
        PanStatement st(QStringLiteral("24Q"), QStringLiteral("2023-2024"));
        st.salary(1, QStringLiteral("ASHA"), QStringLiteral("ABCPA0001A"));
        // Two records share SalRecNo 1. The save writes the new PAN, in capitals, only into the
        // record without a Mode, so it does not go by the number alone.
        st.salary(1, QStringLiteral("ASHA"), QStringLiteral("ABCPA0001A"), {{"Mode", "A"}});   // same number, added
        Grid g(st, PanMode::EmployeePan, QStringLiteral("ASHA"));
        g.type(0, QStringLiteral("abcpa0001b"));
        QVERIFY(!CheckPanGrid(st.db(), g.source, g.edits));
        SavePanGrid(st.db(), g.source, g.edits);
        QCOMPARE(st.dump(QStringLiteral("SELECT SalRecNo, Mode, NewPan FROM Salary ORDER BY rowid")),
                 (QStringList{"1|<null>|ABCPA0001B", "1|A|<null>"}));
    }

    void savesReasons_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("existing");    // RTran row of DocNo 1 before: "Mode;SplSection;RSection;RCertNo"
        QTest::addColumn<QString>("typed");       // reason/certificate typed into row 0 ("-": nothing typed)
        QTest::addColumn<QStringList>("rtran");
        const QString y13 = QStringLiteral("2013-2014"), y12 = QStringLiteral("2012-2013");
        // The columns are DocNo|Glcd|Period|DDSrNo|Mode|PaidCr|SplSection|RSection|RCertNo. A new
        // row copies Glcd 7, Period 1 and DDSrNo 11 from Tran and takes Mode U and PaidCr N.
        // RSection is the Tran section 94C and the certificate is in capitals; before 2013-14 both
        // stay Null. An empty certificate is stored as empty text.
        QTest::newRow("new row from Tran 2013-14") << y13 << "" << "A/cert 9" << QStringList{"1|7|1|11|U|N|A|94C|CERT 9"};
        QTest::newRow("new row, empty certificate") << y13 << "" << "B/" << QStringList{"1|7|1|11|U|N|B|94C|"};
        QTest::newRow("new row 2012-13") << y12 << "" << "T" << QStringList{"1|7|1|11|U|N|T|<null>|<null>"};
        QTest::newRow("NONE as typed") << y13 << "" << "NONE" << QStringList{"1|7|1|11|U|N|NONE|94C|"};
        // An empty cell on a row with no RTran row writes nothing.
        QTest::newRow("empty writes nothing") << y13 << "" << "" << QStringList{};
        // An existing row keeps its own keys, Glcd 1 and DDSrNo 1 as st.rtran made them, and a
        // Null PaidCr. Its RSection is kept, or taken from Tran when Null. Clearing the reason
        // makes it Null and, from 2013-14, clears the certificate too. An untouched "L" stays, an
        // "A" row keeps its mode, and a "D" row is left as it was.
        QTest::newRow("update keeps the section") << y13 << "U;T;195;" << "A/C1" << QStringList{"1|1|1|1|U|<null>|A|195|C1"};
        QTest::newRow("update fills a Null section") << y13 << "U;T;~;" << "Y" << QStringList{"1|1|1|1|U|<null>|Y|94C|"};
        QTest::newRow("cleared reason keeps the row") << y13 << "U;A;194;C1" << "" << QStringList{"1|1|1|1|U|<null>|<null>|194|<null>"};
        QTest::newRow("cleared 2012-13") << y12 << "U;A;194;C1" << "" << QStringList{"1|1|1|1|U|<null>|<null>|194|C1"};
        QTest::newRow("nothing typed keeps L") << y13 << "U;L;194;" << "-" << QStringList{"1|1|1|1|U|<null>|L|194|"};
        QTest::newRow("added row stays added") << y13 << "A;~;~;~" << "B" << QStringList{"1|1|1|1|A|<null>|B|94C|"};
        QTest::newRow("deleted row is not revived") << y13 << "D;~;~;~" << "B" << QStringList{"1|1|1|1|D|<null>|<null>|<null>|<null>"};
    }
    void savesReasons()
    {
        QFETCH(QString, fy);
        QFETCH(QString, existing);
        QFETCH(QString, typed);
        QFETCH(QStringList, rtran);
        PanStatement st(QStringLiteral("26Q"), fy);
        st.tran(QStringLiteral("1"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"),
                {{"Glcd", 7}, {"DDSrNo", 11}, {"SplSection", "L"}});
        // The party's second row is never typed and gets no RTran row in any case.
        st.tran(QStringLiteral("2"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        if (!existing.isEmpty()) {
            const QStringList e = existing.split(QLatin1Char(';'));
            // "~" in the existing row stands for Null.
            auto v = [](const QString& s) { return s == u"~" ? QVariant() : QVariant(s); };
            st.rtran(QStringLiteral("1"), e[0], {{"SplSection", v(e[1])}, {"RSection", v(e[2])}, {"RCertNo", v(e[3])}});
        }
        Grid g(st, PanMode::Reasons, QStringLiteral("PARTY"));
        if (typed != u"-") {
            const QStringList cells = typed.split(QLatin1Char('/'));
            g.type(0, cells[0]);
            if (cells.size() > 1) g.type(0, cells[1], kColCertificate);
        }
        SavePanGrid(st.db(), g.source, g.edits);
        QCOMPARE(st.rtranRows(), rtran);
    }

    void savingAgainUpdatesTheSameRow()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        // Period 3 and DDSrNo 4 show up in the RTran keys. The first save inserts the row and the
        // reopened grid reads "T" back from it. The second save updates that same row, so one row
        // remains, holding "Y" and the PaidCr "N" of the insert.
        st.tran(QStringLiteral("5"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"), {{"Period", "3"}, {"DDSrNo", 4}});
        {
            Grid g(st, PanMode::Reasons, QStringLiteral("PARTY"));
            g.type(0, QStringLiteral("T"));
            SavePanGrid(st.db(), g.source, g.edits);
        }
        {
            Grid g(st, PanMode::Reasons, QStringLiteral("PARTY"));
            QCOMPARE(g.source.at(0).corrected, QStringLiteral("T"));
            g.type(0, QStringLiteral("Y"));
            SavePanGrid(st.db(), g.source, g.edits);
        }
        QCOMPARE(st.rtranRows(), QStringList{"5|1|3|4|U|N|Y|94C|"});
    }

    // A save is one transaction: a row the database refuses leaves nothing of the save behind.
    void saveIsOneTransaction()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        st.tran(QStringLiteral("1"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        st.tran(QStringLiteral("2"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        st.tran(QStringLiteral("3"), QStringLiteral("PARTY"), QStringLiteral("AAACB1234C"));
        Grid g(st, PanMode::Reasons, QStringLiteral("PARTY"));
        g.type(0, QStringLiteral("A"));
        g.type(1, QStringLiteral("B"));
        g.type(2, QStringLiteral("T"));
        // The trigger aborts only the insert for DocNo 3; rows 1 and 2 meet no trigger.
        st.db().exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON RTran WHEN NEW.DocNo = '3'"
                                    " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        QVERIFY_THROWS_EXCEPTION(DbError, SavePanGrid(st.db(), g.source, g.edits));
        // Nothing of rows 1 and 2 remains, and no transaction is left open.
        QVERIFY(st.rtranRows().isEmpty());
        QCOMPARE(st.db().transactionDepth(), 0);
    }

    void insertFromTranBindsValues()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        // A quote in the name, and a certificate holding a quote, a parenthesis and "--", are
        // stored exactly as given, with RSection 94J and DDSrNo 9 taken from Tran.
        st.tran(QStringLiteral("9"), QStringLiteral("O'BRIEN"), QStringLiteral("AAACB1234C"), {{"Section", "94J"}});
        const qint64 rowId = st.db().scalar(QStringLiteral("SELECT rowid FROM Tran")).toLongLong();
        InsertReasonFromTran(st.db(), st.period(), rowId, QStringLiteral("A"), QStringLiteral("O'CERT');--"));
        QCOMPARE(st.rtranRows(), QStringList{"9|1|1|9|U|N|A|94J|O'CERT');--"});
        // A rowid with no Tran row inserts nothing and throws nothing.
        InsertReasonFromTran(st.db(), st.period(), rowId + 100, QStringLiteral("A"), std::nullopt);   // no such row: nothing
        QCOMPARE(st.rtranRows().size(), 1);
    }

    void partyIndex()
    {
        PanStatement st(QStringLiteral("26Q"), QStringLiteral("2015-2016"));
        // The fixture's database has the index from the start.
        QVERIFY(st.db().scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'idxTranParty'")).isValid());
        // A working database made before the index existed gets it when the editor opens.
        st.db().exec(QStringLiteral("DROP INDEX idxTranParty"));
        KeepPartyBuckets(st.db());
        // KeepPartyBuckets makes the index again, and a second call with the index in place still
        // succeeds.
        KeepPartyBuckets(st.db());
        QVERIFY(st.db().scalar(QStringLiteral("SELECT 1 FROM sqlite_master WHERE name = 'idxTranParty'")).isValid());
        // The plan of the grouped, ordered party query must name idxTranParty; the plan's lines
        // are printed when it does not.
        const QStringList plan = st.dump(QStringLiteral("EXPLAIN QUERY PLAN SELECT PartyName, Pan FROM Tran"
                                                        " GROUP BY PartyName, Pan ORDER BY PartyName, Pan LIMIT 200"));
        QVERIFY2(plan.join(QLatin1Char(' ')).contains(QStringLiteral("idxTranParty")), qPrintable(plan.join(QLatin1Char(';'))));
    }
};

QTEST_GUILESS_MAIN(TstPanSave)
#include "tst_pansave.moc"
