#pragma once
// Why a workbook could not be read or written (see Workbook.h).
#include <QString>

namespace mendora {

struct WorkbookError {
    enum class Kind {
        None,
        NotFound,       // no file at the path
        NotWorkbook,    // neither an .xls nor an .xlsx workbook
        Damaged,        // a workbook, but truncated or damaged
        Password,       // protected by a password (encrypted); cannot be read
        TooManyFields,  // a table view of more than 255 columns
        ErrorValue,     // a sum over a range holding an error value such as #N/A
        WriteFailed,    // the writer could not write the file
        BadArgument,    // a writer call with a value it cannot take (bad sheet name, row order)
        Cancelled,      // the reading was cancelled through the progress call
    };
    Kind kind = Kind::None;
    // What the user is shown: for a file that cannot be opened, NotProperFormat.
    QString message;
    // What exactly went wrong, for a log or a second line.
    QString detail;

    explicit operator bool() const { return kind != Kind::None; }
    static WorkbookError make(Kind kind, const QString& detail);
};

// The message for a file that does not open as a workbook (any of NotFound, NotWorkbook,
// Damaged, Password).
inline constexpr const char* NotProperFormat = "The file selected is not in proper EXCEL format";

} // namespace mendora
