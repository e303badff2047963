#pragma once
// "Validated File" of the correction statement writer from 2010-11.
#include "writer/ValidatedFileWindow.h"

namespace mendora {

class frmCreateFileFVU3 : public ValidatedFileWindow {
    Q_OBJECT
public:
    explicit frmCreateFileFVU3(Session& session, QWidget* parent = nullptr)
        : ValidatedFileWindow(session, kNewerWriterWindow, parent) {}
    // The window that is loaded, or nullptr. It deletes itself when it closes.
    static ValidatedFileWindow* loaded() { return ValidatedFileWindow::loaded(kNewerWriterWindow); }
};

// The hub's writing run for statements from 2010-11 (see RunWriterWindow).
ValidatedFileWindow* RunCreateFileFVU3(Session& session, QWidget* parent = nullptr);

} // namespace mendora
