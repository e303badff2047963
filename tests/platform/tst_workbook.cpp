// Workbook reading and writing. Fixtures under tests/data/workbook are made by make_fixtures.py
// beside them (.xls through xlwt, its Excel 5/95 copy and .xlsx through openpyxl and by hand);
// damaged copies and written workbooks are made here.
#include "platform/Workbook.h"
#include "platform/workbook/WorkbookFormats.h"
#include "platform/workbook/CodePages.h"
#include "platform/WorkbookWriter.h"
#include "platform/workbook/xlsx/XlsxXml.h"
#include "platform/workbook/xls/CompoundFile.h"
#include "TestHome.h"
#include "MemoryGrowth.h"
#include "RefusingFiles.h"
#include "WorkbookFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QTest>
#include <QtEndian>
#include <iterator>
#include <span>
#include <sys/resource.h>

using namespace mendora;
using namespace mendora::test;
using Kind = WorkbookError::Kind;
using Type = Cell::Type;

Q_DECLARE_METATYPE(Cell::Type)
Q_DECLARE_METATYPE(WorkbookError::Kind)

namespace {

QString Fixture(const QString& name) { return TestDataPath(QStringLiteral("workbook/") + name); }

// The flags byte of an Excel 97 text before compressed (8-bit) characters.
const QByteArray Compressed(1, '\0');

// `stream` written as an .xls compound file in `dir`; empty when it cannot be written.
QString WrittenXls(const QTemporaryDir& dir, const QByteArray& stream)
{
    const QString path = dir.filePath(QStringLiteral("book.xls"));
    return WriteFile(path, CompoundFile(stream)) ? path : QString();
}

// The workbook stream of an .xls file; empty when it cannot be read.
QByteArray XlsStream(const QString& path)
{
    xls::CompoundFile file;
    WorkbookError error;
    if (!file.open(path, {QStringLiteral("Workbook"), QStringLiteral("Book")}, nullptr, nullptr, error))
        return {};
    const xls::CompoundFile::Entry* entry = file.find(QStringLiteral("Workbook"));
    if (!entry)
        entry = file.find(QStringLiteral("Book"));
    xls::CompoundFile::Stream stream;
    if (!entry || !stream.open(&file, *entry))
        return {};
    QByteArray bytes(qsizetype(stream.size()), '\0');
    return stream.read(reinterpret_cast<uchar*>(bytes.data()), quint64(bytes.size())) ? bytes : QByteArray();
}

std::unique_ptr<Workbook> Open(const QString& path)
{
    WorkbookError error;
    auto book = Workbook::open(path, error);
    if (!book)
        qWarning("%s: %s", qPrintable(path), qPrintable(error.detail));
    return book;
}

// Reads every cell of every sheet, the used ranges and the table views; any failure is fine,
// only a crash or a hang is not.
void ReadEverything(const QString& path)
{
    WorkbookError error;
    auto book = Workbook::open(path, error);
    if (!book) {
        QVERIFY(error);
        QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
        return;
    }
    for (int s = 0; s < book->sheetCount(); ++s) {
        auto sheet = book->sheet(s, error);
        if (!sheet)
            continue;
        while (const SheetRow* row = sheet->nextRow())
            for (int c = 1; c <= row->size(); ++c)
                row->cell(c).text();
        sheet->usedRange();
        sheet->sum(1, 1, 100, 20);
        if (auto table = book->table(s, TableReader::Values::AsText, error))
            while (table->next()) {}
    }
}

// The largest resident size the process has had, in MiB.
long PeakMemoryMb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss / 1024;
}

// What one open workbook may make the reader hold, with the reader's own beside it.
constexpr long kWorkbookMemoryMb = 512;

// The ways a crafted workbook made the reader hold or do without bound.
enum class Hostile {
    XlsColumnPastLast,      // rows stored backwards, each with a cell in column 65536
    XlsBackwardsWide,       // rows stored backwards, each with a cell in column 256 (read)
    XlsDirectoryLoops,      // the directory's chain comes back to itself
    XlsStreamRepeats,       // the workbook stream's chain goes back to its first sector
    XlsSectorOutside,       // a chain names a sector past the end of the file
    XlsxHugeValue,          // a <v> of 16 MB
    XlsxHugeInline,         // an inline string of 16 MB
    XlsxHugeSkipped,        // 16 MB of text inside an element the reader skips
    XlsxHugeAttribute,      // an attribute of 16 MB
    XlsxTextFromPieces,     // a cell's text made of two million pieces between comments
    XlsxDeepNesting,        // a million elements inside one another in a cell
    XlsxStringFlood,        // four million empty shared strings (read)
};

// Writes the hostile workbook; false when it cannot be written.
bool MakeHostile(Hostile kind, const QString& path)
{
    auto big = [] { return QByteArray(16 << 20, '1'); };   // four times the ceiling on a token
    auto backwards = [](int column) {
        QByteArray cells;
        for (int r = 999; r >= 0; --r)
            cells += BiffNumber(r, column, r);
        return CompoundFile(BiffWorkbook(QStringLiteral("Sheet1"), cells));
    };
    const QByteArray small = BiffWorkbook(QStringLiteral("Sheet1"), BiffLabel(0, 0, "heading"));
    switch (kind) {
    case Hostile::XlsColumnPastLast:
        return WriteFile(path, backwards(65535));
    case Hostile::XlsBackwardsWide:
        return WriteFile(path, backwards(255));
    case Hostile::XlsDirectoryLoops:
        return WriteFile(path, CompoundFile(small, [](std::vector<quint32>& fat, quint32&) { fat[1] = 1; }));
    case Hostile::XlsStreamRepeats:
        return WriteFile(path, CompoundFile(small, [](std::vector<quint32>& fat, quint32& size) {
                             for (quint32 k = 2; k < fat.size(); ++k)
                                 if (fat[k] == 0xFFFFFFFE) fat[k] = 2;
                             size = 200u << 20;
                         }));
    case Hostile::XlsSectorOutside:
        return WriteFile(path, CompoundFile(small, [](std::vector<quint32>& fat, quint32&) { fat[3] = 5000; }));
    case Hostile::XlsxHugeValue:
        return WriteXlsxParts(path, Worksheet("<row r=\"1\"><c r=\"A1\"><v>" + big() + "</v></c></row>"));
    case Hostile::XlsxHugeInline:
        return WriteXlsxParts(path, Worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>" + big() + "</t></is></c></row>"));
    case Hostile::XlsxHugeSkipped:
        return WriteXlsxParts(path, Worksheet("<row r=\"1\"><extra>" + big() + "</extra></row>"));
    case Hostile::XlsxHugeAttribute:
        return WriteXlsxParts(path, Worksheet("<row r=\"1\" spans=\"" + big() + "\"/>"));
    case Hostile::XlsxTextFromPieces:
        return WriteXlsxParts(path, Worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>"
                                         + QByteArray("a<!---->").repeated(2000000) + "</t></is></c></row>"));
    case Hostile::XlsxDeepNesting:
        return WriteXlsxParts(path, Worksheet("<row r=\"1\"><c r=\"A1\">" + QByteArray("<a>").repeated(1000000)
                                         + QByteArray("</a>").repeated(1000000) + "</c></row>"));
    case Hostile::XlsxStringFlood: {
        // Four million and one empty strings, the last thousand named by a row each.
        constexpr int kStrings = (1 << 22) + 1;
        QByteArray rows;
        for (int r = 1; r <= 1000; ++r)
            rows += "<row r=\"" + QByteArray::number(r) + "\"><c t=\"s\"><v>" + QByteArray::number(kStrings - 1001 + r)
                    + "</v></c></row>";
        return WriteXlsxParts(path, Worksheet(rows),
                         "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
                             + QByteArray("<si/>").repeated(kStrings) + "</sst>");
    }
    }
    return false;
}

} // namespace

Q_DECLARE_METATYPE(Hostile)

class TstWorkbook : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sheetsInOrderAndActive_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<int>("active");
        const QStringList types{"First", "Challan_Addition", "Hidden", "third"};
        QTest::newRow("xls") << "types.xls" << types << 1;
        QTest::newRow("xls, Excel 5/95") << "types95.xls" << types << 1;
        QTest::newRow("xlsx") << "types.xlsx" << types << 1;
        // A chart sheet is no worksheet; the active tab after it maps to the second worksheet.
        QTest::newRow("xlsx with chart sheet") << "edge.xlsx" << QStringList{"Data", "MAC sheet"} << 1;
    }
    void sheetsInOrderAndActive()
    {
        QFETCH(QString, file);
        QFETCH(QStringList, names);
        QFETCH(int, active);
        auto book = Open(Fixture(file));
        QVERIFY(book);
        QCOMPARE(book->sheetNames(), names);
        QCOMPARE(book->activeSheet(), active);
        QCOMPARE(book->indexOf(names.last()), names.size() - 1);
        QCOMPARE(book->indexOf(names.last().toUpper()), names.last() == names.last().toUpper() ? names.size() - 1 : -1);
        QCOMPARE(book->indexOf(names.last().toUpper(), Qt::CaseInsensitive), names.size() - 1);
    }

    void cells_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<Cell::Type>("type");
        QTest::addColumn<bool>("formula");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        for (const char* file : {"types.xls", "types95.xls", "types.xlsx"}) {
            auto row = [&](const char* name, int r, int c, Type t, bool f, const char* text, QVariant v) {
                QTest::addRow("%s %s", file, name) << QString::fromLatin1(file) << r << c << t << f << QString::fromUtf8(text) << v;
            };
            row("whole number", 2, 1, Type::Number, false, "1", 1.0);
            row("fraction", 2, 2, Type::Number, false, "12.5", 12.5);
            row("blank", 2, 3, Type::Empty, false, "", QVariant());
            row("date", 2, 4, Type::Date, false, "15/04/2020", QDate(2020, 4, 15));
            row("number formula", 2, 5, Type::Number, true, "25", 25.0);
            row("text with leading zeros", 2, 6, Type::Text, false, "0012345", QString("0012345"));
            row("number shown with zeros", 2, 7, Type::Number, false, "123", 123.0);
            row("boolean", 2, 8, Type::Boolean, false, "True", true);
            row("error", 2, 9, Type::Error, false, "#N/A", QString("#N/A"));
            row("text formula", 2, 10, Type::Text, true, "abc", QString("abc"));
            row("boolean formula", 2, 11, Type::Boolean, true, "True", true);
            row("date formula", 2, 12, Type::Date, true, "31/03/2021", QDate(2021, 3, 31));
            row("date and time", 2, 13, Type::Date, false, "15/04/2020 10:30:00",
                QDateTime(QDate(2020, 4, 15), QTime(10, 30), QTimeZone::utc()));
            row("error formula", 2, 14, Type::Error, true, "#DIV/0!", QString("#DIV/0!"));
            row("amount typed as text", 3, 2, Type::Text, false, "1,250.00", QString("1,250.00"));
            row("date typed as text", 3, 4, Type::Text, false, "15/04/2020", QString("15/04/2020"));
            row("formula giving empty text", 3, 5, Type::Text, true, "", QString(""));
            row("tenth", 3, 6, Type::Number, false, "0.1", 0.1);
            row("negative", 3, 7, Type::Number, false, "-7.25", -7.25);
            row("blanks kept", 4, 6, Type::Text, false, " padded text ", QString(" padded text "));
            row("past the last column", 2, 40, Type::Empty, false, "", QVariant());
            row("missing row", 5, 1, Type::Empty, false, "", QVariant());
        }
        auto edge = [&](const char* name, int r, int c, Type t, bool f, const char* text, QVariant v) {
            QTest::addRow("edge %s", name) << QStringLiteral("edge.xlsx") << r << c << t << f << QString::fromUtf8(text) << v;
        };
        edge("shared string", 1, 1, Type::Text, false, "plain", QString("plain"));
        edge("rich text joined", 1, 2, Type::Text, false, "Rich text", QString("Rich text"));
        edge("phonetic hint left out", 1, 3, Type::Text, false, "kanji", QString("kanji"));
        edge("escapes decoded", 1, 4, Type::Text, false, "line\rbreak & \u0915", QString::fromUtf8("line\rbreak & \u0915"));
        edge("1904 day zero", 2, 1, Type::Date, false, "01/01/1904", QDate(1904, 1, 1));
        edge("colour format is no date", 2, 2, Type::Number, false, "-5.5", -5.5);
        edge("custom date format", 2, 3, Type::Date, false, "02/01/1904", QDate(1904, 1, 2));
        edge("quoted d is no date", 2, 4, Type::Number, false, "7", 7.0);
        // A duration is the same number in both date systems.
        edge("elapsed hours", 2, 5, Type::Date, false, "36:00",
             QDateTime(QDate(1900, 1, 1), QTime(12, 0), QTimeZone::utc()));
        edge("row without number", 3, 1, Type::Text, false, "inline", QString("inline"));
        edge("iso date cell", 3, 2, Type::Date, false, "04/07/2021", QDate(2021, 7, 4));
        edge("string formula", 3, 3, Type::Text, true, "x", QString("x"));
        edge("formula without result", 3, 4, Type::Empty, true, "", QVariant());
        edge("inline rich text", 3, 5, Type::Text, false, "inline", QString("inline"));
    }
    void cells()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(Cell::Type, type);
        QFETCH(bool, formula);
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        auto book = Open(Fixture(file));
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(file == u"edge.xlsx" ? 0 : 1, error);
        QVERIFY2(sheet, qPrintable(error.detail));
        const SheetRow* r = sheet->row(row);
        QVERIFY(r);
        const Cell& cell = r->cell(column);
        QCOMPARE(cell.type(), type);
        QCOMPARE(cell.isFormula(), formula);
        QCOMPARE(cell.text(), text);
        QCOMPARE(cell.value(), value);
        QCOMPARE(cell.isEmpty(), type == Type::Empty);
    }

    // A time or a duration reads the same in a workbook of either date system, as the spreadsheet
    // shows it: a time-only format its time of day, an elapsed one the hours counted on, a negative
    // one with its sign; a date reads as the day it is in its workbook's system. Each format lays the number formats out its own way: an
    // Excel 97 and an Excel 5/95 .xls (FORMAT, XF and DATEMODE records), an .xlsx (styles and the
    // workbook's date1904).
    void timesAndDatesInBothDateSystems_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("from1904");
        for (const char* format : {"xls", "xls95", "xlsx"})
            for (const bool from1904 : {false, true})
                QTest::addRow("%s, %s", format, from1904 ? "1904" : "1900") << QString::fromLatin1(format) << from1904;
    }
    void timesAndDatesInBothDateSystems()
    {
        QFETCH(QString, format);
        QFETCH(bool, from1904);
        struct Shown {
            int formatId;       // 164 on: the format text beside it
            const char* code;
            double number;
            const char* text1900;
            const char* text1904;
        };
        const Shown cells[] = {
            {164, "hh:mm:ss", (12 * 3600 + 30 * 60 + 15) / 86400.0, "12:30:15", "12:30:15"},
            {165, "[h]:mm:ss", 1.5, "36:00:00", "36:00:00"},
            {166, "h:mm AM/PM", 0.25, "6:00 AM", "6:00 AM"},
            {21, nullptr, 0.75, "18:00:00", "18:00:00"},             // h:mm:ss
            {46, nullptr, 2.25, "54:00:00", "54:00:00"},             // [h]:mm:ss
            {167, "dd/mm/yyyy", 45473, "30/06/2024", "01/07/2028"},
            {168, "dd/mm/yyyy hh:mm", 45473.5, "30/06/2024 12:00:00", "01/07/2028 12:00:00"},
            {169, "mmm yy", 45473, "30/06/2024", "01/07/2028"},
            {14, nullptr, 0, "30/12/1899", "01/01/1904"},
            {164, "hh:mm:ss", 0, "00:00:00", "00:00:00"},
            {164, "hh:mm:ss", 0.5, "12:00:00", "12:00:00"},
            {164, "hh:mm:ss", 1.0416667, "01:00:00", "01:00:00"},
            {164, "hh:mm:ss", -0.25, "-06:00:00", "-06:00:00"},
            {165, "[h]:mm:ss", 0, "0:00:00", "0:00:00"},
            {165, "[h]:mm:ss", 0.5, "12:00:00", "12:00:00"},
            {165, "[h]:mm:ss", 1.0416667, "25:00:00", "25:00:00"},
            {165, "[h]:mm:ss", -1.25, "-30:00:00", "-30:00:00"},
            {170, "[mm]:ss", 0.0416667, "60:00", "60:00"},
            {170, "[mm]:ss", 2.5, "3600:00", "3600:00"},
            {171, "mm:ss", 0.5, "00:00", "00:00"},
            {45, nullptr, 0.0104167, "15:00", "15:00"},              // mm:ss
            {47, nullptr, 1.5 / 86400, "00:01.5", "00:01.5"},        // mm:ss.0
            // The Thai built-in formats: dates and times laid out as 14-17, 20-22 and 45-47 are.
            {71, nullptr, 45473, "30/06/2024", "01/07/2028"},        // d/m/yyyy
            {72, nullptr, 45473, "30/06/2024", "01/07/2028"},        // d-mmm-yy
            {73, nullptr, 45473, "30/06/2024", "01/07/2028"},        // d-mmm
            {74, nullptr, 45473, "30/06/2024", "01/07/2028"},        // mmm-yy
            {75, nullptr, 0.75, "18:00", "18:00"},                   // h:mm
            {76, nullptr, 0.75, "18:00:00", "18:00:00"},             // h:mm:ss
            {77, nullptr, 45473.5, "30/06/2024 12:00:00", "01/07/2028 12:00:00"},   // d/m/yyyy h:mm
            {78, nullptr, 0.0104167, "15:00", "15:00"},              // mm:ss
            {79, nullptr, 2.25, "54:00:00", "54:00:00"},             // [h]:mm:ss
            {80, nullptr, 1.5 / 86400, "00:01.5", "00:01.5"},        // mm:ss.0
            {81, nullptr, 45473, "30/06/2024", "01/07/2028"},        // d/m/bb
        };
        const int count = int(std::size(cells));
        auto u16 = [](int n) {
            QByteArray b(2, '\0');
            qToLittleEndian(quint16(n), b.data());
            return b;
        };
        QTemporaryDir dir;
        QString path = dir.filePath(QStringLiteral("dates.xls"));
        if (format == u"xlsx") {
            QByteArray formats, styles, rows;
            for (int k = 0; k < count; ++k) {
                if (cells[k].code)
                    formats += "<numFmt numFmtId=\"" + QByteArray::number(cells[k].formatId) + "\" formatCode=\"" + cells[k].code + "\"/>";
                styles += "<xf numFmtId=\"" + QByteArray::number(cells[k].formatId) + "\"/>";
                rows += "<row r=\"" + QByteArray::number(k + 1) + "\"><c r=\"A" + QByteArray::number(k + 1) + "\" s=\""
                        + QByteArray::number(k) + "\"><v>" + QByteArray::number(cells[k].number, 'g', 17) + "</v></c></row>";
            }
            path = dir.filePath(QStringLiteral("dates.xlsx"));
            QVERIFY(WriteXlsxStyled(path, Worksheet(rows),
                                    "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><numFmts>"
                                        + formats + "</numFmts><cellXfs>" + styles + "</cellXfs></styleSheet>",
                                    from1904));
        } else {
            const bool biff8 = format == u"xls";
            QByteArray globals = BiffRecord(0x0022, u16(from1904 ? 1 : 0));
            QByteArray numbers;
            for (int k = 0; k < count; ++k) {
                if (cells[k].code) {
                    const QByteArray code(cells[k].code);
                    globals += BiffRecord(0x041E, u16(cells[k].formatId) + (biff8 ? u16(int(code.size())) + '\0' : QByteArray(1, char(code.size())))
                                                      + code);
                }
                QByteArray xf(biff8 ? 20 : 16, '\0');
                qToLittleEndian(quint16(cells[k].formatId), xf.data() + 2);
                globals += BiffRecord(0x00E0, xf);
                QByteArray number = u16(k) + u16(0) + u16(k);
                number.append(reinterpret_cast<const char*>(&cells[k].number), 8);
                numbers += BiffRecord(0x0203, number);
            }
            const QByteArray stream = biff8 ? BiffWorkbook(QStringLiteral("Sheet1"), numbers, globals)
                                            : Biff5WorkbookIn(0, {Biff5Dimension(count, 1) + numbers}, globals);
            QVERIFY(WriteFile(path, CompoundFile(stream)));
        }
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY2(sheet, qPrintable(error.detail));
        for (int k = 0; k < count; ++k) {
            const SheetRow* row = sheet->row(k + 1);
            QVERIFY2(row, qPrintable(sheet->error().detail));
            const Cell& cell = row->cell(1);
            QCOMPARE(cell.type(), Type::Date);
            QCOMPARE(cell.text(), QString::fromLatin1(from1904 ? cells[k].text1904 : cells[k].text1900));
        }
    }

    // The loop every import runs: rows from 2 until column 1 is blank; then going back.
    void rowsReadForwardAndBack_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "types.xls";
        QTest::newRow("xls, Excel 5/95") << "types95.xls";
        QTest::newRow("xlsx") << "types.xlsx";
    }
    void rowsReadForwardAndBack()
    {
        QFETCH(QString, file);
        auto book = Open(Fixture(file));
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(book->activeSheet(), error);
        QVERIFY(sheet);
        QStringList markers;
        for (int r = 2;; ++r) {
            const SheetRow* row = sheet->row(r);
            QVERIFY(row);
            QCOMPARE(row->number(), r);
            if (row->cell(1).isEmpty())
                break;
            markers << row->cell(1).text();
        }
        QCOMPARE(markers, (QStringList{"1", "2", "3"}));
        QCOMPARE(sheet->row(6)->cell(1).text(), QString("after gap"));
        QCOMPARE(sheet->row(1)->cell(1).text(), QString("SrNo."));     // back to the top
        QCOMPARE(sheet->row(4)->cell(2).text(), QString("1000.25"));
        QCOMPARE(sheet->row(4)->cell(2).text(), QString("1000.25"));   // the same row again
        QCOMPARE(sheet->row(1000)->size(), 0);
        QVERIFY(!sheet->error());

        auto again = book->sheet(1, error);
        QList<int> numbers;
        while (const SheetRow* row = again->nextRow())
            numbers << row->number();
        QCOMPARE(numbers, (QList<int>{1, 2, 3, 4, 6}));
        QVERIFY(!again->error());

        auto hidden = book->sheet(book->indexOf("Hidden"), error);
        QVERIFY(hidden);
        QCOMPARE(hidden->row(1)->cell(1).text(), QString("secret"));
        auto empty = book->sheet(book->indexOf("third"), error);
        QVERIFY(empty);
        QVERIFY(!empty->nextRow());
        QVERIFY(!empty->error());
        QCOMPARE(empty->usedRange()->rows(), 0);
        QVERIFY(!book->sheet(4, error));
        QCOMPARE(error.kind, Kind::BadArgument);
    }

    // 300 rows of distinct texts, Latin and another script: in Excel 97 a shared string table
    // longer than one record, strings split across its CONTINUE records; in Excel 5/95 text cells
    // in the workbook's code page (Cyrillic, 1251).
    void longStringTable_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("second");   // column B of row r: this with %1 as r
        QTest::newRow("records") << "strings.xls" << QString::fromUtf8("\u0926\u0947\u0935\u0928\u093e\u0917\u0930\u0940 %1");
        QTest::newRow("Excel 5/95") << "" << QString::fromUtf8("\u0421\u0442\u0440\u043e\u043a\u0430 %1");
    }
    void longStringTable()
    {
        QFETCH(QString, file);
        QFETCH(QString, second);
        QTemporaryDir dir;
        if (file.isEmpty()) {
            // The same texts, column B in code page 1251.
            QByteArray cells;
            for (int r = 0; r < 300; ++r) {
                cells += Biff5Label(r, 0, QStringLiteral("ascii text number %1 padded to forty ch").arg(r, 4, 10, QChar(u'0')).toLatin1());
                cells += Biff5Label(r, 1, "\xD1\xF2\xF0\xEE\xEA\xE0 " + QByteArray::number(r));
            }
            file = dir.filePath("strings95.xls");
            QVERIFY(WriteFile(file, CompoundFile(Biff5WorkbookIn(1251, {cells}))));
        } else {
            file = Fixture(file);
        }
        auto book = Open(file);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int rows = 0;
        while (const SheetRow* row = sheet->nextRow()) {
            const int r = row->number() - 1;
            QCOMPARE(row->cell(1).text(), QStringLiteral("ascii text number %1 padded to forty ch").arg(r, 4, 10, QChar(u'0')));
            QCOMPARE(row->cell(2).text(), second.arg(r));
            ++rows;
        }
        QVERIFY(!sheet->error());
        QCOMPARE(rows, 300);
    }

    // Cells stored out of row order still come back once each, in row order.
    void rowsStoredOutOfOrder()
    {
        auto book = Open(Fixture("unordered.xls"));
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        QStringList seen;
        while (const SheetRow* row = sheet->nextRow())
            seen << QStringLiteral("%1:%2:%3").arg(row->number()).arg(row->cell(1).text(), row->cell(2).text());
        QVERIFY(!sheet->error());
        QCOMPARE(seen, (QStringList{"1:first:1", "2:second:2", "3:third:3", "5:fifth:5"}));
        QCOMPARE(sheet->row(2)->cell(1).text(), QString("second"));
        QCOMPARE(sheet->row(4)->size(), 0);
        QCOMPARE(sheet->row(5)->cell(1).text(), QString("fifth"));
        QCOMPARE(sheet->row(1)->cell(1).text(), QString("first"));
    }

    void usedRange_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<int>("rowAfter3");
        QTest::newRow("xls") << "types.xls" << 1 << 6 << 14 << 4;
        QTest::newRow("xls, Excel 5/95") << "types95.xls" << 1 << 6 << 14 << 4;
        QTest::newRow("xlsx") << "types.xlsx" << 1 << 6 << 14 << 4;
        // The file states A1, wrongly; a formatted blank cell at H6 counts, as in the program.
        QTest::newRow("xlsx stated wrongly") << "edge.xlsx" << 0 << 6 << 8 << 6;
    }
    void usedRange()
    {
        QFETCH(QString, file);
        QFETCH(int, sheet);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        QFETCH(int, rowAfter3);
        auto book = Open(Fixture(file));
        QVERIFY(book);
        WorkbookError error;
        auto reader = book->sheet(sheet, error);
        QVERIFY(reader);
        QCOMPARE(reader->row(3)->number(), 3);
        auto used = reader->usedRange();
        QVERIFY(used);
        QCOMPARE(used->firstRow, 1);
        QCOMPARE(used->firstColumn, 1);
        QCOMPARE(used->lastRow, lastRow);
        QCOMPARE(used->lastColumn, lastColumn);
        QCOMPARE(used->rows(), lastRow);
        QCOMPARE(reader->nextRow()->number(), rowAfter3);   // the position was kept
    }

    void sums_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("r1");
        QTest::addColumn<int>("c1");
        QTest::addColumn<int>("r2");
        QTest::addColumn<int>("c2");
        QTest::addColumn<QString>("expected");   // "" for an error value in the range
        for (const char* file : {"types.xls", "types95.xls", "types.xlsx"}) {
            // B2:B6 holds 12.5, the text 1,250.00, 1000.25, a blank and 100.
            QTest::addRow("%s column skips text", file) << file << 2 << 2 << 6 << 2 << "1112.75";
            QTest::addRow("%s corners reversed", file) << file << 6 << 2 << 2 << 2 << "1112.75";
            QTest::addRow("%s date counts its day", file) << file << 2 << 4 << 2 << 4 << "43936.00";
            QTest::addRow("%s boolean counts nothing", file) << file << 2 << 8 << 2 << 8 << "0.00";
            QTest::addRow("%s past the data", file) << file << 7 << 1 << 900 << 30 << "0.00";
            QTest::addRow("%s error value", file) << file << 2 << 1 << 2 << 14 << "";
        }
    }
    void sums()
    {
        QFETCH(QString, file);
        QFETCH(int, r1);
        QFETCH(int, c1);
        QFETCH(int, r2);
        QFETCH(int, c2);
        QFETCH(QString, expected);
        auto book = Open(Fixture(file));
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(1, error);
        auto sum = sheet->sum(r1, c1, r2, c2);
        if (expected.isEmpty()) {
            QVERIFY(!sum);
            QCOMPARE(sheet->error().kind, Kind::ErrorValue);
            QVERIFY2(sheet->error().reason.startsWith(QLatin1String("the cell in row ")), qPrintable(sheet->error().reason));
        } else {
            QVERIFY2(sum, qPrintable(sheet->error().detail));
            QCOMPARE(sum->toString(2), expected);
        }
    }

    void tableView_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "types.xls";
        QTest::newRow("xls, Excel 5/95") << "types95.xls";
        QTest::newRow("xlsx") << "types.xlsx";
    }
    void tableView()
    {
        QFETCH(QString, file);
        auto book = Open(Fixture(file));
        QVERIFY(book);
        WorkbookError error;
        auto table = book->table(1, TableReader::Values::Typed, error);
        QVERIFY2(table, qPrintable(error.detail));
        QCOMPARE(table->fieldCount(), 14);
        QCOMPARE(table->fieldNames().mid(0, 5), (QStringList{"SrNo#", "Amount", "F3", "Date", "Formula"}));
        QList<int> rows;
        QList<QVariant> firsts;
        while (table->next()) {
            rows << table->rowNumber();
            firsts << table->field(0);
            QCOMPARE(table->record().size(), 14);
            if (table->rowNumber() == 2) {
                QCOMPARE(table->field(1), QVariant(12.5));
                QVERIFY(!table->field(2).isValid());   // Null
                QCOMPARE(table->field(3), QVariant(QDate(2020, 4, 15)));
                QCOMPARE(table->field(5), QVariant(QString("0012345")));
            }
        }
        QVERIFY(!table->error());
        QCOMPARE(rows, (QList<int>{2, 3, 4, 5, 6}));
        QCOMPARE(firsts, (QList<QVariant>{1.0, 2.0, 3.0, QVariant(), QString("after gap")}));

        auto text = book->table(1, TableReader::Values::AsText, error);
        QVERIFY(text);
        QVERIFY(text->next());
        QCOMPARE(text->field(0), QVariant(QString("1")));
        QCOMPARE(text->field(3), QVariant(QString("15/04/2020")));
        QCOMPARE(text->field(7), QVariant(QString("True")));
        QVERIFY(!text->field(2).isValid());
        QVERIFY(text->next());
        QCOMPARE(text->field(1), QVariant(QString("1,250.00")));
    }

    void tooManyFields()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("wide.xlsx");
        WorkbookWriter out(path);
        QVERIFY(out.addSheet("Wide"));
        QVERIFY(out.write(1, 256, "last"));
        QVERIFY(out.close());
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        QVERIFY(!book->table(0, TableReader::Values::Typed, error));
        QCOMPARE(error.kind, Kind::TooManyFields);
        QCOMPARE(error.reason, QStringLiteral("the sheet has 256 columns, more than the 255 a table can take"));
        QVERIFY(book->sheet(0, error));   // the cells can still be read
    }

    void refused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");   // empty: a fixture of that name
        QTest::addColumn<WorkbookError::Kind>("kind");
        QTest::addColumn<QString>("reason");   // what the user is told after the sentence
        const QString notWorkbook = QStringLiteral("the file is not a workbook");
        const QString password = QStringLiteral("the workbook is protected by a password");
        QTest::newRow("missing") << "missing.xls" << QByteArray("-") << Kind::NotFound << "the file does not exist";
        QTest::newRow("a folder") << "folder.xls" << QByteArray("/") << Kind::NotFound << "it is a folder, not a file";
        QTest::newRow("text file") << "notes.xls" << QByteArray("SrNo,Amount\r\n1,200\r\n") << Kind::NotWorkbook << notWorkbook;
        QTest::newRow("empty file") << "empty.xlsx" << QByteArray("") << Kind::NotWorkbook << notWorkbook;
        QTest::newRow("xls password") << "password.xls" << QByteArray() << Kind::Password << password;
        QTest::newRow("xlsx encrypted") << "encrypted.xlsx" << QByteArray() << Kind::Password << password;
        QTest::newRow("zip of something else") << "other.xlsx" << QByteArray("zip") << Kind::NotWorkbook << notWorkbook;
    }
    void refused()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QFETCH(WorkbookError::Kind, kind);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QString path = dir.filePath(name);
        if (content.isNull()) {
            path = Fixture(name);
        } else if (content == "zip") {
            WorkbookWriter w(path);   // a valid archive whose office document is not a workbook
            QVERIFY(w.close());
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QByteArray all = f.readAll();
            all.replace("xl/workbook.xml", "xl/workbook.xmX");
            f.seek(0);
            f.write(all);
            f.close();
        } else if (content == "/") {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else if (content != "-") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        WorkbookError error;
        QVERIFY(!Workbook::open(path, error));
        QCOMPARE(error.kind, kind);
        // A file that is not there or cannot be read is not said to be of the wrong format.
        QCOMPARE(error.message, QString::fromLatin1(kind == Kind::NotFound ? CannotOpenFile : NotProperFormat));
        QCOMPARE(error.reason, reason);
        QVERIFY(!error.detail.isEmpty());
    }

    // A read of the file that fails, at the opening or part-way through a sheet, refuses the
    // workbook as a file that could not be read, whatever the reader that met it made of the
    // bytes it lacked; and a read that failed is never taken for the end of a sheet.
    void aFailedReadIsNoDamage_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "strings.xls";
        QTest::newRow("xlsx") << "written.xlsx";
    }
    void aFailedReadIsNoDamage()
    {
        QFETCH(QString, file);
        QTemporaryDir dir;
        QString path = dir.filePath(file);
        if (file == QStringLiteral("written.xlsx")) {
            WorkbookWriter w(path);
            QVERIFY(w.addSheet(QStringLiteral("Rows")));
            for (int r = 1; r <= 6000; ++r)
                QVERIFY(w.writeRow(r, {r, QStringLiteral("text of row %1").arg(r), r * 1.5}));
            QVERIFY(w.close());
        } else {
            path = Fixture(file);
        }
        const qint64 size = QFileInfo(path).size();
        int atOpening = 0, partWay = 0;
        for (qint64 room = 0; room <= 2 * size; room += size / 8) {
            RefusingReads reads(room);
            WorkbookError error;
            bool opened = false;
            if (auto book = Workbook::open(path, error)) {
                opened = true;
                for (int s = 0; s < book->sheetCount() && !error; ++s) {
                    auto sheet = book->sheet(s, error);
                    if (!sheet)
                        break;
                    while (sheet->nextRow()) {}
                    if (!sheet->finish())
                        error = sheet->error();
                }
            }
            if (reads.refusals() == 0) {
                QVERIFY2(!error, qPrintable(error.detail));
                continue;
            }
            QVERIFY2(error, qPrintable(QStringLiteral("a refused read at room %1 went unsaid").arg(room)));
            QCOMPARE(error.kind, Kind::NotFound);
            QCOMPARE(error.message, QString::fromLatin1(CannotOpenFile));
            QVERIFY2(error.reason.startsWith(QStringLiteral("the file could not be read (the disk may be failing")),
                     qPrintable(error.reason));
            ++(opened ? partWay : atOpening);
        }
        QVERIFY(atOpening > 0);
        QVERIFY(partWay > 0);
    }

    void truncatedIsAnError_data()
    {
        QTest::addColumn<QString>("file");
        QTest::newRow("xls") << "types.xls";
        QTest::newRow("xlsx") << "types.xlsx";
    }
    void truncatedIsAnError()
    {
        QFETCH(QString, file);
        QFile in(Fixture(file));
        QVERIFY(in.open(QIODevice::ReadOnly));
        QByteArray all = in.readAll();
        QTemporaryDir dir;
        QString path = dir.filePath(file);
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(all.left(all.size() / 2));
        out.close();
        WorkbookError error;
        QVERIFY(!Workbook::open(path, error));
        QCOMPARE(error.kind, Kind::Damaged);
        QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
    }

    // Every cut and a spread of flipped bytes: reading gives values or errors, never a crash.
    void damagedNeverCrashes_data()
    {
        QTest::addColumn<QString>("file");
        for (const char* f : {"types.xls", "types95.xls", "types.xlsx", "edge.xlsx", "password.xls", "encrypted.xlsx",
                              "unordered.xls"})
            QTest::newRow(f) << f;
    }
    void damagedNeverCrashes()
    {
        QFETCH(QString, file);
        QFile in(Fixture(file));
        QVERIFY(in.open(QIODevice::ReadOnly));
        const QByteArray all = in.readAll();
        QTemporaryDir dir;
        QString path = dir.filePath(file);
        auto write = [&](const QByteArray& bytes) {
            QFile out(path);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(bytes);
        };
        for (qsizetype cut = 0; cut < all.size(); cut += 61) {
            write(all.left(cut));
            ReadEverything(path);
        }
        quint32 seed = 12345;
        for (int round = 0; round < 300; ++round) {
            QByteArray bytes = all;
            for (int k = 0; k < 4; ++k) {
                seed = seed * 1103515245u + 12345u;
                qsizetype at = qsizetype((seed >> 8) % quint32(bytes.size()));
                seed = seed * 1103515245u + 12345u;
                bytes[at] = char(seed >> 16);
            }
            write(bytes);
            ReadEverything(path);
        }
    }

    // Asking again for a row read already gives it, the last row of the sheet included, after
    // the sheet has been read to its end.
    void rowAskedAgain_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("rows");
        for (const char* format : {"xls", "xlsx"})
            for (int rows : {1, 2, 300})
                QTest::addRow("%s, %d rows", format, rows) << QString::fromLatin1(format) << rows;
    }
    void rowAskedAgain()
    {
        QFETCH(QString, format);
        QFETCH(int, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("rows." + format);
        if (format == u"xls") {
            QByteArray cells;
            for (int r = 0; r < rows; ++r)
                cells += BiffLabel(r, 0, QByteArray("row ") + QByteArray::number(r + 1));
            QVERIFY(WriteFile(path, CompoundFile(BiffWorkbook(QStringLiteral("Deductee"), cells))));
        } else {
            WorkbookWriter out(path);
            out.addSheet(QStringLiteral("Deductee"));
            for (int r = 1; r <= rows; ++r)
                out.write(r, 1, QStringLiteral("row %1").arg(r));
            QVERIFY(out.close());
        }
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int last = 0;
        while (const SheetRow* row = sheet->nextRow())
            last = row->number();
        QCOMPARE(last, rows);
        QVERIFY(!sheet->error());
        for (int r : {rows, rows, 1, rows, (rows + 1) / 2, 1}) {
            const SheetRow* row = sheet->row(r);
            QVERIFY(row);
            QCOMPARE(row->number(), r);
            QCOMPARE(row->cell(1).text(), QStringLiteral("row %1").arg(r));
        }
        QCOMPARE(sheet->row(rows + 1)->size(), 0);
        QCOMPARE(sheet->row(rows)->cell(1).text(), QStringLiteral("row %1").arg(rows));
        QVERIFY(!sheet->nextRow() || rows > 1);
        QVERIFY(!sheet->error());
    }

    // Crafted workbooks are refused (or read) within a fixed memory ceiling, as damaged files.
    void hostileBounded_data()
    {
        QTest::addColumn<Hostile>("kind");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<bool>("readable");
        QTest::newRow("xls column past the last") << Hostile::XlsColumnPastLast << "xls" << false;
        QTest::newRow("xls rows backwards, column 256") << Hostile::XlsBackwardsWide << "xls" << true;
        QTest::newRow("xls directory chain loops") << Hostile::XlsDirectoryLoops << "xls" << false;
        QTest::newRow("xls stream chain repeats") << Hostile::XlsStreamRepeats << "xls" << false;
        QTest::newRow("xls sector outside the file") << Hostile::XlsSectorOutside << "xls" << false;
        QTest::newRow("xlsx huge value") << Hostile::XlsxHugeValue << "xlsx" << false;
        QTest::newRow("xlsx huge inline string") << Hostile::XlsxHugeInline << "xlsx" << false;
        QTest::newRow("xlsx huge skipped text") << Hostile::XlsxHugeSkipped << "xlsx" << false;
        QTest::newRow("xlsx huge attribute") << Hostile::XlsxHugeAttribute << "xlsx" << false;
        QTest::newRow("xlsx text from pieces") << Hostile::XlsxTextFromPieces << "xlsx" << false;
        QTest::newRow("xlsx deep nesting") << Hostile::XlsxDeepNesting << "xlsx" << false;
        QTest::newRow("xlsx shared string flood") << Hostile::XlsxStringFlood << "xlsx" << true;
    }
    void hostileBounded()
    {
        QFETCH(Hostile, kind);
        QFETCH(QString, suffix);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath("hostile." + suffix);
        QVERIFY(MakeHostile(kind, path));
        QVERIFY2(QFileInfo(path).size() < (4 << 20), "a reproducer is a small file");

        WorkbookError error;
        auto book = Workbook::open(path, error);
        int rows = 0;
        if (book) {
            auto sheet = book->sheet(0, error);
            QVERIFY(sheet);
            while (const SheetRow* row = sheet->nextRow()) {
                QCOMPARE(row->number(), rows + 1);   // backwards in the file, read in order
                ++rows;
            }
            error = sheet->error();
        }
        if (readable) {
            QVERIFY2(!error, qPrintable(error.detail));
            QCOMPARE(rows, 1000);
        } else {
            QCOMPARE(error.kind, Kind::Damaged);
            QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
            QVERIFY(!error.detail.isEmpty());
        }
        QVERIFY2(PeakMemoryMb() < 1024, qPrintable(QStringLiteral("peak %1 MiB").arg(PeakMemoryMb())));
    }

    // A row keeps one cell per column however often the column is set, refuses a column past the
    // last, and counts what its cells hold against the budget: a long text several cells share
    // once, and everything given back when the row is reset.
    void rowHoldsOneCellPerColumn()
    {
        WorkbookBudget budget(1 << 20);
        SheetRow row;
        row.bound(256, &budget);
        row.reset(1);
        bool allTaken = true;
        for (int k = 0; k < 1000000; ++k)
            allTaken = row.set(3 - k % 3, Cell::number(k)) && allTaken;   // columns 3, 2, 1 over and over
        QVERIFY(allTaken);
        QCOMPARE(row.size(), 3);
        QCOMPARE(row.cell(1).number(), 999998.0);
        QCOMPARE(row.cell(2).number(), 999997.0);
        QCOMPARE(row.cell(3).number(), 999999.0);
        QCOMPARE(row.refusal(), SheetRow::Refusal::None);

        QVERIFY(!row.set(257, Cell::number(1)));
        QCOMPARE(row.refusal(), SheetRow::Refusal::Column);
        QVERIFY(!row.set(0, Cell::number(1)));
        QVERIFY(row.set(256, Cell::number(256)));
        QVERIFY(!row.set(4, Cell::text(QString(1 << 20, u'x'))));   // 2 MB: more than the budget
        QCOMPARE(row.refusal(), SheetRow::Refusal::Memory);
        QVERIFY(row.cell(4).isEmpty());

        const QString shared(100000, u'y');   // 200 KB; 250 copies would be 50 MB
        for (int c = 5; c < 255; ++c)
            QVERIFY(row.set(c, Cell::text(shared)));
        QCOMPARE(row.cell(254).text(), shared);
        QVERIFY(budget.used() > 200000);
        row.reset(2);
        QCOMPARE(budget.used(), 0);
        QVERIFY(row.set(1, Cell::text(QString(300000, u'z'))));
        SheetRow moved = std::move(row);
        QCOMPARE(moved.cell(1).text().size(), 300000);
        moved.reset(3);
        QCOMPARE(budget.used(), 0);
    }

    // One long shared string used by many cells of a row: the cells share it, and the row is read.
    void sharedStringInManyCells_data()
    {
        QTest::addColumn<int>("cells");
        QTest::newRow("1,000 cells") << 1000;
        QTest::newRow("3,000 cells") << 3000;
    }
    void sharedStringInManyCells()
    {
        QFETCH(int, cells);
        QTemporaryDir dir;
        const QString path = dir.filePath("shared.xlsx");
        QVERIFY(XlsxSharedStringInCells(path, cells, 1 << 20));
        QVERIFY(QFileInfo(path).size() < (64 << 10));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* row = sheet->nextRow();
        QVERIFY2(row, qPrintable(sheet->error().detail));
        QCOMPARE(row->size(), cells);
        for (int c = 1; c <= cells; ++c)
            QCOMPARE(row->cell(c).text().size(), 1 << 20);
        QVERIFY(!sheet->nextRow());
        QVERIFY(!sheet->error());
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // A cell named again in its row replaces the one there; a row naming cells more often than a
    // row has columns is refused as it is read.
    void repeatedReference()
    {
        QTemporaryDir dir;
        const QString few = dir.filePath("few.xlsx");
        QVERIFY(WriteXlsxParts(few, Worksheet("<row r=\"1\"><c r=\"B1\"><v>1</v></c><c r=\"A1\"><v>2</v></c>"
                                              "<c r=\"B1\"><v>3</v></c></row>")));
        auto book = Open(few);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* row = sheet->row(1);
        QVERIFY(row);
        QCOMPARE(row->size(), 2);
        QCOMPARE(row->cell(1).text(), QString("2"));
        QCOMPARE(row->cell(2).text(), QString("3"));

        const QString many = dir.filePath("many.xlsx");
        QVERIFY(XlsxRepeatedReference(many, 2000000));
        QVERIFY(QFileInfo(many).size() < (1 << 20));
        MemoryGrowth growth;
        auto manyBook = Open(many);
        QVERIFY(manyBook);
        auto manySheet = manyBook->sheet(0, error);
        QVERIFY(manySheet);
        QVERIFY(!manySheet->nextRow());
        QCOMPARE(manySheet->error().kind, Kind::Damaged);
        QVERIFY2(manySheet->error().detail.contains(QLatin1String("more cells than a row has columns")),
                 qPrintable(manySheet->error().detail));
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // A part named by many relationships is read once; more relationships than the ceiling are
    // refused while they are read, before any part they name.
    void relationshipsNamingOnePart_data()
    {
        QTest::addColumn<int>("relationships");
        QTest::addColumn<bool>("readable");
        QTest::newRow("60,000 naming the shared strings") << 60000 << true;
        QTest::newRow("past the ceiling") << limits::kListEntries + 1 << false;
    }
    void relationshipsNamingOnePart()
    {
        QFETCH(int, relationships);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath("rels.xlsx");
        // Read once per relationship, the table would pass its ceiling long before the last.
        QVERIFY(XlsxManyRelationships(path, relationships, 8192));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (readable) {
            QVERIFY2(book, qPrintable(error.detail));
            auto sheet = book->sheet(0, error);
            QVERIFY(sheet);
            const SheetRow* row = sheet->row(1);
            QVERIFY(row);
            QCOMPARE(row->cell(1).text(), QString(8192, u'x'));
        } else {
            QVERIFY(!book);
            QCOMPARE(error.kind, Kind::Damaged);
            QVERIFY2(error.detail.contains(QLatin1String("too many relationships")), qPrintable(error.detail));
        }
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // A sheet part whose stated size is past the ceiling is refused before it is unpacked.
    void partPastCeilingRefusedUnread()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("huge.xlsx");
        QVERIFY(XlsxSheetWithoutRows(path, limits::kPartBytes + (1 << 20)));
        QVERIFY(QFileInfo(path).size() < (8 << 20));
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        QVERIFY(!book->sheet(0, error));
        QCOMPARE(error.kind, Kind::Damaged);
        QVERIFY2(error.detail.contains(QLatin1String("states a size larger")), qPrintable(error.detail));
    }

    // Parts that unpack to hundreds of megabytes (within the ceiling on packing) without a row to
    // give, or with rows and nothing else, call the progress call as they unpack, with a share that
    // grows, and stop when it cancels.
    void inflationCancelled_data()
    {
        QTest::addColumn<bool>("rows");
        QTest::newRow("512 MiB without rows") << false;
        QTest::newRow("512 MiB of rows without r") << true;
    }
    void inflationCancelled()
    {
        QFETCH(bool, rows);
        QTemporaryDir dir;
        const QString path = dir.filePath("inflating.xlsx");
        QVERIFY(XlsxPackedFiller(path, qint64(512) << 20, rows));
        QVERIFY(QFileInfo(path).size() < (8 << 20));
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY2(sheet, qPrintable(error.detail));
        QList<int> shares;
        sheet->setProgress([&](int permille) {
            shares << permille;
            return shares.size() < 3;
        });
        int read = 0;
        while (sheet->nextRow())
            ++read;
        QCOMPARE(sheet->error().kind, Kind::Cancelled);
        QCOMPARE(shares.size(), 3);
        QVERIFY(shares[0] >= 0 && shares[0] <= shares[1] && shares[1] <= shares[2] && shares[2] < 1000);
        QVERIFY(read < 3 * 256);
        QVERIFY(!sheet->nextRow());
    }

    // Opening calls the progress call while it reads a long shared strings part, and stops when
    // it cancels.
    void openCancelled()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("strings.xlsx");
        QVERIFY(XlsxStringsPackedFiller(path, qint64(256) << 20));
        int calls = 0;
        WorkbookError error;
        QVERIFY(!Workbook::open(path, error, [&](int permille) {
            ++calls;
            return permille < 0;
        }));
        QCOMPARE(error.kind, Kind::Cancelled);
        QCOMPARE(calls, 1);
    }

    // A part that unpacks to more than the ceiling's ratio of its packed size, once past the size
    // where the ratio applies, is refused before a byte of it is unpacked; the shared strings at
    // opening, a sheet when it is opened.
    void packedPastRatioRefused_data()
    {
        QTest::addColumn<int>("shape");
        QTest::newRow("shared strings: 4 GiB - 1 MiB of empty elements after one string") << 0;
        QTest::newRow("sheet: 4 GiB without rows") << 1;
        QTest::newRow("sheet: 2 GiB of rows without r") << 2;
    }
    void packedPastRatioRefused()
    {
        QFETCH(int, shape);
        QTemporaryDir dir;
        const QString path = dir.filePath("packed.xlsx");
        QVERIFY(shape == 0   ? XlsxEmptyElementsAfterString(path, (qint64(4) << 30) - (1 << 20))
                : shape == 1 ? XlsxSheetWithoutRows(path, limits::kPartBytes - (1 << 10))
                             : XlsxRowsWithoutNumber(path, 0, (qint64(2) << 30) / 26));
        QVERIFY(QFileInfo(path).size() < (8 << 20));
        MemoryGrowth growth;
        int calls = 0;
        WorkbookError error;
        auto book = Workbook::open(path, error, [&](int) { return ++calls > 0; });
        if (book) {
            QVERIFY(shape != 0);
            QVERIFY(!book->sheet(0, error));
        }
        QCOMPARE(error.kind, Kind::Damaged);
        QVERIFY2(error.detail.contains(QLatin1String("times its packed size")), qPrintable(error.detail));
        QCOMPARE(calls, 0);
        QVERIFY2(growth.mb() < 64, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // Tags whose attributes, or namespace declarations in scope, Qt's reader would compare with
    // each other or walk for every name are refused past their ceilings as the bytes come, the
    // rows before them read; up to the ceilings they are read. Markup inside comments, CDATA,
    // processing instructions and attribute values is not counted; a document type declaration is
    // refused.
    void markupBounded_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<int>("rows");     // rows read before the end or the refusal
        QTest::addColumn<QString>("refusal");
        using xlsx::limits::kNamespaces;
        using xlsx::limits::kTagAttributes;
        QTest::newRow("100,000 attributes on a row") << 0 << 0 << "attributes";
        QTest::newRow("350,000 attributes on a row") << 1 << 0 << "attributes";
        QTest::newRow("attributes at the ceiling") << 2 << 1 << "";
        QTest::newRow("200,000 prefixes on the root, then 20,000 rows") << 3 << 0 << "namespace declarations in scope";
        QTest::newRow("4 nested elements of 100,000 prefixes") << 4 << 0 << "namespace declarations in scope";
        QTest::newRow("prefixes up to the ceiling on the root, then 20,000 rows") << 5 << 20000 << "";
        QTest::newRow("prefixes up to the ceiling over 3 levels") << 6 << 20000 << "";
        QTest::newRow("1,000 cells declaring 100 prefixes each") << 7 << 1 << "";
        QTest::newRow("past the ceiling on a row after 1,000 rows") << 8 << 1000 << "namespace declarations in scope";
        QTest::newRow("markup in comments, CDATA, instructions, values") << 9 << 2 << "";
        QTest::newRow("document type declaration") << 10 << 0 << "document type";
        Q_UNUSED(kNamespaces);
        Q_UNUSED(kTagAttributes);
    }
    void markupBounded()
    {
        QFETCH(int, shape);
        QFETCH(int, rows);
        QFETCH(QString, refusal);
        using xlsx::limits::kNamespaces;
        using xlsx::limits::kTagAttributes;
        QTemporaryDir dir;
        const QString path = dir.filePath("markup.xlsx");
        auto declaring = [](int n) {
            QByteArray d;
            for (int k = 0; k < n; ++k)
                d += " xmlns:q" + QByteArray::number(k) + "=\"urn:q\"";
            return d;
        };
        const QByteArray row = "<row><c><v>1</v></c></row>";
        bool made = false;
        switch (shape) {
        case 0: made = XlsxTagAttributes(path, 100000); break;
        case 1: made = XlsxTagAttributes(path, 350000); break;
        case 2: made = XlsxTagAttributes(path, kTagAttributes - 1); break;   // and r
        case 3: made = XlsxDeclaredPrefixes(path, 0, 200000, 20000); break;
        case 4: made = XlsxDeclaredPrefixes(path, 4, 100000, 20000); break;
        case 5: made = XlsxDeclaredPrefixes(path, 0, kNamespaces - 1, 20000); break;   // and the default
        case 6: made = XlsxDeclaredPrefixes(path, 3, (kNamespaces - 1) / 3, 20000); break;
        case 7: {
            QByteArray cells;
            for (int k = 0; k < 1000; ++k)
                cells += "<c" + declaring(100) + (k % 2 ? "/>" : "><v>1</v></c>");
            made = WriteXlsxParts(path, Worksheet("<row>" + cells + "</row>"));
            break;
        }
        case 8:
            made = WriteXlsxParts(path, Worksheet(row.repeated(1000) + "<row" + declaring(kNamespaces) + "/>" + row));
            break;
        case 9: {
            const QByteArray many = "<row" + declaring(kNamespaces + 1) + " " + QByteArray("a=\"\" ").repeated(kTagAttributes + 1) + ">";
            made = WriteXlsxParts(path, Worksheet("<!-- " + many + " -->" + "<?note " + many + " ?>"
                                                  "<row r=\"1\" spans=\"" + QByteArray("x=&quot; xmlns:z=&quot;").repeated(1000)
                                                  + "'>\"><c t=\"str\"><v><![CDATA[" + many + "]]></v></c></row>"
                                                  "<row r='2'><c><v>2</v></c></row>"));
            break;
        }
        case 10:
            made = WriteXlsxParts(path, "<?xml version=\"1.0\"?><!DOCTYPE worksheet [<!ENTITY e \"x\">]>" + Worksheet(row).mid(21));
            break;
        }
        QVERIFY(made);
        QVERIFY(QFileInfo(path).size() < (4 << 20));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        auto sheet = book->sheet(0, error);
        int read = 0;
        QString text;
        if (sheet) {
            while (const SheetRow* r = sheet->nextRow()) {
                ++read;
                text = r->cell(1).text();
            }
            error = sheet->error();
        }
        QCOMPARE(read, rows);
        if (refusal.isEmpty()) {
            QVERIFY2(!error, qPrintable(error.detail));
        } else {
            QCOMPARE(error.kind, Kind::Damaged);
            QVERIFY2(error.detail.contains(refusal), qPrintable(error.detail));
        }
        if (shape == 9)
            QCOMPARE(text, QString("2"));
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // The end of an archive is looked at before libzip opens it: more end records than a handful
    // are refused at once; a few, or one in front of many entries, open and read.
    // So are the entries the archive states, up to a ceiling that bounds what names colliding in
    // libzip's table of names cost.
    void archiveEnd_data()
    {
        QTest::addColumn<int>("endRecords");
        QTest::addColumn<int>("entries");
        QTest::addColumn<bool>("colliding");
        QTest::addColumn<QString>("refusal");
        const int most = int(xlsx::limits::kEntries);
        QTest::newRow("2,978 end records, 10,000 entries") << 2978 << 10000 << false << "end records";
        QTest::newRow("3 end records, 10,000 entries") << 3 << 10000 << false << "";
        QTest::newRow("entries at the ceiling") << 1 << most << false << "";
        QTest::newRow("entries at the ceiling, names colliding") << 1 << most << true << "";
        QTest::newRow("past the ceiling, names colliding") << 1 << most + 2 << true << "more than a workbook has";
    }
    void archiveEnd()
    {
        QFETCH(int, endRecords);
        QFETCH(int, entries);
        QFETCH(bool, colliding);
        QFETCH(QString, refusal);
        const bool readable = refusal.isEmpty();
        QTemporaryDir dir;
        const QString path = dir.filePath("ends.xlsx");
        QVERIFY(colliding ? XlsxCollidingNames(path, entries) : XlsxEndRecords(path, endRecords, entries));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (readable) {
            QVERIFY2(book, qPrintable(error.detail));
            auto sheet = book->sheet(0, error);
            QVERIFY(sheet);
            const SheetRow* row = sheet->nextRow();
            QVERIFY2(row, qPrintable(sheet->error().detail));
            QCOMPARE(row->cell(1).number(), 1.0);
        } else {
            QVERIFY(!book);
            QCOMPARE(error.kind, Kind::Damaged);
            QVERIFY2(error.detail.contains(refusal), qPrintable(error.detail));
        }
        QVERIFY2(growth.mb() < 64, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // Each sheet has a part of its own: sheets naming one part are refused at opening.
    void sheetsNamingOnePart_data()
    {
        QTest::addColumn<int>("sheets");
        QTest::newRow("2 sheets") << 2;
        QTest::newRow("65,536 sheets") << 65536;
    }
    void sheetsNamingOnePart()
    {
        QFETCH(int, sheets);
        QTemporaryDir dir;
        const QString path = dir.filePath("sheets.xlsx");
        QVERIFY(XlsxSheetsOnePart(path, sheets, 2000));
        QVERIFY(QFileInfo(path).size() < (4 << 20));
        MemoryGrowth growth;
        WorkbookError error;
        QVERIFY(!Workbook::open(path, error));
        QCOMPARE(error.kind, Kind::Damaged);
        QVERIFY2(error.detail.contains(QLatin1String("two sheets name one part")), qPrintable(error.detail));
        QVERIFY2(growth.mb() < 64, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
        QVERIFY(XlsxSheetsOnePart(path, 1, 2000));
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
    }

    // Long shared strings named in turn by a million rows are each decoded once and shared: the
    // rows read within the memory bound, and Cancel stops the reading.
    void longStringsInTurn()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("strings.xlsx");
        QVERIFY(XlsxLongStringsInTurn(path, 9, 1 << 20, 1 << 20));
        QVERIFY(QFileInfo(path).size() < (1 << 20));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int rows = 0;
        bool allRight = true;
        while (const SheetRow* row = sheet->nextRow()) {
            const QString text = row->cell(1).text();
            allRight = allRight && text.size() == (1 << 20) && text[0] == QChar(rows % 2 ? u'i' : u'a');
            ++rows;
        }
        QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
        QCOMPARE(rows, 1 << 20);
        QVERIFY(allRight);
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));

        auto cancelled = book->sheet(0, error);
        QVERIFY(cancelled);
        cancelled->setProgress([](int) { return false; });
        rows = 0;
        while (cancelled->nextRow())
            ++rows;
        QCOMPARE(cancelled->error().kind, Kind::Cancelled);
        QVERIFY(rows < 1000);
    }

    // Thousands of sheets with long names: what the budget counts for the lists of sheets is what
    // the process holds for them.
    void sheetListsCountedAsHeld_data()
    {
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<int>("sheets");
        QTest::newRow("xlsx") << "xlsx" << 3000;
        QTest::newRow("xls, Excel 5/95") << "xls" << 30000;
    }
    void sheetListsCountedAsHeld()
    {
        QFETCH(QString, suffix);
        QFETCH(int, sheets);
        QTemporaryDir dir;
        const QString path = dir.filePath("sheets." + suffix);
        if (suffix == u"xlsx") {
            QVERIFY(XlsxManySheets(path, sheets, QString(1000, QChar(0x4e2d)), 2000));
        } else {
            QList<QByteArray> names;
            for (int k = 0; k < sheets; ++k)
                names.append(QByteArray(250, 'n') + QByteArray::number(k));
            QVERIFY(WriteFile(path, CompoundFile(Biff5WorkbookIn(1252, QList<QByteArray>(sheets), {}, names))));
        }
        MemoryGrowth growth;
        auto book = Open(path);
        QVERIFY(book);
        QCOMPARE(book->sheetCount(), sheets);
        const double counted = double(book->memoryBudget().used()) / (1 << 20);
        const double held = growth.heldMb();
        QVERIFY2(held <= counted * 1.05 * MemoryGrowth::kRoundedUp + 1 && counted <= held * 1.25 + 1,
                 qPrintable(QStringLiteral("counted %1 MiB, held %2 MiB").arg(counted).arg(held)));
    }

    // Rows without a number are numbered on from the row before, up to the last row a sheet has.
    void rowsWithoutNumberStopAtLastRow_data()
    {
        QTest::addColumn<int>("emptyRows");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("readable");
        QTest::newRow("up to the last row") << 1048575 << 1 << true;
        QTest::newRow("past the last row") << 1048576 << 10 << false;
    }
    void rowsWithoutNumberStopAtLastRow()
    {
        QFETCH(int, emptyRows);
        QFETCH(int, rows);
        QFETCH(bool, readable);
        QTemporaryDir dir;
        const QString path = dir.filePath("unnumbered.xlsx");
        QVERIFY(XlsxRowsWithoutNumber(path, emptyRows, rows));
        QVERIFY(QFileInfo(path).size() < (1 << 20));
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int last = 0;
        while (const SheetRow* row = sheet->nextRow())
            last = row->number();
        if (readable) {
            QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
            QCOMPARE(last, 1048576);
        } else {
            QCOMPARE(last, 0);
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            QVERIFY2(sheet->error().detail.contains(QLatin1String("past the last row")), qPrintable(sheet->error().detail));
        }
    }

    // .xls shapes whose cost multiplies past the per-item ceilings (a long shared string shown by
    // many cells), and Excel 5/95 files that once had to be checked before another library read
    // them (sheets stating large rectangles, records cut short, small streams, long directory
    // names): each is read, or refused where it is damaged, within a fixed memory ceiling.
    void xlsWithinBudget_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("rows");   // the rows read; -1: refused
        const int ceilingRows = 65535, ceilingColumns = 64;
        QTest::newRow("rows backwards, a long shared string in 20,000 cells") << XlsBackwardsSharedString(20000, 65535) << 20000;
        QTest::newRow("one cell set 20,000 times with a long shared string") << XlsOneCellRepeated(20000, 65535) << 1;
        QTest::newRow("95: DIMENSION after the first cell") << Xls95Stated(1, ceilingRows, 256, true) << 1;
        QTest::newRow("95: 8 sheets, DIMENSION after the first cell") << Xls95Stated(8, ceilingRows, ceilingColumns, true) << 1;
        QTest::newRow("95: 10 sheets at the ceiling") << Xls95Stated(10, ceilingRows, ceilingColumns, false) << 1;
        QTest::newRow("95: 40 sheets at the ceiling") << Xls95Stated(40, ceilingRows, ceilingColumns, false) << 1;
        QTest::newRow("95: 40 sheets stating all rows and columns") << Xls95Stated(40, ceilingRows, 256, false) << 1;
        QTest::newRow("95: one sheet stating its rectangle 8 times")
            << CompoundFile(Biff5Workbook({Biff5Dimension(ceilingRows, ceilingColumns).repeated(8) + BiffNumber(0, 0, 1)})) << 1;
        // Refused: records between the globals and the sheet, where no substream holds them.
        QTest::newRow("95: a CONTINUE record before the sheet")
            << CompoundFile(Biff5Workbook({Biff5Dimension(ceilingRows, 256) + BiffNumber(0, 0, 1)}, BiffRecord(0x003C, "x"))) << -1;
        QTest::newRow("95: a small workbook stream after another small stream")
            << CompoundFileSmallStreams(Biff5Workbook({Biff5Dimension(ceilingRows, 256) + BiffNumber(0, 0, 1)}),
                                        Biff5Workbook({Biff5Dimension(1, 1) + BiffNumber(0, 0, 1) + BiffNumber(1, 0, 2)}))
            << 2;
        // A record of type 0 before cells is the stream read out of step: refused where it stands.
        QTest::newRow("95: a small workbook stream, an empty record before 8 DIMENSIONs")
            << CompoundFileSmallStreams({}, Biff5Workbook({BiffRecord(0, {}) + Biff5Dimension(ceilingRows, ceilingColumns).repeated(8)
                                                           + BiffNumber(0, 0, 1)}))
            << -1;
        QTest::newRow("95: a small workbook stream, 8 DIMENSIONs")
            << CompoundFileSmallStreams({}, Biff5Workbook({Biff5Dimension(ceilingRows, ceilingColumns).repeated(8) + BiffNumber(0, 0, 1)}))
            << 1;
        QTest::newRow("95: a small workbook stream")
            << CompoundFileSmallStreams({}, Biff5Workbook({Biff5Dimension(1, 1) + Biff5Label(0, 0, "SrNo")})) << 1;
        QTest::newRow("95: a DIMENSION cut short")
            << CompoundFile(Biff5Workbook({BiffNumber(0, 0, 1) + Biff5Dimension(10, 10, 4)})) << -1;
        QTest::newRow("95: a text cell saying it is longer than its record")
            << CompoundFile(Biff5Workbook({Biff5Dimension(1, 1) + Biff5Label(0, 0, "abc").replace(10, 1, "\xFF")})) << -1;
        QTest::newRow("95: a sheet record saying its name is longer than the record")
            << CompoundFile(Biff5Workbook({Biff5Dimension(1, 1) + BiffNumber(0, 0, 1)}).replace(28, 1, "\xC8")) << -1;
        const QByteArray oneCell = CompoundFile(Biff5Workbook({Biff5Dimension(1, 1) + BiffNumber(0, 0, 1)}));
        QTest::newRow("95: the root entry's name stated as 28,760 bytes")
            << WithDirectoryName(oneCell, 0, QStringLiteral("Root Entry"), 28760) << 1;
        QTest::newRow("95: an entry after the workbook's stating a long name") << WithDirectoryName(oneCell, 2, {}, 28760) << 1;
        QTest::newRow("95: the workbook's name stated with a character past its nul, then a long name")
            << WithDirectoryName(WithDirectoryName(oneCell, 1, QStringLiteral("Workbook\x08"), 18), 2, {}, 28760) << 1;
        // Excel 5/95 has no shared strings: a table inside a sheet is passed over.
        const QByteArray cut = BiffSharedString(4, 0, "SrNo") + BiffSharedString(6, 9, QByteArray("A\0m", 4), 1);
        QTest::newRow("95: shared strings split across their CONTINUE record")
            << CompoundFile(Biff5Workbook({Biff5Dimension(1, 1) + BiffSharedStrings(3, cut, {QByteArray("\x01o\0u\0n\0t\0\0\0\0\0", 13) + BiffSharedString(3, 0, "abc")})
                                           + BiffNumber(0, 0, 1)}))
            << 1;
        QTest::newRow("95: a shared string's rest longer than its CONTINUE record")
            << CompoundFile(Biff5Workbook({Biff5Dimension(1, 1) + BiffSharedStrings(1, BiffSharedString(65535, 1, QByteArray("A\0", 2)), {QByteArray("\x01B\0", 3)})
                                           + BiffNumber(0, 0, 1)}))
            << 1;
        QTest::newRow("95: a shared string's extended data stated past its CONTINUE record")
            << CompoundFile(Biff5Workbook({Biff5Dimension(1, 1)
                                           + BiffSharedStrings(2, BiffSharedString(2, 5, QByteArray("A\0B\0", 4), 0, 0x40000000), {QByteArray("\x01\0\0C", 4)})
                                           + BiffNumber(0, 0, 1)}))
            << 1;
        QTest::newRow("95: a cell past column IV")
            << CompoundFile(Biff5Workbook({Biff5Dimension(1, 256) + BiffNumber(0, 256, 1)})) << -1;
        QTest::newRow("95: a sheet at the ceiling") << Xls95Stated(1, ceilingRows, ceilingColumns, false) << 1;
        QTest::newRow("95: two sheets at the ceiling") << Xls95Stated(2, ceilingRows, ceilingColumns, false) << 1;
        QTest::newRow("95: a sheet without DIMENSION")
            << CompoundFile(Biff5Workbook({Biff5Label(0, 0, "SrNo") + BiffNumber(2, 3, 7)})) << 2;
    }
    void xlsWithinBudget()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, rows);
        QVERIFY2(file.size() < (1 << 20), "a reproducer is a small file");
        QTemporaryDir dir;
        const QString path = dir.filePath("shape.xls");
        QVERIFY(WriteFile(path, file));

        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        int read = 0;
        if (book) {
            auto sheet = book->sheet(0, error);
            if (sheet) {
                while (const SheetRow* row = sheet->nextRow()) {
                    for (int c = 1; c <= row->size(); ++c)
                        row->cell(c).text();
                    ++read;
                }
                error = sheet->error();
            }
        }
        if (rows >= 0) {
            QVERIFY2(!error, qPrintable(error.detail));
            QCOMPARE(read, rows);
        } else {
            QCOMPARE(error.kind, Kind::Damaged);
            QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
        }
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // A megabyte and more of a sheet read inside one fetch (rows running backwards read whole; one
    // row of many cells) calls the progress call, so that Cancel stops it before a row is given.
    void xlsCancelReachesLongRead_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("rows backwards") << XlsBackwardsSharedString(100000, 1);
        QTest::newRow("one row of many cells") << XlsOneCellRepeated(100000, 1);
    }
    void xlsCancelReachesLongRead()
    {
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        const QString path = dir.filePath("long.xls");
        QVERIFY(WriteFile(path, file));
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int calls = 0;
        sheet->setProgress([&](int) { ++calls; return false; });
        QVERIFY(!sheet->nextRow());
        QCOMPARE(sheet->error().kind, Kind::Cancelled);
        QCOMPARE(calls, 1);
    }

    // Excel 5/95 text is in the workbook's code page: sheet names, text cells (plain and rich), a
    // formula's text result. A workbook without a CODEPAGE record reads as Windows-1252.
    void excel95CodePages_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("1252") << 1252 << QByteArray("Zo\xEB \x80 5") << QString::fromUtf8("Zo\u00EB \u20AC 5");
        QTest::newRow("no CODEPAGE record") << 0 << QByteArray("Zo\xEB \x80 5") << QString::fromUtf8("Zo\u00EB \u20AC 5");
        QTest::newRow("1251") << 1251 << QByteArray("\xD1\xF2\xF0\xEE\xEA\xE0") << QString::fromUtf8("\u0421\u0442\u0440\u043E\u043A\u0430");
        QTest::newRow("1250") << 1250 << QByteArray("\xB3\xF3" "d\x9F") << QString::fromUtf8("\u0142\u00F3d\u017A");
        QTest::newRow("932, two bytes a character") << 932 << QByteArray("\x93\xFA\x96\x7B") << QString::fromUtf8("\u65E5\u672C");
        QTest::newRow("Macintosh") << 10000 << QByteArray("caf\x8E") << QString::fromUtf8("caf\u00E9");
        QTest::newRow("28591") << 28591 << QByteArray("caf\xE9 \x80") << QString::fromUtf8("caf\u00E9 \u0080");
        QTest::newRow("852, the not sign") << 852 << QByteArray("a\xAA b") << QString::fromUtf8("a\u00AC b");
        QTest::newRow("437, the micro sign") << 437 << QByteArray("5 \xE6g") << QString::fromUtf8("5 \u00B5g");
        // Johab: two Hangul syllables, made from their letters, and a Hanja from KS X 1001.
        QTest::newRow("1361, Johab") << 1361 << QByteArray("\xD0\x65\x8B\x69 \xE0\x31") << QString::fromUtf8("\uD55C\uAE00 \u4F3D");
        QTest::newRow("65001, UTF-8") << 65001 << QByteArray("Zo\xC3\xAB \xE2\x82\xAC") << QString::fromUtf8("Zo\u00EB \u20AC");
        QTest::newRow("54936, GB 18030") << 54936 << QByteArray("\xD6\xD0\xCE\xC4") << QString::fromUtf8("\u4E2D\u6587");
    }
    void excel95CodePages()
    {
        QFETCH(int, codePage);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QByteArray rich = Biff5Label(0, 1, bytes) + QByteArray(1, '\0');   // RSTRING: no formatting runs
        rich[0] = char(0xD6);
        rich[1] = 0;
        qToLittleEndian(quint16(rich.size() - 4), rich.data() + 2);
        const QByteArray cells = Biff5Label(0, 0, bytes) + rich + Biff5TextFormula(1, 0, bytes);
        QTemporaryDir dir;
        const QString path = dir.filePath("pages.xls");
        QVERIFY(WriteFile(path, CompoundFile(Biff5WorkbookIn(codePage, {cells, BiffNumber(0, 0, 1)}, {}, {bytes, "Two"}))));
        auto book = Open(path);
        QVERIFY(book);
        QCOMPARE(book->sheetNames(), (QStringList{text, "Two"}));
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* row = sheet->row(1);
        QVERIFY(row);
        QCOMPARE(row->cell(1).text(), text);
        QCOMPARE(row->cell(2).text(), text);
        row = sheet->row(2);
        QVERIFY(row);
        QCOMPARE(row->cell(1).type(), Type::Text);
        QVERIFY(row->cell(1).isFormula());
        QCOMPARE(row->cell(1).text(), text);
        QVERIFY(!sheet->error());
    }

    // Every single-byte code page the reader knows reads every byte as the page's published mapping
    // has it (tests/data/workbook/code-pages.txt, written by make_code_pages.py there from Python's
    // codecs), a byte the page leaves without a character as U+FFFD; and the reader knows no page
    // that the list has not.
    void codePagesAsPublished()
    {
        QFile file(Fixture(QStringLiteral("code-pages.txt")));
        QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
        std::vector<int> listed;
        while (!file.atEnd()) {
            const QString line = QString::fromLatin1(file.readLine()).trimmed();
            if (line.isEmpty() || line.startsWith(u'#'))
                continue;
            const QStringList fields = line.split(u'\t');
            QCOMPARE(fields.size(), 3);
            const int page = fields[0].toInt();
            const QStringList published = fields[2].split(u' ');
            QCOMPARE(published.size(), 256);
            listed.push_back(page);
            const ByteTable* table = SingleByteTable(page);
            QVERIFY2(table, qPrintable(fields[0]));
            QVERIFY2(DecoderOf(page) && !DecoderOf(page)->multiByte, qPrintable(fields[0]));
            for (int b = 0; b < 256; ++b) {
                const char16_t due = published[b] == u"-" ? char16_t(0xFFFD) : char16_t(published[b].toUInt(nullptr, 16));
                if ((*table)[size_t(b)] != due)
                    QFAIL(qPrintable(QStringLiteral("page %1 (%2), byte 0x%3: U+%4 where U+%5 is due")
                                         .arg(page).arg(fields[1]).arg(b, 2, 16, QLatin1Char('0'))
                                         .arg(int((*table)[size_t(b)]), 4, 16, QLatin1Char('0')).arg(int(due), 4, 16, QLatin1Char('0'))));
            }
        }
        std::sort(listed.begin(), listed.end());
        QCOMPARE(listed, SingleBytePages());
    }

    // A full-width Excel 5/95 sheet (all 256 columns; numbers, dates and texts) reads row by row,
    // its stated used range kept, within the memory bound: the reader holds a row, not the sheet.
    // A table over the whole range a sheet states, which its cells hardly fill: each record holds
    // its own row's values and Null everywhere else, whatever the record before held.
    void tableOfAStatedRange()
    {
        const int rows = 4096, columns = 255;
        QTemporaryDir dir;
        const QString path = dir.filePath("stated.xls");
        const QByteArray cells = Biff5Dimension(rows, columns) + Biff5Label(0, 0, "Head") + BiffNumber(1, columns - 1, 7)
                                 + BiffNumber(2, 0, 8) + BiffNumber(rows - 1, 100, 9);
        QVERIFY(WriteFile(path, CompoundFile(Biff5WorkbookIn(1252, {cells}))));
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto table = book->table(0, TableReader::Values::Typed, error);
        QVERIFY2(table, qPrintable(error.detail));
        QCOMPARE(table->fieldCount(), columns);
        QCOMPARE(table->fieldNames().constFirst(), QString("Head"));
        QCOMPARE(table->fieldNames().constLast(), QString("F255"));
        const QMap<QPair<int, int>, double> filled = {{{2, columns - 1}, 7}, {{3, 0}, 8}, {{rows, 100}, 9}};
        int records = 0;
        while (table->next()) {
            ++records;
            QCOMPARE(table->record().size(), columns);
            for (int k = 0; k < columns; ++k) {
                const auto at = filled.constFind({table->rowNumber(), k});
                if (at == filled.cend())
                    QVERIFY2(!table->field(k).isValid(), qPrintable(QString("row %1 field %2").arg(table->rowNumber()).arg(k)));
                else
                    QCOMPARE(table->field(k), QVariant(*at));
            }
        }
        QVERIFY(!table->error());
        QCOMPARE(records, rows - 1);
    }

    void excel95FullWidthSheet()
    {
        const int rows = 2048;
        QTemporaryDir dir;
        const QString path = dir.filePath("wide.xls");
        QVERIFY(WriteFile(path, Xls95FullWidth(rows)));
        MemoryGrowth growth;
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        auto used = sheet->usedRange();
        QVERIFY(used);
        QCOMPARE(used->lastRow, rows);
        QCOMPARE(used->lastColumn, 256);
        int read = 0;
        while (const SheetRow* row = sheet->nextRow()) {
            ++read;
            QCOMPARE(row->number(), read);
            QCOMPARE(row->size(), 256);
            if (read == 1) {
                QCOMPARE(row->cell(256).text(), QString("Column 256"));
                continue;
            }
            const int r = read - 1;
            for (int c = 0; c < 256; ++c) {
                const Cell& cell = row->cell(c + 1);
                const bool right = c % 3 == 0   ? cell.type() == Type::Number && cell.number() == r * 256.0 + c
                                   : c % 3 == 1 ? cell.value() == QVariant(QDate(2020, 4, 15).addDays(r % 365))
                                                : cell.text() == QString::fromUtf8("Zo\u00EB %1").arg(r);
                if (!right)
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2 read as %3").arg(read).arg(c + 1).arg(cell.text())));
            }
        }
        QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
        QCOMPARE(read, rows);
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // Sheets that would each read the same stretch of the workbook stream again: sheet records
    // naming one place are refused at opening; substreams opened inside one another past what a
    // sheet holds, or into the next sheet, are refused as each sheet reaches them. Every sheet is tried, within the bound.
    void xlsSheetsReadingOnePlace_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("detail");
        QTest::newRow("65,536 sheet records at one sheet") << XlsSheetsAtOneOffset(65536, 2000) << "start at one place";
        QTest::newRow("two sheet records at one sheet") << XlsSheetsAtOneOffset(2, 1) << "start at one place";
        QTest::newRow("65,536 sheets, each inside the one before") << XlsNestedSubstreams(65536) << "inside one another";
    }
    void xlsSheetsReadingOnePlace()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, detail);
        QVERIFY2(file.size() < (4 << 20), "a reproducer is a small file");
        QTemporaryDir dir;
        const QString path = dir.filePath("sheets.xls");
        QVERIFY(WriteFile(path, file));
        MemoryGrowth growth;
        WorkbookError error;
        auto book = Workbook::open(path, error);
        int refused = 0;
        if (book) {
            for (int s = 0; s < book->sheetCount(); ++s) {
                auto sheet = book->sheet(s, error);
                if (sheet) {
                    while (sheet->nextRow()) {}
                    error = sheet->error();
                }
                // The last sheets reach the end of the stream before they are deep enough.
                QCOMPARE(error.kind, Kind::Damaged);
                QVERIFY2(error.detail.contains(detail) || error.detail.contains(QLatin1String("ends too soon"))
                             || error.detail.contains(QLatin1String("where the next substream starts")),
                         qPrintable(error.detail));
                ++refused;
            }
            QCOMPARE(refused, 65536);
        } else {
            QCOMPARE(error.kind, Kind::Damaged);
            QVERIFY2(error.detail.contains(detail), qPrintable(error.detail));
        }
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }

    // Long shared strings named in turn by the cells of many rows: each is decoded once and shared
    // by its cells, whatever the order they are asked in; Cancel stops the reading.
    void xlsLongStringsInTurn()
    {
        const int rows = 4096, cells = 8;
        QTemporaryDir dir;
        const QString path = dir.filePath("strings.xls");
        QVERIFY(WriteFile(path, XlsLongStringsAlternating(17, 65535, rows, cells)));
        MemoryGrowth growth;
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int read = 0;
        while (const SheetRow* row = sheet->nextRow()) {
            QCOMPARE(row->size(), cells);
            for (int c = 1; c <= cells; ++c) {
                const QString text = row->cell(c).text();
                if (text.size() != 65535 || text.front() != QChar(((read * cells + c - 1) % 2) ? u'q' : u'a'))
                    QFAIL(qPrintable(QStringLiteral("row %1, column %2").arg(read + 1).arg(c)));
            }
            ++read;
        }
        QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
        QCOMPARE(read, rows);
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));

        auto cancelled = book->sheet(0, error);
        QVERIFY(cancelled);
        cancelled->setProgress([](int) { return false; });
        int before = 0;
        while (cancelled->nextRow())
            ++before;
        QCOMPARE(cancelled->error().kind, Kind::Cancelled);
        QVERIFY(before < rows);
    }

    // A shared string table followed by ten million CONTINUE records of one byte: the table is read
    // as a stream of records, one held at a time, and opening calls the progress call on the way
    // (Cancel stops it).
    void xlsStringTableThenContinues()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("continues.xls");
        QVERIFY(WriteFile(path, XlsStringTableThenContinues(10000000)));
        MemoryGrowth growth;
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        QCOMPARE(sheet->row(1)->cell(1).text(), QString(10, u'x'));
        QVERIFY(!sheet->error());
        QVERIFY2(growth.mb() < kWorkbookMemoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));

        int calls = 0;
        QVERIFY(!Workbook::open(path, error, [&](int permille) {
            ++calls;
            return permille < 0;
        }));
        QCOMPARE(error.kind, Kind::Cancelled);
        QCOMPARE(calls, 1);
    }

    // The shared string table gives back each text as it was added, from its characters or from
    // its UTF-8, ASCII or not, on either side of the length where entries are kept decoded.
    void sharedStringsGiveBackTheirTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << QString();
        QTest::newRow("ascii") << QStringLiteral("REF0000001");
        QTest::newRow("a control character") << QStringLiteral("a\tb\x7F");
        QTest::newRow("latin-1 at the end") << QStringLiteral("Caf\u00E9");
        QTest::newRow("latin-1 first") << QStringLiteral("\u00E9t\u00E9");
        QTest::newRow("two bytes a character") << QStringLiteral("\u0928\u093E\u092E");
        QTest::newRow("a surrogate pair") << QString::fromUcs4(U"x\U0001F600y");
        QTest::newRow("longest short ascii") << QString(SharedStrings::kLongBytes - 1, u'a');
        QTest::newRow("shortest long ascii") << QString(SharedStrings::kLongBytes, u'b');
        QTest::newRow("short by characters, long by bytes") << QString(SharedStrings::kLongBytes - 1, u'a') + QStringLiteral("\u00E9");
        QTest::newRow("longest short with latin-1") << QString(SharedStrings::kLongBytes - 3, u'a') + QStringLiteral("\u00E9");
    }
    void sharedStringsGiveBackTheirTexts()
    {
        QFETCH(QString, text);
        SharedStrings strings;
        QVERIFY(strings.add(QStringLiteral("before")));
        QVERIFY(strings.add(text));
        QVERIFY(strings.addUtf8(text.toUtf8()));
        QVERIFY(strings.add(QStringLiteral("after")));
        QCOMPARE(strings.count(), 4);
        QCOMPARE(strings.at(0), QStringLiteral("before"));
        QCOMPARE(strings.at(1), text);
        QCOMPARE(strings.at(2), text);
        QCOMPARE(strings.at(3), QStringLiteral("after"));
    }

    void writeAndReadBack()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("out.xlsx");
        {
            WorkbookWriter out(path);
            QVERIFY(out.addSheet("Alpha"));
            QVERIFY(out.writeHeading({"SrNo.", "Name", "", "Amount"}));
            QVERIFY(out.writeRow(2, {1, "0123", QVariant(), QVariant::fromValue(Money::fromRaw(12345678)),
                                     QDate(2024, 4, 1), QDateTime(QDate(2024, 4, 1), QTime(9, 15, 30)), true, 2.5, ""}));
            QVERIFY(out.write(4, 2, QString::fromUtf8("name & <tag> \u0915")));
            QVERIFY(out.addSheet("Deductee_Modification"));
            QVERIFY(out.write(1, 1, "second"));
            QVERIFY(out.setActiveSheet(1));
            QVERIFY(out.close());
        }
        auto book = Open(path);
        QVERIFY(book);
        QCOMPARE(book->sheetNames(), (QStringList{"Alpha", "Deductee_Modification"}));
        QCOMPARE(book->activeSheet(), 1);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* head = sheet->row(1);
        QCOMPARE(head->cell(1).text(), QString("SrNo."));
        QVERIFY(head->cell(3).isEmpty());
        const SheetRow* row = sheet->row(2);
        QCOMPARE(row->cell(1).type(), Type::Number);
        QCOMPARE(row->cell(1).text(), QString("1"));
        QCOMPARE(row->cell(2).type(), Type::Text);
        QCOMPARE(row->cell(2).text(), QString("0123"));
        QVERIFY(row->cell(3).isEmpty());
        QCOMPARE(row->cell(4).text(), QString("1234.5678"));
        QCOMPARE(row->cell(5).type(), Type::Date);
        QCOMPARE(row->cell(5).value(), QVariant(QDate(2024, 4, 1)));
        QCOMPARE(row->cell(6).text(), QString("01/04/2024 09:15:30"));
        QCOMPARE(row->cell(7).type(), Type::Boolean);
        QCOMPARE(row->cell(8).number(), 2.5);
        QVERIFY(row->cell(9).isEmpty());
        QCOMPARE(sheet->row(4)->cell(2).text(), QString::fromUtf8("name & <tag> \u0915"));
        auto second = book->sheet(1, error);
        QCOMPARE(second->row(1)->cell(1).text(), QString("second"));
    }

    void writerRefuses_data()
    {
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("empty sheet name") << "" << 1 << 1 << QVariant(1);
        QTest::newRow("bracket in name") << "a[b" << 1 << 1 << QVariant(1);
        QTest::newRow("32 characters") << QString(32, u'x') << 1 << 1 << QVariant(1);
        QTest::newRow("same name other case") << "FIRST" << 1 << 1 << QVariant(1);
        QTest::newRow("row before the last written") << "Second" << 1 << 1 << QVariant(1);
        QTest::newRow("row 0") << "Second" << 0 << 1 << QVariant(1);
        QTest::newRow("text too long") << "Second" << 3 << 1 << QVariant(QString(32768, u'a'));
        QTest::newRow("not a number") << "Second" << 3 << 1 << QVariant(qQNaN());
    }
    void writerRefuses()
    {
        QFETCH(QString, sheet);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(QVariant, value);
        QTemporaryDir dir;
        QString path = dir.filePath("refused.xlsx");
        WorkbookWriter out(path);
        QVERIFY(out.addSheet("First"));
        bool ok = out.addSheet(sheet) && out.write(2, 1, 5) && out.write(row, column, value);
        QVERIFY(!ok);
        QCOMPARE(out.error().kind, Kind::BadArgument);
        QVERIFY(!out.write(5, 1, 1));   // nothing more after a failure
        QVERIFY(!out.close());
        QVERIFY(!QFile::exists(path));  // no half-written file is left behind
    }

    void writerCannotWrite()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("no/such/folder/out.xlsx");
        WorkbookWriter out(path);
        QVERIFY(out.addSheet("Sheet"));
        QVERIFY(out.write(1, 1, "x"));
        QVERIFY(!out.close());
        QCOMPARE(out.error().kind, Kind::WriteFailed);
        QVERIFY(!out.error().message.isEmpty());
    }

    void unfinishedWriterLeavesNoFile()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("unfinished.xlsx");
        {
            WorkbookWriter out(path);
            QVERIFY(out.addSheet("Sheet"));
            QVERIFY(out.write(1, 1, "x"));
        }
        QVERIFY(!QFile::exists(path));
    }

    // Many rows through the reader's 64 KB pieces, read back in order and in a table.
    void manyRowsRoundTrip()
    {
        QTemporaryDir dir;
        QString path = dir.filePath("many.xlsx");
        const int rows = 5000;
        {
            WorkbookWriter out(path);
            QVERIFY(out.addSheet("Deductee"));
            QVERIFY(out.writeHeading({"SrNo", "PAN", "Amount", "Date"}));
            for (int r = 2; r <= rows + 1; ++r)
                QVERIFY(out.writeRow(r, {r - 1, QStringLiteral("ABCDE%1F").arg(r % 10000, 4, 10, QChar(u'0')),
                                         (r - 1) * 1.25, QDate(2024, 4, 1).addDays(r % 300)}));
            QVERIFY(out.close());
        }
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        int count = 0;
        for (int r = 2;; ++r) {
            const SheetRow* row = sheet->row(r);
            QVERIFY(row);
            if (row->cell(1).isEmpty())
                break;
            ++count;
            if (row->cell(1).number() != r - 1 || row->cell(3).number() != (r - 1) * 1.25
                || row->cell(4).value() != QVariant(QDate(2024, 4, 1).addDays(r % 300)))
                QFAIL(qPrintable(QStringLiteral("row %1 read wrongly").arg(r)));
        }
        QCOMPARE(count, rows);
        auto sum = sheet->sum(2, 3, rows + 1, 3);
        QVERIFY(sum);
        QCOMPARE(sum->toString(2), QString::number(1.25 * rows * (rows + 1) / 2, 'f', 2));
        auto table = book->table(0, TableReader::Values::AsText, error);
        QVERIFY(table);
        int records = 0;
        while (table->next())
            ++records;
        QCOMPARE(records, rows);
        QVERIFY(!table->error());
    }

    void daySerials_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QDateTime>("when");
        auto utc = [](QDate d, QTime t = QTime(0, 0)) { return QDateTime(d, t, QTimeZone::utc()); };
        QTest::newRow("first day") << 1.0 << utc(QDate(1900, 1, 1));
        QTest::newRow("before the false leap day") << 59.0 << utc(QDate(1900, 2, 28));
        QTest::newRow("after it") << 61.0 << utc(QDate(1900, 3, 1));
        QTest::newRow("ordinary") << 43936.0 << utc(QDate(2020, 4, 15));
        QTest::newRow("noon") << 43936.5 << utc(QDate(2020, 4, 15), QTime(12, 0));
        QTest::newRow("bare time") << 0.25 << utc(QDate(1899, 12, 30), QTime(6, 0));
    }
    void daySerials()
    {
        QFETCH(double, serial);
        QFETCH(QDateTime, when);
        QCOMPARE(FromDaySerial(serial), when);
        QCOMPARE(DaySerial(when), serial);
        QCOMPARE(Cell::date(0.25).text(), QString("06:00:00"));
        QVERIFY(!FromDaySerial(-1).isValid());
    }

    // A date's text: its time cut to the second as a clock's (never into the next day); the days
    // before 01/01/1900 that a date written as text holds are counted back from it.
    void dateText_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<QString>("text");
        const double second = 1.0 / 86400;
        QTest::newRow("date") << 45383.0 << "01/04/2024";
        QTest::newRow("with a time") << 45383.5 << "01/04/2024 12:00:00";
        QTest::newRow("last second") << 45383 + 86399.4 * second << "01/04/2024 23:59:59";
        QTest::newRow("half a second before midnight") << 45383 + 86399.5 * second << "01/04/2024 23:59:59";
        QTest::newRow("a millisecond before midnight") << 45383 + 86399.999 * second << "01/04/2024 23:59:59";
        QTest::newRow("45.4999 s, rounded once") << 45473.000526619213 << "30/06/2024 00:00:45";
        QTest::newRow("45.5 s, cut") << 45473.000526620370 << "30/06/2024 00:00:45";
        QTest::newRow("half a second") << 0.5 * second << "30/12/1899";
        QTest::newRow("0.4999 s") << 5.7858796296e-06 << "30/12/1899";
        QTest::newRow("under half a second") << 0.4 * second << "30/12/1899";
        QTest::newRow("day zero") << 0.0 << "30/12/1899";
        QTest::newRow("bare time") << 0.75 << "18:00:00";
        QTest::newRow("bare time just before midnight") << 0.99999 << "23:59:59";
        QTest::newRow("first day") << 1.0 << "01/01/1900";
        QTest::newRow("before the false leap day") << 59.0 << "28/02/1900";
        QTest::newRow("the false leap day") << 60.5 << "28/02/1900 12:00:00";
        QTest::newRow("just before it") << 59.99999 << "28/02/1900 23:59:59";
        QTest::newRow("after it") << 61.0 << "01/03/1900";
        QTest::newRow("last day") << 2958465.0 << "31/12/9999";
        QTest::newRow("the day after") << 2958466.0 << "01/01/10000";
        QTest::newRow("past the last day") << 2958466.5 << "2958466.5";
        QTest::newRow("the day before the first") << -1.0 << "31/12/1899";
        QTest::newRow("with a time") << -0.75 << "31/12/1899 06:00:00";
        QTest::newRow("two days before") << -1.25 << "30/12/1899 18:00:00";
        QTest::newRow("the first day of the calendar") << -693595.0 << "01/01/0001";
        QTest::newRow("before it") << -693595.5 << "-693595.5";
    }
    void dateText()
    {
        QFETCH(double, serial);
        QTEST(Cell::date(serial).text(), "text");
    }

    // A time cell's text: its time of day, never rounded into the next day, or the time elapsed,
    // rounded to the second and carried; a negative one keeps its sign and has no
    // date-time, its value being the number.
    void timeText_data()
    {
        QTest::addColumn<double>("serial");
        QTest::addColumn<bool>("elapsed");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight") << 0.0 << false << "00:00:00";
        QTest::newRow("the time of a later day") << 1.0416667 << false << "01:00:00";
        QTest::newRow("just before midnight") << 0.99999999 << false << "23:59:59";
        QTest::newRow("negative") << -0.25 << false << "-06:00:00";
        QTest::newRow("negative, past a day") << -1.25 << false << "-06:00:00";
        QTest::newRow("negative, shown as none") << -1e-9 << false << "00:00:00";
        QTest::newRow("elapsed nothing") << 0.0 << true << "00:00:00";
        QTest::newRow("elapsed past a day") << 1.0416667 << true << "25:00:00";
        QTest::newRow("elapsed, rounded into the next day") << 0.999999 << true << "24:00:00";
        QTest::newRow("elapsed, negative") << -1.25 << true << "-30:00:00";
        QTest::newRow("elapsed to the last day") << 2958465.0 << true << "71003160:00:00";
        QTest::newRow("past the last day") << 3e6 << true << "3000000";
    }
    void timeText()
    {
        QFETCH(double, serial);
        QFETCH(bool, elapsed);
        const Cell cell = Cell::time(serial, elapsed);
        QCOMPARE(cell.type(), Type::Date);
        QTEST(cell.text(), "text");
        QCOMPARE(cell.dateTime().isValid(), serial >= 0 && serial < 2958466);
        if (serial < 0)
            QCOMPARE(cell.value(), QVariant(serial));
    }

    // A time as its format shows it, as LibreOffice shows it (the text beside each case): the fields
    // the format has, elapsed ones counted on, clock ones wrapping; an elapsed time rounded to the
    // smallest unit shown and carried; a clock's whole units cut from the number itself, not from
    // it rounded to the millisecond; fractions of a second rounded to their digits, under a clock
    // never into the next second; a negative time with its sign (where LibreOffice shows a clock's
    // negative time as the time of day before midnight).
    void timesAsTheirFormatsShowThem_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("number");
        QTest::addColumn<QString>("text");
        const double second = 1.0 / 86400;
        QTest::newRow("[h]:mm:ss past a day") << "[h]:mm:ss" << 1.0416667 << "25:00:00";
        QTest::newRow("[h]:mm") << "[h]:mm" << 1.5 << "36:00";
        QTest::newRow("[mm]:ss") << "[mm]:ss" << 2.5 << "3600:00";
        QTest::newRow("[ss]") << "[ss]" << 0.5 << "43200";
        QTest::newRow("[s].00") << "[s].00" << 1.5 * second << "1.50";
        QTest::newRow("[ss], two digits at least") << "[ss]" << 5 * second << "05";
        QTest::newRow("mm:ss, noon") << "mm:ss" << 0.5 << "00:00";
        QTest::newRow("mm:ss, a quarter of an hour") << "mm:ss" << 0.0104167 << "15:00";
        QTest::newRow("mm:ss.0, rounded") << "mm:ss.0" << 1.56 * second << "00:01.6";
        QTest::newRow("hh:mm:ss.000") << "hh:mm:ss.000" << 37230.1234 * second << "10:20:30.123";
        QTest::newRow("hh:mm:ss, cut to the second") << "hh:mm:ss" << 37230.9 * second << "10:20:30";
        QTest::newRow("hh:mm:ss, a second as stored") << "hh:mm:ss" << 37230 * second << "10:20:30";
        QTest::newRow("hh:mm, cut to the minute") << "hh:mm" << 37259 * second << "10:20";
        QTest::newRow("h:mm AM/PM, evening") << "h:mm AM/PM" << 0.75 << "6:00 PM";
        QTest::newRow("h:mm AM/PM, midnight") << "h:mm AM/PM" << 0.0 << "12:00 AM";
        QTest::newRow("h:mm:ss a/p") << "h:mm:ss a/p" << 0.25 << "6:00:00 a";
        QTest::newRow("words between the fields") << "[h]\"h\" mm\"m\"" << 1.5 << "36h 00m";
        QTest::newRow("a colour before") << "[Red][h]:mm" << 1.5 << "36:00";
        QTest::newRow("the first section") << "hh:mm:ss;@" << 0.5 << "12:00:00";
        QTest::newRow("[h]:mm:ss, 23:59:59.5 carried") << "[h]:mm:ss" << 0.999994212962963 << "24:00:00";
        QTest::newRow("[h]:mm:ss, 0.6 s rounded up") << "[h]:mm:ss" << 0.6 * second << "0:00:01";
        QTest::newRow("[h]:mm:ss, 0.4 s rounded down") << "[h]:mm:ss" << 0.4 * second << "0:00:00";
        QTest::newRow("[mm]:ss, 59.999 s carried") << "[mm]:ss" << 59.999 * second << "01:00";
        QTest::newRow("[mm]:ss, a day less 0.0864 s") << "[mm]:ss" << 0.999999 << "1440:00";
        QTest::newRow("[h]:mm, rounded to the minute") << "[h]:mm" << 1829.6 * second << "0:30";
        QTest::newRow("[h]:mm:ss.0, carried") << "[h]:mm:ss.0" << 59.96 * second << "0:01:00.0";
        QTest::newRow("hh:mm:ss, 23:59:59.9995 cut") << "hh:mm:ss" << 86399.9995 * second << "23:59:59";
        QTest::newRow("hh:mm:ss, a day's last instant cut") << "hh:mm:ss" << 45473 + 86399.9995 * second << "23:59:59";
        QTest::newRow("h:mm, 59.9995 s cut") << "h:mm" << 59.9995 * second << "0:00";
        QTest::newRow("hh:mm, a later day cut") << "hh:mm" << 1.99999 << "23:59";
        QTest::newRow("ss.00, 45.678 s rounded") << "ss.00" << 45.678 * second << "45.68";
        QTest::newRow("ss.00, never into the next second") << "ss.00" << 45.999 * second << "45.99";
        QTest::newRow("hh:mm:ss.0, never into the next second") << "hh:mm:ss.0" << 1.96 * second << "00:00:01.9";
        QTest::newRow("hh:mm:ss.000, never into the next second") << "hh:mm:ss.000" << 0.9996 * second << "00:00:00.999";
        // Rounded once, to the second or the fraction's digits shown, every larger unit then cut.
        QTest::newRow("[h]:mm, 23:59:30 cut") << "[h]:mm" << 0.999652777777778 << "23:59";
        QTest::newRow("[h]:mm, 12:30:30 cut") << "[h]:mm" << 0.521180555555556 << "12:30";
        QTest::newRow("[h]:mm, 23:59:59 cut") << "[h]:mm" << 0.999988425925926 << "23:59";
        QTest::newRow("[m], 45.5 s cut") << "[m]" << 0.00052662037037037 << "0";
        QTest::newRow("[h], 12:30:29.5 cut") << "[h]" << 0.521175347222222 << "12";
        // A fraction rounded from the seconds to 15 digits, carried where elapsed.
        QTest::newRow("h:mm:ss.000, 45.6745 s") << "h:mm:ss.000" << 0.000528640046296296 << "0:00:45.675";
        QTest::newRow("[hh]:mm:ss.00, 0.995 s carried") << "[hh]:mm:ss.00" << 1.15162037037037e-05 << "00:00:01.00";
        QTest::newRow("ss.00, 45.999 s never carried") << "ss.00" << 0.000532395833333333 << "45.99";
        // Conditions choose the section.
        QTest::newRow("[<1] past a day") << "[<1]hh:mm:ss;[h]:mm:ss" << 1.5 << "36:00:00";
        QTest::newRow("[<1] within a day") << "[<1]hh:mm:ss;[h]:mm:ss" << 0.5 << "12:00:00";
        QTest::newRow("[>=1] of nothing") << "[>=1][h]:mm;hh:mm" << 0.0 << "00:00";
        QTest::newRow("three conditional sections, the second") << "[<0.5]\"am \"hh:mm;[<1]\"pm \"hh:mm;[h]:mm" << 0.75 << "pm 18:00";
        QTest::newRow("three conditional sections, the third") << "[<0.5]\"am \"hh:mm;[<1]\"pm \"hh:mm;[h]:mm" << 1.25 << "30:00";
        QTest::newRow("a negative time's own section, no sign") << "[h]:mm;[h]:mm\" neg\"" << -0.25 << "6:00 neg";
        QTest::newRow("AM/PM alone") << "AM/PM" << 0.75 << "PM";
        QTest::newRow("negative, a clock") << "hh:mm:ss" << -0.25 << "-06:00:00";
        QTest::newRow("negative, elapsed") << "[h]:mm:ss" << -1.25 << "-30:00:00";
    }
    // What each section of a format code shows, read by the reader that also lays out its time: a
    // day or year a date, an elapsed part elapsed time, an hour, second or AM/PM a time, a month a
    // date; an m or mm minutes after an hour, before a second, or after a second when no minutes
    // came yet, else a month, a run of three or more always one; letters quoted, escaped or in a
    // colour show nothing; the section for text (@) and those after it are not read for numbers.
    // A number shown by the section that takes it never shows another value than the cell holds: a
    // later section keeps a negative time's sign unless it is the negative numbers' own; a clock
    // shows the time of day of any number, elapsed time counted to the last day alone; a unit above
    // the one counted on shows 0; a date past 9999 is the number, in a 1904 workbook its own count.
    void whatFormatCodesShow_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QList<int>>("shows");   // each section for numbers
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<QString>("text");       // what the cell of `number` shows; null: not asked
        const int number = int(FormatShows::Number), date = int(FormatShows::Date), time = int(FormatShows::Time),
                  elapsed = int(FormatShows::Elapsed);
        QTest::newRow("a number") << "#,##0.00" << QList<int>{number} << 0.0 << false << QString();
        QTest::newRow("General") << "General" << QList<int>{number} << 0.0 << false << QString();
        QTest::newRow("a date") << "dd/mm/yyyy" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("a month alone") << "mmm" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("a date with a time") << "dd/mm/yyyy hh:mm" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("a time") << "hh:mm:ss" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("minutes and seconds") << "mm:ss" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("AM/PM alone, no month") << "AM/PM" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("A/P") << "h A/P" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("elapsed") << "[h]:mm:ss" << QList<int>{elapsed} << 0.0 << false << QString();
        QTest::newRow("elapsed seconds and a fraction") << "[ss].00" << QList<int>{elapsed} << 0.0 << false << QString();
        QTest::newRow("letters quoted") << "0\" d\"" << QList<int>{number} << 0.0 << false << QString();
        QTest::newRow("a letter escaped") << "0\\h" << QList<int>{number} << 0.0 << false << QString();
        QTest::newRow("a colour") << "[Red]0.00" << QList<int>{number} << 0.0 << false << QString();
        QTest::newRow("numbers in every section") << "0;[Red]-0;\"zero\"" << QList<int>{number} << 0.0 << false << QString();
        QTest::newRow("a number, then elapsed") << "0;[h]:mm" << QList<int>{number, elapsed} << 0.0 << false << QString();
        QTest::newRow("a time, then a date") << "[<1]hh:mm;dd/mm/yyyy hh:mm" << QList<int>{time, date} << 0.0 << false << QString();
        QTest::newRow("a date, then a time") << "[>=1]dd/mm/yyyy;hh:mm" << QList<int>{date, time} << 0.0 << false << QString();
        QTest::newRow("three sections") << "0.00;dd/mm/yyyy;hh:mm" << QList<int>{number, date, time} << 0.0 << false << QString();
        QTest::newRow("a condition alone") << "[<1]hh:mm" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("the section for text") << "hh:mm:ss;@" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("a month's name before an hour") << "mmm h:mm" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("a month's name after an hour") << "h:mmm" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("a month's first letter") << "mmmmm h:mm" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("minutes after an elapsed hour") << "[h] m" << QList<int>{elapsed} << 0.0 << false << QString();
        QTest::newRow("minutes after seconds") << "ss mm" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("a month after minutes and seconds") << "hh:mm:ss mm" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("a month before an hour") << "mm h" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("a month after AM/PM") << "AM/PM mm" << QList<int>{date} << 0.0 << false << QString();
        QTest::newRow("minutes after an hour and AM/PM") << "h AM/PM mm" << QList<int>{time} << 0.0 << false << QString();
        QTest::newRow("minutes after an hour and words") << "h \"x\" mm" << QList<int>{time} << 0.0 << false << QString();
        // The number each shows, as LibreOffice shows it where the text beside says so.
        auto shown = [](const char* name, const char* code, QList<int> shows, double value, bool date1904, const char* text) {
            QTest::newRow(name) << QString::fromUtf8(code) << shows << value << date1904 << QString::fromUtf8(text);
        };
        shown("a later time section taking numbers above 0, a negative time", "[=0]\"none\";hh:mm:ss", {number, time}, -0.25, false,
              "-06:00:00");   // LibreOffice 18:00:00
        shown("a later time section taking numbers above 0, none", "[=0]\"none\";hh:mm:ss", {number, time}, 0, false, "0");
        shown("the negative times' own section", "hh:mm:ss;hh:mm:ss\" before\"", {time, time}, -0.25, false, "06:00:00 before");
        shown("a later date section taking numbers above 0, a negative number", "[=0]\"none\";dd/mm/yyyy", {number, date}, -45473, false,
              "-45473");
        shown("the negative dates' own section", "0;dd/mm/yyyy", {number, date}, -45473, false, "30/06/2024");
        shown("a clock past the last day", "hh:mm:ss", {time}, 1e10, false, "00:00:00");               // 00:00:00
        shown("a clock past the last day, at noon", "hh:mm:ss", {time}, 1e10 + 0.5, false, "12:00:00"); // 12:00:00
        shown("a clock of 1e300", "mm:ss", {time}, 1e300, false, "00:00");                            // 00:00
        shown("a clock of -1e10", "hh:mm:ss", {time}, -1e10, false, "00:00:00");                     // 00:00:00
        shown("AM/PM of 1e300", "h:mm AM/PM", {time}, 1e300, false, "12:00 AM");                      // 12:00 AM
        shown("elapsed past the last day", "[h]:mm:ss", {elapsed}, 3e6, false, "3000000");            // #FMT
        shown("minutes after elapsed seconds", "[ss] mm", {elapsed}, 1234.5678, false, "106666658 00"); // 106666658 00
        shown("hours after elapsed minutes", "[mm] hh", {elapsed}, 1.5, false, "2160 00");              // 2160 00
        shown("hours before elapsed minutes", "hh [mm]", {elapsed}, 1.5, false, "00 2160");             // 00 2160
        shown("the last date", "dd/mm/yyyy", {date}, 2958465.5, false, "31/12/9999 12:00:00");        // 31/12/9999
        shown("a date past 9999", "dd/mm/yyyy", {date}, 2958466.5, false, "2958466.5");
        shown("a date past 9999 of a 1904 workbook", "dd/mm/yyyy", {date}, 2958465.5, true, "2958465.5");
        shown("the last date of a 1904 workbook", "dd/mm/yyyy", {date}, 2957003.5, true, "31/12/9999 12:00:00");
    }
    void whatFormatCodesShow()
    {
        QFETCH(QString, code);
        QFETCH(double, number);
        QFETCH(bool, date1904);
        QFETCH(QString, text);
        const NumberFormat format = FormatByCode(code);
        if (!text.isNull())
            QCOMPARE(NumberUnder(format, number, date1904, false).text(), text);
        QList<int> shows{int(format.first.shows)};
        if (format.later) {
            if (format.later->count >= 2)
                shows += int(format.later->second.shows);
            if (format.later->count == 3)
                shows += int(format.later->third.shows);
        }
        QTEST(shows, "shows");
    }

    // A number as the section of its format that takes it shows it, as LibreOffice shows it (the
    // text beside each case): a section's own codes tell a date, a time or a number, whichever
    // section it is; conditions choose the section in every format, a number no section takes
    // shown as a number; a later section shows the number without its sign. A date cell's text is
    // the reader's own, with its seconds; a date of a 1904 workbook counted from 1904, a time the
    // same number in both.
    void sectionsShownByTheirOwnKind_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<double>("number");
        QTest::addColumn<bool>("date1904");
        QTest::addColumn<Type>("type");
        QTest::addColumn<QString>("text");
        auto row = [](const char* name, const char* code, double number, Type type, const char* text, bool date1904 = false) {
            QTest::newRow(name) << QString::fromUtf8(code) << number << date1904 << type << QString::fromUtf8(text);
        };
        // A date section after a time section, and before it.
        row("time, then date: the date", "[<1]hh:mm;dd/mm/yyyy hh:mm", 1234.5678, Type::Date, "18/05/1903 13:37:37");   // 18/05/1903 13:37
        row("time, then date: the time", "[<1]hh:mm;dd/mm/yyyy hh:mm", 0.5, Type::Date, "12:00");                       // 12:00
        row("time, then date, 1904", "[<1]hh:mm;dd/mm/yyyy hh:mm", 44011.5, Type::Date, "30/06/2024 12:00:00", true);
        row("time, then date, 1904: the time", "[<1]hh:mm;dd/mm/yyyy hh:mm", 0.5, Type::Date, "12:00", true);
        row("date, then time: the time", "[>=1]dd/mm/yyyy;hh:mm", 0.25, Type::Date, "06:00");                           // 06:00
        row("date, then time: the date", "[>=1]dd/mm/yyyy;hh:mm", 45473.25, Type::Date, "30/06/2024 06:00:00");          // 30/06/2024
        row("a negative number's date", "hh:mm;dd/mm/yyyy", -45473.5, Type::Date, "30/06/2024 12:00:00");                // 30/06/2024
        row("a number, then a date", "0.00;dd/mm/yyyy", -45473, Type::Date, "30/06/2024");                               // 30/06/2024
        row("the third section's date", "[>50000]0.0;[<0]hh:mm;dd/mm/yyyy", 45473.25, Type::Date, "30/06/2024 06:00:00"); // 30/06/2024
        row("the third section's time", "0.00;dd/mm/yyyy;hh:mm", 0, Type::Date, "00:00");                               // 00:00
        row("a number's section, then a time", "[>5]0.0;hh:mm", 3.25, Type::Date, "06:00");                              // 06:00
        row("a number's section", "[>5]0.0;hh:mm", 12.5, Type::Number, "12.5");                                         // 12.5
        row("a later elapsed section taking numbers above 0 too, its sign kept", "[>1]0.00;[h]:mm", -0.25, Type::Date, "-6:00"); // 6:00
        // No section takes the number.
        row("neither condition", "[<1]hh:mm;[<2]dd/mm/yyyy", 5, Type::Number, "5");                                      // 5
        row("a condition alone", "[<1]hh:mm", 5, Type::Number, "5");                                                     // 5
        // Minutes or a month by the letters around them.
        row("a month's name before an hour", "mmm h:mm", 1234.5678, Type::Date, "18/05/1903 13:37:37");                  // May 13:37
        row("a month's name after an hour", "h:mmm", 45473.75, Type::Date, "30/06/2024 18:00:00");                       // 18:Jun
        row("a month's first letter", "mmmmm h:mm", 45473.75, Type::Date, "30/06/2024 18:00:00");                        // J 18:00
        row("minutes after seconds", "ss mm", 45473.5104, Type::Date, "58 14");                                          // 58 14
        row("a month after minutes and seconds", "hh:mm:ss mm", 45473.5104, Type::Date, "30/06/2024 12:14:58");          // 12:14:58 06
        row("minutes then a month", "mm ss mm", 45473.5104, Type::Date, "30/06/2024 12:14:58");                          // 14 58 06
        row("a month before an hour", "mm h", 45473.5104, Type::Date, "30/06/2024 12:14:58");                            // 06 12
        row("a month and AM/PM", "mm AM/PM", 45473.5104, Type::Date, "30/06/2024 12:14:58");                             // 06 PM
        row("minutes after an elapsed hour", "[h] m", 1.5104, Type::Date, "36 14");                                      // 36 14
        row("minutes after an hour and AM/PM", "h AM/PM mm", 0.5104, Type::Date, "12 PM 14");                            // 12 PM 14
        row("minutes after an hour and words", "h \"x\" mm", 0.5104, Type::Date, "12 x 14");                             // 12 x 14
        row("minutes after a second", "s m", 0.5104, Type::Date, "58 14");                                               // 58 14
        // The section for text takes no number.
        row("the section for text", "[h]:mm;@", -0.25, Type::Date, "-6:00");                                             // -6:00
    }
    void sectionsShownByTheirOwnKind()
    {
        QFETCH(QString, code);
        QFETCH(double, number);
        QFETCH(bool, date1904);
        const Cell cell = NumberUnder(FormatByCode(code), number, date1904, false);
        QTEST(cell.type(), "type");
        QTEST(cell.text(), "text");
    }

    void timesAsTheirFormatsShowThem()
    {
        QFETCH(QString, code);
        QFETCH(double, number);
        const Cell cell = NumberUnder(FormatByCode(code), number, false, false);
        QCOMPARE(cell.type(), Type::Date);
        QTEST(cell.text(), "text");
        QCOMPARE(cell.value().isValid(), true);
    }

    // --- .xls: code pages without a decoder, text cut short, cells past the DIMENSION, the work
    // meter ------------------------------------------------------------------------------------

    // An Excel 5/95 code page that no decoder reads is refused by its number, not read as another.
    void excel95CodePageWithoutDecoder_data()
    {
        QTest::addColumn<int>("codePage");
        QTest::newRow("10001, Macintosh Japanese") << 10001;
        QTest::newRow("10003, Macintosh Korean") << 10003;
        QTest::newRow("10008, Macintosh Simplified Chinese") << 10008;
        QTest::newRow("a number that names no code page") << 4242;
    }
    void excel95CodePageWithoutDecoder()
    {
        QFETCH(int, codePage);
        QTemporaryDir dir;
        const QString path = dir.filePath("page.xls");
        QVERIFY(WriteFile(path, CompoundFile(Biff5WorkbookIn(codePage, {Biff5Label(0, 0, "\x93\xFA")}))));
        WorkbookError error;
        QVERIFY(!Workbook::open(path, error));
        QCOMPARE(error.kind, Kind::Damaged);
        QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
        QCOMPARE(error.detail, QStringLiteral("the workbook's code page %1 cannot be read").arg(codePage));
        QCOMPARE(error.reason, QStringLiteral("the workbook's text is in code page %1, which cannot be read").arg(codePage));
    }

    // Excel 5/95 text cells (LABEL, RSTRING, a formula's STRING result) stating more characters
    // than their record holds, and a LABEL too short for its count, are refused where they stand;
    // so is a text whose continuation is missing, or shorter than the characters it should hold.
    void textCutShort_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        // Refused at a cell: its place named.
        auto at = [](const char* name, const QByteArray& stream, const QString& where) {
            QTest::newRow(name) << stream << "a text cell cut short in " + where
                                << "the file is damaged or incomplete in the sheet \"Sheet1\" at " + where;
        };
        const QByteArray before = Biff5Label(0, 0, "SrNo") + BiffNumber(0, 1, 1);
        at("LABEL", Biff5Workbook({before + Biff5Label(1, 0, "abc").replace(10, 1, "\x04")}), "row 2, column 1");
        at("LABEL without its count", Biff5Workbook({before + BiffRecord(0x0204, Biff5Label(2, 1, {}).mid(4, 7))}), "row 3, column 2");
        at("RSTRING", Biff5Workbook({before + Biff5RString(1, 2, "abc", 5)}), "row 2, column 3");
        at("a formula's STRING", Biff5Workbook({before + Biff5TextFormulaStating(3, 0, "abc", 200)}), "row 4, column 1");
        const QByteArray formula = Biff8TextFormula(2, 0, 5000, {Compressed + QByteArray(4000, 'a')});
        at("Excel 97: no CONTINUE record", BiffWorkbook("Sheet1", formula + BiffNumber(3, 0, 7)), "row 3, column 1");
        at("Excel 97: its CONTINUE record too short",
           BiffWorkbook("Sheet1", formula + BiffRecord(0x003C, "\x01" + QByteArray(1000, 'a'))), "row 3, column 1");
        at("Excel 97: going on unflagged, too short",
           BiffWorkbook("Sheet1", formula + BiffRecord(0x003C, QByteArray(999, 'b')) + BiffNumber(3, 0, 7)), "row 3, column 1");
        at("Excel 97: a flags byte after an unflagged start",
           BiffWorkbook("Sheet1", Biff8TextFormula(2, 0, 300, {Compressed + QByteArray(100, 'a'), QByteArray(100, 'b'),
                                                               Compressed + QByteArray(100, 'c')})), "row 3, column 1");
        at("Excel 5/95: a LABEL's CONTINUE record too short",
           Biff5WorkbookIn(1252, {Biff5LongLabel(4, 2, QByteArray(3000, 'x'), 2072, 3010) + BiffNumber(5, 0, 7)}), "row 5, column 3");
        // =REPT("ab",4600) after row 41, as one writer saves it (flags bytes in each record) and as
        // another does (none, every record but the last full), its STRING or CONTINUE record one
        // byte short: never read with a byte of the other record taken as a character.
        const QByteArray ab = QByteArray("ab").repeated(4600);
        const QByteArray rows = BiffNumber(40, 0, 41);
        const QByteArray next = BiffNumber(42, 0, 43);
        at("flagged, its STRING one byte short",
           BiffWorkbook("Sheet1", rows + Biff8TextFormula(41, 1, 9200, {Compressed + ab.left(8220), Compressed + ab.mid(8221)}) + next),
           "row 42, column 2");
        at("flagged, its CONTINUE one byte short",
           BiffWorkbook("Sheet1", rows + Biff8TextFormula(41, 1, 9200, {Compressed + ab.left(8221), Compressed + ab.mid(8221).chopped(1)}) + next),
           "row 42, column 2");
        at("unflagged, its STRING one byte short",
           BiffWorkbook("Sheet1", rows + Biff8TextFormula(41, 1, 9200, {Compressed + ab.left(8220), ab.mid(8221)}) + next), "row 42, column 2");
        at("unflagged, its CONTINUE one byte short",
           BiffWorkbook("Sheet1", rows + Biff8TextFormula(41, 1, 9200, {Compressed + ab.left(8221), ab.mid(8221).chopped(1)}) + next),
           "row 42, column 2");
        QByteArray wide;
        for (int k = 0; k < 9000; ++k)
            wide += QByteArray("\x26\x09", 2);
        at("two-byte, flagged, its STRING one byte short (a character split)",
           BiffWorkbook("Sheet1", rows + Biff8TextFormula(41, 1, 9000, {"\x01" + wide.left(8219), "\x01" + wide.mid(8220)}) + next),
           "row 42, column 2");
        at("two-byte, flagged, its CONTINUE one byte short",
           BiffWorkbook("Sheet1", rows + Biff8TextFormula(41, 1, 9000, {"\x01" + wide.left(8220), "\x01" + wide.mid(8220).chopped(1)}) + next),
           "row 42, column 2");
        at("an unflagged text going on past a record not full",
           BiffWorkbook("Sheet1", rows + Biff8TextFormula(41, 1, 9200, {Compressed + ab.left(8221), ab.mid(8221, 500), ab.mid(8721)}) + next),
           "row 42, column 2");
        // A text cell's record too short to hold its row and column: no place it cannot know is named.
        const QByteArray placeless = BiffNumber(0, 0, 1) + BiffRecord(0x0204, QByteArray("\x05\x00\x01", 3));
        for (bool biff8 : {true, false}) {
            const QByteArray stream = biff8 ? BiffWorkbook("Sheet1", placeless) : Biff5Workbook({placeless});
            const qsizetype at = stream.indexOf(QByteArray("\x04\x02\x03\x00", 4));
            QTest::addRow("%s: a LABEL without its place", biff8 ? "Excel 97" : "Excel 5/95")
                << stream << QStringLiteral("a LABEL record of 3 bytes, fewer than the 4 it needs, at byte %1 of the stream \"Workbook\"").arg(at)
                << QStringLiteral("the file is damaged or incomplete in the sheet \"Sheet1\" at byte %1 of the stream \"Workbook\", where its"
                                  " LABEL record states 3 bytes, fewer than the 4 it needs").arg(at);
        }
    }
    void textCutShort()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, detail);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        QVERIFY(!path.isEmpty());
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        while (sheet->nextRow()) {}
        QCOMPARE(sheet->error().kind, Kind::Damaged);
        QCOMPARE(sheet->error().detail, detail);
        QCOMPARE(sheet->error().reason, reason);
    }

    // A record shorter than its type needs is refused where it stands, naming the sheet and the
    // cell's row and column (or, for a record of no cell, the last cell read), never skipped or read
    // from other bytes; so is a sheet whose stream ends before its end, naming the last row read.
    void shortRecordRefusedWhereItStands_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("reason");
        auto u16 = [](int n) {
            QByteArray b(2, '\0');
            qToLittleEndian(quint16(n), b.data());
            return b;
        };
        auto place = [&](int row, int column) { return u16(row) + u16(column) + u16(0); };
        const QByteArray rk = QByteArray("\x01\x00\x00\x00", 4);   // 0, stored as a whole number
        const QByteArray first = BiffNumber(0, 0, 1);
        struct Short {
            const char* name;
            QByteArray record;   // whole
            int keep;            // the bytes of its data kept
            const char* detail;
        };
        // Refused at the record, by its byte, where its type holds a fixed length (the cell named
        // beside it), else where what it holds falls short.
        const Short shorts[] = {
            {"NUMBER", BiffNumber(1, 2, 5), 13, "its NUMBER record states 13 bytes, not 14"},
            {"RK", BiffRecord(0x027E, place(1, 2) + rk), 9, "its RK record states 9 bytes, not 10"},
            {"MULRK halved", BiffRecord(0x00BD, u16(1) + u16(2) + (u16(0) + rk).repeated(3) + u16(4)), 12,
             "a MULRK record of 12 bytes, not the cells it states"},
            {"MULBLANK", BiffRecord(0x00BE, u16(1) + u16(2) + u16(0).repeated(3) + u16(4)), 11,
             "a MULBLANK record of 11 bytes, not the cells it states"},
            {"BLANK", BiffRecord(0x0201, place(1, 2)), 5, "its BLANK record states 5 bytes, not 6"},
            {"LABELSST", BiffRecord(0x00FD, place(1, 2) + QByteArray(4, '\0')), 9, "its LABELSST record states 9 bytes, not 10"},
            {"BOOLERR", BiffRecord(0x0205, place(1, 2) + QByteArray("\x01\x00", 2)), 7,
             "its BOOLERR record states 7 bytes, fewer than the 8 it needs"},
            {"FORMULA", BiffRecord(0x0006, place(1, 2) + QByteArray(8, '\0') + u16(0) + QByteArray(4, '\0') + u16(3) + "\x1E\x01\x00"), 24,
             "its FORMULA record states 24 bytes, fewer than the 25 its contents take"},
        };
        // A length the record's type holds: refused by its byte in the stream.
        auto atByte = [](const QByteArray& stream, const QByteArray& record, const QString& what) {
            const qsizetype at = stream.indexOf(record);
            return "the file is damaged or incomplete in the sheet \"Sheet1\" at byte " + QString::number(at)
                   + " of the stream \"Workbook\", where " + what;
        };
        for (const Short& cut : shorts) {
            const QByteArray record = cut.record.left(2) + u16(cut.keep) + cut.record.mid(4, cut.keep);
            const QByteArray stream = BiffWorkbook("Sheet1", first + record + BiffNumber(2, 0, 3));
            const QString detail = QString::fromLatin1(cut.detail);
            if (detail.startsWith(QLatin1String("its ")))
                QTest::addRow("%s", cut.name) << stream << detail.mid(4).prepend("a ").replace(" states ", " of ") + " (the cell at row 2, column 3), at byte "
                                                               + QString::number(stream.indexOf(record)) + " of the stream \"Workbook\""
                                              << atByte(stream, record, detail + " (the cell at row 2, column 3)");
            else
                QTest::addRow("%s", cut.name) << stream << detail + ", at row 2, column 3"
                                              << "the file is damaged or incomplete in the sheet \"Sheet1\" at row 2, column 3";
        }
        const QByteArray dimension = BiffRecord(0x0200, QByteArray(12, '\0'));
        const QByteArray dimensionCut = BiffWorkbook("Sheet1", first + dimension);
        QTest::newRow("DIMENSION") << dimensionCut
                                   << "a DIMENSION record of 12 bytes, not 14, at byte " + QString::number(dimensionCut.indexOf(dimension))
                                          + " of the stream \"Workbook\""
                                   << atByte(dimensionCut, dimension, "its DIMENSION record states 12 bytes, not 14");
        const QByteArray number95 = BiffRecord(0x0203, place(1, 2) + QByteArray(7, '\0'));
        const QByteArray cut95 = Biff5Workbook({first + number95});
        QTest::newRow("Excel 5/95 NUMBER") << cut95
                                           << "a NUMBER record of 13 bytes, not 14 (the cell at row 2, column 3), at byte "
                                                  + QString::number(cut95.indexOf(number95)) + " of the stream \"Workbook\""
                                           << atByte(cut95, number95, "its NUMBER record states 13 bytes, not 14 (the cell at row 2, column 3)");
        const QByteArray threeRows = first + BiffNumber(1, 0, 2) + BiffNumber(2, 4, 3);
        QTest::newRow("the stream ends inside the sheet") << BiffWorkbook("Sheet1", threeRows).chopped(4)
                                                          << "a sheet ends too soon, after row 3"
                                                          << "the file is damaged or incomplete in the sheet \"Sheet1\" after row 3, where it ends too soon";
        QTest::newRow("Excel 5/95, the stream ends inside the sheet") << Biff5Workbook({threeRows}).chopped(4)
                                                                      << "a sheet ends too soon, after row 3"
                                                                      << "the file is damaged or incomplete in the sheet \"Sheet1\" after row 3, where it ends too soon";
    }
    void shortRecordRefusedWhereItStands()
    {
        QFETCH(QByteArray, stream);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        QVERIFY(!path.isEmpty());
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY2(sheet, qPrintable(error.detail));
        QList<int> rows;
        while (const SheetRow* row = sheet->nextRow())
            rows += row->number();
        QCOMPARE(sheet->error().kind, Kind::Damaged);
        QTEST(sheet->error().detail, "detail");
        QTEST(sheet->error().reason, "reason");
        QVERIFY2(rows.size() <= 2, "nothing read past the damage");
    }

    // Every record whose type holds a fixed number of bytes, in the globals and in a sheet of real
    // writers' books (LibreOffice's and Gnumeric's, Excel 97 and Excel 5/95), stated one byte
    // shorter, one or four longer, empty or 65,535 bytes long: the workbook is refused where the
    // record stands, by its stream, byte and sheet, never read on out of step into wrong cells or a
    // sheet cut short. Each type's size is the format's, written here from its description, where
    // every writer keeps it (a BOOLERR holds at least its 8: LibreOffice writes 9).
    void fixedSizeRecordStatedOtherwise_data()
    {
        QTest::addColumn<QString>("book");
        QTest::addColumn<bool>("inSheet");
        QTest::addColumn<qint64>("at");       // the record's byte in the workbook stream
        QTest::addColumn<int>("stated");
        struct Fixed {
            quint16 type;
            const char* name;
            int biff8, biff5;   // -1: no such record in that version
        };
        static const Fixed globals[] = {
            {0x000E, "PRECISION", 2, 2}, {0x0012, "PROTECT", 2, 2}, {0x0013, "PASSWORD", 2, 2}, {0x0016, "EXTERNCOUNT", -1, 2},
            {0x0019, "WINDOWPROTECT", 2, 2}, {0x0022, "DATEMODE", 2, 2}, {0x003D, "WINDOW1", 18, 18}, {0x0040, "BACKUP", 2, 2},
            {0x0042, "CODEPAGE", 2, 2}, {0x008C, "COUNTRY", 4, 4}, {0x008D, "HIDEOBJ", 2, 2}, {0x009C, "FNGROUPCOUNT", 2, 2},
            {0x00C1, "MMS", 2, 2}, {0x00DA, "BOOKBOOL", 2, 2}, {0x00E0, "XF", 20, 16}, {0x00E1, "INTERFACEHDR", 2, 0},
            {0x00E2, "INTERFACEEND", 0, 0}, {0x0160, "USESELFS", 2, -1}, {0x0161, "DSF", 2, -1}, {0x01AF, "PROT4REV", 2, -1},
            {0x01B7, "REFRESHALL", 2, 2}, {0x01BC, "PROT4REVPASS", 2, -1}, {0x01C0, "EXCEL9FILE", 0, -1}, {0x01C1, "RECALCID", 8, -1},
            {0x0063, "OBJPROTECT", 2, 2},
        };
        static const Fixed sheet[] = {
            {0x000C, "CALCCOUNT", 2, 2}, {0x000D, "CALCMODE", 2, 2}, {0x000F, "REFMODE", 2, 2}, {0x0010, "DELTA", 8, 8},
            {0x0011, "ITERATION", 2, 2}, {0x0012, "PROTECT", 2, 2}, {0x0013, "PASSWORD", 2, 2}, {0x0016, "EXTERNCOUNT", -1, 2},
            {0x0019, "WINDOWPROTECT", 2, 2}, {0x0026, "LEFTMARGIN", 8, 8}, {0x0027, "RIGHTMARGIN", 8, 8}, {0x0028, "TOPMARGIN", 8, 8},
            {0x0029, "BOTTOMMARGIN", 8, 8}, {0x002A, "PRINTHEADERS", 2, 2}, {0x002B, "PRINTGRIDLINES", 2, 2}, {0x0033, "PRINTSIZE", 2, 2},
            {0x0055, "DEFCOLWIDTH", 2, 2}, {0x005F, "SAVERECALC", 2, 2}, {0x0063, "OBJPROTECT", 2, 2}, {0x0080, "GUTS", 8, 8},
            {0x0081, "WSBOOL", 2, 2}, {0x0082, "GRIDSET", 2, 2}, {0x0083, "HCENTER", 2, 2}, {0x0084, "VCENTER", 2, 2},
            {0x008C, "COUNTRY", 4, 4}, {0x0099, "STANDARDWIDTH", 2, 2}, {0x00A1, "SETUP", 34, 34}, {0x00DD, "SCENPROTECT", 2, 2},
            {0x00FD, "LABELSST", 10, -1}, {0x0200, "DIMENSION", 14, 10}, {0x0201, "BLANK", 6, 6}, {0x0203, "NUMBER", 14, 14},
            {0x0208, "ROW", 16, 16}, {0x0225, "DEFAULTROWHEIGHT", 4, 4}, {0x027E, "RK", 10, 10},
        };
        for (const char* file : {"writers/libreoffice-cells.xls", "writers/gnumeric-cells.xls", "writers/gnumeric95-cells.xls",
                                 "records-xlwt.xls"}) {
            const QByteArray stream = XlsStream(Fixture(QString::fromLatin1(file)));
            QVERIFY2(!stream.isEmpty(), file);
            const bool biff8 = qFromLittleEndian<quint16>(stream.constData() + 4) == 0x0600;
            // The first record of each type in the globals (before their EOF) and in the first sheet.
            QMap<quint16, qint64> firstInGlobals, firstInSheet;
            int depth = 0, substream = 0;
            for (qint64 at = 0; at + 4 <= stream.size();) {
                const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
                const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
                if (type == 0x0809 && depth++ == 0)
                    ++substream;
                QMap<quint16, qint64>& first = substream == 1 ? firstInGlobals : firstInSheet;
                if (depth == 1 && substream <= 2 && !first.contains(type))
                    first.insert(type, at);
                if (type == 0x000A)
                    --depth;
                at += 4 + length;
            }
            for (bool inSheet : {false, true}) {
                const QMap<quint16, qint64>& first = inSheet ? firstInSheet : firstInGlobals;
                for (const Fixed& fixed : inSheet ? std::span<const Fixed>(sheet) : std::span<const Fixed>(globals)) {
                    const int size = biff8 ? fixed.biff8 : fixed.biff5;
                    if (size < 0 || !first.contains(fixed.type))
                        continue;
                    for (int stated : {size - 1, size + 1, size + 4, 0, 0xFFFF}) {
                        if (stated < 0 || stated == size)
                            continue;
                        QByteArray changed = stream;
                        qToLittleEndian(quint16(stated), changed.data() + first[fixed.type] + 2);
                        QTest::addRow("%s, %s %s stated %d", file, inSheet ? "sheet" : "globals", fixed.name, stated)
                            << QString::fromLatin1(file) + QLatin1Char('|') + QString::fromLatin1(changed.toBase64()) << inSheet
                            << first[fixed.type] << stated;
                    }
                }
            }
        }
    }
    void fixedSizeRecordStatedOtherwise()
    {
        QFETCH(QString, book);
        QFETCH(bool, inSheet);
        QFETCH(qint64, at);
        const QByteArray stream = QByteArray::fromBase64(book.section(QLatin1Char('|'), 1).toLatin1());
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stated.xls"));
        QVERIFY(WriteFile(path, CompoundFile(stream)));
        const QString place = QStringLiteral(" at byte %1 of the stream \"Workbook\", where its ").arg(at);
        WorkbookError error;
        auto opened = Workbook::open(path, error);
        if (!inSheet) {
            QVERIFY2(!opened, "opened");
            QCOMPARE(error.kind, Kind::Damaged);
            QVERIFY2(error.reason.startsWith(QStringLiteral("the file is damaged or incomplete in the workbook's globals") + place),
                     qPrintable(error.reason));
            return;
        }
        QVERIFY2(opened, qPrintable(error.detail));
        const QString name = opened->sheetNames().value(0);
        for (bool range : {false, true}) {
            auto sheet = opened->sheet(0, error);
            QVERIFY2(sheet, qPrintable(error.detail));
            if (range)
                QVERIFY(!sheet->usedRange());
            else
                while (sheet->nextRow()) {}
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            QVERIFY2(sheet->error().reason.startsWith(QStringLiteral("the file is damaged or incomplete in the sheet \"%1\"").arg(name) + place),
                     qPrintable(sheet->error().reason));
        }
    }

    // A boolean cell as each writer stores it: LibreOffice's BOOLERR record holds a byte past the
    // eight the format gives it, left unread. Each book reads to its end (xlwt's holds a picture,
    // whose data record no table gives a length).
    void booleansAsWritersStoreThem_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("value");
        QTest::newRow("LibreOffice, TRUE (9 bytes)") << "writers/libreoffice-booleans.xls" << 2 << true;
        QTest::newRow("LibreOffice, FALSE (9 bytes)") << "writers/libreoffice-booleans.xls" << 3 << false;
        QTest::newRow("LibreOffice, the last row") << "writers/libreoffice-booleans.xls" << 5 << false;
        QTest::newRow("Gnumeric, FALSE (8 bytes)") << "records-gnumeric.xls" << 2 << false;
        QTest::newRow("Gnumeric, TRUE") << "records-gnumeric.xls" << 3 << true;
        QTest::newRow("Gnumeric Excel 5/95, TRUE") << "records-gnumeric95.xls" << 3 << true;
        QTest::newRow("xlwt, TRUE (8 bytes)") << "records-xlwt.xls" << 1 << true;
        QTest::newRow("xlwt, FALSE") << "records-xlwt.xls" << 2 << false;
    }
    void booleansAsWritersStoreThem()
    {
        QFETCH(QString, file);
        QFETCH(int, row);
        QFETCH(bool, value);
        auto book = Open(Fixture(file));
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY2(sheet, qPrintable(error.detail));
        const SheetRow* r = sheet->row(row);
        QVERIFY2(r, qPrintable(sheet->error().detail));
        QCOMPARE(r->cell(2).type(), Type::Boolean);
        QCOMPARE(r->cell(2).value(), QVariant(value));
        QCOMPARE(r->cell(2).text(), value ? QStringLiteral("True") : QStringLiteral("False"));
        while (sheet->nextRow()) {}
        QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
    }

    // Every record of a length that varies, in a sheet of real writers' books (LibreOffice's,
    // Gnumeric's in Excel 97 and Excel 5/95, xlwt's), stated one byte shorter, one or four longer,
    // empty or 65,535 bytes long: checked against what its own contents state (a formula's tokens
    // and what they keep, a text and its runs, a count of breaks, ranges or entries), the sheet is
    // refused naming its place, and, where the record stays whole (stated longer), the record's own
    // byte; or it reads exactly as the undamaged book. No cell is ever given that the book does not
    // hold.
    void variableRecordStatedOtherwise_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("at");       // the record's byte in the workbook stream
        QTest::addColumn<int>("length");      // what it holds
        QTest::addColumn<int>("stated");
        static const struct { quint16 type; const char* name; } types[] = {
            {0x0006, "FORMULA"}, {0x0204, "LABEL"}, {0x00D6, "RSTRING"}, {0x04BC, "SHRFMLA"}, {0x0014, "HEADER"},
            {0x0015, "FOOTER"}, {0x007D, "COLINFO"}, {0x001A, "VERTICALPAGEBREAKS"}, {0x001B, "HORIZONTALPAGEBREAKS"},
            {0x0207, "STRING"}, {0x0221, "ARRAY"}, {0x00E5, "MERGEDCELLS"}, {0x001D, "SELECTION"},
        };
        for (const char* file : {"records-libreoffice.xls", "records-gnumeric.xls", "records-gnumeric95.xls", "records-xlwt.xls"}) {
            const QByteArray stream = XlsStream(Fixture(QString::fromLatin1(file)));
            QVERIFY2(!stream.isEmpty(), file);
            // The first record of each type in the first sheet, outside its charts.
            QMap<quint16, qint64> first;
            int depth = 0, substream = 0;
            for (qint64 at = 0; at + 4 <= stream.size();) {
                const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
                const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
                if (type == 0x0809 && depth++ == 0)
                    ++substream;
                if (depth == 1 && substream == 2 && !first.contains(type))
                    first.insert(type, at);
                if (type == 0x000A)
                    --depth;
                at += 4 + length;
            }
            for (const auto& t : types) {
                if (!first.contains(t.type))
                    continue;
                const qint64 at = first[t.type];
                const int length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
                for (int stated : {length - 1, length + 1, length + 4, 0, 0xFFFF})
                    if (stated >= 0 && stated != length)
                        QTest::addRow("%s, %s stated %d", file, t.name, stated) << QString::fromLatin1(file) << at << length << stated;
            }
        }
    }
    void variableRecordStatedOtherwise()
    {
        QFETCH(QString, file);
        QFETCH(qint64, at);
        QFETCH(int, length);
        QFETCH(int, stated);
        // Every cell of the first sheet, in order, and the sheet's refusal.
        auto cellsOf = [](const QString& path, QStringList& cells, WorkbookError& refusal) {
            WorkbookError error;
            auto book = Workbook::open(path, error);
            QVERIFY2(book, qPrintable(error.detail));
            auto sheet = book->sheet(0, error);
            QVERIFY2(sheet, qPrintable(error.detail));
            while (const SheetRow* row = sheet->nextRow())
                for (int c = 1; c <= row->size(); ++c)
                    if (!row->cell(c).isEmpty() || row->cell(c).isFormula())
                        cells += QStringLiteral("%1,%2 %3 %4").arg(row->number()).arg(c).arg(int(row->cell(c).type())).arg(row->cell(c).text());
            refusal = sheet->error();
        };
        QStringList whole, read;
        WorkbookError none, refusal;
        cellsOf(Fixture(file), whole, none);
        QVERIFY2(!none, qPrintable(none.detail));
        QByteArray stream = XlsStream(Fixture(file));
        qToLittleEndian(quint16(stated), stream.data() + at + 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stated.xls"));
        QVERIFY(WriteFile(path, CompoundFile(stream)));
        cellsOf(path, read, refusal);
        if (!refusal) {
            QCOMPARE(read, whole);
            return;
        }
        QCOMPARE(refusal.kind, Kind::Damaged);
        QVERIFY2(refusal.reason.startsWith(QStringLiteral("the file is damaged or incomplete in the sheet \"Records\" at ")),
                 qPrintable(refusal.reason));
        QVERIFY2(read.size() <= whole.size() && read == whole.mid(0, read.size()), "a cell the book does not hold");
        // Stated longer, the record holds its contents whole: refused at its own byte.
        if (stated > length)
            QVERIFY2(refusal.reason.contains(QStringLiteral(" at byte %1 of the stream").arg(at)), qPrintable(refusal.reason));
    }

    // Every record of the globals that a rule holds, in real writers' books, stated one byte
    // shorter, one or four longer, empty or 65,535 bytes long: the workbook is refused naming its
    // place in the globals, never as one without a worksheet; stated longer, naming the record and
    // its byte.
    void globalsRecordStatedOtherwise_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("stated");
        static const struct { quint16 type; const char* name; } types[] = {
            {0x0017, "EXTERNSHEET"}, {0x0018, "NAME"}, {0x0031, "FONT"}, {0x005C, "WRITEACCESS"}, {0x0085, "BOUNDSHEET"},
            {0x0092, "PALETTE"}, {0x00E0, "XF"}, {0x00FC, "SST"}, {0x00FF, "EXTSST"}, {0x01AE, "SUPBOOK"}, {0x0293, "STYLE"},
            {0x041E, "FORMAT"}, {0x0863, "BOOKEXT"}, {0x0042, "CODEPAGE"}, {0x003D, "WINDOW1"},
        };
        for (const char* file : {"records-libreoffice.xls", "records-gnumeric.xls", "records-gnumeric95.xls", "records-xlwt.xls",
                                 "writers/libreoffice-booleans.xls"}) {
            const QByteArray stream = XlsStream(Fixture(QString::fromLatin1(file)));
            QVERIFY2(!stream.isEmpty(), file);
            const bool biff8 = qFromLittleEndian<quint16>(stream.constData() + 4) == 0x0600;
            QMap<quint16, qint64> first;
            for (qint64 at = 0; at + 4 <= stream.size();) {
                const quint16 type = qFromLittleEndian<quint16>(stream.constData() + at);
                if (!first.contains(type))
                    first.insert(type, at);
                if (type == 0x000A)
                    break;
                at += 4 + qFromLittleEndian<quint16>(stream.constData() + at + 2);
            }
            for (const auto& t : types) {
                // Excel 5/95's EXTERNSHEET holds a text whose count writers give otherwise.
                if (!first.contains(t.type) || (t.type == 0x0017 && !biff8))
                    continue;
                const qint64 at = first[t.type];
                const int length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
                for (int stated : {length - 1, length + 1, length + 4, 0, 0xFFFF})
                    if (stated >= 0 && stated != length)
                        QTest::addRow("%s, %s stated %d", file, t.name, stated)
                            << QString::fromLatin1(file) << at << QString::fromLatin1(t.name) << stated;
            }
        }
    }
    void globalsRecordStatedOtherwise()
    {
        QFETCH(QString, file);
        QFETCH(qint64, at);
        QFETCH(QString, name);
        QFETCH(int, stated);
        QByteArray stream = XlsStream(Fixture(file));
        const bool biff8 = qFromLittleEndian<quint16>(stream.constData() + 4) == 0x0600;
        const int length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        qToLittleEndian(quint16(stated), stream.data() + at + 2);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("stated.xls"));
        QVERIFY(WriteFile(path, CompoundFile(stream)));
        WorkbookError error;
        QVERIFY2(!Workbook::open(path, error), "opened");
        QCOMPARE(error.kind, Kind::Damaged);
        QVERIFY2(error.reason != QLatin1String("the workbook has no worksheet"), qPrintable(error.reason));
        QVERIFY2(error.reason.startsWith(QStringLiteral("the file is damaged or incomplete in the workbook's globals at byte ")),
                 qPrintable(error.reason));
        // Stated longer, the record holds its contents whole: refused by its name and byte (but an
        // Excel 5/95 WRITEACCESS, which writers fill out to lengths of their own).
        if (stated > length && !(name == u"WRITEACCESS" && !biff8)) {
            QVERIFY2(error.reason.startsWith(QStringLiteral("the file is damaged or incomplete in the workbook's globals at byte %1 of the stream \"")
                                                 .arg(at)), qPrintable(error.reason));
            QVERIFY2(error.reason.contains(QStringLiteral(" its %1 record ").arg(name)), qPrintable(error.reason));
        }
    }

    // A record of a type of any length that states more or fewer bytes than it holds moves the
    // reading out of step: the sheet is refused, never read on into another sheet's cells or ended
    // early at bytes that look like an EOF record, and the globals likewise. Beside them, records
    // that run past the next sheet's start, a sheet ending before it, bytes after the last sheet
    // and globals that end elsewhere than where the first sheet starts are each refused by place.
    void recordsOutOfStepRefused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("refused");     // 0 read whole, 1 at opening, 2 in a sheet
        QTest::addColumn<QString>("place");   // what the sheet's reason holds after the sheet's name; empty: any
        auto stated = [](QByteArray stream, const QByteArray& record, int delta) {
            const qsizetype at = stream.indexOf(record);
            qToLittleEndian(quint16(qFromLittleEndian<quint16>(stream.constData() + at + 2) + delta), stream.data() + at + 2);
            return stream;
        };
        const QByteArray label = BiffLabel(1, 0, "two");
        const QByteArray one = BiffWorkbook("Sheet1", BiffNumber(0, 0, 1) + label + BiffNumber(2, 0, 3));
        QTest::newRow("a text cell one byte longer") << stated(one, label, 1) << 2 << QString();
        QTest::newRow("a text cell one byte shorter") << stated(one, label, -1) << 2 << QString();
        const QByteArray format = BiffRecord(0x041E, QByteArray("\xA4\x00\x05\x00\x00hh:mm", 10));
        QTest::newRow("a number format one byte longer") << stated(BiffWorkbook("Sheet1", BiffNumber(0, 0, 1), format), format, 1)
                                                         << 1 << QString();
        // Two Excel 5/95 sheets: 4 bytes between the first's EOF and the second's start, or the
        // first's last text stating 8 bytes more, over its EOF into the second.
        const QByteArray text = Biff5Label(0, 0, "one");
        const QByteArray two = Biff5Workbook({text, Biff5Label(0, 0, "two")});
        const qsizetype second = two.lastIndexOf(QByteArray("\x09\x08", 2));
        const qsizetype listed = two.lastIndexOf(QByteArray("\x85\x00", 2), second);
        QVERIFY(second > 0 && listed > 0 && qFromLittleEndian<quint32>(two.constData() + listed + 4) == quint32(second));
        QByteArray apart = two;
        apart.insert(second, QByteArray(4, '\0'));
        qToLittleEndian(quint32(second + 4), apart.data() + listed + 4);
        QTest::newRow("a sheet ending before the next one starts")
            << apart << 2
            << QStringLiteral(" at byte %1 of the stream \"Workbook\", where its records end before byte %2, where the next sheet starts")
                   .arg(second - 4).arg(second + 4);
        const qsizetype textAt = two.indexOf(text);
        QTest::newRow("a sheet's text running into the next one")
            << stated(two, text, 8) << 2
            << QStringLiteral(" at byte %1 of the stream \"Workbook\", where its LABEL record states %2 bytes, running past byte %3, where the next sheet starts")
                   .arg(textAt).arg(text.size() - 4 + 8).arg(second);
        QTest::newRow("bytes after the last sheet's end")
            << one + QByteArray("\x01\x02", 2) << 2
            << QStringLiteral(" at byte %1 of the stream \"Workbook\", where more follows the end of its records, up to the stream's end at byte 4096")
                   .arg(one.size());
        QTest::newRow("zeros after the last sheet's end") << one + QByteArray(300, '\0') << 0 << QString();
        // Types the format lists that no table gives a length are read past at any length (a
        // picture's data among cells, as xlwt writes it; two records of shared lists in the
        // globals); a record of type 0, or of a type the format has no page for, among cells is the
        // stream read out of step.
        const QByteArray unsized = BiffWorkbook("Sheet1", BiffNumber(0, 0, 1) + BiffRecord(0x007F, QByteArray(12, '\x01')) + BiffNumber(1, 0, 2),
                                               BiffRecord(0x0162, QByteArray(2, '\0')) + BiffRecord(0x01A5, QByteArray(6, '\0')));
        QTest::newRow("a picture's data among cells, shared lists' records in the globals") << unsized << 0 << QString();
        for (const quint16 type : {0x0000, 0x0300}) {
            const QByteArray cells = BiffNumber(0, 0, 1) + BiffRecord(type, {}) + BiffNumber(1, 0, 2);
            const QByteArray stream = BiffWorkbook("Sheet1", cells);
            QTest::addRow("a record of type 0x%04X among cells", type)
                << stream << 2
                << QStringLiteral(" at byte %1 of the stream \"Workbook\", where a record of type 0x%2 stands, which no workbook holds: its records are read out of step")
                       .arg(stream.indexOf(cells) + BiffNumber(0, 0, 1).size())
                       .arg(QString::number(type, 16).rightJustified(4, u'0').toUpper());
        }
    }
    void recordsOutOfStepRefused()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, refused);
        QFETCH(QString, place);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (refused == 1) {
            QVERIFY2(!book, "opened");
            QCOMPARE(error.kind, Kind::Damaged);
            return;
        }
        QVERIFY2(book, qPrintable(error.detail));
        for (int k = 0; k < book->sheetCount(); ++k) {
            auto sheet = book->sheet(k, error);
            QVERIFY2(sheet, qPrintable(error.detail));
            while (sheet->nextRow()) {}
            if (!sheet->error())
                continue;
            QVERIFY2(refused == 2, qPrintable(sheet->error().detail));
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            if (!place.isEmpty())
                QCOMPARE(sheet->error().reason, QStringLiteral("the file is damaged or incomplete in the sheet \"%1\"").arg(book->sheetNames()[k]) + place);
            return;
        }
        QVERIFY2(refused == 0, "no sheet refused");
    }

    // A record of the workbook's globals shorter than its type needs refuses the workbook, naming
    // what it holds: a sheet's record cut to half never makes the sheet disappear.
    // A sheet is what its own stream says: a worksheet's stream is read whatever type the list of
    // sheets gives it; a chart's or a macro sheet's, or a worksheet's that its WSBOOL record marks a
    // dialog sheet's, is skipped and named among the sheets skipped, whatever the list says, in front
    // or not, the sheet in front then named by what it is; two sheets at one place are refused by
    // their names.
    void sheetsAreWhatTheirStreamsSay_data()
    {
        QTest::addColumn<int>("listedType");    // the second sheet's type in the list of sheets
        QTest::addColumn<int>("streamType");    // its stream's, in its BOF record
        QTest::addColumn<int>("firstListedType");
        QTest::addColumn<int>("dialog");        // the sheet (1, 2) whose WSBOOL marks it a dialog sheet; 0 none
        QTest::addColumn<int>("front");         // the active tab
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("skipped");   // "name: what it is", or empty
        QTest::addColumn<int>("active");
        QTest::addColumn<QString>("activeKind");
        const QStringList both{"Sheet1", "Sheet2"}, first{"Sheet1"};
        QTest::newRow("a worksheet") << 0 << 0x10 << 0 << 0 << 0 << both << "" << 0 << "";
        QTest::newRow("listed as a macro sheet") << 1 << 0x10 << 0 << 0 << 0 << both << "" << 0 << "";
        QTest::newRow("listed as a chart") << 2 << 0x10 << 0 << 0 << 0 << both << "" << 0 << "";
        QTest::newRow("listed as a module") << 6 << 0x10 << 0 << 0 << 0 << both << "" << 0 << "";
        QTest::newRow("a chart") << 2 << 0x20 << 0 << 0 << 0 << first << "Sheet2: a chart" << 0 << "";
        QTest::newRow("a macro sheet") << 1 << 0x40 << 0 << 0 << 0 << first << "Sheet2: a macro sheet" << 0 << "";
        QTest::newRow("a chart listed as a worksheet") << 0 << 0x20 << 0 << 0 << 0 << first << "Sheet2: a chart" << 0 << "";
        QTest::newRow("types swapped") << 0 << 0x20 << 2 << 0 << 0 << first << "Sheet2: a chart" << 0 << "";
        QTest::newRow("a chart in front") << 2 << 0x20 << 0 << 0 << 1 << first << "Sheet2: a chart" << -1 << "a chart";
        QTest::newRow("a dialog sheet") << 0 << 0x10 << 0 << 2 << 0 << first << "Sheet2: a dialog sheet" << 0 << "";
        QTest::newRow("a dialog sheet in front") << 0 << 0x10 << 0 << 2 << 1 << first << "Sheet2: a dialog sheet" << -1
                                                 << "a dialog sheet";
        QTest::newRow("a dialog sheet first, a worksheet in front") << 0 << 0x10 << 0 << 1 << 1 << QStringList{"Sheet2"}
                                                                    << "Sheet1: a dialog sheet" << 0 << "";
    }
    void sheetsAreWhatTheirStreamsSay()
    {
        QFETCH(int, listedType);
        QFETCH(int, streamType);
        QFETCH(int, firstListedType);
        QFETCH(int, dialog);
        QFETCH(int, front);
        QFETCH(QStringList, names);
        QFETCH(QString, skipped);
        // Each sheet's WSBOOL: a worksheet's flags, or a dialog sheet's; the window naming the tab in front.
        auto wsBool = [&](int sheet) { return BiffRecord(0x0081, dialog == sheet ? QByteArray("\xD1\x04", 2) : QByteArray("\xC1\x04", 2)); };
        QByteArray window(18, '\0');
        window[10] = char(front);
        QByteArray stream = Biff5WorkbookIn(1252, {wsBool(1) + Biff5Label(0, 0, "one"), wsBool(2) + Biff5Label(0, 0, "two")},
                                            BiffRecord(0x003D, window));
        const qsizetype firstListed = stream.indexOf(QByteArray("\x85\x00", 2));
        const qsizetype secondListed = stream.indexOf(QByteArray("\x85\x00", 2), firstListed + 4);
        QVERIFY(firstListed > 0 && secondListed > 0);
        stream[firstListed + 4 + 5] = char(firstListedType);
        stream[secondListed + 4 + 5] = char(listedType);
        const QByteArray sheetBof("\x09\x08\x08\x00\x00\x05\x10\x00", 8);
        const qsizetype secondBof = stream.indexOf(sheetBof, stream.indexOf(sheetBof) + 8);
        QVERIFY(secondBof > 0);
        stream[secondBof + 6] = char(streamType);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        WorkbookError error;
        auto book = Workbook::open(path, error);
        QVERIFY2(book, qPrintable(error.detail));
        QCOMPARE(book->sheetNames(), names);
        QCOMPARE(SkippedSheetsListed(*book), skipped);
        QTEST(book->activeSheet(), "active");
        QTEST(book->activeKind(), "activeKind");
        for (int k = 0; k < names.size(); ++k) {
            auto sheet = book->sheet(k, error);
            QVERIFY2(sheet, qPrintable(error.detail));
            const SheetRow* row = sheet->row(1);
            QVERIFY2(row, qPrintable(sheet->error().detail));
            QCOMPARE(row->cell(1).text(), names[k] == u"Sheet1" ? QString("one") : QString("two"));
        }

        // The second sheet's place given to the first too: refused, the sheets named.
        QByteArray twice = stream;
        twice.replace(secondListed + 4, 4, stream.mid(firstListed + 4, 4));
        const QString twicePath = dir.filePath("twice.xls");
        QVERIFY(WriteFile(twicePath, CompoundFile(twice)));
        QVERIFY(!Workbook::open(twicePath, error));
        QCOMPARE(error.kind, Kind::Damaged);
        QCOMPARE(error.reason, QStringLiteral("the file is damaged or incomplete where the sheets \"Sheet1\" and \"Sheet2\" start at one place"));
    }

    // A record typed EOF carries no bytes: one that does is the stream read out of step, refused
    // where it stands, by its stream and byte, in a sheet (in a chart inside it too), in the globals
    // and in the used range; never the end of a sheet or of the globals.
    void eofCarryingBytesRefused_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<bool>("inGlobals");
        const QByteArray eof = BiffRecord(0x000A, QByteArray(15, '\x41'));
        const QByteArray chartBof = BiffRecord(0x0809, QByteArray("\x00\x06\x20\x00", 4) + QByteArray(12, '\0'));
        const QByteArray first = BiffNumber(0, 0, 1), later = BiffNumber(1, 0, 2) + BiffNumber(2, 0, 3);
        QTest::newRow("after a cell") << BiffWorkbook("Sheet1", first + eof + later) << false;
        QTest::newRow("before the first cell") << BiffWorkbook("Sheet1", eof + first + later) << false;
        QTest::newRow("inside a chart of the sheet")
            << BiffWorkbook("Sheet1", first + chartBof + eof + BiffRecord(0x000A, {}) + later) << false;
        QTest::newRow("Excel 5/95") << Biff5Workbook({Biff5Label(0, 0, "one") + eof + Biff5Label(1, 0, "two")}) << false;
        QTest::newRow("in the globals") << BiffWorkbook("Sheet1", first, eof) << true;
    }
    void eofCarryingBytesRefused()
    {
        QFETCH(QByteArray, stream);
        QFETCH(bool, inGlobals);
        const qsizetype at = stream.indexOf(QByteArray("\x0A\x00\x0F\x00", 4));
        QVERIFY(at > 0);
        const QString detail = QStringLiteral("an EOF record carrying 15 bytes, at byte %1 of the stream \"Workbook\"").arg(at);
        const QString place = QStringLiteral(" in the stream \"Workbook\" at byte %1").arg(at);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (inGlobals) {
            QVERIFY(!book);
            QCOMPARE(error.kind, Kind::Damaged);
            QCOMPARE(error.detail, detail);
            QCOMPARE(error.reason, "the file is damaged or incomplete" + place);
            return;
        }
        QVERIFY2(book, qPrintable(error.detail));
        const QString reason = "the file is damaged or incomplete in the sheet \"Sheet1\"" + place;
        for (bool range : {false, true}) {
            auto sheet = book->sheet(0, error);
            QVERIFY2(sheet, qPrintable(error.detail));
            if (range) {
                QVERIFY(!sheet->usedRange());
            } else {
                int rows = 0;
                while (sheet->nextRow())
                    ++rows;
                QVERIFY(rows <= 1);
            }
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            QCOMPARE(sheet->error().detail, detail);
            QCOMPARE(sheet->error().reason, reason);
        }
    }

    void globalsRecordCutShort_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("reason");
        const QByteArray cells = BiffNumber(0, 0, 1);
        QByteArray halved = BiffWorkbook("Sheet1", cells);
        const qsizetype sheetRecord = halved.indexOf(QByteArray("\x85\x00\x0E\x00", 4));   // BOUNDSHEET of 14 bytes
        QVERIFY(sheetRecord > 0);
        halved.replace(sheetRecord, 18, QByteArray("\x85\x00\x07\x00", 4) + halved.mid(sheetRecord + 4, 7));
        // A record shorter than its type holds: refused by its byte in the stream.
        auto atByte = [](const QByteArray& stream, const QByteArray& head, const char* what) {
            return QStringLiteral("the file is damaged or incomplete in the workbook's globals at byte %1 of the stream \"Workbook\", where its %2")
                .arg(stream.indexOf(head)).arg(QLatin1String(what));
        };
        QTest::newRow("a sheet's record cut to half")
            << halved << atByte(halved, QByteArray("\x85\x00\x07\x00", 4), "BOUNDSHEET record states 7 bytes, fewer than the 8 it needs");
        QByteArray chartOnly = BiffWorkbook("Sheet1", cells);
        chartOnly[sheetRecord + 4 + 5] = '\x02';   // the sheet's type: a chart, and so its stream
        const qsizetype sheetBof = chartOnly.indexOf(QByteArray("\x09\x08", 2), sheetRecord);
        QVERIFY(sheetBof > 0);
        chartOnly[sheetBof + 6] = '\x20';
        QTest::newRow("no worksheet, a chart sheet alone") << chartOnly << "the workbook has no worksheet";
        QTest::newRow("no worksheet, a dialog sheet alone")
            << BiffWorkbook("Dialog1", BiffRecord(0x0081, QByteArray("\xD1\x04", 2)) + cells) << "the workbook has no worksheet";
        const QByteArray xf = BiffWorkbook("Sheet1", cells, BiffRecord(0x00E0, QByteArray(19, '\0')));
        QTest::newRow("a cell format one byte short") << xf << atByte(xf, QByteArray("\xE0\x00\x13\x00", 4), "XF record states 19 bytes, not 20");
        const QByteArray format = BiffWorkbook("Sheet1", cells, BiffRecord(0x041E, QByteArray("\xA4\x00\x0A\x00\x00hh:mm", 10)));
        QTest::newRow("a number format cut short")
            << format << atByte(format, QByteArray("\x1E\x04\x0A\x00", 4), "FORMAT record states 10 bytes, fewer than the 15 its contents take");
        const QByteArray dateMode = BiffWorkbook("Sheet1", cells, BiffRecord(0x0022, {}));
        QTest::newRow("the date system's record empty")
            << dateMode << atByte(dateMode, QByteArray("\x22\x00\x00\x00", 4), "DATEMODE record states 0 bytes, not 2");
        const QByteArray window = BiffWorkbook("Sheet1", cells, BiffRecord(0x003D, QByteArray(12, '\0')));
        QTest::newRow("the window's record cut short")
            << window << atByte(window, QByteArray("\x3D\x00\x0C\x00", 4), "WINDOW1 record states 12 bytes, not 18");
        const QByteArray codePage = Biff5WorkbookIn(0, {cells}, BiffRecord(0x0042, "\xE4"));
        QTest::newRow("Excel 5/95, the code page's record cut short")
            << codePage << atByte(codePage, QByteArray("\x42\x00\x01\x00", 4), "CODEPAGE record states 1 byte, not 2");
    }
    void globalsRecordCutShort()
    {
        QFETCH(QByteArray, stream);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        QVERIFY(!path.isEmpty());
        WorkbookError error;
        QVERIFY(!Workbook::open(path, error));
        QCOMPARE(error.kind, Kind::Damaged);
        QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
        QTEST(error.reason, "reason");
    }

    // A text longer than its record goes on in CONTINUE records: an Excel 97 formula's STRING result,
    // each continuation with its own flags byte (compressed or two-byte characters), or, as one
    // writer saves a formula's text, a LABEL or a RSTRING, with none: the bytes go on in the width
    // the text started in, a two-byte character perhaps split between records. An Excel 5/95 LABEL
    // or STRING, its 8-bit characters going on in the workbook's code page. The cell after it reads
    // as it is, and the used range counts both.
    void textContinued_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("expected");
        const QString devanagari(3000, QChar(0x0926));
        const QString excel97 = QString(4000, u'a') + devanagari + QString(3000, u'b');
        QByteArray wide;
        for (int k = 0; k < 3000; ++k)
            wide += QByteArray("\x26\x09", 2);
        QTest::newRow("Excel 97 formula, 10,000 characters, the first continuation two-byte")
            << BiffWorkbook("Sheet1", Biff8TextFormula(0, 1, 10000, {Compressed + QByteArray(4000, 'a'), "\x01" + wide,
                                                                      Compressed + QByteArray(3000, 'b')}) + BiffNumber(1, 0, 7))
            << excel97;
        const QByteArray label = QByteArray(2000, 'x') + "\xC0\xFF" + QByteArray(998, 'y');
        QTest::newRow("Excel 5/95 LABEL, 3,000 characters")
            << Biff5WorkbookIn(1251, {Biff5LongLabel(0, 1, label, 2072) + BiffNumber(1, 0, 7)})
            << QString(2000, u'x') + QString::fromUtf8("\u0410\u044f") + QString(998, u'y');
        QTest::newRow("Excel 5/95 formula's STRING, continued twice")
            << Biff5WorkbookIn(1252, {Biff5LongTextFormula(0, 1, QByteArray(5000, 'c'), 2078) + BiffNumber(1, 0, 7)})
            << QString(5000, u'c');
        // Shift JIS: a character of two bytes split between the record and its continuation.
        QTest::newRow("Excel 5/95 LABEL in code page 932, a character split")
            << Biff5WorkbookIn(932, {Biff5LongLabel(0, 1, QByteArray(2071, 'z') + "\x93\xFA" + "z", 2072) + BiffNumber(1, 0, 7)})
            << QString(2071, u'z') + QString::fromUtf8("\u65E5") + u'z';
        // No flags byte where a full record goes on: a first byte that cannot be one before one-byte
        // characters, or a two-byte character split (whatever byte goes on).
        const QByteArray after = BiffNumber(1, 0, 7);
        auto wideBytes = [](const QString& text) {
            QByteArray b;
            for (const QChar c : text)
                b.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
            return b;
        };
        const QByteArray ab = QByteArray("ab").repeated(5000);
        QTest::newRow("Excel 97 formula, REPT(\"ab\",5000), unflagged")
            << BiffWorkbook("Sheet1", Biff8TextFormula(0, 1, 10000, {Compressed + ab.left(8221), ab.mid(8221)}) + after)
            << QString::fromLatin1(ab);
        QTest::newRow("Excel 97 formula, REPT(\"ab\",4600), flagged after a full record")
            << BiffWorkbook("Sheet1", Biff8TextFormula(0, 1, 9200, {Compressed + ab.left(8221), Compressed + ab.mid(8221, 979)}) + after)
            << QString::fromLatin1(ab.left(9200));
        const QString accented(9000, QChar(0x00E9));
        const QByteArray accentedBytes = wideBytes(accented);
        QTest::newRow("Excel 97 formula, two-byte characters split between records, unflagged")
            << BiffWorkbook("Sheet1", Biff8TextFormula(0, 1, 9000, {"\x01" + accentedBytes.left(8221), accentedBytes.mid(8221, 8224),
                                                                     accentedBytes.mid(8221 + 8224)}) + after)
            << accented;
        // The character split is the 4,111th: its high byte, 0 or 1, starts the record going on.
        for (const char16_t split : {u'a', u'\u0101'}) {
            const QString text = QString(4110, u'a') + QChar(split) + QString(100, QChar(0x4E00));
            const QByteArray bytes = wideBytes(text);
            QTest::addRow("Excel 97 formula, unflagged, the record going on with byte %d", split >> 8)
                << BiffWorkbook("Sheet1", Biff8TextFormula(0, 1, quint16(text.size()), {"\x01" + bytes.left(8221), bytes.mid(8221)}) + after)
                << text;
        }
        QTest::newRow("Excel 97 LABEL, unflagged")
            << BiffWorkbook("Sheet1", Biff8LongText(0x0204, 0, 1, 8315, {Compressed + QByteArray(8215, 'a'), QByteArray(100, 'b')}) + after)
            << QString(8215, u'a') + QString(100, u'b');
        // A RSTRING's formatting runs follow its characters: a count, then four bytes a run.
        const QByteArray twoRuns("\x02\x00\x12\x20\x01\x00\x3a\x20\x02\x00", 10);
        const QByteArray rich = QByteArray(8210, 'a') + QByteArray(40, 'B') + QByteArray(2000, 'c');
        QTest::newRow("Excel 97 RSTRING, unflagged, its runs after it")
            << BiffWorkbook("Sheet1", Biff8LongText(0x00D6, 0, 1, 10250, {Compressed + rich.left(8215), rich.mid(8215) + twoRuns}) + after)
            << QString::fromLatin1(rich);
        QTest::newRow("Excel 97 RSTRING, flagged, its runs after it")
            << BiffWorkbook("Sheet1", Biff8LongText(0x00D6, 0, 1, 300, {Compressed + QByteArray(200, 'a'),
                                                                        Compressed + QByteArray(100, 'b') + twoRuns}) + after)
            << QString(200, u'a') + QString(100, u'b');
        // A shared string going on unflagged, then the next string.
        const QByteArray strings = BiffSharedStrings(2, BiffSharedString(8313, 0, QByteArray(8213, 'a')),
                                                     {QByteArray(100, 'b') + BiffSharedString(4, 0, "next")});
        const QByteArray shownFirst("\x00\x00\x01\x00\x00\x00\x00\x00\x00\x00", 10), shownNext("\x01\x00\x01\x00\x00\x00\x01\x00\x00\x00", 10);
        QTest::newRow("Excel 97 shared string, unflagged")
            << BiffWorkbook("Sheet1", BiffRecord(0x00FD, shownFirst) + after + BiffRecord(0x00FD, shownNext), strings)
            << QString(8213, u'a') + QString(100, u'b');
    }
    void textContinued()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        QVERIFY(!path.isEmpty());
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* first = sheet->row(1);
        QVERIFY2(first, qPrintable(sheet->error().detail));
        QCOMPARE(first->cell(2).type(), Type::Text);
        QCOMPARE(first->cell(2).text().size(), expected.size());
        QCOMPARE(first->cell(2).text(), expected);
        const SheetRow* second = sheet->row(2);
        QVERIFY(second);
        QCOMPARE(second->cell(1).number(), 7.0);
        QVERIFY(!sheet->nextRow());
        QVERIFY(!sheet->error());
        const std::optional<UsedRange> range = sheet->usedRange();
        QVERIFY(range);
        QCOMPARE(range->lastRow, 2);
        QCOMPARE(range->lastColumn, 2);
    }

    // Cells past what a sheet's DIMENSION record states are in its used range and its table view,
    // as nextRow() gives them; a DIMENSION stating more than the cells reach keeps its rectangle.
    void xlsCellsPastDimension_data()
    {
        QTest::addColumn<bool>("biff8");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        for (bool biff8 : {true, false}) {
            const char* version = biff8 ? "Excel 97" : "Excel 5/95";
            QTest::addRow("%s, rows and columns past it", version) << biff8 << 2 << 2 << 40 << 9;
            QTest::addRow("%s, rows past it", version) << biff8 << 3 << 5 << 70 << 5;
            QTest::addRow("%s, stating more than the cells reach", version) << biff8 << 50 << 12 << 40 << 9;
        }
    }
    void xlsCellsPastDimension()
    {
        QFETCH(bool, biff8);
        QFETCH(int, rows);
        QFETCH(int, columns);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        QTemporaryDir dir;
        const QString path = dir.filePath("past.xls");
        QVERIFY(WriteFile(path, XlsDimensionSmaller(biff8, rows, columns, lastRow, lastColumn)));
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        int rowsSeen = 0, columnsSeen = 0;
        while (const SheetRow* row = sheet->nextRow()) {
            rowsSeen = std::max(rowsSeen, row->number());
            columnsSeen = std::max(columnsSeen, row->size());
        }
        QCOMPARE(rowsSeen, std::max(rows, lastRow));
        QCOMPARE(columnsSeen, std::max(columns, lastColumn));
        auto used = sheet->usedRange();
        QVERIFY2(used, qPrintable(sheet->error().detail));
        QCOMPARE(used->firstRow, 1);
        QCOMPARE(used->firstColumn, 1);
        QCOMPARE(used->lastRow, std::max(rows, lastRow));
        QCOMPARE(used->lastColumn, std::max(columns, lastColumn));

        auto table = book->table(0, TableReader::Values::Typed, error);
        QVERIFY2(table, qPrintable(error.detail));
        QCOMPARE(table->fieldCount(), std::max(columns, lastColumn));
        // Row 1 holds 2 in the last column the cells reach.
        QCOMPARE(table->fieldNames().constLast(), lastColumn >= columns ? QStringLiteral("2") : QStringLiteral("F%1").arg(columns));
        int records = 0;
        QVariant lastRowsFirst;
        while (table->next()) {
            ++records;
            if (table->rowNumber() == lastRow)
                lastRowsFirst = table->field(0);
        }
        QVERIFY(!table->error());
        QCOMPARE(records, std::max(rows, lastRow) - 1);
        QCOMPARE(lastRowsFirst, QVariant(4.0));
    }

    // A DIMENSION record reaching the last column (256, which BIFF8 allows, as some writers state
    // every sheet) bounds the columns by the cells: a table of the cells' columns, unless a cell
    // stands in the 256th.
    void dimensionOfTheLastColumn_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<int>("fields");   // 0: refused as too many
        auto le = [](quint32 n, int bytes) {
            QByteArray b(bytes, '\0');
            for (int k = 0; k < bytes; ++k)
                b[k] = char((n >> (8 * k)) & 0xFF);
            return b;
        };
        const QByteArray dimension = BiffRecord(0x0200, le(0, 4) + le(3, 4) + le(0, 2) + le(256, 2) + le(0, 2));
        const QByteArray cells = BiffLabel(0, 0, "SrNo") + BiffLabel(0, 2, "Amount") + BiffNumber(2, 1, 7);
        QTest::newRow("Excel 97, cells in three columns") << BiffWorkbook("Sheet1", dimension + cells) << 3;
        QTest::newRow("Excel 97, a cell in the 256th") << BiffWorkbook("Sheet1", dimension + cells + BiffNumber(1, 255, 1)) << 0;
        QTest::newRow("Excel 97, no cell") << BiffWorkbook("Sheet1", dimension) << 1;
        const QByteArray cells95 = Biff5Label(0, 0, "SrNo") + Biff5Label(0, 2, "Amount") + BiffNumber(2, 1, 7);
        QTest::newRow("Excel 5/95, cells in three columns") << Biff5Workbook({Biff5Dimension(3, 256) + cells95}) << 3;
    }
    void dimensionOfTheLastColumn()
    {
        QFETCH(QByteArray, stream);
        QFETCH(int, fields);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        QVERIFY(!path.isEmpty());
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto table = book->table(0, TableReader::Values::Typed, error);
        if (fields == 0) {
            QVERIFY(!table);
            QCOMPARE(error.kind, Kind::TooManyFields);
            QCOMPARE(error.reason, QStringLiteral("the sheet has 256 columns, more than the 255 a table can take"));
            return;
        }
        QVERIFY2(table, qPrintable(error.detail));
        QCOMPARE(table->fieldCount(), fields);
        int records = 0;
        while (table->next())
            ++records;
        QVERIFY(!table->error());
        QCOMPARE(records, 2);   // rows 2 and 3, as the DIMENSION states
    }

    // A text formula's result is the STRING record after it (other records, such as a shared
    // formula's, may come between): one missing, or placed after the next cell, refuses the sheet
    // at the formula's cell, never reads as an empty cell.
    void textFormulaWithoutItsString_data()
    {
        QTest::addColumn<QByteArray>("stream");
        QTest::addColumn<QString>("text");   // empty: refused at row 2, column 2
        const QByteArray after = BiffNumber(1, 2, 3) + BiffNumber(2, 0, 2);
        const QByteArray sharedFormula = BiffRecord(0x04BC, QByteArray(10, '\0'));
        for (bool biff8 : {true, false}) {
            const QByteArray before = (biff8 ? BiffLabel(0, 0, "SrNo") : Biff5Label(0, 0, "SrNo")) + BiffNumber(1, 0, 1);
            const QByteArray both = biff8 ? Biff8TextFormula(1, 1, 3, {Compressed + "abc"}) : Biff5TextFormula(1, 1, "abc");
            const QByteArray formula = both.left(4 + 22), string = both.mid(4 + 22);
            auto workbook = [&](const QByteArray& cells) { return biff8 ? BiffWorkbook("Sheet1", cells) : Biff5Workbook({cells}); };
            const char* version = biff8 ? "Excel 97" : "Excel 5/95";
            QTest::addRow("%s, whole", version) << workbook(before + both + after) << "abc";
            QTest::addRow("%s, a shared formula's record between", version)
                << workbook(before + formula + sharedFormula + string + after) << "abc";
            QTest::addRow("%s, its STRING removed", version) << workbook(before + formula + after) << QString();
            QTest::addRow("%s, its STRING after the next cell", version)
                << workbook(before + formula + after.left(18) + string + after.mid(18)) << QString();
            QTest::addRow("%s, its STRING removed, the last cell", version) << workbook(before + formula) << QString();
        }
    }
    void textFormulaWithoutItsString()
    {
        QFETCH(QByteArray, stream);
        QFETCH(QString, text);
        QTemporaryDir dir;
        const QString path = WrittenXls(dir, stream);
        QVERIFY(!path.isEmpty());
        auto book = Open(path);
        QVERIFY(book);
        WorkbookError error;
        auto sheet = book->sheet(0, error);
        QVERIFY(sheet);
        const SheetRow* first = sheet->nextRow();
        QVERIFY(first);
        const SheetRow* second = sheet->nextRow();
        if (text.isEmpty()) {
            QVERIFY(!second);
            QCOMPARE(sheet->error().kind, Kind::Damaged);
            QCOMPARE(sheet->error().detail, QStringLiteral("a text formula without its STRING record, at row 2, column 2"));
            QCOMPARE(sheet->error().reason, QStringLiteral("the file is damaged or incomplete in the sheet \"Sheet1\" at row 2, column 2"));
            return;
        }
        QVERIFY2(second, qPrintable(sheet->error().detail));
        QCOMPARE(second->cell(2).text(), text);
        QVERIFY(second->cell(2).isFormula());
        QCOMPARE(second->cell(3).number(), 3.0);
    }

    // Damage in the shared string table refuses the workbook naming the string it breaks at, as
    // damage of the cell formats names the cell format.
    void sharedStringsDamaged_data()
    {
        QTest::addColumn<QByteArray>("strings");
        QTest::addColumn<QString>("reason");
        const QByteArray two = BiffSharedString(4, 0, "SrNo") + BiffSharedString(6, 0, "Amount");
        QTest::newRow("whole") << BiffSharedStrings(2, two) << QString();
        QTest::newRow("a count of strings larger than the strings") << BiffSharedStrings(3, two)
                                                                    << "the file is damaged or incomplete in its shared strings, at string 3";
        QTest::newRow("a CONTINUE without the flags byte where a string goes on")
            << BiffSharedStrings(3, two + BiffSharedString(10, 0, "abcd"), {"efghij"})
            << "the file is damaged or incomplete in its shared strings, at string 3";
        QTest::newRow("a CONTINUE starting where a string's flags belong")
            << BiffSharedStrings(3, two + QByteArray("\x05\x00", 2), {"hello"})
            << "the file is damaged or incomplete in its shared strings, at string 3";
        QTest::newRow("a character count past the record") << BiffSharedStrings(2, two.chopped(1))
                                                           << "the file is damaged or incomplete in its shared strings, at string 2";
        QTest::newRow("no count of strings") << BiffRecord(0x00FC, QByteArray(6, '\0'))
                                             << "the file is damaged or incomplete in the workbook's globals at byte {at} of the stream"
                                                " \"Workbook\", where its SST record states 6 bytes, fewer than the 8 it needs";
    }
    void sharedStringsDamaged()
    {
        QFETCH(QByteArray, strings);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QByteArray stream = BiffWorkbook("Sheet1", BiffNumber(0, 0, 1), strings);
        const QString path = WrittenXls(dir, stream);
        QVERIFY(!path.isEmpty());
        reason.replace(QLatin1String("{at}"), QString::number(stream.indexOf(strings)));
        WorkbookError error;
        auto book = Workbook::open(path, error);
        if (reason.isEmpty()) {
            QVERIFY2(book, qPrintable(error.detail));
            return;
        }
        QVERIFY(!book);
        QCOMPARE(error.kind, Kind::Damaged);
        QCOMPARE(error.message, QString::fromLatin1(NotProperFormat));
        QCOMPARE(error.reason, reason);
    }

    // Shapes whose reading was once out of proportion to the file, each read within the memory
    // bound: the work meter counts the work each time it is done (sheets reading the same cells
    // pay again), and the progress call comes at the meter's pace all through.
    void xlsWorkMetered_data()
    {
        QTest::addColumn<QString>("shape");
        QTest::addColumn<qint64>("least");   // the work the reading counts at least
        QTest::addColumn<int>("memoryMb");
        QTest::newRow("100,000 CODEPAGE records naming 54936") << "codepage" << qint64(100000) * 6 << int(kWorkbookMemoryMb);
        // The table's sectors that name a sector of the file: a sixteenth of a 512-byte sector each.
        QTest::newRow("a header naming every sector of 1 GiB as the table's")
            << "fat" << (qint64(1) << 30) / 128 << int(kWorkbookMemoryMb);
        // Every sector read once, holding one sector at a time.
        QTest::newRow("a directory chain through 128 MiB") << "directory" << (qint64(128) << 20) - (qint64(2) << 20) << 32;
        QTest::newRow("256 sheets starting inside the same 16 KiB of records")
            << "offsets" << qint64(0) << int(kWorkbookMemoryMb);
    }
    void xlsWorkMetered()
    {
        QFETCH(QString, shape);
        QFETCH(qint64, least);
        QFETCH(int, memoryMb);
        QTemporaryDir dir;
        const QString path = dir.filePath("shape.xls");
        const QByteArray stream = BiffWorkbook(QStringLiteral("Sheet1"), BiffLabel(0, 0, "heading") + BiffNumber(1, 0, 1));
        if (shape == u"codepage")
            QVERIFY(WriteFile(path, Xls95RepeatedCodePage(54936, 100000, "\xD6\xD0\xCE\xC4")));
        else if (shape == u"fat")
            QVERIFY(WriteXlsFatEverywhere(path, qint64(1) << 30, stream));
        else if (shape == u"directory")
            QVERIFY(WriteXlsLongDirectoryChain(path, qint64(128) << 20, stream));
        else
            QVERIFY(WriteFile(path, XlsSheetOffsetsInFiller(256, 16 << 10)));

        MemoryGrowth growth;
        int calls = 0;
        const auto progress = [&](int) {
            ++calls;
            return true;
        };
        WorkbookError error;
        auto book = Workbook::open(path, error, progress);
        if (shape == u"offsets") {
            // Sheets starting inside records of the globals' substream: refused where it ends.
            QVERIFY(!book);
            QVERIFY2(error.reason.contains(QLatin1String("where they end before the first sheet's start")), qPrintable(error.reason));
            QVERIFY2(growth.mb() < memoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
            return;
        }
        QVERIFY2(book, qPrintable(error.detail));
        for (int s = 0; s < book->sheetCount(); ++s) {
            auto sheet = book->sheet(s, error);
            QVERIFY2(sheet, qPrintable(error.detail));
            sheet->setProgress(progress);
            int rows = 0;
            while (sheet->nextRow())
                ++rows;
            QVERIFY2(!sheet->error(), qPrintable(sheet->error().detail));
            QVERIFY(rows > 0);
        }
        if (shape == u"codepage")
            QCOMPARE(book->sheet(0, error)->row(1)->cell(1).text(), QString::fromUtf8("\u4E2D\u6587"));
        const WorkMeter& meter = book->workMeter();
        QVERIFY2(meter.used() >= least, qPrintable(QStringLiteral("%1 units").arg(meter.used())));
        // Nothing is charged at once past a decoder made (the most) or a run of sectors read.
        QVERIFY2(meter.longestStretch() <= WorkMeter::kPace + (qint64(1) << 19),
                 qPrintable(QStringLiteral("%1 units").arg(meter.longestStretch())));
        QVERIFY2(calls >= meter.used() / (2 * WorkMeter::kPace), qPrintable(QStringLiteral("%1 calls for %2 units").arg(calls).arg(meter.used())));
        QVERIFY2(growth.mb() < memoryMb, qPrintable(QStringLiteral("%1 MiB").arg(growth.mb())));
    }
};

QTEST_GUILESS_MAIN(TstWorkbook)
#include "tst_workbook.moc"
