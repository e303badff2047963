/*
 * Makes the wizard database by copying the template over Form.sys and emptying its tables, then
 * reads the CHALLAN sheet row by row. Each row's 21 cell texts go through the ChallanRowValidator,
 * its findings go to the ChallanErrorList as tab-separated lines, and the row is inserted either
 * whole or as its serial number alone. All inserts of one reading share a single transaction, so a
 * cancelled reading, a sheet error or a failed insert leaves no row of that run stored. The error
 * list is opened before the reading and finished after it; while it is not open, add drops every
 * line.
 */
#include "wizard/ChallanSheet.h"
#include "platform/Files.h"
#include "platform/Vb.h"
#include "platform/WorkbookMessages.h"
#include <QDir>
#include <QFileInfo>
#include <QStringConverter>

namespace mendora {

namespace {

// An index past the end gives an empty text, so a short list reads as blank cells instead of going
// out of range.
QString CellAt(const QStringList& cells, int k) { return k < cells.size() ? cells[k] : QString(); }

QStringList RowTexts(const SheetRow& row)
{
    QStringList cells;
    cells.reserve(kChallanColumns);
    // Sheet cells count from 1 and the list from 0: column A (cell 1) becomes cells[0] and column
    // U (cell 21) cells[20], which is why the date is cells[10] and the challan number cells[11]
    // elsewhere.
    for (int c = 1; c <= kChallanColumns; ++c)
        cells << row.cell(c).text();
    return cells;
}

} // namespace

const QStringList& ChallanSheetHeadings()
{
    // Heading k names cells[k] as RowTexts builds the list, so the order must stay in step with
    // the column indices used in SaveChallanRow.
    static const QStringList h{"SrNo.",     "Section",  "TDS Amt",       "SurCharge",   "EduCess",  "Interest",
                               "Others",    "TotalTDS", "ChequeNo",      "BankBSR",     "Date",     "ChallanNo",
                               "BookEntry", "Mode",     "InterestAllot", "OthersAllot", "NIL Chln", "LastChlnNo",
                               "LastBSR",   "LastDate", "LastTDS"};
    return h;
}

bool OpenWizardDatabase(const QString& programFolder, Database& db, QString* error)
{
    const QDir dir(programFolder);
    const QString target = dir.filePath(QStringLiteral("Form.sys"));
    const QString templ = dir.filePath(QStringLiteral("Form1.sys"));
    const QString notOpened = QStringLiteral("The wizard database %1 could not be opened").arg(QDir::toNativeSeparators(target));
    const QString place = QStringLiteral("the wizard database %1").arg(QDir::toNativeSeparators(target));
    db.close();
    // Without its template the step goes on with the wizard database of an earlier run, which is
    // emptied below; only when neither is there does it stop.
    if (QFile::exists(templ)) {
        // Sampled before the copy, so the failure message says an earlier database was kept only
        // when there was one.
        const bool earlier = QFileInfo::exists(target);
        // A database: what an earlier run left beside Form.sys (its journal) goes with it.
        FileReplacement copy(target, FileReplacement::Kind::Database);
        if (!copy.copyFrom(templ) || !copy.commit()) {
            if (error)
                *error = StorageFailureMessage(
                    QStringLiteral("The wizard database %1 was not made from Form1.sys").arg(QDir::toNativeSeparators(target)),
                    copy.fault(), copy.failedPlace(),
                    earlier
                        ? QStringLiteral("The earlier wizard database was kept as it was, and nothing else was changed.")
                        : QString(),
                    copy.errorString());
            return false;
        }
    } else if (!QFile::exists(target)) {
        if (error)
            *error = QStringLiteral("Cannot make the wizard database from Form1.sys.");
        return false;
    }
    StorageFault fault = StorageFault::None;
    QString reason;
    if (!db.open(target, &reason, &fault, Database::Layout::Wizard)) {
        if (error)
            *error = StorageFailureMessage(notOpened, fault, place, QString(), reason);
        return false;
    }
    try {
        // The four tables are emptied in one transaction: if any DELETE fails, none of them is
        // emptied, and the failure is reported in the same words as a failed open.
        Transaction t(db);
        for (const char* table : {"tran", "challan", "payee", "parameter"})
            db.exec(QStringLiteral("DELETE FROM %1").arg(SqlName(QString::fromLatin1(table))));
        t.commit();
    } catch (const DbError& e) {
        if (error)
            *error = StorageFailureMessage(notOpened, e.fault(), place, QString(), e.reason());
        return false;
    }
    return true;
}

void UpgradeWizardTables(Database& db)
{
    // None of these statements tests for its column first; running the list again depends on
    // IgnoreDbFailure passing over each statement that fails.
    static const char* const kUpgrades[] = {
        "ALTER TABLE payee ADD COLUMN add4 TEXT(50)",       "ALTER TABLE payee ADD COLUMN StateCd TEXT(2)",
        "ALTER TABLE challan ADD COLUMN IntAllot CURRENCY", "ALTER TABLE challan ADD COLUMN OthsAllot CURRENCY",
        "ALTER TABLE challan ADD COLUMN Remark TEXT(50)",   "ALTER TABLE challan ADD COLUMN NILChln TEXT(1)",
        "ALTER TABLE tran ADD COLUMN UpdMode TEXT(1)",      "ALTER TABLE tran ADD COLUMN TaxAllot CURRENCY",
        "ALTER TABLE tran ADD COLUMN DedDt DATE",
    };
    for (const char* statement : kUpgrades)
        IgnoreDbFailure("an upgrade statement whose column is there already is passed over",
                        [&] { db.exec(QString::fromLatin1(statement)); });
    db.invalidateSchema();
}

bool ChallanPeriodStored(Database& db, const QString& period)
{
    // Only whether a row exists matters; the selected value is not read.
    return db.firstRow(QStringLiteral("SELECT 1 FROM challan WHERE Period = ?"), {period}).has_value();
}

void SaveChallanRow(Database& db, const QStringList& c)
{
    // Each amount is read from its text with Val and goes through Money before it is bound as a
    // double.
    const auto money = [](const QString& text) { return QVariant::fromValue(Money::fromDouble(Val(text)).toDouble()); };
    // TDSCD keeps the last three characters of the trimmed section, so "92B" stays "92B" and
    // "194C" becomes "94C".
    ColumnValues v{
        {QStringLiteral("Period"), ChallanPeriod(CellAt(c, 0))},
        {QStringLiteral("TDSCD"), VbTrim(CellAt(c, 1)).right(3)},
        {QStringLiteral("TdsAmt"), money(CellAt(c, 2))},
        {QStringLiteral("TDSSUR"), money(CellAt(c, 3))},
        {QStringLiteral("EduCess"), money(CellAt(c, 4))},
        {QStringLiteral("TDSINT"), money(CellAt(c, 5))},
        {QStringLiteral("TDSOTH"), money(CellAt(c, 6))},
        {QStringLiteral("AMTPAID"), money(CellAt(c, 7))},
    };
    // Challan number, date and BSR code are bound only when not blank, so a NIL challan, whose
    // cells validate emptied, leaves these columns out of the insert.
    if (!VbTrim(CellAt(c, 11)).isEmpty())
        v.append({QStringLiteral("CHALLAN"), CellAt(c, 11).left(9)});
    if (!VbTrim(CellAt(c, 10)).isEmpty())
        v.append({QStringLiteral("CHLNDT"), CellAt(c, 10)});
    if (!VbTrim(CellAt(c, 9)).isEmpty())
        v.append({QStringLiteral("BSRCode"), Format(Val(Format(Val(CellAt(c, 9)), u"0").left(7)), u"0000000")});
    v.append({QStringLiteral("IntAllot"), money(CellAt(c, 14))});
    v.append({QStringLiteral("OthsAllot"), money(CellAt(c, 15))});
    v.append({QStringLiteral("CHQNO"), Val(Format(Val(CellAt(c, 8)), u"0").left(15))});
    // PAIDBY is "Y" only for a trimmed book-entry cell of "y" or "Y"; anything else, blank
    // included, is stored as "N".
    v.append({QStringLiteral("PAIDBY"), VbTrim(CellAt(c, 12)).toUpper() == u"Y" ? QStringLiteral("Y") : QStringLiteral("N")});
    const QString nil = VbTrim(CellAt(c, 16));
    v.append({QStringLiteral("NILChln"), nil.toUpper() == u"Y" ? QStringLiteral("Y") : QStringLiteral("N")});
    // Remark keeps up to 14 characters of any non-blank NIL cell, so a value other than Y is still
    // recorded even though NILChln says "N".
    if (!nil.isEmpty())
        v.append({QStringLiteral("Remark"), nil.left(14)});
    v.append({QStringLiteral("Bankadd"), QStringLiteral(" ")});
    db.insert(QStringLiteral("challan"), v);
}

void SaveChallanPlaceholder(Database& db, const QString& serialText)
{
    // Only Period is bound, which is the column ChallanPeriodStored looks up, so the serial number
    // of a refused row still counts as taken.
    db.insert(QStringLiteral("challan"), {{QStringLiteral("Period"), ChallanPeriod(serialText)}});
}

bool ChallanErrorList::open(const QString& path, QString* error)
{
    m_file = std::make_unique<LineWriter>(path);
    m_lines = 0;
    if (!m_file->open(error)) {
        // With m_file empty, add drops every line and finish returns true without writing
        // anything.
        m_file.reset();
        return false;
    }
    return true;
}

void ChallanErrorList::write(const QString& line) { m_file->write(line); }

void ChallanErrorList::add(const QString& line)
{
    if (!m_file)
        return;
    // The post-increment writes the heading and its blank line only before the first finding, so a
    // run without findings leaves the file empty.
    if (m_lines++ == 0) {
        write(QStringLiteral("Sheet Name\tRow No.\tColumn Name\tError Value\tError Description"));
        write(QString());
    }
    write(line);
}

bool ChallanErrorList::finish(QString* error)
{
    if (!m_file)
        return true;
    if (m_lines > 0) {
        write(QString());
        write(QString());
    }
    // Moving the writer out of m_file makes any later finish return true at once and any later add
    // drop its line.
    const std::unique_ptr<LineWriter> file = std::move(m_file);
    if (file->close())
        return true;
    // A close that failed left the earlier list, if there was one.
    if (error)
        *error = StorageFailureMessage(
            QStringLiteral("The error list %1 was not written").arg(QDir::toNativeSeparators(file->path())), file->fault(),
            file->failedPlace(),
            QFileInfo::exists(file->path())
                ? QStringLiteral("An earlier list of that name was kept as it was, and nothing else was changed.")
                : QString(),
            file->errorString());
    return false;
}

ChallanSheetOutcome ReadChallanSheet(SheetReader& sheet, const ChallanSheetOptions& options, Database& db,
                                     ChallanRowValidator& validator, ChallanErrorList& errors,
                                     const std::function<void(const QStringList&, const ChallanRowValidator::Result&)>& onRow)
{
    ChallanSheetOutcome out;
    try {
        Transaction t(db);
        // r numbers the rows in cell mode only; in table mode nextRow supplies the rows and r is
        // not used.
        for (int r = 2;; ++r) {
            const SheetRow* row = options.tableMode ? sheet.nextRow() : sheet.row(r);
            // Past the last row nothing more is taken: the rest is read for its checks.
            const bool last = !row || (!options.tableMode && row->cell(1).isEmpty());
            // finish runs before error() is checked, so a fault that finish reports is handled
            // like any other reading error.
            if (last && !sheet.error())
                sheet.finish();
            if (sheet.error()) {
                if (sheet.error().kind == WorkbookError::Kind::Cancelled) {
                    out.cancelled = true;
                    return out;   // rolled back on the way out
                }
                // A sheet error other than a cancel is thrown as a DbError so it ends up in
                // out.failure, and the uncommitted transaction is rolled back.
                throw DbError(WorkbookRefusalText(sheet.error()));
            }
            if (last)
                break;
            // Row 1 holds the headings; table mode hands it over like any other row.
            if (options.tableMode && row->number() < 2)
                continue;
            // Only table mode gets here with a blank serial cell, since in cell mode such a row
            // ends the reading.
            if (row->cell(1).isEmpty())
                continue;
            QStringList cells = RowTexts(*row);
            // For form 24 the section cell is overwritten before validation: "92B" for category O
            // and "92A" for any other category, whatever the sheet held.
            if (options.formNo == u"24")
                cells[1] = options.deductorCategory == u"O" ? QStringLiteral("92B") : QStringLiteral("92A");
            ChallanRowValidator::Result result = validator.validate(cells);
            // A date of deposit that is no calendar date cannot be stored as a date: the row is
            // refused like a rejected one instead of ending the reading.
            const QString date = VbTrim(cells[10]);
            if (!result.rejected && !date.isEmpty() && !ParseDayFirst(date))
                result.rejected = true;
            for (const ChallanFinding& f : result.findings)
                errors.add(ChallanRowValidator::ErrorLine(cells, f));
            if (!result.rejected)
                SaveChallanRow(db, cells);
            else if (!VbTrim(cells[0]).isEmpty())
                SaveChallanPlaceholder(db, cells[0]);
            // Counts every row that reached the validator, whether or not it was stored.
            ++out.rowsRead;
            if (onRow)
                onRow(cells, result);
        }
        // Commit happens only after the last row; every return or throw before it leaves the
        // transaction uncommitted.
        t.commit();
    } catch (const DbError& e) {
        out.failure = e.reason();
        out.failureFault = e.fault();
    } catch (const std::bad_alloc&) {
        out.failure = OutOfMemoryRefusalText();   // rolled back on the way out
    }
    return out;
}

} // namespace mendora
