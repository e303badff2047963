#pragma once
// The deductee editor's screen as the core sees it: its filed-beside-corrected rows declared as
// tables (the window builds them, see session/FieldRows.h), the one struct of values that the
// validation and the save read, and the display of one row of the list.
//
// Window use:
//   const DeducteeRowDisplay row = LoadDeducteeRow(db, id, names, challan, serial, rowId);
//   row.added ? ClearControls(w, tables, Filed) : SetControlValues(w, tables, row.values, Filed);
//   ClearControls(w, tables, Corrected);
//   if (row.stored && !row.deleted) SetControlValues(w, tables, row.values, Corrected);
//   ...
//   DeducteeScreenValues s = ScreenValuesFrom(ControlValues(w, tables));   // then the selection and state
#include "deductee/DeducteeIdentity.h"
#include "platform/Money.h"
#include "session/DateEntry.h"
#include "session/FieldRows.h"
#include <QDate>
#include <QString>
#include <optional>

namespace mendora {

class Database;
class RemittanceNames;

// ---- the rows --------------------------------------------------------------------------------

// The editor's rows by the frame that holds them: the first rows of the edit screen, the tax
// rows of Frame1 before and after its separator line, the rows after Frame1, the rows that
// follow the section code (4NF, 94N, 6CO to 6CR) and the rows of the additional-details frame.
struct DeducteeRowTables {
    FieldTable edit, tax, taxTotals, later, sections, additional;
    FieldTables all() const { return {edit, tax, taxTotals, later, sections, additional}; }
};
const DeducteeRowTables& DeducteeRows();

// ---- the values on screen ----------------------------------------------------------------------

// What the writer numbers an added row by, besides the challan's rows, as the editor found it when
// the addition began (CorrectionWriter::AddedSerial).
struct AddedSerialRule {
    std::optional<qint64> previous;   // during an import, the serial of the row it added before
    bool listEmpty = false;           // the deductee list shows no row
    bool fromDownloaded = false;      // g_FromDownloaded
};

// What the edit screen and the list selection hold when a correction is checked and saved.
struct DeducteeScreenValues {
    // Submitted column
    QString pan;                 // txtPan
    QString gross;               // txtGross
    QString tax;                 // txtTax
    QString total;               // txtTot (total tax deducted, kept by TotalTaxDeducted)
    QString paid;                // txtPaid
    QString rate;                // txtRate
    QString reason;              // cmbSpl
    QString section;             // cmbTdsCode(0)
    QString nature;              // cmbNatureOfRemit
    QString country;             // cmbCountryOfRemit

    // Correction column
    QString rPan;                // txtRPan
    QString rPanRef;             // txtRPanRef
    QString rCode;               // cmbRCode
    QString rName;               // txtRCoName
    DateEntry rPayDate;          // mskRPayDate
    QString rGross;              // txtRGross
    QString rBookEntry;          // cmbRBookEntry
    bool rBookEntryEnabled = false;
    QString rTds;                // txtRTds
    QString rSurcharge;          // txtRSurcharge
    QString rCess;               // txtREduCess
    QString rPaid;               // txtRPaid
    DateEntry rDedDate;          // mskRDEDDate
    QString rRate;               // txtRRate
    QString rReason;             // cmbRSpl
    QString rGrossingUp;         // cmbRGrossingUp
    bool grossingUpShown = false;
    QString rPurchase;           // txtRPurchase
    QString rSection;            // cmbTdsCode(1)
    QString rCertNo;             // txtRCertNo
    QString rItTdsRate;          // cmbrItTdsRate
    QString rNature;             // cmbrNatureOfRemit
    QString rNatureCode;         // its kept code
    bool rNatureEnabled = false;
    QString r15CA;               // txtr15CA
    QString rCountry;            // cmbrCountryOfRemit
    QString rCountryCode;        // its kept code
    QString rExcess1cr;          // txtRExcess1cr
    QString rLess1Crore;         // txtLess1CroreR
    QString rMore1Crore;         // txtMore1CroreR
    QString rEmail;              // txtREmailId
    QString rContact;            // txtRContact
    QString rAddress;            // txtRAddress
    QString rTin;                // txtRTIN
    QString rNri;                // cmbRTCS_NRI
    QString rNriPe;              // cmbRTCS_NRI_PE
    QString rLiableToTds;        // txtRLiableToTDS
    QString rChallanSrNo;        // txtRCHLNSrNo
    DateEntry rChallanPayDate;   // MskdtRChallanPymtDate
    // The "Is 115 BAC?" answer: written only while the box is shown.
    bool is115BacShown = false;
    QString is115Bac;            // cmbIs115BAC: "Yes", "No" or ""

    // Challan totals on screen
    QString totalAmount;         // txtTotAmt
    QString totalDeducted;       // txtTotDed
    QString allocatable;         // txtAllocateAmt

    // Selection and editor state
    QString challan;             // text of the selected lstChallan item (Period)
    QString challanSection;      // its "Tds Code" column (TDSCD)
    QString ddSrNo;              // serial of the row on screen (lstDeductee)
    QString docNo;               // its DocNo
    bool addMode = false;        // m_AddMode
    AddedSerialRule serialRule;  // an added row's: what its serial follows
    Money oldTaxDeposited;       // m_OldTaxDeposited
    QString importSheet;         // m_ImportSheet ("" outside the template import)
    QString importSrNo;          // m_ImportSrNo
};

// The values of the two columns' boxes, by their object names; the rest stays as default.
DeducteeScreenValues ScreenValuesFrom(const FieldValues& boxes);

// ---- one row of the list on screen -------------------------------------------------------------

struct DeducteeRowDisplay {
    FieldValues values;     // the filed column (not for an added row) and the stored correction
    bool added = false;     // an added row: the Submitted column is emptied
    bool stored = false;    // the row has a stored correction (the first RTran row of its serial)
    bool deleted = false;   // that correction is a deletion: the Correction column stays empty
    bool locked = false;    // Form 26A was submitted for the row (Tran.UpdMode "F")
};

// The row of the challan with the serial (its Tran row by rowid) as an editor reads it for its
// rows: the state of its correction, the filed values (not for an added row) and the stored
// correction (not for a deletion), a filed special section "L" shown empty. Throws DbError.
DeducteeRowDisplay ReadDeducteeRow(Database& db, const FieldTables& rows, const StatementPeriod& period,
                                   const QString& challan, const QString& serial, qint64 rowId);

// The row of the challan with the serial (its Tran row by rowid) as the screen shows it: the
// filed values under their gates, names of the remittance codes, and the stored correction with
// the rules of its 24Q codes, 6CO to 6CR rows and non-resident flags. Throws DbError.
DeducteeRowDisplay LoadDeducteeRow(Database& db, const DeducteeIdentity& id, const RemittanceNames& names,
                                   const QString& challan, const QString& serial, qint64 rowId);

// Parameter.Year of the working database as text ("" without a row).
QString ParameterYear(Database& db);

} // namespace mendora
