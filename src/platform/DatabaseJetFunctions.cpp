// The SQL functions every connection has with Jet's meaning (val, mid, len) and money_sum.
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

// --- SQL functions with Jet's meaning -------------------------------------------------------

static QString argText(sqlite3_value* v)
{
    // A null pointer, which SQL NULL gives, becomes an empty QString rather than an error.
    const unsigned char* t = sqlite3_value_text(v);
    return t ? QString::fromUtf8(reinterpret_cast<const char*>(t)) : QString();
}

static void fnVal(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    // Val of NULL is 0, not NULL. Values already stored as numbers are returned as doubles without
    // parsing.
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
        // At most 15 digits are read, so the total fits a double exactly. "0042" gives 42. "12a",
        // "-5", " 7" or a 16-digit text fail i == size and go to Val.
        for (; i < size && i < 15 && text[i] >= '0' && text[i] <= '9'; ++i)
            whole = whole * 10 + (text[i] - '0');
        if (i > 0 && i == size) {
            sqlite3_result_double(ctx, double(whole));
            return;
        }
    }
    // Other text and blobs are read by Val from their text form.
    sqlite3_result_double(ctx, Val(argText(argv[0])));
}

static void fnMid(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    QString s = argText(argv[0]);
    qint64 start = sqlite3_value_int64(argv[1]);
    // Start is 1-based. 0 or a negative start raises an error, while a start past the end gives
    // empty text.
    if (start < 1) { sqlite3_result_error(ctx, "Invalid procedure call", -1); return; }
    QString r;
    if (argc >= 3 && sqlite3_value_type(argv[2]) != SQLITE_NULL) {
        qint64 len = sqlite3_value_int64(argv[2]);
        if (len < 0) { sqlite3_result_error(ctx, "Invalid procedure call", -1); return; }
        // For example, mid("Hello", 2, 3) becomes s.mid(1, 3), which is "ell". A NULL length
        // behaves as if none were given.
        r = s.mid(start - 1, len);
    } else {
        r = s.mid(start - 1);
    }
    QByteArray u = r.toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the bytes, because u is destroyed on return.
    sqlite3_result_text(ctx, u.constData(), int(u.size()), SQLITE_TRANSIENT);
}

static void fnLen(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) { sqlite3_result_null(ctx); return; }
    // The length is counted in UTF-16 units of the decoded text, not in UTF-8 bytes.
    sqlite3_result_int64(ctx, argText(argv[0]).size());
}

// money_sum: the state of one group.
struct MoneySumState {
    // raw is the running total in Money's raw units. any tells a group whose rows were all NULL
    // apart from one that summed to zero.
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
    // SQLite zero-fills the context when it is first allocated, so raw starts at 0 and any at
    // false. NULL rows return above without allocating it.
    auto* state = static_cast<MoneySumState*>(sqlite3_aggregate_context(ctx, sizeof(MoneySumState)));
    if (!state) {
        sqlite3_result_error_nomem(ctx);
        return;
    }
    state->any = true;
    // The addition saturates, so an overflowing total stops at Money's limit instead of wrapping
    // to another amount.
    state->raw = Money::fromRaw(state->raw).addSaturating(value).raw();
}

static void fnMoneySumFinal(sqlite3_context* ctx)
{
    // Size 0 asks without allocating. A group whose rows were all NULL, or an empty group, gets no
    // state and yields NULL, as SUM does.
    const auto* state = static_cast<MoneySumState*>(sqlite3_aggregate_context(ctx, 0));
    if (state && state->any)
        sqlite3_result_int64(ctx, state->raw);
    else
        sqlite3_result_null(ctx);
}

void Database::registerFunctions()
{
    sqlite3* h = handle();
    // Functions are registered on this connection's handle only. Without a handle nothing is
    // registered.
    if (!h) return;
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function(h, "val", 1, flags, nullptr, fnVal, nullptr, nullptr);
    sqlite3_create_function(h, "mid", 2, flags, nullptr, fnMid, nullptr, nullptr);
    // mid is registered for two and three arguments. Both use fnMid, which checks argc.
    sqlite3_create_function(h, "mid", 3, flags, nullptr, fnMid, nullptr, nullptr);
    sqlite3_create_function(h, "len", 1, flags, nullptr, fnLen, nullptr, nullptr);
    // The total is returned as an integer of raw units, so it keeps its exact amount.
    sqlite3_create_function(h, "money_sum", 1, flags, nullptr, nullptr, fnMoneySumStep, fnMoneySumFinal);
}

std::optional<Money> MoneySum(const QVariant& moneySumResult)
{
    if (!moneySumResult.isValid() || moneySumResult.isNull())
        return std::nullopt;
    // The integer from money_sum is read back as raw units. NULL gives nullopt.
    return Money::fromRaw(moneySumResult.toLongLong());
}

} // namespace mendora
