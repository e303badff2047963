#pragma once
#include "platform/Database.h"
#include <QString>
#include <QStringList>

namespace mendora {

// Splits an SQL script into statements at ';' ending a line outside quotes; "--" comment lines are dropped.
QStringList SplitSqlScript(const QString& script);
// Creates a database file from a script (the master "base.sys" from resources/master.sql).
// Any existing file at outPath is replaced. Returns false with the failing statement in *error.
bool CreateDatabaseFromScript(const QString& scriptPath, const QString& outPath, QString* error = nullptr);

} // namespace mendora
