/*
 * Works out how much of a challan's deposit its deductees may take, how much they hold already and
 * the balance between, and checks whether the corrected interest and other allocations fit.
 * DbChallanLookups answers the database questions and keeps the last allocated sum it read, so a
 * second call for the same period runs no summing query. ComputeChallanAllocation joins
 * AllocatableAmount, which reads each part's Correction box before its Submitted box, with that
 * lookup.
 */
#include "challan/ChallanAllocation.h"
#include "deductee/DeducteeLookups.h"   // ChallanDeducteeTotal
#include "platform/Database.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

// Any Correction text wins over Submitted, even spaces or "0"; only an empty box falls back.
Money part(const QString& corrected, const QString& submitted)
{
    return BoxAmount(corrected.isEmpty() ? submitted : corrected);
}

} // namespace

Money DbChallanLookups::allocatedToDeductees(const QString& period)
{
    // A read for another period replaces the kept one; for the same period the kept sum is
    // returned unchanged.
    if (!m_read || m_read->period != period)
        m_read = AllocationRead{period, ChallanDeducteeTotal(m_db, period)};
    return m_read->allocated;
}

bool DbChallanLookups::isAddedChallan(const QString& period)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM RChallan WHERE Period = ? AND vAvoMode = 'A' LIMIT 1"), {period})
        .isValid();
}

bool DbChallanLookups::hasCorrectionRow(const QString& period)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM RChallan WHERE Period = ? LIMIT 1"), {period}).isValid();
}

QString ChallanNumberText(const QString& itemText) { return QString::number(ValInt64(itemText)); }

Money AllocatableAmount(const ChallanBoxes& b)
{
    const SubmittedChallan& s = b.submitted;
    const CorrectedChallan& c = b.corrected;
    const Money deposit = part(c.tds, s.tds) + part(c.surcharge, s.surcharge) + part(c.cess, s.cess)
                          + part(c.interest, s.interest) + part(c.others, s.others);
    return deposit - part(c.intAllocated, s.intAllocated) - part(c.othAllocated, s.othAllocated);
}

AllocationFigures ComputeChallanAllocation(ChallanLookups& lookups, const ChallanBoxes& boxes, const QString& itemText)
{
    AllocationFigures f;
    f.allocatable = AllocatableAmount(boxes);
    f.allocated = lookups.allocatedToDeductees(ChallanNumberText(itemText));
    f.balance = f.allocatable - f.allocated;
    return f;
}

bool AllocationFitsBalance(const ChallanBoxes& b, const ChallanRunningTotals& totals, const QString& shortStatus,
                           const Money& totalDeducted)
{
    const Money asked = BoxAmount(b.corrected.intAllocated) + BoxAmount(b.corrected.othAllocated);
    // Nothing asked, zero or negative, always fits.
    if (asked <= Money())
        return true;
    // With any status but empty or unmatched, only the submitted total counts: submitted 1000,
    // deducted 700, so 300 fits and 301 does not.
    if (!shortStatus.isEmpty() && shortStatus != QLatin1String("Challan Unmatched."))
        return totals.submitted - totalDeducted >= asked;
    // A zero corrected total falls back to the submitted total.
    const Money available = totals.corrected.isZero() ? totals.submitted - totalDeducted
                                                      : totals.corrected - totalDeducted;
    return asked <= available;
}

} // namespace mendora
