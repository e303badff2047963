/*
 * Reads what the deductee screens show, all from the open database. The challan list sums each
 * challan's amounts, taking the corrected RChallan figure where one exists. A challan's Tran rows
 * are read a page at a time in DDSrNo, rowid order, and the texts of the page's rows are packed
 * into one shared byte block. A page may be read in two halves, one here and one on a second
 * connection beside it. Page bounds are computed, stored in RangeDD and read back by page number.
 * The RTran corrections of a page's serials are gathered into marks keyed by serial, and only
 * modes "U", "D" and "A" are ever shown. Remittance nature and country names are loaded into
 * lookup tables both ways.
 */
#include "platform/Text.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "platform/Memory.h"
#include "platform/ReadAhead.h"
#include "platform/Vb.h"

#include <algorithm>
#include <cmath>

namespace mendora {

// Pads a code of one or two characters with leading zeros to three: "7" becomes "007" and "12"
// becomes "012". An empty code, or one of three or more characters, comes back unchanged.
QString RemittanceCode(const QString& code)
{
    if (code.isEmpty() || code.size() >= 3)
        return code;
    return QString(3 - code.size(), QLatin1Char('0')) + code;
}

// ---- challan list ------------------------------------------------------------------------------

static const char* const kChallanSum =
    "COALESCE(b.TdsAmt, a.TdsAmt, 0) + COALESCE(b.TDSSUR, a.TDSSUR, 0) + COALESCE(b.EduCess, a.EduCess, 0)"
    " + COALESCE(b.TDSINT, a.TDSINT, 0) + COALESCE(b.TDSOTH, a.TDSOTH, 0)";

static Money SumInTenThousandths(const QVariant& v)
{
    return Money::fromVariantOrZero(v);
}

// Each of the five parts is taken from the period's RChallan row where that part is not Null, else
// from the Challan row, else 0. The LEFT JOIN keeps a challan that has no correction.
Money ChallanAmount(Database& db, const QString& period)
{
    QVariant v = db.scalar(QStringLiteral("SELECT %1 FROM Challan a LEFT JOIN RChallan b ON a.Period = b.Period"
                                          " WHERE a.Period = ?").arg(QLatin1String(kChallanSum)),
                           {period});
    return SumInTenThousandths(v);
}

// Sorts by the period's integer value and then by its text. Under SQLite's CAST, "9" comes before
// "10", and a period that is no number counts as 0.
QList<ChallanListItem> LoadChallanList(Database& db)
{
    QList<ChallanListItem> items;
    RowCursor q(db, QStringLiteral(
        "SELECT a.Period, a.TDSCD, a.CHLNDT, a.CHALLAN, a.BSRCode, a.TdsAmt, a.TDSSUR, a.EduCess, a.TDSINT, a.TDSOTH,"
        " a.CHQNO, a.NilChln, %1 AS Amount FROM Challan a LEFT JOIN RChallan b ON a.Period = b.Period"
        " ORDER BY CAST(a.Period AS INTEGER), a.Period").arg(QLatin1String(kChallanSum)));
    while (q.next()) {
        ChallanListItem it;
        it.period = PlainText(q.value(0));
        // Column 12 is the corrected sum of kChallanSum, not the filed TdsAmt at column 5.
        const Money amount = Money::fromVariantOrZero(q.value(12));
        // The first sub-item is left blank. The rest follow the selected columns, with the amount
        // third.
        it.subItems = {QString(),
                       PlainText(q.value(1)),
                       PlainNumber(amount),
                       PlainDate(q.value(2)),
                       PlainText(q.value(3)),
                       PlainText(q.value(4)),
                       PlainText(q.value(5)),
                       PlainText(q.value(6)),
                       PlainText(q.value(7)),
                       PlainText(q.value(8)),
                       PlainText(q.value(9)),
                       PlainText(q.value(10)),
                       q.value(11).isNull() ? (amount > Money() ? QStringLiteral("N") : QStringLiteral("Y"))
                                            : q.value(11).toString()};
        items.append(it);
    }
    return items;
}

// ---- deductee rows -----------------------------------------------------------------------

namespace {

// ReadListRow reads these columns by position: 0 rowid, 1 DDSrNo, 2 DocNo, 3 PartyName, 4 DedDt, 5
// Pan, 6 DocAmt, 7 TdsAmt. Reordering them breaks it.
const char* const kListRowColumns = "rowid, DDSrNo, DocNo, PartyName, DedDt, Pan, DocAmt, TdsAmt";


// A stored date "YYYY-MM-DD" as a date (no text to allocate); an invalid date for any other value.
QDate ListDate(const DbValue& v)
{
    // Only a ten-byte text with dashes at bytes 4 and 7 is parsed. The eight digit positions must
    // all be digits (k reaches 8), so "2014-03-31" gives 31 March 2014, while "2014-3-31" and
    // "20x4-03-31" give an invalid date.
    if (v.kind == DbValue::Text && v.size == 10 && v.bytes[4] == '-' && v.bytes[7] == '-') {
        int n[8];
        int k = 0;
        for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
            if (v.bytes[i] >= '0' && v.bytes[i] <= '9')
                n[k++] = v.bytes[i] - '0';
        if (k == 8) {
            const QDate d(n[0] * 1000 + n[1] * 100 + n[2] * 10 + n[3], n[4] * 10 + n[5], n[6] * 10 + n[7]);
            // A well-formed text that names no real day, such as "2014-02-30", also falls through
            // to an invalid date.
            if (d.isValid())
                return d;
        }
    }
    return QDate();
}

// Fills a row in place (a page of rows is built where it is held, nothing moved); its texts go
// to `texts`.
void ReadListRow(const RowCursor& q, DeducteeListRow& r, const std::shared_ptr<QByteArray>& texts)
{
    // The row's texts must be passed to setTexts in the order name, PAN, date, DocNo, which is the
    // order that textAt indexes 0 to 3 read them back.
    r.rowId = q.cell(0).integer;
    r.ddSrNo = q.value(1);
    const DbValue date = q.cell(4);
    r.dedDate = ListDate(date);
    // The date text is kept only when the stored value is neither Null nor a parsable date. That
    // way dedDtText can still show a date stored in some other form.
    r.setTexts(texts, q.cell(3), q.cell(5), r.dedDate.isValid() || date.isNull() ? QString() : PlainDate(q.value(4)),
               q.cell(2));
    r.docAmt = q.cell(6).money();
    r.tdsAmt = q.cell(7).money();
}

DeducteeListRow ListRowOf(const RowCursor& q, const std::shared_ptr<QByteArray>& texts)
{
    DeducteeListRow r;
    ReadListRow(q, r, texts);
    return r;
}

// The columns given of a page of the challan's rows: binds period, count and offset.
QString PageQuery(const QString& columns)
{
    // rowid breaks ties between equal serials, so LIMIT and OFFSET give the same rows for the same
    // page on each read. The three binds are period, row count and zero-based offset.
    return QStringLiteral("SELECT %1 FROM Tran WHERE Period = ? ORDER BY DDSrNo, rowid LIMIT ? OFFSET ?").arg(columns);
}

// A block of row texts for about `rows` rows.
std::shared_ptr<QByteArray> TextBlock(qsizetype rows)
{
    auto block = std::make_shared<QByteArray>();
    // About 42 bytes are reserved per row, for at most kDeducteePageRows rows. TextBlock(0)
    // reserves nothing.
    block->reserve(std::min<qsizetype>(rows, kDeducteePageRows) * 42);
    return block;
}

} // namespace

// The four texts are appended one after another from m_at, and only their sizes are kept. Many
// rows can share one block, which stays alive as long as any row holds m_texts.
void DeducteeListRow::setTexts(const std::shared_ptr<QByteArray>& block, const DbValue& name, const DbValue& pan,
                               const QString& dateText, const DbValue& docNo)
{
    m_at = quint32(block->size());
    m_nulls = 0;
    auto add = [&](int k, const DbValue& v) {
        // A Null sets the field's bit so textAt returns a null string. The date text at index 2 is
        // never marked Null.
        if (v.isNull()) {
            m_nulls |= quint8(1 << k);
            m_sizes[k] = 0;
        } else if (v.kind == DbValue::Text) {
            block->append(v.bytes, v.size);
            m_sizes[k] = quint32(v.size);
        } else {
            const QByteArray utf8 = v.variantText().toUtf8();
            block->append(utf8);
            m_sizes[k] = quint32(utf8.size());
        }
    };
    add(0, name);
    add(1, pan);
    const QByteArray date = dateText.toUtf8();
    block->append(date);
    m_sizes[2] = quint32(date.size());
    add(3, docNo);
    m_texts = block;
}

QString DeducteeListRow::textAt(int k) const
{
    if (!m_texts || (m_nulls & (1 << k)))
        return QString();
    // A field starts after the sizes of the fields before it. With a 12-byte name and a 10-byte
    // PAN, the date text starts at m_at + 22.
    quint32 at = m_at;
    for (int i = 0; i < k; ++i)
        at += m_sizes[i];
    return QString::fromUtf8(m_texts->constData() + at, m_sizes[k]);
}

QString DeducteeListRow::dedDtText() const
{
    return dedDate.isValid() ? PlainDate(QVariant(dedDate)) : textAt(2);
}

qint64 CountChallanRows(Database& db, const QString& period)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE Period = ?"), {period}).toLongLong();
}

// The inner LIMIT stops the scan after `most` rows. The result is the smaller of the challan's row
// count and `most`.
qint64 CountChallanRows(Database& db, const QString& period, qint64 most)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Tran WHERE Period = ? LIMIT ?)"), {period, most})
        .toLongLong();
}

QList<DeducteeListRow> LoadDeducteeRows(Database& db, const QString& period, qint64 first, qint64 count)
{
    QList<DeducteeListRow> rows;
    const std::shared_ptr<QByteArray> texts = TextBlock(0);
    LoadDeducteeRows(db, period, first, count, rows, texts);
    // The block stays attached to the returned rows, so its spare capacity is released.
    texts->squeeze();
    return rows;
}

// Reads at most `count` rows of the page from the 1-based position `first` into `out` and their
// texts into `texts`; returns how many there were.
static qsizetype ReadPageRows(Database& db, const QString& period, qint64 first, qint64 count, DeducteeListRow* out,
                              const std::shared_ptr<QByteArray>& texts)
{
    // `first` is 1-based. With first 101 and count 100, the query reads OFFSET 100 LIMIT 100,
    // which is rows 101 to 200.
    RowCursor q(db, PageQuery(QLatin1String(kListRowColumns)), {period, count, first - 1});
    texts->reserve(qsizetype(count) * 42);
    // Asks for huge pages once the block's capacity is known, before any text is written.
    PreferHugePages(texts->constData(), texts->capacity());
    qsizetype n = 0;
    while (n < count && q.next())
        ReadListRow(q, out[n++], texts);
    return n;
}

// Room for `count` rows (empty rows), backed by huge pages where the system has them.
static void MakeRoom(QList<DeducteeListRow>& rows, qint64 count)
{
    rows.clear();
    rows.reserve(qsizetype(count));
    PreferHugePages(rows.constData(), rows.capacity() * qsizetype(sizeof(DeducteeListRow)));
    // The rows are made in place so ReadPageRows can fill them through a plain pointer. The caller
    // then shrinks the list to the number actually read.
    rows.resize(qsizetype(count));
}

void LoadDeducteeRows(Database& db, const QString& period, qint64 first, qint64 count, QList<DeducteeListRow>& rows,
                      const std::shared_ptr<QByteArray>& texts)
{
    rows.clear();
    texts->truncate(0);
    // A count of zero or less, or a position before 1, leaves both the list and the text block
    // empty.
    if (count <= 0 || first < 1)
        return;
    count = std::min(count, kDeducteePageRows);
    MakeRoom(rows, count);
    rows.resize(ReadPageRows(db, period, first, count, rows.data(), texts));
}

void LoadDeducteeRowsInParts(Database& db, const QString& period, qint64 first, qint64 count,
                             QList<DeducteeListRow>& rows, const std::shared_ptr<QByteArray>& texts)
{
    // With count 100, the first 50 rows are read here and rows first+50 onward are read beside. A
    // count of 1 gives half 0, and the page is read in one go.
    count = std::min(count, kDeducteePageRows);
    const qint64 half = count / 2;
    // Without a second connection the page is read in one go.
    if (half >= 1 && first >= 1 && db.readableBeside()) {
        texts->truncate(0);
        MakeRoom(rows, count);
        // The second half is read into its own place in the list, with texts of its own.
        DeducteeListRow* const secondHalf = rows.data() + half;
        const auto read = ReadHereAndBeside<qsizetype, qsizetype>(
            db, [&](Database& here) { return ReadPageRows(here, period, first, half, rows.data(), texts); },
            [period, from = first + half, rest = count - half, secondHalf](Database& other) {
                // The second half captures its values by copy and writes into its own text block.
                // The two reads therefore never append to one QByteArray at once.
                return ReadPageRows(other, period, from, rest, secondHalf, std::make_shared<QByteArray>());
            });
        // A short first half: the rows changed between the reads.
        if (read && read->first == half) {
            // The second half may be shorter when the challan ends inside it. The empty rows left
            // at the end are dropped.
            rows.resize(half + read->second);
            return;
        }
    }
    // A failed or short split read is thrown away. LoadDeducteeRows clears the list and the texts
    // and reads the whole page again.
    LoadDeducteeRows(db, period, first, count, rows, texts);
}

QList<qint64> LoadDeducteeRowIds(Database& db, const QString& period)
{
    QList<qint64> ids;
    // Uses the same order as the pages, so these ids line up with page positions.
    RowCursor q(db, QStringLiteral("SELECT rowid FROM Tran WHERE Period = ? ORDER BY DDSrNo, rowid"), {period});
    while (q.next())
        ids.append(q.cell(0).integer);
    return ids;
}


QList<DeducteeListRow> LoadDeducteeRowsById(Database& db, const QList<qint64>& rowIds)
{
    QList<DeducteeListRow> rows;
    if (rowIds.isEmpty())
        return rows;
    // One placeholder is bound per id, in a single IN list.
    QStringList marks;
    QVariantList binds;
    for (qint64 id : rowIds) {
        marks << QStringLiteral("?");
        binds << id;
    }
    QHash<qint64, DeducteeListRow> found;
    RowCursor q(db, QStringLiteral("SELECT %1 FROM Tran WHERE rowid IN (%2)")
                        .arg(QLatin1String(kListRowColumns), marks.join(QLatin1Char(','))),
                binds);
    const std::shared_ptr<QByteArray> texts = TextBlock(rowIds.size());
    while (q.next()) {
        DeducteeListRow r = ListRowOf(q, texts);
        found.insert(r.rowId, std::move(r));
    }
    rows.reserve(rowIds.size());
    // Rows are returned in the order of `rowIds`, not the database's. An id with no Tran row is
    // skipped.
    for (qint64 id : rowIds)
        if (auto it = found.find(id); it != found.end())
            rows.append(std::move(*it));
    return rows;
}

// The mark when its correction is one the list shows: an update, a deletion or an addition.
static const CorrectionMark* Shown(const CorrectionMark* mark)
{
    if (!mark)
        return nullptr;
    const QString& m = mark->mode;
    // Any other mode, like a missing mark, gives nullptr, so the list shows nothing for it.
    return (m == QLatin1String("U") || m == QLatin1String("D") || m == QLatin1String("A")) ? mark : nullptr;
}

const CorrectionMark* ShownMark(const QHash<QString, CorrectionMark>& marks, const QString& serial)
{
    auto it = marks.constFind(serial);
    return Shown(it == marks.cend() ? nullptr : &*it);
}

QString DeducteeListText(const DeducteeListRow& r, int column, const CorrectionMark* mark)
{
    switch (column) {
    case 0: return PlainText(r.ddSrNo);
    // An added deductee shows the name from its correction instead of the Tran row's name.
    case 1: return mark && mark->mode == QLatin1String("A") ? mark->partyName : r.partyName();
    case 2: return r.dedDtText();
    case 3: return r.pan();
    // An amount that is absent gives an empty cell, not "0".
    case 4: return r.docAmt ? PlainNumber(*r.docAmt) : QString();
    case 5: return r.tdsAmt ? PlainNumber(*r.tdsAmt) : QString();
    default: return QString();
    }
}

QList<qint64> SortDeducteeRowIds(Database& db, const QString& period, const QList<qint64>& current, int column,
                                 const QHash<QString, CorrectionMark>& marks)
{
    QHash<qint64, QString> texts;
    texts.reserve(current.size());
    // Every row of the challan is read, even when `current` holds only some of them.
    RowCursor q(db, QStringLiteral("SELECT %1 FROM Tran WHERE Period = ?").arg(QLatin1String(kListRowColumns)), {period});
    const std::shared_ptr<QByteArray> block = TextBlock(1);
    while (q.next()) {
        block->truncate(0);   // each row's texts are read before the next row comes
        const DeducteeListRow r = ListRowOf(q, block);
        texts.insert(r.rowId, DeducteeListText(r, column, ShownMark(marks, PlainText(r.ddSrNo))));
    }
    QList<qint64> sorted = current;
    // Texts are compared as strings, so "10" sorts before "9". stable_sort keeps the current order
    // for equal texts. An id with no text sorts as empty, ahead of the rest.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [&texts](qint64 a, qint64 b) { return texts.value(a) < texts.value(b); });
    return sorted;
}

// ---- pages -----------------------------------------------------------------------------------------

QList<PageRange> ComputePages(qint64 n)
{
    QList<PageRange> pages;
    // A challan that fits in one page gets no ranges. If kDeducteePageRows were 1000, then n =
    // 2500 would give pages 1 to 1000, 1001 to 2000 and 2001 to 2500.
    if (n <= kDeducteePageRows)
        return pages;
    qint64 end = 0;
    for (int p = 1; end < n; ++p) {
        PageRange r;
        r.srlNo = p;
        r.first = end + 1;
        end = std::min(end + kDeducteePageRows, n);
        r.last = end;
        pages.append(r);
    }
    return pages;
}

void StorePages(Database& db, const QList<PageRange>& pages)
{
    // The master holds RangeDD; older working databases may not.
    db.runIgnoringErrors({QStringLiteral("CREATE TABLE IF NOT EXISTS RangeDD(SrlNo INTEGER, frmLng CURRENCY, toLng CURRENCY)")});
    // The cached schema is refreshed after the table may have been created, so the statements
    // below see RangeDD.
    db.invalidateSchema();
    Transaction t(db);
    // The old ranges are deleted and the new ones inserted in one transaction, so the stored set
    // is replaced whole.
    db.exec(QStringLiteral("DELETE FROM RangeDD"));
    for (const PageRange& p : pages)
        db.insert(QStringLiteral("RangeDD"), {{QStringLiteral("SrlNo"), p.srlNo},
                                              {QStringLiteral("frmLng"), p.first},
                                              {QStringLiteral("toLng"), p.last}});
    t.commit();
}

std::optional<PageRange> ReadPage(Database& db, int srlNo)
{
    auto row = db.firstRow(QStringLiteral("SELECT frmLng, toLng FROM RangeDD WHERE SrlNo = ?"), {srlNo});
    if (!row)
        return std::nullopt;
    PageRange r;
    r.srlNo = srlNo;
    // The bounds are stored in CURRENCY columns. They are read as Money and turned back into whole
    // row positions by wholeRupees.
    r.first = Money::fromVariantOrZero(row->value(QStringLiteral("frmLng"))).wholeRupees();
    r.last = Money::fromVariantOrZero(row->value(QStringLiteral("toLng"))).wholeRupees();
    return r;
}

// ---- corrections -------------------------------------------------------------------------------------

SerialRange SerialRangeOf(const QList<DeducteeListRow>& rows)
{
    SerialRange range;
    for (const DeducteeListRow& r : rows) {
        const QVariant& v = r.ddSrNo;
        // A Null or missing serial only sets withNull. It does not widen the numeric range.
        if (!v.isValid() || v.isNull()) {
            range.withNull = true;
            continue;
        }
        switch (v.typeId()) {
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt: case QMetaType::ULongLong: case QMetaType::Double: {
            const double d = v.toDouble();
            range.first = range.first ? std::min(*range.first, d) : d;
            range.last = range.last ? std::max(*range.last, d) : d;
            break;
        }
        // A serial of any other type, such as text, cannot be covered by a numeric BETWEEN, so the
        // marks of the whole challan are read. For serials 3, 7 and "x", the range is 3 to 7 with
        // wholeChallan set.
        default:
            range.wholeChallan = true;
            break;
        }
    }
    return range;
}

SerialRange PageSerialRange(Database& db, const QString& period, qint64 first, qint64 count)
{
    SerialRange range;
    if (count <= 0 || first < 1)
        return range;
    const auto isNumber = [](const QVariant& v) {
        return v.isValid() && !v.isNull()
            && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int || v.typeId() == QMetaType::Double);
    };
    // In the list's order Nulls come first, then numbers, then texts and blobs: when the page's
    // first and last serials are numbers, they are its least and greatest, and no serial is Null.
    const QString serial = PageQuery(QStringLiteral("DDSrNo"));
    // The page's first row sits at offset first-1. It is read alone with a limit of 1.
    const std::optional<QVariantMap> firstRow = db.firstRow(serial, {period, 1, first - 1});
    if (!firstRow)
        return range;
    // The last row of the page sits at offset first-1+count-1. With first 101 and count 100, that
    // is offset 199.
    std::optional<QVariantMap> lastRow = db.firstRow(serial, {period, 1, first - 1 + count - 1});
    if (!lastRow)   // a page shorter than asked ends with the challan
        lastRow = db.firstRow(
            QStringLiteral("SELECT DDSrNo FROM Tran WHERE Period = ? ORDER BY DDSrNo DESC, rowid DESC LIMIT 1"), {period});
    const QVariant least = firstRow->value(QStringLiteral("DDSrNo"));
    const QVariant greatest = lastRow ? lastRow->value(QStringLiteral("DDSrNo")) : QVariant();
    if (isNumber(least) && isNumber(greatest)) {
        range.first = least.toDouble();
        range.last = greatest.toDouble();
        return range;
    }
    const QString page = QLatin1Char('(') + PageQuery(QStringLiteral("DDSrNo")) + QLatin1Char(')');
    const QVariantList binds{period, count, first - 1};
    // A page with a Null serial: when the greatest serial is a number, so are all but the Nulls,
    // and the least and the greatest are the range.
    const QVariantMap r = db.firstRow(QStringLiteral("SELECT min(DDSrNo) AS Low, max(DDSrNo) AS High,"
                                                     " count(*) - count(DDSrNo) AS Nulls FROM ") + page,
                                      binds).value_or(QVariantMap());
    QVariant low = r.value(QStringLiteral("Low")), high = r.value(QStringLiteral("High"));
    range.withNull = r.value(QStringLiteral("Nulls")).toLongLong() > 0;
    // Under SQLite's type ordering, max returns text or a blob above any number. A High that is no
    // number therefore means the page holds such a serial.
    if (!high.isNull() && high.isValid() && !isNumber(high)) {
        // A serial that is no number: the least and greatest numbers, as the list reads them.
        const QVariantMap n = db.firstRow(
            QStringLiteral("SELECT min(CASE WHEN typeof(DDSrNo) IN ('integer', 'real') THEN DDSrNo END) AS Low,"
                           " max(CASE WHEN typeof(DDSrNo) IN ('integer', 'real') THEN DDSrNo END) AS High FROM ") + page,
            binds).value_or(QVariantMap());
        range.wholeChallan = true;
        low = n.value(QStringLiteral("Low"));
        high = n.value(QStringLiteral("High"));
    }
    // A page whose serials are all Null, or none of them numbers, leaves first and last unset.
    if (!low.isNull() && low.isValid()) {
        range.first = low.toDouble();
        range.last = high.toDouble();
    }
    return range;
}

// A serial as PlainText gives it, without a QVariant for a whole number.
static QString SerialKey(const RowCursor& q, int column)
{
    const DbValue v = q.cell(column);
    // An integer cell is formatted directly. Any other cell goes through PlainText.
    return v.kind == DbValue::Integer ? QString::number(v.integer) : PlainText(q.value(column));
}

// A mode as the mark holds it; the three modes share one text each.
static QString MarkMode(const DbValue& v)
{
    static const QString kModes[] = {QStringLiteral("U"), QStringLiteral("D"), QStringLiteral("A")};
    // A single-byte "U", "D" or "A" returns the shared string, so a page's marks need no string of
    // their own. Any other mode is read as its text.
    if (v.kind == DbValue::Text && v.size == 1)
        for (const QString& m : kModes)
            if (v.bytes[0] == char(m.front().unicode()))
                return m;
    return v.variantText();
}

// The RTran rows of the serials of a page, in an order where the last row of a serial is the
// one that counts; `add` takes each row (serial, mode, name).
template <class Add>
static void readMarks(Database& db, const QString& period, const SerialRange& serials, Add&& add)
{
    if (serials.wholeChallan) {
        // Rows come in rowid order, so a later row of a serial replaces the mark of an earlier
        // one.
        RowCursor q(db, QStringLiteral("SELECT DDSrNo, Mode, PartyName FROM RTran WHERE Period = ? ORDER BY rowid"), {period});
        while (q.next())
            add(q);
        return;
    }
    // In the order of the serial index: the rows of one serial come by rowid, the last one wins.
    if (serials.withNull) {
        RowCursor q(db, QStringLiteral("SELECT DDSrNo, Mode, PartyName FROM RTran WHERE Period = ? AND DDSrNo IS NULL"
                                       " ORDER BY DDSrNo, rowid"),
                    {period});
        while (q.next())
            add(q);
    }
    if (serials.first) {
        // BETWEEN may also take in serials of other pages that lie inside the range. They only add
        // marks that are never looked up.
        RowCursor q(db, QStringLiteral("SELECT DDSrNo, Mode, PartyName FROM RTran WHERE Period = ?"
                                       " AND DDSrNo BETWEEN ? AND ? ORDER BY DDSrNo, rowid"),
                    {period, *serials.first, *serials.last});
        while (q.next())
            add(q);
    }
}

static qsizetype pageMarksHint(const SerialRange& serials)
{
    // Reserves space for the span of the serials, at most one page: a range from 5 to 54 reserves
    // 50.
    return serials.first && !serials.wholeChallan
               ? qsizetype(std::min(*serials.last - *serials.first + 1, double(kDeducteePageRows)))
               : 0;
}

QHash<QString, CorrectionMark> LoadCorrectionMarks(Database& db, const QString& period)
{
    SerialRange all;
    all.wholeChallan = true;
    return LoadCorrectionMarks(db, period, all);
}

QHash<QString, CorrectionMark> LoadCorrectionMarks(Database& db, const QString& period, const SerialRange& serials)
{
    QHash<QString, CorrectionMark> marks;
    marks.reserve(pageMarksHint(serials));
    readMarks(db, period, serials, [&marks](const RowCursor& q) {
        // insert overwrites, so each serial keeps the mark of its last row read. Every mode keeps
        // its name here.
        marks.insert(SerialKey(q, 0), CorrectionMark{MarkMode(q.cell(1)), q.cell(2).variantText()});
    });
    return marks;
}

// The value of a serial's text when it is a whole number written as QString::number writes it.
static std::optional<qint64> WholeSerial(QStringView text)
{
    const qsizetype sign = text.startsWith(u'-') ? 1 : 0;
    const qsizetype digits = text.size() - sign;
    // Only the form QString::number writes is accepted: an optional '-', then 1 to 18 digits with
    // no leading zero. "42" and "-7" pass, while "042", "-0", "4.0" and "" fail. Eighteen digits
    // cannot overflow qint64.
    if (digits < 1 || digits > 18 || (text[sign] == u'0' && (digits > 1 || sign)))
        return std::nullopt;
    qint64 v = 0;
    for (qsizetype i = sign; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
        v = v * 10 + (text[i].unicode() - '0');
    }
    return sign ? -v : v;
}

PageMarks PageMarks::load(Database& db, const QString& period, const SerialRange& serials)
{
    PageMarks marks;
    // A page's serials are mostly a run of whole numbers: their marks are held by place.
    if (serials.first && !serials.wholeChallan && *serials.last - *serials.first < 4.0 * kDeducteePageRows) {
        marks.m_low = qint64(std::floor(*serials.first));
        marks.m_dense.resize(qint64(std::ceil(*serials.last)) - marks.m_low + 1);
    }
    readMarks(db, period, serials, [&marks](const RowCursor& q) {
        CorrectionMark m{MarkMode(q.cell(1)), QString()};
        // Only an addition keeps its name, since the list shows a name only for "A".
        if (m.mode == QLatin1String("A"))
            m.partyName = q.cell(2).variantText();
        const DbValue serial = q.cell(0);
        if (serial.kind == DbValue::Integer) {
            marks.insertWhole(serial.integer, std::move(m));
            return;
        }
        const QString key = PlainText(q.value(0));
        // A serial stored as the text "42" falls on the same key as the integer 42.
        if (const auto whole = WholeSerial(key))
            marks.insertWhole(*whole, std::move(m));
        else
            marks.m_other.emplace(key, std::move(m));
    });
    return marks;
}

void PageMarks::insertWhole(qint64 serial, CorrectionMark mark)
{
    // Inside the dense span only one code is kept per serial. A name goes to m_added only for an
    // addition. Serials outside the span keep their whole mark, and Shown filters it later.
    if (serial >= m_low && serial - m_low < m_dense.size()) {
        // A mode the list does not show marks nothing, as an earlier mark of the serial no more.
        const QString& m = mark.mode;
        const Dense shown = m == QLatin1String("U")   ? Updated
                            : m == QLatin1String("D") ? Deleted
                            : m == QLatin1String("A") ? Added
                                                      : NoMark;
        m_dense[serial - m_low] = shown;
        if (shown == Added)
            m_added.insert(serial, std::move(mark));
    } else {
        // Every mode is stored here, including ones the list does not show.
        m_whole.insert(serial, std::move(mark));
    }
}

const CorrectionMark* PageMarks::whole(qint64 serial) const
{
    if (serial >= m_low && serial - m_low < m_dense.size()) {
        // An update's or a deletion's mark holds no name.
        static const CorrectionMark kUpdated{QStringLiteral("U"), QString()};
        static const CorrectionMark kDeleted{QStringLiteral("D"), QString()};
        switch (m_dense.at(serial - m_low)) {
        case Updated: return &kUpdated;
        case Deleted: return &kDeleted;
        // insertWhole puts an m_added entry in place whenever it sets Added, so the find succeeds.
        case Added: return &*m_added.constFind(serial);
        default: return nullptr;
        }
    }
    auto it = m_whole.constFind(serial);
    return it == m_whole.cend() ? nullptr : &*it;
}

const CorrectionMark* PageMarks::shown(const QVariant& serial) const
{
    const CorrectionMark* m = nullptr;
    // Integer serials are looked up directly. Any other serial goes by its PlainText, and a
    // canonical whole-number text, such as "42" for serial 42, meets the same mark as the integer.
    if (serial.typeId() == QMetaType::LongLong || serial.typeId() == QMetaType::Int) {
        m = whole(serial.toLongLong());
    } else {
        const QString key = PlainText(serial);
        if (const auto w = WholeSerial(key)) {
            m = whole(*w);
        } else {
            auto it = m_other.constFind(key);
            m = it == m_other.cend() ? nullptr : &*it;
        }
    }
    return Shown(m);
}

bool IsRowLocked(Database& db, const QString& period, const QString& ddSrNo)
{
    // True only when a Tran row of the period with this serial has UpdMode 'F'. The serial is
    // converted with Val before it is bound.
    return db.firstRow(QStringLiteral("SELECT 1 FROM Tran WHERE Period = ? AND DDSrNo = ? AND UpdMode = 'F'"),
                       {period, Val(ddSrNo)}).has_value();
}

// The deductee total with the TIN figures of the challan row.
static ChallanTotals WithChallanFigures(Database& db, const QString& period, Money deducteeTotal)
{
    ChallanTotals t;
    t.deducteeTotal = deducteeTotal;
    // With no Challan row for the period, both figures keep ChallanTotals' defaults.
    auto row = db.firstRow(QStringLiteral("SELECT PendingBalance, DeducteeAnnexAmt FROM Challan WHERE Period = ?"), {period});
    if (row) {
        t.pendingBalance = Money::fromVariantOrZero(row->value(QStringLiteral("PendingBalance")));
        t.annexAmount = Money::fromVariantOrZero(row->value(QStringLiteral("DeducteeAnnexAmt")));
    }
    return t;
}

ChallanTotals ComputeChallanTotals(Database& db, const QString& period)
{
    return WithChallanFigures(db, period, ChallanDeducteeTotal(db, period));
}

ChallanTotals ComputeChallanTotalsInParts(Database& db, const QString& period, qint64 rows)
{
    // The challan's rows are split at a DocNo. Rows before it are summed here, and rows from it on
    // are summed on the connection beside.
    if (const std::optional<QVariant> split = ChallanDocNoSplit(db, period, rows)) {
        const auto parts = ReadHereAndBeside<Money, Money>(
            db, [&](Database& here) { return ChallanDeducteeTotalBefore(here, period, *split); },
            [period, split = *split](Database& other) { return ChallanDeducteeTotalFrom(other, period, split); });
        if (parts) {
            Money total = parts->first;
            // The two parts are joined with addSaturating, not a plain addition.
            return WithChallanFigures(db, period, total.addSaturating(parts->second));
        }
    }
    // Used when there is no split point or the read beside gives nothing, so the total is summed
    // here in one go.
    return ComputeChallanTotals(db, period);
}

// ---- remittance names ---------------------------------------------------------------------------------

void RemittanceNames::load(Database& db)
{
    // All four tables are cleared, so a second load replaces the first.
    m_nature.clear();
    m_country.clear();
    m_natureCodes.clear();
    m_countryCodes.clear();
    auto read = [&db](const QString& sql, QHash<QString, QString>& names, QHash<QString, QString>& codes) {
        RowCursor q(db, sql);
        while (q.next()) {
            const QString code = q.value(0).toString();
            const QString name = q.value(1).toString();
            // Names are keyed by the padded code, and the first row by rowid wins. Codes "7" and
            // "007" both become "007", and the name of the earlier row is kept.
            if (!names.contains(RemittanceCode(code)))
                names.insert(RemittanceCode(code), name);
            // The reverse table maps each name to its code as stored, without padding, and keeps
            // the first code found for it.
            if (!codes.contains(name))
                codes.insert(name, code);
        }
    };
    read(QStringLiteral("SELECT Code, Nature FROM RemittNatureNew ORDER BY rowid"), m_nature, m_natureCodes);
    read(QStringLiteral("SELECT Code, Country FROM RemittCountry ORDER BY rowid"), m_country, m_countryCodes);
}

} // namespace mendora
