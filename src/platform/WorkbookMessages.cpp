#include "platform/WorkbookMessages.h"

namespace mendora {

QString CancelledReadingMessage()
{
    return QStringLiteral("The reading of the workbook was cancelled.\nNothing was imported or stored.");
}

void ShowCancelledReading() { ShowMessage(CancelledReadingMessage(), kDefaultTitle, kCancelledReadingIcon); }

QString WithReaderReason(const QString& sentence, const WorkbookError& error)
{
    const QString reason = error.reason.trimmed();
    if (reason.isEmpty() || reason == sentence)
        return sentence;
    return sentence + QStringLiteral(": ") + reason;
}

QString WorkbookRefusalText(const WorkbookError& error) { return WithReaderReason(error.message, error); }

QString OutOfMemoryRefusalText()
{
    return QString::fromLatin1(NotProperFormat) + QStringLiteral(": there is not enough memory to import the workbook");
}

} // namespace mendora
