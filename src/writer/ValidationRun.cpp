#include "writer/ValidationRun.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "shell/SharedRoutines.h"
#include <QFileInfo>

namespace mendora {

namespace {

QString setting(const QString& key, const QString& fallback)
{
    if (!services().settings)
        return fallback;
    const QString v = services().settings->value(key).toString().trimmed();
    return v.isEmpty() ? fallback : v;
}

bool fileExists(const QString& path) { return !path.isEmpty() && QFileInfo(path).isFile(); }

// Filed deductee rows whose PAN the statement marks as not found, without a corrected PAN;
// the placeholder rows of added deductees are left out.
const QString kInvalidPanWhere = QStringLiteral(
    " FROM Tran WHERE PartyRef IS NULL AND IsPanValid=0"
    " AND Tran.DocNo NOT IN (SELECT RTran.DocNo FROM RTran WHERE RTran.Mode='A')");

} // namespace

QString JavaCommand() { return setting(kJavaCommandSetting, QStringLiteral("java")); }

QString ValidatorJarPath(const Session& s)
{
    return JoinPath(setting(kValidatorFolderSetting, ProgramFolder()), s.g_ValidatorJar);
}

QString CsiDownloadProgramPath()
{
    return setting(kCsiDownloadProgramSetting, ProgramPath(QStringLiteral("Captcha.exe")));
}

QString OltasPageAddress()
{
    return setting(kOltasPageSetting, QStringLiteral("https://tin.tin.nsdl.com/oltas/index.html"));
}

QString ValidatorNotesAddress()
{
    return setting(kValidatorNotesSetting, QStringLiteral("https://www.tin-nsdl.com/download/e-tds/key_features_fvu_3.6.doc"));
}

QString UploadFilePath(const QString& txtPath)
{
    const QString ext = QStringLiteral(".txt");
    if (txtPath.endsWith(ext))
        return txtPath.left(txtPath.size() - ext.size()) + QStringLiteral(".fvu");
    return txtPath + QStringLiteral(".fvu");
}

ProgramCommand ValidationCommand(const Session& s)
{
    ProgramCommand c;
    c.program = JavaCommand();
    c.arguments = {QStringLiteral("-jar"),
                   ValidatorJarPath(s),
                   s.g_OutputTxtPath,
                   s.g_ErrorHtmlPath,
                   UploadFilePath(s.g_OutputTxtPath),
                   QStringLiteral("0"),
                   s.g_ValidatorVersion,
                   QStringLiteral("1"),
                   s.g_CsiFilePath,
                   s.g_StatementPath};
    c.workingFolder = s.g_CurDir.isEmpty() ? ProgramFolder() : s.g_CurDir;
    return c;
}

ValidationStatus StatusForOutputs(const ValidationOutputs& present, const QString& fvuPath)
{
    ValidationStatus st;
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
    o.responseReport = fileExists(w.m_HtmlPath);
    o.errorReport = fileExists(w.m_ErrHtmlPath);
    o.uploadFile = fileExists(w.m_FvuPath);
    return o;
}

QString ReportToOpen(const WriterState& w)
{
    return fileExists(w.m_HtmlPath) ? w.m_HtmlPath : w.m_ErrHtmlPath;
}

QString CsiPeriodEndText(const QString& batchFYText, const QDate& today)
{
    const QString y = QString(batchFYText).remove(QLatin1Char('-'));
    const QString secondYear = y.mid(4, 4);
    const qint64 limit = QString::number(secondYear.toLongLong()).append(QStringLiteral("0630")).toLongLong();
    const qint64 todayNumber = today.toString(QStringLiteral("yyyyMMdd")).toLongLong();
    if (todayNumber >= limit)
        return QStringLiteral("30/06/") + secondYear;
    return today.toString(QStringLiteral("dd/MM/yyyy"));
}

QString CsiDownloadArgument(const QString& batchTan, const QString& batchFYText, const QDate& today)
{
    const QString d = CsiPeriodEndText(batchFYText, today);
    const QChar sep = QLatin1Char('~');
    return batchTan + sep + QStringLiteral("01") + sep + QStringLiteral("04") + sep + batchFYText.left(4) + sep
        + d.mid(0, 2) + sep + d.mid(3, 2) + sep + d.mid(6, 4) + QStringLiteral("~Mendora");
}

qint64 WriterInvalidPanCount(Database& db)
{
    const QVariant n = db.scalar(QStringLiteral("SELECT SUM(CASE WHEN IsPanValid IS NULL THEN 0 ELSE 1 END)")
                                 + kInvalidPanWhere);
    return n.isNull() ? 0 : n.toLongLong();
}

bool WriteWriterInvalidPanList(Database& db, const QString& path, QString* error)
{
    LineWriter out(path);
    if (!out.open(error))
        return false;
    try {
        QSqlQuery q = db.exec(QStringLiteral("SELECT PartyName, PAN") + kInvalidPanWhere);
        bool ok = out.write(QStringLiteral("PartyName\tPAN"));
        while (ok && q.next())
            ok = out.write(NullToEmpty(q.value(0)) + QLatin1Char('\t') + NullToEmpty(q.value(1)));
        return out.close(error) && ok;
    } catch (const DbError& e) {
        out.close();
        if (error) *error = e.message();
        return false;
    }
}

void WriterWindowLoadSteps(Session& s)
{
    s.g_CsiRequired = false;
    s.g_CurDir = ProgramFolder();
    s.g_ChallanUpdated = false;

    const qint64 invalid = WriterInvalidPanCount(s.g_WorkDb);
    if (invalid <= 0)
        return;
    const QString question = QString::number(invalid)
        + QStringLiteral(" PAN's not found in Income Tax Database. Do you want to see the list of such records ?");
    if (ShowMessage(question, QStringLiteral("Mendora"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    const QString path = ProgramPath(QStringLiteral("InValidPAN.xls"));
    QString error;
    if (!WriteWriterInvalidPanList(s.g_WorkDb, path, &error)) {
        ShowMessage(QStringLiteral("The list could not be written.\n") + error, QStringLiteral("Mendora"), MsgIcon::Warning);
        return;
    }
    if (services().desktop)
        services().desktop->openFile(path);
}

} // namespace mendora
