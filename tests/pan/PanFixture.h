#pragma once
// A working database for the PAN and reason editor: deductee rows of parties, their corrections,
// challans and salary records, added in a few calls.
#include "Fakes.h"
#include "FixtureDb.h"
#include "RefusingDisk.h"
#include "TestHome.h"
#include "pan/PanSources.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "OtherProgram.h"
#include <memory>

namespace mendora::test {

// The name of the n-th party AddParties makes (from 1), in the list's order.
inline QString PartyName(qint64 n)
{
    return QStringLiteral("PARTY %1 OF A STATEMENT WHOSE NAMES ARE LONG ENOUGH TO FILL PAGES").arg(n, 6, 10, QLatin1Char('0'));
}

struct PanStatement {
    TestHome home;
    FakeServices fakes;
    Session session;
    std::unique_ptr<FixtureDb> fx;

    PanStatement(const QString& form, const QString& fyText, const QString& quarter = QStringLiteral("Q4"))
    {
        fx = std::make_unique<FixtureDb>(home, session, form, fyText, quarter);
        fx->row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), fyText}});
    }
    Database& db() { return fx->db(); }
    StatementPeriod period() const { return session.period(); }

    // The working database opened again on a disk that refuses (see ReopenOnRefusingDisk).
    std::unique_ptr<RefusingDisk> reopenOnRefusingDisk(RefusingDisk::Fault fault)
    {
        return ReopenOnRefusingDisk(db(), home.path(), fault);
    }

    static ColumnValues merged(ColumnValues v, const ColumnValues& more)
    {
        for (const auto& m : more) {
            bool replaced = false;
            for (auto& c : v)
                if (c.first.compare(m.first, Qt::CaseInsensitive) == 0) { c.second = m.second; replaced = true; }
            if (!replaced) v.append(m);
        }
        return v;
    }

    // A filed deductee row of challan "1"; `more` adds or replaces columns.
    void tran(const QString& docNo, const QString& name, const QVariant& pan, const ColumnValues& more = {})
    {
        fx->row(QStringLiteral("Tran"),
                merged({{"Glcd", 1}, {"Period", "1"}, {"DocNo", docNo}, {"DDSrNo", docNo.toInt()},
                        {"PartyName", name}, {"Pan", pan}, {"DocDt", QDate(2015, 6, 10)},
                        {"DocAmt", 1000 * docNo.toInt()}, {"IsPanValid", true}, {"PanChangedCounter", 0},
                        {"Section", "94C"}},
                       more));
    }
    void rtran(const QString& docNo, const QString& mode, const ColumnValues& more = {})
    {
        ColumnValues v = {{"Glcd", 1}, {"Period", "1"}, {"DocNo", docNo}, {"DDSrNo", docNo.toInt()}, {"Mode", mode}};
        v.append(more);
        fx->row(QStringLiteral("RTran"), v);
    }
    void challan(const QString& period, const QString& section)
    {
        fx->row(QStringLiteral("Challan"), {{"Period", period}, {"TDSCD", section}});
    }
    // A salary record (Form 24Q); the Salary table of the year is made with the first one.
    void salary(int recNo, const QString& name, const QVariant& pan, const ColumnValues& more = {})
    {
        if (!db().tableExists(QStringLiteral("Salary"))) {
            EnsureSalaryTable(session);
            db().invalidateSchema();
        }
        fx->row(QStringLiteral("Salary"),
                merged({{"SalRecNo", recNo}, {"LineNo", recNo}, {"EmpName", name}, {"EmpPan", pan},
                        {"EmpFromDate", QDate(2023, 4, 1)}, {"GrossTotIncome", 500000 + recNo},
                        {"IsPanValid", true}, {"PanChangedCounter", 0}},
                       more));
    }

    // Selected columns as "a|b|c" lines, "<null>" for Null.
    QStringList dump(const QString& sql, const QVariantList& binds = {})
    {
        QStringList out;
        RowCursor q(db(), sql, binds);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.columnCount(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    QStringList partyRefs() { return dump(QStringLiteral("SELECT DocNo, PartyRef FROM Tran ORDER BY rowid")); }
    QStringList rtranRows()
    {
        return dump(QStringLiteral("SELECT DocNo, Glcd, Period, DDSrNo, Mode, PaidCr, SplSection, RSection, RCertNo"
                                   " FROM RTran ORDER BY rowid"));
    }

    // The first list item with this name.
    PartyItem party(PanMode mode, const QString& name)
    {
        PartyList list(db(), mode);
        list.fill();
        for (qint64 i = 0; i < list.count(); ++i)
            if (list.at(i).name == name)
                return list.at(i);
        qFatal("no party %s", qPrintable(name));
        return {};
    }
};

// `n` parties of one deductee row each, stored in an order of their own.
inline void AddParties(PanStatement& st, qint64 n)
{
    OtherProgram(st.db()).exec(QStringLiteral("WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < ?)"
                                " INSERT INTO Tran (Glcd, Period, DocNo, DDSrNo, PartyName, Pan, IsPanValid, PanChangedCounter)"
                                " SELECT 1, '1', CAST(x AS TEXT), x, 'PARTY ' || substr('000000' || ((x * 7) % ? + 1), -6)"
                                " || ' OF A STATEMENT WHOSE NAMES ARE LONG ENOUGH TO FILL PAGES',"
                                " 'AAACB' || substr('0000' || (x % 9973), -4) || 'C', 1, 0 FROM c"),
                 {n, n});
}

} // namespace mendora::test
