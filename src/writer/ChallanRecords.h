#pragma once
// The CD records of the batches C5, C2, C3 and C9, the book-entry tests, the CSI rule and the
// deposit totals that the batch headers report.
#include "writer/WriterState.h"

namespace mendora {

// One CD record per row of w.challanList, each followed by the challan's DD records in C5, C3
// and C9. w.correctionType is "C5", "C2", "C3" or "C9"; w.revChallans holds the RChallan rows
// searched by Period (C2, C3, C9). Throws WriterError naming a challan whose filed date or
// section code is missing where the record needs it.
void WriteChallanRecords(WriterState& w, int batchNo);

// challan: the row of the challan list; revised: its RChallan row (empty map when none).
bool IsBookEntry(const QVariantMap& challan, const QVariantMap& revised);
bool IsNilOrBookEntry(const QVariantMap& challan, const QVariantMap& revised, const QString& correctionType,
                      bool challanRevised);

// Net change of a deductee-annexure column ("TaxAllot", "GrossAmt", "SurAmt", "EduCess") of one
// challan: updated rows' new less filed values, plus added rows, less deleted rows' filed values.
Money ChallanColumnDelta(Database& db, const QString& column, qint64 period);
// The same for several columns at once, in their order, from one pass over the challan's
// corrections (the record's four columns are read together).
QList<Money> ChallanColumnDeltas(Database& db, const QStringList& columns, qint64 period);

// The challans of batch C3 (a condition on table Challan): those with deductee corrections, added
// challans left out.
QString C3ChallanWhere();

// Set g_ChallanTotal to the deposits of the challans of C2, C3, C9 (corrected amounts where a
// correction row has them, filed amounts elsewhere; fees from start year 2012).
void SumChallanDepositsC2(WriterState& w);
void SumChallanDepositsC3(WriterState& w);
void SumChallanDepositsC9(WriterState& w);

} // namespace mendora
