// Tran's rows and the records kept beside them are written by one writer (session/TranRows), a
// rule the database engine keeps where statements are prepared: each spelling of a write around
// the writer, planted at run time through the program's own Database, is refused in plain words
// and found as a fault of the program, with nothing stored; reads, the other columns, the
// temporary and attached databases and another program's connection stay free; the writer's own
// statements keep their right where the engine prepares them again; a bulk road that forgets its
// end is found, its rows' records made whole all the same.
#include "platform/Database.h"
#include "session/LineNumbers.h"
#include "session/PartyBuckets.h"
#include "session/Session.h"
#include "session/TranRows.h"
#include "DatabaseTestAccess.h"
#include "FixtureDb.h"
#include "OtherProgram.h"
#include "TestHome.h"
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <functional>
#include <optional>

using namespace mendora;
using namespace mendora::test;

namespace {

QString S(const char* text) { return QString::fromUtf8(text); }

using Plant = std::function<void(Database&)>;

// A 26Q statement: challan 1 with filed rows at line numbers 1 to 3, two parties, and both records
// made by the writer as the program leaves them.
struct Statement {
    Session session;
    FixtureDb fx;
    Database& db = fx.db();
    explicit Statement(const TestHome& home) : fx(home, session, S("26Q"), S("2023-2024"), S("Q1"))
    {
        fx.row(S("Challan"), {{S("Period"), S("1")}});
        const char* parties[][2] = {{"Asha Rao", "ABCPR1234A"}, {"Asha Rao", "ABCPR1234A"}, {"Vikram Iyer", "ABCPI5678B"}};
        for (int k = 0; k < 3; ++k)
            fx.row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DDSrNo"), k + 1}, {S("DocNo"), QString::number(k + 1)},
                               {S("PartyName"), S(parties[k][0])}, {S("Pan"), S(parties[k][1])}});
        RecordLineNumbers(db);
        RecordPartyBuckets(db);
    }
    // Everything the working database holds in Tran and the records beside it, and its layout.
    QStringList contents()
    {
        QStringList out = DumpTable(db, S("sqlite_master"), S("type, name"), {S("type"), S("name"), S("sql")});
        for (const char* table : {"Tran", "TranLineRecord", "TranPartyBuckets"})
            out << DumpTable(db, S(table), S("rowid"), {S("rowid"), S("*")});
        return out;
    }
    // The parties the buckets count, and those of the rows.
    std::pair<qint64, qint64> parties()
    {
        return {db.scalar(S("SELECT SUM(Parties) FROM TranPartyBuckets")).toLongLong(),
                db.scalar(S("SELECT count(*) FROM (SELECT 1 FROM Tran GROUP BY PartyName, Pan)")).toLongLong()};
    }
};

const QStringList kAddedColumns = {S("Glcd"), S("Period"), S("DDSrNo"), S("DocNo"), S("PartyName"), S("Pan")};

// Stores an added deductee's row the way the editors do: through the writer's statement, its line
// number the next one.
void StoreAdded(Database& db, qint64 serial, const QString& name)
{
    const QString docNo = QString::number(NextTranLineNumber(db));
    KeptStatement::Loan q = TranRowStatement(db, kAddedColumns)->lend();
    q->bindWhole(0, 1);
    q->bindText(1, S("1"));
    q->bindWhole(2, serial);
    q->bindText(3, docNo);
    q->bindText(4, name);
    q->bindNull(5);
    q.run();
    TranRowStored(db, docNo);
}

void Exec(Database& db, const char* sql) { db.exec(S(sql)); }

} // namespace

class TstTranWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedOutsideTheWriter_data();
    void refusedOutsideTheWriter();
    void freeOutsideTheWriter_data();
    void freeOutsideTheWriter();
    void anotherProgramWritesFreely();
    void wizardDatabaseHasATranOfItsOwn();
    void writerKeepsItsRightWhenPreparedAgain_data();
    void writerKeepsItsRightWhenPreparedAgain();
    void forgottenFinish_data();
    void forgottenFinish();

private:
    TestHome m_home;
};

void TstTranWriter::refusedOutsideTheWriter_data()
{
    QTest::addColumn<Plant>("plant");
    QTest::addColumn<QString>("named");   // what the refusal says was refused
    const QString stored = S("storing a row of Tran");
    const QString removed = S("removing rows of Tran");
    // Tran's rows stored, however the statement is come by.
    QTest::newRow("the row sink's own insert")
        << Plant([](Database& db) {
               // What the import's sink of rows prepares where it is not given the writer's statement.
               TypedInsert row(db, S("Tran"), {S("Period"), S("DocNo"), S("DDSrNo")});
               row.run({S("1"), S("4"), 4});
           })
        << stored;
    QTest::newRow("prepared(db, table, InsertSql(...))")
        << Plant([](Database& db) {
               const QString table = S("Tran");
               const QStringList names = {S("Period"), S("DocNo")};
               KeptStatement::Loan q = db.keptStatement(table, InsertSql(table, names), names)->lend();
               q->bindText(0, S("1"));
               q->bindText(1, S("4"));
               q.run();
           })
        << stored;
    QTest::newRow("a kept insert") << Plant([](Database& db) { db.keptInsert(S("Tran"), {S("DocNo")})->lend().run(); }) << stored;
    QTest::newRow("the writer's kept insert asked for outside it")
        << Plant([](Database& db) {
               // The same text the writer's statement has: its kept statement is not lent here.
               TranRowStatement(db, kAddedColumns);
               KeptStatement::Loan q = db.keptInsert(S("Tran"), kAddedColumns)->lend();
               q.run();
           })
        << stored;
    QTest::newRow("the typed writer") << Plant([](Database& db) { db.insert(S("Tran"), {{S("DocNo"), S("4")}}); }) << stored;
    QTest::newRow("a table name in a variable")
        << Plant([](Database& db) {
               const QString table = S("Tran");
               db.exec(S("DELETE FROM ") + table + S(" WHERE rowid = ?"), {1});
           })
        << removed;
    QTest::newRow("the name in another case, bracketed")
        << Plant([](Database& db) { Exec(db, "delete from [tran] where rowid = 1"); }) << removed;
    QTest::newRow("the name quoted, of the main database")
        << Plant([](Database& db) { Exec(db, "INSERT INTO main.\"Tran\" (DocNo) VALUES ('4')"); }) << stored;
    QTest::newRow("replace") << Plant([](Database& db) { Exec(db, "REPLACE INTO Tran (rowid, DocNo) VALUES (1, '9')"); })
                             << stored;
    QTest::newRow("insert or ignore from a select")
        << Plant([](Database& db) { Exec(db, "INSERT OR IGNORE INTO Tran (Period, DocNo) SELECT Period, '4' FROM Challan"); })
        << stored;
    QTest::newRow("every row removed") << Plant([](Database& db) { Exec(db, "DELETE FROM Tran"); }) << removed;
    QTest::newRow("the table dropped") << Plant([](Database& db) { Exec(db, "DROP TABLE Tran"); }) << removed;
    QTest::newRow("a cursor that removes")
        << Plant([](Database& db) {
               RowCursor q(db, S("DELETE FROM Tran WHERE rowid = 1 RETURNING rowid"));
               q.next();
           })
        << removed;
    QTest::newRow("a statement of a trigger")
        << Plant([](Database& db) {
               Exec(db, "CREATE TEMP TABLE Scratch (x)");
               Exec(db, "CREATE TEMP TRIGGER ScratchAdded AFTER INSERT ON Scratch BEGIN DELETE FROM Tran; END");
               Exec(db, "INSERT INTO Scratch VALUES (1)");
           })
        << removed;
    // A column that places a row, alone or among others.
    for (const char* column : {"DocNo", "Period", "DDSrNo", "PartyName", "Pan"})
        QTest::addRow("%s set", column) << Plant([column](Database& db) {
            db.exec(QStringLiteral("UPDATE Tran SET Glcd = 1, %1 = ? WHERE rowid = 1").arg(S(column).toLower()), {S("9")});
        }) << QStringLiteral("changing Tran.%1").arg(S(column));
    QTest::newRow("a typed update") << Plant([](Database& db) {
        db.update(S("Tran"), {{S("PartyName"), S("Someone")}}, S("rowid = ?"), {1});
    }) << S("changing Tran.PartyName");
    // The records kept beside Tran: any write, and their tables and indexes.
    QTest::newRow("a count of the party buckets")
        << Plant([](Database& db) { Exec(db, "UPDATE TranPartyBuckets SET Parties = Parties + 1"); })
        << S("changing TranPartyBuckets.Parties");
    QTest::newRow("a line number recorded")
        << Plant([](Database& db) { Exec(db, "INSERT INTO TranLineRecord (Number, Added, DocNo) VALUES (7, 1, '7')"); })
        << S("storing a row of TranLineRecord");
    QTest::newRow("the line record emptied")
        << Plant([](Database& db) { Exec(db, "DELETE FROM TranLineRecord"); }) << S("removing rows of TranLineRecord");
    QTest::newRow("a record dropped")
        << Plant([](Database& db) { Exec(db, "DROP TABLE TranPartyBuckets"); }) << S("dropping the record TranPartyBuckets");
    QTest::newRow("a record made")
        << Plant([](Database& db) { Exec(db, "CREATE TABLE TranPartyCounts (Name, Pan, Parties)"); })
        << S("making the record TranPartyCounts");
    QTest::newRow("a record altered")
        << Plant([](Database& db) { Exec(db, "ALTER TABLE TranLineRecord ADD COLUMN Extra"); })
        << S("altering the record TranLineRecord");
    QTest::newRow("a record renamed")
        << Plant([](Database& db) { Exec(db, "ALTER TABLE TranPartyBuckets RENAME TO Buckets"); })
        << S("altering the record TranPartyBuckets");
    QTest::newRow("a record's index dropped")
        << Plant([](Database& db) { Exec(db, "DROP INDEX idxTranLineRecordAdded"); })
        << S("dropping an index of the record TranLineRecord");
    QTest::newRow("a record indexed")
        << Plant([](Database& db) { Exec(db, "CREATE INDEX idxByDocNo ON TranLineRecord (DocNo)"); })
        << S("indexing the record TranLineRecord");
    QTest::newRow("a view in a record's place")
        << Plant([](Database& db) { Exec(db, "CREATE VIEW TranLineView AS SELECT 1 AS Number"); })
        << S("making the record TranLineView");
    // A trigger on them, whose statements would run with the writer's own.
    QTest::newRow("a trigger on Tran that counts")
        << Plant([](Database& db) {
               Exec(db, "CREATE TRIGGER trgCounted AFTER INSERT ON Tran BEGIN UPDATE TranPartyBuckets SET Parties = Parties + 1; END");
           })
        << S("making a trigger on Tran");
    QTest::newRow("a temporary trigger on Tran")
        << Plant([](Database& db) { Exec(db, "CREATE TEMP TRIGGER trgGone AFTER DELETE ON main.Tran BEGIN SELECT 1; END"); })
        << S("making a trigger on Tran");
    QTest::newRow("a trigger on a record")
        << Plant([](Database& db) {
               Exec(db, "CREATE TRIGGER trgRecord BEFORE DELETE ON TranLineRecord BEGIN SELECT RAISE(IGNORE); END");
           })
        << S("making a trigger on TranLineRecord");
}

void TstTranWriter::refusedOutsideTheWriter()
{
    QFETCH(Plant, plant);
    QFETCH(QString, named);
    Statement st(m_home);
    const QStringList before = st.contents();
    DatabaseTestAccess::ExpectedFaults faults;
    std::optional<DbError> refusal;
    try {
        plant(st.db);
    } catch (const DbError& e) {
        refusal = e;
    }
    QVERIFY2(refusal, "the write went through");
    // In plain words, naming what was refused, never the engine's.
    QVERIFY(refusal->showable());
    QVERIFY2(refusal->message().contains(named), qPrintable(refusal->message()));
    QVERIFY(!refusal->message().contains(S("authorized"), Qt::CaseInsensitive));
    // A fault of the program, which a test meets: once, with the statement.
    const QStringList found = faults.take();
    QCOMPARE(found.size(), 1);
    QVERIFY2(found.first().contains(named) && found.first().contains(u'['), qPrintable(found.first()));
    QCOMPARE(st.contents(), before);
    // The writer goes on as before.
    StoreAdded(st.db, 4, S("After"));
    QCOMPARE(NextTranLineNumber(st.db), 5);
    QVERIFY(faults.take().isEmpty());
}

void TstTranWriter::freeOutsideTheWriter_data()
{
    QTest::addColumn<Plant>("plant");
    QTest::newRow("reads") << Plant([](Database& db) {
        db.scalar(S("SELECT count(*) FROM Tran"));
        db.scalar(S("SELECT SUM(Parties) FROM TranPartyBuckets"));
        RowCursor q(db, S("SELECT Number FROM TranLineRecord"));
        while (q.next()) {
        }
    });
    QTest::newRow("a corrected PAN") << Plant([](Database& db) { Exec(db, "UPDATE Tran SET PartyRef = 'ABCPZ9999Z' WHERE rowid = 1"); });
    QTest::newRow("columns that place no row")
        << Plant([](Database& db) { db.update(S("Tran"), {{S("IsPanValid"), true}, {S("TaxAllot"), 10}}, S("rowid = ?"), {2}); });
    QTest::newRow("an upgrade's column and index of Tran") << Plant([](Database& db) {
        Exec(db, "ALTER TABLE Tran ADD COLUMN Extra TEXT(3)");
        Exec(db, "CREATE INDEX idxTranExtra ON Tran (Extra)");
        Exec(db, "DROP INDEX idxTranExtra");
    });
    QTest::newRow("a trigger on another table") << Plant([](Database& db) {
        Exec(db, "CREATE TRIGGER trgRefused BEFORE UPDATE ON RTran BEGIN SELECT RAISE(ABORT, 'refused'); END");
        Exec(db, "DROP TRIGGER trgRefused");
    });
    QTest::newRow("a temporary table of that name") << Plant([](Database& db) {
        Exec(db, "CREATE TEMP TABLE TranScratch (Row INTEGER PRIMARY KEY)");
        Exec(db, "INSERT INTO temp.TranScratch (Row) SELECT rowid FROM Tran");
        Exec(db, "DELETE FROM temp.TranScratch");
        Exec(db, "DROP TABLE temp.TranScratch");
    });
    QTest::newRow("an attached database's Tran") << Plant([](Database& db) {
        const QString other = db.path() + S(".other");
        db.attach(other, S("other"));
        Exec(db, "CREATE TABLE other.Tran (DocNo TEXT)");
        Exec(db, "INSERT INTO other.Tran (DocNo) SELECT DocNo FROM main.Tran");
        Exec(db, "UPDATE other.Tran SET DocNo = '9'");
        db.detach(S("other"));
    });
}

void TstTranWriter::freeOutsideTheWriter()
{
    QFETCH(Plant, plant);
    Statement st(m_home);
    DatabaseTestAccess::ExpectedFaults faults;
    plant(st.db);
    QCOMPARE(faults.take(), QStringList());
}

// Another program's connection (a raw one, or a second Qt connection without the program's
// hook) is not the program's: it writes Tran as it likes, and the writer meets it where it reads.
void TstTranWriter::anotherProgramWritesFreely()
{
    Statement st(m_home);
    DatabaseTestAccess::ExpectedFaults faults;
    OtherProgram(st.db).exec(S("INSERT INTO Tran (Glcd, Period, DDSrNo, DocNo) VALUES (1, '1', 4, '4')"));
    {
        QSqlDatabase other = QSqlDatabase::addDatabase(S("QSQLITE"), S("another program"));
        other.setDatabaseName(st.db.path());
        QVERIFY(other.open());
        QSqlQuery q(other);
        QVERIFY(q.exec(S("UPDATE Tran SET DocNo = '6' WHERE DocNo = '4'")));
        QVERIFY(q.exec(S("DELETE FROM TranPartyBuckets")));
    }
    QSqlDatabase::removeDatabase(S("another program"));
    QCOMPARE(st.db.scalar(S("SELECT count(*) FROM Tran WHERE DocNo = '6'")).toInt(), 1);
    QCOMPARE(faults.take(), QStringList());
}

// The wizard's database (a layout of its own) has a table named tran that is not the statement's:
// the rule holds on working databases alone.
void TstTranWriter::wizardDatabaseHasATranOfItsOwn()
{
    const QString path = m_home.file(S("Form.sys"));
    DatabaseTestAccess::ExpectedFaults faults;
    {
        Database wizard;
        QVERIFY(wizard.open(path, nullptr, nullptr, Database::Layout::Wizard));
        Exec(wizard, "CREATE TABLE tran (Period TEXT(6), PAN TEXT(10))");
        Exec(wizard, "INSERT INTO tran (Period, PAN) VALUES ('1', 'ABCPE1234F')");
        Exec(wizard, "DELETE FROM tran");
        Exec(wizard, "INSERT INTO tran (Period, PAN) VALUES ('2', 'ABCPE1234F')");
    }
    QCOMPARE(faults.take(), QStringList());
    // The same file opened as a working database is kept by the rule.
    Database working;
    QVERIFY(working.open(path));
    QVERIFY_THROWS_EXCEPTION(DbError, Exec(working, "DELETE FROM tran"));
    QCOMPARE(faults.take().size(), 1);
    QCOMPARE(working.scalar(S("SELECT count(*) FROM tran")).toInt(), 1);
}

// The writer hands out statements that others step (the editors' added row, the import's rows): a
// change of the schema between their preparation and their step makes the engine prepare them
// again, with the right they were prepared with.
void TstTranWriter::writerKeepsItsRightWhenPreparedAgain_data()
{
    QTest::addColumn<Plant>("change");
    QTest::newRow("an index of Tran made") << Plant([](Database& db) { Exec(db, "CREATE INDEX idxTranCert ON Tran (CertNo)"); });
    QTest::newRow("a column added") << Plant([](Database& db) { Exec(db, "ALTER TABLE Tran ADD COLUMN Extra TEXT(3)"); });
    QTest::newRow("another program's table") << Plant([](Database& db) { OtherProgram(db).exec(S("CREATE TABLE Elsewhere (x)")); });
}

void TstTranWriter::writerKeepsItsRightWhenPreparedAgain()
{
    QFETCH(Plant, change);
    Statement st(m_home);
    DatabaseTestAccess::ExpectedFaults faults;
    // The editors' road: an added row through the writer's kept statement.
    const std::shared_ptr<KeptStatement> added = TranRowStatement(st.db, kAddedColumns);
    StoreAdded(st.db, 4, S("First"));
    // The import's road: its rows through the writer's insert.
    const std::unique_ptr<TypedInsert> filed = FiledTranRows(st.db, {S("Period"), S("DDSrNo"), S("DocNo")});
    filed->run({S("1"), 10, S("20")});
    change(st.db);
    StoreAdded(st.db, 5, S("Second"));
    filed->run({S("1"), 11, S("21")});
    QCOMPARE(faults.take(), QStringList());
    QCOMPARE(st.db.scalar(S("SELECT group_concat(DocNo, ' ') FROM (SELECT DocNo FROM Tran ORDER BY rowid)")).toString(),
             S("1 2 3 4 20 5 21"));
}

// A bulk road (stores its rows in a transaction, brings the records up to date at finish()) that
// forgets finish() is a fault of the program found where its rows are kept; a road that takes its
// rows back has nothing to finish. Either way the records agree with the rows that are kept.
void TstTranWriter::forgottenFinish_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<bool>("kept");    // the row stored is kept
    QTest::addColumn<bool>("fault");   // finish() was forgotten for a row kept
    QTest::newRow("finished and committed") << S("bulk;begin;store;finish;commit") << true << false;
    QTest::newRow("finished, taken back") << S("bulk;begin;store;finish;rollback") << false << false;
    QTest::newRow("forgotten, committed") << S("bulk;begin;store;commit") << true << true;
    QTest::newRow("forgotten, committed, the bulk inside the transaction") << S("begin;bulk;store;commit") << true << true;
    QTest::newRow("forgotten, taken back") << S("bulk;begin;store;rollback") << false << false;
    QTest::newRow("forgotten, taken back, the bulk inside the transaction") << S("begin;bulk;store;rollback") << false << false;
    QTest::newRow("forgotten without a transaction") << S("bulk;store") << true << true;
    QTest::newRow("forgotten inside a caller's transaction, committed")
        << S("outer;bulk;begin;store;commit;end;commit-outer") << true << true;
    QTest::newRow("forgotten inside a caller's transaction, taken back")
        << S("outer;bulk;begin;store;commit;end;rollback-outer") << false << false;
    QTest::newRow("a road that failed") << S("bulk;begin;store;throw") << false << false;
}

void TstTranWriter::forgottenFinish()
{
    QFETCH(QString, road);
    QFETCH(bool, kept);
    QFETCH(bool, fault);
    Statement st(m_home);
    Database& db = st.db;
    DatabaseTestAccess::ExpectedFaults faults;
    std::optional<Transaction> outer;
    try {
        std::optional<TranBulk> early;
        std::optional<Transaction> rows;
        std::optional<TranBulk> late;
        bool inside = false;   // the bulk is opened after the road's transaction
        for (const QString& step : road.split(u';')) {
            if (step == u"outer")
                outer.emplace(db);
            else if (step == u"bulk")
                (rows ? late : early).emplace(db), inside = bool(rows);
            else if (step == u"begin")
                rows.emplace(db);
            else if (step == u"store")
                StoreAdded(db, 4, S("Added party"));
            else if (step == u"finish")
                (inside ? late : early)->finish();
            else if (step == u"commit")
                rows->commit();
            else if (step == u"rollback")
                continue;   // the road returns without its commit: its end takes the rows back
            else if (step == u"throw")
                throw DbError(S("The road failed."));
            else if (step == u"end") {
                late.reset();
                rows.reset();
                early.reset();
            } else if (step == u"commit-outer") {
                outer->commit();
            } else if (step == u"rollback-outer") {
                outer.reset();
            } else {
                QFAIL(qPrintable(step));
            }
        }
        // The road's end: what it opened closes, the bulk opened last first.
        late.reset();
        rows.reset();
        early.reset();
    } catch (const DbError& e) {
        QCOMPARE(e.message(), S("The road failed."));
    }
    outer.reset();
    QCOMPARE(db.transactionDepth(), 0);
    const QStringList found = faults.take();
    QCOMPARE(found.size(), fault ? 1 : 0);
    if (fault)
        QVERIFY2(found.first().contains(S("TranBulk::finish()")), qPrintable(found.first()));
    // The records agree with the rows kept: the next line number after them, every party counted.
    QCOMPARE(db.scalar(S("SELECT count(*) FROM Tran")).toInt(), kept ? 4 : 3);
    QCOMPARE(NextTranLineNumber(db), kept ? 5 : 4);
    const auto [counted, parties] = st.parties();
    QCOMPARE(counted, parties);
    QCOMPARE(parties, kept ? 3 : 2);
}

QTEST_GUILESS_MAIN(TstTranWriter)
#include "tst_tranwriter.moc"
