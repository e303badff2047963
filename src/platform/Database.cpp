#include "platform/Database.h"
#include "platform/DatabaseStep.h"
#include "platform/Files.h"
#include "platform/Money.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <QAtomicInt>
#include <cmath>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>
#include <cerrno>
#include <QSqlRecord>
#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

namespace mendora {

static sqlite3* HandleOf(const QSqlDriver* driver)
{
    const QVariant v = driver ? driver->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

// The last fault of the storage met on a connection of this thread (a connection is used by the
// thread that opened it alone): what took back a transaction that SQLite ended on its own.
static thread_local struct {
    sqlite3* handle = nullptr;
    StorageFault fault = StorageFault::None;
} t_lastFault;

// What the engine's hook refused last on a connection of this thread, until the failure it gives
// is made (see Database::authorize).
static thread_local struct {
    sqlite3* handle = nullptr;
    QString what;
} t_refusal;

DbError EngineFailure(sqlite3* h, const QString& text, StorageFault fault)
{
    if (h && t_refusal.handle == h && (sqlite3_errcode(h) & 0xff) == SQLITE_AUTH) {
        const QString what = std::exchange(t_refusal.what, QString());
        t_refusal.handle = nullptr;
        ProgramFault(QStringLiteral("%1, outside the writer of Tran's rows [%2]").arg(what, text));
        return DbError(QStringLiteral("Mendora did not carry out a change of the working database: %1 is left to the "
                                      "writer of the deductee rows alone, and this change came from elsewhere in the "
                                      "program (a fault of Mendora). Nothing of it was stored.")
                           .arg(what));
    }
    if (fault != StorageFault::None)
        t_lastFault = {h, fault};
    return DbError(text, fault, DbError::Words::Engine);
}

// A failed statement of the Qt driver, with the disk's refusal told from the SQLite result code
// the driver reports; the connection, whose last failure that is, adds what the code alone does
// not tell (a read from a write, the system's error).
static DbError QueryFailure(const QSqlQuery& q, const QString& sql)
{
    const QSqlError e = q.lastError();
    const int code = e.nativeErrorCode().toInt();
    sqlite3* h = HandleOf(q.driver());
    const StorageFault fault = h && (sqlite3_extended_errcode(h) & 0xff) == (code & 0xff) ? StorageFaultOfConnection(h)
                                                                                         : StorageFaultOfSqlite(code);
    return EngineFailure(h, QStringLiteral("%1 [%2]").arg(e.text(), sql), fault);
}

// A failed step of a statement on the handle, with the fault of its result code.
DbError StepFailure(sqlite3* h, const QString& text)
{
    return EngineFailure(h, text, StorageFaultOfConnection(h));
}

namespace {

// SqlName written onto the end of `sql`.
void AppendSqlName(QString& sql, const QString& identifier)
{
    sql.append(QLatin1Char('"'));
    if (identifier.contains(QLatin1Char('"')))
        sql.append(QString(identifier).replace(QLatin1Char('"'), QLatin1String("\"\"")));
    else
        sql.append(identifier);
    sql.append(QLatin1Char('"'));
}

} // namespace

QString SqlName(const QString& identifier)
{
    QString s;
    s.reserve(identifier.size() + 2);
    AppendSqlName(s, identifier);
    return s;
}

QString InsertSql(const QString& table, const QStringList& columns)
{
    // Written into one text sized for it (asked for on every save of a row).
    qsizetype size = 32 + table.size();
    for (const QString& c : columns)
        size += c.size() + 5;
    QString sql;
    sql.reserve(size);
    sql.append(QLatin1String("INSERT INTO "));
    AppendSqlName(sql, table);
    sql.append(QLatin1String(" ("));
    for (qsizetype k = 0; k < columns.size(); ++k) {
        if (k > 0)
            sql.append(QLatin1Char(','));
        AppendSqlName(sql, columns[k]);
    }
    sql.append(QLatin1String(") VALUES ("));
    for (qsizetype k = 0; k < columns.size(); ++k)
        sql.append(k > 0 ? QLatin1String(",?") : QLatin1String("?"));
    sql.append(QLatin1Char(')'));
    return sql;
}

static QAtomicInt g_connectionCounter;

// --- faults of the program, and the one writer of Tran ---------------------------------------

namespace {
Q_LOGGING_CATEGORY(lcFault, "mendora.fault", QtWarningMsg)
} // namespace

thread_local QStringList* Database::s_expectedFaults = nullptr;

void ProgramFault(const QString& what)
{
    if (QStringList* expected = Database::s_expectedFaults) {
        expected->append(what);
        return;
    }
    qCCritical(lcFault, "A fault of the program: %s", qUtf8Printable(what));
#ifndef QT_NO_DEBUG
    qFatal("A fault of the program: %s", qUtf8Printable(what));
#endif
}

namespace {

// Names as the engine gives them (ASCII), compared as SQL compares names: whatever their case.
bool Named(const char* name, const char* as) { return name && sqlite3_stricmp(name, as) == 0; }
bool RecordBesideTran(const char* table) { return table && sqlite3_strnicmp(table, "Tran", 4) == 0 && table[4] != '\0'; }
bool OfTheOneWriter(const char* table) { return Named(table, "Tran") || RecordBesideTran(table); }
// Tran's columns that place a row, which the records beside it follow.
bool PlacesRow(const char* column)
{
    for (const char* placing : {"DocNo", "Period", "DDSrNo", "PartyName", "Pan"})
        if (Named(column, placing))
            return true;
    return false;
}

} // namespace

bool WrittenByTheOneWriter(QStringView table) { return OfTheOneWriter(table.toUtf8().constData()); }

namespace {

// What a statement would do that the one writer alone does, by the engine's action: the table's name
// is the action's first argument or its second; Tran itself, or only the records beside it. A
// trigger on them is the writer's alone too, whatever database holds it (a temporary one fires on
// the working database's tables): the statements it runs are judged with the statement that fires
// it, which the writer's own would be.
struct Guarded {
    int action;
    bool tableSecond;
    bool tranItself;
    bool anyDatabase;
    const char* did;
};
constexpr Guarded kGuarded[] = {
    {SQLITE_INSERT, false, true, false, "storing a row of %1"},
    {SQLITE_DELETE, false, true, false, "removing rows of %1"},
    {SQLITE_CREATE_TABLE, false, false, false, "making the record %1"},
    {SQLITE_DROP_TABLE, false, false, false, "dropping the record %1"},
    {SQLITE_CREATE_VIEW, false, false, false, "making the record %1"},
    {SQLITE_DROP_VIEW, false, false, false, "dropping the record %1"},
    {SQLITE_ALTER_TABLE, true, false, false, "altering the record %1"},   // the database's name comes first
    {SQLITE_CREATE_INDEX, true, false, false, "indexing the record %1"},   // the index's name comes first
    {SQLITE_DROP_INDEX, true, false, false, "dropping an index of the record %1"},
    {SQLITE_CREATE_TRIGGER, true, true, true, "making a trigger on %1"},   // the trigger's name comes first
    {SQLITE_CREATE_TEMP_TRIGGER, true, true, true, "making a trigger on %1"},
    {SQLITE_DROP_TRIGGER, true, true, true, "dropping a trigger on %1"},
    {SQLITE_DROP_TEMP_TRIGGER, true, true, true, "dropping a trigger on %1"},
};

} // namespace

int Database::authorize(void* self, int action, const char* first, const char* second, const char* database, const char*)
{
    auto* db = static_cast<Database*>(self);
    if (db->m_writing > 0)
        return SQLITE_OK;
    // In the working database itself, not a temporary or attached one. A trigger's statement is
    // judged as any other: the statement that fires it is refused.
    QString what;
    if (action == SQLITE_UPDATE) {
        if (Named(database, "main") && (RecordBesideTran(first) || (Named(first, "Tran") && PlacesRow(second))))
            what = QStringLiteral("changing %1.%2").arg(QString::fromUtf8(first), QString::fromUtf8(second));
    } else {
        for (const Guarded& g : kGuarded) {
            if (g.action != action)
                continue;
            const char* table = g.tableSecond ? second : first;
            if ((g.anyDatabase || Named(action == SQLITE_ALTER_TABLE ? first : database, "main"))
                && (g.tranItself ? OfTheOneWriter(table) : RecordBesideTran(table)))
                what = QString::fromLatin1(g.did).arg(QString::fromUtf8(table));
            break;
        }
    }
    if (what.isEmpty())
        return SQLITE_OK;
    t_refusal.handle = db->handle();
    t_refusal.what = what;
    return SQLITE_DENY;
}

Database::Database()
    : m_connection(QStringLiteral("mendora-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database() { close(); }

bool Database::open(const QString& path, QString* error, StorageFault* fault, Layout layout)
{
    close();
    if (fault) *fault = StorageFault::None;
    if (!QFile::exists(path)) {
        QString why;
        errno = 0;
        if (!CreateOwnerOnlyFile(path, &why)) {
            if (fault) *fault = StorageFaultOfErrno(errno, why);
            if (error) *error = why;
            return false;
        }
    } else {
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    return openConnection(path, {}, error, fault, layout);
}

bool Database::openForReading(const QString& path, QString* error)
{
    close();
    if (!QFile::exists(path)) {
        if (error) *error = QStringLiteral("%1 is missing.").arg(path);
        return false;
    }
    return openConnection(path, QStringLiteral("QSQLITE_OPEN_READONLY"), error, nullptr, Layout::Working);
}

bool Database::openConnection(const QString& path, const QString& options, QString* error, StorageFault* fault,
                              Layout layout)
{
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    m_db.setDatabaseName(path);
    m_db.setConnectOptions(options);
    errno = 0;
    if (!m_db.open()) {
        // The driver closed the connection, and its system error with it: what is left is the
        // result code and the errno of the call that failed. An opening reads the file.
        const int why = errno;
        if (error) *error = m_db.lastError().text();
        if (fault) {
            *fault = StorageFaultOfSqlite(m_db.lastError().nativeErrorCode().toInt(), why);
            if (*fault == StorageFault::WriteFailed)
                *fault = StorageFault::ReadFailed;
        }
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_path = path;
    ++m_openings;
    registerFunctions();
    if (layout == Layout::Working)
        sqlite3_set_authorizer(handle(), &Database::authorize, this);
    QSqlQuery q(m_db);
    q.exec(QStringLiteral("PRAGMA foreign_keys = OFF"));
    // Check the file really is a database that reads (a text file opens but fails here).
    const QString check = QStringLiteral("SELECT count(*) FROM sqlite_master");
    if (!q.exec(check)) {
        const DbError failure = QueryFailure(q, check);
        if (error) *error = failure.message();
        if (fault) *fault = failure.fault();
        q = QSqlQuery();
        close();
        return false;
    }
    return true;
}

void Database::close()
{
    m_schema.clear();
    m_schemaEpoch = NewSchemaEpoch();
    for (int writer : {0, 1}) {
        m_kept[writer].clear();
        m_typed[writer].clear();
    }
    m_whenCommitted.clear();
    if (m_db.isValid()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_path.clear();
    m_depth = 0;
}

bool Database::isOpen() const { return m_db.isValid() && m_db.isOpen(); }

bool Database::readableBeside() const
{
    sqlite3* h = handle();
    return h && sqlite3_get_autocommit(h) && !m_path.isEmpty() && m_path != QLatin1String(":memory:")
           && !m_path.startsWith(QLatin1String("file:"));
}

quint64 Database::NewSchemaEpoch()
{
    static std::atomic<quint64> epochs{0};
    return ++epochs;
}

Database::DataStamp Database::dataStamp() const
{
    DataStamp stamp;
    sqlite3* h = handle();
    if (!h)
        return stamp;
    stamp.opening = m_openings;
    stamp.changes = sqlite3_total_changes64(h);
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(h, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        stamp.version = sqlite3_column_int64(stmt, 0);
        stamp.read = true;
    }
    sqlite3_finalize(stmt);
    return stamp;
}

void Database::failOnceSet(std::atomic<bool>* stop)
{
    // SQLite's progress handler: a non-zero answer interrupts the statement running.
    static constexpr auto stopped = [](void* flag) { return static_cast<std::atomic<bool>*>(flag)->load() ? 1 : 0; };
    if (sqlite3* h = handle())
        sqlite3_progress_handler(h, 1000, stopped, stop);
}

qint64 Database::lastInsertRowId() const
{
    sqlite3* h = handle();
    return h ? sqlite3_last_insert_rowid(h) : 0;
}

sqlite3* Database::handle() const
{
    return m_db.isValid() ? HandleOf(m_db.driver()) : nullptr;
}

// --- statements ----------------------------------------------------------------------------

QVariant Database::bindable(const QVariant& v)
{
    if (!v.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    switch (v.typeId()) {
    case QMetaType::QDate:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(IsoDateText(v.toDate()));
    case QMetaType::QDateTime:
        return v.isNull() ? QVariant(QMetaType(QMetaType::QString))
                          : QVariant(IsoDateTimeText(v.toDateTime()));
    case QMetaType::Bool:
        return QVariant(v.toBool() ? 1 : 0);
    default:
        break;
    }
    if (v.canConvert<Money>() && v.metaType() == QMetaType::fromType<Money>())
        return QVariant(v.value<Money>().toDouble());
    return v;
}

QSqlQuery Database::prepare(const QString& sql, const QVariantList& binds)
{
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    QSqlQuery q(m_db);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw QueryFailure(q, sql);
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, bindable(binds[i]));
    return q;
}

void Database::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = prepare(sql, binds);
    if (!q.exec())
        throw QueryFailure(q, sql);
    // To its end: a statement that gives rows fails where a read of them fails.
    while (q.next()) {
    }
    if (q.lastError().isValid())
        throw QueryFailure(q, sql);
}

namespace {

// Finishes a kept statement when its method is done with it, also when the method throws.
struct Finished {
    QSqlQuery& q;
    ~Finished() { q.finish(); }
};

} // namespace

QSqlQuery& Database::execKept(const QString& sql, const QVariantList& binds)
{
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    QHash<QString, QSqlQuery>& kept = m_kept[m_writing > 0 ? 1 : 0];
    auto it = kept.find(sql);
    if (it == kept.end()) {
        if (kept.size() >= kKeptStatements)
            kept.clear();
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw QueryFailure(q, sql);
        it = kept.insert(sql, q);
    }
    QSqlQuery& q = *it;
    for (int i = 0; i < binds.size(); ++i)
        q.bindValue(i, bindable(binds[i]));
    if (!q.exec()) {
        const DbError error = QueryFailure(q, sql);
        q.finish();
        throw error;
    }
    return q;
}

bool Database::tryExec(const QString& sql, const QVariantList& binds, QString* error)
{
    try {
        exec(sql, binds);
        return true;
    } catch (const DbError& e) {
        if (error) *error = e.message();
        return false;
    }
}

int Database::execCount(const QString& sql, const QVariantList& binds)
{
    QSqlQuery& q = execKept(sql, binds);
    Finished done{q};
    return q.numRowsAffected();
}

// After a kept statement's first step found no row: a read that failed is not the end of rows.
static void CheckEnd(const QSqlQuery& q, const QString& sql)
{
    if (q.lastError().isValid())
        throw QueryFailure(q, sql);
}

QVariant Database::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery& q = execKept(sql, binds);
    Finished done{q};
    if (q.next())
        return q.value(0);
    CheckEnd(q, sql);
    return QVariant();
}

QList<QVariantMap> Database::rows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = prepare(sql, binds);
    if (!q.exec())
        throw QueryFailure(q, sql);
    QList<QVariantMap> out;
    QSqlRecord rec = q.record();
    while (q.next()) {
        QVariantMap row;
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        out.append(row);
    }
    // A row that failed to read ends the loop as the last one does.
    if (q.lastError().isValid())
        throw QueryFailure(q, sql);
    return out;
}

std::optional<QVariantMap> Database::firstRow(const QString& sql, const QVariantList& binds)
{
    QSqlQuery& q = execKept(sql, binds);
    Finished done{q};
    if (!q.next()) {
        CheckEnd(q, sql);
        return std::nullopt;
    }
    QSqlRecord rec = q.record();
    QVariantMap row;
    for (int i = 0; i < rec.count(); ++i)
        row.insert(rec.fieldName(i), q.value(i));
    return row;
}

QStringList Database::runIgnoringErrors(const QStringList& statements)
{
    QStringList failed;
    for (const QString& s : statements) {
        QString err;
        if (!tryExec(s, {}, &err))
            failed.append(s + QStringLiteral(": ") + err);
    }
    m_schema.clear();
    m_schemaEpoch = NewSchemaEpoch();
    return failed;
}

bool Database::tableExists(const QString& table)
{
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table','view') AND lower(name) = lower(?)"),
                  {table}).toInt() > 0;
}

QList<ColumnInfo> Database::columns(const QString& table)
{
    QList<ColumnInfo> out;
    RowCursor q(*this, QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
    while (q.next())
        out.append({q.value(0).toString(), q.value(1).toString()});
    return out;
}

bool Database::columnExists(const QString& table, const QString& column)
{
    return schemaOf(table).contains(column.toLower());
}

QStringList Database::tableNames()
{
    QStringList out;
    RowCursor q(*this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
    while (q.next()) out.append(q.value(0).toString());
    return out;
}

void Database::attach(const QString& path, const QString& alias)
{
    exec(QStringLiteral("ATTACH DATABASE ? AS %1").arg(SqlName(alias)), {path});
}

void Database::detach(const QString& alias)
{
    exec(QStringLiteral("DETACH DATABASE %1").arg(SqlName(alias)));
}

void Database::copyTableFrom(const QString& alias, const QString& table)
{
    QStringList names;
    RowCursor q(*this, QStringLiteral("SELECT name FROM %1.pragma_table_info(?)").arg(SqlName(alias)), {table});
    QStringList source;
    while (q.next()) source.append(q.value(0).toString());
    for (const QString& c : source)
        if (columnExists(table, c)) names.append(SqlName(c));
    if (names.isEmpty())
        throw DbError(QStringLiteral("Table %1 has no columns to copy.").arg(table));
    const QString cols = names.join(QLatin1Char(','));
    exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3.%1").arg(SqlName(table), cols, SqlName(alias)));
}

bool Database::backupTo(const QString& path, QString* error, StorageFault* fault)
{
    if (fault) *fault = StorageFault::None;
    sqlite3* src = handle();
    if (!src) {
        if (error) *error = QStringLiteral("The database is not open.");
        return false;
    }
    // The copy is made whole beside the earlier one and takes its place only then. An empty
    // owner-only file first: SQLite keeps the mode of the file it opens, and gives it to its
    // journal too.
    FileReplacement copy(path, FileReplacement::Kind::Database);
    auto failed = [&](const QString& why, StorageFault refused) {
        copy.abandon();
        if (error) *error = why;
        if (fault) *fault = refused;
        return false;
    };
    if (!copy.create())
        return failed(copy.errorString(), copy.fault());
    sqlite3* dest = nullptr;
    int rc = sqlite3_open_v2(QFile::encodeName(copy.partPath()).constData(), &dest, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                             nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_backup* b = sqlite3_backup_init(dest, "main", src, "main");
        if (b) {
            rc = sqlite3_backup_step(b, -1);
            sqlite3_backup_finish(b);
        } else {
            rc = sqlite3_errcode(dest);
        }
    }
    const bool copied = rc == SQLITE_DONE;
    const QString why = copied ? QString() : QString::fromUtf8(sqlite3_errmsg(dest));
    const StorageFault refused = copied ? StorageFault::None : StorageFaultOfConnection(dest);
    sqlite3_close(dest);
    if (!copied)
        return failed(why, refused);
    if (!copy.commit())
        return failed(copy.errorString(), copy.fault());
    return true;
}

// --- typed writer --------------------------------------------------------------------------

const QHash<QString, ColumnInfo>& Database::schemaOf(const QString& table)
{
    const QString key = table.toLower();
    auto it = m_schema.find(key);
    if (it == m_schema.end()) {
        QHash<QString, ColumnInfo> cols;
        for (const ColumnInfo& c : columns(table))
            cols.insert(c.name.toLower(), c);
        it = m_schema.insert(key, cols);
    }
    return *it;
}

QString Database::declaredType(const QString& table, const QString& column)
{
    const auto& s = schemaOf(table);
    auto it = s.find(column.toLower());
    return it == s.end() ? QString() : it->declType;
}

QVariant Database::convertForColumn(const QString& table, const QString& column, const QVariant& value)
{
    const auto& s = schemaOf(table);
    auto it = s.find(column.toLower());
    if (it == s.end())
        throw DbError(QStringLiteral("Table %1 has no column %2.").arg(table, column));
    QVariant out;
    QString reason;
    if (!ConvertToJetType(it->type, value, &out, &reason))
        throw DbError(QStringLiteral("%1.%2: cannot store \"%3\" (%4)").arg(table, column, value.toString(), reason));
    return out;
}

void Database::insert(const QString& table, const ColumnValues& values)
{
    QStringList names, marks;
    QVariantList binds;
    for (const auto& [col, val] : values) {
        names.append(SqlName(col));
        marks.append(QStringLiteral("?"));
        binds.append(convertForColumn(table, col, val));
    }
    QSqlQuery& q = execKept(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlName(table), names.join(u','), marks.join(u',')), binds);
    q.finish();
}

int Database::update(const QString& table, const ColumnValues& values, const QString& whereSql, const QVariantList& whereBinds)
{
    QStringList sets;
    QVariantList binds;
    for (const auto& [col, val] : values) {
        sets.append(SqlName(col) + QStringLiteral(" = ?"));
        binds.append(convertForColumn(table, col, val));
    }
    binds.append(whereBinds);
    QString sql = QStringLiteral("UPDATE %1 SET %2").arg(SqlName(table), sets.join(QStringLiteral(", ")));
    if (!whereSql.isEmpty()) sql += QStringLiteral(" WHERE ") + whereSql;
    return execCount(sql, binds);
}

void Database::begin()
{
    if (m_depth == 0) {
        if (t_lastFault.handle == handle())
            t_lastFault = {};
        exec(QStringLiteral("BEGIN"));
    } else {
        // Kept: a savepoint is opened around every step that must be taken back alone.
        execCount(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    }
    ++m_depth;
}

// SQLite takes a transaction back whole on some failures (a full disk, a failed write), ending
// it: a step that ignored such a failure leaves a transaction that is no more, and the fault that
// ended it is the one to say.
void Database::throwIfTransactionLost()
{
    sqlite3* h = handle();
    if (!h || !sqlite3_get_autocommit(h))
        return;
    m_depth = 0;
    m_schema.clear();
    m_schemaEpoch = NewSchemaEpoch();
    m_whenCommitted.clear();
    const StorageFault fault = t_lastFault.handle == h ? t_lastFault.fault : StorageFault::None;
    throw DbError(QStringLiteral("The changes were taken back after a failure of the database."), fault);
}

void Database::whenCommitted(std::function<void()> step)
{
    if (m_depth == 0) {
        step();
        return;
    }
    m_whenCommitted.append({m_depth, std::move(step)});
}

void Database::commit()
{
    if (m_depth <= 0) throw DbError(QStringLiteral("No transaction to commit."));
    throwIfTransactionLost();
    // Each taken before it runs: a step may open and commit transactions of its own.
    while (m_depth == 1 && !m_whenCommitted.isEmpty())
        m_whenCommitted.takeFirst().second();
    --m_depth;
    if (m_depth > 0) {
        execCount(QStringLiteral("RELEASE sp%1").arg(m_depth));
        // Released into the transaction around it: they hold on to that one now.
        for (auto& step : m_whenCommitted)
            step.first = std::min(step.first, m_depth);
        return;
    }
    try {
        exec(QStringLiteral("COMMIT"));
    } catch (const DbError&) {
        // A commit the disk refused may leave the transaction open: it is taken back whole, so
        // that nothing of it is stored and the connection goes on as before it.
        if (m_db.isOpen() && handle() && !sqlite3_get_autocommit(handle()))
            tryExec(QStringLiteral("ROLLBACK"));
        m_schema.clear();
        m_schemaEpoch = NewSchemaEpoch();
        throw;
    }
}

void Database::rollback()
{
    if (m_depth <= 0) return;
    if (sqlite3* h = handle(); h && sqlite3_get_autocommit(h)) {
        // Taken back already (see throwIfTransactionLost).
        m_depth = 0;
        m_schema.clear();
        m_schemaEpoch = NewSchemaEpoch();
        m_whenCommitted.clear();
        return;
    }
    --m_depth;
    m_whenCommitted.removeIf([this](const auto& step) { return step.first > m_depth; });
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        execCount(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        execCount(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
    m_schema.clear();
    m_schemaEpoch = NewSchemaEpoch();
}

QString DbError::reason() const
{
    if (m_words == Words::Ours)
        return m_message;
    qWarning("%s", qUtf8Printable(m_message));
    return QStringLiteral("the working database could not carry out the request.");
}

// --- failures ignored on purpose ----------------------------------------------------------

namespace {
Q_LOGGING_CATEGORY(lcIgnored, "mendora.ignored", QtWarningMsg)
} // namespace

bool IgnoreDbFailure(const char* reason, const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const DbError& e) {
        qCDebug(lcIgnored) << reason << "-" << e.message();
        return false;
    }
}

} // namespace mendora
