#include "exchange/CorrectionCells.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include <QRegularExpression>
#include <cmath>

namespace mendora {

std::optional<Money> ParseAmountText(QStringView text)
{
    // Plain digits, or groups of two or three digits after a first group of one to three.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)(\\d+|\\d{1,3}(?:,\\d{2,3})+)?(\\.\\d*)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text.toString());
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).size() < 2))
        return std::nullopt;
    QString plain = m.captured(1) + m.captured(2) + m.captured(3);
    plain.remove(QLatin1Char(','));
    return Money::parse(plain);
}

bool IsBlankCell(const Cell& cell)
{
    return cell.isEmpty() || (cell.type() == Cell::Type::Text && cell.text().isEmpty());
}

CellReading ReadCorrectionCell(const Cell& cell, CellKind kind)
{
    CellReading r;
    if (IsBlankCell(cell))
        return r;
    const QString shown = cell.text();
    auto refuse = [&](const char* what) {
        r.problem = QStringLiteral("\"%1\" is not %2").arg(shown, QLatin1String(what));
        return r;
    };
    switch (kind) {
    case CellKind::Text:
        r.value = shown;
        return r;
    case CellKind::UpperText:
        r.value = shown.toUpper();
        return r;
    case CellKind::Amount:
    case CellKind::Rate: {
        std::optional<Money> amount;
        if (cell.type() == Cell::Type::Number && std::isfinite(cell.number()))
            amount = Money::fromDouble(cell.number());
        else if (cell.type() == Cell::Type::Text)
            amount = ParseAmountText(shown);
        if (!amount)
            return refuse(kind == CellKind::Rate ? "a rate" : "an amount");
        r.value = QVariant::fromValue(*amount);
        return r;
    }
    case CellKind::Date: {
        std::optional<QDate> date;
        if (cell.type() == Cell::Type::Date) {
            // A time of day, if any, is not kept: the columns hold dates.
            const QDateTime when = cell.dateTime();
            if (when.isValid())
                date = when.date();
        } else if (cell.type() == Cell::Type::Text) {
            date = ParseDayFirst(shown);
        }
        if (!date)
            return refuse("a date");
        r.value = *date;
        return r;
    }
    }
    return r;
}

std::optional<qint64> ReadSerialCell(const Cell& cell)
{
    double number = 0;
    if (cell.type() == Cell::Type::Number) {
        number = cell.number();
    } else if (cell.type() == Cell::Type::Text && IsNumeric(cell.text()) && !VbTrim(cell.text()).isEmpty()) {
        number = Val(cell.text());
    } else {
        return std::nullopt;
    }
    if (!std::isfinite(number) || std::fabs(number) > 9e15)
        return std::nullopt;
    return qint64(std::nearbyint(number));   // the default rounding: halves to the even neighbour
}

} // namespace mendora
