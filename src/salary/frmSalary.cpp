#include "salary/frmSalary.h"

namespace mendora {

SalaryEditorLayout frmSalary::layout()
{
    SalaryEditorLayout l;
    l.windowName = QStringLiteral("frmSalary");
    l.caption = QStringLiteral("Salary Details");
    // One screen: the boxes stand in the main frame; there are no additional details.
    l.frames = {
        {.name = "FraSalary", .title = "Salary Details Screen", .pairs = 2, .captionChars = 46, .leastCaptionChars = 36},
        {.name = "FraPerEmp", .title = "Period of Employment", .pairs = 2, .captionChars = 18, .within = "FraSalary",
         .line = 2, .pair = 1},
    };
    l.helpTexts = SalaryHelpTexts();
    l.importFromYear = 2011;
    l.addRefusedYear = 2013;
    l.deleteEntryChecksForm26A = false;
    l.sizable = true;
    return l;
}

frmSalary::frmSalary(Session& session, QWidget* parent) : SalaryEditor(session, layout(), parent) {}

} // namespace mendora
