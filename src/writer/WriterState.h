#pragma once
// The state that the record writers of one correction statement share while CreateFile runs.
// Each record writer composes its fields, calls writeRecord() (which numbers the line) and
// adds to the counters it owns.
#include "platform/Money.h"
#include "platform/TextFile.h"
#include "session/Session.h"
#include <QString>
#include <QStringList>
#include <QHash>
#include <QVariantMap>
#include <functional>
#include <optional>
#include <memory>
#include <stdexcept>

namespace mendora {

// A writer stops the run with a message for the user (nothing is left on disk).
class WriterError : public std::runtime_error {
public:
    explicit WriterError(const QString& message, StorageFault fault = StorageFault::None, const QString& place = QString())
        : std::runtime_error(message.toStdString()), m_message(message), m_fault(fault), m_place(place)
    {
    }
    QString message() const { return m_message; }
    // A write the disk refused (full, read-only).
    StorageFault fault() const { return m_fault; }
    // Where the disk refused it, as StorageFailureMessage names it; empty: the statement's folder.
    QString place() const { return m_place; }
private:
    QString m_message;
    StorageFault m_fault;
    QString m_place;
};

// The refusal of a write to `out`, with the system's reason.
WriterError WriteRefused(const LineWriter& out);

class HeldLines;

struct WriterState {
    explicit WriterState(Session& session) : s(session) {}
    Session& s;

    // --- record convention ------------------------------------------------------------------
    QString correctionType;     // "Y", "C1", "C5", "C2", "C3", "C4", "C9"
    qint32 lineNo = 0;          // number of the last record written
    int batchNo = 0;            // batch being written; 0 before the first
    LineWriter* out = nullptr;  // the correction statement file (m_OutStream)
    QStringList lines;          // every line written, in order (also when out is null: tests)
    bool keepLines = true;      // false: lines are only written to out (a whole statement stays off the heap)
    HeldLines* held = nullptr;  // set: lines go there, to be written after a line composed later

    // Adds 1 to lineNo, writes it as field 1 of the given fields (which start at field 2) and
    // writes the line. With trailingCaret each field is followed by "^" (the record then has one
    // more, empty, field at its end).
    void writeRecord(const QStringList& fieldsFrom2, bool trailingCaret);
    // Writes a record whose fields, field 1 included, the caller composed (field 1 from ++lineNo).
    void writeFields(const QStringList& fields, bool trailingCaret);
    // Writes a fully composed line (field 1 already set by the caller from ++lineNo). Its fields
    // must have passed RecordField; a CR or LF left in the line is written as a blank.
    void writeLine(const QString& line);
    // The same for a line composed in Windows-1252.
    void writeLine(QByteArrayView cp1252Line);
    void writeLine(const QByteArray& cp1252Line) { writeLine(QByteArrayView(cp1252Line)); }

    // --- paths ------------------------------------------------------------------------------
    QString outFolder, txtPath, errHtmlPath, errPath, htmlPath, fvuPath, form27APath;

    // --- rows in use (recordsets of the original are lists of rows here) ---------------------
    QVariantMap deductorRow;                 // g_DeductorRs: RParameter row, else Parameter row
    QList<QVariantMap> challanList;          // g_ChallanListRs of the batch
    QList<QVariantMap> revChallans;          // m_RevChallanRs (RChallan rows, by val(Period))
    QString salaryRowsQuery;                 // m_SalaryRs of the batch (C5 salary part, C4), read as written

    // --- flags --------------------------------------------------------------------------------
    bool deductorChanged = false;
    bool addedChallanBatch = false;
    bool challanRevised = false;
    bool deducteeBatch = false;
    bool salaryPanOnly = false;
    qint32 challanCount = 0;
    QString challanDate;                   // field 18 of the CD record just written

    // Called by CreateFile once the output file is open, before the file header is written
    // (the writer window's load steps hook in here).
    std::function<void(WriterState&)> onOutputOpened;

    // --- totals and counters for the batch header and Form 27A ---------------------------------
    Money chlnAmtC2, chlnAmtC3, chlnAmtC9;
    qint32 noPersonC3 = 0, noPersonC4 = 0, noPersonC5 = 0, noPersonC9 = 0;
    Money grossAmtC3, grossAmtC9, tdsAmtC3, tdsAmtC9;

    void resetCounters();
};

// Lines composed before the line that precedes them in the file (a challan's deductee records
// before its challan record, which reports what they sum to). Held in memory up to a few MiB,
// beyond that in an owner-only temporary file, so a challan of any size stays off the heap.
class HeldLines {
public:
    // inMemory: bytes held before the file takes over; chunk: bytes read back at a time.
    explicit HeldLines(qsizetype inMemory = 4 << 20, qint64 chunk = 1 << 20);
    ~HeldLines();
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
    void append(QByteArrayView cp1252Line);   // CRLF is added
    // Writes the held lines where w writes its lines (w.held must be unset), in order.
    void release(WriterState& w);
private:
    void pass(WriterState& w, QByteArrayView chunk, QByteArray& partLine);
    const qsizetype m_inMemory;
    const qint64 m_chunk;
    QByteArray m_memory;
    std::unique_ptr<ScratchFile> m_file;
};

// Sum of the non-Null values of a column; nullopt when every value is Null (like SQL's SUM).
class NullableSum {
public:
    void add(const QVariant& v);                   // a value that is not a number counts 0
    void add(const std::optional<Money>& v)        // nullopt: Null
    {
        if (v)
            m_sum = m_sum.value_or(Money()) + *v;
    }
    std::optional<Money> value() const { return m_sum; }
private:
    std::optional<Money> m_sum;
};

// The change a challan's deductee corrections make to amount columns of its record: updated rows
// count their corrected (else filed) values less their filed values, added rows add theirs,
// deleted rows take off their filed values. A value is nullopt for Null (a value that is not a
// number counts 0); a column that is Null in every updated row, or in every filed one, changes
// nothing through the updated rows.
class ChallanDeltas {
public:
    explicit ChallanDeltas(int columns) : m_revisedElseFiled(columns), m_filed(columns), m_addedLessDeleted(columns) {}
    void updated(int column, const std::optional<Money>& corrected, const std::optional<Money>& filed);
    void added(int column, const std::optional<Money>& corrected);
    void deleted(int column, const std::optional<Money>& filed);
    Money updatedDelta(int column) const;           // the updated rows' part
    Money addedLessDeleted(int column) const { return m_addedLessDeleted[column]; }
    Money delta(int column) const { return updatedDelta(column) + addedLessDeleted(column); }
private:
    QList<NullableSum> m_revisedElseFiled, m_filed;
    QList<Money> m_addedLessDeleted;
};

// A field as the statement file writes it: "^", CR and LF each become a blank, so that no value
// (a corrected name holding "^", a filed name holding a line break) splits its record or its line.
QString RecordField(const QString& text);

// Fields of a row as the statement file writes them: the amount as FormatAmount (0.00 for Null),
// the date as "ddmmyyyy" ("" for no date).
QString AmountField(const Row& row, const QString& column);
QString DateField(const Row& row, const QString& column);

// "#############0.00" of a number or of a text's leading number; a text without one counts as 0.
QString FormatAmount(const QVariant& value);
QString FormatAmount(const Money& value);
// 0 for Null, else the value as an amount.
Money NullToZero(const QVariant& value);
// Without \ / : * ? " < > | ) ( and blank.
QString CleanFileName(const QString& text);
// Without the same characters but the blank.
QString CleanPersonName(const QString& text);

} // namespace mendora
