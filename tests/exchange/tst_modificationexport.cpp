// The export for modification: a challan's filed rows in a new workbook with its heading row,
// a fresh file every time, and the round trip through the template import.
#include "Fakes.h"
#include "FileSizeLimit.h"
#include "RefusingDisk.h"
#include "TemplateFixture.h"
#include "exchange/ModificationExport.h"
#include "exchange/TemplateImport.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// A row's cells as "column=value|..." in column order; dates ISO, numbers plain.
QString Render(const Cells& cells)
{
    // Walks the cells in key order, so the text lists columns from left to right. Doubles get 15
    // significant digits, so 12345678.5 prints as "12345678.5" and not as the default six-digit
    // "1.23457e+07". Integers and text go through toString, so 100 prints as "100".
    QStringList out;
    for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
        const QVariant& v = it.value();
        QString text;
        if (v.typeId() == QMetaType::QDate)
            text = v.toDate().toString(Qt::ISODate);
        else if (v.typeId() == QMetaType::Double)
            text = QString::number(v.toDouble(), 'g', 15);
        else
            text = v.toString();
        out << QStringLiteral("%1=%2").arg(it.key()).arg(text);
    }
    return out.join(QLatin1Char('|'));
}

// Row 1 holds the headings, so only keys from 2 on are kept. Each entry is prefixed with its sheet
// row, as in "2: 1=1|...". This lets a comparison check which sheet row each serial landed on, not
// only the values.
QStringList DataRows(const SheetContent& sheet)
{
    QStringList out;
    for (auto it = sheet.rows.cbegin(); it != sheet.rows.cend(); ++it)
        if (it.key() >= 2)
            out << QString::number(it.key()) + S(": ") + Render(it.value());
    return out;
}

// Every row gets the same Glcd 1 and the same Pan, which is why each exported row below shows 4=1
// and 7=ABCPE1234F. The columns in `more` are added to these six.
ColumnValues TranRow(const QString& challan, int serial, const QString& docNo, const QString& name, ColumnValues more = {})
{
    ColumnValues v = {{S("Glcd"), 1},     {S("Period"), challan}, {S("DocNo"), docNo},
                      {S("DDSrNo"), serial}, {S("PartyName"), name}, {S("Pan"), S("ABCPE1234F")}};
    return v + more;
}

// Challan 5 of the fixture statement: three filed rows stored out of serial order, one of them
// corrected, one added deductee, and an added row that lost its line number.
void FillChallan5(CorrectionStatement& s)
{
    // The rows are inserted as serials 3, 1, 4, 2, so the export must sort them itself to produce
    // sheet rows 2, 3, 4 in serial order. Serial 3 fills every amount and both dates.
    s.fx->row(S("Tran"), TranRow(S("5"), 3, S("503"), S("Third"),
                                 {{S("PanRef"), S("REF0000001")}, {S("Section"), S("194")}, {S("CertNo"), S("CERT000001")},
                                  {S("SplSection"), S("A")}, {S("DocDt"), QDate(2023, 5, 6)}, {S("DedDt"), QDate(2023, 5, 7)},
                                  {S("GrossAmt"), 100}, {S("SurAmt"), 5}, {S("EduCess"), 2.5}, {S("TdsAmt"), 99},
                                  {S("TaxAllot"), 107.5}, {S("TdsRate"), 1.5}}));
    s.fx->row(S("Tran"), TranRow(S("5"), 1, S("501"), S("First"),
                                 {{S("DocAmt"), 1000}, {S("GrossAmt"), 100}, {S("TdsAmt"), 100}, {S("Status"), 2}}));
    // Serial 4 has a Tran row, but the RTran row with Mode A marks it as added, so the export
    // counts only three rows.
    s.fx->row(S("Tran"), TranRow(S("5"), 4, S("504"), S("Added")));
    s.fx->row(S("RTran"), {{S("Period"), S("5")}, {S("DocNo"), S("504")}, {S("DDSrNo"), 4}, {S("Mode"), S("A")}});
    // This RTran row has no DocNo and no Tran row of serial 9, so no sheet row can come from it.
    s.fx->row(S("RTran"), {{S("Period"), S("5")}, {S("DDSrNo"), 9}, {S("Mode"), S("A")}});
    // 12345678.5 checks that a large amount with a fraction survives the round trip into the cell
    // and back.
    s.fx->row(S("Tran"), TranRow(S("5"), 2, S("502"), S("Second"), {{S("DocAmt"), 12345678.5}}));
    // The correction changes the name and amount of serial 2. The export still shows "Second" and
    // 12345678.5, because it writes filed values only.
    s.fx->row(S("RTran"), {{S("Period"), S("5")}, {S("DocNo"), S("502")}, {S("DDSrNo"), 2}, {S("Mode"), S("U")},
                           {S("PartyName"), S("Corrected")}, {S("DocAmt"), 1}});
}

// Every test exports against the statement's own database and its session's period. Only the
// challan and the target path vary.
ModificationExportResult Export(CorrectionStatement& s, const QString& challan, const QString& path)
{
    return WriteModificationWorkbook(s.db(), s.session.period(), challan, path);
}

} // namespace

class TestModificationExport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void filedRows();
    void headingRow_data();
    void headingRow();
    void freshFileEveryTime();
    void unwritablePath();
    void fullDiskSaidAsFull();
    void linkedExportKeepsTheLink();
    void failureSaysTheEarlierFileWentFirst_data();
    void failureSaysTheEarlierFileWentFirst();
    void roundTrip_data();
    void roundTrip();
};

// For serial 3 the sheet shows 100 + 5 + 2.5 = 107.5 in column 23, while column 25 keeps the
// stored 99. Serial 2 has no gross, surcharge or cess, so its columns 17, 19 and 21 read 0.
void TestModificationExport::filedRows()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    FillChallan5(s);
    const QString path = s.home.file(S("export.xlsx"));
    const ModificationExportResult r = Export(s, S("5"), path);
    QVERIFY2(r.written, qPrintable(r.error.message));
    // The count is 3, not 4, because the added deductee of serial 4 is left out.
    QCOMPARE(r.rows, 3);
    const SheetContent sheet = ReadSheetContent(path);
    QCOMPARE(sheet.name, kModificationSheet);
    // In serial order; the added deductee left out; the filed values, not the correction; a Null
    // amount as 0 and a Null text as a blank cell; column 23 the sum of 17, 19 and 21 beside the
    // stored total of column 25.
    QCOMPARE(DataRows(sheet),
             (QStringList{S("2: 1=1|2=5|4=1|7=ABCPE1234F|9=First|15=1000|17=100|19=0|21=0|23=100|25=100"),
                          S("3: 1=2|2=5|4=1|7=ABCPE1234F|9=Second|15=12345678.5|17=0|19=0|21=0|23=0|25=0"),
                          S("4: 1=3|2=5|3=REF0000001|4=1|7=ABCPE1234F|9=Third|11=194|13=2023-05-06|15=0|17=100|19=5|"
                            "21=2.5|23=107.5|25=99|27=2023-05-07|29=1.5|31=A|33=CERT000001")}));
}

// Only the first heading changes with the form; 27EQ carries no bracketed number.
void TestModificationExport::headingRow_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("first");
    QTest::newRow("24Q") << S("24Q") << S("Deductee Serial No. (313)");
    QTest::newRow("26Q") << S("26Q") << S("Deductee Serial No. (412)");
    QTest::newRow("27Q") << S("27Q") << S("Deductee Serial No. (412)");
    QTest::newRow("27EQ") << S("27EQ") << S("Deductee Serial No.");
}

void TestModificationExport::headingRow()
{
    QFETCH(QString, form);
    QFETCH(QString, first);
    FakeServices services;
    CorrectionStatement s(form);
    const QString path = s.home.file(S("export.xlsx"));
    QVERIFY(Export(s, S("1"), path).written);
    // Row 1 is the heading row; its keys come back in ascending column order.
    const Cells headings = ReadSheetContent(path).rows.value(1);
    QCOMPARE(headings.value(1).toString(), first);
    // Every column the export writes or the import reads has a heading; 12 and those after 33 none.
    QList<int> columns = headings.keys();
    QList<int> expected;
    // Builds 1..33 without 12, which is 32 columns, in the same ascending order as the keys.
    for (int c = 1; c <= 33; ++c)
        if (c != 12)
            expected << c;
    QCOMPARE(columns, expected);
    QCOMPARE(headings.value(6).toString(), S("Action (Modify / Delete)"));
    QCOMPARE(headings.value(23).toString(), S("TDS + Surcharge + Education Cess"));
}

void TestModificationExport::freshFileEveryTime()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    FillChallan5(s);
    // The file already holds text that is no workbook. The export must replace it outright, not
    // open or extend it.
    const QString path = s.home.writeFile(S("export.xlsx"), "an older file that is no workbook");
    QCOMPARE(Export(s, S("5"), path).rows, 3);
    QCOMPARE(DataRows(ReadSheetContent(path)).size(), 3);
    // Two rows after three: nothing of the earlier export stays.
    QCOMPARE(Export(s, S("3"), path).rows, 2);
    const SheetContent second = ReadSheetContent(path);
    QCOMPARE(DataRows(second).size(), 2);
    QCOMPARE(second.rows.value(2).value(1).toDouble(), 11.0);
    QCOMPARE(second.rows.value(3).value(1).toDouble(), 12.0);
    // Row 4 would still hold serial 3 of the earlier three-row export if the old file had been
    // kept.
    QVERIFY(!second.rows.contains(4));
    // A challan without filed rows: the heading row alone.
    QCOMPARE(Export(s, S("9"), path).rows, 0);
    const SheetContent empty = ReadSheetContent(path);
    QCOMPARE(empty.rows.keys(), QList<int>{1});
}

void TestModificationExport::unwritablePath()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    // The folder does not exist, so the write must fail without creating the file.
    const QString path = s.home.file(S("no such folder/export.xlsx"));
    const ModificationExportResult r = Export(s, S("1"), path);
    QVERIFY(!r.written);
    QVERIFY(!r.error.message.isEmpty());
    QVERIFY(!QFile::exists(path));
}

// The export on a full disk (a file size the system refuses: EFBIG) is said as a full disk, with
// the file and its folder named, not in the workbook library's words.
void TestModificationExport::fullDiskSaidAsFull()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    // Four hundred rows with long names make the workbook larger than the 4096-byte limit set
    // below.
    for (int k = 0; k < 400; ++k)
        s.fx->row(S("Tran"), TranRow(S("5"), k + 1, QString::number(600 + k), S("A deductee with a long name %1").arg(k)));
    const QString path = s.home.file(S("export.xlsx"));
    // The optional lets the result be declared outside the block and assigned inside the
    // FileSizeLimit's scope. If QVERIFY fails, it returns from the test before the dereference, so
    // the dereference is reached only after the assignment.
    std::optional<ModificationExportResult> written;
    {
        test::FileSizeLimit limit(4096);
        QVERIFY(limit.set());
        written = Export(s, S("5"), path);
    }
    const ModificationExportResult& r = *written;
    QVERIFY(!r.written);
    QVERIFY2(r.error.message.startsWith(S("The workbook %1 was not written: the disk that holds the folder %2 is full.")
                                            .arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(s.home.path()))),
             qPrintable(r.error.message));
    // The library's own wording would name ZIP; the message must be the application's own.
    QVERIFY2(!r.error.message.contains(S("ZIP")), qPrintable(r.error.message));
    // The pattern also catches hidden and suffixed names, so no partial or temporary file may be
    // left beside the target.
    QVERIFY(QDir(s.home.path()).entryList({S("export.xlsx*")}, QDir::Files | QDir::Hidden).isEmpty());
}

// An export that is a link stays one: the workbook is written where it leads.
void TestModificationExport::linkedExportKeepsTheLink()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    FillChallan5(s);
    QVERIFY(QDir().mkpath(s.home.file(S("exports"))));
    const QString target = s.home.writeFile(S("exports/challan5.xlsx"), "an older file that is no workbook");
    const QString path = s.home.file(S("export.xlsx"));
    // Makes export.xlsx a symbolic link to the existing non-workbook file in exports/.
    QVERIFY(QFile::link(target, path));
    QCOMPARE(Export(s, S("5"), path).rows, 3);
    QVERIFY(QFileInfo(path).isSymLink());
    QCOMPARE(QFileInfo(path).symLinkTarget(), target);
    QCOMPARE(DataRows(ReadSheetContent(target)).size(), 3);
    // Only the target remains in the link's folder; no temporary file was left beside it.
    QCOMPARE(QDir(s.home.file(S("exports"))).entryList(QDir::Files | QDir::Hidden), QStringList{S("challan5.xlsx")});
}

// Every export removes the earlier file first: a failure after that (the disk full, the
// database's reads failing) says so, never that nothing was changed.
void TestModificationExport::failureSaysTheEarlierFileWentFirst_data()
{
    QTest::addColumn<bool>("readsFail");
    QTest::addColumn<QString>("lead");
    // Each lead ends with "\n" because it is compared with the message's first line plus a
    // newline.
    QTest::newRow("a full disk") << false << S("The workbook %1 was not written: the disk that holds the folder %2 is full.\n");
    QTest::newRow("the database's reads fail")
        << true << S("The deductees were not exported: the working database could not be read (the disk may be failing, or"
                     " the file was moved or damaged).\n");
}

void TestModificationExport::failureSaysTheEarlierFileWentFirst()
{
    QFETCH(bool, readsFail);
    QFETCH(QString, lead);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    for (int k = 0; k < 400; ++k)
        s.fx->row(S("Tran"), TranRow(S("5"), k + 1, QString::number(600 + k), S("A deductee with a long name %1").arg(k)));
    const QString path = s.home.writeFile(S("export.xlsx"), "an earlier export");
    std::optional<ModificationExportResult> written;
    if (readsFail) {
        // The connection reads through the failing disk once it is opened again under it.
        Database& db = s.db();
        const QString file = db.path();
        db.close();
        RefusingDisk refusing(QFileInfo(file).path(), RefusingDisk::Fault::ReadFails, qint64(1) << 40);
        QVERIFY(db.open(file));
        refusing.setRoom(0);
        written = Export(s, S("5"), path);
        QVERIFY(refusing.refusals() > 0);
    } else {
        test::FileSizeLimit limit(4096);
        QVERIFY(limit.set());
        written = Export(s, S("5"), path);
    }
    const ModificationExportResult& r = *written;
    QVERIFY(!r.written);
    // section(..., 0, 0) keeps the text before the first newline. The reads case has no %1 or %2
    // to fill.
    QCOMPARE(r.error.message.section(QLatin1Char('\n'), 0, 0) + QLatin1Char('\n'),
             lead.arg(QDir::toNativeSeparators(path), QDir::toNativeSeparators(s.home.path())));
    // The note of the earlier file's removal follows on a later line, naming the file in native
    // separators.
    QVERIFY2(r.error.message.contains(S("\nThe earlier file %1 had been removed first; nothing else was changed. ")
                                          .arg(QDir::toNativeSeparators(path))),
             qPrintable(r.error.message));
    // The capitalised form of "nothing else was changed" must not appear; only the clause after
    // the removal is allowed.
    QVERIFY2(!r.error.message.contains(S("Nothing else was changed")), qPrintable(r.error.message));
    QVERIFY(QDir(s.home.path()).entryList({S("export.xlsx*")}, QDir::Files | QDir::Hidden).isEmpty());
}

void TestModificationExport::roundTrip_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("24Q") << S("24Q");
    QTest::newRow("26Q") << S("26Q");
    QTest::newRow("27Q") << S("27Q");
    QTest::newRow("27EQ") << S("27EQ");
}

void TestModificationExport::roundTrip()
{
    QFETCH(QString, form);
    FakeServices services;
    CorrectionStatement s(form);
    // Challans 1 and 3 exported, their rows gathered on one sheet.
    SheetContent sheet;
    // Challan 3 goes first and its sheet is taken whole, heading included. Challan 1's data rows
    // are appended at size + 1: after challan 3 the keys are 1, 2, 3, so the next rows become 4
    // and 5.
    for (const char* challan : {"3", "1"}) {
        const QString path = s.home.file(S("challan%1.xlsx").arg(QLatin1String(challan)));
        QVERIFY(Export(s, QLatin1String(challan), path).written);
        const SheetContent exported = ReadSheetContent(path);
        if (sheet.rows.isEmpty())
            sheet = exported;
        else
            for (auto it = exported.rows.cbegin(); it != exported.rows.cend(); ++it)
                if (it.key() >= 2)
                    sheet.rows[int(sheet.rows.size()) + 1] = it.value();
    }
    QCOMPARE(sheet.rows.size(), 5);
    // The rows are those of serials 11, 12, 1 and 2: the corrected columns and the actions filled.
    auto row = [&sheet](int serial) -> Cells& {
        for (auto it = sheet.rows.begin(); it != sheet.rows.end(); ++it)
            if (it.key() >= 2 && it.value().value(1).toInt() == serial)
                return it.value();
        qFatal("no exported row of serial %d", serial);
    };
    // In the result, serial 11's columns 10, 14, 16, 18, 24, 26, 28 and 30 become PartyName,
    // DocDt, DocAmt, GrossAmt, TaxAllot, TdsAmt, DedDt and TdsRate.
    row(11)[6] = S("Modify");
    row(11)[10] = S("Corrected Eleven");
    row(11)[14] = QDate(2023, 5, 10);
    row(11)[16] = 2500;
    row(11)[18] = 250;
    row(11)[24] = 250;
    row(11)[26] = 250;
    row(11)[28] = QDate(2023, 5, 11);
    row(11)[30] = 10;
    // Column 9 holds the filed name, and the stored PartyName still comes from column 10.
    row(11)[9] = S("the filed name is not read");
    // A deletion is stored as Mode D with every amount set to 0.
    row(12)[6] = S("Delete");
    // The lowercase "modify" is still taken as a modification (Mode U). Columns 3, 8 and 32 become
    // PanRef, Pan and SplSection.
    row(2)[6] = S("modify");
    row(2)[3] = S("1234567890");
    row(2)[8] = S("PANNOTAVBL");
    row(2)[32] = S("C");
    // Serial 1 has no action, so it is the one row passed over. Of the four data rows read, three
    // give RTran rows.
    row(1)[10] = S("no action: not stored");
    const QString path = WriteWorkbook(s.home.file(S("filled.xlsx")), {sheet}, 0);

    const TemplateImportResult r =
        ImportTemplateWorkbook(s.db(), s.session.period(), {path, QString(), false}, TemplateImportHooks{});
    QVERIFY2(!r.refusal, qPrintable(r.refusal ? r.refusal->text : QString()));
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
    QCOMPARE(r.rowsRead, 4);
    QCOMPARE(r.passedOver, 1);
    QCOMPARE(Filled(s.db(), S("RTran")),
             (QStringList{S("Glcd=1|Period=1|DocNo=150|DDSrNo=2|Mode=U|Pan=PANNOTAVBL|PanRef=1234567890|SplSection=C"),
                          S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|PartyName=Corrected Eleven|DocAmt=2500|"
                            "DocDt=2023-05-10|DedDt=2023-05-11|GrossAmt=250|TdsAmt=250|TaxAllot=250|TdsRate=10"),
                          S("Glcd=1|Period=3|DocNo=21|DDSrNo=12|Mode=D|DocAmt=0|GrossAmt=0|SurAmt=0|EduCess=0|TdsAmt=0|"
                            "TaxAllot=0|TdsRate=0")}));
}

// Runs the tests without creating a GUI application object.
QTEST_GUILESS_MAIN(TestModificationExport)
#include "tst_modificationexport.moc"
