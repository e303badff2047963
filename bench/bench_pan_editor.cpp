// Times the PAN and reason editor on a Form 26Q of 1,000,000 deductee rows: opening it in the
// deductee-PAN and the reasons mode (target: under 2 s each), then a party of 100,000 rows, the
// end of the party list, a search, a save that repeats a new PAN over the big party, and the first
// opening on a working database that lacks the party index. Run
// offscreen:
//   QT_QPA_PLATFORM=offscreen build/release/bench/bench_pan_editor [rows]
#include "FixtureDb.h"
#include "Fakes.h"
#include "TestHome.h"
#include "pan/PanModels.h"
#include "pan/frmPan.h"
#include "OtherProgram.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <cstdio>

using namespace mendora;
using namespace mendora::test;

namespace {

// Starts true and becomes false once any step with a limit reaches it; main returns 1 in that
// case.
bool g_ok = true;

void Report(const char* what, qint64 ms, qint64 limit)
{
    // A limit of zero or less means the step is only timed: it prints with no verdict and can
    // never fail the run. For example, 2100 ms against 2000 prints OVER and clears g_ok.
    const bool ok = limit <= 0 || ms < limit;
    std::printf("%-44s %6lld ms %s\n", what, static_cast<long long>(ms), limit <= 0 ? "" : ok ? "ok" : "OVER");
    g_ok = g_ok && ok;
}

// Shows the window and lets it paint its first screen.
void ShowAndPaint(QWidget& w)
{
    w.show();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // The optional first argument is the number of Tran rows; text that is not a number gives zero
    // rows.
    const qint64 rows = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    // A tenth of the rows, capped at 100,000: the default 1,000,000 rows give 100,000, and 500,000
    // rows give 50,000. The insert below gives BIG PARTY every tenth row up to bigParty * 10, so
    // it gets exactly bigParty rows when rows is a multiple of ten.
    const qint64 bigParty = qMin<qint64>(100000, rows / 10);
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
    fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), QStringLiteral("2015-2016")}});
    // The single challan's period and section match the '1' and '194C' written into every Tran row
    // below.
    fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("TDSCD"), QStringLiteral("194C")}});

    QElapsedTimer t;
    t.start();
    {
        Transaction tr(fx.db());
        // Every tenth of the first rows belongs to one big party; the others to about 300,000 parties.
        OtherProgram(fx.db()).exec(QStringLiteral(
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                         " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, DocDt, DocAmt, TdsAmt, TaxAllot,"
                         " IsPanValid, PanChangedCounter, Section)"
                         " SELECT 1, '1', CAST(x AS TEXT), x,"
                         " CASE WHEN x % 10 = 0 AND x <= ? * 10 THEN 'BIG PARTY' ELSE 'Deductee Number ' || substr('000000' || (x % 300007), -6) END,"
                         " CASE WHEN x % 10 = 0 AND x <= ? * 10 THEN 'AAACB0000C' ELSE 'ABCP' || char(65 + (x % 300007) % 26) || substr('0000' || ((x % 300007) % 9973), -4) || 'F' END,"
                         " '2015-07-15', x * 10.5, x * 1.05, x * 1.05, x % 7 <> 0, x % 3, '194C' FROM c"),
                     {rows, bigParty, bigParty});
        // Sets a PartyRef on every 997th row, about 1,003 rows out of 1,000,000.
        fx.db().exec(QStringLiteral("UPDATE Tran SET PartyRef = 'ABCPZ9999Z' WHERE rowid % 997 = 0"));
        // Adds an RTran row with the keys of every 991st Tran row, about 1,009 rows out of
        // 1,000,000.
        fx.db().exec(QStringLiteral("INSERT INTO RTran (Glcd, Period, DocNo, DDSrNo, Mode, SplSection)"
                                    " SELECT Glcd, Period, DocNo, DDSrNo, 'U', 'B' FROM Tran WHERE rowid % 991 = 0"));
        tr.commit();
    }
    // This time is counted from before the fixture rows were added, so it includes the inserts and
    // the commit.
    std::printf("generated %lld rows (%lld in the big party) in %lld ms\n", static_cast<long long>(rows),
                static_cast<long long>(bigParty), static_cast<long long>(t.elapsed()));

    {
        t.restart();
        frmPan w(session, PanMode::DeducteePan);
        ShowAndPaint(w);
        Report("open, deductee PANs", t.elapsed(), 2000);
        auto* list = w.findChild<QAbstractItemView*>(QStringLiteral("lstDeductee"));
        std::printf("  parties listed: %d\n", list->model()->rowCount());

        // Taken after the first painting, so it is the last party in the opening listing.
        const int last = list->model()->rowCount() - 1;
        t.restart();
        list->scrollToBottom();
        list->setCurrentIndex(list->model()->index(last, 0));
        QCoreApplication::processEvents();
        Report("scroll to the last party and show it", t.elapsed(), 2000);

        // After the search the loop keeps the index of the last listed row whose first column
        // reads BIG PARTY.
        int big = -1;
        w.findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(QStringLiteral("BIG PARTY"));
        t.restart();
        w.cmdSearch_Click();
        QCoreApplication::processEvents();
        Report("search a name", t.elapsed(), 2000);
        for (int i = 0; i < list->model()->rowCount(); ++i)
            if (list->model()->index(i, 0).data().toString() == QLatin1String("BIG PARTY")) big = i;
        t.restart();
        list->setCurrentIndex(list->model()->index(big, 0));
        QCoreApplication::processEvents();
        Report("show the big party", t.elapsed(), 2000);
        // The details grid now holds the rows of the selected big party.
        auto* grid = w.findChild<QTableView*>(QStringLiteral("flxDetails"));
        std::printf("  rows shown: %d\n", grid->model()->rowCount());

        t.restart();
        grid->scrollToBottom();
        QCoreApplication::processEvents();
        Report("scroll to its last row", t.elapsed(), 2000);

        // This first click and the typing that follows are not timed. Only the second click, the
        // one reported as the save, is measured.
        w.cmdModify_Click();
        // The edit starts at the first row's corrected column.
        grid->setCurrentIndex(grid->model()->index(0, kColCorrected));
        QTest::keyClicks(w.findChild<QLineEdit*>(QStringLiteral("txtPAN")), QStringLiteral("AAACB0000D"));
        QTest::keyClick(w.findChild<QLineEdit*>(QStringLiteral("txtPAN")), Qt::Key_F3);
        t.restart();
        w.cmdModify_Click();
        // A limit of zero: the save is reported without a verdict.
        Report("save a PAN repeated over the big party", t.elapsed(), 0);
        // Counts the rows whose PartyRef now holds the typed PAN. It also prints the last message
        // the fake services recorded, or an empty text if none was recorded.
        std::printf("  rows with the new PAN: %s, last message: %s\n",
                    qPrintable(fx.db().scalar(QStringLiteral("SELECT count(*) FROM Tran WHERE PartyRef = 'AAACB0000D'")).toString()),
                    qPrintable(fakes.messages.texts().value(fakes.messages.texts().size() - 1)));
    }
    {
        t.restart();
        frmPan w(session, PanMode::Reasons);
        ShowAndPaint(w);
        Report("open, reasons", t.elapsed(), 2000);
    }
    {
        // A working database made before the party index: the first opening builds it.
        fx.db().exec(QStringLiteral("DROP INDEX idxTranParty"));
        // The timer restarts after the index is dropped, so only the opening is measured.
        t.restart();
        frmPan w(session, PanMode::DeducteePan);
        ShowAndPaint(w);
        Report("first open without the party index", t.elapsed(), 0);
    }
    // The exit status is nonzero if any limited step went over its limit.
    return g_ok ? 0 : 1;
}
