/*
 * Builds the salary detail records of a correction statement as lists of text fields and passes
 * each list to the WriterState's record writer. WriteSalaryRecords reads each row of
 * w.salaryRowsQuery and fills an SD record whose set of fields grows with the statement's start
 * year. For an added row it then writes the S16 and C6A sub-records. Both the SD counts in fields
 * 15 and 21 and those sub-records come from one SalaryAmounts and the same two entry functions, so
 * the counts match what follows. WriteSalaryPanRecords writes a sparsely filled SD record for each
 * row carrying a new PAN. Both writers advance person counters of w and stamp every record with
 * w.batchNo.
 */
#include "writer/SalaryRecords.h"
#include "platform/Vb.h"
#include "session/SharedRoutines.h"
#include "writer/RecordLayout.h"
#include <QHash>

namespace mendora {

namespace {

// The record as a list of its fields 1..n, all empty; the last field always stays empty.
QStringList EmptyRecord(int fieldCount) { return QStringList(fieldCount, QString()); }

// Fields are numbered from 1, so field n sits at list index n-1; n must lie within the count given
// to EmptyRecord.
void SetField(QStringList& rec, int field, const QString& value) { rec[field - 1] = value; }

// Writes a record built with EmptyRecord: field 1 gets the next line number, the line ends with
// the caret before the empty last field.
void WriteFields(WriterState& w, const QStringList& rec)
{
    // For an 88-field record, mid(1, 86) passes fields 2 to 87; field 1 is left to the writer's
    // line numbering and the final empty field to the line ending that true asks for.
    w.writeRecord(rec.mid(1, rec.size() - 2), true);
}

// Section text of the 80CCF amount: "80CCF" up to 2012-13 except its fourth quarter of Form 24Q.
QString Section80CCF(const Session& s)
{
    return s.period().reports80CCF() ? QStringLiteral("80CCF") : QStringLiteral("80CCG");
}

// Landlords or lenders: "Y", the count and the filled slots when the PANs fill slots 1..n without
// a gap, else "N", "0"; always 10 fields. A Null slot is neither blank nor filled, so it breaks
// every pattern.
QStringList PartyGroup(const Row& r, const QString& panColumn, const QString& nameColumn)
{
    // slot(i) reads the column named by the prefix plus the slot number, for example LandLordPAN1
    // to LandLordPAN4.
    auto slot = [&](int i) { return r.value(panColumn + QString::number(i)); };
    auto filled = [&](int i) { const QVariant v = slot(i); return !v.isNull() && !VbTrim(v.toString()).isEmpty(); };
    auto blank = [&](int i) { const QVariant v = slot(i); return !v.isNull() && VbTrim(v.toString()).isEmpty(); };

    // Only the four patterns below give a count: filled, filled, blank, blank gives 2. Blank,
    // filled, blank, blank gives 0, as does any filled slot after a blank one.
    int count = 0;
    if (filled(1) && blank(2) && blank(3) && blank(4)) count = 1;
    else if (filled(1) && filled(2) && blank(3) && blank(4)) count = 2;
    else if (filled(1) && filled(2) && filled(3) && blank(4)) count = 3;
    else if (filled(1) && filled(2) && filled(3) && filled(4)) count = 4;

    // Entries 0 and 1 hold the flag and the count, then PAN and name pairs sit at indexes 2-3,
    // 4-5, 6-7 and 8-9 for slots 1 to 4; with count 2, indexes 6 to 9 stay empty.
    QStringList group(10, QString());
    group[0] = count > 0 ? QStringLiteral("Y") : QStringLiteral("N");
    group[1] = QString::number(count);
    for (int i = 1; i <= count; ++i) {
        group[2 * i] = r.text(panColumn + QString::number(i));
        group[2 * i + 1] = r.text(nameColumn + QString::number(i));
    }
    return group;
}

// Fields 70 and 74 on a row under the new-regime rules: a zero exemption is left out for an
// employee in the new regime ("N" or empty) and from 2023 reported as 0.00 otherwise.
QString RegimeExemption(const Row& r, const QString& column, const StatementPeriod& period)
{
    const Money x = r.money(column);
    // Only a zero amount reaches the regime rule; for example, a zero HRA with NewTaxRegime "Y"
    // gives the formatted zero on a 2023 or later statement and an empty field before that.
    if (x.isZero()) {
        const QString regime = r.text(QStringLiteral("NewTaxRegime"));
        if (regime == QLatin1String("N") || regime.isEmpty())
            return QString();
        return period.from(2023) ? FormatAmount(x) : QString();
    }
    // A negative exemption is invalid data; it is written as it stands so that validation shows it.
    return FormatAmount(x);
}

} // namespace

QString SelectSalaryRowsC4()
{
    // WriteSalaryRecords writes rows in exactly this order, so added and deleted rows come out
    // interleaved by LineNo.
    return QStringLiteral("SELECT * FROM Salary WHERE Mode = 'A' OR Mode = 'D' ORDER BY LineNo, SalRecNo");
}

QString SelectSalaryPanRowsC5()
{
    // Any row with a Mode value is excluded, so a row read by the C4 query is never read here as
    // well.
    return QStringLiteral("SELECT * FROM Salary WHERE NewPan IS NOT NULL AND Mode IS NULL ORDER BY SalRecNo");
}

SalaryAmounts ReadSalaryAmounts(const Row& r, const StatementPeriod& period)
{
    SalaryAmounts a;
    a.entnAllowance = r.money(QStringLiteral("EntnAllowance"));
    a.pTax16 = r.money(QStringLiteral("PTax16"));
    a.c80C = r.money(QStringLiteral("80C"));
    a.other80C = r.money(QStringLiteral("Other80C"));
    a.c80CCF = r.money(QStringLiteral("80CCF"));
    // Before start year 2018 only the five amounts reported every year are read, and the rest keep
    // their default; a 2017 row with StdDed 50000 still yields stdDed of zero.
    if (!period.from(2018))
        return a;
    a.stdDed = r.money(QStringLiteral("StdDed"));
    a.c80CCC = r.money(QStringLiteral("80CCC"));
    a.c80CCD1 = r.money(QStringLiteral("80CCD1"));
    a.c80CCD1B = r.money(QStringLiteral("80CCD1B"));
    a.c80CCD2 = r.money(QStringLiteral("80CCD2"));
    a.c80D = r.money(QStringLiteral("80D"));
    a.c80E = r.money(QStringLiteral("80E"));
    a.c80G = r.money(QStringLiteral("80G"));
    a.c80TTA = r.money(QStringLiteral("80TTA"));
    a.otherGross = r.money(QStringLiteral("Other_Gross"));
    a.otherQualifying = r.money(QStringLiteral("Other_Qualifying"));
    a.c80CGross = r.money(QStringLiteral("80C_Gross"));
    a.c80CCCGross = r.money(QStringLiteral("80CCC_Gross"));
    a.c80CCD1Gross = r.money(QStringLiteral("80CCD1_Gross"));
    a.c80CCD1BGross = r.money(QStringLiteral("80CCD1B_Gross"));
    a.c80CCD2Gross = r.money(QStringLiteral("80CCD2_Gross"));
    a.c80DGross = r.money(QStringLiteral("80D_Gross"));
    a.c80EGross = r.money(QStringLiteral("80E_Gross"));
    a.c80GGross = r.money(QStringLiteral("80G_Gross"));
    a.c80GQualifying = r.money(QStringLiteral("80G_Qualifying"));
    a.c80TTAGross = r.money(QStringLiteral("80TTA_Gross"));
    a.c80TTAQualifying = r.money(QStringLiteral("80TTA_Qualifying"));
    return a;
}

QList<SalarySubRecord> SalaryS16Entries(const Session& s, const SalaryAmounts& a)
{
    QList<SalarySubRecord> out;
    const Money zero;
    // Each entry appears only for a positive amount, in the fixed order 16(ii), 16(iii), 16(ia).
    // With entnAllowance 5000, pTax16 0 and stdDed 50000 from 2018, the list holds 16(ii) and
    // 16(ia), so field 15 reads 2 and the serials run 1 and 2.
    if (a.entnAllowance > zero) out.append({QStringLiteral("16(ii)"), FormatAmount(a.entnAllowance), {}, {}});
    if (a.pTax16 > zero) out.append({QStringLiteral("16(iii)"), FormatAmount(a.pTax16), {}, {}});
    if (s.period().from(2018) && a.stdDed > zero) out.append({QStringLiteral("16(ia)"), FormatAmount(a.stdDed), {}, {}});
    return out;
}

QList<SalarySubRecord> SalaryC6AEntries(const Session& s, const SalaryAmounts& a)
{
    QList<SalarySubRecord> out;
    const Money zero;
    if (!s.period().from(2018)) {
        if (a.c80C > zero) out.append({QStringLiteral("80CCE"), FormatAmount(a.c80C), {}, {}});
        // In the pre-2018 branch the 80CCF entry also needs the layout's chapterVIA80CCF flag; the
        // branch below tests only the amount.
        if (a.c80CCF > zero && RecordLayoutOf(s.period()).chapterVIA80CCF)
            out.append({Section80CCF(s), FormatAmount(a.c80CCF), {}, {}});
        if (a.other80C > zero) out.append({QStringLiteral("OTHERS"), FormatAmount(a.other80C), {}, {}});
        return out;
    }
    // An amount of zero or less drops the entry even when its gross is positive. Gross is always
    // written, but qualifying only when a pointer is given, which holds for OTHERS, 80G and 80TTA.
    auto add = [&](const char* section, const Money& amount, const Money& gross, const Money* qualifying) {
        if (amount > zero)
            out.append({QString::fromLatin1(section), FormatAmount(amount), FormatAmount(gross),
                        qualifying ? FormatAmount(*qualifying) : QString()});
    };
    // 80CCF goes first, with no gross or qualifying amount; the order of the calls below is the
    // order of the C6A serials.
    if (a.c80CCF > zero) out.append({Section80CCF(s), FormatAmount(a.c80CCF), {}, {}});
    add("OTHERS", a.other80C, a.otherGross, &a.otherQualifying);
    add("80C", a.c80C, a.c80CGross, nullptr);
    add("80CCC", a.c80CCC, a.c80CCCGross, nullptr);
    add("80CCD(1)", a.c80CCD1, a.c80CCD1Gross, nullptr);
    add("80CCD(1B)", a.c80CCD1B, a.c80CCD1BGross, nullptr);
    add("80CCD(2)", a.c80CCD2, a.c80CCD2Gross, nullptr);
    add("80D", a.c80D, a.c80DGross, nullptr);
    add("80E", a.c80E, a.c80EGross, nullptr);
    add("80G", a.c80G, a.c80GGross, &a.c80GQualifying);
    add("80TTA", a.c80TTA, a.c80TTAGross, &a.c80TTAQualifying);
    return out;
}

void WriteS16Records(WriterState& w, qint64 salRecNo, const SalaryAmounts& a)
{
    // The serial restarts at 1 for each row and counts only written entries, since non-positive
    // amounts were already dropped from the list.
    int serial = 0;
    for (const SalarySubRecord& e : SalaryS16Entries(w.s, a)) {
        w.writeRecord({QStringLiteral("S16"), QString::number(w.batchNo), QString::number(salRecNo),
                       QString::number(++serial), e.section, e.amount},
                      true);
    }
}

void WriteC6ARecords(WriterState& w, qint64 salRecNo, const SalaryAmounts& a)
{
    int serial = 0;
    for (const SalarySubRecord& e : SalaryC6AEntries(w.s, a)) {
        // The same layout as S16, plus gross and qualifying, either of which may be an empty
        // string.
        w.writeRecord({QStringLiteral("C6A"), QString::number(w.batchNo), QString::number(salRecNo),
                       QString::number(++serial), e.section, e.amount, e.gross, e.qualifying},
                      true);
    }
}

void WriteSalaryRecords(WriterState& w)
{
    const Session& s = w.s;
    const StatementPeriod period = s.period();
    const bool is24Q = period.is24Q();

    RowCursor rows(w.s.g_WorkDb, w.salaryRowsQuery);
    while (rows.next()) {
        const Row r = rows.row();
        const QString mode = r.text(QStringLiteral("Mode"));
        const bool deleted = mode == QLatin1String("D");
        const bool added = mode == QLatin1String("A");
        const qint64 salRecNo = r.whole(QStringLiteral("SalRecNo"));
        // Every row is counted, deleted ones too, before anything is written.
        ++w.noPersonC4;

        // Every SetField below must stay within this count; fields never set go out empty.
        QStringList rec = EmptyRecord(period.from(2013) ? 88 : 80);
        SetField(rec, 2, QStringLiteral("SD"));
        SetField(rec, 3, QString::number(w.batchNo));
        SetField(rec, 4, QString::number(salRecNo));
        SetField(rec, 5, mode);
        // Field 19 always gets the gross total income, and field 20 repeats it except on added
        // rows. A deleted row gets only fields 2 to 5, 19 and 20.
        SetField(rec, 19, AmountField(r, QStringLiteral("GrossTotIncome")));
        if (!added)
            SetField(rec, 20, AmountField(r, QStringLiteral("GrossTotIncome")));

        // For a deleted row, a keeps its default; only added rows write sub-records from it.
        SalaryAmounts a;
        if (!deleted) {
            a = ReadSalaryAmounts(r, period);
            SetField(rec, 7, r.text(QStringLiteral("EmpPan")));
            SetField(rec, 8, r.text(QStringLiteral("PanRefNo")));
            SetField(rec, 9, r.text(QStringLiteral("EmpName")));
            SetField(rec, 10, r.text(QStringLiteral("EmpCategory")));
            SetField(rec, 11, DateField(r, QStringLiteral("EmpFromDate")));
            SetField(rec, 12, DateField(r, QStringLiteral("EmpToDate")));
            SetField(rec, 13, AmountField(r, QStringLiteral("TolSalary")));
            SetField(rec, 15, QString::number(SalaryS16Entries(s, a).size()));
            // For example, entnAllowance 2000 plus pTax16 2500, plus stdDed 50000 from 2018, gives
            // 54500. Before 2018 stdDed was not read and is not added.
            Money incomeCharge = a.entnAllowance + a.pTax16;
            if (period.from(2018)) incomeCharge += a.stdDed;
            SetField(rec, 16, FormatAmount(incomeCharge));
            SetField(rec, 17, AmountField(r, QStringLiteral("IncomeFromSalary")));
            SetField(rec, 18, AmountField(r, QStringLiteral("IncomeOther")));
            SetField(rec, 21, QString::number(SalaryC6AEntries(s, a).size()));
            SetField(rec, 22, AmountField(r, QStringLiteral("TotalVIA")));
            SetField(rec, 23, AmountField(r, QStringLiteral("TotTaxIncome")));
            SetField(rec, 24, AmountField(r, QStringLiteral("IncomeTax")));
            SetField(rec, 25, AmountField(r, QStringLiteral("Surcharge")));
            SetField(rec, 26, AmountField(r, QStringLiteral("EduCess")));
            SetField(rec, 27, AmountField(r, QStringLiteral("IncomeTaxRel")));
            SetField(rec, 28, AmountField(r, QStringLiteral("NetIncome")));

            // For example, TotAmtOfTax 10000, SortfallTax 500 and superannuation tax 1000 on a
            // 2013 or later statement give 11000 in field 29 and -500 in field 30. From 2024,
            // OtherIncome is moved the same way.
            Money taxDeducted = r.money(QStringLiteral("TotAmtOfTax"));
            Money shortfall = r.money(QStringLiteral("SortfallTax"));
            if (period.from(2013)) {
                const Money superTax = r.money(QStringLiteral("SuperAnnuationAmtTaxDeducted"));
                taxDeducted += superTax;
                shortfall -= superTax;
            }
            if (period.from(2024)) {
                const Money otherIncome = r.money(QStringLiteral("OtherIncome"));
                taxDeducted += otherIncome;
                shortfall -= otherIncome;
            }
            SetField(rec, 29, FormatAmount(taxDeducted));
            SetField(rec, 30, FormatAmount(shortfall));
            // This sum is written only from 2018, because c80CCC and c80CCD1 are read only from
            // then.
            if (period.from(2018))
                SetField(rec, 31, FormatAmount(a.c80C + a.c80CCC + a.c80CCD1));

            if (period.from(2013)) {
                SetField(rec, 34, AmountField(r, QStringLiteral("taxableAmt")));
                SetField(rec, 35, AmountField(r, QStringLiteral("reportedAmt")));
                SetField(rec, 36, AmountField(r, QStringLiteral("TotAmtTaxDed")));
                SetField(rec, 37, AmountField(r, QStringLiteral("RepAmtTaxDed")));
                const QString pan = r.text(QStringLiteral("EmpPan"));
                // Any of these three PAN texts forces field 38 to "Y", whatever TaxDedHigerRate
                // holds.
                const bool noPan = pan == QLatin1String("PANNOTAVBL") || pan == QLatin1String("PANINVALID")
                                   || pan == QLatin1String("PANAPPLIED");
                SetField(rec, 38, noPan ? QStringLiteral("Y") : r.text(QStringLiteral("TaxDedHigerRate")));

                // Landlords and lenders (fields 39-58) from 2016.
                if (period.from(2016)) {
                    const QStringList landlords = PartyGroup(r, QStringLiteral("LandLordPAN"), QStringLiteral("LandLordName"));
                    const QStringList lenders = PartyGroup(r, QStringLiteral("LenderPAN"), QStringLiteral("LenderName"));
                    // Entry i of the landlord group goes to field 39+i and of the lender group to
                    // 49+i, filling 39-48 and 49-58.
                    for (int i = 0; i < 10; ++i) {
                        SetField(rec, 39 + i, landlords[i]);
                        SetField(rec, 49 + i, lenders[i]);
                    }
                }

                // Superannuation fund (fields 59-66).
                const QVariant fund = r.value(QStringLiteral("SuperAnnuationName"));
                // A Null or blank fund name gives "N" and leaves fields 60 to 66 empty.
                if (fund.isNull() || VbTrim(fund.toString()).isEmpty()) {
                    SetField(rec, 59, QStringLiteral("N"));
                } else {
                    const Money principal = r.money(QStringLiteral("PrincipalAndIntfrmSuperAnnuation"));
                    SetField(rec, 59, QStringLiteral("Y"));
                    SetField(rec, 60, r.text(QStringLiteral("SuperAnnuationName")));
                    SetField(rec, 61, DateField(r, QStringLiteral("SuperAnnuationContributionFrom")));
                    SetField(rec, 62, DateField(r, QStringLiteral("SuperAnnuationContributionTo")));
                    SetField(rec, 63, FormatAmount(principal));
                    SetField(rec, 64, Format(r.money(QStringLiteral("SuperAnnuationAverageRate")), u"#0.#000"));
                    SetField(rec, 65, AmountField(r, QStringLiteral("SuperAnnuationAmtTaxDeducted")));
                    // Field 66 adds the principal to the row's gross total income.
                    SetField(rec, 66, FormatAmount(principal + r.money(QStringLiteral("GrossTotIncome"))));
                }

                // True only for an added row of Form 24Q from 2020. It switches fields 70 and 74
                // to the regime rule and turns on fields 79 to 81.
                const bool regimeGate = is24Q && added && period.from(2020);
                // Salary breakdown (fields 67-78) of added rows from 2018.
                if (added && period.from(2018)) {
                    auto exemption = [&](const QString& column) {
                        return regimeGate ? RegimeExemption(r, column, period) : AmountField(r, column);
                    };
                    // The sum uses the raw amounts of all six columns, so field 76 includes
                    // TravelConcession and HRA even when the regime rule leaves fields 70 and 74
                    // empty.
                    Money exemptions;
                    for (const char* column : {"TravelConcession", "Gratuity", "CommutedValuePension",
                                               "LeaveEncashment", "HRA", "AmtOtherExemption"})
                        exemptions += r.money(QString::fromLatin1(column));
                    if (is24Q && period.from(2023))
                        exemptions += r.money(QStringLiteral("OtherSplAllowance"));

                    SetField(rec, 67, AmountField(r, QStringLiteral("GrossSalaryA")));
                    SetField(rec, 68, AmountField(r, QStringLiteral("ValueOfPerquisitesB")));
                    SetField(rec, 69, AmountField(r, QStringLiteral("ProfitsInLieuOfSalaryC")));
                    SetField(rec, 70, exemption(QStringLiteral("TravelConcession")));
                    SetField(rec, 71, AmountField(r, QStringLiteral("Gratuity")));
                    SetField(rec, 72, AmountField(r, QStringLiteral("CommutedValuePension")));
                    SetField(rec, 73, AmountField(r, QStringLiteral("LeaveEncashment")));
                    SetField(rec, 74, exemption(QStringLiteral("HRA")));
                    SetField(rec, 75, AmountField(r, QStringLiteral("AmtOtherExemption")));
                    SetField(rec, 76, FormatAmount(exemptions));
                    SetField(rec, 77, AmountField(r, QStringLiteral("OtherIncome")));
                    SetField(rec, 78, AmountField(r, QStringLiteral("Rebate87")));
                }

                // Regime fields (79-81).
                if (regimeGate) {
                    const QString regime = r.text(QStringLiteral("NewTaxRegime"));
                    // An empty regime is written as "N".
                    SetField(rec, 79, regime.isEmpty() ? QStringLiteral("N") : regime);
                    if (period.from(2023))
                        SetField(rec, 80, AmountField(r, QStringLiteral("OtherSplAllowance")));
                    if (period.from(2024))
                        SetField(rec, 81, AmountField(r, QStringLiteral("OtherIncome")));
                }
            }
        }

        // The SD record is written before its sub-records, so they follow it with the next line
        // numbers.
        WriteFields(w, rec);
        if (added) {
            WriteS16Records(w, salRecNo, a);
            WriteC6ARecords(w, salRecNo, a);
        }
    }
}

void WriteSalaryPanRecords(WriterState& w)
{
    const RecordLayout& layout = RecordLayoutOf(w.s.period());
    RowCursor rows(w.s.g_WorkDb, w.salaryRowsQuery);
    while (rows.next()) {
        const Row r = rows.row();
        ++w.noPersonC5;
        // The layout sets the record size. Only fields 2 to 4, 7, 20 and possibly 80 get values,
        // and unlike C4 the gross total income goes to field 20 alone.
        QStringList rec = EmptyRecord(layout.salaryPanFields);
        SetField(rec, 2, QStringLiteral("SD"));
        SetField(rec, 3, QString::number(w.batchNo));
        SetField(rec, 4, QString::number(r.whole(QStringLiteral("SalRecNo"))));
        SetField(rec, 7, r.text(QStringLiteral("NewPan")));
        SetField(rec, 20, AmountField(r, QStringLiteral("GrossTotIncome")));
        // Field 80 gets a fixed "0.00" only when the layout asks for it.
        if (layout.salaryPanOtherSplAllowance)
            SetField(rec, 80, QStringLiteral("0.00"));
        WriteFields(w, rec);
    }
}

} // namespace mendora
