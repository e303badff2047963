#pragma once
// The shared routines that work on widgets.
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QBoxLayout>
#include <QWidget>
#include <functional>

class QAbstractButton;
class QFocusEvent;
class QKeyEvent;

namespace mendora {

// How Enter treats a button: pressed only while it has the focus, or as the dialog decides
// (a QDialog's buttons then take Enter as its default button does).
enum class EnterPress { WhenFocused, AsDialogDecides };

// The wait cursor for as long as it lives.
struct WaitCursor {
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// A widget of type T with its object name.
template <typename T> T* MakeNamed(const QString& name, QWidget* parent)
{
    T* w = new T(parent);
    w->setObjectName(name);
    return w;
}

// A named button with its caption (and tooltip, when given).
QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, const QString& tip = QString(),
                        EnterPress enter = EnterPress::WhenFocused);
// A named label. Plain text shows as it is ("<" and all); Qt::AutoText lets a caption be rich text.
QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, Qt::TextFormat format = Qt::PlainText);

// Places the window at the centre of the available area of the screen that holds the window
// opening it (the hub), and never larger than that area: a window not yet sized takes the size
// its layout asks for, within the area. A window that asks for more than the area gets the area's
// size, the content of its ScrollingContent scrolling; a window of a fixed size keeps the size it
// is given. Call it once the window's controls are built.
void CenterForm(QWidget* form);

// Shows `text` in `note`, a word-wrapped label in its window's layout (hidden when the text is
// empty), and gives the window the height the layout needs for it at the window's width, within
// the screen's available area: a window of a fixed size keeps its width and takes that height; any
// other grows to it.
void ShowNote(QLabel* note, const QString& text);

// A frameless scroll area around a window's content: the window asks for the content's whole
// size, or as much of it as its screen leaves (CenterForm), and then the content scrolls, with
// the box that takes the focus always scrolled into view. The window's commands stand outside it,
// so that they stay in view.
class FittingScrollArea : public QScrollArea {
public:
    using QScrollArea::QScrollArea;
    QSize sizeHint() const override;
    // At most this size, scroll bars included: what the screen leaves it.
    void setLimit(const QSize& limit);

private:
    QSize m_limit;
};
QScrollArea* ScrollingContent(QWidget* content, QWidget* parent);
// Scrolls the views that hold the box until it shows whole, as far as they can: the box that
// takes the focus is brought into view this way, and so is the box a refusal concerns, wherever
// the focus goes after it.
void BringIntoView(QWidget* box);
// Controls side by side where the width allows, else one under the other: the row asks for
// the width of the controls side by side and takes down to the widest of them.
class WrappingRow : public QWidget {
public:
    explicit WrappingRow(QWidget* parent);
    void add(QWidget* w, int stretch = 0);
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QBoxLayout* m_box;
};
// A frame that stands over other controls of its window (outside the layouts, or in a layout
// cell over other rows): while it is shown, the controls it covers (their middle under it, the
// frame in front of them) take no focus, so that Tab and Shift+Tab never stop on what cannot be
// seen. Each takes the focus as before once the frame hides or moves off it.
void CoverControls(QWidget* frame);
// True (and a message, focus) when the box is empty: caption + " Can not Be Empty", title "vAvo".
bool RequireText(QLineEdit* box, const QString& caption);
int FindComboIndex(const QComboBox* combo, const QString& value, bool byItemData);
void FillMinistryList(QComboBox* combo);
// The spreadsheet wizard's window icon, which the challan import window shows too. Built into the
// program: reading it loads no window.
QIcon WelcomeIcon();

} // namespace mendora

namespace mendora {

// Esc belongs to the window, which cancels or closes with it (or ignores it): a box's typing rule
// never judges it as a typed character.
bool IsWindowKey(const QKeyEvent& key);

// Whether a box's loss of the focus is a move to another control of its own window, the only one
// that runs the box's leaving check. It is none when the window closes or another window or
// application takes the focus, when the program hides or closes the box (or the frame that holds
// it), and when the focus goes to a command that closes the window or drops the entry
// (MarkClosingCommand): nothing typed there is kept, so nothing is checked.
//   if (event->type() == QEvent::FocusOut && LeftWithinWindow(box, *static_cast<QFocusEvent*>(event)))
//       runTheLeavingCheck();
bool LeftWithinWindow(const QWidget* box, const QFocusEvent& event);
// A command whose press closes the window or drops the entry open in it (Exit, Cancel).
void MarkClosingCommand(QAbstractButton* command);
// Called by every box's leaving check that refuses what the box holds, with the box's loss of the
// focus: the gesture that moved the focus does nothing else, wherever it landed, and the focus
// comes back to the box. A press (a double-click, a wheel notch over a control that takes the
// focus by the wheel, a pen or a finger) reaches no control, nor does what follows of its gesture
// until the user's next one: moves, release, double-click, the context menu of a right press
// (nothing is clicked, chosen, turned, opened or saved). A key (Tab, an access key) has done its
// part once the focus has moved. The control the gesture had given the focus to loses it unseen by
// LeftWithinWindow, so that its own leaving rules (a check, a move on to another control) do not
// run the box's check a second time. No caller gives the focus back itself.
void EndGestureAfterRefusal(QWidget* box, const QFocusEvent& leaving);
// A press on `area` (a control that holds `box`, whose presses move no focus out of it while the
// window is not active) runs the box's leaving check `leave` as leaving it would; when `leave`
// refuses (false), the press and what follows of its gesture do nothing else, and the focus stays
// in the box.
void LeaveOnPress(QWidget* area, QWidget* box, std::function<bool()> leave);
// Every window calls it as it loads (CenterForm does): an access key or shortcut of a button that a
// click would focus moves the focus to the button before it clicks it, so that the box left runs
// its leaving check as it does for a click, and a refusal ends the command there.
void InstallShortcutFocusesFirst();
// A modifier pressed alone (the Alt of Alt+Tab, Shift, Ctrl): no input of its own.
bool IsModifierAlone(const QKeyEvent& key);

// Filters the keys typed into a numeric box through FilterNumericKey: only digits (and "." when
// allowed) and control keys reach the box.
void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint);

} // namespace mendora
