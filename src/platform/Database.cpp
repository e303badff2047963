#include "platform/Database.h"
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
    return DbError(QStringLiteral("%1 [%2]").arg(e.text(), sql), fault);
}

// A failed step of a statement on the handle, with the fault of its result code.
static DbError StepFailure(sqlite3* h, const QString& text)
{
    return DbError(text, StorageFaultOfConnection(h));
}

QString SqlName(const QString& identifier)
{
    QString s = identifier;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

static QAtomicInt g_connectionCounter;

Database::Database()
    : m_connection(QStringLiteral("mendora-%1").arg(g_connectionCounter.fetchAndAddRelaxed(1)))
{
}

Database::~Database() { close(); }

bool Database::open(const QString& path, QString* error, StorageFault* fault)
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
    return openConnection(path, {}, error, fault);
}

bool Database::openForReading(const QString& path, QString* error)
{
    close();
    if (!QFile::exists(path)) {
        if (error) *error = QStringLiteral("%1 is missing.").arg(path);
        return false;
    }
    return openConnection(path, QStringLiteral("QSQLITE_OPEN_READONLY"), error, nullptr);
}

bool Database::openConnection(const QString& path, const QString& options, QString* error, StorageFault* fault)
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
    m_kept.clear();
    m_typed.clear();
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

sqlite3* Database::handle() const
{
    return m_db.isValid() ? HandleOf(m_db.driver()) : nullptr;
}

// --- SQL functions with Jet's meaning -------------------------------------------------------

static QString argText(sqlite3_value* v)
{
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

static void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_double(ctx, 0.0); return; }
    if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER || sqlite3_value_type(argv[0]) == SQLITE_FLOAT) {
        sqlite3_result_double(ctx, sqlite3_value_double(argv[0]));
        return;
    }
    // Plain digits (a line number) read as they are: a statement's every row may ask.
    if (sqlite3_value_type(argv[0]) == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_value_text(argv[0]);
        const int size = sqlite3_value_bytes(argv[0]);
        qint64 whole = 0;
        int i = 0;
        for (; i < size && i < 15 && text[i] >= '0' && text[i] <= '9'; ++i)
            whole = whole * 10 + (text[i] - '0');
        if (i > 0 && i == size) {
            sqlite3_result_double(ctx, double(whole));
            return;
        }
    }
    sqlite3_result_double(ctx, Val(argText(argv[0])));
}

static void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QString s = argText(argv[0]);
    qint64 start = sqlite3_value_int64(argv[1]);
    if (start < 1) { sqlite3_result_error(ctx, "Invalid procedure call", -1); return; }
    QString r;
    if (argc >= 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        qint64 len = sqlite3_value_int64(argv[2]);
        if (len < 0) { sqlite3_result_error(ctx, "Invalid procedure call", -1); return; }
        r = s.mid(start - 1, len);
    } else {
        r = s.mid(start - 1);
    }
    QByteArray u = r.toUtf8();
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

static void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

// money_sum: the state of one group.
struct MoneySumState {
    int64_t raw;
    bool any;
};

static void fnMoneySumStep(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    Money value;
    switch (sqlite3_value_type(argv[0])) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        value = Money::fromVariantOrZero(QVariant(qlonglong(sqlite3_value_int64(argv[0]))));
        break;
    case SQLITE_FLOAT:
        value = Money::fromDouble(sqlite3_value_double(argv[0]));
        break;
    case SQLITE_BLOB:
        value = Money::fromVariantOrZero(
            QVariant(QByteArray(static_cast<const char*>(sqlite3_value_blob(argv[0])), sqlite3_value_bytes(argv[0]))));
        break;
    default:
        value = Money::fromVariantOrZero(QVariant(argText(argv[0])));
        break;
    }
    auto* state = static_cast<MoneySumState*>(sqlite3_aggregate_context(ctx, sizeof(MoneySumState)));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    state->any = true;
    state->raw = Money::fromRaw(state->raw).addSaturating(value).raw();
}

static void fnMoneySumFinal(sqlite3_context* ctx)
{
    const auto* state = static_cast<MoneySumState*>(sqlite3_aggregate_context(ctx, 0));
    if (state && state->any)
        sqlite3_result_int64(ctx, state->raw);
    else
        sqlite3_result_null(ctx);
}

void Database::registerFunctions()
{
    sqlite3* h = handle();
    if (!h) return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "val", 1, flags, nullptr, fnVal, nullptr, nullptr);
    sqlite3_create_function(h, "mid", 2, flags, nullptr, fnMid, nullptr, nullptr);
    sqlite3_create_function(h, "mid", 3, flags, nullptr, fnMid, nullptr, nullptr);
    sqlite3_create_function(h, "len", 1, flags, nullptr, fnLen, nullptr, nullptr);
    sqlite3_create_function(h, "money_sum", 1, flags, nullptr, nullptr, fnMoneySumStep, fnMoneySumFinal);
}

std::optional<Money> MoneySum(const QVariant& moneySumResult)
{
    if (!moneySumResult.isValid() || moneySumResult.isNull())
        return std::nullopt;
    return Money::fromRaw(moneySumResult.toLongLong());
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

QSqlQuery Database::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = prepare(sql, binds);
    if (!q.exec())
        throw QueryFailure(q, sql);
    return q;
}

namespace {

// Finishes a kept statement when its method is done with it, also when the method throws.
struct Finished {
    QSqlQuery& q;
    ~Finished() { q.finish(); }
};

// Kept statements at most; beyond that the kept ones are dropped (all are finished).
constexpr qsizetype kKeptStatements = 64;

} // namespace

QSqlQuery& Database::execKept(const QString& sql, const QVariantList& binds)
{
    if (!isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    auto it = m_kept.find(sql);
    if (it == m_kept.end()) {
        if (m_kept.size() >= kKeptStatements)
            m_kept.clear();
        QSqlQuery q(m_db);
        q.setForwardOnly(true);
        if (!q.prepare(sql))
            throw QueryFailure(q, sql);
        it = m_kept.insert(sql, q);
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

QString InsertSql(const QString& table, const QStringList& columns)
{
    QStringList names, marks;
    for (const QString& c : columns) {
        names.append(SqlName(c));
        marks.append(QStringLiteral("?"));
    }
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(SqlName(table), names.join(u','), marks.join(u','));
}

std::shared_ptr<KeptStatement> Database::keptStatement(const QString& table, const QString& sql,
                                                      const QStringList& parameterColumns)
{
    const QString key = sql + QChar(u'\x1f') + parameterColumns.join(QChar(u'\x1f'));
    auto it = m_typed.find(key);
    if (it == m_typed.end()) {
        // Dropping the kept ones leaves those in use with their callers.
        if (m_typed.size() >= kKeptStatements)
            m_typed.clear();
        it = m_typed.insert(key, std::make_shared<KeptStatement>(*this, table, sql, parameterColumns));
    }
    return *it;
}

std::shared_ptr<KeptStatement> Database::keptInsert(const QString& table, const QStringList& columns)
{
    return keptStatement(table, InsertSql(table, columns), columns);
}

KeptStatement::KeptStatement(Database& db, const QString& table, const QString& sql, const QStringList& parameterColumns)
    : m_statement(db, table, sql, parameterColumns), m_table(table)
{
}

quint64 KeptStatement::NewCaller()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

KeptStatement::Loan KeptStatement::lend(quint64 caller)
{
    if (m_lent)
        throw DbError(QStringLiteral("A statement kept for %1 was asked for while it was in use.").arg(m_table));
    m_lent = true;
    const bool bindsConstants = caller == 0 || m_boundFor != caller;
    // Until the loan's run, the bindings are nobody's: a bind that fails leaves them so.
    m_boundFor = 0;
    return Loan(this, caller, bindsConstants);
}

KeptStatement::Loan::Loan(Loan&& other) noexcept
    : m_kept(std::exchange(other.m_kept, nullptr)), m_caller(other.m_caller), m_bindsConstants(other.m_bindsConstants)
{
}

KeptStatement::Loan::~Loan()
{
    if (!m_kept)
        return;
    m_kept->m_statement.reset();
    m_kept->m_lent = false;
}

void KeptStatement::Loan::run()
{
    m_kept->m_boundFor = m_caller;
    m_kept->m_statement.run();
}

bool KeptStatement::Loan::next()
{
    m_kept->m_boundFor = m_caller;
    return m_kept->m_statement.next();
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

QVariant Database::scalar(const QString& sql, const QVariantList& binds)
{
    QSqlQuery& q = execKept(sql, binds);
    Finished done{q};
    if (q.next())
        return q.value(0);
    return QVariant();
}

QList<QVariantMap> Database::rows(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q = exec(sql, binds);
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
    if (!q.next())
        return std::nullopt;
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
    QSqlQuery q = exec(QStringLiteral("SELECT name, type FROM pragma_table_info(?) ORDER BY cid"), {table});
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
    QSqlQuery q = exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY name"));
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
    QSqlQuery q = exec(QStringLiteral("SELECT name FROM %1.pragma_table_info(?)").arg(SqlName(alias)), {table});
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

static bool numberFrom(const QVariant& in, double* out)
{
    switch (in.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong:
    case QMetaType::Double: case QMetaType::Float:
        *out = in.toDouble();
        return true;
    case QMetaType::Bool:
        *out = in.toBool() ? -1.0 : 0.0;
        return true;
    default:
        break;
    }
    if (in.metaType() == QMetaType::fromType<Money>()) {
        *out = in.value<Money>().toDouble();
        return true;
    }
    QString s = in.toString().trimmed();
    if (!IsNumeric(s)) return false;
    *out = s.toDouble();
    return true;
}

JetType ParseJetType(const QString& declType)
{
    JetType type;
    const QString t = declType.trimmed().toUpper();
    static const QRegularExpression textRe(QStringLiteral("^(TEXT|VARCHAR|CHAR)\\s*\\(\\s*(\\d+)\\s*\\)$"));
    const auto m = textRe.match(t);
    if (m.hasMatch()) {
        type.kind = JetType::Text;
        type.length = m.captured(2).toInt();
    } else if (t == QLatin1String("TEXT") || t == QLatin1String("MEMO") || t.isEmpty()) {
        type.kind = JetType::Text;
    } else if (t == QLatin1String("CURRENCY") || t == QLatin1String("MONEY")) {
        type.kind = JetType::Currency;
    } else if (t == QLatin1String("DOUBLE") || t == QLatin1String("SINGLE") || t == QLatin1String("REAL") || t == QLatin1String("FLOAT")) {
        type.kind = JetType::Real;
    } else if (t == QLatin1String("LONG") || t == QLatin1String("INTEGER") || t == QLatin1String("BYTE") || t == QLatin1String("COUNTER")
               || t == QLatin1String("INT") || t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT")) {
        type.kind = JetType::Whole;
        type.low = -2147483648LL;
        type.high = 2147483647LL;
        if (t == QLatin1String("SHORT") || t == QLatin1String("SMALLINT")) { type.low = -32768; type.high = 32767; }
        if (t == QLatin1String("BYTE")) { type.low = 0; type.high = 255; }
    } else if (t == QLatin1String("DATE") || t == QLatin1String("DATETIME")) {
        type.kind = JetType::Date;
    } else if (t == QLatin1String("YESNO") || t == QLatin1String("BIT") || t == QLatin1String("BOOLEAN")) {
        type.kind = JetType::YesNo;
    }
    return type;
}

bool ConvertToJetType(const QString& declType, const QVariant& in, QVariant* out, QString* reason)
{
    return ConvertToJetType(ParseJetType(declType), in, out, reason);
}

bool ConvertToJetType(const JetType& type, const QVariant& in, QVariant* out, QString* reason)
{
    if (!in.isValid() || in.isNull()) {
        *out = QVariant();
        return true;
    }
    switch (type.kind) {
    case JetType::Text: {
        // A number too large for a double (Val of "1e999") is no value to keep as text.
        if ((in.typeId() == QMetaType::Double || in.typeId() == QMetaType::Float) && !std::isfinite(in.toDouble())) {
            *reason = QStringLiteral("number out of range");
            return false;
        }
        // As VB's CStr: numbers as their digits, never in exponent form ("1e+06").
        const QString s = CStr(in);
        if (type.length >= 0 && s.size() > type.length) {
            *reason = QStringLiteral("text longer than %1 characters").arg(type.length);
            return false;
        }
        *out = s;
        return true;
    }
    case JetType::Currency: {
        std::optional<Money> v;
        if (in.metaType() == QMetaType::fromType<Money>()) {
            v = in.value<Money>();
        } else if (in.typeId() == QMetaType::QString) {
            v = Money::parse(in.toString());
        } else {
            double d;
            if (numberFrom(in, &d)) {
                v = Money::fromDoubleWithin(d);
                if (!v) { *reason = QStringLiteral("number out of range"); return false; }
            }
        }
        if (!v) { *reason = QStringLiteral("not a number"); return false; }
        // An amount beyond the edge would be read back as another amount.
        if (!v->isWithinLimit()) { *reason = QStringLiteral("number out of range"); return false; }
        *out = v->toDouble();
        return true;
    }
    case JetType::Real: {
        double d;
        if (!numberFrom(in, &d)) { *reason = QStringLiteral("not a number"); return false; }
        if (!std::isfinite(d)) { *reason = QStringLiteral("number out of range"); return false; }
        *out = d;
        return true;
    }
    case JetType::Whole: {
        double d;
        if (!numberFrom(in, &d)) { *reason = QStringLiteral("not a number"); return false; }
        Money m = Money::fromDouble(d);
        qint64 whole = divideRounded(m.raw(), 10000, Rounding::HalfEven);
        if (whole < type.low || whole > type.high) { *reason = QStringLiteral("number out of range"); return false; }
        *out = whole;
        return true;
    }
    case JetType::Date: {
        if (in.typeId() == QMetaType::QDate) {
            if (!in.toDate().isValid()) { *reason = QStringLiteral("not a date"); return false; }
            *out = IsoDateText(in.toDate());
            return true;
        }
        if (in.typeId() == QMetaType::QDateTime) {
            QDateTime dt = in.toDateTime();
            if (!dt.isValid()) { *reason = QStringLiteral("not a date"); return false; }
            *out = dt.time() == QTime(0, 0) ? IsoDateText(dt.date()) : IsoDateTimeText(dt);
            return true;
        }
        QString s = in.toString().trimmed();
        if (s.size() > 10) {   // only a date-time text can be longer
            const QDateTime dt = ReadIsoDateTime(s);
            if (dt.isValid()) { *out = IsoDateTimeText(dt); return true; }
        }
        auto d = ParseDayFirst(s);
        if (!d) { *reason = QStringLiteral("not a date"); return false; }
        *out = IsoDateText(*d);
        return true;
    }
    case JetType::YesNo: {
        if (in.typeId() == QMetaType::QString) {
            QString s = in.toString().trimmed().toLower();
            if (s == QLatin1String("true") || s == QLatin1String("yes") || s == QLatin1String("on")) { *out = 1; return true; }
            if (s == QLatin1String("false") || s == QLatin1String("no") || s == QLatin1String("off")) { *out = 0; return true; }
        }
        double d;
        if (!numberFrom(in, &d)) { *reason = QStringLiteral("not a Yes/No value"); return false; }
        *out = d != 0.0 ? 1 : 0;
        return true;
    }
    case JetType::Other:
        break;
    }
    *out = in;
    return true;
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
    if (m_depth == 0) exec(QStringLiteral("BEGIN"));
    else exec(QStringLiteral("SAVEPOINT sp%1").arg(m_depth));
    ++m_depth;
}

void Database::commit()
{
    if (m_depth <= 0) throw DbError(QStringLiteral("No transaction to commit."));
    --m_depth;
    if (m_depth > 0) {
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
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
        throw;
    }
}

void Database::rollback()
{
    if (m_depth <= 0) return;
    --m_depth;
    if (m_depth == 0) {
        exec(QStringLiteral("ROLLBACK"));
    } else {
        exec(QStringLiteral("ROLLBACK TO sp%1").arg(m_depth));
        exec(QStringLiteral("RELEASE sp%1").arg(m_depth));
    }
    m_schema.clear();
}

// A column of a statement's current row as the database holds it. The column's value is taken
// once and read without the connection's lock: a connection is used by the thread that opened it
// alone.
static DbValue StatementCell(sqlite3_stmt* stmt, int column)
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

TypedStatement::TypedStatement(Database& db, const QString& table, const QString& sql, const QStringList& parameterColumns)
    : m_db(db), m_table(table), m_columns(parameterColumns)
{
    for (const QString& c : parameterColumns) {
        if (c.isEmpty()) {
            m_types.push_back(JetType{});   // taken as it is
            continue;
        }
        if (!db.columnExists(table, c))
            throw DbError(QStringLiteral("Table %1 has no column %2.").arg(table, c));
        m_types.push_back(ParseJetType(db.declaredType(table, c)));
    }
    m_texts.resize(m_types.size());
    sqlite3* h = db.handle();
    if (!h)
        throw DbError(QStringLiteral("The database is not open."));
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const DbError failure = StepFailure(h, QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(h)), sql));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw failure;
    }
    if (sqlite3_bind_parameter_count(m_stmt) != int(m_types.size())) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw DbError(QStringLiteral("%1 columns for the parameters of [%2]").arg(m_types.size()).arg(sql));
    }
}

TypedStatement::~TypedStatement() { sqlite3_finalize(m_stmt); }

void TypedStatement::reset() { ready(); }

void TypedStatement::fail() const
{
    throw StepFailure(m_db.handle(), QStringLiteral("%1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(m_db.handle()))));
}

void TypedStatement::refuse(int k, const QVariant& value, const QString& reason) const
{
    throw DbError(QStringLiteral("%1.%2: cannot store \"%3\" (%4)").arg(m_table, m_columns[k], value.toString(), reason));
}

void TypedStatement::clearBindings()
{
    ready();
    sqlite3_clear_bindings(m_stmt);
}

void TypedStatement::bindNull(int k)
{
    ready();
    check(sqlite3_bind_null(m_stmt, k + 1));
}

// The quick paths bind a value the way its full conversion would, or leave it to that conversion.

bool TypedStatement::quickText(int k, QStringView text)
{
    const JetType& type = m_types[size_t(k)];
    if (!(type.kind == JetType::Other || (type.kind == JetType::Text && (type.length < 0 || text.size() <= type.length))))
        return false;
    // ASCII goes in as it is, kept beside the statement; any other text as SQLite converts it.
    std::string& bytes = m_texts[size_t(k)];
    bytes.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            bytes.clear();
            ready();
            check(sqlite3_bind_text16(m_stmt, k + 1, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
            return true;
        }
        bytes[size_t(i)] = char(c);
    }
    bindUtf8(k, bytes.data(), int(bytes.size()), false);
    return true;
}

bool TypedStatement::bindNumberQuickly(int k, double value)
{
    const JetType& type = m_types[size_t(k)];
    switch (type.kind) {
    case JetType::Real:
        if (!std::isfinite(value))
            return false;
        bindDouble(k, value);
        return true;
    case JetType::Currency:
        if (const std::optional<Money> m = Money::fromDoubleWithin(value)) {
            bindDouble(k, m->toDouble());
            return true;
        }
        return false;
    case JetType::Whole: {
        const qint64 whole = divideRounded(Money::fromDouble(value).raw(), 10000, Rounding::HalfEven);
        if (whole < type.low || whole > type.high)
            return false;
        bindInteger(k, whole);
        return true;
    }
    default:
        return false;
    }
}

bool TypedStatement::quickDate(int k, const QDate& date)
{
    if (m_types[size_t(k)].kind != JetType::Date || !date.isValid() || date.year() < 1 || date.year() > 9999)
        return false;
    char iso[10];
    IsoDateChars(date, iso);
    bindUtf8(k, iso, 10, true);
    return true;
}

void TypedStatement::bindText(int k, QStringView text)
{
    if (!quickText(k, text))
        bindConverted(k, QVariant(text.toString()));
}

void TypedStatement::bindAmount(int k, Money value)
{
    const JetType::Kind kind = m_types[size_t(k)].kind;
    if ((kind == JetType::Currency && value.isWithinLimit()) || kind == JetType::Real || kind == JetType::Other)
        bindDouble(k, value.toDouble());
    else
        bindConverted(k, QVariant::fromValue(value));
}

void TypedStatement::bindWhole(int k, qint64 value)
{
    const JetType& type = m_types[size_t(k)];
    if (type.kind == JetType::Other || (type.kind == JetType::Whole && value >= type.low && value <= type.high))
        bindInteger(k, value);
    else
        bindConverted(k, QVariant(qlonglong(value)));
}

void TypedStatement::bindDate(int k, const QDate& date)
{
    if (!quickDate(k, date))
        bindConverted(k, QVariant(date));
}

void TypedStatement::bindYesNo(int k, bool value)
{
    if (m_types[size_t(k)].kind == JetType::YesNo)
        bindInteger(k, value ? 1 : 0);
    else
        bindConverted(k, QVariant(value));
}

void TypedStatement::bindValue(int k, const QVariant& value)
{
    // The common cases of a bulk load bind without intermediate values.
    if (!value.isValid() || value.isNull()) {
        bindNull(k);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        if (quickText(k, *static_cast<const QString*>(value.constData())))
            return;
        break;
    case QMetaType::Double:
        if (bindNumberQuickly(k, *static_cast<const double*>(value.constData())))
            return;
        break;
    case QMetaType::Int:
        if (bindNumberQuickly(k, double(*static_cast<const int*>(value.constData()))))
            return;
        break;
    case QMetaType::QDate:
        if (quickDate(k, *static_cast<const QDate*>(value.constData())))
            return;
        break;
    default:
        break;
    }
    bindConverted(k, value);
}

QVariant TypedStatement::converted(int k, const QVariant& value) const
{
    QVariant out;
    QString reason;
    if (!ConvertToJetType(m_types[size_t(k)], value, &out, &reason))
        refuse(k, value, reason);
    return out;
}

// The typed writer's conversion in full: the forms the quick paths leave, and every refusal.
void TypedStatement::bindConverted(int k, const QVariant& value)
{
    const QVariant v = converted(k, value);
    switch (v.typeId()) {
    case QMetaType::UnknownType:
        bindNull(k);
        return;
    case QMetaType::Double:
    case QMetaType::Float:
        bindDouble(k, v.toDouble());
        return;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        bindInteger(k, v.toLongLong());
        return;
    case QMetaType::QByteArray: {
        const QByteArray b = v.toByteArray();
        ready();
        check(sqlite3_bind_blob(m_stmt, k + 1, b.constData(), int(b.size()), SQLITE_TRANSIENT));
        return;
    }
    default:
        break;
    }
    const QVariant b = Database::bindable(v);
    if (b.typeId() == QMetaType::Double) {
        bindDouble(k, b.toDouble());
    } else if (b.typeId() == QMetaType::Int || b.typeId() == QMetaType::LongLong) {
        bindInteger(k, b.toLongLong());
    } else if (b.isNull()) {
        bindNull(k);
    } else {
        const QString text = b.toString();
        ready();
        check(sqlite3_bind_text16(m_stmt, k + 1, text.utf16(), int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
    }
}

void TypedStatement::run()
{
    ready();
    m_started = true;
    if (const int rc = sqlite3_step(m_stmt); rc != SQLITE_DONE) {
        sqlite3* h = m_db.handle();
        const DbError failure = StepFailure(h, QStringLiteral("%1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(h))));
        ready();
        throw failure;
    }
    ready();
}

bool TypedStatement::next()
{
    m_started = true;
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        sqlite3* h = m_db.handle();
        const DbError failure = StepFailure(h, QStringLiteral("%1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(h))));
        ready();
        throw failure;
    }
    ready();
    return false;
}

DbValue TypedStatement::cell(int column) const { return StatementCell(m_stmt, column); }

TypedInsert::TypedInsert(Database& db, const QString& table, const QStringList& columns)
    : TypedStatement(db, table, InsertSql(table, columns), columns)
{
}

void TypedInsert::run(const QVariantList& values)
{
    static const QVariant none;
    for (int i = 0; i < parameterCount(); ++i)
        bindValue(i, i < values.size() ? values[i] : none);
    run();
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

// --- reading rows ---------------------------------------------------------------------------

QVariant RowValue(const QVariantMap& row, const QString& column)
{
    auto it = row.constFind(column);
    if (it != row.constEnd())
        return it.value();
    for (auto i = row.constBegin(); i != row.constEnd(); ++i)
        if (i.key().compare(column, Qt::CaseInsensitive) == 0)
            return i.value();
    return QVariant();
}

RowLayout::RowLayout(const QStringList& names) : m_names(names)
{
    for (int i = 0; i < m_names.size(); ++i) {
        const QString lower = m_names[i].toLower();
        if (!m_byLowerName.contains(lower))
            m_byLowerName.insert(lower, i);
    }
}

int RowLayout::find(const QString& column) const
{
    const auto asked = m_asked.constFind(column);
    if (asked != m_asked.cend())
        return *asked;
    const int i = m_byLowerName.value(column.toLower(), -1);
    // A key of its own: a text made from raw data may say something else later.
    m_asked.insert(QString(column.constData(), column.size()), i);
    return i;
}

int RowLayout::indexOf(const QString& column) const
{
    if (column.data_ptr().isMutable() || column.isEmpty())
        return find(column);
    // Open addressing on the address of the text; a full table leaves the rest to find().
    const auto address = reinterpret_cast<quintptr>(column.constData());
    const size_t mask = m_slots.size() - 1;
    for (size_t k = ((address >> 1) * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits), probes = 0; probes < m_slots.size();
         k = (k + 1) & mask, ++probes) {
        Slot& slot = m_slots[k];
        if (!slot.text) {
            const int i = find(column);
            if (m_usedSlots * 4 < m_slots.size() * 3) {
                slot.text = column.constData();
                slot.name = QString(column.constData(), column.size());
                slot.index = i;
                ++m_usedSlots;
            }
            return i;
        }
        if (slot.text == column.constData() && slot.name.size() == column.size()
            && std::memcmp(slot.name.constData(), column.constData(), size_t(column.size()) * sizeof(QChar)) == 0)
            return slot.index;
    }
    return find(column);
}

Row::Row(const QVariantMap& map)
{
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        m_values.insert(it.key().toLower(), it.value());
}

// The statement of a RowCursor and the columns of its current row made QVariants so far.
struct Row::Source {
    sqlite3_stmt* stmt = nullptr;
    quint64 step = 0;              // number of the current row; 0 before the first and after the last
    std::vector<QVariant> values;
    std::vector<quint64> madeAt;   // the step at which each value was made
    std::vector<DbValue> cells;    // the same for the values read in place
    std::vector<quint64> cellAt;

    static DbValue cell(sqlite3_stmt* stmt, int column) { return StatementCell(stmt, column); }
    QVariant read(int column) const { return cell(stmt, column).variant(); }

    // A row's value, made once for the row however often it is read.
    const QVariant& at(int column)
    {
        static const QVariant none;
        if (column < 0 || size_t(column) >= values.size())
            return none;
        QVariant& v = values[size_t(column)];
        if (madeAt[size_t(column)] != step) {
            // Made in place: an assignment would go through a temporary and a swap, for every value.
            QVariant fresh = read(column);
            v.~QVariant();
            new (&v) QVariant(std::move(fresh));
            madeAt[size_t(column)] = step;
        }
        return v;
    }
};

Row::Row(std::shared_ptr<const RowLayout> layout, std::shared_ptr<Source> source, int first)
    : m_layout(std::move(layout)), m_source(std::move(source)), m_first(first), m_step(m_source->step)
{
}

const QVariant& Row::ref(const QString& column) const
{
    static const QVariant none;
    if (!m_layout) {
        const auto it = m_values.constFind(column.toLower());
        return it == m_values.cend() ? none : *it;
    }
    if (m_source->step != m_step || !m_source->stmt)
        throw DbError(QStringLiteral("A row was read after its cursor had moved on (column %1).").arg(column));
    const int i = m_layout->indexOf(column);
    return i < 0 ? none : m_source->at(m_first + i);
}

RowCursor::RowCursor(Database& db, const QString& sql, const QVariantList& binds)
    : m_source(std::make_shared<Row::Source>()), m_sql(sql)
{
    sqlite3* h = db.handle();
    if (!h || !db.isOpen())
        throw DbError(QStringLiteral("The database is not open."));
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    const auto fail = [&](const QString& error, StorageFault fault = StorageFault::None) {
        sqlite3_finalize(stmt);
        throw DbError(QStringLiteral("%1 [%2]").arg(error, sql), fault);
    };
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(h)), StorageFaultOfConnection(h));
    const int parameters = sqlite3_bind_parameter_count(stmt);
    if (binds.size() != parameters)
        fail(QStringLiteral("%1 values for %2 parameters").arg(binds.size()).arg(parameters));
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant v = Database::bindable(binds[i]);
        const int k = i + 1;
        int rc;
        if (v.isNull())
            rc = sqlite3_bind_null(stmt, k);
        else if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
            rc = sqlite3_bind_double(stmt, k, v.toDouble());
        else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::UInt
                 || v.typeId() == QMetaType::ULongLong)
            rc = sqlite3_bind_int64(stmt, k, v.toLongLong());
        else if (v.typeId() == QMetaType::QByteArray) {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt, k, b.constData(), int(b.size()), SQLITE_TRANSIENT);
        } else {
            const QString t = v.toString();
            rc = sqlite3_bind_text16(stmt, k, t.utf16(), int(t.size() * sizeof(char16_t)), SQLITE_TRANSIENT);
        }
        if (rc != SQLITE_OK)
            fail(QString::fromUtf8(sqlite3_errmsg(h)));
    }
    const int n = sqlite3_column_count(stmt);
    m_names.reserve(n);
    for (int i = 0; i < n; ++i)
        m_names.append(QString::fromUtf8(sqlite3_column_name(stmt, i)));
    m_source->stmt = stmt;
    m_source->values.resize(size_t(n));
    m_source->madeAt.assign(size_t(n), 0);
    m_source->cells.resize(size_t(n));
    m_source->cellAt.assign(size_t(n), 0);
}

RowCursor::~RowCursor()
{
    sqlite3_finalize(m_source->stmt);
    m_source->stmt = nullptr;
    m_source->step = 0;
}

bool RowCursor::next()
{
    Row::Source& s = *m_source;
    if (!s.stmt)
        return false;
    const int rc = sqlite3_step(s.stmt);
    if (rc == SQLITE_ROW) {
        ++s.step;
        return true;
    }
    s.step = 0;
    // Finished: later calls answer false without stepping the statement again.
    sqlite3* h = sqlite3_db_handle(s.stmt);
    const std::optional<DbError> failure =
        rc == SQLITE_DONE ? std::nullopt
                          : std::optional(StepFailure(h, QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(h)), m_sql)));
    sqlite3_finalize(s.stmt);
    s.stmt = nullptr;
    if (failure)
        throw *failure;
    return false;
}

QVariant RowCursor::value(int column) const
{
    if (!m_source->stmt || m_source->step == 0 || column < 0 || column >= columnCount())
        return QVariant();
    return m_source->read(column);
}

DbValue RowCursor::cell(int column) const
{
    Row::Source& s = *m_source;
    if (!s.stmt || s.step == 0 || column < 0 || column >= columnCount())
        return DbValue();
    // Read once a row: each call into the database takes its lock.
    if (s.cellAt[size_t(column)] == s.step)
        return s.cells[size_t(column)];
    s.cellAt[size_t(column)] = s.step;
    DbValue& c = s.cells[size_t(column)];
    c = Row::Source::cell(s.stmt, column);
    return c;
}

QVariant DbValue::variant() const
{
    switch (kind) {
    case Null: return QVariant();
    case Integer: return QVariant(qlonglong(integer));
    case Real: return QVariant(real);
    case Blob: return QVariant(QByteArray(bytes, size));
    case Text: break;
    }
    return QVariant(QString::fromUtf8(bytes, size));
}

QString DbValue::text() const
{
    switch (kind) {
    case Null: return QString();
    case Text: return QString::fromUtf8(bytes, size);
    case Integer: return QString::number(integer);
    default: return CStr(variant());
    }
}

QString DbValue::variantText() const { return kind == Text ? text() : variant().toString(); }

std::optional<Money> DbValue::amount() const
{
    if (isNull())
        return std::nullopt;
    return money().value_or(Money());
}

std::optional<Money> DbValue::money() const
{
    switch (kind) {
    case Null: return std::nullopt;
    case Integer: return Money::fromRupees(std::clamp<qint64>(integer, -Money::kSaturationRupees, Money::kSaturationRupees));
    case Real: return Money::fromDouble(real);
    default: return Money::fromVariant(variant());
    }
}

std::optional<Money> RowCursor::amount(int column) const { return cell(column).amount(); }

Row RowCursor::row(int first, int count)
{
    first = std::clamp(first, 0, columnCount());
    if (count < 0 || first + count > columnCount())
        count = columnCount() - first;
    std::shared_ptr<const RowLayout> layout;
    for (const auto& [slice, made] : m_layouts)
        if (slice.first == first && slice.second == count)
            layout = made;
    if (!layout) {
        layout = std::make_shared<const RowLayout>(m_names.mid(first, count));
        m_layouts.append({{first, count}, layout});
    }
    return Row(std::move(layout), m_source, first);
}

QString Row::text(const QString& column) const { return CStr(ref(column)); }

bool Row::is(const QString& column, QStringView text) const
{
    const QVariant& v = ref(column);
    if (isNullValue(v))
        return false;
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData()) == text;
    return CStr(v) == text;
}
QString Row::plainText(const QString& column) const { return PlainText(ref(column)); }
Money Row::money(const QString& column) const { return Money::fromVariantOrZero(ref(column)); }
QDate Row::date(const QString& column) const { return DateFromDb(ref(column)); }
qint64 Row::whole(const QString& column) const { return divideRounded(money(column).raw(), 10000, Rounding::HalfEven); }

} // namespace mendora
