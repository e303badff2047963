/*
 * Writes challan corrections to RChallan, numbers added challans, and deletes them while keeping
 * Challan and RChallan rows under one number. SaveChallanCorrection picks the number (given, next,
 * or the selected item's) and adds a placeholder Challan row for a new number. It then updates or
 * inserts the RChallan row. DeleteChallan repeats CheckChallanDelete inside its own transaction
 * before deleting, and then calls RenumberChallans to close the gap. Each writer opens a
 * Transaction and commits only as its last step, so a throw before that leaves the transaction
 * uncommitted.
 */
#include "challan/ChallanStore.h"
#include "deductee/CorrectionWriter.h"
#include "platform/Text.h"
#include "platform/Vb.h"

#include <QSet>

namespace mendora {

namespace {

// A box's text as the database takes it: Null when it holds no character at all.
QVariant textOrNull(const QString& text) { return text.isEmpty() ? QVariant() : QVariant(text); }

// Keeps a number within a signed 16-bit range, -32768 to 32767. For example, 32767 passes and
// 32768 throws.
int checkedNumber(qint64 n)
{
    if (n > kHighestChallanNumber || n < -kHighestChallanNumber - 1)
        throw DbError(QStringLiteral("Challan number %1 is out of range: challans are numbered up to %2.")
                          .arg(n)
                          .arg(kHighestChallanNumber));
    return int(n);
}

// Every caller selects the constant 1, so a valid scalar stands for at least one matching row.
bool exists(Database& db, const QString& sql, const QVariantList& binds) { return db.scalar(sql, binds).isValid(); }

} // namespace

int NextChallanNumber(Database& db, bool fromDownloaded, qint64 serialFloor)
{
    // val(Period) makes the maximum numeric, so "10" beats "9". COUNT(*) tells an empty table
    // apart from a MAX of Null.
    RowCursor q(db, L("SELECT COUNT(*), MAX(val(Period)) FROM Challan"));
    if (!q.next() || q.value(0).toLongLong() == 0)
        return 1;
    // For example, a highest number of 7 gives 8. With a downloaded floor of 12 the result becomes
    // 12. The floor only raises the number, never lowers it.
    qint64 n = qint64(q.value(1).toDouble()) + 1;
    if (fromDownloaded && n < serialFloor)
        n = serialFloor;
    return checkedNumber(n);
}

int SaveChallanCorrection(Database& db, const StatementPeriod& p, const ChallanSaveInput& in)
{
    const CorrectedChallan& c = in.boxes.corrected;
    // An invalid date is refused before the transaction opens. An empty date is stored as Null
    // below.
    if (c.payDate.state == DateEntry::State::Invalid)
        throw DbError(L("Invalid Date"));

    Transaction t(db);
    int n = 0;
    if (in.addMode) {
        n = in.number ? checkedNumber(*in.number) : NextChallanNumber(db, in.fromDownloaded, in.serialFloor);
    } else {
        if (in.selectedItem.isEmpty())
            throw DbError(L("No challan is selected."));
        // Modifying takes the number from the selected item's text and range-checks it the same
        // way.
        n = checkedNumber(ValInt64(in.selectedItem));
    }
    const QString key = QString::number(n);

    ColumnValues v = {{L("Period"), key},
                      {L("TDSCD"), textOrNull(c.section)},
                      {L("CHALLAN"), textOrNull(c.serialNo)},
                      {L("TVOUCHER"), textOrNull(c.voucher)},
                      {L("TdsAmt"), textOrNull(c.tds)},
                      {L("TDSSUR"), textOrNull(c.surcharge)},
                      {L("EduCess"), textOrNull(c.cess)},
                      {L("TDSINT"), textOrNull(c.interest)},
                      {L("TDSOTH"), textOrNull(c.others)},
                      {L("CHLNDT"), c.payDate.state == DateEntry::State::Valid ? QVariant(c.payDate.date) : QVariant()},
                      {L("BSRCode"), textOrNull(c.bsrCode)},
                      {L("CHQNO"), textOrNull(c.chequeNo)},
                      {L("PAIDBY"), textOrNull(c.bookEntry)},
                      {L("IntAllot"), textOrNull(c.intAllocated)},
                      {L("OthsAllot"), textOrNull(c.othAllocated)},
                      // Always the combo's text, an empty one included.
                      {L("NILChln"), QVariant(c.nilIndicator.isNull() ? QStringLiteral("") : c.nilIndicator)}};
    // With withTotal false, AMTPAID is not in the column list, so neither the update nor the
    // insert writes it.
    if (in.withTotal)
        v.append({L("AMTPAID"), QVariant::fromValue(BoxAmount(in.boxes.totalAmount))});
    const bool older = p.olderLayout();
    // The fee and minor-head columns are written only for newer-editor periods.
    if (!older) {
        v.append({L("Fees"), textOrNull(c.fees)});
        v.append({L("MinorHead"), textOrNull(c.minorHead)});
    }

    // Only an add whose number has no Challan row yet gets the placeholder. Re-saving an added
    // challan finds the row and skips this step.
    if (in.addMode && !exists(db, L("SELECT 1 FROM Challan WHERE Period = ? LIMIT 1"), {key})) {
        // The placeholder without a deposit date marks the challan as added in every challan list.
        ColumnValues placeholder = {{L("Period"), key}};
        // The older editor's placeholder also carries the section, as an empty string rather than
        // Null when none is chosen.
        if (older)
            placeholder.append({L("TDSCD"), QVariant(c.section.isNull() ? QStringLiteral("") : c.section)});
        db.insert(L("Challan"), placeholder);
    }

    const QVariant rowId = db.scalar(L("SELECT rowid FROM RChallan WHERE Period = ? ORDER BY rowid LIMIT 1"), {key});
    // An existing row keeps its vAvoMode, because only a new row receives the mark below.
    if (rowId.isValid()) {
        db.update(L("RChallan"), v, L("rowid = ?"), {rowId});
    } else {
        v.append({L("vAvoMode"), in.addMode ? L("A") : L("M")});
        db.insert(L("RChallan"), v);
    }
    t.commit();
    return n;
}

ChallanDeleteCheck CheckChallanDelete(Database& db, const QString& period)
{
    ChallanDeleteCheck check;
    check.question = ValidationMessage{L("Do you want to delete this challan"), kDefaultTitle, MsgIcon::Question,
                                       MsgButtons::YesNoDefaultNo};
    // Deductee rows in either table are checked first. Only then is the 'A' mark checked, so a
    // filed or merely modified challan is refused.
    if (exists(db, L("SELECT 1 FROM RTran WHERE Period = ? LIMIT 1"), {period})
        || exists(db, L("SELECT 1 FROM Tran WHERE Period = ? LIMIT 1"), {period}))
        check.refusal = ValidationMessage{L("This challan has deductee details"), kDefaultTitle, MsgIcon::Warning};
    else if (!exists(db, L("SELECT 1 FROM RChallan WHERE Period = ? AND vAvoMode = 'A' LIMIT 1"), {period}))
        check.refusal = ValidationMessage{L("Deletion of challan is not allowed"), kDefaultTitle, MsgIcon::Warning};
    return check;
}

void DeleteChallan(Database& db, const QString& period)
{
    Transaction t(db);
    // The check is repeated here, inside the transaction, so the delete does not rest on an
    // earlier check made by the caller.
    const ChallanDeleteCheck check = CheckChallanDelete(db, period);
    if (check.refusal)
        throw DbError(check.refusal->text);
    db.exec(L("DELETE FROM RChallan WHERE Period = ?"), {period});
    // Both tables are cleared before renumbering, so the deleted number is free for the first
    // later added challan.
    db.exec(L("DELETE FROM Challan WHERE Period = ?"), {period});
    RenumberChallans(db, period);
    t.commit();
}

void RenumberChallans(Database& db, const QString& deletedPeriod)
{
    Transaction t(db);
    const qint64 start = ValInt64(deletedPeriod);
    struct Later {
        QString period;
        qint64 number;
    };
    QList<Later> added;   // added challans above the deleted one, in numeric order
    QSet<qint64> filed;   // numbers that filed challans keep
    {
        // One pass splits the later challans. Those with an 'A' RChallan row are moved; the rest
        // keep their numbers and are skipped over.
        RowCursor q(db, L("SELECT c.Period, val(c.Period),"
                                " EXISTS (SELECT 1 FROM RChallan r WHERE r.Period = c.Period AND r.vAvoMode = 'A')"
                                " FROM Challan c WHERE val(c.Period) > ? ORDER BY val(c.Period)"),
                              {start});
        while (q.next()) {
            const qint64 number = qint64(q.value(1).toDouble());
            if (q.value(2).toBool())
                added.append({q.value(0).toString(), number});
            else
                filed.insert(number);
        }
    }
    // For example, deleting 3 with later challans 4 (added), 5 (filed) and 6 (added): 4 takes 3
    // and n becomes 4. Then 6 takes 4, and n moves on to 5.
    qint64 n = start;
    for (const Later& r : added) {
        while (filed.contains(n))
            ++n;
        // n reaches a challan's own number only when every number from n up to it is taken by
        // filed challans.
        if (n >= r.number) {   // nothing free below it: it keeps its number
            n = r.number + 1;
            continue;
        }
        const QString to = QString::number(n);
        for (const char* table : {"Challan", "RChallan"})
            db.exec(QStringLiteral("UPDATE %1 SET Period = ? WHERE Period = ?").arg(L(table)), {to, r.period});
        // The deductee rows follow through the correction writer, after both challan tables, from
        // the old period text to the new one.
        CorrectionWriter::MoveChallan(db, r.period, to);
        ++n;
    }
    t.commit();
}

} // namespace mendora
