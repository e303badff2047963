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

// The challan's filed rows (those of `part`), each with the correction of its DocNo in the
// challan (an added row's correction is found through its placeholder row), summed exactly. The
// filed amounts are summed by SQLite over idxTranPeriodDoc alone, as whole ten-thousandths (an
// amount is stored as a REAL holding ten-thousandths, so rounding it there gives the Money read
// from it); then, for the rows that have a correction (found from the challan's corrections, a
// few), the corrected amounts replace the filed ones. A row without a DocNo has no correction.
Money DeducteeTotal(Database& db, const QString& period, DocNos part, const QVariant& split)
{
    QString range;
    QVariantList binds = {period};
    if (part != DocNos::All) {
        range = part == DocNos::Before ? QStringLiteral(" AND t.DocNo < ?") : QStringLiteral(" AND t.DocNo >= ?");
        binds << split;
    }
    const QString filed = QStringLiteral("SELECT SUM(CAST(ROUND(t.TaxAllot * 10000) AS INTEGER)) FROM Tran t"
                                         " WHERE t.Period = ? AND t.DocNo IS NOT NULL")
                          + range;
    Money total = Money::fromRaw(db.scalar(filed, binds).toLongLong());
    if (part != DocNos::From) {
        total = total.addSaturating(MoneySum(db.scalar(QStringLiteral("SELECT money_sum(TaxAllot) FROM Tran"
                                                                      " WHERE DocNo IS NULL AND +Period = ?"),
                                                       {period}))
                                        .value_or(Money()));
    }
    // The rows of the challan with a correction in it: each counts once for every correction of its
    // DocNo (none for a deleted one) in place of its filed amount.
    const QString corrected = QStringLiteral(" FROM Tran t WHERE t.Period = ? AND t.DocNo IS NOT NULL") + range
                              + QStringLiteral(" AND t.DocNo IN (SELECT DocNo FROM RTran WHERE Period = ?)");
    QVariantList correctedBinds = binds;
    correctedBinds << period;
    const Money replaced =
        MoneySum(db.scalar(QStringLiteral("SELECT money_sum(t.TaxAllot)") + corrected, correctedBinds)).value_or(Money());
    const Money corrections =
        MoneySum(db.scalar(QStringLiteral("SELECT money_sum(CASE u.Mode WHEN 'U' THEN COALESCE(u.TaxAllot, t.TaxAllot)"
                                          " WHEN 'D' THEN NULL WHEN 'A' THEN u.TaxAllot ELSE t.TaxAllot END)"
                                          " FROM RTran u JOIN Tran t ON t.DocNo = u.DocNo AND t.Period = +u.Period"
                                          " WHERE u.Period = ? AND t.DocNo IS NOT NULL")
                               + range,
                           binds))
            .value_or(Money());
    return total.addSaturating(corrections).addSaturating(-replaced);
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
