// The steps of the PAN editor (deductee-PAN mode) on a Form 26Q whose every deductee row is a party
// of its own, each counted apart by callgrind:
//   opening   the window built, shown and its first screen painted
//   jump      the list's scroll bar dragged to its middle or its end, that screen painted
//   search    a search that finds 100 parties typed and pressed, its screen painted
//   clearing  the search box emptied and pressed again (every party listed), painted
//   click     a click on a party of the first screen (after a click on another), its rows shown and
//             the window painted
//   save      a new PAN typed into that party's row and saved, the window painted with its marks
//   save again  the same for another party of the first screen, clicked first
// `steps`: 0 makes the statement only; 1 opens; 2 opens and jumps to the middle, 3 to the end;
// 4 opens, searches and clears the search; 5 opens, clicks and saves, then saves another party.
// Nothing blinks: a box's cursor would paint as the clock goes, not as the steps do.
//   QT_QPA_PLATFORM=offscreen bench_pan_open [parties [steps [ms | grown]]]
// (`ms`: the window stays shown that long after the steps, to be looked at on a screen.)
// With "grown", 10,000 parties are first added in one name range, the middle of the list, each
// stored as the editors store an added deductee's row (the party counts kept as each is stored):
// the opening after them and the jump to the middle (a screen of that range) against a run without.
//   valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file=/tmp/pan.%p bench_pan_open 1000000 3
// Instructions are counted from the opening on, each step zeroed before it and dumped after it
// under its name (the "desc: Trigger: Client Request: …" and "summary:" lines of each part).
// Each step also runs inside a function of its own (Measured…), for --toggle-collect.
#include "FixtureDb.h"
#include "CallgrindMarks.h"
#include "Fakes.h"
#include "TestHome.h"
#include "pan/PanRules.h"
#include "pan/frmPan.h"
#if __has_include("session/PartyBuckets.h")
#include "session/PartyBuckets.h"
#endif
#if __has_include("session/TranRows.h")
#include "platform/Database.h"
#include "session/TranRows.h"
#include "OtherProgram.h"
#endif

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTimer>
#include <QTableView>
#include <QTest>
#include <cstdio>
#include <memory>
#include <string_view>

using namespace mendora;
using namespace mendora::test;

namespace {

QAbstractItemView* List(QWidget& w) { return w.findChild<QAbstractItemView*>(QStringLiteral("lstDeductee")); }

void Painted()
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

QString Top(QWidget& w)
{
    const QModelIndex top = List(w)->indexAt(QPoint(1, 1));
    return QStringLiteral("%1 rows, row %2 at the top: %3")
        .arg(List(w)->model()->rowCount())
        .arg(top.row())
        .arg(top.data().toString());
}

[[gnu::noinline, gnu::noclone]] std::unique_ptr<frmPan> MeasuredOpening(Session& session)
{
    auto w = std::make_unique<frmPan>(session, PanMode::DeducteePan);
    w->show();
    Painted();
    return w;
}

[[gnu::noinline, gnu::noclone]] void MeasuredJump(frmPan& w, bool toTheEnd)
{
    QScrollBar* bar = List(w)->verticalScrollBar();
    bar->setValue(toTheEnd ? bar->maximum() : bar->maximum() / 2);
    Painted();
}

void Search(frmPan& w, const QString& text)
{
    w.findChild<QLineEdit*>(QStringLiteral("txtValue"))->setText(text);
    w.cmdSearch_Click();
    Painted();
}

[[gnu::noinline, gnu::noclone]] void MeasuredSearch(frmPan& w, const QString& text) { Search(w, text); }

[[gnu::noinline, gnu::noclone]] void MeasuredClearing(frmPan& w) { Search(w, QString()); }

void Click(frmPan& w, int row)
{
    QAbstractItemView* list = List(w);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->model()->index(row, 0)).center());
    Painted();
}

[[gnu::noinline, gnu::noclone]] void MeasuredClick(frmPan& w, int row) { Click(w, row); }

[[gnu::noinline, gnu::noclone]] void MeasuredSave(frmPan& w)
{
    w.cmdModify_Click();
    Painted();
}

// Modify, and the party's first new PAN typed.
QString TypeNewPan(frmPan& w)
{
    w.cmdModify_Click();
    auto* grid = w.findChild<QTableView*>(QStringLiteral("flxDetails"));
    grid->setCurrentIndex(grid->model()->index(0, kColCorrected));
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("txtPAN"));
    QTest::keyClicks(box, QStringLiteral("ABCPA1234F"));
    Painted();
    return box->text();
}

#if __has_include("session/TranRows.h")
// 10,000 parties in the name range just after the middle party's, each row stored by the writer of
// Tran rows as an added deductee's is.
void GrowOneRange(Database& db, qint64 parties)
{
    const QStringList columns = {QStringLiteral("Glcd"), QStringLiteral("Period"), QStringLiteral("DocNo"),
                                 QStringLiteral("DDSrNo"), QStringLiteral("PartyName"), QStringLiteral("Pan")};
    Transaction tr(db);
    const auto statement = TranRowStatement(db, columns);
    for (qint64 k = 0; k < 10000; ++k) {
        const QString docNo = QString::number(parties + 1 + k);
        {
            KeptStatement::Loan q = statement->lend();
            q->bindWhole(0, 1);
            q->bindText(1, QStringLiteral("1"));
            q->bindText(2, docNo);
            q->bindWhole(3, parties + 1 + k);
            q->bindText(4, QStringLiteral("Deductee Number %1 %2").arg(parties / 2, 7, 10, QLatin1Char('0')).arg(k, 5, 10, QLatin1Char('0')));
            q->bindText(5, QStringLiteral("ABCPG%1F").arg(k % 10000, 4, 10, QLatin1Char('0')));
            q.run();
        }
        TranRowStored(db, docNo);
    }
    tr.commit();
}
#endif

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setCursorFlashTime(0);
    const qint64 parties = argc > 1 ? QByteArray(argv[1]).toLongLong() : 1000000;
    const int steps = argc > 2 ? QByteArray(argv[2]).toInt() : 1;
    const bool grown = argc > 3 && QByteArray(argv[3]) == "grown";
    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb fx(home, session, QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
    fx.row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), QStringLiteral("2015-2016")}});
    fx.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("TDSCD"), QStringLiteral("194C")}});
    {
        Transaction tr(fx.db());
        OtherProgram(fx.db()).exec(QStringLiteral(
                         "WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                         " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, DocDt, DocAmt, TdsAmt, TaxAllot,"
                         " IsPanValid, PanChangedCounter, Section)"
                         " SELECT 1, '1', CAST(x AS TEXT), x, 'Deductee Number ' || substr('0000000' || x, -7),"
                         " 'ABCP' || char(65 + x % 26) || substr('0000' || (x % 9973), -4) || 'F',"
                         " '2015-07-15', 105, 10.5, 10.5, 1, 0, '194C' FROM c"),
                     {parties});
        fx.db().exec(QStringLiteral("UPDATE Tran SET PartyRef = 'ABCPZ9999Z' WHERE rowid % 997 = 0"));
#if __has_include("session/PartyBuckets.h")
        // The parties counted, as the PAN editor counts them where it first lists them.
        RecordPartyBuckets(fx.db());
#endif
        tr.commit();
    }
    // Making the record above forgot the tables' columns, which the statement's opening leaves
    // read: read again, so that the first save is measured as a user's is.
    fx.db().columnExists(QStringLiteral("Tran"), QStringLiteral("PartyRef"));
#if __has_include("session/TranRows.h")
    if (grown)
        GrowOneRange(fx.db(), parties);
#endif
    if (steps == 0) {
        std::printf("%lld parties made\n", static_cast<long long>(parties));
        return 0;
    }
    CALLGRIND_START_INSTRUMENTATION;
    QElapsedTimer t;
    t.start();
    CALLGRIND_ZERO_STATS;
    std::unique_ptr<frmPan> w = MeasuredOpening(session);
    CALLGRIND_DUMP_STATS_AT("opening");
    std::printf("opening: %lld ms, %s\n", static_cast<long long>(t.elapsed()), qPrintable(Top(*w)));
    if (steps == 2 || steps == 3) {
        t.restart();
        CALLGRIND_ZERO_STATS;
        MeasuredJump(*w, steps == 3);
        CALLGRIND_DUMP_STATS_AT("jump");
        std::printf("jump to the %s: %lld ms, %s\n", steps == 3 ? "end" : "middle", static_cast<long long>(t.elapsed()),
                    qPrintable(Top(*w)));
    }
    if (steps == 4) {
        // The parties numbered 100 to 199.
        t.restart();
        CALLGRIND_ZERO_STATS;
        MeasuredSearch(*w, QStringLiteral("Number 00001"));
        CALLGRIND_DUMP_STATS_AT("search");
        std::printf("search: %lld ms, %s\n", static_cast<long long>(t.elapsed()), qPrintable(Top(*w)));
        t.restart();
        CALLGRIND_ZERO_STATS;
        MeasuredClearing(*w);
        CALLGRIND_DUMP_STATS_AT("clearing");
        std::printf("clearing: %lld ms, %s\n", static_cast<long long>(t.elapsed()), qPrintable(Top(*w)));
    }
    if (steps == 5) {
        Click(*w, 1);
        t.restart();
        CALLGRIND_ZERO_STATS;
        MeasuredClick(*w, 3);
        CALLGRIND_DUMP_STATS_AT("click");
        std::printf("click: %lld ms, %s, shown: %s\n", static_cast<long long>(t.elapsed()), qPrintable(Top(*w)),
                    qPrintable(w->findChild<QLabel*>(QStringLiteral("lblDeducteeName"))->text()));
        for (const char* save : {"save", "save again"}) {
            if (save != std::string_view("save"))
                Click(*w, 5);
            const QString typed = TypeNewPan(*w);
            t.restart();
            CALLGRIND_ZERO_STATS;
            MeasuredSave(*w);
            CALLGRIND_DUMP_STATS_AT(save);
            std::printf("%s of %s: %lld ms, %s\n", save, qPrintable(typed), static_cast<long long>(t.elapsed()),
                        qPrintable(fakes.messages.texts().value(fakes.messages.texts().size() - 1)));
        }
    }
    if (argc > 3 && !grown) {
        QTimer::singleShot(QByteArray(argv[3]).toInt(), &app, &QApplication::quit);
        app.exec();
    }
    return 0;
}
