#include "session/InvalidPanReport.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/TextFile.h"
#include "session/SharedRoutines.h"

namespace mendora {

QString InvalidPanListPath() { return ProgramPath(QStringLiteral("InValidPAN.xls")); }

qint64 InvalidPanReportCount(Database& db)
{
    QSqlQuery v = db.exec(QStringLiteral("SELECT CorrectionsMadeDate FROM VersionInfo"));
    if (!v.next() || !v.value(0).isNull())
        return 0;
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM Tran WHERE IsPanValid=0")).toLongLong();
}

bool WriteInvalidPanList(Database& db, const QString& path, QString* error)
{
    return WriteInvalidPanList(db, path, QStringLiteral("IsPanValid=0"), error);
}

bool WriteInvalidPanList(Database& db, const QString& path, const QString& tranCondition, QString* error)
{
    LineWriter out(path);
    if (!out.open(error))
        return false;
    try {
        QSqlQuery q = db.exec(QStringLiteral("SELECT PartyName, PAN FROM Tran WHERE ") + tranCondition);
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

bool OfferInvalidPanList(Database& db, qint64 count, const QString& tranCondition, QString* error)
{
    if (count <= 0)
        return true;
    const QString question = QString::number(count)
        + QStringLiteral(" PAN's not found in Income Tax Database. Do you want to see the list of such records ?");
    if (ShowMessage(question, QStringLiteral("Mendora"), MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return true;
    const QString path = InvalidPanListPath();
    if (!WriteInvalidPanList(db, path, tranCondition, error))
        return false;
    OpenFileOrSay(path);
    return true;
}

void ReportInvalidPans(Database& db)
{
    IgnoreDbFailure("a failing report ends without a message and its caller goes on",
                    [&] { OfferInvalidPanList(db, InvalidPanReportCount(db), QStringLiteral("IsPanValid=0")); });
}

} // namespace mendora
