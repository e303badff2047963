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

// What a sheet the reader passes over is, in the words the list of sheets skipped gives it
// (Workbook::skippedSheets): "a chart", "a macro sheet", "a module of code", "a dialog sheet";
// "no worksheet" for anything else.
enum class SheetKind : quint8 { Chart, MacroSheet, Module, DialogSheet, Other };
QString SheetKindText(SheetKind kind);

// What a number format shows of a number: the number; a date (with a time or not); a time of day
// alone, no day, month or year; or elapsed time, the hours, minutes or seconds counted on past the
// next larger unit. A time alone is the same number in both date systems.
enum class FormatShows : quint8 { Number, Date, Time, Elapsed };
// By built-in format id: dates 14-17, 22, 27-31, 34-36, 50-58, 71-74, 77, 81; times 18-21, 32, 33,
// 45, 47, 75, 76, 78, 80; elapsed 46, 79.
FormatShows ShownByFormatId(int id);
// A number format as the reader keeps it: its sections for numbers (up to three, before a section
// for text), each showing what its own codes show, and the conditions that choose among them.
struct NumberFormat {
    // A section's condition ([<1], [>=1], ...), or the one a section without its own is given.
    struct Condition {
        enum class Op : quint8 { None, Eq, Ne, Lt, Le, Gt, Ge };
        Op op = Op::None;
        double limit = 0;
        // Whether `number` meets it; no condition takes every number.
        bool holds(double number) const;
    };
    struct Section {
        FormatShows shows = FormatShows::Number;
        // A later section that takes no number above 0 (the negative numbers' own section) shows
        // the number without its sign; any other shows the number as it is.
        bool absolute = false;
        std::shared_ptr<const TimeLayout> time;   // Time and Elapsed
    };
    // What chooses among the sections of a format whose sections do not all show the number, as
    // the spreadsheet chooses: a section of its own condition; otherwise of two sections the first
    // takes numbers from 0 up, of three the first those above 0, the second those below; a
    // condition of the second counts only after one of the first. The sections after the first.
    struct Later {
        int count = 1;   // sections for numbers, the first included
        Section second, third;
        Condition firstTakes, secondTakes;
    };
    Section first;
    std::shared_ptr<const Later> later;   // none: the first section takes every number

    // The section that shows `number`; null when no section takes it (the number shown as one).
    const Section* sectionOf(double number) const;
    // What the reader holds for it beyond its own bytes (its later sections and time layouts).
    qint64 heldBeyond() const;
};
// By built-in format id (their time layouts shared by every workbook) and by format text. Every
// section is read by the one reader of a format's codes, which gives both what the section shows
// and, for a time, its layout: a d, y or month outside quotes, escapes and [colour] parts shows a
// date; an elapsed part ([h], [mm], [ss]) without them elapsed time; an h, s, minutes or AM/PM a
// time. An m or mm is minutes next to an hour before it or a second after it (or a second before it
// when no minutes came yet), else a month, as a run of three or more always is.
NumberFormat FormatById(int id);
NumberFormat FormatByCode(QStringView code);
// The cell of a number under `format`, in a workbook of the 1904 date system or not, as the section
// that takes the number shows it: a date cell (a date from 1900 to 9999; the negative numbers' own
// section's of the number without its sign), a time cell showing its time as the section lays it
// out, or a number (a date section's number outside those years, in the workbook's own count).
Cell NumberUnderSections(const NumberFormat& format, double value, bool date1904, bool formula);
inline Cell NumberUnder(const NumberFormat& format, double value, bool date1904, bool formula)
{
    // Most cells' formats show a number, whichever section takes it.
    if (!format.later && format.first.shows == FormatShows::Number)
        return Cell::number(value, formula);
    return NumberUnderSections(format, value, date1904, formula);
}
// The same into `cell`, in place where it is a number.
inline void SetNumberUnder(Cell& cell, const NumberFormat& format, double value, bool date1904, bool formula)
{
    if (!format.later && format.first.shows == FormatShows::Number)
        cell.setNumber(value, formula);
    else
        cell = NumberUnderSections(format, value, date1904, formula);
}

// Ceilings on what a workbook may make the reader hold or do, far above what a spreadsheet program
// saves. A file past one is refused as damaged, so that the cost of reading any file stays bounded.
namespace limits {
inline constexpr qint64 kPartBytes = qint64(4) << 30;        // an .xlsx part, unpacked
inline constexpr qint64 kTokenBytes = qint64(4) << 20;       // one XML token (text, tag, comment)
inline constexpr int kDepth = 256;                           // elements inside one another
inline constexpr qsizetype kCellText = qsizetype(1) << 20;   // the characters of one cell
inline constexpr qint64 kSharedStringBytes = qint64(256) << 20;  // what the shared strings hold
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

// `error` with where the damage is in its reason, when that is damage's plain one: "the file is
// damaged or incomplete at row 12" for `place` "at row 12". Other reasons are left as they are.
inline WorkbookError DamagedAt(WorkbookError error, const QString& place)
{
    if (error.kind == WorkbookError::Kind::Damaged && error.reason == WorkbookReason(WorkbookError::Kind::Damaged))
        error.reason += QLatin1Char(' ') + place;
    return error;
}

// `error` with the sheet named after damage's plain reason: "the file is damaged or incomplete in
// the sheet "Data" at row 12". Other reasons, and an unnamed sheet, are left as they are.
WorkbookError InSheet(WorkbookError error, const QString& sheet);

// The refusal of a shared string table that would hold more than its ceiling or the budget.
inline WorkbookError StringsTooLarge()
{
    return WorkbookError::make(WorkbookError::Kind::Damaged, QStringLiteral("shared strings larger than a workbook can hold"));
}

// The shared string table, bounded by the memory it holds. A short entry is kept as UTF-8 in
// blocks of text that never move (its length in a byte before it), and decoded when a cell asks
// for it; a long one (kLongBytes of UTF-8 or more) is decoded once as it is added, into a text
// exactly as large as its characters, and shared by every cell that shows it, so that no order of
// asking makes the reader decode it again. Each entry has one offset. What the blocks and the long
// entries hold counts against the table's ceiling and the workbook's budget once bound to it.
class SharedStrings {
public:
    static constexpr qsizetype kLongBytes = 256;

    void bind(WorkbookBudget* budget)
    {
        m_share.bind(budget);
        m_share.add(m_bytes);
    }
    // False, with nothing added, past the ceiling or the budget.
    bool add(const QString& text)
    {
        // A short text in ASCII is its own UTF-8, its bytes taken without a conversion.
        if (text.size() < kLongBytes) {
            char bytes[kLongBytes];
            const QChar* p = text.constData();
            qsizetype n = 0;
            for (; n < text.size() && p[n].unicode() < 0x80; ++n)
                bytes[n] = char(p[n].unicode());
            if (n == text.size())
                return addEntry(QByteArrayView(bytes, n), &text);
        }
        return addEntry(text.toUtf8(), &text);
    }
    // The same for a text in UTF-8.
    bool addUtf8(QByteArrayView utf8) { return addEntry(utf8, nullptr); }
    int count() const { return int(m_offsets.size()); }

    // Entry i (below count()). A long entry comes back sharing its characters, without copying.
    // Inlined where a cell asks for it: in a sheet of many texts the call is a step of its own.
    Q_ALWAYS_INLINE QString at(int i) const
    {
        const quint32 offset = m_offsets[size_t(i)];
        if (offset & kLongFlag)
            return m_long[offset & ~kLongFlag];
        const uchar* text = reinterpret_cast<const uchar*>(&m_text[offset]) + 1;
        const qsizetype n = text[-1];
        // ASCII, as most entries are, widened without a conversion.
        qsizetype ascii = 0;
        while (ascii < n && text[ascii] < 0x80)
            ++ascii;
        if (ascii < n || n == 0)
            return QString::fromUtf8(reinterpret_cast<const char*>(text), n);
        QString out(n, Qt::Uninitialized);
        char16_t* o = reinterpret_cast<char16_t*>(out.data());
        for (qsizetype k = 0; k < n; ++k)
            o[k] = text[k];
        return out;
    }

private:
    static constexpr quint32 kLongFlag = quint32(1) << 31;
    static_assert(kLongBytes <= 256, "a short entry's length takes one byte");
    static_assert(limits::kSharedStringBytes < qint64(kLongFlag), "an offset keeps its top bit for the flag");

    // Adds the entry `utf8`, whose characters are `decoded` when the caller has them.
    bool addEntry(QByteArrayView utf8, const QString* decoded)
    {
        const bool isLong = utf8.size() >= kLongBytes;
        const QString text = !isLong ? QString() : decoded ? Exact(*decoded) : Decoded(utf8);
        const qint64 bytes = m_offsets.growth()
                             + (isLong ? m_long.growth() + HeldBytes(text) : m_text.growth(size_t(utf8.size()) + 1));
        if (m_bytes + bytes > limits::kSharedStringBytes || !m_share.add(bytes))
            return false;
        if (isLong) {
            m_offsets.push_back(quint32(m_long.size()) | kLongFlag);
            m_long.push_back(text);
        } else {
            const size_t at = m_text.append(size_t(utf8.size()) + 1);
            char* out = &m_text[at];
            *out = char(uchar(utf8.size()));
            if (!utf8.isEmpty())
                memcpy(out + 1, utf8.data(), size_t(utf8.size()));
            m_offsets.push_back(quint32(at));
        }
        m_bytes += bytes;
        return true;
    }
    // The text in a block no larger than its characters.
    static QString Exact(const QString& text)
    {
        return text.capacity() > text.size() ? QString(text.constData(), text.size()) : text;
    }
    static QString Decoded(QByteArrayView utf8);

    BlockList<char, (64 << 10)> m_text;         // short entries: a length byte, then the UTF-8
    BlockList<quint32, (16 << 10)> m_offsets;   // per entry: its place in m_text, or kLongFlag and
                                                // its place in m_long
    BlockList<QString, (2 << 10)> m_long;       // the long entries, decoded
    qint64 m_bytes = 0;                         // what the table holds
    BudgetShare m_share;
};

} // namespace mendora
