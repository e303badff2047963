#include "writer/ChallanRecords.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include "writer/CreateFile.h"
#include "writer/DeducteeRecords.h"
#include "writer/RecordLayout.h"
#include <map>
#include <optional>

namespace mendora {

namespace {

const QString kY = QStringLiteral("Y");
const QString kN = QStringLiteral("N");

QString amountText(const Money& m) { return Format(m, u"###########0.00"); }

// The number at the start of a value's text (Null, blank or no number give 0).
Money amountOf(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return Money();
    switch (v.typeId()) {
    case QMetaType::Int: case QMetaType::LongLong: case QMetaType::Double: case QMetaType::UInt: case QMetaType::ULongLong:
        return Money::fromVariantOrZero(v);
    default:
        break;
    }
    if (v.metaType() == QMetaType::fromType<Money>())
        return v.value<Money>();
    return Money::fromDouble(Val(v.toString()));
}

Money amountOf(const QString& text) { return Money::fromDouble(Val(text)); }

// One challan being composed: the list row, its revised row and the batch.
struct ChallanContext {
    const QVariantMap& filedRow;
    QVariantMap revisedRow;   // empty when there is none
    bool revised = false;
    QString type;

    QVariant filed(const char* c) const { return RowValue(filedRow, QString::fromLatin1(c)); }
    QVariant rev(const char* c) const { return RowValue(revisedRow, QString::fromLatin1(c)); }
    QVariant revElseFiled(const char* c) const
    {
        QVariant r = rev(c);
        return r.isValid() && !r.isNull() ? r : filed(c);
    }
    // Revised amount when not Null, else the amount of the filed one.
    QString revAmountElseFiled(const char* c) const
    {
        QVariant r = rev(c);
        return amountText(r.isValid() && !r.isNull() ? amountOf(r) : amountOf(filed(c)));
    }
    // "challan 123 (record 3)"; a challan without a number (a nil challan) by its record alone.
    QString describe() const
    {
        const QString number = NullToEmpty(filed("CHALLAN")).trimmed();
        const QString record = NullToEmpty(filed("Period"));
        return number.isEmpty() ? QStringLiteral("challan record %1").arg(record)
                                : QStringLiteral("challan %1 (record %2)").arg(number, record);
    }
    bool isNil() const { return NullToEmpty(revElseFiled("NILChln")) == QLatin1String("Y"); }
};

QString text(const QVariant& v) { return NullToEmpty(v); }
bool is(const QVariant& v, const QString& code) { return !v.isNull() && v.toString() == code; }

QString dateText(const QVariant& v) { return FormatDate(DateFromDb(v), u"ddmmyyyy"); }

QString requiredDate(const ChallanContext& c, const QVariant& v)
{
    const QDate d = DateFromDb(v);
    // A nil challan may have no deposit date: its field is written empty.
    if (!d.isValid() && c.isNil())
        return QString();
    if (!d.isValid())
        throw WriterError(QStringLiteral("The date of deposit of %1 is missing.").arg(c.describe()));
    return FormatDate(d, u"ddmmyyyy");
}

QString requiredSection(const ChallanContext& c, const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        throw WriterError(QStringLiteral("The section code of %1 is missing.").arg(c.describe()));
    return v.toString();
}

const QVariantMap* findRevised(const QList<QVariantMap>& rows, const QString& period)
{
    for (const QVariantMap& r : rows)
        if (NullToEmpty(RowValue(r, QStringLiteral("Period"))) == period)
            return &r;
    return nullptr;
}

// Filed total of fields 27 and 28: every amount of the filed row, fees included.
Money filedTotal(const ChallanContext& c)
{
    Money t;
    for (const char* col : {"TdsAmt", "TDSSUR", "EduCess", "TDSINT", "TDSOTH", "Fees"})
        t += NullToZero(c.filed(col));
    return t;
}

// A CD record composed but not yet written: fields 29 to 33 wait for the challan's deltas.
struct ChallanRecord {
    QStringList fields;
    qsizetype countAt = -1;    // where field 5 (the number of deductee records) waits for them
    qsizetype deltasAt = -1;   // where field 29 stands; -1 when the batch reports no deltas
};

constexpr int kDeltaColumns = 4;   // TaxAllot, GrossAmt, SurAmt, EduCess: fields 29 to 32; 33 sums the last three

// Fields 29 to 33: the change of the deductee annexure's tax deducted and of its three parts, and
// the total of the parts.
void SetChallanDeltas(ChallanRecord& rec, const ChallanDeltas& deltas)
{
    QStringList& f = rec.fields;
    f[rec.deltasAt] = amountText(deltas.delta(0));
    Money annex;
    for (int i = 1; i < kDeltaColumns; ++i) {
        const QString v = amountText(deltas.delta(i));
        annex += amountOf(v);
        f[rec.deltasAt + i] = v;
    }
    f[rec.deltasAt + kDeltaColumns] = amountText(annex);
}

// Composes a challan's CD record, numbered from ++lineNo, with its effects on the writer's
// totals; the caller sets the deltas (C3, C9) and writes it.
ChallanRecord composeChallan(WriterState& w, const ChallanContext& c, int batchNo)
{
    ChallanRecord rec;
    Session& s = w.s;
    Database& db = s.g_WorkDb;
    const QString& t = c.type;
    const bool c5 = t == QLatin1String("C5"), c2 = t == QLatin1String("C2"), c3 = t == QLatin1String("C3"),
               c9 = t == QLatin1String("C9");
    const bool r = c.revised;
    const StatementPeriod statement = s.period();
    const RecordLayout& layout = RecordLayoutOf(statement);
    const bool gs = s.g_DeductorStatus == QLatin1String("A") || s.g_DeductorStatus == QLatin1String("S");
    const QString period = text(c.filed("Period"));
    // The C2 composition also serves C3 challans with a revised row (and C9 where the table says so).
    const bool likeC2 = c2 || (c3 && r);
    auto be = [&] { return IsBookEntry(c.filedRow, c.revisedRow); };

    QStringList f;
    f.reserve(40);
    ++w.lineNo;
    f << QString::number(w.lineNo) << QStringLiteral("CD") << QString::number(batchNo) << period;
    // 5
    // (C3, C9: the challan's corrections, one deductee record each, counted as they are written)
    QString count;
    if (c5)
        count = text(db.scalar(QStringLiteral("SELECT count(*) FROM Tran WHERE Period=? AND PartyRef IS NOT NULL"), {period}));
    else if (c3 || c9)
        rec.countAt = f.size();
    f << count;
    // 6
    f << (amountOf(c.filed("TdsAmt")) > Money() ? kN : text(c.filed("NILChln")));
    // 7-10
    QString updateFlag;
    if (c3) {
        updateFlag = r ? QStringLiteral("1") : QStringLiteral("0");
        if (r)
            s.g_ChallanUpdated = true;
    }
    f << updateFlag << QString() << QString() << QString();
    // 11
    QString lastChallan;
    if (!c9) {
        const QVariant paidBy = r ? c.rev("PAIDBY") : c.filed("PAIDBY");
        const QVariant nil = r ? c.rev("NILChln") : c.filed("NILChln");
        if (is(paidBy, kN) || is(nil, kN))
            lastChallan = text(c.filed("CHALLAN"));
    }
    f << lastChallan;
    // 12
    QString challanNo;
    if (likeC2)
        challanNo = be() ? QString() : text(c.revElseFiled("CHALLAN"));
    else if (c3)
        challanNo = text(c.filed("CHALLAN"));
    else if (c9)
        challanNo = be() ? QString() : text(c.rev("CHALLAN"));
    f << challanNo;
    // CSI rule: a challan paid in a bank must be matched with the challan status file.
    if ((c2 || c9 || (c3 && s.g_ChallanUpdated)) && !IsNilOrBookEntry(c.filedRow, c.revisedRow, t, r))
        s.g_CsiRequired = true;
    // 13-14
    f << (!c9 && gs ? text(c.filed("TVOUCHER")) : QString());
    QString voucher;
    if (gs) {
        if (likeC2)
            voucher = layout.bookEntryVoucherElseFiled && s.g_NewFileLayout && be() ? text(c.revElseFiled("TVOUCHER")) : text(c.rev("TVOUCHER"));
        else if (c3)
            voucher = text(c.filed("TVOUCHER"));
        else if (c9)
            voucher = text(c.rev("TVOUCHER"));
    }
    f << voucher;
    // 15-16
    f << (c9 ? QString() : text(c.filed("BSRCode")));
    QString bsr;
    if (likeC2)
        bsr = text(c.revElseFiled("BSRCode"));
    else if (c3)
        bsr = text(c.filed("BSRCode"));
    else if (c9)
        bsr = text(c.rev("BSRCode"));
    if (!layout.branchOfBookEntry && (likeC2 || c9) && be())
        bsr.clear();
    f << bsr;
    // 17-18
    f << (c9 ? QString() : requiredDate(c, c.filed("CHLNDT")));
    QString depositDate;
    if (likeC2)
        depositDate = requiredDate(c, c.revElseFiled("CHLNDT"));
    else if (c3)
        depositDate = requiredDate(c, c.filed("CHLNDT"));
    else if (c9)
        depositDate = dateText(c.rev("CHLNDT"));
    f << depositDate;
    w.challanDate = depositDate;
    // 19-21
    QString section;
    if (statement.upTo(2012)) {
        if (likeC2 || c9)
            section = requiredSection(c, c.revElseFiled("TDSCD"));
        else if (c3 && layout.sectionOfUnrevisedChallan)
            section = requiredSection(c, c.filed("TDSCD"));
    }
    f << QString() << QString() << section;

    // Fees: rounded to two decimals before they are added and written.
    Money fees;
    if (likeC2) {
        const QVariant rf = c.rev("Fees");
        fees = rf.isValid() && !rf.isNull() ? amountOf(rf) : amountOf(c.filed("Fees"));
    } else if (c9) {
        fees = amountOf(c.rev("Fees"));
    } else {
        fees = amountOf(c.filed("Fees"));
    }
    fees = amountOf(amountText(fees));

    // 22-27
    const bool deposits = likeC2 || c9;
    Money sum;
    for (const char* col : {"TdsAmt", "TDSSUR", "EduCess", "TDSINT", "TDSOTH"}) {
        const QString v = deposits ? c.revAmountElseFiled(col) : QString();
        sum += amountOf(v);
        f << v;
    }
    if (statement.from(2012))
        sum += fees;
    QString paid;
    if (deposits)
        paid = amountText(sum);
    else if (c3)
        paid = amountText(filedTotal(c));
    f << paid;
    if (c2) w.chlnAmtC2 += amountOf(paid);
    if (c3) w.chlnAmtC3 += amountOf(paid);
    if (c9) w.chlnAmtC9 += amountOf(paid);
    // 28
    f << (c9 ? QString() : amountText(filedTotal(c)));
    // 29-33
    if (c3 || c9)
        rec.deltasAt = f.size();
    f << QString() << QString() << QString() << QString() << QString();
    // 34-35
    for (const char* col : {"IntAllot", "OthsAllot"}) {
        if (deposits)
            f << c.revAmountElseFiled(col);
        else if (c3)
            f << amountText(amountOf(c.filed(col)));
        else
            f << QString();
    }
    // 36
    QString cheque;
    if (statement.upTo(2012)) {
        if (likeC2)
            cheque = be() ? QString() : text(c.revElseFiled("CHQNO"));
        else if (c9)
            cheque = be() ? QString() : text(c.rev("CHQNO"));
    }
    f << cheque;
    // 37
    QString paidBy;
    if ((c5 && layout.paidByInPanCorrection) || (c3 && !r))
        paidBy = text(c.filed("PAIDBY"));
    else if (likeC2)
        paidBy = text(c.revElseFiled("PAIDBY"));
    else if (c9)
        paidBy = layout.nilAddedChallanWithoutPaidBy && is(c.filed("NILChln"), kY) ? QString() : text(c.rev("PAIDBY"));
    f << paidBy;
    // 38-39
    f << QString() << (!c5 && statement.from(2012) ? amountText(fees) : QString());
    // 40: the minor head, from 2013, for challans not paid by book entry.
    QString minorHead;
    if ((likeC2 || c9) && statement.from(2013) && !is(c.filed("PAIDBY"), kY) && !is(c.rev("PAIDBY"), kY))
        minorHead = text(c.revElseFiled("MinorHead"));
    f << minorHead;

    rec.fields = std::move(f);
    return rec;
}

// Challans of one deposit-total selection with their correction rows.
Money sumDeposits(WriterState& w, const QString& challanWhere, bool onlyAdded)
{
    Database& db = w.s.g_WorkDb;
    const bool withFees = w.s.period().from(2012);
    const QList<QVariantMap> revised = db.rows(QStringLiteral("SELECT * FROM RChallan"));
    NullableSum sums[5];
    Money fees;
    for (const QVariantMap& a : db.rows(QStringLiteral("SELECT * FROM Challan") + challanWhere)) {
        const QVariantMap* b = findRevised(revised, NullToEmpty(RowValue(a, QStringLiteral("Period"))));
        if (onlyAdded && !(b && NullToEmpty(RowValue(*b, QStringLiteral("vAvoMode"))) == QLatin1String("A")))
            continue;
        int i = 0;
        for (const char* col : {"TdsAmt", "TDSSUR", "EduCess", "TDSINT", "TDSOTH"}) {
            const QString name = QString::fromLatin1(col);
            const QVariant bv = b ? RowValue(*b, name) : QVariant();
            sums[i++].add(bv.isValid() && !bv.isNull() ? bv : RowValue(a, name));
        }
        const QVariant bf = b ? RowValue(*b, QStringLiteral("Fees")) : QVariant();
        fees += NullToZero(bf.isValid() && !bf.isNull() ? bf : RowValue(a, QStringLiteral("Fees")));
    }
    // A column that is Null on every challan adds nothing (rather than voiding the total).
    Money total;
    for (const NullableSum& s : sums)
        total += s.value().value_or(Money());
    if (withFees)
        total += fees;
    return total;
}

} // namespace

namespace {

bool isNilChallan(const QVariantMap& challan) { return is(RowValue(challan, QStringLiteral("NILChln")), kY); }

// Paid by book entry: the revised PAIDBY when it says "Y" or "N" (and may be looked at), else the filed one.
bool paidByBookEntry(const QVariantMap& challan, const QVariantMap& revised, bool lookAtRevised)
{
    if (lookAtRevised) {
        const QVariant revPaidBy = RowValue(revised, QStringLiteral("PAIDBY"));
        if (is(revPaidBy, kY))
            return true;
        if (is(revPaidBy, kN))
            return false;
    }
    return is(RowValue(challan, QStringLiteral("PAIDBY")), kY);
}

} // namespace

bool IsBookEntry(const QVariantMap& challan, const QVariantMap& revised)
{
    return !isNilChallan(challan) && paidByBookEntry(challan, revised, true);
}

bool IsNilOrBookEntry(const QVariantMap& challan, const QVariantMap& revised, const QString& correctionType,
                      bool challanRevised)
{
    return isNilChallan(challan)
           || paidByBookEntry(challan, revised, !(correctionType == QLatin1String("C3") && !challanRevised));
}

QList<Money> ChallanColumnDeltas(Database& db, const QStringList& columns, qint64 period)
{
    static const QStringList kColumns{QStringLiteral("TaxAllot"), QStringLiteral("GrossAmt"), QStringLiteral("SurAmt"),
                                      QStringLiteral("EduCess")};
    QStringList selected;
    for (const QString& column : columns) {
        if (!kColumns.contains(column))
            throw WriterError(QStringLiteral("Unknown deductee amount column %1.").arg(column));
        selected << QStringLiteral("a.%1, b.%1").arg(SqlName(column));
    }
    const qsizetype n = columns.size();
    QList<Money> deltas(n);
    if (n == 0)
        return deltas;

    // One pass over the challan's corrections, each updated or deleted row joined to the filed
    // rows of its DocNo. Updated rows are grouped by the filed row's challan as the totals have
    // always been, and the first group counts (in practice there is one; a missing filed row
    // sorts first).
    std::map<QString, ChallanDeltas> groups;   // "" sorts first and stands for a missing filed row
    ChallanDeltas* current = nullptr;          // the group of the last updated row, and its challan
    QVariant currentPeriod;
    ChallanDeltas all{int(n)};                 // the added and deleted rows
    RowCursor rows(db,
                   QStringLiteral("SELECT a.Mode, b.Period, %1 FROM RTran a LEFT JOIN Tran b ON a.DocNo = b.DocNo"
                                  " AND a.Mode IN ('U', 'D') WHERE a.Period = ? AND a.Mode IN ('U', 'A', 'D')")
                       .arg(selected.join(QStringLiteral(", "))),
                   {QString::number(period)});
    while (rows.next()) {
        const QString mode = rows.value(0).toString();
        if (mode == u"U") {
            const QVariant fp = rows.value(1);
            if (!current || fp != currentPeriod || fp.isNull() != currentPeriod.isNull()) {
                const QString key = Row::isNullValue(fp) ? QString() : QStringLiteral("~") + fp.toString();
                current = &groups.try_emplace(key, int(n)).first->second;
                currentPeriod = fp;
            }
            for (int i = 0; i < n; ++i)
                current->updated(i, rows.amount(2 + 2 * i), rows.amount(3 + 2 * i));
        } else if (mode == u"A") {
            for (int i = 0; i < n; ++i)
                all.added(i, rows.amount(2 + 2 * i));
        } else {
            for (int i = 0; i < n; ++i)
                all.deleted(i, rows.amount(3 + 2 * i));
        }
    }
    for (int i = 0; i < n; ++i)
        deltas[i] = (groups.empty() ? Money() : groups.begin()->second.updatedDelta(i)) + all.addedLessDeleted(i);
    return deltas;
}

Money ChallanColumnDelta(Database& db, const QString& column, qint64 period)
{
    return ChallanColumnDeltas(db, {column}, period).constFirst();
}

void SumChallanDepositsC2(WriterState& w)
{
    w.s.g_ChallanTotal = sumDeposits(
        w, QStringLiteral(" WHERE Period IN (SELECT Period FROM RChallan WHERE vAvoMode='M' AND Period NOT IN (SELECT Period FROM RTran))"),
        false);
}

// The challans of the C3 batch itself: those with deductee corrections, added challans left out
// (a filed challan without a nil flag counts like any other).
void SumChallanDepositsC3(WriterState& w)
{
    w.s.g_ChallanTotal = sumDeposits(
        w, QStringLiteral(" WHERE ") + C3ChallanWhere(),
        false);
}

QString C3ChallanWhere()
{
    // EXISTS looks each challan up in the index rather than listing every correction's challan.
    return QStringLiteral("EXISTS (SELECT 1 FROM RTran WHERE RTran.Period = Challan.Period)"
                          " AND Period NOT IN (SELECT Period FROM RChallan WHERE vAvoMode='A')");
}

void SumChallanDepositsC9(WriterState& w) { w.s.g_ChallanTotal = sumDeposits(w, QString(), true); }

void WriteChallanRecords(WriterState& w, int batchNo)
{
    const QString type = w.correctionType;
    const bool c5 = type == QLatin1String("C5");
    for (const QVariantMap& row : w.challanList) {
        w.s.g_ChallanUpdated = false;
        ChallanContext c{row, {}, false, type};
        if (c5) {
            w.challanRevised = false;
            w.addedChallanBatch = false;
        } else {
            if (const QVariantMap* rev = findRevised(w.revChallans, NullToEmpty(RowValue(row, QStringLiteral("Period"))))) {
                c.revisedRow = *rev;
                c.revised = true;
            }
            w.challanRevised = c.revised;
        }
        ChallanRecord rec = composeChallan(w, c, batchNo);
        const int period = ValInt(NullToEmpty(RowValue(row, QStringLiteral("Period"))));
        if (rec.deltasAt < 0) {
            w.writeFields(rec.fields, true);
            if (type != QLatin1String("C2"))
                WriteDeducteeRecords(w, batchNo, period, nullptr);
            continue;
        }
        // The record reports what the challan's deductee records change: they are composed first,
        // summing the changes, and held until the record is written.
        HeldLines held;
        ChallanDeltas deltas(kDeltaColumns);
        w.held = &held;
        qint64 records = 0;
        try {
            records = WriteDeducteeRecords(w, batchNo, period, &deltas);
        } catch (...) {
            w.held = nullptr;
            throw;
        }
        w.held = nullptr;
        rec.fields[rec.countAt] = QString::number(records);
        SetChallanDeltas(rec, deltas);
        w.writeFields(rec.fields, true);
        held.release(w);
    }
}

} // namespace mendora
