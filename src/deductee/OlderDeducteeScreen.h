#pragma once
// The screen of the deductee editor of statements up to 2009-10 (frmTrans) as the core sees it:
// its filed-beside-corrected rows declared as tables (the window builds them, see
// session/FieldRows.h), its pick-lists and form captions, the display of one row, and the small
// controller through which the workbook import adds rows. The rules of the boxes, the checks and
// the list row are in OlderDeducteeRules.h; the save, delete and undelete are the newer editor's
// (DeducteeSave.h) with the older editor's rules (kOlderEditorSave).
//
// Window use:
//   const DeducteeRowDisplay row = older::LoadDeducteeRow(db, period, challan, serial, rowId);
//   row.added ? ClearControls(w, tables, Filed) : SetControlValues(w, tables, row.values, Filed);
//   ClearControls(w, tables, Corrected);
//   if (row.stored && !row.deleted) SetControlValues(w, tables, row.values, Corrected);
#include "deductee/DeducteeScreen.h"
#include "deductee/DeducteeValidation.h"
#include "deductee/ScreenLayout.h"
#include "platform/Money.h"
#include "session/FieldRows.h"
#include "session/StatementPeriod.h"
#include <QString>
#include <QStringList>

namespace mendora {

class Database;

namespace older {

// ---- the rows --------------------------------------------------------------------------------

// The edit panel's rows by the frame that holds them: the first rows, the tax rows of Frame1
// before and after its rule, and the rows after Frame1.
struct EditPanelTables {
    FieldTable edit, tax, taxTotals, later;
    FieldTables all() const { return {edit, tax, taxTotals, later}; }
};
const EditPanelTables& EditPanelRows();

// ---- pick-lists and captions -------------------------------------------------------------------

// The fixed pick-lists in the order they are filled: cmbCode, cmbRCode, cmbSpl, cmbRSpl,
// cmbGrossingUp, cmbRGrossingUp, cmbBookEntry, cmbRBookEntry.
const QStringList& FixedComboNames();
// Entries of one of them ("" stands for the empty entry); {} for another name. The corrected
// reasons offer "T" on Form 26Q of 2009-10 in quarters 3 and 4 only.
QStringList FixedComboEntries(const QString& comboName, const StatementPeriod& period);

// The screen by form after the opening: the grossing-up line of 27Q, the purchase line and the
// collection captions of 27EQ, the employee serial caption and the closed code and book-entry
// boxes of 24Q. Every conditional control gets an explicit value.
ScreenLayout OpeningLayout(const StatementPeriod& period);

// Where the focus goes when the corrected reason is left: the grossing-up box when it is shown,
// else "cmdAdd"; leaving the grossing-up box sends it to "cmdAdd".
QString FocusAfterReason(bool grossingUpShown);
inline QString FocusAfterGrossingUp() { return QStringLiteral("cmdAdd"); }

// Modify opens the corrected PAN when the filed one is blank or a PAN word; the box to focus
// then, else the first box of the form's correction.
bool ModifyOpensPan(const QString& filedPan);
QString ModifyFocus(const QString& filedPan, const StatementPeriod& period);

// ---- one row on screen -------------------------------------------------------------------------

// The row of the challan with the serial (its Tran row by rowid) as the panel shows it: the filed
// values (none for a row added in this correction; a filed reason "L" shows empty) and the first
// stored correction of its serial (24Q never shows a corrected code or book entry).
DeducteeRowDisplay LoadDeducteeRow(Database& db, const StatementPeriod& period, const QString& challan,
                                   const QString& serial, qint64 rowId);

// ---- what the workbook import drives ----------------------------------------------------------

// The editor's correction entry as the import calls it, one row at a time:
//   if (!e.beginAdd()) stop;             // an addition in the selected challan, boxes emptied
//   e.fillCorrection(values);            // Correction boxes by object name, their rules run
//   e.setImporting(true);                // later additions take the previous serial + 1, saves are silent
//   if (!e.saveEdit()) { e.cancelEdit(); stop; }   // validated (its refusal shown), then stored
class DeducteeEntry {
public:
    virtual ~DeducteeEntry() = default;
    // Starts an addition in the selected challan; false when there is none or one is open.
    virtual bool beginAdd() = 0;
    // Sets the Correction controls the values name (text boxes, date boxes dd/mm/yyyy, list
    // entries by text); the others keep what they hold.
    virtual void fillCorrection(const FieldValues& values) = 0;
    // Runs the checks of the open edit; a refusal is shown and the edit stays open.
    virtual bool validateEdit() = 0;
    // The checks, then the store; true when the row was stored and the editor is browsing again.
    virtual bool saveEdit() = 0;
    // Ends the open edit without storing.
    virtual void cancelEdit() = 0;
    virtual void setImporting(bool importing) = 0;
    // The selected challan's amount and what its deductee rows deposit after corrections (which
    // may wait for a read of the totals under way).
    virtual Money challanAmount() const = 0;
    virtual Money deducteeTotal() = 0;
};

} // namespace older
} // namespace mendora
