#pragma once
// The checks of a salary record before it is saved: ValidateSalaryRecord (mandatory boxes,
// employee PAN, period of employment, the total taxable income against the other totals, the
// higher-rate flag, superannuation, lenders and landlords, and the limits of the year), then
// CheckNoNegativeTotals. The first failing check decides; nothing is changed. The older editors
// run the first part of the same checks: frmSalary up to the total taxable income,
// frmSalary1314 up to the landlord rows.
//
// Window use (the Save press):
//   auto out = ValidateSalaryRecord(screen, Today());
//   if (out.passed) out = CheckNoNegativeTotals(screen);
//   if (!out.passed) { show out.frames; ShowValidationMessage(*out.message); focus out.focus; return; }
//   SaveSalaryRecord();
#include "session/ValidationMessage.h"
#include "salary/SalaryScreen.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace mendora {

struct SalaryCheckOutcome {
    bool passed = true;
    std::optional<ValidationMessage> message;   // the refusal to show
    QString focus;                              // object name of the box to focus, or ""
    QStringList frames;                         // frames to make visible before the focus moves
};

// The employee PAN check of the salary editors and the lender and landlord PAN check.
bool IsValidEmployeePan(const QString& text);
bool IsValidLenderPan(const QString& text);
bool IsValidLandlordPan(const QString& text);

// The checks of the screen's editor generation, in order; today is the computer's date.
SalaryCheckOutcome ValidateSalaryRecord(const SalaryScreen& screen, const QDate& today);

// Income chargeable, gross total income and total taxable income: refused when the box's text
// holds a "-" anywhere.
SalaryCheckOutcome CheckNoNegativeTotals(const SalaryScreen& screen);

} // namespace mendora
