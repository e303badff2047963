#pragma once
// Rules of the deductee editor of statements up to 2009-10 (frmTrans) that need no window: the
// correction boxes while the user types or leaves them, the checks run before a correction is
// saved, and the row that lstDeducteeRefresh appends. What this editor shares with the newer one
// is called, not copied: IsValidPan, TotalTaxDeducted, the key and decimal-places rules, the
// challan totals (ChallanAmount, ComputeChallanTotals, ChallanDeducteeTotal,
// ChallanAllocatableAmount), the validation's screen values, outcome and look-ups, and the
// undelete test (UndeleteRefusal).
//
// Window use:
//   key typed into box b:   key = older::BoxKey(name, b->text(), key)  (0 drops it)
//   box b left:             if (auto m = older::LeaveMessage(name, b->text())) { ShowMessage(*m); refocus b; }
//   text of b changed:      if (rule->recomputesTotal) txtTot = PlainNumber(older::TotalTaxDeducted(boxes))
//   Save:                   out = older::ValidateDeducteeRecord(screen, period, lookups); then as the
//                           newer editor: txtRPan, the recomputed totals, the refusal and its focus
//   challan list, totals:   ChallanAmount / ComputeChallanTotals of DeducteeBrowse.h
//   UnDelete:               UndeleteRefusal of DeducteeSave.h before the question
#include "platform/Text.h"
#include "session/EntryRules.h"
#include "deductee/DeducteeValidation.h"
#include "platform/Money.h"
#include "session/StatementPeriod.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace mendora {

class Database;

namespace older {

// ---- the correction boxes --------------------------------------------------------------------

enum class LeaveCheck {
    None,
    Decimals,       // AmountLeaveMessage with "Only 2 decimal places are allowed"
    PaidDecimals,   // AmountLeaveMessage with "Please enter maximum 2 digits after decimal places"
};

struct BoxRule {
    QString box;                   // object name
    int maxLength = 0;
    KeyRule key = KeyRule::Any;
    LeaveCheck leave = LeaveCheck::None;
    bool recomputesTotal = false;  // a change of the text sets txtTot
};

// The amount, rate and name boxes of the Correction column and the Submitted tax boxes (whose
// change handlers do nothing). The other boxes of the panel have no rule.
const QList<BoxRule>& BoxRules();
// The rule of a box by object name; nullopt for a box without one.
std::optional<BoxRule> BoxRuleOf(const QString& box);
// The key code after the box's rule (0: dropped); a box without a rule takes every key.
int BoxKey(const QString& box, const QString& text, int keyCode);
// The message to show when the box is left (OK, no icon, the default title; then the focus goes
// back to the box), or nullopt.
std::optional<QString> LeaveMessage(const QString& box, const QString& text);
// The total tax deducted shown in txtTot: a filled Correction box counts in whole rupees (halves
// up; a value above 0 and below 0.5 counts 0), an empty one takes the Submitted value unrounded.
Money TotalTaxDeducted(const TaxBoxes& boxes);

// ---- validation before a save ----------------------------------------------------------------

// Section codes of the challan for which reason "B" is accepted (searched as a substring).
inline const QString kReasonBSections = QStringLiteral("19319494A4EE");

// The checks of frmTrans in their fixed order; the first failure is returned with its message
// and focus. The screen values are those of the newer editor (the older panel fills the boxes it
// has); `period` gives the form and the date bounds. The one warning (the filed PAN is reported
// invalid) goes through `present` and the run goes on. Once the challan balance is reached the
// outcome carries the recomputed txtTotDed, txtAllocateAmt and txtBal.
ValidationOutcome ValidateDeducteeRecord(const DeducteeScreenValues& screen, const StatementPeriod& period,
                                         DeducteeLookups& lookups,
                                         const ValidationPresenter& present = ShowValidationMessage);

// ---- the deductee list ---------------------------------------------------------------------

// Tran columns of a list row in their order: the row's text (DDSrNo), columns 2 to 18, and
// PostedTds as the nineteenth value, in no column.
const QStringList& ListColumns();
// A Tran value as the list holds it: "" for Null, dates dd/mm/yyyy, numbers plain; SplSection
// "L" shows empty. `column` is the index in ListColumns().
QString ListCellText(int column, const QVariant& value);
// The row that lstDeducteeRefresh appends: the challan's only row, or, when it has two or more,
// the row with the serial just added. nullopt when there is no such row (nothing is appended).
std::optional<QStringList> RefreshRowValues(Database& db, const QString& challan, qint64 newDDSrNo);
// The key (Tran rowid) of that same row, for a list that holds keys.
std::optional<qint64> RefreshRowId(Database& db, const QString& challan, qint64 newDDSrNo);

} // namespace older
} // namespace mendora
