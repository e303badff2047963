// .xlsx parts read by the streaming parser under the work meter: parts in UTF-16, tags that cost
// by what they hold, tokens that span the pieces the parser is given. Each shape is read or
// refused by name within the memory bound, and the meter calls progress within a fixed amount of
// work however the shape goes. The shared string table: bounded by what it holds, not by its
// entries, and counted as it is held.
#include "platform/Workbook.h"
#include "platform/workbook/WorkbookFormats.h"
#include "platform/workbook/xlsx/XlsxXml.h"
#include "MemoryGrowth.h"
#include "WorkbookFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace mendora;
using namespace mendora::test;
using Kind = WorkbookError::Kind;

namespace {

constexpr long kWorkbookMemoryMb = 512;
// The most work the meter may count between two progress calls.
constexpr qint64 kLongestStretch = WorkMeter::kPace + xlsx::PartXml::kMostUnits;

enum class Shape {
    Utf16Attributes,      // UTF-16: 100,000 attributes on row 1, names holding U+4E3E ('>' in a byte)
    Utf16Declarations,    // UTF-16: 100,000 namespace declarations on the root, then 20,000 rows
    Utf16StringLittle,    // UTF-16 shared strings (little-endian): U+4F3C ('<' in a byte) and 200 '='
    Utf16StringBig,       // the same, big-endian
    RowsOfAttributes,     // 20,000 rows of 128 attributes each
    TokenAtCeiling,       // an attribute value that makes its tag as long as a token may be
    TokenPastCeiling,     // one a piece past that
};

bool Make(Shape shape, const QString& path)
{
    constexpr qint64 kTag = 40;   // the rest of the tag around the long value
    switch (shape) {
    case Shape::Utf16Attributes: return XlsxUtf16TagAttributes(path, 100000);
    case Shape::Utf16Declarations: return XlsxUtf16Declarations(path, 100000, 20000);
    case Shape::Utf16StringLittle: return XlsxUtf16SharedString(path, false);
    case Shape::Utf16StringBig: return XlsxUtf16SharedString(path, true);
    case Shape::RowsOfAttributes: return XlsxRowsOfAttributes(path, 20000, xlsx::limits::kTagAttributes);
    case Shape::TokenAtCeiling: return XlsxLongToken(path, limits::kTokenBytes - kTag, 1000);
    case Shape::TokenPastCeiling:
        return XlsxLongToken(path, limits::kTokenBytes + 2 * xlsx::PartXml::kPieceBytes, 1000);
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Shape)

class TstWorkbookXlsx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each shape is refused with its reason, or read, within the memory bound; the meter counts
    // the work, and no stretch of it between two progress calls passes a fixed amount.
    void shapesUnderTheMeter_data()
    {
        QTest::addColumn<Shape>("shape");
        QTest::addColumn<int>("rows");          // rows read before the end or the refusal
        QTest::addColumn<QString>("refusal");   // empty: read to the end
        QTest::newRow("UTF-16: 100,000 attributes on a row") << Shape::Utf16Attributes << 0 << "a tag with more than 128 attributes";
        QTest::newRow("UTF-16: 100,000 namespace declarations, 20,000 rows")
            << Shape::Utf16Declarations << 0 << "more than 128 namespace declarations in scope";
        QTest::newRow("UTF-16 shared string, little-endian") << Shape::Utf16StringLittle << 1 << "";
        QTest::newRow("UTF-16 shared string, big-endian") << Shape::Utf16StringBig << 1 << "";
        QTest::newRow("20,000 rows of 128 attributes") << Shape::RowsOfAttributes << 20000 << "";
        QTest::newRow("a token at the ceiling, then 1,000 rows") << Shape::TokenAtCeiling << 1001 << "";
        QTest::newRow("a token past the ceiling") << Shape::TokenPastCeiling << 0 << "an item larger than a workbook can hold";
    }
    void shapesUnderTheMeter()
    {
        QFETCH(Shape, shape);
        QFETCH(int, rows);
        QFETCH(QString, refusal);
        QTemporaryDir dir;
        const QString path = dir.filePath("shape.xlsx");
        QVERIFY(Make(shape, path));
        QVERIFY(QFileInfo(path).size() < (4 << 20));
        MemoryGrowth growth;
        int calls = 0;
        auto progress = [&](int) { return ++calls > 0; };
        WorkbookError error;
        auto book = Workbook::open(path, error, progress);
        QVERIFY2(book, qPrintable(error.detail));
        auto sheet = book->sheet(0, error);
        QVERIFY2(sheet, qPrintable(error.detail));
        sheet->setProgress(progress);
        int read = 0;
        QString first;
        while (const SheetRow* row = sheet->nextRow()) {
            if (read++ == 0)
                first = row->cell(1).text();
        }
        QCOMPARE(read, rows);
        if (refusal.isEmpty()) {
            QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
        } else {
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            QVERIFY2(sheet->error().detail.contains(refusal), qPrintable(sheet->error().detail));
        }
        if (shape == Shape::Utf16StringLittle || shape == Shape::Utf16StringBig)
            QCOMPARE(first, Utf16SharedText());
        const WorkMeter& meter = book->workMeter();
        QVERIFY(meter.used() > 0);
        QVERIFY2(meter.longestStretch() <= kLongestStretch, qPrintable(QString::number(meter.longestStretch())));
        QVERIFY2(calls >= meter.used() / kLongestStretch, qPrintable(QStringLiteral("%1 calls for %2").arg(calls).arg(meter.used())));
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // A token at the ceiling, given to the parser in many pieces, costs a few times its bytes, not
    // its bytes for each piece.
    void tokenAcrossPiecesCostsItsBytes()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("token.xlsx");
        QVERIFY(Make(Shape::TokenAtCeiling, path));
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY(book);
        const qint64 before = book->workMeter().used();
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        while (sheet->nextRow()) {}
        QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
        const qint64 units = book->workMeter().used() - before;
        QVERIFY(limits::kTokenBytes > 8 * xlsx::PartXml::kPieceBytes);   // many pieces
        QVERIFY2(units >= limits::kTokenBytes && units < 4 * limits::kTokenBytes, qPrintable(QString::number(units)));
    }

    // The ceilings on a tag count the real characters however the part is cut into pieces: a tag
    // at the ceiling reads and one past it is refused wherever it falls across the first piece's
    // end, in UTF-8 and in UTF-16; markup inside a comment and escaped in a value counts nothing.
    void tagCeilingsAcrossPieces_data()
    {
        QTest::addColumn<bool>("utf16");
        QTest::addColumn<int>("before");   // bytes of the tag before the first piece's end
        for (bool utf16 : {false, true})
            for (int before : {1, 2, 3, 4, 8, 13, 78, 502, 1002})
                if (!utf16 || before % 2 == 0)
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2 bytes before").arg(utf16 ? "UTF-16" : "UTF-8").arg(before)))
                        << utf16 << before;
    }
    void tagCeilingsAcrossPieces()
    {
        QFETCH(bool, utf16);
        QFETCH(int, before);
        const int most = xlsx::limits::kTagAttributes;
        const QByteArray comment = "<!-- <row" + QByteArray(" b=\"\"").repeated(most + 1) + "> -->";
        for (int attributes : {most, most + 1}) {
            QByteArray tag = "<row r=\"2\"";
            for (int k = 1; k < attributes; ++k)
                tag += " a" + QByteArray::number(k) + "=\"x&gt;\"";
            tag += "><c><v>2</v></c></row>";
            // A comment of `fill` spaces before the tag moves it.
            auto part = [&](qsizetype fill) {
                const QByteArray xml = Worksheet("<row r=\"1\"><c><v>1</v></c></row>" + comment + "<!--" + QByteArray(fill, ' ') + "-->"
                                                 + tag);
                return utf16 ? Utf16(xml, false) : xml;
            };
            const QByteArray start = utf16 ? QByteArray("<\0r\0o\0w\0 \0r\0=\0\"\0\x32", 17) : QByteArray("<row r=\"2");
            const qsizetype unit = utf16 ? 2 : 1;
            const qsizetype at = part(0).indexOf(start);
            const qsizetype want = xlsx::PartXml::kPieceBytes - before;
            QVERIFY(at > 0 && want > at && (want - at) % unit == 0);
            const QByteArray bytes = part((want - at) / unit);
            QCOMPARE(bytes.indexOf(start), want);
            QTemporaryDir dir;
            const QString path = dir.filePath("cut.xlsx");
            QVERIFY(WriteXlsxParts(path, bytes));
            WorkbookError error;
            auto book = Workbook::open(path, error);
            QVERIFY2(book, qPrintable(error.detail));
            auto sheet = book->sheet(0, error);
            QVERIFY(sheet);
            int read = 0;
            while (sheet->nextRow())
                ++read;
            if (attributes <= most) {
                QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
                QCOMPARE(read, 2);
            } else {
                QCOMPARE(read, 1);
                QVERIFY2(sheet->error().detail.contains(QLatin1String("attributes")), qPrintable(sheet->error().detail));
            }
        }
    }

    // The shared strings of a million rows of five cells, each a text of its own: five million
    // entries are read within the memory bound, and a row every thousand shows its own texts.
    void manyDistinctSharedStrings()
    {
        constexpr qint64 kRows = 1 << 20, kStep = 1024;
        constexpr int kColumns = 5;
        QTemporaryDir dir;
        const QString path = dir.filePath("texts.xlsx");
        QVERIFY(XlsxDistinctTexts(path, kRows, kColumns, kStep));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        qint64 rows = 0;
        while (const SheetRow* row = sheet->nextRow()) {
            const qint64 r = row->number();
            if ((r != rows * kStep + 1 && r != kRows) || row->size() != kColumns)
                QFAIL(qPrintable(QStringLiteral("row %1").arg(r)));
            for (int c = 1; c <= kColumns; ++c)
                if (row->cell(c).text() != QLatin1String(DistinctText((r - 1) * kColumns + c - 1)))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2: %3").arg(r).arg(c).arg(row->cell(c).text())));
            ++rows;
        }
        QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
        QCOMPARE(rows, kRows / kStep + 1);
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // Long shared strings of one-, two-, three- and four-byte characters: what the budget counts
    // for them is what the process holds, and each reads as it always has (a byte order mark at
    // its start left out).
    void sharedStringsCountedAsHeld_data()
    {
        QTest::addColumn<QString>("character");
        QTest::addColumn<bool>("byteOrderMark");
        QTest::newRow("one byte") << QStringLiteral("a") << false;
        QTest::newRow("two bytes") << QStringLiteral("\u0436") << false;
        QTest::newRow("three bytes") << QStringLiteral("\u4e2d") << false;
        QTest::newRow("four bytes") << QString::fromUcs4(U"\U0001F600") << false;
        QTest::newRow("three bytes after a byte order mark") << QStringLiteral("\u4e2d") << true;
    }
    void sharedStringsCountedAsHeld()
    {
        QFETCH(QString, character);
        QFETCH(bool, byteOrderMark);
        constexpr int kStrings = 20000;
        const QString text = character.repeated(1020 / character.size());   // 1,020 units of UTF-16
        const QByteArray entry = (byteOrderMark ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + text.toUtf8();
        QTemporaryDir dir;
        const QString path = dir.filePath("long.xlsx");
        const QByteArray sheetXml = Worksheet("<row r=\"1\"><c t=\"s\"><v>" + QByteArray::number(kStrings - 1) + "</v></c></row>");
        QVERIFY(WriteXlsxZip(path, {{}, sheetXml, {}, 0, {}},
                             {{}, "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">",
                              "<si><t>" + entry + "</t></si>", kStrings, "</sst>"}));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        const double counted = double(book->memoryBudget().used()) / (1 << 20);
        const double held = growth.heldMb();
        QVERIFY2(held <= counted * 1.05 + 1 && counted <= held * 1.05 + 1,
                 qPrintable(QStringLiteral("counted %1 MiB, held %2 MiB").arg(counted).arg(held)));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        QCOMPARE(sheet->row(1)->cell(1).text(), text);
    }
};

QTEST_GUILESS_MAIN(TstWorkbookXlsx)
#include "tst_workbook_xlsx.moc"
