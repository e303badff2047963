/*
 * Reads a statement's working database after the import. VersionInfo gives the stored PRNs, the
 * file date and the correction dates. Parameter and RParameter give the deductor type letters.
 * Each reader uses only the first row its query returns.
 */
#include "hub/OpeningSteps.h"
#include "import/ImportDriver.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"

namespace mendora {

bool IsNewerDownload(Database& db, const QString& rrrNo, const QString& prevRrrNo, const QString& fileDate)
{
    RowCursor v(db, QStringLiteral("SELECT OrgRRRNo, PrevRRRNo, DateCreation FROM VersionInfo"));
    if (!v.next())
        return false;
    QVariant storedRrrNo = v.value(0), storedPrevRrrNo = v.value(1);
    const QVariant storedDate = v.value(2);
    if (const std::optional<StatementPrns> line2 = ReadFirstBatchPrns(db)) {
        if (!storedRrrNo.isNull())
            storedRrrNo = line2->rrrNo;
        if (!storedPrevRrrNo.isNull())
            storedPrevRrrNo = line2->prevRrrNo;
    }
    // Example: a stored Null against a file PRN of 123 is no difference; a stored 123 against a
    // file PRN of 124 makes the file a newer download.
    auto differs = [](const QVariant& stored, const QString& now) { return !stored.isNull() && stored.toString() != now; };
    // The stored date is trimmed before the comparison; fileDate is compared as it is given.
    return differs(storedRrrNo, rrrNo) || differs(storedPrevRrrNo, prevRrrNo)
           || (!storedDate.isNull() && VbTrim(storedDate.toString()) != fileDate);
}

void StoredStatementPrns(Database& db, QString& rrrNo, QString& prevRrrNo)
{
    RowCursor v(db, QStringLiteral("SELECT OrgRRRNo, PrevRRRNo FROM VersionInfo"));
    if (!v.next())
        return;
    if (!v.value(0).isNull())
        rrrNo = v.value(0).toString();
    if (!v.value(1).isNull())
        prevRrrNo = v.value(1).toString();
}

void LoadFiledDeductorStatus(Session& s)
{
    RowCursor p(s.g_WorkDb, QStringLiteral("SELECT Status FROM Parameter"));
    if (p.next())
        s.g_DeductorStatus = NullToEmpty(p.value(0));
}

void LoadRevisedDeductorStatus(Session& s)
{
    RowCursor r(s.g_WorkDb, QStringLiteral("SELECT Status FROM RParameter"));
    // Without an RParameter row the corrected type equals the filed one, so
    // LoadFiledDeductorStatus must have run first.
    s.g_RevDeductorStatus = r.next() ? NullToEmpty(r.value(0)) : s.g_DeductorStatus;
}

void LoadDeductorStatus(Session& s, bool correctionsKept)
{
    LoadFiledDeductorStatus(s);
    // When corrections were not kept, the revised status is cleared and RParameter is not read.
    if (!correctionsKept) {
        s.g_RevDeductorStatus.clear();
        return;
    }
    LoadRevisedDeductorStatus(s);
}

CorrectionDates ReadCorrectionDates(Database& db)
{
    CorrectionDates d;
    RowCursor v(db, QStringLiteral("SELECT CorrectionsMadeDate, FileCreatedDate FROM VersionInfo"));
    if (v.next()) {
        d.found = true;
        d.correctionsMade = DateFromDb(v.value(0));
        d.fileCreated = DateFromDb(v.value(1));
    }
    return d;
}

} // namespace mendora
