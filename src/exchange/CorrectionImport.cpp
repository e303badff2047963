#include "exchange/CorrectionImport.h"
#include "session/TranRows.h"
#include "deductee/CorrectionWriter.h"
#include "exchange/CorrectionCells.h"
#include "exchange/CorrectionLayouts.h"
#include "platform/Services.h"
#include "platform/SheetReadAhead.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "platform/Workbook.h"
#include "platform/WorkbookMessages.h"
#include <QCryptographicHash>
#include <QHash>
#include <algorithm>
#include <vector>
#include <QScopeGuard>
#include <charconv>
#include <cstring>
#include <limits>
#include <memory>
#include <unordered_map>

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
    // The layout's cells by their place in the layout (Add and Modify rows); an invalid value is a
    // blank cell.
    QList<QVariant> values;
    GivenMask given = 0;   // the places whose cell is not blank
};

// The value of an added row's column as the database gives it back, as one comparable text,
// appended to `out`.
void AppendCanonical(QString& out, CellKind kind, const QVariant& v)
{
    const bool blank = !v.isValid() || v.isNull();
    switch (kind) {
    case CellKind::Text:
    case CellKind::UpperText:
        if (!blank)
            out += v.typeId() == QMetaType::QString ? *static_cast<const QString*>(v.constData()) : v.toString();
        return;
    case CellKind::Amount:
    case CellKind::Rate: {
        const Money amount = blank                                               ? Money()
                             : v.metaType() == QMetaType::fromType<Money>() ? *static_cast<const Money*>(v.constData())
                                                                            : Money::fromVariantOrZero(v);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, amount.raw()).ptr;
        out += QLatin1String(digits, end - digits);
        return;
    }
    case CellKind::Date:
        if (!blank)
            if (const QDate date = DateFromDb(v); date.isValid())
                out += IsoDateText(date);
        return;
    }
}

// What makes two added rows the same, from their values in order: a digest of their canonical
// texts, 128 bits of it (a chance match is out of reach; holding it costs 16 bytes a row).
class SameRowKey {
public:
    struct Key {
        quint64 high = 0, low = 0;
        auto operator<=>(const Key&) const = default;
    };
    void add(CellKind kind, const QVariant& v)
    {
        if (m_values++ > 0)
            m_text += QChar(0x1f);
        AppendCanonical(m_text, kind, v);
    }
    Key take()
    {
        const QByteArray digest = QCryptographicHash::hash(m_text.toUtf8(), QCryptographicHash::Sha1);
        m_text.truncate(0);
        m_values = 0;
        Key key;
        std::memcpy(&key.high, digest.constData(), sizeof key.high);
        std::memcpy(&key.low, digest.constData() + sizeof key.high, sizeof key.low);
        return key;
    }
private:
    QString m_text;
    int m_values = 0;
};

// The rows added to a challan before an import, as their keys in order, each to be matched by one
// row of the workbook at most.
class AddedRows {
public:
    void reserve(qint64 rows) { m_keys.reserve(size_t(std::max<qint64>(rows, 0))); }
    void add(const SameRowKey::Key& key) { m_keys.push_back(key); }
    void sort()
    {
        std::sort(m_keys.begin(), m_keys.end());
        m_taken.assign(m_keys.size(), false);
    }
    bool isEmpty() const { return m_keys.empty(); }
    // Whether an added row has this key and no other workbook row has matched it yet.
    bool takeOne(const SameRowKey::Key& key)
    {
        for (auto it = std::lower_bound(m_keys.begin(), m_keys.end(), key); it != m_keys.end() && *it == key; ++it) {
            const size_t k = size_t(it - m_keys.begin());
            if (!m_taken[k]) {
                m_taken[k] = true;
                return true;
            }
        }
        return false;
    }
private:
    std::vector<SameRowKey::Key> m_keys;
    std::vector<bool> m_taken;
};

// Reads the rows of one import and stores them through the correction writer; it lives inside the
// import's transaction. What the store knows from its own rows it does not ask the database again.
class CorrectionStore {
public:
    CorrectionStore(Database& db, const StatementPeriod& period, const CorrectionLayout& layout)
        : m_db(db), m_layout(layout), m_writer(db, period, givenColumns(layout), kCorrectionWorkbookRows)
    {
        QStringList columns;
        for (const LayoutColumn& c : m_layout.columns)
            columns.append(QString::fromLatin1(c.field->column));
        m_textLimits = CorrectionTextLimits(db, columns);
        // The columns that make an added row the same row again: those the writer stores here.
        for (qsizetype k = 0; k < m_layout.columns.size(); ++k)
            if (FieldStored(*m_layout.columns[k].field, period))
                m_sameRowColumns.append(int(k));
        m_row.values.resize(m_layout.columns.size());
    }

    void take(const SheetRow& row, CorrectionImportResult& result)
    {
        ParsedRow& parsed = m_row;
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
    static QList<GivenColumn> givenColumns(const CorrectionLayout& layout)
    {
        QList<GivenColumn> columns;
        for (const LayoutColumn& c : layout.columns)
            columns.append({QString(), c.field});
        return columns;
    }

    QString parse(const SheetRow& row, ParsedRow& parsed)
    {
        parsed.serial = 0;
        parsed.given = 0;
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
            CellReading reading = ReadCorrectionCell(row.cell(c.sheetColumn), c.column->kind);
            auto where = [&c] { return QStringLiteral("%1 (column %2)").arg(QLatin1String(c.column->label)).arg(c.sheetColumn); };
            if (!reading.problem.isEmpty())
                return where() + QStringLiteral(": ") + reading.problem;
            const QString tooLong = TextPastLimit(reading.value, m_textLimits[k]);
            if (!tooLong.isEmpty())
                return where() + QLatin1Char(' ') + tooLong;
            if (reading.value.isValid())
                parsed.given |= GivenBit(k);
            parsed.values[k] = std::move(reading.value);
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

    SameRowKey::Key sameRowKey(const ParsedRow& parsed)
    {
        for (int k : m_sameRowColumns)
            m_key.add(m_layout.columns[k].column->kind, parsed.values[k]);
        return m_key.take();
    }

    // The rows added to a challan before this import, by their values.
    AddedRows& addedRows(const QString& challan)
    {
        auto it = m_added.find(challan);
        if (it != m_added.end())
            return *it;
        AddedRows& rows = m_added[challan];
        if (m_sameRowColumns.isEmpty())
            return rows;
        QStringList columns;
        for (int k : m_sameRowColumns)
            columns.append(QLatin1String(m_layout.columns[k].field->column));
        const QString where = QStringLiteral(" FROM RTran WHERE Period = ? AND Mode = 'A'");
        rows.reserve(m_db.scalar(QStringLiteral("SELECT COUNT(*)") + where, {challan}).toLongLong());
        TypedStatement q(m_db, L("RTran"), QStringLiteral("SELECT ") + columns.join(u", ") + where, {QString()});
        q.bindText(0, challan);
        while (q.next()) {
            for (int k = 0; k < m_sameRowColumns.size(); ++k)
                m_key.add(m_layout.columns[m_sameRowColumns[k]].column->kind, q.cell(k).variant());
            rows.add(m_key.take());
        }
        rows.sort();
        return rows;
    }

    QString add(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        if (!challanExists(parsed.challan))
            return QStringLiteral("challan %1 is not in the statement").arg(parsed.challan);
        // A row that an earlier run of the workbook added is there already: each such row
        // stands for one row of the workbook.
        if (AddedRows& added = addedRows(parsed.challan); !added.isEmpty() && added.takeOne(sameRowKey(parsed))) {
            ++result.alreadyAdded;
            return QString();
        }
        m_writer.add(parsed.challan, GivenValues{parsed.values, parsed.given});
        ++result.added;
        return QString();
    }

    QString noDeductee(const ParsedRow& parsed) const
    {
        return QStringLiteral("challan %1 has no deductee %2").arg(parsed.challan).arg(parsed.serial);
    }

    QString modify(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        const CorrectionTarget found = m_writer.target(parsed.challan, parsed.serial);
        if (found.docNo.isEmpty())
            return noDeductee(parsed);
        // A blank cell changes nothing: the column keeps the filed value, or the earlier correction.
        m_writer.modify(found, GivenValues{parsed.values, parsed.given});
        ++result.modified;
        return QString();
    }

    QString remove(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        const CorrectionTarget found = m_writer.target(parsed.challan, parsed.serial);
        if (found.docNo.isEmpty())
            return noDeductee(parsed);
        if (m_writer.remove(found) == DeleteOutcome::AddedRowKept)
            return QStringLiteral("deductee %2 of challan %1 was added in this correction; an added deductee is removed"
                                  " on the correction screen")
                .arg(parsed.challan)
                .arg(parsed.serial);
        ++result.deleted;
        return QString();
    }

    Database& m_db;
    const CorrectionLayout& m_layout;
    CorrectionWriter m_writer;
    QList<int> m_textLimits;      // by place in m_layout.columns
    QList<int> m_sameRowColumns;  // places in m_layout.columns
    ParsedRow m_row;              // the row being taken
    SameRowKey m_key;
    QHash<QString, bool> m_challans;
    QHash<QString, AddedRows> m_added;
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
        if (row && row->cell(7).text().left(3) != period.formNo()) {
            result.outcome = CorrectionImportResult::Outcome::WrongForm;
            return result;
        }
        // G3 is all the sheet gives: the rest is read for its checks.
        if (!row || !welcome->finish()) {
            const WorkbookError& why = welcome ? welcome->error() : error;
            if (why.kind == WorkbookError::Kind::Cancelled)
                return fail(CorrectionImportResult::Outcome::Cancelled, QString());
            return fail(CorrectionImportResult::Outcome::Unreadable,
                        WithReaderReason(QStringLiteral("The \"Welcome\" sheet of the workbook could not be read"), why)
                            + QStringLiteral("\nNothing was imported."));
        }
    }

    // The rows: those of the sheet that was active when the workbook was saved.
    std::unique_ptr<SheetReader> sheet = book->activeSheet() >= 0 ? book->sheet(book->activeSheet(), error) : nullptr;
    if (!sheet)
        return fail(CorrectionImportResult::Outcome::Unreadable,
                    book->activeSheet() < 0
                        ? QStringLiteral("The workbook was saved with %1 in front; save it with the"
                                         " deductee sheet in front and import it again.").arg(book->activeKind())
                        : WithReaderReason(QStringLiteral("The deductee sheet of the workbook could not be read"), error)
                              + QStringLiteral("\nNothing was imported."));
    // Read on a thread of its own, from now on, while this one stores the rows.
    SheetReadAhead rows(std::move(sheet), progress);

    // The rows change pages all over the statement's tables in one transaction: with room for
    // them in memory (up to 64 MiB) each page is written once, at the commit, not spilled and
    // written again.
    const qint64 cacheSize = db.scalar(QStringLiteral("PRAGMA cache_size")).toLongLong();
    const auto restoreCache = qScopeGuard([&db, cacheSize] {
        db.tryExec(QStringLiteral("PRAGMA cache_size = %1").arg(cacheSize));
    });
    if (cacheSize > -kImportCacheKiB && cacheSize * 4 < kImportCacheKiB)
        db.tryExec(QStringLiteral("PRAGMA cache_size = -%1").arg(kImportCacheKiB));

    // The records beside Tran follow the added rows in one pass at the end, with them.
    TranBulk bulk(db);
    Transaction transaction(db);
    CorrectionStore store(db, period, *layout);
    // The reader's reason says where the damage is, when it can tell.
    auto unreadable = [&] {
        result = CorrectionImportResult();
        if (rows.error().kind == WorkbookError::Kind::Cancelled)
            return fail(CorrectionImportResult::Outcome::Cancelled, QString());
        return fail(CorrectionImportResult::Outcome::Unreadable,
                    WithReaderReason(QStringLiteral("The deductee sheet of the workbook could not be read"), rows.error())
                        + QStringLiteral("\nNothing was imported."));
    };
    for (int r = 2;; ++r) {
        const SheetRow* row = rows.row(r);
        if (!row)
            return unreadable();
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
    // Nothing more is taken from the sheet: the rest is read for its checks before the rows are kept.
    if (!rows.finish())
        return unreadable();
    bulk.finish();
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
