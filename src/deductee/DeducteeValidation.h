#pragma once
// Validation of a deductee correction before it is stored (Save on frmTransFVU3): the checks of
// the correction boxes, amounts, PAN, dates, challan balance, then the section, remark and form
// rules, in a fixed order. The first refusal ends the run. Questions (Yes goes on, No refuses
// silently) and the one notice are shown, in order, through the presenter as they come.
//
// Window use:
//   DbDeducteeLookups lookups(session.g_WorkDb);
//   const auto out = ValidateDeducteeRecord(screenValues(), DeducteeIdentity::fromSession(s), lookups);
//   txtRPan->setText(out.correctedPan);
//   if (out.totalsRecomputed) { txtTotDed, txtAllocateAmt, txtBal <- PlainNumber(...) }
//   if (!out.passed) { if (out.refusal) ShowValidationMessage(*out.refusal);
//                      if (!out.focus.isEmpty()) focus the control named out.focus; return; }
//   SaveDeducteeRecord();
#include "deductee/DeducteeIdentity.h"
#include "deductee/DeducteeLookups.h"
#include "platform/Money.h"
#include "platform/Services.h"
#include <QDate>
#include <QString>
#include <functional>
#include <optional>

namespace mendora {

// A date box's content: empty (untouched), a text that is no date, or a date.
struct DateEntry {
    enum class State { Empty, Invalid, Valid };
    State state = State::Empty;
    QDate date;

    // Same reading as DateBox: an empty or mask-only text is empty; "dd/mm/yyyy" a date.
    static DateEntry fromText(const QString& text);
    static DateEntry of(const QDate& d) { return d.isValid() ? DateEntry{State::Valid, d} : DateEntry{}; }
    bool isEmpty() const { return state == State::Empty; }
};

// The texts of the edit screen and the list selection that the checks read.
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
    QString rPaid;               // txtRPaid
    DateEntry rDedDate;          // mskRDEDDate
    QString rRate;               // txtRRate
    QString rReason;             // cmbRSpl
    QString rPurchase;           // txtRPurchase
    QString rSection;            // cmbTdsCode(1)
    QString rCertNo;             // txtRCertNo
    QString rNature;             // cmbrNatureOfRemit
    bool rNatureEnabled = false;
    QString rCountry;            // cmbrCountryOfRemit
    QString rLess1Crore;         // txtLess1CroreR
    QString rMore1Crore;         // txtMore1CroreR
    QString rEmail;              // txtREmailId
    QString rNri;                // cmbRTCS_NRI
    QString rNriPe;              // cmbRTCS_NRI_PE
    QString rLiableToTds;        // txtRLiableToTDS
    QString rChallanSrNo;        // txtRCHLNSrNo
    DateEntry rChallanPayDate;   // MskdtRChallanPymtDate

    // Challan totals on screen
    QString totalAmount;         // txtTotAmt
    QString totalDeducted;       // txtTotDed
    QString allocatable;         // txtAllocateAmt

    // Selection and editor state
    QString challan;             // text of the selected lstChallan item (Period)
    QString challanSection;      // its "Tds Code" column (TDSCD)
    QString ddSrNo;              // text of the selected lstDeductee item
    QString docNo;               // its DocNo sub-item
    bool addMode = false;        // m_AddMode
    Money oldTaxDeposited;       // m_OldTaxDeposited
    QString importSheet;         // m_ImportSheet ("" outside the template import)
    QString importSrNo;          // m_ImportSrNo
};

struct ValidationMessage {
    QString text;
    QString title = kDefaultTitle;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    bool operator==(const ValidationMessage&) const = default;
};

struct ValidationOutcome {
    bool passed = false;
    std::optional<ValidationMessage> refusal;   // to show; absent after a question answered No
    QString focus;                              // object name of the control to focus, or ""
    QString correctedPan;                       // txtRPan upper-cased (the box takes it whatever the result)
    // Once the challan balance is reached the screen shows the recomputed totals, whatever follows.
    bool totalsRecomputed = false;
    Money totalDeducted;                        // txtTotDed
    Money allocatable;                          // txtAllocateAmt
    Money balance;                              // txtBal
};

// Shows a question or notice and returns the answer (Yes/No for questions).
using ValidationPresenter = std::function<MsgAnswer(const ValidationMessage&)>;
// The default presenter: ShowMessage through the installed services.
MsgAnswer ShowValidationMessage(const ValidationMessage& m);

ValidationOutcome ValidateDeducteeRecord(const DeducteeScreenValues& screen, const DeducteeIdentity& id,
                                         DeducteeLookups& lookups,
                                         const ValidationPresenter& present = ShowValidationMessage);

} // namespace mendora
