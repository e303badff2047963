#include "platform/Text.h"
#include "platform/Vb.h"
#include <cmath>

namespace mendora {

namespace {
// Up to 15 significant digits without an exponent for anything below 1E15; + 0.0 turns -0 into 0.
QString Digits15(double v) { return QString::number(v + 0.0, 'g', 15); }
} // namespace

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
        return Digits15(v.toDouble());
    case QMetaType::QDate:
        return FormatDate(v.toDate(), u"dd/mm/yyyy");
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return Digits15(v.value<Money>().toDouble());
    return v.toString();
}

QString Str(double v)
{
    QString digits = QString::number(std::fabs(v), 'g', 15).toUpper();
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
