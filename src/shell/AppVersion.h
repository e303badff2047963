#pragma once
// The application's own version: major 3, minor 7, revision 3 read "3.73" (no separator between
// minor and revision), as shown on the hub and compared with the version page.
#include <QString>

namespace mendora {

inline constexpr int kVersionMajor = 3;
inline constexpr int kVersionMinor = 7;
inline constexpr int kVersionRevision = 3;
inline const QString kVersionComments = QString();

// "3.73"
inline QString VersionNumberText()
{
    return QString::number(kVersionMajor) + QLatin1Char('.') + QString::number(kVersionMinor)
        + QString::number(kVersionRevision);
}

// "Version: 3.73 " followed by the version comments.
inline QString VersionLabelText()
{
    return QStringLiteral("Version: ") + VersionNumberText() + QLatin1Char(' ') + kVersionComments;
}

} // namespace mendora
