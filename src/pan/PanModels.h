#pragma once
// The PAN and reason editor's party list and detail grid as views of the database: each row is
// read when the view first asks for it (see pan/PanSources.h).
#include "pan/PanSources.h"
#include <QAbstractTableModel>
#include <functional>

namespace mendora {

// Reports a failed read once the view has finished painting (a message box may not open from
// inside a paint).
using PanReadFailure = std::function<void(const DbError&)>;

class PartyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PartyListModel(PartyList& list, PanReadFailure onFailure, QObject* parent = nullptr);

    // Call around every change of the list (fill, search, marks).
    void beginChange() { beginResetModel(); }
    void endChange();
    void marksChanged();

    // The parties read so far; the view asks for the next page as it is scrolled to the end.
    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void failed(const DbError& e) const;

    PartyList& m_list;
    int m_shown = 0;   // the rows the view was told of
    PanReadFailure m_onFailure;
    mutable bool m_failureReported = false;
};

class PanGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PanGridModel(PanGridSource& source, PanGridEdits& edits, PanReadFailure onFailure, QObject* parent = nullptr);

    void beginChange() { beginResetModel(); }
    void endChange() { endResetModel(); }
    // Typed or repeated values changed from `fromRow` on (in `column`).
    void valuesChanged(qint64 fromRow, int column);

    // The text a cell shows.
    QString cellText(int row, int column) const;
    const PanGridRow& rowAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void failed(const DbError& e) const;

    PanGridSource& m_source;
    PanGridEdits& m_edits;
    QStringList m_headers;
    PanReadFailure m_onFailure;
    mutable bool m_failureReported = false;
};

} // namespace mendora
