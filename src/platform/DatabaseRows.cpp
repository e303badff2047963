// Rows read: by a cursor one at a time, in place, and by the columns' names.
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

// --- reading rows ---------------------------------------------------------------------------

QVariant RowValue(const QVariantMap& row, const QString& column)
{
    // An exact key wins. Otherwise the first key equal without regard to case, in map key order,
    // is used. If none matches, an invalid QVariant is returned.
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
    // Among names differing only in case, the first index is kept. With columns "id" and "ID",
    // both names resolve to 0.
    for (int i = 0; i < m_names.size(); ++i) {
        const QString lower = m_names[i].toLower();
        if (!m_byLowerName.contains(lower))
            m_byLowerName.insert(lower, i);
    }
}

int RowLayout::find(const QString& column) const
{
    // Each exact text asked is cached, misses included as -1, so repeated lookups skip toLower and
    // the hash.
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
    // Only text whose data is not mutable is looked up by the address of its characters. Any other
    // text, or an empty one, goes straight to find().
    if (column.data_ptr().isMutable() || column.isEmpty())
        return find(column);
    // Open addressing on the address of the text; a full table leaves the rest to find().
    const auto address = reinterpret_cast<quintptr>(column.constData());
    const size_t mask = m_slots.size() - 1;
    // The start slot is taken from the top kSlotBits bits of the shifted address times a constant.
    // Probing then moves on one slot at a time, wrapping by the mask.
    for (size_t k = ((address >> 1) * 0x9E3779B97F4A7C15ULL) >> (64 - kSlotBits), probes = 0; probes < m_slots.size();
         k = (k + 1) & mask, ++probes) {
        Slot& slot = m_slots[k];
        if (!slot.text) {
            const int i = find(column);
            // Entries are added only while fewer than three quarters of the slots are used. Past
            // that, a lookup still answers through find() but is no longer stored.
            if (m_usedSlots * 4 < m_slots.size() * 3) {
                slot.text = column.constData();
                slot.name = QString(column.constData(), column.size());
                slot.index = i;
                ++m_usedSlots;
            }
            return i;
        }
        // A hit needs both the same address and the same characters. The copy in slot.name guards
        // against another text later placed at a reused address.
        if (slot.text == column.constData() && slot.name.size() == column.size()
            && std::memcmp(slot.name.constData(), column.constData(), size_t(column.size()) * sizeof(QChar)) == 0)
            return slot.index;
    }
    return find(column);
}

Row::Row(const QVariantMap& map)
{
    // Keys are lowercased, so names differing only in case overwrite each other and the later one
    // in map order wins.
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        m_values.insert(it.key().toLower(), it.value());
}

// The statement of a RowCursor and the columns of its current row made QVariants so far.
struct Row::Source {
    sqlite3_stmt* stmt = nullptr;
    int* writing = nullptr;        // the right to raise while stepping: prepared with the one writer's
    quint64 step = 0;              // number of the current row; 0 before the first and after the last
    // values[i] is current only while madeAt[i] equals step. Moving to a new row therefore makes
    // every cached value stale without clearing any.
    std::vector<QVariant> values;
    std::vector<quint64> madeAt;   // the step at which each value was made
    std::vector<DbValue> cells;    // the same for the values read in place
    std::vector<quint64> cellAt;

    static DbValue cell(sqlite3_stmt* stmt, int column) { return StatementCell(stmt, column); }
    // read builds a fresh QVariant on each call and caches nothing.
    QVariant read(int column) const { return cell(stmt, column).variant(); }

    // A row's value, made once for the row however often it is read.
    const QVariant& at(int column)
    {
        static const QVariant none;
        // An index outside the row gives a shared null value instead of failing.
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

// The Row records the source's step when it is made. ref compares that step to tell whether the
// cursor has moved since.
Row::Row(std::shared_ptr<const RowLayout> layout, std::shared_ptr<Source> source, int first)
    : m_layout(std::move(layout)), m_source(std::move(source)), m_first(first), m_step(m_source->step)
{
}

const QVariant& Row::ref(const QString& column) const
{
    static const QVariant none;
    // A Row without a layout is backed by a map. The column is lowercased to match the keys stored
    // by the map constructor.
    if (!m_layout) {
        const auto it = m_values.constFind(column.toLower());
        return it == m_values.cend() ? none : *it;
    }
    // The Source is shared, so it outlives the cursor. After next() or the cursor's destruction,
    // step or stmt no longer match and the read throws instead of touching another row or a
    // finalized statement.
    if (m_source->step != m_step || !m_source->stmt)
        throw DbError(QStringLiteral("A row was read after its cursor had moved on (column %1).").arg(column));
    const int i = m_layout->indexOf(column);
    // m_first shifts the layout's index to the statement's column when the Row covers a slice.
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
    // fail finalizes a statement that was partly set up before throwing. On a prepare failure stmt
    // is still null, which sqlite3_finalize accepts.
    const auto fail = [&](const QString& error, StorageFault fault = StorageFault::None) {
        sqlite3_finalize(stmt);
        throw EngineFailure(h, QStringLiteral("%1 [%2]").arg(error, sql), fault);
    };
    if (sqlite3_prepare_v2(h, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(h)), StorageFaultOfConnection(h));
    const int parameters = sqlite3_bind_parameter_count(stmt);
    // A count mismatch is refused before any value is bound.
    if (binds.size() != parameters)
        fail(QStringLiteral("%1 values for %2 parameters").arg(binds.size()).arg(parameters));
    for (int i = 0; i < binds.size(); ++i) {
        const QVariant v = Database::bindable(binds[i]);
        const int k = i + 1;
        int rc;
        // Doubles, integers and byte arrays bind natively. Every other type binds as its toString
        // text.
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
            // Text is bound as UTF-16 with its size in bytes. SQLITE_TRANSIENT copies it before t
            // goes away.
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
    // Only a cursor opened while the database has writing above zero keeps a pointer to that
    // counter. next() then raises the counter around each step.
    if (db.m_writing > 0)
        m_source->writing = &db.m_writing;
    m_source->values.resize(size_t(n));
    // Zero-filled stamps never match a real row, because step is 1 or more once a row is current.
    m_source->madeAt.assign(size_t(n), 0);
    m_source->cells.resize(size_t(n));
    m_source->cellAt.assign(size_t(n), 0);
}

RowCursor::~RowCursor()
{
    // Rows may still hold the Source. Nulling stmt and zeroing step makes their reads throw rather
    // than use the freed statement.
    sqlite3_finalize(m_source->stmt);
    m_source->stmt = nullptr;
    m_source->step = 0;
}

bool RowCursor::next()
{
    Row::Source& s = *m_source;
    if (!s.stmt)
        return false;
    // A step that prepares the statement again keeps the right it was prepared with.
    if (s.writing)
        ++*s.writing;
    const int rc = sqlite3_step(s.stmt);
    if (s.writing)
        --*s.writing;
    if (rc == SQLITE_ROW) {
        ++s.step;
        return true;
    }
    s.step = 0;
    // Finished: later calls answer false without stepping the statement again.
    sqlite3* h = sqlite3_db_handle(s.stmt);
    // The error text is taken before finalizing, since sqlite3_finalize can change what
    // sqlite3_errmsg reports.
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
    // Before the first row, after the last, or for a column out of range, the result is null.
    // Unlike cell, nothing is cached.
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
    // The stamp is set before reading, and the cell is copied into the per-column slot for later
    // calls on this row.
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
    // A real goes through CStr, which writes digits and never exponent form.
    default: return CStr(variant());
    }
}

// Text kind decodes directly. Other kinds use QVariant::toString, which can format a real
// differently from text().
QString DbValue::variantText() const { return kind == Text ? text() : variant().toString(); }

std::optional<Money> DbValue::amount() const
{
    if (isNull())
        return std::nullopt;
    // NULL gives nullopt. A non-null value that is not an amount gives zero.
    return money().value_or(Money());
}

std::optional<Money> DbValue::money() const
{
    switch (kind) {
    case Null: return std::nullopt;
    // Integers are clamped to the saturation limit before conversion, so a huge integer becomes
    // the largest amount Money keeps.
    case Integer: return Money::fromRupees(std::clamp<qint64>(integer, -Money::kSaturationRupees, Money::kSaturationRupees));
    case Real: return Money::fromDouble(real);
    default: return Money::fromVariant(variant());
    }
}

std::optional<Money> RowCursor::amount(int column) const { return cell(column).amount(); }

Row RowCursor::row(int first, int count)
{
    // first is clamped to the columns. A negative count, or a slice past the end, takes the rest.
    // With 5 columns, row(3, 10) becomes first 3, count 2.
    first = std::clamp(first, 0, columnCount());
    if (count < 0 || first + count > columnCount())
        count = columnCount() - first;
    std::shared_ptr<const RowLayout> layout;
    // A layout is reused for the same slice, so its lookup caches survive from row to row.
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
    // A string value is compared in place without copying. Other values are compared through their
    // CStr form.
    if (v.typeId() == QMetaType::QString)
        return *static_cast<const QString*>(v.constData()) == text;
    return CStr(v) == text;
}
QString Row::plainText(const QString& column) const { return PlainText(ref(column)); }
Money Row::money(const QString& column) const { return Money::fromVariantOrZero(ref(column)); }
QDate Row::date(const QString& column) const { return DateFromDb(ref(column)); }
// The amount is rounded half-even to a whole number, so 2.5 gives 2 and 3.5 gives 4.
qint64 Row::whole(const QString& column) const { return divideRounded(money(column).raw(), 10000, Rounding::HalfEven); }

} // namespace mendora
