// The template sheet import: the serial rule of an added deductee, the short check of an added
// row, the columns of an addition sheet by their headings, the nine checks of a modification row,
// and the import of both sheets into RTran and Tran, one transaction a sheet.
#include "Fakes.h"
#include "TemplateFixture.h"
#include "WorkbookFiles.h"
#include "deductee/DeducteeSave.h"
#include "exchange/TemplateImport.h"
#include "exchange/TemplateRules.h"
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

Q_DECLARE_METATYPE(mendora::TemplateImportResult::Outcome)
Q_DECLARE_METATYPE(mendora::test::Cells)

namespace {

// Turns a UTF-8 literal into a QString; the tables, sheet names, column names and SQL below all go
// through it.
QString S(const char* s) { return QString::fromUtf8(s); }

// Maps a test cell's QVariant to a sheet Cell by its type id: text stays text, a date becomes a
// date cell, and any of the three numeric types becomes a number. Every other type, including the
// invalid QVariant the tables use for an empty cell, gives a default Cell.
Cell ToCell(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::QString: return Cell::text(v.toString());
    // The date is taken at midnight before it becomes a day serial, so the cell carries the date
    // with no time of day.
    case QMetaType::QDate: return Cell::date(DaySerial(QDateTime(v.toDate(), QTime(0, 0))));
    case QMetaType::Int: case QMetaType::Double: case QMetaType::LongLong: return Cell::number(v.toDouble());
    default: return Cell();
    }
}

// Builds a sheet row from a Cells map whose keys are the sheet's column numbers, counted from 1 as
// ModRow's 1, 2 and 6 show. Columns missing from the map are never set, so they keep whatever
// reset left in them.
SheetRow RowOf(const Cells& cells)
{
    SheetRow row;
    row.reset(2);
    for (auto it = cells.cbegin(); it != cells.cend(); ++it)
        row.set(it.key(), ToCell(it.value()));
    return row;
}

// "name=value;name=value" into the screen values the short check reads.
DeducteeScreenValues ScreenOf(const QString& assignments)
{
    using V = DeducteeScreenValues;
    // Maps each name of the assignment string to a pointer to a QString member, so one assignment
    // sets exactly one field. The hash is static, so it is built once for all calls.
    static const QHash<QString, QString V::*> fields = {
        {S("gross"), &V::gross},       {S("total"), &V::total},         {S("rGross"), &V::rGross},
        {S("rPan"), &V::rPan},         {S("rPanRef"), &V::rPanRef},     {S("rPaid"), &V::rPaid},
        {S("rReason"), &V::rReason},   {S("rCertNo"), &V::rCertNo},     {S("importSheet"), &V::importSheet},
        {S("importSrNo"), &V::importSrNo},
    };
    DeducteeScreenValues s;
    // Empty parts are skipped, so a leading, doubled or trailing ';' is harmless. This lets the
    // tables append to ok with ok + ";rPan=...".
    for (const QString& part : assignments.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // The name is everything before the first '='. A part with no '=' is taken whole as the
        // name and gets an empty value.
        const QString name = part.section(QLatin1Char('='), 0, 0);
        // An unknown name aborts the run, so a typo in a table cannot silently leave a screen
        // value empty.
        if (!fields.contains(name))
            qFatal("unknown screen value %s", qPrintable(name));
        // Takes everything after the first '=', spaces included. "rCertNo=   " therefore stores
        // three blanks and " ABCDE12345 " keeps its outer blanks, and the certificate rows rely on
        // this.
        s.*fields.value(name) = part.section(QLatin1Char('='), 1);
    }
    return s;
}

// Turns a list of addition fields into their names joined by commas, in the order the list gives
// them, and an empty list into "". The array is indexed by each enum's integer value, so its order
// has to follow the enum's numbering.
QString FieldNames(const QList<AdditionField>& fields)
{
    static const char* names[] = {"SerialNo", "PanRef", "Code", "Pan", "Name", "PayDate", "Gross", "Paid",
                                  "DedDate", "Rate", "Reason", "CertNo", "Purchase", "Tds", "Surcharge", "Cess"};
    QStringList out;
    for (AdditionField f : fields)
        out << QLatin1String(names[int(f)]);
    return out.join(QLatin1Char(','));
}

// The headings of an addition sheet of Form 26Q (19 columns).
const QStringList kAdditionHeadings = {
    S("Deductee Sr. No. (412)"), S("PAN Ref. No. (413)"), S("Deductee Code (414)"), S("PAN of Deductee (415)"),
    S("Name of Deductee (416)"), S("Section (417)"),       S("Date of Payment (418)"), S("Amount Paid (419)"),
    S("TDS"),                    S("Surcharge"),          S("Education Cess"),        S("Total Tax Deposited (420)"),
    S("Date of Deduction (422)"), S("Rate (423)"),        S("Reason for Non-deduction"),
    S("Certificate number issued by the Assessing Officer"), S("Gross"),       S("Remarks (421)"), S("Remarks")};

// An addition row of those headings that passes the short check.
Cells AdditionRow(const QVariant& srNo, const QString& name, double tds = 100)
{
    // Column 1 holds the sheet serial, 3 the code, 4 the PAN, 5 the name, 7 the payment date, 8
    // the amount paid, 9 the TDS, 12 the tax deposited, 13 the deduction date and 14 the rate.
    // With the default tds 100 this gives 1000, 100 and 100; with tds 50 it gives 500, 50 and 50.
    // Because the deposit always equals the TDS, no deposit question is raised.
    return Cells{{1, srNo},          {3, 2},   {4, S("ABCPE7777Q")}, {5, name},    {7, QDate(2023, 5, 4)},
                 {8, tds * 10},      {9, tds}, {12, tds},            {13, QDate(2023, 5, 5)}, {14, 10}};
}

// Writes the given sheets into a workbook through the statement's helper, with sheet index active
// passed along, then imports that file. The call uses the given challan, the session's period and
// its downloaded flag. By default the challan is "3" and no hooks are set.
TemplateImportResult ImportSheets(CorrectionStatement& s, const QList<SheetContent>& sheets, const QString& challan = S("3"),
                                  TemplateImportHooks hooks = {}, int active = 0)
{
    const QString path = s.workbook(sheets, active, S("template.xlsx"));
    return ImportTemplateWorkbook(s.db(), s.session.period(), {path, challan, s.session.g_FromDownloaded}, hooks);
}

// A modification row: action, serial and challan, and the given cells.
Cells ModRow(const QVariant& action, const QVariant& serial, const QVariant& challan, Cells more = {})
{
    // The action goes in column 6, the serial in 1 and the challan in 2. These overwrite any cells
    // the caller put in those columns, and since more is taken by value, the caller's map is left
    // as it was.
    more[6] = action;
    more[1] = serial;
    more[2] = challan;
    return more;
}

} // namespace

// Each slot ending in _data fills a table, and QtTest runs the slot of the same name once for each
// row of that table.
class TestTemplateImport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void serialRule_data();
    void serialRule();
    void shortCheck_data();
    void shortCheck();
    void additionHeadings_data();
    void additionHeadings();
    void modificationChecks_data();
    void modificationChecks();
    void workbooks_data();
    void workbooks();
    void dataSheetThatIsNoWorksheet_data();
    void dataSheetThatIsNoWorksheet();
    void modificationRows();
    void deleteAfterModify();
    void refusedModificationRow_data();
    void refusedModificationRow();
    void databaseRefusalStoresNothing();
    void cancelledStoresNothing();
    void additionRows();
    void additionColumnsByForm_data();
    void additionColumnsByForm();
    void additionLists_data();
    void additionLists();
    void additionQuestion_data();
    void additionQuestion();
    void downloadedStatementSerials();
};

// ---- the serial rule ----------------------------------------------------------------------------

void TestTemplateImport::serialRule_data()
{
    QTest::addColumn<bool>("importing");
    QTest::addColumn<int>("previous");
    QTest::addColumn<bool>("listEmpty");
    // With this set, the challan gets three Tran rows whose DDSrNo is 1, 12 and 2, in that order.
    QTest::addColumn<bool>("withRows");     // the challan holds serials 1, 2 and 12
    QTest::addColumn<bool>("downloaded");
    QTest::addColumn<QVariant>("expected"); // ExpectedDedLineNumber of the challan
    QTest::addColumn<int>("serial");
    // An invalid QVariant stands for a Null ExpectedDedLineNumber on the challan.
    const QVariant none;
    // While importing, the previous serial 7 gives 8 whatever the challan's rows are and whatever
    // the list flag says; the rows and the emptiness of the list are not asked.
    QTest::newRow("importing: previous plus 1") << true << 7 << false << true << false << none << 8;
    QTest::newRow("importing: no query of the rows") << true << 7 << false << false << false << none << 8;
    QTest::newRow("importing: list emptiness not asked") << true << 7 << true << true << false << none << 8;
    // Importing on a downloaded statement raises 8 to the expected line when it is higher (40),
    // but keeps 8 when the expected line is lower (5). On a statement that was not downloaded, 40
    // is ignored.
    QTest::newRow("importing: raised to the expected line") << true << 7 << false << true << true << QVariant(40) << 40;
    QTest::newRow("importing: expected line below") << true << 7 << false << true << true << QVariant(5) << 8;
    QTest::newRow("importing: expected line of a statement not downloaded") << true << 7 << false << true << false
                                                                           << QVariant(40) << 8;
    // Outside an import the serial is 1 for an empty list, else the highest serial plus 1 (12 + 1
    // = 13), else 1 for a challan with no rows. On a downloaded statement the expected line then
    // raises that value: 40 beats 13 and 1, while 10 and Null leave 13.
    QTest::newRow("empty list: 1 though the challan has rows") << false << 0 << true << true << false << none << 1;
    QTest::newRow("highest serial plus 1") << false << 0 << false << true << false << none << 13;
    QTest::newRow("challan without rows") << false << 0 << false << false << false << none << 1;
    QTest::newRow("downloaded: expected line above") << false << 0 << false << true << true << QVariant(40) << 40;
    QTest::newRow("downloaded: expected line below") << false << 0 << false << true << true << QVariant(10) << 13;
    QTest::newRow("downloaded: expected line Null") << false << 0 << false << true << true << none << 13;
    QTest::newRow("not downloaded: expected line ignored") << false << 0 << false << true << false << QVariant(40) << 13;
    QTest::newRow("downloaded, empty list") << false << 0 << true << true << true << QVariant(40) << 40;
}

void TestTemplateImport::serialRule()
{
    QFETCH(bool, importing);
    QFETCH(int, previous);
    QFETCH(bool, listEmpty);
    QFETCH(bool, withRows);
    QFETCH(bool, downloaded);
    QFETCH(QVariant, expected);
    QFETCH(int, serial);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    s.fx->row(S("Challan"), {{S("Period"), S("7")}, {S("ExpectedDedLineNumber"), expected}});
    // The serials are inserted as 1, 12, 2, so "highest plus 1" cannot pass by reading the last
    // row inserted. Each row gets its own DocNo, 701, 712 and 702.
    if (withRows)
        for (int k : {1, 12, 2})
            s.fx->row(S("Tran"), {{S("Period"), S("7")}, {S("DDSrNo"), k}, {S("DocNo"), QString::number(700 + k)}});
    // The previous serial is passed only when importing; otherwise std::nullopt tells the rule to
    // look at the list and the challan's rows instead.
    const AddedSerialRule rule{importing ? std::optional<qint64>(previous) : std::nullopt, listEmpty, downloaded};
    QCOMPARE(CorrectionWriter::AddedSerial(s.db(), S("7"), rule), qint64(serial));
}

// ---- the short check ----------------------------------------------------------------------------

void TestTemplateImport::shortCheck_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("fyText");
    QTest::addColumn<bool>("add");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<QString>("asked");      // the question, "" when none
    QTest::addColumn<QString>("message");    // "" when none
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("passed");

    const QString y23 = S("2023-2024");
    // Amount 1000 is above the tax of 100, and a deposit of 100 matches it, so this screen passes
    // every check. The other rows build on it.
    const QString ok = S("rGross=1000;total=100;rPaid=100");
    // The icons go into the table as ints, because the column is declared int and the test
    // compares them with int(...).
    const int warning = int(MsgIcon::Warning), information = int(MsgIcon::Information), critical = int(MsgIcon::Critical);
    // A passing row answers Yes, expects no question, message, title, icon or focus, and expects
    // passed to be true.
    auto pass = [](const char* name, const QString& form, const QString& fy, bool add, const QString& screen) {
        QTest::newRow(name) << form << fy << add << screen << true << QString() << QString() << QString() << 0 << QString()
                            << true;
    };
    // A refused row expects no question and exactly the given message, title, icon and focus, with
    // passed false.
    auto refuse = [](const char* name, const QString& form, const QString& fy, bool add, const QString& screen,
                     const char* message, const QString& title, int icon, const char* focus) {
        QTest::newRow(name) << form << fy << add << screen << true << QString() << S(message) << title << icon << S(focus)
                            << false;
    };

    pass("passes", S("26Q"), y23, true, ok);
    // Amount paid against tax deducted
    pass("24Q: a corrected amount below the tax is not compared", S("24Q"), y23, true, S("rGross=100;total=500;rPaid=500"));
    // On 24Q a corrected amount below the tax is let through (previous row). Without a corrected
    // amount, the submitted gross of 100 against a tax of 500 is still refused, with the TDS
    // message and the focus on txtRTds.
    refuse("24Q: no corrected amount, submitted below the tax", S("24Q"), y23, true, S("gross=100;total=500;rPaid=500"),
           "Invalid Tds Amt", kDefaultTitle, warning, "txtRTds");
    // When neither gross nor rGross is given, the refusal is the TDS message, not the amount-paid
    // one.
    refuse("no amount at all", S("26Q"), y23, true, S("total=100;rPaid=100"), "Invalid Tds Amt", kDefaultTitle, warning,
           "txtRTds");
    // On 26Q the corrected amount 100 below the tax 500 is refused as an invalid amount paid, with
    // the focus on the corrected gross. The next row shows that an amount equal to the tax passes,
    // so only a lower amount is refused.
    refuse("26Q: corrected amount below the tax", S("26Q"), y23, true, S("rGross=100;total=500;rPaid=500"),
           "Invalid Amount Paid/Credited", kDefaultTitle, warning, "txtRGross");
    pass("amount equal to the tax", S("27Q"), y23, true, S("rGross=500;total=500;rPaid=500"));
    // PAN reference of a PAN word
    refuse("26Q: PAN word without reference", S("26Q"), y23, true, ok + S(";rPan=PANNOTAVBL;rReason=C"),
           "Pan. Ref. No. should not be empty", kDefaultTitle, warning, "txtRPanRef");
    pass("26Q: PAN word with reference", S("26Q"), y23, true, ok + S(";rPan=PANNOTAVBL;rPanRef=1234567890;rReason=C"));
    pass("27Q: PAN word without reference", S("27Q"), y23, true, ok + S(";rPan=PANAPPLIED;rReason=C"));
    // The PAN words are matched in capitals only. Written in small letters, the word demands no
    // reference and counts as no word.
    pass("a PAN word in small letters is no word", S("26Q"), y23, true, ok + S(";rPan=pannotavbl"));
    // Tax deposited against tax deducted
    pass("adding: nothing deducted, nothing deposited", S("26Q"), y23, true, S("rGross=1000;total=0"));
    refuse("adding: deducted, nothing deposited", S("26Q"), y23, true, S("rGross=1000;total=10"),
           "Total tax deposited is not matching with Total tax deducted.", S("Mendora"), information, "txtRPaid");
    // When modifying, a blank deposit is not compared. A deposit of 5 against a tax of 10 is still
    // refused.
    pass("modifying: nothing deposited agrees", S("26Q"), y23, false, S("rGross=1000;total=10"));
    refuse("modifying: deposit differs", S("26Q"), y23, false, S("rGross=1000;total=10;rPaid=5"),
           "Total tax deposited is not matching with Total tax deducted.", S("Mendora"), information, "txtRPaid");
    // Certificate of the assessing officer
    refuse("reason A without certificate", S("26Q"), y23, true, ok + S(";rReason=A"),
           "[Certificate No.by AO] is compulsory if [Reason for Non. Ded.] is 'A'.", kDefaultTitle, information, "");
    // A certificate made only of blanks counts as missing, just like having no certificate at all.
    refuse("reason A, certificate of blanks", S("26Q"), y23, true, ok + S(";rReason=A;rCertNo=   "),
           "[Certificate No.by AO] is compulsory if [Reason for Non. Ded.] is 'A'.", kDefaultTitle, information, "");
    // A certificate without reason A is refused, and reason "a" in small letters does not count as
    // A.
    refuse("certificate without reason A", S("26Q"), y23, true, ok + S(";rCertNo=ABCDE12345"),
           "if [Reason for Non. Ded.] is 'A' then [Certificate No.by AO] is mandatory. ", S("Mendora"), information, "");
    refuse("reason a in small letters is not A", S("26Q"), y23, true, ok + S(";rReason=a;rCertNo=ABCDE12345"),
           "if [Reason for Non. Ded.] is 'A' then [Certificate No.by AO] is mandatory. ", S("Mendora"), information, "");
    // A 9-character certificate is refused for its length. The 10-character one in the next row
    // passes with a blank on each side.
    refuse("certificate of 9 characters", S("26Q"), y23, true, ok + S(";rReason=A;rCertNo=ABCDE1234"),
           "Certificate No.by AO cannot be less then 10 digits.", S("Mendora"), information, "");
    pass("reason A with a certificate of 10", S("26Q"), y23, true, ok + S(";rReason=A;rCertNo= ABCDE12345 "));
    // For the year 2012-2013 reason A needs no certificate, so the certificate rules depend on the
    // financial year.
    pass("2012-13: no certificate check", S("26Q"), S("2012-2013"), true, ok + S(";rReason=A"));
    // Flag C
    refuse("26Q: flag C with a PAN", S("26Q"), y23, true, ok + S(";rPan=ABCPE1234F;rReason=C"),
           "Flag is C applicable to invalid PAN only.", S("Mendora"), critical, "");
    pass("26Q: flag C with PANNOTAVBL", S("26Q"), y23, true, ok + S(";rPan=PANNOTAVBL;rPanRef=1234567890;rReason=C"));
    pass("27EQ: flag C with a PAN", S("27EQ"), y23, true, ok + S(";rPan=ABCPE1234F;rReason=C"));

    // The question of an addition sheet
    const QString question = S("Total tax deposited is not matching with Total tax deducted\r\n of deductee Serial No.  '12'"
                               " Do you want to continue?");
    // A deposit of 5 against a tax of 10 on a screen that names the addition sheet is asked about.
    // The same mismatch without importSheet is refused outright, as the rows above show.
    const QString mismatch = S("rGross=1000;total=10;rPaid=5;importSheet=Deductee_Addition;importSrNo=12");
    // Answering Yes lets the checks go on, so reason A without a certificate is still refused
    // after the question.
    QTest::newRow("addition sheet: Yes goes on to the certificate")
        << S("26Q") << y23 << true << mismatch + S(";rReason=A") << true << question
        << S("[Certificate No.by AO] is compulsory if [Reason for Non. Ded.] is 'A'.") << kDefaultTitle << information
        << QString() << false;
    QTest::newRow("addition sheet: Yes, nothing else wrong") << S("26Q") << y23 << true << mismatch << true << question
                                                             << QString() << QString() << 0 << QString() << true;
    // Answering No fails the check with no refusal message, and the focus is left on txtRPaid.
    QTest::newRow("addition sheet: No refuses without a message") << S("26Q") << y23 << true << mismatch << false
                                                                  << question << QString() << QString() << 0
                                                                  << S("txtRPaid") << false;
}

void TestTemplateImport::shortCheck()
{
    QFETCH(QString, form);
    QFETCH(QString, fyText);
    QFETCH(bool, add);
    QFETCH(QString, screen);
    QFETCH(bool, answerYes);
    QFETCH(QString, asked);
    QFETCH(QString, message);
    QFETCH(QString, title);
    QFETCH(int, icon);
    QFETCH(QString, focus);
    QFETCH(bool, passed);
    QStringList questions;
    // Collects each question's text and answers it by the row's answerYes. A question that is not
    // a Yes/No question with the default title only logs a warning; it does not fail the test.
    const ValidationPresenter present = [&](const ValidationMessage& m) {
        questions << m.text;
        if (m.icon != MsgIcon::Question || m.buttons != MsgButtons::YesNo || m.title != kDefaultTitle)
            qWarning("the question is not a Yes/No question with the default title");
        return answerYes ? MsgAnswer::Yes : MsgAnswer::No;
    };
    const ValidationOutcome out =
        ValidateDeducteeShort(ScreenOf(screen), StatementPeriod::make(form, fyText, S("Q1")), add, present);
    // At most one question is expected. The asked column holds its exact text, or "" when none is
    // asked.
    QCOMPARE(questions, asked.isEmpty() ? QStringList() : QStringList{asked});
    QCOMPARE(out.passed, passed);
    // A refusal is expected exactly when the row names a message, and every refusal offers only an
    // Ok button.
    QCOMPARE(out.refusal.has_value(), !message.isEmpty());
    if (out.refusal) {
        QCOMPARE(out.refusal->text, message);
        QCOMPARE(out.refusal->title, title);
        QCOMPARE(int(out.refusal->icon), icon);
        QCOMPARE(out.refusal->buttons, MsgButtons::Ok);
    }
    // The focus is compared on every row, so a passing row must leave it empty.
    QCOMPARE(out.focus, focus);
}

// ---- the addition sheet's headings -------------------------------------------------------------

void TestTemplateImport::additionHeadings_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("fields");
    // Each heading is paired with the comma-joined fields it should give. The rows show several
    // rules. A tag such as "(412)" counts only at the very end of the heading, so a trailing blank
    // or a tag at the start gives nothing. The tags (417) and (421) map to no field. "Reason" and
    // "Certificate" need their full wording in any letter case. "Gross" must stand alone. One
    // heading can give two fields, for example "TDS Rate (423)" gives Rate,Tds.
    const char* rows[][2] = {
        {"Deductee Sr. No. (412)", "SerialNo"},
        {"(413)", "PanRef"},
        {"Deductee Code(414)", "Code"},
        {"PAN (415)", "Pan"},
        {"Name (416)", "Name"},
        {"Section Code (417)", ""},
        {"Date of payment (418)", "PayDate"},
        {"Amount (419)", "Gross"},
        {"Deposited (420)", "Paid"},
        {"Remarks (421)", ""},
        {"Date of deduction (422)", "DedDate"},
        {"Rate (423)", "Rate"},
        {"(412) at the start", ""},
        {"Serial (412) ", ""},
        {"REASON FOR NON-DEDUCTION (if any)", "Reason"},
        {"Reason for non deduction", ""},
        {"Reason for Non-deductio", ""},
        {"Certificate number issued by the Assessing Officer u/s 197", "CertNo"},
        {"certificate NUMBER issued by the assessing officer", "CertNo"},
        {"Certificate number", ""},
        {"Gross", "Purchase"},
        {"gross", "Purchase"},
        {"Gross Amount", ""},
        {"TDS Amount", "Tds"},
        {"tds", "Tds"},
        {"Surcharge (Rs.)", "Surcharge"},
        {"Education Cess and Higher Education Cess", "Cess"},
        {"Education", ""},
        {"TDS Rate (423)", "Rate,Tds"},
        {"Tds deposited (420)", "Paid,Tds"},
        {"", ""},
    };
    // The empty heading gets the row name "blank" so its row can be told apart in the test output.
    for (const auto& [heading, fields] : rows)
        QTest::newRow(*heading ? heading : "blank") << S(heading) << S(fields);
}

void TestTemplateImport::additionHeadings()
{
    QFETCH(QString, heading);
    QFETCH(QString, fields);
    // Compares names, not enum values, so a failure shows readable field lists.
    QCOMPARE(FieldNames(AdditionFieldsOf(heading)), fields);
}

// ---- the nine checks of a modification row ----------------------------------------------------------

void TestTemplateImport::modificationChecks_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<Cells>("cells");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("message");   // "" when the row passes
    QTest::addColumn<int>("icon");
    const int warning = int(MsgIcon::Warning), critical = int(MsgIcon::Critical);
    const QString invalidDate = S("Invalid Date");
    // Rows default to the Warning icon, Form 26Q and a "today" well after the year, so the
    // after-today check fires only where a row sets its own date. A passing row stores icon 0.
    auto row = [&](const char* name, const Cells& cells, const QString& message, int icon = int(MsgIcon::Warning),
                   const QString& form = S("26Q"), const QDate& today = QDate(2026, 12, 12)) {
        QTest::newRow(name) << form << cells << today << message << (message.isEmpty() ? 0 : icon);
    };
    row("blank row passes", {}, QString());
    // The row fills column 3 (PAN reference), 8 (PAN), 14 (date), 16 (amount paid), 18 and 26.
    // With 18 equal to 26 and the date inside the quarter, all nine checks pass.
    row("filled row passes", {{3, S("1234567890")}, {8, S("ABCPE1234F")}, {14, QDate(2023, 5, 5)}, {16, 1000}, {18, 100},
                              {26, 100}}, QString());
    // 1
    row("1: invalid PAN", {{8, S("ABCPE1234")}}, S("Invalid PAN"));
    // Unlike the short check, a PAN word is accepted here in any letter case.
    row("1: a PAN word in any letter case", {{8, S("panApplied")}}, QString());
    // 2
    row("2: PAN reference of 9 characters, no PAN", {{3, S("123456789")}}, S("Pan. Ref. No. should be 10 Letters"));
    // A number cell of 1234567890 counts as a 10-character PAN reference, so the check reads the
    // number's digits.
    row("2: PAN reference as a number of 10 digits", {{3, 1234567890.0}}, QString());
    // 3
    row("3: TDS below the tax deducted", {{16, 1000}, {18, 50}, {26, 100}}, S("Invalid Amount Paid/Credited"));
    row("3: the amount paid itself is not compared", {{16, 10}, {18, 100}, {26, 100}}, QString());
    row("3: not on 24Q", {{16, 1000}, {18, 50}, {26, 100}}, QString(), warning, S("24Q"));
    // 4
    row("4: no amount paid, TDS below", {{18, 50}, {26, 100}}, S("Invalid Tds Amt"));
    row("4: also on 24Q", {{18, 50}, {26, 100}}, S("Invalid Tds Amt"), warning, S("24Q"));
    // 5 to 8
    row("5: not a date", {{14, S("31/02/2023")}}, invalidDate);
    row("5: a word", {{14, S("soon")}}, invalidDate);
    row("5: a number that is no date", {{14, 45000}}, invalidDate);
    row("5 to 8: the number 0 holds no date", {{14, 0}}, QString());
    row("5 to 8: a date typed day first", {{14, S("15/05/2023")}}, QString());
    // For Q1 of 2023-2024 the date must fall between 2023-04-01 and 2023-06-30, and it must not be
    // later than the today passed to the check.
    row("6: after the quarter", {{14, QDate(2023, 7, 1)}}, invalidDate);
    row("6: the quarter's last day", {{14, QDate(2023, 6, 30)}}, QString());
    row("7: after today", {{14, QDate(2023, 6, 21)}}, invalidDate, warning, S("26Q"), QDate(2023, 6, 20));
    row("7: today", {{14, QDate(2023, 6, 20)}}, QString(), warning, S("26Q"), QDate(2023, 6, 20));
    row("8: before the year", {{14, QDate(2023, 3, 31)}}, invalidDate);
    row("8: the year's first day", {{14, QDate(2023, 4, 1)}}, QString());
    // 9
    row("9: zero amount paid", {{16, S("0.00")}}, S("Zero is not allowed in [Amount Paid/Credited]."), critical);
    row("9: the number 0", {{16, 0}}, S("Zero is not allowed in [Amount Paid/Credited]."), critical);
    // Blank amounts with zeros in columns 18 and 26 pass: check 9 applies only to a filled amount
    // paid, and check 4 finds 0 not below 0.
    row("9: no amount paid is compared by 4 only", {{18, 0}, {26, 0}}, QString());
    // Amounts read as typed; a cell that holds none refuses the row.
    row("amounts typed with separators", {{16, S("1,250.00")}, {18, S(" 10 ")}, {26, S("10")}}, QString());
    row("an amount that is no amount", {{18, S("ten")}}, S("Column 18: \"ten\" is not an amount."));
    // The first failing check wins.
    row("PAN before PAN reference", {{8, S("BAD")}, {3, S("1")}}, S("Invalid PAN"));
    row("checks 3 and 4 before the date", {{18, 1}, {26, 2}, {14, S("soon")}}, S("Invalid Tds Amt"));
    row("the date before check 9", {{16, 0}, {14, S("soon")}}, invalidDate);
}

void TestTemplateImport::modificationChecks()
{
    QFETCH(QString, form);
    QFETCH(Cells, cells);
    QFETCH(QDate, today);
    QFETCH(QString, message);
    QFETCH(int, icon);
    // The year and quarter are fixed, and today comes from the row, so the date checks do not
    // depend on the clock.
    const StatementPeriod period = StatementPeriod::make(form, S("2023-2024"), S("Q1"));
    const std::optional<ValidationMessage> refusal = ModificationRowRefusal(RowOf(cells), period, today);
    // A passing row compares as an empty text. Only a refusal has its icon, title and buttons
    // checked.
    QCOMPARE(refusal ? refusal->text : QString(), message);
    if (refusal) {
        QCOMPARE(int(refusal->icon), icon);
        QCOMPARE(refusal->title, kDefaultTitle);
        QCOMPARE(refusal->buttons, MsgButtons::Ok);
    }
}

// ---- the workbook ----------------------------------------------------------------------------------

void TestTemplateImport::workbooks_data()
{
    QTest::addColumn<QString>("form");
    // The data sheet gets this single heading. When a sheet named Notes is put in front of it,
    // that sheet's heading is "Notes".
    QTest::addColumn<QString>("firstHeading");   // of the data sheet, or of the other sheet
    QTest::addColumn<QString>("sheetName");
    QTest::addColumn<bool>("otherSheetInFront"); // a sheet "Notes" before it, in front
    QTest::addColumn<QString>("challan");
    QTest::addColumn<TemplateImportResult::Outcome>("outcome");
    using O = TemplateImportResult::Outcome;
    const QString mod = kModificationSheet, add = kAdditionSheet;
    QTest::newRow("26Q modification sheet") << S("26Q") << S("Sr (412)") << mod << false << S("3") << O::Imported;
    QTest::newRow("27Q addition sheet") << S("27Q") << S("Sr (412)") << add << false << S("3") << O::Imported;
    // 24Q accepts only its own tag (313) and refuses the 26Q tag (412). 26Q refuses a heading with
    // no tag, and 27EQ checks no tag at all.
    QTest::newRow("24Q takes its own tag") << S("24Q") << S("Sr (313)") << mod << false << S("3") << O::Imported;
    QTest::newRow("24Q refuses the tag of 26Q") << S("24Q") << S("Sr (412)") << mod << false << S("3") << O::WrongLayout;
    QTest::newRow("26Q refuses a heading without tag") << S("26Q") << S("Serial") << mod << false << S("3")
                                                       << O::WrongLayout;
    QTest::newRow("27EQ has no tag to show") << S("27EQ") << S("Serial") << mod << false << S("3") << O::Imported;
    // A workbook with no sheet bearing either data sheet name gives NoDataSheet, and the names are
    // matched with their letter case.
    QTest::newRow("no data sheet") << S("26Q") << S("Sr (412)") << S("Deductees") << false << S("3") << O::NoDataSheet;
    QTest::newRow("sheet names keep their letter case") << S("26Q") << S("Sr (412)") << S("deductee_modification")
                                                        << false << S("3") << O::NoDataSheet;
    // When both the tag and the sheet name are wrong, the result is WrongLayout, so the tag is
    // checked first. 27EQ has no tag check, so the same workbook gives NoDataSheet there.
    QTest::newRow("the tag is looked at before the sheet names") << S("26Q") << S("Serial") << S("Deductees") << false
                                                                 << S("3") << O::WrongLayout;
    QTest::newRow("27EQ without a data sheet") << S("27EQ") << S("Serial") << S("Deductees") << false << S("3")
                                               << O::NoDataSheet;
    QTest::newRow("the data sheet behind another one") << S("26Q") << S("Sr (412)") << mod << true << S("3")
                                                       << O::Imported;
    // An empty challan stops an addition sheet with NoChallan, but a modification sheet is
    // imported without one.
    QTest::newRow("an addition sheet needs a challan") << S("26Q") << S("Sr (412)") << add << false << QString()
                                                       << O::NoChallan;
    QTest::newRow("a modification sheet needs none") << S("26Q") << S("Sr (412)") << mod << false << QString()
                                                     << O::Imported;
}

void TestTemplateImport::workbooks()
{
    QFETCH(QString, form);
    QFETCH(QString, firstHeading);
    QFETCH(QString, sheetName);
    QFETCH(bool, otherSheetInFront);
    QFETCH(QString, challan);
    QFETCH(TemplateImportResult::Outcome, outcome);
    FakeServices services;
    CorrectionStatement s(form);
    // The sheet has one heading and no data rows, so every outcome reads 0 rows and stores
    // nothing.
    QList<SheetContent> sheets = {AdditionSheetOf({firstHeading}, {}, sheetName)};
    if (otherSheetInFront)
        sheets.prepend(AdditionSheetOf({S("Notes")}, {}, S("Notes")));
    const TemplateImportResult r = ImportSheets(s, sheets, challan);
    QCOMPARE(r.outcome, outcome);
    QCOMPARE(r.rowsRead, 0);
    // The sheet name is checked only on Imported; for the other outcomes r.sheet is compared with
    // itself.
    QCOMPARE(r.sheet, outcome == TemplateImportResult::Outcome::Imported ? sheetName : r.sheet);
    QCOMPARE(Filled(s.db(), S("RTran")), QStringList());
}

// A data sheet the workbook holds as a chart or macro sheet is refused for what it is, before its
// front sheet's heading is looked at; its name is matched in its letter case, as a worksheet's is.
void TestTemplateImport::dataSheetThatIsNoWorksheet_data()
{
    // Each entry pairs a sheet's name with the kind of sheet the workbook file declares for it.
    QTest::addColumn<SheetList>("sheets");
    QTest::addColumn<QString>("error");   // empty: NoDataSheet said by the window's own words
    QTest::newRow("the modification sheet a chart")
        << SheetList{{"Notes", "worksheet"}, {kModificationSheet, "chartsheet"}}
        << S("The sheet \"Deductee_Modification\" of the workbook is a chart: it holds no cells to import.");
    QTest::newRow("the addition sheet a macro sheet")
        << SheetList{{kAdditionSheet, "macrosheet"}, {"Notes", "worksheet"}}
        << S("The sheet \"Deductee_Addition\" of the workbook is a macro sheet: it holds no cells to import.");
    // A chart sheet named in small letters is not taken for the data sheet, so the outcome is a
    // plain NoDataSheet with an empty error.
    QTest::newRow("in other letters") << SheetList{{"Notes", "worksheet"}, {"deductee_modification", "chartsheet"}}
                                      << QString();
}

void TestTemplateImport::dataSheetThatIsNoWorksheet()
{
    QFETCH(SheetList, sheets);
    QFETCH(QString, error);
    FakeServices services;
    CorrectionStatement s(S("27EQ"));   // no tag: the front sheet's heading refuses nothing
    // The workbook is written into a temporary directory that is removed when the test ends.
    QTemporaryDir dir;
    const QString path = dir.filePath(S("charts.xlsx"));
    QVERIFY(test::WriteXlsxOfSheets(path, sheets));
    // The import is called directly on the written file, because this workbook holds sheet kinds
    // the statement's own workbook helper does not write.
    const TemplateImportResult r = ImportTemplateWorkbook(s.db(), s.session.period(), {path, S("3"), s.session.g_FromDownloaded}, {});
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::NoDataSheet);
    QCOMPARE(r.error, error);
    QCOMPARE(Filled(s.db(), S("RTran")), QStringList());
}

// ---- modification rows -----------------------------------------------------------------------------

void TestTemplateImport::modificationRows()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    const StatementPeriod period = s.session.period();
    // Challan 1 serial 2 modified before; challan 3 serial 12 deleted before; serial 13 added.
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), S("150")}, {S("DDSrNo"), 2},
                           {S("Mode"), S("U")}, {S("PartyName"), S("Earlier Name")}, {S("DocAmt"), 999}});
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("21")}, {S("DDSrNo"), 12},
                           {S("Mode"), S("D")}, {S("DocAmt"), 0}, {S("TaxAllot"), 0}});
    s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13},
                          {S("PartyName"), S("Added")}});
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13},
                           {S("Mode"), S("A")}, {S("PartyName"), S("Added")}, {S("DocAmt"), 5000}});
    const QList<Cells> rows = {
        // Every corrected column of a row without a correction.
        ModRow(S("Modify"), 1, S("1"),
               {{3, S("1234567890")}, {5, 2}, {8, S("PANNOTAVBL")}, {10, S("New Name")}, {14, QDate(2023, 5, 2)},
                {16, 2000}, {18, 200}, {20, 5}, {22, 4}, {24, 200}, {26, 200}, {28, S("03/05/2023")}, {30, 10},
                {32, S("C")}, {4, S("filed columns are not read")}, {7, S("ABCPE0000Z")}, {12, S("not read")}}),
        // A blank cell clears the earlier correction of its column; the mode stays.
        ModRow(S("Modify"), S("2"), 1, {{16, S("1,500.50")}}),
        // An added deductee stays added.
        ModRow(S("modify"), 13, S("3"), {{10, S("Renamed")}, {16, 6000}}),
        // A deleted one comes back as a modification.
        ModRow(S("MODIFY"), 12, S("3"), {{16, 800}, {18, 80}, {26, 80}}),
        ModRow(S("Delete"), 11, S("3"), {{16, 700}}),
        ModRow(S("Skip"), 1, S("1"), {{10, S("Not Stored")}}),
        ModRow(QVariant(), 2, S("1"), {{10, S("Not Stored")}}),
    };
    const TemplateImportResult r = ImportSheets(s, {ModificationSheetOf(period, rows)});
    QVERIFY2(!r.refusal, qPrintable(r.refusal ? r.refusal->text : QString()));
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
    QCOMPARE(r.sheet, kModificationSheet);
    // 7 rows are read, 4 modified, 1 deleted and 2 passed over, and since no row was added,
    // lastAddedSerial is 0.
    QCOMPARE(r.rowsRead, 7);
    QCOMPARE(r.modified, 4);
    QCOMPARE(r.deleted, 1);
    QCOMPARE(r.passedOver, 2);
    QCOMPARE(r.lastChallan, S("1"));
    QCOMPARE(r.lastSerial, qint64(2));
    QCOMPARE(r.lastAddedSerial, qint64(0));
    QCOMPARE(Filled(s.db(), S("RTran")),
             (QStringList{S("Glcd=1|Period=1|DocNo=9|DDSrNo=1|Mode=U|Status=2|PartyName=New Name|Pan=PANNOTAVBL|"
                            "PanRef=1234567890|DocAmt=2000|DocDt=2023-05-02|DedDt=2023-05-03|GrossAmt=200|SurAmt=5|"
                            "EduCess=4|TdsAmt=200|TaxAllot=200|TdsRate=10|SplSection=C"),
                          S("Glcd=1|Period=1|DocNo=150|DDSrNo=2|Mode=U|DocAmt=1500.5"),
                          S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=D|DocAmt=0|GrossAmt=0|SurAmt=0|EduCess=0|TdsAmt=0|"
                            "TaxAllot=0|TdsRate=0"),
                          S("Glcd=1|Period=3|DocNo=21|DDSrNo=12|Mode=U|DocAmt=800|GrossAmt=80|TdsAmt=80"),
                          S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|PartyName=Renamed|DocAmt=6000")}));
}

// On 24Q, deleting a deductee that already has a modification replaces that row. The name goes,
// the mode becomes D and the amounts are set to 0, while DocNo 20 is kept.
void TestTemplateImport::deleteAfterModify()
{
    FakeServices services;
    CorrectionStatement s(S("24Q"));
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("20")}, {S("DDSrNo"), 11},
                           {S("Mode"), S("U")}, {S("PartyName"), S("Earlier Name")}, {S("DocAmt"), 999}});
    const TemplateImportResult r =
        ImportSheets(s, {ModificationSheetOf(s.session.period(), {ModRow(S("delete"), 11, 3)})});
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
    QCOMPARE(Filled(s.db(), S("RTran")),
             QStringList{S("Glcd=1|Period=3|DocNo=20|DDSrNo=11|Mode=D|DocAmt=0|GrossAmt=0|SurAmt=0|EduCess=0|TdsAmt=0|"
                           "TaxAllot=0|TdsRate=0")});
}

void TestTemplateImport::refusedModificationRow_data()
{
    QTest::addColumn<Cells>("row");
    QTest::addColumn<QString>("message");
    QTest::addColumn<int>("icon");
    const int warning = int(MsgIcon::Warning);
    QTest::newRow("a check") << ModRow(S("Modify"), 2, S("1"), {{8, S("ABCDE")}}) << S("Invalid PAN") << warning;
    // A row that is passed over is still checked, so its zero amount stops the sheet.
    QTest::newRow("a check of a row passed over") << ModRow(S("Skip"), 2, S("1"), {{16, 0}})
                                                  << S("Zero is not allowed in [Amount Paid/Credited].")
                                                  << int(MsgIcon::Critical);
    // A missing serial and a missing challan give the same message, built from the challan and the
    // serial.
    QTest::newRow("no such deductee") << ModRow(S("Modify"), 77, S("1")) << S("Challan 1 has no deductee 77.") << warning;
    QTest::newRow("no such challan") << ModRow(S("Delete"), 1, S("9")) << S("Challan 9 has no deductee 1.") << warning;
    // Serial 13 is entered as added in challan 3 by this test's own setup, so deleting it through
    // the sheet is refused.
    QTest::newRow("an added deductee is not deleted here")
        << ModRow(S("Delete"), 13, S("3"))
        << S("Deductee 13 of challan 3 was added in this correction; an added deductee is removed on the correction screen.")
        << warning;
    // A cell that cannot be read for its column is refused with the column number and the raw text
    // the cell holds.
    QTest::newRow("a serial that is no number") << ModRow(S("Modify"), S("x"), S("1"))
                                                << S("Column 1: \"x\" is not a deductee serial number.") << warning;
    QTest::newRow("a deductee code that is no number") << ModRow(S("Modify"), 2, S("1"), {{5, S("X")}})
                                                       << S("Column 5: \"X\" is not a whole number.") << warning;
    QTest::newRow("a date of deduction that is no date") << ModRow(S("Modify"), 2, S("1"), {{28, S("soon")}})
                                                         << S("Column 28: \"soon\" is not a date.") << warning;
    QTest::newRow("a rate that is no rate") << ModRow(S("Modify"), 2, S("1"), {{30, S("ten")}})
                                            << S("Column 30: \"ten\" is not a rate.") << warning;
    QTest::newRow("a surcharge that is no amount") << ModRow(S("Modify"), 2, S("1"), {{20, S("5 rupees")}})
                                                   << S("Column 20: \"5 rupees\" is not an amount.") << warning;
    // Texts longer than their columns take, refused by their cells before the writer sees them.
    const QString name80 = QString(80, QLatin1Char('N'));
    QTest::newRow("an 80-character name") << ModRow(S("Modify"), 2, S("1"), {{10, name80}})
                                          << S("Column 10: \"%1\" is longer than 75 characters.").arg(name80) << warning;
    const QString reason80 = QString(80, QLatin1Char('R'));
    QTest::newRow("an 80-character reason") << ModRow(S("Modify"), 2, S("1"), {{32, reason80}})
                                            << S("Column 32: \"%1\" is longer than 10 characters.").arg(reason80) << warning;
}

void TestTemplateImport::refusedModificationRow()
{
    QFETCH(Cells, row);
    QFETCH(QString, message);
    QFETCH(int, icon);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    s.fx->row(S("Tran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13}});
    s.fx->row(S("RTran"), {{S("Glcd"), 1}, {S("Period"), S("3")}, {S("DocNo"), S("151")}, {S("DDSrNo"), 13},
                           {S("Mode"), S("A")}});
    // The starting RTran rows are kept, so the test can show that the refused sheet leaves them
    // exactly as they were.
    const QStringList before = Filled(s.db(), S("RTran"));
    // A good row, the refused one, and a good row after it.
    const QList<Cells> rows = {ModRow(S("Modify"), 1, S("1"), {{10, S("Stored First")}}), row,
                               ModRow(S("Delete"), 11, S("3"))};
    const TemplateImportResult r = ImportSheets(s, {ModificationSheetOf(s.session.period(), rows)});
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Stopped);
    QCOMPARE(r.stoppedAt, 3);
    QVERIFY(r.refusal.has_value());
    QCOMPARE(r.refusal->text, message);
    QCOMPARE(int(r.refusal->icon), icon);
    QCOMPARE(r.refusal->title, kDefaultTitle);
    // Nothing is counted as modified or deleted once the sheet stops, even though the first row
    // was handled before the refusal.
    QCOMPARE(r.modified + r.deleted, 0);
    QCOMPARE(Filled(s.db(), S("RTran")), before);
    QCOMPARE(TemplateStopMessage(3), S("Row 3 of the sheet was not imported. Nothing of the sheet has been stored."));
}

void TestTemplateImport::databaseRefusalStoresNothing()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    // The database refuses the second row's correction when it is written.
    s.db().exec(S("CREATE TRIGGER refuseRow BEFORE INSERT ON RTran WHEN NEW.PartyName = 'Refused'"
                  " BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const QList<Cells> rows = {ModRow(S("Modify"), 1, S("1"), {{10, S("Stored First")}}),
                               ModRow(S("Modify"), 2, S("1"), {{10, S("Refused")}})};
    // A database failure leaves the import as a DbError instead of coming back as a Stopped
    // result.
    try {
        ImportSheets(s, {ModificationSheetOf(s.session.period(), rows)});
        QFAIL("a row the database refused was stored");
    } catch (const DbError& e) {
        // The engine's words are not the row's: they reach the user as the database's failure.
        QVERIFY2(!e.showable(), qPrintable(e.message()));
        QVERIFY(!e.reason().contains(S("refused")));
    }
    // The first row, stored before the failure, is rolled back, and the transaction is closed even
    // though an exception left the import.
    QCOMPARE(Filled(s.db(), S("RTran")), QStringList());
    QCOMPARE(s.db().transactionDepth(), 0);
}

// Cancelling the reading part way takes back the rows added before it, and says it was cancelled.
void TestTemplateImport::cancelledStoresNothing()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    QList<Cells> rows;
    // The sheet gets 700 rows so that the reading hook is called at least twice before the rows
    // run out.
    for (int k = 1; k <= 700; ++k)
        rows.append(AdditionRow(k, QStringLiteral("Party %1").arg(k)));
    int added = 0;
    int calls = 0;
    TemplateImportHooks hooks;
    // The added hook keeps the latest running count, and the reading hook lets the first call go
    // on and cancels on the second.
    hooks.added = [&added](int n) { added = n; };
    hooks.reading = [&calls](int) { return ++calls < 2; };
    // The starting Tran rows are kept, because adding a deductee also writes Tran and a cancel
    // must take that back too.
    const QStringList tran = Filled(s.db(), S("Tran"));
    const TemplateImportResult r = ImportSheets(s, {AdditionSheetOf(kAdditionHeadings, rows)}, S("3"), hooks);
    QCOMPARE(calls, 2);
    QVERIFY(added > 0);   // rows were stored in the import's transaction before the Cancel
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Cancelled);
    QCOMPARE(r.added, 0);
    QCOMPARE(Filled(s.db(), S("RTran")), QStringList());
    QCOMPARE(Filled(s.db(), S("Tran")), tran);
    QCOMPARE(s.db().transactionDepth(), 0);
}

// ---- addition rows -----------------------------------------------------------------------------------

void TestTemplateImport::additionRows()
{
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    QList<int> counts;
    TemplateImportHooks hooks;
    hooks.added = [&counts](int n) { counts << n; };
    // Any question logs a warning and is answered No, since all three rows are built to raise
    // none.
    hooks.present = [](const ValidationMessage& m) -> MsgAnswer {
        qWarning("unexpected question: %s", qPrintable(m.text));
        return MsgAnswer::No;
    };
    // In the third row, column 2 holds the PAN reference, stored as REF-3. Column 15 holds the
    // reason, stored as B. Column 17, headed "Gross", gives PostedTds=55. Columns 6 and 18 are not
    // read.
    Cells third = AdditionRow(S("3"), S("Third Party"));
    third[2] = S("ref-3");
    third[6] = S("194");   // the section column is passed over
    third[15] = S("b");
    third[17] = 55;
    third[18] = S("remarks are not read");
    const TemplateImportResult r = ImportSheets(
        s, {AdditionSheetOf(kAdditionHeadings, {AdditionRow(1, S("First Party")), AdditionRow(2, S("Second Party"), 50),
                                                third})},
        S("3"), hooks);
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
    QCOMPARE(r.sheet, kAdditionSheet);
    QCOMPARE(r.rowsRead, 3);
    QCOMPARE(r.added, 3);
    // The added hook is called once per stored row with the running count.
    QCOMPARE(counts, (QList<int>{1, 2, 3}));
    // The sheet's serials 1, 2 and "3" are not stored as DDSrNo. The rows get 13, 14 and 15, each
    // one after the serial before it, and lastSrNo keeps the sheet's own text "3".
    QCOMPARE(r.lastAddedSerial, qint64(14 + 1));
    QCOMPARE(r.lastSrNo, S("3"));
    // Every added row ends with these columns, and the third row fills PostedTds and SplSection
    // within the same layout.
    const QString tail = S("|PaidCr=N|SplSection=|REmailIdDeductee=|RContactDeductee=|RAddressDeductee=|RTINDeductee=|"
                           "IsRNRI_TCS=|IsRPE_NRI_TCS=");
    QCOMPARE(Filled(s.db(), S("RTran")),
             (QStringList{S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|Mode=A|Status=2|PartyName=First Party|Pan=ABCPE7777Q|"
                            "PanRef=|DocAmt=1000|DocDt=2023-05-04|DedDt=2023-05-05|GrossAmt=100|SurAmt=0|EduCess=0|"
                            "TdsAmt=100|TaxAllot=100|TdsRate=10|PostedTds=0")
                              + tail,
                          S("Glcd=1|Period=3|DocNo=152|DDSrNo=14|Mode=A|Status=2|PartyName=Second Party|Pan=ABCPE7777Q|"
                            "PanRef=|DocAmt=500|DocDt=2023-05-04|DedDt=2023-05-05|GrossAmt=50|SurAmt=0|EduCess=0|"
                            "TdsAmt=50|TaxAllot=50|TdsRate=10|PostedTds=0")
                              + tail,
                          S("Glcd=1|Period=3|DocNo=153|DDSrNo=15|Mode=A|Status=2|PartyName=Third Party|Pan=ABCPE7777Q|"
                            "PanRef=REF-3|DocAmt=1000|DocDt=2023-05-04|DedDt=2023-05-05|GrossAmt=100|SurAmt=0|EduCess=0|"
                            "TdsAmt=100|TaxAllot=100|TdsRate=10|PostedTds=55|PaidCr=N|SplSection=B|REmailIdDeductee=|"
                            "RContactDeductee=|RAddressDeductee=|RTINDeductee=|IsRNRI_TCS=|IsRPE_NRI_TCS=")}));
    // Tran is ordered by DocNo as a number, and its first four rows, present before the import,
    // are skipped. Each added deductee writes one Tran row with the same DocNo and DDSrNo as its
    // RTran row.
    QCOMPARE(Filled(s.db(), S("Tran"), S("CAST(DocNo AS INTEGER)")).mid(4),
             (QStringList{S("Glcd=1|Period=3|DocNo=151|DDSrNo=13|PartyName=First Party|DedDt=2023-05-05"),
                          S("Glcd=1|Period=3|DocNo=152|DDSrNo=14|PartyName=Second Party|DedDt=2023-05-05"),
                          S("Glcd=1|Period=3|DocNo=153|DDSrNo=15|PartyName=Third Party|DedDt=2023-05-05")}));
}

void TestTemplateImport::additionColumnsByForm_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("firstHeading");
    QTest::addColumn<int>("questions");
    QTest::addColumn<QString>("taxAllot");
    // The tax deposited is in column 19: read on Form 26Q, beyond the 18 columns of Form 24Q.
    QTest::newRow("26Q reads 19 columns") << S("26Q") << S("Sr (412)") << 0 << S("100");
    QTest::newRow("24Q reads 18 columns") << S("24Q") << S("Sr (313)") << 1 << S("0");
}

void TestTemplateImport::additionColumnsByForm()
{
    QFETCH(QString, form);
    QFETCH(QString, firstHeading);
    QFETCH(int, questions);
    QFETCH(QString, taxAllot);
    FakeServices services;
    CorrectionStatement s(form);
    // Only four of the 19 headings are set. Column 1 gets the tag, column 8 the amount, column 9
    // the TDS, and column 19 the tax deposited.
    QStringList headings(19);
    headings[0] = firstHeading;
    headings[7] = S("Amount (419)");
    headings[8] = S("TDS");
    headings[18] = S("Total Tax Deposited (420)");
    int asked = 0;
    TemplateImportHooks hooks;
    hooks.present = [&asked](const ValidationMessage&) {
        ++asked;
        return MsgAnswer::Yes;
    };
    const TemplateImportResult r =
        ImportSheets(s, {AdditionSheetOf(headings, {Cells{{1, 1}, {8, 1000}, {9, 100}, {19, 100}}})}, S("1"), hooks);
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
    QCOMPARE(asked, questions);
    QCOMPARE(s.db().scalar(S("SELECT TaxAllot FROM RTran WHERE Period = '1' AND DDSrNo = 3")).toString(), taxAllot);
}

void TestTemplateImport::additionLists_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QVariant>("code");
    QTest::addColumn<QVariant>("reason");
    QTest::addColumn<QString>("stored");    // "Status|SplSection", or the refusal
    const QVariant none;
    // A code given as " 2 " is read as 2, and a blank code takes status 1. The code 3 is refused
    // on 26Q but accepted on 27Q.
    QTest::newRow("code 1") << S("26Q") << QVariant(1) << none << S("1|");
    QTest::newRow("code 2 as text") << S("26Q") << QVariant(S(" 2 ")) << none << S("2|");
    QTest::newRow("blank code takes the first entry") << S("26Q") << none << none << S("1|");
    QTest::newRow("code 3 is not offered on 26Q") << S("26Q") << QVariant(3) << none
                                                  << S("Column 3: \"3\" is not a deductee code of Form 26Q.");
    QTest::newRow("code 3 on 27Q") << S("27Q") << QVariant(3) << none << S("3|");
    // The reason is stored in capitals, so "none" becomes NONE and "b" becomes B. Z is accepted on
    // 26Q, R is refused there, and S is refused on 24Q.
    QTest::newRow("reason in capitals") << S("26Q") << none << QVariant(S("none")) << S("1|NONE");
    QTest::newRow("reason b") << S("26Q") << none << QVariant(S("b")) << S("1|B");
    QTest::newRow("reason Z of 26Q") << S("26Q") << none << QVariant(S("Z")) << S("1|Z");
    QTest::newRow("reason R is none of the list") << S("26Q") << none << QVariant(S("R"))
                                                  << S("Column 15: \"R\" is not a reason for non-deduction of Form 26Q.");
    QTest::newRow("reason S is not offered on 24Q") << S("24Q") << none << QVariant(S("S"))
                                                    << S("Column 15: \"S\" is not a reason for non-deduction of Form 24Q.");
    // Reason C passes the list but is refused by the short check, because the row carries a real
    // PAN.
    QTest::newRow("reason C with a PAN is refused by the check") << S("26Q") << none << QVariant(S("C"))
                                                                 << S("Flag is C applicable to invalid PAN only.");
}

void TestTemplateImport::additionLists()
{
    QFETCH(QString, form);
    QFETCH(QVariant, code);
    QFETCH(QVariant, reason);
    QFETCH(QString, stored);
    FakeServices services;
    CorrectionStatement s(form);
    QStringList headings = kAdditionHeadings;
    // Form 24Q needs its own tag in the first heading; otherwise the sheet would fail with
    // WrongLayout before any row is read.
    if (form == u"24Q")
        headings[0] = S("Sr (313)");
    Cells row = AdditionRow(1, S("Listed"));
    row[3] = code;
    row[15] = reason;
    // Challan 5 is used, and the expected row in that challan is DDSrNo 1.
    const TemplateImportResult r = ImportSheets(s, {AdditionSheetOf(headings, {row})}, S("5"));
    // A refused row stops the sheet, and the table's stored column then holds the refusal text,
    // with nothing written to RTran.
    if (r.outcome == TemplateImportResult::Outcome::Stopped) {
        QCOMPARE(r.refusal ? r.refusal->text : QString(), stored);
        QCOMPARE(Filled(s.db(), S("RTran")), QStringList());
        return;
    }
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
    const auto v = s.db().firstRow(S("SELECT Status, SplSection FROM RTran WHERE Period = '5' AND DDSrNo = 1"));
    QVERIFY(v.has_value());
    QCOMPARE(RowValue(*v, S("Status")).toString() + S("|") + RowValue(*v, S("SplSection")).toString(), stored);
}

void TestTemplateImport::additionQuestion_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Yes stores the row") << true;
    QTest::newRow("No stores nothing of the sheet") << false;
}

void TestTemplateImport::additionQuestion()
{
    QFETCH(bool, yes);
    FakeServices services;
    CorrectionStatement s(S("26Q"));
    // The second row has a deposit of 90 against a TDS of 100, so it raises the question, and its
    // sheet serial "A-12" is quoted in it.
    Cells second = AdditionRow(S("A-12"), S("Short Deposit"));
    second[12] = 90;
    QStringList asked;
    TemplateImportHooks hooks;
    hooks.present = [&](const ValidationMessage& m) {
        asked << m.text;
        return yes ? MsgAnswer::Yes : MsgAnswer::No;
    };
    const TemplateImportResult r =
        ImportSheets(s, {AdditionSheetOf(kAdditionHeadings, {AdditionRow(1, S("Fine")), second})}, S("1"), hooks);
    // The question reads the row's own values: its serial in the sheet names it.
    QCOMPARE(asked, QStringList{S("Total tax deposited is not matching with Total tax deducted\r\n"
                                  " of deductee Serial No.  'A-12' Do you want to continue?")});
    // Answering Yes stores both rows.
    if (yes) {
        QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
        QCOMPARE(r.added, 2);
        QCOMPARE(Filled(s.db(), S("RTran")).size(), 2);
    } else {
        QCOMPARE(r.outcome, TemplateImportResult::Outcome::Stopped);
        QCOMPARE(r.stoppedAt, 3);
        QVERIFY(!r.refusal.has_value());
        QCOMPARE(r.added, 0);
        QCOMPARE(Filled(s.db(), S("RTran")), QStringList());
        QCOMPARE(Filled(s.db(), S("Tran")).size(), 4);
    }
}

void TestTemplateImport::downloadedStatementSerials()
{
    FakeServices services;
    // With the downloaded flag set and an expected line of 40 on challan 3, the first added row is
    // raised to 40. The second takes the previous serial plus 1, 41.
    CorrectionStatement s(S("26Q"));
    s.session.g_FromDownloaded = true;
    s.db().exec(S("UPDATE Challan SET ExpectedDedLineNumber = 40 WHERE Period = '3'"));
    const TemplateImportResult r =
        ImportSheets(s, {AdditionSheetOf(kAdditionHeadings, {AdditionRow(1, S("One")), AdditionRow(2, S("Two"))})});
    QCOMPARE(r.outcome, TemplateImportResult::Outcome::Imported);
    QCOMPARE(s.db().rows(S("SELECT DDSrNo FROM RTran ORDER BY DDSrNo")).size(), 2);
    // The serials are joined in order from a sorted subquery, so the comparison does not depend on
    // the order rows are stored.
    QCOMPARE(s.db().scalar(S("SELECT group_concat(DDSrNo) FROM (SELECT DDSrNo FROM RTran ORDER BY DDSrNo)")).toString(),
             S("40,41"));
}

// Runs the test class with a core application only, since no window is needed.
QTEST_GUILESS_MAIN(TestTemplateImport)
#include "tst_templateimport.moc"
