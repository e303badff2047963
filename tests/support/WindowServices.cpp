// The programs that show windows install the rules every window keeps with the fakes of the
// services, as the application installs them with its own services.
#include "Fakes.h"
#include "session/SharedWidgets.h"

namespace {
[[maybe_unused]] const bool g_windowServices = (mendora::test::g_installWindowServices = &mendora::InstallWindowServices, true);
}
