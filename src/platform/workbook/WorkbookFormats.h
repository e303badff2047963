#pragma once
// The two workbook formats behind Workbook::open (internal to the platform library).
#include "platform/Workbook.h"

#include <QByteArray>
#include <cstring>
#include <functional>
#include <vector>

namespace mendora {

std::unique_ptr<Workbook> OpenXlsx(const QString& path, WorkbookError& error,
                                   const std::function<bool(int permille)>& progress = {});
// Excel 5/95 and Excel 97 on (src/platform/workbook/xls). `progress` is called while the
// globals are read, as for OpenXlsx.
std::unique_ptr<Workbook> OpenXls(const QString& path, WorkbookError& error,
                                  const std::function<bool(int permille)>& progress = {});

// Whether a number format shows a date or a time (built-in format ids 14-22, 27-36, 45-47,
// 50-58; a format text with d, m, y, h or s outside quotes, escapes and [colour] parts).
bool IsDateFormatId(int id);
bool IsDateFormatCode(QStringView code);

// The spreadsheet's day number of the day `days` after 30/12/1899, `ms` milliseconds into it (as
// DaySerial counts it).
double DaySerialOf(qint64 days, qint64 ms);

// Ceilings on what a workbook may make the reader hold or do, far above what a spreadsheet program
// saves. A file past one is refused as damaged, so that the cost of reading any file stays bounded.
namespace limits {
inline constexpr qint64 kPartBytes = qint64(4) << 30;        // an .xlsx part, unpacked
inline constexpr qint64 kTokenBytes = qint64(4) << 20;       // one XML token (text, tag, comment)
inline constexpr int kDepth = 256;                           // elements inside one another
inline constexpr qsizetype kCellText = qsizetype(1) << 20;   // the characters of one cell
inline constexpr qint64 kSharedStrings = qint64(1) << 22;    // shared string entries (four per row of a
                                                             // sheet of a million rows)
inline constexpr qint64 kSharedStringBytes = qint64(256) << 20;  // their text and offsets
inline constexpr int kListEntries = 1 << 16;                 // styles, formats, sheets, relationships
// All that one open workbook's readers hold at once, in bytes (see WorkbookBudget): its shared
// strings (up to kSharedStringBytes), the cells of the rows at hand, the cells of an .xls sheet
// whose rows run backwards (read whole into memory, only the cells the file holds). Room for the
// shared strings at their ceiling beside a full row; with what the reader holds outside it, a
// workbook stays within 512 MB.
inline constexpr qint64 kWorkbookBytes = qint64(384) << 20;
} // namespace limits

// The refusal of a workbook that would make its readers hold more than kWorkbookBytes.
inline WorkbookError OverBudget()
{
    return WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("the workbook holds more than a workbook may make the reader hold"),
                               QStringLiteral("the workbook is too large to read"));
}

// The shared string table. A short entry is kept as UTF-8, one after the other with an offset per
// entry, and decoded when asked for; a long one (kLongBytes of UTF-8 or more) is decoded once as
// it is added and shared by every cell that shows it, so that no order of asking makes the reader
// decode it again. Each entry's offset counts against the ceiling with its text (a long entry's
// decoded characters), and all of it against the workbook's budget once bound to it.
class SharedStrings {
public:
    static constexpr qsizetype kLongBytes = 256;

    void bind(WorkbookBudget* budget)
    {
        m_share.bind(budget);
        m_share.add(m_bytes);
    }
    // False, with nothing added, past a ceiling or the budget.
    bool add(const QString& text) { return addEntry(text.toUtf8(), &text); }
    // The same for a text in UTF-8.
    bool addUtf8(QByteArrayView utf8) { return addEntry(utf8, nullptr); }
    int count() const { return m_starts.empty() ? 0 : int(m_starts.size() - 1); }

    // Entry i (below count()). A long entry comes back sharing its characters, without copying.
    QString at(int i) const
    {
        const quint32 begin = m_starts[size_t(i)] & ~kLongFlag;
        const quint32 end = m_starts[size_t(i) + 1];
        if (end & kLongFlag) {
            quint32 k = 0;
            memcpy(&k, m_text.constData() + begin, sizeof k);
            return m_long[k];
        }
        return QString::fromUtf8(m_text.constData() + begin, qsizetype(end - begin));
    }
    // Gives back the room kept for more entries, once the table is complete.
    void squeeze()
    {
        m_text.squeeze();
        m_starts.shrink_to_fit();
        m_long.shrink_to_fit();
    }

private:
    // Adds the entry `utf8`, whose characters are `decoded` when the caller has them.
    bool addEntry(QByteArrayView utf8, const QString* decoded)
    {
        const bool isLong = utf8.size() >= kLongBytes;
        const QString text = !isLong ? QString() : decoded ? *decoded : QString::fromUtf8(utf8);
        // A long entry keeps its place in the long list where a short one keeps its characters.
        const qint64 stored = isLong ? qint64(sizeof(quint32)) : qint64(utf8.size());
        const qint64 held = isLong ? qint64(text.size()) * 2 + qint64(sizeof(QString)) : 0;
        const qint64 offsets = m_starts.empty() ? 2 : 1;
        const qint64 bytes = stored + held + offsets * qint64(sizeof(quint32));
        if (qint64(m_starts.size()) > limits::kSharedStrings || m_bytes + bytes > limits::kSharedStringBytes
            || !m_share.add(bytes))
            return false;
        if (m_starts.empty())
            m_starts.push_back(0);
        if (isLong) {
            const quint32 k = quint32(m_long.size());
            m_long.push_back(text);
            m_text.append(reinterpret_cast<const char*>(&k), sizeof k);
            m_starts.push_back(quint32(m_text.size()) | kLongFlag);
        } else {
            m_text.append(utf8);
            m_starts.push_back(quint32(m_text.size()));
        }
        m_bytes += bytes;
        return true;
    }

    // Marks the end offset of a long entry; the text stays under kSharedStringBytes, far below it.
    static constexpr quint32 kLongFlag = quint32(1) << 31;
    QByteArray m_text;
    std::vector<quint32> m_starts;   // count + 1 offsets
    std::vector<QString> m_long;     // the long entries, decoded
    qint64 m_bytes = 0;              // what the table holds, as counted against the ceiling
    BudgetShare m_share;
};

} // namespace mendora
