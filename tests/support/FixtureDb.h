#pragma once
// Builds fixture working databases in code: a copy of the test home's base.sys, opened in a
// Session, with rows added through the typed writer.
#include "platform/Database.h"
#include "session/Session.h"
#include "TestHome.h"
#include <QString>

namespace mendora::test {

class FixtureDb {
public:
    // Copies base.sys to <home>/<name> and opens it as session.g_WorkDb; sets the identity.
    FixtureDb(const TestHome& home, Session& session, const QString& formNo, const QString& fyText,
              const QString& quarter, const QString& name = QStringLiteral("fixture-C.data"));
    Database& db() { return m_session.g_WorkDb; }
    FixtureDb& row(const QString& table, const ColumnValues& values);   // typed insert
    FixtureDb& sql(const QString& statement, const QVariantList& binds = {});
    QString path() const { return m_path; }
private:
    Session& m_session;
    QString m_path;
};

// Dumps a table as text lines ("col=value|col=value", "<null>" for Null), rows ordered by the given
// SQL order; `columns`: those columns only (any expression SQLite takes, rowid among them).
QStringList DumpTable(Database& db, const QString& table, const QString& orderBy = QString(),
                      const QStringList& columns = {});

} // namespace mendora::test
