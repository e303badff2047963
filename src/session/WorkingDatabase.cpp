/*
 * Names, creates and looks after the working database files of the program folder. A new working
 * database is a copy of the master made through FileReplacement and then opened into the session's
 * g_WorkDb, where the schema steps run in one transaction. Failures are split two ways: a fault
 * the storage reports is thrown as DbError for the caller to word, and any other failure is shown
 * here and answered with false. The backup and lock-file paths are derived from the session's
 * g_WorkDbName, so they follow whichever database the session names.
 */
#include "session/WorkingDatabase.h"
#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <cerrno>

namespace mendora {

bool IsWorkingDatabaseIdentity(const QString& tan, const QString& formNo, const QString& quarter, const QString& fyText)
{
    // Anchored at both ends, so nothing may follow the last capital: ABCD12345E passes, while
    // abcd12345E and ABCD12345EX do not.
    static const QRegularExpression tanShape(QStringLiteral("^[A-Z]{4}[0-9]{5}[A-Z]$"));
    static const QRegularExpression yearForm(QStringLiteral("^[0-9]{4}-[0-9]{4}$"));
    static const QStringList forms = {QStringLiteral("24Q"), QStringLiteral("26Q"), QStringLiteral("27Q"), QStringLiteral("27EQ")};
    static const QStringList quarters = {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4")};
    return tanShape.match(tan).hasMatch() && forms.contains(formNo) && quarters.contains(quarter)
        && yearForm.match(fyText).hasMatch();
}

QString WorkingDatabaseName(const QString& tan, const QString& formNo, const QString& quarter,
                            const QString& fyText, bool fromDownloaded)
{
    // Characters 2-3 and 7-8, counted from zero, of the year text: for TAN ABCD12345E, form 26Q,
    // quarter Q1 and year 1234-5678 the name is ABCD12345E26QQ1-3478-C.data.
    return tan + formNo + quarter + QLatin1Char('-') + fyText.mid(2, 2) + fyText.mid(7, 2)
        + (fromDownloaded ? QStringLiteral("-C") : QString()) + QStringLiteral(".data");
}

bool CopyMasterDatabase(const QString& targetPath)
{
    const QString master = ProgramPath(QStringLiteral("base.sys"));
    if (!QFile::exists(master)) {
        ShowMessage(QStringLiteral("System file is missing"), kDefaultTitle, MsgIcon::Critical);
        return false;
    }
    // copyFrom and commit must both succeed; commit is not tried once the copy has failed.
    FileReplacement copy(targetPath, FileReplacement::Kind::Database);
    if (copy.copyFrom(master) && copy.commit())
        return true;
    // The master that could not be read is said as such: the disk that takes the copy is sound; so is
    // a folder that is not there, which the working database names no place in.
    if (!copy.unreadSource().isEmpty() || copy.fault() == StorageFault::FolderMissing) {
        ShowMessage(StorageFailureMessage(QStringLiteral("The working database was not created"), copy.fault(),
                                          copy.failedPlace()),
                    kDefaultTitle, MsgIcon::Critical);
        return false;
    }
    // Any other storage fault is thrown rather than shown, for the caller to word; only a failure
    // that carries no fault is reported here.
    if (copy.fault() != StorageFault::None)
        throw DbError(copy.errorString(), copy.fault());
    ShowMessage(QStringLiteral("The working database %1 could not be created. %2")
                    .arg(QDir::toNativeSeparators(targetPath), copy.errorString()),
                kDefaultTitle, MsgIcon::Critical);
    return false;
}

bool CreateWorkingDatabase(Session& s, const QString& targetPath)
{
    // Closed before the copy, so the session holds no connection while the target is replaced.
    s.g_WorkDb.close();
    if (!CopyMasterDatabase(targetPath))
        return false;
    QString error;
    StorageFault fault = StorageFault::None;
    if (!s.g_WorkDb.open(targetPath, &error, &fault)) {
        // As with the copy, a storage fault goes up as DbError and only a failure without one is
        // shown.
        if (fault != StorageFault::None)
            throw DbError(error, fault);
        ShowMessage(QStringLiteral("The working database %1 could not be opened. %2")
                        .arg(QDir::toNativeSeparators(targetPath), error),
                    kDefaultTitle, MsgIcon::Critical);
        return false;
    }
    s.g_WorkDbName = targetPath;
    // One transaction: the schema statements then cost one write to disk, not one each.
    Transaction t(s.g_WorkDb);
    // Refusals inside AddRemittanceNatures are passed over, while a failure in EnsureSalaryTable
    // escapes before t.commit(), so the transaction is not committed.
    IgnoreDbFailure("a refused row is skipped, as in every schema step of a new database",
                    [&] { AddRemittanceNatures(s.g_WorkDb); });
    EnsureSalaryTable(s);
    t.commit();
    return true;
}

int RenameOldDataFiles(const QString& folder)
{
    int renamed = 0;
    const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo& fi : files) {
        const QString base = fi.completeBaseName();
        // Fifteen characters are a TAN, a three-character form and a quarter (ABCD12345E26QQ1);
        // sixteen allow the form 27EQ. Names already carrying a year are longer and are passed
        // over.
        if (fi.suffix().toUpper() != QLatin1String("DATA") || (base.size() != 15 && base.size() != 16))
            continue;
        QString year;
        {
            Database db;
            if (!db.open(fi.absoluteFilePath()))
                continue;
            IgnoreDbFailure("a file whose year cannot be read keeps its name", [&] {
                year = db.scalar(QStringLiteral("SELECT Year FROM Parameter LIMIT 1")).toString();
            });
            db.close();
        }
        // No row, Null or no year of digits: nothing to name the file by.
        static const QRegularExpression yearForm(QStringLiteral("^[0-9]{4}-[0-9]{4}"));
        if (!yearForm.match(year).hasMatch())
            continue;
        // For year text 1234-5678, ABCD12345E26QQ1.data becomes ABCD12345E26QQ1-3478.data.
        const QString target = PathInFolder(folder, base + QLatin1Char('-') + year.mid(2, 2) + year.mid(7, 2)
                                                        + QStringLiteral(".data"));
        // A name already taken leaves the file as it is.
        if (target.isEmpty() || QFile::exists(target))
            continue;
        if (RenameDatabaseFile(fi.absoluteFilePath(), target))
            ++renamed;
    }
    return renamed;
}

int RenameOldDataFiles() { return RenameOldDataFiles(ProgramFolder()); }

static bool stamp(Database& db, const QString& column, const QDateTime& now)
{
    // Whole seconds, like the stamp's text form.
    const QDateTime at(now.date(), QTime(now.time().hour(), now.time().minute(), now.time().second()));
    return IgnoreDbFailure("a stamp that cannot be written is left out; the caller learns it from the result", [&] {
        // Any row present is updated; with none, a row holding only this column is inserted.
        if (db.scalar(QStringLiteral("SELECT count(*) FROM VersionInfo")).toInt() > 0)
            db.update(QStringLiteral("VersionInfo"), {{column, at}}, QString());
        else
            db.insert(QStringLiteral("VersionInfo"), {{column, at}});
    });
}

bool StampCorrectionsMadeDate(Database& db, const QDateTime& now)
{
    return stamp(db, QStringLiteral("CorrectionsMadeDate"), now);
}

bool StampFileCreatedDate(Database& db, const QDateTime& now)
{
    return stamp(db, QStringLiteral("FileCreatedDate"), now);
}

bool WorkingDatabaseTakesChanges(const QString& path, QString* error, StorageFault* fault)
{
    // A connection of its own, opened on the path given.
    Database probe;
    if (!probe.open(path, error, fault))
        return false;
    try {
        // Rolled back when the guard goes: the first page written makes the journal beside the file.
        Transaction t(probe);
        // Creating a table forces a write, so a read-only file, a full disk or a folder that
        // refuses the journal surfaces here as DbError.
        probe.exec(QStringLiteral("CREATE TABLE TakesChanges (x)"));
    } catch (const DbError& e) {
        if (error) *error = e.reason();
        if (fault) *fault = e.fault();
        return false;
    }
    return true;
}

QString BackupPathFor(const QString& workDbName)
{
    QString name = QFileInfo(workDbName).fileName();
    // Every ".data" in the file name is replaced: Name.data gives Name.bak.
    name.replace(QStringLiteral(".data"), QStringLiteral(".bak"));
    return JoinPath(ProgramPath(QStringLiteral("Backup")), name);
}

bool BackupWorkingDatabase(Session& s, QString* error, StorageFault* fault)
{
    if (fault) *fault = StorageFault::None;
    // Cleared first, so that the errno read on failure is the one MakeOwnerOnlyFolder left.
    errno = 0;
    if (!MakeOwnerOnlyFolder(ProgramPath(QStringLiteral("Backup")), error)) {
        if (fault) *fault = StorageFaultOfErrno(errno);
        return false;
    }
    return s.g_WorkDb.backupTo(BackupPathFor(s.g_WorkDbName), error, fault);
}

bool IsLockFilePresent(const Session& s)
{
    QString name = QFileInfo(s.g_WorkDbName).fileName();
    // The lock file is looked for in the program folder, whatever folder g_WorkDbName names.
    name.replace(QStringLiteral(".data"), QStringLiteral(".ldb"));
    return QFile::exists(ProgramPath(name));
}

} // namespace mendora
