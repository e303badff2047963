#include "deductee/CorrectionWriter.h"
#include "deductee/PickLists.h"
#include "platform/Money.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <QHash>
#include <QSqlQuery>
#include <cstring>
#include <unordered_map>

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
enum class Source { Constant, Field, Challan, DocNo, Serial, TaxDeducted };
struct RowColumn {
    QString name;
    QVariant value;   // the value stored (for a workbook row: the value of a blank, or the constant)
    Source source = Source::Constant;
    const CorrectionField* field = nullptr;
};
using RowColumns = QList<RowColumn>;

void Append(RowColumns& row, const char* name, const QVariant& value, Source source = Source::Constant)
{
    row.append({QString::fromLatin1(name), value, source, nullptr});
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

void AppendField(RowColumns& row, const CorrectionField& f, const In& in, bool adding)
{
    row.append({QString::fromLatin1(f.column), FieldValue(f, in, adding), Source::Field, &f});
}

void AppendFields(RowColumns& row, FieldGate gate, const DeducteeIdentity& id, const In& in, bool adding,
                  const SaveRules& rules)
{
    for (const CorrectionField& f : CorrectionFields())
        if (f.gate == gate && FieldStored(f, id, rules))
            AppendField(row, f, in, adding);
}

struct CorrectionRows {
    RowColumns tran;    // the placeholder row of an added deductee; none for a modification
    RowColumns rtran;   // the correction row
};

// What a correction stores: each column with its value and where the value comes from.
// `replacing`: the row goes over a correction the deductee has already.
CorrectionRows RowsOf(const DeducteeIdentity& id, const In& in, const SaveRules& rules, const SavedCorrection& saved,
                      bool replacing)
{
    const bool adding = in.addMode;
    CorrectionRows rows;
    if (adding) {
        RowColumns& t = rows.tran;
        Append(t, "Glcd", 1);
        Append(t, "DocNo", saved.docNo, Source::DocNo);
        // The placeholder takes the name as the box holds it.
        t.append({L("PartyName"), in.rName, Source::Field, CorrectionFieldOf(&In::rName)});
        AppendField(t, *CorrectionFieldOf(&In::rDedDate), in, adding);
        Append(t, "DDSrNo", saved.ddSrNo, Source::Serial);
        Append(t, "Period", in.challan, Source::Challan);
    }

    // Added rows store every column (blank amounts 0, blank texts ""); a modification stores Null
    // for a blank box, which keeps the filed value.
    auto text = [adding](const QString& v) { return adding ? QVariant(v.isNull() ? QStringLiteral("") : v) : textOrNull(v); };
    RowColumns& v = rows.rtran;
    Append(v, "Glcd", 1);
    Append(v, "Period", in.challan, Source::Challan);
    Append(v, "DocNo", saved.docNo, Source::DocNo);
    Append(v, "DDSrNo", saved.ddSrNo, Source::Serial);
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
    else if (!replacing)
        Append(v, "Mode", L("U"));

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
RowColumns DeletionRow(const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo, const QString& docNo,
                       const std::optional<DeleteExtras>& extras)
{
    RowColumns v;
    Append(v, "Glcd", 1);
    Append(v, "Period", challan, Source::Challan);
    Append(v, "DocNo", docNo, Source::DocNo);
    Append(v, "DDSrNo", ddSrNo, Source::Serial);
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

ColumnValues ValuesOf(const RowColumns& row)
{
    ColumnValues values;
    values.reserve(row.size());
    for (const RowColumn& c : row)
        values.append({c.name, c.value});
    return values;
}

QStringList NamesOf(const RowColumns& row)
{
    QStringList names;
    for (const RowColumn& c : row)
        names.append(c.name);
    return names;
}

// Writes the columns into the row found by rowid, or a new row.
void WriteRTran(Database& db, std::optional<qint64> rowId, const ColumnValues& values)
{
    if (rowId)
        db.update(L("RTran"), values, L("rowid = ?"), {*rowId});
    else
        db.insert(L("RTran"), values);
}

std::optional<qint64> FindRTranRow(Database& db, const QString& challan, qint64 ddSrNo)
{
    QVariant v = db.scalar(L("SELECT rowid FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid LIMIT 1"),
                           {ddSrNo, challan});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toLongLong();
}

// The later rows of the challan move down by one serial, in Tran and RTran, in serial order.
void RenumberDeductees(Database& db, const QString& challan, qint64 removedSerial)
{
    QList<QPair<qint64, QString>> later;
    QSqlQuery q = db.exec(L("SELECT rowid, DocNo FROM Tran WHERE Period = ? AND DDSrNo > ? ORDER BY DDSrNo, rowid"),
                          {challan, removedSerial});
    while (q.next())
        later.append({q.value(0).toLongLong(), q.value(1).toString()});
    qint64 n = removedSerial;
    for (const auto& [rowId, docNo] : later) {
        db.exec(L("UPDATE Tran SET DDSrNo = ? WHERE rowid = ?"), {n, rowId});
        db.exec(L("UPDATE RTran SET DDSrNo = ? WHERE DocNo = ?"), {n, docNo});
        ++n;
    }
}

// An added row leaves Tran and RTran and the challan's later serials close up.
void RemoveAddedDeductee(Database& db, const QString& challan, qint64 ddSrNo, const QString& docNo)
{
    db.execCount(L("DELETE FROM Tran WHERE DocNo = ?"), {docNo});
    db.execCount(L("DELETE FROM RTran WHERE DocNo = ?"), {docNo});
    RenumberDeductees(db, challan, ddSrNo);
}

// A value of a workbook row, bound by its type: an added row stores an amount as a number, a
// modification as the amount.
void BindGiven(TypedStatement& statement, int k, const QVariant& value, bool amountAsNumber)
{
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

bool FieldStored(const CorrectionField& field, const DeducteeIdentity& id, const SaveRules& rules)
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

// --- the statements of a run of workbook rows -----------------------------------------------------------

struct CorrectionWriter::Bulk {
    Bulk(Database& db, const DeducteeIdentity& id, QList<GivenColumn> given, const ModifyRules& rules)
        : db(db), id(id), columns(std::move(given)), rules(rules)
    {
        for (qsizetype k = 0; k < columns.size(); ++k) {
            const CorrectionField* f = columns[k].field;
            if (!f)
                continue;
            if (columns[k].column.isEmpty())
                columns[k].column = QString::fromLatin1(f->column);
            if (f->text == &In::rSection)
                sectionPlace = int(k);
            if (f->text == &In::rTds || f->text == &In::rSurcharge || f->text == &In::rCess)
                taxPlaces.append(int(k));
        }
    }

    Database& db;
    const DeducteeIdentity& id;
    QList<GivenColumn> columns;
    ModifyRules rules;
    int sectionPlace = -1;
    QList<int> taxPlaces;

    // The serial of the next row added to the challan. The challan's Tran rows end below it and
    // only this writer adds any within the run, so no Tran row holds it.
    struct NextSerial {
        qint64 serial = 0;
        // RTran holds rows of the challan from the first serial handed out on (none but its own
        // as a rule): each added row then looks for one at its serial.
        bool correctionsAbove = false;
    };
    QHash<QString, NextSerial> nextSerials;
    qint64 nextDocNo = -1;

    // The statements of an added row, by the section (which decides some columns the save fills):
    // for each column where its value comes from, the constants bound once.
    struct Column {
        Source source = Source::Constant;
        int place = -1;   // Source::Field given by the workbook: its place in `columns`
        QVariant blank;   // the value of a blank (and of a constant)
    };
    struct AddedShape {
        QList<Column> tranColumns, rtranColumns;
        QStringList rtranNames;
        std::unique_ptr<TypedInsert> tran, rtran;
        std::unique_ptr<TypedStatement> over;   // the RTran row written over a correction at the serial
    };
    QHash<QString, std::shared_ptr<AddedShape>> addedShapes;
    QList<Column> deletionColumns;
    std::unique_ptr<TypedStatement> target, correctionAt, deleteRow, deleteDocNo, corrections, keepCode, deletion,
        deletionOver;
    std::unordered_map<quint64, std::unique_ptr<TypedStatement>> modifications;

    QList<Column> columnsOf(const RowColumns& row) const
    {
        QList<Column> out;
        for (const RowColumn& c : row) {
            Column column{c.source, -1, c.value};
            if (c.source == Source::Field) {
                column.source = Source::Constant;
                for (qsizetype k = 0; k < columns.size(); ++k)
                    if (columns[k].field == c.field) {
                        column.source = Source::Field;
                        column.place = int(k);
                    }
            }
            out.append(column);
        }
        return out;
    }
    static void bindConstants(TypedStatement& statement, const QList<Column>& columns)
    {
        for (qsizetype k = 0; k < columns.size(); ++k)
            if (columns[k].source == Source::Constant)
                statement.bindValue(int(k), columns[k].blank);
    }
    struct Keys {
        const QString& challan;
        const QString& docNo;
        qint64 serial;
        Money taxDeducted;
    };
    void bindRow(TypedStatement& statement, const QList<Column>& columns, const GivenValues* row, const Keys& keys)
    {
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const Column& c = columns[i];
            const int k = int(i);
            switch (c.source) {
            case Source::Constant:
                break;
            case Source::Field:
                if (row->given & (1u << c.place))
                    BindGiven(statement, k, row->values[c.place], true);
                else
                    statement.bindValue(k, c.blank);
                break;
            case Source::Challan:
                statement.bindText(k, keys.challan);
                break;
            case Source::DocNo:
                statement.bindText(k, keys.docNo);
                break;
            case Source::Serial:
                statement.bindWhole(k, keys.serial);
                break;
            case Source::TaxDeducted:
                statement.bindNumber(k, keys.taxDeducted.toDouble());
                break;
            }
        }
    }

    AddedShape& addedShape(const QString& section)
    {
        auto it = addedShapes.find(section);
        if (it != addedShapes.end())
            return **it;
        In blank;
        blank.addMode = true;
        blank.rSection = section;
        const CorrectionRows rows = RowsOf(id, blank, kNewerEditorSave, SavedCorrection{}, false);
        auto shape = std::make_unique<AddedShape>();
        shape->tranColumns = columnsOf(rows.tran);
        shape->rtranColumns = columnsOf(rows.rtran);
        shape->rtranNames = NamesOf(rows.rtran);
        shape->tran = std::make_unique<TypedInsert>(db, L("Tran"), NamesOf(rows.tran));
        shape->rtran = std::make_unique<TypedInsert>(db, L("RTran"), shape->rtranNames);
        bindConstants(*shape->tran, shape->tranColumns);
        bindConstants(*shape->rtran, shape->rtranColumns);
        return **addedShapes.insert(section, std::move(shape));
    }

    NextSerial& nextSerial(const QString& challan)
    {
        auto it = nextSerials.find(challan);
        if (it == nextSerials.end()) {
            NextSerial next;
            next.serial = NextDeducteeSerial(db, challan, false, false);
            next.correctionsAbove =
                db.firstRow(L("SELECT 1 FROM RTran WHERE Period = ? AND DDSrNo >= ?"), {challan, next.serial}).has_value();
            it = nextSerials.insert(challan, next);
        }
        return *it;
    }

    QString takeDocNo()
    {
        if (nextDocNo < 0)
            nextDocNo = qint64(Val(NextDocNo(db)));
        return QString::number(nextDocNo++);
    }

    // "UPDATE RTran SET <columns> WHERE rowid = ?": the row id is the last parameter.
    std::unique_ptr<TypedStatement> updateByRowId(const QStringList& names)
    {
        QStringList sets;
        for (const QString& c : names)
            sets.append(SqlName(c) + L(" = ?"));
        return std::make_unique<TypedStatement>(db, L("RTran"),
                                                QStringLiteral("UPDATE RTran SET %1 WHERE rowid = ?").arg(sets.join(L(", "))),
                                                names + QStringList{QString()});
    }

    TypedStatement& kept(std::unique_ptr<TypedStatement>& statement, const char* sql, const QStringList& parameters)
    {
        if (!statement)
            statement = std::make_unique<TypedStatement>(db, L("RTran"), QString::fromLatin1(sql), parameters);
        return *statement;
    }

    // The first correction row of the challan's serial; nothing when there is none.
    std::optional<qint64> correctionRowAt(const QString& challan, qint64 serial)
    {
        TypedStatement& q = kept(correctionAt, "SELECT rowid FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid LIMIT 1",
                                 {QString(), QString()});
        q.bindWhole(0, serial);
        q.bindText(1, challan);
        std::optional<qint64> rowId;
        if (q.next())
            rowId = RowIdOf(q.cell(0));
        q.reset();
        return rowId;
    }

    // The statements of a modification by the values it gives: the new correction row, and the
    // row written over an earlier correction (with or without the mode).
    TypedStatement& modification(quint32 given, bool insert, bool withMode)
    {
        const quint64 key = quint64(given) << 2 | (insert ? 2 : 0) | (withMode ? 1 : 0);
        std::unique_ptr<TypedStatement>& statement = modifications[key];
        if (statement)
            return *statement;
        QStringList names = {L("Glcd"), L("Period"), L("DocNo"), L("DDSrNo")};
        for (qsizetype k = 0; k < columns.size(); ++k)
            if (given & (1u << k))
                names.append(columns[k].column);
        if (insert) {
            if (rules.keepsDeletedCode) {
                names.append({L("Status"), L("Mode"), L("PaidCr")});
                statement = std::make_unique<TypedInsert>(db, L("RTran"), names);
                statement->bindText(int(names.size()) - 2, L("U"));
                statement->bindText(int(names.size()) - 1, L("N"));
            } else {
                names.append(L("Mode"));
                statement = std::make_unique<TypedInsert>(db, L("RTran"), names);
                statement->bindText(int(names.size()) - 1, L("U"));
            }
        } else {
            if (withMode)
                names.append(L("Mode"));
            statement = updateByRowId(names);
            if (withMode)
                statement->bindText(int(names.size()) - 1, L("U"));
        }
        statement->bindWhole(0, 1);
        return *statement;
    }
    // Binds the key columns and the values written; returns the next parameter.
    int bindModified(TypedStatement& statement, quint32 written, const GivenValues& row, const QString& challan,
                     const QString& docNo, qint64 serial)
    {
        statement.bindText(1, challan);
        statement.bindText(2, docNo);
        statement.bindWhole(3, serial);
        int k = 4;
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (!(written & (1u << c)))
                continue;
            if (row.given & (1u << c))
                BindGiven(statement, k++, row.values[c], false);
            else
                statement.bindNull(k++);
        }
        return k;
    }
};

// --- the writer ----------------------------------------------------------------------------------------

CorrectionWriter::CorrectionWriter(Database& db, const DeducteeIdentity& id, QList<GivenColumn> columns,
                                   const ModifyRules& modifyRules)
    : m_db(db), m_id(id), m_bulk(std::make_unique<Bulk>(db, id, std::move(columns), modifyRules))
{}

CorrectionWriter::~CorrectionWriter() = default;

SavedCorrection CorrectionWriter::save(const DeducteeScreenValues& in, const SaveRules& rules)
{
    Database& db = m_db;
    const bool adding = in.addMode;
    SavedCorrection saved;
    saved.ddSrNo = adding ? in.newSerial : qint64(Val(in.ddSrNo));
    if (!adding && in.docNo.isEmpty())
        throw DbError(QStringLiteral("Deductee %1 of challan %2 has no line number (DocNo); its correction cannot be "
                                     "tied to it.").arg(saved.ddSrNo).arg(in.challan));
    // A serial already held by a Tran row of the challan would leave the correction without a
    // placeholder of its own.
    if (adding && db.firstRow(L("SELECT 1 FROM Tran WHERE Period = ? AND DDSrNo = ?"), {in.challan, saved.ddSrNo}))
        throw DbError(QStringLiteral("Serial %1 is already taken in challan %2; the new deductee was not stored.")
                          .arg(saved.ddSrNo).arg(in.challan));
    const std::optional<qint64> existing = FindRTranRow(db, in.challan, saved.ddSrNo);
    saved.docNo = !adding ? in.docNo : in.newDocNo.isEmpty() ? NextDocNo(db) : in.newDocNo;

    const CorrectionRows rows = RowsOf(m_id, in, rules, saved, existing.has_value());
    if (adding)
        db.insert(L("Tran"), ValuesOf(rows.tran));
    // The regime flag lives on the deductee's own Tran row, and only where the screen asks for it.
    if (in.is115BacShown)
        db.execCount(L("UPDATE Tran SET Is115BAC = ? WHERE DocNo = ?"),
                     {in.is115Bac == L("Yes") ? L("Y") : L("N"), saved.docNo});
    WriteRTran(db, existing, ValuesOf(rows.rtran));
    return saved;
}

DeleteOutcome CorrectionWriter::remove(const QString& challan, qint64 ddSrNo, const QString& docNo,
                                       const std::optional<DeleteExtras>& extras)
{
    const bool added = m_db.firstRow(L("SELECT 1 FROM RTran WHERE DDSrNo = ? AND Period = ? AND Mode = 'A'"),
                                     {ddSrNo, challan}).has_value();
    if (added) {
        RemoveAddedDeductee(m_db, challan, ddSrNo, docNo);
        return DeleteOutcome::RemovedAddedRow;
    }
    m_db.execCount(L("DELETE FROM RTran WHERE DocNo = ?"), {docNo});
    WriteRTran(m_db, FindRTranRow(m_db, challan, ddSrNo), ValuesOf(DeletionRow(m_id, challan, ddSrNo, docNo, extras)));
    return DeleteOutcome::MarkedDeleted;
}

CorrectionTarget CorrectionWriter::target(const QString& challan, qint64 serial)
{
    // One statement, prepared once: it runs for most rows of a workbook.
    TypedStatement& q = m_bulk->kept(m_bulk->target,
                                     "SELECT t.DocNo, r.rowid, r.Mode, r.Status FROM Tran t"
                                     " LEFT JOIN RTran r ON r.rowid = (SELECT rowid FROM RTran WHERE DDSrNo = t.DDSrNo"
                                     " AND Period = t.Period ORDER BY rowid LIMIT 1)"
                                     " WHERE t.DDSrNo = ? AND t.Period = ? ORDER BY t.rowid LIMIT 1",
                                     {QString(), QString()});
    q.bindWhole(0, serial);
    q.bindText(1, challan);
    CorrectionTarget t;
    if (q.next()) {
        t.docNo = q.cell(0).variantText();
        const DbValue rowId = q.cell(1);
        if (!rowId.isNull())
            t.existing = CorrectionTarget::Existing{RowIdOf(rowId), q.cell(2).variantText(), q.cell(3).variant()};
    }
    q.reset();
    return t;
}

SavedCorrection CorrectionWriter::add(const QString& challan, const GivenValues& row)
{
    Bulk& b = *m_bulk;
    QString section;
    if (b.sectionPlace >= 0 && (row.given & (1u << b.sectionPlace)))
        section = row.values[b.sectionPlace].toString();
    Money taxDeducted;
    for (int k : std::as_const(b.taxPlaces))
        if (row.given & (1u << k))
            taxDeducted += row.values[k].value<Money>();
    Bulk::NextSerial& next = b.nextSerial(challan);
    SavedCorrection saved{b.takeDocNo(), next.serial++};
    const Bulk::Keys keys{challan, saved.docNo, saved.ddSrNo, taxDeducted};
    Bulk::AddedShape& shape = b.addedShape(section);
    b.bindRow(*shape.tran, shape.tranColumns, &row, keys);
    shape.tran->run();
    const std::optional<qint64> over = next.correctionsAbove ? b.correctionRowAt(challan, saved.ddSrNo) : std::nullopt;
    if (over) {
        if (!shape.over) {
            shape.over = b.updateByRowId(shape.rtranNames);
            Bulk::bindConstants(*shape.over, shape.rtranColumns);
        }
        b.bindRow(*shape.over, shape.rtranColumns, &row, keys);
        shape.over->bindInteger(int(shape.rtranColumns.size()), *over);
        shape.over->run();
    } else {
        b.bindRow(*shape.rtran, shape.rtranColumns, &row, keys);
        shape.rtran->run();
    }
    return saved;
}

void CorrectionWriter::modify(const CorrectionTarget& found, const QString& challan, qint64 serial, const GivenValues& row)
{
    Bulk& b = *m_bulk;
    const quint32 all = b.columns.size() >= 32 ? ~0u : (1u << b.columns.size()) - 1;
    const quint32 written = b.rules.blankKeeps ? row.given : all;
    const CorrectionTarget::Existing* existing = found.existing ? &*found.existing : nullptr;
    QVariant status;
    if (existing && existing->mode == u"D") {
        // Modified again after a deletion: the deletion's zero amounts are no correction to keep.
        TypedStatement& remove = b.kept(b.deleteRow, "DELETE FROM RTran WHERE rowid = ?", {QString()});
        remove.bindInteger(0, existing->rowId);
        remove.run();
        status = existing->status;
        existing = nullptr;
    }
    if (existing) {
        // An added deductee stays added.
        const bool withMode = b.rules.markOver && existing->mode != u"A";
        TypedStatement& update = b.modification(written, false, withMode);
        update.bindInteger(b.bindModified(update, written, row, challan, found.docNo, serial) + (withMode ? 1 : 0),
                           existing->rowId);
        update.run();
    } else {
        TypedStatement& insert = b.modification(written, true, true);
        const int k = b.bindModified(insert, written, row, challan, found.docNo, serial);
        if (b.rules.keepsDeletedCode)
            insert.bindValue(k, status);
        insert.run();
    }
}

bool CorrectionWriter::markDeleted(const CorrectionTarget& found, const QString& challan, qint64 serial)
{
    Bulk& b = *m_bulk;
    const std::optional<CorrectionTarget::Existing>& existing = found.existing;
    if (existing && existing->mode == u"A")
        return false;
    // The corrections at the serial, in the order they were stored: with none (the first is the
    // one found) the deletion row is new; otherwise it goes over the first that the deletion
    // leaves, and an added one among them takes the deductee away.
    bool added = false;
    std::optional<qint64> over;
    if (existing) {
        TypedStatement& q = b.kept(b.corrections, "SELECT rowid, Mode, DocNo FROM RTran WHERE DDSrNo = ? AND Period = ? ORDER BY rowid",
                                   {QString(), QString()});
        q.bindWhole(0, serial);
        q.bindText(1, challan);
        const QByteArray docNo = found.docNo.toUtf8();
        while (q.next()) {
            added = added || TextIs(q.cell(1), "A");
            if (!over && !TextIs(q.cell(2), docNo.constData()))
                over = RowIdOf(q.cell(0));
        }
    }
    if (added) {
        RemoveAddedDeductee(m_db, challan, serial, found.docNo);
    } else {
        TypedStatement& clear = b.kept(b.deleteDocNo, "DELETE FROM RTran WHERE DocNo = ?", {QString()});
        clear.bindText(0, found.docNo);
        clear.run();
        std::unique_ptr<TypedStatement>& statement = over ? b.deletionOver : b.deletion;
        if (!statement) {
            const RowColumns row = DeletionRow(m_id, QString(), 0, QString(), std::nullopt);
            b.deletionColumns = b.columnsOf(row);
            statement = over ? b.updateByRowId(NamesOf(row)) : std::make_unique<TypedInsert>(m_db, L("RTran"), NamesOf(row));
            Bulk::bindConstants(*statement, b.deletionColumns);
        }
        b.bindRow(*statement, b.deletionColumns, nullptr, Bulk::Keys{challan, found.docNo, serial, Money()});
        if (over)
            statement->bindInteger(int(b.deletionColumns.size()), *over);
        statement->run();
    }
    if (existing && !existing->status.isNull()) {
        TypedStatement& code = b.kept(b.keepCode, "UPDATE RTran SET Status = ? WHERE DDSrNo = ? AND Period = ?",
                                      {QString(), QString(), QString()});
        code.bindValue(0, existing->status);
        code.bindWhole(1, serial);
        code.bindText(2, challan);
        code.run();
    }
    return true;
}

} // namespace mendora
