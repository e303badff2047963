#pragma once
// The rules of the template sheet import of the current deductee editor, each on its own so that
// the import and the editor call the same one: the serial number of an added deductee, the short
// check of an added row, the columns of an addition sheet by their headings and the checks of a
// modification row.
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeScreen.h"
#include "deductee/DeducteeValidation.h"
#include "platform/Database.h"
#include "platform/Workbook.h"
#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace mendora {

// ---- the short check of an added row --------------------------------------------------------------

// The amount paid against the tax deducted, the PAN reference of a PAN word (26Q), the tax
// deposited against the tax deducted (a question during an addition sheet, whose No refuses),
// the certificate of the assessing officer (from 2013-14) and reason C. The first failure ends
// the check; its message is in the outcome, unless a question was answered No.
ValidationOutcome ValidateDeducteeShort(const DeducteeScreenValues& screen, const DeducteeIdentity& id, bool addFlag,
                                        const ValidationPresenter& present = ShowValidationMessage);

// ---- the addition sheet -------------------------------------------------------------------------------

// A correction box of the edit screen that a column of the addition sheet fills.
enum class AdditionField {
    SerialNo,    // m_ImportSrNo: the row's serial in the sheet, "(412)"
    PanRef,      // txtRPanRef "(413)"
    Code,        // cmbRCode "(414)"
    Pan,         // txtRPan "(415)"
    Name,        // txtRCoName "(416)"
    PayDate,     // mskRPayDate "(418)"
    Gross,       // txtRGross "(419)"
    Paid,        // txtRPaid "(420)"
    DedDate,     // mskRDEDDate "(422)"
    Rate,        // txtRRate "(423)"
    Reason,      // cmbRSpl: "Reason for Non-deduction..."
    CertNo,      // txtRCertNo: "Certificate number issued by the Assessing Officer..."
    Purchase,    // txtRPurchase: "Gross"
    Tds,         // txtRTds: "Tds..."
    Surcharge,   // txtRSurcharge: "Surcharge..."
    Cess,        // txtREduCess: "Education Cess..."
};
// The boxes a column fills, by its heading: its tag (the last five characters), then the reason
// and certificate wordings, then the first of "Gross", "Tds", "Surcharge" and "Education Cess"
// that matches; one heading may fill more than one box. Wordings ignore letter case.
QList<AdditionField> AdditionFieldsOf(const QString& heading);
// The columns of an addition row: 18 on Form 24Q, 19 on the other forms.
int AdditionColumnCount(const StatementPeriod& period);

// ---- the modification sheet ------------------------------------------------------------------------------

// The checks of a modification row, in order (PAN, PAN reference, amount paid and TDS against the
// tax deducted, the date of payment within the year, the quarter and today, a zero amount paid):
// the message of the first that fails, or nullopt. A cell that the check needs as an amount and
// that holds none refuses the row with its reason.
std::optional<ValidationMessage> ModificationRowRefusal(const SheetRow& row, const StatementPeriod& period,
                                                        const QDate& today);

} // namespace mendora
