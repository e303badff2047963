#pragma once
// A window manager's frames in GUI tests: the offscreen platform draws none of its own, so a test
// that checks what a user sees of a window on the screen installs this model of openbox as it frames
// windows on Xvfb with the DejaVu fonts (its _NET_FRAME_EXTENTS read there: left, right, top,
// bottom 1, 1, 20, 1 around a window of a fixed size, and 1, 1, 20, 5 around one the user can
// resize, whose foot carries a grip). As a real window manager, it frames a window only once it is
// shown, where the program moved the frame to.
//
//   OpenboxFrames frames;                 // installed while it lives
//   window.show();
//   QRect onScreen = frames.frame(&window);
#include "platform/GuiServices.h"

#include <QRect>
#include <QWidget>

namespace mendora::test {

class OpenboxFrames : public WindowFrames {
public:
    OpenboxFrames() { installWindowFrames(this); }
    ~OpenboxFrames() override { installWindowFrames(nullptr); }
    OpenboxFrames(const OpenboxFrames&) = delete;
    OpenboxFrames& operator=(const OpenboxFrames&) = delete;

    QMargins drawn(const QWidget* w) const override
    {
        if (!w->isWindow() || !w->isVisible() || w->windowFlags().testFlag(Qt::FramelessWindowHint))
            return {};
        switch (w->windowType()) {
        case Qt::Popup:
        case Qt::ToolTip:
        case Qt::SplashScreen:
            return {};
        default:
            break;
        }
        return QMargins(1, 20, 1, w->minimumSize() == w->maximumSize() ? 1 : 5);
    }

    // The frame on the screen: where the program placed it (a window's pos() is its frame's), as
    // large as the window and what is drawn around it.
    QRect frame(const QWidget* w) const { return QRect(w->pos(), w->size().grownBy(drawn(w))); }
    // Where the window's own area stands on the screen, inside that frame.
    QPoint origin(const QWidget* w) const { return w->pos() + QPoint(drawn(w).left(), drawn(w).top()); }
};

} // namespace mendora::test
