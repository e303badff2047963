/*
 * Builds a working database for a test by copying the home's base.sys and opening the copy in the
 * session. Rows go through the session's database, or through a separate OtherProgram connection
 * for tables WrittenByTheOneWriter names. A live Batch sends every row into one open transaction
 * of its own connection, committed when it ends. DumpTable turns a table back into text lines a
 * test can compare.
 */
#include "FixtureDb.h"
#include "OtherProgram.h"
#include <QFile>
#include <stdexcept>

namespace mendora::test {

FixtureDb::FixtureDb(const TestHome& home, Session& session, const QString& formNo, const QString& fyText,
                     const QString& quarter, const QString& name)
    : m_session(session), m_path(home.file(name))
{
    // Any earlier copy is removed first, since QFile::copy does not overwrite an existing file.
    QFile::remove(m_path);
    if (!QFile::copy(home.masterPath(), m_path))
        throw std::runtime_error("cannot copy base.sys");
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QString error;
    if (!session.g_WorkDb.open(m_path, &error))
        throw std::runtime_error(error.toStdString());
    session.g_WorkDbName = m_path;
    session.setIdentity(formNo, fyText, quarter);
}

FixtureDb& FixtureDb::row(const QString& table, const ColumnValues& values)
{
    // An open Batch takes every row, whatever its table, so all of them share its transaction.
    if (m_batch)
        m_batch->insert(table, values);
    else if (WrittenByTheOneWriter(table))
        OtherProgram(db()).insert(table, values);
    else
        db().insert(table, values);
    return *this;
}

FixtureDb::Batch::Batch(FixtureDb& fx) : m_fx(fx), m_other(std::make_unique<OtherProgram>(fx.db()))
{
    m_other->exec(QStringLiteral("BEGIN"));
    m_fx.m_batch = m_other.get();
}

FixtureDb::Batch::~Batch()
{
    // Cleared before the commit, so no further row reaches the closing connection; a failed commit
    // ends the test program.
    m_fx.m_batch = nullptr;
    try {
        m_other->exec(QStringLiteral("COMMIT"));
    } catch (const std::exception& e) {
        qFatal("The fixture's rows were not stored: %s", e.what());
    }
}

FixtureDb& FixtureDb::sql(const QString& statement, const QVariantList& binds)
{
    db().exec(statement, binds);
    // The statement may change a table's columns, so the cached schema is dropped after each one.
    db().invalidateSchema();
    return *this;
}

QStringList DumpTable(Database& db, const QString& table, const QString& orderBy, const QStringList& columns)
{
    QStringList out;
    QString sql = QStringLiteral("SELECT %1 FROM %2")
                      .arg(columns.isEmpty() ? QStringLiteral("*") : columns.join(QStringLiteral(", ")), SqlName(table));
    if (!orderBy.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orderBy;
    RowCursor q(db, sql);
    while (q.next()) {
        QStringList cells;
        for (int i = 0; i < q.columnCount(); ++i) {
            QVariant v = q.value(i);
            // For example, a row with id 3 and a null name becomes "id=3|name=<null>".
            cells.append(q.columnNames().at(i) + QLatin1Char('=') + (v.isNull() ? QStringLiteral("<null>") : v.toString()));
        }
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

} // namespace mendora::test
