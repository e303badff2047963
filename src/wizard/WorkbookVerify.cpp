/*
 * Verifies the wizard's spreadsheet workbook in two steps. PrepareWorkbookVerify first resets the
 * state, then fills in the statement identity from the first page's choices: year codes, year and
 * quarter days, form code and deductor category. It stops at the first missing choice with a
 * warning. CheckWorkbookSheets then opens the workbook into the state, finds its CHALLAN,
 * DEDUCTEE, DEDUCTOR and SALARY sheets by name in any case, and counts their fields and rows. It
 * returns "Verified OK" with focus on Next, or the first failure, in which case the workbook is
 * released.
 */
#include "wizard/WorkbookVerify.h"
#include "session/StatementYears.h"
#include "platform/Paths.h"
#include "platform/WorkbookMessages.h"
#include "session/StatementPeriod.h"

#include <QDir>
#include <QFileInfo>

namespace mendora {

namespace {

// Builds a result that carries only a message with the default title and, optionally, the name of
// the control to focus.
WorkbookVerifyResult Ends(const QString& text, MsgIcon icon, const QString& focus = QString())
{
    WorkbookVerifyResult r;
    r.message = WizardMessage{text, kDefaultTitle, icon};
    r.focus = focus;
    return r;
}

// A workbook failure by its meaning: not found, not a workbook of the expected format, too many
// fields for a table.
WorkbookVerifyResult WorkbookFailure(const WorkbookError& error, const QString& formCode)
{
    switch (error.kind) {
    case WorkbookError::Kind::Cancelled:
        return WorkbookVerifyResult();   // the user stopped it: nothing to say
    case WorkbookError::Kind::NotFound:
        return Ends(WorkbookRefusalText(error), MsgIcon::Critical);
    case WorkbookError::Kind::TooManyFields:
        // The column limit depends on the form: column AD for Form 24Q, column W for the others.
        return Ends((formCode == u"24" ? QStringLiteral("Pls Open your Excel File. Delete the Columns After 'AD'.")
                                       : QStringLiteral("Pls Open your Excel File. Delete the Columns After 'W'."))
                        + QStringLiteral("\r\nSave the Excel File. Then Try again"),
                    MsgIcon::Information);
    default:
        return Ends(WithReaderReason(QStringLiteral("The Excel File contains Invalid Formula references or formatting "
                                                    "error \r\nPlease check the Excel File"),
                                     error),
                    MsgIcon::Critical);
    }
}

// A sheet read as a table: its field count, and its rows counted up to `limit`.
struct SheetCount {
    int fields = 0;
    int rows = 0;
};
// A limit of 0 reads no row, because the limit test runs before next(). DEDUCTOR and SALARY use
// it, so only opening the table and its field count are tested. A read error met while counting
// replaces `error` and fails the count.
bool CountSheet(Workbook& book, int index, int limit, SheetCount& out, WorkbookError& error,
                const std::function<bool(int)>& progress)
{
    auto table = book.table(index, TableReader::Values::AsText, error, progress);
    if (!table)
        return false;
    out.fields = table->fieldCount();
    out.rows = 0;
    while (out.rows < limit && table->next())
        ++out.rows;
    if (table->error()) {
        error = table->error();
        return false;
    }
    return true;
}

} // namespace

QString WizardFormCode(const QString& formText)
{
    if (formText == u"Form 26Q") return QStringLiteral("26");
    if (formText == u"Form 27Q") return QStringLiteral("27");
    if (formText == u"Form 24Q") return QStringLiteral("24");
    if (formText == u"Form 27EQ") return QStringLiteral("27E");
    return QString();
}

QString WizardSideFile(const QString& workbookPath, const QString& suffix)
{
    const QFileInfo info(workbookPath);
    // For "C:/data/tds.xlsx" and "Err.xls" this gives "C:/data/tdsErr.xls"; completeBaseName keeps
    // inner dots, so "a.b.xlsx" gives "a.bErr.xls".
    return QDir(info.path()).filePath(info.completeBaseName() + suffix);
}

WorkbookVerifyResult PrepareWorkbookVerify(const WorkbookVerifyInput& input, WizardState& state)
{
    // Resetting first means a Verify that stops early leaves nothing from an earlier run; only the
    // day-first flag and the Excel mode survive.
    state.resetVerify();
    if (input.finYear.isEmpty())
        return Ends(QStringLiteral("Please select Financial Year"), MsgIcon::Warning, QStringLiteral("CmbFinYear"));

    const QString& y = input.finYear;
    state.g_WizExcelFile = input.fileName;
    state.g_WizFinYear = y;
    state.g_FY = FinancialYearCode(y);
    state.g_AYCode = AssessmentYearCode(y);
    const int firstYear = StatementPeriod::firstYearOf(y);
    const int closingYear = ClosingYearOf(y);
    const DaySpan year = FinancialYearDays(firstYear, closingYear);
    state.g_WizFYStart = year.first;
    state.g_WizFYEnd = year.last;

    // The file is checked only after the year values are stored, so they stay set when this check
    // fails.
    if (input.fileName.isEmpty())
        return Ends(QStringLiteral("Please select the Excel file "), MsgIcon::Warning);

    const QString code = WizardFormCode(input.formText);
    // An unknown form text leaves g_FormNo empty from the reset, so none of the Form 24Q rules
    // apply later.
    if (!code.isNull())
        state.g_FormNo = code;

    // A quarter is required for Form 27Q or for the year with code "200506"; otherwise g_Quarter
    // stays empty when the quarter days are worked out.
    if (state.g_FormNo == u"27" || state.g_FY == u"200506") {
        if (input.quarterText.isEmpty())
            return Ends(QStringLiteral("Please select Qtr "), MsgIcon::Warning);
        state.g_Quarter = input.quarterText;
    }

    const DaySpan quarter = QuarterDays(firstYear, closingYear, state.g_Quarter);
    state.g_QtrStart = quarter.first;
    state.g_QtrEndCopy = quarter.last;

    // Any status other than exactly "Others", including an empty one, gives "C".
    state.g_DeductorCategory = input.statusText == u"Others" ? QStringLiteral("O") : QStringLiteral("C");
    return WorkbookVerifyResult();
}

namespace {

WorkbookVerifyResult CheckSheets(const WorkbookVerifyInput& input, const QString& programFolder, WizardState& state,
                                 const std::function<bool(int)>& progress)
{
    const QString& form = state.g_FormNo;
    WorkbookError error;
    state.g_WizWorkbook = Workbook::open(input.fileName, error, progress);
    if (!state.g_WizWorkbook)
        return WorkbookFailure(error, form);
    Workbook& book = *state.g_WizWorkbook;

    state.g_WizErrFile = WizardSideFile(input.fileName, QStringLiteral("Err.xls"));
    state.g_WizResponseFile = WizardSideFile(input.fileName, QStringLiteral("Response.xls"));

    // Names are compared in upper case, so "Challan" matches. If two sheets share a name in this
    // way, the later index is kept, but either one's failed count ends the check.
    for (int i = 0; i < book.sheetCount(); ++i) {
        const QString name = book.sheetNames()[i].toUpper();
        SheetCount count;
        if (name == u"CHALLAN") {
            if (!CountSheet(book, i, kManyChallanRows, count, error, progress))
                return WorkbookFailure(error, form);
            state.g_WizChallanSheet = i;
            // Reaching the limit marks the sheet as large; the rows past it are never read.
            state.g_WizManyChallans = count.rows >= kManyChallanRows;
            // The 21-field minimum matches the template's CHALLAN columns A to U.
            if (count.fields < 21)
                return Ends(QStringLiteral("Pls Check your Challan WorkSheet It must be as per RevisedTemplate"),
                            MsgIcon::Critical);
        } else if (name == u"DEDUCTEE") {
            if (!CountSheet(book, i, kManyDeducteeRows, count, error, progress))
                return WorkbookFailure(error, form);
            state.g_WizDeducteeSheet = i;
            state.g_WizManyDeductees = count.rows >= kManyDeducteeRows;
            // The minimums are 23 fields for non-salary forms and 18 for Form 24Q, the heading
            // counts of the matching templates.
            if (form != u"24" && count.fields < 23)
                return Ends(QStringLiteral("Pls Check your Deductee worksheet It must be as per Template"),
                            MsgIcon::Critical);
            if (form == u"24" && count.fields < 18)
                return Ends(QStringLiteral("Pls Check your Deductee worksheet. It must be as per Template "),
                            MsgIcon::Critical);
        } else if (name == u"DEDUCTOR") {
            if (!CountSheet(book, i, 0, count, error, progress))
                return WorkbookFailure(error, form);
            state.g_WizDeductorSheet = i;
        } else if (name == u"SALARY") {
            // A SALARY sheet fails a non-24Q form straight away, even before the other sheets are
            // checked.
            if (form != u"24")
                return Ends(QStringLiteral("Pls check your Form Selection. Your Excel File contains the 'SALARY' Sheet"),
                            MsgIcon::Critical);
            if (!CountSheet(book, i, 0, count, error, progress))
                return WorkbookFailure(error, form);
            state.g_WizSalarySheet = i;
        }
    }

    // With a marker file the challan step reads every sheet as a table, as it does a large one.
    const QDir folder(programFolder);
    // Either marker file in the program folder is enough to set both flags, whatever the row
    // counts were.
    if (QFileInfo::exists(folder.filePath(QStringLiteral("Dao.ini")))
        || QFileInfo::exists(folder.filePath(QStringLiteral("Dao.txt")))) {
        state.g_WizManyChallans = true;
        state.g_WizManyDeductees = true;
    }

    // A sheet not found that the workbook has as a chart or macro sheet is said as such.
    const auto notFound = [&book](const QString& sheet, const QString& text) {
        const QString skipped = SkippedSheetRefusal(book.skippedSheets(), sheet, Qt::CaseInsensitive);
        return Ends(skipped.isEmpty() ? text : skipped, MsgIcon::Critical);
    };
    // Missing sheets are reported in the order challan, deductee, salary; a missing DEDUCTOR sheet
    // is never refused here.
    if (state.g_WizChallanSheet < 0)
        return notFound(QStringLiteral("CHALLAN"), QStringLiteral("Worksheet Challan not found"));
    if (state.g_WizDeducteeSheet < 0)
        return notFound(QStringLiteral("DEDUCTEE"), QStringLiteral("Worksheet Deductee not found"));
    if (form == u"24" && state.g_WizSalarySheet < 0)
        return notFound(QStringLiteral("SALARY"), QStringLiteral("Worksheet Salary not found"));

    WorkbookVerifyResult ok;
    ok.ok = true;
    ok.message = WizardMessage{QStringLiteral("Verified OK"), kDefaultTitle, MsgIcon::None};
    ok.focus = QStringLiteral("cmdNext");
    return ok;
}

} // namespace

WorkbookVerifyResult CheckWorkbookSheets(const WorkbookVerifyInput& input, const QString& programFolder,
                                         WizardState& state, const std::function<bool(int permille)>& progress)
{
    WorkbookVerifyResult result = CheckSheets(input, programFolder, state, progress);
    // A refused workbook is not kept: nothing after a failed Verify reads it.
    if (!result.ok)
        state.releaseWorkbook();
    return result;
}

} // namespace mendora
