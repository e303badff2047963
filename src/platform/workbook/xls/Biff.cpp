#include "platform/workbook/xls/Biff.h"
#include "platform/workbook/CodePages.h"

#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>

namespace mendora::xls {

// The records read, by type, with what their data holds as the format describes it: most hold
// exactly so many bytes in each version; a list, a text or a formula at least its head, and then
// what its head and contents state (see StatedLength). A size is exact only where the format fixes
// it and every writer agrees: LibreOffice writes a BOOLERR of 9 bytes, so it holds at least 8. A
// type that is in neither table goes by its stated length alone, within its substream.
namespace {
constexpr quint16 kNo = RecordLength::kNoRule;   // no record of the type in that version
constexpr auto kAtLeast = RecordLength::AtLeast, kStated = RecordLength::Stated;
constexpr RecordLength kGlobalsRecordList[] = {
    {0x000E, "PRECISION", 2, 2}, {0x0012, "PROTECT", 2, 2}, {0x0013, "PASSWORD", 2, 2}, {0x0016, "EXTERNCOUNT", kNo, 2},
    {0x0017, "EXTERNSHEET", 2, kNo, kStated}, {0x0018, "NAME", 14, 14, kStated},
    {0x0019, "WINDOWPROTECT", 2, 2}, {kDateMode, "DATEMODE", 2, 2}, {0x0031, "FONT", 16, 15, kStated},
    {kWindow1, "WINDOW1", 18, 18}, {0x0040, "BACKUP", 2, 2}, {kCodePage, "CODEPAGE", 2, 2},
    {0x005C, "WRITEACCESS", 112, 1, kStated}, {0x0063, "OBJPROTECT", 2, 2},
    {kBoundSheet, "BOUNDSHEET", 8, 7, kStated}, {0x008C, "COUNTRY", 4, 4}, {0x008D, "HIDEOBJ", 2, 2},
    {0x0092, "PALETTE", 2, 2, kStated}, {0x009C, "FNGROUPCOUNT", 2, 2}, {0x00C1, "MMS", 2, 2}, {0x00DA, "BOOKBOOL", 2, 2},
    {kXf, "XF", 20, 16}, {0x00E1, "INTERFACEHDR", 2, 0}, {0x00E2, "INTERFACEEND", 0, 0}, {kSst, "SST", 8, kNo, kAtLeast},
    {0x00FF, "EXTSST", 2, kNo, kStated}, {0x013D, "TABID", 0, kNo, kStated}, {0x0160, "USESELFS", 2, kNo},
    {0x0161, "DSF", 2, kNo}, {0x01AE, "SUPBOOK", 4, kNo, kStated}, {0x01AF, "PROT4REV", 2, kNo}, {0x01B7, "REFRESHALL", 2, 2},
    {0x01BC, "PROT4REVPASS", 2, kNo}, {0x01C0, "EXCEL9FILE", 0, kNo}, {0x01C1, "RECALCID", 8, kNo},
    {0x0293, "STYLE", 4, 4, kStated}, {kFormat, "FORMAT", 5, 3, kStated}, {0x0863, "BOOKEXT", 16, kNo, kStated},
};
// A sheet's, an embedded chart's records among them.
constexpr RecordLength kSheetRecordList[] = {
    {kFormula, "FORMULA", 22, 22, kStated}, {0x000C, "CALCCOUNT", 2, 2}, {0x000D, "CALCMODE", 2, 2},
    {0x000F, "REFMODE", 2, 2}, {0x0010, "DELTA", 8, 8}, {0x0011, "ITERATION", 2, 2}, {0x0012, "PROTECT", 2, 2},
    {0x0013, "PASSWORD", 2, 2}, {0x0014, "HEADER", 0, 0, kStated}, {0x0015, "FOOTER", 0, 0, kStated},
    {0x0016, "EXTERNCOUNT", kNo, 2}, {0x0019, "WINDOWPROTECT", 2, 2}, {0x001A, "VERTICALPAGEBREAKS", 2, 2, kStated},
    {0x001B, "HORIZONTALPAGEBREAKS", 2, 2, kStated}, {0x001D, "SELECTION", 9, 9, kStated},
    {0x0026, "LEFTMARGIN", 8, 8}, {0x0027, "RIGHTMARGIN", 8, 8}, {0x0028, "TOPMARGIN", 8, 8},
    {0x0029, "BOTTOMMARGIN", 8, 8}, {0x002A, "PRINTHEADERS", 2, 2}, {0x002B, "PRINTGRIDLINES", 2, 2},
    {0x0033, "PRINTSIZE", 2, 2}, {0x0055, "DEFCOLWIDTH", 2, 2}, {0x005F, "SAVERECALC", 2, 2},
    {0x0063, "OBJPROTECT", 2, 2}, {0x007D, "COLINFO", 11, 11, kStated}, {0x0080, "GUTS", 8, 8},
    {kWsBool, "WSBOOL", 2, 2}, {0x0082, "GRIDSET", 2, 2}, {0x0083, "HCENTER", 2, 2}, {0x0084, "VCENTER", 2, 2},
    {0x008C, "COUNTRY", 4, 4}, {0x0099, "STANDARDWIDTH", 2, 2}, {0x00A1, "SETUP", 34, 34},
    {kMulRk, "MULRK", 12, 12, kAtLeast}, {kMulBlank, "MULBLANK", 8, 8, kAtLeast}, {kRString, "RSTRING", 4, 4, kStated},
    {0x00DD, "SCENPROTECT", 2, 2}, {0x00E5, "MERGEDCELLS", 2, 2, kStated}, {kLabelSst, "LABELSST", 10, kNo},
    {kDimension, "DIMENSION", 14, 10}, {kBlank, "BLANK", 6, 6}, {kNumber, "NUMBER", 14, 14},
    {kLabel, "LABEL", 4, 4, kStated}, {kBoolErr, "BOOLERR", 8, 8, kAtLeast}, {kString, "STRING", 0, 0, kStated},
    {kRow, "ROW", 16, 16}, {0x0221, "ARRAY", 14, 14, kStated}, {0x0225, "DEFAULTROWHEIGHT", 4, 4},
    {kWindow2, "WINDOW2", 10, 10, kAtLeast}, {kRk, "RK", 10, 10}, {0x04BC, "SHRFMLA", 10, 10, kStated},
    {kBof, "BOF", 16, 8, kAtLeast},
};
} // namespace
constinit const RecordLengths kGlobalsLengths(kGlobalsRecordList);
constinit const RecordLengths kSheetLengths(kSheetRecordList);

namespace {

StatedBytes Exactly(size_t bytes) { return {quint32(std::min<size_t>(bytes, 0xFFFFFFFFu)), false}; }
StatedBytes AtLeast(size_t bytes) { return {quint32(std::min<size_t>(bytes, 0xFFFFFFFFu)), true}; }

// Excel 97 characters after a flags byte at `flags`, `count` of them: where they end.
size_t CharsEnd(const uchar* d, size_t flags, size_t count) { return flags + 1 + count * (d[flags] & 0x01 ? 2 : 1); }

// The bytes after a formula token's first, by its base type (a token of class 0x40 or 0x60 as its
// 0x20-0x3F), in each version; a text's, an attribute's and those the reader cannot tell marked.
constexpr quint8 kPtgUnknown = 0xFF, kPtgText = 0xFE, kPtgAttribute = 0xFD;
constexpr std::array<quint8, 64> PtgBytes(bool biff8)
{
    std::array<quint8, 64> n{};
    n.fill(kPtgUnknown);
    n[0x01] = n[0x02] = 4;                        // a shared formula's or table's cell
    for (int t = 0x03; t <= 0x16; ++t)            // operators, parentheses, a missing argument
        n[size_t(t)] = 0;
    n[0x17] = kPtgText;
    n[0x19] = kPtgAttribute;
    n[0x1C] = n[0x1D] = 1;                        // an error, a boolean
    n[0x1E] = 2;                                  // an integer
    n[0x1F] = 8;                                  // a number
    n[0x20] = 7;                                  // an array, its values kept after the tokens
    n[0x21] = 2;                                  // a function
    n[0x22] = 3;                                  // a function of a varying count
    n[0x23] = biff8 ? 4 : 14;                     // a name
    n[0x24] = n[0x2A] = n[0x2C] = biff8 ? 4 : 3;  // a reference, an erroneous one, a relative one
    n[0x25] = n[0x2B] = n[0x2D] = biff8 ? 8 : 6;  // an area, likewise
    n[0x26] = n[0x27] = n[0x28] = 6;              // a subexpression: of an area (kept after), an error, no memory
    n[0x29] = n[0x2E] = n[0x2F] = 2;              // a subexpression: a function's, relative, no memory
    n[0x39] = biff8 ? 6 : 24;                     // an external name
    n[0x3A] = n[0x3C] = biff8 ? 6 : 17;           // a 3-D reference, an erroneous one
    n[0x3B] = n[0x3D] = biff8 ? 10 : 20;          // a 3-D area, likewise
    return n;
}
constexpr std::array<quint8, 64> kPtgBytes8 = PtgBytes(true), kPtgBytes5 = PtgBytes(false);

enum class Walked { Whole, RunsPast, Unknown };

// Moves `q` past an array's values kept after the tokens: its columns and rows (Excel 97 on counting
// each less one), then each value, a kind byte first.
Walked ArrayValues(const uchar* d, size_t n, size_t& q, bool biff8)
{
    if (q + 3 > n)
        return q += 3, Walked::RunsPast;
    const size_t columns = biff8 ? size_t(d[q]) + 1 : (d[q] ? d[q] : 256);
    const size_t rows = biff8 ? size_t(U16(d + q + 1)) + 1 : U16(d + q + 1);
    q += 3;
    for (size_t k = 0; k < columns * rows; ++k) {
        if (q >= n)
            return Walked::RunsPast;
        switch (d[q++]) {
        case 0x00: case 0x01: case 0x04: case 0x10:   // empty, a number, a boolean, an error
            q += 8;
            break;
        case 0x02:                                     // a text
            if (q + (biff8 ? 3 : 1) > n)
                return Walked::RunsPast;
            q = biff8 ? CharsEnd(d, q + 2, U16(d + q)) : q + 1 + d[q];
            break;
        default:
            return Walked::Unknown;
        }
    }
    return q > n ? Walked::RunsPast : Walked::Whole;
}

// The bytes a formula of `cce` token bytes at `at` takes, with what its tokens keep after them (an
// array's values, a subexpression's areas), counted from the record's start; at least so many when
// they run past the record; nothing when a token is one whose length the reader cannot tell, or
// the tokens end elsewhere than their count says.
std::optional<StatedBytes> FormulaBytes(const std::vector<uchar>& data, size_t at, size_t cce, bool biff8)
{
    const uchar* d = data.data();
    const size_t n = data.size(), end = at + cce;
    if (end > n)
        return AtLeast(end);
    const std::array<quint8, 64>& bytes = biff8 ? kPtgBytes8 : kPtgBytes5;
    size_t p = at, kept = end;
    while (p < end) {
        const uchar t = d[p++];
        if (t >= 0x80)
            return std::nullopt;
        const uchar base = t < 0x20 ? t : uchar((t & 0x1F) | 0x20);
        switch (const quint8 size = bytes[base]) {
        case kPtgUnknown:
            return std::nullopt;
        case kPtgText:   // its count, (Excel 97 on) its flags, its characters
            if (p + (biff8 ? 2 : 1) > end)
                return std::nullopt;
            p = biff8 ? CharsEnd(d, p + 1, d[p]) : p + 1 + d[p];
            break;
        case kPtgAttribute:   // its kind and a word; a choice, its jumps after them
            if (p + 3 > end)
                return std::nullopt;
            p += 3 + (d[p] & 0x04 ? (size_t(U16(d + p + 1)) + 1) * 2 : 0);
            break;
        default:
            if (base == 0x20) {
                if (const Walked w = ArrayValues(d, n, kept, biff8); w != Walked::Whole)
                    return w == Walked::Unknown ? std::nullopt : std::optional(AtLeast(kept));
            } else if (base == 0x26) {   // a count of areas
                if (kept + 2 > n)
                    return AtLeast(kept + 2);
                kept += 2 + size_t(U16(d + kept)) * (biff8 ? 8 : 6);
            }
            p += size;
        }
    }
    if (p != end)
        return std::nullopt;
    return kept > n ? AtLeast(kept) : Exactly(kept);
}

// A LABEL's, RSTRING's or STRING's text at `at` (a RSTRING's runs after it) when it ends in its
// record; nothing when it goes on in CONTINUE records, or the record holds too little to tell,
// where the text is read and checked as it is (see CellText).
std::optional<StatedBytes> TextRecordBytes(const std::vector<uchar>& data, size_t at, bool runsAfter, bool biff8)
{
    const uchar* d = data.data();
    const size_t n = data.size();
    if (at + 2 > n)
        return std::nullopt;
    const size_t count = U16(d + at);
    size_t end = 0;
    if (biff8) {
        if (count == 0 && at + 2 == n && !runsAfter)
            return Exactly(n);   // an empty text, written without its flags
        if (at + 3 > n)
            return std::nullopt;
        const uchar flags = d[at + 2];
        const size_t head = at + 3 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
        if (head > n)
            return std::nullopt;
        const size_t tail = (flags & 0x08 ? size_t(U16(d + at + 3)) * 4 : 0) + (flags & 0x04 ? U32(d + head - 4) : 0);
        end = CharsEnd(d, at + 2, count) + (head - at - 3) + tail;
        if (runsAfter && end + 2 <= n)
            end += 2 + size_t(U16(d + end)) * 4;
        else if (runsAfter)
            return std::nullopt;
    } else {
        end = at + 2 + count;
        if (runsAfter && end + 1 <= n)
            end += 1 + size_t(d[end]) * 2;
        else if (runsAfter)
            return std::nullopt;
    }
    if (end > n)
        return std::nullopt;
    return Exactly(end);
}

// A NAME's: its head, its name, its formula and what its tokens keep, then its menu, description,
// help and status texts (each with its flags in Excel 97 on, where it has characters).
std::optional<StatedBytes> NameBytes(const std::vector<uchar>& data, bool biff8)
{
    const uchar* d = data.data();
    const size_t n = data.size();
    size_t p = 14;
    if (biff8) {
        if (p >= n)
            return AtLeast(p + 1);
        p = CharsEnd(d, p, d[3]);
    } else {
        p += d[3];
    }
    const std::optional<StatedBytes> formula = FormulaBytes(data, p, U16(d + 4), biff8);
    if (!formula || formula->atLeast)
        return formula;
    p = formula->bytes;
    for (size_t k = 10; k < 14; ++k) {
        if (d[k] == 0)
            continue;
        if (!biff8) {
            p += d[k];
            continue;
        }
        if (p >= n)
            return AtLeast(p + 1);
        p = CharsEnd(d, p, d[k]);
    }
    return Exactly(p);
}

// A SUPBOOK's: its count of sheets and, but for the workbook's own or the add-ins', the document's
// path and the sheets' names, each with its count and flags.
StatedBytes SupBookBytes(const std::vector<uchar>& data)
{
    const uchar* d = data.data();
    const size_t n = data.size();
    const quint16 kind = U16(d + 2);
    if (kind == 0x0401 || kind == 0x3A01)
        return Exactly(4);
    size_t p = 2;
    for (size_t k = 0; k <= U16(d); ++k) {
        if (p + 3 > n)
            return AtLeast(p + 3);
        p = CharsEnd(d, p + 2, U16(d + p));
    }
    return p > n ? AtLeast(p) : Exactly(p);
}

} // namespace

std::optional<StatedBytes> StatedLength(quint16 type, const std::vector<uchar>& data, bool biff8)
{
    // Each type's table length holds the fields read here before any other.
    const uchar* d = data.data();
    const size_t n = data.size();
    switch (type) {
    case kFormula:
        return FormulaBytes(data, 22, U16(d + 20), biff8);
    case 0x0221:   // ARRAY
        return FormulaBytes(data, 14, U16(d + 12), biff8);
    case 0x04BC:   // SHRFMLA
        return FormulaBytes(data, 10, U16(d + 8), biff8);
    case kLabel:
    case kRString:
        return TextRecordBytes(data, 6, type == kRString, biff8);
    case kString:
        return TextRecordBytes(data, 0, false, biff8);
    case 0x0014:   // HEADER, FOOTER: nothing, or a text
    case 0x0015:
        if (n == 0)
            return Exactly(0);
        if (!biff8)
            return Exactly(1 + size_t(d[0]));
        return n < 3 ? AtLeast(3) : Exactly(CharsEnd(d, 2, U16(d)));
    case 0x001A:   // page breaks: a count, then each break
    case 0x001B:
        return Exactly(2 + size_t(U16(d)) * (biff8 ? 6 : 2));
    case 0x001D:   // SELECTION: its head, then each range
        return Exactly(9 + size_t(U16(d + 7)) * 6);
    case 0x007D:   // COLINFO: 12 bytes, 11 where a writer leaves the last out
        return Exactly(n == 11 ? 11 : 12);
    case 0x00E5:   // MERGEDCELLS: a count, then each range
        return Exactly(2 + size_t(U16(d)) * 8);
    case 0x0017:   // EXTERNSHEET: a count, then each sheet's reference
        return Exactly(2 + size_t(U16(d)) * 6);
    case 0x0018:
        return NameBytes(data, biff8);
    case 0x0031:   // FONT: its head, then its name
        return Exactly(biff8 ? CharsEnd(d, 15, d[14]) : 15 + size_t(d[14]));
    case 0x005C:   // WRITEACCESS: a name filled out with blanks, to 112 bytes in Excel 97 on
        return biff8 ? Exactly(112) : AtLeast(1 + size_t(d[0]));
    case kBoundSheet:
        return Exactly(biff8 ? CharsEnd(d, 7, d[6]) : 7 + size_t(d[6]));
    case 0x0092:   // PALETTE: a count, then each colour
        return Exactly(2 + size_t(U16(d)) * 4);
    case 0x00FF:   // EXTSST: its head, then eight bytes a bucket
        return Exactly(n - (n - 2) % 8);
    case 0x013D:   // TABID: two bytes a sheet
        return Exactly(n - n % 2);
    case 0x01AE:
        return SupBookBytes(data);
    case 0x0293:   // STYLE: a built-in one's four bytes, or a name
        if (U16(d) & 0x8000)
            return Exactly(4);
        if (!biff8)
            return Exactly(3 + size_t(d[2]));
        return n < 5 ? AtLeast(5) : Exactly(CharsEnd(d, 4, U16(d + 2)));
    case kFormat:
        return Exactly(biff8 ? CharsEnd(d, 4, U16(d + 2)) : 3 + size_t(d[2]));
    case 0x0863:   // BOOKEXT: its own length after its head
        return Exactly(U32(d + 12));
    default:
        return std::nullopt;
    }
}

bool Records::read(Record& r)
{
    uchar head[4];
    if (!m_s.read(head, 4))
        return false;
    r.type = U16(head);
    const quint16 len = U16(head + 2);
    // Of a type a workbook holds, within the substream, and as long as its type holds (see
    // RecordLengths).
    const quint32 rule = r.type < RecordLengths::kTypes ? m_rules[r.type] : 0;
    if (!(rule & RecordLengths::kKnown)) {
        const quint64 at = m_s.position() - 4;
        if (r.type == 0 && len == 0 && (zerosToEnd() || m_s.stopped()))
            return false;
        return unknownType(at, r.type);
    }
    if (m_s.position() + len > m_end)
        return runsPast(m_s.position() - 4, r, len);
    r.data.resize(len);
    if (len != 0 && !m_s.read(r.data.data(), len))
        return false;
    if (rule & RecordLengths::kRuled) {
        const quint32 need = rule & RecordLengths::kLength;
        if (rule & RecordLengths::kExact ? len != need : len < need)
            return wrongLength(m_s.position() - 4 - len, r, rule);
        if (rule & RecordLengths::kStated)
            return statedAgrees(m_s.position() - 4 - len, r);
    }
    return true;
}

namespace {

QString Bytes(quint32 n) { return n == 1 ? QStringLiteral("1 byte") : QStringLiteral("%1 bytes").arg(n); }

// A record as a refusal names it: by its type's name where the tables have it.
QString RecordName(quint16 type)
{
    const RecordLength* rule = kSheetLengths.find(type);
    if (!rule)
        rule = kGlobalsLengths.find(type);
    return rule ? QStringLiteral("%1 record").arg(QLatin1String(rule->name))
                : QStringLiteral("record of type 0x%1").arg(QString::number(type, 16).rightJustified(4, u'0').toUpper());
}

} // namespace

bool Records::damage(quint64 at, const QString& what, const QString& where)
{
    const QString place = QStringLiteral("at byte %1 of the stream \"%2\"").arg(at).arg(m_s.name());
    m_damage = WorkbookError::make(WorkbookError::Kind::Damaged, what + QStringLiteral(", ") + place,
                                   WorkbookReason(WorkbookError::Kind::Damaged)
                                       + (m_globals ? QStringLiteral(" in the workbook's globals ") : QStringLiteral(" ")) + place
                                       + QStringLiteral(", ") + where);
    m_damaged = true;
    return false;
}

bool Records::runsPast(quint64 at, const Record& r, quint32 length)
{
    // The substream's records go on up to the next one's start, never into it.
    if (at >= m_end)
        return damage(at, QStringLiteral("records running on past byte %1, where the next substream starts").arg(m_end),
                      QStringLiteral("where its records run on past byte %1, where the next sheet starts").arg(m_end));
    const QString name = RecordName(r.type);
    const QString end = m_end == m_s.size() ? QStringLiteral("the stream's end at byte %1").arg(m_end)
                                            : QStringLiteral("byte %1, where the next sheet starts").arg(m_end);
    return damage(at, QStringLiteral("a %1 of %2 running past %3").arg(name, Bytes(length), end),
                  QStringLiteral("where its %1 states %2, running past %3").arg(name, Bytes(length), end));
}

bool Records::wrongLength(quint64 at, const Record& r, quint32 rule)
{
    const quint32 need = rule & RecordLengths::kLength;
    return lengthRefused(at, r, rule & RecordLengths::kExact ? QStringLiteral("not %1").arg(need)
                                                             : QStringLiteral("fewer than the %1 it needs").arg(need));
}

bool Records::statedAgrees(quint64 at, const Record& r)
{
    const std::optional<StatedBytes> stated = StatedLength(r.type, r.data, m_biff8);
    const quint32 n = quint32(r.data.size());
    if (!stated || (stated->atLeast ? n >= stated->bytes : n == stated->bytes))
        return true;
    return lengthRefused(at, r, QStringLiteral("%1 than the %2 its contents take")
                                    .arg(n < stated->bytes ? QLatin1String("fewer") : QLatin1String("more")).arg(stated->bytes));
}

bool Records::lengthRefused(quint64 at, const Record& r, const QString& should)
{
    const QString name = QStringLiteral("%1 record").arg(QLatin1String(m_lengths->find(r.type)->name));
    // A cell's record names its cell too.
    const QString cell = IsCellRecord(r.type) && r.data.size() >= 4
                             ? QStringLiteral(" (the cell at row %1, column %2)").arg(U16(r.data.data()) + 1).arg(U16(r.data.data() + 2) + 1)
                             : QString();
    return damage(at, QStringLiteral("a %1 of %2, %3").arg(name, Bytes(quint32(r.data.size())), should) + cell,
                  QStringLiteral("where its %1 states %2, %3").arg(name, Bytes(quint32(r.data.size())), should) + cell);
}

bool Records::zerosToEnd()
{
    // A stream cut short and filled out with zeros ends its records where they start.
    uchar zeros[512];
    for (quint64 at = m_s.position(); at < m_s.size();) {
        const quint64 n = std::min<quint64>(sizeof zeros, m_s.size() - at);
        if (!m_s.read(zeros, n) || !m_s.charge(qint64(n)))
            return false;
        if (std::any_of(zeros, zeros + n, [](uchar b) { return b != 0; }))
            return false;
        at += n;
    }
    return true;
}

bool Records::unknownType(quint64 at, quint16 type)
{
    const QString name = QStringLiteral("0x%1").arg(QString::number(type, 16).rightJustified(4, u'0').toUpper());
    return damage(at, QStringLiteral("a record of type %1, which no workbook holds: the records read out of step").arg(name),
                  QStringLiteral("where a record of type %1 stands, which no workbook holds: its records are read out of step").arg(name));
}

bool Records::endsWhereItShould()
{
    quint64 at = m_s.position();
    if (at == m_end)
        return true;
    if (m_end < m_s.size())
        return damage(at - 4, QStringLiteral("the last EOF record of a substream ending before byte %1, where the next substream starts").arg(m_end),
                      QStringLiteral("where its records end before byte %1, where the next sheet starts").arg(m_end));
    // Past the last substream: a writer's padding, zeros to the stream's end.
    uchar zeros[512];
    while (at < m_end) {
        const quint64 n = std::min<quint64>(sizeof zeros, m_end - at);
        if (!m_s.read(zeros, n) || !m_s.charge(qint64(n)))
            return false;
        for (quint64 k = 0; k < n; ++k)
            if (zeros[k] != 0)
                return damage(at + k, QStringLiteral("bytes after the last EOF record of the stream, which ends at byte %1").arg(m_end),
                              QStringLiteral("where more follows the end of its records, up to the stream's end at byte %1").arg(m_end));
        at += n;
    }
    return true;
}

bool Records::eofWithBytes(const Record& r)
{
    const quint64 at = m_s.position() - 4 - r.data.size();
    m_damage = WorkbookError::make(WorkbookError::Kind::Damaged,
                                   QStringLiteral("an EOF record carrying %1 bytes, at byte %2 of the stream \"%3\"")
                                       .arg(r.data.size()).arg(at).arg(m_s.name()),
                                   QStringLiteral("the file is damaged or incomplete in the stream \"%1\" at byte %2")
                                       .arg(m_s.name()).arg(at));
    m_damaged = true;
    return false;
}

namespace {

// Work units for a sheet or a number format kept from the globals.
constexpr qint64 kEntryUnits = 256;
// Work units for Johab's table of KS X 1001 beside its decoder: some 8,700 characters more.
constexpr qint64 kJohabUnits = qint64(1) << 16;

// Johab: two bytes a character past ASCII. A Hangul syllable or letter packs its initial, medial
// and final in five bits each; symbols and Hanja are KS X 1001's, in rows laid out two to a lead
// byte. The five-bit codes' places among the letters (kNone: no letter; kFill: the letter left out):
constexpr uchar kNone = 0xFF, kFill = 0xFE;
constexpr uchar kInitial[32] = {kNone, kFill, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18,
                                kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone, kNone};
constexpr uchar kMedial[32] = {kNone, kNone, kFill, 0, 1, 2, 3, 4, kNone, kNone, 5, 6, 7, 8, 9, 10,
                               kNone, kNone, 11, 12, 13, 14, 15, 16, kNone, kNone, 17, 18, 19, 20, kNone, kNone};
constexpr uchar kFinal[32] = {kNone, kFill, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14,
                              15, 16, kNone, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, kNone, kNone};
// A letter alone, as a compatibility letter (U+3131 on): an initial, a final.
constexpr char16_t kInitialLetter[19] = {0x3131, 0x3132, 0x3134, 0x3137, 0x3138, 0x3139, 0x3141, 0x3142, 0x3143, 0x3145,
                                         0x3146, 0x3147, 0x3148, 0x3149, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr char16_t kFinalLetter[28] = {0, 0x3131, 0x3132, 0x3133, 0x3134, 0x3135, 0x3136, 0x3137, 0x3139, 0x313A,
                                       0x313B, 0x313C, 0x313D, 0x313E, 0x313F, 0x3140, 0x3141, 0x3142, 0x3144, 0x3145,
                                       0x3146, 0x3147, 0x3148, 0x314A, 0x314B, 0x314C, 0x314D, 0x314E};
constexpr int kKsRows = 0x7D - 0x21 + 1;

// KS X 1001's characters by row (0x21-0x7D) and column (0x21-0x7E), from Windows-949's decoder;
// empty when there is none.
std::vector<char16_t> KsX1001()
{
    QStringDecoder decoder("windows-949", QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        return {};
    std::vector<char16_t> table(size_t(kKsRows) * 94, 0);
    for (int row = 0; row < kKsRows; ++row) {
        QByteArray bytes;
        for (int column = 0; column < 94; ++column)
            bytes.append(char(0xA1 + row)).append(char(0xA1 + column));
        const QString all = decoder.decode(bytes);
        for (int column = 0; column < 94; ++column) {
            QString one = all.size() == 94 ? QString(all[column]) : QString(decoder.decode(bytes.mid(2 * column, 2)));
            if (one.size() == 1 && one[0] != QChar::ReplacementCharacter)
                table[size_t(row * 94 + column)] = one[0].unicode();
        }
    }
    return table;
}

// The character of a Johab pair; 0 where it names none.
char16_t JohabCharacter(uchar lead, uchar trail, const std::vector<char16_t>& ks)
{
    if (lead < 0xD8) {
        const unsigned code = (unsigned(lead) << 8) | trail;
        const uchar i = kInitial[(code >> 10) & 31], m = kMedial[(code >> 5) & 31], f = kFinal[code & 31];
        if (i == kNone || m == kNone || f == kNone)
            return 0;
        if (i == kFill && m == kFill)
            return f == kFill ? char16_t(0x3000) : kFinalLetter[f];
        if (i == kFill)
            return f == kFill ? char16_t(0x314F + m) : 0;
        if (m == kFill)
            return f == kFill ? kInitialLetter[i] : 0;
        return char16_t(0xAC00 + (i * 21 + m) * 28 + (f == kFill ? 0 : f));
    }
    // KS X 1001 past its Hangul: symbols after lead D9, Hanja after E0; the compatibility letters
    // of row 0x24 are the Hangul area's.
    if (lead == 0xD8 || lead == 0xDF || lead > 0xF9 || trail < 0x31 || (trail >= 0x7F && trail < 0x91) || trail == 0xFF
        || (lead == 0xDA && trail >= 0xA1 && trail <= 0xD3))
        return 0;
    const int pair = lead < 0xE0 ? 2 * (lead - 0xD9) : 2 * lead - 0x197;
    const int at = trail < 0x91 ? trail - 0x31 : trail - 0x43;
    const int row = pair + (at < 94 ? 0 : 1), column = at < 94 ? at : at - 94;
    return row < kKsRows ? ks[size_t(row * 94 + column)] : char16_t(0);
}

} // namespace

struct CodePage::Decoder {
    enum class Kind { Table, Johab, Converter } kind = Kind::Table;
    ByteTable table{};
    std::vector<char16_t> ks;              // Johab
    mutable QStringDecoder converter;      // each text decoded on its own
};

CodePage::CodePage()
{
    qint64 work = 0;
    set(1252, work);
}

bool CodePage::set(int number, qint64& work)
{
    work = 0;
    if (auto it = m_made.find(number); it != m_made.end()) {
        m_current = it->second;
        return true;
    }
    const std::optional<PageDecoder> page = DecoderOf(number);
    if (!page)
        return false;
    auto decoder = std::make_shared<Decoder>();
    work = kDecoderUnits;
    if (page->name == "johab") {
        decoder->kind = Decoder::Kind::Johab;
        decoder->ks = KsX1001();
        work += kJohabUnits;
        if (decoder->ks.empty())
            return false;
    } else if (const ByteTable* table = page->multiByte ? nullptr : SingleByteTable(number)) {
        decoder->table = *table;
    } else {
        decoder->kind = Decoder::Kind::Converter;
        decoder->converter = QStringDecoder(page->name.constData(), QStringConverter::Flag::Stateless);
        if (!decoder->converter.isValid())
            return false;
    }
    m_made.emplace(number, decoder);
    m_current = std::move(decoder);
    return true;
}

QString CodePage::decode(const uchar* p, size_t n) const
{
    const Decoder& d = *m_current;
    switch (d.kind) {
    case Decoder::Kind::Table: {
        QString out(qsizetype(n), Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        for (size_t i = 0; i < n; ++i)
            o[i] = d.table[p[i]];
        return out;
    }
    case Decoder::Kind::Johab: {
        QString out(qsizetype(n), Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        qsizetype k = 0;
        for (size_t i = 0; i < n; ++i) {
            if (p[i] < 0x80) {
                o[k++] = p[i];
            } else if (i + 1 < n) {
                const char16_t c = JohabCharacter(p[i], p[i + 1], d.ks);
                o[k++] = c ? c : char16_t(0xFFFD);
                if (c || p[i] < 0xD8)
                    ++i;   // an unknown pair in the Hangul area is passed over whole
            } else {
                o[k++] = 0xFFFD;
            }
        }
        out.truncate(k);
        return out;
    }
    case Decoder::Kind::Converter:
        return d.converter.decode(QByteArrayView(reinterpret_cast<const char*>(p), qsizetype(n)));
    }
    return QString();
}

QString Biff8String(const std::vector<uchar>& d, size_t at, bool longLength)
{
    size_t need = longLength ? 3 : 2;
    if (at + need > d.size())
        return QString();
    quint32 count = longLength ? U16(d.data() + at) : d[at];
    quint8 flags = d[at + (longLength ? 2 : 1)];
    size_t p = at + need;
    if (flags & 0x08) p += 2;   // rich-text run count
    if (flags & 0x04) p += 4;   // phonetic size
    QString out;
    if (flags & 0x01) {
        for (quint32 i = 0; i < count && p + 2 <= d.size(); ++i, p += 2)
            out += QChar(char16_t(U16(d.data() + p)));
    } else if (p < d.size()) {
        // compressed: the low byte of UTF-16
        out = QString::fromLatin1(reinterpret_cast<const char*>(d.data() + p), qsizetype(std::min<size_t>(count, d.size() - p)));
    }
    return out;
}

QString Biff5String(const CodePage& codePage, const std::vector<uchar>& d, size_t at, bool longLength)
{
    const size_t from = at + (longLength ? 2 : 1);
    if (from > d.size())
        return QString();
    const size_t count = longLength ? U16(d.data() + at) : d[at];
    return codePage.decode(d.data() + from, std::min(count, d.size() - from));
}

bool Continued::skip(quint64 n)
{
    while (n > 0) {
        while (m_off >= m_data.size())
            if (!nextRecord())
                return false;
        const quint64 take = std::min<quint64>(n, m_data.size() - m_off);
        m_off += size_t(take);
        n -= take;
    }
    return true;
}

bool Continued::chars(quint32 count, bool high, QString& out, Layout& layout)
{
    while (count > 0) {
        const size_t left = m_data.size() - m_off;
        if (left == 0 || (high && left == 1)) {
            // The record ends, between two characters or inside one.
            const bool split = left == 1;
            const bool full = m_data.size() >= kMaxRecordData;
            const uchar low = split ? m_data[m_off++] : 0;
            if (!nextRecord())
                return false;
            if (layout == Layout::Unknown)
                layout = full && (split || (!high && !m_data.empty() && m_data[0] > 1)) ? Layout::Unflagged : Layout::Flagged;
            if (layout == Layout::Flagged) {
                // Each record starts with the flags of the characters in it; none is split.
                if (split || m_data.empty() || m_data[0] > 1)
                    return false;
                high = m_data[0] & 1;
                m_off = 1;
                continue;
            }
            if (!full)
                return false;
            if (split) {
                uchar upper = 0;
                if (!byte(upper))
                    return false;
                out += QChar(char16_t(low | (upper << 8)));
                --count;
            }
            continue;
        }
        const size_t width = high ? 2 : 1;
        const size_t take = std::min<size_t>(count, left / width);
        const uchar* p = m_data.data() + m_off;
        if (high) {
            const qsizetype at = out.size();
            out.resize(at + qsizetype(take));
            char16_t* o = reinterpret_cast<char16_t*>(out.data()) + at;
            for (size_t i = 0; i < take; ++i)
                o[i] = char16_t(U16(p + 2 * i));
        } else {
            out += QLatin1StringView(reinterpret_cast<const char*>(p), qsizetype(take));   // the low bytes
        }
        m_off += take * width;
        count -= quint32(take);
    }
    return true;
}

bool Continued::bytes(quint32 count, QByteArray& out)
{
    while (count > 0) {
        while (m_off >= m_data.size())
            if (!nextRecord())
                return false;
        const size_t take = std::min<size_t>(count, m_data.size() - m_off);
        out.append(reinterpret_cast<const char*>(m_data.data() + m_off), qsizetype(take));
        m_off += take;
        count -= quint32(take);
    }
    return true;
}

bool Continued::nextRecord()
{
    if (m_ended)
        return false;
    if (!m_records.next(m_next)) {
        m_ended = true;
        return false;
    }
    if (m_next.type != kContinue) {
        m_records.unread(m_next);
        m_ended = true;
        return false;
    }
    std::swap(m_data, m_next.data);   // both buffers kept for the records to come
    m_off = 0;
    return true;
}

namespace {

// A BIFF8 text going on past its record `first`, its characters from `from`, read in `layout` (told
// and set when Unknown) into `text`; `whole` tells whether what the records hold ends with it: the
// characters, the runs and extended data `tail` bytes long, and a RSTRING's runs after them.
bool ContinuedText(Records& records, std::vector<uchar> first, size_t from, quint32 count, bool high, quint64 tail,
                   bool runsAfter, Continued::Layout& layout, QString& text, bool& whole)
{
    Continued in(records, std::move(first));
    text.resize(0);
    text.reserve(qsizetype(count));
    if (!in.skip(from) || !in.chars(count, high, text, layout))
        return false;
    quint32 runs = 0;
    whole = in.skip(tail) && (!runsAfter || (in.u16(runs) && in.skip(quint64(runs) * 4))) && in.atEnd();
    return true;
}

} // namespace

bool CellText(Records& records, const Globals& g, std::vector<uchar>& record, size_t at, QString* out, bool runsAfter)
{
    const std::vector<uchar>& d = record;
    if (at + 2 > d.size())
        return false;
    const quint32 count = U16(d.data() + at);
    if (count == 0) {
        if (out)
            out->clear();
        return true;
    }
    if (g.biff8) {
        if (at + 3 > d.size())
            return false;
        const quint8 flags = d[at + 2];
        const size_t from = at + 3 + (flags & 0x08 ? 2 : 0) + (flags & 0x04 ? 4 : 0);
        if (from > d.size())
            return false;
        const quint64 tail = (flags & 0x08 ? quint64(U16(d.data() + at + 3)) * 4 : 0)
                             + (flags & 0x04 ? U32(d.data() + at + 3 + (flags & 0x08 ? 2 : 0)) : 0);
        const quint64 end = from + quint64(count) * (flags & 0x01 ? 2 : 1);
        if (end <= d.size()) {
            // Whole in its record, with what its record holds after it.
            if (end + tail > d.size() || (runsAfter && (end + tail + 2 > d.size()
                                                        || end + tail + 2 + quint64(U16(d.data() + end + tail)) * 4 > d.size())))
                return false;
            if (out)
                *out = Biff8String(d, at, true);
            return true;
        }
        // Read on in the layout the first continuation tells; the text, with what follows it in
        // its records, must end where they do, whichever layout it is in.
        Continued::Layout layout = Continued::Layout::Unknown;
        QString text;
        bool whole = false;
        if (!ContinuedText(records, std::move(record), from, count, flags & 0x01, tail, runsAfter, layout, text, whole) || !whole)
            return false;
        if (out)
            *out = std::move(text);
        return true;
    }
    if (at + 2 + count <= d.size()) {
        // A RSTRING's runs after it: a count, then two bytes a run.
        const size_t end = at + 2 + count;
        if (runsAfter && (end + 1 > d.size() || end + 1 + size_t(d[end]) * 2 > d.size()))
            return false;
        if (out)
            *out = g.codePage.decode(d.data() + at + 2, count);
        return true;
    }
    // Read on: the 8-bit characters go on in the CONTINUE records, decoded as one text (a character
    // of two bytes may be split between records).
    Continued in(records, std::move(record));
    QByteArray bytes;
    bytes.reserve(qsizetype(count));
    if (!in.skip(at + 2) || !in.bytes(count, bytes))
        return false;
    if (out)
        *out = g.codePage.decode(reinterpret_cast<const uchar*>(bytes.constData()), size_t(bytes.size()));
    return true;
}

QString ErrorCode(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    default: return QStringLiteral("#N/A");
    }
}

void Globals::settle()
{
    starts.clear();
    for (const BoundSheet& b : sheets)
        starts.push_back(b.offset);
    std::sort(starts.begin(), starts.end());
    xfShows.resize(xfFormats.size());
    for (size_t k = 0; k < xfFormats.size(); ++k) {
        auto it = customFormats.constFind(xfFormats[k]);
        xfShows[k] = it != customFormats.cend() ? it.value() : FormatById(xfFormats[k]);
    }
}

namespace {

// False when the table is broken (`at` the string it breaks at, from 1; 0 before the first), or
// (`full` set) holds more than the table may.
bool ReadSharedStrings(Continued& in, Globals& g, quint32& at, bool& full)
{
    at = 0;
    quint32 total = 0, unique = 0;
    if (!in.u32(total) || !in.u32(unique))
        return false;
    QString text;
    for (quint32 i = 0; i < unique; ++i) {
        at = i + 1;
        quint32 count = 0, runs = 0, ext = 0;
        uchar flags = 0;
        if (!in.u16(count) || !in.byte(flags))
            return false;
        if ((flags & 0x08) && !in.u16(runs))
            return false;
        if ((flags & 0x04) && !in.u32(ext))
            return false;
        text.resize(0);
        text.reserve(qsizetype(count));
        Continued::Layout layout = Continued::Layout::Unknown;
        if (!in.chars(count, flags & 0x01, text, layout) || !in.skip(quint64(runs) * 4 + ext))
            return false;
        if (!g.strings.add(text)) {
            full = true;
            return false;
        }
    }
    return true;
}

} // namespace

bool ReadGlobals(CompoundFile::Stream& s, Globals& g, WorkbookError& error)
{
    // What the lists hold, counted as they grow; false, with `error` set, past the budget.
    auto hold = [&](qint64 bytes) {
        if (g.lists.add(bytes))
            return true;
        error = OverBudget();
        return false;
    };
    Records records(s);
    Record r;
    if (!records.next(r) || r.type != kBof || r.data.size() < 4) {
        error = records.failure(QStringLiteral("the workbook stream does not start with BOF"));
        return false;
    }
    quint16 version = U16(r.data.data());
    g.biff8 = version == 0x0600;
    if (version != 0x0600 && version != 0x0500) {
        error = WorkbookError::make(WorkbookError::Kind::NotWorkbook, QStringLiteral("an unsupported BIFF version"),
                                    QStringLiteral("the workbook is saved in an Excel format that cannot be read"));
        return false;
    }
    records.lengths(&kGlobalsLengths, g.biff8, true);
    for (;;) {
        if (!records.next(r)) {
            error = records.failure(QStringLiteral("the workbook globals end too soon"));
            return false;
        }
        const auto& d = r.data;
        if (g.sheets.size() > size_t(limits::kListEntries) || g.xfFormats.size() > size_t(limits::kListEntries)
            || g.customFormats.size() > limits::kListEntries) {
            error = Damaged(QStringLiteral("too many sheets or formats"));
            return false;
        }
        switch (r.type) {
        case kEof: {
            g.settle();
            // Globals that list no sheet end the stream (but for a writer's padding): records after
            // them are the globals read out of step past their list of sheets.
            if (g.starts.empty() && !records.endsWhereItShould()) {
                error = records.failure(QString());
                return false;
            }
            // The first sheet's substream starts where the globals end.
            const quint64 end = records.position();
            if (!g.starts.empty() && g.starts.front() != end) {
                const QString first = QStringLiteral("the first sheet's start at byte %1").arg(g.starts.front());
                const QString side = g.starts.front() < end ? QStringLiteral("after ") : QStringLiteral("before ");
                records.damage(end - 4, QStringLiteral("the globals' EOF record ending them ") + side + first,
                               QStringLiteral("where they end ") + side + first);
                error = records.failure(QString());
                return false;
            }
            return true;
        }
        case kFilePass:
            g.password = true;
            return true;   // everything after it is encrypted
        case kDateMode:
            g.date1904 = U16(d.data()) == 1;
            break;
        case kCodePage:
            if (!g.biff8) {
                const int number = U16(d.data());
                qint64 work = 0;
                if (!g.codePage.set(number, work)) {
                    error = WorkbookError::make(WorkbookError::Kind::Damaged,
                                                QStringLiteral("the workbook's code page %1 cannot be read").arg(number),
                                                QStringLiteral("the workbook's text is in code page %1, which cannot be read")
                                                    .arg(number));
                    return false;
                }
                if (!records.charge(work)) {
                    error = records.failure(QString());
                    return false;
                }
            }
            break;
        case kWindow1:
            g.activeTab = U16(d.data() + 10);
            break;
        case kBoundSheet:
        case kFormat:
            // A sheet or a format costs what keeping it takes besides its record: its name or code
            // made, the lists and the workbook's list of names grown.
            if (!records.charge(kEntryUnits)) {
                error = records.failure(QString());
                return false;
            }
            if (r.type == kFormat) {
                QString code = g.biff8 ? Biff8String(d, 2, true) : Biff5String(g.codePage, d, 2, false);
                // A format id given again replaces the one before.
                NumberFormat format = FormatByCode(code);
                const quint16 id = U16(d.data());
                if (auto it = g.customFormats.constFind(id); it != g.customFormats.cend())
                    g.lists.remove(HashEntryBytes<int, NumberFormat>() + it.value().heldBeyond());
                if (!hold(HashEntryBytes<int, NumberFormat>() + format.heldBeyond()))
                    return false;
                g.customFormats.insert(id, std::move(format));
            } else {
                BoundSheet b;
                b.offset = U32(d.data());
                b.type = d[5];
                b.name = g.biff8 ? Biff8String(d, 6, false) : Biff5String(g.codePage, d, 6, false);
                // The sheet, and its name and place in the workbook's lists and among the substreams.
                if (!hold(ListItemBytes<BoundSheet>() + HeldBytes(b.name) + ListItemBytes<QString>() + 2 * ListItemBytes<quint32>()))
                    return false;
                g.sheets.push_back(b);
            }
            break;
        case kXf:
            // Its format, and whether it shows a date.
            if (!hold(ListItemBytes<quint16>() + ListItemBytes<NumberFormat>()))
                return false;
            g.xfFormats.push_back(U16(d.data() + 2));
            break;
        case kSst:
            if (g.biff8) {
                // Read as a stream, one record held at a time, whatever the count of CONTINUE
                // records after it; its strings end where the record they end in does.
                const quint64 sstAt = records.position() - d.size() - 4;
                Continued in(records, std::move(r.data));
                bool full = false;
                quint32 at = 0;
                if (!ReadSharedStrings(in, g, at, full)) {
                    const QString string = at > 0 ? QStringLiteral(", at string %1").arg(at) : QString();
                    error = full ? StringsTooLarge()
                                 : DamagedAt(records.failure(QStringLiteral("the shared string table is broken") + string),
                                             QStringLiteral("in its shared strings") + string);
                    return false;
                }
                if (in.recordLeft()) {
                    records.damage(sstAt, QStringLiteral("a SST record holding more than its %1 strings, in it or a CONTINUE record after it")
                                              .arg(g.strings.count()),
                                   QStringLiteral("where its SST record holds more than its %1 strings, in it or a CONTINUE record after it")
                                       .arg(g.strings.count()));
                    error = records.failure(QString());
                    return false;
                }
                if (!in.drain()) {
                    error = records.failure(QString());
                    return false;
                }
            }
            break;
        default:
            break;
        }
    }
}

namespace {

// The type a sheet's BOF record gives its stream.
enum : quint16 { kModuleStream = 0x0006, kWorksheetStream = 0x0010, kChartStream = 0x0020, kMacroStream = 0x0040 };

// What a sheet of a stream's type is, as the list of sheets skipped names it.
QString SheetKindOf(quint16 stream)
{
    switch (stream) {
    case kChartStream: return SheetKindText(SheetKind::Chart);
    case kMacroStream: return SheetKindText(SheetKind::MacroSheet);
    case kModuleStream: return SheetKindText(SheetKind::Module);
    default: return SheetKindText(SheetKind::Other);
    }
}

// Whether the worksheet stream whose BOF `records` has just given is a dialog sheet's, as its WSBOOL
// record says; read up to the records that come after it in a sheet (its cells' rectangle, rows,
// cells, its window) and never past `end`, where the next sheet starts.
bool DialogSheet(Records& records, quint64 end)
{
    Record r;
    while (records.position() < end && records.next(r)) {
        if (r.type == kWsBool)
            return r.data.size() >= 2 && (r.data[0] & 0x10);
        if (r.type == kBof || r.type == kEof || r.type == kDimension || r.type == kRow || r.type == kWindow2 || IsCellRecord(r.type))
            return false;
    }
    return false;
}

} // namespace

bool ListWorksheets(CompoundFile* cf, const CompoundFile::Entry& entry, const Globals& g, QStringList& names,
                    std::vector<quint32>& offsets, QList<Workbook::SkippedSheet>& skipped, int& active,
                    QString& activeKind, WorkbookError& error)
{
    // Each sheet starts at a place of its own: sheets sharing one would each read it again.
    std::vector<size_t> byPlace(g.sheets.size());
    for (size_t k = 0; k < byPlace.size(); ++k)
        byPlace[k] = k;
    std::sort(byPlace.begin(), byPlace.end(),
              [&](size_t a, size_t b) { return g.sheets[a].offset < g.sheets[b].offset; });
    for (size_t k = 1; k < byPlace.size(); ++k) {
        const BoundSheet& one = g.sheets[std::min(byPlace[k - 1], byPlace[k])];
        const BoundSheet& other = g.sheets[std::max(byPlace[k - 1], byPlace[k])];
        if (one.offset == other.offset) {
            error = DamagedAt(Damaged(QStringLiteral("the sheets \"%1\" and \"%2\" start at one place in the workbook stream, byte %3")
                                          .arg(one.name, other.name).arg(one.offset)),
                              QStringLiteral("where the sheets \"%1\" and \"%2\" start at one place").arg(one.name, other.name));
            return false;
        }
    }
    // A sheet is what its own stream says it is, whatever the list of sheets calls it: a
    // worksheet's stream is read as a worksheet; a chart, a macro sheet, a module or a dialog sheet
    // (a worksheet's stream marked so) is passed over, and named among the sheets skipped. A
    // stream that cannot be told is taken as the list says (a worksheet then failing where it is
    // read).
    CompoundFile::Stream peek;
    Records peekRecords(peek);
    const bool peekOpen = peek.open(cf, entry);
    peekRecords.lengths(&kSheetLengths, g.biff8, false);
    active = -1;
    activeKind = SheetKindText(SheetKind::Other);
    for (size_t k = 0; k < g.sheets.size(); ++k) {
        const BoundSheet& b = g.sheets[k];
        // Where the next sheet starts: a sheet's records are looked at up to there at most.
        const auto after = std::upper_bound(byPlace.begin(), byPlace.end(), b.offset,
                                            [&](quint32 offset, size_t s) { return offset < g.sheets[s].offset; });
        const quint64 end = after == byPlace.end() ? peek.size() : g.sheets[*after].offset;
        peekRecords.endAt(end);
        Record bof;
        const quint16 stream = peekOpen && peekRecords.seek(b.offset) && peekRecords.next(bof) && bof.type == kBof && bof.data.size() >= 4
                                   ? U16(bof.data.data() + 2) : 0;
        const bool dialog = stream == kWorksheetStream && DialogSheet(peekRecords, end);
        if (peek.stopped()) {
            error = peek.failure(QString());
            return false;
        }
        QString kind;
        if (dialog)
            kind = SheetKindText(SheetKind::DialogSheet);
        else if (stream == 0 ? b.type != 0 : stream != kWorksheetStream)
            kind = SheetKindOf(stream != 0 ? stream : b.type == 2 ? kChartStream : b.type == 1 ? kMacroStream
                                                                 : b.type == 6 ? kModuleStream : 0);
        if (!kind.isEmpty()) {
            if (int(k) == g.activeTab)
                activeKind = kind;
            skipped.append({b.name, kind});
            continue;
        }
        if (int(k) == g.activeTab) {
            active = int(names.size());
            activeKind.clear();
        }
        names.append(b.name);
        offsets.push_back(b.offset);
    }
    return true;
}

} // namespace mendora::xls
