#pragma once
// Writing a new .xlsx workbook through libxlsxwriter. Rows are streamed to the file as they are
// written (constant memory), so each sheet takes its rows in increasing order.
//
//   WorkbookWriter out(path);
//   out.addSheet("Deductee_Modification");
//   out.writeHeading({"DDSrNo", "Period", ...});             // row 1, bold
//   out.writeRow(2, {7, "3", QVariant(), 1250.0, QDate(2024, 4, 1)});
//   if (!out.close()) show out.error().message;
//
// Values by type: a QString is text as it stands ("0123" keeps its zero); numbers and Money are
// numbers; a QDate is a date shown dd/mm/yyyy, a QDateTime one shown dd/mm/yyyy hh:mm:ss; a bool
// is TRUE/FALSE; an invalid or null QVariant, or an empty text, leaves the cell blank.
// Every call gives false on failure with error() set; after a failure the writer does nothing more.
#include "platform/StorageFailure.h"
#include "platform/Workbook.h"

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace mendora {

class WorkbookWriter {
public:
    explicit WorkbookWriter(const QString& path);
    // A writer that was not closed removes its unfinished file.
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter&) = delete;
    WorkbookWriter& operator=(const WorkbookWriter&) = delete;

    // Adds a worksheet at the end and makes it the one written to. A name has 1 to 31
    // characters, none of []:*?/\ , and differs from the others in more than letter case.
    bool addSheet(const QString& name);
    // Row 1 of the current sheet, from column 1, in bold.
    bool writeHeading(const QStringList& headings);
    // One row (from 2 when there is a heading) from column 1.
    bool writeRow(int row, const QVariantList& values);
    bool write(int row, int column, const QVariant& value);
    // The sheet shown when the workbook is opened (from 0; the first one unless set).
    bool setActiveSheet(int index);
    // Finishes the file. False with error() when it could not be written.
    bool close();
    // The earlier file at the path was removed before this one was begun: a failure says so, in
    // place of saying it was kept.
    void setEarlierRemoved(bool removed) { m_earlierRemoved = removed; }
    const WorkbookError& error() const { return m_error; }

private:
    bool failed(WorkbookError::Kind kind, const QString& detail, StorageFault fault = StorageFault::None);
    bool ready();
    QString m_path;
    lxw_workbook* m_book = nullptr;
    lxw_worksheet* m_sheet = nullptr;
    std::vector<lxw_worksheet*> m_sheets;
    QStringList m_names;
    lxw_format* m_bold = nullptr;
    lxw_format* m_date = nullptr;
    lxw_format* m_dateTime = nullptr;
    bool m_closed = false;
    bool m_earlierRemoved = false;
    WorkbookError m_error;
};

} // namespace mendora
