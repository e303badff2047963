// The wizard's challan step window offscreen: a good sheet (nothing kept, rows stored, the NIL
// return offer), a sheet with bad rows (kept rows with their invalid cells marked, the counters,
// the error list file), a step that cannot open its database, the ways the wizard ends, and the
// window's size.
#include "Controls.h"
#include "Fakes.h"
#include "ProgressWatch.h"
#include "TestHome.h"
#include "WorkbookFiles.h"
#include "platform/SqlScript.h"
#include "platform/WorkbookWriter.h"
#include "wizard/frmReadChallan.h"
#include "wizard/frmWelcome.h"

#include "platform/WorkbookMessages.h"
#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QtTest>

using namespace mendora;
using namespace mendora::test;

namespace {

void Press(QWidget* w, const char* name) { QTest::mouseClick(button(w, name), Qt::LeftButton); }

QTableView* Grid(QWidget* w, const char* name) { return child<QTableView>(w, name); }
int Rows(QWidget* w, const char* name) { return Grid(w, name)->model()->rowCount(); }
QString GridText(QWidget* w, const char* name, int row, int column)
{
    auto* m = Grid(w, name)->model();
    return m->data(m->index(row, column)).toString();
}
bool Marked(QWidget* w, int row, int column)
{
    auto* m = Grid(w, "flxChallan")->model();
    return m->data(m->index(row, column), Qt::BackgroundRole).value<QColor>() == QColor(255, 255, 0);
}
// Shown with every window between it and the window.
bool InView(QWidget* w, const char* name)
{
    for (QWidget* p = child<QWidget>(w, name); p && p != w; p = p->parentWidget())
        if (!shown(p))
            return false;
    return true;
}

QByteArray ReadAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

using Sheet = QList<QStringList>;

// The wizard as the first step leaves it after verifying a workbook whose CHALLAN sheet holds `rows`.
struct Wizard {
    explicit Wizard(const Sheet& rows, bool withTemplate = true)
    {
        fakes.clock.current = QDateTime(QDate(2026, 6, 15), QTime(9, 0));
        if (withTemplate) {
            QString error;
            if (!CreateDatabaseFromScript(SourcePath(QStringLiteral("resources/wizard.sql")), home.file("Form1.sys"), &error))
                qFatal("%s", qPrintable(error));
        }
        book = home.file(QStringLiteral("tds.xlsx"));
        WorkbookWriter out(book);
        QStringList headings;
        for (int c = 1; c <= kChallanColumns; ++c)
            headings << QStringLiteral("H%1").arg(c);
        out.addSheet(QStringLiteral("CHALLAN"));
        out.writeHeading(headings);
        for (int i = 0; i < rows.size(); ++i) {
            QVariantList cells;
            for (const QString& t : rows[i])
                cells << (t.isEmpty() ? QVariant() : QVariant(t));
            out.writeRow(2 + i, cells);
        }
        if (!out.close())
            qFatal("%s", qPrintable(out.error().detail));
        WorkbookError werr;
        state.g_WizWorkbook = Workbook::open(book, werr);
        state.g_WizChallanSheet = 0;
        state.g_WizDayFirst = true;
        state.g_WizExcelFile = book;
        state.g_WizErrFile = home.file(QStringLiteral("tdsErr.xls"));
        state.g_FormNo = QStringLiteral("26");
        state.g_DeductorCategory = QStringLiteral("O");
    }
    QStringList stored()
    {
        Database db;
        QString error;
        if (!db.open(home.file(QStringLiteral("Form.sys")), &error))
            return {error};
        QStringList out;
        for (const auto& r : db.rows(QStringLiteral("SELECT Period, TDSCD, AMTPAID FROM challan ORDER BY rowid")))
            out << QStringList{r["Period"].toString(), r["TDSCD"].toString(), QString::number(r["AMTPAID"].toDouble())}.join(u'|');
        return out;
    }
    TestHome home{false};
    FakeServices fakes;
    WizardState state;
    QString book;
};

// Shows the window and lets its step run.
void Run(frmReadChallan& w)
{
    w.show();
    QCoreApplication::processEvents();
}

const QStringList kGood1{"1", "194", "900", "", "", "100", "", "1000", "", "0510308", "10/05/2026", "12345"};
const QStringList kGood2{"2", "94C", "500", "", "", "", "", "500", "", "6390009", "12/05/2026", "77"};

} // namespace

class TstReadChallanWindow : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every row passes: nothing stays listed, the rows are stored, Next leads on.
    void goodSheet()
    {
        Wizard z({kGood1, kGood2});
        frmReadChallan w(z.state);
        QCOMPARE(w.windowTitle(), QStringLiteral("Step 2 of 4 - Challan"));
        QVERIFY(text(&w, "lblVersion").isEmpty() && text(&w, "lblFY").isEmpty());
        Run(w);
        QCOMPARE(z.fakes.messages.texts(), QStringList{"No Error Found in Challan Sheet"});
        QCOMPARE(z.fakes.messages.shown[0].icon, MsgIcon::Information);
        QCOMPARE(text(&w, "lblExcelFile"), z.book);
        QCOMPARE(child<QLabel>(&w, "lblExcelFile")->toolTip(), z.book);
        QCOMPARE(Rows(&w, "flxChallan"), 0);
        QCOMPARE(Rows(&w, "flxError"), 0);
        QVERIFY(InView(&w, "fmChallan") && !InView(&w, "flxChallan"));
        QCOMPARE(text(&w, "lblSrNo"), QStringLiteral("2"));
        QCOMPARE(text(&w, "lblTdsAmt"), QStringLiteral("1500"));
        QVERIFY(ownEnabled(&w, "cmdNext"));
        QCOMPARE(z.state.g_WizChallanCount, 2);
        QCOMPARE(z.state.g_ChallanTotal, Money::fromRupees(1500));
        QCOMPARE(z.stored(), (QStringList{"000001|194|1000", "000002|94C|500"}));
        QCOMPARE(ReadAll(z.state.g_WizErrFile), QByteArray());

        // The grid's columns: the sheet's 21 shown, four more unseen.
        auto* grid = Grid(&w, "flxChallan");
        QCOMPARE(grid->model()->columnCount(), 25);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("SrNo."));
        QCOMPARE(grid->model()->headerData(16, Qt::Horizontal).toString(), QStringLiteral("NIL Chln"));
        QCOMPARE(grid->model()->headerData(24, Qt::Horizontal).toString(), QStringLiteral("Row No."));
        for (int c = 0; c < 25; ++c)
            QCOMPARE(grid->isColumnHidden(c), c >= 21);

        // Enter on the focused Next hides the window; shown again, the step runs afresh.
        QCOMPARE(QApplication::focusWidget(), button(&w, "cmdNext"));
        QTest::keyClick(button(&w, "cmdNext"), Qt::Key_Return);
        QVERIFY(!w.isVisible());
        QVERIFY(!w.ended());
        Run(w);
        QCOMPARE(z.fakes.messages.texts().size(), 2);
        QCOMPARE(text(&w, "lblSrNo"), QStringLiteral("2"));
        QCOMPARE(z.state.g_WizChallanCount, 2);
        QCOMPARE(z.stored().size(), 2);
    }

    // Before the first step has looked at the date format, good rows stay listed, unmarked.
    void dateFormatUnchecked()
    {
        Wizard z({kGood1});
        z.state.g_WizDayFirst = false;
        frmReadChallan w(z.state);
        Run(w);
        QVERIFY(z.fakes.messages.shown.isEmpty());
        QCOMPARE(Rows(&w, "flxChallan"), 1);
        QCOMPARE(Rows(&w, "flxError"), 0);
        for (int c = 0; c < 21; ++c)
            QVERIFY(!Marked(&w, 0, c));
        QCOMPARE(z.stored(), QStringList{"000001|194|1000"});
        QCOMPARE(ReadAll(z.state.g_WizErrFile), QByteArray());
    }

    // The whole road from the first step's Verify of a workbook to this step.
    void afterVerify()
    {
        Wizard z({});
        z.state.releaseWorkbook();
        {
            WorkbookWriter out(z.book);
            QStringList headings;
            for (int c = 1; c <= 23; ++c)
                headings << QStringLiteral("H%1").arg(c);
            QVERIFY(out.addSheet(QStringLiteral("CHALLAN")) && out.writeHeading(headings.mid(0, 21)));
            QVariantList good1;
            for (const QString& t : kGood1)
                good1 << (t.isEmpty() ? QVariant() : QVariant(t));
            QVERIFY(out.writeRow(2, good1));
            QVERIFY(out.addSheet(QStringLiteral("DEDUCTEE")) && out.writeHeading(headings));
            QVERIFY(out.close());
        }
        z.state.g_WizExcelMode = 1;
        z.fakes.clock.current = QDateTime(QDate(2026, 7, 10), QTime(9, 0));   // the first quarter is preselected
        frmWelcome first(z.state);
        first.show();
        QTest::mouseClick(child<QCheckBox>(&first, "chkC9"), Qt::LeftButton, {}, QPoint(4, 4));
        Press(&first, "cmdNext");
        z.fakes.dialogs.results.enqueue(z.book);
        Press(&first, "cmdSelect");
        Press(&first, "cmdRead");
        QCOMPARE(z.fakes.messages.texts(), QStringList{"Verified OK"});

        frmReadChallan w(z.state);
        Run(w);
        QCOMPARE(z.fakes.messages.texts().value(1), QStringLiteral("No Error Found in Challan Sheet"));
        QCOMPARE(z.stored(), QStringList{"000001|194|1000"});
        QVERIFY(QFile::exists(z.state.g_WizErrFile));
        QVERIFY(z.state.g_WizErrFile.endsWith(QStringLiteral("tdsErr.xls")));
    }

    // Rows with findings stay listed with their invalid cells marked; the findings are counted
    // and written to the error list.
    void badRows()
    {
        Wizard z({
            kGood1,
            {"2", "94K", "900", "", "", "", "", "900", "", "0510308", "10/05/2026", "12345"},
            {"3", "194", "900", "", "", "", "", "1000", "", "0510308", "11/05/2026", "12346"},
            {"4", "194", "900", "", "", "", "", "900", "", "05103089", "11/05/2026", "12347"},
        });
        frmReadChallan w(z.state);
        Run(w);
        QVERIFY(z.fakes.messages.shown.isEmpty());
        QVERIFY(!InView(&w, "fmChallan") && InView(&w, "flxChallan") && InView(&w, "Shape1"));
        QVERIFY(ownEnabled(&w, "cmdNext") && ownEnabled(&w, "flxChallan"));

        QCOMPARE(Rows(&w, "flxChallan"), 3);
        QCOMPARE(GridText(&w, "flxChallan", 0, 0), QStringLiteral("2"));
        QCOMPARE(GridText(&w, "flxChallan", 0, 1), QStringLiteral("94K"));
        QCOMPARE(GridText(&w, "flxChallan", 2, 9), QStringLiteral("05103089"));
        for (int c = 0; c < 21; ++c) {
            QCOMPARE(Marked(&w, 0, c), c == 1);
            QCOMPARE(Marked(&w, 1, c), c == 7);
            QCOMPARE(Marked(&w, 2, c), c == 9);
        }
        QCOMPARE(Rows(&w, "flxError"), 3);
        const QStringList first{GridText(&w, "flxError", 0, 0), GridText(&w, "flxError", 0, 1), GridText(&w, "flxError", 0, 2),
                                GridText(&w, "flxError", 0, 3), GridText(&w, "flxError", 0, 4)};
        QCOMPARE(first, (QStringList{"Challan", "2", "Section Code", "94K", "Invalid Section"}));

        QCOMPARE(text(&w, "lblSection"), QStringLiteral("1"));
        QCOMPARE(text(&w, "lblAmtMismatch"), QStringLiteral("1"));
        QCOMPARE(text(&w, "lblBSRCode"), QStringLiteral("1"));
        QCOMPARE(text(&w, "lblChlnSrNo"), QStringLiteral("0"));
        QCOMPARE(text(&w, "lblDate"), QStringLiteral("0"));
        QCOMPARE(text(&w, "lblSrNo"), QStringLiteral("4"));
        QCOMPARE(text(&w, "lblTdsAmt"), QStringLiteral("3800"));

        // The refused rows leave their serial numbers; a total that differs from its parts is stored.
        QCOMPARE(z.stored(), (QStringList{"000001|194|1000", "000002||0", "000003|194|1000", "000004||0"}));
        const QByteArray expected =
            "Sheet Name\tRow No.\tColumn Name\tError Value\tError Description\r\n"
            "\r\n"
            "Challan\t2\tSection Code\t94K\tInvalid Section\r\n"
            "Challan\t3\tTotal Tax Deposited as per Challan\t1000\tTotal Amt Mismatch\r\n"
            "Challan\t4\tBSR Code (410)\t05103089\tWrong BSR Code\r\n"
            "\r\n"
            "\r\n";
        QCOMPARE(ReadAll(z.state.g_WizErrFile), expected);

        // Shown again while rows are listed, the window hides itself and runs nothing.
        Press(&w, "cmdNext");
        Run(w);
        QVERIFY(!w.isVisible());
        QCOMPARE(Rows(&w, "flxChallan"), 3);
        QVERIFY(z.fakes.messages.shown.isEmpty());
    }

    // Nothing was deposited: the NIL return offer, and what each answer leaves.
    void nilReturn_data()
    {
        QTest::addColumn<Sheet>("rows");
        QTest::addColumn<bool>("yes");
        const QStringList nil{"1", "194", "", "", "", "", "", "0", "", "", "", "", "", "", "", "", "Y"};
        QTest::newRow("no rows, yes") << Sheet{} << true;
        QTest::newRow("no rows, no") << Sheet{} << false;
        QTest::newRow("nil challan, no") << Sheet{nil} << false;
    }
    void nilReturn()
    {
        QFETCH(Sheet, rows);
        QFETCH(bool, yes);
        Wizard z(rows);
        z.fakes.messages.answer(MsgAnswer::Ok);
        z.fakes.messages.answer(yes ? MsgAnswer::Yes : MsgAnswer::No);
        frmReadChallan w(z.state);
        Run(w);
        QStringList expected{"No Error Found in Challan Sheet", "Do you want to Create NIL Return"};
        if (!yes)
            expected << "Please enter Challan Details and try again";
        QCOMPARE(z.fakes.messages.texts(), expected);
        QCOMPARE(z.fakes.messages.shown[1].icon, MsgIcon::Question);
        QCOMPARE(z.fakes.messages.shown[1].buttons, MsgButtons::YesNo);
        QCOMPARE(ownEnabled(&w, "cmdNext"), yes);
        QCOMPARE(text(&w, "lblSrNo"), QString::number(rows.size()));
        QCOMPARE(z.stored().size(), rows.size());
    }

    // Without the template and without a wizard database of an earlier run, the step stops.
    void noWizardDatabase()
    {
        Wizard z({kGood1}, false);
        frmReadChallan w(z.state);
        Run(w);
        QCOMPARE(z.fakes.messages.shown.size(), 1);
        QVERIFY(z.fakes.messages.texts()[0].contains(QStringLiteral("Form1.sys")));
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        QVERIFY(!QFile::exists(z.state.g_WizErrFile));
    }

    // A row the wizard database refuses ends the reading: nothing of the run is stored, and the
    // step does not go on to say that no error was found.
    void storingFails()
    {
        Wizard z({kGood1, kGood2}, false);
        QFile script(SourcePath(QStringLiteral("resources/wizard.sql")));
        QVERIFY(script.open(QIODevice::ReadOnly));
        QByteArray sql = script.readAll();
        QVERIFY(sql.contains("  NILChln TEXT(1),\n"));
        sql.replace("  NILChln TEXT(1),\n", "");
        const QString broken = z.home.writeFile(QStringLiteral("broken.sql"), sql);
        QString error;
        QVERIFY2(CreateDatabaseFromScript(broken, z.home.file("Form1.sys"), &error), qPrintable(error));

        frmReadChallan w(z.state);
        Run(w);
        QCOMPARE(z.fakes.messages.shown.size(), 1);
        QVERIFY(z.fakes.messages.texts()[0].startsWith(QStringLiteral("The challan sheet was not read; nothing was stored: ")));
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        QVERIFY(z.stored().isEmpty());
    }

    // Cancel on the progress window of a long sheet ends the step: it says so as every workbook
    // road does, nothing is stored and Next waits.
    void cancelledReading()
    {
        Wizard z({kGood1});
        const QString slow = z.home.file(QStringLiteral("slow.xlsx"));
        QVERIFY(XlsxLargeWorkbook(slow, QStringLiteral("CHALLAN"), 1'000'000, 21));
        WorkbookError error;
        z.state.g_WizWorkbook = Workbook::open(slow, error);
        QVERIFY(z.state.g_WizWorkbook);
        z.state.g_WizExcelFile = slow;
        frmReadChallan w(z.state);
        z.fakes.clock.step = 100;   // a tenth of a second for each look at the clock: the reading is slow
        ProgressWatch progress(ProgressWatch::Then::Cancel);
        Run(w);
        QVERIFY(progress.cancelClicked());
        QCOMPARE(z.fakes.messages.texts(), QStringList{CancelledReadingMessage()});
        QCOMPARE(z.fakes.messages.shown[0].icon, kCancelledReadingIcon);
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        QVERIFY(z.stored().isEmpty());
    }

    // A sheet the reader cannot read to its end (a value past what a cell holds, in row 3) ends
    // the step with the reader's reason, which names the row; nothing of the rows before is stored.
    void damagedSheetNamesItsCause()
    {
        Wizard z({kGood1});
        const QString damaged = z.home.file(QStringLiteral("damaged.xlsx"));
        const QByteArray row2 = "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"B2\"><v>1000</v></c></row>";
        QVERIFY(WriteXlsxParts(damaged,
                               Worksheet(row2 + "<row r=\"3\"><c r=\"A3\"><v>" + QByteArray(16 << 20, '7') + "</v></c></row>"),
                               {}, QStringLiteral("CHALLAN")));
        WorkbookError error;
        z.state.g_WizWorkbook = Workbook::open(damaged, error);
        QVERIFY(z.state.g_WizWorkbook);
        z.state.g_WizExcelFile = damaged;
        QString reason;
        {
            auto sheet = z.state.g_WizWorkbook->sheet(0, error);
            QVERIFY(sheet && sheet->row(2) && !sheet->row(3));
            reason = sheet->error().reason;
        }
        QCOMPARE(reason, QStringLiteral("the file is damaged or incomplete in the sheet \"CHALLAN\" at row 3"));
        frmReadChallan w(z.state);
        Run(w);
        QCOMPARE(z.fakes.messages.texts(), QStringList{QStringLiteral("The challan sheet was not read; nothing was stored: ")
                                                       + QString::fromLatin1(NotProperFormat) + QStringLiteral(": ")
                                                       + reason});
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        QVERIFY(z.stored().isEmpty());
    }

    // Without a verified workbook the step stops before reading anything.
    void noVerifiedWorkbook()
    {
        Wizard z({kGood1});
        z.state.releaseWorkbook();
        frmReadChallan w(z.state);
        Run(w);
        QCOMPARE(z.fakes.messages.shown.size(), 1);
        QVERIFY(z.fakes.messages.texts()[0].startsWith(QStringLiteral("The challan sheet could not be read: ")));
        QVERIFY(!ownEnabled(&w, "cmdNext"));
        QVERIFY(!ownEnabled(&w, "flxChallan"));
        QVERIFY(z.stored().isEmpty());
        QCOMPARE(ReadAll(z.state.g_WizErrFile), QByteArray());
    }

    // A wizard database left by an earlier run is used, emptied, when the template is gone.
    void earlierDatabaseWithoutTemplate()
    {
        Wizard z({kGood1});
        {
            frmReadChallan w(z.state);
            Run(w);
        }
        QFile::remove(z.home.file(QStringLiteral("Form1.sys")));
        z.fakes.messages.shown.clear();
        frmReadChallan w(z.state);
        Run(w);
        QCOMPARE(z.fakes.messages.texts(), QStringList{"No Error Found in Challan Sheet"});
        QCOMPARE(z.stored(), QStringList{"000001|194|1000"});
    }

    // Cancel and the close box end the wizard, releasing its workbook; Esc does not.
    void endingTheWizard_data()
    {
        QTest::addColumn<bool>("closeBox");
        QTest::newRow("Cancel") << false;
        QTest::newRow("close box") << true;
    }
    void endingTheWizard()
    {
        QFETCH(bool, closeBox);
        Wizard z({kGood1, {"2", "94K", "900", "", "", "", "", "900", "", "0510308", "10/05/2026", "12345"}});
        frmReadChallan w(z.state);
        Run(w);
        QTest::keyClick(&w, Qt::Key_Escape);
        QVERIFY(w.isVisible() && !w.ended());
        if (closeBox)
            w.close();
        else
            Press(&w, "cmdCancel");
        QVERIFY(w.ended());
        QVERIFY(!w.isVisible());
        QVERIFY(!z.state.g_WizWorkbook);
        QCOMPARE(z.state.g_WizChallanSheet, -1);
        // The error list is complete and the wizard database free.
        QVERIFY(ReadAll(z.state.g_WizErrFile).endsWith("\r\n\r\n\r\n"));
        QVERIFY(QFile::remove(z.home.file(QStringLiteral("Form.sys"))));
        // Shown again after its end, it does nothing.
        w.show();
        QCoreApplication::processEvents();
        QVERIFY(!QFile::exists(z.home.file(QStringLiteral("Form.sys"))));
    }

    void help()
    {
        Wizard z({kGood1});
        frmReadChallan w(z.state);
        Press(&w, "cmdHelp1");
        QCOMPARE(z.fakes.desktop.opened.size(), 1);
        QVERIFY(z.fakes.desktop.opened[0].endsWith(QStringLiteral("help/Challan.html")));
        QVERIFY(QFile::exists(SourcePath(QStringLiteral("resources/help/Challan.html"))));
    }

    // It fits a 1280 x 720 screen with its title bar, and nothing in it is cut off.
    void fitsTheScreen()
    {
        Wizard z({kGood1, {"2", "94K", "900", "", "", "", "", "900", "", "0510308", "10/05/2026", "12345"}});
        frmReadChallan w(z.state);
        Run(w);
        QVERIFY2(w.width() <= 1280 && w.height() <= 690, qPrintable(QStringLiteral("%1x%2").arg(w.width()).arg(w.height())));
        for (QWidget* c : w.findChildren<QWidget*>()) {
            auto* label = qobject_cast<QLabel*>(c);
            if (!c->isVisibleTo(&w) || (!c->inherits("QPushButton") && !(label && !label->text().isEmpty())))
                continue;
            QVERIFY2(c->width() >= c->minimumSizeHint().width() && c->height() >= c->minimumSizeHint().height(),
                     qPrintable(c->objectName()));
            QVERIFY2(QRect(QPoint(), w.size()).contains(QRect(c->mapTo(&w, QPoint()), c->size())),
                     qPrintable(c->objectName()));
        }
        // The whole sheet row is in the grid's columns.
        auto* grid = Grid(&w, "flxChallan");
        const QFontMetrics fm(grid->font());
        QVERIFY(grid->columnWidth(9) >= fm.horizontalAdvance(QStringLiteral("0510308")));
        QVERIFY(grid->columnWidth(10) >= fm.horizontalAdvance(QStringLiteral("10/05/2026")));
    }
};

QTEST_MAIN(TstReadChallanWindow)
#include "tst_readchallanwindow.moc"
