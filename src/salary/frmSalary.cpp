#include "salary/frmSalary.h"

namespace mendora {

SalaryEditorLayout frmSalary::layout()
{
    const auto line = SalaryLineOf;
    SalaryEditorLayout l;
    l.windowName = QStringLiteral("frmSalary");
    l.caption = QStringLiteral("Salary Details");

    l.main.frame = QStringLiteral("FraSalary");
    l.main.title = QStringLiteral("Salary Details Screen");
    l.main.pairs = 2;
    l.main.captionChars = 46;
    l.main.lines = {
        line({{"txtEmpPan"}, {"txtPanRef"}}),
        line({{"txtEmpName", 2}}),
        line({{"cmbCategory"}, {"FraPerEmp"}}),
        line({{"txtTotSal"}, {"txtEntAllowance"}}),
        line({{"txtPtax"}, {"txtIncomeChargable"}}),
        line({{"txtOtherSource"}, {"txtGrossTotIn"}}),
        line({{"txt80c"}, {"txt80ccf"}}),
        line({{"txtOtherAmt"}, {"txtGrossTotAmt"}}),
        line({{"txtTotTaxIncome"}, {"txtIncomeTax"}}),
        line({{"txtSurcharge"}, {"txtEduCess"}}),
        line({{"txtRelief"}, {"txtNetIncome"}}),
        line({{"txtTotTaxDed"}, {"txtShorfall"}}),
    };
    // Only the period of employment: this screen has no additional details.
    l.groups = {SalaryAdditionalGroups().first()};
    l.helpTexts = SalaryHelpTexts();
    l.captionNames = {{QStringLiteral("txt80ccf"), QStringLiteral("Label25")}};
    l.yearGatedBoxes = {QStringLiteral("txt80ccf")};
    l.importFromYear = 2011;
    l.addRefusedYear = 2013;
    l.deleteEntryChecksForm26A = false;
    l.sizable = true;
    return l;
}

frmSalary::frmSalary(Session& session, QWidget* parent) : SalaryEditor(session, layout(), parent) {}

} // namespace mendora
