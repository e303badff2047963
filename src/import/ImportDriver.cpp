#include "import/ImportDriver.h"
#include "import/ImportSchema.h"
#include "import/StatementRecords.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "session/LineNumbers.h"
#include "session/TranRows.h"
#include "session/SchemaUpgrades.h"
#include "session/SharedRoutines.h"
#include "session/WorkingDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>

namespace mendora {

namespace {

const QString kInvalidFile = QStringLiteral("Invalid File");

class RunningFlag {
public:
    explicit RunningFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~RunningFlag() { m_flag = false; }
private:
    bool& m_flag;
};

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

namespace {

// Ends the import with the result as it stands.
struct Ended {};

// One import, step by step; each step fills the result and ends the import (Ended) when the file
// is not taken.
class StatementImport {
public:
    StatementImport(Session& s, const ImportRequest& request) : s(s), m_request(request) { m_result.path = request.path; }
    ImportResult run();

private:
    void readHeaderPass();
    void chooseValidator();
    void takeIdentity();
    bool reuseKeptDatabase();
    void createDatabase();
    void readRecords();
    void putInPlace();

    [[noreturn]] void end(ImportOutcome outcome, ImportRefusal refusal, const QString& failure = QString(),
                          StorageFault fault = StorageFault::None)
    {
        m_result.outcome = outcome;
        m_result.refusal = refusal;
        m_result.failure = failure;
        m_result.fault = fault;
        throw Ended{};
    }
    [[noreturn]] void invalid(const QString& failure) { end(ImportOutcome::Failed, ImportRefusal::InvalidFile, failure); }
    [[noreturn]] void unreadable(const QString& reason) { end(ImportOutcome::Failed, ImportRefusal::Unreadable, reason); }
    // Drops the new database, if one was begun; the statement's own name stays the working one.
    void dropNewDatabase();

    Session& s;
    const ImportRequest& m_request;
    ImportResult m_result;
    QStringList m_header, m_batch;
    QString m_versionText;
    int m_startYear = 0;
    QString m_name, m_finalPath;
    std::optional<FileReplacement> m_newDb;   // the new database while it is being filled
};

void StatementImport::dropNewDatabase()
{
    if (!m_newDb)
        return;
    s.g_WorkDb.close();
    m_newDb->abandon();
    m_newDb.reset();
    s.g_WorkDbName = m_finalPath;
    m_result.earlierKept = QFile::exists(m_finalPath);
}

// The header pass: the file header and the batch header of line 2.
void StatementImport::readHeaderPass()
{
    // A folder, FIFO or device would be waited on or read without end: only a regular file is read.
    LineReader file(m_request.path);
    if (!IsRegularFile(m_request.path) || !file.open())
        invalid(QStringLiteral("The file cannot be read."));
    auto lineOf = [&](int n) {
        QString line;
        const LineRead got = file.next(line);
        if (got == LineRead::Failed)
            unreadable(file.errorString());
        if (got == LineRead::End)
            invalid(QStringLiteral("line %1: missing, or not the line a statement has there.").arg(n));
        return line.split(QLatin1Char('^'));
    };
    int headerLine = 1;
    try {
        m_header = lineOf(1);
        const QString& fileDate = tds::Field(m_header, 5);
        const QString& field11 = tds::Field(m_header, 11);
        const QString& field12 = tds::Field(m_header, 12);
        const QString& fileRef = tds::Field(m_header, 15);
        m_versionText = m_request.downloaded || field11.size() > 9 ? field12.mid(3) : field11.mid(3);
        s.g_ConsolidatedFileRef = fileRef;
        s.g_FromDownloaded = m_request.downloaded;
        m_result.versionCaption = QStringLiteral("Selected FVU was validated with version ") + m_versionText;
        m_result.statementFileDate = fileDate;
        headerLine = 2;
        m_batch = lineOf(2);
        if (VbTrim(tds::Field(m_batch, 2)).toUpper() == QLatin1String("BH") && m_batch.size() != 69 && m_batch.size() != 71) {
            m_result.fileAccepted = false;
            m_result.clearPath = true;
            end(ImportOutcome::Refused, ImportRefusal::StructureChanged);
        }
        const QString& fy = tds::Field(m_batch, 17);
        tds::Field(m_batch, 19);
        if (!IsNumeric(fy.left(4)))
            throw RecordError(QStringLiteral("The financial year \"%1\" does not begin with a year.").arg(fy));
        m_startYear = int(tds::WholeNumber(fy.left(4), -32768, 32767));
    } catch (const RecordError& e) {
        invalid(QStringLiteral("line %1: %2").arg(headerLine).arg(e.message()));
    }
}

void StatementImport::chooseValidator()
{
    if (StatementPeriod::olderLayout(m_startYear)) {
        s.g_ValidatorJar = QStringLiteral("\\Valid2188.jar");
        s.g_ValidatorVersion = QStringLiteral("2.188");
        s.g_NewFileLayout = Val(m_versionText) > 2.126;
    } else {
        s.g_ValidatorJar = QStringLiteral("\\Valid92.jar");
        s.g_ValidatorVersion = QStringLiteral("9.2");
        s.g_NewFileLayout = true;
    }
}

// The statement's identity from line 2, and the working database it names.
void StatementImport::takeIdentity()
{
    const QStringList& batch = m_batch;
    if (batch[7].isEmpty()) {
        m_result.fileAccepted = false;
        m_result.identitySet = true;
        s.setIdentity(QString(), QString(), QString());
        end(ImportOutcome::Refused, ImportRefusal::NoPrn);
    }

    // The fields that name the working database are checked before any file is named; a TAN such
    // as "../ABCD123" or a form such as "/../../ESC" is refused like any file that cannot be read.
    const QString fyText = batch[16].left(4) + QLatin1Char('-') + QString::number(m_startYear + 1);
    if (!IsWorkingDatabaseIdentity(batch[12], batch[4], batch[17], fyText))
        invalid(QStringLiteral("line 2: the TAN, form, quarter or year cannot name a working database"));
    m_name = WorkingDatabaseName(batch[12], batch[4], batch[17], fyText, m_request.downloaded);
    m_finalPath = PathInFolder(ProgramFolder(), m_name);
    if (m_finalPath.isEmpty())
        invalid(QStringLiteral("line 2: \"%1\" cannot name a working database").arg(m_name));
    m_result.fileAccepted = true;
    m_result.workDbPath = m_finalPath;

    StatementIdentity& id = m_result.identity;
    id.formNo = batch[4];
    id.tan = batch[12];
    s.g_BatchTan = id.tan;
    s.g_BatchFYText = fyText;
    id.fyText = s.g_BatchFYText;
    id.quarter = batch[17];
    id.coName = batch[18];
    id.prnFromFile = m_request.downloaded;
    if (m_request.downloaded) {
        id.rrrNo = batch[7];
        id.prevRrrNo = batch[8];
    }
    m_result.identitySet = true;
    s.setIdentity(id.formNo, id.fyText, id.quarter);
    // The numbering floors belong to this statement: none until its batch header gives one.
    s.g_SalRecFloor = 0;
    s.g_ChallanSerialFloor = 0;

    s.g_WorkDbName = m_finalPath;
    // What a killed import or reset left of a new database goes at the next opening.
    RemoveDatabaseFile(PartPathOf(m_finalPath));
}

// An existing working database of the statement is kept; false when there is none to keep.
bool StatementImport::reuseKeptDatabase()
{
    if (m_request.reset)
        return false;
    QString otherName = m_name;
    if (otherName.endsWith(QLatin1String("-C.data")))
        otherName.replace(otherName.size() - 7, 7, QStringLiteral(".data"));
    else
        otherName.replace(otherName.size() - 5, 5, QStringLiteral("-C.data"));
    if (!QFile::exists(m_finalPath))
        return false;
    // A database in a place that takes no correction is refused before anything is said of
    // continuing; any other failure is the opening's to say.
    QString error;
    StorageFault fault = StorageFault::None;
    if (!WorkingDatabaseTakesChanges(m_finalPath, &error, &fault) && fault == StorageFault::ReadOnly)
        end(ImportOutcome::Failed, ImportRefusal::NotOpened, error, fault);
    m_result.bothNameForms = QFile::exists(PathInFolder(ProgramFolder(), otherName));
    m_result.showReset = true;
    // The kept database was built from this statement (the hub rebuilds it for a newer
    // download), so its batch header gives the floors that the first reading set: a later run
    // that reuses the database numbers added records and challans alike.
    if (m_request.downloaded) {
        try {
            s.g_SalRecFloor = tds::SalaryRecordFloor(m_batch).value_or(0);
        } catch (const RecordError&) {
            // A floor that is no number never built a database; the floor stays 0.
        }
        try {
            s.g_ChallanSerialFloor = tds::ChallanSerialFloor(m_batch).value_or(0);
        } catch (const RecordError&) {
            // As above: such a header never built a database.
        }
    }
    RepairLookupLists(m_finalPath);
    m_result.outcome = ImportOutcome::Reused;
    return true;
}

// A new working database, in a file of its own until the whole file is read.
void StatementImport::createDatabase()
{
    m_newDb.emplace(m_finalPath, FileReplacement::Kind::Database);
    bool created = false;
    try {
        created = CreateWorkingDatabase(s, m_newDb->partPath());
    } catch (const DbError& e) {
        // Not the file's fault: the disk did not take the new working database. A copy of the
        // master the disk failed to record goes with the rest of it: a write the disk failed.
        if (e.fault() != StorageFault::None)
            end(ImportOutcome::Failed, ImportRefusal::NotStored, QString(),
                e.fault() == StorageFault::NotRecorded ? StorageFault::WriteFailed : e.fault());
        end(ImportOutcome::Failed, ImportRefusal::NotCreated, e.reason());
    }
    if (!created)
        end(ImportOutcome::Failed, ImportRefusal::AlreadySaid);
}

// The reading pass: every record into the new database, in one transaction.
void StatementImport::readRecords()
{
    Database& db = s.g_WorkDb;
    qint64& n = m_result.linesRead;
    try {
        {
            Transaction t(db);
            RunImportSchemaUpgrades(s);
            t.commit();
        }
        db.invalidateSchema();

        s.g_StatementFileCount = 1;
        LineBytesReader file(m_request.path);
        if (!file.open())
            invalid(QStringLiteral("The file cannot be read."));
        QString why;
        const std::optional<qint64> counted = CountLines(m_request.path, &why);
        if (!counted)
            unreadable(why);
        const qint64 lineCount = *counted;
        StatementReader reader(s, db, m_request.downloaded, m_result.statementFileDate);
        StatementIdentity& id = m_result.identity;
        reader.setPrns(id.rrrNo, id.prevRrrNo);
        Money declaredBatches;
        int batchHeaders = 0;
        Transaction t(db);
        const QStringList indexes = DropLoadedTableIndexes(db);
        tds::Bytes line;
        tds::Fields f;
        for (LineRead got; (got = file.next(line)) != LineRead::End;) {
            if (got == LineRead::Failed)
                unreadable(file.errorString());
            ++n;
            if (m_request.progress)
                m_request.progress(n, lineCount, ImportLineText(n, lineCount));
            f.split(line);
            if (f.size() < 2)
                invalid(QStringLiteral("line %1: the line has no \"^\" between fields.").arg(n));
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
                    end(ImportOutcome::Failed, ImportRefusal::BatchCountMismatch);
                reader.readBatchHeader(f);
            }
        }
        reader.finish();
        if (m_request.downloaded)
            StoreFirstBatchPrns(db, m_batch[7], m_batch[8]);
        for (const QString& create : indexes)
            db.exec(create);
        FiledTranRowsStored(db, reader.lineNumbers());
        t.commit();
        if (m_request.downloaded) {
            id.rrrNo = reader.rrrNo();
            id.prevRrrNo = reader.prevRrrNo();
        }
    } catch (const RecordError& e) {
        invalid(QStringLiteral("line %1: %2").arg(n).arg(e.message()));
    } catch (const DbError& e) {
        if (e.fault() != StorageFault::None)
            end(ImportOutcome::Failed, ImportRefusal::NotStored, QString(), e.fault());
        invalid(QStringLiteral("line %1: %2").arg(n).arg(e.reason()));
    }
}

// One rename puts the new database in the place of the old one (a reset): whenever the run is
// cut short, one of the two is there whole, and what the old one left beside it is not taken
// into the new one.
void StatementImport::putInPlace()
{
    Database& db = s.g_WorkDb;
    db.close();
    if (!m_newDb->commit()) {
        if (m_newDb->fault() != StorageFault::None)
            end(ImportOutcome::Failed, ImportRefusal::NotStored, m_newDb->errorString(), m_newDb->fault());
        end(ImportOutcome::Failed, ImportRefusal::NotCreated, m_newDb->errorString());
    }
    m_newDb.reset();
    s.g_WorkDbName = m_finalPath;
    QString error;
    StorageFault fault = StorageFault::None;
    if (!db.open(m_finalPath, &error, &fault))
        end(ImportOutcome::Failed, ImportRefusal::NotOpened, error, fault);
    m_result.sayDone = m_request.askBeforeReset;
    m_result.outcome = ImportOutcome::Imported;
}

ImportResult StatementImport::run()
{
    try {
        readHeaderPass();
        chooseValidator();
        takeIdentity();
        if (reuseKeptDatabase())
            return m_result;
        createDatabase();
        readRecords();
        putInPlace();
    } catch (const Ended&) {
        dropNewDatabase();
    }
    return m_result;
}

} // namespace

ImportResult ImportConsolidatedStatement(Session& s, const ImportRequest& request)
{
    if (s.g_ImportRunning) {
        ImportResult busy;
        busy.outcome = ImportOutcome::Busy;
        return busy;
    }
    RunningFlag running(s.g_ImportRunning);
    s.g_StatementPath = request.path;
    if (request.path.isEmpty())
        return ImportResult();
    return StatementImport(s, request).run();
}

void SayImportOutcome(const ImportResult& r)
{
    const QString& finalPath = r.workDbPath;
    switch (r.refusal) {
    case ImportRefusal::None:
        break;
    case ImportRefusal::StructureChanged:
        ShowMessage(QStringLiteral("Downloaded Consolidated file  structure has undergone change. Request  for the  latest "
                                   "consolidated file before proceeding. "),
                    QStringLiteral("Mendora"), MsgIcon::Critical);
        return;
    case ImportRefusal::NoPrn:
        ShowMessage(QStringLiteral("Please Select The Proper File !!"), QStringLiteral("Error"), MsgIcon::Critical);
        return;
    case ImportRefusal::InvalidFile: {
        // The refusal names the line and the reason under the usual text; a field quoted from a
        // crafted file is cut to a readable length.
        QString why = r.failure;
        if (why.size() > 300)
            why = why.left(300) + QStringLiteral("...");
        ShowMessage(why.isEmpty() ? kInvalidFile : kInvalidFile + QStringLiteral("\r\n") + why, kDefaultTitle, MsgIcon::Critical);
        return;
    }
    case ImportRefusal::BatchCountMismatch:
        ShowMessage(QStringLiteral("Can't convert. Mismatch in Total Batches.\r\nFile : ") + r.path, QStringLiteral("Tallisk"),
                    MsgIcon::Information);
        return;
    case ImportRefusal::Unreadable:
        ShowMessage(QStringLiteral("The statement file %1 could not be read: the disk may be failing, or the file was moved "
                                   "(%2).\n%3 Check the disk, then choose the file again.")
                        .arg(QDir::toNativeSeparators(r.path), r.failure,
                             r.earlierKept ? QStringLiteral("Nothing was imported; the working database %1 is as it was.")
                                                 .arg(QDir::toNativeSeparators(finalPath))
                                           : QStringLiteral("Nothing was imported, and no working database was kept.")),
                    kDefaultTitle, MsgIcon::Critical);
        return;
    case ImportRefusal::NotStored:
        // Said in the same words whether the database could not be made, filled or put in place;
        // one put in place but not recorded is kept, and its failure names it.
        ShowMessage(StorageFailureMessage(QStringLiteral("The statement file was not imported"), r.fault, FolderPlace(finalPath),
                                          QString(), r.failure),
                    kDefaultTitle, MsgIcon::Critical);
        return;
    case ImportRefusal::NotCreated:
        ShowMessage(QStringLiteral("The working database %1 could not be created. %2").arg(finalPath, r.failure), kDefaultTitle,
                    MsgIcon::Critical);
        return;
    case ImportRefusal::NotOpened:
        ShowMessage(StorageFailureMessage(QStringLiteral("The working database %1 could not be opened").arg(finalPath), r.fault,
                                          WorkingDatabasePlace(finalPath), QString(), r.failure),
                    kDefaultTitle, MsgIcon::Critical);
        return;
    case ImportRefusal::AlreadySaid:
        return;
    }
    if (r.outcome == ImportOutcome::Reused) {
        if (r.bothNameForms)
            ShowMessage(QStringLiteral("For this statement both original FVU & consolidated FVU files are present. Please be "
                                       "careful in file selection."),
                        kDefaultTitle, MsgIcon::Warning);
        ShowMessage(QStringLiteral("Corrections already made for this FVU File"), kDefaultTitle, MsgIcon::Warning);
    }
    if (r.outcome == ImportOutcome::Imported && r.sayDone)
        ShowMessage(QStringLiteral("Data Reading Successfully Over"));
}

} // namespace mendora
