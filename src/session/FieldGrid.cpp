#include "session/FieldGrid.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "platform/Vb.h"
#include "session/SharedWidgets.h"

#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QSet>
#include <QFont>
#include <QGridLayout>
#include <QSpacerItem>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <tuple>

namespace mendora {

namespace {

QString name(const char* n) { return QString::fromLatin1(n); }

QWidget* findBox(const QWidget* form, const char* box)
{
    return box ? form->findChild<QWidget*>(name(box)) : nullptr;
}

const char* boxOf(const FieldRow& row, FieldColumn column)
{
    return column == FieldColumn::Filed ? row.filedBox : row.correctedBox;
}

// The typing limit of a box that shows a longer stored text: the box's length grows to hold the
// text, and this holds typing to the limit as the limit itself would. An edit that only removes
// characters is taken; what an edit inserts is cut to the room the limit leaves, and refused when
// there is none.
//
// An edit is judged by where it happened: the box's selection (or its cursor) before it. A key,
// a paste or a drop replaces the selection with what it inserts, so the text before the place and
// after the replaced characters is found unchanged in the new text, and what lies between is the
// inserted text, whatever the characters around it (typing "N" over "NNN" inserts one "N").
//
// Undo and redo give back a text the box held before, exactly: they are not typing. The keys and
// the box's own menu run them through here, so that they are known as such; an undo from any other
// road is known by what it leaves (a step to redo, which typing never leaves). A text this check
// cuts the box takes as set anew, forgetting its undo steps: a paste by key or menu is cut before
// it reaches the box (a drop too long for the room is still cut here).
class TypedLimit : public QValidator {
public:
    explicit TypedLimit(QLineEdit* box) : QValidator(box), m_box(box), m_limit(box->maxLength())
    {
        // The box reports each change after this has judged it: what it reports is the state
        // the next edit starts from.
        note();
        connect(box, &QLineEdit::textChanged, this, &TypedLimit::note);
        connect(box, &QLineEdit::selectionChanged, this, &TypedLimit::note);
        connect(box, &QLineEdit::cursorPositionChanged, this, &TypedLimit::note);
        box->installEventFilter(this);
    }

    State validate(QString& input, int& pos) const override
    {
        const int limit = this->limit();
        if (m_showing || m_replaying || m_box->isRedoAvailable() || input.size() <= limit)
            return Acceptable;
        const QString& before = m_before.text;
        const qsizetype kept = before.size() - m_before.replaced;   // characters outside the selection
        const qsizetype inserted = input.size() - kept;
        const qsizetype tail = before.size() - m_before.at - m_before.replaced;
        const bool atPlace = inserted >= 0 && QStringView(input).left(m_before.at) == QStringView(before).left(m_before.at)
                             && QStringView(input).right(tail) == QStringView(before).right(tail);
        if (!atPlace) {
            // Elsewhere than the selection a key only deletes (Backspace, Delete and the like); any
            // other such change (a text set by the program) counts as the whole text typed.
            if (input.size() > before.size()) {
                input.truncate(limit);
                pos = std::min(pos, limit);
            }
            return Acceptable;
        }
        if (inserted == 0)
            return Acceptable;
        const qsizetype room = limit - kept;
        if (room <= 0)
            return Invalid;
        if (room < inserted)
            input.remove(m_before.at + room, inserted - room);
        pos = int(m_before.at + std::min(room, inserted));
        return Acceptable;
    }

    void show(const QString& text)
    {
        m_limit = limit();
        m_held = std::max(m_limit, int(text.size()));
        m_box->setMaxLength(m_held);
        m_showing = true;
        m_box->setText(text);
        m_showing = false;
        note();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_box)
            return false;
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo)) {
                replay(key->matches(QKeySequence::Undo));
                return true;
            }
            if (key->matches(QKeySequence::Paste))
                return paste();
        } else if (event->type() == QEvent::ContextMenu && m_box->contextMenuPolicy() == Qt::DefaultContextMenu) {
            // The box's own menu, its Undo, Redo and Paste (known by the keys they show) run
            // through here.
            QMenu* menu = m_box->createStandardContextMenu();
            const auto shows = [](const QAction* action, QKeySequence::StandardKey key) {
                return action->text().endsWith(QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText));
            };
            for (QAction* action : menu->actions()) {
                std::function<void()> run;
                if (shows(action, QKeySequence::Undo))
                    run = [this] { replay(true); };
                else if (shows(action, QKeySequence::Redo))
                    run = [this] { replay(false); };
                else if (shows(action, QKeySequence::Paste))
                    run = [this] {
                        if (!paste())
                            m_box->paste();
                    };
                if (!run)
                    continue;
                disconnect(action, &QAction::triggered, m_box, nullptr);
                connect(action, &QAction::triggered, this, run);
            }
            menu->setAttribute(Qt::WA_DeleteOnClose);
            menu->popup(static_cast<QContextMenuEvent*>(event)->globalPos());
            return true;
        }
        return false;
    }

private:
    void replay(bool undo)
    {
        if (m_box->isReadOnly())
            return;
        m_replaying = true;
        if (undo)
            m_box->undo();
        else
            m_box->redo();
        m_replaying = false;
    }

    // A paste longer than the room left is cut to it before it reaches the box, so that the box
    // takes it as one edit and can undo it (a text the check cuts, the box takes as a new text and
    // forgets what it held). False when the box's own paste does: the text fits, or none fits and
    // the check refuses it.
    bool paste()
    {
        if (m_box->isReadOnly())
            return false;
        const QString clip = QGuiApplication::clipboard()->text();
        const qsizetype room = limit() - (m_box->text().size() - m_box->selectedText().size());
        if (room <= 0 || clip.size() <= room)
            return false;
        m_box->insert(clip.left(room));
        return true;
    }

    // A length set on the box since it last showed a text is its new limit.
    int limit() const { return m_box->maxLength() != m_held ? m_box->maxLength() : m_limit; }

    void note()
    {
        m_before.text = m_box->text();
        m_before.replaced = m_box->hasSelectedText() ? m_box->selectionLength() : 0;
        m_before.at = m_before.replaced > 0 ? m_box->selectionStart() : m_box->cursorPosition();
    }

    QLineEdit* m_box;
    int m_limit;
    int m_held = -1;   // the length the box was given to hold the text shown
    bool m_showing = false;   // the program sets the text: no typing to judge
    bool m_replaying = false;   // an undo or a redo: a text held before
    // The text before the edit being judged, and the place the edit replaces: the selection, or
    // nothing at the cursor.
    struct {
        QString text;
        qsizetype at = 0;
        qsizetype replaced = 0;
    } m_before;
};

} // namespace

void SetStoredText(QLineEdit* box, const QString& text)
{
    auto* limit = dynamic_cast<TypedLimit*>(const_cast<QValidator*>(box->validator()));
    // A box with a mask or a check of its own keeps them; one that holds the text needs nothing.
    if (!limit && (text.size() <= box->maxLength() || box->validator() || !box->inputMask().isEmpty())) {
        box->setText(text);
        return;
    }
    if (!limit) {
        limit = new TypedLimit(box);
        box->setValidator(limit);
    }
    limit->show(text);
}

FieldGrid::FieldGrid(QWidget* parent) : FieldGrid(new QGridLayout(parent), parent) {}

FieldGrid::FieldGrid(QGridLayout* grid, QWidget* parent) : m_grid(grid), m_parent(parent) {}

FieldGrid& FieldGrid::addHeadings(QLabel* submitted, QLabel* correction)
{
    for (QLabel* l : {submitted, correction}) {
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
    }
    m_lastCaption = nullptr;
    return addLine(nullptr, submitted, correction);
}

FieldGrid& FieldGrid::addRows(FieldTable rows)
{
    QVBoxLayout* cells[2] = {nullptr, nullptr};
    for (const FieldRow& row : rows) {
        const bool sameLine = cells[0] && row.captionName && m_lastCaption && std::strcmp(row.captionName, m_lastCaption) == 0;
        if (!sameLine) {
            if (row.captionName) {
                auto* caption = new QLabel(name(row.caption), m_parent);
                caption->setObjectName(name(row.captionName));
                m_grid->addWidget(caption, m_line, 0);
            }
            for (int c = 0; c < 2; ++c) {
                cells[c] = new QVBoxLayout;
                cells[c]->setContentsMargins(0, 0, 0, 0);
                cells[c]->setSpacing(2);
                m_grid->addLayout(cells[c], m_line, c + 1);
            }
            ++m_line;
            m_lastCaption = row.captionName;
        }
        const char* boxes[2] = {row.filedBox, row.correctedBox};
        const BoxKind kinds[2] = {row.filedKind, row.correctedKind};
        const char* headings[2] = {row.filedHeadingName, row.correctedHeadingName};
        for (int c = 0; c < 2; ++c) {
            if (!boxes[c])
                continue;
            QWidget* box = MakeBox(kinds[c], boxes[c], m_parent, c == 1 ? row.maxLength : 0, row.rightAligned);
            if (c == 0)
                box->setEnabled(false);
            if (headings[c]) {
                auto* stack = new QVBoxLayout;
                stack->setContentsMargins(0, 0, 0, 0);
                stack->setSpacing(0);
                auto* heading = new QLabel(name(row.heading), m_parent);
                heading->setObjectName(name(headings[c]));
                stack->addWidget(heading);
                stack->addWidget(box);
                cells[c]->addLayout(stack);
            } else {
                cells[c]->addWidget(box);
            }
        }
    }
    return *this;
}

FieldGrid& FieldGrid::addLine(QWidget* caption, QWidget* filed, QWidget* corrected)
{
    if (caption) m_grid->addWidget(caption, m_line, 0);
    if (filed) m_grid->addWidget(filed, m_line, 1);
    if (corrected) m_grid->addWidget(corrected, m_line, 2);
    ++m_line;
    m_lastCaption = nullptr;
    return *this;
}

FieldGrid& FieldGrid::addSpanning(QWidget* w)
{
    m_grid->addWidget(w, m_line++, 0, 1, 3);
    m_lastCaption = nullptr;
    return *this;
}

void FieldGrid::setColumnWidths(int caption, int value)
{
    m_grid->setColumnMinimumWidth(0, caption);
    m_grid->setColumnMinimumWidth(1, value);
    m_grid->setColumnMinimumWidth(2, value);
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnStretch(2, 1);
}

QWidget* MakeBox(BoxKind kind, const char* boxName, QWidget* parent, int maxLength, bool rightAligned)
{
    QWidget* w = nullptr;
    switch (kind) {
    case BoxKind::Text:
    case BoxKind::DateText:
    case BoxKind::MaskedDate: {
        auto* e = new QLineEdit(parent);
        if (kind == BoxKind::MaskedDate)
            e->setInputMask(QStringLiteral("99/99/9999"));
        if (maxLength > 0)
            e->setMaxLength(maxLength);
        if (rightAligned)
            e->setAlignment(Qt::AlignRight);
        w = e;
        break;
    }
    case BoxKind::MultiLine: {
        auto* m = new MultiLineBox(parent);
        m->setMaxLength(maxLength);
        w = m;
        break;
    }
    case BoxKind::Date:
        w = new DateBox(parent);
        break;
    case BoxKind::List:
    case BoxKind::EditableList: {
        auto* c = new QComboBox(parent);
        c->setEditable(kind == BoxKind::EditableList);
        // Long entries (names of remittances) do not widen the column; the open list shows them whole.
        c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        c->setMinimumContentsLength(4);
        c->setCurrentIndex(-1);
        w = c;
        break;
    }
    }
    w->setObjectName(name(boxName));
    return w;
}

FieldControls::FieldControls(const QWidget* form, const FieldTables& tables)
    : FieldControls(form, tables, {FieldColumn::Filed, FieldColumn::Corrected})
{
}

FieldControls::FieldControls(const QWidget* form, const FieldTables& tables, FieldColumn only)
    : FieldControls(form, tables, {only})
{
}

FieldControls::FieldControls(const QWidget* form, const FieldTables& tables, std::initializer_list<FieldColumn> columns)
{
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            for (FieldColumn column : columns)
                if (QWidget* w = findBox(form, boxOf(row, column)))
                    m_boxes.append({name(boxOf(row, column)), w, column});
}

void FieldControls::set(const FieldValues& values, FieldColumn column) const
{
    for (const Box& box : m_boxes)
        if (box.column == column && values.has(box.name))
            SetControlText(box.control, values.text(box.name));
}

void FieldControls::clear(FieldColumn column) const
{
    for (const Box& box : m_boxes)
        if (box.column == column)
            ClearControl(box.control);
}

FieldValues FieldControls::values() const
{
    FieldValues values;
    for (const Box& box : m_boxes)
        values.set(box.name, ControlText(box.control));
    return values;
}

void SetControlValues(QWidget* form, const FieldTables& tables, const FieldValues& values, FieldColumn column)
{
    // Only the named boxes are looked up: a view often names a few.
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table) {
            const char* box = boxOf(row, column);
            if (!box || !values.has(name(box)))
                continue;
            if (QWidget* w = findBox(form, box))
                SetControlText(w, values.text(name(box)));
        }
}

void ClearControls(QWidget* form, const FieldTables& tables, FieldColumn column)
{
    FieldControls(form, tables, column).clear(column);
}

FieldValues ControlValues(const QWidget* form, const FieldTables& tables)
{
    return FieldControls(form, tables).values();
}

QString ControlText(const QWidget* control)
{
    if (auto* c = qobject_cast<const QComboBox*>(control))
        return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(control))
        return e->text();
    if (auto* m = qobject_cast<const MultiLineBox*>(control))
        return m->text();
    if (auto* l = qobject_cast<const QLabel*>(control))
        return l->text();
    return QString();
}

void SetControlText(QWidget* control, const QString& text)
{
    if (auto* c = qobject_cast<QComboBox*>(control))
        SetComboText(c, text);
    else if (auto* d = qobject_cast<DateBox*>(control))
        d->setDate(ParseDayFirst(text).value_or(QDate()));
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        SetStoredText(e, text);
    else if (auto* m = qobject_cast<MultiLineBox*>(control))
        m->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
}

void ClearControl(QWidget* control)
{
    if (auto* c = qobject_cast<QComboBox*>(control))
        ClearCombo(c);
    else if (auto* d = qobject_cast<DateBox*>(control))
        d->clearDate();
    else if (auto* e = qobject_cast<QLineEdit*>(control))
        e->clear();
    else if (auto* m = qobject_cast<MultiLineBox*>(control))
        m->clear();
}

void ClearCombo(QComboBox* combo)
{
    combo->setCurrentIndex(-1);
    if (combo->isEditable())
        combo->setEditText(QString());
}

void SetComboText(QComboBox* combo, const QString& text)
{
    if (text.isEmpty()) {
        ClearCombo(combo);
        return;
    }
    const int i = combo->findText(text, Qt::MatchExactly);
    if (i >= 0) {
        combo->setCurrentIndex(i);
    } else {
        ClearCombo(combo);
        if (combo->isEditable())
            combo->setEditText(text);
    }
}

// ---- one-column forms: frames and pop-up frames ----------------------------------------------------

namespace {

bool isList(BoxKind kind) { return kind == BoxKind::List || kind == BoxKind::EditableList; }

// A box wide enough to show all it takes: digits, or capitals and blanks as names are mostly written.
int textWidth(const QFontMetrics& fm, int maxLength, bool digits)
{
    const int chars = qMin(maxLength, 75);
    if (digits)
        return fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 14;
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    return fm.horizontalAdvance(sample) * chars / int(sample.size()) + 14;
}

// The least width of a long text box, in characters, and the width it asks for (a property).
constexpr int kLeastLongBox = 40;
const char* const kWholeWidth = "mendoraWholeWidth";

// The width the boxes of a place ask for: a long text box its whole width, any other its own.
int askedWidth(const QList<QWidget*>& placed, int spacing)
{
    int width = spacing * (int(placed.size()) - 1);
    for (const QWidget* w : placed)
        width += std::max(w->property(kWholeWidth).toInt(), std::max(w->sizeHint().width(), w->minimumWidth()));
    return width;
}

bool hasLongBox(const QList<QWidget*>& placed)
{
    return std::any_of(placed.cbegin(), placed.cend(), [](const QWidget* w) { return w->property(kWholeWidth).isValid(); });
}

// Back colours of the boxes the rules fill and of those the user may type over.
const char* const kComputedStyle = "background-color: rgb(245, 252, 203);";
const char* const kTypedTotalStyle = "background-color: rgb(201, 254, 231);";
const char* const kBoxRulesName = "qt_boxRules";   // hidden from the form's own searches

// The control code of Ctrl with a letter (Ctrl+A 1 ... Ctrl+V 22 ... Ctrl+Z 26); 0 for other keys.
int controlKeyCode(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers m = key.modifiers();
    if (!(m & Qt::ControlModifier) || (m & (Qt::AltModifier | Qt::MetaModifier)))
        return 0;
    if (key.key() < Qt::Key_A || key.key() > Qt::Key_Z)
        return 0;
    return key.key() - Qt::Key_A + 1;
}

// The keys a text box takes and what leaving it does, by its row or as the form decides.
class BoxRules : public QObject {
public:
    BoxRules(QWidget* box, const FieldRow& row, const FrameRules& rules)
        : QObject(box), m_box(box), m_row(row), m_typedKey(rules.typedKey), m_left(rules.left)
    {
        setObjectName(QLatin1String(kBoxRulesName));
        box->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress && !m_rekeying)
            return keyPressed(*static_cast<QKeyEvent*>(event));
        if (event->type() == QEvent::FocusOut) {
            const auto& focus = *static_cast<QFocusEvent*>(event);
            if (LeftWithinWindow(m_box, focus) && !left())
                EndGestureAfterRefusal(m_box, focus);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int judge(int keyCode) const
    {
        return m_typedKey ? m_typedKey(m_row, keyCode) : ApplyKeyRule(m_row.keys, ControlText(m_box), keyCode);
    }

    // True when the key is dropped (or sent again as the rule changed it).
    bool keyPressed(const QKeyEvent& key)
    {
        // Ctrl with a letter is its control key (Ctrl+V, the paste, is 22): judged like Backspace.
        if (const int control = controlKeyCode(key); control > 0)
            return judge(control) == 0;
        const QString text = key.text();
        if (text.isEmpty() || IsWindowKey(key)
            || (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        const int code = text.at(0).unicode();
        const int let = judge(code);
        if (let == 0)
            return true;
        if (let != code) {
            QKeyEvent again(QEvent::KeyPress, key.key(), key.modifiers(), QString(QChar(let)));
            m_rekeying = true;
            QCoreApplication::sendEvent(m_box, &again);
            m_rekeying = false;
            return true;
        }
        return false;
    }

    // False when the box's check refused what it holds.
    bool left()
    {
        if (m_left)
            return m_left(m_row);
        if (m_row.emptyToZero && ControlText(m_box).isEmpty())
            SetControlText(m_box, QStringLiteral("0"));
        return true;
    }

    QWidget* m_box;
    const FieldRow m_row;   // the form may build from a table of its own making
    const std::function<int(const FieldRow&, int)> m_typedKey;
    const std::function<bool(const FieldRow&)> m_left;
    bool m_rekeying = false;
};

// The control of a one-column row, named by its correctedBox.
QWidget* makeFrameBox(const FieldRow& row, QWidget* parent, const FrameRules& rules)
{
    QWidget* w = nullptr;
    if (isList(row.correctedKind)) {
        auto* c = new QComboBox(parent);
        c->setEditable(row.correctedKind == BoxKind::EditableList);
        if (row.list)
            c->addItems(row.list->entries(rules.period));
        c->setCurrentIndex(-1);
        c->setMaxVisibleItems(20);
        c->setObjectName(name(row.correctedBox));
        w = c;
    } else {
        w = MakeBox(row.correctedKind, row.correctedBox, parent, row.maxLength, row.rightAligned);
        if (auto* e = qobject_cast<QLineEdit*>(w); e && row.maxLength > 0) {
            // Short codes and numbers get a box that holds their widest characters; a name or an
            // address takes its column.
            const QFontMetrics fm = e->fontMetrics();
            if (row.maxLength <= 15) {
                e->setFixedWidth(row.keys == KeyRule::Digits ? textWidth(fm, row.maxLength, true)
                                                             : fm.horizontalAdvance(QString(row.maxLength, QLatin1Char('W'))) + 14);
            } else {
                // The form asks for the width that shows all it takes, and where the screen leaves
                // less the box takes down to forty characters, a longer text scrolling in it.
                e->setMinimumWidth(textWidth(fm, std::min(row.maxLength, kLeastLongBox), false));
                e->setProperty(kWholeWidth, textWidth(fm, row.maxLength, false));
            }
        }
        if (auto* e = qobject_cast<QLineEdit*>(w)) {
            if (row.fill == BoxFill::Computed) {
                e->setReadOnly(true);
                e->setFocusPolicy(Qt::ClickFocus);   // Tab passes over a computed box
                e->setStyleSheet(QString::fromLatin1(kComputedStyle));
            } else if (row.fill == BoxFill::TypedTotal) {
                e->setStyleSheet(QString::fromLatin1(kTypedTotalStyle));
            }
        }
        if (row.keys != KeyRule::Any || row.emptyToZero || rules.typedKey || rules.left)
            new BoxRules(w, row, rules);
    }
    if (row.typingGate)
        w->setEnabled(TakesTyping(row, rules.period));
    return w;
}

// A caption takes down to `least` average characters where the window has less room, and no less
// than the widest piece of it a line holds.
void sizeCaption(QLabel* caption, int least)
{
    if (least > 0)
        caption->setMinimumWidth(std::max(caption->fontMetrics().averageCharWidth() * least, caption->minimumSizeHint().width()));
}

// The boxes at one place of a frame, or a frame standing there.
struct Place {
    int line, pair, span;
    QList<const FieldRow*> rows;
    const FieldFrame* frame;
};

} // namespace

void DropBoxRules(QWidget* box)
{
    if (box)
        qDeleteAll(box->findChildren<BoxRules*>(QLatin1String(kBoxRulesName), Qt::FindDirectChildrenOnly));
}

int AddFrameRows(QGridLayout* grid, int first, const QString& frameName, FieldFrames frames, FieldTable rows,
                 QWidget* parent, const FinishBox& finish, const FrameRules& rules)
{
    const FieldFrame* me = FindFrame(frames, frameName);
    const bool table = me && me->table;
    const BoxFit fit = me ? me->fit : BoxFit::Layout;

    QList<Place> places;
    for (const FieldRow& row : rows) {
        if (!row.correctedBox || !row.frame || frameName != QLatin1String(row.frame))
            continue;
        const auto same = std::find_if(places.begin(), places.end(),
                                       [&](const Place& p) { return p.line == row.line && p.pair == row.pair; });
        if (same != places.end())
            same->rows.append(&row);
        else
            places.append({row.line, row.pair, row.span, {&row}, nullptr});
    }
    for (const FieldFrame& f : frames)
        if (f.within && frameName == QLatin1String(f.within))
            places.append({f.line, f.pair, f.span, {}, &f});
    std::stable_sort(places.begin(), places.end(),
                     [](const Place& a, const Place& b) { return std::tie(a.line, a.pair) < std::tie(b.line, b.pair); });

    // A table frame: the captions of the first line head the columns; the wide columns take the room.
    if (table) {
        for (const Place& p : places) {
            if (p.line != 0 || p.rows.isEmpty())
                continue;
            auto* heading = new QLabel(name(p.rows.front()->caption), parent);
            heading->setObjectName(QStringLiteral("lbl%1Heading%2").arg(frameName).arg(p.pair));
            grid->addWidget(heading, first, p.pair, 1, p.span);
            for (int c = p.pair; c < p.pair + p.span; ++c)
                grid->setColumnStretch(c, p.span > 1 ? 1 : 0);
        }
        ++first;
    }

    int added = 0;   // grid lines of notes and gaps under the lines before
    int next = first;
    QSet<int> captioned;   // pairs with a captioned row in a line above
    for (qsizetype i = 0; i < places.size();) {
        const int lineNo = places[i].line;
        const int line = first + lineNo + added;
        QList<QPair<const FieldRow*, QPair<int, int>>> notes;   // a row's note and its box's columns
        for (; i < places.size() && places[i].line == lineNo; ++i) {
            const Place& p = places[i];
            const int column = table ? p.pair : 2 * p.pair;
            const int width = table ? p.span : 2 * p.span;
            if (p.frame) {
                grid->addWidget(BuildFrame(name(p.frame->name), frames, rows, parent, finish, rules), line, column, 1, width);
                continue;
            }
            if (table) {
                const FieldRow& row = *p.rows.front();
                QWidget* box = makeFrameBox(row, parent, rules);
                if (finish)
                    finish(row, box, nullptr);
                grid->addWidget(box, line, column, 1, width);
                if (row.note)
                    notes.append({&row, {column, width}});
                continue;
            }
            // Each box after the caption of its row; a first row without one continues the captioned
            // row above it, or takes the caption's column where none is above.
            const bool headCaption = p.rows.front()->caption != nullptr;
            const bool wide = !headCaption && !captioned.contains(p.pair);
            if (headCaption)
                captioned.insert(p.pair);
            const int boxColumn = wide ? column : column + 1;
            const int boxWidth = wide ? width : width - 1;
            QList<QWidget*> placed;   // the captions beside later boxes and the boxes, in order
            bool fixed = true;
            for (const FieldRow* row : p.rows) {
                QWidget* box = makeFrameBox(*row, parent, rules);
                QLabel* caption = nullptr;
                if (row->caption)
                    caption = MakeWrappingLabel(name(row->captionName), name(row->caption), parent, me ? me->captionChars : 0);
                if (finish)
                    finish(*row, box, caption);
                fixed = fixed && box->maximumWidth() < QWIDGETSIZE_MAX;
                if (caption) {
                    if (me)
                        sizeCaption(caption, me->leastCaptionChars > 0 ? me->leastCaptionChars : me->captionChars);
                    caption->setBuddy(box);
                    if (row == p.rows.front())
                        grid->addWidget(caption, line, column);
                    else
                        placed << caption;
                }
                placed << box;
                if (row->note)
                    notes.append({row, {boxColumn, boxWidth}});
            }
            if (placed.size() == 1 && fit != BoxFit::Fill) {
                if (fit == BoxFit::Left)
                    grid->addWidget(placed.front(), line, boxColumn, 1, boxWidth, Qt::AlignLeft);
                else
                    grid->addWidget(placed.front(), line, boxColumn, 1, boxWidth);
            } else {
                auto* h = new QHBoxLayout;
                h->setSpacing(4);
                for (QWidget* w : std::as_const(placed))
                    h->addWidget(w);
                if (fit == BoxFit::Left || fixed)
                    h->addStretch(1);
                grid->addLayout(h, line, boxColumn, 1, boxWidth);
            }
            // An empty item beside a long box asks for its whole width, and takes no room of its own.
            if (hasLongBox(placed))
                grid->addItem(new QSpacerItem(askedWidth(placed, 4), 0, QSizePolicy::Preferred, QSizePolicy::Fixed), line,
                              boxColumn, 1, boxWidth);
        }
        int under = 0;
        for (const auto& [row, columns] : std::as_const(notes))
            grid->addWidget(MakeLabel(QString(), name(row->note), parent), line + 1 + under++, columns.first, 1, columns.second);
        if (me && me->gap > 0)
            grid->setRowMinimumHeight(line + 1 + under++, me->gap);
        added += under;
        next = line + 1 + under;
    }
    return next;
}

QGroupBox* BuildFrame(const QString& frameName, FieldFrames frames, FieldTable rows, QWidget* parent,
                      const FinishBox& finish, const FrameRules& rules)
{
    const FieldFrame* me = FindFrame(frames, frameName);
    auto* frame = new QGroupBox(me ? name(me->title) : QString(), parent);
    frame->setObjectName(frameName);
    auto* grid = new QGridLayout(frame);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    AddFrameRows(grid, 0, frameName, frames, rows, frame, finish, rules);
    if (me && !me->table) {
        for (int p = 0; p < me->pairs; ++p) {
            grid->setColumnStretch(2 * p, 3);
            grid->setColumnStretch(2 * p + 1, 0);
        }
    }
    return frame;
}

PopupPage BuildPopup(const PopupFrame& popup, FieldFrames frames, FieldTable rows, QWidget* parent,
                     const FinishBox& finish, const FrameRules& rules)
{
    PopupPage out;
    out.page = new QWidget(parent);
    auto* column = new QVBoxLayout(out.page);
    column->setContentsMargins(0, 0, 0, 0);
    out.frame = BuildFrame(name(popup.frame), frames, rows, out.page, finish, rules);
    out.frame->setAutoFillBackground(true);
    column->addWidget(out.frame, 1);

    out.ok = MakeButton(name(popup.okButton), name(popup.okCaption), out.page, QString(), EnterPress::AsDialogDecides);
    out.cancel = MakeButton(name(popup.cancelButton), name(popup.cancelCaption), out.page, QString(), EnterPress::AsDialogDecides);
    MarkClosingCommand(out.cancel);
    if (popup.buttonsFrame) {
        auto* buttonsFrame = new QGroupBox(out.page);
        buttonsFrame->setObjectName(name(popup.buttonsFrame));
        auto* inner = new QHBoxLayout(buttonsFrame);
        inner->setContentsMargins(6, 4, 6, 4);
        out.ok->setParent(buttonsFrame);
        out.cancel->setParent(buttonsFrame);
        inner->addWidget(out.ok);
        inner->addWidget(out.cancel);
        if (popup.note) {
            auto* note = MakeWrappingLabel(QStringLiteral("lblNote"), name(popup.note), buttonsFrame);
            note->setStyleSheet(QStringLiteral("color: rgb(0, 0, 255);"));
            inner->addWidget(note, 1);
        }
        out.ok->setDefault(true);
        column->addWidget(buttonsFrame);
    } else {
        // The boxes stand at the top of the frame, the buttons at its foot.
        auto* grid = static_cast<QGridLayout*>(out.frame->layout());
        const FieldFrame* me = FindFrame(frames, name(popup.frame));
        grid->setRowStretch(grid->rowCount(), 1);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        buttons->addWidget(out.ok);
        buttons->addWidget(out.cancel);
        grid->addLayout(buttons, grid->rowCount(), 0, 1, 2 * (me ? me->pairs : 1));
    }
    return out;
}

} // namespace mendora
