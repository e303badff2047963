#pragma once
// Schema step of the import, run on a new working database before the statement is read: the
// columns the statement's form, financial year and quarter need, and the certificate number of
// Tran retyped to TEXT(20) from 2013-14. Every statement is skipped when it fails; nothing is
// reported. Running it again changes nothing.
#include <QList>

namespace mendora {

class Session;

// The numbers of the schema groups that apply to the statement identity of the session
// (g_FormNo, g_FY, g_Quarter); groups 7 and 9 (recordsets) have no counterpart here.
QList<int> ImportSchemaGroups(const Session& s);
// Runs those groups on s.g_WorkDb.
void RunImportSchemaUpgrades(Session& s);

} // namespace mendora
