#pragma once
// What the hub asks of a statement's working database once the import has opened it (and after
// a reset): whether the file is a newer download of a statement opened before, the deductor
// type letters, and the dates of earlier corrections.
#include <QDate>
#include <QString>

namespace mendora {

class Database;
class Session;

// The statement opened again comes from a newer download: the PRNs of the file's line 2 or its
// creation date differ from those stored at its import (a Null stored in VersionInfo never
// differs). The PRNs are compared with the line 2 kept at the import where it was kept, else with
// VersionInfo's. False without a VersionInfo row. Throws DbError.
bool IsNewerDownload(Database& db, const QString& rrrNo, const QString& prevRrrNo, const QString& fileDate);

// The statement's PRNs as its import left them (the last batch header's), by VersionInfo: what the
// PRN boxes show and the writer writes when the same file is chosen again. A stored Null leaves
// the text passed in. Throws DbError.
void StoredStatementPrns(Database& db, QString& rrrNo, QString& prevRrrNo);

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
