/*
 * Defines the hub's two writing runs, each handing RunWriterWindow its window kind and a factory
 * that builds the matching Validated File window.
 */
#include "writer/frmCreateFile.h"
#include "writer/frmCreateFileFVU3.h"

namespace mendora {

ValidatedFileWindow* RunCreateFileFVU3(Session& session, QWidget* parent)
{
    return RunWriterWindow(session, kNewerWriterWindow, [&] { return new frmCreateFileFVU3(session, parent); });
}

ValidatedFileWindow* RunCreateFile(Session& session, QWidget* parent)
{
    return RunWriterWindow(session, kOlderWriterWindow, [&] { return new frmCreateFile(session, parent); });
}

} // namespace mendora
