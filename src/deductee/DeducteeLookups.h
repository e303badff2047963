#pragma once
// What the validation of a deductee correction reads from the working database, behind a small
// interface so that the rules can be tested with plain values. DbDeducteeLookups implements it
// over the working database.
#include "platform/Money.h"
#include <QString>
#include <optional>

namespace mendora {

class Database;

// The filed deductee row when Form 26A has been submitted for its PAN (Tran.UpdMode "F").
struct Form26ALockedRow {
    QString pan;        // Tran.Pan
    QString tdsAmt;     // Tran.TdsAmt as text
};

class DeducteeLookups {
public:
    virtual ~DeducteeLookups() = default;
    // An RTran row with Mode "A" for the serial within the challan (the row was added earlier).
    virtual bool isAddedRow(const QString& ddSrNo, const QString& period) = 0;
    // Tax deposited of the filed row now: the corrected TaxAllot, else the filed one (by DocNo);
    // nullopt when there is no row or both are Null.
    virtual std::optional<Money> currentTaxDeposited(const QString& docNo) = 0;
    // Tran.IsPanValid of the row with this serial, challan and PAN; nullopt for no row or Null.
    virtual std::optional<bool> filedPanValid(const QString& ddSrNo, const QString& period, const QString& pan) = 0;
    // Amount paid as per the challan's deductee rows after corrections (Nulls count 0).
    virtual Money deducteeTotal(const QString& period) = 0;
    // Revised-else-filed tax, surcharge, cess, interest and other amounts of the challan less the
    // interest and other amounts allocated; nullopt when the challan has no row, 0 when a part is Null.
    virtual std::optional<Money> allocatableAmount(const QString& period) = 0;
    // The challan holds rows added in the correction (RTran Mode "A").
    virtual bool challanHasAddedRows(const QString& period) = 0;
    // The nature of remittance is in RemittNatureNew.
    virtual bool natureInNewList(const QString& nature) = 0;
    // The corrected challan row (RChallan) exists and is a nil challan (NilChln "Y").
    virtual bool isNilChallan(const QString& period) = 0;
    // The filed row of the serial and challan when it is locked by Form 26A.
    virtual std::optional<Form26ALockedRow> form26ALockedRow(const QString& ddSrNo, const QString& period) = 0;
    // Deductor type letter: RParameter.status, or Parameter.status when there is no corrected row.
    virtual QString deductorStatus() = 0;
};

// The challan totals that the deductee list shows and the validation recomputes.
// Amount paid as per the challan's deductee rows after corrections (txtTotDed): each filed row of
// the challan at its corrected (else filed) amount when updated, nothing when deleted, the added
// row's amount for an added row's placeholder, else its filed amount; Null amounts count 0.
Money ChallanDeducteeTotal(Database& db, const QString& period);
// The same total in two parts that can be read at once, each on a connection of its own: the
// rows whose DocNo sorts before `split`, with the rows without a DocNo; and the others.
Money ChallanDeducteeTotalBefore(Database& db, const QString& period, const QVariant& split);
Money ChallanDeducteeTotalFrom(Database& db, const QString& period, const QVariant& split);
// A DocNo that splits the challan's rows with a DocNo near the middle, for the two parts above;
// nothing when `rows` (about the challan's count of rows) is too few to split.
std::optional<QVariant> ChallanDocNoSplit(Database& db, const QString& period, qint64 rows);
// Allocatable amount (txtAllocateAmt): revised-else-filed tax + surcharge + cess + interest + others
// - interest allocated - others allocated; nullopt without a Challan row, 0 when a part is Null on
// both sides.
std::optional<Money> ChallanAllocatableAmount(Database& db, const QString& period);

class DbDeducteeLookups : public DeducteeLookups {
public:
    explicit DbDeducteeLookups(Database& db) : m_db(db) {}
    bool isAddedRow(const QString& ddSrNo, const QString& period) override;
    std::optional<Money> currentTaxDeposited(const QString& docNo) override;
    std::optional<bool> filedPanValid(const QString& ddSrNo, const QString& period, const QString& pan) override;
    Money deducteeTotal(const QString& period) override;
    std::optional<Money> allocatableAmount(const QString& period) override;
    bool challanHasAddedRows(const QString& period) override;
    bool natureInNewList(const QString& nature) override;
    bool isNilChallan(const QString& period) override;
    std::optional<Form26ALockedRow> form26ALockedRow(const QString& ddSrNo, const QString& period) override;
    QString deductorStatus() override;

private:
    Database& m_db;
};

} // namespace mendora
