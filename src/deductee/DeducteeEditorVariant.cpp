/*
 * Builds the two configurations of the deductee editor, older and newer, as DeducteeEditorVariant
 * values that carry its layout choices, row tables, loading, validation and message rules.
 * makeOlder wraps the older:: functions in lambdas that drop the arguments those functions do not
 * take, so both variants offer the same call signatures. makeNewer assigns the newer functions
 * directly where their signatures already match. Each variant is built once, on first request, and
 * handed out by const reference.
 */
#include "deductee/DeducteeEditorVariant.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderDeducteeRules.h"
#include "deductee/OlderDeducteeScreen.h"
#include "deductee/PickLists.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

// The amount boxes of the newer Correction column check their decimal places when left.
std::optional<QString> NewerLeaveMessage(const QString& box, const QString& text)
{
    // Only these four boxes are checked; leaving any other box gives no message.
    static const QStringList amounts = {QStringLiteral("txtRTds"), QStringLiteral("txtRSurcharge"),
                                        QStringLiteral("txtREduCess"), QStringLiteral("txtRPaid")};
    if (!amounts.contains(box))
        return std::nullopt;
    // txtRPaid alone passes true as the second argument to AmountLeaveMessage.
    return AmountLeaveMessage(text, box == QLatin1String("txtRPaid"));
}

DeducteeEditorVariant makeOlder()
{
    DeducteeEditorVariant v;
    v.objectName = QStringLiteral("frmTrans");
    v.windowTitle = QStringLiteral("Deductee Details");
    const older::EditPanelTables& rows = older::EditPanelRows();
    // The older screen has only the four main tables; the last two tables stay empty.
    v.rows = {rows.edit, rows.tax, rows.taxTotals, rows.later, {}, {}};
    // The captions of every form (27EQ's are the longest).
    v.moreCaptions = {QStringLiteral("Collectee Code"), QStringLiteral("Date of Collection"),
                      QStringLiteral("Total Tax Collected"), QStringLiteral("Grossingup Indicator"),
                      QStringLiteral("Value of Purchase")};
    v.helpLabels = {QStringLiteral("Label5"), QStringLiteral("lblFflag")};
    v.hiddenHelpLabels = {QStringLiteral("Label6"), QStringLiteral("Label7")};
    v.helpBackground = QColor(0x80, 0xFF, 0xFF);
    // This flag makes the UI use fixed-height lists, the access-code frame over the totals and the
    // workbook choice at the foot of the edit screen.
    v.compactScreen = true;

    v.fixedComboNames = older::FixedComboNames;
    v.fixedComboEntries = older::FixedComboEntries;
    // The opening-screen argument is ignored; the older layout depends on the statement period
    // alone.
    v.openingLayout = [](const StatementPeriod& p, const OpeningScreen&) { return older::OpeningLayout(p); };
    v.loadRow = [](Database& db, const StatementPeriod& p, const RemittanceNames&, const QString& challan,
                   const QString& serial, qint64 rowId) { return older::LoadDeducteeRow(db, p, challan, serial, rowId); };

    v.totalTax = older::TotalTaxDeducted;
    v.focusAfterReason = [](bool grossingUpShown, const StatementPeriod&) { return older::FocusAfterReason(grossingUpShown); };
    v.focusAfterGrossingUp = [](const StatementPeriod&) { return older::FocusAfterGrossingUp(); };
    v.leaveMessage = older::LeaveMessage;
    v.validate = [](const DeducteeScreenValues& s, const StatementPeriod& p, DeducteeLookups& l) {
        return older::ValidateDeducteeRecord(s, p, l);
    };
    v.saveRules = kOlderEditorSave;
    // The two totals strings are ignored; the older refusal depends only on the challan, serial
    // and document number.
    v.undeleteRefusal = [](Database& db, const QString& challan, qint64 serial, const QString& docNo, const QString&,
                           const QString&) { return UndeleteRefusal(db, challan, serial, docNo);
    };

    v.rowReadFailure = QStringLiteral("The deductee row could not be read");
    v.deleteRuleVersion = QStringLiteral("FVU 2.137");
    v.deleteQuestion = MsgButtons::YesNoDefaultNo;
    return v;
}

DeducteeEditorVariant makeNewer()
{
    DeducteeEditorVariant v;
    v.objectName = QStringLiteral("frmTransFVU3");
    v.windowTitle = QStringLiteral("Deductee Details ");
    v.rows = DeducteeRows();
    v.moreCaptions = {QStringLiteral("Is 115 BAC?"), QStringLiteral("Additional Details")};
    v.helpLabels = {QStringLiteral("lblHelp1"), QStringLiteral("lblHelp2")};
    v.helpBackground = editorui::kTipBackground;
    // This flag makes the UI build the "Is 115 BAC?" line, the additional-details frame, the
    // section rows and the Valid 69 help. findRowBoxes also requires the remittance boxes to
    // exist.
    v.remittanceScreen = true;
    v.pagedList = true;

    v.fixedComboNames = FixedComboNames;
    v.fixedComboEntries = FixedComboEntries;
    v.openingLayout = OpeningLayout;
    v.loadRow = LoadDeducteeRow;

    v.totalTax = [](const TaxBoxes& b) { return TotalTaxDeducted(b); };
    v.focusAfterReason = FocusAfterReason;
    v.focusAfterGrossingUp = FocusAfterGrossingUp;
    v.leaveMessage = NewerLeaveMessage;
    v.validate = [](const DeducteeScreenValues& s, const StatementPeriod& p, DeducteeLookups& l) {
        return ValidateDeducteeRecord(s, p, l);
    };
    v.saveRules = kNewerEditorSave;
    // The row's tax deposited must fit in what the challan shows as not yet used.
    v.undeleteRefusal = [](Database& db, const QString& challan, qint64 serial, const QString& docNo,
                           const QString& totalAmount, const QString& totalDeducted) -> std::optional<ValidationMessage> {
        // With no amount, nothing is refused. For example, totalAmount "1000", totalDeducted "900"
        // and an amount of 150 give 1050 > 1000, so the row is refused. An amount of 100 reaches
        // exactly 1000 and is allowed.
        const std::optional<Money> amount = DeletedRowAmount(db, challan, serial, docNo);
        if (amount && amount->toDouble() + Val(totalDeducted) > Val(totalAmount))
            return ValidationMessage{.text = QStringLiteral("TDS  Deposited for this challan has been Used for Other transactions."),
                                     .icon = MsgIcon::Critical};
        return std::nullopt;
    };

    v.rowReadFailure = QStringLiteral("The deductee rows of challan %1 could not be loaded");
    // Only the newer variant sets this; the older one keeps whatever default the struct gives.
    v.savedIcon = MsgIcon::Information;
    v.deleteRuleVersion = QStringLiteral("FVU 4.1");
    v.deleteQuestion = MsgButtons::YesNo;
    return v;
}

} // namespace

const DeducteeEditorVariant& OlderDeducteeEditor()
{
    // A function-local static is initialised once, on the first call, and the reference stays
    // valid for the rest of the program.
    static const DeducteeEditorVariant v = makeOlder();
    return v;
}

const DeducteeEditorVariant& NewerDeducteeEditor()
{
    static const DeducteeEditorVariant v = makeNewer();
    return v;
}

} // namespace mendora
