// The challan and deductee lists of the wizard's correction pages, read from a regular statement
// file: the columns, the rows in file order, dates shown dd/mm/yyyy, the deductees of one challan
// only, and records shorter than their columns.
#include "FvuFixture.h"
#include "RefusingFiles.h"
#include "TestHome.h"
#include "wizard/FvuLists.h"

#include <QFileInfo>

#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// Challans 1 (two deductees), 2 (none) and 3 (one), with a salary-like record in between.
QStringList Statement()
{
    return RegularFile(Batch(), {ChallanRecord(3, 1, QStringLiteral("05042005"), QStringLiteral("1500.00")),
                                 DeducteeRecord(4, 1, QStringLiteral("ABCPK1234L"), QStringLiteral("KUMAR")),
                                 DeducteeRecord(5, 2, QStringLiteral("ABCPR5678M"), QStringLiteral("RANI")),
                                 ChallanRecord(6, 2, QStringLiteral("30062005"), QStringLiteral("0.00")),
                                 ChallanRecord(7, 3, QStringLiteral("15052005"), QStringLiteral("99.50")),
                                 QStringLiteral("8^SD^1^x"),
                                 DeducteeRecord(9, 1, QStringLiteral("ABCPZ0001Z"), QStringLiteral("ZED"))});
}

QStringList Column(const FvuRecordList& list, int column)
{
    QStringList out;
    for (int r = 0; r < list.size(); ++r)
        out << list.row(r).value(column);
    return out;
}

} // namespace

class TstWizardLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void columns()
    {
        QCOMPARE(WizChallanColumns().size(), size_t(12));
        QCOMPARE(WizDeducteeColumns().size(), size_t(13));
        QStringList shown;
        for (const FvuColumn& c : WizChallanColumns())
            if (c.widthTwips != 0)
                shown << QString::fromLatin1(c.header);
        QCOMPARE(shown, (QStringList{"Challan No", "Tds Code", "Amt Deposited", "Date of Deposit"}));
        shown.clear();
        for (const FvuColumn& c : WizDeducteeColumns())
            if (c.widthTwips != 0)
                shown << QString::fromLatin1(c.header);
        QCOMPARE(shown, (QStringList{"Sr No", "PAN", "Name", "Gross", "Tot.TDS Amt."}));
    }

    void challans()
    {
        TestHome home(false);
        const QString path = WriteFvu(home.file(QStringLiteral("r.fvu")), Statement());
        FvuRecordList list(WizChallanColumns());
        QVERIFY(list.loadChallans(path));
        QCOMPARE(list.size(), 3);
        QCOMPARE(Column(list, 0), (QStringList{"1", "2", "3"}));
        QCOMPARE(list.row(0), (QStringList{"1", "194C", "1500.00", "05/04/2005", "CH1", "0510308", "1000.00", "100.00",
                                           "22.00", "0.00", "378.00", "445566"}));
        QCOMPARE(Column(list, 3), (QStringList{"05/04/2005", "30/06/2005", "15/05/2005"}));
        // Reading the same file again gives the same rows, not more.
        QVERIFY(list.loadChallans(path));
        QCOMPARE(list.size(), 3);
        QVERIFY(list.row(3).isEmpty());
        QVERIFY(list.row(-1).isEmpty());
    }

    void deductees_data()
    {
        QTest::addColumn<qint64>("challan");
        QTest::addColumn<QStringList>("serials");
        QTest::newRow("challan 1") << qint64(1) << QStringList{"1", "2"};
        QTest::newRow("challan 2, without deductees") << qint64(2) << QStringList{};
        QTest::newRow("challan 3, the last") << qint64(3) << QStringList{"1"};
        QTest::newRow("no such challan") << qint64(9) << QStringList{};
    }
    void deductees()
    {
        QFETCH(qint64, challan);
        QFETCH(QStringList, serials);
        TestHome home(false);
        const QString path = WriteFvu(home.file(QStringLiteral("r.fvu")), Statement());
        FvuRecordList list(WizDeducteeColumns());
        QVERIFY(list.loadDeductees(path, challan));
        QCOMPARE(Column(list, 0), serials);
        if (challan == 1) {
            QCOMPARE(list.row(0), (QStringList{"1", "ABCPK1234L", "KUMAR", "10000.00", "204.00", "2", "200.00", "0.00",
                                               "4.00", "01/05/2005", "02/05/2005", "2.0400", "A"}));
            QCOMPARE(list.row(1).value(2), QStringLiteral("RANI"));
        }
    }

    // A record shorter than its columns shows its missing fields empty; a file that cannot be
    // opened gives an empty list.
    void shortRecordsAndMissingFiles()
    {
        TestHome home(false);
        const QString path = WriteFvu(home.file(QStringLiteral("short.fvu")),
                                      {QStringLiteral("1^FH"), QStringLiteral("2^CD^1^7^x"), QStringLiteral("3^DD^1^1^5")});
        FvuRecordList challans(WizChallanColumns());
        QVERIFY(challans.loadChallans(path));
        QCOMPARE(challans.size(), 1);
        QCOMPARE(challans.row(0), (QStringList{"7", "", "", "", "", "", "", "", "", "", "", ""}));
        FvuRecordList deductees(WizDeducteeColumns());
        QVERIFY(deductees.loadDeductees(path, 7));
        QCOMPARE(deductees.size(), 1);
        QCOMPARE(deductees.row(0).value(0), QStringLiteral("5"));

        QVERIFY(!challans.loadChallans(home.file(QStringLiteral("none.fvu"))));
        QCOMPARE(challans.size(), 0);
    }

    // A read failing half-way through the file is no end of it: nothing is listed and the
    // reason is kept; a record that cannot be read again shows nothing and says why. The same
    // file read whole lists every record.
    void aReadFailingHalfWay_data()
    {
        QTest::addColumn<bool>("deductees");
        QTest::newRow("challans") << false;
        QTest::newRow("deductees") << true;
    }
    void aReadFailingHalfWay()
    {
        QFETCH(bool, deductees);
        TestHome home(false);
        const QString path = WriteFvu(home.file(QStringLiteral("r.fvu")), StatementOfALongChallan());
        const qint64 size = QFileInfo(path).size();
        FvuRecordList list(deductees ? WizDeducteeColumns() : WizChallanColumns());
        auto load = [&] { return deductees ? list.loadDeductees(path, 4) : list.loadChallans(path); };
        const int whole = deductees ? 5000 : 4;
        {
            RefusingReads reads(size / 2);
            QVERIFY(!load());
            QVERIFY(reads.refusals() > 0);
            QCOMPARE(list.size(), 0);
            QVERIFY(!list.errorString().isEmpty());
        }
        {
            // Room for the whole file once: the record's own read is refused.
            RefusingReads reads(size);
            QVERIFY(load());
            QCOMPARE(list.size(), whole);
            QVERIFY(list.errorString().isEmpty());
            QVERIFY(list.row(whole - 1).isEmpty());
            QVERIFY(!list.errorString().isEmpty());
        }
        QVERIFY(load());
        QCOMPARE(list.row(whole - 1).value(0), QString::number(deductees ? 5000 : 4));
    }

    void dates()
    {
        QCOMPARE(FvuDateText(QStringLiteral("05042005")), QStringLiteral("05/04/2005"));
        QCOMPARE(FvuDateText(QString()), QString());
    }
};

QTEST_MAIN(TstWizardLists)
#include "tst_wizardlists.moc"
