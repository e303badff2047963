#pragma once
// A Form 24Q statement of the fourth quarter with its Salary table, for the salary record and
// editor tests: filed and added rows in a call, and stored rows read back column by column.
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "platform/Text.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include <QMap>
#include <QTest>

namespace mendora::test {

// One program folder for the whole test program: building its master takes a while.
inline const TestHome& SharedHome()
{
    static TestHome home;
    return home;
}

inline QString NextDatabaseName()
{
    static int n = 0;
    return QStringLiteral("salary-%1-C.data").arg(++n);
}

struct SalaryStatement {
    explicit SalaryStatement(const QString& fyText, const QString& form = QStringLiteral("24Q"))
        : home(SharedHome()), fx(home, s, form, fyText, QStringLiteral("Q4"), NextDatabaseName())
    {
        // A test database need not reach the disk at every commit.
        s.g_WorkDb.exec(QStringLiteral("PRAGMA synchronous = OFF"));
        EnsureSalaryTable(s);
        RunOpeningList(s);
        s.g_WorkDb.invalidateSchema();
    }
    Database& db() { return s.g_WorkDb; }

    // A row as the import stores it; `more` adds or replaces columns.
    qint64 row(int salRecNo, int lineNo, const QVariant& mode, const ColumnValues& more = {})
    {
        ColumnValues v{{"SalRecNo", salRecNo}, {"LineNo", lineNo}, {"Mode", mode}, {"RecType", "SD"}, {"BatchNo", 1},
                       {"EmpPan", QStringLiteral("AAAPE%1E").arg(salRecNo, 4, 10, QLatin1Char('0'))},
                       {"EmpName", QStringLiteral("EMPLOYEE %1").arg(salRecNo)}, {"EmpCategory", "O"},
                       {"EmpFromDate", QDate(s.firstYear(), 4, 1)}, {"EmpToDate", QDate(s.firstYear() + 1, 3, 31)},
                       {"TolSalary", 600000.0}, {"GrossTotIncome", 550000.0}, {"TotTaxIncome", 500000.0},
                       {"IncomeTax", 12500.0}};
        for (const auto& m : more) {
            v.removeIf([&](const auto& d) { return d.first.compare(m.first, Qt::CaseInsensitive) == 0; });
            v.append(m);
        }
        fx.row(QStringLiteral("Salary"), v);
        return db().scalar(QStringLiteral("SELECT last_insert_rowid()")).toLongLong();
    }

    qint64 rowIdOf(int salRecNo)
    {
        return db().scalar(QStringLiteral("SELECT rowid FROM Salary WHERE SalRecNo = ?"), {salRecNo}).toLongLong();
    }

    const TestHome& home;
    FakeServices fakes;
    Session s;
    FixtureDb fx;
};

// A stored value as the comparisons read it: "<null>" for Null, else the value as the boxes show it
// (dates stay in their stored ISO form).
inline QString Cell(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("<null>");
    return PlainText(v);
}

// Every column of a stored row, keyed by the column's name in lower case.
inline QMap<QString, QString> StoredRow(Database& db, const QString& where, const QVariantList& binds)
{
    QMap<QString, QString> out;
    const auto row = db.firstRow(QStringLiteral("SELECT * FROM Salary WHERE ") + where, binds);
    if (!row)
        return out;
    for (auto it = row->cbegin(); it != row->cend(); ++it)
        out.insert(it.key().toLower(), Cell(it.value()));
    return out;
}

// Every column of the table Null, but those given (names in any case).
inline QMap<QString, QString> NullRow(Database& db, const QMap<QString, QString>& set)
{
    QMap<QString, QString> out;
    for (const ColumnInfo& c : db.columns(QStringLiteral("Salary")))
        out.insert(c.name.toLower(), QStringLiteral("<null>"));
    for (auto it = set.cbegin(); it != set.cend(); ++it)
        out.insert(it.key().toLower(), it.value());
    return out;
}

// Compares two rows column by column and names the first column that differs.
inline bool SameRow(const QMap<QString, QString>& actual, const QMap<QString, QString>& expected, QString* why)
{
    if (actual.isEmpty()) {
        *why = QStringLiteral("no row stored");
        return false;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        if (!actual.contains(it.key())) {
            *why = QStringLiteral("column %1 missing").arg(it.key());
            return false;
        }
        if (actual.value(it.key()) != it.value()) {
            *why = QStringLiteral("column %1: stored \"%2\", expected \"%3\"").arg(it.key(), actual.value(it.key()), it.value());
            return false;
        }
    }
    for (auto it = actual.cbegin(); it != actual.cend(); ++it) {
        if (!expected.contains(it.key())) {
            *why = QStringLiteral("column %1 not expected").arg(it.key());
            return false;
        }
    }
    return true;
}

// A new employee's record as the user enters it: the boxes of each pop-up frame (each frame closed
// with its Ok), then the boxes of the main frame, all in typing order.
struct SalaryEntry {
    QList<QPair<QString, QString>> taxable, exemptions, chapterVIA, additional, main;
};

inline SalaryEntry NewEmployee(int firstYear)
{
    SalaryEntry e;
    e.taxable = {{"txtGrossSalA", "800000"}, {"txtPerquisitesB", "50000"}, {"txtProfitsInLieuC", "0"}};
    e.exemptions = {{"txtGratuity", "0"}, {"txtHRA", "52400"}};
    e.chapterVIA = {{"txt80C_Gross", "160000"}, {"txt80c", "150000"}, {"txt80d_Gross", "25000"}, {"txt80d", "25000"}};
    e.additional = {{"txtLandLordPAN1", "AAAPL1234C"}, {"txtLandLordName1", "Sita Devi"}};
    e.main = {{"txtEmpPan", "ABCPE1234F"},
              {"txtEmpName", "Asha Rao"},
              {"cmbCategory", "W"},
              {"mskFromDate", QStringLiteral("01/04/%1").arg(firstYear)},
              {"mskToDate", QStringLiteral("31/03/%1").arg(firstYear + 1)},
              {"txtPtax", "2400"},
              {"txtStdDed", "50000"},
              {"txtOtherSource", "-20000"},
              {"txtOtherThenHPSource", "10000"},
              {"txtIncomeTax", "24540"},
              {"txtEduCess", "981.6"},
              {"txtDedSource", "25000"},
              {"cmbNewTaxRegime", "N"}};
    return e;
}

// The row that record is stored as (the regime box answered "N", the higher-rate flag left empty).
inline QMap<QString, QString> NewEmployeeRow(Database& db, int firstYear, int salRecNo, int lineNo)
{
    QMap<QString, QString> set{
        {"LineNo", QString::number(lineNo)}, {"SalRecNo", QString::number(salRecNo)}, {"Mode", "A"},
        {"EmpPan", "ABCPE1234F"}, {"EmpName", "Asha Rao"}, {"EmpCategory", "W"},
        {"EmpFromDate", QStringLiteral("%1-04-01").arg(firstYear)}, {"EmpToDate", QStringLiteral("%1-03-31").arg(firstYear + 1)},
        {"TolSalary", "850000"}, {"EntnAllowance", "0"}, {"PTax16", "2400"}, {"StdDed", "50000"}, {"IncomeCharge", "52400"},
        {"IncomeFromSalary", "745200"}, {"IncomeOther", "-20000"}, {"GrossTotIncome", "735200"}, {"TotalVIA", "175000"},
        {"TotTaxIncome", "560200"}, {"IncomeTax", "24540"}, {"Surcharge", "0"}, {"EduCess", "981.6"},
        {"IncomeTaxRel", "0"}, {"NetIncome", "25521.6"}, {"TotAmtOfTax", "25000"}, {"SortfallTax", "521.6"},
        {"taxableAmt", "850000"}, {"reportedAmt", "0"}, {"TotAmtTaxDed", "25000"}, {"RepAmtTaxDed", "0"},
        {"TaxDedHigerRate", "N"}, {"SuperAnnuationName", ""}, {"PrincipalAndIntfrmSuperAnnuation", "0"},
        {"SuperAnnuationAverageRate", "0"}, {"SuperAnnuationAmtTaxDeducted", "0"}, {"LandLordPAN1", "AAAPL1234C"},
        {"LandLordName1", "Sita Devi"}, {"Rebate87", "0"}, {"OtherIncome", "10000"}, {"GrossSalaryA", "800000"},
        {"ValueOfPerquisitesB", "50000"}, {"ProfitsInLieuOfSalaryC", "0"}, {"80CCF", "0"}, {"Other80C", "0"},
        {"80C", "150000"}, {"80CCC", "0"}, {"80CCD1", "0"}, {"80CCD1B", "0"}, {"80CCD2", "0"}, {"80D", "25000"},
        {"80E", "0"}, {"80G", "0"}, {"80TTA", "0"}, {"TravelConcession", "0"}, {"Gratuity", "0"},
        {"CommutedValuePension", "0"}, {"LeaveEncashment", "0"}, {"HRA", "52400"}, {"AmtOtherExemption", "0"},
        {"Other_Gross", "0"}, {"Other_Qualifying", "0"}, {"80C_Gross", "160000"}, {"80CCC_Gross", "0"},
        {"80CCD1_Gross", "0"}, {"80CCD1B_Gross", "0"}, {"80CCD2_Gross", "0"}, {"80D_Gross", "25000"}, {"80E_Gross", "0"},
        {"80G_Gross", "0"}, {"80G_Qualifying", "0"}, {"80TTA_Gross", "0"}, {"80TTA_Qualifying", "0"}};
    for (const char* group : {"LandLordPAN", "LandLordName", "LenderPAN", "LenderName"})
        for (int n = 1; n <= 4; ++n)
            if (!set.contains(QString::fromLatin1(group) + QString::number(n)))
                set.insert(QString::fromLatin1(group) + QString::number(n), QString());
    if (firstYear >= 2020)
        set.insert(QStringLiteral("NewTaxRegime"), QStringLiteral("Y"));
    if (firstYear >= 2023)
        set.insert(QStringLiteral("OtherSplAllowance"), QStringLiteral("0"));
    return NullRow(db, set);
}

#define COMPARE_ROW(actual, expected)                                                      \
    do {                                                                                   \
        QString why_;                                                                      \
        if (!mendora::test::SameRow((actual), (expected), &why_))                          \
            QFAIL(qPrintable(why_));                                                       \
    } while (false)

} // namespace mendora::test
