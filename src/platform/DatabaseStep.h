#pragma once
// What the database layer's files share about a statement on the handle: the failure of a step,
// said by its fault, and the cells of the current row.
#include "platform/Database.h"
#include <sqlite3.h>

namespace mendora {

// Kept statements at most, of each kind; beyond that the kept ones are dropped (those of execKept
// are all finished; a typed one on loan stays).
constexpr qsizetype kKeptStatements = 64;

// A failed step of a statement on the handle, with the fault of its result code.
DbError StepFailure(sqlite3* h, const QString& text);
// A failure in the engine's words (SQLite's text and the statement), with its fault.
DbError EngineFailure(sqlite3* h, const QString& text, StorageFault fault);

// A column of a statement's current row as the database holds it. The column's value is taken
// once and read without the connection's lock: a connection is used by the thread that opened it
// alone.
inline DbValue StatementCell(sqlite3_stmt* stmt, int column)
{
    DbValue c;
    sqlite3_value* v = sqlite3_column_value(stmt, column);
    switch (sqlite3_value_type(v)) {
    case SQLITE_NULL:
        break;
    case SQLITE_INTEGER:
        c.kind = DbValue::Integer;
        c.integer = sqlite3_value_int64(v);
        break;
    case SQLITE_FLOAT:
        c.kind = DbValue::Real;
        c.real = sqlite3_value_double(v);
        break;
    case SQLITE_BLOB:
        c.kind = DbValue::Blob;
        c.bytes = static_cast<const char*>(sqlite3_value_blob(v));
        c.size = sqlite3_value_bytes(v);
        break;
    default:
        c.kind = DbValue::Text;
        c.bytes = reinterpret_cast<const char*>(sqlite3_value_text(v));
        c.size = sqlite3_value_bytes(v);
        break;
    }
    return c;
}

} // namespace mendora
