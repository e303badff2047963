#pragma once
#include <QMargins>

class QWidget;

namespace mendora {

// The title bar and borders the window manager draws around a top-level window. The platform
// knows them only once the window manager has framed the shown window; a test installs a model of
// one (tests/support/DrawnFrames.h).
class WindowFrames {
public:
    virtual ~WindowFrames() = default;
    // What is drawn around `window` now: null margins while nothing is (the window not yet shown
    // and framed, or a window manager that draws none).
    virtual QMargins drawn(const QWidget* window) const = 0;
};
// The installed frames: the platform's unless a test installed its own; nullptr puts the
// platform's back. The frames seen drawn before are forgotten with the source that drew them.
const WindowFrames& windowFrames();
void installWindowFrames(const WindowFrames* frames);
// A window the user cannot resize: it declares a fixed border (Qt::MSWindowsFixedSizeDialogHint).
bool HasFixedBorder(const QWidget* window);
// What the installed frames draw around `window` now; a frame drawn is kept as the one the window
// manager draws around windows of its kind (a fixed border or not: window managers draw them
// differently, a grip along the foot of a resizable one, for instance).
QMargins DrawnFrame(const QWidget* window);
// The frame last seen drawn around a window of that kind; null margins while none was.
QMargins SeenFrame(bool fixedBorder);

// Installs the core services and the widget-based message boxes, file dialogs and desktop opener.
// (The rules of the windows are installed with them: InstallWindowServices.)
void installDefaultServices();
// Enter (Return or the keypad's Enter) on a focused button clicks it, in every window of the
// application, as Space does; and no text box takes a typed "^" (the statement files' field
// separator). Installed once; later calls do nothing.
void InstallEnterClicksFocusedButton();
// The application's palette: the text of a disabled box, list or label reads at 4.5:1 or more
// against its own grey background. Installed once; later calls do nothing.
void InstallLegibleDisabledText();
}
