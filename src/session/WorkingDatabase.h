#pragma once
// The working database files of the program folder: names, the copy of the master, the older
// names renamed at start-up, the identity stamps, the backup copy and the lock-file test.
#include "platform/StorageFailure.h"
#include <QDateTime>
#include <QString>

namespace mendora {

class Database;
class Session;

// The identity fields that name a working database, checked before any file is named: a TAN of
// four capital letters, five digits and a capital letter; form 24Q, 26Q, 27Q or 27EQ; quarter Q1
// to Q4; the financial year as "YYYY-YYYY" in digits. Any other text could lead a name out of
// the program folder.
bool IsWorkingDatabaseIdentity(const QString& tan, const QString& formNo, const QString& quarter, const QString& fyText);

// TAN & form & quarter & "-" & YY & yy & "-C" & ".data" (YY, yy: characters 3-4 and 8-9 of the
// financial year text YYYY-YYYY). Without fromDownloaded the "-C" is left out.
QString WorkingDatabaseName(const QString& tan, const QString& formNo, const QString& quarter,
                            const QString& fyText, bool fromDownloaded = true);

// Copies the master "base.sys" of the program folder to targetPath, replacing a file there.
// A missing master shows "System file is missing"; a failed copy is reported too. Returns false then.
// A copy the disk refused (full, read-only) is not reported here: it throws DbError with its fault,
// for the caller to say what was not done.
bool CopyMasterDatabase(const QString& targetPath);
// A new working database: the master copy opened into s.g_WorkDb (g_WorkDbName := targetPath),
// with the remittance natures 066-072 and the Salary table of the statement's year (g_FY).
// Reports and returns false when the copy or the opening fails; throws DbError for a fault of the
// storage (as CopyMasterDatabase) and when a schema step fails.
bool CreateWorkingDatabase(Session& s, const QString& targetPath);

// Start-up: every "*.data" file of the folder with a base name of 15 or 16 characters (TAN, form
// and quarter of earlier releases) gets the year of its Parameter row: base & "-" & YY & yy & ".data".
// Files that cannot be read, have no Parameter row or whose new name is taken stay as they are.
// Returns the number of files renamed.
int RenameOldDataFiles(const QString& folder);
int RenameOldDataFiles();

// The stamps of VersionInfo: update the one row, or insert a row holding only that column.
// Return false when the database refused the write.
bool StampCorrectionsMadeDate(Database& db, const QDateTime& now);
bool StampFileCreatedDate(Database& db, const QDateTime& now);

// Copies the open working database to <program folder>/Backup/<name with ".bak" for ".data">,
// creating the folder and replacing an older backup once the copy is whole (a failed copy leaves
// the older one as it was); folder and copy are owner-only from creation.
bool BackupWorkingDatabase(Session& s, QString* error = nullptr, StorageFault* fault = nullptr);
QString BackupPathFor(const QString& workDbName);

// Whether the working database at `path` takes a change: one made and rolled back, so that a
// statement whose corrections could not be stored is refused before any are begun. False with
// the reason and the fault when the disk or the folder refuses it.
bool WorkingDatabaseTakesChanges(const QString& path, QString* error = nullptr, StorageFault* fault = nullptr);

// The lock file of the current working database (name with ".ldb" for ".data") exists.
bool IsLockFilePresent(const Session& s);

} // namespace mendora
