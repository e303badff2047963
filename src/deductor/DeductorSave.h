#pragma once
// Storing the deductor editor's screen: the corrected deductor as the one row of RParameter
// (what the correction statement's C1 batch is built from) and, while the filed type is an old
// code ("C", "O"), the new type with its government details in the filed row of Parameter.
// Each save runs in one transaction; a database failure rolls it back and is thrown (DbError)
// before any success message.
#include "deductor/DeductorScreen.h"
#include "platform/Database.h"

namespace mendora {

class Session;

// The columns SaveDeductor writes, in table order: TAN (g_DeductorTan), CoCode, then every field
// whose gate is open; government fields are written empty unless g_RevDeductorStatus is a
// government type.
ColumnValues CorrectedDeductorValues(const Session& s, const DeductorScreen& screen);
// The columns SaveNewDeductorType writes: the chosen type and the government fields.
ColumnValues NewDeductorTypeValues(const Session& s, const DeductorScreen& screen);

// Edits the row of RParameter, or adds it when there is none; then "Records Updated Successfully".
void SaveDeductor(Session& s, const DeductorScreen& screen);
// Writes the type and the government details into Parameter, sets g_DeductorStatus from the
// stored row; then "New Deductor Type Updated Successfully". Parameter is written nowhere else.
void SaveNewDeductorType(Session& s, const DeductorScreen& screen);

// The save of the window once the checks passed: SaveDeductor, then SaveNewDeductorType while the
// filed type is an old code. Answers the state now stored (for a later Cancel). `stored`, when
// given, takes that state as soon as the corrected row is committed, so it is right even when
// the filed row then refuses the new type and the call throws.
DeductorLoad SaveDeductorChanges(Session& s, const DeductorScreen& screen, DeductorLoad* stored = nullptr);

} // namespace mendora
