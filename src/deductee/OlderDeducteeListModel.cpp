/*
 * A table model over a list of deductee row keys (m_ids) that reads the rows' contents only when
 * asked, a block of kBlockRows keys at a time through the RowReader it was given. Every cell, mark
 * and look goes through rowAt, which finds or reads the block holding the row. At most kBlocksKept
 * blocks are kept, and all of them are dropped when that many are held. Correction marks
 * (m_marks), keyed by the row's plain serial text, set the text of the name column and the look of
 * the first three columns. A key whose row the reader did not return shows as a row with its key
 * alone.
 */
#include "deductee/OlderDeducteeListModel.h"
#include "deductee/DeducteeListModel.h"
#include "platform/Database.h"
#include "platform/Text.h"

namespace mendora {

namespace {
DeducteeListRow keyOnly(qint64 id)
{
    DeducteeListRow r;
    r.rowId = id;
    return r;
}
} // namespace

OlderDeducteeListModel::OlderDeducteeListModel(RowReader reader, QObject* parent)
    : QAbstractTableModel(parent), m_reader(std::move(reader))
{
}

void OlderDeducteeListModel::setRowIds(QList<qint64> ids)
{
    // A new list of keys: the marks and every read block are dropped.
    beginResetModel();
    m_ids = std::move(ids);
    m_marks.clear();
    m_blocks.clear();
    endResetModel();
}

void OlderDeducteeListModel::reorder(QList<qint64> ids)
{
    // The same rows in another order: the marks are kept because they are keyed by serial, not by
    // position, but the blocks are dropped because their positions no longer match.
    beginResetModel();
    m_ids = std::move(ids);
    m_blocks.clear();
    endResetModel();
}

void OlderDeducteeListModel::appendRowId(qint64 id)
{
    const int at = int(m_ids.size());
    beginInsertRows({}, at, at);
    m_ids.append(id);
    // Only the block holding the new position is dropped, so it is read again with the new key;
    // earlier blocks stay as read.
    m_blocks.remove(at / kBlockRows);
    endInsertRows();
}

void OlderDeducteeListModel::setMarks(QHash<QString, CorrectionMark> marks)
{
    m_marks = std::move(marks);
    // Only columns 0 to 2 are refreshed, the ones a mark can change.
    if (!m_ids.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_ids.size()) - 1, 2));
}

const QList<DeducteeListRow>& OlderDeducteeListModel::block(int index) const
{
    auto it = m_blocks.constFind(index);
    if (it != m_blocks.cend())
        return *it;
    // `m_blocks` is changed in a const method; when kBlocksKept blocks are held, all of them are
    // dropped before the new one is read.
    if (m_blocks.size() >= kBlocksKept)
        m_blocks.clear();
    QList<DeducteeListRow> rows;
    // The last block may hold fewer keys than kBlockRows.
    const QList<qint64> ids = m_ids.mid(qsizetype(index) * kBlockRows, kBlockRows);
    if (!IgnoreDbFailure("drawing cannot stop for a message; the rows show empty and the next paint reads again",
                         [&] { rows = m_reader(ids); }))
        return *m_blocks.insert(index, {});
    // Rows removed since the keys were read leave gaps: keep the positions.
    if (rows.size() != ids.size()) {
        // The reader's rows come in key order: walking the keys, each takes the next read row when
        // its rowId matches, otherwise a key-only row. Keys 5, 6, 7 with rows read for 5 and 7
        // give 5, key-only 6, 7.
        QList<DeducteeListRow> placed;
        placed.reserve(ids.size());
        int k = 0;
        for (qint64 id : ids) {
            if (k < rows.size() && rows.at(k).rowId == id)
                placed.append(rows.at(k++));
            else
                placed.append(keyOnly(id));
        }
        rows = std::move(placed);
    }
    return *m_blocks.insert(index, std::move(rows));
}

DeducteeListRow OlderDeducteeListModel::rowAt(int row) const
{
    if (row < 0 || row >= m_ids.size())
        return {};
    const QList<DeducteeListRow>& b = block(row / kBlockRows);
    const int k = row % kBlockRows;
    // A position past what the block holds (a failed read gives an empty block) shows the key
    // alone.
    return k < b.size() ? b.at(k) : keyOnly(m_ids.at(row));
}

QString OlderDeducteeListModel::serialText(int row) const { return PlainText(rowAt(row).ddSrNo); }

QString OlderDeducteeListModel::cellText(int row, int column) const
{
    const DeducteeListRow r = rowAt(row);
    // Only the name column carries the mark.
    return DeducteeListText(r, column, column == 1 ? ShownMark(m_marks, PlainText(r.ddSrNo)) : nullptr);
}

int OlderDeducteeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_ids.size()); }

int OlderDeducteeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumns; }

QVariant OlderDeducteeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_ids.size())
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), col);
    case Qt::TextAlignmentRole:
        return DeducteeColumnAlignment(col);
    case Qt::ForegroundRole:
    case Qt::FontRole:
        // Columns past the date keep the default colour and font.
        return col > 2 ? QVariant() : CorrectionMarkLook(ShownMark(m_marks, serialText(index.row())), col, role);
    default:
        return {};
    }
}

QVariant OlderDeducteeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers = {QStringLiteral("Sr No"), QStringLiteral("Name of the Party"), QStringLiteral("Date"),
                                        QStringLiteral("PAN"),   QStringLiteral("Amount"),            QStringLiteral("T.D.S")};
    // The titles are shown only on the horizontal header; the alignment applies to any section.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumns)
        return headers.at(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return DeducteeColumnAlignment(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace mendora
