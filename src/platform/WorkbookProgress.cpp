#include "platform/WorkbookProgress.h"

#include <QCoreApplication>
#include <QProgressDialog>

namespace mendora {

WorkbookProgress::WorkbookProgress(QWidget* parent, const QString& label)
    : m_dialog(std::make_unique<QProgressDialog>(label, QStringLiteral("&Cancel"), 0, 1000, parent))
{
    m_dialog->setObjectName(QStringLiteral("dlgWorkbookProgress"));
    m_dialog->setWindowTitle(QCoreApplication::applicationName());
    m_dialog->setWindowModality(Qt::WindowModal);
    m_dialog->setMinimumDuration(700);
    m_dialog->setAutoClose(false);
    m_dialog->setAutoReset(false);
    m_dialog->setValue(0);
}

WorkbookProgress::~WorkbookProgress() = default;

std::function<bool(int)> WorkbookProgress::callback()
{
    return [this](int permille) {
        // A reader that cannot tell its share shows a busy bar.
        if (permille < 0)
            m_dialog->setMaximum(0);
        else
            m_dialog->setValue(permille);
        QCoreApplication::processEvents();
        return !m_dialog->wasCanceled();
    };
}

bool WorkbookProgress::cancelled() const { return m_dialog->wasCanceled(); }

} // namespace mendora
