// Reads each input as a workbook (.xls or .xlsx, told by its content) through every reader call:
// the sheet list, each sheet row by row, rows asked again, the used range, a sum and the table
// view. The reader must refuse what it cannot read; a crash, a sanitizer report, an allocation
// past libFuzzer's limit or a run past its timeout is a finding.
#include "platform/Workbook.h"
#include "FuzzOutcome.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>

using namespace mendora;

namespace {

QTemporaryDir* folder = nullptr;

// What the reading gave, for the replay's expected outcomes (empty under libFuzzer).
QStringList outcome;

void Tell(const QString& line)
{
    if (fuzz::WantsOutcome())
        outcome += line;
}

QString Refusal(const WorkbookError& error)
{
    return QStringLiteral("refused: %1 / %2").arg(fuzz::OneLine(error.detail), fuzz::OneLine(error.reason));
}

void ReadSheet(Workbook& book, int index)
{
    WorkbookError error;
    auto sheet = book.sheet(index, error);
    Tell(QStringLiteral("sheet %1 %2").arg(index).arg(fuzz::OneLine(book.sheetNames().value(index))));
    if (!sheet) {
        Tell(Refusal(error));
        return;
    }
    int rows = 0;
    while (const SheetRow* row = sheet->nextRow()) {
        for (int c = 1; c <= row->size(); ++c) {
            const Cell& cell = row->cell(c);
            const QString text = cell.text();
            if (fuzz::WantsOutcome() && (!cell.isEmpty() || cell.isFormula()))
                Tell(QStringLiteral("%1 %2 %3%4 %5").arg(row->number()).arg(c).arg(cell.isFormula() ? "=" : "").arg(int(cell.type())).arg(fuzz::OneLine(text)));
        }
        if (++rows == 3)
            (void)sheet->row(row->number());   // the row given last, asked again
    }
    if (sheet->error())
        Tell(Refusal(sheet->error()));
    (void)sheet->row(1);
    (void)sheet->row(2);
    const std::optional<UsedRange> used = sheet->usedRange();
    const std::optional<Money> sum = sheet->sum(1, 1, 100, 20);
    if (fuzz::WantsOutcome()) {
        Tell(used ? QStringLiteral("used %1,%2 to %3,%4").arg(used->firstRow).arg(used->firstColumn).arg(used->lastRow).arg(used->lastColumn)
                  : QStringLiteral("no used range"));
        Tell(sum ? QStringLiteral("sum %1").arg(sum->toString(4)) : QStringLiteral("no sum"));
    }
    auto table = book.table(index, TableReader::Values::AsText, error);
    if (!table) {
        Tell(QStringLiteral("table ") + Refusal(error));
        return;
    }
    int records = 0;
    while (table->next()) {
        (void)table->record();
        ++records;
    }
    Tell(QStringLiteral("table %1 fields, %2 records").arg(table->fieldCount()).arg(records));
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
    outcome.clear();
    WorkbookError error;
    auto book = Workbook::open(path, error);
    if (!book) {
        Tell(Refusal(error));
    } else {
        Tell(QStringLiteral("sheets %1, active %2").arg(book->sheetCount()).arg(book->activeSheet()));
        for (int i = 0; i < book->sheetCount() && i < 4; ++i)
            ReadSheet(*book, i);
    }
    fuzz::TellOutcome(outcome.join(u'\n') + u'\n');
    return 0;
}
