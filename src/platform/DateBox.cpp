#include "platform/DateBox.h"
#include "platform/Vb.h"

namespace mendora {

DateBox::DateBox(QWidget* parent) : QLineEdit(parent)
{
    setInputMask(QStringLiteral("99/99/9999;_"));
    clearDate();
}

DateBox::State DateBox::state() const
{
    QString t = text();
    QString digits = t;
    digits.remove(QLatin1Char('/'));
    digits.remove(QLatin1Char('_'));
    digits = digits.trimmed();
    if (digits.isEmpty())
        return State::Empty;
    return ParseDayFirst(t).has_value() && t.size() == 10 ? State::Valid : State::Invalid;
}

QDate DateBox::date() const
{
    if (state() != State::Valid) return QDate();
    return *ParseDayFirst(text());
}

void DateBox::setDate(const QDate& d)
{
    if (!d.isValid()) { clearDate(); return; }
    setText(FormatDate(d, u"dd/mm/yyyy"));
}

void DateBox::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    startEmptyAtFirstDigit();
}

void DateBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QLineEdit::mouseDoubleClickEvent(event);
    startEmptyAtFirstDigit();
}

// A click leaves the cursor where it landed; in an empty box the digits typed after it would fill
// only the places from there on (the year's last ones, or none) and the rest would be dropped, so
// an empty box is typed from its start. A box holding part of a date keeps the cursor at the click.
void DateBox::startEmptyAtFirstDigit()
{
    if (isEmptyDate())
        setCursorPosition(0);
}

void DateBox::clearDate()
{
    setText(QString());
    setCursorPosition(0);
}

} // namespace mendora
