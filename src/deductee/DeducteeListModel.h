#pragma once
// The deductee list of the editor: one typed row per Tran row, formatted when shown;
// corrected rows drawn bold in the colour of their correction.
#include "deductee/DeducteeBrowse.h"
#include <QAbstractTableModel>

namespace mendora {

// The look of a shown column of a corrected row: bold, blue for an update, red for a deletion,
// magenta for an addition, in the first three columns; {} elsewhere and for other roles.
QVariant CorrectionMarkLook(const CorrectionMark* mark, int column, int role);
// Alignment of the shown columns: the two amounts right, the others left.
int DeducteeColumnAlignment(int column);

class DeducteeListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DeducteeListModel(QObject* parent = nullptr);

    // The column headers; the four remittance columns only for Form 27Q from 2013.
    void setColumns(bool withRemittanceColumns);
    static int visibleColumnCount() { return 6; }

    void setRows(QList<DeducteeListRow> rows);
    void clear();
    const DeducteeListRow& rowAt(int row) const { return m_rows.at(row); }
    QString serialText(int row) const;
    // The serials of the rows listed (what LoadCorrectionMarks reads for them).
    SerialRange serialRange() const { return SerialRangeOf(m_rows); }
    // Marks the rows whose serial has a correction (replacing earlier marks).
    void setMarks(PageMarks marks);
    const CorrectionMark* markOf(int row) const;
    // Orders the rows by the text shown in a column, ascending (stable).
    void sortByColumnText(int column);

    QString cellText(int row, int column) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    QStringList m_headers;
    QList<DeducteeListRow> m_rows;
    PageMarks m_marks;
};

} // namespace mendora
