// Reads each input as a workbook (.xls or .xlsx, told by its content) through every reader call:
// the sheet list, each sheet row by row, rows asked again, the used range, a sum and the table
// view. The reader must refuse what it cannot read; a crash, a sanitizer report, an allocation
// past libFuzzer's limit or a run past its timeout is a finding.
#include "platform/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace mendora;

namespace {

QTemporaryDir* folder = nullptr;

void ReadSheet(Workbook& book, int index)
{
    WorkbookError error;
    auto sheet = book.sheet(index, error);
    if (!sheet)
        return;
    int rows = 0;
    while (const SheetRow* row = sheet->nextRow()) {
        for (int c = 1; c <= row->size(); ++c)
            (void)row->cell(c).text();
        if (++rows == 3)
            (void)sheet->row(row->number());   // the row given last, asked again
    }
    (void)sheet->row(1);
    (void)sheet->row(2);
    (void)sheet->usedRange();
    (void)sheet->sum(1, 1, 100, 20);
    auto table = book.table(index, TableReader::Values::AsText, error);
    if (!table)
        return;
    while (table->next())
        (void)table->record();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QCoreApplication app(*argc, *argv);
    folder = new QTemporaryDir;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString path = folder->filePath(QStringLiteral("input"));
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 0;
        f.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    WorkbookError error;
    auto book = Workbook::open(path, error);
    if (!book)
        return 0;
    for (int i = 0; i < book->sheetCount() && i < 4; ++i)
        ReadSheet(*book, i);
    return 0;
}
