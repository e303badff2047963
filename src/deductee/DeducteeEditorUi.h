#pragma once
// The controls of the deductee editor (DeducteeEditor.h) and how they are laid out, for either
// variant (DeducteeEditorVariant.h). Private to the window's files: tests and other areas find
// the controls by object name.
//
// Left part of fmMain: the challan and deductee lists, the totals, the tips and the commands.
// Right part: the edit screen fmEdit, its filed-beside-corrected rows built from the variant's
// tables, and the hint lblReason. The newer screen adds the page selector, the "Valid 69" help,
// the hand-made lines ("Is 115 BAC?", "Additional Details"), the section rows and the frame
// frmAdditionalDetail over the rows. The spreadsheet exchange's controls (fraPassword,
// cmdReadExcel, fmSelectExcel) are built hidden; on the older screen the two frames stand over the
// totals panel and the foot of the edit screen when shown. The whole of fmMain scrolls when the screen is
// smaller than the window wants to be.
#include <QString>

class QComboBox;
class QDialog;
class QFrame;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QWidget;

namespace mendora {
namespace editorui {
class DeducteeListView;
}

class DateBox;
class MultiLineBox;
struct DeducteeEditorVariant;

struct DeducteeEditorUi {
    // Builds every control of the variant under the window and connects nothing.
    void build(QDialog* window, const DeducteeEditorVariant& variant);

    // Lists, totals and commands.
    QFrame* fmMain = nullptr;
    QTreeWidget* lstChallan = nullptr;
    editorui::DeducteeListView* lstDeductee = nullptr;
    QLabel* Label16 = nullptr;                 // newer: the page selector
    QComboBox* Combo1 = nullptr;
    QGroupBox* fmTotal = nullptr;
    QLineEdit *txtTotAmt = nullptr, *txtAllocateAmt = nullptr, *txtTotDed = nullptr, *txtDedAnnexAmt = nullptr,
              *txtNsdlBal = nullptr, *txtBal = nullptr;
    QFrame* frameValid69Help = nullptr;        // newer
    QPushButton *cmdValid69OK = nullptr, *cmdValid69Help = nullptr, *cmdExport = nullptr;
    QPushButton *cmdHelp = nullptr, *cmdAdd = nullptr, *cmdModify = nullptr, *cmdDelete = nullptr, *cmdExit = nullptr;

    // The edit screen.
    QGroupBox* fmEdit = nullptr;
    QFrame* Frame1 = nullptr;
    QLabel* lblReason = nullptr;
    QComboBox* cmbIs115BAC = nullptr;          // newer
    QPushButton* cmdAdditionalDetails = nullptr;
    QGroupBox* frmAdditionalDetail = nullptr;
    QPushButton* cmdAdditionalOK = nullptr;

    // The boxes of the rows that the window's rules read or set by hand; those of the newer
    // screen only stay null on the older one.
    QLineEdit *txtPan = nullptr, *txtTax = nullptr, *txtSur = nullptr, *txtEdu = nullptr, *txtTot = nullptr,
              *txtPaid = nullptr;
    QComboBox* cmbSpl = nullptr;
    QLineEdit *txtRPan = nullptr, *txtRGross = nullptr, *txtRTds = nullptr, *txtRSurcharge = nullptr,
              *txtREduCess = nullptr, *txtRPaid = nullptr, *txtRRate = nullptr;
    MultiLineBox* txtRCoName = nullptr;
    QComboBox *cmbRCode = nullptr, *cmbRBookEntry = nullptr, *cmbRSpl = nullptr, *cmbRGrossingUp = nullptr;
    QLineEdit *txtRPanRef = nullptr, *txtRPurchase = nullptr, *txtRCertNo = nullptr, *txtr15CA = nullptr,
              *txtREmailId = nullptr, *txtRContact = nullptr, *txtRAddress = nullptr, *txtRTIN = nullptr;
    DateBox *mskRPayDate = nullptr, *mskRDEDDate = nullptr;
    QComboBox *cmbrItTdsRate = nullptr, *cmbrNatureOfRemit = nullptr, *cmbrCountryOfRemit = nullptr;
    QComboBox* cmbTdsCode[2] = {nullptr, nullptr};
    QComboBox *cmbNatureOfRemit = nullptr, *cmbCountryOfRemit = nullptr;

    // The spreadsheet exchange: the access-code frame, the button it shows and the workbook choice.
    QFrame *fraPassword = nullptr, *fmSelectExcel = nullptr;
    QLineEdit *txtPassword = nullptr, *txtExcelSheet = nullptr;
    QLabel* lblNoOfRecord = nullptr;           // newer: the count of a template import
    QPushButton *cmdPassOK = nullptr, *cmdReadExcel = nullptr, *cmdBrowse = nullptr, *cmdOk = nullptr,
                *cmdCancel = nullptr;

private:
    QWidget* buildListPane(QWidget* parent, const DeducteeEditorVariant& variant);
    QWidget* buildEditPane(QWidget* parent, const DeducteeEditorVariant& variant);
    QLayout* buildCommands(QDialog* window, const DeducteeEditorVariant& variant);
    void buildPasswordFrame(QWidget* listPane, const DeducteeEditorVariant& variant);
    void buildWorkbookChoice(QWidget* parent, const DeducteeEditorVariant& variant);
    void findRowBoxes(QDialog* window, const DeducteeEditorVariant& variant);
    void orderTabs(QDialog* window, const DeducteeEditorVariant& variant);
};

} // namespace mendora
