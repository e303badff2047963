#pragma once
// The rules of the PAN and reason editor: its three modes, the grid's columns, the lock of a new
// PAN after two valid-to-valid changes, the PAN check it uses, the reason letters by form and
// year, and its messages. Nothing here reads the database.
#include "session/PanCheck.h"
#include "session/StatementPeriod.h"
#include <QString>
#include <QStringList>
#include <QVariant>

namespace mendora {

// What the editor corrects: new PANs of deductee parties (Tran.PartyRef), new PANs of employees
// (Salary.NewPan), or the reasons for lower or non-deduction of deductee rows (RTran).
enum class PanMode { DeducteePan, EmployeePan, Reasons };

// The hub's two flags as one mode. The reasons flag wins: the hub leaves g_PanSalaryMode set after
// "PAN - Salary", so both can be set when the reasons open.
PanMode PanModeFromFlags(bool reasonsMode, bool panSalaryMode);
inline bool IsPanMode(PanMode m) { return m != PanMode::Reasons; }

// --- the detail grid ------------------------------------------------------------------------------

enum PanGridColumn { kColKey = 0, kColDate = 1, kColAmount = 2, kColFiled = 3, kColCorrected = 4, kColCertificate = 5 };

// The AO certificate number column: reasons mode from 2013-14.
bool HasCertificateColumn(PanMode mode, const StatementPeriod& period);
int PanGridColumnCount(PanMode mode, const StatementPeriod& period);
QStringList PanGridHeaders(PanMode mode, const StatementPeriod& period);

// A stored reason as the grid shows it: empty for Null and for "L" (no reason).
QString ShownReason(const QVariant& stored);

// --- the new PAN ----------------------------------------------------------------------------------

// A new PAN may replace a valid PAN twice; PanChangedCounter counts the changes already made.
inline constexpr int kPanChangeLimit = 2;
// The new-PAN cell of a row is locked once its counter reached the limit (an empty counter does not lock).
bool IsNewPanLocked(const QVariant& panChangedCounter);
// F3 copies a new PAN only into rows whose counter is present and below the limit.
bool TakesRepeatedPan(const QVariant& panChangedCounter);

// The editor's own PAN check: no marker words; an empty text passes; the holder letter must be
// "P" for employee PANs and on Form 24Q.
PanRules PanEditorRules(PanMode mode, const StatementPeriod& period);

// --- reasons --------------------------------------------------------------------------------------

// The reason letters valid when a cell is left and before F3 copies a reason.
QString ValidReasonLetters(const StatementPeriod& period);
// Empty, "NONE", or one of the valid letters (case-sensitive: the cell holds capitals).
bool IsValidReason(const QString& reason, const StatementPeriod& period);
// The text is on its way to "NONE": its n-th character (n the length of the trimmed text, 1 to 4)
// is the n-th letter of the word.
bool IsBeginningOfNone(const QString& text);

// What typing a text into the Correction cell does.
enum class TypedReason {
    Accepted,   // the cell takes the text, trimmed and in capitals
    Ignored,    // the cell keeps its last accepted value, no message
    Refused,    // "Not a valid reason"; the box is emptied
};
// partyPanValid: the selected party's PAN passes PanEditorRules. A party without a valid PAN may
// only take "C" (or nothing).
TypedReason CheckTypedReason(const QString& text, bool partyPanValid, const StatementPeriod& period);

inline constexpr int kCertificateLength = 20;
inline constexpr int kPanLength = 10;

// --- messages ---------------------------------------------------------------------------------------

inline const QString kPanTitle = QStringLiteral("Mendora");
inline const QString kPanLockMessage =
    QStringLiteral(" Valid to Valid PAN Limit Exceeded New PAN field is locked for editing.");
inline const QString kNotValidReason = QStringLiteral("Not a valid reason");
inline const QString kNotValidCertificate = QStringLiteral("Not a valid CertificateNo");
inline const QString kInvalidPan = QStringLiteral("Invalid Pan");
inline const QString kFlagSNotApplicable = QStringLiteral("Flag 'S' is not applicable for ");
inline const QString kCertificateBlank = QStringLiteral("Certificate No. cannot be blank!");
inline const QString kFlagAMandatory = QStringLiteral("Flag A is mandatory for AO certificate No.");
inline const QString kForm26ASubmitted =
    QStringLiteral("Update in 'PAN of Employee' is not allowed as 26A has been submitted for this PAN");
inline const QString kRecordUpdated = QStringLiteral("Record Successfully Updated");

} // namespace mendora
