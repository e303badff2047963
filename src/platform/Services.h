#pragma once
// The platform stand-ins: every message box, file dialog, opened file or page, started program,
// clock reading, setting and network request goes through these interfaces. The application
// installs the Qt implementations; tests install recording fakes (tests/support/Fakes.h).
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

namespace mendora {

inline const QString kDefaultTitle = QStringLiteral("Tallisk");

enum class MsgIcon { None, Information, Warning, Critical, Question };
// YesNoDefaultNo: Yes and No with No as the default button, for questions that destroy data.
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore, YesNoDefaultNo };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry, Abort, Ignore };

class Messages {
public:
    virtual ~Messages() = default;
    virtual MsgAnswer show(const QString& text, const QString& title = kDefaultTitle,
                           MsgIcon icon = MsgIcon::None, MsgButtons buttons = MsgButtons::Ok) = 0;
    // A message with a list too long for it beside it, which the user opens and scrolls; where
    // the messages show no such list, it follows the text.
    virtual MsgAnswer showWithDetail(const QString& text, const QString& detail, const QString& title, MsgIcon icon)
    {
        return show(detail.isEmpty() ? text : text + QStringLiteral("\r\n\r\n") + detail, title, icon, MsgButtons::Ok);
    }
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // filter in Qt form, e.g. "FVU File (*.tds)"; an empty result means cancelled.
    virtual QString openFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString saveFile(const QString& caption, const QString& folder, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& caption, const QString& folder) = 0;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openFile(const QString& path) = 0;
    virtual bool openFolder(const QString& path) = 0;
    virtual bool openUrl(const QString& url) = 0;
};

// A started program; finished() reports the exit code (-1 when it could not start or crashed).
class RunningProgram : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isRunning() const = 0;
    virtual void kill() = 0;
Q_SIGNALS:
    void finished(int exitCode);
};

class Programs {
public:
    virtual ~Programs() = default;
    // Starts a program with an argument list (never through a shell). Returns nullptr when it cannot start.
    virtual RunningProgram* start(const QString& program, const QStringList& arguments, const QString& workingFolder,
                                  QObject* parent = nullptr) = 0;
    // Runs a program to its end; returns its exit code, or -1 when it could not start.
    virtual int runAndWait(const QString& program, const QStringList& arguments, const QString& workingFolder) = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
    // Milliseconds since a fixed moment on a clock nobody sets: how long something has gone on,
    // whatever happens to the time of day meanwhile.
    virtual qint64 steadyMs() const = 0;
};

// Settings in Mendora.ini in the program folder: texts under keys ("Group/Key").
class Settings {
public:
    virtual ~Settings() = default;
    // A stored text, or `defaultValue` when none is stored. When the settings file is there but
    // cannot be read, or holds no text under the key (a list, bytes), `defaultValue` too; `failure`
    // then says so in the user's words, naming the file, for the caller that must not go on with
    // a default in place of the user's setting (SettingToUse).
    virtual QString value(const QString& key, const QString& defaultValue = QString(), QString* failure = nullptr) const = 0;
    // Stores a text: false when it could not be written, `failure` then saying so in the user's
    // words (the earlier settings stay as they were). Stored in a file that could not keep its
    // owner or group, `kept` says so.
    virtual bool setValue(const QString& key, const QString& value, QString* failure = nullptr, QString* kept = nullptr) = 0;
};

// Asynchronous HTTP GET with a time-out; the callback runs once on the caller's thread.
struct HttpResult {
    bool ok = false;          // an answer arrived with HTTP success
    bool timedOut = false;
    int status = 0;
    QByteArray body;
    QString error;
};

class Network {
public:
    virtual ~Network() = default;
    virtual bool isConnected() const = 0;
    virtual void get(const QString& url, int timeoutMs, QObject* context, std::function<void(const HttpResult&)> done) = 0;
};

// Short date format of the "system": always the application's own dd/MM/yyyy.
class Locale {
public:
    virtual ~Locale() = default;
    // The application's short date format; `failure` as Settings::value gives it.
    virtual QString shortDateFormat(QString* failure = nullptr) const = 0;
    // Stores the application's preference only; never changes a system setting. False, with
    // `failure` in the user's words, when it could not be stored; `kept` as Settings::setValue says it.
    virtual bool setShortDateFormat(const QString& format, QString* failure = nullptr, QString* kept = nullptr) = 0;
};

// The installed services. Every pointer is set by installDefaultServices() (application)
// or by the test fixture; core code reaches them through services().
struct Services {
    Messages* messages = nullptr;
    Dialogs* dialogs = nullptr;
    Desktop* desktop = nullptr;
    Programs* programs = nullptr;
    Clock* clock = nullptr;
    Settings* settings = nullptr;
    Network* network = nullptr;
    Locale* locale = nullptr;
};

Services& services();
// The installed clock's time and date: every reading of the time of day goes through these. Until
// a clock is installed they read the system's.
QDateTime Now();
QDate Today();
// A setting that its user acts on: the text stored, or `defaultValue` when none is stored; nothing
// when the settings file cannot be read or holds no text under the key: the reason, naming the
// file, has then been shown (SaySettingUnused), and the user stops: nothing is done on the
// default. Without installed settings, the default.
std::optional<QString> SettingToUse(const QString& key, const QString& defaultValue = QString());
// The short date format of the installed locale, likewise.
std::optional<QString> ShortDateFormatToUse();
// Shows why a setting was not used, as every user of a setting shows it.
void SaySettingUnused(const QString& failure);
inline const QString kSettingUnusedTitle = QStringLiteral("Mendora");

// Shorthand for services().messages->show(...).
MsgAnswer ShowMessage(const QString& text, const QString& title = kDefaultTitle, MsgIcon icon = MsgIcon::None,
                      MsgButtons buttons = MsgButtons::Ok);

// Shorthand for services().messages->showWithDetail(...): an Ok box.
MsgAnswer ShowMessageWithDetail(const QString& text, const QString& detail, const QString& title = kDefaultTitle,
                                MsgIcon icon = MsgIcon::None);

class DbError;
// The error box of a window whose core work failed, shown by the handler that caught the
// failure: `what` followed by the failure's own text, title "Mendora", critical icon; for a fault
// of the storage, `what` and the plain words of StorageFailureMessage instead; for a failure in
// the engine's words, `what` and the place that could not carry it out (the words go to the log).
void ShowFailure(const DbError& failure, const QString& what = QString());
// The text ShowFailure shows.
QString FailureText(const DbError& failure, const QString& what = QString());

// The core implementations (no widgets): clock, settings, network, locale, programs.
void installCoreServices();

} // namespace mendora
