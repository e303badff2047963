#pragma once
// The engine's connection of a Database, for a test or benchmark that counts the engine's steps
// or fills a baseline through the C API. The program itself never reaches it outside the
// database layer.
#include "platform/Database.h"

namespace mendora {

class DatabaseTestAccess {
public:
    static sqlite3* handle(const Database& db) { return db.handle(); }
};

} // namespace mendora
