// The older deductee editor's correction entry: Add/Save, Modify/Cancel, Delete/UnDelete, the
// rules of the amount boxes while the user types and leaves them, and the calls of the workbook
// import.
#include "deductee/DeducteeLookups.h"
#include "deductee/EditorWidgets.h"
#include "deductee/DeducteeSave.h"
#include "deductee/OlderDeducteeListModel.h"
#include "deductee/OlderDeducteeRules.h"
#include "deductee/OlderEditorUi.h"
#include "deductee/frmTrans.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/FieldGrid.h"
#include "session/Session.h"

#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

namespace mendora {

namespace {
const QString kMendora = QStringLiteral("Mendora");

// WA_ForceDisabled is set only when the widget itself was disabled, so a box inside a disabled
// frame still counts as enabled here.
bool ownEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
} // namespace

// ---- the edit state -----------------------------------------------------------------------------------

void frmTrans::setEditState(EditState state)
{
    // The list and command widgets follow the state through ShowEditing; on the return to
    // browsing, Delete is set again for the row on screen.
    m_state = state;
    const bool editing = state != EditState::Browse;
    const OlderEditorUi& u = *ui;
    editorui::ShowEditing({u.cmdAdd, u.cmdModify, u.cmdDelete, u.fmEdit, u.lstChallan, u.lstDeductee}, editing);
    if (!editing)
        updateRowCommands();
}

bool frmTrans::shownRowLocked()
{
    if (!hasShownRow())
        return false;
    // The lock is read by the selected challan and the shown row's serial text.
    return IsRowLocked(m_session.g_WorkDb, m_SelectedChallan, m_model->serialText(m_shownRow));
}

// Delete follows the row on screen: never for a row locked by Form 26A, nor without a row.
void frmTrans::updateRowCommands()
{
    // Starting from true means only a successful read can turn Delete on.
    bool locked = true;
    IgnoreDbFailure("a row whose lock cannot be read keeps Delete off; saving and deleting report their own failures",
                    [&] { locked = shownRowLocked(); });
    ui->cmdDelete->setEnabled(hasShownRow() && !locked);
}

void frmTrans::onAddClicked()
{
    // Add doubles as Save: in browse it starts a new row, in either edit state it saves.
    if (m_state == EditState::Browse)
        beginAdd();
    else
        saveEdit();
}

void frmTrans::onModifyClicked()
{
    // Modify doubles as Cancel in the same way.
    if (m_state == EditState::Browse)
        startModify();
    else
        cancelEdit();
}

bool frmTrans::beginAdd()
{
    // Returning false tells a caller such as the import that no row was started: an edit is
    // already open or no challan is selected.
    if (m_state != EditState::Browse || !selectedChallanItem())
        return false;
    // The serial: during an import the previous one plus 1; else the challan's next one.
    qint64 serial = m_NewDDSrNo + 1;
    // During an import the database is not asked: the import's own numbering goes on, e.g.
    // previous serial 7 gives 8.
    if (!m_Importing) {
        try {
            // The next serial depends on whether the challan has no rows yet and on the session's
            // downloaded flag.
            serial = NextDeducteeSerial(m_session.g_WorkDb, m_SelectedChallan, m_model->rowCount() == 0,
                                        m_session.g_FromDownloaded);
        } catch (const DbError& e) {
            reportFailure(QStringLiteral("The serial of the new deductee could not be read"), e.message());
            // On a failed read nothing has changed yet: the state stays Browse and the panel keeps
            // its values.
            return false;
        }
    }
    m_AddMode = true;
    setEditState(EditState::Adding);
    ClearDeducteeFields();
    m_NewDDSrNo = serial;
    // Adding always opens the corrected PAN; Modify decides from the filed PAN.
    ui->txtRPan->setEnabled(true);
    ui->txtRPan->setFocus();
    // A new row has no deposit in force, so the challan balance check weighs its whole tax
    // deposited.
    m_OldTaxDeposited = Money();
    return true;
}

void frmTrans::startModify()
{
    if (!hasShownRow())
        return;
    OlderEditorUi& u = *ui;
    m_AddMode = false;
    setEditState(EditState::Modifying);
    const QString filedPan = u.txtPan->text();
    // Whether the corrected PAN may be changed is decided by older::ModifyOpensPan from the filed
    // PAN.
    u.txtRPan->setEnabled(older::ModifyOpensPan(filedPan));
    // The focus target is named by the filed PAN and the period; a name with no control leaves the
    // focus where it is.
    if (QWidget* w = findChild<QWidget*>(older::ModifyFocus(filedPan, m_id)))
        w->setFocus();
}

// Nothing typed stays on screen: the row on screen is shown again as stored, so that a later
// Modify never starts from the values of a dropped edit.
void frmTrans::cancelEdit()
{
    // Nothing to cancel while browsing.
    if (m_state == EditState::Browse)
        return;
    m_AddMode = false;
    setEditState(EditState::Browse);
    if (hasShownRow())
        ShowDeducteeRow(m_shownRow);
    else
        ClearDeducteeFields();
    // Run again after the row is shown, since ShowDeducteeRow itself does not touch Delete.
    updateRowCommands();
}

// Empties the panel for a new row: the Correction column, then the Submitted one (the total with
// it), and the two TIN figures of the totals panel.
void frmTrans::ClearDeducteeFields()
{
    const FieldTables tables = older::EditPanelRows().all();
    // The corrected column is cleared first, then the filed one.
    ClearControls(this, tables, FieldColumn::Corrected);
    ClearControls(this, tables, FieldColumn::Filed);
    ui->txtNsdlBal->clear();
    ui->txtDedAnnexAmt->clear();
}

void frmTrans::fillCorrection(const FieldValues& values)
{
    // Only the Corrected column is written; the filed values on screen stay as they are.
    SetControlValues(this, older::EditPanelRows().all(), values, FieldColumn::Corrected);
}

// ---- save ---------------------------------------------------------------------------------------------------

// What the panel holds, read once for the checks and the save.
DeducteeScreenValues frmTrans::screenValues() const
{
    const OlderEditorUi& u = *ui;
    // The panel's boxes are read through the row tables; the figures outside those tables are
    // added below.
    DeducteeScreenValues s = ScreenValuesFrom(ControlValues(this, older::EditPanelRows().all()));
    // The book-entry box's own enabled flag is taken, not the one it inherits from its frame.
    s.rBookEntryEnabled = ownEnabled(u.cmbRBookEntry);
    // isShown reads the layout's choice, not Qt's visibility, for the reason given in applyLayout.
    s.grossingUpShown = isShown(u.cmbRGrossingUp);
    s.totalAmount = u.txtTotAmt->text();
    s.totalDeducted = u.txtTotDed->text();
    s.allocatable = u.txtAllocateAmt->text();
    // Challan number and section come from columns 0 and 1 of the selected challan; without one
    // both stay empty.
    if (QTreeWidgetItem* c = selectedChallanItem()) {
        s.challan = c->text(0);
        s.challanSection = c->text(1);
    }
    // An added row has no shown serial or document number; it is identified by newSerial below.
    if (hasShownRow()) {
        s.ddSrNo = m_model->serialText(m_shownRow);
        s.docNo = m_model->rowAt(m_shownRow).docNo;
    }
    s.addMode = m_AddMode;
    s.newSerial = m_NewDDSrNo;
    s.oldTaxDeposited = m_OldTaxDeposited;
    return s;
}

// The checks; a refusal is shown and its box takes the focus.
bool frmTrans::runValidation(const DeducteeScreenValues& values)
{
    DbDeducteeLookups lookups(m_session.g_WorkDb);
    ValidationOutcome out;
    try {
        out = older::ValidateDeducteeRecord(values, m_id, lookups);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The correction could not be checked"), e.message());
        return false;
    }
    // The corrected PAN that the checks return is written back whether or not they passed.
    ui->txtRPan->setText(out.correctedPan);
    // The totals are shown only when the checks rebuilt them, e.g. after weighing the challan
    // balance.
    if (out.totalsRecomputed) {
        ui->txtTotDed->setText(PlainNumber(out.totalDeducted));
        ui->txtAllocateAmt->setText(PlainNumber(out.allocatable));
        ui->txtBal->setText(PlainNumber(out.balance));
    }
    if (out.passed)
        return true;
    // The message and the focus are each optional; a focus name with no control is ignored.
    if (out.refusal)
        ShowValidationMessage(*out.refusal);
    if (!out.focus.isEmpty())
        if (auto* w = findChild<QWidget*>(out.focus))
            w->setFocus();
    return false;
}

bool frmTrans::validateEdit()
{
    // Short-circuit: nothing is checked while browsing.
    return m_state != EditState::Browse && runValidation(screenValues());
}

bool frmTrans::saveEdit()
{
    if (m_state == EditState::Browse)
        return false;
    const DeducteeScreenValues values = screenValues();
    // The same snapshot is checked and saved; on either failure the editor stays in its edit state
    // so the user can correct the row.
    if (!runValidation(values) || !SaveDeducteeRecord(values))
        return false;
    setEditState(EditState::Browse);
    // After an added row is stored, no row's deposit is in force any more.
    if (m_AddMode)
        m_OldTaxDeposited = Money();
    return true;
}

bool frmTrans::SaveDeducteeRecord(const DeducteeScreenValues& values)
{
    try {
        // kOlderEditorSave selects the older editor's way of storing the correction.
        SaveDeducteeCorrection(m_session.g_WorkDb, m_id, values, kOlderEditorSave);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The correction was not saved"), e.message());
        return false;
    }
    // An import stores its rows silently and reloads nothing.
    if (m_Importing)
        return true;
    // Outside an import the selected challan's rows are reloaded so the list shows the stored
    // correction.
    ShowMessage(QStringLiteral("Record Updated Successfully"));
    LoadChallanDeductees(selectedChallanItem());
    return true;
}

// ---- delete and undelete ------------------------------------------------------------------------------

void frmTrans::onDeleteClicked()
{
    // Delete and UnDelete act only while browsing, with a row shown and a challan selected.
    if (m_state != EditState::Browse || !hasShownRow() || !selectedChallanItem())
        return;
    // The button's caption decides the action: the delete caption deletes, any other restores.
    if (ui->cmdDelete->text() == editorui::kDeleteCaption)
        deleteRow();
    else
        undeleteRow();
}

void frmTrans::deleteRow()
{
    // The row is copied before the database calls, which reload nothing until the end.
    const DeducteeListRow row = m_model->rowAt(m_shownRow);
    try {
        // A row locked by Form 26A is never deleted, whatever the button's state.
        if (shownRowLocked()) {
            // The button is turned off so that it follows the lock from now on.
            ui->cmdDelete->setEnabled(false);
            return;
        }
        // The question defaults to No, so a stray Enter keeps the row.
        if (ShowMessage(QStringLiteral("Do you want to Delete This record"), kDefaultTitle, MsgIcon::Question,
                        MsgButtons::YesNoDefaultNo) != MsgAnswer::Yes)
            return;
        // The serial text is converted through Val to an integer; no further option is passed.
        const DeleteOutcome outcome = DeleteDeductee(m_session.g_WorkDb, m_id, m_SelectedChallan,
                                                     qint64(Val(m_model->serialText(m_shownRow))), row.docNo,
                                                     std::nullopt);
        // MarkedDeleted means the row stays and is only marked; every other outcome shows no
        // message.
        if (outcome == DeleteOutcome::MarkedDeleted)
            ShowMessage(QStringLiteral("Deletion of deductee is not allowed as per FVU 2.137. [Amount Paid / Credited],"
                                       "[TDS],[Rate of TDS] ")
                            + QStringLiteral("will be set to 0 and deductee will be marked as Modified."),
                        kDefaultTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee row was not deleted"), e.message());
        return;
    }
    // Failures and a No answer return above, so only a delete or a mark reloads the list.
    LoadChallanDeductees(selectedChallanItem());
}

void frmTrans::undeleteRow()
{
    Database& db = m_session.g_WorkDb;
    const DeducteeListRow row = m_model->rowAt(m_shownRow);
    try {
        // A refusal is shown before the question, so the user is never asked about a row that
        // cannot be restored.
        if (const auto refusal = UndeleteRefusal(db, m_SelectedChallan, row.docNo)) {
            ShowValidationMessage(*refusal);
            return;
        }
        if (ShowMessage(QStringLiteral("Do you want to UnDelete This record"), kDefaultTitle, MsgIcon::Question,
                        MsgButtons::YesNoDefaultNo) != MsgAnswer::Yes)
            return;
        UndeleteDeductee(db, m_SelectedChallan, qint64(Val(m_model->serialText(m_shownRow))));
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee row was not restored"), e.message());
        return;
    }
    LoadChallanDeductees(selectedChallanItem());
}

// ---- rules of the amount boxes -----------------------------------------------------------------------

void frmTrans::recomputeTotal()
{
    // Filling a row must not rebuild the total from half-filled boxes.
    if (m_filling)
        return;
    const OlderEditorUi& u = *ui;
    // Each corrected box goes with its filed one: tax, surcharge and education cess, in that
    // order.
    const TaxBoxes b{u.txtRTds->text(), u.txtTax->text(), u.txtRSurcharge->text(),
                     u.txtSur->text(),  u.txtREduCess->text(), u.txtEdu->text()};
    u.txtTot->setText(PlainNumber(older::TotalTaxDeducted(b)));
}

bool frmTrans::eventFilter(QObject* watched, QEvent* event)
{
    // When onAddPressed takes the Add button's event, the event still goes on to the button.
    if (watched == ui->cmdAdd && onAddPressed(event))
        return false;
    // Leaving a box runs its rule; only a key that its rule drops is kept from the box (true).
    if (event->type() == QEvent::FocusOut)
        leaveBox(watched);
    else if (event->type() == QEvent::KeyPress && filterKey(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// True when the typed key is dropped.
bool frmTrans::filterKey(QObject* watched, QEvent* event)
{
    // Boxes without a rule let every key through.
    const auto rule = older::BoxRuleOf(watched->objectName());
    if (!rule)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // The code is the first UTF-16 unit typed; Return and Enter are forced to 13 whatever text
    // they carry.
    int code = typed.isEmpty() ? 0 : typed.at(0).unicode();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        code = 13;
    // Keys that type nothing (arrows, Delete, Home) move within the box.
    if (typed.isEmpty() && code != 13)
        return false;
    // The company name box is read as a line edit; the others through ControlText.
    const QString text = watched == ui->txtRCoName ? ui->txtRCoName->text() : ControlText(static_cast<QWidget*>(watched));
    // A zero from BoxKey drops the key.
    return older::BoxKey(rule->box, text, code) == 0;
}

void frmTrans::leaveBox(QObject* watched)
{
    OlderEditorUi& u = *ui;
    // Leaving boxes has no rules while browsing.
    if (m_state == EditState::Browse)
        return;
    if (watched == u.cmbRSpl || watched == u.cmbRGrossingUp) {
        // After the reason the next box depends on whether grossing-up is shown; after grossing-up
        // it is fixed.
        const QString target =
            watched == u.cmbRSpl ? older::FocusAfterReason(isShown(u.cmbRGrossingUp)) : older::FocusAfterGrossingUp();
        if (auto* w = findChild<QWidget*>(target))
            QTimer::singleShot(0, w, [w] { w->setFocus(); });
        return;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box)
        return;
    // A message keeps the user in the box: the focus is handed back, deferred for the same reason
    // as above.
    if (auto message = older::LeaveMessage(box->objectName(), box->text())) {
        ShowMessage(*message);
        QTimer::singleShot(0, box, [box] { box->setFocus(); });
    }
}

} // namespace mendora
