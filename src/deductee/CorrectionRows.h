#pragma once
// The rows a deductee correction writes, as the correction writer's engine takes them: each column
// with where its value comes from. Built here from the editors' screen (an added row whole with its
// placeholder, a modification its values), and the "D" row of a deletion. Only the writer's own
// files include this.
#include "deductee/CorrectionWriter.h"

namespace mendora {

// Where the value of a column of a correction row comes from.
enum class Source {
    Constant,      // the same for every row of a statement: bound when the statement lacks it
    Field,         // a field of the screen: the run's value where the row gives one, else the blank's
    Given,         // the row's value at a place; Null where the row leaves it blank
    Glcd,          // the keys of the row
    Challan,
    DocNo,
    Serial,
    TaxDeducted,   // an added row's TDS, surcharge and cess together
    DeletedCode,   // the deductee code of a deletion that a new correction replaces
};

struct WrittenColumn {
    QString name;
    Source source = Source::Constant;
    QVariant value;   // a constant's value; a field's where the row gives none
    const CorrectionField* field = nullptr;
    int place = -1;   // Given, and a Field the run gives: its place in the row's values
};

using Columns = QList<WrittenColumn>;

void Append(Columns& row, const char* name, const QVariant& value, Source source = Source::Constant);
// Glcd, Period, DocNo and DDSrNo, from the keys of the row.
void AppendKeys(Columns& row);

struct CorrectionRows {
    Columns tran;    // the placeholder row of an added deductee; none for a modification
    Columns rtran;   // the correction row
};

// What the screen's correction stores, each column with its value (a constant, or a field with its
// value): an added row whole, with its placeholder; a modification its values only, which the
// writer writes with the keys and the mode its rules give.
CorrectionRows RowsOf(const DeducteeIdentity& id, const DeducteeScreenValues& in, const CorrectionRules& rules);

// The screen's values as a row gives them: every column that is no key becomes given at its place
// in `values` (a text the screen never set is Null).
void AsGivenValues(Columns& columns, QList<QVariant>& values);

// The "D" row that marks a filed row deleted; with `extras`, the 27Q columns given at places 0 to 5
// in the order of DeleteExtras (ExtrasValues).
Columns DeletionRow(bool extras);
QList<QVariant> ExtrasValues(const DeleteExtras& extras);

} // namespace mendora
