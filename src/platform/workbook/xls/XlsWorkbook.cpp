// The cells of an .xls sheet and the workbook: a sheet read from its records as a stream of rows
// (SheetRecords gives its cells one after the other, XlsSheet gathers them into rows), and the
// workbook that reads the globals once and opens its worksheets. Excel 5/95 and Excel 97 on are
// read alike; Biff.h tells their records apart.
#include "platform/workbook/WorkbookFile.h"
#include "platform/workbook/WorkbookFormats.h"
#include "platform/workbook/xls/Biff.h"
#include "platform/workbook/xls/CompoundFile.h"

#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

namespace mendora {

namespace {

using namespace xls;
using Kind = WorkbookError::Kind;

constexpr int kMaxRows = 65536;     // the most an .xls sheet holds
constexpr int kMaxColumns = 256;

double RkValue(quint32 rk)
{
    double v;
    if (rk & 2) {
        v = double(qint32(rk) >> 2);
    } else {
        quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 1) ? v / 100 : v;
}

// The cells of one sheet, read from its records one after the other.
class SheetRecords {
public:
    SheetRecords(CompoundFile* cf, const CompoundFile::Entry& entry, const Globals& g, quint32 offset)
        : m_g(g), m_offset(offset), m_records(m_stream), m_ok(m_stream.open(cf, entry))
    {
        m_records.lengths(&kSheetLengths, g.biff8, false);
        m_records.endAt(g.endOf(offset, m_stream.size()));
    }

    struct Dimension { int firstRow = 0, lastRowPlus1 = 0, firstColumn = 0, lastColumnPlus1 = 0; bool found = false; };

    bool rewind(WorkbookError& error)
    {
        m_depth = 0;
        m_pendingString = -1;
        m_done = false;
        m_cellsLeft = 0;
        m_lastRow = m_lastColumn = -1;
        Record r;
        if (!m_ok || !m_records.charge(kStartUnits) || !m_records.seek(m_offset) || !m_records.next(r) || r.type != kBof) {
            error = m_records.failure(QStringLiteral("a sheet does not start with BOF"));
            return false;
        }
        m_depth = 1;
        return true;
    }

    // The next cell, row and column from 0. False at the end of the sheet (error empty) or on
    // failure. A cell past the last column a sheet has is a failure. With `shared` given, a cell
    // that shows a shared string comes back blank with *shared its index (-1 for any other cell).
    bool next(int& row, int& column, Cell& cell, WorkbookError& error, qint64* shared = nullptr)
    {
        m_shared = shared;
        if (shared)
            *shared = -1;
        if (!nextCell(row, column, cell, error))
            return false;
        m_lastRow = row;
        m_lastColumn = column;
        if (!m_records.charge(kCellUnits) || column >= kMaxColumns)
            return refuseCell(column, error);
        return true;
    }

    // Shared string `index` (below the table's count); a long one is shared by its cells.
    QString sharedString(quint32 index) { return m_g.strings.at(int(index)); }

    // Counts work done on what this sheet read (see CompoundFile).
    bool charge(qint64 units) { return m_records.charge(units); }
    WorkbookError failure(const QString& damage) { return m_records.failure(damage); }

    int permilleRead() const
    {
        return m_stream.size() > 0 ? int(std::min<quint64>(999, m_stream.position() * 1000 / m_stream.size())) : -1;
    }
    quint64 position() const { return m_stream.position(); }

    // The rectangle the sheet's DIMENSION record states (to the cells' last column when it states
    // the last a sheet has), grown to take in every cell the sheet holds: the cells' places are read
    // through, not their values. Nothing when the sheet has no DIMENSION record that makes sense
    // (its range is counted from its rows instead). Leaves the position anywhere.
    bool extent(std::optional<UsedRange>& out, WorkbookError& error)
    {
        out.reset();
        m_dimension = Dimension();
        if (!rewind(error))
            return false;
        m_placesOnly = true;
        int row, column;
        Cell cell;
        qint64 shared;
        UsedRange cells{kMaxRows, kMaxColumns, 0, 0};
        while (next(row, column, cell, error, &shared)) {
            cells.firstRow = std::min(cells.firstRow, row + 1);
            cells.lastRow = std::max(cells.lastRow, row + 1);
            cells.firstColumn = std::min(cells.firstColumn, column + 1);
            cells.lastColumn = std::max(cells.lastColumn, column + 1);
        }
        m_placesOnly = false;
        if (error)
            return false;
        const Dimension& d = m_dimension;
        if (!d.found || d.firstRow < 0 || d.firstColumn < 0 || d.lastRowPlus1 <= d.firstRow || d.lastColumnPlus1 <= d.firstColumn
            || d.lastRowPlus1 > kMaxRows || d.lastColumnPlus1 > kMaxColumns)
            return true;
        // A DIMENSION reaching the last column, as some writers state every sheet, bounds the
        // columns no further than its first and the cells' last.
        const int lastColumn = d.lastColumnPlus1 < kMaxColumns ? d.lastColumnPlus1 : cells.lastRow > 0 ? cells.lastColumn : d.firstColumn + 1;
        UsedRange range{d.firstRow + 1, d.firstColumn + 1, d.lastRowPlus1, lastColumn};
        if (cells.lastRow > 0)
            range = UsedRange{std::min(range.firstRow, cells.firstRow), std::min(range.firstColumn, cells.firstColumn),
                              std::max(range.lastRow, cells.lastRow), std::max(range.lastColumn, cells.lastColumn)};
        out = range;
        return true;
    }

private:
    bool nextCell(int& row, int& column, Cell& cell, WorkbookError& error)
    {
        Record& r = m_record;
        for (;;) {
            if (m_done)
                return false;
            if (m_cellsLeft > 0) {   // the rest of a MULRK or MULBLANK
                const auto& d = m_multi.data;
                size_t at = 4 + size_t(m_multiIndex) * (m_multi.type == kMulRk ? 6 : 2);
                row = U16(d.data());
                column = U16(d.data() + 2) + m_multiIndex;
                if (m_multi.type == kMulRk)
                    number(cell, U16(d.data() + at), RkValue(U32(d.data() + at + 2)));
                else
                    cell = Cell();
                ++m_multiIndex;
                --m_cellsLeft;
                return true;
            }
            if (!m_records.next(r))
                return endedTooSoon(error);
            const auto& d = r.data;
            if (r.type == kBof) {
                // A worksheet holds charts, and nothing deeper: a sheet that opens more substreams
                // inside one another is damaged, so that no part of the stream is read for more
                // than a few sheets.
                if (++m_depth > kMaxDepth)
                    return tooDeep(error);
                continue;
            }
            if (r.type == kEof) {
                if (--m_depth == 0) {
                    m_done = true;
                    // The sheet ends at its own EOF, where its substream does.
                    if (!m_records.endsWhereItShould()) {
                        error = m_records.failure(QStringLiteral("the stream cannot be read past a sheet's end"));
                        return false;
                    }
                    if (m_pendingString >= 0)
                        return missingString(error);
                }
                continue;
            }
            if (m_depth != 1)
                continue;   // an embedded chart
            if (m_pendingString >= 0 && r.type != kString && IsCellRecord(r.type))
                return missingString(error);
            switch (r.type) {
            case kNumber: {
                row = U16(d.data()); column = U16(d.data() + 2);
                double v;
                std::memcpy(&v, d.data() + 6, 8);
                number(cell, U16(d.data() + 4), v);
                return true;
            }
            case kRk:
                row = U16(d.data()); column = U16(d.data() + 2);
                number(cell, U16(d.data() + 4), RkValue(U32(d.data() + 6)));
                return true;
            case kMulRk:
            case kMulBlank: {
                // Its row and first column, a cell for each column, its last column.
                const size_t width = r.type == kMulRk ? 6 : 2;
                const size_t cells = (d.size() - 6) / width;
                if ((d.size() - 6) % width != 0 || U16(d.data() + d.size() - 2) != U16(d.data() + 2) + cells - 1)
                    return cut(r, kSheetLengths.find(r.type)->name, error);
                std::swap(m_multi, r);
                m_multiIndex = 0;
                m_cellsLeft = int((m_multi.data.size() - 6) / width);
                continue;
            }
            case kBlank:
                row = U16(d.data()); column = U16(d.data() + 2);
                cell = Cell();
                return true;
            case kLabelSst: {
                row = U16(d.data()); column = U16(d.data() + 2);
                quint32 index = U32(d.data() + 6);
                if (index >= quint32(m_g.strings.count()))
                    return noSharedString(index, row, column, error);
                if (m_shared) {
                    *m_shared = index;
                    cell = Cell();
                } else {
                    cell = Cell::text(sharedString(index));
                }
                return true;
            }
            case kLabel:
            case kRString:
                row = U16(d.data());
                column = U16(d.data() + 2);
                if (!text(r.data, 6, cell, false, r.type == kRString))
                    return cutShort(row, column, error);
                return true;
            case kBoolErr:
                row = U16(d.data()); column = U16(d.data() + 2);
                cell = d[7] ? Cell::error(ErrorCode(d[6])) : Cell::boolean(d[6] != 0);
                return true;
            case kFormula: {
                // Its place, result and flags, then its tokens (its length checked against them
                // as it was read).
                row = U16(d.data()); column = U16(d.data() + 2);
                const uchar* v = d.data() + 6;
                if (U16(v + 6) == 0xFFFF) {
                    switch (v[0]) {
                    case 0: m_pendingString = (qint64(row) << 16) | column; continue;   // a STRING record follows
                    case 1: cell = Cell::boolean(v[2] != 0, true); return true;
                    case 2: cell = Cell::error(ErrorCode(v[2]), true); return true;
                    case 3: cell = Cell::text(QString(), true); return true;
                    default: cell = Cell::emptyFormula(); return true;
                    }
                }
                double value;
                std::memcpy(&value, v, 8);
                number(cell, U16(d.data() + 4), value, true);
                return true;
            }
            case kString:
                if (m_pendingString < 0) break;
                row = int(m_pendingString >> 16);
                column = int(m_pendingString & 0xFFFF);
                m_pendingString = -1;
                if (!text(r.data, 0, cell, true))
                    return cutShort(row, column, error);
                return true;
            case kDimension:
                m_dimension.found = true;
                m_dimension.firstRow = int(m_g.biff8 ? U32(d.data()) : U16(d.data()));
                m_dimension.lastRowPlus1 = int(m_g.biff8 ? U32(d.data() + 4) : U16(d.data() + 2));
                m_dimension.firstColumn = U16(d.data() + (m_g.biff8 ? 8 : 4));
                m_dimension.lastColumnPlus1 = U16(d.data() + (m_g.biff8 ? 10 : 6));
                break;
            default:
                break;
            }
        }
    }

    // A text cell's value (none while only the cells' places are read), read on through the
    // CONTINUE records after `record` where it goes on (a RSTRING's runs after it when
    // `runsAfter`); false when it is cut short or the work meter stops the reading.
    bool text(std::vector<uchar>& record, size_t at, Cell& cell, bool formula = false, bool runsAfter = false)
    {
        if (m_placesOnly) {
            cell = Cell();
            return CellText(m_records, m_g, record, at, nullptr, runsAfter);
        }
        QString value;
        if (!CellText(m_records, m_g, record, at, &value, runsAfter))
            return false;
        cell = Cell::text(std::move(value), formula);
        return true;
    }
    // The refusals, out of the way of the cells read: a cell the work meter stops or past the
    // last column; the sheet's stream ending inside it; substreams too deep; a shared string
    // the table has not.
    Q_DECL_COLD_FUNCTION bool refuseCell(int column, WorkbookError& error)
    {
        m_done = true;
        error = m_records.stopped() ? m_records.failure(QString())
                                    : Damaged(QStringLiteral("a cell in column %1, past the last").arg(column + 1));
        return false;
    }
    Q_DECL_COLD_FUNCTION bool endedTooSoon(WorkbookError& error)
    {
        m_done = true;
        const QString after = m_lastRow >= 0 ? QStringLiteral("after row %1").arg(m_lastRow + 1) : QStringLiteral("before its first row");
        error = DamagedAt(m_records.failure(QStringLiteral("a sheet ends too soon, %1").arg(after)), after + QStringLiteral(", where it ends too soon"));
        return false;
    }
    Q_DECL_COLD_FUNCTION bool tooDeep(WorkbookError& error)
    {
        m_done = true;
        error = Damaged(QStringLiteral("substreams inside one another, deeper than a sheet holds"));
        return false;
    }
    Q_DECL_COLD_FUNCTION bool noSharedString(quint32 index, int row, int column, WorkbookError& error)
    {
        error = DamagedAt(Damaged(QStringLiteral("no shared string %1").arg(index)),
                          QStringLiteral("at row %1, column %2").arg(row + 1).arg(column + 1));
        return false;
    }
    Q_DECL_COLD_FUNCTION bool cutShort(int row, int column, WorkbookError& error)
    {
        m_done = true;
        if (m_records.stopped()) {
            error = m_records.failure(QString());
            return false;
        }
        error = WorkbookError::make(WorkbookError::Kind::Damaged,
                                    QStringLiteral("a text cell cut short in row %1, column %2").arg(row + 1).arg(column + 1),
                                    QStringLiteral("the file is damaged or incomplete at row %1, column %2")
                                        .arg(row + 1).arg(column + 1));
        return false;
    }
    // A text formula whose result's STRING record does not follow it (before the next cell or the
    // sheet's end): refused at the formula's cell, its result unknown.
    Q_DECL_COLD_FUNCTION bool missingString(WorkbookError& error)
    {
        m_done = true;
        const QString place = QStringLiteral("at row %1, column %2").arg((m_pendingString >> 16) + 1).arg((m_pendingString & 0xFFFF) + 1);
        m_pendingString = -1;
        error = DamagedAt(Damaged(QStringLiteral("a text formula without its STRING record, ") + place), place);
        return false;
    }
    // A MULRK or MULBLANK record of a length other than the cells it states: damaged at its cell.
    Q_DECL_COLD_FUNCTION bool cut(const Record& r, const char* name, WorkbookError& error)
    {
        m_done = true;
        const QString place = QStringLiteral("at row %1, column %2").arg(U16(r.data.data()) + 1).arg(U16(r.data.data() + 2) + 1);
        const QString what = QStringLiteral("a %1 record of %2 bytes, not the cells it states").arg(QLatin1String(name)).arg(r.data.size());
        error = DamagedAt(Damaged(what + QStringLiteral(", ") + place), place);
        return false;
    }
    void number(Cell& cell, int xf, double value, bool formula = false) const
    {
        SetNumberUnder(cell, m_g.shownByXf(xf), value, m_g.date1904, formula);
    }

    static constexpr int kMaxDepth = 4;
    // Work units for a cell beside its record's (a MULRK or MULBLANK record holds many), and for
    // starting the sheet's reading.
    static constexpr qint64 kCellUnits = 8;
    static constexpr qint64 kStartUnits = 256;
    const Globals& m_g;
    quint32 m_offset;
    CompoundFile::Stream m_stream;
    Records m_records;
    bool m_ok;
    int m_depth = 0;
    int m_lastRow = -1, m_lastColumn = -1;   // the last cell read, from 0
    qint64 m_pendingString = -1;
    bool m_done = false;
    Record m_record;   // the record read last, its buffer kept for the next
    Record m_multi;
    int m_multiIndex = 0;
    int m_cellsLeft = 0;
    Dimension m_dimension;
    qint64* m_shared = nullptr;
    bool m_placesOnly = false;
};

class XlsWorkbook;

// Why a row refused a cell: past the format's last column or the workbook's budget.
WorkbookError Refused(const SheetRow& row, int column)
{
    return row.refusal() == SheetRow::Refusal::Memory
               ? OverBudget()
               : DamagedAt(Damaged(QStringLiteral("a cell in column %1, past the last").arg(column)),
                           QStringLiteral("at row %1, column %2").arg(row.number()).arg(column));
}

// A sheet read from its records. The spreadsheet program writes rows in order; a file whose cells
// run backwards is read whole into memory once instead, within the workbook's budget.
class XlsSheet : public SheetReader {
public:
    XlsSheet(XlsWorkbook* book, int index);
    bool start(WorkbookError& error) { return restart(error); }

protected:
    bool rewind() override
    {
        WorkbookError e;
        if (!restart(e)) {
            fail(e);
            return false;
        }
        return true;
    }
    std::unique_ptr<SheetReader> reopen(WorkbookError& error) const override;
    int permilleRead() const override
    {
        if (m_scanning)
            return m_scanning->permilleRead();
        return m_buffered ? int(m_next * 1000 / std::max<size_t>(m_order.size(), 1)) : m_cells.permilleRead();
    }
    std::optional<UsedRange> statedUsedRange() override;

    bool fetch(SheetRow& out) override
    {
        if (m_buffered)
            return fetchBuffered(out);
        int row = 0, column = 0;
        Cell cell;
        WorkbookError e;   // one a row: set only when the sheet's reading fails
        for (;;) {
            if (m_hasCell) {
                row = m_row;
                column = m_column;
                cell = std::move(m_cell);
                m_hasCell = false;
            } else if (!m_cells.next(row, column, cell, e)) {
                if (e) {
                    fail(e);
                    return false;
                }
                if (m_current.number() > 0) {
                    giveCurrent(out);
                    return true;
                }
                return false;
            }
            if (m_current.number() == 0) {
                if (row + 1 <= m_lastGiven)
                    return backwards(out);
                m_current.reset(row + 1);
            }
            if (row + 1 == m_current.number()) {
                if (!m_current.set(column + 1, std::move(cell))) {
                    fail(Refused(m_current, column + 1));
                    return false;
                }
                continue;
            }
            if (row + 1 < m_current.number())
                return backwards(out);
            // A later row begins: give the one gathered and keep this cell for the next call.
            m_row = row;
            m_column = column;
            m_cell = std::move(cell);
            m_hasCell = true;
            m_lastGiven = m_current.number();
            giveCurrent(out);
            return true;
        }
    }

private:
    // Hands the row gathered to `out`; the row given before is emptied into the one gathered next,
    // whose cells then go where its cells were, without growing a list of cells for each row.
    void giveCurrent(SheetRow& out)
    {
        std::swap(out, m_current);
        m_current.reset(0);
    }

    bool restart(WorkbookError& error)
    {
        m_current.reset(0);
        m_hasCell = false;
        m_lastGiven = 0;
        m_next = 0;
        if (m_buffered)
            return true;
        return m_cells.rewind(error);
    }

    // A cell held while the sheet is buffered. A shared string is held by its index: the table
    // holds its characters once, however many cells show it.
    struct BufferedCell {
        int row, column;
        qint32 shared;   // a shared string's index, or -1 with the value in `cell`
        Cell cell;
    };

    // What a buffered cell holds beyond the entry: a text of its own.
    static qint64 heldBy(const Cell& cell)
    {
        if (cell.type() != Cell::Type::Text && cell.type() != Cell::Type::Error)
            return 0;
        return HeldBytes(cell.text());
    }

    bool refuseBuffer(WorkbookError error)
    {
        fail(std::move(error));
        m_chunks.clear();
        m_order = std::vector<quint32>();
        m_held.clear();
        return false;
    }

    // The buffered cell `k` in file order.
    BufferedCell& buffered(size_t k) { return m_chunks[k]; }
    // Its place as one number, rows before columns.
    quint32 place(size_t k) { return (quint32(buffered(k).row - 1) << 8) | quint32(buffered(k).column - 1); }

    bool backwards(SheetRow& out)
    {
        // Read the whole sheet's cells into memory, then go on after the last row given. Only the
        // cells the file holds are kept, in chunks that never move, each counted in bytes against
        // the budget.
        int given = m_lastGiven;
        WorkbookError e;
        if (!m_cells.rewind(e))
            return refuseBuffer(e);
        m_chunks.clear();
        m_order = std::vector<quint32>();
        m_held.clear();
        size_t count = 0;
        int row, column;
        qint64 shared;
        Cell cell;
        while (m_cells.next(row, column, cell, e, &shared)) {
            if (const qint64 chunk = m_chunks.growth()) {
                // A chunk's memory, with its cells' places in the order below, costs work as it is
                // first written, besides its bytes held.
                const qint64 bytes = chunk + qint64(kChunk * sizeof(quint32));
                if (count >= size_t(std::numeric_limits<quint32>::max()) - kChunk || !m_held.add(bytes))
                    return refuseBuffer(OverBudget());
                if (!m_cells.charge(bytes))
                    return refuseBuffer(m_cells.failure(QString()));
            }
            if (!m_held.add(heldBy(cell)))
                return refuseBuffer(OverBudget());
            m_chunks.push_back(BufferedCell{row + 1, column + 1, qint32(shared), std::move(cell)});
            ++count;
        }
        if (e)
            return refuseBuffer(e);
        // In row order, then column, then file order: a counting sort on the place, twelve bits
        // at a time, its work counted as it goes. The second list is held while it is made.
        if (!m_held.add(qint64(count * sizeof(quint32))))
            return refuseBuffer(OverBudget());
        std::vector<quint32> order(count), sorted(count);
        for (size_t k = 0; k < count; ++k)
            order[k] = quint32(k);
        for (int shift : {0, 12}) {
            std::vector<size_t> starts(4097, 0);
            for (size_t k = 0; k < count; ++k) {
                if (k % kChunk == 0 && !m_cells.charge(kSortUnits * qint64(std::min(kChunk, count - k))))
                    return refuseBuffer(m_cells.failure(QString()));
                ++starts[((place(order[k]) >> shift) & 0xFFF) + 1];
            }
            for (size_t d = 1; d < starts.size(); ++d)
                starts[d] += starts[d - 1];
            for (size_t k = 0; k < count; ++k)
                sorted[starts[(place(order[k]) >> shift) & 0xFFF]++] = order[k];
            std::swap(order, sorted);
        }
        sorted = std::vector<quint32>();
        m_held.remove(qint64(count * sizeof(quint32)));
        // One cell per place, the later in the file.
        size_t kept = 0;
        for (size_t k = 0; k < count; ++k) {
            if (kept > 0 && place(order[kept - 1]) == place(order[k])) {
                Cell& dropped = buffered(order[kept - 1]).cell;
                m_held.remove(heldBy(dropped));
                dropped = Cell();
                order[kept - 1] = order[k];
            } else {
                order[kept++] = order[k];
            }
        }
        order.resize(kept);
        m_order = std::move(order);
        m_buffered = true;
        m_next = size_t(std::upper_bound(m_order.begin(), m_order.end(), given,
                                         [this](int r, quint32 k) { return r < buffered(k).row; })
                        - m_order.begin());
        return fetchBuffered(out);
    }

    bool fetchBuffered(SheetRow& out)
    {
        if (m_next >= m_order.size())
            return false;
        out.reset(buffered(m_order[m_next]).row);
        for (; m_next < m_order.size() && buffered(m_order[m_next]).row == out.number(); ++m_next) {
            if (!m_cells.charge(kBufferedCellUnits)) {
                fail(m_cells.failure(QString()));
                return false;
            }
            const BufferedCell& c = buffered(m_order[m_next]);
            if (!out.set(c.column, c.shared >= 0 ? Cell::text(m_cells.sharedString(quint32(c.shared))) : c.cell)) {
                fail(Refused(out, c.column));
                return false;
            }
        }
        return true;
    }

    // Cells buffered a chunk at a time; work units for a cell given again from memory, and for
    // each cell in each pass of the sort.
    static constexpr size_t kChunk = 4096;
    static constexpr qint64 kBufferedCellUnits = 16;
    static constexpr qint64 kSortUnits = 8;

    XlsWorkbook* m_book;
    int m_index;
    SheetRecords m_cells;
    SheetRow m_current;
    int m_row = 0, m_column = 0;
    Cell m_cell;
    bool m_hasCell = false;
    int m_lastGiven = 0;
    bool m_buffered = false;
    BlockList<BufferedCell, kChunk> m_chunks;          // in file order
    std::vector<quint32> m_order;                      // their indexes in row order, one a place
    BudgetShare m_held;                                // both and what the cells hold
    size_t m_next = 0;
    const SheetRecords* m_scanning = nullptr;   // while a used range is read: its records
};

class XlsWorkbook : public Workbook {
public:
    bool load(const QString& path, const std::function<bool(int)>& progress, WorkbookError& error)
    {
        meter().addSize(QFileInfo(path).size());
        // The meter's progress calls while the workbook opens: the share of the globals read.
        CompoundFile::Stream s;
        bool reading = false;
        WorkMeter::Pace pace(&meter(), [&] {
            const quint64 size = std::max<quint64>(s.size(), 1);
            return !progress || progress(reading ? int(std::min<quint64>(999, s.position() * 1000 / size)) : 0);
        });
        const QStringList streams = {QStringLiteral("Workbook"), QStringLiteral("Book"), QStringLiteral("EncryptedPackage"),
                                     QStringLiteral("EncryptionInfo")};
        if (!m_cf.open(path, streams, &meter(), &budget(), error))
            return false;
        if (m_cf.find(QStringLiteral("EncryptedPackage")) || m_cf.find(QStringLiteral("EncryptionInfo"))) {
            error = WorkbookError::make(Kind::Password, QStringLiteral("an encrypted workbook"));
            return false;
        }
        const CompoundFile::Entry* stream = m_cf.find(QStringLiteral("Workbook"));
        if (!stream)
            stream = m_cf.find(QStringLiteral("Book"));
        if (!stream) {
            error = WorkbookError::make(Kind::NotWorkbook, QStringLiteral("a compound file without a workbook"));
            return false;
        }
        m_entry = *stream;
        if (!s.open(&m_cf, m_entry)) {
            const QString broken = s.breakPlace().isEmpty() ? QString() : QStringLiteral(", ") + s.breakPlace();
            error = DamagedAt(s.failure(QStringLiteral("the workbook stream \"%1\" is broken").arg(m_entry.name) + broken),
                              QStringLiteral("in the stream \"%1\"").arg(m_entry.name) + broken);
            return false;
        }
        reading = true;
        m_globals.strings.bind(&budget());
        m_globals.lists.bind(&budget());
        if (!ReadGlobals(s, m_globals, error))
            return false;
        if (m_globals.password) {
            error = WorkbookError::make(Kind::Password, QStringLiteral("a password-protected workbook"));
            return false;
        }
        if (!ListWorksheets(&m_cf, m_entry, m_globals, m_sheetNames, m_offsets, m_skipped, m_activeSheet, m_activeKind, error))
            return false;
        if (m_sheetNames.isEmpty()) {
            error = WorkbookError::make(Kind::Damaged, QStringLiteral("the list of sheets names no worksheet"),
                                        QStringLiteral("the workbook has no worksheet"));
            return false;
        }
        return true;
    }

    std::unique_ptr<SheetReader> openSheet(int index, WorkbookError& error) override
    {
        error = WorkbookError();
        if (index < 0 || index >= m_sheetNames.size()) {
            error = WorkbookError::make(Kind::BadArgument, QStringLiteral("no worksheet %1").arg(index));
            return nullptr;
        }
        auto reader = std::make_unique<XlsSheet>(this, index);
        if (!reader->start(error))
            return nullptr;
        return reader;
    }

    CompoundFile* compoundFile() { return &m_cf; }
    WorkbookBudget* readersBudget() { return &budget(); }
    WorkMeter* readersMeter() { return &meter(); }
    const CompoundFile::Entry& entry() const { return m_entry; }
    const Globals& globals() const { return m_globals; }
    quint32 offsetOf(int index) const { return m_offsets[size_t(index)]; }

private:
    CompoundFile m_cf;
    CompoundFile::Entry m_entry;
    Globals m_globals;
    std::vector<quint32> m_offsets;   // per worksheet: where its substream starts
};

XlsSheet::XlsSheet(XlsWorkbook* book, int index)
    : m_book(book), m_index(index),
      m_cells(book->compoundFile(), book->entry(), book->globals(), book->offsetOf(index)),
      m_held(book->readersBudget())
{
    bindRows(kMaxColumns, book->readersBudget());
    bindMeter(book->readersMeter());
    m_current.bound(kMaxColumns, book->readersBudget());
}

std::optional<UsedRange> XlsSheet::statedUsedRange()
{
    // Read on records of their own, so that this reader keeps its place.
    SheetRecords other(m_book->compoundFile(), m_book->entry(), m_book->globals(), m_book->offsetOf(m_index));
    m_scanning = &other;
    WorkbookError e;
    std::optional<UsedRange> range;
    const bool read = other.extent(range, e);
    m_scanning = nullptr;
    if (!read)
        fail(e);
    return range;
}

std::unique_ptr<SheetReader> XlsSheet::reopen(WorkbookError& error) const
{
    auto other = std::make_unique<XlsSheet>(m_book, m_index);
    if (!other->start(error))
        return nullptr;
    return other;
}

} // namespace

std::unique_ptr<Workbook> OpenXls(const QString& path, WorkbookError& error, const std::function<bool(int)>& progress)
{
    auto book = std::make_unique<XlsWorkbook>();
    if (!book->load(path, progress, error)) {
        TakeReadFailure(&book->workMeter(), error);
        return nullptr;
    }
    return book;
}

} // namespace mendora
