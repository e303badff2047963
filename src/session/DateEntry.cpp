/*
 * Reads a date box's text: blank or mask-only text is Empty, a parsed ten-character day-first date
 * is Valid, anything else is Invalid.
 */
#include "session/DateEntry.h"
#include "platform/Vb.h"

namespace mendora {

DateEntry DateEntry::fromText(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('/'));
    digits.remove(QLatin1Char('_'));
    if (digits.trimmed().isEmpty())
        return {};
    const auto d = ParseDayFirst(text);
    if (d && text.size() == 10)
        return {State::Valid, *d};
    return {State::Invalid, {}};
}

} // namespace mendora
