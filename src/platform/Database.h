#pragma once
// The working-database engine: SQLite through Qt Sql, standing in for DAO/Jet.
// Every value goes in as a bound parameter; identifiers come only from our own code.
//
// Failures of core code are reported one way: by throwing. The database layer throws DbError
// for every statement or value it cannot carry out, and the rules built on it let the error pass
// up to whoever has to go on after it: a window's handler shows it with ShowFailure
// (platform/Services.h); a step whose failure the behaviour ignores runs through
// IgnoreDbFailure, which names the reason. Only the calls whose callers branch on the outcome
// say so in their signature (open, tryExec, backupTo, runIgnoringErrors).
#include "platform/Dates.h"   // IsoDateText, the form the database stores dates in
#include "platform/Money.h"
#include "platform/StorageFailure.h"
#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <sqlite3.h>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace mendora {

class DbError : public std::runtime_error {
public:
    // Whose words the message is: ours, fit to show, or the database engine's (its text and the
    // statement), which only a log may hold.
    enum class Words { Ours, Engine };
    explicit DbError(const QString& message, StorageFault fault = StorageFault::None, Words words = Words::Ours)
        : std::runtime_error(message.toStdString()), m_message(message), m_fault(fault), m_words(words)
    {
    }
    QString message() const { return m_message; }
    // A fault of the storage (full, read-only, a failed read or write, a damaged database): said
    // in plain words (ShowFailure).
    StorageFault fault() const { return m_fault; }
    // Whether the message may be shown: our own words, and no fault of the storage.
    bool showable() const { return m_fault == StorageFault::None && m_words == Words::Ours; }
    // The message when it is ours; for the engine's words, which go to the log, what failed.
    QString reason() const;
private:
    QString m_message;
    StorageFault m_fault;
    Words m_words;
};

// Runs `step`, ignoring on purpose a DbError it throws; `reason` says why the behaviour wants
// the silence (it goes to the debug log, category "mendora.ignored"). Returns whether the step
// went through.
bool IgnoreDbFailure(const char* reason, const std::function<void()>& step);

// A fault of the program's own code met at run time (a write around the one writer of Tran, a
// bulk road of Tran rows left without its end): never the user's doing. A debug build, which the
// tests run, stops at it with `what`; a release build logs it and goes on as its caller says.
void ProgramFault(const QString& what);

// --- the one writer of Tran ---------------------------------------------------------------------
//
// Tran's rows, and the columns that place one (DocNo, Period, DDSrNo, PartyName, Pan), are written
// by one writer (session/TranRows), which keeps the records beside Tran as it writes them: every
// table of the working database named "Tran" and more (TranLineRecord, TranPartyBuckets). The
// engine keeps the rule where statements are prepared: on every connection of this layer to a
// working database (Database::Layout) a statement that stores or removes a Tran row, changes a
// placing column, writes, makes, drops or alters a record or an index of one, or makes or drops a
// trigger on either, is refused, whatever its spelling, unless the writer's right is open on the
// connection (Database::WriterScope). The refusal is a ProgramFault, and the DbError it throws is
// said in plain words. A statement prepared with the right keeps it where the engine prepares it
// again (after a change of the schema), so a statement the writer hands out (the rows an import
// stores) runs wherever it is stepped; the kept statements of the writer's are never lent outside
// its right. Reads are free, and so are the temporary and attached databases; another program's connection has no such hook.

// Whether a table of the working database is Tran or a record kept beside it: the writer of Tran's
// rows alone stores and removes its rows.
bool WrittenByTheOneWriter(QStringView table);

// The key to the writer's right: made by the writer of Tran's rows (session/TranWriting.h) and by
// the making of a database from the master's script, which lays the records' tables out.
class WriterKey {
    friend struct TranRowsKey;
    friend bool CreateDatabaseFromScript(const QString& scriptPath, const QString& outPath, QString* error);
    WriterKey() = default;
};

// A declared Jet type, parsed once for the conversions of many values.
struct JetType {
    enum Kind { Text, Currency, Real, Whole, Date, YesNo, Other };
    Kind kind = Other;
    int length = -1;                // Text: the declared length, -1 when none
    qint64 low = 0, high = 0;       // Whole: the range of the type
};
JetType ParseJetType(const QString& declType);

struct ColumnInfo {
    QString name;
    QString declType;   // as declared: TEXT(20), CURRENCY, DATE, YESNO, LONG, INTEGER, DOUBLE, BYTE, MEMO
    JetType type = ParseJetType(declType);
};

using ColumnValues = QList<QPair<QString, QVariant>>;

// Quotes an identifier for SQL ("15CA" -> "\"15CA\""). Only for names from our own code.
QString SqlName(const QString& identifier);
// "INSERT INTO table (columns) VALUES (?, ...)", one parameter a column in their order.
QString InsertSql(const QString& table, const QStringList& columns);

class TypedStatement;
class KeptStatement;

class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // What a file opened is: a statement's working database (or a copy of one), whose Tran and
    // records beside it the one writer alone writes; or the wizard's database, of a layout of its
    // own, whose tables of those names (tran) are its own.
    enum class Layout { Working, Wizard };
    // Opens (creating when missing, readable by its owner only) a database file. `fault` tells a
    // file the disk did not give or take, or one that is not a whole database.
    bool open(const QString& path, QString* error = nullptr, StorageFault* fault = nullptr, Layout layout = Layout::Working);
    // Opens an existing database file for reading only, as a second connection beside the one
    // that writes it (for reads on another thread: the connection belongs to the thread that
    // opens it).
    bool openForReading(const QString& path, QString* error = nullptr);
    void close();
    bool isOpen() const;
    // Whether a second connection to the file reads what this one reads: a database file with no
    // transaction open on this connection.
    bool readableBeside() const;
    QString path() const { return m_path; }
    // The row id of the last row this connection inserted.
    qint64 lastInsertRowId() const;
    // Makes the statement running on this connection fail once `stop` is set, and every later one:
    // a read that another thread may call off. `stop` must outlive the connection.
    void failOnceSet(std::atomic<bool>* stop);

    // Differs from an earlier stamp whenever the data may have changed since: a row written on
    // this connection (even one rolled back), a commit by another connection, the file opened
    // again. Equal stamps: a query would read what it read then.
    struct DataStamp {
        bool read = false;   // a stamp that could not be read equals none
        quint64 opening = 0;
        qint64 changes = 0;
        qint64 version = 0;
        bool operator==(const DataStamp& o) const
        {
            return read && o.read && opening == o.opening && changes == o.changes && version == o.version;
        }
    };
    DataStamp dataStamp() const;
    // Writes on this connection that the program did not make itself: a statement run by a trigger
    // another program left in the file. What such a write may touch is proved again before it is
    // relied on, as after another connection's commit.
    void noteOutsideWrite() { ++m_outsideWrites; }
    quint64 outsideWrites() const { return m_outsideWrites; }

    // Runs one statement with bound values to its end; throws DbError on failure. Dates bind as
    // ISO text, Money as a number, bools as 0/1. Rows are read through rows, firstRow, scalar,
    // RowCursor or a typed statement, which tell a failed read from the last row.
    void exec(const QString& sql, const QVariantList& binds = {});
    // Like exec but reports failure instead of throwing.
    bool tryExec(const QString& sql, const QVariantList& binds = {}, QString* error = nullptr);
    // Number of rows the statement changed.
    int execCount(const QString& sql, const QVariantList& binds = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& binds = {});
    QList<QVariantMap> rows(const QString& sql, const QVariantList& binds = {});
    std::optional<QVariantMap> firstRow(const QString& sql, const QVariantList& binds = {});

    // Runs each statement with its errors ignored (upgrade lists); returns "statement: error" for each failure.
    QStringList runIgnoringErrors(const QStringList& statements);

    bool tableExists(const QString& table);
    bool columnExists(const QString& table, const QString& column);
    QList<ColumnInfo> columns(const QString& table);
    QStringList tableNames();

    void attach(const QString& path, const QString& alias);
    void detach(const QString& alias);
    // Copies every row of alias.table into the same-named table of this database (columns by name).
    void copyTableFrom(const QString& alias, const QString& table);

    // Writes a consistent copy of the open database to a file (SQLite backup API), replacing the
    // file only once the copy is whole: on failure nothing is left of the copy and the file is as
    // it was. `fault` tells a refusal of the disk: ReadFailed is this database's, any other the
    // copy's.
    bool backupTo(const QString& path, QString* error = nullptr, StorageFault* fault = nullptr);

    // Typed writer: each value is converted by the column's declared Jet type and refused with a
    // DbError naming table, column and value where Jet would refuse it.
    void insert(const QString& table, const ColumnValues& values);
    int update(const QString& table, const ColumnValues& values, const QString& whereSql, const QVariantList& whereBinds = {});
    QVariant convertForColumn(const QString& table, const QString& column, const QVariant& value);
    QString declaredType(const QString& table, const QString& column);
    // Forget cached column types (after ALTER TABLE or CREATE TABLE).
    void invalidateSchema()
    {
        m_schema.clear();
        m_schemaEpoch = NewSchemaEpoch();
        m_typed[0].clear();
        m_typed[1].clear();
    }
    // Moves on whenever what the connection knew of the schema is forgotten (invalidateSchema, a
    // rollback, a closing), to a value no connection had before: a judgement of the schema made at
    // one epoch holds while it lasts and the schema's own version (PRAGMA schema_version, moved on
    // by any connection's change) stays.
    quint64 schemaEpoch() const { return m_schemaEpoch; }
    // A typed statement of this text, prepared when first asked for and kept while the database is
    // open, shared by every caller that asks for the same text and lent to one at a time
    // (KeptStatement::lend).
    std::shared_ptr<KeptStatement> keptStatement(const QString& table, const QString& sql,
                                                 const QStringList& parameterColumns);
    // The same with `parameters` bound by position, none of them typed by a column.
    std::shared_ptr<KeptStatement> keptStatement(const QString& table, const QString& sql, int parameters)
    {
        return keptStatement(table, sql, QStringList(parameters, QString()));
    }
    std::shared_ptr<KeptStatement> keptInsert(const QString& table, const QStringList& columns);

    // Transactions nest (savepoints inside); prefer the Transaction guard.
    void begin();
    void commit();
    void rollback();
    int transactionDepth() const { return m_depth; }
    // Runs `step` when the transaction open now is committed for good: at its outermost commit,
    // before the COMMIT (a step that throws fails the commit). Dropped when that transaction, or
    // the savepoint open now, is rolled back. Outside a transaction it runs at once.
    void whenCommitted(std::function<void()> step);

    // While it lives, this connection holds the one writer's right (see WrittenByTheOneWriter);
    // scopes nest.
    class WriterScope {
    public:
        WriterScope(Database& db, WriterKey) : m_db(db) { ++m_db.m_writing; }
        ~WriterScope() { --m_db.m_writing; }
        WriterScope(const WriterScope&) = delete;
        WriterScope& operator=(const WriterScope&) = delete;

    private:
        Database& m_db;
    };

    static QVariant bindable(const QVariant& v);

private:
    // The engine's connection: the database layer's alone, so that every statement goes through
    // the classifying reads and writes (tests and benchmarks reach it through DatabaseTestAccess).
    friend class TypedStatement;
    friend class RowCursor;
    friend class DatabaseTestAccess;
    friend void ProgramFault(const QString& what);
    sqlite3* handle() const;
    // The engine's hook where statements are prepared (see WrittenByTheOneWriter).
    static int authorize(void* self, int action, const char* first, const char* second, const char* database,
                         const char* trigger);
    // What a test expects ProgramFault to be told, instead of stopping; none outside such a test.
    static thread_local QStringList* s_expectedFaults;
    bool openConnection(const QString& path, const QString& options, QString* error, StorageFault* fault, Layout layout);
    void throwIfTransactionLost();
    QSqlQuery prepare(const QString& sql, const QVariantList& binds);
    // For the methods that read their whole result before they return (insert, update, execCount,
    // scalar, firstRow): the statement of this text prepared once and kept, run with these binds.
    // The caller finishes it before returning (see Finished in the .cpp), so no kept statement
    // holds the database.
    QSqlQuery& execKept(const QString& sql, const QVariantList& binds);
    const QHash<QString, ColumnInfo>& schemaOf(const QString& table);
    void registerFunctions();

    QSqlDatabase m_db;
    QString m_connection;
    QString m_path;
    int m_depth = 0;
    quint64 m_openings = 0;
    QHash<QString, QHash<QString, ColumnInfo>> m_schema;   // lower-case table -> lower-case column
    static quint64 NewSchemaEpoch();                        // one no connection had before
    quint64 m_schemaEpoch = NewSchemaEpoch();               // moved on with every forgetting of m_schema
    // The kept statements by whether they were prepared with the writer's right: [1] those that were,
    // lent only while the right is open.
    QHash<QString, QSqlQuery> m_kept[2];                       // execKept's statements by their text
    QHash<QString, std::shared_ptr<KeptStatement>> m_typed[2];   // keptStatement's, by text and parameters
    int m_writing = 0;   // WriterScopes open
    quint64 m_outsideWrites = 0;
    // Steps to run at the outermost commit, each with the depth of the transaction it holds on.
    QList<QPair<int, std::function<void()>>> m_whenCommitted;
};

// Rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(Database& db) : m_db(db) { m_db.begin(); }
    ~Transaction()
    {
        if (!m_done)
            IgnoreDbFailure("a rollback while unwinding cannot throw; the error on its way up is the one to report",
                            [this] { m_db.rollback(); });
    }
    void commit() { m_db.commit(); m_done = true; }
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
private:
    Database& m_db;
    bool m_done = false;
};

struct DbValue;

// A statement prepared once on the database's handle and run for many rows (bulk loads, imports).
// Each parameter may stand for a column of one table: a value bound to it is converted by the
// column's declared Jet type as the typed writer converts a QVariant of that value, and refused
// with the same DbError, the common cases without making a QVariant. A parameter for no column (a
// key of a WHERE) takes its value as Database::exec binds it. A binding stays for later runs
// until the parameter is bound again. A query's rows are read in place.
class TypedStatement {
public:
    // parameterColumns: for each parameter of `sql` in order, the column of `table` whose type
    // converts its values, or an empty name for none.
    TypedStatement(Database& db, const QString& table, const QString& sql, const QStringList& parameterColumns);
    ~TypedStatement();
    TypedStatement(const TypedStatement&) = delete;
    TypedStatement& operator=(const TypedStatement&) = delete;

    // Parameter k counts from 0. Each binds as bindValue binds a QVariant of the same value.
    void bindNull(int k);
    void bindText(int k, QStringView text);
    void bindNumber(int k, double value)
    {
        if (!bindNumberQuickly(k, value))
            bindConverted(k, QVariant(value));
    }
    void bindAmount(int k, Money value);
    void bindWhole(int k, qint64 value);
    void bindDate(int k, const QDate& date);
    void bindYesNo(int k, bool value);
    void bindValue(int k, const QVariant& value);   // throws DbError where the column refuses it

    int parameterCount() const { return int(m_types.size()); }
    // For a caller that has converted a value for the column itself.
    const JetType& type(int k) const { return m_types[size_t(k)]; }
    // Binds a number when the column takes it without the full conversion; false leaves it unbound.
    bool bindNumberQuickly(int k, double value);
    // UTF-8 text; `copy` false: the bytes stay as they are until the statement has run.
    // These few are inline: a bulk load binds through them for every field.
    void bindUtf8(int k, const char* text, int size, bool copy)
    {
        ready();
        check(sqlite3_bind_text(m_stmt, k + 1, text, size, copy ? SQLITE_TRANSIENT : SQLITE_STATIC));
    }
    void bindDouble(int k, double value)
    {
        ready();
        check(sqlite3_bind_double(m_stmt, k + 1, value));
    }
    void bindInteger(int k, qint64 value)
    {
        ready();
        check(sqlite3_bind_int64(m_stmt, k + 1, value));
    }
    // A value converted for parameter k as bindValue converts it (for rows stored already).
    QVariant converted(int k, const QVariant& value) const;
    // Every parameter Null.
    void clearBindings();

    // Runs a statement that gives no rows; throws DbError.
    void run();
    // The rows the last run stored, changed or removed.
    qint64 changes() const;
    // Runs a query one row at a time: true for each row, false after the last; throws DbError.
    bool next();
    // A column of the current row, valid until the statement moves on.
    DbValue cell(int column) const;
    // Ends a query before its last row, so that it holds nothing.
    void reset();

private:
    void ready()
    {
        if (m_started) {
            sqlite3_reset(m_stmt);
            m_started = false;
        }
    }
    void check(int rc) const
    {
        if (rc != SQLITE_OK) [[unlikely]]
            fail();
    }
    [[noreturn]] void fail() const;
    [[noreturn]] void refuse(int k, const QVariant& value, const QString& reason) const;
    bool quickText(int k, QStringView text);
    bool quickDate(int k, const QDate& date);
    void bindConverted(int k, const QVariant& value);

    // A step that prepares the statement again keeps the right it was prepared with.
    int step();

    Database& m_db;
    QString m_table;
    QStringList m_columns;
    bool m_writer = false;   // prepared with the one writer's right
    std::vector<JetType> m_types;
    std::vector<std::string> m_texts;   // by parameter: the UTF-8 text bound without a copy
    sqlite3_stmt* m_stmt = nullptr;
    bool m_started = false;             // stepped since the last reset
};

// A typed statement the database keeps (Database::keptStatement), lent to one caller at a time:
// the caller takes it, binds, runs and gives it back, the loan's end resetting it. A caller that
// binds some values once for many runs (its constants) names itself by a number of its own
// (NewCaller): a loan tells it whether the statement still holds every binding it made, which it
// does only when no other caller has had it since and the caller's last loan reached its run; a
// bind that failed part-way leaves the bindings nobody's.
class KeptStatement : public std::enable_shared_from_this<KeptStatement> {
public:
    class Loan;
    KeptStatement(Database& db, const QString& table, const QString& sql, const QStringList& parameterColumns);
    KeptStatement(const KeptStatement&) = delete;
    KeptStatement& operator=(const KeptStatement&) = delete;

    // A number no other caller has; 0 is every caller that binds all its values for each run.
    static quint64 NewCaller();
    // Throws DbError while another loan of the statement is open.
    Loan lend(quint64 caller = 0);
    bool lent() const { return m_lent; }

private:
    TypedStatement m_statement;
    QString m_table;
    bool m_lent = false;
    quint64 m_boundFor = 0;   // whose bindings it holds whole; 0 for nobody's
};

class KeptStatement::Loan {
public:
    ~Loan();
    Loan(Loan&& other) noexcept;
    Loan(const Loan&) = delete;
    Loan& operator=(const Loan&) = delete;
    Loan& operator=(Loan&&) = delete;

    // Whether the caller binds its constants: the statement does not hold them all.
    bool bindsConstants() const { return m_bindsConstants; }
    TypedStatement& operator*() const { return m_kept->m_statement; }
    TypedStatement* operator->() const { return &m_kept->m_statement; }
    // Runs the statement (TypedStatement::run, next) with the bindings made, which from then on
    // are the caller's.
    void run();
    bool next();

private:
    friend class KeptStatement;
    Loan(std::shared_ptr<KeptStatement> kept, quint64 caller, bool bindsConstants)
        : m_kept(std::move(kept)), m_caller(caller), m_bindsConstants(bindsConstants)
    {
    }
    std::shared_ptr<KeptStatement> m_kept;
    quint64 m_caller;
    bool m_bindsConstants;
};

// A prepared INSERT for a fixed column list, reused for many rows (bulk loads), with the typed conversion.
class TypedInsert : public TypedStatement {
public:
    TypedInsert(Database& db, const QString& table, const QStringList& columns);
    using TypedStatement::run;
    void run(const QVariantList& values);   // throws DbError
};

// Converts a value by a declared Jet type; returns false with a reason when Jet would refuse it.
bool ConvertToJetType(const QString& declType, const QVariant& in, QVariant* out, QString* reason);
bool ConvertToJetType(const JetType& type, const QVariant& in, QVariant* out, QString* reason);

// --- reading rows -----------------------------------------------------------------------------

// Column of a row by name, whatever the case of the name as stored; invalid when the row lacks it.
QVariant RowValue(const QVariantMap& row, const QString& column);

// The columns of a query's result by position, made once for the query and shared by every row
// read from it; a name is found whatever its case (the first of two equal names wins).
class RowLayout {
public:
    explicit RowLayout(const QStringList& names);
    int indexOf(const QString& column) const;   // -1 when the result has no such column
    int size() const { return int(m_names.size()); }
    const QStringList& names() const { return m_names; }
private:
    int find(const QString& column) const;
    // The names the code asks for are mostly literals, whose text never moves: a table keyed by
    // the address of the text answers them without hashing the text.
    struct Slot {
        const QChar* text = nullptr;
        QString name;   // a copy of the text, against text that did move
        int index = -1;
    };
    static constexpr int kSlotBits = 8;
    QStringList m_names;
    QHash<QString, int> m_byLowerName;
    mutable std::array<Slot, 1 << kSlotBits> m_slots;
    mutable size_t m_usedSlots = 0;
    mutable QHash<QString, int> m_asked;   // every name asked for, as the callers spell it
};

class RowCursor;

// One value of a RowCursor's current row as the database holds it, read without making a
// QVariant. A text (or blob) points into the database's own buffer: valid until the cursor
// moves on.
struct DbValue {
    enum Kind : quint8 { Null, Integer, Real, Text, Blob };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    const char* bytes = nullptr;   // Text: UTF-8; Blob: the bytes
    int size = 0;
    bool isNull() const { return kind == Null; }
    QVariant variant() const;      // the value as RowCursor::value gives it
    QString text() const;          // as CStr gives the value
    QString variantText() const;   // as QVariant::toString gives it (not quite CStr for a real number)
    std::optional<Money> money() const;   // as Money::fromVariant gives the value
    std::optional<Money> amount() const;  // nullopt for Null, 0 for a value that is not a number
};

// A database row read by column name whatever the case of its declared name (the layouts of the
// years spell some names differently); a column the row lacks reads as Null.
// A row of a RowCursor reads the cursor's current row in place: it is valid until the cursor
// moves on (reading it later throws DbError).
class Row {
public:
    Row() = default;
    explicit Row(const QVariantMap& map);
    QVariant value(const QString& column) const { return ref(column); }
    QVariant operator[](const QString& column) const { return ref(column); }
    bool holds(const QString& column) const { return !isNullValue(ref(column)); }   // not Null
    bool is(const QString& column, QStringView text) const;   // not Null, and its text is this
    bool isEmpty() const { return m_layout ? m_layout->size() == 0 : m_values.isEmpty(); }  // no columns
    QString text(const QString& column) const;        // CStr: "" for Null
    QString plainText(const QString& column) const;   // PlainText: as the boxes show it
    Money money(const QString& column) const;         // 0 for Null
    QDate date(const QString& column) const;          // invalid for Null or no date
    qint64 whole(const QString& column) const;        // the amount rounded half to even
    static bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }
private:
    friend class RowCursor;
    struct Source;   // the cursor's statement and the values of its current row read so far
    Row(std::shared_ptr<const RowLayout> layout, std::shared_ptr<Source> source, int first);
    const QVariant& ref(const QString& column) const;

    QHash<QString, QVariant> m_values;
    std::shared_ptr<const RowLayout> m_layout;
    std::shared_ptr<Source> m_source;
    int m_first = 0;
    quint64 m_step = 0;
};

// Reads the rows of a query one at a time, forward only, each column by its position: a result
// of any size is never held whole. Values read as the Qt driver reads them (whole numbers as
// qlonglong, real numbers as double, texts as QString), Null as an invalid QVariant; each only
// when it is asked for. Throws DbError like Database::exec.
class RowCursor {
public:
    RowCursor(Database& db, const QString& sql, const QVariantList& binds = {});
    ~RowCursor();
    RowCursor(const RowCursor&) = delete;
    RowCursor& operator=(const RowCursor&) = delete;
    bool next();                                        // false after the last row
    int columnCount() const { return int(m_names.size()); }
    const QStringList& columnNames() const { return m_names; }
    QVariant value(int column) const;
    // An amount as Money::fromVariantOrZero reads value(column), without making the QVariant:
    // nullopt for Null, 0 for a value that is not a number.
    std::optional<Money> amount(int column) const;
    DbValue cell(int column) const;   // Null outside the row
    // The columns first .. first+count-1 of the current row (count -1: to the end) as a Row, so
    // that each table of a join reads as a row of its own; the slice's layout is made once.
    // The row reads in place: valid until next().
    Row row(int first = 0, int count = -1);
private:
    std::shared_ptr<Row::Source> m_source;
    QString m_sql;
    QStringList m_names;
    QList<QPair<QPair<int, int>, std::shared_ptr<const RowLayout>>> m_layouts;
};

// --- exact sums of amounts ------------------------------------------------------------------

// Every connection has the SQL aggregate money_sum(x): the exact sum of the non-Null values of x,
// each converted as Money::fromVariant converts the value read (a non-number counts 0), in
// ten-thousandths of a rupee; Null when every value is Null (or there is none), like SUM.
// MoneySum reads its result.
std::optional<Money> MoneySum(const QVariant& moneySumResult);

} // namespace mendora
