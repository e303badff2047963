/*
 * Converts, parses, rounds and prints amounts held as whole ten-thousandths of a rupee. Rounding
 * is half-to-even unless asked otherwise: divideRounded does it for rounded(), whose result
 * toChars and toString print, while fromDouble, parse and percentOf round their own remainders the
 * same way. Conversions from doubles and whole numbers stop at kSaturationRupees.
 */
#include "platform/Money.h"
#include <algorithm>
#include <cmath>

namespace mendora {

int64_t divideRounded(int64_t a, int64_t b, Rounding mode)
{
    // Flipping both signs keeps the quotient and makes b positive, so quotient and remainder take
    // a's sign.
    if (b < 0) { a = -a; b = -b; }
    int64_t q = a / b;
    int64_t r = a % b;
    if (r == 0 || mode == Rounding::Truncate)
        return q;
    // Twice the remainder against b decides: -15/10 gives q=-1, r=-5, a tie, and half-even moves
    // the odd -1 to -2, while -25/10 keeps the even -2.
    int64_t twice = 2 * (r < 0 ? -r : r);
    int sign = a < 0 ? -1 : 1;
    if (twice > b)
        return q + sign;
    if (twice < b)
        return q;
    if (mode == Rounding::HalfAwayFromZero)
        return q + sign;
    return (q % 2 == 0) ? q : q + sign;
}

Money Money::fromDouble(double value)
{
    double scaled = value * 10000.0;
    // Strip binary noise before rounding half-to-even: 0.125 * 10000 must stay 1250 exactly.
    double nearest = std::nearbyint(scaled * 1e4) / 1e4;
    // A fraction of exactly .5 goes to the even whole, so 12.5 gives 12 and 13.5 gives 14.
    double fl = std::floor(nearest);
    double frac = nearest - fl;
    double result;
    if (frac > 0.5) result = fl + 1;
    else if (frac < 0.5) result = fl;
    else result = (std::fmod(fl, 2.0) == 0.0) ? fl : fl + 1;
    constexpr double kLimit = double(kSaturationRupees) * 10000.0;
    // NaN is caught before the clamp, which cannot order it, and gives zero.
    if (std::isnan(result))
        return Money();
    result = std::clamp(result, -kLimit, kLimit);
    return fromRaw(static_cast<int64_t>(result));
}

std::optional<Money> Money::fromDoubleWithin(double value)
{
    if (!(std::fabs(value) <= double(kSaturationRupees)))   // also NaN
        return std::nullopt;
    return fromDouble(value);
}

std::optional<Money> Money::parse(QStringView text)
{
    QStringView t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    int i = 0;
    bool negative = false;
    if (t[0] == u'-' || t[0] == u'+') {
        negative = t[0] == u'-';
        ++i;
    }
    int64_t whole = 0;
    int digits = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
        // Checked before each digit so that whole times 10000 stays in range: at most twelve
        // digits get through.
        if (whole > 92233720368LL) return std::nullopt;
        whole = whole * 10 + t[i].digitValue();
    }
    int64_t frac = 0;
    int fracDigits = 0;
    bool roundUp = false;
    bool exactHalf = true;
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++digits) {
            int d = t[i].digitValue();
            // Four digits are kept, and the fifth decides the rounding: "0.12355" is an exact half
            // on odd 1235 and gives 1236, "0.123451" gives 1235.
            if (fracDigits < 4) {
                frac = frac * 10 + d;
            } else if (fracDigits == 4) {
                roundUp = d > 5 || d == 5;
                exactHalf = d == 5;
            } else if (d != 0) {
                exactHalf = false;
            }
            ++fracDigits;
        }
    }
    if (i != t.size() || digits == 0)
        return std::nullopt;
    for (int k = fracDigits; k < 4; ++k)
        frac *= 10;
    int64_t raw = whole * 10000 + frac;
    if (roundUp) {
        // The magnitude is rounded before the sign is applied, so negative halves settle as
        // positive ones do.
        if (!exactHalf || (raw % 2 != 0))
            raw += 1;
    }
    return fromRaw(negative ? -raw : raw);
}

std::optional<Money> Money::fromVariant(const QVariant& v)
{
    if (v.isNull() || !v.isValid())
        return std::nullopt;
    switch (v.typeId()) {
    // Whole numbers past what an amount holds stop at the edge, as real numbers do.
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
        return fromRupees(std::clamp<qlonglong>(v.toLongLong(), -kSaturationRupees, kSaturationRupees));
    case QMetaType::ULongLong:
        return fromRupees(qlonglong(std::min<qulonglong>(v.toULongLong(), kSaturationRupees)));
    case QMetaType::Double:
    case QMetaType::Float:
        return fromDouble(v.toDouble());
    case QMetaType::Bool:
        // True gives minus one rupee, false zero.
        return fromRupees(v.toBool() ? -1 : 0);
    default:
        break;
    }
    // Other types use a registered Money conversion, else their text is parsed, so '' gives
    // nullopt.
    if (v.canConvert<Money>())
        return v.value<Money>();
    return parse(v.toString());
}

Money Money::rounded(int decimals, Rounding mode) const
{
    if (decimals >= 4)
        return *this;
    // The step in ten-thousandths: two decimals give 100, so raw 12345678 rounds to 12345700.
    int64_t unit = 1;
    for (int k = decimals; k < 4; ++k)
        unit *= 10;
    return fromRaw(divideRounded(m_raw, unit, mode) * unit);
}

QString Money::toString(int decimals, Rounding mode) const
{
    char buffer[kCharsSize];
    const int pos = toChars(buffer, decimals, mode);
    return QString::fromLatin1(buffer + pos, kCharsSize - pos);
}

int Money::toChars(char (&buffer)[kCharsSize], int decimals, Rounding mode) const
{
    // Written from the end of the buffer: a statement writes millions of amounts.
    const int64_t raw = rounded(decimals, mode).m_raw;
    const bool negative = raw < 0;
    // Taken in unsigned arithmetic, so even INT64_MIN yields its magnitude.
    const uint64_t magnitude = negative ? 0 - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    uint64_t whole = magnitude / 10000;
    const auto frac = static_cast<unsigned>(magnitude % 10000);
    int pos = kCharsSize;
    if (decimals > 0) {
        const char digits[4] = {char('0' + frac / 1000), char('0' + frac / 100 % 10), char('0' + frac / 10 % 10),
                                char('0' + frac % 10)};
        // With decimals 2, frac 5700 shows its leading "57"; more than four decimals show four.
        const int shown = std::min(decimals, 4);
        pos -= shown;
        std::copy(digits, digits + shown, buffer + pos);
        buffer[--pos] = '.';
    }
    do {
        buffer[--pos] = char('0' + whole % 10);
        whole /= 10;
    } while (whole != 0);
    if (negative)
        buffer[--pos] = '-';
    return pos;
}

Money Money::percentOf(const Money& rate) const
{
    // value * rate / 100, both in ten-thousandths: raw * rateRaw / (100 * 10000)
    __int128 product = static_cast<__int128>(m_raw) * rate.m_raw;
    // 100 for the percent times 10000 for the rate's scale: raw 10000000 (1000 rupees) at raw
    // 100000 (10%) gives raw 1000000, 100 rupees.
    __int128 div = 1000000;
    __int128 q = product / div;
    __int128 r = product % div;
    if (r != 0) {
        __int128 twice = 2 * (r < 0 ? -r : r);
        int sign = product < 0 ? -1 : 1;
        if (twice > div || (twice == div && (q % 2 != 0)))
            q += sign;
    }
    return fromRaw(static_cast<int64_t>(q));
}

} // namespace mendora
