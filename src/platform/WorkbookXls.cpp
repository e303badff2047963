// .xls reading. The workbook stream of the compound file is read here record by record: the
// globals (sheets, active tab, formats, shared strings) once, and each sheet as a stream of rows.
// The compound file is read sector by sector; nothing here holds the whole file or a whole sheet.
//
// FreeXL reads the older BIFF5 workbooks (Excel 5 and 95, with their code pages). It is not used
// for BIFF8: it converts every date cell at opening with a day-by-day loop (a 65,000-row sheet
// with one date column took 15 s to open), holds every cell of the workbook, gives no formula
// results (formula cells read blank), tells booleans and error values as numbers and does not
// say which sheet was active. For BIFF5 the records below supply those.
#include "platform/WorkbookFormats.h"

#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <freexl.h>
#include <cstring>
#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>

namespace mendora {

namespace {

using Kind = WorkbookError::Kind;

WorkbookError Damaged(const QString& detail) { return WorkbookError::make(Kind::Damaged, detail); }

quint16 U16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 U32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr int kMaxRows = 65536;     // the most an .xls sheet holds
constexpr int kMaxColumns = 256;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

// --- compound file ------------------------------------------------------------------------------

class CompoundFile {
public:
    struct Entry {
        QString name;
        int type = 0;        // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
        int nameBytes = 0;   // as stated; a name holds at most 64
        QString freeXlName;  // what FreeXL compares: the stated bytes up to the first nul
    };

    bool open(const QString& path, WorkbookError& error)
    {
        m_file.setFileName(path);
        if (!m_file.open(QIODevice::ReadOnly)) {
            error = WorkbookError::make(Kind::NotFound, m_file.errorString());
            return false;
        }
        m_fileSize = m_file.size();
        uchar h[512];
        if (m_file.read(reinterpret_cast<char*>(h), 512) != 512)
            return bad(error, QStringLiteral("shorter than its header"));
        int shift = U16(h + 0x1E);
        if (shift != 9 && shift != 12)
            return bad(error, QStringLiteral("bad sector size"));
        m_sectorSize = 1 << shift;
        int miniShift = U16(h + 0x20);
        if (miniShift != 6)
            return bad(error, QStringLiteral("bad mini sector size"));
        quint32 fatSectors = U32(h + 0x2C);
        quint32 firstDir = U32(h + 0x30);
        m_miniCutoff = U32(h + 0x38);
        quint32 firstMiniFat = U32(h + 0x3C);
        quint32 miniFatSectors = U32(h + 0x40);
        quint32 difatSector = U32(h + 0x44);
        quint32 difatCount = U32(h + 0x48);
        if (m_miniCutoff != 4096)
            return bad(error, QStringLiteral("bad small-stream cutoff"));
        // The sectors after the header; the last one may be cut short.
        m_sectorsInFile = quint32((quint64(m_fileSize) + quint64(m_sectorSize) - 1) / quint64(m_sectorSize) - 1);
        const quint64 sectorsInFile = m_sectorsInFile;
        if (fatSectors > sectorsInFile || miniFatSectors > sectorsInFile || difatCount > sectorsInFile)
            return bad(error, QStringLiteral("counts past the end of the file"));

        // The sectors that hold the allocation table: 109 in the header, the rest in a chain.
        std::vector<quint32> fatList;
        for (int i = 0; i < 109 && fatList.size() < fatSectors; ++i)
            fatList.push_back(U32(h + 0x4C + 4 * i));
        std::vector<uchar> buf(static_cast<size_t>(m_sectorSize));
        for (quint32 n = 0; n < difatCount && fatList.size() < fatSectors; ++n) {
            if (difatSector >= kEndOfChain || !readSector(difatSector, buf.data()))
                return bad(error, QStringLiteral("broken allocation list"));
            int per = m_sectorSize / 4 - 1;
            for (int i = 0; i < per && fatList.size() < fatSectors; ++i)
                fatList.push_back(U32(buf.data() + 4 * i));
            difatSector = U32(buf.data() + 4 * per);
        }
        if (fatList.size() < fatSectors)
            return bad(error, QStringLiteral("allocation table incomplete"));
        m_fat.reserve(size_t(fatSectors) * size_t(m_sectorSize / 4));
        for (quint32 s : fatList) {
            if (!readSector(s, buf.data()))
                return bad(error, QStringLiteral("allocation table past the end"));
            for (int i = 0; i < m_sectorSize / 4; ++i)
                m_fat.push_back(U32(buf.data() + 4 * i));
        }

        m_fat.resize(std::min<size_t>(m_fat.size(), m_sectorsInFile));   // entries past the file name nothing

        // The directory.
        std::vector<uchar> dir;
        if (!readChain(firstDir, m_fat, dir))
            return bad(error, QStringLiteral("broken directory"));
        for (size_t off = 0; off + 128 <= dir.size(); off += 128) {
            const uchar* e = dir.data() + off;
            Entry entry;
            entry.nameBytes = U16(e + 0x40);
            const int nameBytes = std::min(entry.nameBytes, 64);
            for (int i = 0; i + 1 < nameBytes - 1; i += 2)
                entry.name += QChar(char16_t(U16(e + i)));
            for (int i = 0; i + 1 < nameBytes && U16(e + i) != 0; i += 2)
                entry.freeXlName += QChar(char16_t(U16(e + i)));
            entry.type = e[0x42];
            entry.start = U32(e + 0x74);
            entry.size = m_sectorSize == 512 ? U32(e + 0x78) : (quint64(U32(e + 0x78)) | (quint64(U32(e + 0x7C)) << 32));
            m_entries.push_back(entry);
        }
        if (m_entries.empty() || m_entries[0].type != 5)
            return bad(error, QStringLiteral("no root entry"));

        // The small-stream table and the stream that holds small streams.
        std::vector<uchar> miniFatBytes;
        if (miniFatSectors > 0 && !readChain(firstMiniFat, m_fat, miniFatBytes))
            return bad(error, QStringLiteral("broken small-stream table"));
        for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4)
            m_miniFat.push_back(U32(miniFatBytes.data() + i));
        return true;
    }

    const Entry* find(const QString& name) const
    {
        for (const Entry& e : m_entries)
            if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
                return &e;
        return nullptr;
    }

    // The entry FreeXL reads as the workbook: the first of the directory's first sector named
    // exactly "Workbook" or "Book" (up to a nul, the stated size counting the nul), whatever its
    // type.
    const Entry* freeXlWorkbook() const
    {
        const size_t inFirstSector = size_t(m_sectorSize / 128);
        for (size_t k = 0; k < std::min(inFirstSector, m_entries.size()); ++k) {
            const QString& name = m_entries[k].freeXlName;
            if (name == u"Workbook" || name == u"Book")
                return &m_entries[k];
        }
        return nullptr;
    }

    // Whether FreeXL, looking for its workbook, converts the name of an entry with the byte count
    // the entry states: past 64 it reads the entries after it and then past its own buffer.
    bool freeXlNamesFit() const
    {
        const Entry* workbook = freeXlWorkbook();
        for (const Entry& e : m_entries) {
            if (e.nameBytes > 64)
                return false;
            if (&e == workbook)
                break;
        }
        return true;
    }

    // Whether FreeXL reads the bytes of `e` as the stream holds them. It reads a small stream from
    // the start of the store of small streams, whatever sector the stream starts at: a small stream
    // must be the first there, its sectors in order.
    bool freeXlReadsAsIs(const Entry& e) const
    {
        if (e.size >= m_miniCutoff)
            return true;
        quint32 s = e.start;
        for (quint64 k = 0; k * 64 < e.size; ++k) {
            if (s != k || s >= m_miniFat.size())
                return false;
            s = m_miniFat[s];
        }
        return true;
    }

    // A stream read forward (or moved in). Small streams are loaded whole (they are under 4 KB);
    // a large one reads through its list of sectors, checked once when it is opened.
    class Stream {
    public:
        bool open(CompoundFile* cf, const Entry& e)
        {
            m_cf = cf;
            m_size = e.size;
            m_pos = 0;
            m_small.clear();
            m_isSmall = e.size < cf->m_miniCutoff;
            if (m_isSmall) {
                std::vector<uchar> mini;
                if (!cf->readChain(cf->m_entries[0].start, cf->m_fat, mini))
                    return false;
                std::vector<bool> seen(cf->m_miniFat.size());
                quint32 s = e.start;
                while (m_small.size() < e.size) {
                    if (s >= cf->m_miniFat.size() || seen[s])
                        return false;
                    seen[s] = true;
                    size_t off = size_t(s) * 64;
                    if (off + 64 > mini.size())
                        return false;
                    m_small.insert(m_small.end(), mini.begin() + qsizetype(off), mini.begin() + qsizetype(off) + 64);
                    s = cf->m_miniFat[s];
                }
                m_small.resize(size_t(e.size));
                return true;
            }
            m_chain = cf->sectorsOf(e.start);
            if (!m_chain || quint64(m_chain->size()) * quint64(cf->m_sectorSize) < m_size)
                return false;
            m_buffer.resize(size_t(cf->m_sectorSize));
            m_loaded = -1;
            return true;
        }

        quint64 position() const { return m_pos; }
        quint64 size() const { return m_size; }

        // Moves to an offset from the start (forward or back).
        bool seek(quint64 to)
        {
            if (to > m_size)
                return false;
            m_pos = to;
            return true;
        }

        // Reads exactly n bytes; false when the stream ends first or is broken.
        bool read(uchar* out, quint64 n)
        {
            if (m_pos + n > m_size)
                return false;
            if (m_isSmall) {
                std::memcpy(out, m_small.data() + m_pos, size_t(n));
                m_pos += n;
                return true;
            }
            const quint64 sectorSize = quint64(m_cf->m_sectorSize);
            while (n > 0) {
                const qint64 k = qint64(m_pos / sectorSize);
                if (k != m_loaded) {
                    if (!m_cf->readSector((*m_chain)[size_t(k)], m_buffer.data()))
                        return false;
                    m_loaded = k;
                }
                const quint64 at = m_pos % sectorSize;
                const quint64 take = std::min<quint64>(n, sectorSize - at);
                std::memcpy(out, m_buffer.data() + at, size_t(take));
                out += take;
                n -= take;
                m_pos += take;
            }
            return true;
        }

    private:
        CompoundFile* m_cf = nullptr;
        bool m_isSmall = false;
        std::vector<uchar> m_small;
        std::vector<uchar> m_buffer;
        const std::vector<quint32>* m_chain = nullptr;
        qint64 m_loaded = -1;   // the index in the chain of the sector in m_buffer
        quint64 m_pos = 0, m_size = 0;
    };

private:
    bool bad(WorkbookError& error, const QString& why)
    {
        error = Damaged(why);
        return false;
    }

    bool readSector(quint32 sector, uchar* out)
    {
        qint64 off = (qint64(sector) + 1) * m_sectorSize;
        if (sector >= kEndOfChain - 2 || off + m_sectorSize > m_fileSize + m_sectorSize)
            return false;
        if (!m_file.seek(off))
            return false;
        qint64 got = m_file.read(reinterpret_cast<char*>(out), m_sectorSize);
        if (got < 0)
            return false;
        if (got < m_sectorSize) {
            // The last sector of a file may be cut short when the file was saved; what is
            // missing reads as zeros.
            if (off + got != m_fileSize)
                return false;
            std::memset(out + got, 0, size_t(m_sectorSize - got));
        }
        return got > 0;
    }

    // The sectors of a chain in order. A chain that comes back to a sector it passed, names a
    // sector outside the file or runs into a free one is refused at that step: no chain is
    // longer than the file has sectors.
    bool chain(quint32 start, const std::vector<quint32>& table, std::vector<quint32>& out) const
    {
        out.clear();
        std::vector<bool> seen(std::min<size_t>(table.size(), m_sectorsInFile));
        quint32 s = start;
        while (s != kEndOfChain) {
            if (s >= seen.size() || seen[s])
                return false;
            seen[s] = true;
            out.push_back(s);
            s = table[s];
            if (s == kFreeSector)
                return false;
        }
        return true;
    }

    bool readChain(quint32 start, const std::vector<quint32>& table, std::vector<uchar>& out)
    {
        out.clear();
        std::vector<quint32> sectors;
        if (!chain(start, table, sectors))
            return false;
        out.resize(sectors.size() * size_t(m_sectorSize));
        for (size_t k = 0; k < sectors.size(); ++k)
            if (!readSector(sectors[k], out.data() + k * size_t(m_sectorSize)))
                return false;
        return true;
    }

    // A large stream's sectors, found once per stream and kept while the file is open.
    const std::vector<quint32>* sectorsOf(quint32 start)
    {
        auto it = m_chains.find(start);
        if (it == m_chains.end()) {
            std::vector<quint32> sectors;
            if (!chain(start, m_fat, sectors))
                return nullptr;
            it = m_chains.emplace(start, std::move(sectors)).first;
        }
        return &it->second;
    }

    QFile m_file;
    qint64 m_fileSize = 0;
    quint32 m_sectorsInFile = 0;
    std::map<quint32, std::vector<quint32>> m_chains;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    std::vector<quint32> m_fat;
    std::vector<quint32> m_miniFat;
    std::vector<Entry> m_entries;
};

// --- BIFF records -------------------------------------------------------------------------------

enum : quint16 {
    kFormula = 0x0006, kEof = 0x000A, kFilePass = 0x002F, kDateMode = 0x0022, kContinue = 0x003C,
    kWindow1 = 0x003D, kCodePage = 0x0042, kBoundSheet = 0x0085, kDimension = 0x0200,
    kBoolErr = 0x0205, kString = 0x0207, kFormat = 0x041E, kXf = 0x00E0, kBof = 0x0809,
};

struct Record {
    quint16 type = 0;
    std::vector<uchar> data;
};

inline bool ReadRecord(CompoundFile::Stream& s, Record& r)
{
    uchar head[4];
    if (!s.read(head, 4))
        return false;
    r.type = U16(head);
    quint16 len = U16(head + 2);
    r.data.resize(len);
    return len == 0 || s.read(r.data.data(), len);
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

// A BIFF8 string with a 16-bit (long) or 8-bit (short) length, starting at `at`.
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
    } else {
        for (quint32 i = 0; i < count && p < d.size(); ++i, ++p)
            out += QChar(char16_t(d[p]));   // compressed: the low byte of UTF-16
    }
    return out;
}

QString Biff5String(const std::vector<uchar>& d, size_t at, bool longLength)
{
    size_t need = longLength ? 2 : 1;
    if (at + need > d.size())
        return QString();
    quint32 count = longLength ? U16(d.data() + at) : d[at];
    size_t p = at + need;
    QByteArray bytes(reinterpret_cast<const char*>(d.data() + std::min(p, d.size())),
                     qsizetype(std::min<size_t>(count, d.size() - std::min(p, d.size()))));
    return QString::fromLatin1(bytes);
}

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
    std::vector<BoundSheet> sheets;
    std::vector<quint16> xfFormats;       // per XF: its number format id
    QHash<int, bool> customDateFormats;   // format id -> shows a date
    SharedStrings strings;

    std::vector<bool> dateXfs;            // per XF: shows a date (from the two above, once read)

    bool isDateXf(int xf) const { return xf >= 0 && size_t(xf) < dateXfs.size() && dateXfs[size_t(xf)]; }
    void settle()
    {
        dateXfs.resize(xfFormats.size());
        for (size_t k = 0; k < xfFormats.size(); ++k) {
            auto it = customDateFormats.constFind(xfFormats[k]);
            dateXfs[k] = it != customDateFormats.cend() ? it.value() : IsDateFormatId(xfFormats[k]);
        }
    }
};

// Records with one record of look-ahead.
class Records {
public:
    explicit Records(CompoundFile::Stream& s) : m_s(s) {}
    bool next(Record& r)
    {
        if (m_has) {
            std::swap(r, m_back);
            m_has = false;
            return true;
        }
        return ReadRecord(m_s, r);
    }
    void unread(Record& r)
    {
        std::swap(m_back, r);
        m_has = true;
    }
    bool seek(quint64 to)
    {
        m_has = false;
        return m_s.seek(to);
    }
private:
    CompoundFile::Stream& m_s;
    Record m_back;
    bool m_has = false;
};

// The data of a record and its CONTINUE records read as one, for the shared string table.
// Where a string's characters go on in the next record, that record starts with a flags byte.
class Segments {
public:
    explicit Segments(const std::vector<std::vector<uchar>>& segs) : m_segs(segs) {}
    bool byte(uchar& out)
    {
        while (m_seg < m_segs.size() && m_off >= m_segs[m_seg].size()) { ++m_seg; m_off = 0; }
        if (m_seg >= m_segs.size())
            return false;
        out = m_segs[m_seg][m_off++];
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
    bool skip(quint64 n)
    {
        while (n > 0) {
            while (m_seg < m_segs.size() && m_off >= m_segs[m_seg].size()) { ++m_seg; m_off = 0; }
            if (m_seg >= m_segs.size())
                return false;
            quint64 take = std::min<quint64>(n, m_segs[m_seg].size() - m_off);
            m_off += size_t(take);
            n -= take;
        }
        return true;
    }
    bool chars(quint32 count, bool high, QString& out)
    {
        while (count > 0) {
            if (m_seg >= m_segs.size())
                return false;
            if (m_off >= m_segs[m_seg].size()) {
                ++m_seg;
                m_off = 0;
                if (m_seg >= m_segs.size() || m_segs[m_seg].empty())
                    return false;
                high = m_segs[m_seg][0] & 1;
                m_off = 1;
                continue;
            }
            const std::vector<uchar>& d = m_segs[m_seg];
            size_t width = high ? 2 : 1;
            size_t avail = (d.size() - m_off) / width;
            if (avail == 0)
                return false;
            size_t take = std::min<size_t>(count, avail);
            if (high) {
                for (size_t i = 0; i < take; ++i, m_off += width)
                    out += QChar(char16_t(U16(d.data() + m_off)));
            } else {
                out += QLatin1StringView(reinterpret_cast<const char*>(d.data() + m_off), qsizetype(take));   // the low bytes
                m_off += take;
            }
            count -= quint32(take);
        }
        return true;
    }
private:
    const std::vector<std::vector<uchar>>& m_segs;
    size_t m_seg = 0, m_off = 0;
};

bool ReadSharedStrings(const std::vector<std::vector<uchar>>& segs, Globals& g)
{
    Segments in(segs);
    quint32 total = 0, unique = 0;
    if (!in.u32(total) || !in.u32(unique))
        return false;
    QString text;
    for (quint32 i = 0; i < unique; ++i) {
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
        if (!in.chars(count, flags & 0x01, text) || !in.skip(quint64(runs) * 4 + ext))
            return false;
        if (!g.strings.add(text))
            return false;
    }
    return true;
}

enum : quint16 {
    kSst = 0x00FC, kNumber = 0x0203, kRk = 0x027E, kMulRk = 0x00BD, kLabelSst = 0x00FD, kLabel = 0x0204,
    kRString = 0x00D6, kBlank = 0x0201, kMulBlank = 0x00BE,
};

bool ReadGlobals(CompoundFile::Stream& s, Globals& g, WorkbookError& error)
{
    Records records(s);
    Record r;
    if (!records.next(r) || r.type != kBof || r.data.size() < 4) {
        error = Damaged(QStringLiteral("the workbook stream does not start with BOF"));
        return false;
    }
    quint16 version = U16(r.data.data());
    g.biff8 = version == 0x0600;
    if (version != 0x0600 && version != 0x0500) {
        error = WorkbookError::make(Kind::NotWorkbook, QStringLiteral("an unsupported BIFF version"));
        return false;
    }
    for (;;) {
        if (!records.next(r)) {
            error = Damaged(QStringLiteral("the workbook globals end too soon"));
            return false;
        }
        const auto& d = r.data;
        if (g.sheets.size() > size_t(limits::kListEntries) || g.xfFormats.size() > size_t(limits::kListEntries)
            || g.customDateFormats.size() > limits::kListEntries) {
            error = Damaged(QStringLiteral("too many sheets or formats"));
            return false;
        }
        switch (r.type) {
        case kEof:
            g.settle();
            return true;
        case kFilePass:
            g.password = true;
            return true;   // everything after it is encrypted
        case kDateMode:
            if (d.size() >= 2) g.date1904 = U16(d.data()) == 1;
            break;
        case kWindow1:
            if (d.size() >= 12) g.activeTab = U16(d.data() + 10);
            break;
        case kBoundSheet:
            if (d.size() >= 7) {
                BoundSheet b;
                b.offset = U32(d.data());
                b.type = d[5];
                b.name = g.biff8 ? Biff8String(d, 6, false) : Biff5String(d, 6, false);
                g.sheets.push_back(b);
            }
            break;
        case kXf:
            if (d.size() >= 4) g.xfFormats.push_back(U16(d.data() + 2));
            break;
        case kFormat:
            if (d.size() >= 3) {
                QString code = g.biff8 ? Biff8String(d, 2, true) : Biff5String(d, 2, false);
                g.customDateFormats.insert(U16(d.data()), IsDateFormatCode(code));
            }
            break;
        case kSst:
            if (g.biff8) {
                std::vector<std::vector<uchar>> segs{d};
                Record more;
                while (records.next(more)) {
                    if (more.type != kContinue) {
                        records.unread(more);
                        break;
                    }
                    segs.push_back(std::move(more.data));
                }
                if (!ReadSharedStrings(segs, g)) {
                    error = Damaged(QStringLiteral("the shared string table is broken"));
                    return false;
                }
            }
            break;
        default:
            break;
        }
    }
}

double RkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// The cells of one sheet, read from its records one after the other.
class SheetRecords {
public:
    SheetRecords(CompoundFile* cf, const CompoundFile::Entry& entry, const Globals& g, quint32 offset)
        : m_g(g), m_offset(offset), m_records(m_stream), m_ok(m_stream.open(cf, entry)) {}

    struct Dimension { int firstRow = 0, lastRowPlus1 = 0, firstColumn = 0, lastColumnPlus1 = 0; bool found = false; };

    bool rewind(WorkbookError& error)
    {
        m_depth = 0;
        m_pendingString = -1;
        m_done = false;
        m_cellsLeft = 0;
        Record r;
        if (!m_ok || !m_records.seek(m_offset) || !m_records.next(r) || r.type != kBof) {
            error = Damaged(QStringLiteral("a sheet does not start with BOF"));
            return false;
        }
        m_depth = 1;
        return true;
    }

    // The next cell, row and column from 0. False at the end of the sheet (error empty) or on
    // failure. A cell past the last column a sheet has is a failure. With `shared` given, a cell
    // that shows a shared string comes back blank with *shared its index (-1 for any other cell).
    bool next(int& row, int& column, Cell& cell, WorkbookError& error, qint64* shared = nullptr)
    {
        m_shared = shared;
        if (shared)
            *shared = -1;
        if (!nextCell(row, column, cell, error))
            return false;
        if (column >= kMaxColumns) {
            error = Damaged(QStringLiteral("a cell in column %1, past the last").arg(column + 1));
            m_done = true;
            return false;
        }
        return true;
    }

    // Shared string `index` (below the table's count); a long one is shared by its cells.
    QString sharedString(quint32 index) { return m_g.strings.at(int(index)); }

    int permilleRead() const
    {
        return m_stream.size() > 0 ? int(std::min<quint64>(999, m_stream.position() * 1000 / m_stream.size())) : -1;
    }
    quint64 position() const { return m_stream.position(); }

    // The sheet's DIMENSION record (it comes before the cells). Leaves the position anywhere.
    Dimension dimension(WorkbookError& error)
    {
        m_dimension = Dimension();
        if (!rewind(error))
            return m_dimension;
        Record r;
        while (m_records.next(r)) {
            if (r.type == kEof || isCell(r.type))
                break;
            if (r.type == kDimension) {
                m_records.unread(r);
                int row, column;
                Cell cell;
                next(row, column, cell, error);   // takes the DIMENSION record in
                break;
            }
        }
        return m_dimension;
    }

private:
    bool nextCell(int& row, int& column, Cell& cell, WorkbookError& error)
    {
        Record r;
        for (;;) {
            if (m_done)
                return false;
            if (m_cellsLeft > 0) {   // the rest of a MULRK or MULBLANK
                const auto& d = m_multi.data;
                size_t at = 4 + size_t(m_multiIndex) * (m_multi.type == kMulRk ? 6 : 2);
                row = U16(d.data());
                column = U16(d.data() + 2) + m_multiIndex;
                if (m_multi.type == kMulRk)
                    cell = number(U16(d.data() + at), RkValue(U32(d.data() + at + 2)));
                else
                    cell = Cell();
                ++m_multiIndex;
                --m_cellsLeft;
                return true;
            }
            if (!m_records.next(r)) {
                error = Damaged(QStringLiteral("a sheet ends too soon"));
                return false;
            }
            const auto& d = r.data;
            if (r.type == kBof) { ++m_depth; continue; }
            if (r.type == kEof) {
                if (--m_depth == 0)
                    m_done = true;
                continue;
            }
            if (m_depth != 1)
                continue;   // an embedded chart
            if (m_pendingString >= 0 && r.type != kString && isCell(r.type)) {
                // A text result without its STRING record: the result is unknown.
                row = int(m_pendingString >> 16);
                column = int(m_pendingString & 0xFFFF);
                cell = Cell::emptyFormula();
                m_pendingString = -1;
                m_records.unread(r);
                return true;
            }
            switch (r.type) {
            case kNumber: {
                if (d.size() < 14) break;
                row = U16(d.data()); column = U16(d.data() + 2);
                double v;
                std::memcpy(&v, d.data() + 6, 8);
                cell = number(U16(d.data() + 4), v);
                return true;
            }
            case kRk:
                if (d.size() < 10) break;
                row = U16(d.data()); column = U16(d.data() + 2);
                cell = number(U16(d.data() + 4), RkValue(U32(d.data() + 6)));
                return true;
            case kMulRk:
            case kMulBlank: {
                size_t width = r.type == kMulRk ? 6 : 2;
                if (d.size() < 6 + width) break;
                std::swap(m_multi, r);
                m_multiIndex = 0;
                m_cellsLeft = int((m_multi.data.size() - 6) / width);
                continue;
            }
            case kBlank:
                if (d.size() < 6) break;
                row = U16(d.data()); column = U16(d.data() + 2);
                cell = Cell();
                return true;
            case kLabelSst: {
                if (d.size() < 10) break;
                row = U16(d.data()); column = U16(d.data() + 2);
                quint32 index = U32(d.data() + 6);
                if (index >= quint32(m_g.strings.count())) {
                    error = Damaged(QStringLiteral("no shared string %1").arg(index));
                    return false;
                }
                if (m_shared) {
                    *m_shared = index;
                    cell = Cell();
                } else {
                    cell = Cell::text(sharedString(index));
                }
                return true;
            }
            case kLabel:
            case kRString:
                if (d.size() < 8) break;
                row = U16(d.data()); column = U16(d.data() + 2);
                cell = Cell::text(m_g.biff8 ? Biff8String(d, 6, true) : Biff5String(d, 6, true));
                return true;
            case kBoolErr:
                if (d.size() < 8) break;
                row = U16(d.data()); column = U16(d.data() + 2);
                cell = d[7] ? Cell::error(ErrorCode(d[6])) : Cell::boolean(d[6] != 0);
                return true;
            case kFormula: {
                if (d.size() < 14) break;
                row = U16(d.data()); column = U16(d.data() + 2);
                const uchar* v = d.data() + 6;
                if (U16(v + 6) == 0xFFFF) {
                    switch (v[0]) {
                    case 0: m_pendingString = (qint64(row) << 16) | column; continue;   // a STRING record follows
                    case 1: cell = Cell::boolean(v[2] != 0, true); return true;
                    case 2: cell = Cell::error(ErrorCode(v[2]), true); return true;
                    case 3: cell = Cell::text(QString(), true); return true;
                    default: cell = Cell::emptyFormula(); return true;
                    }
                }
                double value;
                std::memcpy(&value, v, 8);
                cell = number(U16(d.data() + 4), value, true);
                return true;
            }
            case kString:
                if (m_pendingString < 0) break;
                row = int(m_pendingString >> 16);
                column = int(m_pendingString & 0xFFFF);
                m_pendingString = -1;
                // A result longer than one record is cut at the record's end.
                cell = Cell::text(m_g.biff8 ? Biff8String(d, 0, true) : Biff5String(d, 0, true), true);
                return true;
            case kDimension:
                if (d.size() >= (m_g.biff8 ? 12u : 8u)) {
                    m_dimension.found = true;
                    m_dimension.firstRow = int(m_g.biff8 ? U32(d.data()) : U16(d.data()));
                    m_dimension.lastRowPlus1 = int(m_g.biff8 ? U32(d.data() + 4) : U16(d.data() + 2));
                    m_dimension.firstColumn = U16(d.data() + (m_g.biff8 ? 8 : 4));
                    m_dimension.lastColumnPlus1 = U16(d.data() + (m_g.biff8 ? 10 : 6));
                }
                break;
            default:
                break;
            }
        }
    }

    static bool isCell(quint16 type)
    {
        switch (type) {
        case kNumber: case kRk: case kMulRk: case kMulBlank: case kBlank: case kLabelSst: case kLabel:
        case kRString: case kBoolErr: case kFormula:
            return true;
        default:
            return false;
        }
    }

    Cell number(int xf, double value, bool formula = false) const
    {
        if (m_g.isDateXf(xf) && value >= 0)
            return Cell::date(m_g.date1904 ? value + 1462 : value, formula);
        return Cell::number(value, formula);
    }

    const Globals& m_g;
    quint32 m_offset;
    CompoundFile::Stream m_stream;
    Records m_records;
    bool m_ok;
    int m_depth = 0;
    qint64 m_pendingString = -1;
    bool m_done = false;
    Record m_multi;
    int m_multiIndex = 0;
    int m_cellsLeft = 0;
    Dimension m_dimension;
    qint64* m_shared = nullptr;
};

class XlsWorkbook;

// Why a row refused a cell: past the format's last column or the workbook's budget.
WorkbookError Refused(const SheetRow& row, int column)
{
    return row.refusal() == SheetRow::Refusal::Memory ? OverBudget()
                                                      : Damaged(QStringLiteral("a cell in column %1, past the last").arg(column));
}

// A sheet read from its records. The spreadsheet program writes rows in order; a file whose cells
// run backwards is read whole into memory once instead, within the workbook's budget.
class XlsSheet : public SheetReader {
public:
    XlsSheet(XlsWorkbook* book, int index);
    bool start(WorkbookError& error) { return restart(error); }

protected:
    bool rewind() override
    {
        WorkbookError e;
        if (!restart(e)) {
            fail(e);
            return false;
        }
        return true;
    }
    std::unique_ptr<SheetReader> reopen(WorkbookError& error) const override;
    int permilleRead() const override { return m_buffered ? int(m_next * 1000 / std::max<size_t>(m_rows.size(), 1)) : m_cells.permilleRead(); }
    std::optional<UsedRange> statedUsedRange() override
    {
        // Read on a reader of its own, so that this one keeps its place.
        WorkbookError e;
        auto other = std::make_unique<XlsSheet>(m_book, m_index);
        SheetRecords::Dimension d = other->m_cells.dimension(e);
        if (e || !d.found || d.lastRowPlus1 <= d.firstRow || d.lastColumnPlus1 <= d.firstColumn
            || d.lastRowPlus1 > kMaxRows || d.lastColumnPlus1 > kMaxColumns)
            return std::nullopt;   // counted instead
        return UsedRange{d.firstRow + 1, d.firstColumn + 1, d.lastRowPlus1, d.lastColumnPlus1};
    }

    bool fetch(SheetRow& out) override
    {
        if (m_buffered)
            return fetchBuffered(out);
        int row = 0, column = 0;
        Cell cell;
        for (;;) {
            if (!pace())
                return false;
            WorkbookError e;
            if (m_hasCell) {
                row = m_row;
                column = m_column;
                cell = std::move(m_cell);
                m_hasCell = false;
            } else if (!m_cells.next(row, column, cell, e)) {
                if (e) {
                    fail(e);
                    return false;
                }
                if (m_current.number() > 0) {
                    out = std::move(m_current);
                    m_current.reset(0);
                    return true;
                }
                return false;
            }
            if (m_current.number() == 0) {
                if (row + 1 <= m_lastGiven)
                    return backwards(out);
                m_current.reset(row + 1);
            }
            if (row + 1 == m_current.number()) {
                if (!m_current.set(column + 1, std::move(cell))) {
                    fail(Refused(m_current, column + 1));
                    return false;
                }
                continue;
            }
            if (row + 1 < m_current.number())
                return backwards(out);
            // A later row begins: give the one gathered and keep this cell for the next call.
            m_row = row;
            m_column = column;
            m_cell = std::move(cell);
            m_hasCell = true;
            m_lastGiven = m_current.number();
            out = std::move(m_current);
            m_current.reset(0);
            return true;
        }
    }

private:
    bool restart(WorkbookError& error)
    {
        m_current.reset(0);
        m_hasCell = false;
        m_lastGiven = 0;
        m_next = 0;
        m_paceAt = kPaceBytes;
        if (m_buffered)
            return true;
        return m_cells.rewind(error);
    }

    // Progress and Cancel every megabyte of the sheet read inside one fetch (a stretch without a
    // row's end, or the whole sheet read into memory); false when cancelled.
    bool pace()
    {
        if (m_cells.position() < m_paceAt)
            return true;
        m_paceAt = m_cells.position() + kPaceBytes;
        return keepGoing();
    }
    static constexpr quint64 kPaceBytes = 1 << 20;

    // A cell held while the sheet is buffered. A shared string is held by its index: the table
    // holds its characters once, however many cells show it.
    struct BufferedCell {
        int row, column;
        qint32 order;    // the place in the file: of two cells at one place the later stands
        qint32 shared;   // a shared string's index, or -1 with the value in `cell`
        Cell cell;
    };

    // What a buffered cell holds beyond the entry: a text of its own.
    static qint64 heldBy(const Cell& cell)
    {
        if (cell.type() != Cell::Type::Text && cell.type() != Cell::Type::Error)
            return 0;
        return qint64(cell.text().capacity()) * 2 + kTextOverhead;
    }

    bool refuseBuffer(WorkbookError error)
    {
        fail(std::move(error));
        m_rows = std::vector<BufferedCell>();
        m_held.clear();
        return false;
    }

    bool backwards(SheetRow& out)
    {
        // Read the whole sheet's cells into memory, in row order, then go on after the last row
        // given. Only the cells the file holds are kept, each counted in bytes against the budget,
        // the list's room as it grows included.
        int given = m_lastGiven;
        WorkbookError e;
        if (!m_cells.rewind(e))
            return refuseBuffer(e);
        m_rows = std::vector<BufferedCell>();
        m_held.clear();
        m_paceAt = kPaceBytes;
        int row, column;
        qint64 shared;
        Cell cell;
        while (m_cells.next(row, column, cell, e, &shared)) {
            if (!pace())
                return refuseBuffer(error());   // cancelled
            if (m_rows.size() == m_rows.capacity()) {
                // Both lists are held while the cells move over.
                const size_t grown = std::max<size_t>(1024, m_rows.capacity() * 2);
                if (!m_held.add(qint64(grown * sizeof(BufferedCell))))
                    return refuseBuffer(OverBudget());
                const qint64 before = qint64(m_rows.capacity() * sizeof(BufferedCell));
                m_rows.reserve(grown);
                m_held.remove(before);
            }
            if (m_rows.size() >= size_t(std::numeric_limits<qint32>::max()) || !m_held.add(heldBy(cell)))
                return refuseBuffer(OverBudget());
            m_rows.push_back(BufferedCell{row + 1, column + 1, qint32(m_rows.size()), qint32(shared), std::move(cell)});
        }
        if (e)
            return refuseBuffer(e);
        m_buffered = true;
        std::sort(m_rows.begin(), m_rows.end(), [](const BufferedCell& a, const BufferedCell& b) {
            return std::tie(a.row, a.column, a.order) < std::tie(b.row, b.column, b.order);
        });
        // One cell per place, the later in the file.
        size_t kept = 0;
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (kept > 0 && m_rows[kept - 1].row == m_rows[i].row && m_rows[kept - 1].column == m_rows[i].column) {
                m_held.remove(heldBy(m_rows[kept - 1].cell));
                m_rows[kept - 1] = std::move(m_rows[i]);
            } else {
                if (kept != i)
                    m_rows[kept] = std::move(m_rows[i]);
                ++kept;
            }
        }
        m_rows.resize(kept);
        m_next = size_t(std::upper_bound(m_rows.begin(), m_rows.end(), given,
                                         [](int r, const BufferedCell& c) { return r < c.row; })
                        - m_rows.begin());
        return fetchBuffered(out);
    }

    bool fetchBuffered(SheetRow& out)
    {
        if (m_next >= m_rows.size())
            return false;
        out.reset(m_rows[m_next].row);
        for (; m_next < m_rows.size() && m_rows[m_next].row == out.number(); ++m_next) {
            const BufferedCell& c = m_rows[m_next];
            if (!out.set(c.column, c.shared >= 0 ? Cell::text(m_cells.sharedString(quint32(c.shared))) : c.cell)) {
                fail(Refused(out, c.column));
                return false;
            }
        }
        return true;
    }

    // What a text adds beside its characters (its block's header and the allocator's own).
    static constexpr qint64 kTextOverhead = 32;

    XlsWorkbook* m_book;
    int m_index;
    SheetRecords m_cells;
    SheetRow m_current;
    int m_row = 0, m_column = 0;
    Cell m_cell;
    bool m_hasCell = false;
    int m_lastGiven = 0;
    bool m_buffered = false;
    std::vector<BufferedCell> m_rows;   // in row order
    BudgetShare m_held;                 // m_rows and what its cells hold
    size_t m_next = 0;
    quint64 m_paceAt = kPaceBytes;      // the position in the stream of the next progress call
};

// --- FreeXL, for BIFF5 ------------------------------------------------------------------------

// FreeXL's cell (a type and an 8-byte value), and what it allocates for a text or a date beside
// the characters.
constexpr qint64 kFreeXlCellBytes = 16;
constexpr qint64 kFreeXlTextBytes = 32;
// What FreeXL holds for a sheet it is told of, beside its name; for each byte of a shared strings
// record (an empty string's three bytes become a pointer and an allocation).
constexpr qint64 kFreeXlSheetBytes = 128;
constexpr qint64 kFreeXlStringBytes = 16;

// The bytes FreeXL will allocate for a workbook stream, found by reading the stream as FreeXL
// does, before FreeXL is given the file. FreeXL keeps every sheet of the workbook at once: at each
// DIMENSION record inside a sheet it allocates a cell for every place of the stated rectangle (a
// later record does not free the earlier one); after the stream, once more for each sheet that had
// none, as large as a sheet's rectangle; a text for each text or date cell; each sheet it is told
// of (by a sheet record anywhere); shared strings. Refused (nullopt with
// `error`): a rectangle past the format's or past limits::kFreeXlCells; a DIMENSION, sheet or cell
// record too short for what FreeXL takes from it (it would read the bytes of an earlier record);
// a cell past the last column; a shared string passing the record FreeXL reads it from.
// Where the characters of an Excel 97 string whose flags are at `flags` start (after the optional
// formatting counts), and their width; the flags must be in `d`.
size_t TextStart(const std::vector<uchar>& d, size_t flags)
{
    return flags + 1 + ((d[flags] & 8) ? 2 : 0) + ((d[flags] & 4) ? 4 : 0);
}
size_t TextWidth(const std::vector<uchar>& d, size_t flags) { return (d[flags] & 1) ? 2 : 1; }

// FreeXL's reading of the shared strings, whatever the format's version: the table's record, then
// each CONTINUE record straight after it. A string cut at a record's end it completes from the next
// record alone; the formatting runs and extended data after a string it skips by their stated size,
// into the next record when they pass the end. read() is false where FreeXL would take a byte past
// the record it reads; where FreeXL gives up on the table itself, the rest is not followed.
class FreeXlStrings
{
public:
    bool read(const std::vector<uchar>& d)
    {
        if (m_stopped)
            return true;
        const qint64 n = qint64(d.size());
        qint64 p = 0;
        if (!m_table) {
            if (n < 8)
                return false;
            m_count = U32(d.data() + 4);
            if (m_count > (quint32(1) << 20))
                return stop();
            m_table = true;
            p = 8;
        } else if (m_length > 0) {
            // The rest of a cut string: its own flags byte, then the characters.
            if (n < 1)
                return false;
            const bool wide = d[0] & 1;
            const qint64 rest = qint64(m_length - m_taken);
            p = 1;
            if (!wide && p + rest > n)
                return stop();   // FreeXL checks this one itself
            p += wide ? 2 * rest : rest;
            if (p > n)
                return false;
            p += m_skip;
            m_skip = quint32(p >= n ? p - n : 0);
            m_nextSkip = 0;
            m_length = m_taken = 0;
            ++m_index;
        }
        for (; m_index < m_count; ++m_index) {
            if (p >= n)
                return true;
            p += m_nextSkip;
            if (p + 3 > n)
                return false;
            const uchar flags = d[size_t(p + 2)];
            const qint64 header = 3 + ((flags & 8) ? 2 : 0) + ((flags & 4) ? 4 : 0);
            if (p + header > n)
                return false;
            const quint32 length = U16(d.data() + p);
            m_skip = ((flags & 4) ? U32(d.data() + p + 3 + ((flags & 8) ? 2 : 0)) : 0)
                     + ((flags & 8) ? 4u * U16(d.data() + p + 3) : 0);
            p += header;
            m_nextSkip = 0;
            const bool wide = flags & 1;
            const qint64 required = wide ? 2 * qint64(length) : length;
            if (required > n - p) {
                m_length = length;
                m_taken = quint32(wide ? (n - p) / 2 : n - p);
                return true;
            }
            if (length == 0)
                return stop();
            p += required + m_skip;
            m_nextSkip = quint32(p >= n ? p - n : 0);
            m_skip = 0;
        }
        return true;
    }

private:
    bool stop()
    {
        m_stopped = true;
        return true;
    }
    bool m_table = false, m_stopped = false;
    quint32 m_count = 0, m_index = 0;
    quint32 m_length = 0, m_taken = 0;    // a string cut at a record's end, and its characters read
    quint32 m_skip = 0, m_nextSkip = 0;   // formatting bytes after the current string; into the next record
};

std::optional<qint64> FreeXlBytes(CompoundFile::Stream& s, bool biff8, WorkbookError& error)
{
    struct Sheet {
        bool stated = false;
        qint64 rows = 0, columns = 0;   // the last stated rectangle, or what the cells reach
    };
    auto refuse = [&](const QString& why) {
        error = Damaged(why);
        return std::nullopt;
    };
    auto tooLarge = [](qint64 rows, qint64 columns) {
        return rows > kMaxRows || columns > kMaxColumns || rows * columns > limits::kFreeXlCells;
    };
    std::vector<Sheet> sheets;
    QHash<quint32, qint64> byOffset;   // a sheet's BOF offset -> the first sheet declared there
    qint64 active = -1;
    enum { First, Between, Inside } state = First;
    qint64 bytes = 0;
    FreeXlStrings strings;
    quint16 previous = 0;   // the last record's type, CONTINUE records passed over
    Record r;
    for (;;) {
        const quint64 at = s.position();
        // FreeXL stops at the stream's end and at a record longer than its buffer. (It stops at a
        // record of type and size 0 too, but reading a small stream it passes over one.)
        if (!ReadRecord(s, r) || r.data.size() > 8224)
            break;
        const auto& d = r.data;
        if (r.type == kContinue) {
            // Taken anywhere, into the shared strings after the table's record.
            bytes += kFreeXlStringBytes * qint64(d.size());
            if (previous == kSst && !strings.read(d))
                return refuse(QStringLiteral("a shared string running past its record"));
            continue;
        }
        previous = r.type;
        if (state != Inside) {
            if (r.type != kBof)
                break;   // FreeXL stops: no substream starts here
            if (state == Between) {
                auto it = byOffset.constFind(quint32(at));
                active = it != byOffset.cend() ? it.value() : -1;
            }
            state = Inside;
            continue;
        }
        switch (r.type) {
        case kEof:
            state = Between;
            break;
        case kBoundSheet:
            // The name's characters, as many as the count says, after the count.
            if (d.size() < 8 || d.size() < 7 + (biff8 ? 1 + size_t(d[6]) * ((d[7] & 1) ? 2 : 1) : size_t(d[6])))
                return refuse(QStringLiteral("a sheet record cut short"));
            if (!byOffset.contains(U32(d.data())))   // a later sheet declared at the same place never reads
                byOffset.insert(U32(d.data()), qint64(sheets.size()));
            sheets.emplace_back();
            bytes += kFreeXlSheetBytes + 4 * qint64(d.size());
            break;
        case kSst:
            // A list of the strings the first one says there are (FreeXL takes at most 2^20), and
            // each string.
            if (d.size() >= 8)
                bytes += qint64(sizeof(void*)) * std::min<qint64>(U32(d.data() + 4), qint64(1) << 20);
            bytes += kFreeXlStringBytes * qint64(d.size());
            if (!strings.read(d))
                return refuse(QStringLiteral("a shared string running past its record"));
            break;
        case kFormat:
            // FreeXL takes an Excel 5/95 format's length from its first character, never past its
            // buffer; an Excel 97 one as the record states it.
            if (biff8 && (d.size() < 5 || d.size() < TextStart(d, 4) + size_t(U16(d.data() + 2)) * TextWidth(d, 4)))
                return refuse(QStringLiteral("a number format cut short"));
            break;
        case kDimension: {
            if (d.size() < (biff8 ? 12u : 8u))
                return refuse(QStringLiteral("a DIMENSION record cut short"));
            const qint64 rows = biff8 ? U32(d.data() + 4) : U16(d.data() + 2);
            const qint64 columns = U16(d.data() + (biff8 ? 10 : 6));
            if (tooLarge(rows, columns))
                return refuse(QStringLiteral("a sheet states more cells than it can hold"));
            if (active >= 0) {
                sheets[size_t(active)] = Sheet{true, rows, columns};
                bytes += rows * columns * kFreeXlCellBytes;
            }
            break;
        }
        case kNumber: case kRk: case kMulRk: case kLabel: case kLabelSst: case kBoolErr: {
            const size_t least = r.type == kNumber ? 14 : r.type == kRk || r.type == kLabelSst ? 10 : r.type == kMulRk ? 12 : 8;
            if (d.size() < least)
                return refuse(QStringLiteral("a cell record cut short"));
            qint64 cells = 1;
            if (r.type == kMulRk)
                cells = qint64(d.size() - 6) / 6;
            if (r.type == kLabel) {
                // FreeXL copies as many characters as the record says it holds.
                const quint32 count = U16(d.data() + 6);
                if (d.size() < (biff8 ? std::max<size_t>(9, TextStart(d, 8) + size_t(count) * TextWidth(d, 8)) : 8 + size_t(count)))
                    return refuse(QStringLiteral("a text cell cut short"));
            }
            const qint64 row = U16(d.data());
            const qint64 lastColumn = U16(d.data() + 2) + cells - 1;
            if (lastColumn >= kMaxColumns)
                return refuse(QStringLiteral("a cell in column %1, past the last").arg(lastColumn + 1));
            bytes += cells * kFreeXlTextBytes + 4 * qint64(d.size());
            if (active >= 0 && !sheets[size_t(active)].stated) {
                Sheet& sheet = sheets[size_t(active)];
                sheet.rows = std::max(sheet.rows, row + 1);
                sheet.columns = std::max(sheet.columns, lastColumn + 1);
            }
            break;
        }
        default:
            break;
        }
    }
    qint64 unstated = 0, largest = 0;
    for (const Sheet& sheet : sheets) {
        if (tooLarge(sheet.rows, sheet.columns))
            return refuse(QStringLiteral("a sheet's cells reach past what it can hold"));
        largest = std::max(largest, sheet.rows * sheet.columns);
        unstated += sheet.stated ? 0 : 1;
    }
    return bytes + unstated * largest * kFreeXlCellBytes;
}

QString FreeXlProblem(int code)
{
    switch (code) {
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("out of memory");
    case FREEXL_INVALID_CFBF_HEADER:
    case FREEXL_CFBF_INVALID_SIGNATURE: return QStringLiteral("not a compound file");
    case FREEXL_CFBF_READ_ERROR:
    case FREEXL_CFBF_SEEK_ERROR: return QStringLiteral("the file ends too soon");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("no workbook stream");
    case FREEXL_BIFF_INVALID_BOF: return QStringLiteral("bad BOF record");
    case FREEXL_BIFF_INVALID_SST: return QStringLiteral("bad shared string table");
    case FREEXL_CRAFTED_FILE: return QStringLiteral("a corrupted file");
    default: return QStringLiteral("the workbook cannot be read (%1)").arg(code);
    }
}

struct FreeXlHandle {
    const void* handle = nullptr;
    ~FreeXlHandle() { if (handle) freexl_close(handle); }
};

// A sheet through FreeXL, with formula results, booleans and errors taken from the records.
class FreeXlSheet : public SheetReader {
public:
    FreeXlSheet(XlsWorkbook* book, int index);
    bool start(WorkbookError& error);

protected:
    bool fetch(SheetRow& out) override;
    bool rewind() override
    {
        m_next = 0;
        return true;
    }
    std::unique_ptr<SheetReader> reopen(WorkbookError& error) const override;
    int permilleRead() const override { return m_rows > 0 ? int(quint64(m_next) * 1000 / m_rows) : -1; }
    std::optional<UsedRange> statedUsedRange() override
    {
        if (m_rows == 0 || m_columns == 0)
            return UsedRange{1, 1, 0, 0};
        return UsedRange{1, 1, int(m_rows), int(m_columns)};
    }

private:
    XlsWorkbook* m_book;
    int m_index;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    unsigned int m_next = 0;
    QHash<quint64, Cell> m_overlay;   // (row << 16 | column), from 0
    BudgetShare m_overlayHeld;
};

class XlsWorkbook : public Workbook {
public:
    bool load(const QString& path, XlsCells cells, WorkbookError& error)
    {
        if (!m_cf.open(path, error))
            return false;
        if (m_cf.find(QStringLiteral("EncryptedPackage")) || m_cf.find(QStringLiteral("EncryptionInfo"))) {
            error = WorkbookError::make(Kind::Password, QStringLiteral("an encrypted workbook"));
            return false;
        }
        const CompoundFile::Entry* stream = m_cf.find(QStringLiteral("Workbook"));
        if (!stream)
            stream = m_cf.find(QStringLiteral("Book"));
        if (!stream) {
            error = WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a compound file without a workbook"));
            return false;
        }
        m_stream = stream;
        m_entry = *stream;
        CompoundFile::Stream s;
        if (!s.open(&m_cf, m_entry)) {
            error = Damaged(QStringLiteral("the workbook stream is broken"));
            return false;
        }
        m_globals.strings.bind(&budget());
        if (!ReadGlobals(s, m_globals, error))
            return false;
        m_globals.strings.squeeze();
        if (m_globals.password) {
            error = WorkbookError::make(Kind::Password, QStringLiteral("a password-protected workbook"));
            return false;
        }
        m_useFreeXl = cells == XlsCells::FreeXl || (cells == XlsCells::Auto && !m_globals.biff8);
        if (m_useFreeXl)
            return loadFreeXl(path, error);
        m_activeSheet = -1;
        for (size_t k = 0; k < m_globals.sheets.size(); ++k) {
            if (m_globals.sheets[k].type != 0)
                continue;   // chart sheets, macro sheets, modules
            if (int(k) == m_globals.activeTab)
                m_activeSheet = int(m_sheetNames.size());
            m_sheetNames.append(m_globals.sheets[k].name);
            m_tabs.push_back(int(k));
        }
        return true;
    }

    std::unique_ptr<SheetReader> openSheet(int index, WorkbookError& error) override
    {
        error = WorkbookError();
        if (index < 0 || index >= m_sheetNames.size()) {
            error = WorkbookError::make(Kind::BadArgument, QStringLiteral("no worksheet %1").arg(index));
            return nullptr;
        }
        if (m_useFreeXl) {
            auto reader = std::make_unique<FreeXlSheet>(this, index);
            if (!reader->start(error))
                return nullptr;
            return reader;
        }
        auto reader = std::make_unique<XlsSheet>(this, index);
        if (!reader->start(error))
            return nullptr;
        return reader;
    }

    CompoundFile* compoundFile() { return &m_cf; }
    WorkbookBudget* readersBudget() { return &budget(); }
    const CompoundFile::Entry& entry() const { return m_entry; }
    const Globals& globals() const { return m_globals; }
    quint32 offsetOf(int index) const
    {
        int tab = m_tabs[size_t(index)];
        return tab < 0 ? 0 : m_globals.sheets[size_t(tab)].offset;
    }
    bool hasRecords(int index) const { return m_tabs[size_t(index)] >= 0; }

    // FreeXL: one selected sheet per handle, shared by all readers.
    bool select(int index, unsigned int& rows, unsigned short& columns)
    {
        if (m_selected != index) {
            if (freexl_select_active_worksheet(m_freexl.handle, quint16(index)) != FREEXL_OK)
                return false;
            m_selected = index;
        }
        return freexl_worksheet_dimensions(m_freexl.handle, &rows, &columns) == FREEXL_OK;
    }
    const void* handle() const { return m_freexl.handle; }

private:
    bool loadFreeXl(const QString& path, WorkbookError& error)
    {
        // What FreeXL will hold for all the sheets counts against the budget before FreeXL is
        // given the file, read from the stream FreeXL reads.
        if (m_cf.freeXlWorkbook() != m_stream || !m_cf.freeXlReadsAsIs(m_entry) || m_entry.size > 0xFFFFFFFFu) {
            error = Damaged(QStringLiteral("the workbook stream is not the one FreeXL would read"));
            return false;
        }
        if (!m_cf.freeXlNamesFit()) {
            error = Damaged(QStringLiteral("a directory entry states a name longer than an entry holds"));
            return false;
        }
        CompoundFile::Stream s;
        if (!s.open(&m_cf, m_entry)) {
            error = Damaged(QStringLiteral("the workbook stream is broken"));
            return false;
        }
        const std::optional<qint64> held = FreeXlBytes(s, m_globals.biff8, error);
        if (!held)
            return false;
        m_freeXlHeld.bind(&budget());
        if (!m_freeXlHeld.add(*held)) {
            error = OverBudget();
            return false;
        }
        QByteArray native = QFile::encodeName(path);
        int rc = freexl_open(native.constData(), &m_freexl.handle);
        if (rc != FREEXL_OK) {
            error = Damaged(FreeXlProblem(rc));
            return false;
        }
        unsigned int password = 0;
        if (freexl_get_info(m_freexl.handle, FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK && password == FREEXL_BIFF_OBFUSCATED) {
            error = WorkbookError::make(Kind::Password, QStringLiteral("a password-protected workbook"));
            return false;
        }
        unsigned int count = 0;
        if (freexl_get_info(m_freexl.handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK) {
            error = Damaged(QStringLiteral("no sheet count"));
            return false;
        }
        // FreeXL lists the worksheets; the records give their offsets and the active tab.
        std::vector<int> used(m_globals.sheets.size(), 0);
        m_activeSheet = -1;
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_freexl.handle, quint16(i), &name) != FREEXL_OK || !name) {
                error = Damaged(QStringLiteral("a sheet without a name"));
                return false;
            }
            QString n = QString::fromUtf8(name);
            int tab = -1;
            for (size_t k = 0; k < m_globals.sheets.size(); ++k)
                if (!used[k] && m_globals.sheets[k].name == n) { tab = int(k); break; }
            if (tab < 0) {
                // Names decoded differently (a code page): take the next worksheet in order.
                for (size_t k = 0; k < m_globals.sheets.size(); ++k)
                    if (!used[k] && m_globals.sheets[k].type == 0) { tab = int(k); break; }
            }
            if (tab >= 0)
                used[size_t(tab)] = 1;
            m_sheetNames.append(n);
            m_tabs.push_back(tab);
            if (tab >= 0 && tab == m_globals.activeTab)
                m_activeSheet = int(i);
        }
        return true;
    }

    CompoundFile m_cf;
    const CompoundFile::Entry* m_stream = nullptr;   // the workbook stream's entry in m_cf
    CompoundFile::Entry m_entry;
    Globals m_globals;
    bool m_useFreeXl = false;
    BudgetShare m_freeXlHeld;   // what FreeXL holds; given back after the handle is closed
    FreeXlHandle m_freexl;
    std::vector<int> m_tabs;   // per worksheet: its BOUNDSHEET index (-1: not found)
    int m_selected = -1;
};

XlsSheet::XlsSheet(XlsWorkbook* book, int index)
    : m_book(book), m_index(index),
      m_cells(book->compoundFile(), book->entry(), book->globals(), book->offsetOf(index)),
      m_held(book->readersBudget())
{
    bindRows(kMaxColumns, book->readersBudget());
    m_current.bound(kMaxColumns, book->readersBudget());
}

std::unique_ptr<SheetReader> XlsSheet::reopen(WorkbookError& error) const
{
    auto other = std::make_unique<XlsSheet>(m_book, m_index);
    if (!other->start(error))
        return nullptr;
    return other;
}

FreeXlSheet::FreeXlSheet(XlsWorkbook* book, int index)
    : m_book(book), m_index(index), m_overlayHeld(book->readersBudget())
{
    bindRows(kMaxColumns, book->readersBudget());
}

bool FreeXlSheet::start(WorkbookError& error)
{
    if (!m_book->select(m_index, m_rows, m_columns) || m_rows > unsigned(kMaxRows) || m_columns > kMaxColumns) {
        error = Damaged(QStringLiteral("sheet %1 cannot be read").arg(m_index));
        return false;
    }
    if (!m_book->hasRecords(m_index))
        return true;
    SheetRecords records(m_book->compoundFile(), m_book->entry(), m_book->globals(), m_book->offsetOf(m_index));
    if (!records.rewind(error))
        return false;
    int row, column;
    Cell cell;
    while (records.next(row, column, cell, error)) {
        if (!cell.isFormula() && cell.type() != Cell::Type::Boolean && cell.type() != Cell::Type::Error)
            continue;
        // A hash entry with its cell, and a text of the cell's own.
        const qint64 bytes = 64 + (cell.type() == Cell::Type::Text ? qint64(cell.text().capacity()) * 2 + 32 : 0);
        if (!m_overlayHeld.add(bytes)) {
            error = OverBudget();
            return false;
        }
        m_overlay.insert((quint64(row) << 16) | quint64(column), cell);
    }
    return !error;
}

std::unique_ptr<SheetReader> FreeXlSheet::reopen(WorkbookError& error) const
{
    auto other = std::make_unique<FreeXlSheet>(m_book, m_index);
    if (!other->start(error))
        return nullptr;
    return other;
}

bool FreeXlSheet::fetch(SheetRow& out)
{
    unsigned int rows = 0;
    unsigned short columns = 0;
    while (m_next < m_rows) {
        if (!m_book->select(m_index, rows, columns)) {
            fail(Damaged(QStringLiteral("sheet %1 cannot be read").arg(m_index)));
            return false;
        }
        unsigned int r = m_next++;
        out.reset(int(r) + 1);
        for (unsigned short c = 0; c < m_columns; ++c) {
            auto over = m_overlay.constFind((quint64(r) << 16) | c);
            if (over != m_overlay.cend()) {
                if (!out.set(c + 1, over.value())) {
                    fail(Refused(out, c + 1));
                    return false;
                }
                continue;
            }
            Cell cell;
            FreeXL_CellValue v;
            if (freexl_get_cell_value(m_book->handle(), r, c, &v) != FREEXL_OK) {
                fail(Damaged(QStringLiteral("cell %1,%2 cannot be read").arg(r + 1).arg(c + 1)));
                return false;
            }
            switch (v.type) {
            case FREEXL_CELL_INT:
                cell = Cell::number(v.value.int_value);
                break;
            case FREEXL_CELL_DOUBLE:
                cell = Cell::number(v.value.double_value);
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell = Cell::text(QString::fromUtf8(v.value.text_value));
                break;
            case FREEXL_CELL_DATE:
            case FREEXL_CELL_DATETIME:
            case FREEXL_CELL_TIME: {
                QString t = QString::fromUtf8(v.value.text_value);
                QDateTime dt;
                if (v.type == FREEXL_CELL_DATE)
                    dt = QDate::fromString(t, QStringLiteral("yyyy-MM-dd")).startOfDay(QTimeZone::utc());
                else if (v.type == FREEXL_CELL_DATETIME)
                    dt = QDateTime::fromString(t, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                else
                    dt = QDateTime(QDate(1899, 12, 30), QTime::fromString(t, QStringLiteral("HH:mm:ss")));
                if (!dt.isValid()) {
                    cell = Cell::text(t);
                    break;
                }
                cell = Cell::date(DaySerial(QDateTime(dt.date(), dt.time(), QTimeZone::utc())));
                break;
            }
            default:
                continue;
            }
            if (!out.set(c + 1, std::move(cell))) {
                fail(Refused(out, c + 1));
                return false;
            }
        }
        if (out.size() > 0)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<Workbook> OpenXls(const QString& path, WorkbookError& error, XlsCells cells)
{
    auto book = std::make_unique<XlsWorkbook>();
    if (!book->load(path, cells, error))
        return nullptr;
    return book;
}

} // namespace mendora
