#pragma once
// Storing deductee corrections: the save of an added or modified row into RTran (with the
// placeholder Tran row of an added one), delete, undelete and the renumbering of a challan's
// later rows. Every operation that writes runs in one transaction.
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeValidation.h"
#include "platform/Database.h"
#include "platform/Money.h"
#include <QDate>
#include <QString>
#include <optional>

namespace mendora {

// What the edit screen holds when a correction is saved.
struct DeducteeCorrectionInput {
    QString challan;            // Period of the selected challan
    bool addMode = false;
    qint64 ddSrNo = 0;          // adding: the new serial; modifying: the selected row's serial
    QString docNo;              // modifying: the selected row's DocNo; adding: made by the save unless
                                // given (an import that hands out line numbers itself)

    QString rCode;              // cmbRCode
    QString rName;              // txtRCoName
    QString rPan;               // txtRPan
    QString rPanRef;            // txtRPanRef
    QString rGross;             // txtRGross
    QDate rPayDate;             // mskRPayDate (invalid: empty)
    QString rRate;              // txtRRate
    QString rTds;               // txtRTds
    QString rSurcharge;         // txtRSurcharge
    QString rCess;              // txtREduCess
    QString total;              // txtTot
    QString rPaid;              // txtRPaid
    QDate rDedDate;             // mskRDEDDate (invalid: empty)
    QString rBookEntry;         // cmbRBookEntry
    bool bookEntryEnabled = false;
    QString rReason;            // cmbRSpl
    QString rPurchase;          // txtRPurchase
    QString rGrossingUp;        // cmbRGrossingUp
    bool grossingUpShown = false;
    QString rEmail, rContact, rAddress, rTin;   // txtREmailId, txtRContact, txtRAddress, txtRTIN
    QString rNri, rNriPe;       // cmbRTCS_NRI, cmbRTCS_NRI_PE

    QString rSection;           // cmbTdsCode(1)
    QString rCertNo;            // txtRCertNo
    QString rItTdsRate;         // cmbrItTdsRate
    QString rNatureText, rNatureCode;     // cmbrNatureOfRemit: text and kept code
    QString r15CA;              // txtr15CA
    QString rCountryText, rCountryCode;   // cmbrCountryOfRemit: text and kept code
    QString rExcess1cr;         // txtRExcess1cr
    QString rLess1Crore, rMore1Crore;     // txtLess1CroreR, txtMore1CroreR
    QString rLiableToTds;       // txtRLiableToTDS
    QString rChallanSrNo;       // txtRCHLNSrNo
    QString rChallanPayDate;    // MskdtRChallanPymtDate text (dd/mm/yyyy)

    // The "Is 115 BAC?" answer: written only while the box is shown.
    bool is115BacShown = false;
    QString is115Bac;           // "Yes", "No" or ""
};

struct SavedCorrection {
    QString docNo;
    qint64 ddSrNo = 0;
};

// Stores the correction in one transaction; throws DbError (nothing stored) when the database
// refuses a value.
SavedCorrection SaveDeducteeCorrection(Database& db, const DeducteeIdentity& id, const DeducteeCorrectionInput& in);

// Serial of a row added to the challan: 1 for an empty list, else the highest serial of the
// challan's Tran rows plus 1; a downloaded statement takes the challan's expected next serial
// when that is higher.
qint64 NextDeducteeSerial(Database& db, const QString& challan, bool listEmpty, bool fromDownloaded);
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
