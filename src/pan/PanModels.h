#pragma once
// The PAN and reason editor's party list and detail grid as views of the database: each row is
// read when the view first asks for it (see pan/PanSources.h).
#include "pan/PanSources.h"
#include "platform/ReadFailureOnce.h"
#include <QAbstractTableModel>
#include <functional>

namespace mendora {

class PartyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PartyListModel(PartyList& list, ReadFailureReport onFailure, QObject* parent = nullptr);

    // Lists every party or those the search finds (PartyList::fill); a failed read is said.
    void fill(const QString& search = QString());
    void marksChanged();
    // Reads again after a failed read (the view was scrolled): on from where the list stopped.
    void resume();

    // The parties read so far; the view asks for the next page as it is scrolled to the end.
    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void failed(const DbError& e) const { m_reads.fail(this, e); }
    void showKnown();

    PartyList& m_list;
    int m_shown = 0;   // the rows the view was told of
    mutable ReadFailureOnce m_reads;
};

class PanGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PanGridModel(PanGridSource& source, PanGridEdits& edits, ReadFailureReport onFailure, QObject* parent = nullptr);

    void beginChange() { beginResetModel(); }
    void endChange() { m_reads.resume(); endResetModel(); }
    // Reads again after a failed read (the view was scrolled).
    void resume();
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
    void failed(const DbError& e) const { m_reads.fail(this, e); }

    PanGridSource& m_source;
    PanGridEdits& m_edits;
    QStringList m_headers;
    mutable ReadFailureOnce m_reads;
};

} // namespace mendora
