/*
 * Runs the hub's checks before a correction statement is written, in a fixed order, reading the
 * working database and the hub's inputs. Each failing check shows its message and returns at once,
 * so later checks and later assignments to the session do not happen. The blank book-entry notice
 * is the one message that lets the checks go on. The returned value tells the hub where to put
 * focus, whether to show the deductor editor, or whether to proceed to the writer.
 */
#include "hub/WritingChecks.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "hub/ChangeCounts.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"

namespace mendora {

namespace {
const QString kVavo = QStringLiteral("vAvo");

bool HasRow(Database& db, const QString& sql)
{
    return db.firstRow(sql).has_value();
}
} // namespace

WritingCheck CheckBeforeWriting(Session& s, const WritingInputs& in)
{
    Database& db = s.g_WorkDb;
    // The year as the hub's year box shows it.
    const bool from2013 = StatementPeriod::make(QString(), in.fyText, QString()).from(2013);

    if (in.rrrNo.isEmpty()) {
        ShowMessage(QStringLiteral("PRN No cannot be Empty"), kDefaultTitle, MsgIcon::Warning);
        return WritingCheck::FocusPrn;
    }
    if (in.dateEmpty) {
        ShowMessage(QStringLiteral("File Creation date cannot be empty"), kDefaultTitle, MsgIcon::Warning);
        return WritingCheck::FocusDate;
    }
    // A date later than now: today is accepted at any hour.
    const QDateTime now = Now();
    // Comparing the start of the date's day with now lets today pass at any hour, while tomorrow's
    // midnight is already later than now.
    if (!in.date.isValid() || in.date.startOfDay() > now) {
        ShowMessage(QStringLiteral("Invalid Date"), kDefaultTitle, MsgIcon::Warning);
        return WritingCheck::FocusDate;
    }
    if (HasRow(db, QStringLiteral("SELECT PAIDBY FROM Challan WHERE PAIDBY IS NULL OR PAIDBY=''")))
        ShowMessage(QStringLiteral("Challans where book entry is blank are being treated as challans paid through bank."),
                    kDefaultTitle, MsgIcon::Information);

    const std::optional<QVariantMap> deductor = CurrentDeductorRow(db);
    // From 2013, a revised challan paid by book entry ('Y') needs an AIN on the current deductor
    // row. A missing deductor row counts as having no AIN.
    if (from2013 && HasRow(db, QStringLiteral("SELECT PAIDBY FROM RChallan WHERE PAIDBY='Y'"))
        && (!deductor || NullToEmpty(deductor->value(QStringLiteral("AINNo"))).isEmpty())) {
        ShowMessage(QStringLiteral("Please update AIN number."), kVavo, MsgIcon::Warning);
        return WritingCheck::Stop;
    }
    // An added nil challan or transfer voucher needs at least one deductee row.
    if (in.changesMade
        && HasRow(db, QStringLiteral("SELECT c.Period AS chlnPrd FROM RChallan c LEFT JOIN RTran t ON c.Period=t.Period "
                                     "WHERE c.NilChln='Y' AND c.vAvoMode='A' AND (t.Mode<>'D' OR t.Mode IS NULL) "
                                     "AND t.Period IS NULL"))) {
        ShowMessage(QStringLiteral("Nil challan(s)/transfer voucher(s) the Transaction is mandatory."), kVavo, MsgIcon::Warning);
        return WritingCheck::Stop;
    }
    // g_CancelStatement is set before the deductor type check reads it, and it stays set even when
    // a later check stops.
    s.g_CancelStatement = in.cancel;
    // Type letters O and C must be replaced by a new deductor type unless the statement is being
    // cancelled.
    if (!s.g_CancelStatement
        && (s.g_DeductorStatus == QLatin1String("O") || s.g_DeductorStatus == QLatin1String("C"))) {
        ShowMessage(QStringLiteral("Please select new deductor type before proceeding"));
        s.g_DeductorTan = in.tan;
        return WritingCheck::ChooseDeductorType;
    }
    // Checked only when a deductor row exists; with no row the check passes. The length must be
    // exactly 10.
    if (deductor && NullToEmpty(deductor->value(QStringLiteral("TANRegNo"))).size() != 10) {
        ShowMessage(QStringLiteral("Please enter Responsible Person PAN number in Deductor"), kDefaultTitle, MsgIcon::Warning);
        return WritingCheck::Stop;
    }
    // These are written after the responsible-person check and before the last check, so they stay
    // set when the discontinued-challan check stops.
    s.g_RRRNo = in.rrrNo;
    s.g_PrevRRRNo = in.prevRrrNo;
    s.g_FileCreationDate = in.date;
    // Added challans stop the writing unless the revised status is S or A and the year is before
    // 2013. For example, status S for a 2012 year passes, while status S for 2013 stops.
    if (HasRow(db, QStringLiteral("SELECT * FROM RChallan WHERE vAvoMode='A'"))
        && ((s.g_RevDeductorStatus != QLatin1String("S") && s.g_RevDeductorStatus != QLatin1String("A")) || from2013)) {
        ShowMessage(QStringLiteral("Addition of new Challans in Correction Statement(s) has been discontinued."), kDefaultTitle,
                    MsgIcon::Critical);
        return WritingCheck::Stop;
    }
    return WritingCheck::Proceed;
}

} // namespace mendora
