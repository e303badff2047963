// Every FieldRow table of the program sets only what the form that takes it reads: a setting on the
// wrong kind of row, or in a frame the form does not have, would silently do nothing.
#include "challan/ChallanScreen.h"
#include "deductee/DeducteeScreen.h"
#include "deductee/OlderDeducteeScreen.h"
#include "deductor/DeductorScreen.h"
#include "salary/SalaryFields.h"
#include "salary/frmSalary.h"
#include "salary/frmSalary1314.h"
#include "salary/frmSalary1819.h"

#include <QtTest>
#include <vector>

using namespace mendora;

namespace {

// The two layouts a table can be meant for, each reading its own set of settings for a given kind
// of box.
enum class Form { FiledBesideCorrected, OneColumn };

// One case of the check: the rows of a table and the form they go on; frames is filled and checked
// only for one-column forms.
struct Table {
    QString name;
    Form form;
    std::vector<FieldRow> rows;
    QStringList frames;   // a one-column form's frames
};

// Flattens several tables into one list, keeping table order and row order.
std::vector<FieldRow> rowsOf(const FieldTables& tables)
{
    std::vector<FieldRow> rows;
    for (const FieldTable& t : tables)
        rows.insert(rows.end(), t.begin(), t.end());
    return rows;
}

// Collects each frame's name, read as Latin-1, in frame order.
QStringList frameNames(FieldFrames frames)
{
    QStringList names;
    for (const FieldFrame& f : frames)
        names << QLatin1String(f.name);
    return names;
}

// Builds a one-column case from a table and the frames of its form.
Table oneColumn(const QString& name, FieldTable rows, FieldFrames frames)
{
    return {name, Form::OneColumn, std::vector<FieldRow>(rows.begin(), rows.end()), frameNames(frames)};
}

// What the form of the table would not do with each row: the settings it ignores, a frame it has not.
QStringList Ignored(const Table& table)
{
    QStringList out;
    for (const FieldRow& row : table.rows) {
        // A row is named by its corrected box, or by its filed box when the corrected one is null.
        const QString box = QLatin1String(row.correctedBox ? row.correctedBox : row.filedBox);
        // What a row may set depends on the form and on the kind of its corrected box.
        const FieldSettings read = table.form == Form::OneColumn ? OneColumnSettings(row.correctedKind)
                                                                 : FiledBesideCorrectedSettings(row.correctedKind);
        // Masking with the complement leaves just the settings the form does not read; the
        // if-initializer computes them and tests for any. For example, a list row on one column
        // that sets keys and emptyToZero reports "t cmbA: keys, emptyToZero".
        if (const FieldSettings ignored = SettingsOf(row) & ~read)
            out << QStringLiteral("%1 %2: %3").arg(table.name, box, SettingNames(ignored));
        // The frame check applies to one-column forms only; a row can therefore yield two
        // findings.
        if (table.form == Form::OneColumn && !table.frames.contains(QLatin1String(row.frame)))
            out << QStringLiteral("%1 %2: no frame %3").arg(table.name, box, QLatin1String(row.frame));
    }
    return out;
}

// Each salary generation's editor layout supplies its frames; From1819 breaks out of the switch,
// so it and any value outside the three cases both take the newest layout.
QList<FieldFrame> salaryFrames(SalaryGeneration generation)
{
    switch (generation) {
    case SalaryGeneration::Upto1213: return frmSalary::layout().frames;
    case SalaryGeneration::From1314: return frmSalary1314::layout().frames;
    case SalaryGeneration::From1819: break;
    }
    return frmSalary1819::layout().frames;
}

} // namespace

// Registers Table with the meta-type system, which QTest::addColumn<Table> and QFETCH need.
Q_DECLARE_METATYPE(Table)

class TstFieldTables : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void setsOnlyWhatItsFormReads_data()
    {
        QTest::addColumn<Table>("table");
        // The table's name is the row tag.
        const auto add = [](const Table& t) { QTest::newRow(qPrintable(t.name)) << t; };
        add(oneColumn(QStringLiteral("deductor"), DeductorAllRows(), DeductorFrames()));
        // One row per salary generation, each checked against the frames of its own editor.
        for (SalaryGeneration g : {SalaryGeneration::Upto1213, SalaryGeneration::From1314, SalaryGeneration::From1819}) {
            const QList<FieldFrame> frames = salaryFrames(g);
            add(oneColumn(SalaryEditorName(g), SalaryFields(g), frames));
        }
        // Filed-beside-corrected cases carry no frames, since Ignored checks frames only on one
        // column.
        add({QStringLiteral("frmChallanDetailsFVU3"), Form::FiledBesideCorrected,
             rowsOf(ChallanTables(ChallanLayout(ChallanWindowKind::Newer))), {}});
        add({QStringLiteral("frmChallanDetails"), Form::FiledBesideCorrected,
             rowsOf(ChallanTables(ChallanLayout(ChallanWindowKind::Older))), {}});
        add({QStringLiteral("frmTransFVU3"), Form::FiledBesideCorrected, rowsOf(DeducteeRows().all()), {}});
        add({QStringLiteral("frmTrans"), Form::FiledBesideCorrected, rowsOf(older::EditPanelRows().all()), {}});
    }
    void setsOnlyWhatItsFormReads()
    {
        QFETCH(Table, table);
        // An empty table would have nothing to flag, so it fails here instead of passing.
        QVERIFY(!table.rows.empty());
        const QStringList ignored = Ignored(table);
        // On failure every finding is listed, joined by "; ".
        QVERIFY2(ignored.isEmpty(), qPrintable(ignored.join(QStringLiteral("; "))));
    }

    // The check finds a setting on the wrong kind of row, and a row in no frame of its form.
    void findsWhatAFormIgnores_data()
    {
        QTest::addColumn<Table>("table");
        QTest::addColumn<QString>("found");
        // The entries function returns a reference, so the Y/N list it returns is a function-local
        // static that outlives each call.
        const FieldList entries{[](const StatementPeriod&) -> const QStringList& {
            static const QStringList yesNo{QStringLiteral("Y"), QStringLiteral("N")};
            return yesNo;
        }};
        // Static, because rows below keep a pointer to it inside QTest data that the test function
        // fetches after this function returns.
        static const FieldList kEntries = entries;
        // Wraps one row in a one-column case whose only frame is "fra", so any other frame name is
        // reported.
        const auto one = [](const FieldRow& row) { return Table{QStringLiteral("t"), Form::OneColumn, {row}, {QStringLiteral("fra")}}; };
        const auto two = [](const FieldRow& row) { return Table{QStringLiteral("t"), Form::FiledBesideCorrected, {row}, {}}; };
        // Designated initializers must name FieldRow's members in their declared order; each case
        // sets exactly one thing its form ignores, and found is the exact text Ignored builds.
        QTest::newRow("key rule beside a filed box")
            << two({.filedBox = "txtA", .correctedBox = "txtRA", .keys = KeyRule::Digits}) << QStringLiteral("t txtRA: keys");
        QTest::newRow("store rule beside a filed box")
            << two({.filedBox = "txtA", .correctedBox = "txtRA", .store = StoreRule::Text}) << QStringLiteral("t txtRA: store");
        QTest::newRow("length of a list")
            << two({.filedBox = "cmbA", .correctedBox = "cmbRA", .maxLength = 4, .correctedKind = BoxKind::List})
            << QStringLiteral("t cmbRA: maxLength");
        QTest::newRow("heading on one column")
            << one({.correctedBox = "txtA", .heading = "A", .frame = "fra"}) << QStringLiteral("t txtA: heading");
        // On one column the filed box is itself a setting the form ignores, while the row is still
        // named by its corrected box.
        QTest::newRow("filed box on one column")
            << one({.filedBox = "txtF", .correctedBox = "txtA", .frame = "fra"}) << QStringLiteral("t txtA: filedBox");
        QTest::newRow("entries of a text box")
            << one({.correctedBox = "txtA", .list = &kEntries, .frame = "fra"}) << QStringLiteral("t txtA: list");
        QTest::newRow("key rule and zero of a list")
            << one({.correctedBox = "cmbA", .correctedKind = BoxKind::List, .keys = KeyRule::Digits, .emptyToZero = true,
                    .list = &kEntries, .frame = "fra"})
            << QStringLiteral("t cmbA: keys, emptyToZero");
        QTest::newRow("length of a date box")
            << one({.correctedBox = "mskA", .maxLength = 10, .correctedKind = BoxKind::Date, .frame = "fra"})
            << QStringLiteral("t mskA: maxLength");
        // A row whose settings all read finds only the frame it names that the form lacks.
        QTest::newRow("no such frame")
            << one({.correctedBox = "txtA", .frame = "fraNone"}) << QStringLiteral("t txtA: no frame fraNone");
    }
    void findsWhatAFormIgnores()
    {
        QFETCH(Table, table);
        QFETCH(QString, found);
        // Exactly one finding is expected, so a check that also flags a setting the form reads
        // fails.
        QCOMPARE(Ignored(table), QStringList{found});
    }
};

QTEST_MAIN(TstFieldTables)
#include "tst_fieldtables.moc"
