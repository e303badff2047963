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
    static Services s;
    return s;
}

MsgAnswer ShowMessage(const QString& text, const QString& title, MsgIcon icon, MsgButtons buttons)
{
    Messages* m = services().messages;
    if (!m)
        return buttons == MsgButtons::YesNo || buttons == MsgButtons::YesNoCancel || buttons == MsgButtons::YesNoDefaultNo
                   ? MsgAnswer::No
                   : MsgAnswer::Ok;
    return m->show(text, title, icon, buttons);
}

QString FailureText(const DbError& failure, const QString& what)
{
    if (failure.fault() != StorageFault::None)
        return StorageFailureMessage(what, failure.fault(), WorkingDatabasePlace(), QString(), failure.reason());
    if (!failure.showable())
        return StorageFailureMessage(what, StorageFault::None, WorkingDatabasePlace(), QString(), failure.reason());
    const QString lead = what.trimmed();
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
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }
};

// Mendora.ini is read whole and replaced whole through the file helpers: a read that fails
// stops a change, so that no setting is lost to it.
class IniSettings : public Settings {
public:
    QVariant value(const QString& key, const QVariant& def, QString* failure) const override
    {
        const QString path = iniPath();
        if (!QFileInfo::exists(path))
            return def;
        const std::optional<QByteArray> text = ReadSmallFile(path, kIniCeiling);
        if (!text) {
            if (failure)
                *failure = StorageFailureMessage(QStringLiteral("The settings were not used"), StorageFault::ReadFailed,
                                                 QStringLiteral("the file %1").arg(QDir::toNativeSeparators(FileBehindLinks(path))),
                                                 QStringLiteral("Nothing was done with the program's defaults in their place,"
                                                                " and nothing was changed."));
            return def;
        }
        const QVariant v = IniValue(*text, key);
        return v.isValid() ? v : def;
    }
    bool setValue(const QString& key, const QVariant& v, QString* failure) override
    {
        const QString path = iniPath();
        const QString notDone = QStringLiteral("The settings file %1 was not written").arg(QDir::toNativeSeparators(path));
        const QString kept = QStringLiteral("The earlier settings were kept as they were, and nothing else was changed.");
        const bool earlier = QFileInfo::exists(path);
        std::optional<QByteArray> text = QByteArray();
        if (earlier)
            text = ReadSmallFile(path, kIniCeiling);
        if (!text) {
            if (failure)
                *failure = StorageFailureMessage(notDone, StorageFault::ReadFailed,
                                                 QStringLiteral("the file %1").arg(QDir::toNativeSeparators(FileBehindLinks(path))),
                                                 kept);
            return false;
        }
        FileReplacement out(path);
        const QByteArray written = IniWithValue(*text, key, v);
        if (out.open() && out.write(written) && out.commit())
            return true;
        if (failure)
            *failure = StorageFailureMessage(notDone, out.fault(), out.failedPlace(), earlier ? kept : QString(), out.errorString());
        return false;
    }

private:
    // Larger than any settings file: a file past it is not read whole into memory.
    static constexpr qint64 kIniCeiling = 4 << 20;
    static QString iniPath() { return ProgramPath(QStringLiteral("Mendora.ini")); }
};

class AppLocale : public Locale {
public:
    QString shortDateFormat(QString* failure) const override
    {
        Settings* s = services().settings;
        return s ? s->value(QStringLiteral("Locale/ShortDate"), QStringLiteral("dd/MM/yyyy"), failure).toString()
                 : QStringLiteral("dd/MM/yyyy");
    }
    bool setShortDateFormat(const QString& format, QString* failure) override
    {
        return !services().settings || services().settings->setValue(QStringLiteral("Locale/ShortDate"), format, failure);
    }
};

class QtNetwork : public Network {
public:
    bool isConnected() const override
    {
        if (QNetworkInformation::loadDefaultBackend() && QNetworkInformation::instance())
            return QNetworkInformation::instance()->reachability() != QNetworkInformation::Reachability::Disconnected;
        return true;
    }
    void get(const QString& url, int timeoutMs, QObject* context, std::function<void(const HttpResult&)> done) override
    {
        auto* nam = new QNetworkAccessManager(context);
        QNetworkRequest req{QUrl(url)};
        req.setTransferTimeout(timeoutMs);
        QNetworkReply* reply = nam->get(req);
        QObject::connect(reply, &QNetworkReply::finished, context, [reply, nam, done]() {
            HttpResult r;
            r.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            r.timedOut = reply->error() == QNetworkReply::OperationCanceledError || reply->error() == QNetworkReply::TimeoutError;
            r.ok = reply->error() == QNetworkReply::NoError && (r.status == 0 || (r.status >= 200 && r.status < 300));
            r.body = reply->isOpen() ? reply->readAll() : QByteArray();
            r.error = reply->errorString();
            reply->deleteLater();
            nam->deleteLater();
            done(r);
        });
    }
};

class QtRunningProgram : public RunningProgram {
public:
    QtRunningProgram(QProcess* p, QObject* parent) : RunningProgram(parent), m_process(p)
    {
        p->setParent(this);
        connect(p, &QProcess::finished, this, [this](int code, QProcess::ExitStatus st) {
            Q_EMIT finished(st == QProcess::NormalExit ? code : -1);
        });
        connect(p, &QProcess::errorOccurred, this, [this](QProcess::ProcessError e) {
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
        p.waitForFinished(-1);
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    }
};

SystemClock& systemClock()
{
    static SystemClock clock;
    return clock;
}

} // namespace

QDateTime Now() { return services().clock ? services().clock->now() : systemClock().now(); }

QDate Today() { return Now().date(); }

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
