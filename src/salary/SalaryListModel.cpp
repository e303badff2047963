/*
 * A table model over the salary record keys. setKeys swaps in the whole key list and restarts the
 * paged text cache. Each displayed cell asks m_texts for its row, and m_texts calls readBlock for
 * the 128-row block that holds it. readBlock turns the block number into that slice's rowids and
 * hands them to the reader. Colour, boldness and the row count come from the keys alone, so they
 * never wait on a database read.
 */
#include "salary/SalaryListModel.h"

#include <QColor>
#include <QFont>

namespace mendora {

namespace {

// The block count handed to PagedRows with kBlockRows; 16 blocks of 128 rows are 2,048 rows of
// texts.
constexpr int kBlocksKept = 16;

const QStringList& headers()
{
    static const QStringList h{QStringLiteral("Sr. No."), QStringLiteral("PAN"), QStringLiteral("Employee Name"),
                               QStringLiteral("Taxable income"), QStringLiteral("Tax")};
    return h;
}

} // namespace

SalaryListModel::SalaryListModel(RowReader reader, ReadFailureReport onFailure, QObject* parent)
    : QAbstractTableModel(parent), m_reader(std::move(reader)),
      m_texts(kBlockRows, kBlocksKept, [this](qint64 block) { return readBlock(block); }, std::move(onFailure))
{
}

void SalaryListModel::setKeys(QList<SalaryListKey> keys)
{
    // The reset around the swap tells every view that all rows may differ. restart drops the texts
    // read for the old keys, which would otherwise be drawn against new rows at the same
    // positions.
    beginResetModel();
    m_keys = std::move(keys);
    m_texts.restart();
    endResetModel();
}

int SalaryListModel::rowOf(qint64 rowId) const
{
    // A linear scan over all keys, so each lookup costs one pass over the list.
    for (int i = 0; i < m_keys.size(); ++i) {
        if (m_keys[i].rowId == rowId)
            return i;
    }
    return -1;
}

QList<SalaryListRow> SalaryListModel::readBlock(qint64 block) const
{
    QList<qint64> ids;
    // Worked example: block 2 covers rows 256 to 383. With 300 keys, last is held at 300 and the
    // block asks for 44 rowids.
    const qint64 first = block * kBlockRows;
    const qint64 last = std::min<qint64>(first + kBlockRows, m_keys.size());
    for (qint64 i = first; i < last; ++i)
        ids << m_keys[i].rowId;
    QList<SalaryListRow> texts;
    // With no reader the block is all empty texts. resize trims or pads the reader's answer to
    // exactly one entry per rowid, so the positions inside the block stay aligned with the keys.
    if (m_reader)
        texts = m_reader(ids);
    texts.resize(ids.size());
    return texts;
}

QString SalaryListModel::cellText(int row, int column) const
{
    if (row < 0 || row >= m_keys.size())
        return QString();
    // shown gives null when the block could not be read; the cell is then drawn empty.
    const SalaryListRow* r = m_texts.shown(this, row);
    if (!r)
        return QString();
    switch (column) {
    case 0: return r->recNo;
    case 1: return r->pan;
    case 2: return r->name;
    case 3: return r->taxableIncome;
    case 4: return r->tax;
    default: return QString();
    }
}

int SalaryListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_keys.size()); }

int SalaryListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(headers().size()); }

QVariant SalaryListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_keys.size())
        return {};
    const SalaryRowMode mode = m_keys[index.row()].mode;
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), index.column());
    case Qt::TextAlignmentRole:
        // Columns 3 and 4 hold the taxable income and tax amounts and are right aligned; the rest
        // are left aligned.
        return int((index.column() >= 3 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::ForegroundRole:
        // Filed and Locked rows return no colour, so the view's default foreground applies.
        switch (mode) {
        case SalaryRowMode::Added: return QColor(255, 0, 255);
        case SalaryRowMode::Modified: return QColor(0, 0, 255);
        case SalaryRowMode::Deleted: return QColor(255, 0, 0);
        default: return {};
        }
    case Qt::FontRole:
        if (mode == SalaryRowMode::Added || mode == SalaryRowMode::Modified || mode == SalaryRowMode::Deleted) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant SalaryListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < headers().size())
        return headers().at(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace mendora
