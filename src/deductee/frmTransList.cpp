// The older deductee editor's lists: the challans, the deductee rows of the chosen challan and
// the totals of the challan.
#include "deductee/EditorWidgets.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/OlderDeducteeListModel.h"
#include "deductee/OlderDeducteeRules.h"
#include "deductee/OlderEditorUi.h"
#include "deductee/frmTrans.h"
#include "platform/Vb.h"
#include "session/FieldGrid.h"
#include "session/Session.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

namespace mendora {

void frmTrans::SetChallanListColumns()
{
    QTreeWidget* l = ui->lstChallan;
    l->setColumnCount(13);
    l->setHeaderLabels({QStringLiteral("Challan No"), QStringLiteral("Tds Code"), QStringLiteral("Amt Deposited"),
                        QStringLiteral("Date of Deposit"), QString(), QString(), QString(), QString(), QString(),
                        QString(), QString(), QString(), QString()});
    l->headerItem()->setTextAlignment(2, Qt::AlignRight);
    // Columns 4 to 12 are hidden but still hold data. LoadChallanDeductees reads column 12.
    for (int c = 4; c < 13; ++c)
        l->setColumnHidden(c, true);
    editorui::SizeChallanColumns(l);
}

// Every challan in the numeric order of its number, with its amount after challan corrections
// and its nil flag; filled once, when the window opens.
void frmTrans::FillChallanList()
{
    QList<ChallanListItem> items;
    try {
        items = LoadChallanList(m_session.g_WorkDb);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The challans could not be read"), e.message());
        return;
    }
    // While m_filling is set, onChallanCurrentChanged ignores the current-item changes the fill
    // raises, so no challan's rows are loaded halfway through.
    m_filling = true;
    editorui::FillChallanList(ui->lstChallan, items);
    m_filling = false;
}

void frmTrans::SetDeducteeListColumns()
{
    ui->lstDeductee->header()->setSectionsClickable(true);
    editorui::SizeDeducteeColumns(ui->lstDeductee);
}

QTreeWidgetItem* frmTrans::selectedChallanItem() const { return ui->lstChallan->currentItem(); }

// m_shownRow is -1 when no row is shown. It also counts as none if the model now has fewer rows
// than the index.
bool frmTrans::hasShownRow() const { return m_shownRow >= 0 && m_shownRow < m_model->rowCount(); }

void frmTrans::onChallanCurrentChanged(QTreeWidgetItem* item)
{
    // A null item arrives when the list loses its current item. There is nothing to load then.
    if (m_filling || !item)
        return;
    LoadChallanDeductees(item);
}

// The challan's rows in serial order, coloured by their corrections, the first one shown, and
// the totals of the challan.
void frmTrans::LoadChallanDeductees(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString challan = item->text(0);
    Database& db = m_session.g_WorkDb;
    OlderEditorUi& u = *ui;
    m_SelectedChallan = challan;
    u.fmTotal->setTitle(QStringLiteral("For Challan No. ") + challan);
    // The shown row is reset before the model changes, so hasShownRow stays false until
    // selectListRow(0) shows the first row.
    m_shownRow = -1;
    try {
        QList<qint64> ids = LoadDeducteeRowIds(db, challan);
        // This blocks onDeducteeCurrentChanged while the model is reset.
        m_filling = true;
        m_model->setRowIds(std::move(ids));
        m_filling = false;
        const bool rows = m_model->rowCount() > 0;
        u.cmdModify->setEnabled(rows);
        u.cmdDelete->setEnabled(rows);
        if (!rows)
            clearEditPanel();
        // Frame1 is disabled for a challan whose hidden column 12 holds exactly "Y". Any other
        // text enables it.
        u.Frame1->setEnabled(item->text(12) != QLatin1String("Y"));
        ColourDeducteeRows();
        if (rows)
            selectListRow(0);
        ShowChallanTotals();
        // txtAllocateAmt changes only when an amount is returned. Otherwise the earlier text stays
        // and the balance is taken from it.
        if (auto alloc = ChallanAllocatableAmount(db, challan))
            u.txtAllocateAmt->setText(PlainNumber(*alloc));
        // The balance is worked out from the texts just written, so ShowChallanTotals must run
        // first. For example, 10000 allocatable minus 7500 deducted gives 2500.
        const double balance = Val(u.txtAllocateAmt->text()) - Val(u.txtTotDed->text());
        u.txtBal->setText(PlainNumber(Money::fromDouble(balance)));
    } catch (const DbError& e) {
        // The flag is cleared here too, because a throw from setRowIds would otherwise leave it
        // set and silence both list handlers.
        m_filling = false;
        reportFailure(QStringLiteral("The deductee rows of challan %1 could not be loaded").arg(challan), e.message());
    }
    // This runs after both a successful load and a failed one.
    rememberOldTaxDeposited();
}

void frmTrans::lstDeducteeRefresh()
{
    QTreeWidgetItem* item = selectedChallanItem();
    if (!item)
        return;
    try {
        // Nothing is appended when the challan holds no such row.
        if (auto id = older::RefreshRowId(m_session.g_WorkDb, item->text(0), m_NewDDSrNo)) {
            m_model->appendRowId(*id);
            ui->cmdModify->setEnabled(true);
            ui->cmdDelete->setEnabled(true);
            ui->cmdModify->setText(QStringLiteral("&Modify"));
            ui->cmdAdd->setText(QStringLiteral("&Add"));
            // This scrolls to the appended row, which is the last one.
            ui->lstDeductee->scrollTo(m_model->index(m_model->rowCount() - 1, 0));
        }
        ColourDeducteeRows();
        ShowChallanTotals();
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee list could not be refreshed"), e.message());
    }
}

void frmTrans::selectListRow(int row)
{
    // The flag keeps onDeducteeCurrentChanged from showing the row. It is then shown once,
    // explicitly.
    m_filling = true;
    ui->lstDeductee->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_filling = false;
    ShowDeducteeRow(row);
}

void frmTrans::onDeducteeCurrentChanged(int row)
{
    if (m_filling || row < 0)
        return;
    ShowDeducteeRow(row);
}

// A header sorts the rows by the text of its column; the row on screen stays selected.
void frmTrans::onDeducteeHeaderClicked(int column)
{
    // Out-of-range columns and an empty list do nothing.
    if (column < 0 || column >= OlderDeducteeListModel::kColumns || m_model->rowCount() == 0)
        return;
    try {
        // The row id is kept because the row's position changes with the sort. The value is -1
        // when no row is shown.
        const qint64 shown = hasShownRow() ? m_model->rowAt(m_shownRow).rowId : -1;
        QList<qint64> sorted =
            SortDeducteeRowIds(m_session.g_WorkDb, m_SelectedChallan, m_model->rowIds(), column, m_model->marks());
        m_filling = true;
        m_model->reorder(std::move(sorted));
        // If the id is -1, or is no longer listed, indexOf gives -1 and no row counts as shown.
        m_shownRow = int(m_model->rowIds().indexOf(shown));
        if (m_shownRow >= 0)
            ui->lstDeductee->selectionModel()->setCurrentIndex(
                m_model->index(m_shownRow, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_filling = false;
    } catch (const DbError& e) {
        m_filling = false;
        reportFailure(QStringLiteral("The deductee rows could not be sorted"), e.message());
    }
}

// The marks are set on the model for the chosen challan's rows and drive their colouring.
void frmTrans::ColourDeducteeRows() { m_model->setMarks(LoadCorrectionMarks(m_session.g_WorkDb, m_SelectedChallan)); }

void frmTrans::ShowChallanTotals()
{
    // The challan amount comes from column 2 of the selected challan. With no selection the
    // earlier text stays.
    if (QTreeWidgetItem* item = selectedChallanItem())
        ui->txtTotAmt->setText(item->text(2));
    const ChallanTotals t = ComputeChallanTotals(m_session.g_WorkDb, m_SelectedChallan);
    ui->txtTotDed->setText(PlainNumber(t.deducteeTotal));
    // Without a challan row the TIN figures of the challan shown before stay.
    if (t.pendingBalance) {
        ui->txtNsdlBal->setText(PlainNumber(*t.pendingBalance));
        ui->txtDedAnnexAmt->setText(PlainNumber(*t.annexAmount));
    }
}

void frmTrans::clearEditPanel()
{
    // m_filling is held across clearing both the corrected and the filed columns, as around the
    // list fills.
    const FieldTables tables = older::EditPanelRows().all();
    m_filling = true;
    ClearControls(this, tables, FieldColumn::Corrected);
    ClearControls(this, tables, FieldColumn::Filed);
    m_filling = false;
}

// Both values are parsed from the displayed text, so they reflect what ShowChallanTotals last
// wrote.
Money frmTrans::challanAmount() const { return Money::fromDouble(Val(ui->txtTotAmt->text())); }

Money frmTrans::deducteeTotal() const { return Money::fromDouble(Val(ui->txtTotDed->text())); }

} // namespace mendora
