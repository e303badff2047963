/*
 * Describes the 2013-14 to 2017-18 salary editor as a layout that SalaryEditor builds. It has a
 * two-pair main frame with the period-of-employment frame nested on its third line, the shared
 * additional-details frames and pop-up, the shared help texts and seven list lines.
 */
#include "salary/frmSalary1314.h"

namespace mendora {

SalaryEditorLayout frmSalary1314::layout()
{
    SalaryEditorLayout l;
    l.windowName = QStringLiteral("frmSalary1314");
    l.caption = QStringLiteral("Salary Details");
    l.frames = {
        {.name = "FraSalary", .title = "Salary Details Screen", .pairs = 2, .captionChars = 42, .leastCaptionChars = 32},
        {.name = "FraPerEmp", .title = "Period of Employment", .pairs = 2, .captionChars = 18, .within = "FraSalary",
         .line = 2, .pair = 1},
    };
    l.frames << SalaryAdditionalFrames();
    l.popups = {SalaryAdditionalPopup()};
    l.helpTexts = SalaryHelpTexts();
    l.listLines = 7;
    return l;
}

frmSalary1314::frmSalary1314(Session& session, QWidget* parent) : SalaryEditor(session, layout(), parent) {}

} // namespace mendora
