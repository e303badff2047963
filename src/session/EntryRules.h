#pragma once
// Rules of the deductee editors' correction boxes while the user types or leaves them: the
// decimal-point rule, the length guard of the amount paid, the decimal-places check on leaving,
// the total tax deducted, and the opening of a reason-"C" row's boxes after a new PAN.
// The window calls FilterNumericKey first and these rules on a key that is still allowed.
#include "platform/Money.h"
#include <QString>
#include <optional>

namespace mendora {

// Key rule of txtRTds, txtRSurcharge, txtREduCess, txtRPaid and txtRContact for a typed ".":
// refused when the box already holds a point, or when the whole part of its number has more
// than 12 digits. An empty or non-numeric box counts as 0 and takes the point.
bool PointKeyAllowed(const QString& boxText);

// Key rule of txtRGross, for every key: refused when the box's number written VB-style with a
// leading sign position is longer than 13 characters.
bool GrossKeyAllowed(const QString& boxText);

// Key rule of the multi-line name box txtRCoName: Enter (13) is dropped.
inline bool NameKeyAllowed(int keyCode) { return keyCode != 13; }

// How a correction box treats a typed key, so that an editor can declare its boxes as a table.
enum class KeyRule {
    Any,            // every key is taken
    Digits,         // FilterNumericKey without the decimal point
    Number,         // FilterNumericKey with the decimal point allowed
    NumberPoint,    // the filter, then PointKeyAllowed for "."
    NumberLength,   // the filter, then GrossKeyAllowed for every key, control keys included
    NoEnter,        // NameKeyAllowed
    Signed,         // control keys and "0123456789.-"
    PanLetters,     // punctuation refused, letters upper-cased (the returned code)
    NumberBounded,  // Number; the form then refuses a key that breaks its bound on the box's value
};
// The key code after the rule: unchanged when the key is taken, 0 when it is dropped.
int ApplyKeyRule(KeyRule rule, const QString& boxText, int keyCode);

// Check when an amount box is left (txtRTds, txtRSurcharge, txtREduCess, txtRPaid): the message
// to show (OK, no icon, default title; then the focus returns to the box), or nullopt.
// paidBox selects the txtRPaid wording for too many decimals.
std::optional<QString> AmountLeaveMessage(const QString& boxText, bool paidBox);

// The total tax deducted of the edit screen: for TDS, surcharge and cess, a filled Correction box
// counts (its number rounded to `decimals` places when above 0, else 0) in place of the Submitted
// box (its number unrounded). The newer editor rounds to 2 places, the older one to whole rupees.
struct TaxBoxes {
    QString correctedTds, submittedTds;              // txtRTds, txtTax
    QString correctedSurcharge, submittedSurcharge;  // txtRSurcharge, txtSur
    QString correctedCess, submittedCess;            // txtREduCess, txtEdu
};
Money TotalTaxDeducted(const TaxBoxes& boxes, int decimals = 2);

// Whether leaving txtRPan opens the boxes of a reason-"C" row: the new PAN (trimmed) is not empty
// and, upper-cased, neither PANNOTAVBL nor PANINVALID; the filed PAN is PANINVALID or PANNOTAVBL;
// the filed reason is "C". The window then enables txtRPanRef, cmbRCode, txtRCoName, mskRPayDate
// (editable), Frame1, txtRGross, cmbRBookEntry (only before 2013, else disabled), txtRTds,
// txtRSurcharge, txtREduCess, txtRPaid, mskRDEDDate (editable) and txtRRate.
bool OpensReasonCRow(const QString& correctedPan, const QString& submittedPan, const QString& submittedReason);

} // namespace mendora
