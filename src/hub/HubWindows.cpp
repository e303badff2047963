/*
 * Keeps two process-wide registries, one of window factories and one of correction statement
 * writers, each keyed by window name. Adding a name again replaces its entry. Looking up an
 * unknown name returns an empty function, which callers must test before calling.
 */
#include "hub/HubWindows.h"
#include <QHash>

namespace mendora {

namespace {
QHash<QString, HubWindowFactory>& factories()
{
    static QHash<QString, HubWindowFactory> map;
    return map;
}
QHash<QString, HubCreateFile>& writers()
{
    static QHash<QString, HubCreateFile> map;
    return map;
}
} // namespace

void HubWindows::add(const QString& name, HubWindowFactory factory) { factories().insert(name, std::move(factory)); }
void HubWindows::addCreateFile(const QString& name, HubCreateFile createFile) { writers().insert(name, std::move(createFile)); }
HubWindowFactory HubWindows::find(const QString& name) { return factories().value(name); }
HubCreateFile HubWindows::findCreateFile(const QString& name) { return writers().value(name); }

void HubWindows::clear()
{
    factories().clear();
    writers().clear();
}

} // namespace mendora
