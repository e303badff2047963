// The workbook roads whose windows share a shape (Browse fills a sheet list, Import reads the
// workbook named in the box): a workbook the reader refuses is refused with the reader's reason,
// and a refused Browse offers no sheet of the workbook chosen before.
#include "Windows.h"
#include "WorkbookFiles.h"
#include "challan/ChallanImport.h"
#include "platform/Workbook.h"
#include "platform/WorkbookWriter.h"
#include "salary/SalaryImport.h"

#include <QComboBox>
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

} // namespace

class TstWorkbookRoads : public QObject {
    Q_OBJECT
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
        QCOMPARE(h.fakes.messages.texts(), QStringList{QString::fromLatin1(NotProperFormat) + QStringLiteral(": ") + why.detail});
        QCOMPARE(h.fakes.messages.shown[0].icon, MsgIcon::Critical);
        QCOMPARE(h.fakes.messages.shown[0].title, road.title);
    }
};

QTEST_MAIN(TstWorkbookRoads)
#include "tst_workbookroads.moc"
