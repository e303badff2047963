/*
 * Turns a downloaded challan's matching indicator into the texts and flags the challan window
 * shows, and reads a challan's stored correction, matching indicator and department figures.
 * SelectChallan sets the delete, nil and status flags from the deposit date. For a downloaded
 * statement with a Challan row, it then overlays them with MatchingStatusOf. Each reader returns
 * nullopt when no row has the period.
 */
#include "platform/Text.h"
#include "challan/ChallanStatus.h"
#include "challan/ChallanScreen.h"
#include "platform/Vb.h"

namespace mendora {

MatchingStatus MatchingStatusOf(const QString& indicator, const StatementPeriod& p)
{
    const bool older = p.olderLayout();
    MatchingStatus s;
    // An empty indicator returns the defaults: no texts, not matched, delete not blocked.
    if (indicator.isEmpty())
        return s;
    s.blocksDelete = true;
    if (indicator == QLatin1String("M")) {
        // From 2013-14 in the newer editor, a matched challan's text no longer lists the section
        // as modifiable.
        s.longText = !older && p.from(2013)
                         ? L("Challan Matched. Only Interest allocated / other Amt allocated can be modified.")
                         : L("Challan Matched. Only Section / Interest allocated / other Amt allocated can be modified.");
        s.matched = true;
    } else if (indicator == QLatin1String("P")) {
        s.longText = L("Challan Provisionally Booked. Editing not allowed");
        s.matched = true;
    } else if (indicator == QLatin1String("O")) {
        s.longText = L("Challan OverBooked. Only Section/Interest allocated/other Amt allocated can be modified.");
        s.matched = true;
    } else {
        s.longText = older ? L("Challan Unmatched") : L("Challan Not Matched");
    }
    // A provisionally booked challan reads so in both labels, not "Matched" below "Provisionally
    // Booked" above; it is handled as a matched one all the same.
    if (indicator == QLatin1String("P"))
        s.shortText = L("Challan Provisionally Booked.");
    else
        s.shortText = s.matched ? L("Challan Matched.") : L("Challan Unmatched.");
    return s;
}

ChallanSelection SelectChallan(const QString& itemText, const QString& depositDate, bool fromDownloaded,
                               const std::optional<QString>& indicator, const StatementPeriod& p)
{
    ChallanSelection sel;
    sel.totalsCaption = L("For Challan No ") + itemText;
    sel.filed = !depositDate.isEmpty();
    // A filed challan is never deleted: its number is its record in the filed statement.
    sel.deleteEnabled = !sel.filed;
    sel.nilShown = !sel.filed;
    sel.shortStatusShown = sel.filed;
    // Without a downloaded statement or a Challan row, statusWritten and matched stay false and
    // only the deposit date decides.
    if (fromDownloaded && indicator) {
        const MatchingStatus s = MatchingStatusOf(*indicator, p);
        sel.statusWritten = true;
        sel.longStatus = s.longText;
        sel.shortStatus = s.shortText;
        sel.matched = s.matched;
        // A status can only switch delete off. An unfiled challan that the department reports on
        // still cannot be deleted.
        if (s.blocksDelete)
            sel.deleteEnabled = false;
    }
    return sel;
}

std::optional<CorrectedChallan> ReadChallanCorrection(Database& db, const QString& period)
{
    const std::optional<FieldValues> v = ReadStoredCorrection(db, ChallanLayout(ChallanWindowKind::Newer), period);
    if (!v)
        return std::nullopt;
    return CorrectedChallanFrom(*v);
}

Money StoredCorrectionTotal(const CorrectedChallan& c, const StatementPeriod& p)
{
    Money t = BoxAmount(c.tds) + BoxAmount(c.surcharge) + BoxAmount(c.cess) + BoxAmount(c.interest)
              + BoxAmount(c.others);
    // Older-layout periods leave the fee out, so a fee box there never changes the total.
    if (!p.olderLayout())
        t += BoxAmount(c.fees);
    return t;
}

std::optional<QString> ReadMatchingIndicator(Database& db, const QString& period)
{
    // When several rows share the period, ORDER BY rowid LIMIT 1 takes the earliest one.
    RowCursor q(db, L("SELECT ChallanMatchingIndicator FROM Challan WHERE Period = ? ORDER BY rowid LIMIT 1"),
                          {period});
    if (!q.next())
        return std::nullopt;
    return PlainText(q.value(0));
}

std::optional<TinFigures> ReadTinFigures(Database& db, const QString& challan)
{
    RowCursor q(db, L("SELECT PendingBalance, DeducteeAnnexAmt FROM Challan WHERE Period = ? ORDER BY rowid LIMIT 1"),
                          {challan});
    if (!q.next())
        return std::nullopt;
    // Null becomes the text "0", so the box shows a zero rather than a blank.
    auto figure = [](const QVariant& v) { return v.isNull() ? L("0") : PlainText(v); };
    return TinFigures{figure(q.value(0)), figure(q.value(1))};
}

} // namespace mendora
