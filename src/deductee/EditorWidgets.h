#pragma once
// Controls, sizes and the totals panel shared by the windows of the two deductee editors
// (frmTransFVU3 and frmTrans, variants of DeducteeEditor): both show the same challan list, the same six columns of deductee
// rows and the same challan totals.
#include "deductee/DeducteeBrowse.h"
#include "deductee/DeducteeScreen.h"
#include "session/FieldRows.h"
#include "session/SharedWidgets.h"
#include <QColor>
#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <functional>
#include <initializer_list>

class QFrame;
class QGroupBox;
class QHeaderView;
class QTreeWidget;
class QVBoxLayout;

namespace mendora {
class FieldGrid;
}

namespace mendora::editorui {

// The deductee list: a table that looks and moves like a list of rows (no grid, no row headers;
// Home and End go to the first and last row). Unlike a tree it lays out no item per row, which
// counts with a page of 200,000 rows.
class DeducteeListView : public QTableView {
public:
    explicit DeducteeListView(QWidget* parent = nullptr);
    QHeaderView* header() const { return horizontalHeader(); }
    // The width that shows every column whole, which the list asks for; on a screen that leaves
    // less it takes less, and its columns scroll across within it.
    void setWholeWidth(int width);
    QSize sizeHint() const override;
    // The name column takes the room the other columns leave, at least `width`.
    void setNameWidth(int width);
protected:
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    void changeEvent(QEvent* event) override;
    void updateGeometries() override;
private:
    void fitRowHeight();
    void fitNameColumn();
    int m_wholeWidth = 0;
    int m_nameWidth = 0;
    bool m_fitting = false;
};

inline const QColor kTipBackground(224, 255, 255);

// The widest contents the lists and boxes must show whole.
inline const QString kAmountSample = QStringLiteral("9999999999999.99");
inline const QString kPanSample = QStringLiteral("WWWWW9999W");
inline const QString kDateSample = QStringLiteral("00/00/0000");
inline const QString kSerialSample = QStringLiteral("9999999");
inline const QString kSectionSample = QStringLiteral("194LBC");

// A right-aligned box of an amount.
QLineEdit* totalBox(const char* name, QWidget* parent);
QFont boldOf(const QWidget* w);
// Width of a text box that shows the sample whole: its text, the box's inner margins and frame.
int boxWidthFor(const QWidget* w, const QString& sample);
// Width of a list column that shows the sample and the header whole.
int columnWidthFor(const QAbstractItemView* view, const QHeaderView* header, int column, const QString& sample, int atLeast, bool bold = false);
// Width of the widest caption of the tables and of the further captions.
int captionWidth(const QWidget* w, const FieldTables& tables, const QStringList& more);

// Column widths of the two lists, sized for their widest content (a 13-digit amount with paise, a
// PAN, a date, a seven-digit serial) and for their headers; the list asks for the room they take.
// The deductee list takes less where the window has less (the serial and twenty characters of a
// name at the least), its other columns then scrolling across.
void SizeChallanColumns(QTreeWidget* list);
void SizeDeducteeColumns(DeducteeListView* list);

// The challan list and the deductee list under their bold titles ("Challan Grid", "Deductee
// Grid"), added to the layout; the deductee list takes the larger share of the height.
QTreeWidget* AddChallanList(QWidget* pane, QVBoxLayout* into);
DeducteeListView* AddDeducteeList(QWidget* pane, QVBoxLayout* into);
// The challans in the challan list, the first one chosen.
void FillChallanList(QTreeWidget* list, const QList<ChallanListItem>& items);

// The challan totals (fmTotal with its five disabled boxes) and the balance line under it,
// added to the layout.
struct TotalsPanel {
    QGroupBox* fmTotal = nullptr;
    QLineEdit *txtTotAmt = nullptr, *txtAllocateAmt = nullptr, *txtTotDed = nullptr, *txtDedAnnexAmt = nullptr,
              *txtNsdlBal = nullptr, *txtBal = nullptr;
};
TotalsPanel AddTotalsPanel(QWidget* pane, QVBoxLayout* into);

// A frame that stands over other controls, outside every layout: each time it is shown, and while
// it is shown and the control it covers moves or changes size, it takes the place that `place`
// gives from the covered control's rectangle (in the frame's parent), and stands in front; the
// controls under it take no focus while it is shown (CoverControls).
void StandOver(QWidget* frame, QWidget* covered, std::function<QRect(const QRect& covered)> place);

// The OK of either editor's access-code frame: the right code empties txtPassword, hides
// fraPassword and shows cmdReadExcel; any other text is refused, and the box keeps it and the
// focus. The code is compared only; it is never shown or written anywhere.
void AccessCodeOk(QWidget* fraPassword, QLineEdit* txtPassword, QWidget* cmdReadExcel);

// The width of an edit frame's value boxes: an amount, a PAN, and a name of 75 characters over five lines.
int EditValueWidth(const QWidget* fmEdit);
// The name boxes (txtCoName, txtRCoName) of a value column of the width given show a name of 75
// characters whole: as many lines as the width asks, at least five.
void SizeNameBoxes(QWidget* window, int valueWidth);
// The rows of an edit frame's grid in their order: the Submitted and Correction headings, the rows
// before the tax, the tax rows in Frame1 (returned; their totals under a line), the rows after.
// The caller adds its own lines and the column widths.
QFrame* AddEditRows(FieldGrid& grid, QWidget* fmEdit, const FieldTable& edit, const FieldTable& tax,
                    const FieldTable& taxTotals, const FieldTable& later, int captions, int values);

inline const QString kDeleteCaption = QStringLiteral("&Delete");

// The row commands and what a row's editing locks. Editing: Add reads "&Save", Modify "&Cancel"
// (and is on), the edit frame opens, the two lists and Delete are off. Browsing: "&Add" and
// "&Modify", the frame shut, the lists on; Delete is then the caller's, by the row shown.
struct EditCommands {
    QPushButton *cmdAdd, *cmdModify, *cmdDelete;
    QWidget *fmEdit, *lstChallan, *lstDeductee;
};
void ShowEditing(const EditCommands& c, bool editing);

// A row read for an editor, shown: its filed column (empty for an added row), its stored
// correction (none for a deletion), and the row commands: Delete off for a row locked by Form 26A,
// "&UnDelete" with Modify off for a deleted row.
void ShowRow(QWidget* window, const FieldTables& tables, const DeducteeRowDisplay& shown, const EditCommands& c);

} // namespace mendora::editorui
