#pragma once
namespace mendora {
// Installs the core services and the widget-based message boxes, file dialogs and desktop opener.
void installDefaultServices();
}
