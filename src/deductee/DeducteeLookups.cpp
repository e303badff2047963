#include "deductee/DeducteeLookups.h"
#include "deductee/PickLists.h"
#include "platform/Database.h"
#include "platform/Vb.h"

namespace mendora {

namespace {

QVariant serial(const QString& ddSrNo) { return ValInt64(ddSrNo); }

} // namespace

bool DbDeducteeLookups::isAddedRow(const QString& ddSrNo, const QString& period)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM RTran WHERE DDSrNo = ? AND Period = ? AND Mode = 'A' LIMIT 1"),
                       {serial(ddSrNo), period})
        .isValid();
}

std::optional<Money> DbDeducteeLookups::currentTaxDeposited(const QString& docNo)
{
    return Money::fromVariant(m_db.scalar(
        QStringLiteral("SELECT COALESCE(b.TaxAllot, a.TaxAllot) FROM Tran a LEFT JOIN RTran b ON a.DocNo = b.DocNo "
                       "WHERE a.DocNo = ?"),
        {docNo}));
}

std::optional<bool> DbDeducteeLookups::filedPanValid(const QString& ddSrNo, const QString& period, const QString& pan)
{
    const QVariant v = m_db.scalar(
        QStringLiteral("SELECT IsPanValid FROM Tran WHERE DDSrNo = ? AND Period = ? AND Pan = ?"),
        {serial(ddSrNo), period, pan});
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toBool();
}

namespace {

enum class DocNos { All, Before, From };

// What a filed row counts with the correction `u` of its DocNo beside it: a modification's amount
// (its filed one when it gives none), nothing for a deletion, an added row's own amount.
constexpr QLatin1StringView kCountedAmount(
    "CASE u.Mode WHEN 'U' THEN COALESCE(u.TaxAllot, t.TaxAllot) WHEN 'D' THEN NULL"
    " WHEN 'A' THEN u.TaxAllot ELSE t.TaxAllot END");

// The challan's rows without a DocNo: they have no correction, and count before every DocNo.
Money RowsWithoutDocNo(Database& db, const QString& period)
{
    return MoneySum(db.scalar(QStringLiteral("SELECT money_sum(TaxAllot) FROM Tran WHERE DocNo IS NULL AND +Period = ?"),
                              {period}))
        .value_or(Money());
}

// The rows with a DocNo (`tranRange`: those of the part) in one pass, each with the correction of
// its DocNo in the challan (an added row's correction is found through its placeholder row),
// summed exactly. They are read from idxTranPeriodDoc alone, in DocNo order, so that their
// corrections are found in the order of their own index; "+u.Period": through the DocNo index,
// never by scanning the challan.
Money RowsInOnePass(Database& db, const QString& tranRange, const QVariantList& binds)
{
    return MoneySum(db.scalar(QStringLiteral("SELECT money_sum(%1) FROM Tran t"
                                             " LEFT JOIN RTran u ON u.DocNo = t.DocNo AND +u.Period = t.Period"
                                             " WHERE t.Period = ? AND t.DocNo IS NOT NULL")
                                      .arg(kCountedAmount)
                                  + tranRange,
                              binds))
        .value_or(Money());
}

// The same rows at the pace of the index while the challan has few corrections: the filed amounts
// are summed by SQLite over idxTranPeriodDoc alone (money_sum, the exact Money of each stored
// amount). Then the rows that have a correction, found from the challan's corrections (each
// finding its rows through the same index; CROSS JOIN keeps that order), count their corrections
// in place of their filed amount.
Money RowsByTheIndex(Database& db, const QString& period, const QString& tranRange, const QString& correctionRange,
                     const QVariantList& binds)
{
    Money total = MoneySum(db.scalar(QStringLiteral("SELECT money_sum(t.TaxAllot) FROM Tran t"
                                                    " WHERE t.Period = ? AND t.DocNo IS NOT NULL")
                                         + tranRange,
                                     binds))
                      .value_or(Money());
    QVariantList correctionBinds = binds;
    correctionBinds << period;
    // Each row with a correction once, less its filed amount.
    const Money replaced =
        MoneySum(db.scalar(QStringLiteral("SELECT money_sum(t.TaxAllot) FROM (SELECT DISTINCT u.DocNo FROM RTran u"
                                          " WHERE u.Period = ?")
                               + correctionRange
                               + QStringLiteral(") d CROSS JOIN Tran t WHERE t.Period = ? AND t.DocNo = d.DocNo"),
                           correctionBinds))
            .value_or(Money());
    // Plus each of its corrections (none for a deletion).
    const Money corrected =
        MoneySum(db.scalar(QStringLiteral("SELECT money_sum(%1) FROM RTran u CROSS JOIN Tran t WHERE u.Period = ?")
                                   .arg(kCountedAmount)
                               + correctionRange + QStringLiteral(" AND t.Period = ? AND t.DocNo = u.DocNo"),
                           correctionBinds))
            .value_or(Money());
    return total.addSaturating(corrected).addSaturating(-replaced);
}

// The challan's total, whole or in a part split at a DocNo: by the index while few rows are
// corrected; when a good part of them is, that costs more than the one pass, which is taken
// instead. The rows are counted only as far as that choice needs.
Money DeducteeTotal(Database& db, const QString& period, DocNos part, const QVariant& split)
{
    // The part's DocNos: on Tran's side, and on the corrections' (where "+" keeps SQLite from
    // reading Tran by the range rather than by each DocNo).
    QString tranRange, correctionRange;
    QVariantList binds = {period};
    if (part != DocNos::All) {
        const QString op = part == DocNos::Before ? QStringLiteral("<") : QStringLiteral(">=");
        tranRange = QStringLiteral(" AND t.DocNo %1 ?").arg(op);
        correctionRange = QStringLiteral(" AND +u.DocNo %1 ?").arg(op);
        binds << split;
    }
    // The choice counts the corrections of the whole challan (from idxRTranPeriod alone; a part's
    // would be found row by row), so a part may take the one pass where its own few corrections
    // would not: the total is the same either way.
    bool onePass = false;
    const qint64 corrections =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM RTran WHERE Period = ?"), {period}).toLongLong();
    if (corrections > 0) {
        const qint64 enough = corrections * 4;
        QVariantList countBinds = binds;
        countBinds << enough;
        const qint64 filedRows =
            db.scalar(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM Tran t WHERE t.Period = ? AND t.DocNo IS NOT NULL")
                          + tranRange + QStringLiteral(" LIMIT ?)"),
                      countBinds)
                .toLongLong();
        onePass = filedRows < enough;
    }
    Money total = onePass ? RowsInOnePass(db, tranRange, binds)
                          : RowsByTheIndex(db, period, tranRange, correctionRange, binds);
    if (part != DocNos::From)
        total.addSaturating(RowsWithoutDocNo(db, period));
    return total;
}

} // namespace

Money ChallanDeducteeTotal(Database& db, const QString& period) { return DeducteeTotal(db, period, DocNos::All, {}); }

Money ChallanDeducteeTotalBefore(Database& db, const QString& period, const QVariant& split)
{
    return DeducteeTotal(db, period, DocNos::Before, split);
}

Money ChallanDeducteeTotalFrom(Database& db, const QString& period, const QVariant& split)
{
    return DeducteeTotal(db, period, DocNos::From, split);
}

std::optional<QVariant> ChallanDocNoSplit(Database& db, const QString& period, qint64 rows)
{
    if (rows < 2)
        return std::nullopt;
    const QVariant split = db.scalar(
        QStringLiteral("SELECT DocNo FROM Tran WHERE Period = ? AND DocNo IS NOT NULL ORDER BY DocNo LIMIT 1 OFFSET ?"),
        {period, rows / 2});
    if (!split.isValid() || split.isNull())
        return std::nullopt;
    return split;
}

std::optional<Money> ChallanAllocatableAmount(Database& db, const QString& period)
{
    const auto row = db.firstRow(
        QStringLiteral("SELECT COALESCE(b.TdsAmt, a.TdsAmt) AS tds, COALESCE(b.TdsSur, a.TdsSur) AS sur, "
                       "COALESCE(b.EduCess, a.EduCess) AS cess, COALESCE(b.TdsInt, a.TdsInt) AS intr, "
                       "COALESCE(b.TdsOth, a.TdsOth) AS oth, COALESCE(b.IntAllot, a.IntAllot) AS intAllot, "
                       "COALESCE(b.OthsAllot, a.OthsAllot) AS othAllot "
                       "FROM Challan a LEFT JOIN RChallan b ON a.Period = b.Period WHERE a.Period = ?"),
        {period});
    if (!row)
        return std::nullopt;
    // A part missing on both sides counts 0; it does not wipe the other parts.
    Money total;
    const char* parts[] = {"tds", "sur", "cess", "intr", "oth", "intAllot", "othAllot"};
    for (int i = 0; i < 7; ++i) {
        const Money v = Money::fromVariantOrZero(row->value(QString::fromLatin1(parts[i])));
        total += i < 5 ? v : -v;
    }
    return total;
}

Money DbDeducteeLookups::deducteeTotal(const QString& period) { return ChallanDeducteeTotal(m_db, period); }

std::optional<Money> DbDeducteeLookups::allocatableAmount(const QString& period)
{
    return ChallanAllocatableAmount(m_db, period);
}

bool DbDeducteeLookups::challanHasAddedRows(const QString& period)
{
    return m_db.scalar(QStringLiteral("SELECT 1 FROM RTran WHERE Period = ? AND Mode = 'A' LIMIT 1"), {period})
        .isValid();
}

bool DbDeducteeLookups::natureInNewList(const QString& nature)
{
    return RemittanceNatureCode(m_db, nature).has_value();
}

bool DbDeducteeLookups::isNilChallan(const QString& period)
{
    const QVariant v = m_db.scalar(QStringLiteral("SELECT NilChln FROM RChallan WHERE Period = ?"), {period});
    return v.isValid() && v.toString() == QLatin1String("Y");
}

std::optional<Form26ALockedRow> DbDeducteeLookups::form26ALockedRow(const QString& ddSrNo, const QString& period)
{
    const auto row = m_db.firstRow(
        QStringLiteral("SELECT Pan, TdsAmt FROM Tran WHERE DDSrNo = ? AND Period = ? AND UpdMode = 'F'"),
        {serial(ddSrNo), period});
    if (!row)
        return std::nullopt;
    const QVariant tds = row->value(QStringLiteral("TdsAmt"));
    return Form26ALockedRow{row->value(QStringLiteral("Pan")).toString(),
                            tds.isNull() ? QString() : Money::fromVariantOrZero(tds).toString(4)};
}

QString DbDeducteeLookups::deductorStatus()
{
    const QVariant corrected = m_db.scalar(QStringLiteral("SELECT status FROM RParameter"));
    if (corrected.isValid())
        return corrected.toString();
    return m_db.scalar(QStringLiteral("SELECT status FROM Parameter")).toString();
}

} // namespace mendora
