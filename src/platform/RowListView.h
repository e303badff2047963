#pragma once
// A report-style list (stands in for a list view in report mode): columns under a header, rows of
// one height, scrolled a row at a time. It keeps nothing per row: a screen is drawn from the model
// row by row as it is shown, so a list of a million rows opens, and jumps to any place, at the cost
// of one screen. (A QTableView keeps a header section for every row, paid whenever the row count
// changes, shown or not.)
#include <QAbstractItemView>

class QHeaderView;

namespace mendora {

class RowListView : public QAbstractItemView {
    Q_OBJECT
public:
    explicit RowListView(QWidget* parent = nullptr);

    void setModel(QAbstractItemModel* model) override;
    // The column titles and widths.
    QHeaderView* horizontalHeader() const { return m_header; }
    void setColumnWidth(int column, int width);
    int rowHeight() const { return m_rowHeight; }
    void setRowHeight(int height);

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    void paintEvent(QPaintEvent* event) override;

private:
    int rows() const;
    int firstShown() const;                 // the row at the top of the viewport
    int rowsInView(bool partly) const;      // rows the viewport shows (partly shown ones too)
    QRect rowRect(int row) const;           // in viewport coordinates

    QHeaderView* m_header = nullptr;
    int m_rowHeight = 20;
    bool m_laying = false;   // setting the viewport's margins resizes it, which lays it out again
};

} // namespace mendora
