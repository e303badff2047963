#include "salary/frmSalary1819.h"

namespace mendora {

namespace {

SalaryLine line(std::initializer_list<SalarySlot> slots) { return SalaryLine(slots); }

} // namespace

SalaryEditorLayout frmSalary1819::layout()
{
    SalaryEditorLayout l;
    l.windowName = QStringLiteral("frmSalary1819");
    l.caption = QStringLiteral("Salary Details");

    l.main.frame = QStringLiteral("FraSalary");
    l.main.title = QStringLiteral("Salary Details Screen");
    l.main.pairs = 3;
    l.main.captionChars = 28;
    l.main.lines = {
        line({{"txtEmpPan"}, {"txtPanRef"}, {"cmbCategory"}}),
        line({{"txtEmpName", 3}}),
        line({{"FraPerEmp", 2}, {"cmbNewTaxRegime"}}),
        line({{"txtTaxableAmt"}, {"txtReportedAmt"}, {"txtTotSal"}}),
        line({{"txtTotExamptions"}, {"txtEntAllowance"}, {"txtPtax"}}),
        line({{"txtStdDed"}, {"txtIncomeChargable"}, {"txtOtherSource"}}),
        line({{"txtOtherThenHPSource"}, {"txtGrossTotIn"}, {"txtGrossTotAmt"}}),
        line({{"txtTotTaxIncome"}, {"txtIncomeTax"}, {"txtRebate"}}),
        line({{"txtSurcharge"}, {"txtEduCess"}, {"txtRelief"}}),
        line({{"txtNetIncome"}, {"txtDedSource"}, {"txtReportedTaxSrc"}}),
        line({{"txtTotTaxDed"}, {"txtShorfall"}, {"cmbYNHigerRate"}}),
    };

    l.groups = SalaryAdditionalGroups();

    // The pop-up frames' Cancel buttons take "n": "&Cancel" is the main Cancel's key while a record
    // is entered, as "C" of "Chapter VIA Details" would be.
    SalaryPopup taxable;
    taxable.openButton = QStringLiteral("cmdTaxDetails");
    taxable.openCaption = QStringLiteral("&Taxable amount Details");
    taxable.frame = QStringLiteral("fraTaxDetails");
    taxable.title = QStringLiteral("Taxable amount Details");
    taxable.lines = {line({{"txtGrossSalA"}, {"txtPerquisitesB"}, {"txtProfitsInLieuC"}})};
    taxable.okButton = QStringLiteral("cmdTaxDet");
    taxable.okCaption = QStringLiteral("&Ok");
    taxable.cancelButton = QStringLiteral("cmdTaxDetCancel");
    taxable.cancelCaption = QStringLiteral("Ca&ncel");
    taxable.total = SalaryScreen::FrameTotal::Taxable;

    SalaryPopup exemptions;
    exemptions.openButton = QStringLiteral("cmdExamptionDetails");
    exemptions.openCaption = QStringLiteral("&Examptions Income Details");
    exemptions.frame = QStringLiteral("fraExamptions");
    exemptions.captionChars = 30;
    exemptions.title = QStringLiteral("Examptions Income Details");
    exemptions.lines = {
        line({{"txtTravel"}, {"txtGratuity"}, {"txtPension"}}),
        line({{"txtLeaveEncash"}, {"txtHRA"}, {"txtOtherSec"}}),
        line({{"txtOtherSplAllowance"}}),
    };
    exemptions.okButton = QStringLiteral("cmdExemption");
    exemptions.okCaption = QStringLiteral("&Ok");
    exemptions.cancelButton = QStringLiteral("cmdExemptionCancel");
    exemptions.cancelCaption = QStringLiteral("Ca&ncel");
    exemptions.total = SalaryScreen::FrameTotal::Exemptions;

    SalaryPopup chapterVIA;
    chapterVIA.openButton = QStringLiteral("cmdVIADetails");
    chapterVIA.openCaption = QStringLiteral("C&hapter VIA Details");
    chapterVIA.frame = QStringLiteral("fraChapterVIA");
    chapterVIA.title = QStringLiteral("Chapter VIA Details");
    chapterVIA.lines = {
        line({{"txtOtherAmt"}, {"txtOther_Gross"}, {"txtOther_Qual"}}),
        line({{"txt80c"}, {"txt80C_Gross"}}),
        line({{"txt80ccc"}, {"txt80CCC_Gross"}}),
        line({{"txt80cccd1"}, {"txt80cccd1_Gross"}}),
        line({{"txt80ccd1b"}, {"txt80ccd1b_Gross"}}),
        line({{"txt80ccd2"}, {"txt80ccd2_Gross"}}),
        line({{"txt80d"}, {"txt80d_Gross"}}),
        line({{"txt80e"}, {"txt80e_Gross"}}),
        line({{"txt80g"}, {"txt80g_Gross"}, {"txt80g_Qualifying"}}),
        line({{"txt80tta"}, {"txt80tta_Gross"}, {"txt80tta_Qualifying"}}),
        line({{"txt80ccg"}}),
    };
    chapterVIA.okButton = QStringLiteral("cmdChapterVIAOk");
    chapterVIA.okCaption = QStringLiteral("&Ok");
    chapterVIA.cancelButton = QStringLiteral("cmdChapterVIACancel");
    chapterVIA.cancelCaption = QStringLiteral("Ca&ncel");
    chapterVIA.total = SalaryScreen::FrameTotal::ChapterVIA;

    const SalaryPopup additional = SalaryAdditionalPopup();

    l.popups = {taxable, exemptions, chapterVIA, additional};

    l.listEntries = {
        {QStringLiteral("cmbCategory"), {QStringLiteral("W"), QStringLiteral("S"), QStringLiteral("G"), QStringLiteral("O")}},
        {QStringLiteral("cmbYNHigerRate"), {QStringLiteral("Y"), QStringLiteral("N")}},
        {QStringLiteral("cmbNewTaxRegime"), {QStringLiteral("Y"), QStringLiteral("N")}},
    };
    l.initialTexts = {{QStringLiteral("cmbNewTaxRegime"), kRegimeInitialText}};
    l.helpTexts = SalaryHelpTexts();
    return l;
}

frmSalary1819::frmSalary1819(Session& session, QWidget* parent) : SalaryEditor(session, layout(), parent) {}

} // namespace mendora
