#pragma once
// The editors' storing of deductee corrections: the save of an added or modified row, delete and
// undelete, each through the correction writer in a transaction of its own.
#include "deductee/CorrectionWriter.h"
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeScreen.h"
#include "deductee/DeducteeValidation.h"
#include "platform/Database.h"
#include "platform/Money.h"
#include <QDate>
#include <QHash>
#include <QString>
#include <memory>
#include <optional>

namespace mendora {

// Stores the correction of the screen in one transaction: a modification of the row on screen
// (ddSrNo, docNo), or with addMode a new row of the challan with the serial its rule gives
// (CorrectionWriter::AddedSerial). A correction is never stored without the DocNo that ties it to
// its Tran row: a modification of a row without one, and an addition whose serial the challan's
// Tran rows already hold, are refused.
// Throws DbError (nothing stored) on a refusal or when the database refuses a value.
SavedCorrection SaveDeducteeCorrection(Database& db, const DeducteeIdentity& id, const DeducteeScreenValues& in,
                                       const CorrectionRules& rules = kNewerEditorSave);
// Deletes the row of the challan: an added row leaves Tran and RTran and the later serials close
// up; a filed row gets a "D" row in place of any earlier correction.
DeleteOutcome DeleteDeductee(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo,
                             const QString& docNo, const std::optional<DeleteExtras>& extras);
// Tax deposited of a deleted row (challan, serial, line number) as undelete weighs it: the
// correction's TaxAllot, else the filed one; nullopt when both are Null.
std::optional<Money> DeletedRowAmount(Database& db, const QString& challan, qint64 serial, const QString& docNo);
// Removes every correction of the row: it is back as filed.
void UndeleteDeductee(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo);

// Whether a row marked deleted may come back: the challan's deductee total after corrections,
// with the row's filed tax deposited counted again (its deletion holds 0), must not exceed the
// challan's amount. Returns the refusal to show, or nullopt when the undelete may go on.
std::optional<ValidationMessage> UndeleteRefusal(Database& db, const QString& challan, qint64 serial, const QString& docNo);

} // namespace mendora
