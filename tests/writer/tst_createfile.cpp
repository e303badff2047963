/*
 * Runs CreateFile end to end. From the fixture's filed and corrected rows it chooses the batches,
 * then writes the file header (FH), batch headers (BH) and challan and deductee records as '^'
 * lines to <name+year>/Revised/<form>/<form>C<quarter>.txt under the test home. It reports through
 * the fake message service and updates session counters and VersionInfo. run and writeNames read
 * back what was written, and everything snapshots the home folder so a stopped run can be shown to
 * change nothing. RefusingFiles makes the disk refuse writes, syncs, renames or folders, so the
 * messages, the cleanup and a later successful retry can be checked.
 */
#include "WriterFixture.h"
#include "RefusingFiles.h"
#include "TdsLine.h"
#include "platform/Vb.h"
#include "writer/CreateFile.h"
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <cerrno>

using namespace mendora;
using namespace mendora::test;

namespace {

// The deductor name with its blanks and parentheses dropped, then 202324 from the year; the
// Out.txt Co case shows the same rule.
const QString kFolder = QStringLiteral("A.B.IndiaLtd202324");
const QString kRefused = QStringLiteral("No Changes has been made.Cannot Create vAvo File");
const QString kSuccess = QStringLiteral("File Successfully Created");

QStringList run(WriterFixture&, WriterState& w)
{
    CreateFile(w);
    // No file means the run stopped, and an empty list is returned.
    return QFileInfo::exists(w.txtPath) ? ReadAllLines(w.txtPath) : QStringList();
}

// The batch header of the default deductor as a C1 record of 2023-24, Q3, Form 26Q.
TdsLine c1Header()
{
    TdsLine bh(72, 2, QStringLiteral("BH"), 1);
    const QStringList v{"", "26Q", "C1", "", "123456789012345", "123456789012345", "", "", "MUMA12345B", "MUMA12345B",
                        "", "AAACA1234B", "202425", "202324", "Q3", "A.B. (India) Ltd", "Head Office", "1 Main Road",
                        "Fort", "", "", "Mumbai", "05", "040001", "ab@ab.in", "022", "23456789", "N", "K",
                        "A. K SHARMA", "Director", "Flat 2", "", "", "", "Pune", "27", "411001", "ks@ab.in",
                        "9876543210", "020", "2345678", "N", "", "", "", "", "N", "", "K", "", "", "", "", "",
                        "ABCPS1234K", "", "", "022", "1111", "alt@ab.in", "020", "2222", "ralt@ab.in", "",
                        "27AAACA1234B1Z5", "", ""};
    for (int k = 4; k <= 71; ++k)
        bh.set(k, v[k - 4]);
    return bh;
}

QStringList batchTypes(const QStringList& lines)
{
    QStringList types;
    for (const QString& bh : linesOf(lines, QStringLiteral("BH")))
        types << bh.section(QLatin1Char('^'), 5, 5);
    return types;
}

// Runs the writer on a C3 correction: the filed deductor named `coname`, the deductee row of
// challan 1 corrected to the name `partyName`. Gives the bytes of the file ("" when none).
QByteArray writeNames(const QString& coname, const QString& partyName)
{
    WriterFixture f;
    f.nameCorrected(partyName, {{"coname", coname}});
    WriterState w(f.s);
    // Empty bytes stand for a failed run, so callers that expect a file check for them.
    if (!CreateFile(w))
        return QByteArray();
    QFile file(w.txtPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// "^", CR and LF as the writer writes them.
QString blanked(QString text)
{
    // Blanks the same three characters as the writer, so a run on blanked names gives the bytes
    // that a run on the raw names must give.
    for (QChar& c : text)
        if (c == u'^' || c == u'\r' || c == u'\n')
            c = u' ';
    return text;
}

// Every file and folder under a folder, as paths relative to it.
QStringList everything(const QString& folder)
{
    QStringList out;
    // Hidden and system entries are included and the list is sorted, so two snapshots are equal
    // only when nothing below was added or removed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(folder).relativeFilePath(it.next());
    out.sort();
    return out;
}

} // namespace

class TstCreateFile : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void refusedWhenNothingChanged()
    {
        WriterFixture f;
        // Only the filed deductor exists; with no corrected row of any kind there is nothing to
        // write.
        f.deductor(QStringLiteral("Parameter"));
        WriterState w(f.s);
        // A count left from an earlier run is reset to 0 when the run is refused.
        f.s.g_BatchCount = 3;
        QVERIFY(!CreateFile(w));
        QCOMPARE(f.fakes.messages.texts(), QStringList{kRefused});
        QCOMPARE(f.fakes.messages.shown[0].icon, MsgIcon::Warning);
        QCOMPARE(f.s.g_BatchCount, 0);
        QVERIFY(!QFileInfo::exists(f.home.file(kFolder)));
    }

    void cancellationKeepsCorrectedDeductor()
    {
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        // The correction changes the name, state and status, yet the cancellation header carries
        // the filed values.
        f.deductor(QStringLiteral("RParameter"), {{"coname", "New Name Ltd"}, {"state", "27"}, {"Status", "A"}});
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
        f.tran(QStringLiteral("RTran"), QStringLiteral("1"), QStringLiteral("3"), {{"Mode", "U"}});
        f.s.g_CancelStatement = true;
        f.s.g_PrevRRRNo = QStringLiteral("999988887777666");
        WriterState w(f.s);
        const QStringList lines = run(f, w);

        QCOMPARE(lines.size(), 2);
        // FH field 9 is the batch count, here 1.
        QCOMPARE(lines[0].section(QLatin1Char('^'), 8, 8), QStringLiteral("1"));
        TdsLine y(72, 2, QStringLiteral("BH"), 1);
        // A type Y header: field 8 is the return number and field 9 the previous one. Fields 19,
        // 26 and 32 hold the filed name, state 05 and status K, not the corrected ones.
        y.set(5, "26Q").set(6, "Y").set(8, "123456789012345").set(9, "999988887777666").set(12, "MUMA12345B")
            .set(13, "MUMA12345B").set(16, "202425").set(17, "202324").set(18, "Q3").set(19, "A.B. (India) Ltd")
            .set(26, "05").set(32, "K").set(51, "N").set(59, "ABCPS1234K").set(69, "27AAACA1234B1Z5");
        QCOMPARE(lines[1], y.text());
        QVERIFY(w.txtPath.startsWith(f.home.file(kFolder)));
        // Cancelling keeps the corrected deductor row.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM RParameter")).toInt(), 1);
        QCOMPARE(f.s.g_BatchCount, 1);
        QCOMPARE(f.fakes.messages.texts().last(), kSuccess);
    }

    void deductorOnly()
    {
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"));
        WriterState w(f.s);
        const QStringList lines = run(f, w);
        // FH carries file type NS1 for 26Q, the fixture's creation date, the upper-cased TAN,
        // batch count 1 and the consolidated reference as its last field.
        QCOMPARE(lines, (QStringList{"1^FH^NS1^C^15012024^1^D^MUMA12345B^1^Norvick-Mendora373^^^^^^^^CONSREF01",
                                     c1Header().text()}));
        // 71 separators make 72 fields.
        QCOMPARE(lines[1].count(QLatin1Char('^')), 71);
        // Every path follows from form 26Q, quarter Q3 and the TAN, and the session keeps the
        // statement and error paths.
        QCOMPARE(w.txtPath, f.home.file(kFolder + QStringLiteral("/Revised/26Q/26QCQ3.txt")));
        QCOMPARE(w.outFolder, f.home.file(kFolder + QStringLiteral("/Revised")));
        QCOMPARE(w.form27APath, f.home.file(kFolder + QStringLiteral("/Revised/26Q/27A_MUMA12345B_26Q_Q3_202324.pdf")));
        QCOMPARE(f.s.g_OutputTxtPath, w.txtPath);
        QCOMPARE(f.s.g_ErrorHtmlPath, f.home.file(kFolder + QStringLiteral("/Revised/26Q/26QCQ3err.Html")));
        QCOMPARE(f.s.g_DeductorStatus, QStringLiteral("K"));
    }

    void batchHeaderFieldRules_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("field");
        QTest::addColumn<QString>("written");
        // Field numbers count from 1, read with value(field - 1). A 7-digit pin is cut to 6 and a
        // pin that is not all digits is written as stored. The person loses punctuation and is
        // upper-cased, and pstate 5 becomes 05. The name keeps its leading blanks, GSTN is written
        // untrimmed, and a Null GSTN is written as empty.
        QTest::newRow("state 27 stays") << "state" << "27" << 26 << "27";
        QTest::newRow("state blank") << "state" << "" << 26 << "";
        QTest::newRow("pin of seven") << "pin" << "4110012" << 27 << "411001";
        QTest::newRow("pin not a number") << "pin" << "40A01" << 27 << "40A01";
        QTest::newRow("person trimmed") << "person" << "  r/k: iyer " << 33 << "RK IYER";
        QTest::newRow("pstate 5") << "pstate" << "5" << 40 << "05";
        QTest::newRow("name keeps blanks") << "coname" << "  Lead Co" << 19 << "  Lead Co";
        QTest::newRow("gstn not trimmed") << "GSTN" << " 27X " << 69 << " 27X ";
        QTest::newRow("gstn null") << "GSTN" << QString() << 69 << "";
    }
    void batchHeaderFieldRules()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        QFETCH(int, field);
        QFETCH(QString, written);
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"), {{column, value.isNull() ? QVariant() : QVariant(value)}});
        WriterState w(f.s);
        const QStringList lines = run(f, w);
        QCOMPARE(lines[1].split(QLatin1Char('^')).value(field - 1), written);
    }

    // Government deductors add their details; before 2013-14 neither the alternate contacts nor the AIN.
    void governmentDetails_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("f54to68");
        // Fields 54-58, 60 and 61 and the AIN in field 68 are written for government types only,
        // while TANRegNo in field 59 goes out for every type. The alternate contacts in fields
        // 62-67 appear only from 2013-14.
        QTest::newRow("state govt 2023") << "2023-2024" << "S"
                                         << QStringList{"27", "PAO1", "DDO1", "12", "", "ABCPS1234K", "PR1", "DR1", "022",
                                                        "1111", "alt@ab.in", "020", "2222", "ralt@ab.in", "1234567"};
        QTest::newRow("state govt 2012") << "2012-2013" << "S"
                                         << QStringList{"27", "PAO1", "DDO1", "12", "", "ABCPS1234K", "PR1", "DR1", "", "",
                                                        "", "", "", "", ""};
        QTest::newRow("company 2023") << "2023-2024" << "K"
                                      << QStringList{"", "", "", "", "", "ABCPS1234K", "", "", "022", "1111",
                                                     "alt@ab.in", "020", "2222", "ralt@ab.in", ""};
        // An empty type counts as a government one, a missing (Null) type does not.
        QTest::newRow("empty type 2023") << "2023-2024" << ""
                                         << QStringList{"27", "PAO1", "DDO1", "12", "", "ABCPS1234K", "PR1", "DR1", "022",
                                                        "1111", "alt@ab.in", "020", "2222", "ralt@ab.in", "1234567"};
        QTest::newRow("null type 2023") << "2023-2024" << "<null>"
                                        << QStringList{"", "", "", "", "", "ABCPS1234K", "", "", "022", "1111",
                                                       "alt@ab.in", "020", "2222", "ralt@ab.in", ""};
    }
    void governmentDetails()
    {
        QFETCH(QString, fy);
        QFETCH(QString, status);
        QFETCH(QStringList, f54to68);
        WriterFixture f(QStringLiteral("26Q"), fy, QStringLiteral("Q3"));
        f.deductor(QStringLiteral("Parameter"));
        const bool nullStatus = status == QLatin1String("<null>");
        f.deductor(QStringLiteral("RParameter"), {{"Status", nullStatus ? QVariant() : QVariant(status)}});
        WriterState w(f.s);
        const QStringList bh = run(f, w)[1].split(QLatin1Char('^'));
        // mid(53, 15) holds fields 54 to 68.
        QCOMPARE(bh.mid(53, 15), f54to68);
        QCOMPARE(bh[52], QStringLiteral("K"));   // field 53: the type as filed
        // Field 32 is the corrected type, written empty when it is Null.
        QCOMPARE(bh[31], nullStatus ? QString() : status);
    }

    void salaryPanOnly_data()
    {
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("field70");
        QTest::newRow("Q4") << "Q4" << "0";
        QTest::newRow("Q3") << "Q3" << "";
    }
    void salaryPanOnly()
    {
        QFETCH(QString, quarter);
        QFETCH(QString, field70);
        // Salary rows with a new PAN and no corrected deductor make a single C5 batch of Form 24Q.
        WriterFixture f(QStringLiteral("24Q"), QStringLiteral("2023-2024"), quarter);
        f.deductor(QStringLiteral("Parameter"));
        f.salaryTable();
        f.salary(1, QVariant(), QStringLiteral("AAAPN1234N"));
        f.salary(2, QVariant(), QStringLiteral("AAAPN1235N"));
        f.salary(3, QStringLiteral("F"), QStringLiteral("AAAPN1236N"));
        WriterState w(f.s);
        const QStringList lines = run(f, w);
        QCOMPARE(lines[0].section(QLatin1Char('^'), 2, 2), QStringLiteral("SL1"));
        const QStringList bh = linesOf(lines, QStringLiteral("BH"));
        QCOMPARE(bh.size(), 1);
        const QStringList b = bh[0].split(QLatin1Char('^'));
        QCOMPARE(b.size(), 72);
        // Field 4 is 0, fields 13 and 15 stay empty without a corrected deductor, and field 70 is
        // 0 only in Q4.
        QCOMPARE(b[3], QStringLiteral("0"));
        QCOMPARE(b[5], QStringLiteral("C5"));
        QCOMPARE(b[11], QStringLiteral("MUMA12345B"));
        QCOMPARE(b[12], QString());
        QCOMPARE(b[14], QString());   // no deductor details
        QCOMPARE(b[48], QStringLiteral("2"));
        QCOMPARE(b[69], field70);
    }

    void deductorWithDeducteeChange()
    {
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        // A changed responsible person together with a deductee update makes the deductor part of
        // the C3 batch, with no C1 batch.
        f.deductor(QStringLiteral("RParameter"), {{"person", "new person"}});
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
        f.tran(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("3"), {{"TaxAllot", 100.0}});
        f.tran(QStringLiteral("RTran"), QStringLiteral("1"), QStringLiteral("3"), {{"Mode", "U"}, {"TaxAllot", 90.0}});
        WriterState w(f.s);
        const QStringList lines = run(f, w);
        QCOMPARE(batchTypes(lines), QStringList{"C3"});
        const QStringList b = linesOf(lines, QStringLiteral("BH"))[0].split(QLatin1Char('^'));
        // Fields 4 and 7 are 1. Field 15 is the deductor PAN, field 33 the new person upper-cased,
        // field 47 the filed 1115.00 and field 53 the type as filed.
        QCOMPARE(b[3], QStringLiteral("1"));
        QCOMPARE(b[6], QStringLiteral("1"));
        QCOMPARE(b[14], QStringLiteral("AAACA1234B"));
        QCOMPARE(b[32], QStringLiteral("NEW PERSON"));
        QCOMPARE(b[46], QStringLiteral("1115.00"));   // the filed deposits with fees
        QCOMPARE(b[52], QStringLiteral("K"));
        QCOMPARE(linesOf(lines, QStringLiteral("CD")).size(), 1);
    }

    // Every case: FH field 9 counts the BH records, batches run 1..n and line numbers have no gaps.
    void batchPlan_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<QStringList>("types");
        QTest::newRow("cancellation") << "cancel" << QStringList{"Y"};
        QTest::newRow("deductor") << "deductor" << QStringList{"C1"};
        QTest::newRow("deductor and salary records") << "deductor+c4" << QStringList{"C1", "C4"};
        QTest::newRow("PANs of deductees and employees") << "c5" << QStringList{"C5"};
        QTest::newRow("modified challan without a filed row") << "orphan-c2" << QStringList{"C2"};
        QTest::newRow("C5, C3 and C9") << "c5+c3+c9" << QStringList{"C5", "C3", "C9"};
        // Types appear in the order C5, C2, C3, C4, C9, with a deductor-only C1 ahead of C4. A
        // modified challan without a filed row still makes a C2 batch.
        QTest::newRow("all kinds") << "all" << QStringList{"C5", "C2", "C3", "C4", "C9"};
    }
    void batchPlan()
    {
        QFETCH(QString, scenario);
        QFETCH(QStringList, types);
        // Form 24Q in Q4, so Salary rows can add C4 and C5 batches.
        WriterFixture f(QStringLiteral("24Q"), QStringLiteral("2012-2013"), QStringLiteral("Q4"));
        f.deductor(QStringLiteral("Parameter"));
        f.salaryTable();
        const bool all = scenario == QLatin1String("all");
        if (scenario == QLatin1String("cancel") || scenario.startsWith(QLatin1String("deductor")) || all)
            f.deductor(QStringLiteral("RParameter"));
        if (scenario == QLatin1String("cancel"))
            f.s.g_CancelStatement = true;
        if (scenario == QLatin1String("deductor+c4") || all) {
            // An added row (A) and a deleted row (D) make a C4 batch. Its header gives the row
            // count 2 in field 49 and the sum 500000 + 250000.5 = 750000.50 in field 50.
            f.salary(1, QStringLiteral("A"), QVariant(), 500000);
            f.salary(2, QStringLiteral("D"), QVariant(), 250000.5);
        }
        if (scenario == QLatin1String("orphan-c2"))
            f.challan(QStringLiteral("RChallan"), QStringLiteral("8"), {{"vAvoMode", "M"}});
        if (scenario.startsWith(QLatin1String("c5")) || all) {
            f.challan(QStringLiteral("Challan"), QStringLiteral("3"));
            f.tran(QStringLiteral("Tran"), QStringLiteral("3"), QStringLiteral("30"), {{"PartyRef", "AAAPZ9999Z"}});
            f.salary(3, QVariant(), QStringLiteral("AAAPN1234N"));
        }
        if (scenario == QLatin1String("c5+c3+c9") || all) {
            f.challan(QStringLiteral("Challan"), QStringLiteral("1"));
            f.tran(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("10"));
            f.tran(QStringLiteral("RTran"), QStringLiteral("1"), QStringLiteral("10"), {{"Mode", "D"}});
            f.challan(QStringLiteral("Challan"), QStringLiteral("4"), {{"NILChln", QVariant()}});
            f.challan(QStringLiteral("RChallan"), QStringLiteral("4"), {{"vAvoMode", "A"}});
            f.tran(QStringLiteral("Tran"), QStringLiteral("4"), QStringLiteral("40"));
            f.tran(QStringLiteral("RTran"), QStringLiteral("4"), QStringLiteral("40"), {{"Mode", "A"}});
        }
        if (all) {
            f.challan(QStringLiteral("Challan"), QStringLiteral("2"));
            f.challan(QStringLiteral("RChallan"), QStringLiteral("2"), {{"vAvoMode", "M"}, {"TdsAmt", 1200.0}});
        }
        WriterState w(f.s);
        const QStringList lines = run(f, w);

        QCOMPARE(batchTypes(lines), types);
        QCOMPARE(lines[0].section(QLatin1Char('^'), 8, 8), QString::number(types.size()));
        QCOMPARE(f.s.g_BatchCount, int(types.size()));
        int batch = 0;
        // Line numbers run 1..n without a gap, and every line after FH carries in field 3 the
        // number of the last BH before it.
        for (int i = 0; i < lines.size(); ++i) {
            const QStringList fields = lines[i].split(QLatin1Char('^'));
            QCOMPARE(fields[0], QString::number(i + 1));
            if (i == 0)
                continue;
            if (fields[1] == QLatin1String("BH"))
                ++batch;
            QCOMPARE(fields[2], QString::number(batch));
        }
        if (scenario == QLatin1String("orphan-c2"))
            QCOMPARE(lines[1].section(QLatin1Char('^'), 3, 3), QStringLiteral("0"));
        if (scenario == QLatin1String("deductor+c4")) {
            const QStringList c4 = linesOf(lines, QStringLiteral("BH"))[1].split(QLatin1Char('^'));
            QCOMPARE(c4[3], QString());
            QCOMPARE(c4[48], QStringLiteral("2"));
            QCOMPARE(c4[49], QStringLiteral("750000.50"));
        }
        if (all) {
            // C2 and C3 carry the corrected deductor; C5 and C9 do not.
            const QStringList bh = linesOf(lines, QStringLiteral("BH"));
            // In this order C2 is at index 1 and C9 at index 4; field 7 marks the deductor details
            // and field 15 is the PAN.
            QCOMPARE(bh[1].section(QLatin1Char('^'), 6, 6), QStringLiteral("1"));
            QCOMPARE(bh[1].section(QLatin1Char('^'), 14, 14), QStringLiteral("AAACA1234B"));
            QCOMPARE(bh[0].section(QLatin1Char('^'), 14, 14), QString());
            QCOMPARE(bh[4].section(QLatin1Char('^'), 14, 14), QString());
            QCOMPARE(bh[4].section(QLatin1Char('^'), 3, 3), QStringLiteral("1"));
        }
    }

    void fileTypeByForm_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fileType");
        QTest::newRow("24Q") << "24Q" << "SL1";
        QTest::newRow("26Q") << "26Q" << "NS1";
        QTest::newRow("27Q") << "27Q" << "NS1";
        // 26Q and 27Q share NS1, 24Q gives SL1 and 27EQ gives TC1.
        QTest::newRow("27EQ") << "27EQ" << "TC1";
    }
    void fileTypeByForm()
    {
        QFETCH(QString, form);
        QFETCH(QString, fileType);
        WriterFixture f(form);
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"));
        WriterState w(f.s);
        const QStringList fh = run(f, w)[0].split(QLatin1Char('^'));
        // The file header always has 18 fields.
        QCOMPARE(fh.size(), 18);
        QCOMPARE(fh[2], fileType);
        QVERIFY(w.txtPath.endsWith(QStringLiteral("/Revised/") + form + QLatin1Char('/') + form + QStringLiteral("CQ3.txt")));
    }

    void reasonANotice_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<bool>("shown");
        QTest::newRow("2012-13") << "2012-2013" << false;
        QTest::newRow("2013-14") << "2013-2014" << true;
    }
    void reasonANotice()
    {
        QFETCH(QString, fy);
        QFETCH(bool, shown);
        WriterFixture f(QStringLiteral("26Q"), fy, QStringLiteral("Q3"));
        f.deductor(QStringLiteral("Parameter"));
        // Two rows with reason A lack a certificate number, and a third has one, so the notice
        // counts 2.
        for (const char* doc : {"5", "6"})
            f.tran(QStringLiteral("RTran"), QStringLiteral("9"), QString::fromLatin1(doc), {{"Mode", "U"}, {"SplSection", "A"}});
        f.tran(QStringLiteral("RTran"), QStringLiteral("9"), QStringLiteral("7"),
               {{"Mode", "U"}, {"SplSection", "A"}, {"RCertNo", "C1"}});
        WriterState w(f.s);
        QVERIFY(!CreateFile(w));   // no filed challan 9: nothing to write, the notice still comes first
        const QString notice = QStringLiteral("2 deductee(s) have blank [Certificate No.by AO] for Reason for Non. Ded. = 'A'");
        QCOMPARE(f.fakes.messages.texts(), (shown ? QStringList{notice, kRefused} : QStringList{kRefused}));
        if (shown) {
            // The notice is shown as information under the title Mendora, before the refusal.
            QCOMPARE(f.fakes.messages.shown[0].title, QStringLiteral("Mendora"));
            QCOMPARE(f.fakes.messages.shown[0].icon, MsgIcon::Information);
        }
    }

    void oldOutputsAreReplaced()
    {
        WriterFixture f;
        // The name holds ".txt", which stays in the folder name Out.txtCo202324.
        f.deductor(QStringLiteral("Parameter"), {{"coname", "Out.txt Co"}});
        f.deductor(QStringLiteral("RParameter"), {{"coname", "Out.txt Co"}});
        const QString dir = f.home.file(QStringLiteral("Out.txtCo202324/Revised/26Q"));
        QVERIFY(QDir().mkpath(dir));
        // Every earlier output of the statement, the Form 27A PDF included, is there before the
        // run.
        const QStringList old{"26QCQ3.txt", "26QCQ3err.Html", "26QCQ3.err", "26QCQ3.Html", "26QCQ3.fvu",
                              "27A_MUMA12345B_26Q_Q3_202324.pdf"};
        for (const QString& name : old) {
            QFile file(dir + QLatin1Char('/') + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("old");
        }
        f.s.g_CsiRequired = true;
        WriterState w(f.s);
        const QStringList lines = run(f, w);
        QCOMPARE(lines.size(), 2);
        // Only the new statement remains, though fvuPath names the .fvu file beside it.
        QCOMPARE(QDir(dir).entryList(QDir::Files), QStringList{"26QCQ3.txt"});
        QCOMPARE(w.fvuPath, dir + QStringLiteral("/26QCQ3.fvu"));
        // A successful run clears the CSI flag and stamps VersionInfo.FileCreatedDate with the
        // fake clock's date.
        QVERIFY(!f.s.g_CsiRequired);
        QCOMPARE(DateFromDb(f.db().scalar(QStringLiteral("SELECT FileCreatedDate FROM VersionInfo"))),
                 f.fakes.clock.current.date());
    }

    // No value splits a record or a line of the statement: the writer writes a blank for "^",
    // CR and LF, so the file is the one the blanked names give, one record per line.
    void fieldsNeverSplitARecord_data()
    {
        QTest::addColumn<QString>("coname");
        QTest::addColumn<QString>("partyName");
        const QString filed = QStringLiteral("Acme Traders");
        QTest::newRow("caret in the corrected name") << filed << "A^B Traders";
        QTest::newRow("caret at the end") << filed << "B Traders^";
        QTest::newRow("CR in the corrected name") << filed << "A\rB Traders";
        QTest::newRow("LF in the corrected name") << filed << "A\nB Traders";
        QTest::newRow("CR LF in the corrected name") << filed << "A\r\nB Traders";
        QTest::newRow("lone CR in the filed deductor name") << "HEADPOST\rOFFICE" << "Payee";
        QTest::newRow("all of them in the deductor name") << "A^c\r\nme" << "P^a\ny\re\r\ne";
    }
    void fieldsNeverSplitARecord()
    {
        QFETCH(QString, coname);
        QFETCH(QString, partyName);
        const QByteArray hostile = writeNames(coname, partyName);
        // The run on names already blanked must give exactly the same bytes.
        const QByteArray expected = writeNames(blanked(coname), blanked(partyName));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(hostile, expected);
        // FH, BH, CD and DD, each on a line of its own.
        QCOMPARE(hostile.count("\r\n"), 4);
        QCOMPARE(hostile.count('\r'), 4);
        QCOMPARE(hostile.count('\n'), 4);
        const QList<QByteArray> lines = hostile.split('\n');
        const QByteArray dd = lines.value(3);
        QVERIFY(dd.startsWith("4^DD^"));
        // The DD record has as many fields as one with a plain name, so a caret added no field.
        QCOMPARE(dd.count('^') + 1, QByteArray(writeNames(QStringLiteral("Acme Traders"), QStringLiteral("Payee"))).split('\n').value(3).count('^') + 1);
        // The BH line holds the deductor name with the blanks in place.
        QVERIFY(lines.value(1).contains(blanked(coname).toLatin1()));
    }

    // Names beyond ASCII reach the file in Windows-1252 (a character it lacks as "?"), whether the
    // record takes the text as the database holds it or through its own conversion.
    void namesBeyondAsciiAreWrittenInWindows1252_data()
    {
        QTest::addColumn<QString>("partyName");
        QTest::addColumn<QByteArray>("written");
        QTest::newRow("plain") << QStringLiteral("Payee Traders") << QByteArray("Payee Traders");
        QTest::newRow("e acute") << QStringLiteral("Caf\u00e9 Traders") << QByteArray("Caf\xe9 Traders");
        QTest::newRow("euro sign") << QStringLiteral("\u20ac Traders") << QByteArray("\x80 Traders");
        QTest::newRow("outside the code page") << QStringLiteral("\u0905 Traders") << QByteArray("? Traders");
        // A caret after a non-ASCII character is still blanked.
        QTest::newRow("caret after e acute") << QStringLiteral("Caf\u00e9^Traders") << QByteArray("Caf\xe9 Traders");
    }
    void namesBeyondAsciiAreWrittenInWindows1252()
    {
        QFETCH(QString, partyName);
        QFETCH(QByteArray, written);
        const QList<QByteArray> lines = writeNames(QStringLiteral("Acme Traders"), partyName).split('\n');
        const QByteArray dd = lines.value(3);
        // Bounded by carets, the written name is a whole field.
        QVERIFY2(dd.contains("^" + written + "^"), dd.constData());
    }

    // A name built from statement or deductor text that would lead out of its folder stops the run
    // before any file is named, deleted or written.
    void namesLeadingOutStopTheRun_data()
    {
        QTest::addColumn<QString>("coname");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("tan");
        const QString name = QStringLiteral("A.B. (India) Ltd"), fy = QStringLiteral("202324"), form = QStringLiteral("26Q"),
                      q = QStringLiteral("Q3"), tan = QStringLiteral("muma12345b");
        QTest::newRow("form /../../../../ESC") << name << fy << "/../../../../ESC" << q << tan;
        QTest::newRow("quarter leading out") << name << fy << form << "Q3/../../../x" << tan;
        // With an empty year, a deductor named .. would give a folder name of ".." alone.
        QTest::newRow("deductor named .. without a year") << ".." << "" << form << q << tan;
        QTest::newRow("corrected TAN leading out") << name << fy << form << q << "../../../X";
    }
    void namesLeadingOutStopTheRun()
    {
        QFETCH(QString, coname);
        QFETCH(QString, fy);
        QFETCH(QString, form);
        QFETCH(QString, quarter);
        QFETCH(QString, tan);
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"), {{"coname", coname}, {"tan", tan}});
        // The session's year, form and quarter are replaced after the rows are in, so only the
        // names change.
        f.s.g_FY = fy;
        f.s.g_FormNo = form;
        f.s.g_Quarter = quarter;
        const QStringList before = everything(f.home.path());
        WriterState w(f.s);
        QVERIFY(!CreateFile(w));
        QCOMPARE(f.s.g_BatchCount, 0);
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        QVERIFY2(f.fakes.messages.texts()[0].contains(QStringLiteral("cannot name a file or folder")),
                 qPrintable(f.fakes.messages.texts()[0]));
        // Nothing under the home folder changed, and VersionInfo was not stamped.
        QCOMPARE(everything(f.home.path()), before);
        QVERIFY(f.db().scalar(QStringLiteral("SELECT FileCreatedDate FROM VersionInfo")).isNull());
    }

    // The statement holds the names and PANs of the working database: owner-only like it.
    void statementIsOwnerOnly()
    {
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"));
        WriterState w(f.s);
        QVERIFY(CreateFile(w));
        // Group and other read and write bits are all clear.
        QCOMPARE(QFile::permissions(w.txtPath) & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                                                    | QFileDevice::WriteOther),
                 QFileDevice::Permissions());
        // The temporary ".part" file is gone once the statement is in place.
        QVERIFY(!QFile::exists(w.txtPath + QStringLiteral(".part")));
    }

    // A statement file that is a link (to a folder the user keeps them in) stays a link: the
    // earlier file behind it is removed first, as every earlier output is, and the new statement is
    // written whole where the link leads.
    void statementThroughALink()
    {
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"));
        const QString dir = f.home.file(kFolder + QStringLiteral("/Revised/26Q"));
        QVERIFY(QDir().mkpath(dir));
        QVERIFY(QDir().mkpath(f.home.file(QStringLiteral("kept"))));
        const QString target = f.home.writeFile(QStringLiteral("kept/statement.txt"), "an earlier statement");
        // The statement path is a link into "kept".
        QVERIFY(QFile::link(target, dir + QStringLiteral("/26QCQ3.txt")));
        WriterState w(f.s);
        QVERIFY(CreateFile(w));
        QCOMPARE(f.fakes.messages.texts(), QStringList{kSuccess});
        QVERIFY(QFileInfo(w.txtPath).isSymLink());
        QCOMPARE(QFileInfo(w.txtPath).symLinkTarget(), target);
        QFile file(target);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().startsWith("1^FH^"));
        // Nothing else, temporary files included, is left beside the target.
        QCOMPARE(QDir(f.home.file(QStringLiteral("kept"))).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("statement.txt")});
    }

    void failedDeletionStopsTheRun()
    {
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        f.deductor(QStringLiteral("RParameter"));
        const QString dir = f.home.file(kFolder + QStringLiteral("/Revised/26Q"));
        // A folder bearing an earlier output's name cannot be removed as a file, so the deletion
        // fails.
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/26QCQ3.Html/inside")));   // a folder cannot be deleted as a file
        WriterState w(f.s);
        QVERIFY(!CreateFile(w));
        QCOMPARE(f.s.g_BatchCount, 0);
        QVERIFY(!f.fakes.messages.texts().contains(kSuccess));
        QCOMPARE(f.fakes.messages.shown.last().icon, MsgIcon::Critical);
        QVERIFY(f.fakes.messages.texts().last().contains(QStringLiteral("26QCQ3.Html")));
        // The run stopped before writing the statement.
        QVERIFY(!QFileInfo::exists(dir + QStringLiteral("/26QCQ3.txt")));
    }

    // A write the disk refuses, on the way, at the close or at the statement's folder: the user is
    // told in plain words that the disk is full (or the folder read-only) and the file was not
    // created, and nothing is left of it; the statement's data is as it was.
    void refusedWriteSaidPlainly_data()
    {
        QTest::addColumn<qint64>("room");
        QTest::addColumn<bool>("atClose");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("refusedFolder");   // the folder that cannot be made (or made private)
        QTest::addColumn<bool>("folderThere");
        QTest::addColumn<QString>("place");           // the folder the message names
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("refused");         // "sync" or "rename": that step of the put in place
        QTest::addColumn<bool>("throughLink");        // the statement file a link into the folder "kept"
        const QString full = QStringLiteral("is full.");
        const QString locked = QStringLiteral("is read-only, or you have no permission to write there.");
        const QString statementFolder = kFolder + QStringLiteral("/Revised/26Q");
        // 1 << 40 bytes of room, more than the file needs, so only the chosen step fails.
        const qint64 all = qint64(1) << 40;
        QTest::newRow("disk full at the first line") << qint64(0) << false << int(ENOSPC) << QString() << false
                                                     << statementFolder << full << QString() << false;
        QTest::newRow("disk full on the way") << qint64(300) << false << int(ENOSPC) << QString() << false
                                              << statementFolder << full << QString() << false;
        QTest::newRow("disk full at the close") << all << true << int(ENOSPC) << QString() << false << statementFolder
                                                << full << QString() << false;
        QTest::newRow("read-only disk") << qint64(300) << false << int(EROFS) << QString() << false << statementFolder
                                        << locked << QString() << false;
        QTest::newRow("failing disk") << qint64(300) << false << int(EIO) << QString() << false << statementFolder
                                      << QStringLiteral("failed to take the write") << QString() << false;
        QTest::newRow("read-only statement folder") << all << false << int(EROFS) << statementFolder << true
                                                    << statementFolder << locked << QString() << false;
        // The statement folder cannot be made, so the message names its parent folder, Revised.
        QTest::newRow("no permission to make the folder") << all << false << int(EACCES) << statementFolder << false
                                                          << kFolder + QStringLiteral("/Revised") << locked << QString() << false;
        // The file whole but not on the disk, or not put in place: a failed write, said with the
        // statement file's own name, after the earlier file was removed.
        QTest::newRow("failing disk at the sync") << all << false << int(EIO) << QString() << false << statementFolder
                                                  << QStringLiteral("failed to take the write") << QStringLiteral("sync") << false;
        QTest::newRow("failing disk at the rename") << all << false << int(EIO) << QString() << false << statementFolder
                                                    << QStringLiteral("failed to take the write") << QStringLiteral("rename") << false;
        // Behind a link, the disk named is the one that holds the file the link leads to.
        QTest::newRow("a link into a full disk") << qint64(300) << false << int(ENOSPC) << QString() << false
                                                 << QStringLiteral("kept") << full << QString() << true;
        QTest::newRow("a link into a full disk, at the close") << all << true << int(ENOSPC) << QString() << false
                                                               << QStringLiteral("kept") << full << QString() << true;
    }
    void refusedWriteSaidPlainly()
    {
        QFETCH(qint64, room);
        QFETCH(bool, atClose);
        QFETCH(int, error);
        QFETCH(QString, refusedFolder);
        QFETCH(bool, folderThere);
        QFETCH(QString, place);
        QFETCH(QString, why);
        QFETCH(QString, refused);
        QFETCH(bool, throughLink);
        WriterFixture f;
        f.nameCorrected();
        // The RTran rows before the run, compared afterwards to show the data was not touched.
        const auto before = f.db().rows(QStringLiteral("SELECT * FROM RTran"));
        if (folderThere)
            QVERIFY(QDir().mkpath(f.home.file(refusedFolder)));
        // An earlier statement file: removed first, with the other earlier outputs, as the run always does.
        const QString earlier = f.home.file(kFolder + QStringLiteral("/Revised/26Q/26QCQ3.txt"));
        // The sync and rename rows, and the link rows, have an earlier statement to remove, so
        // their message also says it was removed.
        if (!refused.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(earlier).path()));
            f.home.writeFile(kFolder + QStringLiteral("/Revised/26Q/26QCQ3.txt"), "an earlier statement");
        }
        if (throughLink) {
            QVERIFY(QDir().mkpath(QFileInfo(earlier).path()));
            QVERIFY(QDir().mkpath(f.home.file(QStringLiteral("kept"))));
            QVERIFY(QFile::link(f.home.writeFile(QStringLiteral("kept/statement.txt"), "an earlier statement"), earlier));
        }
        WriterState w(f.s);
        bool created = true;
        {
            // The refusals last only for this scope, so the retry below runs on an ordinary disk.
            RefusingFiles refusing(room, atClose, error, refusedFolder.isEmpty() ? QString() : f.home.file(refusedFolder));
            if (refused == u"sync")
                refusing.refuseSyncs();
            if (refused == u"rename")
                refusing.refuseRenames();
            created = CreateFile(w);
        }
        QVERIFY(!created);
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        const QString shown = f.fakes.messages.texts()[0];
        const QString folder = QDir::toNativeSeparators(f.home.file(place));
        // The message names the statement path, even when that path is a link.
        QVERIFY2(shown.startsWith(QStringLiteral("The correction statement file %1 was not created: ")
                                      .arg(QDir::toNativeSeparators(earlier))),
                 qPrintable(shown));
        QVERIFY2(shown.contains(folder + QLatin1Char(' ') + why), qPrintable(shown));
        QVERIFY2(shown.contains(QStringLiteral("the statement's data was not changed."), Qt::CaseInsensitive), qPrintable(shown));
        QCOMPARE(shown.contains(QStringLiteral("The earlier file %1 had been removed first").arg(QDir::toNativeSeparators(earlier))),
                 !refused.isEmpty() || throughLink);
        // Neither internal wording nor the errno text may reach the user.
        for (const char* internal : {"Could not write", ".part", "renamed", "Input/output error"})
            QVERIFY2(!shown.contains(QLatin1String(internal)), qPrintable(shown));
        QCOMPARE(f.fakes.messages.shown[0].icon, MsgIcon::Critical);
        // The statement folder holds no file afterwards, neither a partial nor the earlier one.
        QCOMPARE(QDir(QFileInfo(w.txtPath).path()).entryList(QDir::Files), QStringList());
        QVERIFY(f.db().scalar(QStringLiteral("SELECT FileCreatedDate FROM VersionInfo")).isNull());
        QCOMPARE(f.s.g_BatchCount, 0);
        QVERIFY(f.db().rows(QStringLiteral("SELECT * FROM RTran")) == before);

        // With room again the same run writes the file.
        f.fakes.messages.shown.clear();
        // The same WriterState serves a second run.
        QVERIFY(CreateFile(w));
        QCOMPARE(f.fakes.messages.texts(), QStringList{kSuccess});
    }

    // A disk that failed to record the new statement file in its folder: the file is in place, and
    // said so; the run is not taken as done, and the next one writes it again.
    void notRecordedSaidAsInPlace()
    {
        WriterFixture f;
        f.nameCorrected();
        WriterState w(f.s);
        {
            RefusingFiles refusing(qint64(1) << 40, false, EIO);
            // Only the sync of the folder fails, and it is refused exactly once.
            refusing.refuseFolderSyncs();
            QVERIFY(!CreateFile(w));
            QCOMPARE(refusing.refusals(), 1);
        }
        // NotRecordedSaid gives the expected wording for a file that is in place but not recorded.
        QCOMPARE(f.fakes.messages.texts(), QStringList{NotRecordedSaid(w.txtPath, QFileInfo(w.txtPath).path())});
        QVERIFY(QFileInfo(w.txtPath).size() > 0);
        // The run is not taken as done: no date is stamped, and the next run writes the file
        // again.
        QVERIFY(f.db().scalar(QStringLiteral("SELECT FileCreatedDate FROM VersionInfo")).isNull());
        f.fakes.messages.shown.clear();
        QVERIFY(CreateFile(w));
        QCOMPARE(f.fakes.messages.texts(), QStringList{kSuccess});
    }

    void failureLeavesNoStatement()
    {
        WriterFixture f;
        f.deductor(QStringLiteral("Parameter"));
        // A non-nil challan without a deposit date stops the run, and the message names its number
        // 00777.
        f.challan(QStringLiteral("Challan"), QStringLiteral("2"), {{"CHLNDT", QVariant()}, {"CHALLAN", "00777"}});
        f.challan(QStringLiteral("RChallan"), QStringLiteral("2"), {{"vAvoMode", "M"}});
        WriterState w(f.s);
        QVERIFY(!CreateFile(w));
        QCOMPARE(f.s.g_BatchCount, 0);
        QCOMPARE(f.fakes.messages.shown.size(), 1);
        QVERIFY(f.fakes.messages.texts()[0].contains(QStringLiteral("00777")));
        // No file is left in the statement folder.
        QCOMPARE(QDir(QFileInfo(w.txtPath).path()).entryList(QDir::Files), QStringList());
        QVERIFY(f.db().scalar(QStringLiteral("SELECT FileCreatedDate FROM VersionInfo")).isNull());
    }
};

QTEST_GUILESS_MAIN(TstCreateFile)
#include "tst_createfile.moc"
