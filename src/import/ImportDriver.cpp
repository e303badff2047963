#include "import/ImportDriver.h"
#include "import/ImportSchema.h"
#include "import/StatementRecords.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "session/LineNumbers.h"
#include "session/SchemaUpgrades.h"
#include "session/SharedRoutines.h"
#include "session/WorkingDatabase.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

namespace mendora {

namespace {

const QString kInvalidFile = QStringLiteral("Invalid File");

// Ends the import through its error exit.
struct ErrorExit {};
// More batch headers than the file header declares.
struct BatchCountMismatch {};

class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
private:
    bool& m_flag;
};

// Lines as the line reader gives them: every line end, and a last line without one.
qint64 CountLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ErrorExit{};
    qint64 lines = 0;
    char last = '\n';
    QByteArray chunk;
    while (!(chunk = f.read(1 << 20)).isEmpty()) {
        lines += chunk.count('\n');
        last = chunk.back();
    }
    if (last != '\n')
        ++lines;
    return lines;
}

// The master's layout and rows of a lookup table, for a database that lacks it.
void CopyTableFromMaster(Database& db, const QString& table)
{
    const QString sql = db.scalar(QStringLiteral("SELECT sql FROM master.sqlite_master WHERE type = 'table' AND lower(name) = lower(?)"),
                                  {table}).toString();
    if (sql.isEmpty())
        throw DbError(QStringLiteral("The master has no table %1.").arg(table));
    db.exec(sql);
    db.invalidateSchema();
    db.copyTableFrom(QStringLiteral("master"), table);
}

// A reused working database gets the master's lists of remittance natures and countries back
// when they are missing or not what the master gave; each repair is skipped when it fails.
void RepairLookupLists(const QString& path)
{
    Database db;
    if (!db.open(path))
        return;
    if (!IgnoreDbFailure("without the master's lists there is nothing to repair them from; the statement opens as it is",
                         [&] { db.attach(ProgramPath(QStringLiteral("base.sys")), QStringLiteral("master")); }))
        return;
    auto attempt = [](const std::function<void()>& step) {
        IgnoreDbFailure("a lookup list that cannot be repaired stays as it was; the others are still tried", step);
    };
    if (!db.tableExists(QStringLiteral("RemittNature"))) {
        attempt([&] { CopyTableFromMaster(db, QStringLiteral("RemittNature")); });
        attempt([&] { CopyTableFromMaster(db, QStringLiteral("RemittCountry")); });
    }
    if (db.tableExists(QStringLiteral("RemittNatureNew"))) {
        attempt([&] {
            const qint64 rows = db.scalar(QStringLiteral("SELECT count(*) FROM RemittNatureNew")).toLongLong();
            if (rows > 0 && rows != 8) {
                Transaction t(db);
                db.exec(QStringLiteral("DELETE FROM RemittNatureNew"));
                db.copyTableFrom(QStringLiteral("master"), QStringLiteral("RemittNatureNew"));
                t.commit();
            }
        });
    } else {
        attempt([&] { CopyTableFromMaster(db, QStringLiteral("RemittNatureNew")); });
    }
    attempt([&] { db.detach(QStringLiteral("master")); });
    attempt([&] { AddRemittanceNatures(db); });
}

// The indexes of the tables the reading pass fills: dropped before it and built again after it,
// in its transaction, so that each is built by one sort instead of growing row by row.
QStringList DropLoadedTableIndexes(Database& db)
{
    QStringList creates;
    const auto indexes = db.rows(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                                                "AND lower(tbl_name) IN ('challan', 'tran', 'salary')"));
    for (const QVariantMap& index : indexes) {
        db.exec(QStringLiteral("DROP INDEX %1").arg(SqlName(index.value(QStringLiteral("name")).toString())));
        creates.append(index.value(QStringLiteral("sql")).toString());
    }
    return creates;
}

} // namespace

void StoreFirstBatchPrns(Database& db, const QString& rrrNo, const QString& prevRrrNo)
{
    db.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (OrgRRRNo TEXT(20), PrevRRRNo TEXT(20))").arg(kFirstBatchPrnsTable));
    db.invalidateSchema();
    db.exec(QStringLiteral("DELETE FROM %1").arg(kFirstBatchPrnsTable));
    db.insert(kFirstBatchPrnsTable, {{QStringLiteral("OrgRRRNo"), rrrNo}, {QStringLiteral("PrevRRRNo"), prevRrrNo}});
}

std::optional<StatementPrns> ReadFirstBatchPrns(Database& db)
{
    if (!db.tableExists(kFirstBatchPrnsTable))
        return std::nullopt;
    const auto row = db.firstRow(QStringLiteral("SELECT OrgRRRNo, PrevRRRNo FROM %1").arg(kFirstBatchPrnsTable));
    if (!row)
        return std::nullopt;
    return StatementPrns{NullToEmpty(RowValue(*row, QStringLiteral("OrgRRRNo"))),
                         NullToEmpty(RowValue(*row, QStringLiteral("PrevRRRNo")))};
}

QString ImportProgressText(qint64 line, qint64 lineCount)
{
    return QStringLiteral("Converting  Line No. :  ") + QString::number(line) + QStringLiteral("  of  ")
        + QString::number(lineCount);
}

ImportResult ImportConsolidatedStatement(Session& s, const ImportRequest& request)
{
    ImportResult result;
    if (s.g_ImportRunning) {
        result.outcome = ImportOutcome::Busy;
        return result;
    }
    RunningFlag running(s.g_ImportRunning);

    s.g_StatementPath = request.path;
    if (request.path.isEmpty())
        return result;

    std::optional<FileReplacement> newDb;   // the new database while it is being filled
    auto errorExit = [&]() {
        if (newDb) {
            s.g_WorkDb.close();
            newDb->abandon();
        }
        // The refusal names the line and the reason under the usual text; a field quoted from a
        // crafted file is cut to a readable length.
        QString why = result.failure;
        if (why.size() > 300)
            why = why.left(300) + QStringLiteral("...");
        ShowMessage(why.isEmpty() ? kInvalidFile : kInvalidFile + QStringLiteral("\r\n") + why, kDefaultTitle,
                    MsgIcon::Critical);
        result.outcome = ImportOutcome::Failed;
        return result;
    };

    QStringList header, batch;
    QString versionText;
    int startYear = 0;
    int headerLine = 0;   // the line of the header pass being read
    try {
        // A folder, FIFO or device would be waited on or read without end: only a regular file is read.
        if (!IsRegularFile(request.path))
            throw ErrorExit{};
        // --- header pass: the file header and the batch header of line 2 ---------------------
        LineReader file(request.path);
        QString line;
        if (!file.open())
            throw ErrorExit{};
        headerLine = 1;
        if (!file.next(line))
            throw ErrorExit{};
        header = line.split(QLatin1Char('^'));
        const QString& fileDate = tds::Field(header, 5);
        const QString& field11 = tds::Field(header, 11);
        const QString& field12 = tds::Field(header, 12);
        const QString& fileRef = tds::Field(header, 15);
        versionText = request.downloaded || field11.size() > 9 ? field12.mid(3) : field11.mid(3);
        s.g_ConsolidatedFileRef = fileRef;
        s.g_FromDownloaded = request.downloaded;
        result.versionCaption = QStringLiteral("Selected FVU was validated with version ") + versionText;
        result.statementFileDate = fileDate;
        headerLine = 2;
        if (!file.next(line))
            throw ErrorExit{};
        batch = line.split(QLatin1Char('^'));
        if (VbTrim(tds::Field(batch, 2)).toUpper() == QLatin1String("BH") && batch.size() != 69 && batch.size() != 71) {
            ShowMessage(QStringLiteral("Downloaded Consolidated file  structure has undergone change. Request  for the  latest "
                                       "consolidated file before proceeding. "),
                        QStringLiteral("Mendora"), MsgIcon::Critical);
            result.fileAccepted = false;
            result.clearPath = true;
            result.outcome = ImportOutcome::Refused;
            return result;
        }

        // --- identity -------------------------------------------------------------------------
        const QString& fy = tds::Field(batch, 17);
        tds::Field(batch, 19);
        if (!IsNumeric(fy.left(4)))
            throw RecordError(QStringLiteral("The financial year \"%1\" does not begin with a year.").arg(fy));
        startYear = int(tds::WholeNumber(fy.left(4), -32768, 32767));
    } catch (const ErrorExit&) {
        result.failure = headerLine == 0 ? QStringLiteral("The file cannot be read.")
                                         : QStringLiteral("line %1: missing, or not the line a statement has there.").arg(headerLine);
        return errorExit();
    } catch (const RecordError& e) {
        result.failure = QStringLiteral("line %1: %2").arg(headerLine).arg(e.message());
        return errorExit();
    }

    if (StatementPeriod::olderLayout(startYear)) {
        s.g_ValidatorJar = QStringLiteral("\\Valid2188.jar");
        s.g_ValidatorVersion = QStringLiteral("2.188");
        s.g_NewFileLayout = Val(versionText) > 2.126;
    } else {
        s.g_ValidatorJar = QStringLiteral("\\Valid92.jar");
        s.g_ValidatorVersion = QStringLiteral("9.2");
        s.g_NewFileLayout = true;
    }

    if (batch[7].isEmpty()) {
        result.fileAccepted = false;
        ShowMessage(QStringLiteral("Please Select The Proper File !!"), QStringLiteral("Error"), MsgIcon::Critical);
        result.identitySet = true;
        s.setIdentity(QString(), QString(), QString());
        result.outcome = ImportOutcome::Refused;
        return result;
    }

    // The fields that name the working database are checked before any file is named; a TAN such
    // as "../ABCD123" or a form such as "/../../ESC" is refused like any file that cannot be read.
    const QString fyText = batch[16].left(4) + QLatin1Char('-') + QString::number(startYear + 1);
    if (!IsWorkingDatabaseIdentity(batch[12], batch[4], batch[17], fyText)) {
        result.failure = QStringLiteral("line 2: the TAN, form, quarter or year cannot name a working database");
        return errorExit();
    }
    const QString name = WorkingDatabaseName(batch[12], batch[4], batch[17], fyText, request.downloaded);
    const QString finalPath = PathInFolder(ProgramFolder(), name);
    if (finalPath.isEmpty()) {
        result.failure = QStringLiteral("line 2: \"%1\" cannot name a working database").arg(name);
        return errorExit();
    }
    result.fileAccepted = true;

    StatementIdentity& id = result.identity;
    id.formNo = batch[4];
    id.tan = batch[12];
    s.g_BatchTan = id.tan;
    s.g_BatchFYText = fyText;
    id.fyText = s.g_BatchFYText;
    id.quarter = batch[17];
    id.coName = batch[18];
    id.prnFromFile = request.downloaded;
    if (request.downloaded) {
        id.rrrNo = batch[7];
        id.prevRrrNo = batch[8];
    }
    result.identitySet = true;
    s.setIdentity(id.formNo, id.fyText, id.quarter);
    // The numbering floors belong to this statement: none until its batch header gives one.
    s.g_SalRecFloor = 0;
    s.g_ChallanSerialFloor = 0;

    s.g_WorkDbName = finalPath;
    // What a killed import or reset left of a new database goes at the next opening.
    RemoveDatabaseFile(PartPathOf(finalPath));

    // --- an existing working database of the statement is kept --------------------------------
    if (!request.reset) {
        QString otherName = name;
        if (otherName.endsWith(QLatin1String("-C.data")))
            otherName.replace(otherName.size() - 7, 7, QStringLiteral(".data"));
        else
            otherName.replace(otherName.size() - 5, 5, QStringLiteral("-C.data"));
        if (QFile::exists(finalPath) && QFile::exists(PathInFolder(ProgramFolder(), otherName)))
            ShowMessage(QStringLiteral("For this statement both original FVU & consolidated FVU files are present. Please be "
                                       "careful in file selection."),
                        kDefaultTitle, MsgIcon::Warning);
        if (QFile::exists(finalPath)) {
            ShowMessage(QStringLiteral("Corrections already made for this FVU File"), kDefaultTitle, MsgIcon::Warning);
            result.showReset = true;
            // The kept database was built from this statement (the hub rebuilds it for a newer
            // download), so its batch header gives the floors that the first reading set: a
            // later run that reuses the database numbers added records and challans alike.
            if (request.downloaded) {
                try {
                    s.g_SalRecFloor = tds::SalaryRecordFloor(batch).value_or(0);
                } catch (const RecordError&) {
                    // A floor that is no number never built a database; the floor stays 0.
                }
                try {
                    s.g_ChallanSerialFloor = tds::ChallanSerialFloor(batch).value_or(0);
                } catch (const RecordError&) {
                    // As above: such a header never built a database.
                }
            }
            RepairLookupLists(finalPath);
            result.outcome = ImportOutcome::Reused;
            return result;
        }
    }

    // --- a new working database, filled in a file of its own until the whole file is read -----
    newDb.emplace(finalPath, FileReplacement::Kind::Database);
    auto failed = [&](const QString& message) {
        s.g_WorkDb.close();
        newDb->abandon();
        s.g_WorkDbName = finalPath;
        if (!message.isEmpty())
            ShowMessage(message, kDefaultTitle, MsgIcon::Critical);
        result.outcome = ImportOutcome::Failed;
        return result;
    };
    // Not the file's fault: the disk did not take the new working database. Said in the same words
    // whether the database could not be made, filled or put in place.
    auto refused = [&](StorageFault fault) {
        return failed(StorageFailureMessage(QStringLiteral("The statement file was not imported"), fault, FolderPlace(finalPath)));
    };
    bool created = false;
    try {
        created = CreateWorkingDatabase(s, newDb->partPath());
    } catch (const DbError& e) {
        if (e.fault() != StorageFault::None)
            return refused(e.fault());
        ShowMessage(QStringLiteral("The working database %1 could not be created. %2").arg(finalPath, e.reason()),
                    kDefaultTitle, MsgIcon::Critical);
    }
    if (!created)
        return failed(QString());
    Database& db = s.g_WorkDb;
    qint64 lineNo = 0;   // line of the reading pass
    try {
        {
            Transaction t(db);
            RunImportSchemaUpgrades(s);
            t.commit();
        }
        db.invalidateSchema();

        // --- reading pass ----------------------------------------------------------------------
        s.g_StatementFileCount = 1;
        const qint64 lineCount = CountLines(request.path);
        tds::LineBytesReader file(request.path);
        if (!file.open())
            throw ErrorExit{};
        StatementReader reader(s, db, request.downloaded, result.statementFileDate);
        reader.setPrns(id.rrrNo, id.prevRrrNo);
        Money declaredBatches;
        int batchHeaders = 0;
        Transaction t(db);
        const QStringList indexes = DropLoadedTableIndexes(db);
        tds::Bytes line;
        tds::Fields f;
        qint64& n = lineNo;
        while (file.next(line)) {
            ++n;
            if (request.progress)
                request.progress(n, lineCount, ImportLineText(n, lineCount));
            f.split(line);
            if (f.size() < 2)
                throw ErrorExit{};
            const tds::Bytes type = f[1];
            if (type == "DD") {
                reader.readDeductee(f);
            } else if (type == "SD") {
                reader.readSalaryDetail(f);
            } else if (type == "S16" || type == "C6A") {
                reader.readSalarySubRecord(f);
            } else if (type == "CD") {
                reader.readChallan(f);
            } else if (type == "FH") {
                // Held as a currency value: a count beyond it cannot be held and fails the file.
                const std::optional<Money> declared = Money::fromDoubleWithin(tds::Number(tds::Field(f, 9)));
                if (!declared)
                    throw RecordError(QStringLiteral("The declared number of batches is beyond a currency value."));
                declaredBatches = *declared;
            } else if (type == "BH") {
                ++batchHeaders;
                if (declaredBatches < Money::fromRupees(batchHeaders))
                    throw BatchCountMismatch{};
                reader.readBatchHeader(f);
            }
        }
        reader.finish();
        if (request.downloaded)
            StoreFirstBatchPrns(db, batch[7], batch[8]);
        for (const QString& create : indexes)
            db.exec(create);
        RecordLineNumbers(db, reader.lineNumbers());
        t.commit();
        if (request.downloaded) {
            id.rrrNo = reader.rrrNo();
            id.prevRrrNo = reader.prevRrrNo();
        }
    } catch (const BatchCountMismatch&) {
        failed(QString());
        ShowMessage(QStringLiteral("Can't convert. Mismatch in Total Batches.\r\nFile : ") + s.g_StatementPath,
                    QStringLiteral("Tallisk"), MsgIcon::Information);
        return result;
    } catch (const ErrorExit&) {
        s.g_WorkDbName = finalPath;
        result.failure = lineNo == 0 ? QStringLiteral("The file cannot be read.")
                                     : QStringLiteral("line %1: the line has no \"^\" between fields.").arg(lineNo);
        return errorExit();
    } catch (const RecordError& e) {
        s.g_WorkDbName = finalPath;
        result.failure = QStringLiteral("line %1: %2").arg(lineNo).arg(e.message());
        return errorExit();
    } catch (const DbError& e) {
        s.g_WorkDbName = finalPath;
        if (e.fault() != StorageFault::None)
            return refused(e.fault());
        result.failure = QStringLiteral("line %1: %2").arg(lineNo).arg(e.reason());
        return errorExit();
    }

    db.close();
    // One rename puts the new database in the place of the old one (a reset): whenever the run is
    // cut short, one of the two is there whole, and what the old one left beside it is not taken
    // into the new one.
    if (!newDb->commit()) {
        if (newDb->fault() != StorageFault::None)
            return refused(newDb->fault());
        return failed(QStringLiteral("The working database %1 could not be created. %2").arg(finalPath, newDb->errorString()));
    }
    s.g_WorkDbName = finalPath;
    QString error;
    StorageFault fault = StorageFault::None;
    if (!db.open(finalPath, &error, &fault)) {
        ShowMessage(StorageFailureMessage(QStringLiteral("The working database %1 could not be opened").arg(finalPath), fault,
                                          WorkingDatabasePlace(finalPath), QString(), error),
                    kDefaultTitle, MsgIcon::Critical);
        result.outcome = ImportOutcome::Failed;
        return result;
    }
    if (request.askBeforeReset)
        ShowMessage(QStringLiteral("Data Reading Successfully Over"));
    result.outcome = ImportOutcome::Imported;
    return result;
}

} // namespace mendora
