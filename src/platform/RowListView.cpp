/*
 * Draws a model's rows of one fixed height under a QHeaderView that sits in the viewport's top
 * margin, and computes every row position from the vertical scroll bar, whose value is the index
 * of the top row. updateGeometries sets the margin, places the header and sizes both scroll bars
 * from the row count and the header length; the model's row and reset signals only schedule that
 * layout. Hit testing, cursor moves, selection and painting all find rows by arithmetic on
 * firstShown and m_rowHeight and find columns from the header. paintEvent asks the model and
 * delegate only for cells inside the repainted region.
 */
#include "platform/RowListView.h"

#include <QHeaderView>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <algorithm>

namespace mendora {

RowListView::RowListView(QWidget* parent) : QAbstractItemView(parent), m_header(new QHeaderView(Qt::Horizontal, this))
{
    m_header->setSectionsClickable(false);
    m_header->setHighlightSections(false);
    // A resized section changes the header's length and so the horizontal scroll range; the cells
    // move too, so the whole viewport is redrawn.
    connect(m_header, &QHeaderView::sectionResized, this, [this] {
        updateGeometries();
        viewport()->update();
    });
    connect(m_header, &QHeaderView::geometriesChanged, this, [this] { updateGeometries(); });
    // Per-item vertical scrolling keeps the scroll bar's value a row index, which firstShown and
    // verticalOffset rely on.
    setVerticalScrollMode(ScrollPerItem);
    setHorizontalScrollMode(ScrollPerPixel);
}

void RowListView::setModel(QAbstractItemModel* model)
{
    // Drops every connection from the earlier model to this view before the base class switches
    // models, so a replaced model no longer schedules layouts here.
    if (QAbstractItemModel* before = this->model())
        disconnect(before, nullptr, this, nullptr);
    QAbstractItemView::setModel(model);
    m_header->setModel(model);
    if (!model)
        return;
    // The rows moved: the scroll bar's range follows at the next layout.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &RowListView::scheduleDelayedItemsLayout);
    connect(model, &QAbstractItemModel::modelReset, this, &RowListView::scheduleDelayedItemsLayout);
    connect(model, &QAbstractItemModel::layoutChanged, this, &RowListView::scheduleDelayedItemsLayout);
}

void RowListView::setColumnWidth(int column, int width) { m_header->resizeSection(column, width); }

void RowListView::setRowHeight(int height)
{
    // At least 1, because rowsInView, indexAt and setSelection divide by it.
    m_rowHeight = std::max(1, height);
    updateGeometries();
    viewport()->update();
}

int RowListView::rows() const { return model() ? model()->rowCount(rootIndex()) : 0; }

// With per-item scrolling the value counts rows, not pixels.
int RowListView::firstShown() const { return verticalScrollBar()->value(); }

int RowListView::rowsInView(bool partly) const
{
    const int h = viewport()->height();
    // Example: a 95-pixel viewport with 20-pixel rows gives (95+19)/20 = 5 rows partly shown, or
    // 95/20 = 4 whole rows.
    return partly ? (h + m_rowHeight - 1) / m_rowHeight : h / m_rowHeight;
}

QRect RowListView::rowRect(int row) const
{
    // Example: with row 10 at the top and 20-pixel rows, row 12 starts at y = 40; rows above the
    // top get negative y.
    return QRect(0, (row - firstShown()) * m_rowHeight, viewport()->width(), m_rowHeight);
}

QRect RowListView::visualRect(const QModelIndex& index) const
{
    // Hidden columns and indexes under another parent have no place in the view.
    if (!index.isValid() || index.parent() != rootIndex() || m_header->isSectionHidden(index.column()))
        return QRect();
    const QRect row = rowRect(index.row());
    return QRect(m_header->sectionViewportPosition(index.column()), row.top(), m_header->sectionSize(index.column()),
                 row.height());
}

void RowListView::scrollTo(const QModelIndex& index, ScrollHint hint)
{
    if (!index.isValid() || index.parent() != rootIndex())
        return;
    const int row = index.row();
    const int first = firstShown();
    // At least 1, so a viewport shorter than one row still scrolls to the row.
    const int shown = std::max(1, rowsInView(false));
    QScrollBar* bar = verticalScrollBar();
    switch (hint) {
    case PositionAtTop: bar->setValue(row); break;
    // Example: row 50 with 10 whole rows shown sets 41, putting row 50 on the last whole line; the
    // scroll bar clamps values outside its range.
    case PositionAtBottom: bar->setValue(row - shown + 1); break;
    case PositionAtCenter: bar->setValue(row - shown / 2); break;
    case EnsureVisible:
        if (row < first)
            bar->setValue(row);
        else if (row >= first + shown)
            bar->setValue(row - shown + 1);
        break;
    }
    // The column's start in view.
    const int x = m_header->sectionViewportPosition(index.column());
    const int w = m_header->sectionSize(index.column());
    // Example: a column at x = 300 and 200 wide in a 400-wide view moves by min(300, 100) = 100;
    // if it were 600 wide it would move by 300, so its left edge stays in view.
    if (x < 0)
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + x);
    else if (x + w > viewport()->width())
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() + std::min(x, x + w - viewport()->width()));
}

QModelIndex RowListView::indexAt(const QPoint& point) const
{
    if (!model() || point.y() < 0)
        return {};
    // Example: y = 45 with 20-pixel rows and row 10 at the top gives row 12.
    const int row = firstShown() + point.y() / m_rowHeight;
    // -1 when x lies past the last section, and the check below then returns no index.
    const int column = m_header->logicalIndexAt(point.x());
    if (row >= rows() || column < 0)
        return {};
    return model()->index(row, column, rootIndex());
}

QModelIndex RowListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers)
{
    const int count = rows();
    if (!model() || count == 0 || m_header->count() == 0)
        return {};
    const QModelIndex current = currentIndex();
    // Without a current index, the first move lands on row 0 in the leftmost visible column.
    if (!current.isValid())
        return model()->index(0, m_header->logicalIndex(0), rootIndex());
    int row = current.row();
    // Left and right move in the header's visual order, so reordered sections are followed as
    // shown.
    int section = m_header->visualIndex(current.column());
    const int page = std::max(1, rowsInView(false));
    switch (cursorAction) {
    case MoveUp:
    case MovePrevious: --row; break;
    case MoveDown:
    case MoveNext: ++row; break;
    case MovePageUp: row -= page; break;
    case MovePageDown: row += page; break;
    case MoveHome: row = 0; break;
    case MoveEnd: row = count - 1; break;
    case MoveLeft: --section; break;
    case MoveRight: ++section; break;
    }
    // Moves stop at the first and last row and column; they never wrap.
    row = std::clamp(row, 0, count - 1);
    section = std::clamp(section, 0, m_header->count() - 1);
    return model()->index(row, m_header->logicalIndex(section), rootIndex());
}

int RowListView::horizontalOffset() const { return horizontalScrollBar()->value(); }

// In pixels: the top row index times the row height.
int RowListView::verticalOffset() const { return firstShown() * m_rowHeight; }

bool RowListView::isIndexHidden(const QModelIndex& index) const { return m_header->isSectionHidden(index.column()); }

void RowListView::setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command)
{
    const int count = rows();
    if (!selectionModel() || count == 0 || m_header->count() == 0)
        return;
    const QRect r = rect.normalized();
    // Points above the viewport count as its top row, and points below the last row count as the
    // last row.
    auto rowAt = [&](int y) { return std::clamp(firstShown() + std::max(0, y) / m_rowHeight, 0, count - 1); };
    auto columnAt = [&](int x) {
        const int section = m_header->visualIndexAt(x);
        // An x outside every section takes the first section when left of the header and the last
        // one otherwise.
        return m_header->logicalIndex(section < 0 ? (x < 0 ? 0 : m_header->count() - 1) : section);
    };
    const int left = columnAt(r.left());
    const int right = columnAt(r.right());
    // One rectangle from the top row to the bottom row, covering the logical columns between the
    // two ends.
    const QItemSelection selection(model()->index(rowAt(r.top()), std::min(left, right), rootIndex()),
                                   model()->index(rowAt(r.bottom()), std::max(left, right), rootIndex()));
    selectionModel()->select(selection, command);
}

QRegion RowListView::visualRegionForSelection(const QItemSelection& selection) const
{
    QRegion region;
    const int first = firstShown();
    // Only rows at least partly in view add to the region; selected rows scrolled away are
    // skipped.
    const int last = first + rowsInView(true) - 1;
    for (const QItemSelectionRange& range : selection) {
        if (range.parent() != rootIndex())
            continue;
        const int top = std::max(range.top(), first);
        const int bottom = std::min(range.bottom(), last);
        if (top > bottom)
            continue;
        for (int column = range.left(); column <= range.right(); ++column) {
            if (m_header->isSectionHidden(column))
                continue;
            // One rectangle per visible column, from the range's first shown row to its last shown
            // row.
            region += QRect(m_header->sectionViewportPosition(column), (top - first) * m_rowHeight,
                            m_header->sectionSize(column), (bottom - top + 1) * m_rowHeight);
        }
    }
    return region;
}

void RowListView::updateGeometries()
{
    // A nested call made while the margins change returns at once, and the outer call finishes the
    // layout with the new geometry.
    if (m_laying)
        return;
    m_laying = true;
    const int headerHeight = m_header->isHidden() ? 0 : m_header->sizeHint().height();
    // Set again only when it changed: each setting lays the frame out anew.
    if (viewportMargins() != QMargins(0, headerHeight, 0, 0))
        setViewportMargins(0, headerHeight, 0, 0);
    const QRect port = viewport()->geometry();
    // The header fills the top margin just above the viewport, as wide as the viewport.
    m_header->setGeometry(port.left(), port.top() - headerHeight, port.width(), headerHeight);
    // One step of the scroll bar a row; its end shows the last row at the bottom.
    const int shown = rowsInView(false);
    verticalScrollBar()->setSingleStep(1);
    verticalScrollBar()->setPageStep(std::max(1, shown));
    // Example: 100 rows with 10 whole rows shown gives a maximum of 90, where rows 90 to 99 fill
    // the view.
    verticalScrollBar()->setRange(0, std::max(0, rows() - shown));
    horizontalScrollBar()->setSingleStep(std::max(1, m_rowHeight));
    horizontalScrollBar()->setPageStep(std::max(1, port.width()));
    horizontalScrollBar()->setRange(0, std::max(0, m_header->length() - port.width()));
    // Keeps the header's columns in line with the cells after the range may have clamped the
    // value.
    m_header->setOffset(horizontalScrollBar()->value());
    m_laying = false;
    // Called after m_laying is cleared.
    QAbstractItemView::updateGeometries();
}

// Vertical moves need no pixel scrolling: paint reads firstShown from the scroll bar, so
// repainting the viewport is enough.
void RowListView::scrollContentsBy(int dx, int)
{
    if (dx != 0)
        m_header->setOffset(horizontalScrollBar()->value());
    viewport()->update();
}

void RowListView::paintEvent(QPaintEvent* event)
{
    if (!model())
        return;
    QPainter painter(viewport());
    QStyleOptionViewItem base;
    initViewItemOption(&base);
    const QModelIndex current = currentIndex();
    const bool focused = hasFocus() && current.isValid();
    const int first = firstShown();
    // The last row at least partly in view, or the model's last row when fewer rows remain.
    const int last = std::min(rows(), first + rowsInView(true)) - 1;
    // Only the rows asked for: a click asks for the row it leaves and the one it selects, not
    // those between.
    const QRegion asked = event->region();
    for (int row = first; row <= last; ++row) {
        // Whole rows outside the asked region are skipped before any cell is built, so the model
        // is not asked for them.
        if (!asked.intersects(rowRect(row)))
            continue;
        for (int section = 0; section < m_header->count(); ++section) {
            const int column = m_header->logicalIndex(section);
            if (m_header->isSectionHidden(column))
                continue;
            const QModelIndex index = model()->index(row, column, rootIndex());
            QStyleOptionViewItem option = base;
            option.rect = visualRect(index);
            if (!asked.intersects(option.rect))
                continue;
            // Cells the model does not enable are drawn without State_Enabled.
            if (!(model()->flags(index) & Qt::ItemIsEnabled))
                option.state &= ~QStyle::State_Enabled;
            if (selectionModel() && selectionModel()->isSelected(index))
                option.state |= QStyle::State_Selected;
            if (focused && index == current)
                option.state |= QStyle::State_HasFocus;
            // Each cell is drawn by its own delegate, with the rectangle from visualRect.
            itemDelegateForIndex(index)->paint(&painter, option, index);
        }
    }
}

} // namespace mendora
