#pragma once
// Statement files: read byte-exact (CRLF or LF) and written as Windows-1252 with CRLF.
#include "platform/Files.h"
#include "platform/StorageFailure.h"
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <memory>

namespace mendora {

QString DecodeCp1252(QByteArrayView bytes);
QByteArray EncodeCp1252(QStringView text);   // characters outside the code page become '?'
void EncodeCp1252Into(QStringView text, char* out);   // the same into text.size() bytes at out

// Streams a text file line by line; a trailing CR before LF is dropped, a lone CR is kept.
class LineReader {
public:
    explicit LineReader(const QString& path);
    bool open(QString* error = nullptr);
    bool next(QString& line);   // false at end of file
    qint64 lineNumber() const { return m_line; }
private:
    QFile m_file;
    qint64 m_line = 0;
};

// Reads every line of a file (small files only).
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
    bool writeRawBytes(const QByteArray& cp1252);   // bytes as they stand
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
