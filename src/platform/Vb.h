#pragma once
// Stand-ins for the VB runtime's text, number and date conversions.
#include "platform/Dates.h"   // VB Format and parsing of dates
#include "platform/Money.h"
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

namespace mendora {

// VB Val: the leading number of a text. Blanks, tabs and line feeds anywhere are skipped;
// reading stops at the first character that cannot continue the number ("12abc" -> 12,
// "1,500.00" -> 1, "1 500" -> 1500, "" -> 0, ".5" -> 0.5). Accepts "&H"/"&O" prefixes and an exponent.
double Val(QStringView text);
inline double Val(const QString& text) { return Val(QStringView(text)); }
inline double Val(const char16_t* text) { return Val(QStringView(text)); }
inline double ValOf(const QVariant& v) { return v.isNull() ? 0.0 : Val(v.toString()); }

// A number truncated toward zero into an integer; beyond the integer's range it gives the nearer
// end of the range (a text such as "Q4e11" or "1E+30" never overflows a conversion).
int TruncatedInt(double value);
qint64 TruncatedInt64(double value);
// The whole part of VB Val of a text, held in an int or a 64-bit integer the same way.
inline int ValInt(QStringView text) { return TruncatedInt(Val(text)); }
inline qint64 ValInt64(QStringView text) { return TruncatedInt64(Val(text)); }

// VB Format for the numeric patterns in use:
//   "0.00", "#0.00", "#############0.00" (any run of '#' before "0.00"): two decimals, no grouping;
//   "0.0000", "#0.#000": four decimals;  "00", "000000" (any run of '0'): zero-padded whole number.
// Amounts round half away from zero unless told otherwise.
QString Format(const Money& value, QStringView pattern, Rounding mode = Rounding::HalfAwayFromZero);
QString Format(double value, QStringView pattern, Rounding mode = Rounding::HalfAwayFromZero);
QString Format(qint64 value, QStringView pattern);

// VB Trim: removes leading and trailing blanks (spaces only, not tabs).
QString VbTrim(QStringView s);

// VB IsNumeric for texts: optional blanks, sign, digits with at most one point, optional exponent.
bool IsNumeric(QStringView s);

// Field k (1-based) of a split record, or "" when the record is shorter.
inline QString FieldAt(const QStringList& fields, int k) { return k >= 1 && k <= fields.size() ? fields[k - 1] : QString(); }

} // namespace mendora
