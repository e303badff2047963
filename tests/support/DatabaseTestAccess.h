#pragma once
// The engine's connection of a Database, for a test or benchmark that counts the engine's steps
// or fills a baseline through the C API. The program itself never reaches it outside the
// database layer.
#include "platform/Database.h"

namespace mendora {

class DatabaseTestAccess {
public:
    static sqlite3* handle(const Database& db) { return db.handle(); }

    // While it lives, a ProgramFault is kept here instead of stopping the program: for a test that
    // plants a fault of the program to see it found.
    class ExpectedFaults {
    public:
        ExpectedFaults() : m_previous(Database::s_expectedFaults) { Database::s_expectedFaults = &m_faults; }
        ~ExpectedFaults() { Database::s_expectedFaults = m_previous; }
        ExpectedFaults(const ExpectedFaults&) = delete;
        ExpectedFaults& operator=(const ExpectedFaults&) = delete;
        // The faults told since the last take.
        QStringList take() { return std::exchange(m_faults, QStringList()); }

    private:
        QStringList m_faults;
        QStringList* m_previous;
    };
};

} // namespace mendora
