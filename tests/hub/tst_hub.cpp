// The start-up pages and the correction hub, driven by object name on fixture databases.
#include "platform/DateBox.h"
#include "platform/WorkbookProgress.h"
#include "platform/Vb.h"
#include "hub/HubRouting.h"
#include "hub/HubWindows.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "hub/frmRMain.h"
#include "hub/frmSplash.h"
#include "Controls.h"
#include "Fakes.h"
#include "FixtureDb.h"
#include "Settle.h"
#include "TestHome.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>

using namespace mendora;
using namespace mendora::test;

namespace {

// The editor names RecordOpenings stubs out. routingByButton compares the recorded names with its
// expected list, so a window a routing row expects can only be recorded if its name is in this
// list.
const QStringList kAllWindows = {kFrmDeductor, kFrmChallanDetails, kFrmChallanDetailsFVU3, kFrmTrans, kFrmTransFVU3,
                                 kFrmPan, kFrmSalary, kFrmSalary1314, kFrmSalary1819};

// Registers a factory for every editor that records the name and opens nothing.
QStringList* RecordOpenings()
{
    // Static, so the lambdas can append to it after this function returns without capturing it. It
    // lives for the whole test run, so each call clears it, and the pointer returned stays valid.
    static QStringList opened;
    opened.clear();
    // Drops every factory registered before, including any from a fixture's constructor, so after
    // this call only the recording stubs answer the hub. Call it after the HubFixture is built.
    HubWindows::clear();
    for (const QString& name : kAllWindows)
        HubWindows::add(name, [name](Session&, QWidget*) -> QWidget* {
            opened.append(name);
            return nullptr;
        });
    return &opened;
}

// A hub on a fixture database of one statement.
struct HubFixture {
    // Members are built in declaration order: home, fakes and session first, then db, which takes
    // home and session. Moving db above them would hand it unbuilt objects.
    HubFixture(const QString& form, const QString& fy, const QString& quarter)
        : db(home, session, form, fy, quarter)
    {
        // Runs on the fixture's session before the hub exists, ahead of the tests that insert rows
        // into Salary.
        EnsureSalaryTable(session);
        hub = new frmRMain(session);
        // The hub's text boxes are filled directly. Routing, button captions and counts are
        // checked against these four values. oldDeductorTypeAsksOnEveryActivation expects this TAN
        // in the session when the deductor window opens.
        box(hub, "txtFormNo")->setText(form);
        box(hub, "txtTan")->setText(QStringLiteral("ABCD12345E"));
        box(hub, "txtFYear")->setText(fy);
        box(hub, "txtQuarter")->setText(quarter);
    }
    // hub is a QPointer. If the hub already deleted itself on close, data() is null and the delete
    // does nothing.
    ~HubFixture()
    {
        delete hub.data();
        // Factories registered by a test often capture its locals by reference. Clearing them here
        // keeps a later test from calling into a destroyed frame.
        HubWindows::clear();
    }
    // Looks a widget up by object name and returns null when none matches. Callers dereference the
    // result at once, so a renamed widget stops the test with a crash rather than a failed check.
    template <typename T = QWidget> T* child(const QString& name) { return hub->findChild<T*>(name); }
    QString label(const QString& name) { return child<QLabel>(name)->text(); }
    void click(const QString& name) { child<QPushButton>(name)->click(); }

    TestHome home;
    FakeServices fakes;
    Session session;
    FixtureDb db;
    // Guarded pointer, so code that closes the hub can check whether the hub has gone.
    QPointer<frmRMain> hub;
};

// The hub of a 24Q Q4 statement whose deductor is of type O: `prompts` counts the Deductor Details
// its type prompt opens (none shows); its modeless salary editor is a plain window; its challan
// window a modal one that closes as soon as it shows. `opened` lists the prompts and challan
// windows in their order.
struct SalaryBesideHub : HubFixture {
    // The Parameter row with Status O is what makes each activation open the deductor-type prompt.
    // The factories below are registered before show(), so the first activation already uses them.
    SalaryBesideHub() : HubFixture(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"))
    {
        db.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("O")}});
        HubWindows::add(kFrmDeductor, [this](Session&, QWidget*) -> QWidget* {
            // Only counts and records the prompt; nullptr means no deductor window appears.
            ++prompts;
            opened << QStringLiteral("prompt");
            return nullptr;
        });
        HubWindows::add(kFrmChallanDetailsFVU3, [this](Session&, QWidget* hub) -> QWidget* {
            opened << QStringLiteral("challan");
            // The dialog is parented to the hub. The zero-delay timer fires once the event loop
            // runs, so whoever shows or executes the dialog sees it accepted at once.
            auto* d = new QDialog(hub);
            QTimer::singleShot(0, d, &QDialog::accept);
            return d;
        });
        // The assignment stores the new top-level widget in the QPointer and also returns it to
        // the hub. It has no parent, so the destructor deletes it.
        HubWindows::add(kFrmSalary1819, [this](Session&, QWidget*) -> QWidget* { return salary = new QWidget; });
        // show() starts the first activation. ShowEditorFrame then brings up the editor buttons
        // that openSalary clicks.
        hub->show();
        hub->ShowEditorFrame();
    }
    // Null if the salary window was already destroyed, in which case nothing is deleted.
    ~SalaryBesideHub() { delete salary.data(); }

    // Once the first activation has asked, opens the salary window and makes it the active one.
    bool openSalary()
    {
        // Waits up to qWaitFor's default time for the first activation's prompt. Without this
        // wait, the click below could run before that activation.
        if (!QTest::qWaitFor([this] { return prompts == 1; }))
            return false;
        QTest::mouseClick(child<QPushButton>(QStringLiteral("cmdSalaryDetails")), Qt::LeftButton);
        // The click reached the factory only if the button was enabled for this 24Q Q4 statement.
        if (!salary)
            return false;
        salary->activateWindow();
        return QTest::qWaitForWindowActive(salary);
    }

    int prompts = 0;
    QStringList opened;
    QPointer<QWidget> salary;
};

} // namespace

// Each private slot is one test. A slot named with _data fills the rows its partner reads through
// QFETCH.
class TstHub : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void splashLeadsToHub()
    {
        TestHome home;
        FakeServices fakes;
        Session session;
        // Held in a QPointer so the check at the cmdProceed step can see the splash delete itself.
        QPointer<frmSplash> splash = new frmSplash(session);
        splash->show();
        auto* logo = splash->findChild<QFrame*>(QStringLiteral("fmLogo"));
        auto* disclaimer = splash->findChild<QFrame*>(QStringLiteral("fraDisclaimer"));
        QVERIFY(logo->isVisible());
        QVERIFY(!disclaimer->isVisible());

        // cmdProceed2 swaps the logo frame for the disclaimer frame inside the same splash.
        QTest::mouseClick(splash->findChild<QPushButton*>(QStringLiteral("cmdProceed2")), Qt::LeftButton);
        QVERIFY(!logo->isVisible());
        QVERIFY(disclaimer->isVisible());
        const QString text = splash->findChild<QLabel*>(QStringLiteral("lblDisclaimerText"))->text();
        QVERIFY(text.startsWith(QStringLiteral("Every  effort  has been made to incorporate all changes in Mendora which")));

        // cmdProceed ends the splash. QTRY waits for the deferred deletion, and the hub it leaves
        // behind is then found among the top-level widgets by object name.
        QTest::mouseClick(splash->findChild<QPushButton*>(QStringLiteral("cmdProceed")), Qt::LeftButton);
        QTRY_VERIFY(splash.isNull());
        frmRMain* hub = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("frmRMain"))
                hub = qobject_cast<frmRMain*>(w);
        QVERIFY(hub);
        QVERIFY(hub->isVisible());
        QCOMPARE(hub->windowTitle(), QStringLiteral("Correction Statement"));
        QVERIFY(!child<QWidget>(hub, "fmMain")->isVisible());
        QVERIFY(!child<QPushButton>(hub, "cmdDelete")->isVisible());
        QVERIFY(child<QPushButton>(hub, "CmdOrg")->isEnabled());
        // The date box starts at the fake clock's today, not the machine's date.
        QCOMPARE(child<DateBox>(hub, "mskDate")->date(), fakes.clock.today());
        QCOMPARE(child<QLabel>(hub, "lblVersion")->text(), QStringLiteral("Version: 3.73 "));
        QVERIFY(child<QCheckBox>(hub, "chkDownloadedFVU")->isChecked());
        QVERIFY(!child<QCheckBox>(hub, "chkDownloadedFVU")->isVisible());
        QVERIFY(!child<QCheckBox>(hub, "chkCancel")->isVisible());
        hub->close();
        // Passes once no top-level widget is left or the hub is at least hidden, whichever way the
        // close ends.
        QTRY_VERIFY(QApplication::topLevelWidgets().isEmpty() || !hub->isVisible());
    }

    // Counts come from the R tables. Here there are three challans in mode A, one in mode M, one
    // RTran row in mode D and one RParameter row. lblDedAdd stays empty because no RTran row is in
    // mode A.
    void countsOnFirstActivation()
    {
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        for (const char* p : {"1", "2", "3"})
            h.db.row(QStringLiteral("RChallan"), {{QStringLiteral("Period"), QString::fromLatin1(p)}, {QStringLiteral("vAvoMode"), QStringLiteral("A")}});
        h.db.row(QStringLiteral("RChallan"), {{QStringLiteral("Period"), QStringLiteral("4")}, {QStringLiteral("vAvoMode"), QStringLiteral("M")}});
        h.db.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 5}, {QStringLiteral("Mode"), QStringLiteral("D")}});
        h.db.row(QStringLiteral("RParameter"), {{QStringLiteral("Status"), QStringLiteral("A")}});
        h.hub->show();
        // QTRY because the counts are filled by the activation that show() sets off, not by show()
        // itself.
        QTRY_COMPARE(h.label(QStringLiteral("lblChlnAdded")), QStringLiteral("Added: 3"));
        QCOMPARE(h.label(QStringLiteral("lblChlnMOd")), QStringLiteral("Modified: 1"));
        QCOMPARE(h.label(QStringLiteral("lblDedDel")), QStringLiteral("Deleted: 1"));
        QCOMPARE(h.label(QStringLiteral("lblDeductor")), QStringLiteral("Modified"));
        QCOMPARE(h.label(QStringLiteral("lblDedAdd")), QString());

        // Corrections gone (as after a reset): the labels empty, the flag stays.
        h.db.sql(QStringLiteral("DELETE FROM RChallan")).sql(QStringLiteral("DELETE FROM RTran")).sql(QStringLiteral("DELETE FROM RParameter"));
        // Called directly, with no activation. A count of zero leaves a label empty rather than
        // showing "Added: 0".
        h.hub->RefreshChangeCounts();
        for (const QString& name : {QStringLiteral("lblChlnAdded"), QStringLiteral("lblChlnMOd"), QStringLiteral("lblDedDel"),
                                    QStringLiteral("lblDeductor")})
            QCOMPARE(h.label(name), QString());
    }

    void withoutDatabaseTheLabelsEmpty()
    {
        HubFixture h(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        h.db.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 5}, {QStringLiteral("Mode"), QStringLiteral("A")}});
        h.hub->RefreshChangeCounts();
        QCOMPARE(h.label(QStringLiteral("lblDedAdd")), QStringLiteral("Added: 1"));
        // With the work database closed, the recount blanks the label instead of keeping the
        // "Added: 1" found before.
        h.session.g_WorkDb.close();
        h.hub->RefreshChangeCounts();
        QCOMPARE(h.label(QStringLiteral("lblDedAdd")), QString());
    }

    void oldDeductorTypeAsksOnEveryActivation()
    {
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
        // A deductor type of O is the old kind that each activation asks about.
        h.db.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("O")}});
        int deductorOpened = 0;
        QString tanHandedOver;
        HubWindows::add(kFrmDeductor, [&](Session& s, QWidget*) -> QWidget* {
            ++deductorOpened;
            // Records the TAN in the session at the moment the window is asked for. It matches the
            // TAN typed into txtTan, so the hub copies the box into the session before opening.
            tanHandedOver = s.g_DeductorTan;
            return nullptr;
        });
        h.hub->show();
        QTRY_COMPARE(deductorOpened, 1);
        // Settle lets pending events run. Answering the message box must not count as a new
        // activation, so the counter stays at one.
        Settle();   // the answered message box does not bring another activation
        QCOMPARE(deductorOpened, 1);
        QCOMPARE(h.fakes.messages.shown.size(), 1);
        const RecordedMessage m = h.fakes.messages.shown.first();
        QCOMPARE(m.text, QStringLiteral("Please select new deductor type before proceeding"));
        QCOMPARE(m.title, QStringLiteral("Tallisk"));
        QCOMPARE(m.icon, MsgIcon::None);
        QCOMPARE(tanHandedOver, QStringLiteral("ABCD12345E"));

        // The next activation asks again; once a new type is saved it stops.
        h.hub->Activate();
        QCOMPARE(deductorOpened, 2);
        // Status K stands for a newly chosen type. After it, Activate neither opens the window nor
        // shows the message, so both stay at two.
        h.db.sql(QStringLiteral("UPDATE Parameter SET Status='K'"));
        h.hub->Activate();
        QCOMPARE(deductorOpened, 2);
        QCOMPARE(h.fakes.messages.shown.size(), 2);
    }

    // Coming back to the hub while a workbook is read (before its progress window shows, when the
    // window manager hands the hub the focus) runs no activation inside the reading: it follows once
    // the reading has ended and no window in front holds the user, once however often it was asked.
    void activationWaitsForTheReading_data()
    {
        // Each row reruns the same reading. The second row holds an application-modal dialog open
        // across the end of the reading.
        QTest::addColumn<bool>("windowInFront");
        QTest::newRow("nothing in front") << false;
        QTest::newRow("a window in front until after the reading") << true;
    }
    void activationWaitsForTheReading()
    {
        QFETCH(bool, windowInFront);
        SalaryBesideHub h;
        QVERIFY(h.openSalary());
        // A raw pointer is enough here: the fixture keeps the salary window alive until the test
        // returns.
        QWidget* salary = h.salary;
        h.db.sql(QStringLiteral("INSERT INTO Salary (SalRecNo, Mode) VALUES (1, 'A')"));

        // The progress window is parented to the salary window. The reading lasts as long as this
        // object lives, and reset() below ends it.
        auto reading = std::make_unique<WorkbookProgress>(salary, QStringLiteral("Reading the workbook..."));
        // Twice: work in the salary window (the click), then hand the hub the focus. Each pass
        // would owe an activation if no reading were under way.
        for (int k = 0; k < 2; ++k) {
            salary->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(salary));
            QTest::mouseClick(salary, Qt::LeftButton);
            h.hub->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(h.hub));
            Settle();
        }
        // No activation ran inside the reading. The prompt count is still the one from the start,
        // and the salary count is not filled yet.
        QCOMPARE(h.prompts, 1);
        QCOMPARE(h.label(QStringLiteral("LblSalAdd")), QString());

        QDialog front;
        // Application-modal, so while it is shown it is the window in front that holds the user.
        front.setWindowModality(Qt::ApplicationModal);
        if (windowInFront)
            front.show();
        // Ending the reading releases the owed activation, unless the front dialog is still up.
        reading.reset();
        Settle();
        if (windowInFront) {
            QCOMPARE(h.prompts, 1);
            QCOMPARE(h.label(QStringLiteral("LblSalAdd")), QString());
            front.hide();
        }
        // The owed activation runs once: the salary count appears and the prompt count rises by
        // exactly one, from 1 to 2, even though two were asked for.
        QTRY_COMPARE(h.label(QStringLiteral("LblSalAdd")), QStringLiteral("Added: 1"));
        Settle();
        QCOMPARE(h.prompts, 2);
    }

    void routingByButton_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("fy");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QStringList>("buttons");
        QTest::addColumn<QStringList>("windows");
        const QStringList salary = {QStringLiteral("cmdSalaryDetails")};
        const QStringList editors = {QStringLiteral("cmdChallan"), QStringLiteral("cmdDeductee")};
        // The three 24Q rows pick the salary editor by financial year: 2012-2013, 2017-2018 and
        // 2018-2019 each open a different window.
        QTest::newRow("24Q 2012 salary") << "24Q" << "2012-2013" << "Q4" << salary << QStringList{kFrmSalary};
        QTest::newRow("24Q 2017 salary") << "24Q" << "2017-2018" << "Q4" << salary << QStringList{kFrmSalary1314};
        QTest::newRow("24Q 2018 salary") << "24Q" << "2018-2019" << "Q4" << salary << QStringList{kFrmSalary1819};
        // The same two buttons open the older challan and deductee editors for 2009-2010 and the
        // FVU3 ones for 2010-2011.
        QTest::newRow("first year 2009") << "26Q" << "2009-2010" << "Q1" << editors << QStringList{kFrmChallanDetails, kFrmTrans};
        QTest::newRow("first year 2010") << "26Q" << "2010-2011" << "Q1" << editors << QStringList{kFrmChallanDetailsFVU3, kFrmTransFVU3};
        // On this 26Q statement the salary button shows "Reasons For Deduction", and both it and
        // cmdPan open the PAN editor. So the expected list holds kFrmPan twice.
        QTest::newRow("26Q reasons after PAN")
            << "26Q" << "2018-2019" << "Q2" << QStringList{QStringLiteral("cmdPan"), QStringLiteral("cmdSalaryDetails")}
            << QStringList{kFrmPan, kFrmPan};
        QTest::newRow("deductor") << "27EQ" << "2015-2016" << "Q1" << QStringList{QStringLiteral("cmdDeductor")} << QStringList{kFrmDeductor};
    }
    void routingByButton()
    {
        QFETCH(QString, form);
        QFETCH(QString, fy);
        QFETCH(QString, quarter);
        QFETCH(QStringList, buttons);
        QFETCH(QStringList, windows);
        HubFixture h(form, fy, quarter);
        // Called after the fixture is built, so the recording stubs replace whatever the fixture
        // registered.
        QStringList* opened = RecordOpenings();
        h.hub->show();
        h.hub->ShowEditorFrame();
        // ShowEditorFrame swaps the help frame for the frame holding the editor buttons.
        QVERIFY(child<QWidget>(h.hub, "fmMain")->isVisible());
        QVERIFY(!child<QWidget>(h.hub, "fmHelp")->isVisible());
        for (const QString& b : buttons) {
            // An editor only records an opening if its button is enabled, so each button is
            // checked first and named in the failure message.
            QVERIFY2(h.child<QPushButton>(b)->isEnabled(), qPrintable(b));
            QTest::mouseClick(h.child<QPushButton>(b), Qt::LeftButton);
        }
        // Compares order and count as well as names: each click must open exactly one window.
        QCOMPARE(*opened, windows);
    }

    void salaryButtonsFollowTheStatement()
    {
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q2"));
        h.hub->show();
        h.hub->ShowEditorFrame();
        // A 26Q of 2018-2019 Q2 relabels the salary button, turns reasons mode on in the session
        // and leaves cmdPanSalary disabled.
        QCOMPARE(child<QPushButton>(h.hub, "cmdSalaryDetails")->text(), QStringLiteral("Reasons For Deduction"));
        QVERIFY(child<QPushButton>(h.hub, "cmdSalaryDetails")->isEnabled());
        QVERIFY(!child<QPushButton>(h.hub, "cmdPanSalary")->isEnabled());
        QVERIFY(h.session.g_ReasonsMode);

        // A 24Q of an earlier quarter keeps the caption and disables both salary buttons.
        child<QLineEdit>(h.hub, "txtFormNo")->setText(QStringLiteral("24Q"));
        // ShowEditorFrame reads the boxes again. A 24Q outside Q4 keeps the earlier caption,
        // disables both salary buttons and turns reasons mode off.
        h.hub->ShowEditorFrame();
        QCOMPARE(child<QPushButton>(h.hub, "cmdSalaryDetails")->text(), QStringLiteral("Reasons For Deduction"));
        QVERIFY(!child<QPushButton>(h.hub, "cmdSalaryDetails")->isEnabled());
        QVERIFY(!child<QPushButton>(h.hub, "cmdPanSalary")->isEnabled());
        QVERIFY(!h.session.g_ReasonsMode);

        // The cancellation switch: checked disables the editors, unchecked on a 24Q Q4 brings the salary buttons.
        child<QLineEdit>(h.hub, "txtQuarter")->setText(QStringLiteral("Q4"));
        // click() toggles the check box even while it is hidden. Checked, it disables all six
        // editor buttons.
        child<QCheckBox>(h.hub, "chkCancel")->click();
        for (QPushButton* b : {child<QPushButton>(h.hub, "cmdDeductor"), child<QPushButton>(h.hub, "cmdDeductee"), child<QPushButton>(h.hub, "cmdChallan"), child<QPushButton>(h.hub, "cmdPan"), child<QPushButton>(h.hub, "cmdPanSalary"),
                               child<QPushButton>(h.hub, "cmdSalaryDetails")})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        // Unchecked with the form now 24Q and the quarter Q4, the caption becomes "Salary Details"
        // and all six buttons are enabled again.
        child<QCheckBox>(h.hub, "chkCancel")->click();
        QCOMPARE(child<QPushButton>(h.hub, "cmdSalaryDetails")->text(), QStringLiteral("Salary Details"));
        for (QPushButton* b : {child<QPushButton>(h.hub, "cmdDeductor"), child<QPushButton>(h.hub, "cmdDeductee"), child<QPushButton>(h.hub, "cmdChallan"), child<QPushButton>(h.hub, "cmdPan"), child<QPushButton>(h.hub, "cmdPanSalary"),
                               child<QPushButton>(h.hub, "cmdSalaryDetails")})
            QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
    }

    void modalEditorClosingRecounts()
    {
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q2"));
        HubWindows::add(kFrmTransFVU3, [&](Session& s, QWidget* hub) -> QWidget* {
            auto* d = new QDialog(hub);
            // The zero-delay timer fires inside the dialog's own event loop. That is where the
            // test checks the dialog is modal, writes an added deductee row and accepts it.
            QTimer::singleShot(0, d, [d, &s]() {
                QVERIFY(d->isModal() || d->windowModality() != Qt::NonModal);
                s.g_WorkDb.exec(QStringLiteral("INSERT INTO RTran (DocNo, Mode) VALUES (7, 'A')"));
                d->accept();
            });
            return d;
        });
        h.hub->show();
        h.hub->ShowEditorFrame();
        // Lets the first activation's recount finish while RTran is still empty.
        QTest::qWait(0);
        QCOMPARE(h.label(QStringLiteral("lblDedAdd")), QString());
        QTest::mouseClick(child<QPushButton>(h.hub, "cmdDeductee"), Qt::LeftButton);
        // Checked right after the click, without waiting. The recount follows the modal dialog's
        // close before the click returns.
        QCOMPARE(h.label(QStringLiteral("lblDedAdd")), QStringLiteral("Added: 1"));
    }

    void modelessEditorClosesBeforeTheHub()
    {
        HubFixture h(QStringLiteral("24Q"), QStringLiteral("2019-2020"), QStringLiteral("Q4"));
        int built = 0;
        QPointer<QWidget> salary;
        HubWindows::add(kFrmSalary1819, [&](Session&, QWidget*) -> QWidget* {
            ++built;
            // The salary widget has no parent. Its deletion when the hub closes is what the check
            // on the guarded pointer shows.
            salary = new QWidget;
            salary->setObjectName(kFrmSalary1819);
            return salary;
        });
        h.hub->show();
        h.hub->ShowEditorFrame();
        QTest::mouseClick(child<QPushButton>(h.hub, "cmdSalaryDetails"), Qt::LeftButton);
        QVERIFY(salary && salary->isVisible());
        // The salary editor is modeless: the hub stays enabled while it is open.
        QVERIFY(h.hub->isEnabled());   // the hub stays usable beside it
        QTest::mouseClick(child<QPushButton>(h.hub, "cmdSalaryDetails"), Qt::LeftButton);
        // A second click finds the open window and does not call the factory again.
        QCOMPARE(built, 1);           // the open one is brought forward

        // Coming back to the hub from the salary editor the user worked in is an activation: the
        // counts follow.
        salary->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(salary));
        // A click inside the salary window counts as work there. Coming back to the hub afterwards
        // is an activation, and it recounts the Salary row inserted next.
        QTest::mouseClick(salary, Qt::LeftButton);
        h.db.sql(QStringLiteral("INSERT INTO Salary (SalRecNo, Mode) VALUES (1, 'A')"));
        h.hub->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.hub));
        QTRY_COMPARE(h.label(QStringLiteral("LblSalAdd")), QStringLiteral("Added: 1"));

        QVERIFY(h.session.g_WorkDb.isOpen());
        // close() returns true. Closing the hub deletes the salary window and closes the work
        // database.
        QVERIFY(h.hub->close());
        QTRY_VERIFY(salary.isNull());
        QVERIFY(!h.session.g_WorkDb.isOpen());
        // The close stamped the database: a row holding only CorrectionsMadeDate.
        Database check;
        // Reopens the file through a separate connection, so what it reads was written to disk.
        QVERIFY(check.open(h.db.path()));
        const auto rows = check.rows(QStringLiteral("SELECT * FROM VersionInfo"));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(DateFromDb(rows.first().value(QStringLiteral("CorrectionsMadeDate"))), h.fakes.clock.today());
        // The stamp row leaves OrgRRRNo unset. The one VersionInfo row holds only the date from
        // the fake clock.
        QVERIFY(rows.first().value(QStringLiteral("OrgRRRNo")).isNull());
    }

    // A modeless window's end brings the user back to the hub: one activation, however it was
    // closed and whatever the window system activates afterwards.
    void modelessWindowClosingAsksOnce()
    {
        SalaryBesideHub h;
        QVERIFY(h.openSalary());
        h.db.sql(QStringLiteral("INSERT INTO Salary (SalRecNo, Mode) VALUES (1, 'A')"));

        // Closes through the window handle: no press or key reaches the widget, yet the closing
        // still counts as an end that activates the hub.
        h.salary->windowHandle()->close();   // the close box, with no press or key inside the window
        QTRY_COMPARE(h.label(QStringLiteral("LblSalAdd")), QStringLiteral("Added: 1"));
        h.hub->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.hub));
        Settle();
        // Two prompts: the first activation's, and one for the closing. Activating the hub again
        // afterwards adds none.
        QCOMPARE(h.prompts, 2);
    }

    // Back at the hub from a modeless window worked in, the type prompt owed comes before the
    // window a command of the hub opens, and the activation after that modal window asks once
    // more: whether the command comes before the hub's activation is handled (as a click on the
    // inactive hub does), after it, by its access key, or the hub is activated again while the
    // prompt stands.
    void promptBeforeAndAfterTheWindow_data()
    {
        QTest::addColumn<QString>("road");
        // The four roads differ in when the hub's command arrives relative to the activation that
        // owes the prompt.
        QTest::newRow("click before the activation is handled") << QStringLiteral("click");
        QTest::newRow("access key before the activation is handled") << QStringLiteral("access key");
        QTest::newRow("activation first") << QStringLiteral("activation first");
        QTest::newRow("activated again while the prompt stands") << QStringLiteral("again");
    }
    void promptBeforeAndAfterTheWindow()
    {
        QFETCH(QString, road);
        SalaryBesideHub h;
        QVERIFY(h.openSalary());
        // Drops the first activation's prompt so only this round's order is compared.
        h.opened.clear();
        // Work inside the salary window, so the coming activation owes a prompt.
        QTest::mouseClick(h.salary, Qt::LeftButton);
        if (road == QLatin1String("again"))
            h.fakes.messages.whileShown = [&h](const RecordedMessage&) {
                QApplication::setActiveWindow(h.salary);
                QApplication::setActiveWindow(h.hub);
                h.hub->Activate();
            };
        // The hub becomes the active window; what that owes runs once the events waiting have run.
        QApplication::setActiveWindow(h.hub);
        if (road == QLatin1String("activation first") || road == QLatin1String("again")) {
            // On these two roads the activation is handled first, so the prompt is the only
            // opening before the command.
            Settle();
            QCOMPARE(h.opened, QStringList{QStringLiteral("prompt")});
        }
        if (road == QLatin1String("access key")) {
            QTest::keyClick(h.hub, Qt::Key_A, Qt::AltModifier);
            // QTRY because Alt+A reaches the challan button's click only a little later.
            QTRY_VERIFY(h.opened.contains(QStringLiteral("challan")));   // the access key's click comes a moment later
        } else {
            QTest::mouseClick(h.child<QPushButton>(QStringLiteral("cmdChallan")), Qt::LeftButton);
        }
        Settle();
        // On every road: the owed prompt, then the modal challan window, then one more prompt from
        // the activation after that window closes.
        QCOMPARE(h.opened, (QStringList{QStringLiteral("prompt"), QStringLiteral("challan"), QStringLiteral("prompt")}));
    }

    // Switching windows is no work in the window left: a modifier pressed alone there (the Alt of
    // Alt+Tab, whose Tab the window manager takes) owes no prompt on coming back to the hub; a key
    // that types does.
    void modifierAloneIsNoWork_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("prompts");
        // A lone modifier keeps the count at the initial prompt, 1. A letter counts as work and
        // makes it 2.
        QTest::newRow("Alt") << int(Qt::Key_Alt) << 1;
        QTest::newRow("Shift") << int(Qt::Key_Shift) << 1;
        QTest::newRow("Ctrl") << int(Qt::Key_Control) << 1;
        QTest::newRow("a letter") << int(Qt::Key_K) << 2;
    }
    void modifierAloneIsNoWork()
    {
        QFETCH(int, key);
        QFETCH(int, prompts);
        SalaryBesideHub h;
        QVERIFY(h.openSalary());
        // Press and release go to the salary window as a pair, as a user's key would.
        QTest::keyPress(h.salary, Qt::Key(key));
        QTest::keyRelease(h.salary, Qt::Key(key));
        h.hub->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.hub));
        Settle();
        QCOMPARE(h.prompts, prompts);
    }

    void createCallsTheWriterOfTheYear_data()
    {
        QTest::addColumn<QString>("fy");
        QTest::addColumn<int>("batches");
        QTest::addColumn<QString>("writer");
        QTest::addColumn<bool>("windowShown");
        // The 2009-2010 row uses the older writer and the 2010-2011 row the FVU3 one. The
        // 2023-2024 row writes no batches, and no window follows.
        QTest::newRow("2009 older writer") << "2009-2010" << 2 << kFrmCreateFile << true;
        QTest::newRow("2010 current writer") << "2010-2011" << 1 << kFrmCreateFileFVU3 << true;
        QTest::newRow("nothing written") << "2023-2024" << 0 << kFrmCreateFileFVU3 << false;
    }
    void createCallsTheWriterOfTheYear()
    {
        QFETCH(QString, fy);
        QFETCH(int, batches);
        QFETCH(QString, writer);
        QFETCH(bool, windowShown);
        HubFixture h(QStringLiteral("26Q"), fy, QStringLiteral("Q1"));
        // The Parameter row carries Status A and a TAN registration number.
        h.db.row(QStringLiteral("Parameter"), {{QStringLiteral("Status"), QStringLiteral("A")}, {QStringLiteral("TANRegNo"), QStringLiteral("ABCDE1234F")}});
        QStringList calls;
        QPointer<QWidget> window;
        // Both writers register a write step and a window. Whichever writer the hub picks for the
        // year is recorded.
        for (const QString& name : {kFrmCreateFile, kFrmCreateFileFVU3}) {
            HubWindows::addCreateFile(name, [&calls, name, batches](Session& s) {
                // Records the writer's name with the PRN the hub put in the session, and sets the
                // batch count the hub reads back.
                calls.append(name + QLatin1Char(' ') + s.g_RRRNo);
                s.g_BatchCount = batches;
            });
            HubWindows::add(name, [&window, name](Session&, QWidget*) -> QWidget* {
                window = new QWidget;
                window->setObjectName(name);
                return window;
            });
        }
        h.hub->show();
        h.hub->ShowEditorFrame();

        // The first check keeps the writer from running and puts the focus on the PRN box.
        h.hub->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.hub));
        // With the PRN box empty, the hub shows its message, runs no writer and moves focus to
        // txtRRRNo.
        QTest::mouseClick(child<QPushButton>(h.hub, "cmdCreate"), Qt::LeftButton);
        QVERIFY(calls.isEmpty());
        QCOMPARE(h.fakes.messages.texts(), QStringList{QStringLiteral("PRN No cannot be Empty")});
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit>(h.hub, "txtRRRNo"));

        QTest::keyClicks(child<QLineEdit>(h.hub, "txtRRRNo"), QStringLiteral("111"));
        QTest::mouseClick(child<QPushButton>(h.hub, "cmdCreate"), Qt::LeftButton);
        // Exactly one writer ran, the one for the year, with the typed PRN, e.g. "… 111".
        QCOMPARE(calls, QStringList{writer + QStringLiteral(" 111")});
        // In these rows the window appears only when the writer reported a non-zero batch count.
        QCOMPARE(!window.isNull(), windowShown);
        if (window) {
            QCOMPARE(window->objectName(), writer);
            QVERIFY(window->isVisible());
            // The window has no parent, so the test deletes it.
            delete window.data();
        }
    }

    void oldVersionDisablesOpening()
    {
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q2"));
        // The version page address comes from settings. The fake network answers with a body
        // holding 3.74, while the hub's version label shows 3.73.
        h.fakes.settings.setValue(QStringLiteral("Network/VersionPage"), QStringLiteral("http://127.0.0.1:9/MendoraVer.htm"));
        h.fakes.network.reply.ok = true;
        h.fakes.network.reply.body = "<html><body>3.74</body></html>";
        // "#" is the label's text before any check has run.
        QCOMPARE(child<QLabel>(h.hub, "lblUpgradeDetails")->text(), QStringLiteral("#"));
        h.hub->show();
        // The check runs after show(), so the test waits for its message.
        QTRY_COMPARE(h.fakes.messages.shown.size(), 1);
        const RecordedMessage m = h.fakes.messages.shown.first();
        QCOMPARE(m.text, QStringLiteral("Your are using old version! Upgrade the version before creating vAvo correction statement"));
        QCOMPARE(m.icon, MsgIcon::Critical);
        QCOMPARE(m.title, QStringLiteral("Tallisk"));
        // An old version disables CmdOrg and shows the upgrade notice.
        QVERIFY(!child<QPushButton>(h.hub, "CmdOrg")->isEnabled());
        QVERIFY(child<QLabel>(h.hub, "lblUpgradeDetails")->isVisible());
        QCOMPARE(child<QLabel>(h.hub, "lblUpgradeDetails")->text(), QStringLiteral(" You are using Old Version ! \r\n   Please download 3.74"));
        // Exactly one request, to the configured address.
        QCOMPARE(h.fakes.network.requested, QStringList{QStringLiteral("http://127.0.0.1:9/MendoraVer.htm")});

        // A later check that finds the version current hides the notice; "<<" stays disabled.
        h.fakes.network.reply.body = "3.73";
        // Activate runs the check again. A current version hides the notice, leaves CmdOrg
        // disabled and shows no new message.
        h.hub->Activate();
        QTRY_VERIFY(!child<QLabel>(h.hub, "lblUpgradeDetails")->isVisible());
        QVERIFY(!child<QPushButton>(h.hub, "CmdOrg")->isEnabled());
        QCOMPARE(h.fakes.messages.shown.size(), 1);
    }

    void retryHintAndOfflineDoNotDisableOpening_data()
    {
        QTest::addColumn<bool>("timedOut");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("notice");
        // A time-out shows the retry hint, and no connection shows the offline notice. Neither row
        // answers with a version the hub acts on.
        QTest::newRow("time-out") << true << true << "\r\nPlease try again!";
        QTest::newRow("offline") << false << false << "Unable to connect to Internet";
    }
    void retryHintAndOfflineDoNotDisableOpening()
    {
        QFETCH(bool, timedOut);
        QFETCH(bool, connected);
        QFETCH(QString, notice);
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q2"));
        h.fakes.settings.setValue(QStringLiteral("Network/VersionPage"), QStringLiteral("http://127.0.0.1:9/MendoraVer.htm"));
        // ok is the opposite of timedOut, so the time-out row fails its reply and the offline
        // row's reply is never used.
        h.fakes.network.reply.ok = !timedOut;
        h.fakes.network.reply.timedOut = timedOut;
        h.fakes.network.reply.body = "3.74";
        h.fakes.network.connected = connected;
        h.hub->show();
        QTRY_COMPARE(child<QLabel>(h.hub, "lblUpgradeDetails")->text(), notice);
        QVERIFY(child<QLabel>(h.hub, "lblUpgradeDetails")->isVisible());
        // Neither outcome disables opening or shows a message box.
        QVERIFY(child<QPushButton>(h.hub, "CmdOrg")->isEnabled());
        QVERIFY(h.fakes.messages.shown.isEmpty());
    }

    // With MENDORA_GRAB_DIR set, saves pictures of the hub (for looking at it on a real display).
    void grabPictures()
    {
        const QString dir = qEnvironmentVariable("MENDORA_GRAB_DIR");
        // Skipped unless the variable names a directory.
        if (dir.isEmpty())
            QSKIP("MENDORA_GRAB_DIR not set");
        HubFixture h(QStringLiteral("24Q"), QStringLiteral("2018-2019"), QStringLiteral("Q4"));
        child<QPlainTextEdit>(h.hub, "txtCoName")->setPlainText(QStringLiteral("Acme Engineering Private Limited"));
        child<QLineEdit>(h.hub, "txtOrgFVU")->setText(QStringLiteral("/home/user/statements/ABCD12345E_24Q_Q4.tds"));
        child<QLineEdit>(h.hub, "txtRRRNo")->setText(QStringLiteral("123456789012345"));
        h.db.row(QStringLiteral("RChallan"), {{QStringLiteral("Period"), QStringLiteral("1")}, {QStringLiteral("vAvoMode"), QStringLiteral("A")}});
        h.db.row(QStringLiteral("RChallan"), {{QStringLiteral("Period"), QStringLiteral("2")}, {QStringLiteral("vAvoMode"), QStringLiteral("M")}});
        for (int i = 0; i < 3; ++i)
            h.db.row(QStringLiteral("RTran"), {{QStringLiteral("DocNo"), 10 + i}, {QStringLiteral("Mode"), QStringLiteral("AUD").mid(i, 1)}});
        h.db.row(QStringLiteral("RParameter"), {{QStringLiteral("Status"), QStringLiteral("A")}});
        h.db.sql(QStringLiteral("INSERT INTO Salary (SalRecNo, Mode, NewPan) VALUES (1, 'A', 'ABCDE1234F'), (2, 'D', NULL)"));
        h.db.row(QStringLiteral("Tran"), {{QStringLiteral("DocNo"), 30}, {QStringLiteral("PartyRef"), QStringLiteral("ABCDE1234F")}});
        h.hub->show();
        QVERIFY(QTest::qWaitForWindowExposed(h.hub));
        QTest::qWait(200);
        // The first picture is taken before ShowEditorFrame.
        QVERIFY(h.hub->grab().save(dir + QStringLiteral("/hub-empty.png")));
        h.hub->ShowEditorFrame();
        h.hub->RefreshChangeCounts();
        // Applies a retry-hint outcome directly, without any network check.
        h.hub->ApplyVersionResult({VersionOutcome::RetryHint, QStringLiteral("\r\nPlease try again!")});
        QTest::qWait(200);
        QVERIFY(h.hub->grab().save(dir + QStringLiteral("/hub-statement.png")));
        child<QLineEdit>(h.hub, "txtFormNo")->setText(QStringLiteral("26Q"));
        h.hub->ShowEditorFrame();
        // Applies the outcome of comparing the two version strings, after switching the form to
        // 26Q.
        h.hub->ApplyVersionResult(CompareWithVersionPage(QStringLiteral("3.73"), QStringLiteral("3.80")));
        QTest::qWait(200);
        QVERIFY(h.hub->grab().save(dir + QStringLiteral("/hub-26q-old.png")));
    }

    void prnBoxesTakeDigitsOnly()
    {
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q2"));
        h.hub->show();
        for (QLineEdit* box : {child<QLineEdit>(h.hub, "txtRRRNo"), child<QLineEdit>(h.hub, "txtPrevRRRNo")}) {
            box->setFocus();
            // Only digits get through: "12a. -34" leaves "1234".
            QTest::keyClicks(box, QStringLiteral("12a. -34"));
            QCOMPARE(box->text(), QStringLiteral("1234"));
            QTest::keyClick(box, Qt::Key_Backspace);
            QCOMPARE(box->text(), QStringLiteral("123"));
            // The box holds at most 15 characters. After "123" only the first 12 of the 14 typed
            // digits fit, giving "123456789012345".
            QTest::keyClicks(box, QStringLiteral("45678901234567"));
            QCOMPARE(box->text(), QStringLiteral("123456789012345"));
        }
    }

    void helpBlogAndStatusLinks()
    {
        HubFixture h(QStringLiteral("26Q"), QStringLiteral("2018-2019"), QStringLiteral("Q2"));
        h.fakes.settings.setValue(QStringLiteral("Network/Blog"), QStringLiteral("https://blog.example.test/"));
        h.hub->show();
        // A left click opens the local help file through the fake desktop and leaves the PRN box
        // empty.
        QTest::mouseClick(child<QPushButton>(h.hub, "cmdHelp"), Qt::LeftButton);
        QCOMPARE(h.fakes.desktop.opened, QStringList{h.home.file(QStringLiteral("help/RConcepts.html"))});
        QVERIFY(child<QLineEdit>(h.hub, "txtRRRNo")->text().isEmpty());

        // A right press on the help button fills the PRN box with 15 characters.
        QTest::mousePress(child<QPushButton>(h.hub, "cmdHelp"), Qt::RightButton);
        QCOMPARE(child<QLineEdit>(h.hub, "txtRRRNo")->text().size(), 15);

        h.hub->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(h.hub));
        // Escape on the active hub opens the blog address from settings.
        QTest::keyClick(h.hub, Qt::Key_Escape);
        QCOMPARE(h.fakes.desktop.urls, QStringList{QStringLiteral("https://blog.example.test/")});

        // Clicking Label5 opens a second address. Both links open without a message box.
        QTest::mouseClick(child<QLabel>(h.hub, "Label5"), Qt::LeftButton);
        QCOMPARE(h.fakes.desktop.urls.size(), 2);
        QVERIFY(h.fakes.desktop.urls.last().endsWith(QStringLiteral("/TIN/JSP/tds/linktoUnAuthorizedInput.jsp")));
        QVERIFY(h.fakes.messages.shown.isEmpty());
    }
};

// QTEST_MAIN creates the application object and runs every private slot of TstHub in declaration
// order.
QTEST_MAIN(TstHub)
#include "tst_hub.moc"
