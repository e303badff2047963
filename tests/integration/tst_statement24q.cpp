// A Form 24Q statement of 2023-24, fourth quarter, with salary details: an employee's PAN
// corrected, a filed salary record deleted, one added the way the salary editor saves it, and a
// deductee row changed; the correction statement carries the filed salary rows as the import
// stored them.
#include "EndToEnd.h"
#include "deductee/DeducteeSave.h"
#include "salary/SalaryTyping.h"
#include "salary/frmSalary1819.h"
#include <QApplication>

using namespace mendora;
using namespace mendora::test;

namespace {

const QString kPrn = QStringLiteral("123456789012345");
const QString kPrevPrn = QStringLiteral("987654321098765");
const QString kTan = QStringLiteral("MUMA12345B");

// The record the salary editor saves for a new employee (every column it writes, texts as typed).
void AddSalaryRecord(EndToEnd& e, const QString& newTaxRegime = QStringLiteral("Y"), const QString& hra = QStringLiteral("120000"))
{
    const int year = e.s.firstYear();
    Database& db = e.s.g_WorkDb;
    const qint64 lineNo = db.scalar(QStringLiteral("SELECT max(LineNo) FROM Salary")).toLongLong() + 1;
    const qint64 next = db.scalar(QStringLiteral("SELECT max(SalRecNo) FROM Salary")).toLongLong() + 1;
    const qint64 recNo = next > e.s.g_SalRecFloor ? next : e.s.g_SalRecFloor;
    ColumnValues v = {
        {"LineNo", lineNo}, {"SalRecNo", recNo}, {"EmpPan", "AAAPE3333E"}, {"PanRefNo", QVariant()},
        {"EmpName", "CHARU MEHTA"}, {"EmpCategory", "W"}, {"Mode", "A"}, {"EmpFromDate", QDate(year, 6, 1)},
        {"EmpToDate", QDate(year + 1, 3, 31)}, {"TolSalary", 900000.0}, {"EntnAllowance", 0.0}, {"PTax16", 2500.0},
        {"StdDed", 50000.0}, {"IncomeCharge", 52500.0}, {"IncomeFromSalary", 847500.0}, {"IncomeOther", 0.0},
        {"GrossTotIncome", 847500.0}, {"TotalVIA", 125000.0}, {"TotTaxIncome", 722500.0}, {"IncomeTax", 20000.0},
        {"Surcharge", 0.0}, {"EduCess", 800.0}, {"IncomeTaxRel", 0.0}, {"NetIncome", 20800.0}, {"TotAmtOfTax", 20800.0},
        {"SortfallTax", 0.0}, {"taxableAmt", 900000.0}, {"reportedAmt", 0.0}, {"TotAmtTaxDed", 20800.0},
        {"RepAmtTaxDed", 0.0}, {"TaxDedHigerRate", "N"}, {"NewTaxRegime", newTaxRegime}, {"SuperAnnuationName", ""},
        {"SuperAnnuationContributionFrom", QVariant()}, {"SuperAnnuationContributionTo", QVariant()},
        {"PrincipalAndIntfrmSuperAnnuation", 0.0}, {"SuperAnnuationAverageRate", 0.0}, {"SuperAnnuationAmtTaxDeducted", 0.0}};
    for (const char* group : {"LandLordPAN", "LandLordName", "LenderPAN", "LenderName"})
        for (int i = 1; i <= 4; ++i)
            v.append({QString::fromLatin1(group) + QString::number(i), QStringLiteral("")});
    const ColumnValues texts = {
        {"Rebate87", "0"}, {"OtherIncome", "0"}, {"GrossSalaryA", "900000"}, {"ValueOfPerquisitesB", "0"},
        {"ProfitsInLieuOfSalaryC", "0"}, {"80CCF", "0"}, {"Other80C", "0"}, {"80C", "100000"}, {"80CCC", "0"},
        {"80CCD1", "0"}, {"80CCD1B", "0"}, {"80CCD2", "0"}, {"80D", "25000"}, {"80E", "0"}, {"80G", "0"}, {"80TTA", "0"},
        {"TravelConcession", "0"}, {"Gratuity", "0"}, {"CommutedValuePension", "0"}, {"LeaveEncashment", "0"},
        {"HRA", hra}, {"AmtOtherExemption", "0"}, {"Other_Gross", "0"},
        {"Other_Qualifying", "0"}, {"80C_Gross", "110000"}, {"80CCC_Gross", "0"}, {"80CCD1_Gross", "0"},
        {"80CCD1B_Gross", "0"}, {"80CCD2_Gross", "0"}, {"80D_Gross", "25000"}, {"80E_Gross", "0"}, {"80G_Gross", "0"},
        {"80G_Qualifying", "0"}, {"80TTA_Gross", "0"}, {"80TTA_Qualifying", "0"}};
    v.append(texts);
    if (year >= 2023)
        v.append({QStringLiteral("OtherSplAllowance"), QStringLiteral("0")});
    db.insert(QStringLiteral("Salary"), v);
}

QString BatchHeader(int lineNo, int batch, const QString& type, const QMap<int, QString>& more)
{
    QMap<int, QString> f{{1, QString::number(lineNo)}, {2, QStringLiteral("BH")}, {3, QString::number(batch)},
                         {5, QStringLiteral("24Q")}, {6, type}, {8, kPrn}, {9, kPrevPrn}, {12, kTan}, {13, kTan},
                         {16, QStringLiteral("202425")}, {17, QStringLiteral("202324")}, {18, QStringLiteral("Q4")},
                         {19, QStringLiteral("A.B. (India) Ltd")}, {26, QStringLiteral("19")}, {32, QStringLiteral("K")},
                         {51, QStringLiteral("N")}, {59, QStringLiteral("ABCPS1234K")}};
    for (auto it = more.cbegin(); it != more.cend(); ++it) f[it.key()] = it.value();
    return Record(72, f);
}

} // namespace

class tst_statement24q : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void salaryAndDeducteeCorrections();
    void salaryOfTheNewRegimeYears();
    void salaryEditorCorrectionsReachC4();
};

void tst_statement24q::salaryAndDeducteeCorrections()
{
    EndToEnd e(QStringLiteral("24Q-Q4-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    Database& db = e.s.g_WorkDb;
    QCOMPARE(e.s.g_SalRecFloor, 3);

    // Deductee row of employee 1 (line 4): a larger tax.
    DeducteeScreenValues raise;
    raise.challan = QStringLiteral("1");
    raise.ddSrNo = QStringLiteral("1");
    raise.docNo = QStringLiteral("4");
    raise.rTds = QStringLiteral("21000");
    raise.total = QStringLiteral("21000");
    raise.rPaid = QStringLiteral("21000");
    SaveDeducteeCorrection(db, e.identity(), raise);

    // Employee 1's PAN corrected in the salary details and employee 2's in the deductee row (PAN
    // editor, both modes); employee 2's salary record marked deleted.
    db.exec(QStringLiteral("UPDATE Salary SET NewPan = ? WHERE SalRecNo = 1"), {QStringLiteral("AAAPE1112E")});
    db.exec(QStringLiteral("UPDATE Tran SET PartyRef = ? WHERE DocNo = '5'"), {QStringLiteral("AAAPE2223E")});
    db.exec(QStringLiteral("UPDATE Salary SET Mode = 'D' WHERE SalRecNo = 2 AND Mode IS NULL"));
    AddSalaryRecord(e);

    const QStringList lines = e.writeStatement();
    const QStringList expected = {
        FileHeader(QStringLiteral("SL1"), 3),
        // C5 under one header: the deductee's new PAN with its challan, then the employee's
        BatchHeader(2, 1, QStringLiteral("C5"), {{4, "1"}, {13, ""}, {49, "1"}, {70, "0"}}),
        Record(41, {{1, "3"}, {2, "CD"}, {3, "1"}, {4, "1"}, {5, "1"}, {6, "N"}, {11, "00789"}, {15, "0510308"},
                    {17, "07022024"}, {28, "30000.00"}, {37, "N"}}),
        Record(48, {{1, "4"}, {2, "DD"}, {3, "1"}, {4, "1"}, {5, "2"}, {10, "AAAPE2223E"}, {18, "10000.00"},
                    {20, "10000.00"}}),
        Record(88, {{1, QStringLiteral("5")}, {2, QStringLiteral("SD")}, {3, QStringLiteral("1")}, {4, QStringLiteral("1")},
                    {7, QStringLiteral("AAAPE1112E")}, {20, QStringLiteral("1147500.00")}, {80, QStringLiteral("0.00")}}),
        // C3: the deductee row, with the employee serial number and the challan's date
        BatchHeader(6, 2, QStringLiteral("C3"), {{4, QStringLiteral("1")}, {7, QStringLiteral("0")},
                                                 {47, QStringLiteral("30000.00")}}),
        Record(41, {{1, QStringLiteral("7")}, {2, QStringLiteral("CD")}, {3, QStringLiteral("2")}, {4, QStringLiteral("1")},
                    {5, QStringLiteral("1")}, {6, QStringLiteral("N")}, {7, QStringLiteral("0")}, {11, QStringLiteral("00789")},
                    {12, QStringLiteral("00789")}, {15, QStringLiteral("0510308")}, {16, QStringLiteral("0510308")},
                    {17, QStringLiteral("07022024")}, {18, QStringLiteral("07022024")}, {27, QStringLiteral("30000.00")},
                    {28, QStringLiteral("30000.00")}, {29, QStringLiteral("1000.00")}, {30, QStringLiteral("1000.00")},
                    {31, QStringLiteral("0.00")}, {32, QStringLiteral("0.00")}, {33, QStringLiteral("1000.00")},
                    {34, QStringLiteral("0.00")}, {35, QStringLiteral("0.00")}, {37, QStringLiteral("N")},
                    {39, QStringLiteral("0.00")}}),
        Fields({"8", "DD", "2", "1", "1", "U", "1", "", "AAAPE1111E", "AAAPE1111E", "", "", "ANIL SHARMA", "21000.00", "0.00",
                "0.00", "21000.00", "20000.00", "21000.00", "20000.00", "", "300000.00", "31012024", "31012024", "07022024",
                "", "", "", "", "", "", "", "92B", ""},
               20),
        // C4: the deleted filed record (line 10 of the file), then the added one with its sub-records
        BatchHeader(9, 3, QStringLiteral("C4"), {{49, QStringLiteral("2")}, {50, QStringLiteral("1597500.00")}}),
        Record(88, {{1, QStringLiteral("10")}, {2, QStringLiteral("SD")}, {3, QStringLiteral("3")}, {4, QStringLiteral("2")},
                    {5, QStringLiteral("D")}, {19, QStringLiteral("750000.00")}, {20, QStringLiteral("750000.00")}}),
        Fields({"11", "SD", "3", "3", "A", "", "AAAPE3333E", "", "CHARU MEHTA", "W", "01062023", "31032024", "900000.00", "",
                "2", "52500.00", "847500.00", "0.00", "847500.00", "", "2", "125000.00", "722500.00", "20000.00", "0.00",
                "800.00", "0.00", "20800.00", "20800.00", "0.00", "100000.00", "", "", "900000.00", "0.00", "20800.00",
                "0.00", "N",
                // landlords, lenders, superannuation
                "N", "0", "", "", "", "", "", "", "", "", "N", "0", "", "", "", "", "", "", "", "", "N", "", "", "", "", "",
                "", "",
                // salary breakdown 67-78, regime 79, special allowance 80
                "900000.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "120000.00", "0.00", "120000.00", "0.00",
                "0.00", "Y", "0.00"},
               8),
        Record(8, {{1, QStringLiteral("12")}, {2, QStringLiteral("S16")}, {3, QStringLiteral("3")}, {4, QStringLiteral("3")},
                   {5, QStringLiteral("1")}, {6, QStringLiteral("16(iii)")}, {7, QStringLiteral("2500.00")}}),
        Record(8, {{1, QStringLiteral("13")}, {2, QStringLiteral("S16")}, {3, QStringLiteral("3")}, {4, QStringLiteral("3")},
                   {5, QStringLiteral("2")}, {6, QStringLiteral("16(ia)")}, {7, QStringLiteral("50000.00")}}),
        Record(10, {{1, QStringLiteral("14")}, {2, QStringLiteral("C6A")}, {3, QStringLiteral("3")}, {4, QStringLiteral("3")},
                    {5, QStringLiteral("1")}, {6, QStringLiteral("80C")}, {7, QStringLiteral("100000.00")},
                    {8, QStringLiteral("110000.00")}}),
        Record(10, {{1, QStringLiteral("15")}, {2, QStringLiteral("C6A")}, {3, QStringLiteral("3")}, {4, QStringLiteral("3")},
                    {5, QStringLiteral("2")}, {6, QStringLiteral("80D")}, {7, QStringLiteral("25000.00")},
                    {8, QStringLiteral("25000.00")}}),
    };
    COMPARE_STATEMENT(lines, expected);
}

// 2021-22: the special allowance of the filed record has no column yet and is not read; an added
// employee of the new tax regime reports no zero exemptions and no special allowance.
void tst_statement24q::salaryOfTheNewRegimeYears()
{
    EndToEnd e(QStringLiteral("24Q-Q4-2122.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    Database& db = e.s.g_WorkDb;
    QVERIFY(!db.columnExists(QStringLiteral("Salary"), QStringLiteral("OtherSplAllowance")));
    QCOMPARE(db.scalar(QStringLiteral("SELECT StdDed FROM Salary WHERE SalRecNo = 1")).toDouble(), 50000.0);

    db.exec(QStringLiteral("UPDATE Salary SET Mode = 'D' WHERE SalRecNo = 1 AND Mode IS NULL"));
    AddSalaryRecord(e, QString(), QStringLiteral("0"));

    QMap<int, QString> header{{1, "2"}, {2, "BH"}, {3, "1"}, {5, "24Q"}, {6, "C4"}, {8, kPrn}, {9, kPrn}, {12, kTan},
                              {13, kTan}, {16, "202223"}, {17, "202122"}, {18, "Q4"}, {19, "A.B. (India) Ltd"}, {26, "19"},
                              {32, "K"}, {49, "2"}, {50, "1797500.00"}, {51, "N"}, {59, "ABCPS1234K"}};
    const QStringList expected = {
        FileHeader(QStringLiteral("SL1"), 1),
        Record(72, header),
        Record(88, {{1, "3"}, {2, "SD"}, {3, "1"}, {4, "1"}, {5, "D"}, {19, "950000.00"}, {20, "950000.00"}}),
        Fields({"4", "SD", "1", "2", "A", "", "AAAPE3333E", "", "CHARU MEHTA", "W", "01062021", "31032022", "900000.00", "",
                "2", "52500.00", "847500.00", "0.00", "847500.00", "", "2", "125000.00", "722500.00", "20000.00", "0.00",
                "800.00", "0.00", "20800.00", "20800.00", "0.00", "100000.00", "", "", "900000.00", "0.00", "20800.00",
                "0.00", "N",
                "N", "0", "", "", "", "", "", "", "", "", "N", "0", "", "", "", "", "", "", "", "", "N", "", "", "", "", "",
                "", "",
                // travel and house rent of the new regime left out; no special allowance before 2023-24
                "900000.00", "0.00", "0.00", "", "0.00", "0.00", "0.00", "", "0.00", "0.00", "0.00", "0.00", "N"},
               9),
        Record(8, {{1, "5"}, {2, "S16"}, {3, "1"}, {4, "2"}, {5, "1"}, {6, "16(iii)"}, {7, "2500.00"}}),
        Record(8, {{1, "6"}, {2, "S16"}, {3, "1"}, {4, "2"}, {5, "2"}, {6, "16(ia)"}, {7, "50000.00"}}),
        Record(10, {{1, "7"}, {2, "C6A"}, {3, "1"}, {4, "2"}, {5, "1"}, {6, "80C"}, {7, "100000.00"}, {8, "110000.00"}}),
        Record(10, {{1, "8"}, {2, "C6A"}, {3, "1"}, {4, "2"}, {5, "2"}, {6, "80D"}, {7, "25000.00"}, {8, "25000.00"}}),
    };
    COMPARE_STATEMENT(e.writeStatement(), expected);
}

// The salary editor opened from the hub: a filed record marked deleted and a new employee typed in
// and saved reach the C4 batch, the added record numbered from the statement's floor.
void tst_statement24q::salaryEditorCorrectionsReachC4()
{
    EndToEnd e(QStringLiteral("24Q-Q4-2324.tds"));
    e.openStatement();
    QVERIFY(e.s.g_WorkDb.isOpen());
    QTest::mouseClick(e.hub->findChild<QPushButton*>(QStringLiteral("cmdSalaryDetails")), Qt::LeftButton);
    QPointer<frmSalary1819> editor = e.hub->findChild<frmSalary1819*>();
    QVERIFY(editor);
    QVERIFY(editor->isVisible());
    QApplication::setActiveWindow(editor);
    QWidget* w = editor;
    e.fakes.messages.shown.clear();

    editor->clickListRow(editor->listRowOfRecord(2));
    QCOMPARE(text(w, "txtEmpName"), QStringLiteral("BINA SHAH"));
    ClickButton(w, "cmdDeleteEntry");

    ClickButton(w, "cmdAdd");
    const QList<QPair<QString, QString>> main = {
        {"txtEmpPan", "AAAPE3333E"}, {"txtEmpName", "CHARU MEHTA"}, {"cmbCategory", "W"},
        {"mskFromDate", "01/06/2023"}, {"mskToDate", "31/03/2024"}, {"cmbNewTaxRegime", "N"},
        {"txtPtax", "2500"}, {"txtStdDed", "50000"}, {"txtIncomeTax", "20000"}, {"txtEduCess", "800"},
        {"txtDedSource", "20800"}, {"cmbYNHigerRate", "N"}};
    for (const auto& [box, value] : main)
        TypeIntoBox(w, box, value);
    TypeIntoFrame(w, "cmdTaxDetails", {{"txtGrossSalA", "900000"}}, "cmdTaxDet");
    TypeIntoFrame(w, "cmdExamptionDetails", {{"txtHRA", "120000"}}, "cmdExemption");
    TypeIntoFrame(w, "cmdVIADetails",
                  {{"txt80C_Gross", "110000"}, {"txt80c", "100000"}, {"txt80d_Gross", "25000"}, {"txt80d", "25000"}},
                  "cmdChapterVIAOk");
    ClickButton(w, "cmdAdd");
    QCOMPARE(e.fakes.messages.texts(), QStringList{QStringLiteral("Record is Saved Successfully !")});
    ClickButton(w, "cmdExit");
    QVERIFY(!editor || !editor->isVisible());

    const QStringList expected = {
        FileHeader(QStringLiteral("SL1"), 1),
        BatchHeader(2, 1, QStringLiteral("C4"), {{49, QStringLiteral("2")}, {50, QStringLiteral("1477500.00")}}),
        Record(88, {{1, "3"}, {2, "SD"}, {3, "1"}, {4, "2"}, {5, "D"}, {19, "750000.00"}, {20, "750000.00"}}),
        Fields({"4", "SD", "1", "3", "A", "", "AAAPE3333E", "", "CHARU MEHTA", "W", "01062023", "31032024", "900000.00", "",
                "2", "52500.00", "727500.00", "0.00", "727500.00", "", "2", "125000.00", "602500.00", "20000.00", "0.00",
                "800.00", "0.00", "20800.00", "20800.00", "0.00", "100000.00", "", "", "900000.00", "0.00", "20800.00",
                "0.00", "N",
                // landlords, lenders, superannuation: none
                "N", "0", "", "", "", "", "", "", "", "", "N", "0", "", "", "", "", "", "", "", "", "N", "", "", "", "", "",
                "", "",
                // salary breakdown 67-78, regime 79 (opted out), special allowance 80
                "900000.00", "0.00", "0.00", "0.00", "0.00", "0.00", "0.00", "120000.00", "0.00", "120000.00", "0.00",
                "0.00", "Y", "0.00"},
               8),
        Record(8, {{1, "5"}, {2, "S16"}, {3, "1"}, {4, "3"}, {5, "1"}, {6, "16(iii)"}, {7, "2500.00"}}),
        Record(8, {{1, "6"}, {2, "S16"}, {3, "1"}, {4, "3"}, {5, "2"}, {6, "16(ia)"}, {7, "50000.00"}}),
        Record(10, {{1, "7"}, {2, "C6A"}, {3, "1"}, {4, "3"}, {5, "1"}, {6, "80C"}, {7, "100000.00"}, {8, "110000.00"}}),
        Record(10, {{1, "8"}, {2, "C6A"}, {3, "1"}, {4, "3"}, {5, "2"}, {6, "80D"}, {7, "25000.00"}, {8, "25000.00"}}),
    };
    COMPARE_STATEMENT(e.writeStatement(), expected);
}

QTEST_MAIN(tst_statement24q)
#include "tst_statement24q.moc"
