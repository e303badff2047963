#pragma once
// The controls of the deductee editor (frmTransFVU3) and how they are laid out. Private to the
// window's files: tests and other areas find the controls by object name.
//
// Left part of fmMain: the challan and deductee lists, the page selector, the totals, the help
// frames and the commands. Right part: the edit screen fmEdit, its filed-beside-corrected rows
// built from DeducteeRows() (tables in DeducteeScreen.cpp), the hand-made lines ("Is 115 BAC?",
// "Additional Details"), the hint lblReason, and the frame frmAdditionalDetail over the rows.
// The whole of fmMain scrolls when the screen is smaller than the window wants to be.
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

struct DeducteeEditorUi {
    // Builds every control under the window and connects nothing.
    void build(QDialog* window);
    // Column widths of the two lists, sized for their widest content (a 13-digit amount with
    // paise, a PAN, a date, a seven-digit serial) and for their headers.
    void sizeChallanColumns();
    void sizeDeducteeColumns();

    // Lists, totals and commands.
    QFrame* fmMain = nullptr;
    QTreeWidget* lstChallan = nullptr;
    QTreeView* lstDeductee = nullptr;
    QLabel* Label16 = nullptr;
    QComboBox* Combo1 = nullptr;
    QGroupBox* fmTotal = nullptr;
    QLineEdit *txtTotAmt = nullptr, *txtAllocateAmt = nullptr, *txtTotDed = nullptr, *txtDedAnnexAmt = nullptr,
              *txtNsdlBal = nullptr, *txtBal = nullptr;
    QFrame* frameValid69Help = nullptr;
    QPushButton *cmdValid69OK = nullptr, *cmdHelp = nullptr, *cmdAdd = nullptr, *cmdModify = nullptr,
                *cmdDelete = nullptr, *cmdExit = nullptr, *cmdValid69Help = nullptr;

    // The edit screen.
    QGroupBox* fmEdit = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* lblReason = nullptr;
    QComboBox* cmbIs115BAC = nullptr;
    QPushButton* cmdAdditionalDetails = nullptr;
    QGroupBox* frmAdditionalDetail = nullptr;
    QPushButton* cmdAdditionalOK = nullptr;

    // The boxes of the rows that the window's rules read or set by hand.
    QLineEdit *txtPan = nullptr, *txtTax = nullptr, *txtSur = nullptr, *txtEdu = nullptr, *txtTot = nullptr,
              *txtPaid = nullptr;
    QComboBox* cmbSpl = nullptr;
    QLineEdit *txtRPan = nullptr, *txtRPanRef = nullptr, *txtRGross = nullptr, *txtRTds = nullptr,
              *txtRSurcharge = nullptr, *txtREduCess = nullptr, *txtRPaid = nullptr, *txtRRate = nullptr,
              *txtRPurchase = nullptr, *txtRCertNo = nullptr, *txtr15CA = nullptr, *txtREmailId = nullptr,
              *txtRContact = nullptr, *txtRAddress = nullptr, *txtRTIN = nullptr;
    MultiLineBox* txtRCoName = nullptr;
    DateBox *mskRPayDate = nullptr, *mskRDEDDate = nullptr;
    QComboBox *cmbRCode = nullptr, *cmbRBookEntry = nullptr, *cmbRSpl = nullptr, *cmbRGrossingUp = nullptr,
              *cmbrItTdsRate = nullptr, *cmbrNatureOfRemit = nullptr, *cmbrCountryOfRemit = nullptr;
    QComboBox* cmbTdsCode[2] = {nullptr, nullptr};
    QComboBox *cmbNatureOfRemit = nullptr, *cmbCountryOfRemit = nullptr;

private:
    QWidget* buildListPane(QWidget* parent);
    QWidget* buildEditPane(QWidget* parent);
    void findRowBoxes(QDialog* window);
};

} // namespace mendora
