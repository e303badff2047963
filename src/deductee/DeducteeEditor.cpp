/*
 * The deductee correction dialog. The constructor builds the controls for one variant, picks the
 * list model, wires the controls and runs the opening: it reads the parameter year on the
 * remittance screen, fills the pick lists and the challan list, loads the first challan's
 * deductees, then applies the variant's opening layout and centres the window. Layouts map control
 * names to settings and are applied by applyLayout. Visibility set through setShown is recorded in
 * m_shown, so isShown can answer before the window is on screen. ShowDeducteeRow fills the boxes
 * from one listed row and remembers the tax deposited in force for it.
 */
#include "deductee/DeducteeEditor.h"
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeEditorVariant.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderDeducteeRules.h"
#include "deductee/PickLists.h"
#include "deductee/ScreenLayout.h"
#include "platform/DateBox.h"
#include "platform/Desktop.h"
#include "platform/MultiLineBox.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/FieldGrid.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

namespace mendora {

namespace {
// Upper-cased after VbTrim, so a reason typed as "c" compares equal to "C".
QString TrimUpper(const QString& s) { return VbTrim(s).toUpper(); }

// Signals are blocked while filling, so handlers such as onCorrectedReasonChanged and
// onRemittanceChosen do not run. The entries are appended to what the box already holds, and no
// entry is left chosen (index -1).
void FillPickList(QComboBox* box, const QStringList& entries)
{
    QSignalBlocker block(box);
    box->addItems(entries);
    box->setCurrentIndex(-1);
}
} // namespace

DeducteeEditor::DeducteeEditor(Session& session, const DeducteeEditorVariant& variant, QWidget* parent)
    : QDialog(parent), m_session(session), m_v(variant), ui(std::make_unique<DeducteeEditorUi>())
{
    setObjectName(m_v.objectName);
    ui->build(this, m_v);
    // The paged list takes no loader. The other model reads its rows by key a block at a time and
    // reports a failed read instead of throwing.
    if (m_v.pagedList)
        m_model = new DeducteeListModel(this);
    else
        m_model = new DeducteeListModel(
            [this](const QList<qint64>& ids) { return LoadDeducteeRowsById(m_session.g_WorkDb, ids); },
            [](const DbError& e) { ShowReadFailure(e, QStringLiteral("Not every deductee could be listed:")); }, this);
    // The model must be set before connectControls runs: setModel gives the view a new selection
    // model, and a connection made to the old one would never fire.
    ui->lstDeductee->setModel(m_model);
    connectControls();
    runOpening();
}

DeducteeEditor::~DeducteeEditor() = default;

void DeducteeEditor::connectControls()
{
    DeducteeEditorUi& u = *ui;
    connect(u.cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(u.cmdHelp, &QPushButton::clicked, this, &DeducteeEditor::onHelp);
    connect(u.lstChallan, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onChallanCurrentChanged(current); });
    // Each click sorts ascending; clicking the same header again does not reverse the order.
    connect(u.lstChallan->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui->lstChallan->sortItems(column, Qt::AscendingOrder); });
    connect(u.lstDeductee->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onDeducteeCurrentChanged(current.row()); });
    connect(u.lstDeductee, &QAbstractItemView::clicked, this,
            [this](const QModelIndex& index) { onDeducteeClicked(index.row()); });
    connect(u.lstDeductee->header(), &QHeaderView::sectionClicked, this, &DeducteeEditor::onDeducteeHeaderClicked);
    connect(u.cmdAdd, &QPushButton::clicked, this, &DeducteeEditor::onAddClicked);
    connect(u.cmdModify, &QPushButton::clicked, this, &DeducteeEditor::onModifyClicked);
    connect(u.cmdDelete, &QPushButton::clicked, this, &DeducteeEditor::onDeleteClicked);
    // Event filters go on the boxes that handle keys themselves: the remittance screen's own set,
    // or on the older screen each box named by a rule plus the two pick boxes.
    if (m_v.remittanceScreen) {
        connectRemittanceControls();
    } else {
        // The boxes with rules of their own, and the two pick boxes that move the focus on.
        for (const older::BoxRule& rule : older::BoxRules())
            if (QWidget* box = findChild<QWidget*>(rule.box))
                box->installEventFilter(this);
        for (QWidget* w : std::initializer_list<QWidget*>{u.cmbRSpl, u.cmbRGrossingUp})
            w->installEventFilter(this);
    }
    // Any edit of the three corrected tax boxes recomputes the total.
    for (QLineEdit* e : {u.txtRTds, u.txtRSurcharge, u.txtREduCess})
        connect(e, &QLineEdit::textChanged, this, [this](const QString&) { recomputeTotal(); });
    connect(u.cmbRSpl, &QComboBox::currentIndexChanged, this, [this](int) { onCorrectedReasonChanged(); });
    connectImportControls();
}

void DeducteeEditor::connectRemittanceControls()
{
    DeducteeEditorUi& u = *ui;
    connect(u.cmdValid69Help, &QPushButton::clicked, this, &DeducteeEditor::onValid69Help);
    connect(u.cmdValid69OK, &QPushButton::clicked, this, &DeducteeEditor::closeValid69Help);
    connect(u.cmdAdditionalDetails, &QPushButton::clicked, u.frmAdditionalDetail, &QWidget::show);
    connect(u.cmdAdditionalOK, &QPushButton::clicked, u.frmAdditionalDetail, &QWidget::hide);
    // A hidden control: nothing shows it.
    connect(u.cmdExport, &QPushButton::clicked, this, &DeducteeEditor::ExportForModify);
    // activated fires only on the user's choice, not when the index is set from code, so filling
    // the page list does not trigger a page load.
    connect(u.Combo1, &QComboBox::activated, this, [this](int) { onPageChosen(); });
    for (QWidget* e : std::initializer_list<QWidget*>{u.txtRPan, u.txtRCoName, u.txtRGross, u.txtRTds, u.txtRSurcharge,
                                                      u.txtREduCess, u.txtRPaid, u.txtRRate, u.txtRContact, u.cmbRSpl,
                                                      u.cmbRGrossingUp, u.cmbrCountryOfRemit})
        e->installEventFilter(this);
    for (QComboBox* c : u.cmbTdsCode)
        connect(c, &QComboBox::currentTextChanged, this, [this](const QString&) { onSectionChanged(); });
    // The flag tells onRemittanceChosen which box changed: true for country, false for nature.
    connect(u.cmbrCountryOfRemit, &QComboBox::currentIndexChanged, this, [this](int) { onRemittanceChosen(true); });
    connect(u.cmbrNatureOfRemit, &QComboBox::currentIndexChanged, this, [this](int) { onRemittanceChosen(false); });
}

// ---- opening ------------------------------------------------------------------------------------------

void DeducteeEditor::runOpening()
{
    // If the parameter year cannot be read, the failure is reported and the opening goes on with
    // the year the session already held.
    if (m_v.remittanceScreen) {
        try {
            m_session.g_ParameterYear = ParameterYear(m_session.g_WorkDb);
        } catch (const DbError& e) {
            reportFailure(QStringLiteral("The statement could not be read"), e);
        }
    }
    // Taken from the session only after the parameter year has been stored in it.
    m_id = StatementPeriod::fromSession(m_session);
    fillPickLists();

    setChallanListColumns();
    fillChallanList();
    // A statement with no challans loads no deductees.
    if (ui->lstChallan->topLevelItemCount() > 0)
        LoadChallanDeductees(ui->lstChallan->topLevelItem(0));
    setDeducteeListColumns();

    // The box texts the opening layout depends on are read after the pick lists and the first
    // challan are loaded. The other screen passes the default values.
    OpeningScreen screen;
    if (m_v.remittanceScreen) {
        screen.submittedReason = ui->cmbSpl->currentText();
        screen.submittedSection = ui->cmbTdsCode[0]->currentText();
        screen.correctedSection = ui->cmbTdsCode[1]->currentText();
        screen.importMarkerExists = QFile::exists(JoinPath(ProgramFolder(), QStringLiteral("ImpCorrection.txt")));
    }
    applyLayout(m_v.openingLayout(m_id, screen));
    // Centred once its rows are known, so that the window takes the size they ask for.
    CenterForm(this);
}

void DeducteeEditor::fillPickLists()
{
    for (const QString& name : m_v.fixedComboNames())
        if (auto* box = findChild<QComboBox*>(name))
            FillPickList(box, m_v.fixedComboEntries(name, m_id));
    if (m_v.remittanceScreen)
        fillRemittanceLists();
}

void DeducteeEditor::fillRemittanceLists()
{
    // The section boxes are filled only when the section list is built for this period; otherwise
    // they stay as they were.
    if (SectionListBuilt(m_id)) {
        FillPickList(ui->cmbTdsCode[0], SectionCodes(m_id));
        FillPickList(ui->cmbTdsCode[1], SectionCodes(m_id));
    }
    if (RemittanceListsFilled(m_id)) {
        // m_names is loaded together with the lists, so the codes looked up by onRemittanceChosen
        // match the names offered. A failed read leaves both the names and the boxes unfilled.
        try {
            m_names.load(m_session.g_WorkDb);
            const QStringList natures = RemittanceNatures(m_session.g_WorkDb);
            const QStringList countries = RemittanceCountries(m_session.g_WorkDb);
            FillPickList(ui->cmbNatureOfRemit, natures);
            FillPickList(ui->cmbrNatureOfRemit, natures);
            FillPickList(ui->cmbCountryOfRemit, countries);
            FillPickList(ui->cmbrCountryOfRemit, countries);
        } catch (const DbError& e) {
            reportFailure(QStringLiteral("The statement could not be read"), e);
        }
    }
    FillPickList(ui->cmbIs115BAC, Is115BacEntries(m_id));
}

void DeducteeEditor::applyLayout(const ScreenLayout& layout)
{
    // Only the settings a control is given are applied, and a name that matches no child is
    // skipped. Clearing comes before the text, so a setting that has both ends with the new text.
    for (auto it = layout.settings.cbegin(); it != layout.settings.cend(); ++it) {
        const ControlSetting& s = it.value();
        QWidget* w = findChild<QWidget*>(it.key());
        if (!w)
            continue;
        if (s.visible)
            setShown(w, *s.visible);
        if (s.enabled)
            w->setEnabled(*s.enabled);
        // A caption reaches labels, buttons and group boxes only; any other widget ignores it.
        if (s.caption) {
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(*s.caption);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(*s.caption);
            else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(*s.caption);
        }
        if (auto* e = qobject_cast<QLineEdit*>(w); e && s.maxLength)
            e->setMaxLength(*s.maxLength);
        if (s.clear)
            ClearControl(w);
        if (s.text)
            SetControlText(w, *s.text);
        // Rows of a grid keep their places; a hidden row gives its room to the next.
    }
}

void DeducteeEditor::setShown(QWidget* w, bool shown)
{
    m_shown[w] = shown;
    w->setVisible(shown);
}

// A recorded value wins. Otherwise a widget counts as shown unless it was explicitly hidden, so it
// still counts before the dialog itself is visible, where isVisible would say false.
bool DeducteeEditor::isShown(const QWidget* w) const
{
    auto it = m_shown.constFind(w);
    if (it != m_shown.cend())
        return it.value();
    return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

void DeducteeEditor::reportFailure(const QString& what, const DbError& error)
{
    ShowFailure(error, what + QStringLiteral(": "));
}

// ---- row display ----------------------------------------------------------------------------------------

// The filed values of the row (none for an added row) and its stored correction. On the older
// screen the total follows the corrected tax boxes only when one holds a value, else it stays
// the filed total; on the newer one it follows them as they are filled.
void DeducteeEditor::ShowDeducteeRow(int row)
{
    // Rows outside the list are ignored, such as -1 when the current index is cleared.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_shownRow = row;
    m_entryCommandsHeld = false;
    DeducteeEditorUi& u = *ui;
    const FieldTables tables = m_v.rows.all();
    // Set only on the compact screen, while the boxes are filled. Afterwards the total is
    // recomputed only if a corrected tax box holds text.
    m_filling = m_v.compactScreen;
    try {
        const DeducteeListRow listed = m_model->rowAt(row);
        // The row's correction is looked up by its serial as plain text and by its Tran rowid.
        const DeducteeRowDisplay shown = m_v.loadRow(m_session.g_WorkDb, m_id, m_names, m_SelectedChallan,
                                                     PlainText(listed.ddSrNo), listed.rowId);
        editorui::ShowRow(this, tables, shown,
                          {u.cmdAdd, u.cmdModify, u.cmdDelete, u.fmEdit, u.lstChallan, u.lstDeductee});
        if (m_v.remittanceScreen) {
            // From 2013 on, a stored correction that is not a deletion opens with the additional
            // details closed.
            if (shown.stored && !shown.deleted && m_id.firstYear() >= 2013)
                u.frmAdditionalDetail->hide();
            updateAdditionalDetails();
        }
    } catch (const DbError& e) {
        // The variant's message names the challan wherever it contains "%1".
        reportFailure(QString(m_v.rowReadFailure).replace(QLatin1String("%1"), m_SelectedChallan), e);
    }
    if (m_v.compactScreen) {
        m_filling = false;
        const bool corrected = !u.txtRTds->text().isEmpty() || !u.txtRSurcharge->text().isEmpty()
                               || !u.txtREduCess->text().isEmpty();
        if (corrected)
            recomputeTotal();
    }
    // Runs even after a failed read, from whatever the boxes then hold.
    rememberOldTaxDeposited();
}

// The additional details follow the filed reason when it is "C", else the corrected one.
void DeducteeEditor::updateAdditionalDetails()
{
    const QString filed = TrimUpper(ui->cmbSpl->currentText());
    const QString corrected = TrimUpper(ui->cmbRSpl->currentText());
    // For example, a filed "c" gives the layout of "C", while a filed "" with a corrected "X"
    // gives that of "X".
    applyLayout(AdditionalDetailsLayout(filed == QLatin1String("C") ? filed : corrected, m_id));
}

// The tax deposited in force for the row on screen: the correction, else the filed value.
void DeducteeEditor::rememberOldTaxDeposited()
{
    const QString corrected = ui->txtRPaid->text();
    // For example, an empty corrected box with a filed "1500" remembers 1500.
    m_OldTaxDeposited = Money::fromDouble(Val(!corrected.isEmpty() ? corrected : ui->txtPaid->text()));
}

// ---- rules of the pick boxes --------------------------------------------------------------------------

void DeducteeEditor::onCorrectedReasonChanged()
{
    // With no hint for the reason, the label keeps its previous text.
    if (auto hint = ReasonHint(ui->cmbRSpl->currentText(), m_id))
        ui->lblReason->setText(*hint);
    if (m_v.remittanceScreen)
        applyLayout(AdditionalDetailsLayout(ui->cmbRSpl->currentText(), m_id));
}

void DeducteeEditor::onSectionChanged()
{
    applyLayout(SectionRowsLayout(ui->cmbTdsCode[0]->currentText(), ui->cmbTdsCode[1]->currentText()));
}

// A chosen nature or country keeps its code in the box's tag; the name shows as its tooltip.
void DeducteeEditor::onRemittanceChosen(bool country)
{
    QComboBox* box = country ? ui->cmbrCountryOfRemit : ui->cmbrNatureOfRemit;
    const QString name = box->currentText();
    const QString code = country ? m_names.countryCode(name) : m_names.natureCode(name);
    // A name not found in the table leaves the previous code in the tag; the tooltip is still
    // updated.
    if (!code.isEmpty())
        box->setProperty("Tag", code);
    box->setToolTip(name);
}

// ---- small commands --------------------------------------------------------------------------------

void DeducteeEditor::onHelp()
{
    OpenFileOrSay(JoinPath(ProgramFolder(), QStringLiteral("help/RDeductee.html")));
}

// The picture in its own size over the top left of the lists, in front of them; its "Ok" takes
// Return, and Esc closes it (keyPressEvent).
void DeducteeEditor::onValid69Help()
{
    QFrame* picture = ui->frameValid69Help;
    // The frame is resized to its contents, placed at the challan list's position and raised above
    // both lists. setShown records it, so isShown and Esc see it as open.
    picture->adjustSize();
    picture->move(ui->lstChallan->pos());
    setShown(picture, true);
    picture->raise();
    ui->cmdValid69OK->setFocus();
}

void DeducteeEditor::closeValid69Help()
{
    // Checked before hiding, because hiding takes the focus away. Focus returns to the help button
    // only if it was inside the picture.
    const bool hadFocus = ui->frameValid69Help->isAncestorOf(QApplication::focusWidget());
    setShown(ui->frameValid69Help, false);
    if (hadFocus)
        ui->cmdValid69Help->setFocus();
}

// Esc closes the help picture while it is shown; otherwise it is the editor's Exit.
void DeducteeEditor::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && ui->frameValid69Help
        && isShown(ui->frameValid69Help)) {
        closeValid69Help();
        return;
    }
    // Any other key, including Esc with no picture shown, goes to QDialog, where Esc rejects the
    // dialog.
    QDialog::keyPressEvent(event);
}

} // namespace mendora
