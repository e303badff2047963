/*
 * Brings an imported working database up to the columns its statement's period needs.
 * ImportSchemaGroups turns the session's period into an ordered list of numbered groups, and
 * RunImportSchemaUpgrades applies each group to s.g_WorkDb in that order, mostly by passing table,
 * column and declared-type triples to AddMissingColumns. Group 1 also retypes Tran.CertNo inside
 * one transaction before its columns are added. EnsureRangeDDTable runs last for every period.
 */
#include "import/ImportSchema.h"
#include "platform/Database.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"

namespace mendora {

// Groups 2 and 8 are in every list; the others depend on the period. For example, a 26Q from 2019
// with quarter 1 gives 1, 2, 3, 4, 8, plus 6 when hasNewTaxRegimeColumn holds.
QList<int> ImportSchemaGroups(const Session& s)
{
    const StatementPeriod p = s.period();
    // A quarter below 1 keeps groups 3, 4 and 5 out, whatever the form or year.
    const bool anyQuarter = p.quarter() >= 1;
    const bool turnover = p.is26Qor27Q() && p.fromOrUnreadable(2019) && anyQuarter;
    QList<int> groups;
    if (p.fromOrUnreadable(2013)) groups << 1;
    groups << 2;
    if (turnover) groups << 3 << 4;
    if (p.is27EQ() && anyQuarter) groups << 5;
    if (p.hasNewTaxRegimeColumn()) groups << 6;
    groups << 8;
    return groups;
}

// Gives Tran.CertNo the declared type TEXT(20), keeping its values.
static void retypeCertNo(Database& db)
{
    // Without a Tran table there is nothing to retype. A column already declared TEXT(20), in any
    // letter case, is left as it is.
    if (!db.tableExists(QStringLiteral("Tran")))
        return;
    if (db.declaredType(QStringLiteral("Tran"), QStringLiteral("CertNo")).compare(QLatin1String("TEXT(20)"), Qt::CaseInsensitive) == 0)
        return;
    // A column that cannot be retyped keeps its type and values: the transaction undoes the steps
    // taken, and the statement still opens.
    IgnoreDbFailure("Tran.CertNo could not be retyped to TEXT(20); it stays as it was", [&] {
        Transaction t(db);
        // Recorded before any change. When CertNo is absent, CertNo is still created, taking the
        // new CertNo1's empty values.
        const bool had = db.columnExists(QStringLiteral("Tran"), QStringLiteral("CertNo"));
        // A CertNo1 left by an earlier step is dropped first, so the ADD COLUMN below does not
        // meet an existing name.
        if (db.columnExists(QStringLiteral("Tran"), QStringLiteral("CertNo1")))
            db.exec(QStringLiteral("ALTER TABLE Tran DROP COLUMN CertNo1"));
        db.exec(QStringLiteral("ALTER TABLE Tran ADD COLUMN CertNo1 TEXT(20)"));
        if (had) {
            // The values are copied out before CertNo is dropped; dropping first would lose them.
            db.exec(QStringLiteral("UPDATE Tran SET CertNo1 = CertNo"));
            db.exec(QStringLiteral("ALTER TABLE Tran DROP COLUMN CertNo"));
        }
        // Re-adding under the old name with the new type, then copying back, leaves CertNo as
        // TEXT(20) with its values and no CertNo1.
        db.exec(QStringLiteral("ALTER TABLE Tran ADD COLUMN CertNo TEXT(20)"));
        db.exec(QStringLiteral("UPDATE Tran SET CertNo = CertNo1"));
        db.exec(QStringLiteral("ALTER TABLE Tran DROP COLUMN CertNo1"));
        t.commit();
    });
    // Reached whether the retype committed or was undone, so schema information is read again
    // after either.
    db.invalidateSchema();
}

void RunImportSchemaUpgrades(Session& s)
{
    Database& db = s.g_WorkDb;
    // Without an open working database, no group and no EnsureRangeDDTable runs.
    if (!db.isOpen()) return;
    for (int g : ImportSchemaGroups(s)) {
        switch (g) {
        case 1:
            // The retype runs ahead of the column additions of group 1.
            retypeCertNo(db);
            AddMissingColumns(db, {{"RTran", "RItTdsRate", "TEXT(1)"},
                                   {"RTran", "RNatureOfRemit", "TEXT(3)"},
                                   {"RTran", "R15CA", "TEXT(15)"},
                                   {"RTran", "RCountryOfRemit", "TEXT(3)"},
                                   {"Tran", "ItTdsRate", "TEXT(1)"},
                                   {"Tran", "NatureOfRemit", "TEXT(3)"},
                                   {"Tran", "15CA", "TEXT(15)"},
                                   {"Tran", "CountryOfRemit", "TEXT(3)"}});
            break;
        case 2:
            AddMissingColumns(db, {{"RTran", "REmailIdDeductee", "TEXT(75)"},
                                   {"RTran", "RContactDeductee", "TEXT(15)"},
                                   {"RTran", "RAddressDeductee", "TEXT(150)"},
                                   {"RTran", "RTINDeductee", "TEXT(25)"},
                                   {"Tran", "EmailIdDeductee", "TEXT(75)"},
                                   {"Tran", "ContactDeductee", "TEXT(15)"},
                                   {"Tran", "AddressDeductee", "TEXT(150)"},
                                   {"Tran", "TINDeductee", "TEXT(25)"},
                                   {"Tran", "Is115BAC", "TEXT(1)"},
                                   {"Parameter", "GSTN", "TEXT(15)"},
                                   {"RParameter", "GSTN", "TEXT(15)"},
                                   {"RTran", "IsRNRI_TCS", "TEXT(1)"},
                                   {"RTran", "IsRPE_NRI_TCS", "TEXT(1)"},
                                   {"Tran", "IsNRI_TCS", "TEXT(1)"},
                                   {"Tran", "IsPE_NRI_TCS", "TEXT(1)"}});
            break;
        case 3:
            AddMissingColumns(db, {{"Tran", "Excess1cr", "CURRENCY"}, {"RTran", "RExcess1cr", "CURRENCY"}});
            break;
        case 4:
            AddMissingColumns(db, {{"Tran", "Less1Crore", "CURRENCY"},
                                   {"Tran", "More1Crore", "CURRENCY"},
                                   {"RTran", "RLess1Crore", "CURRENCY"},
                                   {"RTran", "RMore1Crore", "CURRENCY"}});
            break;
        case 5:
            AddMissingColumns(db, {{"Tran", "LiableToTDS", "TEXT(1)"},
                                   {"Tran", "CHLNSrNo", "TEXT(10)"},
                                   {"Tran", "ChallanPymtDate", "DATE"},
                                   {"RTran", "RLiableToTDS", "TEXT(1)"},
                                   {"RTran", "RCHLNSrNo", "TEXT(10)"},
                                   {"RTran", "RChallanPymtDate", "DATE"}});
            break;
        case 6:
            AddMissingColumns(db, {{"Salary", "NewTaxRegime", "TEXT(1)"}});
            break;
        // Groups 2 and 8 are unconditional, so these columns exist in every upgraded database.
        case 8:
            AddMissingColumns(db, {{"Challan", "TVoucher", "TEXT(15)"},
                                   {"RChallan", "TVoucher", "TEXT(15)"},
                                   {"Challan", "PendingBalance", "CURRENCY"},
                                   {"Challan", "DeducteeAnnexAmt", "CURRENCY"},
                                   {"Tran", "IsPanValid", "YESNO"},
                                   {"Tran", "PanChangedCounter", "INTEGER"}});
            break;
        default:
            break;
        }
    }
    // Runs after all groups, for every period.
    EnsureRangeDDTable(db);
}

} // namespace mendora
