#pragma once
// A list that reads its rows as the view asks for them says a failed read once: a message box may
// not open from inside a paint, so the failure is said once the event loop runs again, and not
// again however often the list is painted meanwhile (PagedRows holds the rows so).
#include <QString>
#include <functional>

class QObject;

namespace mendora {

class DbError;

// Says a failed read of a list (ShowReadFailure, by the window that holds the list).
using ReadFailureReport = std::function<void(const DbError&)>;

// The reads a paint makes of a list drawn a block at a time (PagedRows): a failed read is said
// once the event loop runs again, and not again until a read succeeds; after a failure no other
// read is tried until the event loop runs again, so a paint tries once and the next paint reads
// again.
class PaintedReads {
public:
    explicit PaintedReads(ReadFailureReport report) : m_report(std::move(report)) {}
    void setReport(ReadFailureReport report) { m_report = std::move(report); }
    // Runs `read` (which throws DbError when it fails); false when it failed, or was not tried
    // as a read failed in this paint. The failure is said while `context` lives.
    bool read(const QObject* context, const std::function<void()>& read);
    bool paused() const { return m_paused; }
    // A new list: its first failure is said again.
    void restart() { m_said = false; }

private:
    ReadFailureReport m_report;
    bool m_said = false;
    bool m_paused = false;
};

// The message of a read of the working database that failed: `notDone` says what was not read
// ("Not every party could be listed:"); a read changed nothing, and the message says so.
QString ReadFailureText(const DbError& e, const QString& notDone);
void ShowReadFailure(const DbError& e, const QString& notDone);

} // namespace mendora
