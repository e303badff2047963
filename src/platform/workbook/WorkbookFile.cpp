/*
 * Reads a workbook file through an unbuffered QFile whose size is taken once at open. The first
 * read that fails is kept in m_failure and reported to the meter, and from then on every seek and
 * read refuses. ReadFailure builds that error, and TakeReadFailure copies a failure the meter
 * recorded into a caller's error.
 */
#include "platform/workbook/WorkbookFile.h"
#include "platform/TextFile.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace mendora {

WorkbookFile::WorkbookFile(WorkMeter* meter) : m_reads(CurrentFileReads()), m_meter(meter) {}

bool WorkbookFile::open(const QString& path, WorkbookError& error)
{
    m_file.setFileName(path);
    // Read in the readers' own buffers: nothing is buffered twice.
    if (!m_file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        error = WorkbookError::make(WorkbookError::Kind::NotFound, QStringLiteral("cannot open %1: %2").arg(path, m_file.errorString()),
                                    QStringLiteral("the system refused to read it (%1)").arg(m_file.errorString()));
        return false;
    }
    m_size = m_file.size();
    return true;
}

bool WorkbookFile::seek(qint64 offset)
{
    // The end itself (offset == m_size) is a valid place to seek; a stored failure refuses every
    // seek.
    return !m_failure && offset >= 0 && offset <= m_size && m_file.seek(offset);
}

qint64 WorkbookFile::read(char* out, qint64 bytes)
{
    if (m_failure)
        return -1;
    qint64 done = 0;
    // Short reads are repeated until `bytes` are in or a read returns 0 at end of file, so fewer
    // than asked means the file ended.
    while (done < bytes) {
        // Cleared so a nonzero errno after a failed read belongs to that read; otherwise the
        // file's own errorString is used.
        errno = 0;
        const qint64 n = m_reads.read(m_file, out + done, bytes - done);
        if (n < 0) {
            const int error = errno;
            m_failure = ReadFailure(error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : m_file.errorString());
            if (m_meter)
                m_meter->refuseRead(m_failure);
            return -1;
        }
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

qint64 WorkbookFile::skip(qint64 bytes)
{
    // Never moves past the end: size 100, at 90, skip 50 moves 10 and returns 10.
    const qint64 moved = std::clamp<qint64>(bytes, 0, m_size - pos());
    return seek(pos() + moved) ? moved : -1;
}

QByteArray WorkbookFile::readAt(qint64 offset, qint64 bytes)
{
    if (bytes < 0 || !seek(offset))
        return {};
    // Sized to what lies past offset: size 100, offset 90, 50 asked gives 10 bytes.
    QByteArray out(qsizetype(std::min(bytes, m_size - offset)), Qt::Uninitialized);
    const qint64 n = read(out.data(), out.size());
    // A failed read (-1) leaves the array empty.
    out.truncate(qsizetype(std::max<qint64>(n, 0)));
    return out;
}

WorkbookError ReadFailure(const QString& why)
{
    return WorkbookError::make(WorkbookError::Kind::NotFound, QStringLiteral("a read of the file failed: %1").arg(why),
                               QStringLiteral("the file could not be read (the disk may be failing, or the file was"
                                              " moved or damaged: %1)")
                                   .arg(why));
}

void TakeReadFailure(const WorkMeter* meter, WorkbookError& error)
{
    if (meter && meter->readFailed())
        error = meter->error();
}

} // namespace mendora
