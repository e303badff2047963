#pragma once
// Statement files: read byte-exact (CRLF or LF) and written as Windows-1252 with CRLF.
#include "platform/Files.h"
#include "platform/StorageFailure.h"
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace mendora {

QString DecodeCp1252(QByteArrayView bytes);
QByteArray EncodeCp1252(QStringView text);   // characters outside the code page become '?'
void EncodeCp1252Into(QStringView text, char* out);   // the same into text.size() bytes at out

// The layer the reads of text files pass through to the disk: the real one reads; a test puts in
// one that fails as a failing disk does (-1 with errno set).
class FileReads {
public:
    virtual ~FileReads() = default;
    // Opens a file for reading: false with errno set.
    virtual bool open(QFile& file) { return file.open(QIODevice::ReadOnly); }
    virtual qint64 read(QFile& file, char* data, qint64 size) { return file.read(data, size); }
};
// Puts `reads` under every text file read from now on (nullptr: the real one); returns the one it
// replaces.
FileReads* InstallFileReads(FileReads* reads);
FileReads& CurrentFileReads();

// What a reader's next() gives: a line, the end of the file, or a read that failed (never the end:
// what was read before it is not the whole file).
enum class LineRead { Line, End, Failed };

// The lines of a file as bytes, read in large blocks: every line end, a last line without one; a
// CR before the LF dropped, a lone CR kept. A line stays valid until the next call.
class LineBytesReader {
public:
    explicit LineBytesReader(const QString& path, qsizetype blockSize = kFileBlock);
    bool open(QString* error = nullptr);
    LineRead next(std::string_view& line);
    // Where in the file the line next() gave last starts.
    qint64 lineStart() const { return m_lineAt; }
    // Reads on from `offset` (where a line starts); false, with the reason kept, when the file
    // cannot be read from there.
    bool seek(qint64 offset);
    // After a failed read: the system's reason.
    QString errorString() const { return m_error; }
private:
    QFile m_file;
    FileReads& m_reads;
    std::vector<char> m_buffer;
    qint64 m_bufferAt = 0;   // where in the file the buffer's first byte is
    qint64 m_lineAt = 0;
    size_t m_begin = 0, m_end = 0;
    bool m_atEnd = false;
    QString m_error;
};

// The same lines as text (Windows-1252).
class LineReader {
public:
    explicit LineReader(const QString& path);
    bool open(QString* error = nullptr);
    LineRead next(QString& line);
    qint64 lineNumber() const { return m_line; }
    QString errorString() const { return m_bytes.errorString(); }
private:
    LineBytesReader m_bytes;
    qint64 m_line = 0;
};

// The number of lines LineReader gives for a file; nothing when it cannot be opened or read.
std::optional<qint64> CountLines(const QString& path, QString* error = nullptr);

// What a read of a small file came to.
enum class SmallFileRead {
    Read,            // `bytes` are the file's
    Missing,         // nothing at the path
    LinkToNothing,   // a link whose target is not there
    LinkLoop,        // a link that leads round to itself, never to a file
    Folder,          // a folder in the file's place
    NotAFile,        // a device, pipe or socket in the file's place
    TooLarge,        // more than the ceiling
    NoPermission,    // the system refused to open it for reading
    Failed,          // it could not be opened or read: the disk failed, or the file went
};
// Reads a small file whole through the reads' layer into `bytes`; anything but Read leaves them
// empty, `error` then saying the system's reason.
SmallFileRead ReadSmallFile(const QString& path, qint64 ceiling, QByteArray& bytes, QString* error = nullptr);

// Reads every line of a file (small files only); `ok` false when it could not be opened or read.
QStringList ReadAllLines(const QString& path, bool* ok = nullptr);

// Writes lines in Windows-1252, each ended by CRLF, into a file readable by its owner only,
// replaced whole at close() (FileReplacement): until then, and after any failure, the earlier one
// stays as it was. A path that is a link keeps it; the file it leads to is replaced.
class LineWriter {
public:
    explicit LineWriter(const QString& path);
    bool open(QString* error = nullptr);
    bool write(QStringView line);   // appends CRLF
    bool writeBytes(QByteArrayView cp1252Line);   // a line already in Windows-1252; appends CRLF
    bool writeRaw(QStringView text); // no line end added
    bool writeRawBytes(QByteArrayView cp1252);   // bytes as they stand
    // Hands what is written to the system, so that a disk that has no room for it says so now;
    // the earlier file is still in place.
    bool flush(QString* error = nullptr);
    // Puts the new file in the place of the earlier one; or, after a failure, leaves the earlier.
    bool close(QString* error = nullptr);
    QString path() const { return m_path; }
    // After a failure: the system's reason, and whether the disk refused the write.
    QString errorString() const { return m_error; }
    StorageFault fault() const { return m_fault; }
    // Where a failure happened, as StorageFailureMessage names it.
    QString failedPlace() const { return m_whole.failedPlace(); }
private:
    bool put(const char* data, qint64 size);
    void failed(int error);
    bool takeFailure();
    QString m_path;
    FileReplacement m_whole;
    FileLayer* m_layer;
    bool m_ok = true;
    QString m_error;
    StorageFault m_fault = StorageFault::None;
};

bool WriteAllLines(const QString& path, const QStringList& lines, QString* error = nullptr);

} // namespace mendora
