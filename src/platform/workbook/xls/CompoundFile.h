#pragma once
// The compound file an .xls workbook is kept in: its header, the sector allocation tables (large
// and small sectors), the directory, and its streams read forward or moved in. Every chain is
// checked once as it is followed (no loop, no sector outside the file, none free); nothing here
// holds the whole file. The tables are sized by the sectors the file really holds and counted
// against the workbook's budget before they are made; every sector read and every step along a
// chain is counted by the workbook's work meter.
#include "platform/Workbook.h"

#include "platform/workbook/WorkbookFile.h"
#include <QString>
#include <QStringList>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

namespace mendora::xls {

inline quint16 U16(const uchar* p) { return quint16(p[0] | (p[1] << 8)); }
inline quint32 U32(const uchar* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

inline WorkbookError Damaged(const QString& detail) { return WorkbookError::make(WorkbookError::Kind::Damaged, detail); }

class CompoundFile {
public:
    struct Entry {
        QString name;
        int type = 0;        // 1 storage, 2 stream, 5 root
        quint32 start = 0;
        quint64 size = 0;
    };

    // Opens the file and reads its directory, keeping the first stream of each name in `streams`
    // (in any case): the directory's other entries are passed over as it is read. The tables count
    // against `budget` and the reading against `meter` (either may be null).
    bool open(const QString& path, const QStringList& streams, WorkMeter* meter, WorkbookBudget* budget,
              WorkbookError& error);
    // The first stream of that name (in any case) among those asked for; nullptr when none.
    const Entry* find(const QString& name) const;

    // Counts `units` of work; false when the meter refuses it (too much work, or cancelled).
    bool charge(qint64 units)
    {
        if (!m_meter || m_meter->charge(units))
            return true;
        m_stop = m_meter->error();
        m_stopped = true;
        return false;
    }
    // Whether a reading failed because the meter stopped it, not yet told (see failure()).
    bool stopped() const { return m_stopped; }
    // Why a reading failed: the meter's reason when it stopped the reading, else `damage`.
    WorkbookError failure(const QString& damage)
    {
        if (!m_stopped)
            return Damaged(damage);
        m_stopped = false;
        return std::exchange(m_stop, WorkbookError());
    }

    // A stream read forward (or moved in). A small stream (under 4 KB) is loaded whole from its
    // small sectors; a large one reads through its list of sectors, found once per stream, a run
    // of sectors that follow one another in the file at a time.
    class Stream {
    public:
        bool open(CompoundFile* cf, const Entry& e);
        quint64 position() const { return m_pos; }
        quint64 size() const { return m_size; }
        const QString& name() const { return m_name; }
        // Moves to an offset from the start (forward or back).
        bool seek(quint64 to)
        {
            if (to > m_size)
                return false;
            m_pos = to;
            return true;
        }
        // Reads exactly n bytes; false when the stream ends first, is broken or the meter stops it.
        bool read(uchar* out, quint64 n)
        {
            if (m_pos >= m_from && m_pos + n <= m_to) {
                std::memcpy(out, m_buffer.data() + (m_pos - m_from), size_t(n));
                m_pos += n;
                return true;
            }
            return readOn(out, n);
        }
        bool charge(qint64 units) { return m_cf->charge(units); }
        bool stopped() const { return m_cf && m_cf->stopped(); }
        // Where the stream's chain of sectors broke when open() failed on it ("at sector 12"); empty
        // when it did not break there.
        QString breakPlace() const { return m_cf ? m_cf->m_breakPlace : QString(); }
        WorkbookError failure(const QString& damage) { return m_cf ? m_cf->failure(damage) : Damaged(damage); }

    private:
        bool readOn(uchar* out, quint64 n);
        bool load(quint64 at);
        CompoundFile* m_cf = nullptr;
        std::vector<uchar> m_buffer;
        quint64 m_from = 0, m_to = 0;   // the bytes of the stream in m_buffer
        const std::vector<quint32>* m_chain = nullptr;
        quint64 m_pos = 0, m_size = 0;
        QString m_name;
    };

private:
    // A failure while opening, `why` found `place` ("in the compound file's header"), which the
    // reason names.
    bool bad(WorkbookError& error, const QString& why, const QString& place = {});
    // Reads `count` sectors that follow one another in the file from `sector` on; the file's last
    // sector may be cut short, what is missing reading as zeros.
    bool readSectors(quint32 sector, quint32 count, uchar* out);
    bool readSector(quint32 sector, uchar* out) { return readSectors(sector, 1, out); }
    bool chain(quint32 start, std::vector<quint32>& out);
    const std::vector<quint32>* sectorsOf(quint32 start);
    bool readDirectory(quint32 first, const QStringList& streams, WorkbookError& error);
    bool miniFatEntry(quint32 index, quint32& out, std::vector<uchar>& sector, qint64& loaded);

    WorkbookFile m_file;
    qint64 m_fileSize = 0;
    quint32 m_sectorsInFile = 0;
    int m_sectorSize = 512;
    quint32 m_miniCutoff = 4096;
    quint32 m_firstMiniFat = 0;
    quint32 m_miniFatSectors = 0;
    std::vector<quint32> m_fat;   // an entry for each sector of the file the table covers
    std::map<quint32, std::vector<quint32>> m_chains;
    Entry m_root;
    std::vector<Entry> m_streams;
    WorkMeter* m_meter = nullptr;
    BudgetShare m_share;
    WorkbookError m_stop;
    bool m_stopped = false;
    QString m_breakPlace;   // where the last chain found broken broke
};

} // namespace mendora::xls
