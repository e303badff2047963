// The workbook roads: on the windows that share a shape (Browse fills a sheet list, Import reads
// the workbook named in the box) a workbook the reader refuses is refused with the reader's
// reason, and a refused Browse offers no sheet of the workbook chosen before; on every road that
// reads a workbook the user names, the reason reads as the same plain phrase.
#include "Windows.h"
#include "WorkbookFiles.h"
#include "challan/ChallanImport.h"
#include "deductee/DeducteeWorkbooks.h"
#include "deductee/frmTransFVU3.h"
#include "exchange/ExchangeWorkbooks.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "salary/SalaryImport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

namespace {

struct Road {
    QString window, title, sheet;
    const char* browse;
    const char* sheets;
    const char* path;
    const char* import;
};

Road RoadOf(const QString& window)
{
    if (window == u"frmImport")
        return {window, kChallanImportTitle, kChallanImportSheet, "btnBrowse", "cmbSheet", "txtFileName", "btnImport"};
    return {window, kDefaultTitle, kSalaryImportSheet, "btnBrowseSalary", "cmbSheetSalary", "txtFileNameSalary",
            "btnImportSalary"};
}

// A workbook of one sheet cut to half its length, as a copy that stopped short leaves it.
QString CutShort(const QString& path, const QString& sheet)
{
    {
        WorkbookWriter out(path);
        out.addSheet(sheet);
        out.writeHeading({QStringLiteral("Action"), QStringLiteral("Serial")});
        for (int r = 2; r <= 200; ++r)
            out.writeRow(r, {QStringLiteral("Add"), r});
        if (!out.close())
            qFatal("workbook not written");
    }
    QFile f(path);
    if (!f.open(QIODevice::ReadWrite) || !f.resize(f.size() / 2))
        qFatal("workbook not cut");
    return path;
}

const char* const kRoads[] = {"challan import, Browse", "challan import, Import", "salary import, Browse",
                              "salary import, Import", "wizard, Verify", "deductee editor, Import From Excel",
                              "deductee editor, template import", "older deductee editor, Read From Excel"};

} // namespace

class TstWorkbookRoads : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The deductee editors reach the exchange as the program's wiring installs it.
    void initTestCase() { SetDeducteeWorkbooks(ExchangeWorkbooks()); }

    // Every road on which the user names a workbook: a workbook cut short and a text file named
    // as a workbook are refused with the road's sentence and the reader's reason in plain words
    // (where a damaged file ends, for the one cut short), the same words on every road.
    void plainReasonOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("file");   // "cut short" or "text"
        QTest::addColumn<QString>("reason");
        for (const char* road : kRoads) {
            QTest::addRow("%s, a workbook cut short", road) << QString::fromLatin1(road) << QStringLiteral("cut short")
                                                            << QStringLiteral("the file is damaged or incomplete");
            QTest::addRow("%s, a text file", road) << QString::fromLatin1(road) << QStringLiteral("text")
                                                   << QStringLiteral("the file is not a workbook");
        }
    }
    void plainReasonOnEveryRoad()
    {
        QFETCH(QString, road);
        QFETCH(QString, file);
        QFETCH(QString, reason);
        const bool older = road.startsWith(u"older");
        WindowHome h(QStringLiteral("26Q"), older ? QStringLiteral("2009-2010") : QStringLiteral("2023-2024"),
                     QStringLiteral("Q2"));
        QString path;
        if (file == u"text")
            path = h.home.writeFile(QStringLiteral("corrections.xls"), "Action,Serial\r\nAdd,1\r\n");
        else if (file == u"cut short")
            path = CutShort(h.home.file(QStringLiteral("cut.xlsx")), kChallanImportSheet);
        else
            path = h.home.file(QStringLiteral("moved.xlsx"));
        if (file == u"a folder") {
            QVERIFY(QDir(h.home.path()).mkdir(QStringLiteral("moved.xlsx")));
        } else if (file == u"no permission") {
            CutShort(path, kChallanImportSheet);
            QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));
            QFile probe(path);
            if (probe.open(QIODevice::ReadOnly))
                QSKIP("the permissions do not stop this user reading (root): the folder row stands for it");
        }
        WorkbookError why;
        QVERIFY(!Workbook::open(path, why));
        runRoad(road, h, path);
        const QStringList shown = h.fakes.messages.texts();
        QCOMPARE(shown.size(), 1);
        // The reader's reason, which names where a damaged file is damaged after the plain words.
        QVERIFY2(why.reason.startsWith(reason), qPrintable(why.reason));
        QVERIFY2(shown[0].endsWith(QStringLiteral(": ") + why.reason) || shown[0].endsWith(QStringLiteral(": ") + why.reason + u'.'),
                 qPrintable(shown[0]));
        QVERIFY2(!shown[0].contains(why.detail), qPrintable(shown[0]));
        QCOMPARE(h.fakes.messages.shown[0].icon, MsgIcon::Critical);
        // A file that is not there or cannot be read is called so, never a workbook of the wrong format.
        const bool missing = file != u"text" && file != u"cut short";
        QCOMPARE(shown[0].contains(QString::fromLatin1(CannotOpenFile)), missing);
        if (missing)
            QVERIFY2(!shown[0].contains(QStringLiteral("format"), Qt::CaseInsensitive)
                         && !shown[0].contains(QStringLiteral("proper"), Qt::CaseInsensitive),
                     qPrintable(shown[0]));
    }

    // Every road on which the user names a workbook, with a path that holds no workbook file: a
    // path with nothing there, a folder of that name, a file this user may not read.
    void missingFileOnEveryRoad_data()
    {
        QTest::addColumn<QString>("road");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        for (const char* road : kRoads) {
            QTest::addRow("%s, nothing there", road) << QString::fromLatin1(road) << QStringLiteral("nothing there")
                                                     << QStringLiteral("the file does not exist");
            QTest::addRow("%s, a folder", road) << QString::fromLatin1(road) << QStringLiteral("a folder")
                                                << QStringLiteral("it is a folder, not a file");
            QTest::addRow("%s, no permission", road) << QString::fromLatin1(road) << QStringLiteral("no permission")
                                                     << QStringLiteral("you have no permission to read the file");
        }
    }
    void missingFileOnEveryRoad() { plainReasonOnEveryRoad(); }

private:
    // Names the workbook at `path` on the road and runs its reading, as a user does.
    void runRoad(const QString& road, WindowHome& h, const QString& path)
    {
        const bool older = road.startsWith(u"older");
        WizardState wizard;
        wizard.g_WizExcelMode = 1;
        std::unique_ptr<QWidget> w;
        if (road.startsWith(u"challan") || road.startsWith(u"salary")) {
            const Road r = RoadOf(road.startsWith(u"challan") ? QStringLiteral("frmImport")
                                                              : QStringLiteral("frmImportSalaryDetails"));
            w = OpenWindow(r.window, h, wizard);
            w->show();
            if (road.endsWith(u"Import")) {
                // The sheet chosen from a workbook that opens, then the path typed over.
                const QString good = h.home.file(QStringLiteral("good.xlsx"));
                WorkbookWriter out(good);
                out.addSheet(r.sheet);
                out.writeHeading({QStringLiteral("Action")});
                QVERIFY(out.close());
                h.fakes.dialogs.results.enqueue(good);
                QTest::mouseClick(button(w.get(), r.browse), Qt::LeftButton);
                choose(w.get(), r.sheets, r.sheet);
                setText(w.get(), r.path, path);
                QTest::mouseClick(button(w.get(), r.import), Qt::LeftButton);
            } else {
                h.fakes.dialogs.results.enqueue(path);
                QTest::mouseClick(button(w.get(), r.browse), Qt::LeftButton);
            }
        } else if (road.startsWith(u"wizard")) {
            w = std::make_unique<frmWelcome>(wizard);
            w->show();
            QTest::mouseClick(child<QCheckBox>(w.get(), "chkC9"), Qt::LeftButton, {}, QPoint(4, 4));
            QTest::mouseClick(button(w.get(), "cmdNext"), Qt::LeftButton);
            choose(w.get(), "cmbQtr", QStringLiteral("Q1"));
            h.fakes.dialogs.results.enqueue(path);
            QTest::mouseClick(button(w.get(), "cmdSelect"), Qt::LeftButton);
            QTest::mouseClick(button(w.get(), "cmdRead"), Qt::LeftButton);
        } else {
            h.db.row(QStringLiteral("Challan"), {{QStringLiteral("Period"), QStringLiteral("1")},
                                                 {QStringLiteral("TDSCD"), QStringLiteral("194")},
                                                 {QStringLiteral("TdsAmt"), 1000}});
            h.home.writeFile(QStringLiteral("ImpCorrection.txt"), "");
            w = OpenWindow(older ? kFrmTrans : kFrmTransFVU3, h, wizard);
            QVERIFY(w);
            w->show();
            if (older) {
                QTest::mousePress(button(w.get(), "cmdAdd"), Qt::RightButton);
                QTest::keyClicks(box(w.get(), "txtPassword"), QStringLiteral("QuBinta"));
                QTest::keyClick(box(w.get(), "txtPassword"), Qt::Key_Return);
            }
            QTest::mouseClick(button(w.get(), "cmdReadExcel"), Qt::LeftButton);
            QTest::keyClicks(box(w.get(), "txtExcelSheet"), path);
            if (road.endsWith(u"template import"))
                static_cast<frmTransFVU3*>(w.get())->ImportTemplateSheet();
            else
                QTest::mouseClick(button(w.get(), "cmdOk"), Qt::LeftButton);
        }
    }

private Q_SLOTS:

    void refusedWorkbookNamesItsCause_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<bool>("atBrowse");   // refused at Browse, else at Import
        for (const char* window : {"frmImport", "frmImportSalaryDetails"}) {
            QTest::addRow("%s, Browse", window) << QString::fromLatin1(window) << true;
            QTest::addRow("%s, Import", window) << QString::fromLatin1(window) << false;
        }
    }
    void refusedWorkbookNamesItsCause()
    {
        QFETCH(QString, window);
        QFETCH(bool, atBrowse);
        const Road road = RoadOf(window);
        WindowHome h(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
        WizardState wizard;
        const std::unique_ptr<QWidget> w = OpenWindow(window, h, wizard);
        QVERIFY(w);
        w->show();

        const QString good = h.home.file(QStringLiteral("good.xlsx"));
        {
            WorkbookWriter out(good);
            out.addSheet(road.sheet);
            out.writeHeading({QStringLiteral("Action")});
            QVERIFY(out.close());
        }
        // An archive ending in more end records than an archive has: the reader refuses it.
        const QString refused = h.home.file(QStringLiteral("ends.xlsx"));
        QVERIFY(XlsxEndRecords(refused, 2978, 10000));
        WorkbookError why;
        QVERIFY(!Workbook::open(refused, why));
        QVERIFY2(why.detail.contains(QStringLiteral("end records")), qPrintable(why.detail));
        QCOMPARE(why.reason, QStringLiteral("the file is damaged or incomplete"));

        auto* sheets = child<QComboBox>(w.get(), road.sheets);
        h.fakes.dialogs.results.enqueue(good);
        QTest::mouseClick(button(w.get(), road.browse), Qt::LeftButton);
        QVERIFY(sheets->findText(road.sheet) > 0);
        if (atBrowse) {
            h.fakes.dialogs.results.enqueue(refused);
            QTest::mouseClick(button(w.get(), road.browse), Qt::LeftButton);
            QCOMPARE(sheets->count(), 0);
        } else {
            choose(w.get(), road.sheets, road.sheet);
            setText(w.get(), road.path, refused);
            QTest::mouseClick(button(w.get(), road.import), Qt::LeftButton);
        }
        QCOMPARE(h.fakes.messages.texts(), QStringList{QString::fromLatin1(NotProperFormat) + QStringLiteral(": ") + why.reason});
        QCOMPARE(h.fakes.messages.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(h.fakes.messages.shown[0].title, road.title);
    }
};

QTEST_MAIN(TstWorkbookRoads)
#include "tst_workbookroads.moc"
