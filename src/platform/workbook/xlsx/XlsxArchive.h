#pragma once
// The .xlsx zip archive: its end and its entries looked at before libzip is given it, its parts
// found by name in an index made once, and each part's bytes streamed with its stated size and
// packing checked.
// The ceilings here keep the cost of opening an archive and unpacking its parts in proportion to
// the file's bytes, whatever the archive states.
#include "platform/workbook/WorkbookFile.h"
#include "platform/workbook/WorkbookFormats.h"

#include <QHash>
#include <memory>
#include <zip.h>

namespace mendora::xlsx {

inline WorkbookError Damaged(const QString& detail) { return WorkbookError::make(WorkbookError::Kind::Damaged, detail); }

// `error` with the part it was found in named after damage's plain reason.
inline WorkbookError InPart(WorkbookError error, const QString& part)
{
    return DamagedAt(std::move(error), QStringLiteral("in its part %1").arg(part));
}

namespace limits {
// End-of-central-directory records in the archive's last 64 KiB. libzip reads the directory each one
// names and compares it with every entry's local header, so its cost is this times the entries: an
// archive has one, and another inside a stored member or the comment is rare.
inline constexpr int kEndRecords = 4;
// Entries of the archive. libzip keeps their names in a hash table whose function a file can make
// collide, so that opening costs the square of the entries (65,536 such names: 28 s); at this
// ceiling that is under two seconds, and a workbook of a thousand sheets, each with a drawing,
// comments and a table, has room.
inline constexpr qint64 kEntries = qint64(1) << 14;
// A part larger than kPackedRatioFrom unpacked may unpack to kPackedRatio times its packed size at
// most. Parts a spreadsheet program writes pack 5 to 20 times (a million rows of twelve columns:
// the sheet 7 times, its shared strings 13; twenty columns of one number, 18; styled empty rows,
// 21), a long text repeated inline in every row about 80; deflate packs empty filler a thousand
// times, so that a few megabytes of file would take minutes to unpack. Under the ratio a part costs
// in proportion to the file's bytes, and a large one is read under the progress call.
inline constexpr qint64 kPackedRatioFrom = qint64(64) << 20;
inline constexpr qint64 kPackedRatio = 256;
} // namespace limits

struct ZipDeleter {
    void operator()(zip_t* z) const { if (z) zip_discard(z); }
};
struct ZipFileDeleter {
    void operator()(zip_file_t* f) const { if (f) zip_fclose(f); }
};

class Archive {
public:
    // False with `error` set when the file is no archive, or one past a ceiling.
    bool open(const QString& path, WorkbookError& error);
    // The entry of a part, its name compared without ASCII case (as the format asks); -1 when none.
    qint64 locate(const QString& name) const;
    zip_t* zip() const { return m_zip.get(); }
    // The workbook's work meter: the file's bytes and what each entry unpacks to (once, however
    // often it is read) count in its size; and its budget, against which the index of the entries
    // and what the archive library keeps of each count.
    void bind(WorkMeter* meter, WorkbookBudget* budget)
    {
        m_meter = meter;
        m_held.bind(budget);
    }
    WorkMeter* meter() const { return m_meter; }
    // Entry `index` has unpacked `bytes` so far.
    void unpacked(qint64 index, qint64 bytes) const;

private:
    bool checkEnd(WorkbookError& error);
    // The file the library reads (through it), which outlives the library's archive.
    std::unique_ptr<WorkbookFile> m_file;
    std::unique_ptr<zip_t, ZipDeleter> m_zip;
    QHash<QByteArray, zip_uint64_t> m_index;   // ASCII-lowercased name -> first entry of that name
    WorkMeter* m_meter = nullptr;
    BudgetShare m_held;
    mutable QHash<qint64, qint64> m_sized;     // entry -> its bytes counted in the meter's size
    QString m_disagreeing;   // the first part whose local header disagrees with the directory
};

// One part's bytes, unpacked piece by piece.
class PartStream {
public:
    // False when the part is missing (error() empty) or cannot be read (error() set).
    bool open(const Archive& archive, const QString& name);
    // Up to `size` more bytes into `buffer`: their count, 0 at the end, -1 on failure (error() set).
    qint64 read(char* buffer, qint64 size);
    // Reads the rest of the part, its bytes counted on the archive's work meter and passed over, so
    // that the archive compares the whole part with its checksum: false on failure (error() set),
    // a part whose bytes do not match included.
    bool drain() { return drainFrom(m_unpacked); }
    // drain() as from when `from` bytes were read: the bytes read since count as read by it, in its
    // steps, and the share read goes from there. A part whose reading failed past `from` is read
    // again up to it, uncounted (its bytes were counted once).
    bool drainFrom(qint64 from);
    qint64 unpacked() const { return m_unpacked; }
    bool broken() const { return m_broken; }
    // The share of the part read, in thousandths, by the size the archive states; -1 when unknown.
    int permilleRead() const
    {
        return m_stated > 0 ? int(std::min<qint64>(999, (m_draining >= 0 ? m_draining : m_unpacked) * 1000 / m_stated)) : -1;
    }
    const WorkbookError& error() const { return m_error; }
    const QString& name() const { return m_name; }

private:
    QString m_name;
    const Archive* m_archive = nullptr;
    qint64 m_index = -1;
    std::unique_ptr<zip_file_t, ZipFileDeleter> m_file;
    bool m_statedKnown = false;
    qint64 m_stated = 0;     // the part's size as the archive states it
    qint64 m_unpacked = 0;   // bytes read so far
    qint64 m_draining = -1;  // while drainFrom runs: the bytes it has counted as read
    bool m_broken = false;   // the part's own bytes failed (not the meter)
    WorkbookError m_error;
};

} // namespace mendora::xlsx
