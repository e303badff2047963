#include "session/LineNumbers.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "session/TranWriting.h"
#include "session/TranRecords.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <utility>

namespace mendora {

namespace {

const QString kTable = QStringLiteral("TranLineRecord");

// The record as this program makes it; anything else is set aside and made again.
const RecordShape kShape{"TranLineRecord",
                         {"Number", "Added", "DocNo"},
                         {{"idxTranLineRecord", "TranLineRecord", {"Number"}, false, false},
                          {"idxTranLineRecordAdded", "TranLineRecord", {"Number"}, true, true}}};

// A line number v counts when the next one fits the column: from -1000000000 (next -999999999) up
// to below kLastLineNumber (as FiledLineNumbers::take counts it).
bool Counts(double v) { return v > -1000000001.0 && v < double(kLastLineNumber); }
const QString kCounts = QStringLiteral(" WHERE v > -1000000001 AND v < 9999999999");

// The rows of an added deductee (an "A" correction at their serial), by rowid.
const QString kAddedRows = QStringLiteral("SELECT t.rowid FROM RTran r JOIN Tran t ON t.Period = r.Period AND t.DDSrNo = r.DDSrNo"
                                          " WHERE r.Mode = 'A'");

std::shared_ptr<KeptStatement> Kept(Database& db, const char* sql, int parameters)
{
    return KeptWhileWriting(db, kTable, sql, parameters);
}

// The rows added since the record that hold the number; nullopt for none.
std::optional<qint64> AddedAt(Database& db, double v)
{
    KeptStatement::Loan q =
        Kept(db, "SELECT Added FROM TranLineRecord WHERE Number = ? AND Added IS NOT NULL LIMIT 1", 1)->lend();
    q->bindNumber(0, v);
    if (!q.next())
        return std::nullopt;
    return q->cell(0).variant().toLongLong();
}

void Run(Database& db, const char* sql, double v)
{
    KeptStatement::Loan q = Kept(db, sql, 1)->lend();
    q->bindNumber(0, v);
    q.run();
}

bool HasColumns(Database& db, const QString& table, std::initializer_list<const char*> columns)
{
    if (!db.tableExists(table))
        return false;
    for (const char* c : columns)
        if (!db.columnExists(table, QString::fromLatin1(c)))
            return false;
    return true;
}

bool AddedRowsKnown(Database& db)
{
    return HasColumns(db, QStringLiteral("RTran"), {"Mode", "Period", "DDSrNo"})
           && HasColumns(db, QStringLiteral("Tran"), {"Period", "DDSrNo"});
}

// Rows read between two reports of the recount's progress.
constexpr qint64 kRowsBetween = qint64(1) << 16;

// While it lives, the rowids of the added deductees' rows, in a table of the connection's own, which
// the passes over every row look up (RTran read once, not at each range of rows); none when the
// statement cannot have any.
class AddedRows {
public:
    explicit AddedRows(Database& db) : m_db(db), m_known(AddedRowsKnown(db))
    {
        if (!m_known)
            return;
        m_db.exec(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS TranAddedRows (Row INTEGER PRIMARY KEY)"));
        m_db.exec(QStringLiteral("DELETE FROM temp.TranAddedRows"));
        m_db.exec(QStringLiteral("INSERT OR IGNORE INTO temp.TranAddedRows (Row) ") + kAddedRows);
        m_any = m_db.scalar(QStringLiteral("SELECT EXISTS (SELECT 1 FROM temp.TranAddedRows)")).toBool();
    }
    ~AddedRows()
    {
        if (m_known)
            m_db.tryExec(QStringLiteral("DROP TABLE IF EXISTS temp.TranAddedRows"));
    }
    AddedRows(const AddedRows&) = delete;
    AddedRows& operator=(const AddedRows&) = delete;
    // The condition on Tran's rowid that leaves them out, or keeps only them.
    QString outside() const { return m_known ? QStringLiteral(" AND rowid NOT IN temp.TranAddedRows") : QString(); }
    QString inside() const { return m_known ? QStringLiteral(" AND rowid IN temp.TranAddedRows") : QStringLiteral(" AND 0"); }
    // Whether the row is one of them.
    bool holds(qint64 rowId) const
    {
        return m_any && m_db.scalar(QStringLiteral("SELECT 1 FROM temp.TranAddedRows WHERE Row = ?"), {rowId}).isValid();
    }

private:
    Database& m_db;
    bool m_known;
    bool m_any = false;
};

// The highest number of the rows that are not an added deductee's, and the line number that holds
// it (nullopt for none that counts): every row read once, a range of rowids at a time, each range
// starting at a row (another program may leave rowids far apart), the share read told to
// `progress` after each range when there is more than one.
std::optional<std::pair<double, QString>> FiledTop(Database& db, const AddedRows& added, const LineNumberProgress& progress)
{
    // A range's highest of all its rows, val read once a row; only where that one does not count
    // (past the column, or an added deductee's) is the range read again for the highest that does.
    const QString highest = QStringLiteral("SELECT MAX(val(DocNo)), DocNo, rowid FROM Tran WHERE rowid >= ? AND rowid <= ?");
    const QString counted = QStringLiteral("SELECT MAX(v), d FROM (SELECT val(DocNo) AS v, DocNo AS d FROM Tran"
                                           " WHERE rowid >= ? AND rowid <= ?")
                            + added.outside() + QLatin1Char(')') + kCounts;
    std::optional<std::pair<double, QString>> top;
    const QVariant lowest = db.scalar(QStringLiteral("SELECT MIN(rowid) FROM Tran"));
    if (lowest.isNull())
        return top;
    const qint64 first = lowest.toLongLong();
    const qint64 last = db.scalar(QStringLiteral("SELECT MAX(rowid) FROM Tran")).toLongLong();
    const bool told = progress && double(last) - double(first) >= double(kRowsBetween);
    for (QVariant start = lowest; !start.isNull();) {
        const qint64 from = start.toLongLong();
        const qint64 to = from > std::numeric_limits<qint64>::max() - kRowsBetween ? last : std::min(last, from + kRowsBetween - 1);
        std::optional<std::pair<double, QString>> found;
        bool again = false;
        {
            RowCursor q(db, highest, {from, to});
            if (q.next() && !q.cell(0).isNull()) {
                const double v = q.value(0).toDouble();
                if (v >= double(kLastLineNumber) || added.holds(q.cell(2).integer))
                    again = true;
                else if (Counts(v))
                    found = std::make_pair(v, q.value(1).toString());
            }
        }
        if (again) {
            RowCursor q(db, counted, {from, to});
            if (q.next() && !q.cell(0).isNull())
                found = std::make_pair(q.value(0).toDouble(), q.value(1).toString());
        }
        if (found && (!top || found->first > top->first))
            top = found;
        if (told)
            progress(int(1000 * ((double(to) - double(first)) / (double(last) - double(first)))));
        start = to == last ? QVariant() : db.scalar(QStringLiteral("SELECT MIN(rowid) FROM Tran WHERE rowid > ?"), {to});
    }
    return top;
}

void RecordFiledTop(Database& db, const AddedRows& added, const LineNumberProgress& progress)
{
    const auto top = FiledTop(db, added, progress);
    db.exec(QStringLiteral("INSERT INTO TranLineRecord (Number, Added, DocNo) VALUES (?, NULL, ?)"),
            {top ? QVariant(top->first) : QVariant(), top ? QVariant(top->second) : QVariant()});
}

// The record's table made empty, whatever stood under its name set aside first.
void MakeRecord(Database& db)
{
    SetRecordAside(db, kShape);
    db.exec(QStringLiteral("CREATE TABLE TranLineRecord (Number DOUBLE, Added LONG, DocNo TEXT)"));
    db.exec(QStringLiteral("CREATE INDEX idxTranLineRecord ON TranLineRecord (Number)"));
    db.exec(QStringLiteral("CREATE UNIQUE INDEX idxTranLineRecordAdded ON TranLineRecord (Number) WHERE Added IS NOT NULL"));
    db.invalidateSchema();
}

QString Digits(double v) { return QString::number(qint64(std::trunc(v))); }

// Whether a Tran row holds the line number in this spelling (by the DocNo index).
bool Held(Database& db, const QString& docNo)
{
    KeptStatement::Loan q =
        KeptWhileWriting(db, QStringLiteral("Tran"), "SELECT 1 FROM Tran WHERE DocNo = ?", 1)->lend();
    q->bindText(0, docNo);
    return q.next();
}

// Whether a Tran row holds the number in any spelling val reads as it, found through the DocNo
// index: its digits followed by nothing, or by anything but a digit ("15", "15 ", "15.0",
// "15abc"), and any line number that does not start with a digit from 1 to 9 (" 15", "015",
// "+15", a negative number), a range no line number this program or the import stores falls in.
// (Blanks inside the digits and exponents are VB's too, but no program writes a line number so.)
bool HeldInAnySpelling(Database& db, qint64 number)
{
    const QString digits = QString::number(number);
    QString after = digits;
    after.back() = QChar(after.back().unicode() + 1);
    KeptStatement::Loan q = KeptWhileWriting(db, QStringLiteral("Tran"),
                                               "SELECT 1 FROM Tran WHERE DocNo >= ?1 AND DocNo < ?1 || '0'"
                                               " AND val(DocNo) = ?4 UNION ALL"
                                               " SELECT 1 FROM Tran WHERE DocNo >= ?1 || ':' AND DocNo < ?2"
                                               " AND val(DocNo) = ?4 UNION ALL"
                                               " SELECT 1 FROM Tran WHERE DocNo < ?3 AND val(DocNo) = ?4 LIMIT 1",
                                               4)
                                ->lend();
    q->bindText(0, digits);
    q->bindText(1, after);
    q->bindText(2, QStringLiteral("1"));
    q->bindNumber(3, double(number));
    return q.next();
}

// The record's largest number and the line number recorded with it.
struct Top {
    std::optional<double> number;
    QString docNo;
};
enum class TopRead { Read, Empty, Unusable };

// The record's top row: Unusable when it cannot be read or is not one this program records (a
// number, or Null for the filed rows when none counts, with a whole count of 1 or more for rows
// added since, or Null). A text or a blob sorts above every number, so any such row comes first.
TopRead ReadTop(Database& db, Top& top)
{
    try {
        KeptStatement::Loan q =
            Kept(db, "SELECT Number, DocNo, Added FROM TranLineRecord ORDER BY Number DESC LIMIT 1", 0)->lend();
        if (!q.next())
            return TopRead::Empty;
        const DbValue number = q->cell(0), added = q->cell(2);
        if (number.kind == DbValue::Text || number.kind == DbValue::Blob
            || !(added.isNull() || (added.kind == DbValue::Integer && added.integer >= 1)))
            return TopRead::Unusable;
        top.number = number.isNull() ? std::nullopt : std::optional<double>(number.variant().toDouble());
        top.docNo = q->cell(1).variantText();
        return TopRead::Read;
    } catch (const DbError& e) {
        if (!RecordUnreadable(e))
            throw;
        return TopRead::Unusable;
    }
}

// The record agrees with the rows where the next number is decided: its largest number is held by
// a row, and the number after it by none. Three look-ups, whatever the statement's size.
bool Agrees(Database& db)
{
    Top top;
    if (ReadTop(db, top) != TopRead::Read)
        return false;
    if (top.number && !Held(db, top.docNo.isEmpty() ? Digits(*top.number) : top.docNo)
        && !Held(db, Digits(*top.number)))
        return false;
    const qint64 next = top.number ? qint64(std::trunc(*top.number)) + 1 : 1;
    return next >= kLastLineNumber || !Held(db, QString::number(next));
}

// The record read whole again from the rows, in a table made anew.
void Remake(Database& db, const LineNumberProgress& progress)
{
    Transaction t(db);
    MakeRecord(db);
    RecordLineNumbers(db, progress);
    t.commit();
}

bool Usable(Database& db) { return JudgeRecord(db, kShape) == RecordState::Usable; }

// The upkeep of the record, as TranRecords runs it.
template <class Upkeep>
void KeepUp(Database& db, Upkeep upkeep, UpkeepWrites writes = UpkeepWrites::Many)
{
    KeepRecordUp(db, kShape, JudgeRecord(db, kShape), upkeep, writes);
}

} // namespace

void RecordLineNumbers(Database& db, const LineNumberProgress& progress)
{
    const TranWriting writing(db);
    Transaction t(db);
    if (!Usable(db))
        MakeRecord(db);
    db.exec(QStringLiteral("DELETE FROM TranLineRecord"));
    // The rows of an added deductee, which a deletion may remove, each; the others by their highest.
    const AddedRows added(db);
    db.exec(QStringLiteral("INSERT INTO TranLineRecord (Number, Added, DocNo) SELECT v, count(*), MIN(d) FROM"
                           " (SELECT val(DocNo) AS v, DocNo AS d FROM Tran WHERE 1")
            + added.inside() + QStringLiteral(")") + kCounts + QStringLiteral(" GROUP BY v"));
    RecordFiledTop(db, added, progress);
    t.commit();
}

void RecordLineNumbers(Database& db, const FiledLineNumbers& filed)
{
    const TranWriting writing(db);
    if (!filed.allWhole) {
        RecordLineNumbers(db);
        return;
    }
    Transaction t(db);
    if (!Usable(db))
        MakeRecord(db);
    db.exec(QStringLiteral("DELETE FROM TranLineRecord"));
    db.exec(QStringLiteral("INSERT INTO TranLineRecord (Number, Added, DocNo) VALUES (?, NULL, ?)"),
            {filed.top ? QVariant(*filed.top) : QVariant(), filed.top ? QVariant(Digits(*filed.top)) : QVariant()});
    t.commit();
}

bool CheckLineNumbers(Database& db, const LineNumberProgress& progress)
{
    const TranWriting writing(db);
    if (!HasColumns(db, QStringLiteral("Tran"), {"DocNo"}))
        return false;
    // This release's earlier builds kept the record under the name an earlier release reads in
    // another shape (UpToRow, Top); without it, that release makes its own again.
    if (HasColumns(db, QStringLiteral("TranLineNumbers"), {"Number", "Added"})) {
        db.exec(QStringLiteral("DROP TABLE TranLineNumbers"));
        db.invalidateSchema();
    }
    if (Usable(db) && Agrees(db))
        return false;
    Remake(db, progress);
    return true;
}

qint64 NextLineNumberOf(Database& db)
{
    const TranWriting writing(db);
    Top top;
    // A record that cannot be used is made again here, where it is needed.
    if (!Usable(db) || ReadTop(db, top) != TopRead::Read) {
        Remake(db, {});
        if (ReadTop(db, top) != TopRead::Read)
            throw DbError(QStringLiteral("The record of line numbers could not be made."));
    }
    qint64 next = top.number ? qint64(std::trunc(*top.number)) + 1 : 1;
    if (next < kLastLineNumber && HeldInAnySpelling(db, next)) {
        // Rows another program wrote above the record: it is counted again from the rows.
        RecordLineNumbers(db);
        top = Top();
        if (ReadTop(db, top) != TopRead::Read)
            throw DbError(QStringLiteral("The record of line numbers could not be made."));
        next = top.number ? qint64(std::trunc(*top.number)) + 1 : 1;
    }
    if (next == kLastLineNumber && HeldInAnySpelling(db, next)) {
        // The one number a row passed over may hold.
        throw NoLineNumberLeft();
    }
    return next;
}

DbError NoLineNumberLeft()
{
    return DbError(QStringLiteral("No line number is left for a new deductee: the statement's line numbers reach "
                                  "%1, the largest one that fits in %2 characters.")
                       .arg(kLastLineNumber)
                       .arg(kLineNumberWidth));
}

bool LineNumberFree(Database& db, qint64 number) { return !HeldInAnySpelling(db, number); }

void LineNumberStored(Database& db, const QString& docNo)
{
    const TranWriting writing(db);
    const double v = Val(docNo);
    if (!Counts(v))
        return;
    KeepUp(db, [&] {
        KeptStatement::Loan q = Kept(db,
                                     "INSERT INTO TranLineRecord (Number, Added, DocNo) VALUES (?1, 1, ?2)"
                                     " ON CONFLICT (Number) WHERE Added IS NOT NULL DO UPDATE SET Added = Added + 1",
                                     2)
                                    ->lend();
        q->bindNumber(0, v);
        q->bindText(1, docNo);
        q.run();
    }, UpkeepWrites::One);
}

void LineNumbersMoved(Database& db, const QString& moves)
{
    const TranWriting writing(db);
    // Counted only where the record holds the number as added: most moves leave filed numbers.
    const QString oldCounts = QStringLiteral("SELECT v, count(*) AS c FROM (SELECT OldV AS v FROM %1 m WHERE EXISTS (SELECT 1 FROM"
                                             " TranLineRecord r WHERE r.Number = m.OldV AND r.Added IS NOT NULL))")
                                  .arg(moves)
                              + kCounts + QStringLiteral(" GROUP BY v");
    KeepUp(db, [&] {
        // The filed rows' highest, where a moved row held it and no row added since records it:
        // it moves only where no row holds it any more (read again from the rows then).
        std::optional<double> filedTop;
        {
            KeptStatement::Loan q = Kept(db, "SELECT Number FROM TranLineRecord WHERE Added IS NULL AND Number IS NOT NULL LIMIT 1", 0)->lend();
            if (q.next())
                filedTop = q->cell(0).variant().toDouble();
        }
        if (filedTop
            && (!db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE OldV = ? LIMIT 1").arg(moves), {*filedTop}).isValid()
                || AddedAt(db, *filedTop)))
            filedTop.reset();
        db.exec(QStringLiteral("UPDATE TranLineRecord SET Added = Added - o.c FROM (") + oldCounts
                + QStringLiteral(") AS o WHERE TranLineRecord.Number = o.v AND TranLineRecord.Added IS NOT NULL"));
        db.exec(QStringLiteral("DELETE FROM TranLineRecord WHERE Added IS NOT NULL AND Added < 1"));
        // The numbers given are new: each inserted, counted on where one is recorded already.
        db.exec(QStringLiteral("INSERT INTO TranLineRecord (Number, Added, DocNo) SELECT v, 1, d FROM (SELECT NewV AS v, DocNo AS d FROM %1)")
                    .arg(moves)
                + kCounts + QStringLiteral(" ON CONFLICT (Number) WHERE Added IS NOT NULL DO UPDATE SET Added = Added + 1"));
        if (filedTop && (*filedTop != std::trunc(*filedTop) || !HeldInAnySpelling(db, qint64(*filedTop)))) {
            db.exec(QStringLiteral("DELETE FROM TranLineRecord WHERE Added IS NULL"));
            RecordFiledTop(db, AddedRows(db), {});
        }
    });
}

std::optional<qint64> FirstLineNumberHeld(Database& db, qint64 from, qint64 to)
{
    const TranWriting writing(db);
    const auto oneByOne = [&db, from, to]() -> std::optional<qint64> {
        for (qint64 n = from; n <= to; ++n)
            if (HeldInAnySpelling(db, n))
                return n;
        return std::nullopt;
    };
    const QString digits = QString::number(from);
    if (from < 1 || to < from || QString::number(to).size() != digits.size())
        return oneByOne();
    // Numbers of one count of digits: every spelling of one of them begins with its digits, so it
    // lies between the first's digits and the last's with its last digit raised, in the DocNo
    // index; with them, the texts below "1" (HeldInAnySpelling's third range). The range also
    // holds shorter numbers that begin alike, which are passed over; where it holds more texts
    // than a few times the numbers asked (a crafted statement), each is proved on its own.
    QString after = QString::number(to);
    after.back() = QChar(after.back().unicode() + 1);
    const qint64 readAtMost = 4 * (to - from + 1) + 64;
    qint64 read = 0;
    std::optional<qint64> first;
    {
        KeptStatement::Loan q = KeptWhileWriting(db, QStringLiteral("Tran"),
                                                   "SELECT DocNo FROM Tran WHERE DocNo >= ?1 AND DocNo < ?2"
                                                   " UNION ALL SELECT DocNo FROM Tran WHERE DocNo < '1'",
                                                   2)
                                    ->lend();
        q->bindText(0, digits);
        q->bindText(1, after);
        while (q.next()) {
            if (++read > readAtMost) {
                first.reset();
                break;
            }
            const double v = Val(q->cell(0).variantText());
            if (v == std::trunc(v) && v >= double(from) && v <= double(to) && (!first || v < double(*first)))
                first = qint64(v);
        }
    }
    return read > readAtMost ? oneByOne() : first;
}

void LineNumbersStoredAfter(Database& db, qint64 rowId)
{
    const TranWriting writing(db);
    // Row by row in the order stored, each counted where its number already has a record row (no
    // sort of the rows by number: a bulk's numbers are mostly new and rising).
    KeepUp(db, [&] {
        db.exec(QStringLiteral("INSERT INTO TranLineRecord (Number, Added, DocNo) SELECT v, 1, d FROM"
                               " (SELECT val(DocNo) AS v, DocNo AS d FROM Tran WHERE rowid > ?)")
                    + kCounts + QStringLiteral(" ON CONFLICT (Number) WHERE Added IS NOT NULL DO UPDATE SET Added = Added + 1"),
                {rowId});
    }, UpkeepWrites::One);
}

void LineNumberRemoved(Database& db, const QString& docNo)
{
    const TranWriting writing(db);
    const double v = Val(docNo);
    if (!Counts(v))
        return;
    KeepUp(db, [&] {
        if (const std::optional<qint64> added = AddedAt(db, v)) {
            if (*added > 1)
                Run(db, "UPDATE TranLineRecord SET Added = Added - 1 WHERE Number = ? AND Added IS NOT NULL", v);
            else
                Run(db, "DELETE FROM TranLineRecord WHERE Number = ? AND Added IS NOT NULL", v);
            return;
        }
        // A row of those recorded by their highest: only the highest itself, held by no other row,
        // moves it, and then the highest of the rest is read from the rows (no road removes a filed
        // row; this keeps the record true if one does).
        bool highest = false;
        {
            KeptStatement::Loan q = Kept(db, "SELECT 1 FROM TranLineRecord WHERE Number = ? AND Added IS NULL LIMIT 1", 1)->lend();
            q->bindNumber(0, v);
            highest = q.next();
        }
        if (highest && (v != std::trunc(v) || !HeldInAnySpelling(db, qint64(v)))) {
            db.exec(QStringLiteral("DELETE FROM TranLineRecord WHERE Added IS NULL"));
            RecordFiledTop(db, AddedRows(db), {});
        }
    });
}

} // namespace mendora
