#pragma once
// The deductee editor: challans, their deductee rows with the filed and corrected values side by
// side, and the correction commands. One window in two variants (DeducteeEditorVariant.h):
// frmTransFVU3 for statements from 2010-11 and frmTrans for earlier ones.
//
// The window is split by job:
//   DeducteeEditor.cpp          opening, screen layout, display of a row, rules of the pick boxes
//   DeducteeEditorList.cpp      challan list, deductee list (pages or keys) and the totals
//   DeducteeEditorEntry.cpp     add, modify, cancel, save, delete, undelete, rules of the boxes
//   DeducteeEditorImport.cpp    the access-code frame and the workbook frame: the older workbook
//                               import, the correction workbook import
//   DeducteeEditorTemplate.cpp  the template sheets: export for modification, template import
//   DeducteeEditorUi.cpp        the controls and their layout
// Its controls and state are private: tests find the controls by object name and read the edit
// state and the tax deposited of the row on screen through the two properties below.
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeScreen.h"
#include "deductee/DeducteeSave.h"
#include "deductee/OlderDeducteeScreen.h"
#include "platform/Money.h"
#include "platform/ReadAhead.h"
#include "session/StatementPeriod.h"
#include <QDialog>
#include <QHash>
#include <memory>
#include <optional>

class QLineEdit;
class QTreeWidgetItem;

namespace mendora {

class DeducteeListModel;
class Session;
struct DeducteeEditorUi;
struct DeducteeEditorVariant;
struct ScreenLayout;

class DeducteeEditor : public QDialog, public older::DeducteeEntry {
    Q_OBJECT
public:
    // Browsing, or an edit in progress; the captions of cmdAdd and cmdModify follow it.
    enum class EditState { Browse, Adding, Modifying };
    Q_ENUM(EditState)
    Q_PROPERTY(EditState editState READ editState)
    // The tax deposited of the row on screen, weighed by the challan balance of the next save.
    Q_PROPERTY(mendora::Money oldTaxDeposited READ oldTaxDeposited)

    DeducteeEditor(Session& session, const DeducteeEditorVariant& variant, QWidget* parent = nullptr);
    ~DeducteeEditor() override;

    // The list after an addition: the older editor appends the row just added (the challan's only
    // row, or the row of the last added serial) and refreshes the colours and totals; the newer
    // one reloads the selected challan's list.
    void lstDeducteeRefresh();

    // older::DeducteeEntry: the correction entry as a workbook import drives it.
    bool beginAdd() override;
    void fillCorrection(const FieldValues& values) override;
    bool validateEdit() override;
    bool saveEdit() override;
    void cancelEdit() override;
    void setImporting(bool importing) override { m_Importing = importing; }
    Money challanAmount() const override;
    Money deducteeTotal() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

    // The newer editor's exchange, made public by frmTransFVU3.
    // Stores a row from values in the selected challan without messages and without reloading
    // the list (nothing is validated here); and the serial the next such row takes there.
    SavedCorrection AddRowFromValues(DeducteeScreenValues values);
    qint64 NextImportSerial();
    // The correction workbook import of the statement's form, from the path in the import frame
    // (its "&Ok" calls the one of the form).
    void ImportForm_24Q();
    void ImportForm_26Q();
    void ImportForm_27Q();
    // The selected challan's filed rows into a new modification workbook in the program folder,
    // which is then opened for the user: the click of cmdExport, a button nothing shows.
    void ExportForModify();
    // The template sheet import from the path in the import frame. After a sheet stored whole the
    // list shows the row imported last and the editor closes; a refused row leaves nothing stored
    // and the editor open.
    void ImportTemplateSheet();
    // The add state for one row of an addition sheet (the writer numbers the row).
    void BeginAddDeductee();
    // After a template import, by the sheet's name ("Deductee_Addition" or
    // "Deductee_Modification"): the commands back in their browse state and the selected
    // challan's list reloaded, on the row imported last when it belongs to that challan.
    void lstDeducteeRefresh(const QString& strWorkSheetName);

private:
    EditState editState() const { return m_state; }
    Money oldTaxDeposited() const { return m_OldTaxDeposited; }

    // DeducteeEditor.cpp: opening, layout, row display, pick boxes, small commands.
    void connectControls();
    void connectRemittanceControls();
    void runOpening();
    void fillPickLists();
    void fillRemittanceLists();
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
    void closeValid69Help();
    void reportFailure(const QString& what, const DbError& error);

    // DeducteeEditorList.cpp: lists, pages, totals.
    void setChallanListColumns();
    void fillChallanList();
    void setDeducteeListColumns();
    QTreeWidgetItem* selectedChallanItem() const;
    void LoadChallanDeductees(QTreeWidgetItem* item);
    void loadKeys(const QString& challan);
    void loadFirstPage(const QString& challan);
    void LoadPage(int k);
    void onChallanCurrentChanged(QTreeWidgetItem* item);
    void onDeducteeCurrentChanged(int row);
    void onDeducteeClicked(int row);
    void onDeducteeHeaderClicked(int column);
    void onPageChosen();
    void startListLoad(const QString& challan, qint64 rows);
    bool startTotalsAhead(const QString& challan, qint64 rows);
    bool totalsHeld(const QString& challan) const;
    void fillPage(const QString& challan, qint64 first, qint64 count);
    void finishListLoad(const QString& challan, bool totalsLater = false);
    void selectListRow(int row);
    void showChallanTotals(const QString& challan, bool balance, bool later = false);
    void applyChallanTotals(bool balance);
    void awaitChallanTotals();
    void dropTotalsWait();
    void clearDetailArea();
    bool hasShownRow() const;

    // DeducteeEditorEntry.cpp: correction entry.
    void onAddClicked();
    void onModifyClicked();
    void onDeleteClicked();
    void startModify();
    void setEditState(EditState state);
    void ClearDeducteeFields();
    void setCorrectionBoxesForRow(bool adding);
    void refillCorrectedNatures();
    void deleteRow();
    bool remittanceReadyForDelete();
    void undeleteRow();
    void updateRowCommands();
    bool shownRowLocked();
    void recomputeTotal();
    std::optional<DeducteeScreenValues> screenValues();
    bool runValidation(const DeducteeScreenValues& values);
    bool boxPasses(QLineEdit* box);
    bool SaveDeducteeRecord(const DeducteeScreenValues& values);
    bool filterKey(QObject* watched, QEvent* event);
    bool filterRemittanceKey(QObject* watched, int code, bool typed);
    // The rules of leaving a control; false when its check refused what it holds.
    bool leaveBox(QObject* watched);
    void openReasonCRow();

    // DeducteeEditorImport.cpp: the access-code frame and the workbook frame.
    void connectImportControls();
    bool onAddPressed(QEvent* event);
    void onReadExcelClicked();
    void onBrowseWorkbook();
    void onImportCancel();
    void onImportOk();
    void importOlderWorkbook();
    void importWorkbook();
    void restoreEntryCommands();

    // DeducteeEditorTemplate.cpp: the template sheet import.
    void stopTemplateImport();

    Session& m_session;
    const DeducteeEditorVariant& m_v;
    std::unique_ptr<DeducteeEditorUi> ui;
    DeducteeListModel* m_model = nullptr;
    StatementPeriod m_id;
    RemittanceNames m_names;
    QHash<const QWidget*, bool> m_shown;   // visibility as the window set it
    ChallanTotals m_totals;                // of m_totalsChallan, read at m_totalsStamp
    QString m_totalsChallan;
    Database::DataStamp m_totalsStamp;
    // Of a large challan, read on a second connection once its first page is listed; the boxes
    // stay empty until the read ends (m_totalsWaiting names the challan, m_totalsWaitingBalance
    // whether the balance line waits too). Whatever reads the boxes first takes them at once.
    ReadAhead<ChallanTotals> m_totalsAhead{[this] { awaitChallanTotals(); }};
    QString m_totalsWaiting;
    bool m_totalsWaitingBalance = false;
    ReadAhead<PageMarksRead> m_marksAhead;

    // Form-level state.
    EditState m_state = EditState::Browse;
    QString m_SelectedChallan;
    bool m_ListLoading = false;
    bool m_filling = false;
    bool m_AddMode = false;
    bool m_Importing = false;
    // "Read From Excel" turned Add, Modify and Delete off; the display of a row turns them on.
    bool m_entryCommandsHeld = false;
    // The serial of the row added last (0 for none), and what the addition in progress is numbered by.
    qint64 m_NewDDSrNo = 0;
    AddedSerialRule m_addSerial;
    Money m_OldTaxDeposited;
    int m_shownRow = -1;
    // The newer editor's imports.
    QString m_ImportSheet;
    QString m_ImportSrNo;
    QString m_ImportPeriod;
    qint64 m_ImportDDSrNo = 0;
    QList<PageRange> m_pages;
};

} // namespace mendora
