#pragma once
// Builds fixture working databases in code: a copy of the test home's base.sys, opened in a
// Session, with rows added through the typed writer (Tran's as another program adds them).
#include "platform/Database.h"
#include "session/Session.h"
#include "TestHome.h"
#include "OtherProgram.h"
#include <QString>
#include <memory>

namespace mendora::test {

class FixtureDb {
public:
    // Copies base.sys to <home>/<name> and opens it as session.g_WorkDb; sets the identity.
    FixtureDb(const TestHome& home, Session& session, const QString& formNo, const QString& fyText,
              const QString& quarter, const QString& name = QStringLiteral("fixture-C.data"));
    Database& db() { return m_session.g_WorkDb; }
    // A typed insert; a row of Tran (or of a record beside it) as another program stores it
    // (OtherProgram): the program's writer alone stores rows there.
    FixtureDb& row(const QString& table, const ColumnValues& values);
    FixtureDb& sql(const QString& statement, const QVariantList& binds = {});
    QString path() const { return m_path; }

    // While it lives, every row the fixture stores goes in one transaction of another program's,
    // committed at its end: many rows for one commit, as a transaction of the program's own gives
    // them (beside which another program cannot write).
    class Batch {
    public:
        explicit Batch(FixtureDb& fx);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        FixtureDb& m_fx;
        std::unique_ptr<OtherProgram> m_other;
    };

private:
    Session& m_session;
    QString m_path;
    OtherProgram* m_batch = nullptr;
};

// Dumps a table as text lines ("col=value|col=value", "<null>" for Null), rows ordered by the given
// SQL order; `columns`: those columns only (any expression SQLite takes, rowid among them).
QStringList DumpTable(Database& db, const QString& table, const QString& orderBy = QString(),
                      const QStringList& columns = {});

} // namespace mendora::test
