#include "exchange/ModificationExport.h"
#include "exchange/ModificationSheet.h"
#include "platform/Files.h"
#include "platform/Money.h"
#include "platform/Vb.h"
#include "platform/StorageFailure.h"
#include "platform/WorkbookWriter.h"
#include <QFile>

namespace mendora {

namespace {

// A stored value as the cell takes it: a date column's value as a date, Null as a blank cell.
QVariant StoredCell(const QVariant& v, SheetValue kind)
{
    if (v.isNull() || !v.isValid())
        return QVariant();
    if (kind == SheetValue::Date) {
        const QDate d = DateFromDb(v);
        return d.isValid() ? QVariant(d) : v;
    }
    return v;
}

// The rows into the new workbook; a failed write in result.error; throws DbError.
void writeRows(Database& db, const StatementPeriod& period, const QString& challan, const QString& path, bool earlier,
               ModificationExportResult& result)
{
    // The filed columns the export writes, in the order of the select list.
    QList<const ModificationColumn*> filed;
    QStringList select;
    for (const ModificationColumn& c : ModificationSheetColumns()) {
        if (!c.filed)
            continue;
        filed.append(&c);
        select.append(QStringLiteral("t.") + QLatin1String(c.filed));
    }
    const int tds = int(select.size());
    select << QStringLiteral("t.GrossAmt") << QStringLiteral("t.SurAmt") << QStringLiteral("t.EduCess");

    // Filed rows only: an added deductee's placeholder Tran row has its "A" correction beside it.
    RowCursor q(db, QStringLiteral("SELECT %1 FROM Tran t WHERE t.Period = ? AND NOT EXISTS (SELECT 1 FROM RTran r"
                                         " WHERE r.Period = ? AND r.Mode = 'A' AND r.DocNo = t.DocNo)"
                                         " ORDER BY t.DDSrNo, t.rowid")
                              .arg(select.join(QStringLiteral(", "))),
                          {challan, challan});

    WorkbookWriter out(path);
    out.setEarlierRemoved(earlier);
    out.addSheet(kModificationSheet);
    out.writeHeading(ModificationHeadings(period));
    int sheetRow = 1;
    while (!out.error() && q.next()) {
        QVariantList cells(ModificationColumnNo::Last - 1);
        for (int k = 0; k < filed.size(); ++k) {
            const ModificationColumn& c = *filed[k];
            const QVariant v = q.value(k);
            cells[c.column - 1] = c.exportAs == ExportAs::Number ? QVariant::fromValue(Money::fromVariantOrZero(v))
                                                                 : StoredCell(v, c.value);
        }
        Money taxSum;
        for (int k = tds; k < tds + 3; ++k)
            taxSum += Money::fromVariantOrZero(q.value(k));
        for (const ModificationColumn& c : ModificationSheetColumns())
            if (c.exportAs == ExportAs::TaxSum)
                cells[c.column - 1] = QVariant::fromValue(taxSum);
        // A sheet ends at row 1,048,576; the writer refuses a row past it.
        out.writeRow(++sheetRow, cells);
    }
    if (!out.close()) {
        result.error = out.error();
        return;
    }
    result.rows = sheetRow - 1;
}

} // namespace

ModificationExportResult WriteModificationWorkbook(Database& db, const StatementPeriod& period, const QString& challan,
                                                   const QString& path)
{
    ModificationExportResult result;
    // No earlier export may stand in for this one, not even when this one cannot be written.
    // A link stays, so that the new export goes where it leads: the file behind it goes.
    const bool earlier = QFile::exists(path);
    if (earlier && !QFile::remove(FileBehindLinks(path))) {
        result.error = WorkbookError::make(WorkbookError::Kind::WriteFailed,
                                           QStringLiteral("the earlier file could not be replaced"));
        result.error.message = QStringLiteral("Could not write %1: the file there could not be replaced.").arg(path);
        return result;
    }

    try {
        writeRows(db, period, challan, path, earlier, result);
    } catch (const DbError& e) {
        result.error = WorkbookError::make(WorkbookError::Kind::WriteFailed, e.reason());
        result.error.message = StorageFailureMessage(QStringLiteral("The deductees were not exported"), e.fault(),
                                                     WorkingDatabasePlace(), QString(), e.reason(),
                                                     earlier ? QStringList{path} : QStringList());
        return result;
    }
    if (result.error)
        return result;
    result.written = true;
    return result;
}

} // namespace mendora
