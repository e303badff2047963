#include "session/WindowPlacement.h"
#include "platform/GuiServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>
#include <algorithm>
#include <utility>

namespace mendora {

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

// What the window manager adds around a window: what it draws once the window is framed; before,
// the frame it drew around a window of the same kind, else around the window that opens this one
// or any other, else room for a title bar and a border.
QMargins frameOf(const QWidget* form)
{
    if (const QMargins drawn = DrawnFrame(form); !drawn.isNull())
        return drawn;
    if (const QMargins same = SeenFrame(HasFixedBorder(form)); !same.isNull())
        return same;
    if (const QWidget* p = form->parentWidget())
        if (const QMargins drawn = DrawnFrame(p->window()); !drawn.isNull())
            return drawn;
    if (const QMargins any = SeenFrame(!HasFixedBorder(form)); !any.isNull())
        return any;
    // Else room for a title bar and a border as window managers draw them. (The platform is not
    // asked before the window shows: it knows nothing then, and a native window made for asking
    // would be placed by its own area rather than by its frame.)
    const int border = 4;
    return QMargins(border, form->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, form) + border, border, border);
}

// Before a window is first shown its controls are hidden, and their changes do not reach the
// layouts' kept sizes: they are asked again.
void askAgain(QWidget* form)
{
    for (QWidget* w : form->findChildren<QWidget*>())
        w->updateGeometry();
    for (QLayout* l : form->findChildren<QLayout*>())
        l->invalidate();
    if (QLayout* l = form->layout())
        l->invalidate();
}

// How the window is placed once sized: centred in the area, or kept where it stands as far as the
// area allows.
enum class Place { Centre, Keep };

// Sizes the window for its content within the room the screen's available area leaves inside
// `frame` (at `width` where given, else at the width the content asks for), and places it.
void fitWindow(QWidget* form, QScreen* screen, const QMargins& frame, Place place, int width = -1)
{
    const QRect area = screen->availableGeometry();
    const QSize room = area.size().shrunkBy(frame);
    form->ensurePolished();
    if (!form->isVisible())
        askAgain(form);
    QSize size = form->size();
    if (QLayout* layout = form->layout()) {
        const QSize least = layout->totalMinimumSize();
        if (width < 0)
            width = std::max(layout->totalSizeHint().width(), least.width());
        width = std::min(width, room.width());
        int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width) : layout->totalSizeHint().height();
        height = std::min(std::max(height, least.height()), room.height());
        size = QSize(width, height);
    } else {
        size = size.boundedTo(room);
    }
    if (HasFixedBorder(form))
        form->setFixedSize(size);
    else
        form->resize(size);
    const QSize outer = form->size().grownBy(frame);
    QPoint at(area.x() + std::max(0, (area.width() - outer.width()) / 2),
              area.y() + std::max(0, (area.height() - outer.height()) / 2));
    if (place == Place::Keep && form->isVisible()) {
        // Where it stands, moved only as far as its frame must to stay in the area.
        at = form->pos();
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height())));
    }
    form->move(at);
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
        if (watched == m_form && !m_pending && (t == QEvent::Show || t == QEvent::Move || t == QEvent::Resize || t == QEvent::Paint)) {
            if (const QMargins drawn = DrawnFrame(m_form); !drawn.isNull() && drawn != m_used) {
                // Not from within the event (a paint among them): once it is over.
                m_pending = true;
                QTimer::singleShot(0, this, [this] { placeAgain(); });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void placeAgain()
    {
        m_pending = false;
        const QMargins drawn = DrawnFrame(m_form);
        if (drawn.isNull() || drawn == m_used)
            return;
        m_used = drawn;
        if (QScreen* screen = screenFor(m_form))
            fitWindow(m_form, screen, drawn, Place::Centre);
    }

    bool m_pending = false;
    static constexpr QLatin1StringView kName{"mendoraFramePlacement"};
    QWidget* m_form;
    QMargins m_used;
};

} // namespace

void CenterForm(QWidget* form)
{
    if (!form)
        return;
    QScreen* screen = screenFor(form);
    if (!screen)
        return;
    const QMargins frame = frameOf(form);
    fitWindow(form, screen, frame, Place::Centre);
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
    if (QScreen* screen = screenFor(form))
        fitWindow(form, screen, frameOf(form), Place::Keep, form->width());
}

// ---- the scrolling content ---------------------------------------------------------------------

QSize FittingScrollArea::sizeHint() const
{
    const int f = 2 * frameWidth();
    if (!widget())
        return QScrollArea::sizeHint();
    return widget()->sizeHint().expandedTo(widget()->minimumSizeHint()) + QSize(f, f);
}

bool FittingScrollArea::hasHeightForWidth() const { return widget() != nullptr; }

int FittingScrollArea::heightForWidth(int width) const
{
    const QWidget* content = widget();
    if (!content)
        return QScrollArea::heightForWidth(width);
    const int f = 2 * frameWidth();
    // The content takes the width it is given, down to its least: narrower, it scrolls across,
    // under a scroll bar that takes its height from the view.
    const int least = content->minimumSizeHint().expandedTo(content->minimumSize()).width();
    const int inner = std::max(width - f, least);
    int height = content->hasHeightForWidth() ? content->heightForWidth(inner) : content->sizeHint().height();
    height = std::max(height, content->minimumSizeHint().height());
    if (width - f < least)
        height += horizontalScrollBar()->sizeHint().height();
    return height + f;
}

void FittingScrollArea::fitBars()
{
    const QWidget* content = widget();
    if (!content)
        return;
    const QSize room = maximumViewportSize();
    const int least = content->minimumSizeHint().expandedTo(content->minimumSize()).width();
    int height = content->hasHeightForWidth() ? content->heightForWidth(std::max(room.width(), least)) : content->sizeHint().height();
    height = std::max(height, content->minimumSizeHint().height());
    const int across = room.width() < least ? horizontalScrollBar()->sizeHint().height() : 0;
    const Qt::ScrollBarPolicy down = height + across <= room.height() ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
    if (verticalScrollBarPolicy() != down)
        setVerticalScrollBarPolicy(down);
}

bool FittingScrollArea::event(QEvent* event)
{
    if (event->type() == QEvent::LayoutRequest)
        fitBars();
    return QScrollArea::event(event);
}

void FittingScrollArea::resizeEvent(QResizeEvent* event)
{
    fitBars();
    QScrollArea::resizeEvent(event);
}

namespace {

// Brings the box into view once the pointer's gesture that gave it the focus has ended: the
// views do not move under a pointer still pressed, so that what follows of the gesture (a move,
// the release) lands where the press did. One for the application, watching only while it waits.
class AfterGesture : public QObject {
public:
    static AfterGesture& get()
    {
        static QPointer<AfterGesture> one;
        if (!one)
            one = new AfterGesture(qApp);
        return *one;
    }
    void bring(QWidget* box)
    {
        if (!m_watching) {
            qApp->installEventFilter(this);
            m_watching = true;
        }
        m_box = box;
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease && QGuiApplication::mouseButtons() == Qt::NoButton) {
            qApp->removeEventFilter(this);
            m_watching = false;
            // Once the release has reached its control.
            QTimer::singleShot(0, this, [this] {
                if (QWidget* box = std::exchange(m_box, nullptr))
                    BringIntoView(box);
            });
        }
        return false;
    }

private:
    using QObject::QObject;
    bool m_watching = false;
    QPointer<QWidget> m_box;
};

} // namespace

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

void BringIntoView(QWidget* box)
{
    if (!box)
        return;
    if (QGuiApplication::mouseButtons() != Qt::NoButton) {
        AfterGesture::get().bring(box);
        return;
    }
    for (QWidget* p = box->parentWidget(); p; p = p->parentWidget()) {
        auto* area = qobject_cast<QScrollArea*>(p);
        if (!area || !area->widget() || !area->widget()->isAncestorOf(box))
            continue;
        // The whole box, not only its text cursor (which is what ensureWidgetVisible brings).
        const QRect r(box->mapTo(area->widget(), QPoint(0, 0)), box->size());
        area->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 8, r.height() / 2 + 8);
    }
}

} // namespace mendora
