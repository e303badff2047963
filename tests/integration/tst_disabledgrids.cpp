// The grids an entry disables (the deductee editors' lists, the challan window's list, the salary
// list) still read while the entry lasts: their column headers and their chosen row paint their
// text at 4.5:1 or more.
#include "Controls.h"
#include "Painted.h"
#include "challan/frmChallanDetails.h"
#include "deductee/DeducteeFixture.h"
#include "salary/SalaryFixture.h"
#include "salary/frmSalary1819.h"

#include <QApplication>
#include <QHeaderView>
#include <QTableView>
#include <QTreeWidget>
#include <QTreeView>
#include <QtTest>
#include <memory>

using namespace mendora;
using namespace mendora::test;

class TestDisabledGrids : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headersAndChosenRowRead_data();
    void headersAndChosenRowRead();
};

// Four deductee-editor rows (two editors, two grids each), then one for the challan window's list
// and one for the salary list.
void TestDisabledGrids::headersAndChosenRowRead_data()
{
    QTest::addColumn<QString>("window");
    QTest::addColumn<QString>("grid");
    for (const char* grid : {"lstChallan", "lstDeductee"}) {
        QTest::addRow("older deductee editor, %s", grid) << S("older deductee") << S(grid);
        QTest::addRow("newer deductee editor, %s", grid) << S("newer deductee") << S(grid);
    }
    QTest::newRow("challan window") << S("challan") << S("lstChallan");
    QTest::newRow("salary editor") << S("salary") << S("lstSalary");
}

// Modify disables the grid with its row chosen.
void TestDisabledGrids::headersAndChosenRowRead()
{
    QFETCH(QString, window);
    QFETCH(QString, grid);
    // Only one of the two statements is made for a row; both are declared before w, so whichever
    // is made outlives the window built on it.
    std::unique_ptr<Statement> deductees;
    std::unique_ptr<SalaryStatement> salaries;
    std::unique_ptr<QWidget> w;
    if (window == S("salary")) {
        salaries = std::make_unique<SalaryStatement>(S("2020-2021"));
        salaries->row(5, 1, S("A"));
        auto* editor = new frmSalary1819(salaries->s);
        w.reset(editor);
        w->show();
        // The editor is asked which list row shows record 5, and that row is clicked so it is the
        // chosen row.
        editor->clickListRow(editor->listRowOfRecord(5));
    } else {
        // The older deductee editor runs on a statement of the older year; the challan window and
        // the newer editor share the newer one.
        const int year = window == S("older deductee") ? 2009 : 2020;
        deductees = LargeChallanStatement(year);
        if (window == S("challan")) {
            w = std::make_unique<frmChallanDetailsFVU3>(deductees->session);
            w->show();
            auto* list = child<QTreeWidget>(w.get(), "lstChallan");
            // The first challan is chosen so the list has a selected row when Modify disables it.
            list->setCurrentItem(list->topLevelItem(0));
        } else {
            w = ShowEditor(*deductees, year);
            showRow(w.get(), 0);
        }
    }
    QTest::mouseClick(button(w.get(), "cmdModify"), Qt::LeftButton);

    auto* view = child<QAbstractItemView>(w.get(), qPrintable(grid));
    QVERIFY(!view->isEnabled());
    QHeaderView* header = nullptr;
    // QTreeWidget lists are QTreeViews and carry their own header; any other grid is taken as a
    // QTableView and its horizontal header is read.
    if (auto* tree = qobject_cast<QTreeView*>(view))
        header = tree->header();
    else
        header = child<QTableView>(w.get(), qPrintable(grid))->horizontalHeader();
    QStringList read;
    for (int i = 0; i < header->count(); ++i) {
        const QString caption = view->model()->headerData(i, Qt::Horizontal).toString().trimmed();
        const int left = header->sectionViewportPosition(i);
        // Hidden, uncaptioned or partly scrolled-out sections are skipped, so only a section lying
        // wholly inside the header is sampled; for example, one at left 300 of size 120 in a
        // 400-wide header ends at 420 and is skipped.
        if (header->isSectionHidden(i) || caption.isEmpty() || left < 0 || left + header->sectionSize(i) > header->width())
            continue;
        const Painted p = painted(header, QRect(left, 0, header->sectionSize(i), header->height()));
        // The failure message gives the caption and the measured ratio to two places, for example
        // "TDS: 3.20:1".
        QVERIFY2(p.textContrast >= 4.5, qPrintable(S("%1: %2:1").arg(caption).arg(p.textContrast, 0, 'f', 2)));
        read << caption;
    }
    // At least one captioned section must have been measured, so a header scrolled wholly out of
    // sight cannot pass unchecked.
    QVERIFY(!read.isEmpty());

    // The chosen row's cell with the longest text in sight.
    QModelIndex cell;
    // Keeps the selected cell lying wholly inside the viewport with the longest text; an invalid
    // index reads as empty text, so a cell with empty text never wins and the first visible
    // non-empty one does.
    for (const QModelIndex& i : view->selectionModel()->selectedIndexes())
        if (view->viewport()->rect().contains(view->visualRect(i))
            && i.data().toString().size() > cell.data().toString().size())
            cell = i;
    // Fails when no chosen cell with text is in sight.
    QVERIFY(cell.isValid());
    const Painted p = painted(view->viewport(), view->visualRect(cell));
    QVERIFY2(p.textContrast >= 4.5, qPrintable(S("the chosen row: %1:1").arg(p.textContrast, 0, 'f', 2)));
    // It still shows as chosen.
    QVERIFY(p.background != view->palette().color(QPalette::Disabled, QPalette::Base).rgb());
}

QTEST_MAIN(TestDisabledGrids)
#include "tst_disabledgrids.moc"
