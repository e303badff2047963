#include "platform/Text.h"
#include "platform/Vb.h"
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace mendora {

namespace {

// Whether v's exact decimal value has 16 significant digits, the last a 5: rounding it to 15 is a
// tie, which std::to_chars breaks to even where the text has always rounded away from zero.
bool HalfwayAt15Digits(double v)
{
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(v), &exponent);
    std::uint64_t mantissa = std::uint64_t(std::ldexp(fraction, 53));
    if (mantissa == 0)
        return false;
    const int zeros = std::countr_zero(mantissa);
    mantissa >>= zeros;
    const int binaryExponent = exponent - 53 + zeros;   // |v| = mantissa * 2^binaryExponent, mantissa odd
    std::uint64_t digits = 0;                           // the exact decimal digits, without trailing zeros
    if (binaryExponent >= 0) {
        // A whole number with 16 digits ending in 5 (and zeros after them) is below 2^63.
        if (binaryExponent > 10)
            return false;
        digits = mantissa << binaryExponent;
        while (digits % 10 == 0)
            digits /= 10;
    } else {
        // m / 2^k is m * 5^k / 10^k: its digits are m * 5^k, whose last is a 5.
        const int k = -binaryExponent;
        if (k > 22)   // 5^23 alone has 17 digits
            return false;
        std::uint64_t five = 1;
        for (int i = 0; i < k; ++i)
            five *= 5;
        if (mantissa > std::uint64_t(10'000'000'000'000'000) / five)
            return false;
        digits = mantissa * five;
    }
    return digits % 10 == 5 && digits >= std::uint64_t(1'000'000'000'000'000) &&
           digits < std::uint64_t(10'000'000'000'000'000);
}

// v (finite, not -0) with at most 15 significant digits, in the general form: written into `out`
// (24 characters at least), returns the end.
char* Digits15(char* out, double v)
{
    if (std::fabs(v) < 1e15) {
        // Whole numbers, most of a workbook's numbers, are their integer's digits.
        if (v == std::trunc(v))
            return std::to_chars(out, out + 24, static_cast<long long>(v)).ptr;
        // An amount of a few decimals: scaled is v * 10^d when scaled / 10^d (the division rounds
        // as reading that decimal would) gives v back. A decimal of 15 digits at most that reads
        // as v is v rounded to 15 digits.
        static constexpr long long kScales[] = {10, 100, 1000, 10000};
        for (int d = 0; d < 4; ++d) {
            const double scale = double(kScales[d]);
            const double scaled = std::round(v * scale);
            if (std::fabs(scaled) < 1e15 && scaled / scale == v) {
                const long long digits = static_cast<long long>(std::fabs(scaled));
                if (v < 0)
                    *out++ = '-';
                out = std::to_chars(out, out + 16, digits / kScales[d]).ptr;
                *out++ = '.';
                char* const end = out + d + 1;   // the decimals, leading zeros included
                long long fraction = digits % kScales[d];
                for (char* at = end; at != out; fraction /= 10)
                    *--at = char('0' + fraction % 10);
                return end;
            }
        }
    }
    // Halfway between two texts of 15 digits: the next number away from zero lies past the halfway
    // point and well short of the next one, so it rounds to the text away from zero.
    if (HalfwayAt15Digits(v))
        v = std::nextafter(v, std::copysign(HUGE_VAL, v));
    return std::to_chars(out, out + 24, v, std::chars_format::general, 15).ptr;
}

} // namespace

QString NumberText(double v)
{
    v += 0.0;   // -0 becomes 0
    if (!std::isfinite(v))
        return QString::number(v, 'g', 15);
    char text[32];
    return QString::fromLatin1(text, Digits15(text, v) - text);
}

QString L(const char* s) { return QString::fromLatin1(s); }

QString CStr(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString*>(v.constData());
    case QMetaType::LongLong:
        return QString::number(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Double:
    case QMetaType::Float:
        return NumberText(v.toDouble());
    case QMetaType::QDate:
        return FormatDate(v.toDate(), u"dd/mm/yyyy");
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return NumberText(v.value<Money>().toDouble());
    return v.toString();
}

QString Str(double v)
{
    QString digits = NumberText(std::fabs(v)).toUpper();
    if (digits.startsWith(QLatin1String("0.")))
        digits.remove(0, 1);
    return (v < 0 ? QStringLiteral("-") : QStringLiteral(" ")) + digits;
}

QString PlainNumber(const Money& value)
{
    QString s = value.toString(4);
    if (s.contains(QLatin1Char('.'))) {
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
    }
    return s;
}

QString PlainText(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QString();
    switch (v.typeId()) {
    case QMetaType::QString:
        return *static_cast<const QString*>(v.constData());
    case QMetaType::LongLong:
        return QString::number(*static_cast<const qlonglong*>(v.constData()));
    case QMetaType::Double:
    case QMetaType::Float:
        return PlainNumber(Money::fromDouble(v.toDouble()));
    case QMetaType::QDate:
        return FormatDate(v.toDate(), u"dd/mm/yyyy");
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return PlainNumber(v.value<Money>());
    return v.toString();
}

QString PlainDate(const QVariant& v)
{
    const QDate d = DateFromDb(v);
    return d.isValid() ? FormatDate(d, u"dd/mm/yyyy") : PlainText(v);
}

} // namespace mendora
