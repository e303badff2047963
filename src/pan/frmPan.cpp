#include "pan/frmPan.h"
#include "pan/PanModels.h"
#include "pan/PanSave.h"
#include "platform/Desktop.h"
#include "platform/Paths.h"
#include "platform/RowListView.h"
#include "platform/Services.h"
#include "platform/Vb.h"
#include "platform/WorkbookProgress.h"
#include "session/Session.h"
#include "session/SharedWidgets.h"
#include "session/WindowPlacement.h"
#include "session/TranRows.h"

#include <QCloseEvent>
#include <algorithm>
#include <numeric>
#include <QFocusEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace mendora {

namespace {

const QString kModifyCaption = QStringLiteral("&Modify");
const QString kSaveCaption = QStringLiteral("&Save");
const QString kExitCaption = QStringLiteral("E&xit");
const QString kCancelCaption = QStringLiteral("&Cancel");

const QColor kOverlayColour(192, 255, 255);
const QColor kNotesColour(128, 255, 255);
const QColor kHelpColour(0, 0, 128);
const QColor kValidGreen(0, 255, 0);
const QColor kInvalidPink(255, 192, 255);

void Fill(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

QFrame* Notes(const char* name, const QStringList& lines, QWidget* parent)
{
    auto* f = MakeNamed<QFrame>(name, parent);
    f->setFrameShape(QFrame::Box);
    Fill(f, kNotesColour);
    auto* v = new QVBoxLayout(f);
    v->setContentsMargins(6, 4, 6, 4);
    // A note wraps where the window is narrow. Its lines are one label's: one text laid out, not
    // one a line.
    v->addWidget(MakeWrappingLabel(QString(), lines.join(QLatin1Char('\n')), f));
    v->addStretch();
    return f;
}

QTableView* Table(const char* name, QWidget* parent)
{
    auto* t = MakeNamed<QTableView>(name, parent);
    t->verticalHeader()->hide();
    // Fixed row heights: the view never asks a row's size, so it reads only the rows it shows.
    t->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    t->verticalHeader()->setDefaultSectionSize(t->fontMetrics().height() + 6);
    t->horizontalHeader()->setHighlightSections(false);
    t->setWordWrap(false);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    return t;
}

// Holds the party's name. A click shows another name: the window is laid out again only where
// the name needs another height at the width it has, or another least width; otherwise only the
// name is drawn again, and nothing else in the window moves.
class NameHolder : public QWidget {
public:
    NameHolder(QLabel* name, QWidget* parent) : QWidget(parent), m_name(name)
    {
        name->setParent(this);
        setSizePolicy(name->sizePolicy());
    }
    QSize sizeHint() const override { return m_name->sizeHint().expandedTo(m_name->minimumSize()); }
    QSize minimumSizeHint() const override { return m_name->minimumSizeHint().expandedTo(m_name->minimumSize()); }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return std::max(m_name->heightForWidth(width), m_name->minimumHeight()); }

protected:
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::LayoutRequest) {
            if (!laidFor())
                updateGeometry();
            return true;
        }
        return QWidget::event(event);
    }
    void resizeEvent(QResizeEvent*) override
    {
        m_name->setGeometry(rect());
        laidFor();
    }

private:
    // Whether the window's layout has what the name now needs; notes it as laid out.
    bool laidFor()
    {
        const int height = heightForWidth(width());
        const QSize least = minimumSizeHint();
        const bool same = height == m_laidHeight && least == m_laidLeast;
        m_laidHeight = height;
        m_laidLeast = least;
        return same;
    }

    QLabel* m_name;
    int m_laidHeight = -1;
    QSize m_laidLeast;
};

} // namespace

namespace {
const QString kRowsNotRead = QStringLiteral("The rows of the party could not be read:");
} // namespace

frmPan::frmPan(Session& session, PanMode mode, QWidget* parent)
    : QDialog(parent), m_session(session), m_mode(mode), m_period(session.period()),
      m_panRules(PanEditorRules(mode, m_period)), m_parties(session.g_WorkDb, mode),
      m_grid(session.g_WorkDb, mode, m_period), m_edits(mode)
{
    setObjectName(QStringLiteral("frmPan"));
    m_partyModel = new PartyListModel(
        m_parties, [this](const DbError& e) { reportReadFailure(e, QStringLiteral("Not every party could be listed:")); },
        this);
    m_gridModel = new PanGridModel(
        m_grid, m_edits, [this](const DbError& e) { reportReadFailure(e, kRowsNotRead); }, this);
    buildWindow();
    Form_Load();
}

frmPan::~frmPan() = default;

// --- building the window ------------------------------------------------------------------------------

void frmPan::buildWindow()
{
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Update PAN"));
    const QFontMetrics fm = fontMetrics();
    const int pad = 14;

    // On a small screen the lists scroll; the commands stay in view under them.
    auto* window = new QVBoxLayout(this);
    window->setContentsMargins(0, 0, 0, 10);
    window->setSpacing(6);
    auto* content = new QWidget(this);
    auto* outer = new QHBoxLayout(content);
    outer->setContentsMargins(10, 10, 10, 0);
    outer->setSpacing(12);

    // Left: search, party list, notes.
    auto* left = new QVBoxLayout;
    left->setSpacing(6);
    {
        auto* row = new QHBoxLayout;
        frmFilter = MakeNamed<QFrame>("frmFilter", this);
        frmFilter->setFrameShape(QFrame::StyledPanel);
        auto* h = new QHBoxLayout(frmFilter);
        h->setContentsMargins(6, 4, 6, 4);
        lblSearchValue = MakeLabel("lblSearchValue", QStringLiteral("Search Value :"), frmFilter);
        txtValue = MakeNamed<QLineEdit>("txtValue", frmFilter);
        lblSearchValue->setBuddy(txtValue);
        h->addWidget(lblSearchValue);
        h->addWidget(txtValue, 1);
        row->addWidget(frmFilter, 1);
        // "&Save" takes Alt+S while editing; the search answers Alt+E.
        cmdSearch = MakeButton("cmdSearch", QStringLiteral("S&earch"), this);
        row->addWidget(cmdSearch);
        left->addLayout(row);
    }
    Label3 = MakeLabel("Label3", QStringLiteral("Deductee PAN Grid"), this);
    QFont bold = Label3->font();
    bold.setBold(true);
    Label3->setFont(bold);
    Label3->setAlignment(Qt::AlignCenter);
    left->addWidget(Label3);

    // A million parties: the list keeps nothing per row.
    lstDeductee = MakeNamed<RowListView>("lstDeductee", this);
    lstDeductee->setRowHeight(lstDeductee->fontMetrics().height() + 6);
    lstDeductee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDeductee->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDeductee->setModel(m_partyModel);
    lstDeductee->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDeductee->setTextElideMode(Qt::ElideRight);
    left->addWidget(lstDeductee, 1);

    Frame1 = Notes("Frame1", {QStringLiteral("1. A valid PAN may be edited but only once"),
                              QStringLiteral("2. Modification & Deletion is not allowed for 'F' flag entries")}, this);
    Frame2 = Notes("Frame2", {QStringLiteral("A. Lower deduction or No deduction"), QStringLiteral("B. No deduction"),
                              QStringLiteral("C. Deduction under Penal-Rate"),
                              QStringLiteral("T. Incase of Transporters payment - Sec 94C"),
                              QStringLiteral("Y.Threshold limit"), QStringLiteral("S. Software Vender transaction"),
                              QStringLiteral("Modification & Deletion is not allowed for 'F' flag entries")}, this);
    fraNotes = MakeNamed<QStackedWidget>("fraNotes", this);
    fraNotes->addWidget(Frame1);
    fraNotes->addWidget(Frame2);
    left->addWidget(fraNotes);
    outer->addLayout(left);

    // Right: title and legend, party name, grid, buttons.
    auto* right = new QVBoxLayout;
    right->setSpacing(6);
    {
        auto* row = new QHBoxLayout;
        Label1 = MakeLabel("Label1", QStringLiteral("Deductee PAN Detail Screen"), this);
        Label1->setFont(bold);
        Label1->setAlignment(Qt::AlignCenter);
        row->addWidget(Label1, 1);
        const int box = fm.height();
        Label12 = MakeNamed<QLabel>("Label12", this);
        Label12->setFixedSize(box, box);
        Label12->setFrameShape(QFrame::Box);
        Fill(Label12, kValidGreen);
        Label10 = MakeLabel("Label10", QStringLiteral("Valid"), this);
        Label13 = MakeNamed<QLabel>("Label13", this);
        Label13->setFixedSize(box, box);
        Label13->setFrameShape(QFrame::Box);
        Fill(Label13, kInvalidPink);
        Label11 = MakeLabel("Label11", QStringLiteral("Invalid"), this);
        row->addWidget(Label12);
        row->addWidget(Label10);
        row->addSpacing(8);
        row->addWidget(Label13);
        row->addWidget(Label11);
        right->addLayout(row);
    }
    {
        auto* row = new QHBoxLayout;
        Label8 = MakeLabel("Label8", QStringLiteral("Name:"), this);
        lblDeducteeName = MakeWrappingLabel("lblDeducteeName", QString(), this);
        lblDeducteeName->setMinimumHeight(2 * fm.height());
        lblDeducteeName->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        Label8->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        row->addWidget(Label8);
        row->addWidget(new NameHolder(lblDeducteeName, this), 1);
        right->addLayout(row);
    }

    flxDetails = Table("flxDetails", this);
    flxDetails->setModel(m_gridModel);
    // The headings are the mode's, the same for every party: a change of the rows (the model
    // reset) leaves them as they are, not drawn again.
    disconnect(m_gridModel, &QAbstractItemModel::modelReset, flxDetails->horizontalHeader(), nullptr);
    flxDetails->setSelectionBehavior(QAbstractItemView::SelectItems);
    flxDetails->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each column as wide as its heading and the longest value it can hold: a PAN, or in the
    // reasons a reason's letter; twenty capitals and digits as certificate numbers are written.
    // Each text measured once: the modes share most headings and samples.
    QHash<QString, int> measured;
    const auto advance = [&fm, &measured](const QString& text) {
        auto it = measured.constFind(text);
        if (it == measured.cend())
            it = measured.insert(text, fm.horizontalAdvance(text));
        return *it;
    };
    const auto columnWidths = [&advance, pad, period = m_period](PanMode mode) {
        const QString code = IsPanMode(mode) ? QStringLiteral("MMMMM0000M") : QStringLiteral("M");
        const QString samples[] = {QStringLiteral("0000000000"), QStringLiteral("00/00/0000"), QStringLiteral("00000000000000.00"),
                                   code, code, QString()};
        const QStringList headers = PanGridHeaders(mode, period);
        QList<int> widths;
        for (qsizetype c = 0; c < headers.size(); ++c) {
            const int value = c == kColCertificate
                                  ? advance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789")) * kCertificateLength / 36
                                  : advance(samples[c]);
            widths << std::max(advance(headers[c]), value) + pad;
        }
        return widths;
    };
    const QList<int> widths = columnWidths(m_mode);
    int gridWidth = 0;
    for (int c = 0; c < int(widths.size()); ++c) {
        flxDetails->setColumnWidth(c, widths[c]);
        gridWidth += widths[c];
    }
    // The widest grid of the modes, whose room the party list takes where this grid is narrower.
    int widestGrid = gridWidth;
    for (PanMode mode : {PanMode::DeducteePan, PanMode::Reasons}) {
        if (mode == m_mode)
            continue;
        const QList<int> other = columnWidths(mode);
        widestGrid = std::max(widestGrid, int(std::accumulate(other.cbegin(), other.cend(), 0)));
    }
    const int spare = widestGrid - gridWidth;
    gridWidth += flxDetails->verticalScrollBar()->sizeHint().width() + 2 * flxDetails->frameWidth() + 2;
    flxDetails->setFixedWidth(gridWidth);
    flxDetails->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    flxDetails->setMinimumHeight(18 * flxDetails->verticalHeader()->defaultSectionSize());
    right->addWidget(flxDetails, 1);

    txtPAN = MakeNamed<QLineEdit>("txtPAN", flxDetails->viewport());
    txtPAN->setFrame(false);
    txtPAN->setMaxLength(kPanLength);
    {
        QPalette p = txtPAN->palette();
        p.setColor(QPalette::Base, kOverlayColour);
        txtPAN->setPalette(p);
    }
    txtPAN->hide();
    txtPAN->installEventFilter(this);

    {
        auto* row = new QHBoxLayout;
        lblHelp = MakeLabel("lblHelp", QStringLiteral("Press F3 to  Repeat Values"), this);
        QPalette p = lblHelp->palette();
        p.setColor(QPalette::WindowText, kHelpColour);
        lblHelp->setPalette(p);
        // Keeps its place while hidden, so the buttons do not move when it shows.
        QSizePolicy keep = lblHelp->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        lblHelp->setSizePolicy(keep);
        lblHelp->hide();
        row->addStretch();
        row->addWidget(lblHelp);
        row->addSpacing(12);
        cmdHelp = MakeButton("cmdHelp", QStringLiteral("&Help"), this);
        cmdModify = MakeButton("cmdModify", kModifyCaption, this);
        cmdExit = MakeButton("cmdExit", kExitCaption, this);
        // Exit closes the window; as Cancel it ends the editing.
        MarkClosingCommand(cmdExit);
        const int buttonWidth = std::max({cmdModify->sizeHint().width(), cmdExit->sizeHint().width(),
                                          fm.horizontalAdvance(QStringLiteral("Cancel")) + 2 * pad});
        for (QPushButton* b : {cmdHelp, cmdModify, cmdExit}) {
            b->setMinimumWidth(buttonWidth);
            row->addWidget(b);
        }
        row->setContentsMargins(10, 0, 10, 0);
        outer->addLayout(right);
        window->addWidget(ScrollingContent(content, this), 1);
        window->addLayout(row);
    }

    // The party list: the name column takes the room the PAN column leaves; where the grid is
    // narrower than in another mode, the list takes its room, so the window keeps one width in
    // every mode. A name longer than its column shows whole in its tooltip and above the grid.
    // Where the screen leaves less, the list takes less, down to sixteen characters of a name.
    const int panWidth = std::max(advance(QStringLiteral("PAN")), advance(QStringLiteral("MMMMM0000M"))) + pad;
    const int frameAndBar = 2 * lstDeductee->frameWidth() + lstDeductee->verticalScrollBar()->sizeHint().width();
    left->addSpacerItem(new QSpacerItem(panWidth + fm.horizontalAdvance(QString(34, QLatin1Char('N'))) + spare, 0,
                                        QSizePolicy::Preferred, QSizePolicy::Fixed));
    lstDeductee->setMinimumWidth(frameAndBar + panWidth + fm.horizontalAdvance(QString(16, QLatin1Char('N'))));

    connect(cmdSearch, &QPushButton::clicked, this, &frmPan::cmdSearch_Click);
    connect(txtValue, &QLineEdit::returnPressed, this, &frmPan::cmdSearch_Click);
    connect(cmdHelp, &QPushButton::clicked, this, &frmPan::cmdHelp_Click);
    connect(cmdModify, &QPushButton::clicked, this, &frmPan::cmdModify_Click);
    connect(cmdExit, &QPushButton::clicked, this, &frmPan::cmdExit_Click);
    connect(lstDeductee->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (!current.isValid())
                    return;
                m_listFilledRow = current.row();
                lstDeductee_ItemClick(current.row());
            });
    connect(lstDeductee, &QAbstractItemView::clicked, this, [this](const QModelIndex& index) {
        // A click on the current item fills the grid again (discarding what was typed).
        if (m_listFilledRow == index.row()) {
            m_listFilledRow = -1;
            return;
        }
        lstDeductee_ItemClick(index.row());
    });
    connect(flxDetails->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                flxDetails_LeaveCell();
                if (!current.isValid())
                    return;
                m_gridEnteredByChange = true;
                flxDetails_EnterCell();
            });
    connect(flxDetails, &QTableView::clicked, this, [this]() {
        // A click on the current cell opens it again.
        if (m_gridEnteredByChange) {
            m_gridEnteredByChange = false;
            return;
        }
        flxDetails_EnterCell();
    });
    flxDetails->installEventFilter(this);
    flxDetails->viewport()->installEventFilter(this);
    // A press on the grid that moved no focus (the window was not active) still ends the box's
    // edit: a refused reason keeps the focus in the box and the click does not reach the grid.
    LeaveOnPress(flxDetails->viewport(), txtPAN, [this] { return txtPan_Validate(); });
    lstDeductee->viewport()->installEventFilter(this);
    connect(flxDetails->verticalScrollBar(), &QScrollBar::valueChanged, this, &frmPan::placeOverlay);
    connect(flxDetails->horizontalScrollBar(), &QScrollBar::valueChanged, this, &frmPan::placeOverlay);
    connect(txtPAN, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_loadingBox)
            return;
        m_boxEdited = true;
        txtPan_Change(text);
    });
}

void frmPan::Form_Load()
{
    if (m_mode == PanMode::Reasons) {
        setWindowTitle(QStringLiteral("Update reason for deduction"));
        Label1->hide();
        Label3->setText(QStringLiteral("Deductee Grid"));
        fraNotes->setCurrentWidget(Frame2);
        for (QLabel* l : {Label10, Label11, Label12, Label13}) {
            QSizePolicy keep = l->sizePolicy();
            keep.setRetainSizeWhenHidden(true);
            l->setSizePolicy(keep);
            l->hide();
        }
    } else {
        setWindowTitle(QStringLiteral("Update PAN"));
        Label1->setText(QStringLiteral("Deductee PAN Detail Screen"));
        Label3->setText(QStringLiteral("Deductee PAN Grid"));
        fraNotes->setCurrentWidget(Frame1);
    }
    CenterForm(this);
    SetPartyListColumns();
    FillPartyList();
    // A deductee list is paged by the party buckets, which its filling has just read. Where it
    // found none it can use (the statement was never listed before, or its record cannot be
    // trusted), the parties are counted here, a pass over every row shown as it goes, and the list
    // is filled again. Cancelled, the list steps through the index instead.
    if (m_parties.wantsBuckets()) {
        {
            WaitCursor wait;
            WorkbookProgress progress(this, QStringLiteral("Counting the deductees..."));
            MakePartyRecord(m_session.g_WorkDb, progress.callback());
        }
        FillPartyList();
    }
    MarkCorrectedParties();
}

void frmPan::SetPartyListColumns()
{
    QHeaderView* h = lstDeductee->horizontalHeader();
    const QFontMetrics fm = fontMetrics();
    const int panWidth = std::max(fm.horizontalAdvance(QStringLiteral("PAN")), fm.horizontalAdvance(QStringLiteral("MMMMM0000M"))) + 14;
    h->setSectionResizeMode(0, QHeaderView::Stretch);
    h->setSectionResizeMode(1, QHeaderView::Fixed);
    lstDeductee->setColumnWidth(1, panWidth);
}

void frmPan::FillPartyList() { m_partyModel->fill(); }

void frmPan::MarkCorrectedParties(const PartyItem* saved)
{
    m_partyModel->marksChanged(m_parties.markCorrected(saved));
}

// --- party list, search, help, exit -------------------------------------------------------------------

void frmPan::lstDeductee_ItemClick(int row)
{
    PartyItem party;
    try {
        party = m_parties.at(row);
    } catch (const DbError& e) {
        reportReadFailure(e, QStringLiteral("The party could not be read:"));
        return;
    }
    hideOverlay();
    m_gridModel->beginChange();
    m_edits.clear();
    try {
        m_grid.open(party);
    } catch (const DbError& e) {
        m_grid.close();
        m_gridModel->endChange();
        reportReadFailure(e, kRowsNotRead);
        return;
    }
    m_gridModel->endChange();
    if (m_grid.count() > 0)
        lblDeducteeName->setText(party.name);
    m_partyPanValid = IsValidPan(party.pan, m_panRules);
}

void frmPan::clearGrid()
{
    hideOverlay();
    m_gridModel->beginChange();
    m_edits.clear();
    m_grid.close();
    m_gridModel->endChange();
}

void frmPan::cmdSearch_Click()
{
    clearGrid();
    m_partyModel->fill(txtValue->text());
}

void frmPan::cmdHelp_Click()
{
    OpenFileOrSay(JoinPath(ProgramFolder(), QStringLiteral("help/RPan.html")));
}

void frmPan::cmdExit_Click()
{
    if (m_editing) {
        // Back to browsing; what was typed stays on the screen, unsaved and unchecked: a later
        // save checks every reason it stores.
        hideOverlay();
        setEditing(false);
        lstDeductee->setEnabled(true);
        return;
    }
    QDialog::reject();
}

void frmPan::reject()
{
    if (m_closing) {
        QDialog::reject();
        return;
    }
    cmdExit_Click();
}

void frmPan::closeEvent(QCloseEvent* event)
{
    // The window's close button closes it in either state.
    m_closing = true;
    QDialog::closeEvent(event);
    m_closing = false;
}

void frmPan::setEditing(bool editing)
{
    m_editing = editing;
    cmdModify->setText(editing ? kSaveCaption : kModifyCaption);
    cmdExit->setText(editing ? kCancelCaption : kExitCaption);
}

// --- Modify and Save ----------------------------------------------------------------------------------

void frmPan::cmdModify_Click()
{
    if (!m_editing) {
        setEditing(true);
        lstDeductee->setEnabled(false);
        // What is typed next goes into the current row's new PAN or reason.
        if (m_gridModel->rowCount() > 0) {
            const QModelIndex cell = m_gridModel->index(std::max(flxDetails->currentIndex().row(), 0), kColCorrected);
            flxDetails->setFocus();
            if (flxDetails->currentIndex() == cell)
                flxDetails_EnterCell();
            else
                flxDetails->setCurrentIndex(cell);
        }
        return;
    }
    // A reason still in the box is checked as it would be on leaving the box.
    if (m_overlayOpen && !txtPan_Validate()) {
        txtPAN->setFocus();
        return;
    }
    lstDeductee->setEnabled(true);

    std::optional<PanSaveRefusal> refusal;
    try {
        refusal = CheckPanGrid(m_session.g_WorkDb, m_grid, m_edits);
    } catch (const DbError& e) {
        reportFailure(e);
        return;
    }
    if (refusal) {
        if (IsPanMode(m_mode)) {
            // The first pass puts the new PANs it tested in capitals: every row, unless it refused one.
            m_edits.upperCaseThrough(refusal->firstPass ? refusal->row : m_grid.count() - 1, kColCorrected);
            m_gridModel->valuesChanged(0, kColCorrected);
        } else if (refusal->emptiesCell) {
            m_edits.set(refusal->row, kColCorrected, QString());
            m_gridModel->valuesChanged(refusal->row, kColCorrected);
        }
        // The open box shows its cell as the grid does.
        if (m_overlayOpen && m_editColumn == kColCorrected) {
            const int cursor = txtPAN->cursorPosition();
            m_loadingBox = true;
            txtPAN->setText(m_gridModel->cellText(m_editRow, kColCorrected));
            m_loadingBox = false;
            txtPAN->setCursorPosition(cursor);
        }
        ShowMessage(refusal->text, refusal->title, refusal->icon);
        if (refusal->firstPass) {
            const QModelIndex cell = m_gridModel->index(int(refusal->row), kColCorrected);
            flxDetails->scrollTo(cell);
            flxDetails->setCurrentIndex(cell);
            // The grid takes the focus: the refused cell's box where it opened, so that typing goes there.
            if (m_overlayOpen)
                txtPAN->setFocus();
            else
                flxDetails->setFocus();
        }
        return;
    }

    try {
        SavePanGrid(m_session.g_WorkDb, m_grid, m_edits);
    } catch (const DbError& e) {
        reportFailure(e);
        return;
    }
    hideOverlay();
    setEditing(false);
    m_gridModel->beginChange();
    m_edits.clear();
    try {
        m_grid.reload();
    } catch (const DbError& e) {
        m_grid.close();
        m_gridModel->endChange();
        reportReadFailure(e, QStringLiteral("The corrections were saved, but the rows could not be read again:"));
        return;
    }
    m_gridModel->endChange();
    MarkCorrectedParties(&m_grid.party());
    ShowMessage(kRecordUpdated);
}

// --- cell editing ---------------------------------------------------------------------------------

void frmPan::flxDetails_EnterCell()
{
    const QModelIndex current = flxDetails->currentIndex();
    if (!current.isValid() || !m_grid.isOpen())
        return;
    const int row = current.row();
    const int column = current.column();
    PanGridRow stored;
    try {
        stored = m_grid.at(row);
    } catch (const DbError& e) {
        reportReadFailure(e, kRowsNotRead);
        return;
    }
    if (IsPanMode(m_mode)) {
        // The row's own counter decides, also for a row without a filed PAN.
        m_PanLocked = IsNewPanLocked(stored.panChangedCounter);
        if (m_PanLocked)
            ShowMessage(kPanLockMessage, kPanTitle, MsgIcon::Critical);
    }
    if (!m_editing || !cellOpens(stored, column))
        return;
    m_editRow = row;
    m_editColumn = column;
    m_overlayOpen = true;
    txtPAN->setMaxLength(column == kColCertificate ? kCertificateLength : kPanLength);
    // The box shows the stored value; the typing rules apply to what the user types.
    m_loadingBox = true;
    txtPAN->setText(m_gridModel->cellText(row, column));
    m_loadingBox = false;
    m_boxEdited = false;
    placeOverlay();
    txtPAN->show();
    txtPAN->raise();
    lblHelp->show();
    txtPAN->setFocus();
    txtPAN->selectAll();
}

bool frmPan::cellOpens(const PanGridRow& row, int column) const
{
    // A filed "C" makes the row read-only, its certificate included.
    if (VbTrim(row.filed).toUpper() == QLatin1String("C"))
        return false;
    if (IsPanMode(m_mode))
        return column == kColCorrected && !IsNewPanLocked(row.panChangedCounter);
    // A deleted row takes no reason.
    const bool certificate = column == kColCertificate && HasCertificateColumn(m_mode, m_period);
    return (column == kColCorrected || certificate) && !row.deleted();
}

void frmPan::flxDetails_LeaveCell() { hideOverlay(); }

void frmPan::hideOverlay()
{
    m_overlayOpen = false;
    // A focus widget that hides hands the focus on through the grid, which takes that as Tab and
    // moves its current cell once more: the grid takes the focus first.
    if (focusWidget() == txtPAN)
        flxDetails->setFocus();
    txtPAN->hide();
    lblHelp->hide();
}

bool frmPan::leaveCellKey(const QKeyEvent& key, bool fromBox)
{
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int k = key.key();
    const bool tab = k == Qt::Key_Tab || k == Qt::Key_Backtab;
    const bool down = k == Qt::Key_Down || k == Qt::Key_Return || k == Qt::Key_Enter;
    const bool page = k == Qt::Key_PageUp || k == Qt::Key_PageDown;
    if (!tab && !down && !page && k != Qt::Key_Up)
        return false;
    // The box's edit ends first; a refused reason keeps the focus in the box.
    if (fromBox && !txtPan_Validate())
        return true;
    const QModelIndex current = flxDetails->currentIndex();
    if (page || !current.isValid())
        return false;   // the grid moves as it does
    if (tab) {
        tabFrom(current, k == Qt::Key_Tab && !(key.modifiers() & Qt::ShiftModifier));
        return true;
    }
    const int row = current.row() + (down ? 1 : -1);
    if (row >= 0 && row < m_gridModel->rowCount())
        flxDetails->setCurrentIndex(m_gridModel->index(row, current.column()));
    return true;
}

void frmPan::tabFrom(const QModelIndex& cell, bool forward)
{
    const int columns = m_gridModel->columnCount();
    const int rows = m_gridModel->rowCount();
    int row = cell.row();
    int column = cell.column();
    try {
        for (;;) {
            column += forward ? 1 : -1;
            if (column >= columns) {
                column = 0;
                ++row;
            } else if (column < 0) {
                column = columns - 1;
                --row;
            }
            if (row < 0 || row >= rows)
                break;
            if ((column == kColCorrected || column == kColCertificate) && cellOpens(m_grid.at(row), column)) {
                flxDetails->setCurrentIndex(m_gridModel->index(row, column));
                return;
            }
        }
    } catch (const DbError& e) {
        reportReadFailure(e, kRowsNotRead);
        return;
    }
    // No cell left that opens: the control before or after the grid.
    QWidget* const from = forward ? static_cast<QWidget*>(txtPAN) : static_cast<QWidget*>(flxDetails);
    const auto step = [forward](QWidget* w) { return forward ? w->nextInFocusChain() : w->previousInFocusChain(); };
    for (QWidget* w = step(from); w != from; w = step(w)) {
        if (w != flxDetails && !flxDetails->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled()
            && w->isVisible()) {
            w->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
    }
}

void frmPan::placeOverlay()
{
    if (!m_overlayOpen)
        return;
    const QRect cell = flxDetails->visualRect(m_gridModel->index(m_editRow, m_editColumn));
    txtPAN->setGeometry(cell);
}

void frmPan::setBoxText(const QString& text)
{
    // A change by the program runs the change rule like typing does.
    if (txtPAN->text() == text)
        return;
    txtPAN->setText(text);
}

void frmPan::txtPan_Change(const QString& text)
{
    if (!m_overlayOpen)
        return;
    const int row = m_editRow;
    if (IsPanMode(m_mode)) {
        m_edits.set(row, kColCorrected, text);
        m_gridModel->valuesChanged(row, kColCorrected);
        return;
    }
    const QString cleaned = VbTrim(text).toUpper();
    if (!m_partyPanValid) {
        if (cleaned.isEmpty() || cleaned == QLatin1String("C")) {
            if (m_editColumn == kColCorrected) {
                m_edits.set(row, kColCorrected, cleaned);
                m_gridModel->valuesChanged(row, kColCorrected);
            }
            return;
        }
        ShowMessage(kNotValidReason);
        setBoxText(QString());
        return;
    }
    if (m_editColumn == kColCertificate) {
        if (text.size() > kCertificateLength) {
            ShowMessage(kNotValidCertificate);
            setBoxText(QString());
            return;
        }
        m_edits.set(row, kColCertificate, text.toUpper());
        m_gridModel->valuesChanged(row, kColCertificate);
        return;
    }
    switch (CheckTypedReason(text, true, m_period)) {
    case TypedReason::Accepted:
        m_edits.set(row, kColCorrected, cleaned);
        m_gridModel->valuesChanged(row, kColCorrected);
        break;
    case TypedReason::Ignored:
        break;
    case TypedReason::Refused:
        ShowMessage(kNotValidReason);
        setBoxText(QString());
        break;
    }
}

bool frmPan::txtPan_Validate()
{
    // Only a reason the user typed is checked: a stored value is left as it is until edited.
    if (m_mode != PanMode::Reasons || !m_overlayOpen || !m_boxEdited || m_editColumn != kColCorrected
        || m_validating)
        return true;
    QString reason;
    try {
        reason = m_gridModel->cellText(m_editRow, kColCorrected);
    } catch (const DbError& e) {
        reportReadFailure(e, kRowsNotRead);
        return false;
    }
    if (IsValidReason(reason, m_period))
        return true;
    m_validating = true;
    ShowMessage(kNotValidReason);
    setBoxText(QString());
    m_validating = false;
    return false;
}

void frmPan::txtPan_Repeat()
{
    if (!m_overlayOpen)
        return;
    const int row = m_editRow;
    try {
        if (m_mode == PanMode::Reasons && !IsValidReason(m_gridModel->cellText(row, kColCorrected), m_period))
            return;
        const int column = m_mode == PanMode::Reasons ? m_editColumn : kColCorrected;
        m_edits.repeatBelow(row, column, m_gridModel->cellText(row, column));
        m_gridModel->valuesChanged(row + 1, column);
    } catch (const DbError& e) {
        reportReadFailure(e, kRowsNotRead);
    }
}

bool frmPan::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == txtPAN) {
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->key() == Qt::Key_F3) {
                txtPan_Repeat();
                return true;
            }
            if (m_overlayOpen && leaveCellKey(*key, true))
                return true;
        }
        if (event->type() == QEvent::FocusOut && m_overlayOpen
            && LeftWithinWindow(txtPAN, *static_cast<QFocusEvent*>(event)) && !txtPan_Validate()) {
            EndGestureAfterRefusal(txtPAN, *static_cast<QFocusEvent*>(event));
        }
    } else if (watched == flxDetails && event->type() == QEvent::KeyPress && m_editing) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (leaveCellKey(*key, false))
            return true;
        // A cell without the box takes no typing: a letter does not search the grid for another cell.
        if (!key->text().isEmpty() && key->text().at(0).isPrint())
            return true;
    } else if (watched == flxDetails->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_gridEnteredByChange = false;
    } else if (watched == lstDeductee->viewport() && event->type() == QEvent::MouseButtonPress) {
        m_listFilledRow = -1;
    }
    return QDialog::eventFilter(watched, event);
}

void frmPan::reportFailure(const DbError& e) { ShowFailure(e); }

void frmPan::reportReadFailure(const DbError& e, const QString& notDone) { ShowReadFailure(e, notDone); }

} // namespace mendora
