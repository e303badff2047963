#pragma once
// The bytes of a workbook file. Every reader of a workbook reads its file through one of these,
// and so through the one layer of file reads (FileReads). A read the system refuses is the
// workbook's refusal from then on: it stops the workbook's work meter with it, and whichever
// reader met it, whatever that reader made of the bytes it lacked, the workbook is refused as a
// file that could not be read (TakeReadFailure), never as a damaged or foreign one.
#include "platform/workbook/WorkMeter.h"
#include "platform/workbook/WorkbookError.h"

#include <QByteArray>
#include <QFile>
#include <QString>

namespace mendora {

class FileReads;

class WorkbookFile {
public:
    // `meter`: the workbook's, stopped by a failed read.
    explicit WorkbookFile(WorkMeter* meter = nullptr);
    WorkbookFile(const WorkbookFile&) = delete;
    WorkbookFile& operator=(const WorkbookFile&) = delete;
    void bind(WorkMeter* meter) { m_meter = meter; }

    // False, with `error` (NotFound) set, when the file cannot be opened.
    bool open(const QString& path, WorkbookError& error);
    QString path() const { return m_file.fileName(); }
    qint64 size() const { return m_size; }
    qint64 pos() const { return m_file.pos(); }
    bool seek(qint64 offset);
    // Up to `bytes` from the position on; fewer only at the end of the file; -1 when the read
    // failed (failed() from then on).
    qint64 read(char* out, qint64 bytes);
    // `bytes` at `offset`: fewer at the end of the file, or when the read failed.
    QByteArray readAt(qint64 offset, qint64 bytes);
    // Moves on by up to `bytes` (QIODevice::skip): what it moved, 0 at the end or for nothing.
    qint64 skip(qint64 bytes);

    bool failed() const { return bool(m_failure); }
    const WorkbookError& failure() const { return m_failure; }

private:
    QFile m_file;
    FileReads& m_reads;
    WorkMeter* m_meter;
    qint64 m_size = 0;
    WorkbookError m_failure;
};

// The refusal of a workbook whose file could not be read: `why` the system's reason.
WorkbookError ReadFailure(const QString& why);
// `error` becomes the refusal of the failed read when `meter`'s workbook met one: every refusal a
// workbook gives passes through here.
void TakeReadFailure(const WorkMeter* meter, WorkbookError& error);

} // namespace mendora
