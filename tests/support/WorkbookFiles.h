#pragma once
// Workbook files made byte by byte, for the cases a spreadsheet program never saves: .xls
// compound files with chosen allocation tables and BIFF8 records, .xlsx archives with chosen
// parts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace mendora {
class Workbook;
}

namespace mendora::test {

// The sheets a workbook skipped, each "name: what it is", "|" between them.
QString SkippedSheetsListed(const Workbook& book);

// One BIFF record.
QByteArray BiffRecord(quint16 type, const QByteArray& data);
// Cell records of a sheet, row and column from 0.
QByteArray BiffNumber(int row, int column, double value);
QByteArray BiffLabel(int row, int column, const QByteArray& latin1);
// A BIFF8 workbook stream of one worksheet holding `cells`; `globalRecords` (FORMAT, XF, DATEMODE
// records) go into the globals before the sheet's record.
QByteArray BiffWorkbook(const QString& sheetName, const QByteArray& cells, const QByteArray& globalRecords = {});

// A compound file (512-byte sectors) whose only stream, "Workbook", holds `stream` (padded to
// at least 4096 bytes). `tweak` may change the allocation table (one entry per sector: 0 the
// table itself, 1 the directory, 2 on the stream) and the size the directory states.
using FatTweak = std::function<void(std::vector<quint32>& fat, quint32& statedSize)>;
QByteArray CompoundFile(const QByteArray& stream, const FatTweak& tweak = {});
// `file`, made by CompoundFile, with its directory entry `entry` (0 the root, 1 the workbook)
// named `name` (at most 32 characters, the rest nul) and stating a name of `bytes` bytes.
QByteArray WithDirectoryName(QByteArray file, int entry, const QString& name, quint16 bytes);

// --- .xls shapes that multiply past the per-item ceilings ---
// A BIFF8 workbook of one sheet whose globals hold one shared string of `length` characters and
// whose `cells` cells all show it, one per row, the rows running backwards (the last row first).
QByteArray XlsBackwardsSharedString(int cells, int length);
// The same shared string in `cells` cells of row 1, all in column A.
QByteArray XlsOneCellRepeated(int cells, int length);
// An Excel 5/95 (BIFF5) workbook stream, one worksheet per entry of `sheets` (named Sheet1,
// Sheet2, ...) holding those records between its BOF and EOF; `between` goes before each sheet.
QByteArray Biff5Workbook(const QList<QByteArray>& sheets, const QByteArray& between = {});
// BIFF5 records: DIMENSION of rows 0..rows-1 and columns 0..columns-1 (`cut` leaves out its
// last bytes), a NUMBER cell, a LABEL cell.
QByteArray Biff5Dimension(int rows, int columns, int cut = 0);
QByteArray Biff5Label(int row, int column, const QByteArray& latin1);
// A shared strings record stating `count` strings and holding `strings`, then a CONTINUE record
// for each of `continues`; BiffSharedString lays one string out: its character count, flags
// (1: two-byte characters, 8: formatting runs, 4: extended data), the run count and extended
// data size the flags ask for, and its bytes.
QByteArray BiffSharedStrings(quint32 count, const QByteArray& strings, const QList<QByteArray>& continues = {});
QByteArray BiffSharedString(quint16 characters, quint8 flags, const QByteArray& bytes, quint16 runs = 0, quint32 extended = 0);
// An Excel 5/95 workbook of `sheets` sheets, each stating rows x columns, with the DIMENSION
// record before its one cell or after it.
QByteArray Xls95Stated(int sheets, int rows, int columns, bool dimensionAfterCell);
// The same as Biff5Workbook, with the globals' CODEPAGE record stating `codePage` (none for 0)
// and `globals` (FORMAT, XF, DATEMODE records) before the sheet records.
QByteArray Biff5WorkbookIn(int codePage, const QList<QByteArray>& sheets, const QByteArray& globals = {},
                           const QList<QByteArray>& names = {});
// BIFF5 records: a text cell whose bytes are already in the workbook's code page, and a formula
// whose text result (a STRING record) follows it.
QByteArray Biff5TextFormula(int row, int column, const QByteArray& bytes);
// A full-width Excel 5/95 sheet: `rows` rows of 256 cells, numbers, dates (XF 16, "dd/mm/yyyy")
// and texts in turn by column; the first row holds headings.
QByteArray Xls95FullWidth(int rows);
// The same with `columns` columns; without `dates` the date column's numbers are plain numbers.
QByteArray Xls95Sheet(int rows, int columns, bool dates = true);
// An Excel 97 workbook whose `sheets` sheet records all name one sheet of `rows` rows.
QByteArray XlsSheetsAtOneOffset(int sheets, int rows);
// An Excel 97 workbook of `depth` substreams each opened inside the one before (none closed),
// each named by a sheet record.
QByteArray XlsNestedSubstreams(int depth);
// An Excel 97 workbook whose shared string table holds `strings` strings of `length` characters
// (each its own letter), and `rows` rows of `cells` cells naming the first and the last string in
// turn.
QByteArray XlsLongStringsAlternating(int strings, int length, int rows, int cells);
// An Excel 97 workbook whose shared string table of one string is followed by `continues`
// CONTINUE records of one byte each; A1 shows the string.
QByteArray XlsStringTableThenContinues(int continues);
// A compound file whose small streams (under 4096 bytes) are `other` (named "Other"), first in
// the store of small streams, and then the workbook stream `stream`.
QByteArray CompoundFileSmallStreams(const QByteArray& other, const QByteArray& stream);

// An .xlsx of one sheet (named `sheetName`) whose part is `sheetXml` (the whole worksheet
// element) and, when given, the shared strings part `sharedStringsXml`. False when it cannot be
// written.
bool WriteXlsxParts(const QString& path, const QByteArray& sheetXml, const QByteArray& sharedStringsXml = {},
                    const QString& sheetName = QStringLiteral("Sheet1"));
// An .xlsx of `sheets` in workbook order, each a name and what it is: "worksheet" (A1 holding
// the text "Sr"), "chartsheet" or "dialogsheet" (an empty part of that element), "macrosheet" (an
// Excel 4 macro sheet), each named by its own kind of relationship. False when it cannot be written.
using SheetList = QList<std::pair<QString, QByteArray>>;
bool WriteXlsxOfSheets(const QString& path, const SheetList& sheets);
// An .xlsx of one sheet whose part is `sheetXml`, with the styles part `stylesXml` (the whole
// styleSheet element), in the 1904 date system when `date1904`. False when it cannot be written.
bool WriteXlsxStyled(const QString& path, const QByteArray& sheetXml, const QByteArray& stylesXml, bool date1904);
// Stores `part` of the .xlsx at `path` unpacked, then changes in the file the first `from` after
// the first `after` in that part into `to` (as long), leaving the part's checksum as it was:
// damage that unpacks cleanly. False when it cannot be done.
bool XlsxPartChanged(const QString& path, const QString& part, const QByteArray& after, const QByteArray& from,
                     const QByteArray& to);
// A field of a zip entry's header, as XlsxEntryChanged changes it.
enum class ZipField { Signature, Method, Checksum, PackedSize, Size, Name };
// Adds `delta` to `field` (its first byte for the signature and the name) of the entry `part` of
// the archive at `path`: in its local header when `local`, else in the central directory; with
// `twoEnds`, the archive's end record also copied into its comment, so that it ends in two. The
// offset of the entry's local header; -1 when it cannot be done.
qint64 XlsxEntryChanged(const QString& path, const QString& part, bool local, ZipField field, qint64 delta,
                        bool twoEnds = false);
// A worksheet element around `sheetData` (the rows).
QByteArray Worksheet(const QByteArray& sheetData);

bool WriteFile(const QString& path, const QByteArray& bytes);

// --- .xlsx shapes whose cost multiplies past the per-item ceilings ---------------------------

// A part of a zip archive: `head`, then `fill` `repeats` times, then `tail`. Deflated a megabyte
// at a time, so that gigabytes of one filler take a few megabytes on disk.
struct ZipPart {
    QByteArray name;
    QByteArray head;
    QByteArray fill;
    qint64 repeats = 0;
    QByteArray tail;
};
// Writes the archive (ZIP64 where a part passes 4 GiB), ended by `endRecords` end records that all
// name its one central directory; false when it cannot be written.
bool WriteZip(const QString& path, const QList<ZipPart>& parts, int endRecords = 1);
// The parts of an .xlsx of one sheet: `sheet` the worksheet part, `sharedStrings` (when it has a
// head) the shared strings part, named by `stringRelationships` relationships of the workbook;
// `more` parts after them, and `endRecords` as WriteZip takes it.
bool WriteXlsxZip(const QString& path, const ZipPart& sheet, const ZipPart& sharedStrings = {}, int stringRelationships = 1,
                  const QList<ZipPart>& more = {}, int endRecords = 1);

// One shared string of `characters` characters used by `cells` cells of row 1.
bool XlsxSharedStringInCells(const QString& path, int cells, int characters);
// Row 1 holding cell A1 `repeats` times.
bool XlsxRepeatedReference(const QString& path, qint64 repeats);
// A shared strings part of one string of `characters` characters named by `relationships`
// relationships; A1 uses it.
bool XlsxManyRelationships(const QString& path, int relationships, int characters);
// A sheet part of `bytes` bytes (about) whose sheet data holds no rows, only empty elements.
bool XlsxSheetWithoutRows(const QString& path, qint64 bytes);
// `emptyRows` rows without cells, then `rows` rows each with a number in A, none with an `r`.
bool XlsxRowsWithoutNumber(const QString& path, qint64 emptyRows, qint64 rows);

// The text of XlsxDistinctTexts' entry `k`: "Text " and k in six digits of base 36.
QByteArray DistinctText(qint64 k);
// A workbook of one sheet whose shared string table holds a text of its own (DistinctText) for each
// cell of `rows` rows of `columns` columns, in row order: every entry distinct. The sheet holds
// every `step`-th of those rows from row 1, and the last, each cell naming its entry. Made a piece
// at a time, and packed fast.
bool XlsxDistinctTexts(const QString& path, qint64 rows, int columns, qint64 step = 1);

// A workbook of `sheets` worksheets, sheet k (from 0) named `name` and k, its relationship's target
// a part name of about `targetBytes` bytes (no such part is in the archive).
bool XlsxManySheets(const QString& path, int sheets, const QString& name, int targetBytes);

// A large workbook that takes little disk, its parts packed about as far as a real workbook's: one
// sheet named `sheetName` of `rows` rows (rounded up to a multiple of 128), each of `columns` numbers
// (the rows numbered in turn from 1), and, when `strings` is not 0, a shared strings table of that
// many short entries (rounded up likewise; read whole when the workbook opens).
bool XlsxLargeWorkbook(const QString& path, const QString& sheetName, qint64 rows, int columns, qint64 strings = 0);
// The same of `rows` rows of `columns` dates written as text (t="d"), each with a time to the
// fraction of a second and a zone: "2024-03-31T10:20:30.123+05:30".
bool XlsxDateCells(const QString& path, const QString& sheetName, qint64 rows, int columns);

// --- .xlsx shapes whose cost grows with the square of what they state ---------------------------

// A sheet part of about `bytes` bytes that packs about a hundred times, as large real parts never
// do but the reader still takes: rows without `r`, each a number in A (`rows`), or elements the
// reader skips.
bool XlsxPackedFiller(const QString& path, qint64 bytes, bool rows);
// A shared strings part of about `bytes` bytes of such elements, holding no string.
bool XlsxStringsPackedFiller(const QString& path, qint64 bytes);
// Row 1's start tag with `attributes` distinct attributes.
bool XlsxTagAttributes(const QString& path, int attributes);
// `prefixes` namespace prefixes declared by the worksheet element (`levels` 0) or by each of
// `levels` elements inside one another around the sheet data; then `rows` rows.
bool XlsxDeclaredPrefixes(const QString& path, int levels, int prefixes, int rows);
// An archive of `entries` entries (the workbook's and small ones) ended by `endRecords` end records.
bool XlsxEndRecords(const QString& path, int endRecords, int entries);
// `sheets` sheets that all name one part of `rows` rows.
bool XlsxSheetsOnePart(const QString& path, int sheets, int rows);
// `strings` shared strings of `characters` characters each; `rows` rows naming the first and the
// last in turn.
bool XlsxLongStringsInTurn(const QString& path, int strings, int characters, int rows);
// A shared strings part of about `bytes` bytes: one string, then empty elements.
bool XlsxEmptyElementsAfterString(const QString& path, qint64 bytes);

// An archive of `entries` entries (the workbook's and small ones) whose names collide in the
// archive library's table of names.
bool XlsxCollidingNames(const QString& path, int entries);

// --- .xlsx parts in UTF-16, and tags that cost by what they hold -------------------------------

// `xml` (UTF-8, its declaration naming UTF-8 or no encoding) in UTF-16 of the order asked, with a
// byte order mark and a declaration naming UTF-16.
QByteArray Utf16(const QByteArray& xml, bool bigEndian);
// A UTF-16 sheet part (little-endian) whose row 1 start tag has `attributes` attributes, each name
// holding U+4E3E, whose code holds the byte of '>'; the sheet named `sheetName`.
bool XlsxUtf16TagAttributes(const QString& path, int attributes, const QString& sheetName = QStringLiteral("Sheet1"));
// A UTF-16 sheet part whose worksheet element declares `declarations` namespace prefixes (each
// holding U+4E3E), then `rows` rows of a number in A.
bool XlsxUtf16Declarations(const QString& path, int declarations, int rows, const QString& sheetName = QStringLiteral("Sheet1"));
// The text of Utf16SharedString: U+4F3C, whose code holds the byte of '<', and 200 '='.
QString Utf16SharedText();
// A workbook whose shared strings part, in UTF-16 of the order asked, holds Utf16SharedText(),
// shown in A1 (the sheet part in UTF-8).
bool XlsxUtf16SharedString(const QString& path, bool bigEndian, const QString& sheetName = QStringLiteral("Sheet1"));
// `rows` rows, each start tag holding `attributes` attributes (r one of them); with `oneLong`,
// r and one attribute whose value takes the same bytes as the others would.
bool XlsxRowsOfAttributes(const QString& path, int rows, int attributes, bool oneLong = false,
                          const QString& sheetName = QStringLiteral("Sheet1"));
// Row 1 with an attribute value of `bytes` bytes (one token, which the parser is given in many
// pieces), then `rows` more rows of a number in A.
bool XlsxLongToken(const QString& path, qint64 bytes, int rows, const QString& sheetName = QStringLiteral("Sheet1"));

} // namespace mendora::test

namespace mendora::test {

// --- .xls shapes whose work the meter counts ----------------------------------------------------

// An Excel 5/95 workbook whose globals hold `records` CODEPAGE records, all naming `codePage`,
// before its one sheet (named `sheetName`): A1 holds `text`, given in that page's bytes.
QByteArray Xls95RepeatedCodePage(int codePage, int records, const QByteArray& text, const QByteArray& sheetName = "Sheet1");
// A compound file of `bytes` bytes (a multiple of 512; 512-byte sectors) holding the workbook stream
// `stream`, written sparsely: the sectors nothing needs are holes. Its header says that every
// sector of the file is a sector of the allocation table, the list of them going on in sectors
// at the file's end. False when it cannot be written.
bool WriteXlsFatEverywhere(const QString& path, qint64 bytes, const QByteArray& stream);
// The same with a plain allocation table, whose directory chain goes on from its one sector
// through every sector of the file after the tables (holes, read as empty entries).
bool WriteXlsLongDirectoryChain(const QString& path, qint64 bytes, const QByteArray& stream);
// An Excel 97 workbook of `sheets` sheet records (named `sheetName`), each naming a place of its
// own inside filler records whose data is a BOF record; from each place a sheet reads the rest of
// the filler, then the same `cellBytes` bytes of cells (numbers, 16 a row).
QByteArray XlsSheetOffsetsInFiller(int sheets, int cellBytes, const QByteArray& sheetName = "Sheet");
// A sheet whose DIMENSION record states `rows` x `columns` from A1 while its cells reach row
// `lastRow` and column `lastColumn` (numbers in A1, at the stated corner, in the last row's first
// column and in the first row's last column): Excel 97, or Excel 5/95.
QByteArray XlsDimensionSmaller(bool biff8, int rows, int columns, int lastRow, int lastColumn);
// Excel 5/95 text records, the characters given in the workbook's code page: a RSTRING cell (no
// formatting runs), and a formula with its text result as Biff5TextFormula makes them, each
// stating `stated` characters (the true count when negative).
QByteArray Biff5RString(int row, int column, const QByteArray& bytes, int stated = -1);
QByteArray Biff5TextFormulaStating(int row, int column, const QByteArray& bytes, int stated);
// Texts longer than their record, going on in CONTINUE records: an Excel 97 formula whose STRING
// result states `characters` characters, its first record holding pieces[0] (the flags byte and
// characters) and a CONTINUE record for each piece after it (each its own flags byte first); an
// Excel 5/95 LABEL and formula result of `bytes` in the workbook's code page, the first `first`
// of them in the cell's record and the rest in CONTINUE records of 2,080 bytes at most, the LABEL
// stating `stated` characters (the true count when negative).
QByteArray Biff8TextFormula(int row, int column, quint16 characters, const QList<QByteArray>& pieces);
// An Excel 97 LABEL (0x0204) or RSTRING (0x00D6) cell of `type` stating `characters` characters, its
// record and CONTINUE records holding `pieces` as Biff8TextFormula's do (a RSTRING's runs after the
// characters).
QByteArray Biff8LongText(quint16 type, int row, int column, quint16 characters, const QList<QByteArray>& pieces);
QByteArray Biff5LongLabel(int row, int column, const QByteArray& bytes, int first, int stated = -1);
QByteArray Biff5LongTextFormula(int row, int column, const QByteArray& bytes, int first);

} // namespace mendora::test
