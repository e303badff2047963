/*
 * Writes the older 38-field CD record for each challan of the current batch, and after each one in
 * C5, C3 and C9 that challan's deductee records. Outside C5 each challan row is matched by its
 * Period to a revised row. Its fields start from the filed values, are replaced by revised values
 * where the revised row has them, and are switched on or off by batch type and by deductor status
 * "O" or "C". The loop adds each record's deposit total to the running C2, C3 or C9 total, and
 * leaves w.lineNo, w.challanRevised and w.challanDate set for the deductee records that follow.
 */
#include "writer/ChallanRecordsLegacy.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include "writer/ChallanRecords.h"
#include "writer/DeducteeRecords.h"

namespace mendora {

namespace {

// The pattern keeps two decimals and at least one integer digit, so 5 becomes "5.00".
QString amountText(const Money& m) { return Format(m, u"###########0.00"); }
Money amountOfText(const QString& t) { return Money::fromDouble(Val(t)); }
// An invalid variant and a null one both count as missing.
bool isNull(const QVariant& v) { return !v.isValid() || v.isNull(); }

// A number, or a text that reads as one, with leading zeros up to `width` digits; other text unchanged.
QString zeroPadded(const QVariant& v, int width)
{
    // Numeric text is formatted through a pattern of `width` zeros, so "42" with width 5 gives
    // "00042", while "AB12" is returned unchanged.
    const QString t = NullToEmpty(v);
    if (!IsNumeric(t)) return t;
    return Format(ValInt64(t), QString(width, QLatin1Char('0')));
}

} // namespace

// Fills f[1]..f[38] field by field for each challan, then passes f[1..38] to w.writeFields. In C5,
// C3 and C9 the challan's deductee records are written right after it, so they follow their CD
// record.
void WriteChallanRecordsLegacy(WriterState& w, int batchNo)
{
    Session& s = w.s;
    Database& db = s.g_WorkDb;
    const QString& t = w.correctionType;
    const bool c5 = t == QLatin1String("C5"), c2 = t == QLatin1String("C2"), c3 = t == QLatin1String("C3"),
               c9 = t == QLatin1String("C9");
    const QString& status = s.g_DeductorStatus;
    const bool statusO = status == QLatin1String("O"), statusC = status == QLatin1String("C");

    // The line number is counted before the record is built, so field 1 carries this record's own
    // line number.
    for (const QVariantMap& L : w.challanList) {
        ++w.lineNo;
        const QVariant period = RowValue(L, QStringLiteral("Period"));
        const QString periodText = NullToEmpty(period);
        QVariantMap R;
        // C5 has no revised rows, and addedChallanBatch is cleared, so revOrAdded stays false for
        // every C5 challan.
        if (c5) {
            w.challanRevised = false;
            w.addedChallanBatch = false;
        } else {
            w.challanRevised = false;
            // The first RChallan row with the same Period text wins. When none matches, R stays an
            // empty map and every r(...) lookup comes back missing. In C9 revChallans is the
            // challan list itself, so each row matches itself.
            for (const QVariantMap& r : w.revChallans)
                if (NullToEmpty(RowValue(r, QStringLiteral("Period"))) == periodText) {
                    R = r;
                    w.challanRevised = true;
                    break;
                }
        }
        const bool revised = w.challanRevised;
        // In C9 addedChallanBatch is true, so the revised-value branches below apply even when no
        // match was found.
        const bool revOrAdded = revised || w.addedChallanBatch;
        auto l = [&](const char* c) { return RowValue(L, QLatin1String(c)); };
        auto r = [&](const char* c) { return RowValue(R, QLatin1String(c)); };
        const QString describe = QStringLiteral("challan %1 (record %2)").arg(NullToEmpty(l("CHALLAN")), periodText);
        auto requireChallanNo = [&]() {
            if (isNull(l("CHALLAN")))
                throw WriterError(QStringLiteral("The challan number of %1 is missing.").arg(describe));
        };
        const QString filedNil = NullToEmpty(l("NILChln"));

        // The list has 39 entries so that indexes equal field numbers; entry 0 is dropped by
        // mid(1, 38) when the record is written.
        QStringList f(39);   // f[1] .. f[38]
        f[1] = QString::number(w.lineNo);
        f[2] = QStringLiteral("CD");
        f[3] = QString::number(batchNo);
        f[4] = periodText;
        // Field 5 counts deductee rows: Tran rows with a PartyRef in C5, RTran rows in C3 and C9.
        // It stays empty in C2.
        if (c5)
            f[5] = db.scalar(QStringLiteral("SELECT count(*) FROM Tran WHERE Period = ? AND PartyRef IS NOT NULL"), {periodText}).toString();
        else if (c3 || c9)
            f[5] = db.scalar(QStringLiteral("SELECT count(*) FROM RTran WHERE Period = ?"), {periodText}).toString();
        f[6] = filedNil;
        // Field 7 is set only in C3: "1" when a revised row was found, otherwise "0".
        if (!c2 && !c5 && !c9) f[7] = revised ? QStringLiteral("1") : QStringLiteral("0");
        // ValInt64 drops leading zeros, so a filed number "00042" is written as "42".
        if (!c9 && filedNil == QLatin1String("N") && statusO)
            f[11] = QString::number(ValInt64(NullToEmpty(l("CHALLAN"))));
        // Field 12 takes the revised number when the revised row is not nil, falling back to the
        // filed number when it has none. In a deductee batch without a revised row it takes the
        // filed number. Both cases are padded to 5 digits.
        if (!c5 && statusO) {
            if (revised) {
                if (NullToEmpty(r("NILChln")) == QLatin1String("N")) {
                    if (isNull(r("CHALLAN"))) requireChallanNo();
                    f[12] = zeroPadded(isNull(r("CHALLAN")) ? l("CHALLAN") : r("CHALLAN"), 5);
                }
            } else if (w.deducteeBatch) {
                requireChallanNo();
                f[12] = zeroPadded(l("CHALLAN"), 5);
            }
        }
        if (!c9 && statusC) {
            requireChallanNo();
            f[13] = zeroPadded(l("CHALLAN"), 7);
        }
        // A revised transfer voucher number is copied as stored, while the filed number used as a
        // fallback is padded to 7 digits.
        if (statusC) {
            if (revised) {
                if (NullToEmpty(r("NILChln")) == QLatin1String("N")) {
                    if (!isNull(r("CHALLAN"))) {
                        f[14] = r("CHALLAN").toString();
                    } else {
                        requireChallanNo();
                        f[14] = zeroPadded(l("CHALLAN"), 7);
                    }
                }
            } else if (w.deducteeBatch) {
                requireChallanNo();
                f[14] = zeroPadded(l("CHALLAN"), 7);
            }
        }
        const QVariant paidBy = l("PAIDBY");
        if (!c9 && (isNull(paidBy) || paidBy.toString() == QLatin1String("N")) && filedNil == QLatin1String("N") && statusO)
            f[15] = NullToEmpty(l("BSRCode"));
        // Field 16 starts as the filed BSR code. A non-nil revised row replaces it when it has a
        // code, and a nil revised row clears it. In C5 and for status "C" it is always blank.
        f[16] = f[15];
        if (revised) {
            if (NullToEmpty(r("NILChln")) == QLatin1String("N")) {
                if (!isNull(r("BSRCode"))) f[16] = r("BSRCode").toString();
            } else {
                f[16].clear();
            }
        } else if (w.deducteeBatch && filedNil == QLatin1String("N")) {
            f[16] = statusO ? NullToEmpty(l("BSRCode")) : QString();
        }
        if (c5 || statusC) f[16].clear();
        // Every batch except C9 requires the filed deposit date; a missing or unreadable date
        // stops the run with the challan named.
        if (!c9) {
            const QDate d = DateFromDb(l("CHLNDT"));
            if (!d.isValid())
                throw WriterError(QStringLiteral("The date of deposit of %1 is missing.").arg(describe));
            f[17] = FormatDate(d, u"ddmmyyyy");
        }
        // Field 18 is the revised date when one exists, else the filed date. It is stored in
        // w.challanDate before being blanked for C5, so the stored value survives even in C5.
        f[18] = f[17];
        if (revOrAdded && !isNull(r("CHLNDT"))) f[18] = FormatDate(DateFromDb(r("CHLNDT")), u"ddmmyyyy");
        w.challanDate = f[18];
        if (c5) f[18].clear();
        if (revOrAdded && !c5) f[21] = NullToEmpty(isNull(r("TDSCD")) ? l("TDSCD") : r("TDSCD"));

        // Fields 22 to 26 are filled only for revised or added challans, each with the revised
        // part or else the filed part. For example, a revised TdsAmt of 1200 with the other
        // revised parts missing gives 1200.00 plus the filed surcharge, cess, interest and other
        // amounts.
        Money sum;
        static const char* const kParts[] = {"TdsAmt", "TDSSUR", "EduCess", "TDSINT", "TDSOTH"};
        Money filedTotal;
        for (const char* c : kParts) filedTotal += NullToZero(l(c));
        for (int k = 0; k < 5; ++k) {
            if (revOrAdded) {
                const QVariant rv = r(kParts[k]);
                f[22 + k] = amountText(isNull(rv) ? amountOfText(NullToEmpty(l(kParts[k]))) : NullToZero(rv));
            }
            // Each part is re-read from its formatted text, so the sum matches the printed fields
            // to two decimals.
            sum += amountOfText(f[22 + k]);
        }
        if (!c5) f[27] = amountText(revOrAdded ? sum : filedTotal);
        // Each batch total adds the deposit exactly as printed in field 27; the batch header
        // reports these totals.
        if (c2) w.chlnAmtC2 += amountOfText(f[27]);
        if (c3) w.chlnAmtC3 += amountOfText(f[27]);
        if (c9) w.chlnAmtC9 += amountOfText(f[27]);
        if (!c9) f[28] = amountText(filedTotal);
        // Fields 29 to 32 are the net deductee changes of the challan. Field 33 adds only the
        // gross, surcharge and cess changes (fields 30 to 32) and leaves out field 29.
        if (c3 || c9) {
            const qint64 p = ValInt64(periodText);
            const QList<Money> deltas = ChallanColumnDeltas(
                db, {QStringLiteral("TaxAllot"), QStringLiteral("GrossAmt"), QStringLiteral("SurAmt"), QStringLiteral("EduCess")}, p);
            for (int i = 0; i < 4; ++i)
                f[29 + i] = amountText(deltas[i]);
            f[33] = amountText(amountOfText(f[30]) + amountOfText(f[31]) + amountOfText(f[32]));
        }
        if (!c5) f[34] = f[35] = QStringLiteral("0.00");

        // Cheque number.
        if (!c5 && !statusC && filedNil != QLatin1String("Y")) {
            // With no payment mode set, any revised row supplies the cheque number. With mode "N",
            // the revised cheque is used only when revChallans holds exactly one row. Field 36 is
            // then cleared at the next step unless the challan is revised or added.
            if (isNull(paidBy)) {
                if (!w.revChallans.isEmpty()) f[36] = NullToEmpty(isNull(r("CHQNO")) ? l("CHQNO") : r("CHQNO"));
            } else if (paidBy.toString() == QLatin1String("N")) {
                f[36] = NullToEmpty(w.revChallans.size() == 1 && !isNull(r("CHQNO")) ? r("CHQNO") : l("CHQNO"));
            }
        }
        if (!revOrAdded) f[36].clear();

        // Book-entry mark.
        if (c2) {
            // In C2 the nil flag is the filed one, or the revised one when the filed flag is null.
            // For C3 and C9 with a status other than "O", the mark is the opposite of the filed
            // nil flag.
            const QVariant nil = isNull(l("NILChln")) ? r("NILChln") : l("NILChln");
            if (NullToEmpty(nil) == QLatin1String("N") && statusC) f[37] = QStringLiteral("Y");
        } else if ((c3 || c9) && !statusO) {
            f[37] = filedNil == QLatin1String("Y") ? QStringLiteral("N") : QStringLiteral("Y");
        }

        w.writeFields(f.mid(1, 38), true);
        if (c5 || c3 || c9)
            WriteDeducteeRecords(w, batchNo, ValInt(periodText));
    }
}

} // namespace mendora
