/*
 * Each fake records what it is asked in its public lists, then answers from a queue or field the
 * test has set. Once that queue is empty, it falls back to a fixed default. FakeServices points
 * every service slot at its own members and saves the previous Services value, which its
 * destructor puts back whole.
 */
#include "Fakes.h"
#include <QTimer>

namespace mendora::test {

MsgAnswer RecordingMessages::showWithDetail(const QString& text, const QString& detail, const QString& title, MsgIcon icon)
{
    // The message is shown as a plain Ok message, and the detail is written into the record
    // afterwards, so a whileShown callback still sees the detail empty.
    const MsgAnswer answer = show(text, title, icon, MsgButtons::Ok);
    shown.last().detail = detail;
    return answer;
}

MsgAnswer RecordingMessages::show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    // The record is appended before whileShown runs, so the callback and the test both reach it as
    // shown.last().
    shown.append({text, title, icon, buttons, QString()});
    if (whileShown)
        whileShown(shown.last());
    // Scripted answers are used in order, one per message, whatever its buttons. With none left,
    // the YesNo sets give defaultYesNo, RetryCancel gives Cancel, AbortRetryIgnore gives Abort and
    // any other set gives Ok.
    if (!answers.isEmpty())
        return answers.dequeue();
    switch (buttons) {
    case MsgButtons::YesNo:
    case MsgButtons::YesNoDefaultNo:
    case MsgButtons::YesNoCancel: return defaultYesNo;
    case MsgButtons::RetryCancel: return MsgAnswer::Cancel;
    case MsgButtons::AbortRetryIgnore: return MsgAnswer::Abort;
    default: return MsgAnswer::Ok;
    }
}

QStringList RecordingMessages::texts() const
{
    QStringList out;
    for (const auto& m : shown) out.append(m.text);
    return out;
}

QString FakeDialogs::openFile(const QString& caption, const QString&, const QString& filter)
{
    captions.append(caption);
    filters.append(filter);
    // An empty results queue answers an empty string, the cancelled answer.
    return results.isEmpty() ? QString() : results.dequeue();
}

QString FakeDialogs::saveFile(const QString& caption, const QString&, const QString& filter)
{
    captions.append(caption);
    filters.append(filter);
    return results.isEmpty() ? QString() : results.dequeue();
}

QString FakeDialogs::chooseFolder(const QString& caption, const QString&)
{
    captions.append(caption);
    return results.isEmpty() ? QString() : results.dequeue();
}

RunningProgram* FakePrograms::start(const QString& program, const QStringList& args, const QString& folder, QObject* parent)
{
    StartedProgram s{program, args, folder};
    started.append(s);
    // The call is recorded even when canStart refuses it; onStart then does not run. The new
    // program is parented to `parent` and also kept in running, for the test to finish or kill.
    if (!canStart) return nullptr;
    if (onStart) onStart(s);
    auto* p = new FakeRunningProgram(parent);
    running.append(p);
    return p;
}

int FakePrograms::runAndWait(const QString& program, const QStringList& args, const QString& folder)
{
    StartedProgram s{program, args, folder};
    started.append(s);
    // A refused start still counts in started and returns -1; otherwise the scripted exitCode
    // comes back.
    if (!canStart) return -1;
    if (onStart) onStart(s);
    return exitCode;
}

void FakeNetwork::get(const QString& url, int, QObject* context, std::function<void(const HttpResult&)> done)
{
    requested.append(url);
    HttpResult r = reply;
    // The reply is copied now and handed over on a later event-loop turn, never inside get; no
    // callback runs once context is destroyed.
    QTimer::singleShot(0, context, [r, done]() { done(r); });
}

FakeServices::FakeServices() : m_previous(services())
{
    Services& s = services();
    s.messages = &messages;
    s.dialogs = &dialogs;
    s.desktop = &desktop;
    s.programs = &programs;
    s.clock = &clock;
    s.settings = &settings;
    s.network = &network;
    s.locale = &locale;
    // Called last, with every fake already in its slot.
    if (g_installWindowServices)
        g_installWindowServices();
}

// Each object restores what it saved, so nested FakeServices objects must end in reverse order of
// creation.
FakeServices::~FakeServices() { services() = m_previous; }

} // namespace mendora::test
