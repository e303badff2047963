#pragma once
// Storing challan corrections: the RChallan row of a modified or added challan (with the number
// and the placeholder Challan row of an added one), and the deletion of an added challan with
// the renumbering of the added challans after it. Every operation that writes runs in one
// transaction and throws DbError, with nothing stored, when it cannot finish.
#include "challan/ChallanFields.h"
#include "session/ValidationMessage.h"
#include "platform/Database.h"
#include "session/StatementPeriod.h"
#include <QString>
#include <optional>

namespace mendora {

// Challan numbers are 16-bit in the statement's challan list.
inline constexpr int kHighestChallanNumber = 32767;

// The number of a challan being added: 1 when Challan is empty; else the highest number plus 1,
// raised to the floor for a downloaded statement. Throws DbError when no number is left.
int NextChallanNumber(Database& db, bool fromDownloaded, qint64 serialFloor);

struct ChallanSaveInput {
    ChallanBoxes boxes;           // the Correction column and txtTotAmt
    bool addMode = false;         // m_AddMode
    QString selectedItem;         // modifying: the selected list item's text
    bool fromDownloaded = false;  // g_FromDownloaded
    qint64 serialFloor = 0;       // g_ChallanSerialFloor
    bool withTotal = true;        // false: AMTPAID is left empty (a challan read from a workbook)
    // Adding: the number to give, when the caller knows the next one (an import numbering its
    // challans one after another); unset, NextChallanNumber's.
    std::optional<int> number;
};
// Writes the Correction column into the challan's RChallan row (a new row is marked "A" when
// adding, "M" otherwise; an existing row keeps its mark); an added challan also gets a Challan
// row holding its number (and, up to 2009-10, its section). Returns the challan's number.
int SaveChallanCorrection(Database& db, const StatementPeriod& period, const ChallanSaveInput& in);

// What Delete asks before it deletes: a refusal to show, or the question whose Yes deletes.
struct ChallanDeleteCheck {
    std::optional<ValidationMessage> refusal;
    ValidationMessage question;
};
// A challan can be deleted only when it was added in this correction and no deductee row,
// filed or corrected, names it.
ChallanDeleteCheck CheckChallanDelete(Database& db, const QString& period);
// Deletes the added challan's RChallan and Challan rows and closes the gap in the numbers of the
// added challans after it, in one transaction. Throws DbError when the challan may not be deleted.
void DeleteChallan(Database& db, const QString& period);
// The added challans numbered above the deleted one take the free numbers from the deleted
// one's on, in their order, in Challan and RChallan and their deductees' Tran and RTran rows
// alike (those through the correction writer). Filed challans keep their numbers. Runs in one
// transaction (or inside the caller's).
void RenumberChallans(Database& db, const QString& deletedPeriod);

} // namespace mendora
