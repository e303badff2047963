#include "platform/ReadFailureOnce.h"
#include "platform/Database.h"
#include "platform/Services.h"
#include "platform/StorageFailure.h"

#include <QTimer>

namespace mendora {

void ReadFailureOnce::fail(const QObject* context, const DbError& e)
{
    if (m_stopped)
        return;
    m_stopped = true;
    if (m_report)
        QTimer::singleShot(0, context, [report = m_report, e]() { report(e); });
}

bool ReadFailureOnce::resume()
{
    const bool was = m_stopped;
    m_stopped = false;
    return was;
}

bool PaintedReads::read(const QObject* context, const std::function<void()>& read)
{
    if (m_paused)
        return false;
    try {
        read();
    } catch (const DbError& e) {
        m_once.fail(context, e);
        m_paused = true;
        QTimer::singleShot(0, context, [this] { m_paused = false; });
        return false;
    }
    m_once.resume();
    return true;
}

QString ReadFailureText(const DbError& e, const QString& notDone)
{
    if (e.fault() == StorageFault::None)
        return FailureText(e, notDone);
    return StorageFailureMessage(notDone, e.fault(), WorkingDatabasePlace(), QStringLiteral("Nothing was changed."));
}

void ShowReadFailure(const DbError& e, const QString& notDone)
{
    ShowMessage(ReadFailureText(e, notDone), QStringLiteral("Mendora"), MsgIcon::Critical);
}

} // namespace mendora
