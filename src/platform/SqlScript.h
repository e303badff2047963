#pragma once
#include "platform/Database.h"
#include <QString>
#include <QStringList>

namespace mendora {

// Splits an SQL script into statements at ';' ending a line outside quotes; "--" comment lines are dropped.
QStringList SplitSqlScript(const QString& script);
// Parses CSV text (quotes with doubled "" inside, CRLF or LF); blank lines are skipped.
QList<QStringList> ParseCsv(const QString& text);
// Creates a database file from a script (the master "base.sys" from resources/master.sql).
// Besides SQL, the script may hold "LOAD CSV 'file' INTO Table (Col, ...);" to load a CSV file that
// lies beside the script (its first line is a header); values go through the typed conversion.
// Any existing file at outPath is replaced. Returns false with the failing statement in *error.
bool CreateDatabaseFromScript(const QString& scriptPath, const QString& outPath, QString* error = nullptr);

} // namespace mendora
