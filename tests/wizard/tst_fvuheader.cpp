// The statement-file mode of the wizard's Verify over small .fvu files: a valid regular file,
// the regular file's header tests, correction files handing the TAN on (in and out of order),
// correction files of another form, year or quarter, short records, and a second Verify starting
// from a clean state.
#include "FvuFixture.h"
#include "TestHome.h"
#include "wizard/FvuHeader.h"

#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// Builds the refusal text expected when files fail; list is the comma-joined names of the failing
// files in box order, e.g. "Revised FVU file 1, Revised FVU file 2".
QString Failed(const QString& list)
{
    return QStringLiteral("Can't import. Problem exists in ") + list + QStringLiteral(". Pls select Valid fvu files");
}

// Each instance owns its own TestHome, so the files one test writes sit apart from another test's;
// write returns the path WriteFvu gives for the named file under that home.
struct Files {
    TestHome home{false};
    QString write(const QString& name, const QStringList& lines) { return WriteFvu(home.file(name), lines); }
};

// Four correction files: the first moves the TAN from kTan0 to kTan1, the second from kTan1 to
// kTan2 (after a deductor batch, which hands no TAN on).
struct TanChain {
    // Declared first on purpose: members are built in declaration order, so files exists before
    // the initializers below call files.write; moving it down would call write on an unbuilt
    // object.
    Files files;
    // The regular file's header TAN is kTan0, the TAN the first correction file must start from.
    QString regular = files.write(QStringLiteral("regular.fvu"), RegularFile());
    QString first = files.write(QStringLiteral("first.fvu"),
                                CorrectionFile(kTan0, {Correction(QStringLiteral("C2"), kTan0, kTan1)}));
    // Its header carries kTan1, so it only passes once the first file has moved the TAN to kTan1.
    QString second = files.write(QStringLiteral("second.fvu"),
                                 CorrectionFile(kTan1, {Correction(QStringLiteral("C1"), QString(), QString()),
                                                        Correction(QStringLiteral("C3"), kTan1, kTan2)}));
};

} // namespace

// Each private slot is one Qt Test case; a slot ending in _data feeds rows to the slot of the same
// name, which reads them with QFETCH.
class TstFvuHeader : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void validRegularFile()
    {
        Files f;
        const QString path = f.write(QStringLiteral("regular.fvu"), RegularFile());
        WizardState state;
        // The blanks around the path check that it is trimmed; the empty braces leave every
        // revised box empty.
        const StatementVerifyResult r = VerifyStatementFiles({QStringLiteral("  ") + path + QStringLiteral("  "), {}}, state);
        QVERIFY(r.ok);
        QCOMPARE(r.message.text, QStringLiteral("Verified OK"));
        QCOMPARE(r.message.icon, MsgIcon::None);
        QVERIFY(r.regular.shown);
        // The caption joins financial year, form, quarter, TAN and deductor name with commas, with
        // a blank before the name.
        QCOMPARE(r.regular.caption, QStringLiteral("200506,26Q,Q1,BLRA00001A, ACME TRADERS"));
        // With no correction file the batch TAN stays equal to the file TAN; correction files move
        // only g_RegBatchTan on.
        QCOMPARE(state.g_RegFileTan, kTan0);
        QCOMPARE(state.g_RegBatchTan, kTan0);
        QCOMPARE(state.g_RegFormNo, QStringLiteral("26Q"));
        QCOMPARE(state.g_RegAssessYear, QStringLiteral("200607"));
        QCOMPARE(state.g_RegFinYear, QStringLiteral("200506"));
        QCOMPARE(state.g_RegQuarter, QStringLiteral("Q1"));
        QCOMPARE(state.g_RegDeductorName, QStringLiteral("ACME TRADERS"));
        // One file counted: the regular file, with no revised box filled.
        QCOMPARE(state.g_StatementFileCount, 1);
        QCOMPARE(state.g_StatementPath, path);   // trimmed
        for (const QString& p : state.g_RevisedPath)
            QVERIFY(p.isEmpty());
    }

    // Each header test of the regular file, failed alone.
    void regularFileRefused_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<bool>("summaryShown");
        // fh, bh and cd are the valid first three lines; each row swaps out just one of them.
        const QString fh = FileHeader(QStringLiteral("R"), kTan0);
        const QString bh = BatchHeader(Batch());
        const QString cd = ChallanRecord(3, 1);
        // Starts from a default Batch and applies one change, so each row's batch header differs
        // from the valid one in a single field.
        auto batch = [](auto change) {
            Batch b;
            change(b);
            return BatchHeader(b);
        };
        // FvuRecord sets the listed positions in a record of the given width; the valid file
        // header has 16 fields, since 15 fails here and fh plus one more caret (17) fails below.
        QTest::newRow("file header of 15 fields") << QStringList{FvuRecord(15, {{2, "FH"}, {4, "R"}, {8, kTan0}, {10, "x"}}), bh, cd} << false;
        QTest::newRow("file header of 17 fields") << QStringList{fh + QStringLiteral("^"), bh, cd} << false;
        // Position 2 holds the record type, as "1^FH^..." elsewhere shows; writing "BH" there
        // makes the first line no file header.
        QTest::newRow("first line not FH") << QStringList{FileHeader(QStringLiteral("R"), kTan0, 1, {{2, "BH"}}), bh, cd} << false;
        QTest::newRow("a correction file as the regular") << QStringList{FileHeader(QStringLiteral("C"), kTan0), bh, cd} << false;
        QTest::newRow("no TAN") << QStringList{FileHeader(QStringLiteral("R"), QString()), bh, cd} << false;
        // Both fields 10 and 11 are emptied here; the correction-file row below empties field 10
        // alone.
        QTest::newRow("not through the validation utility")
            << QStringList{FileHeader(QStringLiteral("R"), kTan0, 1, {{10, ""}, {11, ""}}), bh, cd} << false;
        QTest::newRow("batch header of 52 fields") << QStringList{fh, batch([](Batch& b) { b.fields = 52; }), cd} << false;
        // 26Q passes and 26q fails, so the form compare is case-sensitive.
        QTest::newRow("form 25Q") << QStringList{fh, batch([](Batch& b) { b.form = "25Q"; }), cd} << false;
        QTest::newRow("form in small letters") << QStringList{fh, batch([](Batch& b) { b.form = "26q"; }), cd} << false;
        // Each year row changes one year alone and leaves the other at its default.
        QTest::newRow("assessment year 2007-08") << QStringList{fh, batch([](Batch& b) { b.assessYear = "200708"; }), cd} << false;
        QTest::newRow("financial year 2006-07") << QStringList{fh, batch([](Batch& b) { b.finYear = "200607"; }), cd} << false;
        QTest::newRow("quarter Q5") << QStringList{fh, batch([](Batch& b) { b.quarter = "Q5"; }), cd} << false;
        // The batch header is 53 fields wide: 52 and 54 fail, and so does a 53-field record whose
        // last field is left empty.
        QTest::newRow("batch header without its last field")
            << QStringList{fh, FvuRecord(53, {{2, "BH"}, {5, "26Q"}, {16, "200607"}, {17, "200506"}, {18, "Q1"}}), cd} << false;
        // From here both headers are valid and the failure lies in the records after them, so the
        // label is still shown.
        QTest::newRow("challan of 38 fields") << QStringList{fh, bh, ChallanRecord(3, 1, "05042005", "1.00", 38)} << true;
        QTest::newRow("deductee record third") << QStringList{fh, bh, DeducteeRecord(3, 1, "ABCPK1234L", "X", 39)} << true;
        // A challan record is 39 fields wide; 38 fails, and so does a 39-field one with an empty
        // last field.
        QTest::newRow("challan without its last field") << QStringList{fh, bh, FvuRecord(39, {{2, "CD"}})} << true;
        // A file with no record after its batch header fails, though both headers were read and
        // the label shows.
        QTest::newRow("ends after the batch header") << QStringList{fh, bh} << true;
        // Files failing before a valid batch header is read show no label.
        QTest::newRow("ends after the file header") << QStringList{fh} << false;
        QTest::newRow("empty file") << QStringList{} << false;
        QTest::newRow("a line of one field") << QStringList{QStringLiteral("garbage")} << false;
    }
    // Every refusal gives the same text, Information icon and "Tallisk" title, and leaves
    // g_StatementPath empty.
    void regularFileRefused()
    {
        QFETCH(QStringList, lines);
        QFETCH(bool, summaryShown);
        Files f;
        WizardState state;
        const StatementVerifyResult r =
            VerifyStatementFiles({f.write(QStringLiteral("regular.fvu"), lines), {}}, state);
        QVERIFY(!r.ok);
        QVERIFY(r.regularFailed);
        QCOMPARE(r.message.text, Failed(QStringLiteral("Regular FVU file")));
        QCOMPARE(r.message.icon, MsgIcon::Information);
        QCOMPARE(r.message.title, QStringLiteral("Tallisk"));
        QCOMPARE(r.regular.shown, summaryShown);
        QVERIFY(state.g_StatementPath.isEmpty());
    }

    // The paths are tested for their last three letters before any file is opened.
    void pathsRefused_data()
    {
        QTest::addColumn<QString>("regular");
        QTest::addColumn<QStringList>("revised");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("focus");
        // Three blanks count as no file, since the path is trimmed before it is tested.
        QTest::newRow("no regular file") << QStringLiteral("   ") << QStringList{} << QStringLiteral("Please select Regular Return's FVU File") << QStringLiteral("CmdOrg");
        QTest::newRow("regular .txt") << QStringLiteral("/x/regular.txt") << QStringList{} << QStringLiteral("Please select only FVU file in Regular FVU file") << QStringLiteral("CmdOrg");
        // Boxes are numbered from 1 in messages, so index 2 is reported as "Revised FVU file 3"
        // and focus goes to CmdRev3.
        QTest::newRow("third revised .txt") << QStringLiteral("/x/regular.fvu")
                                            << QStringList{QStringLiteral("/x/a.fvu"), QString(), QStringLiteral("/x/c.txt")}
                                            << QStringLiteral("Please select only FVU file in Revised FVU file 3") << QStringLiteral("CmdRev3");
        // With two wrong boxes only the first in box order is reported; the empty box 1 is passed
        // over.
        QTest::newRow("first of two wrong revised") << QStringLiteral("/x/regular.fvu")
                                                    << QStringList{QString(), QStringLiteral("/x/b.tds"), QStringLiteral("/x/c.txt")}
                                                    << QStringLiteral("Please select only FVU file in Revised FVU file 2") << QStringLiteral("CmdRev2");
    }
    void pathsRefused()
    {
        QFETCH(QString, regular);
        QFETCH(QStringList, revised);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        // Boxes the row does not set stay empty.
        StatementFileInput in{regular, {}};
        for (int n = 0; n < revised.size(); ++n)
            in.revised[size_t(n)] = revised[n];
        WizardState state;
        const StatementVerifyResult r = VerifyStatementFiles(in, state);
        QVERIFY(!r.ok);
        QCOMPARE(r.message.text, message);
        QCOMPARE(r.message.icon, MsgIcon::Information);
        QCOMPARE(r.focus, focus);
        // Path tests come before any file is read, so no label is shown.
        QVERIFY(!r.regular.shown);
    }

    // Any letter case, with or without a dot, and trailing blanks pass the path test.
    void pathEndings_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("small letters") << QStringLiteral("regular.fvu");
        QTest::newRow("capitals") << QStringLiteral("REGULAR.FVU");
        // Passes because only the last three letters are tested and "regularfvu" ends in "fvu".
        QTest::newRow("no dot") << QStringLiteral("regularfvu");
    }
    void pathEndings()
    {
        QFETCH(QString, name);
        Files f;
        const QString path = f.write(name, RegularFile());
        WizardState state;
        // The trailing blanks are trimmed before the ending test.
        QVERIFY(VerifyStatementFiles({path + QStringLiteral("   "), {}}, state).ok);
    }

    void fileThatCannotBeOpened()
    {
        Files f;
        WizardState state;
        StatementVerifyResult r = VerifyStatementFiles({f.home.file(QStringLiteral("missing.fvu")), {}}, state);
        QVERIFY(!r.ok);
        // An unopenable file gives this text with a Critical icon rather than the Information
        // refusal.
        QCOMPARE(r.message.text, QStringLiteral("53 File not found"));
        QCOMPARE(r.message.icon, MsgIcon::Critical);

        const QString regular = f.write(QStringLiteral("regular.fvu"), RegularFile());
        // The same state is reused; a missing revised file fails the whole Verify and leaves
        // g_StatementPath empty although the regular file is good.
        r = VerifyStatementFiles({regular, {f.home.file(QStringLiteral("gone.fvu"))}}, state);
        QVERIFY(!r.ok);
        QCOMPARE(r.message.text, QStringLiteral("53 File not found"));
        QVERIFY(state.g_StatementPath.isEmpty());
    }

    // Correction files in the order they were filed: each starts from the TAN the one before left.
    void correctionFilesInTanOrder()
    {
        TanChain c;
        WizardState state;
        const StatementVerifyResult r = VerifyStatementFiles({c.regular, {c.first, c.second}}, state);
        QVERIFY2(r.ok, qPrintable(r.message.text));
        QCOMPARE(state.g_StatementFileCount, 3);
        // Traced: the regular file leaves kTan0, first's C2 batch moves it to kTan1, second's C1
        // batch hands none on and its C3 batch moves it to kTan2, while g_RegFileTan keeps kTan0.
        QCOMPARE(state.g_RegBatchTan, kTan2);
        QCOMPARE(state.g_RegFileTan, kTan0);
        QCOMPARE(state.g_RevisedPath[0], c.first);
        QCOMPARE(state.g_RevisedPath[1], c.second);
        QVERIFY(state.g_RevisedPath[2].isEmpty());
        // Each caption shows its own file's header TAN, kTan0 for the first file and kTan1 for the
        // second.
        QCOMPARE(r.revised[0].caption, QStringLiteral("200506,26Q,Q1,BLRA00001A, ACME TRADERS"));
        QCOMPARE(r.revised[1].caption, QStringLiteral("200506,26Q,Q1,BLRA00002B, ACME TRADERS"));
        QVERIFY(!r.revised[0].mismatch && !r.revised[1].mismatch);
        // checks is indexed by box; the second file read both its C1 and C3 batches.
        QCOMPARE(r.checks[1].batchesRead, 2);
        // A box left empty between two files is skipped.
        WizardState again;
        // Boxes 2 and 3 are empty, and the count is still three: blank boxes are not counted.
        QVERIFY(VerifyStatementFiles({c.regular, {c.first, QString(), QString(), c.second}}, again).ok);
        QCOMPARE(again.g_StatementFileCount, 3);
    }

    // The same files in the wrong boxes: a file whose header does not carry the TAN the earlier
    // files left fails, and so does every file after it that depends on its TAN.
    void correctionFilesOutOfTanOrder_data()
    {
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QString>("failed");
        // Traced: the current TAN is kTan0 but second's header carries kTan1, so box 1 fails and
        // first in box 2, whose header carries kTan0, then passes.
        QTest::newRow("second before first") << QStringList{"second", "first"} << Failed(QStringLiteral("Revised FVU file 1"));
        QTest::newRow("second alone") << QStringList{"second"} << Failed(QStringLiteral("Revised FVU file 1"));
        // The first copy moves the TAN to kTan1, so the second copy's kTan0 header no longer
        // matches.
        QTest::newRow("first twice") << QStringList{"first", "first"} << Failed(QStringLiteral("Revised FVU file 2"));
        // Boxes 1 and 2 fail on kTan1 against kTan0; a failed file hands no TAN on, so first in
        // box 3 still finds kTan0 and passes.
        QTest::newRow("second, second, first")
            << QStringList{"second", "second", "first"} << Failed(QStringLiteral("Revised FVU file 1, Revised FVU file 2"));
        // Box 1 moves the TAN to kTan1, box 3 fails on its kTan0 header, and box 4 passes since
        // its kTan1 header matches what box 1 left.
        QTest::newRow("first, blank, first, second")
            << QStringList{"first", "", "first", "second"} << Failed(QStringLiteral("Revised FVU file 3"));
    }
    void correctionFilesOutOfTanOrder()
    {
        QFETCH(QStringList, order);
        QFETCH(QString, failed);
        TanChain c;
        StatementFileInput in{c.regular, {}};
        for (int n = 0; n < order.size(); ++n)
            in.revised[size_t(n)] = order[n] == u"first" ? c.first : order[n] == u"second" ? c.second : QString();
        WizardState state;
        const StatementVerifyResult r = VerifyStatementFiles(in, state);
        QVERIFY(!r.ok);
        QCOMPARE(r.message.text, failed);
        for (int n = 0; n < order.size(); ++n) {
            // A blank box shows no label; a filled one shows its label even when it failed.
            QCOMPARE(r.revised[size_t(n)].shown, !order[n].isEmpty());
            // The file is of the same statement: its label stays white.
            QVERIFY(!r.revised[size_t(n)].mismatch);
        }
        // Any failed file leaves no path in state, not even those of files that passed.
        QVERIFY(state.g_StatementPath.isEmpty());
        for (const QString& p : state.g_RevisedPath)
            QVERIFY(p.isEmpty());
    }

    // A correction file of another form, year or quarter fails and its label turns light red; one
    // that fails for another reason keeps a white label.
    void correctionFileMismatched_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("mismatch");
        QTest::addColumn<QString>("reason");
        QTest::newRow("form 24Q") << "form" << "24Q" << true << "Select the same Quarter file";
        QTest::newRow("form 27EQ") << "form" << "27EQ" << true << "Select the same Quarter file";
        QTest::newRow("financial year 2004-05") << "finYear" << "200405" << true << "Select the same Financial year file";
        // A quarter mismatch colours the label but leaves the reason empty.
        QTest::newRow("quarter Q2") << "quarter" << "Q2" << true << "";
        // A different assessment year fails with a reason, but does not colour the label.
        QTest::newRow("assessment year 2005-06") << "assessYear" << "200506" << false << "Select the same Accounting year file";
        QTest::newRow("correction type C4") << "type" << "C4" << false << "";
        QTest::newRow("correction type Y") << "type" << "Y" << false << "";
        // The batch's last TAN is kTan2 while kTan0 is current, so it fails.
        QTest::newRow("batch from another TAN") << "lastTan" << kTan2 << false << "";
        // A C2 batch must name a new TAN, although the C1 batch in the good file passes with both
        // TANs empty.
        QTest::newRow("batch without a new TAN") << "tan" << "" << false << "";
        // One field more than the 53-field batch header fails.
        QTest::newRow("batch header of 54 fields") << "fields" << "54" << false << "";
    }
    void correctionFileMismatched()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(bool, mismatch);
        QFETCH(QString, reason);
        Files f;
        // A valid C2 batch from kTan0 to kTan1, with just the field named in the row changed.
        Batch b = Correction(QStringLiteral("C2"), kTan0, kTan1);
        if (field == u"form") b.form = value;
        if (field == u"finYear") b.finYear = value;
        if (field == u"quarter") b.quarter = value;
        if (field == u"assessYear") b.assessYear = value;
        if (field == u"type") b.correctionType = value;
        if (field == u"lastTan") b.lastTan = value;
        if (field == u"tan") b.tan = value;
        if (field == u"fields") b.fields = value.toInt();
        const QString regular = f.write(QStringLiteral("regular.fvu"), RegularFile());
        // The good file's C1 batch hands no TAN on, so kTan0 stays current and the bad file's
        // kTan0 header still matches; only the changed field can fail box 2.
        const QString good = f.write(QStringLiteral("good.fvu"), CorrectionFile(kTan0, {Correction(QStringLiteral("C1"), {}, {})}));
        const QString bad = f.write(QStringLiteral("bad.fvu"), CorrectionFile(kTan0, {b}));
        WizardState state;
        const StatementVerifyResult r = VerifyStatementFiles({regular, {good, bad}}, state);
        QVERIFY(!r.ok);
        QCOMPARE(r.message.text, Failed(QStringLiteral("Revised FVU file 2")));
        QVERIFY(r.revised[1].shown);
        QCOMPARE(r.revised[1].mismatch, mismatch);
        QVERIFY(!r.revised[0].mismatch);
        // checks[1] belongs to the bad file in box 2.
        QCOMPARE(r.checks[1].reason, reason);
        QVERIFY(r.checks[1].failed && !r.checks[0].failed);
    }

    // A file header that is no correction file's header.
    void correctionFileHeaderRefused_data()
    {
        QTest::addColumn<QString>("header");
        QTest::addColumn<QString>("reason");
        QTest::newRow("regular upload type") << FileHeader(QStringLiteral("R"), kTan0) << "Select the Revised fvu file";
        QTest::newRow("not through the validation utility")
            << FileHeader(QStringLiteral("C"), kTan0, 1, {{10, ""}}) << "Select the fvu file & not the txt file";
        // The header's kTan2 differs from the kTan0 current when box 1 is read.
        QTest::newRow("another TAN") << FileHeader(QStringLiteral("C"), kTan2) << "";
        QTest::newRow("no TAN") << FileHeader(QStringLiteral("C"), QString()) << "";
        QTest::newRow("not FH") << FileHeader(QStringLiteral("C"), kTan0, 1, {{2, "FX"}}) << "";
    }
    void correctionFileHeaderRefused()
    {
        QFETCH(QString, header);
        QFETCH(QString, reason);
        Files f;
        const QString regular = f.write(QStringLiteral("regular.fvu"), RegularFile());
        QStringList lines = CorrectionFile(kTan0, {Correction(QStringLiteral("C2"), kTan0, kTan1)});
        // Only the file header is swapped; the valid C2 batch header stays.
        lines[0] = header;
        WizardState state;
        const StatementVerifyResult r = VerifyStatementFiles({regular, {f.write(QStringLiteral("c.fvu"), lines)}}, state);
        QCOMPARE(r.message.text, Failed(QStringLiteral("Revised FVU file 1")));
        QCOMPARE(r.checks[0].reason, reason);
        // The batch header is still read for the label, and the TAN is not handed on.
        QCOMPARE(r.revised[0].caption.section(QLatin1Char(','), 0, 2), QStringLiteral("200506,26Q,Q1"));
        // The failed file's C2 batch does not move the batch TAN from kTan0 to kTan1.
        QCOMPARE(state.g_RegBatchTan, kTan0);
    }

    // Records shorter or longer than their layout, and file headers whose batch count cannot be
    // trusted, fail their file; no field past a record's end is read.
    void correctionFileDamaged_data()
    {
        QTest::addColumn<QStringList>("lines");
        const Batch c2 = Correction(QStringLiteral("C2"), kTan0, kTan1);
        // Five fields where a file header needs 16.
        QTest::newRow("file header of 5 fields") << QStringList{QStringLiteral("1^FH^NS1^C^x"), BatchHeader(c2)};
        QTest::newRow("file header of one field") << QStringList{QStringLiteral("FH"), BatchHeader(c2)};
        QTest::newRow("batch header of 10 fields") << QStringList{FileHeader(QStringLiteral("C"), kTan0), QStringLiteral("2^BH^1^x^26Q^C2^a^b^c^d")};
        // The batch count sits in field 9, which FileHeader's number argument otherwise fills.
        QTest::newRow("batch count not a number") << QStringList{FileHeader(QStringLiteral("C"), kTan0, 1, {{9, "two"}}), BatchHeader(c2)};
        QTest::newRow("batch count negative") << QStringList{FileHeader(QStringLiteral("C"), kTan0, -1), BatchHeader(c2)};
        QTest::newRow("no batch declared") << QStringList{FileHeader(QStringLiteral("C"), kTan0, 0), BatchHeader(c2)};
        // The header declares two batches but the file holds one.
        QTest::newRow("fewer batches than declared") << CorrectionFile(kTan0, {c2}, 2);
        QTest::newRow("no batch header") << QStringList{FileHeader(QStringLiteral("C"), kTan0)};
        QTest::newRow("empty file") << QStringList{};
    }
    void correctionFileDamaged()
    {
        QFETCH(QStringList, lines);
        Files f;
        const QString regular = f.write(QStringLiteral("regular.fvu"), RegularFile());
        WizardState state;
        const StatementVerifyResult r = VerifyStatementFiles({regular, {f.write(QStringLiteral("c.fvu"), lines)}}, state);
        QVERIFY(!r.ok);
        QCOMPARE(r.message.text, Failed(QStringLiteral("Revised FVU file 1")));
        // Even a damaged file shows its label.
        QVERIFY(r.revised[0].shown);
    }

    // Several failed files are named in box order, the regular one first.
    void failedFilesListed()
    {
        TanChain c;
        const QString bad = c.files.write(QStringLiteral("bad.fvu"), QStringList{QStringLiteral("x")});
        // The first two lines of a regular file, then "1^XX" where a challan should follow, so the
        // file fails after valid headers.
        const QString noChallan = c.files.write(QStringLiteral("nochallan.fvu"),
                                                RegularFile().mid(0, 2) << QStringLiteral("1^XX"));
        WizardState state;
        // Box 3 holds second: first left kTan1 and the failed file in box 2 handed nothing on.
        StatementVerifyResult r = VerifyStatementFiles({c.regular, {c.first, bad, c.second, bad}}, state);
        QCOMPARE(r.message.text, Failed(QStringLiteral("Revised FVU file 2, Revised FVU file 4")));
        // Files after a failed one go on being checked, each against the TAN the ones before left.
        QVERIFY(!r.checks[2].failed);
        // The same state is reused; the regular file's headers are valid and leave kTan0, so first
        // still passes in box 1 while the regular file is named first in the list.
        r = VerifyStatementFiles({noChallan, {c.first, bad, c.second, bad}}, state);
        QCOMPARE(r.message.text, Failed(QStringLiteral("Regular FVU file, Revised FVU file 2, Revised FVU file 4")));
    }

    // A label never shows what another file's batch header held.
    void labelsShowTheirOwnFile()
    {
        TanChain c;
        // Its header carries kTan1, the TAN first leaves, but it has no batch header.
        const QString headerOnly = c.files.write(QStringLiteral("headeronly.fvu"),
                                                 QStringList{FileHeader(QStringLiteral("C"), kTan1)});
        WizardState state;
        const StatementVerifyResult r = VerifyStatementFiles({c.regular, {c.first, headerOnly}}, state);
        QCOMPARE(r.message.text, Failed(QStringLiteral("Revised FVU file 2")));
        // The batch fields and name are empty rather than carrying over first's "200506,26Q,Q1";
        // only the header TAN shows.
        QCOMPARE(r.revised[1].caption, QStringLiteral(",,,BLRA00002B, "));
        // Empty batch fields do not count as a mismatch.
        QVERIFY(!r.revised[1].mismatch);
    }

    // Every Verify starts again: an emptied box forgets its path, the counters are zero, and a
    // failing Verify after a good one hands no path on.
    void secondVerifyStartsClean()
    {
        TanChain c;
        WizardState state;
        QVERIFY(VerifyStatementFiles({c.regular, {c.first, c.second}}, state).ok);
        // Set to non-zero values so the next Verify can be seen to reset them.
        state.g_WizChallanCount = 7;
        state.g_WizCounter2 = 3;
        state.g_WizDayFirst = true;

        StatementVerifyResult r = VerifyStatementFiles({c.regular, {c.first}}, state);
        QVERIFY(r.ok);
        QCOMPARE(state.g_RevisedPath[0], c.first);
        QVERIFY(state.g_RevisedPath[1].isEmpty());
        // Two files now: the regular file and the first box.
        QCOMPARE(state.g_StatementFileCount, 2);
        // The TAN starts again from the regular file's kTan0 and only first moves it, to kTan1.
        QCOMPARE(state.g_RegBatchTan, kTan1);
        QCOMPARE(state.g_WizChallanCount, 0);
        QCOMPARE(state.g_WizCounter2, 0);
        QVERIFY(state.g_WizDayFirst);   // the load's, not Verify's

        // A regular file failing on its batch header leaves no identity of the earlier one for the
        // correction files to be compared with.
        const QString broken = c.files.write(QStringLiteral("broken.fvu"),
                                             QStringList{FileHeader(QStringLiteral("R"), kTan0), QStringLiteral("2^BH")});
        r = VerifyStatementFiles({broken, {c.first}}, state);
        // With no regular identity to compare with, box 1 fails too.
        QCOMPARE(r.message.text, Failed(QStringLiteral("Regular FVU file, Revised FVU file 1")));
        QVERIFY(state.g_RegFormNo.isEmpty());
        QVERIFY(state.g_StatementPath.isEmpty());
        QVERIFY(state.g_RevisedPath[0].isEmpty());
    }

    // Calls the header reader alone: it returns the label and fills the regular-file fields of
    // state without a full Verify.
    void readRegularFileHeader()
    {
        Files f;
        WizardState state;
        FileSummary s = ReadRegularFileHeader(f.write(QStringLiteral("r.fvu"), RegularFile()), state);
        QVERIFY(s.shown);
        QCOMPARE(s.caption, QStringLiteral("200506,26Q,Q1,BLRA00001A, ACME TRADERS"));
        QCOMPARE(state.g_RegFormNo, QStringLiteral("26Q"));

        // The third line is not looked at here.
        s = ReadRegularFileHeader(f.write(QStringLiteral("r2.fvu"), RegularFile().mid(0, 2) << QStringLiteral("junk")), state);
        QVERIFY(s.shown);

        // A failing batch header: the file header's TAN stays, the rest is empty, nothing is shown.
        s = ReadRegularFileHeader(f.write(QStringLiteral("r3.fvu"), {FileHeader(QStringLiteral("R"), kTan1), QStringLiteral("2^BH")}), state);
        QVERIFY(!s.shown);
        QCOMPARE(state.g_RegFileTan, kTan1);
        QVERIFY(state.g_RegFormNo.isEmpty());

        // An unopenable file clears the TAN as well and shows nothing.
        s = ReadRegularFileHeader(f.home.file(QStringLiteral("none.fvu")), state);
        QVERIFY(!s.shown);
        QVERIFY(state.g_RegFileTan.isEmpty());
    }

    // Lines may end in CR LF or LF alone.
    void lineEndings()
    {
        Files f;
        // Joined with LF and ended with one LF, then written through writeFile rather than
        // WriteFvu so the bytes hold LF alone.
        const QByteArray body = RegularFile().join(QLatin1Char('\n')).toLatin1() + '\n';
        const QString path = f.home.writeFile(QStringLiteral("lf.fvu"), body);
        WizardState state;
        QVERIFY(VerifyStatementFiles({path, {}}, state).ok);
        QCOMPARE(state.g_RegDeductorName, QStringLiteral("ACME TRADERS"));
    }
};

// QTEST_MAIN builds main to run every private slot; the moc include is needed because the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(TstFvuHeader)
#include "tst_fvuheader.moc"
