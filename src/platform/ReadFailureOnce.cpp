/*
 * Runs reads made during a paint and reports a DbError through the report callback on a zero-delay
 * timer, so no message box opens inside the paint. m_said holds back repeated reports until a read
 * succeeds, and m_paused skips further reads until the event loop turns.
 */
#include "platform/ReadFailureOnce.h"
#include "platform/Database.h"
#include "platform/Services.h"
#include "platform/StorageFailure.h"

#include <QTimer>

namespace mendora {

bool PaintedReads::read(const QObject* context, const std::function<void()>& read)
{
    if (m_paused)
        return false;
    try {
        read();
    } catch (const DbError& e) {
        if (!m_said) {
            m_said = true;
            if (m_report)
                QTimer::singleShot(0, context, [report = m_report, e]() { report(e); });
        }
        m_paused = true;
        // Clearing the pause on the next loop pass lets the following paint try a read again.
        QTimer::singleShot(0, context, [this] { m_paused = false; });
        return false;
    }
    m_said = false;
    return true;
}

QString ReadFailureText(const DbError& e, const QString& notDone)
{
    if (e.fault() == StorageFault::None)
        return FailureText(e, notDone);
    // A storage fault gets the storage message with a closing note that nothing changed; any other
    // failure takes the generic failure text.
    return StorageFailureMessage(notDone, e.fault(), WorkingDatabasePlace(), QStringLiteral("Nothing was changed."));
}

void ShowReadFailure(const DbError& e, const QString& notDone)
{
    ShowMessage(ReadFailureText(e, notDone), QStringLiteral("Mendora"), MsgIcon::Critical);
}

} // namespace mendora
