// Imports a consolidated statement and, beside it, bulk-inserts the same rows into the same
// schema with the SQLite C API directly (the baseline); prints rows per second and peak memory.
//   bench_import                       writes a 26Q statement of 1,000,000 deductee rows and a 24Q Q4
//                                      statement of 50,000 salary records (bench_tds_generator) and
//                                      compares on both
//   bench_import [--runs N] <file.tds>...  compares on the given statements
//   bench_import import <file.tds>     the import alone
//   bench_import baseline <file.tds>   the baseline alone
//   bench_import opening <file.tds>    the first opening of the statement as an earlier release left it
//   bench_import mend <file.tds> <n> [apart]  the opening after another program added n deductees
//                                      at line numbers filed rows hold, or with "apart" at numbers
//                                      of their own (nothing to mend: the record read again instead)
// A comparison runs the baseline and the import in turn, each in a process of its own, N times
// (3 by default), and reports the medians. The baseline reads the file line by line, splits each
// line in place, and inserts with one prepared statement per record type in one transaction, into
// the import's tables; like the import, it builds the filled tables' indexes after the load in
// that transaction. Aims: 26Q within 1.5x of the baseline, 24Q within 2x, peak memory under 50 MB.
// The exit status is 1 when an aim is missed.
#include "DatabaseTestAccess.h"
#include "BenchSupport.h"
#include "deductee/CorrectionWriter.h"
#include "import/ImportDriver.h"
#include "import/ImportSchema.h"
#include "platform/Database.h"
#include "platform/Services.h"
#include "session/SchemaUpgrades.h"
#include "session/Session.h"
#include "session/WorkingDatabase.h"
#include "Fakes.h"
#include "TestHome.h"
#include "OtherProgram.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

using namespace mendora;
using namespace mendora::bench;
using namespace mendora::test;

namespace {

qint64 RowCount(Database& db)
{
    qint64 n = 0;
    for (const char* t : {"Parameter", "Challan", "Tran", "Salary"})
        n += db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(QString::fromLatin1(t))).toLongLong();
    return n;
}

void Report(const char* what, qint64 rows, qint64 ms)
{
    std::printf("%s rows=%lld ms=%lld rows_per_s=%.0f peak_kb=%ld\n", what, static_cast<long long>(rows),
                static_cast<long long>(ms), ms > 0 ? rows * 1000.0 / ms : 0.0, PeakMemoryKb());
}

// Imports the statement into the session's working database; false, said, when it is not imported.
bool Imported(Session& s, const QString& path, qint64* ms = nullptr)
{
    ImportRequest r;
    r.path = path;
    qint64 lastLine = 0;
    r.progress = [&lastLine](qint64 n, qint64, const ImportLineText&) { lastLine = n; };
    QElapsedTimer t;
    t.start();
    const ImportResult result = ImportConsolidatedStatement(s, r);
    if (ms)
        *ms = t.elapsed();
    if (result.outcome != ImportOutcome::Imported) {
        std::fprintf(stderr, "import failed: %s (outcome %d, refusal %d, line %lld)\n", qPrintable(result.failure), int(result.outcome), int(result.refusal), static_cast<long long>(lastLine));
        return false;
    }
    return true;
}

int RunImport(const QString& path)
{
    TestHome home;
    FakeServices fakes;
    Session s;
    qint64 ms = 0;
    if (!Imported(s, path, &ms))
        return 1;
    Report("import", RowCount(s.g_WorkDb), ms);
    return 0;
}

// The opening of a statement an earlier release imported (its line-number record in that release's
// shape, no party record), as the hub opens it: the working database opened, the opening's list of
// upgrades and checks, the line numbers shared by two rows mended. Callgrind counts it alone with
// --toggle-collect='*MeasuredOpening*'.
Q_NEVER_INLINE QString MeasuredOpening(Session& s)
{
    Database& db = s.g_WorkDb;
    QString error;
    if (!db.open(s.g_WorkDbName, &error))
        return error;
    RunOpeningList(s);
    CorrectionWriter::MendSharedLineNumbers(db);
    return QString();
}

// The opening measured and said: its time, and the line numbers after it (`moved` >= 0: the rows
// another program added at numbers filed rows hold, and the numbers still held twice).
int TimedOpening(Session& s, qint64 moved)
{
    QElapsedTimer t;
    t.start();
    const qint64 cpu = CpuMs();
    const QString failure = MeasuredOpening(s);
    const qint64 ms = t.elapsed();
    const qint64 cpuMs = CpuMs() - cpu;
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "the opening failed: %s\n", qPrintable(failure));
        return 1;
    }
    Database& db = s.g_WorkDb;
    std::printf("opening of %lld deductee rows: %lld ms (CPU %lld ms), the next line number %s",
                static_cast<long long>(db.scalar(QStringLiteral("SELECT count(*) FROM Tran")).toLongLong()),
                static_cast<long long>(ms), static_cast<long long>(cpuMs), qPrintable(CorrectionWriter::NextLineNumber(db)));
    if (moved >= 0)
        std::printf("; %lld moved, numbers held twice after it %lld", static_cast<long long>(moved),
                    static_cast<long long>(
                        db.scalar(QStringLiteral("SELECT count(*) FROM (SELECT DocNo FROM Tran GROUP BY DocNo HAVING count(*) > 1)"))
                            .toLongLong()));
    std::printf("\n");
    return 0;
}

int RunOpening(const QString& path)
{
    TestHome home;
    FakeServices fakes;
    Session s;
    if (!Imported(s, path))
        return 1;
    {
        // As the earlier release (96b172d) leaves it: its record of the line numbers, the last row
        // read and the highest number.
        Database& db = s.g_WorkDb;
        const QVariantList read = {db.scalar(QStringLiteral("SELECT MAX(rowid) FROM Tran")),
                                   db.scalar(QStringLiteral("SELECT MAX(val(DocNo)) FROM Tran"))};
        OtherProgram(db)
            .exec(QStringLiteral("DROP TABLE IF EXISTS TranLineRecord; DROP TABLE IF EXISTS TranPartyBuckets;"
                                 " CREATE TABLE TranLineNumbers (UpToRow LONG, Top DOUBLE)"))
            .exec(QStringLiteral("INSERT INTO TranLineNumbers (UpToRow, Top) VALUES (?, ?)"), read);
        db.close();
    }
    return TimedOpening(s, -1);
}

// The opening of a statement this release imported in which another program (its own connection
// to the file) added `moved` deductees, each at the line number a filed row holds, as the hub opens
// it: the checks of the opening's list and the mend, which gives each added row a new number with
// its correction. With `apart`, the same deductees at numbers of their own: nothing to mend, the
// record of line numbers read again from the rows. Callgrind counts it alone with
// --toggle-collect='*MeasuredOpening*'.
int RunMend(const QString& path, qint64 moved, bool apart)
{
    TestHome home;
    FakeServices fakes;
    Session s;
    if (!Imported(s, path))
        return 1;
    RunOpeningList(s);
    s.g_WorkDb.close();
    {
        sqlite3* other = nullptr;
        if (sqlite3_open(qPrintable(s.g_WorkDbName), &other) != SQLITE_OK)
            return 1;
        // Apart: the numbers after the highest, as the next additions would take them.
        long long top = 0;
        sqlite3_stmt* q = nullptr;
        if (sqlite3_prepare_v2(other, "SELECT MAX(CAST(DocNo AS INTEGER)) FROM Tran", -1, &q, nullptr) == SQLITE_OK
            && sqlite3_step(q) == SQLITE_ROW)
            top = sqlite3_column_int64(q, 0);
        sqlite3_finalize(q);
        const std::string sql =
            "BEGIN;"
            "INSERT INTO Tran (Glcd, Period, DDSrNo, DocNo, PartyName, Pan) SELECT 1, Period, 1000000 + rowid, "
            + (apart ? "CAST(" + std::to_string(top) + " + rowid AS TEXT)" : std::string("DocNo"))
            + ", 'ADDED ' || rowid, Pan FROM Tran WHERE rowid <= " + std::to_string(moved) + ";"
            "INSERT INTO RTran (Glcd, Period, DDSrNo, DocNo, Mode, PartyName, Status) SELECT 1, Period, DDSrNo, DocNo, 'A',"
            " PartyName, '2' FROM Tran WHERE DDSrNo > 1000000;"
            "COMMIT;";
        char* error = nullptr;
        const int rc = sqlite3_exec(other, sql.c_str(), nullptr, nullptr, &error);
        if (rc != SQLITE_OK)
            std::fprintf(stderr, "the other program's rows: %s\n", error ? error : "?");
        sqlite3_free(error);
        sqlite3_close(other);
        if (rc != SQLITE_OK)
            return 1;
    }
    return TimedOpening(s, apart ? 0 : moved);
}

// --- baseline ----------------------------------------------------------------------------------

enum Kind { Text, TextNotBlank, TextNotEmpty, Num, NumNotEmpty, Date, DateNotEmpty, DateNotBlank, YesIfY, One,
            IntNotBlank, NotO, NotNull, NilN, Amount, AmountNotBlank, DocNo };
struct Col { const char* name; int field; Kind kind; };

bool Blank(std::string_view v) { return v.find_first_not_of(' ') == std::string_view::npos; }

class Table {
public:
    // keepsRow: the row is stepped after later lines were read, so its texts are copied.
    Table(sqlite3* db, const char* table, std::vector<Col> cols, bool keepsRow = false)
        : m_cols(std::move(cols)), m_textLifetime(keepsRow ? SQLITE_TRANSIENT : SQLITE_STATIC)
    {
        std::string sql = std::string("INSERT INTO ") + table + " (";
        std::string marks;
        for (size_t i = 0; i < m_cols.size(); ++i) {
            sql += (i ? ",\"" : "\"") + std::string(m_cols[i].name) + "\"";
            marks += i ? ",?" : "?";
        }
        sql += ") VALUES (" + marks + ")";
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &m_stmt, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", sql.c_str(), sqlite3_errmsg(db));
            std::exit(1);
        }
    }
    ~Table() { sqlite3_finalize(m_stmt); }
    int columnOf(const char* name) const
    {
        for (size_t i = 0; i < m_cols.size(); ++i) if (std::strcmp(m_cols[i].name, name) == 0) return int(i) + 1;
        return 0;
    }
    sqlite3_stmt* stmt() const { return m_stmt; }
    // Fields are views of the line split in place: each is followed by a NUL.
    void bind(const std::vector<std::string_view>& f)
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
        for (size_t i = 0; i < m_cols.size(); ++i) {
            const Col& c = m_cols[i];
            const int k = int(i) + 1;
            // No field: Null; a field beyond the record: empty.
            const std::string_view v = c.field == 0 ? std::string_view() : size_t(c.field) <= f.size() ? f[c.field - 1] : std::string_view("");
            switch (c.kind) {
            case One: sqlite3_bind_int(m_stmt, k, 1); break;
            case Text: bindText(k, v); break;
            case TextNotBlank: if (!Blank(v)) bindText(k, v); break;
            case TextNotEmpty: if (!v.empty()) bindText(k, v); break;
            case NotO: if (v != "O") bindText(k, v); break;
            case NotNull: if (!v.empty() && v != "NULL") bindText(k, v); break;
            case NilN: if (v.empty()) bindText(k, "N"); else bindText(k, v); break;
            case Num: case Amount: sqlite3_bind_double(m_stmt, k, std::strtod(v.data(), nullptr)); break;
            case NumNotEmpty: if (!v.empty()) sqlite3_bind_double(m_stmt, k, std::strtod(v.data(), nullptr)); break;
            case AmountNotBlank: case IntNotBlank:
                if (!Blank(v)) sqlite3_bind_double(m_stmt, k, std::strtod(v.data(), nullptr));
                break;
            case DocNo: {
                char digits[24];
                const int n = std::snprintf(digits, sizeof digits, "%ld", std::atol(v.data()));
                sqlite3_bind_text(m_stmt, k, digits, n, SQLITE_TRANSIENT);
                break;
            }
            case Date: bindDate(k, v); break;
            case DateNotEmpty: if (!v.empty()) bindDate(k, v); break;
            case DateNotBlank: if (!Blank(v)) bindDate(k, v); break;
            case YesIfY: sqlite3_bind_int(m_stmt, k, v == "Y" ? 1 : 0); break;
            }
        }
    }
    void step(sqlite3* db)
    {
        if (sqlite3_step(m_stmt) != SQLITE_DONE) {
            std::fprintf(stderr, "insert: %s\n", sqlite3_errmsg(db));
            std::exit(1);
        }
    }

private:
    void bindText(int k, std::string_view v) { sqlite3_bind_text(m_stmt, k, v.data(), int(v.size()), m_textLifetime); }
    void bindDate(int k, std::string_view v)
    {
        if (v.size() < 8) return;
        char iso[11] = {v[4], v[5], v[6], v[7], '-', v[2], v[3], '-', v[0], v[1], 0};
        sqlite3_bind_text(m_stmt, k, iso, 10, SQLITE_TRANSIENT);
    }
    std::vector<Col> m_cols;
    sqlite3_destructor_type m_textLifetime;
    sqlite3_stmt* m_stmt = nullptr;
};

int RunBaseline(const QString& path)
{
    TestHome home;
    FakeServices fakes;
    Session s;
    // The same schema the import builds (not timed).
    s.setIdentity(QStringLiteral("26Q"), QStringLiteral("2023-2024"), QStringLiteral("Q3"));
    FILE* in = std::fopen(path.toLocal8Bit().constData(), "rb");
    if (!in) { std::perror("open"); return 1; }
    char buf[8192];
    std::fgets(buf, sizeof buf, in);
    std::fgets(buf, sizeof buf, in);
    const bool is24Q = std::strstr(buf, "^24Q^") != nullptr;
    if (is24Q) s.setIdentity(QStringLiteral("24Q"), QStringLiteral("2023-2024"), QStringLiteral("Q4"));
    std::rewind(in);
    if (!CreateWorkingDatabase(s, home.file(QStringLiteral("baseline.data")))) return 1;
    RunImportSchemaUpgrades(s);
    sqlite3* db = DatabaseTestAccess::handle(s.g_WorkDb);

    Table parameter(db, "Parameter", {{"cocode", 17, Text}, {"Year", 17, Text}, {"adddt", 0, Text}, {"opdt", 0, Text},
                                      {"cldt", 0, Text}, {"tan", 13, Text}, {"coname", 19, Text}, {"add1", 21, TextNotBlank},
                                      {"add2", 22, TextNotBlank}, {"state", 26, TextNotBlank}, {"pin", 27, TextNotBlank},
                                      {"Coemailid", 28, TextNotBlank}, {"status", 32, Text}, {"pan", 15, TextNotBlank},
                                      {"person", 33, Text}, {"desig", 34, TextNotBlank}, {"padd1", 35, TextNotBlank},
                                      {"pstate", 40, TextNotBlank}, {"ppin", 41, TextNotBlank}, {"PMobileNo", 48, TextNotBlank}});
    Table challan(db, "Challan", {{"Period", 4, DocNo}, {"IntAllot", 34, Num}, {"OthsAllot", 35, Num}, {"NILChln", 6, NilN},
                                  {"TDSCD", 21, Text}, {"TdsAmt", 22, Num}, {"TDSSUR", 23, Num}, {"EduCess", 24, Num},
                                  {"TDSINT", 25, Num}, {"TDSOTH", 26, Num}, {"AMTPAID", 27, Num}, {"CHALLAN", 12, TextNotEmpty},
                                  {"CHLNDT", 18, DateNotBlank}, {"BSRCode", 16, TextNotBlank}, {"CHQNO", 36, Num},
                                  {"PAIDBY", 37, TextNotEmpty}, {"ExpectedDedLineNumber", 8, IntNotBlank},
                                  {"ChallanMatchingIndicator", 9, TextNotBlank}, {"PendingBalance", 38, AmountNotBlank},
                                  {"DeducteeAnnexAmt", 29, AmountNotBlank}, {"Fees", 40, AmountNotBlank},
                                  {"MinorHead", 41, TextNotBlank}});
    std::vector<Col> tranCols = {{"Glcd", 0, One}, {"Period", 4, Text}, {"DocNo", 1, DocNo}, {"DDSrNo", 5, Num},
                                 {"Status", 8, Num}, {"UpdMode", 6, NotO}, {"TdsRate", is24Q ? 7 : 26, Num},
                                 {"DocAmt", 22, Num}, {"DocDt", 23, DateNotEmpty}, {"GrossingUp", 27, TextNotEmpty},
                                 {"GrossAmt", 14, Num}, {"SurAmt", 15, Num}, {"EduCess", 16, Num}, {"TdsAmt", 17, Num},
                                 {"TaxAllot", 19, Num}, {"DedDt", 24, DateNotBlank}, {"PaidCr", 28, NotNull},
                                 {"SplSection", 30, TextNotEmpty}, {"PartyName", 13, Text}, {"Pan", 10, TextNotBlank},
                                 {"PanRef", 12, TextNotBlank}, {"IsPanValid", 31, YesIfY}, {"PanChangedCounter", 32, IntNotBlank},
                                 {"Section", 34, TextNotBlank}, {"CertNo", 35, TextNotBlank}};
    if (!is24Q)
        for (Col c : {Col{"Excess1cr", 44, AmountNotBlank}, Col{"Less1Crore", 45, AmountNotBlank}, Col{"More1Crore", 46, AmountNotBlank}})
            tranCols.push_back(c);
    Table tran(db, "Tran", tranCols);
    std::vector<Col> salaryCols = {{"LineNo", 1, Num}, {"RecType", 2, Text}, {"BatchNo", 3, Num}, {"SalRecNo", 4, Num},
                                   {"Mode", 5, TextNotEmpty}, {"EmpPan", 7, TextNotBlank}, {"PanRefNo", 8, TextNotBlank},
                                   {"EmpName", 9, TextNotBlank}, {"EmpCategory", 10, TextNotBlank}, {"EmpFromDate", 11, Date},
                                   {"EmpToDate", 12, Date}, {"TolSalary", 13, Amount}, {"IncomeCharge", 16, Amount},
                                   {"IncomeFromSalary", 17, Amount}, {"IncomeOther", 18, Amount}, {"GrossTotIncome", 19, Amount},
                                   {"TotalVIA", 22, Amount}, {"TotTaxIncome", 23, Amount}, {"IncomeTax", 24, Amount},
                                   {"Surcharge", 25, Amount}, {"EduCess", 26, Amount}, {"IncomeTaxRel", 27, Amount},
                                   {"NetIncome", 28, Amount}, {"TotAmtOfTax", 29, Amount}, {"SortfallTax", 30, Amount},
                                   {"IsPanValid", 31, YesIfY}, {"PanChangedCounter", 32, IntNotBlank}, {"taxableAmt", 35, Num},
                                   {"reportedAmt", 36, Num}, {"TotAmtTaxDed", 37, Num}, {"RepAmtTaxDed", 38, Num},
                                   {"TaxDedHigerRate", 39, Text}, {"SuperAnnuationName", 61, Text},
                                   {"SuperAnnuationContributionFrom", 62, DateNotEmpty}, {"SuperAnnuationContributionTo", 63, DateNotEmpty},
                                   {"PrincipalAndIntfrmSuperAnnuation", 64, Num}, {"SuperAnnuationAverageRate", 65, Num},
                                   {"SuperAnnuationAmtTaxDeducted", 66, Num}};
    const char* landlords[] = {"LandLordPAN1", "LandLordName1", "LandLordPAN2", "LandLordName2", "LandLordPAN3",
                               "LandLordName3", "LandLordPAN4", "LandLordName4", "LenderPAN1", "LenderName1", "LenderPAN2",
                               "LenderName2", "LenderPAN3", "LenderName3", "LenderPAN4", "LenderName4"};
    for (int i = 0; i < 16; ++i) salaryCols.push_back({landlords[i], i < 8 ? 42 + i : 44 + i, Text});
    const char* breakdown[] = {"GrossSalaryA", "ValueOfPerquisitesB", "ProfitsInLieuOfSalaryC", "TravelConcession", "Gratuity",
                               "CommutedValuePension", "LeaveEncashment", "HRA", "AmtOtherExemption", "TotAmtOfExemption",
                               "OtherIncome", "Rebate87"};
    for (int i = 0; i < 12; ++i) salaryCols.push_back({breakdown[i], 68 + i, NumNotEmpty});
    salaryCols.push_back({"OtherSplAllowance", 81, NumNotEmpty});
    const char* subColumns[] = {"StdDed", "PTax16", "80C", "80C_Gross", "80D", "80D_Gross", "80CCD1B", "80CCD1B_Gross",
                                "80TTA", "80TTA_Gross", "80TTA_Qualifying"};
    for (const char* c : subColumns) salaryCols.push_back({c, 0, Text});   // bound from the sub-records
    Table salary(db, "Salary", salaryCols, true);
    bool salaryPending = false;
    auto storeSalary = [&] { if (salaryPending) salary.step(db); salaryPending = false; };
    // The sub-records' columns, resolved once.
    const int stdDed = salary.columnOf("StdDed"), pTax16 = salary.columnOf("PTax16");
    struct Section { std::string_view code; int amount, gross, qualifying; };
    const Section sections[] = {
        {"80C", salary.columnOf("80C"), salary.columnOf("80C_Gross"), 0},
        {"80D", salary.columnOf("80D"), salary.columnOf("80D_Gross"), 0},
        {"80CCD(1B)", salary.columnOf("80CCD1B"), salary.columnOf("80CCD1B_Gross"), 0},
        {"80TTA", salary.columnOf("80TTA"), salary.columnOf("80TTA_Gross"), salary.columnOf("80TTA_Qualifying")}};
    auto setSub = [&](int column, std::string_view amount) {
        sqlite3_bind_double(salary.stmt(), column, std::strtod(amount.data(), nullptr));
    };

    QElapsedTimer t;
    t.start();
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Like the import: the filled tables' indexes are built after the load, in its transaction.
    std::vector<std::string> indexes;
    {
        sqlite3_stmt* q = nullptr;
        sqlite3_prepare_v2(db, "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
                               "AND lower(tbl_name) IN ('challan', 'tran', 'salary')", -1, &q, nullptr);
        std::vector<std::string> names;
        while (sqlite3_step(q) == SQLITE_ROW) {
            names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 0)));
            indexes.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(q, 1)));
        }
        sqlite3_finalize(q);
        for (const std::string& name : names)
            sqlite3_exec(db, ("DROP INDEX \"" + name + "\"").c_str(), nullptr, nullptr, nullptr);
    }
    std::vector<std::string_view> f;
    char* line = nullptr;
    size_t capacity = 0;
    qint64 lines = 0;
    for (ssize_t length; (length = getline(&line, &capacity, in)) > 0;) {
        while (length > 0 && (line[length - 1] == '\n' || line[length - 1] == '\r')) line[--length] = 0;
        ++lines;
        // Split in place: each caret becomes the NUL that ends its field.
        f.clear();
        char* start = line;
        for (char* p = line;; ++p) {
            if (*p == '^' || *p == 0) {
                const bool end = *p == 0;
                *p = 0;
                f.emplace_back(start, size_t(p - start));
                if (end) break;
                start = p + 1;
            }
        }
        const std::string_view type = f.size() > 1 ? f[1] : std::string_view();
        if (type == "DD") {
            tran.bind(f);
            tran.step(db);
        } else if (type == "SD") {
            storeSalary();
            salary.bind(f);
            salaryPending = true;
        } else if (type == "S16") {
            setSub(f[5] == "16(ia)" ? stdDed : pTax16, f[6]);
        } else if (type == "C6A") {
            for (const Section& c : sections) {
                if (f[5] != c.code) continue;
                setSub(c.amount, f[6]);
                setSub(c.gross, f[7]);
                if (c.qualifying) setSub(c.qualifying, f[8]);
            }
        } else if (type == "CD") {
            challan.bind(f);
            challan.step(db);
        } else if (type == "BH") {
            parameter.bind(f);
            sqlite3_bind_text(parameter.stmt(), 3, "2024-03-31", -1, SQLITE_STATIC);
            sqlite3_bind_text(parameter.stmt(), 4, "2023-04-01", -1, SQLITE_STATIC);
            sqlite3_bind_text(parameter.stmt(), 5, "2024-03-31", -1, SQLITE_STATIC);
            parameter.step(db);
        }
    }
    std::free(line);
    storeSalary();
    for (const std::string& create : indexes)
        if (sqlite3_exec(db, create.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
            std::fprintf(stderr, "%s: %s\n", create.c_str(), sqlite3_errmsg(db));
            return 1;
        }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    const qint64 ms = t.elapsed();
    std::fclose(in);
    Report("baseline", RowCount(s.g_WorkDb), ms);
    std::printf("lines=%lld\n", static_cast<long long>(lines));
    return 0;
}

QString RunChild(const QString& mode, const QString& path)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(QCoreApplication::applicationFilePath(), {mode, path});
    p.waitForFinished(-1);
    return QString::fromLocal8Bit(p.readAllStandardOutput());
}

double Field(const QString& report, const QString& key)
{
    for (const QString& part : report.split(QRegularExpression(QStringLiteral("\\s+"))))
        if (part.startsWith(key + QLatin1Char('='))) return part.mid(key.size() + 1).toDouble();
    return 0;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    return n == 0 ? 0.0 : n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

bool Is24Q(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    f.readLine();
    return f.readLine().contains("^24Q^");
}

// Runs the baseline and the import in turn, each in a process of its own, and reports the medians.
bool Compare(const QString& path, int runs)
{
    const bool is24Q = Is24Q(path);
    const double aim = is24Q ? 2.0 : 1.5;
    QList<double> baselineMs, importMs, ratios, peaksKb;
    for (int i = 0; i < runs; ++i) {
        const QString baseline = RunChild(QStringLiteral("baseline"), path);
        const QString import = RunChild(QStringLiteral("import"), path);
        std::printf("  %s  %s", qPrintable(baseline.section(QLatin1Char('\n'), 0, 0)), qPrintable(import));
        baselineMs << Field(baseline, QStringLiteral("ms"));
        importMs << Field(import, QStringLiteral("ms"));
        ratios << importMs.last() / std::max(1.0, baselineMs.last());
        peaksKb << Field(import, QStringLiteral("peak_kb"));
    }
    const double ratio = Median(ratios), peakMb = Median(peaksKb) / 1024.0;
    std::printf("%s: median of %d runs: baseline %.0f ms, import %.0f ms, import/baseline %.2fx (aim <= %.1fx), "
                "import peak memory %.0f MB (aim < 50 MB)\n",
                qPrintable(QFileInfo(path).fileName()), runs, Median(baselineMs), Median(importMs), ratio, aim, peakMb);
    std::fflush(stdout);
    return ratio <= aim && peakMb < 50;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 2 && args[0] == QLatin1String("import")) return RunImport(QFileInfo(args[1]).absoluteFilePath());
    if (args.size() == 2 && args[0] == QLatin1String("baseline")) return RunBaseline(QFileInfo(args[1]).absoluteFilePath());
    if (args.size() == 2 && args[0] == QLatin1String("opening")) return RunOpening(QFileInfo(args[1]).absoluteFilePath());
    if ((args.size() == 3 || (args.size() == 4 && args[3] == QLatin1String("apart"))) && args[0] == QLatin1String("mend"))
        return RunMend(QFileInfo(args[1]).absoluteFilePath(), args[2].toLongLong(), args.size() == 4);
    int runs = 3;
    if (args.size() >= 2 && args[0] == QLatin1String("--runs")) {
        runs = std::max(1, args[1].toInt());
        args = args.mid(2);
    }
    QTemporaryDir generated;
    if (args.isEmpty()) {
        // The two statements of the aims, written by the generator beside this program.
        const QString generator = QCoreApplication::applicationDirPath() + QStringLiteral("/bench_tds_generator");
        const QList<QStringList> statements = {{QStringLiteral("26q"), generated.filePath(QStringLiteral("26Q-1M.tds")), QStringLiteral("1000000")},
                                               {QStringLiteral("24q"), generated.filePath(QStringLiteral("24Q-Q4-50k.tds")), QStringLiteral("50000")}};
        for (const QStringList& g : statements) {
            if (QProcess::execute(generator, g) != 0) {
                std::fprintf(stderr, "%s could not write %s\n", qPrintable(generator), qPrintable(g[1]));
                return 1;
            }
            args << g[1];
        }
    }
    if (args.contains(QStringLiteral("import")) || args.contains(QStringLiteral("baseline"))) {
        std::fprintf(stderr, "usage: bench_import [--runs N] [<file.tds> ...] | import <file.tds> | baseline <file.tds> | opening <file.tds>"
                             " | mend <file.tds> <moved> [apart]\n");
        return 2;
    }
    bool met = true;
    for (const QString& file : args)
        met = Compare(QFileInfo(file).absoluteFilePath(), runs) && met;
    return met ? 0 : 1;
}
