// The deductee editor's correction entry: Add/Save, Modify/Cancel, Delete/UnDelete and the rules
// of the correction boxes while the user types and leaves them.
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/DeducteeLookups.h"
#include "deductee/EditorWidgets.h"
#include "deductee/DeducteeValidation.h"
#include "session/EntryRules.h"
#include "session/PanCheck.h"
#include "deductee/PickLists.h"
#include "deductee/ScreenLayout.h"
#include "deductee/frmTransFVU3.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/FieldGrid.h"
#include "session/Session.h"
#include "session/SharedRoutines.h"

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

// Trims with VbTrim and then upper-cases, so a reason typed as "c " still compares equal to "C".
QString TrimUpper(const QString& s) { return VbTrim(s).toUpper(); }
// WA_ForceDisabled is set only by setEnabled(false) on the widget itself, so a box reads as
// enabled here even while a disabled parent such as fmEdit makes isEnabled() false.
bool ownEnabled(const QWidget* w) { return !w->testAttribute(Qt::WA_ForceDisabled); }
} // namespace

// ---- the edit state -----------------------------------------------------------------------------------

void frmTransFVU3::setEditState(EditState state)
{
    // The state is stored before the widgets change, so code reacting to the switch already sees
    // the new state.
    m_state = state;
    const bool editing = state != EditState::Browse;
    const DeducteeEditorUi& u = *ui;
    editorui::ShowEditing({u.cmdAdd, u.cmdModify, u.cmdDelete, u.fmEdit, u.lstChallan, u.lstDeductee}, editing);
    // Back in Browse, Delete is decided again from the row on screen instead of keeping the state
    // it had while editing.
    if (!editing)
        updateRowCommands();
}

bool frmTransFVU3::shownRowLocked()
{
    // Without a row on screen there is nothing to be locked; otherwise the lock is read from the
    // work database by challan and the row's serial text, so both callers guard the read.
    if (!hasShownRow())
        return false;
    return IsRowLocked(m_session.g_WorkDb, m_SelectedChallan, m_model->serialText(m_shownRow));
}

// Delete follows the row on screen: never for a row locked by Form 26A, nor without a row.
void frmTransFVU3::updateRowCommands()
{
    // Starts as true so that a failed read leaves Delete off rather than on.
    bool locked = true;
    IgnoreDbFailure("a row whose lock cannot be read keeps Delete off; saving and deleting report their own failures",
                    [&] { locked = shownRowLocked(); });
    ui->cmdDelete->setEnabled(hasShownRow() && !locked);
}

void frmTransFVU3::onAddClicked()
{
    // One button serves two purposes: in Browse it starts an add; during an add or a modify it
    // saves.
    if (m_state == EditState::Browse)
        startAdd();
    else
        saveEdit();
}

void frmTransFVU3::onModifyClicked()
{
    // Likewise Modify starts a modify in Browse and cancels the edit otherwise.
    if (m_state == EditState::Browse)
        startModify();
    else
        cancelEdit();
}

void frmTransFVU3::startAdd()
{
    // An add needs a chosen challan; without one nothing changes.
    if (!selectedChallanItem())
        return;
    // Set before the state switch because saving and screenValues read it to tell an add from a
    // modify.
    m_AddMode = true;
    setEditState(EditState::Adding);
    ClearDeducteeFields();
    try {
        // The serial is taken before anything is typed. If it cannot be read, cancelEdit drops the
        // add and restores the row that was on screen.
        m_NewDDSrNo = NextDeducteeSerial(m_session.g_WorkDb, m_SelectedChallan, m_model->rowCount() == 0,
                                         m_session.g_FromDownloaded);
    } catch (const DbError& e) {
        reportLoadFailure(m_SelectedChallan, e.message());
        cancelEdit();
        return;
    }
    // With adding true every correction box opens; the reason-C rules further down are not
    // applied.
    setCorrectionBoxesForRow(true);
    // The corrected nature list starts with an empty entry while adding.
    {
        QComboBox* nature = ui->cmbrNatureOfRemit;
        // Signals are blocked so that clearing and refilling the list does not fire its change
        // handlers halfway through.
        QSignalBlocker block(nature);
        nature->clear();
        try {
            const QStringList natures = RemittanceNatures(m_session.g_WorkDb);
            // The leading empty entry is added only when natures exist; setCurrentIndex(-1) then
            // leaves nothing chosen.
            if (!natures.isEmpty()) {
                nature->addItem(QString());
                nature->addItems(natures);
            }
        } catch (const DbError& e) {
            // A failed read of the natures is reported, but the add goes on with an empty list.
            reportLoadFailure(m_SelectedChallan, e.message());
        }
        nature->setCurrentIndex(-1);
    }
    ui->txtRPan->setFocus();
    // A new row has no earlier deposited tax, so the value that validation compares against starts
    // at zero Money.
    m_OldTaxDeposited = Money();
}

// The correction boxes a row opens, decided afresh from the row on screen every time.
void frmTransFVU3::setCorrectionBoxesForRow(bool adding)
{
    DeducteeEditorUi& u = *ui;
    const bool is24Q = m_id.isForm("24Q");
    const bool before2013 = m_id.firstYear() < 2013;
    // Every correction box is opened first; the lines below then close the ones this form, year,
    // challan or reason rule out.
    for (QWidget* w : std::initializer_list<QWidget*>{u.txtRPan, u.txtRPanRef, u.txtRCoName, u.mskRPayDate, u.mskRDEDDate,
                                                      u.txtRGross, u.Frame1, u.txtRTds, u.txtRSurcharge, u.txtREduCess,
                                                      u.txtRPaid, u.txtRRate, u.cmbRSpl, u.txtRPurchase, u.cmbTdsCode[1],
                                                      u.txtRCertNo, u.cmbrItTdsRate, u.cmbrNatureOfRemit, u.txtr15CA,
                                                      u.cmbrCountryOfRemit, u.cmbRGrossingUp})
        w->setEnabled(true);
    // Form 24Q never gets the code box, and the book-entry box opens only for other forms before
    // 2013.
    u.cmbRCode->setEnabled(!is24Q);
    u.cmbRBookEntry->setEnabled(!is24Q && before2013);
    QTreeWidgetItem* challan = selectedChallanItem();
    // Column 12 is the hidden NilChln column; a challan marked "Y" keeps Frame1 closed.
    if (challan && challan->text(12) == QLatin1String("Y"))
        u.Frame1->setEnabled(false);
    // An add stops here; the rules below depend on the filed row's reason and PAN.
    if (adding)
        return;

    const QString reason = TrimUpper(u.cmbSpl->currentText());
    const QString pan = u.txtPan->text();
    // For reason C the two groups are opposite: with a PAN word as the filed PAN, the tax boxes,
    // grossing-up and reason open while purchase and certificate close; with a real PAN it is the
    // other way round, and book entry opens only when the form is not 24Q and the year is before
    // 2013.
    if (reason == QLatin1String("C")) {
        const bool panWord = IsPanWord(pan);
        u.cmbRBookEntry->setEnabled(!panWord && before2013 && !is24Q);
        for (QWidget* w : std::initializer_list<QWidget*>{u.txtRTds, u.txtRSurcharge, u.txtREduCess, u.cmbRGrossingUp})
            w->setEnabled(panWord);
        u.cmbRSpl->setEnabled(panWord);
        u.txtRPurchase->setEnabled(!panWord);
        u.txtRCertNo->setEnabled(!panWord);
    }
    // The correction PAN is editable only when the filed one is empty or a PAN word. Otherwise it
    // stays locked and, except for reason C, focus moves to the code box, or to the name box for
    // 24Q.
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

void frmTransFVU3::startModify()
{
    // Only a negative index is refused here; the row index is not range-checked.
    if (m_shownRow < 0)
        return;
    m_AddMode = false;
    setEditState(EditState::Modifying);
    setCorrectionBoxesForRow(false);
}

void frmTransFVU3::cancelEdit()
{
    m_AddMode = false;
    setEditState(EditState::Browse);
    // The additional-detail frame opened during an edit is hidden again on cancel.
    ui->frmAdditionalDetail->hide();
    // The stored row is shown again; nothing typed stays on screen.
    if (hasShownRow())
        ShowDeducteeRow(m_shownRow);
    else
        ClearDeducteeFields();
    updateRowCommands();
}

// Empties the edit screen for a new row: the Correction column, then the Submitted one, so
// that the total ends empty; and the two boxes of the totals panel that belong to a row.
void frmTransFVU3::ClearDeducteeFields()
{
    const FieldTables tables = DeducteeRows().all();
    ClearControls(this, tables, FieldColumn::Corrected);
    ClearControls(this, tables, FieldColumn::Filed);
    ui->txtNsdlBal->clear();
    ui->txtDedAnnexAmt->clear();
}

// ---- save ---------------------------------------------------------------------------------------------------

// What the screen holds, read once for the checks and the save.
DeducteeScreenValues frmTransFVU3::screenValues() const
{
    const DeducteeEditorUi& u = *ui;
    // The boxes listed in the field tables are read in one pass; the values below come from places
    // outside those tables.
    DeducteeScreenValues s = ScreenValuesFrom(ControlValues(this, DeducteeRows().all()));
    // These use ownEnabled, so a box closed only through its parent frame still counts as enabled.
    s.rBookEntryEnabled = ownEnabled(u.cmbRBookEntry);
    s.rNatureEnabled = ownEnabled(u.cmbrNatureOfRemit);
    // Nature and country are passed as the codes kept in each combo's "Tag" property, not as their
    // display text.
    s.rNatureCode = u.cmbrNatureOfRemit->property("Tag").toString();
    s.rCountryCode = u.cmbrCountryOfRemit->property("Tag").toString();
    s.grossingUpShown = isShown(u.cmbRGrossingUp);
    s.is115BacShown = isShown(u.cmbIs115BAC);
    s.is115Bac = u.cmbIs115BAC->currentText();
    s.totalAmount = u.txtTotAmt->text();
    s.totalDeducted = u.txtTotDed->text();
    s.allocatable = u.txtAllocateAmt->text();
    // Columns 0 and 1 of the challan item are its number and TDS code.
    if (QTreeWidgetItem* c = selectedChallanItem()) {
        s.challan = c->text(0);
        s.challanSection = c->text(1);
    }
    if (hasShownRow()) {
        s.ddSrNo = m_model->serialText(m_shownRow);
        s.docNo = m_model->rowAt(m_shownRow).docNo;
    }
    s.addMode = m_AddMode;
    s.newSerial = m_NewDDSrNo;
    s.oldTaxDeposited = m_OldTaxDeposited;
    return s;
}

void frmTransFVU3::saveEdit()
{
    const DeducteeScreenValues values = screenValues();
    DbDeducteeLookups lookups(m_session.g_WorkDb);
    ValidationOutcome out;
    try {
        // A database failure during the checks is shown and the edit stays open, so nothing typed
        // is lost.
        out = ValidateDeducteeRecord(values, m_id, lookups);
    } catch (const DbError& e) {
        ShowMessage(e.message(), QStringLiteral("Mendora"), MsgIcon::Critical);
        return;
    }
    // The corrected PAN and the totals are written back even when the record is refused, so the
    // user sees what the checks computed.
    ui->txtRPan->setText(out.correctedPan);
    if (out.totalsRecomputed) {
        ui->txtTotDed->setText(PlainNumber(out.totalDeducted));
        ui->txtAllocateAmt->setText(PlainNumber(out.allocatable));
        ui->txtBal->setText(PlainNumber(out.balance));
    }
    if (!out.passed) {
        if (out.refusal)
            ShowValidationMessage(*out.refusal);
        // out.focus is an object name; a name that does not match any child moves nothing.
        if (!out.focus.isEmpty())
            if (auto* w = findChild<QWidget*>(out.focus))
                w->setFocus();
        return;
    }
    // On a failed save the editor stays in its edit state with the typed values.
    if (!SaveDeducteeRecord(values))
        return;
    setEditState(EditState::Browse);
    // setEditState does not clear m_AddMode, so it still tells whether this save was an add.
    if (m_AddMode)
        m_OldTaxDeposited = Money();
}

bool frmTransFVU3::SaveDeducteeRecord(const DeducteeScreenValues& values)
{
    try {
        // The copy carries m_SelectedChallan, the challan whose rows are loaded, in place of the
        // number read from the list item.
        DeducteeScreenValues in = values;
        in.challan = m_SelectedChallan;
        SaveDeducteeCorrection(m_session.g_WorkDb, m_id, in);
    } catch (const DbError& e) {
        ShowMessage(QStringLiteral("The correction was not saved: ") + e.message(), QStringLiteral("Mendora"),
                    MsgIcon::Critical);
        return false;
    }
    ShowMessage(QStringLiteral("Record Updated Successfully"), kDefaultTitle, MsgIcon::Information);
    // Reloading shows the first page again and selects its first row.
    LoadChallanDeductees(selectedChallanItem());
    return true;
}

SavedCorrection frmTransFVU3::AddRowFromValues(DeducteeScreenValues values)
{
    // Each imported row is saved as an add to the loaded challan; a serial of zero or less asks
    // for the next free one.
    values.challan = m_SelectedChallan;
    values.addMode = true;
    if (values.newSerial <= 0)
        values.newSerial = NextImportSerial();
    SavedCorrection saved = SaveDeducteeCorrection(m_session.g_WorkDb, m_id, values);
    // The next import continues after this row: a row saved as 41 leaves 42 as the next serial.
    m_ImportNextSrNo = saved.ddSrNo + 1;
    return saved;
}

qint64 frmTransFVU3::NextImportSerial()
{
    // The larger of the stored and the database value wins: if the database reports 40 but 42 is
    // stored, 42 is used.
    const qint64 next = NextDeducteeSerial(m_session.g_WorkDb, m_SelectedChallan, false, false);
    m_ImportNextSrNo = std::max(m_ImportNextSrNo, next);
    return m_ImportNextSrNo;
}

// ---- delete and undelete ------------------------------------------------------------------------------

void frmTransFVU3::onDeleteClicked()
{
    if (!hasShownRow() || !selectedChallanItem())
        return;
    // The button's caption selects the action: the delete caption deletes, any other caption
    // restores.
    if (ui->cmdDelete->text() == editorui::kDeleteCaption)
        deleteRow();
    else
        undeleteRow();
}

void frmTransFVU3::deleteRow()
{
    DeducteeEditorUi& u = *ui;
    // Forms with remittance fields need country and nature before a row may be deleted.
    const bool extras = m_id.hasRemittanceFields();
    try {
        // A row locked by Form 26A is never deleted, whatever the button's state.
        if (shownRowLocked()) {
            u.cmdDelete->setEnabled(false);
            return;
        }
        if (extras) {
            // The edit frame and the country box are opened so the user can fill the missing
            // value; both stay open when a message below returns.
            u.fmEdit->setEnabled(true);
            u.cmbrCountryOfRemit->setEnabled(true);
            if (u.cmbrCountryOfRemit->currentText().isEmpty()) {
                ShowMessage(QStringLiteral("Update [Country of residence of Deductee] and then Delete the record."), kDefaultTitle,
                            MsgIcon::Critical);
                return;
            }
            if (u.cmbrNatureOfRemit->currentText().isEmpty()) {
                ShowMessage(QStringLiteral("Update [Nature of remittance] and then Delete the record."), kDefaultTitle,
                            MsgIcon::Critical);
                return;
            }
        }
        // The frame is closed before the question, and it stays closed whatever the answer is.
        u.fmEdit->setEnabled(false);
        if (ShowMessage(QStringLiteral("Do you want to Delete This record"), kDefaultTitle, MsgIcon::Question,
                        MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        std::optional<DeleteExtras> more;
        // The country and nature go as their Tag codes, together with the contact texts typed in
        // the boxes.
        if (extras)
            more = DeleteExtras{u.cmbrCountryOfRemit->property("Tag").toString(),
                                u.cmbrNatureOfRemit->property("Tag").toString(),
                                u.txtREmailId->text(), u.txtRContact->text(), u.txtRAddress->text(), u.txtRTIN->text()};
        const DeleteOutcome outcome = DeleteDeductee(m_session.g_WorkDb, m_id, m_SelectedChallan,
                                                     qint64(Val(m_model->serialText(m_shownRow))),
                                                     m_model->rowAt(m_shownRow).docNo, more);
        // When the row is kept and marked instead of being removed, the user is told its amounts
        // go to 0.
        if (outcome == DeleteOutcome::MarkedDeleted)
            ShowMessage(QStringLiteral("Deletion of deductee is not allowed as per FVU 4.1. [Amount Paid / Credited],[TDS],[Rate of TDS] ")
                            + QStringLiteral("will be set to 0 and deductee will be marked as Modified."),
                        kDefaultTitle, MsgIcon::Information);
    } catch (const DbError& e) {
        ShowMessage(QStringLiteral("The deductee row was not deleted: ") + e.message(), QStringLiteral("Mendora"),
                    MsgIcon::Critical);
        return;
    }
    // The list is reloaded only after a delete goes through; a No answer or a refusal leaves it as
    // it was.
    LoadChallanDeductees(selectedChallanItem());
}

void frmTransFVU3::undeleteRow()
{
    Database& db = m_session.g_WorkDb;
    try {
        // Restoring must fit within the challan: with 500 deleted, 9,800 already deducted and
        // 10,000 deposited, 10,300 is over the limit and the restore is refused. Without a stored
        // amount there is no check.
        const std::optional<Money> amount = DeletedRowAmount(db, m_model->rowAt(m_shownRow).docNo);
        if (amount && amount->toDouble() + Val(ui->txtTotDed->text()) > Val(ui->txtTotAmt->text())) {
            ShowMessage(QStringLiteral("TDS  Deposited for this challan has been Used for Other transactions."), kDefaultTitle,
                        MsgIcon::Critical);
            return;
        }
        if (ShowMessage(QStringLiteral("Do you want to UnDelete This record"), kDefaultTitle, MsgIcon::Question,
                        MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
        UndeleteDeductee(db, m_SelectedChallan, qint64(Val(m_model->serialText(m_shownRow))));
    } catch (const DbError& e) {
        ShowMessage(QStringLiteral("The deductee row was not restored: ") + e.message(), QStringLiteral("Mendora"),
                    MsgIcon::Critical);
        return;
    }
    LoadChallanDeductees(selectedChallanItem());
}

// ---- entry rules of the correction boxes ---------------------------------------------------------------

void frmTransFVU3::recomputeTotal()
{
    const DeducteeEditorUi& u = *ui;
    // Each correction box is paired with its filed box, for TDS, surcharge and cess.
    const TaxBoxes b{u.txtRTds->text(), u.txtTax->text(), u.txtRSurcharge->text(),
                     u.txtSur->text(),  u.txtREduCess->text(), u.txtEdu->text()};
    u.txtTot->setText(PlainNumber(TotalTaxDeducted(b)));
}

bool frmTransFVU3::eventFilter(QObject* watched, QEvent* event)
{
    // Leaving a box always runs the leave rules; a key press is swallowed only when filterKey
    // drops it.
    if (event->type() == QEvent::FocusOut)
        leaveBox(watched);
    else if (event->type() == QEvent::KeyPress && filterKey(watched, event))
        return true;
    return QDialog::eventFilter(watched, event);
}

// True when the typed key is dropped.
bool frmTransFVU3::filterKey(QObject* watched, QEvent* event)
{
    const DeducteeEditorUi& u = *ui;
    // Keys typed in the correction PAN box are never filtered here.
    if (watched == u.txtRPan)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    const QString typed = key->text();
    // The first character of the key's text is the code; Return and Enter have no reliable text,
    // so they are forced to 13.
    int code = typed.isEmpty() ? 0 : typed.at(0).unicode();
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        code = 13;
    if (watched == u.txtRCoName)
        return !NameKeyAllowed(code);
    auto* box = qobject_cast<QLineEdit*>(watched);
    // Combos, and keys without text apart from Enter, pass through untouched.
    if (!box || (typed.isEmpty() && code != 13))
        return false;   // combos, navigation and editing keys
    int filtered = code;
    // FilterNumericKey may clear the code to 0, and a cleared code drops the key.
    FilterNumericKey(filtered, true);
    if (filtered == 0)
        return true;
    // In the gross box the decision rests only on the text already there.
    if (box == u.txtRGross)
        return !GrossKeyAllowed(box->text());
    // A point key is checked against the text already typed in every box except the rate box,
    // where it is not checked here.
    if (filtered == '.' && box != u.txtRRate)
        return !PointKeyAllowed(box->text());
    return false;
}

void frmTransFVU3::leaveBox(QObject* watched)
{
    DeducteeEditorUi& u = *ui;
    // Focus jumps apply only while editing. They are deferred with a zero timer so the move
    // happens after Qt finishes the focus change that caused the FocusOut, which would otherwise
    // override it.
    if (m_state != EditState::Browse) {
        QString target;
        if (watched == u.cmbRSpl)
            target = FocusAfterReason(isShown(u.cmbRGrossingUp), m_id);
        else if (watched == u.cmbRGrossingUp)
            target = FocusAfterGrossingUp(m_id);
        else if (watched == u.cmbrCountryOfRemit)
            target = FocusAfterCountry();
        if (!target.isEmpty())
            if (auto* w = findChild<QWidget*>(target))
                QTimer::singleShot(0, w, [w] { w->setFocus(); });
    }
    if (watched == u.txtRPan) {
        // This rule runs in any state: a correction PAN that OpensReasonCRow accepts opens the
        // row's boxes, with book entry only before 2013.
        if (OpensReasonCRow(u.txtRPan->text(), u.txtPan->text(), TrimUpper(u.cmbSpl->currentText()))) {
            for (QWidget* w : std::initializer_list<QWidget*>{u.txtRPanRef, u.cmbRCode, u.txtRCoName, u.mskRPayDate, u.Frame1,
                                                              u.txtRGross, u.txtRTds, u.txtRSurcharge, u.txtREduCess,
                                                              u.txtRPaid, u.mskRDEDDate, u.txtRRate})
                w->setEnabled(true);
            u.cmbRBookEntry->setEnabled(m_id.firstYear() < 2013);
        }
    } else if (auto* box = qobject_cast<QLineEdit*>(watched);
               box && (box == u.txtRTds || box == u.txtRSurcharge || box == u.txtREduCess || box == u.txtRPaid)) {
        // A message from the amount check keeps the user in the box, again through a deferred
        // setFocus.
        if (auto message = AmountLeaveMessage(box->text(), box == u.txtRPaid)) {
            ShowMessage(*message);
            QTimer::singleShot(0, box, [box] { box->setFocus(); });
        }
    }
}

} // namespace mendora
