// The correction statement of a 2009-10 statement, written in the older record layout: whole
// files of fixture databases compared line by line.
#include "WriterFixture.h"
#include "TdsLine.h"
#include "writer/CreateFile.h"
#include <QDir>
#include <QFileInfo>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// Statements are written under this folder in the home directory, in a Revised subfolder named
// after the form (see deductorOnly).
const QString kFolder = QStringLiteral("A.B.IndiaLtd200910");
// The writer's refusal text is compared verbatim, so its spacing and wording must match exactly.
const QString kRefused = QStringLiteral("No Changes has been made.Cannot Create vAvo File");
const QString kSuccess = QStringLiteral("File Successfully Created");
// kRrr fills fields 8 and 9 of every batch header. The cancellation test replaces field 9 with the
// previous RRR number.
const QString kRrr = QStringLiteral("123456789012345");
// kTan fills header fields 12 and 13, and bh leaves field 13 empty for a C5 batch.
const QString kTan = QStringLiteral("MUMA12345B");

// A 2009-10 statement of the form, third quarter unless said otherwise.
struct OlderStatement : WriterFixture {
    explicit OlderStatement(const QString& form, const QString& quarter = QStringLiteral("Q3"))
        : WriterFixture(form, QStringLiteral("2009-2010"), quarter)
    {
        s.g_NewFileLayout = true;   // the older layout does not look at it
    }

    // A challan of 1000 tax, 30 cess, 10 interest and 5 others, paid in a bank on 7 Nov 2009.
    void challan2009(const QString& table, const QString& period, const ColumnValues& changes = {})
    {
        // The challan number is built from the period: period "1" gives "00101" and voucher "TV1".
        // The parts add up to 1000 + 30 + 10 + 5 = 1045, the "1045.00" that the tests expect as
        // the filed total.
        ColumnValues v{{"Period", period}, {"TDSCD", "194C"}, {"CHALLAN", "00" + period + "01"}, {"TVOUCHER", "TV" + period},
                       {"BSRCode", "0510001"}, {"CHLNDT", QDate(2009, 11, 7)}, {"TdsAmt", 1000.0}, {"TDSSUR", 0.0},
                       {"EduCess", 30.0}, {"TDSINT", 10.0}, {"TDSOTH", 5.0}, {"CHQNO", 4455.0}, {"PAIDBY", "N"},
                       {"NILChln", "N"}, {"IntAllot", 10.0}, {"OthsAllot", 5.0}};
        // The changes are merged over the defaults, so a test can replace a column such as NILChln
        // with Null or change TdsAmt.
        fx->row(table, merged(v, changes));
    }
    // A revised challan row: only the given columns (the others Null keep the filed values).
    void revised(const QString& period, const QString& mode, const ColumnValues& changes = {})
    {
        // Unlike challan2009, no defaults are added here. The changes are appended to Period and
        // vAvoMode, so every column they omit stays Null in RChallan.
        ColumnValues v{{"Period", period}, {"vAvoMode", mode}};
        v.append(changes);
        fx->row(QStringLiteral("RChallan"), v);
    }
    void row(const QString& table, const QString& period, const QString& docNo, int srNo, const ColumnValues& values)
    {
        // Every deductee row gets Glcd 1. Period and DocNo tie the row to its challan and to its
        // RTran counterpart.
        ColumnValues v{{"Glcd", 1}, {"Period", period}, {"DocNo", docNo}, {"DDSrNo", srNo}};
        v.append(values);
        fx->row(table, v);
    }
    void salaryRow(const ColumnValues& values) { fx->row(QStringLiteral("Salary"), values); }

    QStringList write(WriterState& w)
    {
        // The return value of CreateFile is ignored. A refused run shows up as an empty list
        // because no text file is left at txtPath.
        CreateFile(w);
        return QFileInfo::exists(w.txtPath) ? ReadAllLines(w.txtPath) : QStringList();
    }
};

QString fh(const QString& fileType, int batches)
{
    // Only the file type and the batch count vary, and the other header fields are fixed for the
    // default deductor. FH is the one record without a final caret.
    return QStringLiteral("1^FH^%1^C^15012024^1^D^MUMA12345B^%2^Norvick-Mendora373^^^^^^^^CONSREF01")
        .arg(fileType)
        .arg(batches);
}

// The fields every batch header of the default deductor carries (2009-10, financial year 200910).
TdsLine bh(int lineNo, int batchNo, const QString& form, const QString& type, const QString& status,
           const QString& quarter = QStringLiteral("Q3"))
{
    // The first argument is one more than the caret count that checkCarets expects: 72 for BH with
    // 71 carets, 41 for CD with 40, and 54 for DD with 53.
    TdsLine b(72, lineNo, QStringLiteral("BH"), batchNo);
    // Field 17 is the financial year and field 16 the assessment year after it. A C5 batch carries
    // no TAN in field 13.
    b.set(5, form).set(6, type).set(8, kRrr).set(9, kRrr).set(12, kTan).set(13, type == u"C5" ? QString() : kTan)
        .set(16, "201011").set(17, "200910").set(18, quarter).set(19, "A.B. (India) Ltd").set(26, "05").set(32, status)
        .set(51, "N").set(59, "ABCPS1234K").set(69, "27AAACA1234B1Z5");
    return b;
}

// The deductor block of the default deductor (fields 15, 20-31 and 33-46).
TdsLine& withDeductorDetails(TdsLine& b)
{
    // The tests add these fields only to headers that are expected to carry the deductor block.
    // The C2 and C5 headers leave them empty.
    b.set(15, "AAACA1234B").set(20, "Head Office").set(21, "1 Main Road").set(22, "Fort").set(25, "Mumbai")
        .set(27, "040001").set(28, "ab@ab.in").set(29, "022").set(30, "23456789").set(31, "N").set(33, "A. K SHARMA")
        .set(34, "Director").set(35, "Flat 2").set(39, "Pune").set(40, "27").set(41, "411001").set(42, "ks@ab.in")
        .set(43, "9876543210").set(44, "020").set(45, "2345678").set(46, "N");
    return b;
}

// Field 4 of a challan or deductee record carries the challan's period, as revisedChallanInC3
// checks through the split line.
TdsLine cd(int lineNo, int batchNo, const QString& period) { return TdsLine(41, lineNo, QStringLiteral("CD"), batchNo).set(4, period); }
TdsLine dd(int lineNo, int batchNo, const QString& period) { return TdsLine(54, lineNo, QStringLiteral("DD"), batchNo).set(4, period); }

// Every line has the length of its record: FH 18 fields without a final caret; BH 71 carets,
// CD 40, DD 53, SD of C4 79 and of C5 78, S16 7 and C6A 9, each ending with "^".
void checkCarets(const QStringList& lines)
{
    // An SD line's caret count depends on the batch it belongs to, so the type of the latest BH is
    // remembered for the SD lines that follow it.
    QString batchType;
    for (const QString& line : lines) {
        const QString type = line.section(QLatin1Char('^'), 1, 1);
        // The caret count is used rather than the piece count, so a trailing caret is checked
        // separately below.
        const int carets = int(line.count(QLatin1Char('^')));
        if (type == u"FH") {
            QCOMPARE(carets, 17);
            QVERIFY(!line.endsWith(QLatin1Char('^')));
            continue;
        }
        if (type == u"BH")
            batchType = line.section(QLatin1Char('^'), 5, 5);
        // Any record type not listed keeps the expected count at 0 and fails with the whole line
        // in the message.
        int expected = 0;
        if (type == u"BH") expected = 71;
        else if (type == u"CD") expected = 40;
        else if (type == u"DD") expected = 53;
        else if (type == u"SD") expected = batchType == u"C5" ? 78 : 79;
        else if (type == u"S16") expected = 7;
        else if (type == u"C6A") expected = 9;
        QVERIFY2(expected > 0, qPrintable(line));
        QVERIFY2(carets == expected, qPrintable(QStringLiteral("%1 carets: %2").arg(carets).arg(line)));
        QVERIFY(line.endsWith(QLatin1Char('^')));
    }
}

QStringList batchTypes(const QStringList& lines)
{
    QStringList types;
    // section(5, 5) is the sixth piece, field 6 of the header, which holds the correction type
    // such as C2 or C9.
    for (const QString& b : linesOf(lines, QStringLiteral("BH")))
        types << b.section(QLatin1Char('^'), 5, 5);
    return types;
}

} // namespace

class TstOlderWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedWhenNothingChanged()
    {
        OlderStatement f(QStringLiteral("26Q"));
        f.deductor(QStringLiteral("Parameter"));
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("1"));
        // The only deductee row has no RTran counterpart and there is no revised row of any kind,
        // so nothing has changed.
        f.row(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("11"), 1, {{"Pan", "AAAPA1111A"}});
        WriterState w(f.s);
        // The batch count is preset to 2 so the assertion below shows that a refused run resets it
        // to 0.
        f.s.g_BatchCount = 2;
        QVERIFY(!CreateFile(w));
        QCOMPARE(f.fakes.messages.texts(), QStringList{kRefused});
        QCOMPARE(f.fakes.messages.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(f.fakes.messages.shown[0].title, kDefaultTitle);
        QCOMPARE(f.s.g_BatchCount, 0);
        // A refusal must not even create the statement folder.
        QVERIFY(!QFileInfo::exists(f.home.file(kFolder)));
    }

    // A corrected deductor alone: one C1 batch of a header only, the corrected deductor in it.
    void deductorOnly_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fileType");
        // Each form maps to a file type in the file header: 26Q and 27Q write NS1, 27EQ writes TC1
        // and 24Q writes SL1.
        QTest::newRow("26Q") << "26Q" << "NS1";
        QTest::newRow("27Q") << "27Q" << "NS1";
        QTest::newRow("27EQ") << "27EQ" << "TC1";
        QTest::newRow("24Q") << "24Q" << "SL1";
    }
    void deductorOnly()
    {
        QFETCH(QString, form);
        QFETCH(QString, fileType);
        OlderStatement f(form, QStringLiteral("Q4"));
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"), {{"Status", "A"}, {"coname", "A.B. (India) Ltd"}});
        WriterState w(f.s);
        // Without challans or deductees, the only change is the RParameter row, so the file holds
        // one C1 header and nothing else.
        const QStringList lines = f.write(w);

        TdsLine c1 = bh(2, 1, form, QStringLiteral("C1"), QStringLiteral("A"), QStringLiteral("Q4"));
        withDeductorDetails(c1);
        // A central government deductor: its government details; the filed type in field 53.
        c1.set(53, "K").set(54, "27").set(55, "PAO1").set(56, "DDO1").set(57, "12").set(60, "PR1").set(61, "DR1");
        QCOMPARE(lines, (QStringList{fh(fileType, 1), c1.text()}));
        checkCarets(lines);
        const QString dir = f.home.file(kFolder + QStringLiteral("/Revised/") + form);
        // The file name is the form, then "C", then the quarter, for example 26QCQ4.txt.
        QCOMPARE(w.txtPath, dir + QLatin1Char('/') + form + QStringLiteral("CQ4.txt"));
        // The validation utility writes Form 27A of these years as a PDF.
        QCOMPARE(w.form27APath, dir + QStringLiteral("/27A_MUMA12345B_") + form + QStringLiteral("_Q4_200910.pdf"));
        QCOMPARE(f.s.g_BatchCount, 1);
        QCOMPARE(f.fakes.messages.texts(), QStringList{kSuccess});
        // Only the text file lands in the folder. The Form 27A path is set on w, but no file is
        // written at it.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{form + QStringLiteral("CQ4.txt")});
    }

    // The cancellation writes the filed deductor in a "Y" batch and leaves the corrected one in place.
    void cancellationKeepsCorrectedDeductor()
    {
        OlderStatement f(QStringLiteral("27EQ"));
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"), {{"coname", "Other Name Ltd"}, {"Status", "A"}});
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("1"));
        // The revised challan changes TdsAmt, but a cancellation writes no challan records: the
        // expected file has the header of the Y batch only.
        f.revised(QStringLiteral("1"), QStringLiteral("M"), {{"TdsAmt", 900.0}});
        f.s.g_CancelStatement = true;
        f.s.g_PrevRRRNo = QStringLiteral("999988887777666");
        WriterState w(f.s);
        const QStringList lines = f.write(w);
        TdsLine y = bh(2, 1, QStringLiteral("27EQ"), QStringLiteral("Y"), QStringLiteral("K"));
        // Field 9 carries the RRR number of the statement being cancelled, in place of kRrr.
        y.set(9, "999988887777666");
        QCOMPARE(lines, (QStringList{fh(QStringLiteral("TC1"), 1), y.text()}));
        checkCarets(lines);
        // The corrected deductor in RParameter must survive the cancellation unchanged.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT coname FROM RParameter")).toString(), QStringLiteral("Other Name Ltd"));
        QCOMPARE(f.s.g_BatchCount, 1);
    }

    // C2: challans corrected without deductee changes, one of them now paid by book entry.
    void modifiedChallansC2()
    {
        OlderStatement f(QStringLiteral("26Q"));
        f.deductor(QStringLiteral("Parameter"), {{"Status", "A"}});
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("1"));
        f.revised(QStringLiteral("1"), QStringLiteral("M"),
                  {{"PAIDBY", "Y"}, {"NILChln", "N"}, {"TdsAmt", 1200.0}, {"CHLNDT", QDate(2009, 11, 9)}});
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("2"));
        f.revised(QStringLiteral("2"), QStringLiteral("M"),
                  {{"PAIDBY", "N"}, {"CHALLAN", "00299"}, {"BSRCode", "0510002"}, {"TdsAmt", 2000.0}});
        WriterState w(f.s);
        const QStringList lines = f.write(w);

        TdsLine header = bh(2, 1, QStringLiteral("26Q"), QStringLiteral("C2"), QStringLiteral("A"));
        // Field 4 counts the batch's challans and field 7 is 0 because there is no RParameter row.
        // Field 47 sums the revised totals: challan 1 gives 1200 + 30 + 10 + 5 = 1245, challan 2
        // gives 2000 + 30 + 10 + 5 = 2045, and 1245 + 2045 = 3290.
        header.set(4, "2").set(7, "0").set(47, "3290.00");
        // Book entry: no challan number, bank branch or cheque; the filed challan number stays in
        // field 11, the revised deposit date and amounts are written; no revised voucher number.
        TdsLine bookEntry = cd(3, 1, QStringLiteral("1"));
        // Field 27 is the revised total, 1245.00, and field 28 the filed one, 1045.00. Field 18
        // holds the revised deposit date and field 17 the filed one.
        bookEntry.set(6, "N").set(11, "00101").set(13, "TV1").set(15, "0510001").set(17, "07112009").set(18, "09112009")
            .set(21, "194C").set(22, "1200.00").set(23, "0.00").set(24, "30.00").set(25, "10.00").set(26, "5.00")
            .set(27, "1245.00").set(28, "1045.00").set(34, "10.00").set(35, "5.00").set(37, "Y");
        TdsLine bank = cd(4, 1, QStringLiteral("2"));
        // The bank challan writes its revised number and BSR code beside the filed ones in fields
        // 12 and 16, and its cheque number in field 36.
        bank.set(6, "N").set(11, "00201").set(12, "00299").set(13, "TV2").set(15, "0510001").set(16, "0510002")
            .set(17, "07112009").set(18, "07112009").set(21, "194C").set(22, "2000.00").set(23, "0.00").set(24, "30.00")
            .set(25, "10.00").set(26, "5.00").set(27, "2045.00").set(28, "1045.00").set(34, "10.00").set(35, "5.00")
            .set(36, "4455").set(37, "N");
        QCOMPARE(lines, (QStringList{fh(QStringLiteral("NS1"), 1), header.text(), bookEntry.text(), bank.text()}));
        checkCarets(lines);
        QVERIFY(f.s.g_CsiRequired);   // challan 2 was paid in a bank
        // The C2 deposit total kept on w equals header field 47, 3290 rupees.
        QCOMPARE(w.chlnAmtC2, Money::fromRupees(3290));
    }

    void bookEntryAloneNeedsNoCsi()
    {
        OlderStatement f(QStringLiteral("26Q"));
        // The deductor keeps its default status rather than "A", which changes which voucher and
        // challan-number fields are written.
        f.deductor(QStringLiteral("Parameter"));
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("1"));
        f.revised(QStringLiteral("1"), QStringLiteral("M"), {{"PAIDBY", "Y"}});
        WriterState w(f.s);
        const QStringList lines = f.write(w);
        QCOMPARE(batchTypes(lines), QStringList{"C2"});
        QVERIFY(!f.s.g_CsiRequired);
        // A deductor other than "A" and "S": no voucher numbers; the revised row decides field 11.
        const QStringList c = linesOf(lines, QStringLiteral("CD"))[0].split(QLatin1Char('^'));
        // mid(10, 6) takes pieces 10 to 15 of the unshifted split, that is fields 11 to 16. Only
        // the filed BSR code in field 15 is set.
        QCOMPARE(c.mid(10, 6), (QStringList{"", "", "", "", "0510001", ""}));
        QCOMPARE(c[36], QStringLiteral("Y"));
    }

    // C3: added, updated and deleted deductees of a challan without a revised row.
    void deducteeCorrectionsC3_data()
    {
        QTest::addColumn<QString>("form");
        QTest::newRow("26Q") << "26Q";
        QTest::newRow("27Q") << "27Q";
        QTest::newRow("27EQ") << "27EQ";
    }
    void deducteeCorrectionsC3()
    {
        QFETCH(QString, form);
        // The three forms share one expected layout and differ only in the fields that the f27 and
        // f27e branches add below.
        const bool f27 = form == u"27Q", f27e = form == u"27EQ";
        OlderStatement f(form);
        f.deductor(QStringLiteral("Parameter"));
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("3"));
        const QString tran = QStringLiteral("Tran"), rtran = QStringLiteral("RTran"), p = QStringLiteral("3");
        f.row(tran, p, QStringLiteral("31"), 1,
              {{"Status", 2}, {"Pan", "AAAPA1111A"}, {"PartyName", "RAVI KUMAR"}, {"GrossAmt", 100.0}, {"SurAmt", 0.0},
               {"EduCess", 3.0}, {"TdsAmt", 103.0}, {"TaxAllot", 103.0}, {"DocAmt", 1000.0}, {"DocDt", QDate(2009, 10, 1)},
               {"DedDt", QDate(2009, 10, 5)}, {"TdsRate", 10.0}, {"PaidCr", "N"}, {"GrossingUp", "N"}, {"PostedTds", 5000.0},
               {"UpdMode", "F"}});
        f.row(tran, p, QStringLiteral("32"), 2,
              {{"Status", 2}, {"Pan", "PANNOTAVBL"}, {"PanRef", "REF32"}, {"PartyName", "SITA DEVI"}, {"GrossAmt", 200.0},
               {"SurAmt", 0.0}, {"EduCess", 6.0}, {"TdsAmt", 206.0}, {"TaxAllot", 206.0}, {"DocAmt", 1000.0},
               {"DocDt", QDate(2009, 10, 2)}, {"DedDt", QDate(2009, 10, 6)}, {"TdsRate", 20.0}, {"PaidCr", "N"},
               {"GrossingUp", "N"}, {"PostedTds", 8000.0}, {"SplSection", "L"}});
        // This filed row carries only a name and a date, and the RTran row in "A" mode supplies
        // its values.
        f.row(tran, p, QStringLiteral("33"), 3, {{"PartyName", "NEW PARTY"}, {"DedDt", QDate(2009, 10, 21)}});
        f.row(rtran, p, QStringLiteral("31"), 1,
              {{"Mode", "U"}, {"PartyName", "RAVI KUMAR SHARMA"}, {"GrossAmt", 150.0}, {"EduCess", 4.5}, {"TaxAllot", 154.5},
               {"PaidCr", "Y"}});
        f.row(rtran, p, QStringLiteral("32"), 2,
              {{"Mode", "D"}, {"DocAmt", 0.0}, {"TdsRate", 0.0}, {"GrossAmt", 0.0}, {"SurAmt", 0.0}, {"EduCess", 0.0},
               {"TdsAmt", 0.0}, {"TaxAllot", 0.0}, {"GrossingUp", "N"}});
        f.row(rtran, p, QStringLiteral("33"), 3,
              {{"Mode", "A"}, {"Status", 2}, {"PartyName", "NEW PARTY"}, {"Pan", "AAAPN3333N"}, {"GrossAmt", 50.0},
               {"SurAmt", 0.0}, {"EduCess", 1.5}, {"TdsAmt", 51.5}, {"TaxAllot", 51.5}, {"DocAmt", 500.0},
               {"DocDt", QDate(2009, 10, 20)}, {"DedDt", QDate(2009, 10, 21)}, {"TdsRate", 10.0}, {"PaidCr", "N"},
               {"GrossingUp", "Y"}, {"PostedTds", 2500.0}});
        WriterState w(f.s);
        const QStringList lines = f.write(w);

        TdsLine header = bh(2, 1, form, QStringLiteral("C3"), QStringLiteral("K"));
        // The header of a C3 batch holds the batch's challan count in field 4 and the filed total
        // of 1045.00 in field 47.
        header.set(4, "1").set(7, "0").set(47, "1045.00");
        // Without a revised row: the filed challan, no section code, the net change of its deductees.
        TdsLine challan = cd(3, 1, p);
        // Fields 29 to 33 are the net change of the challan's deductees. Tax: (154.50 − 103) + (0
        // − 206) + 51.50 = −103. Gross: (150 − 100) + (0 − 200) + 50 = −100. Cess: (4.50 − 3) − 6
        // + 1.50 = −3.
        challan.set(5, "3").set(6, "N").set(7, "0").set(11, "00301").set(12, "00301").set(15, "0510001")
            .set(16, "0510001").set(17, "07112009").set(18, "07112009").set(27, "1045.00").set(28, "1045.00")
            .set(29, "-103.00").set(30, "-100.00").set(31, "0.00").set(32, "-3.00").set(33, "-103.00").set(34, "10.00")
            .set(35, "5.00").set(37, "N");
        // The layout has no Form 26A mode: a filed row marked "F" is written as the update it is.
        TdsLine updated = dd(4, 1, p);
        // Field 18 keeps the filed tax of 103.00 beside the revised 154.50 in field 17. The rate
        // is written with four decimals, and the PaidCr value "Y" goes to field 28.
        updated.set(5, "1").set(6, "U").set(8, "2").set(9, "AAAPA1111A").set(10, "AAAPA1111A")
            .set(13, "RAVI KUMAR SHARMA").set(14, "150.00").set(15, "0.00").set(16, "4.50").set(17, "154.50")
            .set(18, "103.00").set(19, "154.50").set(20, "103.00").set(22, "1000.00").set(23, "01102009")
            .set(24, "05102009").set(26, "10.0000").set(28, "Y");
        // Deleted: an update to zero amounts; the PAN word stands for the PAN reference; no date of
        // deduction and no grossing-up flag, not even in Form 27Q.
        TdsLine deleted = dd(5, 1, p);
        // Fields 9 to 12 repeat the PAN word, and field 11 holds the PAN reference REF32. Field 24
        // and the grossing-up field stay empty even though the revised row sets GrossingUp.
        deleted.set(5, "2").set(6, "U").set(8, "2").set(9, "PANNOTAVBL").set(10, "PANNOTAVBL").set(11, "REF32")
            .set(12, "PANNOTAVBL").set(13, "SITA DEVI").set(14, "0.00").set(15, "0.00").set(16, "0.00").set(17, "0.00")
            .set(18, "206.00").set(19, "0.00").set(20, "206.00").set(22, "0.00").set(23, "02102009").set(26, "0.0000");
        TdsLine added = dd(6, 1, p);
        // An added deductee has no filed PAN or filed amounts, so fields 9, 18 and 20 stay empty.
        added.set(5, "3").set(6, "A").set(8, "2").set(10, "AAAPN3333N").set(13, "NEW PARTY").set(14, "50.00")
            .set(15, "0.00").set(16, "1.50").set(17, "51.50").set(19, "51.50").set(22, "500.00").set(23, "20102009")
            .set(24, "21102009").set(26, "10.0000").set(28, "N");
        if (f27) {
            // Only Form 27Q writes the grossing-up flag in field 27, taken from GrossingUp: the
            // filed "N" for the update and "Y" for the added row.
            updated.set(27, "N");
            added.set(27, "Y");
        }
        if (f27e) {
            // Only Form 27EQ fills field 21, from the PostedTds column of each row.
            updated.set(21, "5000.00");
            deleted.set(21, "8000.00");
            added.set(21, "2500.00");
        }
        QCOMPARE(lines, (QStringList{fh(f27e ? QStringLiteral("TC1") : QStringLiteral("NS1"), 1), header.text(),
                                     challan.text(), updated.text(), deleted.text(), added.text()}));
        checkCarets(lines);
        QVERIFY(!f.s.g_CsiRequired);
        QCOMPARE(w.noPersonC3, 3);
        // The gross total of the batch sums DocAmt: 1000 + 0 + 500 = 1500.
        QCOMPARE(w.tdsAmtC3, Money::fromRupees(206));   // 154.50 + 0.00 + 51.50
        QCOMPARE(w.grossAmtC3, Money::fromRupees(1500));
    }

    // A C3 challan with a revised row is written from it; the header's deposit total is that of
    // the batch's own challans, a filed challan without a nil flag included.
    void revisedChallanInC3()
    {
        OlderStatement f(QStringLiteral("26Q"));
        f.deductor(QStringLiteral("Parameter"));
        // The lower-case person name in RParameter is expected in upper case as "NEW PERSON" in
        // header field 33.
        f.deductor(QStringLiteral("RParameter"), {{"person", "new person"}});
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("5"));
        f.revised(QStringLiteral("5"), QStringLiteral("M"),
                  {{"TDSCD", "194J"}, {"TdsAmt", 1500.0}, {"PAIDBY", "N"}, {"BSRCode", "0510005"}, {"CHQNO", 9911.0}});
        // With a Null nil flag and no revised row, challan 6 is still written in the C3 batch. Its
        // tax of 400 makes the total 400 + 30 + 10 + 5 = 445.
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("6"), {{"NILChln", QVariant()}, {"TdsAmt", 400.0}});
        // The placeholder of an added challan and its deductee: batch C9, not C3.
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("7"), {{"NILChln", QVariant()}});
        f.challan2009(QStringLiteral("RChallan"), QStringLiteral("7"), {{"vAvoMode", "A"}});
        for (const char* period : {"5", "6", "7"}) {
            const QString p = QString::fromLatin1(period);
            f.row(QStringLiteral("Tran"), p, p + QStringLiteral("1"), 1,
                  {{"Status", 1}, {"Pan", "AAACP1234C"}, {"PartyName", "PARTY"}, {"GrossAmt", 10.0}, {"TdsAmt", 10.0},
                   {"TaxAllot", 10.0}, {"DocAmt", 100.0}, {"DocDt", QDate(2009, 10, 1)}, {"DedDt", QDate(2009, 10, 1)},
                   {"TdsRate", 10.0}});
            // The deductees of periods 5 and 6 are updates that raise TaxAllot from 10 to 12. The
            // one of period 7 is added with its challan.
            f.row(QStringLiteral("RTran"), p, p + QStringLiteral("1"), 1, {{"Mode", p == u"7" ? "A" : "U"}, {"TaxAllot", 12.0}});
        }
        WriterState w(f.s);
        const QStringList lines = f.write(w);
        QCOMPARE(batchTypes(lines), (QStringList{"C3", "C9"}));
        checkCarets(lines);

        TdsLine header = bh(2, 1, QStringLiteral("26Q"), QStringLiteral("C3"), QStringLiteral("K"));
        withDeductorDetails(header);
        // Field 47 adds challan 5's revised total of 1545 to challan 6's filed total of 445, which
        // gives 1990. Field 7 is 1 because a corrected deductor exists.
        header.set(4, "2").set(7, "1").set(33, "NEW PERSON").set(47, "1990.00").set(53, "K");
        QCOMPARE(lines[1], header.text());
        TdsLine revised = cd(3, 1, QStringLiteral("5"));
        // Field 29 is the tax change of the one updated deductee, 12 − 10 = 2.00. The other
        // net-change fields are 0.00.
        revised.set(5, "1").set(6, "N").set(7, "1").set(11, "00501").set(12, "00501").set(15, "0510001")
            .set(16, "0510005").set(17, "07112009").set(18, "07112009").set(21, "194J").set(22, "1500.00")
            .set(23, "0.00").set(24, "30.00").set(25, "10.00").set(26, "5.00").set(27, "1545.00").set(28, "1045.00")
            .set(29, "2.00").set(30, "0.00").set(31, "0.00").set(32, "0.00").set(33, "0.00").set(34, "10.00")
            .set(35, "5.00").set(36, "9911").set(37, "N");
        QCOMPARE(lines[2], revised.text());
        QVERIFY(f.s.g_CsiRequired);
        const QStringList unrevised = lines[4].split(QLatin1Char('^'));
        QCOMPARE(unrevised[3], QStringLiteral("6"));
        QCOMPARE(unrevised[5], QStringLiteral("N"));   // no nil flag: the tax above 0 says "N"
        QCOMPARE(unrevised[6], QStringLiteral("0"));
        QCOMPARE(unrevised[26], QStringLiteral("445.00"));
        // The C3 deposit total on w is the same 1545 + 445 that header field 47 shows.
        QCOMPARE(w.chlnAmtC3, Money::fromRupees(1545) + Money::fromRupees(445));
    }

    // C9: added challans with their deductees; a nil challan keeps its paid-by flag.
    void addedChallansC9()
    {
        OlderStatement f(QStringLiteral("26Q"));
        f.deductor(QStringLiteral("Parameter"));
        for (const char* period : {"4", "5"})
            f.fx->row(QStringLiteral("Challan"), {{"Period", period}, {"TDSCD", "194J"}});
        f.challan2009(QStringLiteral("RChallan"), QStringLiteral("4"),
                      {{"vAvoMode", "A"}, {"TDSCD", "194J"}, {"CHLNDT", QDate(2009, 12, 7)}, {"TdsAmt", 500.0},
                       {"EduCess", 15.0}, {"TDSINT", 0.0}, {"TDSOTH", 0.0}, {"CHQNO", 7788.0}, {"BSRCode", "0510004"},
                       {"IntAllot", 0.0}, {"OthsAllot", 0.0}});
        f.revised(QStringLiteral("5"), QStringLiteral("A"), {{"TDSCD", "194J"}, {"NILChln", "Y"}, {"PAIDBY", "N"}});
        f.row(QStringLiteral("Tran"), QStringLiteral("4"), QStringLiteral("41"), 1,
              {{"PartyName", "ADDED ONE"}, {"DedDt", QDate(2009, 12, 1)}});
        f.row(QStringLiteral("RTran"), QStringLiteral("4"), QStringLiteral("41"), 1,
              {{"Mode", "A"}, {"Status", 1}, {"PartyName", "ADDED ONE"}, {"Pan", "AAACA4141A"}, {"GrossAmt", 500.0},
               {"SurAmt", 0.0}, {"EduCess", 15.0}, {"TdsAmt", 515.0}, {"TaxAllot", 515.0}, {"DocAmt", 5000.0},
               {"DocDt", QDate(2009, 12, 1)}, {"DedDt", QDate(2009, 12, 1)}, {"TdsRate", 10.3}, {"PaidCr", "N"},
               {"SplSection", "NONE"}});
        WriterState w(f.s);
        const QStringList lines = f.write(w);

        TdsLine header = bh(2, 1, QStringLiteral("26Q"), QStringLiteral("C9"), QStringLiteral("K"));
        // Field 47 is challan 4's total of 500 + 15 = 515, and the nil challan adds 0. No field 7
        // is set, as in any C9 header.
        header.set(4, "2").set(47, "515.00");
        TdsLine paid = cd(3, 1, QStringLiteral("4"));
        // An added challan has no filed values, so fields 11, 15, 17 and 28 stay empty. The
        // revised number, BSR code and date go to fields 12, 16 and 18.
        paid.set(5, "1").set(6, "N").set(12, "00401").set(16, "0510004").set(18, "07122009").set(21, "194J")
            .set(22, "500.00").set(23, "0.00").set(24, "15.00").set(25, "0.00").set(26, "0.00").set(27, "515.00")
            .set(29, "515.00").set(30, "500.00").set(31, "0.00").set(32, "15.00").set(33, "515.00").set(34, "0.00")
            .set(35, "0.00").set(36, "7788").set(37, "N");
        TdsLine deductee = dd(4, 1, QStringLiteral("4"));
        // An added deductee in a C9 batch is written with mode "O" in field 6, where the C3 batch
        // writes "A". A rate of 10.3 gives "10.3000".
        deductee.set(5, "1").set(6, "O").set(8, "1").set(10, "AAACA4141A").set(13, "ADDED ONE").set(14, "500.00")
            .set(15, "0.00").set(16, "15.00").set(17, "515.00").set(19, "515.00").set(22, "5000.00").set(23, "01122009")
            .set(24, "01122009").set(26, "10.3000").set(28, "N");
        TdsLine nil = cd(5, 1, QStringLiteral("5"));
        // The nil challan counts 0 deductees in field 5 and writes every amount as 0.00. The
        // PAIDBY value "N" still yields "N" in field 37.
        nil.set(5, "0").set(6, "Y").set(21, "194J").set(22, "0.00").set(23, "0.00").set(24, "0.00").set(25, "0.00")
            .set(26, "0.00").set(27, "0.00").set(29, "0.00").set(30, "0.00").set(31, "0.00").set(32, "0.00")
            .set(33, "0.00").set(34, "0.00").set(35, "0.00").set(37, "N");
        QCOMPARE(lines, (QStringList{fh(QStringLiteral("NS1"), 1), header.text(), paid.text(), deductee.text(), nil.text()}));
        checkCarets(lines);
        QVERIFY(f.s.g_CsiRequired);
        // Only challan 4 has a deductee, so the C9 batch counts one person.
        QCOMPARE(w.noPersonC9, 1);
    }

    // Form 24Q, fourth quarter: C5 with deductee and employee PAN corrections, C3 of employees and
    // C4 of added and deleted salary records with their S16 and C6A records.
    void salaryStatement24QQ4()
    {
        OlderStatement f(QStringLiteral("24Q"), QStringLiteral("Q4"));
        f.deductor(QStringLiteral("Parameter"));
        // The Salary table is set up before any salary rows are inserted through salaryRow.
        f.salaryTable();
        // C5: challan 1 with a corrected deductee PAN, and an employee's corrected PAN.
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("1"));
        // PartyRef holds the corrected PAN. EMPLOYEE Q, who has none, is expected in no batch.
        f.row(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("11"), 1,
              {{"Pan", "AAAPA1111A"}, {"PartyRef", "AAAPZ1111Z"}, {"PartyName", "EMPLOYEE P"}, {"TdsAmt", 103.0},
               {"TaxAllot", 103.0}, {"TdsRate", 4.0}});
        f.row(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("12"), 2,
              {{"Pan", "AAAPA1212A"}, {"PartyName", "EMPLOYEE Q"}, {"TdsAmt", 50.0}, {"TaxAllot", 50.0}});
        // Only EMP 5 has a NewPan, so only EMP 5 produces a C5 salary record. EMP 6 appears in no
        // batch.
        f.salaryRow({{"SalRecNo", 5}, {"LineNo", 5}, {"EmpPan", "AAAPN5550N"}, {"NewPan", "AAAPN5555N"},
                     {"EmpName", "EMP 5"}, {"GrossTotIncome", 300000.0}});
        f.salaryRow({{"SalRecNo", 6}, {"LineNo", 6}, {"EmpPan", "AAAPN6660N"}, {"EmpName", "EMP 6"},
                     {"GrossTotIncome", 200000.0}});
        // C3: challan 2, an employee's tax raised (its serial left 0 in the correction) and one deleted.
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("2"));
        f.row(QStringLiteral("Tran"), QStringLiteral("2"), QStringLiteral("21"), 1,
              {{"Pan", "AAAPE2121E"}, {"PartyName", "EMPLOYEE A"}, {"GrossAmt", 1000.0}, {"SurAmt", 0.0}, {"EduCess", 30.0},
               {"TdsAmt", 1030.0}, {"TaxAllot", 1030.0}, {"DocAmt", 50000.0}, {"DocDt", QDate(2009, 12, 31)},
               {"DedDt", QDate(2009, 12, 31)}, {"TdsRate", 7.0}});
        f.row(QStringLiteral("Tran"), QStringLiteral("2"), QStringLiteral("22"), 2,
              {{"Pan", "PANINVALID"}, {"PanRef", "PR22"}, {"PartyName", "EMPLOYEE B"}, {"GrossAmt", 500.0},
               {"SurAmt", 0.0}, {"EduCess", 15.0}, {"TdsAmt", 515.0}, {"TaxAllot", 515.0}, {"DocAmt", 25000.0},
               {"DocDt", QDate(2010, 1, 31)}, {"DedDt", QDate(2010, 1, 31)}, {"TdsRate", 8.0}});
        f.row(QStringLiteral("RTran"), QStringLiteral("2"), QStringLiteral("21"), 1,
              {{"Mode", "U"}, {"TdsRate", 0.0}, {"GrossAmt", 1100.0}, {"TaxAllot", 1130.0}});
        f.row(QStringLiteral("RTran"), QStringLiteral("2"), QStringLiteral("22"), 2,
              {{"Mode", "D"}, {"DocAmt", 0.0}, {"TdsRate", 0.0}, {"GrossAmt", 0.0}, {"SurAmt", 0.0}, {"EduCess", 0.0},
               {"TdsAmt", 0.0}, {"TaxAllot", 0.0}});
        // C4: two added salary records and a deleted one.
        f.salaryRow({{"SalRecNo", 1}, {"LineNo", 1}, {"Mode", "A"}, {"EmpPan", "AAAPE0001E"}, {"EmpName", "EMP 1"},
                     {"EmpCategory", "W"}, {"EmpFromDate", QDate(2009, 4, 1)}, {"EmpToDate", QDate(2010, 3, 31)},
                     {"TolSalary", 500000.0}, {"EntnAllowance", 0.0}, {"PTax16", 2400.0}, {"IncomeFromSalary", 497600.0},
                     {"IncomeOther", 0.0}, {"GrossTotIncome", 497600.0}, {"80C", 100000.0}, {"Other80C", 20000.0},
                     {"80CCF", 20000.0}, {"TotalVIA", 120000.0}, {"TotTaxIncome", 377600.0}, {"IncomeTax", 27760.0},
                     {"Surcharge", 0.0}, {"EduCess", 832.8}, {"IncomeTaxRel", 0.0}, {"NetIncome", 28592.8},
                     {"TotAmtOfTax", 28593.0}, {"SortfallTax", 0.0}});
        f.salaryRow({{"SalRecNo", 2}, {"LineNo", 2}, {"Mode", "A"}, {"EmpPan", "AAAPE0002E"}, {"EmpName", "EMP 2"},
                     {"EmpCategory", "G"}, {"TolSalary", 200000.0}, {"EntnAllowance", 5000.0}, {"PTax16", 2500.0},
                     {"IncomeFromSalary", 192500.0}, {"GrossTotIncome", 192500.0}, {"TotTaxIncome", 192500.0}});
        f.salaryRow({{"SalRecNo", 3}, {"LineNo", 3}, {"Mode", "D"}, {"EmpPan", "AAAPE0003E"}, {"EmpName", "EMP 3"},
                     {"TolSalary", 250000.5}, {"GrossTotIncome", 250000.5}});
        WriterState w(f.s);
        const QStringList lines = f.write(w);

        const QString form = QStringLiteral("24Q"), q4 = QStringLiteral("Q4");
        QStringList expected{fh(QStringLiteral("SL1"), 3)};
        // Batch 1, C5: the deductee PAN, then the employee PAN; no tail in field 70.
        TdsLine c5 = bh(2, 1, form, QStringLiteral("C5"), QStringLiteral("K"), q4);
        // Field 49 counts salary records, here the one corrected employee PAN.
        c5.set(4, "1").set(49, "1");
        TdsLine c5Challan = cd(3, 1, QStringLiteral("1"));
        c5Challan.set(5, "1").set(6, "N").set(11, "00101").set(15, "0510001").set(17, "07112009").set(28, "1045.00");
        TdsLine c5Deductee = dd(4, 1, QStringLiteral("1"));
        // Field 10 carries the corrected PAN, and fields 18 and 20 carry the filed tax of 103.00.
        c5Deductee.set(5, "1").set(10, "AAAPZ1111Z").set(18, "103.00").set(20, "103.00");
        // The C5 salary record has 79 pieces, one fewer than a C4 one, in line with the 78 carets
        // that checkCarets expects for it.
        TdsLine c5Salary(79, 5, QStringLiteral("SD"), 1);
        c5Salary.set(4, "5").set(7, "AAAPN5555N").set(20, "300000.00");
        expected << c5.text() << c5Challan.text() << c5Deductee.text() << c5Salary.text();
        // Batch 2, C3: employee serials, the challan's deposit date in every deductee record.
        TdsLine c3 = bh(6, 2, form, QStringLiteral("C3"), QStringLiteral("K"), q4);
        c3.set(4, "1").set(7, "0").set(47, "1045.00");
        TdsLine c3Challan = cd(7, 2, QStringLiteral("2"));
        // The net change of challan 2 is tax (1130 − 1030) + (0 − 515) = −415, gross (1100 − 1000)
        // + (0 − 500) = −400 and cess (30 − 30) + (0 − 15) = −15.
        c3Challan.set(5, "2").set(6, "N").set(7, "0").set(11, "00201").set(12, "00201").set(15, "0510001")
            .set(16, "0510001").set(17, "07112009").set(18, "07112009").set(27, "1045.00").set(28, "1045.00")
            .set(29, "-415.00").set(30, "-400.00").set(31, "0.00").set(32, "-15.00").set(33, "-415.00").set(34, "10.00")
            .set(35, "5.00").set(37, "N");
        TdsLine raised = dd(8, 2, QStringLiteral("2"));
        // Field 7 matches the filed TdsRate of the row, 7 for this one and 8 for the next, because
        // the revised rows set TdsRate to 0. Field 25 repeats the challan's deposit date.
        raised.set(5, "1").set(6, "U").set(7, "7").set(9, "AAAPE2121E").set(10, "AAAPE2121E").set(13, "EMPLOYEE A")
            .set(14, "1100.00").set(15, "0.00").set(16, "30.00").set(17, "1130.00").set(18, "1030.00").set(19, "1130.00")
            .set(20, "1030.00").set(22, "50000.00").set(23, "31122009").set(24, "31122009").set(25, "07112009");
        TdsLine removed = dd(9, 2, QStringLiteral("2"));
        removed.set(5, "2").set(6, "U").set(7, "8").set(9, "PANINVALID").set(10, "PANINVALID").set(11, "PR22")
            .set(12, "PANINVALID").set(13, "EMPLOYEE B").set(14, "0.00").set(15, "0.00").set(16, "0.00").set(17, "0.00")
            .set(18, "515.00").set(19, "0.00").set(20, "515.00").set(22, "0.00").set(23, "31012010").set(25, "07112009");
        expected << c3.text() << c3Challan.text() << raised.text() << removed.text();
        // Batch 3, C4: the 80CCF column is not reported in these years.
        TdsLine c4 = bh(10, 3, form, QStringLiteral("C4"), QStringLiteral("K"), q4);
        // Field 50 sums the GrossTotIncome of the three records: 497600 + 192500 + 250000.50 =
        // 940100.50.
        c4.set(49, "3").set(50, "940100.50");
        TdsLine sd1(80, 11, QStringLiteral("SD"), 3);
        // Field 15 counts the record's S16 lines and field 21 its C6A lines. Field 22 is TotalVIA,
        // 100000 + 20000, with the 80CCF amount left out.
        sd1.set(4, "1").set(5, "A").set(7, "AAAPE0001E").set(9, "EMP 1").set(10, "W").set(11, "01042009")
            .set(12, "31032010").set(13, "500000.00").set(15, "1").set(16, "2400.00").set(17, "497600.00")
            .set(18, "0.00").set(19, "497600.00").set(21, "2").set(22, "120000.00").set(23, "377600.00")
            .set(24, "27760.00").set(25, "0.00").set(26, "832.80").set(27, "0.00").set(28, "28592.80")
            .set(29, "28593.00").set(30, "0.00");
        TdsLine sd2(80, 15, QStringLiteral("SD"), 3);
        // The deductions under section 16 add up in field 16: 5000 of entertainment allowance plus
        // 2500 of tax on employment gives 7500.00. Field 21 is 0 because no C6A lines follow.
        sd2.set(4, "2").set(5, "A").set(7, "AAAPE0002E").set(9, "EMP 2").set(10, "G").set(13, "200000.00")
            .set(15, "2").set(16, "7500.00").set(17, "192500.00").set(18, "0.00").set(19, "192500.00").set(21, "0")
            .set(22, "0.00").set(23, "192500.00").set(24, "0.00").set(25, "0.00").set(26, "0.00").set(27, "0.00")
            .set(28, "0.00").set(29, "0.00").set(30, "0.00");
        TdsLine sd3(80, 18, QStringLiteral("SD"), 3);
        // A deleted salary record keeps only its serial, its mode and the gross total income in
        // fields 19 and 20.
        sd3.set(4, "3").set(5, "D").set(19, "250000.50").set(20, "250000.50");
        expected << c4.text() << sd1.text() << QStringLiteral("12^S16^3^1^1^16(iii)^2400.00^")
                 << QStringLiteral("13^C6A^3^1^1^80CCE^100000.00^^^") << QStringLiteral("14^C6A^3^1^2^OTHERS^20000.00^^^")
                 << sd2.text() << QStringLiteral("16^S16^3^2^1^16(ii)^5000.00^")
                 << QStringLiteral("17^S16^3^2^2^16(iii)^2500.00^") << sd3.text();

        QCOMPARE(lines, expected);
        checkCarets(lines);
        QCOMPARE(w.noPersonC5, 2);
        // All three C4 records count, the deleted one included.
        QCOMPARE(w.noPersonC4, 3);
    }

    // Every kind of correction: the batches in their order, numbered on, lines without gaps.
    void batchOrder()
    {
        OlderStatement f(QStringLiteral("24Q"), QStringLiteral("Q4"));
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"));
        f.salaryTable();
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("1"));
        f.row(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("11"), 1, {{"PartyRef", "AAAPZ1111Z"}});
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("2"));
        f.revised(QStringLiteral("2"), QStringLiteral("M"), {{"TdsAmt", 900.0}});
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("3"));
        f.row(QStringLiteral("Tran"), QStringLiteral("3"), QStringLiteral("31"), 1, {{"Pan", "AAAPA3131A"}});
        f.row(QStringLiteral("RTran"), QStringLiteral("3"), QStringLiteral("31"), 1, {{"Mode", "U"}, {"GrossAmt", 5.0}});
        f.fx->row(QStringLiteral("Challan"), {{"Period", "4"}, {"TDSCD", "192"}});
        f.challan2009(QStringLiteral("RChallan"), QStringLiteral("4"), {{"vAvoMode", "A"}, {"TDSCD", "192"}});
        f.salaryRow({{"SalRecNo", 1}, {"LineNo", 1}, {"Mode", "A"}, {"EmpPan", "AAAPE0001E"}, {"GrossTotIncome", 10.0}});
        WriterState w(f.s);
        const QStringList lines = f.write(w);

        // With a change of every kind, the batches come in the order C5, C2, C3, C4, C9, and the
        // file header counts all five in field 9.
        QCOMPARE(batchTypes(lines), (QStringList{"C5", "C2", "C3", "C4", "C9"}));
        QCOMPARE(lines[0].section(QLatin1Char('^'), 8, 8), QStringLiteral("5"));
        checkCarets(lines);
        int batch = 0;
        // Field 1 numbers the lines from 1 without gaps. Field 3 of every line after the file
        // header is the number of the latest batch header.
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char('^'));
            QCOMPARE(fields[0], QString::number(i + 1));
            if (fields[1] == u"BH")
                ++batch;
            if (i > 0)
                QCOMPARE(fields[2], QString::number(batch));
        }
        // The corrected deductor travels in the C2 and C3 headers.
        const QStringList headers = linesOf(lines, QStringLiteral("BH"));
        // Field 7 of the C2 and C3 headers is 1. Field 15, the deductor PAN, stays empty in the C5
        // header.
        QCOMPARE(headers[1].section(QLatin1Char('^'), 6, 6), QStringLiteral("1"));
        QCOMPARE(headers[2].section(QLatin1Char('^'), 6, 6), QStringLiteral("1"));
        QCOMPARE(headers[0].section(QLatin1Char('^'), 14, 14), QString());
    }

    // A correction whose filed deductee row is missing stops the run: no statement file is left.
    void missingFiledRowStopsTheRun()
    {
        OlderStatement f(QStringLiteral("26Q"));
        f.deductor(QStringLiteral("Parameter"));
        f.challan2009(QStringLiteral("Challan"), QStringLiteral("3"));
        f.row(QStringLiteral("Tran"), QStringLiteral("3"), QStringLiteral("31"), 1, {{"Pan", "AAAPA1111A"}});
        f.row(QStringLiteral("RTran"), QStringLiteral("3"), QStringLiteral("31"), 1, {{"Mode", "U"}, {"GrossAmt", 5.0}});
        // This RTran row has no Tran row with DocNo 39, so the filed values it corrects cannot be
        // found.
        f.row(QStringLiteral("RTran"), QStringLiteral("3"), QStringLiteral("39"), 2, {{"Mode", "U"}, {"GrossAmt", 5.0}});
        WriterState w(f.s);
        QVERIFY(!CreateFile(w));
        QCOMPARE(f.s.g_BatchCount, 0);
        // Exactly one critical message is shown, so a failed run neither reports success nor
        // writes a partial file.
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        QCOMPARE(f.fakes.messages.shown[0].icon, MsgIcon::Critical);
        QVERIFY(f.fakes.messages.texts()[0].contains(QStringLiteral("Error in Database")));
        // The folder of the intended text file must hold no files afterwards.
        QCOMPARE(QDir(QFileInfo(w.txtPath).path()).entryList(QDir::Files), QStringList());
    }
};

QTEST_GUILESS_MAIN(TstOlderWriter)
#include "tst_olderwriter.moc"
