#pragma once
// The line numbers of a statement's deductee rows (Tran.DocNo), from which an added deductee takes
// its own: the highest number val reads from a DocNo, plus 1 (a Null reads 0; "1" for no row).
// A line number holds at most kLineNumberWidth characters, so only a number whose next one fits
// counts: a filed line number beyond that (9999999999, 1e+20) is passed over, and the number
// after the highest that leaves room is still unused by any row.
//
// TranLineRecord keeps what the next number needs, so that it costs the same whatever the size of
// the filed statement and however many rows were added since (an earlier release reads a record
// of another shape under the name TranLineNumbers, which is left to it):
// - one row with Added Null: the highest number of the filed rows (Null when none counts) and the
//   line number that holds it, taken by the import as it stores them, or read from the rows when
//   the record is missing or disagrees with them;
// - one row for each number held by rows added since, with how many rows hold it.
// The writer of Tran rows (session/TranRows) keeps it current in the transaction that stores or
// removes a row, so the next number is the largest one present plus 1, read from the record's
// index alone, and a removal of the largest finds the next largest there.
#include <QString>
#include <cmath>
#include <functional>
#include <optional>

namespace mendora {

class Database;
class DbError;

inline constexpr int kLineNumberWidth = 10;          // Tran.DocNo is TEXT(10)
inline constexpr qint64 kLastLineNumber = 9999999999;  // the highest that fits

// The line numbers an import stores, taken one by one as it stores them: the highest that counts.
// A whole number is stored as its digits, which val reads back as it was; any other (a fraction)
// is stored as the column converts it, so the stored texts are read instead.
struct FiledLineNumbers {
    std::optional<double> top;
    bool allWhole = true;
    void take(double v)
    {
        if (!std::isfinite(v) || v != std::trunc(v)) {
            allWhole = false;
            return;
        }
        if (v > -1000000001.0 && v < double(kLastLineNumber) && (!top || v > *top))
            top = v;
    }
};

// Told the share of the rows read (0 to 1000) as the line numbers are read from every row, after
// each range of some ten thousand rows (not at all when there is only one).
using LineNumberProgress = std::function<void(int permille)>;

// Records the line numbers of every Tran row now in the database (one read of the table): the rows
// of an added deductee (an "A" correction at their serial) each, the others by their highest.
// Throws DbError.
void RecordLineNumbers(Database& db, const LineNumberProgress& progress = {});
// Records those an import took as it stored every Tran row there is (read only when one was no
// whole number). Throws DbError.
void RecordLineNumbers(Database& db, const FiledLineNumbers& filed);
// On opening: makes the record where it is missing or cannot be used (session/TranRecords), and
// reads it again from the rows where it disagrees with them where the next number is decided (its
// largest number held by no row, or the number after it held by one: rows another program removed
// or added). The check costs three look-ups of the DocNo index; a disagreement elsewhere (a row far
// past the largest) is found where a number is given. Returns whether the record was read from the
// rows. Throws DbError.
bool CheckLineNumbers(Database& db, const LineNumberProgress& progress = {});
// The number an added deductee takes, proved free through the DocNo index in every spelling val
// reads as it; where a row holds it (another program wrote above the record), the record is read
// again from the rows first. A record that cannot be used is made again here. Throws DbError, in
// plain words, when every number up to kLastLineNumber is taken.
qint64 NextLineNumberOf(Database& db);
// The refusal NextLineNumberOf throws when every number is taken.
DbError NoLineNumberLeft();
// Whether no Tran row holds the number in any spelling (the proof NextLineNumberOf makes).
bool LineNumberFree(Database& db, qint64 number);
// A Tran row with this line number was stored, or removed: the record follows, in the caller's
// transaction (session/TranRows alone calls these); a record that cannot be used, or whose upkeep
// fails, is set aside instead, and the caller's work goes on. Throws DbError only where the
// database takes no change at all.
void LineNumberStored(Database& db, const QString& docNo);
void LineNumberRemoved(Database& db, const QString& docNo);
// The lowest number from `from` to `to` that a Tran row holds in any spelling (LineNumberFree's
// proof), or nullopt: numbers of one count of digits are proved in one read of the DocNo index.
std::optional<qint64> FirstLineNumberHeld(Database& db, qint64 from, qint64 to);
// Rows moved from one line number to another, listed in the connection's table `moves` (its
// columns OldV and NewV, val of each row's number before and after, and DocNo, the number after),
// the move already made: the record follows for all of them in one upkeep, as LineNumberRemoved
// and LineNumberStored would for each.
void LineNumbersMoved(Database& db, const QString& moves);
// Every Tran row after `rowId` was stored since as an added row (a bulk road's end): their numbers
// recorded in one pass. Throws DbError.
void LineNumbersStoredAfter(Database& db, qint64 rowId);

} // namespace mendora
