/*
 * Opens a second SQLite connection to the file a Database has open and runs statements on it
 * directly through the C API, binding values by their Qt type. insert converts each value with the
 * Database's own column conversion, builds the statement with InsertSql and runs it through exec.
 * The destructor closes the connection and makes the Database drop its cached schema.
 */
#include "OtherProgram.h"
#include <QFile>
#include <sqlite3.h>
#include <stdexcept>

namespace mendora::test {

OtherProgram::OtherProgram(Database& db) : m_db(db)
{
    // The handle is read for its error and closed even on failure, as SQLite may return one then.
    if (sqlite3_open_v2(QFile::encodeName(db.path()).constData(), &m_connection, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const std::string why = sqlite3_errmsg(m_connection);
        sqlite3_close(m_connection);
        throw std::runtime_error("another program cannot open " + db.path().toStdString() + ": " + why);
    }
}

OtherProgram::~OtherProgram()
{
    sqlite3_close(m_connection);
    m_db.invalidateSchema();
}

namespace {

void Bind(sqlite3_stmt* stmt, int k, const QVariant& value)
{
    // Values pass through Database::bindable first. Doubles and floats bind as REAL, the four
    // integer types as 64-bit INTEGER, and anything else as UTF-8 text, which SQLITE_TRANSIENT
    // makes SQLite copy before the local array goes.
    const QVariant v = Database::bindable(value);
    if (v.isNull())
        sqlite3_bind_null(stmt, k);
    else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        sqlite3_bind_double(stmt, k, v.toDouble());
    else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
             || v.typeId() == QMetaType::ULongLong)
        sqlite3_bind_int64(stmt, k, v.toLongLong());
    else {
        const QByteArray text = v.toString().toUtf8();
        sqlite3_bind_text(stmt, k, text.constData(), int(text.size()), SQLITE_TRANSIENT);
    }
}

} // namespace

OtherProgram& OtherProgram::exec(const QString& sql, const QVariantList& binds)
{
    const QByteArray text = sql.toUtf8();
    const char* next = text.constData();
    bool first = true;
    // Each pass prepares one statement at `next` and moves on to its tail, so "BEGIN; INSERT ..."
    // runs as two statements; a blank or comment-only piece prepares to a null stmt and is
    // skipped.
    while (next && *next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        int rc = sqlite3_prepare_v2(m_connection, next, -1, &stmt, &tail);
        next = tail;
        if (rc == SQLITE_OK && stmt) {
            // The binds go only to the first real statement; later ones run unbound.
            if (first)
                for (int i = 0; i < binds.size(); ++i)
                    Bind(stmt, i + 1, binds[i]);
            first = false;
            // Rows a statement yields are stepped through and dropped.
            while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
            }
        }
        sqlite3_finalize(stmt);
        // A failed prepare or step throws after finalizing, so the statements after it never run.
        if (rc != SQLITE_OK && rc != SQLITE_DONE)
            throw std::runtime_error("another program's statement failed: " + std::string(sqlite3_errmsg(m_connection)) + " ["
                                     + sql.toStdString() + "]");
    }
    return *this;
}

OtherProgram& OtherProgram::insert(const QString& table, const ColumnValues& values)
{
    QStringList columns;
    QVariantList binds;
    for (const auto& [column, value] : values) {
        columns << column;
        binds << m_db.convertForColumn(table, column, value);
    }
    return exec(InsertSql(table, columns), binds);
}

} // namespace mendora::test
