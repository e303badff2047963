/*
 * Opens and shows the later deductee correction editor. The constructor builds the screen, the
 * list model, the import frame and the connections, then runs the opening. The opening stores the
 * parameter year in the session, reads the identity and fills the pick-lists. It fills the challan
 * list and loads the first challan's rows, then applies a layout chosen from the identity, the
 * submitted and corrected boxes and an import marker file. Every layout passes through
 * applyLayout, which can show, hide, enable, caption, limit, clear or set a control, keeping
 * visibility in m_shown. Showing a row and changing the reason, section or remittance boxes apply
 * further layouts or store codes.
 */
#include "deductee/frmTransFVU3.h"
#include "deductee/DeducteeEditorUi.h"
#include "deductee/DeducteeListModel.h"
#include "deductee/EditorWidgets.h"
#include "deductee/PickLists.h"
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
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeView>
#include <QTreeWidget>

namespace mendora {

namespace {
// Trimmed and upper-cased so that a reason such as " c" compares equal to "C".
QString TrimUpper(const QString& s) { return VbTrim(s).toUpper(); }
} // namespace

frmTransFVU3::frmTransFVU3(Session& session, QWidget* parent)
    : QDialog(parent), m_session(session), ui(std::make_unique<DeducteeEditorUi>())
{
    setObjectName(QStringLiteral("frmTransFVU3"));
    ui->build(this);
    m_model = new DeducteeListModel(this);
    ui->lstDeductee->setModel(m_model);
    buildImportFrame();
    connectControls();
    runOpening();
}

frmTransFVU3::~frmTransFVU3() = default;

void frmTransFVU3::connectControls()
{
    DeducteeEditorUi& u = *ui;
    connect(u.cmdExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(u.cmdHelp, &QPushButton::clicked, this, &frmTransFVU3::onHelp);
    connect(u.cmdValid69Help, &QPushButton::clicked, this, &frmTransFVU3::onValid69Help);
    // The help frame and the additional details frame are each opened by one button and closed by
    // their OK button.
    connect(u.cmdValid69OK, &QPushButton::clicked, u.frameValid69Help, &QWidget::hide);
    connect(u.cmdAdditionalDetails, &QPushButton::clicked, u.frmAdditionalDetail, &QWidget::show);
    connect(u.cmdAdditionalOK, &QPushButton::clicked, u.frmAdditionalDetail, &QWidget::hide);
    // Hidden controls, wired as the older editor's: nothing shows them.
    connect(findChild<QPushButton*>(QStringLiteral("cmdExport")), &QPushButton::clicked, this,
            &frmTransFVU3::ExportForModify);
    // The access code check is given the password frame, its box and the workbook read button.
    connect(findChild<QPushButton*>(QStringLiteral("cmdPassOK")), &QPushButton::clicked, this, [this] {
        editorui::AccessCodeOk(findChild<QWidget*>(QStringLiteral("fraPassword")),
                               findChild<QLineEdit*>(QStringLiteral("txtPassword")),
                               findChild<QWidget*>(QStringLiteral("cmdReadExcel")));
    });
    connect(u.lstChallan, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { onChallanCurrentChanged(current); });
    connect(u.lstChallan->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { ui->lstChallan->sortItems(column, Qt::AscendingOrder); });
    connect(u.lstDeductee->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current, const QModelIndex&) { onDeducteeCurrentChanged(current.row()); });
    // The sort runs with m_filling set and clears it afterwards.
    connect(u.lstDeductee->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        m_filling = true;
        m_model->sortByColumnText(column);
        m_filling = false;
    });
    // activated is emitted only for a user's choice, not for a change made by code.
    connect(u.Combo1, &QComboBox::activated, this, [this](int) { onPageChosen(); });
    connect(u.cmdAdd, &QPushButton::clicked, this, &frmTransFVU3::onAddClicked);
    connect(u.cmdModify, &QPushButton::clicked, this, &frmTransFVU3::onModifyClicked);
    connect(u.cmdDelete, &QPushButton::clicked, this, &frmTransFVU3::onDeleteClicked);
    // Each of these boxes passes its events through this dialog's eventFilter.
    for (QWidget* e : std::initializer_list<QWidget*>{u.txtRPan, u.txtRCoName, u.txtRGross, u.txtRTds, u.txtRSurcharge,
                                                      u.txtREduCess, u.txtRPaid, u.txtRRate, u.txtRContact, u.cmbRSpl,
                                                      u.cmbRGrossingUp, u.cmbrCountryOfRemit})
        e->installEventFilter(this);
    for (QLineEdit* e : {u.txtRTds, u.txtRSurcharge, u.txtREduCess})
        connect(e, &QLineEdit::textChanged, this, [this](const QString&) { recomputeTotal(); });
    connect(u.cmbRSpl, &QComboBox::currentIndexChanged, this, [this](int) { onCorrectedReasonChanged(); });
    // A change in either section box re-applies the section layout with both sections.
    for (QComboBox* c : u.cmbTdsCode)
        connect(c, &QComboBox::currentTextChanged, this, [this](const QString&) { onSectionChanged(); });
    // The flag tells onRemittanceChosen which box changed: true for the country, false for the
    // nature.
    connect(u.cmbrCountryOfRemit, &QComboBox::currentIndexChanged, this, [this](int) { onRemittanceChosen(true); });
    connect(u.cmbrNatureOfRemit, &QComboBox::currentIndexChanged, this, [this](int) { onRemittanceChosen(false); });
}

// ---- opening ------------------------------------------------------------------------------------------

void frmTransFVU3::runOpening()
{
    Database& db = m_session.g_WorkDb;
    try {
        // A failure is reported but the opening goes on with the year the session already held.
        m_session.g_ParameterYear = ParameterYear(db);
    } catch (const DbError& e) {
        // An empty challan gives the statement-wide message.
        reportLoadFailure(QString(), e.message());
    }
    // The identity is read after the parameter year is stored in the session.
    m_id = DeducteeIdentity::fromSession(m_session);
    fillPickLists();

    setChallanListColumns();
    fillChallanList();
    if (ui->lstChallan->topLevelItemCount() > 0)
        LoadChallanDeductees(ui->lstChallan->topLevelItem(0));
    setDeducteeListColumns();

    // The screen values are taken after the pick-lists and the first challan's rows are loaded, so
    // the layout sees what those left in the boxes.
    OpeningScreen screen;
    screen.submittedReason = ui->cmbSpl->currentText();
    screen.submittedSection = ui->cmbTdsCode[0]->currentText();
    screen.correctedSection = ui->cmbTdsCode[1]->currentText();
    // Only whether the marker file exists in the program folder is passed on; it is not read.
    screen.importMarkerExists = QFile::exists(JoinPath(ProgramFolder(), QStringLiteral("ImpCorrection.txt")));
    applyLayout(OpeningLayout(m_id, screen));
    // Centred once its rows are known, so that the window takes the size they ask for.
    CenterForm(this);
}

void frmTransFVU3::fillPickLists()
{
    // Filling blocks signals and leaves nothing chosen, so the section and remittance handlers do
    // not run while lists are built.
    auto fill = [](QComboBox* box, const QStringList& entries) {
        QSignalBlocker block(box);
        box->addItems(entries);
        box->setCurrentIndex(-1);
    };
    for (const QString& name : FixedComboNames())
        if (auto* box = findChild<QComboBox*>(name))
            fill(box, FixedComboEntries(name, m_id));
    // Section codes are filled only for periods whose section list is built; otherwise both boxes
    // stay empty.
    if (SectionListBuilt(m_id)) {
        fill(ui->cmbTdsCode[0], SectionCodes(m_id));
        fill(ui->cmbTdsCode[1], SectionCodes(m_id));
    }
    if (RemittanceListsFilled(m_id)) {
        try {
            // The names are kept for looking up codes; a failure partway leaves the boxes after it
            // unfilled.
            m_names.load(m_session.g_WorkDb);
            const QStringList natures = RemittanceNatures(m_session.g_WorkDb);
            const QStringList countries = RemittanceCountries(m_session.g_WorkDb);
            fill(ui->cmbNatureOfRemit, natures);
            fill(ui->cmbrNatureOfRemit, natures);
            fill(ui->cmbCountryOfRemit, countries);
            fill(ui->cmbrCountryOfRemit, countries);
        } catch (const DbError& e) {
            reportLoadFailure(QString(), e.message());
        }
    }
    // The 115BAC box is filled for every period, though its entries depend on the identity.
    fill(ui->cmbIs115BAC, Is115BacEntries(m_id));
}

void frmTransFVU3::applyLayout(const ScreenLayout& layout)
{
    for (auto it = layout.settings.cbegin(); it != layout.settings.cend(); ++it) {
        const ControlSetting& s = it.value();
        QWidget* w = findChild<QWidget*>(it.key());
        if (!w)
            continue;
        if (s.visible)
            setShown(w, *s.visible);
        if (s.enabled)
            w->setEnabled(*s.enabled);
        if (s.caption) {
            if (auto* l = qobject_cast<QLabel*>(w)) l->setText(*s.caption);
            else if (auto* b = qobject_cast<QAbstractButton*>(w)) b->setText(*s.caption);
            else if (auto* g = qobject_cast<QGroupBox*>(w)) g->setTitle(*s.caption);
        }
        // A maximum length applies to line edits only.
        if (auto* e = qobject_cast<QLineEdit*>(w); e && s.maxLength)
            e->setMaxLength(*s.maxLength);
        // Clearing comes before setting text, so a setting with both ends with its text.
        if (s.clear)
            ClearControl(w);
        if (s.text)
            SetControlText(w, *s.text);
        // Rows of a grid keep their places; a hidden row gives its room to the next.
    }
}

void frmTransFVU3::setShown(QWidget* w, bool shown)
{
    m_shown[w] = shown;
    w->setVisible(shown);
}

bool frmTransFVU3::isShown(const QWidget* w) const
{
    auto it = m_shown.constFind(w);
    if (it != m_shown.cend())
        return it.value();
    // A control the layout never touched counts as shown unless it was explicitly hidden, whatever
    // its parents' visibility.
    return !(w->testAttribute(Qt::WA_WState_ExplicitShowHide) && w->testAttribute(Qt::WA_WState_Hidden));
}

void frmTransFVU3::reportLoadFailure(const QString& challan, const QString& error)
{
    // An empty challan means the statement itself failed; otherwise the message names the challan.
    QString text = challan.isEmpty() ? QStringLiteral("The statement could not be read: ")
                                     : QStringLiteral("The deductee rows of challan %1 could not be loaded: ").arg(challan);
    ShowMessage(text + error, QStringLiteral("Mendora"), MsgIcon::Critical);
}

// ---- row display ----------------------------------------------------------------------------------------

void frmTransFVU3::ShowDeducteeRow(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    m_shownRow = row;
    DeducteeEditorUi& u = *ui;
    const FieldTables tables = DeducteeRows().all();
    try {
        const DeducteeRowDisplay shown = LoadDeducteeRow(m_session.g_WorkDb, m_id, m_names, m_SelectedChallan,
                                                         m_model->serialText(row), m_model->rowAt(row).rowId);
        editorui::ShowRow(this, tables, shown,
                          {u.cmdAdd, u.cmdModify, u.cmdDelete, u.fmEdit, u.lstChallan, u.lstDeductee});
        // From the 2013 year on, a stored row that is not deleted closes the additional details
        // frame; the layout below is applied for every row.
        if (shown.stored && !shown.deleted && m_id.firstYear() >= 2013)
            u.frmAdditionalDetail->hide();
        updateAdditionalDetails();
    } catch (const DbError& e) {
        reportLoadFailure(m_SelectedChallan, e.message());
    }
    // Taken even after a failed read, from whatever the boxes hold.
    rememberOldTaxDeposited();
}

// The additional details follow the filed reason when it is "C", else the corrected one.
void frmTransFVU3::updateAdditionalDetails()
{
    const QString filed = TrimUpper(ui->cmbSpl->currentText());
    const QString corrected = TrimUpper(ui->cmbRSpl->currentText());
    // Example: filed " c" becomes "C" and wins; filed "A" with corrected "b" gives "B".
    applyLayout(AdditionalDetailsLayout(filed == QLatin1String("C") ? filed : corrected, m_id));
}

// The tax deposited in force for the row on screen: the correction, else the filed value.
void frmTransFVU3::rememberOldTaxDeposited()
{
    const QString corrected = ui->txtRPaid->text();
    // Example: an empty corrected box and a filed "2500" give 2500; a corrected "0" stays 0.
    m_OldTaxDeposited = Money::fromDouble(Val(!corrected.isEmpty() ? corrected : ui->txtPaid->text()));
}

// ---- rules of the pick boxes --------------------------------------------------------------------------

void frmTransFVU3::onCorrectedReasonChanged()
{
    if (auto hint = ReasonHint(ui->cmbRSpl->currentText(), m_id))
        ui->lblReason->setText(*hint);
    // The additional details layout follows every change of the corrected reason, with its text as
    // shown.
    applyLayout(AdditionalDetailsLayout(ui->cmbRSpl->currentText(), m_id));
}

void frmTransFVU3::onSectionChanged()
{
    // Both the filed and the corrected section are passed, so the layout sees the pair.
    applyLayout(SectionRowsLayout(ui->cmbTdsCode[0]->currentText(), ui->cmbTdsCode[1]->currentText()));
}

// A chosen nature or country keeps its code in the box's tag; the name shows as its tooltip.
void frmTransFVU3::onRemittanceChosen(bool country)
{
    QComboBox* box = country ? ui->cmbrCountryOfRemit : ui->cmbrNatureOfRemit;
    const QString name = box->currentText();
    // A name with no code leaves the previous tag in place; the tooltip follows the name either
    // way.
    const QString code = country ? m_names.countryCode(name) : m_names.natureCode(name);
    if (!code.isEmpty())
        box->setProperty("Tag", code);
    box->setToolTip(name);
}

// ---- small commands --------------------------------------------------------------------------------

void frmTransFVU3::onHelp()
{
    services().desktop->openFile(JoinPath(ProgramFolder(), QStringLiteral("help/RDeductee.html")));
}

void frmTransFVU3::onValid69Help()
{
    ui->frameValid69Help->show();
    // Raised so that the frame is drawn above the controls it overlaps.
    ui->frameValid69Help->raise();
}

} // namespace mendora
