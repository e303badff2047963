#include "deductee/CorrectionWriter.h"
#include "deductee/PickLists.h"
#include "platform/Money.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <atomic>
#include <cstring>

namespace mendora {

namespace {

using In = DeducteeScreenValues;

// The number of a box as the database takes it (leading number, 0 for none).
QVariant number(const QString& text) { return Val(text); }
// A blank box stores Null, any other text the value shown.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
QVariant numberOrNull(const QString& text) { return text.isEmpty() ? QVariant() : number(text); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

// Where the value of a column of a correction row comes from.
enum class Source {
    Constant,      // bound once, when the statement is prepared
    Field,         // a field of the screen: the run's value where the row gives one, else the blank's
    Given,         // the run's value at a place; Null where the row leaves it blank
    Glcd,          // the keys of the row
    Challan,
    DocNo,
    Serial,
    TaxDeducted,   // an added row's TDS, surcharge and cess together
    DeletedCode,   // the deductee code of a deletion that a new correction replaces
};

} // namespace

struct WrittenColumn {
    QString name;
    Source source = Source::Constant;
    QVariant value;   // a constant's value; a field's where the row gives none
    const CorrectionField* field = nullptr;
    int place = -1;   // Given, and a Field the run gives: its place in the run's columns
};

namespace {

using Columns = QList<WrittenColumn>;

void Append(Columns& row, const char* name, const QVariant& value, Source source = Source::Constant)
{
    row.append({QString::fromLatin1(name), source, value, nullptr, -1});
}

void AppendKeys(Columns& row)
{
    Append(row, "Glcd", QVariant(), Source::Glcd);
    Append(row, "Period", QVariant(), Source::Challan);
    Append(row, "DocNo", QVariant(), Source::DocNo);
    Append(row, "DDSrNo", QVariant(), Source::Serial);
}

// The value a field of the screen stores.
QVariant FieldValue(const CorrectionField& f, const In& in, bool adding)
{
    if (f.date)
        return dateOrNull((in.*f.date).valid());
    QString v = in.*f.text;
    switch (f.kind) {
    case FieldKind::UpperText:
        v = v.toUpper();
        [[fallthrough]];
    case FieldKind::Text:
        return adding ? QVariant(v.isNull() ? QStringLiteral("") : v) : textOrNull(v);
    case FieldKind::Amount:
        return adding ? number(v) : numberOrNull(v);
    case FieldKind::TextOrNull:
    case FieldKind::Date:
        break;
    }
    return textOrNull(v);
}

void AppendField(Columns& row, const CorrectionField& f, const In& in, bool adding)
{
    row.append({QString::fromLatin1(f.column), Source::Field, FieldValue(f, in, adding), &f, -1});
}

void AppendFields(Columns& row, FieldGate gate, const DeducteeIdentity& id, const In& in, bool adding,
                  const CorrectionRules& rules)
{
    for (const CorrectionField& f : CorrectionFields())
        if (f.gate == gate && FieldStored(f, id, rules))
            AppendField(row, f, in, adding);
}

struct CorrectionRows {
    Columns tran;    // the placeholder row of an added deductee; none for a modification
    Columns rtran;   // the correction row
};

// What the screen's correction stores, each column with its value and where the value comes from:
// an added row whole, with its placeholder; a modification its values only, which the writer
// writes with the keys and the mode its rules give.
CorrectionRows RowsOf(const DeducteeIdentity& id, const In& in, const CorrectionRules& rules)
{
    const bool adding = in.addMode;
    CorrectionRows rows;
    if (adding) {
        Columns& t = rows.tran;
        Append(t, "Glcd", 1);
        Append(t, "DocNo", QVariant(), Source::DocNo);
        // The placeholder takes the name as the box holds it.
        t.append({L("PartyName"), Source::Field, in.rName, CorrectionFieldOf(&In::rName), -1});
        AppendField(t, *CorrectionFieldOf(&In::rDedDate), in, adding);
        Append(t, "DDSrNo", QVariant(), Source::Serial);
        Append(t, "Period", QVariant(), Source::Challan);
    }

    // Added rows store every column (blank amounts 0, blank texts ""); a modification stores Null
    // for a blank box, which keeps the filed value.
    auto text = [adding](const QString& v) { return adding ? QVariant(v.isNull() ? QStringLiteral("") : v) : textOrNull(v); };
    Columns& v = rows.rtran;
    if (adding)
        AppendKeys(v);
    Append(v, "Status", in.rCode.isEmpty() ? QVariant() : QVariant(in.rCode));   // a number column
    Append(v, "TdsAmt", adding ? number(in.total) : (in.rTds.isEmpty() ? QVariant() : number(in.total)),
           Source::TaxDeducted);
    AppendFields(v, FieldGate::Always, id, in, adding, rules);
    AppendFields(v, FieldGate::AdditionalDetails, id, in, adding, rules);
    if (adding)
        Append(v, "PaidCr", in.rBookEntryEnabled ? text(in.rBookEntry) : QVariant(L("N")));
    else if (in.rBookEntryEnabled)   // a blank combo stores the empty text, not Null
        Append(v, "PaidCr", QVariant(in.rBookEntry.isNull() ? QStringLiteral("") : in.rBookEntry));
    if (in.grossingUpShown)
        Append(v, "GrossingUp", text(in.rGrossingUp));
    if (adding)
        Append(v, "Mode", L("A"));

    // Columns of the later layouts, each under its gate.
    AppendFields(v, FieldGate::From2013, id, in, adding, rules);
    AppendFields(v, FieldGate::Remittance, id, in, adding, rules);
    if (id.from(2013) && id.hasRemittanceFields()) {
        Append(v, "RNatureOfRemit", in.rNature.isEmpty() ? QVariant() : QVariant(in.rNatureCode));
        Append(v, "RCountryOfRemit", in.rCountry.isEmpty() ? QVariant() : QVariant(in.rCountryCode));
    }
    if (id.is26Q27QFrom2019Q2())
        Append(v, "RExcess1cr", textOrNull(in.rExcess1cr));
    if (id.is26Q27QFrom2020Q2()) {
        static const QStringList turnoverSections = {L("4NF"), L("BA1"), L("BA2"), L("BA3")};
        const QVariant blank = turnoverSections.contains(in.rSection) ? QVariant(0) : QVariant();
        Append(v, "RLess1Crore", in.rLess1Crore.isEmpty() ? blank : QVariant(in.rLess1Crore));
        Append(v, "RMore1Crore", in.rMore1Crore.isEmpty() ? blank : QVariant(in.rMore1Crore));
    }
    if (id.is27EQFrom2019Q2() && IsLiableToTdsSection(in.rSection)) {
        const bool liable = in.rLiableToTds == L("Y");
        if (!adding || liable)
            Append(v, "RLiableToTDS", in.rLiableToTds.isEmpty() ? L("0") : in.rLiableToTds);
        if (liable) {
            Append(v, "RCHLNSrNo", in.rChallanSrNo.isEmpty() ? L("0") : in.rChallanSrNo);
            Append(v, "RChallanPymtDate", dateOrNull(in.rChallanPayDate.valid()));
        }
    }
    return rows;
}

// The "D" row that marks a filed row deleted.
Columns DeletionRow(const DeducteeIdentity& id, const std::optional<DeleteExtras>& extras)
{
    Columns v;
    AppendKeys(v);
    Append(v, "Mode", L("D"));
    for (const char* amount : {"DocAmt", "TdsRate", "GrossAmt", "SurAmt", "EduCess", "TdsAmt", "TaxAllot"})
        Append(v, amount, 0);
    Append(v, "DedDt", QVariant());
    if (extras && id.hasRemittanceFields()) {
        Append(v, "RCountryOfRemit", extras->countryCode);
        Append(v, "RNatureOfRemit", extras->natureCode);
        Append(v, "REmailIdDeductee", extras->email);
        Append(v, "RContactDeductee", extras->contact);
        Append(v, "RAddressDeductee", extras->address);
        Append(v, "RTINDeductee", extras->tin);
    }
    return v;
}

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

// The statements of fixed text, in the order of CorrectionWriter::Query, with their parameter count.
struct QueryText {
    const char* sql;
    int parameters;
};
constexpr QueryText kQueryTexts[] = {
    {"SELECT t.DocNo, r.rowid, r.Mode, r.Status FROM Tran t"
     " LEFT JOIN RTran r ON r.rowid = (SELECT rowid FROM RTran WHERE DDSrNo = t.DDSrNo AND Period = t.Period ORDER BY rowid LIMIT 1)"
     " WHERE t.DDSrNo = ? AND t.Period = ? ORDER BY t.rowid LIMIT 1", 2},
    {"SELECT rowid, Mode, Status FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid LIMIT 1", 2},
    {"SELECT 1 FROM Tran WHERE DDSrNo = ? AND Period = ?", 2},
    {"DELETE FROM RTran WHERE rowid = ?", 1},
    {"DELETE FROM RTran WHERE DocNo = ?", 1},
    {"SELECT rowid, Mode, DocNo FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid", 2},
    {"UPDATE RTran SET Status = ? WHERE DDSrNo = ? AND Period = ?", 3},
    {"DELETE FROM Tran WHERE DocNo = ?", 1},
    {"SELECT rowid, DocNo FROM Tran WHERE Period = ? AND DDSrNo > ? ORDER BY DDSrNo, rowid", 2},
    {"UPDATE Tran SET DDSrNo = ? WHERE rowid = ?", 2},
    {"UPDATE RTran SET DDSrNo = ? WHERE DocNo = ?", 2},
    {"DELETE FROM RTran WHERE DDSrNo = ? AND Period = ?", 2},
    {"UPDATE Tran SET Is115BAC = ? WHERE DocNo = ?", 2},
};

} // namespace

// --- the fields ------------------------------------------------------------------------------------

const QList<CorrectionField>& CorrectionFields()
{
    using K = FieldKind;
    using G = FieldGate;
    static const QList<CorrectionField> fields = {
        {"DocAmt", K::Amount, G::Always, &In::rGross},
        {"DocDt", K::Date, G::Always, nullptr, &In::rPayDate},
        {"TdsRate", K::Amount, G::Always, &In::rRate},
        {"GrossAmt", K::Amount, G::Always, &In::rTds},
        {"SurAmt", K::Amount, G::Always, &In::rSurcharge},
        {"EduCess", K::Amount, G::Always, &In::rCess},
        {"TaxAllot", K::Amount, G::Always, &In::rPaid},
        {"DedDt", K::Date, G::Always, nullptr, &In::rDedDate},
        {"SplSection", K::Text, G::Always, &In::rReason},
        {"PartyName", K::Text, G::Always, &In::rName},
        {"Pan", K::UpperText, G::Always, &In::rPan},
        {"PanRef", K::UpperText, G::Always, &In::rPanRef},
        {"PostedTds", K::Amount, G::Always, &In::rPurchase},
        {"REmailIdDeductee", K::Text, G::AdditionalDetails, &In::rEmail},
        {"RContactDeductee", K::Text, G::AdditionalDetails, &In::rContact},
        {"RAddressDeductee", K::Text, G::AdditionalDetails, &In::rAddress},
        {"RTINDeductee", K::Text, G::AdditionalDetails, &In::rTin},
        {"IsRNRI_TCS", K::Text, G::AdditionalDetails, &In::rNri},
        {"IsRPE_NRI_TCS", K::Text, G::AdditionalDetails, &In::rNriPe},
        {"RSection", K::TextOrNull, G::From2013, &In::rSection},
        {"RCertNo", K::TextOrNull, G::From2013, &In::rCertNo},
        {"RItTdsRate", K::TextOrNull, G::Remittance, &In::rItTdsRate},
        {"R15CA", K::TextOrNull, G::Remittance, &In::r15CA},
    };
    return fields;
}

const CorrectionField* CorrectionFieldOf(QString DeducteeScreenValues::*text)
{
    for (const CorrectionField& f : CorrectionFields())
        if (f.text == text)
            return &f;
    return nullptr;
}

const CorrectionField* CorrectionFieldOf(DateEntry DeducteeScreenValues::*date)
{
    for (const CorrectionField& f : CorrectionFields())
        if (f.date == date)
            return &f;
    return nullptr;
}

bool FieldStored(const CorrectionField& field, const DeducteeIdentity& id, const CorrectionRules& rules)
{
    switch (field.gate) {
    case FieldGate::Always: return true;
    case FieldGate::AdditionalDetails: return rules.additionalDetails;
    case FieldGate::From2013: return id.from(2013);
    case FieldGate::Remittance: return id.from(2013) && id.hasRemittanceFields();
    }
    return false;
}

// --- serials and line numbers -------------------------------------------------------------------------

qint64 NextDeducteeSerial(Database& db, const QString& challan, bool listEmpty, bool fromDownloaded)
{
    qint64 serial = 1;
    if (!listEmpty) {
        const QVariant max = db.scalar(L("SELECT MAX(DDSrNo) FROM Tran WHERE Period = ?"), {challan});
        serial = (max.isValid() && !max.isNull()) ? max.toLongLong() + 1 : 1;
    }
    if (fromDownloaded) {
        const QVariant expected = db.scalar(L("SELECT ExpectedDedLineNumber FROM Challan WHERE Period = ?"), {challan});
        if (expected.isValid() && !expected.isNull() && expected.toLongLong() > serial)
            serial = expected.toLongLong();
    }
    return serial;
}

QString NextDocNo(Database& db)
{
    const QVariant max = db.scalar(L("SELECT MAX(val(DocNo)) FROM Tran"));
    if (!max.isValid() || max.isNull())
        return L("1");
    return QString::number(qint64(max.toDouble()) + 1);
}

void MoveChallanDeductees(Database& db, const QString& from, const QString& to)
{
    for (const char* table : {"Tran", "RTran"})
        db.exec(QStringLiteral("UPDATE %1 SET Period = ? WHERE Period = ?").arg(L(table)), {to, from});
}

// --- the writer ------------------------------------------------------------------------------------------

struct CorrectionWriter::Keys {
    const QString& challan;
    const QString& docNo;
    qint64 serial = 0;
    std::optional<qint64> glcd = 1;
    Money taxDeducted;
    QVariant deletedCode;
};

// A statement of a correction row: its columns, in the order of its parameters, and the statement
// the database keeps for its text, shared with every writer that writes the same columns; the
// constants are bound again whenever another has used it since.
struct CorrectionWriter::Statement {
    Columns columns;
    std::shared_ptr<TypedStatement> sql;
    quint64 user = NextUser();

    static quint64 NextUser()
    {
        static std::atomic<quint64> last{0};
        return ++last;
    }
};

// An added row: the placeholder and the correction, each prepared when first needed.
struct CorrectionWriter::AddedShape {
    Columns tranColumns, rtranColumns;
    std::unique_ptr<Statement> tran, rtran, over;
};


CorrectionWriter::CorrectionWriter(Database& db, const DeducteeIdentity& id, QList<GivenColumn> columns,
                                   const CorrectionRules& rules)
    : m_db(db), m_id(id), m_columns(std::move(columns)), m_rules(rules)
{
    if (m_columns.size() > kGivenColumnsAtMost)
        throw DbError(QStringLiteral("A run of corrections gives %1 columns; at most %2 are written together.")
                          .arg(m_columns.size())
                          .arg(kGivenColumnsAtMost));
    for (qsizetype k = 0; k < m_columns.size(); ++k) {
        const CorrectionField* f = m_columns[k].field;
        if (!f)
            continue;
        if (m_columns[k].column.isEmpty())
            m_columns[k].column = QString::fromLatin1(f->column);
        if (f->text == &In::rSection)
            m_sectionPlace = int(k);
        if (f->text == &In::rTds || f->text == &In::rSurcharge || f->text == &In::rCess)
            m_taxPlaces.append(int(k));
    }
}

CorrectionWriter::~CorrectionWriter() = default;

TypedStatement& CorrectionWriter::query(Query q)
{
    static_assert(std::size(kQueryTexts) == kQueries);
    std::unique_ptr<TypedStatement>& statement = m_queries[q];
    if (!statement) {
        const QueryText& text = kQueryTexts[q];
        statement = std::make_unique<TypedStatement>(m_db, L("RTran"), QString::fromLatin1(text.sql),
                                                     QStringList(text.parameters, QString()));
    }
    return *statement;
}

// --- statements of correction rows ---

// The row's columns as a statement binds them: a field the run gives takes its place, any other
// field (and, for the screen's values, everything but the keys) is a constant. A screen's text
// that was never set is Null, as the typed writer stores it.
CorrectionWriter::Columns CorrectionWriter::bound(const Columns& row, bool screen) const
{
    Columns out = row;
    for (WrittenColumn& c : out) {
        if (screen && c.value.typeId() == QMetaType::QString && static_cast<const QString*>(c.value.constData())->isNull())
            c.value = QVariant();
        if (c.source == Source::Field) {
            if (!screen)
                for (qsizetype k = 0; k < m_columns.size(); ++k)
                    if (m_columns[k].field == c.field)
                        c.place = int(k);
            if (c.place < 0)
                c.source = Source::Constant;
        } else if (c.source == Source::TaxDeducted && screen) {
            c.source = Source::Constant;
        }
    }
    return out;
}

// The statement that inserts the columns, or writes them over the row whose rowid is bound after them.
std::unique_ptr<CorrectionWriter::Statement> CorrectionWriter::prepared(const QString& table, Columns columns, bool over)
{
    QStringList names;
    for (const WrittenColumn& c : columns)
        names.append(c.name);
    auto s = std::make_unique<Statement>();
    if (over) {
        QStringList sets;
        for (const QString& c : names)
            sets.append(SqlName(c) + L(" = ?"));
        s->sql = m_db.keptStatement(
            table, QStringLiteral("UPDATE %1 SET %2 WHERE rowid = ?").arg(table, sets.join(L(", "))),
            names + QStringList{QString()});
    } else {
        s->sql = m_db.keptInsert(table, names);
    }
    s->columns = std::move(columns);
    return s;
}

void CorrectionWriter::run(Statement& statement, const GivenValues* row, const Keys& keys, std::optional<qint64> over)
{
    TypedStatement& s = *statement.sql;
    const bool rebind = s.claim(statement.user);
    for (qsizetype i = 0; i < statement.columns.size(); ++i) {
        const WrittenColumn& c = statement.columns[i];
        const int k = int(i);
        switch (c.source) {
        case Source::Constant:
            if (rebind)
                s.bindValue(k, c.value);
            break;
        case Source::Field:
            if (row->given & GivenBit(c.place))
                BindGiven(s, k, row->values[c.place], true);
            else
                s.bindValue(k, c.value);
            break;
        case Source::Given:
            if (row->given & GivenBit(c.place))
                BindGiven(s, k, row->values[c.place], false);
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
    s.run();
}

// --- finding the row ---

CorrectionTarget CorrectionWriter::target(const QString& challan, qint64 serial)
{
    TypedStatement& q = query(TargetRow);
    q.bindWhole(0, serial);
    q.bindText(1, challan);
    CorrectionTarget t;
    t.challan = challan;
    t.serial = serial;
    if (q.next()) {
        t.docNo = q.cell(0).variantText();
        const DbValue rowId = q.cell(1);
        if (!rowId.isNull())
            t.existing = CorrectionTarget::Existing{RowIdOf(rowId), q.cell(2).variantText(), q.cell(3).variant()};
    }
    q.reset();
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

std::optional<CorrectionTarget::Existing> CorrectionWriter::firstCorrection(const QString& challan, qint64 serial)
{
    TypedStatement& q = query(FirstCorrection);
    q.bindWhole(0, serial);
    q.bindText(1, challan);
    std::optional<CorrectionTarget::Existing> first;
    if (q.next())
        first = CorrectionTarget::Existing{RowIdOf(q.cell(0)), q.cell(1).variantText(), q.cell(2).variant()};
    q.reset();
    return first;
}

QString CorrectionWriter::takeDocNo()
{
    if (m_nextDocNo < 0)
        m_nextDocNo = qint64(Val(NextDocNo(m_db)));
    return QString::number(m_nextDocNo++);
}

CorrectionWriter::NextSerial& CorrectionWriter::nextSerial(const QString& challan)
{
    auto it = m_nextSerials.find(challan);
    if (it == m_nextSerials.end()) {
        NextSerial next;
        next.serial = NextDeducteeSerial(m_db, challan, false, false);
        next.correctionsAbove =
            m_db.firstRow(L("SELECT 1 FROM RTran WHERE Period = ? AND DDSrNo >= ?"), {challan, next.serial}).has_value();
        it = m_nextSerials.insert(challan, next);
    }
    return *it;
}

// --- added rows ---

void CorrectionWriter::writeAdded(AddedShape& shape, const GivenValues* row, const Keys& keys, std::optional<qint64> over)
{
    if (!shape.tran)
        shape.tran = prepared(L("Tran"), shape.tranColumns, false);
    run(*shape.tran, row, keys);
    std::unique_ptr<Statement>& correction = over ? shape.over : shape.rtran;
    if (!correction)
        correction = prepared(L("RTran"), shape.rtranColumns, over.has_value());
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
    NextSerial& next = nextSerial(challan);
    const SavedCorrection saved{takeDocNo(), next.serial++};
    std::optional<qint64> over;
    if (next.correctionsAbove)
        if (const auto first = firstCorrection(challan, saved.ddSrNo))
            over = first->rowId;

    // One shape a section: the section decides some columns the save fills.
    auto it = m_addedShapes.find(section);
    if (it == m_addedShapes.end()) {
        In blank;
        blank.addMode = true;
        blank.rSection = section;
        const CorrectionRows rows = RowsOf(m_id, blank, m_rules);
        it = m_addedShapes.insert(section, std::make_shared<AddedShape>(AddedShape{bound(rows.tran, false),
                                                                                   bound(rows.rtran, false), {}, {}, {}}));
    }
    writeAdded(**it, &row, Keys{challan, saved.docNo, saved.ddSrNo, 1, taxDeducted, {}}, over);
    return saved;
}

// --- modifications ---

std::unique_ptr<CorrectionWriter::Statement> CorrectionWriter::modification(Kind kind, const Columns& values)
{
    Columns columns;
    if (kind == Insert || m_rules.rewritesKeys)
        AppendKeys(columns);
    columns += values;
    if (kind == Insert && m_rules.keepsDeletedCode)
        Append(columns, "Status", QVariant(), Source::DeletedCode);
    if (kind != Over)
        Append(columns, "Mode", L("U"));
    if (kind == Insert && m_rules.keepsDeletedCode)
        Append(columns, "PaidCr", L("N"));
    return prepared(L("RTran"), std::move(columns), kind != Insert);
}

// The one way a modification is written: the given values (or the screen's) over the target's
// correction, or in a new row.
void CorrectionWriter::writeModification(const CorrectionTarget& found, GivenMask written, const GivenValues* row,
                                         const Columns* screen)
{
    const CorrectionTarget::Existing* existing = found.existing ? &*found.existing : nullptr;
    QVariant deletedCode;
    if (existing && existing->mode == u"D" && m_rules.replacesDeletion) {
        // Modified again after a deletion: the deletion's zero amounts are no correction to keep.
        TypedStatement& remove = query(DeleteRow);
        remove.bindInteger(0, existing->rowId);
        remove.run();
        deletedCode = existing->status;
        existing = nullptr;
    }
    // An added deductee stays added.
    const Kind kind = !existing ? Insert : m_rules.markOver && existing->mode != u"A" ? OverMarked : Over;
    const Keys keys{found.challan, found.docNo, found.serial, found.glcd, Money(), deletedCode};
    const std::optional<qint64> over = existing ? std::optional<qint64>(existing->rowId) : std::nullopt;
    if (screen) {
        run(*modification(kind, bound(*screen, true)), nullptr, keys, over);
        return;
    }
    std::unique_ptr<Statement>& statement = m_modifications[kind][written];
    if (!statement) {
        Columns values;
        for (qsizetype k = 0; k < m_columns.size(); ++k)
            if (written & GivenBit(k))
                values.append({m_columns[k].column, Source::Given, QVariant(), nullptr, int(k)});
        statement = modification(kind, values);
    }
    run(*statement, row, keys, over);
}

void CorrectionWriter::modify(const CorrectionTarget& found, const GivenValues& row)
{
    const GivenMask all = m_columns.size() >= kGivenColumnsAtMost ? ~GivenMask(0) : GivenBit(m_columns.size()) - 1;
    writeModification(found, m_rules.blankKeeps ? row.given : all, &row, nullptr);
}

// --- the editors' save ---

SavedCorrection CorrectionWriter::save(const DeducteeScreenValues& in)
{
    const bool adding = in.addMode;
    SavedCorrection saved;
    saved.ddSrNo = adding ? in.newSerial : qint64(Val(in.ddSrNo));
    if (!adding && in.docNo.isEmpty())
        throw DbError(QStringLiteral("Deductee %1 of challan %2 has no line number (DocNo); its correction cannot be "
                                     "tied to it.").arg(saved.ddSrNo).arg(in.challan));
    if (adding) {
        // A serial already held by a Tran row of the challan would leave the correction without a
        // placeholder of its own.
        TypedStatement& taken = query(SerialTaken);
        taken.bindWhole(0, saved.ddSrNo);
        taken.bindText(1, in.challan);
        const bool held = taken.next();
        taken.reset();
        if (held)
            throw DbError(QStringLiteral("Serial %1 is already taken in challan %2; the new deductee was not stored.")
                              .arg(saved.ddSrNo).arg(in.challan));
    }
    const CorrectionRows rows = RowsOf(m_id, in, m_rules);
    if (adding) {
        const std::optional<CorrectionTarget::Existing> first = firstCorrection(in.challan, saved.ddSrNo);
        saved.docNo = takeDocNo();
        AddedShape shape{bound(rows.tran, true), bound(rows.rtran, true), {}, {}, {}};
        writeAdded(shape, nullptr, Keys{in.challan, saved.docNo, saved.ddSrNo, 1, Money(), {}},
                   first ? std::optional<qint64>(first->rowId) : std::nullopt);
    } else {
        saved.docNo = in.docNo;
        writeModification(target(in.challan, saved.ddSrNo, in.docNo), 0, nullptr, &rows.rtran);
    }
    // The regime flag lives on the deductee's own Tran row, and only where the screen asks for it.
    if (in.is115BacShown) {
        TypedStatement& flag = query(RegimeFlag);
        flag.bindText(0, in.is115Bac == L("Yes") ? L("Y") : L("N"));
        flag.bindText(1, saved.docNo);
        flag.run();
    }
    return saved;
}

// --- deletions ---

// An added row leaves Tran and RTran, and the later rows of the challan move down by one serial,
// in Tran and RTran, in serial order.
void CorrectionWriter::removeAdded(const QString& challan, qint64 serial, const QString& docNo)
{
    for (Query q : {DeleteTran, DeleteDocNo}) {
        TypedStatement& remove = query(q);
        remove.bindText(0, docNo);
        remove.run();
    }
    QList<QPair<qint64, QString>> later;
    TypedStatement& q = query(LaterSerials);
    q.bindText(0, challan);
    q.bindWhole(1, serial);
    while (q.next())
        later.append({RowIdOf(q.cell(0)), q.cell(1).variantText()});
    qint64 n = serial;
    for (const auto& [rowId, lineNo] : later) {
        TypedStatement& tran = query(TranSerial);
        tran.bindWhole(0, n);
        tran.bindWhole(1, rowId);
        tran.run();
        TypedStatement& rtran = query(RTranSerial);
        rtran.bindWhole(0, n);
        rtran.bindText(1, lineNo);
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
        TypedStatement& q = query(Corrections);
        q.bindWhole(0, found.serial);
        q.bindText(1, found.challan);
        const QByteArray docNo = found.docNo.toUtf8();
        while (q.next()) {
            added = added || TextIs(q.cell(1), "A");
            if (!over && !TextIs(q.cell(2), docNo.constData()))
                over = RowIdOf(q.cell(0));
        }
    }
    if (added) {
        removeAdded(found.challan, found.serial, found.docNo);
        return DeleteOutcome::RemovedAddedRow;
    }
    TypedStatement& clear = query(DeleteDocNo);
    clear.bindText(0, found.docNo);
    clear.run();
    const Keys keys{found.challan, found.docNo, found.serial, found.glcd, Money(), {}};
    if (extras && m_id.hasRemittanceFields()) {
        run(*prepared(L("RTran"), bound(DeletionRow(m_id, extras), true), over.has_value()), nullptr, keys, over);
    } else {
        std::unique_ptr<Statement>& statement = m_deletions[over ? 1 : 0];
        if (!statement)
            statement = prepared(L("RTran"), DeletionRow(m_id, std::nullopt), over.has_value());
        run(*statement, nullptr, keys, over);
    }
    if (m_rules.deletionKeepsCode && existing && !existing->status.isNull()) {
        TypedStatement& code = query(KeepCode);
        code.bindValue(0, existing->status);
        code.bindWhole(1, found.serial);
        code.bindText(2, found.challan);
        code.run();
    }
    return DeleteOutcome::MarkedDeleted;
}

void CorrectionWriter::undelete(const QString& challan, qint64 serial)
{
    TypedStatement& q = query(Undelete);
    q.bindWhole(0, serial);
    q.bindText(1, challan);
    q.run();
}

} // namespace mendora
