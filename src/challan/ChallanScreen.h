#pragma once
// The challan editor's screen as data: the two layouts of the window (financial years from
// 2010-11, and up to 2009-10), the rows of its filed-beside-corrected grid, the challan list,
// and which controls the window's mode enables. The windows (frmChallanDetails.h) build
// themselves from these and hold no rule of their own.
#include "challan/ChallanFields.h"
#include "session/ValidationMessage.h"
#include "session/FieldRows.h"
#include "session/StatementPeriod.h"
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mendora {

class Database;

// ---- the two layouts -----------------------------------------------------------------------------

enum class ChallanWindowKind { Newer, Older };

struct ChallanWindowLayout {
    ChallanWindowKind kind = ChallanWindowKind::Newer;
    const char* name = nullptr;          // the window's object name
    FieldTable upperRows;                // book entry to cheque number
    FieldTable lowerRows;                // allocated amounts (and the minor head), under the nil line
    bool boldWindow = false;             // the newer window is bold throughout; the older bolds its headings
    bool importButton = false;           // the (never shown) import button
    bool yearGates = false;              // the load's fee and minor-head gates
    const char* allocatedCaption = nullptr;   // the label of txtTotDed
    // Sizes of the original form in twips: the list's height and the width of a grid box.
    int listHeightTwips = 0;
    int boxWidthTwips = 0;
};

const ChallanWindowLayout& ChallanLayout(ChallanWindowKind kind);
// Both grid tables of a layout, upper rows first.
FieldTables ChallanTables(const ChallanWindowLayout& layout);

// ---- the challan list ---------------------------------------------------------------------------

struct ChallanListColumn {
    QString header;
    int widthTwips = -1;   // -1: the list's default width
    bool rightAligned = false;
};
// The columns the list shows: "Challan No", "Tds Code" ("Tcs Code" on Form 27EQ), "Amt Deposited"
// and "Date of Deposit". The filed values of the other columns travel with each row.
QList<ChallanListColumn> ChallanListColumns(const StatementPeriod& period);

// The Submitted boxes that a challan's row fills, in the order of ChallanListRow::submitted: the
// filed section only before 2013-14, the fee from 2012-13 and the minor head from 2013-14 (the
// older window has neither).
QStringList ChallanSubmittedBoxes(const ChallanWindowLayout& layout, const StatementPeriod& period);

struct ChallanListRow {
    QString period;        // the item's text: Challan.Period
    QString section;       // TdsCd
    QString amount;        // AmtPaid
    QString depositDate;   // ChlnDt, dd/mm/yyyy; empty for a challan added in this correction
    QStringList submitted; // texts of ChallanSubmittedBoxes, in that order
};
// The challans in the order of their numbers, one row at a time. Throws DbError.
void ReadChallanList(Database& db, const ChallanWindowLayout& layout, const StatementPeriod& period,
                     const std::function<void(const ChallanListRow&)>& each);

// The corrections stored, as (Period, vAvoMode) in table order.
QList<QPair<QString, QString>> ReadChallanMarks(Database& db);
// How the list marks a challan with a correction: magenta for an added one ("A"), blue for a
// modified one; as 0xRRGGBB.
unsigned ChallanMarkColour(const QString& mode);

// The Correction column of the challan's RChallan row (the first one), keyed by box name;
// nullopt without a row. Throws DbError.
std::optional<FieldValues> ReadStoredCorrection(Database& db, const ChallanWindowLayout& layout,
                                                const QString& challan);

// ---- the screen's values --------------------------------------------------------------------------

// The edit frame as the rules read it, from the texts of its controls keyed by object name: both
// grid columns, cmbNilChln, txtTotAmt, txtTotDed and txtBal.
ChallanBoxes ChallanBoxesFrom(const FieldValues& texts, bool payDateLocked);
CorrectedChallan CorrectedChallanFrom(const FieldValues& texts);

// What Add and Cancel set the boxes to before a challan is entered or reloaded, in order: the
// Submitted column empty, the correction amounts "0" (the fee from 2012-13), the rest empty.
QList<QPair<QString, QString>> ClearedChallanFields(const StatementPeriod& period);

// Why Add refuses to start: added challans are for government deductors (types "S" and "A"),
// and from 2013-14 not at all. nullopt when a challan may be added.
std::optional<ValidationMessage> ChallanAdditionRefusal(const StatementPeriod& period, const QString& revDeductorStatus);

// ---- the window's mode ----------------------------------------------------------------------------

enum class ChallanMode {
    Browsing,     // the list is in use, the edit frame is closed
    Adding,       // a new challan is being entered
    Modifying,    // the selected challan's correction is being entered
    EditClosed,   // Exit closed the frame of an edit; its values wait for Save or Modify
};

struct ChallanEditState {
    ChallanMode mode = ChallanMode::Browsing;
    bool addMode = false;        // the edit, open or closed, adds a challan (m_AddMode)
    bool hasSelection = false;   // the list has a selected challan
    bool deletable = false;      // the selection lets the challan be deleted
    bool matched = false;        // the department reports the challan matched (m_ChallanMatched)
    bool unmatched = false;      // the department reports the challan unmatched
    QString nil;                 // cmbNilChln
};

struct ChallanEditFlags {
    QString addCaption;          // cmdAdd
    QString modifyCaption;       // cmdModify
    bool editEnabled = false;    // fmEdit
    bool listEnabled = false;    // lstChallan
    bool modifyEnabled = false;
    bool deleteEnabled = false;
    bool payDateLocked = false;  // mskRPayDate takes no typing
    QStringList enabled;         // the controls of ChallanModeControls that take input
};

// The controls of the edit frame whose enabled flag the mode decides.
QStringList ChallanModeControls(const StatementPeriod& period);
ChallanEditFlags DecideChallanEditFlags(const ChallanEditState& state, const StatementPeriod& period);

} // namespace mendora
