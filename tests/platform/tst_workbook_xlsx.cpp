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
#include <QMap>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QtEndian>

#include <cstdlib>
#include <ctime>
#include <limits>
#include <tuple>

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

// What a workbook of one sheet gave: each row's cells from column 1, by row number, and why the
// workbook or its sheet could not be read.
struct SheetRead {
    QMap<int, QList<Cell>> rows;
    WorkbookError error;
    qint64 work = 0;              // what the meter counted
    qint64 longestStretch = 0;    // the most it counted between two progress calls
    int calls = 0;                // progress calls
};

SheetRead ReadSheet(const QByteArray& sheetXml, const QByteArray& stringsXml = {})
{
    SheetRead read;
    QTemporaryDir dir;
    const QString path = dir.filePath("sheet.xlsx");
    if (!WriteXlsxParts(path, sheetXml, stringsXml)) {
        read.error = WorkbookError::make(Kind::WriteFailed, path);
        return read;
    }
    auto progress = [&](int) { return ++read.calls > 0; };
    auto book = Workbook::open(path, read.error, progress);
    if (!book)
        return read;
    auto sheet = book->sheet(0, read.error);
    if (sheet) {
        sheet->setProgress(progress);
        while (const SheetRow* row = sheet->nextRow()) {
            QList<Cell>& cells = read.rows[row->number()];
            for (int c = 1; c <= row->size(); ++c)
                cells.append(row->cell(c));
        }
        read.error = sheet->error();
    }
    read.work = book->workMeter().used();
    read.longestStretch = book->workMeter().longestStretch();
    return read;
}

// The day number of a date and time as written, in no zone.
double Serial(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0)
{
    return DaySerial(QDateTime(QDate(year, month, day), QTime(hour, minute, second, ms), QTimeZone::utc()));
}

// The local zone set for the time of a test, and put back after.
class LocalZone {
public:
    explicit LocalZone(const char* tz) : m_had(qEnvironmentVariableIsSet("TZ")), m_was(qgetenv("TZ"))
    {
        qputenv("TZ", tz);
        tzset();
    }
    ~LocalZone()
    {
        if (m_had)
            qputenv("TZ", m_was);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    bool m_had;
    QByteArray m_was;
};

// The parts of a workbook of two sheets, "Data" and "Second", its first sheet's row 2 a date.
QByteArray RootRels()
{
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
           " Target=\"xl/workbook.xml\"/></Relationships>";
}

// The workbook part, its sheets named by these relationships.
QByteArray Book(const QByteArray& first, const QByteArray& second)
{
    return "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
           "<sheet name=\"Data\" sheetId=\"1\" r:id=\"" + first + "\"/><sheet name=\"Second\" sheetId=\"2\" r:id=\"" + second
           + "\"/></sheets></workbook>";
}

// The workbook's relationships, the second sheet's part named `second`; rId5 a chart sheet.
QByteArray BookRels(const QByteArray& second)
{
    const QByteArray type = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
    auto rel = [&](const char* id, const char* kind, const QByteArray& target) {
        return "<Relationship Id=\"" + QByteArray(id) + "\" Type=\"" + type + kind + "\" Target=\"" + target + "\"/>";
    };
    return "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           + rel("rId1", "worksheet", "worksheets/sheet1.xml") + rel("rId2", "worksheet", second)
           + rel("rId3", "sharedStrings", "sharedStrings.xml") + rel("rId4", "styles", "styles.xml")
           + rel("rId5", "chartsheet", "chartsheets/sheet1.xml") + "</Relationships>";
}

// Two cell formats: the general one, and a date.
QByteArray Styles()
{
    return "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<cellXfs count=\"2\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs></styleSheet>";
}

// The parts of that workbook, whole.
QMap<QByteArray, QByteArray> WholeParts()
{
    return {{"_rels/.rels", RootRels()},
            {"xl/workbook.xml", Book("rId1", "rId2")},
            {"xl/_rels/workbook.xml.rels", BookRels("worksheets/sheet2.xml")},
            {"xl/worksheets/sheet1.xml", Worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"
                                                   "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>45000</v></c></row>")},
            {"xl/worksheets/sheet2.xml", Worksheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>")},
            {"xl/sharedStrings.xml", "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                     "<si><t>SrNo</t></si></sst>"},
            {"xl/styles.xml", Styles()}};
}

// An archive of these parts, by name.
bool WriteParts(const QString& path, const QMap<QByteArray, QByteArray>& parts)
{
    QList<ZipPart> zip;
    for (auto it = parts.cbegin(); it != parts.cend(); ++it)
        zip.append({it.key(), it.value(), {}, 0, {}});
    return WriteZip(path, zip);
}

// `zip` with the entry `name` stated, in its local header and the central directory alike, as
// packed by method `method`.
QByteArray PackedBy(QByteArray zip, const QByteArray& name, quint16 method)
{
    for (const auto& [signature, field, nameAt] : {std::tuple{QByteArray("PK\x03\x04"), 8, 30}, std::tuple{QByteArray("PK\x01\x02"), 10, 46}}) {
        for (qsizetype at = zip.indexOf(signature); at >= 0; at = zip.indexOf(signature, at + 4)) {
            if (zip.mid(at + nameAt, name.size()) == name) {
                zip[at + field] = char(method & 0xFF);
                zip[at + field + 1] = char(method >> 8);
            }
        }
    }
    return zip;
}

// A worksheet of 40 rows, each holding its number in column A.
QByteArray NumberedSheet()
{
    QByteArray rows;
    for (int r = 1; r <= 40; ++r)
        rows += QStringLiteral("<row r=\"%1\"><c r=\"A%1\"><v>%1</v></c></row>").arg(r).toLatin1();
    return Worksheet(rows);
}


QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// How a crafted archive's end states its central directory.
enum class EndForm {
    Plain,            // one end record
    Zip64,            // a ZIP64 end record and its locator before it, the end record's fields all ones
    Zip64Stated,      // the same, the end record stating the same directory in its own fields
    Zip64Empty,       // the end record stating an empty directory, right before the end
    Zip64Smaller,     // the end record stating a directory a byte smaller
    Zip64Elsewhere,   // the end record stating the directory a byte further on
    FarFromTheEnd,    // one end record, as far from the file's end as libzip looks for one
};

quint16 Get16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
quint32 Get32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
void Set16(QByteArray& b, qsizetype at, quint16 v) { qToLittleEndian<quint16>(v, b.data() + at); }
void Set32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian<quint32>(v, b.data() + at); }
QByteArray Le(quint64 v, int bytes)
{
    QByteArray b(bytes, '\0');
    for (int k = 0; k < bytes; ++k)
        b[k] = char(v >> (8 * k));
    return b;
}

// The archive `zip` as WriteZip writes it (one end record, 22 bytes, no comment): where its end
// record is, and the directory entry of `part` (-1 when none).
struct ZipLayout {
    qsizetype end = -1, directory = -1, directoryBytes = 0, entry = -1, entryBytes = 0;
};
ZipLayout Layout(const QByteArray& zip, const QByteArray& part = {})
{
    ZipLayout layout;
    layout.end = zip.size() - 22;
    if (layout.end < 0 || !zip.mid(layout.end).startsWith("PK\x05\x06"))
        return layout;
    layout.directory = Get32(zip, layout.end + 16);
    layout.directoryBytes = Get32(zip, layout.end + 12);
    for (qsizetype at = layout.directory; at < layout.directory + layout.directoryBytes;) {
        const qsizetype bytes = 46 + Get16(zip, at + 28) + Get16(zip, at + 30) + Get16(zip, at + 32);
        if (zip.mid(at + 46, Get16(zip, at + 28)) == part) {
            layout.entry = at;
            layout.entryBytes = bytes;
        }
        at += bytes;
    }
    return layout;
}

// `zip` with a directory entry for each of `names` after the directory's last: each a copy of the
// entry of `part`, so that it states that part's local header and packed bytes as its own.
QByteArray EntriesSharing(QByteArray zip, const QByteArray& part, const QList<QByteArray>& names)
{
    const ZipLayout layout = Layout(zip, part);
    if (layout.entry < 0)
        return {};
    QByteArray added;
    for (const QByteArray& name : names) {
        QByteArray entry = zip.mid(layout.entry, layout.entryBytes);
        entry.replace(46, part.size(), name);
        Set16(entry, 28, quint16(name.size()));
        added += entry;
    }
    const quint16 entries = quint16(Get16(zip, layout.end + 10) + names.size());
    Set16(zip, layout.end + 8, entries);
    Set16(zip, layout.end + 10, entries);
    Set32(zip, layout.end + 12, quint32(layout.directoryBytes + added.size()));
    zip.insert(layout.directory + layout.directoryBytes, added);
    return zip;
}

// `zip` with the local header of `first` reaching, by its extra field, over the next entry's local
// header (that of `next`), and the directory stating `next`'s checksum and sizes for `first`: the
// two unpack the same packed bytes.
QByteArray HeaderReachingOver(QByteArray zip, const QByteArray& first, const QByteArray& next)
{
    const ZipLayout a = Layout(zip, first), b = Layout(zip, next);
    if (a.entry < 0 || b.entry < 0)
        return {};
    const qsizetype firstAt = Get32(zip, a.entry + 42), nextAt = Get32(zip, b.entry + 42);
    const qsizetype firstData = firstAt + 30 + first.size(), nextData = nextAt + 30 + next.size();
    if (Get16(zip, firstAt + 28) != 0 || Get16(zip, nextAt + 28) != 0 || nextAt < firstData || nextData - firstData > 0xFFFF)
        return {};
    Set16(zip, firstAt + 28, quint16(nextData - firstData));
    zip.replace(firstAt + 14, 12, zip.mid(nextAt + 14, 12));       // checksum and sizes
    zip.replace(a.entry + 16, 12, zip.mid(b.entry + 16, 12));
    return zip;
}

// `zip` (one end record) ended as `form` says.
QByteArray Ended(QByteArray zip, EndForm form)
{
    const ZipLayout layout = Layout(zip);
    if (layout.end < 0)
        return {};
    if (form == EndForm::Plain)
        return zip;
    if (form == EndForm::FarFromTheEnd)
        return zip + QByteArray(65536, '\0');
    const quint64 entries = Get16(zip, layout.end + 10);
    const QByteArray record = "PK\x06\x06" + Le(44, 8) + Le(45, 2) + Le(45, 2) + Le(0, 4) + Le(0, 4) + Le(entries, 8)
                              + Le(entries, 8) + Le(quint64(layout.directoryBytes), 8) + Le(quint64(layout.directory), 8);
    const QByteArray locator = "PK\x06\x07" + Le(0, 4) + Le(quint64(layout.end), 8) + Le(1, 4);
    QByteArray end = zip.mid(layout.end);
    switch (form) {
    case EndForm::Plain:
    case EndForm::FarFromTheEnd:
    case EndForm::Zip64Stated:
        break;
    case EndForm::Zip64:
        Set16(end, 8, 0xFFFF);
        Set16(end, 10, 0xFFFF);
        Set32(end, 12, 0xFFFFFFFFu);
        Set32(end, 16, 0xFFFFFFFFu);
        break;
    case EndForm::Zip64Empty:
        Set16(end, 8, 0);
        Set16(end, 10, 0);
        Set32(end, 12, 0);
        Set32(end, 16, quint32(layout.end));
        break;
    case EndForm::Zip64Smaller:
        Set32(end, 12, quint32(layout.directoryBytes - 1));
        break;
    case EndForm::Zip64Elsewhere:
        Set32(end, 16, quint32(layout.directory + 1));
        break;
    }
    return zip.left(layout.end) + record + locator + end;
}

// How the sheets of a crafted workbook hold their rows.
enum class Sheets {
    Own,        // each sheet its own part, of the rows asked
    Sharing,    // the directory entries of all sheets state the packed bytes of sheet 1
    Reaching,   // two sheets: the local header of sheet 2, in front, reaches over sheet 1's onto its packed bytes
};

// The parts of a workbook of `sheets` sheets, S1 to Sn, each naming its own part
// xl/worksheets/sheetK.xml, of `rows` rows each holding 1 in A. Sharing: only sheet 1's part is
// among them. Reaching: sheet 2's is in front of sheet 1's, 500 rows of numbers that pack little.
QList<ZipPart> SheetsParts(int sheets, Sheets how, qint64 rows)
{
    QByteArray book = "<workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    for (int k = 1; k <= sheets; ++k) {
        const QByteArray n = QByteArray::number(k);
        book += "<sheet name=\"S" + n + "\" sheetId=\"" + n + "\" r:id=\"rId" + n + "\"/>";
        rels += "<Relationship Id=\"rId" + n + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                "worksheet\" Target=\"worksheets/sheet" + n + ".xml\"/>";
    }
    book += "</sheets></workbook>";
    rels += "</Relationships>";
    const QByteArray around = Worksheet("|");
    const qsizetype cut = around.indexOf('|');
    QList<ZipPart> parts = {{"_rels/.rels", RootRels(), {}, 0, {}},
                            {"xl/workbook.xml", book, {}, 0, {}},
                            {"xl/_rels/workbook.xml.rels", rels, {}, 0, {}}};
    if (how == Sheets::Reaching) {
        QByteArray numbers;
        quint32 x = 12345;
        for (int r = 0; r < 500; ++r) {
            x = x * 1103515245u + 12345u;
            numbers += "<row><c><v>" + QByteArray::number(x) + "</v></c></row>";
        }
        parts.append({"xl/worksheets/sheet2.xml", Worksheet(numbers), {}, 0, {}});
    }
    for (int k = 1; k <= (how == Sheets::Own ? sheets : 1); ++k)
        parts.append({"xl/worksheets/sheet" + QByteArray::number(k) + ".xml", around.left(cut), "<row><c><v>1</v></c></row>",
                      rows, around.mid(cut + 1)});
    return parts;
}

// The names of the parts of sheets 2 to `sheets`.
QList<QByteArray> OtherSheetParts(int sheets)
{
    QList<QByteArray> names;
    for (int k = 2; k <= sheets; ++k)
        names.append("xl/worksheets/sheet" + QByteArray::number(k) + ".xml");
    return names;
}
} // namespace

Q_DECLARE_METATYPE(Shape)
Q_DECLARE_METATYPE(EndForm)
Q_DECLARE_METATYPE(Sheets)
Q_DECLARE_METATYPE(Cell::Type)
Q_DECLARE_METATYPE(mendora::test::ZipField)

class TstWorkbookXlsx : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A part the workbook names, or its cells refer to, that is missing or cannot be read refuses
    // the workbook with the part's name, never a workbook read without it (numbers for dates, no
    // sheets, a sheet gone); a workbook without worksheets is said as such. A part named with ".."
    // reads as the part it names.
    void partsTheWorkbookNames_data()
    {
        QTest::addColumn<QByteArray>("part");      // the part changed
        QTest::addColumn<QByteArray>("content");   // null: the part missing
        QTest::addColumn<QString>("reason");       // empty: read as it should be
        const QByteArray missing;
        auto row = [](const char* name, const QByteArray& part, const QByteArray& content, const QString& reason) {
            QTest::newRow(name) << part << content << reason;
        };
        row("whole", "xl/styles.xml", Styles(), QString());
        row("the styles missing", "xl/styles.xml", missing,
            "the part xl/styles.xml, which holds the workbook's cell formats, is missing from the file");
        row("the workbook's relationships missing", "xl/_rels/workbook.xml.rels", missing,
            "the part xl/_rels/workbook.xml.rels, which holds the list of the workbook's parts, is missing from the file");
        row("the shared strings missing", "xl/sharedStrings.xml", missing,
            "the part xl/sharedStrings.xml, which holds the workbook's shared texts, is missing from the file");
        row("a sheet's part missing", "xl/worksheets/sheet2.xml", missing,
            "the part xl/worksheets/sheet2.xml, which holds the sheet \"Second\", is missing from the file");
        row("the styles unreadable", "xl/styles.xml", "<styleSheet><cellXfs>", "the file is damaged or incomplete in its part xl/styles.xml");
        row("a sheet without its relationship", "xl/workbook.xml", Book("rId1", "rId9"),
            "the workbook names the sheet \"Second\" but not the part that holds it");
        row("no worksheet", "xl/workbook.xml", Book("rId5", "rId5"), "the workbook has no worksheet");
        row("a sheet named with ..", "xl/_rels/workbook.xml.rels", BookRels("/xl/worksheets/../worksheets/sheet2.xml"), QString());
    }
    void partsTheWorkbookNames()
    {
        QFETCH(QByteArray, part);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QMap<QByteArray, QByteArray> parts = WholeParts();
        if (content.isNull())
            parts.remove(part);
        else
            parts[part] = content;
        QTemporaryDir dir;
        const QString path = dir.filePath("parts.xlsx");
        QVERIFY(WriteParts(path, parts));
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (!reason.isEmpty()) {
            QVERIFY(!book);
            QCOMPARE(error.kind, Kind::Damaged);
            QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
            QCOMPARE(error.reason, reason);
            return;
        }
        QVERIFY2(book, qPrintable(error.detail));
        QCOMPARE(book->sheetNames(), QStringList({"Data", "Second"}));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* date = sheet->row(2);
        QVERIFY(date);
        QCOMPARE(date->cell(1).text(), QStringLiteral("15/03/2023"));
        auto second = book->sheet(1, error);
        QVERIFY2(second, qPrintable(error.detail));
        QCOMPARE(second->row(1)->cell(1).number(), 7.0);
    }

    // A sheet is what its own part says: a chart, dialog or macro sheet is passed over and listed
    // among the sheets skipped, with what it is, in workbook order; a worksheet's part is read
    // whatever its relationship calls it; a part that is missing, or tells nothing, leaves the
    // sheet to its relationship's type. A relationship called a worksheet is read as one.
    void sheetsAreWhatTheirPartsSay_data()
    {
        QTest::addColumn<QByteArray>("type");      // the second sheet's relationship type
        QTest::addColumn<QByteArray>("content");   // its part; null: missing
        QTest::addColumn<bool>("first");           // the chart sheet named first, before "Data"
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("skipped");      // "name: what it is", "|" between them
        const QByteArray office = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";
        const QByteArray microsoft = "http://schemas.microsoft.com/office/2006/relationships/";
        const QByteArray main = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
        const QByteArray chart = "<chartsheet" + main + "><sheetPr/><drawing r:id=\"rId1\""
                                 " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"/></chartsheet>";
        const QByteArray macro = "<xm:macrosheet xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\">"
                                 "<xm:sheetData><xm:row r=\"1\"><xm:c r=\"A1\"><xm:v>7</xm:v></xm:c></xm:row></xm:sheetData></xm:macrosheet>";
        const QByteArray worksheet = Worksheet("<row r=\"1\"><c r=\"A1\"><v>7</v></c></row>");
        const QStringList both{"Data", "Second"}, data{"Data"};
        QTest::newRow("a worksheet") << office + "worksheet" << worksheet << false << both << "";
        QTest::newRow("a chart sheet") << office + "chartsheet" << chart << false << data << "Second: a chart";
        QTest::newRow("a dialog sheet") << office + "dialogsheet" << "<dialogsheet" + main + "/>" << false << data
                                        << "Second: a dialog sheet";
        QTest::newRow("a macro sheet") << microsoft + "xlMacrosheet" << macro << false << data << "Second: a macro sheet";
        QTest::newRow("an international macro sheet") << microsoft + "xlIntlMacrosheet" << macro << false << data
                                                       << "Second: a macro sheet";
        QTest::newRow("a chart sheet, its part missing") << office + "chartsheet" << QByteArray() << false << data
                                                         << "Second: a chart";
        QTest::newRow("a macro sheet, its part damaged") << microsoft + "xlMacrosheet" << QByteArray("<<<") << false << data
                                                         << "Second: a macro sheet";
        QTest::newRow("a part of another kind") << office + "image" << QByteArray("<svg/>") << false << data
                                                << "Second: no worksheet";
        QTest::newRow("a chart called a macro sheet") << microsoft + "xlMacrosheet" << chart << false << data
                                                      << "Second: a chart";
        QTest::newRow("a worksheet called a chart") << office + "chartsheet" << worksheet << false << both << "";
        QTest::newRow("a worksheet called a macro sheet") << microsoft + "xlMacrosheet" << worksheet << false << both << "";
        QTest::newRow("a chart sheet in front") << office + "worksheet" << worksheet << true << QStringList{"Second"}
                                                << "Data: a chart";
        QTest::newRow("a chart in front, another behind") << office + "chartsheet" << chart << true << QStringList()
                                                          << "Data: a chart|Second: a chart";
    }
    void sheetsAreWhatTheirPartsSay()
    {
        QFETCH(QByteArray, type);
        QFETCH(QByteArray, content);
        QFETCH(bool, first);
        QFETCH(QStringList, names);
        QFETCH(QString, skipped);
        QMap<QByteArray, QByteArray> parts = WholeParts();
        QByteArray rels = BookRels("second.xml");
        const QByteArray worksheetType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet";
        const qsizetype second = rels.indexOf(worksheetType, rels.indexOf("rId2"));
        QVERIFY(second > 0);
        rels.replace(second, worksheetType.size(), type);
        parts["xl/_rels/workbook.xml.rels"] = rels;
        parts.remove("xl/worksheets/sheet2.xml");
        if (!content.isNull())
            parts["xl/second.xml"] = content;
        if (first) {   // rId5, a chart sheet, in place of "Data"
            parts["xl/workbook.xml"] = Book("rId5", "rId2");
            parts["xl/chartsheets/sheet1.xml"] = "<chartsheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"/>";
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("sheets.xlsx");
        QVERIFY(WriteParts(path, parts));
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (names.isEmpty()) {
            QVERIFY(!book);
            QCOMPARE(error.reason, QStringLiteral("the workbook has no worksheet"));
            return;
        }
        QVERIFY2(book, qPrintable(error.detail));
        QCOMPARE(book->sheetNames(), names);
        QCOMPARE(SkippedSheetsListed(*book), skipped);
        // The sheet in front when saved was a chart: no worksheet is, and the chart is named.
        QCOMPARE(book->activeSheet(), first ? -1 : 0);
        QCOMPARE(book->activeKind(), first ? QStringLiteral("a chart") : QString());
        if (names.contains("Second")) {
            auto sheet = book->sheet(int(names.indexOf("Second")), error);
            QVERIFY2(sheet, qPrintable(error.detail));
            const SheetRow* row = sheet->row(1);
            QVERIFY2(row, qPrintable(sheet->error().detail));
            QCOMPARE(row->cell(1).number(), 7.0);
        }
    }

    // An archive refused at the zip level names the part: one that cannot be opened (packed in a
    // way the reader lacks), two entries of one name; never in the zip library's words.
    void zipPartsNamed_data()
    {
        QTest::addColumn<QByteArray>("twice");      // a part written twice
        QTest::addColumn<QByteArray>("unpackable"); // a part stated as packed by a method the reader lacks
        QTest::addColumn<QString>("reason");
        QTest::newRow("two entries of one name") << QByteArray("xl/worksheets/sheet1.xml") << QByteArray()
                                                 << "the file holds two parts named xl/worksheets/sheet1.xml";
        QTest::newRow("the package's relationships unpackable") << QByteArray() << QByteArray("_rels/.rels")
                                                                << "the file is damaged or incomplete in its part _rels/.rels";
        QTest::newRow("the workbook part unpackable") << QByteArray() << QByteArray("xl/workbook.xml")
                                                      << "the file is damaged or incomplete in its part xl/workbook.xml";
        QTest::newRow("the styles unpackable") << QByteArray() << QByteArray("xl/styles.xml")
                                               << "the file is damaged or incomplete in its part xl/styles.xml";
    }
    void zipPartsNamed()
    {
        QFETCH(QByteArray, twice);
        QFETCH(QByteArray, unpackable);
        QFETCH(QString, reason);
        const QMap<QByteArray, QByteArray> parts = WholeParts();
        QList<ZipPart> zip;
        for (auto it = parts.cbegin(); it != parts.cend(); ++it) {
            zip.append({it.key(), it.value(), {}, 0, {}});
            if (it.key() == twice)
                zip.append({it.key(), it.value(), {}, 0, {}});
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("parts.xlsx");
        QVERIFY(WriteZip(path, zip));
        if (!unpackable.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            const QByteArray packed = PackedBy(file.readAll(), unpackable, 9);   // Deflate64
            file.close();
            QVERIFY(WriteFile(path, packed));
        }
        WorkbookError error;
        QVERIFY(!Workbook::open(path, error));
        QCOMPARE(error.kind, Kind::Damaged);
        QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
        QCOMPARE(error.reason, reason);
        QVERIFY2(!error.detail.contains(QLatin1String("already exists")), qPrintable(error.detail));
    }

    // A cell whose format is not among the workbook's styles (or that has none) is refused where it
    // stands: its number could be a date.
    void cellFormatPastTheStyles_data()
    {
        QTest::addColumn<bool>("styles");
        QTest::newRow("past the styles' formats") << true;
        QTest::newRow("no styles") << false;
    }
    void cellFormatPastTheStyles()
    {
        QFETCH(bool, styles);
        QTemporaryDir dir;
        const QString path = dir.filePath("style.xlsx");
        const QByteArray sheetXml = Worksheet("<row r=\"1\"><c r=\"A1\" s=\"0\"><v>1</v></c></row>"
                                              "<row r=\"2\"><c r=\"A2\" s=\"2\"><v>45000</v></c></row>");
        QVERIFY(styles ? WriteXlsxStyled(path, sheetXml, Styles(), false) : WriteXlsxParts(path, sheetXml));
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        QVERIFY(sheet->row(1));
        QVERIFY(!sheet->row(2));
        QCOMPARE(sheet->error().kind, Kind::Damaged);
        QCOMPARE(sheet->error().reason, QStringLiteral("the file is damaged or incomplete in the sheet \"Sheet1\" at row 2"));
    }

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

    // A value element with nothing in it (a formula stored without its result, as one library
    // writes every formula) is a blank cell whatever the cell's type, and the row and the sheet
    // read on; only a text formula's empty result is the empty text.
    // A sheet part whose bytes unpack cleanly but do not match the archive's checksum (stored, one
    // digit changed in a row, or a byte after the sheet data) is refused as damaged: when its rows
    // are read to their end, and by finish() when the reading stops before it. The same part with
    // nothing changed reads whole.
    void partNotMatchingItsChecksum_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::addColumn<bool>("stopEarly");
        QTest::addColumn<bool>("damaged");
        for (bool early : {false, true}) {
            const char* how = early ? "the reading stopped at row 2" : "read to the end";
            QTest::addRow("a digit in row 30, %s", how) << QByteArray("<row r=\"30\"") << QByteArray("<v>30")
                                                        << QByteArray("<v>80") << early << true;
            QTest::addRow("after the sheet data, %s", how) << QByteArray("</sheetData>") << QByteArray("0.7")
                                                           << QByteArray("0.9") << early << true;
            QTest::addRow("nothing changed, %s", how) << QByteArray("<row r=\"30\"") << QByteArray("<v>30")
                                                      << QByteArray("<v>30") << early << false;
        }
    }
    void partNotMatchingItsChecksum()
    {
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        QFETCH(bool, stopEarly);
        QFETCH(bool, damaged);
        QByteArray xml = NumberedSheet();
        xml.insert(xml.indexOf("</worksheet>"), "<pageMargins left=\"0.7\" right=\"0.7\" top=\"0.75\" bottom=\"0.75\"/>");
        QTemporaryDir dir;
        const QString path = dir.filePath("stored.xlsx");
        QVERIFY(WriteXlsxParts(path, xml));
        QVERIFY(XlsxPartChanged(path, "xl/worksheets/sheet1.xml", after, from, to));
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY(book);
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int given = 0;
        if (stopEarly) {
            QVERIFY(sheet->row(2));
            given = 2;
            QCOMPARE(sheet->finish(), !damaged);
        } else {
            while (sheet->nextRow())
                ++given;
            QCOMPARE(given, 40);
        }
        QCOMPARE(sheet->error().kind, damaged ? Kind::Damaged : Kind::None);
        if (damaged) {
            QCOMPARE(sheet->error().detail, QStringLiteral("xl/worksheets/sheet1.xml does not match its checksum: its bytes are damaged"));
            QCOMPARE(sheet->error().reason, QStringLiteral("the file is damaged or incomplete in the sheet \"Sheet1\""));
            QVERIFY(!sheet->row(1));
        } else {
            QCOMPARE(sheet->row(30)->cell(1).number(), 30.0);
        }
    }

    // An archive is read by its central directory, as the spreadsheet programs read it: a local
    // header stating other sizes, another checksum or another packing than the directory is passed
    // over, and the part's bytes must still unpack to the directory's size and checksum. Damage
    // that is refused names the part and what is wrong with it; with two end records to choose
    // from, where libzip compares every local header with the directory, the lying header is named.
    void entryHeadersAsTheDirectoryStates_data()
    {
        QTest::addColumn<bool>("local");
        QTest::addColumn<ZipField>("field");
        QTest::addColumn<qint64>("delta");
        QTest::addColumn<bool>("twoEnds");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("detail");   // empty: all 40 rows read; %1: the local header's offset
        const QString read;
        QTest::newRow("local checksum") << true << ZipField::Checksum << qint64(1) << false << true << read;
        QTest::newRow("local packed size") << true << ZipField::PackedSize << qint64(5) << false << true << read;
        QTest::newRow("local size") << true << ZipField::Size << qint64(-1) << false << true << read;
        QTest::newRow("local method, stored") << true << ZipField::Method << qint64(-8) << false << true << read;
        QTest::newRow("two end records") << true << ZipField::Name << qint64(0) << true << true << read;
        QTest::newRow("local size, two end records")
            << true << ZipField::Size << qint64(-1) << true << false
            << QStringLiteral("the local header of xl/worksheets/sheet1.xml states other sizes or another checksum than"
                              " the archive's directory, and the archive ends in more than one end record");
        QTest::newRow("local signature")
            << true << ZipField::Signature << qint64(1) << false << false
            << QStringLiteral("xl/worksheets/sheet1.xml has no local header at byte %1, where the archive's directory puts it");
        QTest::newRow("local name") << true << ZipField::Name << qint64(1) << false << false
                                    << QStringLiteral("the local header of xl/worksheets/sheet1.xml names another part");
        QTest::newRow("directory checksum")
            << false << ZipField::Checksum << qint64(1) << false << true
            << QStringLiteral("xl/worksheets/sheet1.xml does not match its checksum: its bytes are damaged");
        QTest::newRow("directory size larger")
            << false << ZipField::Size << qint64(1) << false << true
            << QStringLiteral("xl/worksheets/sheet1.xml unpacks to %2 bytes, where the archive states %3");
        QTest::newRow("directory size smaller") << false << ZipField::Size << qint64(-1) << false << true
                                                << QStringLiteral("xl/worksheets/sheet1.xml unpacks larger than the archive states");
        QTest::newRow("directory packed size smaller")
            << false << ZipField::PackedSize << qint64(-3) << false << true
            << QStringLiteral("xl/worksheets/sheet1.xml does not match its checksum: its bytes are damaged");
        QTest::newRow("directory packed size past the directory")
            << false << ZipField::PackedSize << qint64(100000) << false << false
            << QStringLiteral("the packed bytes of xl/worksheets/sheet1.xml run into the archive's directory");
    }
    void entryHeadersAsTheDirectoryStates()
    {
        QFETCH(bool, local);
        QFETCH(ZipField, field);
        QFETCH(qint64, delta);
        QFETCH(bool, twoEnds);
        QFETCH(bool, opens);
        QFETCH(QString, detail);
        const QByteArray xml = NumberedSheet();
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xlsx");
        QVERIFY(WriteXlsxParts(path, xml));
        const qint64 header = XlsxEntryChanged(path, "xl/worksheets/sheet1.xml", local, field, delta, twoEnds);
        QVERIFY(header >= 0);
        if (detail.contains(QLatin1String("%2")))
            detail = detail.arg(xml.size()).arg(xml.size() + delta);
        else if (detail.contains(QLatin1String("%1")))
            detail = detail.arg(header);
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QCOMPARE(bool(book), opens);
        if (!opens) {
            QCOMPARE(error.kind, Kind::Damaged);
            QCOMPARE(error.detail, detail);
            QCOMPARE(error.reason, QStringLiteral("the file is damaged or incomplete in its part xl/worksheets/sheet1.xml"));
            return;
        }
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int given = 0;
        while (sheet->nextRow())
            ++given;
        if (detail.isEmpty()) {
            QCOMPARE(sheet->error().kind, Kind::None);
            QCOMPARE(given, 40);
            QCOMPARE(sheet->row(40)->cell(1).number(), 40.0);
        } else {
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            QCOMPARE(sheet->error().detail, detail);
            QCOMPARE(sheet->error().reason, QStringLiteral("the file is damaged or incomplete in the sheet \"Sheet1\""));
        }
    }

    // An archive is checked on the directory libzip reads it by: the ZIP64 end record's when its
    // locator stands before the end record. An end record that states another directory than the
    // ZIP64 one is refused where the two disagree; entries that share packed bytes are refused
    // naming two of them, whether the directory is a ZIP64 or a 32-bit one, and whether they state
    // one offset or a local header reaches over the next, and wherever libzip finds the end record.
    // Each is refused at opening, holding little; end records that agree read.
    void entriesOnTheDirectoryRead_data()
    {
        QTest::addColumn<EndForm>("form");
        QTest::addColumn<int>("sheets");
        QTest::addColumn<Sheets>("how");
        QTest::addColumn<qint64>("rows");
        QTest::addColumn<QString>("detail");   // empty: read whole; {entries}, {size}, {at}, {end}: the directory's
        QTest::addColumn<QString>("part");     // the part the reason names; else what the end records disagree on
        const QString read;
        const QString disagree = QStringLiteral("the archive's end records disagree on ");
        const QString entries = disagree + "the number of its entries: {entries} in its ZIP64 end record, 0 in its end record at byte {end}";
        const QString sheet1 = QStringLiteral("xl/worksheets/sheet1.xml"), sheet2 = QStringLiteral("xl/worksheets/sheet2.xml");
        const QString shared = QStringLiteral("the entries %1 and %2 of the archive share their packed bytes");
        const qint64 many = 600000;
        auto row = [](const char* name, EndForm form, int sheets, Sheets how, qint64 rows, const QString& detail, const QString& part) {
            QTest::newRow(name) << form << sheets << how << rows << detail << part;
        };
        row("ZIP64 end, the end record's fields all ones", EndForm::Zip64, 2, Sheets::Own, 40, read, {});
        row("ZIP64 end, the end record stating the same", EndForm::Zip64Stated, 2, Sheets::Own, 40, read, {});
        row("an empty directory in the end record, 200 sheets in the ZIP64 one", EndForm::Zip64Empty, 200, Sheets::Own, 1, entries,
            "the number of its entries");
        row("a directory a byte smaller in the end record", EndForm::Zip64Smaller, 2, Sheets::Own, 40,
            disagree + "the size of its directory: {size} bytes in its ZIP64 end record, {size-1} in its end record at byte {end}",
            "the size of its directory");
        row("the directory a byte further on in the end record", EndForm::Zip64Elsewhere, 2, Sheets::Own, 40,
            disagree + "where its directory starts: at byte {at} in its ZIP64 end record, at byte {at+1} in its end record at byte {end}",
            "where its directory starts");
        row("an empty directory in the end record, 200 sheets sharing one part in the ZIP64 one", EndForm::Zip64Empty, 200,
            Sheets::Sharing, many, entries, "the number of its entries");
        row("200 sheets sharing one part, a ZIP64 directory", EndForm::Zip64, 200, Sheets::Sharing, many, shared.arg(sheet1, sheet2), sheet1);
        row("200 sheets sharing one part, a 32-bit directory", EndForm::Plain, 200, Sheets::Sharing, many, shared.arg(sheet1, sheet2), sheet1);
        row("the end record far from the file's end", EndForm::FarFromTheEnd, 2, Sheets::Own, 40, read, {});
        row("200 sheets sharing one part, the end record far from the file's end", EndForm::FarFromTheEnd, 200, Sheets::Sharing,
            many, shared.arg(sheet1, sheet2), sheet1);
        row("a local header reaching over the next entry's", EndForm::Plain, 2, Sheets::Reaching, 40, shared.arg(sheet2, sheet1), sheet2);
        row("a local header reaching over the next entry's, a ZIP64 directory", EndForm::Zip64, 2, Sheets::Reaching, 40,
            shared.arg(sheet2, sheet1), sheet2);
    }
    void entriesOnTheDirectoryRead()
    {
        QFETCH(EndForm, form);
        QFETCH(int, sheets);
        QFETCH(Sheets, how);
        QFETCH(qint64, rows);
        QFETCH(QString, detail);
        QFETCH(QString, part);
        QTemporaryDir dir;
        const QString path = dir.filePath("ends.xlsx");
        QVERIFY(WriteZip(path, SheetsParts(sheets, how, rows)));
        QByteArray zip = ReadAll(path);
        if (how == Sheets::Sharing)
            zip = EntriesSharing(zip, "xl/worksheets/sheet1.xml", OtherSheetParts(sheets));
        else if (how == Sheets::Reaching)
            zip = HeaderReachingOver(zip, "xl/worksheets/sheet2.xml", "xl/worksheets/sheet1.xml");
        const ZipLayout layout = Layout(zip);
        QVERIFY(layout.directory > 0);
        const quint16 entries = Get16(zip, layout.end + 10);
        zip = Ended(zip, form);
        QVERIFY(WriteFile(path, zip));
        QVERIFY(zip.size() < (1 << 20));
        detail.replace("{entries}", QString::number(entries))
            .replace("{size-1}", QString::number(layout.directoryBytes - 1))
            .replace("{size}", QString::number(layout.directoryBytes))
            .replace("{at+1}", QString::number(layout.directory + 1))
            .replace("{at}", QString::number(layout.directory))
            .replace("{end}", QString::number(zip.size() - 22));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (!detail.isEmpty()) {
            QVERIFY2(!book, "opened");
            QCOMPARE(error.kind, Kind::Damaged);
            QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
            QCOMPARE(error.detail, detail);
            QCOMPARE(error.reason, QStringLiteral("the file is damaged or incomplete ")
                                       + (part.startsWith(QLatin1String("xl/")) ? QStringLiteral("in its part ") + part
                                                                                : QStringLiteral("in its end records, which disagree on ") + part));
            QVERIFY2(growth.mb() < 64, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
            return;
        }
        QVERIFY2(book, qPrintable(error.detail));
        QCOMPARE(book->sheetCount(), sheets);
        for (int k = 0; k < sheets; ++k) {
            auto sheet = book->sheet(k, error);
            QVERIFY2(sheet, qPrintable(error.detail));
            qint64 given = 0;
            while (const SheetRow* row = sheet->nextRow()) {
                QCOMPARE(row->cell(1).number(), 1.0);
                ++given;
            }
            QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
            QCOMPARE(given, rows);
        }
    }

    // Every archive refused names its place in words a user can pass on: a file cut short, where it
    // ends, before its directory (at each 64 KiB of a book that packs to some 300 KiB); a ZIP64
    // locator putting its record a byte off or past the file; a disk field of the end record, the
    // locator or the ZIP64 record naming another disk than the first, or entries on another disk;
    // a directory that does not end where the record after it starts; two archives in one file,
    // whose end records both the last bytes hold or only the second's.
    void archivePlacesNamed_data()
    {
        QTest::addColumn<QByteArray>("zip");
        QTest::addColumn<QString>("reason");   // after "the file is damaged or incomplete "
        QTemporaryDir dir;
        const QString path = dir.filePath("book.xlsx");
        QVERIFY(XlsxDistinctTexts(path, 12000, 4));
        const QByteArray big = ReadAll(path);
        QVERIFY(big.size() > 4 * 65536);
        for (qsizetype cut = 65536; cut < big.size(); cut += 65536)
            QTest::addRow("cut at %lld bytes", qlonglong(cut))
                << big.left(cut) << QStringLiteral("where it ends, at byte %1, before its directory").arg(cut);
        QVERIFY(WriteXlsxParts(path, NumberedSheet()));
        const QByteArray small = ReadAll(path);
        const ZipLayout layout = Layout(small);
        QVERIFY(layout.directory > 0);
        const QByteArray zip64 = Ended(small, EndForm::Zip64);
        const qsizetype end = zip64.size() - 22, locator = end - 20, record = locator - 56;
        QVERIFY(zip64.mid(locator, 4) == "PK\x06\x07" && zip64.mid(record, 4) == "PK\x06\x06");
        auto changed = [](QByteArray zip, qsizetype at, quint64 value, int bytes) {
            zip.replace(at, bytes, Le(value, bytes));
            return zip;
        };
        const QString locatorAt = QStringLiteral("in its end records, where the locator of its ZIP64 end record, at byte %1, ").arg(locator);
        QTest::newRow("the locator a byte off") << changed(zip64, locator + 8, quint64(record + 1), 8)
                                                << locatorAt + QStringLiteral("puts the record at byte %1, where there is none").arg(record + 1);
        QTest::newRow("the locator at 2^63") << changed(zip64, locator + 8, quint64(1) << 63, 8)
                                             << locatorAt + QStringLiteral("puts the record at byte 9223372036854775808, past the file's end at byte %1")
                                                                .arg(zip64.size());
        QTest::newRow("the locator's disk") << changed(zip64, locator + 4, 1, 4) << locatorAt + "states 1 as the disk of its ZIP64 end record";
        QTest::newRow("the locator's disks") << changed(zip64, locator + 16, 2, 4) << locatorAt + "states 2 disks";
        const QString recordAt = QStringLiteral("in its end records, where the ZIP64 end record at byte %1 states ").arg(record);
        QTest::newRow("the ZIP64 record's disk") << changed(zip64, record + 16, 1, 4) << recordAt + "1 as the number of its disk";
        QTest::newRow("the ZIP64 record's directory disk") << changed(zip64, record + 20, 1, 4) << recordAt + "1 as the disk its directory starts on";
        QTest::newRow("the ZIP64 record's entries on its disk") << changed(zip64, record + 24, 1, 8)
                                                                 << recordAt + QStringLiteral("1 of its %1 entries on its disk").arg(Get16(small, layout.end + 10));
        const QString endAt = QStringLiteral("in its end records, where the end record at byte %1 states ").arg(layout.end);
        QTest::newRow("the end record's disk") << changed(small, layout.end + 4, 1, 2) << endAt + "1 as the number of its disk";
        QTest::newRow("the end record's directory disk") << changed(small, layout.end + 6, 1, 2) << endAt + "1 as the disk its directory starts on";
        QTest::newRow("the end record's entries on its disk")
            << changed(small, layout.end + 8, 1, 2) << endAt + QStringLiteral("1 of its %1 entries on its disk").arg(Get16(small, layout.end + 10));
        // A byte between the directory and the end record: the directory the end record states ends
        // a byte before it.
        QByteArray gap = small;
        gap.insert(layout.end, '\0');
        QTest::newRow("a byte between the directory and its end record")
            << gap << QStringLiteral("in its end records, where its directory ends at byte %1, not at byte %2, where the record after it starts")
                          .arg(layout.end).arg(layout.end + 1);
        QTest::newRow("two archives in one file")
            << small + small << QStringLiteral("in its end records, where its directory ends at byte %1, not at byte %2, where the record after it starts")
                                    .arg(layout.end).arg(small.size() + layout.end);
        // The second's offsets moved on to where it stands in the file: each archive whole.
        QByteArray moved = small;
        for (qsizetype at = layout.directory; at < layout.end; at += 46 + Get16(small, at + 28) + Get16(small, at + 30) + Get16(small, at + 32))
            Set32(moved, at + 42, quint32(Get32(small, at + 42) + small.size()));
        Set32(moved, layout.end + 16, quint32(layout.directory + small.size()));
        QTest::newRow("two archives in one file, each whole")
            << small + moved << QStringLiteral("where it holds two archives, ending at bytes %1 and %2").arg(layout.end).arg(small.size() + layout.end);
        // The first archive too large for its end record to be among the last bytes: the second's
        // directory, read by its own offsets, is not where its end record says.
        QTest::newRow("two archives in one file, the first large")
            << big + small << QStringLiteral("in its end records, where its directory ends at byte %1, not at byte %2, where the record after it starts")
                                  .arg(layout.directory + layout.directoryBytes).arg(big.size() + layout.end);
    }
    void archivePlacesNamed()
    {
        QFETCH(QByteArray, zip);
        QTemporaryDir dir;
        const QString path = dir.filePath("placed.xlsx");
        QVERIFY(WriteFile(path, zip));
        WorkbookError error;
        QVERIFY2(!Workbook::open(path, error), "opened");
        QCOMPARE(error.kind, Kind::Damaged);
        QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
        QTEST(error.reason.mid(QStringLiteral("the file is damaged or incomplete ").size()), "reason");
        QVERIFY(error.reason.startsWith(QStringLiteral("the file is damaged or incomplete ")));
    }

    void emptyValueElements_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<Cell::Type>("type");
        QTest::addColumn<bool>("formula");
        QTest::addColumn<QString>("text");
        auto row = [](const char* name, const char* cell, Cell::Type type, bool formula, const char* text = "") {
            QTest::newRow(name) << QByteArray(cell) << type << formula << QString::fromUtf8(text);
        };
        using T = Cell::Type;
        row("formula, empty value", R"(<c r="B1"><f>SUM(A1:A9)</f><v></v></c>)", T::Empty, true);
        row("formula, value closed at once", R"(<c r="B1"><f>SUM(A1:A9)</f><v/></c>)", T::Empty, true);
        row("no formula, empty value", R"(<c r="B1"><v></v></c>)", T::Empty, false);
        row("number type, value closed at once", R"(<c r="B1" t="n"><v/></c>)", T::Empty, false);
        row("blanks alone", R"(<c r="B1"><v> </v></c>)", T::Empty, false);
        row("shared string, formula", R"(<c r="B1" t="s"><f>A1</f><v></v></c>)", T::Empty, true);
        row("shared string", R"(<c r="B1" t="s"><v/></c>)", T::Empty, false);
        row("boolean", R"(<c r="B1" t="b"><v/></c>)", T::Empty, false);
        row("error, formula", R"(<c r="B1" t="e"><f>1/0</f><v></v></c>)", T::Empty, true);
        row("date", R"(<c r="B1" t="d"><v></v></c>)", T::Empty, false);
        row("inline string without one", R"(<c r="B1" t="inlineStr"><v/></c>)", T::Empty, false);
        row("text formula giving the empty text", R"(<c r="B1" t="str"><f>""</f><v></v></c>)", T::Text, true);
    }
    void emptyValueElements()
    {
        QFETCH(QByteArray, cell);
        QFETCH(Cell::Type, type);
        QFETCH(bool, formula);
        QFETCH(QString, text);
        const SheetRead read = ReadSheet(Worksheet(R"(<row r="1"><c r="A1"><v>1</v></c>)" + cell
                                                   + R"(<c r="C1"><v>3</v></c></row><row r="2"><c r="A2"><v>2</v></c></row>)"));
        QVERIFY2(!read.error, qPrintable(read.error.detail));
        QCOMPARE(read.rows.keys(), QList<int>({1, 2}));
        const QList<Cell>& first = read.rows[1];
        QCOMPARE(first.size(), 3);
        QCOMPARE(first[1].type(), type);
        QCOMPARE(first[1].isFormula(), formula);
        QCOMPARE(first[1].text(), text);
        QCOMPARE(first[2].number(), 3.0);
        QCOMPARE(read.rows[2].value(0).number(), 2.0);
    }

    // Each cell type as the spreadsheet reads it (the text beside each case is LibreOffice's): a
    // boolean true when its number is not 0, one past the largest number included, one nearer 0
    // than the smallest 0; a cell of a type no cell has left blank, the cells after it read; an
    // inline string blank when a value element holds anything beside it; a date written as text
    // shown by a time format as that format shows its number, and text that is no date kept.
    void cellTypesAsTheSpreadsheetReadsThem_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<Cell::Type>("type");
        QTest::addColumn<QString>("text");      // the refusal's detail when refused
        using T = Cell::Type;
        auto row = [](const char* name, const QByteArray& cell, Cell::Type type, const QString& text) {
            QTest::newRow(name) << cell << type << text;
        };
        row("boolean 1", R"(<c r="A1" t="b"><v>1</v></c>)", T::Boolean, "True");
        row("boolean 2", R"(<c r="A1" t="b"><v>2</v></c>)", T::Boolean, "True");
        row("boolean -0.5", R"(<c r="A1" t="b"><v>-0.5</v></c>)", T::Boolean, "True");
        row("boolean 0", R"(<c r="A1" t="b"><v>0</v></c>)", T::Boolean, "False");
        row("boolean past the largest number", R"(<c r="A1" t="b"><v>1e400</v></c>)", T::Boolean, "True");           // TRUE
        row("boolean past the largest, negative", R"(<c r="A1" t="b"><v>-1.5E+309</v></c>)", T::Boolean, "True");    // TRUE
        row("boolean of thousand digits", R"(<c r="A1" t="b"><v>)" + QByteArray(1000, '9') + "</v></c>", T::Boolean, "True");
        row("boolean nearer 0 than the smallest", R"(<c r="A1" t="b"><v>1e-400</v></c>)", T::Boolean, "False");     // FALSE
        row("boolean nearer 0, written out", R"(<c r="A1" t="b"><v>0.)" + QByteArray(400, '0') + "1</v></c>", T::Boolean, "False");
        row("boolean of the smallest numbers", R"(<c r="A1" t="b"><v>1e-320</v></c>)", T::Boolean, "True");         // TRUE
        // LibreOffice reads the word as the number 0; the word says what the writer meant.
        row("boolean spelled true", R"(<c r="A1" t="b"><v>true</v></c>)", T::Boolean, "True");
        row("boolean of no number", R"(<c r="A1" t="b"><v>abc</v></c>)", T::Empty, "a boolean of abc in column 1");
        row("a type no cell has", R"(<c r="A1" t="q"><v>5</v></c>)", T::Empty, "");                                  // (blank)
        row("a type no cell has, N", R"(<c r="A1" t="N"><v>5</v></c>)", T::Empty, "");                               // (blank)
        row("a type no cell has, text", R"(<c r="A1" t="q"><v>abc</v></c>)", T::Empty, "");                          // (blank)
        row("a type no cell has, a formula", R"(<c r="A1" t="q"><f>1+1</f><v>2</v></c>)", T::Empty, "");
        row("a type no cell has, empty", R"(<c r="A1" t="q"><v/></c>)", T::Empty, "");
        row("number spelled n", R"(<c r="A1" t="n"><v>5</v></c>)", T::Number, "5");
        row("inline string", R"(<c r="A1" t="inlineStr"><is><t>text</t></is></c>)", T::Text, "text");
        row("inline string with a value", R"(<c r="A1" t="inlineStr"><v>7</v></c>)", T::Empty, "");
        row("inline string with a value beside it", R"(<c r="A1" t="inlineStr"><v>7</v><is><t>text</t></is></c>)", T::Empty, "");
        row("date under a date format", R"(<c r="A1" s="1" t="d"><v>2024-03-31T10:20:30</v></c>)", T::Date, "31/03/2024 10:20:30");
        row("date under a time format", R"(<c r="A1" s="2" t="d"><v>2024-03-31T10:20:30</v></c>)", T::Date, "10:20:30");
        row("date under no format", R"(<c r="A1" t="d"><v>2024-03-31</v></c>)", T::Date, "31/03/2024");
        row("no date", R"(<c r="A1" t="d"><v>not a date</v></c>)", T::Text, "not a date");
    }
    void cellTypesAsTheSpreadsheetReadsThem()
    {
        QFETCH(QByteArray, cell);
        QFETCH(Cell::Type, type);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = dir.filePath("types.xlsx");
        const QByteArray styles = "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                                  "<numFmts count=\"1\"><numFmt numFmtId=\"164\" formatCode=\"hh:mm:ss\"/></numFmts>"
                                  "<cellXfs count=\"3\"><xf numFmtId=\"0\"/><xf numFmtId=\"22\"/><xf numFmtId=\"164\"/></cellXfs></styleSheet>";
        QVERIFY(WriteXlsxStyled(path, Worksheet("<row r=\"1\">" + cell + "<c r=\"B1\"><v>7</v></c></row>"), styles, false));
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* row = sheet->row(1);
        if (type == Cell::Type::Empty && !text.isEmpty()) {
            QVERIFY(!row);
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            QCOMPARE(sheet->error().detail, "xl/worksheets/sheet1.xml: " + text);
            QCOMPARE(sheet->error().reason, QStringLiteral("the file is damaged or incomplete in the sheet \"Sheet1\" at row 1"));
            return;
        }
        QVERIFY2(row, qPrintable(sheet->error().detail));
        QCOMPARE(row->cell(1).type(), type);
        QCOMPARE(row->cell(1).text(), text);
        QCOMPARE(row->cell(2).number(), 7.0);
    }

    // A part whose declaration names its encoding by a name the XML parser does not know reads in
    // that encoding, in the sheet and in the shared strings; a name that names no encoding refuses
    // the workbook.
    void declaredEncodings_data()
    {
        QTest::addColumn<QByteArray>("encoding");
        QTest::addColumn<QByteArray>("bytes");   // the text in that encoding
        QTest::addColumn<QString>("text");       // empty: refused
        const QString cafe = QString::fromUtf8("caf\u00e9");
        const QString euro = QString::fromUtf8("caf\u00e9 \u20ac");
        QTest::newRow("windows-1252") << QByteArray("windows-1252") << QByteArray("caf\xe9 \x80") << euro;
        QTest::newRow("cp1252") << QByteArray("cp1252") << QByteArray("caf\xe9 \x80") << euro;
        QTest::newRow("latin1") << QByteArray("latin1") << QByteArray("caf\xe9") << cafe;
        QTest::newRow("ISO8859-1") << QByteArray("ISO8859-1") << QByteArray("caf\xe9") << cafe;
        QTest::newRow("ISO-8859-15") << QByteArray("ISO-8859-15") << QByteArray("caf\xe9 \xa4") << euro;
        QTest::newRow("ASCII") << QByteArray("ASCII") << QByteArray("caf&#233;") << cafe;
        // A character past U+FFFF too, which the parser reads only in its own UTF-8.
        QTest::newRow("utf8") << QByteArray("utf8") << QByteArray("caf\xc3\xa9 \xf0\x9f\x98\x80")
                              << QString::fromUtf8("caf\u00e9 \U0001F600");
        QTest::newRow("UTF8") << QByteArray("UTF8") << QByteArray("caf\xc3\xa9") << cafe;
        QTest::newRow("a name of no encoding") << QByteArray("x-cp1252-nowhere") << QByteArray("caf\xe9") << QString();
    }
    void declaredEncodings()
    {
        QFETCH(QByteArray, encoding);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        const QByteArray declaration = "<?xml version=\"1.0\" encoding=\"" + encoding + "\" standalone=\"yes\"?>\r\n";
        const QByteArray sheet = declaration
                                 + R"(<worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)"
                                   R"(<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1" t="inlineStr"><is><t>)"
                                 + bytes + "</t></is></c></row></sheetData></worksheet>";
        const QByteArray strings = declaration
                                   + R"(<sst xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><si><t>)" + bytes
                                   + "</t></si></sst>";
        const SheetRead read = ReadSheet(sheet, strings);
        if (text.isEmpty()) {
            QCOMPARE(read.error.kind, Kind::Damaged);
            QVERIFY2(read.error.detail.contains(QLatin1String("unknown encoding")), qPrintable(read.error.detail));
            return;
        }
        QVERIFY2(!read.error, qPrintable(read.error.detail));
        const QList<Cell> cells = read.rows.value(1);
        QCOMPARE(cells.size(), 2);
        QCOMPARE(cells[0].text(), text);
        QCOMPARE(cells[1].text(), text);
    }

    // Numbers and dates as writers spell them: white space outside ASCII around a number, the
    // largest double rounded up in its last digit, a date cell holding a time alone, and the
    // ISO 8601 spellings of date cells read as written; what is past them is refused.
    void numberAndDateSpellings_data()
    {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<Cell::Type>("type");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("refusal");   // empty: read
        const double largest = std::numeric_limits<double>::max();
        using T = Cell::Type;
        auto row = [](const char* name, const char* cell, Cell::Type type, double number, const char* refusal = "") {
            QTest::newRow(name) << QByteArray(cell) << type << number << QString::fromLatin1(refusal);
        };
        row("a no-break space before a number", "<c r=\"A1\"><v>&#160;42</v></c>", T::Number, 42);
        row("an ideographic space after it", "<c r=\"A1\"><v>42&#x3000;</v></c>", T::Number, 42);
        row("blanks and no-break spaces around", "<c r=\"A1\"><v> &#xA0;-7.5&#8239; </v></c>", T::Number, -7.5);
        row("the largest double rounded up", "<c r=\"A1\"><v>1.797693134862316e+308</v></c>", T::Number, largest);
        row("its negative", "<c r=\"A1\"><v>-1.797693134862316E308</v></c>", T::Number, -largest);
        row("the largest double in full", "<c r=\"A1\"><v>1.7976931348623157e308</v></c>", T::Number, largest);
        row("past it by more than its rounding", "<c r=\"A1\"><v>1.797693134862317e+308</v></c>", T::Empty, 0, "bad number");
        row("far past it", "<c r=\"A1\"><v>1e309</v></c>", T::Empty, 0, "bad number");
        row("a time alone", "<c r=\"A1\" t=\"d\"><v>06:00:00</v></c>", T::Date, 0.25);
        row("a time alone, to the minute", "<c r=\"A1\" t=\"d\"><v>18:30</v></c>", T::Date, 18.5 / 24);
        row("a date", "<c r=\"A1\" t=\"d\"><v>2021-07-04</v></c>", T::Date, Serial(2021, 7, 4));
        row("a date and time in UTC", "<c r=\"A1\" t=\"d\"><v>2021-07-04T10:30:00Z</v></c>", T::Date, Serial(2021, 7, 4, 10, 30));
        row("a fraction and an offset", "<c r=\"A1\" t=\"d\"><v>2024-03-31T10:20:30.5+05:30</v></c>", T::Date,
            Serial(2024, 3, 31, 10, 20, 30, 500));
        row("the end of a day", "<c r=\"A1\" t=\"d\"><v>2021-07-04T24:00:00</v></c>", T::Date, Serial(2021, 7, 5));
        row("before the first of March 1900", "<c r=\"A1\" t=\"d\"><v>1900-02-28</v></c>", T::Date, 59);
        row("a day past the month, kept as text", "<c r=\"A1\" t=\"d\"><v>2021-02-29</v></c>", T::Text, 0);
        row("a time past the day, kept as text", "<c r=\"A1\" t=\"d\"><v>25:00:00</v></c>", T::Text, 0);
    }
    void numberAndDateSpellings()
    {
        QFETCH(QByteArray, cell);
        QFETCH(Cell::Type, type);
        QFETCH(double, number);
        QFETCH(QString, refusal);
        const SheetRead read = ReadSheet(Worksheet("<row r=\"1\">" + cell + "</row>"));
        if (!refusal.isEmpty()) {
            QCOMPARE(read.error.kind, Kind::Damaged);
            QVERIFY2(read.error.detail.contains(refusal), qPrintable(read.error.detail));
            return;
        }
        QVERIFY2(!read.error, qPrintable(read.error.detail));
        const Cell got = read.rows.value(1).value(0);
        QCOMPARE(got.type(), type);
        QCOMPARE(got.number(), number);
    }

    // A date written as text reads as the written day, the days before 01/03/1900 and the first of
    // the calendar included; a time just before midnight is shown in its own day.
    void datesWrittenAsTextReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("spelling");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        auto utc = [](int y, int m, int d, int h, int min, int sec, int ms) {
            return QVariant(QDateTime(QDate(y, m, d), QTime(h, min, sec, ms), QTimeZone::utc()));
        };
        QTest::newRow("the day before the first") << QByteArray("1899-12-31") << "31/12/1899" << QVariant(QDate(1899, 12, 31));
        QTest::newRow("the first day") << QByteArray("1900-01-01") << "01/01/1900" << QVariant(QDate(1900, 1, 1));
        QTest::newRow("before the false leap day") << QByteArray("1900-02-28") << "28/02/1900" << QVariant(QDate(1900, 2, 28));
        QTest::newRow("after it") << QByteArray("1900-03-01") << "01/03/1900" << QVariant(QDate(1900, 3, 1));
        QTest::newRow("a time on the day before the first") << QByteArray("1899-12-31T06:00:00") << "31/12/1899 06:00:00"
                                                             << utc(1899, 12, 31, 6, 0, 0, 0);
        QTest::newRow("long before") << QByteArray("1850-06-15") << "15/06/1850" << QVariant(QDate(1850, 6, 15));
        QTest::newRow("the first day of the calendar") << QByteArray("0001-01-01") << "01/01/0001" << QVariant(QDate(1, 1, 1));
        QTest::newRow("0.4 s before midnight") << QByteArray("2024-06-30T23:59:59.6") << "30/06/2024 23:59:59"
                                               << utc(2024, 6, 30, 23, 59, 59, 600);
        QTest::newRow("0.4 s before midnight, in a zone") << QByteArray("2024-06-30T23:59:59.6+05:30") << "30/06/2024 23:59:59"
                                                          << utc(2024, 6, 30, 23, 59, 59, 600);
    }
    void datesWrittenAsTextReadAsWritten()
    {
        QFETCH(QByteArray, spelling);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        const SheetRead read = ReadSheet(Worksheet("<row r=\"1\"><c r=\"A1\" t=\"d\"><v>" + spelling + "</v></c></row>"));
        QVERIFY2(!read.error, qPrintable(read.error.detail));
        const Cell cell = read.rows.value(1).value(0);
        QCOMPARE(cell.type(), Cell::Type::Date);
        QCOMPARE(cell.text(), text);
        QCOMPARE(cell.value(), value);
        QCOMPARE(cell.dateTime().date(), QDate::fromString(QString::fromLatin1(spelling.left(10)), Qt::ISODate));
    }

    // Date cells written as text read as written wherever the machine's clock is: a time that the
    // local zone skips when its clocks go forward is no other time. A sheet of them costs the meter
    // in proportion to its bytes, with progress called within the bound all through.
    void datesReadAsWrittenUnderTheMeter()
    {
        // Clocks go from 01:00 to 02:00 on the last Sunday of March (31/03/2024).
        const LocalZone zone("GMT0BST,M3.5.0/1,M10.5.0");
        const QList<QByteArray> spellings = {"2024-03-31T01:30:00", "2024-03-31T01:00:00.250", "2024-03-31 01:59"};
        const QList<double> serials = {Serial(2024, 3, 31, 1, 30), Serial(2024, 3, 31, 1, 0, 0, 250), Serial(2024, 3, 31, 1, 59)};
        constexpr int kRows = 100000;
        QByteArray rows;
        for (int r = 1; r <= kRows; ++r) {
            rows += "<row r=\"" + QByteArray::number(r) + "\">";
            for (const QByteArray& spelling : spellings)
                rows += "<c t=\"d\"><v>" + spelling + "</v></c>";
            rows += "</row>";
        }
        const SheetRead read = ReadSheet(Worksheet(rows));
        QVERIFY2(!read.error, qPrintable(read.error.detail));
        QCOMPARE(read.rows.size(), kRows);
        for (int r : {1, kRows}) {
            const QList<Cell> cells = read.rows.value(r);
            QCOMPARE(cells.size(), spellings.size());
            for (int c = 0; c < spellings.size(); ++c) {
                QCOMPARE(cells[c].type(), Cell::Type::Date);
                QCOMPARE(cells[c].number(), serials[c]);
            }
        }
        QCOMPARE(read.rows.value(2).value(2).text(), QStringLiteral("31/03/2024 01:59:00"));
        QVERIFY(read.work >= rows.size());
        QVERIFY2(read.longestStretch <= kLongestStretch, qPrintable(QString::number(read.longestStretch)));
        QVERIFY2(read.calls >= read.work / kLongestStretch, qPrintable(QStringLiteral("%1 calls for %2").arg(read.calls).arg(read.work)));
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
        QVERIFY2(held <= counted * 1.05 * MemoryGrowth::kRoundedUp + 1 && counted <= held * 1.05 + 1,
                 qPrintable(QStringLiteral("counted %1 MiB, held %2 MiB").arg(counted).arg(held)));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        QCOMPARE(sheet->row(1)->cell(1).text(), text);
    }
};

QTEST_GUILESS_MAIN(TstWorkbookXlsx)
#include "tst_workbook_xlsx.moc"
