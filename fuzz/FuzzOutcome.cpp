/*
 * Puts a text on one line: up to 100 characters it is escaped whole; longer, it becomes its
 * length, a 16-hex-digit SHA-1 of its UTF-8, and its escaped first and last 30 characters around
 * an ellipsis.
 */
#include "FuzzOutcome.h"

#include <QCryptographicHash>

namespace mendora::fuzz {

QString OneLine(const QString& text)
{
    auto escaped = [](QStringView part) {
        QString out;
        for (const QChar c : part) {
            if (c == u'\\')
                out += QStringLiteral("\\\\");
            else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0) || c.isSurrogate())
                out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                out += c;
        }
        return out;
    };
    // A text of 101 characters already takes the long form, for example "{101 chars, sha1 …}
    // first30…last30".
    constexpr qsizetype kWhole = 100;
    if (text.size() <= kWhole)
        return escaped(text);
    const QByteArray sum = QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha1).toHex().left(16);
    return QStringLiteral("{%1 chars, sha1 %2} %3%4%5")
        .arg(text.size())
        .arg(QString::fromLatin1(sum), escaped(QStringView(text).left(30)), QString(QChar(0x2026)), escaped(QStringView(text).right(30)));
}

} // namespace mendora::fuzz
