#pragma once
// The online version check of the hub: fetch the version page, reduce it to text, compare.
#include "platform/Services.h"
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace mendora {

// Reduces an HTML page to plain text in place (letters, digits and single blanks).
void HtmlToText(QString& text);

bool IsInternetConnected();

enum class VersionOutcome {
    Current,       // nothing to show (also when the answer cannot be told)
    Offline,       // "Unable to connect to Internet"
    RetryHint,     // the page did not arrive in time
    OldVersion,    // the page names a newer version
};

struct VersionCheckResult {
    VersionOutcome outcome = VersionOutcome::Current;
    QString text;   // caption for the hub's notice label; empty for Current
};

inline const QString kOfflineText = QStringLiteral("Unable to connect to Internet");

// Compares the running version ("3.73") with the text of a fetched page.
VersionCheckResult CompareWithVersionPage(const QString& runningVersion, const QString& pageHtml);

// Turns the outcome of the page fetch into the result (connection state asked after the fetch).
VersionCheckResult VersionCheckFromReply(const HttpResult& reply, const QString& runningVersion);

// Settings: the address of the version page and of the blog; empty when not configured; nothing
// when the settings cannot be read (the reason shown: SettingToUse).
std::optional<QString> VersionPageAddress();
std::optional<QString> BlogAddress();

inline constexpr int kVersionCheckTimeoutMs = 60000;

// Fetches the page without blocking and calls done once on the caller's thread (never when
// context is gone). An empty address answers at once with Current, as an unreachable page does.
void CheckOnlineVersion(const QString& address, const QString& runningVersion, QObject* context,
                        std::function<void(const VersionCheckResult&)> done,
                        int timeoutMs = kVersionCheckTimeoutMs);

// Opens the blog in the browser; one that does not open is named in a message. No address set: nothing.
void OpenBlog();

} // namespace mendora
