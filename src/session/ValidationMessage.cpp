/*
 * Shows an editor's check message through ShowMessage, the default presenter.
 */
#include "session/ValidationMessage.h"

namespace mendora {

// Returns ShowMessage's answer unchanged, passing text, title, icon and buttons.
MsgAnswer ShowValidationMessage(const ValidationMessage& m) { return ShowMessage(m.text, m.title, m.icon, m.buttons); }

} // namespace mendora
