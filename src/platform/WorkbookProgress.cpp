#include "platform/WorkbookProgress.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <algorithm>

namespace mendora {

WorkbookProgress::WorkbookProgress(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QString(), 0, 1000, parent))
{
    m_dialog->setObjectName(QStringLiteral("dlgWorkbookProgress"));
    auto* cancel = new QPushButton(QStringLiteral("&Cancel"), m_dialog.get());
    cancel->setObjectName(QStringLiteral("cmdProgressCancel"));
    m_dialog->setCancelButton(cancel);
    m_dialog->setWindowTitle(QCoreApplication::applicationName());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(700);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    // Starts the moment after which the window shows itself.
    m_dialog->setValue(0);
}

WorkbookProgress::~WorkbookProgress()
{
    if (m_arrowCursor)
        QGuiApplication::restoreOverrideCursor();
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
