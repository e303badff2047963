// A Form 26Q statement of 2023-24, third quarter, from the consolidated file to the correction
// statement: deductee corrections saved by the editor's own save, a cancellation right after the
// import, and the same file chosen a second time.
#include "EndToEnd.h"
#include "deductee/DeducteeSave.h"
#include "writer/ValidationRun.h"
#include <QFile>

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
    DeducteeScreenValues raise;
    raise.challan = QStringLiteral("1");
    raise.ddSrNo = QStringLiteral("1");
    raise.docNo = QStringLiteral("4");
    raise.rGross = QStringLiteral("60000");
    raise.rTds = QStringLiteral("1200");
    raise.total = QStringLiteral("1200");
    raise.rPaid = QStringLiteral("1200");
    SaveDeducteeCorrection(db, id, raise);

    // Challan 1, serial 2: deleted.
    DeleteDeductee(db, id, QStringLiteral("1"), 2, QStringLiteral("5"), std::nullopt);

    // Challan 1, serial 3: the name alone.
    DeducteeScreenValues rename;
    rename.challan = QStringLiteral("1");
    rename.ddSrNo = QStringLiteral("3");
    rename.docNo = QStringLiteral("6");
    rename.rName = QStringLiteral("MOHAN DAS K");
    SaveDeducteeCorrection(db, id, rename);

    // Challan 1, serial 3: the PAN found for the deductee, as the PAN editor stores it.
    db.exec(QStringLiteral("UPDATE Tran SET PartyRef = ? WHERE DocNo = '6'"), {QStringLiteral("AAAPM5678M")});

    // Challan 2: a deductee added.
    DeducteeScreenValues add;
    add.challan = QStringLiteral("2");
    add.addMode = true;
    add.serialRule.fromDownloaded = e.s.g_FromDownloaded;
    add.rCode = QStringLiteral("2");
    add.rName = QStringLiteral("DINESH RAO");
    add.rPan = QStringLiteral("aaapd4567d");
    add.rGross = QStringLiteral("20000");
    add.rPayDate = DateEntry::of(QDate(2023, 12, 10));
    add.rRate = QStringLiteral("2");
    add.rTds = QStringLiteral("400");
    add.rSurcharge = QStringLiteral("0");
    add.rCess = QStringLiteral("0");
    add.total = QStringLiteral("400");
    add.rPaid = QStringLiteral("400");
    add.rDedDate = DateEntry::of(QDate(2023, 12, 10));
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
        FileHeader(QStringLiteral("NS1"), 2),
        // C5: the challan of the corrected PAN, then the deductee with its filed tax and deposit
        BatchHeader(QStringLiteral("C5"), {{1, "2"}, {4, "1"}, {13, ""}}),
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "N"}, {11, "00123"}, {15, "0510308"},
                    {17, "07112023"}, {28, "3015.00"}, {37, "N"}}),
        Record(54, {{1, "4"}, {2, "DD"}, {3, "1"}, {4, "1"}, {5, "3"}, {10, "AAAPM5678M"}, {18, "500.00"}, {20, "500.00"}}),
        // C3 of both challans; deposits 3000 + 15 and 5000 + fees 200
        BatchHeader(QStringLiteral("C3"), {{1, "5"}, {3, "2"}, {4, "2"}, {7, "0"}, {47, "8215.00"}}),
        // challan 1 as filed (no challan correction): deltas -1500 (deleted) + 200 (raised)
        Record(41, {{1, "6"}, {2, "CD"}, {3, "2"}, {4, "1"}, {5, "3"}, {6, "N"}, {7, "0"}, {11, "00123"}, {12, "00123"},
                    {15, "0510308"}, {16, "0510308"}, {17, "07112023"}, {18, "07112023"}, {27, "3015.00"},
                    {28, "3015.00"}, {29, "-1300.00"}, {30, "-1300.00"}, {31, "0.00"}, {32, "0.00"}, {33, "-1300.00"},
                    {34, "15.00"}, {35, "0.00"}, {37, "N"}, {39, "0.00"}}),
        Fields({"7", "DD", "2", "1", "1", "U", "", "2", "AAAPA1234A", "AAAPA1234A", "", "", "RAMESH KUMAR", "1200.00", "0.00",
                "0.00", "1200.00", "1000.00", "1200.00", "1000.00", "", "60000.00", "15102023", "15102023", "", "2.0000", "",
                "", "", "", "", "", "94C", ""},
               20),
        Fields({"8", "DD", "2", "1", "2", "U", "", "2", "AAAPB2345B", "AAAPB2345B", "", "", "SURESH PATEL", "0.00", "0.00",
                "0.00", "0.00", "1500.00", "0.00", "1500.00", "", "0.00", "20102023", "", "", "0.0000", "", "", "", "", "",
                "", "94J", ""},
               20),
        // the corrected PAN stands for the filed one
        Fields({"9", "DD", "2", "1", "3", "U", "", "2", "AAAPM5678M", "AAAPM5678M", "", "", "MOHAN DAS K", "500.00", "0.00",
                "0.00", "500.00", "500.00", "500.00", "500.00", "", "2500.00", "25102023", "25102023", "", "20.0000", "", "",
                "", "C", "", "", "94C", ""},
               20),
        // challan 2 and its added deductee
        Record(41, {{1, "10"}, {2, "CD"}, {3, "2"}, {4, "2"}, {5, "1"}, {6, "N"}, {7, "0"}, {11, "00456"}, {12, "00456"},
                    {15, "6360218"}, {16, "6360218"}, {17, "07122023"}, {18, "07122023"}, {27, "5200.00"},
                    {28, "5200.00"}, {29, "400.00"}, {30, "400.00"}, {31, "0.00"}, {32, "0.00"}, {33, "400.00"},
                    {34, "0.00"}, {35, "0.00"}, {37, "N"}, {39, "200.00"}}),
        Fields({"11", "DD", "2", "2", "2", "A", "", "2", "", "AAAPD4567D", "", "", "DINESH RAO", "400.00", "0.00", "0.00",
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
    void batchesWithTheirOwnPrnsOnBothRoads();
    void layoutBefore2013();
    void newerDownloadReplacesCorrections();
    void resetAllChanges();
    void addedChallanOfStateGovernment();
    void continuedAfterRestart();
    void secondStatementInOneSession();
};

// The filed values of the consolidated file come out beside the corrected ones.
void tst_statement26q::correctionsOfDeductees()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    MakeCorrections(e);
    COMPARE_STATEMENT(e.writeStatement(), ExpectedCorrections());

    // The validation utility is given the written statement and the consolidated file it corrects.
    const std::optional<ProgramCommand> made = ValidationCommand(e.s);
    QVERIFY(made);
    const ProgramCommand& run = *made;
    const QString folder = e.home.file(QStringLiteral("A.B.IndiaLtd202324/Revised/26Q/"));
    QCOMPARE(run.arguments,
             (QStringList{QStringLiteral("-jar"), e.home.file(QStringLiteral("Valid92.jar")), folder + QStringLiteral("26QCQ3.txt"),
                          folder + QStringLiteral("26QCQ3err.Html"), folder + QStringLiteral("26QCQ3.fvu"), QStringLiteral("0"),
                          QStringLiteral("9.2"), QStringLiteral("1"), QString(), e.statementPath}));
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
    QVERIFY(child<QPushButton>(e.hub, "cmdDelete")->isVisible());
    QCOMPARE(e.s.g_WorkDbName, database);
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 5);   // 4 filed + 1 added
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Challan")).toInt(), 2);
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toInt(), 4);
    COMPARE_STATEMENT(e.writeStatement(), ExpectedCorrections());
}

// A consolidated file of two batches whose batch headers carry different PRNs: the import keeps
// the last batch header's, and choosing the file again shows, compares and writes the same pair,
// keeping the corrections and reading no more of the file than its first two lines.
void tst_statement26q::batchesWithTheirOwnPrnsOnBothRoads()
{
    const QString form = QStringLiteral("26Q"), fy = QStringLiteral("202324"), q = QStringLiteral("Q3");
    StatementFile file;
    file.fh(2)
        .bh(form, fy, q, 69, QStringLiteral("111111")).set(9, QStringLiteral("111222")).set(59, QStringLiteral("ABCPS1234K"))
        .cd(1).dd(1, 1)
        .nextBatch()
        .bh(form, fy, q, 69, QStringLiteral("333333")).set(9, QStringLiteral("333444")).set(59, QStringLiteral("ABCPS1234K"))
        .cd(2).dd(2, 1);
    EndToEnd e(file);
    auto agree = [&](const QStringList& written) {
        QCOMPARE(child<QLineEdit>(e.hub, "txtRRRNo")->text(), QStringLiteral("333333"));
        QCOMPARE(child<QLineEdit>(e.hub, "txtPrevRRRNo")->text(), QStringLiteral("333444"));
        const QVariantMap v = *e.s.g_WorkDb.firstRow(QStringLiteral("SELECT OrgRRRNo, PrevRRRNo FROM VersionInfo"));
        QCOMPARE(v.value(QStringLiteral("OrgRRRNo")).toString(), QStringLiteral("333333"));
        QCOMPARE(v.value(QStringLiteral("PrevRRRNo")).toString(), QStringLiteral("333444"));
        const QStringList bh = written.value(1).split(QLatin1Char('^'));
        QCOMPARE(bh.value(1), QStringLiteral("BH"));
        QCOMPARE(bh.value(7), QStringLiteral("333333"));   // field 8
        QCOMPARE(bh.value(8), QStringLiteral("333444"));   // field 9
    };

    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    SaveDeductorCorrection(e, QStringLiteral("new@acme.in"));
    const QStringList firstRun = e.writeStatement();
    agree(firstRun);

    // The same file again, cut after its first batch header: what the reuse road needs was kept.
    WriteTdsFile(e.statementPath, file.lines.mid(0, 2));
    e.fakes.messages.shown.clear();
    e.openStatement();
    QVERIFY(e.fakes.messages.texts().contains(QStringLiteral("Corrections already made for this FVU File")));
    QVERIFY(!QFile::exists(e.home.file(QStringLiteral("Backup"))));
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RParameter")).toInt(), 1);
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Challan")).toInt(), 2);
    const QStringList secondRun = e.writeStatement();
    agree(secondRun);
    QCOMPARE(secondRun, firstRun);
}

// 2012-13: the challan's section code and cheque number travel in the challan record, the fee
// from 2012, no minor head; deductee records carry the book entry flag.
void tst_statement26q::layoutBefore2013()
{
    EndToEnd e(QStringLiteral("26Q-Q4-1213.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    Database& db = e.s.g_WorkDb;
    const DeducteeIdentity id = e.identity();

    // Challan 2 (line 6): another cheque number, as the challan editor saves the whole challan.
    db.insert(QStringLiteral("RChallan"),
              {{"Period", "2"}, {"TDSCD", "194J"}, {"CHALLAN", "00444"}, {"TVOUCHER", QVariant()}, {"TdsAmt", "500"},
               {"TDSSUR", "0"}, {"EduCess", "0"}, {"TDSINT", "0"}, {"TDSOTH", "0"}, {"AMTPAID", 500.0},
               {"CHLNDT", QDate(2013, 2, 7)}, {"BSRCode", "6360218"}, {"CHQNO", "654321"}, {"PAIDBY", "N"},
               {"IntAllot", "0"}, {"OthsAllot", "0"}, {"NILChln", "N"}, {"Fees", "0"}, {"MinorHead", QVariant()},
               {"vAvoMode", "M"}});
    // Challan 1: RAJ KAPOOR (line 4) with more tax, and a deductee added with the book entry flag.
    DeducteeScreenValues raise;
    raise.challan = QStringLiteral("1");
    raise.ddSrNo = QStringLiteral("1");
    raise.docNo = QStringLiteral("4");
    raise.rTds = QStringLiteral("1100");
    raise.total = QStringLiteral("1100");
    raise.rPaid = QStringLiteral("1100");
    SaveDeducteeCorrection(db, id, raise);
    DeducteeScreenValues add;
    add.challan = QStringLiteral("1");
    add.addMode = true;
    add.serialRule.fromDownloaded = e.s.g_FromDownloaded;
    add.rCode = QStringLiteral("2");
    add.rName = QStringLiteral("RAVI SHANKAR");
    add.rPan = QStringLiteral("AAAPR3333R");
    add.rGross = QStringLiteral("10000");
    add.rPayDate = DateEntry::of(QDate(2013, 3, 1));
    add.rRate = QStringLiteral("2");
    add.rTds = QStringLiteral("200");
    add.rSurcharge = QStringLiteral("0");
    add.rCess = QStringLiteral("0");
    add.total = QStringLiteral("200");
    add.rPaid = QStringLiteral("200");
    add.rDedDate = DateEntry::of(QDate(2013, 3, 1));
    add.rBookEntryEnabled = true;
    add.rBookEntry = QStringLiteral("N");
    SaveDeducteeCorrection(db, id, add);

    auto header = [](const QMap<int, QString>& more) {
        QMap<int, QString> f{{2, "BH"}, {5, "26Q"}, {8, kPrn}, {9, kPrn}, {12, kTan}, {13, kTan}, {16, "201314"},
                             {17, "201213"}, {18, "Q4"}, {19, kName}, {26, "19"}, {32, "K"}, {51, "N"}, {59, "ABCPS1234K"}};
        for (auto it = more.cbegin(); it != more.cend(); ++it) f[it.key()] = it.value();
        return Record(72, f);
    };
    const QStringList expected = {
        FileHeader(QStringLiteral("NS1"), 2),
        header({{1, "2"}, {3, "1"}, {4, "1"}, {6, "C2"}, {7, "0"}, {47, "500.00"}}),
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "2"}, {6, "N"}, {11, "00444"}, {12, "00444"}, {15, "6360218"},
                    {16, "6360218"}, {17, "07022013"}, {18, "07022013"}, {21, "194J"}, {22, "500.00"}, {23, "0.00"},
                    {24, "0.00"}, {25, "0.00"}, {26, "0.00"}, {27, "500.00"}, {28, "500.00"}, {34, "0.00"}, {35, "0.00"},
                    {36, "654321"}, {37, "N"}, {39, "0.00"}}),
        header({{1, "4"}, {3, "2"}, {4, "1"}, {6, "C3"}, {7, "0"}, {47, "2100.00"}}),
        Record(41, {{1, "5"}, {2, "CD"}, {3, "2"}, {4, "1"}, {5, "2"}, {6, "N"}, {7, "0"}, {11, "00333"}, {12, "00333"},
                    {15, "0510308"}, {16, "0510308"}, {17, "07032013"}, {18, "07032013"}, {21, "194C"}, {27, "2100.00"},
                    {28, "2100.00"}, {29, "300.00"}, {30, "300.00"}, {31, "0.00"}, {32, "0.00"}, {33, "300.00"},
                    {34, "0.00"}, {35, "0.00"}, {37, "N"}, {39, "100.00"}}),
        Fields({"6", "DD", "2", "1", "1", "U", "", "2", "AAAPR1111R", "AAAPR1111R", "", "", "RAJ KAPOOR", "1100.00", "0.00",
                "0.00", "1100.00", "1000.00", "1100.00", "1000.00", "", "50000.00", "28022013", "28022013", "", "2.0000",
                "", "N", "", ""},
               24),
        Fields({"7", "DD", "2", "1", "3", "A", "", "2", "", "AAAPR3333R", "", "", "RAVI SHANKAR", "200.00", "0.00", "0.00",
                "200.00", "", "200.00", "", "", "10000.00", "01032013", "01032013", "", "2.0000", "", "N", "", ""},
               24),
    };
    COMPARE_STATEMENT(e.writeStatement(), expected);
}

// A newer download of the same statement rebuilds the working database: the corrections made on
// the older file are gone (kept in the backup), and a correction made now carries the newer filed values.
void tst_statement26q::newerDownloadReplacesCorrections()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    MakeCorrections(e);
    const QString newer = e.home.copyData(QStringLiteral("integration/26Q-Q3-2324-newer.tds"), QStringLiteral("newer.tds"));
    e.fakes.messages.shown.clear();
    e.openStatement(newer);
    QVERIFY(e.s.g_WorkDb.isOpen());
    QVERIFY(QFile::exists(e.home.file(QStringLiteral("Backup/MUMA12345B26QQ3-2324-C.bak"))));
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toInt(), 0);

    e.fakes.messages.shown.clear();
    QCOMPARE(e.createFile(), 0);
    QVERIFY(e.fakes.messages.texts().contains(QStringLiteral("No Changes has been made.Cannot Create vAvo File")));

    DeducteeScreenValues raise;
    raise.challan = QStringLiteral("1");
    raise.ddSrNo = QStringLiteral("1");
    raise.docNo = QStringLiteral("4");
    raise.rTds = QStringLiteral("1200");
    raise.total = QStringLiteral("1200");
    raise.rPaid = QStringLiteral("1200");
    SaveDeducteeCorrection(e.s.g_WorkDb, e.identity(), raise);
    const QStringList lines = e.writeStatement();
    QCOMPARE(lines.size(), 4);
    QCOMPARE(lines[3].split(QLatin1Char('^')).value(12), QStringLiteral("RAMESH KUMAR SINGH"));
}

// "Reset All Changes" imports the file anew: nothing is left to write but a cancellation.
void tst_statement26q::resetAllChanges()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    MakeCorrections(e);
    e.openStatement();   // the second choice shows "Reset All Changes"
    QVERIFY(child<QPushButton>(e.hub, "cmdDelete")->isVisible());
    e.fakes.messages.answer(MsgAnswer::Yes);   // "Do you want to Delete all Changes"
    QTest::mouseClick(child<QPushButton>(e.hub, "cmdDelete"), Qt::LeftButton);
    QCOMPARE(e.fakes.messages.shown.last().text, QStringLiteral("1 PAN's not found in Income Tax Database. Do you want to see the list of such records ?"));
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RTran")).toInt(), 0);
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Tran")).toInt(), 4);
    QCOMPARE(e.s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM Tran WHERE PartyRef IS NOT NULL")).toInt(), 0);

    e.fakes.messages.shown.clear();
    QCOMPARE(e.createFile(), 0);
    QVERIFY(e.fakes.messages.texts().contains(QStringLiteral("No Changes has been made.Cannot Create vAvo File")));
    COMPARE_STATEMENT(e.writeStatement(true),
                      (QStringList{FileHeader(QStringLiteral("NS1"), 1), BatchHeader(QStringLiteral("Y"), {{1, QStringLiteral("2")}})}));
}

// 2012-13, a state government deductor: corrected deductor details alone travel in C1; a challan
// added by book entry, with its deductee, in C9.
void tst_statement26q::addedChallanOfStateGovernment()
{
    EndToEnd e(QStringLiteral("26Q-Q4-1213-state.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    Database& db = e.s.g_WorkDb;
    QCOMPARE(e.s.g_ChallanSerialFloor, 3);

    SaveDeductorCorrection(e, QStringLiteral("dto@state.gov.in"));
    // The challan editor's added challan: the next number (the floor 3), a placeholder Challan row.
    db.insert(QStringLiteral("RChallan"),
              {{"Period", "3"}, {"TDSCD", "194C"}, {"CHALLAN", QVariant()}, {"TVOUCHER", "TV777"}, {"TdsAmt", "1000"},
               {"TDSSUR", "0"}, {"EduCess", "0"}, {"TDSINT", "0"}, {"TDSOTH", "0"}, {"AMTPAID", 0.0},
               {"CHLNDT", QDate(2013, 3, 5)}, {"BSRCode", "0001234"}, {"CHQNO", QVariant()}, {"PAIDBY", "Y"},
               {"IntAllot", "0"}, {"OthsAllot", "0"}, {"NILChln", "N"}, {"Fees", "0"}, {"MinorHead", QVariant()},
               {"vAvoMode", "A"}});
    db.insert(QStringLiteral("Challan"), {{"Period", "3"}});
    DeducteeScreenValues add;
    add.challan = QStringLiteral("3");
    add.addMode = true;
    add.serialRule = {std::nullopt, true, e.s.g_FromDownloaded};
    add.rCode = QStringLiteral("2");
    add.rName = QStringLiteral("GOPAL");
    add.rPan = QStringLiteral("AAAPG7777G");
    add.rGross = QStringLiteral("50000");
    add.rPayDate = DateEntry::of(QDate(2013, 3, 1));
    add.rRate = QStringLiteral("2");
    add.rTds = QStringLiteral("1000");
    add.rSurcharge = QStringLiteral("0");
    add.rCess = QStringLiteral("0");
    add.total = QStringLiteral("1000");
    add.rPaid = QStringLiteral("1000");
    add.rDedDate = DateEntry::of(QDate(2013, 3, 1));
    add.rBookEntryEnabled = true;
    add.rBookEntry = QStringLiteral("Y");
    SaveDeducteeCorrection(db, e.identity(), add);

    QMap<int, QString> identity{{2, "BH"}, {5, "26Q"}, {8, kPrn}, {9, kPrn}, {12, kTan}, {13, kTan}, {16, "201314"},
                                {17, "201213"}, {18, "Q4"}, {19, kName}, {26, "19"}, {32, "S"}, {51, "N"},
                                {59, "ABCPS1234K"}};
    QMap<int, QString> c1 = identity;
    const QMap<int, QString> details{
        {1, "2"}, {3, "1"}, {6, "C1"}, {15, "AAACA1234B"}, {20, "Head Office"}, {21, "1 Main Road"}, {22, "Fort"},
        {25, "Mumbai"}, {27, "400001"}, {28, "dto@state.gov.in"}, {29, "022"}, {30, "23456789"}, {31, "N"},
        {33, "KIRAN SHARMA"}, {34, "Director"}, {35, "Flat 2"}, {39, "Pune"}, {40, "19"}, {41, "411001"}, {42, "ks@ab.in"},
        {43, "9876543210"}, {44, "020"}, {45, "2345678"}, {46, "N"}, {53, "S"}, {54, "27"}, {55, "PAO9"}, {56, "DDO9"},
        {60, "PR9"}, {61, "DR9"}};
    for (auto it = details.cbegin(); it != details.cend(); ++it) c1[it.key()] = it.value();
    QMap<int, QString> c9 = identity;
    c9.insert({{1, "3"}, {3, "2"}, {4, "1"}, {6, "C9"}, {47, "1000.00"}});
    const QStringList expected = {
        FileHeader(QStringLiteral("NS1"), 2),
        Record(72, c1),
        Record(72, c9),
        Record(41, {{1, "4"}, {2, "CD"}, {3, "2"}, {4, "3"}, {5, "1"}, {6, "N"}, {14, "TV777"}, {16, "0001234"},
                    {18, "05032013"}, {21, "194C"}, {22, "1000.00"}, {23, "0.00"}, {24, "0.00"}, {25, "0.00"}, {26, "0.00"},
                    {27, "1000.00"}, {29, "1000.00"}, {30, "1000.00"}, {31, "0.00"}, {32, "0.00"}, {33, "1000.00"},
                    {34, "0.00"}, {35, "0.00"}, {37, "Y"}, {39, "0.00"}}),
        Fields({"5", "DD", "2", "3", "1", "O", "", "2", "", "AAAPG7777G", "", "", "GOPAL", "1000.00", "0.00", "0.00",
                "1000.00", "", "1000.00", "", "", "50000.00", "01032013", "01032013", "", "2.0000", "", "Y", "", ""},
               24),
    };
    COMPARE_STATEMENT(e.writeStatement(), expected);
    QVERIFY(!e.s.g_CsiRequired);
}

// Corrections made, the application closed and started again: the statement is opened from the
// same file in a new session and written as if the work had not been interrupted.
void tst_statement26q::continuedAfterRestart()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    e.openStatement();
    MakeCorrections(e);
    e.hub->close();
    QVERIFY(!e.s.g_WorkDb.isOpen());
    delete e.hub.data();

    Session fresh;
    frmRMain hub(fresh);
    hub.show();
    QTest::qWait(0);
    e.fakes.messages.shown.clear();
    e.fakes.dialogs.results.enqueue(e.statementPath);
    QTest::mouseClick(child<QPushButton>(&hub, "CmdOrg"), Qt::LeftButton);
    QVERIFY(fresh.g_WorkDb.isOpen());
    QVERIFY(e.fakes.messages.texts().contains(QStringLiteral("You carried out corrections in this FVU on 12/12/2026 value. "
                                                             "It is understood that you are continuing the corrections.")));
    child<DateBox>(&hub, "mskDate")->setDate(QDate(2024, 2, 10));
    QTest::mouseClick(child<QPushButton>(&hub, "cmdCreate"), Qt::LeftButton);
    QCOMPARE(fresh.g_BatchCount, 2);
    COMPARE_STATEMENT(ReadAllLines(fresh.g_OutputTxtPath), ExpectedCorrections());
    delete frmCreateFileFVU3::loaded();
}

// Another statement written earlier in the same session (its writer window still loaded) leaves
// nothing behind in this one.
void tst_statement26q::secondStatementInOneSession()
{
    EndToEnd e(QStringLiteral("26Q-Q3-2324.tds"));
    const QString other = e.home.copyData(QStringLiteral("integration/27Q-Q2-2021.tds"), QStringLiteral("other.tds"));
    e.openStatement(other);
    e.s.g_WorkDb.exec(QStringLiteral("UPDATE Tran SET PartyRef = ? WHERE DocNo = '5'"), {QStringLiteral("ABCPJ1234M")});
    QCOMPARE(e.writeStatement().size(), 4);
    QVERIFY(frmCreateFileFVU3::loaded());

    e.openStatement();
    QCOMPARE(e.s.g_FormNo, QStringLiteral("26Q"));
    MakeCorrections(e);
    COMPARE_STATEMENT(e.writeStatement(), ExpectedCorrections());
}

QTEST_MAIN(tst_statement26q)
#include "tst_statement26q.moc"
