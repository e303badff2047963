#pragma once
// The controls of the older deductee editor (frmTrans) and how they are laid out. Private to the
// window's files: tests and other areas find the controls by object name.
//
// Left part of fmMain: the challan and deductee lists, the totals, the notes and the commands.
// Right part: the edit panel fmEdit, its filed-beside-corrected rows built from
// older::EditPanelRows() (tables in OlderDeducteeScreen.cpp) and the hint lblReason. The
// spreadsheet exchange's controls (fraPassword, cmdReadExcel, fmSelectExcel) are built hidden.
#include <QString>

class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeView;
class QTreeWidget;
class QWidget;

namespace mendora {

class DateBox;
class MultiLineBox;

struct OlderEditorUi {
    // Builds every control under the window and connects nothing.
    void build(QDialog* window);

    // Lists, totals and commands.
    QFrame* fmMain = nullptr;
    QTreeWidget* lstChallan = nullptr;
    QTreeView* lstDeductee = nullptr;
    QGroupBox* fmTotal = nullptr;
    QLineEdit *txtTotAmt = nullptr, *txtAllocateAmt = nullptr, *txtTotDed = nullptr, *txtDedAnnexAmt = nullptr,
              *txtNsdlBal = nullptr, *txtBal = nullptr;
    QPushButton *cmdHelp = nullptr, *cmdAdd = nullptr, *cmdModify = nullptr, *cmdDelete = nullptr, *cmdExit = nullptr;

    // The edit panel.
    QGroupBox* fmEdit = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* lblReason = nullptr;

    // The boxes of the rows that the window's rules read or set by hand.
    QLineEdit *txtPan = nullptr, *txtTax = nullptr, *txtSur = nullptr, *txtEdu = nullptr, *txtTot = nullptr,
              *txtPaid = nullptr;
    QLineEdit *txtRPan = nullptr, *txtRGross = nullptr, *txtRTds = nullptr, *txtRSurcharge = nullptr,
              *txtREduCess = nullptr, *txtRPaid = nullptr, *txtRRate = nullptr;
    MultiLineBox* txtRCoName = nullptr;
    QComboBox *cmbRCode = nullptr, *cmbRBookEntry = nullptr, *cmbRSpl = nullptr, *cmbRGrossingUp = nullptr;

    // The spreadsheet exchange: the access-code frame, its button and the workbook choice.
    QFrame *fraPassword = nullptr, *fmSelectExcel = nullptr;
    QLineEdit *txtPassword = nullptr, *txtExcelSheet = nullptr;
    QPushButton *cmdPassOK = nullptr, *cmdReadExcel = nullptr, *cmdBrowse = nullptr, *cmdOk = nullptr,
                *cmdCancel = nullptr;

private:
    QWidget* buildListPane(QWidget* parent);
    QWidget* buildEditPane(QWidget* parent);
    void buildSpreadsheetControls(QDialog* window, QWidget* listPane);
    void findRowBoxes(QDialog* window);
};

} // namespace mendora
