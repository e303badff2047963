// A correction made in the PAN and reason editor reaches the correction statement: new PANs of
// deductees and employees in the C5 batch, a reason in the C3 batch. Checked line by line
// against the written file.
#include "pan/PanSave.h"
#include "writer/CreateFile.h"
#include "writer/WriterFixture.h"
#include <QFileInfo>
#include <QTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// Saves values typed into the editor's grid for the party of that name, as "&Save" does.
void SaveInEditor(WriterFixture& f, PanMode mode, const QString& name, const QList<QPair<int, QString>>& typed,
                  int column = kColCorrected)
{
    // The list is filled from the name and the first match is opened, so the name must single out
    // one party: "KAMAL" finds the KAMAL TRADERS row, "EMP 7" the employee whose record comes back
    // as 7.
    PartyList list(f.db(), mode);
    list.fill(name);
    QVERIFY(list.count() >= 1);
    PanGridSource grid(f.db(), mode, f.s.period());
    grid.open(list.at(0));
    // Each typed pair is a grid row and its text, put into the corrected column unless another
    // column is given; both tests edit row 0 only.
    PanGridEdits edits(mode);
    for (const auto& t : typed)
        edits.set(t.first, column, t.second);
    // The save runs only after the check finds nothing to refuse; a refusal fails the test with
    // the editor's own wording.
    const std::optional<PanSaveRefusal> refused = CheckPanGrid(f.db(), grid, edits);
    QVERIFY2(!refused, refused ? qPrintable(refused->text) : "");
    SavePanGrid(f.db(), grid, edits);
}

// Writes the file from the fixture's state and reads its lines back; when CreateFile fails the
// list is empty, so the batch and record counts compared later fail.
QStringList Written(WriterFixture& f)
{
    WriterState w(f.s);
    if (!CreateFile(w))
        return {};
    return ReadAllLines(w.txtPath);
}

// Pads a record with empty fields up to the count and joins on '^': twenty fields padded to 48
// give 47 separators, with the last 28 fields empty.
QString Record(QStringList fields, int count)
{
    while (fields.size() < count)
        fields.append(QString());
    return fields.join(QLatin1Char('^'));
}

} // namespace

class TstPanWriter : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void deducteePanAndReason()
    {
        WriterFixture f(QStringLiteral("26Q"), QStringLiteral("2015-2016"), QStringLiteral("Q2"));
        f.deductor(QStringLiteral("Parameter"));
        f.challan(QStringLiteral("Challan"), QStringLiteral("1"), {{"TDSCD", "194C"}, {"CHLNDT", QDate(2015, 8, 7)}});
        // Columns both Tran rows share; merged overlays each row's own values, so RAVI's row files
        // 40 of tax where KAMAL's files 100.
        const ColumnValues filed = {{"Glcd", 1}, {"Period", "1"}, {"Status", "2"}, {"GrossAmt", 100}, {"SurAmt", 0},
                                    {"EduCess", 0}, {"TdsAmt", 100}, {"TaxAllot", 100}, {"DocAmt", 5000},
                                    {"DocDt", QDate(2015, 7, 20)}, {"DedDt", QDate(2015, 7, 20)}, {"TdsRate", 2},
                                    {"Section", "94C"}};
        f.fx->row(QStringLiteral("Tran"), WriterFixture::merged(filed, {{"DocNo", "3"}, {"DDSrNo", 3}, {"PartyName", "KAMAL TRADERS"},
                                                                        {"Pan", "PANNOTAVBL"}, {"IsPanValid", false}}));
        f.fx->row(QStringLiteral("Tran"), WriterFixture::merged(filed, {{"DocNo", "4"}, {"DDSrNo", 4}, {"PartyName", "RAVI"},
                                                                        {"Pan", "ABCPR1234F"}, {"TdsAmt", 40}, {"TaxAllot", 40}}));

        // The PAN is typed in lower case; the check two lines down finds it stored upper-cased in
        // PartyRef, and that spelling is what the C5 record carries.
        SaveInEditor(f, PanMode::DeducteePan, QStringLiteral("KAMAL"), {{0, QStringLiteral("aaafk5555k")}});
        SaveInEditor(f, PanMode::Reasons, QStringLiteral("RAVI"), {{0, QStringLiteral("B")}});
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT PartyRef FROM Tran WHERE DocNo = '3'")).toString(), QStringLiteral("AAAFK5555K"));

        const QStringList lines = Written(f);
        // Field 5 of each batch header is its batch type, collected in the order the batches are
        // written.
        const QStringList batches = [&] {
            QStringList types;
            for (const QString& bh : linesOf(lines, QStringLiteral("BH")))
                types << bh.section(QLatin1Char('^'), 5, 5);
            return types;
        }();
        QCOMPARE(batches, (QStringList{"C5", "C3"}));
        const QStringList dd = linesOf(lines, QStringLiteral("DD"));
        // One deductee record a batch: only the two edited rows are written, and the unedited
        // fields of the C5 row stay empty.
        QCOMPARE(dd.size(), 2);
        // C5: the row with its new PAN and its filed tax; nothing else of the row.
        QCOMPARE(dd[0], Record({"4", "DD", "1", "1", "3", "", "", "", "", "AAAFK5555K", "", "", "", "", "", "", "", "100.00", "",
                                "100.00"}, 48));
        // C3: the row with the corrected reason "B".
        const QStringList c3 = dd[1].split(QLatin1Char('^'));
        // Only the fields a reason correction touches are checked here: the PAN RAVI kept, at 8,
        // and the typed reason, at 29.
        QCOMPARE(c3[1], QStringLiteral("DD"));
        QCOMPARE(c3[2], QStringLiteral("2"));
        QCOMPARE(c3[5], QStringLiteral("U"));
        QCOMPARE(c3[8], QStringLiteral("ABCPR1234F"));
        QCOMPARE(c3[29], QStringLiteral("B"));
    }

    void employeePan()
    {
        WriterFixture f(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        f.deductor(QStringLiteral("Parameter"));
        f.salaryTable();
        // The last argument comes back at field 19 of the salary record with two decimals,
        // 654321.5 as "654321.50"; employee 8 gets no PAN edit.
        f.salary(7, QVariant(), QVariant(), 654321.5);
        f.salary(8, QVariant(), QVariant(), 1000);
        SaveInEditor(f, PanMode::EmployeePan, QStringLiteral("EMP 7"), {{0, QStringLiteral("abcpe7777k")}});

        const QStringList lines = Written(f);
        const QStringList bh = linesOf(lines, QStringLiteral("BH"));
        // Only employee 7 was corrected, so a single C5 batch with one salary record is expected;
        // employee 8 leaves no line.
        QCOMPARE(bh.size(), 1);
        QCOMPARE(bh[0].section(QLatin1Char('^'), 5, 5), QStringLiteral("C5"));
        // Eighty-eight empty fields joined give 87 separators; only the fields set below are
        // non-empty, the PAN upper-cased as in the deductee case.
        QStringList sd(88);
        sd[0] = QStringLiteral("3");
        sd[1] = QStringLiteral("SD");
        sd[2] = QStringLiteral("1");
        sd[3] = QStringLiteral("7");
        sd[6] = QStringLiteral("ABCPE7777K");
        sd[19] = QStringLiteral("654321.50");
        sd[79] = QStringLiteral("0.00");
        QCOMPARE(linesOf(lines, QStringLiteral("SD")), QStringList{sd.join(QLatin1Char('^'))});
    }
};

QTEST_GUILESS_MAIN(TstPanWriter)
#include "tst_panwriter.moc"
