#pragma once
// A dd/mm/yyyy date box (stands in for the masked edit box). An untouched box is empty.
#include <QDate>
#include <QLineEdit>

namespace mendora {

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    enum class State { Empty, Invalid, Valid };
    explicit DateBox(QWidget* parent = nullptr);
    State state() const;
    QDate date() const;                 // invalid unless state() == Valid
    void setDate(const QDate& date);    // an invalid date empties the box
    void clearDate();
    bool isEmptyDate() const { return state() == State::Empty; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void startEmptyAtFirstDigit();
};

} // namespace mendora
