#pragma once
// Small FVU files written in the test: records of the exact field counts the wizard checks, with
// the fields a case needs set and the others empty.
#include "platform/TextFile.h"
#include <QMap>
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace mendora::test {

using FvuFields = QMap<int, QString>;

// A record of `count` fields separated by "^"; `fields` sets fields by number (from 1).
inline QString FvuRecord(int count, const FvuFields& fields)
{
    QStringList f(count);
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        if (it.key() >= 1 && it.key() <= count)
            f[it.key() - 1] = it.value();
    return f.join(QLatin1Char('^'));
}

inline const QString kTan0 = QStringLiteral("BLRA00001A");
inline const QString kTan1 = QStringLiteral("BLRA00002B");
inline const QString kTan2 = QStringLiteral("BLRA00003C");

// The file header of a regular ("R") or correction ("C") file.
inline QString FileHeader(const QString& uploadType, const QString& tan, int batches = 1, FvuFields extra = {})
{
    FvuFields f{{1, QStringLiteral("1")}, {2, QStringLiteral("FH")}, {3, QStringLiteral("NS1")}, {4, uploadType},
                {8, tan}, {9, QString::number(batches)}, {10, QStringLiteral("FVU 2.1")}};
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        f[it.key()] = it.value();
    return FvuRecord(16, f);
}

struct Batch {
    QString form = QStringLiteral("26Q");
    QString correctionType;            // empty in a regular file
    QString lastTan, tan;              // fields 12 and 13 of a correction batch
    QString assessYear = QStringLiteral("200607");
    QString finYear = QStringLiteral("200506");
    QString quarter = QStringLiteral("Q1");
    QString deductorName = QStringLiteral("ACME TRADERS");
    int fields = 53;
};

inline QString BatchHeader(const Batch& b, int line = 2)
{
    return FvuRecord(b.fields, {{1, QString::number(line)}, {2, QStringLiteral("BH")}, {3, QStringLiteral("1")},
                                {5, b.form}, {6, b.correctionType}, {12, b.lastTan}, {13, b.tan},
                                {16, b.assessYear}, {17, b.finYear}, {18, b.quarter}, {19, b.deductorName},
                                {53, QStringLiteral("N")}});
}

// A challan record: challan number (field 4), section (21), date ddmmyyyy (18), amounts.
inline QString ChallanRecord(int line, int challanNo, const QString& date = QStringLiteral("05042005"),
                             const QString& total = QStringLiteral("1500.00"), int fields = 39)
{
    return FvuRecord(fields, {{1, QString::number(line)}, {2, QStringLiteral("CD")}, {3, QStringLiteral("1")},
                              {4, QString::number(challanNo)}, {12, QStringLiteral("CH%1").arg(challanNo)},
                              {16, QStringLiteral("0510308")}, {18, date}, {21, QStringLiteral("194C")},
                              {22, QStringLiteral("1000.00")}, {23, QStringLiteral("100.00")},
                              {24, QStringLiteral("22.00")}, {25, QStringLiteral("0.00")},
                              {26, QStringLiteral("378.00")}, {27, total}, {36, QStringLiteral("445566")},
                              {39, QStringLiteral("N")}});
}

// A deductee record of a challan: serial (field 5), PAN (10), name (13), amounts and dates.
inline QString DeducteeRecord(int line, int serial, const QString& pan, const QString& name, int fields = 40)
{
    return FvuRecord(fields, {{1, QString::number(line)}, {2, QStringLiteral("DD")}, {3, QStringLiteral("1")},
                              {5, QString::number(serial)}, {8, QStringLiteral("2")}, {10, pan}, {13, name},
                              {14, QStringLiteral("200.00")}, {15, QStringLiteral("0.00")},
                              {16, QStringLiteral("4.00")}, {17, QStringLiteral("204.00")},
                              {22, QStringLiteral("10000.00")}, {23, QStringLiteral("01052005")},
                              {24, QStringLiteral("02052005")}, {26, QStringLiteral("2.0400")}, {30, QStringLiteral("A")}});
}

// A regular statement of form 26Q, Q1 2005-06, with the given challan and deductee lines after
// its headers (one challan when none are given).
inline QStringList RegularFile(const Batch& b = Batch(), QStringList records = {})
{
    if (records.isEmpty())
        records << ChallanRecord(3, 1);
    return QStringList{FileHeader(QStringLiteral("R"), kTan0), BatchHeader(b)} + records;
}

// A correction file of one batch or several.
inline QStringList CorrectionFile(const QString& tan, const QList<Batch>& batches, int declared = -1)
{
    QStringList lines{FileHeader(QStringLiteral("C"), tan, declared < 0 ? int(batches.size()) : declared)};
    int line = 2;
    for (const Batch& b : batches) {
        lines << BatchHeader(b, line++);
        lines << ChallanRecord(line++, 1);
    }
    return lines;
}

inline Batch Correction(const QString& type, const QString& lastTan, const QString& tan)
{
    Batch b;
    b.correctionType = type;
    b.lastTan = lastTan;
    b.tan = tan;
    return b;
}

inline QString WriteFvu(const QString& path, const QStringList& lines)
{
    if (!WriteAllLines(path, lines))
        throw std::runtime_error("cannot write the FVU fixture");
    return path;
}

// A regular statement of four challans: three of ten deductees, the last of 5,000, so that most
// of the file lies past its first challans.
inline QStringList StatementOfALongChallan()
{
    QStringList records;
    int line = 3;
    for (int challan = 1; challan <= 4; ++challan) {
        records << ChallanRecord(line++, challan);
        for (int serial = 1; serial <= (challan == 4 ? 5000 : 10); ++serial)
            records << DeducteeRecord(line++, serial, QStringLiteral("ABCPK1234L"), QStringLiteral("KUMAR"));
    }
    return RegularFile(Batch(), records);
}

} // namespace mendora::test
