#include "pan/PanSources.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "session/TranRows.h"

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

PartyList::PartyList(Database& db, PanMode mode)
    : m_db(db), m_mode(mode), m_rows(kPanPageRows, kPanPagesKept, [this](qint64 page) { return readPage(page); })
{}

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
    reset(search);
    readMore();
}

bool PartyList::fillShown(const QObject* context, const QString& search)
{
    reset(search);
    return readMoreShown(context);
}

void PartyList::reset(const QString& search)
{
    m_rows.restart();
    m_sticky.clear();
    m_marksOn = false;
    m_started = false;
    m_keyed = false;
    m_wantsBuckets = false;
    m_buckets.clear();
    m_bucketsRead.clear();
    m_starts = {PageStart()};
    m_changes.clear();
    m_known = 0;
    m_complete = false;
    const QString text = VbTrim(search);
    m_like = text.isEmpty() ? QString() : ContainsPattern(text);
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

void PartyList::readMore()
{
    if (m_complete)
        return;
    if (!m_started) {
        // Only the whole list of a deductee mode is paged by the buckets: a search reads the index
        // once, from its start, as far as it is shown.
        if (m_like.isEmpty() && m_mode != PanMode::EmployeePan) {
            qint64 parties = 0;
            if (std::optional<QList<PartyBucket>> buckets = ReadPartyBuckets(m_db, &parties)) {
                m_buckets = std::move(*buckets);
                m_keyed = true;
                m_known = parties;
                m_complete = true;
                proveEnd();
            } else {
                m_wantsBuckets = true;
            }
        }
        m_started = true;
        if (m_complete)
            return;
    }
    // The page after those found, and the start of the one after it; none: the list ends there.
    const qint64 page = m_starts.size() - 1;
    QVariantList binds = filterBinds();
    qint64 skip = 0;
    const QString from = fromSql(page, binds, skip);
    std::optional<PageStart> next;
    QList<PartyItem> items = readRows(from, binds, kPanPageRows, skip, &next);
    for (qsizetype i = 0; i < items.size(); ++i)
        noteMark(m_known + i, items.at(i));
    m_known += items.size();
    m_rows.keep(page, std::move(items));
    if (next)
        m_starts.append(*next);
    else
        m_complete = true;
}

bool PartyList::readMoreShown(const QObject* context)
{
    return m_rows.readShown(context, [this] { readMore(); });
}

qint64 PartyList::count()
{
    while (!m_complete)
        readMore();
    return m_known;
}

QList<qint64> PartyList::markCorrected(const PartyItem* saved)
{
    const bool wereOn = std::exchange(m_marksOn, true);
    QList<qint64> changed;
    m_rows.forEachHeld([&](qint64 index, const PartyItem& item) {
        if (!wereOn || !saved
            || (item.name == saved->name && item.pan == saved->pan && item.nameIsNull == saved->nameIsNull
                && item.panIsNull == saved->panIsNull))
            changed.append(index);
    });
    std::sort(changed.begin(), changed.end());
    // Pages read before were read without their marks, or before the save.
    m_rows.clear();
    return changed;
}

void PartyList::noteMark(qint64 index, const PartyItem& item)
{
    if (item.corrected)
        m_sticky.insert(index, true);
}

bool PartyList::isMarked(qint64 index) { return isMarked(index, at(index)); }

bool PartyList::isMarked(qint64 index, const PartyItem& item) const
{
    return m_marksOn && (item.corrected || m_sticky.contains(index));
}

const PartyItem& PartyList::at(qint64 index)
{
    static const PartyItem none;
    if (index < 0 || index >= m_known)
        return none;
    const PartyItem& item = m_rows.at(index);
    noteMark(index, item);
    return item;
}

const PartyItem* PartyList::shown(const QObject* context, qint64 index)
{
    static const PartyItem none;
    if (index < 0 || index >= m_known)
        return &none;
    const PartyItem* item = m_rows.shown(context, index);
    if (item)
        noteMark(index, *item);
    return item;
}

QList<PartyItem> PartyList::readPage(qint64 page)
{
    if (m_keyed)
        return readKeyedPage(page);
    if (page >= m_starts.size())
        return {};
    QVariantList binds = filterBinds();
    qint64 skip = 0;
    const QString from = fromSql(page, binds, skip);
    return readRows(from, binds, kPanPageRows, skip);
}

qsizetype PartyList::bucketOf(qint64 index) const
{
    return std::upper_bound(m_buckets.cbegin(), m_buckets.cend(), index,
                            [](qint64 n, const PartyBucket& bucket) { return n < bucket.before; })
           - m_buckets.cbegin() - 1;
}

const PartyList::BucketRead& PartyList::keyOf(qsizetype bucket)
{
    const qint64 rowId = m_buckets.at(bucket).rowId;
    BucketRead& b = m_bucketsRead[rowId];
    if (!b.keyRead) {
        PartyBucketKey(m_db, rowId, b.name, b.pan);
        b.keyRead = true;
    }
    return b;
}

bool PartyList::dropUnfound(qsizetype bucket)
{
    // No comparison finds a key with a Null part, so no page could be read from it: the bucket
    // goes, and the one before it, which holds its parties now, is proved again. Nothing moves.
    const BucketRead& key = keyOf(bucket);
    if (!IsNull(key.name) && !IsNull(key.pan))
        return false;
    const PartyBucket b = m_buckets.at(bucket);
    DropPartyRecordBucket(m_db, b.rowId);
    m_bucketsRead.remove(b.rowId);
    PartyBucket& before = m_buckets[bucket - 1];
    before.parties += b.parties;
    m_bucketsRead[before.rowId].proven = false;
    m_buckets.removeAt(bucket);
    return true;
}

bool PartyList::prove(qsizetype bucket)
{
    PartyBucket& b = m_buckets[bucket];
    if (const auto read = m_bucketsRead.constFind(b.rowId); read != m_bucketsRead.cend() && read->proven)
        return false;
    PartyBucketRange range;
    if (bucket > 0)
        range.from = {keyOf(bucket).name, keyOf(bucket).pan};
    if (bucket + 1 < m_buckets.size())
        range.to = {keyOf(bucket + 1).name, keyOf(bucket + 1).pan};
    const qint64 parties = ProvePartyRecordBucket(m_db, b, range);
    m_bucketsRead[b.rowId].proven = true;
    const qint64 rows = parties - b.parties;
    if (rows == 0)
        return false;
    // The parties after the bucket move by the difference: the rows at its end come or go.
    const qint64 at = b.before + std::min(parties, b.parties);
    b.parties = parties;
    for (qsizetype k = bucket + 1; k < m_buckets.size(); ++k)
        m_buckets[k].before += rows;
    m_known += rows;
    m_changes.append(Change{at, rows});
    QHash<qint64, bool> sticky;
    for (auto it = m_sticky.cbegin(); it != m_sticky.cend(); ++it)
        if (it.key() < at || it.key() >= at - rows)
            sticky.insert(it.key() < at ? it.key() : it.key() + rows, true);
    m_sticky = std::move(sticky);
    m_rows.clear();
    return true;
}

bool PartyList::proveAll(qsizetype from, qsizetype to, qsizetype except)
{
    // Each bucket's first key first (the proof of the one before it reads it as its end), then the
    // counts; one that moves ends the round, and the caller looks again.
    for (qsizetype k = std::max<qsizetype>(from, 1); k <= to + 1 && k < m_buckets.size(); ++k)
        if (dropUnfound(k))
            return true;
    for (qsizetype k = from; k <= to && k < m_buckets.size(); ++k)
        if (k != except && prove(k))
            return true;
    return false;
}

bool PartyList::proven(qsizetype bucket) const
{
    const auto read = m_bucketsRead.constFind(m_buckets.at(bucket).rowId);
    return read != m_bucketsRead.cend() && read->proven;
}

void PartyList::proveEnd()
{
    // The list's length is where its last bucket that counts a party ends, and the buckets counted
    // 0 after it: each is proved before the length is relied on (an empty one by one look at the
    // index). A bucket counted again moves the end, which is found again.
    for (;;) {
        qsizetype from = m_buckets.size() - 1;
        while (from > 0 && m_buckets.at(from).parties == 0)
            --from;
        if (!proveAll(from, m_buckets.size() - 1))
            return;
    }
}

QList<PartyItem> PartyList::readKeyedPage(qint64 page)
{
    // A page is read from the first key of the bucket it starts in, which the count of the bucket
    // before says where it is: that bucket is proved first, with those counted 0 between it and
    // the page's own, and so is each bucket the page reads through (those counted 0 among them
    // too), and every bucket from the last that counts a party when the page is at the list's end
    // (their counts are where the list ends). A bucket counted again moves the page, which is
    // found again; each bucket is proved once, so this ends. Read to its end, the list has proved
    // every bucket.
    for (;;) {
        const qint64 first = page * kPanPageRows;
        if (first >= m_known && first > 0)
            return {};
        const qint64 end = std::min<qint64>(first + kPanPageRows, m_known);
        // From the first bucket that ends where the page's own bucket starts.
        const qint64 start = m_buckets.at(bucketOf(first)).before;
        const qsizetype from = std::lower_bound(m_buckets.cbegin(), m_buckets.cend(), start,
                                                [](const PartyBucket& bucket, qint64 n) { return bucket.before + bucket.parties < n; })
                               - m_buckets.cbegin();
        const qsizetype to = end >= m_known ? m_buckets.size() - 1 : bucketOf(end - 1) - 1;
        const qsizetype b = bucketOf(first);
        // A bucket to be proved whose end the page reads through (the one it starts in, or the one
        // it ends the list in) is proved by the page's own read: it goes through the bucket's last
        // party and the one after it, which are what the proof looks at.
        qsizetype check = -1;
        qint64 checkAt = 0;
        for (const qsizetype k : {b, end > first ? bucketOf(end - 1) : b}) {
            const qint64 at = m_buckets.at(k).before + m_buckets.at(k).parties - first;
            if (check < 0 && k >= from && k <= to && m_buckets.at(k).parties > 0 && !proven(k) && at >= 1
                && at <= end - first && (k == b || at == end - first))
                check = k, checkAt = at;
        }
        if (proveAll(from, to, check))
            continue;
        if (first >= m_known)
            return {};
        QVariantList binds;
        QString sql;
        if (b > 0) {
            binds << keyOf(b).name << keyOf(b).pan;
            sql = QStringLiteral("(PartyName, Pan) >= (?, ?)");
        }
        if (check < 0)
            return readRows(sql, binds, end - first, first - m_buckets.at(b).before);
        BucketEnd bucketEnd;
        bucketEnd.at = checkAt;
        if (check + 1 < m_buckets.size())
            bucketEnd.next << keyOf(check + 1).name << keyOf(check + 1).pan;
        QList<PartyItem> items = readRows(sql, binds, end - first, first - m_buckets.at(b).before, nullptr, &bucketEnd);
        if (bucketEnd.holds) {
            m_bucketsRead[m_buckets.at(check).rowId].proven = true;
            return items;
        }
        if (prove(check))
            continue;
        return items;
    }
}

QList<PartyItem> PartyList::readRows(const QString& from, QVariantList binds, qint64 limit, qint64 skip,
                                     std::optional<PageStart>* next, BucketEnd* bucketEnd)
{
    Q_ASSERT(!bucketEnd || (!next && m_mode != PanMode::EmployeePan && bucketEnd->at >= 1 && bucketEnd->at <= limit));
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
        QString before;
        if (bucketEnd) {
            if (bucketEnd->next.isEmpty()) {
                before = QStringLiteral(", 1");
            } else {
                before = QStringLiteral(", NOT COALESCE((p.PartyName, p.Pan) >= (?, ?), 0)");
                binds = bucketEnd->next + binds;
            }
        }
        sql = QStringLiteral("SELECT p.PartyName, p.Pan, %1%3 FROM (SELECT PartyName, Pan FROM Tran%2"
                             " GROUP BY PartyName, Pan ORDER BY PartyName, Pan LIMIT ? OFFSET ?) p"
                             " ORDER BY p.PartyName, p.Pan")
                  .arg(mark, where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND ")), before);
    }
    binds << limit + (next || (bucketEnd && bucketEnd->at == limit) ? 1 : 0) << skip;
    bool lastBefore = false;
    bool afterBefore = false;

    QList<PartyItem> out;
    out.reserve(limit);
    RowCursor q(m_db, sql, binds);
    while (q.next()) {
        if (next && out.size() == limit) {
            // The item after the page: where the next one starts.
            PageStart start;
            start.first = false;
            if (m_mode == PanMode::EmployeePan) {
                start.rowId = q.value(0).toLongLong();
            } else {
                start.name = q.value(0);
                start.pan = q.value(1);
            }
            *next = start;
            break;
        }
        if (bucketEnd && out.size() == bucketEnd->at - 1)
            lastBefore = IsTrue(q.value(3));
        if (bucketEnd && out.size() == bucketEnd->at) {
            // The party after the bucket's last: it must not be before the next bucket's key.
            afterBefore = IsTrue(q.value(3));
            if (out.size() == limit)
                break;
        }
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
        }
        out.append(item);
    }
    if (bucketEnd)
        bucketEnd->holds = lastBefore && !afterBefore;
    return out;
}

// --- the rows of one party ------------------------------------------------------------------------

PanGridSource::PanGridSource(Database& db, PanMode mode, const StatementPeriod& period)
    : m_db(db), m_mode(mode), m_period(period),
      m_rows(kPanPageRows, kPanPagesKept, [this](qint64 page) {
          return page < m_starts.size() ? read(m_starts.at(page), 0, kPanPageRows) : QList<PanGridRow>();
      })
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
    m_rows.restart();
    m_starts.clear();
    m_party = PartyItem();
}

void PanGridSource::reload()
{
    m_rows.restart();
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

const PanGridRow& PanGridSource::at(qint64 index) { return m_rows.at(index); }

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
