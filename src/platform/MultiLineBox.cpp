/*
 * Gives a plain-text edit a fixed height in lines and a length limit on typing and pasting, while
 * setText keeps any length. room() is shared by keyPressEvent, which refuses a key whose text does
 * not fit, and insertFromMimeData, which cuts pasted text to fit.
 */
#include "platform/MultiLineBox.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>
#include <climits>

namespace mendora {

MultiLineBox::MultiLineBox(QWidget* parent) : QPlainTextEdit(parent)
{
    setTabChangesFocus(true);
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVisibleLines(2);
}

void MultiLineBox::setVisibleLines(int lines)
{
    // Two lines of spacing 16, document margin 4, frame 1 and no contents margins give 32 + 8 + 2
    // = 42.
    const int margins = int(2 * document()->documentMargin()) + 2 * frameWidth() + contentsMargins().top()
                        + contentsMargins().bottom();
    setFixedHeight(lines * fontMetrics().lineSpacing() + margins);
}

QSize MultiLineBox::sizeHint() const
{
    return QSize(12 * fontMetrics().averageCharWidth() + 2 * frameWidth(), height());
}

QSize MultiLineBox::minimumSizeHint() const { return QSize(4 * fontMetrics().averageCharWidth(), height()); }

int MultiLineBox::room() const
{
    if (m_maxLength <= 0)
        return INT_MAX;
    const int selected = int(textCursor().selectedText().size());
    // Negative once the program has set a longer text.
    return m_maxLength - int(toPlainText().size()) + selected;
}

void MultiLineBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    // Only printable text or Enter counts against the room; Backspace, arrows and shortcuts always
    // pass.
    const bool inserts = !typed.isEmpty() && (typed.at(0).isPrint() || event->key() == Qt::Key_Return
                                              || event->key() == Qt::Key_Enter);
    if (inserts && room() < int(typed.size())) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void MultiLineBox::insertFromMimeData(const QMimeData* source)
{
    if (!source || !source->hasText())
        return;
    // A pasted line break or "^" would split a record of the statement file: each becomes a blank.
    QString pasted = source->text();
    // Done before single characters, so a CRLF becomes one blank, not two.
    pasted.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    for (QChar& c : pasted)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || c == QLatin1Char('^'))
            c = QLatin1Char(' ');
    // Clamped at zero since room can be negative; with no room nothing is inserted and the
    // selection stays.
    const QString text = pasted.left(std::max(0, room()));
    if (!text.isEmpty())
        insertPlainText(text);
}

} // namespace mendora
