/*
 * Names the application, installs the default services and wires the hub windows, then shows the
 * splash on a new session and runs the event loop.
 */
#include "platform/GuiServices.h"
#include "shell/HubWindows.h"
#include "shell/Session.h"
#include "shell/frmSplash.h"
#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Mendora"));
    mendora::installDefaultServices();
    mendora::WireHubWindows();
    mendora::Session session;
    auto* splash = new mendora::frmSplash(session);
    splash->show();
    return app.exec();
}
