/*
 * Turns the deductee screen's values into the column lists written for a correction. RowsOf builds
 * the rtran row and, for an addition only, a tran row. DeletionRow builds the row that marks a
 * deduction deleted, and AsGivenValues moves literal values into a separate list that the columns
 * then refer to by place. The static CorrectionFields table maps each screen member to a column, a
 * kind and a gate, and FieldStored decides from the statement's identity and the rules whether a
 * gated column is written. Additions write blank amounts as 0 and blank texts as empty text, where
 * modifications write Null.
 */
#include "deductee/CorrectionRows.h"
#include "deductee/PickLists.h"
#include "platform/Text.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

using In = DeducteeScreenValues;

// The number of a box as the database takes it (leading number, 0 for none).
QVariant number(const QString& text) { return Val(text); }
// A blank box stores Null, any other text the value shown.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
// Null for a blank box; otherwise the leading number as number() reads it.
QVariant numberOrNull(const QString& text) { return text.isEmpty() ? QVariant() : number(text); }
// Any date that is not valid, including one left blank, stores Null.
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

} // namespace

void Append(Columns& row, const char* name, const QVariant& value, Source source)
{
    // The place is -1 until AsGivenValues, or DeletionRow's extras, give the column a position in
    // a value list.
    row.append({QString::fromLatin1(name), source, value, nullptr, -1});
}

void AppendKeys(Columns& row)
{
    // These four key columns carry no value, only their Source. Added rows and deletion rows both
    // begin with them.
    Append(row, "Glcd", QVariant(), Source::Glcd);
    Append(row, "Period", QVariant(), Source::Challan);
    Append(row, "DocNo", QVariant(), Source::DocNo);
    Append(row, "DDSrNo", QVariant(), Source::Serial);
}

namespace {

// The value a field of the screen stores.
QVariant FieldValue(const CorrectionField& f, const In& in, bool adding)
{
    // An entry with a date member is a date column; any other entry is read through its text
    // member, so each table entry must set one of the two.
    if (f.date)
        return dateOrNull((in.*f.date).valid());
    QString v = in.*f.text;
    switch (f.kind) {
    case FieldKind::UpperText:
        // Upper-cased, then stored exactly like a Text field.
        v = v.toUpper();
        [[fallthrough]];
    case FieldKind::Text:
        // When adding, a null string becomes an empty one so that AsGivenValues, which turns a
        // null string into Null, keeps it as empty text.
        return adding ? QVariant(v.isNull() ? QStringLiteral("") : v) : textOrNull(v);
    case FieldKind::Amount:
        // Example: a blank Amount box stores 0 when adding, because the number of empty text is 0,
        // and Null when modifying.
        return adding ? number(v) : numberOrNull(v);
    case FieldKind::TextOrNull:
    case FieldKind::Date:
        break;
    }
    // TextOrNull fields store Null for a blank box in both modes, unlike Text.
    return textOrNull(v);
}

void AppendField(Columns& row, const CorrectionField& f, const In& in, bool adding)
{
    // The column keeps a pointer to its table entry. The table is a function-local static, so the
    // pointer stays valid.
    row.append({QString::fromLatin1(f.column), Source::Field, FieldValue(f, in, adding), &f, -1});
}

void AppendFields(Columns& row, FieldGate gate, const DeducteeIdentity& id, const In& in, bool adding,
                  const CorrectionRules& rules)
{
    // Walks the table in order, so within each gate the columns come out in table order.
    for (const CorrectionField& f : CorrectionFields())
        if (f.gate == gate && FieldStored(f, id, rules))
            AppendField(row, f, in, adding);
}

} // namespace

CorrectionRows RowsOf(const DeducteeIdentity& id, const In& in, const CorrectionRules& rules)
{
    const bool adding = in.addMode;
    CorrectionRows rows;
    // Only an addition writes a tran row; a modification leaves rows.tran empty.
    if (adding) {
        Columns& t = rows.tran;
        // Glcd is the only key given a value here; DocNo, DDSrNo and Period carry just their
        // Source.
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
    // The stored amount is in.total, not the rTds box. In a modification, the rTds box only
    // decides between Null and that total.
    Append(v, "TdsAmt", adding ? number(in.total) : (in.rTds.isEmpty() ? QVariant() : number(in.total)),
           Source::TaxDeducted);
    AppendFields(v, FieldGate::Always, id, in, adding, rules);
    AppendFields(v, FieldGate::AdditionalDetails, id, in, adding, rules);
    // Adding always writes PaidCr: the book-entry text when its combo is enabled, otherwise "N". A
    // modification writes PaidCr only when the combo is enabled.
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
    // Emptiness is judged on the names shown, but the codes behind them are what gets stored.
    if (id.from(2013) && id.hasRemittanceFields()) {
        Append(v, "RNatureOfRemit", in.rNature.isEmpty() ? QVariant() : QVariant(in.rNatureCode));
        Append(v, "RCountryOfRemit", in.rCountry.isEmpty() ? QVariant() : QVariant(in.rCountryCode));
    }
    if (id.is26Q27QFrom2019Q2())
        Append(v, "RExcess1cr", textOrNull(in.rExcess1cr));
    if (id.is26Q27QFrom2020Q2()) {
        static const QStringList turnoverSections = {L("4NF"), L("BA1"), L("BA2"), L("BA3")};
        // Example: with RSection "BA2", a blank turnover box stores 0; with a section outside
        // these four, it stores Null.
        const QVariant blank = turnoverSections.contains(in.rSection) ? QVariant(0) : QVariant();
        Append(v, "RLess1Crore", in.rLess1Crore.isEmpty() ? blank : QVariant(in.rLess1Crore));
        Append(v, "RMore1Crore", in.rMore1Crore.isEmpty() ? blank : QVariant(in.rMore1Crore));
    }
    if (id.is27EQFrom2019Q2() && IsLiableToTdsSection(in.rSection)) {
        const bool liable = in.rLiableToTds == L("Y");
        // A modification always writes the liability answer, while an addition writes it only when
        // it is "Y". A blank answer is stored as "0".
        if (!adding || liable)
            Append(v, "RLiableToTDS", in.rLiableToTds.isEmpty() ? L("0") : in.rLiableToTds);
        // The challan serial and payment date are written only when liable, in both modes.
        if (liable) {
            Append(v, "RCHLNSrNo", in.rChallanSrNo.isEmpty() ? L("0") : in.rChallanSrNo);
            Append(v, "RChallanPymtDate", dateOrNull(in.rChallanPayDate.valid()));
        }
    }
    return rows;
}

// Moves each literal value (Constant, Field or TaxDeducted) into values and points the column at
// it by place; columns from other sources are left untouched. Example: with values empty, the
// columns [Glcd key, TdsAmt 500, PartyName ""] leave Glcd as it was, give TdsAmt place 0 and
// PartyName place 1, and make values [500, ""].
void AsGivenValues(Columns& columns, QList<QVariant>& values)
{
    for (WrittenColumn& c : columns) {
        if (c.source != Source::Constant && c.source != Source::Field && c.source != Source::TaxDeducted)
            continue;
        // Only a null QString counts as never set; an empty, non-null one stays empty text.
        const bool neverSet = c.value.typeId() == QMetaType::QString && static_cast<const QString*>(c.value.constData())->isNull();
        c.source = Source::Given;
        c.place = int(values.size());
        values.append(neverSet ? QVariant() : c.value);
        // Clears the column's own value, so the value now lives only in values.
        c.value = QVariant();
    }
}

Columns DeletionRow(bool extras)
{
    Columns v;
    AppendKeys(v);
    Append(v, "Mode", L("D"));
    // Each of the seven amounts is written as 0, and the deduction date as Null.
    for (const char* amount : {"DocAmt", "TdsRate", "GrossAmt", "SurAmt", "EduCess", "TdsAmt", "TaxAllot"})
        Append(v, amount, 0);
    Append(v, "DedDt", QVariant());
    if (extras) {
        int place = 0;
        // These get places 0 to 5 in this order, which must match the order ExtrasValues builds:
        // country, nature, email, contact, address, TIN.
        for (const char* column : {"RCountryOfRemit", "RNatureOfRemit", "REmailIdDeductee", "RContactDeductee",
                                   "RAddressDeductee", "RTINDeductee"})
            v.append({QString::fromLatin1(column), Source::Given, QVariant(), nullptr, place++});
    }
    return v;
}

QList<QVariant> ExtrasValues(const DeleteExtras& extras)
{
    QList<QVariant> values;
    for (const QString* text : {&extras.countryCode, &extras.natureCode, &extras.email, &extras.contact,
                                &extras.address, &extras.tin})
        values.append(text->isNull() ? QVariant() : QVariant(*text));
    return values;
}

// --- the fields ------------------------------------------------------------------------------------

const QList<CorrectionField>& CorrectionFields()
{
    using K = FieldKind;
    using G = FieldGate;
    // Built once, on first use. Its order is the order in which AppendFields writes columns, and
    // CorrectionFieldOf returns pointers into it.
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
    // Linear search that returns the first entry with that member, or nullptr when no entry has
    // it.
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
    // From2013 needs only the year. Remittance also needs remittance fields, the same test RowsOf
    // applies before writing the nature and country codes.
    case FieldGate::Remittance: return id.from(2013) && id.hasRemittanceFields();
    }
    // Reached only for a gate value outside the enum's four.
    return false;
}

} // namespace mendora
