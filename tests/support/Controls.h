#pragma once
// Finding a window's controls by object name in GUI tests.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

namespace mendora::test {

// The child control of that name and type; ends the test program when there is none.
template <typename T> T* child(QWidget* w, const char* name)
{
    T* c = w->findChild<T*>(QString::fromLatin1(name));
    if (!c) qFatal("no control %s", name);
    return c;
}

inline QLineEdit* box(QWidget* w, const char* name) { return child<QLineEdit>(w, name); }
inline QPushButton* button(QWidget* w, const char* name) { return child<QPushButton>(w, name); }

// Selects the combo box entry with that text.
inline void choose(QWidget* w, const char* name, const QString& entry)
{
    auto* c = child<QComboBox>(w, name);
    c->setCurrentIndex(c->findText(entry));
}

} // namespace mendora::test
