// PAN structure check and the entry rules of the correction boxes.
#include "session/EntryRules.h"
#include "platform/Text.h"
#include "session/PanCheck.h"
#include <QtTest>

using namespace mendora;

// Registering PanRules as a metatype lets it be used as a QTest column type and read back with
// QFETCH.
Q_DECLARE_METATYPE(mendora::PanRules)

class TestDeducteeEntry : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void isValidPan_data();
    void isValidPan();
    void pointKey_data();
    void pointKey();
    void grossKey();
    void amountLeave_data();
    void amountLeave();
    void totalTaxDeducted_data();
    void totalTaxDeducted();
    void reasonCRow_data();
    void reasonCRow();
};

// The rows expect the structured form to be five upper-case letters, four digits and a final
// letter. Lower-case letters are rejected there, but a keyword such as "panapplied" is accepted in
// lower case.
void TestDeducteeEntry::isValidPan_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<PanRules>("rules");
    QTest::addColumn<bool>("valid");
    const PanRules d = PanRules::deductee();
    QTest::newRow("well formed") << "ABCPE1234F" << d << true;
    // The holder letter is the fourth character. Each letter in this list yields a valid row, and
    // the next rows show that D and E are rejected.
    for (const char* holder : {"C", "H", "F", "A", "T", "B", "L", "J", "G"})
        QTest::newRow(qPrintable(QStringLiteral("holder %1").arg(holder)))
            << QStringLiteral("ABC%1E1234F").arg(holder) << d << true;
    QTest::newRow("holder D") << "ABCDE1234F" << d << false;
    QTest::newRow("holder E") << "ABCEE1234F" << d << false;
    QTest::newRow("lower case") << "abcpe1234f" << d << false;
    QTest::newRow("lower holder") << "ABCpE1234F" << d << false;
    QTest::newRow("9 characters") << "ABCPE1234" << d << false;
    QTest::newRow("11 characters") << "ABCPE1234FG" << d << false;
    QTest::newRow("digit in 5") << "ABCP11234F" << d << false;
    QTest::newRow("letter in 7") << "ABCPE12X4F" << d << false;
    QTest::newRow("digit in 10") << "ABCPE12345" << d << false;
    QTest::newRow("panapplied") << "panapplied" << d << true;
    QTest::newRow("PANNOTAVBL") << "PANNOTAVBL" << d << true;
    QTest::newRow("PANINVALID") << "PANINVALID" << d << true;
    // The keyword rows depend on the rule set. PANNOTREQD is rejected for deductee but accepted
    // for deductor. An empty PAN is accepted for salary and lenderLandlord, and rejected for
    // deductee and deductor.
    QTest::newRow("PANNOTREQD deductee") << "PANNOTREQD" << d << false;
    QTest::newRow("empty deductee") << "" << d << false;
    QTest::newRow("empty salary") << "" << PanRules::salary() << true;
    QTest::newRow("PANAPPLIED salary") << "PANAPPLIED" << PanRules::salary() << true;
    QTest::newRow("PANNOTREQD deductor") << "pannotreqd" << PanRules::deductor() << true;
    QTest::newRow("empty deductor") << "" << PanRules::deductor() << false;
    // lenderLandlord accepts "government" in lower case but rejects both NONRESIDENT and
    // PANNOTAVBL.
    QTest::newRow("government lender") << "government" << PanRules::lenderLandlord() << true;
    QTest::newRow("NONRESIDENT lender") << "NONRESIDENT" << PanRules::lenderLandlord() << false;
    QTest::newRow("PANNOTAVBL lender") << "PANNOTAVBL" << PanRules::lenderLandlord() << false;
    QTest::newRow("empty lender") << "" << PanRules::lenderLandlord() << true;
    // panEditor(true) rejects holder C, which panEditor(false) accepts. panEditor(false) also
    // rejects PANNOTAVBL.
    QTest::newRow("PANNOTAVBL pan editor") << "PANNOTAVBL" << PanRules::panEditor(false) << false;
    QTest::newRow("holder C employee") << "ABCCE1234F" << PanRules::panEditor(true) << false;
    QTest::newRow("holder P employee") << "ABCPE1234F" << PanRules::panEditor(true) << true;
    QTest::newRow("holder C 26Q") << "ABCCE1234F" << PanRules::panEditor(false) << true;
}

void TestDeducteeEntry::isValidPan()
{
    QFETCH(QString, text);
    QFETCH(PanRules, rules);
    QFETCH(bool, valid);
    QCOMPARE(IsValidPan(text, rules), valid);
}

// The text is what is already in the box when a point is keyed. Twelve digits pass and thirteen
// fail, but "0000000000001" passes, so leading zeros do not count here. Any existing point blocks
// a second one.
void TestDeducteeEntry::pointKey_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("allowed");
    QTest::newRow("twelve digits") << "123456789012" << true;
    QTest::newRow("thirteen digits") << "1234567890123" << false;
    QTest::newRow("leading zeros") << "0000000000001" << true;
    QTest::newRow("second point") << "12.5" << false;
    QTest::newRow("point anywhere") << "." << false;
    QTest::newRow("empty") << "" << true;
}

void TestDeducteeEntry::pointKey()
{
    QFETCH(QString, text);
    QFETCH(bool, allowed);
    QCOMPARE(PointKeyAllowed(text), allowed);
}

void TestDeducteeEntry::grossKey()
{
    // Gross allows up to twelve digits, with "999999999999" as the edge case.
    QVERIFY(GrossKeyAllowed("999999999999"));
    QVERIFY(GrossKeyAllowed(""));
    QVERIFY(!GrossKeyAllowed("1234567890123"));
    QVERIFY(NameKeyAllowed('a'));
    // Key code 13 is a carriage return, which a name box must refuse while an ordinary letter is
    // let through.
    QVERIFY(!NameKeyAllowed(13));
}

void TestDeducteeEntry::amountLeave_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("paid");
    // Unlike pointKey, "0000000000001.5" is counted as thirteen digits before the point. The paid
    // flag only changes the wording of the too-many-decimals message.
    QTest::addColumn<QString>("message");   // null: none
    QTest::newRow("empty") << "" << false << QString();
    QTest::newRow("12.5") << "12.5" << false << QString();
    QTest::newRow("12.") << "12." << false << "Please enter decimal places";
    QTest::newRow("point only") << "." << false << "Please enter decimal places";
    QTest::newRow("12.345") << "12.345" << false << "Only 2 decimal places are allowed";
    QTest::newRow("12.345 paid") << "12.345" << true << "Please enter maximum 2 digits after decimal places";
    QTest::newRow(".50") << ".50" << false << QString();
    QTest::newRow("13 before") << "0000000000001.5" << false << "Please enter maximum 12 digits before decimal places";
    QTest::newRow("13 no point") << "1234567890123" << true << "Please enter maximum 12 digits before decimal places";
    QTest::newRow("1.2.3") << "1.2.3" << false << QString();
}

void TestDeducteeEntry::amountLeave()
{
    QFETCH(QString, text);
    QFETCH(bool, paid);
    QFETCH(QString, message);
    const auto got = AmountLeaveMessage(text, paid);
    // A null expected message means the optional must be empty. Otherwise the text must match
    // exactly.
    QCOMPARE(got.has_value(), !message.isNull());
    if (got)
        QCOMPARE(*got, message);
}

void TestDeducteeEntry::totalTaxDeducted_data()
{
    // A non-empty corrected box replaces its filed partner, even when it is "0". Corrected values
    // are rounded to the given decimals, while filed values are used as typed.
    QTest::addColumn<QStringList>("boxes");   // rTds, tax, rSur, sur, rEdu, edu
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("total");
    QTest::newRow("corrected 0 replaces filed") << QStringList{"0", "500", "", "", "", ""} << 2 << "0";
    QTest::newRow("filed values") << QStringList{"", "500", "", "50", "", ""} << 2 << "550";
    QTest::newRow("corrected rounded") << QStringList{"100.456", "", "", "", "", ""} << 2 << "100.46";
    QTest::newRow("filed unrounded") << QStringList{"", "100.456", "", "", "", ""} << 2 << "100.456";
    // The corrected tds of 1000 replaces the filed 1. Filed sur adds 500, and corrected edu 0.5
    // replaces the filed 9, giving 1500.5.
    QTest::newRow("mixed") << QStringList{"1000", "1", "", "500", "0.5", "9"} << 2 << "1500.5";
    // A negative corrected value still replaces the filed 100 but counts as 0.
    QTest::newRow("negative counts 0") << QStringList{"-5", "100", "", "", "", ""} << 2 << "0";
    // At 0 decimals, the corrected 1234.5 becomes 1235. Filed sur adds 10.25 unrounded, and
    // corrected edu 0 replaces 3, giving 1245.25.
    QTest::newRow("older editor whole rupees")
        << QStringList{"1234.5", "1000.40", "", "10.25", "0", "3"} << 0 << "1245.25";
}

void TestDeducteeEntry::totalTaxDeducted()
{
    QFETCH(QStringList, boxes);
    QFETCH(int, decimals);
    QFETCH(QString, total);
    // Boxes are taken by position, so every row must supply exactly six strings.
    const TaxBoxes b{boxes[0], boxes[1], boxes[2], boxes[3], boxes[4], boxes[5]};
    // PlainNumber turns the numeric total into text so it can be compared with the expected
    // string.
    QCOMPARE(PlainNumber(TotalTaxDeducted(b, decimals)), total);
}

// The rows expect the new PAN and the filed reason to be trimmed and case-folded. The row opens
// for reason C over a filed PANINVALID or PANNOTAVBL, and stays closed for a typed keyword, a
// blank entry, PANAPPLIED or another reason.
void TestDeducteeEntry::reasonCRow_data()
{
    QTest::addColumn<QString>("newPan");
    QTest::addColumn<QString>("filedPan");
    QTest::addColumn<QString>("filedReason");
    QTest::addColumn<bool>("opens");
    QTest::newRow("real PAN over PANINVALID") << "ABCPE1234F" << "PANINVALID" << "C" << true;
    QTest::newRow("over PANNOTAVBL, reason c") << " abcpe1234f " << "PANNOTAVBL" << " c" << true;
    QTest::newRow("typed PANNOTAVBL") << "pannotavbl" << "PANINVALID" << "C" << false;
    QTest::newRow("typed PANINVALID") << "PANINVALID" << "PANINVALID" << "C" << false;
    QTest::newRow("filed PANAPPLIED") << "ABCPE1234F" << "PANAPPLIED" << "C" << false;
    QTest::newRow("reason A") << "ABCPE1234F" << "PANINVALID" << "A" << false;
    QTest::newRow("blank") << "  " << "PANINVALID" << "C" << false;
}

void TestDeducteeEntry::reasonCRow()
{
    QFETCH(QString, newPan);
    QFETCH(QString, filedPan);
    QFETCH(QString, filedReason);
    QFETCH(bool, opens);
    QCOMPARE(OpensReasonCRow(newPan, filedPan, filedReason), opens);
}

// This runs the tests under a console application with no GUI. The moc include is needed because
// the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestDeducteeEntry)
#include "tst_deducteeentry.moc"
