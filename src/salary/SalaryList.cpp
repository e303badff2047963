/*
 * Reads the Salary table for the record list in two steps. The first is one light query for the
 * rowid and Mode of every row. The second reads the shown texts of only the rowids a list block
 * asks for, and puts them back in the caller's order.
 */
#include "salary/SalaryList.h"
#include "platform/Database.h"
#include "platform/Text.h"
#include <QHash>

namespace mendora {

QList<SalaryListKey> ReadSalaryListKeys(Database& db)
{
    QList<SalaryListKey> keys;
    // rowid breaks ties between rows that share a SalRecNo, so two reads of an unchanged table
    // list the rows in the same order.
    RowCursor q(db, QStringLiteral("SELECT rowid, Mode FROM Salary ORDER BY SalRecNo, rowid"));
    while (q.next())
        keys.append({q.value(0).toLongLong(), SalaryRowModeOf(q.value(1))});
    return keys;
}

QList<SalaryListRow> ReadSalaryListRows(Database& db, const QList<qint64>& rowIds)
{
    QList<SalaryListRow> rows(rowIds.size());
    if (rowIds.isEmpty())
        return rows;
    // Maps each rowid to its slot in the result. A rowid listed twice fills only its last slot,
    // and a row no longer in the table leaves its slot with empty texts.
    QHash<qint64, qsizetype> at;
    QStringList marks;
    QVariantList binds;
    for (qsizetype i = 0; i < rowIds.size(); ++i) {
        at.insert(rowIds[i], i);
        marks << QStringLiteral("?");
        binds << rowIds[i];
    }
    RowCursor q(db, QStringLiteral("SELECT rowid, SalRecNo, EmpPan, EmpName, TotTaxIncome, IncomeTax FROM Salary"
                                         " WHERE rowid IN (%1)")
                              .arg(marks.join(QLatin1Char(','))),
                          binds);
    while (q.next()) {
        const auto it = at.constFind(q.value(0).toLongLong());
        if (it == at.cend())
            continue;
        rows[*it] = {PlainText(q.value(1)), PlainText(q.value(2)), PlainText(q.value(3)), PlainText(q.value(4)),
                     PlainText(q.value(5))};
    }
    return rows;
}

} // namespace mendora
