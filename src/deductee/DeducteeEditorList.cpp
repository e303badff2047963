// The deductee editor's lists: the challans, the deductee rows of the chosen challan (page by page
// on the newer screen, every row's key on the older one), and the totals of the challan.
#include "deductee/DeducteeEditor.h"
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeEditorVariant.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderDeducteeRules.h"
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
#include <QTreeWidget>

namespace mendora {

void DeducteeEditor::setChallanListColumns()
{
    QTreeWidget* l = ui->lstChallan;
    l->setColumnCount(13);
    // The newer screen names its hidden columns.
    QStringList headers = {QStringLiteral("Challan No"), QStringLiteral("Tds Code"), QStringLiteral("Amt Deposited"),
                           QStringLiteral("Date of Deposit")};
    if (m_v.remittanceScreen)
        headers << QStringLiteral("Challan") << QStringLiteral("Bsr") << QStringLiteral("Tds") << QStringLiteral("Sur")
                << QStringLiteral("EduCess") << QStringLiteral("int") << QStringLiteral("Other")
                << QStringLiteral("ChequeNo") << QStringLiteral("NilChln");
    while (headers.size() < 13)
        headers << QString();
    l->setHeaderLabels(headers);
    l->headerItem()->setTextAlignment(2, Qt::AlignRight);
    for (int c = 4; c < 13; ++c)
        l->setColumnHidden(c, true);
    editorui::SizeChallanColumns(l);
}

// Every challan in the numeric order of its number, with its amount after challan corrections
// and its nil flag; filled once, when the window opens.
void DeducteeEditor::fillChallanList()
{
    QList<ChallanListItem> items;
    try {
        items = LoadChallanList(m_session.g_WorkDb);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The challans could not be read"), e);
        return;
    }
    m_filling = true;
    editorui::FillChallanList(ui->lstChallan, items);
    m_filling = false;
}

void DeducteeEditor::setDeducteeListColumns()
{
    if (m_v.pagedList) {
        m_model->setColumns(m_id.hasRemittanceFields());
        for (int c = DeducteeListModel::visibleColumnCount(); c < m_model->columnCount(); ++c)
            ui->lstDeductee->setColumnHidden(c, true);
    }
    ui->lstDeductee->header()->setSectionsClickable(true);
    editorui::SizeDeducteeColumns(ui->lstDeductee);
}

QTreeWidgetItem* DeducteeEditor::selectedChallanItem() const { return ui->lstChallan->currentItem(); }

bool DeducteeEditor::hasShownRow() const { return m_shownRow >= 0 && m_shownRow < m_model->rowCount(); }

void DeducteeEditor::onChallanCurrentChanged(QTreeWidgetItem* item)
{
    if (m_filling || !item)
        return;
    LoadChallanDeductees(item);
}

// The challan's rows, coloured by their corrections, the first one shown, and the totals of the
// challan.
void DeducteeEditor::LoadChallanDeductees(QTreeWidgetItem* item)
{
    if (!item)
        return;
    const QString challan = item->text(0);
    m_SelectedChallan = challan;
    // Reads beside for the list shown before end here, before this list writes its page table.
    dropTotalsWait();
    m_totalsAhead.drop();
    m_marksAhead.drop();
    try {
        if (m_v.pagedList)
            loadFirstPage(challan);
        else
            loadKeys(challan);
    } catch (const DbError& e) {
        m_filling = false;
        reportFailure(QStringLiteral("The deductee rows of challan %1 could not be loaded").arg(challan), e);
    }
    m_ListLoading = false;
    if (!m_v.pagedList)
        rememberOldTaxDeposited();
}

// Every row's key in serial order.
void DeducteeEditor::loadKeys(const QString& challan)
{
    Database& db = m_session.g_WorkDb;
    DeducteeEditorUi& u = *ui;
    u.fmTotal->setTitle(QStringLiteral("For Challan No. ") + challan);
    m_shownRow = -1;
    QList<qint64> ids = LoadDeducteeRowIds(db, challan);
    m_filling = true;
    m_model->setRowIds(std::move(ids));
    m_filling = false;
    const bool rows = m_model->rowCount() > 0;
    u.cmdModify->setEnabled(rows);
    u.cmdDelete->setEnabled(rows);
    if (!rows)
        clearDetailArea();
    finishListLoad(challan);
}

// The first page of a very large challan, with the page selector; a smaller challan whole.
void DeducteeEditor::loadFirstPage(const QString& challan)
{
    Database& db = m_session.g_WorkDb;
    m_ListLoading = true;
    const qint64 n = CountChallanRows(db, challan);
    // A large challan's totals are read once its first page is, and shown when they come: the
    // rows are what the user waits for.
    const bool totalsAfter = n >= kReadAheadRows && !totalsHeld(challan) && db.readableBeside();
    startListLoad(challan, n);
    m_pages = ComputePages(n);
    ui->Label16->setVisible(!m_pages.isEmpty());
    ui->Combo1->setVisible(!m_pages.isEmpty());
    ui->Combo1->clear();
    for (const PageRange& p : m_pages)
        ui->Combo1->addItem(QString::number(p.srlNo));
    if (!m_pages.isEmpty()) {
        ui->Combo1->setCurrentIndex(0);
        // The page table before the reads beside the rows start: a write would wait for them.
        // It changes nothing the totals count: those held stay current.
        const bool held = totalsHeld(challan);
        StorePages(db, m_pages);
        if (held)
            m_totalsStamp = db.dataStamp();
    }
    fillPage(challan, 1, std::min(n, kDeducteePageRows));
    finishListLoad(challan, totalsAfter && startTotalsAhead(challan, n));
}

void DeducteeEditor::lstDeducteeRefresh()
{
    if (m_v.pagedList) {
        LoadChallanDeductees(selectedChallanItem());
        return;
    }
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
            ui->lstDeductee->scrollTo(m_model->index(m_model->rowCount() - 1, 0));
        }
        m_model->setMarks(LoadCorrectionMarks(m_session.g_WorkDb, m_SelectedChallan));
        showChallanTotals(m_SelectedChallan, false);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee list could not be refreshed"), e);
    }
}

void DeducteeEditor::LoadPage(int k)
{
    const QString challan = m_SelectedChallan;
    try {
        // Only whether the challan has rows matters here: one row is counted, not all.
        startListLoad(challan, CountChallanRows(m_session.g_WorkDb, challan, 1));
        if (auto page = ReadPage(m_session.g_WorkDb, k))
            fillPage(challan, page->first, page->last - page->first + 1);
        finishListLoad(challan);
    } catch (const DbError& e) {
        m_filling = false;
        reportFailure(QStringLiteral("The deductee rows of challan %1 could not be loaded").arg(challan), e);
    }
    ui->lstDeductee->setFocus();
}

void DeducteeEditor::onPageChosen()
{
    if (m_ListLoading)
        return;
    LoadPage(int(Val(ui->Combo1->currentText())));
}

// The list emptied; a challan without rows leaves nothing on the edit screen to act on.
void DeducteeEditor::startListLoad(const QString& challan, qint64 rows)
{
    ui->fmTotal->setTitle(QStringLiteral("For Challan No. ") + challan);
    if (rows == 0) {
        ui->cmdModify->setEnabled(false);
        ui->cmdDelete->setEnabled(false);
        clearDetailArea();
    }
    m_filling = true;
    m_model->clear();
    m_filling = false;
}

bool DeducteeEditor::startTotalsAhead(const QString& challan, qint64 rows)
{
    return m_totalsAhead.start(m_session.g_WorkDb, challan, [challan, rows](Database& reader) {
        return ComputeChallanTotalsInParts(reader, challan, rows);
    });
}

void DeducteeEditor::fillPage(const QString& challan, qint64 first, qint64 count)
{
    if (count >= kReadAheadRows)
        m_marksAhead.start(m_session.g_WorkDb, challan, [challan, first, count](Database& reader) {
            const SerialRange serials = PageSerialRange(reader, challan, first, count);
            return PageMarksRead{serials, PageMarks::load(reader, challan, serials)};
        });
    m_filling = true;
    m_model->refillRows([&](QList<DeducteeListRow>& rows, const std::shared_ptr<QByteArray>& texts) {
        if (count >= kReadAheadRows)
            LoadDeducteeRowsInParts(m_session.g_WorkDb, challan, first, count, rows, texts);
        else
            LoadDeducteeRows(m_session.g_WorkDb, challan, first, count, rows, texts);
    });
    m_filling = false;
    if (m_model->rowCount() > 0) {
        ui->cmdModify->setEnabled(true);
        ui->cmdDelete->setEnabled(true);
    }
}

// The rows listed: the nil challan's rows closed, the marks, the first row shown, the totals (those
// of a large challan `totalsLater`, when their read beside ends).
void DeducteeEditor::finishListLoad(const QString& challan, bool totalsLater)
{
    QTreeWidgetItem* item = selectedChallanItem();
    ui->Frame1->setEnabled(!(item && item->text(12) == QLatin1String("Y")));
    if (m_v.pagedList) {
        // The marks read beside the rows serve when they were read for the serials listed; the
        // page is not listed without them, so their read is waited for.
        const SerialRange serials = m_model->serialRange();
        std::optional<PageMarksRead> ahead = m_marksAhead.take(m_session.g_WorkDb, challan);
        m_model->setMarks(ahead && ahead->serials == serials ? std::move(ahead->marks)
                                                             : PageMarks::load(m_session.g_WorkDb, challan, serials));
    } else
        m_model->setMarks(LoadCorrectionMarks(m_session.g_WorkDb, challan));
    m_shownRow = -1;
    if (m_model->rowCount() > 0)
        selectListRow(0);
    if (auto alloc = ChallanAllocatableAmount(m_session.g_WorkDb, challan))
        ui->txtAllocateAmt->setText(PlainNumber(*alloc));
    showChallanTotals(challan, true, totalsLater);
    if (m_v.pagedList)
        rememberOldTaxDeposited();
}

void DeducteeEditor::selectListRow(int row)
{
    m_filling = true;
    ui->lstDeductee->selectionModel()->setCurrentIndex(m_model->index(row, 0),
                                                       QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_filling = false;
    ShowDeducteeRow(row);
}

void DeducteeEditor::onDeducteeCurrentChanged(int row)
{
    if (m_filling || row < 0)
        return;
    ShowDeducteeRow(row);
}

// A click on the row already on screen shows it again when the workbook frame has held the
// entry commands: the display gives them back.
void DeducteeEditor::onDeducteeClicked(int row)
{
    if (m_entryCommandsHeld && !m_filling && row >= 0)
        ShowDeducteeRow(row);
}

// A header sorts the rows by the text of its column; on the older screen the row on screen
// stays selected.
void DeducteeEditor::onDeducteeHeaderClicked(int column)
{
    if (m_v.pagedList) {
        m_filling = true;
        m_model->sortByColumnText(column);
        m_filling = false;
        return;
    }
    if (column < 0 || column >= DeducteeListModel::kColumns || m_model->rowCount() == 0)
        return;
    try {
        const qint64 shown = hasShownRow() ? m_model->rowAt(m_shownRow).rowId : -1;
        QList<qint64> sorted =
            SortDeducteeRowIds(m_session.g_WorkDb, m_SelectedChallan, m_model->rowIds(), column, m_model->marks());
        m_filling = true;
        m_model->reorder(std::move(sorted));
        m_shownRow = int(m_model->rowIds().indexOf(shown));
        if (m_shownRow >= 0)
            ui->lstDeductee->selectionModel()->setCurrentIndex(
                m_model->index(m_shownRow, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_filling = false;
    } catch (const DbError& e) {
        m_filling = false;
        reportFailure(QStringLiteral("The deductee rows could not be sorted"), e);
    }
}

// The totals panel, with the balance line when `balance`. A large challan's totals wait for the
// read beside its first page (`later`); a page chosen meanwhile keeps waiting for them.
void DeducteeEditor::showChallanTotals(const QString& challan, bool balance, bool later)
{
    if (QTreeWidgetItem* item = selectedChallanItem())
        ui->txtTotAmt->setText(item->text(2));
    // The totals read over the whole challan: read again only when the data may have changed
    // (a page of the list does not change them).
    if (!totalsHeld(challan)) {
        if (later || m_totalsWaiting == challan) {
            m_totalsWaiting = challan;
            m_totalsWaitingBalance = m_totalsWaitingBalance || balance;
            ui->txtTotDed->clear();
            if (balance)
                ui->txtBal->clear();
            return;
        }
        const Database::DataStamp stamp = m_session.g_WorkDb.dataStamp();
        const std::optional<ChallanTotals> ahead = m_totalsAhead.take(m_session.g_WorkDb, challan);
        m_totals = ahead ? *ahead : ComputeChallanTotals(m_session.g_WorkDb, challan);
        m_totalsStamp = stamp;
        m_totalsChallan = challan;
    }
    applyChallanTotals(balance);
}

void DeducteeEditor::applyChallanTotals(bool balance)
{
    const ChallanTotals& t = m_totals;
    ui->txtTotDed->setText(PlainNumber(t.deducteeTotal));
    // Without a challan row the TIN figures of the challan shown before stay.
    if (t.pendingBalance) {
        ui->txtNsdlBal->setText(PlainNumber(*t.pendingBalance));
        ui->txtDedAnnexAmt->setText(PlainNumber(*t.annexAmount));
    }
    if (balance) {
        const double left = Val(ui->txtAllocateAmt->text()) - Val(ui->txtTotDed->text());
        ui->txtBal->setText(PlainNumber(Money::fromDouble(left)));
    }
}

// The totals waited for, into their boxes now: when the read beside ends, and before anything
// reads or clears the boxes. A command that does so needs them first, so it waits for the read
// under way (one pass over the challan on a read-only connection).
void DeducteeEditor::awaitChallanTotals()
{
    if (m_totalsWaiting.isEmpty())
        return;
    const QString challan = m_totalsWaiting;
    const bool balance = m_totalsWaitingBalance;
    dropTotalsWait();
    try {
        showChallanTotals(challan, balance);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The totals of challan %1 could not be read").arg(challan), e);
    }
}

void DeducteeEditor::dropTotalsWait()
{
    m_totalsWaiting.clear();
    m_totalsWaitingBalance = false;
}

// Whether the totals held are those of the challan as the data stands.
bool DeducteeEditor::totalsHeld(const QString& challan) const
{
    return m_totalsChallan == challan && m_totalsStamp == m_session.g_WorkDb.dataStamp();
}

void DeducteeEditor::clearDetailArea()
{
    const FieldTables tables = m_v.rows.all();
    m_filling = m_v.compactScreen;
    ClearControls(this, tables, FieldColumn::Corrected);
    ClearControls(this, tables, FieldColumn::Filed);
    m_filling = false;
}

Money DeducteeEditor::challanAmount() const { return Money::fromDouble(Val(ui->txtTotAmt->text())); }

Money DeducteeEditor::deducteeTotal()
{
    awaitChallanTotals();
    return Money::fromDouble(Val(ui->txtTotDed->text()));
}

} // namespace mendora
