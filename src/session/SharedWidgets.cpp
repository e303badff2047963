#include "session/SharedWidgets.h"
#include "platform/Services.h"
#include "session/SharedRoutines.h"
#include "platform/GuiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QHash>
#include <QLayout>
#include <algorithm>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QTabletEvent>
#include <QWheelEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QResizeEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>

namespace mendora {

QPushButton* MakeButton(const QString& name, const QString& caption, QWidget* parent, const QString& tip, EnterPress enter)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!tip.isEmpty())
        b->setToolTip(tip);
    if (enter == EnterPress::WhenFocused)
        b->setAutoDefault(false);
    return b;
}

QLabel* MakeLabel(const QString& name, const QString& text, QWidget* parent, Qt::TextFormat format)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setTextFormat(format);
    l->setText(text);
    return l;
}

namespace {

// The screen of the window that opens this one (the hub), else the window's own screen.
QScreen* screenFor(const QWidget* form)
{
    if (const QWidget* p = form->parentWidget())
        if (QScreen* s = QGuiApplication::screenAt(p->window()->geometry().center()))
            return s;
    if (QScreen* s = form->screen())
        return s;
    return QGuiApplication::primaryScreen();
}

// The frames the window manager has drawn in this run, one for windows the user cannot resize and
// one for the others: window managers draw them differently (a grip along the foot of a resizable
// one, for instance).
struct SeenFrames {
    QMargins fixed, sizable;
};
SeenFrames& seenFrames()
{
    static SeenFrames seen;
    return seen;
}

bool isFixedSize(const QWidget* form) { return form->minimumSize() == form->maximumSize(); }

// What the window manager draws around the window now, kept as the frame of its kind.
QMargins drawnFrame(const QWidget* form)
{
    const QMargins drawn = windowFrames().drawn(form);
    if (!drawn.isNull())
        (isFixedSize(form) ? seenFrames().fixed : seenFrames().sizable) = drawn;
    return drawn;
}

// What the window manager adds around a window: what it draws once the window is framed; before,
// the frame it drew around a window of the same kind, else around the window that opens this one
// or any other, else room for a title bar and a border.
QMargins frameOf(QWidget* form)
{
    if (const QMargins drawn = drawnFrame(form); !drawn.isNull())
        return drawn;
    const SeenFrames& seen = seenFrames();
    if (const QMargins& same = isFixedSize(form) ? seen.fixed : seen.sizable; !same.isNull())
        return same;
    if (const QWidget* p = form->parentWidget())
        if (const QMargins drawn = drawnFrame(p->window()); !drawn.isNull())
            return drawn;
    if (!seen.fixed.isNull() || !seen.sizable.isNull())
        return seen.fixed.isNull() ? seen.sizable : seen.fixed;
    // Else room for a title bar and a border as window managers draw them. (The platform is not
    // asked before the window shows: it knows nothing then, and a native window made for asking
    // would be placed by its own area rather than by its frame.)
    const int border = 4;
    return QMargins(border, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form) + border, border, border);
}

// Sizes the window within the room that the screen's available area leaves inside `frame`, and
// centres the frame in that area.
void placeWithin(QWidget* form, QScreen* screen, const QMargins& frame)
{
    const QRect area = screen->availableGeometry();
    // The size the layouts ask for now: before a window is first shown, the changes of its
    // controls do not reach the layouts' kept sizes.
    const auto askAgain = [form] {
        for (QWidget* w : form->findChildren<QWidget*>())
            w->updateGeometry();
        for (QLayout* l : form->findChildren<QLayout*>())
            l->invalidate();
    };
    auto* scrolling = form->findChild<FittingScrollArea*>();
    if (scrolling)
        scrolling->setLimit(QSize());   // the content's whole size, whatever an earlier frame left it
    askAgain();
    const QSize room = area.size().shrunkBy(frame);
    auto fits = [&room](const QSize& s) { return s.width() <= room.width() && s.height() <= room.height(); };
    // What the content asks for beyond the room scrolls.
    const QSize asked = form->sizeHint().expandedTo(form->minimumSizeHint());
    if (scrolling && !fits(asked)) {
        const QSize over = (asked - room).expandedTo(QSize(0, 0));
        const QSize spare = (room - asked).expandedTo(QSize(0, 0));
        scrolling->setLimit(scrolling->sizeHint() - over + spare);
        askAgain();
    }
    // A window of a fixed size keeps it where it fits, unless its content scrolls: then it takes
    // what the content asks for now. Before its first showing a window has only the size its
    // layout asks for.
    const bool fixed = isFixedSize(form);
    QSize size = form->testAttribute(Qt::WA_Resized) && !scrolling && fits(form->size())
                     ? form->size()
                     : form->sizeHint().expandedTo(form->minimumSizeHint());
    size = size.boundedTo(room);
    if (fixed)
        form->setFixedSize(size);
    else
        form->resize(size);
    const QSize outer = form->size().grownBy(frame);
    form->move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
               area.y() + std::max(0, (area.height() - outer.height()) / 2));
}

// Places the window again when the window manager draws a frame other than the one it was placed
// with: the frame is known only once the window is shown and framed, which the window hears of as
// a move, or only as the painting of the framed window where framing moved nothing.
class FramePlacement : public QObject {
public:
    FramePlacement(QWidget* form, const QMargins& used) : QObject(form), m_form(form), m_used(used)
    {
        setObjectName(kName);
        form->installEventFilter(this);
    }
    // The window's own, once it has been placed.
    static FramePlacement* of(const QWidget* form)
    {
        return static_cast<FramePlacement*>(form->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
    }
    void placedWith(const QMargins& frame) { m_used = frame; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        const QEvent::Type t = event->type();
        if (watched == m_form && (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize || t == QEvent::Paint)
            && !m_pending && drawnFrame(m_form) != m_used && !drawnFrame(m_form).isNull()) {
            // Not from within the event (a paint among them): once it is over.
            m_pending = true;
            QTimer::singleShot(0, this, [this] { placeAgain(); });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void placeAgain()
    {
        m_pending = false;
        const QMargins drawn = drawnFrame(m_form);
        if (drawn.isNull() || drawn == m_used)
            return;
        m_used = drawn;
        if (QScreen* screen = screenFor(m_form))
            placeWithin(m_form, screen, drawn);
    }

    bool m_pending = false;
    static constexpr QLatin1StringView kName{"mendoraFramePlacement"};
    QWidget* m_form;
    QMargins m_used;
};

} // namespace

void CenterForm(QWidget* form)
{
    if (!form) return;
    // Every window calls this when it loads: its buttons answer Enter from here on, and its
    // disabled values read.
    InstallEnterClicksFocusedButton();
    InstallLegibleDisabledText();
    InstallShortcutFocusesFirst();
    QScreen* screen = screenFor(form);
    if (!screen) return;
    const QMargins frame = frameOf(form);
    placeWithin(form, screen, frame);
    if (FramePlacement* placement = FramePlacement::of(form))
        placement->placedWith(frame);
    else
        new FramePlacement(form, frame);
}

void ShowNote(QLabel* note, const QString& text)
{
    note->setText(text);
    note->setVisible(!text.isEmpty());
    QWidget* form = note->window();
    QLayout* layout = form->layout();
    if (!layout)
        return;
    layout->activate();
    int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(form->width()) : form->sizeHint().height();
    height = std::max(height, layout->totalMinimumSize().height());
    if (QScreen* screen = screenFor(form))
        height = std::min(height, screen->availableGeometry().height() - frameOf(form).top() - frameOf(form).bottom());
    if (form->minimumSize() == form->maximumSize())
        form->setFixedSize(form->width(), height);
    else if (height > form->height())
        form->resize(form->width(), height);
}

namespace {

// Whether the frame is painted over the widget: at the first parent they share, the child that
// holds the frame stands later in the order of its siblings (raise() moves a child to the end).
bool InFrontOf(const QWidget* frame, const QWidget* widget)
{
    for (const QWidget* a = widget; a->parentWidget(); a = a->parentWidget()) {
        const QWidget* parent = a->parentWidget();
        if (!parent->isAncestorOf(frame))
            continue;
        const QWidget* b = frame;
        while (b->parentWidget() != parent)
            b = b->parentWidget();
        const QObjectList& siblings = parent->children();
        return siblings.indexOf(b) > siblings.indexOf(a);
    }
    return false;
}

class FrameCover : public QObject {
public:
    explicit FrameCover(QWidget* frame) : QObject(frame), m_frame(frame) { frame->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_frame) {
            const QEvent::Type t = event->type();
            if (t == QEvent::Hide) {
                uncover();
            } else if (t == QEvent::Show || ((t == QEvent::Move || t == QEvent::Resize) && m_frame->isVisible())) {
                uncover();
                cover();
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void cover()
    {
        QWidget* window = m_frame->window();
        const QRect over(m_frame->mapTo(window, QPoint(0, 0)), m_frame->size());
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (w->focusPolicy() == Qt::NoFocus || w->window() != window || m_frame->isAncestorOf(w)
                || w->isAncestorOf(m_frame) || !w->isVisibleTo(window))
                continue;
            if (!over.contains(w->mapTo(window, w->rect().center())) || !InFrontOf(m_frame, w))
                continue;
            m_covered.append({w, w->focusPolicy()});
            w->setFocusPolicy(Qt::NoFocus);
        }
    }

    void uncover()
    {
        for (const Covered& c : std::as_const(m_covered))
            if (c.widget && c.widget->focusPolicy() == Qt::NoFocus)
                c.widget->setFocusPolicy(c.policy);
        m_covered.clear();
    }

    struct Covered {
        QPointer<QWidget> widget;
        Qt::FocusPolicy policy;
    };
    QWidget* m_frame;
    QList<Covered> m_covered;
};

} // namespace

void CoverControls(QWidget* frame) { new FrameCover(frame); }

QScrollArea* ScrollingContent(QWidget* content, QWidget* parent)
{
    auto* area = new FittingScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // It shows nothing of its own: the Tab cycle passes over it to the controls it holds.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setWidget(content);
    // Wherever the focus comes from (Tab, a click, the program's Add or Modify), the box that
    // takes it is brought into view.
    QObject::connect(qApp, &QApplication::focusChanged, area, [area](QWidget*, QWidget* now) {
        if (now && area->widget() && area->widget()->isAncestorOf(now))
            BringIntoView(now);
    });
    return area;
}

WrappingRow::WrappingRow(QWidget* parent) : QWidget(parent), m_box(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_box->setContentsMargins(0, 0, 0, 0);
}

void WrappingRow::add(QWidget* w, int stretch) { m_box->addWidget(w, stretch); }

QSize WrappingRow::minimumSizeHint() const
{
    int widest = 0;
    for (int i = 0; i < m_box->count(); ++i)
        if (const QWidget* w = m_box->itemAt(i)->widget(); w && !w->isHidden())
            widest = std::max(widest, w->minimumSizeHint().expandedTo(w->minimumSize()).width());
    return QSize(widest, m_box->minimumSize().height());
}

void WrappingRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Side by side when the controls fit so, each at its least width.
    int sideBySide = m_box->spacing() * std::max(0, m_box->count() - 1);
    for (int i = 0; i < m_box->count(); ++i)
        if (const QWidget* w = m_box->itemAt(i)->widget(); w && !w->isHidden())
            sideBySide += w->minimumSizeHint().expandedTo(w->minimumSize()).width();
    const auto direction = width() >= sideBySide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom;
    if (m_box->direction() != direction) {
        m_box->setDirection(direction);
        updateGeometry();
    }
}

void BringIntoView(QWidget* box)
{
    if (!box)
        return;
    for (QWidget* p = box->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(box))
            continue;
        // The whole box, not only its text cursor (which is what ensureWidgetVisible brings).
        const QRect r(box->mapTo(area->widget(), QPoint(0, 0)), box->size());
        area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
    }
}

void FittingScrollArea::setLimit(const QSize& limit)
{
    m_limit = limit;
    updateGeometry();
}

QSize FittingScrollArea::sizeHint() const
{
    const int f = 2 * frameWidth();
    if (!widget())
        return QScrollArea::sizeHint();
    QSize s = widget()->sizeHint() + QSize(f, f);
    if (m_limit.isValid()) {
        // A scroll bar takes its room from the other side.
        const bool across = s.width() > m_limit.width(), down = s.height() > m_limit.height();
        if (across)
            s.rheight() += horizontalScrollBar()->sizeHint().height();
        if (down)
            s.rwidth() += verticalScrollBar()->sizeHint().width();
        s = s.boundedTo(m_limit);
    }
    return s;
}

bool RequireText(QLineEdit* box, const QString& caption)
{
    if (!box->text().isEmpty())
        return false;
    ShowMessage(caption + QStringLiteral(" Can not Be Empty"), QStringLiteral("vAvo"), MsgIcon::Warning);
    box->setFocus();
    return true;
}

int FindComboIndex(const QComboBox* combo, const QString& value, bool byItemData)
{
    QStringList texts;
    QList<QVariant> data;
    for (int i = 0; i < combo->count(); ++i) {
        texts.append(combo->itemText(i));
        data.append(combo->itemData(i));
    }
    return FindComboIndex(texts, data, value, byItemData);
}

void FillMinistryList(QComboBox* combo) { combo->addItems(MinistryList()); }

QIcon WelcomeIcon() { return QIcon(QStringLiteral(":/icons/frmWelcome.png")); }

} // namespace mendora

#include <QKeyEvent>

namespace mendora {

namespace {
class NumericKeyFilter : public QObject {
public:
    NumericKeyFilter(QObject* parent, bool allowDecimalPoint) : QObject(parent), m_decimal(allowDecimalPoint) {}
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            if (!text.isEmpty() && !IsWindowKey(*key)) {
                int code = text.at(0).unicode();
                FilterNumericKey(code, m_decimal);
                if (code == 0)
                    return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
private:
    bool m_decimal;
};
} // namespace

bool IsWindowKey(const QKeyEvent& key) { return key.key() == Qt::Key_Escape; }

namespace {
const char* const kClosingCommand = "mendoraClosingCommand";
}

void MarkClosingCommand(QAbstractButton* command) { command->setProperty(kClosingCommand, true); }

namespace {

// The part an input event plays in a gesture of the pointer (mouse, wheel, pen or finger).
enum class GestureInput { None, Starts, DoubleClick, Continues, Key };

GestureInput gestureInput(const QEvent& e)
{
    switch (e.type()) {
    case QEvent::MouseButtonPress:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
        return GestureInput::Starts;
    case QEvent::MouseButtonDblClick:
        return GestureInput::DoubleClick;
    case QEvent::Wheel: {
        // A notch of a wheel is a gesture of its own; a touchpad's scroll goes on until it ends.
        const Qt::ScrollPhase phase = static_cast<const QWheelEvent&>(e).phase();
        return phase == Qt::NoScrollPhase || phase == Qt::ScrollBegin ? GestureInput::Starts : GestureInput::Continues;
    }
    case QEvent::MouseMove:
        return static_cast<const QMouseEvent&>(e).buttons() == Qt::NoButton ? GestureInput::None : GestureInput::Continues;
    case QEvent::TabletMove:
        return static_cast<const QTabletEvent&>(e).buttons() == Qt::NoButton ? GestureInput::None : GestureInput::Continues;
    case QEvent::MouseButtonRelease:
    case QEvent::TabletRelease:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
        return GestureInput::Continues;
    case QEvent::ContextMenu:
        // The menu a right press or release asks for belongs to that press; the menu key is a key.
        return static_cast<const QContextMenuEvent&>(e).reason() == QContextMenuEvent::Mouse ? GestureInput::Continues
                                                                                             : GestureInput::None;
    case QEvent::KeyPress:
        return IsModifierAlone(static_cast<const QKeyEvent&>(e)) ? GestureInput::None : GestureInput::Key;
    default:
        return GestureInput::None;
    }
}

// Hands an event of the objects it watches to a function (the rule's filters on the application
// and on the areas whose presses it watches).
class ForwardingFilter : public QObject {
public:
    ForwardingFilter(QObject* parent, std::function<bool(QObject*, QEvent*)> filter)
        : QObject(parent), m_filter(std::move(filter))
    {}
    bool eventFilter(QObject* watched, QEvent* e) override { return m_filter(watched, e); }

private:
    std::function<bool(QObject*, QEvent*)> m_filter;
};

// The one rule per user gesture, with all its state; one for the application, which owns it.
//
// The gesture of the pointer whose move of the focus a leaving check refused is dropped from the
// refusal to the user's next gesture. Qt moves the focus by a press (a double-click, a wheel notch
// over a control that takes the focus by the wheel, a pen or finger) before the control under it
// hears of it: the rule then drops that input, and what follows of its gesture (moves, release,
// double-click, the context menu of a right press), before any control does, and gives the focus
// back. Only one gesture is dropped at a time.
class GestureRule : public QObject {
public:
    static GestureRule& get()
    {
        static QPointer<GestureRule> rule;
        if (!rule)
            rule = new GestureRule(QCoreApplication::instance());
        return *rule;
    }

    // A leaving check refused what `box` holds; the press that moved the focus is to come
    // (`underway` false) or is being delivered (true: its caller drops it).
    void refused(QWidget* box, bool byPointer, bool underway)
    {
        ++m_refusals;
        m_refusedBox = box;
        if (!byPointer) {
            // The key (Tab, an access key) has done its part: the focus comes back once it has moved.
            QTimer::singleShot(0, box, [this, box] { giveFocusBack(box); });
            return;
        }
        stopDropping();
        m_dropping = underway ? Dropping::Now : Dropping::FromNextInput;
        // Each refusal puts the rule in front of every other filter of the application.
        qApp->installEventFilter(this);
        if (underway)
            giveFocusBack(box);
        else
            m_noInput.start();   // a move of the focus by the mouse with no input behind it
    }

    bool givingFocusBack() const { return m_givingFocusBack; }

    // A command of the keyboard (an access key, a shortcut) leaves the box as a click on its control
    // would: the focus moves to the control first, running the box's leaving check, and a refusal
    // ends the command there.
    void focusBeforeShortcuts()
    {
        if (m_shortcuts || !qobject_cast<QApplication*>(QCoreApplication::instance()))
            return;
        m_shortcuts = new ForwardingFilter(this, [this](QObject* watched, QEvent* e) { return shortcut(watched, e); });
        qApp->installEventFilter(m_shortcuts);
    }

    void watchPresses(QWidget* area, QWidget* box, std::function<bool()> leave)
    {
        if (!m_presses)
            m_presses = new ForwardingFilter(this, [this](QObject* watched, QEvent* e) { return press(watched, e); });
        m_pressAreas.insert(area, {box, std::move(leave)});
        connect(area, &QObject::destroyed, this, [this, area] { m_pressAreas.remove(area); });
        area->installEventFilter(m_presses);
    }

    // The input of a gesture being dropped.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // Each control's own events: the window hears of each input before the control under it does.
        if (m_dropping == Dropping::No || !watched->isWidgetType())
            return false;
        switch (gestureInput(*e)) {
        case GestureInput::None:
            return false;
        case GestureInput::Key:
            stopDropping();
            return false;
        case GestureInput::Starts:
            if (m_dropping == Dropping::Now) {   // the user's next gesture
                stopDropping();
                return false;
            }
            break;
        case GestureInput::DoubleClick:
            break;
        case GestureInput::Continues:
            if (m_dropping == Dropping::FromNextInput)
                return false;
            break;
        }
        if (m_dropping == Dropping::FromNextInput) {
            m_dropping = Dropping::Now;
            m_noInput.stop();
            giveFocusBack(m_refusedBox);
        }
        e->accept();
        return true;
    }

private:
    enum class Dropping { No, FromNextInput, Now };

    explicit GestureRule(QObject* parent) : QObject(parent)
    {
        m_noInput.setSingleShot(true);
        m_noInput.setInterval(0);
        connect(&m_noInput, &QTimer::timeout, this, [this] {
            giveFocusBack(m_refusedBox);
            stopDropping();
        });
    }

    void stopDropping()
    {
        m_noInput.stop();
        if (m_dropping == Dropping::No)
            return;
        m_dropping = Dropping::No;
        qApp->removeEventFilter(this);
    }

    void giveFocusBack(QWidget* box)
    {
        if (!box || !box->isVisible() || !box->isEnabled() || box->hasFocus())
            return;
        m_givingFocusBack = true;
        box->setFocus(Qt::OtherFocusReason);
        m_givingFocusBack = false;
    }

    bool shortcut(QObject* watched, QEvent* e)
    {
        if (e->type() != QEvent::Shortcut || static_cast<QShortcutEvent*>(e)->isAmbiguous())
            return false;
        auto* command = qobject_cast<QAbstractButton*>(watched);
        QWidget* from = QApplication::focusWidget();
        if (!command || !from || from == command || from->window() != command->window() || !command->isEnabled()
            || !(command->focusPolicy() & Qt::ClickFocus))
            return false;
        const int refusals = m_refusals;
        command->setFocus(Qt::ShortcutFocusReason);
        if (m_refusals == refusals)
            return false;
        giveFocusBack(m_refusedBox);
        return true;
    }

    // A press on a watched area that moved no focus out of its box (the window was not active)
    // runs the box's leaving check all the same; a refusal drops the press and its gesture.
    bool press(QObject* watched, QEvent* e)
    {
        if (e->type() != QEvent::MouseButtonPress)
            return false;
        const auto it = m_pressAreas.constFind(watched);
        if (it == m_pressAreas.cend() || !it->box || it->leave())
            return false;
        refused(it->box, true, true);
        return true;
    }

    struct PressArea {
        QPointer<QWidget> box;
        std::function<bool()> leave;
    };

    bool m_givingFocusBack = false;   // no control leaves for the box the focus goes back to
    // The refusals of leaving checks, counted, and the box of the last: a command that moved the
    // focus first sees whether its move was refused.
    int m_refusals = 0;
    QPointer<QWidget> m_refusedBox;
    Dropping m_dropping = Dropping::No;
    QTimer m_noInput;
    ForwardingFilter* m_shortcuts = nullptr;
    ForwardingFilter* m_presses = nullptr;
    QHash<QObject*, PressArea> m_pressAreas;
};

} // namespace

bool IsModifierAlone(const QKeyEvent& key)
{
    switch (key.key()) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_Mode_switch:
        return true;
    default:
        return false;
    }
}

void EndGestureAfterRefusal(QWidget* box, const QFocusEvent& leaving)
{
    GestureRule::get().refused(box, leaving.reason() == Qt::MouseFocusReason, false);
}

void LeaveOnPress(QWidget* area, QWidget* box, std::function<bool()> leave)
{
    GestureRule::get().watchPresses(area, box, std::move(leave));
}

void InstallShortcutFocusesFirst() { GestureRule::get().focusBeforeShortcuts(); }

bool LeftWithinWindow(const QWidget* box, const QFocusEvent& event)
{
    switch (event.reason()) {
    case Qt::ActiveWindowFocusReason:   // another window or application, or this one closing
    case Qt::PopupFocusReason:          // a menu or a list's drop-down over the window
    case Qt::NoFocusReason:
        return false;
    default:
        break;
    }
    if (GestureRule::get().givingFocusBack())
        return false;
    // By the time the box hears of it, the focus is where it went.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == box || next->window() != box->window())
        return false;
    // A box the program hid or closed (its own entry ended) is no longer the user's to leave.
    if (!box->isVisible() || !box->isEnabled() || !box->window()->isVisible())
        return false;
    return !next->property(kClosingCommand).toBool();
}

void InstallNumericKeyFilter(QLineEdit* box, bool allowDecimalPoint)
{
    box->installEventFilter(new NumericKeyFilter(box, allowDecimalPoint));
}

} // namespace mendora
