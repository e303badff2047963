// The correction writer's engine: the statements of a correction row made from its columns, bound
// from the row's values and keys and run; the targets, serials, line numbers, deletions and
// renumbering. The rows of the screen are built in CorrectionRows.cpp.
#include "deductee/CorrectionRows.h"
#include "platform/Money.h"
#include "platform/Text.h"
#include "platform/Vb.h"
#include "session/LineNumbers.h"
#include "session/TranRows.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace mendora {

namespace {

// A given value, bound by its type: an added row stores an amount as a number, a modification as
// the amount.
void BindGiven(TypedStatement& statement, int k, const QVariant& value, bool amountAsNumber)
{
    if (value.isNull()) {
        statement.bindNull(k);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QString:
        statement.bindText(k, *static_cast<const QString*>(value.constData()));
        return;
    case QMetaType::QDate:
        statement.bindDate(k, *static_cast<const QDate*>(value.constData()));
        return;
    case QMetaType::LongLong:
        statement.bindWhole(k, *static_cast<const qint64*>(value.constData()));
        return;
    default:
        break;
    }
    if (value.metaType() == QMetaType::fromType<Money>()) {
        const Money amount = *static_cast<const Money*>(value.constData());
        if (amountAsNumber)
            statement.bindNumber(k, amount.toDouble());
        else
            statement.bindAmount(k, amount);
        return;
    }
    statement.bindValue(k, value);
}

// Whether a value read from the database is this word, as its text compares (letter case counts).
bool TextIs(const DbValue& v, const char* word)
{
    return v.kind == DbValue::Text && size_t(v.size) == std::strlen(word) && std::memcmp(v.bytes, word, size_t(v.size)) == 0;
}

qint64 RowIdOf(const DbValue& v) { return v.kind == DbValue::Integer ? v.integer : v.variant().toLongLong(); }

std::optional<qint64> WholeOrNull(const DbValue& v)
{
    return v.isNull() ? std::nullopt : std::optional<qint64>(v.variant().toLongLong());
}

// The statements of fixed text, in the order of CorrectionWriter::Query: the table each acts on, its
// text and its parameter count.
struct QueryText {
    const char* table;
    const char* sql;
    int parameters;
};
constexpr QueryText kQueryTexts[] = {
    {"Tran", "SELECT t.DocNo, r.rowid, r.Mode, r.Status, t.Glcd FROM Tran t"
     " LEFT JOIN RTran r ON r.rowid = (SELECT rowid FROM RTran WHERE DDSrNo = t.DDSrNo AND Period = t.Period ORDER BY rowid LIMIT 1)"
     " WHERE t.DDSrNo = ? AND t.Period = ? ORDER BY t.rowid LIMIT 1", 2},
    {"Tran", "SELECT t.DocNo, r.rowid, r.Mode, r.Status, t.Glcd, t.Period, t.DDSrNo FROM Tran t"
     " LEFT JOIN RTran r ON r.rowid = (SELECT MIN(x.rowid) FROM RTran x WHERE x.DocNo = t.DocNo)"
     " WHERE t.rowid = ?", 1},
    {"RTran", "SELECT rowid, Mode, Status FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid LIMIT 1", 2},
    {"RTran", "SELECT rowid, Mode, Status FROM RTran WHERE DocNo = ? ORDER BY rowid LIMIT 1", 1},
    {"Tran", "SELECT 1 FROM Tran WHERE DDSrNo = ? AND Period = ?", 2},
    {"RTran", "DELETE FROM RTran WHERE rowid = ?", 1},
    {"RTran", "DELETE FROM RTran WHERE DocNo = ? AND Period = ? AND DDSrNo = ?", 3},
    {"RTran", "SELECT rowid, Mode, DocNo FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid", 2},
    {"RTran", "UPDATE RTran SET Status = ? WHERE DDSrNo = ? AND Period = ?", 3},
    {"Tran", "SELECT rowid, DocNo, DDSrNo FROM Tran WHERE Period = ? AND DDSrNo > ? ORDER BY DDSrNo, rowid", 2},
    {"RTran", "UPDATE RTran SET DDSrNo = ? WHERE DocNo = ? AND Period = ? AND DDSrNo = ?", 4},
    {"RTran", "DELETE FROM RTran WHERE DDSrNo = ? AND Period = ?", 2},
    {"Tran", "UPDATE Tran SET Is115BAC = ? WHERE rowid ="
     " (SELECT rowid FROM Tran WHERE Period = ? AND DDSrNo = ? AND DocNo = ? ORDER BY rowid LIMIT 1)", 4},
    {"Tran", "SELECT rowid FROM Tran WHERE Period = ? AND DDSrNo = ? AND DocNo = ? ORDER BY rowid LIMIT 1", 3},
    {"RTran", "DELETE FROM RTran WHERE Period = ? AND DDSrNo = ? AND DocNo = ?", 3},
};

} // namespace

struct CorrectionWriter::Keys {
    const QString& challan;
    const QString& docNo;
    qint64 serial = 0;
    std::optional<qint64> glcd = 1;
    Money taxDeducted;
    QVariant deletedCode;
};

// A statement of a correction row: its columns, in the order of its parameters, and the statement
// the database keeps for its text, which the writer borrows for each run. `caller` names the
// constants bound for these columns.
struct CorrectionWriter::Statement {
    Columns columns;
    std::shared_ptr<KeptStatement> sql;
    quint64 caller = KeptStatement::NewCaller();
};

// An added row: the placeholder and the correction, each prepared when first needed.
struct CorrectionWriter::AddedShape {
    Columns tranColumns, rtranColumns;
    std::unique_ptr<Statement> tran, rtran, over;
};

CorrectionWriter::CorrectionWriter(Database& db, const DeducteeIdentity& id, QList<GivenColumn> columns,
                                   const CorrectionRules& rules)
    : m_db(db), m_id(id), m_columns(std::move(columns)), m_runColumns(std::make_unique<Columns>()), m_rules(rules)
{
    if (m_columns.size() > kGivenColumnsAtMost)
        throw DbError(QStringLiteral("A run of corrections gives %1 columns; at most %2 are written together.")
                          .arg(m_columns.size())
                          .arg(kGivenColumnsAtMost));
    for (qsizetype k = 0; k < m_columns.size(); ++k) {
        const CorrectionField* f = m_columns[k].field;
        if (f) {
            if (m_columns[k].column.isEmpty())
                m_columns[k].column = QString::fromLatin1(f->column);
            if (f->text == &DeducteeScreenValues::rSection)
                m_sectionPlace = int(k);
            if (f->text == &DeducteeScreenValues::rTds || f->text == &DeducteeScreenValues::rSurcharge
                || f->text == &DeducteeScreenValues::rCess)
                m_taxPlaces.append(int(k));
        }
        m_runColumns->append({m_columns[k].column, Source::Given, QVariant(), nullptr, int(k)});
    }
}

CorrectionWriter::~CorrectionWriter() = default;

std::shared_ptr<KeptStatement> CorrectionWriter::prepared(Database& db, const QString& table, const QString& sql,
                                                          const QStringList& parameterColumns)
{
    return db.keptStatement(table, sql, parameterColumns);
}

KeptStatement& CorrectionWriter::query(Query q)
{
    static_assert(std::size(kQueryTexts) == kQueries);
    std::shared_ptr<KeptStatement>& statement = m_queries[q];
    if (!statement) {
        const QueryText& text = kQueryTexts[q];
        statement = prepared(m_db, L(text.table), QString::fromLatin1(text.sql), QStringList(text.parameters, QString()));
    }
    return *statement;
}

// --- serials, line numbers and challans ------------------------------------------------------------

qint64 CorrectionWriter::AddedSerial(Database& db, const QString& challan, const AddedSerialRule& rule)
{
    qint64 serial = 1;
    if (rule.previous) {
        serial = *rule.previous + 1;
    } else if (!rule.listEmpty) {
        KeptStatement::Loan q = prepared(db, L("Tran"), L("SELECT MAX(DDSrNo) FROM Tran WHERE Period = ?"), {QString()})->lend();
        q->bindText(0, challan);
        if (q.next())
            serial = WholeOrNull(q->cell(0)).value_or(0) + 1;
    }
    if (rule.fromDownloaded) {
        KeptStatement::Loan q =
            prepared(db, L("Challan"), L("SELECT ExpectedDedLineNumber FROM Challan WHERE Period = ?"), {QString()})->lend();
        q->bindText(0, challan);
        if (q.next())
            serial = std::max(serial, WholeOrNull(q->cell(0)).value_or(serial));
    }
    return serial;
}

QString CorrectionWriter::NextLineNumber(Database& db)
{
    return QString::number(NextTranLineNumber(db));
}

void CorrectionWriter::MoveChallan(Database& db, const QString& from, const QString& to)
{
    MoveTranChallan(db, from, to);
    KeptStatement::Loan move =
        prepared(db, L("RTran"), L("UPDATE RTran SET Period = ? WHERE Period = ?"), {QString(), QString()})->lend();
    move->bindText(0, to);
    move->bindText(1, from);
    move.run();
}

CorrectionWriter::MendedLineNumbers CorrectionWriter::MendSharedLineNumbers(Database& db,
                                                                            const std::function<void(int permille)>& progress)
{
    for (const char* c : {"Mode", "Period", "DDSrNo", "DocNo"})
        if (!db.columnExists(L("RTran"), QString::fromLatin1(c)))
            return {};
    // The added rows that share their number with another row (each added deductee's correction
    // looked up by the DocNo index, as far as a second row), in one read. Of a number's rows the
    // filed one keeps it (it came from the filed statement; without one, the added row stored
    // first): an added row moves where a row stored before it holds its number, or a filed row
    // stored after it.
    // An added deductee's correction whose number a second row holds. Most openings have none:
    // that is found by it alone.
    const QString sharing = L("r.Mode = 'A' AND r.DocNo IS NOT NULL AND EXISTS (SELECT 1 FROM Tran o WHERE o.DocNo = r.DocNo"
                              " LIMIT 1 OFFSET 1)");
    if (!db.scalar(L("SELECT 1 FROM RTran r WHERE ") + sharing + L(" LIMIT 1")).isValid())
        return {};
    // Read within the transaction that moves the rows.
    Transaction t(db);
    QList<TranRenumbering::Moved> moved;
    {
        RowCursor q(db, L("SELECT t.rowid, t.Period, t.DDSrNo, t.DocNo FROM RTran r CROSS JOIN Tran t ON t.Period = r.Period"
                          " AND t.DDSrNo = r.DDSrNo AND +t.DocNo = r.DocNo WHERE ")
                            + sharing
                            + L(" AND (EXISTS (SELECT 1 FROM Tran o WHERE o.DocNo = t.DocNo AND o.rowid < t.rowid)"
                                " OR EXISTS (SELECT 1 FROM Tran o WHERE o.DocNo = t.DocNo AND o.rowid > t.rowid AND NOT EXISTS"
                                " (SELECT 1 FROM RTran a WHERE a.DocNo = o.DocNo AND a.Period = o.Period AND a.DDSrNo = o.DDSrNo"
                                " AND a.Mode = 'A')))"));
        while (q.next())
            moved.append({RowIdOf(q.cell(0)), q.cell(1).variant(), q.cell(2).variant(), q.cell(3).variant()});
    }
    if (moved.isEmpty())
        return {};
    // In the order they were stored (a row two added corrections name, once), each taking the
    // next number no row holds.
    const auto byRow = [](const TranRenumbering::Moved& a, const TranRenumbering::Moved& b) { return a.rowId < b.rowId; };
    std::sort(moved.begin(), moved.end(), byRow);
    QStringList lines;
    TranRenumbering renumbering(db);
    for (qsizetype k = 0; k < moved.size(); ++k) {
        const TranRenumbering::Moved& h = moved[k];
        if (const qint64 given = renumbering.give(h))
            lines << QStringLiteral("Challan %1, deductee %2: line number %3 is now %4.")
                         .arg(h.period.toString(), QString::number(h.serial.toLongLong()), h.docNo.toString(),
                              QString::number(given));
        if (progress && ((k + 1) % 64 == 0 || k + 1 == moved.size()))
            progress(int(900 * (k + 1) / moved.size()));
    }
    renumbering.apply();
    // Each moved row's correction follows it, in one statement.
    KeptStatement::Loan move = prepared(db, L("RTran"),
                                        L("UPDATE RTran SET DocNo = m.DocNo FROM ") + TranRenumbering::table()
                                            + L(" m WHERE RTran.Period = m.Period AND RTran.DDSrNo = m.DDSrNo AND RTran.DocNo = m.Old"),
                                        {})
                                   ->lend();
    move.run();
    t.commit();
    if (progress)
        progress(1000);
    if (lines.isEmpty())
        return {};
    // The first few in the message itself; every one in the list beside it when there are more.
    constexpr qsizetype kNamed = 5;
    MendedLineNumbers out;
    out.text = QStringLiteral("Some line numbers were held by more than one deductee row. The deductees added since the "
                              "statement was filed were given new line numbers:")
               + QStringLiteral("\r\n") + lines.mid(0, kNamed).join(QStringLiteral("\r\n"));
    if (lines.size() > kNamed) {
        out.text += QStringLiteral("\r\n") + QStringLiteral("and %1 more, listed under Show Details.").arg(lines.size() - kNamed);
        out.detail = lines.join(QStringLiteral("\r\n"));
    }
    return out;
}

// --- statements of correction rows ---

// The row's columns as a run binds them: a field the run gives takes its place, any other field is
// a constant.
CorrectionWriter::Columns CorrectionWriter::placedInRun(const Columns& row) const
{
    Columns out = row;
    for (WrittenColumn& c : out) {
        if (c.source != Source::Field)
            continue;
        for (qsizetype k = 0; k < m_columns.size(); ++k)
            if (m_columns[k].field == c.field)
                c.place = int(k);
        if (c.place < 0)
            c.source = Source::Constant;
    }
    return out;
}

// The statement that inserts the columns, or writes them over the row whose rowid is bound after them.
std::unique_ptr<CorrectionWriter::Statement> CorrectionWriter::rowStatement(const QString& table, Columns columns, bool over)
{
    QStringList names;
    for (const WrittenColumn& c : columns)
        names.append(c.name);
    auto s = std::make_unique<Statement>();
    if (over) {
        QStringList sets;
        for (const QString& c : std::as_const(names))
            sets.append(SqlName(c) + L(" = ?"));
        s->sql = prepared(m_db, table, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(L(", "))),
                          names + QStringList{QString()});
    } else if (table == u"Tran") {
        s->sql = TranRowStatement(m_db, names);
    } else {
        s->sql = prepared(m_db, table, InsertSql(table, names), names);
    }
    s->columns = std::move(columns);
    return s;
}

void CorrectionWriter::run(Statement& statement, const GivenValues& row, const Keys& keys, std::optional<qint64> over)
{
    KeptStatement::Loan loan = statement.sql->lend(statement.caller);
    TypedStatement& s = *loan;
    const bool constants = loan.bindsConstants();
    for (qsizetype i = 0; i < statement.columns.size(); ++i) {
        const WrittenColumn& c = statement.columns[i];
        const int k = int(i);
        switch (c.source) {
        case Source::Constant:
            if (constants)
                s.bindValue(k, c.value);
            break;
        case Source::Field:
            if (row.given & GivenBit(c.place))
                BindGiven(s, k, row.values[c.place], true);
            else
                s.bindValue(k, c.value);
            break;
        case Source::Given:
            if (row.given & GivenBit(c.place))
                BindGiven(s, k, row.values[c.place], false);
            else
                s.bindNull(k);
            break;
        case Source::Glcd:
            if (keys.glcd)
                s.bindWhole(k, *keys.glcd);
            else
                s.bindNull(k);
            break;
        case Source::Challan:
            s.bindText(k, keys.challan);
            break;
        case Source::DocNo:
            s.bindText(k, keys.docNo);
            break;
        case Source::Serial:
            s.bindWhole(k, keys.serial);
            break;
        case Source::TaxDeducted:
            s.bindNumber(k, keys.taxDeducted.toDouble());
            break;
        case Source::DeletedCode:
            s.bindValue(k, keys.deletedCode);
            break;
        }
    }
    if (over)
        s.bindInteger(int(statement.columns.size()), *over);
    loan.run();
}

// --- finding the row ---

// The Tran row's line number, its first correction and its party code, the first columns of the
// target queries.
void CorrectionWriter::readTarget(const TypedStatement& q, CorrectionTarget& t) const
{
    t.docNo = q.cell(0).variantText();
    const DbValue rowId = q.cell(1);
    if (!rowId.isNull())
        t.existing = CorrectionTarget::Existing{RowIdOf(rowId), q.cell(2).variantText(), q.cell(3).variant()};
    if (m_rules.partyCodeOfFiledRow)
        t.glcd = WholeOrNull(q.cell(4));
}

CorrectionTarget CorrectionWriter::target(const QString& challan, qint64 serial)
{
    KeptStatement::Loan q = query(TargetRow).lend();
    q->bindWhole(0, serial);
    q->bindText(1, challan);
    CorrectionTarget t;
    t.challan = challan;
    t.serial = serial;
    if (q.next())
        readTarget(*q, t);
    return t;
}

CorrectionTarget CorrectionWriter::target(const QString& challan, qint64 serial, const QString& docNo)
{
    CorrectionTarget t;
    t.challan = challan;
    t.serial = serial;
    t.docNo = docNo;
    t.existing = firstCorrection(challan, serial);
    return t;
}

std::optional<CorrectionTarget> CorrectionWriter::targetOfTranRow(qint64 tranRowId)
{
    KeptStatement::Loan q = query(TranRowTarget).lend();
    q->bindInteger(0, tranRowId);
    if (!q.next())
        return std::nullopt;
    CorrectionTarget t;
    readTarget(*q, t);
    t.challan = q->cell(5).variantText();
    t.serial = q->cell(6).variant().toLongLong();
    return t;
}

std::optional<CorrectionTarget::Existing> CorrectionWriter::firstCorrection(const QString& challan, qint64 serial)
{
    KeptStatement::Loan q = query(FirstCorrection).lend();
    q->bindWhole(0, serial);
    q->bindText(1, challan);
    if (!q.next())
        return std::nullopt;
    return CorrectionTarget::Existing{RowIdOf(q->cell(0)), q->cell(1).variantText(), q->cell(2).variant()};
}

QString CorrectionWriter::takeDocNo()
{
    // Read for each row: a row the run removed gives its number back, as the largest present plus 1.
    return QString::number(NextTranLineNumber(m_db));
}

// --- added rows ---

void CorrectionWriter::writeAdded(AddedShape& shape, const GivenValues& row, const Keys& keys, std::optional<qint64> over)
{
    if (!shape.tran)
        shape.tran = rowStatement(L("Tran"), shape.tranColumns, false);
    run(*shape.tran, row, keys);
    TranRowStored(m_db, keys.docNo);
    std::unique_ptr<Statement>& correction = over ? shape.over : shape.rtran;
    if (!correction)
        correction = rowStatement(L("RTran"), shape.rtranColumns, over.has_value());
    run(*correction, row, keys, over);
}

SavedCorrection CorrectionWriter::add(const QString& challan, const GivenValues& row)
{
    QString section;
    if (m_sectionPlace >= 0 && (row.given & GivenBit(m_sectionPlace)))
        section = row.values[m_sectionPlace].toString();
    Money taxDeducted;
    for (int k : std::as_const(m_taxPlaces))
        if (row.given & GivenBit(k))
            taxDeducted += row.values[k].value<Money>();
    // Numbered as the save numbers a row of an import: after the row the run added before.
    AddedRun& run = m_addedRuns[challan];
    const qint64 serial = AddedSerial(m_db, challan, {run.last, false, false});
    if (!run.last) {
        KeptStatement::Loan q =
            prepared(m_db, L("RTran"), L("SELECT 1 FROM RTran WHERE Period = ? AND DDSrNo >= ?"), {QString(), QString()})
                ->lend();
        q->bindText(0, challan);
        q->bindWhole(1, serial);
        run.correctionsAbove = q.next();
    }
    const SavedCorrection saved{takeDocNo(), serial};
    run.last = serial;
    std::optional<qint64> over;
    if (run.correctionsAbove)
        if (const auto first = firstCorrection(challan, saved.ddSrNo))
            over = first->rowId;

    // One shape a section: the section decides some columns the save fills.
    auto it = m_addedShapes.find(section);
    if (it == m_addedShapes.end()) {
        DeducteeScreenValues blank;
        blank.addMode = true;
        blank.rSection = section;
        const CorrectionRows rows = RowsOf(m_id, blank, m_rules);
        it = m_addedShapes.insert(section, std::make_shared<AddedShape>(AddedShape{placedInRun(rows.tran),
                                                                                   placedInRun(rows.rtran), {}, {}, {}}));
    }
    writeAdded(**it, row, Keys{challan, saved.docNo, saved.ddSrNo, 1, taxDeducted, {}}, over);
    return saved;
}

// --- modifications ---

std::unique_ptr<CorrectionWriter::Statement> CorrectionWriter::modification(Kind kind, const Columns& values)
{
    Columns columns;
    if (kind == Insert || m_rules.rewritesKeys)
        AppendKeys(columns);
    columns += values;
    if (kind == Insert && m_rules.newRowWritesCodeAndPaidCr)
        Append(columns, "Status", QVariant(), Source::DeletedCode);
    if (kind != Over)
        Append(columns, "Mode", L("U"));
    if (kind == Insert && m_rules.newRowWritesCodeAndPaidCr)
        Append(columns, "PaidCr", L("N"));
    return rowStatement(L("RTran"), std::move(columns), kind != Insert);
}

void CorrectionWriter::writeModification(const CorrectionTarget& found, const ModificationInput& in)
{
    const CorrectionTarget::Existing* existing = found.existing ? &*found.existing : nullptr;
    QVariant deletedCode;
    if (existing && existing->mode == u"D" && m_rules.replacesDeletion) {
        // Modified again after a deletion: the deletion's zero amounts are no correction to keep.
        KeptStatement::Loan remove = query(DeleteRow).lend();
        remove->bindInteger(0, existing->rowId);
        remove.run();
        deletedCode = existing->status;
        existing = nullptr;
    }
    // An added deductee stays added.
    const Kind kind = !existing ? Insert : m_rules.markOver && existing->mode != u"A" ? OverMarked : Over;
    const Keys keys{found.challan, found.docNo, found.serial, found.glcd, Money(), deletedCode};
    const std::optional<qint64> over = existing ? std::optional<qint64>(existing->rowId) : std::nullopt;
    std::unique_ptr<Statement>& statement = in.statements.byKind[kind][in.written];
    if (!statement) {
        Columns values;
        for (const WrittenColumn& c : in.declared)
            if (in.written & GivenBit(c.place))
                values.append(c);
        statement = modification(kind, values);
    }
    run(*statement, in.row, keys, over);
}

void CorrectionWriter::modify(const CorrectionTarget& found, const GivenValues& row)
{
    const GivenMask all = m_columns.size() >= kGivenColumnsAtMost ? ~GivenMask(0) : GivenBit(m_columns.size()) - 1;
    writeModification(found, {*m_runColumns, m_rules.blankKeeps ? row.given : all, row, m_runModifications});
}

// --- the editors' save ---

SavedCorrection CorrectionWriter::save(const DeducteeScreenValues& in)
{
    const bool adding = in.addMode;
    SavedCorrection saved;
    saved.ddSrNo = adding ? AddedSerial(m_db, in.challan, in.serialRule) : qint64(Val(in.ddSrNo));
    if (!adding && in.docNo.isEmpty())
        throw DbError(QStringLiteral("Deductee %1 of challan %2 has no line number (DocNo); its correction cannot be "
                                     "tied to it.").arg(saved.ddSrNo).arg(in.challan));
    if (adding) {
        // A serial already held by a Tran row of the challan would leave the correction without a
        // placeholder of its own.
        KeptStatement::Loan taken = query(SerialTaken).lend();
        taken->bindWhole(0, saved.ddSrNo);
        taken->bindText(1, in.challan);
        if (taken.next())
            throw DbError(QStringLiteral("Serial %1 is already taken in challan %2; the new deductee was not stored.")
                              .arg(saved.ddSrNo).arg(in.challan));
    }
    CorrectionRows rows = RowsOf(m_id, in, m_rules);
    QList<QVariant> values;
    AsGivenValues(rows.tran, values);
    AsGivenValues(rows.rtran, values);
    if (values.size() > kGivenColumnsAtMost)
        throw DbError(QStringLiteral("The screen gives %1 values; at most %2 are written together.")
                          .arg(values.size())
                          .arg(kGivenColumnsAtMost));
    const GivenValues row{values, values.size() == kGivenColumnsAtMost ? ~GivenMask(0) : GivenBit(values.size()) - 1};
    if (adding) {
        const std::optional<CorrectionTarget::Existing> first = firstCorrection(in.challan, saved.ddSrNo);
        saved.docNo = takeDocNo();
        AddedShape shape{rows.tran, rows.rtran, {}, {}, {}};
        writeAdded(shape, row, Keys{in.challan, saved.docNo, saved.ddSrNo, 1, Money(), {}},
                   first ? std::optional<qint64>(first->rowId) : std::nullopt);
    } else {
        saved.docNo = in.docNo;
        // The screen's columns serve this save alone.
        Modifications statements;
        writeModification(target(in.challan, saved.ddSrNo, in.docNo), {rows.rtran, row.given, row, statements});
    }
    // The regime flag lives on the deductee's own Tran row, and only where the screen asks for it.
    if (in.is115BacShown) {
        KeptStatement::Loan flag = query(RegimeFlag).lend();
        flag->bindText(0, in.is115Bac == L("Yes") ? L("Y") : L("N"));
        flag->bindText(1, in.challan);
        flag->bindWhole(2, saved.ddSrNo);
        flag->bindText(3, saved.docNo);
        flag.run();
    }
    return saved;
}

// --- deletions ---

// An added row leaves Tran and RTran, found by its challan, serial and line number (never every
// row of a line number), and the later rows of the challan move down by one serial, in Tran and
// RTran, in serial order.
void CorrectionWriter::removeAdded(const QString& challan, qint64 serial, const QString& docNo)
{
    std::optional<qint64> tranRow;
    {
        KeptStatement::Loan q = query(AddedTranRow).lend();
        q->bindText(0, challan);
        q->bindWhole(1, serial);
        q->bindText(2, docNo);
        if (q.next())
            tranRow = RowIdOf(q->cell(0));
    }
    if (tranRow)
        RemoveTranRow(m_db, *tranRow);
    {
        KeptStatement::Loan remove = query(DeleteAddedCorrections).lend();
        remove->bindText(0, challan);
        remove->bindWhole(1, serial);
        remove->bindText(2, docNo);
        remove.run();
    }
    struct Later {
        qint64 rowId;
        QString lineNo;
        qint64 serial;
    };
    QList<Later> later;
    {
        KeptStatement::Loan q = query(LaterSerials).lend();
        q->bindText(0, challan);
        q->bindWhole(1, serial);
        while (q.next())
            later.append({RowIdOf(q->cell(0)), q->cell(1).variantText(), q->cell(2).variant().toLongLong()});
    }
    qint64 n = serial;
    for (const Later& row : std::as_const(later)) {
        SetTranSerial(m_db, row.rowId, n);
        KeptStatement::Loan rtran = query(RTranSerial).lend();
        rtran->bindWhole(0, n);
        rtran->bindText(1, row.lineNo);
        rtran->bindText(2, challan);
        rtran->bindWhole(3, row.serial);
        rtran.run();
        ++n;
    }
}

DeleteOutcome CorrectionWriter::remove(const CorrectionTarget& found, const std::optional<DeleteExtras>& extras)
{
    const std::optional<CorrectionTarget::Existing>& existing = found.existing;
    if (existing && existing->mode == u"A" && !m_rules.removesAdded)
        return DeleteOutcome::AddedRowKept;
    // The corrections at the serial, in the order they were stored: with none (the first is the
    // one found) the deletion row is new; otherwise it goes over the first that the deletion
    // leaves, and an added one among them takes the deductee away.
    bool added = false;
    std::optional<qint64> over;
    if (existing) {
        KeptStatement::Loan q = query(Corrections).lend();
        q->bindWhole(0, found.serial);
        q->bindText(1, found.challan);
        const QByteArray docNo = found.docNo.toUtf8();
        while (q.next()) {
            added = added || TextIs(q->cell(1), "A");
            if (!over && !TextIs(q->cell(2), docNo.constData()))
                over = RowIdOf(q->cell(0));
        }
    }
    if (added) {
        removeAdded(found.challan, found.serial, found.docNo);
        return DeleteOutcome::RemovedAddedRow;
    }
    {
        KeptStatement::Loan clear = query(DeleteDocNo).lend();
        clear->bindText(0, found.docNo);
        clear->bindText(1, found.challan);
        clear->bindWhole(2, found.serial);
        clear.run();
    }
    const bool withExtras = extras && m_id.hasRemittanceFields();
    std::unique_ptr<Statement>& statement = m_deletions[over ? 1 : 0][withExtras ? 1 : 0];
    if (!statement)
        statement = rowStatement(L("RTran"), DeletionRow(withExtras), over.has_value());
    const QList<QVariant> values = withExtras ? ExtrasValues(*extras) : QList<QVariant>();
    run(*statement, GivenValues{values, withExtras ? GivenBit(values.size()) - 1 : 0},
        Keys{found.challan, found.docNo, found.serial, found.glcd, Money(), {}}, over);
    if (m_rules.deletionKeepsCode && existing && !existing->status.isNull()) {
        KeptStatement::Loan code = query(KeepCode).lend();
        code->bindValue(0, existing->status);
        code->bindWhole(1, found.serial);
        code->bindText(2, found.challan);
        code.run();
    }
    return DeleteOutcome::MarkedDeleted;
}

void CorrectionWriter::undelete(const QString& challan, qint64 serial)
{
    KeptStatement::Loan q = query(Undelete).lend();
    q->bindWhole(0, serial);
    q->bindText(1, challan);
    q.run();
}

} // namespace mendora
