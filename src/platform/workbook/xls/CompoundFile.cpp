#include "platform/workbook/xls/CompoundFile.h"

#include <algorithm>
#include <cstring>

namespace mendora::xls {

namespace {
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kMiniSector = 64;
} // namespace

bool CompoundFile::open(const QString& path, WorkbookError& error)
{
    m_file.setFileName(path);
    if (!m_file.open(QIODevice::ReadOnly)) {
        error = WorkbookError::make(WorkbookError::Kind::NotFound, m_file.errorString());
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
        const int nameBytes = std::min<int>(U16(e + 0x40), 64);
        for (int i = 0; i + 1 < nameBytes - 1; i += 2)
            entry.name += QChar(char16_t(U16(e + i)));
        entry.type = e[0x42];
        entry.start = U32(e + 0x74);
        entry.size = m_sectorSize == 512 ? U32(e + 0x78) : (quint64(U32(e + 0x78)) | (quint64(U32(e + 0x7C)) << 32));
        m_entries.push_back(entry);
    }
    if (m_entries.empty() || m_entries[0].type != 5)
        return bad(error, QStringLiteral("no root entry"));

    // The small-stream table.
    std::vector<uchar> miniFatBytes;
    if (miniFatSectors > 0 && !readChain(firstMiniFat, m_fat, miniFatBytes))
        return bad(error, QStringLiteral("broken small-stream table"));
    for (size_t i = 0; i + 4 <= miniFatBytes.size(); i += 4)
        m_miniFat.push_back(U32(miniFatBytes.data() + i));
    return true;
}

const CompoundFile::Entry* CompoundFile::find(const QString& name) const
{
    for (const Entry& e : m_entries)
        if (e.type == 2 && e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

bool CompoundFile::bad(WorkbookError& error, const QString& why)
{
    error = Damaged(why);
    return false;
}

bool CompoundFile::readSector(quint32 sector, uchar* out)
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
        // The last sector of a file may be cut short when the file was saved; what is missing
        // reads as zeros.
        if (off + got != m_fileSize)
            return false;
        std::memset(out + got, 0, size_t(m_sectorSize - got));
    }
    return got > 0;
}

// The sectors of a chain in order. A chain that comes back to a sector it passed, names a sector
// outside the file or runs into a free one is refused at that step: no chain is longer than the
// file has sectors.
bool CompoundFile::chain(quint32 start, const std::vector<quint32>& table, std::vector<quint32>& out) const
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

bool CompoundFile::readChain(quint32 start, const std::vector<quint32>& table, std::vector<uchar>& out)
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
const std::vector<quint32>* CompoundFile::sectorsOf(quint32 start)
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

bool CompoundFile::Stream::open(CompoundFile* cf, const Entry& e)
{
    m_cf = cf;
    m_size = e.size;
    m_pos = 0;
    m_small.clear();
    m_isSmall = e.size < cf->m_miniCutoff;
    if (m_isSmall) {
        // Only the small sectors of this stream are read, each from its place in the root
        // entry's stream (whose sectors are found once): opening costs the stream's size, not the
        // store's, however often a stream is opened.
        const std::vector<quint32>* store = cf->sectorsOf(cf->m_entries[0].start);
        if (!store)
            return false;
        const quint64 sectorSize = quint64(cf->m_sectorSize);
        std::vector<uchar> sector(size_t(cf->m_sectorSize));
        std::vector<quint32> passed;
        quint32 s = e.start;
        while (m_small.size() < e.size) {
            // A chain of under 64 small sectors: a sector passed twice is a loop.
            if (s >= cf->m_miniFat.size() || std::find(passed.begin(), passed.end(), s) != passed.end())
                return false;
            passed.push_back(s);
            const quint64 at = quint64(s) * kMiniSector;
            const quint64 k = at / sectorSize;
            if (k >= store->size() || !cf->readSector((*store)[size_t(k)], sector.data()))
                return false;
            const uchar* from = sector.data() + at % sectorSize;
            m_small.insert(m_small.end(), from, from + kMiniSector);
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

bool CompoundFile::Stream::read(uchar* out, quint64 n)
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

} // namespace mendora::xls
