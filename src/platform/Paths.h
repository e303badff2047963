#pragma once
#include <QString>

namespace mendora {

// The program folder: MENDORA_HOME when set, otherwise the folder of the executable.
QString ProgramFolder();
// Joins path pieces with QDir; pieces may carry their own leading separators ("\\help\\x.html").
QString JoinPath(const QString& base, const QString& relative);
// A path below the program folder.
QString ProgramPath(const QString& relative);

// A name that stays inside the folder it is joined to: not empty, no "/" or backslash, not "."
// or "..", no control character. Names built from statement or user text are checked with it.
bool IsPlainName(const QString& name);
// The folder joined with a plain name; empty when the name is not one.
QString PathInFolder(const QString& folder, const QString& name);

} // namespace mendora
