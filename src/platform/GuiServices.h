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
// platform's back.
const WindowFrames& windowFrames();
void installWindowFrames(const WindowFrames* frames);

// Installs the core services and the widget-based message boxes, file dialogs and desktop opener.
void installDefaultServices();
// Enter (Return or the keypad's Enter) on a focused button clicks it, in every window of the
// application, as Space does; and no text box takes a typed "^" (the statement files' field
// separator). Installed once; later calls do nothing.
void InstallEnterClicksFocusedButton();
// The application's palette: the text of a disabled box, list or label reads at 4.5:1 or more
// against its own grey background. Installed once; later calls do nothing.
void InstallLegibleDisabledText();
}
