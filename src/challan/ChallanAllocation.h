#pragma once
// How much of a challan's deposit is left for its deductees, and whether the corrected interest
// and other amounts allocated fit in what the deductees leave.
#include "challan/ChallanFields.h"
#include "platform/Money.h"
#include <QString>
#include <optional>

namespace mendora {

class Database;

// What the challan editor's rules read from the working database; every value is bound.
class ChallanLookups {
public:
    virtual ~ChallanLookups() = default;
    // Amount allocated to the challan's deductee rows with every correction made so far.
    virtual Money allocatedToDeductees(const QString& period) = 0;
    // The challan was added in this correction (its RChallan row has vAvoMode "A").
    virtual bool isAddedChallan(const QString& period) = 0;
    // The challan has an RChallan row.
    virtual bool hasCorrectionRow(const QString& period) = 0;
};

// A challan's allocated amount as one gesture read it (summing a large challan's rows is its
// dearest step, so a step that follows in the same gesture reuses it).
struct AllocationRead {
    QString period;
    Money allocated;
};

class DbChallanLookups : public ChallanLookups {
public:
    // known: the amount this gesture has already read, when no deductee row has changed since.
    explicit DbChallanLookups(Database& db, std::optional<AllocationRead> known = std::nullopt)
        : m_db(db), m_read(std::move(known)) {}
    Money allocatedToDeductees(const QString& period) override;
    bool isAddedChallan(const QString& period) override;
    bool hasCorrectionRow(const QString& period) override;
    // The last allocated amount read (or given).
    const std::optional<AllocationRead>& allocationRead() const { return m_read; }
private:
    Database& m_db;
    std::optional<AllocationRead> m_read;
};

// The challan number of a list item as the queries take it: its whole number in plain digits.
QString ChallanNumberText(const QString& itemText);

// The deposit less the interest and other amounts allocated. Each part counts its Correction
// box when that holds any text ("0" included), else its Submitted box; the fee is no part.
Money AllocatableAmount(const ChallanBoxes& boxes);

struct AllocationFigures {
    Money allocatable;   // txtTotAmt
    Money allocated;     // txtTotDed
    Money balance;       // txtBal
};
// The three figures of the totals frame for the selected challan (itemText: the list item's text).
AllocationFigures ComputeChallanAllocation(ChallanLookups& lookups, const ChallanBoxes& boxes, const QString& itemText);

// Whether the corrected interest and other amounts allocated fit in the challan's balance.
// shortStatus: lblChallanMatchingIndicatorS; totalDeducted: txtTotDed as shown now.
bool AllocationFitsBalance(const ChallanBoxes& boxes, const ChallanRunningTotals& totals, const QString& shortStatus,
                           const Money& totalDeducted);

} // namespace mendora
