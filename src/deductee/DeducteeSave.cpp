#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/PickLists.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <QSqlQuery>

namespace mendora {

namespace {

// The number of a box as the database takes it (leading number, 0 for none).
QVariant number(const QString& text) { return Val(text); }
// A blank box stores Null, any other text the value shown.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }
QVariant numberOrNull(const QString& text) { return text.isEmpty() ? QVariant() : number(text); }
QVariant dateOrNull(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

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

} // namespace

qint64 AddedDeducteeSerial(Database& db, const QString& challan, const AddSerialInputs& in)
{
    if (!in.importing)
        return NextDeducteeSerial(db, challan, in.listEmpty, in.fromDownloaded);
    // The rule of an empty list gives 1, or the expected line number of a downloaded challan
    // when that is higher: the previous serial plus 1 is raised to it the same way.
    return std::max(in.previous + 1, NextDeducteeSerial(db, challan, true, in.fromDownloaded));
}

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

SavedCorrection SaveDeducteeCorrection(Database& db, const DeducteeIdentity& id, const DeducteeScreenValues& in,
                                       const SaveRules& rules)
{
    Transaction t(db);
    const SavedCorrection saved = WriteDeducteeCorrection(db, id, in, rules);
    t.commit();
    return saved;
}

SavedCorrection WriteDeducteeCorrection(Database& db, const DeducteeIdentity& id, const DeducteeScreenValues& in,
                                        const SaveRules& rules)
{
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

    const CorrectionRows rows = CorrectionRowValues(id, in, rules, saved, existing.has_value());
    if (adding)
        db.insert(L("Tran"), rows.tran);
    // The regime flag lives on the deductee's own Tran row, and only where the screen asks for it.
    if (in.is115BacShown)
        db.execCount(L("UPDATE Tran SET Is115BAC = ? WHERE DocNo = ?"),
                     {in.is115Bac == L("Yes") ? L("Y") : L("N"), saved.docNo});
    WriteRTran(db, existing, rows.rtran);
    return saved;
}

CorrectionRows CorrectionRowValues(const DeducteeIdentity& id, const DeducteeScreenValues& in, const SaveRules& rules,
                                   const SavedCorrection& saved, bool replacing)
{
    const bool adding = in.addMode;
    CorrectionRows rows;
    if (adding)
        rows.tran = {{L("Glcd"), 1},
                     {L("DocNo"), saved.docNo},
                     {L("PartyName"), in.rName},
                     {L("DedDt"), dateOrNull(in.rDedDate.valid())},
                     {L("DDSrNo"), saved.ddSrNo},
                     {L("Period"), in.challan}};

    // Added rows store every column (blank amounts 0, blank texts ""); a modification stores Null
    // for a blank box, which keeps the filed value.
    auto text = [adding](const QString& v) { return adding ? QVariant(v.isNull() ? QStringLiteral("") : v) : textOrNull(v); };
    auto amount = [adding](const QString& v) { return adding ? number(v) : numberOrNull(v); };
    ColumnValues& v = rows.rtran;
    v = {{L("Glcd"), 1},
         {L("Period"), in.challan},
         {L("DocNo"), saved.docNo},
         {L("DDSrNo"), saved.ddSrNo},
         {L("Status"), in.rCode.isEmpty() ? QVariant() : QVariant(in.rCode)},   // a number column
         {L("DocAmt"), amount(in.rGross)},
         {L("DocDt"), dateOrNull(in.rPayDate.valid())},
         {L("TdsRate"), amount(in.rRate)},
         {L("GrossAmt"), amount(in.rTds)},
         {L("SurAmt"), amount(in.rSurcharge)},
         {L("EduCess"), amount(in.rCess)},
         {L("TdsAmt"), adding ? number(in.total) : (in.rTds.isEmpty() ? QVariant() : number(in.total))},
         {L("TaxAllot"), amount(in.rPaid)},
         {L("DedDt"), dateOrNull(in.rDedDate.valid())},
         {L("SplSection"), text(in.rReason)},
         {L("PartyName"), text(in.rName)},
         {L("Pan"), text(in.rPan.toUpper())},
         {L("PanRef"), text(in.rPanRef.toUpper())},
         {L("PostedTds"), amount(in.rPurchase)}};
    if (rules.additionalDetails)
        v.append(ColumnValues{{L("REmailIdDeductee"), text(in.rEmail)},
                  {L("RContactDeductee"), text(in.rContact)},
                  {L("RAddressDeductee"), text(in.rAddress)},
                  {L("RTINDeductee"), text(in.rTin)},
                  {L("IsRNRI_TCS"), text(in.rNri)},
                  {L("IsRPE_NRI_TCS"), text(in.rNriPe)}});
    if (adding)
        v.append({L("PaidCr"), in.rBookEntryEnabled ? text(in.rBookEntry) : QVariant(L("N"))});
    else if (in.rBookEntryEnabled)   // a blank combo stores the empty text, not Null
        v.append({L("PaidCr"), QVariant(in.rBookEntry.isNull() ? QStringLiteral("") : in.rBookEntry)});
    if (in.grossingUpShown)
        v.append({L("GrossingUp"), text(in.rGrossingUp)});
    if (adding)
        v.append({L("Mode"), L("A")});
    else if (!replacing)
        v.append({L("Mode"), L("U")});

    // Columns of the later layouts, each under its gate.
    if (id.from(2013)) {
        v.append({L("RSection"), textOrNull(in.rSection)});
        v.append({L("RCertNo"), textOrNull(in.rCertNo)});
        if (id.hasRemittanceFields()) {
            v.append({L("RItTdsRate"), textOrNull(in.rItTdsRate)});
            v.append({L("RNatureOfRemit"), in.rNature.isEmpty() ? QVariant() : QVariant(in.rNatureCode)});
            v.append({L("R15CA"), textOrNull(in.r15CA)});
            v.append({L("RCountryOfRemit"), in.rCountry.isEmpty() ? QVariant() : QVariant(in.rCountryCode)});
        }
    }
    if (id.is26Q27QFrom2019Q2())
        v.append({L("RExcess1cr"), textOrNull(in.rExcess1cr)});
    if (id.is26Q27QFrom2020Q2()) {
        static const QStringList turnoverSections = {L("4NF"), L("BA1"), L("BA2"), L("BA3")};
        const QVariant blank = turnoverSections.contains(in.rSection) ? QVariant(0) : QVariant();
        v.append({L("RLess1Crore"), in.rLess1Crore.isEmpty() ? blank : QVariant(in.rLess1Crore)});
        v.append({L("RMore1Crore"), in.rMore1Crore.isEmpty() ? blank : QVariant(in.rMore1Crore)});
    }
    if (id.is27EQFrom2019Q2() && IsLiableToTdsSection(in.rSection)) {
        const bool liable = in.rLiableToTds == L("Y");
        if (!adding || liable)
            v.append({L("RLiableToTDS"), in.rLiableToTds.isEmpty() ? L("0") : in.rLiableToTds});
        if (liable) {
            v.append({L("RCHLNSrNo"), in.rChallanSrNo.isEmpty() ? L("0") : in.rChallanSrNo});
            v.append({L("RChallanPymtDate"), dateOrNull(in.rChallanPayDate.valid())});
        }
    }
    return rows;
}

void RenumberDeductees(Database& db, const QString& challan, qint64 removedSerial)
{
    Transaction t(db);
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
    t.commit();
}

DeleteOutcome DeleteDeductee(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo,
                             const QString& docNo, const std::optional<DeleteExtras>& extras)
{
    Transaction t(db);
    const DeleteOutcome outcome = WriteDeletion(db, id, challan, ddSrNo, docNo, extras);
    t.commit();
    return outcome;
}

DeleteOutcome WriteDeletion(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo,
                            const QString& docNo, const std::optional<DeleteExtras>& extras)
{
    const bool added = db.firstRow(L("SELECT 1 FROM RTran WHERE DDSrNo = ? AND Period = ? AND Mode = 'A'"),
                                   {ddSrNo, challan}).has_value();
    if (added) {
        RemoveAddedDeductee(db, challan, ddSrNo, docNo);
        return DeleteOutcome::RemovedAddedRow;
    }
    db.execCount(L("DELETE FROM RTran WHERE DocNo = ?"), {docNo});
    WriteRTran(db, FindRTranRow(db, challan, ddSrNo), DeletionRowValues(id, challan, ddSrNo, docNo, extras));
    return DeleteOutcome::MarkedDeleted;
}

void RemoveAddedDeductee(Database& db, const QString& challan, qint64 ddSrNo, const QString& docNo)
{
    db.execCount(L("DELETE FROM Tran WHERE DocNo = ?"), {docNo});
    db.execCount(L("DELETE FROM RTran WHERE DocNo = ?"), {docNo});
    RenumberDeductees(db, challan, ddSrNo);
}

ColumnValues DeletionRowValues(const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo, const QString& docNo,
                               const std::optional<DeleteExtras>& extras)
{
    ColumnValues v = {{L("Glcd"), 1},        {L("Period"), challan},  {L("DocNo"), docNo},    {L("DDSrNo"), ddSrNo},
                      {L("Mode"), L("D")},   {L("DocAmt"), 0},        {L("TdsRate"), 0},      {L("GrossAmt"), 0},
                      {L("SurAmt"), 0},      {L("EduCess"), 0},       {L("TdsAmt"), 0},       {L("TaxAllot"), 0},
                      {L("DedDt"), QVariant()}};
    if (extras && id.hasRemittanceFields()) {
        v.append({L("RCountryOfRemit"), extras->countryCode});
        v.append({L("RNatureOfRemit"), extras->natureCode});
        v.append({L("REmailIdDeductee"), extras->email});
        v.append({L("RContactDeductee"), extras->contact});
        v.append({L("RAddressDeductee"), extras->address});
        v.append({L("RTINDeductee"), extras->tin});
    }
    return v;
}

std::optional<Money> DeletedRowAmount(Database& db, const QString& docNo)
{
    auto row = db.firstRow(L("SELECT COALESCE(b.TaxAllot, a.TaxAllot) AS Amount FROM Tran a"
                             " LEFT JOIN RTran b ON a.DocNo = b.DocNo WHERE a.DocNo = ?"),
                           {docNo});
    if (!row)
        return std::nullopt;
    return Money::fromVariant(row->value(L("Amount")));
}

void UndeleteDeductee(Database& db, const QString& challan, qint64 ddSrNo)
{
    Transaction t(db);
    db.exec(L("DELETE FROM RTran WHERE DDSrNo = ? AND Period = ?"), {ddSrNo, challan});
    t.commit();
}

std::optional<ValidationMessage> UndeleteRefusal(Database& db, const QString& challan, const QString& docNo)
{
    const Money filed = Money::fromVariantOrZero(db.scalar(L("SELECT TaxAllot FROM Tran WHERE DocNo = ?"), {docNo}));
    if (ChallanDeducteeTotal(db, challan) + filed <= ChallanAmount(db, challan))
        return std::nullopt;
    return ValidationMessage{L("TDS  Deposited for this challan has been Used for Other transactions."), kDefaultTitle,
                             MsgIcon::Critical, MsgButtons::Ok};
}

} // namespace mendora
