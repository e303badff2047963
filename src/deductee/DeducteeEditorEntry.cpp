// The deductee editor's correction entry: Add/Save, Modify/Cancel, Delete/UnDelete and the rules
// of the correction boxes while the user types and leaves them.
#include "deductee/DeducteeEditor.h"
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeEditorVariant.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderDeducteeRules.h"
#include "deductee/PickLists.h"
#include "deductee/ScreenLayout.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/EntryRules.h"
#include "session/FieldGrid.h"
#include "session/PanCheck.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

namespace mendora {

namespace {

QString TrimUpper(const QString& s) { return VbTrim(s).toUpper(); }
bool ownEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

void focusLater(QWidget* w)
{
    QTimer::singleShot(0, w, [w] { w->setFocus(); });
}

} // namespace

// ---- the edit state -----------------------------------------------------------------------------------

void DeducteeEditor::setEditState(EditState state)
{
    m_state = state;
    const bool editing = state != EditState::Browse;
    const DeducteeEditorUi& u = *ui;
    editorui::ShowEditing({u.cmdAdd, u.cmdModify, u.cmdDelete, u.fmEdit, u.lstChallan, u.lstDeductee}, editing);
    if (!editing)
        updateRowCommands();
}

bool DeducteeEditor::shownRowLocked()
{
    if (!hasShownRow())
        return false;
    return IsRowLocked(m_session.g_WorkDb, m_SelectedChallan, m_model->serialText(m_shownRow));
}

// Delete follows the row on screen: never for a row locked by Form 26A, nor without a row.
void DeducteeEditor::updateRowCommands()
{
    bool locked = true;
    IgnoreDbFailure("a row whose lock cannot be read keeps Delete off; saving and deleting report their own failures",
                    [&] { locked = shownRowLocked(); });
    ui->cmdDelete->setEnabled(hasShownRow() && !locked);
}

void DeducteeEditor::onAddClicked()
{
    if (m_state == EditState::Browse)
        beginAdd();
    else
        saveEdit();
}

void DeducteeEditor::onModifyClicked()
{
    if (m_state == EditState::Browse)
        startModify();
    else
        cancelEdit();
}

bool DeducteeEditor::beginAdd()
{
    if (m_state != EditState::Browse || !selectedChallanItem())
        return false;
    // What the writer numbers the new row by, as it stands now: during an import the row added
    // before; else the list.
    m_addSerial = AddedSerialRule{m_Importing ? std::optional<qint64>(m_NewDDSrNo) : std::nullopt,
                                  m_model->rowCount() == 0, m_session.g_FromDownloaded};
    m_AddMode = true;
    setEditState(EditState::Adding);
    ClearDeducteeFields();
    if (m_v.remittanceScreen) {
        setCorrectionBoxesForRow(true);
        refillCorrectedNatures();
    } else {
        ui->txtRPan->setEnabled(true);
    }
    ui->txtRPan->setFocus();
    m_OldTaxDeposited = Money();
    return true;
}

// The corrected nature list starts with an empty entry while adding.
void DeducteeEditor::refillCorrectedNatures()
{
    QComboBox* nature = ui->cmbrNatureOfRemit;
    QSignalBlocker block(nature);
    nature->clear();
    try {
        const QStringList natures = RemittanceNatures(m_session.g_WorkDb);
        if (!natures.isEmpty()) {
            nature->addItem(QString());
            nature->addItems(natures);
        }
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee rows of challan %1 could not be loaded").arg(m_SelectedChallan),
                      e);
    }
    nature->setCurrentIndex(-1);
}

// The correction boxes a row opens on the newer screen, decided afresh from the row on screen
// every time.
void DeducteeEditor::setCorrectionBoxesForRow(bool adding)
{
    DeducteeEditorUi& u = *ui;
    const bool is24Q = m_id.isForm("24Q");
    const bool before2013 = m_id.firstYear() < 2013;
    for (QWidget* w : std::initializer_list<QWidget*>{u.txtRPan, u.txtRPanRef, u.txtRCoName, u.mskRPayDate, u.mskRDEDDate,
                                                      u.txtRGross, u.Frame1, u.txtRTds, u.txtRSurcharge, u.txtREduCess,
                                                      u.txtRPaid, u.txtRRate, u.cmbRSpl, u.txtRPurchase, u.cmbTdsCode[1],
                                                      u.txtRCertNo, u.cmbrItTdsRate, u.cmbrNatureOfRemit, u.txtr15CA,
                                                      u.cmbrCountryOfRemit, u.cmbRGrossingUp})
        w->setEnabled(true);
    u.cmbRCode->setEnabled(!is24Q);
    u.cmbRBookEntry->setEnabled(!is24Q && before2013);
    // The amounts of a nil challan stay closed, but for the modification of a reason-"C" row,
    // which opens them as a new PAN typed over a PAN word does.
    const QString reason = TrimUpper(u.cmbSpl->currentText());
    const bool reasonC = !adding && reason == QLatin1String("C");
    QTreeWidgetItem* challan = selectedChallanItem();
    if (challan && challan->text(12) == QLatin1String("Y") && !reasonC)
        u.Frame1->setEnabled(false);
    if (adding)
        return;

    // A reason-"C" row: a PAN word lets the reason be corrected, any other PAN the purchase; the
    // tax, grossing-up and certificate boxes stay open as above either way.
    const QString pan = u.txtPan->text();
    if (reasonC) {
        const bool panWord = IsPanWord(pan);
        u.cmbRBookEntry->setEnabled(!panWord && before2013 && !is24Q);
        u.cmbRSpl->setEnabled(panWord);
        u.txtRPurchase->setEnabled(!panWord);
    }
    if (pan.isEmpty() || IsPanWord(pan)) {
        u.txtRPan->setEnabled(true);
        u.txtRPan->setFocus();
    } else {
        u.txtRPan->setEnabled(false);
        if (reason != QLatin1String("C")) {
            if (!is24Q)
                u.cmbRCode->setFocus();
            else
                u.txtRCoName->setFocus();
        }
    }
}

void DeducteeEditor::startModify()
{
    if (!hasShownRow())
        return;
    DeducteeEditorUi& u = *ui;
    m_AddMode = false;
    setEditState(EditState::Modifying);
    if (m_v.remittanceScreen) {
        setCorrectionBoxesForRow(false);
        return;
    }
    const QString filedPan = u.txtPan->text();
    u.txtRPan->setEnabled(older::ModifyOpensPan(filedPan));
    if (QWidget* w = findChild<QWidget*>(older::ModifyFocus(filedPan, m_id)))
        w->setFocus();
}

// Nothing typed stays on screen: the row on screen is shown again as stored, so that a later
// Modify never starts from the values of a dropped edit.
void DeducteeEditor::cancelEdit()
{
    if (m_state == EditState::Browse)
        return;
    m_AddMode = false;
    setEditState(EditState::Browse);
    if (ui->frmAdditionalDetail)
        ui->frmAdditionalDetail->hide();
    if (hasShownRow())
        ShowDeducteeRow(m_shownRow);
    else
        ClearDeducteeFields();
    updateRowCommands();
}

// Empties the edit screen for a new row: the Correction column, then the Submitted one (the total
// with it), and the two boxes of the totals panel that belong to a row.
void DeducteeEditor::ClearDeducteeFields()
{
    awaitChallanTotals();
    const FieldTables tables = m_v.rows.all();
    ClearControls(this, tables, FieldColumn::Corrected);
    ClearControls(this, tables, FieldColumn::Filed);
    ui->txtNsdlBal->clear();
    ui->txtDedAnnexAmt->clear();
}

void DeducteeEditor::fillCorrection(const FieldValues& values)
{
    SetControlValues(this, m_v.rows.all(), values, FieldColumn::Corrected);
}

// ---- save ---------------------------------------------------------------------------------------------------

// What the screen holds, read once for the checks and the save; nothing (the failure said) when
// the row on screen cannot be read again.
std::optional<DeducteeScreenValues> DeducteeEditor::screenValues()
{
    // The totals are part of what is checked.
    awaitChallanTotals();
    const DeducteeEditorUi& u = *ui;
    DeducteeScreenValues s = ScreenValuesFrom(ControlValues(this, m_v.rows.all()));
    s.rBookEntryEnabled = ownEnabled(u.cmbRBookEntry);
    s.grossingUpShown = isShown(u.cmbRGrossingUp);
    if (m_v.remittanceScreen) {
        s.rNatureEnabled = ownEnabled(u.cmbrNatureOfRemit);
        s.rNatureCode = u.cmbrNatureOfRemit->property("Tag").toString();
        s.rCountryCode = u.cmbrCountryOfRemit->property("Tag").toString();
        s.is115BacShown = isShown(u.cmbIs115BAC);
        s.is115Bac = u.cmbIs115BAC->currentText();
    }
    s.totalAmount = u.txtTotAmt->text();
    s.totalDeducted = u.txtTotDed->text();
    s.allocatable = u.txtAllocateAmt->text();
    if (QTreeWidgetItem* c = selectedChallanItem()) {
        s.challan = c->text(0);
        s.challanSection = c->text(1);
    }
    if (hasShownRow()) {
        try {
            const DeducteeListRow row = m_model->rowAt(m_shownRow);
            s.ddSrNo = PlainText(row.ddSrNo);
            s.docNo = row.docNo();
        } catch (const DbError& e) {
            reportFailure(QString(m_v.rowReadFailure).replace(QLatin1String("%1"), m_SelectedChallan), e);
            return std::nullopt;
        }
    }
    s.addMode = m_AddMode;
    s.serialRule = m_addSerial;
    s.oldTaxDeposited = m_OldTaxDeposited;
    return s;
}

// The checks; a refusal is shown and its box takes the focus. First each box's own leaving check
// on the text about to be stored, whichever way the focus went before Save.
bool DeducteeEditor::runValidation(const DeducteeScreenValues& values)
{
    for (const QString& name : BoxNames(m_v.rows.all(), FieldColumn::Corrected))
        if (auto* box = findChild<QLineEdit*>(name); box && !boxPasses(box)) {
            focusLater(box);
            return false;
        }
    DbDeducteeLookups lookups(m_session.g_WorkDb);
    ValidationOutcome out;
    try {
        out = m_v.validate(values, m_id, lookups);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The correction could not be checked"), e);
        return false;
    }
    ui->txtRPan->setText(out.correctedPan);
    if (out.totalsRecomputed) {
        ui->txtTotDed->setText(PlainNumber(out.totalDeducted));
        ui->txtAllocateAmt->setText(PlainNumber(out.allocatable));
        ui->txtBal->setText(PlainNumber(out.balance));
    }
    if (out.passed)
        return true;
    if (out.refusal)
        ShowValidationMessage(*out.refusal);
    if (!out.focus.isEmpty())
        if (auto* w = findChild<QWidget*>(out.focus))
            w->setFocus();
    // The box the refusal is about shows, wherever the focus went.
    if (!out.concerns.isEmpty())
        BringIntoView(findChild<QWidget*>(out.concerns));
    return false;
}

bool DeducteeEditor::validateEdit()
{
    if (m_state == EditState::Browse)
        return false;
    const std::optional<DeducteeScreenValues> values = screenValues();
    return values && runValidation(*values);
}

bool DeducteeEditor::saveEdit()
{
    if (m_state == EditState::Browse)
        return false;
    const std::optional<DeducteeScreenValues> values = screenValues();
    if (!values || !runValidation(*values) || !SaveDeducteeRecord(*values))
        return false;
    setEditState(EditState::Browse);
    if (m_AddMode)
        m_OldTaxDeposited = Money();
    return true;
}

bool DeducteeEditor::SaveDeducteeRecord(const DeducteeScreenValues& values)
{
    try {
        DeducteeScreenValues in = values;
        in.challan = m_SelectedChallan;
        const SavedCorrection saved = SaveDeducteeCorrection(m_session.g_WorkDb, m_id, in, m_v.saveRules);
        if (in.addMode)
            m_NewDDSrNo = saved.ddSrNo;
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The correction was not saved"), e);
        return false;
    }
    // An import stores its rows silently and reloads nothing.
    if (m_Importing)
        return true;
    ShowMessage(QStringLiteral("Record Updated Successfully"), kDefaultTitle, m_v.savedIcon);
    LoadChallanDeductees(selectedChallanItem());
    return true;
}

SavedCorrection DeducteeEditor::AddRowFromValues(DeducteeScreenValues values)
{
    values.challan = m_SelectedChallan;
    values.addMode = true;
    values.serialRule = {};
    return SaveDeducteeCorrection(m_session.g_WorkDb, m_id, values, m_v.saveRules);
}

qint64 DeducteeEditor::NextImportSerial()
{
    return CorrectionWriter::AddedSerial(m_session.g_WorkDb, m_SelectedChallan, {});
}

// ---- delete and undelete ------------------------------------------------------------------------------

void DeducteeEditor::onDeleteClicked()
{
    if (m_state != EditState::Browse || !hasShownRow() || !selectedChallanItem())
        return;
    if (ui->cmdDelete->text() == editorui::kDeleteCaption)
        deleteRow();
    else
        undeleteRow();
}

// Form 27Q from 2013 deletes a row only with its country and nature of remittance.
bool DeducteeEditor::remittanceReadyForDelete()
{
    DeducteeEditorUi& u = *ui;
    u.fmEdit->setEnabled(true);
    u.cmbrCountryOfRemit->setEnabled(true);
    if (u.cmbrCountryOfRemit->currentText().isEmpty()) {
        ShowMessage(QStringLiteral("Update [Country of residence of Deductee] and then Delete the record."), kDefaultTitle,
                    MsgIcon::Critical);
        return false;
    }
    if (u.cmbrNatureOfRemit->currentText().isEmpty()) {
        ShowMessage(QStringLiteral("Update [Nature of remittance] and then Delete the record."), kDefaultTitle,
                    MsgIcon::Critical);
        return false;
    }
    return true;
}

void DeducteeEditor::deleteRow()
{
    DeducteeEditorUi& u = *ui;
    const bool extras = m_v.remittanceScreen && m_id.hasRemittanceFields();
    try {
        const DeducteeListRow row = m_model->rowAt(m_shownRow);
        // A row locked by Form 26A is never deleted, whatever the button's state.
        if (shownRowLocked()) {
            u.cmdDelete->setEnabled(false);
            return;
        }
        if (extras && !remittanceReadyForDelete())
            return;
        if (m_v.remittanceScreen)
            u.fmEdit->setEnabled(false);
        if (ShowMessage(QStringLiteral("Do you want to Delete This record"), kDefaultTitle, MsgIcon::Question,
                        m_v.deleteQuestion) != MsgAnswer::Yes)
            return;
        std::optional<DeleteExtras> more;
        if (extras)
            more = DeleteExtras{u.cmbrCountryOfRemit->property("Tag").toString(),
                                u.cmbrNatureOfRemit->property("Tag").toString(),
                                u.txtREmailId->text(), u.txtRContact->text(), u.txtRAddress->text(), u.txtRTIN->text()};
        const DeleteOutcome outcome = DeleteDeductee(m_session.g_WorkDb, m_id, m_SelectedChallan,
                                                     qint64(Val(PlainText(row.ddSrNo))), row.docNo(), more);
        if (outcome == DeleteOutcome::MarkedDeleted)
            ShowMessage(QStringLiteral("Deletion of deductee is not allowed as per %1. [Amount Paid / Credited],"
                                       "[TDS],[Rate of TDS] ").arg(m_v.deleteRuleVersion)
                            + QStringLiteral("will be set to 0 and deductee will be marked as Modified."),
                        kDefaultTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee row was not deleted"), e);
        return;
    }
    LoadChallanDeductees(selectedChallanItem());
}

void DeducteeEditor::undeleteRow()
{
    Database& db = m_session.g_WorkDb;
    awaitChallanTotals();
    try {
        const DeducteeListRow row = m_model->rowAt(m_shownRow);
        const qint64 serial = qint64(Val(PlainText(row.ddSrNo)));
        if (const auto refusal = m_v.undeleteRefusal(db, m_SelectedChallan, serial, row.docNo(), ui->txtTotAmt->text(),
                                                     ui->txtTotDed->text())) {
            ShowValidationMessage(*refusal);
            return;
        }
        if (ShowMessage(QStringLiteral("Do you want to UnDelete This record"), kDefaultTitle, MsgIcon::Question,
                        m_v.deleteQuestion) != MsgAnswer::Yes)
            return;
        UndeleteDeductee(db, m_id, m_SelectedChallan, serial);
    } catch (const DbError& e) {
        reportFailure(QStringLiteral("The deductee row was not restored"), e);
        return;
    }
    LoadChallanDeductees(selectedChallanItem());
}

// ---- rules of the correction boxes ---------------------------------------------------------------------

void DeducteeEditor::recomputeTotal()
{
    if (m_filling)
        return;
    const DeducteeEditorUi& u = *ui;
    const TaxBoxes b{u.txtRTds->text(), u.txtTax->text(), u.txtRSurcharge->text(),
                     u.txtSur->text(),  u.txtREduCess->text(), u.txtEdu->text()};
    u.txtTot->setText(PlainNumber(m_v.totalTax(b)));
}

bool DeducteeEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (m_v.compactScreen && watched == ui->cmdAdd && onAddPressed(event))
        return false;
    if (event->type() == QEvent::FocusOut) {
        const auto& focus = *static_cast<QFocusEvent*>(event);
        auto* left = watched->isWidgetType() ? static_cast<QWidget*>(watched) : nullptr;
        if (left && LeftWithinWindow(left, focus) && !leaveBox(watched))
            EndGestureAfterRefusal(left, focus);
    } else if (event->type() == QEvent::KeyPress && filterKey(watched, event)) {
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

// True when the typed key is dropped.
bool DeducteeEditor::filterKey(QObject* watched, QEvent* event)
{
    auto* key = static_cast<QKeyEvent*>(event);
    if (IsWindowKey(*key))
        return false;
    const QString typed = key->text();
    int code = typed.isEmpty() ? 0 : typed.at(0).unicode();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        code = 13;
    if (m_v.remittanceScreen)
        return filterRemittanceKey(watched, code, !typed.isEmpty());
    const auto rule = older::BoxRuleOf(watched->objectName());
    // Keys that type nothing (arrows, Delete, Home) move within the box.
    if (!rule || (typed.isEmpty() && code != 13))
        return false;
    const QString text = watched == ui->txtRCoName ? ui->txtRCoName->text() : ControlText(static_cast<QWidget*>(watched));
    return older::BoxKey(rule->box, text, code) == 0;
}

bool DeducteeEditor::filterRemittanceKey(QObject* watched, int code, bool typed)
{
    const DeducteeEditorUi& u = *ui;
    if (watched == u.txtRPan)
        return false;
    if (watched == u.txtRCoName)
        return !NameKeyAllowed(code);
    auto* box = qobject_cast<QLineEdit*>(watched);
    if (!box || (!typed && code != 13))
        return false;   // combos, navigation and editing keys
    int filtered = code;
    FilterNumericKey(filtered, true);
    if (filtered == 0)
        return true;
    if (box == u.txtRGross)
        return !GrossKeyAllowed(box->text());
    if (filtered == '.' && box != u.txtRRate)
        return !PointKeyAllowed(box->text());
    return false;
}

bool DeducteeEditor::leaveBox(QObject* watched)
{
    DeducteeEditorUi& u = *ui;
    if (m_state != EditState::Browse) {
        QString target;
        if (watched == u.cmbRSpl)
            target = m_v.focusAfterReason(isShown(u.cmbRGrossingUp), m_id);
        else if (watched == u.cmbRGrossingUp)
            target = m_v.focusAfterGrossingUp(m_id);
        else if (m_v.remittanceScreen && watched == u.cmbrCountryOfRemit)
            target = FocusAfterCountry();
        if (!target.isEmpty()) {
            if (auto* w = findChild<QWidget*>(target))
                focusLater(w);
            if (!m_v.remittanceScreen)
                return true;
        }
    }
    if (m_v.remittanceScreen && watched == u.txtRPan) {
        openReasonCRow();
        return true;
    }
    auto* box = qobject_cast<QLineEdit*>(watched);
    return !box || boxPasses(box);
}

// The box's leaving check on its text, which a save runs too: a refusal is shown.
bool DeducteeEditor::boxPasses(QLineEdit* box)
{
    const std::optional<QString> message = m_v.leaveMessage(box->objectName(), box->text());
    if (!message)
        return true;
    ShowMessage(*message);
    return false;
}

// A new PAN typed over a PAN word of a reason-"C" row opens the row's other boxes.
void DeducteeEditor::openReasonCRow()
{
    DeducteeEditorUi& u = *ui;
    if (!OpensReasonCRow(u.txtRPan->text(), u.txtPan->text(), TrimUpper(u.cmbSpl->currentText())))
        return;
    for (QWidget* w : std::initializer_list<QWidget*>{u.txtRPanRef, u.cmbRCode, u.txtRCoName, u.mskRPayDate, u.Frame1,
                                                      u.txtRGross, u.txtRTds, u.txtRSurcharge, u.txtREduCess,
                                                      u.txtRPaid, u.mskRDEDDate, u.txtRRate})
        w->setEnabled(true);
    u.cmbRBookEntry->setEnabled(m_id.firstYear() < 2013);
}

} // namespace mendora
