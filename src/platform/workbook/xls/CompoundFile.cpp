#include "platform/workbook/xls/CompoundFile.h"
#include "platform/workbook/WorkbookFormats.h"

#include <algorithm>
#include <cstring>

namespace mendora::xls {

namespace {
constexpr quint32 kEndOfChain = 0xFFFFFFFE;
constexpr quint32 kFreeSector = 0xFFFFFFFF;
constexpr quint32 kMiniSector = 64;
// The work meter's units: a read from the file costs its bytes and kReadUnits beside them (the
// call into the system), a step along a chain kStepUnits, a directory entry looked at kEntryUnits.
constexpr qint64 kReadUnits = 512;
constexpr qint64 kStepUnits = 2;
constexpr qint64 kEntryUnits = 16;
// The most a large stream reads from the file at once, when its sectors follow one another.
constexpr qint64 kRunBytes = 64 << 10;
} // namespace

bool CompoundFile::open(const QString& path, const QStringList& streams, WorkMeter* meter, WorkbookBudget* budget,
                        WorkbookError& error)
{
    m_meter = meter;
    m_share.bind(budget);
    m_file.bind(meter);
    // Read in runs of sectors into buffers of the reader's own: nothing is buffered twice.
    if (!m_file.open(path, error))
        return false;
    m_fileSize = m_file.size();
    uchar h[512];
    if (!charge(512 + kReadUnits))
        return bad(error, QString());
    if (m_file.read(reinterpret_cast<char*>(h), 512) != 512)
        return bad(error, QStringLiteral("shorter than its header"), QStringLiteral("in the compound file's header"));
    int shift = U16(h + 0x1E);
    if (shift != 9 && shift != 12)
        return bad(error, QStringLiteral("bad sector size"), QStringLiteral("in the compound file's header"));
    m_sectorSize = 1 << shift;
    int miniShift = U16(h + 0x20);
    if (miniShift != 6)
        return bad(error, QStringLiteral("bad mini sector size"), QStringLiteral("in the compound file's header"));
    quint32 fatSectors = U32(h + 0x2C);
    quint32 firstDir = U32(h + 0x30);
    m_miniCutoff = U32(h + 0x38);
    m_firstMiniFat = U32(h + 0x3C);
    m_miniFatSectors = U32(h + 0x40);
    quint32 difatSector = U32(h + 0x44);
    quint32 difatCount = U32(h + 0x48);
    if (m_miniCutoff != 4096)
        return bad(error, QStringLiteral("bad small-stream cutoff"), QStringLiteral("in the compound file's header"));
    // The sectors after the header; the last one may be cut short.
    m_sectorsInFile = quint32((quint64(m_fileSize) + quint64(m_sectorSize) - 1) / quint64(m_sectorSize) - 1);
    const quint64 sectorsInFile = m_sectorsInFile;
    if (fatSectors > sectorsInFile || m_miniFatSectors > sectorsInFile || difatCount > sectorsInFile)
        return bad(error, QStringLiteral("counts past the end of the file"), QStringLiteral("in the compound file's header"));

    // The sectors of the allocation table that name a sector of the file: 109 in the header, the
    // rest in a chain. A table stating more (every sector of the file, say) costs what the file
    // holds; its entries past the file would name nothing.
    const quint32 per = quint32(m_sectorSize / 4);
    const quint32 needed = std::min<quint32>(fatSectors, quint32((sectorsInFile + per - 1) / per));
    if (!m_share.add(qint64(needed) * qint64(sizeof(quint32)) * (per + 1))) {
        error = OverBudget();
        return false;
    }
    std::vector<quint32> fatList;
    fatList.reserve(needed);
    for (int i = 0; i < 109 && fatList.size() < needed; ++i)
        fatList.push_back(U32(h + 0x4C + 4 * i));
    std::vector<uchar> buf(static_cast<size_t>(m_sectorSize));
    for (quint32 n = 0; n < difatCount && fatList.size() < needed; ++n) {
        if (difatSector >= kEndOfChain || !readSector(difatSector, buf.data()))
            return bad(error, QStringLiteral("broken allocation list"),
                       QStringLiteral("in the compound file's allocation list, at sector %1").arg(difatSector));
        for (quint32 i = 0; i < per - 1 && fatList.size() < needed; ++i)
            fatList.push_back(U32(buf.data() + 4 * i));
        difatSector = U32(buf.data() + 4 * (per - 1));
    }
    if (fatList.size() < needed)
        return bad(error, QStringLiteral("allocation table incomplete"), QStringLiteral("in the compound file's allocation list"));
    m_fat.reserve(size_t(needed) * per);
    const size_t most = size_t(std::max<qint64>(1, kRunBytes / m_sectorSize));
    for (size_t k = 0; k < fatList.size();) {
        // The table's sectors that follow one another in the file, read at once.
        size_t count = 1;
        while (count < most && k + count < fatList.size() && fatList[k + count] == fatList[k] + count)
            ++count;
        buf.resize(count * size_t(m_sectorSize));
        if (!readSectors(fatList[k], quint32(count), buf.data()))
            return bad(error, QStringLiteral("allocation table past the end"),
                       QStringLiteral("in the compound file's allocation table, at sector %1").arg(fatList[k]));
        for (size_t i = 0; i < count * per; ++i)
            m_fat.push_back(U32(buf.data() + 4 * i));
        k += count;
    }
    m_fat.resize(std::min<size_t>(m_fat.size(), m_sectorsInFile));
    fatList = std::vector<quint32>();
    m_share.remove(qint64(needed) * qint64(sizeof(quint32)));
    return readDirectory(firstDir, streams, error);
}

// The directory, read along its chain a run of sectors at a time: the root entry and the first
// stream of each name asked for are kept, whatever the length of the chain.
bool CompoundFile::readDirectory(quint32 first, const QStringList& streams, WorkbookError& error)
{
    const qint64 seenBytes = qint64(m_fat.size() / 8 + 1);
    if (!m_share.add(seenBytes)) {
        error = OverBudget();
        return false;
    }
    std::vector<bool> seen(m_fat.size());
    std::vector<uchar> run;
    const quint32 most = quint32(std::max<qint64>(1, kRunBytes / m_sectorSize));
    bool rootRead = false;
    for (quint32 s = first; s != kEndOfChain;) {
        if (s >= seen.size() || seen[s])
            return bad(error, QStringLiteral("broken directory"), QStringLiteral("in the compound file's directory, at sector %1").arg(s));
        // The sectors of the chain from s on that follow one another in the file.
        quint32 count = 1, next = m_fat[s];
        seen[s] = true;
        while (count < most && next == s + count && next < seen.size() && !seen[next]) {
            seen[next] = true;
            next = m_fat[next];
            ++count;
        }
        run.resize(size_t(count) * size_t(m_sectorSize));
        if (!charge(kStepUnits * count) || !readSectors(s, count, run.data()))
            return bad(error, QStringLiteral("broken directory"), QStringLiteral("in the compound file's directory, at sector %1").arg(s));
        for (size_t off = 0; off + 128 <= run.size(); off += 128) {
            const uchar* e = run.data() + off;
            const int type = e[0x42];
            if (rootRead && type != 2)
                continue;
            if (!charge(kEntryUnits))
                return bad(error, QString());
            Entry entry;
            const int nameBytes = std::min<int>(U16(e + 0x40), 64);
            for (int i = 0; i + 1 < nameBytes - 1; i += 2)
                entry.name += QChar(char16_t(U16(e + i)));
            entry.type = type;
            entry.start = U32(e + 0x74);
            entry.size = m_sectorSize == 512 ? U32(e + 0x78) : (quint64(U32(e + 0x78)) | (quint64(U32(e + 0x7C)) << 32));
            if (!rootRead) {
                if (type != 5)
                    return bad(error, QStringLiteral("no root entry"), QStringLiteral("in the compound file's directory"));
                m_root = entry;
                rootRead = true;
            } else if (streams.contains(entry.name, Qt::CaseInsensitive) && !find(entry.name)) {
                m_streams.push_back(entry);
            }
        }
        s = next;
    }
    m_share.remove(seenBytes);
    if (!rootRead)
        return bad(error, QStringLiteral("no root entry"), QStringLiteral("in the compound file's directory"));
    return true;
}

const CompoundFile::Entry* CompoundFile::find(const QString& name) const
{
    for (const Entry& e : m_streams)
        if (e.name.compare(name, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

// A failure while opening: the meter's reason when it stopped the reading, else `why`.
bool CompoundFile::bad(WorkbookError& error, const QString& why, const QString& place)
{
    error = place.isEmpty() ? failure(why) : DamagedAt(failure(why + QLatin1Char(' ') + place), place);
    return false;
}

bool CompoundFile::readSectors(quint32 sector, quint32 count, uchar* out)
{
    if (count == 0 || quint64(sector) + count > m_sectorsInFile)
        return false;
    const qint64 off = (qint64(sector) + 1) * m_sectorSize;
    const qint64 bytes = qint64(count) * m_sectorSize;
    if (!charge(bytes + kReadUnits) || !m_file.seek(off))
        return false;
    const qint64 got = m_file.read(reinterpret_cast<char*>(out), bytes);
    if (got <= 0)
        return false;
    if (got < bytes) {
        // The last sector of a file may be cut short when the file was saved; what is missing
        // reads as zeros.
        if (off + got != m_fileSize)
            return false;
        std::memset(out + got, 0, size_t(bytes - got));
    }
    return true;
}

// The sectors of a chain in order. A chain that comes back to a sector it passed, names a sector
// outside the file or runs into a free one is refused at that step: no chain is longer than the
// file has sectors. What the list holds counts against the budget.
bool CompoundFile::chain(quint32 start, std::vector<quint32>& out)
{
    out.clear();
    const qint64 seenBytes = qint64(m_fat.size() / 8 + 1);
    if (!m_share.add(seenBytes)) {
        m_stop = OverBudget();
        m_stopped = true;
        return false;
    }
    std::vector<bool> seen(m_fat.size());
    bool whole = true;
    quint32 before = kEndOfChain;
    for (quint32 s = start; s != kEndOfChain; before = s, s = m_fat[s]) {
        if (s >= seen.size() || seen[s] || m_fat[s] == kFreeSector || !charge(kStepUnits)) {
            if (s >= seen.size())
                m_breakPlace = before == kEndOfChain ? QStringLiteral("at its first sector %1, past the end of the file").arg(s)
                                                     : QStringLiteral("at sector %1, which names sector %2 past the end of the file").arg(before).arg(s);
            else if (seen[s])
                m_breakPlace = QStringLiteral("at sector %1, which comes back to sector %2").arg(before).arg(s);
            else if (m_fat[s] == kFreeSector)
                m_breakPlace = QStringLiteral("at sector %1, a free one").arg(s);
            whole = false;
            break;
        }
        if (!m_share.add(qint64(sizeof(quint32)))) {
            m_stop = OverBudget();
            m_stopped = true;
            whole = false;
            break;
        }
        seen[s] = true;
        out.push_back(s);
    }
    m_share.remove(seenBytes);
    if (!whole) {
        m_share.remove(qint64(out.size() * sizeof(quint32)));
        out = std::vector<quint32>();
    }
    return whole;
}

// A large stream's sectors, found once per stream and kept while the file is open.
const std::vector<quint32>* CompoundFile::sectorsOf(quint32 start)
{
    auto it = m_chains.find(start);
    if (it == m_chains.end()) {
        std::vector<quint32> sectors;
        if (!chain(start, sectors))
            return nullptr;
        it = m_chains.emplace(start, std::move(sectors)).first;
    }
    return &it->second;
}

// Entry `index` of the small sectors' table, read from its sector in the table's chain (`sector`
// holds the table's sector `loaded`, kept from one look-up to the next).
bool CompoundFile::miniFatEntry(quint32 index, quint32& out, std::vector<uchar>& sector, qint64& loaded)
{
    const std::vector<quint32>* table = m_miniFatSectors > 0 ? sectorsOf(m_firstMiniFat) : nullptr;
    const quint32 per = quint32(m_sectorSize / 4);
    if (!table || index / per >= table->size())
        return false;
    const qint64 k = qint64(index / per);
    if (k != loaded) {
        if (!readSector((*table)[size_t(k)], sector.data()))
            return false;
        loaded = k;
    }
    out = U32(sector.data() + 4 * (index % per));
    return true;
}

bool CompoundFile::Stream::open(CompoundFile* cf, const Entry& e)
{
    m_cf = cf;
    cf->m_breakPlace.clear();
    m_name = e.name;
    m_size = e.size;
    m_pos = 0;
    m_from = m_to = 0;
    m_buffer.clear();
    m_chain = nullptr;
    if (e.size < cf->m_miniCutoff) {
        // Only the small sectors of this stream are read, each from its place in the root
        // entry's stream (whose sectors are found once): opening costs the stream's size, not the
        // store's, however often a stream is opened.
        const std::vector<quint32>* store = cf->sectorsOf(cf->m_root.start);
        if (!store)
            return false;
        const quint64 sectorSize = quint64(cf->m_sectorSize);
        std::vector<uchar> sector(size_t(cf->m_sectorSize)), table(size_t(cf->m_sectorSize));
        qint64 tableLoaded = -1;
        std::vector<quint32> passed;
        quint32 s = e.start;
        while (m_buffer.size() < e.size) {
            // A chain of under 64 small sectors: a sector passed twice is a loop.
            quint32 next = 0;
            if (std::find(passed.begin(), passed.end(), s) != passed.end() || !cf->miniFatEntry(s, next, table, tableLoaded)) {
                cf->m_breakPlace = QStringLiteral("at its small sector %1").arg(s);
                return false;
            }
            passed.push_back(s);
            const quint64 at = quint64(s) * kMiniSector;
            const quint64 k = at / sectorSize;
            if (k >= store->size() || !cf->readSector((*store)[size_t(k)], sector.data())) {
                cf->m_breakPlace = QStringLiteral("at its small sector %1, past the small sectors' store").arg(s);
                return false;
            }
            const uchar* from = sector.data() + at % sectorSize;
            m_buffer.insert(m_buffer.end(), from, from + kMiniSector);
            s = next;
        }
        m_buffer.resize(size_t(e.size));
        m_to = e.size;
        return true;
    }
    m_chain = cf->sectorsOf(e.start);
    if (m_chain && quint64(m_chain->size()) * quint64(cf->m_sectorSize) < m_size)
        cf->m_breakPlace = QStringLiteral("after %1 sectors, fewer than its size needs").arg(m_chain->size());
    return m_chain && quint64(m_chain->size()) * quint64(cf->m_sectorSize) >= m_size;
}

// Loads the run of sectors from the one holding byte `at` on, as far as they follow one another in
// the file: one sector after a move, twice as many as the last run while the reading goes on
// forward, up to kRunBytes.
bool CompoundFile::Stream::load(quint64 at)
{
    const quint64 sectorSize = quint64(m_cf->m_sectorSize);
    const size_t k = size_t(at / sectorSize);
    if (!m_chain || k >= m_chain->size())
        return false;
    const std::vector<quint32>& chain = *m_chain;
    const size_t last = m_to > m_from && at == m_to ? size_t((m_to - m_from + sectorSize - 1) / sectorSize) : 0;
    const size_t most = std::clamp<size_t>(2 * last, 1, size_t(std::max<qint64>(1, kRunBytes / qint64(sectorSize))));
    size_t count = 1;
    while (count < most && k + count < chain.size() && chain[k + count] == chain[k] + count)
        ++count;
    m_buffer.resize(count * sectorSize);
    m_from = m_to = 0;
    if (!m_cf->readSectors(chain[k], quint32(count), m_buffer.data()))
        return false;
    m_from = k * sectorSize;
    m_to = std::min<quint64>(m_size, m_from + count * sectorSize);
    return true;
}

bool CompoundFile::Stream::readOn(uchar* out, quint64 n)
{
    if (m_pos + n > m_size)
        return false;
    while (n > 0) {
        if ((m_pos < m_from || m_pos >= m_to) && !load(m_pos))
            return false;
        const quint64 take = std::min<quint64>(n, m_to - m_pos);
        std::memcpy(out, m_buffer.data() + (m_pos - m_from), size_t(take));
        out += take;
        n -= take;
        m_pos += take;
    }
    return true;
}

} // namespace mendora::xls
