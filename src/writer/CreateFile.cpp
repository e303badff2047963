/*
 * Builds the correction statement text file. It counts the batches, picks the deductor row,
 * prepares owner-only output folders and paths, and deletes the earlier outputs. It then writes
 * the file header and the batches in a fixed order: a cancellation alone, or C1, C5, C2, C3, C4
 * and C9. SelectChallanBatch fills the challan lists and flags in WriterState that the record
 * writers read, and batchNo and lineNo run on across all batches. Any WriterError, DbError or
 * std::exception brings back the caller's output target, drops the new file and reports which
 * earlier files were removed.
 */
#include "writer/CreateFile.h"
#include "platform/AppVersion.h"
#include "platform/Files.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include "writer/BatchHeader.h"
#include "writer/ChallanRecords.h"
#include "writer/DeducteeRecords.h"
#include "writer/SalaryRecords.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <optional>

namespace mendora {

namespace {

const QString kTitle = QStringLiteral("Mendora");

// Batch selections shared by CountBatches and CreateFile.
const QString kModifiedOrOtherChallans = QStringLiteral("SELECT 1 FROM RChallan WHERE vAvoMode<>'A' LIMIT 1");
// Deductee corrections under any challan that is not an added one.
const QString kDeducteeChangesOutsideAdded = QStringLiteral(
    "SELECT 1 FROM RTran WHERE Period NOT IN (SELECT Period FROM RChallan WHERE vAvoMode='A') LIMIT 1");
// Modified challans whose period has no deductee corrections.
const QString kC2Where = QStringLiteral(
    "Period IN (SELECT Period FROM RChallan WHERE vAvoMode='M' AND Period NOT IN (SELECT Period FROM RTran))");
const QString kC3Where = C3ChallanWhere();
// Challans with at least one deductee row carrying a PartyRef.
const QString kC5Where = QStringLiteral("Period IN (SELECT Period FROM Tran WHERE PartyRef IS NOT NULL)");
// Employee rows with a new PAN and no add or delete mode.
const QString kSalaryPanWhere = QStringLiteral("NewPan IS NOT NULL AND Mode IS NULL");
const QString kSalaryAddedDeletedWhere = QStringLiteral("Mode='A' OR Mode='D'");

bool hasRows(Database& db, const QString& sql) { return db.firstRow(sql).has_value(); }

// A statement without a Salary table counts as having no salary rows.
bool hasSalaryRows(Database& db, const QString& where)
{
    return db.tableExists(QStringLiteral("Salary"))
           && hasRows(db, QStringLiteral("SELECT 1 FROM Salary WHERE ") + where + QStringLiteral(" LIMIT 1"));
}

// The query of a batch's salary rows; empty when it has none (or the statement has no Salary table,
// as forms other than 24Q).
QString salaryRowsQuery(Database& db, const QString& where, const QString& query)
{
    return hasSalaryRows(db, where) ? query : QString();
}

QString deductorText(const WriterState& w, const QString& column)
{
    return NullToEmpty(RowValue(w.deductorRow, column));
}

// The TAN is trimmed and upper-cased wherever it appears in names or records.
QString deductorTan(const WriterState& w) { return VbTrim(deductorText(w, QStringLiteral("Tan"))).toUpper(); }

// The hub's check before writing accepts the responsible person's PAN of the corrected deductor
// row; a filed row without one (an older statement's import keeps none) takes it from there, so a
// cancellation carries the PAN that was checked.
void takeCorrectedResponsiblePan(WriterState& w)
{
    const QString column = QStringLiteral("TANRegNo");
    if (!VbTrim(deductorText(w, column)).isEmpty())
        return;
    const auto corrected = w.s.g_WorkDb.firstRow(QStringLiteral("SELECT * FROM RParameter"));
    if (!corrected)
        return;
    // Keys are compared without case, so a differently cased column is overwritten rather than
    // duplicated. The column is added only when no key matches.
    for (auto it = w.deductorRow.begin(); it != w.deductorRow.end(); ++it)
        if (it.key().compare(column, Qt::CaseInsensitive) == 0) {
            it.value() = RowValue(*corrected, column);
            return;
        }
    w.deductorRow.insert(column, RowValue(*corrected, column));
}

// Counts a new batch and the line its header takes.
void beginBatch(WriterState& w, const QString& type)
{
    w.correctionType = type;
    ++w.batchNo;
    ++w.lineNo;
}

void resetRun(WriterState& w)
{
    w.deductorChanged = false;
    w.challanRevised = false;
    w.deducteeBatch = false;
    w.addedChallanBatch = false;
    w.salaryPanOnly = false;
    w.batchNo = 0;
    w.lineNo = 0;
    w.challanCount = 0;
    w.challanDate.clear();
    w.correctionType.clear();
    w.challanList.clear();
    w.revChallans.clear();
    w.salaryRowsQuery.clear();
    w.lines.clear();
    w.resetCounters();
}

// Deductees with reason "A" but no certificate number of the assessing officer.
void noticeReasonAWithoutCertificate(Session& s)
{
    // Applies only from the 2013 period; the message is only a notice and does not stop the run.
    if (!s.period().from(2013))
        return;
    const QVariant count =
        s.g_WorkDb.scalar(QStringLiteral("SELECT count(*) FROM RTran WHERE SplSection='A' AND RCertNo IS NULL"));
    if (count.isValid() && count.toLongLong() > 0)
        ShowMessage(QString::number(count.toLongLong())
                        + QStringLiteral(" deductee(s) have blank [Certificate No.by AO] for Reason for Non. Ded. = 'A'"),
                    kTitle, MsgIcon::Information);
}

// The output folders below the program folder are owner-only, like the files in them.
void makeFolder(const QString& path)
{
    QString error, refused;
    // errno is cleared first so that a failure is classified from this call alone.
    errno = 0;
    if (!MakeOwnerOnlyPath(ProgramFolder(), path, &error, &refused)) {
        const StorageFault fault = StorageFaultOfErrno(errno);
        throw WriterError(error, fault, FolderPlaceOf(refused));
    }
}

// Stamps the time the statement file was created.
void stampFileCreated(Session& s)
{
    const QDateTime now = Now();
    Database& db = s.g_WorkDb;
    // VersionInfo holds a single row: it is inserted on the first creation, and later runs update
    // every row.
    if (!db.firstRow(QStringLiteral("SELECT * FROM VersionInfo")))
        db.insert(QStringLiteral("VersionInfo"), {{QStringLiteral("FileCreatedDate"), now}});
    else
        db.update(QStringLiteral("VersionInfo"), {{QStringLiteral("FileCreatedDate"), now}}, QStringLiteral("1=1"));
}

void writeBatches(WriterState& w)
{
    Session& s = w.s;
    Database& db = s.g_WorkDb;

    // A cancellation writes only one header, of type "Y", and no records.
    if (s.g_CancelStatement) {
        beginBatch(w, QStringLiteral("Y"));
        WriteBatchHeader(w, w.batchNo, w.correctionType);
        return;
    }

    const bool deductorCorrected = hasRows(db, QStringLiteral("SELECT 1 FROM RParameter LIMIT 1"));

    // C1: the deductor alone (nothing but added challans besides it).
    if (!hasRows(db, kModifiedOrOtherChallans) && !hasRows(db, kDeducteeChangesOutsideAdded) && deductorCorrected) {
        // Runs only when no modified or other challans and no deductee changes outside added
        // challans exist, and the deductor was corrected.
        beginBatch(w, QStringLiteral("C1"));
        WriteBatchHeader(w, w.batchNo, w.correctionType);
    }

    // C5: corrected PANs of deductees, then of employees, under one header.
    bool c5HeaderWritten = false;
    // Any C5 challan opens the batch; its header and challans come before the employee PAN part.
    SelectChallanBatch(w, QStringLiteral("C5"));
    if (!w.challanList.isEmpty()) {
        w.correctionType = QStringLiteral("C5");
        w.challanCount = qint32(w.challanList.size());
        ++w.lineNo;
        ++w.batchNo;
        w.deductorChanged = w.challanRevised = w.deducteeBatch = false;
        WriteBatchHeader(w, w.batchNo, w.correctionType);
        WriteChallanRecords(w, w.batchNo);
        c5HeaderWritten = true;
    }
    w.salaryPanOnly = true;
    w.salaryRowsQuery = salaryRowsQuery(db, kSalaryPanWhere, SelectSalaryPanRowsC5());
    if (!w.salaryRowsQuery.isEmpty()) {
        w.correctionType = QStringLiteral("C5");
        w.deductorChanged = w.challanRevised = w.deducteeBatch = false;
        // When only employee PANs changed, the C5 header is written here instead, so C5 always has
        // exactly one header.
        if (!c5HeaderWritten) {
            ++w.batchNo;
            ++w.lineNo;
            WriteBatchHeader(w, w.batchNo, w.correctionType);
        }
        WriteSalaryPanRecords(w);
    }
    w.salaryPanOnly = false;

    // C2: challans changed without deductee changes.
    if (hasRows(db, QStringLiteral("SELECT 1 FROM RChallan WHERE vAvoMode='M' AND Period NOT IN (SELECT Period FROM RTran) LIMIT 1"))) {
        // The deposit totals are summed before the header, because the header reports them; the
        // line number is counted for the header line.
        w.deductorChanged = deductorCorrected;
        w.challanRevised = true;
        w.correctionType = QStringLiteral("C2");
        ++w.batchNo;
        SelectChallanBatch(w, QStringLiteral("C2"));
        w.challanCount = qint32(w.challanList.size());
        SumChallanDepositsC2(w);
        ++w.lineNo;
        WriteBatchHeader(w, w.batchNo, w.correctionType);
        WriteChallanRecords(w, w.batchNo);
    }

    // C3: deductee changes (outside the added challans).
    SelectChallanBatch(w, QStringLiteral("C3"));
    if (!w.challanList.isEmpty()) {
        w.deductorChanged = deductorCorrected;
        // deducteeBatch is set for the challan writer and cleared again after C3, so later batches
        // do not inherit it.
        w.challanRevised = w.deducteeBatch = true;
        w.correctionType = QStringLiteral("C3");
        ++w.batchNo;
        SumChallanDepositsC3(w);
        w.challanCount = qint32(w.challanList.size());
        ++w.lineNo;
        WriteBatchHeader(w, w.batchNo, w.correctionType);
        WriteChallanRecords(w, w.batchNo);
    }
    w.deducteeBatch = false;

    // C4: salary records added or deleted.
    w.salaryRowsQuery = salaryRowsQuery(db, kSalaryAddedDeletedWhere, SelectSalaryRowsC4());
    if (!w.salaryRowsQuery.isEmpty()) {
        beginBatch(w, QStringLiteral("C4"));
        WriteBatchHeader(w, w.batchNo, w.correctionType);
        WriteSalaryRecords(w);
    }
    // This reset follows C4 as well, so no later batch sees the employee PAN mode.
    w.salaryPanOnly = false;

    // C9: added challans.
    SelectChallanBatch(w, QStringLiteral("C9"));
    if (!w.challanList.isEmpty()) {
        // This flag makes the challan writer treat every row as revised or added, using its own
        // amounts, dates and section code.
        w.addedChallanBatch = true;
        w.deductorChanged = w.challanRevised = w.deducteeBatch = false;
        w.correctionType = QStringLiteral("C9");
        w.challanCount = qint32(w.challanList.size());
        ++w.lineNo;
        ++w.batchNo;
        SumChallanDepositsC9(w);
        WriteBatchHeader(w, w.batchNo, w.correctionType);
        WriteChallanRecords(w, w.batchNo);
    }
}

} // namespace

// Ordered by the numeric value of Period. C9 lists the added RChallan rows and also uses them as
// the revised rows, so each challan matches itself. C5 leaves the revised rows empty. C2 and C3
// read every RChallan row for matching.
void SelectChallanBatch(WriterState& w, const QString& type)
{
    Database& db = w.s.g_WorkDb;
    w.revChallans.clear();
    if (type == QLatin1String("C9")) {
        w.challanList = db.rows(QStringLiteral("SELECT * FROM RChallan WHERE vAvoMode='A' ORDER BY val(Period)"));
        w.revChallans = w.challanList;
        return;
    }
    const QString& where = type == QLatin1String("C5") ? kC5Where : type == QLatin1String("C2") ? kC2Where : kC3Where;
    w.challanList = db.rows(QStringLiteral("SELECT * FROM Challan WHERE ") + where + QStringLiteral(" ORDER BY val(Period)"));
    if (type != QLatin1String("C5"))
        w.revChallans = db.rows(QStringLiteral("SELECT * FROM RChallan ORDER BY val(Period)"));
}

// A corrected deductor row is preferred and marks the deductor as changed; otherwise the filed row
// is used; with neither, the run stops.
void SelectDeductorRow(WriterState& w)
{
    Database& db = w.s.g_WorkDb;
    if (auto row = db.firstRow(QStringLiteral("SELECT * FROM RParameter"))) {
        w.deductorRow = *row;
        w.deductorChanged = true;
    } else if (auto filed = db.firstRow(QStringLiteral("SELECT * FROM Parameter"))) {
        w.deductorRow = *filed;
    } else {
        throw WriterError(QStringLiteral("The deductor details are missing from the working database."));
    }
}

// Has to agree with writeBatches, because the file header states this count. C1, C2 and C3 set the
// count rather than add to it: C1 and C2 exclude each other, and C3 makes it 2 only alongside C2.
// C5 counts once whether the changes come from deductees, employees or both. For example, C2, C3
// and C9 together give 3. A cancellation is set to 1 later by CreateFile.
int CountBatches(WriterState& w)
{
    Database& db = w.s.g_WorkDb;
    SelectDeductorRow(w);
    int n = 0;
    if (!hasRows(db, kModifiedOrOtherChallans) && !hasRows(db, kDeducteeChangesOutsideAdded) && w.deductorChanged)
        n = 1;
    const bool c2 = hasRows(db, QStringLiteral("SELECT 1 FROM RChallan WHERE vAvoMode='M' AND Period NOT IN (SELECT Period FROM RTran) LIMIT 1"));
    if (c2)
        n = 1;
    if (hasRows(db, QStringLiteral("SELECT 1 FROM Challan WHERE ") + kC3Where + QStringLiteral(" LIMIT 1")))
        n = c2 ? 2 : 1;
    if (hasRows(db, QStringLiteral("SELECT 1 FROM Challan WHERE ") + kC5Where + QStringLiteral(" LIMIT 1"))
        || hasSalaryRows(db, kSalaryPanWhere))
        ++n;
    if (hasRows(db, QStringLiteral("SELECT 1 FROM RChallan WHERE vAvoMode='A' LIMIT 1")))
        ++n;
    if (hasSalaryRows(db, kSalaryAddedDeletedWhere))
        ++n;
    return n;
}

// The folder joined with a name built from statement or deductor text; a name that would lead
// out of the folder ("..", a separator) stops the run before any file is touched.
QString OutputPath(const QString& folder, const QString& name)
{
    // PathInFolder returns empty for a name that leaves the folder, and this turns that into a
    // stop.
    const QString path = PathInFolder(folder, name);
    if (path.isEmpty())
        throw WriterError(QStringLiteral("\"%1\" cannot name a file or folder of the correction statement.").arg(name));
    return path;
}

void SetOutputPaths(WriterState& w)
{
    const Session& s = w.s;
    // The layout is: program folder, then the cleaned deductor name followed by the year, then
    // "Revised", then the form number. The file stem is the form number, a letter C and the
    // quarter, and all six outputs share it.
    const QString base = OutputPath(ProgramFolder(), CleanFileName(deductorText(w, QStringLiteral("coname"))) + s.g_FY);
    w.outFolder = OutputPath(base, QStringLiteral("Revised"));
    const QString formFolder = OutputPath(w.outFolder, s.g_FormNo);
    const QString stemName = s.g_FormNo + QStringLiteral("C") + s.g_Quarter;
    const QString stem = OutputPath(formFolder, stemName);
    w.txtPath = stem + QStringLiteral(".txt");
    w.errHtmlPath = stem + QStringLiteral("err.Html");
    w.errPath = stem + QStringLiteral(".err");
    w.htmlPath = stem + QStringLiteral(".Html");
    w.fvuPath = stem + QStringLiteral(".fvu");
    // Form 27A is the PDF that the validation utility writes beside the statement, in both layouts.
    w.form27APath = OutputPath(formFolder, QStringLiteral("27A_") + deductorTan(w) + QLatin1Char('_') + s.g_FormNo
                                                 + QLatin1Char('_') + s.g_Quarter + QLatin1Char('_') + s.g_FY
                                                 + QStringLiteral(".pdf"));
}

void DeleteOldOutputs(const WriterState& w, QStringList& removed)
{
    // Only existing files are removed. Each removed path is recorded so that a later failure
    // message can list what is already gone.
    for (const QString& path : {w.txtPath, w.errHtmlPath, w.errPath, w.htmlPath, w.fvuPath, w.form27APath}) {
        if (!QFileInfo::exists(path))
            continue;
        // A link stays, so that the new output goes where it leads: the file behind it goes.
        QFile f(FileBehindLinks(path));
        errno = 0;
        if (!f.remove())
            throw WriterError(QStringLiteral("The earlier file %1 could not be deleted: %2")
                                  .arg(QDir::toNativeSeparators(path), f.errorString()),
                              StorageFaultOfErrno(errno, f.errorString()));
        removed.append(path);
    }
}

void WriteFileHeader(WriterState& w)
{
    const Session& s = w.s;
    QString fileType = QStringLiteral("NS1");
    // The file type is SL1 for 24Q, TC1 for 27EQ and NS1 for the other forms.
    if (s.period().is24Q())
        fileType = QStringLiteral("SL1");
    else if (s.period().is27EQ())
        fileType = QStringLiteral("TC1");
    QStringList f{QString::number(w.lineNo),
                  QStringLiteral("FH"),
                  fileType,
                  QStringLiteral("C"),
                  FormatDate(s.g_FileCreationDate, u"ddmmyyyy"),
                  QStringLiteral("1"),
                  QStringLiteral("D"),
                  deductorTan(w),
                  QString::number(s.g_BatchCount),
                  QStringLiteral("Norvick-Mendora") + VersionDigits()};
    // Fields 11 to 17 stay empty; the consolidated file reference is the last field.
    for (int i = 11; i <= 17; ++i)
        f.append(QString());
    f.append(s.g_ConsolidatedFileRef);
    w.writeFields(f, false);
}

// Returns false after a failure message, or when nothing was changed; returns true once the file
// is closed and stamped.
bool CreateFile(WriterState& w)
{
    Session& s = w.s;
    resetRun(w);
    // The CSI need and the challan flag are decided anew by the records of this run.
    s.g_CsiRequired = false;
    s.g_ChallanUpdated = false;

    // The caller's output target and line keeping are saved so that both success and failure bring
    // them back.
    LineWriter* const previousOut = w.out;
    const bool previousKeep = w.keepLines;
    std::unique_ptr<LineWriter> file;
    QStringList removed;   // the statement's earlier outputs, deleted before the new file is written
    // Drops the unfinished file without closing it, sets the batch count back to 0 and reports the
    // reason with the list of removed files.
    auto fail = [&](const QString& reason, StorageFault fault = StorageFault::None, const QString& place = QString()) {
        w.out = previousOut;
        w.keepLines = previousKeep;
        file.reset();   // not closed: the new file is not put in place
        s.g_BatchCount = 0;
        const QString notDone =
            w.txtPath.isEmpty() ? QStringLiteral("The correction statement file was not created")
                                : QStringLiteral("The correction statement file %1 was not created").arg(QDir::toNativeSeparators(w.txtPath));
        ShowMessage(StorageFailureMessage(notDone, fault, place, QStringLiteral("The statement's data was not changed."),
                                          reason, removed),
                    kTitle, MsgIcon::Critical);
        return false;
    };

    try {
        // The count comes first, so a statement with nothing to write stops before any folder or
        // file is touched.
        s.g_BatchCount = CountBatches(w);
        noticeReasonAWithoutCertificate(s);
        if (s.g_CancelStatement) {
            // The corrected deductor row is kept; the cancellation reports the deductor as filed.
            s.g_BatchCount = 1;
            // With the flag cleared, the header reports the filed deductor row, filled in with the
            // corrected responsible person's PAN when it has none.
            w.deductorChanged = false;
            auto filed = s.g_WorkDb.firstRow(QStringLiteral("SELECT * FROM Parameter"));
            if (!filed)
                throw WriterError(QStringLiteral("The deductor details are missing from the working database."));
            w.deductorRow = *filed;
            takeCorrectedResponsiblePan(w);
        } else if (s.g_BatchCount == 0) {
            // No folder is created and no earlier output is deleted in this case.
            ShowMessage(QStringLiteral("No Changes has been made.Cannot Create vAvo File"), kDefaultTitle, MsgIcon::Warning);
            return false;
        }

        // Old outputs are deleted only after the paths are resolved and the folder exists.
        SetOutputPaths(w);
        makeFolder(QFileInfo(w.txtPath).path());
        s.g_OutputTxtPath = w.txtPath;
        s.g_ErrorHtmlPath = w.errHtmlPath;
        DeleteOldOutputs(w, removed);

        // Written under a temporary name and put in place once complete and stamped.
        file = std::make_unique<LineWriter>(w.txtPath);
        if (!file->open())
            throw WriterError(file->errorString(), file->fault(), file->failedPlace());
        w.out = file.get();
        w.keepLines = false;

        w.salaryPanOnly = false;
        // The hook runs after the file opens and before any line is written.
        if (w.onOutputOpened)
            w.onOutputOpened(w);

        w.challanCount = 0;
        w.lineNo = 1;
        WriteFileHeader(w);
        // The deductor status comes from the chosen deductor row, and the challan records choose
        // their fields by it.
        s.g_DeductorStatus = NullToEmpty(RowValue(w.deductorRow, QStringLiteral("Status")));

        writeBatches(w);

        w.out = previousOut;
        w.keepLines = previousKeep;
        if (!file->flush())
            throw WriterError(file->errorString(), file->fault(), file->failedPlace());
        // The stamp stays only with the file in place.
        Transaction stamped(s.g_WorkDb);
        stampFileCreated(s);
        if (!file->close())
            throw WriterError(file->errorString(), file->fault(), file->failedPlace());
        file.reset();
        // The creation stamp is committed only after the file has closed without error.
        stamped.commit();
    } catch (const WriterError& e) {
        // Without a place from the error, the folder of the file behind any links is reported.
        return fail(e.message(), e.fault(), e.place().isEmpty() ? FolderPlace(FileBehindLinks(w.txtPath)) : e.place());
    } catch (const DbError& e) {
        return fail(e.reason(), e.fault(), WorkingDatabasePlace());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }

    ShowMessage(QStringLiteral("File Successfully Created"));
    return true;
}

} // namespace mendora
