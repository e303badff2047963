#include "WorkbookFiles.h"
#include "platform/Workbook.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <zip.h>
#include <zlib.h>

namespace mendora::test {

namespace {

// Writes the low byte first, so every number built with Put16, Put32 and Put64 comes out
// little-endian, as BIFF records, compound file sectors and zip headers all store them.
void Put16(QByteArray& b, quint16 v) { b.append(char(v & 0xFF)).append(char(v >> 8)); }
void Put32(QByteArray& b, quint32 v) { Put16(b, quint16(v & 0xFFFF)); Put16(b, quint16(v >> 16)); }
// Overwrites four bytes in place rather than appending, so the array must already reach at + 4, as
// the 128-byte directory entries and the sector-sized headers do.
void Set32(QByteArray& b, qsizetype at, quint32 v) { qToLittleEndian(v, b.data() + at); }

// Allocation table markers: kEnd closes a sector chain, kFree marks an unused entry, and
// kFatSector marks a sector that holds the table itself.
constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;

// One 128-byte directory entry: the UTF-16 name from offset 0, its byte length at 0x40, the type
// at 0x42, the child at 0x4C, the first sector at 0x74 and the size at 0x78; names must end before
// 0x40, so at most 31 characters plus the terminator.
QByteArray DirectoryEntry(const QString& name, int type, quint32 start, quint32 size, quint32 child)
{
    // Starts all zero, so the name's terminating character and every field not set below are zero.
    QByteArray e(128, '\0');
    for (int i = 0; i < name.size(); ++i)
        qToLittleEndian(quint16(name[i].unicode()), e.data() + 2 * i);
    // The stated length counts the terminator: "Root Entry", ten characters, gives 22 bytes, and
    // "Workbook" gives 18.
    qToLittleEndian(quint16((name.size() + 1) * 2), e.data() + 0x40);
    e[0x42] = char(type);
    e[0x43] = 1;   // black
    // Both sibling fields are kFree, so the only link between entries is the child field; the root
    // reaches the Workbook entry through its child of 1.
    Set32(e, 0x44, kFree);
    Set32(e, 0x48, kFree);
    Set32(e, 0x4C, child);
    Set32(e, 0x74, start);
    Set32(e, 0x78, size);
    return e;
}

} // namespace

// A record is a 16-bit type, a 16-bit data length and the data; the length keeps only the low 16
// bits of data.size(), so callers keep each record's data under 65,536 bytes.
QByteArray BiffRecord(quint16 type, const QByteArray& data)
{
    QByteArray r;
    Put16(r, type);
    Put16(r, quint16(data.size()));
    return r + data;
}

// Data: row, column, a 16-bit XF index of 0, then the double's eight bytes as memory holds them;
// the record is 4 + 14 = 18 bytes with the XF index at byte 8, which Xls95Sheet patches to mark
// dates.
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

// BIFF8 label: row, column, XF 0, a 16-bit count of characters and a flags byte; with one byte per
// character the count equals the byte length, so the text must already be Latin-1.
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

// A BIFF8 stream of a globals substream (BOF, the caller's records, one BOUNDSHEET, EOF) followed
// by one sheet substream (BOF, cells, EOF); the result is the bare stream, which CompoundFile
// wraps.
QByteArray BiffWorkbook(const QString& sheetName, const QByteArray& cells, const QByteArray& globalRecords)
{
    QByteArray bof;
    // Sixteen bytes of BOF data: version 0x0600, type 5 for the globals, then twelve zero bytes;
    // the sheet's copy below differs only in the type.
    Put16(bof, 0x0600);
    Put16(bof, 0x0005);
    Put32(bof, 0);
    Put32(bof, 0);
    Put32(bof, 0);
    const QByteArray name = sheetName.toLatin1();
    // BOUNDSHEET must state the sheet's offset from the start of the stream, which is the globals'
    // own size; the offset field is always four bytes, so measuring the globals with offset 0
    // gives the size they have with the real offset.
    auto globals = [&](quint32 offset) {
        QByteArray sheet;
        Put32(sheet, offset);
        // After the offset come two zero bytes, the name's length in one byte and a zero flags
        // byte, so names longer than 255 Latin-1 characters do not fit.
        sheet.append('\0').append('\0').append(char(name.size())).append('\0');
        // globalRecords sit between the BOF and BOUNDSHEET, so whatever a caller passes moves the
        // sheet along, and the measurement in head already includes it.
        return BiffRecord(0x0809, bof) + globalRecords + BiffRecord(0x0085, sheet + name) + BiffRecord(0x000A, {});
    };
    // Measures the globals with offset 0; for "Sheet1" and no extra records this is 20 (BOF) + 18
    // (BOUNDSHEET) + 4 (EOF) = 42 bytes, the offset then stated.
    const QByteArray head = globals(0);
    QByteArray sheetBof = bof;
    // Byte 2 of the BOF data is the low byte of the type, turning 5 into 0x10 for the sheet
    // substream.
    sheetBof[2] = 0x10;
    return globals(quint32(head.size())) + BiffRecord(0x0809, sheetBof) + cells + BiffRecord(0x000A, {});
}

// Lays out a version 3 file (or version 4 for large streams): the header, sector 0 the allocation
// table, sector 1 the directory, the stream from sector 2, and any further table sectors after the
// stream; for a 5,000-byte stream, padded to 5,120, that is ten stream sectors and one table
// sector of 128 entries covering thirteen sectors.
QByteArray CompoundFile(const QByteArray& streamIn, const FatTweak& tweak)
{
    // Padding short streams to 4,096 bytes matches the small-stream cutoff written at 0x38, so the
    // stream sits in regular sectors; this layout has no small-stream store for it to go to.
    QByteArray stream = streamIn;
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));
    // Taken after the 4,096-byte padding but before rounding to whole sectors, so the directory
    // and the tweak see the padded size, not the sector-rounded one.
    quint32 statedSize = quint32(stream.size());
    // A stream past what 109 table sectors of 512 bytes reach (about 7 MB) is kept in sectors of
    // 4096 bytes, as the format's version 4 has them.
    const bool large = stream.size() > 109 * 128 * 512 - 8192;
    // perSector is how many four-byte entries one table sector holds: 128 for 512-byte sectors,
    // 1,024 for 4,096-byte ones.
    const int sectorSize = large ? 4096 : 512;
    const quint32 perSector = quint32(sectorSize / 4);
    // The outer modulo makes the padding zero when the stream already fills whole sectors; 5,000
    // bytes gain 120 to reach 5,120.
    stream.append(QByteArray((sectorSize - stream.size() % sectorSize) % sectorSize, '\0'));
    const quint32 streamSectors = quint32(stream.size() / sectorSize);
    // A stream past one table sector's reach gets more table sectors after it.
    quint32 fatSectors = 1;
    // Grows the table until its entries cover the table sector, the directory sector, the stream
    // and the added table sectors themselves: 200 stream sectors need two, since one covers 128 <
    // 203 and two cover 256 ≥ 204.
    while (fatSectors * perSector < 2 + streamSectors + fatSectors)
        ++fatSectors;
    // Sized to whole table sectors and filled with kFree, so entries past the last used sector
    // read as unused.
    std::vector<quint32> fat(size_t(fatSectors) * perSector, kFree);
    // Sector 0 is marked as a table sector and the directory's one-sector chain ends at once.
    fat[0] = kFatSector;
    fat[1] = kEnd;
    // The stream's chain starts at sector 2, where its directory entry points, and runs 2 → 3 → …
    // → 1 + streamSectors, which ends with kEnd.
    for (quint32 k = 0; k < streamSectors; ++k)
        fat[2 + k] = k + 1 < streamSectors ? 3 + k : kEnd;
    // The k-th extra table sector sits at 1 + streamSectors + k, right after the stream's last
    // sector, and is marked as a table sector.
    for (quint32 k = 1; k < fatSectors; ++k)
        fat[1 + streamSectors + k] = kFatSector;
    // A caller's tweak runs on the finished table and stated size before either is written, so
    // anything it changes ends up in the header, the table and the directory.
    if (tweak)
        tweak(fat, statedSize);

    // The header takes a whole sector; with 4,096-byte sectors everything past its first 512 bytes
    // stays zero.
    QByteArray header(sectorSize, '\0');
    const char sig[] = "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1";
    std::memcpy(header.data(), sig, 8);
    // Minor version, major version (3 or 4), byte order mark, then sector shift 9 or 12 (2^9 =
    // 512, 2^12 = 4,096) and small-sector shift 6 (64-byte small sectors).
    qToLittleEndian(quint16(0x3E), header.data() + 0x18);
    qToLittleEndian(quint16(large ? 4 : 3), header.data() + 0x1A);
    qToLittleEndian(quint16(0xFFFE), header.data() + 0x1C);
    qToLittleEndian(quint16(large ? 12 : 9), header.data() + 0x1E);
    qToLittleEndian(quint16(6), header.data() + 0x20);
    Set32(header, 0x28, large ? 1 : 0);   // directory sectors (version 4 only)
    Set32(header, 0x2C, fatSectors);   // allocation table sectors
    Set32(header, 0x30, 1);      // first directory sector
    Set32(header, 0x38, 4096);   // small-stream cutoff
    // No small-stream table (kEnd) and no sectors of it; likewise no extra sectors for the
    // table-sector list, as 0x44 and 0x48 state.
    Set32(header, 0x3C, kEnd);
    Set32(header, 0x40, 0);
    Set32(header, 0x44, kEnd);
    Set32(header, 0x48, 0);
    Set32(header, 0x4C, 0);      // the allocation table is sector 0
    // The header lists up to 109 table sectors: the first is sector 0, the rest follow the stream
    // at 1 + streamSectors + i; streams needing more than 109 table sectors are beyond this
    // function's layout.
    for (quint32 i = 1; i < 109; ++i)
        Set32(header, 0x4C + 4 * i, i < fatSectors ? 1 + streamSectors + i : kFree);

    QByteArray table;
    for (quint32 v : fat)
        Put32(table, v);
    // Type 5 is the root, with the Workbook entry (index 1) as its child; type 2 is the stream,
    // starting at sector 2 with the stated size.
    QByteArray dir = DirectoryEntry(QStringLiteral("Root Entry"), 5, kEnd, 0, 1)
                     + DirectoryEntry(QStringLiteral("Workbook"), 2, 2, statedSize, kFree);
    dir.append(QByteArray(sectorSize - dir.size(), '\0'));
    // The table's first sector goes at sector 0 and the remainder after the stream, matching where
    // the table marks its own sectors.
    return header + table.left(sectorSize) + dir + stream + table.mid(sectorSize);
}

// Rewrites directory entry `entry`'s name and its stated byte length in a finished file, valid for
// 512-byte sectors only; `bytes` is taken apart from the name, so the stated length need not match
// it.
QByteArray WithDirectoryName(QByteArray file, int entry, const QString& name, quint16 bytes)
{
    // 1,024 bytes is the 512-byte header plus sector 0, the table, placing the directory at sector
    // 1 as CompoundFile lays it out.
    char* e = file.data() + 1024 + 128 * entry;   // the directory is sector 1
    std::memset(e, 0, 64);
    // Only the first 32 characters fit in the 64-byte name field cleared just above; longer names
    // are cut there.
    for (qsizetype i = 0; i < std::min<qsizetype>(name.size(), 32); ++i)
        qToLittleEndian(quint16(name[i].unicode()), e + 2 * i);
    // The stated length is written unchecked, so a test can state a length longer, shorter or odd
    // against the name.
    qToLittleEndian(bytes, e + 0x40);
    return file;
}

// --- .xls shapes that multiply past the per-item ceilings ---

namespace {

// The shared string table of one string of `length` characters 'x', in an SST and CONTINUE
// records (each continuation starts with its flags byte).
QByteArray OneSharedString(int length)
{
    // SST data opens with the total and unique string counts, both 1, then the string's 16-bit
    // character count and its flags byte.
    QByteArray first;
    Put32(first, 1);
    Put32(first, 1);
    Put16(first, quint16(length));
    first.append('\0');   // one byte per character
    QByteArray out;
    int left = length;
    // 8,224 bytes is the data size each record is filled to here; after the eleven-byte SST header
    // the first record carries 8,213 characters.
    int room = 8224 - int(first.size());
    const int take = std::min(left, room);
    out += BiffRecord(0x00FC, first + QByteArray(take, 'x'));
    left -= take;
    while (left > 0) {
        // Each CONTINUE holds its flags byte and up to 8,223 characters; 20,000 characters split
        // as 8,213, 8,223 and 3,564.
        const int more = std::min(left, 8223);
        out += BiffRecord(0x003C, QByteArray(1, '\0') + QByteArray(more, 'x'));
        left -= more;
    }
    return out;
}

// Fourteen bytes in all: the four-byte record header, row, column, XF 0 and a 32-bit index into
// the shared string table.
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
    // The first empty EOF record marks the end of the globals; the shared string table is inserted
    // just before it.
    const qsizetype globalsEnd = book.indexOf(QByteArray("\x0A\x00\x00\x00", 4));
    book.insert(globalsEnd, strings);
    // Offset 24 is the BOF record (4 + 16 bytes) plus BOUNDSHEET's own four-byte header, landing
    // on its offset field; this holds only because BiffWorkbook is called here with no extra
    // global records.
    const qsizetype sheetOffset = 4 + 16 + 4;   // BOF, then BOUNDSHEET's offset field
    // The sheet moved by the inserted table's length, so that length is added to the stated
    // offset.
    qToLittleEndian(qFromLittleEndian<quint32>(book.constData() + sheetOffset) + quint32(strings.size()),
                    book.data() + sheetOffset);
    return book;
}

} // namespace

// `cells` cells in column A, written from the last row back to row 0, all naming string 0, a
// single string of `length` characters.
QByteArray XlsBackwardsSharedString(int cells, int length)
{
    QByteArray records;
    // Rows run downward from cells - 1, so the records arrive in the reverse of row order.
    for (int r = cells - 1; r >= 0; --r)
        records += LabelSst(r, 0, 0);
    return CompoundFile(WithSharedStrings(OneSharedString(length), records));
}

// All `cells` records name the same cell, A1, and the same long string, so the file states that
// string `cells` times over.
QByteArray XlsOneCellRepeated(int cells, int length)
{
    QByteArray records;
    for (int k = 0; k < cells; ++k)
        records += LabelSst(0, 0, 0);
    return CompoundFile(WithSharedStrings(OneSharedString(length), records));
}

namespace {

// A BIFF5 stream: globals of BOF, CODEPAGE (left out when codePageNumber is 0), the caller's
// `extra` records, one BOUNDSHEET per sheet and EOF, then each sheet as `between`, BOF, its
// records and EOF.
QByteArray Biff5Book(int codePageNumber, const QList<QByteArray>& sheets, const QByteArray& extra,
                     const QList<QByteArray>& names, const QByteArray& between)
{
    // BIFF5 BOF data is eight bytes, version 0x0500 then the type and two zero fields, half the
    // length of BIFF8's.
    auto bof = [](quint16 type) {
        QByteArray d;
        Put16(d, 0x0500);
        Put16(d, type);
        Put16(d, 0);
        Put16(d, 0);
        return BiffRecord(0x0809, d);
    };
    QByteArray codePage;
    Put16(codePage, quint16(codePageNumber));
    // The globals are built twice: first with no offsets (each written as 0) to learn their size,
    // then with the real ones; the fixed four-byte offset keeps both the same length.
    auto globals = [&](const std::vector<quint32>& offsets) {
        QByteArray g = bof(0x0005) + (codePageNumber ? BiffRecord(0x0042, codePage) : QByteArray()) + extra;
        for (qsizetype k = 0; k < sheets.size(); ++k) {
            // Sheets past the end of `names` are named "Sheet" plus their one-based number, so
            // three sheets with no names give Sheet1, Sheet2 and Sheet3.
            const QByteArray name = k < names.size() ? names[k] : "Sheet" + QByteArray::number(k + 1);
            QByteArray d;
            Put32(d, offsets.empty() ? 0 : offsets[size_t(k)]);
            // Unlike BIFF8, the BIFF5 BOUNDSHEET has no flags byte after the name's length byte.
            d.append('\0').append('\0').append(char(name.size()));
            g += BiffRecord(0x0085, d + name);
        }
        return g + BiffRecord(0x000A, {});
    };
    std::vector<quint32> offsets;
    quint32 at = quint32(globals({}).size());
    QByteArray body;
    for (const QByteArray& records : sheets) {
        // Each offset skips the `between` bytes, so they lie before the sheet's BOF unnamed: with
        // globals of 100 bytes and 10 between bytes, the first sheet starts at 110 and, if it
        // spans 50 bytes with its filler, the second at 160.
        offsets.push_back(at + quint32(between.size()));
        const QByteArray sheet = between + bof(0x0010) + records + BiffRecord(0x000A, {});
        body += sheet;
        at += quint32(sheet.size());
    }
    return globals(offsets) + body;
}

} // namespace

// Code page 1252, no extra global records and default sheet names.
QByteArray Biff5Workbook(const QList<QByteArray>& sheets, const QByteArray& between)
{
    return Biff5Book(1252, sheets, {}, {}, between);
}

// A codePage of 0 leaves the CODEPAGE record out, so the book states no code page of its own.
QByteArray Biff5WorkbookIn(int codePage, const QList<QByteArray>& sheets, const QByteArray& globals,
                           const QList<QByteArray>& names)
{
    return Biff5Book(codePage, sheets, globals, names, {});
}

// Both counts are stated as `count` whatever `strings` actually holds, so a table can claim more
// or fewer strings than it carries; each entry of `continues` becomes one CONTINUE record as
// given.
QByteArray BiffSharedStrings(quint32 count, const QByteArray& strings, const QList<QByteArray>& continues)
{
    QByteArray d;
    Put32(d, count);
    Put32(d, count);
    QByteArray records = BiffRecord(0x00FC, d + strings);
    for (const QByteArray& more : continues)
        records += BiffRecord(0x003C, more);
    return records;
}

// One string as an SST holds it: character count and flags; with flag bit 8 a 16-bit run count
// follows, with bit 4 a 32-bit extended size, then `bytes` as given, with no runs or extended data
// appended.
QByteArray BiffSharedString(quint16 characters, quint8 flags, const QByteArray& bytes, quint16 runs, quint32 extended)
{
    QByteArray d;
    Put16(d, characters);
    d.append(char(flags));
    if (flags & 8)
        Put16(d, runs);
    if (flags & 4)
        Put32(d, extended);
    return d + bytes;
}

// DIMENSIONS data: first row 0, `rows`, first column 0, `columns` and a zero field, ten bytes;
// `cut` drops bytes from the end, so a cut of 4 loses the column field and the field after it.
QByteArray Biff5Dimension(int rows, int columns, int cut)
{
    QByteArray d;
    Put16(d, 0);
    Put16(d, quint16(rows));
    Put16(d, 0);
    Put16(d, quint16(columns));
    Put16(d, 0);
    // The record's length follows the shortened data, so a cut record is consistently shorter
    // rather than padded.
    return BiffRecord(0x0200, d.left(d.size() - cut));
}

// BIFF5 label: no flags byte, so the count is the number of bytes, read in the book's code page.
QByteArray Biff5Label(int row, int column, const QByteArray& latin1)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    Put16(d, quint16(latin1.size()));
    return BiffRecord(0x0204, d + latin1);
}

// Each of `sheets` sheets holds one number cell at A1 and a DIMENSIONS record stating rows ×
// columns, so the stated size dwarfs what is held; the order of the two records depends on
// dimensionAfterCell.
QByteArray Xls95Stated(int sheets, int rows, int columns, bool dimensionAfterCell)
{
    const QByteArray cell = BiffNumber(0, 0, 1);
    const QByteArray dimension = Biff5Dimension(rows, columns);
    return CompoundFile(Biff5Workbook(QList<QByteArray>(sheets, dimensionAfterCell ? cell + dimension : dimension + cell)));
}

// A formula record with no tokens whose cached result is text, followed by the STRING record
// holding that text as a 16-bit count and the bytes; the formula record is 4 + 20 = 24 bytes and
// the STRING record 6 + bytes.size().
QByteArray Biff5TextFormula(int row, int column, const QByteArray& bytes)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    d += QByteArray("\0\0\0\0\0\0\xFF\xFF", 8);   // a text result: a STRING record follows
    Put16(d, 0);
    Put32(d, 0);
    // With a token length of zero the formula has no expression, only the cached text result.
    Put16(d, 0);   // no formula tokens
    QByteArray text;
    Put16(text, quint16(bytes.size()));
    // An empty `bytes` gives a six-byte STRING record, which Biff8TextFormula and
    // Biff5LongTextFormula chop off to put their own.
    return BiffRecord(0x0006, d) + BiffRecord(0x0207, text + bytes);
}

// A sheet of `rows` rows and 256 columns, with the default for date formatting.
QByteArray Xls95FullWidth(int rows)
{
    return Xls95Sheet(rows, 256);
}

// Globals hold a FORMAT record numbered 164 and seventeen XF records, only the last (XF 16) using
// format 164; row 0 holds headers "Column 1" onward and later rows cycle through number, serial
// and label columns.
QByteArray Xls95Sheet(int rows, int columns, bool dates)
{
    QByteArray globals;
    QByteArray format;
    // BIFF5 FORMAT data: the 16-bit format number, a one-byte length (10) and the ten characters
    // of the pattern.
    Put16(format, 164);
    format.append(char(10)).append("dd/mm/yyyy");
    globals += BiffRecord(0x041E, format);
    for (int k = 0; k <= 16; ++k) {
        QByteArray xf(16, '\0');
        // The XF's format number is the 16-bit field at bytes 2 and 3 of its data, zero for XF 0
        // to 15.
        qToLittleEndian(quint16(k == 16 ? 164 : 0), xf.data() + 2);
        globals += BiffRecord(0x00E0, xf);
    }
    QByteArray cells = Biff5Dimension(rows, columns);
    for (int c = 0; c < columns; ++c)
        cells += Biff5Label(0, c, "Column " + QByteArray::number(c + 1));
    for (int r = 1; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            // Column c % 3 == 0 holds r × 256 + c, so row 2, column 3 holds 515.
            if (c % 3 == 0) {
                cells += BiffNumber(r, c, r * 256.0 + c);
            } else if (c % 3 == 1) {
                // The serial runs up from 43936 and wraps every 365 rows, each written as a number
                // record that starts with XF 0.
                QByteArray date = BiffNumber(r, c, 43936 + r % 365);
                // Without dates these cells keep XF 0 and stay plain numbers, so the same sheet
                // can be read with or without date formatting.
                if (dates)
                    date[8] = 16;   // XF 16: a date
                cells += date;
            } else {
                // Each label holds a byte above 0x7F, so the text read back depends on the book's
                // code page 1252.
                cells += Biff5Label(r, c, "Zo\xEB " + QByteArray::number(r));
            }
        }
    }
    // One sheet, code page 1252, with the FORMAT and XF records among the globals.
    return CompoundFile(Biff5WorkbookIn(1252, {cells}, globals));
}

namespace {

// A BIFF8 BOF record, 20 bytes in all: type 5 opens the globals and type 0x10 a sheet, as the
// builders below use them.
QByteArray Bof8(quint16 type)
{
    QByteArray bof;
    Put16(bof, 0x0600);
    Put16(bof, type);
    Put32(bof, 0);
    Put32(bof, 0);
    Put32(bof, 0);
    return BiffRecord(0x0809, bof);
}

// BOUNDSHEET of a Latin-1 name with a zero flags byte: 4 + 8 + name length bytes, so "Sheet" gives
// 17.
QByteArray BoundSheet8(quint32 offset, const QByteArray& name)
{
    QByteArray sheet;
    Put32(sheet, offset);
    sheet.append('\0').append('\0').append(char(name.size())).append('\0');
    return BiffRecord(0x0085, sheet + name);
}

// The shared string table of `strings`, laid out in an SST record and CONTINUE records as the
// spreadsheet program lays it out: a string's characters go on in the next record after a flags
// byte, a string's header is never cut.
QByteArray SharedStringTable(const QList<QByteArray>& strings)
{
    // `record` gathers the current record's data; flush emits it as the SST the first time and as
    // CONTINUE afterwards.
    QByteArray out, record;
    bool first = true;
    auto flush = [&] {
        out += BiffRecord(first ? 0x00FC : 0x003C, record);
        first = false;
        record.clear();
    };
    // The total and unique counts are both the number of strings, so every string is counted once.
    Put32(record, quint32(strings.size()));
    Put32(record, quint32(strings.size()));
    for (const QByteArray& text : strings) {
        // A string's three-byte header (count and flags) is never cut: with fewer than four bytes
        // left the record is flushed first, leaving room for the header and at least one
        // character.
        if (8224 - record.size() < 4)
            flush();
        Put16(record, quint16(text.size()));
        record.append('\0');
        qsizetype at = 0;
        while (at < text.size()) {
            // Fills the record to 8,224 bytes, then carries on in a new record that starts with
            // its own flags byte; two strings of 5,000 characters put 5,011 + 3,210 bytes in the
            // SST and 1 + 1,790 in one CONTINUE.
            const qsizetype take = std::min<qsizetype>(text.size() - at, 8224 - record.size());
            record += text.mid(at, take);
            at += take;
            if (at < text.size()) {
                flush();
                record.append('\0');   // the rest's flags: one byte per character
            }
        }
    }
    // The last record is flushed unconditionally, so with no strings the SST still holds its two
    // counts.
    flush();
    return out;
}

} // namespace

// Every BOUNDSHEET states the same offset, that of the single sheet substream after the globals,
// so `sheets` sheets all point at one sheet of `rows` number cells.
QByteArray XlsSheetsAtOneOffset(int sheets, int rows)
{
    const QByteArray name = "Sheet";
    // The globals are BOF (20), EOF (4) and one 17-byte BOUNDSHEET per sheet, so three sheets put
    // the shared sheet at offset 75.
    qsizetype globalsSize = Bof8(5).size() + BiffRecord(0x000A, {}).size();
    globalsSize += qsizetype(sheets) * BoundSheet8(0, name).size();
    QByteArray book = Bof8(5);
    for (int k = 0; k < sheets; ++k)
        book += BoundSheet8(quint32(globalsSize), name);
    // The sheet's BOF follows the globals' EOF directly, which is where the computed offset lands.
    book += BiffRecord(0x000A, {}) + Bof8(0x10);
    for (int r = 0; r < rows; ++r)
        book += BiffNumber(r, 0, r);
    return CompoundFile(book + BiffRecord(0x000A, {}));
}

// `depth` sheet BOFs each followed by one number cell and no EOF, so each substream opens before
// the one before it has closed.
QByteArray XlsNestedSubstreams(int depth)
{
    const QByteArray name = "Sheet";
    // Globals size as in XlsSheetsAtOneOffset: BOF, EOF and one 17-byte BOUNDSHEET per level.
    const qsizetype globalsSize = Bof8(5).size() + BiffRecord(0x000A, {}).size() + qsizetype(depth) * BoundSheet8(0, name).size();
    // Each level is a 20-byte BOF plus an 18-byte number record, so BOUNDSHEET k points 38 × k
    // bytes past the globals' end.
    const qsizetype step = Bof8(0x10).size() + BiffNumber(0, 0, 0).size();
    QByteArray book = Bof8(5);
    for (int k = 0; k < depth; ++k)
        book += BoundSheet8(quint32(globalsSize + k * step), name);
    book += BiffRecord(0x000A, {});
    for (int k = 0; k < depth; ++k)
        book += Bof8(0x10) + BiffNumber(0, 0, k);
    // The stream ends with no EOF for any sheet.
    return CompoundFile(book);
}

// `strings` strings of `length` characters, each filled with one letter chosen by its index, and
// `rows` × `cells` cells that alternate between the first and the last string.
QByteArray XlsLongStringsAlternating(int strings, int length, int rows, int cells)
{
    QList<QByteArray> texts;
    for (int k = 0; k < strings; ++k)
        texts.append(QByteArray(length, char('a' + k % 26)));
    QByteArray records;
    // Each LabelSst record is fourteen bytes, so this reserves the exact size of the cell records.
    records.reserve(qsizetype(rows) * cells * 14);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cells; ++c)
            records += LabelSst(r, c, (r * cells + c) % 2 == 0 ? 0 : quint32(strings - 1));
    // The strings go through SharedStringTable, so long strings are split across CONTINUE records.
    return CompoundFile(WithSharedStrings(SharedStringTable(texts), records));
}

QByteArray XlsStringTableThenContinues(int continues)
{
    // One ten-character string followed by `continues` CONTINUE records holding only a flags byte
    // and no characters, all before the globals' EOF.
    return CompoundFile(WithSharedStrings(OneSharedString(10) + BiffRecord(0x003C, QByteArray(1, '\0')).repeated(continues),
                                          LabelSst(0, 0, 0)));
}

QByteArray CompoundFileSmallStreams(const QByteArray& other, const QByteArray& stream)
{
    // Sector 0 the allocation table, 1 the directory, 2 the small streams' table, 3 on their store.
    auto padded = [](QByteArray b, int to) { return b.append(QByteArray((to - b.size() % to) % to, '\0')); };
    // `other` and the Workbook stream share one small-stream store: each is padded to 64-byte
    // small sectors and the store to 512 bytes; a 100-byte other and 70-byte stream take small
    // sectors 0–1 and 2–3.
    const QByteArray store = padded(padded(other, 64) + padded(stream, 64), 512);
    // otherSectors is also where the Workbook stream's first small sector lies, as its directory
    // entry states.
    const quint32 otherSectors = quint32(padded(other, 64).size() / 64), streamSectors = quint32(padded(stream, 64).size() / 64);
    QByteArray smallTable;
    for (quint32 k = 0; k < 128; ++k) {
        const quint32 end = otherSectors + streamSectors;
        // Chains `other` through small sectors 0 … otherSectors − 1 and the stream through the
        // sectors after it, each ending with kEnd; 128 entries fill one sector, so the two
        // together must fit in 128 small sectors.
        Put32(smallTable, k >= end ? kFree : k + 1 == otherSectors || k + 1 == end ? kEnd : k + 1);
    }
    const quint32 storeSectors = quint32(store.size() / 512);
    QByteArray table;
    // The main table: sector 0 the table, 1 the directory and 2 the small-stream table, each a
    // chain of one sector.
    Put32(table, kFatSector);
    Put32(table, kEnd);
    Put32(table, kEnd);
    // The store's regular sectors chain from sector 3: sector 3 + k points to 4 + k until the
    // last.
    for (quint32 k = 0; k < storeSectors; ++k)
        Put32(table, k + 1 < storeSectors ? 4 + k : kEnd);
    // Fills the rest of the one table sector with kFree.
    while (table.size() < 512)
        Put32(table, kFree);

    // Borrows a version 3 header with 512-byte sectors, one table sector at 0 and the directory at
    // 1, then points it at the small-stream table.
    QByteArray header = CompoundFile({}).left(512);
    // Sector 2 holds the small streams' table, and 0x40 states that it spans one sector.
    Set32(header, 0x3C, 2);   // the small streams' table
    Set32(header, 0x40, 1);
    // The root entry's start (sector 3) and size locate the small-stream store; the Workbook
    // entry's start counts in small sectors from the store's start.
    QByteArray dir = DirectoryEntry(QStringLiteral("Root Entry"), 5, 3, quint32(store.size()), 1)
                     + DirectoryEntry(QStringLiteral("Workbook"), 2, otherSectors, quint32(stream.size()), kFree)
                     + DirectoryEntry(QStringLiteral("Other"), 2, 0, quint32(other.size()), kFree);
    // The file in sector order: header, table, directory, small-stream table, store.
    return header + table + padded(dir, 512) + smallTable + store;
}

// Wraps the given rows in a worksheet element with the spreadsheet namespace inside sheetData.
QByteArray Worksheet(const QByteArray& sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
           + sheetData + "</sheetData></worksheet>";
}

namespace {

// The parts around a sheet: the package's relationships, the workbook and the workbook's
// relationships (the sheet, and the shared strings `stringRelationships` times).
const QByteArray kRootRels =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\""
    " Target=\"xl/workbook.xml\"/></Relationships>";

// A workbook of one sheet with the given name, bound through rId1 to the sheet part.
QByteArray BookXml(const QString& sheetName)
{
    return "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
           " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
           "<sheet name=\"" + sheetName.toUtf8() + "\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
}

// Left open without its closing tag so callers can append further relationships before closing it.
QByteArray BookRelsHead()
{
    return "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
           "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\""
           " Target=\"worksheets/sheet1.xml\"/>";
}

// Every relationship made here targets the same sharedStrings.xml; only its id differs.
QByteArray StringsRelationship(int id)
{
    return "<Relationship Id=\"rId" + QByteArray::number(id) + "\""
           " Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings\""
           " Target=\"sharedStrings.xml\"/>";
}

// `stringRelationships` relationships with ids rId2, rId3 and so on, all to the one shared strings
// part; 0 gives only the sheet.
QByteArray BookRels(int stringRelationships)
{
    QByteArray rels = BookRelsHead();
    for (int k = 0; k < stringRelationships; ++k)
        rels += StringsRelationship(k + 2);
    return rels + "</Relationships>";
}

} // namespace

// Writes a package through libzip from whole parts; an empty part is left out of the archive, and
// an empty sharedStringsXml also drops its relationship.
bool WriteXlsxParts(const QString& path, const QByteArray& sheetXml, const QByteArray& sharedStringsXml,
                    const QString& sheetName)
{
    // A reference so the part table below can hold pointers to all five parts alike.
    const QByteArray& rels = kRootRels;
    const QByteArray book = BookXml(sheetName);
    // Exactly one shared strings relationship when that part is given, none otherwise.
    const QByteArray bookRels = BookRels(sharedStringsXml.isEmpty() ? 0 : 1);

    int code = 0;
    // ZIP_TRUNCATE discards any archive already at the path, so the result holds only these parts.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    // The buffer sources below are made without copying or freeing, so the bytes they point at
    // must live until zip_close, which these locals and the caller's arguments do.
    const QList<QPair<const char*, const QByteArray*>> parts = {
        {"_rels/.rels", &rels}, {"xl/workbook.xml", &book}, {"xl/_rels/workbook.xml.rels", &bookRels},
        {"xl/worksheets/sheet1.xml", &sheetXml}, {"xl/sharedStrings.xml", &sharedStringsXml}};
    for (const auto& [name, bytes] : parts) {
        // Skipping empty parts is what leaves sharedStrings.xml out of the archive when no strings
        // are given.
        if (bytes->isEmpty())
            continue;
        zip_source_t* source = zip_source_buffer(zip, bytes->constData(), zip_uint64_t(bytes->size()), 0);
        // On any failure the archive is abandoned without being written and false returned.
        if (!source || zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) < 0) {
            zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    // The archive is only written at zip_close, so its result decides success.
    return zip_close(zip) == 0;
}

// Each skipped sheet as "name: kind", joined with '|'; a book with none gives an empty string.
QString SkippedSheetsListed(const Workbook& book)
{
    QStringList listed;
    for (const Workbook::SkippedSheet& sheet : book.skippedSheets())
        listed << sheet.name + QStringLiteral(": ") + sheet.kind;
    return listed.join(u'|');
}

// One part per sheet, each `kind` naming the part's folder ("<kind>s/sheetN.xml") and its
// relationship type, so sheets of several kinds can sit in one workbook.
bool WriteXlsxOfSheets(const QString& path, const SheetList& sheets)
{
    const QByteArray main = " xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"";
    QByteArray book = "<?xml version=\"1.0\"?><workbook" + main
                      + " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    QList<ZipPart> parts;
    // Sheet k gets id rId(k + 1), sheetId k + 1 and part number k + 1, so the ids, the workbook
    // and the relationships agree one to one.
    for (qsizetype k = 0; k < sheets.size(); ++k) {
        const auto& [name, kind] = sheets[k];
        const QByteArray id = "rId" + QByteArray::number(k + 1);
        const QByteArray part = kind + "s/sheet" + QByteArray::number(k + 1) + ".xml";
        // A macrosheet's relationship type lies outside the main relationships namespace; every
        // other kind uses that namespace with the kind appended.
        const QByteArray type = kind == "macrosheet" ? "http://schemas.microsoft.com/office/2006/relationships/xlMacrosheet"
                                                     : "http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + kind;
        book += "<sheet name=\"" + name.toUtf8() + "\" sheetId=\"" + QByteArray::number(k + 1) + "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"" + type + "\" Target=\"" + part + "\"/>";
        // A worksheet holds one inline-string cell "Sr" at A1, a macrosheet an empty element in
        // its own namespace, and any other kind an empty root element named after the kind.
        const QByteArray xml = kind == "worksheet" ? Worksheet("<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Sr</t></is></c></row>")
                               : kind == "macrosheet"
                                   ? QByteArray("<xm:macrosheet xmlns:xm=\"http://schemas.microsoft.com/office/excel/2006/main\"/>")
                                   : "<" + kind + main + "/>";
        // ZipPart fields in WriteZip's order: name, head, fill, repeats, tail; with no fill the
        // part is just its head.
        parts.append({"xl/" + part, xml, {}, 0, {}});
    }
    book += "</sheets></workbook>";
    rels += "</Relationships>";
    // Prepended in reverse so the archive opens with the package relationships, the workbook and
    // its relationships, then the sheets.
    parts.prepend({"xl/_rels/workbook.xml.rels", rels, {}, 0, {}});
    parts.prepend({"xl/workbook.xml", book, {}, 0, {}});
    parts.prepend({"_rels/.rels", kRootRels, {}, 0, {}});
    return WriteZip(path, parts);
}

// A one-sheet package with a styles part bound as rId2; with date1904 the workbook states the 1904
// date system ahead of its sheets.
bool WriteXlsxStyled(const QString& path, const QByteArray& sheetXml, const QByteArray& stylesXml, bool date1904)
{
    QByteArray book = BookXml(QStringLiteral("Sheet1"));
    // Inserted just before the sheets element, where it sits in the workbook's element order.
    if (date1904)
        book.replace("<sheets>", "<workbookPr date1904=\"1\"/><sheets>");
    const QByteArray rels = BookRelsHead()
                            + "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                              "relationships/styles\" Target=\"styles.xml\"/></Relationships>";
    // Written through WriteZip, so each part is deflated in one piece.
    return WriteZip(path, {{"_rels/.rels", kRootRels, {}, 0, {}},
                           {"xl/workbook.xml", book, {}, 0, {}},
                           {"xl/_rels/workbook.xml.rels", rels, {}, 0, {}},
                           {"xl/worksheets/sheet1.xml", sheetXml, {}, 0, {}},
                           {"xl/styles.xml", stylesXml, {}, 0, {}}});
}

// Changes bytes in one part of an archive while its CRC keeps the old value: the part is first
// stored uncompressed so its bytes appear literally in the file, then `from` is overwritten with
// `to` in the raw file.
bool XlsxPartChanged(const QString& path, const QString& part, const QByteArray& after, const QByteArray& from,
                     const QByteArray& to)
{
    // The two runs must be the same length so that no offset or size recorded in the archive
    // moves.
    if (from.size() != to.size())
        return false;
    // The part stored as it is, its checksum made anew.
    int code = 0;
    // Opened with no flags, so the archive must already exist.
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), 0, &code);
    if (!zip)
        return false;
    const QByteArray name = part.toUtf8();
    const zip_int64_t index = zip_name_locate(zip, name.constData(), 0);
    zip_stat_t st;
    // A missing part or a failed stat leaves file null, which leads to the failure path below.
    zip_file_t* file = index < 0 || zip_stat_index(zip, zip_uint64_t(index), 0, &st) != 0
                           ? nullptr
                           : zip_fopen_index(zip, zip_uint64_t(index), 0);
    QByteArray bytes;
    if (file) {
        // st.size is the part's uncompressed size, the number of bytes zip_fread must return.
        bytes.resize(qsizetype(st.size));
        const bool read = zip_fread(file, bytes.data(), st.size) == zip_int64_t(st.size);
        zip_fclose(file);
        // A short read is treated like a missing part, so no half-read part is stored back.
        if (!read)
            file = nullptr;
    }
    // Stored with compression off, libzip writes this copy's bytes as they are and computes its
    // CRC over them; `bytes` stays alive until zip_close below.
    zip_source_t* source = file ? zip_source_buffer(zip, bytes.constData(), zip_uint64_t(bytes.size()), 0) : nullptr;
    if (!source || zip_file_replace(zip, zip_uint64_t(index), source, 0) < 0
        || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0) {
        zip_source_free(source);
        zip_discard(zip);
        return false;
    }
    // Only once the archive is closed are the stored bytes in the file to be edited.
    if (zip_close(zip) != 0)
        return false;
    // Then its bytes changed in the file, the checksum left as it was.
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return false;
    QByteArray all = f.readAll();
    // Searches from the first occurrence of the part's name, the local header, which comes before
    // its stored data.
    const qsizetype start = all.indexOf(name);
    const qsizetype mark = start < 0 ? -1 : all.indexOf(after, start);
    // `from` is sought only past `after`, so `after` picks which occurrence is changed when `from`
    // appears more than once.
    const qsizetype at = mark < 0 ? -1 : all.indexOf(from, mark + after.size());
    if (at < 0)
        return false;
    // The same number of bytes are replaced, so writing the whole buffer back from position 0
    // leaves the file's length unchanged.
    all.replace(at, to.size(), to);
    return f.seek(0) && f.write(all) == all.size();
}

// Adds `delta` to one field of a part's entry, in its central directory record or in its local
// header, and returns that local header's offset, or −1 when the entry, the field or the write
// fails.
qint64 XlsxEntryChanged(const QString& path, const QString& part, bool local, ZipField field, qint64 delta, bool twoEnds)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite))
        return -1;
    QByteArray all = f.readAll();
    const QByteArray name = part.toUtf8();
    // The directory entry of `part`, and its local header from it.
    qsizetype entry = -1;
    // Walks the central directory signatures; a central record's name length is at offset 28 and
    // its name at offset 46.
    for (qsizetype at = all.indexOf("PK\x01\x02"); at >= 0 && at + 46 <= all.size(); at = all.indexOf("PK\x01\x02", at + 4)) {
        // Matches on both length and bytes, so a name that merely begins with the part's name is
        // passed over.
        if (qFromLittleEndian<quint16>(all.constData() + at + 28) == name.size() && all.mid(at + 46, name.size()) == name) {
            entry = at;
            break;
        }
    }
    if (entry < 0)
        return -1;
    // Offset 42 of the central record holds the offset of the part's local header.
    const qint64 header = qFromLittleEndian<quint32>(all.constData() + entry + 42);
    const qint64 base = local ? header : entry;
    // The field's place and width: in a local header, and two bytes later in a directory entry
    // (past the version it was made by); the name after the fixed fields of each.
    struct Place { int at, bytes; };
    // Offsets below are those of a local header; Signature and Name change only the first byte of
    // the signature or of the name.
    Place place{0, 1};
    switch (field) {
    case ZipField::Signature: place = {0, 1}; break;
    case ZipField::Method: place = {8, 2}; break;
    case ZipField::Checksum: place = {14, 4}; break;
    case ZipField::PackedSize: place = {18, 4}; break;
    case ZipField::Size: place = {22, 4}; break;
    // The name follows the 30 fixed bytes of a local header and the 46 of a central record.
    case ZipField::Name: place = {local ? 30 : 46, 1}; break;
    }
    // The central record has a two-byte version made by before the fields both share, so Method at
    // 8 locally is at 10 there, and Checksum at 14 is at 16.
    if (!local && field != ZipField::Signature && field != ZipField::Name)
        place.at += 2;
    const qint64 at = base + place.at;
    // A field past the end of the file fails rather than writing beyond the buffer.
    if (at + place.bytes > all.size())
        return -1;
    char* p = all.data() + at;
    // The addition wraps within the field's width: a Method of 8 with a delta of 1 becomes 9, and
    // a delta of −1 on a zero size gives 0xFFFFFFFF.
    if (place.bytes == 1)
        *p = char(*p + delta);
    else if (place.bytes == 2)
        qToLittleEndian<quint16>(quint16(qFromLittleEndian<quint16>(p) + delta), p);
    else
        qToLittleEndian<quint32>(quint32(qFromLittleEndian<quint32>(p) + delta), p);
    // Appends a second copy of the end record; the first's comment length is set to 22 so its
    // comment spans the copy, leaving both records whole.
    if (twoEnds) {
        // The end record must be the file's last 22 bytes, that is, without a comment of its own,
        // or the function fails.
        const qsizetype end = all.size() - 22;
        if (end < 0 || !all.mid(end).startsWith("PK\x05\x06"))
            return -1;
        const QByteArray record = all.mid(end);
        qToLittleEndian<quint16>(quint16(record.size()), all.data() + end + 20);
        all += record;
    }
    // Returns the local header's offset so a caller can find the entry's local fields.
    return f.seek(0) && f.write(all) == all.size() ? header : -1;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    // Succeeds only when every byte is written to a file truncated first.
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// --- .xlsx shapes whose cost multiplies past the per-item ceilings ---------------------------

namespace {

// A part given to libzip a piece at a time: piece(k) for k from 0 until it gives nothing.
struct Pieces {
    // Gives piece(0), piece(1), … until it returns an empty array, which ends the part; no piece
    // before the end may be empty.
    std::function<QByteArray(qint64 k)> piece;
    // The index of the next piece to ask for.
    qint64 next = 0;
    // The current piece and how far into it reading has got; at == bytes.size() means the next
    // piece is due.
    QByteArray bytes;
    qsizetype at = 0;
};

// libzip's source callback for one part, serving its bytes from the generator as libzip asks for
// them so a part never has to be held whole.
zip_int64_t ReadPieces(void* state, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* s = static_cast<Pieces*>(state);
    switch (command) {
    // Opening starts again from piece 0, so libzip can read the part more than once and get the
    // same bytes.
    case ZIP_SOURCE_OPEN:
        s->next = 0;
        s->bytes.clear();
        s->at = 0;
        return 0;
    // Fills up to `length` bytes, moving to the next piece whenever the current one is used up and
    // stopping early only when the generator returns nothing.
    case ZIP_SOURCE_READ: {
        zip_uint64_t done = 0;
        while (done < length) {
            if (s->at == s->bytes.size()) {
                s->bytes = s->piece(s->next++);
                s->at = 0;
                // An empty piece ends the part; the bytes already copied are returned, and fewer
                // than `length` tell libzip the part has ended.
                if (s->bytes.isEmpty())
                    break;
            }
            // Copies what fits: with 10 bytes wanted and 4 left in the piece, 4 are copied and the
            // loop draws the next piece for the other 6.
            const qsizetype n = qsizetype(std::min<zip_uint64_t>(length - done, zip_uint64_t(s->bytes.size() - s->at)));
            std::memcpy(static_cast<char*>(data) + done, s->bytes.constData() + s->at, size_t(n));
            s->at += n;
            done += zip_uint64_t(n);
        }
        return zip_int64_t(done);
    }
    case ZIP_SOURCE_CLOSE:
        return 0;
    // A blank stat with nothing known, so libzip learns the part's size by reading it.
    case ZIP_SOURCE_STAT:
        zip_stat_init(static_cast<zip_stat_t*>(data));
        return sizeof(zip_stat_t);
    // Reports two zero ints, that is, no error.
    case ZIP_SOURCE_ERROR:
        std::memset(data, 0, 2 * sizeof(int));
        return 2 * sizeof(int);
    // Freeing the source deletes its state, so once the source exists it owns the Pieces.
    case ZIP_SOURCE_FREE:
        delete s;
        return 0;
    // Lists the commands handled above; -1 ends the list.
    case ZIP_SOURCE_SUPPORTS:
        return zip_source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    // Any other command is refused.
    default:
        return -1;
    }
}

// An archive of parts made a piece at a time, deflated at the fastest level.
bool WriteZipPieces(const QString& path, const QList<QPair<const char*, std::function<QByteArray(qint64)>>>& parts)
{
    // Like WriteXlsxParts, but each part is produced on demand by its generator, so a part of any
    // size never sits in memory whole.
    int code = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!zip)
        return false;
    for (const auto& [name, piece] : parts) {
        // The state is handed to the source; it is deleted here only when the source could not be
        // made.
        auto* state = new Pieces;
        state->piece = piece;
        zip_source_t* source = zip_source_function(zip, ReadPieces, state);
        if (!source)
            delete state;
        // A missing source gives index −1, sending it to the failure path.
        const zip_int64_t index = source ? zip_file_add(zip, name, source, ZIP_FL_OVERWRITE) : -1;
        // Level 1 is deflate's fastest; on failure after the part was added, the archive owns the
        // source and zip_discard releases it.
        if (index < 0 || zip_set_file_compression(zip, zip_uint64_t(index), ZIP_CM_DEFLATE, 1) < 0) {
            // A source that was never added still belongs to this function, so it is freed here.
            if (source && index < 0)
                zip_source_free(source);
            zip_discard(zip);
            return false;
        }
    }
    return zip_close(zip) == 0;
}

// Raw deflate in pieces, each ended by a full flush: a piece is byte-aligned and refers to nothing
// before it, so the same piece deflated twice gives the same bytes, which may be repeated.
class Deflater {
public:
    // Raw deflate (window bits −15, no zlib header or trailer), as a zip entry stores it, at level
    // 9.
    Deflater() { m_ok = deflateInit2(&m_z, 9, Z_DEFLATED, -15, 9, Z_DEFAULT_STRATEGY) == Z_OK; }
    ~Deflater() { deflateEnd(&m_z); }
    // Ready for the next part, keeping the buffers: many small parts cost little.
    void reset() { m_ok = m_ok && deflateReset(&m_z) == Z_OK; }
    // Stays false once any step has failed, so one check after all the pieces covers them all.
    bool ok() const { return m_ok; }
    // A piece ends with a full flush, byte-aligned with nothing held back, or with Z_FINISH when
    // it is the part's last, closing the stream.
    QByteArray piece(const QByteArray& in, bool last)
    {
        QByteArray out;
        // The input is only read; the const_cast just fits zlib's non-const pointer.
        m_z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        m_z.avail_in = uInt(in.size());
        char buffer[65536];
        int rc;
        do {
            m_z.next_out = reinterpret_cast<Bytef*>(buffer);
            m_z.avail_out = sizeof buffer;
            // Deflates into a 64 KB buffer and appends what was produced, looping while the buffer
            // filled up, since more output may be pending.
            rc = deflate(&m_z, last ? Z_FINISH : Z_FULL_FLUSH);
            if (rc == Z_STREAM_ERROR)
                m_ok = false;
            out.append(buffer, qsizetype(sizeof buffer - m_z.avail_out));
        } while (m_z.avail_out == 0 || (last && rc != Z_STREAM_END && m_ok));
        return out;
    }

private:
    z_stream m_z{};
    bool m_ok = false;
};

// The CRC of `crc`'s bytes `times` times over (each `length` bytes long).
uLong RepeatedCrc(uLong crc, qint64 length, qint64 times)
{
    // The CRC of `times` copies by doubling: crc becomes that of 1, 2, 4, … copies, and each set
    // bit of `times` combines that power into the total; for times 5 (binary 101) the total joins
    // the 1-copy and 4-copy CRCs.
    uLong total = crc32(0, nullptr, 0);
    qint64 totalLength = 0;
    while (times > 0) {
        // Each bit of `times` decides whether the current power of copies joins the total; equal
        // copies give the same CRC in any grouping.
        if (times & 1) {
            // The first power taken becomes the total as it is, since there is nothing yet to
            // combine it with.
            total = totalLength == 0 ? crc : crc32_combine64(total, crc, length);
            totalLength += length;
        }
        // Doubles the run the CRC covers; `length` doubles with it, as crc32_combine64 needs the
        // second run's length.
        crc = crc32_combine64(crc, crc, length);
        length *= 2;
        times >>= 1;
    }
    return total;
}

// Low 32 bits first, as the zip64 extra field stores its sizes.
void Put64(QByteArray& b, quint64 v) { Put32(b, quint32(v)); Put32(b, quint32(v >> 32)); }

// What the central directory needs of each part once its local header and data are written.
struct Written {
    QByteArray name;
    quint32 crc = 0;
    quint64 packed = 0, size = 0, offset = 0;
    // Either size at or above 0xFFFFFFFF needs zip64: both 32-bit size fields then hold 0xFFFFFFFF
    // and the true sizes go into the extra field.
    bool zip64() const { return packed >= 0xFFFFFFFFu || size >= 0xFFFFFFFFu; }
    // The zip64 extra field: header ID 1, a 16-byte length, then the uncompressed and the packed
    // size, empty for parts that need no zip64.
    QByteArray extra() const
    {
        QByteArray e;
        if (!zip64())
            return e;
        // Only the two sizes go in the field; the local header offset stays in its 32-bit place.
        Put16(e, 0x0001);
        Put16(e, 16);
        Put64(e, size);
        Put64(e, packed);
        return e;
    }
    // The header fields from the version needed to the extra field's length.
    QByteArray fields() const
    {
        QByteArray h;
        // Version needed: 4.5 for zip64, else 2.0; the same bytes serve local headers and central
        // records.
        Put16(h, zip64() ? 45 : 20);
        Put16(h, 0);        // flags
        Put16(h, 8);        // deflated
        Put16(h, 0);        // time
        Put16(h, 0x21);     // 01/01/1980
        Put32(h, crc);
        // Sizes past 32 bits are stated as 0xFFFFFFFF and read from the extra field instead.
        Put32(h, zip64() ? 0xFFFFFFFFu : quint32(packed));
        Put32(h, zip64() ? 0xFFFFFFFFu : quint32(size));
        Put16(h, quint16(name.size()));
        Put16(h, quint16(extra().size()));
        return h;
    }
};

} // namespace

// Writes each part as a local header and its deflated data, then the central directory and
// `endRecords` end records; a part is head + fill × repeats + tail, so a part of gigabytes costs
// only a few pieces of deflating.
bool WriteZip(const QString& path, const QList<ZipPart>& parts, int endRecords)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    std::vector<Written> written;
    // One deflater serves every part, reset between them so each part is a deflate stream of its
    // own.
    Deflater z;
    for (const ZipPart& part : parts) {
        z.reset();
        // The filler gathered into pieces of about a megabyte, deflated once and written again.
        const qint64 perPiece = part.fill.isEmpty() ? 0 : std::max<qint64>(1, (1 << 20) / part.fill.size());
        // Gathers the filler into pieces of about 1 MB: a 10-byte fill gives 104,857 copies a
        // piece, so 300,000 repeats make 2 whole pieces and a rest of 90,286 copies.
        const qint64 pieces = perPiece ? part.repeats / perPiece : 0;
        const qint64 rest = perPiece ? part.repeats % perPiece : 0;
        // With no fill perPiece is 0, so both the piece and the rest are empty and the part is
        // head and tail only.
        const QByteArray piece = part.fill.repeated(perPiece);
        const QByteArray restBytes = part.fill.repeated(rest);
        // The head ends with a full flush, so the packed filler after it refers to nothing in the
        // head.
        const QByteArray head = z.piece(part.head, false);
        QByteArray packedPiece;
        if (pieces > 0) {
            packedPiece = z.piece(piece, false);
            // Deflating the piece a second time must give the same bytes, or writing the first
            // result `pieces` times would not decompress to the repeated filler; a mismatch fails
            // the write.
            if (pieces > 1 && z.piece(piece, false) != packedPiece)
                return false;
        }
        // The rest and the tail follow the whole pieces in the same stream, the tail with Z_FINISH
        // ending it.
        const QByteArray packedRest = z.piece(restBytes, false);
        const QByteArray tail = z.piece(part.tail, true);
        // Any zlib error in the pieces above fails the write before anything of this part is
        // written.
        if (!z.ok())
            return false;

        Written w;
        w.name = part.name;
        // The local header goes at the current file position, which the central record must state.
        w.offset = quint64(f.pos());
        // The uncompressed size counts `pieces` copies of the piece even though only two were
        // deflated.
        w.size = quint64(part.head.size() + piece.size() * pieces + restBytes.size() + part.tail.size());
        w.packed = quint64(head.size() + packedPiece.size() * pieces + packedRest.size() + tail.size());
        // The part's CRC is built from its runs: head, `pieces` copies of the piece through
        // RepeatedCrc, then the rest and the tail, each joined by crc32_combine64 with that run's
        // length.
        uLong crc = crc32(0, reinterpret_cast<const Bytef*>(part.head.constData()), uInt(part.head.size()));
        const uLong pieceCrc = crc32(0, reinterpret_cast<const Bytef*>(piece.constData()), uInt(piece.size()));
        if (pieces > 0)
            crc = crc32_combine64(crc, RepeatedCrc(pieceCrc, piece.size(), pieces), piece.size() * pieces);
        crc = crc32_combine64(crc, crc32(0, reinterpret_cast<const Bytef*>(restBytes.constData()), uInt(restBytes.size())), restBytes.size());
        crc = crc32_combine64(crc, crc32(0, reinterpret_cast<const Bytef*>(part.tail.constData()), uInt(part.tail.size())), part.tail.size());
        w.crc = quint32(crc);

        QByteArray local;
        Put32(local, 0x04034b50);
        // Local header: signature, the shared fields, the name, the zip64 extra when needed, then
        // the packed head.
        if (f.write(local + w.fields() + w.name + w.extra() + head) < 0)
            return false;
        // The packed piece is written `pieces` times, each write checked for its full length.
        for (qint64 k = 0; k < pieces; ++k)
            if (f.write(packedPiece) != packedPiece.size())
                return false;
        if (f.write(packedRest + tail) < 0)
            return false;
        written.push_back(w);
    }
    // The central directory starts where the last part's data ends, as each end record states.
    const quint64 directory = quint64(f.pos());
    QByteArray central;
    for (const Written& w : written) {
        Put32(central, 0x02014b50);
        // The version made by matches the version needed, then the shared fields from version
        // needed onward.
        Put16(central, w.zip64() ? 45 : 20);   // made by
        central += w.fields();
        Put16(central, 0);   // comment
        Put16(central, 0);   // disk
        Put16(central, 0);   // internal attributes
        Put32(central, 0);   // external attributes
        // The local header offset stays in 32 bits, so parts must start within the first 4 GB.
        Put32(central, quint32(w.offset));
        central += w.name + w.extra();
    }
    // Each end record's comment holds the records after it, so that every one of them is whole.
    QByteArray ends;
    // Built from the last record back: each record's comment length is the size of the records
    // after it, so with 3 end records the comments are 44, 22 and 0 bytes and each spans exactly
    // what follows it.
    for (int k = endRecords - 1; k >= 0; --k) {
        QByteArray end;
        Put32(end, 0x06054b50);
        Put16(end, 0);
        Put16(end, 0);
        Put16(end, quint16(written.size()));
        Put16(end, quint16(written.size()));
        Put32(end, quint32(central.size()));
        Put32(end, quint32(directory));
        // Part counts, directory size and offset are the same in every record, held to their 16
        // and 32-bit fields.
        Put16(end, quint16(ends.size()));
        ends.prepend(end);
    }
    // Succeeds only when the directory and every end record are written whole.
    return f.write(central + ends) == central.size() + ends.size();
}

// A one-sheet package written through WriteZip: the sheet under its fixed name and, when its head
// is given, the shared strings part bound by `stringRelationships` relationships, then any further
// parts in `more`.
bool WriteXlsxZip(const QString& path, const ZipPart& sheet, const ZipPart& sharedStrings, int stringRelationships,
                  const QList<ZipPart>& more, int endRecords)
{
    // Any name the caller gave is replaced, so callers pass only head, fill, repeats and tail.
    ZipPart sheetPart = sheet;
    sheetPart.name = "xl/worksheets/sheet1.xml";
    QList<ZipPart> parts = {{"_rels/.rels", kRootRels, {}, 0, {}},
                            {"xl/workbook.xml", BookXml(QStringLiteral("Sheet1")), {}, 0, {}},
                            {"xl/_rels/workbook.xml.rels", BookRelsHead(), {}, 0, "</Relationships>"},
                            sheetPart};
    // A shared strings part with an empty head is left out, along with its relationships.
    if (!sharedStrings.head.isEmpty()) {
        ZipPart strings = sharedStrings;
        strings.name = "xl/sharedStrings.xml";
        parts.append(strings);
        // Each relationship under an id of its own.
        QByteArray rels;
        for (int k = 0; k < stringRelationships; ++k)
            rels += StringsRelationship(k + 2);
        // parts[2] is the workbook relationships, whose tail holds the closing tag, so appending
        // to the head keeps the XML whole.
        parts[2].head += rels;
    }
    // `more` parts go after the fixed ones and the shared strings, and endRecords passes through
    // to WriteZip.
    return WriteZip(path, parts + more, endRecords);
}

namespace {

// Head and tail around sheetData, used whenever a sheet's rows are the repeated filler between
// them.
const QByteArray kSheetHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray kSheetTail = "</sheetData></worksheet>";
const QByteArray kStringsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>";
const QByteArray kStringsTail = "</t></si></sst>";

} // namespace

// One row of `cells` cells that all name string 0, and that string is `characters` x's, so the
// text the cells name is cells × characters characters though the file packs small.
bool XlsxSharedStringInCells(const QString& path, int cells, int characters)
{
    return WriteXlsxZip(path, {{}, kSheetHead + "<row r=\"1\">", "<c t=\"s\"><v>0</v></c>", cells, "</row>" + kSheetTail},
                        {{}, kStringsHead, "x", characters, kStringsTail});
}

// `repeats` cells in one row, every one of them at A1.
bool XlsxRepeatedReference(const QString& path, qint64 repeats)
{
    return WriteXlsxZip(path, {{}, kSheetHead + "<row r=\"1\">", "<c r=\"A1\"><v>1</v></c>", repeats, "</row>" + kSheetTail});
}

// One cell naming string 0 of `characters` x's, with the shared strings part bound `relationships`
// times.
bool XlsxManyRelationships(const QString& path, int relationships, int characters)
{
    return WriteXlsxZip(path, {{}, kSheetHead + "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>", {}, 0, kSheetTail},
                        {{}, kStringsHead, "x", characters, kStringsTail}, relationships);
}

// A sheet of empty "<x/>" elements and no rows, about `bytes` long in all: the head and tail are
// taken off before dividing by the filler's four bytes.
bool XlsxSheetWithoutRows(const QString& path, qint64 bytes)
{
    const QByteArray fill = "<x/>";
    const qint64 around = kSheetHead.size() + kSheetTail.size();
    return WriteXlsxZip(path, {{}, kSheetHead, fill, std::max<qint64>(0, bytes - around) / fill.size(), kSheetTail});
}

// `emptyRows` empty rows, then `rows` rows with a value cell, and no row or cell states its
// number.
bool XlsxRowsWithoutNumber(const QString& path, qint64 emptyRows, qint64 rows)
{
    return WriteXlsxZip(path, {{}, kSheetHead + QByteArray("<row/>").repeated(emptyRows), "<row><c><v>1</v></c></row>", rows, kSheetTail});
}

// --- .xlsx shapes whose cost grows with the square of what they state ---------------------------

namespace {

// A filler of `bytes` bytes (about) made of `items` with numbers that vary, so that it packs about
// a hundred times, as far as deflate packs text that repeats only every few kilobytes.
QByteArray VaryingItems(const QByteArray& before, const QByteArray& after)
{
    // A 128-item block with numbers below 1,000,000 from a fixed linear congruential sequence, so
    // the block is the same on every call while its items differ from each other.
    QByteArray block;
    quint32 seed = 12345;
    for (int k = 0; k < 128; ++k) {
        seed = seed * 1103515245u + 12345u;
        block += before + QByteArray::number(seed % 1000000) + after;
    }
    return block;
}

// Names are the prefix plus k in base 36, so with prefix "a" the 11th attribute (k = 10) is "aa"
// and the 37th (k = 36) "a10", all distinct.
QByteArray Attributes(int count, const QByteArray& prefix, const QByteArray& value)
{
    QByteArray out;
    out.reserve(qsizetype(count) * (prefix.size() + value.size() + 10));
    for (int k = 0; k < count; ++k)
        out += " " + prefix + QByteArray::number(k, 36) + "=\"" + value + "\"";
    return out;
}

} // namespace

// A sheet of the varying block repeated to about `bytes`, as rows with one value cell or, when
// rows is false, as bare "<x>" elements; at least one block.
bool XlsxPackedFiller(const QString& path, qint64 bytes, bool rows)
{
    const QByteArray fill = rows ? VaryingItems("<row><c><v>", "</v></c></row>") : VaryingItems("<x>", "</x>");
    return WriteXlsxZip(path, {{}, kSheetHead, fill, std::max<qint64>(1, bytes / fill.size()), kSheetTail});
}

// An empty sheet with the varying "<x>" filler in its shared strings part, about `bytes` long.
bool XlsxStringsPackedFiller(const QString& path, qint64 bytes)
{
    const QByteArray fill = VaryingItems("<x>", "</x>");
    return WriteXlsxZip(path, {{}, kSheetHead, {}, 0, kSheetTail},
                        {{}, "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">", fill,
                         std::max<qint64>(1, bytes / fill.size()), "</sst>"});
}

// One row tag with `attributes` empty-valued attributes a0, a1, … and one value cell.
bool XlsxTagAttributes(const QString& path, int attributes)
{
    return WriteXlsxZip(path, {{}, kSheetHead + "<row r=\"1\"" + Attributes(attributes, "a", "") + "><c><v>1</v></c></row>", {}, 0,
                               kSheetTail});
}

// `levels` nested elements around sheetData, each declaring the same `prefixes` prefixes to the
// same URI; with levels 0 the declarations sit on the worksheet element instead.
bool XlsxDeclaredPrefixes(const QString& path, int levels, int prefixes, int rows)
{
    const QByteArray declarations = Attributes(prefixes, "xmlns:p", "urn:p");
    QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                      + (levels == 0 ? declarations : QByteArray()) + ">";
    QByteArray tail = "</sheetData>";
    // The tail closes sheetData first, then each wrapper, matching the order the head opened them
    // in.
    for (int k = 0; k < levels; ++k) {
        head += "<e" + declarations + ">";
        tail += "</e>";
    }
    // `rows` rows of one value cell, inside the innermost wrapper.
    return WriteXlsxZip(path, {{}, head + "<sheetData>", "<row><c><v>1</v></c></row>", rows, tail + "</worksheet>"});
}

// The sheet, `endRecords` end records and entries − 5 further one-byte parts named "f/5", "f/6"
// and onward after the four fixed ones.
bool XlsxEndRecords(const QString& path, int endRecords, int entries)
{
    QList<ZipPart> more;
    for (int k = 5; k < entries; ++k)
        more.append({"f/" + QByteArray::number(k), "x", {}, 0, {}});
    return WriteXlsxZip(path, {{}, kSheetHead + "<row><c><v>1</v></c></row>", {}, 0, kSheetTail}, {}, 1, more, endRecords);
}

bool XlsxSheetsOnePart(const QString& path, int sheets, int rows)
{
    QByteArray book = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    // Every sheet names rId1, so `sheets` sheets all resolve to the one sheet part of `rows` rows.
    for (int k = 1; k <= sheets; ++k)
        book += "<sheet name=\"S" + QByteArray::number(k) + "\" sheetId=\"" + QByteArray::number(k) + "\" r:id=\"rId1\"/>";
    book += "</sheets></workbook>";
    QList<ZipPart> parts = {{"_rels/.rels", kRootRels, {}, 0, {}},
                            {"xl/workbook.xml", book, {}, 0, {}},
                            {"xl/_rels/workbook.xml.rels", BookRelsHead(), {}, 0, "</Relationships>"},
                            {"xl/worksheets/sheet1.xml", kSheetHead, "<row><c><v>1</v></c></row>", rows, kSheetTail}};
    // No shared strings part and one relationship, written with the archive's single end record.
    return WriteZip(path, parts);
}

// `strings` strings of `characters` characters, each opening with a letter by its index, and rows
// alternating between the first and the last string; `rows` rows arrive as rows / 2 pairs.
bool XlsxLongStringsInTurn(const QString& path, int strings, int characters, int rows)
{
    QByteArray table = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
    for (int k = 0; k < strings; ++k)
        table += "<si><t>" + QByteArray(1, char('a' + k % 26)) + QByteArray(characters - 1, 'x') + "</t></si>";
    table += "</sst>";
    // The index of the last string, which every second row names.
    const QByteArray last = QByteArray::number(strings - 1);
    return WriteXlsxZip(path, {{}, kSheetHead, "<row><c t=\"s\"><v>0</v></c></row><row><c t=\"s\"><v>" + last + "</v></c></row>",
                               rows / 2, kSheetTail},
                        {{}, table, {}, 0, {}});
}

// One one-character string, then empty "<x/>" elements in the shared strings part to about `bytes`
// in all, with the sheet's one cell naming that string.
bool XlsxEmptyElementsAfterString(const QString& path, qint64 bytes)
{
    const QByteArray head = "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><si><t>a</t></si>";
    return WriteXlsxZip(path, {{}, kSheetHead + "<row><c t=\"s\"><v>0</v></c></row>", {}, 0, kSheetTail},
                        {{}, head, "<x/>", (bytes - head.size()) / 4, "</sst>"});
}

bool XlsxCollidingNames(const QString& path, int entries)
{
    // "Ac" and "BB" hash alike under the multiply-by-33 string hash, and so does any string of them.
    QList<ZipPart> more;
    // Builds parts until there are entries − 5 of them, each "c/" plus sixteen two-byte pieces
    // chosen by the bits of k, so all the names are 34 bytes long and distinct for k below 65,536.
    for (int k = 0; more.size() + 5 < entries; ++k) {
        QByteArray name = "c/";
        for (int bit = 0; bit < 16; ++bit)
            name += (k >> bit) & 1 ? "BB" : "Ac";
        more.append({name, "x", {}, 0, {}});
    }
    return WriteXlsxZip(path, {{}, kSheetHead + "<row><c><v>1</v></c></row>", {}, 0, kSheetTail}, {}, 1, more);
}

} // namespace mendora::test

namespace mendora::test {

namespace {

// DistinctText(k) appended to `out`.
void AppendDistinctText(QByteArray& out, qint64 k)
{
    // Six base-36 digits of k, zero-padded, after "Text ": k = 37 gives "Text 000011"; values of
    // 36^6 or more keep only their low six digits.
    char digits[6];
    for (int d = 5; d >= 0; --d, k /= 36)
        digits[d] = "0123456789abcdefghijklmnopqrstuvwxyz"[k % 36];
    // Always eleven bytes, so every text has the same length.
    out.append("Text ", 5).append(digits, 6);
}

} // namespace

// The same text AppendDistinctText writes, returned on its own.
QByteArray DistinctText(qint64 k)
{
    QByteArray out;
    AppendDistinctText(out, k);
    return out;
}

// A sheet of rows × columns cells, each naming a shared string of its own, with both parts
// generated 4,096 rows at a time through WriteZipPieces so the file is never held whole; the sheet
// keeps only every step-th row and the last.
bool XlsxDistinctTexts(const QString& path, qint64 rows, int columns, qint64 step)
{
    // Pieces of 4,096 rows of the table; a piece of the sheet holds those of its rows that it keeps.
    constexpr qint64 kRowsAPiece = 4096;
    // Rows rounded up to whole pieces: 10,000 rows make 3 pieces, the last holding 1,808 rows.
    const qint64 pieces = (rows + kRowsAPiece - 1) / kRowsAPiece;
    std::vector<QByteArray> columnNames;
    for (int c = 1; c <= columns; ++c) {
        QByteArray name;
        // Bijective base 26: column 1 is A, 26 is Z, 27 is AA and 28 is AB.
        for (int n = c; n > 0; n = (n - 1) / 26)
            name.prepend(char('A' + (n - 1) % 26));
        columnNames.push_back(name);
    }
    // Piece 0 is the head, pieces 1 to `pieces` the rows, piece pieces + 1 the tail; anything
    // after is empty, which ends the part.
    auto piece = [&](qint64 k, const QByteArray& head, const QByteArray& tail, const std::function<void(QByteArray&, qint64)>& row) {
        if (k == 0)
            return head;
        if (k == pieces + 1)
            return tail;
        QByteArray out;
        // Piece k covers rows (k − 1) × 4,096 + 1 to k × 4,096, cut at `rows`.
        if (k <= pieces)
            for (qint64 r = (k - 1) * kRowsAPiece + 1; r <= std::min(rows, k * kRowsAPiece); ++r)
                row(out, r);
        return out;
    };
    auto sheetRow = [&](QByteArray& out, qint64 r) {
        // Keeps row 1, row 1 + step, row 1 + 2 × step and so on, plus the last row whatever its
        // place.
        if ((r - 1) % step != 0 && r != rows)
            return;
        const QByteArray number = QByteArray::number(r);
        out += "<row r=\"" + number + "\">";
        // Cell c of row r names string (r − 1) × columns + c − 1, so row 2 of a three-column sheet
        // names strings 3, 4 and 5.
        for (int c = 1; c <= columns; ++c)
            out += "<c r=\"" + columnNames[size_t(c - 1)] + number + "\" t=\"s\"><v>"
                   + QByteArray::number((r - 1) * columns + c - 1) + "</v></c>";
        out += "</row>";
    };
    auto stringsRow = [&](QByteArray& out, qint64 r) {
        // Row r of the table writes strings (r − 1) × columns to r × columns − 1 in order, so the
        // table holds every index the sheet can name even for rows the sheet leaves out.
        for (qint64 e = (r - 1) * columns; e < r * columns; ++e) {
            out.append("<si><t>");
            AppendDistinctText(out, e);
            out.append("</t></si>");
        }
    };
    // Both counts are rows × columns, as every string is used once and all are distinct.
    const QByteArray count = QByteArray::number(rows * columns);
    const QByteArray stringsHead = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                                   "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\""
                                   + count + "\" uniqueCount=\"" + count + "\">";
    // A part served as a single piece: its bytes for piece 0, nothing after.
    auto whole = [](const QByteArray& bytes) { return [bytes](qint64 k) { return k == 0 ? bytes : QByteArray(); }; };
    // The generators capture locals by reference; this is sound because WriteZipPieces has read
    // every part by the time it returns.
    return WriteZipPieces(path, {{"_rels/.rels", whole(kRootRels)},
                                 {"xl/workbook.xml", whole(BookXml(QStringLiteral("Sheet1")))},
                                 {"xl/_rels/workbook.xml.rels", whole(BookRels(1))},
                                 {"xl/worksheets/sheet1.xml", [&](qint64 k) { return piece(k, kSheetHead, kSheetTail, sheetRow); }},
                                 {"xl/sharedStrings.xml", [&](qint64 k) { return piece(k, stringsHead, "</sst>", stringsRow); }}});
}

// `sheets` empty worksheets whose part paths are padded with 't' to about `targetBytes`, each
// sheet named `name` followed by its index.
bool XlsxManySheets(const QString& path, int sheets, const QString& name, int targetBytes)
{
    QByteArray book = "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                      " xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>";
    QByteArray rels = "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    // The twenty bytes taken off allow for the folder prefix and the rest of the path around the
    // padding.
    const QByteArray target = "worksheets/" + QByteArray(std::max(0, targetBytes - 20), 't');
    QList<ZipPart> parts;
    for (int k = 0; k < sheets; ++k) {
        const QByteArray id = "rId" + QByteArray::number(k + 1);
        book += "<sheet name=\"" + name.toUtf8() + QByteArray::number(k) + "\" sheetId=\"" + QByteArray::number(k + 1)
                + "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\""
                " Target=\"" + target + QByteArray::number(k) + ".xml\"/>";
        // Each part's path matches its relationship's target with "xl/" in front.
        parts.append({"xl/" + target + QByteArray::number(k) + ".xml", "<worksheet/>", {}, 0, {}});
    }
    // Prepended in reverse so the package relationships come first, then the workbook and its
    // relationships.
    parts.prepend({"xl/_rels/workbook.xml.rels", rels + "</Relationships>", {}, 0, {}});
    parts.prepend({"xl/workbook.xml", book + "</sheets></workbook>", {}, 0, {}});
    parts.prepend({"_rels/.rels", kRootRels, {}, 0, {}});
    return WriteZip(path, parts);
}

bool XlsxLargeWorkbook(const QString& path, const QString& sheetName, qint64 rows, int columns, qint64 strings)
{
    // Pieces of 128 rows or strings whose numbers vary, so that the parts pack about as far as a
    // real sheet does (the reader refuses a large part packed much further).
    constexpr qint64 kPiece = 128;
    // The columns after the first each hold the value 1; only the first varies.
    QByteArray otherCells;
    for (int c = 1; c < columns; ++c)
        otherCells += "<c><v>1</v></c>";
    // One varying value per row, so a piece of 128 rows packs about as a real sheet does; the row
    // count is rounded up to whole pieces, so 1,000 rows become 8 pieces or 1,024 rows.
    const QByteArray rowPiece = VaryingItems("<row><c><v>", "</v></c>" + otherCells + "</row>");
    // Shared strings "Text" plus a varying number, likewise in 128-string pieces rounded up.
    const QByteArray stringPiece = VaryingItems("<si><t>Text", "</t></si>");
    QList<ZipPart> parts = {{"_rels/.rels", kRootRels, {}, 0, {}},
                            {"xl/workbook.xml", BookXml(sheetName), {}, 0, {}},
                            {"xl/_rels/workbook.xml.rels", BookRelsHead() + (strings > 0 ? StringsRelationship(2) : QByteArray()),
                             {}, 0, "</Relationships>"},
                            {"xl/worksheets/sheet1.xml", kSheetHead, rowPiece, (rows + kPiece - 1) / kPiece, kSheetTail}};
    // The shared strings part and its relationship appear only when strings is above 0.
    if (strings > 0)
        parts.append({"xl/sharedStrings.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                      "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">",
                      stringPiece, (strings + kPiece - 1) / kPiece, "</sst>"});
    return WriteZip(path, parts);
}

bool XlsxDateCells(const QString& path, const QString& sheetName, qint64 rows, int columns)
{
    // The same 128-row pieces as XlsxLargeWorkbook, rows rounded up to whole pieces.
    constexpr qint64 kPiece = 128;
    // Each cell is an ISO date-time with a fractional part and a zone suffix; the first column's
    // fraction varies by row, the others' fraction is the column's number.
    const QByteArray cell = "<c t=\"d\"><v>2024-03-31T10:20:30.";
    const QByteArray zone = "+05:30</v></c>";
    QByteArray otherCells;
    for (int c = 1; c < columns; ++c)
        otherCells += cell + QByteArray::number(c) + zone;
    // The varying number lands in the first cell's fraction, between its head and its zone suffix.
    const QByteArray rowPiece = VaryingItems("<row>" + cell, zone + otherCells + "</row>");
    return WriteZip(path, {{"_rels/.rels", kRootRels, {}, 0, {}},
                           {"xl/workbook.xml", BookXml(sheetName), {}, 0, {}},
                           {"xl/_rels/workbook.xml.rels", BookRelsHead(), {}, 0, "</Relationships>"},
                           {"xl/worksheets/sheet1.xml", kSheetHead, rowPiece, (rows + kPiece - 1) / kPiece, kSheetTail}});
}

} // namespace mendora::test

// --- .xls shapes whose work the meter counts ----------------------------------------------------

namespace mendora::test {

// A BIFF5 book holding `records` CODEPAGE records in all, its own and records − 1 copies among the
// globals, with one label `text` on a sheet named sheetName.
QByteArray Xls95RepeatedCodePage(int codePage, int records, const QByteArray& text, const QByteArray& sheetName)
{
    QByteArray number;
    Put16(number, quint16(codePage));
    // The book's own CODEPAGE record comes first; the rest repeat it.
    return CompoundFile(Biff5WorkbookIn(codePage, {Biff5Label(0, 0, text)}, BiffRecord(0x0042, number).repeated(records - 1),
                                        {sheetName}));
}

namespace {

// Marks in the allocation table the sectors that hold the list of table sectors past the header's
// 109.
constexpr quint32 kDifatSector = 0xFFFFFFFC;

// A file written a sector (512 bytes) at a time, the sectors never written left as holes.
class SparseSectors {
public:
    // Sets the file to its full size before any write, so sectors never written read back as zero
    // and can stay holes on file systems that keep them.
    SparseSectors(const QString& path, qint64 bytes) : m_file(path), m_bytes(bytes)
    {
        // Every later write is chained on m_ok, so after one failure the rest are skipped and
        // finish reports false.
        m_ok = m_file.open(QIODevice::WriteOnly | QIODevice::Truncate) && m_file.resize(bytes);
    }
    // Sector -1 is the header.
    void write(qint64 sector, const QByteArray& data)
    {
        // Sector s starts at (s + 1) × 512, the header taking the first 512 bytes.
        m_ok = m_ok && m_file.seek((sector + 1) * 512) && m_file.write(data) == data.size();
    }
    bool finish()
    {
        m_file.close();
        // A write past the stated size would have grown the file, so the size is checked too.
        return m_ok && QFileInfo(m_file.fileName()).size() == m_bytes;
    }

private:
    QFile m_file;
    qint64 m_bytes;
    bool m_ok = false;
};

// Four little-endian bytes per entry, the form table and list sectors take.
QByteArray Entries(const std::vector<quint32>& entries)
{
    QByteArray out;
    out.reserve(qsizetype(entries.size()) * 4);
    for (quint32 v : entries)
        Put32(out, v);
    return out;
}

// The header of a file of 512-byte sectors: the allocation table's sectors (the first 109 of
// `fatList`, `fatSectors` stated), the list's sectors from `difatStart` on (`difatCount`), the
// directory's first sector.
QByteArray Header(const std::vector<quint32>& fatList, quint32 fatSectors, quint32 difatStart, quint32 difatCount, quint32 firstDir)
{
    // Borrows CompoundFile's version 3 header with 512-byte sectors, then states the table and
    // list as given.
    QByteArray header = CompoundFile({}).left(512);
    Set32(header, 0x2C, fatSectors);
    Set32(header, 0x30, firstDir);
    // With no list sectors the start stays kEnd.
    Set32(header, 0x44, difatCount ? difatStart : kEnd);
    Set32(header, 0x48, difatCount);
    // Only the first 109 table sectors fit in the header; the rest go in the list sectors.
    for (quint32 i = 0; i < 109; ++i)
        Set32(header, 0x4C + 4 * i, i < fatList.size() ? fatList[i] : kFree);
    return header;
}

// The sectors of the allocation list past the header's 109: 127 table sectors each, then the next.
std::vector<QByteArray> DifatSectors(const std::vector<quint32>& fatList, quint32 first)
{
    // Each list sector holds 127 table sector numbers and, last, the number of the next list
    // sector or kEnd; they are taken to be consecutive from `first`.
    std::vector<QByteArray> sectors;
    // 300 table sectors leave 191 past the header: one list sector of 127 and one of 64 followed
    // by kFree.
    for (size_t at = 109; at < fatList.size(); at += 127) {
        std::vector<quint32> entries(128, kFree);
        for (size_t i = 0; i < 127 && at + i < fatList.size(); ++i)
            entries[i] = fatList[at + i];
        // The last entry chains to the next list sector while entries remain, else ends the list.
        entries[127] = at + 127 < fatList.size() ? first + quint32(sectors.size()) + 1 : kEnd;
        sectors.push_back(Entries(entries));
    }
    return sectors;
}

// Rounds up to a multiple of `to`, adding nothing to a length already whole.
QByteArray Padded(QByteArray bytes, qsizetype to)
{
    return bytes.append(QByteArray((to - bytes.size() % to) % to, '\0'));
}

} // namespace

// A sparse file of `bytes` bytes whose list of table sectors names the one real table sector first
// and then every other sector of the file, so the header states a table almost as large as the
// file.
bool WriteXlsFatEverywhere(const QString& path, qint64 bytes, const QByteArray& streamIn)
{
    // The stream from sector 0, the directory after it, then the one real table sector; the list
    // of table sectors names that one first, then every other sector of the file.
    const QByteArray stream = Padded(streamIn.size() < 4096 ? Padded(streamIn, 4096) : streamIn, 512);
    const quint32 streamSectors = quint32(stream.size() / 512);
    // Sectors after the header: 1 MB gives 2,047.
    const quint32 sectors = quint32(bytes / 512 - 1);
    // The stream takes sectors from 0, then one directory sector, then the single real table
    // sector.
    const quint32 dir = streamSectors, table = streamSectors + 1;
    // One table sector of 128 entries must cover the stream, the directory and itself, so the
    // stream may span at most 126 sectors.
    if (table >= 128)
        return false;   // the real table sector covers the stream and the directory
    std::vector<quint32> fatList;
    fatList.reserve(sectors);
    // The real table sector comes first, so the table a reader builds begins with it.
    fatList.push_back(table);
    for (quint32 s = 0; s < sectors; ++s)
        if (s != table)
            fatList.push_back(s);
    // The list sectors needed past the header's 109, 127 per sector rounded up; `bytes` must give
    // more than 109 sectors.
    const quint32 difatCount = quint32((fatList.size() - 109 + 126) / 127);
    // The list sectors take the file's last sectors.
    const quint32 difatStart = sectors - difatCount;
    // Only this one sector of table is written; its entries cover the stream, the directory and
    // itself.
    std::vector<quint32> fat(128, kFree);
    for (quint32 k = 0; k < streamSectors; ++k)
        fat[k] = k + 1 < streamSectors ? k + 1 : kEnd;
    fat[dir] = kEnd;
    fat[table] = kFatSector;
    const QByteArray directory = Padded(DirectoryEntry(QStringLiteral("Root Entry"), 5, kEnd, 0, 1)
                                            + DirectoryEntry(QStringLiteral("Workbook"), 2, 0, quint32(stream.size()), kFree),
                                        512);
    SparseSectors file(path, bytes);
    // States `sectors` table sectors, one for each sector after the header, as the list names
    // them.
    file.write(-1, Header(fatList, sectors, difatStart, difatCount, dir));
    // The stream, the directory and the real table are written together from sector 0; everything
    // else up to the list stays a hole.
    file.write(0, stream + directory + Entries(fat));
    const std::vector<QByteArray> difat = DifatSectors(fatList, difatStart);
    QByteArray all;
    for (const QByteArray& s : difat)
        all += s;
    // The list sectors are written at the end; they are themselves among the sectors the list
    // names as table.
    file.write(difatStart, all);
    return file.finish();
}

// A sparse file with a true allocation table for every sector, in which the directory's chain runs
// from its first sector into every sector after the table and list, to the end of the file.
bool WriteXlsLongDirectoryChain(const QString& path, qint64 bytes, const QByteArray& streamIn)
{
    // The stream from sector 0, the directory's first sector, the table's sectors, the list's
    // sectors; every sector after them goes on in the directory's chain.
    const QByteArray stream = Padded(streamIn.size() < 4096 ? Padded(streamIn, 4096) : streamIn, 512);
    const quint32 streamSectors = quint32(stream.size() / 512);
    const quint32 sectors = quint32(bytes / 512 - 1);
    const quint32 dir = streamSectors, firstTable = dir + 1;
    // One table sector covers 128 sectors, so 2,047 sectors need 16.
    const quint32 tableSectors = (sectors + 127) / 128;
    // List sectors are needed only past the header's 109 table sectors.
    const quint32 difatCount = tableSectors > 109 ? (tableSectors - 109 + 126) / 127 : 0;
    // The table sectors follow the directory, the list sectors follow them, and `rest` is the
    // first sector after both.
    const quint32 difatStart = firstTable + tableSectors, rest = difatStart + difatCount;
    std::vector<quint32> fat(size_t(tableSectors) * 128, kFree);
    for (quint32 k = 0; k < streamSectors; ++k)
        fat[k] = k + 1 < streamSectors ? k + 1 : kEnd;
    // The directory's one written sector goes on to `rest`, or ends there when no sectors remain.
    fat[dir] = rest < sectors ? rest : kEnd;
    std::vector<quint32> fatList;
    // Every table sector is marked in the table and named in the list, in order from firstTable.
    for (quint32 k = 0; k < tableSectors; ++k) {
        fat[firstTable + k] = kFatSector;
        fatList.push_back(firstTable + k);
    }
    for (quint32 k = 0; k < difatCount; ++k)
        fat[difatStart + k] = kDifatSector;
    // Each sector from `rest` on points to the next, the last ending the chain, so the directory's
    // chain spans the rest of the file, most of it holes.
    for (quint32 s = rest; s < sectors; ++s)
        fat[s] = s + 1 < sectors ? s + 1 : kEnd;
    const QByteArray directory = Padded(DirectoryEntry(QStringLiteral("Root Entry"), 5, kEnd, 0, 1)
                                            + DirectoryEntry(QStringLiteral("Workbook"), 2, 0, quint32(stream.size()), kFree),
                                        512);
    // Stream, directory, table and list are contiguous from sector 0, matching the positions given
    // them above.
    QByteArray all = stream + directory + Entries(fat);
    for (const QByteArray& s : DifatSectors(fatList, difatStart))
        all += s;
    SparseSectors file(path, bytes);
    file.write(-1, Header(fatList, tableSectors, difatStart, difatCount, dir));
    file.write(0, all);
    return file.finish();
}

// `sheets` BOUNDSHEETs, each pointing four bytes into a filler record of its own, that is, at the
// filler's data, which is a whole sheet BOF record; cells follow to about `cellBytes`.
QByteArray XlsSheetOffsetsInFiller(int sheets, int cellBytes, const QByteArray& sheetName)
{
    // Each filler record's data is a sheet's BOF record: a sheet starting there reads the BOF, then
    // the filler records after it (passed over) and the cells.
    const QByteArray bof = Bof8(0x10);
    // Each filler record is 24 bytes: a 4-byte header around the 20 bytes of a sheet BOF.
    const QByteArray filler = BiffRecord(0x0099, bof);
    // BOF, the BOUNDSHEETs and the 4-byte EOF; the fillers begin right after.
    const qsizetype globalsSize = Bof8(5).size() + qsizetype(sheets) * BoundSheet8(0, sheetName).size() + 4;
    QByteArray book = Bof8(5);
    // Sheet k starts at the globals' end plus k fillers plus 4, the start of filler k's data.
    for (int k = 0; k < sheets; ++k)
        book += BoundSheet8(quint32(globalsSize + k * filler.size() + 4), sheetName);
    book += BiffRecord(0x000A, {}) + filler.repeated(sheets);
    const qsizetype cellsFrom = book.size();
    // Rows of 16 number records, 288 bytes each, added until the cells reach at least `cellBytes`.
    for (int r = 0; book.size() - cellsFrom < cellBytes; ++r)
        for (int c = 0; c < 16; ++c)
            book += BiffNumber(r, c, r * 16 + c);
    // One EOF closes the stream after the cells.
    return CompoundFile(book + BiffRecord(0x000A, {}));
}

// DIMENSIONS stating rows × columns (32-bit rows in BIFF8, 16-bit in BIFF5), then cells at A1, at
// row 0 column lastColumn − 1, at rows − 1 and columns − 1, and at row lastRow − 1 column 0, so
// cells may lie outside the stated range.
QByteArray XlsDimensionSmaller(bool biff8, int rows, int columns, int lastRow, int lastColumn)
{
    QByteArray d;
    if (biff8) {
        Put32(d, 0);
        Put32(d, quint32(rows));
    } else {
        Put16(d, 0);
        Put16(d, quint16(rows));
    }
    Put16(d, 0);
    Put16(d, quint16(columns));
    Put16(d, 0);
    const QByteArray cells = BiffRecord(0x0200, d) + BiffNumber(0, 0, 1) + BiffNumber(0, lastColumn - 1, 2)
                             + BiffNumber(rows - 1, columns - 1, 3) + BiffNumber(lastRow - 1, 0, 4);
    // BIFF8 goes in a one-sheet book named Sheet1, BIFF5 through Biff5Workbook in code page 1252.
    return CompoundFile(biff8 ? BiffWorkbook(QStringLiteral("Sheet1"), cells) : Biff5Workbook({cells}));
}

// Like a BIFF5 label with a trailing zero byte; the count is `stated` when not negative, so it can
// disagree with the bytes given.
QByteArray Biff5RString(int row, int column, const QByteArray& bytes, int stated)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    // A negative `stated` states the true length.
    Put16(d, quint16(stated >= 0 ? stated : bytes.size()));
    return BiffRecord(0x00D6, d + bytes + QByteArray(1, '\0'));   // no formatting runs
}

// Biff5TextFormula with the STRING record's count overwritten by `stated`, leaving the bytes as
// given.
QByteArray Biff5TextFormulaStating(int row, int column, const QByteArray& bytes, int stated)
{
    QByteArray records = Biff5TextFormula(row, column, bytes);
    // The count is the two bytes just before the text at the end: for five bytes of text the
    // STRING record is 11 bytes and the count starts 7 from the end.
    const qsizetype count = records.size() - bytes.size() - 2;   // the STRING record's count
    qToLittleEndian(quint16(stated), records.data() + count);
    return records;
}

namespace {

// A text's records: `type` holding `head`, a 16-bit count (`stated`) and the first `first` bytes of
// `bytes`, then CONTINUE records of the rest, as many bytes each as BIFF5 puts in a record.
QByteArray ContinuedRecords(quint16 type, QByteArray head, const QByteArray& bytes, int first, int stated)
{
    // The count goes after `head`, which is empty for a STRING record and the cell's place for a
    // label.
    Put16(head, quint16(stated));
    // The first record carries `first` bytes; a `first` past the text puts all of it there and no
    // CONTINUE follows.
    QByteArray records = BiffRecord(type, head + bytes.left(first));
    // The rest go in CONTINUE records of 2,080 bytes: 5,000 bytes with first 2,000 give CONTINUEs
    // of 2,080 and 920.
    for (qsizetype at = first; at < bytes.size(); at += 2080)
        records += BiffRecord(0x003C, bytes.mid(at, 2080));
    return records;
}

// Row, column and XF 0: the six bytes every cell record here opens with.
QByteArray Place(int row, int column)
{
    QByteArray d;
    Put16(d, quint16(row));
    Put16(d, quint16(column));
    Put16(d, 0);
    return d;
}

// A record of `type` holding `head`, the character count and pieces[0]; a CONTINUE record for each
// piece after it.
QByteArray PiecedText(quint16 type, QByteArray head, quint16 characters, const QList<QByteArray>& pieces)
{
    // The character count is stated apart from the pieces, so it can disagree with what they hold.
    Put16(head, characters);
    // An empty list gives a first record with no characters and no CONTINUE.
    QByteArray records = BiffRecord(type, head + pieces.value(0));
    for (qsizetype k = 1; k < pieces.size(); ++k)
        records += BiffRecord(0x003C, pieces[k]);
    return records;
}

} // namespace

// The formula record of Biff5TextFormula without its empty STRING record, followed by a BIFF8
// STRING record and CONTINUEs made from `pieces` as given, flags bytes included.
QByteArray Biff8TextFormula(int row, int column, quint16 characters, const QList<QByteArray>& pieces)
{
    QByteArray records = Biff5TextFormula(row, column, {});
    records.chop(6);   // the STRING record Biff5TextFormula put after it
    // The STRING record's head is empty, so its data opens with the character count.
    return records + PiecedText(0x0207, {}, characters, pieces);
}

// A cell record of `type` at the given place, its text split across `pieces`.
QByteArray Biff8LongText(quint16 type, int row, int column, quint16 characters, const QList<QByteArray>& pieces)
{
    return PiecedText(type, Place(row, column), characters, pieces);
}

QByteArray Biff5LongLabel(int row, int column, const QByteArray& bytes, int first, int stated)
{
    // A negative `stated` states the text's true length.
    return ContinuedRecords(0x0204, Place(row, column), bytes, first, stated < 0 ? int(bytes.size()) : stated);
}

QByteArray Biff5LongTextFormula(int row, int column, const QByteArray& bytes, int first)
{
    // The six bytes chopped are the empty STRING record's header and count.
    QByteArray records = Biff5TextFormula(row, column, {});
    records.chop(6);
    // The text goes in a STRING record and CONTINUEs, stating its true length.
    return records + ContinuedRecords(0x0207, {}, bytes, first, int(bytes.size()));
}

} // namespace mendora::test

// --- .xlsx parts in UTF-16, and tags that cost by what they hold -------------------------------

namespace mendora::test {

// Re-encodes an XML part as UTF-16 in either byte order, with a byte order mark and a declaration
// stating UTF-16.
QByteArray Utf16(const QByteArray& xml, bool bigEndian)
{
    QString text = QString::fromUtf8(xml);
    // A declared UTF-8 encoding becomes UTF-16, so the declaration agrees with the bytes.
    text.replace(QLatin1String("encoding=\"UTF-8\""), QLatin1String("encoding=\"UTF-16\""));
    // With no declaration one is added; a declaration without an encoding gets one before its
    // "?>".
    if (!text.startsWith(QLatin1String("<?xml")))
        text.prepend(QLatin1String("<?xml version=\"1.0\" encoding=\"UTF-16\"?>"));
    else if (!text.left(text.indexOf(u'>')).contains(QLatin1String("encoding")))
        text.insert(text.indexOf(QLatin1String("?>")), QLatin1String(" encoding=\"UTF-16\""));
    // The byte order mark goes first and is encoded with the rest, giving FF FE for little-endian
    // and FE FF for big-endian.
    text.prepend(QChar(0xFEFF));
    QByteArray out;
    out.reserve(text.size() * 2);
    // Writes each UTF-16 code unit as two bytes, so "<" becomes 3C 00 little-endian and 00 3C
    // big-endian.
    for (QChar c : std::as_const(text)) {
        const char high = char(c.unicode() >> 8), low = char(c.unicode() & 0xFF);
        out.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    return out;
}

namespace {

// Attribute names (or prefixes) holding U+4E3E, whose UTF-16 code holds the byte of '>'.
QByteArray CjkNames(int count, const QByteArray& before, const QByteArray& value)
{
    // The character is written as UTF-8 here; Utf16 later turns it into the code unit the comment
    // above describes.
    const QByteArray cjk = QString(QChar(0x4E3E)).toUtf8();
    QByteArray out;
    out.reserve(qsizetype(count) * (before.size() + value.size() + 12));
    // Each name is `before`, the character and k in base 36, so all names are distinct.
    for (int k = 0; k < count; ++k)
        out += " " + before + cjk + QByteArray::number(k, 36) + "=\"" + value + "\"";
    return out;
}

// A row of one value cell, repeated wherever a sheet needs rows after its test element.
const QByteArray kNumberRow = "<row><c><v>1</v></c></row>";

} // namespace

// A little-endian UTF-16 sheet whose one row tag has `attributes` attributes with that character
// in their names.
bool XlsxUtf16TagAttributes(const QString& path, int attributes, const QString& sheetName)
{
    return WriteXlsxParts(path, Utf16(Worksheet("<row r=\"1\"" + CjkNames(attributes, "a", "1") + "><c><v>1</v></c></row>"), false),
                          {}, sheetName);
}

// `declarations` prefix declarations on the worksheet element, then `rows` number rows, the part
// written in little-endian UTF-16.
bool XlsxUtf16Declarations(const QString& path, int declarations, int rows, const QString& sheetName)
{
    const QByteArray sheet = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                             "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\""
                             + CjkNames(declarations, "xmlns:p", "urn:p") + "><sheetData>" + kNumberRow.repeated(rows)
                             + "</sheetData></worksheet>";
    return WriteXlsxParts(path, Utf16(sheet, false), {}, sheetName);
}

// One character then 200 '=' signs: the text XlsxUtf16SharedString stores in its one shared
// string.
QString Utf16SharedText()
{
    return QChar(0x4F3C) + QString(200, u'=');
}

// A UTF-8 sheet whose one cell names string 0, with the shared strings part in UTF-16 of the
// chosen byte order.
bool XlsxUtf16SharedString(const QString& path, bool bigEndian, const QString& sheetName)
{
    const QByteArray strings = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"1\" uniqueCount=\"1\">"
                               "<si><t>" + Utf16SharedText().toUtf8() + "</t></si></sst>";
    return WriteXlsxParts(path, Worksheet("<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c></row>"), Utf16(strings, bigEndian),
                          sheetName);
}

// `rows` rows whose tags carry attributes − 1 attributes, or, with oneLong, one attribute whose
// value makes the tag the same length.
bool XlsxRowsOfAttributes(const QString& path, int rows, int attributes, bool oneLong, const QString& sheetName)
{
    const QByteArray others = Attributes(attributes - 1, "a", "1");
    // " a=\"\"" is five bytes, so a value of others.size() − 5 x's makes the one attribute exactly
    // as long as the many it stands for.
    const QByteArray tagTail = oneLong ? " a=\"" + QByteArray(others.size() - 5, 'x') + "\"" : others;
    QByteArray data;
    data.reserve(qsizetype(rows) * (tagTail.size() + 40));
    // Each row states its number, so the rows differ only in that.
    for (int r = 1; r <= rows; ++r)
        data += "<row r=\"" + QByteArray::number(r) + "\"" + tagTail + "><c><v>1</v></c></row>";
    return WriteXlsxParts(path, Worksheet(data), {}, sheetName);
}

// A first row whose spans attribute is `bytes` x's long, one unbroken token, then `rows` plain
// rows.
bool XlsxLongToken(const QString& path, qint64 bytes, int rows, const QString& sheetName)
{
    return WriteXlsxParts(path, Worksheet("<row r=\"1\" spans=\"" + QByteArray(bytes, 'x') + "\"><c><v>1</v></c></row>"
                                          + kNumberRow.repeated(rows)),
                          {}, sheetName);
}

} // namespace mendora::test
