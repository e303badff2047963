// The deductee editor's screen in the core: the rows declared as tables, the one struct of
// screen values read from the boxes, and the display of a list row with its rules.
#include "Fakes.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeScreen.h"
#include "deductee/PickLists.h"
#include <QSet>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// Converts a UTF-8 literal to QString. Every column and box name below passes through it.
QString S(const char* s) { return QString::fromUtf8(s); }

// The constructor builds the FixtureDb first, then writes a Parameter row with the year, loads the
// remittance names from that database and builds the identity. Callers add rows with filed and
// corrected before row reads them back.
struct Fixture {
    TestHome home;
    Session session;
    std::unique_ptr<FixtureDb> fx;
    RemittanceNames names;
    DeducteeIdentity id;
    Fixture(const QString& form, const QString& fyText, const QString& quarter)
    {
        fx = std::make_unique<FixtureDb>(home, session, form, fyText, quarter);
        fx->row(S("Parameter"), {{S("Year"), fyText}});
        names.load(fx->db());
        id = DeducteeIdentity::make(form, fyText, quarter);
    }
    // Adds a Tran row whose DocNo and DDSrNo both carry the serial, with Glcd 1, Period "1" and
    // party "Filed N". The caller's columns are appended after these defaults.
    void filed(int serial, const ColumnValues& more)
    {
        ColumnValues v = {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), QString::number(serial)},
                          {S("DDSrNo"), serial}, {S("PartyName"), S("Filed %1").arg(serial)}};
        fx->row(S("Tran"), v + more);
    }
    // Adds an RTran row with the same keys and the given Mode but no party name. A correction
    // therefore shows a name only when more supplies PartyName.
    void corrected(int serial, const QString& mode, const ColumnValues& more)
    {
        ColumnValues v = {{S("Glcd"), 1}, {S("Period"), S("1")}, {S("DocNo"), QString::number(serial)},
                          {S("DDSrNo"), serial}, {S("Mode"), mode}};
        fx->row(S("RTran"), v + more);
    }
    DeducteeRowDisplay row(int serial)
    {
        // Looks up the Tran rowid by DDSrNo, so every serial passed to row needs a filed row.
        // Period "1" and the serial as text match what filed wrote.
        const qint64 rowId = fx->db().scalar(S("SELECT rowid FROM Tran WHERE DDSrNo = ?"), {serial}).toLongLong();
        return LoadDeducteeRow(fx->db(), id, names, S("1"), QString::number(serial), rowId);
    }
};

// A box's text in the view, "<none>" when the view leaves the box as it is.
QString shown(const DeducteeRowDisplay& d, const char* box)
{
    return d.values.has(S(box)) ? d.values.text(S(box)) : S("<none>");
}

} // namespace

class TestDeducteeScreen : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void tablesNameEachControlOnce();
    void screenValuesFromBoxes();
    void filedRow();
    void correctionRules_data();
    void correctionRules();
    void addedAndDeletedRows();
};

// Gathers every filed and corrected box name plus each heading name that is set, and fails on the
// first duplicate. It then checks that each fixed combo and both section boxes appear in that set.
void TestDeducteeScreen::tablesNameEachControlOnce()
{
    QStringList names = BoxNames(DeducteeRows().all(), FieldColumn::Filed)
                        + BoxNames(DeducteeRows().all(), FieldColumn::Corrected);
    for (const FieldTable& t : DeducteeRows().all())
        for (const FieldRow& r : t)
            for (const char* n : {r.filedHeadingName, r.correctedHeadingName})
                if (n)
                    names << S(n);
    QSet<QString> seen;
    for (const QString& n : names) {
        QVERIFY2(!seen.contains(n), qPrintable(n));
        seen.insert(n);
    }
    // Every fixed pick list and both section lists fill a box of the rows.
    for (const QString& combo : FixedComboNames() + QStringList{kSubmittedSectionBox, kCorrectedSectionBox})
        QVERIFY2(seen.contains(combo), qPrintable(combo));
}

void TestDeducteeScreen::screenValuesFromBoxes()
{
    // Every box holds its own name; the dates hold a date of their own.
    FieldValues v;
    // Because each box holds its own name, a struct field showing "txtGross" proves it was read
    // from txtGross. The dates are then overwritten because a name would not parse as a date. "//"
    // stands for an empty masked date.
    for (const QString& n : BoxNames(DeducteeRows().all(), FieldColumn::Filed)
                                + BoxNames(DeducteeRows().all(), FieldColumn::Corrected))
        v.set(n, n);
    v.set(S("mskRPayDate"), S("01/07/2020"));
    v.set(S("mskRDEDDate"), S("02/07/2020"));
    v.set(S("MskdtRChallanPymtDate"), S("//"));
    const DeducteeScreenValues s = ScreenValuesFrom(v);
    const QStringList got = {s.pan, s.gross, s.tax, s.total, s.paid, s.rate, s.reason, s.section, s.nature, s.country,
                             s.rPan, s.rPanRef, s.rCode, s.rName, s.rGross, s.rBookEntry, s.rTds, s.rSurcharge, s.rCess,
                             s.rPaid, s.rRate, s.rReason, s.rGrossingUp, s.rPurchase, s.rSection, s.rCertNo, s.rItTdsRate,
                             s.rNature, s.r15CA, s.rCountry, s.rExcess1cr, s.rLess1Crore, s.rMore1Crore, s.rEmail,
                             s.rContact, s.rAddress, s.rTin, s.rNri, s.rNriPe, s.rLiableToTds, s.rChallanSrNo};
    const QStringList boxes = {
        S("txtPan"), S("txtGross"), S("txtTax"), S("txtTot"), S("txtPaid"), S("txtRate"), S("cmbSpl"), S("cmbTdsCode(0)"),
        S("cmbNatureOfRemit"), S("cmbCountryOfRemit"), S("txtRPan"), S("txtRPanRef"), S("cmbRCode"), S("txtRCoName"),
        S("txtRGross"), S("cmbRBookEntry"), S("txtRTds"), S("txtRSurcharge"), S("txtREduCess"), S("txtRPaid"), S("txtRRate"),
        S("cmbRSpl"), S("cmbRGrossingUp"), S("txtRPurchase"), S("cmbTdsCode(1)"), S("txtRCertNo"), S("cmbrItTdsRate"),
        S("cmbrNatureOfRemit"), S("txtr15CA"), S("cmbrCountryOfRemit"), S("txtRExcess1cr"), S("txtLess1CroreR"),
        S("txtMore1CroreR"), S("txtREmailId"), S("txtRContact"), S("txtRAddress"), S("txtRTIN"), S("cmbRTCS_NRI"),
        S("cmbRTCS_NRI_PE"), S("txtRLiableToTDS"), S("txtRCHLNSrNo")};
    // got and boxes pair by position. A new struct field needs an entry at the same index in both
    // lists.
    QCOMPARE(got, boxes);
    // Dates are read day first: "01/07/2020" becomes 1 July 2020.
    QCOMPARE(s.rPayDate.valid(), QDate(2020, 7, 1));
    QCOMPARE(s.rDedDate.valid(), QDate(2020, 7, 2));
    QVERIFY(s.rChallanPayDate.isEmpty());
    // What the boxes do not hold stays as the window sets it.
    QVERIFY(!s.addMode && s.challan.isEmpty() && !s.serialRule.previous && !s.serialRule.listEmpty && !s.rBookEntryEnabled);
}

void TestDeducteeScreen::filedRow()
{
    Fixture f(S("27Q"), S("2020-2021"), S("Q2"));
    f.filed(1, {{S("Pan"), S("ABCPE1234F")}, {S("DocDt"), QDate(2020, 7, 14)}, {S("DocAmt"), 1234567890123.45},
                {S("SplSection"), S("L")}, {S("GrossingUp"), S(" ")}, {S("Section"), S("195")},
                {S("NatureOfRemit"), S("16")}, {S("CountryOfRemit"), S("15")}, {S("Excess1cr"), 7},
                {S("IsNRI_TCS"), S("Y")}});
    const DeducteeRowDisplay d = f.row(1);
    QVERIFY(!d.added && !d.stored && !d.deleted && !d.locked);
    QCOMPARE(shown(d, "txtPan"), S("ABCPE1234F"));
    QCOMPARE(shown(d, "txtCoName"), S("Filed 1"));
    QCOMPARE(shown(d, "mskPaidDate"), S("14/07/2020"));
    // A thirteen-digit amount must appear exactly as stored, with its two decimals and no exponent
    // or grouping.
    QCOMPARE(shown(d, "txtGross"), S("1234567890123.45"));
    QCOMPARE(shown(d, "cmbSpl"), S(""));                   // "L" shows as no reason
    QCOMPARE(shown(d, "cmbGrossingUp"), S(""));            // blanks select nothing
    QCOMPARE(shown(d, "cmbTdsCode(0)"), S("195"));
    QCOMPARE(shown(d, "cmbNatureOfRemit"), S("DIVIDEND"));  // codes show as names
    QCOMPARE(shown(d, "cmbCountryOfRemit"), S("Australia"));
    QCOMPARE(shown(d, "txtExcess1cr"), S("7"));
    QCOMPARE(shown(d, "txtLess1Crore"), S(""));            // 2020-21, second quarter on
    QCOMPARE(shown(d, "cmbTCS_NRI"), S("<none>"));         // 27EQ with reason C only
    QCOMPARE(shown(d, "txtLiableToTDS"), S("<none>"));     // never filled
    QCOMPARE(shown(d, "txtRPan"), S("<none>"));            // no correction

    // The same excess value stays hidden in 26Q 2020-21 Q1. In 2012-13 Q4 the section box is left
    // untouched.
    Fixture q1(S("26Q"), S("2020-2021"), S("Q1"));
    q1.filed(1, {{S("Excess1cr"), 7}, {S("Section"), S("194")}});
    QCOMPARE(shown(q1.row(1), "txtExcess1cr"), S("<none>"));
    QCOMPARE(shown(q1.row(1), "cmbTdsCode(0)"), S("194"));
    Fixture old(S("26Q"), S("2012-2013"), S("Q4"));
    old.filed(1, {{S("Section"), S("194")}});
    QCOMPARE(shown(old.row(1), "cmbTdsCode(0)"), S("<none>"));
}

void TestDeducteeScreen::correctionRules_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<QString>("year");
    QTest::addColumn<QString>("filedReason");
    QTest::addColumn<QString>("correction");   // column=value;...
    QTest::addColumn<QString>("boxes");        // box=text;... ("<none>": left as it is)
    QTest::newRow("24Q keeps no corrected code or book entry") << S("24Q") << S("2020-2021") << S("")
        << S("Status=2;PaidCr=Y;PartyName=New") << S("cmbRCode=<none>;cmbRBookEntry=<none>;txtRCoName=New");
    QTest::newRow("26Q shows them") << S("26Q") << S("2012-2013") << S("") << S("Status=2;PaidCr=Y")
                                    << S("cmbRCode=2;cmbRBookEntry=Y");
    // For 6CR, liability Y shows the challan number and date (2019-11-15 becomes 15/11/2019),
    // while N leaves both boxes untouched. 6CE shows no liability box at all.
    QTest::newRow("6CR liable with its challan") << S("27EQ") << S("2019-2020") << S("")
        << S("RSection=6CR;RLiableToTDS=Y;RCHLNSrNo=12;RChallanPymtDate=2019-11-15")
        << S("txtRLiableToTDS=Y;txtRCHLNSrNo=12;MskdtRChallanPymtDate=15/11/2019");
    QTest::newRow("6CR not liable: no challan") << S("27EQ") << S("2019-2020") << S("")
        << S("RSection=6CR;RLiableToTDS=N;RCHLNSrNo=12;RChallanPymtDate=2019-11-15")
        << S("txtRLiableToTDS=N;txtRCHLNSrNo=<none>;MskdtRChallanPymtDate=<none>");
    QTest::newRow("another section: no liability") << S("27EQ") << S("2019-2020") << S("")
        << S("RSection=6CE;RLiableToTDS=Y;RCHLNSrNo=12") << S("txtRLiableToTDS=<none>;txtRCHLNSrNo=<none>");
    // IsRPE_NRI_TCS "X" shows as N. cmbTCS_NRI shows Y from the IsNRI_TCS that correctionRules
    // writes on every filed row, while the filed PE combo is blank.
    QTest::newRow("non-resident flags") << S("27EQ") << S("2017-2018") << S("")
        << S("SplSection=C;IsRNRI_TCS=Y;IsRPE_NRI_TCS=X")
        << S("cmbRTCS_NRI=Y;cmbRTCS_NRI_PE=N;cmbTCS_NRI=Y;cmbTCS_NRI_PE=");
    QTest::newRow("filed flags by the filed reason") << S("27EQ") << S("2017-2018") << S("C") << S("IsRNRI_TCS=")
        << S("cmbRTCS_NRI=;cmbTCS_NRI=Y");
    QTest::newRow("no flags before 2017") << S("27EQ") << S("2016-2017") << S("C") << S("PartyName=X")
        << S("cmbTCS_NRI=<none>");
    // Nature code 27 shows as its name, while country code 098 shows an empty box.
    QTest::newRow("remittance codes as names") << S("27Q") << S("2013-2014") << S("")
        << S("RNatureOfRemit=27;RCountryOfRemit=098;RItTdsRate=A")
        << S("cmbrNatureOfRemit=INTEREST PAYMENT;cmbrCountryOfRemit=;cmbrItTdsRate=A");
    QTest::newRow("grossing-up for 27Q only") << S("26Q") << S("2020-2021") << S("") << S("GrossingUp=Y")
                                              << S("cmbRGrossingUp=<none>");
}

void TestDeducteeScreen::correctionRules()
{
    QFETCH(QString, form);
    QFETCH(QString, year);
    QFETCH(QString, filedReason);
    QFETCH(QString, correction);
    QFETCH(QString, boxes);
    // Every case uses Q3, a filed row with the given reason and IsNRI_TCS Y, and a correction in
    // mode "U". The split keeps everything after the first '=' as the value, so "IsRNRI_TCS="
    // writes an empty string.
    Fixture f(form, year, S("Q3"));
    f.filed(1, {{S("SplSection"), filedReason}, {S("IsNRI_TCS"), S("Y")}});
    ColumnValues c;
    for (const QString& item : correction.split(QLatin1Char(';')))
        c.append({item.section(QLatin1Char('='), 0, 0), item.section(QLatin1Char('='), 1)});
    f.corrected(1, S("U"), c);
    const DeducteeRowDisplay d = f.row(1);
    QVERIFY(d.stored && !d.deleted);
    for (const QString& item : boxes.split(QLatin1Char(';'))) {
        const QString box = item.section(QLatin1Char('='), 0, 0);
        QCOMPARE(shown(d, qPrintable(box)), item.section(QLatin1Char('='), 1));
    }
}

void TestDeducteeScreen::addedAndDeletedRows()
{
    // Serial 1 is deleted by mode D and shows only its filed values. Serial 2 is locked by UpdMode
    // F without being stored. Serial 3 is added by mode A and shows only the correction, even
    // though a Tran row exists.
    Fixture f(S("26Q"), S("2020-2021"), S("Q2"));
    f.filed(1, {{S("Pan"), S("ABCPE1234F")}});
    f.corrected(1, S("D"), {{S("PartyName"), S("Gone")}});
    f.filed(2, {{S("Pan"), S("ABCPE1234F")}, {S("UpdMode"), S("F")}});
    f.filed(3, {});
    f.corrected(3, S("A"), {{S("PartyName"), S("Added")}, {S("Pan"), S("ABCPA9999Q")}});
    DeducteeRowDisplay d = f.row(1);
    QVERIFY(d.stored && d.deleted && !d.added);
    QCOMPARE(shown(d, "txtPan"), S("ABCPE1234F"));
    QCOMPARE(shown(d, "txtRCoName"), S("<none>"));   // a deletion shows no correction
    d = f.row(2);
    QVERIFY(d.locked && !d.stored);
    d = f.row(3);
    QVERIFY(d.added && d.stored && !d.deleted);
    QCOMPARE(shown(d, "txtCoName"), S("<none>"));     // an added row has no filed values
    QCOMPARE(shown(d, "txtRCoName"), S("Added"));
    QCOMPARE(shown(d, "txtRPan"), S("ABCPA9999Q"));
    // ParameterYear reads back the year the Fixture constructor wrote to Parameter.
    QCOMPARE(ParameterYear(f.fx->db()), S("2020-2021"));
}

QTEST_GUILESS_MAIN(TestDeducteeScreen)
#include "tst_deducteescreen.moc"
