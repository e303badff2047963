#pragma once
// The boxes of the three salary editors as data: for each box its object name, the Salary column
// it is loaded from and saved into, the frame that holds it, its length limit, whether it is typed
// or computed, its key rule, whether leaving it empty writes "0", and the years it is in use.
// The windows build their controls and their load and save from these lists.
#include "session/StatementPeriod.h"
#include <QList>
#include <QString>
#include <QStringList>

namespace mendora {

// The editor generation, by the first year of the financial year.
enum class SalaryGeneration {
    Upto1213,   // frmSalary: up to 2012-13
    From1314,   // frmSalary1314: 2013-14 to 2017-18
    From1819,   // frmSalary1819: 2018-19 on
};

SalaryGeneration SalaryGenerationFor(const StatementPeriod& period);
// "frmSalary", "frmSalary1314" or "frmSalary1819" (the names g_SalaryCaller holds).
QString SalaryEditorName(SalaryGeneration generation);

enum class SalaryKeyRule {
    Any,       // every key reaches the box
    Numeric,   // FilterNumericKey with the decimal point
    Signed,    // control keys and "0123456789.-"
    Pan,       // the employee PAN: punctuation refused, letters upper-cased
    Bounded,   // numeric, then refused when the box would break its bound (older editors)
};

enum class BoxEntry {
    Typed,
    Computed,           // locked; only the change rules and the loader write it
    ComputedEditable,   // computed, but the user may overwrite it (total taxable income)
    List,               // drop-down list
    Date,               // masked date box, dd/mm/yyyy
};

// How the save writes a box into its column.
enum class SalarySave {
    None,             // not written (no column, or the save leaves the column as it is)
    Text,             // the text as it stands
    TextOrNull,       // the text; Null when the box is empty
    TextIfFilled,     // the text when the box is not empty; otherwise the column keeps its value
    Amount,           // the box's value: the number its text begins with (0 for none)
    AmountText,       // the text read as a plain number (empty: 0); any other text is refused
    Date,             // the date of a date box; Null when the box holds none; a half-typed date is refused
    HigherRate,       // the text; "N" when the box is empty
    RegimeInverted,   // the screen answers "New Tax Regime"; the column holds the opting out:
                      // screen "Y" or empty -> "", any other text -> "Y"
};

struct SalaryField {
    QString box;            // control object name
    QString column;         // Salary column; empty when the box has none
    QString frame;          // object name of the frame that holds the box
    int maxLength = 0;      // most characters the user can type; 0: no limit
    BoxEntry entry = BoxEntry::Typed;
    SalaryKeyRule keys = SalaryKeyRule::Any;
    bool emptyToZero = false;   // leaving it with an empty text writes "0"
    int fromYear = 0;       // first start year whose statements use the box; 0: every year
    bool only24Q = false;   // used for Form 24Q statements only
    QString caption;        // the caption the screen shows beside the box
    SalarySave save = SalarySave::None;
    int enabledFromYear = 0;   // first start year whose statements let the box be typed in; before
                               // it the box is disabled but still shows and saves its column
};

// The fields of one editor: the main frame in screen order, then the pop-up frames.
const QList<SalaryField>& SalaryFields(SalaryGeneration generation);
// The field of that editor with the object name, or nullptr.
const SalaryField* FindSalaryField(SalaryGeneration generation, const QString& box);
// The caption the statement's screen shows beside the box: the catalogue's, but for the older
// editors' 80CCF box, which reads "80CCF  (337)" or "80CCG  (337)" by the statement.
QString SalaryCaption(SalaryGeneration generation, const SalaryField& field, const StatementPeriod& period);
// The employee categories the statement offers: "W", "S", "G", and "O" from 2011-12.
QStringList SalaryCategoryEntries(const StatementPeriod& period);
// Whether the statement uses the field (its year and form gates).
bool FieldApplies(const SalaryField& field, const StatementPeriod& period);
// Whether the box takes input in the statement: it applies and its typing gate is open.
bool FieldEnabled(const SalaryField& field, const StatementPeriod& period);

} // namespace mendora
