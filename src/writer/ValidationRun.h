#pragma once
// The validation run of a written correction statement: the validation utility's command, the
// status that the writer window shows from the utility's output files, the CSI download
// program's argument and the writer window's load steps.
#include "session/Session.h"
#include "writer/WriterState.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>

namespace mendora {

// Settings (Mendora.ini) of the validation run. Each falls back to its default when absent or blank.
inline const QString kJavaCommandSetting = QStringLiteral("Validation/JavaCommand");          // "java"
inline const QString kValidatorFolderSetting = QStringLiteral("Validation/JarFolder");        // program folder
inline const QString kCsiDownloadProgramSetting = QStringLiteral("Validation/CsiDownloadProgram"); // <program folder>/Captcha.exe
inline const QString kOltasPageSetting = QStringLiteral("Network/OltasPage");
inline const QString kValidatorNotesSetting = QStringLiteral("Network/ValidatorReleaseNotes");

// The settings as the run acts on them (SettingToUse): nothing when the settings file cannot be
// read, the reason then shown; the caller stops.
// The validation utility's jar: the jar folder joined with g_ValidatorJar.
std::optional<QString> ValidatorJarPath(const Session& s);
std::optional<QString> CsiDownloadProgramPath();
std::optional<QString> OltasPageAddress();
std::optional<QString> ValidatorNotesAddress();
// The release notes' address as a caption shows it; where the settings cannot be read or hold no
// text under its key, the caption says so (kValidatorNotesUnusable) in place of an address.
QString ValidatorNotesCaption();
inline const QString kValidatorNotesUnusable =
    QStringLiteral("the address set in Mendora.ini cannot be used: click here to see why");

// The upload file of a statement file: its ".txt" extension replaced by ".fvu"; folders whose names
// hold ".txt" are left alone. A path without that extension gets ".fvu" appended.
QString UploadFilePath(const QString& txtPath);

struct ProgramCommand {
    QString program;
    QStringList arguments;
    QString workingFolder;
};

// The validation utility's command for the statement just written: "-jar", the jar, the statement,
// the error report, the upload file, "0", g_ValidatorVersion, "1", g_CsiFilePath (possibly empty)
// and the consolidated statement. It runs in the program folder (g_CurDir). The Java command and
// the jar folder are settings: nothing when they cannot be read (the reason shown).
std::optional<ProgramCommand> ValidationCommand(const Session& s);

// --- status of the utility's outputs ------------------------------------------------------------
struct ValidationOutputs {
    bool responseReport = false;   // htmlPath
    bool errorReport = false;      // errHtmlPath
    bool uploadFile = false;       // fvuPath
};

struct ValidationStatus {
    QString reportCaption;         // caption of the report button
    QString statusText;            // the upload-file label (lines joined by CR LF)
    bool uploadFileShown = false;  // the label shows the upload file's path (dark blue)
    bool deleteErrorList = false;  // the response report replaces the error list (errPath)
};

inline const QString kResponseFileCaption = QStringLiteral("&Response File");
inline const QString kErrorFileCaption = QStringLiteral("&Error File");

// What the writer window shows for the output files that exist.
ValidationStatus StatusForOutputs(const ValidationOutputs& present, const QString& fvuPath);
ValidationOutputs FindValidationOutputs(const WriterState& w);
// The report the report button opens: the response report when it exists, else the error report.
QString ReportToOpen(const WriterState& w);

// --- CSI download program -------------------------------------------------------------------------
// Last day of the challan period to fetch: 30 June of the financial year's second year once that
// day has come, else today. batchFYText is "YYYY-YYYY".
QString CsiPeriodEndText(const QString& batchFYText, const QDate& today);   // dd/mm/yyyy
// The program's one argument: TAN~01~04~first year~dd~mm~yyyy~Mendora.
QString CsiDownloadArgument(const QString& batchTan, const QString& batchFYText, const QDate& today);

// --- writer window load steps ---------------------------------------------------------------------
// Filed deductee rows whose PAN was not found and has no corrected PAN (placeholders of added
// deductees left out).
qint64 WriterInvalidPanCount(Database& db);
// Clears the CSI and challan flags, sets g_CurDir to the program folder and, when asked (the newer
// writer's window), offers the list of those rows ("InValidPAN.xls").
void WriterWindowLoadSteps(Session& s, bool offerInvalidPans = true);

} // namespace mendora
