#pragma once
// The windows the hub opens, by name (see hub/HubRouting.h for the names). An area makes its
// window reachable from the hub by registering a factory in WireHubWindows (HubWiring.cpp);
// a name without a factory opens nothing.
#include <QString>
#include <functional>

class QWidget;

namespace mendora {

class Session;

// Builds the window; the hub shows it (modal or modeless as the routing says) and deletes it
// when it closes. Returning nullptr opens nothing.
using HubWindowFactory = std::function<QWidget*(Session& session, QWidget* hub)>;

// Writes the correction statement (the writer's CreateFile); sets session.g_BatchCount.
using HubCreateFile = std::function<void(Session& session)>;

class HubWindows {
public:
    static void add(const QString& name, HubWindowFactory factory);
    static void addCreateFile(const QString& name, HubCreateFile createFile);
    static HubWindowFactory find(const QString& name);
    static HubCreateFile findCreateFile(const QString& name);
    static void clear();
};

// Registers every window that exists (called once by main).
void WireHubWindows();

} // namespace mendora
