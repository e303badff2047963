#pragma once
// Saving the PAN and reason editor's grid: the two passes that test every row, and the writing of
// new PANs into Tran.PartyRef or Salary.NewPan and of reasons into RTran.
#include "pan/PanSources.h"
#include "platform/Services.h"
#include <optional>

namespace mendora {

struct PanSaveRefusal {
    qint64 row = -1;
    // First pass: the current cell moves to the row's new PAN or Correction and the grid takes the
    // focus. The second pass leaves the current cell where it is.
    bool firstPass = false;
    // A reason its box refuses on leaving: the cell is emptied, as leaving the box empties it.
    bool emptiesCell = false;
    QString text;
    QString title = kDefaultTitle;
    MsgIcon icon = MsgIcon::None;
};

// Tests every row of the grid, typed values included: first the new PANs (PAN modes), or the
// reason of each row the save writes with the check of its box and then the "S" flag against the
// row's section (reasons mode), over all rows; then the certificate numbers and Form 26A over all
// rows. Returns the first refusal; nothing when every row passes. Rows marked deleted are not
// tested: a reason is never saved for them.
std::optional<PanSaveRefusal> CheckPanGrid(Database& db, PanGridSource& grid, const PanGridEdits& edits);

// Writes the grid in one transaction (the whole save or nothing); throws DbError. PAN modes: the
// new PAN of every row in capitals, Null for an empty cell. Reasons mode: each row whose reason or
// certificate was typed or repeated; an existing correction row is updated through the correction
// writer (an added row stays added), otherwise a row is added from Tran when a reason was given.
// Rows marked deleted are left as they are.
void SavePanGrid(Database& db, PanGridSource& grid, const PanGridEdits& edits);

// Adds the reason correction of a Tran row through the correction writer: an RTran row with the
// row's keys (its Glcd among them), Mode "U", PaidCR "N" and the reason; with a certificate
// (statements from 2013-14) also the row's section and the certificate number.
void InsertReasonFromTran(Database& db, const StatementPeriod& period, qint64 tranRowId, const QString& reason,
                          const std::optional<QString>& certificate);

} // namespace mendora
