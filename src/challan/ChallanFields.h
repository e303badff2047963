#pragma once
// The boxes of the challan editor's edit frame as plain values, and the rules of the Correction
// column that need no database: the two running totals, the nil challan rule, the number read
// from an amount box and the limits of each correction box.
#include "session/DateEntry.h"
#include "platform/Money.h"
#include "session/StatementPeriod.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace mendora {

// The Submitted column: filed values, shown read-only.
struct SubmittedChallan {
    QString bookEntry;      // txtBookEntry
    QString serialNo;       // txtChallanNo
    QString voucher;        // txtTVoucher
    QString bsrCode;        // txtBsrCode
    QString payDate;        // mskDepo
    QString section;        // cmbTdsCode(0)
    QString tds;            // txtTds
    QString surcharge;      // txtSurcharge
    QString cess;           // txtEduCess
    QString interest;       // txtInterest
    QString fees;           // txtFees
    QString others;         // txtOthers
    QString chequeNo;       // txtchequeNo
    QString intAllocated;   // txtIntAsPerDed
    QString othAllocated;   // txtOthAsPerDed
    QString minorHead;      // txtMinorHead
};

// The Correction column as the user typed it.
struct CorrectedChallan {
    QString bookEntry;      // txtRBookEntry
    QString serialNo;       // txtRSerialNo
    QString voucher;        // txtRTVoucher
    QString bsrCode;        // txtRBsrCode
    DateEntry payDate;      // mskRPayDate
    QString section;        // cmbTdsCode(1)
    QString tds;            // txtRTdsAmt
    QString surcharge;      // txtRSurcharge
    QString cess;           // txtREduCess
    QString interest;       // txtRInterest
    QString fees;           // txtRFees
    QString others;         // txtROthers
    QString chequeNo;       // txtRChequeNo
    QString nilIndicator;   // cmbNilChln ("N", "Y", or "" when nothing is chosen)
    QString intAllocated;   // txtRIntAsPerDed
    QString othAllocated;   // txtROthAsPerDed
    QString minorHead;      // txtRminorHead
};

// Everything of the edit frame and the totals frame that the rules read.
struct ChallanBoxes {
    SubmittedChallan submitted;
    CorrectedChallan corrected;
    bool payDateLocked = false;   // mskRPayDate's Locked
    QString totalAmount;          // txtTotAmt ("Allocatable Amt :")
    QString totalDeducted;        // txtTotDed ("Amt allocated as  per deductee:")
    QString balance;              // txtBal
};

// The number of a box: its leading number (0 when there is none) as an amount. Amounts beyond
// what an amount can hold are kept at that limit.
Money BoxAmount(const QString& text);

// txtTot and txtRTot: TDS, surcharge, cess, interest and others of each column, plus the fee
// from 2012-13. The allocated interest and other amounts never count.
struct ChallanRunningTotals {
    Money submitted;   // txtTot
    Money corrected;   // txtRTot
};
ChallanRunningTotals ComputeChallanTotals(const ChallanBoxes& boxes, const StatementPeriod& period);

// What choosing an entry of cmbNilChln does to the Correction column. The window applies the
// lists in this order: disable, enable, then empty the texts (emptying the amount boxes reruns
// the totals); then unlocks mskRPayDate when asked.
struct NilRuleEffect {
    QStringList disabled;   // object names
    QStringList enabled;
    QStringList emptied;
    bool unlockPayDate = false;
};
// The nil challan rule for the combo's text: "Y" switches the amount boxes off and empties them;
// any other text switches them on again (by year) and leaves their texts alone.
NilRuleEffect NilChallanRule(const QString& nilText, const StatementPeriod& period);

// The entry the selection of a challan sets in cmbNilChln: "Y" only while adding, when the
// allocatable amount and the interest and other amounts of both columns are nothing and the
// corrected total is 0; else "N".
QString NilIndicatorOnSelection(const ChallanBoxes& boxes, const Money& correctedTotal, bool addMode);

// Limits of one correction box: its maximum length, whether only digits may be typed (through
// FilterNumericKey without the decimal point) and whether its value is capped at 13 digits
// (ChallanAmountKeyAllowed).
struct CorrectionBoxRule {
    QString name;
    QString caption;   // its label on the screen
    int maxLength = 0;
    bool digitsOnly = false;
    bool capped = false;
};
// The correction boxes of the window for the period (the older window has no fee and no minor head).
QList<CorrectionBoxRule> ChallanCorrectionBoxRules(const StatementPeriod& period);

// Key rule of a capped amount box, for every key once the digit filter let it through: refused
// when the box already holds a value of 13 digits.
bool ChallanAmountKeyAllowed(const QString& boxText);

} // namespace mendora
