// Typed statements, run on the database's handle, and the kept ones the database lends.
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

// --- typed and kept statements -------------------------------------------------------------

std::shared_ptr<KeptStatement> Database::keptStatement(const QString& table, const QString& sql,
                                                      const QStringList& parameterColumns)
{
    // The key joins the SQL and its parameter columns with the unit separator, so one SQL text
    // bound to different columns gets its own kept statement; for columns A and B it reads
    // sql␟A␟B.
    const QString key = sql + QChar(u'\x1f') + parameterColumns.join(QChar(u'\x1f'));
    // There are two caches, one used while a write is under way (m_writing above zero) and one
    // otherwise. A statement built in either keeps that state as m_writer for its whole life.
    QHash<QString, std::shared_ptr<KeptStatement>>& typed = m_typed[m_writing > 0 ? 1 : 0];
    auto it = typed.find(key);
    if (it == typed.end()) {
        // Only those no one has borrowed are given up: a loan goes on with its statement.
        if (typed.size() >= kKeptStatements)
            typed.removeIf([](const auto& kept) { return !kept.value()->lent(); });
        it = typed.insert(key, std::make_shared<KeptStatement>(*this, table, sql, parameterColumns));
    }
    return *it;
}

std::shared_ptr<KeptStatement> Database::keptInsert(const QString& table, const QStringList& columns)
{
    // The same columns both name the INSERT's columns and type its parameters, so each value is
    // checked against the column it goes into.
    return keptStatement(table, InsertSql(table, columns), columns);
}

KeptStatement::KeptStatement(Database& db, const QString& table, const QString& sql, const QStringList& parameterColumns)
    : m_statement(db, table, sql, parameterColumns), m_table(table)
{
}

quint64 KeptStatement::NewCaller()
{
    // The counter starts at zero and is incremented before use, so no caller is ever given 0. A
    // caller of 0 therefore always rebinds its constants in lend().
    static std::atomic<quint64> last{0};
    return ++last;
}

KeptStatement::Loan KeptStatement::lend(quint64 caller)
{
    // Only one loan at a time: asking for the statement again before the first Loan is destroyed
    // throws.
    if (m_lent)
        throw DbError(QStringLiteral("A statement kept for %1 was asked for while it was in use.").arg(m_table));
    m_lent = true;
    // The caller whose run last went through may skip rebinding its constant parameters, because a
    // reset keeps the values already bound. Caller 0, or any other caller, must bind everything
    // again.
    const bool bindsConstants = caller == 0 || m_boundFor != caller;
    // Until the loan's run, the bindings are nobody's: a bind that fails leaves them so.
    m_boundFor = 0;
    // The loan holds the statement: the database dropping its kept ones leaves it to the loan.
    return Loan(shared_from_this(), caller, bindsConstants);
}

// The moved-from Loan is left with no statement, so its destructor does nothing and the statement
// is released only once.
KeptStatement::Loan::Loan(Loan&& other) noexcept
    : m_kept(std::move(other.m_kept)), m_caller(other.m_caller), m_bindsConstants(other.m_bindsConstants)
{
}

KeptStatement::Loan::~Loan()
{
    if (!m_kept)
        return;
    // Resetting here, before the statement can be lent again, means the next borrower never finds
    // it mid-step.
    m_kept->m_statement.reset();
    m_kept->m_lent = false;
}

void KeptStatement::Loan::run()
{
    // The bindings become this caller's once all binds have succeeded and the statement is
    // stepped. This holds even if the step then throws, since the values bound are still complete.
    m_kept->m_boundFor = m_caller;
    m_kept->m_statement.run();
}

bool KeptStatement::Loan::next()
{
    m_kept->m_boundFor = m_caller;
    return m_kept->m_statement.next();
}

TypedStatement::TypedStatement(Database& db, const QString& table, const QString& sql, const QStringList& parameterColumns)
    : m_db(db), m_table(table), m_columns(parameterColumns), m_writer(db.m_writing > 0)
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
    // This holds one byte buffer per parameter, used by quickText for ASCII text.
    m_texts.resize(m_types.size());
    sqlite3* h = db.handle();
    if (!h)
        throw DbError(QStringLiteral("The database is not open."));
    const QByteArray text = sql.toUtf8();
    // On failure, the message is read from the handle and carries the SQL. m_stmt is nulled after
    // finalizing, so nothing finalizes it twice.
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &m_stmt, nullptr) != SQLITE_OK) {
        const DbError failure = StepFailure(h, QStringLiteral("%1 [%2]").arg(QString::fromUtf8(sqlite3_errmsg(h)), sql));
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throw failure;
    }
    // The placeholders must match the column list one for one. Three '?' with two columns throws
    // "2 columns for the parameters of [...]".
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

// Parameters here are counted from 0 and SQLite's from 1, hence k + 1 in every bind.
void TypedStatement::bindNull(int k)
{
    ready();
    check(sqlite3_bind_null(m_stmt, k + 1));
}

// The quick paths bind a value the way its full conversion would, or leave it to that conversion.

bool TypedStatement::quickText(int k, QStringView text)
{
    const JetType& type = m_types[size_t(k)];
    // Only untyped parameters, or Text columns whose length is unlimited (below zero) or not
    // exceeded, take this path. Twelve characters for a Text column of length 10 fall through to
    // bindConverted, which decides to convert or refuse.
    if (!(type.kind == JetType::Other || (type.kind == JetType::Text && (type.length < 0 || text.size() <= type.length))))
        return false;
    // ASCII goes in as it is, kept beside the statement; any other text as SQLite converts it.
    std::string& bytes = m_texts[size_t(k)];
    bytes.resize(size_t(text.size()));
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // At the first character beyond ASCII, the partly filled buffer is dropped. The whole text
        // is then bound as UTF-16, and SQLITE_TRANSIENT makes SQLite take its own copy.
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
        // NaN and infinities are left to the full conversion.
        if (!std::isfinite(value))
            return false;
        bindDouble(k, value);
        return true;
    case JetType::Currency:
        // Only an amount within Money's limit binds here; anything else goes to the conversion,
        // which may refuse it.
        if (const std::optional<Money> m = Money::fromDoubleWithin(value)) {
            bindDouble(k, m->toDouble());
            return true;
        }
        return false;
    case JetType::Whole: {
        // The raw amount is divided by 10000 with ties to even: a raw of 25000 gives 2 and 35000
        // gives 4. A result outside the column's low..high range is left to the conversion.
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
    // IsoDateChars writes exactly ten characters, yyyy-mm-dd, so only years 1 to 9999 fit the
    // buffer.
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
    // A Currency amount past its limit, or any amount bound for another kind of column, goes
    // through the full conversion.
    if ((kind == JetType::Currency && value.isWithinLimit()) || kind == JetType::Real || kind == JetType::Other)
        bindDouble(k, value.toDouble());
    else
        bindConverted(k, QVariant::fromValue(value));
}

void TypedStatement::bindWhole(int k, qint64 value)
{
    const JetType& type = m_types[size_t(k)];
    // Whole values outside the column's low..high range go to the conversion, which can refuse
    // them with the column's name.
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
        // Every int is exact as a double, so an Int takes the same path as a Double.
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
    // refuse() throws, so out is returned only after a successful conversion.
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
        // A Bool converted this way binds as 1 or 0.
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
    // Any other converted form goes through Database::bindable. What it yields is bound as a
    // double, an integer or NULL, and anything left over as its text in UTF-16.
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

int TypedStatement::step()
{
    if (!m_writer) [[likely]]
        return sqlite3_step(m_stmt);
    // While a writer's step runs, m_writing is above zero. A kept statement asked for during that
    // step therefore comes from the writing cache.
    ++m_db.m_writing;
    const int rc = sqlite3_step(m_stmt);
    --m_db.m_writing;
    return rc;
}

void TypedStatement::run()
{
    ready();
    m_started = true;
    // A statement run this way must finish in one step. A returned row counts as a failure just as
    // an error does.
    if (const int rc = step(); rc != SQLITE_DONE) {
        sqlite3* h = m_db.handle();
        // The error is read from the handle before ready() runs, so what it reports is the step's
        // own fault.
        const DbError failure = StepFailure(h, QStringLiteral("%1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(h))));
        ready();
        throw failure;
    }
    ready();
}

// sqlite3_changes64 counts the connection's most recent write, not this statement's in particular.
qint64 TypedStatement::changes() const { return sqlite3_changes64(m_db.handle()); }

bool TypedStatement::next()
{
    m_started = true;
    const int rc = step();
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE) {
        sqlite3* h = m_db.handle();
        const DbError failure = StepFailure(h, QStringLiteral("%1: %2").arg(m_table, QString::fromUtf8(sqlite3_errmsg(h))));
        ready();
        throw failure;
    }
    // Reaching the last row resets the statement, so the next call to next() starts the query
    // over.
    ready();
    return false;
}

// Text and blob cells point into SQLite's memory and hold only until the statement is stepped,
// reset or finalized.
DbValue TypedStatement::cell(int column) const { return StatementCell(m_stmt, column); }

TypedInsert::TypedInsert(Database& db, const QString& table, const QStringList& columns)
    : TypedStatement(db, table, InsertSql(table, columns), columns)
{
}

void TypedInsert::run(const QVariantList& values)
{
    static const QVariant none;
    // Values beyond the statement's parameters are ignored, and missing ones bind NULL. With three
    // parameters and two values, the third is NULL.
    for (int i = 0; i < parameterCount(); ++i)
        bindValue(i, i < values.size() ? values[i] : none);
    run();
}

} // namespace mendora
