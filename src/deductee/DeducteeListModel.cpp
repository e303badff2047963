/*
 * A table model for the deductee list that holds its rows in one of two ways: typed rows filled a
 * page at a time, or row keys whose rows are read in blocks of 256 through the reader as the view
 * draws them. keyed() picks the path from whether a reader was given. Every cell, mark and sort
 * goes through shownRow and cellText. Correction marks colour and embolden only the first three
 * columns. Mark changes repaint just those columns, and a change of rows or order resets the
 * model.
 */
#include "deductee/DeducteeListModel.h"
#include "platform/Database.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <QColor>
#include <QFont>
#include <algorithm>

namespace mendora {

namespace {

const QStringList& shownHeaders()
{
    // These are the six shown columns; setColumns appends the hidden ones after them.
    static const QStringList headers = {QStringLiteral("Sr No"), QStringLiteral("Name of the Party"), QStringLiteral("Date"),
                                        QStringLiteral("PAN"),   QStringLiteral("Amount"),            QStringLiteral("T.D.S")};
    return headers;
}

// A row with only its key set, for an id the reader no longer returns.
DeducteeListRow keyOnly(qint64 id)
{
    DeducteeListRow r;
    r.rowId = id;
    return r;
}

} // namespace

QVariant CorrectionMarkLook(const CorrectionMark* mark, int column, int role)
{
    // Only the first three columns and the foreground and font roles get a look, and only when a
    // mark exists.
    if (!mark || column > 2 || (role != Qt::ForegroundRole && role != Qt::FontRole))
        return {};
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (mark->mode == QLatin1String("U")) return QColor(0, 0, 255);
    if (mark->mode == QLatin1String("D")) return QColor(255, 0, 0);
    // Any mode other than "U" or "D" is drawn magenta.
    return QColor(255, 0, 255);
}

int DeducteeColumnAlignment(int column)
{
    // Columns 4 and 5 are Amount and T.D.S.
    return int((column == 4 || column == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

DeducteeListModel::DeducteeListModel(QObject* parent) : DeducteeListModel(nullptr, nullptr, parent) {}

DeducteeListModel::DeducteeListModel(RowReader reader, ReadFailureReport onFailure, QObject* parent)
    : QAbstractTableModel(parent), m_headers(shownHeaders()), m_reader(std::move(reader)),
      m_blocks(kBlockRows, kBlocksKept, [this](qint64 index) { return readBlock(index); }, std::move(onFailure))
{
}

void DeducteeListModel::setColumns(bool withRemittanceColumns)
{
    beginResetModel();
    // The list is rebuilt from the six shown headers, so repeated calls do not stack hidden
    // columns.
    m_headers = shownHeaders();
    m_headers << QStringLiteral("PANRef") << QStringLiteral("DedCode") << QStringLiteral("Name")
              << QStringLiteral("PayDate") << QStringLiteral("Tds") << QStringLiteral("Surcharge")
              << QStringLiteral("EduCess") << QStringLiteral("Rate") << QStringLiteral("BE") << QStringLiteral("SplSec")
              << QStringLiteral("GrossingUp") << QStringLiteral("Purchase") << QStringLiteral("Section")
              << QStringLiteral("CertNo");
    if (withRemittanceColumns)
        m_headers << QStringLiteral("ItTdsRate") << QStringLiteral("NatureOfRemit") << QStringLiteral("15CA")
                  << QStringLiteral("CountryOfRemit");
    endResetModel();
}

// ---- held rows ---------------------------------------------------------------------------------

// A page is some 30 MB: given back to the system between pages, it would cost its page faults
// again on every load.
void DeducteeListModel::refillRows(const RowFill& fill)
{
    beginResetModel();
    m_rows.clear();
    m_pageMarks = PageMarks();
    // Texts are written over only when no row outside the list still reads them.
    if (!m_texts || m_texts.use_count() > 1)
        m_texts = std::make_shared<QByteArray>();
    try {
        fill(m_rows, m_texts);
    } catch (...) {
        // The reset is ended before the exception goes on, so the view is never left inside a
        // reset.
        m_rows.clear();
        endResetModel();
        throw;
    }
    endResetModel();
}

void DeducteeListModel::clear()
{
    beginResetModel();
    m_rows.clear();
    m_pageMarks = PageMarks();
    endResetModel();
}

void DeducteeListModel::setMarks(PageMarks marks)
{
    m_pageMarks = std::move(marks);
    marksChanged();
}

void DeducteeListModel::sortByColumnText(int column)
{
    if (column < 0 || column >= kColumns || m_rows.isEmpty())
        return;
    beginResetModel();
    QList<QPair<QString, int>> keys;
    keys.reserve(m_rows.size());
    // Each row's text is taken once before sorting. The stable sort keeps equal texts in their
    // earlier order: texts "B", "A", "B" give rows 1, 0, 2.
    for (int i = 0; i < m_rows.size(); ++i)
        keys.append({cellText(i, column), i});
    std::stable_sort(keys.begin(), keys.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<DeducteeListRow> sorted;
    sorted.reserve(m_rows.size());
    for (const auto& k : keys)
        sorted.append(std::move(m_rows[k.second]));
    m_rows = std::move(sorted);
    endResetModel();
}

// ---- keys ----------------------------------------------------------------------------------------

void DeducteeListModel::setRowIds(QList<qint64> ids)
{
    beginResetModel();
    m_ids = std::move(ids);
    m_keyMarks.clear();
    // Blocks already read belong to the old keys and are discarded.
    m_blocks.restart();
    endResetModel();
}

void DeducteeListModel::reorder(QList<qint64> ids)
{
    beginResetModel();
    m_ids = std::move(ids);
    m_blocks.restart();
    endResetModel();
}

void DeducteeListModel::appendRowId(qint64 id)
{
    const int at = int(m_ids.size());
    beginInsertRows({}, at, at);
    m_ids.append(id);
    // Only the block holding the new position is dropped, so its next read includes the new key.
    // For example, position 300 drops block 1, which covers rows 256 to 511.
    m_blocks.drop(at / kBlockRows);
    endInsertRows();
}

void DeducteeListModel::setMarks(QHash<QString, CorrectionMark> marks)
{
    m_keyMarks = std::move(marks);
    marksChanged();
}

QList<DeducteeListRow> DeducteeListModel::readBlock(qint64 index) const
{
    // Block n covers keys n*256 up to 256 of them, and the last block may be shorter.
    const QList<qint64> ids = m_ids.mid(index * kBlockRows, kBlockRows);
    QList<DeducteeListRow> rows = m_reader(ids);
    // Rows removed since the keys were read leave gaps: keep the positions.
    if (rows.size() != ids.size()) {
        QList<DeducteeListRow> placed;
        placed.reserve(ids.size());
        // Returned rows are matched to keys in key order. For keys 5, 7 and 9 with rows 5 and 9
        // returned, the block is 5, key-only 7, 9.
        int k = 0;
        for (qint64 id : ids) {
            if (k < rows.size() && rows.at(k).rowId == id)
                placed.append(rows.at(k++));
            else
                placed.append(keyOnly(id));
        }
        rows = std::move(placed);
    }
    return rows;
}

// ---- either ----------------------------------------------------------------------------------------

void DeducteeListModel::marksChanged()
{
    // Only columns 0 to 2 change with the marks.
    if (size() > 0)
        Q_EMIT dataChanged(index(0, 0), index(size() - 1, 2));
}

DeducteeListRow DeducteeListModel::rowAt(int row) const
{
    if (!keyed())
        return m_rows.at(row);
    // A position outside the keys gives an empty row rather than a read.
    if (row < 0 || row >= m_ids.size())
        return {};
    return m_blocks.at(row);
}

// Drawing cannot stop for a message: a failure is said after the paint, and the block, not kept,
// is read again in the next paint.
std::optional<DeducteeListRow> DeducteeListModel::shownRow(int row) const
{
    if (!keyed())
        return m_rows.at(row);
    if (const DeducteeListRow* r = m_blocks.shown(this, row))
        return *r;
    return std::nullopt;
}

QString DeducteeListModel::serialText(int row) const { return PlainText(rowAt(row).ddSrNo); }

const CorrectionMark* DeducteeListModel::markOf(int row) const
{
    if (!keyed())
        return m_pageMarks.shown(m_rows.at(row).ddSrNo);
    const std::optional<DeducteeListRow> r = shownRow(row);
    // A key's row that cannot be read has no mark.
    return r ? ShownMark(m_keyMarks, PlainText(r->ddSrNo)) : nullptr;
}

QString DeducteeListModel::cellText(int row, int column) const
{
    const std::optional<DeducteeListRow> r = shownRow(row);
    // The mark matters to the text of column 1 only.
    return r ? DeducteeListText(*r, column, column == 1 ? markOf(row) : nullptr) : QString();
}

int DeducteeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : size(); }

int DeducteeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headers.size()); }

QVariant DeducteeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= size())
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), col);
    case Qt::TextAlignmentRole:
        return DeducteeColumnAlignment(col);
    case Qt::ForegroundRole:
    case Qt::FontRole:
        // Columns past the third never carry a correction look.
        return col > 2 ? QVariant() : CorrectionMarkLook(markOf(index.row()), col, role);
    default:
        return {};
    }
}

QVariant DeducteeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Header texts are given only for horizontal sections that exist, while alignment is given for
    // any horizontal section.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return DeducteeColumnAlignment(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace mendora
