#pragma once
// Which window each editor button of the hub opens, by form and financial year.
#include <QString>

namespace mendora {

class Session;

// Window names: the hub's window registry (hub/HubWindows.h) is keyed by them.
inline const QString kFrmDeductor = QStringLiteral("frmDeductor");
inline const QString kFrmChallanDetails = QStringLiteral("frmChallanDetails");
inline const QString kFrmChallanDetailsFVU3 = QStringLiteral("frmChallanDetailsFVU3");
inline const QString kFrmTrans = QStringLiteral("frmTrans");
inline const QString kFrmTransFVU3 = QStringLiteral("frmTransFVU3");
inline const QString kFrmPan = QStringLiteral("frmPan");
inline const QString kFrmSalary = QStringLiteral("frmSalary");
inline const QString kFrmSalary1314 = QStringLiteral("frmSalary1314");
inline const QString kFrmSalary1819 = QStringLiteral("frmSalary1819");
inline const QString kFrmCreateFile = QStringLiteral("frmCreateFile");
inline const QString kFrmCreateFileFVU3 = QStringLiteral("frmCreateFileFVU3");

enum class HubEditorButton { Deductor, Challan, Deductee, Pan, PanSalary, SalaryDetails };

struct EditorRoute {
    QString window;
    bool modal = true;
};

// Sets the variables the button sets before its editor opens and names that editor.
// tanText, formNoText and fyText are the texts of the hub's TAN, form and year boxes.
EditorRoute RouteEditorButton(HubEditorButton button, Session& session, const QString& tanText,
                              const QString& formNoText, const QString& fyText);

// The correction statement writer for a statement year: the older layouts up to 2009.
QString WriterWindowFor(const QString& fyText);

// The salary buttons after a statement is opened.
struct SalaryButtons {
    bool salaryEnabled = false;
    bool panSalaryEnabled = false;
    QString salaryCaption;      // empty: keep the caption it has
    bool reasonsMode = false;
};
SalaryButtons SalaryButtonsFor(const QString& formNoText, const QString& quarterText);

inline const QString kSalaryDetailsCaption = QStringLiteral("Salary Details");
inline const QString kReasonsCaption = QStringLiteral("Reasons For Deduction");

} // namespace mendora
