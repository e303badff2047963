#pragma once
#include <QString>

namespace mendora {

// The program folder: MENDORA_HOME when set, otherwise the folder of the executable.
QString ProgramFolder();
// Joins path pieces with QDir; pieces may carry their own leading separators ("\\help\\x.html").
QString JoinPath(const QString& base, const QString& relative);
// A path below the program folder.
QString ProgramPath(const QString& relative);

} // namespace mendora
