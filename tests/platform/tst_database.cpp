/*
 * Tests the SQLite-backed Database and what is built on it: typed inserts that convert a value to
 * its column's declared type or refuse it with the column named, nested transactions that commit
 * only as a whole, a data stamp that moves with each change, a read-only second connection that
 * ReadAhead and ReadHereAndBeside use off the asking thread, kept statements lent to one caller at
 * a time, and backups that leave the earlier copy whole. RefusingDisk makes the disk refuse once
 * setRoom lowers its room, so each way SQLite fails can be reached and checked against the
 * StorageFault it maps to and the words ShowFailure shows through FakeServices. Most tests work on
 * a fresh file in a TestHome of their own.
 */
#include "platform/Database.h"
#include "deductee/DeducteeBrowse.h"
#include "salary/SalaryList.h"
#include "platform/ReadAhead.h"
#include "platform/Vb.h"
#include "platform/Text.h"
#include "Fakes.h"
#include "RefusingDisk.h"
#include "TestHome.h"
#include <QDir>
#include <QFile>
#include <QThread>
#include <QTest>
#include <cerrno>
#include <limits>
#include <atomic>
#include <functional>
#include <optional>

using namespace mendora;

namespace {

using Disk = test::RefusingDisk::Fault;
// Room in bytes, 2 to the 40th, that the refusing disk is given when it should take everything;
// setRoom(kRoom) puts a disk back to accepting after a refusal.
constexpr qint64 kRoom = qint64(1) << 40;

// Returns the file's bytes, or an empty array when it cannot be opened, so a missing backup
// compares unequal to any earlier copy that had content.
QByteArray Bytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

class TstDatabase : public QObject {
    Q_OBJECT
    void makeTable(Database& db)
    {
        // The declared types are those the typed writer converts to; Name holds at most three
        // characters, which the refusal cases below and the "toolong" insert rely on.
        db.exec(QStringLiteral("CREATE TABLE T (Name TEXT(3), Amount CURRENCY, Dt DATE, Flag YESNO, N LONG, S SHORT, I INTEGER, D DOUBLE, Memo TEXT)"));
        db.invalidateSchema();
    }
    // Rows of about a hundred bytes.
    void addRows(Database& db, int count)
    {
        // The recursive query counts k from 1 to the bound value, and printf zero-pads each k to
        // 100 digits, so k = 7 gives 99 zeros and a 7; only Memo is set, every other column stays
        // Null.
        db.exec(QStringLiteral("WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < ?)"
                               " INSERT INTO T (Memo) SELECT printf('%0100d', k) FROM c"),
                {count});
    }
    // The table with 2,000 rows: pages enough that a query reads many.
    void makeFilledTable(Database& db)
    {
        makeTable(db);
        // About 200,000 bytes of Memo alone; with row and page overhead the file passes the 200
        // KiB the backup test checks, so a disk that refuses after 64 KiB fails the copy part-way.
        addRows(db, 2000);
    }
private Q_SLOTS:
    // The statement an insert is built as names its table and each column as they are, a quote
    // inside a name doubled, and takes one value a column, in their order.
    void insertSqlNamesAsGiven_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::newRow("plain") << "T" << QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        QTest::newRow("one column") << "T" << QStringList{QStringLiteral("A")};
        QTest::newRow("a quote in a column") << "T" << QStringList{QStringLiteral("A\"B"), QStringLiteral("C")};
        // Quotes at the start, in the middle and doubled in a column name, a quote in the table
        // name, and a name starting with a digit all have to survive quoting.
        QTest::newRow("quotes in both") << "T\"x" << QStringList{QStringLiteral("\"A"), QStringLiteral("B\"\""), QStringLiteral("15CA")};
        // Reserved words and a blank inside a name only work when every name is quoted.
        QTest::newRow("blanks and keywords") << "Order" << QStringList{QStringLiteral("Group"), QStringLiteral("a b")};
    }
    void insertSqlNamesAsGiven()
    {
        QFETCH(QString, table);
        QFETCH(QStringList, columns);
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        QStringList declared;
        for (const QString& c : std::as_const(columns))
            declared << SqlName(c) + QStringLiteral(" TEXT");
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(SqlName(table), declared.join(u',')));
        db.invalidateSchema();
        QVariantList values;
        // Values v0, v1, ... in column order; reading each column back checks that InsertSql binds
        // its placeholders in the order the columns were given.
        for (qsizetype k = 0; k < columns.size(); ++k)
            values << QStringLiteral("v%1").arg(k);
        db.exec(InsertSql(table, columns), values);
        for (qsizetype k = 0; k < columns.size(); ++k)
            QCOMPARE(db.scalar(QStringLiteral("SELECT %1 FROM %2").arg(SqlName(columns[k]), SqlName(table))).toString(), values[k].toString());
        // The quoting rule itself: wrap in double quotes and double any quote inside, so A"B
        // becomes "A""B".
        QCOMPARE(SqlName(QStringLiteral("A\"B")), QStringLiteral("\"A\"\"B\""));
    }
    void typedWriter_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text fits") << "Name" << QVariant("abc") << true << QVariant("abc");
        // A whole number written into text loses its decimal point: 1000000.0 is stored as
        // "1000000", not in exponent form.
        QTest::newRow("number into text") << "Memo" << QVariant(1000000.0) << true << QVariant("1000000");
        // Name is TEXT(3), so four characters are refused rather than cut to three.
        QTest::newRow("text too long") << "Name" << QVariant("abcd") << false << QVariant();
        QTest::newRow("currency text") << "Amount" << QVariant("12.50") << true << QVariant(12.5);
        QTest::newRow("currency letters") << "Amount" << QVariant("abc") << false << QVariant();
        // Empty text is refused for a currency column here, though money_sum further down counts
        // empty text as zero.
        QTest::newRow("currency empty") << "Amount" << QVariant("") << false << QVariant();
        // Dates are read day first, 05/04/2023 as 5 April, and stored as ISO text.
        QTest::newRow("date day first") << "Dt" << QVariant("05/04/2023") << true << QVariant("2023-04-05");
        // An impossible day is refused instead of being rolled into March.
        QTest::newRow("date impossible") << "Dt" << QVariant("31/02/2024") << false << QVariant();
        QTest::newRow("yesno") << "Flag" << QVariant(true) << true << QVariant(1);
        // LONG rounds half to even, so 2.5 is stored as 2, not 3.
        QTest::newRow("long rounds even") << "N" << QVariant(2.5) << true << QVariant(2);
        // SHORT refuses 40000 while INTEGER in the next row takes it, so the two are not treated
        // as the same width.
        QTest::newRow("short range") << "S" << QVariant(40000) << false << QVariant();
        QTest::newRow("integer is 32-bit") << "I" << QVariant(40000) << true << QVariant(40000);
        QTest::newRow("double") << "D" << QVariant("1.25") << true << QVariant(1.25);
        QTest::newRow("null stays null") << "Amount" << QVariant() << true << QVariant();
        // What a currency column cannot hold as an amount is refused, never stored as another amount.
        QTest::newRow("currency at the edge") << "Amount" << QVariant(1e14) << true << QVariant("100000000000000");
        QTest::newRow("currency of 16 digits") << "Amount" << QVariant(1e15) << false << QVariant();
        QTest::newRow("negative currency of 16 digits") << "Amount" << QVariant(-1e15) << false << QVariant();
        QTest::newRow("currency beyond Jet's") << "Amount" << QVariant(1e19) << false << QVariant();
        QTest::newRow("currency text of 16 digits") << "Amount" << QVariant("1000000000000000") << false << QVariant();
        // Money's raw unit is a ten-thousandth of a rupee, so this is one raw unit past the
        // saturating amount; it is refused, not stored as the saturated amount.
        QTest::newRow("currency amount beyond the edge")
            << "Amount" << QVariant::fromValue(Money::fromRaw(Money::kSaturationRupees * 10000 + 1)) << false << QVariant();
        QTest::newRow("long beyond its range") << "N" << QVariant(1e15) << false << QVariant();
        QTest::newRow("long far beyond") << "N" << QVariant(1e30) << false << QVariant();
        // Val of 1e999 is beyond a double; it is refused in DOUBLE and in a text column alike.
        QTest::newRow("double beyond a double") << "D" << QVariant(Val(u"1e999")) << false << QVariant();
        QTest::newRow("text of a number beyond a double") << "Memo" << QVariant(Val(u"1e999")) << false << QVariant();
    }
    void typedWriter()
    {
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(bool, accepted);
        QFETCH(QVariant, stored);
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        bool ok = true;
        QString message;
        // A refused value comes back as a DbError; nothing is written for it, so accepted and
        // refused cases are told apart by whether it throws.
        try {
            db.insert(QStringLiteral("T"), {{column, value}});
        } catch (const DbError& e) {
            ok = false;
            message = e.message();
        }
        QCOMPARE(ok, accepted);
        if (!ok) {
            // The refusal names table and column, for example "T.Name", so a user can tell which
            // field was wrong.
            QVERIFY2(message.contains(QStringLiteral("T.") + column), qPrintable(message));
            return;
        }
        QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM T").arg(column));
        // An invalid expected value means the column must read back as Null.
        if (!stored.isValid()) QVERIFY(v.isNull());
        else QCOMPARE(v.toString(), stored.toString());
    }

    void boundValuesSurviveQuotes()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        db.exec(QStringLiteral("CREATE TABLE \"Remarks\" (Name TEXT(100))"));
        // Single quotes, double quotes and a semicolon with a second statement; bound as a value
        // they stay text, so the row compares equal and the table still exists.
        const QString evil = QStringLiteral("O'Brien's \"x\"; DROP TABLE Remarks");
        db.insert(QStringLiteral("Remarks"), {{QStringLiteral("Name"), evil}});
        QCOMPARE(db.scalar(QStringLiteral("SELECT Name FROM \"Remarks\" WHERE Name = ?"), {evil}).toString(), evil);
        QVERIFY(db.tableExists(QStringLiteral("Remarks")));
        // The database file is made readable by its owner only: neither group nor others get read
        // permission.
        QVERIFY((QFile::permissions(db.path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)) == 0);
    }

    void transactionsRollBack()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        try {
            // The outer transaction owns everything done inside it; the inner commit does not make
            // b durable on its own.
            Transaction t(db);
            db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}});
            {
                Transaction inner(db);
                db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("b")}});
                inner.commit();
            }
            // Seven characters into TEXT(3) throws, so t.commit() is never reached and t rolls
            // back on leaving the block, taking a and b with it.
            db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("toolong")}});
            t.commit();
        } catch (const DbError&) {
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
        // The rollback also leaves no transaction open, so the next Transaction starts at depth 0
        // and its commit is kept.
        QCOMPARE(db.transactionDepth(), 0);
        {
            Transaction t(db);
            db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}});
            t.commit();
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }

    // The data stamp stays while nothing could have changed and moves on every way a change can
    // come: a row written here (kept or rolled back), a commit on another connection, a reopening.
    void dataStampMovesWithEveryChange()
    {
        test::TestHome home(false);
        const QString path = home.file(QStringLiteral("t.data"));
        Database db;
        QVERIFY(db.open(path));
        makeTable(db);
        Database::DataStamp stamp = db.dataStamp();
        // A read alone leaves the stamp as it was.
        db.scalar(QStringLiteral("SELECT count(*) FROM T"));
        QVERIFY(db.dataStamp() == stamp);
        // Compares with the stamp last seen and then keeps the new one, so each check sees only
        // what happened since the one before.
        const auto moved = [&] {
            const Database::DataStamp now = db.dataStamp();
            const bool changed = !(now == stamp);
            stamp = now;
            return changed;
        };
        db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}});
        QVERIFY(moved());
        {
            Transaction t(db);
            db.exec(QStringLiteral("UPDATE T SET Amount = 5"));
        }   // rolled back
        QVERIFY(moved());
        {
            Database other;
            QVERIFY(other.open(path));
            // The DELETE commits on its own connection; db learns of it only through the file.
            other.exec(QStringLiteral("DELETE FROM T"));
        }
        QVERIFY(moved());
        db.close();
        QVERIFY(db.open(path));
        QVERIFY(moved());
        // Nothing happened since the reopening was seen, so the stamp stays.
        QVERIFY(!moved());
        // A database that never opened a file has read nothing, so its stamp equals no other, not
        // even another such stamp.
        QVERIFY(!(Database().dataStamp() == Database().dataStamp()));   // none read: never equal
    }

    // A second connection for reading: it reads what the file holds, never writes, and is only
    // offered while the first connection has no transaction open.
    void secondConnectionForReading()
    {
        test::TestHome home(false);
        const QString path = home.file(QStringLiteral("t.data"));
        Database db;
        QVERIFY(db.open(path));
        makeTable(db);
        db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}, {QStringLiteral("Amount"), 2.5}});
        QVERIFY(db.readableBeside());
        Database reader;
        QVERIFY(reader.openForReading(path));
        // money_sum returns the raw integer, which is compared with the raw of 2.5 rather than
        // with a double.
        QCOMPARE(reader.scalar(QStringLiteral("SELECT money_sum(Amount) FROM T")).toLongLong(), Money::fromDouble(2.5).raw());
        // The reading connection refuses a write with a DbError, and the row count on the first
        // connection shows nothing was deleted.
        QVERIFY_THROWS_EXCEPTION(DbError, reader.exec(QStringLiteral("DELETE FROM T")));
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
        {
            Transaction t(db);
            // While db holds an open transaction a second connection could read data not yet
            // committed, so none is offered.
            QVERIFY(!db.readableBeside());
        }
        QVERIFY(db.readableBeside());

        QString error;
        Database missing;
        // Opening a missing file for reading fails with the file named in the error and does not
        // create the file.
        QVERIFY(!missing.openForReading(home.file(QStringLiteral("none.data")), &error));
        QVERIFY(error.contains(QStringLiteral("none.data")));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("none.data"))));
        QVERIFY(!Database().readableBeside());
    }

    // A read on the second connection is taken only when it is the one asked for and nothing can
    // have changed since it started; otherwise the caller reads on its own connection.
    void readAheadTakenOnlyWhileNothingChanged_data()
    {
        QTest::addColumn<QString>("between");   // what happens between start and take
        QTest::addColumn<bool>("taken");
        QTest::newRow("nothing") << "" << true;
        QTest::newRow("a row written here") << "write" << false;
        QTest::newRow("a commit elsewhere") << "other" << false;
        QTest::newRow("another request") << "key" << false;
        QTest::newRow("a transaction open at the start") << "transaction" << false;
        QTest::newRow("a read that fails") << "failing" << false;
    }
    void readAheadTakenOnlyWhileNothingChanged()
    {
        QFETCH(QString, between);
        QFETCH(bool, taken);
        test::TestHome home(false);
        const QString path = home.file(QStringLiteral("t.data"));
        Database db;
        QVERIFY(db.open(path));
        makeTable(db);
        db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}, {QStringLiteral("N"), 7}});
        // A read of a missing table fails on the background connection; the failed read is then
        // not taken.
        const QString table = between == QLatin1String("failing") ? QStringLiteral("Missing") : QStringLiteral("T");
        ReadAhead<qint64> ahead;
        {
            // The transaction spans only the start; it is closed again before the take, yet the
            // read started under it is still not taken.
            std::optional<Transaction> open;
            if (between == QLatin1String("transaction"))
                open.emplace(db);
            ahead.start(db, QStringLiteral("sum"), [table](Database& reader) {
                return reader.scalar(QStringLiteral("SELECT sum(N) FROM ") + table).toLongLong();
            });
        }
        if (between == QLatin1String("write"))
            db.exec(QStringLiteral("UPDATE T SET N = 8"));
        if (between == QLatin1String("other")) {
            Database other;
            QVERIFY(other.open(path));
            other.exec(QStringLiteral("UPDATE T SET N = 9"));
        }
        const std::optional<qint64> got =
            ahead.take(db, between == QLatin1String("key") ? QStringLiteral("count") : QStringLiteral("sum"));
        QCOMPARE(got.has_value(), taken);
        // One row with N = 7, so the sum read ahead is 7.
        if (taken)
            QCOMPARE(*got, 7);
        // Whatever happened, a second take of the same key finds nothing: a result is handed out
        // once.
        QVERIFY(!ahead.take(db, QStringLiteral("sum")));   // a result is taken once
    }

    void readAheadTellsItsEnd_data()
    {
        QTest::addColumn<QString>("then");   // what the caller does after starting the read
        QTest::addColumn<int>("told");       // times the end is told
        QTest::addColumn<bool>("taken");     // whether "sum" gives the result afterwards
        QTest::newRow("waits for it") << "" << 1 << true;
        QTest::newRow("takes it at once") << "take" << 0 << false;
        QTest::newRow("drops it") << "drop" << 0 << false;
        QTest::newRow("takes another") << "other" << 0 << false;
        QTest::newRow("starts it over") << "restart" << 1 << true;
    }
    // The end of a read is told once, on the thread that started it, unless the read was taken
    // or dropped first; a read started over is told for its last start only.
    void readAheadTellsItsEnd()
    {
        QFETCH(QString, then);
        QFETCH(int, told);
        QFETCH(bool, taken);
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}, {QStringLiteral("N"), 7}});
        int ends = 0;
        // The end callback checks it runs on the test object's thread and counts how often the end
        // is told.
        ReadAhead<qint64> ahead([&] {
            QCOMPARE(QThread::currentThread(), thread());
            ++ends;
        });
        auto sum = [](Database& reader) { return reader.scalar(QStringLiteral("SELECT sum(N) FROM T")).toLongLong(); };
        QVERIFY(ahead.start(db, QStringLiteral("sum"), sum));
        // Taking at once, dropping, or asking for another key ends the caller's interest before
        // the end is told, so those rows expect no call.
        if (then == QLatin1String("take"))
            QCOMPARE(ahead.take(db, QStringLiteral("sum")), std::optional<qint64>(7));
        else if (then == QLatin1String("drop"))
            ahead.drop();
        else if (then == QLatin1String("other"))
            QVERIFY(!ahead.take(db, QStringLiteral("count")));
        else if (then == QLatin1String("restart"))
            QVERIFY(ahead.start(db, QStringLiteral("sum"), sum));
        // Waits for every background read, then delivers the posted events, since the end is told
        // as a queued call on this thread; without the second step ends stays 0 even when the read
        // finished.
        QVERIFY(BackgroundPool()->waitForDone(60000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ends, told);
        // After a restart only the last start is told and its result taken; after a take, a drop
        // or a take of another key nothing is left.
        QCOMPARE(ahead.take(db, QStringLiteral("sum")), taken ? std::optional<qint64>(7) : std::nullopt);
    }

    void droppedReadStops_data()
    {
        QTest::addColumn<bool>("beside");
        QTest::newRow("alone") << false;
        QTest::newRow("with a read beside it") << true;
    }
    // A read without end, dropped, ends; so do the reads it started beside it.
    void droppedReadStops()
    {
        QFETCH(bool, beside);
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        using Endless = std::function<qint64(Database&)>;
        // The recursive query has no bound and never ends by itself, so the test passes only if
        // dropping the read interrupts it.
        const Endless endless = [](Database& reader) {
            return reader.scalar(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c)"
                                                " SELECT count(*) FROM c")).toLongLong();
        };
        // Atomic because the counts are raised on background threads while the test thread polls
        // them.
        std::atomic<int> reading = 0;
        {
            ReadAhead<qint64> ahead;
            QVERIFY(ahead.start(db, QStringLiteral("endless"), [&](Database& reader) -> qint64 {
                ++reading;
                if (!beside)
                    return endless(reader);
                // With beside set, a second endless read runs on another connection at the same
                // time, so two reads have to be stopped.
                return ReadHereAndBeside<qint64, qint64>(reader, endless, [&](Database& other) {
                           ++reading;
                           return endless(other);
                       }) ? 1 : 0;
            }));
            // Waits until every read has started, so leaving the block destroys ahead while they
            // run; the pool wait after it fails if any read kept going.
            QTRY_COMPARE(reading.load(), beside ? 2 : 1);
        }
        QVERIFY(BackgroundPool()->waitForDone(60000));
    }

    void jetFunctions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QVariant>("expected");
        // val reads the leading number and stops at the first letter, so '12abc' gives 12.
        QTest::newRow("val leading") << "val('12abc')" << QVariant(12.0);
        // val of Null is 0, not Null.
        QTest::newRow("val null") << "val(NULL)" << QVariant(0.0);
        // val skips blanks inside the digits: ' 1 5' reads as 15.
        QTest::newRow("val blanks") << "val(' 1 5')" << QVariant(15.0);
        // mid counts from 1: position 2 of ABCDEF for three characters is BCD.
        QTest::newRow("mid 2") << "mid('ABCDEF', 2, 3)" << QVariant("BCD");
        QTest::newRow("mid to end") << "mid('ABCDEF', 4)" << QVariant("DEF");
        // Starting past the end gives empty text, not Null or an error.
        QTest::newRow("mid past end") << "mid('ABC', 5, 2)" << QVariant("");
        QTest::newRow("len") << "len('ABC ')" << QVariant(4);
        // len keeps Null as Null instead of giving 0.
        QTest::newRow("len null") << "len(NULL)" << QVariant();
    }
    void jetFunctions()
    {
        QFETCH(QString, expr);
        QFETCH(QVariant, expected);
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        QVariant v = db.scalar(QStringLiteral("SELECT ") + expr);
        if (!expected.isValid()) QVERIFY(v.isNull());
        else QCOMPARE(v.toString(), expected.toString());
    }

    void schemaAndUpgradeLists()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        // The same column added twice: the second ALTER fails on the duplicate, and
        // runIgnoringErrors carries on, returning only the failed statement.
        QStringList failed = db.runIgnoringErrors({QStringLiteral("ALTER TABLE T ADD COLUMN Extra TEXT(10)"),
                                                   QStringLiteral("ALTER TABLE T ADD COLUMN Extra TEXT(10)")});
        QCOMPARE(failed.size(), 1);
        // Column lookup ignores case: "extra" finds the column declared as Extra.
        QVERIFY(db.columnExists(QStringLiteral("T"), QStringLiteral("extra")));
        auto cols = db.columns(QStringLiteral("T"));
        // Columns come in declared order, each with its declared type text as written, TEXT(3)
        // included.
        QCOMPARE(cols.first().name, QStringLiteral("Name"));
        QCOMPARE(cols.first().declType, QStringLiteral("TEXT(3)"));
        QCOMPARE(cols.last().name, QStringLiteral("Extra"));
    }

    // A kept statement is lent to one caller at a time. What a caller binds once for many runs (its
    // constants) holds only while nobody else had the statement and its own last loan reached its
    // run: each row stored carries the constants of the caller that stored it.
    void keptStatementLentWhole_data()
    {
        QTest::addColumn<QString>("loans");   // "A+": a loan of caller A that runs; "A-": one whose bind is refused
        QTest::newRow("one caller") << QStringLiteral("A+ A+");
        QTest::newRow("another caller between") << QStringLiteral("A+ B+ A+");
        QTest::newRow("its own refused bind after another's run") << QStringLiteral("B+ A- A+");
        QTest::newRow("another's refused bind between") << QStringLiteral("A+ B- A+");
    }

    void keptStatementLentWhole()
    {
        QFETCH(QString, loans);
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        const std::shared_ptr<KeptStatement> kept = db.keptInsert(QStringLiteral("T"), {QStringLiteral("Memo"), QStringLiteral("Name"), QStringLiteral("N")});
        // Two distinct caller ids; a loan is tied to the caller that asked for it.
        const quint64 callers[2] = {KeptStatement::NewCaller(), KeptStatement::NewCaller()};
        QStringList expected;
        for (const QString& loan : loans.split(u' ')) {
            const int caller = loan[0] == u'A' ? 0 : 1;
            const QString memo = QStringLiteral("memo of ") + loan[0];
            // "too long" is eight characters, beyond Name's three, so a minus loan fails at its
            // bind and never runs.
            const QString name = loan[1] == u'+' ? loan.left(1) : QStringLiteral("too long");
            KeptStatement::Loan s = kept->lend(callers[caller]);
            // While one caller holds the statement, the other caller's lend throws: it is never
            // shared.
            QVERIFY_THROWS_EXCEPTION(DbError, kept->lend(callers[1 - caller]));
            try {
                // bindsConstants is true when the constants bound earlier cannot be relied on;
                // Memo and N are then rebound. In "B+ A- A+" the last loan must rebind, because B
                // ran between and A's own last loan did not reach its run.
                if (s.bindsConstants())
                    s->bindText(0, memo);
                s->bindText(1, name);
                if (s.bindsConstants())
                    s->bindWhole(2, caller + 1);
            } catch (const DbError&) {
                QCOMPARE(loan[1], u'-');
                // A refused bind adds nothing to the expected rows; the loan goes back when s
                // leaves scope.
                continue;
            }
            s.run();
            // The row the run should store, for example "memo of A|A|1" for caller A.
            expected.append(QStringLiteral("%1|%2|%3").arg(memo, name).arg(caller + 1));
        }
        QStringList stored;
        // Rows read back in rowid order are in the order they were stored, so expected and stored
        // line up one to one.
        for (const QVariantMap& r : db.rows(QStringLiteral("SELECT Memo || '|' || Name || '|' || N AS r FROM T ORDER BY rowid")))
            stored.append(r.value(QStringLiteral("r")).toString());
        QCOMPARE(stored, expected);
    }

    // The bulk loader converts like the typed writer: an overflowing amount fails its row.
    void bulkLoadRefusesOverflowingAmounts()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        TypedInsert insert(db, QStringLiteral("T"), {QStringLiteral("Amount"), QStringLiteral("N")});
        // 1e14 fits the currency column and this row is stored.
        insert.run({1e14, 5});
        QVERIFY_THROWS_EXCEPTION(DbError, insert.run({1e15, 5}));
        QVERIFY_THROWS_EXCEPTION(DbError, insert.run({-1e15, 5}));
        // N is LONG and 1e12 is beyond it; the row fails like an overflowing amount does.
        QVERIFY_THROWS_EXCEPTION(DbError, insert.run({1.0, 1e12}));
        // Only the first row was stored: each refused run wrote nothing.
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
        QCOMPARE(db.scalar(QStringLiteral("SELECT Amount FROM T")).toDouble(), 1e14);
    }

    void backupAndAttach()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("x")}, {QStringLiteral("Amount"), 5}});
        const QString copy = home.file(QStringLiteral("copy.data"));
        QVERIFY(db.backupTo(copy));
        Database other;
        QVERIFY(other.open(copy));
        // The copy holds the row as written: Amount 5 reads back as 5.
        QCOMPARE(other.scalar(QStringLiteral("SELECT Name || '/' || Amount FROM T")).toString(), QStringLiteral("x/5"));
        other.exec(QStringLiteral("DELETE FROM T"));
        // The source file is attached under the name src and T's rows copied in, so the emptied
        // copy holds one row again.
        other.attach(db.path(), QStringLiteral("src"));
        other.copyTableFrom(QStringLiteral("src"), QStringLiteral("T"));
        other.detach(QStringLiteral("src"));
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }

    // A copy the disk refuses part-way leaves nothing of itself beside the earlier copy, which
    // stays byte for byte; once the disk takes it, the new copy replaces the earlier one.
    void failedBackupKeepsTheEarlierOne_data()
    {
        QTest::addColumn<Disk>("disk");
        QTest::addColumn<qint64>("room");
        QTest::addColumn<StorageFault>("fault");
        // With 64 KiB of room the disk refuses part-way through a copy larger than 200 KiB.
        QTest::newRow("disk full half-way") << Disk::Full << qint64(64 * 1024) << StorageFault::DiskFull;
        QTest::newRow("disk full at once") << Disk::Full << qint64(0) << StorageFault::DiskFull;
        QTest::newRow("read-only") << Disk::ReadOnly << qint64(0) << StorageFault::ReadOnly;
        QTest::newRow("failing disk half-way") << Disk::WriteFails << qint64(64 * 1024) << StorageFault::WriteFailed;
        // The database read fails, not the write: the fault is a read, not a full disk.
        QTest::newRow("unreadable database") << Disk::ReadFails << qint64(0) << StorageFault::ReadFailed;
    }
    void failedBackupKeepsTheEarlierOne()
    {
        QFETCH(Disk, disk);
        QFETCH(qint64, room);
        QFETCH(StorageFault, fault);
        test::TestHome home(false);
        // The disk starts with ample room so the table and the first backup are made normally.
        test::RefusingDisk refusing(home.path(), disk, kRoom);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeFilledTable(db);
        const QString folder = home.file(QStringLiteral("Backup"));
        QVERIFY(QDir().mkpath(folder));
        const QString bak = folder + QStringLiteral("/t.bak");
        QVERIFY(db.backupTo(bak));
        const QByteArray earlier = Bytes(bak);
        QVERIFY(earlier.size() > 200 * 1024);
        // A new row, so a later successful backup differs from the earlier one and its row count
        // proves it was replaced.
        db.exec(QStringLiteral("INSERT INTO T (Name) VALUES ('new')"));

        refusing.setRoom(room);
        QString error;
        StorageFault refused = StorageFault::None;
        QVERIFY(!db.backupTo(bak, &error, &refused));
        // The disk did refuse something, so the fault seen comes from the refusal and not from
        // elsewhere.
        QVERIFY(refusing.refusals() > 0);
        QCOMPARE(refused, fault);
        QVERIFY(!error.isEmpty());
        refusing.setRoom(kRoom);
        // The earlier backup is unchanged byte for byte after the failed copy.
        QCOMPARE(Bytes(bak), earlier);
        // Only t.bak is left in the folder: the failed copy left no partial file, journal or
        // temporary file, hidden ones included.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("t.bak")});

        // With room again the same call succeeds, and the folder still holds just the one file.
        QVERIFY2(db.backupTo(bak, &error), qPrintable(error));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList{QStringLiteral("t.bak")});
        Database copy;
        QVERIFY(copy.open(bak));
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM T WHERE Name = 'new'")).toInt(), 1);
        // 2000 filled rows plus the one added after the first backup.
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 2001);
    }

    // A backup that an earlier run left with its journal beside it (a change of it that ended
    // hard): the journal goes with the earlier backup, so that the new one opens with every row
    // rather than being rolled back to the earlier one's pages and size.
    void backupOverAStaleJournal()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        addRows(db, 200);
        const QString bak = home.file(QStringLiteral("t.bak"));
        const QString journal = bak + QStringLiteral("-journal");
        QVERIFY(db.backupTo(bak));
        {
            Database earlier;
            QVERIFY(earlier.open(bak));
            // A two-page cache makes the update spill changed pages into the file while the
            // transaction is open, so the journal holds the backup's original pages.
            earlier.exec(QStringLiteral("PRAGMA cache_size = 2"));
            earlier.begin();
            earlier.exec(QStringLiteral("UPDATE T SET Memo = 'changed'"));
            // The journal is copied while it exists; the rollback then removes the original.
            QVERIFY(QFile::copy(journal, journal + QStringLiteral(".kept")));
            earlier.rollback();
        }
        QVERIFY(!QFile::exists(journal));
        // Putting the copy back leaves the backup as a change that ended hard would: with its
        // journal beside it.
        QVERIFY(QFile::rename(journal + QStringLiteral(".kept"), journal));

        // Grows the table to 2000 rows, so the new backup is far larger than the earlier one whose
        // pages the journal holds.
        addRows(db, 1800);
        QVERIFY(db.backupTo(bak));
        // The stale journal is gone; had it stayed, opening the copy would roll it back to the
        // earlier pages.
        QVERIFY(!QFile::exists(journal));
        Database copy;
        QVERIFY(copy.open(bak));
        QCOMPARE(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
        QCOMPARE(copy.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 2000);
        // No t.bak-journal or other t.bak file remains beside the backup.
        QCOMPARE(QDir(home.path()).entryList({QStringLiteral("t.bak*")}, QDir::Files | QDir::Hidden), QStringList{QStringLiteral("t.bak")});
    }

    // What the disk refused is said for what it is: a read that failed is not a write refused.
    void refusedStorageSaidPlainly_data()
    {
        QTest::addColumn<Disk>("disk");
        QTest::addColumn<QString>("words");
        QTest::newRow("disk full") << Disk::Full << QStringLiteral("the disk that holds the working database is full.");
        // A quota reached is said as a full disk, like the disk full row above it.
        QTest::newRow("quota reached") << Disk::Quota << QStringLiteral("the disk that holds the working database is full.");
        QTest::newRow("read-only") << Disk::ReadOnly
                                   << QStringLiteral("the working database is read-only, or you have no permission to write there.");
        QTest::newRow("failing write") << Disk::WriteFails
                                       << QStringLiteral("the disk that holds the working database failed to take the write");
        QTest::newRow("failing read") << Disk::ReadFails << QStringLiteral("the working database could not be read");
    }
    void refusedStorageSaidPlainly()
    {
        QFETCH(Disk, disk);
        QFETCH(QString, words);
        test::TestHome home(false);
        test::FakeServices fakes;
        test::RefusingDisk refusing(home.path(), disk, kRoom);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        db.exec(QStringLiteral("INSERT INTO T (Name) VALUES ('old')"));
        // The old row is written first; with the room set to 0 afterwards, the next insert is the
        // one refused.
        refusing.setRoom(0);
        const QString insert = QStringLiteral("INSERT INTO T (Name) VALUES ('new')");
        try {
            db.exec(insert);
            QFAIL("the disk took the row");
        } catch (const DbError& e) {
            ShowFailure(e, QStringLiteral("The correction was not saved"));
        }
        QCOMPARE(fakes.messages.shown.size(), 1);
        const QString shown = fakes.messages.texts().at(0);
        QVERIFY2(shown.startsWith(QStringLiteral("The correction was not saved: ") + words), qPrintable(shown));
        // The message also tells that nothing else was changed, on a line of its own.
        QVERIFY2(shown.contains(QStringLiteral("\nNothing else was changed.")), qPrintable(shown));

        // The disk taking it again, the same statement goes through on the same connection.
        refusing.setRoom(kRoom);
        // The refusal left the connection usable: the same statement, with room again, succeeds,
        // giving "old,new".
        db.exec(insert);
        QCOMPARE(db.scalar(QStringLiteral("SELECT group_concat(Name, ',') FROM T")).toString(), QStringLiteral("old,new"));
    }

    // The results no disk above gives: a file SQLite could not open is a write refused only when
    // the system says so.
    void sqliteResultsAsFaults_data()
    {
        QTest::addColumn<int>("result");
        QTest::addColumn<int>("systemError");
        QTest::addColumn<StorageFault>("fault");
        // A file SQLite cannot open is a write refused only when the system says access was
        // denied; the same result with the file gone is a failed read.
        QTest::newRow("journal in a read-only folder") << SQLITE_CANTOPEN << int(EACCES) << StorageFault::ReadOnly;
        QTest::newRow("file gone") << SQLITE_CANTOPEN << int(ENOENT) << StorageFault::ReadFailed;
        QTest::newRow("short read") << SQLITE_IOERR_SHORT_READ << 0 << StorageFault::ReadFailed;
        QTest::newRow("sync failed") << SQLITE_IOERR_FSYNC << int(EIO) << StorageFault::WriteFailed;
        // A write on a disk that went read-only is ReadOnly, not WriteFailed.
        QTest::newRow("write on a disk gone read-only") << SQLITE_IOERR_WRITE << int(EROFS) << StorageFault::ReadOnly;
        QTest::newRow("damaged database") << SQLITE_CORRUPT << 0 << StorageFault::Damaged;
        // A damaged page whose read failed with EIO is a failed read, not damage.
        QTest::newRow("damaged page that failed to read") << SQLITE_CORRUPT << int(EIO) << StorageFault::ReadFailed;
        QTest::newRow("read the disk failed") << SQLITE_IOERR_CORRUPTFS << int(EIO) << StorageFault::ReadFailed;
        QTest::newRow("not a database") << SQLITE_NOTADB << 0 << StorageFault::Damaged;
        QTest::newRow("file moved while open") << SQLITE_READONLY_DBMOVED << 0 << StorageFault::ReadOnly;
        QTest::newRow("quota") << SQLITE_IOERR_WRITE << int(EDQUOT) << StorageFault::DiskFull;
        // Running out of memory is no storage fault.
        QTest::newRow("out of memory") << SQLITE_IOERR_NOMEM << 0 << StorageFault::None;
        // An error of the statement itself is no storage fault, even with a system error left set.
        QTest::newRow("a statement of ours") << SQLITE_ERROR << int(EIO) << StorageFault::None;
    }
    void sqliteResultsAsFaults()
    {
        QFETCH(int, result);
        QFETCH(int, systemError);
        QFETCH(StorageFault, fault);
        QCOMPARE(StorageFaultOfSqlite(result, systemError), fault);
    }

    // Every road to SQLite names the fault alike: a read that failed is a read whatever form
    // SQLite gives it (at the start of a statement, or as a damaged page half-way through a
    // query), a journal that cannot be made is a read-only place, a quota a full disk.
    void faultOnEveryPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<Disk>("disk");
        QTest::addColumn<int>("pages");   // pages read before the disk refuses; -1: none at all
        QTest::addColumn<StorageFault>("fault");
        QTest::newRow("exec, read") << "exec" << Disk::ReadFails << -1 << StorageFault::ReadFailed;
        QTest::newRow("exec, quota") << "exec write" << Disk::Quota << -1 << StorageFault::DiskFull;
        QTest::newRow("rows, read half-way") << "rows" << Disk::ReadFails << 3 << StorageFault::ReadFailed;
        QTest::newRow("statement run, journal refused") << "run" << Disk::ReadOnly << -1 << StorageFault::ReadOnly;
        QTest::newRow("statement run, quota") << "run" << Disk::Quota << -1 << StorageFault::DiskFull;
        QTest::newRow("statement run, read") << "run" << Disk::ReadFails << -1 << StorageFault::ReadFailed;
        QTest::newRow("statement rows, read half-way") << "next" << Disk::ReadFails << 3 << StorageFault::ReadFailed;
        QTest::newRow("cursor, read half-way") << "cursor" << Disk::ReadFails << 3 << StorageFault::ReadFailed;
        QTest::newRow("salary list, read half-way") << "salary list" << Disk::ReadFails << 3 << StorageFault::ReadFailed;
        QTest::newRow("deductee list, read half-way") << "deductee list" << Disk::ReadFails << 3 << StorageFault::ReadFailed;
        QTest::newRow("open, read") << "open" << Disk::ReadFails << -1 << StorageFault::ReadFailed;
        // The file is overwritten with 4096 'x' bytes, so opening it finds no database; the room
        // is large enough not to matter, and the refusal check below exempts this row.
        QTest::newRow("open, not a database") << "open garbage" << Disk::Full << 1000 << StorageFault::Damaged;
    }
    void faultOnEveryPath()
    {
        QFETCH(QString, path);
        QFETCH(Disk, disk);
        QFETCH(int, pages);
        QFETCH(StorageFault, fault);
        test::TestHome home(false);
        test::FakeServices fakes;
        test::RefusingDisk refusing(home.path(), disk, kRoom);
        const QString file = home.file(QStringLiteral("t.data"));
        {
            Database db;
            QVERIFY(db.open(file));
            makeFilledTable(db);
            // The lists' tables, as many pages as the table's.
            if (path == QLatin1String("salary list"))
                db.exec(QStringLiteral("CREATE TABLE Salary AS SELECT rowid AS SalRecNo, NULL AS EmpPan, Memo AS EmpName,"
                                       " NULL AS TotTaxIncome, NULL AS IncomeTax, NULL AS Mode FROM T"));
            if (path == QLatin1String("deductee list"))
                db.exec(QStringLiteral("CREATE TABLE Tran AS SELECT '1' AS Period, 2000 - rowid AS DDSrNo, Memo AS PartyName FROM T"));
        }
        if (path == QLatin1String("open garbage"))
            home.writeFile(QStringLiteral("t.data"), QByteArray(4096, 'x'));
        // The change counter, then whole pages.
        const qint64 room = pages < 0 ? 0 : 16 + qint64(pages) * 4096;
        Database db;
        StorageFault refused = StorageFault::None;
        if (path.startsWith(QLatin1String("open"))) {
            refusing.setRoom(room);
            QString error;
            QVERIFY(!db.open(file, &error, &refused));
            QVERIFY(!error.isEmpty());
        } else {
            QVERIFY(db.open(file));
            // Both statements are prepared before the room is lowered, so preparing is not the
            // step that fails.
            TypedStatement insert(db, QStringLiteral("T"), QStringLiteral("INSERT INTO T (Name) VALUES (?)"), {QStringLiteral("Name")});
            TypedStatement query(db, QStringLiteral("T"), QStringLiteral("SELECT Memo FROM T"), {});
            refusing.setRoom(room);
            try {
                if (path == QLatin1String("exec")) {
                    // The LIKE scan has to read every page of T.
                    db.exec(QStringLiteral("SELECT count(*) FROM T WHERE Memo LIKE '%7%'"));
                } else if (path == QLatin1String("exec write")) {
                    db.exec(QStringLiteral("UPDATE T SET Memo = 'x' || Memo"));
                } else if (path == QLatin1String("rows")) {
                    db.rows(QStringLiteral("SELECT Memo FROM T"));
                } else if (path == QLatin1String("run")) {
                    insert.bindText(0, u"new");
                    insert.run();
                } else if (path == QLatin1String("next")) {
                    while (query.next()) {
                    }
                } else if (path == QLatin1String("salary list")) {
                    QList<qint64> ids;
                    // Row ids 1 to 2000, every row of the salary table.
                    for (qint64 id = 1; id <= 2000; ++id)
                        ids << id;
                    ReadSalaryListRows(db, ids);
                } else if (path == QLatin1String("deductee list")) {
                    LoadDeducteeRowIds(db, QStringLiteral("1"));
                } else {
                    RowCursor rows(db, QStringLiteral("SELECT Memo FROM T"));
                    while (rows.next()) {
                    }
                }
                // Reaching this line means nothing was refused, which fails the row.
                QFAIL("the disk gave and took everything");
            } catch (const DbError& e) {
                refused = e.fault();
                // Said in plain words, without SQLite's.
                ShowFailure(e, QStringLiteral("Nothing was read"));
                const QString shown = fakes.messages.texts().value(0);
                // The shown text must hold none of SQLite's wording, its bracketed codes or the
                // statement.
                for (const char* sqlite : {"malformed", "disk I/O", "[", "SELECT", "INSERT", "UPDATE"})
                    QVERIFY2(!shown.contains(QLatin1String(sqlite)), qPrintable(shown));
            }
        }
        // Apart from the garbage file, the fault must come from the disk actually refusing.
        QVERIFY(path == QLatin1String("open garbage") || refusing.refusals() > 0);
        QCOMPARE(refused, fault);
    }

    void openRefusesNonDatabase()
    {
        test::TestHome home(false);
        const QString p = home.writeFile(QStringLiteral("bad.data"), QByteArray("this is not a database at all, just text....."));
        Database db;
        QString error;
        QVERIFY(!db.open(p, &error));
        // A failed open leaves the database closed.
        QVERIFY(!db.isOpen());
    }

    // A failure ignored on purpose ends its step and reports it; other errors still pass up.
    void ignoredFailures()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        int after = 0;
        // A DbError ends the step at once, skipping the rest of the lambda, and IgnoreDbFailure
        // returns false.
        QVERIFY(!IgnoreDbFailure("test", [&] {
            db.exec(QStringLiteral("SELECT Missing FROM T"));
            ++after;
        }));
        QCOMPARE(after, 0);
        // A step without error runs through and returns true.
        QVERIFY(IgnoreDbFailure("test", [&] { db.exec(QStringLiteral("SELECT Name FROM T")); }));
        // An exception other than a DbError passes up unchanged.
        QVERIFY_THROWS_EXCEPTION(std::logic_error, IgnoreDbFailure("test", [] { throw std::logic_error("other"); }));
    }

    // A kept statement on loan stays with its borrower while more statements than the database
    // keeps are asked for: the cache gives up only those no one has borrowed, and the one on loan
    // is still the one kept for its text.
    void loanOutlivesTheCache()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        addRows(db, 10);
        const QString held = QStringLiteral("SELECT count(*) FROM T WHERE rowid <= ?");
        // The held statement is lent and kept on loan across the loop.
        KeptStatement::Loan loan = db.keptStatement(QStringLiteral("T"), held, {QString()})->lend();
        // Two hundred distinct statement texts, so the database drops kept statements it no longer
        // holds.
        for (int k = 0; k < 200; ++k) {
            KeptStatement::Loan other =
                db.keptStatement(QStringLiteral("T"), QStringLiteral("SELECT Memo FROM T WHERE rowid = ? + %1").arg(k),
                                 {QString()})
                    ->lend();
            other->bindWhole(0, 1);
            // rowid = 1 + k finds a row only while k is below 10, the number of rows added.
            QCOMPARE(other.next(), k < 10);
        }
        loan->bindWhole(0, 7);
        // The held loan still works after the loop: rowid <= 7 counts 7 rows.
        QVERIFY(loan.next());
        QCOMPARE(loan->cell(0).integer, 7);
        // It is still the kept statement for that text and still on loan, so lending it again
        // throws.
        QVERIFY_THROWS_EXCEPTION(DbError, db.keptStatement(QStringLiteral("T"), held, {QString()})->lend());
    }

    // A cursor reads a join's rows one at a time: values as the Qt driver gives them, each
    // table's columns as a row of its own found whatever the case, a row valid until the next.
    void rowCursor()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        db.exec(QStringLiteral("CREATE TABLE U (Name TEXT(3), Note TEXT, Blob BLOB)"));
        db.exec(QStringLiteral("INSERT INTO T (Name, Amount, Dt, N, D) VALUES ('ab', 12.5, '2023-04-05', 7, NULL)"));
        db.exec(QStringLiteral("INSERT INTO T (Name, Amount, N) VALUES ('cd', -3, 8)"));
        db.exec(QStringLiteral("INSERT INTO U VALUES ('ab', 'é ^ ü', x'00ff')"));

        RowCursor c(db, QStringLiteral("SELECT t.*, u.* FROM T t LEFT JOIN U u ON u.Name = t.Name WHERE t.N >= ? ORDER BY t.N"),
                    {7});
        // Twelve columns: nine of T, then three of U.
        QCOMPARE(c.columnCount(), 12);
        QVERIFY(c.next());
        // row(0, 9) takes T's nine columns, row(9) the rest, U's.
        const Row t = c.row(0, 9), u = c.row(9);
        QCOMPARE(t.value(QStringLiteral("name")), QVariant(QStringLiteral("ab")));
        QCOMPARE(t.value(QStringLiteral("AMOUNT")).typeId(), int(QMetaType::Double));
        // Money's raw unit is a ten-thousandth of a rupee: 12.5 is raw 125000.
        QCOMPARE(t.money(QStringLiteral("Amount")), Money::fromRaw(125000));
        QCOMPARE(t.value(QStringLiteral("N")).typeId(), int(QMetaType::LongLong));
        QCOMPARE(t.text(QStringLiteral("N")), QStringLiteral("7"));
        QCOMPARE(t.date(QStringLiteral("Dt")), QDate(2023, 4, 5));
        // holds is false for a Null and for a column outside this row's range, even one the cursor
        // has.
        QVERIFY(!t.holds(QStringLiteral("D")));               // Null
        QVERIFY(!t.holds(QStringLiteral("Note")));            // a column of the other table
        QCOMPARE(u.text(QStringLiteral("Note")), QStringLiteral("é ^ ü"));
        QCOMPARE(u.value(QStringLiteral("Blob")).toByteArray(), QByteArray("\x00\xff", 2));
        QCOMPARE(u.text(QStringLiteral("Name")), QStringLiteral("ab"));
        QCOMPARE(c.value(1), QVariant(12.5));
        // An index beyond the columns gives an invalid value instead of throwing.
        QVERIFY(!c.value(99).isValid());

        QVERIFY(c.next());
        // A Row read from an earlier position throws once the cursor has moved on.
        QVERIFY_THROWS_EXCEPTION(DbError, t.value(QStringLiteral("Name")));   // the cursor moved on
        const Row second = c.row(0, 9), none = c.row(9);
        QCOMPARE(second.text(QStringLiteral("Name")), QStringLiteral("cd"));
        QCOMPARE(second.money(QStringLiteral("Amount")), Money::fromRupees(-3));
        // The second T row has no matching U row, so U's side holds nothing, not even Name.
        QVERIFY(!none.holds(QStringLiteral("Name")));          // no row joined
        QVERIFY(!c.next());
        // After the end, next keeps returning false.
        QVERIFY(!c.next());
        QVERIFY_THROWS_EXCEPTION(DbError, second.text(QStringLiteral("Name")));

        // A bad column fails when the cursor is made, not at the first next.
        QVERIFY_THROWS_EXCEPTION(DbError, RowCursor(db, QStringLiteral("SELECT Missing FROM T")));
        // A placeholder with no value bound also fails at construction.
        QVERIFY_THROWS_EXCEPTION(DbError, RowCursor(db, QStringLiteral("SELECT * FROM T WHERE N = ?")));   // no value
    }

    // The same name asked for in many spellings and from many places finds the same column.
    void rowNamesWhateverTheirSpelling()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        db.exec(QStringLiteral("INSERT INTO T (Name, N, S) VALUES ('ab', 7, 3)"));
        RowCursor c(db, QStringLiteral("SELECT Name, N, S, N AS Twice, S AS Sole FROM T"));
        QVERIFY(c.next());
        const Row r = c.row();
        // Three passes: looking a name up again gives the same column as the first time.
        for (int pass = 0; pass < 3; ++pass) {
            QCOMPARE(r.text(QStringLiteral("N")), QStringLiteral("7"));
            QCOMPARE(r.text(QStringLiteral("s")), QStringLiteral("3"));
            QCOMPARE(r.text(QString::fromLatin1("name")), QStringLiteral("ab"));
            QCOMPARE(r.text(QLatin1String("TWICE")), QStringLiteral("7"));
            QVERIFY(!r.holds(QStringLiteral("Missing")));
        }
        // Text that reuses the place of an earlier name is read as what it says now.
        QChar text[4] = {u'N', u'a', u'm', u'e'};
        // fromRawData shares the array, so overwriting it makes the same memory spell Sole; a
        // lookup reusing what it found for Name would return ab instead of 3.
        const QString raw = QString::fromRawData(text, 4);
        QCOMPARE(r.text(raw), QStringLiteral("ab"));
        text[0] = u'S';
        text[1] = u'o';
        text[2] = u'l';
        text[3] = u'e';
        QCOMPARE(r.text(QString::fromRawData(text, 4)), QStringLiteral("3"));
    }

    // money_sum: exact sums of amounts, Null when there is nothing to sum, like SUM.
    void moneySum_data()
    {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("expected");   // "" for Null
        QTest::newRow("none") << "" << "";
        QTest::newRow("all null") << "NULL, NULL" << "";
        QTest::newRow("null skipped") << "NULL, 1.5, 2" << "3.5";
        // Four amounts that drift as doubles sum to exactly 1.
        QTest::newRow("cents exact") << "0.1, 0.2, 0.3, 0.4" << "1";
        // Each value is rounded to a ten-thousandth first, half to even: 0.00005 goes to 0 and
        // 0.00015 to 0.0002, so the sum is 0.0001 + 0 + 0.0002 = 0.0003.
        QTest::newRow("each to the ten-thousandth, half to even") << "0.0001, 0.00005, 0.00015" << "0.0003";
        // Text amounts count as their value and text that is no number as 0: 12.50 - 2.5 + 0 = 10.
        QTest::newRow("text amounts") << "'12.50', '-2.5', 'abc'" << "10";
        QTest::newRow("empty text counts zero") << "''" << "0";
        // Whole rupees beyond what a float holds exactly still add by one.
        QTest::newRow("whole rupees") << "100000000000, 1" << "100000000001";
    }
    void moneySum()
    {
        QFETCH(QString, values);
        QFETCH(QString, expected);
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        db.exec(QStringLiteral("CREATE TABLE V (x)"));
        if (!values.isEmpty())
            for (const QString& v : values.split(QStringLiteral(", ")))
                db.exec(QStringLiteral("INSERT INTO V VALUES (%1)").arg(v));
        // MoneySum gives nullopt for Null; PlainNumber drops trailing zeros, so the sum is
        // compared as "1" or "3.5".
        const std::optional<Money> sum = MoneySum(db.scalar(QStringLiteral("SELECT money_sum(x) FROM V")));
        QCOMPARE(sum ? PlainNumber(*sum) : QString(), expected);
    }

    // Many amounts add up exactly where a floating sum drifts; a sum past what an amount holds stops at the edge.
    void moneySumLarge()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        db.exec(QStringLiteral("CREATE TABLE V (x CURRENCY)"));
        // k % 7 cycles 0 to 6; for k from 1 to 20000 it sums to 2857 × 21 + 1 = 59998, so the
        // total is 200 + 5999.8 = 6199.8, rupees 6199 and raw 8000.
        db.exec(QStringLiteral("WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < 20000)"
                               " INSERT INTO V SELECT 0.01 + (k % 7) * 0.1 FROM c"));
        QCOMPARE(MoneySum(db.scalar(QStringLiteral("SELECT money_sum(x) FROM V"))),
                 std::optional<Money>(Money::fromRupees(6199) + Money::fromRaw(8000)));
        db.exec(QStringLiteral("DELETE FROM V"));
        // A hundred rows of 1e18 overflow what an amount holds, and the sum stops at the largest
        // int64 raw value instead of wrapping.
        db.exec(QStringLiteral("WITH RECURSIVE c(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM c WHERE k < 100)"
                               " INSERT INTO V SELECT 1e18 FROM c"));
        QCOMPARE(MoneySum(db.scalar(QStringLiteral("SELECT money_sum(x) FROM V")))->raw(), std::numeric_limits<int64_t>::max());
    }

    // The one error box of the windows' handlers.
    void failureBox()
    {
        test::FakeServices fakes;
        // The prefix is put in front of the error's own text; a DbError with no prefix is shown as
        // it is.
        ShowFailure(DbError(QStringLiteral("disk full")), QStringLiteral("The correction was not saved: "));
        ShowFailure(DbError(QStringLiteral("no such table: Tran")));
        QCOMPARE(fakes.messages.texts(),
                 QStringList({QStringLiteral("The correction was not saved: disk full"), QStringLiteral("no such table: Tran")}));
        QCOMPARE(fakes.messages.shown.at(0).title, QStringLiteral("Mendora"));
        // Each box shows the same title and a critical icon.
        QVERIFY(fakes.messages.shown.at(1).icon == MsgIcon::Critical);
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
