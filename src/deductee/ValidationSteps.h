#pragma once
// What the deductee validators of both editors share: the values checked, the refusal that ends a
// run, and the checks that read the same in both.
#include "deductee/DeducteeValidation.h"

namespace mendora {

class ValidationSteps {
protected:
    ValidationSteps(const DeducteeScreenValues& s, DeducteeLookups& db, const ValidationPresenter& present)
        : s(s), db(db), present(present)
    {
    }

    const DeducteeScreenValues& s;
    DeducteeLookups& db;
    const ValidationPresenter& present;
    ValidationOutcome out;

    bool adding() const { return s.addMode; }
    // Ends the run with a message, the focus going to `focus`.
    bool refuse(const QString& text, const QString& title, MsgIcon icon, const QString& focus = {});
    // The amount paid against the total tax deducted, the purchase amount and the rate (on 24Q the
    // rate box holds the employee serial number, and a corrected amount is weighed elsewhere).
    bool amountChecks(bool is24Q);
    // "Invalid Date" for the first corrected date the statement does not take.
    bool correctionDates(const StatementPeriod& period);
    // The challan's balance after the row's new tax deposited; the totals are kept in the outcome.
    bool challanBalance();
};

} // namespace mendora
