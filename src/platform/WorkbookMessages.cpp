/*
 * Builds the texts the workbook imports show for a cancelled reading, a refused workbook, an
 * import out of memory, and sheets that are not worksheets. WithReaderReason joins a sentence to
 * the reader's trimmed reason, and WorkbookRefusalText applies it to the reader's own message.
 */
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
    // An empty reason, or one equal to the sentence, gives the sentence alone, so the same words
    // never show twice.
    if (reason.isEmpty() || reason == sentence)
        return sentence;
    return sentence + QStringLiteral(": ") + reason;
}

QString WorkbookRefusalText(const WorkbookError& error) { return WithReaderReason(error.message, error); }

QString OutOfMemoryRefusalText()
{
    return QString::fromLatin1(NotProperFormat) + QStringLiteral(": there is not enough memory to import the workbook");
}

QString SkippedSheetsNote(const QList<Workbook::SkippedSheet>& skipped)
{
    if (skipped.isEmpty())
        return QString();
    QStringList named;
    for (qsizetype k = 0; k < skipped.size() && k < kMostSkippedNamed; ++k)
        named << QStringLiteral("\"%1\" (%2)").arg(skipped[k].name, skipped[k].kind);
    // With 10 skipped sheets, the first 8 are named and the note ends "and 2 more".
    if (skipped.size() > kMostSkippedNamed)
        return QStringLiteral("Not listed: %1 and %2 more: they hold no cells to import.")
            .arg(named.join(QStringLiteral(", ")))
            .arg(skipped.size() - kMostSkippedNamed);
    // The verb follows the count: one sheet gives "it holds", more give "they hold".
    return QStringLiteral("Not listed: %1: %2 no cells to import.")
        .arg(named.join(QStringLiteral(", ")), skipped.size() == 1 ? QStringLiteral("it holds") : QStringLiteral("they hold"));
}

QString SkippedSheetRefusal(const QList<Workbook::SkippedSheet>& skipped, const QString& name, Qt::CaseSensitivity cs)
{
    // The first skipped sheet whose name matches under cs gives the refusal, quoting the name as
    // stored, not as asked.
    for (const Workbook::SkippedSheet& sheet : skipped)
        if (sheet.name.compare(name, cs) == 0)
            return QStringLiteral("The sheet \"%1\" of the workbook is %2: it holds no cells to import.").arg(sheet.name, sheet.kind);
    return QString();
}

} // namespace mendora
