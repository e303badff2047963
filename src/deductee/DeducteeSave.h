#pragma once
// Storing deductee corrections: the save of an added or modified row into RTran (with the
// placeholder Tran row of an added one), delete, undelete and the renumbering of a challan's
// later rows. Every operation that writes runs in one transaction.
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

struct SavedCorrection {
    QString docNo;
    qint64 ddSrNo = 0;
};

// Where the two deductee editors' saves differ: the newer editor's screen holds the deductee's
// additional details (e-mail, contact, address, TIN, non-resident flags) and writes them on every
// save; the older editor has no such boxes and leaves those columns alone.
struct SaveRules {
    bool additionalDetails = true;
};
inline constexpr SaveRules kNewerEditorSave{};
inline constexpr SaveRules kOlderEditorSave{.additionalDetails = false};

// Stores the correction of the screen in one transaction: a modification of the row on screen
// (ddSrNo, docNo), or with addMode a new row of the challan with the serial newSerial. A
// correction is never stored without the DocNo that ties it to its Tran row: a modification of a
// row without one, and an addition whose serial the challan's Tran rows already hold, are refused.
// Throws DbError (nothing stored) on a refusal or when the database refuses a value.
SavedCorrection SaveDeducteeCorrection(Database& db, const DeducteeIdentity& id, const DeducteeScreenValues& in,
                                       const SaveRules& rules = kNewerEditorSave);
// The same writes inside the caller's transaction (an import of many rows, which stores all or
// nothing): no savepoint of its own, so a refusal leaves what it wrote to the caller's rollback.
SavedCorrection WriteDeducteeCorrection(Database& db, const DeducteeIdentity& id, const DeducteeScreenValues& in,
                                        const SaveRules& rules = kNewerEditorSave);

// What the save of the screen stores, as columns and values for the typed writer: with addMode
// the placeholder Tran row of the added deductee (else none), and the correction row of RTran.
// `replacing`: the row goes over a correction the deductee has already.
struct CorrectionRows {
    ColumnValues tran;
    ColumnValues rtran;
};
CorrectionRows CorrectionRowValues(const DeducteeIdentity& id, const DeducteeScreenValues& in, const SaveRules& rules,
                                   const SavedCorrection& saved, bool replacing);

// Serial of a row added to the challan: 1 for an empty list, else the highest serial of the
// challan's Tran rows plus 1; a downloaded statement takes the challan's expected next serial
// when that is higher.
qint64 NextDeducteeSerial(Database& db, const QString& challan, bool listEmpty, bool fromDownloaded);
// The serial of a row added through the editor or by a template sheet.
struct AddSerialInputs {
    bool importing = false;       // a template import has added a row already (m_Importing)
    qint64 previous = 0;          // the serial given last (m_NewDDSrNo)
    bool listEmpty = false;       // the deductee list shows no row
    bool fromDownloaded = false;  // g_FromDownloaded
};
// While importing, the previous serial plus 1; otherwise 1 for an empty list, else the challan's
// highest serial plus 1 (1 when it has none). A downloaded statement then takes the challan's
// expected line number when that is higher. Reads the database only where the rule needs it.
qint64 AddedDeducteeSerial(Database& db, const QString& challan, const AddSerialInputs& in);
// Line number of an added row: the highest numeric DocNo of Tran plus 1 ("1" for none).
QString NextDocNo(Database& db);

// The 27Q columns a "D" row carries (forms 27Q from 2013).
struct DeleteExtras {
    QString countryCode, natureCode;
    QString email, contact, address, tin;
};

enum class DeleteOutcome { RemovedAddedRow, MarkedDeleted };
// Deletes the row of the challan: an added row leaves Tran and RTran and the later serials close
// up; a filed row gets a "D" row in place of any earlier correction.
DeleteOutcome DeleteDeductee(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo,
                             const QString& docNo, const std::optional<DeleteExtras>& extras);
// The same inside the caller's transaction (see WriteDeducteeCorrection).
DeleteOutcome WriteDeletion(Database& db, const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo,
                            const QString& docNo, const std::optional<DeleteExtras>& extras);
// The "D" row that marks a filed row deleted.
ColumnValues DeletionRowValues(const DeducteeIdentity& id, const QString& challan, qint64 ddSrNo, const QString& docNo,
                               const std::optional<DeleteExtras>& extras);
// An added row leaves Tran and RTran and the challan's later serials close up (inside the
// caller's transaction).
void RemoveAddedDeductee(Database& db, const QString& challan, qint64 ddSrNo, const QString& docNo);
// The later rows of the challan move down by one serial, in Tran and RTran, in serial order.
void RenumberDeductees(Database& db, const QString& challan, qint64 removedSerial);

// Tax deposited of a deleted row as undelete weighs it: the correction's TaxAllot, else the filed
// one; nullopt when both are Null.
std::optional<Money> DeletedRowAmount(Database& db, const QString& docNo);
// Removes every correction of the row: it is back as filed.
void UndeleteDeductee(Database& db, const QString& challan, qint64 ddSrNo);

// Whether a row marked deleted may come back: the challan's deductee total after corrections,
// with the row's filed tax deposited counted again (its deletion holds 0), must not exceed the
// challan's amount. Returns the refusal to show, or nullopt when the undelete may go on.
std::optional<ValidationMessage> UndeleteRefusal(Database& db, const QString& challan, const QString& docNo);

} // namespace mendora
