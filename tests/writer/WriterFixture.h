/*
 * Builds, in one object, a test home folder, fake services, a session and a fixture database for
 * the correction statement writer, then sets the session values the writer reads. Tests add rows
 * through deductor, challan, tran, nameCorrected and salary. Each of these fills default columns
 * and hands them to FixtureDb::row, and merged lets a test replace any default by column name.
 * linesOf then picks written lines by their record type.
 */
#pragma once
// A working database for the correction statement writer: deductor, challans, deductee rows and
// salary rows added in a few calls, with the hub's hand-over variables set.
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "platform/TextFile.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "writer/WriterState.h"
#include <QDate>
#include <memory>

namespace mendora::test {

// Members are declared in the order they are built: fx is made in the constructor body from home
// and s, and, being declared last, it is destroyed before them.
struct WriterFixture {
    TestHome home;
    FakeServices fakes;
    Session s;
    std::unique_ptr<FixtureDb> fx;

    explicit WriterFixture(const QString& form = QStringLiteral("26Q"), const QString& fy = QStringLiteral("2023-2024"),
                           const QString& quarter = QStringLiteral("Q3"))
    {
        fx = std::make_unique<FixtureDb>(home, s, form, fy, quarter);
        s.g_RRRNo = QStringLiteral("123456789012345");
        s.g_FileCreationDate = QDate(2024, 1, 15);
        s.g_ConsolidatedFileRef = QStringLiteral("CONSREF01");
        s.g_NewFileLayout = true;
    }
    Database& db() { return fx->db(); }

    // Replaces the value of every pair in v whose name matches a change, ignoring case, and
    // appends changes that match none. For example, {"CONAME","X"} replaces the "coname" default,
    // while {"vAvoMode","M"} is added at the end.
    static ColumnValues merged(ColumnValues v, const ColumnValues& changes)
    {
        for (const auto& c : changes) {
            bool replaced = false;
            for (auto& d : v)
                if (d.first.compare(c.first, Qt::CaseInsensitive) == 0) { d.second = c.second; replaced = true; }
            if (!replaced) v.append(c);
        }
        return v;
    }

    // A deductor row; later values of `changes` replace the defaults.
    void deductor(const QString& table, const ColumnValues& changes = {})
    {
        // Several defaults are stored untidy. The expected header in tst_createfile shows how they
        // are written: the TAN upper-cased, state 5 as 05, pin 40001 as 040001, " 0 22 " as 022
        // and the person as A. K SHARMA.
        ColumnValues v{{"tan", "muma12345b"}, {"coname", "A.B. (India) Ltd"}, {"branch", " Head Office "},
                       {"add1", "1 Main Road"}, {"add2", "Fort"}, {"add3", ""}, {"add4", ""}, {"add5", "Mumbai"},
                       {"state", "5"}, {"pin", "40001"}, {"Coemailid", "ab@ab.in"}, {"Costdcode", " 0 22 "},
                       {"Cotelno", "2345 6789"}, {"Status", "K"}, {"pan", "aaaca1234b"}, {"person", "a. (k) sharma"},
                       {"desig", "Director"}, {"padd1", "Flat 2"}, {"padd5", "Pune"}, {"pstate", "27"},
                       {"ppin", "411001"}, {"pemailid", "ks@ab.in"}, {"PMobileNo", "9876543210"}, {"pstdcode", "020"},
                       {"ptelno", "2345678"}, {"StateGovt", "27"}, {"PAOCode", "PAO1"}, {"DDOCode", "DDO1"},
                       {"Ministry", "12"}, {"OtherMinistry", ""}, {"TANRegNo", "ABCPS1234K"}, {"PAORegNo", "PR1"},
                       {"DDORegNo", "DR1"}, {"AINNo", "1234567"}, {"DedSTDNoAlt", "022"}, {"DedTelNoAlt", "1111"},
                       {"DedEmailAlt", "alt@ab.in"}, {"ResPerSTDNoAlt", "020"}, {"ResPerTelNoAlt", "2222"},
                       {"ResPerEmailAlt", "ralt@ab.in"}, {"GSTN", "27AAACA1234B1Z5"}};
        fx->row(table, merged(v, changes));
    }

    // A filed challan of 1000 tax, 10 interest, 5 others and 100 fees, paid in a bank.
    void challan(const QString& table, const QString& period, const ColumnValues& changes = {})
    {
        // The challan number and voucher follow the period: period 2 gives CHALLAN "021" and
        // TVOUCHER "TV2". The filed total with fees is 1000 + 0 + 0 + 10 + 5 + 100 = 1115, the
        // 1115.00 the tests read.
        ColumnValues v{{"Period", period}, {"TDSCD", "200"}, {"CHALLAN", "0" + period + "1"}, {"TVOUCHER", "TV" + period},
                       {"BSRCode", "0510001"}, {"CHLNDT", QDate(2023, 11, 7)}, {"TdsAmt", 1000.0}, {"TDSSUR", 0.0},
                       {"EduCess", 0.0}, {"TDSINT", 10.0}, {"TDSOTH", 5.0}, {"Fees", 100.0}, {"CHQNO", 4455.0},
                       {"PAIDBY", "N"}, {"NILChln", "N"}, {"IntAllot", 10.0}, {"OthsAllot", 5.0}, {"MinorHead", "200"}};
        fx->row(table, merged(v, changes));
    }

    // A deductee row of Tran or RTran for one challan period. `more` is appended without merging,
    // so it must not repeat a default column. DDSrNo is docNo as a number, e.g. "3" gives 3.
    void tran(const QString& table, const QString& period, const QString& docNo, const ColumnValues& more = {})
    {
        ColumnValues v{{"Period", period}, {"DocNo", docNo}, {"DDSrNo", docNo.toInt()}, {"PartyName", "PARTY " + docNo},
                       {"Pan", "AAAPA1234A"}};
        v.append(more);
        fx->row(table, v);
    }

    // The filed deductor (`deductorChanges` on the defaults), challan 1 and its deductee row 3,
    // corrected to the name `partyName`: the writer writes one batch of it.
    void nameCorrected(const QString& partyName = QStringLiteral("B"), const ColumnValues& deductorChanges = {})
    {
        deductor(QStringLiteral("Parameter"), deductorChanges);
        challan(QStringLiteral("Challan"), QStringLiteral("1"));
        tran(QStringLiteral("Tran"), QStringLiteral("1"), QStringLiteral("3"));
        // The corrected row gives only the name; its other columns are left Null.
        fx->row(QStringLiteral("RTran"), {{"Period", "1"}, {"DocNo", "3"}, {"DDSrNo", 3}, {"Mode", "U"}, {"PartyName", partyName}});
    }

    // The Salary table of Form 24Q, as the shell creates it for the statement's year.
    void salaryTable()
    {
        EnsureSalaryTable(s);
        // The schema cache is dropped after the table is made, so later inserts into Salary see
        // its columns.
        db().invalidateSchema();
    }

    void salary(int recNo, const QVariant& mode, const QVariant& newPan, double grossTotal = 0)
    {
        // LineNo repeats recNo, and the employee PAN and name are built from it: recNo 1 gives
        // AAAPE0001E and EMP 1.
        fx->row(QStringLiteral("Salary"), {{"SalRecNo", recNo}, {"LineNo", recNo}, {"Mode", mode}, {"NewPan", newPan},
                                           {"EmpPan", "AAAPE000" + QString::number(recNo) + "E"},
                                           {"EmpName", "EMP " + QString::number(recNo)}, {"GrossTotIncome", grossTotal}});
    }
};

// Lines of one record type.
inline QStringList linesOf(const QStringList& lines, const QString& type)
{
    QStringList out;
    for (const QString& l : lines)
        if (l.section(QLatin1Char('^'), 1, 1) == type) out << l;
    return out;
}

} // namespace mendora::test
