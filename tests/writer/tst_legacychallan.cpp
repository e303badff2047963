/*
 * Tests the challan records written by WriteChallanRecordsLegacy. Each test fills Challan and,
 * where needed, RChallan rows, and then runs the write helper with a correction type, a deductor
 * status and a deductee-batch flag. The helper keeps only the CD lines and splits each one so that
 * a list index equals the field number. The tests then check single fields of those lines. The
 * cases are a bank challan of status O, transfer vouchers of status C, status K without a revised
 * row, a C5 PAN batch and a Null challan number that must raise WriterError.
 */
#include "WriterFixture.h"
#include "writer/ChallanRecordsLegacy.h"
#include <QTest>

using namespace mendora;
using test::WriterFixture;

namespace {

// Writes the CD lines of one batch and returns them split at "^" (index k = field k; the piece
// after the last caret is at index 39).
QList<QStringList> write(WriterFixture& f, const QString& type, const QString& status, bool deducteeBatch)
{
    // The deductor status goes on the fixture's state f.s after w is built, while the batch
    // settings go on w itself.
    WriterState w(f.s);
    f.s.g_DeductorStatus = status;
    w.correctionType = type;
    w.deducteeBatch = deducteeBatch;
    // Only a C9 correction marks the batch as one of added challans, and no test in this file
    // passes C9.
    w.addedChallanBatch = type == QLatin1String("C9");
    // CAST makes the period order numeric, so period 10 would follow 9 and not 1.
    w.challanList = f.db().rows(QStringLiteral("SELECT * FROM Challan ORDER BY CAST(Period AS INTEGER)"));
    w.revChallans = f.db().rows(QStringLiteral("SELECT * FROM RChallan ORDER BY val(Period)"));
    WriteChallanRecordsLegacy(w, 2);
    QList<QStringList> out;
    for (const QString& line : w.lines) {
        // section(1, 1) is the second caret-separated piece, which holds the record type. Lines
        // whose type does not start with CD are skipped.
        if (!line.section(QLatin1Char('^'), 1, 1).startsWith(QLatin1String("CD"))) continue;
        QStringList fields = line.split(QLatin1Char('^'));
        // The empty first entry moves every piece up by one. For a line "3^CD^…", index 1 then
        // holds "3" and index 2 holds "CD", so d[k] is field k.
        fields.prepend(QString());
        out.append(fields);
    }
    return out;
}

} // namespace

class TstLegacyChallan : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void othersBankChallan()
    {
        WriterFixture f;
        // The fixture's default challan row supplies the values asserted below: BSR code 0510001,
        // cheque 4455 and totals of 1015.00. Only the challan number is overridden here.
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"), {{"CHALLAN", "00045"}});
        f.challan(QStringLiteral("RChallan"), QStringLiteral("1"),
                  {{"CHALLAN", QVariant()}, {"BSRCode", QVariant()}, {"vAvoMode", "M"}});
        const auto lines = write(f, QStringLiteral("C2"), QStringLiteral("O"), false);
        QCOMPARE(lines.size(), 1);
        const QStringList& d = lines[0];
        QCOMPARE(d.size(), 40);   // 38 carets: 39 pieces, the last empty
        QCOMPARE(d[39], QString());
        // Field 11 drops the leading zeros of the filed number, "00045" giving "45". Field 12
        // keeps the text as filed, because the revised CHALLAN is Null.
        QCOMPARE(d[11], QStringLiteral("45"));
        QCOMPARE(d[12], QStringLiteral("00045"));
        QCOMPARE(d[13], QString());
        QCOMPARE(d[14], QString());
        QCOMPARE(d[15], QStringLiteral("0510001"));
        QCOMPARE(d[16], d[15]);   // revised BSR code Null: the filed one stays
        QCOMPARE(d[27], QStringLiteral("1015.00"));   // five parts, no fees
        QCOMPARE(d[28], QStringLiteral("1015.00"));
        QCOMPARE(d[34], QStringLiteral("0.00"));
        QCOMPARE(d[35], QStringLiteral("0.00"));
        QCOMPARE(d[36], QStringLiteral("4455"));
        QCOMPARE(d[37], QString());

        // Marking the revised row as nil empties field 16, the revised BSR code. The second write
        // builds a new WriterState from the same database.
        f.db().exec(QStringLiteral("UPDATE RChallan SET NILChln = 'Y'"));
        QCOMPARE(write(f, QStringLiteral("C2"), QStringLiteral("O"), false)[0][16], QString());
    }

    void governmentTransferVoucher()
    {
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"), {{"CHALLAN", "123"}});
        f.challan(QStringLiteral("Challan"), QStringLiteral("2"), {{"CHALLAN", "124"}, {"NILChln", "Y"}});
        const auto lines = write(f, QStringLiteral("C3"), QStringLiteral("C"), true);
        QCOMPARE(lines.size(), 2);
        for (const QStringList& d : lines) {
            QCOMPARE(d[7], QStringLiteral("0"));
            for (int k : {11, 12, 15, 16}) QCOMPARE(d[k], QString());
        }
        // A government deductor has no challan number or BSR code in fields 11, 12, 15 and 16. Its
        // transfer voucher is padded to seven digits in fields 13 and 14, so "123" becomes
        // "0000123".
        QCOMPARE(lines[0][13], QStringLiteral("0000123"));
        QCOMPARE(lines[0][14], QStringLiteral("0000123"));
        QCOMPARE(lines[0][37], QStringLiteral("Y"));
        QCOMPARE(lines[1][37], QStringLiteral("N"));
    }

    void otherStatusWithoutRevisedRow()
    {
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
        // No RChallan row exists, so every revised field, 11 to 16 and 21 to 26, stays empty.
        const QStringList d = write(f, QStringLiteral("C3"), QStringLiteral("K"), true)[0];
        for (int k = 11; k <= 16; ++k) QCOMPARE(d[k], QString());
        for (int k = 21; k <= 26; ++k) QCOMPARE(d[k], QString());
        QCOMPARE(d[27], QStringLiteral("1015.00"));
        QCOMPARE(d[28], QStringLiteral("1015.00"));
        QCOMPARE(d[36], QString());
        QCOMPARE(d[37], QStringLiteral("Y"));
    }

    void panBatch()
    {
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
        // A C5 batch leaves nearly every challan field empty. It keeps the count in field 5, the
        // deposit date in field 17 (written as eight digits: day, month, year) and the filed total
        // in field 28.
        const QStringList d = write(f, QStringLiteral("C5"), QStringLiteral("O"), false)[0];
        for (int k : {7, 12, 14, 16, 18, 21, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37})
            QVERIFY2(d[k].isEmpty(), qPrintable(QString::number(k)));
        QCOMPARE(d[5], QStringLiteral("0"));
        QCOMPARE(d[17], QStringLiteral("07112023"));
        QCOMPARE(d[28], QStringLiteral("1015.00"));
    }

    void missingChallanNumberIsReported()
    {
        WriterFixture f;
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"), {{"CHALLAN", QVariant()}});
        try {
            write(f, QStringLiteral("C3"), QStringLiteral("C"), true);
            QFAIL("expected a refusal");
        } catch (const WriterError& e) {
            // The refusal must name the record whose challan number is Null, which here is record
            // 1.
            QVERIFY(e.message().contains(QStringLiteral("record 1")));
        }
    }
};

QTEST_GUILESS_MAIN(TstLegacyChallan)
#include "tst_legacychallan.moc"
