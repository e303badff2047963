/*
 * Gives the program one process-wide Services table and the default implementations installed into
 * it: settings kept in Mendora.ini, a locale whose short date format is one of those settings,
 * network reads through Qt's network manager, external programs through QProcess, and the system
 * clock. The free helpers read the table on each call and fall back when a slot is empty: messages
 * give a default answer without showing anything, settings give their defaults, and Now uses a
 * local system clock. Unreadable settings come back as failure text, which SettingToUse and
 * ShortDateFormatToUse show before returning an empty optional.
 */
#include "platform/Services.h"
#include "platform/Database.h"
#include "platform/Files.h"
#include "platform/IniText.h"
#include "platform/TextFile.h"
#include "platform/Paths.h"

#include <QNetworkAccessManager>
#include <QNetworkInformation>
#include <QNetworkReply>
#include <QProcess>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <memory>

namespace mendora {

Services& services()
{
    // A function-local static: one table for the program, built on the first call.
    static Services s;
    return s;
}

MsgAnswer ShowMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    Messages* m = services().messages;
    // With no Messages installed nothing is shown; questions answer No and everything else answers
    // Ok.
    if (!m)
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::YesNoDefaultNo
                   ? MsgAnswer::No
                   : MsgAnswer::Ok;
    return m->show(text, title, icon, buttons);
}

MsgAnswer ShowMessageWithDetail(const QString& text, const QString& detail, const QString& title, MsgIcon icon)
{
    Messages* m = services().messages;
    return m ? m->showWithDetail(text, detail, title, icon) : MsgAnswer::Ok;
}

QString FailureText(const DbError& failure, const QString& what)
{
    // A storage fault is described with the place of the working database and the failure's
    // reason.
    if (failure.fault() != StorageFault::None)
        return StorageFailureMessage(what, failure.fault(), WorkingDatabasePlace(), QString(), failure.reason());
    // A failure whose own message is not meant for the user gets the generic storage message with
    // its reason instead.
    if (!failure.showable())
        return StorageFailureMessage(what, StorageFault::None, WorkingDatabasePlace(), QString(), failure.reason());
    const QString lead = what.trimmed();
    // An empty or blank lead gives the failure's message alone; otherwise the two are joined by
    // one space.
    if (lead.isEmpty())
        return failure.message();
    return lead + QLatin1Char(' ') + failure.message();
}

void ShowFailure(const DbError& failure, const QString& what)
{
    ShowMessage(FailureText(failure, what), QStringLiteral("Mendora"), MsgIcon::Critical);
}

namespace {

class SystemClock : public Clock {
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 steadyMs() const override
    {
        // Milliseconds on the steady clock, which does not follow changes to the wall clock.
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// Larger than any settings file: a file past it is not read whole into memory.
constexpr qint64 kIniCeiling = 4 << 20;

// Why the settings file could not be read, in the user's words: `notDone` what was not done, the
// file and its fault, then `kept` and what to do.
QString SettingsUnreadText(const QString& notDone, SmallFileRead read, const QString& path, const QString& kept)
{
    // The message names the file that FileBehindLinks returns for the path; the two link cases
    // also name the path as written.
    const QString file = QDir::toNativeSeparators(FileBehindLinks(path));
    switch (read) {
    case SmallFileRead::TooLarge:
        return RefusalText(notDone,
                           QStringLiteral("the file %1 holds more than %2 MiB, more than a settings file can")
                               .arg(file, QString::number(kIniCeiling >> 20)),
                           kept, QStringLiteral("Remove what does not belong in it, then try again."));
    case SmallFileRead::NoPermission:
        return RefusalText(notDone, QStringLiteral("you have no permission to read the file %1").arg(file), kept,
                           QStringLiteral("Give yourself permission to read it, then try again."));
    case SmallFileRead::Folder:
        return RefusalText(notDone, QStringLiteral("%1 is a folder, not a settings file").arg(file), kept,
                           QStringLiteral("Move the folder away, then try again."));
    case SmallFileRead::NotAFile:
        return RefusalText(notDone, QStringLiteral("%1 is not a file but a device, a pipe or a socket").arg(file), kept,
                           QStringLiteral("Put the settings file in its place, then try again."));
    case SmallFileRead::LinkToNothing:
        return RefusalText(notDone,
                           QStringLiteral("%1 is a link to %2, which is not there").arg(QDir::toNativeSeparators(path), file),
                           kept, QStringLiteral("Put the file back where the link leads, or remove the link, then try again."));
    case SmallFileRead::LinkLoop:
        return RefusalText(notDone,
                           QStringLiteral("%1 is a link that leads round to itself, never to a file")
                               .arg(QDir::toNativeSeparators(path)),
                           kept, QStringLiteral("Make the link lead to the settings file, or remove it, then try again."));
    // These outcomes, and any not handled above, fall through to the generic read-failure message.
    case SmallFileRead::Read:
    case SmallFileRead::Missing:
    case SmallFileRead::Failed:
        break;
    }
    return StorageFailureMessage(notDone, StorageFault::ReadFailed, QStringLiteral("the file %1").arg(file), kept);
}

// Mendora.ini is read whole and replaced whole through the file helpers: a read that fails
// stops a change, so that no setting is lost to it; a change holds the file's lock from its read
// to its replacement, so that a change another copy of the program makes meanwhile is not lost.
class IniSettings : public Settings {
public:
    QString value(const QString& key, const QString& def, QString* failure) const override
    {
        const QString path = iniPath();
        const QString notUsed = QStringLiteral("The settings were not used");
        const QString kept = QStringLiteral("Nothing was done with the program's defaults in their place, and nothing was"
                                            " changed.");
        QByteArray text;
        const SmallFileRead read = ReadSmallFile(path, kIniCeiling, text);
        // A missing file is not a failure; every setting then takes its default.
        if (read == SmallFileRead::Missing)
            return def;
        // Any other unread outcome still returns the default, but with failure text, so a caller
        // passing a failure pointer can tell the two apart.
        if (read != SmallFileRead::Read) {
            if (failure)
                *failure = SettingsUnreadText(notUsed, read, path, kept);
            return def;
        }
        const IniSetting v = IniValue(text, key);
        // A setting that is there but gives no one text: said with what it holds.
        const auto unusable = [&](const QString& holds, const QString& todo) {
            if (failure) {
                const QString file = QDir::toNativeSeparators(FileBehindLinks(path));
                *failure = RefusalText(notUsed, QStringLiteral("the setting %1 in the file %2 ").arg(key, file) + holds, kept, todo);
            }
            return def;
        };
        // Missing keys and keys without a value give the default silently. A single text is used
        // as it is. Lists, mixed encodings and other kinds give the default with failure text.
        switch (v.kind) {
        case IniSetting::Kind::Missing:
        case IniSetting::Kind::NoValue:
            return def;
        case IniSetting::Kind::Text:
            return v.texts.front();
        case IniSetting::Kind::List:
            return unusable(QStringLiteral("is a list of texts parted by commas, not one text"),
                            QStringLiteral("Put its value in double quotes, then try again."));
        case IniSetting::Kind::MixedEncoding:
            return unusable(QStringLiteral("mixes characters in UTF-8 with bytes of another encoding, so that no one reading"
                                           " of it holds"),
                            QStringLiteral("Write it again in UTF-8, then try again."));
        case IniSetting::Kind::Other:
            break;
        }
        return unusable(QStringLiteral("holds bytes or a value of another kind, not a text"),
                        QStringLiteral("Write it as a text, then try again."));
    }
    bool setValue(const QString& key, const QString& v, QString* failure, QString* keptNote) override
    {
        const QString path = iniPath();
        const QString notDone = QStringLiteral("The settings file %1 was not written").arg(QDir::toNativeSeparators(path));
        const QString kept = QStringLiteral("The earlier settings were kept as they were, and nothing else was changed.");
        // The lock is taken before the file is read, so the read, the edit and the replacement all
        // happen under it.
        FileChangeLock lock(path);
        if (!lock.acquire()) {
            if (failure)
                *failure = StorageFailureMessage(notDone, lock.fault(), lock.failedPlace(),
                                                 QFileInfo::exists(path) ? kept : QString(), lock.errorString());
            return false;
        }
        QByteArray text;
        const SmallFileRead read = ReadSmallFile(path, kIniCeiling, text);
        // A missing file is accepted, and the setting is written into a new file built from empty
        // text.
        if (read != SmallFileRead::Read && read != SmallFileRead::Missing) {
            if (failure)
                *failure = SettingsUnreadText(notDone, read, path, kept);
            return false;
        }
        // An empty optional means the edited text would not read back as intended, so nothing is
        // written.
        const std::optional<QByteArray> changed = IniWithValue(text, key, v);
        if (!changed) {
            if (failure)
                *failure = RefusalText(notDone,
                                       QStringLiteral("the file %1 would not read back as written with the change: the"
                                                      " setting %2 would not read as the value given, or another setting"
                                                      " would read otherwise (a quote left open or a line continued before"
                                                      " each place the setting could go would take it in)")
                                           .arg(QDir::toNativeSeparators(FileBehindLinks(path)), key),
                                       kept, QStringLiteral("Close the quote or end the line in the file, then try again."));
            return false;
        }
        FileReplacement out(path, FileReplacement::Kind::Plain, FileReplacement::Access::AsEarlier);
        if (out.open() && out.write(*changed) && out.commit()) {
            // A store that lost the file's former ownership or access still counts as success; the
            // loss is reported only through keptNote.
            if (keptNote && !out.ownershipNotKept().isEmpty())
                *keptNote = QStringLiteral("The setting %1 was stored, but the settings file %2 could not stay as it was: %3.\n"
                                           "Ask an administrator to give it back as it was, if others must go on changing"
                                           " it.")
                                .arg(key, QDir::toNativeSeparators(FileBehindLinks(path)), out.ownershipNotKept());
            return true;
        }
        if (failure)
            *failure = StorageFailureMessage(notDone, out.fault(), out.failedPlace(),
                                             read == SmallFileRead::Read ? kept : QString(), out.errorString());
        return false;
    }

private:
    static QString iniPath() { return ProgramPath(QStringLiteral("Mendora.ini")); }
};

class AppLocale : public Locale {
public:
    QString shortDateFormat(QString* failure) const override
    {
        Settings* s = services().settings;
        // With no Settings installed the format is dd/MM/yyyy, and a missing or empty setting
        // gives the same default.
        return s ? s->value(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), failure)
                 : QStringLiteral("dd/MM/yyyy");
    }
    bool setShortDateFormat(const QString& format, QString* failure, QString* kept) override
    {
        // With no Settings installed the change is reported as done, though nothing is stored.
        return !services().settings || services().settings->setValue(QStringLiteral("Locale/ShortDate"), format, failure, kept);
    }
};

class QtNetwork : public Network {
public:
    bool isConnected() const override
    {
        // When no reachability backend loads, the network is assumed to be connected.
        if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance())
            return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
        return true;
    }
    void get(const QString& url, int timeoutMs, QObject* context, std::function<void(const HttpResult&)> done) override
    {
        // A new manager for each request, parented to `context`; the manager and the reply are
        // released after the reply finishes.
        auto* nam = new QNetworkAccessManager(context);
        QNetworkRequest req{QUrl(url)};
        req.setTransferTimeout(timeoutMs);
        QNetworkReply* reply = nam->get(req);
        // Connected with `context` as the receiver, so `done` never runs once `context` is
        // destroyed.
        QObject::connect(reply, &QNetworkReply::finished, context, [reply, nam, done]() {
            HttpResult r;
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.timedOut = reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
            // A status of 0 means the reply carried no HTTP status, and such a reply counts as ok
            // when there was no error.
            r.ok = reply->error() == QNetworkReply::NoError && (r.status == 0 || (r.status >= 200 && r.status < 300));
            r.body = reply->isOpen() ? reply->readAll() : QByteArray();
            r.error = reply->errorString();
            reply->deleteLater();
            nam->deleteLater();
            // deleteLater only schedules the deletion, so the reply and the manager stay valid
            // while `done` runs.
            done(r);
        });
    }
};

class QtRunningProgram : public RunningProgram {
public:
    QtRunningProgram(QProcess* p, QObject* parent) : RunningProgram(parent), m_process(p)
    {
        // The process becomes a child of this object and is destroyed with it.
        p->setParent(this);
        connect(p, &QProcess::finished, this, [this](int code, QProcess::ExitStatus st) {
            // A crash reports -1, the same code as a failed start.
            Q_EMIT finished(st == QProcess::NormalExit ? code : -1);
        });
        connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
            // Only a failed start reports here, because no finished signal follows a process that
            // never ran.
            if (e == QProcess::FailedToStart) Q_EMIT finished(-1);
        });
    }
    bool isRunning() const override { return m_process->state() != QProcess::NotRunning; }
    void kill() override { m_process->kill(); }
private:
    QProcess* m_process;
};

class QtPrograms : public Programs {
public:
    RunningProgram* start(const QString& program, const QStringList& args, const QString& folder, QObject* parent) override
    {
        auto* p = new QProcess;
        p->setProgram(program);
        p->setArguments(args);
        if (!folder.isEmpty()) p->setWorkingDirectory(folder);
        auto* rp = new QtRunningProgram(p, parent);
        p->start();
        // Blocks for up to 10 seconds; deleting rp on failure also deletes its child process.
        if (!p->waitForStarted(10000)) {
            delete rp;
            return nullptr;
        }
        return rp;
    }
    int runAndWait(const QString& program, const QStringList& args, const QString& folder) override
    {
        QProcess p;
        p.setProgram(program);
        p.setArguments(args);
        if (!folder.isEmpty()) p.setWorkingDirectory(folder);
        p.start();
        if (!p.waitForStarted(10000)) return -1;
        // Waits with no time limit, blocking the calling thread until the program ends.
        p.waitForFinished(-1);
        // -1 covers both a failed start and a crash, so a program that exits normally with -1
        // cannot be told from them.
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

// The fallback clock for Now when no clock is installed.
SystemClock& systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace

void SaySettingUnused(const QString& failure) { ShowMessage(failure, kSettingUnusedTitle, MsgIcon::Critical); }

// Returns the default when no Settings is installed. When the setting cannot be used, the failure
// is shown and the caller gets an empty optional.
std::optional<QString> SettingToUse(const QString& key, const QString& defaultValue)
{
    const Settings* settings = services().settings;
    if (!settings)
        return defaultValue;
    QString failure;
    const QString v = settings->value(key, defaultValue, &failure);
    if (!failure.isEmpty()) {
        SaySettingUnused(failure);
        return std::nullopt;
    }
    return v;
}

std::optional<QString> ShortDateFormatToUse()
{
    const Locale* locale = services().locale;
    if (!locale)
        return QStringLiteral("dd/MM/yyyy");
    QString failure;
    const QString format = locale->shortDateFormat(&failure);
    if (!failure.isEmpty()) {
        SaySettingUnused(failure);
        return std::nullopt;
    }
    return format;
}

// An installed clock takes precedence over the system clock.
QDateTime Now() { return services().clock ? services().clock->now() : systemClock().now(); }

QDate Today() { return Now().date(); }

// Fills the clock, settings, locale, network and programs slots with static objects that live
// until the program ends; the messages slot is not touched here. Calling this again installs the
// same objects.
void installCoreServices()
{
    static IniSettings settings;
    static AppLocale locale;
    static QtNetwork network;
    static QtPrograms programs;
    Services& s = services();
    s.clock = &systemClock();
    s.settings = &settings;
    s.locale = &locale;
    s.network = &network;
    s.programs = &programs;
}

} // namespace mendora
