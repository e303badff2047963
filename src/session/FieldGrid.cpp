#include "session/FieldGrid.h"
#include "platform/DateBox.h"
#include "platform/MultiLineBox.h"
#include "platform/Vb.h"
#include "session/SharedWidgets.h"

#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstring>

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

// A text set by the program is kept whole: the typed limit grows to hold it.
void setLimitedText(QLineEdit* e, const QString& text)
{
    if (text.size() > e->maxLength())
        e->setMaxLength(int(text.size()));
    e->setText(text);
}

} // namespace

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

void SetControlValues(QWidget* form, const FieldTables& tables, const FieldValues& values, FieldColumn column)
{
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
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            if (QWidget* w = findBox(form, boxOf(row, column)))
                ClearControl(w);
}

FieldValues ControlValues(const QWidget* form, const FieldTables& tables)
{
    FieldValues values;
    for (const FieldTable& table : tables)
        for (const FieldRow& row : table)
            for (const char* box : {row.filedBox, row.correctedBox})
                if (const QWidget* w = findBox(form, box))
                    values.set(name(box), ControlText(w));
    return values;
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
        setLimitedText(e, text);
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

// ---- Forms with one column -----------------------------------------------------------------------

namespace {

// A box wide enough to show all it takes: digits, or capitals and blanks as names are mostly written.
int textWidth(const QFontMetrics& fm, int maxLength, bool digits)
{
    const int chars = qMin(maxLength, 75);
    if (digits)
        return fm.horizontalAdvance(QString(chars, QLatin1Char('0'))) + 14;
    const QString sample = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ ");
    return fm.horizontalAdvance(sample) * chars / int(sample.size()) + 14;
}

} // namespace

QWidget* MakeFieldBox(const FieldRow& row, QWidget* parent)
{
    QWidget* w = nullptr;
    if (row.correctedKind == BoxKind::List || row.correctedKind == BoxKind::EditableList) {
        auto* c = new QComboBox(parent);
        c->setEditable(row.correctedKind == BoxKind::EditableList);
        if (row.list)
            c->addItems(row.list->entries());
        c->setCurrentIndex(-1);
        c->setMaxVisibleItems(20);
        w = c;
    } else {
        auto* e = new QLineEdit(parent);
        if (row.maxLength > 0) {
            e->setMaxLength(row.maxLength);
            // Short codes and numbers get a box that holds their widest characters; a name or an
            // address takes its column.
            const QFontMetrics fm = e->fontMetrics();
            if (row.maxLength <= 15)
                e->setFixedWidth(row.digitsOnly ? textWidth(fm, row.maxLength, true)
                                                : fm.horizontalAdvance(QString(row.maxLength, QLatin1Char('W'))) + 14);
            else
                e->setMinimumWidth(textWidth(fm, row.maxLength, false));
        }
        if (row.digitsOnly)
            InstallNumericKeyFilter(e, false);
        w = e;
    }
    w->setObjectName(name(row.correctedBox));
    return w;
}

int AddFieldLines(QGridLayout* grid, int line, FieldTable rows, QWidget* parent, int gap)
{
    for (const FieldTable& boxes : FieldLines(rows)) {
        if (boxes.front().caption && *boxes.front().caption)
            grid->addWidget(MakeLabel(QString(), name(boxes.front().caption), parent), line, 0);
        if (boxes.size() == 1) {
            grid->addWidget(MakeFieldBox(boxes.front(), parent), line, 1, Qt::AlignLeft);
        } else {
            auto* h = new QHBoxLayout;
            h->setSpacing(4);
            for (const FieldRow& row : boxes)
                h->addWidget(MakeFieldBox(row, parent));
            h->addStretch(1);
            grid->addLayout(h, line, 1);
        }
        ++line;
        for (const FieldRow& row : boxes)
            if (row.hint)
                grid->addWidget(MakeLabel(QString(), name(row.hint), parent), line++, 1);
        if (gap > 0)
            grid->setRowMinimumHeight(line++, gap);
    }
    return line;
}

} // namespace mendora
