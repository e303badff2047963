#pragma once
// "Validated File" of the correction statement writer for statements up to 2009-10: the file is
// written in the older record layout, and validated by the older utility that the import chose
// (g_ValidatorJar, g_ValidatorVersion).
#include "writer/ValidatedFileWindow.h"

namespace mendora {

class frmCreateFile : public ValidatedFileWindow {
    Q_OBJECT
public:
    explicit frmCreateFile(Session& session, QWidget* parent = nullptr)
        : ValidatedFileWindow(session, kOlderWriterWindow, parent) {}
    // The window that is loaded, or nullptr. It deletes itself when it closes.
    static ValidatedFileWindow* loaded() { return ValidatedFileWindow::loaded(kOlderWriterWindow); }
};

// The hub's writing run for statements up to 2009-10 (see RunWriterWindow).
ValidatedFileWindow* RunCreateFile(Session& session, QWidget* parent = nullptr);

} // namespace mendora
