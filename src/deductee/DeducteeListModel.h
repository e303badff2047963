#pragma once
// The deductee list of both editors: the six shown columns of a row (and, for the newer editor's
// exchange, the hidden ones), corrected rows drawn bold in the colour of their correction.
//
// It holds its rows one of two ways:
//   held rows  refillRows(fill)     a page of typed rows (the newer editor, 200,000 at the most),
//                                   marked by setMarks(PageMarks); the rows' storage and their
//                                   block of texts are kept for the next page
//   keys       setRowIds(ids)       every row of the challan as its key only (the older editor);
//                                   the shown values are read a block of rows at a time through
//                                   the RowReader as the view asks for them, held as paged
//                                   rows (PagedRows); marked by setMarks(QHash). A block that
//                                   fails to read is said once, drawn as empty rows and read
//                                   again in the next paint.
#include "deductee/DeducteeBrowse.h"
#include "platform/PagedRows.h"
#include <QAbstractTableModel>
#include <functional>
#include <optional>

namespace mendora {

// The look of a shown column of a corrected row: bold, blue for an update, red for a deletion,
// magenta for an addition, in the first three columns; {} elsewhere and for other roles.
QVariant CorrectionMarkLook(const CorrectionMark* mark, int column, int role);
// Alignment of the shown columns: the two amounts right, the others left.
int DeducteeColumnAlignment(int column);

class DeducteeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads the rows of some keys (LoadDeducteeRowsById on the working database).
    using RowReader = std::function<QList<DeducteeListRow>(const QList<qint64>&)>;
    // A list of held rows.
    explicit DeducteeListModel(QObject* parent = nullptr);
    // A list of keys whose rows the reader gives; a failed read is said through `onFailure`, once
    // until a block reads again.
    DeducteeListModel(RowReader reader, ReadFailureReport onFailure, QObject* parent = nullptr);

    static constexpr int kColumns = 6;   // Sr No, Name of the Party, Date, PAN, Amount, T.D.S
    static int visibleColumnCount() { return kColumns; }
    // The shown columns and the hidden ones after them; the four remittance columns only for
    // Form 27Q from 2013. Without this call the list has the six shown columns only.
    void setColumns(bool withRemittanceColumns);

    // ---- held rows
    // Appends rows to the list given (emptied) and their texts to the block given (emptied).
    using RowFill = std::function<void(QList<DeducteeListRow>&, const std::shared_ptr<QByteArray>&)>;
    // Replaces the held rows by those `fill` gives, in the storage of the rows before (and their
    // block of texts unless a row read out of the list still holds it). A failing fill leaves
    // the list empty.
    void refillRows(const RowFill& fill);
    // No held rows (their storage kept).
    void clear();
    // The serials of the rows held (what LoadCorrectionMarks reads for them).
    SerialRange serialRange() const { return SerialRangeOf(m_rows); }
    // Marks the held rows whose serial has a correction (replacing earlier marks).
    void setMarks(PageMarks marks);
    // Orders the held rows by the text shown in a column, ascending (stable).
    void sortByColumnText(int column);

    // ---- keys
    // The challan's rows in their order; marks and read rows are dropped.
    void setRowIds(QList<qint64> ids);
    // The same rows in another order (a sort); the marks stay.
    void reorder(QList<qint64> ids);
    void appendRowId(qint64 id);
    const QList<qint64>& rowIds() const { return m_ids; }
    void setMarks(QHash<QString, CorrectionMark> marks);
    const QHash<QString, CorrectionMark>& marks() const { return m_keyMarks; }

    // The row at a position, for the editor's commands: a key's row is read when not held, and a
    // failed read throws (DbError).
    DeducteeListRow rowAt(int row) const;
    QString serialText(int row) const;
    // As drawn: a key's row that cannot be read is drawn empty and unmarked, its failure said.
    const CorrectionMark* markOf(int row) const;
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int kBlockRows = 256;
    static constexpr int kBlocksKept = 32;
    bool keyed() const { return bool(m_reader); }
    int size() const { return int(keyed() ? m_ids.size() : m_rows.size()); }
    QList<DeducteeListRow> readBlock(qint64 index) const;
    // The row as drawn: nothing when its block cannot be read.
    std::optional<DeducteeListRow> shownRow(int row) const;
    void marksChanged();

    QStringList m_headers;
    // Held rows.
    QList<DeducteeListRow> m_rows;
    std::shared_ptr<QByteArray> m_texts;   // the block of the held rows' texts
    PageMarks m_pageMarks;
    // Keys.
    RowReader m_reader;
    QList<qint64> m_ids;
    QHash<QString, CorrectionMark> m_keyMarks;
    mutable PagedRows<DeducteeListRow> m_blocks;
};

} // namespace mendora
