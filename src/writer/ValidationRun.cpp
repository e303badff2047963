/*
 * Supplies what the writer window needs around the validation utility: settings with their
 * fallbacks, the utility's command, a status derived from whichever output files exist, the CSI
 * download program's argument and the window's load steps. Every setting goes through setting(),
 * so an unreadable settings file yields nullopt and the caller stops, while a blank value takes
 * its default. The status functions only test whether paths held in WriterState exist, so a
 * refresh can call them on every tick.
 */
#include "writer/ValidationRun.h"
#include "platform/Dates.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "session/InvalidPanReport.h"
#include <QFileInfo>

namespace mendora {

namespace {

const QString kDefaultValidatorNotes = QStringLiteral("https://www.tin-nsdl.com/download/e-tds/key_features_fvu_3.6.doc");

// A setting of the run; a blank one counts as none stored.
std::optional<QString> setting(const QString& key, const QString& fallback)
{
    // nullopt here means the settings could not be read; a value of only whitespace falls back
    // like an absent one.
    const std::optional<QString> v = SettingToUse(key);
    if (!v)
        return std::nullopt;
    const QString trimmed = v->trimmed();
    return trimmed.isEmpty() ? fallback : trimmed;
}

// An empty path or a folder counts as missing, so a path never set reads as no output.
bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Filed deductee rows whose PAN the statement marks as not found, without a corrected PAN;
// the placeholder rows of added deductees are left out.
const QString kInvalidPanCondition = QStringLiteral(
    "PartyRef IS NULL AND IsPanValid=0 AND Tran.DocNo NOT IN (SELECT RTran.DocNo FROM RTran WHERE RTran.Mode='A')");

} // namespace

std::optional<QString> ValidatorJarPath(const Session& s)
{
    const std::optional<QString> folder = setting(kValidatorFolderSetting, ProgramFolder());
    return folder ? std::optional<QString>(JoinPath(*folder, s.g_ValidatorJar)) : std::nullopt;
}

std::optional<QString> CsiDownloadProgramPath()
{
    return setting(kCsiDownloadProgramSetting, ProgramPath(QStringLiteral("Captcha.exe")));
}

std::optional<QString> OltasPageAddress()
{
    return setting(kOltasPageSetting, QStringLiteral("https://tin.tin.nsdl.com/oltas/index.html"));
}

std::optional<QString> ValidatorNotesAddress() { return setting(kValidatorNotesSetting, kDefaultValidatorNotes); }

QString ValidatorNotesCaption()
{
    QString failure;
    // Reads the setting itself, not through setting(), so a read failure can be told apart: any
    // failure text gives the unusable caption, while no settings service or an empty value gives
    // the default.
    const QString v = services().settings ? services().settings->value(kValidatorNotesSetting, QString(), &failure).trimmed()
                                          : QString();
    if (!failure.isEmpty())
        return kValidatorNotesUnusable;
    return v.isEmpty() ? kDefaultValidatorNotes : v;
}

QString UploadFilePath(const QString& txtPath)
{
    const QString ext = QStringLiteral(".txt");
    // Only a trailing ".txt", compared case-sensitively, is replaced: "out.txt" becomes "out.fvu",
    // but "out.TXT" becomes "out.TXT.fvu".
    if (txtPath.endsWith(ext))
        return txtPath.left(txtPath.size() - ext.size()) + QStringLiteral(".fvu");
    return txtPath + QStringLiteral(".fvu");
}

std::optional<ProgramCommand> ValidationCommand(const Session& s)
{
    const std::optional<QString> java = setting(kJavaCommandSetting, QStringLiteral("java"));
    // The jar is looked up only when the Java command could be read; either failure yields no
    // command.
    const std::optional<QString> jar = java ? ValidatorJarPath(s) : std::nullopt;
    if (!jar)
        return std::nullopt;
    ProgramCommand c;
    c.program = *java;
    c.arguments = {QStringLiteral("-jar"),
                   *jar,
                   s.g_OutputTxtPath,
                   s.g_ErrorHtmlPath,
                   UploadFilePath(s.g_OutputTxtPath),
                   QStringLiteral("0"),
                   s.g_ValidatorVersion,
                   QStringLiteral("1"),
                   s.g_CsiFilePath,
                   s.g_StatementPath};
    // An empty g_CurDir falls back to the program folder.
    c.workingFolder = s.g_CurDir.isEmpty() ? ProgramFolder() : s.g_CurDir;
    return c;
}

ValidationStatus StatusForOutputs(const ValidationOutputs& present, const QString& fvuPath)
{
    ValidationStatus st;
    // Caption and text are chosen separately: with a response report and an upload file, the
    // button reads "&Response File" and the label shows fvuPath; with only an error report,
    // "&Error File" and the errors message.
    st.reportCaption = present.responseReport ? kResponseFileCaption : kErrorFileCaption;
    st.deleteErrorList = present.responseReport;
    if (present.uploadFile) {
        st.statusText = fvuPath;
        st.uploadFileShown = true;
    } else if (present.errorReport) {
        st.statusText = QStringLiteral("Errors Found During Validation.\r\nClick Open Error File for Details");
    } else {
        st.statusText = QStringLiteral("FVU file is not yet created.\r\nClick on Validate vAvo File to Create FVU File");
    }
    return st;
}

ValidationOutputs FindValidationOutputs(const WriterState& w)
{
    ValidationOutputs o;
    o.responseReport = fileExists(w.htmlPath);
    o.errorReport = fileExists(w.errHtmlPath);
    o.uploadFile = fileExists(w.fvuPath);
    return o;
}

QString ReportToOpen(const WriterState& w)
{
    // When the response report is missing, the error report's path is returned whether or not that
    // file exists.
    return fileExists(w.htmlPath) ? w.htmlPath : w.errHtmlPath;
}

QString CsiPeriodEndText(const QString& batchFYText, const QDate& today)
{
    // For "AAAA-BBBB" the dash goes and characters 4 to 7 give BBBB; the limit is the number
    // BBBB0630, compared with today as a yyyymmdd number so digit order follows date order.
    const QString y = QString(batchFYText).remove(QLatin1Char('-'));
    const QString secondYear = y.mid(4, 4);
    const qint64 limit = QString::number(secondYear.toLongLong()).append(QStringLiteral("0630")).toLongLong();
    const qint64 todayNumber = FormatDate(today, u"yyyymmdd").toLongLong();
    if (todayNumber >= limit)
        return QStringLiteral("30/06/") + secondYear;
    return FormatDate(today, u"dd/mm/yyyy");
}

QString CsiDownloadArgument(const QString& batchTan, const QString& batchFYText, const QDate& today)
{
    const QString d = CsiPeriodEndText(batchFYText, today);
    const QChar sep = QLatin1Char('~');
    // Day, month and year are cut from fixed positions of the dd/mm/yyyy text; the start is always
    // 01~04 of the first four characters of batchFYText.
    return batchTan + sep + QStringLiteral("01") + sep + QStringLiteral("04") + sep + batchFYText.left(4) + sep
        + d.mid(0, 2) + sep + d.mid(3, 2) + sep + d.mid(6, 4) + QStringLiteral("~Mendora");
}

qint64 WriterInvalidPanCount(Database& db)
{
    // SUM over no rows is Null, turned into 0 below; each matching row has IsPanValid=0 and so
    // counts 1.
    const QVariant n = db.scalar(QStringLiteral("SELECT SUM(CASE WHEN IsPanValid IS NULL THEN 0 ELSE 1 END) FROM Tran WHERE ")
                                 + kInvalidPanCondition);
    return n.isNull() ? 0 : n.toLongLong();
}

void WriterWindowLoadSteps(Session& s, bool offerInvalidPans)
{
    // The flags are reset before the early return, so the older writer's window clears them too.
    s.g_CsiRequired = false;
    s.g_CurDir = ProgramFolder();
    s.g_ChallanUpdated = false;
    if (!offerInvalidPans)
        return;

    OfferInvalidPanList(s.g_WorkDb, WriterInvalidPanCount(s.g_WorkDb), kInvalidPanCondition);
}

} // namespace mendora
