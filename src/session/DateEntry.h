#pragma once
// A date box's content as the checks read it, shared by every editor with date boxes.
#include <QDate>
#include <QString>

namespace mendora {

// A date box's content: empty (untouched), a text that is no date, or a date.
struct DateEntry {
    enum class State { Empty, Invalid, Valid };
    State state = State::Empty;
    QDate date;

    // Same reading as DateBox: an empty or mask-only text is empty; "dd/mm/yyyy" a date.
    static DateEntry fromText(const QString& text);
    static DateEntry of(const QDate& d) { return d.isValid() ? DateEntry{State::Valid, d} : DateEntry{}; }
    bool isEmpty() const { return state == State::Empty; }
    // The date, or an invalid date unless the entry holds one.
    QDate valid() const { return state == State::Valid ? date : QDate(); }
};

} // namespace mendora
