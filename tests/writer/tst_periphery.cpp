/*
 * Exercises the writer's smaller helpers against fixed inputs: name cleaning, the ways WriterState
 * writes a record, RecordBytes, HeldLines with its spill file, state names, the Form 27A RTF
 * builder and the CSI download page. Cases that write files get a fresh TestHome folder. Record
 * cases build their own Session and WriterState and point out or held at a LineWriter or HeldLines
 * before writing. QTest runs each twin slot once per row listed in its _data slot, and QFETCH
 * reads that row's columns back. FakeServices sets the clock and collects messages, and
 * RefusingFiles makes chosen file operations fail.
 */
#include "writer/CsiPage.h"
#include "writer/Form27A.h"
#include "writer/RecordBytes.h"
#include "writer/WriterState.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "platform/TextFile.h"
#include "RefusingFiles.h"
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTest>

#include <cerrno>
#include <limits>

using namespace mendora;

class TstPeriphery : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Output folder names keep letters and digits only: no separators, no control characters.
    void cleanFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("clean");
        // The expected name keeps dots but drops the space, parentheses, slash and backslash, so
        // "A.B. (India) Ltd/..\x" becomes "A.B.IndiaLtd..x" and the two dots end up inside one
        // name with no separator beside them.
        QTest::newRow("separators") << "A.B. (India) Ltd/..\\x" << "A.B.IndiaLtd..x";
        // A bare carriage return is dropped rather than turned into a space, so the two words
        // join.
        QTest::newRow("carriage return") << "HEADPOST\rOFFICE" << "HEADPOSTOFFICE";
        QTest::newRow("line feed and tab") << "A\nB\tC" << "ABC";
    }
    void cleanFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, clean);
        QCOMPARE(mendora::CleanFileName(name), clean);
    }
    // Every way a record is written keeps one field per field and one record per line.
    void recordsKeepTheirFields()
    {
        Session s;
        WriterState w(s);
        // writeRecord supplies the leading number itself ("1" here). Inside a field "^" becomes a
        // space and CR LF becomes two spaces, one per character, and with true the record ends in
        // a trailing "^".
        w.writeRecord({QStringLiteral("S16"), QStringLiteral("a^b"), QStringLiteral("c\r\nd")}, true);
        // The later calls take their number from lineNo, so it is advanced by hand before each
        // one.
        ++w.lineNo;
        // With false no closing "^" is added, so the record ends in the space that the field's own
        // "^" became: "2^BH^HEAD POST ".
        w.writeFields({QString::number(w.lineNo), QStringLiteral("BH"), QStringLiteral("HEAD\rPOST^")}, false);
        ++w.lineNo;
        // Only the piece passed through RecordField has its "^" blanked ("x^y" gives "x y"). The
        // raw tail keeps its separators while its line feed turns into a space, giving "3^DD^x y^z
        // ^".
        w.writeLine(QString::number(w.lineNo) + QStringLiteral("^DD^") + RecordField(QStringLiteral("x^y")) + QStringLiteral("^z\n^"));
        ++w.lineNo;
        const QByteArray composed("4^DD^a\rb\nc\xe9^");
        // The byte form blanks CR and LF the same way and reads the 0xE9 byte back as "é" in
        // w.lines.
        w.writeLine(QByteArrayView(composed));
        QCOMPARE(composed, QByteArray("4^DD^a\rb\nc\xe9^"));   // blanked in a copy
        // w.lines keeps every written line as text, without a line ending, in the order of the
        // calls.
        QCOMPARE(w.lines, (QStringList{QStringLiteral("1^S16^a b^c  d^"), QStringLiteral("2^BH^HEAD POST "),
                                       QStringLiteral("3^DD^x y^z ^"), QStringLiteral("4^DD^a b c\u00e9^")}));
        // A field with nothing to blank comes back unchanged.
        QCOMPARE(RecordField(QStringLiteral("plain")), QStringLiteral("plain"));
    }

    // A record composed in pieces keeps every piece in order as its buffer grows, and writes
    // numbers as QByteArray::number does.
    void recordBytes()
    {
        RecordBytes rec(3);
        QByteArray expected;
        // The extremes test the digit conversion at both ends. The negative extreme has no
        // positive counterpart in qint64, so a conversion that negated it first would overflow.
        const qint64 numbers[] = {0, 7, -7, 1234567890123LL, std::numeric_limits<qint64>::max(),
                                  std::numeric_limits<qint64>::min()};
        // Fifty rounds of more than 60 bytes each make the record grow again and again, with every
        // kind of append mixed in.
        for (int round = 0; round < 50; ++round) {
            for (qint64 n : numbers) {
                rec.appendNumber(n);
                expected += QByteArray::number(n);
            }
            rec += '^';
            // round % 5 runs from 0 to 4, so every fifth round appends a count of zero, which must
            // add nothing.
            rec.append(round % 5, '^');
            rec.append("DD", 2);
            // The 0xE9 byte goes in as a raw byte, with no text conversion.
            rec += QByteArrayView("Caf\xe9");
            expected += '^' + QByteArray(round % 5, '^') + "DD" + "Caf\xe9";
            // Checking the size every round pins a lost or doubled piece to the round where it
            // happened.
            QCOMPARE(rec.size(), expected.size());
        }
        QCOMPARE(rec.view(), QByteArrayView(expected));
        // After clear only what follows is held, so no earlier byte may appear before "x".
        rec.clear();
        rec.append("x", 1);
        QCOMPARE(rec.view(), QByteArrayView("x"));
    }

    // Held lines reach the file and the kept lines whole and in order, from memory and from the
    // temporary file they spill into, however the reading back cuts them.
    void heldLinesKeepTheirOrder_data()
    {
        // Both values go straight to HeldLines. The row names say which settings make the forty
        // lines spill to a temporary file and which make the read-back cut them.
        QTest::addColumn<int>("inMemory");
        QTest::addColumn<int>("chunk");
        // With 1 << 20 for both, the short lines stay in memory. A limit of 64 makes them spill,
        // and a chunk of 7, shorter than any of these lines, ends reads in the middle of lines, so
        // the pieces must be joined.
        QTest::newRow("all in memory") << (1 << 20) << (1 << 20);
        QTest::newRow("spilled, read back whole") << 64 << (1 << 20);
        QTest::newRow("spilled, read back in pieces that cut lines") << 64 << 7;
    }
    void heldLinesKeepTheirOrder()
    {
        QFETCH(int, inMemory);
        QFETCH(int, chunk);
        test::TestHome home;
        const QString path = QDir(home.path()).filePath(QStringLiteral("out.txt"));
        LineWriter out(path);
        QVERIFY(out.open());
        Session s;
        WriterState w(s);
        // Connecting the LineWriter makes every line, held or direct, also reach the file checked
        // at the end.
        w.out = &out;
        QStringList expected;
        {
            // HeldLines lives only in this block, so it is gone before the lines and the file are
            // compared.
            HeldLines held(inMemory, chunk);
            w.held = &held;
            for (int i = 1; i <= 40; ++i) {
                // Numbers start at 2 because the "1^CD^" line written after the holding must come
                // first. The "é" checks that the Windows-1252 bytes come back as the same text.
                const QString line = QStringLiteral("%1^DD^Caf\u00e9 %2^").arg(i + 1).arg(i);
                w.writeLine(EncodeCp1252(line));
                expected << line;
            }
            // held is cleared before the direct write, so that line goes past HeldLines straight
            // to w.
            w.held = nullptr;
            QVERIFY(w.lines.isEmpty());
            w.writeLine(QStringLiteral("1^CD^"));
            // release passes every held line on to w after the CD line, whether it sits in memory
            // or in the spill file.
            held.release(w);
        }
        // The CD line goes in front, matching the order in which w received the lines.
        expected.prepend(QStringLiteral("1^CD^"));
        QCOMPARE(w.lines, expected);
        QVERIFY(out.close());
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The file ends each line, the last included, with CR LF and is encoded in Windows-1252
        // like the input.
        QCOMPARE(f.readAll(), EncodeCp1252(expected.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    }

    // Held lines spilled to a scratch file on a disk that refuses it, or whose reads of it fail:
    // the writer stops with the fault and the place it concerns (the scratch's folder, the file
    // read back), never with a statement short of them.
    void heldLinesOnARefusingDisk_data()
    {
        QTest::addColumn<bool>("readsFail");
        QTest::newRow("the scratch not written") << false;
        QTest::newRow("the scratch not read back") << true;
    }
    void heldLinesOnARefusingDisk()
    {
        QFETCH(bool, readsFail);
        test::TestHome home;
        const QString scratch = home.file(QStringLiteral("tmp"));
        QVERIFY(QDir().mkpath(scratch));
        // TMPDIR is pointed at the scratch folder so the spill file is created where RefusingFiles
        // acts. The guard restores the old value, or unsets it when there was none, even when a
        // failed check returns from the slot early.
        const QByteArray tmp = qgetenv("TMPDIR");
        qputenv("TMPDIR", QFile::encodeName(scratch));
        const auto restore = qScopeGuard([&] { tmp.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", tmp); });
        const QString path = home.file(QStringLiteral("out.txt"));
        LineWriter out(path);   // on the real disk: only the scratch's is the refusing one
        QVERIFY(out.open());
        Session s;
        WriterState w(s);
        w.out = &out;
        // The errno decides which fault the writer must report: ENOSPC in the write row becomes
        // DiskFull and EIO in the read row becomes ReadFailed, as the catch checks.
        test::RefusingFiles refusing(readsFail ? qint64(1) << 40 : 0, false, readsFail ? EIO : ENOSPC);
        // Only reads inside the scratch folder fail, so in this row the spill is written and the
        // failure comes when release reads it back.
        if (readsFail)
            refusing.refuseReadsIn(scratch);
        HeldLines held(64, 1 << 20);
        try {
            w.held = &held;
            for (int i = 1; i <= 40; ++i)
                w.writeLine(EncodeCp1252(QStringLiteral("%1^DD^%2^").arg(i + 1).arg(i)));
            w.held = nullptr;
            held.release(w);
            // Reaching this line means release finished without a WriterError, which counts as a
            // failure.
            QFAIL("the held lines went through");
        } catch (const WriterError& e) {
            // A refusal count above zero ties the error to the refused operation rather than to
            // some other failure.
            QVERIFY(refusing.refusals() > 0);
            QCOMPARE(e.fault(), readsFail ? StorageFault::ReadFailed : StorageFault::DiskFull);
            // A failed read names the spill file itself, whose name is not known in advance, so
            // only the folder prefix is checked. A full disk names the folder.
            if (readsFail)
                QVERIFY2(e.place().startsWith(QStringLiteral("the file ") + QDir::toNativeSeparators(scratch) + QLatin1Char('/')),
                         qPrintable(e.place()));
            else
                QCOMPARE(e.place(), QStringLiteral("the folder ") + QDir::toNativeSeparators(scratch));
        }
    }

    void stateCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        // A leading zero changes nothing, so "7" and "07" give the same name. 99 has its own text,
        // while a code outside the table, an empty code or a state's name gives "--".
        QTest::newRow("7") << "7" << "DADRA & NAGAR HAVELI";
        QTest::newRow("07") << "07" << "DADRA & NAGAR HAVELI";
        QTest::newRow("99") << "99" << "99-FOR NRI";
        QTest::newRow("38") << "38" << "--";
        QTest::newRow("empty") << "" << "--";
        QTest::newRow("name") << "MAHARASHTRA" << "--";
        QTest::newRow("19") << "19" << "MAHARASHTRA";
    }
    void stateCode()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QCOMPARE(StateCode(code), name);
    }

    void placeholders_data()
    {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("plain");
        // Matching ignores letter case ("@Pname" is found by "@PName"), and RTF "\par" comes out
        // as a line feed in the plain text.
        QTest::newRow("letter case ignored") << "Name: @Pname\\par" << "@PName" << "Name: R. K. Iyer\n";
        // Only the first occurrence is replaced, and the second "@TAN" stays.
        QTest::newRow("first occurrence only") << "@TAN and @TAN" << "@TAN" << "R. K. Iyer and @TAN";
        QTest::newRow("at the very start") << "@PName." << "@PName" << "R. K. Iyer.";
        // "@PName1" is longer than the placeholder and stays. Only the whole word "@PName"
        // matches.
        QTest::newRow("prefix is not a match") << "I, @PName1 / @PName" << "@PName" << "I, @PName1 / R. K. Iyer";
        // A placeholder whose letters are split by a formatting group is still found and replaced,
        // group included, with no trace of "@CoName" left.
        QTest::newRow("split by formatting") << "x @Co{\\b Name} y" << "@CoName" << "x R. K. Iyer y";
        QTest::newRow("missing") << "nothing here" << "@TAN" << "nothing here";
    }
    void placeholders()
    {
        QFETCH(QString, body);
        QFETCH(QString, placeholder);
        QFETCH(QString, plain);
        Form27ABuilder b;
        // The body sits after a minimal RTF header with a font table, so plainText yields only the
        // body's own text.
        b.document().setSource(QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0 Tahoma;}}\\f0 ") + body + QStringLiteral("}"));
        b.replacePlaceholder(placeholder, QStringLiteral("R. K. Iyer"));
        QCOMPARE(b.document().plainText(), plain);
    }

    void valuesAreEscapedForRtf()
    {
        Form27ABuilder b;
        b.document().setSource(QStringLiteral("{\\rtf1\\ansi Name: @CoName}"));
        // The value carries braces and a backslash, which are RTF syntax, plus characters outside
        // ASCII.
        const QString evil = QStringLiteral("A{\\b} & Caf\u00e9 \u20b9");
        b.replacePlaceholder(QStringLiteral("@CoName"), evil);
        // Plain text equal to the value shows that the braces and backslash were kept as text, not
        // read as a group or a control word.
        QCOMPARE(b.document().plainText(), QStringLiteral("Name: ") + evil);
        // In the source, each brace and the backslash get a backslash in front.
        QVERIFY(b.document().source().contains(QStringLiteral("A\\{\\\\b\\}")));
    }

    void builtInTemplateHoldsThePersonPlaceholders()
    {
        Form27ABuilder b;
        // The builder's own document already holds these placeholders before any template is read.
        for (const char* p : {"@PName", "@PName1", "@PName2", "@PState", "@From", "@To", "@TodayDate"})
            QVERIFY2(b.document().findWhole(QLatin1String(p)) >= 0, p);
        // "@Branch" is absent here, though the shipped template checked next has it.
        QCOMPARE(b.document().findWhole(QStringLiteral("@Branch")), -1);
    }

    void shippedTemplateHoldsEveryPlaceholder()
    {
        bool ok = false;
        // The shipped template is read from the source tree as lines rejoined with line feeds, and
        // ok must report that the read succeeded.
        const QString rtf = ReadAllLines(test::SourcePath(QStringLiteral("resources/RFormat.sys")), &ok).join(QLatin1Char('\n'));
        QVERIFY(ok);
        RtfText doc(rtf);
        for (const char* p : {"@From", "@To", "@TAN", "@PAN", "@Branch", "@mForm", "@FinYear", "@AssYear", "@RRRNo", "@CoName",
                              "@Type", "@CoAdd1", "@CoAdd2", "@CoAdd3", "@CoAdd4", "@CoAdd5", "@CoState", "@CoPin", "@CoPhone",
                              "@Coemail", "@PName", "@PName1", "@PName2", "@PAdd1", "@PAdd2", "@PAdd3", "@PAdd4", "@PAdd5",
                              "@PState", "@PPin", "@PPhone", "@Pemail", "@Designation", "@Place", "@TodayDate", "@ChlnAmtC2",
                              "@NoPersonC3", "@GrossAmtC3", "@TdsAmtC3", "@ChlnAmtC3", "@NoPersonC4", "@NoPersonC5",
                              "@NoPersonC9", "@GrossAmtC9", "@TdsAmtC9", "@ChlnAmtC9"})
            QVERIFY2(doc.findWhole(QLatin1String(p)) >= 0, p);
    }

    void buildFillsTheTemplate()
    {
        test::TestHome home;
        test::FakeServices fakes;
        // A fixed clock makes "@TodayDate" fill as 05/02/2024.
        fakes.clock.current = QDateTime(QDate(2024, 2, 5), QTime(9, 0));
        Session s;
        // Q3 of 2023-2024 gives the period 01/10/2023 to 31/12/2023 seen in the expected text.
        test::FixtureDb fx(home, s, QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        const ColumnValues filed = {{"tan", "ABCD12345E"}, {"coname", "Old Name"}, {"Status", "K"}, {"add5", "PUNE"},
                                    {"ppin", "411001"}, {"desig", "Director"}};
        // The stored Parameter row supplies TAN, name, place and designation: coname shows under
        // "(a) Name" and add5 as "Place : PUNE". No phone is stored, so the telephone prints "-".
        fx.row(QStringLiteral("Parameter"), filed);
        s.g_RRRNo = QStringLiteral("123456789012345");
        WriterState w(s);
        // deductorRow adds the person and two state codes, which come out as names ("7" and "19").
        // The braces in add1 survive as text.
        w.deductorRow = {{"person", "R. K. Iyer"}, {"pstate", "19"}, {"state", "7"}, {"add1", "12 {Main} Road"}};
        // Amounts print as stored, without forced decimals ("1234.5"), and the unset C9 row prints
        // zeros.
        w.chlnAmtC2 = *Money::parse(QStringLiteral("1500"));
        w.grossAmtC3 = *Money::parse(QStringLiteral("1234.5"));
        w.noPersonC3 = 3;
        // The path ends in .pdf, but the document is written as the .rtf of the same name and read
        // back below.
        w.form27APath = home.file(QStringLiteral("27A_ABCD12345E_26Q_Q3_202324.pdf"));
        Form27ABuilder b;
        QVERIFY(b.build(s, w));
        QCOMPARE(fakes.messages.texts(), QStringList());   // RFormat.sys ships in the program folder
        bool ok = false;
        const QString rtf = ReadAllLines(home.file(QStringLiteral("27A_ABCD12345E_26Q_Q3_202324.rtf")), &ok).join(QLatin1Char('\n'));
        QVERIFY(ok);
        const QString plain = RtfText(rtf).plainText();
        for (const char* expected : {"From\t01/10/2023\tTo\t31/12/2023", "@TAN\tABCD12345E", "(a) Name\tOld Name",
                                     "Previous Receipt Number\t123456789012345", "Flat No.\t12 {Main} Road",
                                     "State\tDADRA & NAGAR HAVELI", "State\tMAHARASHTRA", "Telephone No.\t-",
                                     "I, R. K. Iyer , hereby", "Place : PUNE", "Date   : 05/02/2024", "C2\t\t\t\t1500",
                                     "C3\t3\t1234.5\t0\t0", "C9\t0\t0\t0\t0"}) {
            // The "@TAN" entry is checked under the label "Tax Deduction Account No." instead.
            if (QLatin1String(expected).startsWith(QLatin1String("@TAN"))) {
                QVERIFY(plain.contains(QStringLiteral("Tax Deduction Account No.\tABCD12345E")));
                continue;
            }
            QVERIFY2(plain.contains(QLatin1String(expected)), expected);
        }
        QVERIFY(!plain.contains(QLatin1Char('@')));

        // Without the template the builder says so and still writes the document.
        QFile::remove(home.file(QStringLiteral("RFormat.sys")));
        // A new builder is used so nothing from the first build carries over. The missing template
        // must give exactly one message, shown as Critical.
        Form27ABuilder again;
        QVERIFY(again.build(s, w));
        QCOMPARE(fakes.messages.texts(), QStringList{QStringLiteral("System File for Form27A is missing")});
        QCOMPARE(fakes.messages.shown[0].icon, MsgIcon::Critical);
    }

    void outputPathMatchesContent()
    {
        // Only the extension changes, and the folders and name stay.
        QCOMPARE(Form27AOutputPath(QStringLiteral("/x/Revised/26Q/27A_ABCD12345E_26Q_Q3_202324.pdf")),
                 QStringLiteral("/x/Revised/26Q/27A_ABCD12345E_26Q_Q3_202324.rtf"));
    }

    void csiTemplateMarkers_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QString>("expected");
        // Both rows expect the period from 01/04/2023, the start of 2023-2024, up to the given
        // date, in T_ and H_ markers alike, so 30 June does not change the result.
        QTest::newRow("before 30 June") << QDate(2024, 6, 29) << "ABCD12345E 01/04/2023-29/06/2024 01/04/2023-29/06/2024";
        QTest::newRow("after 30 June") << QDate(2024, 7, 1) << "ABCD12345E 01/04/2023-01/07/2024 01/04/2023-01/07/2024";
    }
    void csiTemplateMarkers()
    {
        QFETCH(QDate, today);
        QFETCH(QString, expected);
        const QString tmpl = QStringLiteral("TAN_OF_DEDUCTOR T_FROM_DT_DD/T_FROM_DT_MM/T_FROM_DT_YY-T_TO_DT_DD/T_TO_DT_MM/T_TO_DT_YY "
                                            "H_FROM_DT_DD/H_FROM_DT_MM/H_FROM_DT_YY-H_TO_DT_DD/H_TO_DT_MM/H_TO_DT_YY");
        QCOMPARE(FillCsiDownloadTemplate(tmpl, QStringLiteral("ABCD12345E"), QStringLiteral("2023-2024"), today), expected);
        // A lower-case marker is not replaced, so the text comes back unchanged and the TAN
        // containing "<" is never inserted.
        QCOMPARE(FillCsiDownloadTemplate(QStringLiteral("tan_of_deductor <b>"), QStringLiteral("AB<CD"), QStringLiteral("2023-2024"), today),
                 QStringLiteral("tan_of_deductor <b>"));
    }

    void csiPagePreparation()
    {
        test::TestHome home(false);
        const QString out = home.file(QStringLiteral("out"));
        QDir().mkpath(out);
        // Old download files of this TAN are removed whether named in upper or lower case or with
        // a suffix. The file named by the TAN alone is still present afterwards, and another TAN's
        // file remains.
        home.writeFile(QStringLiteral("out/ABCD12345E.csi"), "tan alone");
        home.writeFile(QStringLiteral("out/ABCD12345E_1.CSI"), "old");
        home.writeFile(QStringLiteral("out/abcd12345eX.csi"), "old, lower case");
        home.writeFile(QStringLiteral("out/ZZZZ12345E_1.csi"), "other TAN");
        // The Temp_ page is the template, and its markers are filled into CsiDownload.htm in the
        // same folder.
        home.writeFile(QStringLiteral("Temp_CsiDownload.htm"), "<p>TAN_OF_DEDUCTOR</p>");
        const auto r = PrepareCsiDownloadPage(home.path(), out, QStringLiteral("ABCD12345E"), QStringLiteral("2023-2024"), QDate(2024, 5, 2));
        QVERIFY2(r.ok, qPrintable(r.error));
        QVERIFY(QFile::exists(home.file(QStringLiteral("out/ABCD12345E.csi"))));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("out/ABCD12345E_1.CSI"))));
        QVERIFY(!QFile::exists(home.file(QStringLiteral("out/abcd12345eX.csi"))));
        QVERIFY(QFile::exists(home.file(QStringLiteral("out/ZZZZ12345E_1.csi"))));
        QCOMPARE(r.pagePath, home.file(QStringLiteral("CsiDownload.htm")));
        QFile page(r.pagePath);
        QVERIFY(page.open(QIODevice::ReadOnly));
        QCOMPARE(page.readAll(), QByteArray("<p>ABCD12345E</p>"));

        // With the template gone, preparation still succeeds and writes a new
        // Temp_CsiDownload.htm.
        QFile::remove(home.file(QStringLiteral("Temp_CsiDownload.htm")));
        const auto empty = PrepareCsiDownloadPage(home.path(), out, QStringLiteral("ABCD12345E"), QStringLiteral("2023-2024"), QDate(2024, 5, 2));
        QVERIFY(empty.ok);
        QVERIFY(QFile::exists(home.file(QStringLiteral("Temp_CsiDownload.htm"))));
    }
};

// QTEST_GUILESS_MAIN builds a main that runs every private slot under a QCoreApplication, with no
// GUI.
QTEST_GUILESS_MAIN(TstPeriphery)
#include "tst_periphery.moc"
