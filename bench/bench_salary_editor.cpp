// Times the salary editor from 2018-19 on a Form 24Q statement of 50,000 salary records: opening
// it (the list drawn), loading a record, and saving a new one with the list read again.
// Target: under 1 s each. Run offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_salary_editor [records]
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "salary/SalaryListModel.h"
#include "salary/frmSalary1819.h"
#include "session/SchemaUpgrades.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

// The exit status is 0 only when all three timed steps stayed under 1000 ms and 1 otherwise;
// generating the records and printing the row counts are timed or printed but never held to that
// limit.
int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // toLongLong yields 0 for text that is not a number, so an argument such as "abc" makes an
    // empty statement and the mid-list row becomes 0.
    const qint64 records = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50000;
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
    EnsureSalaryTable(session);
    RunOpeningList(session);
    session.g_WorkDb.invalidateSchema();
    QElapsedTimer t;
    t.start();
    // The recursive CTE counts x from 1 to `records`, one Salary row each: LineNo is x*4+2 (6, 10,
    // 14, …), and the CASE without ELSE leaves Mode NULL except on every thousandth record (50
    // rows at the default 50,000). "80C" is quoted because the name starts with a digit.
    fx.db().exec(QStringLiteral(
                     "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                     " INSERT INTO Salary (LineNo, RecType, BatchNo, SalRecNo, Mode, EmpPan, EmpName, EmpCategory,"
                     " EmpFromDate, EmpToDate, TolSalary, GrossTotIncome, TotTaxIncome, IncomeTax, GrossSalaryA, HRA,"
                     " \"80C\", \"80C_Gross\", NewTaxRegime)"
                     " SELECT x * 4 + 2, 'SD', 1, x, CASE WHEN x % 1000 = 0 THEN 'D' END, 'ABCPE1234F',"
                     " 'Employee number ' || x, 'W', '2023-04-01', '2024-03-31', 900000, 800000, 650000, 40000,"
                     " 900000, 100000, 150000, 160000, 'Y' FROM c"),
                 {records});
    std::printf("generated %lld salary records in %lld ms\n", static_cast<long long>(records),
                static_cast<long long>(t.elapsed()));

    bool ok = true;
    // A step of exactly 1000 ms counts as over, and once any step fails `ok` stays false.
    auto report = [&ok](const char* what, qint64 ms) {
        std::printf("%-32s %6lld ms %s\n", what, static_cast<long long>(ms), ms < 1000 ? "ok" : "OVER 1 s");
        ok = ok && ms < 1000;
    };

    // The clock restarts right before construction, so the time covers building, showing and the
    // one event pass that draws the list.
    t.restart();
    frmSalary1819 w(session);
    w.show();
    QCoreApplication::processEvents();
    report("open with the list drawn", t.elapsed());
    std::printf("  rows listed: %d\n", w.listModel()->rowCount());

    // Half the generated count, e.g. 25000 of 50000, cast to int for the row index.
    const int middle = int(records / 2);
    t.restart();
    w.clickListRow(middle);
    QCoreApplication::processEvents();
    report("load a record mid-list", t.elapsed());
    std::printf("  loaded: %s\n", qPrintable(w.findChild<QLineEdit*>(QStringLiteral("txtEmpName"))->text()));

    // cmdAdd is clicked twice: this first, untimed click comes before the boxes are filled, and
    // only the second click at the end is timed.
    w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    for (const auto& [box, value] : QList<QPair<const char*, const char*>>{
             {"txtEmpPan", "AAAPE3333E"}, {"txtEmpName", "NEW EMPLOYEE"}, {"mskFromDate", "01/04/2023"},
             {"mskToDate", "31/03/2024"}}) {
        auto* edit = w.findChild<QLineEdit*>(QString::fromLatin1(box));
        edit->setText(QString::fromLatin1(value));
        // setText does not emit textEdited in Qt, so the signal is emitted by hand to reach
        // whatever listens for a user's typing.
        Q_EMIT edit->textEdited(edit->text());
    }
    auto* category = w.findChild<QComboBox*>(QStringLiteral("cmbCategory"));
    category->setCurrentIndex(0);
    t.restart();
    w.findChild<QPushButton*>(QStringLiteral("cmdAdd"))->click();
    QCoreApplication::processEvents();
    report("save a new record, list again", t.elapsed());
    // Every message the fake services collected is printed on one line, joined by " | ".
    std::printf("  rows listed: %d, messages: %s\n", w.listModel()->rowCount(),
                qPrintable(fakes.messages.texts().join(QStringLiteral(" | "))));
    return ok ? 0 : 1;
}
