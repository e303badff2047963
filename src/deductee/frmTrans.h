#pragma once
// The deductee editor for statements up to 2009-10: challans, their deductee rows with the filed
// and corrected values side by side, and the correction commands.
//
// The window is split by job, as the newer editor is:
//   frmTrans.cpp        opening, screen by form, display of a row, rules of the pick boxes
//   frmTransList.cpp    challan list, deductee list and the challan totals
//   frmTransEntry.cpp   add, modify, cancel, save, delete, undelete, rules of the amount boxes,
//                       and the controller calls of the workbook import (older::DeducteeEntry)
//   frmTransImport.cpp  the access-code frame and "Read From Excel" (deductee/DeducteeWorkbooks.h)
//   OlderEditorUi.cpp   the controls and their layout
// Its controls and state are private: tests find the controls by object name and read the edit
// state and the tax deposited of the row on screen through the two properties below.
#include "deductee/OlderDeducteeScreen.h"
#include "platform/Money.h"
#include "session/StatementPeriod.h"
#include <QDialog>
#include <QHash>
#include <memory>

class QTreeWidgetItem;

namespace mendora {

class OlderDeducteeListModel;
class Session;
struct OlderEditorUi;
struct ScreenLayout;

class frmTrans : public QDialog, public older::DeducteeEntry {
    Q_OBJECT
public:
    // Browsing, or an edit in progress; the captions of cmdAdd and cmdModify follow it.
    enum class EditState { Browse, Adding, Modifying };
    Q_ENUM(EditState)
    Q_PROPERTY(EditState editState READ editState)
    // The tax deposited of the row on screen, weighed by the challan balance of the next save.
    Q_PROPERTY(mendora::Money oldTaxDeposited READ oldTaxDeposited)

    explicit frmTrans(Session& session, QWidget* parent = nullptr);
    ~frmTrans() override;

    // Appends the row just added (the challan's only row, or the row of the last added serial)
    // to the list and refreshes the colours and totals.
    void lstDeducteeRefresh();

    // older::DeducteeEntry: the calls of the workbook import.
    bool beginAdd() override;
    void fillCorrection(const FieldValues& values) override;
    bool validateEdit() override;
    bool saveEdit() override;
    void cancelEdit() override;
    void setImporting(bool importing) override { m_Importing = importing; }
    Money challanAmount() const override;
    Money deducteeTotal() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditState editState() const { return m_state; }
    Money oldTaxDeposited() const { return m_OldTaxDeposited; }

    // frmTrans.cpp: opening, screen by form, row display, pick boxes.
    void connectControls();
    void runOpening();
    void FillFixedCombos();
    void applyLayout(const ScreenLayout& layout);
    bool isShown(const QWidget* w) const;
    void ShowDeducteeRow(int row);
    void rememberOldTaxDeposited();
    void onCorrectedReasonChanged();
    void onHelp();
    void reportFailure(const QString& what, const QString& error);

    // frmTransList.cpp: lists and totals.
    void SetChallanListColumns();
    void FillChallanList();
    void SetDeducteeListColumns();
    QTreeWidgetItem* selectedChallanItem() const;
    void LoadChallanDeductees(QTreeWidgetItem* item);
    void onChallanCurrentChanged(QTreeWidgetItem* item);
    void onDeducteeCurrentChanged(int row);
    void onDeducteeHeaderClicked(int column);
    void selectListRow(int row);
    void ColourDeducteeRows();
    void ShowChallanTotals();
    void clearEditPanel();
    bool hasShownRow() const;

    // frmTransEntry.cpp: correction entry.
    void onAddClicked();
    void onModifyClicked();
    void onDeleteClicked();
    void startModify();
    void setEditState(EditState state);
    void ClearDeducteeFields();
    void deleteRow();
    void undeleteRow();
    void updateRowCommands();
    bool shownRowLocked();
    void recomputeTotal();
    DeducteeScreenValues screenValues() const;
    bool runValidation(const DeducteeScreenValues& values);
    bool SaveDeducteeRecord(const DeducteeScreenValues& values);
    bool filterKey(QObject* watched, QEvent* event);
    void leaveBox(QObject* watched);

    // frmTransImport.cpp: the access-code frame and the workbook import.
    void connectImportControls();
    bool onAddPressed(QEvent* event);
    void onPassOkClicked();
    void onReadExcelClicked();
    void onBrowseClicked();
    void onImportCancel();
    void onImportOk();
    void restoreEntryCommands();

    Session& m_session;
    std::unique_ptr<OlderEditorUi> ui;
    OlderDeducteeListModel* m_model = nullptr;
    StatementPeriod m_id;
    QHash<const QWidget*, bool> m_shown;   // visibility as the window set it

    // Form-level state.
    EditState m_state = EditState::Browse;
    QString m_SelectedChallan;
    bool m_filling = false;
    bool m_AddMode = false;
    bool m_Importing = false;
    qint64 m_NewDDSrNo = 0;
    Money m_OldTaxDeposited;
    int m_shownRow = -1;
};

} // namespace mendora
