#pragma once
// The deductee tests' shared fixture: one statement in a temporary program folder, rows added in
// code, and what the tests read of the editor window (found by object name and property).
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "RefusingDisk.h"
#include "TestHome.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/frmTrans.h"
#include "deductee/frmTransFVU3.h"
#include "platform/DateBox.h"
#include <QTableView>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace mendora::test {

inline QString S(const char* s) { return QString::fromUtf8(s); }

// The default columns of a fixture row with the given ones in their place or added.
inline ColumnValues WithColumns(ColumnValues defaults, const ColumnValues& more)
{
    for (const auto& [column, value] : more) {
        auto it = std::find_if(defaults.begin(), defaults.end(), [&](const auto& d) { return d.first == column; });
        if (it != defaults.end())
            it->second = value;
        else
            defaults.append({column, value});
    }
    return defaults;
}

struct Statement {
    TestHome home;
    FakeServices fakes;
    Session session;
    std::unique_ptr<FixtureDb> fx;

    Statement(const QString& form, const QString& fyText, const QString& quarter)
    {
        fx = std::make_unique<FixtureDb>(home, session, form, fyText, quarter);
        fx->row(S("Parameter"), {{S("Year"), fyText}});
    }
    Database& db() { return fx->db(); }
    // The working database opened again on a disk that takes everything until its room is set
    // (RefusingDisk::setRoom), then refuses as `fault` says.
    std::unique_ptr<RefusingDisk> reopenOnRefusingDisk(RefusingDisk::Fault fault)
    {
        return ReopenOnRefusingDisk(db(), home.path(), fault);
    }

    Statement& challan(const QString& period, const ColumnValues& more = {})
    {
        fx->row(S("Challan"), WithColumns({{S("Period"), period}, {S("TDSCD"), S("194")}, {S("CHLNDT"), QDate(2020, 7, 7)}}, more));
        return *this;
    }
    // A filed row of the challan with the amounts the list shows.
    Statement& tran(const QString& period, int docNo, int serial, const QString& name, double taxAllot,
                    const ColumnValues& more = {})
    {
        ColumnValues v = {{S("Glcd"), 1},
                          {S("Period"), period},
                          {S("DocNo"), QString::number(docNo)},
                          {S("DDSrNo"), serial},
                          {S("PartyName"), name},
                          {S("Pan"), S("ABCPE1234F")},
                          {S("DedDt"), QDate(2020, 7, 15)},
                          {S("DocDt"), QDate(2020, 7, 14)},
                          {S("DocAmt"), taxAllot * 10},
                          {S("GrossAmt"), taxAllot},
                          {S("TdsAmt"), taxAllot},
                          {S("TaxAllot"), taxAllot}};
        fx->row(S("Tran"), WithColumns(v, more));
        return *this;
    }
    // A filed row of challan 1 with every column that the checks of a correction read.
    Statement& fullTran(int docNo, int serial, const QString& name, double taxAllot, const ColumnValues& more = {})
    {
        ColumnValues v = {{S("Glcd"), 1},           {S("Period"), S("1")},           {S("DocNo"), QString::number(docNo)},
                          {S("DDSrNo"), serial},    {S("PartyName"), name},          {S("Pan"), S("ABCPE1234F")},
                          {S("Status"), 1},         {S("DedDt"), QDate(2020, 8, 10)}, {S("DocDt"), QDate(2020, 8, 10)},
                          {S("DocAmt"), taxAllot * 10}, {S("GrossAmt"), taxAllot}, {S("TdsAmt"), taxAllot},
                          {S("TaxAllot"), taxAllot}, {S("TdsRate"), 10},          {S("Section"), S("194")}};
        fx->row(S("Tran"), WithColumns(v, more));
        return *this;
    }
    Statement& rtran(const QString& period, int docNo, int serial, const QString& mode, const ColumnValues& more = {})
    {
        ColumnValues v = {{S("Glcd"), 1}, {S("Period"), period}, {S("DocNo"), QString::number(docNo)},
                          {S("DDSrNo"), serial}, {S("Mode"), mode}};
        fx->row(S("RTran"), WithColumns(v, more));
        return *this;
    }

    // Selected columns of a table as "a|b|c" lines in a fixed order.
    QStringList dump(const QString& sql)
    {
        QStringList out;
        RowCursor q(db(), sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.value(i).isNull() ? S("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList tranRows() { return dump(S("SELECT DocNo, DDSrNo, PartyName, DedDt FROM Tran ORDER BY CAST(DocNo AS INTEGER)")); }
    QStringList rtranRows()
    {
        return dump(S("SELECT DocNo, DDSrNo, Mode, Status, PartyName, Pan, PanRef, DocAmt, DocDt, DedDt, GrossAmt, SurAmt, EduCess,"
                      " TdsAmt, TaxAllot, TdsRate, PaidCr, SplSection, RSection, RCertNo FROM RTran"
                      " ORDER BY CAST(DocNo AS INTEGER)"));
    }
};

// ---- the editor as a test sees it ------------------------------------------------------------------

inline DeducteeListModel* listModel(QWidget* w)
{
    auto* m = qobject_cast<DeducteeListModel*>(child<QTableView>(w, "lstDeductee")->model());
    if (!m) qFatal("lstDeductee has no deductee model");
    return m;
}

// A click on row `row` of the deductee list.
inline void showRow(QWidget* w, int row)
{
    child<QTableView>(w, "lstDeductee")->setCurrentIndex(listModel(w)->index(row, 0));
}

// The challan of the selected line of the challan list.
inline QString selectedChallan(QWidget* w)
{
    QTreeWidgetItem* item = child<QTreeWidget>(w, "lstChallan")->currentItem();
    return item ? item->text(0) : QString();
}

inline frmTransFVU3::EditState editState(const frmTransFVU3& w)
{
    return w.property("editState").value<frmTransFVU3::EditState>();
}

inline Money oldTaxDeposited(const frmTransFVU3& w) { return w.property("oldTaxDeposited").value<Money>(); }

// ---- a correction in the editor ------------------------------------------------------------------

// The editor of the statement's first year (up to 2009 the older one), shown and active.
inline std::unique_ptr<QDialog> ShowEditor(Statement& s, int firstYear)
{
    std::unique_ptr<QDialog> w;
    if (firstYear < 2010)
        w = std::make_unique<frmTrans>(s.session);
    else
        w = std::make_unique<frmTransFVU3>(s.session);
    w->show();
    w->activateWindow();
    if (!QTest::qWaitForWindowActive(w.get()))
        qFatal("the deductee editor did not become active");
    return w;
}

// A challan of 100000 in the first year's second quarter with one filed row (serial 1, DocNo 10).
inline std::unique_ptr<Statement> LargeChallanStatement(int firstYear)
{
    auto s = std::make_unique<Statement>(S("26Q"), QStringLiteral("%1-%2").arg(firstYear).arg(firstYear + 1), S("Q2"));
    const QDate date(firstYear, 8, 10);
    s->challan(S("1"), {{S("TdsAmt"), 100000}, {S("CHLNDT"), date}});
    s->tran(S("1"), 10, 1, S("Filed"), 100, {{S("DocDt"), date}, {S("DedDt"), date}, {S("Status"), 1}, {S("TdsRate"), 10}});
    return s;
}

// The boxes a new row needs (adding) and the amounts of a correction, with values the checks
// pass: 500 tax on 5000 at 10, deposited.
inline void FillCorrection(QWidget* w, int firstYear, bool adding)
{
    if (adding) {
        QTest::keyClicks(box(w, "txtRPan"), S("abcpz9876k"));
        choose(w, "cmbRCode", S("1"));
        QTest::keyClicks(child<QWidget>(w, "txtRCoName"), S("New party"));
        child<DateBox>(w, "mskRPayDate")->setDate(QDate(firstYear, 8, 15));
        child<DateBox>(w, "mskRDEDDate")->setDate(QDate(firstYear, 8, 15));
        if (firstYear >= 2010)
            choose(w, "cmbTdsCode(1)", S("194"));
    }
    if (firstYear < 2010)
        choose(w, "cmbRBookEntry", S("Y"));
    QTest::keyClicks(box(w, "txtRGross"), S("5000"));
    QTest::keyClicks(box(w, "txtRRate"), S("10"));
    QTest::keyClicks(box(w, "txtRTds"), S("500"));
    QTest::keyClicks(box(w, "txtRPaid"), S("500"));
}

} // namespace mendora::test
