/*
 * Checks the salary detail records written for a statement: C4 writes an SD line per changed row
 * followed by its S16 and C6A lines, and C5 writes SD lines carrying new PANs. Each case builds a
 * Statement, which opens a fixture database for one form, year and quarter, may widen its Salary
 * table with later years' columns and adds rows. It then sets the writer's query, runs the writer
 * and reads back w.lines. Record, Fields and Range build or slice the expected lines, numbering
 * fields from 1 as the record layouts do. Year, quarter and form vary because they decide the
 * field count and which fields are filled.
 */
#include "writer/SalaryRecords.h"
#include "session/SchemaUpgrades.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include <QMap>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// One statement: a fixture database opened as the shell opens it (Salary table of the year, the
// opening's upgrade list) and a writer positioned after a batch header (line 5, batch 2).
struct Statement {
    // Members are built in declaration order (home, session, fixture, w), so fixture and w receive
    // a folder and session that already exist. Reordering the fields would hand them unbuilt
    // objects.
    Statement(const QString& form, const QString& fyText, const QString& quarter = QStringLiteral("Q4"))
        : fixture(home, session, form, fyText, quarter), w(session)
    {
        // The Salary table and the opening's upgrades come first, then invalidateSchema, as in
        // widen, so the writer sees the columns the table now has.
        EnsureSalaryTable(session);
        RunOpeningList(session);
        fixture.db().invalidateSchema();
        w.lineNo = 5;
        w.batchNo = 2;
    }
    // Columns of later years stored in an earlier statement's table: the writer must not report them.
    Statement& widen(std::initializer_list<ColumnSpec> columns)
    {
        // Widening lets a case store amounts that an earlier year's table would not have, and
        // check that the writer leaves them out.
        AddMissingColumns(fixture.db(), columns);
        fixture.db().invalidateSchema();
        return *this;
    }
    Statement& add(const ColumnValues& values)
    {
        fixture.row(QStringLiteral("Salary"), values);
        return *this;
    }
    QStringList writeC4()
    {
        // The query must be set before the write, and the lines come back whole from w.lines.
        w.salaryRowsQuery = SelectSalaryRowsC4();
        WriteSalaryRecords(w);
        return w.lines;
    }
    QStringList writeC5()
    {
        // The C5 records are numbered from the same lineNo, so the first is 6.
        w.salaryRowsQuery = SelectSalaryPanRowsC5();
        WriteSalaryPanRecords(w);
        return w.lines;
    }
    TestHome home;
    Session session;
    FixtureDb fixture;
    WriterState w;
};

// A record of n fields (the last one empty) with the given fields set.
QString Record(int fieldCount, const QMap<int, QString>& fields)
{
    // Field n goes to index n - 1 and unset fields stay empty, so Record(3, {{1, "a"}}) gives
    // "a^^". Its last field is empty, as the records end in "^".
    QStringList f(fieldCount, QString());
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        f[it.key() - 1] = it.value();
    return f.join(QLatin1Char('^'));
}

// split keeps empty parts, so "a^^" gives three fields, matching Record's count.
QStringList Fields(const QString& line) { return line.split(QLatin1Char('^')); }

// The fields of a range, for comparing groups of a record.
QStringList Range(const QString& line, int from, int to) { return Fields(line).mid(from - 1, to - from + 1); }

QStringList Empties(int n) { return QStringList(n, QString()); }

// An added row with the amounts every year needs; the caller adds what the case is about.
ColumnValues AddedRow(int salRecNo, int lineNo, const ColumnValues& more = {})
{
    ColumnValues v{{"SalRecNo", salRecNo}, {"LineNo", lineNo}, {"Mode", "A"}, {"EmpPan", "ABCPE1234F"},
                   {"EmpName", "Ravi Kumar"}, {"EmpCategory", "G"}, {"GrossTotIncome", "500000"}};
    // A column given in more replaces the default of the same name and moves to the end, so
    // AddedRow(1, 1, {{"EmpPan", "X"}}) holds "X" and not the default PAN.
    for (const auto& m : more) {
        v.removeIf([&](const auto& d) { return d.first == m.first; });
        v.append(m);
    }
    return v;
}

} // namespace

class TstSalaryRecords : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A 2023-24 batch with a deleted and an added row: records in LineNo order, the added row's
    // S16 and C6A lines right behind it, and every field of the three kinds of line.
    void c4GoldenLines2023()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2023-2024"));
        // The added row's amounts are chosen so each reported field can be traced to one column or
        // a small sum.
        st.add({{"SalRecNo", 12}, {"LineNo", 40}, {"Mode", "A"}, {"EmpPan", "ABCPE1234F"}, {"EmpName", "Ravi Kumar"},
                {"EmpCategory", "G"}, {"EmpFromDate", QDate(2023, 4, 1)}, {"EmpToDate", QDate(2024, 3, 31)},
                {"TolSalary", "900000"}, {"EntnAllowance", "0"}, {"PTax16", "2400"}, {"StdDed", "50000"},
                {"IncomeFromSalary", "847600"}, {"IncomeOther", "0"}, {"GrossTotIncome", "847600"},
                {"80C", "150000"}, {"80C_Gross", "160000"}, {"80CCD1B", "50000"}, {"80CCD1B_Gross", "60000"},
                {"TotalVIA", "200000"}, {"TotTaxIncome", "647600"}, {"IncomeTax", "42020"}, {"Surcharge", "0"},
                {"EduCess", "1680.8"}, {"IncomeTaxRel", "0"}, {"NetIncome", "43700.8"}, {"TotAmtOfTax", "40000"},
                {"SortfallTax", "3700.8"}, {"SuperAnnuationAmtTaxDeducted", "500"}, {"taxableAmt", "0"},
                {"reportedAmt", "0"}, {"TotAmtTaxDed", "40000"}, {"RepAmtTaxDed", "40000"}, {"TaxDedHigerRate", "N"},
                {"LandLordPAN1", "AAAPL1234C"}, {"LandLordName1", "Sita Devi"}, {"LandLordPAN2", ""},
                {"LandLordPAN3", ""}, {"LandLordPAN4", ""}, {"LenderPAN1", ""}, {"LenderPAN2", ""},
                {"LenderPAN3", ""}, {"LenderPAN4", ""}, {"GrossSalaryA", "800000"},
                {"ValueOfPerquisitesB", "50000"}, {"ProfitsInLieuOfSalaryC", "50000"}, {"TravelConcession", "0"},
                {"Gratuity", "0"}, {"CommutedValuePension", "0"}, {"LeaveEncashment", "0"}, {"HRA", "52400"},
                {"AmtOtherExemption", "0"}, {"OtherIncome", "0"}, {"Rebate87", "0"}, {"OtherSplAllowance", "0"},
                {"NewTaxRegime", "Y"}, {"NewPAN", "NEWPE1234K"}});   // a new PAN travels only in C5
        // A deleted row reports none of its details, landlords and lenders included.
        st.add({{"SalRecNo", 3}, {"LineNo", 20}, {"Mode", "D"}, {"EmpPan", "BBBPE1234F"}, {"EmpName", "Old Row"},
                {"TolSalary", "600000"}, {"GrossTotIncome", "500000"}, {"PTax16", "2400"}, {"80C", "100000"},
                {"SuperAnnuationName", "Fund"}, {"NewTaxRegime", "Y"}, {"LandLordPAN1", "AAAPL1234C"},
                {"LandLordPAN2", ""}, {"LandLordPAN3", ""}, {"LandLordPAN4", ""}, {"LenderPAN1", ""},
                {"LenderPAN2", ""}, {"LenderPAN3", ""}, {"LenderPAN4", ""}, {"GrossSalaryA", "600000"}});
        st.add({{"SalRecNo", 4}, {"LineNo", 21}, {"GrossTotIncome", "1"}});   // filed: not in C4

        // The deleted row (LineNo 20) comes before the added one (LineNo 40) and keeps only fields
        // 1 to 5 and gross total income in fields 19 and 20. In the added row, field 29 is 40000 +
        // 500 superannuation tax = 40500.00 and field 30 is 3700.8 - 500 = 3200.80. Field 16 is
        // 2400 + 50000 = 52400.00, and field 31 is the 150000 of 80C.
        const QStringList expected{
            Record(88, {{1, "6"}, {2, "SD"}, {3, "2"}, {4, "3"}, {5, "D"}, {19, "500000.00"}, {20, "500000.00"}}),
            Record(88, {{1, "7"}, {2, "SD"}, {3, "2"}, {4, "12"}, {5, "A"}, {7, "ABCPE1234F"}, {9, "Ravi Kumar"},
                        {10, "G"}, {11, "01042023"}, {12, "31032024"}, {13, "900000.00"}, {15, "2"},
                        {16, "52400.00"}, {17, "847600.00"}, {18, "0.00"}, {19, "847600.00"}, {21, "2"},
                        {22, "200000.00"}, {23, "647600.00"}, {24, "42020.00"}, {25, "0.00"}, {26, "1680.80"},
                        {27, "0.00"}, {28, "43700.80"}, {29, "40500.00"}, {30, "3200.80"}, {31, "150000.00"},
                        {34, "0.00"}, {35, "0.00"}, {36, "40000.00"}, {37, "40000.00"}, {38, "N"},
                        {39, "Y"}, {40, "1"}, {41, "AAAPL1234C"}, {42, "Sita Devi"}, {49, "N"}, {50, "0"},
                        {59, "N"}, {67, "800000.00"}, {68, "50000.00"}, {69, "50000.00"}, {70, "0.00"},
                        {71, "0.00"}, {72, "0.00"}, {73, "0.00"}, {74, "52400.00"}, {75, "0.00"},
                        {76, "52400.00"}, {77, "0.00"}, {78, "0.00"}, {79, "Y"}, {80, "0.00"}}),
            QStringLiteral("8^S16^2^12^1^16(iii)^2400.00^"),
            QStringLiteral("9^S16^2^12^2^16(ia)^50000.00^"),
            QStringLiteral("10^C6A^2^12^1^80C^150000.00^160000.00^^"),
            QStringLiteral("11^C6A^2^12^2^80CCD(1B)^50000.00^60000.00^^"),
        };
        const QStringList lines = st.writeC4();
        QCOMPARE(lines, expected);
        // Six lines from 6 leave lineNo at 11, and both SD records count toward noPersonC4, the
        // deleted one included.
        QCOMPARE(st.w.lineNo, 11);
        QCOMPARE(st.w.noPersonC4, 2);
    }

    // Before 2013 the record has 80 fields, 31 to 80 empty, and tax deducted and shortfall as stored.
    void c4Before2013()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2012-2013"), QStringLiteral("Q3"));
        // The superannuation column is widened into the 2012 table only to show that its 99 is not
        // added, so field 29 stays 1000.00 and field 30 -50.00.
        st.widen({{"Salary", "SuperAnnuationAmtTaxDeducted", "CURRENCY"}});
        // Before 2018 the 80C amount is reported under section 80CCE.
        st.add(AddedRow(1, 10, {{"TotAmtOfTax", "1000"}, {"SortfallTax", "-50"}, {"SuperAnnuationAmtTaxDeducted", "99"},
                                {"80C", "1000"}, {"TaxDedHigerRate", "Y"}, {"taxableAmt", "5"}}));
        // The deleted row's LineNo of 11 puts it after the added row and its C6A line, numbered 8.
        st.add({{"SalRecNo", 2}, {"LineNo", 11}, {"Mode", "D"}, {"GrossTotIncome", "7"}});
        const QStringList lines = st.writeC4();
        QCOMPARE(lines.size(), 3);   // SD, C6A, SD
        const QStringList added = Fields(lines[0]);
        QCOMPARE(added.size(), 80);
        QCOMPARE(added[28], QStringLiteral("1000.00"));
        QCOMPARE(added[29], QStringLiteral("-50.00"));
        QCOMPARE(added.mid(30), Empties(50));
        // The C6A line is numbered 7, right after its SD line, and carries SalRecNo 1 in field 4.
        QCOMPARE(lines[1], QStringLiteral("7^C6A^2^1^1^80CCE^1000.00^^^"));
        QCOMPARE(lines[2], Record(80, {{1, "8"}, {2, "SD"}, {3, "2"}, {4, "2"}, {5, "D"}, {19, "7.00"}, {20, "7.00"}}));
    }

    // Field 29 and 30 by year; a row without section 16 amounts; dates and amounts left Null.
    void c4TaxDeductedByYear_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("taxDeducted");
        QTest::addColumn<QString>("shortfall");
        // From 2013, field 29 adds superannuation tax to the tax deducted (1000 + 100 = 1100.00)
        // and field 30 takes it off the shortfall (0 - 100). From 2024 OtherIncome counts too:
        // 1000 + 100 + 300 = 1400.00 and 0 - 400.
        QTest::newRow("2013") << "2013-2014" << "1100.00" << "-100.00";
        QTest::newRow("2023") << "2023-2024" << "1100.00" << "-100.00";
        QTest::newRow("2024") << "2024-2025" << "1400.00" << "-400.00";
    }
    void c4TaxDeductedByYear()
    {
        QFETCH(QString, fy);
        QFETCH(QString, taxDeducted);
        QFETCH(QString, shortfall);
        Statement st(QStringLiteral("24Q"), fy);
        // OtherIncome is widened into every year's table, so the 2013 and 2023 rows carry 300 that
        // must not count.
        st.widen({{"Salary", "OtherIncome", "CURRENCY"}});
        st.add(AddedRow(1, 1, {{"TotAmtOfTax", "1000"}, {"SortfallTax", "0"}, {"SuperAnnuationAmtTaxDeducted", "100"},
                               {"OtherIncome", "300"}, {"EmpPan", "PANAPPLIED"}, {"TaxDedHigerRate", "N"}}));
        // The second row leaves TaxDedHigerRate unset and has no chapter VI-A amounts.
        st.add(AddedRow(2, 2, {{"EmpPan", "ABCPE9999F"}}));
        const QStringList lines = st.writeC4();
        QCOMPARE(lines.size(), 2);
        const QStringList f = Fields(lines[0]);
        QCOMPARE(f.size(), 88);
        QCOMPARE(f[28], taxDeducted);
        QCOMPARE(f[29], shortfall);
        QCOMPARE(f[37], QStringLiteral("Y"));                 // PAN word forces "Y"
        // With no dates, salary or section 16 amounts, fields 11, 12 and 14 are empty. Fields 13
        // and 16 print "0.00", and the S16 count in field 15 is "0".
        QCOMPARE(Range(lines[0], 11, 16), (QStringList{"", "", "0.00", "", "0", "0.00"}));
        QCOMPARE(Fields(lines[1])[37], QString());            // TaxDedHigerRate Null
        QCOMPARE(Fields(lines[1])[20], QStringLiteral("0"));  // C6A count
    }

    // S16 records: order, serials and the standard deduction from 2018 only.
    void s16Records_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("entn");
        QTest::addColumn<QStringList>("expected");   // lines after the SD line
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("incomeCharge");
        // Before 2018 no 16(ia) record is written even though StdDed holds 50000, so the count is
        // 1 and field 16 is 2400.00.
        QTest::newRow("2017 no standard deduction") << "2017-2018" << "0"
            << QStringList{"7^S16^2^5^1^16(iii)^2400.00^"} << "1" << "2400.00";
        QTest::newRow("2019") << "2019-2020" << "0"
            << QStringList{"7^S16^2^5^1^16(iii)^2400.00^", "8^S16^2^5^2^16(ia)^50000.00^"} << "2" << "52400.00";
        // A positive entertainment allowance comes first as 16(ii) and shifts the serials. Field
        // 16 sums all three: 5000 + 2400 + 50000 = 57400.00.
        QTest::newRow("2019 all three") << "2019-2020" << "5000"
            << QStringList{"7^S16^2^5^1^16(ii)^5000.00^", "8^S16^2^5^2^16(iii)^2400.00^",
                           "9^S16^2^5^3^16(ia)^50000.00^"} << "3" << "57400.00";
        // A negative allowance gets no record but still counts in the sum: -5000 + 2400 + 50000 =
        // 47400.00.
        QTest::newRow("2019 negative") << "2019-2020" << "-5000"
            << QStringList{"7^S16^2^5^1^16(iii)^2400.00^", "8^S16^2^5^2^16(ia)^50000.00^"} << "2" << "47400.00";
    }
    void s16Records()
    {
        QFETCH(QString, fy);
        QFETCH(QString, entn);
        QFETCH(QStringList, expected);
        QFETCH(QString, count);
        QFETCH(QString, incomeCharge);
        Statement st(QStringLiteral("24Q"), fy);
        // StdDed is widened so the 2017 table can hold it.
        st.widen({{"Salary", "StdDed", "CURRENCY"}});
        st.add(AddedRow(5, 1, {{"EntnAllowance", entn}, {"PTax16", "2400"}, {"StdDed", "50000"}}));
        QStringList lines = st.writeC4();
        // takeFirst removes the SD line so the follow-on lines can be compared as a whole.
        const QStringList sd = Fields(lines.takeFirst());
        QCOMPARE(lines, expected);
        // sd[14] and sd[15] are fields 15 and 16: the S16 count and the incomeCharge value.
        QCOMPARE(sd[14], count);
        QCOMPARE(sd[15], incomeCharge);
    }

    // C6A records before 2018 and the section of the 80CCF amount.
    void c6aBefore2018_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("expected");
        // Other80C is reported under "OTHERS" as the third record, with empty gross and qualifying
        // fields before 2018.
        const QString others = QStringLiteral("^OTHERS^20000.00^^^");
        // The 80CCF column is reported as 80CCF for 2011-12 and Q3 of 2012-13, and as 80CCG from
        // Q4 of 2012-13 on.
        QTest::newRow("2012 Q3") << "2012-2013" << "Q3" << "24Q"
            << QStringList{"7^C6A^2^5^1^80CCE^150000.00^^^", "8^C6A^2^5^2^80CCF^10000.00^^^", "9^C6A^2^5^3" + others};
        QTest::newRow("2012 Q4") << "2012-2013" << "Q4" << "24Q"
            << QStringList{"7^C6A^2^5^1^80CCE^150000.00^^^", "8^C6A^2^5^2^80CCG^10000.00^^^", "9^C6A^2^5^3" + others};
        QTest::newRow("2011 Q4") << "2011-2012" << "Q4" << "24Q"
            << QStringList{"7^C6A^2^5^1^80CCE^150000.00^^^", "8^C6A^2^5^2^80CCF^10000.00^^^", "9^C6A^2^5^3" + others};
        QTest::newRow("2016") << "2016-2017" << "Q4" << "24Q"
            << QStringList{"7^C6A^2^5^1^80CCE^150000.00^^^", "8^C6A^2^5^2^80CCG^10000.00^^^", "9^C6A^2^5^3" + others};
    }
    void c6aBefore2018()
    {
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QString, form);
        QFETCH(QStringList, expected);
        Statement st(form, fy, quarter);
        // 80D and 80C_Gross are widened so the older tables can store them.
        st.widen({{"Salary", "80D", "CURRENCY"}, {"Salary", "80C_Gross", "CURRENCY"}});
        // Amounts of later years are stored but not reported before 2018.
        st.add(AddedRow(5, 1, {{"80C", "150000"}, {"80CCF", "10000"}, {"Other80C", "20000"}, {"80D", "25000"},
                               {"80C_Gross", "1"}}));
        QStringList lines = st.writeC4();
        const QStringList sd = Fields(lines.takeFirst());
        QCOMPARE(lines, expected);
        // There are three C6A records, since the 80D amount and the gross of 80C give none before
        // 2018.
        QCOMPARE(sd[20], QStringLiteral("3"));
        QCOMPARE(sd[30], QString());   // field 31 only from 2018
    }

    // From 2018 every chapter VI-A amount has its record, in a fixed order, with gross and
    // qualifying amounts ("0.00" when not stored).
    void c6aFrom2018AllAmounts()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2018-2019"));
        // Each amount has a distinct value, so its place in the fixed order can be read off the
        // output.
        st.add(AddedRow(5, 1, {{"80CCF", "1"}, {"Other80C", "20000"}, {"80C", "3"}, {"80CCC", "4"}, {"80CCD1", "5"},
                               {"80CCD1B", "6"}, {"80CCD2", "7"}, {"80D", "8"}, {"80E", "9"}, {"80G", "10"},
                               {"80TTA", "11"}, {"80C_Gross", "13"}, {"80CCC_Gross", "14"}, {"80CCD1_Gross", "15"},
                               {"80CCD1B_Gross", "16"}, {"80CCD2_Gross", "17"}, {"80D_Gross", "18"},
                               {"80E_Gross", "19"}, {"80G_Gross", "20"}, {"80G_Qualifying", "20.5"},
                               {"80TTA_Gross", "21"}, {"80TTA_Qualifying", "21.5"}}));
        QStringList lines = st.writeC4();
        const QStringList sd = Fields(lines.takeFirst());
        // From 2018 the 80CCF column is labelled 80CCG and comes first, then OTHERS with "0.00"
        // for gross and qualifying, then the sections in a fixed order. Only 80G and 80TTA fill
        // the qualifying field.
        const QStringList expected{
            "7^C6A^2^5^1^80CCG^1.00^^^",
            "8^C6A^2^5^2^OTHERS^20000.00^0.00^0.00^",
            "9^C6A^2^5^3^80C^3.00^13.00^^",
            "10^C6A^2^5^4^80CCC^4.00^14.00^^",
            "11^C6A^2^5^5^80CCD(1)^5.00^15.00^^",
            "12^C6A^2^5^6^80CCD(1B)^6.00^16.00^^",
            "13^C6A^2^5^7^80CCD(2)^7.00^17.00^^",
            "14^C6A^2^5^8^80D^8.00^18.00^^",
            "15^C6A^2^5^9^80E^9.00^19.00^^",
            "16^C6A^2^5^10^80G^10.00^20.00^20.50^",
            "17^C6A^2^5^11^80TTA^11.00^21.00^21.50^",
        };
        QCOMPARE(lines, expected);
        // sd[20] is field 21, the count of the eleven records.
        QCOMPARE(sd[20], QStringLiteral("11"));
        QCOMPARE(sd[30], QStringLiteral("12.00"));   // 80C + 80CCC + 80CCD1
    }

    void c6aFrom2018OnlyTta()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2018-2019"));
        // Only 80TTA is positive. The negative 80D and the unset amounts give no record, so the
        // one record is serial 1, number 7.
        st.add(AddedRow(5, 1, {{"80TTA", "10000"}, {"80TTA_Gross", "12000"}, {"80TTA_Qualifying", "10000"},
                               {"80D", "-5"}}));
        QStringList lines = st.writeC4();
        lines.removeFirst();
        QCOMPARE(lines, QStringList{"7^C6A^2^5^1^80TTA^10000.00^12000.00^10000.00^"});
    }

    // Landlord and lender groups: gaps, Null slots and blank PANs give "N", "0".
    void partyGroups_data()
    {
        // pans fills both the landlord and the lender slots, so fields 39 to 48 and 49 to 58 must
        // come out the same.
        QTest::addColumn<QVariantList>("pans");
        QTest::addColumn<QVariant>("name1");
        QTest::addColumn<QStringList>("expected");
        const QString p1 = QStringLiteral("AAAPL1111C"), p2 = QStringLiteral("AAAPL2222C"),
                      p3 = QStringLiteral("AAAPL3333C"), p4 = QStringLiteral("AAAPL4444C");
        // A group is a flag, a count and four PAN and name pairs, ten fields in all. With no
        // usable PAN it is "N", "0" and eight empty fields.
        const QStringList none = QStringList{"N", "0"} + Empties(8);
        // Filled slots must run from slot 1 without a gap, so slot 3 filled after an empty slot 2
        // gives no group. A Null slot 2 also voids the group behind a filled slot 1, while an
        // empty string there does not.
        QTest::newRow("slots 1 and 3") << QVariantList{p1, "", p3, ""} << QVariant("Name1") << none;
        QTest::newRow("slot 2 null") << QVariantList{p1, QVariant(), "", ""} << QVariant("Name1") << none;
        QTest::newRow("spaces only") << QVariantList{"   ", "", "", ""} << QVariant("Name1") << none;
        QTest::newRow("all empty") << QVariantList{"", "", "", ""} << QVariant("Name1") << none;
        // A blank slot after the filled ones is ignored, and a PAN is written as stored, spaces
        // and all.
        QTest::newRow("one") << QVariantList{p1, "", " ", ""} << QVariant("Name1") << QStringList{"Y", "1", p1, "Name1"} + Empties(6);
        QTest::newRow("one padded") << QVariantList{" AAAPL11 ", "", "", ""} << QVariant("Name1")
                                    << QStringList{"Y", "1", " AAAPL11 ", "Name1"} + Empties(6);
        // A Null name gives an empty name field.
        QTest::newRow("one, blank name") << QVariantList{p1, "", "", ""} << QVariant()
                                         << QStringList{"Y", "1", p1, ""} + Empties(6);
        QTest::newRow("two") << QVariantList{p1, p2, "", ""} << QVariant("Name1") << QStringList{"Y", "2", p1, "Name1", p2, "Name2"} + Empties(4);
        QTest::newRow("three") << QVariantList{p1, p2, p3, ""} << QVariant("Name1")
                               << QStringList{"Y", "3", p1, "Name1", p2, "Name2", p3, "Name3"} + Empties(2);
        QTest::newRow("four") << QVariantList{p1, p2, p3, p4} << QVariant("Name1")
                              << QStringList{"Y", "4", p1, "Name1", p2, "Name2", p3, "Name3", p4, "Name4"};
    }
    void partyGroups()
    {
        QFETCH(QVariantList, pans);
        QFETCH(QVariant, name1);
        QFETCH(QStringList, expected);
        Statement st(QStringLiteral("24Q"), QStringLiteral("2016-2017"));
        ColumnValues v;
        for (int i = 1; i <= 4; ++i) {
            const QString n = QString::number(i);
            v += {{"LandLordPAN" + n, pans[i - 1]}, {"LenderPAN" + n, pans[i - 1]}};
            if (i > 1)
                v += {{"LandLordName" + n, "Name" + n}, {"LenderName" + n, "Name" + n}};
        }
        v += {{"LandLordName1", name1}, {"LenderName1", name1}};
        st.add(AddedRow(1, 1, v));
        // The SD record is the first line, and the group fields are read from it.
        const QString line = st.writeC4().first();
        QCOMPARE(Range(line, 39, 48), expected);
        QCOMPARE(Range(line, 49, 58), expected);
    }

    // Superannuation group and the years without landlord and lender groups.
    void superannuation()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2015-2016"));
        // The 2015 table is widened with landlord and salary columns so the row can store them.
        // That year reports no landlord or lender groups and nothing in fields 67 to 88.
        st.widen({{"Salary", "LandLordPAN1", "TEXT(10)"}, {"Salary", "LandLordPAN2", "TEXT(10)"},
                  {"Salary", "LandLordPAN3", "TEXT(10)"}, {"Salary", "LandLordPAN4", "TEXT(10)"},
                  {"Salary", "GrossSalaryA", "CURRENCY"}});
        st.add(AddedRow(1, 1, {{"SuperAnnuationName", "Staff Fund"}, {"SuperAnnuationContributionFrom", QDate(2001, 4, 1)},
                               {"PrincipalAndIntfrmSuperAnnuation", "10000"}, {"SuperAnnuationAverageRate", "12.5"},
                               {"SuperAnnuationAmtTaxDeducted", "1250"}, {"GrossTotIncome", "500000"},
                               {"LandLordPAN1", "AAAPL1111C"}, {"LandLordPAN2", ""}, {"LandLordPAN3", ""},
                               {"LandLordPAN4", ""}, {"GrossSalaryA", "9"}}));
        // A name of spaces only counts as no fund: "N" and seven empty fields.
        st.add(AddedRow(2, 2, {{"SuperAnnuationName", "  "}}));
        // A named fund with no amounts and a Null gross total income prints zeros, with the rate
        // to four decimals.
        st.add(AddedRow(3, 3, {{"SuperAnnuationName", "Other Fund"}, {"GrossTotIncome", QVariant()}}));
        const QStringList lines = st.writeC4();
        QCOMPARE(lines.size(), 3);
        QCOMPARE(Range(lines[0], 39, 58), Empties(20));
        // Field 61 is the start date as ddMMyyyy and field 62 stays empty. Field 66 matches the
        // 500000 gross total income plus the 10000 principal.
        QCOMPARE(Range(lines[0], 59, 66), (QStringList{"Y", "Staff Fund", "01042001", "", "10000.00", "12.5000",
                                                        "1250.00", "510000.00"}));
        QCOMPARE(Range(lines[0], 67, 88), Empties(22));
        QCOMPARE(Range(lines[1], 59, 66), QStringList{"N"} + Empties(7));
        QCOMPARE(Range(lines[2], 59, 66), (QStringList{"Y", "Other Fund", "", "", "0.00", "0.0000", "0.00", "0.00"}));
    }

    // Fields 70, 74, 76 and 79 to 81 by year, regime choice and form.
    void regimeFields_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QVariant>("regime");
        QTest::addColumn<QString>("travel");
        QTest::addColumn<QString>("hra");
        QTest::addColumn<QStringList>("expected");   // fields 70, 74, 76, 79, 80, 81
        // Before 2021, fields 70, 74 and 76 print as amounts and fields 79 to 81 stay empty.
        QTest::newRow("2019 before the gate") << "24Q" << "2019-2020" << QVariant("") << "0" << "0"
            << QStringList{"0.00", "0.00", "0.00", "", "", ""};
        // In 2021 an empty choice reports "N". Fields 70 and 74 print only when non-zero, and
        // field 76 leaves out OtherSplAllowance.
        QTest::newRow("2021 new regime") << "24Q" << "2021-2022" << QVariant("") << "0" << "0"
            << QStringList{"", "", "0.00", "N", "", ""};
        QTest::newRow("2021 opted out, zero") << "24Q" << "2021-2022" << QVariant("Y") << "0" << "0"
            << QStringList{"", "", "0.00", "Y", "", ""};
        QTest::newRow("2021 N with travel") << "24Q" << "2021-2022" << QVariant("N") << "1000" << "0"
            << QStringList{"1000.00", "", "1000.00", "N", "", ""};
        // From 2023, "Y" or an unknown letter prints fields 70 and 74 even at zero, while "N" or
        // Null leaves them empty. Fields 76 and 80 include the 700 of OtherSplAllowance.
        QTest::newRow("2023 opted out") << "24Q" << "2023-2024" << QVariant("Y") << "0" << "5000"
            << QStringList{"0.00", "5000.00", "5700.00", "Y", "700.00", ""};
        QTest::newRow("2023 N") << "24Q" << "2023-2024" << QVariant("N") << "0" << "0"
            << QStringList{"", "", "700.00", "N", "700.00", ""};
        QTest::newRow("2023 null") << "24Q" << "2023-2024" << QVariant() << "0" << "0"
            << QStringList{"", "", "700.00", "N", "700.00", ""};
        QTest::newRow("2023 other letter") << "24Q" << "2023-2024" << QVariant("X") << "0" << "0"
            << QStringList{"0.00", "0.00", "700.00", "X", "700.00", ""};
        // From 2024, field 81 carries the 300 of OtherIncome.
        QTest::newRow("2024") << "24Q" << "2024-2025" << QVariant("Y") << "0" << "0"
            << QStringList{"0.00", "0.00", "700.00", "Y", "700.00", "300.00"};
        // Form 26Q gets none of the regime fields, only the plain amounts.
        QTest::newRow("2023 other form") << "26Q" << "2023-2024" << QVariant("Y") << "0" << "0"
            << QStringList{"0.00", "0.00", "0.00", "", "", ""};
    }
    void regimeFields()
    {
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QVariant, regime);
        QFETCH(QString, travel);
        QFETCH(QString, hra);
        QFETCH(QStringList, expected);
        Statement st(form, fy);
        // Both columns are widened so the earlier years' tables can store the regime choice and
        // the allowance.
        st.widen({{"Salary", "NewTaxRegime", "TEXT(1)"}, {"Salary", "OtherSplAllowance", "CURRENCY"}});
        st.add(AddedRow(1, 1, {{"NewTaxRegime", regime}, {"TravelConcession", travel}, {"HRA", hra},
                               {"OtherSplAllowance", "700"}, {"OtherIncome", "300"}}));
        const QString line = st.writeC4().first();
        const QStringList f = Fields(line);
        QCOMPARE(f.size(), 88);
        // Each index is one less than its field number.
        QCOMPARE((QStringList{f[69], f[73], f[75], f[78], f[79], f[80]}), expected);
        QCOMPARE(Range(line, 82, 88), Empties(7));
    }

    // Salary PAN corrections: filed rows with a new PAN only, by SalRecNo, 88 fields.
    void salaryPanRecords()
    {
        Statement st(QStringLiteral("24Q"), QStringLiteral("2016-2017"), QStringLiteral("Q2"));
        // Only filed rows with a new PAN are written. Mode "A", an empty Mode or a missing NewPAN
        // each keep a row out.
        st.add({{"SalRecNo", 7}, {"LineNo", 1}, {"NewPAN", "NEWPE7777K"}, {"EmpPan", "OLDPE7777K"},
                {"GrossTotIncome", "123456.5"}});
        st.add({{"SalRecNo", 3}, {"LineNo", 2}, {"NewPAN", "NEWPE3333K"}, {"GrossTotIncome", QVariant()}});
        st.add({{"SalRecNo", 1}, {"LineNo", 3}, {"NewPAN", "NEWPE1111K"}, {"Mode", "A"}});
        st.add({{"SalRecNo", 2}, {"LineNo", 4}, {"NewPAN", "NEWPE2222K"}, {"Mode", ""}});
        st.add({{"SalRecNo", 4}, {"LineNo", 5}, {"GrossTotIncome", "5"}});
        st.w.noPersonC5 = 4;   // deductee PAN records of the same batch
        // Records follow SalRecNo, so 3 comes before 7 though its LineNo is later. Each carries
        // the new PAN in field 7, gross total income in field 20 ("0.00" when Null) and "0.00" in
        // field 80, but not the old PAN.
        const QStringList expected{
            Record(88, {{1, "6"}, {2, "SD"}, {3, "2"}, {4, "3"}, {7, "NEWPE3333K"}, {20, "0.00"}, {80, "0.00"}}),
            Record(88, {{1, "7"}, {2, "SD"}, {3, "2"}, {4, "7"}, {7, "NEWPE7777K"}, {20, "123456.50"}, {80, "0.00"}}),
        };
        QCOMPARE(st.writeC5(), expected);
        QCOMPARE(st.w.lineNo, 7);
        // noPersonC5 grows by one per record, from 4 to 6.
        QCOMPARE(st.w.noPersonC5, 6);
    }
};

// QTEST_GUILESS_MAIN builds a main that runs every private slot under a QCoreApplication, with no
// GUI.
QTEST_GUILESS_MAIN(TstSalaryRecords)
#include "tst_salaryrecords.moc"
