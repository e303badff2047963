#pragma once
// What the selection of a challan shows besides the filed values: the matching status at the tax
// department, the buttons and labels that follow from it, the stored correction of the challan
// and the department's figures of pending balance and deductee annexure amount.
#include "challan/ChallanFields.h"
#include "platform/Database.h"
#include "platform/Money.h"
#include "session/StatementPeriod.h"
#include <QString>
#include <optional>

namespace mendora {

// The status that a matching indicator of a downloaded statement stands for.
struct MatchingStatus {
    QString longText;    // lblChallanMatchingIndicator
    QString shortText;   // lblChallanMatchingIndicatorS
    bool matched = false;          // m_ChallanMatched: only the section and the allocated amounts may change
    bool blocksDelete = false;     // the department knows the challan: it cannot be deleted
};
// "M", "P" and "O" count as matched; any other non-empty text as unmatched; "" as no status.
// Case matters. The older window words the "M" and unmatched statuses its own way.
MatchingStatus MatchingStatusOf(const QString& indicator, const StatementPeriod& period);

// The state a selection leaves, for the window to apply.
struct ChallanSelection {
    QString totalsCaption;          // fmTotals caption
    bool filed = false;             // the challan has a deposit date: a filed challan
    bool deleteEnabled = false;     // cmdDelete
    bool nilShown = false;          // lblNilChallan and cmbNilChln
    bool shortStatusShown = false;  // lblChallanMatchingIndicatorS
    bool statusWritten = false;     // the two status captions take the texts below (downloaded statements)
    QString longStatus;
    QString shortStatus;
    bool matched = false;           // m_ChallanMatched
};
// itemText: the selected item's text (Period); depositDate: its "Date of Deposit" column;
// indicator: Challan.ChallanMatchingIndicator as text ("" for Null), nullopt without a row.
// Only a challan added in this correction can be deleted, and only while the department reports
// no status for it.
ChallanSelection SelectChallan(const QString& itemText, const QString& depositDate, bool fromDownloaded,
                               const std::optional<QString>& indicator, const StatementPeriod& period);

// The stored correction of a challan as the Correction column shows it: each column's plain
// text ("" for Null), the date as a date; nilIndicator is not loaded. nullopt without a row.
std::optional<CorrectedChallan> ReadChallanCorrection(Database& db, const QString& period);
// m_StoredCorrectionTotal: TDS, surcharge, cess, interest, others and (from 2010-11 on) the fee
// of the loaded correction.
Money StoredCorrectionTotal(const CorrectedChallan& corrected, const StatementPeriod& period);

// The challan's matching indicator ("" for Null); nullopt without a Challan row.
std::optional<QString> ReadMatchingIndicator(Database& db, const QString& period);

// The department's figures of a challan (txtNsdlBal, txtDedAnnexAmt): "0" for Null, else the
// stored amount; nullopt without a Challan row.
struct TinFigures {
    QString pendingBalance;
    QString annexAmount;
};
std::optional<TinFigures> ReadTinFigures(Database& db, const QString& period);

} // namespace mendora
