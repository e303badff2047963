#pragma once
// The BIFF records of an .xls workbook stream, Excel 5/95 (BIFF5) and Excel 97 on (BIFF8): the
// record reader, text in either version (8-bit text in the workbook's code page, BIFF8's
// compressed or two-byte characters), the shared string table read on through its CONTINUE
// records as a stream, and the workbook globals (sheets, active tab, date system, formats).
#include "platform/workbook/WorkbookFormats.h"
#include "platform/workbook/xls/CompoundFile.h"

#include <QHash>
#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace mendora::xls {

enum : quint16 {
    kFormula = 0x0006, kEof = 0x000A, kFilePass = 0x002F, kDateMode = 0x0022, kContinue = 0x003C,
    kWindow1 = 0x003D, kCodePage = 0x0042, kBoundSheet = 0x0085, kDimension = 0x0200,
    kBoolErr = 0x0205, kString = 0x0207, kFormat = 0x041E, kXf = 0x00E0, kBof = 0x0809,
    kSst = 0x00FC, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204,
    kRString = 0x00D6, kBlank = 0x0201, kMulBlank = 0x00BE, kWsBool = 0x0081, kRow = 0x0208, kWindow2 = 0x023E,
};

// Whether a record of that type holds cells.
inline bool IsCellRecord(quint16 type)
{
    switch (type) {
    case kNumber: case kRk: case kMulRk: case kMulBlank: case kBlank: case kLabelSst: case kLabel:
    case kRString: case kBoolErr: case kFormula:
        return true;
    default:
        return false;
    }
}

struct Record {
    quint16 type = 0;
    std::vector<uchar> data;
};

// The data a record of a type holds, in each version: exactly so many bytes; at least so many, the
// bytes past what is read left unread; or at least so many and then as many as its own contents
// state (the lengths of its text, its formula's tokens, its list; see StatedLength). kNoRule: no
// rule in that version. And its name, which a refusal gives it.
struct RecordLength {
    static constexpr quint16 kNoRule = 0xFFFF;
    enum Kind : quint8 { Exact, AtLeast, Stated };
    quint16 type = 0;
    const char* name = nullptr;
    quint16 biff8 = kNoRule, biff5 = kNoRule;
    Kind kind = Exact;
};

// The bytes a record's contents state it holds: its text, runs, tokens and what they keep after
// them, the entries of its list. `atLeast`: it may hold more (a writer's padding), or, past its
// length, its contents run on past it and so many is what they take at least.
struct StatedBytes {
    quint32 bytes = 0;
    bool atLeast = false;
};
// What `data` of a record of `type` with a Stated rule states, in the version; nothing where its
// contents cannot tell: a text going on in CONTINUE records (read and checked with them), a
// formula holding a token whose length the reader does not know.
std::optional<StatedBytes> StatedLength(quint16 type, const std::vector<uchar>& data, bool biff8);

// The record types a workbook's stream holds from Excel 5/95 on, as the format lists them, in runs
// that take in the few gaps among them: a record of any other type (0x0000, an older version's cell,
// a type of no page the format uses) is the stream read out of step. The future records (0x08xx)
// and a chart's (0x10xx) are taken whole.
struct TypeRun {
    quint16 first, last;
};
inline constexpr TypeRun kKnownTypes[] = {
    {0x0006, 0x0006}, {0x000A, 0x000A}, {0x000C, 0x001D}, {0x0022, 0x0023}, {0x0026, 0x002B}, {0x002F, 0x002F},
    {0x0031, 0x0031}, {0x0033, 0x0033}, {0x003C, 0x003D}, {0x0040, 0x0042}, {0x004D, 0x004D}, {0x0050, 0x0052},
    {0x0055, 0x0055}, {0x0059, 0x0063}, {0x007D, 0x007D}, {0x007F, 0x009E}, {0x00A0, 0x00A1}, {0x00A9, 0x00A9},
    {0x00AB, 0x00AB}, {0x00AE, 0x00B9}, {0x00BC, 0x00FF}, {0x0100, 0x0103}, {0x0122, 0x0122}, {0x0137, 0x0154},
    {0x015F, 0x0162}, {0x0191, 0x0198}, {0x01A5, 0x01A5}, {0x01A9, 0x01C2}, {0x0200, 0x0208}, {0x020B, 0x020B},
    {0x0221, 0x0221}, {0x0225, 0x0225}, {0x0236, 0x0236}, {0x023E, 0x023E}, {0x027E, 0x027E}, {0x0293, 0x0293},
    {0x0406, 0x0406}, {0x0418, 0x0418}, {0x041E, 0x041E}, {0x043C, 0x043C}, {0x04BC, 0x04BC}, {0x0800, 0x08FF},
    {0x1000, 0x10FF},
};
inline constexpr size_t kKnownTypeRuns = std::size(kKnownTypes);

// A table of record lengths. Beside the entries, each version's rules packed one to a word by the
// whole type, which the reading of every record looks up (see Records): the length and its kind,
// whether the type has a rule, and whether it is a type a workbook holds at all.
class RecordLengths {
public:
    // Every type past the last a workbook holds (a chart's, under 0x1100) is unknown.
    static constexpr quint16 kTypes = 0x1100;
    static constexpr quint32 kLength = 0x3FFF, kExact = 1u << 14, kStated = 1u << 15, kRuled = 1u << 16,
                             kKnown = 1u << 17;

    template <size_t N>
    consteval explicit RecordLengths(const RecordLength (&lengths)[N]) : m_list(lengths), m_size(N)
    {
        for (size_t k = 0; k < kKnownTypeRuns; ++k)
            for (quint32 t = kKnownTypes[k].first; t <= kKnownTypes[k].last; ++t)
                m_rules[0][t] = m_rules[1][t] = kKnown;
        for (size_t k = 0; k < N; ++k) {
            const RecordLength& l = lengths[k];
            for (size_t j = 0; j < k; ++j)
                if (lengths[j].type == l.type)
                    throw "a record type given twice";
            if (l.type >= kTypes || !(m_rules[0][l.type] & kKnown))
                throw "a rule for a type no workbook holds";
            for (int v = 0; v < 2; ++v) {
                const quint16 need = v == 0 ? l.biff8 : l.biff5;
                if (need == RecordLength::kNoRule)
                    continue;
                if (need > kLength)
                    throw "a record length past what a rule holds";
                m_rules[v][l.type] = kKnown | kRuled | (l.kind == RecordLength::Exact ? kExact : 0)
                                     | (l.kind == RecordLength::Stated ? kStated : 0) | need;
            }
        }
    }
    // The entry of `type`; null when the table has none.
    const RecordLength* find(quint16 type) const
    {
        for (size_t k = 0; k < m_size; ++k)
            if (m_list[k].type == type)
                return &m_list[k];
        return nullptr;
    }
    // The version's rules, by type (below kTypes).
    const quint32* rules(bool biff8) const { return m_rules[biff8 ? 0 : 1]; }

private:
    const RecordLength* m_list;
    size_t m_size;
    quint32 m_rules[2][kTypes] = {};
};

// What the records of the workbook globals and of a sheet's substream hold, by type.
extern const RecordLengths kGlobalsLengths;
extern const RecordLengths kSheetLengths;

// Records with one record of look-ahead. Each record read counts kRecordUnits on the workbook's
// work meter beside its bytes (what taking it in and making its cell costs). Every record is read
// within the records of its substream, so that no stated length moves the reading out of step
// without a word: a record whose type has a length of its own (see lengths()) and states another,
// one whose length disagrees with what its own contents state, one of a type no workbook holds
// (read out of step after a record whose length lies), or one that runs past where its substream
// ends (the next substream's start, or the stream's end), stops the reading there as damage, named
// by its byte (see stopped()). So does an EOF record that carries bytes: it is the stream read out
// of step, never the end of what the records hold.
class Records {
public:
    static constexpr qint64 kRecordUnits = 32;

    explicit Records(CompoundFile::Stream& s) : m_s(s), m_end(s.size()) {}
    bool next(Record& r)
    {
        if (m_has) {
            std::swap(r, m_back);
            m_has = false;
            return true;
        }
        if (m_damaged || !read(r) || !m_s.charge(kRecordUnits))
            return false;
        return r.type != kEof || r.data.empty() || eofWithBytes(r);
    }
    void unread(Record& r)
    {
        std::swap(m_back, r);
        m_has = true;
    }
    bool seek(quint64 to)
    {
        m_has = false;
        m_damaged = false;
        return m_s.seek(to);
    }
    // The lengths the records' types hold, in the workbook's version; `globals`: the records are
    // the workbook globals' (which a refusal names).
    void lengths(const RecordLengths* table, bool biff8, bool globals)
    {
        m_lengths = table;
        m_rules = table->rules(biff8);
        m_biff8 = biff8;
        m_globals = globals;
    }
    // Where the substream read ends: the next one's start, or the stream's end (the default).
    void endAt(quint64 end) { m_end = std::min<quint64>(end, m_s.size()); }
    quint64 end() const { return m_end; }
    quint64 position() const { return m_s.position(); }
    quint64 size() const { return m_s.size(); }
    const QString& streamName() const { return m_s.name(); }
    bool charge(qint64 units) { return m_s.charge(units); }
    // Whether the last failure says its own reason: the work meter's, or damage found where it
    // stands (until the next seek); why a reading failed, `damage` when neither (see CompoundFile).
    bool stopped() const { return m_damaged || m_s.stopped(); }
    WorkbookError failure(const QString& damage) { return m_damaged ? m_damage : m_s.failure(damage); }

    // A substream's last EOF, just read, ends where the substream does; past the last substream
    // only zeros (a writer's padding) may follow it. False, the reading stopped as damage, when
    // its records end elsewhere: a record read out of step that looks like an EOF.
    bool endsWhereItShould();
    // Stops the reading as damage found at byte `at` of the stream: `what` in the reader's terms
    // (for the detail), `where` in the user's (after "at byte N of the stream "…", ").
    Q_DECL_COLD_FUNCTION bool damage(quint64 at, const QString& what, const QString& where);

private:
    // The next record of the stream; false at its end or where a record runs past it.
    bool read(Record& r);
    Q_DECL_COLD_FUNCTION bool eofWithBytes(const Record& r);
    Q_DECL_COLD_FUNCTION bool runsPast(quint64 at, const Record& r, quint32 length);
    Q_DECL_COLD_FUNCTION bool wrongLength(quint64 at, const Record& r, quint32 rule);
    // The check of a record against what its contents state (a Stated rule), out of the way of the
    // cells' records, which have none.
    bool statedAgrees(quint64 at, const Record& r);
    Q_DECL_COLD_FUNCTION bool unknownType(quint64 at, quint16 type);
    // Whether only zeros follow, to the stream's end: its records end, unread past.
    Q_DECL_COLD_FUNCTION bool zerosToEnd();
    // A record of a length its type or contents do not hold (`should`: what it should be).
    Q_DECL_COLD_FUNCTION bool lengthRefused(quint64 at, const Record& r, const QString& should);

    CompoundFile::Stream& m_s;
    Record m_back;
    bool m_has = false;
    bool m_damaged = false;
    bool m_globals = false;
    bool m_biff8 = true;
    const RecordLengths* m_lengths = &kGlobalsLengths;
    const quint32* m_rules = kGlobalsLengths.rules(true);
    quint64 m_end;
    WorkbookError m_damage;
};

// The most data a BIFF8 record holds; a writer goes on in a CONTINUE record only past it.
inline constexpr size_t kMaxRecordData = 8224;

// A record and the CONTINUE records after it read as one stream of bytes, one record held at a
// time (the shared string table, a text longer than its cell's record). BIFF5's 8-bit characters
// simply go on in the next record; BIFF8's go on as a Layout says. The CONTINUE records past what
// is read are left for drain() (or for the records read next, which pass over them).
class Continued {
public:
    // How BIFF8 characters go on in the next record: each record starting with a flags byte of
    // their own, as the format has it; or, as one writer saves a cell's text, with no flags byte,
    // the bytes going on in the width the text started in (a two-byte character may be split
    // between records), every record but the last filled to kMaxRecordData. Unknown: told at the
    // first record they go on in. Unflagged only where the bytes can be nothing else: the record
    // before is full, and it ends inside a two-byte character, or the next one starts with a byte
    // that is no flags byte (neither 0 nor 1) before one-byte characters.
    enum class Layout : quint8 { Unknown, Flagged, Unflagged };

    Continued(Records& records, std::vector<uchar> first) : m_records(records), m_data(std::move(first)) {}

    bool byte(uchar& out)
    {
        while (m_off >= m_data.size())
            if (!nextRecord())
                return false;
        out = m_data[m_off++];
        return true;
    }
    bool u16(quint32& out)
    {
        uchar a, b;
        if (!byte(a) || !byte(b)) return false;
        out = quint32(a) | (quint32(b) << 8);
        return true;
    }
    bool u32(quint32& out)
    {
        quint32 lo, hi;
        if (!u16(lo) || !u16(hi)) return false;
        out = lo | (hi << 16);
        return true;
    }
    bool skip(quint64 n);
    // `count` BIFF8 characters, two-byte ones when `high`, going on in the CONTINUE records as
    // `layout` says (told and set when Unknown). False when they are cut short, a record they go on
    // in does not start as a Flagged layout has it, or an Unflagged one goes on past a record that
    // is not full.
    bool chars(quint32 count, bool high, QString& out, Layout& layout);
    // `count` bytes of BIFF5 text, appended to `out`.
    bool bytes(quint32 count, QByteArray& out);
    // Whether the record at hand holds bytes not yet read.
    bool recordLeft() const { return m_off < m_data.size(); }
    // Whether nothing is left: no byte of the record at hand, no CONTINUE record after it with any.
    bool atEnd()
    {
        while (m_off >= m_data.size())
            if (!nextRecord())
                return true;
        return false;
    }
    // Passes over the CONTINUE records left; false when the work meter stops it.
    bool drain()
    {
        while (nextRecord()) {}
        return !m_records.stopped();
    }

private:
    bool nextRecord();

    Records& m_records;
    std::vector<uchar> m_data;
    Record m_next;
    size_t m_off = 0;
    bool m_ended = false;
};

// The code page of a BIFF5 workbook's 8-bit text (its CODEPAGE record; Windows-1252 when it has
// none). Each page's decoder is made once for the workbook, however often a CODEPAGE record names
// it: a single-byte page as a table of its 256 characters, Johab (1361) by its own rules over a
// table of KS X 1001, UTF-8 and the other multi-byte pages by one decoder kept for the workbook.
class CodePage {
public:
    CodePage();
    // Makes `number` the page of the text that follows; false, with the page unchanged, when no
    // decoder reads it. `work` gets what making its decoder cost in work units (0 when it was made
    // before).
    bool set(int number, qint64& work);
    QString decode(const uchar* p, size_t n) const;

private:
    struct Decoder;
    std::shared_ptr<Decoder> m_current;
    std::map<int, std::shared_ptr<Decoder>> m_made;
};

// A text with a 16-bit (long) or 8-bit (short) character count starting at `at`: BIFF8's with
// its flags byte, BIFF5's as 8-bit characters in `codePage`. Cut at the record's end (a name or a
// format code, which is never longer than its record).
QString Biff8String(const std::vector<uchar>& d, size_t at, bool longLength);
QString Biff5String(const CodePage& codePage, const std::vector<uchar>& d, size_t at, bool longLength);

// An error value's code ("#N/A") from its BIFF number.
QString ErrorCode(quint8 code);

struct BoundSheet {
    QString name;
    quint32 offset = 0;
    int type = 0;   // 0 worksheet
};

// What the workbook globals say.
struct Globals {
    bool biff8 = true;
    bool password = false;
    bool date1904 = false;
    int activeTab = 0;
    CodePage codePage;
    std::vector<BoundSheet> sheets;
    std::vector<quint16> xfFormats;       // per XF: its number format id
    QHash<int, NumberFormat> customFormats;   // format id -> what it shows of a number
    SharedStrings strings;
    std::vector<NumberFormat> xfShows;    // per XF: what it shows (from the two above, once read)
    BudgetShare lists;                    // what the lists of sheets and formats hold, with the
                                          // workbook's lists of sheets made from them

    std::vector<quint32> starts;          // where each sheet's substream starts, in order (settle())

    const NumberFormat& shownByXf(int xf) const
    {
        static const NumberFormat number;
        return xf >= 0 && size_t(xf) < xfShows.size() ? xfShows[size_t(xf)] : number;
    }
    // Where the substream that starts at `offset` ends: where the next one starts, else at the
    // stream's end (`size`).
    quint64 endOf(quint32 offset, quint64 size) const
    {
        const auto next = std::upper_bound(starts.begin(), starts.end(), offset);
        return next == starts.end() ? size : std::min<quint64>(*next, size);
    }
    void settle();
};

// The text of a cell or a formula's result at `at` of `record` (a 16-bit character count first),
// as the version lays it out, read on through the CONTINUE records after the record when it
// states more than the record holds; a RSTRING's formatting runs (`runsAfter`) follow its
// characters. Into `out`, or (null) only checked. False when it is cut short (a continuation
// missing or too short), or when the work meter stops the reading (records.stopped()). `record`'s
// bytes may be taken; `records` has just given it, with no record held back.
bool CellText(Records& records, const Globals& g, std::vector<uchar>& record, size_t at, QString* out, bool runsAfter = false);

// Reads the globals from the start of the workbook stream up to their EOF (or a FILEPASS record,
// after which all is encrypted), counted on the stream's work meter.
bool ReadGlobals(CompoundFile::Stream& s, Globals& g, WorkbookError& error);

// The worksheets of the list of sheets, each as its own stream says (see Workbook::sheetNames):
// their names and places, the sheets passed over, the active tab's index among them (-1 when it is
// none, `activeKind` then saying what it is). False, with `error` set, when two sheets start at one
// place or the reading is stopped.
bool ListWorksheets(CompoundFile* cf, const CompoundFile::Entry& entry, const Globals& g, QStringList& names,
                    std::vector<quint32>& offsets, QList<Workbook::SkippedSheet>& skipped, int& active,
                    QString& activeKind, WorkbookError& error);

} // namespace mendora::xls
