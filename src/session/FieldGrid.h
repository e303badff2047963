#pragma once
// The window side of a filed-beside-corrected form (see session/FieldRows.h): builds the rows of
// a table into a grid and moves a FieldValues view into and out of the controls.
//
//   FieldGrid grid(frame);                      // a grid on the frame
//   grid.addHeadings(submitted, correction)     // optional column headers
//       .addRows(kRows)                         // caption | Submitted | Correction, a line per caption
//       .addLine(label, extraControl);          // a hand-made line where a row is not a field
//   grid.setColumnWidths(captionWidth, valueWidth);   // several grids line up
//
//   SetControlValues(window, tables, values, FieldColumn::Filed);   // a row on screen
//   ClearControls(window, tables, FieldColumn::Corrected);          // an empty column
//   const FieldValues typed = ControlValues(window, tables);        // what the screen holds
//
// Controls are found by object name under the window. The Submitted controls are built disabled:
// they show a value and never take input. A Correction text box takes typed text up to the row's
// maximum length; a stored value set by the program is shown whole, whatever its length.
#include "session/FieldRows.h"
#include <QList>
#include <QString>
#include <functional>
#include <initializer_list>

class QComboBox;
class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace mendora {

class FieldGrid {
public:
    explicit FieldGrid(QWidget* parent);
    FieldGrid(QGridLayout* grid, QWidget* parent);

    // Bold column headers over the Submitted and Correction columns.
    FieldGrid& addHeadings(QLabel* submitted, QLabel* correction);
    // One line per caption; the boxes of consecutive rows naming the same caption stand one under
    // the other in its line, each under its heading, so that every box has the column's width.
    FieldGrid& addRows(FieldTable rows);
    // A line made by hand: any of the three may be null.
    FieldGrid& addLine(QWidget* caption, QWidget* filed, QWidget* corrected = nullptr);
    // A control across the three columns.
    FieldGrid& addSpanning(QWidget* w);
    // Minimum widths of the caption column and of the two value columns.
    void setColumnWidths(int caption, int value);

    QGridLayout* layout() const { return m_grid; }
    int lineCount() const { return m_line; }

private:
    QGridLayout* m_grid;
    QWidget* m_parent;
    int m_line = 0;
    const char* m_lastCaption = nullptr;
};

// Creates the control of a box kind, named, with its alignment and length.
QWidget* MakeBox(BoxKind kind, const char* name, QWidget* parent, int maxLength = 0, bool rightAligned = false);

// The controls of a form's rows, found by object name once, in table order. A window that moves
// values often keeps one for its life (its controls are made before and live as long); the free
// functions below make one for each call.
class FieldControls {
public:
    FieldControls() = default;
    FieldControls(const QWidget* form, const FieldTables& tables);
    // Those of one column only.
    FieldControls(const QWidget* form, const FieldTables& tables, FieldColumn only);

    // Writes the texts of the view into the controls of one column. A control the view does not
    // name is left as it is.
    void set(const FieldValues& values, FieldColumn column) const;
    // Empties every control of one column.
    void clear(FieldColumn column) const;
    // The texts of every control of both columns.
    FieldValues values() const;

private:
    FieldControls(const QWidget* form, const FieldTables& tables, std::initializer_list<FieldColumn> columns);
    struct Box {
        QString name;
        QWidget* control;
        FieldColumn column;
    };
    QList<Box> m_boxes;
};

void SetControlValues(QWidget* form, const FieldTables& tables, const FieldValues& values, FieldColumn column);
void ClearControls(QWidget* form, const FieldTables& tables, FieldColumn column);
FieldValues ControlValues(const QWidget* form, const FieldTables& tables);

// The text a control shows (a combo box: its current text) and setting it. For a combo box an
// empty text leaves no entry selected; a text that is no entry selects none as well, except that
// a combo box with an edit box shows it.
QString ControlText(const QWidget* control);
void SetControlText(QWidget* control, const QString& text);
// A text the program sets in a text box (a stored value): shown whole, even when longer than the
// box's limit. The limit still holds for typing: the user may shorten such a text, but no typing,
// pasting or dropping makes a text longer than the limit.
void SetStoredText(QLineEdit* box, const QString& text);
void ClearControl(QWidget* control);
void SetComboText(QComboBox* combo, const QString& text);
void ClearCombo(QComboBox* combo);

// ---- one-column forms: frames and pop-up frames (see FieldFrame in FieldRows.h) -----------------
//
//   QGroupBox* main = BuildFrame("FraSalary", frames, rows, parent, finish, rules);
//   const PopupPage page = BuildPopup(popup, frames, rows, parent, finish, rules);
//   next = AddFrameRows(grid, 1, "fmC1", frames, rows, parent, finish, rules);   // into a grid of the form's own
//
// Each row of the table that stands in the frame, or in a frame standing in it, is built at its
// place as its caption (named by the row) beside its Correction box, line by line, so that the
// focus moves through the boxes in screen order: a list with its entries and none chosen, a date
// box, or a text box of the row's length (a short one, 15 characters or fewer, as wide as what it
// takes, a longer one at least so wide) that takes keys by the row's rule, is locked or coloured
// when the rules fill it, takes no typing where the typing gate fails and gets "0" when left empty
// where the row says so. `finish` gets each box with its caption (nullptr in a table frame) as soon
// as both are made, before the caption is sized: there the form sets what its own rules add
// (sizes, colours, signals, a caption that varies).
using FinishBox = std::function<void(const FieldRow& row, QWidget* box, QLabel* caption)>;

// What the form decides for the boxes of its rows, where it knows more than the row.
struct FrameRules {
    static FrameRules of(const StatementPeriod& period)
    {
        FrameRules rules;
        rules.period = period;
        return rules;
    }
    StatementPeriod period;   // the statement: its list entries and typing gates
    // A key typed into a text box: its character, or the control code of Ctrl with a letter
    // (Ctrl+V 22). The code to let through, 0 to drop it. None: the row's KeyRule on the box's text.
    std::function<int(const FieldRow& row, int keyCode)> typedKey;
    // The focus left a text box for another control of the window; false when the box's check
    // refused what it holds (EndGestureAfterRefusal). None: the row's "0" for an empty box.
    std::function<bool(const FieldRow& row)> left;
};

QGroupBox* BuildFrame(const QString& name, FieldFrames frames, FieldTable rows, QWidget* parent, const FinishBox& finish,
                      const FrameRules& rules = {});
// Lays the frame's rows (and the frames standing in it) into a grid the form made, from grid line
// `first` on: a pair's caption in column 2 x pair, its box in the next. Answers the next free line.
int AddFrameRows(QGridLayout* grid, int first, const QString& frame, FieldFrames frames, FieldTable rows,
                 QWidget* parent, const FinishBox& finish, const FrameRules& rules = {});
// Ends the rules of a text box built here: its form is going away.
void DropBoxRules(QWidget* box);

// A pop-up frame on a page of its own, with its Ok and Cancel: under the frame, at its foot, or in
// their own frame beside the note (the Ok then the default button).
struct PopupPage {
    QWidget* page = nullptr;
    QGroupBox* frame = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
PopupPage BuildPopup(const PopupFrame& popup, FieldFrames frames, FieldTable rows, QWidget* parent,
                     const FinishBox& finish, const FrameRules& rules = {});

} // namespace mendora
