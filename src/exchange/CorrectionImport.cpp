#include "exchange/CorrectionImport.h"
#include "deductee/DeducteeSave.h"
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
#include <QScopeGuard>
#include <QSqlError>
#include <QSqlQuery>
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
    quint32 given = 0;  // the places whose cell is not blank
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

// What makes two added rows the same, from their values in order.
class SameRowKey {
public:
    void add(CellKind kind, const QVariant& v)
    {
        if (m_values++ > 0)
            m_text += QChar(0x1f);
        AppendCanonical(m_text, kind, v);
    }
    QByteArray digest()
    {
        const QByteArray key = QCryptographicHash::hash(m_text.toUtf8(), QCryptographicHash::Sha1);
        m_text.truncate(0);
        m_values = 0;
        return key;
    }
private:
    QString m_text;
    int m_values = 0;
};

// A cell's value, bound as the deductee save stores it: a modification stores the amount, an added
// row its digits as a number.
void BindCell(TypedStatement& statement, int k, CellKind kind, const QVariant& value, bool asNumber)
{
    switch (kind) {
    case CellKind::Text:
    case CellKind::UpperText:
        statement.bindText(k, *static_cast<const QString*>(value.constData()));
        return;
    case CellKind::Amount:
    case CellKind::Rate:
        if (asNumber)
            statement.bindNumber(k, value.value<Money>().toDouble());
        else
            statement.bindAmount(k, value.value<Money>());
        return;
    case CellKind::Date:
        statement.bindDate(k, *static_cast<const QDate*>(value.constData()));
        return;
    }
}

// Whether a value read from the database is this word, as its text compares (letter case counts).
bool TextIs(const DbValue& v, const char* word)
{
    return v.kind == DbValue::Text && size_t(v.size) == std::strlen(word) && std::memcmp(v.bytes, word, size_t(v.size)) == 0;
}

// Stores the rows of one import; it lives inside the import's transaction, so the serials and
// line numbers it hands out stay its own. Each write and look-up of a row runs a statement
// prepared once for the import, its values bound by their types; what the store knows from its
// own rows it does not ask the database again.
class CorrectionStore {
public:
    CorrectionStore(Database& db, const StatementPeriod& period, const CorrectionLayout& layout)
        : m_db(db), m_period(period), m_layout(layout)
    {
        QHash<QString, JetType> types;
        for (const ColumnInfo& c : db.columns(L("RTran")))
            types.insert(c.name.toLower(), c.type);
        // The longest text each column of the layout takes (-1: any).
        for (const LayoutColumn& c : m_layout.columns)
            m_textLimits.append(types.value(QString::fromLatin1(c.column->column).toLower()).length);
        // The columns that make an added row the same row again: those the save stores here.
        for (qsizetype k = 0; k < m_layout.columns.size(); ++k) {
            const ColumnGate gate = m_layout.columns[k].column->gate;
            if (gate == ColumnGate::Always || (gate == ColumnGate::From2013 && period.from(2013))
                || (gate == ColumnGate::Remittance && period.hasRemittanceFields()))
                m_sameRowColumns.append(int(k));
        }
        m_row.values.resize(m_layout.columns.size());
        m_target = std::make_unique<TypedStatement>(
            db, L("RTran"),
            L("SELECT t.DocNo, r.rowid, r.Mode, r.Status FROM Tran t"
              " LEFT JOIN RTran r ON r.rowid = (SELECT rowid FROM RTran WHERE DDSrNo = t.DDSrNo"
              " AND Period = t.Period ORDER BY rowid LIMIT 1)"
              " WHERE t.DDSrNo = ? AND t.Period = ? ORDER BY t.rowid LIMIT 1"),
            QStringList{QString(), QString()});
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
            const int limit = m_textLimits[k];
            if (limit >= 0 && reading.value.typeId() == QMetaType::QString && reading.value.toString().size() > limit)
                return where() + QStringLiteral(" is longer than %1 characters").arg(limit);
            if (reading.value.isValid())
                parsed.given |= 1u << k;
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

    QByteArray sameRowDigest(const ParsedRow& parsed)
    {
        for (int k : m_sameRowColumns)
            m_key.add(m_layout.columns[k].column->kind, parsed.values[k]);
        return m_key.digest();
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
        for (int k : m_sameRowColumns)
            columns.append(QLatin1String(m_layout.columns[k].column->column));
        TypedStatement q(m_db, L("RTran"), QStringLiteral("SELECT %1 FROM RTran WHERE Period = ? AND Mode = 'A'").arg(columns.join(u", ")),
                         {QString()});
        q.bindText(0, challan);
        while (q.next()) {
            for (int k = 0; k < m_sameRowColumns.size(); ++k)
                m_key.add(m_layout.columns[m_sameRowColumns[k]].column->kind, q.cell(k).variant());
            ++counts[m_key.digest()];
        }
        return counts;
    }

    // The serial of the next row added to the challan. The challan's Tran rows end below it and
    // only this store adds any, so no Tran row holds it.
    struct NextSerial {
        qint64 serial = 0;
        // RTran holds rows of the challan from the first serial handed out on (none but its own
        // as a rule): each added row then looks for one at its serial.
        bool correctionsAbove = false;
    };
    NextSerial& nextSerial(const QString& challan)
    {
        auto it = m_nextSerial.find(challan);
        if (it == m_nextSerial.end()) {
            NextSerial next;
            next.serial = NextDeducteeSerial(m_db, challan, false, false);
            next.correctionsAbove =
                m_db.firstRow(L("SELECT 1 FROM RTran WHERE Period = ? AND DDSrNo >= ?"), {challan, next.serial}).has_value();
            it = m_nextSerial.insert(challan, next);
        }
        return *it;
    }

    QString nextDocNo()
    {
        if (m_nextDocNo < 0)
            m_nextDocNo = qint64(Val(NextDocNo(m_db)));
        return QString::number(m_nextDocNo++);
    }

    // The rows an added row writes, made once from the deductee save's rows of a blank screen:
    // where each column's value comes from, the columns of the save's constants bound once.
    enum class From { Constant, Cell, Challan, DocNo, Serial, TaxDeducted };
    struct Column {
        From from = From::Constant;
        int cell = -1;      // From::Cell: the place in the layout
        QVariant blank;     // the value of a blank cell (and of a constant)
    };
    struct AddedShape {
        QList<Column> tranColumns, rtranColumns;
        QStringList rtranNames;
        std::unique_ptr<TypedInsert> tran, rtran;
        std::unique_ptr<TypedStatement> over;   // the RTran row written over a correction at the serial
    };
    // cells: the layout's cells go into the columns of their names; taxDeducted: TdsAmt is their sum.
    QList<Column> columnsOf(const ColumnValues& values, bool cells, bool taxDeducted) const
    {
        QList<Column> out;
        for (const auto& [name, value] : values) {
            Column c;
            c.blank = value;
            if (name == u"Period")
                c.from = From::Challan;
            else if (name == u"DocNo")
                c.from = From::DocNo;
            else if (name == u"DDSrNo")
                c.from = From::Serial;
            else if (taxDeducted && name == u"TdsAmt")
                c.from = From::TaxDeducted;
            for (qsizetype k = 0; cells && k < m_layout.columns.size() && c.from == From::Constant; ++k)
                if (name == QLatin1String(m_layout.columns[k].column->column)) {
                    c.from = From::Cell;
                    c.cell = int(k);
                }
            out.append(c);
        }
        return out;
    }
    static void bindConstants(TypedStatement& statement, const QList<Column>& columns)
    {
        for (qsizetype k = 0; k < columns.size(); ++k)
            if (columns[k].from == From::Constant)
                statement.bindValue(int(k), columns[k].blank);
    }
    static QStringList namesOf(const ColumnValues& values)
    {
        QStringList names;
        for (const auto& [name, value] : values)
            names.append(name);
        return names;
    }
    // The section of a row decides some columns the save fills (the turnover amounts), so each
    // section has its shape.
    AddedShape& addedShape(const QString& section)
    {
        auto it = m_addedShapes.find(section);
        if (it != m_addedShapes.end())
            return **it;
        DeducteeScreenValues blank;
        blank.addMode = true;
        blank.rSection = section;
        const CorrectionRows rows = CorrectionRowValues(m_period, blank, kNewerEditorSave, SavedCorrection{}, false);
        auto shape = std::make_unique<AddedShape>();
        shape->tranColumns = columnsOf(rows.tran, true, false);
        shape->rtranColumns = columnsOf(rows.rtran, true, true);
        shape->rtranNames = namesOf(rows.rtran);
        shape->tran = std::make_unique<TypedInsert>(m_db, L("Tran"), namesOf(rows.tran));
        shape->rtran = std::make_unique<TypedInsert>(m_db, L("RTran"), shape->rtranNames);
        bindConstants(*shape->tran, shape->tranColumns);
        bindConstants(*shape->rtran, shape->rtranColumns);
        return **m_addedShapes.insert(section, std::move(shape));
    }
    struct AddedKeys {
        const QString& challan;
        const QString& docNo;
        qint64 serial;
        Money taxDeducted;
    };
    void bindAdded(TypedStatement& statement, const QList<Column>& columns, const ParsedRow& parsed, const AddedKeys& keys)
    {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const int k = int(i);
            switch (c.from) {
            case From::Constant:
                break;
            case From::Cell:
                if (parsed.given & (1u << c.cell))
                    BindCell(statement, k, m_layout.columns[c.cell].column->kind, parsed.values[c.cell], true);
                else
                    statement.bindValue(k, c.blank);
                break;
            case From::Challan:
                statement.bindText(k, keys.challan);
                break;
            case From::DocNo:
                statement.bindText(k, keys.docNo);
                break;
            case From::Serial:
                statement.bindWhole(k, keys.serial);
                break;
            case From::TaxDeducted:
                statement.bindNumber(k, keys.taxDeducted.toDouble());
                break;
            }
        }
    }

    QString add(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        if (!challanExists(parsed.challan))
            return QStringLiteral("challan %1 is not in the statement").arg(parsed.challan);
        // A row that an earlier run of the workbook added is there already: each such row
        // stands for one row of the workbook.
        if (QHash<QByteArray, int>& added = addedRows(parsed.challan); !added.isEmpty()) {
            auto same = added.find(sameRowDigest(parsed));
            if (same != added.end() && *same > 0) {
                --*same;
                ++result.alreadyAdded;
                return QString();
            }
        }

        QString section;
        Money taxDeducted;
        for (qsizetype k = 0; k < m_layout.columns.size(); ++k) {
            if (!(parsed.given & (1u << k)))
                continue;
            const CorrectionColumn& column = *m_layout.columns[k].column;
            if (column.text == &DeducteeScreenValues::rSection)
                section = parsed.values[k].toString();
            if (column.text == &DeducteeScreenValues::rTds || column.text == &DeducteeScreenValues::rSurcharge
                || column.text == &DeducteeScreenValues::rCess)
                taxDeducted += parsed.values[k].value<Money>();
        }
        NextSerial& next = nextSerial(parsed.challan);
        const qint64 serial = next.serial++;
        const QString docNo = nextDocNo();
        const AddedKeys keys{parsed.challan, docNo, serial, taxDeducted};
        AddedShape& shape = addedShape(section);
        bindAdded(*shape.tran, shape.tranColumns, parsed, keys);
        shape.tran->run();
        const std::optional<qint64> over = next.correctionsAbove ? correctionAt(parsed.challan, serial) : std::nullopt;
        if (over) {
            if (!shape.over) {
                shape.over = updateByRowId(shape.rtranNames);
                bindConstants(*shape.over, shape.rtranColumns);
            }
            bindAdded(*shape.over, shape.rtranColumns, parsed, keys);
            shape.over->bindInteger(int(shape.rtranColumns.size()), *over);
            shape.over->run();
        } else {
            bindAdded(*shape.rtran, shape.rtranColumns, parsed, keys);
            shape.rtran->run();
        }
        ++result.added;
        return QString();
    }

    // "UPDATE RTran SET <columns> WHERE rowid = ?": the row id is the last parameter.
    std::unique_ptr<TypedStatement> updateByRowId(const QStringList& columns)
    {
        QStringList sets;
        for (const QString& c : columns)
            sets.append(SqlName(c) + L(" = ?"));
        return std::make_unique<TypedStatement>(m_db, L("RTran"),
                                                QStringLiteral("UPDATE RTran SET %1 WHERE rowid = ?").arg(sets.join(L(", "))),
                                                columns + QStringList{QString()});
    }

    // The first correction row of the challan's serial; nothing when there is none.
    std::optional<qint64> correctionAt(const QString& challan, qint64 serial)
    {
        if (!m_correctionAt)
            m_correctionAt = std::make_unique<TypedStatement>(
                m_db, L("RTran"), L("SELECT rowid FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid LIMIT 1"),
                QStringList{QString(), QString()});
        TypedStatement& q = *m_correctionAt;
        q.bindWhole(0, serial);
        q.bindText(1, challan);
        std::optional<qint64> rowId;
        if (q.next()) {
            const DbValue v = q.cell(0);
            rowId = v.kind == DbValue::Integer ? v.integer : v.variant().toLongLong();
        }
        q.reset();
        return rowId;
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
        TypedStatement& q = *m_target;
        q.bindWhole(0, parsed.serial);
        q.bindText(1, parsed.challan);
        Target t;
        if (q.next()) {
            t.docNo = q.cell(0).variantText();
            const DbValue rowId = q.cell(1);
            if (!rowId.isNull())
                t.existing = Existing{rowId.kind == DbValue::Integer ? rowId.integer : rowId.variant().toLongLong(),
                                      q.cell(2).variantText(), q.cell(3).variant()};
        }
        q.reset();
        return t;
    }

    QString noDeductee(const ParsedRow& parsed) const
    {
        return QStringLiteral("challan %1 has no deductee %2").arg(parsed.challan).arg(parsed.serial);
    }

    // The statements of a modification by the cells it gives: the new correction row (with the
    // code of a deletion it replaces), and the row written over an earlier correction (with or
    // without the mode).
    TypedStatement& modification(quint32 given, bool insert, bool withMode)
    {
        const quint64 key = quint64(given) << 2 | (insert ? 2 : 0) | (withMode ? 1 : 0);
        std::unique_ptr<TypedStatement>& statement = m_modifications[key];
        if (statement)
            return *statement;
        QStringList columns = {L("Glcd"), L("Period"), L("DocNo"), L("DDSrNo")};
        for (qsizetype k = 0; k < m_layout.columns.size(); ++k)
            if (given & (1u << k))
                columns.append(QLatin1String(m_layout.columns[k].column->column));
        if (insert) {
            columns.append({L("Status"), L("Mode"), L("PaidCr")});
            statement = std::make_unique<TypedInsert>(m_db, L("RTran"), columns);
            statement->bindText(int(columns.size()) - 2, L("U"));
            statement->bindText(int(columns.size()) - 1, L("N"));
        } else {
            if (withMode)
                columns.append(L("Mode"));
            statement = updateByRowId(columns);
            if (withMode)
                statement->bindText(int(columns.size()) - 1, L("U"));
        }
        statement->bindWhole(0, 1);
        return *statement;
    }
    // Binds the key columns and the given cells; returns the next parameter.
    int bindModified(TypedStatement& statement, const ParsedRow& parsed, const QString& docNo)
    {
        statement.bindText(1, parsed.challan);
        statement.bindText(2, docNo);
        statement.bindWhole(3, parsed.serial);
        int k = 4;
        for (qsizetype c = 0; c < m_layout.columns.size(); ++c)
            if (parsed.given & (1u << c))
                BindCell(statement, k++, m_layout.columns[c].column->kind, parsed.values[c], false);
        return k;
    }

    TypedStatement& kept(std::unique_ptr<TypedStatement>& statement, const char* sql, const QStringList& columns)
    {
        if (!statement)
            statement = std::make_unique<TypedStatement>(m_db, L("RTran"), QString::fromLatin1(sql), columns);
        return *statement;
    }

    QString modify(const ParsedRow& parsed, CorrectionImportResult& result)
    {
        Target found = target(parsed);
        const QString docNo = found.docNo;
        if (docNo.isEmpty())
            return noDeductee(parsed);
        // A blank cell changes nothing: the column keeps the filed value, or the earlier correction.
        std::optional<Existing>& existing = found.existing;
        QVariant status;
        if (existing && existing->mode == u"D") {
            // Modified again after a deletion: the deletion's zero amounts are no correction to keep.
            TypedStatement& remove = kept(m_deleteRow, "DELETE FROM RTran WHERE rowid = ?", {QString()});
            remove.bindInteger(0, existing->rowId);
            remove.run();
            status = existing->status;
            existing.reset();
        }
        if (existing) {
            // An added deductee stays added.
            TypedStatement& update = modification(parsed.given, false, existing->mode != u"A");
            update.bindInteger(bindModified(update, parsed, docNo) + (existing->mode != u"A" ? 1 : 0), existing->rowId);
            update.run();
        } else {
            TypedStatement& insert = modification(parsed.given, true, true);
            insert.bindValue(bindModified(insert, parsed, docNo), status);
            insert.run();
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
        // The corrections at the serial, in the order they were stored: with none (the first is
        // the one found) the deletion row is new; otherwise it goes over the first that the
        // deletion leaves, and an added one among them takes the deductee away.
        bool added = false;
        std::optional<qint64> over;
        if (existing) {
            TypedStatement& q = kept(m_corrections, "SELECT rowid, Mode, DocNo FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid",
                                     {QString(), QString()});
            q.bindWhole(0, parsed.serial);
            q.bindText(1, parsed.challan);
            const QByteArray docNo = found.docNo.toUtf8();
            while (q.next()) {
                added = added || TextIs(q.cell(1), "A");
                if (!over && !TextIs(q.cell(2), docNo.constData())) {
                    const DbValue rowId = q.cell(0);
                    over = rowId.kind == DbValue::Integer ? rowId.integer : rowId.variant().toLongLong();
                }
            }
        }
        if (added) {
            RemoveAddedDeductee(m_db, parsed.challan, parsed.serial, found.docNo);
        } else {
            TypedStatement& clear = kept(m_deleteDocNo, "DELETE FROM RTran WHERE DocNo = ?", {QString()});
            clear.bindText(0, found.docNo);
            clear.run();
            writeDeletion(parsed, found.docNo, over);
        }
        if (existing && !existing->status.isNull()) {
            TypedStatement& code = kept(m_keepCode, "UPDATE RTran SET Status = ? WHERE DDSrNo = ? AND Period = ?",
                                        {QString(), QString(), QString()});
            code.bindValue(0, existing->status);
            code.bindWhole(1, parsed.serial);
            code.bindText(2, parsed.challan);
            code.run();
        }
        ++result.deleted;
        return QString();
    }

    // The deletion row of the deductee save, new or over the correction row `over`.
    void writeDeletion(const ParsedRow& parsed, const QString& docNo, std::optional<qint64> over)
    {
        std::unique_ptr<TypedStatement>& statement = over ? m_deletionOver : m_deletion;
        if (!statement) {
            const ColumnValues row = DeletionRowValues(m_period, QString(), 0, QString(), std::nullopt);
            m_deletionColumns = columnsOf(row, false, false);
            statement = over ? updateByRowId(namesOf(row)) : std::make_unique<TypedInsert>(m_db, L("RTran"), namesOf(row));
            bindConstants(*statement, m_deletionColumns);
        }
        bindAdded(*statement, m_deletionColumns, parsed, AddedKeys{parsed.challan, docNo, parsed.serial, Money()});
        if (over)
            statement->bindInteger(int(m_deletionColumns.size()), *over);
        statement->run();
    }

    Database& m_db;
    const StatementPeriod& m_period;
    const CorrectionLayout& m_layout;
    QList<int> m_textLimits;      // by place in m_layout.columns
    QList<int> m_sameRowColumns;  // places in m_layout.columns
    ParsedRow m_row;              // the row being taken
    SameRowKey m_key;
    QHash<QString, bool> m_challans;
    QHash<QString, NextSerial> m_nextSerial;
    qint64 m_nextDocNo = -1;
    QHash<QString, QHash<QByteArray, int>> m_added;
    QHash<QString, std::shared_ptr<AddedShape>> m_addedShapes;
    QList<Column> m_deletionColumns;
    std::unique_ptr<TypedStatement> m_target, m_correctionAt, m_deleteRow, m_deleteDocNo, m_corrections, m_keepCode,
        m_deletion, m_deletionOver;
    std::unordered_map<quint64, std::unique_ptr<TypedStatement>> m_modifications;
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
                        ? QStringLiteral("The workbook was saved with a chart in front; save it with the"
                                         " deductee sheet in front and import it again.")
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

    Transaction transaction(db);
    CorrectionStore store(db, period, *layout);
    auto unreadable = [&] {
        const int read = result.rowsRead;
        result = CorrectionImportResult();
        if (rows.error().kind == WorkbookError::Kind::Cancelled)
            return fail(CorrectionImportResult::Outcome::Cancelled, QString());
        return fail(CorrectionImportResult::Outcome::Unreadable,
                    WithReaderReason(QStringLiteral("The workbook could not be read past row %1").arg(read + 1), rows.error())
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
