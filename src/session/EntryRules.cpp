/*
 * Implements the correction boxes' typing and leaving rules. ApplyKeyRule routes each KeyRule to
 * passing the key, the numeric filter, or the point and length guards. AmountLeaveMessage counts
 * the digits on each side of the point, TotalTaxDeducted adds three terms, and OpensReasonCRow
 * reads the PAN pair and the filed reason.
 */
#include "session/EntryRules.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include <cmath>

namespace mendora {

namespace {

// A filled correction box replaces the submitted one even when its number is 0 or below, which
// then counts as 0. For example, "7.5" at 0 decimals gives 8; an empty correction with a submitted
// "10.5" gives 10.5, unrounded.
Money term(const QString& corrected, const QString& submitted, int decimals)
{
    if (corrected.isEmpty())
        return Money::fromDouble(Val(submitted));
    const double v = Val(corrected);
    if (v <= 0)
        return Money();
    return Money::fromDouble(v).rounded(decimals, Rounding::HalfAwayFromZero);
}

} // namespace

bool PointKeyAllowed(const QString& boxText)
{
    if (boxText.contains(QLatin1Char('.')))
        return false;
    // The sign and the fraction are dropped before the digits are counted. For example, "-12"
    // counts 2 digits, while 13 whole digits refuse the point.
    const double whole = std::trunc(std::fabs(Val(boxText)));
    return QString::number(whole, 'f', 0).size() <= 12;
}

// Judges the text before the key. For example, a 12-digit number is written as 13 characters with
// its sign position, so it still takes keys; one more digit refuses every key.
bool GrossKeyAllowed(const QString& boxText) { return Str(Val(boxText)).size() <= 13; }

namespace {

// Codes 0 to 26 cover Backspace (8), Enter (13) and the Ctrl+letter codes, which the Signed and
// PanLetters rules always let through.
bool isControlKey(int keyCode) { return keyCode >= 0 && keyCode <= 26; }

} // namespace

int ApplyKeyRule(KeyRule rule, const QString& boxText, int keyCode)
{
    switch (rule) {
    case KeyRule::Any:
        return keyCode;
    case KeyRule::Digits: {
        int key = keyCode;
        FilterNumericKey(key, false);
        return key;
    }
    case KeyRule::NoEnter:
        return NameKeyAllowed(keyCode) ? keyCode : 0;
    case KeyRule::Signed:
        // Minus and point are taken anywhere and any number of times; only the character set is
        // checked.
        return isControlKey(keyCode) || QStringLiteral("0123456789.-").contains(QChar(keyCode)) ? keyCode : 0;
    case KeyRule::PanLetters:
        if (!isControlKey(keyCode) && QStringLiteral("~!@$%^&*()[]{}\\|_+-=,.<>/?;:`'\"").contains(QChar(keyCode)))
            return 0;
        // Digits, letters and control keys pass; the returned code is upper-cased, so "a" comes
        // back as "A".
        return QChar(keyCode).toUpper().unicode();
    case KeyRule::Number:
    case KeyRule::NumberPoint:
    case KeyRule::NumberLength:
    case KeyRule::NumberBounded:
        // These four share the numeric filter below, with the point allowed.
        break;
    }
    int key = keyCode;
    FilterNumericKey(key, true);
    if (rule == KeyRule::NumberLength)
        return GrossKeyAllowed(boxText) ? key : 0;
    if (rule == KeyRule::NumberPoint && key == '.' && !PointKeyAllowed(boxText))
        return 0;
    return key;
}

std::optional<QString> AmountLeaveMessage(const QString& boxText, bool paidBox)
{
    if (boxText.isEmpty())
        return std::nullopt;
    const QStringList parts = boxText.split(QLatin1Char('.'));
    // Example: "1234567890123.5" has 13 digits before the point and gets the 12-digit message.
    if (parts.first().size() > 12)
        return QStringLiteral("Please enter maximum 12 digits before decimal places");
    if (parts.size() == 1)
        return std::nullopt;
    const QString& fraction = parts.at(1);
    if (fraction.size() > 2)
        return paidBox ? QStringLiteral("Please enter maximum 2 digits after decimal places")
                       : QStringLiteral("Only 2 decimal places are allowed");
    // A trailing point, as in "12.", leaves an empty fraction and asks for decimal places.
    if (fraction.isEmpty())
        return QStringLiteral("Please enter decimal places");
    return std::nullopt;
}

Money TotalTaxDeducted(const TaxBoxes& b, int decimals)
{
    return term(b.correctedTds, b.submittedTds, decimals) + term(b.correctedSurcharge, b.submittedSurcharge, decimals)
           + term(b.correctedCess, b.submittedCess, decimals);
}

bool OpensReasonCRow(const QString& correctedPan, const QString& submittedPan, const QString& submittedReason)
{
    // The new PAN is trimmed and upper-cased before it is compared; the filed PAN and reason are
    // compared as given, the reason after trimming and upper-casing.
    const QString pan = VbTrim(correctedPan);
    if (pan.isEmpty())
        return false;
    const QString upper = pan.toUpper();
    if (upper == QLatin1String("PANNOTAVBL") || upper == QLatin1String("PANINVALID"))
        return false;
    if (submittedPan != QLatin1String("PANINVALID") && submittedPan != QLatin1String("PANNOTAVBL"))
        return false;
    return VbTrim(submittedReason).toUpper() == QLatin1String("C");
}

} // namespace mendora
