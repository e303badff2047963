/*
 * Wraps each of the correction writer's save, delete and undelete in a Transaction of its own,
 * where commit runs only after the writer call returns. Two queries go with them and change
 * nothing: the amount a deleted row would bring back, and whether the challan can still take that
 * amount.
 */
#include "deductee/DeducteeSave.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/PickLists.h"
#include "platform/Text.h"
#include "platform/Vb.h"

namespace mendora {

SavedCorrection SaveDeducteeCorrection(Database& db, const DeducteeIdentity& id, const DeducteeScreenValues& in,
                                       const CorrectionRules& rules)
{
    // commit is reached only when save returns, so a DbError thrown by the writer skips it.
    Transaction t(db);
    const SavedCorrection saved = CorrectionWriter(db, id, {}, rules).save(in);
    t.commit();
    return saved;
}

DeleteOutcome DeleteDeductee(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo,
                             const QString& docNo, const std::optional<DeleteExtras>& extras)
{
    Transaction t(db);
    CorrectionWriter writer(db, id);
    const DeleteOutcome outcome = writer.remove(writer.target(challan, ddSrNo, docNo), extras);
    t.commit();
    return outcome;
}

std::optional<Money> DeletedRowAmount(Database& db, const QString& challan, qint64 serial, const QString& docNo)
{
    // The LEFT JOIN keeps the filed row when it has no correction, and COALESCE then falls back to
    // the filed TaxAllot; with no Tran row at all, firstRow gives nothing.
    auto row = db.firstRow(L("SELECT COALESCE(b.TaxAllot, a.TaxAllot) AS Amount FROM Tran a"
                             " LEFT JOIN RTran b ON b.DocNo = a.DocNo AND b.Period = a.Period AND b.DDSrNo = a.DDSrNo"
                             " WHERE a.DocNo = ? AND a.Period = ? AND a.DDSrNo = ?"),
                           {docNo, challan, serial});
    if (!row)
        return std::nullopt;
    return Money::fromVariant(row->value(L("Amount")));
}

void UndeleteDeductee(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo)
{
    Transaction t(db);
    CorrectionWriter(db, id).undelete(challan, ddSrNo);
    t.commit();
}

std::optional<ValidationMessage> UndeleteRefusal(Database& db, const QString& challan, qint64 serial, const QString& docNo)
{
    const Money filed = Money::fromVariantOrZero(
        db.scalar(L("SELECT TaxAllot FROM Tran WHERE DocNo = ? AND Period = ? AND DDSrNo = ?"), {docNo, challan, serial}));
    // Worked case: the corrected total is 900 (the deleted row counts 0), the filed amount is 100
    // and the challan is 1000; 1000 <= 1000, so the undelete may go on. A filed amount of 150
    // gives 1050 and the refusal. A Null filed TaxAllot counts 0.
    if (ChallanDeducteeTotal(db, challan) + filed <= ChallanAmount(db, challan))
        return std::nullopt;
    return ValidationMessage{L("TDS  Deposited for this challan has been Used for Other transactions."), kDefaultTitle,
                             MsgIcon::Critical, MsgButtons::Ok};
}

} // namespace mendora
