#pragma once
// What the hub asks of a statement's working database once the import has opened it (and after
// a reset): whether the file is a newer download of a statement opened before, the deductor
// type letters, and the dates of earlier corrections.
#include <QDate>
#include <QString>

namespace mendora {

class Database;
class Session;

// The statement opened again comes from a newer download: the PRNs or the file's creation date
// stored at its first opening differ from the file's (a stored Null never differs). False
// without a VersionInfo row. Throws DbError.
bool IsNewerDownload(Database& db, const QString& rrrNo, const QString& prevRrrNo, const QString& fileDate);

// g_DeductorStatus from Parameter (kept when there is no row), and g_RevDeductorStatus: with the
// corrections kept, the corrected deductor's (RParameter, else the filed one); else cleared.
// Throws DbError.
void LoadDeductorStatus(Session& s, bool correctionsKept);
// Its two steps: the filed type letter, and the corrected one (RParameter, else the filed one).
void LoadFiledDeductorStatus(Session& s);
void LoadRevisedDeductorStatus(Session& s);

// When the corrections of the statement were last made and its correction statement last
// written; invalid dates when not, and `found` false without a VersionInfo row. Throws DbError.
struct CorrectionDates {
    bool found = false;
    QDate correctionsMade;
    QDate fileCreated;
};
CorrectionDates ReadCorrectionDates(Database& db);

} // namespace mendora
