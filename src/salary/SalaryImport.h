#pragma once
// The salary import workbook: its "Salary_Corrected" sheet holds one action per row from row 2,
// "Add"/"A" adds a salary detail record from columns 3 to 96, "Delete"/"D" deletes the record
// numbered in column 2, any other word is passed over; the rows end at the first blank column 1.
//
// One run is one transaction: the first row that cannot be taken stops the run, nothing of the
// run is kept, and the failure names the sheet row and column. Deletes follow the salary editor:
// an added record is removed (the added lines after it close up), a filed record is marked "D"
// unless its employee has a deductee row with Form 26A submitted, a locked record is refused.
// Added records are numbered like the editor's save: after the table's highest line and record
// number, the record number at least salRecFloor; an empty table starts at 1.
//
// The layout is that of the newest statements; a column the statement's Salary table does not
// carry (its year has no such field) must be blank or zero in the sheet.
#include "platform/StorageFailure.h"
#include "platform/Workbook.h"
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace mendora {

class Database;

inline const QString kSalaryImportSheet = QStringLiteral("Salary_Corrected");

enum class SalaryCellKind {
    Value,        // text columns: the cell's text; blank: Null
    Amount,       // Currency columns: a number or a numeric text; blank: Null
    Date,         // a date, or a text that reads day first; blank: Null
    FirstLetter,  // the first character of the cell's text; blank: Null
    RateOrZero,   // an amount whose blank cell stores 0
};

struct SalaryImportColumn {
    int sheetColumn = 0;        // from 1 (A)
    const char* column = "";    // Salary column
    SalaryCellKind kind = SalaryCellKind::Value;
};

inline constexpr int kSalaryActionColumn = 1;
inline constexpr int kSalaryRecordColumn = 2;
inline constexpr int kSalaryImportColumns = 96;

// The columns of an "Add" row, in sheet order.
const QList<SalaryImportColumn>& SalaryImportLayout();
// Row 1 of the sheet: a heading for each of the 96 columns.
QStringList SalaryImportHeadings();

struct SalaryImportFailure {
    int row = 0;        // the sheet row (0: before the first row)
    int column = 0;     // the sheet column (0: the row as a whole)
    QString reason;
    bool cancelled = false;   // the reading was cancelled (row and reason say nothing)
    StorageFault fault = StorageFault::None;   // the disk refused the write (the reason is the driver's)
};

struct SalaryImportResult {
    int added = 0;      // "Add" rows
    int removed = 0;    // added records removed by "Delete" rows
    int marked = 0;     // filed records marked deleted
    int passed = 0;     // rows with another word
    std::optional<SalaryImportFailure> failure;   // set: the run was rolled back
};

// Runs the rows of `sheet` into the Salary table in one transaction. `progress` hears of the rows
// read every few hundred rows. A refused row, a sheet that cannot be read to its end and a database
// failure all end in `failure`, with nothing stored.
SalaryImportResult ImportSalaryRows(Database& db, SheetReader& sheet, qint64 salRecFloor,
                                    const std::function<void(int rowsRead)>& progress = {});

// What the closing messages say. A cancelled run says CancelledReadingMessage.
QString SalaryImportCountMessage(int added);
QString SalaryImportFailureMessage(const SalaryImportFailure& failure);

} // namespace mendora
