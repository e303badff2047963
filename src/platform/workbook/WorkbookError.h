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
    // What the user is shown: for a file that is not there or cannot be read, CannotOpenFile; for
    // one that does not open as a workbook, NotProperFormat.
    QString message;
    // Why, in the user's words: a plain phrase that follows a sentence after its colon ("the file
    // is damaged or incomplete"), naming a cell or a code page where that helps.
    QString reason;
    // What exactly went wrong, in the reader's terms, for a log or a test.
    QString detail;

    explicit operator bool() const { return kind != Kind::None; }
    // `reason` empty: the kind's own (see WorkbookReason).
    static WorkbookError make(Kind kind, const QString& detail, const QString& reason = QString());
};

// The plain reason of a kind of failure: "the file cannot be opened", "the file is not a
// workbook", "the file is damaged or incomplete", "the workbook is protected by a password", ...
QString WorkbookReason(WorkbookError::Kind kind);

// The message for a file that is there but does not open as a workbook (NotWorkbook, Damaged,
// Password).
inline constexpr const char* NotProperFormat = "The file selected is not in proper EXCEL format";
// The message for a file that is not there or cannot be read (NotFound); the reason says which.
inline constexpr const char* CannotOpenFile = "The file selected cannot be opened";

} // namespace mendora
