#pragma once
// The one writer's right on a connection (Database::WriterScope), opened by the writer of Tran's
// rows (session/TranRows) and by the records it keeps beside them (session/LineNumbers,
// session/PartyBuckets) at their entry points, and by no other file: the layering test names the
// files that may name it, and nothing in tests or benchmarks does.
#include "platform/Database.h"

#include <memory>
#include <vector>

namespace mendora {

struct TranRowsKey {
    static WriterKey key() { return WriterKey(); }
};

// While it lives, the connection may store, remove and place Tran rows and write the records kept
// beside them.
class TranWriting {
public:
    explicit TranWriting(Database& db) : m_scope(db, TranRowsKey::key()), m_db(&db), m_outer(t_open) { t_open = this; }
    ~TranWriting() { t_open = m_outer; }
    TranWriting(const TranWriting&) = delete;
    TranWriting& operator=(const TranWriting&) = delete;

    // Whether one is open on the connection (on this thread, where its writing runs).
    static bool open(const Database& db)
    {
        for (const TranWriting* w = t_open; w; w = w->m_outer)
            if (w->m_db == &db)
                return true;
        return false;
    }

private:
    Database::WriterScope m_scope;
    const Database* m_db;
    const TranWriting* m_outer;
    static inline thread_local const TranWriting* t_open = nullptr;
};

// The statement the connection keeps for `sql`, a text that lives as long as the program (a
// literal), asked for at every row the writer stores: while a TranWriting is open on the
// connection, found again by the text's address instead of by hashing the text. Only the kept
// statement is remembered (not held): one the connection gives up, or forgets with its schema, is
// asked for again. Outside the right, asked for as any other.
inline std::shared_ptr<KeptStatement> KeptWhileWriting(Database& db, const QString& table, const char* sql, int parameters)
{
    if (!TranWriting::open(db))
        return db.keptStatement(table, QString::fromUtf8(sql), parameters);
    struct Site {
        const char* sql;
        const Database* db;
        quint64 epoch;
        std::weak_ptr<KeptStatement> kept;
    };
    static thread_local std::vector<Site> sites;
    const quint64 epoch = db.schemaEpoch();
    for (Site& site : sites) {
        if (site.sql != sql)
            continue;
        if (site.db == &db && site.epoch == epoch)
            if (std::shared_ptr<KeptStatement> kept = site.kept.lock())
                return kept;
        std::shared_ptr<KeptStatement> kept = db.keptStatement(table, QString::fromUtf8(sql), parameters);
        site = Site{sql, &db, epoch, kept};
        return kept;
    }
    std::shared_ptr<KeptStatement> kept = db.keptStatement(table, QString::fromUtf8(sql), parameters);
    sites.push_back(Site{sql, &db, epoch, kept});
    return kept;
}

} // namespace mendora
