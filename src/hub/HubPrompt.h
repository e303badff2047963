#pragma once
// When the hub runs its activation (the counts and the deductor type prompt): one state for the
// whole hub, moved by what happens to the hub and its windows, one step at a time. The step that
// runs the activation moves to Asking; what comes while it runs asks for no other.
//
//   const HubPromptStep step = NextHubPrompt(m_prompt, HubPromptEvent::HubActivated, facts);
//   m_prompt = step.state;   then do step.action
//
// The user is asked at most once before a window the hub opens and once after it, in that order,
// whatever order the window system delivers activations and clicks in.

namespace mendora {

enum class HubPrompt {
    Idle,           // nothing owed
    Worked,         // the user gave input in a modeless window of the hub since the last activation
    Owed,           // an activation is owed; it runs once the hub is free
    AfterReading,   // owed, once a workbook's reading has ended
    HandingOver,    // a modeless window handed over to a road of its own (the salary import)
    Asking,         // the activation runs: its prompt and Deductor Details may stand
};

enum class HubPromptEvent {
    ModelessInput,      // a press or a key in a modeless window (a modifier alone is none)
    HubActivated,       // the window system made the hub the active window
    ModelessEnded,      // a modeless window of the hub closed
    RoadStarts,         // a modeless window hands over to its road
    RoadEnds,           // the road ended: the user is back at the hub
    Asked,              // an activation asked for now (the hub's first showing, Activate()): it runs
                        // unless a workbook is being read
    ModalEnded,         // a modal window the hub opened closed: the activation runs
    CommandStarts,      // a command of the hub is about to run (it may open a window)
    Free,               // the hub may be free now: a window in front of it went, the reading ended
    ActivationEnds,     // the activation has run
    Closed,             // the hub closes
};

enum class HubPromptAction {
    None,
    Activate,       // run the activation now (the state says it runs)
    Later,          // send Free once the events waiting have run
    AwaitReading,   // send Free once the workbook's reading has ended
};

// What the hub is when the event comes.
struct HubPromptFacts {
    bool reading = false;   // a workbook is being read
    bool free = true;       // the hub is shown and no window stands in front of it
};

struct HubPromptStep {
    HubPrompt state;
    HubPromptAction action = HubPromptAction::None;
    bool operator==(const HubPromptStep&) const = default;
};

HubPromptStep NextHubPrompt(HubPrompt state, HubPromptEvent event, HubPromptFacts facts);

} // namespace mendora
