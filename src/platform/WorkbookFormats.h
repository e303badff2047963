#pragma once
// The two workbook formats behind Workbook::open (internal to the platform library).
#include "platform/Workbook.h"

#include <QByteArray>
#include <vector>

namespace mendora {

std::unique_ptr<Workbook> OpenXlsx(const QString& path, WorkbookError& error);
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
inline constexpr qint64 kBufferedCells = qint64(1) << 23;    // an .xls sheet whose rows run backwards
inline constexpr qint64 kFreeXlCells = qint64(1) << 22;      // the stated rectangle of a BIFF5 sheet
} // namespace limits

// The shared string table: UTF-8 one after the other, with an offset per entry. Each entry's
// offset counts against the ceiling with its text.
class SharedStrings {
public:
    // False, with nothing added, past a ceiling.
    bool add(const QString& text)
    {
        if (m_starts.empty())
            m_starts.push_back(0);
        const QByteArray utf8 = text.toUtf8();
        const qint64 bytes = qint64(m_text.size()) + utf8.size() + qint64(m_starts.size() + 1) * qint64(sizeof(quint32));
        if (qint64(m_starts.size()) > limits::kSharedStrings || bytes > limits::kSharedStringBytes)
            return false;
        m_text += utf8;
        m_starts.push_back(quint32(m_text.size()));
        return true;
    }
    int count() const { return m_starts.empty() ? 0 : int(m_starts.size() - 1); }
    QString at(int i) const
    {
        return QString::fromUtf8(m_text.constData() + m_starts[size_t(i)], qsizetype(m_starts[size_t(i) + 1] - m_starts[size_t(i)]));
    }

private:
    QByteArray m_text;
    std::vector<quint32> m_starts;   // count + 1 offsets (the text stays under 4 GB)
};

} // namespace mendora
