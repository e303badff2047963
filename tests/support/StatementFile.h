/*
 * Builds a statement file as a list of '^'-joined record lines, each made by a TdsLine that holds
 * its place in the file, its record type and the current batch number. The record builders fill
 * fixed sample values and append through add, which can cut a record down to a given field count.
 * set and raw let a test alter the last line or append any text. The count of salary records links
 * each sub line to the latest sd record, and write saves every line into a TestHome.
 */
#pragma once
// Consolidated statement files for tests, built record by record.
#include "TdsLine.h"
#include "TestHome.h"
#include <QString>
#include <QStringList>

namespace mendora::test {

// The TAN of every batch header the builder writes.
inline const QString kStatementTan = QStringLiteral("ABCD01234E");

// A statement file built line by line; each line is numbered by its place in the file.
class StatementFile {
public:
    StatementFile& fh(int declaredBatches)
    {
        // No batch is passed, so the third field starts as 1 and is then overwritten with a fixed
        // value.
        TdsLine l(18, next(), QStringLiteral("FH"));
        l.set(3, QStringLiteral("NS1")).set(5, QStringLiteral("01122026")).set(9, QString::number(declaredBatches))
            .set(11, QStringLiteral("V1.7")).set(12, QStringLiteral("FVU8.5")).set(15, QStringLiteral("CONS-REF-9"));
        return add(l);
    }
    StatementFile& bh(const QString& form, const QString& fy17, const QString& quarter, int fields = 69,
                      const QString& prn = QStringLiteral("123456789012345"))
    {
        // No cut is made here: a count below 48 still yields 48 fields, because setting field 48
        // grows the record.
        TdsLine l(fields, next(), QStringLiteral("BH"), batch);
        l.set(5, form).set(8, prn).set(9, QStringLiteral("000000000000000")).set(13, kStatementTan).set(14, QStringLiteral("3"))
            .set(15, QStringLiteral("ABCDE1234F")).set(17, fy17).set(18, quarter).set(19, QStringLiteral("Acme Traders"))
            .set(21, QStringLiteral("1 Main Road")).set(26, QStringLiteral("19")).set(27, QStringLiteral("700001"))
            .set(32, QStringLiteral("K")).set(33, QStringLiteral("R. Person")).set(43, QStringLiteral("10"))
            .set(48, QStringLiteral("9876543210"));
        return add(l);
    }
    StatementFile& cd(int period, int fields = 41)
    {
        TdsLine l(fields, next(), QStringLiteral("CD"), batch);
        l.set(4, QString::number(period)).set(6, QStringLiteral("N")).set(8, QStringLiteral("3")).set(9, QStringLiteral("M"))
            .set(12, QStringLiteral("00042")).set(16, QStringLiteral("0510001")).set(18, QStringLiteral("07012024"))
            .set(21, QStringLiteral("94C")).set(22, QStringLiteral("1500.00")).set(27, QStringLiteral("1500.00"))
            .set(29, QStringLiteral("1500.00")).set(37, QStringLiteral("N")).set(38, QStringLiteral("0.00"))
            .set(40, QStringLiteral("0.00")).set(41, QStringLiteral("200"));
        // add keeps only the first `fields`: cd(7, 30) first grows to 41 fields by setting field
        // 41, then is cut back to 30.
        return add(l, fields);
    }
    StatementFile& dd(int period, int serial, int fields = 46)
    {
        TdsLine l(fields, next(), QStringLiteral("DD"), batch);
        l.set(4, QString::number(period)).set(5, QString::number(serial)).set(6, QStringLiteral("O")).set(7, QString::number(serial))
            .set(8, QStringLiteral("2")).set(10, QStringLiteral("AAAPA1234A")).set(13, QStringLiteral("Payee %1").arg(serial))
            .set(14, QStringLiteral("1000.00")).set(17, QStringLiteral("1000.00")).set(19, QStringLiteral("1000.00"))
            .set(21, QStringLiteral("20000.00")).set(22, QStringLiteral("50000.00")).set(23, QStringLiteral("15122023"))
            .set(24, QStringLiteral("15122023")).set(26, QStringLiteral("2.0000")).set(27, QStringLiteral("N"))
            .set(31, QStringLiteral("Y")).set(32, QStringLiteral("0")).set(34, QStringLiteral("94C"))
            .set(36, QStringLiteral("A")).set(37, QStringLiteral("021")).set(39, QStringLiteral("005"))
            .set(40, QStringLiteral("p@x.in")).set(44, QStringLiteral("100.00")).set(45, QStringLiteral("200.00"))
            .set(46, QStringLiteral("300.00"));
        return add(l, fields);
    }
    StatementFile& sd(int fields = 80)
    {
        TdsLine l(fields, next(), QStringLiteral("SD"), batch);
        // Numbers salary records 1, 2, 3 across the whole file; nextBatch does not restart this
        // count.
        l.set(4, QString::number(++salaryRecords)).set(7, QStringLiteral("AAAPE1234E")).set(9, QStringLiteral("Employee"))
            .set(10, QStringLiteral("O")).set(11, QStringLiteral("01042019")).set(12, QStringLiteral("31032020"));
        for (int k : {13, 16, 17, 18, 19, 22, 23, 24, 25, 26, 27, 28, 29, 30}) l.set(k, QStringLiteral("1000.00"));
        l.set(31, QStringLiteral("Y")).set(35, QStringLiteral("600000")).set(39, QStringLiteral("N"))
            .set(42, QStringLiteral("AAAPL1234L")).set(43, QStringLiteral("Landlord")).set(68, QStringLiteral("500000"));
        // No cut here: the record keeps at least its 68 set fields, whatever `fields` asks.
        return add(l);
    }
    StatementFile& sub(const QString& type, const QString& code, const QString& amount, int fields = 9)
    {
        TdsLine l(fields, next(), type, batch);
        // Refers to the latest sd record by its number; before any sd the number is 0.
        l.set(4, QString::number(salaryRecords)).set(6, code).set(7, amount);
        // With fields 7 these sets grow the record to 9 fields, and add then cuts it back to 7.
        l.set(8, amount).set(9, amount);
        return add(l, fields);
    }
    // Sets field k of the last line.
    StatementFile& set(int k, const QString& value)
    {
        // Precondition: some line exists and k runs from 1 to that line's field count; unlike
        // TdsLine::set, this never grows the line.
        QStringList parts = lines.last().split(QLatin1Char('^'));
        parts[k - 1] = value;
        lines.last() = parts.join(QLatin1Char('^'));
        return *this;
    }
    // The raw line is counted by next, so the record after it is numbered one further on.
    StatementFile& raw(const QString& line) { lines.append(line); return *this; }
    // Only records built afterwards carry the new number.
    StatementFile& nextBatch() { ++batch; return *this; }
    QString write(const TestHome& home, const QString& name = QStringLiteral("statement.tds")) const
    {
        // Returns the written file's path inside the test home.
        return WriteTdsFile(home.file(name), lines);
    }
    // Public, so a test can read or edit the lines directly before writing.
    QStringList lines;

private:
    // Numbers from 1: with three lines already present, the next record gets 4, whatever kind the
    // earlier lines were.
    int next() const { return int(lines.size()) + 1; }
    // The builders set fields up to 46; the record keeps its first `fields` of them.
    StatementFile& add(const TdsLine& l, int fields = 0)
    {
        QStringList parts = l.text().split(QLatin1Char('^'));
        // Zero, the default, keeps every field.
        if (fields > 0) parts = parts.mid(0, fields);
        lines.append(parts.join(QLatin1Char('^')));
        return *this;
    }
    // Starts at 1, matching TdsLine's default batch number.
    int batch = 1;
    int salaryRecords = 0;
};

} // namespace mendora::test
