#pragma once
// The list of deductee rows whose PAN the statement marks as not found ("InValidPAN.xls").
#include "platform/Database.h"
#include <QString>

namespace mendora {

// "InValidPAN.xls" in the program folder.
QString InvalidPanListPath();

// Number of deductee rows whose PAN was not found, or 0 when the report does not apply
// (the database was already stamped by a close of the hub, or has no VersionInfo row).
// Throws DbError when a table or column is missing.
qint64 InvalidPanReportCount(Database& db);

// Writes the tab-separated list of the Tran rows that meet the condition (SQL of our own code):
// header "PartyName<TAB>PAN", one line per row, Windows-1252, CRLF. The file is replaced whole:
// false, with the reason, the fault and the folder that refused it, when it could not be written, the
// earlier list as it was. Throws DbError when the rows cannot be read (nothing is written then).
bool WriteInvalidPanList(Database& db, const QString& path, const QString& tranCondition, QString* error = nullptr,
                         StorageFault* fault = nullptr, QString* place = nullptr);

// Asks whether to see the list of `count` rows (nothing when count is 0) and, on Yes, writes the
// list of the Tran rows that meet the condition and opens it. A list that could not be written is
// said, and gives false.
bool OfferInvalidPanList(Database& db, qint64 count, const QString& tranCondition);

// Offers the list after a statement is loaded and, on Yes, writes and opens it. A count that
// cannot be read ends the report silently; a list that could not be written is said.
void ReportInvalidPans(Database& db);

} // namespace mendora
