#pragma once
// Recording fakes of the platform services with scripted answers. A FakeServices object
// installs them all on construction and restores the previous services on destruction.
#include "platform/Services.h"
#include <QHash>
#include <QList>
#include <QQueue>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <utility>

namespace mendora::test {

struct RecordedMessage {
    QString text;
    QString title;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    QString detail;   // the list beside the text (showWithDetail)
};

class RecordingMessages : public Messages {
public:
    MsgAnswer show(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons) override;
    MsgAnswer showWithDetail(const QString& text, const QString& detail, const QString& title, MsgIcon icon) override;
    void answer(MsgAnswer a) { answers.enqueue(a); }   // next scripted answer (default: Ok / Yes for YesNo)
    QStringList texts() const;
    QList<RecordedMessage> shown;
    QQueue<MsgAnswer> answers;
    MsgAnswer defaultYesNo = MsgAnswer::Yes;
    // When set, runs while each message is up, before its answer returns (ClickPressEnter in
    // Controls.h makes it a modal box the user's keys close).
    std::function<void(const RecordedMessage&)> whileShown;
};

class FakeDialogs : public Dialogs {
public:
    QString openFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& caption, const QString& folder, const QString& filter) override;
    QString chooseFolder(const QString& caption, const QString& folder) override;
    QQueue<QString> results;   // next results; empty queue means cancelled
    QStringList filters;       // filters asked for
    QStringList captions;
};

// Records what it is asked to open; with `refuse` set it opens nothing, as a desktop without a
// program for the file or page.
class FakeDesktop : public Desktop {
public:
    bool openFile(const QString& path) override { opened.append(path); return !refuse; }
    bool openFolder(const QString& path) override { folders.append(path); return !refuse; }
    bool openUrl(const QString& url) override { urls.append(url); return !refuse; }
    QStringList opened, folders, urls;
    bool refuse = false;
};

class FakeRunningProgram : public RunningProgram {
public:
    using RunningProgram::RunningProgram;
    bool isRunning() const override { return running; }
    void kill() override { running = false; Q_EMIT finished(-1); }
    void finish(int code) { running = false; Q_EMIT finished(code); }
    bool running = true;
};

struct StartedProgram {
    QString program;
    QStringList arguments;
    QString workingFolder;
};

class FakePrograms : public Programs {
public:
    RunningProgram* start(const QString& program, const QStringList& args, const QString& folder, QObject* parent) override;
    int runAndWait(const QString& program, const QStringList& args, const QString& folder) override;
    QList<StartedProgram> started;
    bool canStart = true;
    int exitCode = 0;
    // When set, called on start (e.g. to write the files a real program would write).
    std::function<void(const StartedProgram&)> onStart;
    QList<FakeRunningProgram*> running;
};

// Stands still unless told otherwise. With `step` set, each look at it finds it that much later:
// work that looks at the clock as it reports its progress (whether a progress window shows) then
// sees time pass with the work it does, whatever the machine's speed. The time of day (`current`)
// and the steady time (`steady`) go on each by its own looks; a test may set the time of day back
// or forward, as a user or the network does, without touching the steady time.
class FakeClock : public Clock {
public:
    QDateTime now() const override { return std::exchange(current, current.addMSecs(step)); }
    qint64 steadyMs() const override { return std::exchange(steady, steady + step); }
    mutable QDateTime current = QDateTime(QDate(2026, 12, 12), QTime(10, 0, 0));
    mutable qint64 steady = 0;
    qint64 step = 0;
};

class MemorySettings : public Settings {
public:
    QString value(const QString& key, const QString& def, QString* = nullptr) const override { return values.value(key, def); }
    bool setValue(const QString& key, const QString& v, QString* = nullptr, QString* = nullptr) override
    {
        values.insert(key, v);
        return true;
    }
    QHash<QString, QString> values;
};

class FakeNetwork : public Network {
public:
    bool isConnected() const override { return connected; }
    void get(const QString& url, int timeoutMs, QObject* context, std::function<void(const HttpResult&)> done) override;
    bool connected = true;
    HttpResult reply;            // what every get answers
    QStringList requested;
};

class FakeLocale : public Locale {
public:
    QString shortDateFormat(QString* = nullptr) const override { return format; }
    bool setShortDateFormat(const QString& f, QString* = nullptr, QString* = nullptr) override
    {
        format = f;
        return true;
    }
    QString format = QStringLiteral("dd/MM/yyyy");
};

// What a program that shows windows installs with the fakes, as the application installs it with
// its services: the rules every window keeps (tests/support/WindowServices.cpp sets it for the
// programs of mendora_test_gui; a program without windows leaves it empty).
inline void (*g_installWindowServices)() = nullptr;

class FakeServices {
public:
    FakeServices();
    ~FakeServices();
    RecordingMessages messages;
    FakeDialogs dialogs;
    FakeDesktop desktop;
    FakePrograms programs;
    FakeClock clock;
    MemorySettings settings;
    FakeNetwork network;
    FakeLocale locale;
private:
    Services m_previous;
};

} // namespace mendora::test
