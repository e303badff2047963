// The challan and deductee pages of the wizard's first step, the file choices and Verify.
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "platform/Paths.h"
#include "platform/Services.h"
#include "platform/StorageFailure.h"
#include "platform/TextFile.h"
#include "platform/Vb.h"
#include "platform/WorkbookProgress.h"
#include "wizard/FvuHeader.h"
#include "wizard/WorkbookVerify.h"
#include "wizard/frmWelcome.h"
#include "session/SharedWidgets.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace mendora {

// A list of statement records read through an FvuRecordList: the view asks for the rows it shows.
// A failed read of the file is said once for each loading, after the paint that met it.
class FvuListModel : public QAbstractTableModel {
public:
    // The model holds a reference to a list that the window owns, so the list must outlive it.
    // `notListed` opens the message shown when the list's file cannot be read.
    FvuListModel(FvuRecordList& list, QString notListed, QObject* parent)
        : QAbstractTableModel(parent), m_list(list), m_notListed(std::move(notListed))
    {}
    // No rows are reported until setColumns has run, so a loaded list stays invisible until its
    // columns are set. A valid parent always gets 0, which keeps the model a flat table.
    int rowCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_columnsSet ? 0 : m_list.size();
    }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() || !m_columnsSet ? 0 : int(m_list.columns().size());
    }
    // The text of each cell is fetched from the list whenever the view paints it. An empty row
    // counts as a failed read, but failed() reports it only when the list also gives an error
    // string.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::DisplayRole || !index.isValid())
            return QVariant();
        const QStringList values = m_list.row(index.row());
        if (values.isEmpty())
            failed();
        return values.value(index.column());
    }
    // The heading comes from the list's column table, indexed by the view's section number.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole || !m_columnsSet)
            return QVariant();
        return QString::fromLatin1(m_list.columns()[size_t(section)].header);
    }
    // The reset makes the view ask again for rows and columns. This is the only place that turns
    // them on.
    void setColumns()
    {
        beginResetModel();
        m_columnsSet = true;
        endResetModel();
    }
    // Loads the list from the file (none: an empty list).
    void reload(const QString& path, const std::function<bool()>& load)
    {
        // The load runs inside the reset, so the view never asks for rows of a half-filled list.
        // Clearing m_failureSaid allows one message for each loading.
        beginResetModel();
        m_path = path;
        m_failureSaid = false;
        bool loaded = true;
        // An empty path clears the list instead of calling `load`, so choosing no file shows an
        // empty list without any error.
        if (path.isEmpty())
            m_list.clear();
        else
            loaded = load();
        endResetModel();
        if (!loaded)
            failed();
    }

private:
    // The message is posted with a zero timer rather than shown here. data() can call this during
    // a paint, and a modal box must not open inside it. The flag is set first, so the other cells
    // of the same paint add no second message.
    void failed() const
    {
        if (m_failureSaid || m_list.errorString().isEmpty())
            return;
        m_failureSaid = true;
        QTimer::singleShot(0, this, [this] {
            ShowMessage(StorageFailureMessage(m_notListed, StorageFault::ReadFailed,
                                              QStringLiteral("the file %1").arg(QDir::toNativeSeparators(m_path)),
                                              QStringLiteral("Nothing was changed.")),
                        kDefaultTitle, MsgIcon::Critical);
        });
    }

    // These are the list whose rows the view shows, the opening of the failure message, and the
    // path named in it.
    FvuRecordList& m_list;
    QString m_notListed;
    QString m_path;
    bool m_columnsSet = false;
    // This is mutable because data() is const yet has to mark the failure as said.
    mutable bool m_failureSaid = false;
};

namespace {

// The 16 pixels of padding leave room for the frame and margins around the sample text.
int TextWidth(const QWidget* w, const QString& sample) { return w->fontMetrics().horizontalAdvance(sample) + 16; }
// The samples set the width of an amount or date box, and the least width of a list column holding
// such values.
const QString kAmountSample = QStringLiteral("9999999999999.99");
const QString kDateSample = QStringLiteral("00/00/0000");

// A box of the Submitted column: it shows the filed value and takes no typing.
void Submitted(QLineEdit* box)
{
    // Read-only with click focus: the Tab key passes over the box, while its text can still be
    // selected by mouse.
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::ClickFocus);
}

// The width is fixed so that the boxes of a column line up whatever the layout offers.
QLineEdit* ValueBox(const QString& name, QWidget* parent, int width)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setFixedWidth(width);
    return e;
}

DateBox* DateValueBox(const QString& name, QWidget* parent)
{
    auto* d = new DateBox(parent);
    d->setObjectName(name);
    d->setFixedWidth(TextWidth(d, kDateSample));
    return d;
}

// A QTreeView is used as a flat table: no root decoration, no expanding, whole-row single
// selection and no editing.
QTreeView* ListView(const char* name, QWidget* parent)
{
    auto* v = new QTreeView(parent);
    v->setObjectName(QString::fromLatin1(name));
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setItemsExpandable(false);
    v->setAllColumnsShowFocus(true);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->setSelectionMode(QAbstractItemView::SingleSelection);
    v->setEditTriggers(QAbstractItemView::NoEditTriggers);
    v->header()->setStretchLastSection(false);
    v->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    return v;
}

// A list column's width: its width in twips, but never less than its heading and its values need.
int ColumnWidth(const QWidget* list, const FvuColumn& col)
{
    // A zero width marks a column that setColumns hides. It adds nothing to the list's minimum
    // width either.
    if (col.widthTwips == 0)
        return 0;
    // Twips become pixels at 15 to a pixel, so 1500 twips gives 100 pixels, raised to the
    // heading's width if that is wider. A negative width gives a negative quotient, so the heading
    // and the sample below decide.
    int width = std::max(col.widthTwips / 15, TextWidth(list, QString::fromLatin1(col.header)));
    if (col.widthTwips < 0)
        width = std::max(width, TextWidth(list, col.date ? kDateSample : kAmountSample));
    // The PAN and Name columns get fixed least widths from a sample string and from 80 average
    // characters.
    if (QLatin1String(col.header) == QLatin1String("PAN"))
        width = std::max(width, TextWidth(list, QStringLiteral("WWWWW9999W")));
    if (QLatin1String(col.header) == QLatin1String("Name"))   // a name of 75 characters
        width = std::max(width, list->fontMetrics().averageCharWidth() * 80);
    return width;
}

} // namespace

// ---- building the pages ---------------------------------------------------------------------------

QWidget* frmWelcome::buildChallanPage()
{
    // The challan page holds the file selection group on top. Below it sit the challan list and a
    // stack holding the challan values and the deductee page.
    fmC2 = new QFrame(this);
    fmC2->setObjectName(QStringLiteral("fmC2"));
    auto* v = new QVBoxLayout(fmC2);
    v->setContentsMargins(0, 0, 0, 0);

    fmFVU = new QGroupBox(QStringLiteral("FVU File Selection"), fmC2);
    fmFVU->setObjectName(QStringLiteral("fmFVU"));
    // A group box passes its font and palette on to its children, which is why plainLook below
    // resets each control.
    QFont bold = fmFVU->font();
    bold.setBold(true);
    fmFVU->setFont(bold);
    QPalette title = fmFVU->palette();
    title.setColor(QPalette::WindowText, title.color(QPalette::Highlight));
    fmFVU->setPalette(title);
    // The grid has one row per file: a label, the path box, a "<<" button and a summary label in
    // column 3.
    auto* g = new QGridLayout(fmFVU);
    // The controls of the group keep the window's plain font and text colour; only its caption is
    // bold and coloured.
    QFont plain = font();
    plain.setBold(false);
    const QColor text = palette().color(QPalette::WindowText);
    // The lambda captures by reference, so it may be called only while this method runs, as
    // fileRow does.
    auto plainLook = [&plain, &text](QWidget* c) {
        c->setFont(plain);
        QPalette p = c->palette();
        p.setColor(QPalette::WindowText, text);
        c->setPalette(p);
    };
    // The path box gives the summary beside it the room of a long name within a 1280 pixel screen;
    // a longer path scrolls in its box.
    const int pathWidth = fontMetrics().averageCharWidth() * 28;
    // Year, form, quarter, TAN and a deductor name of 75 capitals.
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    // The width is the prefix sample plus 75 average capitals. If the 27-character capitals string
    // measures 270 pixels, that part is 270 * 75 / 27 = 750, and 12 pixels of margin are added to
    // the total.
    const int summaryWidth = fontMetrics().horizontalAdvance(QStringLiteral("200506,27EQ,Q4,WWWW99999W, "))
        + fontMetrics().horizontalAdvance(capitals) * 75 / int(capitals.size()) + 12;
    // This builds one file row and returns its box, button and summary through the reference
    // parameters, so the members are set as the rows are made.
    auto fileRow = [&](int row, const QString& labelName, const QString& caption, QLineEdit*& box,
                       const QString& boxName, QPushButton*& button, const QString& buttonName, QLabel*& summary,
                       const QString& summaryName) {
        auto* label = MakeLabel(labelName, caption, fmFVU);
        plainLook(label);
        box = new QLineEdit(fmFVU);
        box->setObjectName(boxName);
        plainLook(box);
        box->setFixedWidth(pathWidth);
        label->setBuddy(box);
        button = new QPushButton(QStringLiteral("<<"), fmFVU);
        button->setObjectName(buttonName);
        button->setAutoDefault(false);
        plainLook(button);
        button->setFixedWidth(TextWidth(button, QStringLiteral("<<")) + 8);
        summary = MakeLabel(summaryName, QString(), fmFVU);
        plainLook(summary);
        summary->setFrameShape(QFrame::Box);
        summary->setAutoFillBackground(true);
        summary->setMinimumWidth(summaryWidth);
        // A hidden summary keeps its space, so the grid does not shift when Verify or a file
        // choice shows it.
        QSizePolicy keep = summary->sizePolicy();
        keep.setRetainSizeWhenHidden(true);
        summary->setSizePolicy(keep);
        summary->hide();
        g->addWidget(label, row, 0);
        g->addWidget(box, row, 1);
        g->addWidget(button, row, 2);
        g->addWidget(summary, row, 3);
    };
    // Row 0 is the regular file; rows 1 to 4 are the revised files, which are named with 1 to 4
    // although they are indexed from 0.
    fileRow(0, QStringLiteral("Label4"), QStringLiteral("Regular FVU File"), txtOrgFVU, QStringLiteral("txtOrgFVU"),
            CmdOrg, QStringLiteral("CmdOrg"), lblRegular, QStringLiteral("lblRegular"));
    const char* revLabels[4] = {"Label8", "Label10", "Label11", "Label12"};
    for (int n = 0; n < 4; ++n)
        fileRow(n + 1, QString::fromLatin1(revLabels[n]), QStringLiteral("Revised FVU File %1").arg(n + 1),
                txtRevFVU[size_t(n)], QStringLiteral("txtRevFVU%1").arg(n + 1), CmdRev[size_t(n)],
                QStringLiteral("CmdRev%1").arg(n + 1), lblRevised[size_t(n)], QStringLiteral("lblRevised%1").arg(n + 1));
    // Only the summary column stretches, so the labels, boxes and buttons stay at their sizes.
    g->setColumnStretch(3, 1);
    v->addWidget(fmFVU);

    auto* lower = new QHBoxLayout;
    lstWizChallan = ListView("lstWizChallan", fmC2);
    // The model reads m_challans, which CmdOrg_Click reloads.
    m_challanModel = new FvuListModel(m_challans, QStringLiteral("The challans of the file could not be listed"), this);
    lstWizChallan->setModel(m_challanModel);
    int listWidth = 0;
    for (const FvuColumn& c : WizChallanColumns())
        listWidth += ColumnWidth(lstWizChallan, c);
    // The least width is the sum of the column widths plus the vertical scroll bar and a 4-pixel
    // margin, so every visible column fits without horizontal scrolling.
    lstWizChallan->setMinimumWidth(listWidth + lstWizChallan->verticalScrollBar()->sizeHint().width() + 4);
    lower->addWidget(lstWizChallan);

    // Being added in this order, the challan values are index 0 of the stack and the deductee page
    // is index 1.
    m_challanRight = new QStackedWidget(fmC2);
    m_challanValues = buildChallanValues();
    m_challanRight->addWidget(m_challanValues);
    m_challanRight->addWidget(buildDeducteePage());
    lower->addWidget(m_challanRight, 1);
    v->addLayout(lower, 1);

    connect(CmdOrg, &QPushButton::clicked, this, &frmWelcome::CmdOrg_Click);
    for (int n = 0; n < 4; ++n)
        connect(CmdRev[size_t(n)], &QPushButton::clicked, this, [this, n]() { CmdRev_Click(n + 1); });
    // The boxes follow the current row, including keyboard moves. Clearing the selection gives an
    // invalid index, which leaves the boxes as they are.
    connect(lstWizChallan->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    lstWizChallan_Click(current.row());
            });
    return fmC2;
}

QWidget* frmWelcome::buildChallanValues()
{
    auto* w = new QWidget(this);
    w->setObjectName(QStringLiteral("fraChallanValues"));
    auto* v = new QVBoxLayout(w);
    v->setContentsMargins(0, 0, 0, 0);
    auto* g = new QGridLayout;
    g->addWidget(MakeLabel(QStringLiteral("Label30"), QStringLiteral("Submitted"), w), 0, 1);
    g->addWidget(MakeLabel(QStringLiteral("Label31"), QStringLiteral("Revised"), w), 0, 2);
    // Every amount box, submitted and revised, gets the width of the 16-character amount sample.
    const int amount = TextWidth(w, kAmountSample);
    struct Row {
        int label;
        const char* caption;
        const char* submitted;
        const char* revised;
    };
    // Rows are listed in display order. `label` only numbers the label's object name, so Interest
    // (3) appears after Edu. Cess.
    const Row rows[] = {{0, "Bank Challan Sr No", "txtChallanNo", "Text20"}, {1, "BSR Code", "txtBsrCode", "Text19"},
                        {2, "Date of Deposit", "MskDepo", "MaskControl2"},   {4, "T.D.S", "txtTds", "Text18"},
                        {5, "Surcharge", "txtSurcharge", "Text17"},          {6, "Edu. Cess", "txtEduCess", "Text16"},
                        {3, "Interest", "txtInterest", "Text15"},            {7, "Others", "txtOthers", "Text14"},
                        {8, "Cheque No", "txtchequeNo", "Text13"}};
    int r = 1;
    for (const Row& row : rows) {
        auto* label = MakeLabel(QStringLiteral("Label23(%1)").arg(row.label), QString::fromLatin1(row.caption), w);
        g->addWidget(label, r, 0);
        // The deposit date is the one row with date boxes. MskDepo is kept here as it is made,
        // while the text boxes are looked up by name below.
        if (row.label == 2) {
            MskDepo = DateValueBox(QStringLiteral("MskDepo"), w);
            Submitted(MskDepo);
            g->addWidget(MskDepo, r, 1, Qt::AlignLeft);
            g->addWidget(DateValueBox(QStringLiteral("MaskControl2"), w), r, 2, Qt::AlignLeft);
        } else {
            auto* s = ValueBox(QString::fromLatin1(row.submitted), w, amount);
            Submitted(s);
            g->addWidget(s, r, 1);
            g->addWidget(ValueBox(QString::fromLatin1(row.revised), w, amount), r, 2);
        }
        ++r;
    }
    // The submitted text boxes are found again by object name. A name that no entry of `rows`
    // carries leaves its pointer null.
    auto find = [w](const char* name) { return w->findChild<QLineEdit*>(QString::fromLatin1(name)); };
    txtChallanNo = find("txtChallanNo");
    txtBsrCode = find("txtBsrCode");
    txtTds = find("txtTds");
    txtSurcharge = find("txtSurcharge");
    txtEduCess = find("txtEduCess");
    txtInterest = find("txtInterest");
    txtOthers = find("txtOthers");
    txtchequeNo = find("txtchequeNo");
    // Column 3 is empty and takes the spare width, so the value columns stay at the left.
    g->setColumnStretch(3, 1);
    v->addLayout(g);
    v->addStretch();

    auto* buttons = new QHBoxLayout;
    cmdModifyDed = MakeButton("cmdModifyDed", QStringLiteral("Modify Deductee Details"), w);
    Command1 = MakeButton("Command1", QStringLiteral("&Modify"), w);
    Command2 = MakeButton("Command2", QStringLiteral("&Save"), w);
    // From the left, under the values, so that a scrolled page shows them.
    buttons->addWidget(cmdModifyDed);
    buttons->addWidget(Command1);
    buttons->addWidget(Command2);
    buttons->addStretch();
    v->addLayout(buttons);
    // The button is hidden from the start; its showing is left to other code.
    cmdModifyDed->hide();
    connect(cmdModifyDed, &QPushButton::clicked, this, &frmWelcome::cmdModifyDed_Click);
    return w;
}

QWidget* frmWelcome::buildDeducteePage()
{
    fmC3 = new QFrame(this);
    fmC3->setObjectName(QStringLiteral("fmC3"));
    auto* v = new QVBoxLayout(fmC3);
    v->setContentsMargins(0, 0, 0, 0);
    lstWizDeductee = ListView("lstWizDeductee", fmC3);
    m_deducteeModel =
        new FvuListModel(m_deductees, QStringLiteral("The deductees of the challan could not be listed"), this);
    lstWizDeductee->setModel(m_deducteeModel);
    // The list is fixed at eight text lines, which leaves the rest of the page to the value
    // blocks.
    lstWizDeductee->setFixedHeight(lstWizDeductee->fontMetrics().height() * 8);
    v->addWidget(lstWizDeductee);

    // The values in two blocks side by side, each under its own Submitted and Revised headings.
    auto* g = new QGridLayout;
    // Deductee amounts use the same width as the challan amounts.
    const int amount = TextWidth(fmC3, kAmountSample);
    // A name of 75 capitals, of 22 a line and the words it wraps at (on lines of 27 the page is wider
    // than a 1280 pixel screen).
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    // The width fits 22 average capitals plus 16 pixels of padding. Combined with five visible
    // lines, this holds a 75-character name wrapped at its words.
    const int name = fmC3->fontMetrics().horizontalAdvance(capitals) * 22 / int(capitals.size()) + 16;
    g->addWidget(MakeLabel(QStringLiteral("Label43"), QStringLiteral("Submitted"), fmC3), 0, 1);
    g->addWidget(MakeLabel(QStringLiteral("Label42"), QStringLiteral("Revised"), fmC3), 0, 2);
    // The second block's headings; lblRevised1 to 4 are the revised files' summaries.
    g->addWidget(MakeLabel(QStringLiteral("lblSubmittedB"), QStringLiteral("Submitted"), fmC3), 0, 5);
    g->addWidget(MakeLabel(QStringLiteral("lblRevisedB"), QStringLiteral("Revised"), fmC3), 0, 6);
    // Empty column 3 is the 12-pixel gap between block A (columns 0 to 2) and block B (columns 4
    // to 6).
    g->setColumnMinimumWidth(3, 12);
    enum Kind { Text, Date, Name };
    struct Row {
        int label;
        const char* caption;
        const char* submitted;
        const char* revised;
        Kind kind;
    };
    // Block A: PAN to Edu. Cess; block B: amounts, dates and reason, then the name over two rows.
    const Row rows[] = {
        {17, "PAN", "txtPan", "Text5", Text},          {16, "PAN Ref.", "txtPanRef", "Text6", Text},
        {19, "Ded. Code", "txtDedCode", "Text21", Text}, {14, "T.D.S", "txtTax", "Text7", Text},
        {13, "Surcharge", "txtSur", "Text8", Text},     {12, "Edu. Cess", "txtEdu", "Text9", Text},
        {11, "Gross Amt.", "txtGross", "Text10", Text}, {10, "Paid Date", "mskPaidDate", "MaskControl3", Date},
        {9, "Deduct Date", "mskDeductDate", "MaskControl5", Date}, {18, "Reason", "txtReason", "Text22", Text},
        {15, "Name of the Company", "txtCo", "Text12", Name},
    };
    int k = 0;
    for (const Row& row : rows) {
        // The first six rows go to block A in grid rows 1 to 6, and the rest to block B from grid
        // row 1. For example, k = 7 (Paid Date) lands in grid row 2, with its label in column 4
        // and its boxes in columns 5 and 6.
        const int block = k < 6 ? 0 : 4;
        const int r = 1 + (k < 6 ? k : k - 6);
        // The name (k = 10) sits in grid row 5 and spans rows 5 and 6. Its label aligns to the top
        // so that it stays beside the first line of the box.
        const int span = row.kind == Name ? 2 : 1;
        g->addWidget(MakeLabel(QStringLiteral("Label23(%1)").arg(row.label), QString::fromLatin1(row.caption), fmC3), r,
                     block, span > 1 ? Qt::AlignTop : Qt::AlignVCenter);
        // Side 0 is the submitted box, which is read-only. Side 1 is the editable revised box in
        // the next column.
        for (int side = 0; side < 2; ++side) {
            const QString boxName = QString::fromLatin1(side == 0 ? row.submitted : row.revised);
            QWidget* box = nullptr;
            if (row.kind == Date) {
                auto* d = DateValueBox(boxName, fmC3);
                if (side == 0)
                    Submitted(d);
                box = d;
            } else if (row.kind == Name) {
                auto* m = new MultiLineBox(fmC3);
                m->setObjectName(boxName);
                m->setVisibleLines(5);
                m->setFixedWidth(name);
                if (side == 0) {
                    m->setReadOnly(true);
                    m->setFocusPolicy(Qt::ClickFocus);
                }
                box = m;
            } else {
                auto* e = ValueBox(boxName, fmC3, amount);
                if (side == 0)
                    Submitted(e);
                box = e;
            }
            g->addWidget(box, r, block + 1 + side, span, 1, Qt::AlignLeft | (span > 1 ? Qt::AlignTop : Qt::AlignVCenter));
        }
        ++k;
    }
    v->addLayout(g);
    v->addStretch();

    auto* buttons = new QHBoxLayout;
    Command5 = MakeButton("Command5", QStringLiteral("&Add"), fmC3);
    Command4 = MakeButton("Command4", QStringLiteral("&Modify"), fmC3);
    Command3 = MakeButton("Command3", QStringLiteral("&Delete"), fmC3);
    Command6 = MakeButton("Command6", QStringLiteral("&Back"), fmC3);
    for (QPushButton* b : {Command5, Command4, Command3, Command6})
        buttons->addWidget(b);
    buttons->addStretch();
    v->addLayout(buttons);
    connect(Command6, &QPushButton::clicked, this, &frmWelcome::Command6_Click);
    return fmC3;
}

void frmWelcome::setColumns(QTreeView* list, const std::vector<FvuColumn>& columns)
{
    // Columns are matched to the view by their position in the table. A zero width hides the
    // column, and every other width comes from ColumnWidth.
    for (int c = 0; c < int(columns.size()); ++c) {
        const FvuColumn& col = columns[size_t(c)];
        if (col.widthTwips == 0) {
            list->setColumnHidden(c, true);
            continue;
        }
        list->setColumnWidth(c, ColumnWidth(list, col));
    }
}

void frmWelcome::SetWizChallanColumns()
{
    // The columns are set only once per window. Later calls return at once, so a reload does not
    // reset the widths a user has dragged.
    if (m_challanColumnsSet)
        return;
    m_challanColumnsSet = true;
    // The model is reset first, because the view has no sections to size until the model reports
    // its columns.
    m_challanModel->setColumns();
    setColumns(lstWizChallan, WizChallanColumns());
}

void frmWelcome::SetWizDeducteeColumns()
{
    if (m_deducteeColumnsSet)
        return;
    m_deducteeColumnsSet = true;
    m_deducteeModel->setColumns();
    setColumns(lstWizDeductee, WizDeducteeColumns());
}

// These counts come through the model, so they read 0 until the list's columns are set, even after
// a load. challanRow and deducteeRow read the lists directly.
int frmWelcome::challanRows() const { return m_challanModel->rowCount(); }
int frmWelcome::deducteeRows() const { return m_deducteeModel->rowCount(); }
QStringList frmWelcome::challanRow(int row) const { return m_challans.row(row); }
QStringList frmWelcome::deducteeRow(int row) const { return m_deductees.row(row); }

// ---- the challan and deductee pages ----------------------------------------------------------------

QString frmWelcome::chooseFile(const QString& filter)
{
    // Without a dialog service the result is an empty string, which the callers handle as a
    // cancelled choice.
    return services().dialogs ? services().dialogs->openFile(QString(), QString(), filter) : QString();
}

void frmWelcome::CmdOrg_Click()
{
    // Next is disabled so that any new file choice has to pass Verify again.
    setNextEnabled(false);
    const QString file = chooseFile(QStringLiteral("FVU File(*.fvu)"));
    // A cancelled dialog keeps the old path and puts focus on its box. The header and list below
    // are then read again from that path.
    if (!file.isEmpty())
        txtOrgFVU->setText(file);
    else
        txtOrgFVU->setFocus();

    // The summary label is filled from the regular file's header, with no mismatch colouring.
    const FileSummary summary = ReadRegularFileHeader(VbTrim(txtOrgFVU->text()), m_state);
    showSummary(lblRegular, summary.shown, summary.caption, false);

    const QString path = VbTrim(txtOrgFVU->text());
    // The selection is cleared before the reset, so no current row of the old list survives into
    // the new one.
    lstWizChallan->selectionModel()->clear();
    // `path` is captured by reference, which holds because reload calls the loader before it
    // returns.
    m_challanModel->reload(path, [this, &path]() { return m_challans.loadChallans(path); });
    hideLamps();
}

void frmWelcome::lstWizChallan_Click(int row)
{
    // An empty row, for example one past the end or one that failed to read, leaves the boxes as
    // they were.
    const QStringList values = m_challans.row(row);
    if (values.isEmpty())
        return;
    // List columns 4 to 11 fill the eight boxes in this order. Column 4 is the challan number,
    // column 11 the cheque number, and column 3 goes to the deposit date.
    QLineEdit* boxes[] = {txtChallanNo, txtBsrCode, txtTds, txtSurcharge, txtEduCess, txtInterest, txtOthers, txtchequeNo};
    for (int k = 0; k < 8; ++k)
        boxes[k]->setText(values.value(4 + k));
    MskDepo->setText(values.value(3));
}

void frmWelcome::cmdModifyDed_Click()
{
    const QModelIndex current = lstWizChallan->currentIndex();
    // A row must be both current and selected. A current index left behind after the selection was
    // cleared does not count.
    if (!current.isValid() || !lstWizChallan->selectionModel()->isRowSelected(current.row(), QModelIndex())) {
        ShowMessage(kNoChallanMessage, kDefaultTitle, MsgIcon::None);
        return;
    }
    m_deducteeShown = true;
    showPages();
    // The challan number is read from column 0 of the row with Val, and it picks which deductees
    // are loaded.
    const qint64 challanNo = qint64(Val(m_challans.row(current.row()).value(0)));
    // The deductee page is shown and its columns set before the load, so the reset reaches a view
    // that already has its columns.
    SetWizDeducteeColumns();
    const QString path = VbTrim(txtOrgFVU->text());
    m_deducteeModel->reload(path, [this, &path, challanNo]() { return m_deductees.loadDeductees(path, challanNo); });
}

void frmWelcome::Command6_Click()
{
    m_deducteeShown = false;
    showPages();
}

// ---- file choices ------------------------------------------------------------------------------------

void frmWelcome::CmdRev_Click(int n)
{
    // A number outside 1 to 4 is ignored, so the arrays below are never indexed out of range.
    if (n < 1 || n > 4)
        return;
    setNextEnabled(false);
    const QString file = chooseFile(QStringLiteral("FVU File(*.fvu)"));
    if (!file.isEmpty())
        txtRevFVU[size_t(n - 1)]->setText(file);
    else
        txtRevFVU[size_t(n - 1)]->setFocus();
    // Unlike CmdOrg_Click, a revised file choice reads no header. Its summary waits for Verify.
    hideLamps();
}

void frmWelcome::cmdSelect_Click()
{
    setNextEnabled(false);
    // The second filter lets files of any extension be chosen.
    const QString file = chooseFile(QStringLiteral("Excel File(*.xls *.xlsx);;All Files(*.*)"));
    if (!file.isEmpty())
        txtFileName->setText(file);
    else
        txtFileName->setFocus();
    hideLamps();
}

// ---- Verify ------------------------------------------------------------------------------------------

void frmWelcome::setNextEnabled(bool enabled)
{
    // The flag is kept alongside the button's own state, so the window's fields always tell
    // whether Next is enabled.
    m_nextEnabled = enabled;
    cmdNext->setEnabled(enabled);
}

void frmWelcome::setReadEnabled(bool enabled)
{
    m_readEnabled = enabled;
    cmdRead->setEnabled(enabled);
}

// All three lamps are hidden, so no earlier verdict stays beside a changed file choice.
void frmWelcome::hideLamps()
{
    ShapeYellow->hide();
    shapeRed->hide();
    ShapeGreen->hide();
}

void frmWelcome::showSummary(QLabel* label, bool shown, const QString& caption, bool mismatch)
{
    label->setText(caption);
    QPalette p = label->palette();
    // A mismatch gives a pink background and otherwise the label is white; the autofill set in
    // fileRow paints this colour.
    p.setColor(QPalette::Window, mismatch ? QColor(255, 192, 192) : QColor(Qt::white));
    label->setPalette(p);
    label->setVisible(shown);
    // Repainting at once shows the caption without waiting for the event loop, before any message
    // box or long work that follows.
    if (shown)
        label->repaint();
}

void frmWelcome::showVerifyMessage(const WizardMessage& message, const QString& focus)
{
    // An empty message shows nothing. The focus is given by object name, and a name with no
    // matching child is skipped.
    if (!message.isEmpty())
        ShowMessage(message.text, message.title, message.icon);
    if (!focus.isEmpty())
        if (auto* w = findChild<QWidget*>(focus))
            w->setFocus();
}

void frmWelcome::cmdRead_Click()
{
    // Nothing of an earlier Verify stays: Next waits for this one to succeed.
    setNextEnabled(false);
    // Mode 0 verifies the statement files; any other value verifies the workbook.
    if (m_state.g_WizExcelMode == 0)
        verifyStatementFiles();
    else
        verifyWorkbook();
}

void frmWelcome::verifyStatementFiles()
{
    // Every summary is hidden before the check, so a file missing from this check shows no caption
    // from an earlier one.
    showSummary(lblRegular, false, QString(), false);
    for (QLabel* l : lblRevised)
        showSummary(l, false, QString(), false);

    StatementFileInput input;
    input.regular = txtOrgFVU->text();
    for (int n = 0; n < 4; ++n)
        input.revised[size_t(n)] = txtRevFVU[size_t(n)]->text();
    const StatementVerifyResult result = VerifyStatementFiles(input, m_state);

    // Summaries are shown whether or not the check passed, so a failure still shows which revised
    // file is marked as mismatched.
    showSummary(lblRegular, result.regular.shown, result.regular.caption, false);
    for (int n = 0; n < 4; ++n) {
        const FileSummary& s = result.revised[size_t(n)];
        showSummary(lblRevised[size_t(n)], s.shown, s.caption, s.mismatch);
    }
    // On failure the message is shown, focus goes to the box named by the result, and Next stays
    // disabled.
    if (!result.ok) {
        showVerifyMessage(result.message, result.focus);
        return;
    }
    ShapeYellow->hide();
    ShapeGreen->show();
    // A message that comes with a successful result is still shown, but focus then goes to Next.
    showVerifyMessage(result.message, QString());
    setNextEnabled(true);
    setReadEnabled(true);
    cmdNext->setFocus();
}

void frmWelcome::verifyWorkbook()
{
    WorkbookVerifyInput input;
    input.finYear = CmbFinYear->currentText();
    input.formText = cmbTdsCode->currentText();
    // With no quarter chosen the index is -1, and an empty quarter text is passed on.
    input.quarterText = cmbQtr->currentIndex() >= 0 ? cmbQtr->currentText() : QString();
    input.statusText = cmbStatus->currentText();
    input.fileName = txtFileName->text();
    const WorkbookVerifyResult prepared = PrepareWorkbookVerify(input, m_state);
    // A message from the preparation stops Verify before any lamp changes or the workbook is
    // opened.
    if (!prepared.message.isEmpty()) {
        showVerifyMessage(prepared.message, prepared.focus);
        return;
    }

    // While the check runs the yellow lamp is on and Verify is disabled, so it cannot be started a
    // second time.
    shapeRed->hide();
    ShapeYellow->show();
    setReadEnabled(false);
    WorkbookVerifyResult result;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    {
        // The inner block ends the progress object before the normal cursor comes back.
        WorkbookProgress progress(this, QStringLiteral("Verifying the workbook..."));
        result = CheckWorkbookSheets(input, ProgramFolder(), m_state, progress.callback());
    }
    QApplication::restoreOverrideCursor();
    ShapeYellow->hide();
    setReadEnabled(true);
    // The green lamp and Next follow only a passed check. The message, if any, is shown in both
    // cases.
    if (result.ok)
        ShapeGreen->show();
    showVerifyMessage(result.message, QString());
    if (result.ok) {
        setNextEnabled(true);
        cmdNext->setFocus();
    }
}

} // namespace mendora
