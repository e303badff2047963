#pragma once
// Values as text: the one place where numbers, amounts and dates become text, so that no path
// writes a number in exponent form or rounds it its own way.
#include "platform/Money.h"
#include <QString>
#include <QVariant>

namespace mendora {

// A Latin-1 literal (a box, column or frame name) as a QString.
QString L(const char* s);

// VB CStr of a value, as the statement files and text columns take it: "" for Null; numbers as
// plain digits with up to 15 significant digits (100000 gives "100000", never "1e+05"); dates
// dd/mm/yyyy; any other value its own text.
QString CStr(const QVariant& v);
// A number as CStr writes it: up to 15 significant digits, an exponent only from 1E15 and below
// 1E-4 ("1e+15", "1e-05"), a halfway digit rounded away from zero, -0 as "0".
QString NumberText(double v);

// VB Str of a number: a leading blank for zero and positive numbers ("-" for negative ones),
// up to 15 significant digits and no zero before the point (0.5 gives " .5").
QString Str(double v);

// An amount as the boxes and lists show it: no grouping, at most four decimals, no trailing
// zeros ("1500", "1500.5", "0").
QString PlainNumber(const Money& value);

// A value as the boxes and lists show it: "" for Null; numbers as PlainNumber (rounded to four
// decimals); dates dd/mm/yyyy; any other value its own text.
QString PlainText(const QVariant& v);

// A stored date (ISO text or a date) as dd/mm/yyyy; a value that holds no date as PlainText.
QString PlainDate(const QVariant& v);

} // namespace mendora
