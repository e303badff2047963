#pragma once
// The first step of the spreadsheet correction wizard ("Step 1 of 4"): the kinds of correction,
// year, form and quarter on the first page; the statement files (challan and deductee pages) or
// the workbook behind them; Verify and Next.
//
// Pages lie over one another, front to back: the closing page, the challan page (with the
// deductee page over its right part), the first page, and the spreadsheet selection group of the
// window itself. Which ones are shown is kept in the window's own fields.
//
// Ending the wizard (Cancel, the close box, the load's short-date check) closes this window and
// releases what the wizard opened; the rest of the application goes on.
#include "wizard/FvuLists.h"
#include "wizard/WelcomeChoices.h"
#include "wizard/WizardState.h"
#include <QDialog>
#include <array>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QTreeView;

namespace mendora {

class DateBox;
class FvuListModel;
class MultiLineBox;

class frmWelcome : public QDialog {
    Q_OBJECT
public:
    // Loads the window (hidden) with its short-date check; `state` holds the wizard's variables.
    explicit frmWelcome(WizardState& state, QWidget* parent = nullptr);
    ~frmWelcome() override;

    LoadOutcome loadOutcome() const { return m_loadOutcome; }
    // The wizard has ended: the window is closed and its workbook released.
    bool ended() const { return m_ended; }
    int challanRows() const;
    int deducteeRows() const;
    // A list row's column values (as the list shows them, hidden columns included).
    QStringList challanRow(int row) const;
    QStringList deducteeRow(int row) const;

    // The handlers, as the controls call them.
    void chkC_Click(QCheckBox* clicked);
    void CmbFinYear_Change();       // year update
    void cmbTdsCode_Click();        // quarter update
    void Image1_Click();            // template viewer
    void cmdHelp1_Click();
    void cmdCancel_Click();
    void cmdNext_Click();
    void CmdOrg_Click();
    void lstWizChallan_Click(int row);
    void cmdModifyDed_Click();
    void Command6_Click();
    void cmdRead_Click();           // Verify
    void cmdSelect_Click();
    void CmdRev_Click(int n);       // 1 to 4

    // Esc does not end the wizard; only Cancel and the close box do.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    QWidget* buildSurface();
    QWidget* buildFirstPage();
    QWidget* buildChallanPage();
    QWidget* buildDeducteePage();
    QWidget* buildChallanValues();
    QWidget* buildButtonRow();
    void Form_Load();
    void endWizard();
    void showPages();
    void setNextEnabled(bool enabled);
    void setReadEnabled(bool enabled);
    void hideLamps();
    void showSummary(QLabel* label, bool shown, const QString& caption, bool mismatch);
    void showVerifyMessage(const WizardMessage& message, const QString& focus);
    void verifyStatementFiles();
    void verifyWorkbook();
    void SetWizChallanColumns();
    void SetWizDeducteeColumns();
    void setColumns(QTreeView* list, const std::vector<FvuColumn>& columns);
    CorrectionChoice choice() const;
    QString chooseFile(const QString& filter);

    WizardState& m_state;
    FvuRecordList m_challans;
    FvuRecordList m_deductees;
    FvuListModel* m_challanModel = nullptr;
    FvuListModel* m_deducteeModel = nullptr;

    // Form-level state.
    LoadOutcome m_loadOutcome = LoadOutcome::Complete;
    bool m_ended = false;
    bool m_mainShown = true;       // fmMain
    bool m_challanShown = false;   // fmC2
    bool m_deducteeShown = false;  // fmC3
    bool m_closingShown = false;   // the closing page
    bool m_readShown = false;      // cmdRead
    bool m_modifyDedShown = false; // cmdModifyDed
    bool m_quarterShown = false;   // lblQtr, cmbQtr
    bool m_nextEnabled = true;
    bool m_readEnabled = true;
    bool m_challanColumnsSet = false;
    bool m_deducteeColumnsSet = false;

    QStackedWidget* m_pages = nullptr;
    QStackedWidget* m_challanRight = nullptr;
    QWidget* m_surface = nullptr;
    QWidget* m_challanValues = nullptr;

    // Controls, named as their object names.
    QLabel *Label5 = nullptr, *Label1 = nullptr, *Label16 = nullptr, *Label7 = nullptr;
    std::array<QLabel*, 2> lblDetails{};
    QLineEdit* txtFileName = nullptr;
    QPushButton* cmdSelect = nullptr;
    QComboBox* cmbStatus = nullptr;
    QToolButton* Image1 = nullptr;
    QLabel *ShapeGreen = nullptr, *ShapeYellow = nullptr, *shapeRed = nullptr;
    QFrame* fraSep = nullptr;
    QPushButton *cmdRead = nullptr, *cmdNext = nullptr, *cmdCancel = nullptr, *cmdHelp1 = nullptr;
    QLabel* lblVersion = nullptr;

    QFrame* fmMain = nullptr;
    QLabel* Label13 = nullptr;
    QFrame *Frame2 = nullptr, *Frame3 = nullptr, *fmFirst = nullptr;
    QCheckBox *chkC1 = nullptr, *ChkC2 = nullptr, *chkC3 = nullptr, *chkC5 = nullptr, *chkC9 = nullptr,
              *chkY = nullptr;
    QComboBox *CmbFinYear = nullptr, *cmbTdsCode = nullptr, *cmbQtr = nullptr;
    QLineEdit* txtAY = nullptr;
    QLabel *lblQtr = nullptr, *Label3 = nullptr;
    std::array<QLineEdit*, 4> prnBoxes{};   // Text1 to Text4

    QFrame* fmC2 = nullptr;
    QGroupBox* fmFVU = nullptr;
    QLineEdit* txtOrgFVU = nullptr;
    QPushButton* CmdOrg = nullptr;
    QLabel* lblRegular = nullptr;
    std::array<QLineEdit*, 4> txtRevFVU{};
    std::array<QPushButton*, 4> CmdRev{};
    std::array<QLabel*, 4> lblRevised{};
    QTreeView* lstWizChallan = nullptr;
    QLineEdit *txtChallanNo = nullptr, *txtBsrCode = nullptr, *txtTds = nullptr, *txtSurcharge = nullptr,
              *txtEduCess = nullptr, *txtInterest = nullptr, *txtOthers = nullptr, *txtchequeNo = nullptr;
    DateBox* MskDepo = nullptr;
    QPushButton *cmdModifyDed = nullptr, *Command1 = nullptr, *Command2 = nullptr;

    QFrame* fmC3 = nullptr;
    QTreeView* lstWizDeductee = nullptr;
    QPushButton *Command5 = nullptr, *Command4 = nullptr, *Command3 = nullptr, *Command6 = nullptr;

    QFrame* fmClose = nullptr;
};

} // namespace mendora
