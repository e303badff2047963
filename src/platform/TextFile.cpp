/*
 * Reads and writes text files byte by byte in Windows-1252. LineBytesReader pulls blocks through
 * the swappable FileReads layer into a buffer that grows as needed, and hands out each line as a
 * view into that buffer. LineReader decodes those lines and counts them. ReadBlocks drives
 * CountLines and ReadSmallFile. LineWriter encodes text and writes it through a FileLayer into a
 * FileReplacement, keeping the first failure; open, then writes, then close must come in that
 * order, and only a close with no failure commits the new file.
 */
#include "platform/TextFile.h"
#include "platform/Files.h"

#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace mendora {

// Characters for bytes 0x80 to 0x9F, indexed by byte minus 0x80; encoding searches the table in
// order.
static const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString DecodeCp1252(QByteArrayView bytes)
{
    QString out;
    // Each byte makes one character, so the size is fixed in advance. For example, 0x41 becomes
    // U+0041 and 0x85 becomes kCp1252High[5].
    out.resize(bytes.size());
    QChar* p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(bytes[i]);
        p[i] = (c >= 0x80 && c < 0xA0) ? QChar(kCp1252High[c - 0x80]) : QChar(c);
    }
    return out;
}

// Writes the Windows-1252 bytes of text to out, one byte a character.
void EncodeCp1252Into(QStringView text, char* out)
{
    for (QChar ch : text) {
        const char16_t u = ch.unicode();
        // These code points are their own byte. Any other character is looked up in the table, and
        // one not found there is written as '?'.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = static_cast<char>(u);
            continue;
        }
        char b = '?';
        for (int k = 0; k < 32; ++k)
            if (kCp1252High[k] == u) { b = static_cast<char>(0x80 + k); break; }
        *out++ = b;
    }
}

QByteArray EncodeCp1252(QStringView text)
{
    // One byte per UTF-16 unit, so a surrogate pair is written as two '?'.
    QByteArray out(text.size(), Qt::Uninitialized);
    EncodeCp1252Into(text, out.data());
    return out;
}

namespace {
FileReads g_realReads;
FileReads* g_reads = &g_realReads;

QString ReadError(const QFile& file, int error)
{
    // A nonzero errno gives the system's text; otherwise QFile's own message is used.
    return error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : file.errorString();
}
} // namespace

FileReads* InstallFileReads(FileReads* reads)
{
    FileReads* before = g_reads;
    // nullptr puts back the real layer. The previous layer is returned so that the caller can
    // restore it.
    g_reads = reads ? reads : &g_realReads;
    return before;
}

FileReads& CurrentFileReads() { return *g_reads; }

// The layer is bound at construction, so a later InstallFileReads does not affect a reader that
// already exists. The buffer is at least 16 bytes.
LineBytesReader::LineBytesReader(const QString& path, qsizetype blockSize)
    : m_file(path), m_reads(CurrentFileReads()), m_buffer(size_t(qMax<qsizetype>(blockSize, 16)))
{
}

bool LineBytesReader::open(QString* error)
{
    if (!m_reads.open(m_file)) {
        if (error) *error = m_file.errorString();
        return false;
    }
    return true;
}

LineRead LineBytesReader::next(std::string_view& line)
{
    for (;;) {
        const char* data = m_buffer.data();
        // Only the unconsumed bytes, from m_begin to m_end, are searched.
        if (const void* lf = std::memchr(data + m_begin, '\n', m_end - m_begin)) {
            const size_t at = size_t(static_cast<const char*>(lf) - data);
            size_t end = at;
            // A CR is dropped only when it comes right before the LF and belongs to this line; a
            // lone CR stays in the line.
            if (end > m_begin && data[end - 1] == '\r')
                --end;
            line = std::string_view(data + m_begin, end - m_begin);
            m_lineAt = m_bufferAt + qint64(m_begin);
            m_begin = at + 1;
            return LineRead::Line;
        }
        // The error is checked only after the scan, so lines already buffered are handed out
        // before Failed is returned.
        if (!m_error.isEmpty())
            return LineRead::Failed;
        if (m_atEnd) {
            if (m_begin == m_end)
                return LineRead::End;
            line = std::string_view(data + m_begin, m_end - m_begin);   // the last line, without a line end
            m_lineAt = m_bufferAt + qint64(m_begin);
            m_begin = m_end;
            return LineRead::Line;
        }
        // Keep the unfinished line, make room and read on.
        if (m_begin > 0) {
            std::memmove(m_buffer.data(), data + m_begin, m_end - m_begin);
            m_bufferAt += qint64(m_begin);
            m_end -= m_begin;
            m_begin = 0;
        }
        // A line that fills the buffer doubles it, so a line has no length limit. For example, a
        // 40-byte line with a 16-byte buffer grows it to 32, then 64.
        if (m_end == m_buffer.size())
            m_buffer.resize(m_buffer.size() * 2);
        // Reset so that a failure that sets no errno falls back to QFile's message.
        errno = 0;
        const qint64 n = m_reads.read(m_file, m_buffer.data() + m_end, qint64(m_buffer.size() - m_end));
        if (n < 0) {
            // The unfinished line is not a last line: what follows it could not be read.
            m_error = ReadError(m_file, errno);
            return LineRead::Failed;
        }
        // The end is only marked here; the next pass of the loop returns the last line or End.
        if (n == 0)
            m_atEnd = true;
        else
            m_end += size_t(n);
    }
}

bool LineBytesReader::seek(qint64 offset)
{
    // A line of the block held is taken from it; else the block is read from there.
    if (m_error.isEmpty() && offset >= m_bufferAt && offset <= m_bufferAt + qint64(m_end)) {
        m_begin = size_t(offset - m_bufferAt);
        return true;
    }
    if (!m_file.seek(offset)) {
        m_error = m_file.errorString();
        return false;
    }
    // Starts from an empty buffer at the new offset, with the error and end state cleared.
    m_error.clear();
    m_atEnd = false;
    m_bufferAt = offset;
    m_begin = m_end = 0;
    return true;
}

LineReader::LineReader(const QString& path) : m_bytes(path) {}

bool LineReader::open(QString* error) { return m_bytes.open(error); }

LineRead LineReader::next(QString& line)
{
    std::string_view bytes;
    const LineRead got = m_bytes.next(bytes);
    if (got == LineRead::Line) {
        line = DecodeCp1252(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
        // Counts the lines handed out, so lineNumber is 1 after the first line.
        ++m_line;
    }
    return got;
}

namespace {

// Reads a file to its end in blocks through the reads' layer, handing each block to `take`, which
// may stop the reading (false); false with `error` when the file cannot be opened or read, or
// `take` stopped it. `openError` is the system's error of an open that failed, else 0.
bool ReadBlocks(const QString& path, const std::function<bool(const char*, qint64)>& take, QString* error,
                int* openError = nullptr)
{
    QFile f(path);
    FileReads& reads = CurrentFileReads();
    errno = 0;
    const bool opened = reads.open(f);
    if (openError) *openError = opened ? 0 : errno;
    if (!opened) {
        if (error) *error = f.errorString();
        return false;
    }
    std::vector<char> block(kFileBlock);
    for (;;) {
        errno = 0;
        const qint64 n = reads.read(f, block.data(), qint64(block.size()));
        if (n < 0) {
            if (error) *error = ReadError(f, errno);
            return false;
        }
        // take is called only with n > 0, which is what lets CountLines read data[n - 1].
        if (n == 0)
            return true;
        if (!take(block.data(), n))
            return false;
    }
}

} // namespace

std::optional<qint64> CountLines(const QString& path, QString* error)
{
    qint64 lines = 0;
    // Starting at '\n' makes an empty file count 0, and a last line without an LF adds one. For
    // example, "a\nb" has one LF and a last byte of 'b', which gives 2.
    char last = '\n';
    const bool read = ReadBlocks(
        path,
        [&](const char* data, qint64 n) {
            lines += std::count(data, data + n, '\n');
            last = data[n - 1];
            return true;
        },
        error);
    if (!read)
        return std::nullopt;
    if (last != '\n')
        ++lines;
    return lines;
}

SmallFileRead ReadSmallFile(const QString& path, qint64 ceiling, QByteArray& bytes, QString* error)
{
    bytes.clear();
    const QFileInfo info(path);
    // exists() follows links, so a dangling or looping link reads as missing. isSymLink separates
    // those cases, and stat's ELOOP tells a loop from a missing target.
    if (!info.exists()) {
        if (!info.isSymLink())
            return SmallFileRead::Missing;
        struct stat st;
        return ::stat(QFile::encodeName(path).constData(), &st) != 0 && errno == ELOOP ? SmallFileRead::LinkLoop
                                                                                      : SmallFileRead::LinkToNothing;
    }
    if (info.isDir())
        return SmallFileRead::Folder;
    // A reader would wait on a pipe, or read a device without end.
    if (!IsRegularFile(path))
        return SmallFileRead::NotAFile;
    // Checked again while reading, since the file may grow after this check.
    if (info.size() > ceiling)
        return SmallFileRead::TooLarge;
    bool tooLarge = false;
    int openError = 0;
    const bool read = ReadBlocks(
        path,
        [&](const char* data, qint64 n) {
            // For example, with a ceiling of 100, 96 bytes held and an 8-byte block, 104 exceeds
            // 100 and the read stops.
            tooLarge = bytes.size() + n > ceiling;   // it grew since it was looked at
            if (!tooLarge)
                bytes.append(data, n);
            return !tooLarge;
        },
        error, &openError);
    if (read)
        return SmallFileRead::Read;
    // Partial bytes are dropped, so any result but Read leaves bytes empty.
    bytes.clear();
    if (tooLarge)
        return SmallFileRead::TooLarge;
    // openError is 0 when the open succeeded, so read failures come out as Failed.
    return openError == EACCES || openError == EPERM ? SmallFileRead::NoPermission : SmallFileRead::Failed;
}

QStringList ReadAllLines(const QString& path, bool* ok)
{
    QStringList lines;
    LineReader r(path);
    // Starting at Failed makes a failed open report ok false.
    LineRead got = LineRead::Failed;
    if (r.open()) {
        QString line;
        while ((got = r.next(line)) == LineRead::Line)
            lines.append(line);
    }
    // A read that fails partway still returns the lines read before it, but with ok false.
    if (ok) *ok = got == LineRead::End;
    return lines;
}

LineWriter::LineWriter(const QString& path) : m_path(path), m_whole(path), m_layer(&CurrentFileLayer()) {}

void LineWriter::failed(int error)
{
    m_ok = false;
    // Only the first failure's reason is kept. Every failure abandons the replacement, so the
    // earlier file stays.
    if (m_error.isEmpty()) {
        m_error = error != 0 ? QString::fromLocal8Bit(std::strerror(error)) : m_whole.file().errorString();
        m_fault = StorageFaultOfErrno(error, m_error);
    }
    m_whole.abandon();
}

// The replacement's own failure, kept as this writer's; false.
bool LineWriter::takeFailure()
{
    // A failure this writer already recorded keeps its own reason; otherwise the replacement's
    // reason and fault are taken.
    if (m_ok || m_error.isEmpty()) {
        m_error = m_whole.errorString();
        m_fault = m_whole.fault();
    }
    m_ok = false;
    return false;
}

bool LineWriter::open(QString* error)
{
    if (!m_whole.open()) {
        takeFailure();
        if (error) *error = m_error;
        return false;
    }
    return true;
}

bool LineWriter::put(const char* data, qint64 size)
{
    errno = 0;
    // Once a write has failed, further writes are skipped. A short write counts as a failure.
    if (m_ok && m_layer->write(m_whole.file(), data, size) != size)
        failed(errno);
    return m_ok;
}

bool LineWriter::write(QStringView line)
{
    // One byte per character, plus the CR and LF.
    QByteArray b(line.size() + 2, Qt::Uninitialized);
    EncodeCp1252Into(line, b.data());
    b[line.size()] = '\r';
    b[line.size() + 1] = '\n';
    return put(b.constData(), b.size());
}

bool LineWriter::writeBytes(QByteArrayView cp1252Line)
{
    // The CRLF is written only if the line itself went in.
    if (put(cp1252Line.data(), cp1252Line.size()))
        put("\r\n", 2);
    return m_ok;
}

bool LineWriter::writeRawBytes(QByteArrayView cp1252) { return put(cp1252.data(), cp1252.size()); }

bool LineWriter::writeRaw(QStringView text)
{
    const QByteArray b = EncodeCp1252(text);
    return put(b.constData(), b.size());
}

bool LineWriter::flush(QString* error)
{
    if (m_ok && m_whole.file().isOpen()) {
        errno = 0;
        if (!m_layer->flush(m_whole.file()))
            failed(errno);
    }
    if (!m_ok && error) *error = m_error;
    return m_ok;
}

bool LineWriter::close(QString* error)
{
    // The earlier file is replaced only when every step succeeded; otherwise the replacement is
    // abandoned.
    if (!m_ok)
        m_whole.abandon();
    else if (!m_whole.commit())
        takeFailure();
    if (!m_ok && error) *error = m_error;
    return m_ok;
}

bool WriteAllLines(const QString& path, const QStringList& lines, QString* error)
{
    LineWriter w(path);
    if (!w.open(error)) return false;
    // The write results are not checked here: a failure clears m_ok, so close abandons the file
    // and reports the error.
    for (const QString& l : lines) w.write(l);
    return w.close(error);
}

} // namespace mendora
