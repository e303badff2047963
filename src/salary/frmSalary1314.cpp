#include "salary/frmSalary1314.h"

namespace mendora {

SalaryEditorLayout frmSalary1314::layout()
{
    const auto line = SalaryLineOf;
    SalaryEditorLayout l;
    l.windowName = QStringLiteral("frmSalary1314");
    l.caption = QStringLiteral("Salary Details");

    l.main.frame = QStringLiteral("FraSalary");
    l.main.title = QStringLiteral("Salary Details Screen");
    l.main.pairs = 2;
    l.main.captionChars = 42;
    l.main.lines = {
        line({{"txtEmpPan"}, {"txtPanRef"}}),
        line({{"txtEmpName", 2}}),
        line({{"cmbCategory"}, {"FraPerEmp"}}),
        line({{"txtTaxableAmt"}, {"txtReportedAmt"}}),
        line({{"txtTotSal"}, {"txtEntAllowance"}}),
        line({{"txtPtax"}, {"txtIncomeChargable"}}),
        line({{"txtOtherSource"}, {"txtGrossTotIn"}}),
        line({{"txt80c"}, {"txt80ccf"}}),
        line({{"txtOtherAmt"}, {"txtGrossTotAmt"}}),
        line({{"txtTotTaxIncome"}, {"txtIncomeTax"}}),
        line({{"txtSurcharge"}, {"txtEduCess"}}),
        line({{"txtRelief"}, {"txtNetIncome"}}),
        line({{"txtDedSource"}, {"txtReportedTaxSrc"}}),
        line({{"txtTotTaxDed"}, {"txtShorfall"}}),
        line({{"cmbYNHigerRate", 2}}),
    };
    l.groups = SalaryAdditionalGroups();
    l.popups = {SalaryAdditionalPopup()};
    l.listEntries = {{QStringLiteral("cmbYNHigerRate"), {QStringLiteral("Y"), QStringLiteral("N")}}};
    l.helpTexts = SalaryHelpTexts();
    l.captionNames = {{QStringLiteral("txt80ccf"), QStringLiteral("Label25")}};
    l.listLines = 7;
    l.yearGatedBoxes = {QStringLiteral("txt80ccf")};
    return l;
}

frmSalary1314::frmSalary1314(Session& session, QWidget* parent) : SalaryEditor(session, layout(), parent) {}

} // namespace mendora
