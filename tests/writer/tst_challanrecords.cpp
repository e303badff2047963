/*
 * Tests how the writer turns challan rows into the CD records of one correction batch, and how it
 * sums challan deposits. writeBatch prepares a WriterState as CreateFile would for batch 1, calls
 * SelectChallanBatch and then WriteChallanRecords, and returns the CD lines, their split fields
 * and the batch's challan amount. Rows in Challan and Tran are the filed statement; rows in
 * RChallan and RTran are its corrections, marked by vAvoMode or Mode. Expected lines are built
 * with cd() and TdsLine::set, where fields are counted from 1, while split lists are indexed from
 * 0, so field n sits at index n - 1.
 */
#include "WriterFixture.h"
#include "TdsLine.h"
#include "writer/ChallanRecords.h"
#include "writer/CreateFile.h"
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

struct Written {
    QStringList cd;            // the CD lines
    QList<QStringList> fields; // their fields
    Money chlnAmt;             // the batch's Form 27A challan amount
};

// Writes the challan records of one batch the way CreateFile opens it (batch 1, after line 2).
Written writeBatch(WriterFixture& f, const QString& type, const QString& status = QStringLiteral("K"))
{
    WriterState w(f.s);
    // The deductor status goes on the session before the batch is selected, because the voucher
    // fields of a CD record depend on it.
    f.s.g_DeductorStatus = status;
    w.correctionType = type;
    w.addedChallanBatch = type == QLatin1String("C9");
    w.lineNo = 2;
    SelectChallanBatch(w, type);
    WriteChallanRecords(w, 1);
    Written out;
    out.cd = linesOf(w.lines, QStringLiteral("CD"));
    for (const QString& l : out.cd)
        out.fields << l.split(QLatin1Char('^'));
    // Any type other than C2 and C3, C5 included, reads the C9 amount.
    out.chlnAmt = type == QLatin1String("C2") ? w.chlnAmtC2 : type == QLatin1String("C3") ? w.chlnAmtC3 : w.chlnAmtC9;
    return out;
}

TdsLine cd(int lineNo, const QString& period)
{
    // An expected CD record of batch 1 numbered lineNo, with the challan period in field 4; each
    // test sets only the fields it expects to be filled.
    TdsLine l(41, lineNo, QStringLiteral("CD"), 1);
    l.set(4, period);
    return l;
}

// Data rows use "<null>" to ask for a Null column, since an empty string is a value of its own.
QVariant nullable(const QString& text) { return text == QLatin1String("<null>") ? QVariant() : QVariant(text); }

// Filed deductee rows 10 and 11 of challan 1 and their corrections: 10 updated, 11 deleted, 12 added.
void deducteeCorrections(WriterFixture& f, const QString& period)
{
    // The deltas these rows give: TaxAllot +20 (120 - 100) + 30 - 80 = -30, GrossAmt 0 + 28 - 75 =
    // -47, SurAmt +2 + 1 - 3 = 0 and EduCess 0 + 1 - 2 = -1.
    f.tran(QStringLiteral("Tran"), period, QStringLiteral("10"),
           {{"TaxAllot", 100.0}, {"GrossAmt", 90.0}, {"SurAmt", 5.0}, {"EduCess", 5.0}});
    f.tran(QStringLiteral("Tran"), period, QStringLiteral("11"),
           {{"TaxAllot", 80.0}, {"GrossAmt", 75.0}, {"SurAmt", 3.0}, {"EduCess", 2.0}});
    f.tran(QStringLiteral("Tran"), period, QStringLiteral("12"));
    // The update carries no GrossAmt or EduCess, so row 10 adds nothing to those two columns.
    f.tran(QStringLiteral("RTran"), period, QStringLiteral("10"), {{"Mode", "U"}, {"TaxAllot", 120.0}, {"SurAmt", 7.0}});
    f.tran(QStringLiteral("RTran"), period, QStringLiteral("11"), {{"Mode", "D"}});
    f.tran(QStringLiteral("RTran"), period, QStringLiteral("12"),
           {{"Mode", "A"}, {"TaxAllot", 30.0}, {"GrossAmt", 28.0}, {"SurAmt", 1.0}, {"EduCess", 1.0}});
}

} // namespace

class TstChallanRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void modifiedChallan()
    {
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("2"));
        f.challan(QStringLiteral("RChallan"), QStringLiteral("2"),
                  {{"vAvoMode", "M"}, {"CHALLAN", "99901"}, {"BSRCode", "0510002"}, {"CHLNDT", QDate(2023, 11, 8)},
                   {"TdsAmt", 1200.0}, {"PAIDBY", QVariant()}, {"MinorHead", QVariant()}, {"IntAllot", QVariant()}});
        const Written out = writeBatch(f, QStringLiteral("C2"));
        TdsLine e = cd(3, QStringLiteral("2"));
        // Fields 11/12, 15/16 and 17/18 pair each filed value with its corrected one. Field 27 is
        // the corrected total 1200 + 10 + 5 + 100 = 1315, and field 28 the filed 1000 + 10 + 5 +
        // 100 = 1115. The Null IntAllot and MinorHead of the corrected row come out as the filed
        // 10.00 and 200.
        e.set(6, "N").set(11, "021").set(12, "99901").set(15, "0510001").set(16, "0510002").set(17, "07112023")
            .set(18, "08112023").set(22, "1200.00").set(23, "0.00").set(24, "0.00").set(25, "10.00").set(26, "5.00")
            .set(27, "1315.00").set(28, "1115.00").set(34, "10.00").set(35, "5.00").set(37, "N").set(39, "100.00")
            .set(40, "200");
        QCOMPARE(out.cd, QStringList{e.text()});
        QCOMPARE(out.chlnAmt, Money::fromRupees(1315));
        // A bank-paid, non-nil challan changed in a C2 batch needs CSI.
        QVERIFY(f.s.g_CsiRequired);
    }

    void deducteeBatch_data()
    {
        QTest::addColumn<bool>("revised");
        QTest::newRow("without revised challan") << false;
        QTest::newRow("with revised challan") << true;
    }
    void deducteeBatch()
    {
        QFETCH(bool, revised);
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
        if (revised)   // a correction row whose amounts are all left as filed
            f.challan(QStringLiteral("RChallan"), QStringLiteral("1"),
                      {{"vAvoMode", "M"}, {"TdsAmt", QVariant()}, {"TDSSUR", QVariant()}, {"EduCess", QVariant()},
                       {"TDSINT", QVariant()}, {"TDSOTH", QVariant()}, {"Fees", QVariant()}, {"IntAllot", QVariant()},
                       {"OthsAllot", QVariant()}, {"PAIDBY", QVariant()}, {"TVOUCHER", QVariant()}});
        deducteeCorrections(f, QStringLiteral("1"));
        // With status S the voucher numbers are written, as voucherFieldsByDeductorType checks.
        const Written out = writeBatch(f, QStringLiteral("C3"), QStringLiteral("S"));

        TdsLine e = cd(3, QStringLiteral("1"));
        // Field 5 counts the three deductee corrections. With a corrected row, field 7 is 1 and
        // field 14 is its Null voucher, written empty; without one, field 14 repeats the filed
        // TV1. Field 33, -48.00, is fields 30 to 32 added: -47 + 0 - 1.
        e.set(5, "3").set(6, "N").set(7, revised ? "1" : "0").set(11, "011").set(12, "011").set(13, "TV1")
            .set(14, revised ? "" : "TV1").set(15, "0510001").set(16, "0510001").set(17, "07112023").set(18, "07112023")
            .set(27, "1115.00").set(28, "1115.00")
            // updated +20 -0 +2 +0, added +30 +28 +1 +1, deleted -80 -75 -3 -2
            .set(29, "-30.00").set(30, "-47.00").set(31, "0.00").set(32, "-1.00").set(33, "-48.00")
            .set(34, "10.00").set(35, "5.00").set(37, "N").set(39, "100.00");
        // The corrected row's Null amounts are written as the filed ones.
        if (revised)
            e.set(22, "1000.00").set(23, "0.00").set(24, "0.00").set(25, "10.00").set(26, "5.00").set(40, "200");
        QCOMPARE(out.cd.value(0), e.text());
        QCOMPARE(f.s.g_CsiRequired, revised);
        QCOMPARE(f.s.g_ChallanUpdated, revised);
    }

    void addedChallan()
    {
        WriterFixture f;
        // The challan exists only in RChallan, in mode A. Field 11 stays empty, field 12 is "041"
        // from period 4, and the Null deposit date is accepted because the challan is nil (field 6
        // is Y).
        f.challan(QStringLiteral("RChallan"), QStringLiteral("4"),
                  {{"vAvoMode", "A"}, {"NILChln", "Y"}, {"TdsAmt", 0.0}, {"TDSINT", 0.0}, {"TDSOTH", 0.0}, {"Fees", 0.0},
                   {"IntAllot", 0.0}, {"OthsAllot", 0.0}, {"CHLNDT", QVariant()}});
        f.tran(QStringLiteral("Tran"), QStringLiteral("4"), QStringLiteral("40"));
        f.tran(QStringLiteral("RTran"), QStringLiteral("4"), QStringLiteral("40"),
               {{"Mode", "A"}, {"TaxAllot", 0.0}, {"GrossAmt", 0.0}, {"SurAmt", 0.0}, {"EduCess", 0.0}});
        const Written out = writeBatch(f, QStringLiteral("C9"));
        TdsLine e = cd(3, QStringLiteral("4"));
        e.set(5, "1").set(6, "Y").set(12, "041").set(16, "0510001").set(22, "0.00").set(23, "0.00").set(24, "0.00")
            .set(25, "0.00").set(26, "0.00").set(27, "0.00").set(29, "0.00").set(30, "0.00").set(31, "0.00")
            .set(32, "0.00").set(33, "0.00").set(34, "0.00").set(35, "0.00").set(39, "0.00").set(40, "200");
        QCOMPARE(out.cd, QStringList{e.text()});
        // A nil challan needs no CSI.
        QVERIFY(!f.s.g_CsiRequired);
    }

    void panCorrections()
    {
        WriterFixture f;
        // The filed challan has no tax and a Null nil flag, so field 6 stays empty and field 28 is
        // 0 + 10 + 5 + 100 = 115.
        f.challan(QStringLiteral("Challan"), QStringLiteral("3"), {{"TdsAmt", 0.0}, {"NILChln", QVariant()}});
        // Row 30 carries a PartyRef and row 31 does not; field 5 is 1 though the challan has two
        // rows.
        f.tran(QStringLiteral("Tran"), QStringLiteral("3"), QStringLiteral("30"), {{"PartyRef", "AAAPZ9999Z"}});
        f.tran(QStringLiteral("Tran"), QStringLiteral("3"), QStringLiteral("31"));
        // The corrected TdsAmt of 5 is not written in this C5 batch: field 22 stays empty.
        f.challan(QStringLiteral("RChallan"), QStringLiteral("3"), {{"vAvoMode", "M"}, {"TdsAmt", 5.0}});
        const Written out = writeBatch(f, QStringLiteral("C5"), QStringLiteral("A"));
        TdsLine e = cd(3, QStringLiteral("3"));
        e.set(5, "1").set(11, "031").set(13, "TV3").set(15, "0510001").set(17, "07112023").set(28, "115.00")
            .set(37, "N");
        QCOMPARE(out.cd, QStringList{e.text()});
        QVERIFY(!f.s.g_CsiRequired);
    }

    // Book entry by a Central Government deductor.
    void bookEntry_data()
    {
        QTest::addColumn<bool>("newLayout");
        QTest::addColumn<QString>("voucher");
        QTest::newRow("new layout") << true << "TV2";
        QTest::newRow("old layout") << false << "";
    }
    void bookEntry()
    {
        QFETCH(bool, newLayout);
        QFETCH(QString, voucher);
        WriterFixture f(QStringLiteral("26Q"), QStringLiteral("2012-2013"));
        f.s.g_NewFileLayout = newLayout;
        f.challan(QStringLiteral("Challan"), QStringLiteral("2"));
        f.challan(QStringLiteral("RChallan"), QStringLiteral("2"),
                  {{"vAvoMode", "M"}, {"PAIDBY", "Y"}, {"TVOUCHER", QVariant()}, {"CHALLAN", "77"}});
        // Fields come from split, so index n - 1 holds field n, as the trailing comments mark.
        const QStringList c = writeBatch(f, QStringLiteral("C2"), QStringLiteral("A")).fields.value(0);
        // The corrected number 77 of a book entry is not written in field 12. Field 36 (the cheque
        // number) and field 40 (the minor head, which a 2012-13 statement leaves out) also stay
        // empty, and field 14 repeats TV2 only in the new layout.
        QCOMPARE(c[11], QString());     // 12
        QCOMPARE(c[12], QStringLiteral("TV2"));
        QCOMPARE(c[13], voucher);       // 14
        QCOMPARE(c[35], QString());     // 36
        QCOMPARE(c[36], QStringLiteral("Y"));
        QCOMPARE(c[39], QString());     // 40
        QVERIFY(!f.s.g_CsiRequired);
    }

    void yearGates_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QStringList>("f21_27_36_39_40");
        // Fields 21, 27, 36, 39 and 40 by year: section code 200 and cheque 4455 up to 2012-13,
        // fees in field 39 from 2012-13, and minor head 200 in field 40 from 2013-14. Field 27
        // drops the fees in 2011-12, giving 1200 + 10 + 5 = 1215 instead of 1315.
        QTest::newRow("2011") << "2011-2012" << QStringList{"200", "1215.00", "4455", "", ""};
        QTest::newRow("2012") << "2012-2013" << QStringList{"200", "1315.00", "4455", "100.00", ""};
        QTest::newRow("2013") << "2013-2014" << QStringList{"", "1315.00", "", "100.00", "200"};
    }
    void yearGates()
    {
        QFETCH(QString, fy);
        QFETCH(QStringList, f21_27_36_39_40);
        WriterFixture f(QStringLiteral("26Q"), fy);
        f.challan(QStringLiteral("Challan"), QStringLiteral("2"));
        f.challan(QStringLiteral("RChallan"), QStringLiteral("2"), {{"vAvoMode", "M"}, {"TdsAmt", 1200.0}});
        const QStringList c = writeBatch(f, QStringLiteral("C2")).fields.value(0);
        QCOMPARE((QStringList{c[20], c[26], c[35], c[38], c[39]}), f21_27_36_39_40);
        QCOMPARE(c[27], QStringLiteral("1115.00"));   // the filed total always counts the fees
    }

    void csiRule_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("revisedRow");
        QTest::addColumn<QString>("nil");
        QTest::addColumn<QString>("filedPaidBy");
        QTest::addColumn<QString>("revPaidBy");
        QTest::addColumn<bool>("csi");
        // The rows bear out one rule: CSI is needed for a non-nil, bank-paid challan in a C2, C3
        // or C9 batch. A corrected PAIDBY outweighs the filed one unless it is Null, and a blank
        // paid-by counts as bank. A C3 batch needs a corrected challan row, and C5 never needs
        // CSI.
        QTest::newRow("C2 bank") << "C2" << true << "N" << "N" << "<null>" << true;
        QTest::newRow("C2 blank paid-by") << "C2" << true << "N" << "" << "<null>" << true;
        QTest::newRow("C2 revised book entry") << "C2" << true << "N" << "N" << "Y" << false;
        QTest::newRow("C2 filed book entry") << "C2" << true << "N" << "Y" << "<null>" << false;
        QTest::newRow("C2 revised to bank") << "C2" << true << "N" << "Y" << "N" << true;
        QTest::newRow("C2 nil") << "C2" << true << "Y" << "N" << "N" << false;
        QTest::newRow("C3 without revised row") << "C3" << false << "N" << "N" << "<null>" << false;
        QTest::newRow("C3 revised bank") << "C3" << true << "N" << "N" << "N" << true;
        QTest::newRow("C3 revised book entry") << "C3" << true << "N" << "N" << "Y" << false;
        QTest::newRow("C9 bank") << "C9" << true << "N" << "N" << "N" << true;
        QTest::newRow("C9 nil") << "C9" << true << "Y" << "N" << "N" << false;
        QTest::newRow("C5 bank") << "C5" << false << "N" << "N" << "<null>" << false;
    }
    void csiRule()
    {
        QFETCH(QString, type);
        QFETCH(bool, revisedRow);
        QFETCH(QString, nil);
        QFETCH(QString, filedPaidBy);
        QFETCH(QString, revPaidBy);
        QFETCH(bool, csi);
        WriterFixture f;
        // C9 has no filed row, so the row's filed paid-by goes to the added RChallan row instead.
        const bool added = type == QLatin1String("C9");
        if (!added)
            f.challan(QStringLiteral("Challan"), QStringLiteral("1"), {{"NILChln", nil}, {"PAIDBY", filedPaidBy}});
        if (revisedRow)   // C9: the added challan is its own filed and revised row
            f.challan(QStringLiteral("RChallan"), QStringLiteral("1"),
                      {{"vAvoMode", added ? "A" : "M"}, {"PAIDBY", added ? nullable(filedPaidBy) : nullable(revPaidBy)},
                       {"NILChln", nil}});
        // Types other than C2 get a deductee correction of challan 1, and C5 also a filed row with
        // a PartyRef, so each scenario writes one CD record.
        if (type != QLatin1String("C2")) {
            f.tran(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("10"));
            f.tran(QStringLiteral("RTran"), QStringLiteral("1"), QStringLiteral("10"), {{"Mode", "A"}});
        }
        if (type == QLatin1String("C5"))
            f.tran(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("11"), {{"PartyRef", "AAAPZ9999Z"}});
        QCOMPARE(writeBatch(f, type).cd.size(), 1);
        QCOMPARE(f.s.g_CsiRequired, csi);
    }

    void voucherFieldsByDeductorType_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("f13");
        QTest::addColumn<QString>("f14");
        // Field 13 is the filed voucher and field 14 the corrected one, written for statuses A and
        // S; status K leaves both empty. For C3 without a corrected challan, field 14 repeats the
        // filed voucher.
        QTest::newRow("central govt, C2") << "A" << "C2" << "TV1" << "RTV";
        QTest::newRow("state govt, C3") << "S" << "C3" << "TV1" << "TV1";
        QTest::newRow("company, C2") << "K" << "C2" << "" << "";
        QTest::newRow("company, C3") << "K" << "C3" << "" << "";
    }
    void voucherFieldsByDeductorType()
    {
        QFETCH(QString, status);
        QFETCH(QString, type);
        QFETCH(QString, f13);
        QFETCH(QString, f14);
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
        if (type == QLatin1String("C2"))
            f.challan(QStringLiteral("RChallan"), QStringLiteral("1"), {{"vAvoMode", "M"}, {"TVOUCHER", "RTV"}});
        else
            deducteeCorrections(f, QStringLiteral("1"));
        const QStringList c = writeBatch(f, type, status).fields.value(0);
        QCOMPARE(c[12], f13);
        QCOMPARE(c[13], f14);
    }

    void missingValuesNameTheChallan_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("what");
        QTest::newRow("deposit date") << "2023-2024" << "CHLNDT" << "date of deposit";
        // The section code is required only up to 2012-13, matching yearGates, where field 21 is
        // empty from 2013-14.
        QTest::newRow("section code up to 2012") << "2012-2013" << "TDSCD" << "section code";
    }
    void missingValuesNameTheChallan()
    {
        QFETCH(QString, fy);
        QFETCH(QString, column);
        QFETCH(QString, what);
        WriterFixture f(QStringLiteral("26Q"), fy);
        // The corrected row leaves the column Null as well, so neither row has a value. The
        // message must name what is missing and the filed challan number.
        f.challan(QStringLiteral("Challan"), QStringLiteral("5"), {{column, QVariant()}, {"CHALLAN", "00321"}});
        f.challan(QStringLiteral("RChallan"), QStringLiteral("5"), {{"vAvoMode", "M"}, {column, QVariant()}});
        try {
            writeBatch(f, QStringLiteral("C2"));
            QFAIL("no error");
        } catch (const WriterError& e) {
            QVERIFY2(e.message().contains(what) && e.message().contains(QStringLiteral("00321")), qPrintable(e.message()));
        }
    }

    // A nil challan without a deposit date writes the date empty; any other challan without one
    // stops the run, named by its number or, without a number, by its record.
    void nilChallanWithoutDepositDate_data()
    {
        QTest::addColumn<QString>("nil");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("stop");
        QTest::newRow("nil") << "Y" << "" << "";
        QTest::newRow("not nil, numbered") << "N" << "00321" << "The date of deposit of challan 00321 (record 5) is missing.";
        QTest::newRow("not nil, no number") << "N" << "" << "The date of deposit of challan record 5 is missing.";
    }
    void nilChallanWithoutDepositDate()
    {
        QFETCH(QString, nil);
        QFETCH(QString, number);
        QFETCH(QString, stop);
        WriterFixture f;
        // In the row without a number, CHALLAN is Null, so the message names the challan by its
        // record, period 5.
        f.challan(QStringLiteral("Challan"), QStringLiteral("5"),
                  {{"CHLNDT", QVariant()}, {"NILChln", nil}, {"CHALLAN", nullable(number.isEmpty() ? "<null>" : number)},
                   {"TdsAmt", 0.0}});
        deducteeCorrections(f, QStringLiteral("5"));
        try {
            const Written out = writeBatch(f, QStringLiteral("C3"));
            QVERIFY2(stop.isEmpty(), "no stop");
            QCOMPARE(out.cd.size(), 1);
            QCOMPARE(out.fields.value(0).size(), 41);
            // Fields 17 and 18, the filed and corrected deposit dates, are written empty.
            QCOMPARE(out.fields.value(0).value(16), QString());
            QCOMPARE(out.fields.value(0).value(17), QString());
        } catch (const WriterError& e) {
            QCOMPARE(e.message(), stop);
        }
    }

    void depositTotals_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("c2");
        QTest::addColumn<QString>("c3");
        QTest::addColumn<QString>("c9");
        // In 2023-24, C2 is challan 1 at 1200 + 10 + 5 + 100 = 1315 plus challan 2 at 1115, giving
        // 2430. C3 is challans 3 and 5 at 1115 each, giving 2230, and C9 is challan 4 at 400 + 100
        // + 0 + 50 = 550. In 2011-12 the fees are left out: 1215 + 1015, 1015 twice, and 500.
        QTest::newRow("2023") << "2023-2024" << "2430.00" << "2230.00" << "550.00";
        QTest::newRow("2011, no fees") << "2011-2012" << "2230.00" << "2030.00" << "500.00";
    }
    void depositTotals()
    {
        QFETCH(QString, fy);
        QFETCH(QString, c2);
        QFETCH(QString, c3);
        QFETCH(QString, c9);
        WriterFixture f(QStringLiteral("26Q"), fy);
        // C2: challan 1 corrected to 1200 tax with its other amounts as filed, challan 2 to 1000; the
        // surcharge is missing on both (it adds nothing, it does not void the total).
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"), {{"TDSSUR", QVariant()}});
        f.challan(QStringLiteral("RChallan"), QStringLiteral("1"),
                  {{"vAvoMode", "M"}, {"TdsAmt", 1200.0}, {"TDSSUR", QVariant()}, {"TDSINT", QVariant()},
                   {"TDSOTH", QVariant()}, {"Fees", QVariant()}});
        f.challan(QStringLiteral("Challan"), QStringLiteral("2"), {{"TDSSUR", QVariant()}});
        f.challan(QStringLiteral("RChallan"), QStringLiteral("2"), {{"vAvoMode", "M"}, {"TDSSUR", QVariant()}, {"TdsAmt", 1000.0}});
        // C3: challans 3 and 5 with a deductee correction (5 filed without a nil flag, counted all
        // the same); added challan 4 is not part of the batch.
        f.challan(QStringLiteral("Challan"), QStringLiteral("3"));
        f.challan(QStringLiteral("Challan"), QStringLiteral("5"), {{"NILChln", QVariant()}});
        f.tran(QStringLiteral("RTran"), QStringLiteral("5"), QStringLiteral("50"), {{"Mode", "U"}});
        f.challan(QStringLiteral("Challan"), QStringLiteral("4"), {{"NILChln", QVariant()}});
        f.challan(QStringLiteral("RChallan"), QStringLiteral("4"), {{"vAvoMode", "A"}, {"TdsAmt", 400.0}, {"TDSINT", 100.0}, {"TDSOTH", 0.0}, {"Fees", 50.0}});
        f.tran(QStringLiteral("RTran"), QStringLiteral("3"), QStringLiteral("30"), {{"Mode", "D"}});
        f.tran(QStringLiteral("RTran"), QStringLiteral("4"), QStringLiteral("40"), {{"Mode", "A"}});
        WriterState w(f.s);
        // Each sum replaces g_ChallanTotal, so each is read before the next call.
        SumChallanDepositsC2(w);
        QCOMPARE(FormatAmount(f.s.g_ChallanTotal), c2);
        SumChallanDepositsC3(w);
        QCOMPARE(FormatAmount(f.s.g_ChallanTotal), c3);
        SumChallanDepositsC9(w);
        QCOMPARE(FormatAmount(f.s.g_ChallanTotal), c9);
    }

    // Each challan record comes before its own deductee records and reports their changes alone,
    // the lines numbered on in file order.
    void challansBeforeTheirDeductees()
    {
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
        f.challan(QStringLiteral("Challan"), QStringLiteral("5"));
        deducteeCorrections(f, QStringLiteral("1"));
        f.tran(QStringLiteral("Tran"), QStringLiteral("5"), QStringLiteral("50"), {{"TaxAllot", 10.0}});
        f.tran(QStringLiteral("RTran"), QStringLiteral("5"), QStringLiteral("50"), {{"Mode", "U"}, {"TaxAllot", 12.5}});
        WriterState w(f.s);
        // Set up by hand like writeBatch, but it keeps every written line, not only the CD
        // records.
        w.correctionType = QStringLiteral("C3");
        w.lineNo = 2;
        SelectChallanBatch(w, QStringLiteral("C3"));
        WriteChallanRecords(w, 1);
        QStringList kinds;
        for (int i = 0; i < w.lines.size(); ++i) {
            const QStringList fields = w.lines[i].split(QLatin1Char('^'));
            // Line numbers run on from 3 without a gap across both challans.
            QCOMPARE(fields.value(0), QString::number(3 + i));
            kinds << fields.value(1) + QLatin1Char(':') + fields.value(3);   // record type : challan (field 4)
        }
        QCOMPARE(kinds, (QStringList{"CD:1", "DD:1", "DD:1", "DD:1", "CD:5", "DD:5"}));
        // Index 28 is field 29, each challan's own TaxAllot delta: -30.00 for challan 1 and 12.5 -
        // 10 = 2.50 for challan 5.
        QCOMPARE(w.lines[0].split(QLatin1Char('^')).value(28), QStringLiteral("-30.00"));
        QCOMPARE(w.lines[4].split(QLatin1Char('^')).value(28), QStringLiteral("2.50"));
        // Four deductee records in the batch: three under challan 1 and one under challan 5.
        QCOMPARE(w.noPersonC3, 4);
    }

    // The four columns of the CD record at once, as each alone.
    void columnDeltasTogether()
    {
        WriterFixture f;
        deducteeCorrections(f, QStringLiteral("7"));
        const QStringList columns{QStringLiteral("TaxAllot"), QStringLiteral("GrossAmt"), QStringLiteral("SurAmt"),
                                  QStringLiteral("EduCess")};
        // Each column gets its own delta, in the order asked.
        const QList<Money> together = ChallanColumnDeltas(f.db(), columns, 7);
        QCOMPARE(together.size(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(together[i], ChallanColumnDelta(f.db(), columns[i], 7));
        // updated +20 -0 +2 +0, added +30 +28 +1 +1, deleted -80 -75 -3 -2
        QCOMPARE(together, (QList<Money>{Money::fromRupees(-30), Money::fromRupees(-47), Money(), Money::fromRupees(-1)}));
        // An empty column list gives an empty result.
        QVERIFY(ChallanColumnDeltas(f.db(), {}, 7).isEmpty());
    }

    // Updated rows are grouped by the challan of their filed rows and the first group counts: the
    // rows without a filed row come first, then the challans in order.
    void columnDeltaGroups_data()
    {
        QTest::addColumn<QString>("extra");
        QTest::addColumn<QString>("expected");
        QTest::newRow("one group") << "" << "20.00";
        QTest::newRow("filed rows in two challans") << "second challan" << "20.00";
        QTest::newRow("an update without a filed row") << "orphan" << "0.00";
    }
    void columnDeltaGroups()
    {
        QFETCH(QString, extra);
        QFETCH(QString, expected);
        WriterFixture f;
        f.tran(QStringLiteral("Tran"), QStringLiteral("7"), QStringLiteral("10"), {{"TaxAllot", 100.0}});
        f.tran(QStringLiteral("RTran"), QStringLiteral("7"), QStringLiteral("10"), {{"Mode", "U"}, {"TaxAllot", 120.0}});
        if (extra == u"second challan") {
            // A filed row with the same DocNo under challan 8 forms a second group; challan 7's
            // group still counts, giving 20.00.
            f.tran(QStringLiteral("Tran"), QStringLiteral("8"), QStringLiteral("10"), {{"TaxAllot", 50.0}});
        } else if (extra == u"orphan") {
            // RTran row 13 has no Tran row, so its group comes first and counts, giving 0.00
            // instead of 20.00.
            f.tran(QStringLiteral("RTran"), QStringLiteral("7"), QStringLiteral("13"), {{"Mode", "U"}, {"TaxAllot", 40.0}});
        }
        QCOMPARE(FormatAmount(ChallanColumnDelta(f.db(), QStringLiteral("TaxAllot"), 7)), expected);
    }

    void columnDeltaTakesKnownColumnsOnly()
    {
        WriterFixture f;
        deducteeCorrections(f, QStringLiteral("7"));
        QCOMPARE(ChallanColumnDelta(f.db(), QStringLiteral("TaxAllot"), 7), Money::fromRupees(-30));
        // A challan with no rows gives a zero Money.
        QCOMPARE(ChallanColumnDelta(f.db(), QStringLiteral("TaxAllot"), 8), Money());
        bool refused = false;
        try {
            // A column argument that is more than a column name is refused with a WriterError.
            ChallanColumnDelta(f.db(), QStringLiteral("TaxAllot) FROM Tran; --"), 7);
        } catch (const WriterError&) {
            refused = true;
        }
        QVERIFY(refused);
    }
};

QTEST_GUILESS_MAIN(TstChallanRecords)
#include "tst_challanrecords.moc"
