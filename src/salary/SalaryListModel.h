#pragma once
// The record list of the salary editors as a model: it holds the key and Mode of every row and
// reads the shown texts of a block of rows only when the view draws them, so a statement of
// 50,000 records opens at once. Rows added, changed in place and marked deleted are drawn bold
// in their colours (magenta, blue, red); locked rows of an empty Mode in black. The texts are held
// as paged rows (PagedRows): a block that fails to read is said once, drawn empty and read again
// in the next paint.
#include "platform/PagedRows.h"
#include "salary/SalaryList.h"
#include <QAbstractTableModel>
#include <QHash>
#include <functional>

namespace mendora {

class SalaryListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // Reads the texts of a block of rows (ReadSalaryListRows on the working database); throws
    // DbError when it cannot.
    using RowReader = std::function<QList<SalaryListRow>(const QList<qint64>& rowIds)>;

    SalaryListModel(RowReader reader, ReadFailureReport onFailure, QObject* parent = nullptr);

    // Replaces the rows (RefreshSalaryList); the texts are read again when next shown.
    void setKeys(QList<SalaryListKey> keys);
    const SalaryListKey& keyAt(int row) const { return m_keys.at(row); }
    int rowOf(qint64 rowId) const;   // -1 when the row is not listed
    // The text of a cell, read from the database when its block is not held; empty when it
    // cannot be read.
    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    static constexpr int kBlockRows = 128;

private:
    QList<SalaryListRow> readBlock(qint64 block) const;

    RowReader m_reader;
    QList<SalaryListKey> m_keys;
    mutable PagedRows<SalaryListRow> m_texts;
};

} // namespace mendora
