#pragma once
// The program's version: major, minor and revision (shown as 3.73 and written as 373).
#include <QString>

namespace mendora {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 7;
inline constexpr int kVersionRevision = 3;

// The three numbers in decimal with no separator ("373").
inline QString VersionDigits()
{
    return QString::number(kVersionMajor) + QString::number(kVersionMinor) + QString::number(kVersionRevision);
}

} // namespace mendora
