#pragma once
// Readers of the records of a consolidated statement (".tds"): batch header (BH), challan (CD),
// deductee (DD), salary detail (SD) and its sub-records (S16, C6A). Each turns one split "^"
// record into rows of the working database through the typed writer, so a value the column
// cannot take fails the record. No windows here: the driver shows what a failure means.
// Each reader takes the fields of a line as bytes (the import) or as texts (records built in code).
#include "import/StatementFields.h"
#include "platform/Database.h"
#include "session/LineNumbers.h"
#include "session/Session.h"
#include <QHash>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <stdexcept>

namespace mendora {

namespace detail { class RowSink; }

// Field conversions shared by the record readers.
namespace tds {
// Field k (1-based); throws RecordError when the record is shorter.
const QString& Field(const QStringList& fields, int k);
// Empty once blanks at both ends are removed.
bool IsBlank(const QString& field);
// The leading decimal number of a field (blanks skipped, "." decimal); 0 when none. Never fails.
double Number(const QString& field);
// A whole number the way a 16- or 32-bit integer variable takes a text; throws when not a number
// or out of range.
qint64 WholeNumber(const QString& field, qint64 min, qint64 max);
// Day from characters 1-2, month 3-4, year from character 5 (four characters, or to the end when
// yearToEnd), read day first; throws when they make no date.
QDate DayMonthYear(const QString& field, bool yearToEnd);
// The lowest record number of a salary record added later, from field 43 of a downloaded
// statement's batch header; nothing when the field is blank. Throws when it is not a number.
std::optional<qint64> SalaryRecordFloor(const QStringList& batchHeader);
// The lowest number of a challan added later, from field 14 of a downloaded statement's batch
// header; nothing when the field is blank. Throws when it is not a number of the challan range.
std::optional<qint64> ChallanSerialFloor(const QStringList& batchHeader);
} // namespace tds

// Reads the records of one statement into one working database. Construct it after the
// identity (g_FormNo, g_FY, g_Quarter) is set and the schema of the database is final.
class StatementReader {
public:
    // downloaded: g_FromDownloaded of this import; statementFileDate: file header field 5.
    StatementReader(Session& session, Database& db, bool downloaded, const QString& statementFileDate);
    ~StatementReader();
    StatementReader(const StatementReader&) = delete;
    StatementReader& operator=(const StatementReader&) = delete;

    void readBatchHeader(const QStringList& fields);
    void readBatchHeader(const tds::Fields& fields);
    void readChallan(const QStringList& fields);
    void readChallan(const tds::Fields& fields);
    void readDeductee(const QStringList& fields);
    void readDeductee(const tds::Fields& fields);
    void readSalaryDetail(const QStringList& fields);
    void readSalaryDetail(const tds::Fields& fields);
    // S16 and C6A: complete the salary row of the last SD record read.
    void readSalarySubRecord(const QStringList& fields);
    void readSalarySubRecord(const tds::Fields& fields);
    // Stores what is still held back (the last salary row). Call once after the last record.
    void finish();

    int startYear() const { return m_period.firstYear(); }
    int quarterNumber() const { return m_period.quarter(); }
    // The PRN boxes as the batch headers left them (txtRRRNo, txtPrevRRRNo): each batch header
    // of a downloaded statement rewrites them and VersionInfo, so the last one's stand.
    QString rrrNo() const { return m_rrrNo; }
    QString prevRrrNo() const { return m_prevRrrNo; }
    void setPrns(const QString& rrrNo, const QString& prevRrrNo) { m_rrrNo = rrrNo; m_prevRrrNo = prevRrrNo; }
    // The line numbers of the deductee rows stored.
    const FiledLineNumbers& lineNumbers() const { return m_lineNumbers; }

private:
    void storePendingSalaryRow();
    // Gives a column of the salary row of the last SD record a value (S16 and C6A).
    void setSalarySubText(int column, tds::Bytes value);
    void setSalarySubNumber(int column, double value);

    Session& s;
    Database& m_db;
    bool m_downloaded;
    QString m_StatementFileDate;
    QString m_form;
    bool m_is24Q = false, m_is26Q = false, m_is27Q = false, m_is27EQ = false;
    StatementPeriod m_period;
    QString m_rrrNo, m_prevRrrNo;
    qint32 m_LastSdLineNo = 0;

    std::unique_ptr<detail::RowSink> m_challan, m_tran, m_salary;
    FiledLineNumbers m_lineNumbers;
    bool m_salaryHasOtherSplAllowance = false;
    tds::Fields m_texts;                         // the fields of a record given as texts
    bool m_salaryPending = false;                // m_salary holds the row of the last SD record
    qint32 m_pendingLineNo = 0;
    QHash<qint32, qint64> m_storedSalaryRow;     // LineNo -> rowid of the first stored row with it
};

} // namespace mendora
