// Pick-lists, section code lists and the screen layout of the deductee editor.
#include "deductee/PickLists.h"
#include "deductee/ScreenLayout.h"
#include "FixtureDb.h"
#include "TestHome.h"
#include <QtTest>

using namespace mendora;

namespace {

QString fyOf(int year) { return QStringLiteral("%1-%2").arg(year).arg(year + 1); }

// Builds a DeducteeIdentity from a form, a start year and a quarter number, so quarter 3 becomes
// "Q3". parameterYear defaults to an empty string, so only the callers that pass one, the 115BAC
// cases, set it.
DeducteeIdentity ident(const QString& form, int year, int quarter = 1, const QString& parameterYear = {})
{
    return DeducteeIdentity::make(form, fyOf(year), QStringLiteral("Q%1").arg(quarter), parameterYear);
}

// Keeps empty parts, so ",A,B" gives three entries with a blank first one and "1,2," ends with a
// blank entry. The expected lists rely on this to spell out blank pick-list choices.
QStringList split(const QString& s) { return s.split(QLatin1Char(',')); }

} // namespace

// Each slot checks one function from PickLists or ScreenLayout against an identity built by ident.
// remittanceLists is the exception: it reads a fixture database. Each _data slot feeds its rows to
// the slot of the same name.
class TestDeducteeLists : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void reasonFlags_data();
    void reasonFlags();
    void deducteeCodes();
    void fixedCombos();
    void sectionCodes_data();
    void sectionCodes();
    void is115BacEntries();
    void certAndReasonBSections();
    void openingLayout24Q2012();
    void openingLayout26Q2013Q1();
    void openingLayout27QParameterYear_data();
    void openingLayout27QParameterYear();
    void openingLayout27EQ();
    void openingLayout94N_data();
    void openingLayout94N();
    void openingAdditionalDetails();
    void sectionRows();
    void reasonHint_data();
    void reasonHint();
    void additionalDetails();
    void focusMoves();
    void remittanceLists();
};

// Each expected list opens with a blank entry and closes with NONE. The 26Q, 27Q and 27EQ rows
// grow with the year; for example, 26Q gains S in 2012, Z in 2013 and N in 2019. Several years are
// skipped, so only the listed years are pinned.
void TestDeducteeLists::reasonFlags_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("entries");   // comma-separated, leading empty entry
    QTest::newRow("24Q any") << "24Q" << 2022 << ",A,B,C,NONE";
    QTest::newRow("26Q 2011") << "26Q" << 2011 << ",A,B,C,T,Y,NONE";
    QTest::newRow("26Q 2012") << "26Q" << 2012 << ",A,B,C,T,Y,S,NONE";
    QTest::newRow("26Q 2013") << "26Q" << 2013 << ",A,B,C,T,Y,S,Z,NONE";
    QTest::newRow("26Q 2019") << "26Q" << 2019 << ",A,B,C,T,Y,S,Z,N,NONE";
    QTest::newRow("26Q 2020") << "26Q" << 2020 << ",A,B,C,T,Y,S,Z,N,D,M,O,E,NONE";
    QTest::newRow("26Q 2021") << "26Q" << 2021 << ",A,B,C,T,Y,S,Z,N,D,M,O,E,U,NONE";
    QTest::newRow("27Q 2018") << "27Q" << 2018 << ",A,B,C,S,NONE";
    QTest::newRow("27Q 2019") << "27Q" << 2019 << ",A,B,C,S,N,NONE";
    QTest::newRow("27Q 2020") << "27Q" << 2020 << ",A,B,C,S,N,G,M,O,NONE";
    QTest::newRow("27Q 2021") << "27Q" << 2021 << ",A,B,C,S,N,G,M,O,J,NONE";
    QTest::newRow("27EQ 2016") << "27EQ" << 2016 << ",A,B,NONE";
    QTest::newRow("27EQ 2017") << "27EQ" << 2017 << ",A,B,C,NONE";
    QTest::newRow("27EQ 2019") << "27EQ" << 2019 << ",A,B,C,D,E,F,G,H,NONE";
    QTest::newRow("27EQ 2021") << "27EQ" << 2021 << ",A,B,C,D,E,F,G,H,I,NONE";
}

void TestDeducteeLists::reasonFlags()
{
    QFETCH(QString, form);
    QFETCH(int, year);
    QFETCH(QString, entries);
    const DeducteeIdentity id = ident(form, year);
    QCOMPARE(ReasonFlags(id), split(entries));
    // The filed and corrected reason combos must hold identical entries for every row. This
    // comparison does not tie either of them to ReasonFlags.
    QCOMPARE(FixedComboEntries(QStringLiteral("cmbSpl"), id), FixedComboEntries(QStringLiteral("cmbRSpl"), id));
}

void TestDeducteeLists::deducteeCodes()
{
    // For 24Q the flag decides the list: false gives the single code "0" and true gives "1,2". For
    // 27Q it is the other way round. false gives "1,2", while true gives eleven entries, the same
    // count as the 27EQ list of ten codes plus a trailing blank.
    QCOMPARE(DeducteeCodes(ident("24Q", 2015), false), QStringList{"0"});
    QCOMPARE(DeducteeCodes(ident("24Q", 2015), true), split("1,2"));
    QCOMPARE(DeducteeCodes(ident("26Q", 2015), true), split("1,2"));
    QCOMPARE(DeducteeCodes(ident("27Q", 2015), false), split("1,2"));
    QCOMPARE(DeducteeCodes(ident("27EQ", 2015), true), split("1,2,3,4,5,6,7,8,9,10,"));
    QCOMPARE(DeducteeCodes(ident("27Q", 2015), true).size(), 11);
}

void TestDeducteeLists::fixedCombos()
{
    const DeducteeIdentity id = ident("27Q", 2015);
    // There are exactly fourteen fixed combo names, and each must give a non-empty list for a 27Q
    // 2015 identity. An unknown name gives an empty list rather than failing.
    QCOMPARE(FixedComboNames().size(), 14);
    for (const QString& name : FixedComboNames())
        QVERIFY2(!FixedComboEntries(name, id).isEmpty(), qPrintable(name));
    QCOMPARE(FixedComboEntries("cmbGrossingUp", id), split("Y,N"));
    // A corrected combo may differ from its filed twin by a blank choice. cmbRGrossingUp ends with
    // an empty entry, while cmbRBookEntry matches cmbGrossingUp's plain "Y,N".
    QCOMPARE(FixedComboEntries("cmbRGrossingUp", id), split("Y,N,"));
    QCOMPARE(FixedComboEntries("cmbRBookEntry", id), split("Y,N"));
    QCOMPARE(FixedComboEntries("cmbrItTdsRate", id), split(",A,B"));
    QCOMPARE(FixedComboEntries("cmbRTCS_NRI_PE", id), split(",Y,N"));
    QVERIFY(FixedComboEntries("cmbUnknown", id).isEmpty());
    // For 27Q the boundary lies between 2012 (false) and 2013 (true). 26Q stays false even in
    // 2020, so the form matters as well as the year.
    QVERIFY(RemittanceListsFilled(ident("27Q", 2013)));
    QVERIFY(!RemittanceListsFilled(ident("27Q", 2012)));
    QVERIFY(!RemittanceListsFilled(ident("26Q", 2020)));
}

void TestDeducteeLists::sectionCodes_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QString>("entries");
    // These are shared prefixes of the expected section lists. Each starts with a blank entry and
    // ends with the comma that joins it to the row's tail, so no extra blank appears at the join.
    const QString head26 = ",193,194,94A,94B,4BB,94C,94D,4EE,94F,94G,94H,94I,94J,94L,4IA,4IB,";
    const QString head27 = ",94E,195,96A,96B,96C,96D,";
    // The one null entries value marks a case with no list at all. 26Q of 2012 in quarter 3 must
    // give an empty SectionCodes and SectionListBuilt false.
    QTest::newRow("2012 not built") << "26Q" << 2012 << 3 << QString();
    QTest::newRow("24Q") << "24Q" << 2013 << 1 << ",92A,92B";
    QTest::newRow("26Q 2013") << "26Q" << 2013 << 4 << head26 + "2AA,LBB,9IA,94R,94S,4BP,4RP,4SP";
    QTest::newRow("26Q 2014 Q1") << "26Q" << 2014 << 1 << head26 + "2AA,LBB,9IA,94R,94S,4BP,4RP,4SP";
    QTest::newRow("26Q 2014 Q2") << "26Q" << 2014 << 2 << head26 + "2AA,LBB,9IA,94R,94S,4BP,4RP,4SP";
    // 4DA and 4BA join the 26Q list ahead of 2AA only from 2014 Q3. Q1 and Q2 of 2014 still match
    // the 2013 list.
    QTest::newRow("26Q 2014 Q3") << "26Q" << 2014 << 3 << head26 + "4DA,4BA,2AA,LBB,9IA,94R,94S,4BP,4RP,4SP";
    QTest::newRow("26Q 2015 Q1") << "26Q" << 2015 << 1 << head26 + "4DA,4BA,2AA,LBB,9IA,94R,94S,4BP,4RP,4SP";
    QTest::newRow("26Q 2020 Q1") << "26Q" << 2020 << 1
                                 << head26 + "4DA,4BA,2AA,LBB,9IA,LBC,4IC,94N,94K,4JA,4JB,BA1,BA2,94R,94S,4BP,4RP,4SP";
    // 4NF appears in 2020 Q2 but not 2020 Q1, and 2021 Q1 adds 94Q without 4NF. The quarter
    // therefore selects the list as well as the year. 2021 Q2 is the only row ending in 94O.
    QTest::newRow("26Q 2020 Q2") << "26Q" << 2020 << 2
                                 << head26 + "4DA,4BA,2AA,LBB,9IA,LBC,4IC,94N,94K,4JA,4JB,BA1,BA2,4NF,94R,94S,4BP,4RP,4SP";
    QTest::newRow("26Q 2021 Q1") << "26Q" << 2021 << 1
                                 << head26 + "4DA,4BA,2AA,LBB,9IA,LBC,4IC,94N,94K,4JA,4JB,BA1,BA2,94Q,94R,94S,4BP,4RP,4SP";
    QTest::newRow("26Q 2021 Q2") << "26Q" << 2021 << 2
                                 << head26
                                        + "4DA,4BA,2AA,LBB,9IA,LBC,4IC,94N,94K,4JA,4JB,BA1,BA2,4NF,94Q,94R,94S,4BP,4RP,4SP,94O";
    QTest::newRow("27Q 2014 Q3") << "27Q" << 2014 << 3 << head27 + "4LB,4LC,4LD,4BA,2AA,LBB";
    QTest::newRow("27Q 2021 Q1") << "27Q" << 2021 << 1 << head27 + "4LB,4LC,4LD,4BA,2AA,LBB,LBC,94N,BA1,BA2,BA3";
    QTest::newRow("27Q 2021 Q2") << "27Q" << 2021 << 2
                                 << head27 + "4LB,4LC,4LD,4BA,2AA,LBB,LBC,94N,BA1,BA2,BA3,4NF,6DA";
    // 27EQ lists use single letters up to 2016 (A–K in 2015, A–N in 2016) and six-letter-free
    // codes of the form 6Cx from 2019 Q1.
    QTest::newRow("27EQ 2015") << "27EQ" << 2015 << 1 << ",A,B,C,D,E,F,G,H,I,J,K";
    QTest::newRow("27EQ 2016") << "27EQ" << 2016 << 1 << ",A,B,C,D,E,F,G,H,I,J,K,L,M,N";
    QTest::newRow("27EQ 2019 Q1") << "27EQ" << 2019 << 1
                                  << ",6CA,6CB,6CC,6CD,6CE,6CF,6CG,6CH,6CI,6CJ,6CK,6CL,6CM,6CN,6CO,6CP,6CQ,6CR";
}

void TestDeducteeLists::sectionCodes()
{
    QFETCH(QString, form);
    QFETCH(int, year);
    QFETCH(int, quarter);
    QFETCH(QString, entries);
    const DeducteeIdentity id = ident(form, year, quarter);
    // isNull tells QString() apart from "", so only the deliberately null row expects an empty
    // list and an unbuilt section list. Every other row expects SectionListBuilt true.
    QCOMPARE(SectionCodes(id), entries.isNull() ? QStringList() : split(entries));
    QCOMPARE(SectionListBuilt(id), !entries.isNull());
}

void TestDeducteeLists::is115BacEntries()
{
    // The result depends on the parameter year passed as ident's fourth argument. "2023-2024"
    // yields "No,Yes", and "2022-2023" yields an empty list.
    QCOMPARE(Is115BacEntries(ident("27Q", 2023, 1, "2023-2024")), split("No,Yes"));
    QCOMPARE(Is115BacEntries(ident("27Q", 2022, 1, "2022-2023")), QStringList());
}

void TestDeducteeLists::certAndReasonBSections()
{
    QVERIFY(ReasonBAllowedFor("94A"));
    QVERIFY(ReasonBAllowedFor("4DA"));
    QVERIFY(!ReasonBAllowedFor("94C"));
    // a plain substring search: "A19" occurs inside "4DA193..."
    QVERIFY(ReasonBAllowedFor("A19"));
    // CertNoAllowedFor accepts "94J" and the single letter "K". It rejects "A19", which
    // ReasonBAllowedFor accepts, and also "94N" and an empty section, so a blank section never
    // permits a certificate number.
    QVERIFY(CertNoAllowedFor("94J"));
    QVERIFY(CertNoAllowedFor("K"));
    QVERIFY(!CertNoAllowedFor("A19"));
    QVERIFY(!CertNoAllowedFor("94N"));
    QVERIFY(!CertNoAllowedFor(""));
}

void TestDeducteeLists::openingLayout24Q2012()
{
    // An empty options struct is passed, so only the identity drives the layout. Throughout these
    // tests, the second argument to visible and enabled is passed as the opposite of the answer
    // the test expects.
    const ScreenLayout l = OpeningLayout(ident("24Q", 2012), {});
    for (const char* name : {"lblSecCode", "cmbTdsCode(0)", "cmbTdsCode(1)", "lblCert", "txtRCertNo", "lblIs115BAC",
                             "cmbIs115BAC", "lblGrossing", "cmbGrossingUp", "txtPurchase", "cmbrNatureOfRemit",
                             "lblExcess1cr", "cmdReadExcel", "lblAdditionalDetail", "lblvalid70", "txtLess1CroreR"})
        QVERIFY2(!l.visible(name, true), name);
    // 24Q relabels the rate column "Emp. Sr.No". The loop after this disables both the filed and
    // corrected code and book-entry combos.
    QCOMPARE(l.captionOf("lblRate"), QStringLiteral("Emp. Sr.No"));
    QCOMPARE(l.captionOf("lblCode"), QStringLiteral("Deductee Code"));
    for (const char* name : {"cmbCode", "cmbRCode", "cmbBookEntry", "cmbRBookEntry"})
        QVERIFY2(!l.enabled(name), name);
    // maxLength is dereferenced directly, so the test requires the layout to set a length for
    // txtRCertNo. It is 20 here and 10 for 26Q 2013 Q1.
    QCOMPARE(*l.settings.value("txtRCertNo").maxLength, 20);
}

void TestDeducteeLists::openingLayout26Q2013Q1()
{
    // The options are brace-initialised in field order. As the 94N table shows, the second and
    // third fields carry the filed and corrected section. Here both are 94N and the last flag is
    // true.
    const ScreenLayout l = OpeningLayout(ident("26Q", 2013, 1), {QString(), "94N", "94N", true});
    for (const char* name : {"lblSecCode", "cmbTdsCode(0)", "cmbTdsCode(1)", "lblCert", "txtCertNo", "txtRCertNo",
                             "cmdReadExcel"})
        QVERIFY2(l.visible(name), name);
    for (const char* name : {"lblItTdsRate", "cmbrCountryOfRemit", "txt15CA", "lblGrossing", "lblIs115BAC",
                             "lblExcess1cr", "txtRExcess1cr"})
        QVERIFY2(!l.visible(name, true), name);
    QVERIFY(!l.enabled("cmbRBookEntry"));
    QVERIFY(!l.enabled("cmbBookEntry"));
    QVERIFY(!l.enabled("cmbCode"));
    // Of the four code and book-entry combos, only the corrected code combo is enabled for 26Q
    // 2013 Q1.
    QVERIFY(l.enabled("cmbRCode", false));
    QCOMPARE(*l.settings.value("txtRCertNo").maxLength, 10);
    QCOMPARE(l.captionOf("lblRate"), QStringLiteral("Rate of Tds"));
    QCOMPARE(l.captionOf("lblTotal"), QStringLiteral("Total Tax Deducted"));
}

void TestDeducteeLists::openingLayout27QParameterYear_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("parameterYear");
    QTest::addColumn<bool>("bac");
    // bac expects the 115BAC controls for 27Q with parameter years 2023-2024 and 2024-2025 and for
    // 27EQ 2023-2024. It expects none for 27Q 2022-2023 or for 26Q.
    QTest::newRow("27Q 2023-2024") << "27Q" << 2023 << "2023-2024" << true;
    QTest::newRow("27Q 2024-2025") << "27Q" << 2024 << "2024-2025" << true;
    QTest::newRow("27Q 2022-2023") << "27Q" << 2022 << "2022-2023" << false;
    QTest::newRow("27EQ 2023-2024") << "27EQ" << 2023 << "2023-2024" << true;
    QTest::newRow("26Q 2023-2024") << "26Q" << 2023 << "2023-2024" << false;
}

void TestDeducteeLists::openingLayout27QParameterYear()
{
    QFETCH(QString, form);
    QFETCH(int, year);
    QFETCH(QString, parameterYear);
    QFETCH(bool, bac);
    const ScreenLayout l = OpeningLayout(ident(form, year, 1, parameterYear), {});
    QCOMPARE(l.visible("lblIs115BAC", !bac), bac);
    QCOMPARE(l.visible("cmbIs115BAC", !bac), bac);
    // The remittance-nature and corrected grossing-up combos follow the form alone. They are shown
    // for 27Q whatever the parameter year and hidden for 27EQ and 26Q.
    const bool f27 = form == QLatin1String("27Q");
    QCOMPARE(l.visible("cmbrNatureOfRemit", !f27), f27);
    QCOMPARE(l.visible("cmbRGrossingUp", !f27), f27);
    if (f27)
        QCOMPARE(l.captionOf("lblGrossing"), QStringLiteral("Grossingup Indicator"));
}

void TestDeducteeLists::openingLayout27EQ()
{
    // For 27EQ every deduction caption switches to collection wording. The grossing-up label is
    // reused as "Value of Purchase" over the purchase boxes, while the grossing-up combo itself
    // stays hidden.
    const ScreenLayout l = OpeningLayout(ident("27EQ", 2018), {});
    QCOMPARE(l.captionOf("lblCode"), QStringLiteral("Collectee Code"));
    QCOMPARE(l.captionOf("lblTds"), QStringLiteral("T.C.S"));
    QCOMPARE(l.captionOf("lblDateofDed"), QStringLiteral("Date of Collection"));
    QCOMPARE(l.captionOf("lblRate"), QStringLiteral("Rate of TCS"));
    QCOMPARE(l.captionOf("lblTotal"), QStringLiteral("Total Tax Collected"));
    QCOMPARE(l.captionOf("lblGrossing"), QStringLiteral("Value of Purchase"));
    QVERIFY(l.visible("txtPurchase") && l.visible("txtRPurchase") && l.visible("lblGrossing"));
    QVERIFY(!l.visible("cmbGrossingUp", true));
    QVERIFY(!l.visible("lblExcess1cr", true));

    // 27Q of 2012-13: grossing-up shown, remittance rows hidden, book entry open, 20 characters
    const ScreenLayout q = OpeningLayout(ident("27Q", 2012), {});
    QVERIFY(q.visible("cmbGrossingUp"));
    QVERIFY(!q.visible("cmbNatureOfRemit", true));
    QVERIFY(q.enabled("cmbRBookEntry", false));
    QCOMPARE(*q.settings.value("txtRCertNo").maxLength, 20);
}

void TestDeducteeLists::openingLayout94N_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("quarter");
    QTest::addColumn<QString>("filed");
    QTest::addColumn<QString>("corrected");
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("filedBox");
    QTest::addColumn<bool>("correctedBox");
    // The label appears only for 26Q or 27Q from 2019 Q2 when either section is 94N. Each box
    // follows its own section. 2019 Q1, 2018 and 27EQ get nothing even with both sections set to
    // 94N.
    QTest::newRow("2019 Q1") << "26Q" << 2019 << 1 << "94N" << "94N" << false << false << false;
    QTest::newRow("2019 Q2 corrected") << "26Q" << 2019 << 2 << "194" << "94N" << true << false << true;
    QTest::newRow("2019 Q2 filed") << "27Q" << 2019 << 2 << "94N" << "" << true << true << false;
    QTest::newRow("2019 Q2 neither") << "26Q" << 2019 << 3 << "194" << "" << false << false << false;
    QTest::newRow("2018 Q2") << "26Q" << 2018 << 2 << "94N" << "94N" << false << false << false;
    QTest::newRow("27EQ 2019 Q2") << "27EQ" << 2019 << 2 << "94N" << "94N" << false << false << false;
}

void TestDeducteeLists::openingLayout94N()
{
    QFETCH(QString, form);
    QFETCH(int, year);
    QFETCH(int, quarter);
    QFETCH(QString, filed);
    QFETCH(QString, corrected);
    QFETCH(bool, label);
    QFETCH(bool, filedBox);
    QFETCH(bool, correctedBox);
    const ScreenLayout l = OpeningLayout(ident(form, year, quarter), {QString(), filed, corrected, false});
    QCOMPARE(l.visible("lblExcess1cr", true), label);
    QCOMPARE(l.visible("txtExcess1cr", true), filedBox);
    QCOMPARE(l.visible("txtRExcess1cr", true), correctedBox);
    // When shown, the filed turnover box must be read-only and the corrected one editable.
    if (filedBox)
        QVERIFY(!l.enabled("txtExcess1cr"));
    if (correctedBox)
        QVERIFY(l.enabled("txtRExcess1cr", false));
}

void TestDeducteeLists::openingAdditionalDetails()
{
    // The first options field matches loosely: " c ", padded and lower case, still shows the
    // button for 27Q 2016, like "C". 27Q 2015, 27EQ 2016 and 26Q 2020 get no button, and 27Q 2020
    // keeps the frame hidden.
    QVERIFY(OpeningLayout(ident("27Q", 2016), {" c ", {}, {}, false}).visible("cmdAdditionalDetails"));
    QVERIFY(!OpeningLayout(ident("27Q", 2015), {"C", {}, {}, false}).visible("cmdAdditionalDetails", true));
    QVERIFY(!OpeningLayout(ident("27EQ", 2016), {"C", {}, {}, false}).visible("cmdAdditionalDetails", true));
    QVERIFY(OpeningLayout(ident("27EQ", 2017), {"C", {}, {}, false}).visible("lblAdditionalDetail"));
    QVERIFY(!OpeningLayout(ident("26Q", 2020), {"C", {}, {}, false}).visible("cmdAdditionalDetails", true));
    QVERIFY(!OpeningLayout(ident("27Q", 2020), {"C", {}, {}, false}).visible("frmAdditionalDetail", true));
}

void TestDeducteeLists::sectionRows()
{
    // corrected 94N over a filed 194
    ScreenLayout l = SectionRowsLayout("194", "94N");
    QVERIFY(l.visible("txtRExcess1cr") && l.enabled("txtRExcess1cr", false) && l.visible("lblExcess1cr"));
    QVERIFY(!l.visible("txtExcess1cr", true) && l.settings.value("txtExcess1cr").clear);

    // corrected 4NF over a filed 94C
    l = SectionRowsLayout("94C", "4NF");
    for (const char* name : {"lblLess1CroreR", "lblMore1CroreR", "txtLess1CroreR", "txtMore1CroreR", "lblExcess1cr4NF"})
        QVERIFY2(l.visible(name), name);
    QVERIFY(!l.visible("txtLess1Crore", true) && l.settings.value("txtLess1Crore").clear);
    QVERIFY(!l.settings.value("txtLess1CroreR").clear);

    // 4NF to 94C empties the corrected turnover boxes
    l = SectionRowsLayout("", "94C");
    QVERIFY(!l.visible("txtMore1CroreR", true) && l.settings.value("txtMore1CroreR").clear);
    QVERIFY(!l.visible("lblExcess1cr4NF", true));

    // 6CQ on an added row: corrected boxes and caption
    l = SectionRowsLayout("", "6CQ");
    QVERIFY(l.visible("txtRLiableToTDS") && l.enabled("MskdtRChallanPymtDate", false) && l.visible("lblvalid70"));
    QVERIFY(!l.visible("txtLiableToTDS", true));
    // a filed row of 6CE: corrected boxes shown, caption hidden
    l = SectionRowsLayout("6CE", "6CQ");
    QVERIFY(l.visible("txtRCHLNSrNo") && !l.visible("lblvalid70", true));
    // 6CO to 6CE: corrected boxes emptied, the date reset
    l = SectionRowsLayout("6CO", "6CE");
    QVERIFY(l.settings.value("txtRLiableToTDS").clear && l.settings.value("txtRCHLNSrNo").clear);
    QCOMPARE(*l.settings.value("MskdtRChallanPymtDate").text, QStringLiteral("00/00/0000"));
    QVERIFY(l.visible("txtLiableToTDS") && !l.enabled("txtLiableToTDS") && l.visible("lblvalid70"));
    QVERIFY(!l.settings.value("txtLiableToTDS").clear);
}

void TestDeducteeLists::reasonHint_data()
{
    QTest::addColumn<QString>("form");
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QString>("hint");   // null: unchanged
    // Reasons match loosely, so " a " maps like "A". A null hint means ReasonHint must return no
    // value at all. D has a hint only for 26Q from 2020, and O's hint adds BA3 for 27Q 2021.
    QTest::newRow("blank") << "26Q" << 2020 << "" << "Reason for Non-Ded will not change";
    QTest::newRow("NONE") << "26Q" << 2020 << "NONE" << "Reason for Non-Ded will be removed";
    QTest::newRow("a lower") << "26Q" << 2020 << " a " << "Lower / Nil Rate";
    QTest::newRow("E") << "26Q" << 2020 << "E" << QString();
    QTest::newRow("D 2019") << "26Q" << 2019 << "D" << QString();
    QTest::newRow("D 2020") << "26Q" << 2020 << "D" << "Reason for deduction 94A";
    QTest::newRow("D 27Q") << "27Q" << 2020 << "D" << QString();
    QTest::newRow("O 26Q") << "26Q" << 2020 << "O" << "Reason for deduction BA1 or BA2";
    QTest::newRow("O 27Q") << "27Q" << 2021 << "O" << "Reason for deduction BA1 or BA2 or BA3";
    QTest::newRow("M 27Q") << "27Q" << 2020 << "M" << "Reason for deduction 4NF";
    QTest::newRow("C 27EQ") << "27EQ" << 2016 << "C" << "Penal Rate";
    QTest::newRow("S") << "27Q" << 2012 << "S" << "Software Vendor Transaction";
    QTest::newRow("Y") << "26Q" << 2012 << "Y" << "Threshold Limit";
}

void TestDeducteeLists::reasonHint()
{
    QFETCH(QString, form);
    QFETCH(int, year);
    QFETCH(QString, reason);
    QFETCH(QString, hint);
    const auto got = ReasonHint(reason, ident(form, year));
    // Presence is compared separately from text, so a case expecting an empty-but-present hint
    // would have to use "" rather than QString().
    QCOMPARE(got.has_value(), !hint.isNull());
    if (got)
        QCOMPARE(*got, hint);
}

void TestDeducteeLists::additionalDetails()
{
    // AdditionalDetailsLayout takes the reason and the identity. For 27Q 2016 only reason C shows
    // the button, and the non-resident combo and Label14 stay hidden.
    ScreenLayout l = AdditionalDetailsLayout("C", ident("27Q", 2016));
    QVERIFY(l.visible("cmdAdditionalDetails") && !l.visible("cmbRTCS_NRI", true) && !l.visible("Label14", true));
    l = AdditionalDetailsLayout("A", ident("27Q", 2016));
    QVERIFY(!l.visible("cmdAdditionalDetails", true));
    l = AdditionalDetailsLayout("C", ident("27EQ", 2016));
    QVERIFY(!l.visible("cmdAdditionalDetails", true));
    l = AdditionalDetailsLayout("C", ident("27EQ", 2017));
    QVERIFY(l.visible("lblAdditionalDetail") && !l.visible("txtREmailId", true));
    // has asks whether the layout mentions a control at all, while visible asks for its state. For
    // 27EQ 2017, Label6 is mentioned and hidden, but Label14 is not mentioned.
    QVERIFY(!l.visible("Label6", true) && !l.has("Label14"));   // the non-resident rows stay, and move up in the grid
}

void TestDeducteeLists::focusMoves()
{
    // An empty QString means the focus does not move. 26Q 2012 moves to cmdAdd after the reason
    // but 2013 does not; the same 2012/2013 split holds after grossing-up for 27Q. With the flag
    // true, 27Q 2020 moves to cmbRGrossingUp.
    QCOMPARE(FocusAfterReason(false, ident("26Q", 2012)), QStringLiteral("cmdAdd"));
    QCOMPARE(FocusAfterReason(false, ident("26Q", 2013)), QString());
    QCOMPARE(FocusAfterReason(true, ident("27Q", 2020)), QStringLiteral("cmbRGrossingUp"));
    QCOMPARE(FocusAfterGrossingUp(ident("27Q", 2012)), QStringLiteral("cmdAdd"));
    QCOMPARE(FocusAfterGrossingUp(ident("27Q", 2013)), QString());
}

void TestDeducteeLists::remittanceLists()
{
    test::TestHome home;
    Session session;
    test::FixtureDb fx(home, session, "27Q", "2014-2015", "Q1");
    // Both lookup tables are emptied first, so only the two rows inserted into each are read back.
    fx.sql("DELETE FROM RemittNatureNew").sql("DELETE FROM RemittCountry");
    fx.row("RemittNatureNew", {{"Code", "072"}, {"Nature", "Others"}});
    fx.row("RemittNatureNew", {{"Code", "066"}, {"Nature", "Long Term Capital Gain u/s 115E in case of Non Resident Indian Citizen"}});
    fx.row("RemittCountry", {{"Code", "2"}, {"Country", "Cote d'Ivoire"}});
    fx.row("RemittCountry", {{"Code", "1"}, {"Country", "Afghanistan"}});
    // The lists come back in the order the rows were inserted, not sorted by code or name.
    // "Others" (072) precedes 066, and "Cote d'Ivoire" (2) precedes "Afghanistan" (1).
    QCOMPARE(RemittanceNatures(fx.db()),
             QStringList({"Others", "Long Term Capital Gain u/s 115E in case of Non Resident Indian Citizen"}));
    QCOMPARE(RemittanceCountries(fx.db()), QStringList({"Cote d'Ivoire", "Afghanistan"}));
    // Lookups take the full displayed name and return its code. A name with no row, such as
    // "Atlantis", gives an empty optional.
    QCOMPARE(RemittanceNatureCode(fx.db(), "Long Term Capital Gain u/s 115E in case of Non Resident Indian Citizen"),
             std::optional<QString>("066"));
    QCOMPARE(RemittanceCountryCode(fx.db(), "Cote d'Ivoire"), std::optional<QString>("2"));
    QVERIFY(!RemittanceCountryCode(fx.db(), "Atlantis"));
}

// The test class is declared in this .cpp, so the moc output must be included here for Q_OBJECT.
// QTEST_GUILESS_MAIN runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestDeducteeLists)
#include "tst_deducteelists.moc"
