#pragma once
// Validation of a deductee correction before it is stored (Save on frmTransFVU3): the checks of
// the correction boxes, amounts, PAN, dates, challan balance, then the section, remark and form
// rules, in a fixed order. The first refusal ends the run. Questions (Yes goes on, No refuses
// silently) and the one notice are shown, in order, through the presenter as they come.
//
// Window use:
//   DbDeducteeLookups lookups(session.g_WorkDb);
//   const auto out = ValidateDeducteeRecord(screenValues(), DeducteeIdentity::fromSession(s), lookups);
//   txtRPan->setText(out.correctedPan);
//   if (out.totalsRecomputed) { txtTotDed, txtAllocateAmt, txtBal <- PlainNumber(...) }
//   if (!out.passed) { if (out.refusal) ShowValidationMessage(*out.refusal);
//                      if (!out.focus.isEmpty()) focus the control named out.focus; return; }
//   SaveDeducteeRecord();
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/DeducteeScreen.h"
#include "platform/Money.h"
#include "platform/Services.h"
#include "session/ValidationMessage.h"
#include <QString>
#include <functional>
#include <optional>

namespace mendora {

struct ValidationOutcome {
    bool passed = false;
    std::optional<ValidationMessage> refusal;   // to show; absent after a question answered No
    QString focus;                              // object name of the control to focus, or ""
    QString concerns;                           // the box a refusal is about, brought into view wherever
                                                // the focus goes ("" for none)
    QString correctedPan;                       // txtRPan upper-cased (the box takes it whatever the result)
    // Once the challan balance is reached the screen shows the recomputed totals, whatever follows.
    bool totalsRecomputed = false;
    Money totalDeducted;                        // txtTotDed
    Money allocatable;                          // txtAllocateAmt
    Money balance;                              // txtBal
};

// The corrected date box holding an invalid date, if any: the date of payment must lie in the
// financial year, up to the quarter's end and today; the date of deduction from the quarter's
// start up to today. Both editors refuse it with "Invalid Date".
std::optional<QString> InvalidCorrectionDateBox(const DeducteeScreenValues& s, const StatementPeriod& p, QDate today);

ValidationOutcome ValidateDeducteeRecord(const DeducteeScreenValues& screen, const DeducteeIdentity& id,
                                         DeducteeLookups& lookups,
                                         const ValidationPresenter& present = ShowValidationMessage);

} // namespace mendora
