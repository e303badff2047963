#include "hub/VersionCheck.h"
#include "platform/Desktop.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"

#include <QTimer>
#include <cmath>

namespace mendora {

namespace {

// Replaces every "open ... close" span (open searched case-insensitively or exactly) by one blank;
// stops at the first open without a close after it.
void RemoveSpans(QString& text, const QString& open, const QString& close, Qt::CaseSensitivity cs)
{
    for (;;) {
        const qsizetype start = text.indexOf(open, 0, cs);
        if (start < 0)
            return;
        const qsizetype end = text.indexOf(close, start + 1, cs);
        if (end < 0)
            return;
        text.replace(start, end + close.size() - start, QStringLiteral(" "));
    }
}

bool IsPlainCharacter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == ' ';
}

} // namespace

void HtmlToText(QString& text)
{
    // 1-3: keep the body.
    qsizetype i = text.indexOf(QStringLiteral("<body"), 0, Qt::CaseInsensitive);
    if (i >= 0)
        text.remove(0, i);
    i = text.indexOf(QStringLiteral("</body>"), 0, Qt::CaseInsensitive);
    if (i >= 0)
        text.truncate(i);
    i = text.indexOf(QStringLiteral("</head>"), 0, Qt::CaseInsensitive);
    if (i >= 0)
        text.remove(0, i + 7);

    // 4-5: scripts and comments.
    RemoveSpans(text, QStringLiteral("<script"), QStringLiteral("</script>"), Qt::CaseInsensitive);
    RemoveSpans(text, QStringLiteral("<!--"), QStringLiteral("-->"), Qt::CaseSensitive);

    // 6: tags, from the last "<" backwards; a "<" without a ">" after it stops the removal.
    for (;;) {
        const qsizetype open = text.lastIndexOf(QLatin1Char('<'));
        if (open < 0)
            break;
        const qsizetype close = text.indexOf(QLatin1Char('>'), open + 1);
        if (close < 0)
            break;
        text.replace(open, close - open + 1, QStringLiteral(" "));
    }

    // 7: numeric character references; the three characters after "&#" are read as a number and
    // as many characters as that number has digits (with its sign) are replaced.
    for (;;) {
        const qsizetype at = text.indexOf(QStringLiteral("&#"));
        if (at < 0)
            break;
        const double value = Val(QStringView(text).mid(at + 2, 3));
        const qint64 code = qint64(std::nearbyint(value));   // halves to the even neighbour
        const qsizetype width = QString::number(code).size();
        QString replacement = QStringLiteral(" ");
        if (code >= 1 && code <= 255)
            replacement = DecodeCp1252(QByteArray(1, char(code)));
        text.replace(at, qMin(2 + width, text.size() - at), replacement);
    }

    // 8-11: plain characters, single blanks, trimmed.
    text.remove(QLatin1Char('\''));
    for (QChar& c : text)
        if (!IsPlainCharacter(c))
            c = QLatin1Char(' ');
    while (text.contains(QStringLiteral("  ")))
        text.replace(QStringLiteral("  "), QStringLiteral(" "));
    text = VbTrim(text);
}

bool IsInternetConnected()
{
    return services().network && services().network->isConnected();
}

VersionCheckResult CompareWithVersionPage(const QString& runningVersion, const QString& pageHtml)
{
    QString page = pageHtml;
    HtmlToText(page);
    page = VbTrim(page);
    page.replace(QLatin1Char(' '), QLatin1Char('.'));
    if (Val(runningVersion) < Val(page))
        return {VersionOutcome::OldVersion,
                QStringLiteral(" You are using Old Version ! ") + QStringLiteral("\r\n") + QStringLiteral("   Please download ") + page};
    return {};
}

VersionCheckResult VersionCheckFromReply(const HttpResult& reply, const QString& runningVersion)
{
    if (reply.timedOut)
        return {VersionOutcome::RetryHint, QStringLiteral("\r\nPlease try again!")};
    if (!reply.ok)
        return {};   // refused, unknown host, HTTP error: nothing can be told
    if (!IsInternetConnected())
        return {VersionOutcome::Offline, kOfflineText};
    // The page is read as the 8-bit text it is served as.
    return CompareWithVersionPage(runningVersion, DecodeCp1252(reply.body));
}

std::optional<QString> VersionPageAddress()
{
    const std::optional<QString> page = SettingToUse(QStringLiteral("Network/VersionPage"));
    return page ? std::optional<QString>(page->trimmed()) : std::nullopt;
}

std::optional<QString> BlogAddress()
{
    const std::optional<QString> blog = SettingToUse(QStringLiteral("Network/Blog"));
    return blog ? std::optional<QString>(blog->trimmed()) : std::nullopt;
}

void CheckOnlineVersion(const QString& address, const QString& runningVersion, QObject* context,
                        std::function<void(const VersionCheckResult&)> done, int timeoutMs)
{
    if (address.isEmpty() || !services().network) {
        QTimer::singleShot(0, context, [done]() { done({}); });
        return;
    }
    services().network->get(address, timeoutMs, context, [runningVersion, done](const HttpResult& r) {
        done(VersionCheckFromReply(r, runningVersion));
    });
}

void OpenBlog()
{
    const std::optional<QString> address = BlogAddress();
    if (address && !address->isEmpty())
        OpenUrlOrSay(*address);
}

} // namespace mendora
