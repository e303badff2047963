#include "platform/WorkbookProgress.h"
#include "platform/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <limits>
#include <utility>
#include <vector>

namespace mendora {

namespace {

int g_running = 0;   // the works under a progress window now
// How long the work goes on before the window shows itself.
constexpr qint64 kShowAfterMs = 700;

qint64 SteadyMs()
{
    static QElapsedTimer fallback;
    if (services().clock)
        return services().clock->steadyMs();
    if (!fallback.isValid())
        fallback.start();
    return fallback.elapsed();
}

std::vector<std::pair<QPointer<QObject>, std::function<void()>>> g_afterwards;

} // namespace

// A window behind the work that the user clicks (or the window manager activates) must not take
// the keyboard: Esc would no longer reach Cancel, and the window's own routines on activation
// would run inside the work. The window in front, the progress window once shown, takes it back.
class WorkbookProgress::KeepActivation : public QObject {
public:
    KeepActivation() { QCoreApplication::instance()->installEventFilter(this); }
    ~KeepActivation() override { QCoreApplication::instance()->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::WindowActivate || !watched->isWidgetType())
            return false;
        auto* window = static_cast<QWidget*>(watched);
        QWidget* front = QApplication::activeModalWidget();
        if (!window->isWindow() || !front || front == window)
            return false;
        // A window the one in front opened (and owns) is not behind it.
        for (QWidget* w = window->parentWidget(); w; w = w->parentWidget())
            if (w == front)
                return false;
        front->activateWindow();
        return true;
    }
};

WorkbookProgress::WorkbookProgress(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QString(), 0, 1000, parent)),
      m_keep(std::make_unique<KeepActivation>())
{
    ++g_running;
    m_dialog->setObjectName(QStringLiteral("dlgWorkbookProgress"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), m_dialog.get());
    cancel->setObjectName(QStringLiteral("cmdProgressCancel"));
    m_dialog->setCancelButton(cancel);
    m_dialog->setWindowTitle(QCoreApplication::applicationName());
    m_dialog->setWindowModality(Qt::ApplicationModal);
    // The window shows itself once the work has gone on for a moment by the platform's steady clock,
    // looked at as the work reports its progress; the dialog's own timer is kept from showing it.
    m_dialog->setMinimumDuration(std::numeric_limits<int>::max());
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
    m_started = SteadyMs();
}

WorkbookProgress::~WorkbookProgress()
{
    if (m_arrowCursor)
        QGuiApplication::restoreOverrideCursor();
    m_keep.reset();
    m_dialog.reset();
    if (--g_running > 0)
        return;
    for (auto& [context, call] : std::exchange(g_afterwards, {}))
        if (context)
            QTimer::singleShot(0, context.data(), std::move(call));
}

bool WorkbookProgress::running() { return g_running > 0; }

void WorkbookProgress::afterwards(QObject* context, std::function<void()> call)
{
    if (running())
        g_afterwards.emplace_back(context, std::move(call));
    else
        QTimer::singleShot(0, context, std::move(call));
}

std::function<bool(int)> WorkbookProgress::callback()
{
    return [this](int permille) {
        // A reader that cannot tell its share shows a busy bar.
        if (permille < 0) {
            m_dialog->setMaximum(0);
        } else {
            m_dialog->setMaximum(1000);
            // Never the minimum again: that would start the moment before showing anew.
            m_dialog->setValue(std::clamp(permille, 1, 1000));
        }
        if (!m_dialog->isVisible() && !m_dialog->wasCanceled() && SteadyMs() - m_started >= kShowAfterMs)
            QMetaObject::invokeMethod(m_dialog.get(), "forceShow");
        arrowWhileShown();
        // Until the window shows, the window behind it takes no clicks or keys (they wait): a
        // second command must not start inside this one. Once shown, the window is modal.
        QCoreApplication::processEvents(m_dialog->isVisible() ? QEventLoop::AllEvents
                                                              : QEventLoop::ExcludeUserInputEvents);
        arrowWhileShown();
        return !m_dialog->wasCanceled();
    };
}

// A wait cursor the window set for the work would hide that Cancel can be clicked.
void WorkbookProgress::arrowWhileShown()
{
    if (m_dialog->isVisible() && !m_arrowCursor && QGuiApplication::overrideCursor()) {
        QGuiApplication::setOverrideCursor(Qt::ArrowCursor);
        m_arrowCursor = true;
    }
}

bool WorkbookProgress::cancelled() const { return m_dialog->wasCanceled(); }

} // namespace mendora
