#pragma once
// The deductee editor for statements from 2010-11: challans, their deductee rows with the filed
// and corrected values side by side, and the correction commands.
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeValidation.h"
#include "deductee/ScreenLayout.h"
#include "platform/Money.h"
#include <QDialog>
#include <QHash>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QTreeWidgetItem;

namespace mendora {

class DateBox;
class DeducteeListModel;
class Session;

class frmTransFVU3 : public QDialog {
    Q_OBJECT
public:
    explicit frmTransFVU3(Session& session, QWidget* parent = nullptr);
    ~frmTransFVU3() override;

    // Editing state; the captions of cmdAdd, cmdModify follow it.
    enum class EditState { Browse, Adding, Modifying };
    EditState editState() const { return m_state; }

    // What the list and the display decided (for the spreadsheet exchange and tests).
    DeducteeListModel* deducteeModel() const { return m_model; }
    QString selectedChallan() const { return m_SelectedChallan; }
    Money oldTaxDeposited() const { return m_OldTaxDeposited; }
    int pageCount() const;
    // Whether the window shows a control (its own setting, whatever the parents).
    bool isShown(QWidget* w) const;

    // Loads the rows of a challan of the challan list (as a click on it does).
    void LoadChallanDeductees(QTreeWidgetItem* item);
    // Lists page k of the selected challan (the page selector's choice).
    void LoadPage(int k);
    // Shows row `row` of the deductee list on the edit screen.
    void ShowDeducteeRow(int row);
    // Reloads the selected challan's list.
    void lstDeducteeRefresh();

    // Hooks of the spreadsheet exchange: stores a row from values in the selected challan without
    // messages and without reloading the list (nothing is validated here); and the serial the next
    // such row takes in the selected challan.
    SavedCorrection AddRowFromValues(DeducteeCorrectionInput values);
    qint64 NextImportSerial();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildWindow();
    void runOpening();
    void setChallanListColumns();
    void fillChallanList();
    void setDeducteeListColumns();
    void fillPage(const QString& challan, qint64 first, qint64 count);
    void finishListLoad(const QString& challan);
    void clearDetailArea();
    void colourDeducteeRows(const QString& challan);
    void showChallanTotals(const QString& challan);
    void selectListRow(int row);
    void setComboValue(QComboBox* combo, const QString& value);
    void setComboNone(QComboBox* combo);
    void updateAdditionalDetails(bool filedRow, const QVariantMap& tran);
    void fillPickLists();
    // Empties the Submitted (0) or Correction (1) column of the edit screen for a row display.
    void emptyColumn(std::initializer_list<QLineEdit*> boxes, std::initializer_list<QComboBox*> combos, int column);
    void applyLayout(const ScreenLayout& layout);
    void setShown(QWidget* w, bool shown);
    void onCorrectedReasonChanged();
    void onSectionChanged();
    void onRemittanceChosen(QComboBox* box, bool country);
    void onChallanCurrentChanged(QTreeWidgetItem* item);
    void onDeducteeCurrentChanged(int row);
    void onPageChosen();
    void onHelp();
    void onValid69Help();
    // Correction entry.
    void onAddClicked();
    void onModifyClicked();
    void onDeleteClicked();
    void startAdd();
    void saveEdit();
    void startModify();
    void cancelEdit();
    void setEditState(EditState state);
    void ClearDeducteeFields();
    bool SaveDeducteeRecord();
    void deleteRow();
    void undeleteRow();
    void updateRowCommands();
    void setCorrectionBoxesForRow(bool adding);
    void recomputeTotal();
    bool shownRowLocked();
    DeducteeCorrectionInput correctionInput() const;
    DeducteeScreenValues screenValues() const;
    void reportLoadFailure(const QString& challan, const QString& error);
    QTreeWidgetItem* selectedChallanItem() const;

    template <typename T> T* make(const char* name, QWidget* parent);
    QLineEdit* box(const char* name, int maxLength, QWidget* parent, bool rightAligned = false);
    QComboBox* combo(const char* name, bool editable, QWidget* parent);
    QLabel* label(const char* name, const QString& text, QWidget* parent);

    Session& m_session;
    DeducteeIdentity m_id;
    QHash<QWidget*, bool> m_shown;   // visibility as the window set it
    RemittanceNames m_names;
    DeducteeListModel* m_model = nullptr;

    // Form-level state.
    EditState m_state = EditState::Browse;
    QString m_SelectedChallan;
    bool m_ListLoading = false;
    bool m_filling = false;
    bool m_AddMode = false;
    qint64 m_NewDDSrNo = 0;
    Money m_OldTaxDeposited;
    qint64 m_ImportNextSrNo = 0;
    QString m_ReasonBSections;
    QString m_CertNoSections;
    QList<PageRange> m_pages;
    int m_shownRow = -1;

public:
    // Controls, named as their object names.
    QFrame* fmMain = nullptr;
    QLabel *Label1 = nullptr, *Label4 = nullptr, *Label16 = nullptr, *Label9 = nullptr;
    QTreeWidget* lstChallan = nullptr;
    QTreeView* lstDeductee = nullptr;
    QComboBox* Combo1 = nullptr;
    QGroupBox* fmTotal = nullptr;
    QLineEdit *txtTotAmt = nullptr, *txtAllocateAmt = nullptr, *txtTotDed = nullptr, *txtDedAnnexAmt = nullptr,
              *txtNsdlBal = nullptr, *txtBal = nullptr;
    QFrame *frameValid69Help = nullptr, *fmHelp = nullptr, *fraPassword = nullptr, *fmSelectExcel = nullptr;
    QLabel* Picture2 = nullptr;
    QPushButton *cmdValid69OK = nullptr, *cmdHelp = nullptr, *cmdAdd = nullptr, *cmdModify = nullptr, *cmdDelete = nullptr,
                *cmdExit = nullptr, *cmdExport = nullptr, *cmdValid69Help = nullptr, *cmdReadExcel = nullptr;

    QGroupBox* fmEdit = nullptr;
    QLabel *Label43 = nullptr, *Label42 = nullptr;
    QLineEdit *txtPan = nullptr, *txtRPan = nullptr, *txtPanRef = nullptr, *txtRPanRef = nullptr;
    QLabel* lblCode = nullptr;
    QComboBox *cmbCode = nullptr, *cmbRCode = nullptr;
    QLineEdit *txtCoName = nullptr, *txtRCoName = nullptr, *mskPaidDate = nullptr;
    DateBox* mskRPayDate = nullptr;
    QLineEdit *txtGross = nullptr, *txtRGross = nullptr;
    QLabel* lblBookEntry = nullptr;
    QComboBox *cmbBookEntry = nullptr, *cmbRBookEntry = nullptr;
    QFrame *Frame1 = nullptr, *Frame2 = nullptr;
    QLabel *lblTds = nullptr, *lblTotal = nullptr;
    QLineEdit *txtTax = nullptr, *txtRTds = nullptr, *txtSur = nullptr, *txtRSurcharge = nullptr, *txtEdu = nullptr,
              *txtREduCess = nullptr, *txtTot = nullptr, *txtPaid = nullptr, *txtRPaid = nullptr;
    QLabel* lblDateofDed = nullptr;
    QLineEdit* mskDeductDate = nullptr;
    DateBox* mskRDEDDate = nullptr;
    QLabel* lblRate = nullptr;
    QLineEdit *txtRate = nullptr, *txtRRate = nullptr;
    QComboBox *cmbSpl = nullptr, *cmbRSpl = nullptr;
    QLabel *lblReason = nullptr, *lblGrossing = nullptr;
    QComboBox *cmbGrossingUp = nullptr, *cmbRGrossingUp = nullptr;
    QLineEdit *txtPurchase = nullptr, *txtRPurchase = nullptr;
    QLabel* lblSecCode = nullptr;
    QComboBox* cmbTdsCode[2] = {nullptr, nullptr};
    QLabel* lblCert = nullptr;
    QLineEdit *txtCertNo = nullptr, *txtRCertNo = nullptr;
    QLabel* lblItTdsRate = nullptr;
    QComboBox *cmbItTdsRate = nullptr, *cmbrItTdsRate = nullptr;
    QLabel* lblNatureOfRemit = nullptr;
    QComboBox *cmbNatureOfRemit = nullptr, *cmbrNatureOfRemit = nullptr;
    QLabel* lbl15CA = nullptr;
    QLineEdit *txt15CA = nullptr, *txtr15CA = nullptr;
    QLabel* lblCountryOfRemit = nullptr;
    QComboBox *cmbCountryOfRemit = nullptr, *cmbrCountryOfRemit = nullptr;
    QLabel* lblIs115BAC = nullptr;
    QComboBox* cmbIs115BAC = nullptr;
    QLabel* lblAdditionalDetail = nullptr;
    QPushButton* cmdAdditionalDetails = nullptr;
    QLabel *lblExcess1cr4NF = nullptr, *lblLess1Crore = nullptr, *lblMore1Crore = nullptr, *lblLess1CroreR = nullptr,
           *lblMore1CroreR = nullptr;
    QLineEdit *txtLess1Crore = nullptr, *txtMore1Crore = nullptr, *txtLess1CroreR = nullptr, *txtMore1CroreR = nullptr;
    QLabel* lblExcess1cr = nullptr;
    QLineEdit *txtExcess1cr = nullptr, *txtRExcess1cr = nullptr;
    QLabel *lblvalid70 = nullptr, *lblLiabletotds = nullptr, *lblChallanSrNo = nullptr, *lblchallanPayDate = nullptr,
           *lblRLiabletotds = nullptr, *lblRChallanSrNo = nullptr, *lblRchallanPayDate = nullptr;
    QLineEdit *txtLiableToTDS = nullptr, *txtCHLNSrNo = nullptr, *MskdtChallanPymtDate = nullptr, *txtRLiableToTDS = nullptr,
              *txtRCHLNSrNo = nullptr, *MskdtRChallanPymtDate = nullptr;
    QLabel* lblNoOfRecord = nullptr;

    QGroupBox* frmAdditionalDetail = nullptr;
    QLabel *Label6 = nullptr, *Label7 = nullptr, *Label10 = nullptr, *Label13 = nullptr, *Label14 = nullptr, *Label15 = nullptr;
    QLineEdit *txtEmailId = nullptr, *txtREmailId = nullptr, *txtContact = nullptr, *txtRContact = nullptr,
              *txtAddress = nullptr, *txtRAddress = nullptr, *txtTIN = nullptr, *txtRTIN = nullptr;
    QComboBox *cmbTCS_NRI = nullptr, *cmbRTCS_NRI = nullptr, *cmbTCS_NRI_PE = nullptr, *cmbRTCS_NRI_PE = nullptr;
    QPushButton* cmdAdditionalOK = nullptr;
};

} // namespace mendora
