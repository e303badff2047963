#pragma once
// The deductee list of the older editor (frmTrans): every row of the challan, held as its key
// only; the shown values are read a block of rows at a time as the view asks for them, and only
// a few blocks are kept. Corrected rows are drawn as in the newer editor's list.
#include "deductee/DeducteeBrowse.h"
#include <QAbstractTableModel>
#include <functional>

namespace mendora {

class OlderDeducteeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads the rows of some keys (LoadDeducteeRowsById on the working database).
    using RowReader = std::function<QList<DeducteeListRow>(const QList<qint64>&)>;
    explicit OlderDeducteeListModel(RowReader reader, QObject* parent = nullptr);

    static constexpr int kColumns = 6;   // Sr No, Name of the Party, Date, PAN, Amount, T.D.S

    // The challan's rows in their order; marks and read rows are dropped.
    void setRowIds(QList<qint64> ids);
    // The same rows in another order (a sort); the marks stay.
    void reorder(QList<qint64> ids);
    void appendRowId(qint64 id);
    const QList<qint64>& rowIds() const { return m_ids; }
    void setMarks(QHash<QString, CorrectionMark> marks);
    const QHash<QString, CorrectionMark>& marks() const { return m_marks; }

    // The row at a position (read when not held; an empty row when it cannot be read).
    DeducteeListRow rowAt(int row) const;
    QString serialText(int row) const;
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    static constexpr int kBlockRows = 256;
    static constexpr int kBlocksKept = 32;
    const QList<DeducteeListRow>& block(int index) const;

    RowReader m_reader;
    QList<qint64> m_ids;
    QHash<QString, CorrectionMark> m_marks;
    mutable QHash<int, QList<DeducteeListRow>> m_blocks;
};

} // namespace mendora
