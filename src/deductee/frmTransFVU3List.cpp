// The deductee editor's lists: the challans, the deductee rows of the chosen challan page by
// page, and the totals of the challan.
#include "deductee/DeducteeEditorUi.h"
#include "deductee/EditorWidgets.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/frmTransFVU3.h"
#include "platform/Vb.h"
#include "session/FieldGrid.h"
#include "session/Session.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

namespace mendora {

void frmTransFVU3::setChallanListColumns()
{
    QTreeWidget* l = ui->lstChallan;
    // Only the first four of the 13 columns are visible; the hidden ones carry data that is read
    // elsewhere, such as NilChln in column 12.
    l->setColumnCount(13);
    l->setHeaderLabels({QStringLiteral("Challan No"), QStringLiteral("Tds Code"), QStringLiteral("Amt Deposited"),
                        QStringLiteral("Date of Deposit"), QStringLiteral("Challan"), QStringLiteral("Bsr"),
                        QStringLiteral("Tds"), QStringLiteral("Sur"), QStringLiteral("EduCess"), QStringLiteral("int"),
                        QStringLiteral("Other"), QStringLiteral("ChequeNo"), QStringLiteral("NilChln")});
    l->headerItem()->setTextAlignment(2, Qt::AlignRight);
    for (int c = 4; c < 13; ++c)
        l->setColumnHidden(c, true);
    ui->sizeChallanColumns();
}

void frmTransFVU3::fillChallanList()
{
    QList<ChallanListItem> items;
    try {
        items = LoadChallanList(m_session.g_WorkDb);
    } catch (const DbError& e) {
        // On failure the list keeps its old contents and the failure is reported without a
        // challan.
        reportLoadFailure(QString(), e.message());
        return;
    }
    // m_filling makes onChallanCurrentChanged ignore the current-item changes caused by the
    // refill, so no rows are loaded part-way.
    m_filling = true;
    editorui::FillChallanList(ui->lstChallan, items);
    m_filling = false;
}

void frmTransFVU3::setDeducteeListColumns()
{
    // The model's columns depend on the remittance fields, and every column past
    // visibleColumnCount is hidden.
    m_model->setColumns(m_id.hasRemittanceFields());
    ui->lstDeductee->header()->setSectionsClickable(true);
    for (int c = DeducteeListModel::visibleColumnCount(); c < m_model->columnCount(); ++c)
        ui->lstDeductee->setColumnHidden(c, true);
    ui->sizeDeducteeColumns();
}

QTreeWidgetItem* frmTransFVU3::selectedChallanItem() const { return ui->lstChallan->currentItem(); }

// Also checks the upper bound, so an index left from a longer list does not count as a row.
bool frmTransFVU3::hasShownRow() const { return m_shownRow >= 0 && m_shownRow < m_model->rowCount(); }

void frmTransFVU3::onChallanCurrentChanged(QTreeWidgetItem* item)
{
    if (m_filling || !item)
        return;
    LoadChallanDeductees(item);
}

void frmTransFVU3::lstDeducteeRefresh() { LoadChallanDeductees(selectedChallanItem()); }

// The rows of the challan: the first page of a very large one, with the page selector.
void frmTransFVU3::LoadChallanDeductees(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString challan = item->text(0);
    Database& db = m_session.g_WorkDb;
    // m_ListLoading keeps onPageChosen from loading a page while Combo1 is cleared and refilled.
    m_ListLoading = true;
    // Set before the reads, so it names this challan even when a read fails.
    m_SelectedChallan = challan;
    try {
        const qint64 n = CountChallanRows(db, challan);
        startListLoad(challan, n);
        // An empty page list hides the selector. The ranges are stored so that LoadPage can read
        // page k back later.
        m_pages = ComputePages(n);
        ui->Label16->setVisible(!m_pages.isEmpty());
        ui->Combo1->setVisible(!m_pages.isEmpty());
        ui->Combo1->clear();
        for (const PageRange& p : m_pages)
            ui->Combo1->addItem(QString::number(p.srlNo));
        if (!m_pages.isEmpty()) {
            ui->Combo1->setCurrentIndex(0);
            StorePages(db, m_pages);
        }
        // The first page covers serials from 1 to the smaller of the row count and the page size;
        // a challan smaller than a page loads all of its rows.
        fillPage(challan, 1, std::min(n, kDeducteePageRows));
        finishListLoad(challan);
    } catch (const DbError& e) {
        // Cleared again in case the failure came while a fill had it set.
        m_filling = false;
        reportLoadFailure(challan, e.message());
    }
    m_ListLoading = false;
}

void frmTransFVU3::LoadPage(int k)
{
    const QString challan = m_SelectedChallan;
    try {
        startListLoad(challan, CountChallanRows(m_session.g_WorkDb, challan));
        // The count of a page is last − first + 1, so first 501 and last 1000 give 500 rows; when
        // the page is not found the list stays empty.
        if (auto page = ReadPage(m_session.g_WorkDb, k))
            fillPage(challan, page->first, page->last - page->first + 1);
        finishListLoad(challan);
    } catch (const DbError& e) {
        m_filling = false;
        reportLoadFailure(challan, e.message());
    }
    ui->lstDeductee->setFocus();
}

void frmTransFVU3::onPageChosen()
{
    if (m_ListLoading)
        return;
    // The page number is read from the selector's text.
    LoadPage(int(Val(ui->Combo1->currentText())));
}

// The list emptied; a challan without rows leaves nothing on the edit screen to act on.
void frmTransFVU3::startListLoad(const QString& challan, qint64 rows)
{
    ui->fmTotal->setTitle(QStringLiteral("For Challan No. ") + challan);
    // Without rows, Modify and Delete close and the detail boxes are emptied; when rows exist,
    // fillPage opens both again.
    if (rows == 0) {
        ui->cmdModify->setEnabled(false);
        ui->cmdDelete->setEnabled(false);
        clearDetailArea();
    }
    m_filling = true;
    m_model->clear();
    m_filling = false;
}

void frmTransFVU3::fillPage(const QString& challan, qint64 first, qint64 count)
{
    QList<DeducteeListRow> rows = LoadDeducteeRows(m_session.g_WorkDb, challan, first, count);
    m_filling = true;
    m_model->setRows(std::move(rows));
    m_filling = false;
    // Modify and Delete open as soon as the page has any row.
    if (m_model->rowCount() > 0) {
        ui->cmdModify->setEnabled(true);
        ui->cmdDelete->setEnabled(true);
    }
}

void frmTransFVU3::finishListLoad(const QString& challan)
{
    QTreeWidgetItem* item = selectedChallanItem();
    // A nil challan ("Y" in column 12) keeps Frame1 closed.
    ui->Frame1->setEnabled(!(item && item->text(12) == QLatin1String("Y")));
    // The marks are read only for the serial range of the loaded page.
    m_model->setMarks(PageMarks::load(m_session.g_WorkDb, challan, m_model->serialRange()));
    // Cleared before selecting, so no index from the previous list survives.
    m_shownRow = -1;
    if (m_model->rowCount() > 0)
        selectListRow(0);
    showChallanTotals(challan);
    // Without a stored allocatable amount the box keeps its earlier text. The balance is
    // allocatable minus deducted, for example 10,000 − 9,250 = 750.
    if (auto alloc = ChallanAllocatableAmount(m_session.g_WorkDb, challan))
        ui->txtAllocateAmt->setText(PlainNumber(*alloc));
    const double balance = Val(ui->txtAllocateAmt->text()) - Val(ui->txtTotDed->text());
    ui->txtBal->setText(PlainNumber(Money::fromDouble(balance)));
    rememberOldTaxDeposited();
}

void frmTransFVU3::selectListRow(int row)
{
    // The signal is muted so onDeducteeCurrentChanged does not show the row a second time; it is
    // shown directly below.
    m_filling = true;
    ui->lstDeductee->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_filling = false;
    ShowDeducteeRow(row);
}

void frmTransFVU3::onDeducteeCurrentChanged(int row)
{
    if (m_filling || row < 0)
        return;
    ShowDeducteeRow(row);
}

void frmTransFVU3::showChallanTotals(const QString& challan)
{
    // Column 2 holds the amount deposited.
    if (QTreeWidgetItem* item = selectedChallanItem())
        ui->txtTotAmt->setText(item->text(2));
    // The totals read over the whole challan: read again only when the data may have changed
    // (a page of the list does not change them).
    const Database::DataStamp stamp = m_session.g_WorkDb.dataStamp();
    // The cache is keyed on both the data stamp and the challan, so switching challans or changing
    // data forces a fresh read.
    if (!(m_totalsStamp == stamp && m_totalsChallan == challan)) {
        m_totals = ComputeChallanTotals(m_session.g_WorkDb, challan);
        m_totalsStamp = stamp;
        m_totalsChallan = challan;
    }
    const ChallanTotals& t = m_totals;
    ui->txtTotDed->setText(PlainNumber(t.deducteeTotal));
    // The pending balance and annex amount are written only when present; otherwise the boxes keep
    // their earlier text.
    if (t.pendingBalance) {
        ui->txtNsdlBal->setText(PlainNumber(*t.pendingBalance));
        ui->txtDedAnnexAmt->setText(PlainNumber(*t.annexAmount));
    }
}

void frmTransFVU3::clearDetailArea()
{
    // Clears the same two columns as ClearDeducteeFields, but leaves the totals-panel boxes
    // untouched.
    const FieldTables tables = DeducteeRows().all();
    ClearControls(this, tables, FieldColumn::Corrected);
    ClearControls(this, tables, FieldColumn::Filed);
}

} // namespace mendora
