// The deductee correction workbook import: the form check, the column layouts of the three
// forms, Add, Modify and Delete rows in RTran and Tran, the closing count and the refusals.
#include "CorrectionFixture.h"
#include "Fakes.h"
#include "RefusingFiles.h"
#include "WorkbookFiles.h"
#include "exchange/CorrectionCells.h"
#include "exchange/CorrectionImport.h"
#include "exchange/CorrectionLayouts.h"
#include "platform/Services.h"
#include "platform/WorkbookMessages.h"
#include "platform/workbook/WorkMeter.h"
#include <QFileInfo>
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

// Lets Outcome be a QTest data column and be read back by QFETCH in workbooksThatDoNotImport.
Q_DECLARE_METATYPE(mendora::CorrectionImportResult::Outcome)

namespace {

// Turns UTF-8 literals, including the non-ASCII names used below, into QString.
QString S(const char* s) { return QString::fromUtf8(s); }

// Sheet columns of each form's layout, restated here so that a wrong column in the layout table
// shows. 0: the form has no such column.
struct FormColumns {
    // Only panRef has a default, 4 on every form. The other members are set only through
    // ColumnsOf, whose brace lists give all twenty in declaration order and then the ignored list.
    // A 0 makes RowBuilder::set leave that cell out.
    int panRef = 4, pan, name, section, payDate, dedDate, paid, tds, surcharge, cess, deposited, rate, reason, cert,
        itRate, form15ca, email, contact, address, tin;
    QList<int> ignored;   // columns the import takes nothing from
};

// Returns the 24Q or 26Q columns for those exact names and the 27Q columns for any other text. For
// example, 26Q has the PAN in column 7, the name in 8 and the deduction date in 17, after the
// amounts; 24Q has them in 6, 7 and 10.
FormColumns ColumnsOf(const QString& form)
{
    // Both ends are included: range(19, 30) gives the twelve columns 19 to 30.
    auto range = [](int from, int to) {
        QList<int> l;
        for (int c = from; c <= to; ++c) l.append(c);
        return l;
    };
    if (form == u"24Q")
        return {4, 6, 7, 0, 9, 10, 11, 12, 13, 14, 16, 0, 18, 0, 0, 0, 0, 0, 0, 0, QList<int>{5, 8, 15, 17} + range(19, 30)};
    if (form == u"26Q")
        return {4, 7, 8, 0, 10, 17, 11, 12, 13, 14, 16, 18, 19, 0, 0, 0, 0, 0, 0, 0, QList<int>{5, 6, 9, 15} + range(20, 30)};
    // Only 27Q reaches this line in the tests. It is the one layout with a section, certificate,
    // rate code, 15CA and the four contact columns.
    return {4, 6, 7, 8, 9, 16, 10, 11, 12, 13, 15, 17, 18, 19, 20, 22, 25, 26, 27, 28, {5, 14, 21, 23, 24, 29, 30}};
}

// A row from its operation word, serial and challan, the named cells of the form's layout and
// something in every column the layout leaves alone.
struct RowBuilder {
    // The form's columns, kept so that set() can look up a column by meaning.
    FormColumns c;
    Cells cells;
    // Word, serial and challan always sit in columns 1 to 3. Every column the layout ignores gets
    // text such as "junk5", so a layout that read one of them would store that text and fail the
    // comparison.
    RowBuilder(const QString& form, const QVariant& word, const QVariant& serial, const QVariant& challan) : c(ColumnsOf(form))
    {
        cells[1] = word;
        cells[2] = serial;
        cells[3] = challan;
        for (int k : c.ignored)
            cells[k] = QStringLiteral("junk%1").arg(k);
    }
    // Takes a pointer to a FormColumns member, so one chain serves every form. Where the form's
    // value is 0 the call does nothing, so 24Q rows simply carry no rate or section.
    RowBuilder& set(int FormColumns::*column, const QVariant& v)
    {
        if (c.*column > 0)
            cells[c.*column] = v;
        return *this;
    }
    // Lets a builder chain stand wherever a Cells row is expected.
    operator Cells() const { return cells; }
};

// Runs the import with no progress callback, on the statement's own database and period.
CorrectionImportResult Import(CorrectionStatement& s, const QString& path)
{
    return ImportCorrectionWorkbook(s.db(), s.session.period(), path);
}

// The filed deductees every CorrectionStatement starts with, as Filled prints them. Challan 1 has
// serials 1 and 2 (documents 9 and 150); challan 3 has serials 11 and 12 (documents 20 and 21).
// The highest document is 150, so the first deductee an import adds takes 151.
const QStringList kFiledTran = {
    S("Glcd=1|Period=1|DocNo=9|DDSrNo=1|Status=1|PartyName=Filed One|Pan=ABCPE1234F|DocAmt=1000|DocDt=2023-04-05|"
      "DedDt=2023-04-05|GrossAmt=100|TdsAmt=100|TaxAllot=100|TdsRate=10"),
    S("Glcd=1|Period=1|DocNo=150|DDSrNo=2|Status=1|PartyName=Filed Two|Pan=ABCPE1234F|DocAmt=1000|DocDt=2023-04-05|"
      "DedDt=2023-04-05|GrossAmt=100|TdsAmt=100|TaxAllot=100|TdsRate=10"),
    S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Status=1|PartyName=Filed Eleven|Pan=ABCPE1234F|DocAmt=1000|DocDt=2023-04-05|"
      "DedDt=2023-04-05|GrossAmt=100|TdsAmt=100|TaxAllot=100|TdsRate=10"),
    S("Glcd=1|Period=3|DocNo=21|DDSrNo=12|Status=1|PartyName=Filed Twelve|Pan=ABCPE1234F|DocAmt=1000|DocDt=2023-04-05|"
      "DedDt=2023-04-05|GrossAmt=100|TdsAmt=100|TaxAllot=100|TdsRate=10"),
};

} // namespace

// Tests the import function and its messages without the editor. Each slot makes its own
// CorrectionStatement and FakeServices, writes a workbook and reads RTran and Tran back.
class TestCorrectionImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void layouts_data();
    void layouts();
    void forms_data();
    void forms();
    void welcomeCheck_data();
    void welcomeCheck();
    void operationWords_data();
    void operationWords();
    void rowsEndAtFirstBlankWord();
    void addSerialsAndLineNumbers();
    void amountCells_data();
    void amountCells();
    void otherCells_data();
    void otherCells();
    void modifyKeepsWhatIsBlank_data();
    void modifyKeepsWhatIsBlank();
    void deleteStoresZeros_data();
    void deleteStoresZeros();
    void unmatchedRowsRefused_data();
    void unmatchedRowsRefused();
    void secondRunAddsNothing_data();
    void secondRunAddsNothing();
    void earlierCorrectionsAtTheSerial_data();
    void earlierCorrectionsAtTheSerial();
    void modificationsStoreTheirOwnCells();
    void addedRowsFollowTheirSection();
    void failureStoresNothing();
    void tooManyRefusedStops();
    void cancelledStoresNothing();
    void cancelledInAStretchWithoutRows_data();
    void cancelledInAStretchWithoutRows();
    void hostileWorkbookStoresNothing();
    void partNotMatchingItsChecksumStoresNothing_data();
    void partNotMatchingItsChecksumStoresNothing();
    void damageInARowNotTaken_data();
    void damageInARowNotTaken();
    void workbooksThatDoNotImport_data();
    void workbooksThatDoNotImport();
    void sheetInFrontNoWorksheet_data();
    void sheetInFrontNoWorksheet();
    void aFailedReadOfTheWorkbook_data();
    void aFailedReadOfTheWorkbook();
    void closingMessages_data();
    void closingMessages();
    void amountText_data();
    void amountText();
};

// Each row lists the layout as "sheet column:RTran column" in sheet order. An empty list means no
// layout at all, including for the lower-case "26q", since the form name is matched exactly.
void TestCorrectionImport::layouts_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("columns");   // "sheet column:RTran column" in sheet order
    QTest::newRow("24Q") << S("24Q")
                         << QStringList{S("4:PanRef"), S("6:Pan"), S("7:PartyName"), S("9:DocDt"), S("10:DedDt"),
                                        S("11:DocAmt"), S("12:GrossAmt"), S("13:SurAmt"), S("14:EduCess"),
                                        S("16:TaxAllot"), S("18:SplSection")};
    QTest::newRow("26Q") << S("26Q")
                         << QStringList{S("4:PanRef"), S("7:Pan"), S("8:PartyName"), S("10:DocDt"), S("11:DocAmt"),
                                        S("12:GrossAmt"), S("13:SurAmt"), S("14:EduCess"), S("16:TaxAllot"),
                                        S("17:DedDt"), S("18:TdsRate"), S("19:SplSection")};
    QTest::newRow("27Q") << S("27Q")
                         << QStringList{S("4:PanRef"), S("6:Pan"), S("7:PartyName"), S("8:RSection"), S("9:DocDt"),
                                        S("10:DocAmt"), S("11:GrossAmt"), S("12:SurAmt"), S("13:EduCess"),
                                        S("15:TaxAllot"), S("16:DedDt"), S("17:TdsRate"), S("18:SplSection"),
                                        S("19:RCertNo"), S("20:RItTdsRate"), S("22:R15CA"), S("25:REmailIdDeductee"),
                                        S("26:RContactDeductee"), S("27:RAddressDeductee"), S("28:RTINDeductee")};
    QTest::newRow("27EQ has none") << S("27EQ") << QStringList();
    QTest::newRow("letter case counts") << S("26q") << QStringList();
}

// Entries are keyed by sheet column in a QMap, so values() comes out in sheet order whatever order
// the layout keeps. Columns 1 to 3 are fixed on every form.
void TestCorrectionImport::layouts()
{
    QFETCH(QString, form);
    QFETCH(QStringList, columns);
    const std::optional<CorrectionLayout> layout = CorrectionLayoutFor(form);
    QCOMPARE(layout.has_value(), !columns.isEmpty());
    if (!layout)
        return;
    QCOMPARE(layout->operationColumn, 1);
    QCOMPARE(layout->serialColumn, 2);
    QCOMPARE(layout->challanColumn, 3);
    QMap<int, QString> bySheet;
    for (const LayoutColumn& c : layout->columns)
        bySheet.insert(c.sheetColumn, QStringLiteral("%1:%2").arg(c.sheetColumn).arg(QLatin1String(c.field->column)));
    QCOMPARE(bySheet.values(), columns);
}

// Expected rows after the four rows of forms(). Columns left null do not appear, while empty
// strings do, as PanRef= shows. The deletion is challan 1's serial 2, document 150, and it stores
// 0 in all seven amount columns whatever the workbook gave.
void TestCorrectionImport::forms_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QStringList>("rtran");
    QTest::addColumn<QStringList>("tran");   // beside the filed rows
    // The same on the three forms: the deletion stores zeros, the row typed as text its values.
    const QString deleted = S("Glcd=1|Period=1|DocNo=150|DDSrNo=2|Mode=D|DocAmt=0|GrossAmt=0|SurAmt=0|EduCess=0|TdsAmt=0|"
                              "TaxAllot=0|TdsRate=0");
    // Typed as text, "1,25,000.00" is stored as 125000 and "12/04/2023" as 2023-04-12. With no
    // rate cell TdsRate is 0, and serial 14 follows the added row's 13.
    const QString typed = S("Glcd=1|Period=3|DocNo=152|DDSrNo=14|Mode=A|PartyName=Typed Party|Pan=PANNOTAVBL|PanRef=|"
                            "DocAmt=125000|DocDt=2023-04-12|DedDt=2023-04-13|GrossAmt=1250|SurAmt=0|EduCess=0|TdsAmt=1250|"
                            "TaxAllot=1250|TdsRate=0|PostedTds=0|PaidCr=N|SplSection=|REmailIdDeductee=|RContactDeductee=|"
                            "RAddressDeductee=|RTINDeductee=|IsRNRI_TCS=|IsRPE_NRI_TCS=");
    // The Tran rows the two adds create carry only the name and the deduction date beside the
    // keys.
    const QStringList placeholders = {S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|PartyName=New Party|DedDt=2023-04-11"),
                                      S("Glcd=1|Period=3|DocNo=152|DDSrNo=14|PartyName=Typed Party|DedDt=2023-04-13")};
    // 24Q has no rate column, so the added row's TdsRate is 0 and the modified row has none.
    // TdsAmt is in no layout; its 545.5 equals both GrossAmt 500 + SurAmt 25.5 + EduCess 20 and
    // the TaxAllot cell, so these rows do not show which one it follows.
    QTest::newRow("24Q") << S("24Q")
                         << QStringList{deleted,
                                        S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|Pan=ABCPE1111K|DocAmt=2000|PaidCr=N"),
                                        S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|PartyName=New Party|Pan=ABCPE9999K|"
                                          "PanRef=REF-7|DocAmt=5000|DocDt=2023-04-10|DedDt=2023-04-11|GrossAmt=500|"
                                          "SurAmt=25.5|EduCess=20|TdsAmt=545.5|TaxAllot=545.5|TdsRate=0|PostedTds=0|"
                                          "PaidCr=N|SplSection=A|REmailIdDeductee=|RContactDeductee=|RAddressDeductee=|"
                                          "RTINDeductee=|IsRNRI_TCS=|IsRPE_NRI_TCS="),
                                        typed}
                         << placeholders;
    QTest::newRow("26Q") << S("26Q")
                         << QStringList{deleted,
                                        S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|Pan=ABCPE1111K|DocAmt=2000|TdsRate=2|"
                                          "PaidCr=N"),
                                        S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|PartyName=New Party|Pan=ABCPE9999K|"
                                          "PanRef=REF-7|DocAmt=5000|DocDt=2023-04-10|DedDt=2023-04-11|GrossAmt=500|"
                                          "SurAmt=25.5|EduCess=20|TdsAmt=545.5|TaxAllot=545.5|TdsRate=10|PostedTds=0|"
                                          "PaidCr=N|SplSection=A|REmailIdDeductee=|RContactDeductee=|RAddressDeductee=|"
                                          "RTINDeductee=|IsRNRI_TCS=|IsRPE_NRI_TCS="),
                                        typed}
                         << placeholders;
    // Only 27Q stores the section, certificate and contact cells. The contact given as
    // 9876543210.0 comes back as 9876543210.
    QTest::newRow("27Q") << S("27Q")
                         << QStringList{deleted,
                                        S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|Pan=ABCPE1111K|DocAmt=2000|TdsRate=2|"
                                          "PaidCr=N"),
                                        S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|PartyName=New Party|Pan=ABCPE9999K|"
                                          "PanRef=REF-7|DocAmt=5000|DocDt=2023-04-10|DedDt=2023-04-11|GrossAmt=500|"
                                          "SurAmt=25.5|EduCess=20|TdsAmt=545.5|TaxAllot=545.5|TdsRate=10|PostedTds=0|"
                                          "PaidCr=N|SplSection=A|RCertNo=CERT1|RSection=195|RItTdsRate=A|R15CA=15CA-1|"
                                          "REmailIdDeductee=a@b.in|RContactDeductee=9876543210|RAddressDeductee=Street 1|"
                                          "RTINDeductee=TIN-1|IsRNRI_TCS=|IsRPE_NRI_TCS="),
                                        typed}
                         << placeholders;
}

// The added row gives serial 99 yet is stored at 13, the next serial of challan 3. Its PAN and PAN
// reference come back in capitals, and the rate is stored only where the form has a rate column.
void TestCorrectionImport::forms()
{
    QFETCH(QString, form);
    QFETCH(QStringList, rtran);
    QFETCH(QStringList, tran);
    FakeServices services;
    CorrectionStatement s(form);
    using F = FormColumns;
    // An added deductee with every cell filled; one with amounts and dates typed as text; a
    // modification of a filed row with blank cells; a deletion that gives amounts.
    const Cells added = RowBuilder(form, S("Add"), 99, S("3"))
                            .set(&F::panRef, S("ref-7"))
                            .set(&F::pan, S("abcpe9999k"))
                            .set(&F::name, S("New Party"))
                            .set(&F::section, S("195"))
                            .set(&F::payDate, QDate(2023, 4, 10))
                            .set(&F::dedDate, QDate(2023, 4, 11))
                            .set(&F::paid, 5000)
                            .set(&F::tds, 500)
                            .set(&F::surcharge, 25.5)
                            .set(&F::cess, 20)
                            .set(&F::deposited, 545.5)
                            .set(&F::rate, 10)
                            .set(&F::reason, S("A"))
                            .set(&F::cert, S("CERT1"))
                            .set(&F::itRate, S("A"))
                            .set(&F::form15ca, S("15CA-1"))
                            .set(&F::email, S("a@b.in"))
                            .set(&F::contact, 9876543210.0)
                            .set(&F::address, S("Street 1"))
                            .set(&F::tin, S("TIN-1"));
    // An Add written as "A", with no serial and with the challan as the number 3 rather than the
    // text "3".
    const Cells typed = RowBuilder(form, S("A"), QVariant(), 3)
                            .set(&F::pan, S("PANNOTAVBL"))
                            .set(&F::name, S("Typed Party"))
                            .set(&F::payDate, S("12/04/2023"))
                            .set(&F::dedDate, S("13/04/2023"))
                            .set(&F::paid, S("1,25,000.00"))
                            .set(&F::tds, S("1,250.00"))
                            .set(&F::deposited, S(" 1,250 "));
    // Sets the PAN, the amount and, where the form has one, the rate of filed serial 11; other
    // layout cells stay blank, the ignored ones hold junk.
    const Cells modified = RowBuilder(form, S("Modify"), 11, S("3"))
                               .set(&F::pan, S("ABCPE1111K"))
                               .set(&F::paid, 2000)
                               .set(&F::rate, 2);
    // Serial and challan are given as text, and the amounts given here are not stored.
    const Cells deleted = RowBuilder(form, S("Delete"), S("2"), S("1")).set(&F::paid, 700).set(&F::tds, 70).set(&F::deposited, 70);
    // Four rows read, each counted under its operation, none refused.
    const CorrectionImportResult r = Import(s, s.rows({added, typed, modified, deleted}, form + S(" deductee corrections")));

    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Imported);
    QCOMPARE(r.rowsRead, 4);
    QCOMPARE(r.added, 2);
    QCOMPARE(r.modified, 1);
    QCOMPARE(r.deleted, 1);
    QVERIFY2(r.refused.isEmpty(), qPrintable(RefusalMessage(r)));
    QCOMPARE(Filled(s.db(), S("RTran")), rtran);
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran + tran);
}

// A Modify row of the 24Q layout for challan 3, serial 11: the amount paid in column 11.
Cells Modify24(const QVariant& serial = 11, const QVariant& paid = 2000, const QVariant& word = QStringLiteral("Modify"))
{
    // The default row modifies challan 3's serial 11, filed as document 20, setting the amount
    // paid to 2000. Tests that vary the word or the amount pass their own.
    return Cells{{1, word}, {2, serial}, {3, QStringLiteral("3")}, {11, paid}};
}

// The welcome sheet's G3 must begin with the statement's form, letters exactly as typed. A
// workbook with no sheet named exactly "Welcome" skips the check.
void TestCorrectionImport::welcomeCheck_data()
{
    QTest::addColumn<QString>("sheetName");   // null: no form sheet
    QTest::addColumn<QVariant>("g3");
    QTest::addColumn<bool>("formSheetActive");
    QTest::addColumn<int>("rowsRead");        // -1: refused
    QTest::newRow("no form sheet") << QString() << QVariant() << false << 1;
    QTest::newRow("G3 begins with the form") << S("Welcome") << QVariant(S("24Q and more text")) << false << 1;
    QTest::newRow("G3 names another form") << S("Welcome") << QVariant(S("26Q deductee corrections")) << false << -1;
    QTest::newRow("G3 empty") << S("Welcome") << QVariant() << false << -1;
    QTest::newRow("G3 a number") << S("Welcome") << QVariant(24) << false << -1;
    QTest::newRow("G3 in small letters") << S("Welcome") << QVariant(S("24q")) << false << -1;
    // A sheet named "welcome" is not taken as the form sheet, so its "26Q" does not stop a 24Q
    // import.
    QTest::newRow("form sheet in small letters is no form sheet") << S("welcome") << QVariant(S("26Q")) << false << 1;
    // With the welcome sheet in front, that sheet is read as the deductee sheet. Nothing in it
    // reads as a deductee row, so 0 rows are read and the import still succeeds.
    QTest::newRow("form sheet in front is the data sheet") << S("Welcome") << QVariant(S("24Q")) << true << 0;
}

// Builds a one-row 24Q workbook, puts a welcome sheet first when the row asks for one, and writes
// G3 only when it is given.
void TestCorrectionImport::welcomeCheck()
{
    QFETCH(QString, sheetName);
    QFETCH(QVariant, g3);
    QFETCH(bool, formSheetActive);
    QFETCH(int, rowsRead);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    QList<SheetContent> sheets = {DeducteeSheet({Modify24()})};
    if (!sheetName.isNull()) {
        SheetContent welcome = WelcomeSheet(QString(), sheetName);
        if (g3.isValid())
            welcome.rows[3] = Cells{{7, g3}};
        sheets.prepend(welcome);
    }
    // The sheet in front is index 0 when there is no welcome sheet or the welcome sheet should be
    // in front. Otherwise it is 1, the deductee sheet behind the welcome sheet.
    const QString path = s.workbook(sheets, sheetName.isNull() || formSheetActive ? 0 : 1);
    const CorrectionImportResult r = Import(s, path);
    ReportCorrectionImport(r, S("24Q"));
    if (rowsRead < 0) {
        QCOMPARE(r.outcome, CorrectionImportResult::Outcome::WrongForm);
        QCOMPARE(services.messages.texts(), QStringList{S("Please Select Valid File Format for 24Q")});
        // The wrong-form refusal has no icon and the default title, and it stores nothing.
        QCOMPARE(services.messages.shown[0].icon, MsgIcon::None);
        QCOMPARE(services.messages.shown[0].title, kDefaultTitle);
        QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
        return;
    }
    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Imported);
    QCOMPARE(r.rowsRead, rowsRead);
    // The closing count is the rows read, skipped and refused rows included.
    QCOMPARE(services.messages.texts(), QStringList{CompletionMessage(rowsRead)});
    QCOMPARE(Filled(s.db(), S("RTran")).size(), rowsRead);
}

// Six words are taken, each a full word or its letter, matched exactly. A change of case or a
// blank beside the word makes the row skipped, not refused.
void TestCorrectionImport::operationWords_data()
{
    QTest::addColumn<QVariant>("word");
    QTest::addColumn<QString>("mode");   // empty: the row is skipped
    QTest::newRow("Add") << QVariant(S("Add")) << S("A");
    QTest::newRow("A") << QVariant(S("A")) << S("A");
    QTest::newRow("Modify") << QVariant(S("Modify")) << S("U");
    QTest::newRow("U") << QVariant(S("U")) << S("U");
    QTest::newRow("Delete") << QVariant(S("Delete")) << S("D");
    QTest::newRow("D") << QVariant(S("D")) << S("D");
    QTest::newRow("add in small letters") << QVariant(S("add")) << QString();
    QTest::newRow("ADD in capitals") << QVariant(S("ADD")) << QString();
    QTest::newRow("Add and a blank") << QVariant(S("Add ")) << QString();
    QTest::newRow("blank and A") << QVariant(S(" A")) << QString();
    QTest::newRow("a") << QVariant(S("a")) << QString();
    QTest::newRow("Update") << QVariant(S("Update")) << QString();
    QTest::newRow("a number") << QVariant(1) << QString();
}

// A skipped row is still counted in rowsRead and in the closing message. An Add stores serial 13,
// the next of challan 3, while U and D keep the row's 11.
void TestCorrectionImport::operationWords()
{
    QFETCH(QVariant, word);
    QFETCH(QString, mode);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    const CorrectionImportResult r = Import(s, s.rows({Modify24(11, 2000, word)}));
    ReportCorrectionImport(r, S("24Q"));
    // A skipped row is counted all the same.
    QCOMPARE(r.rowsRead, 1);
    QCOMPARE(services.messages.texts(), QStringList{S("1 - Records has been successfully imported. ")});
    QCOMPARE(services.messages.shown[0].icon, MsgIcon::Information);
    QCOMPARE(r.skipped, mode.isEmpty() ? 1 : 0);
    QCOMPARE(r.added, mode == u"A" ? 1 : 0);
    QCOMPARE(r.modified, mode == u"U" ? 1 : 0);
    QCOMPARE(r.deleted, mode == u"D" ? 1 : 0);
    QVERIFY(r.refused.isEmpty());
    const QList<QVariantMap> rows = s.db().rows(S("SELECT Mode, DDSrNo FROM RTran"));
    QCOMPARE(rows.size(), mode.isEmpty() ? 0 : 1);
    if (!mode.isEmpty()) {
        QCOMPARE(rows[0].value(S("Mode")).toString(), mode);
        QCOMPARE(rows[0].value(S("DDSrNo")).toInt(), mode == u"A" ? 13 : 11);
    }
}

// "Update" is no operation word, so its row is skipped. The next row has no word at all and ends
// the rows, so the later Modify24(12) is never read: 2 rows read, 1 modified.
void TestCorrectionImport::rowsEndAtFirstBlankWord()
{
    FakeServices services;
    {
        CorrectionStatement s(S("24Q"));
        Cells blankWord = Modify24(12);
        // Removing key 1 leaves the word cell empty.
        blankWord.remove(1);
        const CorrectionImportResult r = Import(s, s.rows({Modify24(11), Cells{{1, S("Update")}, {2, 12}, {3, S("3")}},
                                                           blankWord, Modify24(12)}));
        QCOMPARE(r.rowsRead, 2);
        QCOMPARE(r.skipped, 1);
        QCOMPARE(r.modified, 1);
        QCOMPARE(Filled(s.db(), S("RTran")),
                 QStringList{S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|DocAmt=2000|PaidCr=N")});
    }
    {
        // The first data row without a word: nothing, and the count 0.
        CorrectionStatement s(S("24Q"));
        // With the first data row wordless nothing is read, yet the import succeeds and reports 0.
        Cells first = Modify24(11);
        first.remove(1);
        const CorrectionImportResult r = Import(s, s.rows({first, Modify24(12)}));
        ReportCorrectionImport(r, S("24Q"));
        QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Imported);
        QCOMPARE(r.rowsRead, 0);
        QCOMPARE(services.messages.texts(), QStringList{S("0 - Records has been successfully imported. ")});
        QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
    }
}

// Adds rows on challans 3, 5, 3, 9 and 1, each taking the next serial of its challan. Challan 3
// goes from 12 to 13 and 14; challan 5 has none and starts at 1; challan 1 goes from 2 to 3.
// Document numbers rise from 151 in row order over the stored rows only, so the refused challan-9
// row takes none and Third gets 154.
void TestCorrectionImport::addSerialsAndLineNumbers()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    auto add = [](const QVariant& challan, const char* name) {
        return Cells{{1, S("Add")}, {3, challan}, {8, S(name)}, {11, 100}};
    };
    // add(3, "Second") gives the challan as a number, which still matches challan "3".
    const CorrectionImportResult r =
        Import(s, s.rows({add(S("3"), "First"), add(S("5"), "Only"), add(3, "Second"), add(S("9"), "Nowhere"), add(S("1"), "Third")}));
    QCOMPARE(r.added, 4);
    QCOMPARE(r.refused.size(), 1);
    // Refusals name sheet rows, with the first data row as row 2, so the fourth data row is row 5.
    QCOMPARE(r.refused[0].row, 5);
    QCOMPARE(r.refused[0].reason, S("challan 9 is not in the statement"));
    // The next serial of each challan, and line numbers above the highest one read as a number.
    const QStringList tran = kFiledTran.mid(0, 2) + QStringList{S("Glcd=1|Period=1|DocNo=154|DDSrNo=3|PartyName=Third")}
                             + kFiledTran.mid(2)
                             + QStringList{S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|PartyName=First"),
                                           S("Glcd=1|Period=3|DocNo=153|DDSrNo=14|PartyName=Second"),
                                           S("Glcd=1|Period=5|DocNo=152|DDSrNo=1|PartyName=Only")};
    QCOMPARE(Filled(s.db(), S("Tran")), tran);
    QCOMPARE(s.db().scalar(S("SELECT COUNT(*) FROM RTran WHERE Mode = 'A'")).toInt(), 4);
    // Each added RTran row has a Tran row under the same document, challan and serial.
    QCOMPARE(s.db().scalar(S("SELECT COUNT(*) FROM RTran a JOIN Tran b ON a.DocNo = b.DocNo AND a.Period = b.Period"
                             " AND a.DDSrNo = b.DDSrNo")).toInt(), 4);
}

// Each accepted text with its stored DocAmt, and the reason for each refused one. A refusal names
// the heading and column, then the cell as the reader shows it: a boolean as "True", a date as
// 01/04/2023.
void TestCorrectionImport::amountCells_data()
{
    QTest::addColumn<QVariant>("cell");
    QTest::addColumn<QString>("stored");    // the DocAmt stored; <null> for none
    QTest::addColumn<QString>("refusal");   // the reason the row is refused
    const QString none;
    QTest::newRow("number") << QVariant(1250) << S("1250") << none;
    QTest::newRow("thousands separator") << QVariant(S("1,250.00")) << S("1250") << none;
    // Two-digit groups before the last three, as in lakh grouping, are taken as well as groups of
    // three.
    QTest::newRow("lakh grouping") << QVariant(S("12,50,000.50")) << S("1250000.5") << none;
    QTest::newRow("million grouping") << QVariant(S("1,250,000")) << S("1250000") << none;
    QTest::newRow("blanks around") << QVariant(S(" 1250 ")) << S("1250") << none;
    QTest::newRow("negative text") << QVariant(S("-75.25")) << S("-75.25") << none;
    QTest::newRow("fraction") << QVariant(0.1) << S("0.1") << none;
    QTest::newRow("point at the end") << QVariant(S("1250.")) << S("1250") << none;
    // A blank amount leaves DocAmt null rather than 0.
    QTest::newRow("blank: no change") << QVariant() << S("<null>") << none;
    const QString paid = S("Amount Paid / Credited (column 11): ");
    QTest::newRow("letters after digits") << QVariant(S("1,25x")) << S("<null>") << paid + S("\"1,25x\" is not an amount");
    QTest::newRow("blank inside") << QVariant(S("1 250")) << S("<null>") << paid + S("\"1 250\" is not an amount");
    QTest::newRow("single-digit group") << QVariant(S("1,2,3")) << S("<null>") << paid + S("\"1,2,3\" is not an amount");
    QTest::newRow("currency word") << QVariant(S("Rs. 100")) << S("<null>") << paid + S("\"Rs. 100\" is not an amount");
    QTest::newRow("point alone") << QVariant(S(".")) << S("<null>") << paid + S("\".\" is not an amount");
    QTest::newRow("boolean") << QVariant(true) << S("<null>") << paid + S("\"True\" is not an amount");
    QTest::newRow("date") << QVariant(QDate(2023, 4, 1)) << S("<null>") << paid + S("\"01/04/2023\" is not an amount");
}

// A refused row stores nothing, so its DocAmt comes back invalid rather than null. The second row
// is still stored, so one refusal does not stop the import.
void TestCorrectionImport::amountCells()
{
    QFETCH(QVariant, cell);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    const CorrectionImportResult r = Import(s, s.rows({Modify24(11, cell), Modify24(12, 5)}));
    QCOMPARE(r.rowsRead, 2);
    const QVariant docAmt = s.db().scalar(S("SELECT DocAmt FROM RTran WHERE DDSrNo = 11"));
    if (refusal.isEmpty()) {
        QVERIFY(r.refused.isEmpty());
        QCOMPARE(docAmt.isNull() ? S("<null>") : docAmt.toString(), stored);
    } else {
        QCOMPARE(r.refused.size(), 1);
        QCOMPARE(r.refused[0].row, 2);
        QCOMPARE(r.refused[0].reason, refusal);
        QVERIFY(!docAmt.isValid());   // no row
    }
    // The other row goes in all the same.
    QCOMPARE(s.db().scalar(S("SELECT DocAmt FROM RTran WHERE DDSrNo = 12")).toString(), S("5"));
}

// Each row lays its cells over the default 24Q Modify row and names the RTran column to read back.
// Dates are taken as dd/MM/yyyy or yyyy-MM-dd text, or as date cells with any time dropped. A
// plain number in a date column is refused.
void TestCorrectionImport::otherCells_data()
{
    QTest::addColumn<Cells>("cells");       // over the 24Q Modify row of serial 11
    QTest::addColumn<QString>("column");    // the RTran column looked at
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("refusal");
    const QString none;
    QTest::newRow("payment date typed") << Cells{{9, S("10/04/2023")}} << S("DocDt") << S("2023-04-10") << none;
    QTest::newRow("payment date cell") << Cells{{9, QDate(2023, 4, 10)}} << S("DocDt") << S("2023-04-10") << none;
    QTest::newRow("date and time cell") << Cells{{10, QDateTime(QDate(2023, 4, 10), QTime(9, 30))}} << S("DedDt")
                                        << S("2023-04-10") << none;
    QTest::newRow("deduction date typed year first") << Cells{{10, S("2023-04-10")}} << S("DedDt") << S("2023-04-10") << none;
    QTest::newRow("no such day") << Cells{{9, S("31/02/2023")}} << S("DocDt") << S("<null>")
                                 << S("Date of Payment (column 9): \"31/02/2023\" is not a date");
    QTest::newRow("number in a date column") << Cells{{10, 45000}} << S("DedDt") << S("<null>")
                                             << S("Date of Deduction (column 10): \"45000\" is not a date");
    QTest::newRow("name given as a number") << Cells{{7, 123}} << S("PartyName") << S("123") << none;
    QTest::newRow("PAN in small letters") << Cells{{6, S("abcpe1234k")}} << S("Pan") << S("ABCPE1234K") << none;
    QTest::newRow("PAN too long") << Cells{{6, S("ABCPE1234KX")}} << S("Pan") << S("<null>")
                                  << S("PAN of Deductee (column 6) is longer than 10 characters");
    QTest::newRow("serial typed") << Cells{{2, S(" 11 ")}} << S("DDSrNo") << S("11") << none;
    // 11.5 lies halfway between 11 and 12 and is stored as the even one, 12.
    QTest::newRow("serial half goes to even") << Cells{{2, 11.5}} << S("DDSrNo") << S("12") << none;
    QTest::newRow("serial not a number") << Cells{{2, S("abc")}} << S("DDSrNo") << S("<null>")
                                         << S("the deductee serial \"abc\" is not a serial number");
    QTest::newRow("serial blank") << Cells{{2, QVariant()}} << S("DDSrNo") << S("<null>") << S("no deductee serial");
    // A serial of 0 is refused as not a serial number, not as missing.
    QTest::newRow("serial zero") << Cells{{2, 0}} << S("DDSrNo") << S("<null>")
                                 << S("the deductee serial \"0\" is not a serial number");
    QTest::newRow("challan blank") << Cells{{3, QVariant()}} << S("Period") << S("<null>") << S("no challan number");
    QTest::newRow("challan given as a number") << Cells{{3, 3}} << S("Period") << S("3") << none;
}

// With no RTran row the value is invalid and prints as <null>, like a stored null. The refusal
// list tells the two cases apart.
void TestCorrectionImport::otherCells()
{
    QFETCH(Cells, cells);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, refusal);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    Cells row = Modify24();
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        row[it.key()] = it.value();
    const CorrectionImportResult r = Import(s, s.rows({row}));
    const QVariant v = s.db().scalar(QStringLiteral("SELECT %1 FROM RTran").arg(column));
    QCOMPARE(!v.isValid() || v.isNull() ? S("<null>") : v.toString(), stored);
    if (refusal.isEmpty()) {
        QVERIFY2(r.refused.isEmpty(), qPrintable(RefusalMessage(r)));
    } else {
        QCOMPARE(r.refused.size(), 1);
        QCOMPARE(r.refused[0].reason, refusal);
    }
}

// A row may first place an RTran row at the serial. A Modify then takes its given cells and keeps
// the earlier row's values wherever the workbook is blank.
void TestCorrectionImport::modifyKeepsWhatIsBlank_data()
{
    QTest::addColumn<QVariantMap>("earlier");   // the RTran row before the import; empty: none
    QTest::addColumn<Cells>("cells");           // over the 24Q Modify row
    QTest::addColumn<QString>("rtran");
    const QVariantMap corrected = {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("20")}, {S("DDSrNo"), 11},
                                   {S("Mode"), S("U")}, {S("Status"), 2}, {S("Pan"), S("ABCPE7777K")}, {S("DocAmt"), 777},
                                   {S("PaidCr"), S("Y")}};
    // Without an earlier correction, the blank amount leaves DocAmt out and PaidCr starts as N.
    QTest::newRow("no earlier correction") << QVariantMap() << Cells{{7, S("Renamed")}, {11, QVariant()}}
                                           << S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|PartyName=Renamed|PaidCr=N");
    // Status, PAN, amount and PaidCr Y all come from the earlier correction; only the name is new.
    QTest::newRow("earlier correction kept where blank")
        << corrected << Cells{{7, S("Renamed")}, {11, QVariant()}}
        << S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|Status=2|PartyName=Renamed|Pan=ABCPE7777K|DocAmt=777|PaidCr=Y");
    QTest::newRow("earlier correction overwritten where given")
        << corrected << Cells{{6, S("ABCPE1111K")}, {11, 2000}}
        << S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|Status=2|Pan=ABCPE1111K|DocAmt=2000|PaidCr=Y");
    QVariantMap deleted = {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("20")}, {S("DDSrNo"), 11}, {S("Mode"), S("D")},
                           {S("Status"), 2}, {S("DocAmt"), 0}, {S("GrossAmt"), 0}, {S("TaxAllot"), 0}, {S("TdsRate"), 0}};
    // A Modify over a deletion turns it back to U. The deletion's zero columns are not kept,
    // Status is, and PaidCr is N again.
    QTest::newRow("deleted row modified again")
        << deleted << Cells{{11, 2000}} << S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|Status=2|DocAmt=2000|PaidCr=N");
    QVariantMap added = {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13}, {S("Mode"), S("A")},
                         {S("Status"), 2}, {S("PartyName"), S("Added")}, {S("DocAmt"), 10}, {S("TaxAllot"), 1}, {S("PaidCr"), S("N")}};
    // A Modify of an added deductee keeps Mode A and its other values, replacing only the amount.
    QTest::newRow("added deductee stays added")
        << added << Cells{{2, 13}, {11, 2000}}
        << S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|Status=2|PartyName=Added|DocAmt=2000|TaxAllot=1|PaidCr=N");
}

// An earlier added row also gets its Tran row, since an added deductee has one there.
void TestCorrectionImport::modifyKeepsWhatIsBlank()
{
    QFETCH(QVariantMap, earlier);
    QFETCH(Cells, cells);
    QFETCH(QString, rtran);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    if (!earlier.isEmpty()) {
        ColumnValues values;
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
            values.append({it.key(), it.value()});
        s.fx->row(S("RTran"), values);
        if (earlier.value(S("Mode")) == S("A"))
            s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13},
                                  {S("PartyName"), S("Added")}});
    }
    Cells row = Modify24();
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        row[it.key()] = it.value();
    const CorrectionImportResult r = Import(s, s.rows({row}));
    QVERIFY2(r.refused.isEmpty(), qPrintable(RefusalMessage(r)));
    QCOMPARE(r.modified, 1);
    QCOMPARE(Filled(s.db(), S("RTran")), QStringList{rtran});
}

// A deletion stores 0 in all seven amount columns. An earlier correction's Status stays and its
// PAN goes. A deductee added in this correction is refused, with a reason pointing to the
// correction screen.
void TestCorrectionImport::deleteStoresZeros_data()
{
    QTest::addColumn<QVariantMap>("earlier");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QStringList>("rtran");
    QTest::addColumn<QString>("refusal");
    const QString zeros = S("DocAmt=0|GrossAmt=0|SurAmt=0|EduCess=0|TdsAmt=0|TaxAllot=0|TdsRate=0");
    QTest::newRow("filed row") << QVariantMap() << 11
                               << QStringList{S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=D|") + zeros} << QString();
    QTest::newRow("earlier correction replaced, code kept")
        << QVariantMap{{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("20")}, {S("DDSrNo"), 11}, {S("Mode"), S("U")},
                       {S("Status"), 2}, {S("Pan"), S("ABCPE7777K")}, {S("DocAmt"), 777}}
        << 11 << QStringList{S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=D|Status=2|") + zeros} << QString();
    QTest::newRow("deleted twice")
        << QVariantMap{{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("20")}, {S("DDSrNo"), 11}, {S("Mode"), S("D")},
                       {S("DocAmt"), 0}}
        << 11 << QStringList{S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=D|") + zeros} << QString();
    // The added row stays as it was.
    QTest::newRow("added deductee is not deleted here")
        << QVariantMap{{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13}, {S("Mode"), S("A")},
                       {S("DocAmt"), 10}}
        << 13 << QStringList{S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|DocAmt=10")}
        << S("deductee 13 of challan 3 was added in this correction; an added deductee is removed on the correction screen");
}

// Earlier rows go in before the import, as in modifyKeepsWhatIsBlank; the deletion counts only
// when nothing is refused.
void TestCorrectionImport::deleteStoresZeros()
{
    QFETCH(QVariantMap, earlier);
    QFETCH(int, serial);
    QFETCH(QStringList, rtran);
    QFETCH(QString, refusal);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    if (!earlier.isEmpty()) {
        ColumnValues values;
        for (auto it = earlier.cbegin(); it != earlier.cend(); ++it)
            values.append({it.key(), it.value()});
        s.fx->row(S("RTran"), values);
        if (earlier.value(S("Mode")) == S("A"))
            s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13}});
    }
    // The workbook's amounts are not stored on a deletion.
    const Cells row{{1, S("Delete")}, {2, serial}, {3, S("3")}, {11, 5000}, {12, 500}, {16, 500}, {7, S("Gone")}};
    const CorrectionImportResult r = Import(s, s.rows({row}));
    QCOMPARE(Filled(s.db(), S("RTran")), rtran);
    QCOMPARE(r.deleted, refusal.isEmpty() ? 1 : 0);
    QCOMPARE(r.refused.size(), refusal.isEmpty() ? 0 : 1);
    if (!refusal.isEmpty())
        QCOMPARE(r.refused[0].reason, refusal);
}

// Modify and Delete rows that find no deductee are refused, naming challan and serial. The challan
// text with quotes matches nothing and comes back in the reason exactly as typed.
void TestCorrectionImport::unmatchedRowsRefused_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("serial");
    QTest::addColumn<QString>("challan");
    QTest::addColumn<QString>("reason");
    QTest::newRow("modify: no such serial") << S("Modify") << 7 << S("3") << S("challan 3 has no deductee 7");
    QTest::newRow("delete: serial of another challan") << S("Delete") << 11 << S("1") << S("challan 1 has no deductee 11");
    QTest::newRow("modify: no such challan") << S("U") << 1 << S("9") << S("challan 9 has no deductee 1");
    QTest::newRow("challan with a quote") << S("D") << 1 << S("1' OR '1'='1") << S("challan 1' OR '1'='1 has no deductee 1");
}

// The unmatched row sits at sheet row 3, after one good row and before another. Both good rows are
// stored and Tran is untouched. The refusal comes as a second message, with a warning icon, after
// the closing count.
void TestCorrectionImport::unmatchedRowsRefused()
{
    QFETCH(QString, word);
    QFETCH(int, serial);
    QFETCH(QString, challan);
    QFETCH(QString, reason);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    const CorrectionImportResult r =
        Import(s, s.rows({Modify24(12), Cells{{1, word}, {2, serial}, {3, challan}, {11, 1}}, Modify24(11)}));
    ReportCorrectionImport(r, S("24Q"));
    QCOMPARE(r.rowsRead, 3);
    QCOMPARE(r.refused.size(), 1);
    QCOMPARE(r.refused[0].row, 3);
    QCOMPARE(r.refused[0].reason, reason);
    QCOMPARE(services.messages.texts(),
             (QStringList{S("3 - Records has been successfully imported. "), S("Rows not imported: 1\nRow 3: ") + reason}));
    QCOMPARE(services.messages.shown[1].icon, MsgIcon::Warning);
    QCOMPARE(s.db().scalar(S("SELECT COUNT(*) FROM RTran")).toInt(), 2);
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
}

void TestCorrectionImport::secondRunAddsNothing_data()
{
    QTest::addColumn<QString>("form");
    QTest::newRow("24Q") << S("24Q");
    QTest::newRow("26Q") << S("26Q");
    QTest::newRow("27Q") << S("27Q");
}

// The same workbook is imported twice. On the second run its Add rows are recognised as already
// stored and not added again. The Modify and Delete are counted again and leave the same rows.
void TestCorrectionImport::secondRunAddsNothing()
{
    QFETCH(QString, form);
    FakeServices services;
    CorrectionStatement s(form);
    using F = FormColumns;
    const Cells payment = RowBuilder(form, S("Add"), QVariant(), S("3"))
                              .set(&F::pan, S("abcpe9999k"))
                              .set(&F::name, S("Same Party"))
                              .set(&F::section, S("195"))
                              .set(&F::payDate, S("10/04/2023"))
                              .set(&F::dedDate, QDate(2023, 4, 10))
                              .set(&F::paid, S("1,000.50"))
                              .set(&F::tds, 100.05)
                              .set(&F::rate, 10)
                              .set(&F::cert, 12345)
                              .set(&F::email, S("x@y.in"));
    Cells other = payment;
    // The third Add equals the payment except for the amount paid, so it is a different payment.
    other[ColumnsOf(form).paid] = 2000;
    // Two equal payments in one workbook are two deductee rows.
    QList<Cells> rows = {payment, payment, other, Modify24(11, 3000, S("U")), Cells{{1, S("D")}, {2, 12}, {3, S("3")}}};
    // Modify24 uses 24Q columns, so the other forms build the U row in their own layout; 27Q puts
    // the amount paid in column 10.
    if (form != u"24Q")
        rows[3] = RowBuilder(form, S("U"), 11, S("3")).set(&F::paid, 3000);
    const QString path = s.rows(rows);

    const CorrectionImportResult first = Import(s, path);
    QCOMPARE(first.added, 3);
    QCOMPARE(first.alreadyAdded, 0);
    const QStringList rtran = Filled(s.db(), S("RTran"));
    const QStringList tran = Filled(s.db(), S("Tran"));
    // Three adds, the U and the D give 5 RTran rows; 4 filed Tran rows plus 3 added give 7.
    QCOMPARE(rtran.size(), 5);
    QCOMPARE(tran.size(), 7);

    const CorrectionImportResult second = Import(s, path);
    QCOMPARE(second.rowsRead, 5);
    QCOMPARE(second.added, 0);
    // Equal rows are matched by count: the workbook's two equal payments meet the two stored ones,
    // and "other" meets its own, 3 in all.
    QCOMPARE(second.alreadyAdded, 3);
    QCOMPARE(second.modified, 1);
    QCOMPARE(second.deleted, 1);
    QCOMPARE(Filled(s.db(), S("RTran")), rtran);
    QCOMPARE(Filled(s.db(), S("Tran")), tran);
    QCOMPARE(RefusalMessage(second), S("Add rows already imported, not added again: 3"));

    // A third equal payment in the workbook is one more row.
    rows.append(payment);
    const CorrectionImportResult third = Import(s, s.rows(rows, form + S(" again")));
    // With three equal payments in the workbook and two stored, one more is added; the earlier
    // three are again already added.
    QCOMPARE(third.added, 1);
    QCOMPARE(third.alreadyAdded, 3);
    QCOMPARE(s.db().scalar(S("SELECT COUNT(*) FROM RTran WHERE Mode = 'A'")).toInt(), 4);
}

// Each row puts RTran rows at a serial, in list order, before one workbook row writes to that
// serial.
void TestCorrectionImport::earlierCorrectionsAtTheSerial_data()
{
    QTest::addColumn<QVariantList>("earlier");   // RTran rows before the import, in order
    QTest::addColumn<Cells>("row");
    QTest::addColumn<QStringList>("rtran");
    QTest::addColumn<QStringList>("tran");
    const QVariantMap own = {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("20")}, {S("DDSrNo"), 11},
                             {S("Mode"), S("U")}, {S("DocAmt"), 5}};
    QVariantMap other = own;
    other.insert(S("DocNo"), S("99"));
    other.insert(S("Pan"), S("ABCPE9999K"));
    // A U row at serial 13 (document 77, no Tran row) sits where the Add's next serial falls. The
    // Add replaces it wholly, so neither its PAN nor its name remains.
    QTest::newRow("an added row goes over a correction at its serial")
        << QVariantList{QVariantMap{{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("77")}, {S("DDSrNo"), 13},
                                    {S("Mode"), S("U")}, {S("PartyName"), S("Stray")}, {S("Pan"), S("ABCPE7777K")}}}
        << Cells{{1, S("Add")}, {3, S("3")}, {7, S("New Party")}, {11, 1000}}
        << QStringList{S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|PartyName=New Party|Pan=|PanRef=|DocAmt=1000|GrossAmt=0|"
                         "SurAmt=0|EduCess=0|TdsAmt=0|TaxAllot=0|TdsRate=0|PostedTds=0|PaidCr=N|SplSection=|REmailIdDeductee=|"
                         "RContactDeductee=|RAddressDeductee=|RTINDeductee=|IsRNRI_TCS=|IsRPE_NRI_TCS=")}
        << kFiledTran + QStringList{S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|PartyName=New Party")};
    // Two U rows at serial 11, under documents 20 and 99. The Delete leaves one D row under the
    // filed document 20, with the zeros and with the PAN the document-99 row held.
    QTest::newRow("a deletion goes over the correction another line number leaves")
        << QVariantList{own, other} << Cells{{1, S("Delete")}, {2, 11}, {3, S("3")}}
        << QStringList{S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=D|Pan=ABCPE9999K|DocAmt=0|GrossAmt=0|SurAmt=0|EduCess=0|"
                         "TdsAmt=0|TaxAllot=0|TdsRate=0")}
        << kFiledTran;
    QVariantMap added = own;
    added.insert(S("Mode"), S("A"));
    // An A row sits behind a U row at serial 11. The Delete removes both RTran rows and the
    // deductee from Tran, and filed document 21 moves from serial 12 to 11.
    QTest::newRow("an added row behind the first correction takes the deductee away")
        << QVariantList{own, added} << Cells{{1, S("Delete")}, {2, 11}, {3, S("3")}} << QStringList()
        << QStringList{kFiledTran[0], kFiledTran[1], S("Glcd=1|Period=3|DocNo=21|DDSrNo=11|Status=1|PartyName=Filed Twelve|"
                                                      "Pan=ABCPE1234F|DocAmt=1000|DocDt=2023-04-05|DedDt=2023-04-05|"
                                                      "GrossAmt=100|TdsAmt=100|TaxAllot=100|TdsRate=10")};
}

// Corrections already stored at the serial a row writes: the row takes their place as the
// deductee save does.
void TestCorrectionImport::earlierCorrectionsAtTheSerial()
{
    QFETCH(QVariantList, earlier);
    QFETCH(Cells, row);
    QFETCH(QStringList, rtran);
    QFETCH(QStringList, tran);
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    // Rows are inserted one at a time in the list's order, which the cases depend on.
    for (const QVariant& values : earlier) {
        const QVariantMap map = values.toMap();
        ColumnValues columns;
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            columns.append({it.key(), it.value()});
        s.fx->row(S("RTran"), columns);
    }
    const CorrectionImportResult r = Import(s, s.rows({row}));
    QVERIFY2(r.refused.isEmpty(), qPrintable(RefusalMessage(r)));
    // Each case's single row counts as exactly one add or one delete.
    QCOMPARE(r.added + r.deleted, 1);
    QCOMPARE(Filled(s.db(), S("RTran")), rtran);
    QCOMPARE(Filled(s.db(), S("Tran")), tran);
}

// Rows of one workbook that leave other cells blank each store theirs alone, texts beyond ASCII as typed.
void TestCorrectionImport::modificationsStoreTheirOwnCells()
{
    // Two Modify rows and a U row for serial 11 merge into one RTran row. The name and amount come
    // from the first and the payment date from the third. Serial 12 gets only its PAN, in
    // capitals.
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    const CorrectionImportResult r =
        Import(s, s.rows({Cells{{1, S("Modify")}, {2, 11}, {3, S("3")}, {7, S("Renamed \u00dcnal \u0939")}, {11, 2000}},
                          Cells{{1, S("Modify")}, {2, 12}, {3, S("3")}, {6, S("abcpe4444k")}},
                          Cells{{1, S("U")}, {2, 11}, {3, S("3")}, {9, S("10/04/2023")}}}));
    QCOMPARE(r.modified, 3);
    QCOMPARE(Filled(s.db(), S("RTran")),
             (QStringList{S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=U|PartyName=Renamed \u00dcnal \u0939|DocAmt=2000|"
                            "DocDt=2023-04-10|PaidCr=N"),
                          S("Glcd=1|Period=3|DocNo=21|DDSrNo=12|Mode=U|Pan=ABCPE4444K|PaidCr=N")}));
}

// The section of an added row decides its turnover amounts (quarters 2 to 4): 0 for the turnover
// sections, else Null.
void TestCorrectionImport::addedRowsFollowTheirSection()
{
    FakeServices services;
    // 27Q for quarter 2 of 2023-2024. Column 7 takes the name and column 8 the section, here given
    // the same text.
    CorrectionStatement s(S("27Q"), S("2023-2024"), S("Q2"));
    auto add = [](const char* section) { return Cells{{1, S("Add")}, {3, S("3")}, {7, S(section)}, {8, S(section)}}; };
    const CorrectionImportResult r = Import(s, s.rows({add("195"), add("4NF"), add("195")}));
    QCOMPARE(r.added, 3);
    QStringList stored;
    // quote() prints NULL for a null and a number without quotes, so null and 0 stay distinct in
    // the compared text.
    for (const QVariantMap& row :
         s.db().rows(S("SELECT RSection || ' ' || quote(RLess1Crore) || ' ' || quote(RMore1Crore) AS v FROM RTran ORDER BY rowid")))
        stored.append(row.value(S("v")).toString());
    // The third row repeats the first and gets nulls again, so the 4NF row's zeros do not carry
    // over to the next row.
    QCOMPARE(stored, (QStringList{S("195 NULL NULL"), S("4NF 0 0"), S("195 NULL NULL")}));
}

// The trigger aborts only the insert of the Add named "Refused", the third row. The error leaves
// ImportCorrectionWorkbook as a DbError. The Modify and the first Add stored before it go back
// with the transaction.
void TestCorrectionImport::failureStoresNothing()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    s.fx->sql(S("CREATE TRIGGER refuse BEFORE INSERT ON RTran WHEN NEW.PartyName = 'Refused' "
                "BEGIN SELECT RAISE(ABORT, 'refused by the test'); END"));
    const QString path = s.rows({Modify24(11), Cells{{1, S("Add")}, {3, S("3")}, {8, S("Kept?")}},
                                 Cells{{1, S("Add")}, {3, S("3")}, {8, S("Refused")}}, Modify24(12)});
    QVERIFY_THROWS_EXCEPTION(DbError, Import(s, path));
    QCOMPARE(s.db().transactionDepth(), 0);
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
}

// Past the ceiling of refused rows the import stops there, says so and stores nothing.
void TestCorrectionImport::tooManyRefusedStops()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    // The first row goes to challan 3 and is taken. Every following row goes to challan 9, which
    // the statement lacks.
    QList<Cells> rows = {Cells{{1, S("Add")}, {3, S("3")}, {8, S("Taken")}, {11, 100}}};
    for (int k = 0; k < kMostRefusedRows + 5; ++k)
        rows.append(Cells{{1, S("Add")}, {3, S("9")}, {8, S("Nowhere")}, {11, 100}});
    const CorrectionImportResult r = Import(s, s.rows(rows));
    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Unreadable);
    // Refused rows start at sheet row 3. The one that passes the ceiling, the (kMostRefusedRows +
    // 1)th, therefore sits at row kMostRefusedRows + 3, the number the message carries.
    QCOMPARE(r.error, TooManyRefusedMessage(kMostRefusedRows + 3));   // the first row is taken
    QCOMPARE(r.added, 0);
    QCOMPARE(s.db().transactionDepth(), 0);
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
    ReportCorrectionImport(r, S("26Q"));
    // Reporting shows that message alone, with no closing count.
    QCOMPARE(services.messages.texts(), QStringList{TooManyRefusedMessage(kMostRefusedRows + 3)});
}

// Cancelling the reading part way stores nothing of the rows read before, and says it was cancelled.
void TestCorrectionImport::cancelledStoresNothing()
{
    // 1500 Add rows give the reading enough work for several progress calls. The callback answers
    // true twice and false on its third call.
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    QList<Cells> rows;
    for (int k = 0; k < 1500; ++k)
        rows.append(Cells{{1, S("Add")}, {3, S("3")}, {8, QStringLiteral("Added %1").arg(k)}, {11, 100}});
    const QString path = s.rows(rows);
    int calls = 0;
    const CorrectionImportResult r = ImportCorrectionWorkbook(s.db(), s.session.period(), path, [&calls](int) {
        return ++calls < 3;
    });
    // Exactly 3 calls: after the false answer the import makes no further call.
    QCOMPARE(calls, 3);
    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Cancelled);
    ReportCorrectionImport(r, S("26Q"));
    // The report shows only the cancelled message, with its own icon.
    QCOMPARE(services.messages.texts(), QStringList{CancelledReadingMessage()});
    QCOMPARE(services.messages.shown[0].icon, kCancelledReadingIcon);
    QCOMPARE(r.added, 0);
    QCOMPARE(s.db().transactionDepth(), 0);
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
}

// The form sheet, and the rows read ahead on a thread of their own, are read under the same
// progress: a stretch without rows of more work than lies between two progress calls (each of its
// bytes costs a unit at least), before the form sheet's row 3 or between two deductee rows, gives a
// call within it on any machine, and a Cancel there ends the import, said as cancelled, with the
// row read before it not stored.
void TestCorrectionImport::cancelledInAStretchWithoutRows_data()
{
    QTest::addColumn<QString>("sheet");
    QTest::addColumn<QByteArray>("rows");
    // Four bytes repeated kPace / 4 + 1 times make 4 × (kPace / 4 + 1) bytes. That is at least
    // kPace + 1, since the division drops at most 3, so the stretch alone costs more than one
    // pace.
    const QByteArray stretch = QByteArray("<x/>").repeated(WorkMeter::kPace / 4 + 1);
    // An Add that would be stored.
    auto added = [](int r) {
        const QByteArray n = QByteArray::number(r);
        // Row r holds Add in A, challan 3 in C, the name Taken in H and 100 in K. These are
        // columns 1, 3, 8 and 11: the 26Q word, challan, name and amount paid.
        return "<row r=\"" + n + "\"><c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Add</t></is></c><c r=\"C" + n
               + "\" t=\"inlineStr\"><is><t>3</t></is></c><c r=\"H" + n + "\" t=\"inlineStr\"><is><t>Taken</t></is></c>"
               "<c r=\"K" + n + "\"><v>100</v></c></row>";
    };
    // Row 1, the heading row, which is not read as data.
    const QByteArray first = "<row r=\"1\"><c r=\"A1\"><v>1</v></c></row>";
    // The sheet named Welcome is the form sheet. The stretch lies before its row 3, whose G3 holds
    // 26Q.
    QTest::newRow("form sheet, before row 3")
        << S("Welcome") << first + stretch + "<row r=\"3\"><c r=\"G3\" t=\"inlineStr\"><is><t>26Q</t></is></c></row>";
    // On Sheet1, row 2 is read before the stretch and row 3 after it.
    QTest::newRow("deductee sheet, between rows 2 and 3") << S("Sheet1") << first + added(2) + stretch + added(3);
}

void TestCorrectionImport::cancelledInAStretchWithoutRows()
{
    QFETCH(QString, sheet);
    QFETCH(QByteArray, rows);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    const QString path = s.home.file(S("stretch.xlsx"));
    QVERIFY(WriteXlsxParts(path, Worksheet(rows), {}, sheet));
    int calls = 0;
    // The very first call answers false, and the count must stay at 1, so no call follows it.
    const CorrectionImportResult r = ImportCorrectionWorkbook(s.db(), s.session.period(), path, [&calls](int) {
        ++calls;
        return false;
    });
    QCOMPARE(calls, 1);
    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Cancelled);
    // The row read before the stretch is neither counted nor stored.
    QCOMPARE(r.rowsRead, 0);
    QCOMPARE(s.db().transactionDepth(), 0);
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
}

// A crafted workbook (here an allocation chain that loops) is refused as not a workbook.
void TestCorrectionImport::hostileWorkbookStoresNothing()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    const QString path = s.home.file(S("loop.xls"));
    // The callback sets sector 2's FAT entry to 2, so the Workbook stream's chain points back at
    // the sector it is on. The expected error shows the reader stops there rather than following
    // the loop.
    QVERIFY(WriteFile(path, CompoundFile(BiffWorkbook(S("Sheet1"), BiffLabel(0, 0, "Add")),
                                         [](std::vector<quint32>& fat, quint32&) { fat[2] = 2; })));
    const CorrectionImportResult r = Import(s, path);
    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::CannotOpen);
    // Refused as not a proper format, with the message naming the stream and the sector the chain
    // returns to.
    QCOMPARE(r.error, QString::fromLatin1(NotProperFormat)
                          + S(": the file is damaged or incomplete in the stream \"Workbook\", at sector 2, which comes back to sector 2"));
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
}

// A deductee sheet part whose bytes unpack cleanly but do not match the archive's checksum (stored,
// one digit of a row's amount changed, or a byte after the sheet data) is refused, nothing stored,
// though every row reads; the import stops at an empty row before the last one.
void TestCorrectionImport::partNotMatchingItsChecksumStoresNothing_data()
{
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QByteArray>("from");
    QTest::addColumn<QByteArray>("to");
    // Each row gives the marker and the replacement passed to XlsxPartChanged. ">250<" is the
    // amount of sheet row 3, the second Add.
    QTest::newRow("an amount of row 3") << QByteArray("<row r=\"3\"") << QByteArray(">250<") << QByteArray(">950<");
    QTest::newRow("after the sheet data") << QByteArray("</sheetData>") << QByteArray("0.7") << QByteArray("0.9");
}

void TestCorrectionImport::partNotMatchingItsChecksumStoresNothing()
{
    QFETCH(QByteArray, after);
    QFETCH(QByteArray, from);
    QFETCH(QByteArray, to);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    // The empty third row ends the rows at sheet row 4, so the Add at row 5 is never taken. The
    // refusal still comes, from the part as a whole.
    const QString path = s.rows({Cells{{1, S("Add")}, {3, S("3")}, {8, S("One")}, {11, 100}},
                                 Cells{{1, S("Add")}, {3, S("3")}, {8, S("Two")}, {11, 250}}, Cells{},
                                 Cells{{1, S("Add")}, {3, S("3")}, {8, S("After")}, {11, 300}}});
    // Rewrites the sheet part inside the archive; the test goes on only if that succeeded.
    QVERIFY(XlsxPartChanged(path, S("xl/worksheets/sheet1.xml"), after, from, to));
    const CorrectionImportResult r = Import(s, path);
    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Unreadable);
    // The damage has no place closer than the sheet's part: the sheet is named, no row.
    QCOMPARE(r.error, S("The deductee sheet of the workbook could not be read: the file is damaged or incomplete in the sheet "
                        "\"Deductee\"\nNothing was imported."));
    QCOMPARE(r.added, 0);
    QCOMPARE(s.db().transactionDepth(), 0);
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
    QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
}

// Rows end at the first row without an operation word; a bad number in a row after it is in no
// row the import takes, and the workbook imports, as the plain reader reads it, however far the
// reading thread went past that row. In a row it takes, the refusal names that row.
void TestCorrectionImport::damageInARowNotTaken_data()
{
    QTest::addColumn<int>("rows");        // the sheet's last row
    QTest::addColumn<int>("endsAt");      // the first row without an operation word
    QTest::addColumn<int>("damagedAt");   // the row with a bad number
    QTest::addColumn<QString>("error");   // empty: imported
    // In the first row, 50,000 rows end at 25,001 with damage at 25,011, past the end, so 24,999
    // rows import. In the second, the damage at row 150 lies inside rows 2 to 200, so the import
    // is refused and the error names row 150.
    QTest::newRow("rows to 25,001 of 50,000, damage at 25,011") << 50000 << 25001 << 25011 << QString();
    QTest::newRow("damage at 150 of the rows to 201") << 400 << 201 << 150
                                                      << S("The deductee sheet of the workbook could not be read: the file is "
                                                           "damaged or incomplete in the sheet \"Sheet1\" at row 150\nNothing was imported.");
}

void TestCorrectionImport::damageInARowNotTaken()
{
    QFETCH(int, rows);
    QFETCH(int, endsAt);
    QFETCH(int, damagedAt);
    QFETCH(QString, error);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    // Row 1 holds the heading Action. Each later row is an Add on challan 3 with a name and an
    // amount. The endsAt row has no word, and the damagedAt row has the text "1x5" in a number
    // cell.
    QByteArray data = "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Action</t></is></c></row>";
    for (int r = 2; r <= rows; ++r) {
        const QByteArray n = QByteArray::number(r);
        data += "<row r=\"" + n + "\">";
        if (r != endsAt)
            data += "<c r=\"A" + n + "\" t=\"inlineStr\"><is><t>Add</t></is></c>";
        data += "<c r=\"C" + n + "\"><v>3</v></c><c r=\"H" + n + "\" t=\"inlineStr\"><is><t>Added " + n + "</t></is></c>"
                "<c r=\"K" + n + "\"><v>" + (r == damagedAt ? "1x5" : "100") + "</v></c></row>";
    }
    const QString path = s.home.file(S("rows.xlsx"));
    QVERIFY(WriteXlsxParts(path, Worksheet(data)));

    // The plain reader, asked for the same rows, finishes as the import does.
    {
        // Before the import, the plain reader on its own is asked for the same rows.
        WorkbookError opening;
        const auto book = Workbook::open(path, opening);
        const auto sheet = book ? book->sheet(0, opening) : nullptr;
        QVERIFY(sheet);
        // Rows from 2 up to endsAt are asked for one by one, as the import takes them.
        int r = 2;
        while (r < endsAt && sheet->row(r))
            ++r;
        // Reading row endsAt and finishing succeeds exactly when no error is expected, so the
        // reader and the import agree on whether the damage counts.
        QCOMPARE(sheet->row(r) && sheet->finish(), error.isEmpty());
    }

    const CorrectionImportResult r = Import(s, path);
    QCOMPARE(r.error, error);
    if (error.isEmpty()) {
        QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Imported);
        // Rows 2 to endsAt − 1 are read and added: 25,001 − 2 = 24,999.
        QCOMPARE(r.rowsRead, endsAt - 2);
        QCOMPARE(r.added, endsAt - 2);
        QCOMPARE(s.db().scalar(S("SELECT COUNT(*) FROM RTran WHERE Mode = 'A'")).toInt(), endsAt - 2);
    } else {
        QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Unreadable);
        QCOMPARE(r.added, 0);
        QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
        QCOMPARE(Filled(s.db(), S("Tran")), kFiledTran);
    }
    QCOMPARE(s.db().transactionDepth(), 0);
}

// 27EQ has no layout, and reporting that shows no message. A text file named .xls and a path with
// no file are refused before any row is read.
void TestCorrectionImport::workbooksThatDoNotImport_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("file");    // "workbook", "text" or "missing"
    QTest::addColumn<CorrectionImportResult::Outcome>("outcome");
    QTest::addColumn<QStringList>("messages");
    using O = CorrectionImportResult::Outcome;
    QTest::newRow("27EQ has no layout") << S("27EQ") << S("workbook") << O::NoLayout << QStringList();
    QTest::newRow("not a workbook") << S("26Q") << S("text") << O::CannotOpen
                                    << QStringList{QString::fromLatin1(NotProperFormat) + S(": the file is not a workbook")};
    QTest::newRow("no such file") << S("26Q") << S("missing") << O::CannotOpen
                                  << QStringList{QString::fromLatin1(CannotOpenFile) + S(": the file does not exist")};
}

void TestCorrectionImport::workbooksThatDoNotImport()
{
    QFETCH(QString, form);
    QFETCH(QString, file);
    QFETCH(CorrectionImportResult::Outcome, outcome);
    QFETCH(QStringList, messages);
    FakeServices services;
    CorrectionStatement s(form);
    // The path starts as a file that is never written, which is the "missing" case.
    QString path = s.home.file(S("missing.xlsx"));
    if (file == u"workbook")
        path = s.rows({Modify24()});
    else if (file == u"text")
        path = s.home.writeFile(S("corrections.xls"), "Action,Serial,Challan\r\nModify,11,3\r\n");
    const CorrectionImportResult r = Import(s, path);
    ReportCorrectionImport(r, form);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.rowsRead, 0);
    QCOMPARE(services.messages.texts(), messages);
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
}

// A workbook saved with a sheet in front that is no worksheet is refused naming what that sheet is,
// in .xlsx and in .xls (a worksheet's stream marked a dialog sheet); nothing is stored.
void TestCorrectionImport::sheetInFrontNoWorksheet_data()
{
    QTest::addColumn<QByteArray>("kind");   // the sheet in front, before a worksheet; "xls dialog": in an .xls
    QTest::addColumn<QString>("named");
    QTest::newRow("a chart") << QByteArray("chartsheet") << S("a chart");
    QTest::newRow("a macro sheet") << QByteArray("macrosheet") << S("a macro sheet");
    QTest::newRow("a dialog sheet") << QByteArray("dialogsheet") << S("a dialog sheet");
    QTest::newRow(".xls, a dialog sheet") << QByteArray("xls dialog") << S("a dialog sheet");
}

// In .xlsx, a sheet named Front of the given kind is written before a worksheet named Deductee. In
// .xls, two Biff5 sheets are written, the first with an extra record before its label.
void TestCorrectionImport::sheetInFrontNoWorksheet()
{
    QFETCH(QByteArray, kind);
    QFETCH(QString, named);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    QString path;
    if (kind == "xls dialog") {
        path = s.home.file(S("corrections.xls"));
        const QByteArray dialog = BiffRecord(0x0081, QByteArray("\xD1\x04", 2));
        QVERIFY(WriteFile(path, CompoundFile(Biff5Workbook({dialog + Biff5Label(0, 0, "Action"), Biff5Label(0, 0, "Action")}))));
    } else {
        path = s.home.file(S("corrections.xlsx"));
        QVERIFY(WriteXlsxOfSheets(path, {{S("Front"), kind}, {S("Deductee"), "worksheet"}}));
    }
    const CorrectionImportResult r = Import(s, path);
    ReportCorrectionImport(r, S("26Q"));
    QCOMPARE(r.outcome, CorrectionImportResult::Outcome::Unreadable);
    // The message names the kind of the front sheet and asks for the deductee sheet in front. It
    // is both r.error and the one message shown.
    const QString said = S("The workbook was saved with %1 in front; save it with the deductee sheet in front and import it again.").arg(named);
    QCOMPARE(r.error, said);
    QCOMPARE(services.messages.texts(), QStringList{said});
    QCOMPARE(r.rowsRead, 0);
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
}

// A workbook whose reads fail, from the first or further on, is said as a file that could not be
// read, not as a damaged or foreign one; nothing is stored.
void TestCorrectionImport::aFailedReadOfTheWorkbook_data()
{
    QTest::addColumn<int>("eighths");   // the bytes read before the reads fail, in eighths of the file
    QTest::newRow("the first read") << 0;
    QTest::newRow("half the file") << 4;
    QTest::newRow("the whole file once") << 8;
}

// A one-row 26Q workbook is read through RefusingReads. Wherever the reads start failing, the
// result is one CannotOpenFile message, and nothing is stored.
void TestCorrectionImport::aFailedReadOfTheWorkbook()
{
    QFETCH(int, eighths);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    const QString path = s.rows({Modify24()});
    // The read budget is the file's size × eighths / 8. With 0 the very first read is refused;
    // with 8 one full pass gets through.
    RefusingReads reads(QFileInfo(path).size() * eighths / 8);
    const CorrectionImportResult r = Import(s, path);
    ReportCorrectionImport(r, S("26Q"));
    // At least one refusal shows the reads did fail; with 8 eighths, this means the import reads
    // past one pass over the file.
    QVERIFY(reads.refusals() > 0);
    QCOMPARE(r.rowsRead, 0);
    QCOMPARE(services.messages.texts().size(), 1);
    QVERIFY2(services.messages.texts().first().startsWith(
                 QString::fromLatin1(CannotOpenFile) + S(": the file could not be read (the disk may be failing")),
             qPrintable(services.messages.texts().first()));
    QVERIFY(Filled(s.db(), S("RTran")).isEmpty());
}

// The second message lists refused rows by sheet row, at most 20, then "and N more.". The count of
// Add rows already imported follows after a blank line. With nothing refused and nothing already
// added, there is no second message.
void TestCorrectionImport::closingMessages_data()
{
    QTest::addColumn<int>("refusals");
    QTest::addColumn<int>("alreadyAdded");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing refused") << 0 << 0 << QString();
    QTest::newRow("one refused") << 1 << 0 << S("Rows not imported: 1\nRow 2: reason 2");
    QTest::newRow("refused and already added")
        << 2 << 4 << S("Rows not imported: 2\nRow 2: reason 2\nRow 3: reason 3\n\nAdd rows already imported, not added again: 4");
    QStringList many = {S("Rows not imported: 23")};
    for (int k = 0; k < 20; ++k)
        many.append(QStringLiteral("Row %1: reason %1").arg(k + 2));
    many.append(S("and 3 more."));
    // 23 refusals: rows 2 to 21 are listed and the remaining 3 summed up.
    QTest::newRow("long list cut") << 23 << 0 << many.join(u'\n');
}

void TestCorrectionImport::closingMessages()
{
    QFETCH(int, refusals);
    QFETCH(int, alreadyAdded);
    QFETCH(QString, text);
    FakeServices services;
    // A result filled by hand, with no workbook, to test the messages alone; its 40 rows read go
    // into the closing count.
    CorrectionImportResult r;
    r.rowsRead = 40;
    r.alreadyAdded = alreadyAdded;
    for (int k = 0; k < refusals; ++k)
        r.refused.append({k + 2, QStringLiteral("reason %1").arg(k + 2)});
    QCOMPARE(RefusalMessage(r), text);
    ReportCorrectionImport(r, S("26Q"));
    QStringList expected = {S("40 - Records has been successfully imported. ")};
    if (!text.isEmpty())
        expected.append(text);
    QCOMPARE(services.messages.texts(), expected);
    QCOMPARE(services.messages.shown[0].icon, MsgIcon::Information);
    QCOMPARE(services.messages.shown[0].buttons, MsgButtons::Ok);
}

// Tests ParseAmountText on its own; amounts come back with four decimals. As the rows show, commas
// may stand only before the point, between groups of two or three digits after the first. A sign,
// a leading point and surrounding tabs are accepted.
void TestCorrectionImport::amountText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("amount");   // empty: not an amount
    QTest::newRow("digits") << S("1250") << S("1250.0000");
    QTest::newRow("decimals") << S("1250.75") << S("1250.7500");
    QTest::newRow("thousands") << S("1,250.00") << S("1250.0000");
    QTest::newRow("lakhs") << S("1,25,000") << S("125000.0000");
    QTest::newRow("millions") << S("12,345,678.9") << S("12345678.9000");
    QTest::newRow("signs") << S("+5") << S("5.0000");
    QTest::newRow("leading point") << S(".5") << S("0.5000");
    QTest::newRow("tabs around") << S("\t7\t") << S("7.0000");
    QTest::newRow("negative grouped") << S("-1,000") << S("-1000.0000");
    QTest::newRow("empty") << S("") << QString();
    QTest::newRow("blank") << S("  ") << QString();
    QTest::newRow("comma first") << S(",250") << QString();
    QTest::newRow("comma last") << S("250,") << QString();
    QTest::newRow("four-digit group") << S("1,2500") << QString();
    QTest::newRow("comma in decimals") << S("1.250,00") << QString();
    QTest::newRow("two points") << S("1.2.3") << QString();
    // No exponent notation: "1e3" is refused.
    QTest::newRow("exponent") << S("1e3") << QString();
    QTest::newRow("sign alone") << S("-") << QString();
}

// An empty expected string stands for no amount, compared with the empty QString given for a
// nullopt.
void TestCorrectionImport::amountText()
{
    QFETCH(QString, text);
    QFETCH(QString, amount);
    const std::optional<Money> m = ParseAmountText(text);
    QCOMPARE(m ? m->toString(4) : QString(), amount);
}

// No widgets are used here, so a core application is enough.
QTEST_GUILESS_MAIN(TestCorrectionImport)
#include "tst_correctionimport.moc"
