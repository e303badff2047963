#include "session/LineNumbers.h"
#include "platform/Database.h"

#include <cmath>
#include <memory>
#include <optional>

namespace mendora {

namespace {

const QString kTable = QStringLiteral("TranLineNumbers");

// A line number v counts when the next one fits the column: from -1000000000 (next -999999999) up
// to below kLastLineNumber (as FiledLineNumbers::take counts it).
const QString kCounts = QStringLiteral(" WHERE v > -1000000001 AND v < 9999999999");

} // namespace

void RecordLineNumbers(Database& db)
{
    Transaction t(db);
    db.exec(QStringLiteral("DELETE FROM TranLineNumbers"));
    db.exec(QStringLiteral("INSERT INTO TranLineNumbers (UpToRow, Top)"
                           " SELECT (SELECT MAX(rowid) FROM Tran), MAX(v) FROM (SELECT val(DocNo) AS v FROM Tran)")
            + kCounts);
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
    db.exec(QStringLiteral("INSERT INTO TranLineNumbers (UpToRow, Top) SELECT MAX(rowid), ? FROM Tran"),
            {filed.top ? QVariant(*filed.top) : QVariant()});
    t.commit();
}

void AddLineNumbersIfMissing(Database& db)
{
    if (!db.tableExists(QStringLiteral("Tran")) || !db.columnExists(QStringLiteral("Tran"), QStringLiteral("DocNo")))
        return;
    if (db.tableExists(kTable) && db.scalar(QStringLiteral("SELECT count(*) FROM TranLineNumbers")).toInt() > 0)
        return;
    Transaction t(db);
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS TranLineNumbers (UpToRow LONG, Top DOUBLE)"));
    db.invalidateSchema();
    RecordLineNumbers(db);
    t.commit();
}

qint64 NextLineNumberOf(Database& db)
{
    // The recorded top, and the rows after the last one recorded.
    static const QString sql = QStringLiteral("SELECT MAX(v) FROM (SELECT Top AS v FROM TranLineNumbers UNION ALL"
                                              " SELECT val(DocNo) FROM Tran WHERE rowid >"
                                              " (SELECT COALESCE(MAX(UpToRow), 0) FROM TranLineNumbers))")
                               + kCounts;
    std::shared_ptr<KeptStatement> statement;
    try {
        statement = db.keptStatement(QStringLiteral("Tran"), sql, {});
    } catch (const DbError&) {
        // A database no opening has brought up to date yet: its record is made now.
        AddLineNumbersIfMissing(db);
        statement = db.keptStatement(QStringLiteral("Tran"), sql, {});
    }
    std::optional<double> top;
    {
        KeptStatement::Loan q = statement->lend();
        if (q.next() && !q->cell(0).isNull())
            top = q->cell(0).variant().toDouble();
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

} // namespace mendora
