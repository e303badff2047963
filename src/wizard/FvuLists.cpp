/*
 * Builds the wizard's challan and deductee lists by scanning a '^'-separated statement file once
 * and keeping only the byte offset of each wanted line. A row's record is read again by offset
 * only when the row is asked for. load() opens two readers on the file: one streams every line to
 * a filter lambda and is dropped at the end, and the other is kept in m_records for the later
 * seeks. row() decodes the line as CP1252, splits it, picks each column's field and caches the
 * last row it built.
 */
#include "wizard/FvuLists.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

// The record type (field 2) and the field 4 of a raw line, without splitting the whole line.
std::string_view RawField(std::string_view line, int field)
{
    // Fields count from 1, so field-1 carets are skipped; for "A^CD^9" and field 2, the first '^'
    // is at 1, start becomes 2, the next '^' is at 4, and "CD" is returned. A field past the last
    // caret gives an empty view.
    size_t start = 0;
    for (int k = 1; k < field; ++k) {
        start = line.find('^', start);
        if (start == std::string_view::npos)
            return {};
        ++start;
    }
    const size_t end = line.find('^', start);
    // The last field of a line has no closing caret and runs to the line's end.
    return line.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// A record's lines are short; a longer one grows the block.
constexpr qsizetype kRecordBlock = 4096;

} // namespace

const std::vector<FvuColumn>& WizChallanColumns()
{
    // Each entry is header, width in twips, 1-based record field and date flag. The vector is
    // static because FvuRecordList keeps only a reference to the columns it is given.
    static const std::vector<FvuColumn> c = {
        {"Challan No", 750, 4, false},  {"Tds Code", 750, 21, false}, {"Amt Deposited", -1, 27, false},
        {"Date of Deposit", -1, 18, true}, {"Challan", 0, 12, false}, {"Bsr", 0, 16, false},
        {"Tds", 0, 22, false},          {"Sur", 0, 23, false},        {"EduCess", 0, 24, false},
        {"int", 0, 25, false},          {"Other", 0, 26, false},      {"ChequeNo", 0, 36, false},
    };
    return c;
}

const std::vector<FvuColumn>& WizDeducteeColumns()
{
    static const std::vector<FvuColumn> c = {
        {"Sr No", 750, 5, false},   {"PAN", -1, 10, false},      {"Name", 1500, 13, false},
        {"Gross", -1, 22, false},   {"Tot.TDS Amt.", -1, 17, false}, {"Ded. Code", 0, 8, false},
        {"TDS.", 0, 14, false},     {"Sur.", 0, 15, false},      {"Edu.", 0, 16, false},
        {"DatePaid.", 0, 23, true}, {"DateDed.", 0, 24, true},   {"Rate", 0, 26, false},
        {"Reason", 0, 30, false},
    };
    return c;
}

QString FvuDateText(const QString& field)
{
    if (field.isEmpty())
        return QString();
    // "25072005" becomes "25/07/2005".
    return field.left(2) + QLatin1Char('/') + field.mid(2, 2) + QLatin1Char('/') + field.right(4);
}

FvuRecordList::FvuRecordList(const std::vector<FvuColumn>& columns) : m_columns(columns) {}

FvuRecordList::~FvuRecordList() = default;

void FvuRecordList::clear()
{
    m_offsets.clear();
    m_cachedRow = -1;
    m_cached.clear();
    m_records.reset();
    m_error.clear();
}

bool FvuRecordList::load(const QString& path, const std::function<bool(qint64, std::string_view)>& take)
{
    // Offsets, the cached row, the kept reader and any old error all go before a new load, so a
    // failed load leaves an empty list.
    clear();
    auto records = std::make_unique<LineBytesReader>(path, kRecordBlock);
    // This reader only scans and is destroyed on return; the kept reader uses a small block
    // because each later read is a single line.
    LineBytesReader lines(path);
    if (!lines.open(&m_error) || !records->open(&m_error))
        return false;
    std::string_view line;
    for (LineRead got; (got = lines.next(line)) != LineRead::End;) {
        if (got == LineRead::Failed) {
            // What was read before is not the whole file: nothing of it is listed.
            m_offsets.clear();
            m_error = lines.errorString();
            return false;
        }
        // A false from `take` ends the scan early but still counts as success, keeping the offsets
        // gathered so far.
        if (!take(lines.lineStart(), line))
            break;
    }
    // The reader is kept only after a full scan, so after a failed load row() finds no reader and
    // returns nothing.
    m_records = std::move(records);
    return true;
}

bool FvuRecordList::loadChallans(const QString& path)
{
    return load(path, [this](qint64 at, std::string_view line) {
        if (RawField(line, 2) == "CD")
            m_offsets.push_back(at);
        return true;
    });
}

bool FvuRecordList::loadDeductees(const QString& path, qint64 challanNo)
{
    bool found = false;
    // `found` lives on this frame and is shared by every call of the lambda during the synchronous
    // scan.
    return load(path, [this, &found, challanNo](qint64 at, std::string_view line) {
        const std::string_view type = RawField(line, 2);
        // The first CD after the matching challan ends the scan. Only the first block of a
        // repeated challan number is listed, and an unmatched number gives an empty list that
        // still returns true.
        if (found && type == "CD")
            return false;
        if (type == "CD") {
            const std::string_view no = RawField(line, 4);
            if (qint64(Val(QString::fromLatin1(no.data(), qsizetype(no.size())))) == challanNo)
                found = true;
        } else if (found && type == "DD") {
            m_offsets.push_back(at);
        }
        return true;
    });
}

QStringList FvuRecordList::readRecord(qint64 offset) const
{
    std::string_view line;
    // Any failure to seek or to read one whole line gives an empty row. The reader's error is
    // stored only if no earlier error is already kept.
    if (!m_records || !m_records->seek(offset) || m_records->next(line) != LineRead::Line) {
        if (m_records && m_error.isEmpty())
            m_error = m_records->errorString();
        return QStringList();
    }
    return DecodeCp1252(QByteArrayView(line.data(), qsizetype(line.size()))).split(QLatin1Char('^'));
}

QStringList FvuRecordList::row(int row) const
{
    if (row < 0 || row >= size())
        return QStringList();
    // Only one row is cached, so redrawing the same row does not touch the file.
    if (row == m_cachedRow)
        return m_cached;
    const QStringList fields = readRecord(m_offsets[size_t(row)]);
    // A failed read is not cached, so the next call for that row tries the file again.
    if (fields.isEmpty())
        return QStringList();
    QStringList values;
    values.reserve(qsizetype(m_columns.size()));
    for (const FvuColumn& c : m_columns) {
        const QString f = FieldAt(fields, c.field);
        values << (c.date ? FvuDateText(f) : f);
    }
    m_cachedRow = row;
    m_cached = values;
    return values;
}

} // namespace mendora
