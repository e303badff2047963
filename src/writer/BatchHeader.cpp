/*
 * Builds the BH record of a correction batch from the deductor row in the writer state, session
 * values and counts read from the work database, then passes the field list to the writer. The
 * correction type decides which groups are filled. Deductor details appear for C1, and for C2 and
 * C3 when the deductor changed. Government details also need a listed status, and alternate
 * contacts need a 2013 or later period. Suppressed fields are still appended as empty text, so
 * later fields keep their positions.
 */
#include "writer/BatchHeader.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include "writer/CreateFile.h"
#include "writer/RecordLayout.h"

namespace mendora {

namespace {

// A number is written with at least `width` digits; empty text stays empty, other text unchanged.
QString zeroPadded(const QString& text, int width)
{
    // Text that is not numeric, empty text included, comes back unchanged. Otherwise the value is
    // formatted with a mask of `width` zeros, so "7" with width 2 gives "07".
    if (!IsNumeric(text))
        return text;
    return Format(Val(text), QString(width, QLatin1Char('0')));
}

// Only spaces are removed, so "022 1234" becomes "0221234"; other whitespace stays.
QString withoutBlanks(QString text) { return text.remove(QLatin1Char(' ')); }

} // namespace

void WriteBatchHeader(WriterState& w, int batchNo, const QString& type)
{
    const Session& s = w.s;
    Database& db = w.s.g_WorkDb;
    const QVariantMap& row = w.deductorRow;
    auto raw = [&](const char* column) { return NullToEmpty(RowValue(row, QString::fromLatin1(column))); };
    auto trimmed = [&](const char* column) { return VbTrim(raw(column)); };

    // C1 always carries deductor details; C2 and C3 carry them only when w.deductorChanged is set;
    // every other type leaves those fields empty.
    const bool deductorDetails = type == QLatin1String("C1")
                                 || ((type == QLatin1String("C2") || type == QLatin1String("C3")) && w.deductorChanged);
    const QVariant status = RowValue(row, QStringLiteral("Status"));
    // Government fields need deductor details plus a non-Null status whose text is found in
    // "ASDEGHLN".
    const bool governmentDetails =
        deductorDetails && !status.isNull() && QStringLiteral("ASDEGHLN").contains(status.toString());
    const StatementPeriod period = s.period();
    const bool from2013 = period.from(2013);
    const bool isC4 = type == QLatin1String("C4");
    const bool isC5 = type == QLatin1String("C5");

    // These wrappers turn a suppressed value into empty text rather than dropping it, so the field
    // count stays fixed whatever the type.
    auto ded = [&](const QString& value) { return deductorDetails ? value : QString(); };
    auto gov = [&](const QString& value) { return governmentDetails ? value : QString(); };
    auto ded2013 = [&](const QString& value) { return deductorDetails && from2013 ? value : QString(); };

    QStringList f;
    f.reserve(71);
    // Fields 1 to 3 are the line number, which the caller has already advanced, the record tag and
    // the batch number.
    f << QString::number(w.lineNo) << QStringLiteral("BH") << QString::number(batchNo);
    // 4
    const bool hasChallanCount = type != QLatin1String("C1") && !isC4 && type != QLatin1String("Y");
    // The challan count is empty for C1, C4 and Y. It is "0" when w.salaryPanOnly is set, and
    // w.challanCount otherwise.
    f << (hasChallanCount ? (w.salaryPanOnly ? QStringLiteral("0") : QString::number(w.challanCount)) : QString());
    f << s.g_FormNo << type;
    // 7
    f << ((type == QLatin1String("C2") || type == QLatin1String("C3")) ? QString(w.deductorChanged ? QStringLiteral("1") : QStringLiteral("0"))
                                                                         : QString());
    // When no previous RRR number is stored, the current one fills field 10 too.
    f << s.g_RRRNo << (s.g_PrevRRRNo.isEmpty() ? s.g_RRRNo : s.g_PrevRRRNo) << QString() << QString();
    // 12-18
    const QString tan = trimmed("Tan").toUpper();
    // The TAN goes into fields 12 and 13, but the second copy is left empty for C5.
    f << tan << (isC5 ? QString() : tan) << QString() << ded(trimmed("pan").toUpper()) << s.g_AYCode << s.g_FY
      << s.g_Quarter;
    // 19-25
    f << raw("coname") << ded(trimmed("branch")) << ded(trimmed("add1")) << ded(trimmed("add2"))
      << ded(trimmed("add3")) << ded(trimmed("add4")) << ded(trimmed("add5"));
    // 26-32
    f << zeroPadded(trimmed("state"), 2) << ded(zeroPadded(trimmed("pin").left(6), 6)) << ded(trimmed("Coemailid"))
      << ded(withoutBlanks(trimmed("Costdcode"))) << ded(withoutBlanks(trimmed("Cotelno"))) << ded(QStringLiteral("N"))
      << raw("status");
    // 33-46
    f << ded(CleanPersonName(trimmed("person").toUpper())) << ded(trimmed("desig")) << ded(trimmed("padd1"))
      << ded(trimmed("padd2")) << ded(trimmed("padd3")) << ded(trimmed("padd4")) << ded(trimmed("padd5"))
      << ded(zeroPadded(trimmed("pstate"), 2)) << ded(trimmed("ppin")) << ded(trimmed("pemailid"))
      << ded(trimmed("PMobileNo")) << ded(trimmed("pstdcode")) << ded(trimmed("ptelno")) << ded(QStringLiteral("N"));
    // 47-48
    const bool hasDepositTotal = type == QLatin1String("C2") || type == QLatin1String("C3") || type == QLatin1String("C9");
    // Only C2, C3 and C9 carry the deposit total, which must have been summed into g_ChallanTotal
    // before this call.
    f << (hasDepositTotal ? Format(s.g_ChallanTotal, u"############0.00") : QString()) << QString();
    // 49-50
    QString salaryCount;
    // Salary counts apply only to 24Q statements. C5 counts rows with a new PAN and no mode; C4
    // counts added or deleted rows.
    if (period.is24Q() && isC5)
        salaryCount = NullToEmpty(db.scalar(QStringLiteral("SELECT count(EmpPan) FROM Salary WHERE NewPan IS NOT NULL AND Mode IS NULL")));
    else if (period.is24Q() && isC4)
        salaryCount = NullToEmpty(db.scalar(QStringLiteral("SELECT count(LineNo) FROM Salary WHERE Mode='A' OR Mode='D'")));
    QString grossTotal;
    if (isC4) {
        // Summed as amounts; rows without a gross total income add nothing.
        Money sum;
        // The gross total is summed for every C4 batch, whatever the form, and a Null income
        // counts as zero.
        for (const QVariantMap& r : db.rows(QStringLiteral("SELECT GrossTotIncome FROM Salary WHERE Mode='A' OR Mode='D'")))
            sum += NullToZero(RowValue(r, QStringLiteral("GrossTotIncome")));
        grossTotal = FormatAmount(sum);
    }
    f << salaryCount << grossTotal;
    // 51-53
    QString filedStatus;
    // The filed status comes from the first column of the first Parameter row; with no row it
    // stays empty.
    if (deductorDetails)
        if (auto p = db.firstRow(QStringLiteral("SELECT Status FROM Parameter")))
            filedStatus = NullToEmpty(p->value(p->firstKey()));
    f << QStringLiteral("N") << QString() << filedStatus;
    // 54-61
    f << gov(trimmed("StateGovt")) << gov(trimmed("PAOCode")) << gov(trimmed("DDOCode")) << gov(trimmed("Ministry"))
      << gov(trimmed("OtherMinistry")) << trimmed("TANRegNo") << gov(trimmed("PAORegNo")) << gov(trimmed("DDORegNo"));
    // 62-68
    f << ded2013(trimmed("DedSTDNoAlt")) << ded2013(trimmed("DedTelNoAlt")) << ded2013(trimmed("DedEmailAlt"))
      << ded2013(trimmed("ResPerSTDNoAlt")) << ded2013(trimmed("ResPerTelNoAlt")) << ded2013(trimmed("ResPerEmailAlt"))
      << (governmentDetails && from2013 ? trimmed("AINNo") : QString());
    // 69-71
    f << raw("GSTN")
      << (RecordLayoutOf(period).salaryPanBatchTail && period.hasSalaryDetails() && isC5
              ? QStringLiteral("0") : QString())
      << QString();
    w.writeFields(f, true);
}

} // namespace mendora
