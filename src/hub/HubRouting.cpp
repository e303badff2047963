/*
 * Maps the hub's editor buttons to window names and sets the session flags each button needs
 * before its editor opens. RouteEditorButton picks an older or newer window from OlderLayout on
 * the year box text. The salary button instead reads the session's own period. WriterWindowFor
 * applies the same year test to the statement writer. SalaryButtonsFor works out whether the
 * salary buttons are enabled, their caption and the reasons mode from the form and quarter texts.
 * The caller looks the returned name up in HubWindows to build the window.
 */
#include "hub/HubRouting.h"
#include "platform/Vb.h"
#include "session/Session.h"

namespace mendora {

namespace {
// The editors and the writer of statements up to 2009-10 are the older ones.
bool OlderLayout(const QString& fyText) { return StatementPeriod::olderLayout(StatementPeriod::firstYearOf(fyText)); }
} // namespace

EditorRoute RouteEditorButton(HubEditorButton button, Session& s, const QString& tanText,
                              const QString& formNoText, const QString& fyText)
{
    switch (button) {
    case HubEditorButton::Deductor:
        s.g_DeductorTan = tanText;
        return {kFrmDeductor, true};
    case HubEditorButton::Challan:
        return {OlderLayout(fyText) ? kFrmChallanDetails : kFrmChallanDetailsFVU3, true};
    case HubEditorButton::Deductee:
        return {OlderLayout(fyText) ? kFrmTrans : kFrmTransFVU3, true};
    case HubEditorButton::Pan:
        s.g_ReasonsMode = false;
        s.g_PanSalaryMode = false;
        return {kFrmPan, true};
    case HubEditorButton::PanSalary:
        s.g_PanSalaryMode = true;
        return {kFrmPan, true};
    case HubEditorButton::SalaryDetails: {
        // Any form other than 24Q turns this button into the reasons editor. For 24Q the flag
        // keeps whatever value was set before (the Pan button clears it), so a 24Q session still
        // in reasons mode also goes to frmPan.
        if (formNoText != QLatin1String("24Q"))
            s.g_ReasonsMode = true;
        if (s.g_ReasonsMode)
            return {kFrmPan, true};
        // This button reads the year from g_FY, the others from the year box; both hold the same first year.
        const StatementPeriod period = s.period();
        // Newest first, because a period from 2018 also passes from(2013): a 2019 period gets
        // frmSalary1819, not frmSalary1314. The salary editors open modeless.
        if (period.from(2018))
            return {kFrmSalary1819, false};
        if (period.from(2013))
            return {kFrmSalary1314, false};
        return {kFrmSalary, false};
    }
    }
    // Reached only for a value outside the enum; the empty window name finds no factory, so
    // nothing opens.
    return {};
}

QString WriterWindowFor(const QString& fyText)
{
    return OlderLayout(fyText) ? kFrmCreateFile : kFrmCreateFileFVU3;
}

SalaryButtons SalaryButtonsFor(const QString& formNoText, const QString& quarterText)
{
    SalaryButtons b;
    if (formNoText == QLatin1String("24Q")) {
        const bool q4 = quarterText == QLatin1String("Q4");
        b.salaryEnabled = q4;
        b.panSalaryEnabled = q4;
        // Outside Q4 the caption is left empty, which keeps the caption the button already has.
        b.salaryCaption = q4 ? kSalaryDetailsCaption : QString();
        b.reasonsMode = false;
    } else {
        b.salaryEnabled = true;
        b.panSalaryEnabled = false;
        b.salaryCaption = kReasonsCaption;
        b.reasonsMode = true;
    }
    return b;
}

} // namespace mendora
