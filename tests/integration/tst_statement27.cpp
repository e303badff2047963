// Forms 27Q and 27EQ from the consolidated file to the correction statement: a deductee PAN and
// the remittance and contact details of a non-resident (27Q 2020-21), and a government collector's
// corrected details, a modified bank challan and collectee rows of a book-entry challan (27EQ 2019-20).
#include "EndToEnd.h"
#include "deductee/DeducteeSave.h"

using namespace mendora;
using namespace mendora::test;

namespace {

// Used as both field 8 and field 9 of every batch header built from Identity, so both PRN
// positions carry the same value unless a test overrides one.
const QString kPrn = QStringLiteral("123456789012345");
// Fills both field 12 and field 13; the C5 headers below blank field 13 through With, so only
// field 12 keeps it there.
const QString kTan = QStringLiteral("MUMA12345B");

// The parameters come in the order financial year then assessment year, but the fields run the
// other way: for ("27Q", "202021", "202122", "Q2") field 16 gets "202122" and field 17 gets
// "202021". Line number, batch number and batch type are left for each caller to add.
QMap<int, QString> Identity(const QString& form, const QString& fy, const QString& ay, const QString& quarter)
{
    return {{2, QStringLiteral("BH")}, {5, form}, {8, kPrn}, {9, kPrn}, {12, kTan}, {13, kTan}, {16, ay}, {17, fy},
            {18, quarter}, {19, QStringLiteral("A.B. (India) Ltd")}, {26, QStringLiteral("19")}, {51, QStringLiteral("N")},
            {59, QStringLiteral("ABCPS1234K")}};
}

// Takes the base map by value, so a shared const map such as identity stays as it is across both
// headers of one statement.
QString With(QMap<int, QString> fields, const QMap<int, QString>& more, int count)
{
    // Each key of more replaces or adds one field. An empty string is a value like any other, so
    // {13, ""} blanks the TAN that Identity put in field 13.
    for (auto it = more.cbegin(); it != more.cend(); ++it) fields[it.key()] = it.value();
    return Record(count, fields);
}

} // namespace

// Each private slot is run by QTest as its own test case and builds its own EndToEnd from one data
// file, so no test depends on another's working database.
class tst_statement27 : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void nonResidentPayments27Q();
    void governmentCollector27EQ();
    void nonResidentPaymentsOf2016();
    void collectorFrom2023();
};

// Two corrections on one challan: a PAN change on DocNo 5 that becomes a C5 batch, and remittance
// details on DocNo 4 that become a full deductee record in C3.
void tst_statement27::nonResidentPayments27Q()
{
    EndToEnd e(QStringLiteral("27Q-Q2-2021.tds"));
    // Importing comes first; the Tran rows that the update and the save below address by DocNo
    // exist only after it.
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    Database& db = e.s.g_WorkDb;

    // The new PAN of MARY JONES (line 5), as the PAN editor stores it.
    db.exec(QStringLiteral("UPDATE Tran SET PartyRef = ? WHERE DocNo = '5'"), {QStringLiteral("ABCPJ1234M")});
    // JOSÉ SMITH (line 4, a name beyond ASCII): a new e-mail and another nature of remittance.
    DeducteeScreenValues in;
    in.challan = QStringLiteral("1");
    in.ddSrNo = QStringLiteral("1");
    in.docNo = QStringLiteral("4");
    // Only the e-mail and nature boxes are filled; every other value of the written record is the
    // filed one.
    in.rEmail = QStringLiteral("john.smith@x.com");
    in.rNature = QStringLiteral("ROYALTY");
    // The code is entered with its leading zero, and the record carries "16", not "016".
    in.rNatureCode = QStringLiteral("016");
    // The identity is taken from the imported statement, so it must be read after openStatement.
    SaveDeducteeCorrection(db, e.identity(), in);

    // Shared by both headers; only line number, batch number, batch type and the per-batch fields
    // differ between them.
    const auto identity = Identity(QStringLiteral("27Q"), QStringLiteral("202021"), QStringLiteral("202122"), QStringLiteral("Q2"));
    const QStringList expected = {
        FileHeader(QStringLiteral("NS1"), 2),
        With(identity, {{1, "2"}, {3, "1"}, {4, "1"}, {6, "C5"}, {13, ""}, {32, "K"}}, 72),
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "N"}, {11, "01010"}, {15, "0004329"},
                    {17, "07092020"}, {28, "12000.00"}, {37, "N"}}),
        // the filed tax and deposit beside the new PAN; the deduction date of a PAN not available
        Record(54, {{1, "4"}, {2, "DD"}, {3, "1"}, {4, "1"}, {5, "2"}, {10, "ABCPJ1234M"}, {18, "2000.00"},
                    {20, "2000.00"}, {24, "25082020"}}),
        With(identity, {{1, "5"}, {3, "2"}, {4, "1"}, {6, "C3"}, {7, "0"}, {32, "K"}, {47, "12000.00"}}, 72),
        Record(41, {{1, "6"}, {2, "CD"}, {3, "2"}, {4, "1"}, {5, "1"}, {6, "N"}, {7, "0"}, {11, "01010"}, {12, "01010"},
                    {15, "0004329"}, {16, "0004329"}, {17, "07092020"}, {18, "07092020"}, {27, "12000.00"},
                    {28, "12000.00"}, {29, "0.00"}, {30, "0.00"}, {31, "0.00"}, {32, "0.00"}, {33, "0.00"}, {34, "0.00"},
                    {35, "0.00"}, {37, "N"}, {39, "0.00"}}),
        Fields({"7", "DD", "2", "1", "1", "U", "", "2", "AAAPN1111N", "AAAPN1111N", "", "", "JOS\u00c9 SMITH", "10000.00", "0.00",
                "0.00", "10000.00", "10000.00", "10000.00", "10000.00", "", "50000.00", "20082020", "20082020", "",
                "20.0000", "", "", "", "", "", "", "195", "",
                // rate type, nature (revised, as a number), 15CA, country
                "A", "16", "", "113",
                // e-mail (revised), contact "0" left out, address and TIN as filed
                "john.smith@x.com", "", "12 Baker St London", "TIN998877"},
               12),
    };
    // The C3 challan shows 0.00 in fields 29 to 33 because neither correction changes a tax
    // amount.
    COMPARE_STATEMENT(e.writeStatement(), expected);
}

// A deductor correction, a revised bank challan and two collectee corrections on a book-entry
// challan all go into one statement, as a C2 batch and a C3 batch.
void tst_statement27::governmentCollector27EQ()
{
    EndToEnd e(QStringLiteral("27EQ-Q3-1920.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    Database& db = e.s.g_WorkDb;
    // This status is read from the imported file; the deductor map below expects "A" in fields 32
    // and 53 of both headers.
    QCOMPARE(e.s.g_DeductorStatus, QStringLiteral("A"));

    // The new e-mail appears in field 28 of every batch header, not only in a deductor batch.
    SaveDeductorCorrection(e, QStringLiteral("accounts@ab.gov.in"));
    // Challan 2 (line 6) modified: 50 of interest, as the challan editor saves a whole revised challan.
    db.insert(QStringLiteral("RChallan"),
              {{"Period", "2"}, {"TDSCD", QVariant()}, {"CHALLAN", "00222"}, {"TVOUCHER", QVariant()}, {"TdsAmt", "3000"},
               {"TDSSUR", "0"}, {"EduCess", "0"}, {"TDSINT", "50"}, {"TDSOTH", "0"}, {"AMTPAID", 3050.0},
               {"CHLNDT", QDate(2019, 12, 7)}, {"BSRCode", "0510308"}, {"CHQNO", QVariant()}, {"PAIDBY", "N"},
               {"IntAllot", "50"}, {"OthsAllot", "0"}, {"NILChln", "N"}, {"Fees", "0"}, {"MinorHead", "200"},
               {"vAvoMode", "M"}});
    // Book-entry challan 1: CHANDRA TRADERS (line 4) with a larger purchase; DEEPAK STORES (line 5)
    // liable to deduct tax itself, with its challan.
    DeducteeScreenValues purchase;
    purchase.challan = QStringLiteral("1");
    purchase.ddSrNo = QStringLiteral("1");
    purchase.docNo = QStringLiteral("4");
    // Gross and purchase are both raised to 60000, so fields 21 and 22 read "60000.00" while the
    // tax stays at the filed 500.00.
    purchase.rGross = QStringLiteral("60000");
    purchase.rPurchase = QStringLiteral("60000");
    SaveDeducteeCorrection(db, e.identity(), purchase);
    DeducteeScreenValues liable;
    liable.challan = QStringLiteral("1");
    liable.ddSrNo = QStringLiteral("2");
    liable.docNo = QStringLiteral("5");
    // With this section the expected record carries "R" in field 33, where CHANDRA TRADERS keeps
    // its "E".
    liable.rSection = QStringLiteral("6CR");
    liable.rLiableToTds = QStringLiteral("Y");
    liable.rChallanSrNo = QStringLiteral("00012");
    // Entered as text with slashes, the date is written without them: "15/11/2019" becomes
    // "15112019" in field 37, after "Y" in 35 and "00012" in 36.
    liable.rChallanPayDate = DateEntry::fromText(QStringLiteral("15/11/2019"));
    SaveDeducteeCorrection(db, e.identity(), liable);

    // Deductor details of the corrected row, government details, alternate contacts and AIN.
    QMap<int, QString> deductor{
        {7, "1"}, {15, "AAACA1234B"}, {20, "Head Office"}, {21, "1 Main Road"}, {22, "Fort"}, {25, "Mumbai"},
        {27, "400001"}, {28, "accounts@ab.gov.in"}, {29, "022"}, {30, "23456789"}, {31, "N"}, {32, "A"},
        {33, "KIRAN SHARMA"}, {34, "Director"}, {35, "Flat 2"}, {39, "Pune"}, {40, "19"}, {41, "411001"},
        {42, "ks@ab.in"}, {43, "9876543210"}, {44, "020"}, {45, "2345678"}, {46, "N"}, {53, "A"}, {55, "PAO123"},
        {56, "DDO456"}, {57, "12"}, {60, "1234567"}, {61, "7654321"}, {62, "022"}, {63, "1111"}, {64, "alt@ab.in"},
        {65, "020"}, {66, "2222"}, {67, "ralt@ab.in"}, {68, "1234567"}};
    // The layers go from weakest to strongest: Identity, then the deductor details, then the
    // fields of one batch. So a key in more wins over both.
    auto header = [&](const QMap<int, QString>& more) {
        QMap<int, QString> f = Identity(QStringLiteral("27EQ"), QStringLiteral("201920"), QStringLiteral("202021"), QStringLiteral("Q3"));
        for (auto it = deductor.cbegin(); it != deductor.cend(); ++it) f[it.key()] = it.value();
        return With(f, more, 72);
    };
    // Both 27EQ statements here start with "TC1", the 27Q ones with "NS1". In the C2 challan,
    // field 27 is the revised total 3050 (3000 tax + 50 interest), field 28 keeps the filed 3000,
    // and field 40 holds the minor head "200".
    const QStringList expected = {
        FileHeader(QStringLiteral("TC1"), 2),
        // C2: the bank challan with its revised amounts
        header({{1, "2"}, {3, "1"}, {4, "1"}, {6, "C2"}, {47, "3050.00"}}),
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "2"}, {6, "N"}, {11, "00222"}, {12, "00222"}, {15, "0510308"},
                    {16, "0510308"}, {17, "07122019"}, {18, "07122019"}, {22, "3000.00"}, {23, "0.00"}, {24, "0.00"},
                    {25, "50.00"}, {26, "0.00"}, {27, "3050.00"}, {28, "3000.00"}, {34, "50.00"}, {35, "0.00"},
                    {37, "N"}, {39, "0.00"}, {40, "200"}}),
        // C3: the book-entry challan as filed, its transfer voucher in the government fields
        header({{1, "4"}, {3, "2"}, {4, "1"}, {6, "C3"}, {47, "1500.00"}}),
        Record(41, {{1, "5"}, {2, "CD"}, {3, "2"}, {4, "1"}, {5, "2"}, {6, "N"}, {7, "0"}, {13, "TV00001"}, {14, "TV00001"},
                    {15, "1234567"}, {16, "1234567"}, {17, "30112019"}, {18, "30112019"}, {27, "1500.00"},
                    {28, "1500.00"}, {29, "0.00"}, {30, "0.00"}, {31, "0.00"}, {32, "0.00"}, {33, "0.00"}, {34, "0.00"},
                    {35, "0.00"}, {37, "Y"}, {39, "0.00"}}),
        Fields({"6", "DD", "2", "1", "1", "U", "", "2", "AAAPC1111C", "AAAPC1111C", "", "", "CHANDRA TRADERS", "500.00",
                "0.00", "0.00", "500.00", "500.00", "500.00", "500.00", "60000.00", "60000.00", "15112019", "15112019", "",
                "1.0000", "", "", "", "", "", "", "E", "", "", "", "", ""},
               16),
        Fields({"7", "DD", "2", "1", "2", "U", "", "2", "AAAPD2222D", "AAAPD2222D", "", "", "DEEPAK STORES", "1000.00",
                "0.00", "0.00", "1000.00", "1000.00", "1000.00", "1000.00", "100000.00", "100000.00", "20112019",
                "20112019", "", "1.0000", "", "", "", "", "", "", "R", "", "Y", "00012", "15112019", ""},
               16),
    };
    // The C3 header's field 47, 1500.00, is the book-entry challan's filed amount; the purchase
    // change alters no tax, so the deltas stay 0.00.
    COMPARE_STATEMENT(e.writeStatement(), expected);
}

// 27Q 2016-17, first quarter: a PAN correction record of 60 fields, and a deleted row whose
// remittance and contact details come from the delete and, where it gives none, from the filed row.
void tst_statement27::nonResidentPaymentsOf2016()
{
    // One year's layout gives a PAN correction record of 60 fields, against 54 in the 2020-21 and
    // 2023-24 statements.
    EndToEnd e(QStringLiteral("27Q-Q1-1617.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    Database& db = e.s.g_WorkDb;

    db.exec(QStringLiteral("UPDATE Tran SET PartyRef = ? WHERE DocNo = '5'"), {QStringLiteral("AAAPP5555P")});
    // Nature code "027" comes out as "27"; the rate type "B" and the 15CA number, which the extras
    // do not give, come from the filed row.
    DeleteExtras extras;
    extras.countryCode = QStringLiteral("113");
    extras.natureCode = QStringLiteral("027");
    extras.email = QStringLiteral("jd@x.com");
    extras.contact = QStringLiteral("4412345678");
    extras.address = QStringLiteral("1 Main St NY");
    extras.tin = QStringLiteral("TIN111");
    // Challan 1, serial 1, DocNo 4. The filed tax of 10000 is taken out, so the C3 challan shows
    // -10000.00 in fields 29, 30 and 33, and the deleted record has 0.00 tax and 10000.00
    // deposited.
    DeleteDeductee(db, e.identity(), QStringLiteral("1"), 1, QStringLiteral("4"), extras);

    const auto identity = Identity(QStringLiteral("27Q"), QStringLiteral("201617"), QStringLiteral("201718"), QStringLiteral("Q1"));
    // The PAN record sits in C5 even though the same challan's other deductee is deleted in C3, so
    // one challan appears in both batches.
    const QStringList expected = {
        FileHeader(QStringLiteral("NS1"), 2),
        With(identity, {{1, "2"}, {3, "1"}, {4, "1"}, {6, "C5"}, {13, ""}, {32, "K"}}, 72),
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "N"}, {11, "00555"}, {15, "0004329"},
                    {17, "07062016"}, {28, "15000.00"}, {37, "N"}}),
        Record(60, {{1, "4"}, {2, "DD"}, {3, "1"}, {4, "1"}, {5, "2"}, {10, "AAAPP5555P"}, {18, "5000.00"},
                    {20, "5000.00"}, {24, "25052016"}}),
        With(identity, {{1, "5"}, {3, "2"}, {4, "1"}, {6, "C3"}, {7, "0"}, {32, "K"}, {47, "15000.00"}}, 72),
        Record(41, {{1, "6"}, {2, "CD"}, {3, "2"}, {4, "1"}, {5, "1"}, {6, "N"}, {7, "0"}, {11, "00555"}, {12, "00555"},
                    {15, "0004329"}, {16, "0004329"}, {17, "07062016"}, {18, "07062016"}, {27, "15000.00"},
                    {28, "15000.00"}, {29, "-10000.00"}, {30, "-10000.00"}, {31, "0.00"}, {32, "0.00"},
                    {33, "-10000.00"}, {34, "0.00"}, {35, "0.00"}, {37, "N"}, {39, "0.00"}}),
        Fields({"7", "DD", "2", "1", "1", "U", "", "2", "AAAPJ1111J", "AAAPJ1111J", "", "", "JOHN DOE", "0.00", "0.00",
                "0.00", "0.00", "10000.00", "0.00", "10000.00", "", "0.00", "20052016", "20052016", "", "0.0000", "", "",
                "", "", "", "", "195", "",
                "B", "27", "15CA0001", "113", "jd@x.com", "4412345678", "1 Main St NY", "TIN111"},
               12),
    };
    COMPARE_STATEMENT(e.writeStatement(), expected);
}

// 27EQ 2023-24: from the deductor row's year 2023-2024 the collectee records of C3 carry the regime
// flag "N", and PAN records have 54 fields.
void tst_statement27::collectorFrom2023()
{
    EndToEnd e(QStringLiteral("27EQ-Q2-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    // The year read from the deductor row, not the quarter's financial year field, decides the
    // extra fields checked below.
    QCOMPARE(e.s.g_ParameterYear, QStringLiteral("2023-2024"));
    Database& db = e.s.g_WorkDb;

    // This PAN change gives the 54-field record of the C5 batch. The purchase correction that
    // follows gives the C3 collectee record.
    db.exec(QStringLiteral("UPDATE Tran SET PartyRef = ? WHERE DocNo = '5'"), {QStringLiteral("AAAPD2222D")});
    DeducteeScreenValues purchase;
    purchase.challan = QStringLiteral("1");
    purchase.ddSrNo = QStringLiteral("1");
    purchase.docNo = QStringLiteral("4");
    purchase.rGross = QStringLiteral("60000");
    purchase.rPurchase = QStringLiteral("60000");
    SaveDeducteeCorrection(db, e.identity(), purchase);

    const auto identity = Identity(QStringLiteral("27EQ"), QStringLiteral("202324"), QStringLiteral("202425"), QStringLiteral("Q2"));
    const QStringList expected = {
        FileHeader(QStringLiteral("TC1"), 2),
        With(identity, {{1, "2"}, {3, "1"}, {4, "1"}, {6, "C5"}, {13, ""}, {32, "K"}}, 72),
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "N"}, {11, "00901"}, {15, "0510308"},
                    {17, "07092023"}, {28, "1500.00"}, {37, "N"}}),
        Record(54, {{1, "4"}, {2, "DD"}, {3, "1"}, {4, "1"}, {5, "2"}, {10, "AAAPD2222D"}, {18, "1000.00"},
                    {20, "1000.00"}}),
        With(identity, {{1, "5"}, {3, "2"}, {4, "1"}, {6, "C3"}, {7, "0"}, {32, "K"}, {47, "1500.00"}}, 72),
        Record(41, {{1, "6"}, {2, "CD"}, {3, "2"}, {4, "1"}, {5, "1"}, {6, "N"}, {7, "0"}, {11, "00901"}, {12, "00901"},
                    {15, "0510308"}, {16, "0510308"}, {17, "07092023"}, {18, "07092023"}, {27, "1500.00"},
                    {28, "1500.00"}, {29, "0.00"}, {30, "0.00"}, {31, "0.00"}, {32, "0.00"}, {33, "0.00"}, {34, "0.00"},
                    {35, "0.00"}, {37, "N"}, {39, "0.00"}}),
        Fields({"7", "DD", "2", "1", "1", "U", "", "2", "AAAPC1111C", "AAAPC1111C", "", "", "CHANDRA TRADERS", "500.00",
                "0.00", "0.00", "500.00", "500.00", "500.00", "500.00", "60000.00", "60000.00", "15082023", "15082023", "",
                "1.0000", "", "", "", "", "", "", "E", "", "", "", "", "",
                // 39 to 48 empty, the regime flag in 49, 50 to 54 empty
                "", "", "", "", "", "", "", "", "", "", "N"},
               5),
    };
    // The collectee record here runs to field 54, against 38 fields for the same kind of row in
    // the 2019-20 statement.
    COMPARE_STATEMENT(e.writeStatement(), expected);
}

// QTEST_MAIN builds the application object the widgets need before the slots run.
QTEST_MAIN(tst_statement27)
#include "tst_statement27.moc"
