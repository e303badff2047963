#pragma once
// The one writer's right on a connection (Database::WriterScope), opened by the writer of Tran's
// rows (session/TranRows) and by the records it keeps beside them (session/LineNumbers,
// session/PartyBuckets) at their entry points, and by no other file: the layering test names the
// files that may name it, and nothing in tests or benchmarks does.
#include "platform/Database.h"

namespace mendora {

struct TranRowsKey {
    static WriterKey key() { return WriterKey(); }
};

// While it lives, the connection may store, remove and place Tran rows and write the records kept
// beside them.
class TranWriting {
public:
    explicit TranWriting(Database& db) : m_scope(db, TranRowsKey::key()) {}

private:
    Database::WriterScope m_scope;
};

} // namespace mendora
