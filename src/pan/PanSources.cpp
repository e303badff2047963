#include "pan/PanSources.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <algorithm>

namespace mendora {

namespace {

bool IsNull(const QVariant& v) { return !v.isValid() || v.isNull(); }
bool IsTrue(const QVariant& v) { return !IsNull(v) && Val(v.toString()) != 0; }

// Rows read per query when every row of a party is gone through.
constexpr int kChunkRows = 2000;

} // namespace

QString ContainsPattern(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 2);
    for (QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// --- the party list -------------------------------------------------------------------------------

PartyList::PartyList(Database& db, PanMode mode) : m_db(db), m_mode(mode) {}

QString PartyList::filterSql() const
{
    if (m_mode == PanMode::EmployeePan) {
        QString sql = QStringLiteral("s.Mode IS NULL");
        if (!m_like.isEmpty())
            sql += QStringLiteral(" AND (s.EmpName LIKE ? ESCAPE '\\' OR s.EmpPan LIKE ? ESCAPE '\\')");
        return sql;
    }
    return m_like.isEmpty() ? QString() : QStringLiteral("(PartyName LIKE ? ESCAPE '\\' OR Pan LIKE ? ESCAPE '\\')");
}

QVariantList PartyList::filterBinds() const
{
    if (m_like.isEmpty())
        return {};
    return {m_like, m_like};
}

void PartyList::fill(const QString& search)
{
    m_pages.clear();
    m_sticky.clear();
    m_marksOn = false;
    m_starts = {PageStart()};
    m_buckets.clear();
    m_keyed = false;
    m_known = 0;
    m_complete = false;
    const QString text = VbTrim(search);
    m_like = text.isEmpty() ? QString() : ContainsPattern(text);
    // A search reads the whole index anyway: it steps through it.
    m_tryKeyed = m_like.isEmpty() && m_mode != PanMode::EmployeePan;
    readMore();
}

QString PartyList::fromSql(qint64 page, QVariantList& binds, qint64& skip) const
{
    const PageStart& start = m_starts.at(page);
    skip = 0;
    if (start.first)
        return QString();
    if (m_mode == PanMode::EmployeePan) {
        binds << start.rowId;
        return QStringLiteral("s.rowid >= ?");
    }
    // Null comes before every value in the list's order and no comparison finds it: a page that
    // starts among the Null names is counted from the list's start, which it is near.
    if (IsNull(start.name)) {
        skip = page * kPanPageRows;
        return QString();
    }
    if (IsNull(start.pan)) {
        binds << start.name;
        return QStringLiteral("PartyName >= ?");
    }
    binds << start.name << start.pan;
    return QStringLiteral("(PartyName, Pan) >= (?, ?)");
}

QString PartyList::keysFrom(qint64 page, QVariantList& binds, qint64& skip) const
{
    binds = filterBinds();
    const QString from = fromSql(page, binds, skip);
    QStringList where;
    if (!filterSql().isEmpty())
        where << filterSql();
    if (!from.isEmpty())
        where << from;
    const QString cond = where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    if (m_mode == PanMode::EmployeePan)
        return QStringLiteral("SELECT s.rowid FROM Salary s%1 ORDER BY s.rowid LIMIT ? OFFSET ?").arg(cond);
    return QStringLiteral("SELECT PartyName, Pan FROM Tran%1 GROUP BY PartyName, Pan ORDER BY PartyName, Pan"
                          " LIMIT ? OFFSET ?")
        .arg(cond);
}

void PartyList::readMore()
{
    if (m_tryKeyed && !m_complete) {
        // A failed read leaves m_tryKeyed set, so that the next call reads the buckets again.
        qint64 parties = 0;
        if (std::optional<QList<PartyBucket>> buckets = ReadPartyBuckets(m_db, &parties)) {
            m_buckets = std::move(*buckets);
            m_keyed = true;
            m_known = parties;
            m_complete = true;
            return;
        }
        m_tryKeyed = false;
    }
    // The start of the page after the last one found is the item a page further on; none: the
    // last page found is the list's last, counted by its items.
    while (!m_complete) {
        const qint64 page = m_starts.size() - 1;
        QVariantList binds;
        qint64 skip = 0;
        const QString keys = keysFrom(page, binds, skip);
        QVariantList next = binds;
        next << 1 << skip + kPanPageRows;
        std::optional<PageStart> start;
        {
            RowCursor q(m_db, keys, next);
            if (q.next()) {
                start.emplace();
                start->first = false;
                if (m_mode == PanMode::EmployeePan) {
                    start->rowId = q.value(0).toLongLong();
                } else {
                    start->name = q.value(0);
                    start->pan = q.value(1);
                }
            }
        }
        if (start) {
            m_starts.append(*start);
            m_known += kPanPageRows;
            continue;
        }
        binds << kPanPageRows << skip;
        m_known += m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(keys), binds).toLongLong();
        m_complete = true;
    }
}

qint64 PartyList::count()
{
    readMore();
    return m_known;
}

void PartyList::markCorrected()
{
    m_marksOn = true;
    // Pages read before were read without their marks.
    m_pages.clear();
}

bool PartyList::isMarked(qint64 index)
{
    if (!m_marksOn)
        return false;
    return at(index).corrected || m_sticky.contains(index);
}

namespace {
const PartyItem& NoParty()
{
    static const PartyItem none;
    return none;
}
} // namespace

const PartyItem& PartyList::at(qint64 index)
{
    if (index < 0 || index >= m_known)
        return NoParty();
    const qint64 page = index / kPanPageRows;
    const QList<PartyItem>* rows = m_pages.find(page);
    if (!rows)
        rows = &m_pages.put(page, readPage(page));
    const qint64 at = index % kPanPageRows;
    if (at >= rows->size())
        return NoParty();
    const PartyItem& item = rows->at(at);
    if (item.corrected)
        m_sticky.insert(index, true);
    return item;
}

const PartyItem* PartyList::peek(qint64 index) const
{
    if (index < 0 || index >= m_known)
        return &NoParty();
    const QList<PartyItem>* rows = m_pages.peek(index / kPanPageRows);
    if (!rows)
        return nullptr;
    const qint64 at = index % kPanPageRows;
    return at < rows->size() ? &rows->at(at) : &NoParty();
}

QList<PartyItem> PartyList::readPage(qint64 page)
{
    if (m_keyed) {
        if (std::optional<QList<PartyItem>> items = readKeyedPage(page))
            return *items;
        // The buckets disagree with the rows: the list is found again by stepping through the index.
        m_keyed = false;
        m_tryKeyed = false;
        m_buckets.clear();
        m_starts = {PageStart()};
        m_known = 0;
        m_complete = false;
        m_pages.clear();
        readMore();
        if (page >= m_starts.size())
            return {};
    }
    QVariantList binds = filterBinds();
    qint64 skip = 0;
    const QString from = fromSql(page, binds, skip);
    return readRows(from, binds, kPanPageRows, skip);
}

namespace {
// The same key, Null or not, as read from the rows.
bool SameKey(const QVariant& a, const QVariant& b)
{
    return IsNull(a) ? IsNull(b) : !IsNull(b) && a == b;
}
} // namespace

std::optional<QList<PartyItem>> PartyList::readKeyedPage(qint64 page)
{
    // A page is read bucket by bucket, each part from its bucket's first key. Where a part ends its
    // bucket, the party after it must be the first at or after the next bucket's key (none after
    // the last), which is where a wrong count would show.
    const qint64 first = page * kPanPageRows;
    const qint64 want = std::min<qint64>(kPanPageRows, m_known - first);
    qsizetype b = std::upper_bound(m_buckets.cbegin(), m_buckets.cend(), first,
                                   [](qint64 n, const PartyBucket& bucket) { return n < bucket.before; })
                  - m_buckets.cbegin() - 1;
    qint64 skip = first - m_buckets.at(b).before;
    QList<PartyItem> out;
    auto from = [this](qsizetype bucket, QVariantList& binds) {
        QVariant name, pan;
        PartyBucketKey(m_db, m_buckets.at(bucket).rowId, name, pan);
        if (IsNull(name))
            return QString();
        binds << name << pan;
        return QStringLiteral("(PartyName, Pan) >= (?, ?)");
    };
    while (out.size() < want) {
        if (b >= m_buckets.size())
            return std::nullopt;
        const bool last = b + 1 == m_buckets.size();
        const qint64 holds = (last ? m_known : m_buckets.at(b + 1).before) - m_buckets.at(b).before;
        const qint64 n = std::min<qint64>(want - out.size(), holds - skip);
        const bool toItsEnd = skip + n == holds;
        QVariantList binds;
        const QString fromKey = from(b, binds);
        QList<QVariantList> keys;
        QList<PartyItem> part = readRows(fromKey, binds, n + (toItsEnd ? 1 : 0), skip, &keys);
        if (part.size() < n)
            return std::nullopt;
        if (toItsEnd) {
            std::optional<QVariantList> after;
            if (part.size() > n)
                after = keys.last();
            if (last) {
                if (after)
                    return std::nullopt;
            } else {
                QVariantList nextBinds;
                const QString nextKey = from(b + 1, nextBinds);
                QList<QVariantList> next;
                readRows(nextKey, nextBinds, 1, 0, &next);
                if (next.isEmpty() != !after.has_value()
                    || (after && !(SameKey(after->at(0), next.first().at(0)) && SameKey(after->at(1), next.first().at(1)))))
                    return std::nullopt;
            }
            part.resize(n);
        }
        out += part;
        ++b;
        skip = 0;
    }
    return out;
}

QList<PartyItem> PartyList::readRows(const QString& from, QVariantList binds, qint64 limit, qint64 skip,
                                     QList<QVariantList>* keys)
{
    QString sql;
    if (m_mode == PanMode::EmployeePan) {
        const QString mark = m_marksOn ? QStringLiteral("c.EmpName IS NOT NULL") : QStringLiteral("0");
        const QString join = m_marksOn ? QStringLiteral(" LEFT JOIN (SELECT DISTINCT EmpName, EmpPan FROM Salary"
                                                        " WHERE NewPan IS NOT NULL) c"
                                                        " ON c.EmpName = s.EmpName AND c.EmpPan = s.EmpPan")
                                       : QString();
        sql = QStringLiteral("SELECT s.rowid, s.EmpName, s.EmpPan, s.SalRecNo, %1 FROM Salary s%2 WHERE %3")
                  .arg(mark, join, filterSql());
        if (!from.isEmpty())
            sql += QStringLiteral(" AND ") + from;
        sql += QStringLiteral(" ORDER BY s.rowid LIMIT ? OFFSET ?");
    } else {
        QStringList where;
        if (!filterSql().isEmpty())
            where << filterSql();
        if (!from.isEmpty())
            where << from;
        QString mark = QStringLiteral("0");
        if (m_marksOn && m_mode == PanMode::DeducteePan)
            mark = QStringLiteral("EXISTS (SELECT 1 FROM Tran x WHERE x.PartyName = p.PartyName AND x.Pan = p.Pan"
                                  " AND x.PartyRef IS NOT NULL)");
        else if (m_marksOn)
            mark = QStringLiteral("EXISTS (SELECT 1 FROM Tran x JOIN RTran r ON r.DocNo = x.DocNo"
                                  " WHERE x.PartyName = p.PartyName AND x.Pan = p.Pan AND r.Mode = 'U'"
                                  " AND r.SplSection IS NOT NULL)");
        sql = QStringLiteral("SELECT p.PartyName, p.Pan, %1 FROM (SELECT PartyName, Pan FROM Tran%2"
                             " GROUP BY PartyName, Pan ORDER BY PartyName, Pan LIMIT ? OFFSET ?) p"
                             " ORDER BY p.PartyName, p.Pan")
                  .arg(mark, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")));
    }
    binds << limit << skip;

    QList<PartyItem> out;
    out.reserve(limit);
    RowCursor q(m_db, sql, binds);
    while (q.next()) {
        PartyItem item;
        if (m_mode == PanMode::EmployeePan) {
            item.salaryRowId = q.value(0).toLongLong();
            item.nameIsNull = IsNull(q.value(1));
            item.panIsNull = IsNull(q.value(2));
            item.name = PlainText(q.value(1));
            item.pan = PlainText(q.value(2));
            item.salRecNo = PlainText(q.value(3));
            item.corrected = IsTrue(q.value(4));
        } else {
            item.nameIsNull = IsNull(q.value(0));
            item.panIsNull = IsNull(q.value(1));
            item.name = PlainText(q.value(0));
            item.pan = PlainText(q.value(1));
            item.corrected = IsTrue(q.value(2));
            if (keys)
                keys->append({q.value(0), q.value(1)});
        }
        out.append(item);
    }
    return out;
}

// --- the rows of one party ------------------------------------------------------------------------

PanGridSource::PanGridSource(Database& db, PanMode mode, const StatementPeriod& period)
    : m_db(db), m_mode(mode), m_period(period)
{}

void PanGridSource::open(const PartyItem& party)
{
    m_party = party;
    m_open = true;
    reload();
}

void PanGridSource::close()
{
    m_open = false;
    m_count = 0;
    m_pages.clear();
    m_starts.clear();
    m_party = PartyItem();
}

void PanGridSource::reload()
{
    m_pages.clear();
    m_starts.clear();
    m_count = 0;
    if (!m_open)
        return;
    // The list shows a Null name or PAN as empty, and an empty text finds no Null: such a party
    // shows no rows.
    const QString alias = m_mode == PanMode::EmployeePan ? QStringLiteral("s") : QStringLiteral("t");
    const QString from = m_mode == PanMode::EmployeePan
                             ? QStringLiteral("FROM Salary s WHERE s.rowid = ?")
                             : QStringLiteral("FROM Tran t WHERE t.PartyName = ? AND t.Pan = ?");
    const QVariantList party = m_mode == PanMode::EmployeePan ? QVariantList{m_party.salaryRowId}
                                                              : QVariantList{m_party.name, m_party.pan};
    const QString keys = QStringLiteral("SELECT %1.rowid %2 AND %1.rowid > ? ORDER BY %1.rowid LIMIT ? OFFSET ?").arg(alias, from);
    // Where each page starts, found a page at a time through the index (each page is then read
    // from the row before its first): a page anywhere costs what the first does.
    QList<qint64> starts{0};
    qint64 count = 0;
    for (;;) {
        const QVariant next = m_db.scalar(keys, party + QVariantList{starts.last(), 1, kPanPageRows});
        if (next.isNull() || !next.isValid())
            break;
        starts.append(next.toLongLong() - 1);
        count += kPanPageRows;
    }
    count += m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM (%1)").arg(keys),
                         party + QVariantList{starts.last(), kPanPageRows, 0})
                 .toLongLong();
    m_starts = std::move(starts);
    m_count = count;
}

const PanGridRow& PanGridSource::at(qint64 index)
{
    static const PanGridRow none;
    const qint64 page = index / kPanPageRows;
    if (index < 0 || page >= m_starts.size())
        return none;
    const QList<PanGridRow>* rows = m_pages.find(page);
    if (!rows)
        rows = &m_pages.put(page, read(m_starts.at(page), 0, kPanPageRows));
    const qint64 at = index % kPanPageRows;
    return at < rows->size() ? rows->at(at) : none;
}

const PanGridRow* PanGridSource::peek(qint64 index) const
{
    static const PanGridRow none;
    const qint64 page = index / kPanPageRows;
    if (index < 0 || page >= m_starts.size())
        return &none;
    const QList<PanGridRow>* rows = m_pages.peek(page);
    if (!rows)
        return nullptr;
    const qint64 at = index % kPanPageRows;
    return at < rows->size() ? &rows->at(at) : &none;
}

void PanGridSource::forEach(const std::function<bool(qint64, const PanGridRow&)>& f) const
{
    if (!m_open)
        return;
    qint64 index = 0;
    qint64 after = 0;
    for (;;) {
        const QList<PanGridRow> chunk = read(after, 0, kChunkRows);
        for (const PanGridRow& row : chunk) {
            if (!f(index++, row))
                return;
        }
        if (chunk.size() < kChunkRows)
            return;
        after = chunk.last().rowId;
    }
}

QList<PanGridRow> PanGridSource::read(qint64 afterRowId, qint64 offset, int limit) const
{
    QString sql;
    QVariantList binds;
    switch (m_mode) {
    case PanMode::EmployeePan:
        sql = QStringLiteral("SELECT s.rowid, s.SalRecNo, s.EmpFromDate, s.GrossTotIncome, s.EmpPan, s.NewPan,"
                             " s.IsPanValid, s.PanChangedCounter FROM Salary s WHERE s.rowid = ?");
        binds << m_party.salaryRowId;
        break;
    case PanMode::DeducteePan:
        sql = QStringLiteral("SELECT t.rowid, t.DocNo, t.DocDt, t.DocAmt, t.Pan, t.PartyRef, t.IsPanValid,"
                             " t.PanChangedCounter, t.UpdMode FROM Tran t WHERE t.PartyName = ? AND t.Pan = ?");
        binds << m_party.name << m_party.pan;
        break;
    case PanMode::Reasons:
        sql = QStringLiteral("SELECT t.rowid, t.DocNo, t.DocDt, t.DocAmt, t.SplSection, t.Pan, t.UpdMode, t.Section,"
                             " r.rowid, r.SplSection, r.RCertNo, r.Mode, r.RSection,"
                             " (SELECT c.TDSCD FROM Challan c WHERE c.Period = t.Period ORDER BY c.rowid LIMIT 1)"
                             " FROM Tran t LEFT JOIN RTran r"
                             " ON r.rowid = (SELECT MIN(x.rowid) FROM RTran x WHERE x.DocNo = t.DocNo)"
                             " WHERE t.PartyName = ? AND t.Pan = ?");
        binds << m_party.name << m_party.pan;
        break;
    }
    const QString alias = m_mode == PanMode::EmployeePan ? QStringLiteral("s") : QStringLiteral("t");
    if (afterRowId > 0) {
        sql += QStringLiteral(" AND %1.rowid > ?").arg(alias);
        binds << afterRowId;
    }
    sql += QStringLiteral(" ORDER BY %1.rowid LIMIT ? OFFSET ?").arg(alias);
    binds << limit << offset;

    QList<PanGridRow> out;
    RowCursor q(m_db, sql, binds);
    while (q.next()) {
        PanGridRow r;
        r.rowId = q.value(0).toLongLong();
        r.key = PlainText(q.value(1));
        r.date = PlainDate(q.value(2));
        r.amount = PlainText(q.value(3));
        if (m_mode == PanMode::Reasons) {
            r.filed = ShownReason(q.value(4));
            r.updMode = PlainText(q.value(6));
            r.tranSection = PlainText(q.value(7));
            r.correctionRowId = IsNull(q.value(8)) ? 0 : q.value(8).toLongLong();
            r.correctedStored = q.value(9);
            r.corrected = ShownReason(q.value(9));
            r.certificate = PlainText(q.value(10));
            r.correctionMode = PlainText(q.value(11));
            r.correctionSection = q.value(12);
            r.section = m_period.from(2013) ? r.tranSection : PlainText(q.value(13));
        } else {
            r.filed = PlainText(q.value(4));
            r.correctedStored = q.value(5);
            r.corrected = PlainText(q.value(5));
            r.panValid = IsTrue(q.value(6));
            r.panChangedCounter = q.value(7);
            if (m_mode == PanMode::DeducteePan)
                r.updMode = PlainText(q.value(8));
        }
        out.append(r);
    }
    return out;
}

// --- values typed over the grid ---------------------------------------------------------------------

void PanGridEdits::clear()
{
    m_cells.clear();
    m_repeats.clear();
    m_capitalsThrough.clear();
}

void PanGridEdits::set(qint64 row, int column, const QString& value)
{
    m_cells.insert({row, column}, Entry{value, ++m_seq});
}

void PanGridEdits::repeatBelow(qint64 fromRow, int column, const QString& value)
{
    m_repeats.append(Repeat{fromRow, column, value, ++m_seq});
}

void PanGridEdits::upperCaseThrough(qint64 lastRow, int column)
{
    for (auto it = m_cells.begin(); it != m_cells.end(); ++it)
        if (it.key().first <= lastRow && it.key().second == column)
            it->value = it->value.toUpper();
    for (Repeat& r : m_repeats)
        if (r.fromRow < lastRow && r.column == column)
            r.value = r.value.toUpper();
    m_capitalsThrough[column] = std::max(m_capitalsThrough.value(column, -1), lastRow);
}

bool PanGridEdits::takesRepeat(const PanGridRow& row) const
{
    if (m_mode == PanMode::Reasons)
        return !row.deleted();
    return TakesRepeatedPan(row.panChangedCounter);
}

std::optional<PanGridEdits::Entry> PanGridEdits::latest(qint64 row, int column, const PanGridRow& stored) const
{
    std::optional<Entry> best;
    auto cell = m_cells.constFind({row, column});
    if (cell != m_cells.cend())
        best = *cell;
    for (auto it = m_repeats.crbegin(); it != m_repeats.crend(); ++it) {
        if (best && it->seq < best->seq)
            break;   // repeats are in the order they were made
        if (it->column == column && it->fromRow < row && takesRepeat(stored)) {
            best = Entry{it->value, it->seq};
            break;
        }
    }
    return best;
}

QString PanGridEdits::value(qint64 row, int column, const PanGridRow& stored) const
{
    if (const std::optional<Entry> e = latest(row, column, stored))
        return e->value;
    const QString shown = column == kColCorrected ? stored.corrected
                          : column == kColCertificate ? stored.certificate
                                                      : QString();
    return row <= m_capitalsThrough.value(column, -1) ? shown.toUpper() : shown;
}

bool PanGridEdits::touched(qint64 row, int column, const PanGridRow& stored) const
{
    return latest(row, column, stored).has_value();
}

} // namespace mendora
