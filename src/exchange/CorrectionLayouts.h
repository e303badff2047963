#pragma once
// The column layouts of the deductee correction workbooks of Forms 24Q, 26Q and 27Q: which sheet
// column gives which field of the correction, and how its cell is read. Form 27EQ has no layout.
// The RTran column a field fills, and on which statements, is the correction writer's.
#include "deductee/CorrectionWriter.h"
#include "deductee/DeducteeScreen.h"
#include <QList>
#include <QString>
#include <optional>

namespace mendora {

// How a cell is read.
enum class CellKind {
    Text,        // the cell's text as it stands
    UpperText,   // the cell's text in capitals
    Amount,      // an amount: a number cell, or a text such as "1,250.00"
    Rate,        // a rate: read like an amount, stored as a number
    Date,        // a date cell, or a text read day first
};

struct CorrectionColumn {
    const char* label;    // the correction box's caption, for the refusal list
    CellKind kind;
    int sheetColumn24Q, sheetColumn26Q, sheetColumn27Q;   // 0: the form has no such column
    // The box of the correction screen the cell stands for: a text (amounts as their digits) or a date.
    QString DeducteeScreenValues::*text = nullptr;
    DateEntry DeducteeScreenValues::*date = nullptr;
};

// Every column that one of the layouts carries besides the operation word, serial and challan.
const QList<CorrectionColumn>& CorrectionColumns();

struct LayoutColumn {
    const CorrectionColumn* column = nullptr;
    int sheetColumn = 0;
    const CorrectionField* field = nullptr;   // what the writer makes of the cell
};

struct CorrectionLayout {
    QString formNo;
    // The key columns, the same on the three forms.
    int operationColumn = 1;   // "Add"/"A", "Modify"/"U", "Delete"/"D"
    int serialColumn = 2;      // the deductee's serial within the challan (Modify, Delete)
    int challanColumn = 3;     // the challan number
    QList<LayoutColumn> columns;
};

// The layout of a form ("24Q", "26Q", "27Q", compared exactly); nullopt for any other form.
std::optional<CorrectionLayout> CorrectionLayoutFor(const QString& formNo);

// The mode letter of an operation word ("A", "U", "D"); an empty text for any other word. The
// words are compared exactly, letter case and blanks included.
QString OperationMode(const QString& word);

} // namespace mendora
