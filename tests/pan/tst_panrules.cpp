// The rules of the PAN and reason editor as tables: the mode, the new-PAN lock, the PAN check, the
// reason letters by form and year (typed and left), and the F3 repeat over typed values.
#include "pan/PanRules.h"
#include "pan/PanSources.h"
#include <QTest>

using namespace mendora;

// Registered so QTest::addColumn and QFETCH can carry these enums as data columns; the _data
// tables below depend on it.
Q_DECLARE_METATYPE(mendora::PanMode)
Q_DECLARE_METATYPE(mendora::TypedReason)

namespace {

// The year text is the first year and the next joined by a dash, so Period("26Q", 2015) asks for
// "2015-2016"; the quarter is always Q2.
StatementPeriod Period(const QString& form, int firstYear)
{
    return StatementPeriod::make(form, QStringLiteral("%1-%2").arg(firstYear).arg(firstYear + 1), QStringLiteral("Q2"));
}

// Every row made here holds "stored" as its corrected value, so a repeat test can tell a row that
// kept its own value from one that took the copied one; the counter and the RTran mode decide
// which happens.
PanGridRow GridRow(const QVariant& counter, const QString& correctionMode = QString())
{
    PanGridRow r;
    r.panChangedCounter = counter;
    r.correctionMode = correctionMode;
    r.corrected = QStringLiteral("stored");
    return r;
}

} // namespace

class TstPanRules : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The salary flag chooses between deductee and employee PANs only while the reasons flag is
    // off; once the reasons flag is set, the salary flag no longer matters.
    void modeFromFlags_data()
    {
        QTest::addColumn<bool>("reasons");
        QTest::addColumn<bool>("salary");
        QTest::addColumn<PanMode>("mode");
        QTest::newRow("PAN - Deduction") << false << false << PanMode::DeducteePan;
        QTest::newRow("PAN - Salary") << false << true << PanMode::EmployeePan;
        QTest::newRow("Reasons For Deduction") << true << false << PanMode::Reasons;
        // "PAN - Salary" earlier in the run leaves its flag set; the reasons still open as reasons.
        QTest::newRow("both flags set") << true << true << PanMode::Reasons;
    }
    void modeFromFlags()
    {
        QFETCH(bool, reasons);
        QFETCH(bool, salary);
        QFETCH(PanMode, mode);
        QCOMPARE(PanModeFromFlags(reasons, salary), mode);
    }

    void newPanLock_data()
    {
        QTest::addColumn<QVariant>("counter");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<bool>("takesRepeat");
        // The lock and the repeat split at a counter of 2: 0 and 1 stay editable and take F3,
        // while 2 and more lock. An empty counter is neither locked nor repeated into, and the
        // text "2" counts as the number 2.
        QTest::newRow("no changes yet") << QVariant(0) << false << true;
        QTest::newRow("one change") << QVariant(1) << false << true;
        QTest::newRow("limit reached") << QVariant(2) << true << false;
        QTest::newRow("beyond the limit") << QVariant(5) << true << false;
        QTest::newRow("empty counter") << QVariant() << false << false;
        QTest::newRow("counter as text") << QVariant(QStringLiteral("2")) << true << false;
    }
    void newPanLock()
    {
        QFETCH(QVariant, counter);
        QFETCH(bool, locked);
        QFETCH(bool, takesRepeat);
        QCOMPARE(IsNewPanLocked(counter), locked);
        QCOMPARE(TakesRepeatedPan(counter), takesRepeat);
        // The message is compared whole, leading blank included, so any change to the text the
        // user sees fails here.
        QCOMPARE(kPanLockMessage, QStringLiteral(" Valid to Valid PAN Limit Exceeded New PAN field is locked for editing."));
    }

    void panCheck_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<PanMode>("mode");
        QTest::addColumn<QString>("pan");
        QTest::addColumn<bool>("valid");
        // Empty passes. Holder letter C passes on 26Q but not on 24Q, where a person's P passes,
        // and the employee editor refuses H. D is refused on 26Q. Length, capitals and the digit
        // positions are all checked, so "PANNOTAVBL" fails even though it is ten capitals.
        QTest::newRow("empty passes") << "26Q" << PanMode::DeducteePan << "" << true;
        QTest::newRow("company PAN on 26Q") << "26Q" << PanMode::DeducteePan << "AAACB1234C" << true;
        QTest::newRow("holder C on 24Q") << "24Q" << PanMode::DeducteePan << "AAACB1234C" << false;
        QTest::newRow("person on 24Q") << "24Q" << PanMode::DeducteePan << "AAAPB1234C" << true;
        QTest::newRow("employee must be a person") << "24Q" << PanMode::EmployeePan << "AAAHB1234C" << false;
        QTest::newRow("holder outside the letters") << "26Q" << PanMode::DeducteePan << "AAADB1234C" << false;
        QTest::newRow("no marker words") << "26Q" << PanMode::DeducteePan << "PANNOTAVBL" << false;
        QTest::newRow("nine characters") << "26Q" << PanMode::DeducteePan << "AAACB1234" << false;
        QTest::newRow("small letters") << "26Q" << PanMode::DeducteePan << "aaacb1234c" << false;
        QTest::newRow("letter among digits") << "27Q" << PanMode::DeducteePan << "AAACB12X4C" << false;
    }
    void panCheck()
    {
        QFETCH(QString, form);
        QFETCH(PanMode, mode);
        QFETCH(QString, pan);
        QFETCH(bool, valid);
        // Every case uses 2015-16, so only the form and the mode change the check.
        QCOMPARE(IsValidPan(pan, PanEditorRules(mode, Period(form, 2015))), valid);
    }

    // Values accepted when the box is left, by form and first year.
    void reasonLeft_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("letters");
        // The letters grow with the year. 26Q gains R from 2018-19, 26Q and 27Q have S from
        // 2012-13, and earlier years and both 27EQ years have only ABCTY. The string is compared
        // whole, so the order of its letters matters too.
        QTest::newRow("26Q 2018-19") << "26Q" << 2018 << "ABCTYSR";
        QTest::newRow("26Q 2023-24") << "26Q" << 2023 << "ABCTYSR";
        QTest::newRow("26Q 2017-18") << "26Q" << 2017 << "ABCTYS";
        QTest::newRow("26Q 2012-13") << "26Q" << 2012 << "ABCTYS";
        QTest::newRow("27Q 2012-13") << "27Q" << 2012 << "ABCTYS";
        QTest::newRow("27Q 2020-21") << "27Q" << 2020 << "ABCTYS";
        QTest::newRow("26Q 2011-12") << "26Q" << 2011 << "ABCTY";
        QTest::newRow("27Q 2010-11") << "27Q" << 2010 << "ABCTY";
        QTest::newRow("27EQ 2013-14") << "27EQ" << 2013 << "ABCTY";
        QTest::newRow("27EQ 2023-24") << "27EQ" << 2023 << "ABCTY";
    }
    void reasonLeft()
    {
        QFETCH(QString, form);
        QFETCH(int, year);
        QFETCH(QString, letters);
        const StatementPeriod p = Period(form, year);
        QCOMPARE(ValidReasonLetters(p), letters);
        // Each of ten capitals, including D, N and Z, must pass exactly when the expected string
        // holds it. The small form of any letter is refused when the box is left, even though
        // typing accepts some small letters (see reasonTyped).
        for (QChar c : QStringLiteral("ABCDNRSTYZ")) {
            QCOMPARE(IsValidReason(QString(c), p), letters.contains(c));
            QVERIFY(!IsValidReason(QString(c.toLower()), p));
        }
        // Apart from single letters, only the empty text and the whole capital word NONE pass. Its
        // prefixes, small letters, a trailing blank and two letters all fail.
        QVERIFY(IsValidReason(QString(), p));
        QVERIFY(IsValidReason(QStringLiteral("NONE"), p));
        for (const char* partial : {"N", "NO", "NON", "none", "NONE ", "AB"})
            QVERIFY2(!IsValidReason(QString::fromLatin1(partial), p), partial);
    }

    // Text typed into the Correction cell of a party, by form, year and the party's PAN.
    void reasonTyped_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("year");
        QTest::addColumn<bool>("panValid");
        QTest::addColumn<QString>("text");
        QTest::addColumn<TypedReason>("result");
        // Typing is looser than leaving the box. R is accepted on 26Q 2015 even though
        // ValidReasonLetters of that year has no R. Small letters and the prefixes of NONE in
        // either case are accepted, so the word can be typed one key at a time, while "NONEX" and
        // a leading blank are refused.
        const auto accepted = TypedReason::Accepted, ignored = TypedReason::Ignored, refused = TypedReason::Refused;
        QTest::newRow("26Q 2015 R reaches the cell") << "26Q" << 2015 << true << "R" << accepted;
        QTest::newRow("26Q 2018 R") << "26Q" << 2018 << true << "R" << accepted;
        QTest::newRow("26Q 2015 Q is ignored") << "26Q" << 2015 << true << "Q" << ignored;
        QTest::newRow("26Q 2015 C is ignored") << "26Q" << 2015 << true << "C" << ignored;
        QTest::newRow("27Q 2012 small s") << "27Q" << 2012 << true << "s" << accepted;
        QTest::newRow("26Q 2011 S refused") << "26Q" << 2011 << true << "S" << refused;
        QTest::newRow("26Q 2011 A") << "26Q" << 2011 << true << "A" << accepted;
        QTest::newRow("27EQ S refused") << "27EQ" << 2020 << true << "S" << refused;
        QTest::newRow("27EQ R refused") << "27EQ" << 2020 << true << "R" << refused;
        QTest::newRow("27EQ C refused") << "27EQ" << 2013 << true << "C" << refused;
        QTest::newRow("27EQ T") << "27EQ" << 2013 << true << "T" << accepted;
        QTest::newRow("empty") << "27EQ" << 2013 << true << "" << accepted;
        QTest::newRow("N of NONE") << "27EQ" << 2013 << true << "N" << accepted;
        QTest::newRow("NO of NONE") << "27EQ" << 2013 << true << "NO" << accepted;
        QTest::newRow("NON of NONE") << "26Q" << 2015 << true << "non" << accepted;
        QTest::newRow("NONE") << "26Q" << 2015 << true << "NONE" << accepted;
        QTest::newRow("NONEX") << "27EQ" << 2013 << true << "NONEX" << refused;
        QTest::newRow("leading blank before N") << "27EQ" << 2013 << true << " N" << refused;
        QTest::newRow("two letters") << "26Q" << 2015 << true << "AB" << ignored;
        // With an invalid PAN, only C in either case and the empty text are accepted; A and N are
        // refused whatever the year.
        QTest::newRow("invalid PAN takes C") << "26Q" << 2015 << false << "C" << accepted;
        QTest::newRow("invalid PAN takes c") << "27EQ" << 2015 << false << "c" << accepted;
        QTest::newRow("invalid PAN empty") << "26Q" << 2015 << false << "" << accepted;
        QTest::newRow("invalid PAN refuses A") << "26Q" << 2015 << false << "A" << refused;
        QTest::newRow("invalid PAN refuses N") << "26Q" << 2018 << false << "N" << refused;
    }
    void reasonTyped()
    {
        QFETCH(QString, form);
        QFETCH(int, year);
        QFETCH(bool, panValid);
        QFETCH(QString, text);
        QFETCH(TypedReason, result);
        QCOMPARE(CheckTypedReason(text, panValid, Period(form, year)), result);
    }

    void gridColumns_data()
    {
        QTest::addColumn<PanMode>("mode");
        QTest::addColumn<QString>("form");
        QTest::addColumn<int>("year");
        QTest::addColumn<QStringList>("headers");
        // Both PAN modes show five columns ending in the filed PAN and the new PAN. The reasons
        // grid shows the existing and corrected reason; the 2013-14 case adds a sixth column for
        // the AO certificate and the 2012-13 case does not.
        const QStringList pan = {"Sr.No.", "Date", "Amount Paid", "PAN", "New PAN"};
        const QStringList reasons = {"Sr.No.", "Date", "Amount Paid", "Existing Reason", "Correction"};
        QTest::newRow("deductee PANs") << PanMode::DeducteePan << "26Q" << 2015 << pan;
        QTest::newRow("employee PANs") << PanMode::EmployeePan << "24Q" << 2023 << pan;
        QTest::newRow("reasons 2012-13") << PanMode::Reasons << "26Q" << 2012 << reasons;
        QTest::newRow("reasons 2013-14") << PanMode::Reasons << "27EQ" << 2013 << (reasons + QStringList{"AO CertificateNo"});
    }
    void gridColumns()
    {
        QFETCH(PanMode, mode);
        QFETCH(QString, form);
        QFETCH(int, year);
        QFETCH(QStringList, headers);
        const StatementPeriod p = Period(form, year);
        QCOMPARE(PanGridHeaders(mode, p), headers);
        // The column count the grid uses must agree with the headers, 5 or 6 here.
        QCOMPARE(PanGridColumnCount(mode, p), int(headers.size()));
    }

    void shownReason()
    {
        // A Null reason and "L" both show empty; any other stored text, NONE included, shows as it
        // is.
        QCOMPARE(ShownReason(QVariant()), QString());
        QCOMPARE(ShownReason(QStringLiteral("L")), QString());
        QCOMPARE(ShownReason(QStringLiteral("A")), QStringLiteral("A"));
        QCOMPARE(ShownReason(QStringLiteral("NONE")), QStringLiteral("NONE"));
    }

    // F3 copies into the rows after the current one, as one rule over the grid; a later typed value
    // or repeat wins, and rows that take no repeat keep their own value.
    void repeat_data()
    {
        QTest::addColumn<PanMode>("mode");
        QTest::addColumn<QVariantList>("counters");   // one per row
        QTest::addColumn<QStringList>("modes");       // RTran.Mode per row
        QTest::addColumn<QStringList>("expected");    // column 4 of each row after F3 on row 1
        // Counters of 0 take the repeat and empty modes are filed rows, so in the first case every
        // row after row 1 gets the PAN.
        const QVariantList open = {0, 0, 0, 0, 0};
        const QStringList filed = {"", "", "", "", ""};
        QTest::newRow("PAN into every later row") << PanMode::DeducteePan << open << filed
                                                  << QStringList{"stored", "AAACB1234C", "AAACB1234C", "AAACB1234C", "AAACB1234C"};
        // Rows 2 and 3 keep "stored": a counter of 2 is locked and an empty counter takes no
        // repeat, the same split newPanLock checks. Row 4, with counter 1, takes the PAN.
        QTest::newRow("PAN skips locked and empty counters")
            << PanMode::DeducteePan << QVariantList{0, 0, 2, QVariant(), 1} << filed
            << QStringList{"stored", "AAACB1234C", "stored", "stored", "AAACB1234C"};
        // In the reasons grid, empty counters do not stop the repeat. Only the row whose RTran
        // mode is "D" keeps its own value, while the "U" and "A" rows take the copy.
        QTest::newRow("reason skips deleted rows")
            << PanMode::Reasons << QVariantList{QVariant(), QVariant(), QVariant(), QVariant(), QVariant()}
            << QStringList{"", "", "D", "U", "A"} << QStringList{"stored", "AAACB1234C", "stored", "AAACB1234C", "AAACB1234C"};
    }
    void repeat()
    {
        QFETCH(PanMode, mode);
        QFETCH(QVariantList, counters);
        QFETCH(QStringList, modes);
        QFETCH(QStringList, expected);
        QList<PanGridRow> rows;
        for (int i = 0; i < counters.size(); ++i)
            rows << GridRow(counters[i], modes[i]);
        PanGridEdits edits(mode);
        // Row 1 is typed and then repeated below, as pressing F3 on a typed row does.
        edits.set(1, kColCorrected, QStringLiteral("AAACB1234C"));
        edits.repeatBelow(1, kColCorrected, QStringLiteral("AAACB1234C"));
        QStringList got;
        for (int i = 0; i < rows.size(); ++i)
            got << edits.value(i, kColCorrected, rows[i]);
        QCOMPARE(got, expected);
        // Row 0 lies before the repeat and counts as untouched. The certificate column was never
        // typed or repeated, so row 3 reads empty there; GridRow gives it no certificate.
        QVERIFY(!edits.touched(0, kColCorrected, rows[0]));
        QCOMPARE(edits.value(3, kColCertificate, rows[3]), QString());
    }

    void repeatOrder()
    {
        const PanGridRow r = GridRow(0);
        PanGridEdits edits(PanMode::Reasons);
        // A repeat covers only the rows after its own. The repeat from row 2 below leaves row 2 at
        // the "A" from row 0 and covers rows 3 and 4. Columns are kept apart, so the certificate
        // repeat leaves row 4's corrected "T" as it was.
        edits.repeatBelow(0, kColCorrected, QStringLiteral("A"));
        edits.set(3, kColCorrected, QStringLiteral("B"));           // typed after the repeat: wins
        QCOMPARE(edits.value(3, kColCorrected, r), QStringLiteral("B"));
        QCOMPARE(edits.value(4, kColCorrected, r), QStringLiteral("A"));
        edits.repeatBelow(2, kColCorrected, QStringLiteral("T"));   // a later repeat wins over both
        QCOMPARE(edits.value(3, kColCorrected, r), QStringLiteral("T"));
        QCOMPARE(edits.value(2, kColCorrected, r), QStringLiteral("A"));
        edits.repeatBelow(0, kColCertificate, QStringLiteral("CERT"));
        QCOMPARE(edits.value(4, kColCertificate, r), QStringLiteral("CERT"));
        QCOMPARE(edits.value(4, kColCorrected, r), QStringLiteral("T"));
        // The first save pass turns the tested new PANs into capitals.
        PanGridEdits pans(PanMode::DeducteePan);
        pans.set(0, kColCorrected, QStringLiteral("aaacb1234c"));
        pans.set(5, kColCorrected, QStringLiteral("aaacb9999c"));
        // Row 0 lies within the rows up to 2 and is turned into capitals; row 5 lies beyond them
        // and keeps its small letters.
        pans.upperCaseThrough(2, kColCorrected);
        QCOMPARE(pans.value(0, kColCorrected, r), QStringLiteral("AAACB1234C"));
        QCOMPARE(pans.value(5, kColCorrected, r), QStringLiteral("aaacb9999c"));
        // After clear no edit is left, so a cell shows its stored value again.
        pans.clear();
        QVERIFY(pans.isEmpty());
        QCOMPARE(pans.value(0, kColCorrected, r), QStringLiteral("stored"));
    }

    void containsPattern_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("pattern");
        // The pattern wraps the text in % and puts a backslash before %, _ and the backslash
        // itself, so each matches only literally; the apostrophe is left alone. For example "50%"
        // gives "%50\%%".
        QTest::newRow("plain") << "RAM" << "%RAM%";
        QTest::newRow("percent") << "50%" << "%50\\%%";
        QTest::newRow("underscore") << "A_B" << "%A\\_B%";
        QTest::newRow("backslash") << "A\\B" << "%A\\\\B%";
        QTest::newRow("apostrophe") << "D'SOUZA" << "%D'SOUZA%";
    }
    void containsPattern()
    {
        QFETCH(QString, text);
        QFETCH(QString, pattern);
        QCOMPARE(ContainsPattern(text), pattern);
    }
};

QTEST_GUILESS_MAIN(TstPanRules)
#include "tst_panrules.moc"
