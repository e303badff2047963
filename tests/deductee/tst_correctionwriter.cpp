// The writer of deductee corrections, run against the database directly: each case is a run of
// writes on a challan with two filed rows (serials 1 and 2, line numbers 10 and 11) and is checked
// against the Tran and RTran rows it leaves, in the order they were stored.
#include "DatabaseTestAccess.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "deductee/CorrectionWriter.h"
#include "deductee/DeducteeSave.h"
#include "platform/Money.h"
#include "session/LineNumbers.h"
#include "session/PartyBuckets.h"
#include "session/SchemaUpgrades.h"
#include "session/TranRows.h"
#include "writer/DeducteeRecords.h"
#include "writer/WriterState.h"
#include "OtherProgram.h"
#include <QtTest>
#include <sqlite3.h>

#include <optional>

using namespace mendora;
using namespace mendora::test;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

const QStringList kTranColumns = {S("DocNo"), S("DDSrNo"), S("PartyName")};
const QStringList kRTranColumns = {S("rowid"), S("DocNo"), S("DDSrNo"), S("Mode"), S("Status"), S("PartyName"),
                                   S("DocAmt"), S("GrossAmt"), S("TdsAmt"), S("PaidCr")};

// Rows written "a|b|c" ("-" for Null) as DumpTable gives them for these columns.
QStringList AsDumped(const QStringList& columns, const QStringList& rows)
{
    QStringList out;
    for (const QString& row : rows) {
        const QStringList cells = row.split(QLatin1Char('|'));
        QStringList named;
        for (qsizetype k = 0; k < columns.size(); ++k)
            named.append(columns[k] + QLatin1Char('=') + (cells.value(k) == u"-" ? S("<null>") : cells.value(k)));
        out.append(named.join(QLatin1Char('|')));
    }
    return out;
}

// The workbook's columns of the cases: name, amount paid and date of deduction.
QList<GivenColumn> WorkbookColumns()
{
    return {{QString(), CorrectionFieldOf(&DeducteeScreenValues::rName)},
            {QString(), CorrectionFieldOf(&DeducteeScreenValues::rGross)},
            {QString(), CorrectionFieldOf(&DeducteeScreenValues::rTds)}};
}

// A 26Q statement of no rows.
struct Statement {
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx{home, session, S("26Q"), S("2020-2021"), S("Q2")};
    const DeducteeIdentity id = DeducteeIdentity::make(S("26Q"), S("2020-2021"), S("Q2"));
};

} // namespace

class TestCorrectionWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void writes_data();
    void writes();
    void savedRowsAsWorkbookRows();
    void runsOfManyColumns();
    void failedBindLeavesNoConstant();
    void nextLineNumber_data();
    void nextLineNumber();
    void nextLineNumberReadsNoRows();
    void noLineNumberLeft();
    void additionAfterAWideLineNumber_data();
    void additionAfterAWideLineNumber();
    void lineNumbersAfterRemovals_data();
    void lineNumbersAfterRemovals();
    void bulkRowStoredAfterARemoval();
    void sharedLineNumbersMended_data();
    void sharedLineNumbersMended();
    void writesReachTheirOwnRow();
    void earlierReleaseAddsAfterThisOne();
    void additionsOnDamagedRecords_data();
    void additionsOnDamagedRecords();
    void additionsAfterAnotherProgram_data();
    void additionsAfterAnotherProgram();
    void manyMendedNumbersListedBeside();
    void mendPassesNumbersHeld_data();
    void mendPassesNumbersHeld();
};

void TestCorrectionWriter::writes_data()
{
    QTest::addColumn<QString>("before");   // RTran rows there already: serial,mode,status,name,...
    // Writes, ";" between them: "add NAME AMOUNT" and "modify SERIAL NAME AMOUNT" (a blank value: "_"),
    // "delete SERIAL" (workbook rows), "sheet SERIAL NAME" and "sheetdelete SERIAL" (modification
    // sheet rows: blanks store Null), "save SERIAL NAME" and "saveadd NAME" (the editor's save of a
    // modification and of an added row), "remove SERIAL" (the editor's delete), "undelete SERIAL".
    QTest::addColumn<QString>("writes");
    QTest::addColumn<QStringList>("tran");    // DocNo|DDSrNo|PartyName beyond the filed rows
    QTest::addColumn<QStringList>("rtran");   // rowid|DocNo|DDSrNo|Mode|Status|PartyName|DocAmt|GrossAmt|TdsAmt|PaidCr

    QTest::newRow("add") << QString() << S("add New 500") << QStringList{S("12|3|New")}
                         << QStringList{S("1|12|3|A|-|New|500|50|50|N")};
    QTest::newRow("an added row behind the first")
        << QString() << S("add New 500;add Next _") << QStringList{S("12|3|New"), S("13|4|Next")}
        << QStringList{S("1|12|3|A|-|New|500|50|50|N"), S("2|13|4|A|-|Next|0|0|0|N")};
    QTest::newRow("modify") << QString() << S("modify 1 Renamed _") << QStringList()
                            << QStringList{S("1|10|1|U|-|Renamed|-|-|-|N")};
    QTest::newRow("modify over an earlier correction")
        << S("1,U,-,Earlier,70") << S("modify 1 _ 900") << QStringList()
        << QStringList{S("1|10|1|U|-|Earlier|900|90|-|-")};
    QTest::newRow("modify an added row") << QString() << S("add New 500;modify 3 Renamed _")
                                         << QStringList{S("12|3|New")}
                                         << QStringList{S("1|12|3|A|-|Renamed|500|50|50|N")};
    QTest::newRow("modify over a deleted row")
        << S("1,D,2,-,0") << S("modify 1 Back _") << QStringList()
        << QStringList{S("1|10|1|U|2|Back|-|-|-|N")};
    QTest::newRow("delete") << QString() << S("delete 2") << QStringList()
                            << QStringList{S("1|11|2|D|-|-|0|0|0|-")};
    QTest::newRow("delete over an earlier correction")
        << S("2,U,3,Earlier,70") << S("delete 2") << QStringList()
        << QStringList{S("1|11|2|D|3|-|0|0|0|-")};
    QTest::newRow("delete an added row: refused")
        << QString() << S("add New 500;delete 3") << QStringList{S("12|3|New")}
        << QStringList{S("1|12|3|A|-|New|500|50|50|N")};
    QTest::newRow("an added row over a correction left at its serial")
        << S("3,U,-,Stale,70") << S("add New 500") << QStringList{S("12|3|New")}
        << QStringList{S("1|12|3|A|-|New|500|50|50|N")};
    QTest::newRow("modification sheet: a blank stores Null, the mode stays")
        << S("1,A,-,Earlier,70") << S("sheet 1 Renamed") << QStringList()
        << QStringList{S("1|10|1|A|-|Renamed|-|-|-|-")};
    QTest::newRow("modification sheet: a new row")
        << QString() << S("sheet 2 Renamed") << QStringList() << QStringList{S("1|11|2|U|-|Renamed|-|-|-|-")};
    QTest::newRow("save of a modification") << QString() << S("save 2 Saved") << QStringList()
                                            << QStringList{S("1|11|2|U|-|Saved|-|-|-|-")};
    QTest::newRow("two saves of one shape, each with its own values")
        << QString() << S("save 1 First;save 2 Second") << QStringList()
        << QStringList{S("1|10|1|U|-|First|-|-|-|-"), S("2|11|2|U|-|Second|-|-|-|-")};
    QTest::newRow("save of an added row: a name never typed is Null on the placeholder")
        << QString() << S("saveadd _") << QStringList{S("12|3|-")} << QStringList{S("1|12|3|A|-||0|0|0|N")};
    QTest::newRow("save over a deleted row")
        << S("2,D,-,-,0") << S("save 2 Saved") << QStringList() << QStringList{S("1|11|2|D|-|Saved|-|-|-|-")};
    QTest::newRow("remove a filed row") << QString() << S("remove 1") << QStringList()
                                        << QStringList{S("1|10|1|D|-|-|0|0|0|-")};
    QTest::newRow("remove an added row: the later one moves up")
        << QString() << S("add New 500;add Next 100;remove 3") << QStringList{S("13|3|Next")}
        << QStringList{S("2|13|3|A|-|Next|100|10|10|N")};
    QTest::newRow("modification sheet: delete over an earlier correction drops its code")
        << S("2,U,3,Earlier,70") << S("sheetdelete 2") << QStringList() << QStringList{S("1|11|2|D|-|-|0|0|0|-")};
    QTest::newRow("modification sheet: delete an added row: refused")
        << QString() << S("add New 500;sheetdelete 3") << QStringList{S("12|3|New")}
        << QStringList{S("1|12|3|A|-|New|500|50|50|N")};
    QTest::newRow("undelete") << S("1,U,-,Earlier,70") << S("delete 1;delete 2;undelete 1") << QStringList()
                              << QStringList{S("2|11|2|D|-|-|0|0|0|-")};
}

void TestCorrectionWriter::writes()
{
    QFETCH(QString, before);
    QFETCH(QString, writes);
    QFETCH(QStringList, tran);
    QFETCH(QStringList, rtran);

    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, S("26Q"), S("2020-2021"), S("Q2"));
    Database& db = fx.db();
    fx.row(S("Challan"), {{S("Period"), S("1")}});
    for (int k = 1; k <= 2; ++k)
        fx.row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), QString::number(9 + k)}, {S("DDSrNo"), k},
                           {S("PartyName"), S("Filed")}, {S("DocAmt"), 1000}, {S("GrossAmt"), 100}, {S("TdsAmt"), 100}});
    if (!before.isEmpty()) {
        const QStringList c = before.split(QLatin1Char(','));
        auto value = [](const QString& v) { return v == u"-" ? QVariant() : QVariant(v); };
        fx.row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), QString::number(9 + c[0].toInt())},
                            {S("DDSrNo"), c[0].toInt()}, {S("Mode"), c[1]}, {S("Status"), value(c[2])},
                            {S("PartyName"), value(c[3])}, {S("DocAmt"), c[4].toInt()}});
    }

    const DeducteeIdentity id = DeducteeIdentity::make(S("26Q"), S("2020-2021"), S("Q2"));
    Transaction t(db);
    CorrectionWriter workbook(db, id, WorkbookColumns(), kCorrectionWorkbookRows);
    CorrectionWriter sheet(db, id, {{S("PartyName")}, {S("DocAmt")}}, kTemplateSheetRows);
    CorrectionWriter editor(db, id);
    for (const QString& write : writes.split(QLatin1Char(';'))) {
        const QStringList w = write.split(QLatin1Char(' '));
        const QString& verb = w[0];
        const qint64 serial = w.value(1).toLongLong();
        if (verb == u"add" || verb == u"modify") {
            // name, amount paid, and a tenth of it as TDS
            const qsizetype at = verb == u"add" ? 1 : 2;
            QList<QVariant> values(3);
            GivenMask given = 0;
            if (w[at] != u"_") {
                values[0] = w[at];
                given |= GivenBit(0);
            }
            if (w[at + 1] != u"_") {
                values[1] = QVariant::fromValue(Money::fromVariantOrZero(w[at + 1].toInt()));
                values[2] = QVariant::fromValue(Money::fromVariantOrZero(w[at + 1].toInt() / 10));
                given |= GivenBit(1) | GivenBit(2);
            }
            if (verb == u"add") {
                workbook.add(S("1"), GivenValues{values, given});
            } else {
                const CorrectionTarget found = workbook.target(S("1"), serial);
                QVERIFY(!found.docNo.isEmpty());
                workbook.modify(found, GivenValues{values, given});
            }
        } else if (verb == u"delete" || verb == u"sheetdelete") {
            CorrectionWriter& road = verb == u"delete" ? workbook : sheet;
            const CorrectionTarget found = road.target(S("1"), serial);
            const bool added = found.existing && found.existing->mode == u"A";
            QCOMPARE(road.remove(found), added ? DeleteOutcome::AddedRowKept : DeleteOutcome::MarkedDeleted);
        } else if (verb == u"sheet") {
            const QList<QVariant> values = {w[2], QVariant()};
            sheet.modify(sheet.target(S("1"), serial), GivenValues{values, GivenBit(0)});
        } else if (verb == u"save") {
            DeducteeScreenValues in;
            in.challan = S("1");
            in.ddSrNo = w[1];
            in.docNo = QString::number(9 + serial);
            in.rName = w[2];
            editor.save(in);
        } else if (verb == u"saveadd") {
            DeducteeScreenValues in;
            in.challan = S("1");
            in.addMode = true;
            if (w[1] != u"_")
                in.rName = w[1];
            editor.save(in);
        } else if (verb == u"remove") {
            editor.remove(editor.target(S("1"), serial));
        } else if (verb == u"undelete") {
            editor.undelete(S("1"), serial);
        } else {
            QFAIL(qPrintable(write));
        }
    }
    t.commit();

    // The filed rows come first.
    QCOMPARE(DumpTable(db, S("Tran"), S("rowid"), kTranColumns).mid(2), AsDumped(kTranColumns, tran));
    QCOMPARE(DumpTable(db, S("RTran"), S("rowid"), kRTranColumns), AsDumped(kRTranColumns, rtran));
}

// An added row stores the same whether the editor saves it or a workbook gives it: the workbook
// row's values go into the columns the save fills from the boxes they stand for.
void TestCorrectionWriter::savedRowsAsWorkbookRows()
{
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, S("27Q"), S("2020-2021"), S("Q2"));
    Database& db = fx.db();
    fx.row(S("Challan"), {{S("Period"), S("1")}});
    const DeducteeIdentity id = DeducteeIdentity::make(S("27Q"), S("2020-2021"), S("Q2"));

    DeducteeScreenValues in;
    in.challan = S("1");
    in.addMode = true;   // serial 1, and the first line number too: Tran is empty
    QList<GivenColumn> columns;
    QList<QVariant> values;
    GivenMask given = 0;
    // Every field of the statement, each given a value of its kind.
    for (const CorrectionField& f : CorrectionFields()) {
        if (!FieldStored(f, id))
            continue;
        QVariant value;
        if (f.date) {
            (in.*f.date) = DateEntry::of(QDate(2020, 7, 1 + int(values.size())));
            value = QDate(2020, 7, 1 + int(values.size()));
        } else if (f.kind == FieldKind::Amount) {
            (in.*f.text) = QString::number(values.size() + 1);
            value = QVariant::fromValue(Money::fromVariantOrZero(values.size() + 1));
        } else {
            (in.*f.text) = f.text == &DeducteeScreenValues::rSection ? S("195") : QString(QChar(char16_t(u'A' + values.size())));
            value = in.*f.text;
        }
        given |= GivenBit(values.size());
        columns.append({QString(), &f});
        values.append(value);
    }
    QVERIFY(values.size() > 20);
    in.total = QString::number(Money::fromVariantOrZero(in.rTds).toDouble() + Money::fromVariantOrZero(in.rSurcharge).toDouble()
                               + Money::fromVariantOrZero(in.rCess).toDouble());
    Transaction t(db);
    try {
        CorrectionWriter(db, id).save(in);
    } catch (const DbError& e) {
        QFAIL(qPrintable(e.message()));
    }
    CorrectionWriter workbook(db, id, columns, kCorrectionWorkbookRows);
    QCOMPARE(workbook.add(S("1"), GivenValues{values, given}).ddSrNo, qint64(2));
    t.commit();

    QStringList rows = DumpTable(db, S("RTran"), S("rowid"));
    QCOMPARE(rows.size(), 2);
    QVERIFY(rows[0].contains(S("DocNo=1|")));
    rows[1].replace(S("DocNo=2|DDSrNo=2|"), S("DocNo=1|DDSrNo=1|"));
    QCOMPARE(rows[1], rows[0]);
    QStringList tran = DumpTable(db, S("Tran"), S("rowid"));
    tran[1].replace(S("DocNo=2|"), S("DocNo=1|")).replace(S("DDSrNo=2|"), S("DDSrNo=1|"));
    QCOMPARE(tran[1], tran[0]);
}

// A run may give more columns than 32: each value goes into its own column, wherever its place.
void TestCorrectionWriter::runsOfManyColumns()
{
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, S("27Q"), S("2020-2021"), S("Q2"));
    Database& db = fx.db();
    fx.row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("10")}, {S("DDSrNo"), 1}});
    const DeducteeIdentity id = DeducteeIdentity::make(S("27Q"), S("2020-2021"), S("Q2"));

    // Every value column of RTran, the name last.
    QList<GivenColumn> columns;
    for (const ColumnInfo& c : db.columns(S("RTran")))
        if (!QStringList{S("Glcd"), S("Period"), S("DocNo"), S("DDSrNo"), S("Mode"), S("PartyName")}.contains(c.name))
            columns.append({c.name});
    columns.append({S("PartyName")});
    QVERIFY(columns.size() > 32);
    QList<QVariant> values(columns.size());
    values.last() = S("Wide");

    Transaction t(db);
    CorrectionWriter workbook(db, id, columns, kCorrectionWorkbookRows);
    workbook.modify(workbook.target(S("1"), 1), GivenValues{values, GivenBit(columns.size() - 1)});
    t.commit();
    QCOMPARE(db.scalar(S("SELECT PartyName FROM RTran")).toString(), S("Wide"));
    // Nothing else is written but the keys and the mode of a new correction.
    QStringList written;
    for (const GivenColumn& c : columns.first(columns.size() - 1))
        if (!db.scalar(QStringLiteral("SELECT %1 FROM RTran").arg(SqlName(c.column))).isNull())
            written.append(c.column);
    QCOMPARE(written, QStringList{S("PaidCr")});

    QVERIFY_THROWS_EXCEPTION(DbError, CorrectionWriter(db, id, QList<GivenColumn>(kGivenColumnsAtMost + 1, {S("PartyName")})));
}

// Two workbook runs share the statement of an added row, one giving a column the other leaves
// blank. A row whose bind is refused part-way leaves the statement's bindings nobody's: the next row
// of that run binds its blanks again, and stores none of the other run's values.
void TestCorrectionWriter::failedBindLeavesNoConstant()
{
    Statement st;
    Database& db = st.fx.db();
    const DeducteeIdentity& id = st.id;
    st.fx.row(S("Challan"), {{S("Period"), S("1")}});
    using In = DeducteeScreenValues;
    CorrectionWriter withReference(db, id, {{QString(), CorrectionFieldOf(&In::rName)}, {QString(), CorrectionFieldOf(&In::rPan)},
                                            {QString(), CorrectionFieldOf(&In::rPanRef)}},
                                   kCorrectionWorkbookRows);
    CorrectionWriter without(db, id, {{QString(), CorrectionFieldOf(&In::rName)}, {QString(), CorrectionFieldOf(&In::rPan)}},
                             kCorrectionWorkbookRows);
    auto add = [](CorrectionWriter& writer, const QList<QVariant>& values) {
        writer.add(S("1"), GivenValues{values, GivenBit(values.size()) - 1});
    };
    Transaction t(db);
    add(without, {S("Own"), S("ABCPE1111F")});
    add(withReference, {S("Other"), S("ABCPE2222F"), S("REF-OF-OTHER")});
    {
        // The PAN is refused before the reference's column is bound.
        Transaction refused(db);
        QVERIFY_THROWS_EXCEPTION(DbError, add(without, {S("Refused"), S("ABCPE3333FXX")}));
    }
    add(without, {S("After"), S("ABCPE4444F")});
    t.commit();
    QCOMPARE(db.rows(S("SELECT PartyName FROM RTran WHERE PanRef <> ''")).size(), 1);
    QCOMPARE(db.scalar(S("SELECT PanRef FROM RTran WHERE PartyName = 'After'")).toString(), S(""));
}

void TestCorrectionWriter::nextLineNumber_data()
{
    QTest::addColumn<QStringList>("docNos");   // "-" for Null
    QTest::addColumn<QString>("next");
    QTest::newRow("no row") << QStringList() << S("1");
    QTest::newRow("by value, not by text") << QStringList{S("9"), S("10")} << S("11");
    QTest::newRow("leading zeros") << QStringList{S("0099"), S("12")} << S("100");
    QTest::newRow("a leading number") << QStringList{S("12abc"), S("3")} << S("13");
    QTest::newRow("other text below the digits") << QStringList{S("5x"), S("40")} << S("41");
    QTest::newRow("blanks inside skipped") << QStringList{S("1 5"), S("3")} << S("16");
    QTest::newRow("an exponent") << QStringList{S("1e3"), S("20")} << S("1001");
    QTest::newRow("hexadecimal") << QStringList{S("&H1F")} << S("32");
    QTest::newRow("a fraction") << QStringList{S("12.7"), S("3")} << S("13");
    QTest::newRow("empty text") << QStringList{S("")} << S("1");
    QTest::newRow("Null reads 0") << QStringList{S("-"), S("-5")} << S("1");
    QTest::newRow("negative") << QStringList{S("-5")} << S("-4");
    // A number whose next one does not fit the column's ten characters is passed over.
    QTest::newRow("the last that fits") << QStringList{S("9999999998"), S("3")} << S("9999999999");
    QTest::newRow("the widest number") << QStringList{S("9999999999"), S("3")} << S("4");
    QTest::newRow("beyond a whole number of 64 bits") << QStringList{S("1e+20"), S("7")} << S("8");
    QTest::newRow("the lowest that fits") << QStringList{S("-1e9")} << S("-999999999");
    QTest::newRow("below the lowest") << QStringList{S("-1.1e9")} << S("1");
    QTest::newRow("far below") << QStringList{S("-1e+20"), S("-7")} << S("-6");
    QTest::newRow("a number held twice") << QStringList{S("7"), S("3"), S("7")} << S("8");
    QTest::newRow("one number in two spellings") << QStringList{S("12"), S("012"), S("12.0")} << S("13");
}

// The same number whether the rows were filed (recorded after the import) or added since: as the
// writer stores a row, or as a bulk road stores its rows, recorded at its end. Either way of adding
// leaves the same record.
void TestCorrectionWriter::nextLineNumber()
{
    QFETCH(QStringList, docNos);
    QFETCH(QString, next);
    QHash<qsizetype, QString> recordOfSingleRows;
    for (const bool bulk : {false, true})
        for (const qsizetype filed : {docNos.size(), docNos.size() / 2, qsizetype(0)}) {
            if (bulk && filed == docNos.size())
                continue;
            Statement st;
            Database& db = st.fx.db();
            std::optional<TranBulk> rows;
            for (qsizetype k = 0; k < docNos.size(); ++k) {
                if (k == filed) {
                    RecordLineNumbers(db);
                    if (bulk)
                        rows.emplace(db);
                }
                const QString docNo = docNos[k] == u"-" ? QString() : docNos[k];
                st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DDSrNo"), k + 1}, {S("DocNo"), docNo.isNull() ? QVariant() : QVariant(docNo)}});
                if (k >= filed && bulk)
                    TranRowStored(db, docNo);
                else if (k >= filed)
                    LineNumberStored(db, docNo);
            }
            if (rows)
                rows->finish();
            if (filed == docNos.size())
                RecordLineNumbers(db);
            QCOMPARE(CorrectionWriter::NextLineNumber(db), next);
            const QString record = db.scalar(S("SELECT group_concat(r, ' ') FROM (SELECT Number || ':' || COALESCE(Added, '-')"
                                               " || ':' || COALESCE(DocNo, '') AS r FROM TranLineRecord ORDER BY Number, Added)"))
                                       .toString();
            if (!bulk)
                recordOfSingleRows.insert(filed, record);
            else
                QCOMPARE(record, recordOfSingleRows.value(filed));
        }
}

// When the number after the highest that fits is taken, nothing is added, and the refusal says why
// in plain words: on the save, and on a workbook's run that reaches the end of the numbers.
void TestCorrectionWriter::noLineNumberLeft()
{
    Statement st;
    Database& db = st.fx.db();
    st.fx.row(S("Challan"), {{S("Period"), S("1")}});
    auto filed = [&st](const QString& docNo, int serial) {
        st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DDSrNo"), serial}, {S("DocNo"), docNo}});
    };
    filed(S("9999999997"), 1);
    RecordLineNumbers(db);
    const QString plain = S("No line number is left for a new deductee: the statement's line numbers reach 9999999999,"
                            " the largest one that fits in 10 characters.");
    {
        // A run takes the last number, then has none.
        Transaction t(db);
        CorrectionWriter workbook(db, st.id, WorkbookColumns(), kCorrectionWorkbookRows);
        const QList<QVariant> values = {S("New"), QVariant(), QVariant()};
        QCOMPARE(workbook.add(S("1"), GivenValues{values, GivenBit(0)}).docNo, S("9999999998"));
        QCOMPARE(workbook.add(S("1"), GivenValues{values, GivenBit(0)}).docNo, S("9999999999"));
        try {
            workbook.add(S("1"), GivenValues{values, GivenBit(0)});
            QFAIL("added past the last line number");
        } catch (const DbError& e) {
            QCOMPARE(e.message(), plain);
        }
    }
    filed(S("9999999998"), 2);
    filed(S("9999999999"), 3);
    RecordLineNumbers(db);
    DeducteeScreenValues in;
    in.challan = S("1");
    in.addMode = true;
    in.rName = S("Saved");
    try {
        Transaction t(db);
        CorrectionWriter(db, st.id).save(in);
        QFAIL("saved without a line number");
    } catch (const DbError& e) {
        QCOMPARE(e.message(), plain);
    }
    QCOMPARE(db.scalar(S("SELECT count(*) FROM Tran")).toInt(), 3);
    QCOMPARE(db.scalar(S("SELECT count(*) FROM RTran")).toInt(), 0);
}

// A filed line number too wide for the next one (9999999999) or beyond a whole number (1E+20, stored
// as 1e+20) leaves an added deductee its number, on the save and on a workbook's run alike.
void TestCorrectionWriter::additionAfterAWideLineNumber_data()
{
    QTest::addColumn<QString>("wide");
    QTest::newRow("9999999999") << S("9999999999");
    QTest::newRow("1e+20") << S("1e+20");
}

void TestCorrectionWriter::additionAfterAWideLineNumber()
{
    QFETCH(QString, wide);
    Statement st;
    Database& db = st.fx.db();
    st.fx.row(S("Challan"), {{S("Period"), S("1")}});
    st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DDSrNo"), 1}, {S("DocNo"), S("41")}});
    st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DDSrNo"), 2}, {S("DocNo"), wide}});
    RecordLineNumbers(db);
    DeducteeScreenValues in;
    in.challan = S("1");
    in.addMode = true;
    in.rName = S("Saved");
    Transaction t(db);
    const SavedCorrection saved = CorrectionWriter(db, st.id).save(in);
    CorrectionWriter workbook(db, st.id, WorkbookColumns(), kCorrectionWorkbookRows);
    const QList<QVariant> values = {S("Given"), QVariant(), QVariant()};
    const SavedCorrection given = workbook.add(S("1"), GivenValues{values, GivenBit(0)});
    t.commit();
    QCOMPARE(saved.docNo, S("42"));
    QCOMPARE(saved.ddSrNo, qint64(3));
    QCOMPARE(given.docNo, S("43"));
    QCOMPARE(given.ddSrNo, qint64(4));
    QCOMPARE(db.rows(S("SELECT DocNo FROM RTran WHERE Mode = 'A' ORDER BY rowid")).size(), 2);
    QCOMPARE(db.scalar(S("SELECT count(*) FROM Tran WHERE DocNo IN ('42', '43')")).toInt(), 2);
}

// The next line number reads as much of the database with a hundred rows as with thousands.
void TestCorrectionWriter::nextLineNumberReadsNoRows()
{
    Statement st;
    Database& db = st.fx.db();
    auto fill = [&db](int from, int to) {
        OtherProgram(db).exec(S("WITH RECURSIVE n(k) AS (SELECT ? UNION ALL SELECT k + 1 FROM n WHERE k < ?)"
                  " INSERT INTO Tran (Period, DDSrNo, DocNo) SELECT '1', k, CAST(k AS TEXT) FROM n"),
                {from, to});
    };
    // Steps of the database's engine while the number is read.
    auto steps = [&db](const QString& expected) {
        qint64 count = 0;
        sqlite3_progress_handler(DatabaseTestAccess::handle(db), 1, [](void* n) { ++*static_cast<qint64*>(n); return 0; }, &count);
        const QString next = CorrectionWriter::NextLineNumber(db);
        sqlite3_progress_handler(DatabaseTestAccess::handle(db), 0, nullptr, nullptr);
        [&] { QCOMPARE(next, expected); }();
        return count;
    };
    // Filed rows, as the import records them after its load, and an added one.
    fill(1, 100);
    st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DocNo"), S("7a")}});
    RecordLineNumbers(db);
    st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DocNo"), S("101")}});
    LineNumberStored(db, S("101"));
    steps(S("102"));
    const qint64 few = steps(S("102"));
    OtherProgram(db).exec(S("DELETE FROM Tran WHERE DocNo = '101'"));
    fill(101, 5000);
    RecordLineNumbers(db);
    st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DocNo"), S("5001")}});
    LineNumberStored(db, S("5001"));
    steps(S("5002"));
    QCOMPARE(steps(S("5002")), few);
}

// A database with 0, 1 or 2 added deductees and the last Tran row an added or a filed one, made
// by an earlier release (no record of its line numbers), imported by this one, or opened by a build
// that kept a record which may be stale: once opened, the last added row is deleted, two are added
// and the first of them deleted, then one more added. Each added row takes the largest line number
// of the rows present plus 1, as the earlier release gives it; each deletion removes one row.
void TestCorrectionWriter::lineNumbersAfterRemovals_data()
{
    QTest::addColumn<QString>("made");    // "earlier", "imported" or "stale"
    QTest::addColumn<int>("added");       // added deductees when it is opened
    QTest::addColumn<bool>("lastFiled");  // a filed row stored after them
    QTest::addColumn<QStringList>("numbers");   // of the two added, then of the one after
    for (const char* made : {"earlier", "imported", "stale"})
        for (const bool lastFiled : {false, true}) {
            if (lastFiled && QByteArray(made) == "imported")
                continue;   // an import stores its filed rows before any is added
            const char* last = lastFiled ? "last row filed" : "last row added";
            QTest::addRow("%s, none added, %s", made, last) << S(made) << 0 << lastFiled << QStringList{S("13"), S("14"), S("15")};
            QTest::addRow("%s, one added, %s", made, last) << S(made) << 1 << lastFiled << QStringList{S("13"), S("14"), S("15")};
            QTest::addRow("%s, two added, %s", made, last) << S(made) << 2 << lastFiled << QStringList{S("14"), S("15"), S("16")};
        }
}

void TestCorrectionWriter::lineNumbersAfterRemovals()
{
    QFETCH(QString, made);
    QFETCH(int, added);
    QFETCH(bool, lastFiled);
    QFETCH(QStringList, numbers);
    Statement st;
    Database& db = st.fx.db();
    for (const char* challan : {"1", "2"})
        st.fx.row(S("Challan"), {{S("Period"), S(challan)}});
    // Line numbers 10 to 12 in challan 1; 5 in challan 2.
    auto fileRow = [&st](const char* challan, int serial, const QString& docNo) {
        st.fx.row(S("Tran"), {{S("Period"), S(challan)}, {S("DDSrNo"), serial}, {S("DocNo"), docNo}});
    };
    for (int k = 1; k <= 3; ++k)
        fileRow("1", k, QString::number(9 + k));
    auto addedRow = [&](const QString& docNo) {
        // As the earlier release stores an added deductee: its placeholder and its "A" correction.
        const int serial = db.scalar(S("SELECT MAX(DDSrNo) FROM Tran WHERE Period = '1'")).toInt() + 1;
        fileRow("1", serial, docNo);
        st.fx.row(S("RTran"), {{S("Period"), S("1")}, {S("DDSrNo"), serial}, {S("DocNo"), docNo}, {S("Mode"), S("A")},
                               {S("PartyName"), S("Earlier")}});
    };
    DeducteeScreenValues in;
    in.challan = S("1");
    in.addMode = true;
    in.rName = S("Added");
    auto add = [&] { return SaveDeducteeCorrection(db, st.id, in); };
    if (made == u"imported") {
        fileRow("2", 1, S("5"));
        FiledLineNumbers filed;
        for (double v : {10.0, 11.0, 12.0, 5.0})
            filed.take(v);
        RecordLineNumbers(db, filed);
        for (int k = 0; k < added; ++k)
            add();
    } else {
        OtherProgram(db).exec(S("DROP TABLE TranLineRecord"));
        for (int k = 0; k < added; ++k)
            addedRow(QString::number(13 + k));
        if (lastFiled)
            fileRow("2", 1, S("5"));
        if (made == u"stale") {
            // Kept as the last row read and the highest number up to it, since made stale.
            OtherProgram(db).exec(S("CREATE TABLE TranLineNumbers (UpToRow LONG, Top DOUBLE)"));
            OtherProgram(db).exec(S("INSERT INTO TranLineNumbers SELECT MAX(rowid), 40 FROM Tran"));
        }
        db.invalidateSchema();
        RunOpeningList(st.session);
    }

    const auto tranRows = [&db] { return db.scalar(S("SELECT count(*) FROM Tran")).toInt(); };
    const auto remove = [&](qint64 serial, const QString& docNo) {
        const int before = tranRows();
        QCOMPARE(DeleteDeductee(db, st.id, S("1"), serial, docNo, std::nullopt), DeleteOutcome::RemovedAddedRow);
        QCOMPARE(tranRows(), before - 1);
        QCOMPARE(db.scalar(S("SELECT count(*) FROM Tran WHERE DocNo = ?"), {docNo}).toInt(), 0);
        QCOMPARE(db.scalar(S("SELECT count(*) FROM RTran WHERE DocNo = ?"), {docNo}).toInt(), 0);
    };
    if (added > 0)
        remove(3 + added, QString::number(12 + added));
    const SavedCorrection first = add();
    const SavedCorrection second = add();
    QCOMPARE(first.docNo, numbers[0]);
    QCOMPARE(second.docNo, numbers[1]);
    remove(first.ddSrNo, first.docNo);
    // The second stays, moved down to the first's serial, with its correction.
    QCOMPARE(db.scalar(S("SELECT DDSrNo FROM Tran WHERE DocNo = ?"), {second.docNo}).toLongLong(), first.ddSrNo);
    QCOMPARE(db.scalar(S("SELECT DDSrNo FROM RTran WHERE DocNo = ? AND Mode = 'A'"), {second.docNo}).toLongLong(),
             first.ddSrNo);
    QCOMPARE(add().docNo, numbers[2]);
    QCOMPARE(db.scalar(S("SELECT count(DISTINCT DocNo) = count(*) FROM Tran")).toInt(), 1);
}

// A bulk road (a workbook's import) that adds a deductee, removes it and adds another: the second
// row takes the rowid the first freed, and its line number is recorded at the bulk's end all the
// same, so the next deductee added does not take it again.
void TestCorrectionWriter::bulkRowStoredAfterARemoval()
{
    Statement st;
    Database& db = st.fx.db();
    st.fx.row(S("Challan"), {{S("Period"), S("1")}});
    for (int k = 1; k <= 3; ++k)
        st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DDSrNo"), k}, {S("DocNo"), QString::number(9 + k)}});
    RecordLineNumbers(db);
    DeducteeScreenValues in;
    in.challan = S("1");
    in.addMode = true;
    in.rName = S("Added");
    TranBulk bulk(db);
    const SavedCorrection first = SaveDeducteeCorrection(db, st.id, in);
    QCOMPARE(DeleteDeductee(db, st.id, S("1"), first.ddSrNo, first.docNo, std::nullopt), DeleteOutcome::RemovedAddedRow);
    const SavedCorrection second = SaveDeducteeCorrection(db, st.id, in);
    bulk.finish();
    QCOMPARE(second.docNo, S("13"));
    QCOMPARE(CorrectionWriter::NextLineNumber(db), S("14"));
}

QTEST_GUILESS_MAIN(TestCorrectionWriter)
#include "tst_correctionwriter.moc"

namespace {

// A 26Q statement of challans 1 and 2 as an earlier release leaves it: filed rows 10 to 13
// (challan 1, serials 1 to 4) and 6 to 9 (challan 2), its own record of line numbers
// (TranLineNumbers with UpToRow and Top) in place of this release's, and two added deductees that
// both hold line number 14: B (challan 1, serial 5) and A1 (`challanOfA1`, serial `serialOfA1`).
struct SharedNumber {
    Statement st;
    Database& db = st.fx.db();
    SharedNumber(const QString& challanOfA1, int serialOfA1)
    {
        OtherProgram(db).exec(S("DROP TABLE TranLineRecord"));
        OtherProgram(db).exec(S("CREATE TABLE TranLineNumbers (UpToRow LONG, Top DOUBLE)"));
        db.invalidateSchema();
        for (const char* challan : {"1", "2"})
            st.fx.row(S("Challan"), {{S("Period"), S(challan)}, {S("TdsAmt"), 100000}});
        for (int k = 1; k <= 4; ++k) {
            filed(S("1"), k, QString::number(9 + k));
            filed(S("2"), k, QString::number(5 + k));
        }
        added(S("1"), 5, S("B"));
        added(challanOfA1, serialOfA1, S("A1"));
        OtherProgram(db).exec(S("INSERT INTO TranLineNumbers SELECT MAX(rowid), 14 FROM Tran"));
    }
    void filed(const QString& challan, int serial, const QString& docNo)
    {
        st.fx.row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), challan}, {S("DDSrNo"), serial}, {S("DocNo"), docNo},
                              {S("PartyName"), S("Filed %1").arg(docNo)}, {S("Pan"), S("ABCPE1234F")}, {S("TaxAllot"), 100},
                              {S("TdsAmt"), 100}, {S("GrossAmt"), 1000}, {S("DocAmt"), 1000}, {S("Status"), S("2")},
                              {S("DocDt"), QDate(2020, 7, 10)}, {S("DedDt"), QDate(2020, 7, 10)}, {S("TdsRate"), 10}});
    }
    // As the earlier release stores an added deductee: its placeholder and its "A" correction.
    void added(const QString& challan, int serial, const QString& name)
    {
        st.fx.row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), challan}, {S("DDSrNo"), serial}, {S("DocNo"), S("14")},
                              {S("PartyName"), name}});
        st.fx.row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), challan}, {S("DDSrNo"), serial}, {S("DocNo"), S("14")},
                               {S("Mode"), S("A")}, {S("PartyName"), name}, {S("Pan"), S("ABCPE1234F")},
                               {S("TaxAllot"), 50}, {S("TdsAmt"), 50}, {S("GrossAmt"), 500}, {S("DocAmt"), 500},
                               {S("Status"), S("2")}, {S("DocDt"), QDate(2020, 7, 10)}, {S("DedDt"), QDate(2020, 7, 10)},
                               {S("TdsRate"), 10}});
    }
    // The editor's save of B (challan 1, serial 5, line number 14) with its regime flag "Yes".
    void saveRegimeFlagOfB()
    {
        DeducteeScreenValues in;
        in.challan = S("1");
        in.ddSrNo = S("5");
        in.docNo = S("14");
        in.rName = S("B");
        in.is115BacShown = true;
        in.is115Bac = S("Yes");
        SaveDeducteeCorrection(db, st.id, in);
    }
    QString lineOf(const QString& name) { return db.scalar(S("SELECT DocNo FROM Tran WHERE PartyName = ?"), {name}).toString(); }
    // Every RTran row, in the order stored: challan, serial, line number, mode, name.
    QStringList corrections()
    {
        QStringList out;
        for (const QVariantMap& r : db.rows(S("SELECT Period, DDSrNo, DocNo, Mode, PartyName FROM RTran ORDER BY rowid")))
            out << QStringList{r[S("Period")].toString(), r[S("DDSrNo")].toString(), r[S("DocNo")].toString(),
                               r[S("Mode")].toString(), r[S("PartyName")].toString()}
                       .join(QLatin1Char('|'));
        return out;
    }
};

} // namespace

// Line number 14, which an earlier release gave to two added deductees, is mended on opening: the
// one stored later takes the next free number with its correction and the opening names it; then
// the regime flag saved on one row, and a filed row deleted and brought back, change that row
// alone, and the correction file is written.
void TestCorrectionWriter::sharedLineNumbersMended_data()
{
    QTest::addColumn<QString>("challanOfA1");
    QTest::addColumn<int>("serialOfA1");
    QTest::newRow("in two challans") << S("2") << 5;
    QTest::newRow("in one challan") << S("1") << 6;
}

void TestCorrectionWriter::sharedLineNumbersMended()
{
    QFETCH(QString, challanOfA1);
    QFETCH(int, serialOfA1);
    SharedNumber f(challanOfA1, serialOfA1);
    Database& db = f.db;
    RunOpeningList(f.st.session);
    const QString said = CorrectionWriter::MendSharedLineNumbers(db).text;
    QCOMPARE(db.scalar(S("SELECT count(*) FROM (SELECT DocNo FROM Tran GROUP BY DocNo HAVING count(*) > 1)")).toInt(), 0);
    QCOMPARE(f.lineOf(S("B")), S("14"));
    QCOMPARE(f.lineOf(S("A1")), S("15"));
    QVERIFY2(said.contains(S("Challan %1, deductee %2: line number 14 is now 15.").arg(challanOfA1).arg(serialOfA1)),
             qPrintable(said));
    QCOMPARE(said.count(S(" is now ")), 1);
    QCOMPARE(CorrectionWriter::MendSharedLineNumbers(db).text, QString());   // said once
    QCOMPARE(CorrectionWriter::NextLineNumber(db), S("16"));
    // The earlier release's own record stays as it reads it.
    QVERIFY(db.columnExists(S("TranLineNumbers"), S("UpToRow")));
    const QStringList mended = f.corrections();
    QCOMPARE(mended, (QStringList{S("1|5|14|A|B"), S("%1|%2|15|A|A1").arg(challanOfA1).arg(serialOfA1)}));

    // The regime flag of B.
    f.saveRegimeFlagOfB();
    QCOMPARE(db.rows(S("SELECT PartyName FROM Tran WHERE Is115BAC = 'Y'")).size(), 1);
    QCOMPARE(db.scalar(S("SELECT PartyName FROM Tran WHERE Is115BAC = 'Y'")).toString(), S("B"));

    // A filed row of challan 2 deleted and brought back: the added rows keep their corrections.
    const QStringList before = f.corrections();
    QCOMPARE(DeleteDeductee(db, f.st.id, S("2"), 4, S("9"), std::nullopt), DeleteOutcome::MarkedDeleted);
    QCOMPARE(f.corrections().size(), before.size() + 1);
    QCOMPARE(f.corrections().mid(0, before.size()), before);
    UndeleteDeductee(db, f.st.id, S("2"), 4);
    QCOMPARE(f.corrections(), before);

    // The correction file's deductee records of both challans.
    WriterState w(f.st.session);
    w.correctionType = S("C3");
    for (int challan : {1, 2})
        WriteDeducteeRecords(w, 2, challan);
    QCOMPARE(w.lines.size(), 2);
}

// Where two rows hold one line number (as another program may leave them), every write of one
// deductee's values reaches that row alone: the regime flag, a filed row's deletion and its
// undelete, and the amount the undelete weighs.
void TestCorrectionWriter::writesReachTheirOwnRow()
{
    SharedNumber f(S("2"), 5);
    Database& db = f.db;
    // A filed row of challan 2 at serial 6 holds 14 as well, with its own amount.
    f.filed(S("2"), 6, S("14"));
    db.exec(S("UPDATE Tran SET TaxAllot = 70 WHERE Period = '2' AND DDSrNo = 6"));
    f.saveRegimeFlagOfB();
    QCOMPARE(db.scalar(S("SELECT group_concat(PartyName) FROM Tran WHERE Is115BAC = 'Y'")).toString(), S("B"));

    const QStringList before = f.corrections();
    QCOMPARE(DeleteDeductee(db, f.st.id, S("2"), 6, S("14"), std::nullopt), DeleteOutcome::MarkedDeleted);
    const QStringList deleted = f.corrections();
    QCOMPARE(deleted.mid(0, before.size()), before);
    QCOMPARE(deleted.size(), before.size() + 1);
    QVERIFY2(deleted.last().startsWith(S("2|6|14|D")), qPrintable(deleted.last()));
    QCOMPARE(DeletedRowAmount(db, S("2"), 6, S("14")).value_or(Money()), Money());   // the deletion's own 0
    UndeleteDeductee(db, f.st.id, S("2"), 6);
    QCOMPARE(f.corrections(), before);
    QCOMPARE(DeletedRowAmount(db, S("2"), 6, S("14")).value_or(Money()), Money::fromRupees(70));
}

// The earlier release reads its own record of line numbers (TranLineNumbers: UpToRow and Top) as it
// did, on a database this release made and opened: it finds it, or makes its own, and adds a row
// without an error; this release, opening the file again, sees the row it added.
void TestCorrectionWriter::earlierReleaseAddsAfterThisOne()
{
    Statement st;
    Database& db = st.fx.db();
    st.fx.row(S("Challan"), {{S("Period"), S("1")}});
    for (int k = 1; k <= 3; ++k)
        st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DDSrNo"), k}, {S("DocNo"), QString::number(9 + k)}});
    RunOpeningList(st.session);
    QCOMPARE(SaveDeducteeCorrection(db, st.id, [] {
                 DeducteeScreenValues in;
                 in.challan = S("1");
                 in.addMode = true;
                 in.rName = S("Added here");
                 return in;
             }()).docNo,
             S("13"));
    // The earlier release's reading and making of its record, as it runs them.
    const auto earlierNext = [&db] {
        if (!db.tableExists(S("TranLineNumbers")) || db.scalar(S("SELECT count(*) FROM TranLineNumbers")).toInt() == 0) {
            const QVariantList read = {db.scalar(S("SELECT MAX(rowid) FROM Tran")),
                                       db.scalar(S("SELECT MAX(v) FROM (SELECT val(DocNo) AS v FROM Tran)"
                                                   " WHERE v > -1000000001 AND v < 9999999999"))};
            OtherProgram(db)
                .exec(S("CREATE TABLE IF NOT EXISTS TranLineNumbers (UpToRow LONG, Top DOUBLE); DELETE FROM TranLineNumbers"))
                .exec(S("INSERT INTO TranLineNumbers (UpToRow, Top) VALUES (?, ?)"), read);
        }
        return db.scalar(S("SELECT MAX(v) FROM (SELECT Top AS v FROM TranLineNumbers UNION ALL"
                           " SELECT val(DocNo) FROM Tran WHERE rowid > (SELECT COALESCE(MAX(UpToRow), 0) FROM TranLineNumbers))"
                           " WHERE v > -1000000001 AND v < 9999999999"))
                   .toLongLong()
               + 1;
    };
    const qint64 next = earlierNext();
    QCOMPARE(next, qint64(14));
    st.fx.row(S("Tran"), {{S("Period"), S("1")}, {S("DDSrNo"), 5}, {S("DocNo"), QString::number(next)}});
    st.fx.row(S("RTran"), {{S("Period"), S("1")}, {S("DDSrNo"), 5}, {S("DocNo"), QString::number(next)}, {S("Mode"), S("A")}});
    // Opened here again: the record is read again from the rows, and the next number follows them.
    db.invalidateSchema();
    RunOpeningList(st.session);
    QCOMPARE(CorrectionWriter::NextLineNumber(db), S("15"));
}

namespace {

// A 26Q statement of challan 1 with filed rows 10 to 12 of three parties, both records made as
// this release makes them (the line numbers by the import, the parties by the PAN window).
struct RecordedStatement {
    Statement st;
    Database& db = st.fx.db();
    RecordedStatement()
    {
        st.fx.row(S("Challan"), {{S("Period"), S("1")}, {S("TdsAmt"), 100000}});
        for (int k = 1; k <= 3; ++k)
            filed(k, QString::number(9 + k), S("Filed %1").arg(k));
        RecordLineNumbers(db);
        RecordPartyBuckets(db);
    }
    void filed(int serial, const QString& docNo, const QString& name, const QString& challan = S("1"))
    {
        st.fx.row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), challan}, {S("DDSrNo"), serial}, {S("DocNo"), docNo},
                              {S("PartyName"), name}, {S("Pan"), S("ABCPE1234F")}, {S("TaxAllot"), 100},
                              {S("TdsAmt"), 100}, {S("GrossAmt"), 1000}, {S("DocAmt"), 1000}, {S("Status"), S("2")},
                              {S("DocDt"), QDate(2020, 7, 10)}, {S("DedDt"), QDate(2020, 7, 10)}, {S("TdsRate"), 10}});
    }
    SavedCorrection add(const QString& name)
    {
        DeducteeScreenValues in;
        in.challan = S("1");
        in.addMode = true;
        in.rName = name;
        in.rPan = S("ABCPE1234F");
        return SaveDeducteeCorrection(db, st.id, in);
    }
    // Filed rows at 13 to 18 (serials 4 to 9), and eight deductees another program added at the
    // numbers of filed rows (10 to 17, serials 20 to 27), each with its "A" correction.
    void addedAtFiledNumbers()
    {
        for (int k = 4; k <= 9; ++k)
            filed(k, QString::number(9 + k), S("Filed %1").arg(k));
        for (int k = 0; k < 8; ++k) {
            const QString docNo = QString::number(10 + k);
            OtherProgram(db)
                .exec(S("INSERT INTO Tran (Glcd, Period, DDSrNo, DocNo, PartyName) VALUES (1, '1', ?, ?, 'Other')"), {20 + k, docNo})
                .exec(S("INSERT INTO RTran (Glcd, Period, DDSrNo, DocNo, Mode, PartyName, Status) VALUES (1, '1', ?, ?, 'A', 'Other', '2')"),
                      {20 + k, docNo});
        }
    }
    // Whether a line number is held by more than one Tran row, as val reads them.
    int numbersHeldTwice()
    {
        return db.scalar(S("SELECT count(*) FROM (SELECT val(DocNo) FROM Tran GROUP BY val(DocNo) HAVING count(*) > 1)")).toInt();
    }
    // The party record as the PAN window finds it: sound, and counting every party there is.
    void partiesWhole()
    {
        if (!PartyBucketsSound(db))
            QVERIFY(MakePartyRecord(db));
        QVERIFY(PartyBucketsSound(db));
        QCOMPARE(db.scalar(S("SELECT SUM(Parties) FROM TranPartyBuckets")).toLongLong(),
                 db.scalar(S("SELECT count(*) FROM (SELECT 1 FROM Tran GROUP BY PartyName, Pan)")).toLongLong());
    }
};

} // namespace

// A record kept beside Tran that cannot be used (emptied, of another shape, without its index,
// holding what this program never records) is no reason to refuse an addition: each is stored
// with a line number no other row holds, nothing is said, and the record is whole again after
// them (the line record made again where the number is given; the party record set aside and
// made again where the PAN window next lists the parties).
void TestCorrectionWriter::additionsOnDamagedRecords_data()
{
    QTest::addColumn<QString>("damage");   // statements, ";" between them
    QTest::newRow("the party record emptied") << S("DELETE FROM TranPartyBuckets");
    QTest::newRow("the party record reshaped") << S("ALTER TABLE TranPartyBuckets RENAME COLUMN Parties TO Counted");
    QTest::newRow("the party record without its index") << S("DROP INDEX idxTranPartyBuckets");
    QTest::newRow("the party record without the index of parties") << S("DROP INDEX idxTranParty");
    QTest::newRow("the party record counting halves") << S("UPDATE TranPartyBuckets SET Parties = Parties + 0.5");
    QTest::newRow("the party record with two first buckets")
        << S("INSERT INTO TranPartyBuckets (Name, Pan, Parties) VALUES (NULL, NULL, 0)");
    QTest::newRow("the line record without its unique index") << S("DROP INDEX idxTranLineRecordAdded");
    QTest::newRow("the line record without its index") << S("DROP INDEX idxTranLineRecord");
    QTest::newRow("the line record without DocNo") << S("ALTER TABLE TranLineRecord DROP COLUMN DocNo");
    QTest::newRow("the line record with text numbers") << S("UPDATE TranLineRecord SET Number = CAST(Number AS TEXT)");
    QTest::newRow("the line record with a text number below")
        << S("INSERT INTO TranLineRecord (Number, Added, DocNo) VALUES ('9', 1, '9')");
    QTest::newRow("the line record emptied") << S("DELETE FROM TranLineRecord");
    QTest::newRow("the line record a view") << S("DROP TABLE TranLineRecord; CREATE VIEW TranLineRecord AS SELECT 1 AS Number");
    QTest::newRow("both records reshaped")
        << S("ALTER TABLE TranPartyBuckets RENAME COLUMN Parties TO Counted; ALTER TABLE TranLineRecord RENAME COLUMN Added TO Adds");
    // Records as this program shapes them, whose upkeep the engine refuses part-way.
    QTest::newRow("the line record refusing a number")
        << S("CREATE TRIGGER trgRefused BEFORE INSERT ON TranLineRecord BEGIN SELECT RAISE(ABORT, 'refused'); END");
    QTest::newRow("the party record refusing a count")
        << S("CREATE TRIGGER trgRefused BEFORE UPDATE ON TranPartyBuckets BEGIN SELECT RAISE(ABORT, 'refused'); END");
}

void TestCorrectionWriter::additionsOnDamagedRecords()
{
    QFETCH(QString, damage);
    RecordedStatement f;
    Database& db = f.db;
    OtherProgram(db).exec(damage);
    QStringList numbers;
    for (int k = 1; k <= 3; ++k)
        numbers << f.add(S("Added %1").arg(k)).docNo;
    QCOMPARE(numbers, (QStringList{S("13"), S("14"), S("15")}));
    QCOMPARE(db.scalar(S("SELECT count(*) FROM Tran")).toInt(), 6);
    QCOMPARE(db.scalar(S("SELECT count(*) FROM RTran WHERE Mode = 'A'")).toInt(), 3);
    QCOMPARE(f.numbersHeldTwice(), 0);
    QCOMPARE(f.st.fakes.messages.texts(), QStringList());
    // The line record whole: the opening finds nothing to read again, and the next number follows.
    QVERIFY(!CheckLineRecord(db));
    QCOMPARE(CorrectionWriter::NextLineNumber(db), S("16"));
    f.partiesWhole();
    // A deletion of an added deductee goes on as well, the records following it.
    const SavedCorrection last = f.add(S("Added 4"));
    QCOMPARE(DeleteDeductee(db, f.st.id, S("1"), last.ddSrNo, last.docNo, std::nullopt), DeleteOutcome::RemovedAddedRow);
    QCOMPARE(CorrectionWriter::NextLineNumber(db), S("16"));
    f.partiesWhole();
}

// Another program writes Tran after this release recorded its line numbers (filed 10 to 12, and
// 13 added here): it adds a deductee at the highest + 2 (in any spelling val reads as that
// number), removes a row in the middle, or moves the number of the deductee added here. The next
// additions take numbers no row holds, and the correction file's deductee records are one a
// correction.
void TestCorrectionWriter::additionsAfterAnotherProgram_data()
{
    QTest::addColumn<QString>("written");   // statements, ";" between them
    QTest::addColumn<QStringList>("numbers");   // of the next three additions
    // A deductee added as another program adds one: its placeholder and its "A" correction.
    const auto added = [](const char* docNo, int serial) {
        return S("INSERT INTO Tran (Glcd, Period, DDSrNo, DocNo, PartyName) VALUES (1, '1', %2, '%1', 'Other %2');"
                 "INSERT INTO RTran (Glcd, Period, DDSrNo, DocNo, Mode, PartyName, Status)"
                 " VALUES (1, '1', %2, '%1', 'A', 'Other %2', '2')")
            .arg(S(docNo), QString::number(serial));
    };
    const auto addedAt = [&added](const char* docNo) { return added(docNo, 9); };
    QTest::newRow("added at the highest + 2") << addedAt("15") << QStringList{S("14"), S("16"), S("17")};
    QTest::newRow("added at the highest + 2, with a leading zero") << addedAt("015") << QStringList{S("14"), S("16"), S("17")};
    QTest::newRow("added at the highest + 2, with a blank before") << addedAt(" 15") << QStringList{S("14"), S("16"), S("17")};
    QTest::newRow("added at the highest + 2, as a fraction") << addedAt("15.0") << QStringList{S("14"), S("16"), S("17")};
    QTest::newRow("added at the highest + 2, with a blank after") << addedAt("15 ") << QStringList{S("14"), S("16"), S("17")};
    QTest::newRow("a middle row removed") << S("DELETE FROM Tran WHERE DocNo = '11'") << QStringList{S("14"), S("15"), S("16")};
    QTest::newRow("the added row's number moved up")
        << S("UPDATE Tran SET DocNo = '16' WHERE DocNo = '13'; UPDATE RTran SET DocNo = '16' WHERE DocNo = '13'")
        << QStringList{S("14"), S("15"), S("17")};
    QTest::newRow("the earlier release adds two and deletes the first")
        << added("14", 8) + S(";") + added("15", 9) + S(";DELETE FROM Tran WHERE DocNo = '14'; DELETE FROM RTran WHERE DocNo = '14'")
        << QStringList{S("14"), S("16"), S("17")};
    QTest::newRow("all three")
        << addedAt("15") + S(";DELETE FROM Tran WHERE DocNo = '11';")
               + S("UPDATE Tran SET DocNo = '18' WHERE DocNo = '13'; UPDATE RTran SET DocNo = '18' WHERE DocNo = '13'")
        << QStringList{S("14"), S("19"), S("20")};
}

void TestCorrectionWriter::additionsAfterAnotherProgram()
{
    QFETCH(QString, written);
    QFETCH(QStringList, numbers);
    RecordedStatement f;
    Database& db = f.db;
    QCOMPARE(f.add(S("Added here")).docNo, S("13"));
    OtherProgram(db).exec(written);
    QStringList taken;
    for (int k = 1; k <= numbers.size(); ++k)
        taken << f.add(S("Added after %1").arg(k)).docNo;
    QCOMPARE(taken, numbers);
    QCOMPARE(f.numbersHeldTwice(), 0);
    // Each correction of the challan written once: no filed row shares its number.
    WriterState w(f.st.session);
    w.correctionType = S("C3");
    WriteDeducteeRecords(w, 2, 1);
    QCOMPARE(qsizetype(w.lines.size()), qsizetype(db.scalar(S("SELECT count(*) FROM RTran WHERE Period = '1'")).toInt()));
}

// Many added deductees holding numbers filed rows hold (another program added them): the opening's
// mend gives each a number no row holds, its correction with it, tells its progress as it goes,
// names the first few in the message and lists every one beside it.
void TestCorrectionWriter::manyMendedNumbersListedBeside()
{
    RecordedStatement f;
    Database& db = f.db;
    f.addedAtFiledNumbers();
    QList<int> told;
    const CorrectionWriter::MendedLineNumbers said =
        CorrectionWriter::MendSharedLineNumbers(db, [&told](int permille) { told << permille; });
    QCOMPARE(f.numbersHeldTwice(), 0);
    // Each moved row's correction moved with it: every correction reaches one row of its challan.
    QCOMPARE(db.scalar(S("SELECT count(*) FROM RTran r JOIN Tran t ON t.Period = r.Period AND t.DDSrNo = r.DDSrNo"
                         " AND t.DocNo = r.DocNo WHERE r.Mode = 'A'"))
                 .toInt(),
             8);
    QCOMPARE(db.scalar(S("SELECT group_concat(DocNo, ' ') FROM (SELECT DocNo FROM Tran WHERE DDSrNo >= 20 ORDER BY DDSrNo)")).toString(),
             S("19 20 21 22 23 24 25 26"));
    QVERIFY(!told.isEmpty());
    QVERIFY(std::is_sorted(told.cbegin(), told.cend()));
    QCOMPARE(told.last(), 1000);
    QCOMPARE(said.text.count(S(" is now ")), 5);
    QVERIFY2(said.text.endsWith(S("and 3 more, listed under Show Details.")), qPrintable(said.text));
    QCOMPARE(said.detail.count(S(" is now ")), 8);
    for (int k = 0; k < 8; ++k)
        QVERIFY2(said.detail.contains(S("Challan 1, deductee %1: line number %2 is now %3.").arg(20 + k).arg(10 + k).arg(19 + k)),
                 qPrintable(said.detail));
}

// The mend's numbers pass over one another program holds in any spelling, and over numbers the
// deductees it moves held before; the record it keeps gives the number the rows themselves give.
void TestCorrectionWriter::mendPassesNumbersHeld_data()
{
    QTest::addColumn<QString>("held");
    QTest::addColumn<QString>("given");
    QTest::newRow("none") << QString() << S("19 20 21 22 23 24 25 26");
    QTest::newRow("its digits") << S("21") << S("19 20 22 23 24 25 26 27");
    QTest::newRow("a blank after") << S("21 ") << S("19 20 22 23 24 25 26 27");
    QTest::newRow("a nought before") << S("021") << S("19 20 22 23 24 25 26 27");
    QTest::newRow("letters after") << S("21abc") << S("19 20 22 23 24 25 26 27");
    QTest::newRow("the first") << S("19") << S("20 21 22 23 24 25 26 27");
    QTest::newRow("the last") << S("26") << S("19 20 21 22 23 24 25 27");
    QTest::newRow("a fraction") << S("21.0") << S("19 20 22 23 24 25 26 27");
}

void TestCorrectionWriter::mendPassesNumbersHeld()
{
    QFETCH(QString, held);
    QFETCH(QString, given);
    RecordedStatement f;
    Database& db = f.db;
    // The record read again after the added rows (its highest 18); then a row of the other
    // program's own at `held`, above the record.
    f.addedAtFiledNumbers();
    RecordLineNumbers(db);
    if (!held.isEmpty())
        OtherProgram(db).exec(S("INSERT INTO Tran (Glcd, Period, DDSrNo, DocNo, PartyName) VALUES (1, '1', 40, ?, 'Held')"), {held});
    const CorrectionWriter::MendedLineNumbers said = CorrectionWriter::MendSharedLineNumbers(db);
    QCOMPARE(f.numbersHeldTwice(), 0);
    QCOMPARE(db.scalar(S("SELECT group_concat(DocNo, ' ') FROM (SELECT DocNo FROM Tran WHERE DDSrNo BETWEEN 20 AND 27 ORDER BY DDSrNo)"))
                 .toString(),
             given);
    QCOMPARE(db.scalar(S("SELECT count(*) FROM RTran r JOIN Tran t ON t.Period = r.Period AND t.DDSrNo = r.DDSrNo"
                         " AND t.DocNo = r.DocNo WHERE r.Mode = 'A'"))
                 .toInt(),
             8);
    QCOMPARE(said.detail.count(S(" is now ")), 8);
    // The record kept, and one read again from the rows, alike: the next number and every added
    // row's number it counts (the moved rows' old numbers no longer among them).
    const QString next = CorrectionWriter::NextLineNumber(db);
    QCOMPARE(next, QString::number(given.split(QLatin1Char(' ')).last().toInt() + 1));
    const QString recordSql = S("SELECT group_concat(Number || ':' || ifnull(Added, '-'), ' ') FROM"
                                " (SELECT Number, Added FROM TranLineRecord WHERE Added IS NOT NULL ORDER BY Number)");
    const QString kept = db.scalar(recordSql).toString();
    OtherProgram(db).exec(S("DROP TABLE TranLineRecord"));
    QCOMPARE(CorrectionWriter::NextLineNumber(db), next);
    QCOMPARE(kept, db.scalar(recordSql).toString());
    // Added again: each takes a number no row holds.
    QCOMPARE(f.add(S("Added after")).docNo, next);
    QCOMPARE(f.numbersHeldTwice(), 0);
}
