#pragma once
// A list that reads its rows as the view asks for them says a failed read once: a message box may
// not open from inside a paint, so the failure is said once the event loop runs again, and not
// again however often the list is painted meanwhile.
#include <QString>
#include <functional>

class QObject;

namespace mendora {

class DbError;

// Says a failed read of a list (ShowReadFailure, by the window that holds the list).
using ReadFailureReport = std::function<void(const DbError&)>;

class ReadFailureOnce {
public:
    explicit ReadFailureOnce(ReadFailureReport report) : m_report(std::move(report)) {}
    // A failure was said and the list has not been asked again since.
    bool stopped() const { return m_stopped; }
    // Says the failure once the event loop runs again (while `context` lives), unless said already.
    void fail(const QObject* context, const DbError& e);
    // The next failure is said again; true when one had been.
    bool resume();

private:
    ReadFailureReport m_report;
    bool m_stopped = false;
};

// The reads of a list drawn a block at a time, each when a paint first shows it: a failed read
// is said once until a read succeeds again. After a failure no other block is tried until the
// event loop runs again, so a paint tries once and the next paint reads again.
class PaintedReads {
public:
    explicit PaintedReads(ReadFailureReport report) : m_once(std::move(report)) {}
    // Runs `read` (which throws DbError when it fails); false when it failed, or was not tried
    // as a read failed in this paint.
    bool read(const QObject* context, const std::function<void()>& read);
    // A new list: its first failure is said again.
    void restart() { m_once.resume(); }

private:
    ReadFailureOnce m_once;
    bool m_paused = false;
};

// The message of a read of the working database that failed: `notDone` says what was not read
// ("Not every party could be listed:"); a read changed nothing, and the message says so.
QString ReadFailureText(const DbError& e, const QString& notDone);
void ShowReadFailure(const DbError& e, const QString& notDone);

} // namespace mendora
