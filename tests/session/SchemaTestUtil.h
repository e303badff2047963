#pragma once
// Helpers of the schema tests: an old-layout working database and a dump of a database's layout.
#include "platform/Database.h"
#include <QStringList>

namespace mendora::test {

// Layout of every table: "Table: col TYPE, col TYPE, ..." lines in table order.
inline QStringList SchemaOf(Database& db)
{
    QStringList out;
    QStringList tables = db.tableNames();
    tables.sort(Qt::CaseInsensitive);
    for (const QString& t : tables) {
        QStringList cols;
        for (const ColumnInfo& c : db.columns(t)) cols.append(c.name + QLatin1Char(' ') + c.declType.toUpper());
        out.append(t + QStringLiteral(": ") + cols.join(QStringLiteral(", ")));
    }
    return out;
}

inline QStringList ColumnNames(Database& db, const QString& table)
{
    QStringList out;
    for (const ColumnInfo& c : db.columns(table)) out.append(c.name);
    return out;
}

// A working database as an early build made it: the tables with a few columns each.
inline void MakeOldLayout(Database& db, bool withSalary = true)
{
    db.exec(QStringLiteral("CREATE TABLE Parameter (cocode TEXT(4), Year TEXT(9), tan TEXT(10), Status TEXT(1))"));
    db.exec(QStringLiteral("CREATE TABLE RParameter (cocode TEXT(4), tan TEXT(10), Status TEXT(1))"));
    db.exec(QStringLiteral("CREATE TABLE Challan (Period TEXT(10), TDSCD TEXT(10), AMTPAID CURRENCY)"));
    db.exec(QStringLiteral("CREATE TABLE RChallan (Period TEXT(10), TDSCD TEXT(10), vAvoMode TEXT(1))"));
    db.exec(QStringLiteral("CREATE TABLE Tran (Period TEXT(10), DocNo TEXT(10), DDSrNo LONG, CertNo TEXT(10))"));
    db.exec(QStringLiteral("CREATE TABLE RTran (Period TEXT(10), DocNo TEXT(10), DDSrNo LONG, Mode TEXT(1))"));
    db.exec(QStringLiteral("CREATE TABLE VersionInfo (Version TEXT(10), Dated DATE, Detail TEXT(50))"));
    db.exec(QStringLiteral("CREATE TABLE RemittNatureNew (Code TEXT(3), Nature TEXT(255))"));
    if (withSalary)
        db.exec(QStringLiteral("CREATE TABLE Salary (LineNo DOUBLE, SalRecNo DOUBLE)"));
    db.invalidateSchema();
}

} // namespace mendora::test
