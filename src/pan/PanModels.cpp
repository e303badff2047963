/*
 * Two table models that show the PAN editor's party list and detail grid straight from their
 * sources, reading a row only when the view asks for it. The party list model keeps m_shown, the
 * row count the view has been told of, and brings it up to date in three ways: a reset in fill,
 * appended rows in fetchMore, and length changes that the list reports while rows are read, which
 * are applied on a zero-delay timer. The grid model takes its row count from the source and builds
 * cell text from the row or, for the corrected and certificate columns, from the edits.
 */
#include "pan/PanModels.h"

#include <QColor>
#include <QFont>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace mendora {

namespace {
// Blue with bold marks a party's name; green or pink is the filed-PAN background for a valid or
// invalid PAN.
const QColor kMarkBlue(0, 0, 255);
const QColor kValidGreen(0, 255, 0);
const QColor kInvalidPink(255, 192, 255);
} // namespace

// --- party list -------------------------------------------------------------------------------------

PartyListModel::PartyListModel(PartyList& list, ReadFailureReport onFailure, QObject* parent)
    : QAbstractTableModel(parent), m_list(list)
{
    m_list.reportFailuresTo(std::move(onFailure));
}

// Expects rows in rising order. Each run of consecutive numbers becomes one signal, so {3,4,5,9}
// emits [3..5] and then [9..9].
void PartyListModel::marksChanged(const QList<qint64>& rows)
{
    // Only the name is marked. Each run of neighbouring rows is told at once.
    for (qsizetype i = 0; i < rows.size();) {
        qsizetype last = i;
        while (last + 1 < rows.size() && rows.at(last + 1) == rows.at(last) + 1)
            ++last;
        // Clipping to 0..m_shown-1 drops rows the view has not been told of yet, and a run that
        // lies wholly outside sends nothing.
        const qint64 from = std::max<qint64>(rows.at(i), 0);
        const qint64 to = std::min<qint64>(rows.at(last), m_shown - 1);
        if (from <= to)
            Q_EMIT dataChanged(index(int(from), 0), index(int(to), 0), {Qt::ForegroundRole, Qt::FontRole});
        i = last + 1;
    }
}

namespace {
// Qt counts rows in int, so a larger count is capped at INT_MAX.
int Rows(qint64 n) { return int(qMin<qint64>(n, std::numeric_limits<int>::max())); }
} // namespace

void PartyListModel::fill(const QString& search)
{
    beginResetModel();
    m_list.fillShown(this, search);
    // The changes gathered so far are discarded, because the reset already covers them and
    // replaying them as inserts or removes would miscount m_shown.
    m_list.takeChanges();
    m_shown = Rows(m_list.known());
    endResetModel();
}

int PartyListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_shown; }

bool PartyListModel::canFetchMore(const QModelIndex& parent) const
{
    // Nothing more is fetched while reads wait, once the list is complete, or once the int cap is
    // reached.
    return !parent.isValid() && !m_list.readsWait() && !m_list.complete() && m_shown < std::numeric_limits<int>::max();
}

void PartyListModel::fetchMore(const QModelIndex& parent)
{
    if (!canFetchMore(parent))
        return;
    m_list.readMoreShown(this);
    // Signals only the rows beyond m_shown; if the known count did not grow, nothing is inserted.
    showKnown();
}

void PartyListModel::showKnown()
{
    const int rows = Rows(m_list.known());
    if (rows <= m_shown)
        return;
    beginInsertRows(QModelIndex(), m_shown, rows - 1);
    m_shown = rows;
    endInsertRows();
}

void PartyListModel::noteChanges() const
{
    // At most one timer is pending at a time, and none is started while the list reports no
    // change.
    if (m_changesDue || !m_list.changed())
        return;
    m_changesDue = true;
    // data() runs during painting and is const, so insert and remove signals are put off until the
    // event loop runs again; the const_cast lets the queued call change the model.
    QTimer::singleShot(0, this, [self = const_cast<PartyListModel*>(this)] { self->showChanges(); });
}

void PartyListModel::showChanges()
{
    // The flag is cleared first, so a change noted while these signals run schedules another pass.
    m_changesDue = false;
    for (const PartyList::Change& c : m_list.takeChanges()) {
        // With m_shown 10, a change at 8 with rows -5 removes min(5, 10-8) = 2 rows, rows 8 and 9,
        // which keeps m_shown between 0 and INT_MAX.
        const int at = Rows(std::clamp<qint64>(c.at, 0, m_shown));
        if (c.rows > 0) {
            const int rows = Rows(std::min<qint64>(c.rows, std::numeric_limits<int>::max() - m_shown));
            if (rows == 0)
                continue;
            beginInsertRows(QModelIndex(), at, at + rows - 1);
            m_shown += rows;
            endInsertRows();
        } else {
            const int rows = Rows(std::min<qint64>(-c.rows, m_shown - at));
            if (rows == 0)
                continue;
            beginRemoveRows(QModelIndex(), at, at + rows - 1);
            m_shown -= rows;
            endRemoveRows();
        }
    }
}

int PartyListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 2; }

QVariant PartyListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole && role != Qt::ForegroundRole && role != Qt::FontRole)
        return {};
    // Reading the row can change the list's length, which is why noteChanges follows it.
    const PartyItem* item = m_list.shown(this, index.row());
    noteChanges();
    // A row that cannot be read is drawn empty.
    if (!item)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
        return index.column() == 0 ? item->name : item->pan;
    case Qt::ForegroundRole:
        if (index.column() == 0 && m_list.isMarked(index.row(), *item))
            return kMarkBlue;
        return {};
    case Qt::FontRole:
        if (index.column() == 0 && m_list.isMarked(index.row(), *item)) {
            QFont f;
            f.setBold(true);
            return f;
        }
        return {};
    default:
        return {};
    }
}

QVariant PartyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return section == 0 ? QStringLiteral("Name of the Party") : QStringLiteral("PAN");
    return QAbstractTableModel::headerData(section, orientation, role);
}

// --- detail grid ------------------------------------------------------------------------------------

PanGridModel::PanGridModel(PanGridSource& source, PanGridEdits& edits, ReadFailureReport onFailure, QObject* parent)
    : QAbstractTableModel(parent), m_source(source), m_edits(edits), m_headers(PanGridHeaders(source.mode(), source.period()))
{
    m_source.reportFailuresTo(std::move(onFailure));
}

void PanGridModel::valuesChanged(qint64 fromRow, int column)
{
    const int rows = rowCount();
    // Emits one range, from fromRow down to the last row, in a single column; a fromRow at or past
    // the row count emits nothing.
    if (fromRow < rows)
        Q_EMIT dataChanged(index(int(fromRow), column), index(rows - 1, column));
}

const PanGridRow& PanGridModel::rowAt(int row) const { return m_source.at(row); }

QString PanGridModel::cellText(int row, int column) const { return cellText(row, column, m_source.at(row)); }

QString PanGridModel::cellText(int row, int column, const PanGridRow& r) const
{
    switch (column) {
    case kColKey: return r.key;
    case kColDate: return r.date;
    case kColAmount: return r.amount;
    case kColFiled: return r.filed;
    case kColCorrected:
    // Both edited columns take their text from the edits, which are also given the row so they can
    // fall back on its values.
    case kColCertificate: return m_edits.value(row, column, r);
    default: return QString();
    }
}

int PanGridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(qMin<qint64>(m_source.count(), std::numeric_limits<int>::max()));
}

int PanGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_headers.size()); }

QVariant PanGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        // A row that cannot be read yet is drawn empty.
        if (const PanGridRow* r = m_source.shown(this, index.row()))
            return cellText(index.row(), index.column(), *r);
        return {};
    case Qt::TextAlignmentRole:
        return int((index.column() == kColAmount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    case Qt::BackgroundRole:
        // Colours the background only in PAN mode, green or pink according to the row's panValid.
        if (index.column() == kColFiled && IsPanMode(m_source.mode()))
            if (const PanGridRow* r = m_source.shown(this, index.row()))
                return r->panValid ? kValidGreen : kInvalidPink;
        return {};
    case Qt::ForegroundRole:
        // The filed-PAN cell is always drawn on a light colour.
        if (index.column() == kColFiled && IsPanMode(m_source.mode()))
            return QColor(Qt::black);
        return {};
    default:
        return {};
    }
}

QVariant PanGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Guards against sections outside the header list, which would otherwise index past m_headers.
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < m_headers.size())
        return m_headers.at(section);
    if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
        return int((section == kColAmount ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags PanGridModel::flags(const QModelIndex& index) const
{
    // Selectable for the current cell; never edited in place (the window's overlay box edits).
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace mendora
