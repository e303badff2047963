#include "session/LineNumbers.h"
#include "platform/Database.h"
#include "platform/Vb.h"

#include <cmath>
#include <memory>
#include <optional>

namespace mendora {

namespace {

const QString kTable = QStringLiteral("TranLineNumbers");

// A line number v counts when the next one fits the column: from -1000000000 (next -999999999) up
// to below kLastLineNumber (as FiledLineNumbers::take counts it).
bool Counts(double v) { return v > -1000000001.0 && v < double(kLastLineNumber); }
const QString kCounts = QStringLiteral(" WHERE v > -1000000001 AND v < 9999999999");

// The highest number of the rows the record does not hold one by one: of every number the rows
// hold, the highest that more rows hold than the record counts as added.
const QString kFiledTop =
    QStringLiteral("SELECT MAX(m.v) FROM (SELECT v, count(*) AS n FROM (SELECT val(DocNo) AS v FROM Tran)") + kCounts
    + QStringLiteral(" GROUP BY v) m WHERE m.n > COALESCE((SELECT e.Added FROM TranLineNumbers e"
                     " WHERE e.Number = m.v AND e.Added IS NOT NULL), 0)");

std::shared_ptr<KeptStatement> Kept(Database& db, const char* sql, int parameters)
{
    return db.keptStatement(kTable, QString::fromLatin1(sql), QStringList(parameters, QString()));
}

// The rows added since the record that hold the number; nullopt for none.
std::optional<qint64> AddedAt(Database& db, double v)
{
    KeptStatement::Loan q =
        Kept(db, "SELECT Added FROM TranLineNumbers WHERE Number = ? AND Added IS NOT NULL LIMIT 1", 1)->lend();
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

} // namespace

void RecordLineNumbers(Database& db)
{
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM TranLineNumbers"));
    // The rows of an added deductee, which a deletion may remove, each; the others by their highest.
    if (HasColumns(db, QStringLiteral("RTran"), {"Mode", "Period", "DDSrNo"})
        && HasColumns(db, QStringLiteral("Tran"), {"Period", "DDSrNo"}))
        db.exec(QStringLiteral("INSERT INTO TranLineNumbers (Number, Added) SELECT v, count(*) FROM"
                               " (SELECT val(DocNo) AS v FROM Tran WHERE rowid IN (SELECT t.rowid FROM RTran r"
                               " JOIN Tran t ON t.Period = r.Period AND t.DDSrNo = r.DDSrNo WHERE r.Mode = 'A'))")
                + kCounts + QStringLiteral(" GROUP BY v"));
    db.exec(QStringLiteral("INSERT INTO TranLineNumbers (Number, Added) SELECT (") + kFiledTop
            + QStringLiteral("), NULL"));
    t.commit();
}

void RecordLineNumbers(Database& db, const FiledLineNumbers& filed)
{
    if (!filed.allWhole) {
        RecordLineNumbers(db);
        return;
    }
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM TranLineNumbers"));
    db.exec(QStringLiteral("INSERT INTO TranLineNumbers (Number, Added) VALUES (?, NULL)"),
            {filed.top ? QVariant(*filed.top) : QVariant()});
    t.commit();
}

void AddLineNumbersIfMissing(Database& db)
{
    if (!HasColumns(db, QStringLiteral("Tran"), {"DocNo"}))
        return;
    // An earlier build kept the last row it had read and the highest number up to it (UpToRow,
    // Top), which a row stored after a removal in its place escaped: it is read again.
    if (HasColumns(db, kTable, {"Number", "Added"}) && db.scalar(QStringLiteral("SELECT 1 FROM TranLineNumbers LIMIT 1")).isValid())
        return;
    Transaction t(db);
    db.exec(QStringLiteral("DROP TABLE IF EXISTS TranLineNumbers"));
    db.exec(QStringLiteral("CREATE TABLE TranLineNumbers (Number DOUBLE, Added LONG)"));
    db.exec(QStringLiteral("CREATE INDEX idxTranLineNumbers ON TranLineNumbers (Number)"));
    db.invalidateSchema();
    RecordLineNumbers(db);
    t.commit();
}

qint64 NextLineNumberOf(Database& db)
{
    // The largest number recorded (a Null sorts last): the largest of the rows present.
    static const char* const sql = "SELECT Number FROM TranLineNumbers ORDER BY Number DESC LIMIT 1";
    std::optional<double> top;
    const auto read = [&db, &top] {
        KeptStatement::Loan q = Kept(db, sql, 0)->lend();
        if (!q.next())
            return false;
        if (!q->cell(0).isNull())
            top = q->cell(0).variant().toDouble();
        return true;
    };
    bool recorded = false;
    try {
        recorded = read();
    } catch (const DbError&) {
        // A record of an earlier build, which the opening could not replace: replaced now.
    }
    if (!recorded) {
        // A database no opening has brought up to date yet: its record is made now.
        AddLineNumbersIfMissing(db);
        if (HasColumns(db, kTable, {"Number"}))
            read();
    }
    const qint64 next = top ? qint64(std::trunc(*top)) + 1 : 1;
    if (next == kLastLineNumber) {
        // The one number a row passed over may hold.
        KeptStatement::Loan q =
            db.keptStatement(QStringLiteral("Tran"), QStringLiteral("SELECT 1 FROM Tran WHERE DocNo = ?"), {QString()})->lend();
        q->bindText(0, QString::number(next));
        if (q.next())
            throw DbError(QStringLiteral("No line number is left for a new deductee: the statement's line numbers reach "
                                         "%1, the largest one that fits in %2 characters.")
                              .arg(kLastLineNumber)
                              .arg(kLineNumberWidth));
    }
    return next;
}

void LineNumberStored(Database& db, const QString& docNo)
{
    const double v = Val(docNo);
    if (!Counts(v))
        return;
    if (AddedAt(db, v))
        Run(db, "UPDATE TranLineNumbers SET Added = Added + 1 WHERE Number = ? AND Added IS NOT NULL", v);
    else
        Run(db, "INSERT INTO TranLineNumbers (Number, Added) VALUES (?, 1)", v);
}

void LineNumberRemoved(Database& db, const QString& docNo)
{
    const double v = Val(docNo);
    if (!Counts(v))
        return;
    if (const std::optional<qint64> added = AddedAt(db, v)) {
        if (*added > 1)
            Run(db, "UPDATE TranLineNumbers SET Added = Added - 1 WHERE Number = ? AND Added IS NOT NULL", v);
        else
            Run(db, "DELETE FROM TranLineNumbers WHERE Number = ? AND Added IS NOT NULL", v);
        return;
    }
    // A row of those recorded by their highest, and that highest: the highest of the rest is read
    // from the rows (no road removes a filed row; this keeps the record true if one does).
    bool highest = false;
    {
        KeptStatement::Loan q =
            Kept(db, "SELECT 1 FROM TranLineNumbers WHERE Number >= ? AND Added IS NULL LIMIT 1", 1)->lend();
        q->bindNumber(0, v);
        highest = q.next();
    }
    if (highest)
        db.exec(QStringLiteral("UPDATE TranLineNumbers SET Number = (") + kFiledTop + QStringLiteral(") WHERE Added IS NULL"));
}

} // namespace mendora
