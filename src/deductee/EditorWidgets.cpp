// Controls and sizes shared by the two deductee editors' windows.
#include "deductee/EditorWidgets.h"
#include "deductee/DeducteeWorkbooks.h"
#include "platform/MultiLineBox.h"
#include "platform/Services.h"
#include "session/FieldGrid.h"
#include "session/SharedWidgets.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QEvent>
#include <QPointer>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTreeWidget>
#include <algorithm>

namespace mendora::editorui {

// Made by MakeNamed under `name`; the caller sets its width and whether it is enabled or
// read-only.
QLineEdit* totalBox(const char* name, QWidget* parent)
{
    QLineEdit* e = MakeNamed<QLineEdit>(name, parent);
    e->setAlignment(Qt::AlignRight);
    return e;
}

QFont boldOf(const QWidget* w)
{
    // A copy of the widget's font with bold set: the widget itself keeps its font, and the callers
    // apply the copy where they need it.
    QFont f = w->font();
    f.setBold(true);
    return f;
}

// Width of a text box that shows the sample whole: its text, the box's inner margins and frame.
int boxWidthFor(const QWidget* w, const QString& sample)
{
    // The 12 pixels are the room beyond the text and the frame on both sides; for example, a
    // sample 100 pixels wide with a frame of 2 gives 100 + 4 + 12 = 116.
    const int frame = w->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, w);
    return w->fontMetrics().horizontalAdvance(sample) + 2 * frame + 12;
}

// Width of a list column that shows the sample and the header whole; bold: in the bold of the
// view's font, as a corrected row shows it.
int columnWidthFor(const QAbstractItemView* view, const QHeaderView* header, int column, const QString& sample,
                   int atLeast, bool bold)
{
    // The margin is the style's focus-frame margin plus one, on each side; with a margin of 3, a
    // sample 90 pixels wide needs 90 + 6 + 6 = 102, and a header whose hint is wider than that
    // sets the width instead.
    const int margin = view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1;
    const QFontMetrics metrics(bold ? boldOf(view) : view->font());
    const int content = metrics.horizontalAdvance(sample) + 2 * margin + 6;
    return std::max({atLeast, content, header->sectionSizeHint(column) + 6});
}

int captionWidth(const QWidget* w, const FieldTables& tables, const QStringList& more)
{
    // Measures every caption of every table and each further caption in the widget's font; with
    // nothing to measure the result is the 8 spare pixels alone.
    int widest = 0;
    for (const FieldTable& t : tables)
        for (const FieldRow& row : t)
            widest = std::max(widest, w->fontMetrics().horizontalAdvance(QString::fromLatin1(row.caption)));
    for (const QString& c : more)
        widest = std::max(widest, w->fontMetrics().horizontalAdvance(c));
    return widest + 8;
}

void SizeChallanColumns(QTreeWidget* l)
{
    // Only the serial and section columns have a floor of 50 pixels; the amount and date columns
    // take just what their samples and headers need.
    l->setColumnWidth(0, columnWidthFor(l, l->header(), 0, kSerialSample, 50));
    l->setColumnWidth(1, columnWidthFor(l, l->header(), 1, kSectionSample, 50));
    l->setColumnWidth(2, columnWidthFor(l, l->header(), 2, kAmountSample, 0));
    l->setColumnWidth(3, columnWidthFor(l, l->header(), 3, kDateSample, 0));
    // Both sides of the frame and a vertical scroll bar are counted, so the four columns stay
    // whole even while the bar shows; columns past the fourth are not counted in the minimum.
    int width = 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l);
    for (int c = 0; c < 4; ++c)
        width += l->columnWidth(c);
    l->setMinimumWidth(width);
}

void SizeDeducteeColumns(DeducteeListView* l)
{
    QHeaderView* h = l->header();
    // The last column does not stretch: the spare room goes to the name column (1) through
    // fitNameColumn instead.
    h->setStretchLastSection(false);
    // The name's least width is 133 pixels, or twenty 'N's when that is wider.
    const int name = std::max(133, l->fontMetrics().horizontalAdvance(QString(20, QLatin1Char('N'))));
    // The header's minimum section size never exceeds the name's width, so resizing the name
    // column to that width is not pushed back up.
    h->setMinimumSectionSize(std::min(h->minimumSectionSize(), name));
    // A corrected row shows its serial, name and date in bold.
    l->setColumnWidth(0, columnWidthFor(l, l->header(), 0, kSerialSample, 50, true));
    l->setColumnWidth(2, columnWidthFor(l, l->header(), 2, kDateSample, 67, true));
    l->setColumnWidth(3, columnWidthFor(l, l->header(), 3, kPanSample, 67));
    l->setColumnWidth(4, columnWidthFor(l, l->header(), 4, kAmountSample, 0));
    l->setColumnWidth(5, columnWidthFor(l, l->header(), 5, kAmountSample, 0));
    const int frameAndBar = 2 * l->frameWidth() + l->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, l);
    // The whole width counts the name at its least plus the five other columns; the minimum counts
    // only the serial and the name, so a narrow window keeps those two and scrolls the rest
    // across.
    int width = frameAndBar + name;
    for (int c : {0, 2, 3, 4, 5})
        width += l->columnWidth(c);
    l->setWholeWidth(width);
    l->setMinimumWidth(frameAndBar + l->columnWidth(0) + name);
    // The name takes what the other columns leave, at least the width of twenty characters.
    l->setNameWidth(name);
}

QTreeWidget* AddChallanList(QWidget* pane, QVBoxLayout* left)
{
    QLabel* Label1 = MakeLabel("Label1", QStringLiteral("Challan Grid"), pane, Qt::AutoText);
    Label1->setFont(boldOf(Label1));
    Label1->setAlignment(Qt::AlignCenter);
    left->addWidget(Label1);
    auto* lstChallan = MakeNamed<QTreeWidget>("lstChallan", pane);
    lstChallan->setRootIsDecorated(false);
    lstChallan->setUniformRowHeights(true);
    lstChallan->setAllColumnsShowFocus(true);
    // Stretch factor 1, against 2 for the deductee list added to the same layout by
    // AddDeducteeList.
    left->addWidget(lstChallan, 1);
    return lstChallan;
}

DeducteeListView::DeducteeListView(QWidget* parent) : QTableView(parent)
{
    setShowGrid(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    QHeaderView* rows = verticalHeader();
    rows->hide();
    // Fixed row sections of one default height: rows are never measured one by one, and the
    // minimum of 1 lets fitRowHeight set any height.
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setMinimumSectionSize(1);
    // Measured again on every font or style change, in changeEvent.
    fitRowHeight();
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    // Stretching is on only until SizeDeducteeColumns turns it off and the name column takes the
    // spare room.
    horizontalHeader()->setStretchLastSection(true);
}

void DeducteeListView::setWholeWidth(int width)
{
    m_wholeWidth = width;
    // Makes the layout ask sizeHint again, which now answers the new width.
    updateGeometry();
}

QSize DeducteeListView::sizeHint() const
{
    const QSize hint = QTableView::sizeHint();
    // Only the width is raised to the whole width; the height is the table's own.
    return QSize(std::max(hint.width(), m_wholeWidth), hint.height());
}

void DeducteeListView::setNameWidth(int width)
{
    m_nameWidth = width;
    // Applied at once; later changes of room reach the name column through updateGeometries.
    fitNameColumn();
}

// Whenever the room in the list changes (its size, a scroll bar shown or hidden).
void DeducteeListView::updateGeometries()
{
    // The base runs first so the viewport's width and the scroll bars are current before the name
    // column is fitted to them.
    QTableView::updateGeometries();
    fitNameColumn();
}

void DeducteeListView::fitNameColumn()
{
    QHeaderView* h = horizontalHeader();
    // Nothing to do before a name width is set (0) or with fewer than two columns; m_fitting, held
    // true by the rollback until return, keeps a re-entry during the resize from fitting again.
    if (m_nameWidth <= 0 || h->count() < 2 || m_fitting)
        return;
    const QScopedValueRollback<bool> fitting(m_fitting, true);
    int others = 0;
    for (int c = 0; c < h->count(); ++c)
        if (c != 1 && !h->isSectionHidden(c))
            others += h->sectionSize(c);
    // Hidden columns take no room. With a viewport of 800 and 500 taken by the others, the name
    // gets 300; with a viewport of 600 it would get 100, so it keeps the least width of 133 and
    // the columns scroll.
    h->resizeSection(1, std::max(m_nameWidth, viewport()->width() - others));
}

// Every row as high as a line of text in the item's margins, as a list's rows are.
void DeducteeListView::fitRowHeight()
{
    // The style's own item size for a line of display text, measured on "Xg" (a capital and a
    // letter that descends), becomes every row's height.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("Xg");
    verticalHeader()->setDefaultSectionSize(
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height());
}

void DeducteeListView::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    // Only a font or style change alters the measured height.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        fitRowHeight();
}

QModelIndex DeducteeListView::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers)
{
    // Without Control, a table's Home and End move to the first or last column of the current row.
    if (action == MoveHome || action == MoveEnd)
        modifiers |= Qt::ControlModifier;   // the first or last row, as in a list
    return QTableView::moveCursor(action, modifiers);
}

DeducteeListView* AddDeducteeList(QWidget* pane, QVBoxLayout* left)
{
    QLabel* Label4 = MakeLabel("Label4", QStringLiteral("Deductee Grid"), pane, Qt::AutoText);
    Label4->setFont(boldOf(Label4));
    Label4->setAlignment(Qt::AlignCenter);
    left->addWidget(Label4);
    auto* lstDeductee = MakeNamed<DeducteeListView>("lstDeductee", pane);
    // One whole row chosen at a time, with no editing in place; long texts end in an ellipsis at
    // the right.
    lstDeductee->setSelectionMode(QAbstractItemView::SingleSelection);
    lstDeductee->setSelectionBehavior(QAbstractItemView::SelectRows);
    lstDeductee->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lstDeductee->setTextElideMode(Qt::ElideRight);
    // Stretch factor 2, against the challan list's 1.
    left->addWidget(lstDeductee, 2);
    return lstDeductee;
}

TotalsPanel AddTotalsPanel(QWidget* pane, QVBoxLayout* into)
{
    TotalsPanel t;
    auto* fmTotal = MakeNamed<QGroupBox>("fmTotal", pane);
    auto* tot = new QGridLayout(fmTotal);
    int line = 0;
    auto total = [&](const char* name, const char* labelName, const QString& caption) {
        QLineEdit* e = totalBox(name, fmTotal);
        e->setEnabled(false);
        e->setMinimumWidth(boxWidthFor(e, kAmountSample));
        tot->addWidget(MakeLabel(labelName, caption, fmTotal, Qt::AutoText), line, 0);
        tot->addWidget(e, line++, 1);
        return e;
    };
    t.txtTotAmt = total("txtTotAmt", "lblTotAmt", QStringLiteral("Amount Paid as per Challan"));
    t.txtAllocateAmt = total("txtAllocateAmt", "lblAllocateAmt", QStringLiteral("Allocatable Amt "));
    t.txtTotDed = total("txtTotDed", "lblTotDed", QStringLiteral("Amount paid as Per Deductee"));
    t.txtDedAnnexAmt = total("txtDedAnnexAmt", "lblDedAnnexAmt", QStringLiteral("TIN Deductee annex Amt"));
    t.txtNsdlBal = total("txtNsdlBal", "lblNsdlBal", QStringLiteral("TIN Pending Balance"));
    into->addWidget(fmTotal);

    // The balance sits on its own line under the group box; it is read-only rather than disabled
    // like the five totals, and it takes focus only by a click.
    auto* balRow = new QHBoxLayout;
    t.txtBal = totalBox("txtBal", pane);
    t.txtBal->setReadOnly(true);
    t.txtBal->setFocusPolicy(Qt::ClickFocus);   // Tab passes over a read-only box
    t.txtBal->setMinimumWidth(boxWidthFor(t.txtBal, kAmountSample));
    balRow->addWidget(MakeLabel("Label9", QStringLiteral("Balance"), pane, Qt::AutoText));
    balRow->addWidget(t.txtBal);
    into->addLayout(balRow);
    t.fmTotal = fmTotal;
    return t;
}

void ShowEditing(const EditCommands& c, bool editing)
{
    // Add doubles as Save and Modify as Cancel while editing; the lists are off so the chosen
    // challan and row cannot change during an edit. When editing ends, the enabled state of Modify
    // and Delete is left as it was, for the caller to set.
    c.cmdAdd->setText(editing ? QStringLiteral("&Save") : QStringLiteral("&Add"));
    c.cmdModify->setText(editing ? QStringLiteral("&Cancel") : QStringLiteral("&Modify"));
    c.fmEdit->setEnabled(editing);
    c.lstChallan->setEnabled(!editing);
    c.lstDeductee->setEnabled(!editing);
    if (editing) {
        c.cmdModify->setEnabled(true);
        c.cmdDelete->setEnabled(false);
    }
}

void ShowRow(QWidget* window, const FieldTables& tables, const DeducteeRowDisplay& shown, const EditCommands& c)
{
    // An added row has no filed values, so its filed column is cleared; the correction column is
    // always cleared first and refilled only for a stored row that is not deleted.
    if (shown.added)
        ClearControls(window, tables, FieldColumn::Filed);
    else
        SetControlValues(window, tables, shown.values, FieldColumn::Filed);
    ClearControls(window, tables, FieldColumn::Corrected);

    c.cmdAdd->setEnabled(true);
    c.cmdModify->setEnabled(true);
    // The caption is reset on every row shown, so an earlier "&UnDelete" does not stay; a locked
    // row keeps Delete off even when it is deleted.
    c.cmdDelete->setText(kDeleteCaption);
    c.cmdDelete->setEnabled(!shown.locked);
    if (shown.deleted) {
        c.cmdModify->setEnabled(false);
        c.cmdDelete->setText(QStringLiteral("&UnDelete"));
    } else if (shown.stored) {
        SetControlValues(window, tables, shown.values, FieldColumn::Corrected);
    }
}

void SizeNameBoxes(QWidget* window, int valueWidth)
{
    // The mean width of a character is taken over the 26 capitals and a space.
    const QString capitals = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    for (const char* name : {"txtCoName", "txtRCoName"}) {
        auto* box = window->findChild<MultiLineBox*>(QString::fromLatin1(name));
        if (!box)
            continue;
        const double perChar = box->fontMetrics().horizontalAdvance(capitals) / double(capitals.size());
        // The room for text: the value width less the frame and the document margin, each on both
        // sides.
        const int room = valueWidth - 2 * box->frameWidth() - 2 * int(box->document()->documentMargin());
        // A line wrapped at a word's end loses up to a word: four characters a line are kept spare.
        const int perLine = std::max(1, int(room / perChar) - 4);
        // Lines are 75 characters divided by the characters a line holds, rounded up, at least
        // five. For example, 8 pixels a character and 400 of room give 50 − 4 = 46 a line, so 2
        // lines, raised to 5; 100 of room gives 12 − 4 = 8 a line and 10 lines.
        box->setVisibleLines(std::max(5, (75 + perLine - 1) / perLine));
    }
}

int EditValueWidth(const QWidget* fmEdit)
{
    // The widest of an amount box, a PAN box and sixteen 'N's.
    return std::max({boxWidthFor(fmEdit, kAmountSample), boxWidthFor(fmEdit, kPanSample),
                     fmEdit->fontMetrics().horizontalAdvance(QString(16, QLatin1Char('N')))});
}

QFrame* AddEditRows(FieldGrid& grid, QWidget* fmEdit, const FieldTable& edit, const FieldTable& tax,
                    const FieldTable& taxTotals, const FieldTable& later, int captions, int values)
{
    grid.layout()->setVerticalSpacing(2);
    // The headings come first, then the rows before the tax, all in the outer grid.
    grid.addHeadings(MakeLabel("Label43", QStringLiteral("Submitted"), fmEdit, Qt::AutoText), MakeLabel("Label42", QStringLiteral("Correction"), fmEdit, Qt::AutoText));
    grid.addRows(edit);

    auto* Frame1 = MakeNamed<QFrame>("Frame1", fmEdit);
    {
        FieldGrid taxGrid(Frame1);
        taxGrid.layout()->setContentsMargins(0, 0, 0, 0);
        taxGrid.layout()->setVerticalSpacing(2);
        // The nested grid copies the outer spacing and takes the same caption and value widths, so
        // the tax rows' columns line up with the outer grid's.
        taxGrid.layout()->setHorizontalSpacing(grid.layout()->horizontalSpacing());
        taxGrid.addRows(tax);
        auto* Frame2 = MakeNamed<QFrame>("Frame2", Frame1);
        Frame2->setFrameShape(QFrame::HLine);
        // A horizontal line across the nested grid parts the tax rows from their totals.
        taxGrid.addSpanning(Frame2);
        taxGrid.addRows(taxTotals);
        taxGrid.setColumnWidths(captions, values);
    }
    grid.addSpanning(Frame1);
    grid.addRows(later);
    return Frame1;
}

void FillChallanList(QTreeWidget* list, const QList<ChallanListItem>& items)
{
    // Items are appended to what the list already holds. Column 0 is the period, and columns 1 to
    // 12 take the item's texts by number, where a missing one leaves the column empty; only column
    // 2 is right-aligned.
    for (const ChallanListItem& ci : items) {
        auto* item = new QTreeWidgetItem(list);
        item->setText(0, ci.period);
        for (int k = 1; k <= 12; ++k)
            item->setText(k, ci.subItems.value(k));
        item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The first challan becomes current only when the list has any.
    if (list->topLevelItemCount() > 0)
        list->setCurrentItem(list->topLevelItem(0));
}

namespace {

// A child of the frame, so it is deleted with the frame; it watches the frame's events and the
// covered control's.
class Overlay : public QObject {
public:
    Overlay(QWidget* frame, QWidget* covered, std::function<QRect(const QRect&)> place)
        : QObject(frame), m_frame(frame), m_covered(covered), m_place(std::move(place))
    {
        frame->installEventFilter(this);
        covered->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Placed again when the frame is shown, and on the covered control's moves and resizes
        // only while the frame is visible.
        if (watched == m_frame && event->type() == QEvent::Show)
            stand();
        else if (watched == m_covered && (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                 && m_frame->isVisible())
            stand();
        // Never swallows an event: each one still reaches its control.
        return QObject::eventFilter(watched, event);
    }

private:
    void stand()
    {
        // The covered control is held in a QPointer: once it is destroyed, the frame is no longer
        // placed.
        if (!m_covered)
            return;
        // The covered control's top-left in the coordinates of the frame's parent, which must be
        // an ancestor of the covered control for mapTo.
        const QRect covered(m_covered->mapTo(m_frame->parentWidget(), QPoint(0, 0)), m_covered->size());
        m_frame->setGeometry(m_place(covered));
        // Raised over its siblings each time it is placed.
        m_frame->raise();
    }

    QWidget* m_frame;
    QPointer<QWidget> m_covered;
    std::function<QRect(const QRect&)> m_place;
};

} // namespace

void StandOver(QWidget* frame, QWidget* covered, std::function<QRect(const QRect& covered)> place)
{
    // The overlay's parent is the frame, which owns it, so no pointer to it is kept.
    new Overlay(frame, covered, std::move(place));
    CoverControls(frame);
}

void AccessCodeOk(QWidget* fraPassword, QLineEdit* txtPassword, QWidget* cmdReadExcel)
{
    const std::optional<bool> accepted = older::AccessCodeAccepted(txtPassword->text());
    // Settings that cannot be read: no message is shown here, and the focus goes back to the box.
    if (!accepted) {
        txtPassword->setFocus();
        return;
    }
    if (!*accepted) {
        ShowMessage(QStringLiteral("Invalid Password! Please try again!"));
        txtPassword->setFocus();
        return;
    }
    // Accepted: the typed code is cleared before the frame hides, so it does not stay in the box.
    txtPassword->clear();
    fraPassword->hide();
    cmdReadExcel->show();
}

} // namespace mendora::editorui
