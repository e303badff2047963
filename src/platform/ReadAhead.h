#pragma once
// A read run on a second connection to the database file, on a thread of its own, while the
// caller goes on with its own connection: a read over a whole large challan then costs no wait
// beside the reads the window must make one after another.
#include "platform/Database.h"

#include <QString>
#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <utility>

namespace mendora {

// Runs `read` on a thread of its own, on a read-only connection of its own to the database file at
// `path`. The result is nothing when the file cannot be opened or the read fails: the caller reads
// again on its own connection, which reports what fails there.
template <class T>
std::future<std::optional<T>> ReadBeside(const QString& path, std::function<T(Database&)> read)
{
    return std::async(std::launch::async, [path, read = std::move(read)]() -> std::optional<T> {
        try {
            Database reader;
            if (!reader.openForReading(path))
                return std::nullopt;
            return read(reader);
        } catch (const DbError&) {
            return std::nullopt;
        }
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
    // Should `here` throw, the future waits for the thread as it goes.
    std::future<std::optional<B>> other = ReadBeside<B>(db.path(), std::move(beside));
    A mine = here(db);
    std::optional<B> theirs = other.get();
    if (!theirs || !(db.dataStamp() == stamp))
        return std::nullopt;
    return std::pair<A, B>{std::move(mine), std::move(*theirs)};
}

template <class T>
class ReadAhead {
public:
    using Read = std::function<T(Database&)>;

    ReadAhead() = default;
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;
    ~ReadAhead() { drop(); }

    // Starts `read` for the request `key`, in place of a read not taken. Nothing starts when a
    // second connection would not read what `db` reads (see Database::readableBeside).
    void start(Database& db, const QString& key, Read read)
    {
        drop();
        if (!db.readableBeside())
            return;
        m_stamp = db.dataStamp();
        if (!m_stamp.read)
            return;
        m_key = key;
        m_result = ReadBeside<T>(db.path(), std::move(read));
    }

    // Whether no read is under way: none was started, it was taken, or it has finished.
    bool idle() const
    {
        return !m_result.valid() || m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }

    // The result of the read started for `key`, when it went through and the data cannot have
    // changed since it started; otherwise nothing, and the caller reads on its own connection.
    std::optional<T> take(Database& db, const QString& key)
    {
        if (!m_result.valid())
            return std::nullopt;
        std::optional<T> result = m_result.get();
        if (!result || key != m_key || !(db.dataStamp() == m_stamp))
            return std::nullopt;
        return result;
    }

private:
    void drop()
    {
        if (m_result.valid())
            m_result.wait();
        m_result = {};
    }

    QString m_key;
    Database::DataStamp m_stamp;
    std::future<std::optional<T>> m_result;
};

} // namespace mendora
