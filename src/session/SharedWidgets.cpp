#include "session/SharedWidgets.h"
#include "platform/Services.h"
#include "session/SharedRoutines.h"
#include "platform/GuiServices.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QStyle>
#include <QTimer>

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

// What the window manager adds around a window: known once a window has been shown; before, the
// frame of the window that opens it, else room for a title bar.
QMargins frameOf(const QWidget* form)
{
    auto margins = [](const QWidget* w) {
        const QRect f = w->frameGeometry(), g = w->geometry();
        return QMargins(g.left() - f.left(), g.top() - f.top(), f.right() - g.right(), f.bottom() - g.bottom());
    };
    if (form->isVisible())
        return margins(form);
    if (const QWidget* p = form->parentWidget(); p && p->window()->isVisible())
        return margins(p->window());
    return QMargins(0, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form), 0, 0);
}

} // namespace

void CenterForm(QWidget* form)
{
    if (!form) return;
    // Every window calls this when it loads: its buttons answer Enter from here on, and its
    // disabled values read.
    InstallEnterClicksFocusedButton();
    InstallLegibleDisabledText();
    QScreen* screen = screenFor(form);
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const QMargins frame = frameOf(form);
    // The size the layouts ask for now: before a window is first shown, the changes of its
    // controls do not reach the layouts' kept sizes.
    for (QWidget* w : form->findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : form->findChildren<QLayout*>())
        l->invalidate();
    // Before its first showing a window has only the size its layout asks for.
    QSize size = form->testAttribute(Qt::WA_Resized) ? form->size() : form->sizeHint().expandedTo(form->minimumSizeHint());
    size = size.boundedTo(area.size().shrunkBy(frame));
    form->resize(size);
    const QSize outer = form->size().grownBy(frame);
    form->move(area.x() + std::max(0, (area.width() - outer.width()) / 2),
               area.y() + std::max(0, (area.height() - outer.height()) / 2));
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
    return area;
}

QSize FittingScrollArea::sizeHint() const
{
    const int f = 2 * frameWidth();
    return widget() ? widget()->sizeHint() + QSize(f, f) : QScrollArea::sizeHint();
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

// Set while the focus goes back to a box whose leaving check refused a press: no control leaves
// for it then.
bool g_givingFocusBack = false;

// The press under delivery whose move of the focus a leaving check refused, from the refusal to
// the release of the last button held. A press moves the focus (and so runs the leaving check)
// before the control pressed hears of it; the filter then drops it, and what follows of it, before
// any control does.
class RefusedPress : public QObject {
public:
    explicit RefusedPress(QWidget* box) : QObject(qApp), m_box(box)
    {
        qApp->installEventFilter(this);
        // A move of the focus by the mouse with no press behind it leaves nothing to drop.
        QTimer::singleShot(0, this, [this] {
            if (!m_dropping)
                deleteLater();
        });
    }

    bool eventFilter(QObject* watched, QEvent* e) override
    {
        // The window hears of each mouse event before the control under the mouse does: a new press
        // there begins another gesture.
        if (!watched->isWidgetType()) {
            if (m_dropping && e->type() == QEvent::MouseButtonPress)
                end();
            return false;
        }
        switch (e->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            if (!m_dropping) {
                m_dropping = true;
                giveFocusBack();
            }
            break;
        case QEvent::MouseMove:
            if (!m_dropping || static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton)
                return false;
            break;
        case QEvent::MouseButtonRelease:
            if (!m_dropping)
                return false;
            if (static_cast<QMouseEvent*>(e)->buttons() == Qt::NoButton)
                end();
            break;
        case QEvent::ContextMenu:
            if (!m_dropping)
                return false;
            break;
        default:
            return false;
        }
        e->accept();
        if (m_dropping && e->type() != QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton)
            end();   // the release came while the refusal's message stood in front
        return true;
    }

private:
    void giveFocusBack()
    {
        if (!m_box || !m_box->isVisible() || !m_box->isEnabled() || m_box->hasFocus())
            return;
        g_givingFocusBack = true;
        m_box->setFocus(Qt::OtherFocusReason);
        g_givingFocusBack = false;
    }

    void end()
    {
        qApp->removeEventFilter(this);
        deleteLater();
    }

    QPointer<QWidget> m_box;
    bool m_dropping = false;
};

} // namespace

void EndPressAfterRefusal(QWidget* box, const QFocusEvent& leaving)
{
    if (leaving.reason() == Qt::MouseFocusReason)
        new RefusedPress(box);
}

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
    if (g_givingFocusBack)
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
