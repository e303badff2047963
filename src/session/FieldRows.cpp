/*
 * Turns the declared FieldRow tables into work on the database and on form text. ReadFieldValues
 * walks the rows the statement period admits and gathers one column list per side. It then issues
 * at most one SELECT per stored record and turns each value into box text through FieldValueText.
 * SettingsOf and the two per-kind functions express what a row sets and what a form reads as
 * FieldSetting masks, and kSettingNames names those masks for messages. The rest groups rows into
 * places, resolves frames and boxes, and turns a box's text into what its StoreRule writes.
 */
#include "platform/Text.h"
#include "session/FieldRows.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "session/DateEntry.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

namespace mendora {

bool IsDateKind(BoxKind kind)
{
    // These three kinds hold dates, so FieldValueText formats only them as dates.
    return kind == BoxKind::DateText || kind == BoxKind::Date || kind == BoxKind::MaskedDate;
}

QString FieldValueText(const QVariant& v, BoxKind kind)
{
    // An invalid and a Null variant both give a null QString, so a Null column shows as an empty
    // box.
    if (!v.isValid() || v.isNull())
        return QString();
    if (IsDateKind(kind)) {
        // When DateFromDb yields no valid date, control falls through and CStr shows the raw value
        // instead of dropping it.
        const QDate d = DateFromDb(v);
        if (d.isValid())
            return FormatDate(d, u"dd/mm/yyyy");
    }
    return CStr(v);
}

namespace {

// The box to fill from one selected column and the kind that decides its formatting; the list
// keeps SELECT order, so result position i belongs to entry i.
struct ColumnRead {
    QString box;
    BoxKind kind;
};

// Reads the listed columns of one record into the view, by position.
void readRecord(Database& db, const StoredRecord& record, const QStringList& columns, const QList<ColumnRead>& boxes,
                FieldValues& into)
{
    // With no columns there is nothing to select; `into` is left untouched.
    if (columns.isEmpty())
        return;
    // Bracketed names: an unknown column is an error, where a double-quoted one would read as text.
    QStringList quoted;
    for (const QString& c : columns)
        quoted << QLatin1Char('[') + c + QLatin1Char(']');
    // Only the binds are values; table and condition are spliced in. ORDER BY rowid LIMIT 1 takes
    // the lowest rowid when the condition matches several rows.
    RowCursor q(db, QStringLiteral("SELECT %1 FROM [%2] WHERE %3 ORDER BY rowid LIMIT 1")
                              .arg(quoted.join(QStringLiteral(", ")), record.table, record.where),
                          record.binds);
    // No matching row: this record adds nothing to the view.
    if (!q.next())
        return;
    // Values are read by position, which works because ReadFieldValues appends each column and its
    // box together.
    for (int i = 0; i < boxes.size(); ++i)
        into.set(boxes[i].box, FieldValueText(q.value(i), boxes[i].kind));
}

} // namespace

FieldValues ReadFieldValues(Database& db, const FieldTables& tables, const StatementPeriod& period,
                            const std::optional<StoredRecord>& filed, const std::optional<StoredRecord>& corrected)
{
    QStringList filedColumns, correctedColumns;
    QList<ColumnRead> filedBoxes, correctedBoxes;
    for (const FieldTable& table : tables) {
        for (const FieldRow& row : table) {
            // A row the gate rejects contributes neither side, so its boxes are absent from the
            // view and keep their contents when the view is written.
            if (!row.admits(period))
                continue;
            // A side is read only when the row names both its box and its column; a box without a
            // column shows no stored value.
            if (row.filedBox && row.filedColumn) {
                filedColumns << QString::fromLatin1(row.filedColumn);
                filedBoxes << ColumnRead{QString::fromLatin1(row.filedBox), row.filedKind};
            }
            if (row.correctedBox && row.correctedColumn) {
                correctedColumns << QString::fromLatin1(row.correctedColumn);
                correctedBoxes << ColumnRead{QString::fromLatin1(row.correctedBox), row.correctedKind};
            }
        }
    }
    FieldValues values;
    // Both reads write into one map, corrected after filed, so a name used on both sides would end
    // with the corrected text.
    if (filed)
        readRecord(db, *filed, filedColumns, filedBoxes, values);
    if (corrected)
        readRecord(db, *corrected, correctedColumns, correctedBoxes, values);
    return values;
}

QStringList BoxNames(const FieldTables& tables, FieldColumn column)
{
    QStringList names;
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            if (const char* box = column == FieldColumn::Filed ? row.filedBox : row.correctedBox)
                names << QString::fromLatin1(box);
    return names;
}

// ---- the settings of a row ---------------------------------------------------------------------

namespace {

// Counts the members of an aggregate: the most initialisers it takes.
struct AnyValue {
    // Converts to any member type, so T{AnyValue{}, ...} compiles for as many members as the
    // aggregate has.
    template <typename T> constexpr operator T() const { return T{}; }
};
// Adds one initialiser per step until T{Given..., AnyValue} stops compiling. For FieldRow's 25
// members, 25 initialisers compile and 26 do not, giving 25.
template <typename T, typename... Given> constexpr int memberCount()
{
    if constexpr (requires { T{Given{}..., AnyValue{}}; })
        return memberCount<T, Given..., AnyValue>();
    else
        return int(sizeof...(Given));
}

// Pairs a flag with its message name; the array's order is the order SettingNames lists names in.
struct SettingName {
    FieldSetting setting;
    const char* name;
};
constexpr SettingName kSettingNames[] = {
    {FieldSetting::Caption, "caption"},
    {FieldSetting::FiledColumn, "filedColumn"},
    {FieldSetting::CorrectedColumn, "correctedColumn"},
    {FieldSetting::FiledBox, "filedBox"},
    {FieldSetting::CorrectedBox, "correctedBox"},
    {FieldSetting::MaxLength, "maxLength"},
    {FieldSetting::Gate, "gate"},
    {FieldSetting::CaptionName, "captionName"},
    {FieldSetting::FiledKind, "filedKind"},
    {FieldSetting::CorrectedKind, "correctedKind"},
    {FieldSetting::RightAligned, "rightAligned"},
    {FieldSetting::Heading, "heading"},
    {FieldSetting::FiledHeadingName, "filedHeadingName"},
    {FieldSetting::CorrectedHeadingName, "correctedHeadingName"},
    {FieldSetting::TypingGate, "typingGate"},
    {FieldSetting::Fill, "fill"},
    {FieldSetting::Keys, "keys"},
    {FieldSetting::Store, "store"},
    {FieldSetting::EmptyToZero, "emptyToZero"},
    {FieldSetting::List, "list"},
    {FieldSetting::Note, "note"},
    {FieldSetting::Frame, "frame"},
    {FieldSetting::Line, "line"},
    {FieldSetting::Pair, "pair"},
    {FieldSetting::Span, "span"},
};
// A member added to FieldRow needs its setting here and in SettingsOf.
static_assert(memberCount<FieldRow>() == int(std::size(kSettingNames)), "every FieldRow member is a FieldSetting");

// Both list kinds count as lists in the per-kind masks.
bool isList(BoxKind kind) { return kind == BoxKind::List || kind == BoxKind::EditableList; }

} // namespace

FieldSettings SettingsOf(const FieldRow& row)
{
    // A default row is the baseline, and a member that differs from it is a setting the row makes.
    // Text members compare by pointer, so any non-null text counts as set. Example: a row with
    // maxLength 10 and a frame gives MaxLength | Frame.
    const FieldRow none;
    FieldSettings set;
    const auto mark = [&set](bool differs, FieldSetting s) {
        if (differs)
            set |= s;
    };
    mark(row.caption != none.caption, FieldSetting::Caption);
    mark(row.filedColumn != none.filedColumn, FieldSetting::FiledColumn);
    mark(row.correctedColumn != none.correctedColumn, FieldSetting::CorrectedColumn);
    mark(row.filedBox != none.filedBox, FieldSetting::FiledBox);
    mark(row.correctedBox != none.correctedBox, FieldSetting::CorrectedBox);
    mark(row.maxLength != none.maxLength, FieldSetting::MaxLength);
    mark(row.gate != none.gate, FieldSetting::Gate);
    mark(row.captionName != none.captionName, FieldSetting::CaptionName);
    mark(row.filedKind != none.filedKind, FieldSetting::FiledKind);
    mark(row.correctedKind != none.correctedKind, FieldSetting::CorrectedKind);
    mark(row.rightAligned != none.rightAligned, FieldSetting::RightAligned);
    mark(row.heading != none.heading, FieldSetting::Heading);
    mark(row.filedHeadingName != none.filedHeadingName, FieldSetting::FiledHeadingName);
    mark(row.correctedHeadingName != none.correctedHeadingName, FieldSetting::CorrectedHeadingName);
    mark(row.typingGate != none.typingGate, FieldSetting::TypingGate);
    mark(row.fill != none.fill, FieldSetting::Fill);
    mark(row.keys != none.keys, FieldSetting::Keys);
    mark(row.store != none.store, FieldSetting::Store);
    mark(row.emptyToZero != none.emptyToZero, FieldSetting::EmptyToZero);
    mark(row.list != none.list, FieldSetting::List);
    mark(row.note != none.note, FieldSetting::Note);
    mark(row.frame != none.frame, FieldSetting::Frame);
    mark(row.line != none.line, FieldSetting::Line);
    mark(row.pair != none.pair, FieldSetting::Pair);
    mark(row.span != none.span, FieldSetting::Span);
    return set;
}

FieldSettings FiledBesideCorrectedSettings(BoxKind correctedKind)
{
    // These are what a filed-beside-corrected row reads whatever its box. None of the one-column
    // members (store, keys, frame and so on) are included.
    FieldSettings read = FieldSetting::Caption | FieldSetting::FiledColumn | FieldSetting::CorrectedColumn
                         | FieldSetting::FiledBox | FieldSetting::CorrectedBox | FieldSetting::Gate
                         | FieldSetting::CaptionName | FieldSetting::FiledKind | FieldSetting::CorrectedKind
                         | FieldSetting::RightAligned | FieldSetting::Heading | FieldSetting::FiledHeadingName
                         | FieldSetting::CorrectedHeadingName;
    // The typed limit is the Correction box's: its text boxes take it.
    if (!isList(correctedKind) && correctedKind != BoxKind::Date)
        read |= FieldSetting::MaxLength;
    return read;
}

FieldSettings OneColumnSettings(BoxKind correctedKind)
{
    // This is the base every one-column row reads, whatever its box kind.
    FieldSettings read = FieldSetting::Caption | FieldSetting::CorrectedColumn | FieldSetting::CorrectedBox
                         | FieldSetting::Gate | FieldSetting::CaptionName | FieldSetting::CorrectedKind
                         | FieldSetting::TypingGate | FieldSetting::Store | FieldSetting::Note | FieldSetting::Frame
                         | FieldSetting::Line | FieldSetting::Pair | FieldSetting::Span;
    // A list returns here with List added, so it reads none of the keys, "0", length, alignment or
    // fill added below.
    if (isList(correctedKind))
        return read | FieldSetting::List;
    // Kind-specific removals follow: Date drops length and alignment, and MultiLine drops
    // alignment and fill. Example: MultiLine gives the base plus Keys, EmptyToZero and MaxLength.
    read |= FieldSetting::Keys | FieldSetting::EmptyToZero;
    if (correctedKind != BoxKind::Date)
        read |= FieldSetting::MaxLength;
    if (correctedKind != BoxKind::Date && correctedKind != BoxKind::MultiLine)
        read |= FieldSetting::RightAligned;
    if (correctedKind != BoxKind::MultiLine)
        read |= FieldSetting::Fill;
    return read;
}

QString SettingNames(FieldSettings settings)
{
    // Names follow kSettingNames order; an empty mask gives an empty string.
    QStringList names;
    for (const SettingName& s : kSettingNames)
        if (settings.testFlag(s.setting))
            names << QLatin1String(s.name);
    return names.join(QStringLiteral(", "));
}

// ---- Forms with one column -----------------------------------------------------------------------

namespace {

bool samePlace(const FieldRow& a, const FieldRow& b)
{
    // Frames match when the pointers are equal (both null included) or both texts are equal, so
    // equal names from separate literals still match.
    const bool sameFrame = a.frame == b.frame || (a.frame && b.frame && std::strcmp(a.frame, b.frame) == 0);
    return sameFrame && a.line == b.line && a.pair == b.pair;
}

} // namespace

QList<FieldTable> FieldLines(FieldTable rows)
{
    QList<FieldTable> lines;
    // Each run of adjacent rows at the first row's place becomes one line, so rows at one place
    // that are not adjacent form separate lines. Example: places A,A,B,A give [0,2), [2,3) and
    // [3,4). An empty table yields no lines.
    size_t start = 0;
    for (size_t i = 1; i <= rows.size(); ++i)
        if (i == rows.size() || !samePlace(rows[i], rows[start])) {
            // A subspan views the caller's rows, so the lines are valid only while that array
            // lives.
            lines << rows.subspan(start, i - start);
            start = i;
        }
    return lines;
}

const FieldRow* FindFieldRow(const FieldTables& tables, const QString& box)
{
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            for (const char* name : {row.filedBox, row.correctedBox})
                if (name && box == QLatin1String(name))
                    return &row;
    return nullptr;
}


// ---- one-column forms: frames and pop-up frames ----------------------------------------------------

const FieldFrame* FindFrame(FieldFrames frames, const QString& name)
{
    // Frames without a name never match.
    for (const FieldFrame& f : frames)
        if (f.name && name == QLatin1String(f.name))
            return &f;
    return nullptr;
}

namespace {

// Whether `frame` is `outer` or stands in it, however deep.
bool standsIn(FieldFrames frames, const char* frame, const QString& outer)
{
    // The walk stops after frames.size()+1 steps even if the `within` names loop, and it stops at
    // a frame name not in `frames`. Example: for a row in FraPerEmp with outer FraSalary, step 0
    // fails, `within` gives FraSalary, and step 1 matches.
    for (int depth = 0; frame && depth <= int(frames.size()); ++depth) {
        if (outer == QLatin1String(frame))
            return true;
        const FieldFrame* f = FindFrame(frames, QLatin1String(frame));
        frame = f ? f->within : nullptr;
    }
    return false;
}

} // namespace

QStringList FrameBoxes(FieldFrames frames, FieldTable rows, const QString& frame)
{
    QStringList boxes;
    for (const FieldRow& row : rows)
        if (row.correctedBox && standsIn(frames, row.frame, frame))
            boxes << QLatin1String(row.correctedBox);
    return boxes;
}

Money TypedAmount(const QString& text)
{
    // A NaN from Val gives a default Money. Any other value is clamped to plus or minus the
    // saturation edge before fromDouble, so a huge typed number becomes the edge amount.
    constexpr double edge = double(Money::kSaturationRupees);
    const double value = Val(text);
    if (std::isnan(value))
        return Money();
    return Money::fromDouble(std::clamp(value, -edge, edge));
}

FieldStore StoreFieldValue(const FieldRow& row, const QString& text, int listPosition)
{
    using Outcome = FieldStore::Outcome;
    // These lambdas build the Write and Refused outcomes; a default FieldStore{} means Keep.
    const auto write = [](const QVariant& value) { return FieldStore{Outcome::Write, value, nullptr}; };
    const auto refuse = [](const char* what) { return FieldStore{Outcome::Refused, QVariant(), what}; };
    // A text column gets the empty text for an empty box, never Null.
    const QString typed = text.isNull() ? QStringLiteral("") : text;
    switch (row.store) {
    case StoreRule::None:
        // Keep: the column is not written.
        return {};
    case StoreRule::Text:
        return write(typed);
    case StoreRule::TextOrNull:
        // Example: "" writes Null and "abc" writes "abc".
        return write(text.isEmpty() ? QVariant() : QVariant(text));
    case StoreRule::TextIfFilled:
        return text.isEmpty() ? FieldStore{} : write(text);
    case StoreRule::UpperText:
        return write(typed.toUpper());
    case StoreRule::TextOrEmpty:
        // Text that VbTrim empties writes ""; any other text is written untrimmed, so "  a " stays
        // "  a ".
        return write(VbTrim(typed).isEmpty() ? QStringLiteral("") : typed);
    case StoreRule::Amount:
        return write(QVariant::fromValue(TypedAmount(text)));
    case StoreRule::AmountText: {
        // Blank text is a zero amount. Otherwise Money::parse decides, and a failed parse is
        // refused as an "amount".
        if (text.trimmed().isEmpty())
            return write(QVariant::fromValue(Money()));
        const std::optional<Money> amount = Money::parse(text);
        return amount ? write(QVariant::fromValue(*amount)) : refuse("amount");
    }
    case StoreRule::Date: {
        const DateEntry d = DateEntry::fromText(text);
        // An Invalid entry is refused and a Valid one writes its date. Any other state writes
        // Null.
        if (d.state == DateEntry::State::Invalid)
            return refuse("date");
        return write(d.state == DateEntry::State::Valid ? QVariant(d.date) : QVariant());
    }
    case StoreRule::TextOrN:
        // Example: "" writes "N" and "Y" writes "Y".
        return write(text.isEmpty() ? QStringLiteral("N") : text);
    case StoreRule::NotYes:
        // Example: "" or "Y" writes "", and "N" writes "Y".
        return write(text.isEmpty() || text == QLatin1String("Y") ? QStringLiteral("") : QStringLiteral("Y"));
    case StoreRule::Entry:
        // With a list that has storedValue, the position decides the stored value, and the default
        // -1 is passed through. Otherwise the box text is stored.
        return write(row.list && row.list->storedValue ? row.list->storedValue(listPosition) : QVariant(text));
    }
    // Reached only for a store value outside the cases above, which keeps the column.
    return {};
}

bool TakesTyping(const FieldRow& row, const StatementPeriod& period)
{
    // A null typing gate means the box takes typing wherever the row's gate admits the statement.
    return row.admits(period) && (!row.typingGate || row.typingGate(period));
}

} // namespace mendora
