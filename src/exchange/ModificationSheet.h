#pragma once
// The deductee template sheets of the current deductee editor. The modification sheet is shared:
// the export writes a challan's filed rows into it, the user fills in the corrected columns and
// the action, and the template import reads them back. One table says what each column holds
// for both.
#include "deductee/DeducteeWorkbooks.h"
#include "session/StatementPeriod.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace mendora {


// The tag that ends the heading of a template sheet's first column and tells the form's layout:
// "(412)" for Forms 26Q and 27Q, "(313)" for Form 24Q; none for any other form.
QString TemplateFormTag(const StatementPeriod& period);

// How the export writes a filed value.
enum class ExportAs {
    None,     // the export leaves the column alone
    Stored,   // the stored value as it is (a date stays a date); Null leaves the cell blank
    Number,   // an amount; Null gives 0
    TaxSum,   // GrossAmt + SurAmt + EduCess of the row
};

// How the import reads a corrected cell.
enum class SheetValue { Text, Whole, Amount, Rate, Date };

struct ModificationColumn {
    int column;
    const char* heading;
    const char* filed;          // the Tran column the export writes (nullptr: none)
    ExportAs exportAs;
    const char* corrected;      // the RTran column a Modify row sets (nullptr: none)
    SheetValue value;
};

// Every column of the sheet that the export writes or the import reads, in column order.
const QList<ModificationColumn>& ModificationSheetColumns();

// Columns the import reads besides those of the table's corrected values.
namespace ModificationColumnNo {
constexpr int Serial = 1;        // the deductee's serial in its challan (key)
constexpr int Challan = 2;       // the challan number (key)
constexpr int PanRef = 3;
constexpr int Action = 6;        // "Modify" or "Delete", letter case ignored
constexpr int Pan = 8;           // corrected PAN
constexpr int PayDate = 14;      // corrected date of payment
constexpr int AmountPaid = 16;   // corrected amount paid or credited
constexpr int Tds = 18;          // corrected TDS
constexpr int TaxDeducted = 26;  // corrected total tax deducted
constexpr int Last = 34;
} // namespace ModificationColumnNo

// Row 1 of the modification sheet, column 1 first; an empty text leaves a heading blank.
QStringList ModificationHeadings(const StatementPeriod& period);

} // namespace mendora
