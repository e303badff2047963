#pragma once
// Fixtures of the template sheet tests: modification and addition sheets written in the test
// from their cells, and a written workbook read back into cells.
#include "CorrectionFixture.h"
#include "exchange/ModificationSheet.h"
#include "platform/Workbook.h"

namespace mendora::test {

// The modification sheet with the export's heading row and the given rows from row 2 on.
inline SheetContent ModificationSheetOf(const StatementPeriod& period, const QList<Cells>& rows,
                                        const QString& name = kModificationSheet)
{
    SheetContent s{name, {}};
    const QStringList headings = ModificationHeadings(period);
    for (int c = 0; c < headings.size(); ++c)
        if (!headings[c].isEmpty())
            s.rows[1][c + 1] = headings[c];
    for (int k = 0; k < rows.size(); ++k)
        s.rows[2 + k] = rows[k];
    return s;
}

// An addition sheet: the headings in row 1 from column 1, the rows from row 2 on.
inline SheetContent AdditionSheetOf(const QStringList& headings, const QList<Cells>& rows,
                                    const QString& name = kAdditionSheet)
{
    SheetContent s{name, {}};
    for (int c = 0; c < headings.size(); ++c)
        s.rows[1][c + 1] = headings[c];
    for (int k = 0; k < rows.size(); ++k)
        s.rows[2 + k] = rows[k];
    return s;
}

// Every cell of a workbook's sheet, as the reader gives it (Cell::value()).
inline SheetContent ReadSheetContent(const QString& path, int index = 0)
{
    WorkbookError error;
    std::unique_ptr<Workbook> book = Workbook::open(path, error);
    if (!book)
        throw std::runtime_error(error.detail.toStdString());
    std::unique_ptr<SheetReader> sheet = book->sheet(index, error);
    if (!sheet)
        throw std::runtime_error(error.detail.toStdString());
    SheetContent content{book->sheetNames().value(index), {}};
    while (const SheetRow* row = sheet->nextRow())
        for (int c = 1; c <= row->size(); ++c)
            if (!row->cell(c).isEmpty())
                content.rows[row->number()][c] = row->cell(c).value();
    if (sheet->error())
        throw std::runtime_error(sheet->error().detail.toStdString());
    return content;
}

} // namespace mendora::test
