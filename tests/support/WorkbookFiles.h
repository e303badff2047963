#pragma once
// Workbook files made byte by byte, for the cases a spreadsheet program never saves: .xls
// compound files with chosen allocation tables and BIFF8 records, .xlsx archives with chosen
// parts.
#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <vector>

namespace mendora::test {

// One BIFF record.
QByteArray BiffRecord(quint16 type, const QByteArray& data);
// Cell records of a sheet, row and column from 0.
QByteArray BiffNumber(int row, int column, double value);
QByteArray BiffLabel(int row, int column, const QByteArray& latin1);
// A BIFF8 workbook stream of one worksheet holding `cells`.
QByteArray BiffWorkbook(const QString& sheetName, const QByteArray& cells);

// A compound file (512-byte sectors) whose only stream, "Workbook", holds `stream` (padded to
// at least 4096 bytes). `tweak` may change the allocation table (one entry per sector: 0 the
// table itself, 1 the directory, 2 on the stream) and the size the directory states.
using FatTweak = std::function<void(std::vector<quint32>& fat, quint32& statedSize)>;
QByteArray CompoundFile(const QByteArray& stream, const FatTweak& tweak = {});

// An .xlsx of one sheet (named `sheetName`) whose part is `sheetXml` (the whole worksheet
// element) and, when given, the shared strings part `sharedStringsXml`. False when it cannot be
// written.
bool WriteXlsxParts(const QString& path, const QByteArray& sheetXml, const QByteArray& sharedStringsXml = {},
                    const QString& sheetName = QStringLiteral("Sheet1"));
// A worksheet element around `sheetData` (the rows).
QByteArray Worksheet(const QByteArray& sheetData);

bool WriteFile(const QString& path, const QByteArray& bytes);

} // namespace mendora::test
