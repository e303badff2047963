#pragma once
// Bringing a working database made by an earlier build up to the current layout: the lists run
// when a statement is opened and after a reset, the Salary table by financial year, and the
// remittance natures 066-072. Every step adds only what is missing, so each can run again.
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>

namespace mendora {

class Database;
class Session;

struct ColumnSpec {
    const char* table;
    const char* column;
    const char* type;   // Jet type name as declared type
};

// Adds each column that its table lacks; a missing table or a refused statement is skipped.
// Returns "table.column: error" for every statement that failed.
QStringList AddMissingColumns(Database& db, std::initializer_list<ColumnSpec> columns);
QStringList AddMissingColumns(Database& db, const QList<ColumnSpec>& columns);

// The year gates of the lists are StatementPeriod::fromOrUnreadable: a g_FY that does not
// start with four digits passes every gate.

// Creates the indexes that working databases made before them lack (each only when missing), and
// checks the record of line numbers. Reading the line numbers of every row again, where the record
// is missing or disagrees with the rows, tells `progress` (may be empty) the share read as it goes.
void AddMissingIndexes(Database& db, const std::function<void(int permille)>& progress = {});

// The list run on every opening of a statement (with the VersionInfo repair and the indexes).
void RunOpeningList(Session& s, const std::function<void(int permille)>& progress = {});
// The list run after a reset rebuilt the database.
void RunResetList(Session& s);
// An older VersionInfo (with Version, Dated, Detail) loses its rows and those columns and ends
// with exactly OrgRRRNo, PrevRRRNo, DateCreation, CorrectionsMadeDate, FileCreatedDate in order.
void RepairVersionInfo(Database& db);

// Adds the remittance natures 066 to 072 to RemittNatureNew, each only when its code is missing.
// Throws DbError when a row cannot be written.
void AddRemittanceNatures(Database& db);

// Creates Salary when missing and adds the columns the financial year needs (g_FY); reads
// Parameter.Year into g_ParameterYear and from 2023-2024 adds RTran.Is115BAC.
void EnsureSalaryTable(Session& s);

// The deductee browser's scratch table of page bounds; harmless when it exists.
void EnsureRangeDDTable(Database& db);

} // namespace mendora
