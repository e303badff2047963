#pragma once
// What the deductee validators of both editors share: the values checked, the refusal that ends a
// run, and the checks that read the same in both.
#include "deductee/DeducteeValidation.h"

namespace mendora {

class ValidationSteps {
public:
    ValidationSteps(const DeducteeScreenValues& s, const StatementPeriod& period, DeducteeLookups& db,
                    const ValidationPresenter& present)
        : s(s), period(period), db(db), present(present), rPan(s.rPan.toUpper())
    {
    }

protected:
    const DeducteeScreenValues& s;
    const StatementPeriod& period;
    DeducteeLookups& db;
    const ValidationPresenter& present;
    const QString rPan;   // the corrected PAN in capitals
    ValidationOutcome out;

    bool adding() const { return s.addMode; }
    // Ends the run with a message, the focus going to `focus`; the refusal concerns the box
    // `concerns`, else the one that takes the focus.
    bool refuse(const QString& text, const QString& title, MsgIcon icon, const QString& focus = {},
                const QString& concerns = {});
    // The amount paid against the total tax deducted, the purchase amount and the rate (on 24Q the
    // rate box holds the employee serial number, and a corrected amount is weighed elsewhere).
    bool amountChecks(bool is24Q);
    // "Invalid Date" for the first corrected date the statement does not take.
    bool correctionDates();
    // The challan's balance after the row's new tax deposited; the totals are kept in the outcome.
    bool challanBalance();
    // RequireText: an empty text or date (not trimmed) refuses with the caption.
    bool require(const QString& text, const char* caption, const QString& control);
    bool requireDate(const DateEntry& date, const char* caption, const QString& control);
    // The PAN reference: ten letters when given, and required with a PAN word where `required`.
    bool panRefChecks(bool required);
    // Form 24Q: the amount paid within 999999999 (`focus` the box refused) and not below the
    // total tax deducted.
    bool grossLimits(bool is24Q, Money gross, Money total, const QString& focus);
    // A notice only, while modifying: the filed PAN (`pan`) is not in the tax database. The run
    // goes on.
    void filedPanNotice(const QString& pan);
    // Forms 24Q, 26Q and 27EQ, while modifying: a row locked by Form 26A keeps its PAN and its
    // total tax deducted.
    bool form26ALock();
};

} // namespace mendora
