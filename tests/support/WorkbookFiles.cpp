#include "WorkbookFiles.h"

#include <QFile>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zip.h>

namespace mendora::test {

namespace {

void Put16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void Put32(QByteArray& b, quint32 v) { Put16(b, quint16(v & 0xFFFF)); Put16(b, quint16(v >> 16)); }
void Set32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;

QByteArray DirectoryEntry(const QString& name, int type, quint32 start, quint32 size, quint32 child)
{
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        qToLittleEndian(quint16(name[i].unicode()), e.data() + 2 * i);
    qToLittleEndian(quint16((name.size() + 1) * 2), e.data() + 0x40);
    e[0x42] = char(type);
    e[0x43] = 1;   // black
    Set32(e, 0x44, kFree);
    Set32(e, 0x48, kFree);
    Set32(e, 0x4C, child);
    Set32(e, 0x74, start);
    Set32(e, 0x78, size);
    return e;
}

} // namespace

QByteArray BiffRecord(quint16 type, const QByteArray& data)
{
    QByteArray r;
    Put16(r, type);
    Put16(r, quint16(data.size()));
    return r + data;
}

QByteArray BiffNumber(int row, int column, double value)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    char bytes[8];
    std::memcpy(bytes, &value, 8);
    d.append(bytes, 8);
    return BiffRecord(0x0203, d);
}

QByteArray BiffLabel(int row, int column, const QByteArray& latin1)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    Put16(d, quint16(latin1.size()));
    d.append('\0');   // one byte per character
    return BiffRecord(0x0204, d + latin1);
}

QByteArray BiffWorkbook(const QString& sheetName, const QByteArray& cells)
{
    QByteArray bof;
    Put16(bof, 0x0600);
    Put16(bof, 0x0005);
    Put32(bof, 0);
    Put32(bof, 0);
    Put32(bof, 0);
    const QByteArray name = sheetName.toLatin1();
    auto globals = [&](quint32 offset) {
        QByteArray sheet;
        Put32(sheet, offset);
        sheet.append('\0').append('\0').append(char(name.size())).append('\0');
        return BiffRecord(0x0809, bof) + BiffRecord(0x0085, sheet + name) + BiffRecord(0x000A, {});
    };
    const QByteArray head = globals(0);
    QByteArray sheetBof = bof;
    sheetBof[2] = 0x10;
    return globals(quint32(head.size())) + BiffRecord(0x0809, sheetBof) + cells + BiffRecord(0x000A, {});
}

QByteArray CompoundFile(const QByteArray& streamIn, const FatTweak& tweak)
{
    QByteArray stream = streamIn;
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    quint32 statedSize = quint32(stream.size());
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const quint32 streamSectors = quint32(stream.size() / 512);
    // A stream past one table sector's reach gets more table sectors after it.
    quint32 fatSectors = 1;
    while (fatSectors * 128 < 2 + streamSectors + fatSectors)
        ++fatSectors;
    std::vector<quint32> fat(size_t(fatSectors) * 128, kFree);
    fat[0] = kFatSector;
    fat[1] = kEnd;
    for (quint32 k = 0; k < streamSectors; ++k)
        fat[2 + k] = k + 1 < streamSectors ? 3 + k : kEnd;
    for (quint32 k = 1; k < fatSectors; ++k)
        fat[1 + streamSectors + k] = kFatSector;
    if (tweak)
        tweak(fat, statedSize);

    QByteArray header(512, '\0');
    const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::memcpy(header.data(), sig, 8);
    qToLittleEndian(quint16(0x3E), header.data() + 0x18);
    qToLittleEndian(quint16(3), header.data() + 0x1A);
    qToLittleEndian(quint16(0xFFFE), header.data() + 0x1C);
    qToLittleEndian(quint16(9), header.data() + 0x1E);
    qToLittleEndian(quint16(6), header.data() + 0x20);
    Set32(header, 0x2C, fatSectors);   // allocation table sectors
    Set32(header, 0x30, 1);      // first directory sector
    Set32(header, 0x38, 4096);   // small-stream cutoff
    Set32(header, 0x3C, kEnd);
    Set32(header, 0x40, 0);
    Set32(header, 0x44, kEnd);
    Set32(header, 0x48, 0);
    Set32(header, 0x4C, 0);      // the allocation table is sector 0
    for (quint32 i = 1; i < 109; ++i)
        Set32(header, 0x4C + 4 * i, i < fatSectors ? 1 + streamSectors + i : kFree);

    QByteArray table;
    for (quint32 v : fat)
        Put32(table, v);
    QByteArray dir = DirectoryEntry(QStringLiteral("Root Entry"), 5, kEnd, 0, 1)
                     + DirectoryEntry(QStringLiteral("Workbook"), 2, 2, statedSize, kFree);
    dir.append(QByteArray(512 - dir.size(), '\0'));
    return header + table.left(512) + dir + stream + table.mid(512);
}

// --- .xls shapes that multiply past the per-item ceilings ---

namespace {

// The shared string table of one string of `length` characters 'x', in an SST and CONTINUE
// records (each continuation starts with its flags byte).
QByteArray OneSharedString(int length)
{
    QByteArray first;
    Put32(first, 1);
    Put32(first, 1);
    Put16(first, quint16(length));
    first.append('\0');   // one byte per character
    QByteArray out;
    int left = length;
    int room = 8224 - int(first.size());
    const int take = std::min(left, room);
    out += BiffRecord(0x00FC, first + QByteArray(take, 'x'));
    left -= take;
    while (left > 0) {
        const int more = std::min(left, 8223);
        out += BiffRecord(0x003C, QByteArray(1, '\0') + QByteArray(more, 'x'));
        left -= more;
    }
    return out;
}

QByteArray LabelSst(int row, int column, quint32 index)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    Put32(d, index);
    return BiffRecord(0x00FD, d);
}

// BIFF8 globals of one sheet with `strings` (its shared string table) and that sheet.
QByteArray WithSharedStrings(const QByteArray& strings, const QByteArray& cells)
{
    // The globals end at their EOF: the string table goes just before it, and the sheet moves on.
    QByteArray book = BiffWorkbook(QStringLiteral("Sheet1"), cells);
    const qsizetype globalsEnd = book.indexOf(QByteArray("\x0A\x00\x00\x00", 4));
    book.insert(globalsEnd, strings);
    const qsizetype sheetOffset = 4 + 16 + 4;   // BOF, then BOUNDSHEET's offset field
    qToLittleEndian(qFromLittleEndian<quint32>(book.constData() + sheetOffset) + quint32(strings.size()),
                    book.data() + sheetOffset);
    return book;
}

} // namespace

QByteArray XlsBackwardsSharedString(int cells, int length)
{
    QByteArray records;
    for (int r = cells - 1; r >= 0; --r)
        records += LabelSst(r, 0, 0);
    return CompoundFile(WithSharedStrings(OneSharedString(length), records));
}

QByteArray XlsOneCellRepeated(int cells, int length)
{
    QByteArray records;
    for (int k = 0; k < cells; ++k)
        records += LabelSst(0, 0, 0);
    return CompoundFile(WithSharedStrings(OneSharedString(length), records));
}

QByteArray Biff5Workbook(const QList<QByteArray>& sheets)
{
    auto bof = [](quint16 type) {
        QByteArray d;
        Put16(d, 0x0500);
        Put16(d, type);
        Put16(d, 0);
        Put16(d, 0);
        return BiffRecord(0x0809, d);
    };
    QByteArray codePage;
    Put16(codePage, 1252);
    auto globals = [&](const std::vector<quint32>& offsets) {
        QByteArray g = bof(0x0005) + BiffRecord(0x0042, codePage);
        for (qsizetype k = 0; k < sheets.size(); ++k) {
            const QByteArray name = "Sheet" + QByteArray::number(k + 1);
            QByteArray d;
            Put32(d, offsets.empty() ? 0 : offsets[size_t(k)]);
            d.append('\0').append('\0').append(char(name.size()));
            g += BiffRecord(0x0085, d + name);
        }
        return g + BiffRecord(0x000A, {});
    };
    std::vector<quint32> offsets;
    quint32 at = quint32(globals({}).size());
    QByteArray body;
    for (const QByteArray& records : sheets) {
        offsets.push_back(at);
        const QByteArray sheet = bof(0x0010) + records + BiffRecord(0x000A, {});
        body += sheet;
        at += quint32(sheet.size());
    }
    return globals(offsets) + body;
}

QByteArray Biff5Dimension(int rows, int columns, int cut)
{
    QByteArray d;
    Put16(d, 0);
    Put16(d, quint16(rows));
    Put16(d, 0);
    Put16(d, quint16(columns));
    Put16(d, 0);
    return BiffRecord(0x0200, d.left(d.size() - cut));
}

QByteArray Biff5Label(int row, int column, const QByteArray& latin1)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    Put16(d, quint16(latin1.size()));
    return BiffRecord(0x0204, d + latin1);
}

QByteArray Xls95Stated(int sheets, int rows, int columns, bool dimensionAfterCell)
{
    const QByteArray cell = BiffNumber(0, 0, 1);
    const QByteArray dimension = Biff5Dimension(rows, columns);
    return CompoundFile(Biff5Workbook(QList<QByteArray>(sheets, dimensionAfterCell ? cell + dimension : dimension + cell)));
}

QByteArray Worksheet(const QByteArray& sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + sheetData + "</sheetData></worksheet>";
}

bool WriteXlsxParts(const QString& path, const QByteArray& sheetXml, const QByteArray& sharedStringsXml,
                    const QString& sheetName)
{
    const QByteArray rels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
        " Target=\"xl/workbook.xml\"/></Relationships>";
    const QByteArray book =
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
        " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"" + sheetName.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    QByteArray bookRels =
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\""
        " Target=\"worksheets/sheet1.xml\"/>";
    if (!sharedStringsXml.isEmpty())
        bookRels += "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\""
                    " Target=\"sharedStrings.xml\"/>";
    bookRels += "</Relationships>";

    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    const QList<QPair<const char*, const QByteArray*>> parts = {
        {"_rels/.rels", &rels}, {"xl/workbook.xml", &book}, {"xl/_rels/workbook.xml.rels", &bookRels},
        {"xl/worksheets/sheet1.xml", &sheetXml}, {"xl/sharedStrings.xml", &sharedStringsXml}};
    for (const auto& [name, bytes] : parts) {
        if (bytes->isEmpty())
            continue;
        zip_source_t* source = zip_source_buffer(zip, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        if (!source || zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

} // namespace mendora::test
