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
#include <memory>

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

// A label of plain text that wraps at word boundaries where its box is narrower than its text. It
// asks for the width of its text on one line, or of `preferredChars` average characters where that
// is narrower, takes down to its least width (its longest word, or more where the caller sets a
// minimum width), and answers the height each width needs, its lines counted (with setWordWrap
// (false), its text keeps its lines at any width). Its text is shaped and measured once for each
// text and font; the height at any width is counted from those measures, and the lines are laid out
// for painting once for each width it is painted at, however often it paints or its layout asks.
class WrappingLabel : public QLabel {
public:
    explicit WrappingLabel(QWidget* parent, int preferredChars = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    // The characters it lays out for `text`: a line separator for each "\n", a blank for a tab,
    // with a buddy "&&" as "&" and the access key's "&" dropped (its character's place in
    // `underlined`), and a zero-width space where a line may break within a formula, after an
    // operator or a closing bracket as well as at blanks.
    static QString ShownText(const QString& text, bool mnemonic, int* underlined = nullptr);
    // The times its text has been shaped and laid out (measured, or laid out to paint).
    int layoutsForTest() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Laid;
    // What holds for the text at any width; and the text laid out to paint at this width (of its
    // contents).
    Laid& prepared() const;
    const Laid& laidOut(int width) const;
    // The height of the text's lines at this width, and where each line starts.
    int breakLines(int width, QList<int>* starts) const;
    int m_preferredChars;
    std::shared_ptr<Laid> m_laid;
};
// A named WrappingLabel.
WrappingLabel* MakeWrappingLabel(const QString& name, const QString& text, QWidget* parent, int preferredChars = 0);

// Controls side by side where the width gives each its least width, else one under the other: the
// row asks for the width of the controls side by side, takes down to the widest of them, and
// answers the height each width needs.
class WrappingRow : public QWidget {
public:
    explicit WrappingRow(QWidget* parent);
    void add(QWidget* w, int stretch = 0);
    // The times it has arranged its controls (to place them, or to answer a height).
    int arrangementsForTest() const;

private:
    QLayout* m_layout;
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
// An access key or shortcut of a button that a click would focus moves the focus to the button
// before it clicks it, so that the box left runs its leaving check as it does for a click, and a
// refusal ends the command there. Installed once, with the window services.
void InstallShortcutFocusesFirst();
// The rules every window of the application keeps, installed once with the other services (the
// application's start, the tests' fakes): Enter clicks the focused button, a disabled value reads,
// and an access key focuses its button first. Later calls do nothing.
void InstallWindowServices();
// A modifier pressed alone (the Alt of Alt+Tab, Shift, Ctrl): no input of its own.
bool IsModifierAlone(const QKeyEvent& key);

// Filters the keys typed into a numeric box through FilterNumericKey: only digits (and "." when
// allowed) and control keys reach the box.
void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint);

} // namespace mendora
