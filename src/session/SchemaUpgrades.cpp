/*
 * Brings an opened or reset working database up to the layout the program reads, one repeatable
 * step at a time. Column lists are static tables of table, column and declared type that
 * AddMissingColumns walks, adding only what columnExists does not find. RunOpeningList and
 * RunResetList hand those lists over in a fixed order, with year gates taken from the session's
 * period. The opening list then runs RepairVersionInfo and AddMissingIndexes, whose statements go
 * through tryExec, so a refused one is passed over. EnsureSalaryTable builds Salary up by year
 * group and records Parameter.Year in the session, which then gates one RTran column.
 */
#include "session/SchemaUpgrades.h"
#include "platform/Database.h"
#include "platform/Vb.h"
#include "session/LineNumbers.h"
#include "session/PartyBuckets.h"
#include "session/Session.h"
#include "session/TranRows.h"

#include <algorithm>

namespace mendora {

// Returns the failures in list order; an empty result means every column was already present or
// was added.
QStringList AddMissingColumns(Database& db, const QList<ColumnSpec>& columns)
{
    QStringList failures;
    for (const ColumnSpec& c : columns) {
        const QString table = QString::fromLatin1(c.table);
        const QString column = QString::fromLatin1(c.column);
        // A column already present is skipped without touching the schema, so running a list again
        // issues no statement for it.
        if (db.columnExists(table, column))
            continue;
        QString error;
        // Both names go through SqlName and the type is used as written: {"Challan", "Fees",
        // "CURRENCY"} adds Fees to Challan as CURRENCY. A refusal is collected as "Challan.Fees: "
        // plus the error, and the loop goes on to the next column.
        if (!db.tryExec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                            .arg(SqlName(table), SqlName(column), QString::fromLatin1(c.type)),
                        {}, &error))
            failures.append(QStringLiteral("%1.%2: %3").arg(table, column, error));
        // Reached after each attempted ALTER, whether it succeeded or not, so the next
        // columnExists in this list or a later one is not answered from the layout as it stood
        // before the change.
        db.invalidateSchema();
    }
    return failures;
}

// Copies the braced list into a QList so both forms share one loop.
QStringList AddMissingColumns(Database& db, std::initializer_list<ColumnSpec> columns)
{
    return AddMissingColumns(db, QList<ColumnSpec>(columns));
}

// --- the opening and reset lists ------------------------------------------------------------

namespace {

// Each list below is passed whole to AddMissingColumns, and its order is the order in which
// missing columns are appended to their tables.
const QList<ColumnSpec> kChallanBasics = {
    {"Challan", "TVoucher", "TEXT(15)"},
    {"RChallan", "TVoucher", "TEXT(15)"},
};
// Carries the five VersionInfo columns that RepairVersionInfo checks afterwards, so the opening
// list runs it before that repair; the reset list does not use it.
const QList<ColumnSpec> kChallanAllotAndStamps = {
    {"RChallan", "IntAllot", "CURRENCY"},
    {"RChallan", "OthsAllot", "CURRENCY"},
    {"Challan", "ChallanMatchingIndicator", "TEXT(3)"},
    {"Challan", "ExpectedDedLineNumber", "LONG"},
    {"Parameter", "PMobileNo", "TEXT(10)"},
    {"RParameter", "PMobileNo", "TEXT(10)"},
    {"VersionInfo", "OrgRRRNo", "TEXT(20)"},
    {"VersionInfo", "PrevRRRNo", "TEXT(20)"},
    {"VersionInfo", "DateCreation", "TEXT(10)"},
    {"VersionInfo", "CorrectionsMadeDate", "DATE"},
    {"VersionInfo", "FileCreatedDate", "DATE"},
};
const QList<ColumnSpec> kDeductorAndChallanFees = {
    {"Parameter", "TANRegNo", "TEXT(12)"},
    {"Parameter", "AINNo", "TEXT(10)"},
    {"Parameter", "DedSTDNoAlt", "TEXT(10)"},
    {"Parameter", "DedTelNoAlt", "TEXT(10)"},
    {"Parameter", "DedEmailAlt", "TEXT(75)"},
    {"Parameter", "ResPerSTDNoAlt", "TEXT(10)"},
    {"Parameter", "ResPerTelNoAlt", "TEXT(10)"},
    {"Parameter", "ResPerEmailAlt", "TEXT(75)"},
    {"RParameter", "TANRegNo", "TEXT(12)"},
    {"RParameter", "AINNo", "TEXT(10)"},
    {"RParameter", "DedSTDNoAlt", "TEXT(10)"},
    {"RParameter", "DedTelNoAlt", "TEXT(10)"},
    {"RParameter", "DedEmailAlt", "TEXT(75)"},
    {"RParameter", "ResPerSTDNoAlt", "TEXT(10)"},
    {"RParameter", "ResPerTelNoAlt", "TEXT(10)"},
    {"RParameter", "ResPerEmailAlt", "TEXT(75)"},
    {"Challan", "Fees", "CURRENCY"},
    {"Challan", "MinorHead", "TEXT(10)"},
    {"RChallan", "Fees", "CURRENCY"},
    {"RChallan", "MinorHead", "TEXT(10)"},
};
// Added only when the period passes the 2013 gate, in both the opening and the reset list.
const QList<ColumnSpec> kRemittanceFrom2013 = {
    {"RTran", "RCertNo", "TEXT(20)"},
    {"RTran", "RSection", "TEXT(3)"},
    {"RTran", "RItTdsRate", "TEXT(1)"},
    {"RTran", "RNatureOfRemit", "TEXT(3)"},
    {"RTran", "R15CA", "TEXT(15)"},
    {"RTran", "RCountryOfRemit", "TEXT(3)"},
    {"Tran", "ItTdsRate", "TEXT(1)"},
    {"Tran", "NatureOfRemit", "TEXT(3)"},
    {"Tran", "15CA", "TEXT(15)"},
    {"Tran", "CountryOfRemit", "TEXT(3)"},
};
// Three one-column lists, kept apart so the reset list can take kTran115BAC alone and the opening
// list can place them in its own order around the VersionInfo repair.
const QList<ColumnSpec> kTranCertNo = {{"Tran", "CertNo", "TEXT(20)"}};
const QList<ColumnSpec> kTran115BAC = {{"Tran", "Is115BAC", "TEXT(1)"}};
const QList<ColumnSpec> kTranSection = {{"Tran", "Section", "TEXT(3)"}};
const QList<ColumnSpec> kDeducteeContacts = {
    {"RTran", "REmailIdDeductee", "TEXT(75)"},
    {"RTran", "RContactDeductee", "TEXT(15)"},
    {"RTran", "RAddressDeductee", "TEXT(150)"},
    {"RTran", "RTINDeductee", "TEXT(25)"},
    {"Tran", "EmailIdDeductee", "TEXT(75)"},
    {"Tran", "ContactDeductee", "TEXT(15)"},
    {"Tran", "AddressDeductee", "TEXT(150)"},
    {"Tran", "TINDeductee", "TEXT(25)"},
};
const QList<ColumnSpec> kGstn = {
    {"Parameter", "GSTN", "TEXT(15)"},
    {"RParameter", "GSTN", "TEXT(15)"},
};
const QList<ColumnSpec> kNonResidentTcs = {
    {"RTran", "IsRNRI_TCS", "TEXT(1)"},
    {"RTran", "IsRPE_NRI_TCS", "TEXT(1)"},
    {"Tran", "IsNRI_TCS", "TEXT(1)"},
    {"Tran", "IsPE_NRI_TCS", "TEXT(1)"},
};

} // namespace

namespace {
// True only when the table exists and every named column is in it; all_of stops at the first
// missing column.
bool HasColumns(Database& db, const QString& table, std::initializer_list<const char*> columns)
{
    return db.tableExists(table) && std::all_of(columns.begin(), columns.end(), [&](const char* c) {
               return db.columnExists(table, QLatin1String(c));
           });
}
} // namespace

// Every index is gated on the columns it names, since an index over a missing column would be
// refused; tryExec lets a refusal pass, leaving that index for a later opening. The narrower
// idxRTranDocNo is dropped only when the wider index's CREATE succeeds, because && stops at a
// refusal.
void AddMissingIndexes(Database& db, const std::function<void(int permille)>& progress)
{
    // The rows with a corrected PAN: without it, finding the challans of the PAN batch reads
    // every deductee row of the statement.
    if (HasColumns(db, QStringLiteral("Tran"), {"PartyRef"}))
        db.tryExec(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idxTranPartyRef ON Tran (Period, DDSrNo) WHERE PartyRef IS NOT NULL"));
    // The corrections with reason "A", counted for the notice before writing.
    if (HasColumns(db, QStringLiteral("RTran"), {"SplSection", "RCertNo"}))
        db.tryExec(QStringLiteral("CREATE INDEX IF NOT EXISTS idxRTranReasonA ON RTran (RCertNo) WHERE SplSection = 'A'"));
    // The corrections by line number with what a challan's deductee total reads of them; it serves
    // every lookup of the narrower index by line number alone, which then goes.
    if (HasColumns(db, QStringLiteral("RTran"), {"DocNo", "Period", "Mode", "TaxAllot"})
        && db.tryExec(QStringLiteral("CREATE INDEX IF NOT EXISTS idxRTranDocTax ON RTran (DocNo, Period, Mode, TaxAllot)")))
        db.tryExec(QStringLiteral("DROP INDEX IF EXISTS idxRTranDocNo"));
    // What a challan's deductee total reads of every row of the challan.
    if (HasColumns(db, QStringLiteral("Tran"), {"Period", "DocNo", "TaxAllot"}))
        db.tryExec(QStringLiteral(
            "CREATE INDEX IF NOT EXISTS idxTranPeriodDoc ON Tran (Period, DocNo, TaxAllot) WHERE DocNo IS NOT NULL"));
    // The line numbers of the filed rows, which the next one for an added deductee is read from,
    // in place of the indexes of line numbers an earlier build kept; checked against the rows
    // (another program may have written them since).
    if (HasColumns(db, QStringLiteral("Tran"), {"DocNo"})) {
        // Caught here so a DbError from the check does not stop the drops below or
        // DropPartyTriggers.
        try {
            CheckLineRecord(db, progress);
        } catch (const DbError&) {
            // Left for the next opening, as a refused index is; the first numbering tries again.
        }
        // These drops run whether or not the check above succeeded.
        db.tryExec(QStringLiteral("DROP INDEX IF EXISTS idxTranLineNumber"));
        db.tryExec(QStringLiteral("DROP INDEX IF EXISTS idxTranOtherLineNumber"));
    }
    // The party counts are kept by the writer of Tran rows, not by triggers an earlier build put
    // in the file; the record is made where it is first needed.
    DropPartyTriggers(db);
}

void RunOpeningList(Session& s, const std::function<void(int permille)>& progress)
{
    Database& db = s.g_WorkDb;
    // Does nothing while no working database is open; the failures that AddMissingColumns returns
    // are not looked at here.
    if (!db.isOpen()) return;
    AddMissingColumns(db, kChallanBasics);
    AddMissingColumns(db, kChallanAllotAndStamps);
    AddMissingColumns(db, kDeductorAndChallanFees);
    // fromOrUnreadable(2013) also lets through a year text that cannot be read, by the gate rule
    // in the header.
    if (s.period().fromOrUnreadable(2013))
        AddMissingColumns(db, kRemittanceFrom2013);
    AddMissingColumns(db, kTranCertNo);
    AddMissingColumns(db, kTran115BAC);
    AddMissingColumns(db, kTranSection);
    // Order matters here: kChallanAllotAndStamps has already added the five VersionInfo columns,
    // so an older VersionInfo with Version, Dated and Detail holds 3 + 5 = 8 columns and gets past
    // the repair's size test.
    RepairVersionInfo(db);
    AddMissingColumns(db, kDeducteeContacts);
    AddMissingColumns(db, kGstn);
    AddMissingColumns(db, kNonResidentTcs);
    // A one-column list given in braces goes through the initializer_list overload.
    if (s.period().hasNewTaxRegimeColumn())
        AddMissingColumns(db, {{"Salary", "NewTaxRegime", "TEXT(1)"}});
    // Indexes come last, after every column they may name has had its chance to be added.
    AddMissingIndexes(db, progress);
}

// A subset of the opening list: it adds none of kChallanAllotAndStamps, kTranCertNo, kTranSection,
// kGstn or Salary.NewTaxRegime, and runs neither the VersionInfo repair nor the index step.
void RunResetList(Session& s)
{
    Database& db = s.g_WorkDb;
    if (!db.isOpen()) return;
    AddMissingColumns(db, kChallanBasics);
    AddMissingColumns(db, kDeductorAndChallanFees);
    if (s.period().fromOrUnreadable(2013))
        AddMissingColumns(db, kRemittanceFrom2013);
    AddMissingColumns(db, kDeducteeContacts);
    AddMissingColumns(db, kNonResidentTcs);
    AddMissingColumns(db, kTran115BAC);
}

void RepairVersionInfo(Database& db)
{
    static const QStringList kFive = {QStringLiteral("OrgRRRNo"), QStringLiteral("PrevRRRNo"),
                                      QStringLiteral("DateCreation"), QStringLiteral("CorrectionsMadeDate"),
                                      QStringLiteral("FileCreatedDate")};
    // A missing table, or one with five columns or fewer whatever their names, is left as it is;
    // only a wider table counts as the older layout.
    if (!db.tableExists(QStringLiteral("VersionInfo")) || db.columns(QStringLiteral("VersionInfo")).size() <= 5)
        return;
    // An older layout: its identity rows go with the three old columns.
    db.tryExec(QStringLiteral("DELETE FROM VersionInfo"));
    // Each of the three old columns is dropped only where present, so a table that has already
    // lost some of them still comes through; tryExec ignores a refused drop.
    for (const char* old : {"Version", "Dated", "Detail"})
        if (db.columnExists(QStringLiteral("VersionInfo"), QString::fromLatin1(old)))
            db.tryExec(QStringLiteral("ALTER TABLE VersionInfo DROP COLUMN %1").arg(SqlName(QString::fromLatin1(old))));
    // Invalidated so the comparison below sees the columns as they are after the drops.
    db.invalidateSchema();

    // The stamps insert by position in older builds: make sure exactly the five remain, in order.
    QStringList now;
    // Names are compared lowercased and in order, so a difference in case alone does not force a
    // rebuild, but a different order or an extra column does.
    for (const ColumnInfo& c : db.columns(QStringLiteral("VersionInfo"))) now.append(c.name.toLower());
    QStringList want;
    for (const QString& c : kFive) want.append(c.toLower());
    if (now == want)
        return;
    // The fallback drops and recreates the table with exactly the five columns in one transaction;
    // its rows were already deleted above. A DbError here is swallowed by IgnoreDbFailure under
    // the given reason text.
    IgnoreDbFailure("schema statements run with their errors ignored", [&] {
        Transaction t(db);
        db.exec(QStringLiteral("DROP TABLE VersionInfo"));
        db.exec(QStringLiteral("CREATE TABLE VersionInfo (OrgRRRNo TEXT(20), PrevRRRNo TEXT(20), DateCreation TEXT(10), "
                               "CorrectionsMadeDate DATE, FileCreatedDate DATE)"));
        t.commit();
    });
    // Invalidated again whether or not the rebuild took.
    db.invalidateSchema();
}

// --- remittance natures ---------------------------------------------------------------------

void AddRemittanceNatures(Database& db)
{
    // Each entry is a code and its nature text, written to RemittNatureNew only where the code is
    // missing.
    static const char* const kNatures[][2] = {
        {"066", "Long Term Capital Gain u/s 115E in case of Non Resident Indian Citizen"},
        {"067", "Long Term Capital Gain u/s 112(1)(c)(iii)"},
        {"068", "Long Term Capital Gain u/s 112"},
        {"069", "Long Term Capital Gain u/s 112A"},
        {"070", "SHORT TERM CAPITAL GAINS U/S 111A"},
        {"071", "Long-Term Capital Gains arising from Transfer of units referred sec 115AB"},
        {"072", "Long-Term Capital Gains arising from Transfer of bond or Global Depository referred sec 115AC"},
    };
    for (const auto& n : kNatures) {
        const QString code = QString::fromLatin1(n[0]);
        // The NOT EXISTS test binds the code twice and writes a row only when no row has that
        // code, so an existing code keeps its own nature text. db.exec throws on failure, and with
        // no transaction here the codes written before a failure stay.
        db.exec(QStringLiteral("INSERT INTO RemittNatureNew (Code, Nature) SELECT ?, ? "
                               "WHERE NOT EXISTS (SELECT 1 FROM RemittNatureNew WHERE Code = ?)"),
                {code, QString::fromLatin1(n[1]), code});
    }
}

// --- Salary -----------------------------------------------------------------------------------

namespace {

const QList<ColumnSpec> kSalaryEveryYear = {
    {"Salary", "80CCF", "CURRENCY"},
    {"Salary", "IsPanValid", "YESNO"},
    {"Salary", "PanChangedCounter", "INTEGER"},
    {"Salary", "taxableAmt", "CURRENCY"},
    {"Salary", "reportedAmt", "CURRENCY"},
    {"Salary", "TotAmtTaxDed", "CURRENCY"},
    {"Salary", "RepAmtTaxDed", "CURRENCY"},
    {"Salary", "TaxDedHigerRate", "TEXT(1)"},
};
const QList<ColumnSpec> kSalaryFrom2013 = {
    {"Salary", "SuperAnnuationName", "TEXT(75)"},
    {"Salary", "SuperAnnuationContributionFrom", "DATE"},
    {"Salary", "SuperAnnuationContributionTo", "DATE"},
    {"Salary", "PrincipalAndIntfrmSuperAnnuation", "CURRENCY"},
    {"Salary", "SuperAnnuationAverageRate", "CURRENCY"},
    {"Salary", "SuperAnnuationAmtTaxDeducted", "CURRENCY"},
};
const QList<ColumnSpec> kSalaryFrom2016 = {
    {"Salary", "LandLordPAN1", "TEXT(10)"},   {"Salary", "LandLordPAN2", "TEXT(10)"},
    {"Salary", "LandLordPAN3", "TEXT(10)"},   {"Salary", "LandLordPAN4", "TEXT(10)"},
    {"Salary", "LandLordName1", "TEXT(75)"},  {"Salary", "LandLordName2", "TEXT(75)"},
    {"Salary", "LandLordName3", "TEXT(75)"},  {"Salary", "LandLordName4", "TEXT(75)"},
    {"Salary", "LenderPAN1", "TEXT(10)"},     {"Salary", "LenderPAN2", "TEXT(10)"},
    {"Salary", "LenderPAN3", "TEXT(10)"},     {"Salary", "LenderPAN4", "TEXT(10)"},
    {"Salary", "LenderName1", "TEXT(75)"},    {"Salary", "LenderName2", "TEXT(75)"},
    {"Salary", "LenderName3", "TEXT(75)"},    {"Salary", "LenderName4", "TEXT(75)"},
};
const QList<ColumnSpec> kSalaryFrom2018 = {
    {"Salary", "GrossSalaryA", "CURRENCY"},          {"Salary", "ValueOfPerquisitesB", "CURRENCY"},
    {"Salary", "ProfitsInLieuOfSalaryC", "CURRENCY"}, {"Salary", "StdDed", "CURRENCY"},
    {"Salary", "TravelConcession", "CURRENCY"},      {"Salary", "Gratuity", "CURRENCY"},
    {"Salary", "CommutedValuePension", "CURRENCY"},  {"Salary", "LeaveEncashment", "CURRENCY"},
    {"Salary", "HRA", "CURRENCY"},                   {"Salary", "AmtOtherExemption", "CURRENCY"},
    {"Salary", "80CCC", "CURRENCY"},                 {"Salary", "80CCD1", "CURRENCY"},
    {"Salary", "80CCD1B", "CURRENCY"},               {"Salary", "80CCD2", "CURRENCY"},
    {"Salary", "80D", "CURRENCY"},                   {"Salary", "80E", "CURRENCY"},
    {"Salary", "80G", "CURRENCY"},                   {"Salary", "80TTA", "CURRENCY"},
    {"Salary", "TotAmtOfExemption", "CURRENCY"},     {"Salary", "OtherIncome", "CURRENCY"},
    {"Salary", "Rebate87", "CURRENCY"},              {"Salary", "Other_Gross", "CURRENCY"},
    {"Salary", "Other_Qualifying", "CURRENCY"},      {"Salary", "80C_Gross", "CURRENCY"},
    {"Salary", "80CCC_Gross", "CURRENCY"},           {"Salary", "80CCD1_Gross", "CURRENCY"},
    {"Salary", "80CCD1B_Gross", "CURRENCY"},         {"Salary", "80CCD2_Gross", "CURRENCY"},
    {"Salary", "80D_Gross", "CURRENCY"},             {"Salary", "80E_Gross", "CURRENCY"},
    {"Salary", "80G_Gross", "CURRENCY"},             {"Salary", "80G_Qualifying", "CURRENCY"},
    {"Salary", "80TTA_Gross", "CURRENCY"},           {"Salary", "80TTA_Qualifying", "CURRENCY"},
};
const QList<ColumnSpec> kSalaryFrom2023 = {{"Salary", "OtherSplAllowance", "CURRENCY"}};
const QList<ColumnSpec> kSalaryFrom2024 = {{"Salary", "OtherIncome12BAA", "CURRENCY"}};

// The Salary columns by the first year from which they exist, in the order they are added.
struct SalaryColumnsFrom {
    int year;
    // A reference to one of the file-scope lists above, which live for the whole run of the
    // program.
    const QList<ColumnSpec>& columns;
};
// Walked in this order by EnsureSalaryTable, so older groups are appended first; year 0 lies below
// any four-digit year, so the first group is added for every statement.
const SalaryColumnsFrom kSalaryColumnsByYear[] = {
    {0, kSalaryEveryYear}, {2013, kSalaryFrom2013}, {2016, kSalaryFrom2016},
    {2018, kSalaryFrom2018}, {2023, kSalaryFrom2023}, {2024, kSalaryFrom2024},
};

} // namespace

void EnsureSalaryTable(Session& s)
{
    Database& db = s.g_WorkDb;
    if (!db.isOpen()) return;
    // CREATE TABLE IF NOT EXISTS leaves an existing Salary untouched; the year groups below then
    // add what it lacks.
    db.tryExec(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS Salary (LineNo DOUBLE, RecType TEXT(2), BatchNo DOUBLE, SalRecNo DOUBLE, "
        "Mode TEXT(1), EmpPan TEXT(10), PanRefNo TEXT(10), EmpName TEXT(75), EmpCategory TEXT(50), "
        "EmpFromDate DATE, EmpToDate DATE, TolSalary CURRENCY, EntnAllowance CURRENCY, PTax16 CURRENCY, "
        "IncomeCharge CURRENCY, IncomeFromSalary CURRENCY, IncomeOther CURRENCY, GrossTotIncome CURRENCY, "
        "\"80C\" CURRENCY, Other80C CURRENCY, TotalVIA CURRENCY, TotTaxIncome CURRENCY, IncomeTax CURRENCY, "
        "Surcharge CURRENCY, EduCess CURRENCY, IncomeTaxRel CURRENCY, NetIncome CURRENCY, TotAmtOfTax CURRENCY, "
        "SortfallTax CURRENCY, NewPAN TEXT(10))"));
    // Runs before any columnExists check below, so a table just created is seen with its base
    // columns.
    db.invalidateSchema();
    const StatementPeriod period = s.period();
    // Each group whose first year the period reaches is added: a statement whose first year is
    // 2017 gets the every-year, 2013 and 2016 groups, but not the 2018 group or later ones.
    for (const SalaryColumnsFrom& group : kSalaryColumnsByYear) {
        if (period.fromOrUnreadable(group.year))
            AddMissingColumns(db, group.columns);
    }

    // A Null Year, or a read that fails, leaves g_ParameterYear with whatever value it held
    // before.
    if (db.tableExists(QStringLiteral("Parameter"))) {
        IgnoreDbFailure("an unreadable Parameter leaves g_ParameterYear as it was", [&] {
            const QVariant year = db.scalar(QStringLiteral("SELECT Year FROM Parameter LIMIT 1"));
            if (year.isValid() && !year.isNull())
                s.g_ParameterYear = year.toString();
        });
    }
    // A string comparison, not a numeric one: "2023" and "2024" pass, while "2022" and an empty
    // text do not.
    if (s.g_ParameterYear >= QLatin1String("2023"))
        AddMissingColumns(db, {{"RTran", "Is115BAC", "TEXT(1)"}});
}

void EnsureRangeDDTable(Database& db)
{
    // IF NOT EXISTS makes a repeated call do nothing; the schema is invalidated afterwards so
    // later checks see RangeDD.
    db.tryExec(QStringLiteral("CREATE TABLE IF NOT EXISTS RangeDD (SrlNo INTEGER, frmLng CURRENCY, toLng CURRENCY)"));
    db.invalidateSchema();
}

} // namespace mendora
