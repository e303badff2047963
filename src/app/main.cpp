/*
 * Sets up the application's services and hub window registrations before any window exists, then
 * opens the splash screen over one session and runs the event loop.
 */
#include "platform/GuiServices.h"
#include "hub/HubWindows.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"
#include "hub/frmSplash.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mendora"));
    mendora::installDefaultServices();
    mendora::InstallWindowServices();
    mendora::WireHubWindows();
    mendora::Session session;
    auto* splash = new mendora::frmSplash(session);
    splash->show();
    return app.exec();
}
