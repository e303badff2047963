#pragma once
// The deductee editor for statements from 2010-11: challans, their deductee rows with the filed
// and corrected values side by side, and the correction commands.
//
// The window is split by job:
//   frmTransFVU3.cpp       opening, screen layout, display of a row, rules of the pick boxes
//   frmTransFVU3List.cpp   challan list, deductee list, paging and totals
//   frmTransFVU3Entry.cpp  add, modify, cancel, save, delete, undelete, entry rules of the boxes
//   frmTransFVU3Import.cpp the "Import From Excel" frame and the correction workbook import
//   frmTransFVU3Template.cpp the template sheets: export for modification, template sheet import
//   DeducteeEditorUi.cpp   the controls and their layout
// Its controls and state are private: tests find the controls by object name and read the edit
// state and the tax deposited of the row on screen through the two properties below.
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeScreen.h"
#include "platform/Money.h"
#include <QDialog>
#include <QHash>
#include <memory>

class QFrame;
class QLineEdit;
class QTreeWidgetItem;

namespace mendora {

class DeducteeListModel;
struct ScreenLayout;
class Session;
struct DeducteeEditorUi;

class frmTransFVU3 : public QDialog {
    Q_OBJECT
public:
    // Browsing, or an edit in progress; the captions of cmdAdd and cmdModify follow it.
    enum class EditState { Browse, Adding, Modifying };
    Q_ENUM(EditState)
    Q_PROPERTY(EditState editState READ editState)
    // The tax deposited of the row on screen, weighed by the challan balance of the next save.
    Q_PROPERTY(mendora::Money oldTaxDeposited READ oldTaxDeposited)

    explicit frmTransFVU3(Session& session, QWidget* parent = nullptr);
    ~frmTransFVU3() override;

    // Reloads the selected challan's list.
    void lstDeducteeRefresh();

    // Hooks of the spreadsheet exchange: stores a row from values in the selected challan without
    // messages and without reloading the list (nothing is validated here); and the serial the next
    // such row takes in the selected challan.
    SavedCorrection AddRowFromValues(DeducteeScreenValues values);
    qint64 NextImportSerial();

    // The correction workbook import of the statement's form, from the path in the import frame
    // (its "&Ok" calls the one of the form).
    void ImportForm_24Q();
    void ImportForm_26Q();
    void ImportForm_27Q();

    // The template sheets (exchange/ModificationExport.h, exchange/TemplateImport.h).
    // The selected challan's filed rows into a new modification workbook in the program folder,
    // which is then opened for the user: the click of cmdExport, a button nothing shows.
    void ExportForModify();
    // The template sheet import from the path in the import frame. After a sheet stored whole the
    // list shows the row imported last and the editor closes; a refused row leaves nothing stored
    // and the editor open.
    void ImportTemplateSheet();
    // The add state for one row of an addition sheet, and its serial number in m_NewDDSrNo: the
    // previous one plus 1 once the import has added a row. Throws DbError when the serial cannot
    // be read.
    void BeginAddDeductee();
    // After a template import, by the sheet's name ("Deductee_Addition" or
    // "Deductee_Modification"): the commands back in their browse state and the selected
    // challan's list reloaded, on the row imported last when it belongs to that challan.
    void lstDeducteeRefresh(const QString& strWorkSheetName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    EditState editState() const { return m_state; }
    Money oldTaxDeposited() const { return m_OldTaxDeposited; }

    // frmTransFVU3.cpp: opening, layout, row display, pick boxes, small commands.
    void connectControls();
    void runOpening();
    void fillPickLists();
    void applyLayout(const ScreenLayout& layout);
    void setShown(QWidget* w, bool shown);
    bool isShown(const QWidget* w) const;
    void ShowDeducteeRow(int row);
    void updateAdditionalDetails();
    void rememberOldTaxDeposited();
    void onCorrectedReasonChanged();
    void onSectionChanged();
    void onRemittanceChosen(bool country);
    void onHelp();
    void onValid69Help();
    void reportLoadFailure(const QString& challan, const QString& error);

    // frmTransFVU3List.cpp: lists, paging, totals.
    void setChallanListColumns();
    void fillChallanList();
    void setDeducteeListColumns();
    QTreeWidgetItem* selectedChallanItem() const;
    void LoadChallanDeductees(QTreeWidgetItem* item);
    void LoadPage(int k);
    void onChallanCurrentChanged(QTreeWidgetItem* item);
    void onDeducteeCurrentChanged(int row);
    void onPageChosen();
    void startListLoad(const QString& challan, qint64 rows);
    void fillPage(const QString& challan, qint64 first, qint64 count);
    void finishListLoad(const QString& challan);
    void selectListRow(int row);
    void showChallanTotals(const QString& challan);
    void clearDetailArea();
    bool hasShownRow() const;

    // frmTransFVU3Entry.cpp: correction entry.
    void onAddClicked();
    void onModifyClicked();
    void onDeleteClicked();
    void startAdd();
    void startModify();
    void cancelEdit();
    void saveEdit();
    bool SaveDeducteeRecord(const DeducteeScreenValues& values);
    void setEditState(EditState state);
    void ClearDeducteeFields();
    void setCorrectionBoxesForRow(bool adding);
    void deleteRow();
    void undeleteRow();
    void updateRowCommands();
    bool shownRowLocked();
    void recomputeTotal();
    DeducteeScreenValues screenValues() const;
    bool filterKey(QObject* watched, QEvent* event);
    void leaveBox(QObject* watched);

    // frmTransFVU3Import.cpp: the workbook import frame.
    void buildImportFrame();
    void onReadExcelClicked();
    void onBrowseWorkbook();
    void onImportOk();
    void onImportCancel();
    void importWorkbook();

    // frmTransFVU3Template.cpp: the template sheet import.
    void stopTemplateImport();

    Session& m_session;
    std::unique_ptr<DeducteeEditorUi> ui;
    DeducteeListModel* m_model = nullptr;
    DeducteeIdentity m_id;
    RemittanceNames m_names;
    QHash<const QWidget*, bool> m_shown;   // visibility as the window set it
    ChallanTotals m_totals;                // of m_totalsChallan, read at m_totalsStamp
    QString m_totalsChallan;
    Database::DataStamp m_totalsStamp;

    // Form-level state.
    EditState m_state = EditState::Browse;
    QString m_SelectedChallan;
    bool m_ListLoading = false;
    bool m_filling = false;
    bool m_AddMode = false;
    qint64 m_NewDDSrNo = 0;
    Money m_OldTaxDeposited;
    qint64 m_ImportNextSrNo = 0;
    // The template sheet import.
    bool m_Importing = false;
    QString m_ImportSheet;
    QString m_ImportSrNo;
    QString m_ImportPeriod;
    qint64 m_ImportDDSrNo = 0;
    QList<PageRange> m_pages;
    int m_shownRow = -1;

    // The import frame.
    QFrame* fmSelectExcel = nullptr;
    QLineEdit* txtExcelSheet = nullptr;
};

} // namespace mendora
