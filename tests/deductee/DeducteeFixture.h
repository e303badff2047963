#pragma once
// The deductee tests' shared fixture: one statement in a temporary program folder, rows added in
// code, and what the tests read of the editor window (found by object name and property).
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/frmTransFVU3.h"
#include <QTableView>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTreeView>
#include <QTreeWidget>
#include <QtTest>
#include <algorithm>
#include <memory>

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
        QSqlQuery q = db().exec(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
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

} // namespace mendora::test
