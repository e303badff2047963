#pragma once
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace mendora {

enum class Rounding { HalfEven, HalfAwayFromZero, Truncate };

// An amount in ten-thousandths of a rupee, like Jet's Currency.
class Money {
public:
    constexpr Money() = default;
    static constexpr Money fromRaw(int64_t tenThousandths) { Money m; m.m_raw = tenThousandths; return m; }
    static constexpr Money fromRupees(int64_t rupees) { return fromRaw(rupees * 10000); }
    // Converts a double to the nearest ten-thousandth (half-to-even, like CCur).
    // Saturates at +/- kSaturationRupees: a number no amount can hold never overflows.
    static Money fromDouble(double value);
    // The same for a number an amount can hold: nullopt for one beyond +/- kSaturationRupees (or
    // not a number), which a Currency column refuses instead of holding a wrong amount.
    static std::optional<Money> fromDoubleWithin(double value);
    bool isWithinLimit() const { return m_raw >= -kSaturationRupees * 10000 && m_raw <= kSaturationRupees * 10000; }
    // The edge where conversions and held sums stop: 10^14 rupees, leaving room to add many.
    static constexpr int64_t kSaturationRupees = 100'000'000'000'000;
    // Parses "1234", "-12.5", " 12.50 ", "+3"; no thousands separators. Empty or invalid gives nullopt.
    static std::optional<Money> parse(QStringView text);
    // A database value: Null or '' give nullopt; numbers and numeric texts convert.
    static std::optional<Money> fromVariant(const QVariant& v);
    // Null, '' or a non-number count as zero.
    static Money fromVariantOrZero(const QVariant& v) { return fromVariant(v).value_or(Money()); }

    constexpr int64_t raw() const { return m_raw; }
    double toDouble() const { return static_cast<double>(m_raw) / 10000.0; }
    int64_t wholeRupees() const { return m_raw / 10000; }   // truncated toward zero
    bool isZero() const { return m_raw == 0; }

    // Rounds to the given number of decimals (0..4).
    Money rounded(int decimals, Rounding mode = Rounding::HalfEven) const;
    // Fixed decimals, '.' as separator, '-' for negatives, no grouping ("#0.00" with decimals=2).
    QString toString(int decimals = 2, Rounding mode = Rounding::HalfEven) const;
    // The same text as Latin-1 characters at the end of a buffer of kCharsSize; returns where it starts.
    static constexpr int kCharsSize = 32;
    int toChars(char (&buffer)[kCharsSize], int decimals = 2, Rounding mode = Rounding::HalfEven) const;

    // Multiplies by a percentage rate held as Money (e.g. 10.0000 %) and rounds to the ten-thousandth.
    Money percentOf(const Money& rate) const;
    Money operator*(int64_t k) const { return fromRaw(m_raw * k); }
    Money operator+(const Money& o) const { return fromRaw(m_raw + o.m_raw); }
    Money operator-(const Money& o) const { return fromRaw(m_raw - o.m_raw); }
    Money operator-() const { return fromRaw(-m_raw); }
    Money& operator+=(const Money& o) { m_raw += o.m_raw; return *this; }
    Money& operator-=(const Money& o) { m_raw -= o.m_raw; return *this; }
    // Adds as the sums of the database do: held at the ends of the 64-bit range, never wrapping.
    Money& addSaturating(const Money& o)
    {
        if (__builtin_add_overflow(m_raw, o.m_raw, &m_raw))
            m_raw = o.m_raw < 0 ? INT64_MIN : INT64_MAX;
        return *this;
    }
    constexpr auto operator<=>(const Money&) const = default;

private:
    int64_t m_raw = 0;
};

// Divides a by b (b > 0) rounding as asked.
int64_t divideRounded(int64_t a, int64_t b, Rounding mode);

} // namespace mendora
