#pragma once
// A multi-line text box (stands in for a text box with MultiLine set): the text wraps at the
// box's width, Tab moves the focus on, and typing stops at the maximum length. Text set by the
// program is kept whole, whatever its length.
#include <QPlainTextEdit>

namespace mendora {

class MultiLineBox : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit MultiLineBox(QWidget* parent = nullptr);
    QString text() const { return toPlainText(); }
    void setText(const QString& text) { setPlainText(text); }
    int maxLength() const { return m_maxLength; }
    void setMaxLength(int length) { m_maxLength = length; }   // 0: no limit
    // Height for the given number of lines of the box's font.
    void setVisibleLines(int lines);
    // As wide as a one-line box: the layout gives it the width of its column.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    int room() const;   // characters that may still be typed (the selection counts as free)
    int m_maxLength = 0;
};

} // namespace mendora
