/*
 * Builds the local page for the CSI download pane and clears earlier CSI files of the same TAN.
 * PrepareCsiDownloadPage reads the template from the program folder, creating it empty when
 * missing. It then calls DeleteOldCsiFiles and writes FillCsiDownloadTemplate's result to
 * CsiDownloadPagePath. No state is kept between calls.
 */
#include "writer/CsiPage.h"
#include "platform/Dates.h"
#include "platform/Paths.h"
#include "platform/TextFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace mendora {

QString CsiDownloadPagePath(const QString& programFolder)
{
    return JoinPath(programFolder, QStringLiteral("CsiDownload.htm"));
}

QString FillCsiDownloadTemplate(const QString& templateText, const QString& batchTan, const QString& batchFYText,
                                const QDate& today)
{
    // The from-year is the first four characters of the year text, so "2019-20" gives the
    // from-date 01 04 2019.
    const QString firstYear = batchFYText.left(4).toHtmlEscaped();
    // For 5 March 2020 this gives "05032020", split into "05", "03" and "2020"; these are digits
    // only, so they need no HTML escaping.
    const QString ddmmyyyy = FormatDate(today, u"ddmmyyyy");
    const QString day = ddmmyyyy.left(2);
    const QString month = ddmmyyyy.mid(2, 2);
    const QString year = ddmmyyyy.mid(4);
    const QList<QPair<QString, QString>> markers = {
        {QStringLiteral("TAN_OF_DEDUCTOR"), batchTan.toHtmlEscaped()},
        {QStringLiteral("T_FROM_DT_DD"), QStringLiteral("01")},
        {QStringLiteral("T_FROM_DT_MM"), QStringLiteral("04")},
        {QStringLiteral("T_FROM_DT_YY"), firstYear},
        {QStringLiteral("T_TO_DT_DD"), day},
        {QStringLiteral("T_TO_DT_MM"), month},
        {QStringLiteral("T_TO_DT_YY"), year},
        {QStringLiteral("H_FROM_DT_DD"), QStringLiteral("01")},
        {QStringLiteral("H_FROM_DT_MM"), QStringLiteral("04")},
        {QStringLiteral("H_FROM_DT_YY"), firstYear},
        {QStringLiteral("H_TO_DT_DD"), day},
        {QStringLiteral("H_TO_DT_MM"), month},
        {QStringLiteral("H_TO_DT_YY"), year},
    };
    QString out = templateText;
    for (const auto& [marker, value] : markers)
        out.replace(marker, value, Qt::CaseSensitive);
    return out;
}

QString DeleteOldCsiFiles(const QString& outFolder, const QString& batchTan)
{
    QString last;
    QDir dir(outFolder);
    if (!dir.exists())
        return last;
    const QStringList files = dir.entryList(QDir::Files | QDir::Hidden);
    for (const QString& name : files) {
        const QFileInfo info(dir.filePath(name));
        const QString base = info.completeBaseName();
        // batchTan is compared exactly as given, so only an upper-case TAN can match the
        // upper-cased name.
        if (base.size() > 10 && info.suffix().toUpper() == QLatin1String("CSI") && base.left(10).toUpper() == batchTan) {
            // Each match overwrites `last`, so the name returned is the last one in the directory
            // listing's order.
            last = base + QStringLiteral(".csi");
            const QString target = dir.filePath(last);
            if (QFile::exists(target)) {
                // Write permission is added first so that a read-only file can still be removed.
                QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
                QFile::remove(target);
            }
            // The file found may differ from the lower-case name only in the extension's case.
            if (QFile::exists(info.filePath())) {
                QFile::setPermissions(info.filePath(), QFile::permissions(info.filePath()) | QFileDevice::WriteOwner);
                QFile::remove(info.filePath());
            }
        }
    }
    return last;
}

CsiPageResult PrepareCsiDownloadPage(const QString& programFolder, const QString& outFolder, const QString& batchTan,
                                     const QString& batchFYText, const QDate& today)
{
    CsiPageResult r;
    const QString templatePath = JoinPath(programFolder, QStringLiteral("Temp_CsiDownload.htm"));
    QFile tmpl(templatePath);
    // A new empty template gives an empty page, since there are no markers to fill.
    if (!tmpl.exists() && !ReplaceFileContents(templatePath, {}, &r.error))
        return r;
    if (!tmpl.open(QIODevice::ReadOnly)) {
        r.error = tmpl.errorString();
        return r;
    }
    // The template is decoded as Windows-1252.
    const QString text = DecodeCp1252(tmpl.readAll());
    tmpl.close();
    // Old CSI files are deleted before the page is opened, so they are gone even when writing the
    // page fails.
    r.lastCsiFileName = DeleteOldCsiFiles(outFolder, batchTan);
    r.pagePath = CsiDownloadPagePath(programFolder);
    LineWriter page(r.pagePath);
    if (!page.open(&r.error))
        return r;
    page.writeRaw(FillCsiDownloadTemplate(text, batchTan, batchFYText, today));
    // ok follows the result of close, so a failure while flushing the page is reported in error.
    r.ok = page.close(&r.error);
    return r;
}

} // namespace mendora
