/*
 * Holds the editor's stateless rules, each a function of the mode, the statement period or a
 * cell's value. The column count and the headers both consult HasCertificateColumn, so they agree
 * on five columns or six. ValidReasonLetters and IsValidReason judge a finished reason, while
 * CheckTypedReason, helped by IsBeginningOfNone, judges text while it is typed.
 */
#include "pan/PanRules.h"
#include "platform/Vb.h"

namespace mendora {

PanMode PanModeFromFlags(bool reasonsMode, bool panSalaryMode)
{
    if (reasonsMode)
        return PanMode::Reasons;
    // With both flags false the mode is DeducteePan.
    return panSalaryMode ? PanMode::EmployeePan : PanMode::DeducteePan;
}

bool HasCertificateColumn(PanMode mode, const StatementPeriod& period)
{
    return mode == PanMode::Reasons && period.from(2013);
}

int PanGridColumnCount(PanMode mode, const StatementPeriod& period)
{
    return HasCertificateColumn(mode, period) ? 6 : 5;
}

QStringList PanGridHeaders(PanMode mode, const StatementPeriod& period)
{
    QStringList h = {QStringLiteral("Sr.No."), QStringLiteral("Date"), QStringLiteral("Amount Paid")};
    if (IsPanMode(mode))
        h << QStringLiteral("PAN") << QStringLiteral("New PAN");
    else
        h << QStringLiteral("Existing Reason") << QStringLiteral("Correction");
    if (HasCertificateColumn(mode, period))
        h << QStringLiteral("AO CertificateNo");
    return h;
}

QString ShownReason(const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull())
        return QString();
    const QString text = stored.toString();
    // A stored "L" shows as empty, so "L" and Null look alike in the grid.
    return text == QLatin1String("L") ? QString() : text;
}

bool IsNewPanLocked(const QVariant& counter)
{
    // A counter of "2" or more locks the cell. An absent counter gives false both here and in
    // TakesRepeatedPan.
    return counter.isValid() && !counter.isNull() && Val(counter.toString()) >= kPanChangeLimit;
}

bool TakesRepeatedPan(const QVariant& counter)
{
    return counter.isValid() && !counter.isNull() && Val(counter.toString()) < kPanChangeLimit;
}

PanRules PanEditorRules(PanMode mode, const StatementPeriod& period)
{
    return PanRules::panEditor(mode == PanMode::EmployeePan || period.is24Q());
}

QString ValidReasonLetters(const StatementPeriod& period)
{
    // The narrowest case is tested first. A 26Q statement from 2018 adds S and R, and a 26Q or 27Q
    // one from 2012 adds S, so a 27Q statement of 2019 gets ABCTYS.
    if (period.is26Q() && period.from(2018))
        return QStringLiteral("ABCTYSR");
    if (period.is26Qor27Q() && period.from(2012))
        return QStringLiteral("ABCTYS");
    return QStringLiteral("ABCTY");
}

bool IsValidReason(const QString& reason, const StatementPeriod& period)
{
    if (reason.isEmpty())
        return true;
    if (reason.size() == 1)
        return ValidReasonLetters(period).contains(reason.at(0));
    if (reason.size() == 4)
        return reason == QLatin1String("NONE");
    return false;
}

bool IsBeginningOfNone(const QString& text)
{
    static const QString word = QStringLiteral("NONE");
    const qsizetype n = VbTrim(text).size();
    if (n < 1 || n > 4 || n > text.size())
        return false;
    // Only the character at position n is compared: "no" has n 2, and its "o" in capitals matches
    // "O".
    return text.at(n - 1).toUpper() == word.at(n - 1);
}

TypedReason CheckTypedReason(const QString& text, bool partyPanValid, const StatementPeriod& period)
{
    const QString t = VbTrim(text).toUpper();
    if (!partyPanValid)
        return t.isEmpty() || t == QLatin1String("C") ? TypedReason::Accepted : TypedReason::Refused;
    // These typed letters differ from ValidReasonLetters: C is not among them, and R comes with S
    // for 26Q and 27Q from 2012.
    const bool newerLetters = period.is26Qor27Q() && period.from(2012);
    const QString letters = newerLetters ? QStringLiteral("ABTYSR") : QStringLiteral("ABTY");
    if (t.isEmpty() || (t.size() == 1 && letters.contains(t.at(0))) || IsBeginningOfNone(text))
        return TypedReason::Accepted;
    // Text that fails the checks is kept out silently in a newer period and refused in an older
    // one.
    return newerLetters ? TypedReason::Ignored : TypedReason::Refused;
}

} // namespace mendora
