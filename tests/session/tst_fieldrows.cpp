// The core of a filed-beside-corrected form: a table of rows read from a filed and a correction
// record into a view keyed by box name, under each row's gate.
#include "platform/Database.h"
#include "session/FieldRows.h"
#include <QTemporaryDir>
#include <QTest>

using namespace mendora;

namespace {

// Gate for the Section row. Per gates_data, the row is in the view for "2013-2014" and "2020-2021"
// but not for "2012-2013", whichever form is chosen.
bool from2013(const StatementPeriod& p) { return p.from(2013); }
// Gate for the 15CA row. Per gates_data, it opens for form 27Q in any year and stays shut for 26Q.
bool only27Q(const StatementPeriod& p) { return p.is27Q(); }

// These rows have no gate, so their boxes join every view. A box is in the view only when its row
// names a column for that side. txtTot has no corrected column, and the "Typed only" row has boxes
// but no columns at all, so neither of its boxes appears.
const FieldRow kParty[] = {
    {.caption = "PAN", .filedColumn = "Pan", .correctedColumn = "Pan", .filedBox = "txtPan", .correctedBox = "txtRPan",
     .maxLength = 10, .captionName = "lblPan"},
    {.caption = "Name", .filedColumn = "PartyName", .correctedColumn = "PartyName", .filedBox = "txtName",
     .correctedBox = "txtRName", .captionName = "lblName", .filedKind = BoxKind::MultiLine,
     .correctedKind = BoxKind::MultiLine},
    {.caption = "Date", .filedColumn = "DedDt", .correctedColumn = "DedDt", .filedBox = "mskDate", .correctedBox = "mskRDate",
     .captionName = "lblDate", .filedKind = BoxKind::DateText, .correctedKind = BoxKind::Date},
    {.caption = "Amount", .filedColumn = "DocAmt", .correctedColumn = "DocAmt", .filedBox = "txtAmt",
     .correctedBox = "txtRAmt", .captionName = "lblAmt", .rightAligned = true},
    // A box without a stored value, and a row without a Correction box.
    {.caption = "Total", .filedColumn = "TdsAmt", .filedBox = "txtTot", .captionName = "lblTot", .rightAligned = true},
    {.caption = "Typed only", .filedBox = "txtTyped", .correctedBox = "txtRTyped", .captionName = "lblTyped"},
};

// The corrected columns here have names that differ from the filed ones (RSection, R15CA), so a
// reader must use each side's own column name.
const FieldRow kLater[] = {
    {.caption = "Section", .filedColumn = "Section", .correctedColumn = "RSection", .filedBox = "cmbSec",
     .correctedBox = "cmbRSec", .gate = from2013, .captionName = "lblSec", .filedKind = BoxKind::EditableList,
     .correctedKind = BoxKind::List},
    {.caption = "15CA", .filedColumn = "15CA", .correctedColumn = "R15CA", .filedBox = "txt15CA", .correctedBox = "txtr15CA",
     .gate = only27Q, .captionName = "lbl15CA"},
};

// Each test builds its own database in a fresh temporary directory, so no test sees another's
// rows. dir is declared before db, so it exists when db opens its file and is destroyed only after
// db.
struct Fixture {
    QTemporaryDir dir;
    Database db;
    Fixture()
    {
        // qFatal ends the whole run, since no check in these tests could pass without the
        // database.
        if (!db.open(dir.filePath(QStringLiteral("rows.data"))))
            qFatal("cannot open");
        // The schema spells some columns in another case than the table.
        db.exec(QStringLiteral("CREATE TABLE Filed (Id LONG, pan TEXT(10), PARTYNAME TEXT(75), DedDt DATE, DocAmt CURRENCY,"
                               " TdsAmt CURRENCY, Section TEXT(5), \"15CA\" TEXT(15))"));
        // Corr has no TdsAmt column, which matches kParty's Total row having no corrected column.
        db.exec(QStringLiteral("CREATE TABLE Corr (Id LONG, Pan TEXT(10), PartyName TEXT(75), DedDt DATE, DocAmt CURRENCY,"
                               " RSection TEXT(5), R15CA TEXT(15))"));
        // DocAmt is large, to check that its cents survive the round trip as text. TdsAmt is 0.1 +
        // 0.2, which is not exactly 0.3 as a double, yet readsBothColumns expects the text "0.3".
        db.insert(QStringLiteral("Filed"), {{QStringLiteral("Id"), 1}, {QStringLiteral("pan"), QStringLiteral("ABCPE1234F")},
                                            {QStringLiteral("PARTYNAME"), QStringLiteral("Filed name")},
                                            {QStringLiteral("DedDt"), QDate(2020, 7, 15)},
                                            {QStringLiteral("DocAmt"), 1234567890123.45},
                                            {QStringLiteral("TdsAmt"), 0.1 + 0.2},
                                            {QStringLiteral("Section"), QStringLiteral("194")},
                                            {QStringLiteral("15CA"), QStringLiteral("ACK1")}});
        // Two corrections of record 1: the first one stands. Its Null values read as "".
        db.insert(QStringLiteral("Corr"), {{QStringLiteral("Id"), 1}, {QStringLiteral("PartyName"), QStringLiteral("First")},
                                           {QStringLiteral("DocAmt"), 1500}, {QStringLiteral("RSection"), QStringLiteral("195")},
                                           {QStringLiteral("R15CA"), QStringLiteral("ACK2")}});
        // This later correction has the same Id. readsBothColumns expects "First" for txtRName, so
        // the reader takes the first matching record.
        db.insert(QStringLiteral("Corr"), {{QStringLiteral("Id"), 1}, {QStringLiteral("PartyName"), QStringLiteral("Second")}});
    }
    // Builds a record selector with Id bound as a parameter rather than spliced into the condition
    // text.
    static StoredRecord record(const char* table, int id)
    {
        return {QString::fromLatin1(table), QStringLiteral("Id = ?"), {id}};
    }
};

QString S(const char* s) { return QString::fromLatin1(s); }

} // namespace

class TstFieldRows : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void readsBothColumns();
    void gates_data();
    void gates();
    void missingRecords();
    void boxNames();
    void storesByRule_data();
    void storesByRule();
};

void TstFieldRows::readsBothColumns()
{
    Fixture f;
    // Form 27Q with year 2013-2014 opens both gates, so every row of kLater joins the view.
    const FieldValues v = ReadFieldValues(f.db, {kParty, kLater}, StatementPeriod::make(S("27Q"), S("2013-2014"), S("Q1")),
                                          Fixture::record("Filed", 1), Fixture::record("Corr", 1));
    QCOMPARE(v.text(S("txtPan")), S("ABCPE1234F"));
    QCOMPARE(v.text(S("txtName")), S("Filed name"));
    // A filed date is shown as two-digit day, two-digit month and four-digit year, separated by
    // slashes.
    QCOMPARE(v.text(S("mskDate")), S("15/07/2020"));
    QCOMPARE(v.text(S("txtAmt")), S("1234567890123.45"));
    // The double 0.1 + 0.2 reads back as "0.3", not as its full binary expansion.
    QCOMPARE(v.text(S("txtTot")), S("0.3"));
    QCOMPARE(v.text(S("cmbSec")), S("194"));
    QCOMPARE(v.text(S("txt15CA")), S("ACK1"));
    QCOMPARE(v.text(S("txtRName")), S("First"));
    QCOMPARE(v.text(S("txtRAmt")), S("1500"));
    QCOMPARE(v.text(S("cmbRSec")), S("195"));
    QCOMPARE(v.text(S("txtr15CA")), S("ACK2"));
    // Null values are empty texts, and boxes without a column are not in the view.
    QVERIFY(v.has(S("txtRPan")) && v.text(S("txtRPan")).isEmpty());
    QVERIFY(v.has(S("mskRDate")) && v.text(S("mskRDate")).isEmpty());
    QVERIFY(!v.has(S("txtTyped")) && !v.has(S("txtRTyped")));
    // 13 boxes in all. kParty gives 5 filed boxes (txtTyped has no column) and 4 corrected ones
    // (no txtRTot, no txtRTyped), and kLater adds 4: 5 + 4 + 4 = 13.
    QCOMPARE(v.texts().size(), 13);
}

void TstFieldRows::gates_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QStringList>("present");   // gated boxes in the view
    QTest::newRow("26Q 2012") << S("26Q") << S("2012-2013") << QStringList();
    // At 2013-2014 with form 26Q, only the Section gate opens.
    QTest::newRow("26Q 2013") << S("26Q") << S("2013-2014") << QStringList({S("cmbSec"), S("cmbRSec")});
    // For 27Q before 2013 the gates split the other way: 15CA opens and Section stays shut.
    QTest::newRow("27Q 2012") << S("27Q") << S("2012-2013") << QStringList({S("txt15CA"), S("txtr15CA")});
    QTest::newRow("27Q 2020") << S("27Q") << S("2020-2021")
                              << QStringList({S("cmbSec"), S("cmbRSec"), S("txt15CA"), S("txtr15CA")});
}

void TstFieldRows::gates()
{
    QFETCH(QString, form);
    QFETCH(QString, year);
    QFETCH(QStringList, present);
    Fixture f;
    const FieldValues v = ReadFieldValues(f.db, {kParty, kLater}, StatementPeriod::make(form, year, S("Q2")),
                                          Fixture::record("Filed", 1), Fixture::record("Corr", 1));
    QStringList gated;
    // The boxes are checked in a fixed order, so gated equals present only when both the set and
    // the order match.
    for (const QString& box : {S("cmbSec"), S("cmbRSec"), S("txt15CA"), S("txtr15CA")})
        if (v.has(box))
            gated << box;
    QCOMPARE(gated, present);
    QVERIFY(v.has(S("txtPan")) && v.has(S("txtRPan")));   // ungated rows every time
}

void TstFieldRows::missingRecords()
{
    Fixture f;
    const StatementPeriod p = StatementPeriod::make(S("26Q"), S("2020-2021"), S("Q2"));
    // No correction record: only the filed column.
    FieldValues v = ReadFieldValues(f.db, {kParty}, p, Fixture::record("Filed", 1), std::nullopt);
    QVERIFY(v.has(S("txtPan")) && !v.has(S("txtRPan")));
    // A condition that finds no record adds nothing for its column.
    v = ReadFieldValues(f.db, {kParty}, p, Fixture::record("Filed", 7), Fixture::record("Corr", 1));
    // Filed Id 7 matches no record, so txtPan is absent. The correction record still yields
    // txtRPan, so each side is read on its own.
    QVERIFY(!v.has(S("txtPan")) && v.has(S("txtRPan")));
    v = ReadFieldValues(f.db, {kParty}, p, std::nullopt, std::nullopt);
    // With neither record given, the view is empty.
    QVERIFY(v.isEmpty());
    // An unknown column is a database error, not an empty view.
    const FieldRow wrong[] = {{.caption = "X", .filedColumn = "NoSuchColumn", .filedBox = "txtX"}};
    // The bad column name reaches the database, and the resulting DbError propagates out of
    // ReadFieldValues.
    QVERIFY_THROWS_EXCEPTION(DbError, ReadFieldValues(f.db, {wrong}, p, Fixture::record("Filed", 1), std::nullopt));
}

void TstFieldRows::boxNames()
{
    // Names come in row order, array by array. txtTyped is listed even though it has no column,
    // and no period is passed, so neither columns nor gates filter the names.
    QCOMPARE(BoxNames({kParty, kLater}, FieldColumn::Filed),
             QStringList({S("txtPan"), S("txtName"), S("mskDate"), S("txtAmt"), S("txtTot"), S("txtTyped"), S("cmbSec"),
                          S("txt15CA")}));
    QCOMPARE(BoxNames({kLater}, FieldColumn::Corrected), QStringList({S("cmbRSec"), S("txtr15CA")}));
}

// A list source that ignores the period. Position 0 is "Low" and position 1 is "High". The list is
// static, so the returned reference stays valid after the call.
const QStringList& levels(const StatementPeriod&)
{
    static const QStringList entries{S("Low"), S("High")};
    return entries;
}
// A list with only text entries: an Entry rule over it stores the entry's own text.
const FieldList kNamedLevels{levels};
// The third member maps a position to the value stored. Position -1 (nothing chosen) gives "", and
// position 1 gives 1 * 10 = 10.
const FieldList kCodedLevels{levels, nullptr, [](int i) { return i < 0 ? QVariant(S("")) : QVariant(i * 10); }};

// What a one-column form writes for a box: "" for Null below, "keep" for a column left as it is,
// "refused <what>" for a text the rule cannot store.
void TstFieldRows::storesByRule_data()
{
    QTest::addColumn<int>("rule");
    QTest::addColumn<const FieldList*>("list");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<QVariant>("stored");
    // list defaults to null and position to -1, for rules that do not read a list.
    const auto row = [](const char* name, StoreRule rule, const QString& text, const QVariant& stored,
                        const FieldList* list = nullptr, int position = -1) {
        QTest::newRow(name) << int(rule) << list << text << position << stored;
    };
    // A null QString under Text is stored as "", not as Null; compare TextOrNull below.
    row("text, empty", StoreRule::Text, QString(), S(""));
    row("capitals", StoreRule::UpperText, S("aaaca1234b"), S("AAACA1234B"));
    // TextOrEmpty turns an all-blank text into "", but keeps a filled text unchanged, spaces
    // included.
    row("blanks as empty", StoreRule::TextOrEmpty, S("   "), S(""));
    row("filled as typed", StoreRule::TextOrEmpty, S(" 12 "), S(" 12 "));
    row("null when empty", StoreRule::TextOrNull, QString(), QVariant());
    // TextIfFilled leaves the column untouched when the text is empty, and None never writes it.
    row("kept when empty", StoreRule::TextIfFilled, QString(), S("keep"));
    row("not written", StoreRule::None, S("x"), S("keep"));
    // The stored value comes from the position, 1 * 10 = 10, not from the typed text "High".
    row("entry's value", StoreRule::Entry, S("High"), 10, &kCodedLevels, 1);
    row("no entry's value", StoreRule::Entry, QString(), S(""), &kCodedLevels, -1);
    row("entry's text", StoreRule::Entry, S("High"), S("High"), &kNamedLevels, 1);
    // Amount takes the leading number of "12abc", 12 rupees, while AmountText refuses any text
    // that is not a plain number.
    row("leading number", StoreRule::Amount, S("12abc"), QVariant::fromValue(Money::fromRupees(12)));
    row("no plain number", StoreRule::AmountText, S("12abc"), S("refused amount"));
    // Date texts carry underscores for unfilled mask places. A half-filled date is refused, while
    // an entirely blank mask stores Null.
    row("half a date", StoreRule::Date, S("12/0_/____"), S("refused date"));
    row("no date", StoreRule::Date, S("__/__/____"), QVariant());
}

void TstFieldRows::storesByRule()
{
    QFETCH(int, rule);
    QFETCH(const FieldList*, list);
    QFETCH(QString, text);
    QFETCH(int, position);
    QFETCH(QVariant, stored);
    // The row has only a corrected side; its rule and list come from the data row.
    const FieldRow row{.caption = "Box", .correctedColumn = "Col", .correctedBox = "txtBox", .store = StoreRule(rule),
                       .list = list};
    const FieldStore out = StoreFieldValue(row, text, position);
    // Each outcome is turned into the data's encoding and compared with the stored column.
    switch (out.outcome) {
    case FieldStore::Outcome::Keep:
        QCOMPARE(QVariant(S("keep")), stored);
        break;
    case FieldStore::Outcome::Refused:
        QCOMPARE(QVariant(S("refused ") + QLatin1String(out.refusedAs)), stored);
        break;
    case FieldStore::Outcome::Write:
        // Nullness is checked on its own, so a Null and an empty text must match the expectation
        // in kind as well as in value.
        QCOMPARE(out.value.isNull(), stored.isNull());
        QCOMPARE(out.value, stored);
        break;
    }
}

// Runs the test class without creating a GUI application.
QTEST_GUILESS_MAIN(TstFieldRows)
#include "tst_fieldrows.moc"
