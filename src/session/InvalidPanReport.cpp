/*
 * Counts the Tran rows marked IsPanValid=0, but only while VersionInfo has a row whose
 * CorrectionsMadeDate is null. It asks whether to show them and, on Yes, writes their PartyName
 * and PAN tab-separated to a file in the program folder, then opens it. ReportInvalidPans chains
 * the count into the offer. A failing count goes through IgnoreDbFailure, and write failures
 * become a warning.
 */
#include "session/InvalidPanReport.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "session/SharedRoutines.h"

#include <QDir>
#include <QFileInfo>

namespace mendora {

QString InvalidPanListPath() { return ProgramPath(QStringLiteral("InValidPAN.xls")); }

qint64 InvalidPanReportCount(Database& db)
{
    RowCursor v(db, QStringLiteral("SELECT CorrectionsMadeDate FROM VersionInfo"));
    // With no VersionInfo row, or a date already set, the report does not apply and gives 0.
    if (!v.next() || !v.value(0).isNull())
        return 0;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE IsPanValid=0")).toLongLong();
}

bool WriteInvalidPanList(Database& db, const QString& path, const QString& tranCondition, QString* error, StorageFault* fault,
                         QString* place)
{
    LineWriter out(path);
    RowCursor rows(db, QStringLiteral("SELECT PartyName, PAN FROM Tran WHERE ") + tranCondition);
    // If open fails, the header is not written; ok turns false at the first failed write and ends
    // the loop.
    bool ok = out.open() && out.write(QStringLiteral("PartyName\tPAN"));
    while (ok && rows.next())
        ok = out.write(NullToEmpty(rows.value(0)) + QLatin1Char('\t') + NullToEmpty(rows.value(1)));
    // Close runs even after a failed write, and its result is combined with ok.
    ok = out.close() && ok;
    if (error) *error = out.errorString();
    if (fault) *fault = out.fault();
    if (place) *place = out.failedPlace();
    return ok;
}

bool OfferInvalidPanList(Database& db, qint64 count, const QString& tranCondition)
{
    // Zero or a negative count asks nothing and counts as success.
    if (count <= 0)
        return true;
    const QString question = QString::number(count)
        + QStringLiteral(" PAN's not found in Income Tax Database. Do you want to see the list of such records ?");
    if (ShowMessage(question, QStringLiteral("Mendora"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return true;
    const QString path = InvalidPanListPath();
    // Checked before writing, so the warning can say the earlier list was kept.
    const bool earlier = QFileInfo::exists(path);
    QString why;
    StorageFault fault = StorageFault::None;
    QString place;
    try {
        if (WriteInvalidPanList(db, path, tranCondition, &why, &fault, &place)) {
            OpenFileOrSay(path);
            return true;
        }
    } catch (const DbError& e) {
        why = e.reason();
        fault = e.fault();
        place = WorkingDatabasePlace();
    }
    ShowMessage(StorageFailureMessage(QStringLiteral("The list %1 was not written").arg(QDir::toNativeSeparators(path)), fault,
                                      place,
                                      earlier ? QStringLiteral("The earlier list was kept as it was, and nothing else was changed.")
                                              : QString(),
                                      why),
                QStringLiteral("Mendora"), MsgIcon::Warning);
    // Reached only when writing failed or threw.
    return false;
}

void ReportInvalidPans(Database& db)
{
    qint64 count = 0;
    if (IgnoreDbFailure("a count that cannot be read offers no list; the opening steps after it report the database",
                        [&] { count = InvalidPanReportCount(db); }))
        OfferInvalidPanList(db, count, QStringLiteral("IsPanValid=0"));
}

} // namespace mendora
