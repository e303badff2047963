/*
 * Imports salary records from a worksheet into the Salary table inside one transaction, treating
 * each sheet row from row 2 on as an "Add" or "Delete" action. A fixed layout maps sheet columns
 * to Salary columns and says how each cell is read. SalaryImportRun works out which layout columns
 * the table really has, numbers each new record after the highest LineNo and SalRecNo, and finds
 * records to delete by SalRecNo. A refusal, database error or allocation failure ends the run
 * before the commit and returns a failure with zero counts, naming the row and column. The
 * headings and message functions describe the same layout and outcome to the user.
 */
#include "salary/SalaryImport.h"
#include "platform/Database.h"
#include "platform/Money.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "platform/WorkbookMessages.h"
#include "salary/SalaryRecord.h"
#include <QHash>
#include <cmath>
#include <limits>

namespace mendora {

namespace {

using K = SalaryCellKind;

// Sheet column (1-based, since headings use sheetColumn - 1) to Salary column and cell kind. Sheet
// columns left out get the heading "Not used" unless they are the action or record column. Columns
// the Salary table lacks are not written; add() only checks that they are blank or zero.
const QList<SalaryImportColumn> kLayout = {
    {3, "EmpPan", K::Value},
    {4, "PanRefNo", K::Value},
    {5, "EmpName", K::Value},
    {6, "EmpCategory", K::FirstLetter},
    {7, "EmpFromDate", K::Date},
    {8, "EmpToDate", K::Date},
    {9, "GrossSalaryA", K::Amount},
    {10, "ValueOfPerquisitesB", K::Amount},
    {11, "ProfitsInLieuOfSalaryC", K::Amount},
    {12, "taxableAmt", K::Amount},
    {13, "reportedAmt", K::Amount},
    {14, "TolSalary", K::Amount},
    {15, "EntnAllowance", K::Amount},
    {16, "PTax16", K::Amount},
    {17, "StdDed", K::Amount},
    {18, "TravelConcession", K::Amount},
    {19, "Gratuity", K::Amount},
    {20, "CommutedValuePension", K::Amount},
    {21, "LeaveEncashment", K::Amount},
    {22, "HRA", K::Amount},
    {23, "AmtOtherExemption", K::Amount},
    {24, "TotAmtOfExemption", K::Amount},
    {25, "IncomeFromSalary", K::Amount},
    {26, "IncomeOther", K::Amount},
    {27, "OtherIncome", K::Amount},
    {28, "GrossTotIncome", K::Amount},
    {30, "SuperAnnuationName", K::Value},
    {31, "SuperAnnuationContributionFrom", K::Date},
    {32, "SuperAnnuationContributionTo", K::Date},
    {33, "PrincipalAndIntfrmSuperAnnuation", K::Amount},
    {34, "SuperAnnuationAverageRate", K::RateOrZero},
    {35, "SuperAnnuationAmtTaxDeducted", K::Amount},
    {39, "Other_Gross", K::Amount},
    {40, "Other_Qualifying", K::Amount},
    {41, "Other80C", K::Amount},
    {42, "80C_Gross", K::Amount},
    {43, "80C", K::Amount},
    {44, "80CCC_Gross", K::Amount},
    {45, "80CCC", K::Amount},
    {46, "80CCD1_Gross", K::Amount},
    {47, "80CCD1", K::Amount},
    {49, "80CCD1B_Gross", K::Amount},
    {50, "80CCD1B", K::Amount},
    {51, "80CCD2_Gross", K::Amount},
    {52, "80CCD2", K::Amount},
    {53, "80D_Gross", K::Amount},
    {54, "80D", K::Amount},
    {55, "80E_Gross", K::Amount},
    {56, "80E", K::Amount},
    {57, "80G_Gross", K::Amount},
    {58, "80G_Qualifying", K::Amount},
    {59, "80G", K::Amount},
    {60, "80TTA_Gross", K::Amount},
    {61, "80TTA_Qualifying", K::Amount},
    {62, "80TTA", K::Amount},
    {63, "TotalVIA", K::Amount},
    {64, "TotTaxIncome", K::Amount},
    {65, "IncomeTax", K::Amount},
    {66, "Surcharge", K::Amount},
    {67, "EduCess", K::Amount},
    {68, "Rebate87", K::Amount},
    {69, "IncomeTaxRel", K::Amount},
    {70, "NetIncome", K::Amount},
    {71, "TotAmtTaxDed", K::Amount},
    {72, "RepAmtTaxDed", K::Amount},
    {73, "TotAmtOfTax", K::Amount},
    {74, "SortfallTax", K::Amount},
    {75, "TaxDedHigerRate", K::Value},
    {78, "LandLordPAN1", K::Value},
    {79, "LandLordName1", K::Value},
    {80, "LandLordPAN2", K::Value},
    {81, "LandLordName2", K::Value},
    {82, "LandLordPAN3", K::Value},
    {83, "LandLordName3", K::Value},
    {84, "LandLordPAN4", K::Value},
    {85, "LandLordName4", K::Value},
    {88, "LenderPAN1", K::Value},
    {89, "LenderName1", K::Value},
    {90, "LenderPAN2", K::Value},
    {91, "LenderName2", K::Value},
    {92, "LenderPAN3", K::Value},
    {93, "LenderName3", K::Value},
    {94, "LenderPAN4", K::Value},
    {95, "LenderName4", K::Value},
    {96, "OtherSplAllowance", K::Amount},
};

// With rowNumber - 1 counting data rows, progress is called at rows 500, 1000 and so on (sheet
// rows 501, 1001).
constexpr int kProgressStep = 500;

// Text holding only whitespace counts as blank, but a number 0 does not.
bool isBlank(const Cell& cell) { return cell.isEmpty() || (cell.type() == Cell::Type::Text && cell.text().trimmed().isEmpty()); }

// The row stops here: the reason goes up with the row and column.
struct Refusal {
    // 0 means the refusal concerns the whole row, and the failure message then leaves the column
    // out.
    int column;
    QString reason;
};

// Numbers go through fromDoubleWithin and text is parsed after trimming; any other cell type gives
// nullopt, which the callers treat as not an amount.
std::optional<Money> amountOf(const Cell& cell)
{
    if (cell.type() == Cell::Type::Number)
        return Money::fromDoubleWithin(cell.number());
    if (cell.type() == Cell::Type::Text)
        return Money::parse(cell.text().trimmed());
    return std::nullopt;
}

// A cell as its column takes it; an invalid QVariant stores Null.
QVariant readCell(const Cell& cell, const SalaryImportColumn& c)
{
    const bool blank = isBlank(cell);
    // An error cell is refused whatever the column's kind, even a Value column that would
    // otherwise take its text.
    if (cell.type() == Cell::Type::Error)
        throw Refusal{c.sheetColumn, QStringLiteral("the cell holds the error %1").arg(cell.text())};
    switch (c.kind) {
    case K::Value:
        // The text is kept as it stands, untrimmed.
        return blank ? QVariant() : QVariant(cell.text());
    case K::FirstLetter:
        return blank ? QVariant() : QVariant(cell.text().left(1));
    case K::Date: {
        if (blank)
            return QVariant();
        // A Date cell with an invalid date-time is not text, so it falls through to the refusal.
        if (cell.type() == Cell::Type::Date && cell.dateTime().isValid())
            return cell.dateTime().date();
        if (cell.type() == Cell::Type::Text)
            if (const std::optional<QDate> d = ParseDayFirst(cell.text().trimmed()))
                return *d;
        throw Refusal{c.sheetColumn, QStringLiteral("\"%1\" is not a date").arg(cell.text())};
    }
    case K::Amount:
    case K::RateOrZero: {
        // A blank rate stores a zero amount, while a blank Amount stores Null.
        if (blank)
            return c.kind == K::RateOrZero ? QVariant::fromValue(Money()) : QVariant();
        if (const std::optional<Money> m = amountOf(cell))
            return QVariant::fromValue(*m);
        throw Refusal{c.sheetColumn, QStringLiteral("\"%1\" is not an amount").arg(cell.text())};
    }
    }
    return QVariant();
}

// The record number of a "Delete" row: a whole number, written as a number or as digits.
qint64 recordNumberOf(const Cell& cell)
{
    // A numeric cell may hold 12.0, but text must be plain digits: "007" gives 7 and "12.0" fails
    // toLongLong. Either way the value must be whole and between 1 and the largest qint32, so 3.5
    // and 0 are refused.
    std::optional<double> n;
    if (cell.type() == Cell::Type::Number) {
        n = cell.number();
    } else if (cell.type() == Cell::Type::Text) {
        const QString t = cell.text().trimmed();
        bool ok = false;
        const qint64 whole = t.toLongLong(&ok);
        if (ok)
            n = double(whole);
    }
    if (!n || *n != std::floor(*n) || *n < 1 || *n > std::numeric_limits<qint32>::max())
        throw Refusal{kSalaryRecordColumn, isBlank(cell) ? L("no record number to delete")
                                                        : QStringLiteral("\"%1\" is not a record number").arg(cell.text())};
    return qint64(*n);
}

// Null reads as 0, and other values are rounded to the nearest whole number, so 41.6 gives 42.
qint64 wholeOf(const QVariant& v) { return Row::isNullValue(v) ? 0 : qint64(std::llround(v.toDouble())); }

class SalaryImportRun {
public:
    // Layout columns are matched to the Salary table's columns without regard to case. Those the
    // table lacks go to m_absent. The insert's column list starts with the five fixed fields, and
    // add() must fill m_values in exactly this order.
    SalaryImportRun(Database& db, qint64 floor) : m_db(db), m_floor(floor)
    {
        QHash<QString, JetType> types;
        for (const ColumnInfo& c : db.columns(L("Salary")))
            types.insert(c.name.toLower(), c.type);
        QStringList columns{L("LineNo"), L("SalRecNo"), L("RecType"), L("BatchNo"), L("Mode")};
        for (const SalaryImportColumn& c : kLayout) {
            const auto it = types.constFind(QString::fromLatin1(c.column).toLower());
            if (it == types.constEnd()) {
                m_absent.append(&c);
                continue;
            }
            m_present.append({&c, *it});
            columns.append(QString::fromLatin1(c.column));
        }
        m_insert = std::make_unique<TypedInsert>(db, L("Salary"), columns);
        m_values.reserve(columns.size());
        readNumbers();
    }

    // Actions are compared exactly, so "add" or "X" is only counted as passed and the table is
    // left alone.
    void take(const SheetRow& row, const QString& action, SalaryImportResult& result)
    {
        if (action == u"Add" || action == u"A")
            add(row, result);
        else if (action == u"Delete" || action == u"D")
            remove(row, result);
        else
            ++result.passed;
    }

private:
    void readNumbers()
    {
        // On an empty table the max values are Null and wholeOf turns them into 0, so the count is
        // what tells add() the table is empty.
        const auto highest = m_db.firstRow(L("SELECT count(*) AS n, max(LineNo) AS line, max(SalRecNo) AS rec FROM Salary"));
        const Row r(highest.value_or(QVariantMap()));
        m_empty = wholeOf(r.value(L("n"))) == 0;
        m_line = wholeOf(r.value(L("line")));
        m_record = wholeOf(r.value(L("rec")));
    }

    void add(const SheetRow& row, SalaryImportResult& result)
    {
        // Numbered as the editor's save numbers a new record.
        qint64 line = 1, record = 1;
        // With highest SalRecNo 40 and floor 100, the new record is 100 and the next one 101; with
        // highest 150 it is 151. On an empty table both numbers start at 1 and the floor is not
        // used.
        if (!m_empty) {
            line = m_line + 1;
            record = std::max(m_record + 1, m_floor);
        }
        // Checked before anything is written, so the refusal leaves this row unstored.
        if (line > std::numeric_limits<qint32>::max() || record > std::numeric_limits<qint32>::max())
            throw Refusal{0, L("the line or record number would pass the largest one a statement can hold")};

        // A column the table lacks must be blank, or a zero amount in an amount or rate column;
        // anything else is refused, including any text in a Value column.
        for (const SalaryImportColumn* c : m_absent) {
            const Cell& cell = row.cell(c->sheetColumn);
            if (isBlank(cell))
                continue;
            const std::optional<Money> m = c->kind == K::Amount || c->kind == K::RateOrZero ? amountOf(cell) : std::nullopt;
            if (!m || !m->isZero())
                throw Refusal{c->sheetColumn, QStringLiteral("%1 is not part of the salary details of this statement's year")
                                                  .arg(QLatin1String(c->column))};
        }

        m_values.clear();
        // LineNo, SalRecNo, RecType, BatchNo and Mode, in the constructor's order.
        m_values << line << record << L("SD") << 1 << L("A");
        for (const auto& [c, type] : m_present) {
            const QVariant v = readCell(row.cell(c->sheetColumn), *c);
            QVariant stored;
            QString reason;
            // The value is converted to the Salary column's stored type; on failure the reason
            // names the column.
            if (!ConvertToJetType(type, v, &stored, &reason))
                throw Refusal{c->sheetColumn, QStringLiteral("%1: %2").arg(QLatin1String(c->column), reason)};
            m_values.append(stored);
        }
        m_insert->run(m_values);
        // The map is updated only if it has already been built; otherwise the later build reads
        // this row from the table.
        if (m_byRecord)
            m_byRecord->insert(record, sqlite3LastRowId());
        // The next add continues from this record's numbers without querying again.
        m_empty = false;
        m_line = line;
        m_record = record;
        ++result.added;
    }

    // The rowid of this connection's latest insert, which is the row just added.
    qint64 sqlite3LastRowId() { return m_db.scalar(L("SELECT last_insert_rowid()")).toLongLong(); }

    // The records by number, read once at the first "Delete" row and kept up to date after.
    QMultiHash<qint64, qint64>& byRecord()
    {
        // Built on first use. Rows with a Null SalRecNo are skipped. The multi-hash keeps
        // duplicate numbers so that remove() can refuse them.
        if (!m_byRecord) {
            m_byRecord.emplace();
            RowCursor q(m_db, L("SELECT SalRecNo, rowid FROM Salary WHERE SalRecNo IS NOT NULL"));
            while (q.next())
                m_byRecord->insert(wholeOf(q.value(0)), q.value(1).toLongLong());
        }
        return *m_byRecord;
    }

    void remove(const SheetRow& row, SalaryImportResult& result)
    {
        const qint64 number = recordNumberOf(row.cell(kSalaryRecordColumn));
        const QList<qint64> rows = byRecord().values(number);
        if (rows.isEmpty())
            throw Refusal{kSalaryRecordColumn, QStringLiteral("there is no salary record %1").arg(number)};
        if (rows.size() > 1)
            throw Refusal{kSalaryRecordColumn, QStringLiteral("more than one salary record is numbered %1").arg(number)};
        const qint64 rowId = rows.first();
        // A row with no readable mode is handled as Locked and refused.
        const std::optional<SalaryRowMode> mode = SalaryRowModeAt(m_db, rowId);
        switch (mode.value_or(SalaryRowMode::Locked)) {
        case SalaryRowMode::Added:
            // A row the user added is removed outright, and its number is dropped from the map.
            if (!DeleteAddedSalaryRecord(m_db, rowId))
                throw Refusal{kSalaryRecordColumn, QStringLiteral("salary record %1 could not be removed").arg(number)};
            m_byRecord->remove(number, rowId);
            // If the table is now empty, m_empty becomes true and the next add starts again at 1.
            readNumbers();   // the added lines after it moved up
            ++result.removed;
            return;
        // A filed row is only marked and stays in the map; a submitted Form 26A for its employee
        // stops the run.
        case SalaryRowMode::Filed:
            if (MarkSalaryRecordDeleted(m_db, rowId) == SalaryMarkResult::Form26ASubmitted)
                throw Refusal{kSalaryRecordColumn,
                              QStringLiteral("salary record %1 cannot be deleted: Form 26A was submitted for its employee").arg(number)};
            ++result.marked;
            return;
        // Counted under no result, so deleting the same number twice does not fail.
        case SalaryRowMode::Deleted:
            return;   // marked deleted already
        case SalaryRowMode::Locked:
        case SalaryRowMode::Modified:
            throw Refusal{kSalaryRecordColumn, QStringLiteral("salary record %1 is locked and cannot be deleted").arg(number)};
        }
    }

    Database& m_db;
    // The lowest SalRecNo a new record may take when the table already holds records.
    qint64 m_floor;
    // Layout columns the table has, each with the column's stored type for conversion.
    QList<QPair<const SalaryImportColumn*, JetType>> m_present;
    QList<const SalaryImportColumn*> m_absent;
    std::unique_ptr<TypedInsert> m_insert;
    // Reused for every add so the list is not reallocated each row.
    QVariantList m_values;
    bool m_empty = true;
    qint64 m_line = 0, m_record = 0;
    // SalRecNo to rowid; stays empty until the first "Delete" row.
    std::optional<QMultiHash<qint64, qint64>> m_byRecord;
};

} // namespace

const QList<SalaryImportColumn>& SalaryImportLayout() { return kLayout; }

QStringList SalaryImportHeadings()
{
    // One heading per sheet column; sheet column n is at index n - 1.
    QStringList headings(kSalaryImportColumns, L("Not used"));
    headings[kSalaryActionColumn - 1] = L("Action (Add / Delete)");
    headings[kSalaryRecordColumn - 1] = L("SalRecNo (Delete)");
    for (const SalaryImportColumn& c : kLayout)
        headings[c.sheetColumn - 1] = QString::fromLatin1(c.column);
    return headings;
}

SalaryImportResult ImportSalaryRows(Database& db, SheetReader& sheet, qint64 salRecFloor,
                                    const std::function<void(int rowsRead)>& progress)
{
    SalaryImportResult result;
    int rowNumber = 0;
    try {
        Transaction t(db);
        SalaryImportRun run(db, salRecFloor);
        // Row 1 holds the headings, so data starts at row 2.
        for (rowNumber = 2;; ++rowNumber) {
            const SheetRow* row = sheet.row(rowNumber);
            const Cell* action = row ? &row->cell(kSalaryActionColumn) : nullptr;
            // Past the last row nothing more is taken: the rest is read for its checks.
            const bool last = action && (action->isEmpty() || action->text().isEmpty());
            // A missing row, or a failed finish() after the last row, ends the import without a
            // commit; a cancellation is reported with the cancelled flag instead of a reason.
            if (!row || (last && !sheet.finish())) {
                if (sheet.error().kind == WorkbookError::Kind::Cancelled)
                    return SalaryImportResult{0, 0, 0, 0, SalaryImportFailure{0, 0, QString(), true}};
                // Not the row asked for: the reader's reason says where the damage is.
                return SalaryImportResult{0, 0, 0, 0, SalaryImportFailure{0, 0, WorkbookRefusalText(sheet.error())}};
            }
            if (last)
                break;
            run.take(*row, action->text(), result);
            // progress is optional and may be empty.
            if (progress && (rowNumber - 1) % kProgressStep == 0)
                progress(rowNumber - 1);
        }
        // Reached only after every row has been taken, so rows are stored together or not at all.
        t.commit();
    } catch (const Refusal& r) {
        // rowNumber is the sheet row being read when the refusal was thrown.
        return SalaryImportResult{0, 0, 0, 0, SalaryImportFailure{rowNumber, r.column, r.reason}};
    } catch (const DbError& e) {
        // The storage fault is kept so the message can report it instead of a row.
        return SalaryImportResult{0, 0, 0, 0, SalaryImportFailure{rowNumber, 0, e.reason(), false, e.fault()}};
    } catch (const std::bad_alloc&) {
        return SalaryImportResult{0, 0, 0, 0, SalaryImportFailure{rowNumber, 0, OutOfMemoryRefusalText()}};
    }
    return result;
}

QString SalaryImportCountMessage(int added)
{
    return QString::number(added) + QStringLiteral(" - Records has been successfully imported. ");
}

// Cancellation comes first, then storage faults, then the row reason. Row 7, column 12 gives "Row
// 7, column 12: " plus the reason; a reader failure has row 0 and gets no prefix.
QString SalaryImportFailureMessage(const SalaryImportFailure& failure)
{
    if (failure.cancelled)
        return CancelledReadingMessage();
    QString where;
    if (failure.fault != StorageFault::None)
        return StorageFailureMessage(QStringLiteral("The salary details were not imported; nothing was stored"),
                                     failure.fault, WorkingDatabasePlace());
    if (failure.row > 0)
        where = failure.column > 0 ? QStringLiteral("Row %1, column %2: ").arg(failure.row).arg(failure.column)
                                   : QStringLiteral("Row %1: ").arg(failure.row);
    return where + failure.reason + QStringLiteral("\nNothing was imported.");
}

} // namespace mendora
