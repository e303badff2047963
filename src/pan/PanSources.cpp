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

void EnsurePartyIndex(Database& db)
{
    // Without it the list would sort the whole table for every page; a database that cannot take
    // it still works, only slower.
    IgnoreDbFailure("the party index only speeds the PAN editor's list up", [&db] {
        db.exec(QStringLiteral("CREATE INDEX IF NOT EXISTS idxTranParty ON Tran (PartyName, Pan)"));
    });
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
    m_count.reset();
    m_known = 0;
    m_complete = false;
    const QString text = VbTrim(search);
    m_like = text.isEmpty() ? QString() : ContainsPattern(text);
    readMore();
}

void PartyList::readMore()
{
    if (m_complete)
        return;
    const qint64 page = m_known / kPanPageRows;
    const QList<PartyItem>* rows = m_pages.find(page);
    if (!rows) {
        // A list that cannot be read further ends where it was, so that a view asks no more of it.
        m_complete = true;
        rows = &m_pages.put(page, readPage(page));
        m_complete = false;
    }
    m_known += rows->size();
    m_complete = rows->size() < kPanPageRows;
}

qint64 PartyList::count()
{
    if (m_complete)
        return m_known;
    if (!m_count) {
        const QString filter = filterSql();
        QString sql;
        if (m_mode == PanMode::EmployeePan)
            sql = QStringLiteral("SELECT COUNT(*) FROM Salary s WHERE ") + filter;
        else
            sql = QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Tran%1 GROUP BY PartyName, Pan)")
                      .arg(filter.isEmpty() ? QString() : QStringLiteral(" WHERE ") + filter);
        m_count = m_db.scalar(sql, filterBinds()).toLongLong();
    }
    return *m_count;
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

const PartyItem& PartyList::at(qint64 index)
{
    const qint64 page = index / kPanPageRows;
    const QList<PartyItem>* rows = m_pages.find(page);
    if (!rows)
        rows = &m_pages.put(page, readPage(page));
    static const PartyItem none;
    const qint64 at = index % kPanPageRows;
    if (at >= rows->size())
        return none;
    const PartyItem& item = rows->at(at);
    if (item.corrected)
        m_sticky.insert(index, true);
    return item;
}

QList<PartyItem> PartyList::readPage(qint64 page)
{
    // The next page continues from the last item of the one before when that is still held (and
    // its keys are not Null); otherwise the page is counted from the start.
    const QList<PartyItem>* before = page > 0 ? m_pages.peek(page - 1) : nullptr;
    const bool follow = before && before->size() == kPanPageRows && !before->last().nameIsNull
                        && !before->last().panIsNull;
    const QString filter = filterSql();
    QVariantList binds = filterBinds();
    QString sql;
    if (m_mode == PanMode::EmployeePan) {
        const QString mark = m_marksOn ? QStringLiteral("c.EmpName IS NOT NULL") : QStringLiteral("0");
        const QString join = m_marksOn ? QStringLiteral(" LEFT JOIN (SELECT DISTINCT EmpName, EmpPan FROM Salary"
                                                        " WHERE NewPan IS NOT NULL) c"
                                                        " ON c.EmpName = s.EmpName AND c.EmpPan = s.EmpPan")
                                       : QString();
        sql = QStringLiteral("SELECT s.rowid, s.EmpName, s.EmpPan, s.SalRecNo, %1 FROM Salary s%2 WHERE %3")
                  .arg(mark, join, filter);
        if (follow) {
            sql += QStringLiteral(" AND s.rowid > ?");
            binds << before->last().salaryRowId;
        }
        sql += QStringLiteral(" ORDER BY s.rowid LIMIT ? OFFSET ?");
    } else {
        QStringList where;
        if (!filter.isEmpty())
            where << filter;
        if (follow) {
            where << QStringLiteral("(PartyName, Pan) > (?, ?)");
            binds << before->last().name << before->last().pan;
        }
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
    binds << kPanPageRows << (follow ? 0 : page * kPanPageRows);

    QList<PartyItem> out;
    out.reserve(kPanPageRows);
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
    m_party = PartyItem();
}

void PanGridSource::reload()
{
    m_pages.clear();
    m_count = 0;
    if (!m_open)
        return;
    if (m_mode == PanMode::EmployeePan)
        m_count = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Salary WHERE rowid = ?"), {m_party.salaryRowId}).toLongLong();
    else
        // The list shows a Null name or PAN as empty, and an empty text finds no Null: such a
        // party shows no rows.
        m_count = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE PartyName = ? AND Pan = ?"),
                              {m_party.name, m_party.pan})
                      .toLongLong();
}

const PanGridRow& PanGridSource::at(qint64 index)
{
    const qint64 page = index / kPanPageRows;
    const QList<PanGridRow>* rows = m_pages.find(page);
    if (!rows) {
        const QList<PanGridRow>* before = page > 0 ? m_pages.peek(page - 1) : nullptr;
        if (before && before->size() == kPanPageRows)
            rows = &m_pages.put(page, read(before->last().rowId, 0, kPanPageRows));
        else
            rows = &m_pages.put(page, read(0, page * kPanPageRows, kPanPageRows));
    }
    static const PanGridRow none;
    const qint64 at = index % kPanPageRows;
    return at < rows->size() ? rows->at(at) : none;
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
