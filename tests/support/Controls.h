#pragma once
// Finding a window's controls by object name in GUI tests, and reading what they show.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStringList>
#include <QWidget>
#include <QApplication>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtTest/qtestspontaneevent.h>
#include <functional>
#include <utility>
#include "Fakes.h"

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

// The text a control shows: a text box of one or several lines, a combo box's current text, a label.
inline QString text(QWidget* w, const char* name)
{
    QWidget* c = child<QWidget>(w, name);
    if (auto* e = qobject_cast<QLineEdit*>(c)) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(c)) return p->toPlainText();
    if (auto* b = qobject_cast<QComboBox*>(c)) return b->currentText();
    if (auto* l = qobject_cast<QLabel*>(c)) return l->text();
    qFatal("control %s shows no text", name);
    return QString();
}

// Replaces the text of a text box of one or several lines, as the program sets it.
inline void setText(QWidget* w, const char* name, const QString& value)
{
    QWidget* c = child<QWidget>(w, name);
    if (auto* e = qobject_cast<QLineEdit*>(c)) e->setText(value);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(c)) p->setPlainText(value);
    else qFatal("control %s takes no text", name);
}

// The control's own enabled and visible settings, whatever its parents.
inline bool ownEnabled(const QWidget* c) { return !c->testAttribute(Qt::WA_ForceDisabled); }
inline bool ownEnabled(QWidget* w, const char* name) { return ownEnabled(child<QWidget>(w, name)); }
inline bool shown(const QWidget* c)
{
    return !(c->testAttribute(Qt::WA_WState_ExplicitShowHide) && c->testAttribute(Qt::WA_WState_Hidden));
}
inline bool shown(QWidget* w, const char* name) { return shown(child<QWidget>(w, name)); }

// The entries of a combo box, in order.
inline QStringList entries(QWidget* w, const char* name)
{
    auto* c = child<QComboBox>(w, name);
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// Selects the combo box entry with that text.
inline void choose(QWidget* w, const char* name, const QString& entry)
{
    auto* c = child<QComboBox>(w, name);
    c->setCurrentIndex(c->findText(entry));
}

// While it lives, every message stands as a modal box in front of the active window until Enter
// closes it, as on a desktop; `meanwhile` runs once, while the first one stands (a button let go).
class StandingMessages {
public:
    explicit StandingMessages(RecordingMessages& messages, std::function<void()> meanwhile = {}) : m_messages(messages)
    {
        messages.whileShown = [meanwhile = std::move(meanwhile)](const RecordedMessage& m) mutable {
            QWidget* window = QApplication::activeWindow();
            QMessageBox box(QMessageBox::NoIcon, m.title, m.text, QMessageBox::Ok, window);
            QTimer::singleShot(0, &box, [&] {
                if (const std::function<void()> once = std::exchange(meanwhile, nullptr))
                    once();
                QTest::keyClick(&box, Qt::Key_Enter);
            });
            box.exec();
            // A desktop gives the window under the message its activation back; offscreen does not.
            if (window)
                window->activateWindow();
        };
    }
    ~StandingMessages() { m_messages.whileShown = nullptr; }
    StandingMessages(const StandingMessages&) = delete;
    StandingMessages& operator=(const StandingMessages&) = delete;

private:
    RecordingMessages& m_messages;
};

// A click made the way a user holds it through a message: the press on `target`, every message
// that press brings up standing as a modal box until Enter closes it, then the release over
// `target`. With `releaseWhileShown` the button is let go while the first message stands, as a
// quick click is: the window under the message never hears of that release.
inline void ClickPressEnter(QWidget* target, RecordingMessages& messages, bool releaseWhileShown = false)
{
    bool released = false;
    StandingMessages standing(messages, [&] {
        if (releaseWhileShown) {
            QTest::mouseRelease(target, Qt::LeftButton);
            released = true;
        }
    });
    QTest::mousePress(target, Qt::LeftButton);
    if (!released)
        QTest::mouseRelease(target, Qt::LeftButton);
}

// One notch of the mouse wheel over the middle of `control` (up for 1, down for -1), delivered as
// the window system delivers it: to the control under the pointer (or the part of it there), which
// takes the focus first when its focus policy takes the wheel.
inline void WheelNotch(QWidget* control, int notches)
{
    const QPoint middle = control->rect().center();
    QWidget* under = control->childAt(middle);
    if (!under)
        under = control;
    const QPointF local = under->mapFrom(control, middle);
    QWheelEvent wheel(local, under->mapToGlobal(local), QPoint(), QPoint(0, 120 * notches), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // Straight to notify, as Qt Test sends its mouse events to widgets: sendEvent would mark the
    // event as the program's own, which gives no focus.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    QApplication::instance()->notify(under, &wheel);
}

} // namespace mendora::test
