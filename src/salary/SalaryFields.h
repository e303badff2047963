#pragma once
// The boxes of the three salary editors as FieldRow tables (session/FieldRows.h), one-column
// rows: for each box its caption, the Salary column it is loaded from and saved into, its object
// name and length, the statements that use it, its frame and place there, whether it is typed or
// computed, its key rule, its list, how the save writes it and whether leaving it empty writes "0". The
// windows build their frames from these tables, the core loads, saves and checks by them.
#include "session/FieldRows.h"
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

// The rows of one editor, in the order the load and the save read them: the main frame, then the
// pop-up frames.
const QList<FieldRow>& SalaryFields(SalaryGeneration generation);
// The row of that editor with the object name, or nullptr.
const FieldRow* FindSalaryField(SalaryGeneration generation, const QString& box);
// The caption the statement's screen shows beside the box: the row's, but for the older editors'
// 80CCF box, which reads "80CCF  (337)" or "80CCG  (337)" by the statement.
QString SalaryCaption(SalaryGeneration generation, const FieldRow& row, const StatementPeriod& period);
// Whether the save writes the box as an amount.
bool IsSalaryAmount(const FieldRow& row);

} // namespace mendora
