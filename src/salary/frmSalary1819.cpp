/*
 * Gives SalaryEditor the 2018-19 layout: a three-pair main frame holding the period-of-employment
 * frame across two pairs, three detail frames opened as pop-ups from their own buttons, and the
 * shared additional frames and pop-up. The regime list is given its starting text.
 */
#include "salary/frmSalary1819.h"

namespace mendora {

SalaryEditorLayout frmSalary1819::layout()
{
    SalaryEditorLayout l;
    l.windowName = QStringLiteral("frmSalary1819");
    l.caption = QStringLiteral("Salary Details");
    // Only FraPerEmp sits within FraSalary; the tax, exemption and Chapter VIA frames stand alone
    // and are reached only through the pop-ups declared below.
    l.frames = {
        {.name = "FraSalary", .title = "Salary Details Screen", .pairs = 3, .captionChars = 28, .leastCaptionChars = 18},
        {.name = "FraPerEmp", .title = "Period of Employment", .pairs = 2, .captionChars = 18, .within = "FraSalary",
         .line = 2, .span = 2},
        {.name = "fraTaxDetails", .title = "Taxable amount Details", .pairs = 3},
        {.name = "fraExamptions", .title = "Examptions Income Details", .pairs = 3, .captionChars = 30, .leastCaptionChars = 18},
        {.name = "fraChapterVIA", .title = "Chapter VIA Details", .pairs = 3},
    };
    l.frames << SalaryAdditionalFrames();

    // The pop-up frames' Cancel buttons take "n": "&Cancel" is the main Cancel's key while a record
    // is entered, as "C" of "Chapter VIA Details" would be.
    l.popups = {
        {.frame = "fraTaxDetails", .openButton = "cmdTaxDetails", .openCaption = "&Taxable amount Details",
         .okButton = "cmdTaxDet", .okCaption = "&Ok", .cancelButton = "cmdTaxDetCancel", .cancelCaption = "Ca&ncel"},
        {.frame = "fraExamptions", .openButton = "cmdExamptionDetails", .openCaption = "&Examptions Income Details",
         .okButton = "cmdExemption", .okCaption = "&Ok", .cancelButton = "cmdExemptionCancel",
         .cancelCaption = "Ca&ncel"},
        {.frame = "fraChapterVIA", .openButton = "cmdVIADetails", .openCaption = "C&hapter VIA Details",
         .okButton = "cmdChapterVIAOk", .okCaption = "&Ok", .cancelButton = "cmdChapterVIACancel",
         .cancelCaption = "Ca&ncel"},
        SalaryAdditionalPopup(),
    };

    // The regime list starts with kRegimeInitialText instead of being empty.
    l.initialTexts = {{QStringLiteral("cmbNewTaxRegime"), kRegimeInitialText}};
    l.helpTexts = SalaryHelpTexts();
    return l;
}

frmSalary1819::frmSalary1819(Session& session, QWidget* parent) : SalaryEditor(session, layout(), parent) {}

} // namespace mendora
