#pragma once
// What a GUI test looks at once a step has run through, counted by events, never by the clock: the
// reads the step started in the background end, then every event and queued call
// waiting runs (window activations and focus changes included), and what those queue in turn. A
// test may then check what did not happen, on a fast machine as on a slow or busy one.
#include "platform/Background.h"

#include <QCoreApplication>

namespace mendora::test {

inline void Settle()
{
    BackgroundPool()->waitForDone();
    // A queued call may queue another (an activation put off until a window closes): a few rounds.
    for (int round = 0; round < 8; ++round)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace mendora::test
