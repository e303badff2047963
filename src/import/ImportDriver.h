#pragma once
// The import of a consolidated statement file (".tds"): header pass, identity and working
// database selection, and the reading pass that stores every record. No windows: the hub passes
// what its controls hold, receives progress through a callback and acts on the result.
//
// What the import guarantees beyond the reading rules:
// - Only a regular file is read (a FIFO or device would be waited on or read without end); any
//   other path ends with "Invalid File".
// - The batch header fields that name the working database (TAN, form, quarter, year) are checked
//   before any file is named (IsWorkingDatabaseIdentity): a name that could leave the program
//   folder ends the import with "Invalid File" and touches nothing.
// - A new working database is built in "<name>.part" inside one transaction and renamed over its
//   name (one rename, also at a reset) only when the whole file was read; a refused or failed
//   import leaves no ".data" file, so a later choice of the same file never reuses a half-filled
//   database. A "<name>.part" left by a killed import goes at the next opening of the statement.
// - A value that a Currency or whole-number column cannot hold fails its record ("Invalid File").
// - Each batch header rewrites the PRNs (the boxes and VersionInfo), so the last one's stand. The
//   PRNs of line 2, all that a later choice of the same file reads, are kept beside them
//   (FirstBatchPrns): the reuse road compares line 2 with line 2 and then shows the stored PRNs,
//   without reading the file again.
// - A master that cannot be copied or opened ends the import with a message (nothing is written
//   to any other database).
// - While an import runs, s.g_ImportRunning is true and a second call returns Busy at once; the
//   hub should also disable its controls that start one (the progress callback may let events run).
#include "platform/StorageFailure.h"
#include "session/Session.h"
#include <QString>
#include <functional>
#include <optional>

namespace mendora {

class Database;

// "Converting  Line No. :  " & n & "  of  " & N.
QString ImportProgressText(qint64 line, qint64 lineCount);

// The status text of a line of the reading pass, made only when it is read (a window shows the
// text of a few lines a second, of a file of millions).
class ImportLineText {
public:
    ImportLineText(qint64 line, qint64 lineCount) : m_line(line), m_lineCount(lineCount) {}
    QString text() const { return ImportProgressText(m_line, m_lineCount); }
    operator QString() const { return text(); }
private:
    qint64 m_line, m_lineCount;
};

// Called once per line of the reading pass: line n of N and the status text
// "Converting  Line No. :  n  of  N". The hub shows its bar and label and may let events run.
using ImportProgress = std::function<void(qint64 line, qint64 lineCount, const ImportLineText& text)>;

struct ImportRequest {
    QString path;                  // txtOrgFVU
    bool downloaded = true;        // chkDownloadedFVU (the hub keeps it ticked)
    bool reset = false;            // cmdDelete visible: always build a new database, never reuse
    bool askBeforeReset = true;    // m_AskBeforeReset: false ends without "Data Reading Successfully Over"
    ImportProgress progress;       // may be empty
};

enum class ImportOutcome {
    NoFile,     // empty path: nothing done, no message
    Busy,       // another import is running: nothing done
    Refused,    // structure or PRN refusal: the file is not taken (the hub shows its help frame)
    Reused,     // the statement's working database exists and was kept; the hub opens it
    Imported,   // a new working database holds the statement; it is open in g_WorkDb
    Failed      // batch-count refusal, "Invalid File", an unreadable file, or no master copy: no
                // working database file
};

// Why a file was not taken (Refused or Failed).
enum class ImportRefusal {
    None,
    StructureChanged,     // line 2 is a batch header of another layout
    NoPrn,                // line 2 names no PRN
    InvalidFile,          // a line the import cannot take: `failure` says which and why
    BatchCountMismatch,   // more batch headers than the file header declares
    Unreadable,           // a read of the file failed: the disk, or the file moved (`failure`: the system's reason)
    NotStored,            // the disk did not take the new working database (`fault`)
    NotCreated,           // the new working database could not be made (`failure`)
    NotOpened,            // the new working database could not be opened once in place (`fault`, `failure`)
    AlreadySaid,          // the working database's own routine said why (a missing master)
};
// The texts of the hub's identity boxes.
struct StatementIdentity {
    QString tan, formNo, fyText, quarter, coName;
    QString rrrNo, prevRrrNo;      // meaningful only when prnFromFile
    bool prnFromFile = false;      // downloaded: the PRN boxes take these texts and are disabled;
                                   // otherwise they are enabled and keep their own texts
};

struct ImportResult {
    ImportOutcome outcome = ImportOutcome::NoFile;
    std::optional<bool> fileAccepted;   // m_FileAccepted; unset: keeps the value of the previous import
    bool identitySet = false;           // the boxes take `identity` (all empty after a PRN refusal)
    StatementIdentity identity;
    bool clearPath = false;             // structure refusal: empty txtOrgFVU and give it the focus
    bool showReset = false;             // an existing database was found: show cmdDelete
    QString statementFileDate;          // m_StatementFileDate: file header field 5 as text
    QString versionCaption;             // caption of lblFVUVersion
    // What was read, kept and refused.
    ImportRefusal refusal = ImportRefusal::None;
    QString failure;                    // why the file failed ("line n: reason"), shown under "Invalid File"
    StorageFault fault = StorageFault::None;   // NotStored, NotOpened
    QString path;                       // the statement file
    QString workDbPath;                 // the working database it names (once line 2 was read)
    qint64 linesRead = 0;               // lines of the reading pass taken
    bool bothNameForms = false;         // Reused: the original's and the consolidated's databases are both there
    bool earlierKept = false;           // Failed at a reset: the earlier working database stays as it was
    bool sayDone = false;               // Imported: say that the reading is over
};

// Says what an import did, in the words the hub has always shown: a refusal's reason, the
// warnings of a kept database, the end of a reading.
void SayImportOutcome(const ImportResult& result);

// The PRNs of the batch header on line 2 of the file a working database was imported from.
inline const QString kFirstBatchPrnsTable = QStringLiteral("FirstBatchPrns");
struct StatementPrns {
    QString rrrNo, prevRrrNo;
};
// Replaces what the table holds (creating it in a database that has none). Throws DbError.
void StoreFirstBatchPrns(Database& db, const QString& rrrNo, const QString& prevRrrNo);
// Nothing for a database imported before they were kept. Throws DbError.
std::optional<StatementPrns> ReadFirstBatchPrns(Database& db);

// Session variables set: g_StatementPath, g_ConsolidatedFileRef, g_FromDownloaded,
// g_StatementFileCount, g_ValidatorJar, g_ValidatorVersion, g_NewFileLayout, g_BatchTan,
// g_BatchFYText, the identity (setIdentity), g_WorkDbName (full path), and from the batch headers
// g_ChallanSerialFloor, g_SalRecFloor, g_BatchDeductorStatus. The import says nothing itself
// (SayImportOutcome does), except what the copy of the master says when it is missing.
ImportResult ImportConsolidatedStatement(Session& s, const ImportRequest& request);

} // namespace mendora
