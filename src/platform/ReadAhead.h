#pragma once
// A read run on a second connection to the database file, on a thread of its own, while the
// caller goes on with its own connection: a read over a whole large challan then costs no wait
// beside the reads the window must make one after another.
#include "platform/Background.h"
#include "platform/Database.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QScopeGuard>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace mendora {

// Asks a read on another thread to stop. Every connection the read opens for it (ReadBeside)
// watches the flag: the statement running when it is set fails, and so does every later one.
using ReadStop = std::shared_ptr<std::atomic<bool>>;

inline thread_local ReadStop t_readStop;

// While it lives, `stop` is the stop of the read running on this thread: the reads that read
// starts beside it (ReadBeside) stop with it.
class ReadStopScope {
public:
    explicit ReadStopScope(ReadStop stop) : m_previous(std::exchange(t_readStop, std::move(stop))) {}
    ~ReadStopScope() { t_readStop = std::move(m_previous); }
    ReadStopScope(const ReadStopScope&) = delete;
    ReadStopScope& operator=(const ReadStopScope&) = delete;
    static ReadStop current() { return t_readStop; }

private:
    ReadStop m_previous;
};

// Runs `read` on a read-only connection of its own to the database file at `path`, on the
// calling thread. The result is nothing when the file cannot be opened, the read fails or it was
// stopped: the caller reads again on its own connection, which reports what fails there.
template <class T>
std::optional<T> ReadOnOwnConnection(const QString& path, const std::function<T(Database&)>& read, const ReadStop& stop)
{
    try {
        Database reader;
        if (!reader.openForReading(path))
            return std::nullopt;
        if (stop) {
            reader.failOnceSet(stop.get());
            if (stop->load())
                return std::nullopt;
        }
        ReadStopScope scope(stop);
        return read(reader);
    } catch (const DbError&) {
        return std::nullopt;
    }
}

// Runs `read` on a thread of its own, on a read-only connection of its own to the database file at
// `path` (ReadOnOwnConnection). Started within a read that can be stopped, it stops with it.
template <class T>
BackgroundWork<std::optional<T>> ReadBeside(const QString& path, std::function<T(Database&)> read)
{
    return RunInBackground<std::optional<T>>(
        [path, read = std::move(read), stop = ReadStopScope::current()](QPromise<void>&) {
            return ReadOnOwnConnection<T>(path, read, stop);
        });
}

// Runs `here` on `db` while `beside` runs on a connection of its own (ReadBeside): both results,
// when `db` is a file that another connection reads as it does, the read beside went through and
// the data did not change while they ran; otherwise nothing, and the caller reads in one pass.
template <class A, class B>
std::optional<std::pair<A, B>> ReadHereAndBeside(Database& db, const std::function<A(Database&)>& here,
                                                 std::function<B(Database&)> beside)
{
    const Database::DataStamp stamp = db.dataStamp();
    if (!db.readableBeside() || !stamp.read)
        return std::nullopt;
    BackgroundWork<std::optional<B>> other = ReadBeside<B>(db.path(), std::move(beside));
    // Should `here` throw, the read beside (which may use what the caller holds) ends first.
    auto waitForOther = qScopeGuard([&other] { other.wait(); });
    A mine = here(db);
    std::optional<B> theirs = other.take().value_or(std::nullopt);
    if (!theirs || !(db.dataStamp() == stamp))
        return std::nullopt;
    return std::pair<A, B>{std::move(mine), std::move(*theirs)};
}

// One read at a time, started ahead of the moment its result is needed, in the background
// (RunInBackground). A read dropped, or started over, is
// stopped and its result thrown away when it comes: dropping never waits for it.
template <class T>
class ReadAhead {
public:
    using Read = std::function<T(Database&)>;

    // `ended`, when given, runs on the thread that started the read once the read has ended
    // (through or not), unless it was taken or dropped before.
    explicit ReadAhead(std::function<void()> ended = {}) : m_ended(std::move(ended)) {}
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead() { drop(); }

    // Starts `read` for the request `key`, in place of a read not taken; true when it started.
    // Nothing starts when a second connection would not read what `db` reads (see
    // Database::readableBeside).
    bool start(Database& db, const QString& key, Read read)
    {
        drop();
        if (!db.readableBeside())
            return false;
        m_stamp = db.dataStamp();
        if (!m_stamp.read)
            return false;
        m_key = key;
        m_stop = std::make_shared<std::atomic<bool>>(false);
        m_result = RunInBackground<std::optional<T>>(
            [path = db.path(), read = std::move(read), stop = m_stop](QPromise<void>&) {
                return ReadOnOwnConnection<T>(path, read, stop);
            });
        m_started = true;
        if (m_ended) {
            m_watcher = std::make_unique<QFutureWatcher<void>>();
            QObject::connect(m_watcher.get(), &QFutureWatcherBase::finished, m_watcher.get(), [this] {
                if (m_started && m_result.isFinished())
                    m_ended();
            });
            m_watcher->setFuture(m_result.future());
        }
        return true;
    }

    // The result of the read started for `key`, when it went through and the data cannot have
    // changed since it started; otherwise nothing, and the caller reads on its own connection.
    // A read for `key` still under way is waited for, since the caller needs its result now; one
    // for another key is dropped.
    std::optional<T> take(Database& db, const QString& key)
    {
        if (!m_started)
            return std::nullopt;
        if (key != m_key) {
            drop();
            return std::nullopt;
        }
        m_started = false;
        m_stop.reset();
        std::optional<T> got = std::exchange(m_result, {}).take().value_or(std::nullopt);
        if (!got || !(db.dataStamp() == m_stamp))
            return std::nullopt;
        return got;
    }

    // Stops the read under way, if any, without waiting for it.
    void drop()
    {
        if (m_stop)
            m_stop->store(true);
        if (m_started)
            m_result.cancel();
        m_stop.reset();
        m_started = false;
        // The watcher lets go of the read's future, and of the end the read told it, apart from
        // that end: the sanitizer then sees Qt's use of them ordered with it. Once the end is
        // seen it may go later (`ended` may be what drops the read, from the watcher's signal).
        const BackgroundWork<std::optional<T>> dropped = std::exchange(m_result, {});
        dropped.apartFromItsEnd([this](bool ended) {
            if (!m_watcher)
                return;
            m_watcher->disconnect();
            if (ended)
                m_watcher.release()->deleteLater();
            else
                m_watcher.reset();
        });
    }

private:
    std::function<void()> m_ended;
    QString m_key;
    Database::DataStamp m_stamp;
    ReadStop m_stop;
    bool m_started = false;   // a read started, neither taken nor dropped
    BackgroundWork<std::optional<T>> m_result;
    std::unique_ptr<QFutureWatcher<void>> m_watcher;   // of the last read started, when its end is told
};

} // namespace mendora
