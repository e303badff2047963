// The wizard's first window offscreen: its load (with the short-date check through the Locale
// stand-in), the exclusive correction boxes, the main path through Next, the statement file
// choice, the challan and deductee pages, Verify and the closing page, and the ways the wizard
// ends without ending anything else.
#include "Controls.h"
#include "Fakes.h"
#include "FvuFixture.h"
#include "ProgressWatch.h"
#include "RefusingFiles.h"
#include "Settle.h"
#include "TestHome.h"
#include "WorkbookFiles.h"
#include "platform/MultiLineBox.h"
#include "platform/WorkbookWriter.h"
#include "wizard/frmWelcome.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTreeView>
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

// Registers LoadOutcome with Qt's meta-type system so that QTest::addColumn<LoadOutcome> and
// QFETCH in the data-driven load test can hold and hand out its values.
Q_DECLARE_METATYPE(mendora::LoadOutcome)

namespace {

// Sends a real left click to the named button, so the press goes through the widget's own signals
// just as a user's click would.
void Press(QWidget* w, const char* name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }
// Clicks at (4, 4), near the top-left where the box draws its mark, rather than at the widget's
// centre, which on a box wider than its text need not land on a spot that toggles it.
void Tick(QWidget* w, const char* name) { QTest::mouseClick(child<QCheckBox>(w, name), Qt::LeftButton, {}, QPoint(4, 4)); }
// Reads the box's state directly, without sending any event.
bool Ticked(QWidget* w, const char* name) { return child<QCheckBox>(w, name)->isChecked(); }
// The page in front of the window's page stack.
bool InView(QWidget* w, const char* name)
{
    QWidget* page = child<QWidget>(w, name);
    // The walk stops at w, so the window's own visibility is not counted; a widget on a
    // QStackedWidget page that is not current has that page hidden as an ancestor and fails here.
    for (QWidget* p = page; p && p != w; p = p->parentWidget())
        if (!shown(p))
            return false;
    // Every widget between the named one and the window was shown.
    return true;
}

// Each test builds its own, so no files, services or wizard state pass from one test to the next;
// members are built in declaration order (home, fakes, state) and destroyed in reverse.
struct Wizard {
    // The default day lies in July, which the window maps to the first quarter, as
    // loadWithDayFirstFormat checks.
    explicit Wizard(const QDate& today = QDate(2026, 7, 10))
    {
        // The window takes its date from z.fakes.clock, so this decides which quarter, if any, it
        // preselects.
        fakes.clock.current = QDateTime(today, QTime(9, 0));
    }
    TestHome home{false};
    FakeServices fakes;
    WizardState state;
};

} // namespace

// Each private slot is one test case; QTEST_MAIN runs them in order, and a slot ending in _data
// feeds its rows to the slot of the same name.
class TstWelcomeWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void loadWithDayFirstFormat()
    {
        Wizard z;
        frmWelcome w(z.state);
        // Checked before show(): the load runs while the window is being built, so its outcome,
        // the messages and g_WizDayFirst are already settled here.
        QCOMPARE(w.loadOutcome(), LoadOutcome::Complete);
        QVERIFY(!w.ended());
        QVERIFY(z.fakes.messages.shown.isEmpty());
        QVERIFY(z.state.g_WizDayFirst);
        QCOMPARE(w.windowTitle(), QStringLiteral("Step 1 of 4"));
        QCOMPARE(text(&w, "cmbTdsCode"), QStringLiteral("Form 26Q"));
        QCOMPARE(text(&w, "CmbFinYear"), QStringLiteral("2005-2006"));
        QCOMPARE(text(&w, "txtAY"), QStringLiteral("2006-07"));
        QCOMPARE(text(&w, "cmbStatus"), QStringLiteral("Others"));
        QCOMPARE(text(&w, "cmbQtr"), QStringLiteral("Q1"));   // July
        QVERIFY(shown(&w, "lblQtr") && shown(&w, "cmbQtr"));
        // Verify is hidden on the first page; it appears once Next reaches the challan page, as
        // mainPath checks.
        QVERIFY(!shown(&w, "cmdRead"));
        QVERIFY(text(&w, "lblVersion").startsWith(QStringLiteral("Version: ")));
        QVERIFY(text(&w, "lblDetails(1)").startsWith(QStringLiteral("2. Values will be read from Row No 2 .")));
        // InView is only asked after show(), so its answer reflects which page of the stack is
        // current.
        w.show();
        QVERIFY(InView(&w, "fmMain"));
        QVERIFY(!InView(&w, "fmC2") && !InView(&w, "txtFileName"));
        // It fits a 1280 x 720 screen with its title bar.
        QVERIFY2(w.width() <= 1280 && w.height() <= 690, qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
    }

    void quarterByMonth()
    {
        Wizard z(QDate(2026, 10, 2));
        frmWelcome w(z.state);
        // Index -1 means no quarter is chosen at all, which is stricter than checking for empty
        // text.
        QCOMPARE(child<QComboBox>(&w, "cmbQtr")->currentIndex(), -1);
        // A second Wizard with its own clock, set in January, where the window picks Q3.
        Wizard jan(QDate(2027, 1, 31));
        frmWelcome w2(jan.state);
        QCOMPARE(text(&w2, "cmbQtr"), QStringLiteral("Q3"));
    }

    // A format that fails: the question, and the answer's outcome. The format is changed only
    // through the Locale stand-in, and an ending closes the wizard's window alone.
    void loadWithOtherFormats_data()
    {
        QTest::addColumn<QString>("format");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<LoadOutcome>("outcome");
        QTest::addColumn<QString>("formatAfter");
        // Traced by row: M/d/yyyy ends the wizard whatever the answer, and only Yes rewrites the
        // format; dd-MM-yyyy with No merely stops the load and leaves the window open; Yes in
        // either case sets dd/MM/yyyy and ends.
        QTest::newRow("M/d/yyyy, No") << "M/d/yyyy" << false << LoadOutcome::WizardEnds << "M/d/yyyy";
        QTest::newRow("M/d/yyyy, Yes") << "M/d/yyyy" << true << LoadOutcome::WizardEnds << "dd/MM/yyyy";
        QTest::newRow("dd-MM-yyyy, No") << "dd-MM-yyyy" << false << LoadOutcome::Stopped << "dd-MM-yyyy";
        QTest::newRow("dd-MM-yyyy, Yes") << "dd-MM-yyyy" << true << LoadOutcome::WizardEnds << "dd/MM/yyyy";
    }
    void loadWithOtherFormats()
    {
        QFETCH(QString, format);
        QFETCH(bool, yes);
        QFETCH(LoadOutcome, outcome);
        QFETCH(QString, formatAfter);
        Wizard z(QDate(2026, 3, 5));
        // Set before construction, because the load that reads the format runs while the window is
        // being built.
        z.fakes.locale.format = format;
        // The answer is queued before the window exists, since its question is asked during
        // construction.
        z.fakes.messages.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        frmWelcome w(z.state);
        QCOMPARE(w.loadOutcome(), outcome);
        // The window counts as ended for exactly the WizardEnds outcome.
        QCOMPARE(w.ended(), outcome == LoadOutcome::WizardEnds);
        QCOMPARE(z.fakes.locale.format, formatAfter);
        QVERIFY(z.state.g_WizDayFirst);
        // A stopped load leaves the page half-filled; the status box still shows its default.
        if (outcome == LoadOutcome::Stopped) {
            // The page stays without its form, quarter and year entries.
            QCOMPARE(child<QComboBox>(&w, "cmbTdsCode")->count(), 0);
            QCOMPARE(child<QComboBox>(&w, "CmbFinYear")->count(), 0);
            QCOMPARE(text(&w, "cmbStatus"), QStringLiteral("Others"));
            QVERIFY(text(&w, "lblDetails(0)").isEmpty());
        }
    }

    // C1, C2 and C3 exclude one another, while C5, Y and C9 sit beside any of them. Trace: C1 then
    // C5 then C2 leaves C2 and C5; C3 then drops C2; Y and C9 join C3.
    void exclusiveChoice()
    {
        Wizard z;
        frmWelcome w(z.state);
        w.show();
        Tick(&w, "chkC1");
        Tick(&w, "chkC5");
        Tick(&w, "ChkC2");
        QVERIFY(!Ticked(&w, "chkC1") && Ticked(&w, "ChkC2") && Ticked(&w, "chkC5"));
        Tick(&w, "chkC3");
        QVERIFY(!Ticked(&w, "ChkC2") && Ticked(&w, "chkC3"));
        Tick(&w, "chkY");
        Tick(&w, "chkC9");
        QVERIFY(Ticked(&w, "chkC3") && Ticked(&w, "chkY") && Ticked(&w, "chkC9"));
        // Clearing C3 neither restores an earlier choice nor touches C5.
        Tick(&w, "chkC3");   // unticking changes nothing else
        QVERIFY(!Ticked(&w, "chkC3") && !Ticked(&w, "chkC1") && !Ticked(&w, "ChkC2") && Ticked(&w, "chkC5"));
    }

    // The main path: C3 and C5, the challan page, the regular file and a correction file chosen,
    // a challan's values, its deductees, Verify, the closing page and Create.
    void mainPath()
    {
        Wizard z;
        // Each DeducteeRecord follows the challan it belongs to: two under the first challan, none
        // under the second and one under the third, which the deductee counts below rely on.
        const QString regular = WriteFvu(z.home.file(QStringLiteral("regular.fvu")),
                                         RegularFile(Batch(), {ChallanRecord(3, 1, "05042005", "1500.00"),
                                                               DeducteeRecord(4, 1, "ABCPK1234L", "KUMAR"),
                                                               DeducteeRecord(5, 2, "ABCPR5678M", "RANI"),
                                                               ChallanRecord(6, 2, "30062005", "0.00"),
                                                               ChallanRecord(7, 3, "15052005", "99.50"),
                                                               DeducteeRecord(8, 1, "ABCPZ0001Z", "ZED")}));
        const QString correction = WriteFvu(z.home.file(QStringLiteral("correction.fvu")),
                                            CorrectionFile(kTan0, {Correction(QStringLiteral("C2"), kTan0, kTan1)}));
        frmWelcome w(z.state);
        w.show();

        // Next with nothing ticked warns and stays on the main page.
        Press(&w, "cmdNext");
        QCOMPARE(z.fakes.messages.texts(), QStringList{"Please select one option and try again"});
        QCOMPARE(z.fakes.messages.shown[0].icon, MsgIcon::Warning);
        QVERIFY(InView(&w, "fmMain"));

        Tick(&w, "chkC3");
        Tick(&w, "chkC5");
        // C3 with C5 leads to the challan page with both the deductee button and Verify; with C5
        // alone the deductee button stays hidden, as nextChoices shows.
        Press(&w, "cmdNext");
        QVERIFY(InView(&w, "fmC2") && !InView(&w, "fmMain") && !InView(&w, "fmC3"));
        QVERIFY(shown(&w, "cmdModifyDed"));
        QVERIFY(shown(&w, "cmdRead"));

        // Deductees of no challan.
        z.fakes.messages.shown.clear();
        // No challan is current yet, so the request is refused without an icon and the deductee
        // page stays closed.
        Press(&w, "cmdModifyDed");
        QCOMPARE(z.fakes.messages.texts(), QStringList{"Please select one challan and try again"});
        QCOMPARE(z.fakes.messages.shown[0].icon, MsgIcon::None);
        QVERIFY(!InView(&w, "fmC3"));

        // The dialog answer is queued before the press, so the file dialog returns this path at
        // once; filters records the filter it was asked to use.
        z.fakes.dialogs.results.enqueue(regular);
        Press(&w, "CmdOrg");
        QCOMPARE(z.fakes.dialogs.filters.last(), QStringLiteral("FVU File(*.fvu)"));
        QCOMPARE(text(&w, "txtOrgFVU"), regular);
        // Picking a statement holds Next back until a Verify passes.
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        QVERIFY(shown(&w, "lblRegular"));
        QCOMPARE(text(&w, "lblRegular"), QStringLiteral("200506,26Q,Q1,BLRA00001A, ACME TRADERS"));
        {
            // A deductor name of 75 characters shows whole in the summary.
            auto* summary = child<QLabel>(&w, "lblRegular");
            // The summary is swapped for the widest case and then restored, so the later checks
            // see the real file's summary.
            const QString before = summary->text();
            summary->setText(QStringLiteral("200506,27EQ,Q4,WWWW99999W, ")
                             + QStringLiteral("ACME TRADING AND MANUFACTURING COMPANY OF GREATER BANGALORE PRIVATE LTD").leftJustified(75, u'X'));
            QVERIFY2(summary->width() >= summary->sizeHint().width(),
                     qPrintable(QStringLiteral("%1 < %2").arg(summary->width()).arg(summary->sizeHint().width())));
            summary->setText(before);
        }
        // The three challan records give three rows; setting the current row below fills the
        // detail boxes from that challan.
        QCOMPARE(w.challanRows(), 3);
        auto* challans = child<QTreeView>(&w, "lstWizChallan");
        QVERIFY(!challans->isColumnHidden(3) && challans->isColumnHidden(4));
        challans->setCurrentIndex(challans->model()->index(0, 0));
        QCOMPARE(text(&w, "txtChallanNo"), QStringLiteral("CH1"));
        QCOMPARE(text(&w, "txtBsrCode"), QStringLiteral("0510308"));
        QCOMPARE(text(&w, "MskDepo"), QStringLiteral("05/04/2005"));
        QCOMPARE(text(&w, "txtTds"), QStringLiteral("1000.00"));
        QCOMPARE(text(&w, "txtchequeNo"), QStringLiteral("445566"));
        QVERIFY(text(&w, "Text20").isEmpty());

        // With the first challan current, its deductee page covers the challan controls and lists
        // its two deductees.
        Press(&w, "cmdModifyDed");
        QVERIFY(InView(&w, "fmC3") && !InView(&w, "Command1"));
        QCOMPARE(w.deducteeRows(), 2);
        QCOMPARE(w.deducteeRow(1).value(2), QStringLiteral("RANI"));
        for (const char* name : {"txtCo", "Text12"}) {
            // A name of 75 characters shows whole.
            auto* box = child<MultiLineBox>(&w, name);
            const QString before = box->text();
            box->setText(QStringLiteral("M/S BHARATIYA SAMPLE TRADERS AND CONSTRUCTION COMPANY PRIVATE LIMITED UNITS"));
            // A scroll bar maximum of 0 means the whole text fits without scrolling.
            QCOMPARE(box->verticalScrollBar()->maximum(), 0);
            box->setText(before);
        }
        // Command6 leaves the deductee page; choosing the third challan then lists only its one
        // deductee.
        Press(&w, "Command6");
        QVERIFY(!InView(&w, "fmC3") && InView(&w, "Command1"));
        challans->setCurrentIndex(challans->model()->index(2, 0));
        Press(&w, "cmdModifyDed");
        QCOMPARE(w.deducteeRows(), 1);
        QCOMPARE(w.deducteeRow(0).value(1), QStringLiteral("ABCPZ0001Z"));
        Press(&w, "Command6");

        z.fakes.dialogs.results.enqueue(correction);
        Press(&w, "CmdRev1");
        QCOMPARE(text(&w, "txtRevFVU1"), correction);

        z.fakes.messages.shown.clear();
        // Verify with the regular file and one correction passes; the count of 2 is the regular
        // file plus one revised file.
        Press(&w, "cmdRead");
        QCOMPARE(z.fakes.messages.texts(), QStringList{"Verified OK"});
        QVERIFY(ownEnabled(&w, "cmdNext"));
        QVERIFY(shown(&w, "ShapeGreen") && !shown(&w, "ShapeYellow"));
        QVERIFY(shown(&w, "lblRevised1") && !shown(&w, "lblRevised2"));
        QCOMPARE(z.state.g_StatementPath, regular);
        QCOMPARE(z.state.g_RevisedPath[0], correction);
        QCOMPARE(z.state.g_StatementFileCount, 2);
        // After a passing Verify the focus moves to Next, so Enter carries on.
        QCOMPARE(w.focusWidget(), child<QWidget>(&w, "cmdNext"));

        // Choosing a file again waits for another Verify, and puts the lamps out.
        z.fakes.dialogs.results.enqueue(correction);
        // The same correction file put in the second slot makes Verify fail, naming that slot, and
        // Next stays off.
        Press(&w, "CmdRev2");
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        QVERIFY(!shown(&w, "ShapeGreen"));
        Press(&w, "cmdRead");
        QCOMPARE(z.fakes.messages.texts().last(), QStringLiteral("Can't import. Problem exists in Revised FVU file 2. Pls select Valid fvu files"));
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        // With the second slot emptied, Verify passes again on the regular file and the first
        // correction.
        setText(&w, "txtRevFVU2", QString());
        Press(&w, "cmdRead");
        QVERIFY(ownEnabled(&w, "cmdNext"));

        // From the verified challan page Next reaches the closing page, where the Cancel button is
        // relabelled Create.
        Press(&w, "cmdNext");
        QVERIFY(InView(&w, "fmClose"));
        QCOMPARE(button(&w, "cmdCancel")->text(), QStringLiteral("&Create"));

        // On the closing page that button ends the wizard and hides its window.
        Press(&w, "cmdCancel");
        QVERIFY(w.ended());
        QVERIFY(!w.isVisible());
    }

    // Next with C1 goes straight to the closing page; with only C9 or Y it uncovers the
    // spreadsheet selection group.
    void nextChoices()
    {
        {
            // Each case has its own scope, so its window is destroyed before its Wizard, in
            // reverse declaration order, and before the next case builds fresh ones.
            Wizard z;
            frmWelcome w(z.state);
            w.show();
            Tick(&w, "chkC1");
            Tick(&w, "chkC5");
            Press(&w, "cmdNext");
            QVERIFY(InView(&w, "fmClose"));
            QCOMPARE(button(&w, "cmdCancel")->text(), QStringLiteral("&Create"));
            QVERIFY(!shown(&w, "cmdModifyDed"));
        }
        {
            Wizard z;
            frmWelcome w(z.state);
            w.show();
            Tick(&w, "chkC5");
            Press(&w, "cmdNext");
            QVERIFY(InView(&w, "fmC2"));
            QVERIFY(!shown(&w, "cmdModifyDed"));
            // With C5 alone no Verify is needed: Next goes on from the challan page straight to
            // the closing page.
            Press(&w, "cmdNext");
            QVERIFY(InView(&w, "fmClose"));
        }
        {
            Wizard z;
            frmWelcome w(z.state);
            w.show();
            Tick(&w, "chkC9");
            Tick(&w, "chkY");
            Press(&w, "cmdNext");
            // Ticking only C9 and Y opens the spreadsheet selection group, whose Cancel keeps its
            // own label.
            QVERIFY(InView(&w, "txtFileName") && InView(&w, "cmbStatus"));
            QVERIFY(!InView(&w, "fmMain") && !InView(&w, "fmC2") && !InView(&w, "fmClose"));
            QCOMPARE(button(&w, "cmdCancel")->text(), QStringLiteral("&Cancel"));
        }
    }

    // The workbook mode of Verify, on the spreadsheet selection group.
    void workbookVerify()
    {
        Wizard z;
        WorkbookWriter out(z.home.file(QStringLiteral("tds.xlsx")));
        QStringList headings;
        for (int c = 1; c <= 23; ++c)
            headings << QStringLiteral("H%1").arg(c);
        // The workbook has a CHALLAN sheet with 21 headings and a DEDUCTEE sheet with 23, and no
        // data rows; this shape passes Verify.
        QVERIFY(out.addSheet(QStringLiteral("CHALLAN")) && out.writeHeading(headings.mid(0, 21)));
        QVERIFY(out.addSheet(QStringLiteral("DEDUCTEE")) && out.writeHeading(headings));
        QVERIFY(out.close());

        // Set before the window is built, so it is already in place when the window starts.
        z.state.g_WizExcelMode = 1;
        frmWelcome w(z.state);
        w.show();
        Tick(&w, "chkC9");
        Press(&w, "cmdNext");
        z.fakes.dialogs.results.enqueue(z.home.file(QStringLiteral("tds.xlsx")));
        Press(&w, "cmdSelect");
        ProgressWatch progress;
        Press(&w, "cmdRead");
        QVERIFY(!progress.shown());   // a small workbook is verified without a progress window
        QCOMPARE(z.fakes.messages.texts(), QStringList{"Verified OK"});
        QVERIFY(ownEnabled(&w, "cmdNext") && ownEnabled(&w, "cmdRead"));
        QVERIFY(shown(&w, "ShapeGreen") && !shown(&w, "ShapeYellow"));
        // A passing Verify fills the form number, quarter and deductor category, and keeps the
        // opened workbook in the shared state for the challan step to read.
        QCOMPARE(z.state.g_FormNo, QStringLiteral("26"));
        QCOMPARE(z.state.g_Quarter, QStringLiteral("Q1"));
        QCOMPARE(z.state.g_DeductorCategory, QStringLiteral("O"));
        QVERIFY(z.state.g_WizWorkbook);

        // Another workbook choice waits for a new Verify; ending the wizard closes the workbook.
        z.fakes.dialogs.results.enqueue(z.home.file(QStringLiteral("tds.xlsx")));
        // Choosing a workbook again drops the verified state; closing the window then ends the
        // wizard and releases the workbook.
        Press(&w, "cmdSelect");
        QVERIFY(!ownEnabled(&w, "cmdNext") && !shown(&w, "ShapeGreen"));
        w.close();
        QVERIFY(w.ended());
        QVERIFY(!z.state.g_WizWorkbook);
    }

    // Verify on a workbook whose challan sheet is slow to read: the progress window shows, and its
    // Cancel ends Verify without a word; nothing of the workbook is kept and Next waits.
    void workbookVerifyCancelled()
    {
        Wizard z;
        const QString slow = z.home.file(QStringLiteral("slow.xlsx"));
        // A CHALLAN sheet of a million rows of 21 columns, large enough that reading it runs past
        // the point where the progress window appears.
        QVERIFY(XlsxLargeWorkbook(slow, QStringLiteral("CHALLAN"), 1'000'000, 21));
        z.state.g_WizExcelMode = 1;
        frmWelcome w(z.state);
        w.show();
        Tick(&w, "chkC9");
        Press(&w, "cmdNext");
        z.fakes.dialogs.results.enqueue(slow);
        Press(&w, "cmdSelect");
        z.fakes.clock.step = 100;   // a tenth of a second for each look at the clock: the reading is slow
        // Set up before the press: it waits for the progress window to appear and then clicks its
        // Cancel.
        ProgressWatch progress(ProgressWatch::Then::Cancel);
        Press(&w, "cmdRead");
        QVERIFY(progress.cancelClicked());
        QCOMPARE(progress.label(), QStringLiteral("Verifying the workbook..."));
        QVERIFY(z.fakes.messages.shown.isEmpty());
        // Cancelling leaves the same state as ending the wizard: no workbook, and -1 for the
        // challan sheet.
        QVERIFY(!z.state.g_WizWorkbook);
        QCOMPARE(z.state.g_WizChallanSheet, -1);
        QVERIFY(!ownEnabled(&w, "cmdNext") && ownEnabled(&w, "cmdRead"));
        QVERIFY(!shown(&w, "ShapeGreen") && !shown(&w, "ShapeYellow"));
    }

    void templateAndHelp()
    {
        Wizard z;
        frmWelcome w(z.state);
        choose(&w, "cmbTdsCode", QStringLiteral("Form 27Q"));
        z.fakes.messages.answer(MsgAnswer::No);
        // Called directly as a public method; with No queued nothing is opened and only the
        // question is recorded.
        w.Image1_Click();
        QVERIFY(z.fakes.desktop.opened.isEmpty());
        QCOMPARE(z.fakes.messages.texts(), QStringList{"Do you wish to view the Excel Template for Form 27Q"});
        QCOMPARE(z.fakes.messages.shown[0].buttons, MsgButtons::YesNo);
        choose(&w, "cmbTdsCode", QStringLiteral("Form 27EQ"));
        z.fakes.messages.answer(MsgAnswer::Yes);
        w.Image1_Click();
        // desktop.opened keeps paths in the order they were opened, so entry 0 is the template and
        // entry 1 the help page.
        QCOMPARE(QFileInfo(z.fakes.desktop.opened.value(0)).fileName(), QStringLiteral("Template0506 TCS.xlsx"));
        Press(&w, "cmdHelp1");
        QVERIFY(z.fakes.desktop.opened.value(1).endsWith(QStringLiteral("help/verify.html")));
    }

    // Esc leaves the wizard open; the close box ends it.
    void closing()
    {
        Wizard z;
        frmWelcome w(z.state);
        w.show();
        // Esc neither closes nor ends the window; close() goes through the close event and ends
        // the wizard.
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(!w.ended());
        QVERIFY(w.isVisible());
        w.close();
        QVERIFY(w.ended());
        QVERIFY(!w.isVisible());
    }

    // The statement's challans, and a challan's deductees, whose reads fail half-way: said once
    // each, as a file that could not be read, with nothing listed; read whole once the disk is sound.
    void listsWithAReadFailingHalfWay()
    {
        Wizard z;
        const QString regular = WriteFvu(z.home.file(QStringLiteral("regular.fvu")), StatementOfALongChallan());
        // RefusingReads is given half the file's size, so while it is in scope reads fail part-way
        // through the file; leaving its scope lets reads succeed again.
        const qint64 half = QFileInfo(regular).size() / 2;
        frmWelcome w(z.state);
        w.show();
        Tick(&w, "chkC3");
        Tick(&w, "chkC5");
        Press(&w, "cmdNext");
        QVERIFY(InView(&w, "fmC2"));
        z.fakes.messages.shown.clear();
        // The file is named with native separators, as the window's message shows it.
        const QString unread = QStringLiteral(": the file %1 could not be read").arg(QDir::toNativeSeparators(regular));
        {
            RefusingReads reads(half);
            z.fakes.dialogs.results.enqueue(regular);
            Press(&w, "CmdOrg");
            // Settle() runs before the checks, so any work left queued by the press has finished.
            Settle();
            QVERIFY(reads.refusals() > 0);
        }
        // However many reads were refused, the failure is reported once and no challan is listed.
        QCOMPARE(z.fakes.messages.texts().size(), 1);
        QVERIFY2(z.fakes.messages.texts().first().startsWith(QStringLiteral("The challans of the file could not be listed") + unread),
                 qPrintable(z.fakes.messages.texts().first()));
        QCOMPARE(w.challanRows(), 0);

        // Picked again with reads sound, the same file lists all four challans with no new
        // message.
        z.fakes.dialogs.results.enqueue(regular);
        Press(&w, "CmdOrg");
        Settle();
        QCOMPARE(w.challanRows(), 4);
        QCOMPARE(z.fakes.messages.texts().size(), 1);
        auto* challans = child<QTreeView>(&w, "lstWizChallan");
        // Row 3 is the fourth, long challan, whose deductee list is read with reads refused
        // part-way.
        challans->setCurrentIndex(challans->model()->index(3, 0));
        {
            RefusingReads reads(half);
            Press(&w, "cmdModifyDed");
            Settle();
        }
        QCOMPARE(z.fakes.messages.texts().size(), 2);
        QVERIFY(z.fakes.messages.texts().last().startsWith(QStringLiteral("The deductees of the challan could not be listed") + unread));
        QCOMPARE(w.deducteeRows(), 0);
        // Leaving and reopening the deductee page reads the challan afresh, now whole.
        Press(&w, "Command6");
        Press(&w, "cmdModifyDed");
        Settle();
        QCOMPARE(w.deducteeRows(), 5000);
        // The last row's first column is its serial 5000, so every deductee is listed, in order.
        QCOMPARE(w.deducteeRow(4999).value(0), QStringLiteral("5000"));
        QCOMPARE(z.fakes.messages.texts().size(), 2);
    }
};

// QTEST_MAIN creates the application and runs the slots; the moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_MAIN(TstWelcomeWindow)
#include "tst_welcomewindow.moc"
