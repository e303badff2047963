#pragma once
// The compound file an .xls workbook is kept in: its header, the sector allocation tables (large
// and small sectors), the directory, and its streams read forward or moved in. Every chain is
// checked once as it is followed (no loop, no sector outside the file, none free); nothing here
// holds the whole file.
#include "platform/Workbook.h"

#include <QFile>
#include <QString>
#include <map>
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

    bool open(const QString& path, WorkbookError& error);
    // The first stream of that name (in any case); nullptr when none.
    const Entry* find(const QString& name) const;

    // A stream read forward (or moved in). A small stream (under 4 KB) is loaded whole from its
    // small sectors; a large one reads through its list of sectors, found once per stream.
    class Stream {
    public:
        bool open(CompoundFile* cf, const Entry& e);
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
        bool read(uchar* out, quint64 n);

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
    bool bad(WorkbookError& error, const QString& why);
    bool readSector(quint32 sector, uchar* out);
    bool chain(quint32 start, const std::vector<quint32>& table, std::vector<quint32>& out) const;
    bool readChain(quint32 start, const std::vector<quint32>& table, std::vector<uchar>& out);
    const std::vector<quint32>* sectorsOf(quint32 start);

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

} // namespace mendora::xls
