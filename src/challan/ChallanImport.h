#pragma once
// The challan workbook import: the rows of the sheet "Challan_Addition" become added challans
// (RChallan rows marked "A" with their placeholder Challan rows), stored through the challan
// save with its numbering.
//
// Sheet layout: row 1 holds headings and is never read; data rows start at row 2 and end before
// the first row whose column 1 is empty. Columns:
//    1 row marker (any value)     7 others (TDSOTH)              13 minor head (MinorHead)
//    2 TDS (TdsAmt)                8 not read                     14 interest allocated (IntAllot)
//    3 surcharge (TDSSUR)          9 book entry Y/N (PAIDBY)      15 other amount allocated (OthsAllot)
//    4 education cess (EduCess)   10 BSR code (BSRCode)           16 nil challan Y/N (NILChln)
//    5 interest (TDSINT)          11 challan serial or transfer   17 not read
//    6 fee (Fees)                    voucher number (CHALLAN; a
//                                    book entry's in TVOUCHER, as
//                                    the challan editor keeps it)
//                                 12 date of deposit (CHLNDT)
//
// Every row is checked before anything is stored, and the rows are stored in one transaction:
// a refused row, a workbook that cannot be read to its end or a failed write leaves nothing
// stored.
#include "session/ValidationMessage.h"
#include "platform/Database.h"
#include "platform/Workbook.h"
#include "session/StatementPeriod.h"
#include <QString>
#include <functional>

namespace mendora {

inline const QString kChallanImportSheet = QStringLiteral("Challan_Addition");
inline const QString kChallanImportTitle = QStringLiteral("Challan Import");

// Whether a sheet name is the import's sheet (any letter case).
bool IsChallanImportSheet(const QString& name);

// The first check a data row fails, or nothing when the row may be stored.
std::optional<ValidationMessage> ValidateImportRow(const SheetRow& row);

struct ChallanImportResult {
    enum class Outcome {
        Imported,       // every data row was stored (none, for a sheet without data rows)
        InvalidSheet,   // the workbook has no worksheet of the import's name: nothing was read (error:
                        // the sheet of that name that is no worksheet, when it has one)
        CannotOpen,     // the file does not open as a workbook
        Unreadable,     // the sheet could not be read to its end: nothing was stored
        Cancelled,      // the reading was cancelled: nothing was stored
        Refused,        // a row failed its checks: nothing was stored
    };
    Outcome outcome = Outcome::Imported;
    int stored = 0;                 // Imported: rows stored
    int refusedRow = 0;             // Refused: the sheet row
    ValidationMessage refusal;      // Refused: why
    QString error;                  // CannotOpen, Unreadable: what went wrong, with the reader's reason
};

struct ChallanImportInput {
    QString path;                   // the workbook
    bool fromDownloaded = false;    // g_FromDownloaded
    qint64 serialFloor = 0;         // g_ChallanSerialFloor
    std::function<bool(int permille)> progress;   // for SheetReader::setProgress: false cancels
};

// Reads the import's sheet of the workbook and stores its data rows, numbered on from the
// statement's challans as the editor numbers an added challan: from a downloaded statement's
// floor at the least, since the numbers below it are reserved. Throws DbError, with nothing
// stored, when a write fails; its message names the sheet row.
ChallanImportResult ImportChallanWorkbook(Database& db, const StatementPeriod& period, const ChallanImportInput& in);

// The message that closes an import: the count stored, or the refused row with its reason.
// Nothing for the outcomes the window reports itself.
std::optional<ValidationMessage> ChallanImportMessage(const ChallanImportResult& result);

} // namespace mendora
