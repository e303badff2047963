#pragma once
// The PAN and reason editor: a party list on the left, the party's rows in a grid on the right,
// an overlay box that edits the new PAN, the reason or the certificate number of a row, and
// Modify/Save/Cancel. One window for three corrections, fixed by the mode it is opened with.
#include "pan/PanRules.h"
#include "pan/PanSources.h"
#include "session/StatementPeriod.h"
#include <QDialog>
#include <memory>

class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTableView;

namespace mendora {

class PanGridModel;
class PartyListModel;
class RowListView;
class Session;

class frmPan : public QDialog {
    Q_OBJECT
public:
    frmPan(Session& session, PanMode mode, QWidget* parent = nullptr);
    ~frmPan() override;

    PanMode mode() const { return m_mode; }
    bool editing() const { return m_editing; }
    bool panLocked() const { return m_PanLocked; }
    // The row and column the overlay box edits (-1 while it is closed).
    int editedRow() const { return m_overlayOpen ? m_editRow : -1; }
    int editedColumn() const { return m_overlayOpen ? m_editColumn : -1; }

    // The handlers, as the controls call them.
    void lstDeductee_ItemClick(int row);
    void cmdSearch_Click();
    void cmdHelp_Click();
    void cmdExit_Click();
    void cmdModify_Click();
    void flxDetails_EnterCell();
    void flxDetails_LeaveCell();
    // The box's check of a typed reason: false when it refused the reason (its message shown, the box
    // emptied); the caller keeps the focus in the box.
    bool txtPan_Validate();
    // F3 in the box.
    void txtPan_Repeat();

    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void Form_Load();
    void SetPartyListColumns();
    void FillPartyList();
    // Marks the parties that hold a correction; after a save, `saved` is the party saved, the
    // one whose marks may have changed.
    void MarkCorrectedParties(const PartyItem* saved = nullptr);
    void setEditing(bool editing);
    void clearGrid();
    void placeOverlay();
    void hideOverlay();
    // Whether the box opens on a cell of the row while editing.
    bool cellOpens(const PanGridRow& row, int column) const;
    // Up, Down, Return, Tab and the page keys typed into the open box or the grid while editing:
    // the box's edit is finished, then the current cell moves (Up, Down, Return: the same column
    // of the row above or below). True when the key is done with.
    bool leaveCellKey(const QKeyEvent& key, bool fromBox);
    // Tab: the next (or previous) cell that opens, in reading order, else the control beside the grid.
    void tabFrom(const QModelIndex& cell, bool forward);
    void txtPan_Change(const QString& text);
    void setBoxText(const QString& text);   // as the program sets it: the change rule runs
    void reportFailure(const DbError& e);
    // A read that failed, said after what it left undone ("Not every party could be listed:").
    void reportReadFailure(const DbError& e, const QString& notDone);

    Session& m_session;
    const PanMode m_mode;
    const StatementPeriod m_period;
    PanRules m_panRules;
    PartyList m_parties;
    PanGridSource m_grid;
    PanGridEdits m_edits;
    PartyListModel* m_partyModel = nullptr;
    PanGridModel* m_gridModel = nullptr;

    // Form-level state.
    bool m_editing = false;
    bool m_PanLocked = false;
    bool m_partyPanValid = false;
    bool m_overlayOpen = false;
    bool m_loadingBox = false;     // the box takes a cell's text: no change rule
    bool m_boxEdited = false;      // the user changed the box since it opened
    bool m_validating = false;
    bool m_closing = false;
    int m_editRow = -1;
    int m_editColumn = -1;
    int m_listFilledRow = -1;      // the list row just filled by a change of the current item
    bool m_gridEnteredByChange = false;

    // Controls, named as their object names.
    QFrame* frmFilter = nullptr;
    QLabel* lblSearchValue = nullptr;
    QLineEdit* txtValue = nullptr;
    QPushButton* cmdSearch = nullptr;
    QLabel *Label1 = nullptr, *Label3 = nullptr, *Label8 = nullptr, *lblDeducteeName = nullptr;
    QLabel *Label10 = nullptr, *Label11 = nullptr, *Label12 = nullptr, *Label13 = nullptr;
    RowListView* lstDeductee = nullptr;
    QTableView* flxDetails = nullptr;
    QLineEdit* txtPAN = nullptr;
    QLabel* lblHelp = nullptr;
    QStackedWidget* fraNotes = nullptr;
    QFrame *Frame1 = nullptr, *Frame2 = nullptr;
    QPushButton *cmdHelp = nullptr, *cmdModify = nullptr, *cmdExit = nullptr;
};

} // namespace mendora
