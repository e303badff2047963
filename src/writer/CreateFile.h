#pragma once
// The correction statement writer: decides the batches, prepares the output folder and writes
// the file header, then each batch with its header and records. Statements up to 2009-10 are
// written in the older record layout by the same writers (RecordLayout.h).
#include "writer/WriterState.h"

namespace mendora {

// Writes the correction statement for the corrections held in the working database.
// True when the file was written; g_BatchCount then holds its number of batches. False when
// there was nothing to write or the run failed: g_BatchCount is 0, the user has been told and
// no partly written statement is left behind.
bool CreateFile(WriterState& w);

// Number of batches the file will hold (the cancellation flag is not looked at). Chooses the
// deductor row in use and sets deductorChanged when RParameter holds a row.
int CountBatches(WriterState& w);

// Chooses the deductor row in use: the RParameter row when there is one, else the Parameter row.
void SelectDeductorRow(WriterState& w);

// Opens the challan list and the correction rows searched by Period for a challan batch
// ("C5", "C2", "C3" or "C9"), ordered by the Period's number.
void SelectChallanBatch(WriterState& w, const QString& type);

// The output folder below the program folder and the paths of every output of the statement.
void SetOutputPaths(WriterState& w);
// Deletes the earlier outputs of the statement, adding each one deleted to `removed`; throws
// WriterError when one cannot be deleted (`removed` then holds those deleted before it).
void DeleteOldOutputs(const WriterState& w, QStringList& removed);

void WriteFileHeader(WriterState& w);

} // namespace mendora
