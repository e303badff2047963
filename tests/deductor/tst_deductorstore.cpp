// The deductor editor's load and save: the stored row shown on the screen, the screen written
// back into RParameter (and, for an old filed type, into Parameter), and the C1 batch that the
// correction statement carries afterwards.
#include "TdsLine.h"
#include "deductor/DeductorLists.h"
#include "deductor/DeductorSave.h"
#include "deductor/DeductorValidation.h"
#include "platform/TextFile.h"
#include "writer/CreateFile.h"
#include "writer/WriterFixture.h"
#include <QFileInfo>
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

// Drives the deductor editor through its public calls and checks the screen, the session and the
// two stored rows. Each test is written as short strings: "column=value" seeds stored columns,
// "box=text" and "box#position" edit or check the screen, and "rev=letter" checks the session's
// revised type. Each test builds a DeductorFixture, whose filed Parameter row and session fields
// LoadDeductor reads. Edits then go into the returned screen, SaveDeductor or SaveDeductorChanges
// writes it, and the rows are read back through cell and compareRow. Load, type choice, undo and
// save all share the session's g_DeductorStatus and g_RevDeductorStatus, so tests check them
// between steps.
const QString kNull = QStringLiteral("<null>");

// "column=value" pairs; "<null>" stands for Null.
ColumnValues columns(const QStringList& pairs)
{
    // Keeps the pairs in the order given, so a later pair for the same column comes after an
    // earlier one.
    ColumnValues out;
    for (const QString& p : pairs) {
        // Only the first '=' splits the pair, so a value may itself hold '='. For example,
        // "pan=aaaca1234b" gives column "pan" and value "aaaca1234b".
        const qsizetype eq = p.indexOf(QLatin1Char('='));
        const QString value = p.mid(eq + 1);
        // "<null>" becomes an invalid QVariant, that is a database Null, while "Status=" gives an
        // empty string; the load tests treat these two cases differently.
        out.append({p.left(eq), value == kNull ? QVariant() : QVariant(value)});
    }
    return out;
}

// Edits of the form "box=text" or, for a list, "cmbName#position". A type chosen this way runs
// the type handling, a ministry the ministry handling, as the user's choice would.
void apply(Session& s, DeductorScreen& screen, const QStringList& edits)
{
    // Edits run in list order, so a type chosen early can be followed by boxes that the type
    // handling would otherwise clear.
    for (const QString& e : edits) {
        const qsizetype hash = e.indexOf(QLatin1Char('#'));
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        // A list edit needs a '#' that is not the first character and that comes before any '='.
        // So "txtFax=a#b" is a text edit, and "cmbState#18" is a list edit.
        if (hash > 0 && (eq < 0 || hash < eq)) {
            const QString list = e.left(hash);
            // A position that is not a number reads as 0; "-1" gives -1, which leaves the list
            // with nothing chosen.
            const int index = e.mid(hash + 1).toInt();
            // The type list goes through ChooseDeductorType, which also changes the session's
            // g_RevDeductorStatus, and the ministry list goes through ChooseMinistry, which clears
            // txtOtherMinistry. Setting their index directly would skip both.
            if (list == QLatin1String("cmbStatus"))
                ChooseDeductorType(s, screen, index);
            else if (list == QLatin1String("cmbMinistry"))
                ChooseMinistry(screen, index);
            else
                screen.setIndex(list, index);
        } else {
            // Everything after the first '=' is the text, so "txtStdCd= 0 22 " keeps its blanks.
            screen.setText(e.left(eq), e.mid(eq + 1));
        }
    }
}

// Compares the screen with "box=text", "box#position" and "rev=letter" (g_RevDeductorStatus).
void compareScreen(const Session& s, const DeductorScreen& screen, const QStringList& expected)
{
    // Uses the same split rule as apply, so a list written by apply can be checked in the same
    // form.
    for (const QString& e : expected) {
        const qsizetype hash = e.indexOf(QLatin1Char('#'));
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        if (hash > 0 && (eq < 0 || hash < eq)) {
            // Compares the positions as strings, so "cmbState#-1" checks that no entry is chosen.
            QCOMPARE(QString::number(screen.index(e.left(hash))), e.mid(hash + 1));
        } else if (e.left(eq) == QLatin1String("rev")) {
            // "rev" names no box: it reads the session's revised type, which LoadDeductor and
            // ChooseDeductorType set.
            QCOMPARE(s.g_RevDeductorStatus, e.mid(eq + 1));
        } else {
            // A box the screen does not hold is compared through whatever DeductorScreen::text
            // returns for it.
            QCOMPARE(screen.text(e.left(eq)), e.mid(eq + 1));
        }
    }
}

// Reads a column from whichever row the query returns first. The query has no WHERE, so this is
// only meaningful while the table holds one row, which the tests check with rowCount where it
// matters.
QString cell(Database& db, const QString& table, const QString& column)
{
    // SqlName wraps the column name before it is joined into the query text.
    const QVariant v = db.scalar(QStringLiteral("SELECT ") + SqlName(column) + QStringLiteral(" FROM ") + table);
    // Null turns into "<null>", so an expected list can ask for Null ("AINNo=<null>") the same way
    // columns() seeds it.
    return v.isNull() ? kNull : v.toString();
}

void compareRow(Database& db, const QString& table, const QStringList& expected)
{
    // Each entry is checked on its own, so the list can name any subset of the row's columns.
    for (const QString& e : expected) {
        const qsizetype eq = e.indexOf(QLatin1Char('='));
        // Both sides carry the column name, so a failure shows which column differs and not just
        // two bare values.
        QCOMPARE(e.left(eq) + QLatin1Char('=') + cell(db, table, e.left(eq)), e);
    }
}

int rowCount(Database& db, const QString& table)
{
    // Counts rows in the named table; save tests use it to show that saving updates the single
    // corrected row and never adds a second.
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// A statement whose filed deductor is the writer fixture's company (type K), with the filed type
// in force and the TAN the hub hands over.
struct DeductorFixture : WriterFixture {
    // The form and financial year choose which boxes the editor reads and writes. For instance,
    // alternates and the AIN are gated from 2013-2014.
    DeductorFixture(const QString& form = QStringLiteral("26Q"), const QString& fy = QStringLiteral("2023-2024"),
                    const QStringList& filedChanges = {})
        : WriterFixture(form, fy)
    {
        // The listed columns replace the writer fixture's values in the filed Parameter row. With
        // no changes the fixture's company is filed as it stands.
        deductor(QStringLiteral("Parameter"), columns(filedChanges));
        // Reads the filed type back from the row, so a fixture seeded with "Status=O" starts the
        // session with type O.
        s.g_DeductorStatus = cell(db(), QStringLiteral("Parameter"), QStringLiteral("Status"));
        // Revised and filed types start equal, as they are before the user picks a type.
        s.g_RevDeductorStatus = s.g_DeductorStatus;
        // The TAN is held by the session; save writes it into the TAN column of the corrected row.
        s.g_DeductorTan = QStringLiteral("MUMA12345B");
    }
};

} // namespace

// Each slot sets up its own fixture, so no database state carries from one test to the next.
class TstDeductorStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Checks the tables that tie each screen box to its stored column before any load or save
    // relies on them.
    void fieldTable()
    {
        // Columns are compared in lower case, so two columns that differ only by case count as
        // duplicates.
        QSet<QString> boxes, cols;
        for (const FieldTable& table : DeductorRows())
            for (const FieldRow& f : table) {
                const QString box = QString::fromLatin1(f.correctedBox), column = QString::fromLatin1(f.correctedColumn);
                QVERIFY2(!boxes.contains(box), qPrintable(box));
                QVERIFY2(!cols.contains(column.toLower()), qPrintable(column));
                boxes.insert(box);
                cols.insert(column.toLower());
                // A box is a list exactly when its name starts with "cmb", and only lists have no
                // maximum length.
                const bool list = box.startsWith(QLatin1String("cmb"));
                QCOMPARE(f.maxLength == 0, list);
            }
        // FindFieldRow returns null for a box that is not in the tables, as the "txtNothing" check
        // shows.
        const auto row = [](const char* box) { return FindFieldRow(DeductorRows(), QString::fromLatin1(box)); };
        // Only the year varies between the periods here; the form is 26Q and the quarter Q1
        // throughout.
        const auto period = [](const char* fy) { return StatementPeriod::make(QStringLiteral("26Q"), QString::fromLatin1(fy), QStringLiteral("Q1")); };
        // The AIN box is admitted from 2013-2014 but not in 2012-2013, while the responsible
        // person's PAN is admitted in 2012-2013 too.
        QVERIFY(row("txtAINNo")->admits(period("2013-2014")) && !row("txtAINNo")->admits(period("2012-2013")));
        QVERIFY(row("txtResponsiblePersonPAN")->admits(period("2012-2013")));
        QCOMPARE(row("txtGSTN")->maxLength, 15);
        QVERIFY(!row("txtNothing"));

        // The main frame's lines: the company's, and beside them the person's.
        const auto names = [](FieldTable line) {
            // Lists the boxes of one line in table order.
            QStringList out;
            for (const FieldRow& r : line)
                out << QString::fromLatin1(r.correctedBox);
            return out;
        };
        // A line's caption comes from its first row; a continuation line such as the third address
        // line has an empty caption.
        const auto caption = [](FieldTable line) { return QString::fromLatin1(line.front().caption); };
        // Company and person lines run in parallel: line n of one sits beside line n of the other.
        const QList<FieldTable> company = FieldLines(DeductorCompanyRows());
        const QList<FieldTable> person = FieldLines(DeductorPersonRows());
        QCOMPARE(caption(company.first()), QStringLiteral("Name"));
        QCOMPARE(names(company.first()), QStringList{"txtCoName"});
        QCOMPARE(names(person.first()), QStringList{"txtPerson"});
        QCOMPARE(caption(company[1]), QStringLiteral("Address"));
        QCOMPARE(caption(company[2]), QString());
        QCOMPARE(names(company[5]), QStringList{"txtAdd5"});
        // The person's fifth address box is the zero-based txtAddress(4), next to the company's
        // txtAdd5.
        QCOMPARE(names(person[5]), QStringList{"txtAddress(4)"});
        const auto phone = std::find_if(company.begin(), company.end(), [&](FieldTable l) { return caption(l) == "Phone"; });
        QVERIFY(phone != company.end());
        QCOMPARE(names(*phone), (QStringList{"txtStdCd", "txtPhone"}));
        // The Phone line's offset in the company lines finds the matching person line, which
        // proves the two lists line up.
        QCOMPARE(names(person[phone - company.begin()]), (QStringList{"txtStdCd1", "txtPhone1"}));
        QCOMPARE(caption(person.last()), QStringLiteral("Designation"));

        // The list sizes fix the positions that load and save map codes to, such as the last
        // government state at position 38.
        QCOMPARE(DeductorListEntries(QStringLiteral("cmbStatus")).size(), 16);
        QCOMPARE(DeductorListEntries(QStringLiteral("cmbState")).size(), 38);
        QCOMPARE(DeductorListEntries(QStringLiteral("cmbStateGovt")).size(), 39);
        QCOMPARE(DeductorListEntries(QStringLiteral("cmbStateGovt")).last(), QStringLiteral("99-FOR NRI"));
        QCOMPARE(DeductorListEntries(QStringLiteral("cmbMinistry")).size(), 59);
        // MAHARASHTRA sits at position 18, which load reads from stored code 19 and save writes
        // back as 19.
        QCOMPARE(DeductorListEntries(QStringLiteral("cmbState"))[18], QStringLiteral("MAHARASHTRA"));
    }

    // Each row gives stored column changes, the year, the form, and the screen expected after
    // LoadDeductor.
    void load_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("expected");
        const QString y23 = QStringLiteral("2023-2024");
        // Texts load exactly as stored: surrounding blanks stay (" Head Office "), case stays (the
        // lowercase PAN and person name), and an empty column shows an empty box.
        QTest::newRow("texts as stored")
            << QStringList{"pan=aaaca1234b"} << y23 << "26Q"
            << QStringList{"txtCoName=A.B. (India) Ltd", "txtBranch= Head Office ", "txtAdd1=1 Main Road", "txtAdd2=Fort",
                           "txtAdd3=", "txtAdd5=Mumbai", "txtPIN=40001", "txtFax=ab@ab.in", "txtStdCd= 0 22 ",
                           "txtPhone=2345 6789", "txtPMobileNo=9876543210", "txtPan=aaaca1234b", "txtPerson=a. (k) sharma",
                           "txtDesig=Director", "txtAddress(0)=Flat 2", "txtAddress(1)=", "txtAddress(4)=Pune",
                           "txtPinEmployee=411001", "txtFax1=ks@ab.in", "txtStdCd1=020", "txtPhone1=2345678",
                           "txtResponsiblePersonPAN=ABCPS1234K", "txtGSTN=27AAACA1234B1Z5", "rev=K"};
        // Deductor and person state are seeded with the same code, and both lists must land on the
        // same position.
        const auto state = [&](const char* name, const char* stored, int deductorIndex) {
            QTest::newRow(name) << QStringList{QStringLiteral("state=") + stored, QStringLiteral("pstate=") + stored} << y23
                                << "26Q"
                                << QStringList{QStringLiteral("cmbState#%1").arg(deductorIndex),
                                               QStringLiteral("cmbState2#%1").arg(deductorIndex)};
        };
        // Code n maps to position n - 1, so code 19 gives position 18.
        state("state 19 is MAHARASHTRA", "19", 18);
        state("state 1 is the first", "1", 0);
        // Codes 99 and 38 both land on the last entry, position 37.
        state("state 99 is NRI", "99", 37);
        state("state 38 is NRI", "38", 37);
        state("state 37", "37", 36);
        // Empty, zero, letters and codes past the list leave the list with nothing chosen (-1).
        state("state empty chooses none", "", -1);
        state("state 0 chooses none", "0", -1);
        state("state 45 has no entry", "45", -1);
        state("state of letters chooses none", "MH", -1);
        // Fractional codes are rounded, half values to the even code as these two rows show: 8.5
        // reads as 8 (position 7) and 9.5 as 10 (position 9).
        state("state 8.5 rounds to 8", "8.5", 7);
        state("state 9.5 rounds to 10", "9.5", 9);
        // Only the deductor state is set to Null here; the person state keeps the fixture's value,
        // so only cmbState is checked.
        QTest::newRow("state Null chooses none") << QStringList{"state=<null>"} << y23 << "26Q" << QStringList{"cmbState#-1"};

        // Each row checks both the position in the type list and the revised type that
        // LoadDeductor leaves in the session.
        const auto type = [&](const char* name, const char* stored, int index, const char* rev) {
            QTest::newRow(name) << QStringList{QStringLiteral("Status=") + stored} << y23 << "26Q"
                                << QStringList{QStringLiteral("cmbStatus#%1").arg(index), QStringLiteral("rev=") + rev};
        };
        type("type K", "K", 8, "K");
        type("type A", "A", 0, "A");
        type("type F", "F", 15, "F");
        // A lowercase letter is matched as uppercase, and the revised type is stored in uppercase
        // too.
        type("type in small letters", "k", 8, "K");
        // An unknown letter chooses no entry but is still kept as the revised type; empty and Null
        // both give an empty revised type.
        type("type with no entry chooses none", "X", -1, "X");
        type("type empty chooses none", "", -1, "");
        type("type Null chooses none", "<null>", -1, "");

        // These are the writer fixture's government values as they appear once read. Ministry code
        // 12 shows at position 12.
        const QStringList governmentBlock{"cmbStateGovt#27", "txtPAOCode=PAO1", "txtDDOCode=DDO1", "txtPAORegNo=PR1",
                                          "txtDDORegNo=DR1", "cmbMinistry#12"};
        // When the government details are not read, those boxes stay empty even though the row
        // holds values, but the ministry list still shows position 12.
        const QStringList noGovernmentBlock{"cmbStateGovt#-1", "txtPAOCode=", "txtDDOCode=", "txtPAORegNo=",
                                            "txtDDORegNo=", "txtOtherMinistry=", "cmbMinistry#12"};
        // A company does not read the stored OtherMinistry text, so txtOtherMinistry stays empty.
        QTest::newRow("company: government details not read") << QStringList{"Status=K", "OtherMinistry=Fisheries"} << y23
                                                               << "26Q" << noGovernmentBlock;
        QTest::newRow("central government: read") << QStringList{"Status=A"} << y23 << "26Q" << governmentBlock;
        QTest::newRow("local authority: read") << QStringList{"Status=N"} << y23 << "26Q" << governmentBlock;
        // An empty type reads the government details, but Null does not, and neither does
        // lowercase "a". So this check does not fold case, unlike the type list.
        QTest::newRow("empty type: read") << QStringList{"Status="} << y23 << "26Q" << governmentBlock;
        QTest::newRow("Null type: not read") << QStringList{"Status=<null>"} << y23 << "26Q" << noGovernmentBlock;
        QTest::newRow("small a: not read") << QStringList{"Status=a"} << y23 << "26Q" << noGovernmentBlock;

        // StateGovt codes map straight to positions, because position 0 is the blank entry.
        const auto govState = [&](const char* name, const char* stored, int index) {
            QTest::newRow(name) << QStringList{"Status=S", QStringLiteral("StateGovt=") + stored} << y23 << "26Q"
                                << QStringList{QStringLiteral("cmbStateGovt#%1").arg(index)};
        };
        govState("government state 38 is NRI", "38", 38);
        govState("government state 1", "1", 1);
        // Both 0 and empty choose the blank entry at position 0, not -1; code 99 has no entry,
        // since NRI is code 38 here.
        govState("government state 0 is blank", "0", 0);
        govState("government state empty is blank", "", 0);
        govState("government state 99 has no entry", "99", -1);

        // Ministry codes map straight to positions, and position 0 is the blank entry.
        const auto ministry = [&](const char* name, const char* stored, int index) {
            QTest::newRow(name) << QStringList{"Status=A", QStringLiteral("Ministry=") + stored} << y23 << "26Q"
                                << QStringList{QStringLiteral("cmbMinistry#%1").arg(index)};
        };
        ministry("ministry Null is blank", "<null>", 0);
        ministry("ministry empty is blank", "", 0);
        ministry("ministry 05", "05", 5);
        ministry("ministry 57", "57", 57);
        // Code 99 is Others, the last of the 59 entries at position 58; code 70 falls between the
        // codes and has no entry.
        ministry("ministry 99 is Others", "99", 58);
        ministry("ministry 70 has no entry", "70", -1);
        QTest::newRow("ministry Others with its name")
            << QStringList{"Status=A", "Ministry=99", "OtherMinistry=Fisheries"} << y23 << "26Q"
            << QStringList{"cmbMinistry#58", "txtOtherMinistry=Fisheries"};
        // The other-ministry text is loaded whatever ministry is chosen, even though its box only
        // shows for Others.
        QTest::newRow("other ministry name kept in the hidden box")
            << QStringList{"Status=A", "Ministry=05", "OtherMinistry=Fisheries"} << y23 << "26Q"
            << QStringList{"cmbMinistry#5", "txtOtherMinistry=Fisheries"};

        // These are the writer fixture's alternate numbers and mails, as the screen shows them
        // once read.
        const QStringList alternates{"txtDedSTDAlt=022", "txtDedTelNoAlt=1111", "txtDedEmailAlt=alt@ab.in",
                                     "txtResSTDAlt=020", "txtResTelAlt=2222", "txtResEmailAlt=ralt@ab.in"};
        const QStringList noAlternates{"txtDedSTDAlt=", "txtDedTelNoAlt=", "txtDedEmailAlt=", "txtResSTDAlt=",
                                       "txtResTelAlt=", "txtResEmailAlt="};
        // Before 2013 the alternates and the AIN stay empty, but the responsible person's PAN and
        // the GSTN are still read.
        QTest::newRow("2012-13: no alternates, no AIN")
            << QStringList{"Status=A"} << "2012-2013" << "26Q"
            << (noAlternates + QStringList{"txtAINNo=", "txtResponsiblePersonPAN=ABCPS1234K", "txtGSTN=27AAACA1234B1Z5"});
        QTest::newRow("2013-14, 26Q") << QStringList{"Status=A"} << "2013-2014" << "26Q"
                                      << (alternates + QStringList{"txtAINNo=1234567"});
        QTest::newRow("2013-14, 24Q") << QStringList{"Status=A"} << "2013-2014" << "24Q"
                                      << (alternates + QStringList{"txtAINNo=1234567"});
        // The AIN is read under the gate it is written under, whatever the form.
        QTest::newRow("2013-14, 27Q") << QStringList{"Status=A"} << "2013-2014" << "27Q"
                                      << (alternates + QStringList{"txtAINNo=1234567"});
        QTest::newRow("2023-24, 27EQ") << QStringList{"Status=N"} << y23 << "27EQ"
                                       << (alternates + QStringList{"txtAINNo=1234567"});
        // A company has no AIN, as it has no other government details.
        QTest::newRow("2023-24, company") << QStringList{"Status=K"} << y23 << "26Q"
                                          << (alternates + QStringList{"txtAINNo="});
    }
    // Loads the stored row of one load_data case and compares only the boxes that case lists.
    void load()
    {
        QFETCH(QStringList, stored);
        QFETCH(QString, fy);
        QFETCH(QString, form);
        QFETCH(QStringList, expected);
        DeductorFixture f(form, fy, stored);
        // The session is seeded with values that differ from the row, so the checks show
        // LoadDeductor replaced the revised type rather than keeping it.
        f.s.g_DeductorStatus = QStringLiteral("K");
        f.s.g_RevDeductorStatus = QStringLiteral("previous");
        const DeductorLoad loaded = LoadDeductor(f.s);
        QVERIFY(loaded.found);
        // The fixture writes no RParameter row, so the screen comes from the filed row.
        QVERIFY(!loaded.corrected);
        QCOMPARE(loaded.revStatus, f.s.g_RevDeductorStatus);
        compareScreen(f.s, loaded.screen, expected);
        // A successful load shows no message.
        QVERIFY(f.fakes.messages.shown.isEmpty());
    }

    // A corrected row takes the place of the filed row on load.
    void loadShowsTheCorrectedRow()
    {
        DeductorFixture f;
        // Only the name and type are given; the other columns, such as PAOCode, hold the fixture's
        // values, which type A then reads.
        f.deductor(QStringLiteral("RParameter"), {{"coname", "Corrected Ltd"}, {"Status", "A"}});
        const DeductorLoad loaded = LoadDeductor(f.s);
        QVERIFY(loaded.corrected);
        compareScreen(f.s, loaded.screen, {"txtCoName=Corrected Ltd", "cmbStatus#0", "rev=A", "txtPAOCode=PAO1"});
        // The revised type A comes from the corrected row, and it shows the additional government
        // details.
        QVERIFY(AdditionalGovtDetailsShown(f.s.g_RevDeductorStatus));
    }

    // Filed types C and O cannot be chosen again. Each row gives the filed type, an optional
    // corrected type, the revised type expected after load, and whether the government details
    // show.
    void oldFiledTypeShowsNoTypeChosen_data()
    {
        QTest::addColumn<QString>("filed");
        QTest::addColumn<QString>("corrected");
        QTest::addColumn<QString>("rev");
        QTest::addColumn<bool>("additional");
        QTest::newRow("C, nothing corrected") << "C" << "" << "C" << false;
        QTest::newRow("O, nothing corrected") << "O" << "" << "O" << false;
        QTest::newRow("O, corrected to A") << "O" << "A" << "A" << true;
        QTest::newRow("C, corrected to K") << "C" << "K" << "K" << false;
    }
    void oldFiledTypeShowsNoTypeChosen()
    {
        QFETCH(QString, filed);
        QFETCH(QString, corrected);
        QFETCH(QString, rev);
        QFETCH(bool, additional);
        DeductorFixture f(QStringLiteral("26Q"), QStringLiteral("2023-2024"), {QStringLiteral("Status=") + filed});
        // A corrected row is only written when a corrected type is given; otherwise the load falls
        // back to the filed row.
        if (!corrected.isEmpty())
            f.deductor(QStringLiteral("RParameter"), {{"Status", corrected}});
        // The filed type alone decides that a new type is needed, whether or not a corrected row
        // exists.
        QVERIFY(NeedsNewDeductorType(f.s));
        const DeductorLoad loaded = LoadDeductor(f.s);
        // No entry is chosen, even when the corrected type is a valid letter such as A or K.
        QCOMPARE(loaded.screen.index(QStringLiteral("cmbStatus")), -1);
        // The revised type still takes the corrected letter if there is one, else the old filed
        // letter.
        QCOMPARE(f.s.g_RevDeductorStatus, rev);
        QCOMPARE(AdditionalGovtDetailsShown(f.s.g_RevDeductorStatus), additional);
    }

    // With no filed row, load shows a message and returns the empty screen.
    void noRowIsReported()
    {
        DeductorFixture f;
        f.db().exec(QStringLiteral("DELETE FROM Parameter"));
        // The revised type is seeded so the check can show that a failed load leaves it as it was.
        f.s.g_RevDeductorStatus = QStringLiteral("S");
        const DeductorLoad loaded = LoadDeductor(f.s);
        QVERIFY(!loaded.found);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"No data found in the database\r\nPlease re-import the data"});
        QCOMPARE(f.fakes.messages.shown[0].icon, MsgIcon::None);
        QCOMPARE(f.fakes.messages.shown[0].title, QStringLiteral("Tallisk"));
        QVERIFY(loaded.screen == EmptyDeductorScreen());
        // The empty screen preselects position 18 (MAHARASHTRA) in both state lists, and leaves
        // the other lists with nothing chosen.
        compareScreen(f.s, loaded.screen, {"cmbState#18", "cmbState2#18", "cmbStatus#-1", "cmbMinistry#-1",
                                           "cmbStateGovt#-1", "txtCoName=", "rev=S"});
    }

    // Runs the type and ministry handlers directly on a loaded screen.
    void typeAndMinistryHandling()
    {
        DeductorFixture f;
        DeductorScreen screen = LoadDeductor(f.s).screen;
        // Position 1 is type S, which shows the government details.
        ChooseDeductorType(f.s, screen, 1);
        QCOMPARE(f.s.g_RevDeductorStatus, QStringLiteral("S"));
        QVERIFY(AdditionalGovtDetailsShown(f.s.g_RevDeductorStatus));
        // Choosing nothing clears the list but leaves the revised type at its last letter, S.
        ChooseDeductorType(f.s, screen, -1);
        QCOMPARE(screen.index(QStringLiteral("cmbStatus")), -1);
        QCOMPARE(f.s.g_RevDeductorStatus, QStringLiteral("S"));
        ChooseDeductorType(f.s, screen, 13);
        QCOMPARE(f.s.g_RevDeductorStatus, QStringLiteral("B"));
        QVERIFY(!AdditionalGovtDetailsShown(f.s.g_RevDeductorStatus));
        // An empty revised type also shows the government details, matching the load of an empty
        // type.
        QVERIFY(AdditionalGovtDetailsShown(QString()));

        screen.setText(QStringLiteral("txtOtherMinistry"), QStringLiteral("Fisheries"));
        // Choosing Others shows the other-ministry box and clears any text already in it.
        ChooseMinistry(screen, 58);
        QVERIFY(OtherMinistryShown(screen));
        QCOMPARE(screen.text(QStringLiteral("txtOtherMinistry")), QString(""));
        screen.setText(QStringLiteral("txtOtherMinistry"), QStringLiteral("Fisheries"));
        // Choosing another ministry hides the box and clears its text too.
        ChooseMinistry(screen, 3);
        QVERIFY(!OtherMinistryShown(screen));
        QCOMPARE(screen.text(QStringLiteral("txtOtherMinistry")), QString(""));
    }

    // Cancel (and leaving the window unsaved) takes back a type chosen since the last save.
    void unsavedTypeChoiceIsUndone()
    {
        // The load's screen and revised type are what UndoTypeChoice goes back to until a save.
        DeductorFixture f;
        const DeductorLoad stored = LoadDeductor(f.s);
        DeductorScreen screen = stored.screen;
        ChooseDeductorType(f.s, screen, 0);
        screen.setText(QStringLiteral("txtCoName"), QStringLiteral("Typed Ltd"));
        // Only the type is taken back: the typed name survives.
        UndoTypeChoice(f.s, screen, stored);
        QCOMPARE(screen.index(QStringLiteral("cmbStatus")), 8);
        QCOMPARE(f.s.g_RevDeductorStatus, QStringLiteral("K"));
        QCOMPARE(screen.text(QStringLiteral("txtCoName")), QStringLiteral("Typed Ltd"));

        // After a save the saved type is what Cancel returns to.
        ChooseDeductorType(f.s, screen, 1);
        // A government state is chosen before saving type S.
        screen.setIndex(QStringLiteral("cmbStateGovt"), 27);
        // SaveDeductorChanges returns a new baseline for undo, holding the screen and revised type
        // just saved.
        const DeductorLoad saved = SaveDeductorChanges(f.s, screen);
        ChooseDeductorType(f.s, screen, 9);
        // Undo now goes back to type S at position 1, not to the K that was loaded.
        UndoTypeChoice(f.s, screen, saved);
        QCOMPARE(screen.index(QStringLiteral("cmbStatus")), 1);
        QCOMPARE(f.s.g_RevDeductorStatus, QStringLiteral("S"));

        // With an old filed type nothing was chosen: Cancel clears the choice again.
        DeductorFixture old(QStringLiteral("26Q"), QStringLiteral("2023-2024"), {"Status=O"});
        // The old filed type O is not on the list, so the baseline has nothing chosen and its
        // revised type is O.
        const DeductorLoad first = LoadDeductor(old.s);
        DeductorScreen oldScreen = first.screen;
        ChooseDeductorType(old.s, oldScreen, 8);
        // Undoing a choice clears the list again and restores O as the revised type.
        UndoTypeChoice(old.s, oldScreen, first);
        QCOMPARE(oldScreen.index(QStringLiteral("cmbStatus")), -1);
        QCOMPARE(old.s.g_RevDeductorStatus, QStringLiteral("O"));
    }

    // Each row lists edits made to the loaded screen and the RParameter columns expected after
    // SaveDeductor.
    void save_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("expected");
        const QString y23 = QStringLiteral("2023-2024");
        // Type A with a government state and codes, shared by the ministry rows.
        const QStringList central{"cmbStatus#0", "cmbStateGovt#0", "txtPAOCode=PAO1", "txtDDOCode=DDO1"};
        // The TAN comes from the session and CoCode from the fixture. Texts are written as typed,
        // blanks included. The deductor's PAN is uppercased, but the responsible person's PAN
        // (TANRegNo) and the GSTN are written as typed.
        QTest::newRow("identity and texts")
            << y23 << "26Q" << QStringList{"txtPan=aaaca1234b", "txtResponsiblePersonPAN=abcps1234k", "txtGSTN=27aaaca1234b1z5",
                                           "txtCoName= New  Name ", "txtAdd3=", "txtPIN= 400001"}
            << QStringList{"TAN=MUMA12345B", "CoCode=Code", "coname= New  Name ", "branch= Head Office ", "add1=1 Main Road",
                           "add3=", "add5=Mumbai", "pin= 400001", "Coemailid=ab@ab.in", "Costdcode= 0 22 ",
                           "Cotelno=2345 6789", "Status=K", "pan=AAACA1234B", "person=a. (k) sharma", "desig=Director",
                           "padd1=Flat 2", "padd2=", "padd5=Pune", "ppin=411001", "pemailid=ks@ab.in", "pstdcode=020",
                           "ptelno=2345678", "PMobileNo=9876543210", "TANRegNo=abcps1234k", "GSTN=27aaaca1234b1z5"};
        // Both state lists get the same position, and both columns must get the same code.
        const auto state = [&](const char* name, int index, const char* code) {
            QTest::newRow(name) << y23 << "26Q"
                                << QStringList{QStringLiteral("cmbState#%1").arg(index), QStringLiteral("cmbState2#%1").arg(index)}
                                << QStringList{QStringLiteral("state=") + code, QStringLiteral("pstate=") + code};
        };
        // Save reverses load: position n gives code n + 1, except NRI at 37, which is written as
        // 99. So a loaded code 38 comes back as 99.
        state("state NRI is 99", 37, "99");
        state("first state is 1", 0, "1");
        state("MAHARASHTRA is 19", 18, "19");
        state("LADAKH is 37", 36, "37");
        // Nothing chosen is written as "0", not as an empty column.
        state("no state is 0", -1, "0");

        // Ministry positions are written as two-digit codes, so position 5 gives "05".
        const auto ministry = [&](const char* name, int index, const char* code) {
            QTest::newRow(name) << y23 << "26Q" << (central + QStringList{QStringLiteral("cmbMinistry#%1").arg(index)})
                                << QStringList{QStringLiteral("Ministry=") + code};
        };
        // Others at position 58 is written as 99; the blank entry and nothing chosen both give an
        // empty column.
        ministry("ministry Others is 99", 58, "99");
        ministry("blank ministry is empty", 0, "");
        ministry("no ministry is empty", -1, "");
        ministry("fifth ministry is 05", 5, "05");
        ministry("ministry 57", 57, "57");

        // Government state positions are written as the bare number, and the blank entry at
        // position 0 as empty.
        QTest::newRow("government state NRI is 38") << y23 << "26Q" << QStringList{"cmbStatus#1", "cmbStateGovt#38"}
                                                     << QStringList{"StateGovt=38"};
        QTest::newRow("government state 1") << y23 << "26Q" << QStringList{"cmbStatus#1", "cmbStateGovt#1"}
                                            << QStringList{"StateGovt=1"};
        QTest::newRow("blank government state is empty") << y23 << "26Q" << QStringList{"cmbStatus#1", "cmbStateGovt#0"}
                                                         << QStringList{"StateGovt="};
        // A PAO or DDO code of blanks only is stored empty.
        QTest::newRow("codes of blanks are empty")
            << y23 << "26Q" << QStringList{"cmbStatus#0", "txtPAOCode=   ", "txtDDOCode= "}
            << QStringList{"PAOCode=", "DDOCode="};
        // Other blanks are kept: codes with text keep their surrounding blanks, and a registration
        // number of blanks only is kept as typed.
        QTest::newRow("codes with blanks around keep them")
            << y23 << "26Q" << QStringList{"cmbStatus#0", "txtPAOCode= 12 ", "txtDDOCode=D 1", "txtPAORegNo= 7",
                                           "txtDDORegNo=  ", "txtOtherMinistry= x"}
            << QStringList{"PAOCode= 12 ", "DDOCode=D 1", "PAORegNo= 7", "DDORegNo=  ", "OtherMinistry= x"};
        // For central government the AIN is written, here on form 27Q.
        QTest::newRow("central government, 2023-24, 27Q: AIN written")
            << y23 << "27Q" << (central + QStringList{"cmbMinistry#12", "txtAINNo=7654321"})
            << QStringList{"Status=A", "Ministry=12", "StateGovt=", "PAOCode=PAO1", "DDOCode=DDO1", "AINNo=7654321"};
        QTest::newRow("central government, empty AIN")
            << y23 << "27EQ" << (central + QStringList{"txtAINNo="}) << QStringList{"AINNo="};
        // Every government column written empty.
        const QStringList emptied{"Ministry=", "StateGovt=", "PAOCode=", "DDOCode=", "OtherMinistry=", "PAORegNo=",
                                  "DDORegNo="};
        // Government values typed onto the screen before a non-government type is chosen.
        const QStringList filled{"cmbStateGovt#5", "txtPAOCode=P", "txtDDOCode=D", "cmbMinistry#58",
                                 "txtOtherMinistry=Fisheries", "txtPAORegNo=1", "txtDDORegNo=2", "txtAINNo=7654321"};
        // Choosing type K after the government boxes are filled still writes them empty. From 2013
        // the AIN is emptied as well.
        QTest::newRow("company empties the government details")
            << y23 << "26Q" << (filled + QStringList{"cmbStatus#8"}) << (emptied + QStringList{"AINNo=", "Status=K"});
        // Before 2013 the AIN column is not written, so it keeps the fixture's value while the
        // other government columns are emptied.
        QTest::newRow("company before 2013 keeps the AIN")
            << "2012-2013" << "26Q" << (filled + QStringList{"cmbStatus#9"})
            << (emptied + QStringList{"AINNo=1234567", "Status=M"});
        // From 2013 the alternate boxes map to the Alt columns as typed, blanks and empties
        // included.
        QTest::newRow("alternates written as typed from 2013")
            << y23 << "26Q"
            << QStringList{"txtDedSTDAlt= 011 ", "txtDedTelNoAlt=", "txtDedEmailAlt=x@y.in", "txtResSTDAlt=",
                           "txtResTelAlt=9 9", "txtResEmailAlt="}
            << QStringList{"DedSTDNoAlt= 011 ", "DedTelNoAlt=", "DedEmailAlt=x@y.in", "ResPerSTDNoAlt=",
                           "ResPerTelNoAlt=9 9", "ResPerEmailAlt="};
        // Before 2013 the alternate columns keep the corrected row's earlier values, while a box
        // outside the gate, such as the responsible person's PAN, is still written.
        QTest::newRow("alternates left alone before 2013")
            << "2012-2013" << "26Q" << QStringList{"txtDedSTDAlt=011", "txtResEmailAlt=new@y.in", "txtResponsiblePersonPAN=X"}
            << QStringList{"DedSTDNoAlt=022", "DedTelNoAlt=1111", "ResPerEmailAlt=ralt@ab.in", "TANRegNo=X"};
    }
    void save()
    {
        QFETCH(QString, fy);
        QFETCH(QString, form);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, expected);
        DeductorFixture f(form, fy);
        // An earlier correction holds the fixture's values, so untouched columns show.
        f.deductor(QStringLiteral("RParameter"));
        // A dump taken before saving shows that SaveDeductor never touches the filed row.
        const QStringList filed = DumpTable(f.db(), QStringLiteral("Parameter"));
        DeductorScreen screen = LoadDeductor(f.s).screen;
        apply(f.s, screen, edits);
        // The same single success message follows every plain save.
        SaveDeductor(f.s, screen);
        QCOMPARE(rowCount(f.db(), QStringLiteral("RParameter")), 1);
        compareRow(f.db(), QStringLiteral("RParameter"), expected);
        QCOMPARE(DumpTable(f.db(), QStringLiteral("Parameter")), filed);
        QCOMPARE(f.fakes.messages.texts(), QStringList{"Records Updated Successfully"});
        QCOMPARE(f.fakes.messages.shown[0].icon, MsgIcon::None);
        QCOMPARE(f.fakes.messages.shown[0].title, QStringLiteral("Tallisk"));
    }

    void firstSaveAddsTheRowLaterSavesEditIt()
    {
        // In 2012-2013 no corrected row exists, so the first save has to insert it.
        DeductorFixture f(QStringLiteral("26Q"), QStringLiteral("2012-2013"));
        const QStringList filed = DumpTable(f.db(), QStringLiteral("Parameter"));
        DeductorScreen screen = LoadDeductor(f.s).screen;
        // The loaded screen is saved unchanged, so the inserted row holds the filed values for
        // every admitted box.
        SaveDeductor(f.s, screen);
        QCOMPARE(rowCount(f.db(), QStringLiteral("RParameter")), 1);
        // Before 2013 a new row leaves the alternates and the AIN Null.
        compareRow(f.db(), QStringLiteral("RParameter"),
                   {"coname=A.B. (India) Ltd", "DedSTDNoAlt=<null>", "ResPerEmailAlt=<null>", "AINNo=<null>",
                    "Year=<null>"});
        // The second save changes only the name and must update the same row.
        screen.setText(QStringLiteral("txtCoName"), QStringLiteral("Second Ltd"));
        SaveDeductor(f.s, screen);
        QCOMPARE(rowCount(f.db(), QStringLiteral("RParameter")), 1);
        compareRow(f.db(), QStringLiteral("RParameter"), {"coname=Second Ltd"});
        QCOMPARE(DumpTable(f.db(), QStringLiteral("Parameter")), filed);
        QCOMPARE(f.fakes.messages.texts(), (QStringList{"Records Updated Successfully", "Records Updated Successfully"}));
    }

    // Saving what was loaded, then loading it again, shows the same screen and a second save
    // changes nothing.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QStringList>("stored");
        QTest::newRow("central government 2023 26Q") << "2023-2024" << "26Q" << QStringList{"Status=A", "StateGovt="};
        QTest::newRow("central government 2023 27Q") << "2023-2024" << "27Q" << QStringList{"Status=A", "Ministry=99",
                                                                                               "OtherMinistry=Fisheries"};
        QTest::newRow("state government NRI 2013") << "2013-2014" << "24Q"
                                                   << QStringList{"Status=S", "StateGovt=38", "state=99", "pstate=38",
                                                                  "Ministry="};
        QTest::newRow("state government 2012") << "2012-2013" << "26Q" << QStringList{"Status=N", "state=1", "pstate=37"};
        QTest::newRow("company, no ministry") << "2023-2024" << "27EQ" << QStringList{"Status=K", "Ministry=<null>"};
        QTest::newRow("firm, no state") << "2023-2024" << "26Q" << QStringList{"Status=F", "state=", "Ministry="};
    }
    void roundTrip()
    {
        QFETCH(QString, fy);
        QFETCH(QString, form);
        QFETCH(QStringList, stored);
        // The PAN is added in uppercase, the form save writes it in, so the first and second
        // screens agree.
        DeductorFixture f(form, fy, stored + QStringList{"pan=AAACA1234B"});
        const DeductorLoad first = LoadDeductor(f.s);
        // The first save creates the corrected row from the filed one; its dump is the reference
        // for the second save.
        SaveDeductor(f.s, first.screen);
        const QStringList saved = DumpTable(f.db(), QStringLiteral("RParameter"));
        const DeductorLoad second = LoadDeductor(f.s);
        QVERIFY(second.corrected);
        // Every box admitted to the corrected row is checked by both text and position, with the
        // box name on both sides so a failure names the box.
        for (const QString& box : BoxNames(DeductorRows(), FieldColumn::Corrected)) {
            QCOMPARE(box + QLatin1Char('=') + second.screen.text(box), box + QLatin1Char('=') + first.screen.text(box));
            QCOMPARE(box + QLatin1Char('#') + QString::number(second.screen.index(box)),
                     box + QLatin1Char('#') + QString::number(first.screen.index(box)));
        }
        QCOMPARE(second.revStatus, first.revStatus);
        // Saving the reloaded screen must leave the row byte for byte as it was.
        SaveDeductor(f.s, second.screen);
        QCOMPARE(DumpTable(f.db(), QStringLiteral("RParameter")), saved);
    }

    // Each row gives the old filed type, the year, the edits, the columns both rows must hold, and
    // the columns only the filed row holds.
    void newDeductorTypeOnAnOldFiledType_data()
    {
        QTest::addColumn<QString>("filedType");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("filedOnly");
        QTest::newRow("C to central government")
            << "C" << "2023-2024"
            << QStringList{"cmbStatus#0", "cmbStateGovt#0", "txtPAOCode=PAO9", "txtDDOCode=DDO9", "cmbMinistry#5",
                           "txtPAORegNo=11", "txtDDORegNo=22", "txtAINNo=7654321"}
            << QStringList{"Status=A", "StateGovt=", "PAOCode=PAO9", "DDOCode=DDO9", "Ministry=05", "OtherMinistry=",
                           "PAORegNo=11", "DDORegNo=22", "AINNo=7654321"}
            << QStringList{};
        QTest::newRow("O to company empties the government details")
            << "O" << "2023-2024" << QStringList{"cmbStatus#8"}
            << QStringList{"Status=K", "StateGovt=", "PAOCode=", "DDOCode=", "Ministry=", "OtherMinistry=", "PAORegNo=",
                           "DDORegNo=", "AINNo="}
            << QStringList{};
        // Before 2013 the filed row keeps the fixture's AIN; position 10 is type P.
        QTest::newRow("C to company before 2013 keeps the AIN")
            << "C" << "2012-2013" << QStringList{"cmbStatus#10"} << QStringList{"Status=P", "PAOCode="}
            << QStringList{"AINNo=1234567"};
    }
    void newDeductorTypeOnAnOldFiledType()
    {
        QFETCH(QString, filedType);
        QFETCH(QString, fy);
        QFETCH(QStringList, edits);
        QFETCH(QStringList, expected);
        QFETCH(QStringList, filedOnly);
        // The filed row carries the old type, so load chooses no type and the edits must choose
        // one.
        DeductorFixture f(QStringLiteral("26Q"), fy, {QStringLiteral("Status=") + filedType});
        // The name and an alternate are captured so the later check can show the filed row kept
        // them.
        const QString filedName = cell(f.db(), QStringLiteral("Parameter"), QStringLiteral("coname"));
        const QString filedAlt = cell(f.db(), QStringLiteral("Parameter"), QStringLiteral("DedSTDNoAlt"));
        DeductorScreen screen = LoadDeductor(f.s).screen;
        QCOMPARE(screen.index(QStringLiteral("cmbStatus")), -1);
        apply(f.s, screen, edits);
        screen.setText(QStringLiteral("txtCoName"), QStringLiteral("Corrected Name"));
        screen.setText(QStringLiteral("txtDedSTDAlt"), QStringLiteral("033"));
        // SaveDeductorChanges writes the corrected row, then the new type and government details
        // into the filed row, with one message for each.
        SaveDeductorChanges(f.s, screen);

        QCOMPARE(f.fakes.messages.texts(),
                 (QStringList{"Records Updated Successfully", "New Deductor Type Updated Successfully"}));
        QCOMPARE(f.fakes.messages.shown[1].icon, MsgIcon::None);
        // The filed row gets the new type, the government columns and the filed-only columns.
        compareRow(f.db(), QStringLiteral("Parameter"), expected + filedOnly);
        compareRow(f.db(), QStringLiteral("RParameter"), expected);
        // Nothing but the type and the government details changes in the filed row.
        compareRow(f.db(), QStringLiteral("Parameter"), {QStringLiteral("coname=") + filedName,
                                                         QStringLiteral("DedSTDNoAlt=") + filedAlt});
        compareRow(f.db(), QStringLiteral("RParameter"), {"coname=Corrected Name"});
        // The first expected entry is "Status=X"; dropping its seven-character prefix leaves the
        // letter, which is now the session's filed type.
        QCOMPARE(f.s.g_DeductorStatus, expected.first().mid(7));
        // Once a new type is filed, NeedsNewDeductorType no longer holds.
        QVERIFY(!NeedsNewDeductorType(f.s));

        // A later save writes only the corrected row.
        const QStringList filed = DumpTable(f.db(), QStringLiteral("Parameter"));
        screen.setText(QStringLiteral("txtCoName"), QStringLiteral("Third Name"));
        ChooseDeductorType(f.s, screen, 15);
        SaveDeductorChanges(f.s, screen);
        QCOMPARE(DumpTable(f.db(), QStringLiteral("Parameter")), filed);
        compareRow(f.db(), QStringLiteral("RParameter"), {"coname=Third Name", "Status=F"});
        // Only the plain save message is added, three in all.
        QCOMPARE(f.fakes.messages.texts().size(), 3);
    }

    void failedSavesWriteNothingAndReportNoSuccess()
    {
        // Filed type C needs a new type, so choosing K makes SaveDeductorChanges write both rows.
        DeductorFixture f(QStringLiteral("26Q"), QStringLiteral("2023-2024"), {"Status=C"});
        DeductorScreen screen = LoadDeductor(f.s).screen;
        ChooseDeductorType(f.s, screen, 8);

        // A value the column cannot hold: nothing is stored, nothing reported as saved.
        DeductorScreen tooLong = screen;
        // A 76-character name is more than the column takes, so the insert fails with DbError.
        tooLong.setText(QStringLiteral("txtCoName"), QString(76, QLatin1Char('N')));
        QVERIFY_THROWS_EXCEPTION(DbError, SaveDeductorChanges(f.s, tooLong));
        QCOMPARE(rowCount(f.db(), QStringLiteral("RParameter")), 0);
        QVERIFY(f.fakes.messages.shown.isEmpty());
        // The failed write leaves no open transaction and no corrected row behind.
        QCOMPARE(f.db().transactionDepth(), 0);

        // The filed row refuses the write: the corrected row stays saved, the filed type unchanged.
        // What Cancel returns to is the corrected row just stored.
        f.fx->sql(QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON Parameter BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        DeductorLoad stored;
        // The out parameter is filled even though the call throws, giving the undo baseline of the
        // corrected row already saved.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveDeductorChanges(f.s, screen, &stored));
        QVERIFY(stored.screen == screen);
        QCOMPARE(stored.revStatus, QStringLiteral("K"));
        QCOMPARE(rowCount(f.db(), QStringLiteral("RParameter")), 1);
        QCOMPARE(cell(f.db(), QStringLiteral("Parameter"), QStringLiteral("Status")), QStringLiteral("C"));
        // The session keeps filed type C, because the filed row was not changed.
        QCOMPARE(f.s.g_DeductorStatus, QStringLiteral("C"));
        QCOMPARE(f.fakes.messages.texts(), QStringList{"Records Updated Successfully"});
        QCOMPARE(f.db().transactionDepth(), 0);

        // No filed row at all: the new type is not reported as stored.
        f.db().exec(QStringLiteral("DROP TRIGGER refuse"));
        f.db().exec(QStringLiteral("DELETE FROM Parameter"));
        // With the filed row deleted, SaveNewDeductorType throws and reports nothing, and the
        // filed type in the session stays C.
        QVERIFY_THROWS_EXCEPTION(DbError, SaveNewDeductorType(f.s, screen));
        QCOMPARE(f.s.g_DeductorStatus, QStringLiteral("C"));
        QCOMPARE(f.fakes.messages.texts().size(), 1);
    }

    // A deductor correction saved by the editor is what the correction statement's C1 batch carries.
    void correctionReachesC1_data()
    {
        // Each row lists screen edits and the batch header fields, by number, that they change.
        QTest::addColumn<QStringList>("edits");
        QTest::addColumn<QStringList>("fields");
        // Position 8 in the state list is written as code "09" in the batch header.
        QTest::newRow("company renamed and moved")
            << QStringList{"txtCoName=New Name Ltd", "cmbState#8", "txtPIN=110001"}
            << QStringList{"19=New Name Ltd", "26=09", "27=110001"};
        QTest::newRow("central government")
            << QStringList{"cmbStatus#0", "cmbStateGovt#0", "txtPAOCode=PAO9", "txtDDOCode=DDO9", "cmbMinistry#5",
                           "txtPAORegNo=11", "txtDDORegNo=22", "txtAINNo=7654321", "txtPMobileNo=", "cmbState#37"}
            << QStringList{"26=99", "32=A", "43=", "55=PAO9", "56=DDO9", "57=05", "60=11", "61=22", "68=7654321"};
    }
    // The same edits pass validation, are saved, and are then written out as a correction
    // statement.
    void correctionReachesC1()
    {
        QFETCH(QStringList, edits);
        QFETCH(QStringList, fields);
        DeductorFixture f;
        DeductorScreen screen = LoadDeductor(f.s).screen;
        // A valid PAN and a six-digit PIN replace the fixture's values so that validation passes;
        // the fixture's PIN is the five-digit 40001.
        apply(f.s, screen, {"txtPan=AAACA1234B", "txtPIN=400001"});
        apply(f.s, screen, edits);
        const DeductorValidation v = ValidateDeductor(f.s, screen);
        // On failure the message of the refusal, if any, is printed.
        QVERIFY2(v.passed(), qPrintable(v.refusal ? v.refusal->message.text : QString()));
        // SaveDeductorChanges is used, as the editor does, so the filed type is handled too.
        SaveDeductorChanges(f.s, screen);

        WriterState w(f.s);
        // CreateFile writes the statement text that the test then reads back by lines.
        QVERIFY(CreateFile(w));
        const QStringList lines = ReadAllLines(w.txtPath);
        // Exactly two lines come out, and the second is the C1 batch header checked below.
        QCOMPARE(lines.size(), 2);
        QCOMPARE(f.s.g_BatchCount, 1);

        // The fixture's company as a C1 batch header of 2023-24, Q3, Form 26Q, then the changes.
        TdsLine bh(72, 2, QStringLiteral("BH"), 1);
        const QStringList v0{"", "26Q", "C1", "", "123456789012345", "123456789012345", "", "", "MUMA12345B", "MUMA12345B",
                             "", "AAACA1234B", "202425", "202324", "Q3", "A.B. (India) Ltd", "Head Office", "1 Main Road",
                             "Fort", "", "", "Mumbai", "05", "400001", "ab@ab.in", "022", "23456789", "N", "K",
                             "A. K SHARMA", "Director", "Flat 2", "", "", "", "Pune", "27", "411001", "ks@ab.in",
                             "9876543210", "020", "2345678", "N", "", "", "", "", "N", "", "K", "", "", "", "", "",
                             "ABCPS1234K", "", "", "022", "1111", "alt@ab.in", "020", "2222", "ralt@ab.in", "",
                             "27AAACA1234B1Z5", "", ""};
        // v0[0] goes into field 4, so v0 holds the values of fields 4 through 71 in order.
        for (int k = 4; k <= 71; ++k)
            bh.set(k, v0[k - 4]);
        // Each "field=value" pair overrides one field, so "26=09" replaces the state code with 09.
        for (const QString& fv : fields)
            bh.set(fv.section(QLatin1Char('='), 0, 0).toInt(), fv.section(QLatin1Char('='), 1));
        // The whole header line is compared as text, so any field out of place shows up.
        QCOMPARE(lines[1], bh.text());
    }
};

// Runs the tests without a GUI application.
QTEST_GUILESS_MAIN(TstDeductorStore)
#include "tst_deductorstore.moc"
