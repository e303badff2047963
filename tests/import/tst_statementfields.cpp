// The statement's bytes: lines and fields as the text readers give them, and each conversion of
// a field's bytes against the conversion of its text.
#include "import/StatementFields.h"
#include "import/StatementRecords.h"
#include "platform/Money.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "RefusingFiles.h"
#include "TestHome.h"
#include <QTest>
#include <bit>

using namespace mendora;
using namespace mendora::test;

namespace {

// Gives the bytes that the statement's text readers would see for this text, so that each byte
// conversion can be checked against the same conversion of the text.
QByteArray Encoded(const QString& text) { return EncodeCp1252(text); }
// Wraps the array's data pointer and size. Every test keeps the array in a named variable for as
// long as the view is used.
tds::Bytes View(const QByteArray& b) { return tds::Bytes(b.constData(), size_t(b.size())); }

// The outcome of a conversion that may refuse: its value as text, or "refused".
template <typename F>
QString Outcome(F convert)
{
    // Only RecordError becomes "refused"; any other exception escapes and fails the test. Two
    // conversions that both refuse compare equal, while one refusing and one giving a value do
    // not.
    try {
        return convert();
    } catch (const RecordError&) {
        return QStringLiteral("refused");
    }
}

// Besides plain amounts, these cover empty text, signs, leading zeros, long digit runs, spacing
// and tab or line ends, grouping, exponents, ampersand prefixes, repeated points, non-breaking
// spaces and non-ASCII characters. This exercises the refusals and edge results of each
// conversion, not only the common path.
const QStringList kNumberTexts = {
    QString(), QStringLiteral("0"), QStringLiteral("-0"), QStringLiteral("12"), QStringLiteral("0007"),
    QStringLiteral("-12.50"), QStringLiteral("1500.00"), QStringLiteral("0.1"), QStringLiteral("123456789.987654321"),
    QStringLiteral("99999999999"), QStringLiteral("999999999999"), QStringLiteral("12345678901234567890"),
    QStringLiteral("  12 "), QStringLiteral("1 500"), QStringLiteral("1,500.00"), QStringLiteral("12abc"),
    QStringLiteral("+7"), QStringLiteral(".5"), QStringLiteral("5."), QStringLiteral("-.5"), QStringLiteral("1e5"),
    QStringLiteral("1.5E-3"), QStringLiteral("2d2"), QStringLiteral("1e"), QStringLiteral("1e400"), QStringLiteral("&H1F"),
    QStringLiteral("&o17"), QStringLiteral("\t5\r\n"), QStringLiteral("1..2"), QStringLiteral("-"), QStringLiteral("."),
    QStringLiteral("1.00005"), QStringLiteral("1.000050"), QStringLiteral("0.00015"), QStringLiteral("2147483648"),
    QString(QChar(0xA0)) + QStringLiteral("5"), QStringLiteral("5") + QChar(0xA0), QStringLiteral("\u00e95"),
    QStringLiteral("12.5\u20ac"), QStringLiteral("-1e999"), QStringLiteral("1e-999"), QStringLiteral("&HFFFFFFFFFFFFFFFFFFFF")};

} // namespace

// Each test pairs a reader or conversion that works on bytes with its text counterpart and
// requires them to agree.
class TstStatementFields : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void linesAsTheLineReaderGivesThem_data()
    {
        // The rows cover CRLF and LF ends, a lone CR, empty lines, a last line without an end, an
        // empty file, high bytes, and lines of 100, 37 and 250 bytes that span several of the 16
        // to 64 byte blocks used below.
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("CRLF") << QByteArray("1^FH^a\r\n2^BH^b\r\n3^CD^c\r\n");
        QTest::newRow("LF") << QByteArray("one\ntwo\nthree\n");
        QTest::newRow("last line without an end") << QByteArray("one\r\ntwo");
        QTest::newRow("lone CR kept") << QByteArray("a\rb\r\nc\r\r\nd\r");
        QTest::newRow("empty lines") << QByteArray("\r\n\n\r\nx\r\n\r\n");
        QTest::newRow("empty file") << QByteArray();
        QTest::newRow("one line end") << QByteArray("\n");
        QTest::newRow("lines longer than a block")
            << QByteArray(100, 'a') + "\r\n" + QByteArray(37, 'b') + "\r\n" + QByteArray(250, 'c');
        QTest::newRow("Windows-1252 bytes") << QByteArray("Zo\xeb\x80^\xa0\x81\r\n\xff\xfe\n");
    }
    void linesAsTheLineReaderGivesThem()
    {
        QFETCH(QByteArray, content);
        TestHome home;
        const QString path = home.writeFile(QStringLiteral("lines.tds"), content);
        QStringList expected;
        // The text reader's lines are the reference, so the test only requires the byte reader to
        // agree with it, including what it does with a lone CR.
        LineReader text(path);
        QVERIFY(text.open());
        // The loop stops on any result other than Line, whether that is the end or a failure.
        for (QString line; text.next(line) == LineRead::Line;) expected << line;
        // Every block size from tiny (a CR and its LF in different blocks) to larger than the file.
        for (qsizetype block = 16; block <= 64; ++block) {
            LineBytesReader bytes(path, block);
            QVERIFY(bytes.open());
            QStringList lines;
            for (tds::Bytes line; bytes.next(line) == LineRead::Line;) lines << tds::Text(line);
            QCOMPARE(lines, expected);
        }
    }

    // Wherever a read fails, the reader gives the whole lines before it and then the failure: never
    // the end, and never the part of a line read before it as a last line.
    void aFailedReadIsNeverTheEnd()
    {
        TestHome home;
        // The content mixes CRLF and LF-only ends and finishes with a line that has no end.
        const QByteArray content = "1^FH^a\r\n2^BH^b\r\n3^CD^cc\n4^DD^dddd";
        const QString path = home.writeFile(QStringLiteral("lines.tds"), content);
        // Each value of room places the refusal at a different byte: inside a field, between a CR
        // and its LF, or at a line start.
        for (qsizetype room = 0; room < content.size(); ++room) {
            // Only pieces followed by a '\n' within the first room bytes are whole. For example,
            // room 10 reads "1^FH^a\r\n2^", which splits into "1^FH^a\r" and "2^", so only
            // "1^FH^a" is expected.
            const QList<QByteArray> whole = content.left(room).split('\n');
            QStringList expected;
            for (qsizetype i = 0; i + 1 < whole.size(); ++i)
                expected << QString::fromLatin1(whole[i]).remove(QLatin1Char('\r'));
            // One block is smaller than the file and one is larger than it.
            for (qsizetype block : {16, 4096}) {
                // The refusal is created before the reader and stays for the whole read loop, so
                // every read of this reader meets it.
                RefusingReads disk(room);
                LineBytesReader bytes(path, block);
                QVERIFY(bytes.open());
                QStringList lines;
                LineRead got;
                tds::Bytes line;
                while ((got = bytes.next(line)) == LineRead::Line)
                    lines << tds::Text(line);
                // The result after the whole lines must be Failed, never the end of the file.
                QCOMPARE(int(got), int(LineRead::Failed));
                QCOMPARE(lines, expected);
                QVERIFY(!bytes.errorString().isEmpty());
            }
            RefusingReads disk(room);
            bool ok = true;
            // The whole-file helpers must also report the failure: ok is false and there is no
            // count, rather than a short result.
            QCOMPARE(ReadAllLines(path, &ok), expected);
            QVERIFY(!ok);
            QCOMPARE(CountLines(path), std::nullopt);
        }
    }

    void fieldsAsTheTextSplitGivesThem_data()
    {
        QTest::addColumn<QString>("line");
        QTest::newRow("fields") << QStringLiteral("1^DD^x");
        QTest::newRow("empty") << QString();
        QTest::newRow("caret alone") << QStringLiteral("^");
        QTest::newRow("empty fields kept") << QStringLiteral("^a^^b^");
        QTest::newRow("Windows-1252 text") << QStringLiteral("\u20ac^Zo\u00eb^\u00ff");
    }
    void fieldsAsTheTextSplitGivesThem()
    {
        QFETCH(QString, line);
        // QString::split keeps empty fields, so an empty line is one empty field and "^" alone is
        // two.
        const QStringList expected = line.split(QLatin1Char('^'));
        const QByteArray bytes = Encoded(line);
        tds::Fields split;
        // One set of fields comes from the encoded bytes and one from the split texts. Both must
        // give the same texts and the same count.
        split.split(View(bytes));
        QCOMPARE(split.texts(), expected);
        tds::Fields assigned;
        assigned.assign(expected);
        QCOMPARE(assigned.texts(), expected);
        QCOMPARE(assigned.size(), split.size());
        // Field index 0 and index size+1 are both refused with RecordError.
        QVERIFY_THROWS_EXCEPTION(RecordError, tds::Field(split, split.size() + 1));
        QVERIFY_THROWS_EXCEPTION(RecordError, tds::Field(split, 0));
    }

    // Each conversion of the bytes gives what the conversion of the text gives, bit for bit.
    void numbersAsTheirTexts()
    {
        for (const QString& text : kNumberTexts) {
            const QByteArray b = Encoded(text);
            const tds::Bytes v = View(b);
            // Comparing the bits distinguishes -0.0 from 0.0, which == would treat as equal; the
            // "-0" row depends on this.
            QCOMPARE(std::bit_cast<quint64>(tds::Number(v)), std::bit_cast<quint64>(Val(text)));

            qint64 raw = 0;
            // PlainAmount may decline. When it accepts, Money::parse must accept too and hold the
            // same raw value. For example, "-1500.25" gives -15002500.
            if (tds::PlainAmount(v, &raw)) {
                const auto parsed = Money::parse(text);
                QVERIFY2(parsed.has_value(), qPrintable(text));
                QCOMPARE(raw, parsed->raw());
            }
            double d = 0;
            // When PlainDouble accepts, the text must count as numeric and must give the same
            // double as Qt's parse of the trimmed text.
            if (tds::PlainDouble(v, &d)) {
                QVERIFY2(IsNumeric(text), qPrintable(text));
                QCOMPARE(std::bit_cast<quint64>(d), std::bit_cast<quint64>(text.trimmed().toDouble()));
            }
            // The range is -32768 to 32767. Outcome compares values and refusals alike.
            QCOMPARE(Outcome([&] { return QString::number(tds::WholeNumber(v, -32768, 32767)); }),
                     Outcome([&] { return QString::number(tds::WholeNumber(text, -32768, 32767)); }));
        }
        // The quick forms cover what a statement mostly holds.
        qint64 raw = 0;
        // These pin the quick forms: a fifth decimal place, a twelve-digit whole part and a
        // leading space are all declined.
        QVERIFY(tds::PlainAmount("-1500.25", &raw));
        QCOMPARE(raw, qint64(-15002500));
        QVERIFY(!tds::PlainAmount("1.00005", &raw));
        QVERIFY(!tds::PlainAmount("999999999999", &raw));
        double d = 0;
        QVERIFY(tds::PlainDouble("900000.00", &d));
        QVERIFY(!tds::PlainDouble(" 1", &d));
    }

    void numbersAsCStrWritesThem()
    {
        const double values[] = {0.0, -0.0, 1.0, -57.0, 1000000.0, 1100000.0, 123456789012345.0, 999999999999999.0,
                                 1e15, -1e15, 1e16, 12.5, 0.1, 1e-5, -3.25};
        for (double value : values) {
            char buffer[24];
            tds::Bytes digits;
            // Adding 0.0 turns -0.0 into 0.0, so negative zero is expected to be written "0". A
            // decline is only allowed for a value with a fraction or with a magnitude of at least
            // 1e15.
            if (tds::WholeDigits(value, buffer, &digits))
                QCOMPARE(tds::Text(digits), QString::number(value + 0.0, 'g', 15));
            else
                QVERIFY(std::trunc(value) != value || std::fabs(value) >= 1e15);
        }
    }

    void datesAsTheirTexts_data()
    {
        QTest::addColumn<QString>("text");
        // The rows cover valid days, 29 February in a leap and a non-leap year, 31 February, zero
        // fields, month 13, wrong lengths, spaces, separators, letters and a superscript digit.
        for (const char* t : {"05062024", "31122023", "29022024", "29022023", "31022024", "00000000", "01010000", "01139999",
                              "050620241", "0506202", "5062024", " 5062024", "05062024 ", "0506 024", "05/06/2024",
                              "05-06-24", "", "        ", "3206", "ab062024", "0506\u00b2024"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void datesAsTheirTexts()
    {
        QFETCH(QString, text);
        const QByteArray b = Encoded(text);
        for (bool yearToEnd : {false, true}) {
            // For an invalid QDate, toString returns an empty string, so invalid results from both
            // sides compare as empty.
            QCOMPARE(Outcome([&] { return tds::DayMonthYear(View(b), yearToEnd).toString(Qt::ISODate); }),
                     Outcome([&] { return tds::DayMonthYear(text, yearToEnd).toString(Qt::ISODate); }));
        }
    }

    void wordsAsTheirTexts_data()
    {
        QTest::addColumn<QString>("text");
        // The rows cover case, surrounding spaces, near misses, and non-ASCII letters whose
        // upper-case forms differ from the ASCII words.
        for (const char* t : {"Y", "y", " y ", "Y ", "YY", "", " ", "N", "null", " NULL ", "Null", "NUL L", "\u00ff", "\u00dfY", "O", " O", "o"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void wordsAsTheirTexts()
    {
        QFETCH(QString, text);
        const QByteArray b = Encoded(text);
        for (const char* word : {"Y", "NULL"})
            QCOMPARE(tds::TrimmedIsUpper(View(b), word), VbTrim(text).toUpper() == QLatin1String(word));
        QCOMPARE(tds::TrimmedIs(View(b), "O"), VbTrim(text) == QLatin1String("O"));
        QCOMPARE(tds::IsBlank(View(b)), tds::IsBlank(text));
    }

    void textsAsUtf8()
    {
        QString all;
        // Every byte value except 0 is decoded on its own, then encoded back, so that every byte
        // value reaches AppendUtf8 and Text.
        for (int c = 1; c < 256; ++c) all += DecodeCp1252(QByteArray(1, char(c)));
        const QByteArray b = Encoded(all);
        std::string utf8;
        tds::AppendUtf8(View(b), utf8);
        QCOMPARE(QString::fromStdString(utf8), all);
        QCOMPARE(tds::Text(View(b)), all);
        // The bytes above 127 make the whole array non-ASCII.
        QVERIFY(!tds::IsAscii(View(b)));
        QVERIFY(tds::IsAscii("Payee 1^x"));
    }
};

// The tests show no windows, so no GUI application is created.
QTEST_GUILESS_MAIN(TstStatementFields)
#include "tst_statementfields.moc"
