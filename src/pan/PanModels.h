#pragma once
// The PAN and reason editor's party list and detail grid as views of the database: each row is
// read when the view first asks for it (see pan/PanSources.h); a row that cannot be read is drawn
// empty, its failure said once, and read again in the next paint (PagedRows).
#include "pan/PanSources.h"
#include <QAbstractTableModel>
#include <functional>

namespace mendora {

class PartyListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PartyListModel(PartyList& list, ReadFailureReport onFailure, QObject* parent = nullptr);

    // Lists every party or those the search finds (PartyList::fill); a failed read is said.
    void fill(const QString& search = QString());
    // The marks of the rows listed (rising, as PartyList::markCorrected gives them) may have
    // changed: the view draws those rows again, and only those.
    void marksChanged(const QList<qint64>& rows);

    // The parties found so far; the view asks for the next page as it is scrolled to the end (a
    // list that learns its length as it is read).
    int rowCount(const QModelIndex& parent = {}) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    void showKnown();
    // The list's length changed as a page was read: the view is told once the paint is over.
    void noteChanges() const;
    void showChanges();

    PartyList& m_list;
    int m_shown = 0;   // the rows the view was told of
    mutable bool m_changesDue = false;
};

class PanGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    PanGridModel(PanGridSource& source, PanGridEdits& edits, ReadFailureReport onFailure, QObject* parent = nullptr);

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
    QString cellText(int row, int column, const PanGridRow& r) const;

    PanGridSource& m_source;
    PanGridEdits& m_edits;
    QStringList m_headers;
};

} // namespace mendora
