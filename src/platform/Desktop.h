#pragma once
// Handing a file, folder or web page to the desktop. Every opener of the program goes through
// these, so that one the desktop cannot open is never a silent failure: the message names the
// file (its full native path) or the address, and the user can open it by hand.
#include <QString>

namespace mendora {

// Each returns whether the desktop opened it; when not, the user was told.
bool OpenFileOrSay(const QString& path);
bool OpenFolderOrSay(const QString& path);
bool OpenUrlOrSay(const QString& url);

// "File not found" with the file's full native path on the next line.
QString FileNotFoundText(const QString& path);

} // namespace mendora
