#include "session/TranRecords.h"
#include "platform/Database.h"

namespace mendora {

namespace {

QString L(const char* s) { return QString::fromLatin1(s); }

bool IndexAsShaped(Database& db, const RecordIndex& index)
{
    // The index by its name: on the table, unique and partial as made.
    const auto listed = db.firstRow(L("SELECT i.\"unique\" AS u, i.partial AS p FROM pragma_index_list(?) i WHERE i.name = ?"),
                                    {L(index.table), L(index.name)});
    if (!listed || listed->value(L("u")).toInt() != int(index.unique) || listed->value(L("p")).toInt() != int(index.partial))
        return false;
    QStringList columns;
    RowCursor q(db, L("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {L(index.name)});
    while (q.next())
        columns << q.value(0).toString();
    if (columns.size() != qsizetype(index.columns.size()))
        return false;
    for (size_t k = 0; k < index.columns.size(); ++k)
        if (columns[qsizetype(k)].compare(L(index.columns[k]), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

namespace {

// The judgements made, each as long as the schema it read is the database's: any change of a table
// or an index moves the schema's version on (by another program too), and a rollback, which may
// take the version back, moves the connection's schema epoch on.
struct Judged {
    const Database* db;
    quint64 epoch;
    qint64 version;
    const RecordShape* shape;
    RecordState state;
};
thread_local QList<Judged> t_judged;

RecordState JudgedShape(Database& db, const RecordShape& shape);

} // namespace

RecordState JudgeRecord(Database& db, const RecordShape& shape)
{
    // Asked before every upkeep of a record: a kept statement, not a new query each time.
    qint64 version = 0;
    {
        KeptStatement::Loan q = db.keptStatement(L("sqlite_master"), L("PRAGMA schema_version"), 0)->lend();
        if (q.next())
            version = q->cell(0).integer;
    }
    const quint64 epoch = db.schemaEpoch();
    for (const Judged& j : std::as_const(t_judged))
        if (j.db == &db && j.shape == &shape && j.version == version && j.epoch == epoch)
            return j.state;
    const RecordState state = JudgedShape(db, shape);
    t_judged.removeIf([&](const Judged& j) { return j.db == &db && j.shape == &shape; });
    t_judged.append(Judged{&db, epoch, version, &shape, state});
    return state;
}

namespace {

RecordState JudgedShape(Database& db, const RecordShape& shape)
{
    try {
        QStringList columns;
        {
            RowCursor q(db, L("SELECT lower(name) FROM pragma_table_info(?)"), {L(shape.table)});
            while (q.next())
                columns << q.value(0).toString();
        }
        if (columns.isEmpty())
            return db.tableExists(L(shape.table)) ? RecordState::Unusable : RecordState::Missing;
        for (const char* c : shape.columns)
            if (!columns.contains(L(c).toLower()))
                return RecordState::Unusable;
        for (const RecordIndex& index : shape.indexes)
            if (!IndexAsShaped(db, index))
                return RecordState::Unusable;
        return RecordState::Usable;
    } catch (const DbError& e) {
        if (!RecordUnreadable(e))
            throw;
        return RecordState::Unusable;
    }
}

} // namespace

bool RecordUnreadable(const DbError& failure)
{
    return failure.fault() == StorageFault::None || failure.fault() == StorageFault::Damaged;
}

void SetRecordAside(Database& db, const RecordShape& shape)
{
    // Whatever stands under the record's name (a table of another shape, a view) goes.
    const QString type = db.scalar(L("SELECT type FROM sqlite_master WHERE name = ? COLLATE NOCASE AND type IN ('table', 'view')"),
                                   {L(shape.table)})
                             .toString();
    if (type == u"view")
        db.exec(L("DROP VIEW %1").arg(SqlName(L(shape.table))));
    else if (type == u"table")
        db.exec(L("DROP TABLE %1").arg(SqlName(L(shape.table))));
    // An index of the record's name left on another table, and an index of Tran the record reads
    // that is not as it is made (a sound one is kept: it serves more than the record).
    for (const RecordIndex& index : shape.indexes)
        if (QByteArray(index.table) == shape.table || !IndexAsShaped(db, index))
            db.exec(L("DROP INDEX IF EXISTS %1").arg(SqlName(L(index.name))));
    db.invalidateSchema();
}

} // namespace mendora
