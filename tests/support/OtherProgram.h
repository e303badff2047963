#pragma once
// Another program writing the database file the program has open (a tool, the release before, a
// restored copy): a connection of its own, which has none of the program's hooks (the engine's
// keeping of the one writer of Tran) or functions. What it writes, the program meets where it
// reads; it is a test's one road to Tran's rows and the records beside them other than the
// program's writer. Every failure (the program holding a transaction, a statement the engine
// refuses) throws std::runtime_error.
#include "platform/Database.h"
#include <QString>
#include <QVariantList>

namespace mendora::test {

class OtherProgram {
public:
    // Opens the file `db` has open; `db` forgets the columns it knew on each change (another
    // program may alter a table).
    explicit OtherProgram(Database& db);
    ~OtherProgram();
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    // Runs the statements of `sql` in turn, the values bound to the first.
    OtherProgram& exec(const QString& sql, const QVariantList& binds = {});
    // Stores a row, each value converted for its column as the program's typed writer converts it.
    OtherProgram& insert(const QString& table, const ColumnValues& values);

private:
    Database& m_db;
    sqlite3* m_connection = nullptr;
};

} // namespace mendora::test
