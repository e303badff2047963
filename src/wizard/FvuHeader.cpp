/*
 * Checks FVU statement files for the wizard's Verify. Each file is read line by line and each line
 * is split on "^"; fixed fields of the file header, batch header and challan records are compared
 * with expected tags and with the regular file's values kept in WizardState. VerifyStatementFiles
 * resets the state, tests the typed paths, reads the regular file's first three records into the
 * g_Reg fields, and only then runs CheckRevisedFileHeader on each filled correction box, because
 * those checks compare against the regular file's values. Every failed file is named in one
 * combined message, and the paths are stored in the state only when no file failed.
 */
#include "wizard/FvuHeader.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"

#include <QFileInfo>

namespace mendora {

namespace {

// Qt keeps empty parts when splitting, so "a^^b" gives three fields and a field count always
// includes blank fields.
QStringList SplitRecord(const QString& line) { return line.split(QLatin1Char('^')); }

const QStringList kForms = {QStringLiteral("26Q"), QStringLiteral("24Q"), QStringLiteral("27Q"), QStringLiteral("27EQ")};
const QStringList kQuarters = {QStringLiteral("Q1"), QStringLiteral("Q2"), QStringLiteral("Q3"), QStringLiteral("Q4")};
const QStringList kCorrectionTypes = {QStringLiteral("C1"), QStringLiteral("C2"), QStringLiteral("C3"),
                                      QStringLiteral("C5"), QStringLiteral("C9")};

// The error a file that cannot be opened ends Verify with: number, a blank, description.
WizardMessage CannotOpen(const QString& path)
{
    // A path that exists but is a folder also counts as missing, because isFile is false for it.
    const bool missing = !QFileInfo(path).isFile();
    return WizardMessage{missing ? QStringLiteral("53 File not found") : QStringLiteral("75 Path/File access error"),
                         kDefaultTitle, MsgIcon::Critical};
}

// The last three characters, in capitals, are "FVU".
bool NamesFvuFile(const QString& trimmedPath) { return trimmedPath.right(3).toUpper() == u"FVU"; }

void TakeRegularIdentity(const QStringList& f, WizardState& state, FileSummary& summary)
{
    state.g_RegAssessYear = f[15];
    state.g_RegFinYear = f[16];
    state.g_RegFormNo = f[4];
    state.g_RegQuarter = f[17];
    state.g_RegDeductorName = f[18];
    summary.shown = true;
    summary.caption = SummaryCaption(state.g_RegFinYear, state.g_RegFormNo, state.g_RegQuarter, state.g_RegFileTan,
                                     state.g_RegDeductorName);
}

} // namespace

bool RegularLinePasses(int lineNumber, const QStringList& f)
{
    // Each case checks the field count before any index, so a short line fails instead of reading
    // past its end; lines after the third always pass.
    switch (lineNumber) {
    case 1:
        return f.size() == kFvuFileHeaderFields && f[1] == u"FH" && f[3] == u"R" && !f[7].isEmpty()
            && (!f[9].isEmpty() || !f[10].isEmpty());
    case 2:
        // Fields 15 and 16 must hold exactly these fixed texts, and f[52] is the last of the 53
        // fields.
        return f.size() == kFvuBatchHeaderFields && f[1] == u"BH" && kForms.contains(f[4]) && f[15] == u"200607"
            && f[16] == u"200506" && kQuarters.contains(f[17]) && !f[52].isEmpty();
    case 3:
        return f.size() == kFvuChallanFields && f[1] == u"CD" && !f[38].isEmpty();
    default:
        return true;
    }
}

QString SummaryCaption(const QString& finYear, const QString& formNo, const QString& quarter, const QString& tan,
                       const QString& deductorName)
{
    // Only the deductor name follows a comma and a blank: "A", "26Q", "Q1", "T", "N" give
    // "A,26Q,Q1,T, N".
    return finYear + QLatin1Char(',') + formNo + QLatin1Char(',') + quarter + QLatin1Char(',') + tan
        + QStringLiteral(", ") + deductorName;
}

FileSummary ReadRegularFileHeader(const QString& path, WizardState& state)
{
    // What a file that cannot be opened or read gives.
    auto nothing = [&state] {
        state.g_RegFileTan.clear();
        state.g_RegBatchTan.clear();
        state.g_RegAssessYear.clear();
        state.g_RegFinYear.clear();
        state.g_RegFormNo.clear();
        state.g_RegQuarter.clear();
        state.g_RegDeductorName.clear();
        return FileSummary();
    };
    // The variables are emptied before the file is opened, so a file that cannot be opened leaves
    // nothing from an earlier reading.
    FileSummary summary = nothing();
    LineReader reader(path);
    if (!reader.open())
        return summary;
    QString line;
    // Only the file header and batch header are read here; the challan record that
    // VerifyStatementFiles also tests is not read.
    for (int lineNumber = 1; lineNumber <= 2; ++lineNumber) {
        const LineRead got = reader.next(line);
        if (got == LineRead::Failed)
            return nothing();
        if (got == LineRead::End)
            break;
        const QStringList f = SplitRecord(line);
        if (!RegularLinePasses(lineNumber, f))
            break;
        if (lineNumber == 1)
            state.g_RegFileTan = state.g_RegBatchTan = f[7];
        else
            TakeRegularIdentity(f, state, summary);
    }
    return summary;
}

bool CheckRevisedFileHeader(const QString& path, WizardState& state, RevisedFileCheck& check)
{
    // Cleared first so nothing from an earlier file or call is left in the result.
    check = RevisedFileCheck();
    LineReader reader(path);
    if (!reader.open())
        return false;
    // Only the first reason given is kept; later failures just set failed. For example, a header
    // with f[3] not "C" and blank f[9] and f[10] keeps "Select the Revised fvu file".
    auto fail = [&check](const char* reason = nullptr) {
        check.failed = true;
        if (reason && check.reason.isEmpty())
            check.reason = QString::fromLatin1(reason);
    };

    QString line;
    bool headerRead = false;
    for (LineRead got; (got = reader.next(line)) != LineRead::End;) {
        if (got == LineRead::Failed) {
            // The partial result is dropped and false is returned, which the caller reports as a
            // file it cannot open.
            check = RevisedFileCheck();
            return false;   // said as a file that cannot be read
        }
        const QStringList f = SplitRecord(line);
        if (!headerRead) {
            headerRead = true;
            if (f.size() != kFvuFileHeaderFields) {
                fail();
                break;   // without its header the file declares no batches to read
            }
            check.identity.tan = f[7];
            if (f[1] != u"FH")
                fail();
            if (f[3] != u"C")
                fail("Select the Revised fvu file");
            // For the first correction file this is the regular file's TAN; for a later one it is
            // whatever TAN the batches of the files before it handed on.
            if (f[7].isEmpty() || f[7] != state.g_RegBatchTan)
                fail();
            if (f[9].isEmpty() && f[10].isEmpty())
                fail("Select the fvu file & not the txt file");
            bool whole = false;
            // " 2 " is trimmed to "2" and gives 2; a text that is no whole number gives 0 and a
            // failure.
            check.batchesDeclared = f[8].trimmed().toInt(&whole);
            if (!whole || check.batchesDeclared < 0) {
                check.batchesDeclared = 0;
                fail();
            }
            // With no batch declared the loop stops; the final test then fails the file, because
            // no batch was read.
            if (check.batchesDeclared == 0)
                break;
            continue;
        }
        // Records that are not batch headers are passed over.
        if (FieldAt(f, 2) != u"BH")
            continue;
        if (f.size() != kFvuBatchHeaderFields) {
            fail();
            break;
        }
        // The identity is taken before the tests, so the summary shows even a batch that then
        // fails.
        BatchIdentity& id = check.identity;
        id.assessYear = f[15];
        id.finYear = f[16];
        id.deductorName = f[18];
        id.formNo = f[4];
        id.quarter = f[17];
        check.batchHeaderRead = true;
        // A failure already set by the file header stops the reading once the identity is kept.
        if (check.failed)
            break;
        if (f[4] != state.g_RegFormNo) {
            fail("Select the same Quarter file");
            break;
        }
        if (!kCorrectionTypes.contains(f[5])) {
            fail();
            break;
        }
        if (f[15] != state.g_RegAssessYear) {
            fail("Select the same Accounting year file");
            break;
        }
        if (f[16] != state.g_RegFinYear) {
            fail("Select the same Financial year file");
            break;
        }
        if (f[17] != state.g_RegQuarter || f[52].isEmpty()) {
            fail();
            break;
        }
        // A batch is counted only after every identity test passed.
        ++check.batchesRead;
        if (f[5] != u"C1") {
            // For example, with the current TAN A, a C2 batch with f[11] = A and f[12] = B passes
            // and makes B the TAN the next batch or the next file is compared with.
            if (f[11] != state.g_RegBatchTan || f[12].isEmpty()) {
                fail();
                break;
            }
            state.g_RegBatchTan = f[12];
        }
        // The reading stops at the declared count; any batch headers after that are not read.
        if (check.batchesRead == check.batchesDeclared)
            break;
    }
    // A file without a header, declaring no batch, or ending before its declared batches were
    // read has not shown what it corrects.
    if (!headerRead || check.batchesRead == 0 || check.batchesRead < check.batchesDeclared)
        fail();
    // True even when the check failed: false is kept for a file that cannot be opened or read.
    return true;
}

StatementVerifyResult VerifyStatementFiles(const StatementFileInput& input, WizardState& state)
{
    state.resetVerify();
    StatementVerifyResult result;
    // Each refusal shows an information message and names the control that takes the focus.
    auto refuse = [&result](const QString& text, const QString& focus) {
        result.message = WizardMessage{text, kDefaultTitle, MsgIcon::Information};
        result.focus = focus;
        return result;
    };

    const QString regular = VbTrim(input.regular);
    if (regular.isEmpty())
        return refuse(QStringLiteral("Please select Regular Return's FVU File"), QStringLiteral("CmdOrg"));
    if (!NamesFvuFile(regular))
        return refuse(QStringLiteral("Please select only FVU file in Regular FVU file"), QStringLiteral("CmdOrg"));
    std::array<QString, 4> revised;
    for (int n = 0; n < 4; ++n) {
        revised[n] = VbTrim(input.revised[n]);
        // The boxes are tested in order, so the first bad one sets the message and the focus, for
        // example "CmdRev2" for box 2.
        if (!revised[n].isEmpty() && !NamesFvuFile(revised[n]))
            return refuse(QStringLiteral("Please select only FVU file in Revised FVU file %1").arg(n + 1),
                          QStringLiteral("CmdRev%1").arg(n + 1));
    }

    // The regular file: its file header, batch header and first challan record, in this order.
    {
        LineReader reader(regular);
        if (!reader.open()) {
            result.message = CannotOpen(regular);
            return result;
        }
        QString line;
        int passed = 0;
        // The first line that fails a test ends the loop, so passed counts the leading lines that
        // passed.
        for (LineRead got; passed < 3 && (got = reader.next(line)) != LineRead::End;) {
            if (got == LineRead::Failed) {
                result.message = CannotOpen(regular);
                return result;
            }
            const QStringList f = SplitRecord(line);
            if (!RegularLinePasses(passed + 1, f))
                break;
            ++passed;
            if (passed == 1)
                state.g_RegFileTan = state.g_RegBatchTan = f[7];
            else if (passed == 2)
                TakeRegularIdentity(f, state, result.regular);
        }
        // A file that ends before its first challan record is no statement either.
        result.regularFailed = passed < 3;
    }
    // The regular file counts even when it failed; each filled correction box adds one below.
    state.g_StatementFileCount = 1;

    for (int n = 0; n < 4; ++n) {
        if (revised[n].isEmpty())
            continue;
        ++state.g_StatementFileCount;
        RevisedFileCheck& check = result.checks[n];
        // The boxes are checked in order and each check moves g_RegBatchTan on, so every file is
        // compared with the TAN the files before it left.
        if (!CheckRevisedFileHeader(revised[n], state, check)) {
            result.message = CannotOpen(revised[n]);
            return result;
        }
        const BatchIdentity& id = check.identity;
        FileSummary& summary = result.revised[n];
        summary.shown = true;
        summary.caption = SummaryCaption(id.finYear, id.formNo, id.quarter, id.tan, id.deductorName);
        // Light red for a file of another statement; a file whose batch header could not be
        // read fails for another reason.
        summary.mismatch = check.batchHeaderRead
            && (id.formNo != state.g_RegFormNo || id.finYear != state.g_RegFinYear
                || id.quarter != state.g_RegQuarter);
    }

    // All failed files are named together: the regular file and box 3 failing give "Regular FVU
    // file, Revised FVU file 3".
    QString failedFiles = result.regularFailed ? QStringLiteral("Regular FVU file") : QString();
    for (int n = 0; n < 4; ++n) {
        if (!result.checks[n].failed)
            continue;
        if (!failedFiles.isEmpty())
            failedFiles += QStringLiteral(", ");
        failedFiles += QStringLiteral("Revised FVU file %1").arg(n + 1);
    }
    if (!failedFiles.isEmpty()) {
        result.message = WizardMessage{QStringLiteral("Can't import. Problem exists in ") + failedFiles
                                           + QStringLiteral(". Pls select Valid fvu files"),
                                       kDefaultTitle, MsgIcon::Information};
        return result;
    }

    // The paths are handed on only after every file passed; any earlier return leaves them as
    // resetVerify left them.
    state.g_StatementPath = regular;
    for (int n = 0; n < 4; ++n)
        if (!revised[n].isEmpty())
            state.g_RevisedPath[n] = revised[n];
    result.ok = true;
    result.message = WizardMessage{kVerifiedOk, kDefaultTitle, MsgIcon::None};
    return result;
}

} // namespace mendora
