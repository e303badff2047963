// .xls reading. FreeXL gives the sheets and their plain cells. It does not give formula results,
// tells booleans and error values as numbers, and does not say which sheet was active, so the
// workbook stream is also walked here, record by record, for those (WINDOW1, BOUNDSHEET, XF,
// FORMAT, FORMULA/STRING, BOOLERR). The compound file is read sector by sector; nothing here
// holds the whole file.
#include "platform/WorkbookFormats.h"

#include <QFile>
#include <QHash>
#include <QTimeZone>
#include <freexl.h>
#include <cstring>

namespace mendora {

namespace {

using Kind = WorkbookError::Kind;

WorkbookError Damaged(const QString& detail) { return WorkbookError::make(Kind::Damaged, detail); }

quint16 U16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
quint32 U32(const uchar* p) { return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24); }

constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;

// --- compound file ------------------------------------------------------------------------------

class CompoundFile {
public:
    struct Entry {
        QString name;
        int type = 0;        // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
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
        quint64 sectorsInFile = quint64(m_fileSize) / quint64(m_sectorSize) + 1;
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

        // The directory.
        std::vector<uchar> dir;
        if (!readChain(firstDir, m_fat, dir))
            return bad(error, QStringLiteral("broken directory"));
        for (size_t off = 0; off + 128 <= dir.size(); off += 128) {
            const uchar* e = dir.data() + off;
            Entry entry;
            int nameBytes = std::min<int>(U16(e + 0x40), 64);
            for (int i = 0; i + 1 < nameBytes - 1; i += 2)
                entry.name += QChar(char16_t(U16(e + i)));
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

    // A stream read forward. Small streams are loaded whole (they are under 4 KB).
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
                quint32 s = e.start;
                quint64 steps = 0;
                while (m_small.size() < e.size) {
                    if (s >= cf->m_miniFat.size() || ++steps > cf->m_miniFat.size())
                        return false;
                    size_t off = size_t(s) * 64;
                    if (off + 64 > mini.size())
                        return false;
                    m_small.insert(m_small.end(), mini.begin() + qsizetype(off), mini.begin() + qsizetype(off) + 64);
                    s = cf->m_miniFat[s];
                }
                m_small.resize(size_t(e.size));
                return true;
            }
            m_sector = e.start;
            m_offsetInSector = 0;
            m_steps = 0;
            m_buffer.resize(size_t(cf->m_sectorSize));
            return loadSector();
        }

        quint64 position() const { return m_pos; }
        quint64 size() const { return m_size; }

        // Moves to an offset from the start (forward or back).
        bool seek(quint64 to)
        {
            if (to > m_size)
                return false;
            if (m_isSmall) {
                m_pos = to;
                return true;
            }
            if (to < m_pos) {
                m_sector = m_first;
                m_offsetInSector = 0;
                m_steps = 0;
                m_pos = 0;
                if (!loadSector())
                    return false;
            }
            while (m_pos < to) {
                if (m_offsetInSector == m_cf->m_sectorSize && !nextSector())
                    return false;
                quint64 step = std::min<quint64>(to - m_pos, quint64(m_cf->m_sectorSize - m_offsetInSector));
                m_offsetInSector += int(step);
                m_pos += step;
            }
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
            while (n > 0) {
                if (m_offsetInSector == m_cf->m_sectorSize && !nextSector())
                    return false;
                quint64 take = std::min<quint64>(n, quint64(m_cf->m_sectorSize - m_offsetInSector));
                std::memcpy(out, m_buffer.data() + m_offsetInSector, size_t(take));
                out += take;
                n -= take;
                m_offsetInSector += int(take);
                m_pos += take;
            }
            return true;
        }

    private:
        bool loadSector()
        {
            if (m_steps == 0)
                m_first = m_sector;
            if (++m_steps > m_cf->m_fat.size() + 1)
                return false;   // a chain that loops
            if (m_sector >= kEndOfChain)
                return m_size == 0;
            return m_cf->readSector(m_sector, m_buffer.data());
        }
        bool nextSector()
        {
            if (m_sector >= m_cf->m_fat.size())
                return false;
            m_sector = m_cf->m_fat[m_sector];
            m_offsetInSector = 0;
            return loadSector();
        }

        CompoundFile* m_cf = nullptr;
        bool m_isSmall = false;
        std::vector<uchar> m_small;
        std::vector<uchar> m_buffer;
        quint32 m_sector = 0, m_first = 0;
        int m_offsetInSector = 0;
        quint64 m_steps = 0;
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

    bool readChain(quint32 start, const std::vector<quint32>& table, std::vector<uchar>& out)
    {
        out.clear();
        std::vector<uchar> buf(static_cast<size_t>(m_sectorSize));
        quint32 s = start;
        quint64 steps = 0;
        while (s != kEndOfChain) {
            if (s >= table.size() || ++steps > table.size())
                return false;
            if (!readSector(s, buf.data()))
                return false;
            out.insert(out.end(), buf.begin(), buf.end());
            s = table[s];
            if (s == kFreeSector)
                return false;
        }
        return true;
    }

    QFile m_file;
    qint64 m_fileSize = 0;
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

bool ReadRecord(CompoundFile::Stream& s, Record& r)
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

// What the workbook globals say beyond FreeXL.
struct Globals {
    bool biff8 = true;
    bool password = false;
    bool date1904 = false;
    int activeTab = 0;
    std::vector<BoundSheet> sheets;
    std::vector<quint16> xfFormats;       // per XF: its number format id
    QHash<int, bool> customDateFormats;   // format id -> shows a date

    bool isDateXf(int xf) const
    {
        if (xf < 0 || size_t(xf) >= xfFormats.size())
            return false;
        int id = xfFormats[size_t(xf)];
        auto it = customDateFormats.constFind(id);
        return it != customDateFormats.cend() ? it.value() : IsDateFormatId(id);
    }
};

bool ReadGlobals(CompoundFile::Stream& s, Globals& g, WorkbookError& error)
{
    Record r;
    if (!ReadRecord(s, r) || r.type != kBof || r.data.size() < 4) {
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
        if (!ReadRecord(s, r)) {
            error = Damaged(QStringLiteral("the workbook globals end too soon"));
            return false;
        }
        const auto& d = r.data;
        switch (r.type) {
        case kEof:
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
        default:
            break;
        }
    }
}

struct Overlay {
    QHash<quint64, Cell> cells;   // (row << 16 | column), from 0
    int firstRow = 0, firstColumn = 0;
    bool hasDimension = false;
};

// Walks one sheet's records from its BOF for formula results and booleans/errors.
bool ReadSheetOverlay(CompoundFile::Stream& s, const Globals& g, quint32 offset, Overlay& o, WorkbookError& error)
{
    if (!s.seek(offset)) {
        error = Damaged(QStringLiteral("a sheet starts past the end of the workbook stream"));
        return false;
    }
    Record r;
    if (!ReadRecord(s, r) || r.type != kBof) {
        error = Damaged(QStringLiteral("a sheet does not start with BOF"));
        return false;
    }
    quint64 pendingString = ~quint64(0);
    int depth = 1;   // an embedded chart has its own BOF/EOF
    while (depth > 0) {
        if (!ReadRecord(s, r)) {
            error = Damaged(QStringLiteral("a sheet ends too soon"));
            return false;
        }
        const auto& d = r.data;
        switch (r.type) {
        case kBof:
            ++depth;
            break;
        case kEof:
            --depth;
            break;
        case kDimension:
            if (depth == 1 && d.size() >= 10) {
                o.firstRow = int(g.biff8 ? U32(d.data()) : U16(d.data()));
                o.firstColumn = U16(d.data() + (g.biff8 ? 8 : 4));
                o.hasDimension = true;
            }
            break;
        case kFormula:
            if (depth == 1 && d.size() >= 14) {
                quint64 key = (quint64(U16(d.data())) << 16) | U16(d.data() + 2);
                int xf = U16(d.data() + 4);
                const uchar* v = d.data() + 6;
                if (U16(v + 6) == 0xFFFF) {
                    switch (v[0]) {
                    case 0: pendingString = key; break;   // the text follows in a STRING record
                    case 1: o.cells.insert(key, Cell::boolean(v[2] != 0, true)); break;
                    case 2: o.cells.insert(key, Cell::error(ErrorCode(v[2]), true)); break;
                    case 3: o.cells.insert(key, Cell::text(QString(), true)); break;
                    default: break;
                    }
                } else {
                    double value;
                    std::memcpy(&value, v, 8);
                    if (g.isDateXf(xf) && value >= 0)
                        o.cells.insert(key, Cell::date(g.date1904 ? value + 1462 : value, true));
                    else
                        o.cells.insert(key, Cell::number(value, true));
                }
            }
            break;
        case kString:
            if (depth == 1 && pendingString != ~quint64(0)) {
                // A result longer than one record is cut at the record's end.
                o.cells.insert(pendingString, Cell::text(g.biff8 ? Biff8String(d, 0, true) : Biff5String(d, 0, true), true));
                pendingString = ~quint64(0);
            }
            break;
        case kBoolErr:
            if (depth == 1 && d.size() >= 8) {
                quint64 key = (quint64(U16(d.data())) << 16) | U16(d.data() + 2);
                if (d[7])
                    o.cells.insert(key, Cell::error(ErrorCode(d[6])));
                else
                    o.cells.insert(key, Cell::boolean(d[6] != 0));
            }
            break;
        default:
            break;
        }
    }
    return true;
}

// --- FreeXL -------------------------------------------------------------------------------------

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

class XlsWorkbook;

class XlsSheet : public SheetReader {
public:
    XlsSheet(XlsWorkbook* book, int freexlIndex, int bookIndex) : m_book(book), m_index(freexlIndex), m_bookIndex(bookIndex) {}
    bool start(WorkbookError& error);

protected:
    bool fetch(SheetRow& out) override;
    bool rewind() override
    {
        m_next = 0;
        return true;
    }
    std::unique_ptr<SheetReader> reopen(WorkbookError& error) const override;
    std::optional<UsedRange> statedUsedRange() override
    {
        if (m_rows == 0 || m_columns == 0)
            return UsedRange{1, 1, 0, 0};
        UsedRange u;
        u.firstRow = m_overlay.hasDimension ? m_overlay.firstRow + 1 : 1;
        u.firstColumn = m_overlay.hasDimension ? m_overlay.firstColumn + 1 : 1;
        u.lastRow = int(m_rows);
        u.lastColumn = int(m_columns);
        return u;
    }

private:
    XlsWorkbook* m_book;
    int m_index;
    int m_bookIndex;
    unsigned int m_rows = 0;
    unsigned short m_columns = 0;
    unsigned int m_next = 0;
    Overlay m_overlay;
};

class XlsWorkbook : public Workbook {
public:
    bool load(const QString& path, WorkbookError& error)
    {
        m_native = QFile::encodeName(path);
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
        if (!m_stream.open(&m_cf, *stream)) {
            error = Damaged(QStringLiteral("the workbook stream is broken"));
            return false;
        }
        if (!ReadGlobals(m_stream, m_globals, error))
            return false;
        if (m_globals.password) {
            error = WorkbookError::make(Kind::Password, QStringLiteral("a password-protected workbook"));
            return false;
        }
        int rc = freexl_open(m_native.constData(), &m_freexl.handle);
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
                // Names decoded differently (an old code page): take the next worksheet in order.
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

    std::unique_ptr<SheetReader> sheet(int index, WorkbookError& error) override
    {
        error = WorkbookError();
        if (index < 0 || index >= m_sheetNames.size()) {
            error = WorkbookError::make(Kind::BadArgument, QStringLiteral("no worksheet %1").arg(index));
            return nullptr;
        }
        auto reader = std::make_unique<XlsSheet>(this, index, index);
        if (!reader->start(error))
            return nullptr;
        return reader;
    }

    // Selects a worksheet in FreeXL (one selection per handle, shared by all readers).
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
    const Globals& globals() const { return m_globals; }

    bool overlay(int index, Overlay& out, WorkbookError& error)
    {
        int tab = m_tabs[size_t(index)];
        if (tab < 0)
            return true;
        return ReadSheetOverlay(m_stream, m_globals, m_globals.sheets[size_t(tab)].offset, out, error);
    }

private:
    QByteArray m_native;
    CompoundFile m_cf;
    CompoundFile::Stream m_stream;
    Globals m_globals;
    FreeXlHandle m_freexl;
    std::vector<int> m_tabs;   // per worksheet: its BOUNDSHEET index
    int m_selected = -1;
};

bool XlsSheet::start(WorkbookError& error)
{
    if (!m_book->select(m_index, m_rows, m_columns)) {
        error = Damaged(QStringLiteral("sheet %1 cannot be read").arg(m_index));
        return false;
    }
    return m_book->overlay(m_index, m_overlay, error);
}

std::unique_ptr<SheetReader> XlsSheet::reopen(WorkbookError& error) const
{
    auto other = std::make_unique<XlsSheet>(m_book, m_index, m_bookIndex);
    if (!other->start(error))
        return nullptr;
    return other;
}

bool XlsSheet::fetch(SheetRow& out)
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
            quint64 key = (quint64(r) << 16) | c;
            auto over = m_overlay.cells.constFind(key);
            if (over != m_overlay.cells.cend()) {
                out.set(c + 1, over.value());
                continue;
            }
            FreeXL_CellValue v;
            if (freexl_get_cell_value(m_book->handle(), r, c, &v) != FREEXL_OK) {
                fail(Damaged(QStringLiteral("cell %1,%2 cannot be read").arg(r + 1).arg(c + 1)));
                return false;
            }
            switch (v.type) {
            case FREEXL_CELL_INT:
                out.set(c + 1, Cell::number(v.value.int_value));
                break;
            case FREEXL_CELL_DOUBLE:
                out.set(c + 1, Cell::number(v.value.double_value));
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                out.set(c + 1, Cell::text(QString::fromUtf8(v.value.text_value)));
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
                    out.set(c + 1, Cell::text(t));
                    break;
                }
                out.set(c + 1, Cell::date(DaySerial(QDateTime(dt.date(), dt.time(), QTimeZone::utc()))));
                break;
            }
            default:
                break;
            }
        }
        if (out.size() > 0)
            return true;
    }
    return false;
}

} // namespace

std::unique_ptr<Workbook> OpenXls(const QString& path, WorkbookError& error)
{
    auto book = std::make_unique<XlsWorkbook>();
    if (!book->load(path, error))
        return nullptr;
    return book;
}

} // namespace mendora
