#include "hub/HubPrompt.h"

namespace mendora {

HubPromptStep NextHubPrompt(HubPrompt state, HubPromptEvent event, HubPromptFacts facts)
{
    using P = HubPrompt;
    using A = HubPromptAction;
    // An activation due now runs, unless a reading or (for what is owed) a window in front holds it.
    const auto due = [&](bool held) -> HubPromptStep {
        if (facts.reading)
            return {P::AfterReading, state == P::AfterReading ? A::None : A::AwaitReading};
        if (held && !facts.free)
            return {P::Owed};   // the window in front going sends Free
        return {P::Asking, A::Activate};
    };
    switch (event) {
    case HubPromptEvent::ModelessInput:
        return {state == P::Idle ? P::Worked : state};
    case HubPromptEvent::HubActivated:
        // Back from a modeless window worked in; from a message box, another program or a window
        // that closed nothing is owed. What is owed already is looked at again: the hub is in use.
        if (state == P::Worked || state == P::Owed)
            return {P::Owed, A::Later};
        return {state};
    case HubPromptEvent::ModelessEnded:
        if (state == P::Idle || state == P::Worked)
            return {P::Owed, A::Later};
        return {state};
    case HubPromptEvent::RoadStarts:
        return {P::HandingOver};
    case HubPromptEvent::RoadEnds:
        if (state == P::HandingOver)
            return {P::Owed, A::Later};
        return {state};
    case HubPromptEvent::Asked:
        // The activation running answers what is asked meanwhile; a road's end brings its own.
        if (state == P::Asking || state == P::HandingOver)
            return {state};
        return due(false);
    case HubPromptEvent::ModalEnded:
        // A road handing over stays so while the activation runs; its end brings its own.
        if (state == P::Asking)
            return {state};
        return {state == P::HandingOver ? state : P::Asking, A::Activate};
    case HubPromptEvent::CommandStarts:
        // What is owed is asked before the command's window: the user is back at the hub.
        if (state == P::Worked || state == P::Owed)
            return due(true);
        return {state};
    case HubPromptEvent::Free:
        if (state == P::Owed || state == P::AfterReading)
            return due(true);
        return {state};
    case HubPromptEvent::ActivationEnds:
        return {state == P::Asking ? P::Idle : state};
    case HubPromptEvent::Closed:
        return {P::Idle};
    }
    return {state};
}

} // namespace mendora
