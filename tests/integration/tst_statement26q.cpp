// A Form 26Q statement of 2023-24, third quarter, from the consolidated file to the correction
// statement: deductee corrections saved by the editor's own save, a cancellation right after the
// import, and the same file chosen a second time.
#include "EndToEnd.h"
#include "deductee/DeducteeSave.h"

using namespace mendora;
using namespace mendora::test;

namespace {

const QString kPrn = QStringLiteral("123456789012345");
const QString kTan = QStringLiteral("MUMA12345B");
const QString kName = QStringLiteral("A.B. (India) Ltd");

// Filed rows of the statement (line numbers of the DD records are their DocNo):
//   challan 1 (line 3): DocNo 4 RAMESH KUMAR, 5 SURESH PATEL, 6 MOHAN DAS (PANNOTAVBL, reason C)
//   challan 2 (line 7): DocNo 8 CITY CONSTRUCTIONS PVT LTD
void MakeCorrections(EndToEnd& e)
{
    Database& db = e.s.g_WorkDb;
    const DeducteeIdentity id = e.identity();

    // Challan 1, serial 1: a larger payment and tax; the other boxes are left as filed.
    DeducteeCorrectionInput raise;
    raise.challan = QStringLiteral("1");
    raise.ddSrNo = 1;
    raise.docNo = QStringLiteral("4");
    raise.rGross = QStringLiteral("60000");
    raise.rTds = QStringLiteral("1200");
    raise.total = QStringLiteral("1200");
    raise.rPaid = QStringLiteral("1200");
    SaveDeducteeCorrection(db, id, raise);

    // Challan 1, serial 2: deleted.
    DeleteDeductee(db, id, QStringLiteral("1"), 2, QStringLiteral("5"), std::nullopt);

    // Challan 1, serial 3: the name alone.
    DeducteeCorrectionInput rename;
    rename.challan = QStringLiteral("1");
    rename.ddSrNo = 3;
    rename.docNo = QStringLiteral("6");
    rename.rName = QStringLiteral("MOHAN DAS K");
    SaveDeducteeCorrection(db, id, rename);

    // Challan 2: a deductee added.
    DeducteeCorrectionInput add;
    add.challan = QStringLiteral("2");
    add.addMode = true;
    add.ddSrNo = NextDeducteeSerial(db, add.challan, false, e.s.g_FromDownloaded);
    add.rCode = QStringLiteral("2");
    add.rName = QStringLiteral("DINESH RAO");
    add.rPan = QStringLiteral("aaapd4567d");
    add.rGross = QStringLiteral("20000");
    add.rPayDate = QDate(2023, 12, 10);
    add.rRate = QStringLiteral("2");
    add.rTds = QStringLiteral("400");
    add.rSurcharge = QStringLiteral("0");
    add.rCess = QStringLiteral("0");
    add.total = QStringLiteral("400");
    add.rPaid = QStringLiteral("400");
    add.rDedDate = QDate(2023, 12, 10);
    add.rSection = QStringLiteral("94C");
    SaveDeducteeCorrection(db, id, add);
}

QString BatchHeader(const QString& type, const QMap<int, QString>& more)
{
    QMap<int, QString> f{{2, QStringLiteral("BH")}, {3, QStringLiteral("1")}, {5, QStringLiteral("26Q")}, {6, type},
                         {8, kPrn}, {9, kPrn}, {12, kTan}, {13, kTan}, {16, QStringLiteral("202425")},
                         {17, QStringLiteral("202324")}, {18, QStringLiteral("Q3")}, {19, kName}, {26, QStringLiteral("19")},
                         {32, QStringLiteral("K")}, {51, QStringLiteral("N")}, {59, QStringLiteral("ABCPS1234K")}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) f[it.key()] = it.value();
    return Record(72, f);
}

// The correction statement of MakeCorrections, record by record.
QStringList ExpectedCorrections()
{
    return {
        FileHeader(QStringLiteral("NS1"), 1),
        // C3 of both challans; deposits 3000 + 15 and 5000 + fees 200
        BatchHeader(QStringLiteral("C3"), {{1, QStringLiteral("2")}, {4, QStringLiteral("2")}, {7, QStringLiteral("0")},
                                           {47, QStringLiteral("8215.00")}}),
        // challan 1 as filed (no challan correction): deltas -1500 (deleted) + 200 (raised)
        Record(41, {{1, QStringLiteral("3")}, {2, QStringLiteral("CD")}, {3, QStringLiteral("1")}, {4, QStringLiteral("1")},
                    {5, QStringLiteral("3")}, {6, QStringLiteral("N")}, {7, QStringLiteral("0")}, {11, QStringLiteral("00123")},
                    {12, QStringLiteral("00123")}, {15, QStringLiteral("0510308")}, {16, QStringLiteral("0510308")},
                    {17, QStringLiteral("07112023")}, {18, QStringLiteral("07112023")}, {27, QStringLiteral("3015.00")},
                    {28, QStringLiteral("3015.00")}, {29, QStringLiteral("-1300.00")}, {30, QStringLiteral("-1300.00")},
                    {31, QStringLiteral("0.00")}, {32, QStringLiteral("0.00")}, {33, QStringLiteral("-1300.00")},
                    {34, QStringLiteral("15.00")}, {35, QStringLiteral("0.00")}, {37, QStringLiteral("N")},
                    {39, QStringLiteral("0.00")}}),
        Fields({"4", "DD", "1", "1", "1", "U", "", "2", "AAAPA1234A", "AAAPA1234A", "", "", "RAMESH KUMAR", "1200.00", "0.00",
                "0.00", "1200.00", "1000.00", "1200.00", "1000.00", "", "60000.00", "15102023", "15102023", "", "2.0000", "",
                "", "", "", "", "", "94C", ""},
               20),
        Fields({"5", "DD", "1", "1", "2", "U", "", "2", "AAAPB2345B", "AAAPB2345B", "", "", "SURESH PATEL", "0.00", "0.00",
                "0.00", "0.00", "1500.00", "0.00", "1500.00", "", "0.00", "20102023", "", "", "0.0000", "", "", "", "", "",
                "", "94J", ""},
               20),
        Fields({"6", "DD", "1", "1", "3", "U", "", "2", "PANNOTAVBL", "PANNOTAVBL", "", "", "MOHAN DAS K", "500.00", "0.00",
                "0.00", "500.00", "500.00", "500.00", "500.00", "", "2500.00", "25102023", "25102023", "", "20.0000", "", "",
                "", "C", "", "", "94C", ""},
               20),
        // challan 2 and its added deductee
        Record(41, {{1, QStringLiteral("7")}, {2, QStringLiteral("CD")}, {3, QStringLiteral("1")}, {4, QStringLiteral("2")},
                    {5, QStringLiteral("1")}, {6, QStringLiteral("N")}, {7, QStringLiteral("0")}, {11, QStringLiteral("00456")},
                    {12, QStringLiteral("00456")}, {15, QStringLiteral("6360218")}, {16, QStringLiteral("6360218")},
                    {17, QStringLiteral("07122023")}, {18, QStringLiteral("07122023")}, {27, QStringLiteral("5200.00")},
                    {28, QStringLiteral("5200.00")}, {29, QStringLiteral("400.00")}, {30, QStringLiteral("400.00")},
                    {31, QStringLiteral("0.00")}, {32, QStringLiteral("0.00")}, {33, QStringLiteral("400.00")},
                    {34, QStringLiteral("0.00")}, {35, QStringLiteral("0.00")}, {37, QStringLiteral("N")},
                    {39, QStringLiteral("200.00")}}),
        Fields({"8", "DD", "1", "2", "2", "A", "", "2", "", "AAAPD4567D", "", "", "DINESH RAO", "400.00", "0.00", "0.00",
                "400.00", "", "400.00", "", "", "20000.00", "10122023", "10122023", "", "2.0000", "", "", "", "", "", "",
                "94C", ""},
               20),
    };
}

} // namespace

class tst_statement26q : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void correctionsOfDeductees();
    void cancellationRightAfterImport();
    void sameFileChosenAgain();
};

// The filed values of the consolidated file come out beside the corrected ones.
void tst_statement26q::correctionsOfDeductees()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    MakeCorrections(e);
    COMPARE_STATEMENT(e.writeStatement(), ExpectedCorrections());
}

// A cancellation carries the statement's identity as the consolidated file gave it.
void tst_statement26q::cancellationRightAfterImport()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    COMPARE_STATEMENT(e.writeStatement(true),
                      (QStringList{FileHeader(QStringLiteral("NS1"), 1), BatchHeader(QStringLiteral("Y"), {{1, QStringLiteral("2")}})}));
}

// The second choice of the file keeps the working database and its corrections: the statement
// written then is the one written before, and no filed row is read twice.
void tst_statement26q::sameFileChosenAgain()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    MakeCorrections(e);
    const QString database = e.s.g_WorkDbName;
    QVERIFY(database.endsWith(QStringLiteral("MUMA12345B26QQ3-2324-C.data")));
    e.fakes.messages.shown.clear();

    e.openStatement();
    QVERIFY(e.fakes.messages.texts().contains(QStringLiteral("Corrections already made for this FVU File")));
    QVERIFY(e.hub->cmdDelete->isVisible());
    QCOMPARE(e.s.g_WorkDbName, database);
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 5);   // 4 filed + 1 added
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Challan")).toInt(), 2);
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toInt(), 4);
    COMPARE_STATEMENT(e.writeStatement(), ExpectedCorrections());
}

QTEST_MAIN(tst_statement26q)
#include "tst_statement26q.moc"
