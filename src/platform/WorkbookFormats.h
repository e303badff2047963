#pragma once
// The two workbook formats behind Workbook::open (internal to the platform library).
#include "platform/Workbook.h"

namespace mendora {

std::unique_ptr<Workbook> OpenXlsx(const QString& path, WorkbookError& error);
// .xls cells come from the records (BIFF8) or from FreeXL (BIFF5); tests may choose.
enum class XlsCells { Auto, Records, FreeXl };
std::unique_ptr<Workbook> OpenXls(const QString& path, WorkbookError& error, XlsCells cells = XlsCells::Auto);

// Whether a number format shows a date or a time (built-in format ids 14-22, 27-36, 45-47,
// 50-58; a format text with d, m, y, h or s outside quotes, escapes and [colour] parts).
bool IsDateFormatId(int id);
bool IsDateFormatCode(QStringView code);

} // namespace mendora
