// The challan workbook import: the row checks one by one, and the window on fixture workbooks in
// both formats (.xls committed under tests/data/challan, .xlsx written here with the same rows):
// stored rows and their numbers, a refused row that leaves nothing stored, the sheet name, and
// the editor's hidden button that opens the window.
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "RefusingDisk.h"
#include "ProgressWatch.h"
#include "TestHome.h"
#include "WorkbookFiles.h"
#include "challan/ChallanImport.h"
#include "challan/ChallanScreen.h"
#include "challan/ChallanStore.h"
#include "challan/frmChallanDetails.h"
#include "challan/frmImport.h"
#include "platform/WorkbookWriter.h"
#include "writer/ChallanRecords.h"
#include "writer/CreateFile.h"

#include "platform/WorkbookMessages.h"
#include <QApplication>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

QString S(const char* s) { return QString::fromUtf8(s); }

// The rows of tests/data/challan/make_fixtures.py, columns 1 to 17 (an invalid QVariant is a blank).
QList<QVariantList> FixtureRows(bool invalidThird)
{
    const QVariant none;
    QList<QVariantList> rows = {
        {1, 1000, 0, 30, 10, 100, 0, 1140, S("N"), S("0510308"), S("12345"), QDate(2013, 8, 7), S("200"), 0, 0, S("N"),
         S("x")},
        {2, 2500, 0, 75, 0, 0, 5, 2580, S("Y"), S("0510309"), S("54321"), QDate(2013, 8, 9), none, 0, 5, S("N"), none},
        {3, none, none, none, none, none, none, none, S("N"), none, none, QDate(2013, 9, 1), S("400"), none, none, S("Y"),
         none},
    };
    if (invalidThird) {
        rows[2][8] = S("X");
        rows[2][15] = S("N");
    }
    return rows;
}

// The .xlsx twin of a fixture: the rows from row 2, an empty row 5 and a row after it.
QString WriteXlsx(const QString& path, const QString& firstSheet, bool invalidThird, const QString& second = QString())
{
    WorkbookWriter out(path);
    const QStringList sheets = second.isEmpty() ? QStringList{firstSheet} : QStringList{firstSheet, second};
    for (const QString& name : sheets) {
        out.addSheet(name);
        out.writeHeading({S("Sr"), S("TDS")});
        int r = 2;
        for (const QVariantList& row : FixtureRows(invalidThird))
            out.writeRow(r++, row);
        out.writeRow(6, {9, 777, 0, 0, 0, 0, 0, 777, S("N"), S("0510308"), S("99999"), QDate(2013, 9, 2), S("200"), 0,
                         0, S("N")});
    }
    if (!out.close())
        qFatal("fixture not written: %s", qPrintable(out.error().detail));
    return path;
}

// A sheet row of the given cells from column 1.
SheetRow Row(const QVariantList& cells)
{
    SheetRow row;
    row.reset(2);
    for (int c = 0; c < cells.size(); ++c) {
        const QVariant& v = cells[c];
        if (!v.isValid())
            continue;
        if (v.typeId() == QMetaType::QString)
            row.set(c + 1, Cell::text(v.toString()));
        else
            row.set(c + 1, Cell::number(v.toDouble()));
    }
    return row;
}

// Columns 9, 10, 11, 13, 14, 15 and 16 of a row; the others hold a marker and amounts.
SheetRow Checked(const QVariant& book, const QVariant& bsr, const QVariant& voucher, const QVariant& minor,
                 const QVariant& intAllot, const QVariant& othAllot, const QVariant& nil)
{
    return Row({1, 100, 0, 0, 0, 0, 0, QVariant(), book, bsr, voucher, QVariant(), minor, intAllot, othAllot, nil});
}

// The CD record that the correction statement's C9 batch gives the added challan, for a Central
// Government deductor.
QString AddedChallanRecord(Session& s)
{
    s.g_DeductorStatus = S("A");
    s.g_NewFileLayout = true;
    WriterState w(s);
    w.correctionType = S("C9");
    w.addedChallanBatch = true;
    w.lineNo = 2;
    SelectChallanBatch(w, S("C9"));
    WriteChallanRecords(w, 1);
    const QStringList cd = w.lines.filter(QRegularExpression(S("^\\d+\\^CD\\^")));
    return cd.size() == 1 ? cd.first() : cd.join(S(" | "));
}

} // namespace

class TestChallanImport : public QObject {
    Q_OBJECT

    std::unique_ptr<TestHome> m_home;
    std::unique_ptr<FakeServices> m_fakes;
    std::unique_ptr<Session> m_session;
    std::unique_ptr<FixtureDb> m_fx;

    Database& db() { return m_fx->db(); }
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
    int count(const char* table) { return db().scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(S(table))).toInt(); }

    // The fixture workbook of a case in the format asked for.
    QString workbook(const QString& format, const char* name)
    {
        if (format == u"xls")
            return TestDataPath(QStringLiteral("challan/%1.xls").arg(S(name)));
        const QString path = m_home->file(QStringLiteral("%1.xlsx").arg(S(name)));
        if (S(name) == u"three_rows")
            return WriteXlsx(path, kChallanImportSheet, false);
        if (S(name) == u"invalid_third")
            return WriteXlsx(path, kChallanImportSheet, true);
        if (S(name) == u"lower_case")
            return WriteXlsx(path, S("challan_addition"), false);
        return WriteXlsx(path, S("Sheet1"), false, kChallanImportSheet);
    }
    // Browse to the file and import the listed sheet (entry 1; the empty entry when `entry` is 0).
    void importFile(frmImport& w, const QString& path, int entry = 1)
    {
        m_fakes->dialogs.results.enqueue(path);
        QTest::mouseClick(button(&w, "btnBrowse"), Qt::LeftButton);
        child<QComboBox>(&w, "cmbSheet")->setCurrentIndex(entry);
        QTest::mouseClick(button(&w, "btnImport"), Qt::LeftButton);
    }

private Q_SLOTS:
    void initTestCase() { m_home = std::make_unique<TestHome>(); }
    void init()
    {
        m_fakes = std::make_unique<FakeServices>();
        m_session = std::make_unique<Session>();
        m_fx = std::make_unique<FixtureDb>(*m_home, *m_session, S("26Q"), S("2013-14"), S("Q2"));
        // Filed challans 1, 2 and 10: an import numbers on from the highest.
        for (const char* p : {"1", "2", "10"})
            m_fx->row(S("Challan"), {{S("Period"), S(p)}, {S("CHALLAN"), S("10001")}, {S("TdsAmt"), 500}});
    }
    void cleanup()
    {
        m_fx.reset();
        m_session.reset();
        m_fakes.reset();
    }

    void rowChecks_data()
    {
        QTest::addColumn<SheetRow>("row");
        QTest::addColumn<QString>("message");   // "" when the row is accepted
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("icon");
        const QVariant none;
        const int info = int(MsgIcon::Information), plain = int(MsgIcon::None), warn = int(MsgIcon::Warning);
        QTest::newRow("book entry other than Y or N, nil N")
            << Checked(S("y"), none, none, none, none, none, S("N")) << S("Book Entry can be Y or N") << S("Mendora") << info;
        QTest::newRow("book entry other than Y or N, nil Y: only the minor head is looked at")
            << Checked(S("X"), none, none, none, none, none, S("Y")) << QString() << QString() << 0;
        QTest::newRow("book N, minor head 300")
            << Checked(S("N"), none, none, S("300"), none, none, S("N")) << S("Minor Head can be 200 or 400 ")
            << S("Mendora") << info;
        QTest::newRow("book N, minor head 200 between blanks")
            << Checked(S("N"), none, none, S(" 200 "), none, none, S("N")) << QString() << QString() << 0;
        QTest::newRow("book N, minor head as a number")
            << Checked(S("N"), none, none, 400, none, none, S("N")) << QString() << QString() << 0;
        QTest::newRow("book Y, minor head 200")
            << Checked(S("Y"), S("0510308"), S("12345"), S("200"), 0, 0, S("N")) << S("Minor Head should be blank")
            << S("Mendora") << info;
        QTest::newRow("book N, nil Y, minor 400, no BSR, no allocations")
            << Checked(S("N"), none, none, S("400"), none, none, S("Y")) << QString() << QString() << 0;
        QTest::newRow("book Y, blank BSR code")
            << Checked(S("Y"), S("   "), S("12345"), none, 0, 0, S("N")) << S("BSR Code cannot be blank") << S("Tallisk")
            << plain;
        QTest::newRow("book Y, 6-character BSR code")
            << Checked(S("Y"), S("051030"), S("12345"), none, 0, 0, S("N")) << S("BSR Code length is 7") << S("Tallisk")
            << plain;
        QTest::newRow("book Y, BSR code as a number loses its zero")
            << Checked(S("Y"), 510308, S("12345"), none, 0, 0, S("N")) << S("BSR Code length is 7") << S("Tallisk")
            << plain;
        QTest::newRow("book Y, no voucher")
            << Checked(S("Y"), S("0510308"), none, none, 0, 0, S("N")) << S("Transfer Voucher No cannot be blank")
            << S("Tallisk") << plain;
        QTest::newRow("book Y, voucher length counted untrimmed")
            << Checked(S("Y"), S("0510308"), S(" 1234"), none, 0, 0, S("N")) << QString() << QString() << 0;
        QTest::newRow("book Y, 4-digit voucher")
            << Checked(S("Y"), S("0510308"), S("1234"), none, 0, 0, S("N")) << S("Transfer Voucher No length is 5")
            << S("Tallisk") << plain;
        QTest::newRow("book Y, no interest allocated")
            << Checked(S("Y"), S("0510308"), S("12345"), none, none, 0, S("N"))
            << S("Interest Allocated Can not Be Empty") << S("vAvo") << warn;
        QTest::newRow("book Y, no other amount allocated")
            << Checked(S("Y"), S("0510308"), S("12345"), none, 0, none, S("N"))
            << S("Other Amt Allocated Can not Be Empty") << S("vAvo") << warn;
        QTest::newRow("book Y, complete")
            << Checked(S("Y"), S("0510308"), S("12345"), none, 0, 0, S("N")) << QString() << QString() << 0;
    }
    void rowChecks()
    {
        QFETCH(SheetRow, row);
        QFETCH(QString, message);
        const std::optional<ValidationMessage> m = ValidateImportRow(row);
        if (message.isEmpty()) {
            QVERIFY2(!m, m ? qPrintable(m->text) : "");
            return;
        }
        QVERIFY(m);
        QCOMPARE(m->text, message);
        QTEST(m->title, "title");
        QTEST(int(m->icon), "icon");
    }

    void sheetName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as written") << S("Challan_Addition") << true;
        QTest::newRow("lower case") << S("challan_addition") << true;
        QTest::newRow("empty entry") << QString() << false;
        QTest::newRow("another") << S("Sheet1") << false;
        QTest::newRow("trailing blank") << S("Challan_Addition ") << false;
    }
    void sheetName()
    {
        QFETCH(QString, name);
        QTEST(IsChallanImportSheet(name), "accepted");
    }

    void formats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow(".xls") << S("xls");
        QTest::newRow(".xlsx") << S("xlsx");
    }

    void importsThreeRows_data() { formats_data(); }
    void importsThreeRows()
    {
        QFETCH(QString, format);
        frmImport w(*m_session);
        QCOMPARE(w.windowTitle(), S("Import"));
        QVERIFY(!w.windowIcon().isNull());
        QVERIFY(!shown(&w, "lblWait"));
        importFile(w, workbook(format, "three_rows"));
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->count(), 2);
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->itemText(0), QString());

        QCOMPARE(m_fakes->messages.texts(), QStringList{S("3 - Records has been successfully imported. ")});
        QCOMPARE(m_fakes->messages.shown.last().title, S("Tallisk"));
        QCOMPARE(m_fakes->messages.shown.last().icon, MsgIcon::Information);
        // Numbered on from the highest challan, marked added, each with its placeholder; no total.
        // The book entry's voucher is kept where the challan editor keeps it.
        QCOMPARE(dump(S("SELECT Period, vAvoMode, CHALLAN, TVOUCHER, TdsAmt, TDSSUR, EduCess, TDSINT, Fees, TDSOTH, PAIDBY,"
                        " BSRCode, CHLNDT, MinorHead, IntAllot, OthsAllot, NILChln, AMTPAID, TDSCD FROM RChallan ORDER BY rowid")),
                 (QStringList{S("11|A|12345|<null>|1000|0|30|10|100|0|N|0510308|2013-08-07|200|0|0|N|<null>|<null>"),
                              S("12|A|<null>|54321|2500|0|75|0|0|5|Y|0510309|2013-08-09|<null>|0|5|N|<null>|<null>"),
                              S("13|A|<null>|<null>|<null>|<null>|<null>|<null>|<null>|<null>|N|<null>|2013-09-01|400|"
                                "<null>|<null>|Y|<null>|<null>")}));
        QCOMPARE(dump(S("SELECT Period, CHALLAN FROM Challan WHERE val(Period) > 10 ORDER BY rowid")),
                 (QStringList{S("11|<null>"), S("12|<null>"), S("13|<null>")}));
        QVERIFY(!shown(&w, "lblWait"));
        QVERIFY(ownEnabled(&w, "btnImport"));

        // The same sheet again adds the rows again, with new numbers.
        QTest::mouseClick(button(&w, "btnImport"), Qt::LeftButton);
        QCOMPARE(dump(S("SELECT Period FROM RChallan ORDER BY rowid")).mid(3),
                 (QStringList{S("14"), S("15"), S("16")}));
        // The date format was neither asked nor changed.
        QCOMPARE(m_fakes->locale.format, S("dd/MM/yyyy"));
    }

    // A downloaded statement reserves the numbers below its floor: imported challans start at the
    // floor, as challans added in the editor do; above the floor they number on from the highest.
    void downloadedStatementFloor_data()
    {
        QTest::addColumn<bool>("downloaded");
        QTest::addColumn<int>("floor");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("downloaded, floor 50") << true << 50 << QStringList{S("50"), S("51"), S("52")};
        QTest::newRow("downloaded, floor below the highest") << true << 5 << QStringList{S("11"), S("12"), S("13")};
        QTest::newRow("not downloaded, floor ignored") << false << 50 << QStringList{S("11"), S("12"), S("13")};
    }
    void downloadedStatementFloor()
    {
        QFETCH(bool, downloaded);
        QFETCH(int, floor);
        QFETCH(QStringList, numbers);
        m_session->g_FromDownloaded = downloaded;
        m_session->g_ChallanSerialFloor = floor;
        frmImport w(*m_session);
        importFile(w, workbook(S("xlsx"), "three_rows"));
        QCOMPARE(m_fakes->messages.texts(), QStringList{S("3 - Records has been successfully imported. ")});
        QCOMPARE(dump(S("SELECT Period FROM RChallan ORDER BY rowid")), numbers);
        QCOMPARE(dump(S("SELECT Period FROM Challan ORDER BY rowid")), QStringList({S("1"), S("2"), S("10")}) + numbers);
    }

    // A workbook that cannot be read, or whose reading is cancelled, stores nothing; a refusal
    // carries the reader's reason.
    void unreadableStoresNothing_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("message");   // the start of the error, the reason after it
        const int cannotOpen = int(ChallanImportResult::Outcome::CannotOpen);
        const int unreadable = int(ChallanImportResult::Outcome::Unreadable);
        QTest::newRow("xls allocation chain loops") << S("loop") << cannotOpen << QString::fromLatin1(NotProperFormat) + S(": ");
        QTest::newRow("xlsx value past the ceiling") << S("huge") << unreadable << S("The sheet could not be read: ");
        QTest::newRow("cancelled") << S("cancel") << int(ChallanImportResult::Outcome::Cancelled) << QString();
    }
    void unreadableStoresNothing()
    {
        QFETCH(QString, kind);
        QFETCH(int, outcome);
        QFETCH(QString, message);
        ChallanImportInput in;
        in.path = m_home->file(S("unreadable-") + kind + (kind == u"loop" ? S(".xls") : S(".xlsx")));
        if (kind == u"loop") {
            QVERIFY(WriteFile(in.path, CompoundFile(BiffWorkbook(kChallanImportSheet, BiffLabel(0, 0, "Sr")),
                                                    [](std::vector<quint32>& fat, quint32&) { fat[3] = 2; })));
        } else if (kind == u"huge") {
            const QByteArray row = "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>1000</v></c></row>";
            QVERIFY(WriteXlsxParts(in.path,
                                   Worksheet(row + "<row r=\"3\"><c r=\"A3\"><v>" + QByteArray(16 << 20, '7') + "</v></c></row>"),
                                   {}, kChallanImportSheet));
        } else {
            WorkbookWriter out(in.path);
            out.addSheet(kChallanImportSheet);
            out.writeHeading({S("Sr"), S("TDS")});
            for (int r = 2; r < 700; ++r)
                out.writeRow(r, FixtureRows(false).first());
            QVERIFY(out.close());
            in.progress = [](int permille) { return permille < 100; };
        }
        const ChallanImportResult result = ImportChallanWorkbook(db(), m_session->period(), in);
        QCOMPARE(int(result.outcome), outcome);
        QVERIFY2(result.error.startsWith(message), qPrintable(result.error));
        QVERIFY2(result.error.size() > message.size() || message.isEmpty(), qPrintable(result.error));
        QCOMPARE(count("RChallan"), 0);
        QCOMPARE(count("Challan"), 3);
        QCOMPARE(db().transactionDepth(), 0);
    }

    // A sheet part whose bytes unpack cleanly but do not match the archive's checksum (stored, one
    // digit changed in row 6, after the empty row where the import stops, or a byte after the
    // sheet data) is refused, nothing stored.
    void partNotMatchingItsChecksumStoresNothing_data()
    {
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        QTest::newRow("an amount of row 6") << QByteArray("<row r=\"6\"") << QByteArray(">777<") << QByteArray(">877<");
        QTest::newRow("after the sheet data") << QByteArray("</sheetData>") << QByteArray("0.7") << QByteArray("0.9");
    }
    void partNotMatchingItsChecksumStoresNothing()
    {
        QFETCH(QByteArray, after);
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        ChallanImportInput in;
        in.path = WriteXlsx(m_home->file(S("changed.xlsx")), kChallanImportSheet, false);
        QVERIFY(XlsxPartChanged(in.path, S("xl/worksheets/sheet1.xml"), after, from, to));
        const ChallanImportResult result = ImportChallanWorkbook(db(), m_session->period(), in);
        QCOMPARE(int(result.outcome), int(ChallanImportResult::Outcome::Unreadable));
        // The damage has no place closer than the sheet's part: the sheet is named, no row.
        QCOMPARE(result.error, S("The sheet could not be read: the file is damaged or incomplete in the sheet \"Challan_Addition\""));
        QCOMPARE(count("RChallan"), 0);
        QCOMPARE(count("Challan"), 3);
        QCOMPARE(db().transactionDepth(), 0);
    }

    void invalidThirdRowStoresNothing_data() { formats_data(); }
    void invalidThirdRowStoresNothing()
    {
        QFETCH(QString, format);
        frmImport w(*m_session);
        importFile(w, workbook(format, "invalid_third"));
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        const RecordedMessage& m = m_fakes->messages.shown.first();
        QCOMPARE(m.text.section(QLatin1Char('\n'), 0, 0), S("Book Entry can be Y or N"));
        QVERIFY2(m.text.contains(S("Row 4 ")), qPrintable(m.text));
        QCOMPARE(m.title, S("Mendora"));
        QCOMPARE(count("RChallan"), 0);
        QCOMPARE(count("Challan"), 3);
        // Nothing is left half done: the workbook can be corrected and imported again.
        QVERIFY(!shown(&w, "lblWait"));
        QVERIFY(ownEnabled(&w, "btnImport"));
    }

    void wrongSheetName_data() { formats_data(); }
    void wrongSheetName()
    {
        QFETCH(QString, format);
        frmImport w(*m_session);
        // The first sheet is listed, and only it; "Challan_Addition" is the second.
        importFile(w, workbook(format, "wrong_sheet"));
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->count(), 2);
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->itemText(1), S("Sheet1"));
        // The empty entry is refused too.
        child<QComboBox>(&w, "cmbSheet")->setCurrentIndex(0);
        QTest::mouseClick(button(&w, "btnImport"), Qt::LeftButton);
        QCOMPARE(m_fakes->messages.texts(), (QStringList{S("Invalid Sheet Name"), S("Invalid Sheet Name")}));
        QCOMPARE(m_fakes->messages.shown.first().title, S("Challan Import"));
        QCOMPARE(m_fakes->messages.shown.first().icon, MsgIcon::Critical);
        QCOMPARE(count("RChallan"), 0);
    }

    // A workbook's sheets that are no worksheets are named under the list, on lines the window
    // grows to hold; the import's sheet among them is refused for what it is, by the window (it
    // offers the first worksheet alone) and by the import itself, nothing stored.
    void skippedSheetsNamed_data()
    {
        QTest::addColumn<SheetList>("sheets");
        QTest::addColumn<QString>("note");      // empty: none shown
        QTest::addColumn<QString>("refusal");   // of the first worksheet's import, and of the import itself
        QTest::newRow("worksheets alone") << SheetList{{"Sheet1", "worksheet"}} << QString() << S("Invalid Sheet Name");
        QTest::newRow("the import sheet a chart")
            << SheetList{{"Sheet1", "worksheet"}, {"Challan_Addition", "chartsheet"}}
            << S("Not listed: \"Challan_Addition\" (a chart): it holds no cells to import.")
            << S("The sheet \"Challan_Addition\" of the workbook is a chart: it holds no cells to import.");
        QTest::newRow("the import sheet a macro sheet, in other letters")
            << SheetList{{"CHALLAN_ADDITION", "macrosheet"}, {"Sheet1", "worksheet"}}
            << S("Not listed: \"CHALLAN_ADDITION\" (a macro sheet): it holds no cells to import.")
            << S("The sheet \"CHALLAN_ADDITION\" of the workbook is a macro sheet: it holds no cells to import.");
        SheetList many{{"Sheet1", "worksheet"}};
        QStringList named;
        for (int k = 1; k <= kMostSkippedNamed + 3; ++k) {
            const QString name = S("A chart of a long name, number %1").arg(k);
            many.append({name, "chartsheet"});
            if (k <= kMostSkippedNamed)
                named << S("\"%1\" (a chart)").arg(name);
        }
        QTest::newRow("many charts") << many << S("Not listed: %1 and 3 more: they hold no cells to import.").arg(named.join(S(", ")))
                                     << S("Invalid Sheet Name");
    }
    void skippedSheetsNamed()
    {
        QFETCH(SheetList, sheets);
        QFETCH(QString, note);
        QFETCH(QString, refusal);
        const QString path = m_home->file(S("sheets.xlsx"));
        QVERIFY(WriteXlsxOfSheets(path, sheets));
        frmImport w(*m_session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        auto* skipped = child<QLabel>(&w, "lblSkippedSheets");
        importFile(w, path);
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->itemText(1), S("Sheet1"));
        QCOMPARE(skipped->isHidden(), note.isEmpty());
        if (!note.isEmpty()) {
            QCOMPARE(skipped->text(), note);
            // Every line of it inside the window, above the commands.
            QVERIFY2(skipped->height() >= skipped->heightForWidth(skipped->width()),
                     qPrintable(S("%1 < %2").arg(skipped->height()).arg(skipped->heightForWidth(skipped->width()))));
            QVERIFY(w.rect().contains(skipped->geometry()));
            QVERIFY(skipped->geometry().bottom() < button(&w, "btnImport")->geometry().top());
        }
        QCOMPARE(m_fakes->messages.texts(), QStringList{refusal});
        QCOMPARE(m_fakes->messages.shown.first().title, S("Challan Import"));
        ChallanImportInput in;
        in.path = path;
        const ChallanImportResult result = ImportChallanWorkbook(db(), m_session->period(), in);
        QCOMPARE(result.outcome, ChallanImportResult::Outcome::InvalidSheet);
        QCOMPARE(result.error.isEmpty() ? S("Invalid Sheet Name") : result.error, refusal);
        QCOMPARE(count("RChallan"), 0);
        // A workbook listed after it names its own: none.
        importFile(w, workbook(S("xlsx"), "three_rows"), 0);
        QVERIFY(skipped->isHidden());
    }

    void lowerCaseSheetIsImported()
    {
        frmImport w(*m_session);
        importFile(w, workbook(S("xlsx"), "lower_case"));
        QCOMPARE(m_fakes->messages.texts(), QStringList{S("3 - Records has been successfully imported. ")});
    }

    // The sheet is read by its name, whichever sheet the workbook was saved on.
    void readsTheNamedSheet()
    {
        const QString path = m_home->file(S("active_other.xlsx"));
        {
            WorkbookWriter out(path);
            out.addSheet(kChallanImportSheet);
            out.writeRow(2, FixtureRows(false).first());
            out.addSheet(S("Notes"));
            out.writeRow(2, {1, 5, 0, 0, 0, 0, 0, 5, S("N"), S("0510308"), S("11111"), QDate(2013, 8, 7), S("300")});
            out.setActiveSheet(1);
            QVERIFY(out.close());
        }
        frmImport w(*m_session);
        importFile(w, path);
        QCOMPARE(m_fakes->messages.texts(), QStringList{S("1 - Records has been successfully imported. ")});
        QCOMPARE(dump(S("SELECT Period, CHALLAN FROM RChallan")), QStringList{S("11|12345")});
    }

    // A value its column cannot hold refuses the row before anything is stored.
    void unstorableValueStoresNothing()
    {
        const QString path = m_home->file(S("bad_amount.xlsx"));
        {
            WorkbookWriter out(path);
            out.addSheet(kChallanImportSheet);
            QList<QVariantList> rows = FixtureRows(false);
            rows[1][1] = S("12abc");
            int r = 2;
            for (const QVariantList& row : rows)
                out.writeRow(r++, row);
            QVERIFY(out.close());
        }
        frmImport w(*m_session);
        importFile(w, path);
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QVERIFY2(m_fakes->messages.shown.first().text.contains(S("Row 3 ")), qPrintable(m_fakes->messages.texts().join(S(""))));
        QCOMPARE(count("RChallan"), 0);
    }

    // A write that fails part-way leaves nothing stored.
    void failedWriteStoresNothing()
    {
        m_fx->row(S("Challan"), {{S("Period"), S("32766")}});
        frmImport w(*m_session);
        importFile(w, workbook(S("xlsx"), "three_rows"));
        QCOMPARE(m_fakes->messages.shown.size(), 1);
        QCOMPARE(m_fakes->messages.shown.first().icon, MsgIcon::Critical);
        QVERIFY2(m_fakes->messages.shown.first().text.contains(S("Row 3: ")), qPrintable(m_fakes->messages.texts().first()));
        QCOMPARE(count("RChallan"), 0);
        QCOMPARE(count("Challan"), 4);
    }

    // The working database failing to read, from its first read or part-way into the import: said
    // as a read of the working database, never as a row of the sheet; nothing stored.
    void failedReadOfTheDatabase_data()
    {
        QTest::addColumn<qint64>("room");   // bytes read before the disk refuses
        QTest::newRow("from the first read") << qint64(0);
        QTest::newRow("part-way") << qint64(16 + 4 * 4096);
    }
    void failedReadOfTheDatabase()
    {
        QFETCH(qint64, room);
        const QString path = workbook(S("xlsx"), "three_rows");
        db().close();
        {
            RefusingDisk refusing(m_home->path(), RefusingDisk::Fault::ReadFails, qint64(1) << 40);
            QVERIFY(db().open(m_fx->path()));
            refusing.setRoom(room);
            frmImport w(*m_session);
            importFile(w, path);
            QVERIFY(refusing.refusals() > 0);
        }
        QCOMPARE(m_fakes->messages.texts(),
                 QStringList{S("The challans were not imported; nothing was stored: the working database could not be read"
                               " (the disk may be failing, or the file was moved or damaged).\nNothing else was changed."
                               " Check the disk, then try again.")});
        QCOMPARE(m_fakes->messages.shown.first().icon, MsgIcon::Critical);
        QVERIFY(db().open(m_fx->path()));
        QCOMPARE(count("RChallan"), 0);
        QCOMPARE(count("Challan"), 3);
    }

    void cancelledBrowseKeepsTheLastChoice()
    {
        frmImport w(*m_session);
        QTest::mouseClick(button(&w, "btnBrowse"), Qt::LeftButton);   // cancelled, nothing chosen before
        QCOMPARE(text(&w, "txtFileName"), QString());
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->count(), 0);
        const QString path = workbook(S("xls"), "three_rows");
        m_fakes->dialogs.results.enqueue(path);
        QTest::mouseClick(button(&w, "btnBrowse"), Qt::LeftButton);
        QTest::mouseClick(button(&w, "btnBrowse"), Qt::LeftButton);   // cancelled: the last choice again
        QCOMPARE(text(&w, "txtFileName"), path);
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->count(), 2);
        QVERIFY(m_fakes->messages.shown.isEmpty());
    }

    // Browse on a workbook slow to open (a large shared string table): the progress window shows,
    // and its Cancel ends the opening; no sheet is offered, the last file's included, and nothing
    // is said.
    void browseCancelled()
    {
        const QString slow = m_home->file(S("slow.xlsx"));
        QVERIFY(XlsxLargeWorkbook(slow, kChallanImportSheet, 1, 1, 4'000'000));
        frmImport w(*m_session);
        w.show();
        m_fakes->dialogs.results.enqueue(workbook(S("xlsx"), "three_rows"));
        QTest::mouseClick(button(&w, "btnBrowse"), Qt::LeftButton);
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->count(), 2);

        m_fakes->clock.step = 100;   // a tenth of a second for each look at the clock: the reading is slow
        ProgressWatch progress(ProgressWatch::Then::Cancel);
        m_fakes->dialogs.results.enqueue(slow);
        QTest::mouseClick(button(&w, "btnBrowse"), Qt::LeftButton);
        QVERIFY(progress.cancelClicked());
        QCOMPARE(progress.label(), S("Opening the workbook..."));
        QCOMPARE(child<QComboBox>(&w, "cmbSheet")->count(), 0);
        QCOMPARE(text(&w, "txtFileName"), slow);
        QVERIFY(m_fakes->messages.shown.isEmpty());
        QTest::mouseClick(button(&w, "btnImport"), Qt::LeftButton);
        QCOMPARE(m_fakes->messages.texts(), QStringList{S("Invalid Sheet Name")});
        QCOMPARE(count("RChallan"), 0);
    }

    // Import of a workbook slow to open, named in the box after Browse: Cancel on the progress
    // window stores nothing, the window says so and takes another run.
    void importCancelled()
    {
        const QString slow = m_home->file(S("slow.xlsx"));
        QVERIFY(XlsxLargeWorkbook(slow, kChallanImportSheet, 1, 1, 4'000'000));
        frmImport w(*m_session);
        w.show();
        m_fakes->dialogs.results.enqueue(workbook(S("xlsx"), "three_rows"));
        QTest::mouseClick(button(&w, "btnBrowse"), Qt::LeftButton);
        child<QComboBox>(&w, "cmbSheet")->setCurrentIndex(1);
        setText(&w, "txtFileName", slow);
        m_fakes->clock.step = 100;   // a tenth of a second for each look at the clock: the reading is slow
        ProgressWatch progress(ProgressWatch::Then::Cancel);
        QTest::mouseClick(button(&w, "btnImport"), Qt::LeftButton);
        QVERIFY(progress.cancelClicked());
        QCOMPARE(progress.label(), S("Reading the challans of the workbook..."));
        QCOMPARE(m_fakes->messages.texts(), QStringList{CancelledReadingMessage()});
        QCOMPARE(m_fakes->messages.shown[0].icon, kCancelledReadingIcon);
        QCOMPARE(count("RChallan"), 0);
        QCOMPARE(count("Challan"), 3);
        QVERIFY(!shown(&w, "lblWait"));
        QVERIFY(ownEnabled(&w, "btnImport"));
    }

    // An ordinary workbook opens and imports without a progress window.
    void smallWorkbookShowsNoProgress()
    {
        ProgressWatch progress;
        frmImport w(*m_session);
        w.show();
        importFile(w, workbook(S("xlsx"), "three_rows"));
        QCOMPARE(count("RChallan"), 3);
        QVERIFY(!progress.shown());
    }

    void escapeLeaves()
    {
        frmImport w(*m_session);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.isVisible());
        QCOMPARE(w.result(), int(QDialog::Rejected));
    }

    // A book entry read from the workbook is written as the same challan added in the editor: its
    // transfer voucher number in field 14, no challan serial number in field 12.
    void bookEntryWrittenAsFromTheEditor()
    {
        const QString path = m_home->file(S("book_entry.xlsx"));
        {
            WorkbookWriter out(path);
            out.addSheet(kChallanImportSheet);
            out.writeRow(2, {1, 2500, 0, 75, 0, 0, 5, 2580, S("Y"), S("0510309"), S("54321"), QDate(2013, 8, 9), QVariant(),
                             0, 5, S("N")});
            QVERIFY(out.close());
        }
        ChallanImportInput in;
        in.path = path;
        QCOMPARE(ImportChallanWorkbook(db(), m_session->period(), in).stored, 1);
        const QString imported = AddedChallanRecord(*m_session);

        // The same challan typed into the editor's Correction column and saved there.
        Session typed;
        FixtureDb editorDb(*m_home, typed, S("26Q"), S("2013-14"), S("Q2"), S("editor-C.data"));
        for (const char* p : {"1", "2", "10"})
            editorDb.row(S("Challan"), {{S("Period"), S(p)}, {S("CHALLAN"), S("10001")}, {S("TdsAmt"), 500}});
        FieldValues boxes;
        const QList<QPair<const char*, const char*>> texts = {
            {"txtRBookEntry", "Y"}, {"txtRTVoucher", "54321"}, {"txtRBsrCode", "0510309"}, {"mskRPayDate", "09/08/2013"},
            {"txtRTdsAmt", "2500"}, {"txtRSurcharge", "0"},    {"txtREduCess", "75"},      {"txtRInterest", "0"},
            {"txtRFees", "0"},      {"txtROthers", "5"},       {"cmbNilChln", "N"},        {"txtRIntAsPerDed", "0"},
            {"txtROthAsPerDed", "5"}, {"txtTotAmt", "2580"}};
        for (const auto& [box, text] : texts)
            boxes.set(S(box), S(text));
        ChallanSaveInput save;
        save.boxes = ChallanBoxesFrom(boxes, false);
        save.addMode = true;
        QCOMPARE(SaveChallanCorrection(editorDb.db(), typed.period(), save), 11);
        const QString entered = AddedChallanRecord(typed);

        QCOMPARE(imported, entered);
        const QStringList f = imported.split(QLatin1Char('^'));
        QCOMPARE(f.value(11), QString());       // 12
        QCOMPARE(f.value(13), S("54321"));      // 14
    }

    // The editor's button is never shown; clicked from code it opens the window modally and the
    // imported challans join the list.
    void editorButton()
    {
        m_session->g_RevDeductorStatus = S("A");
        frmChallanDetailsFVU3 editor(*m_session);
        editor.show();
        QVERIFY(QTest::qWaitForWindowExposed(&editor));
        QVERIFY(editor.findChild<QPushButton*>(S("cmdImport")));
        QVERIFY(!shown(&editor, "cmdImport"));
        QVERIFY(!button(&editor, "cmdImport")->isVisible());
        // Its access key does not reach it either.
        bool byKey = false;
        QTimer::singleShot(0, this, [&] {
            if (auto* w = qobject_cast<frmImport*>(QApplication::activeModalWidget())) {
                byKey = true;
                w->reject();
            }
        });
        editor.activateWindow();
        QTest::keyClick(&editor, Qt::Key_I, Qt::AltModifier);
        QTest::qWait(0);
        QVERIFY(!byKey);
        const QString path = workbook(S("xls"), "three_rows");
        bool opened = false;
        QTimer::singleShot(0, this, [&] {
            auto* w = qobject_cast<frmImport*>(QApplication::activeModalWidget());
            if (!w)
                return;
            opened = true;
            importFile(*w, path);
            button(w, "btnImportExit")->click();
        });
        button(&editor, "cmdImport")->click();
        QVERIFY(opened);
        QCOMPARE(child<QTreeWidget>(&editor, "lstChallan")->topLevelItemCount(), 6);
        frmChallanDetails older(*m_session);
        QVERIFY(!older.findChild<QPushButton*>(S("cmdImport")));
    }
};

QTEST_MAIN(TestChallanImport)
#include "tst_challanimport.moc"
