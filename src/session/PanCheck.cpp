/*
 * Builds the PanRules presets each editor uses and applies them in IsValidPan: empty text first,
 * then length, then the accepted words, then the letter-digit pattern.
 */
#include "session/PanCheck.h"

namespace mendora {

PanRules PanRules::deductee()
{
    PanRules r;
    r.acceptedWords = kPanWords;
    return r;
}

PanRules PanRules::salary()
{
    // Starts from the deductee preset so salary editors accept the same PAN words.
    PanRules r = deductee();
    r.emptyPasses = true;
    return r;
}

PanRules PanRules::lenderLandlord()
{
    PanRules r;
    r.emptyPasses = true;
    r.acceptedWords = {QStringLiteral("GOVERNMENT"), QStringLiteral("NONRESDENT"), QStringLiteral("OTHERVALUE")};
    return r;
}

PanRules PanRules::panEditor(bool employeePanOr24Q)
{
    PanRules r;
    r.emptyPasses = true;
    if (employeePanOr24Q)
        r.fourthLetters = QStringLiteral("P");
    return r;
}

PanRules PanRules::deductor()
{
    PanRules r;
    r.acceptedWords = {QStringLiteral("PANNOTREQD")};
    return r;
}

bool IsPanWord(const QString& text) { return kPanWords.contains(text); }

bool IsValidPan(const QString& text, const PanRules& rules)
{
    // Checked before the length rule, which would otherwise reject the empty text.
    if (text.isEmpty() && rules.emptyPasses)
        return true;
    if (text.size() != 10)
        return false;
    // Upper-cased before lookup, so "panapplied" passes the deductee rules.
    if (rules.acceptedWords.contains(text.toUpper()))
        return true;
    const auto isCapital = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    const auto isDigit = [](QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); };
    for (int i = 0; i < 5; ++i) {
        // The fourth letter is matched upper-cased, but the capital test below still rejects a
        // lower-case one.
        if (i == 3 && !rules.fourthLetters.contains(text.at(i).toUpper()))
            return false;
        if (!isCapital(text.at(i)))
            return false;
    }
    // Positions 5 to 8 must be digits and position 9 a capital, e.g. "ABCPE1234F".
    for (int i = 5; i < 9; ++i) {
        if (!isDigit(text.at(i)))
            return false;
    }
    return isCapital(text.at(9));
}

} // namespace mendora
