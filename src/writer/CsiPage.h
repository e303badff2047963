#pragma once
// The local page that the CSI download pane shows: the template "Temp_CsiDownload.htm" of the
// program folder with the deductor's TAN and the challan period filled in.
#include <QDate>
#include <QString>

namespace mendora {

// Path of the page: the program folder (without a trailing separator) and "CsiDownload.htm".
QString CsiDownloadPagePath(const QString& programFolder);

// Replaces the TAN and period markers of the template text (every occurrence, case-sensitive).
// Values are escaped for HTML. The period runs from 1 April of the financial year's first year to today.
QString FillCsiDownloadTemplate(const QString& templateText, const QString& batchTan, const QString& batchFYText,
                                const QDate& today);

// Deletes earlier CSI files of the TAN in the output folder (not its subfolders): files whose
// extension is "csi" in any case and whose name without extension is longer than ten characters
// and starts with the TAN in any case. Returns the last such name (base name & ".csi"), or "".
QString DeleteOldCsiFiles(const QString& outFolder, const QString& batchTan);

struct CsiPageResult {
    bool ok = false;
    QString pagePath;
    QString lastCsiFileName;   // m_CsiFileName
    QString error;
};

// Reads the template (a missing template is created empty), removes the earlier CSI files and
// writes the page.
CsiPageResult PrepareCsiDownloadPage(const QString& programFolder, const QString& outFolder, const QString& batchTan,
                                     const QString& batchFYText, const QDate& today);

} // namespace mendora
