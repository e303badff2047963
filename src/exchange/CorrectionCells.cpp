/*
 * Turns spreadsheet cells into correction values: blank tests, amounts and rates from numbers or
 * text, dates, whole serial numbers, and the text limits of RTran's columns. ReadCorrectionCell
 * chooses the reading by CellKind and returns either a value or a problem message quoting the
 * cell's shown text. ParseAmountText scans ASCII text by hand and sends other text to a regular
 * expression.
 */
#include "exchange/CorrectionCells.h"
#include "platform/Database.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include <QRegularExpression>
#include <cmath>

namespace mendora {

// The blanks that may stand around an amount typed in ASCII.
static bool IsAsciiBlank(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }
static bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

std::optional<Money> ParseAmountText(QStringView text)
{
    // ASCII, as amounts are typed: read by hand, the pattern's reading of it.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() < 0x80;
    if (ascii) {
        // Blanks are trimmed from both ends first, so the scan below works only on the text
        // between them.
        qsizetype i = 0, end = text.size();
        while (i < end && IsAsciiBlank(text[i].unicode()))
            ++i;
        while (end > i && IsAsciiBlank(text[end - 1].unicode()))
            --end;
        QString plain;
        if (i < end && (text[i] == u'+' || text[i] == u'-'))
            plain.append(text[i++]);
        // Plain digits, or groups of two or three digits after a first group of one to three.
        qsizetype digits = 0, group = 0;
        bool grouped = false;
        for (; i < end && (IsAsciiDigit(text[i].unicode()) || text[i] == u','); ++i) {
            if (text[i] == u',') {
                // A comma needs digits before it. The first group may hold one to three digits,
                // and each later group two or three. For example, "1,23,456.50" reads as
                // 123456.50, while "1234,567" is refused (first group of four) and so is "12,3"
                // (last group of one).
                if (group == 0 || (grouped ? group < 2 || group > 3 : group > 3))
                    return std::nullopt;
                grouped = true;
                group = 0;
                continue;
            }
            plain.append(text[i]);
            ++digits;
            ++group;
        }
        // The last group, after the final comma, must also hold two or three digits.
        if (grouped && (group < 2 || group > 3))
            return std::nullopt;
        qsizetype decimals = -1;
        if (i < end && text[i] == u'.') {
            plain.append(text[i++]);
            for (decimals = 0; i < end && IsAsciiDigit(text[i].unicode()); ++i, ++decimals)
                plain.append(text[i]);
        }
        // Nothing may follow the number, and a bare sign or a lone "." is refused. "5." and ".5"
        // both pass.
        if (i != end || (digits == 0 && decimals < 1))
            return std::nullopt;
        return Money::parse(plain);
    }
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([+-]?)(\\d+|\\d{1,3}(?:,\\d{2,3})+)?(\\.\\d*)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text.toString());
    // The same test as the scan: with no digits before the point, at least one digit must follow
    // it.
    if (!m.hasMatch() || (m.capturedView(2).isEmpty() && m.capturedView(3).size() < 2))
        return std::nullopt;
    QString plain = m.captured(1) + m.captured(2) + m.captured(3);
    // Commas are removed before parsing, so the grouping only has to be well formed.
    plain.remove(QLatin1Char(','));
    return Money::parse(plain);
}

bool IsBlankCell(const Cell& cell)
{
    // A text of blanks only is not counted as blank.
    return cell.isEmpty() || (cell.type() == Cell::Type::Text && cell.text().isEmpty());
}

CellReading ReadCorrectionCell(const Cell& cell, CellKind kind)
{
    CellReading r;
    if (IsBlankCell(cell))
        return r;
    // The cell as shown is made for a text and for a refusal only: a number or a date is read as it is.
    auto refuse = [&](const char* what) {
        r.problem = QStringLiteral("\"%1\" is not %2").arg(cell.text(), QLatin1String(what));
        return r;
    };
    switch (kind) {
    case CellKind::Text:
        r.value = cell.text();
        return r;
    case CellKind::UpperText:
        r.value = cell.text().toUpper();
        return r;
    case CellKind::Amount:
    case CellKind::Rate: {
        std::optional<Money> amount;
        // Infinite and NaN numbers are refused, as is any cell type other than a number or a text.
        if (cell.type() == Cell::Type::Number && std::isfinite(cell.number()))
            amount = Money::fromDouble(cell.number());
        else if (cell.type() == Cell::Type::Text)
            amount = ParseAmountText(cell.text());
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
            // An invalid date-time gives no date and is refused.
            if (when.isValid())
                date = when.date();
        } else if (cell.type() == Cell::Type::Text) {
            date = ParseDayFirst(cell.text());
        }
        if (!date)
            return refuse("a date");
        r.value = *date;
        return r;
    }
    }
    // Reached only for a kind outside the cases above, which leaves the reading empty.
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
    // Beyond 9e15 the value is refused. Below 2^53 (about 9.007e15), a double still holds every
    // whole number exactly.
    if (!std::isfinite(number) || std::fabs(number) > 9e15)
        return std::nullopt;
    // For example, 2.5 gives 2 and 3.5 gives 4.
    return qint64(std::nearbyint(number));   // the default rounding: halves to the even neighbour
}

QList<int> CorrectionTextLimits(Database& db, const QStringList& columns)
{
    QHash<QString, int> lengths;
    for (const ColumnInfo& c : db.columns(QStringLiteral("RTran")))
        lengths.insert(c.name.toLower(), c.type.length);
    QList<int> limits;
    for (const QString& c : columns)
        limits.append(lengths.value(c.toLower(), -1));
    return limits;
}

QString TextPastLimit(const QVariant& value, int limit)
{
    // A negative limit, a value that is not a string, or a text within the limit gives an empty
    // result. With limit 10, an 11-character text gives "is longer than 10 characters".
    if (limit < 0 || value.typeId() != QMetaType::QString || value.toString().size() <= limit)
        return QString();
    return QStringLiteral("is longer than %1 characters").arg(limit);
}

} // namespace mendora
