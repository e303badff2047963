#include "deductee/DeducteeLookups.h"
#include "deductee/PickLists.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include <QSqlQuery>

namespace mendora {

namespace {

QVariant serial(const QString& ddSrNo) { return qint64(Val(ddSrNo)); }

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

Money ChallanDeducteeTotal(Database& db, const QString& period)
{
    // One pass over the challan's filed rows and one over its corrections, summed exactly:
    //   filed rows of the challan whose DocNo no "U" row (of any challan) names,
    //   less the filed rows named by the challan's "D" rows (each DocNo once),
    //   plus the "A" rows, plus the "U" rows at their corrected, else filed, amount.
    // A filed row without a DocNo counts only while no "U" row has one, as NOT IN has it.
    QSqlQuery sums = db.exec(QStringLiteral(
        "SELECT money_sum(plus), money_sum(minus) FROM ("
        " SELECT CASE WHEN t.DocNo IS NULL"
        "   THEN CASE WHEN EXISTS (SELECT 1 FROM RTran WHERE Mode = 'U' AND DocNo IS NOT NULL) THEN NULL ELSE t.TaxAllot END"
        "   WHEN EXISTS (SELECT 1 FROM RTran u WHERE u.DocNo = t.DocNo AND u.Mode = 'U') THEN NULL ELSE t.TaxAllot END AS plus,"
        "  NULL AS minus"
        " FROM Tran t WHERE t.Period = ?"
        " UNION ALL"
        " SELECT CASE a.Mode WHEN 'A' THEN a.TaxAllot WHEN 'U' THEN COALESCE(a.TaxAllot, b.TaxAllot) END,"
        "  CASE WHEN a.Mode = 'D' THEN b.TaxAllot END"
        " FROM RTran a LEFT JOIN Tran b ON b.DocNo = a.DocNo AND (a.Mode = 'U' OR (a.Mode = 'D' AND NOT EXISTS"
        "  (SELECT 1 FROM RTran e WHERE e.DocNo = a.DocNo AND +e.Period = a.Period AND e.Mode = 'D' AND e.rowid < a.rowid)))"
        " WHERE a.Period = ? AND a.Mode IN ('A', 'U', 'D'))"),
        {period, period});
    if (!sums.next())
        return Money();
    return MoneySum(sums.value(0)).value_or(Money()) - MoneySum(sums.value(1)).value_or(Money());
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
