#pragma once
// A refusal, question or notice of an editor's checks, and how it is shown: the checks return
// messages, the window (or a test's presenter) shows them.
#include "platform/Services.h"
#include <QString>
#include <functional>

namespace mendora {

struct ValidationMessage {
    QString text;
    QString title = kDefaultTitle;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool operator==(const ValidationMessage&) const = default;
};

// Shows a question or notice and returns the answer (Yes/No for questions).
using ValidationPresenter = std::function<MsgAnswer(const ValidationMessage&)>;
// The default presenter: ShowMessage through the installed services.
MsgAnswer ShowValidationMessage(const ValidationMessage& m);

} // namespace mendora
