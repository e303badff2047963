#pragma once
// The wizard's challan step, without its window: the wizard database (Form.sys, a fresh copy of
// the template Form1.sys), reading the CHALLAN sheet row by row through the row checks, storing
// the rows that may be stored, and the tab-separated error list.
#include "platform/StorageFailure.h"
#include "platform/Database.h"
#include "platform/TextFile.h"
#include "platform/Workbook.h"
#include "wizard/ChallanRowCheck.h"
#include <QFile>
#include <memory>
#include <functional>

namespace mendora {

// The headings of the sheet's columns A to U, as the challan step's list shows them.
const QStringList& ChallanSheetHeadings();

// Replaces Form.sys in `programFolder` by a copy of Form1.sys, opens it and empties its tables.
// Without Form1.sys an existing Form.sys is used. False with `error` set, in the user's words,
// when there is neither, or the copy or the database fails.
bool OpenWizardDatabase(const QString& programFolder, Database& db, QString* error);

// The upgrade list of the wizard tables: payee gets add4 and StateCd, challan IntAllot,
// OthsAllot, Remark and NILChln, tran UpdMode, TaxAllot and DedDt. Each statement runs on its
// own; one that fails (mostly because its column is there already) is passed over and the list
// goes on, so a partly upgraded database is completed and a second run changes nothing. No
// control or caller starts it.
void UpgradeWizardTables(Database& db);

// Whether the wizard's challan table holds the serial number (six digits).
bool ChallanPeriodStored(Database& db, const QString& period);
// Stores a validated row (bound values).
void SaveChallanRow(Database& db, const QStringList& cells);
// Stores the serial number alone of a row that was refused.
void SaveChallanPlaceholder(Database& db, const QString& serialText);

// The error list file: a heading line and a blank line before the first finding, two blank lines
// after the last; left empty when nothing was found. Tab-separated, CR LF, ANSI text. It replaces
// the earlier list whole when it is finished.
class ChallanErrorList {
public:
    bool open(const QString& path, QString* error);
    void add(const QString& line);
    // Ends the list and puts it in place; nothing more after the first call. On failure `error`
    // is the message that says it.
    bool finish(QString* error);
    qint64 lines() const { return m_lines; }
private:
    void write(const QString& line);
    std::unique_ptr<LineWriter> m_file;
    qint64 m_lines = 0;
};

struct ChallanSheetOptions {
    QString formNo;            // "24", "26", "27", "27E"
    QString deductorCategory;  // "O" or "C"
    bool tableMode = false;    // large sheet: rows without a serial number are passed over
    QDate today;
};

struct ChallanSheetOutcome {
    qint64 rowsRead = 0;
    QString failure;           // a reading or storing failure; nothing of the run is stored then
    StorageFault failureFault = StorageFault::None;   // a storing failure the disk refused
    bool cancelled = false;    // the reading was cancelled; nothing of the run is stored
};

// Reads the sheet from row 2 (cell mode: up to the first row without a serial number; table mode:
// to the end, passing over rows without one), validates each row, stores the good ones and the
// serial numbers of refused ones in one transaction, and writes every finding to `errors`.
// `onRow` is told each row with its result (the window keeps the rows with findings).
ChallanSheetOutcome ReadChallanSheet(SheetReader& sheet, const ChallanSheetOptions& options, Database& db,
                                     ChallanRowValidator& validator, ChallanErrorList& errors,
                                     const std::function<void(const QStringList&, const ChallanRowValidator::Result&)>& onRow = {});

} // namespace mendora
