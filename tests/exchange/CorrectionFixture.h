#pragma once
// Fixtures of the correction workbook tests: a statement with three challans and four filed
// deductee rows, and workbooks written in the test from their cells.
#include "FixtureDb.h"
#include "TestHome.h"
#include "platform/WorkbookWriter.h"
#include <QDate>
#include <QMap>
#include <QStringList>
#include <memory>
#include <stdexcept>

namespace mendora::test {

// Cells of one sheet row by column number.
using Cells = QMap<int, QVariant>;

struct SheetContent {
    QString name;
    QMap<int, Cells> rows;   // by row number
};

// The form sheet with its cell G3.
inline SheetContent WelcomeSheet(const QString& g3, const QString& name = QStringLiteral("Welcome"))
{
    SheetContent s{name, {}};
    s.rows[1] = Cells{{1, QStringLiteral("Correction statement")}};
    if (!g3.isNull())
        s.rows[3] = Cells{{7, g3}};
    return s;
}

// A data sheet: headings in row 1, the given rows from row 2 on.
inline SheetContent DeducteeSheet(const QList<Cells>& rows, const QString& name = QStringLiteral("Deductee"))
{
    SheetContent s{name, {}};
    s.rows[1] = Cells{{1, QStringLiteral("Action")}, {2, QStringLiteral("Deductee Sr. No.")}, {3, QStringLiteral("Challan")}};
    for (int k = 0; k < rows.size(); ++k)
        s.rows[2 + k] = rows[k];
    return s;
}

// Writes an .xlsx with the sheets in order; `active` is the sheet in front when it opens.
inline QString WriteWorkbook(const QString& path, const QList<SheetContent>& sheets, int active)
{
    WorkbookWriter out(path);
    for (const SheetContent& sheet : sheets) {
        if (!out.addSheet(sheet.name))
            throw std::runtime_error(out.error().detail.toStdString());
        for (auto row = sheet.rows.cbegin(); row != sheet.rows.cend(); ++row)
            for (auto cell = row->cbegin(); cell != row->cend(); ++cell)
                if (!out.write(row.key(), cell.key(), cell.value()))
                    throw std::runtime_error(out.error().detail.toStdString());
    }
    if (!out.setActiveSheet(active) || !out.close())
        throw std::runtime_error(out.error().detail.toStdString());
    return path;
}

// A statement of 2023-24, quarter 1: challans 1, 3 and 5 (5 without deductees); challan 1 holds
// serials 1 and 2 (line numbers 9 and 150), challan 3 serials 11 and 12 (line numbers 20, 21).
class CorrectionStatement {
public:
    CorrectionStatement(const QString& form, const QString& fyText = QStringLiteral("2023-2024"),
                        const QString& quarter = QStringLiteral("Q1"))
    {
        fx = std::make_unique<FixtureDb>(home, session, form, fyText, quarter);
        fx->row(QStringLiteral("Parameter"), {{QStringLiteral("Year"), fyText}});
        for (const char* challan : {"1", "3", "5"})
            fx->row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QString::fromLatin1(challan)}});
        filed(QStringLiteral("1"), 1, QStringLiteral("9"), QStringLiteral("Filed One"));
        filed(QStringLiteral("1"), 2, QStringLiteral("150"), QStringLiteral("Filed Two"));
        filed(QStringLiteral("3"), 11, QStringLiteral("20"), QStringLiteral("Filed Eleven"));
        filed(QStringLiteral("3"), 12, QStringLiteral("21"), QStringLiteral("Filed Twelve"));
    }
    Database& db() { return fx->db(); }
    QString workbook(const QList<SheetContent>& sheets, int active, const QString& name = QStringLiteral("corrections.xlsx"))
    {
        return WriteWorkbook(home.file(name), sheets, active);
    }
    // A workbook of one data sheet, with or without the form sheet before it.
    QString rows(const QList<Cells>& rows, const QString& welcomeG3 = QString())
    {
        if (welcomeG3.isNull())
            return workbook({DeducteeSheet(rows)}, 0);
        return workbook({WelcomeSheet(welcomeG3), DeducteeSheet(rows)}, 1);
    }

    TestHome home;
    Session session;
    std::unique_ptr<FixtureDb> fx;

private:
    void filed(const QString& challan, int serial, const QString& docNo, const QString& name)
    {
        fx->row(QStringLiteral("Tran"),
                {{QStringLiteral("Glcd"), 1}, {QStringLiteral("Period"), challan}, {QStringLiteral("DocNo"), docNo},
                 {QStringLiteral("DDSrNo"), serial}, {QStringLiteral("Status"), 1}, {QStringLiteral("PartyName"), name},
                 {QStringLiteral("Pan"), QStringLiteral("ABCPE1234F")}, {QStringLiteral("DocAmt"), 1000},
                 {QStringLiteral("DocDt"), QDate(2023, 4, 5)}, {QStringLiteral("DedDt"), QDate(2023, 4, 5)},
                 {QStringLiteral("GrossAmt"), 100}, {QStringLiteral("TdsAmt"), 100}, {QStringLiteral("TaxAllot"), 100},
                 {QStringLiteral("TdsRate"), 10}});
    }
};

// A table's rows in the given order as "column=value|..." with the Null columns left out, so that
// a line shows every column a row holds.
inline QStringList Filled(Database& db, const QString& table, const QString& orderBy = QStringLiteral("CAST(Period AS INTEGER), DDSrNo"))
{
    QStringList out;
    for (const QString& line : DumpTable(db, table, orderBy)) {
        QStringList cells;
        for (const QString& cell : line.split(QLatin1Char('|')))
            if (!cell.endsWith(QLatin1String("=<null>")))
                cells.append(cell);
        out.append(cells.join(QLatin1Char('|')));
    }
    return out;
}

} // namespace mendora::test
