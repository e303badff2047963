#pragma once
// The rows of a filed-beside-corrected form, declared once as a table.
//
// The correction editors show each filed value of a record beside its correction, row by row: a
// caption, the "Submitted" control and the "Correction" control. An editor declares these rows
// as a table of FieldRow and everything else follows from it:
//  - the window builds its rows from the table (session/FieldGrid.h, in mendora_gui);
//  - the core reads the stored values of a record into a FieldValues, the texts of the
//    controls keyed by object name, for the rows whose gate admits the statement
//    (ReadFieldValues below);
//  - the window writes such a view into its controls and reads its controls back into one
//    (FieldGrid.h), so that no window fills or reads its boxes one by one.
//
// Declaring a table (members in this order; leave out what a row does not have):
//
//   const FieldRow kPartyRows[] = {
//       {.caption = "PAN of Deductee", .filedColumn = "Pan", .correctedColumn = "Pan",
//        .filedBox = "txtPan", .correctedBox = "txtRPan", .maxLength = 10, .captionName = "lblPan"},
//       {.caption = "Section Code", .filedColumn = "Section", .correctedColumn = "RSection",
//        .filedBox = "cmbTdsCode(0)", .correctedBox = "cmbTdsCode(1)",
//        .gate = [](const StatementPeriod& p) { return p.from(2013); }, .captionName = "lblSecCode",
//        .filedKind = BoxKind::EditableList, .correctedKind = BoxKind::List},
//   };
//
// A row may lack one of its boxes (nullptr) or its columns (a box that shows no stored value).
// Consecutive rows with the same caption name share one line of the form: their boxes stand one
// under the other, each under its own heading when the row names one (see FieldGrid.h).
#include "platform/Money.h"
#include "session/EntryRules.h"
#include "session/StatementPeriod.h"
#include <QFlags>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariantList>
#include <optional>
#include <span>

namespace mendora {

class Database;

// The control a box is; the window builds it, the core reads dates by it.
enum class BoxKind : quint8 {
    Text,           // one-line text box
    MultiLine,      // text box of several lines that wraps its text (names)
    DateText,       // text box showing a date as dd/mm/yyyy (a filed date, never typed)
    Date,           // date box for typing a date (DateBox)
    MaskedDate,     // text box with the mask 99/99/9999
    List,           // drop-down list: takes only its entries
    EditableList,   // combo box with an edit box
};

bool IsDateKind(BoxKind kind);

// Statements on which a row carries values; nullptr: every statement.
using RowGate = bool (*)(const StatementPeriod&);

// ---- one-column forms: the kinds a row adds (frames and pop-up frames: see the end) -------------

// Whether a box is typed or filled by the form's rules.
enum class BoxFill : quint8 {
    Typed,
    Computed,     // locked: only the rules and the loader write it
    TypedTotal,   // filled by the rules, but the user may type over it
};

// How a one-column form writes a box into its column (StoreFieldValue below).
enum class StoreRule : quint8 {
    None,           // not written (no column, or the column keeps its value)
    Text,           // the text as it stands
    TextOrNull,     // the text; Null when the box is empty
    TextIfFilled,   // the text when the box is not empty; otherwise the column keeps its value
    UpperText,      // the text in capitals
    TextOrEmpty,    // the text; "" when it holds only blanks
    Amount,         // the number the text begins with (0 for none)
    AmountText,     // the text read as a plain number (empty: 0); any other text is refused
    Date,           // the date of a date box; Null when it holds none; a half-typed date is refused
    TextOrN,        // the text; "N" when the box is empty
    NotYes,         // the box answers the opposite question: "Y" or empty -> "", any other text -> "Y"
    Entry,          // the value the row's list stores for the chosen entry (FieldList::storedValue)
};

struct FieldList;

struct FieldRow {
    const char* caption = nullptr;          // caption text
    const char* filedColumn = nullptr;      // column of the filed record shown in the Submitted box
    const char* correctedColumn = nullptr;  // column of the correction record shown in the Correction box
    const char* filedBox = nullptr;         // object name of the Submitted control
    const char* correctedBox = nullptr;     // object name of the Correction control
    int maxLength = 0;                      // characters the Correction box takes typed (0: no limit);
                                            // a stored value of any length is shown in full
    RowGate gate = nullptr;                 // the values are read only where it holds
    const char* captionName = nullptr;      // object name of the caption label
    BoxKind filedKind = BoxKind::Text;
    BoxKind correctedKind = BoxKind::Text;
    bool rightAligned = false;              // amounts and codes: text boxes align right
    // A row sharing its line with others may head its boxes with a small caption of its own.
    const char* heading = nullptr;
    const char* filedHeadingName = nullptr;
    const char* correctedHeadingName = nullptr;

    // ---- one-column forms (no filed column): a row declares only its corrected box and column,
    // in the order the form's rules read them, and places its box in a frame (FieldFrame below).
    RowGate typingGate = nullptr;        // where it fails the box shows and keeps its value but takes no typing
    BoxFill fill = BoxFill::Typed;
    KeyRule keys = KeyRule::Any;         // how the box takes a typed key
    StoreRule store = StoreRule::None;   // how the box is written into its column
    bool emptyToZero = false;            // a box left empty gets "0"
    const FieldList* list = nullptr;     // a list's entries (and, where it says so, the value stored for each)
    const char* note = nullptr;          // a line of text under the box
    const char* frame = nullptr;         // object name of the frame that holds the box
    quint8 line = 0;                     // its line in the frame,
    quint8 pair = 0;                     // its caption-and-box pair in the line (a table frame: column)
    quint8 span = 1;                     // and the pairs (columns) it takes

    bool admits(const StatementPeriod& p) const { return !gate || gate(p); }
};

// The settings of a row, one per member of FieldRow: what a table sets, and what each kind of form
// reads. A row sets nothing that its form does not read (a test walks every table of the program).
enum class FieldSetting : quint32 {
    Caption = 1u << 0,
    FiledColumn = 1u << 1,
    CorrectedColumn = 1u << 2,
    FiledBox = 1u << 3,
    CorrectedBox = 1u << 4,
    MaxLength = 1u << 5,
    Gate = 1u << 6,
    CaptionName = 1u << 7,
    FiledKind = 1u << 8,
    CorrectedKind = 1u << 9,
    RightAligned = 1u << 10,
    Heading = 1u << 11,
    FiledHeadingName = 1u << 12,
    CorrectedHeadingName = 1u << 13,
    TypingGate = 1u << 14,
    Fill = 1u << 15,
    Keys = 1u << 16,
    Store = 1u << 17,
    EmptyToZero = 1u << 18,
    List = 1u << 19,
    Note = 1u << 20,
    Frame = 1u << 21,
    Line = 1u << 22,
    Pair = 1u << 23,
    Span = 1u << 24,
};
Q_DECLARE_FLAGS(FieldSettings, FieldSetting)
Q_DECLARE_OPERATORS_FOR_FLAGS(FieldSettings)

// The members in which the row differs from a row that sets nothing.
FieldSettings SettingsOf(const FieldRow& row);
// The settings a form of each kind reads for a row whose box is of that kind (the Correction box's):
//  - a filed-beside-corrected form: FieldGrid::addRows and the view functions (FieldGrid.h),
//    ReadFieldValues;
//  - a one-column form: the frame builder (AddFrameRows, BuildFrame, BuildPopup in FieldGrid.h)
//    and StoreFieldValue, with the form's own load, which reads the gate and the list's stored values.
// On a one-column form a list reads no length, alignment, key rule, fill or "0", and any other box
// no list; a date box reads no length or alignment, a box of several lines no alignment or fill.
// On a filed-beside-corrected form the length is the Correction box's: a list or a date box has none.
FieldSettings FiledBesideCorrectedSettings(BoxKind correctedKind);
FieldSettings OneColumnSettings(BoxKind correctedKind);
// The names of settings, for messages ("keys, list").
QString SettingNames(FieldSettings settings);

using FieldTable = std::span<const FieldRow>;
// An editor whose rows stand in several frames declares a table per frame.
using FieldTables = QList<FieldTable>;

// The texts of a form's controls, keyed by object name: the Submitted and the Correction boxes
// of its rows (the names differ, so one map holds both columns). A control that the view does
// not name is left as it is when the view is written into the window.
class FieldValues {
public:
    bool has(const QString& box) const { return m_texts.contains(box); }
    QString text(const QString& box) const { return m_texts.value(box); }
    void set(const QString& box, const QString& text) { m_texts.insert(box, text); }
    void remove(const QString& box) { m_texts.remove(box); }
    bool isEmpty() const { return m_texts.isEmpty(); }
    const QHash<QString, QString>& texts() const { return m_texts; }
    bool operator==(const FieldValues&) const = default;

private:
    QHash<QString, QString> m_texts;
};

// The one record of a table that a column of the form shows: `where` is an SQL condition with
// ? placeholders for the binds. Table and condition come from our code, values are bound.
struct StoredRecord {
    QString table;
    QString where;
    QVariantList binds;
};

// Reads, for every row whose gate admits the period, the filed column from the filed record and
// the corrected column from the correction record. A record that is absent, or that the condition
// does not find, adds nothing for its column. A Null value reads as "", a date (by the box kind)
// as dd/mm/yyyy, a number in plain digits (CStr). Throws DbError.
FieldValues ReadFieldValues(Database& db, const FieldTables& tables, const StatementPeriod& period,
                            const std::optional<StoredRecord>& filed, const std::optional<StoredRecord>& corrected);

// A stored value as a box of that kind shows it: "" for Null, a date (by the box kind) as
// dd/mm/yyyy, a number in plain digits. ReadFieldValues reads every value this way.
QString FieldValueText(const QVariant& value, BoxKind kind);

// The object names of one column of the tables, in table order.
enum class FieldColumn { Filed, Corrected };
QStringList BoxNames(const FieldTables& tables, FieldColumn column);

// ---- Forms with one column -----------------------------------------------------------------------
// A form that edits one record and shows nothing filed beside it (the deductor, the salary editors)
// declares its rows with the box and column of the Correction side only (correctedBox,
// correctedColumn), each at its place in a frame (see the end), with how it takes keys and how
// it is stored:
//
//   const FieldRow kContactRows[] = {
//       {.caption = "Phone", .correctedColumn = "stdcode", .correctedBox = "txtStd", .maxLength = 5,
//        .keys = KeyRule::Digits, .store = StoreRule::Text, .frame = "fraContact"},
//       {.correctedColumn = "telno", .correctedBox = "txtPhone", .maxLength = 10, .keys = KeyRule::Digits,
//        .store = StoreRule::Text, .frame = "fraContact"},                  // beside txtStd: same place
//       {.caption = "State", .correctedColumn = "state", .correctedBox = "cmbState", .correctedKind = BoxKind::List,
//        .store = StoreRule::Entry, .list = &kStates, .note = "As on the card", .frame = "fraContact", .line = 1},
//   };
//
// A list row names its entries; a list whose stored values are not its entries' texts says which
// entry a stored value chooses and what each entry stores (StoreRule::Entry).
struct FieldList {
    const QStringList& (*entries)(const StatementPeriod&);
    // The entry a stored value chooses, -1 for none; nullptr: the stored text is the entry's text.
    int (*positionOf)(const QVariant& stored, const StatementPeriod&) = nullptr;
    QVariant (*storedValue)(int position) = nullptr;   // the value stored for an entry (-1: none chosen)
};

// The places of a table: each a row and the rows after it at the same place (the same frame, line
// and pair), which stand beside it.
QList<FieldTable> FieldLines(FieldTable rows);
// The row whose box (either column) has that object name; nullptr when no row has it.
const FieldRow* FindFieldRow(const FieldTables& tables, const QString& box);

// What a one-column form writes into a row's column for the text its box holds (and, for a list,
// the position of the chosen entry), by the row's StoreRule.
struct FieldStore {
    enum class Outcome { Write, Keep, Refused };
    Outcome outcome = Outcome::Keep;   // Keep: the column is not written
    QVariant value;
    const char* refusedAs = nullptr;   // Refused: what the text is not ("amount", "date")
};
FieldStore StoreFieldValue(const FieldRow& row, const QString& text, int listPosition = -1);
// The value of an amount box: the number its text begins with (VB Val), as an amount; an empty
// text or one that begins with no number is 0. Values beyond the amount range are held at its edge.
Money TypedAmount(const QString& text);

// ---- one-column forms: frames and pop-up frames ----------------------------------------------------
//
// A one-column form places its rows in frames: lines of caption-and-box pairs, where a frame may
// itself stand at a place of another frame. Rows at the same place stand side by side, each after
// the caption of its own. A row without a caption continues the captioned row above it in its
// column (an address's further lines) and stands under its box; with no captioned row above it,
// its box takes the caption's column too. A row's note stands under its box, on a line of its own.
// A table frame heads its columns with the captions of its first line and shows no caption beside
// a box. A pop-up frame is shown in place of the form's main frame by its own button and left by
// its Ok or Cancel.
//
//   const FieldFrame kFrames[] = {
//       {.name = "FraSalary", .title = "Salary Details Screen", .pairs = 2, .captionChars = 46},
//       {.name = "FraPerEmp", .title = "Period of Employment", .pairs = 2, .captionChars = 18,
//        .within = "FraSalary", .line = 2, .pair = 1},
//   };
// How a box stands in its place.
enum class BoxFit : quint8 {
    Layout,   // a box of fixed width in the middle of a wider place; any other fills it
    Fill,     // a box of fixed width at the left of its place; any other fills it
    Left,     // every box at the left of its place, as wide as it asks
};

struct FieldFrame {
    const char* name = nullptr;     // object name of the frame
    const char* title = nullptr;
    int pairs = 1;                  // caption-and-box pairs of a line (a table frame: columns)
    int captionChars = 0;           // caption column width in average characters that the captions
                                    // ask for (0: as wide as their texts on one line); longer wrap
    int leastCaptionChars = 0;      // where the window has less room, the width in average
                                    // characters the captions take down to, wrapping (0: none less)
    bool table = false;
    const char* within = nullptr;   // the frame it stands in (none: a frame of the window)
    quint8 line = 0;
    quint8 pair = 0;
    quint8 span = 1;
    BoxFit fit = BoxFit::Layout;
    int gap = 0;                    // pixels of space under each line (and under its notes)
};
using FieldFrames = std::span<const FieldFrame>;

struct PopupFrame {
    const char* frame = nullptr;                // the FieldFrame it shows
    const char* openButton = nullptr;
    const char* openCaption = nullptr;
    const char* okButton = nullptr;
    const char* okCaption = nullptr;
    const char* cancelButton = nullptr;
    const char* cancelCaption = nullptr;
    const char* buttonsFrame = nullptr;         // Ok and Cancel stand in a frame of their own,
    const char* note = nullptr;                 // beside this note
    bool inputOnlyWhileEntering = false;        // the frame takes input only while a record is entered
};

// The frame of that name, or nullptr.
const FieldFrame* FindFrame(FieldFrames frames, const QString& name);
// The boxes a frame shows, those of the frames standing in it included, in table order.
QStringList FrameBoxes(FieldFrames frames, FieldTable rows, const QString& frame);
// Whether the box takes typing on the statement: the row admits it and its typing gate holds.
bool TakesTyping(const FieldRow& row, const StatementPeriod& period);

} // namespace mendora
