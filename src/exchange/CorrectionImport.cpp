#include "exchange/CorrectionImport.h"
#include "deductee/DeducteeSave.h"
#include "exchange/CorrectionCells.h"
#include "exchange/CorrectionLayouts.h"
#include "platform/Services.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "platform/Workbook.h"
#include "platform/WorkbookMessages.h"
#include <QCryptographicHash>
#include <QHash>
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
#include <limits>

namespace mendora {

namespace {

// The page cache of the import's transaction, in KiB.
constexpr qint64 kImportCacheKiB = 65536;
// Refused rows listed one by one in the closing message; the rest are counted.
constexpr int kListedRefusals = 20;

struct ParsedRow {
    QString mode;       // "A", "U", "D"
    QString challan;
    qint64 serial = 0;  // Modify and Delete rows
    // The layout's cells (Add and Modify rows); an invalid value is a blank cell.
    QList<QPair<const LayoutColumn*, QVariant>> values;
};

// The value of an added row's column as the database gives it back, as one comparable text.
QString Canonical(CellKind kind, const QVariant& v)
{
    const bool blank = !v.isValid() || v.isNull();
    switch (kind) {
    case CellKind::Text:
    case CellKind::UpperText:
        return blank ? QString() : v.toString();
    case CellKind::Amount:
    case CellKind::Rate:
        return QString::number(blank ? 0 : Money::fromVariantOrZero(v).raw());
    case CellKind::Date:
        return blank ? QString() : DateFromDb(v).toString(Qt::ISODate);
    }
    return QString();
}

QByteArray Digest(const QStringList& canonicalValues)
{
    return QCryptographicHash::hash(canonicalValues.join(QChar(0x1f)).toUtf8(), QCryptographicHash::Sha1);
}

// Stores the rows of one import; it lives inside the import's transaction, so the serials and
// line numbers it hands out stay its own.
class CorrectionStore {
public:
    CorrectionStore(Database& db, const StatementPeriod& period, const CorrectionLayout& layout)
        : m_db(db), m_period(period), m_layout(layout), m_kept(db)
    {
        QHash<QString, JetType> types;
        for (const ColumnInfo& c : db.columns(L("RTran")))
            types.insert(c.name.toLower(), c.type);
        // The longest text each column of the layout takes (-1: any).
        for (const LayoutColumn& c : m_layout.columns)
            m_textLimits.append(types.value(QString::fromLatin1(c.column->column).toLower()).length);
        // The columns that make an added row the same row again: those the save stores here.
        for (const LayoutColumn& c : m_layout.columns) {
            const ColumnGate gate = c.column->gate;
            if (gate == ColumnGate::Always || (gate == ColumnGate::From2013 && period.from(2013))
                || (gate == ColumnGate::Remittance && period.hasRemittanceFields()))
                m_sameRowColumns.append(&c);
        }
    }

    void take(const SheetRow& row, CorrectionImportResult& result)
    {
        ParsedRow parsed;
        parsed.mode = OperationMode(row.cell(m_layout.operationColumn).text());
        if (parsed.mode.isEmpty()) {
            ++result.skipped;
            return;
        }
        QString reason = parse(row, parsed);
        if (reason.isEmpty()) {
            if (parsed.mode == u"A")
                reason = add(parsed, result);
            else if (parsed.mode == u"U")
                reason = modify(parsed, result);
            else
                reason = remove(parsed, result);
        }
        if (!reason.isEmpty())
            result.refused.append({row.number(), reason});
    }

private:
    QString parse(const SheetRow& row, ParsedRow& parsed)
    {
        const Cell& challan = row.cell(m_layout.challanColumn);
        if (IsBlankCell(challan))
            return L("no challan number");
        parsed.challan = challan.text();
        if (parsed.mode != u"A") {
            const Cell& serialCell = row.cell(m_layout.serialColumn);
            if (IsBlankCell(serialCell))
                return L("no deductee serial");
            const std::optional<qint64> serial = ReadSerialCell(serialCell);
            if (!serial || *serial < 1 || *serial > std::numeric_limits<qint32>::max())
                return QStringLiteral("the deductee serial \"%1\" is not a serial number").arg(serialCell.text());
            parsed.serial = *serial;
        }
        if (parsed.mode == u"D")
            return QString();   // a deleted row takes nothing from the other cells
        for (qsizetype k = 0; k < m_layout.columns.size(); ++k) {
            const LayoutColumn& c = m_layout.columns[k];
            const CellReading reading = ReadCorrectionCell(row.cell(c.sheetColumn), c.column->kind);
            auto where = [&c] { return QStringLiteral("%1 (column %2)").arg(QLatin1String(c.column->label)).arg(c.sheetColumn); };
            if (!reading.problem.isEmpty())
                return where() + QStringLiteral(": ") + reading.problem;
            const int limit = m_textLimits[k];
            if (limit >= 0 && reading.value.typeId() == QMetaType::QString && reading.value.toString().size() > limit)
                return where() + QStringLiteral(" is longer than %1 characters").arg(limit);
            parsed.values.append({&c, reading.value});
        }
        return QString();
    }

    bool challanExists(const QString& challan)
    {
        auto it = m_challans.constFind(challan);
        if (it != m_challans.constEnd())
            return *it;
        const bool exists = m_db.firstRow(L("SELECT 1 FROM Challan WHERE Period = ?"), {challan}).has_value();
        m_challans.insert(challan, exists);
        return exists;
    }

    QByteArray sameRowDigest(const ParsedRow& parsed) const
    {
        QStringList values;
        for (const LayoutColumn* c : m_sameRowColumns) {
            QVariant v;
            for (const auto& [column, value] : parsed.values)
                if (column == c)
                    v = value;
            values.append(Canonical(c->column->kind, v));
        }
        return Digest(values);
    }

    // The rows added to a challan before this import, by their values: how many of each there are.
    QHash<QByteArray, int>& addedRows(const QString& challan)
    {
        auto it = m_added.find(challan);
        if (it != m_added.end())
            return *it;
        QHash<QByteArray, int>& counts = m_added[challan];
        if (m_sameRowColumns.isEmpty())
            return counts;
        QStringList columns;
        for (const LayoutColumn* c : m_sameRowColumns)
            columns.append(QLatin1String(c->column->column));
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT %1 FROM RTran WHERE Period = ? AND Mode = 'A'").arg(columns.join(u", ")),
                                {challan});
        while (q.next()) {
            QStringList values;
            for (int k = 0; k < m_sameRowColumns.size(); ++k)
                values.append(Canonical(m_sameRowColumns[k]->column->kind, q.value(k)));
            ++counts[Digest(values)];
        }
        return counts;
    }

    qint64 nextSerial(const QString& challan)
    {
        auto it = m_nextSerial.find(challan);
        if (it == m_nextSerial.end())
            it = m_nextSerial.insert(challan, NextDeducteeSerial(m_db, challan, false, false));
        return (*it)++;
    }

    QString nextDocNo()
    {
        if (m_nextDocNo < 0)
            m_nextDocNo = qint64(Val(NextDocNo(m_db)));
        return QString::number(m_nextDocNo++);
    }

    QString add(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        if (!challanExists(parsed.challan))
            return QStringLiteral("challan %1 is not in the statement").arg(parsed.challan);
        // A row that an earlier run of the workbook added is there already: each such row
        // stands for one row of the workbook.
        QHash<QByteArray, int>& added = addedRows(parsed.challan);
        auto same = added.find(sameRowDigest(parsed));
        if (same != added.end() && *same > 0) {
            --*same;
            ++result.alreadyAdded;
            return QString();
        }

        DeducteeScreenValues in;
        in.challan = parsed.challan;
        in.addMode = true;
        in.newSerial = nextSerial(parsed.challan);
        in.newDocNo = nextDocNo();
        Money taxDeducted;
        for (const auto& [c, value] : parsed.values) {
            const CorrectionColumn& column = *c->column;
            if (column.date)
                in.*column.date = DateEntry::of(value.toDate());
            else if (value.metaType() == QMetaType::fromType<Money>())
                in.*column.text = value.value<Money>().toString(4);
            else if (value.isValid())
                in.*column.text = value.toString();
            if (value.isValid() && (column.text == &DeducteeScreenValues::rTds
                                    || column.text == &DeducteeScreenValues::rSurcharge
                                    || column.text == &DeducteeScreenValues::rCess))
                taxDeducted += value.value<Money>();
        }
        in.total = taxDeducted.toString(4);
        WriteDeducteeCorrection(m_db, m_period, in, kNewerEditorSave, &m_kept);
        ++result.added;
        return QString();
    }

    struct Existing {
        qint64 rowId = 0;
        QString mode;
        QVariant status;
    };
    // The deductee row a Modify or Delete row names, with its correction if it has one. One
    // statement, prepared once: it runs for most rows of a workbook.
    struct Target {
        QString docNo;                     // empty: the challan has no such deductee
        std::optional<Existing> existing;
    };
    Target target(const ParsedRow& parsed)
    {
        if (!m_target) {
            m_target.emplace(m_db.connection());
            m_target->setForwardOnly(true);
            if (!m_target->prepare(L("SELECT t.DocNo, r.rowid, r.Mode, r.Status FROM Tran t"
                                     " LEFT JOIN RTran r ON r.rowid = (SELECT rowid FROM RTran WHERE DDSrNo = t.DDSrNo"
                                     " AND Period = t.Period ORDER BY rowid LIMIT 1)"
                                     " WHERE t.DDSrNo = ? AND t.Period = ? ORDER BY t.rowid LIMIT 1")))
                throw DbError(m_target->lastError().text());
        }
        QSqlQuery& q = *m_target;
        q.bindValue(0, parsed.serial);
        q.bindValue(1, parsed.challan);
        if (!q.exec())
            throw DbError(q.lastError().text());
        Target t;
        if (q.next()) {
            t.docNo = q.value(0).isNull() ? QString() : q.value(0).toString();
            if (!q.value(1).isNull())
                t.existing = Existing{q.value(1).toLongLong(), q.value(2).toString(), q.value(3)};
        }
        q.finish();
        return t;
    }

    QString noDeductee(const ParsedRow& parsed) const
    {
        return QStringLiteral("challan %1 has no deductee %2").arg(parsed.challan).arg(parsed.serial);
    }

    QString modify(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        Target found = target(parsed);
        const QString docNo = found.docNo;
        if (docNo.isEmpty())
            return noDeductee(parsed);
        ColumnValues v = {{L("Glcd"), 1}, {L("Period"), parsed.challan}, {L("DocNo"), docNo}, {L("DDSrNo"), parsed.serial}};
        // A blank cell changes nothing: the column keeps the filed value, or the earlier correction.
        for (const auto& [c, value] : parsed.values)
            if (value.isValid())
                v.append({QLatin1String(c->column->column), value});
        std::optional<Existing>& existing = found.existing;
        if (existing && existing->mode == u"D") {
            // Modified again after a deletion: the deletion's zero amounts are no correction to keep.
            m_db.execCount(L("DELETE FROM RTran WHERE rowid = ?"), {existing->rowId});
            v.append({L("Status"), existing->status});
            existing.reset();
        }
        if (existing) {
            if (existing->mode != u"A")   // an added deductee stays added
                v.append({L("Mode"), L("U")});
            m_db.update(L("RTran"), v, L("rowid = ?"), {existing->rowId});
        } else {
            v.append({L("Mode"), L("U")});
            v.append({L("PaidCr"), L("N")});
            m_kept.insert(L("RTran"), v);
        }
        ++result.modified;
        return QString();
    }

    QString remove(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        const Target found = target(parsed);
        if (found.docNo.isEmpty())
            return noDeductee(parsed);
        const std::optional<Existing>& existing = found.existing;
        if (existing && existing->mode == u"A")
            return QStringLiteral("deductee %2 of challan %1 was added in this correction; an added deductee is removed"
                                  " on the correction screen")
                .arg(parsed.challan)
                .arg(parsed.serial);
        WriteDeletion(m_db, m_period, parsed.challan, parsed.serial, found.docNo, std::nullopt, &m_kept);
        if (existing && !existing->status.isNull())
            m_db.execCount(L("UPDATE RTran SET Status = ? WHERE DDSrNo = ? AND Period = ?"),
                      {existing->status, parsed.serial, parsed.challan});
        ++result.deleted;
        return QString();
    }

    Database& m_db;
    const StatementPeriod& m_period;
    const CorrectionLayout& m_layout;
    QList<int> m_textLimits;   // by place in m_layout.columns
    QList<const LayoutColumn*> m_sameRowColumns;
    QHash<QString, bool> m_challans;
    QHash<QString, qint64> m_nextSerial;
    qint64 m_nextDocNo = -1;
    QHash<QString, QHash<QByteArray, int>> m_added;
    std::optional<QSqlQuery> m_target;
    KeptInserts m_kept;
};

} // namespace

static CorrectionImportResult ImportCorrectionRows(Database& db, const StatementPeriod& period, const QString& path,
                                                   const std::function<bool(int permille)>& progress)
{
    CorrectionImportResult result;
    const std::optional<CorrectionLayout> layout = CorrectionLayoutFor(period.formNo());
    if (!layout) {
        result.outcome = CorrectionImportResult::Outcome::NoLayout;
        return result;
    }
    auto fail = [&result](CorrectionImportResult::Outcome outcome, const QString& error) {
        result.outcome = outcome;
        result.error = error;
        return result;
    };

    WorkbookError error;
    std::unique_ptr<Workbook> book = Workbook::open(path, error, progress);
    if (!book)
        return fail(error.kind == WorkbookError::Kind::Cancelled ? CorrectionImportResult::Outcome::Cancelled
                                                                 : CorrectionImportResult::Outcome::CannotOpen,
                    WorkbookRefusalText(error));

    // The form sheet: its cell G3 begins with the form number.
    for (int i = 0; i < book->sheetCount(); ++i) {
        if (book->sheetNames()[i] != u"Welcome")
            continue;
        std::unique_ptr<SheetReader> welcome = book->sheet(i, error);
        if (welcome && progress)
            welcome->setProgress(progress);
        const SheetRow* row = welcome ? welcome->row(3) : nullptr;
        if (!row) {
            const WorkbookError& why = welcome ? welcome->error() : error;
            if (why.kind == WorkbookError::Kind::Cancelled)
                return fail(CorrectionImportResult::Outcome::Cancelled, QString());
            return fail(CorrectionImportResult::Outcome::Unreadable,
                        WithReaderReason(QStringLiteral("The \"Welcome\" sheet of the workbook could not be read"), why)
                            + QStringLiteral("\nNothing was imported."));
        }
        if (row->cell(7).text().left(3) != period.formNo()) {
            result.outcome = CorrectionImportResult::Outcome::WrongForm;
            return result;
        }
    }

    // The rows: those of the sheet that was active when the workbook was saved.
    std::unique_ptr<SheetReader> sheet = book->activeSheet() >= 0 ? book->sheet(book->activeSheet(), error) : nullptr;
    if (!sheet)
        return fail(CorrectionImportResult::Outcome::Unreadable,
                    book->activeSheet() < 0
                        ? QStringLiteral("The workbook was saved with a chart in front; save it with the"
                                         " deductee sheet in front and import it again.")
                        : WithReaderReason(QStringLiteral("The deductee sheet of the workbook could not be read"), error)
                              + QStringLiteral("\nNothing was imported."));
    if (progress)
        sheet->setProgress(progress);

    // The rows change pages all over the statement's tables in one transaction: with room for
    // them in memory (up to 64 MiB) each page is written once, at the commit, not spilled and
    // written again.
    const qint64 cacheSize = db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    const auto restoreCache = qScopeGuard([&db, cacheSize] {
        db.tryExec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize));
    });
    if (cacheSize > -kImportCacheKiB && cacheSize * 4 < kImportCacheKiB)
        db.tryExec(QStringLiteral("PRAGMA cache_size = -%1").arg(kImportCacheKiB));

    Transaction transaction(db);
    CorrectionStore store(db, period, *layout);
    for (int r = 2;; ++r) {
        const SheetRow* row = sheet->row(r);
        if (!row) {
            const int read = result.rowsRead;
            result = CorrectionImportResult();
            if (sheet->error().kind == WorkbookError::Kind::Cancelled)
                return fail(CorrectionImportResult::Outcome::Cancelled, QString());
            return fail(CorrectionImportResult::Outcome::Unreadable,
                        WithReaderReason(QStringLiteral("The workbook could not be read past row %1").arg(read + 1),
                                         sheet->error())
                            + QStringLiteral("\nNothing was imported."));
        }
        if (IsBlankCell(row->cell(layout->operationColumn)))
            break;
        ++result.rowsRead;
        store.take(*row, result);
        if (result.refused.size() > kMostRefusedRows) {
            const int read = result.rowsRead;
            result = CorrectionImportResult();
            return fail(CorrectionImportResult::Outcome::Unreadable, TooManyRefusedMessage(read + 1));
        }
    }
    transaction.commit();
    return result;
}

CorrectionImportResult ImportCorrectionWorkbook(Database& db, const StatementPeriod& period, const QString& path,
                                                const std::function<bool(int permille)>& progress)
{
    return GuardedImport([&] { return ImportCorrectionRows(db, period, path, progress); }, [] {
        CorrectionImportResult r;
        r.outcome = CorrectionImportResult::Outcome::CannotOpen;
        r.error = OutOfMemoryRefusalText();
        return r;
    });
}

QString CompletionMessage(int rowsRead)
{
    return QString::number(rowsRead) + QStringLiteral(" - Records has been successfully imported. ");
}

QString TooManyRefusedMessage(int sheetRow)
{
    return QStringLiteral("More than %1 rows of the workbook were refused; the import stopped at row %2 and nothing"
                          " was imported. Put the workbook right and import it again.")
        .arg(kMostRefusedRows)
        .arg(sheetRow);
}

QString WrongFormMessage(const QString& formNo)
{
    return QStringLiteral("Please Select Valid File Format for ") + formNo;
}

QString RefusalMessage(const CorrectionImportResult& result)
{
    QStringList lines;
    if (!result.refused.isEmpty()) {
        lines.append(QStringLiteral("Rows not imported: %1").arg(result.refused.size()));
        for (int k = 0; k < result.refused.size() && k < kListedRefusals; ++k)
            lines.append(QStringLiteral("Row %1: %2").arg(result.refused[k].row).arg(result.refused[k].reason));
        if (result.refused.size() > kListedRefusals)
            lines.append(QStringLiteral("and %1 more.").arg(result.refused.size() - kListedRefusals));
    }
    if (result.alreadyAdded > 0) {
        if (!lines.isEmpty())
            lines.append(QString());
        lines.append(QStringLiteral("Add rows already imported, not added again: %1").arg(result.alreadyAdded));
    }
    return lines.join(QLatin1Char('\n'));
}

void ReportCorrectionImport(const CorrectionImportResult& result, const QString& formNo)
{
    using Outcome = CorrectionImportResult::Outcome;
    switch (result.outcome) {
    case Outcome::NoLayout:
        return;
    case Outcome::WrongForm:
        ShowMessage(WrongFormMessage(formNo));
        return;
    case Outcome::CannotOpen:
    case Outcome::Unreadable:
        ShowMessage(result.error, kDefaultTitle, MsgIcon::Critical);
        return;
    case Outcome::Cancelled:
        ShowCancelledReading();
        return;
    case Outcome::Imported:
        ShowMessage(CompletionMessage(result.rowsRead), kDefaultTitle, MsgIcon::Information);
        if (const QString refusals = RefusalMessage(result); !refusals.isEmpty())
            ShowMessage(refusals, kDefaultTitle, MsgIcon::Warning);
        return;
    }
}

} // namespace mendora
