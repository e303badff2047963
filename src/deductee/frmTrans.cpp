/*
 * Builds and runs the older deductee correction editor. The constructor builds the screen and a
 * list model that reads deductee rows from the session's work database by id, then wires the
 * controls and runs the opening. The opening reads the statement period and fills the fixed
 * pick-lists. It then fills the challan list, loads the first challan's deductees and applies the
 * period's opening layout, whose visibility choices are kept in m_shown for isShown.
 * ShowDeducteeRow fills the edit panel from the stored row while m_filling holds off total
 * recomputation, and then records the tax deposited in force for the later checks.
 */
#include "deductee/frmTrans.h"
#include "deductee/OlderDeducteeListModel.h"
#include "deductee/EditorWidgets.h"
#include "deductee/OlderDeducteeRules.h"
#include "deductee/OlderEditorUi.h"
#include "deductee/ScreenLayout.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "session/FieldGrid.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"

#include <QAbstractButton>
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

frmTrans::frmTrans(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), ui(std::make_unique<OlderEditorUi>())
{
    setObjectName(QStringLiteral("frmTrans"));
    ui->build(this);
    // The model gets a loader rather than rows: it calls back with the row ids it needs, and they
    // are read from the work database then.
    m_model = new OlderDeducteeListModel(
        [this](const QList<qint64>& ids) { return LoadDeducteeRowsById(m_session.g_WorkDb, ids); }, this);
    ui->lstDeductee->setModel(m_model);
    connectControls();
    // The opening runs last, once the model exists and the signals are connected.
    runOpening();
}

frmTrans::~frmTrans() = default;

void frmTrans::connectControls()
{
    OlderEditorUi& u = *ui;
    connect(u.cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(u.cmdHelp, &QPushButton::clicked, this, &frmTrans::onHelp);
    connect(u.lstChallan, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onChallanCurrentChanged(current); });
    connect(u.lstChallan->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui->lstChallan->sortItems(column, Qt::AscendingOrder); });
    connect(u.lstDeductee->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onDeducteeCurrentChanged(current.row()); });
    connect(u.lstDeductee->header(), &QHeaderView::sectionClicked, this, &frmTrans::onDeducteeHeaderClicked);
    connect(u.cmdAdd, &QPushButton::clicked, this, &frmTrans::onAddClicked);
    connect(u.cmdModify, &QPushButton::clicked, this, &frmTrans::onModifyClicked);
    connect(u.cmdDelete, &QPushButton::clicked, this, &frmTrans::onDeleteClicked);
    // The boxes with rules of their own, and the two pick boxes that move the focus on.
    for (const older::BoxRule& rule : older::BoxRules())
        if (QWidget* box = findChild<QWidget*>(rule.box))
            box->installEventFilter(this);
    // These two pick boxes are filtered so that leaving them can move the focus on (see leaveBox).
    for (QWidget* w : std::initializer_list<QWidget*>{u.cmbRSpl, u.cmbRGrossingUp})
        w->installEventFilter(this);
    // Each edit of a corrected tax box recomputes the total; recomputeTotal returns at once while
    // m_filling is set.
    for (QLineEdit* e : {u.txtRTds, u.txtRSurcharge, u.txtREduCess})
        connect(e, &QLineEdit::textChanged, this, [this](const QString&) { recomputeTotal(); });
    connect(u.cmbRSpl, &QComboBox::currentIndexChanged, this, [this](int) { onCorrectedReasonChanged(); });
    connectImportControls();
}

// ---- opening ------------------------------------------------------------------------------------------

void frmTrans::runOpening()
{
    // The fixed pick-lists and the opening layout both depend on the period, so it is read first.
    m_id = StatementPeriod::fromSession(m_session);
    FillFixedCombos();
    SetChallanListColumns();
    FillChallanList();
    // With no challan in the list, no deductee rows are loaded and the deductee list stays empty.
    if (ui->lstChallan->topLevelItemCount() > 0)
        LoadChallanDeductees(ui->lstChallan->topLevelItem(0));
    SetDeducteeListColumns();
    applyLayout(older::OpeningLayout(m_id));
    // Centred once its rows are known, so that the window takes the size they ask for.
    CenterForm(this);
}

void frmTrans::FillFixedCombos()
{
    for (const QString& name : older::FixedComboNames()) {
        auto* box = findChild<QComboBox*>(name);
        if (!box)
            continue;
        // The blocker keeps addItems and the index reset from emitting currentIndexChanged, so no
        // pick-box rule runs on a half-filled box; index -1 leaves nothing chosen.
        QSignalBlocker block(box);
        box->addItems(older::FixedComboEntries(name, m_id));
        box->setCurrentIndex(-1);
    }
}

void frmTrans::applyLayout(const ScreenLayout& layout)
{
    // Each setting's parts are optional and only those present are applied; a setting whose
    // control name is not found is skipped.
    for (auto it = layout.settings.cbegin(); it != layout.settings.cend(); ++it) {
        const ControlSetting& s = it.value();
        QWidget* w = findChild<QWidget*>(it.key());
        if (!w)
            continue;
        if (s.visible) {
            // The layout's choice is recorded because a child of a dialog not yet on screen
            // reports itself invisible whatever it was set to.
            m_shown[w] = *s.visible;
            w->setVisible(*s.visible);
        }
        if (s.enabled)
            w->setEnabled(*s.enabled);
        if (s.caption) {
            // A caption reaches labels, buttons and group boxes only; it is ignored for other
            // control types.
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(*s.caption);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(*s.caption);
            else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(*s.caption);
        }
    }
}

bool frmTrans::isShown(const QWidget* w) const
{
    auto it = m_shown.constFind(w);
    // A control the layout never showed or hid counts as shown.
    return it != m_shown.cend() ? it.value() : true;
}

void frmTrans::reportFailure(const QString& what, const QString& error)
{
    ShowMessage(what + QStringLiteral(": ") + error, QStringLiteral("Mendora"), MsgIcon::Critical);
}

// ---- row display ----------------------------------------------------------------------------------------

// The filed values of the row (none for an added row) and its stored correction; the total
// follows the corrected tax boxes when one holds a value, else it is the filed total.
void frmTrans::ShowDeducteeRow(int row)
{
    // Out-of-range rows, including -1 from an empty current index, are ignored.
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_shownRow = row;
    OlderEditorUi& u = *ui;
    const FieldTables tables = older::EditPanelRows().all();
    // While the boxes are filled their textChanged signals must not recompute the total from a
    // half-filled panel; it is recomputed once below if needed.
    m_filling = true;
    try {
        const DeducteeRowDisplay shown = older::LoadDeducteeRow(m_session.g_WorkDb, m_id, m_SelectedChallan,
                                                                       m_model->serialText(row), m_model->rowAt(row).rowId);
        editorui::ShowRow(this, tables, shown,
                          {u.cmdAdd, u.cmdModify, u.cmdDelete, u.fmEdit, u.lstChallan, u.lstDeductee});
    } catch (const DbError& e) {
        // The catch does not return, so m_filling is reset and the old tax deposited is still
        // taken from whatever the boxes hold.
        reportFailure(QStringLiteral("The deductee row could not be read"), e.message());
    }
    m_filling = false;
    // Any text in a corrected tax, surcharge or cess box means the row carries a correction, so
    // the total is rebuilt from the boxes; otherwise the loaded total stays.
    const bool corrected = !u.txtRTds->text().isEmpty() || !u.txtRSurcharge->text().isEmpty()
                           || !u.txtREduCess->text().isEmpty();
    if (corrected)
        recomputeTotal();
    rememberOldTaxDeposited();
}

// The tax deposited in force for the row on screen: the correction, else the filed value.
void frmTrans::rememberOldTaxDeposited()
{
    const QString corrected = ui->txtRPaid->text();
    // Example: an empty corrected box and a filed "2500" give 2500; a corrected "0" gives 0, since
    // only empty text falls back to the filed value.
    m_OldTaxDeposited = Money::fromDouble(Val(!corrected.isEmpty() ? corrected : ui->txtPaid->text()));
}

// ---- rules of the pick boxes --------------------------------------------------------------------------

void frmTrans::onCorrectedReasonChanged()
{
    // Without a hint for the chosen reason the label keeps its previous text.
    if (auto hint = ReasonHint(ui->cmbRSpl->currentText(), m_id))
        ui->lblReason->setText(*hint);
}

void frmTrans::onHelp()
{
    services().desktop->openFile(JoinPath(ProgramFolder(), QStringLiteral("help/RDeductee.html")));
}

} // namespace mendora
