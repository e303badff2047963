// The deductor details window driven by object name: view and edit modes, the type and ministry
// lists, the detail frames, saving (with a new deductor type on an old filed type), Cancel and
// closing, and the hub opening it while the filed type is an old code.
#include "Controls.h"
#include "TwoScreens.h"
#include "deductor/DeductorLists.h"
#include "deductor/frmDeductor.h"
#include "deductor/frmGovtDeductor.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "hub/frmRMain.h"
#include "writer/CreateFile.h"
#include "writer/WriterFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

// Marker that cell returns for a SQL NULL, so a QCOMPARE against QString() passes only when the
// column holds an empty text and not a NULL.
const QString kNull = QStringLiteral("<null>");

// Reads one column with no WHERE clause, so it only suits the one-row Parameter and RParameter
// tables used here. The column goes through SqlName; the table name is pasted in as given.
QString cell(Database& db, const QString& table, const QString& column)
{
    const QVariant v = db.scalar(QStringLiteral("SELECT ") + SqlName(column) + QStringLiteral(" FROM ") + table);
    // An invalid QVariant becomes "<no row>" and a NULL becomes kNull. Neither of them can pass
    // for an empty or real value in a comparison.
    return !v.isValid() ? QStringLiteral("<no row>") : v.isNull() ? kNull : v.toString();
}

int rowCount(Database& db, const QString& table)
{
    // count(*) yields a row even on an empty table, so 0 here means nothing was saved, not that
    // the query found no row.
    return db.scalar(QStringLiteral("SELECT count(*) FROM ") + table).toInt();
}

// A statement of 26Q, 2023-24, whose filed deductor is the writer fixture's company with the
// filed type `status`; `more` changes other columns.
struct Statement : WriterFixture {
    // The default "K" is the company type; opensInViewModeShowingTheStoredRow shows it as
    // "Company". Passing `more` adds stored columns such as a state or an over-long text.
    explicit Statement(const QString& status = QStringLiteral("K"), const ColumnValues& more = {})
        : WriterFixture(QStringLiteral("26Q"), QStringLiteral("2023-2024"))
    {
        deductor(QStringLiteral("Parameter"), ColumnValues{{QStringLiteral("Status"), status}} + more);
        // The filed type is read back from the table rather than taken from the argument, so the
        // session holds what Parameter really stored.
        s.g_DeductorStatus = cell(db(), QStringLiteral("Parameter"), QStringLiteral("Status"));
        // The revised type starts equal to the filed one. The Cancel and close cases compare it
        // with the filed letter again to see that an unsaved choice was taken back.
        s.g_RevDeductorStatus = s.g_DeductorStatus;
        // This TAN is what a save writes into RParameter's TAN column, as
        // saveStoresTheCorrectedRow checks.
        s.g_DeductorTan = QStringLiteral("MUMA12345B");
    }
    // The window as the hub opens it.
    std::unique_ptr<frmDeductor> open()
    {
        // The window works on the fixture's session `s`, and the cases read `st.s` afterwards to
        // see what it changed. show() is needed for the visibility checks.
        auto w = std::make_unique<frmDeductor>(s);
        w->show();
        return w;
    }
};

// Finds a combo box by object name through the shared child helper.
QComboBox* list(QWidget* w, const char* name) { return child<QComboBox>(w, name); }

// Clicks through QTest with the mouse, as a user would, rather than calling the button's click().
void click(QWidget* w, const char* name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }

// The filed fixture's row with the two values it fails the checks on put right.
void makeValid(QWidget* w)
{
    // The fixture files the PIN as "40001", which oldTypeStatementSavedWithTheChosenType reads
    // back from Parameter. The six digits typed here are what let a save pass.
    setText(w, "txtPIN", QStringLiteral("400001"));
    setText(w, "txtPan", QStringLiteral("AAACA1234B"));
}

} // namespace

// Each private slot runs as a Qt Test case, and a slot ending in _data gives its rows. main runs
// the class through RunOnTwoScreens.
class TstDeductorWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:

    // The type list refilled for a letter: two government types for "S", "A" and "C", the other
    // fourteen for any other letter, each entry carrying its letter; a choice in the refilled list
    // gives the letter of the entry chosen.
    void refillStatusList_data()
    {
        QTest::addColumn<QString>("letter");
        QTest::addColumn<QString>("letters");
        for (const char* l : {"S", "A", "C"})
            QTest::newRow(l) << QString::fromLatin1(l) << QStringLiteral("AS");
        // Lowercase "s" falls in the fourteen-entry list, not with "S", so the letter is matched
        // by case. An empty letter also gives the fourteen-entry list.
        for (const char* l : {"K", "O", "", "D", "s"})
            QTest::newRow(*l ? l : "empty") << QString::fromLatin1(l) << QStringLiteral("DEGHLNKMPTJBQF");
    }
    void refillStatusList()
    {
        QFETCH(QString, letter);
        QFETCH(QString, letters);
        // The statement is filed as a company, so the list starts with the full sixteen entries
        // before it is refilled.
        Statement st(QStringLiteral("K"));
        auto w = st.open();
        QComboBox* status = list(w.get(), "cmbStatus");
        QCOMPARE(status->count(), 16);
        w->RefillStatusList(letter);
        QStringList captions, carried;
        for (int i = 0; i < status->count(); ++i) {
            captions << status->itemText(i);
            // Each entry's data holds the letter as an int character code; it is turned back into
            // a one-letter string to compare.
            carried << QString(QChar(status->itemData(i).toInt()));
        }
        QCOMPARE(carried.join(QString()), letters);
        QStringList expected;
        for (const QChar l : letters)
            expected << DeductorTypes().at(DeductorTypeIndex(QString(l))).caption;
        QCOMPARE(captions, expected);
        // Refilling alone leaves the revised type at the filed "K"; only a choice made in the list
        // changes it.
        QCOMPARE(st.s.g_RevDeductorStatus, QStringLiteral("K"));

        // The window must be in edit mode before a choice in the list counts.
        click(w.get(), "cmdModify");
        // Index 1 is the second entry: "S" in the government list, "E" in the other one.
        status->setCurrentIndex(1);
        QCOMPARE(st.s.g_RevDeductorStatus, letters.mid(1, 1));
        QCOMPARE(w->screenValues().index(QStringLiteral("cmbStatus")), DeductorTypeIndex(letters.mid(1, 1)));
        // Both rows expect the button shown: "S" and "E" are both among "ASDEGHLN". isVisibleTo
        // checks against the window, not the screen.
        QCOMPARE(button(w.get(), "cmdAdditional")->isVisibleTo(w.get()), QStringLiteral("ASDEGHLN").contains(letters.at(1)));
    }

    // The second copy of the government check, on frmGovtDeductor, for the wizard's category:
    // the same tests, messages and focus, no AIN box; a pass hides the frame.
    void govtDeductorCheck_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QStringList>("filled");   // box=value; a list by its entry
        QTest::addColumn<QString>("message");      // "" when the check passes
        QTest::addColumn<QString>("focus");
        // The three boxes that pass the first checks for an empty category. Rows add a ministry on
        // top of them.
        const QStringList central{"cmbStateGovt=DELHI", "txtPAOCode=P1", "txtDDOCode=D1"};
        QTest::newRow("empty category, nothing filled") << "" << QStringList{} << "State cannot be blank" << "";
        QTest::newRow("empty category, no PAO") << "" << QStringList{"cmbStateGovt=DELHI"} << "PAO Code cannot be empty"
                                                 << "";
        // A DDO code of a single space is refused like an empty one, so the box's text is trimmed
        // before it is checked.
        QTest::newRow("empty category, blank DDO") << "" << QStringList{"cmbStateGovt=DELHI", "txtPAOCode=P1", "txtDDOCode= "}
                                                   << "DDO Code cannot be empty" << "";
        QTest::newRow("empty category, no ministry") << "" << central << "Ministry cannot be empty" << "";
        QTest::newRow("empty category, other ministry unnamed")
            << "" << central + QStringList{"cmbMinistry=Others"} << "Enter the ministry name" << "txtOtherMinistry";
        QTest::newRow("empty category, other ministry named")
            << "" << central + QStringList{"cmbMinistry=Others", "txtOtherMinistry=Shipping"} << "" << "";
        // For "C" an empty frame passes, and any filled state, PAO, DDO or ministry is refused
        // instead.
        QTest::newRow("C, nothing filled") << "C" << QStringList{} << "" << "";
        QTest::newRow("O, state") << "O" << QStringList{"cmbStateGovt=DELHI"} << "State must be blank" << "";
        QTest::newRow("C, PAO") << "C" << QStringList{"txtPAOCode=P1"} << "PAO Code must be empty" << "";
        QTest::newRow("C, DDO") << "C" << QStringList{"txtDDOCode=D1"} << "DDO Code must be empty" << "";
        QTest::newRow("C, ministry") << "C" << QStringList{"cmbMinistry=Others"} << "Ministry must be empty" << "";
        QTest::newRow("C, registration numbers are not checked")
            << "C" << QStringList{"txtPAORegNo=1234567", "txtDDORegNo=R1"} << "" << "";
    }
    void govtDeductorCheck()
    {
        QFETCH(QString, category);
        QFETCH(QStringList, filled);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        Statement st;
        st.s.g_DeductorCategory = category;
        frmGovtDeductor w(st.s);
        w.show();
        // The title and the hidden frame are how this form first shows. The frame has to be shown
        // by hand before its boxes take input.
        QCOMPARE(w.windowTitle(), QStringLiteral("Form1"));
        QVERIFY(!child<QWidget>(&w, "fraGovt")->isVisible());
        QVERIFY(!w.findChild<QWidget*>(QStringLiteral("txtAINNo")));
        child<QWidget>(&w, "fraGovt")->show();
        for (const QString& f : filled) {
            // section() splits at the first '=' only, so the value keeps any later '=' characters.
            const QString name = f.section(QLatin1Char('='), 0, 0);
            const QString value = f.section(QLatin1Char('='), 1);
            // A name starting with "cmb" is picked by its entry text; any other name is typed as
            // text.
            if (name.startsWith(QLatin1String("cmb")))
                choose(&w, qPrintable(name), value);
            else
                setText(&w, qPrintable(name), value);
        }
        // The focus is put on a box that no check targets. A row with an empty `focus` then
        // expects it still there, showing the check did not move it.
        QWidget* before = child<QWidget>(&w, "txtPAORegNo");
        before->setFocus();
        // click() rather than a mouse click, so the button does not take the focus before the
        // check sets it.
        button(&w, "cmdGovt")->click();
        // A pass shows no message and hides the frame; the remaining checks apply only to a
        // refused row.
        if (message.isEmpty()) {
            QVERIFY(st.fakes.messages.shown.isEmpty());
            QVERIFY(!child<QWidget>(&w, "fraGovt")->isVisible());
            return;
        }
        // Exactly one warning is expected: the check stops at the first rule that fails.
        QCOMPARE(st.fakes.messages.texts(), QStringList{message});
        QCOMPARE(st.fakes.messages.shown.last().icon, MsgIcon::Warning);
        QCOMPARE(st.fakes.messages.shown.last().title, kDefaultTitle);
        QVERIFY(child<QWidget>(&w, "fraGovt")->isVisible());
        QCOMPARE(w.focusWidget(), focus.isEmpty() ? before : child<QWidget>(&w, qPrintable(focus)));
    }
    void opensInViewModeShowingTheStoredRow()
    {
        // Storing state "99" shows how a stored code turns into the list's "99-FOR NRI" entry.
        Statement st(QStringLiteral("K"), {{"state", "99"}});
        auto w = st.open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Deductor Details"));
        // In view mode the main frame is disabled, so nothing can be typed until Modify is
        // pressed.
        QVERIFY(!ownEnabled(w.get(), "fmC1"));
        QCOMPARE(button(w.get(), "cmdModify")->text(), QStringLiteral("&Modify"));
        QCOMPARE(button(w.get(), "cmdExit")->text(), QStringLiteral("E&xit"));
        QCOMPARE(text(w.get(), "txtCoName"), QStringLiteral("A.B. (India) Ltd"));
        QCOMPARE(text(w.get(), "txtAddress(4)"), QStringLiteral("Pune"));
        QCOMPARE(text(w.get(), "cmbState"), QStringLiteral("99-FOR NRI"));
        QCOMPARE(text(w.get(), "cmbState2"), QStringLiteral("RAJASTHAN"));
        QCOMPARE(text(w.get(), "cmbStatus"), QStringLiteral("Company"));
        QCOMPARE(text(w.get(), "txtResponsiblePersonPAN"), QStringLiteral("ABCPS1234K"));
        QCOMPARE(text(w.get(), "lblNote"), QStringLiteral("Please ensure that you have selected correct status"));
        // A company: no government details button, and its stored government details stay unread.
        QVERIFY(!shown(w.get(), "cmdAdditional"));
        QVERIFY(shown(w.get(), "cmdAltInfo"));
        QCOMPARE(text(w.get(), "txtPAOCode"), QString());
        QCOMPARE(text(w.get(), "cmbMinistry"), list(w.get(), "cmbMinistry")->itemText(12));
        // An empty frontFrame means no detail frame is in front and the main frame fmC1 is shown.
        QVERIFY(w->frontFrame().isEmpty());
        QVERIFY(w->findChild<QWidget*>(QStringLiteral("fmC1"))->isVisible());
        QVERIFY(!w->findChild<QWidget*>(QStringLiteral("fraGovt"))->isVisible());
        QVERIFY(!w->findChild<QWidget*>(QStringLiteral("fraAlternateInfo"))->isVisible());
        QVERIFY(st.fakes.messages.shown.isEmpty());
        // The lists as the window fills them.
        QCOMPARE(list(w.get(), "cmbStatus")->count(), 16);
        QCOMPARE(list(w.get(), "cmbState")->count(), 38);
        // The government state list has one entry more than the deductor's state list (39 against
        // 38).
        QCOMPARE(list(w.get(), "cmbStateGovt")->count(), 39);
        QCOMPARE(list(w.get(), "cmbMinistry")->count(), 59);
        // "Others" is the last of the 59 ministries; choosing it shows the other-ministry box in
        // governmentTypeSavesItsDetails.
        QCOMPARE(list(w.get(), "cmbMinistry")->itemText(58), QStringLiteral("Others"));
        // A tab character makes ColumnInvalidHash report the text as invalid.
        QCOMPARE(w->ColumnInvalidHash(QStringLiteral("Tab\there"), 1, 1), true);
    }

    void storedTypeWithoutEntryShowsNone()
    {
        // "X" has no entry in the type list.
        Statement st(QStringLiteral("X"));
        auto w = st.open();
        // With no matching entry the list shows nothing chosen, and the revised type keeps the
        // stored "X" rather than being cleared.
        QCOMPARE(list(w.get(), "cmbStatus")->currentIndex(), -1);
        QCOMPARE(st.s.g_RevDeductorStatus, QStringLiteral("X"));
    }

    void modifySaveAndCancelCaptions()
    {
        Statement st;
        auto w = st.open();
        // The first press of Modify switches to editing, which changes the captions to Save and
        // Cancel.
        click(w.get(), "cmdModify");
        QVERIFY(w->editing());
        QVERIFY(ownEnabled(w.get(), "fmC1"));
        QCOMPARE(button(w.get(), "cmdModify")->text(), QStringLiteral("&Save"));
        QCOMPARE(button(w.get(), "cmdExit")->text(), QStringLiteral("&Cancel"));

        // A failed check writes nothing and keeps editing.
        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts(), QStringList{"Invalid Pan"});
        QVERIFY(w->editing());
        QCOMPARE(rowCount(st.db(), QStringLiteral("RParameter")), 0);

        // Esc cancels editing; typed text stays on screen, nothing is stored.
        setText(w.get(), "txtCoName", QStringLiteral("Typed Ltd"));
        // Escape acts as Cancel while editing: it leaves edit mode without storing or undoing the
        // typed text.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QVERIFY(!w->editing());
        QVERIFY(!ownEnabled(w.get(), "fmC1"));
        QCOMPARE(button(w.get(), "cmdModify")->text(), QStringLiteral("&Modify"));
        QCOMPARE(button(w.get(), "cmdExit")->text(), QStringLiteral("E&xit"));
        QCOMPARE(text(w.get(), "txtCoName"), QStringLiteral("Typed Ltd"));
        QCOMPARE(rowCount(st.db(), QStringLiteral("RParameter")), 0);

        // Esc in view mode closes the window.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        // Escape in view mode hides the window; the unique_ptr still owns it.
        QVERIFY(!w->isVisible());
    }

    void saveStoresTheCorrectedRow()
    {
        Statement st;
        auto w = st.open();
        click(w.get(), "cmdModify");
        makeValid(w.get());
        // The PAN is retyped in lowercase to show it is stored in capitals.
        setText(w.get(), "txtPan", QStringLiteral("aaaca1234b"));
        setText(w.get(), "txtCoName", QStringLiteral("New Name Ltd"));
        choose(w.get(), "cmbState", QStringLiteral("DELHI"));
        // The deductor's PAN is put in capitals when its box loses the focus.
        QFocusEvent focusOut(QEvent::FocusOut);
        QApplication::sendEvent(child<QWidget>(w.get(), "txtPan"), &focusOut);
        QCOMPARE(text(w.get(), "txtPan"), QStringLiteral("AAACA1234B"));

        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts(), QStringList{"Records Updated Successfully"});
        QVERIFY(!w->editing());
        QCOMPARE(rowCount(st.db(), QStringLiteral("RParameter")), 1);
        QCOMPARE(cell(st.db(), "RParameter", "coname"), QStringLiteral("New Name Ltd"));
        // Choosing DELHI stores state "9", and the statement writer pads it to "09" in the batch
        // header's field 25.
        QCOMPARE(cell(st.db(), "RParameter", "state"), QStringLiteral("9"));
        QCOMPARE(cell(st.db(), "RParameter", "pan"), QStringLiteral("AAACA1234B"));
        QCOMPARE(cell(st.db(), "RParameter", "TAN"), QStringLiteral("MUMA12345B"));
        // The status stays "K": with a type in force, saving writes only the corrected row.
        QCOMPARE(cell(st.db(), "RParameter", "Status"), QStringLiteral("K"));
        // The filed row is not touched for a type in force.
        QCOMPARE(cell(st.db(), "Parameter", "coname"), QStringLiteral("A.B. (India) Ltd"));
        // The correction statement carries the saved deductor as its C1 batch.
        WriterState writer(st.s);
        // CreateFile builds the correction file from the session. Its second line is the batch
        // header, split on '^' into fields.
        QVERIFY(CreateFile(writer));
        const QStringList lines = ReadAllLines(writer.txtPath);
        // Two lines only, since this statement has no other records: the file header and the BH
        // batch.
        QCOMPARE(lines.size(), 2);
        const QStringList bh = lines[1].split(QLatin1Char('^'));
        QCOMPARE(bh[1], QStringLiteral("BH"));
        QCOMPARE(bh[5], QStringLiteral("C1"));
        QCOMPARE(bh[18], QStringLiteral("New Name Ltd"));
        QCOMPARE(bh[25], QStringLiteral("09"));
        QCOMPARE(bh[26], QStringLiteral("400001"));

        // A second save edits the one row.
        click(w.get(), "cmdModify");
        setText(w.get(), "txtCoName", QStringLiteral("Newer Ltd"));
        click(w.get(), "cmdModify");
        QCOMPARE(rowCount(st.db(), QStringLiteral("RParameter")), 1);
        QCOMPARE(cell(st.db(), "RParameter", "coname"), QStringLiteral("Newer Ltd"));
    }

    // The save takes the deductor's PAN as leaving its box would, in capitals, also when the
    // mnemonic presses Save with the focus still in the box.
    void saveTakesThePanAsLeavingItsBox()
    {
        Statement st;
        auto w = st.open();
        // The window must be active for the mouse click to give real focus and for Alt+S to reach
        // the "&Save" mnemonic.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        click(w.get(), "cmdModify");
        makeValid(w.get());
        QLineEdit* pan = box(w.get(), "txtPan");
        QTest::mouseClick(pan, Qt::LeftButton);
        pan->selectAll();
        QTest::keyClicks(pan, QStringLiteral("aaaca1234b"));
        // Alt+S presses the button captioned "&Save" while the focus is still in the PAN box, so
        // no focus-out happens before the save.
        QTest::keyClick(pan, Qt::Key_S, Qt::AltModifier);
        // QTRY_VERIFY polls until a message appears.
        QTRY_VERIFY(!st.fakes.messages.shown.isEmpty());   // the mnemonic's click comes a moment later

        QCOMPARE(st.fakes.messages.texts(), QStringList{"Records Updated Successfully"});
        QVERIFY(!w->editing());
        QCOMPARE(text(w.get(), "txtPan"), QStringLiteral("AAACA1234B"));
        QCOMPARE(cell(st.db(), "RParameter", "pan"), QStringLiteral("AAACA1234B"));
    }

    // An "O" statement opens with no type chosen; it cannot be saved so, and a chosen type is
    // stored in the corrected and the filed row.
    void oldTypeStatementSavedWithTheChosenType_data()
    {
        QTest::addColumn<QString>("filed");
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("letter");
        // Each row files an old code with no entry in the list and then picks a type: "O" to
        // Company ("K"), "C" to Firm ("F").
        QTest::newRow("O to company") << "O" << "Company" << "K";
        QTest::newRow("C to firm") << "C" << "Firm" << "F";
    }
    void oldTypeStatementSavedWithTheChosenType()
    {
        QFETCH(QString, filed);
        QFETCH(QString, entry);
        QFETCH(QString, letter);
        Statement st(filed);
        auto w = st.open();
        QCOMPARE(list(w.get(), "cmbStatus")->currentIndex(), -1);
        QCOMPARE(text(w.get(), "cmbStatus"), QString());
        QCOMPARE(st.s.g_RevDeductorStatus, filed);
        QVERIFY(!shown(w.get(), "cmdAdditional"));

        click(w.get(), "cmdModify");
        makeValid(w.get());
        // Saving with no type chosen fails with a critical message and puts the focus on the type
        // list.
        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts(), QStringList{"Status Cannot Be Blank"});
        QCOMPARE(st.fakes.messages.shown.last().icon, MsgIcon::Critical);
        QCOMPARE(w->focusWidget(), child<QWidget>(w.get(), "cmbStatus"));
        QVERIFY(w->editing());
        QCOMPARE(rowCount(st.db(), QStringLiteral("RParameter")), 0);

        // The earlier message is cleared so the next comparison sees only this save's messages.
        st.fakes.messages.shown.clear();
        choose(w.get(), "cmbStatus", entry);
        QCOMPARE(st.s.g_RevDeductorStatus, letter);
        click(w.get(), "cmdModify");
        // Two messages: one for the corrected row, and one for the new type written into the filed
        // row.
        QCOMPARE(st.fakes.messages.texts(),
                 (QStringList{"Records Updated Successfully", "New Deductor Type Updated Successfully"}));
        QVERIFY(!w->editing());
        QCOMPARE(cell(st.db(), "RParameter", "Status"), letter);
        QCOMPARE(cell(st.db(), "Parameter", "Status"), letter);
        // The session's filed type follows the table, so later saves treat the type as in force.
        QCOMPARE(st.s.g_DeductorStatus, letter);
        // A type outside government empties the filed row's government details; nothing else of it changes.
        QCOMPARE(cell(st.db(), "Parameter", "PAOCode"), QString());
        QCOMPARE(cell(st.db(), "Parameter", "Ministry"), QString());
        // The filed PIN is still the fixture's "40001", not the "400001" typed. Only the type and
        // the government details reach Parameter.
        QCOMPARE(cell(st.db(), "Parameter", "pin"), QStringLiteral("40001"));

        // The next save writes the corrected row only.
        st.fakes.messages.shown.clear();
        // Edit and save at once. Since the filed type is now in force, only the corrected row is
        // written and one message shows.
        click(w.get(), "cmdModify");
        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts(), QStringList{"Records Updated Successfully"});
    }

    void governmentTypeSavesItsDetails()
    {
        Statement st(QStringLiteral("O"));
        auto w = st.open();
        click(w.get(), "cmdModify");
        makeValid(w.get());
        // Central Government carries "A" and shows the government details button.
        choose(w.get(), "cmbStatus", QStringLiteral("Central Government"));
        QVERIFY(shown(w.get(), "cmdAdditional"));
        QCOMPARE(st.s.g_RevDeductorStatus, QStringLiteral("A"));

        // Saving without the details brings the check of the government frame.
        click(w.get(), "cmdModify");
        // The save runs the government frame's check but leaves the main frame in front for this
        // message.
        QCOMPARE(st.fakes.messages.texts(), QStringList{"PAO Code cannot be empty"});
        QVERIFY(w->frontFrame().isEmpty());

        // The details button puts fraGovt in front and hides fmC1.
        click(w.get(), "cmdAdditional");
        QCOMPARE(w->frontFrame(), QStringLiteral("fraGovt"));
        QVERIFY(child<QWidget>(w.get(), "fraGovt")->isVisible());
        QVERIFY(!child<QWidget>(w.get(), "fmC1")->isVisible());
        setText(w.get(), "txtPAOCode", QStringLiteral("PAO9"));
        setText(w.get(), "txtDDOCode", QStringLiteral("DDO9"));
        choose(w.get(), "cmbMinistry", QStringLiteral("Others"));
        QVERIFY(shown(w.get(), "txtOtherMinistry"));
        QCOMPARE(text(w.get(), "txtOtherMinistry"), QString());
        // The frame's own OK runs the same check. With "Others" chosen and no name typed, it keeps
        // the frame and focuses the name box.
        click(w.get(), "cmdGovt");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Enter the ministry name"));
        QCOMPARE(w->focusWidget(), child<QWidget>(w.get(), "txtOtherMinistry"));
        QCOMPARE(w->frontFrame(), QStringLiteral("fraGovt"));
        setText(w.get(), "txtOtherMinistry", QStringLiteral("Fisheries"));
        click(w.get(), "cmdGovt");
        QVERIFY(w->frontFrame().isEmpty());
        QVERIFY(child<QWidget>(w.get(), "fmC1")->isVisible());

        // The AIN of a central government from 2013 is asked for in its frame.
        st.fakes.messages.shown.clear();
        // The AIN box is emptied explicitly, so the save reaches the AIN rule for this central
        // government statement of 2023-24.
        setText(w.get(), "txtAINNo", QString());
        click(w.get(), "cmdModify");
        // The expected message text begins with a space.
        QCOMPARE(st.fakes.messages.texts(), QStringList{" Accounts Office Identification Number (AIN) Cannot Be Blank."});
        // Unlike the PAO message, this failure brings the government frame forward with the focus
        // on the AIN box.
        QCOMPARE(w->frontFrame(), QStringLiteral("fraGovt"));
        QCOMPARE(w->focusWidget(), child<QWidget>(w.get(), "txtAINNo"));
        setText(w.get(), "txtAINNo", QStringLiteral("7654321"));
        click(w.get(), "cmdGovt");

        st.fakes.messages.shown.clear();
        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts(),
                 (QStringList{"Records Updated Successfully", "New Deductor Type Updated Successfully"}));
        // Both tables hold the same government details after the first save of a new type.
        for (const char* table : {"RParameter", "Parameter"}) {
            QCOMPARE(cell(st.db(), table, "Status"), QStringLiteral("A"));
            QCOMPARE(cell(st.db(), table, "PAOCode"), QStringLiteral("PAO9"));
            // Choosing "Others" stores ministry "99", and the typed name goes to OtherMinistry.
            QCOMPARE(cell(st.db(), table, "Ministry"), QStringLiteral("99"));
            QCOMPARE(cell(st.db(), table, "OtherMinistry"), QStringLiteral("Fisheries"));
            QCOMPARE(cell(st.db(), table, "AINNo"), QStringLiteral("7654321"));
        }

        // Choosing another ministry hides and empties the other-ministry box.
        click(w.get(), "cmdModify");
        // Index 5 is simply some entry other than "Others".
        choose(w.get(), "cmbMinistry", list(w.get(), "cmbMinistry")->itemText(5));
        QVERIFY(!shown(w.get(), "txtOtherMinistry"));
        QCOMPARE(text(w.get(), "txtOtherMinistry"), QString());
    }

    void alternateFrame()
    {
        Statement st;
        auto w = st.open();
        click(w.get(), "cmdModify");
        makeValid(w.get());

        // A responsible person's PAN that is refused brings its frame forward.
        setText(w.get(), "txtResponsiblePersonPAN", QStringLiteral("PANNOTREQD"));
        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts(), QStringList{"Enter valid Responsible person PAN"});
        // This failure brings the alternate frame forward with the focus on the refused box.
        QCOMPARE(w->frontFrame(), QStringLiteral("fraAlternateInfo"));
        QCOMPARE(w->focusWidget(), child<QWidget>(w.get(), "txtResponsiblePersonPAN"));
        setText(w.get(), "txtResponsiblePersonPAN", QStringLiteral("ABCPS1234K"));

        // The frame's OK checks its contacts and stays while one is refused.
        setText(w.get(), "txtDedSTDAlt", QString());
        click(w.get(), "cmdOKAlt");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral(" Company's alternate STD code is missing."));
        QCOMPARE(w->frontFrame(), QStringLiteral("fraAlternateInfo"));
        // With both the STD code and the telephone empty, the pair passes and the frame goes back.
        setText(w.get(), "txtDedTelNoAlt", QString());
        click(w.get(), "cmdOKAlt");
        QVERIFY(w->frontFrame().isEmpty());

        // The frame can also be opened by its button, and closed by OK while its contents pass.
        click(w.get(), "cmdAltInfo");
        QCOMPARE(w->frontFrame(), QStringLiteral("fraAlternateInfo"));
        click(w.get(), "cmdOKAlt");
        QVERIFY(w->frontFrame().isEmpty());

        // The save's check of the contacts brings the hidden frame forward, and the focus reaches
        // the box concerned.
        setText(w.get(), "txtDedTelNoAlt", QStringLiteral("1111"));
        // The save repeats the contact check, so a telephone without an STD code brings the hidden
        // frame back.
        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral(" Company's alternate STD code is missing."));
        QCOMPARE(w->frontFrame(), QStringLiteral("fraAlternateInfo"));
        QCOMPARE(w->focusWidget(), child<QWidget>(w.get(), "txtDedSTDAlt"));
        setText(w.get(), "txtDedTelNoAlt", QString());
        click(w.get(), "cmdOKAlt");
        QVERIFY(w->frontFrame().isEmpty());

        click(w.get(), "cmdModify");
        QCOMPARE(st.fakes.messages.texts().last(), QStringLiteral("Records Updated Successfully"));
        // The emptied alternate STD code is stored as an empty text. The person's alternate code
        // "020" comes from the fixture.
        QCOMPARE(cell(st.db(), "RParameter", "DedSTDNoAlt"), QString());
        QCOMPARE(cell(st.db(), "RParameter", "ResPerSTDNoAlt"), QStringLiteral("020"));
    }

    // Cancel and closing unsaved take back a type chosen since the last save; the typed texts of
    // a Cancel stay on screen.
    void unsavedTypeChoiceIsUndone_data()
    {
        QTest::addColumn<QString>("filed");
        QTest::addColumn<bool>("close");
        QTest::addColumn<int>("index");
        // For a filed company the restored choice is index 8, the company entry. For an old code
        // (the rows below) it is -1, no entry.
        QTest::newRow("cancel, company") << "K" << false << 8;
        QTest::newRow("close, company") << "K" << true << 8;
        QTest::newRow("cancel, old type") << "O" << false << -1;
        QTest::newRow("close, old type") << "O" << true << -1;
    }
    void unsavedTypeChoiceIsUndone()
    {
        QFETCH(QString, filed);
        QFETCH(bool, close);
        QFETCH(int, index);
        Statement st(filed);
        auto w = st.open();
        click(w.get(), "cmdModify");
        // Choosing State Government changes the revised type to "S" at once, before any save, and
        // shows the details button.
        choose(w.get(), "cmbStatus", QStringLiteral("State Government"));
        QCOMPARE(st.s.g_RevDeductorStatus, QStringLiteral("S"));
        QVERIFY(shown(w.get(), "cmdAdditional"));
        setText(w.get(), "txtCoName", QStringLiteral("Typed Ltd"));
        // close() and Cancel must both take the type choice back.
        if (close)
            w->close();
        else
            click(w.get(), "cmdExit");
        QCOMPARE(st.s.g_RevDeductorStatus, filed);
        QCOMPARE(list(w.get(), "cmbStatus")->currentIndex(), index);
        QVERIFY(!shown(w.get(), "cmdAdditional"));
        // Cancel keeps the window open; closing hides it.
        QCOMPARE(w->isVisible(), !close);
        QCOMPARE(text(w.get(), "txtCoName"), QStringLiteral("Typed Ltd"));
        QCOMPARE(rowCount(st.db(), QStringLiteral("RParameter")), 0);
        // The filed type in Parameter is left untouched either way.
        QCOMPARE(cell(st.db(), "Parameter", "Status"), filed);
    }

    // After a save, Cancel returns to the saved type.
    void cancelAfterSaveKeepsTheSavedType()
    {
        Statement st;
        auto w = st.open();
        click(w.get(), "cmdModify");
        makeValid(w.get());
        choose(w.get(), "cmbStatus", QStringLiteral("Firm"));
        // Saves Firm; the next click enters editing again, so the Company choice below is unsaved
        // when Cancel comes.
        click(w.get(), "cmdModify");
        click(w.get(), "cmdModify");
        choose(w.get(), "cmbStatus", QStringLiteral("Company"));
        click(w.get(), "cmdExit");
        // Cancel goes back to the last saved type, Firm, not the type filed when the window
        // opened.
        QCOMPARE(text(w.get(), "cmbStatus"), QStringLiteral("Firm"));
        QCOMPARE(st.s.g_RevDeductorStatus, QStringLiteral("F"));
    }

    void typedKeys()
    {
        Statement st;
        auto w = st.open();
        click(w.get(), "cmdModify");
        // Each of these boxes keeps digits only, so typing "12a.3" leaves "123".
        for (const char* name : {"txtPIN", "txtPinEmployee", "txtStdCd", "txtStdCd1", "txtPhone", "txtPhone1", "txtPMobileNo"}) {
            QLineEdit* e = box(w.get(), name);
            e->clear();
            e->setFocus();
            QTest::keyClicks(e, QStringLiteral("12a.3"));
            QCOMPARE(e->text(), QStringLiteral("123"));
        }
        // The boxes of the detail frames take any character.
        click(w.get(), "cmdAltInfo");
        QLineEdit* alt = box(w.get(), "txtDedSTDAlt");
        alt->clear();
        QTest::keyClicks(alt, QStringLiteral("0a2"));
        QCOMPARE(alt->text(), QStringLiteral("0a2"));
        // Typing stops at the box's length; a longer stored text is shown whole.
        QCOMPARE(box(w.get(), "txtGSTN")->maxLength(), 15);
    }

    // A stored text longer than its box's limit is shown whole; typing never passes the limit.
    void storedLongerTextTypedToTheLimit_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("boxName");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("limit");
        // " 0 22 " has six characters in a box limited to 5, so it is shown whole but cannot grow.
        QTest::newRow("STD code") << QStringLiteral("Costdcode") << QStringLiteral("txtStdCd") << QStringLiteral(" 0 22 ") << 5;
        QTest::newRow("person's STD code") << QStringLiteral("pstdcode") << QStringLiteral("txtStdCd1")
                                           << QStringLiteral("0 2 0 1") << 5;
        QTest::newRow("telephone") << QStringLiteral("Cotelno") << QStringLiteral("txtPhone")
                                   << QStringLiteral("2345 678 901") << 10;
    }
    void storedLongerTextTypedToTheLimit()
    {
        QFETCH(QString, column);
        QFETCH(QString, boxName);
        QFETCH(QString, stored);
        QFETCH(int, limit);
        Statement st(QStringLiteral("K"), {{column, stored}});
        auto w = st.open();
        // Activating the window makes the key clicks reach the focused box.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QLineEdit* e = box(w.get(), qPrintable(boxName));
        QCOMPARE(e->text(), stored);
        click(w.get(), "cmdModify");
        e->setFocus();
        QTest::keyClick(e, Qt::Key_End);
        // Typing at the end of an over-long text adds nothing, since the text is already past the
        // limit.
        QTest::keyClicks(e, QStringLiteral("9"));
        QCOMPARE(e->text(), stored);
        QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        // After select-all, typing fifteen digits keeps only the first `limit` of them, e.g.
        // "12345" in a five-character box.
        QTest::keyClicks(e, QStringLiteral("123456789012345"));
        QCOMPARE(e->text(), QStringLiteral("123456789012345").left(limit));
        // The text typed is what a save stores.
        QCOMPARE(w->screenValues().text(boxName), QStringLiteral("123456789012345").left(limit));
    }

    // A stored text longer than its box, typed over: Ctrl+Z gives back the stored text whole, and
    // Ctrl+Shift+Z what was typed; what a save stores is what the box shows.
    void storedLongerTextUndoneAndRedone_data()
    {
        QTest::addColumn<int>("selected");   // characters selected from the start; 0: Ctrl+A
        QTest::newRow("all selected") << 0;
        QTest::newRow("the first 20 selected") << 20;
    }
    void storedLongerTextUndoneAndRedone()
    {
        QFETCH(int, selected);
        // Forty characters, stored longer than the address box takes when typing.
        const QString stored(40, QLatin1Char('N'));
        Statement st(QStringLiteral("K"), {{QStringLiteral("add1"), stored}});
        auto w = st.open();
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        click(w.get(), "cmdModify");
        QLineEdit* e = box(w.get(), "txtAdd1");
        QCOMPARE(e->text(), stored);
        e->setFocus();
        if (selected == 0) {
            QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
        } else {
            QTest::keyClick(e, Qt::Key_Home);
            for (int i = 0; i < selected; ++i)
                QTest::keyClick(e, Qt::Key_Right, Qt::ShiftModifier);
        }
        QTest::keyClicks(e, QStringLiteral("x"));
        // Selecting all and typing "x" leaves "x". Selecting 20 leaves "x" plus the last 20 N's,
        // 21 characters.
        const QString typed = QStringLiteral("x") + stored.mid(selected == 0 ? 40 : selected);
        QCOMPARE(e->text(), typed);
        QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(e->text(), stored);
        // After undo, screenValues gives the full stored text back, not a copy cut to the box's
        // limit.
        QCOMPARE(w->screenValues().text(QStringLiteral("txtAdd1")), stored);
        QTest::keyClick(e, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(e->text(), typed);
        QCOMPARE(w->screenValues().text(QStringLiteral("txtAdd1")), typed);
    }

    void failedSaveIsReportedAndKeepsEditing()
    {
        Statement st(QStringLiteral("O"));
        // The trigger makes any insert into RParameter fail with an SQL error.
        st.fx->sql(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON RParameter BEGIN SELECT RAISE(ABORT, 'disk full'); END"));
        auto w = st.open();
        click(w.get(), "cmdModify");
        makeValid(w.get());
        // A new type on an old filed code means the save would write both tables.
        choose(w.get(), "cmbStatus", QStringLiteral("Company"));
        click(w.get(), "cmdModify");
        // Only the failure message shows, with no success message for either row.
        QCOMPARE(st.fakes.messages.shown.size(), 1);
        QVERIFY(st.fakes.messages.shown[0].text.startsWith(QStringLiteral("The deductor details were not saved: ")));
        QCOMPARE(st.fakes.messages.shown[0].icon, MsgIcon::Critical);
        QVERIFY(w->editing());
        QCOMPARE(rowCount(st.db(), QStringLiteral("RParameter")), 0);
        QCOMPARE(cell(st.db(), "Parameter", "Status"), QStringLiteral("O"));
        QCOMPARE(st.s.g_DeductorStatus, QStringLiteral("O"));
        // The filed row, the session's type and the transaction depth all stay as before, so the
        // two writes are undone together.
        QCOMPARE(st.db().transactionDepth(), 0);
    }

    void unreadableRowCannotBeSavedOver()
    {
        Statement st;
        // With RParameter dropped, reading the corrected row fails when the window opens.
        st.db().exec(QStringLiteral("DROP TABLE RParameter"));
        auto w = st.open();
        QCOMPARE(st.fakes.messages.shown.size(), 1);
        QVERIFY(st.fakes.messages.shown[0].text.startsWith(QStringLiteral("The deductor details could not be read: ")));
        // Modify stays disabled after the read error, so nothing can be saved over a row that
        // could not be read; Exit stays usable.
        QVERIFY(!ownEnabled(w.get(), "cmdModify"));
        QVERIFY(ownEnabled(w.get(), "cmdExit"));
    }

    void help()
    {
        Statement st;
        auto w = st.open();
        click(w.get(), "cmdHelp");
        QCOMPARE(st.fakes.desktop.opened.size(), 1);
        // The help page is handed to the fake desktop service, so the only check is the path it
        // was given.
        QVERIFY(st.fakes.desktop.opened[0].endsWith(QStringLiteral("help/RDeductor.html")));
    }

    void fitsTheSmallScreen()
    {
        Statement st;
        auto w = st.open();
        // The whole window must fit 1280x690. On failure the message gives the actual size.
        QVERIFY2(w->width() <= 1280 && w->height() <= 690, qPrintable(QStringLiteral("%1x%2").arg(w->width()).arg(w->height())));
        // Every frame fits the window's one size.
        for (const char* frame : {"fmC1", "fraGovt", "fraAlternateInfo"}) {
            QWidget* f = child<QWidget>(w.get(), frame);
            // Each frame is compared by its minimum size hint, since the hidden frames share the
            // window's one size.
            QVERIFY(f->minimumSizeHint().width() <= w->width());
            QVERIFY(f->minimumSizeHint().height() <= w->height());
        }
    }

    // On the hub's screen, small or large, the window stands whole in its middle.
    void centredOnTheHubsScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("1600x1000") << QSize(1600, 1000);
    }
    void centredOnTheHubsScreen()
    {
        QFETCH(QSize, screen);
        // screenOfSize picks the screen of that size among those RunOnTwoScreens provides.
        QScreen* target = screenOfSize(screen);
        QWidget hub;
        hub.resize(400, 300);
        // The hub is centred on the target screen, so the window has to follow the hub's screen.
        hub.move(target->availableGeometry().center() - QPoint(200, 150));
        hub.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hub));
        Statement st;
        // The hub is passed as the parent, which is how the window knows where to centre itself.
        frmDeductor w(st.s, &hub);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // offCentre gives an empty text when the window is whole and centred, and otherwise a
        // description used as the failure message.
        QVERIFY2(offCentre(w, target).isEmpty(), qPrintable(offCentre(w, target)));
    }

    // The hub asks for a new type while the filed type is an old code and opens this window; once
    // the type is saved it stops asking.
    void hubAsksForANewTypeUntilOneIsSaved()
    {
        Statement st(QStringLiteral("O"));
        // The hub's window registry is emptied and wired again, so this case starts without
        // windows left by earlier ones.
        HubWindows::clear();
        WireHubWindows();
        // QPointer lets the hub be deleted by hand at the end.
        QPointer<frmRMain> hub = new frmRMain(st.s);
        child<QLineEdit>(hub, "txtTan")->setText(QStringLiteral("ABCD12345E"));
        child<QLineEdit>(hub, "txtFYear")->setText(QStringLiteral("2023-2024"));
        child<QLineEdit>(hub, "txtFormNo")->setText(QStringLiteral("26Q"));
        // The hub's fields give the session its TAN, year, form and quarter when it activates.
        child<QLineEdit>(hub, "txtQuarter")->setText(QStringLiteral("Q3"));

        // Each opening of the window runs `drive` on it, then closes it.
        int openings = 0;
        std::function<void(frmDeductor*)> drive;
        QTimer watch;
        watch.setInterval(5);
        // The window opens modally and blocks the caller, so a timer polling every 5 ms finds it
        // as the active modal widget, counts it, drives it and closes it.
        connect(&watch, &QTimer::timeout, [&] {
            auto* w = qobject_cast<frmDeductor*>(QApplication::activeModalWidget());
            if (!w || !w->isVisible())
                return;
            ++openings;
            if (drive)
                drive(w);
            w->close();
        });
        watch.start();

        // Closed unsaved: the prompt comes back at the next activation.
        hub->Activate();
        // One activation opens the window once and shows the prompt.
        QCOMPARE(openings, 1);
        QCOMPARE(st.fakes.messages.texts(), QStringList{"Please select new deductor type before proceeding"});
        // The TAN typed on the hub reaches the session before the window opens.
        QCOMPARE(st.s.g_DeductorTan, QStringLiteral("ABCD12345E"));

        // The writing checks ask for the type too and write nothing; the activation after the
        // window closes asks once more.
        child<QLineEdit>(hub, "txtRRRNo")->setText(QStringLiteral("123456789012345"));
        child<QPushButton>(hub, "cmdCreate")->click();
        // Create opens the window once, and the activation after it closes opens it again, making
        // three openings and three prompts in all.
        QCOMPARE(openings, 3);
        QCOMPARE(st.fakes.messages.texts(), QStringList(3, QStringLiteral("Please select new deductor type before proceeding")));

        // From here each opening saves a Company type, which also writes the filed row.
        drive = [](frmDeductor* w) {
            QTest::mouseClick(button(w, "cmdModify"), Qt::LeftButton);
            makeValid(w);
            choose(w, "cmbStatus", QStringLiteral("Company"));
            QTest::mouseClick(button(w, "cmdModify"), Qt::LeftButton);
        };
        hub->Activate();
        QCOMPARE(openings, 4);
        QCOMPARE(cell(st.db(), "Parameter", "Status"), QStringLiteral("K"));
        QCOMPARE(cell(st.db(), "RParameter", "TAN"), QStringLiteral("ABCD12345E"));
        QCOMPARE(st.s.g_DeductorStatus, QStringLiteral("K"));
        // After the save the hub's deductor label reads "Modified".
        QCOMPARE(hub->findChild<QLabel*>(QStringLiteral("lblDeductor"))->text(), QStringLiteral("Modified"));

        // Saved: no more prompts.
        const qsizetype shown = st.fakes.messages.shown.size();
        hub->Activate();
        QCOMPARE(openings, 4);
        QCOMPARE(st.fakes.messages.shown.size(), shown);

        // The hub's Deductor Details button opens the window as well.
        drive = nullptr;
        child<QPushButton>(hub, "cmdDeductor")->click();
        QCOMPARE(openings, 5);
        watch.stop();
        // The hub is deleted before the registry is cleared again.
        delete hub.data();
        HubWindows::clear();
    }
};

// RunOnTwoScreens runs the test class under the two-screen setup that centredOnTheHubsScreen
// relies on.
int main(int argc, char** argv) { return RunOnTwoScreens<TstDeductorWindow>(argc, argv); }
#include "tst_deductorwindow.moc"
