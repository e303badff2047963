// Values converted by a declared Jet type, as Jet converts or refuses them.
#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/Money.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <QAtomicInt>
#include <cmath>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <cerrno>
#include <QSqlRecord>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace mendora {

// --- Jet conversion ----------------------------------------------------------------------

static bool numberFrom(const QVariant& in, double* out)
{
    switch (in.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        *out = in.toDouble();
        return true;
    case QMetaType::Bool:
        *out = in.toBool() ? -1.0 : 0.0;
        return true;
    default:
        break;
    }
    // A Money value is taken by its double value before the text fallback is tried.
    if (in.metaType() == QMetaType::fromType<Money>()) {
        *out = in.value<Money>().toDouble();
        return true;
    }
    // Any other value is judged as text. Surrounding blanks are dropped and only text that
    // IsNumeric accepts is read, so " 12 " gives 12. "abc" returns false and leaves *out
    // untouched.
    QString s = in.toString().trimmed();
    if (!IsNumeric(s)) return false;
    *out = s.toDouble();
    return true;
}

// Matching ignores case and surrounding blanks. A name matching none of the branches returns the
// JetType exactly as it was default-constructed.
JetType ParseJetType(const QString& declType)
{
    JetType type;
    const QString t = declType.trimmed().toUpper();
    // A sized text type gives Text with that length. The match runs on the trimmed, uppercased
    // text, so "varchar ( 50 )" gives length 50.
    static const QRegularExpression textRe(QStringLiteral("^(TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = textRe.match(t);
    if (m.hasMatch()) {
        type.kind = JetType::Text;
        type.length = m.captured(2).toInt();
    } else if (t == QLatin1String("TEXT") || t == QLatin1String("MEMO") || t.isEmpty()) {
        type.kind = JetType::Text;
    } else if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY")) {
        type.kind = JetType::Currency;
    } else if (t == QLatin1String("DOUBLE") || t == QLatin1String("SINGLE") || t == QLatin1String("REAL") || t == QLatin1String("FLOAT")) {
        type.kind = JetType::Real;
    } else if (t == QLatin1String("LONG") || t == QLatin1String("INTEGER") || t == QLatin1String("BYTE") || t == QLatin1String("COUNTER")
               || t == QLatin1String("INT") || t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT")) {
        // Whole kinds carry an inclusive range: 32 bits by default, then narrowed below for
        // SHORT/SMALLINT and BYTE.
        type.kind = JetType::Whole;
        type.low = -2147483648LL;
        type.high = 2147483647LL;
        if (t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT")) { type.low = -32768; type.high = 32767; }
        if (t == QLatin1String("BYTE")) { type.low = 0; type.high = 255; }
    } else if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME")) {
        type.kind = JetType::Date;
    } else if (t == QLatin1String("YESNO") || t == QLatin1String("BIT") || t == QLatin1String("BOOLEAN")) {
        type.kind = JetType::YesNo;
    }
    return type;
}

bool ConvertToJetType(const QString& declType, const QVariant& in, QVariant* out, QString* reason)
{
    return ConvertToJetType(ParseJetType(declType), in, out, reason);
}

bool ConvertToJetType(const JetType& type, const QVariant& in, QVariant* out, QString* reason)
{
    // A null or invalid input becomes a null of any kind and never fails.
    if (!in.isValid() || in.isNull()) {
        *out = QVariant();
        return true;
    }
    switch (type.kind) {
    case JetType::Text: {
        // A number too large for a double (Val of "1e999") is no value to keep as text.
        if ((in.typeId() == QMetaType::Double || in.typeId() == QMetaType::Float) && !std::isfinite(in.toDouble())) {
            *reason = QStringLiteral("number out of range");
            return false;
        }
        // As VB's CStr: numbers as their digits, never in exponent form ("1e+06").
        const QString s = CStr(in);
        // Only a non-negative length limits the text. The count is in QString characters of the
        // CStr form, so six characters into TEXT(5) is refused.
        if (type.length >= 0 && s.size() > type.length) {
            *reason = QStringLiteral("text longer than %1 characters").arg(type.length);
            return false;
        }
        *out = s;
        return true;
    }
    case JetType::Currency: {
        std::optional<Money> v;
        if (in.metaType() == QMetaType::fromType<Money>()) {
            v = in.value<Money>();
        } else if (in.typeId() == QMetaType::QString) {
            v = Money::parse(in.toString());
        } else {
            double d;
            if (numberFrom(in, &d)) {
                // fromDoubleWithin gives nothing for a double Money cannot hold. That case is
                // reported as out of range rather than as not a number.
                v = Money::fromDoubleWithin(d);
                if (!v) { *reason = QStringLiteral("number out of range"); return false; }
            }
        }
        if (!v) { *reason = QStringLiteral("not a number"); return false; }
        // An amount beyond the edge would be read back as another amount.
        if (!v->isWithinLimit()) { *reason = QStringLiteral("number out of range"); return false; }
        *out = v->toDouble();
        return true;
    }
    case JetType::Real: {
        double d;
        if (!numberFrom(in, &d)) { *reason = QStringLiteral("not a number"); return false; }
        // Infinities and NaN are refused. A value that is not a number is caught before this
        // point.
        if (!std::isfinite(d)) { *reason = QStringLiteral("number out of range"); return false; }
        *out = d;
        return true;
    }
    case JetType::Whole: {
        double d;
        if (!numberFrom(in, &d)) { *reason = QStringLiteral("not a number"); return false; }
        // Rounding goes through Money's raw amount, 10000 per unit, divided back half-even. So 2.5
        // gives raw 25000 and then 2, while 3.5 gives 4.
        Money m = Money::fromDouble(d);
        qint64 whole = divideRounded(m.raw(), 10000, Rounding::HalfEven);
        // The range check is inclusive, so 255 fits BYTE and 256 is refused.
        if (whole < type.low || whole > type.high) { *reason = QStringLiteral("number out of range"); return false; }
        *out = whole;
        return true;
    }
    case JetType::Date: {
        if (in.typeId() == QMetaType::QDate) {
            if (!in.toDate().isValid()) { *reason = QStringLiteral("not a date"); return false; }
            *out = IsoDateText(in.toDate());
            return true;
        }
        if (in.typeId() == QMetaType::QDateTime) {
            QDateTime dt = in.toDateTime();
            if (!dt.isValid()) { *reason = QStringLiteral("not a date"); return false; }
            *out = dt.time() == QTime(0, 0) ? IsoDateText(dt.date()) : IsoDateTimeText(dt);
            return true;
        }
        QString s = in.toString().trimmed();
        if (s.size() > 10) {   // only a date-time text can be longer
            // Text that fails as an ISO date-time still falls through to the day-first reading
            // below.
            const QDateTime dt = ReadIsoDateTime(s);
            if (dt.isValid()) { *out = IsoDateTimeText(dt); return true; }
        }
        auto d = ParseDayFirst(s);
        if (!d) { *reason = QStringLiteral("not a date"); return false; }
        *out = IsoDateText(*d);
        return true;
    }
    case JetType::YesNo: {
        // These words match after trimming and lowercasing. They store 1 or 0, never -1.
        if (in.typeId() == QMetaType::QString) {
            QString s = in.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("on")) { *out = 1; return true; }
            if (s == QLatin1String("false") || s == QLatin1String("no") || s == QLatin1String("off")) { *out = 0; return true; }
        }
        double d;
        // Everything else goes through numberFrom, so any non-zero number stores 1. That includes
        // -1 from a Bool true and the text "2".
        if (!numberFrom(in, &d)) { *reason = QStringLiteral("not a Yes/No value"); return false; }
        *out = d != 0.0 ? 1 : 0;
        return true;
    }
    case JetType::Other:
        // Other kinds keep the value as given.
        break;
    }
    *out = in;
    return true;
}

} // namespace mendora
