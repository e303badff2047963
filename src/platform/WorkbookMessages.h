#pragma once
// What the workbook roads (the imports, the wizard's steps) say when a reading was cancelled or
// the reader refused a workbook: the same on every road.
#include "platform/Services.h"
#include "platform/Workbook.h"
#include <QString>

namespace mendora {

// A reading cancelled through its progress window: that it was cancelled and that nothing of it
// was kept, whatever row it had reached.
QString CancelledReadingMessage();
inline constexpr MsgIcon kCancelledReadingIcon = MsgIcon::Information;
// The message with the default title and its icon.
void ShowCancelledReading();

// A road's sentence for a workbook the reader refused, followed by the reader's plain reason
// ("sentence: the file is damaged or incomplete"); the sentence alone when the reader gave none.
QString WithReaderReason(const QString& sentence, const WorkbookError& error);
// The reader's own sentence for the failure, with its reason.
QString WorkbookRefusalText(const WorkbookError& error);
// An import that ran out of memory on the way (see GuardedImport).
QString OutOfMemoryRefusalText();

// The line under a list of a workbook's sheets that names the sheets it cannot offer, and why:
// "Not listed: "Chart1" (a chart), "Macro1" (a macro sheet): they hold no cells to import." (the
// first kMostSkippedNamed, "and 3 more" after them); empty when the workbook skipped none.
QString SkippedSheetsNote(const QList<Workbook::SkippedSheet>& skipped);
inline constexpr int kMostSkippedNamed = 8;
// The refusal of a sheet taken by its name that is among the sheets skipped: "The sheet "Chart1"
// of the workbook is a chart: it holds no cells to import."; empty when none of them has the name.
QString SkippedSheetRefusal(const QList<Workbook::SkippedSheet>& skipped, const QString& name,
                            Qt::CaseSensitivity cs = Qt::CaseSensitive);

} // namespace mendora
