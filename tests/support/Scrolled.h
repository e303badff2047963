#pragma once
// A list looked through as a user scrolls it: the scroll bar moved from its top to its end in
// even steps, the list painted a few times at each, every queued call run in between.
#include "Settle.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace mendora::test {

inline void PaintWhileScrolled(QAbstractScrollArea* view, int steps, int paintsEach = 3)
{
    QScrollBar* bar = view->verticalScrollBar();
    for (int step = 0; step <= steps; ++step) {
        bar->setValue(bar->maximum() * step / steps);
        for (int paint = 0; paint < paintsEach; ++paint) {
            view->viewport()->repaint();
            Settle();
        }
    }
}

} // namespace mendora::test
