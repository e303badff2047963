#pragma once
// The checks of the deductor editor before a save: the whole chain of ValidateDeductor, the
// government-details check (fraGovt's OK) and the alternate-contact check (fraAlternateInfo's
// OK), the deductor PAN pattern and the test for characters outside 32..127. Pure functions over
// the screen's values; the first refusal ends a run, and the window shows it.
//
// Window use (Save in edit mode):
//   const DeductorValidation v = ValidateDeductor(session, screen);
//   for (frame : v.hideFrames) hide frame;
//   if (v.refusal) { if (!showFrame.isEmpty()) show it and raise it; ShowValidationMessage(v.refusal->message);
//                    if (!focus.isEmpty()) focus the box of that name; return; }
//   SaveDeductorChanges(session, screen);
// The OK buttons of the frames run CheckGovernmentDetails / CheckAlternateInfo and hide their
// frame when nothing is refused.
#include "session/ValidationMessage.h"
#include "deductor/DeductorScreen.h"
#include <QString>
#include <optional>

namespace mendora {

class Session;
class StatementPeriod;

struct DeductorRefusal {
    ValidationMessage message;
    QString focus;        // object name of the box to focus, "" to leave the focus where it is
    QString showFrame;    // frame to show and bring forward before the focus moves, or ""
    bool operator==(const DeductorRefusal&) const = default;
};

struct DeductorValidation {
    std::optional<DeductorRefusal> refusal;   // the first refusal; absent when every check passed
    QStringList hideFrames;                   // frames whose own check passed during the run
    bool passed() const { return !refusal; }
};

// True when the text holds a character whose code is below 32 or above 127; a character the
// 8-bit code page cannot hold counts as above 127. mRow and mCol take no part.
bool ColumnInvalidHash(const QString& mname, int mRow = 1, int mCol = 1);

// Ten characters: a well-formed PAN, or "PANNOTREQD" in any letter case.
bool IsValidDeductorPan(const QString& text);

// The checks of fraGovt for a type letter (the editor's revised letter; the same check of the
// wizard's government form takes the wizard's category).
std::optional<DeductorRefusal> CheckGovernmentDetails(const QString& letter, const DeductorScreen& screen);

// The checks of fraAlternateInfo (the responsible person's PAN is checked by the chain).
std::optional<DeductorRefusal> CheckAlternateInfo(const DeductorScreen& screen);

// The chain before a save, for the revised letter g_RevDeductorStatus, the statement's period and
// g_NewFileLayout. Runs the two frame checks where their gates open.
DeductorValidation ValidateDeductor(const Session& s, const DeductorScreen& screen);

// The same over explicit inputs.
DeductorValidation ValidateDeductor(const DeductorScreen& screen, const QString& revStatus, const StatementPeriod& period,
                                    bool newFileLayout);

} // namespace mendora
