#pragma once
// One salary detail record between the Salary table and a salary editor's screen: clearing and
// zeroing the screen, loading a record into it, saving it back (a new row or an added row
// changed in place), removing an added row, and marking a filed row deleted or undoing the mark.
// The editors call these from their buttons; every rule here works on the SalaryScreen, so the
// windows only copy its texts into their controls.
//
// Rows are addressed by rowid: SalRecNo is the record's number, but nothing keeps it unique.
//
// Window use (the Save press):
//   auto out = ValidateSalaryRecord(screen, today);            // then CheckNoNegativeTotals
//   const SalarySaveOutcome saved = SaveSalaryRecord(db, screen, session.g_SalRecFloor, modifying);
//   if (!saved.check.passed) { show saved.check like a refused check; stay in entry }
//   a DbError: ShowFailure, stay in entry
#include "salary/SalaryScreen.h"
#include "salary/SalaryValidation.h"
#include <QString>
#include <QStringList>
#include <optional>

namespace mendora {

class Database;

// The state of a Salary row, from its Mode column.
enum class SalaryRowMode {
    Filed,      // Null: filed, unchanged
    Locked,     // "F", "" or any other text: no command applies
    Added,      // "A"
    Deleted,    // "D": filed, marked deleted
    Modified,   // "M": nothing writes it; drawn in its own colour
};
SalaryRowMode SalaryRowModeOf(const QVariant& mode);

// The boxes that ClearSalaryScreen leaves and the boxes ZeroSalaryAmounts writes "0" into, in
// the order they are written.
QStringList SalaryBoxesKeptByClear(SalaryGeneration generation);
QStringList SalaryAmountBoxesZeroed(SalaryGeneration generation);

// Empties every box of the editor except those it keeps; a list shows no entry.
void ClearSalaryScreen(SalaryScreen& screen);
// Puts "0" into the amount boxes of a new record.
void ZeroSalaryAmounts(SalaryScreen& screen);

// The category entry a stored letter shows: "" for none, the letter when it is one of "W", "S",
// "G", "O" (exactly; "O" only where the statement offers it), else "W".
QString SalaryCategoryText(const QString& stored, bool otherOffered = true);
// The screen's "New Tax Regime" answer for a stored NewTaxRegime (the opting out): "Y" for "N",
// an empty text or Null; "N" for any other text.
QString RegimeScreenText(const QVariant& stored);
// Whether the exemptions of the old regime (travel, house rent, other) take input, by the
// regime box's text: never when it is empty or "Y"; on opening the exemption frame also not when
// the box still shows its initial text.
inline const QString kRegimeInitialText = QStringLiteral("cmbNewTaxRegime");
bool OldRegimeExemptionsOpen(const QString& regimeText, bool openingFrame);

// Clears the screen and loads the row into it in the editor's order, running the change rules
// as the boxes fill; a Null amount shows "0", any other Null an empty box. Returns the row's
// Mode, or nothing when the row is gone (the screen then stays cleared). Throws DbError.
std::optional<SalaryRowMode> LoadSalaryRecord(Database& db, SalaryScreen& screen, qint64 rowId);
// The superannuation, landlord and lender boxes of the row, as the load fills them.
void LoadAdditionalDetails(Database& db, SalaryScreen& screen, qint64 rowId);

struct SalarySaveOutcome {
    SalaryCheckOutcome check;   // refused: a box whose text cannot be stored; nothing was written
    qint64 rowId = 0;           // the row written
    qint64 salRecNo = 0;
    qint64 lineNo = 0;
};

// Writes the screen as a new row (modifyRowId empty) or over the added row being modified, in
// one transaction, with Mode "A". A new row takes the line number after the highest in the table
// and the record number after the highest (at least salRecFloor; 1 in an empty table). Amounts
// are converted here: a box saved as its text must hold a plain number (empty: 0). The save
// writes "0" into the special allowance box when the statement stores no such column. Throws
// DbError (nothing written); a modified row that is no longer an added row is such a failure.
SalarySaveOutcome SaveSalaryRecord(Database& db, SalaryScreen& screen, qint64 salRecFloor,
                                   std::optional<qint64> modifyRowId);

// Removes an added row (Mode "A"), in one transaction with the renumbering: the added rows whose
// line number is above the removed row's move down one line; filed rows keep their lines.
// Returns false when the row is gone or is not an added row. Throws DbError.
bool DeleteAddedSalaryRecord(Database& db, qint64 rowId);

enum class SalaryMarkResult { Marked, Form26ASubmitted, NotApplicable };
// Marks a filed row (Mode Null) deleted. With checkForm26A (the editors from 2013-14) refused when
// a deductee row of the employee's PAN has a Form 26A submitted (Tran.UpdMode "F"). Throws DbError.
SalaryMarkResult MarkSalaryRecordDeleted(Database& db, qint64 rowId, bool checkForm26A = true);
// Undoes the mark of a row marked deleted (Mode "D" back to Null). Throws DbError.
bool UndoSalaryRecordDelete(Database& db, qint64 rowId);

// The row's current Mode, or nothing when it is gone. Throws DbError.
std::optional<SalaryRowMode> SalaryRowModeAt(Database& db, qint64 rowId);

} // namespace mendora
