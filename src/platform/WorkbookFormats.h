#pragma once
// The two workbook formats behind Workbook::open (internal to the platform library).
#include "platform/Workbook.h"

#include <QByteArray>
#include <functional>
#include <vector>

namespace mendora {

std::unique_ptr<Workbook> OpenXlsx(const QString& path, WorkbookError& error,
                                   const std::function<bool(int permille)>& progress = {});
// .xls cells come from the records (BIFF8) or from FreeXL (BIFF5); tests may choose.
enum class XlsCells { Auto, Records, FreeXl };
std::unique_ptr<Workbook> OpenXls(const QString& path, WorkbookError& error, XlsCells cells = XlsCells::Auto);

// Whether a number format shows a date or a time (built-in format ids 14-22, 27-36, 45-47,
// 50-58; a format text with d, m, y, h or s outside quotes, escapes and [colour] parts).
bool IsDateFormatId(int id);
bool IsDateFormatCode(QStringView code);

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
// Each rectangle FreeXL is to allocate for a BIFF5 sheet (at every DIMENSION record, or from the
// cells of a sheet without one): 65,536 rows of 64 columns, 64 MiB. All of them, for every sheet,
// count together against kWorkbookBytes before FreeXL is given the file, as do the cells of an .xls
// sheet whose rows run backwards, read whole into memory.
inline constexpr qint64 kFreeXlCells = qint64(1) << 22;
// All that one open workbook's readers hold at once, in bytes (see WorkbookBudget): its shared
// strings (up to kSharedStringBytes), the cells of the rows at hand, rows buffered out of order,
// what FreeXL allocates for its sheets. Room for the shared strings at their ceiling beside a full
// row, or for several full BIFF5 sheets; with what the reader holds outside it, a workbook stays
// within 512 MB.
inline constexpr qint64 kWorkbookBytes = qint64(384) << 20;
} // namespace limits

// The refusal of a workbook that would make its readers hold more than kWorkbookBytes.
inline WorkbookError OverBudget()
{
    return WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("the workbook holds more than a workbook may make the reader hold"));
}

// The shared string table: UTF-8 one after the other, with an offset per entry. Each entry's
// offset counts against the ceiling with its text, and both against the workbook's budget once
// bound to it.
class SharedStrings {
public:
    void bind(WorkbookBudget* budget)
    {
        m_share.bind(budget);
        m_share.add(qint64(m_text.size()) + qint64(m_starts.size()) * qint64(sizeof(quint32)));
    }
    // False, with nothing added, past a ceiling or the budget.
    bool add(const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        const qint64 offsets = m_starts.empty() ? 2 : 1;
        const qint64 bytes = qint64(m_text.size()) + utf8.size() + qint64(m_starts.size() + offsets) * qint64(sizeof(quint32));
        if (qint64(m_starts.size()) > limits::kSharedStrings || bytes > limits::kSharedStringBytes
            || !m_share.add(utf8.size() + offsets * qint64(sizeof(quint32))))
            return false;
        if (m_starts.empty())
            m_starts.push_back(0);
        m_text += utf8;
        m_starts.push_back(quint32(m_text.size()));
        return true;
    }
    int count() const { return m_starts.empty() ? 0 : int(m_starts.size() - 1); }
    QString at(int i) const
    {
        return QString::fromUtf8(m_text.constData() + m_starts[size_t(i)], qsizetype(m_starts[size_t(i) + 1] - m_starts[size_t(i)]));
    }
    // The characters of entry i, as at(i) gives them, without decoding them.
    qsizetype utf8Size(int i) const { return qsizetype(m_starts[size_t(i) + 1] - m_starts[size_t(i)]); }
    // Gives back the room kept for more entries, once the table is complete.
    void squeeze()
    {
        m_text.squeeze();
        m_starts.shrink_to_fit();
    }

private:
    QByteArray m_text;
    std::vector<quint32> m_starts;   // count + 1 offsets (the text stays under 4 GB)
    BudgetShare m_share;
};

} // namespace mendora
