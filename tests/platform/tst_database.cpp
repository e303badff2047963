#include "platform/Database.h"
#include "platform/Vb.h"
#include "Fakes.h"
#include "TestHome.h"
#include <QFile>
#include <QTest>

using namespace mendora;

class TstDatabase : public QObject {
    Q_OBJECT
    void makeTable(Database& db)
    {
        db.exec(QStringLiteral("CREATE TABLE T (Name TEXT(3), Amount CURRENCY, Dt DATE, Flag YESNO, N LONG, S SHORT, I INTEGER, D DOUBLE, Memo TEXT)"));
        db.invalidateSchema();
    }
private Q_SLOTS:
    void typedWriter_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QVariant>("stored");
        QTest::newRow("text fits") << "Name" << QVariant("abc") << true << QVariant("abc");
        QTest::newRow("number into text") << "Memo" << QVariant(1000000.0) << true << QVariant("1000000");
        QTest::newRow("text too long") << "Name" << QVariant("abcd") << false << QVariant();
        QTest::newRow("currency text") << "Amount" << QVariant("12.50") << true << QVariant(12.5);
        QTest::newRow("currency letters") << "Amount" << QVariant("abc") << false << QVariant();
        QTest::newRow("currency empty") << "Amount" << QVariant("") << false << QVariant();
        QTest::newRow("date day first") << "Dt" << QVariant("05/04/2023") << true << QVariant("2023-04-05");
        QTest::newRow("date impossible") << "Dt" << QVariant("31/02/2024") << false << QVariant();
        QTest::newRow("yesno") << "Flag" << QVariant(true) << true << QVariant(1);
        QTest::newRow("long rounds even") << "N" << QVariant(2.5) << true << QVariant(2);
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
        QTest::newRow("currency amount beyond the edge")
            << "Amount" << QVariant::fromValue(Money::fromRaw(Money::kSaturationRupees * 10000 + 1)) << false << QVariant();
        QTest::newRow("long beyond its range") << "N" << QVariant(1e15) << false << QVariant();
        QTest::newRow("long far beyond") << "N" << QVariant(1e30) << false << QVariant();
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
        try {
            db.insert(QStringLiteral("T"), {{column, value}});
        } catch (const DbError& e) {
            ok = false;
            message = e.message();
        }
        QCOMPARE(ok, accepted);
        if (!ok) {
            QVERIFY2(message.contains(QStringLiteral("T.") + column), qPrintable(message));
            return;
        }
        QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM T").arg(column));
        if (!stored.isValid()) QVERIFY(v.isNull());
        else QCOMPARE(v.toString(), stored.toString());
    }

    void boundValuesSurviveQuotes()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        db.exec(QStringLiteral("CREATE TABLE \"Tran\" (Name TEXT(100))"));
        const QString evil = QStringLiteral("O'Brien's \"x\"; DROP TABLE Tran");
        db.insert(QStringLiteral("Tran"), {{QStringLiteral("Name"), evil}});
        QCOMPARE(db.scalar(QStringLiteral("SELECT Name FROM \"Tran\" WHERE Name = ?"), {evil}).toString(), evil);
        QVERIFY(db.tableExists(QStringLiteral("Tran")));
        QVERIFY((QFile::permissions(db.path()) & (QFileDevice::ReadOther | QFileDevice::ReadGroup)) == 0);
    }

    void transactionsRollBack()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        try {
            Transaction t(db);
            db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}});
            {
                Transaction inner(db);
                db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("b")}});
                inner.commit();
            }
            db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("toolong")}});
            t.commit();
        } catch (const DbError&) {
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 0);
        QCOMPARE(db.transactionDepth(), 0);
        {
            Transaction t(db);
            db.insert(QStringLiteral("T"), {{QStringLiteral("Name"), QStringLiteral("a")}});
            t.commit();
        }
        QCOMPARE(db.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }

    void jetFunctions_data()
    {
        QTest::addColumn<QString>("expr");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("val leading") << "val('12abc')" << QVariant(12.0);
        QTest::newRow("val null") << "val(NULL)" << QVariant(0.0);
        QTest::newRow("val blanks") << "val(' 1 5')" << QVariant(15.0);
        QTest::newRow("mid 2") << "mid('ABCDEF', 2, 3)" << QVariant("BCD");
        QTest::newRow("mid to end") << "mid('ABCDEF', 4)" << QVariant("DEF");
        QTest::newRow("mid past end") << "mid('ABC', 5, 2)" << QVariant("");
        QTest::newRow("len") << "len('ABC ')" << QVariant(4);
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
        QStringList failed = db.runIgnoringErrors({QStringLiteral("ALTER TABLE T ADD COLUMN Extra TEXT(10)"),
                                                   QStringLiteral("ALTER TABLE T ADD COLUMN Extra TEXT(10)")});
        QCOMPARE(failed.size(), 1);
        QVERIFY(db.columnExists(QStringLiteral("T"), QStringLiteral("extra")));
        auto cols = db.columns(QStringLiteral("T"));
        QCOMPARE(cols.first().name, QStringLiteral("Name"));
        QCOMPARE(cols.first().declType, QStringLiteral("TEXT(3)"));
        QCOMPARE(cols.last().name, QStringLiteral("Extra"));
    }

    // The bulk loader converts like the typed writer: an overflowing amount fails its row.
    void bulkLoadRefusesOverflowingAmounts()
    {
        test::TestHome home(false);
        Database db;
        QVERIFY(db.open(home.file(QStringLiteral("t.data"))));
        makeTable(db);
        TypedInsert insert(db, QStringLiteral("T"), {QStringLiteral("Amount"), QStringLiteral("N")});
        insert.run({1e14, 5});
        QVERIFY_THROWS_EXCEPTION(DbError, insert.run({1e15, 5}));
        QVERIFY_THROWS_EXCEPTION(DbError, insert.run({-1e15, 5}));
        QVERIFY_THROWS_EXCEPTION(DbError, insert.run({1.0, 1e12}));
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
        QCOMPARE(other.scalar(QStringLiteral("SELECT Name || '/' || Amount FROM T")).toString(), QStringLiteral("x/5"));
        other.exec(QStringLiteral("DELETE FROM T"));
        other.attach(db.path(), QStringLiteral("src"));
        other.copyTableFrom(QStringLiteral("src"), QStringLiteral("T"));
        other.detach(QStringLiteral("src"));
        QCOMPARE(other.scalar(QStringLiteral("SELECT count(*) FROM T")).toInt(), 1);
    }

    void openRefusesNonDatabase()
    {
        test::TestHome home(false);
        const QString p = home.writeFile(QStringLiteral("bad.data"), QByteArray("this is not a database at all, just text....."));
        Database db;
        QString error;
        QVERIFY(!db.open(p, &error));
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
        QVERIFY(!IgnoreDbFailure("test", [&] {
            db.exec(QStringLiteral("SELECT Missing FROM T"));
            ++after;
        }));
        QCOMPARE(after, 0);
        QVERIFY(IgnoreDbFailure("test", [&] { db.exec(QStringLiteral("SELECT Name FROM T")); }));
        QVERIFY_THROWS_EXCEPTION(std::logic_error, IgnoreDbFailure("test", [] { throw std::logic_error("other"); }));
    }

    // The one error box of the windows' handlers.
    void failureBox()
    {
        test::FakeServices fakes;
        ShowFailure(DbError(QStringLiteral("disk full")), QStringLiteral("The correction was not saved: "));
        ShowFailure(DbError(QStringLiteral("no such table: Tran")));
        QCOMPARE(fakes.messages.texts(),
                 QStringList({QStringLiteral("The correction was not saved: disk full"), QStringLiteral("no such table: Tran")}));
        QCOMPARE(fakes.messages.shown.at(0).title, QStringLiteral("Mendora"));
        QVERIFY(fakes.messages.shown.at(1).icon == MsgIcon::Critical);
    }
};

QTEST_GUILESS_MAIN(TstDatabase)
#include "tst_database.moc"
