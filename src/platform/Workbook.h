#pragma once
// Reading workbooks: .xls, Excel 5/95 and Excel 97 on (their records read by the project's own
// reader, src/platform/workbook/xls) and .xlsx (through libzip and expat).
// Stands in for opening a workbook in the spreadsheet program and for the database engine's
// "Excel 5.0" tables. Nothing in a workbook is ever run: formulas give the result cached in
// the file, macros are not looked at.
//
//   WorkbookError error;
//   auto book = Workbook::open(path, error);          // the format is told by the content
//   if (!book) { show error.message; return; }
//   auto sheet = book->sheet(book->activeSheet(), error);
//   for (int r = 2;; ++r) {
//       const SheetRow* row = sheet->row(r);
//       if (!row) { show sheet->error().message; break; }   // damaged part-way
//       if (row->cell(1).isEmpty()) break;
//       QString bsr = row->cell(10).text();
//   }
//
// Rows, columns and sheet indexes: rows and columns count from 1, sheets from 0.
// Sheets are read as streams: a sheet reader holds one row at a time, never the whole sheet.
// A reader must not outlive the Workbook it came from.
// No call throws: a file that would make the reader hold more than its ceilings allow (see
// WorkbookFormats.h), or an allocation that fails while reading, is a failure like any damage.
#include "platform/Dates.h"   // a date cell's day number and its date (DaySerial, FromDaySerial)
#include "platform/Money.h"
#include "platform/workbook/WorkMeter.h"
#include "platform/workbook/WorkbookBudget.h"
#include "platform/workbook/WorkbookError.h"
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace mendora {


// One cell's value, as the file holds it. A formula cell holds its cached result.
class Cell {
public:
    enum class Type { Empty, Text, Number, Date, Boolean, Error };

    Cell() = default;
    static Cell text(QString text, bool formula = false);
    static Cell number(double value, bool formula = false);
    // This cell made what number() makes, in place: a reader's cell taken from one value to the next.
    void setNumber(double value, bool formula = false)
    {
        m_type = Type::Number;
        m_formula = formula;
        m_time = Time::None;
        m_number = value;
        if (!m_text.isNull())
            m_text = QString();
    }
    // A date or time as the spreadsheet's day number in the 1900 date system (days since
    // 30/12/1899, fraction = time; a 1904 workbook's dates converted), the days before 01/01/1900
    // that a date written as text holds counted back from it (see platform/Dates.h).
    static Cell date(double serial, bool formula = false);
    // A time under a time-only format (a time of day) or an elapsed one: a Date cell holding the
    // number as written (the same in both date systems), which shows its time, never a day. A
    // negative one has no date-time.
    static Cell time(double number, bool elapsed, bool formula = false);
    // The same, shown as `layout` lays it out (see TimeShown).
    static Cell time(double number, const TimeLayout& layout, bool formula = false);
    static Cell boolean(bool value, bool formula = false);
    // An error value: "#N/A", "#DIV/0!", "#VALUE!", "#REF!", "#NAME?", "#NUM!", "#NULL!".
    static Cell error(QString code, bool formula = false);
    static Cell emptyFormula();   // a formula without a cached result

    Type type() const { return m_type; }
    // A blank cell. A formula whose result is the empty text is Text, not empty.
    bool isEmpty() const { return m_type == Type::Empty; }
    bool isFormula() const { return m_formula; }

    // The cell's value as text, as code reading the spreadsheet's value into a text gets it:
    // "" for a blank cell; a number as plain digits (up to 15 significant, "." as the decimal
    // point, no grouping: 1250, 12.5, 0.1); a date dd/mm/yyyy, with " hh:mm:ss" when it has a
    // time, or "hh:mm:ss" alone for a bare time; a time cell "hh:mm:ss", its time of day or, under
    // an elapsed format, the hours counted on ("25:00:00"), with its sign when negative;
    // "True"/"False"; an error as its code ("#N/A"). A time cell made under a format shows what the
    // format shows ("3600:00" under [mm]:ss, "00:00" for noon under mm:ss; see TimeShown).
    // A text, leading zeros and blanks included, comes back unchanged.
    QString text() const;
    // The value: an invalid QVariant for a blank cell (a database write stores Null); QString;
    // double; QDate for a date without time, QDateTime for one with a time; bool; an error
    // gives its code as a QString (look at type() to refuse it).
    QVariant value() const;
    double number() const { return m_number; }   // Number, Date (day number), Boolean (1/0)
    QDateTime dateTime() const;                  // Date only; invalid otherwise
    bool boolean() const { return m_type == Type::Boolean && m_number != 0; }

    bool operator==(const Cell&) const = default;

private:
    friend class SheetRow;
    Type m_type = Type::Empty;
    // A Date cell that shows a time alone: of the day, or elapsed; its text then made once, in m_text.
    enum class Time : quint8 { None, OfDay, Elapsed };
    bool m_formula = false;
    Time m_time = Time::None;
    double m_number = 0;
    QString m_text;
};

// A row holds the cells the file holds, by column: a row whose one cell is far to the right
// costs that cell alone. One cell per column: a cell set again in a column replaces the one there.
class SheetRow {
public:
    int number() const { return m_number; }
    // The last column that has a cell in this row (0 for a row without cells).
    int size() const;
    // A cell by column (from 1); a blank Cell where the row has none.
    const Cell& cell(int column) const;
    // The first column whose cell holds a value or a formula; 0 when none does.
    int firstFilled() const;

    // For the readers.
    // Why a set() was refused since the last reset().
    enum class Refusal { None, Column, Memory };
    // The last column the row takes (the format's last) and the budget its cells count against
    // (none: counted against nothing). Kept through reset() and handed over by a move.
    void bound(int lastColumn, WorkbookBudget* budget);
    void reset(int number);
    // False, with the row unchanged, for a column outside 1..the last, or a cell whose bytes the
    // budget has not left; refusal() then tells which.
    bool set(int column, Cell cell);
    Refusal refusal() const { return m_refusal; }
private:
    void sort() const;
    qint64 take(const Cell& cell);
    void release(const Cell& cell) const;
    int m_number = 0;
    int m_lastColumn = 16384;
    Refusal m_refusal = Refusal::None;
    // By column once sorted; a cell set left of the last one is put in order when next asked for,
    // or once the cells set out of order are as many again as the row had.
    mutable std::vector<std::pair<int, Cell>> m_cells;
    mutable bool m_sorted = true;
    mutable size_t m_sortAt = 0;
    // What the cells hold. A long text shared by several cells (one shared string) counts once.
    mutable BudgetShare m_share;
    mutable QHash<const void*, int> m_longTexts;   // a long text's characters -> cells holding it
};

// The rectangle of the sheet that holds cells (the spreadsheet program's used range). An empty
// sheet gives lastRow = lastColumn = 0.
struct UsedRange {
    int firstRow = 1, firstColumn = 1, lastRow = 0, lastColumn = 0;
    int rows() const { return lastRow >= firstRow ? lastRow - firstRow + 1 : 0; }
    int columns() const { return lastColumn >= firstColumn ? lastColumn - firstColumn + 1 : 0; }
};

// The rows of one worksheet, read forward as a stream. Asking again for the row given last gives
// it again, at the end of the sheet too; asking for a row before it starts again from the top of
// the sheet (correct, but slow on a large sheet).
// Every call gives nothing (nullptr, nullopt) only when the sheet cannot be read; error() then
// tells why, and the reader gives nothing more. A reading loop that ends early must look.
class SheetReader {
public:
    virtual ~SheetReader();
    // Row r (from 1). A row the file does not hold comes back without cells.
    const SheetRow* row(int r);
    // The next row after the one given last that holds cells; nullptr at the end of the sheet
    // (error() empty) or on failure.
    const SheetRow* nextRow();
    // The used range. Reads the sheet through once more on its own; the position is kept.
    std::optional<UsedRange> usedRange();
    // The sum of the numbers in a range, like the spreadsheet's SUM: text, blanks and booleans
    // count nothing, dates count as their day numbers; an error value in the range gives nullopt
    // with ErrorValue. Corners may be given in any order. Each number is taken to the
    // ten-thousandth (half to even) before it is added. Reads on its own; the position is kept.
    std::optional<Money> sum(int firstRow, int firstColumn, int lastRow, int lastColumn);
    // Why the sheet cannot be read. Damage names the sheet: "the file is damaged or incomplete in
    // the sheet "Data" at row 12, column 3".
    const WorkbookError& error() const { return m_error; }
    // Ends the reading of a sheet the caller takes nothing more from, reading on as far as the
    // sheet's checks need: an .xlsx sheet's part to its end (unparsed), where its bytes are checked
    // against the archive's checksum, so that damage in what was read, or after it, is found. An
    // import calls it before it stores what it took. False, with error() set, when the sheet is
    // damaged or the reading is cancelled. A row asked for after it is read again from the top.
    bool finish();
    // For a reader whose rows are handed to another thread (SheetReadAhead), instead of row() and
    // nextRow(), which it must not be mixed with: bindRow once binds a row of the caller's to this
    // reader's last column and the workbook's budget; nextRowInto fills it with the next row of
    // the sheet that holds cells, as nextRow would give it: false at the end of the sheet (error()
    // empty) or on failure. The row comes sorted, so that reading its cells changes nothing in it
    // and counts nothing against the budget.
    void bindRow(SheetRow& row) const { row.bound(m_lastColumn, m_budget); }
    bool nextRowInto(SheetRow& out);
    // Where the reading stands once a row is read (taken after nextRowInto), and finish() as from
    // there, the reading having gone on past it since: what was found past the mark, a failure
    // included, counts for nothing, and the progress calls are those finish() would have made at
    // the mark, the share read counted from it.
    struct Mark {
        qint64 sincePace = 0;   // the work meter's units since its last progress call
        qint64 place = 0;       // the format's place in the sheet's bytes
    };
    Mark mark() const;
    bool finishFrom(const Mark& mark);
    // Called every few hundred rows given, and at every fixed amount of work the reading does (see
    // WorkMeter; a stretch without rows included), with the share of the sheet read so far in
    // thousandths (-1 when the reader cannot tell). Returning false cancels: the reader fails with Cancelled. The used range
    // and sums, read on a reader of their own, call it too.
    void setProgress(std::function<bool(int permille)> progress) { m_progress = std::move(progress); }

protected:
    SheetReader() = default;
    // How much of the sheet has been read, in thousandths; -1 when the reader cannot tell.
    virtual int permilleRead() const { return -1; }
    // Fills `out` with the next row of the sheet that holds cells. False at the end of the
    // sheet, or with m_error set on failure.
    virtual bool fetch(SheetRow& out) = 0;
    // Goes back to the top of the sheet. False with m_error set on failure.
    virtual bool rewind() = 0;
    // A fresh reader on the same sheet (used for the used range and sums).
    virtual std::unique_ptr<SheetReader> reopen(WorkbookError& error) const = 0;
    // The used range when the format finds it more cheaply than by reading the rows (its reading
    // reports through this reader's progress call; a failure it gives fails this reader); nullopt
    // to have it counted.
    virtual std::optional<UsedRange> statedUsedRange() { return std::nullopt; }
    // Reads what finish() needs read of the sheet beyond the rows given. False with m_error set.
    virtual bool finishSheet() { return true; }
    // For a format whose finishSheet reads on: its place in the sheet's bytes, and finishSheet as
    // from a place the reading has gone past since (see finishFrom).
    virtual qint64 placeRead() const { return 0; }
    virtual bool finishSheetFrom(qint64) { return finishSheet(); }
    void fail(WorkbookError error);
    // The format's last column and the workbook's budget, for the rows this reader fills (a reader
    // that never calls it fills rows of up to 16,384 columns counted against nothing).
    void bindRows(int lastColumn, WorkbookBudget* budget);
    // The workbook's work meter: while this reader fetches, the meter's progress calls come to this
    // reader's progress call (a reader that never calls it is paced by its rows alone).
    void bindMeter(WorkMeter* meter) { m_meter = meter; }
    // For a long step inside fetch, such as a stretch of the file read without a row: calls the
    // progress call; false, with the reader failed as Cancelled, when that cancels.
    bool keepGoing();
    WorkbookError m_error;

private:
    friend class Workbook;
    bool advance();
    // finish() with `readRest` reading what the format checks beyond the rows given.
    template <class ReadRest>
    bool endReading(ReadRest&& readRest);
    // Fetches the next row into `out`, with the progress and the meter's pace; false at the end
    // (the reader then ended) or on failure.
    bool fetchNext(SheetRow& out);
    // The meter's progress call while this reader reads: its own, with the share read.
    bool paceCall() { return !m_progress || m_progress(permilleRead()); }
    // fetch, rewind and reopen with an allocation failure turned into a failure of the reader.
    bool guardedFetch(SheetRow& out);
    bool guardedRewind();
    std::unique_ptr<SheetReader> guardedReopen();
    std::function<bool(int)> m_progress;
    QString m_sheetName;   // named in its damage
    int m_sinceProgress = 0;
    int m_lastColumn = 16384;
    WorkbookBudget* m_budget = nullptr;
    WorkMeter* m_meter = nullptr;
    SheetRow m_pending;    // the row fetched last
    SheetRow m_fetched;
    bool m_hasPending = false;
    bool m_ended = false;
    int m_position = 0;   // the number of the row given last
    SheetRow m_blank;
};

// A worksheet seen as a table, like the database engine's "Excel 5.0;HDR=Yes" tables: the cells
// of row 1 give the field names, every row below it down to the last used row is one record,
// fields are the columns from A to the last used column, and a blank cell is Null (an invalid
// QVariant). Field names: the heading's text with "." turned into "#", cut to 64 characters;
// a blank heading gives "F" and the column number ("F3").
class TableReader {
public:
    enum class Values {
        Typed,    // each field as Cell::value()
        AsText,   // every field that is not Null as Cell::text() (IMEX=1: mixed columns as text)
    };
    const QStringList& fieldNames() const { return m_names; }
    int fieldCount() const { return int(m_names.size()); }
    // Moves to the next record. False at the end or on failure (error() tells which).
    bool next();
    const QVariantList& record() const { return m_record; }
    QVariant field(int k) const { return k >= 0 && k < m_record.size() ? m_record[k] : QVariant(); }
    // The sheet row of the current record.
    int rowNumber() const { return m_row; }
    const WorkbookError& error() const { return m_error; }

private:
    friend class Workbook;
    TableReader() = default;
    std::unique_ptr<SheetReader> m_sheet;
    Values m_values = Values::Typed;
    QStringList m_names;
    QVariantList m_record;
    // The fields of m_record that hold a value: a record of a row without cells costs nothing, so
    // that a sheet stating a large range it does not fill reads in time for what it holds.
    std::vector<int> m_filled;
    int m_row = 1;
    int m_lastRow = 0;
    WorkbookError m_error;
};

class Workbook {
public:
    // Opens a workbook read-only. The format is taken from the content, whatever the file's
    // extension. On failure gives nullptr and fills `error` (message NotProperFormat).
    static std::unique_ptr<Workbook> open(const QString& path, WorkbookError& error);
    // The same, calling `progress` while a long part of the workbook is read (an .xlsx's shared
    // strings), as SheetReader::setProgress does; false from it cancels the opening (Cancelled).
    static std::unique_ptr<Workbook> open(const QString& path, WorkbookError& error,
                                          const std::function<bool(int permille)>& progress);
    virtual ~Workbook();

    QString path() const { return m_path; }
    // The worksheets in workbook order, with their exact names (hidden ones included; chart
    // sheets are not worksheets and are not listed: see skippedSheets()). A sheet is what its own
    // part or stream holds, whatever the list of sheets calls it.
    const QStringList& sheetNames() const { return m_sheetNames; }
    // The sheets of the workbook that are no worksheets and are not read, in workbook order: each
    // sheet's name and what it is ("a chart", "a macro sheet", "a module of code", "a dialog
    // sheet", or "no worksheet"), for the lists where sheets are chosen to say why a sheet is not
    // there (SkippedSheetsNote, SkippedSheetRefusal in platform/WorkbookMessages.h).
    struct SkippedSheet {
        QString name, kind;
        bool operator==(const SkippedSheet&) const = default;
    };
    const QList<SkippedSheet>& skippedSheets() const { return m_skipped; }
    int sheetCount() const { return int(m_sheetNames.size()); }
    // The index of the worksheet that was active when the workbook was saved; -1 when the
    // active tab was no worksheet (a chart sheet).
    int activeSheet() const { return m_activeSheet; }
    // What the active tab was when it was no worksheet, in the words of skippedSheets() ("a
    // chart", "a macro sheet", "a dialog sheet", ...); empty when it was a worksheet.
    const QString& activeKind() const { return m_activeKind; }
    // The index of the first worksheet with that name, -1 when none.
    int indexOf(const QString& name, Qt::CaseSensitivity cs = Qt::CaseSensitive) const;

    // A reader on worksheet `index`; nullptr with `error` set when it cannot be read (damage naming
    // the sheet, as SheetReader::error() does).
    std::unique_ptr<SheetReader> sheet(int index, WorkbookError& error);
    // The worksheet as a table (see TableReader); nullptr with `error` set on failure, Kind
    // TooManyFields past 255 columns. `progress` goes to its sheet reader (see
    // SheetReader::setProgress) before the used range is read.
    std::unique_ptr<TableReader> table(int index, TableReader::Values values, WorkbookError& error,
                                       const std::function<bool(int permille)>& progress = {});

protected:
    Workbook();
    virtual std::unique_ptr<SheetReader> openSheet(int index, WorkbookError& error) = 0;
    // What the workbook's readers may hold in all (limits::kWorkbookBytes).
    WorkbookBudget& budget() { return m_budget; }
    // What the workbook's readers may do in all (see WorkMeter).
    WorkMeter& meter() { return m_meter; }
    QString m_path;
    QStringList m_sheetNames;
    QList<SkippedSheet> m_skipped;
    int m_activeSheet = 0;
    QString m_activeKind;

public:
    const WorkMeter& workMeter() const { return m_meter; }
    // What the workbook's readers hold now, as counted.
    const WorkbookBudget& memoryBudget() const { return m_budget; }

private:
    WorkbookBudget m_budget;
    WorkMeter m_meter;
};

// Runs a workbook import's work. An allocation failure anywhere in it (the reader itself turns its
// own into failures; this is for what the import holds) gives `refused()`, after the database's
// transaction has been rolled back on the way out, instead of ending the program.
template <class Work, class Refused>
auto GuardedImport(Work&& work, Refused&& refused) -> decltype(work())
{
    try {
        return work();
    } catch (const std::bad_alloc&) {
        return refused();
    }
}

} // namespace mendora
