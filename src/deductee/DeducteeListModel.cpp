#include "deductee/DeducteeListModel.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <QColor>
#include <QFont>
#include <algorithm>

namespace mendora {

QVariant CorrectionMarkLook(const CorrectionMark* mark, int column, int role)
{
    if (!mark || column > 2 || (role != Qt::ForegroundRole && role != Qt::FontRole))
        return {};
    if (role == Qt::FontRole) {
        QFont f;
        f.setBold(true);
        return f;
    }
    if (mark->mode == QLatin1String("U")) return QColor(0, 0, 255);
    if (mark->mode == QLatin1String("D")) return QColor(255, 0, 0);
    return QColor(255, 0, 255);
}

int DeducteeColumnAlignment(int column)
{
    return int((column == 4 || column == 5 ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
}

DeducteeListModel::DeducteeListModel(QObject* parent) : QAbstractTableModel(parent) {}

void DeducteeListModel::setColumns(bool withRemittanceColumns)
{
    beginResetModel();
    m_headers = {QStringLiteral("Sr No"), QStringLiteral("Name of the Party"), QStringLiteral("Date"),
                 QStringLiteral("PAN"), QStringLiteral("Amount"), QStringLiteral("T.D.S"),
                 QStringLiteral("PANRef"), QStringLiteral("DedCode"), QStringLiteral("Name"), QStringLiteral("PayDate"),
                 QStringLiteral("Tds"), QStringLiteral("Surcharge"), QStringLiteral("EduCess"), QStringLiteral("Rate"),
                 QStringLiteral("BE"), QStringLiteral("SplSec"), QStringLiteral("GrossingUp"), QStringLiteral("Purchase"),
                 QStringLiteral("Section"), QStringLiteral("CertNo")};
    if (withRemittanceColumns)
        m_headers << QStringLiteral("ItTdsRate") << QStringLiteral("NatureOfRemit") << QStringLiteral("15CA")
                  << QStringLiteral("CountryOfRemit");
    endResetModel();
}

void DeducteeListModel::setRows(QList<DeducteeListRow> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    m_marks = PageMarks();
    endResetModel();
}

void DeducteeListModel::clear() { setRows({}); }

QString DeducteeListModel::serialText(int row) const { return PlainText(m_rows.at(row).ddSrNo); }

void DeducteeListModel::setMarks(PageMarks marks)
{
    m_marks = std::move(marks);
    if (!m_rows.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(int(m_rows.size()) - 1, 2));
}

const CorrectionMark* DeducteeListModel::markOf(int row) const { return m_marks.shown(m_rows.at(row).ddSrNo); }

QString DeducteeListModel::cellText(int row, int column) const
{
    return DeducteeListText(m_rows.at(row), column, column == 1 ? markOf(row) : nullptr);
}

void DeducteeListModel::sortByColumnText(int column)
{
    if (column < 0 || column >= visibleColumnCount() || m_rows.isEmpty())
        return;
    beginResetModel();
    QList<QPair<QString, int>> keys;
    keys.reserve(m_rows.size());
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

int DeducteeListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_rows.size()); }

int DeducteeListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headers.size()); }

QVariant DeducteeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
        return cellText(index.row(), col);
    case Qt::TextAlignmentRole:
        return DeducteeColumnAlignment(col);
    case Qt::ForegroundRole:
    case Qt::FontRole:
        return CorrectionMarkLook(markOf(index.row()), col, role);
    default:
        return {};
    }
}

QVariant DeducteeListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return DeducteeColumnAlignment(section);
    return QAbstractTableModel::headerData(section, orientation, role);
}

} // namespace mendora
